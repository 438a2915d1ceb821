// Tests of the deployment report of one employee on MariaDB, read through its text dump: the
// weekly walk and its captions, the client rows (inactive and rejected services, OZL indications
// of one working day or without end, hours on no trajectory, red dates), the turnover report with
// and without a tariff, the project, internal-work, leave and capacity sections, an employee of
// another region, and a refused statement.
#include "reports/employees/medw_inzet_rep.h"

#include "clients/dossier_parts/obj_ppt.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_session.h"
#include "messaging/obj_wmo.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/page_model.h"
#include "platform/ui/modal_driver.h"
#include "reports/employees/medw_caseload_rep.h"
#include "reports/employees/weekly_walk.h"

#include <gtest/gtest.h>

namespace {

// Monday 19 to Sunday 25 October 2026, the last Sunday of October; "today" is that Sunday.
const QDate kVan(2026, 10, 19);
const QDate kTot(2026, 10, 25);

TEST(WeeklyWalkTest, TheWeeksOfAPeriodAndTheirCaptions) {
    const struct {
        QDate van, tot;
        int weeks;
        QString first, last;
    } cases[] = {
        {{2026, 10, 19}, {2026, 10, 22}, 0, {}, {}},  // 3 days apart
        {{2026, 10, 19}, {2026, 10, 25}, 1, "Week: 43-2026; 19-10-2026 t/m 25-10-2026", "Week: 43-2026; 19-10-2026 t/m 25-10-2026"},
        {{2026, 10, 19}, {2026, 10, 29}, 1, "Week: 43-2026; 19-10-2026 t/m 25-10-2026", "Week: 43-2026; 19-10-2026 t/m 25-10-2026"},
        // 11 days: the second week runs past the end date.
        {{2026, 10, 19}, {2026, 10, 30}, 2, "Week: 43-2026; 19-10-2026 t/m 25-10-2026", "Week: 44-2026; 26-10-2026 t/m 01-11-2026"},
        // Given the other way round.
        {{2026, 10, 30}, {2026, 10, 19}, 2, "Week: 44-2026; 30-10-2026 t/m 05-11-2026", "Week: 45-2026; 06-11-2026 t/m 12-11-2026"},
        // Across the new year: the week-year of the Thursday.
        {{2025, 12, 29}, {2026, 1, 4}, 1, "Week: 1-2026; 29-12-2025 t/m 04-01-2026", "Week: 1-2026; 29-12-2025 t/m 04-01-2026"},
        {{2026, 12, 21}, {2027, 1, 10}, 3, "Week: 52-2026; 21-12-2026 t/m 27-12-2026", "Week: 1-2027; 04-01-2027 t/m 10-01-2027"},
        // Week 53, and a walk from a Wednesday.
        {{2026, 12, 28}, {2027, 1, 3}, 1, "Week: 53-2026; 28-12-2026 t/m 03-01-2027", "Week: 53-2026; 28-12-2026 t/m 03-01-2027"},
        {{2028, 2, 23}, {2028, 3, 7}, 2, "Week: 8-2028; 23-02-2028 t/m 29-02-2028", "Week: 9-2028; 01-03-2028 t/m 07-03-2028"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.van.toString(Qt::ISODate).toStdString() + " " + c.tot.toString(Qt::ISODate).toStdString());
        const int n = weekwalk::WeekCount(c.van, c.tot);
        EXPECT_EQ(n, c.weeks);
        if (n == 0) continue;
        // Weeks count from the first date given.
        EXPECT_EQ(weekwalk::WeekCaption(weekwalk::WeekAt(c.van, 0)), c.first);
        EXPECT_EQ(weekwalk::WeekCaption(weekwalk::WeekAt(c.van, n - 1)), c.last);
    }
}

class MedwInzetRepTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from clienten; delete from zin; delete from omd; delete from pgb; delete from job; delete from alg;"
            " delete from uwv; delete from uwvjob; delete from ppt; delete from traject_deeln; delete from indhistory;"
            " delete from algtraject; delete from uwvtraject; delete from uwvjobtraject; delete from verzoek; delete from verzoektw;"
            " delete from teams; delete from medewerkers; delete from regios; delete from groep_regios; delete from syslog;"
            " delete from medew_intwerk; delete from enum_intwerkcat; delete from intwerk_logboek; delete from weeklogboek;"
            " delete from logboek; delete from actlog; delete from werkgevers; delete from opdrachtgevers; delete from wgtraject;"
            " delete from enum_verlof; delete from medew_verlof; delete from verlof_logboek; delete from product_tarief;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe', WerkWekenPerJaar = 42;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1), (9, 'Zuidteam', 2, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id) values (5, 'Vries', 'Jan', 'de', 7, 3),"
            " (11, 'Bakker', 'Piet', '', 7, 3), (12, 'Smit', 'Klaas', '', 9, 3);"
            "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pZin, pOMD, pPGB) values"
            " (1, 'Jansen', 'Anna', 1, 1, 0, 0), (2, 'Inactief', 'Ida', 1, 1, 0, 0), (3, 'Afgewezen', 'Ada', 1, 1, 0, 0),"
            " (4, 'Eendag', 'Eva', 1, 1, 0, 0), (5, 'Open', 'Olga', 1, 1, 0, 0), (6, 'Beeindigd', 'Bea', 1, 1, 0, 0),"
            " (7, 'Later', 'Lars', 1, 0, 1, 0), (8, 'Contract', 'Cor', 1, 0, 0, 1);"
            // 7:20 a week, 60 % of it the employee's.
            "insert into zin (Client_Id, Status, Verantw1_Id, Verantw2_Id, Load1, Load2) values (1, 3, 5, 11, 60, 40),"
            " (2, 4, 5, 0, 100, 0), (3, 2, 5, 0, 100, 0), (4, 3, 5, 0, 100, 0), (5, 3, 5, 0, 100, 0), (6, 3, 5, 0, 100, 0);"
            "insert into omd (Client_Id, Status, Verantw1_Id, Load1) values (7, 3, 5, 100);"
            "insert into pgb (Client_Id, Status, Verantw1_Id, Load1) values (8, 3, 5, 100);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus, ProdCode, O_Ident) values"
            " (11, 1, 0, '2026-03-29', '2026-12-31', 7.333333, 4, '45A07', 301), (12, 2, 0, '2026-01-01', '2026-12-31', 2, 4, '45A08', 301),"
            " (13, 3, 0, '2026-01-01', '2026-12-31', 2, 4, '45A09', 302), (14, 4, 0, '2026-10-21', '2026-10-21', 2, 4, '45A10', 301),"
            " (15, 5, 0, '2026-01-01', '2000-01-01', 2, 4, '45A11', 301), (16, 6, 0, '2026-01-05', '2026-10-22', 2, 4, '45A12', 301),"
            " (17, 7, 6, '2026-10-26', '2027-02-28', 1, 4, '45B01', 303), (18, 8, 1, '2026-01-01', '2027-03-31', 2.216667, 0, '', 0);"
            // Registrations: 2:13 and 0:47 on the indications, 0:47 without one, 1:00 on the day's indication.
            "insert into weeklogboek (Client_Id, Medw_Id, Product, Ind_Id, Datum, ReisUren, DirecteUren, IndirecteUren) values"
            " (1, 5, 0, 11, '2026-10-20', 0.25, 1.5, 0.466667), (1, 5, 0, 0, '2026-10-21', 0, 0.783333, 0),"
            " (3, 5, 0, 13, '2026-10-22', 0, 0.783333, 0), (4, 5, 0, 14, '2026-10-21', 0, 1, 0),"
            " (6, 5, 0, 16, '2026-10-22', 0, 0.5, 0), (7, 5, 6, 17, '2026-10-23', 0, 0.783333, 0),"
            " (1, 5, 0, 11, '2026-10-26', 0, 3, 0), (1, 11, 0, 11, '2026-10-20', 0, 5, 0);"
            "insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values (8, 5, 1, 18, '2026-10-25', 0.783333);"
            "insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid) values"
            " (301, 9, '2026-01-01', 61.37, 1), (301, 9, '2026-10-23', 99, 1), (303, 9, '2026-01-01', 12.5, 0);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        coretest::StartReportSession(Host());
        // 36:45 a week by contract.
        TFMedwCaseloadRep::MedwBeschikbaar = [this](int medw, const QDate& van, const QDate& tot) {
            asked << QString("%1 %2 %3").arg(medw).arg(van.toString("yyyy-MM-dd"), tot.toString("yyyy-MM-dd"));
            return medw == 5 ? contract : 0;
        };
    }
    void TearDown() override {
        TFMedwCaseloadRep::MedwBeschikbaar = {};
        delete FObj_PPT;
        FObj_PPT = nullptr;
        delete FObj_WMO;
        FObj_WMO = nullptr;
        CoreDbTest::TearDown();
    }
    QStringList asked;
    int contract = 2205;
    static QString Dump(TFMedwInzetRep& rep) { return rep.Document().Generate()->TextDump(); }
    static QStringList With(const QString& dump, const QStringList& texts) { return coretest::LinesWithAll(dump, texts); }
    static QColor ColorOf(TFMedwInzetRep& rep, const QString& text) {
        const auto model = rep.Document().Generate();
        for (const report::Page& p : model->pages)
            for (const report::Primitive& item : p.items)
                if (const auto* t = std::get_if<report::TextRun>(&item); t && t->text == text) return t->color;
        return {};
    }
    using Outcome = repform::TFRepForm::Outcome;
    using Variant = TFMedwInzetRep::Variant;
};

TEST_F(MedwInzetRepTest, TheClientRowsOfAWeek) {
    TFMedwInzetRep rep;
    rep.Today = kTot;
    ASSERT_EQ(rep.Prepare(Variant::Period, 5, kVan, kTot, "Van week: 43-2026 t/m 43-2026"), Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_EQ(rep.QuickRep1().Title(), "Van week: 43-2026 t/m 43-2026");
    EXPECT_TRUE(dump.contains("Inzet: Jan de Vries")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Van week: 43-2026 t/m 43-2026; 19-10-2026 t/m 25-10-2026"));
    const struct {
        const char* client;
        QString line;  // empty: not printed
    } rows[] = {
        // 7:20 and its 60 %, 2:13 registered.
        {"Jansen, Anna", "Jansen, Anna | 29-03-2026 | 31-12-2026 | OZL Actief (45A07) | 7,33 | 4,40 | 2,22 | -2,18"},
        // Inactive without hours; rejected with hours: those hours, no budgets.
        {"Inactief, Ida", {}},
        {"Afgewezen, Ada", "Afgewezen, Ada | 01-01-2026 | 31-12-2026 | OZL Afgewezen (45A09) | 0,78 | 0,78"},
        // An indication of one working day, one without end: never, even with hours.
        {"Eendag, Eva", {}},
        {"Open, Olga", {}},
        {"Beeindigd, Bea", "Beeindigd, Bea | 05-01-2026 | 22-10-2026 | OZL Actief (45A12) | 2,00 | 2,00 | 0,50 | -1,50"},
        {"Later, Lars", "Later, Lars | 26-10-2026 | 28-02-2027 | OMD Actief (45B01) | 0,78 | 0,78"},
        {"Contract, Cor", "Contract, Cor | 01-01-2026 | 31-03-2027 | Contract Actief | 2,22 | 2,22 | 0,78 | -1,43"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.client);
        EXPECT_EQ(With(dump, {r.client}), r.line.isEmpty() ? QStringList{} : QStringList{r.line}) << dump.toStdString();
    }
    // 0:47 without indication and the day's 1:00 are on no trajectory; the next week's 3:00 and
    // Piet's 5:00 are not this report's.
    EXPECT_EQ(With(dump, {"Uren die niet op een traject"}), QStringList{"Uren die niet op een traject geregistreed zijn: | 1,78"});
    EXPECT_EQ(With(dump, {"Totaal cliënten uren:"}), QStringList{"Totaal cliënten uren:  | 11,55 | 8,62 | 6,85 | -1,77"});
    // No tariff columns outside the turnover report.
    EXPECT_FALSE(dump.contains("tarief") || dump.contains("€"));
    // An ended indication and one not yet begun in red.
    EXPECT_EQ(ColorOf(rep, "22-10-2026"), QColor(Qt::red));
    EXPECT_EQ(ColorOf(rep, "26-10-2026"), QColor(Qt::red));
    EXPECT_EQ(ColorOf(rep, "29-03-2026"), QColor(Qt::black));
    EXPECT_EQ(ColorOf(rep, "31-12-2026"), QColor(Qt::black));
    // Generated again, the same.
    EXPECT_EQ(Dump(rep), dump);
}

// The turnover report: OZL rows only, the tariff of the middle day (22 October) per hour, none
// for a support product without tariff; the client hours of OZL only.
TEST_F(MedwInzetRepTest, TheTurnoverReport) {
    TFMedwInzetRep rep;
    rep.Today = kTot;
    ASSERT_EQ(rep.Prepare(Variant::Omzet, 5, kVan, kTot, {}), Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_TRUE(dump.contains("WMO/JW-OZL Omzet: Jan de Vries")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Periode: 19-10-2026 t/m 25-10-2026"));
    EXPECT_EQ(With(dump, {"Jansen, Anna"}), QStringList{"Jansen, Anna | 29-03-2026 | 31-12-2026 | OZL Actief (45A07) | 7,33 | 4,40 | 2,22 | -2,18 | € 61,37 | € 136,04"});
    EXPECT_EQ(With(dump, {"Afgewezen, Ada"}), QStringList{"Afgewezen, Ada | 01-01-2026 | 31-12-2026 | OZL Afgewezen (45A09) | 0,78 | 0,78 | € 0,00 | € 0,00"});
    EXPECT_EQ(With(dump, {"Beeindigd, Bea"}), QStringList{"Beeindigd, Bea | 05-01-2026 | 22-10-2026 | OZL Actief (45A12) | 2,00 | 2,00 | 0,50 | -1,50 | € 61,37 | € 30,68"});
    EXPECT_FALSE(dump.contains("Later, Lars") || dump.contains("Contract, Cor"));
    // 2:13 + 0:47 + 0:30 on rows, 0:47 and 1:00 on no trajectory.
    EXPECT_EQ(With(dump, {"Totaal cliënten uren:"}), QStringList{"Totaal cliënten uren:  | 9,33 | 6,40 | 5,28 | -1,12 | € 166,72"});
    EXPECT_TRUE(dump.contains("tarief") && dump.contains("Omzet"));
}

// Per week: 11 days give two weeks, the second past the end date, each with its own figures and
// the weekly budget; 3 days give nothing.
TEST_F(MedwInzetRepTest, PerWeekEachCopyHasItsOwnWeek) {
    TFMedwInzetRep rep;
    rep.Today = kTot;
    ASSERT_EQ(rep.Prepare(Variant::Week, 5, kVan, kVan.addDays(11), "Van week"), Outcome::Show);
    ASSERT_EQ(rep.Pages.size(), 2u);
    const QString dump = Dump(rep);
    EXPECT_EQ(With(dump, {"Week: 43-2026; 19-10-2026 t/m 25-10-2026"}).size(), 1) << dump.toStdString();
    EXPECT_EQ(With(dump, {"Week: 44-2026; 26-10-2026 t/m 01-11-2026"}).size(), 1);
    // The first week's 2:13, the second's 3:00 (after the requested end date); 7:20 budget both.
    EXPECT_EQ(With(dump, {"Jansen, Anna"}), (QStringList{"Jansen, Anna | 29-03-2026 | 31-12-2026 | OZL Actief (45A07) | 7,33 | 4,40 | 2,22 | -2,18",
                                                         "Jansen, Anna | 29-03-2026 | 31-12-2026 | OZL Actief (45A07) | 7,33 | 4,40 | 3,00 | -1,40"}));
    EXPECT_EQ(asked, (QStringList{"5 2026-10-19 2026-10-25", "5 2026-10-26 2026-11-01"}));

    TFMedwInzetRep none;
    EXPECT_EQ(none.Prepare(Variant::Week, 5, kVan, kVan.addDays(3), {}), Outcome::Nothing);
    EXPECT_TRUE(none.Pages.empty());
}

// The sections after the client rows: projects with and without hours or share, hours on no
// project, the four relation groups; internal work with a budget line and without; leave with
// NoBudget, ExtraBudget and overtime over the 53 weeks of 2026; the capacity summary.
TEST_F(MedwInzetRepTest, TheProjectInternalLeaveAndCapacitySections) {
    CustomerExec(
        "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Verantw1_Id, Load1, WeekBudget, UrenType, Declarabel) values"
        " (41, 'Buurtproject', '2026-01-01', '2026-12-31', 5, 60, 2.216667, 0, 1), (42, '', '2026-01-01', '2026-12-31', 5, 100, 0, 0, 0),"
        " (43, 'Zonder aandeel', '2026-01-01', '2026-12-31', 11, 100, 4, 0, 0), (44, 'Niet bezocht', '2026-01-01', '2026-12-31', 5, 100, 4, 0, 0);"
        "insert into traject_deeln (Client_Id, Traject_Id, Actief, Verantw1_Id, Load1) values (1, 41, 1, 11, 100);"
        "insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values"
        " (0, 5, 4, 41, '2026-10-19', 2.216667), (1, 5, 4, 41, '2026-10-20', 0.783333), (0, 5, 4, 42, '2026-10-21', 1),"
        " (0, 5, 4, 43, '2026-10-22', 0), (99, 5, 4, 41, '2026-10-23', 0.783333);"
        "insert into werkgevers (Ident, Naam) values (71, 'Bouwbedrijf Drenthe');"
        "insert into opdrachtgevers (Ident, Naam) values (72, 'Gemeente Assen');"
        "insert into wgtraject (Ident, Oms) values (81, 'Werkervaring'), (82, 'Verkoop');"
        "insert into actlog (LogType, Source_Id, Medw_Id, Datum, Uren) values (0, 71, 5, '2026-10-19', 1), (1, 81, 5, '2026-10-20', 0.783333),"
        " (4, 72, 5, '2026-10-21', 2.216667), (5, 82, 5, '2026-10-22', 0.783333), (5, 82, 5, '2026-10-23', 0.783333),"
        " (0, 71, 11, '2026-10-19', 4);"
        "insert into enum_intwerkcat (Ident, Cat, Jaar) values (61, 'Werkoverleg', 2026), (62, 'Scholing', 2026), (63, 'Oud', 2025), (64, 'Zonder budget', 2026);"
        "insert into medew_intwerk (Medew_Id, IntwerkCat_Id, Uren) values (5, 61, 61.37), (5, 62, 20), (5, 63, 100);"
        "insert into intwerk_logboek (Medew_Id, IntwerkCat_Id, Datum, Uren) values (5, 61, '2026-10-20', 0.783333), (5, 64, '2026-10-21', 2.216667);"
        "insert into enum_verlof (Ident, Cat, Nr, NoBudget, ExtraBudget, VerlofType) values (91, 'Vakantie', 1, 0, 0, 0),"
        " (92, 'Ziekte', 2, 1, 0, 1), (93, 'Bijzonder verlof', 3, 0, 1, 0), (94, 'Overwerk', 4, 0, 0, 2);"
        "insert into medew_verlof (Medew_Id, VerlofCat_Id, Jaar, Uren) values (5, 91, 2026, 144), (5, 92, 2026, 36.75), (5, 93, 2026, 20),"
        " (5, 91, 2025, 500);"
        "insert into verlof_logboek (Medew_Id, VerlofCat_Id, Datum, Uren) values (5, 91, '2026-10-22', 7.333333), (5, 93, '2026-10-23', 2.216667),"
        " (5, 94, '2026-10-21', 1), (5, 94, '2026-10-22', -0.783333);");
    TFMedwInzetRep rep;
    rep.Today = kTot;
    ASSERT_EQ(rep.Prepare(Variant::Period, 5, kVan, kTot, {}), Outcome::Show);
    const QString dump = Dump(rep);
    // The project's share 60 % of 2:13 (1:20), its 2:13 and the participant's 0:47; the nameless
    // project's 1:00; none for a project without hours and share or without registrations.
    const QStringList lines[] = {
        {"Buurtproject (D) | == Project management | 1,3 | 2,22"},
        {"Pietersen"},  // no such participant
        {"Algemeen"},
        {"Jansen, Anna | 0,0 | 0,78"},
        {"--- (-) | == Project management | 0,0 | 1,00"},
        {"Zonder aandeel"},
        {"Niet bezocht"},
        {"Uren waarvoor geen project gevonden is | 0,78"},
        {"Werkgever(s) (-) | Bouwbedrijf Drenthe | 1,00"},
        {"Werkgever-traject(en) (-) | Werkervaring | 0,78"},
        {"Opdrachtgever(s) (-) | Gemeente Assen | 2,22"},
        {"Opdrachtgever verkoop-traject(en) (-) | Verkoop | 1,57"},
    };
    const int counts[] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1};
    for (size_t i = 0; i < std::size(lines); ++i)
        EXPECT_EQ(With(dump, lines[i]).size(), counts[i]) << lines[i].join(' ').toStdString() << "\n" << dump.toStdString();
    // 2:13 + 0:47 + 1:00 + 0:47 on projects, 5:34 of relations: 10:21 against the 1:20 share.
    EXPECT_EQ(With(dump, {"Totaal project uren:"}), QStringList{"Totaal project uren:  | 1,33 | 10,35 | 9,02"});
    // 61,37 and 20 hours a year over 6/7 of a week of 42 working weeks; no line for the category
    // without a budget, nor last year's.
    EXPECT_EQ(With(dump, {"Werkoverleg"}), QStringList{"Werkoverleg | 1,25 | 0,78 | -0,47"});
    EXPECT_EQ(With(dump, {"Scholing"}), QStringList{"Scholing | 0,40 | -0,40"});
    EXPECT_FALSE(dump.contains("Zonder budget") || dump.contains("Oud"));
    EXPECT_EQ(With(dump, {"Totaal interne werkzaamheden uren:"}), QStringList{"Totaal interne werkzaamheden uren:  | 1,65 | 0,78 | -0,87"});
    // 144, 36,75 and 20 hours over 6/7 of a week of the 53 weeks of 2026.
    EXPECT_EQ(With(dump, {"Vakantie"}), QStringList{"Vakantie | 2,33 | 7,33 | 5,00"});
    EXPECT_EQ(With(dump, {"Ziekte |"}), QStringList{"Ziekte | --- | -0,60"});
    EXPECT_EQ(With(dump, {"Bijzonder verlof"}), QStringList{"Bijzonder verlof | 0,32"});
    EXPECT_FALSE(dump.contains("Overwerk |"));
    EXPECT_EQ(With(dump, {"Totaal Verlof/Ziekte/Overwerk uren:"}), QStringList{"Totaal Verlof/Ziekte/Overwerk uren:  | 3,25 | 7,33 | 4,08"});
    // The cumulative rows: clients 8,62 / 6,85, then projects, internal work and leave on top.
    EXPECT_EQ(With(dump, {"Totaal Cliënt + Project uren:"}), QStringList{"Totaal Cliënt + Project uren:  | 9,95 | 17,20 | 7,25"});
    EXPECT_EQ(With(dump, {"Totaal Cliënt + Project + Interne uren:"}), QStringList{"Totaal Cliënt + Project + Interne uren: | 11,60 | 17,98 | 6,38"});
    EXPECT_EQ(With(dump, {"Totaal Cliënt + Project + Interne + Verlof"}),
              QStringList{"Totaal Cliënt + Project + Interne + Verlof/Ziekte/Overwerk uren: | 14,85 | 25,32 | 10,47"});
    // 36:45 by contract, less 7:20 leave, 0:47 internal, 6:51 clients and 10:21 projects (11:26 left);
    // declarable: clients and the declarable project's 3:00 over what the contract leaves.
    EXPECT_EQ(With(dump, {"36,75"}), QStringList{"36,75 | 29,42 (80,0%) | 0,78 (2,1%) | 28,63 (77,9%) | 6,85 (18,6%) | 11,43 (31,1%) | 34,4%"})
        << dump.toStdString();
    EXPECT_EQ(ColorOf(rep, "11,43 (31,1%)"), QColor(0, 128, 0));
}

// A period across the year end (week 53 of 2026): the yearly budgets of the end date's year,
// the leave over the 52 weeks of 2027; per week the same, under the week-year caption.
TEST_F(MedwInzetRepTest, YearlyBudgetsOfTheEndDatesYear) {
    CustomerExec(
        "insert into enum_intwerkcat (Ident, Cat, Jaar) values (61, 'Werkoverleg', 2026), (65, 'Overleg 2027', 2027);"
        "insert into medew_intwerk (Medew_Id, IntwerkCat_Id, Uren) values (5, 61, 61.37), (5, 65, 61.37);"
        "insert into enum_verlof (Ident, Cat, Nr) values (91, 'Vakantie', 1);"
        "insert into medew_verlof (Medew_Id, VerlofCat_Id, Jaar, Uren) values (5, 91, 2026, 500), (5, 91, 2027, 144);");
    for (const Variant v : {Variant::Period, Variant::Week}) {
        TFMedwInzetRep rep;
        rep.Today = kTot;
        ASSERT_EQ(rep.Prepare(v, 5, {2026, 12, 28}, {2027, 1, 3}, {}), Outcome::Show);
        const QString dump = Dump(rep);
        EXPECT_TRUE(dump.contains(v == Variant::Week ? "Week: 53-2026; 28-12-2026 t/m 03-01-2027" : "Periode: 28-12-2026 t/m 03-01-2027"))
            << dump.toStdString();
        EXPECT_EQ(With(dump, {"Overleg 2027"}), QStringList{"Overleg 2027 | 1,25 | -1,25"});
        EXPECT_FALSE(dump.contains("Werkoverleg"));
        EXPECT_EQ(With(dump, {"Vakantie"}), QStringList{"Vakantie | 2,37 | --- | -2,37"});
    }
}

// Without contract hours and without working weeks per year: every percentage 0, the room minus
// what was registered (black), the internal budgets "---" and 0.
TEST_F(MedwInzetRepTest, NoContractHoursAndNoWorkingWeeks) {
    contract = 0;
    CustomerExec(
        "update syspar set WerkWekenPerJaar = 0;"
        "insert into enum_intwerkcat (Ident, Cat, Jaar) values (61, 'Werkoverleg', 2026);"
        "insert into medew_intwerk (Medew_Id, IntwerkCat_Id, Uren) values (5, 61, 61.37);");
    FSettings->FirstInit(Host());
    TFMedwInzetRep rep;
    rep.Today = kTot;
    ASSERT_EQ(rep.Prepare(Variant::Period, 5, kVan, kTot, {}), Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_EQ(With(dump, {"Werkoverleg"}), QStringList{"Werkoverleg | --- | 0,00"}) << dump.toStdString();
    EXPECT_EQ(With(dump, {"-6,85"}), QStringList{"0,00 | 0,00 (0,0%) | 0,00 (0,0%) | 0,00 (0,0%) | 6,85 (0,0%) | -6,85 (0,0%) | 0,0%"});
    EXPECT_FALSE(dump.contains("inf") || dump.contains("nan"));
    EXPECT_EQ(ColorOf(rep, "-6,85 (0,0%)"), QColor(Qt::black));
}

// Another region's employee shows nothing; a refused statement on the way (the service rows, the
// registrations, a section) is logged with the operation's name and told; no preview.
TEST_F(MedwInzetRepTest, AnotherRegionAndARefusedStatement) {
    ui::ModalDriver driver;
    messages->Expect(ui::MessageKind::Information, TFMedwInzetRep::NoRows(), ui::mrOk);
    TFMedwInzetRep other;
    other.Print(12, kVan, kTot, {});
    EXPECT_FALSE(other.LastShown);
    EXPECT_FALSE(other.LastFailed);
    const struct {
        const char* table;
        Variant variant;
        const char* where;
    } cases[] = {{"zin", Variant::Period, "1|<TFMedwInzetRep.Print>: "},
                 {"weeklogboek", Variant::Week, "1|<TFMedwInzetRep.PrintWeek>: "},
                 {"verlof_logboek", Variant::Omzet, "1|<TFMedwInzetRep.PrintOZLOmzet>: "},
                 {"product_tarief", Variant::Omzet, "1|<TFMedwInzetRep.PrintOZLOmzet>: "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        CustomerExec(QString("delete from syslog; rename table %1 to %1_weg").arg(c.table));
        messages->Expect(ui::MessageKind::Error, repform::TFRepForm::NotMade(), ui::mrOk);
        TFMedwInzetRep rep;
        rep.Today = kTot;
        if (c.variant == Variant::Period) rep.Print(5, kVan, kTot, {});
        else if (c.variant == Variant::Week) rep.PrintWeek(5, kVan, kTot, {});
        else rep.PrintOZLOmzet(5, kVan, kTot, {});
        CustomerExec(QString("rename table %1_weg to %1").arg(c.table));
        EXPECT_TRUE(rep.LastFailed);
        EXPECT_FALSE(rep.LastShown);
        EXPECT_TRUE(Logged(c.where)) << LogRows().join('\n').toStdString();
    }
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_EQ(messages->Pending(), 0);
}

}  // namespace
