// Tests of the HR reports on MariaDB, read through their text dumps: diplomas, registrations and
// training wishes; the meetings of a period; the certificate-of-conduct and emergency-contact
// lists; the expertise profile search; the employee incident statistics. The user sees region 1
// (Noord) only; employees of another region, without a team or archived are left out.
#include "reports/employees/medw_dipl_reg_rep.h"
#include "reports/employees/medw_exp_filter_rep.h"
#include "reports/employees/medw_overleg_rep.h"
#include "reports/employees/medw_speciaal_rep.h"
#include "reports/employees/mim_stat_rep.h"

#include "core/tests/core_db_fixture.h"
#include "core/tests/report_session.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <gtest/gtest.h>

namespace {

class HrReportsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from teams; delete from medewerkers; delete from regios; delete from groep_regios; delete from syslog;"
            " delete from diplomas; delete from medw_dipl; delete from registraties; delete from medw_reg; delete from expertises;"
            " delete from medw_exp; delete from medw_gesprek; delete from incident;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1), (9, 'Zuidteam', 2, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Active, Deleted, InzetZorg, InzetReInt, InzetJobCoach,"
            " InzetAdvies, DatumVOG, NoodCP1, NoodTel1, NoodCP2, NoodTel2) values"
            " (5, 'Vries', 'Jan', 'de', 7, 1, 0, 1, 0, 0, 1, '2020-02-29', 'Karin de Vries', '06-12345678', 'Joop de Vries', '0592-123456'),"
            " (11, 'Bakker', 'Piet', '', 7, 1, 0, 0, 0, 0, 0, null, null, null, null, null),"
            " (14, 'Bakker', 'Anna', '', 7, 1, 0, 0, 1, 1, 0, '2023-10-29', 'Ruud Bakker', '06-87654321', '', ''),"
            " (12, 'Smit', 'Klaas', '', 9, 1, 0, 1, 0, 0, 0, '2021-01-31', null, null, null, null),"
            " (13, 'Visser', 'Ilse', '', 7, 0, 0, 1, 0, 0, 0, '2022-03-27', null, null, null, null),"
            " (16, 'Jong', 'Els', 'de', 7, 1, 1, 1, 0, 0, 0, '2022-03-27', null, null, null, null),"
            " (15, 'Mulder', 'Tom', '', 0, 1, 0, 1, 0, 0, 0, '2019-12-31', null, null, null, null);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        coretest::StartReportSession(Host());
    }
    void TearDown() override {
        FreeExpFilter();
        CoreDbTest::TearDown();
    }
    static QString Dump(repform::TFRepForm& rep) { return rep.QuickRep1().Generate()->TextDump(); }
    static QStringList With(const QString& dump, const QStringList& texts) { return coretest::LinesWithAll(dump, texts); }
};

// Per employee: the deployments, the diplomas newest first (an empty date and a level outside the
// table print empty), the registrations by begin date, the wishes by expertise; a band only with
// lines. Employees outside the regions, without a team or archived are left out.
TEST_F(HrReportsTest, DiplomasRegistrationsAndWishes) {
    CustomerExec(
        "insert into diplomas (Ident, Oms, Niveau) values (1, 'Verpleegkunde', 4), (2, 'BHV', 0), (3, 'Oud examen', 12), (4, 'Master SW', 8);"
        "insert into medw_dipl (Medw_Id, Source_Id, Behaald) values (5, 1, '2019-06-28'), (5, 2, '2024-02-29'), (5, 3, '2000-01-01'),"
        " (14, 4, '2025-12-31'), (12, 1, '2020-01-01'), (15, 1, '2020-01-01');"
        "insert into registraties (Ident, Oms, Kind) values (1, 'BIG', 0), (2, 'Jeugdzorgwerker', 1);"
        "insert into medw_reg (Medw_Id, Source_Id, BeginDate, EndDate) values (5, 2, '2021-03-28', '2026-03-29'), (5, 1, '2018-01-01', '2000-01-01');"
        "insert into expertises (Ident, Oms) values (1, 'Autisme'), (2, 'Dementie'), (3, 'Schuldhulp');"
        "insert into medw_exp (Medw_Id, Source_Id, Niveau, OplWens) values (5, 3, 1, 'Budgetcoach – basis'), (5, 2, 2, 'Cursus dementie'),"
        " (5, 1, 3, ''), (14, 1, 1, null);");
    TFMedwDiplRegRep rep;
    ASSERT_EQ(rep.Prepare(), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_EQ(rep.QuickRep1().Title(), "Medewerkers - Opleidingen en registraties");
    // By surname and number: the two of Bakker, then de Vries; nobody else (a deleted employee
    // neither).
    const QStringList names = With(dump, {"Inzet:"});
    ASSERT_EQ(names.size(), 3) << dump.toStdString();
    EXPECT_TRUE(names[0].startsWith("Piet Bakker | Inzet: | Geen inzet aangegeven.")) << names[0].toStdString();
    EXPECT_TRUE(names[1].startsWith("Anna Bakker | Inzet: | Re-integratie / Jobcoaching")) << names[1].toStdString();
    EXPECT_TRUE(names[2].startsWith("Jan de Vries | Inzet: | Zorg / Advies")) << names[2].toStdString();
    EXPECT_EQ(With(dump, {"Diploma's / Certificaten:"}).size(), 2);
    EXPECT_EQ(With(dump, {"Registraties:"}).size(), 1);
    EXPECT_EQ(With(dump, {"Opleidingswens per expertise:"}).size(), 1);
    // Newest first; the lines of one memo follow each other.
    const int bhv = dump.indexOf("BHV (Overige), Behaald: 29-02-2024");
    const int verpl = dump.indexOf("Verpleegkunde (MBO4), Behaald: 28-06-2019");
    const int oud = dump.indexOf("Oud examen (), Behaald: \n");
    EXPECT_TRUE(bhv >= 0 && verpl > bhv && oud > verpl) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Master SW (HBO Master), Behaald: 31-12-2025"));
    const int big = dump.indexOf("BIG (---). Einddatum: \n");
    const int skj = dump.indexOf("Jeugdzorgwerker (SKJ). Einddatum: 29-03-2026");
    EXPECT_TRUE(big >= 0 && skj > big) << dump.toStdString();
    const int dementie = dump.indexOf("  - Dementie: Cursus dementie");
    const int schuld = dump.indexOf("  - Schuldhulp: Budgetcoach – basis");
    EXPECT_TRUE(dementie >= 0 && schuld > dementie) << dump.toStdString();
    EXPECT_FALSE(dump.contains("Autisme"));
    EXPECT_FALSE(dump.contains("Smit") || dump.contains("Mulder") || dump.contains("Visser") || dump.contains("Jong"));
    EXPECT_EQ(Dump(rep), dump);
}

// Without an employee in the regions: no preview, the user told.
TEST_F(HrReportsTest, NoEmployeeShowsNothing) {
    CustomerExec("update medewerkers set Active=0 where Team_Id=7");
    messages->Expect(ui::MessageKind::Information, TFMedwDiplRegRep::NoRows(), ui::mrOk);
    ui::ModalDriver driver;
    TFMedwDiplRegRep rep;
    rep.Print();
    EXPECT_FALSE(rep.Shown());
    EXPECT_FALSE(rep.Failed());
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_EQ(messages->Pending(), 0);
}

// The meetings of the period by employee and date: the name on the first meeting of each
// employee, also between two of one surname; the states; a meeting without a leader.
TEST_F(HrReportsTest, MeetingsOfThePeriod) {
    CustomerExec(
        "insert into medw_gesprek (Medw_Id, Mngt_Id, Datum, Soort, Gereed, Getekend) values"
        " (11, 5, '2024-11-30', 'Functioneringsgesprek', 1, 1), (11, 5, '2024-11-01', 'Voortgang', 0, 1),"
        " (14, 5, '2024-11-15', 'Beoordeling', 1, 0), (14, 0, '2024-11-16', 'Vervolg', 0, 0),"
        " (5, 11, '2024-10-31', 'Buiten de periode', 0, 0), (5, 11, '2024-12-01', 'Ook buiten', 0, 0),"
        " (12, 5, '2024-11-10', 'Andere regio', 0, 0), (13, 5, '2024-11-10', 'Archief', 0, 0), (16, 5, '2024-11-10', 'Verwijderd', 0, 0);");
    TFMedwOverlegRep rep;
    ASSERT_EQ(rep.Prepare(QDate(2024, 11, 1), QDate(2024, 11, 30)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_EQ(rep.QuickRep1().Title(), "Medewerkers overleg overzicht");
    EXPECT_TRUE(dump.contains("Periode: | 01-11-2024 t/m 30-11-2024")) << dump.toStdString();
    const QStringList lines = With(dump, {"-11-2024 |"});
    const QStringList expected{"Piet Bakker | 01-11-2024 | Jan de Vries | Voortgang | Open",
                               "30-11-2024 | Jan de Vries | Functioneringsgesprek | Getekend",
                               "Anna Bakker | 15-11-2024 | Jan de Vries | Beoordeling | Gereed",
                               "16-11-2024 | Vervolg | Open"};
    EXPECT_EQ(lines, expected) << dump.toStdString();
    EXPECT_EQ(Dump(rep), dump);
    // No meeting in the period: nothing shown, the user told.
    messages->Expect(ui::MessageKind::Information, TFMedwOverlegRep::NoRows(), ui::mrOk);
    ui::ModalDriver driver;
    TFMedwOverlegRep empty;
    empty.Print(QDate(2025, 1, 1), QDate(2025, 1, 31));
    EXPECT_FALSE(empty.Shown());
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_EQ(messages->Pending(), 0);
}

// A refused statement is logged with the form's name at level 1 and told; no preview.
TEST_F(HrReportsTest, ARefusedStatementIsLoggedAndTold) {
    struct Case {
        const char* table;
        const char* where;
        std::function<bool()> print;
    };
    const std::vector<Case> cases{
        {"medw_gesprek", "<TFMedwOverlegRep.Print>: ", [] { TFMedwOverlegRep r; r.Print(QDate(2024, 11, 1), QDate(2024, 11, 30)); return r.Failed() && !r.Shown(); }},
        {"medw_reg", "<TFMedwDiplRegRep.Print>: ", [] { TFMedwDiplRegRep r; r.Print(); return r.Failed() && !r.Shown(); }},
        {"incident", "<TFMIMStatRep.Print>: ", [] { TFMIMStatRep r; r.PrintRep(QDate(2024, 11, 1), QDate(2024, 11, 30)); return r.Failed() && !r.Shown(); }},
        {"teams", "<TFMedwSpeciaalRep.Print>: ", [] { TFMedwSpeciaalRep r; r.PrintVOG(); return r.Failed() && !r.Shown(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        CustomerExec(QString("delete from syslog; rename table %1 to %1_weg").arg(c.table));
        messages->Expect(ui::MessageKind::Error, repform::TFRepForm::NotMade(), ui::mrOk);
        ui::ModalDriver driver;
        const bool failed = c.print();
        CustomerExec(QString("rename table %1_weg to %1").arg(c.table));
        EXPECT_TRUE(failed);
        EXPECT_EQ(driver.Shown(), 0);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_TRUE(Logged(QString("1|") + c.where)) << LogRows().join('\n').toStdString();
    }
}

// Certificates oldest first, without a date first and empty; valid 36 calendar months, clipped.
// Emergency contacts by surname, empty contacts printed empty.
TEST_F(HrReportsTest, CertificatesAndEmergencyContacts) {
    CustomerExec("insert into medewerkers (Ident, Naam, Roepnaam, Team_Id, DatumVOG) values (17, 'Aalders', 'Bas', 7, '2024-02-29')");
    TFMedwSpeciaalRep vog;
    ASSERT_EQ(vog.Prepare(0), repform::TFRepForm::Outcome::Show);
    QString dump = Dump(vog);
    EXPECT_EQ(vog.QuickRep1().Title(), "Medewerkers VOG overzicht");
    EXPECT_EQ(With(dump, {"VOGdatum"}), QStringList{"Medewerker | VOGdatum | Geldig tot"}) << dump.toStdString();
    EXPECT_TRUE(With(dump, {"Contact persoon"}).isEmpty());
    QStringList lines;
    for (const char* n : {"Piet Bakker", "Jan de Vries", "Anna Bakker", "Bas Aalders"}) lines << With(dump, {n});
    const QStringList expected{"Piet Bakker", "Jan de Vries | 29-02-2020 | 28-02-2023", "Anna Bakker | 29-10-2023 | 29-10-2026",
                               "Bas Aalders | 29-02-2024 | 28-02-2027"};
    EXPECT_EQ(lines, expected) << dump.toStdString();
    EXPECT_TRUE(dump.indexOf("Piet Bakker") < dump.indexOf("Jan de Vries") && dump.indexOf("Jan de Vries") < dump.indexOf("Anna Bakker") &&
                dump.indexOf("Anna Bakker") < dump.indexOf("Bas Aalders"));
    EXPECT_FALSE(dump.contains("Smit") || dump.contains("Mulder") || dump.contains("Visser") || dump.contains("Jong"));

    TFMedwSpeciaalRep nood;
    ASSERT_EQ(nood.Prepare(1), repform::TFRepForm::Outcome::Show);
    dump = Dump(nood);
    EXPECT_EQ(nood.QuickRep1().Title(), "Medewerkers contacten i.g.v. nood");
    EXPECT_TRUE(With(dump, {"VOGdatum"}).isEmpty());
    const QStringList contacts = dump.split('\n');
    const int head = contacts.indexOf("Medewerker | Contact persoon 1 | Contact persoon 2");
    ASSERT_GE(head, 0) << dump.toStdString();
    EXPECT_EQ(contacts.mid(head + 1, 4), (QStringList{"Bas Aalders", "Anna Bakker | Ruud Bakker | 06-87654321", "Piet Bakker",
                                                      "Jan de Vries | Karin de Vries | 06-12345678 | Joop de Vries | 0592-123456"}))
        << dump.toStdString();
}

// The profile as a table of cases, over: Jan (Autisme 3, Dementie 2, Schuldhulp 1), Piet
// (Autisme 2, Dementie 3), Anna (Autisme 3 as no preference, Dementie 2, Schuldhulp 2), and Klaas
// (another region) and Tom (no team) with Autisme 3.
TEST_F(HrReportsTest, TheEmployeesOfAnExpertiseProfile) {
    CustomerExec(
        "insert into expertises (Ident, Oms) values (1, 'Autisme'), (2, 'Dementie'), (3, 'Schuldhulp');"
        "insert into medw_exp (Medw_Id, Source_Id, Niveau, GeenVoorkeur) values (5, 1, 3, 0), (5, 2, 2, 0), (5, 3, 1, 0),"
        " (11, 1, 2, 0), (11, 2, 3, 0), (14, 1, 3, 1), (14, 2, 2, 0), (14, 3, 2, 0), (12, 1, 3, 0), (15, 1, 3, 0);");
    struct Level {
        int exp, level;
        bool geenVoorkeur;
    };
    struct Case {
        const char* name;
        std::vector<Level> profile;
        bool duplicate;  // Piet with a second Dementie record
        QStringList found;
    };
    const QString none = "Geen medewerkers gevonden.";
    const std::vector<Case> cases{
        {"one level", {{1, 2, false}}, false, {"Piet Bakker", "Jan de Vries"}},
        {"all of three met", {{1, 2, false}, {2, 2, false}, {3, 1, false}}, false, {"Jan de Vries"}},
        {"no preference taken", {{1, 2, true}, {2, 2, false}, {3, 1, false}}, false, {"Anna Bakker", "Jan de Vries"}},
        {"two of three is not enough", {{1, 1, false}, {2, 3, false}, {3, 1, false}}, false, {none}},
        {"a duplicate record counts once", {{1, 2, false}, {2, 2, false}, {3, 1, false}}, true, {"Jan de Vries"}},
        {"no level at all", {}, false, {none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.duplicate)
            CustomerExec("alter table medw_exp drop index ux_medw_exp_medw_source;"
                         "insert into medw_exp (Medw_Id, Source_Id, Niveau, GeenVoorkeur) values (11, 2, 3, 0)");
        TFExpFilter& filter = ExpFilter();
        filter.LoadExpertises();
        filter.BResetClick();
        for (const Level& l : c.profile) ASSERT_TRUE(filter.SetLevel(l.exp, l.level, l.geenVoorkeur));
        TFMedwExpFilterRep rep;
        ASSERT_EQ(rep.Prepare(), repform::TFRepForm::Outcome::Show);
        const QString dump = Dump(rep);
        if (c.duplicate)
            CustomerExec("delete from medw_exp where Medw_Id=11 and Source_Id=2 and Niveau=3 and Ident>(select m from (select min(Ident) m from medw_exp"
                         " where Medw_Id=11 and Source_Id=2) x); alter table medw_exp add unique index ux_medw_exp_medw_source (Medw_Id, Source_Id)");
        EXPECT_EQ(rep.QuickRep1().Title(), "Expertiseprofiel overzicht");
        // Every profile row, with its marks.
        EXPECT_EQ(With(dump, {"Autisme"}).size(), 1) << dump.toStdString();
        EXPECT_EQ(With(dump, {"Schuldhulp"}).size(), 1);
        const int at = dump.indexOf("Gevonden medewerkers met het geseleteerd expertiseprofiel:");
        ASSERT_GE(at, 0) << dump.toStdString();
        QStringList found = dump.mid(at).split('\n').mid(1, int(c.found.size()) + 1);
        EXPECT_EQ(found.mid(0, int(c.found.size())), c.found) << dump.toStdString();
        EXPECT_FALSE(found.value(int(c.found.size())).contains("Bakker") || found.value(int(c.found.size())).contains("Vries"));
        EXPECT_EQ(rep.Criteria, int(c.profile.size()));
    }
    // The marks of a profile row print under their headings.
    TFMedwExpFilterRep rep;
    ExpFilter().SetLevel(2, 3, true);
    ASSERT_EQ(rep.Prepare(), repform::TFRepForm::Outcome::Show);
    EXPECT_EQ(With(Dump(rep), {"Dementie"}), QStringList{"Dementie | X | X"});
}

// The dialog: a release over a level column sets that level, over the last column toggles the
// mark; cancelled, no report and the marks stay for the next time, with a new expertise offered
// without a requirement.
TEST_F(HrReportsTest, TheProfileDialogKeepsItsMarks) {
    CustomerExec("insert into expertises (Ident, Oms) values (1, 'Autisme'), (2, 'Dementie');"
                 "insert into medw_exp (Medw_Id, Source_Id, Niveau, GeenVoorkeur) values (5, 2, 3, 1)");
    ui::ModalDriver driver;
    driver.ExpectForm<TFExpFilter>([](TFExpFilter& f) {
        ui::drive::ClickCell(f.ExpGrid, 1, 4);  // Dementie, N3
        ui::drive::ClickCell(f.ExpGrid, 1, 5);  // and no preference
        ui::drive::ClickCell(f.ExpGrid, 0, 2);  // Autisme, N1
        ui::drive::ClickCell(f.ExpGrid, 0, 0);  // the text: nothing
        ui::drive::Click(f.BNok);
    });
    {
        TFMedwExpFilterRep rep;
        rep.Print();
        EXPECT_FALSE(rep.Shown());
        EXPECT_FALSE(rep.Failed());
    }
    db::MemTable& t = ExpFilter().TFilter;
    ASSERT_TRUE(t.Locate("Exp_Id", 1));
    EXPECT_EQ(t.FieldByName("N1").AsString() + t.FieldByName("N0").AsString() + t.FieldByName("GeenVoorkeur").AsString(), "X");
    ASSERT_TRUE(t.Locate("Exp_Id", 2));
    EXPECT_EQ(t.FieldByName("N3").AsString() + t.FieldByName("N0").AsString() + t.FieldByName("GeenVoorkeur").AsString(), "XX");
    CustomerExec("insert into expertises (Ident, Oms) values (3, 'Budget')");
    driver.ExpectForm<TFExpFilter>([](TFExpFilter& f) {
        ui::drive::ClickCell(f.ExpGrid, 0, 1);  // Autisme back to no requirement
        ui::drive::Click(f.BOK);
    });
    driver.Expect([](ui::Form& preview) { preview.SetModalResult(ui::mrOk); });
    TFMedwExpFilterRep rep;
    rep.Print();
    EXPECT_TRUE(rep.Shown());
    const QString dump = Dump(rep);
    EXPECT_EQ(With(dump, {"Budget"}), QStringList{"Budget | X"}) << dump.toStdString();
    EXPECT_EQ(With(dump, {"Autisme"}), QStringList{"Autisme | X"});
    ASSERT_TRUE(t.Locate("Exp_Id", 1));
    EXPECT_EQ(t.FieldByName("N0").AsString(), "X");
    EXPECT_EQ(With(dump, {"Dementie"}), QStringList{"Dementie | X | X"});
    // Dementie at level 3, also as no preference.
    EXPECT_EQ(rep.Found, QStringList{"Jan de Vries"});
}

// The counts per kind as a table of cases over one period, 1 to 30 November 2024.
TEST_F(HrReportsTest, IncidentCountsPerKind) {
    // Kind 4 (Agressie): reported before and finished in the period, an open complaint reported in
    // it, a signal finished before (left out), an incident reported after (left out); kind 99:
    // a report still to be filled in; kind 1: one of another region, one without a team, one
    // deleted, a client incident (all left out) and one finished after the period.
    CustomerExec(
        "insert into incident (Type, Client_Id, Melding, Soort, Datum, Gereed, GereedDate, Deleted) values"
        " (1, 5, 1, 4, '2024-10-31', 1, '2024-11-15', 0), (1, 11, 2, 4, '2024-11-30', 0, null, 0),"
        " (1, 5, 3, 4, '2024-10-01', 1, '2024-10-31', 0), (1, 5, 1, 4, '2024-12-01', 0, null, 0),"
        " (1, 14, 99, 99, '2024-11-01', 0, null, 0),"
        " (1, 12, 1, 1, '2024-11-10', 0, null, 0), (1, 15, 1, 1, '2024-11-10', 0, null, 0), (1, 5, 1, 1, '2024-11-10', 0, null, 1),"
        " (0, 5, 1, 1, '2024-11-10', 0, null, 0), (1, 14, 3, 1, '2024-09-30', 1, '2024-12-01', 0);");
    TFMIMStatRep rep;
    ASSERT_EQ(rep.Prepare(QDate(2024, 11, 1), QDate(2024, 11, 30)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_EQ(rep.QuickRep1().Title(), "Melding Incidenten Medewerker statistiek");
    EXPECT_TRUE(dump.contains("Periode: | 01-11-2024 t/m 30-11-2024"));
    const QStringList lines = With(dump, {" / "});
    const QStringList expected{"Bedrijfsongeval | 0 / 0 / 1 | --- | --- | 1", "Agressie | 1 / 1 / 0 | 1 | 1 | 1",
                               "Nog Invullen | 0 / 0 / 0 | 1 | 1 | ---", "Totaal: | (incident / klacht / signaal) | 1 / 1 / 1 | 2 | 2 | 2"};
    EXPECT_EQ(lines, expected) << dump.toStdString();
    EXPECT_EQ(Dump(rep), dump);
    // Nothing open in another period: printed with the totals at zero.
    TFMIMStatRep empty;
    ASSERT_EQ(empty.Prepare(QDate(2023, 1, 1), QDate(2023, 1, 31)), repform::TFRepForm::Outcome::Show);
    EXPECT_EQ(With(Dump(empty), {" / "}), QStringList{"Totaal: | (incident / klacht / signaal) | 0 / 0 / 0 | 0 | 0 | 0"});
}

// The suggested period goes to the dialog; cancelled, no report.
TEST_F(HrReportsTest, IncidentPeriodDialog) {
    TFMIMStatRep rep;
    QDate askedVan, askedTot;
    rep.AskPeriod = [&](QDate& van, QDate& tot) {
        askedVan = van;
        askedTot = tot;
        return false;
    };
    rep.Print(QDate(2024, 2, 1), QDate(2024, 2, 29));
    EXPECT_EQ(askedVan, QDate(2024, 2, 1));
    EXPECT_EQ(askedTot, QDate(2024, 2, 29));
    EXPECT_FALSE(rep.Shown());
}

}  // namespace
