// Tests of the time-budget list on MariaDB (ONLY_FULL_GROUP_BY): the trajectories that run in the
// period, their budgets per service against every hour ever registered (whole minutes), the
// truncated shares, the team headers, and the client filter that stays on the lists of one or all
// employees; read through the text dump.
#include "reports/employees/tijd_budget_rep.h"

#include "clients/dossier_parts/obj_ppt.h"
#include "core/data/obj_clients.h"
#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_session.h"
#include "messaging/obj_wmo.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"

#include <gtest/gtest.h>

namespace {


// Fills a customer database with ten clients, trajectories of seven of the eight services and a
// few hours, then runs the list's statements on it and checks the printed text. The fixture loads
// the rights of role 3; tests that need others rewrite them and load again. Where figures are
// checked, Today is fixed at 16 March 2024, so they do not move with the calendar. The helpers of
// the report live in global pointers, which the fixture drops after each test.
class TijdBudgetTest : public coretest::CoreDbTest {
protected:
    // The rows go in before Start and Connect, and the rights are read once both are done. Rows
    // that belong on the list stand beside rows that a single condition keeps out, such as 45A08
    // with twStatus 8 and 45A09 with UrenBB 1.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from clienten; delete from zin; delete from omd; delete from pgb; delete from job; delete from alg;"
            " delete from uwv; delete from uwvjob; delete from ppt; delete from traject_deeln; delete from indhistory;"
            " delete from algtraject; delete from uwvtraject; delete from uwvjobtraject; delete from weeklogboek; delete from logboek;"
            " delete from ondersteuning; delete from teams; delete from medewerkers; delete from regios; delete from groep_regios;"
            " delete from rol_rechten; delete from syslog;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe';"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1), (8, 'Zuidteam', 1, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id) values (5, 'Vries', 'Jan', 'de', 7, 3),"
            " (11, 'Bakker', 'Piet', '', 0, 3), (12, 'Smit', 'Klaas', '', 8, 3);"
            "insert into ondersteuning (Ident, Beschrijving, ReisTijdDeclareren, IndirecteTijdDecl) values (1, 'Begeleiding', 1, 0);"
            // Contract: running, ended the day before, beginning on the last day, long and someone else's.
            "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Active, pPGB, pZin, pPPT) values"
            " (1, 'Lopend', 'R1', 1, 1, 1, 0, 0), (2, 'Voorbij', 'R2', 1, 1, 1, 0, 0), (3, 'Laatste', 'R3', 1, 1, 1, 0, 0),"
            " (4, 'Lang', 'R4', 1, 1, 1, 0, 0), (5, 'Wmo', 'R5', 1, 1, 0, 1, 0), (6, 'Deelnemer', 'R6', 1, 1, 0, 0, 1);"
            "insert into pgb (Client_Id, Status, Verantw1_Id, Verantw2_Id) values (1, 3, 5, 0), (2, 3, 5, 0), (3, 3, 11, 5), (4, 3, 12, 0);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, ContractType) values"
            " (101, 1, 1, '2024-01-01', '2024-03-31', 2, 1), (102, 2, 1, '2023-01-01', '2024-02-29', 2, 0),"
            " (103, 3, 1, '2024-03-31', '2024-06-30', 0, 0), (104, 4, 1, '2023-01-01', '2024-12-31', 1, 0);"
            "insert into logboek (Client_Id, Product, Source_Id, Datum, Uren) values"
            " (1, 1, 101, '2024-02-10', 7.333333), (1, 1, 101, '2024-05-01', 3), (1, 7, 101, '2024-02-10', 9);"
            // OZL: re-indication code 2, travel time declared, indirect time not.
            "insert into zin (Client_Id, Status, Verantw1_Id, Herindicatie) values (5, 3, 5, 2);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, Eh, IndUren, ProdCode, O_Ident, twStatus, UrenBB) values"
            " (105, 5, 0, '2024-01-01', '2024-03-10', 82, 40, '45A07', 1, 4, 0),"
            " (106, 5, 0, '2024-01-01', '2024-03-10', 82, 40, '45A08', 1, 8, 0),"
            " (107, 5, 0, '2024-01-01', '2024-03-10', 82, 40, '45A09', 1, 4, 1);"
            "insert into weeklogboek (Client_Id, Product, Ind_Id, Datum, DirecteUren, IndirecteUren, ReisUren) values"
            " (5, 0, 105, '2023-12-01', 10, 2, 1);"
            // A declarable project with one participant; its hours without a client count for both lines.
            "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id, Verantw1_Id, WeekBudget, ClientenWeekBudget, Declarabel) values"
            " (201, 'Zomerproject', '2024-03-01', '2024-03-29', 1, 5, 10, 7, 1);"
            "insert into traject_deeln (Client_Id, Traject_Id, Verantw1_Id) values (6, 201, 5);"
            "insert into logboek (Client_Id, Product, Source_Id, Datum, Uren) values (0, 4, 201, '2024-03-02', 5), (6, 4, 201, '2024-03-02', 2);"
            // Job coaching, a general trajectory, UWV re-integration (one decided, one not) and UWV job coaching.
            "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Active, pJob, pAlg, pUWV, pUWVJob) values"
            " (7, 'Coach', 'R7', 1, 1, 1, 0, 0, 0), (8, 'Algemeen', 'R8', 1, 1, 0, 1, 0, 0), (9, 'Reintegratie', 'R9', 1, 1, 0, 0, 1, 0),"
            " (10, 'Jobcoach', 'R10', 1, 1, 0, 0, 0, 1);"
            "insert into job (Client_Id, Status, Verantw1_Id) values (7, 3, 5);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, Ondersteuning) values"
            " (108, 7, 2, '2024-02-01', '2024-04-30', 30, 'Werkplek');"
            "insert into alg (Client_Id, Verantw1_Id) values (8, 5);"
            "delete from alg_soort; insert into alg_soort (Ident, Nr, Oms) values (1, '1', 'Dagbesteding');"
            "insert into algtraject (Ident, Client_Id, Soort_Id, BeginDate, EndDate, WeekBudget) values (301, 8, 1, '2024-03-01', '2024-03-29', 2);"
            "insert into uwv (Client_Id, Verantw1_Id) values (9, 5);"
            "insert into uwvtraject (Ident, Client_Id, Traject, BeschikkingStart, BeschikkingEind, BegeleidingsUren, Beschikking) values"
            " (401, 9, 0, '2024-01-01', '2024-06-30', 20, 1), (402, 9, 0, '2024-01-01', '2024-06-30', 50, 0);"
            "insert into uwvjob (Client_Id, Verantw1_Id) values (10, 5);"
            "insert into uwvjobtraject (Ident, Client_Id, Traject, BeschikkingStart, BeschikkingEind, BudgetUren, Beschikking) values"
            " (501, 10, 1, '2024-03-01', '2024-08-31', 12, 1);"
            "insert into logboek (Client_Id, Product, Source_Id, Datum, Uren) values"
            " (7, 2, 108, '2024-02-05', 6), (8, 7, 301, '2024-03-04', 2), (9, 3, 401, '2024-02-05', 4), (9, 3, 402, '2024-02-05', 1);");
        // A fatal failure in either step returns from SetUp, so the rights and the report session
        // are not tried without a connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        LoadRights();
        coretest::StartReportSession(Host());
    }
    // The report code creates several of these objects when their pointer is null and keeps them
    // for later calls. Setting the pointers back to null makes the next test build its own; a
    // pointer left to a deleted object would be used as if it were alive.
    void TearDown() override {
        delete FObj_Regio;
        FObj_Regio = nullptr;
        delete FObj_Clients;
        FObj_Clients = nullptr;
        delete FObj_WMO;
        FObj_WMO = nullptr;
        delete FObj_PPT;
        FObj_PPT = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        CoreDbTest::TearDown();
    }
    static void LoadRights() {
        coretest::ReadRoleRights(3);
    }
    // The user sees all clients of every service.
    void GrantAllClients() {
        // Rights 50 to 57 replace whatever the role held. Changing the table is not enough:
        // LoadRights has to read them again.
        CustomerExec("delete from rol_rechten; insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 50), (3, 51), (3, 52), (3, 53), (3, 54), (3, 55), (3, 56), (3, 57)");
        LoadRights();
    }
    static QString BudgetDump(TFTijdBudgetRep& rep) { return rep.QuickRep1().Generate()->TextDump(); }
};

TEST_F(TijdBudgetTest, SharesAreTruncatedAndTheTimeOfATrajectoryNotBegunIsNothing) {
    struct Share {
        double part, whole;
        const char* text;
    };
    // The share is cut, not rounded: 99.9 of 100 gives 99%, not 100%. It may pass 100, as 1000 of
    // 100 gives 1.000% with a dot for the thousands, and with a whole of 0 there is no share to
    // give.
    const Share shares[] = {{99.9, 100, "99%"}, {1, 3, "33%"}, {7, 7, "100%"}, {1000, 100, "1.000%"}, {5, 0, "---"}, {0, 5, "0%"}};
    for (const Share& s : shares) EXPECT_EQ(TFTijdBudgetRep::Percent(s.part, s.whole), s.text) << s.part << "/" << s.whole;
    struct Time {
        QDate begin, end, today;
        const char* text;
    };
    // From 1 January to 31 March 2024 is 90 days, of which 75 have passed on 16 March: 83.3, cut
    // to 83%. An end date in the past gives 100% and a begin date in the future 0%. With begin and
    // end on one day there are no days to divide by. The last case counts 1 of 2 calendar days,
    // whatever their length in hours.
    const Time times[] = {{QDate(2024, 1, 1), QDate(2024, 3, 31), QDate(2024, 3, 16), "83%"},
                          {QDate(2024, 1, 1), QDate(2024, 3, 10), QDate(2024, 3, 16), "100%"},
                          {QDate(2024, 3, 31), QDate(2024, 6, 30), QDate(2024, 3, 16), "0%"},
                          {QDate(2024, 3, 31), QDate(2024, 3, 31), QDate(2024, 3, 16), "---"},
                          // across the clock change of the last Sunday of March
                          {QDate(2024, 3, 30), QDate(2024, 4, 1), QDate(2024, 3, 31), "50%"}};
    for (const Time& t : times) EXPECT_EQ(TFTijdBudgetRep::TimePercent(t.begin, t.end, t.today), t.text) << t.begin.toString().toStdString();
    EXPECT_EQ(TFTijdBudgetRep::ProjectMark(false, false), "");
    EXPECT_EQ(TFTijdBudgetRep::ProjectMark(false, true), "(-R)");
    EXPECT_EQ(TFTijdBudgetRep::ProjectMark(true, false), "(-I)");
    EXPECT_EQ(TFTijdBudgetRep::ProjectMark(true, true), "(-I-R)");
}

TEST_F(TijdBudgetTest, TheListSetsEachBudgetAgainstEveryHourOfItsTrajectoryPerTeam) {
    GrantAllClients();
    TFTijdBudgetRep rep;
    rep.Today = QDate(2024, 3, 16);
    ASSERT_EQ(rep.Prepare(3, 100, QDate(2024, 3, 1), QDate(2024, 3, 31)), repform::TFRepForm::Outcome::Show);
    const QString dump = BudgetDump(rep);
    EXPECT_TRUE(dump.contains(TFCvsComProc::ProductToStr(100) + " tijd-budget lijst  (alle clienten)")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Trajecten die lopen in de periode van 01-03-2024 t/m 31-03-2024"));
    const QString project = TFCvsComProc::ProductToStr(4);
    struct Line {
        QString texts;
    };
    // Each figure is rounded by itself: the first line has a budget of 2 x 90 / 7 = 25.71 and
    // 10.33 hours used, which leaves 15.38, so 26 and 10 stand beside 15. The share comes from the
    // unrounded hours and is 40%. The project runs 28 days, thus 4 weeks of 10 hours, and 5 of
    // those 40 are 12.5, cut to 12%. Texts that stop early leave the rest of their row unchecked.
    const Line lines[] = {
        // 2 a week over 90 days; 7:20 and 3:00, the later hours too; not the hours of another service.
        {"Lopend, R1 | 01-01-2024 | 31-03-2024 | OA | 26 | 10 | 15 | 40% | 83%"},
        // Begins on the period's last day; no budget, no hours, not begun.
        {"Laatste, R3 | 31-03-2024 | 30-06-2024 | PGB | 0 | 0 | 0 | --- | 0%"},
        {"Lang, R4 | 01-01-2023 | 31-12-2024 | PGB | 104 | 0 | 104 |"},
        // Travel time declared, indirect not: 10 + 1 of 40.
        {"Wmo, R5 | 01-01-2024 | 10-03-2024 | 45A07: Actief - Ind. verhoging | 40 | 11 | 29 | 27% | 100%"},
        // The project's hours without a client, on both lines; a declarable project's mark.
        {"== Project management | 01-03-2024 | 29-03-2024 | " + project + "(-R): Zomerproject | 40 | 5 | 35 | 12% | 53%"},
        {"Deelnemer, R6 | 01-03-2024 | 29-03-2024 | " + project + "(-R): Zomerproject |"},
        // The whole indication's hours; a week budget over four weeks; the decision's hours.
        {"Coach, R7 | 01-02-2024 | 30-04-2024 | " + TFCvsComProc::ProductToStr(2) + ": Werkplek | 30 | 6 | 24 | 20% | 49%"},
        {"Algemeen, R8 | 01-03-2024 | 29-03-2024 | " + TFCvsComProc::ProductToStr(7) + ": Dagbesteding | 8 | 2 | 6 | 25% | 53%"},
        {"Reintegratie, R9 | 01-01-2024 | 30-06-2024 | " + TFCvsComProc::ProductToStr(3) + ": " + TFObj_UWV::TrajectToStr(0) + " | 20 | 4 | 16 | 20% |"},
        {"Jobcoach, R10 | 01-03-2024 | 31-08-2024 | " + TFCvsComProc::ProductToStr(5) + ": " + TFObj_UWVJob::JobTrajectToStr(1) + " | 12 | 0 | 12 | 0% |"},
    };
    // A text has to match exactly one line, so a row doubled by a join would fail too.
    for (const Line& l : lines) EXPECT_EQ(coretest::LinesWithAll(dump, {l.texts}).size(), 1) << l.texts.toStdString() << "\n" << dump.toStdString();
    // The participant's own 2 hours must not show up: his line has the project's 5, not 7 or 2.
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Deelnemer, R6", "| 5 |"}).size(), 1) << dump.toStdString();
    EXPECT_FALSE(dump.contains("Voorbij")) << "ended the day before the period";
    EXPECT_FALSE(dump.contains("45A08")) << "rejected";
    EXPECT_FALSE(dump.contains("45A09")) << "hours of the budget kind";
    EXPECT_EQ(dump.count("Reintegratie"), 1) << "an undecided trajectory without intake or assignment";
    // No header over the lines without a team at the top; then each team once, in order.
    const int noTeam = int(dump.indexOf("Laatste"));
    const int noord = int(dump.indexOf("Team: Noordteam"));
    const int zuid = int(dump.indexOf("Team: Zuidteam"));
    // Laatste belongs to employee 11, whose team 0 does not exist; the empty team name sorts
    // first.
    EXPECT_TRUE(noTeam >= 0 && noTeam < noord && noord < zuid) << dump.toStdString();
    EXPECT_EQ(dump.count("Team: "), 2);
    // The employee's name on the first of his lines only.
    EXPECT_EQ(dump.count("Jan de Vries"), 1) << dump.toStdString();
    // A second run over the same report must begin again with the numbering, the team and the
    // employee, or the dumps would differ.
    EXPECT_EQ(BudgetDump(rep), dump);
}

// Changes the rights of role 3 per case and prepares the list anew, so that the chosen employee
// and the rights of the user are tested together: a client appears only when both let him through.
TEST_F(TijdBudgetTest, TheEmployeesListsKeepTheUsersClientRights) {
    const QDate van(2024, 3, 1), tot(2024, 3, 31);
    enum Rights { Own, All, Region };
    struct Case {
        Rights rights;
        int medw;
        QString title;
        QStringList in, out;
    };
    // Laatste has employee 5 as his second responsible and still counts as an own client. The
    // lists of employee 12 look at the first responsible alone, so only Lang qualifies, and
    // without rights nothing remains. The titles differ in their spaces: two before a name, one
    // before the text for all employees.
    const Case cases[] = {
        // Without the rights only the user's own clients, also on the list of all employees.
        {Own, 0, "Tijd-budget lijst (alle medewerkers)", {"Lopend", "Laatste", "Wmo", "Zomerproject"}, {"Lang"}},
        {All, 0, "Tijd-budget lijst (alle medewerkers)", {"Lopend", "Laatste", "Lang", "Wmo"}, {}},
        {All, 12, "Tijd-budget lijst  (Klaas Smit)", {"Lang"}, {"Lopend", "Laatste", "Wmo", "Zomerproject"}},
        {Own, 12, "Tijd-budget lijst  (Klaas Smit)", {}, {"Lang"}},
        // Only the region rights: the clients of the own region, through a statement that joins
        // teams (a second Regio_Id).
        {Region, 0, "Tijd-budget lijst (alle medewerkers)", {"Lopend", "Laatste", "Lang", "Wmo"}, {}},
        {Region, 12, "Tijd-budget lijst  (Klaas Smit)", {"Lang"}, {"Lopend", "Wmo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString() + (c.rights == All ? " all" : c.rights == Region ? " region" : " own"));
        if (c.rights == All) GrantAllClients();
        else if (c.rights == Region) {
            // Rights 64 to 71 only, none of those that GrantAllClients gives.
            CustomerExec("delete from rol_rechten; insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 64), (3, 65), (3, 66),"
                         " (3, 67), (3, 68), (3, 69), (3, 70), (3, 71)");
            LoadRights();
        } else {
            CustomerExec("delete from rol_rechten");
            LoadRights();
        }
        // A client filter object left from the previous case could still work by the old rights;
        // with the pointer at null the report makes a new one.
        delete FObj_Clients;
        FObj_Clients = nullptr;
        TFTijdBudgetRep rep;
        rep.Today = QDate(2024, 3, 16);
        const auto outcome = rep.PrepareMedw(c.medw, van, tot);
        // A case without expected names expects no list at all, so there are no pages to dump.
        if (c.in.isEmpty()) {
            EXPECT_EQ(outcome, repform::TFRepForm::Outcome::Nothing);
            continue;
        }
        ASSERT_EQ(outcome, repform::TFRepForm::Outcome::Show);
        const QString dump = BudgetDump(rep);
        EXPECT_TRUE(dump.contains(c.title)) << dump.toStdString();
        for (const QString& n : c.in) EXPECT_TRUE(dump.contains(n)) << n.toStdString() << "\n" << dump.toStdString();
        for (const QString& n : c.out) EXPECT_FALSE(dump.contains(n)) << n.toStdString() << "\n" << dump.toStdString();
    }
    // One service: a branch without trajectories in the period shows nothing.
    TFTijdBudgetRep none;
    // Service 6 has a statement but no rows, since SetUp empties omd and adds nothing to it.
    EXPECT_EQ(none.Prepare(3, 6, van, tot), repform::TFRepForm::Outcome::Nothing);
    TFTijdBudgetRep failed;
    // Service 99 has no part in the statement at all, so the list ends before any hours are
    // loaded.
    EXPECT_EQ(failed.Prepare(3, 99, van, tot), repform::TFRepForm::Outcome::Nothing);
}

// A trajectory runs in the period when it ends on or after its first day and begins on or before
// its last day.
TEST_F(TijdBudgetTest, ATrajectoryRunsInThePeriodFromItsFirstToItsLastDay) {
    GrantAllClients();
    struct Bound {
        const char* name;
        const char* begin;
        const char* end;
        bool in;
    };
    // The first four lie in pairs on either side of a limit: an end on 1 March counts and on 29
    // February not, a begin on 31 March counts and on 1 April not. The last one covers the whole
    // period with a day to spare at both ends.
    const Bound bounds[] = {{"Eindigteerste", "2024-01-01", "2024-03-01", true}, {"Eindigtervoor", "2024-01-01", "2024-02-29", false},
                            {"Begintlaatste", "2024-03-31", "2024-06-30", true}, {"Beginterna", "2024-04-01", "2024-06-30", false},
                            {"Omvat", "2024-02-29", "2024-04-01", true}};
    // The clients become 41 to 45, clear of the fixture's 1 to 10, and each trajectory takes the
    // number of its client.
    int id = 40;
    for (const Bound& b : bounds) {
        ++id;
        // The first arg fills every %1 with the number; the second call then fills %2, %3 and %4
        // together, in the order name, begin, end.
        CustomerExec(QString("insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Active, pPGB) values (%1, '%2', 'R', 1, 1, 1);"
                             "insert into pgb (Client_Id, Status, Verantw1_Id) values (%1, 3, 5);"
                             "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren) values (%1, %1, 1, '%3', '%4', 1)")
                         .arg(id)
                         .arg(b.name, b.begin, b.end));
    }
    TFTijdBudgetRep rep;
    rep.Today = QDate(2024, 3, 16);
    ASSERT_EQ(rep.Prepare(3, 1, QDate(2024, 3, 1), QDate(2024, 3, 31)), repform::TFRepForm::Outcome::Show);
    const QString dump = BudgetDump(rep);
    // No name is part of another one, so a plain search tells them apart.
    for (const Bound& b : bounds) EXPECT_EQ(dump.contains(b.name), b.in) << b.name << "\n" << dump.toStdString();
}

// A list whose hours cannot be read is logged at level 1 and told; no preview, nothing half shown.
TEST_F(TijdBudgetTest, AListWhoseHoursCannotBeReadIsLoggedAndTold) {
    struct Case {
        const char* table;
        int product;
    };
    // Each case takes away one table. Product 1 sums its hours from logboek and product 0 from
    // weeklogboek, so there the hours query fails. With ppt gone the hours still load and the list
    // statement itself fails, because product 100 includes the projects.
    for (const Case& c : {Case{"logboek", 1}, Case{"weeklogboek", 0}, Case{"ppt", 100}}) {
        SCOPED_TRACE(c.table);
        // The syslog is emptied first, so that the count below sees this case alone.
        CustomerExec(QString("delete from syslog; rename table %1 to %1_weg").arg(c.table));
        // Announced before Print runs, since the message comes up inside that call.
        messages->Expect(repform::NotMade(), ui::mrOk);
        TFTijdBudgetRep rep;
        rep.Print(3, c.product, QDate(2024, 3, 1), QDate(2024, 3, 31));
        // The table goes back before the checks, so the next case starts from a complete database.
        CustomerExec(QString("rename table %1_weg to %1").arg(c.table));
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_TRUE(rep.Failed());
        EXPECT_FALSE(rep.Shown());
        EXPECT_GE(coretest::Count("syslog", "Cat=1 and Mess like '<TFTijdBudgetRep.Print>: %'"), 1);
    }
    // The tables back in place, the same list prints again.
    TFTijdBudgetRep again;
    EXPECT_EQ(again.Prepare(3, 1, QDate(2024, 3, 1), QDate(2024, 3, 31)), repform::TFRepForm::Outcome::Show);
}

}  // namespace
