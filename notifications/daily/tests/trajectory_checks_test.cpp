// Tests of the daily run's trajectory checks: hours used of general, UWV and job-coaching
// trajectories and of projects, trajectories started when their period begins, the UWV bonus
// reminders and the service statuses that follow the client's trajectories.
#include "notifications/daily/tests/daily_checks_fixture.h"

namespace {

using namespace dailychecks;

// These tests build trajectories and logbook hours in SQL, run the daily checks for a chosen day
// and compare notes, alerts, statuses and history. SetUp switches the three service flags off, so
// a test turns on the services whose checks it needs. ClearOutput separates the cases of a loop,
// because a leftover note would be taken for the result of the next case.
class TrajectoryChecksTest : public DailyChecksTest {
protected:
    void SetUp() override {
        DailyChecksTest::SetUp();
        CustomerExec("delete from ppt; delete from alg; delete from uwv; delete from uwvjob; delete from clienthistory;"
                     "update clienten set pAlg = 0, pUWV = 0, pUWVJob = 0");
    }
    // Hours of the client (or of a project as source) as one logbook row of whole minutes.
    static QString Hours(int client, int product, int source, const QString& day, int minutes) {
        // The division is done by the database, so minutes become fractional hours: 999 gives
        // 16.65, where integer division in C++ would give 16. The closing semicolon lets callers
        // join several rows into one batch.
        return QString("insert into logboek (Client_Id, Product, Source_Id, Datum, Uren) values (%1, %2, %3, '%4', %5 / 60);")
            .arg(client)
            .arg(product)
            .arg(source)
            .arg(day)
            .arg(minutes);
    }
};

// The budget of 33.333333 hours is 2000 minutes, which puts the limits at 1000, 1600 and 2000.
// Reaching a limit is enough, although the text says "meer dan": 999 gives nothing and 1000 gives
// the 50% note. Only the last limit also raises an alert.
TEST_F(TrajectoryChecksTest, JobCoachingHoursWarnAtHalfAndFourFifthsAndAlertOnlyWhenUsedUp) {
    // 33:20 granted: 16:40 is half, 26:40 four fifths.
    CustomerExec("update clienten set pUWVJob = 1; insert into uwvjob (Client_Id, Status) values (301, 3);"
                 "insert into uwvjobtraject (Ident, Client_Id, Traject, Status, Beschikking, BeschikkingStart,"
                 " BeschikkingEind, BudgetUren) values (501, 301, 1, 3, 1, '2026-01-01', '2026-03-31', 33.333333)");
    const QString head = "Urenverbruik: UWVJob-traject van client Vera de Visser: Let op! Er zijn meer dan ";
    struct Case {
        int minutes;
        QString note;
        QString alert;
    };
    const Case cases[] = {
        {999, "", ""},
        {1000, head + "50% van de uren gebruikt.", ""},
        {1599, head + "50% van de uren gebruikt.", ""},
        {1600, head + "80% van de uren gebruikt, ophoging aanvragen.", ""},
        {2000, head + "100% van de uren gebruikt, ophoging aanvragen.", head + "100% van de uren gebruikt, ophoging aanvragen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        ClearOutput();
        // Hours outside the decision period do not count.
        CustomerExec("delete from logboek;" + Hours(301, 5, 501, "2026-01-05", c.minutes - 420) +
                     Hours(301, 5, 501, "2026-03-29", 420) + Hours(301, 5, 501, "2025-12-31", 600) +
                     Hours(301, 3, 0, "2026-02-02", 600));
        // The case's minutes are split into 420 on the day of the run and the rest on 5 January,
        // so the run day itself counts. The two rows of 600 minutes must stay out: one lies before
        // the decision period, the other has another product. If one of them counted, the 999 case
        // would come to 1599 and give a 50% note.
        ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
        EXPECT_EQ(NoteOf(56, 301), c.note);
        // One note is expected even at 2000 minutes, where three limits have been passed: the
        // highest one replaces the lower ones instead of adding to them.
        EXPECT_EQ(NotesOf(56), c.note.isEmpty() ? 0 : 1);
        EXPECT_EQ(AlertOf(56), c.alert);
    }
    // Back under the limit the next day, the alert goes.
    CustomerExec("delete from logboek;" + Hours(301, 5, 501, "2026-01-05", 1000));
    // An alert is taken back by a later run once its condition no longer holds; the test does not
    // clear the output in between.
    ASSERT_EQ(RunOn("2026-03-30"), RunOutcome::Completed);
    EXPECT_EQ(AlertsOf(56), 0);
}

// The budget is WeekBudget times the number of weeks between the two dates: 84 days are 12 weeks,
// so 12 times 7:20 is 5280 minutes and 80% of that is 4224. The end date is not counted as an
// extra day; with 85 days the 80% limit would be 4275 minutes and the cases of 4224 would give no
// note.
TEST_F(TrajectoryChecksTest, GeneralTrajectoryHoursAreMeasuredAgainstItsHourBudget) {
    // 7:20 a week over 84 days is 88 hours; the amount in Tarief plays no part.
    CustomerExec("update clienten set pAlg = 1; insert into alg (Client_Id, Status) values (301, 3)");
    const QString head = "Urenverbruik: Traject van client Vera de Visser: Let op! Er zijn meer dan ";
    struct Case {
        const char* name;
        int type;
        int perWeek;
        int minutes;
        QString note;
        bool alert;
    };
    // UrenPerWeek 0 and 1 lead to the same limit of 4224 minutes. TrajectType 1 gives no note even
    // at 6000 minutes, well above the 5280 that would be the budget.
    const Case cases[] = {
        {"just under 80%", 0, 1, 4223, "", false},
        {"80% of a weekly budget", 0, 1, 4224, head + "80% van de uren gebruikt.", false},
        {"80% of a budget for the trajectory", 0, 0, 4224, head + "80% van de uren gebruikt.", false},
        {"used up", 0, 0, 5280, head + "100% van de uren gebruikt.", true},
        {"an hourly rate is never measured", 1, 1, 6000, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOutput();
        CustomerExec(QString("delete from algtraject; delete from logboek;"
                             "insert into algtraject (Ident, Client_Id, Status, TrajectType, Tarief, UrenPerWeek, WeekBudget,"
                             " BeginDate, EndDate) values (601, 301, 3, %1, 33.33, %2, 7.333333, '2026-01-05', '2026-03-30');")
                         .arg(c.type)
                         .arg(c.perWeek) +
                     Hours(301, 7, 601, "2026-03-29", c.minutes));
        ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
        EXPECT_EQ(NoteOf(82, 301), c.note);
        // A null QString equals an empty one in Qt, so QString() stands for "no alert" here.
        EXPECT_EQ(AlertOf(82), c.alert ? c.note : QString());
    }
}

// The project budget is WeekBudget times days divided by 7, with at least one full week. Ten days
// give 440 * 10 / 7 = 628.57 minutes, so 628 is not yet used up and 629 is. Four days would give
// only 251 minutes without the minimum, and the case of 351 minutes would then count as used up.
TEST_F(TrajectoryChecksTest, AProjectCountsAtLeastOneWeekAndAllItsHours) {
    struct Case {
        const char* name;
        const char* end;
        int minutes;
        const char* note;  // "" none, else the percentage
    };
    // 7:20 a week: a four-day project has 7:20, a ten-day one 10:29.
    const Case cases[] = {
        {"four days, 80%", "2026-03-30", 352, "80% van de uren zijn gebruikt."},
        {"four days, under 80%", "2026-03-30", 351, ""},
        {"four days, used up", "2026-03-30", 440, "100% van de uren gebruikt."},
        {"ten days, not yet used up", "2026-04-05", 628, "80% van de uren zijn gebruikt."},
        {"ten days, used up", "2026-04-05", 629, "100% van de uren gebruikt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOutput();
        // Part of the hours is booked on 20 March, before the project begins, and has to count:
        // 352 minutes are 252 on that day plus 100 on the 27th. The 500 minutes belong to project
        // 72 and must not be added to project 71.
        CustomerExec(QString("delete from ppt; delete from logboek;"
                             "insert into ppt (Ident, Naam, BeginDatum, EindDatum, WeekBudget, Regio_Id) values"
                             " (71, 'Werkplaats', '2026-03-26', '%1', 7.333333, 1);")
                         .arg(c.end) +
                     Hours(0, 4, 71, "2026-03-20", c.minutes - 100) + Hours(0, 4, 71, "2026-03-27", 100) +
                     Hours(0, 4, 72, "2026-03-27", 500));
        ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
        const QString want = *c.note ? QString("Urenverbruik: Project Werkplaats: Let op! Er zijn meer dan ") + c.note : QString();
        // A project note has no client: ClientId is 0 and SourceId holds the project, so the query
        // looks for both.
        EXPECT_EQ(Value("select Beschrijving from notes where OwnerId = 5 and Cat = 38 and ClientId = 0 and SourceId = 71"), want);
        EXPECT_EQ(AlertsOf(38), QString(c.note).startsWith("100") ? 1 : 0);
    }
    // A project that has ended is not looked at.
    ClearOutput();
    // The last case left project 71 with its hours used up and 5 April as its end date, so only
    // the end date keeps this run from writing a note.
    ASSERT_EQ(RunOn("2026-04-06"), RunOutcome::Completed);
    EXPECT_EQ(NotesOf(38), 0);
}

// With several trajectories, the service takes the status that ranks highest in the order 3, 1, 0,
// 4, 2. This is neither the largest nor the smallest number: 4 and 2 give 4, but 4, 0 and 1 give
// 1.
TEST_F(TrajectoryChecksTest, TheUwvServiceStatusFollowsTheTrajectories) {
    struct Case {
        QList<int> statuses;
        const char* uwv;
    };
    // Decisions of last year: nothing starts, only the status follows.
    const Case cases[] = {{{1, 4}, "1"}, {{4, 2}, "4"}, {{2}, "2"}, {{3, 1}, "3"}, {{0, 4}, "0"}, {{4, 0, 1}, "1"}};
    CustomerExec("update clienten set pUWV = 1, pUWVJob = 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uwv);
        ClearOutput();
        // Both services start at status 9, which none of the cases expects, so a run that leaves
        // the status alone fails the test.
        QString sql = "delete from uwv; delete from uwvjob; delete from uwvtraject; delete from uwvjobtraject;"
                      "insert into uwv (Client_Id, Status) values (301, 9); insert into uwvjob (Client_Id, Status) values (301, 9);";
        for (int s : c.statuses) {
            // One arg call fills both places marked %1, so the two trajectory tables get the same
            // statuses.
            sql += QString("insert into uwvtraject (Client_Id, Status, Beschikking, BeschikkingStart, BeschikkingEind) values"
                           " (301, %1, 1, '2025-01-01', '2025-02-01');"
                           "insert into uwvjobtraject (Client_Id, Status, Beschikking, BeschikkingStart, BeschikkingEind) values"
                           " (301, %1, 1, '2025-01-01', '2025-02-01');")
                       .arg(s);
        }
        CustomerExec(sql);
        ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
        EXPECT_EQ(Value("select Status from uwv"), c.uwv);
        EXPECT_EQ(Value("select Status from uwvjob"), c.uwv);
        EXPECT_EQ(Count("clienthistory"), 0);
    }
}

// The same ranking applies to alg: 3 and 4 give 3 for client 301, 4 and 2 give 4 for client 302.
// The pAlg flag of 301 is still 0 from SetUp, so the status follows the trajectories without it.
TEST_F(TrajectoryChecksTest, TheGeneralServiceStatusFollowsTheTrajectoriesOfClientsThatHaveThem) {
    CustomerExec("insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id) values (302, 'Bakker', 'Bram', 1), (303, 'Smit', 'Sara', 1);"
                 "insert into alg (Client_Id, Status) values (301, 4), (302, 3), (303, 0);"
                 "insert into algtraject (Client_Id, Status, BeginDate, EndDate) values"
                 " (301, 3, '2025-01-01', '2025-02-01'), (301, 4, '2025-01-01', '2025-02-01'),"
                 " (302, 4, '2025-01-01', '2025-02-01'), (302, 2, '2025-01-01', '2025-02-01')");
    ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
    // Sara has no trajectory yet: her intake stays.
    EXPECT_EQ(Value("select group_concat(Status order by Client_Id) from alg"), "3,4,0");
}

// A trajectory with status 0 or 1 becomes 3 when the run day lies in its period, with both the
// first and the last day included. The start also writes a note and a history row, and the new
// status keeps a second run from starting it again.
TEST_F(TrajectoryChecksTest, ATrajectoryStartsOnTheFirstDayOfItsPeriodOnce) {
    CustomerExec("update clienten set pAlg = 1, pUWV = 1, pUWVJob = 1;"
                 "insert into alg (Client_Id, Status) values (301, 1); insert into uwv (Client_Id, Status) values (301, 1);"
                 "insert into uwvjob (Client_Id, Status) values (301, 1)");
    struct Case {
        const char* name;
        int status;
        const char* day;
        bool starts;
    };
    const Case cases[] = {
        {"request, first day", 1, "2026-03-29", true},
        {"intake, last day", 0, "2026-10-25", true},
        {"request, a day early", 1, "2026-03-28", false},
        {"request, a day late", 1, "2026-10-26", false},
        {"inactive", 4, "2026-03-29", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOutput();
        // The three trajectories share one period and one status, so each case tests the three
        // kinds together. Traject 0 is what makes the job-coaching history row below speak of
        // "Proefplaatsing".
        CustomerExec(QString("delete from algtraject; delete from uwvtraject; delete from uwvjobtraject;"
                             "update alg set Status = 1; update uwv set Status = 1; update uwvjob set Status = %1;"
                             "insert into algtraject (Ident, Client_Id, Status, BeginDate, EndDate) values"
                             " (601, 301, %1, '2026-03-29', '2026-10-25');"
                             "insert into uwvtraject (Ident, Client_Id, Status, Beschikking, BeschikkingStart, BeschikkingEind)"
                             " values (701, 301, %1, 1, '2026-03-29', '2026-10-25');"
                             "insert into uwvjobtraject (Ident, Client_Id, Traject, Status, Beschikking, BeschikkingStart,"
                             " BeschikkingEind) values (501, 301, 0, %1, 1, '2026-03-29', '2026-10-25')")
                         .arg(c.status));
        ASSERT_EQ(RunOn(c.day), RunOutcome::Completed);
        const QString want = c.starts ? "3" : QString::number(c.status);
        EXPECT_EQ(Value("select Status from algtraject"), want);
        EXPECT_EQ(Value("select Status from uwvtraject"), want);
        EXPECT_EQ(Value("select Status from uwvjobtraject"), want);
        // The date in the note is the begin date of the trajectory, not the day of the run: the
        // case run on 25 October also expects 29-03-2026.
        EXPECT_EQ(NoteOf(83, 301), c.starts ? "Start traject: Het Traject van client Vera de Visser is gestart op 29-03-2026. "
                                              "Status wordt op actief gezet."
                                            : "");
        EXPECT_EQ(NoteOf(40, 301), c.starts ? "Start traject: De UWV-beschikking van client Vera de Visser is gestart op "
                                              "29-03-2026. Status wordt op actief gezet."
                                            : "");
        EXPECT_EQ(NoteOf(41, 301), c.starts ? "Start traject: De UWV-jobcoaching beschikking van client Vera de Visser is "
                                              "gestart op 29-03-2026. Status wordt op actief gezet."
                                            : "");
        // The cases that start nothing come after two that do, so their empty result needs a
        // ClearOutput that empties clienthistory as well.
        EXPECT_EQ(Value("select group_concat(concat(Cat, ' ', Omschrijving) order by Cat separator '|') from clienthistory"),
                  c.starts ? "3 UWV traject is gestart, de status is actief gezet|"
                             "5 UWV-jobcoaching traject Proefplaatsing is gestart, de status is actief gezet|"
                             "7 Het Traject is gestart, de status is actief gezet"
                           : "");
        if (c.starts) {
            // Each of the three tables holds one row, so the join gives one row too. The services
            // have to reach status 3 in the same run that starts the trajectories.
            EXPECT_EQ(Value("select concat(a.Status, u.Status, j.Status) from alg a, uwv u, uwvjob j"), "333");
            // Again the same day: nothing more.
            const QString first = Totals();
            ASSERT_EQ(RunOn(QString(c.day) + " 09:00:00"), RunOutcome::Completed);
            EXPECT_EQ(Totals(), first);
        }
    }
}

// Six months after placement on 28 September 2025 is 28 March 2026, and that day itself gives
// nothing. From day 1 to day 13 after it, a run writes both a note and an alert; from day 14, 11
// April, only the alert is left.
TEST_F(TrajectoryChecksTest, ABonusInvoiceIsNotedForFourteenDaysAfterSixMonthsThenOnlyAlerted) {
    CustomerExec("update clienten set pUWV = 1; insert into uwv (Client_Id, Status) values (301, 3)");
    const QString placed = "Bonusfactuur: Voor het UWV-traject van client Vera de Visser kan een bonufactuur worden aangevraagd. "
                           "Naar werk plaatsing datum is meer dan 6 maand geleden.";
    struct Case {
        const char* name;
        const char* traject;  // columns set on the trajectory
        const char* day;
        QString note;
        QString alert;
    };
    // Six months after 31 August falls on 28 February, as that month has no 31st, so 1 March is
    // already a day late enough. BonusFact, Covid or a missing Geplaatst each stop the reminder. A
    // bonus date has to lie before the run day; on the day itself nothing is written.
    const Case cases[] = {
        {"six months to the day", "Geplaatst = 1, PlaatsingDate = '2025-09-28'", "2026-03-28", "", ""},
        {"a day after", "Geplaatst = 1, PlaatsingDate = '2025-09-28'", "2026-03-29", placed, placed},
        {"thirteen days after", "Geplaatst = 1, PlaatsingDate = '2025-09-28'", "2026-04-10", placed, placed},
        {"fourteen days after", "Geplaatst = 1, PlaatsingDate = '2025-09-28'", "2026-04-11", "", placed},
        {"from the end of August", "Geplaatst = 1, PlaatsingDate = '2025-08-31'", "2026-03-01", placed, placed},
        {"already invoiced", "Geplaatst = 1, PlaatsingDate = '2025-09-28', BonusFact = 1", "2026-03-29", "", ""},
        {"covid", "Geplaatst = 1, PlaatsingDate = '2025-09-28', Covid = 1", "2026-03-29", "", ""},
        {"not placed", "PlaatsingDate = '2025-09-28'", "2026-03-29", "", ""},
        {"bonus date passed", "Bonus = 1, BonusDate = '2026-03-28'", "2026-03-29",
         "Bonusfactuur: De Bonus voor UWV-traject van client Vera de Visser kan worden geclaimd per 28-03-2026.",
         "Bonusfactuur: De Bonus voor UWV-traject van client Vera de Visser kan worden geclaimd per 28-03-2026."},
        {"bonus date today", "Bonus = 1, BonusDate = '2026-03-29'", "2026-03-29", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOutput();
        // The update needs no where clause because the table holds just this row. Status 3 and a
        // period that covers the tested days keep the start check from acting on it.
        CustomerExec(QString("delete from uwvtraject; insert into uwvtraject (Ident, Client_Id, Status, Beschikking,"
                             " BeschikkingStart, BeschikkingEind) values (701, 301, 3, 1, '2025-03-01', '2026-12-31');"
                             "update uwvtraject set %1")
                         .arg(c.traject));
        ASSERT_EQ(RunOn(c.day), RunOutcome::Completed);
        EXPECT_EQ(NoteOf(21, 301), c.note);
        EXPECT_EQ(AlertOf(21), c.alert);
    }
}

// A refused update must leave nothing half done: the status stays 1 and no history row is written,
// while the run itself still completes. Because the status is unchanged, the next run on the same
// day finds the trajectory again and starts it once.
TEST_F(TrajectoryChecksTest, AStartThatCannotBeWrittenIsLoggedAndDoneOnceByTheNextRun) {
    CustomerExec("update clienten set pAlg = 1; insert into alg (Client_Id, Status) values (301, 1);"
                 "insert into algtraject (Ident, Client_Id, Status, BeginDate, EndDate) values (601, 301, 1, '2026-03-29', '2026-10-25');"
                 "create trigger alg_refuse before update on algtraject for each row "
                 "signal sqlstate '45000' set message_text = 'trajectory locked'");
    // The trigger refuses updates to algtraject without a condition, so it must be gone even when
    // an ASSERT ends the test early. After the explicit drop further down, "if exists" makes this
    // second drop harmless.
    struct Drop {
        ~Drop() { coretest::Databases::Get().customer->Exec("drop trigger if exists alg_refuse"); }
    } drop;
    ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
    EXPECT_EQ(Value("select Status from algtraject"), "1");
    EXPECT_EQ(Count("clienthistory"), 0);
    // The log names the step that failed, which shows that the error was caught in that step and
    // did not end the run.
    EXPECT_TRUE(Syslog().contains("<TNotesThread.CheckAlgTraject>: ")) << Syslog().toStdString();
    // The later trajectory steps still ran.
    EXPECT_FALSE(Syslog().contains("CheckUWV"));
    CustomerExec("drop trigger alg_refuse");
    ASSERT_EQ(RunOn("2026-03-29 09:00:00"), RunOutcome::Completed);
    EXPECT_EQ(Value("select Status from algtraject"), "3");
    EXPECT_EQ(Value("select Status from alg"), "3");
    EXPECT_EQ(Count("clienthistory"), 1);
    // A single note and a single history row after two runs show that the failed attempt left
    // neither behind.
    EXPECT_EQ(NotesOf(83), 1);
}

}  // namespace
