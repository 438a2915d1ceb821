// Tests of the caseload report of one employee on MariaDB, read through its text dump: the counted
// rows with their dates, budgets and shares, the other responsibles' lines (none under a project),
// the red dates, the internal work and the capacity box, also with nothing available; an employee
// with no counted row, one without rows, one outside the user's regions, and a refused statement.
#include "reports/employees/medw_caseload_rep.h"

#include "clients/dossier_parts/obj_ppt.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_session.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/ui/modal_driver.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDate kRepDay(2026, 10, 25);  // the last Sunday of October: the week of 19 to 25 October

class MedwCaseloadRepTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from clienten; delete from zin; delete from omd; delete from pgb; delete from job; delete from alg;"
            " delete from uwv; delete from uwvjob; delete from ppt; delete from traject_deeln; delete from indhistory;"
            " delete from algtraject; delete from uwvtraject; delete from uwvjobtraject; delete from verzoek; delete from verzoektw;"
            " delete from teams; delete from medewerkers; delete from regios; delete from groep_regios; delete from syslog;"
            " delete from medew_intwerk; delete from enum_intwerkcat;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe', WerkWekenPerJaar = 42;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1), (9, 'Zuidteam', 2, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id, BeginDatumContract, OnbepaaldContract, ContractUrenOpm)"
            " values (5, 'Vries', 'Jan', 'de', 7, 3, '2020-01-01', 1, 'Vier dagen – maandag t/m donderdag'),"
            " (11, 'Bakker', 'Piet', '', 7, 3, '2020-01-01', 1, null), (12, 'Smit', 'Klaas', '', 9, 3, null, 0, null),"
            " (13, 'Visser', 'Ilse', '', 7, 3, null, 0, null);"
            "insert into enum_intwerkcat (Ident, Cat, Jaar) values (61, 'Werkoverleg', 2026), (62, 'Scholing', 2026), (63, 'Oud', 2025);"
            "insert into medew_intwerk (Medew_Id, IntwerkCat_Id, Uren) values (5, 61, 61.37), (5, 62, 20), (5, 63, 100);"
            // Re-indication pending on an ended OZL indication, shared with Piet.
            "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Woonplaats, Kenmerk, pZin, pJob, pAlg) values"
            " (1, 'Jansen', 'Anna', 1, 'Assen', 'K-12', 1, 0, 0), (2, 'Pietersen', 'Bob', 1, 'Emmen', '', 0, 1, 0),"
            " (3, 'Klaassen', 'Cor', 1, 'Meppel', '', 0, 0, 1);"
            "insert into zin (Client_Id, Status, Verantw1_Id, Verantw2_Id, Load1, Load2, Herindicatie, AfwInzetOpm) values"
            " (1, 3, 5, 11, 60, 40, 1, 'Extra inzet – tijdelijk');"
            "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus, ProdCode) values"
            " (11, 1, 0, '2026-03-29', '2026-10-24', 7.333333, 4, '45A07');"
            // Job coaching allocated from tomorrow.
            "insert into job (Client_Id, Status, Verantw1_Id, Load1) values (2, 3, 5, 100);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren) values (12, 2, 2, '2026-10-26', '2027-01-31', 10);"
            // A general trajectory in intake.
            "insert into alg (Client_Id, Status, Verantw1_Id, Load1) values (3, 0, 5, 100);"
            // A project the user manages with Piet, running on the server's day and on the report's.
            "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Verantw1_Id, Verantw2_Id, Load1, Load2, WeekBudget, UrenType) values"
            " (41, 'Buurtproject', least(curdate(), '2026-10-25') - interval 1 day, greatest(curdate(), '2026-10-25') + interval 1 day,"
            " 5, 11, 60, 40, 2.216667, 0);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        coretest::StartReportSession(Host());
        // The contract history's service (hr/), here the 36:45 of a working week, nothing before.
        TFMedwCaseloadRep::MedwBeschikbaar = [this](int medw, const QDate& van, const QDate& tot) {
            asked << QString("%1 %2 %3").arg(medw).arg(van.toString("yyyy-MM-dd"), tot.toString("yyyy-MM-dd"));
            return medw == 5 && available ? 2205 : 0;
        };
    }
    void TearDown() override {
        TFMedwCaseloadRep::MedwBeschikbaar = {};
        delete FObj_PPT;
        FObj_PPT = nullptr;
        delete FObj_UWV;
        FObj_UWV = nullptr;
        delete FObj_UWVJob;
        FObj_UWVJob = nullptr;
        CoreDbTest::TearDown();
    }
    QStringList asked;
    bool available = true;
    static QString Dump(TFMedwCaseloadRep& rep) { return rep.QuickRep1().Generate()->TextDump(); }
    static QStringList With(const QString& dump, const QStringList& texts) { return coretest::LinesWithAll(dump, texts); }
    // The colour of the first text run that reads text.
    static QColor ColorOf(TFMedwCaseloadRep& rep, const QString& text) {
        const auto model = rep.QuickRep1().Generate();
        for (const report::Page& p : model->pages)
            for (const report::Primitive& item : p.items)
                if (const auto* t = std::get_if<report::TextRun>(&item); t && t->text == text) return t->color;
        return {};
    }
};

TEST_F(MedwCaseloadRepTest, TheCountedRowsTheOthersSharesAndTheCapacity) {
    TFMedwCaseloadRep rep;
    rep.Today = kRepDay;
    ASSERT_EQ(rep.Prepare(5), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_EQ(rep.QuickRep1().Title(), "Caseload: Jan de Vries");
    // Monday to Sunday of the report's week.
    EXPECT_EQ(asked, QStringList{"5 2026-10-19 2026-10-25"});
    // Rows in the order of service, client and end date; "---" where there is no budget.
    EXPECT_EQ(With(dump, {"Jansen, Anna"}), QStringList{"Jansen, Anna | 29-03-2026 | 24-10-2026 | OZL Herindicatie (45A07) | 07:20 | --- | 04:24 | Opmerking: Extra inzet – tijdelijk"})
        << dump.toStdString();
    EXPECT_EQ(With(dump, {"Pietersen, Bob"}), QStringList{"Pietersen, Bob | 26-10-2026 | 31-01-2027 | JOB Actief | 00:00 | --- | 00:00"});
    EXPECT_EQ(With(dump, {"Klaassen, Cor"}), QStringList{"Klaassen, Cor | Traject (Intake) | --- | 00:45 | 00:45"});
    EXPECT_EQ(With(dump, {"== Project management"}).size(), 1);
    EXPECT_TRUE(dump.contains("Project Buurtproject | 02:13 | --- | 01:20"));
    EXPECT_TRUE(dump.contains("Kenmerk 1: K-12"));
    // Piet's share of the client row, none of the project.
    EXPECT_EQ(With(dump, {"Inzet verantwoordelijke"}), QStringList{"Inzet verantwoordelijke 2: | Piet Bakker | 02:56"});
    // 264 + 0 + 45 + 80 minutes.
    EXPECT_EQ(With(dump, {"Client uren:"}), QStringList{"Client uren: | 06:29"});
    // 61,37 and 20 hours over 42 weeks; last year's allotment does not count.
    EXPECT_EQ(With(dump, {"Scholing"}), QStringList{"     Scholing | 00:29"});
    EXPECT_EQ(With(dump, {"Werkoverleg"}), QStringList{"     Werkoverleg | 01:28"});
    EXPECT_FALSE(dump.contains("Oud"));
    EXPECT_EQ(With(dump, {"Interne uren:"}), QStringList{"Interne uren: | 01:57"});
    EXPECT_EQ(With(dump, {"36:45", "34:48"}), QStringList{"36:45 | 01:57 | 34:48 | 06:29 | 28:19 | 17,6%"});
    EXPECT_EQ(With(dump, {"36,75"}), QStringList{"36,75 | 1,95 (5,31%) | 34,80 (94,69%) | 6,48 (17,64%) | 28,32 (77,05%)"});
    EXPECT_EQ(With(dump, {"Opmerking bij contracturen:"}), QStringList{"Opmerking bij contracturen: | Vier dagen – maandag t/m donderdag"});
    // An end date before today and a begin date after it in red; the room left in green.
    EXPECT_EQ(ColorOf(rep, "24-10-2026"), QColor(Qt::red));
    EXPECT_EQ(ColorOf(rep, "26-10-2026"), QColor(Qt::red));
    EXPECT_EQ(ColorOf(rep, "29-03-2026"), QColor(Qt::black));
    EXPECT_EQ(ColorOf(rep, "28:19"), QColor(0, 128, 0));
    // Generated again (a print, an export), the figures stay the same; the CSV export carries them.
    EXPECT_EQ(Dump(rep), dump);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    rep.QuickRep1().Export(report::ExportFormat::Csv, dir.filePath("caseload.csv"));
    QFile csv(dir.filePath("caseload.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_EQ(text.count("Client naam"), 1);
    EXPECT_TRUE(text.contains("Jansen, Anna") && text.contains("04:24") && text.contains("06:29")) << text.toStdString();
}

// Nothing available this week and no working weeks per year: every share is 0, no figure
// divides by zero.
TEST_F(MedwCaseloadRepTest, WithNothingAvailableTheSharesAreZero) {
    available = false;
    CustomerExec("update syspar set WerkWekenPerJaar = 0");
    FSettings->FirstInit(Host());
    TFMedwCaseloadRep rep;
    rep.Today = kRepDay;
    ASSERT_EQ(rep.Prepare(5), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_EQ(With(dump, {"Werkoverleg"}), QStringList{"     Werkoverleg | ---"}) << dump.toStdString();
    EXPECT_EQ(With(dump, {"Interne uren:"}), QStringList{"Interne uren: | 00:00"});
    EXPECT_EQ(With(dump, {"-06:29"}), QStringList{"00:00 | 00:00 | 00:00 | 06:29 | -06:29 | 0,0%"});
    EXPECT_EQ(With(dump, {"0,00 (0,00%)"}), QStringList{"0,00 | 0,00 (0,00%) | 0,00 (0,00%) | 6,48 (0,00%) | -6,48 (0,00%)"});
    EXPECT_FALSE(dump.contains("inf") || dump.contains("nan"));
    EXPECT_EQ(ColorOf(rep, "-06:29"), QColor(Qt::black));
}

// None of the rows counts: the head, the client hours at 00:00 and the capacity box. No row at all:
// no preview, the user told. Another region's employee shows nothing of him.
TEST_F(MedwCaseloadRepTest, NoCountedRowNoRowsAndAnotherRegion) {
    CustomerExec(
        "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pZin) values (9, 'Afgewezen', 'Ada', 1, 1);"
        "insert into zin (Client_Id, Status, Verantw1_Id, Load1) values (9, 3, 13, 100);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus) values (19, 9, 0, '2026-01-01', '2026-12-31', 4, 8);"
        "insert into pgb (Client_Id, Status, Verantw1_Id, Load1) values (9, 1, 12, 100);"
        "update clienten set pPGB = 1 where Ident = 9;");
    TFMedwCaseloadRep none;
    none.Today = kRepDay;
    ASSERT_EQ(none.Prepare(13), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(none);
    EXPECT_FALSE(dump.contains("Afgewezen")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Client naam"));
    EXPECT_EQ(With(dump, {"Client uren:"}), QStringList{"Client uren: | 00:00"});
    EXPECT_EQ(With(dump, {"Beschikbare uren"}).size(), 1);

    ui::ModalDriver driver;
    messages->Expect(ui::MessageKind::Information, TFMedwCaseloadRep::NoRows(), ui::mrOk);
    TFMedwCaseloadRep empty;
    empty.Print(11 + 100);
    EXPECT_FALSE(empty.Shown());
    EXPECT_FALSE(empty.Failed());
    // Klaas works in region 2, which the user cannot see.
    messages->Expect(ui::MessageKind::Information, TFMedwCaseloadRep::NoRows(), ui::mrOk);
    TFMedwCaseloadRep other;
    other.Print(12);
    EXPECT_FALSE(other.Shown());
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_EQ(messages->Pending(), 0);
}

// The service text of each kind of row: a request, a change request with its subjects, a raise by
// re-indication, a row without indication (never a request), UWV and UWV job coaching with their
// trajectory kinds, and a general trajectory with its kind.
TEST_F(MedwCaseloadRepTest, TheServiceTextOfEachKindOfRow) {
    CustomerExec(
        "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pZin, pOMD, pUWV, pUWVJob, pAlg) values"
        " (21, 'Verzoek', 'Vic', 1, 1, 0, 0, 0, 0), (22, 'Wijzig', 'Wil', 1, 0, 1, 0, 0, 0), (23, 'Hoger', 'Hans', 1, 0, 1, 0, 0, 0),"
        " (24, 'Zonder', 'Zoë', 1, 1, 0, 0, 0, 0), (25, 'Reïntegratie', 'Rik', 1, 0, 0, 1, 0, 0), (26, 'Coaching', 'Cas', 1, 0, 0, 0, 1, 0),"
        " (27, 'Algemeen', 'Aart', 1, 0, 0, 0, 0, 1);"
        "insert into zin (Client_Id, Status, Verantw1_Id, Load1) values (21, 3, 13, 100), (24, 0, 13, 100);"
        "insert into omd (Client_Id, Status, Verantw1_Id, Load1, Herindicatie) values (22, 3, 13, 100, 2), (23, 3, 13, 100, 2);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, twStatus, ProdCode) values"
        " (21, 21, 0, '2026-01-01', '2026-12-31', 2, 1, '45A01'), (22, 22, 6, '2026-01-01', '2026-12-31', 2, 5, '45A02'),"
        " (23, 23, 6, '2026-01-01', '2026-12-31', 2, 4, '45A03');"
        "insert into verzoek (Ident, Client_Id, Status, svHer, svUrenPlus) values (81, 22, 3, 1, 1), (82, 23, 3, 0, 1);"
        "insert into verzoektw (vz_Id, Ind_Id) values (81, 22), (82, 23);"
        "insert into uwv (Client_Id, Status, Verantw1_Id, Load1) values (25, 3, 13, 100);"
        "insert into uwvtraject (Ident, Client_Id, Status, Traject, Beschikking, BeschikkingStart, BeschikkingEind, BegeleidingsUren)"
        " values (25, 25, 3, 6, 1, '2026-01-01', '2026-12-31', 26);"
        "insert into uwvjob (Client_Id, Status, Verantw1_Id, Load1) values (26, 1, 13, 100);"
        "insert into uwvjobtraject (Ident, Client_Id, Status, Traject, Beschikking) values (26, 26, 1, 1, 0);"
        "insert into alg (Client_Id, Status, Verantw1_Id, Load1) values (27, 3, 13, 100);"
        "insert into algtraject (Ident, Client_Id, Soort_Id, Status, BeginDate, EndDate, WeekBudget) values"
        " (27, 27, 1, 3, '2026-01-01', '2026-12-31', 1.5);"
        "delete from alg_soort; insert into alg_soort (Ident, Nr, Oms) values (1, '1', 'Dagbesteding');");
    TFMedwCaseloadRep rep;
    rep.Today = kRepDay;
    ASSERT_EQ(rep.Prepare(13), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    const QStringList texts[] = {{"Verzoek, Vic", "| OZL Verzoek  (45A01) |"},
                                 {"Wijzig, Wil", "| OMD Wijzig: Her, Uren+,  (45A02) |"},
                                 {"Hoger, Hans", "| OMD Verhoging (45A03) |"},
                                 {"Zonder, Zoë", "| OZL Intake () |"},
                                 {"Reïntegratie, Rik", "| UWV Actief / Werkbehoud |"},
                                 {"Coaching, Cas | UWV-Job Aanvraag / Contract | --- | 00:45"},
                                 {"Algemeen, Aart", "| Traject Dagbesteding(Actief) |"}};
    for (const QStringList& t : texts) EXPECT_EQ(With(dump, t).size(), 1) << t.join(' ').toStdString() << "\n" << dump.toStdString();
}

// A statement refused on the way (the row set, the change requests, the internal work) is logged
// with the form's name at level 1 and told; no preview.
TEST_F(MedwCaseloadRepTest, ARefusedStatementIsLoggedAndTold) {
    for (const char* table : {"zin", "verzoektw", "medew_intwerk"}) {
        SCOPED_TRACE(table);
        CustomerExec(QString("delete from syslog; rename table %1 to %1_weg").arg(table));
        messages->Expect(ui::MessageKind::Error, repform::TFRepForm::NotMade(), ui::mrOk);
        ui::ModalDriver driver;
        TFMedwCaseloadRep rep;
        rep.Today = kRepDay;
        rep.Print(5);
        CustomerExec(QString("rename table %1_weg to %1").arg(table));
        EXPECT_TRUE(rep.Failed());
        EXPECT_FALSE(rep.Shown());
        EXPECT_EQ(driver.Shown(), 0);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_TRUE(Logged("1|<TFMedwCaseloadRep.Print>: ")) << LogRows().join('\n').toStdString();
    }
}

}  // namespace
