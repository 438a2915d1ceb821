// Tests of the UWV results reports on MariaDB (its session in ONLY_FULL_GROUP_BY), each over a
// small fixture of the cases that tell it, read back from the page model's text.
#include "reports/uwv/uwv_afgewezen_rep.h"
#include "reports/uwv/uwv_bonus_rep.h"
#include "reports/uwv/uwv_job_strippenkaart_rep.h"
#include "reports/uwv/uwv_succes_rep.h"

#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/data/obj_clients.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_db_fixture.h"
#include "core/tests/report_session.h"
#include "platform/report/page_model.h"
#include "platform/ui/modal_driver.h"

#include <gtest/gtest.h>

namespace {

class UwvResultsTest : public coretest::ReportDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Regions 1 and 2 are the user's (Jan de Vries, 5, team 7 of region 1); region 3 is not.
        ASSERT_NO_FATAL_FAILURE(StartReports(
            "delete from clienten; delete from uwv; delete from uwvtraject; delete from teams; delete from medewerkers;"
            " delete from regios; delete from groep_regios; delete from rol_rechten; delete from syslog;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe';"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'West');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1), (5, 2);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id) values (5, 'Vries', 'Jan', 'de', 7, 3),"
            " (11, 'Bakker', 'Piet', '', 7, 3);"));
    }
    // A client with a UWV service row whose first responsible is verantw.
    static void Client(int ident, const QString& name, int regio = 1, int verantw = 5) {
        coretest::Databases::Get().customer->Exec(
            QString("insert into clienten set Ident = %1, AchterNaam = '%2', Roepnaam = 'R%1', Regio_Id = %3, Active = 1, pUWV = 1;"
                    "insert into uwv (Client_Id, Status, Verantw1_Id) values (%1, 3, %4)")
                .arg(ident)
                .arg(name)
                .arg(regio)
                .arg(verantw));
    }
    // With the trajectories' table gone the report's statement is refused: logged with the form
    // and operation at level 1, told, and nothing shown.
    template <class Rep>
    void ExpectRefusedIsLoggedAndTold(const char* where, const QString& table = QStringLiteral("uwvtraject")) {
        CustomerExec(QString("rename table %1 to %1_weg").arg(table));
        messages->Expect(ui::MessageKind::Error, repform::TFRepForm::NotMade(), ui::mrOk);
        ui::ModalDriver driver;
        Rep failing;
        failing.Print(3, QDate(2026, 10, 1), QDate(2026, 10, 31));
        CustomerExec(QString("rename table %1_weg to %1").arg(table));
        EXPECT_TRUE(failing.Failed());
        EXPECT_FALSE(failing.Shown());
        EXPECT_EQ(driver.Shown(), 0);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_TRUE(Logged(QString("1|<%1>: ").arg(where))) << LogRows().join('\n').toStdString();
    }
    static QString Dump(repform::TFRepForm& form) { return form.QuickRep1().Generate()->TextDump(); }
    // The lines of a dump that begin with one of the texts, in order.
    static QStringList LinesOf(const QString& dump, const QStringList& starts) {
        QStringList out;
        for (const QString& l : dump.split('\n'))
            for (const QString& s : starts)
                if (l.trimmed().startsWith(s)) out << l.trimmed();
        return out;
    }
};

// ---- success percentages -------------------------------------------------------------------------

TEST_F(UwvResultsTest, SuccessCountsEachKindOverItsOwnTrajectoriesWithinTheDecisionPeriod) {
    SetRights({55});  // all clients of UWV re-integration
    Client(1, "Aarts");
    Client(2, "Bos", 2, 11);
    Client(3, "Claes", 3);  // not in the user's regions
    // February 2024: its 29th is the last day; a decision ending the day after, the day before
    // the first or without a decision does not count.
    CustomerExec(
        "insert into uwvtraject (Client_Id, Traject, Beschikking, BeschikkingEind, Succes, VroegTijdig, VoorEval) values"
        // kind 0: successful, not successful and ended early, neutral and only before the evaluation (not early here)
        " (1, 0, 1, '2024-02-01', 0, 0, 0), (2, 0, 1, '2024-02-29', 1, 1, 0), (1, 0, 1, '2024-02-15', 2, 0, 1),"
        // kind 1: before the evaluation counts as early, ended early alone does not
        " (1, 1, 1, '2024-02-10', 1, 0, 1), (2, 1, 1, '2024-02-29', 1, 1, 0),"
        // kind 6: one trajectory, not successful
        " (1, 6, 1, '2024-02-20', 1, 0, 0),"
        // outside: the day after, the day before, no decision, another region
        " (1, 0, 1, '2024-03-01', 0, 0, 0), (1, 1, 1, '2024-01-31', 0, 0, 0), (1, 0, 0, '2024-02-10', 0, 0, 0),"
        " (3, 0, 1, '2024-02-10', 0, 0, 0)");
    TFUWVSuccesRep rep;
    ASSERT_EQ(rep.Prepare(3, QDate(2024, 2, 1), QDate(2024, 2, 29)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_EQ(LinesOf(dump, {"Naar werk", "Werkfit", "Werkbehoud", "Participatie"}),
              (QStringList{"Naar werk | 3 | 1 | (33,3%) | 1 | (33,3%) | 1 | (33,3%) | 2 | (66,7%) | 1 | (33,3%)",
                           "Werkfit maken | 2 | 2 | (100,0%) | 0 | (0,0%) | 0 | (0,0%) | 2 | (100,0%) | 1 | (50,0%)",
                           "Werkbehoud | 1 | 1 | (100,0%) | 0 | (0,0%) | 0 | (0,0%) | 1 | (100,0%) | 0 | (0,0%)"}))
        << dump.toStdString();
    EXPECT_TRUE(dump.contains("UWV trajecten succes percentages (alle clienten)")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Periode: | van 01-02-2024 t/m 29-02-2024")) << dump.toStdString();
    // A second generation (print or export from the preview) gives the same lines.
    EXPECT_EQ(Dump(rep), dump);

    // Own clients only (kind 0): Bos has another first responsible.
    TFUWVSuccesRep own;
    ASSERT_EQ(own.Prepare(0, QDate(2024, 2, 1), QDate(2024, 2, 29)), repform::TFRepForm::Outcome::Show);
    EXPECT_EQ(LinesOf(Dump(own), {"Naar werk", "Werkfit"}),
              (QStringList{"Naar werk | 2 | 0 | (0,0%) | 1 | (50,0%) | 1 | (50,0%) | 1 | (50,0%) | 0 | (0,0%)",
                           "Werkfit maken | 1 | 1 | (100,0%) | 0 | (0,0%) | 0 | (0,0%) | 1 | (100,0%) | 1 | (100,0%)"}));
}

TEST_F(UwvResultsTest, SuccessWithoutTrajectoriesShowsItsHeadOnlyAndARefusedStatementIsLoggedAndTold) {
    SetRights({55});
    Client(1, "Aarts");
    TFUWVSuccesRep empty;
    ASSERT_EQ(empty.Prepare(3, QDate(2026, 10, 1), QDate(2026, 10, 31)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(empty);
    EXPECT_TRUE(dump.contains("Periode: | van 01-10-2026 t/m 31-10-2026")) << dump.toStdString();
    EXPECT_TRUE(LinesOf(dump, {"Naar werk"}).isEmpty());

    ExpectRefusedIsLoggedAndTold<TFUWVSuccesRep>("TFUWVSuccesRep.Print");
}

// ---- bonus -------------------------------------------------------------------------------------

TEST_F(UwvResultsTest, BonusListsTheBonusesDatedInThePeriodByDateAndName) {
    SetRights({55});
    Client(1, "Zwart");
    Client(2, "Aarts", 2);
    Client(3, "Claes", 3);  // not in the user's regions
    // October 2026 with its last Sunday (the 25th): bonuses on the first and last day count; one
    // without a bonus, one the day after and one of another region do not.
    CustomerExec(
        "insert into uwvtraject (Client_Id, Traject, Bonus, BonusDate, BonusAfg, BonusFact, BonusFactNr, BonusFactBedrag) values"
        " (1, 0, 1, '2026-10-31', 1, 1, 'B-2', 1234.5), (1, 1, 1, '2026-10-25', 0, 0, '', 0),"
        " (2, 1, 1, '2026-10-25', 1, 1, 'B-1', 33.33), (2, 6, 1, '2026-10-01', 0, 1, 'B-0', 0.47),"
        " (1, 0, 0, '2026-10-15', 1, 1, 'B-9', 99), (1, 0, 1, '2026-11-01', 1, 1, 'B-8', 99), (3, 0, 1, '2026-10-15', 1, 1, 'B-7', 99)");
    TFUWVBonusRep rep;
    ASSERT_EQ(rep.Prepare(3, QDate(2026, 10, 1), QDate(2026, 10, 31)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_EQ(LinesOf(dump, {"Aarts", "Zwart", "Claes"}),
              (QStringList{"Aarts, R2 | Werkbehoud | 01-10-2026 | -- | B-0 | 0,47", "Aarts, R2 | WerkFit maken | 25-10-2026 | Ja | B-1 | 33,33",
                           "Zwart, R1 | WerkFit maken | 25-10-2026 | -- | --- | ---", "Zwart, R1 | Naar Werk | 31-10-2026 | Ja | B-2 | 1.234,50"}))
        << dump.toStdString();
    EXPECT_TRUE(dump.contains("UWV bonus overzicht (alle clienten)")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Periode: | van  01-10-2026 t/m 31-10-2026")) << dump.toStdString();

    ExpectRefusedIsLoggedAndTold<TFUWVBonusRep>("TFUWVBonusRep.Print");
}

// ---- rejected trajectories ---------------------------------------------------------------------

TEST_F(UwvResultsTest, RejectedTrajectoriesByIntakeWithTheirDateAndReasonAClientTwice) {
    SetRights({55});
    Client(1, "Aarts");
    Client(2, "Bos", 2, 11);
    Client(3, "Claes", 3);  // not in the user's regions
    // January 2024 up to its last day; an active trajectory, one of February and one of
    // another region do not show.
    CustomerExec(
        "insert into uwvtraject (Client_Id, Traject, Status, IntakeDate, AfgewDate, AfgewReden) values"
        " (1, 2, 2, '2024-01-31', '2024-02-29', 'Geen indicatie\nTe weinig uren\nAndere aanbieder'),"
        " (1, 0, 2, '2024-01-15', '2024-01-22', 'Verhuisd'), (2, 6, 2, '2024-01-01', '2024-01-05', ''),"
        " (2, 0, 1, '2024-01-10', '2000-01-01', ''), (1, 0, 2, '2024-02-01', '2024-02-02', 'Later'),"
        " (3, 0, 2, '2024-01-10', '2024-01-11', 'Elders')");
    TFUWVAfgewezenRep rep;
    ASSERT_EQ(rep.Prepare(3, QDate(2024, 1, 1), QDate(2024, 1, 31)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_EQ(LinesOf(dump, {"Aarts", "Bos", "Claes", "Datum afwijzing", "Reden afwijzing", "Te weinig", "Andere"}),
              (QStringList{"Bos, R2 | 01-01-2024 | Piet Bakker | Werkbehoud", "Datum afwijzing: | 05-01-2024", "Reden afwijzing:",
                           "Aarts, R1 | 15-01-2024 | Jan de Vries | Naar werk", "Datum afwijzing: | 22-01-2024", "Reden afwijzing: | Verhuisd",
                           "Aarts, R1 | 31-01-2024 | Jan de Vries | Interventie", "Datum afwijzing: | 29-02-2024",
                           "Reden afwijzing: | Geen indicatie", "Te weinig uren", "Andere aanbieder"}))
        << dump.toStdString();
    EXPECT_TRUE(dump.contains("UWV Re-integratie afgewezen trajecten (alle clienten)")) << dump.toStdString();

    ExpectRefusedIsLoggedAndTold<TFUWVAfgewezenRep>("TFUWVAfgewezenRep.Print");
}

// ---- job-coaching punch cards ------------------------------------------------------------------

TEST_F(UwvResultsTest, PunchCardsDatedInThePeriodByDateAndNameAndTheirInvoiceOnlyWhenMade) {
    SetRights({56});  // all clients of UWV job coaching
    Client(1, "Zwart");
    Client(2, "Aarts", 2);
    CustomerExec(
        "insert into uwvjob (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (2, 3, 5);"
        // Week 53 of 2026 ends on 3 January 2027; the period is that week.
        "insert into uwvjobtraject (Client_Id, Strippenkaart, StripDate, Fact3VanDate, Fact3TotDate, Factuur3, Factuur3Nr) values"
        " (1, 1, '2027-01-03', '2026-12-28', '2027-01-03', 1, 'S-2'), (2, 1, '2027-01-03', '2000-01-01', '2000-01-01', 0, 'S-9'),"
        " (1, 1, '2026-12-28', '2026-12-01', '2026-12-31', 1, 'S-1'),"
        " (1, 0, '2026-12-30', '2026-12-01', '2026-12-31', 1, 'S-8'), (1, 1, '2027-01-04', '2026-12-01', '2026-12-31', 1, 'S-7')");
    TFUWVJobStrippenkaartRep rep;
    ASSERT_EQ(rep.Prepare(3, QDate(2026, 12, 28), QDate(2027, 1, 3)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_EQ(LinesOf(dump, {"Aarts", "Zwart"}),
              (QStringList{"Zwart, R1 | 28-12-2026 | 01-12-2026 | t/m  | 31-12-2026 | S-1", "Aarts, R2 | 03-01-2027 | t/m  | ---",
                           "Zwart, R1 | 03-01-2027 | 28-12-2026 | t/m  | 03-01-2027 | S-2"}))
        << dump.toStdString();
    EXPECT_TRUE(dump.contains("UWVJob strippenkaart overzicht (alle clienten)")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Periode: | van  28-12-2026 t/m 03-01-2027")) << dump.toStdString();

    ExpectRefusedIsLoggedAndTold<TFUWVJobStrippenkaartRep>("TFUWVJobStrippenkaartRep.Print", QStringLiteral("uwvjobtraject"));
}

}  // namespace
