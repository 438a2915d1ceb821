// Tests of the daily run's client checks: birthdays of clients in care, intake moved to request,
// expired periods, clients without recent hours, link flags and the linking of hours.
#include "notifications/daily/tests/daily_checks_fixture.h"

namespace {

using namespace dailychecks;

// Drives whole daily runs against the test database and checks what they leave behind for client
// 301. A test inserts the client's services, hours or indications, calls RunOn with a chosen day
// and compares the notes, alerts, history lines or links with the expected text. RunOn opens the
// day again before it starts, so one test can run many cases; the loops clear the earlier output
// first, or an old note would be read as the new result. The second group, on HoursLinkingTest,
// interrupts or blocks the linking of hours halfway to see what is kept.
class ClientChecksTest : public DailyChecksTest {};

TEST_F(ClientChecksTest, AClientBirthdayIsNotedForAClientInCareOnly) {
    struct Case {
        const char* name;
        const char* setup;  // the client's services
        const char* day;
        const char* note;   // "" none
    };
    // The birthday is 3 January, so the window is tested across the year end: from 28 December it
    // is 6 days away and noted, from 27 December it is 7 and not. Status 3 counts as in care, 2
    // and 4 do not. A client with status 0 beside a running UWV service gets a differently worded
    // note, and a project that ends after the run's day makes up for a service with status 4.
    const Case cases[] = {
        {"active OZL", "update clienten set pZin = 1; insert into zin (Client_Id, Status) values (301, 3)", "2025-12-28",
         "Verjaardag: De verjaardag client Vera de Visser: 03-01-2026 (over 6 dag(en))."},
        {"a day too early", "update clienten set pZin = 1; insert into zin (Client_Id, Status) values (301, 3)", "2025-12-27", ""},
        {"on the day", "update clienten set pZin = 1; insert into zin (Client_Id, Status) values (301, 3)", "2026-01-03",
         "Verjaardag: De verjaardag client Vera de Visser: 03-01-2026 (over 0 dag(en))."},
        {"only rejected", "update clienten set pZin = 1; insert into zin (Client_Id, Status) values (301, 2)", "2025-12-28", ""},
        {"only inactive", "update clienten set pOMD = 1; insert into omd (Client_Id, Status) values (301, 4)", "2025-12-28", ""},
        {"intake beside an active UWV trajectory",
         "update clienten set pZin = 1, pUWV = 1; insert into zin (Client_Id, Status) values (301, 0);"
         "insert into uwv (Client_Id, Status) values (301, 3)",
         "2025-12-28",
         "Verjaardag client Vera de Visser: 03-01-2026 (over 6 dag(en)). Deze client is in Intake of in Aanvraag."},
        {"inactive but in a running project",
         "update clienten set pZin = 1, pPPT = 1; insert into zin (Client_Id, Status) values (301, 4);"
         "insert into ppt (Ident, Naam, BeginDatum, EindDatum) values (61, 'Werkplaats', '2025-01-01', '2026-06-30');"
         "insert into traject_deeln (Client_Id, Traject_Id) values (301, 61)",
         "2025-12-28", "Verjaardag: De verjaardag client Vera de Visser: 03-01-2026 (over 6 dag(en))."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOutput();
        // Flags and service rows go back to nothing before the case adds its own, so a service
        // from the previous case cannot cause the note.
        CustomerExec(QString("update clienten set GebDatum = '1990-01-03', pZin = 0, pOMD = 0, pUWV = 0, pPPT = 0;"
                             "delete from zin; delete from omd; delete from uwv; delete from ppt; delete from traject_deeln;") +
                     c.setup);
        ASSERT_EQ(RunOn(c.day), RunOutcome::Completed);
        EXPECT_EQ(NoteOf(1, 301), c.note);
    }
    // The empty birth date is nobody's birthday.
    ClearOutput();
    // 1 January 2000 stands for an empty birth date. The run is two days before it, inside the
    // window and with an active service, so it is the date itself that must keep the note away.
    CustomerExec("update clienten set GebDatum = '2000-01-01', pZin = 1; delete from zin;"
                 "insert into zin (Client_Id, Status) values (301, 3)");
    ASSERT_EQ(RunOn("1999-12-30"), RunOutcome::Completed);
    EXPECT_EQ(NotesOf(1), 0);
}

TEST_F(ClientChecksTest, IntakeMovesToRequestOnItsInterviewDateWithTheHistoryDatedThen) {
    struct Case {
        const char* wmo;
        const char* status;
        const char* history;  // date of the history line, "" none
    };
    // With the run on 10 June 2025, an interview that day or earlier moves the status from 0 to 1,
    // and one on 11 June does not. The history line takes the interview date, 2 May in the second
    // case, and not the day of the run. 1 January 2000 counts as no date, although it lies in the
    // past.
    const Case cases[] = {{"2025-06-10", "1", "2025-06-10"},
                          {"2025-05-02", "1", "2025-05-02"},
                          {"2025-06-11", "0", ""},
                          {"2000-01-01", "0", ""}};
    CustomerExec("update clienten set pZin = 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wmo);
        ClearOutput();
        CustomerExec(QString("delete from zin; insert into zin (Ident, Client_Id, Status, WMODate) values (401, 301, 0, '%1')").arg(c.wmo));
        ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
        EXPECT_EQ(Value("select Status from zin"), c.status);
        EXPECT_EQ(Value("select cast(Datum as date) from clienthistory where Client_Id = 301 and Cat = 0"), c.history);
        // An empty expected date means no history line, so there is no text to compare.
        if (*c.history) {
            EXPECT_EQ(Value("select Omschrijving from clienthistory where Client_Id = 301"),
                      "Status: De OZL 'In take' status aangepast in 'In Aanvraag' door orvat.");
        }
    }
}

// The trigger makes the server refuse the history line. The status must then stay 0 too, as a
// moved status would not be picked up again and its history would be missing for good.
TEST_F(ClientChecksTest, AStatusWhoseHistoryCannotBeWrittenStaysInIntakeAndIsLogged) {
    CustomerExec("update clienten set pZin = 1; insert into zin (Ident, Client_Id, Status, WMODate) values (401, 301, 0, '2025-06-01');"
                 "create trigger hist_refuse before insert on clienthistory for each row "
                 "signal sqlstate '45000' set message_text = 'history is full'");
    // Removes the trigger even when an ASSERT leaves the test early; otherwise it would refuse the
    // history of later tests. The test also drops it halfway, hence "if exists".
    struct Drop {
        ~Drop() { coretest::Databases::Get().customer->Exec("drop trigger if exists hist_refuse"); }
    } drop;
    // This check logs its own error and lets the run go on, so the outcome is Completed despite
    // the refusal.
    ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
    EXPECT_EQ(Value("select Status from zin"), "0");
    EXPECT_TRUE(Syslog().contains("<TNotesThread.CheckInaanvraag>: ")) << Syslog().toStdString();
    CustomerExec("drop trigger hist_refuse");
    // The next run does it, once.
    ASSERT_EQ(RunOn("2025-06-10 09:00:00"), RunOutcome::Completed);
    EXPECT_EQ(Value("select Status from zin"), "1");
    EXPECT_EQ(Count("clienthistory"), 1);
}

TEST_F(ClientChecksTest, ExpiredInvestigationAndReindicationPeriodsAreNoted) {
    CustomerExec("update clienten set pZin = 1");
    struct Case {
        const char* name;
        const char* zin;
        int cat;
        const char* note;
    };
    // A period that ends on the day of the run is already expired; one ending the day after is
    // not. The re-indication period is six weeks from the talk: 29 April plus 42 days is 10 June,
    // the date named in the note, while 30 April gives 11 June and no note. GeenMeldingProces = 1
    // silences a period that did expire.
    const Case cases[] = {
        {"investigation ended", "Status = 1, EndDateOnderz = '2025-06-10'", 8,
         "Onderzoekperiode: De WMO/JW-OZL-Onderzoekperiode (in aanvraag) van client Vera de Visser is verlopen (datum einde "
         "onderzoekperiode is 10-06-2025)."},
        {"investigation ends tomorrow", "Status = 1, EndDateOnderz = '2025-06-11'", 8, ""},
        {"no reminders for the process", "Status = 1, EndDateOnderz = '2025-06-01', GeenMeldingProces = 1", 8, ""},
        {"re-indication talk six weeks ago", "Status = 1, Herindicatie = 1, DateHerIndGesprek = '2025-04-29'", 29,
         "Herindicatie: De WMO/JW-OZL-Herindicatieperiode (in aanvraag) van client Vera de Visser is verlopen (datum einde "
         "Herindicatieperiode is 10-06-2025)."},
        {"a day short", "Status = 1, Herindicatie = 1, DateHerIndGesprek = '2025-04-30'", 29, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOutput();
        CustomerExec(QString("delete from zin; insert into zin set Ident = 401, Client_Id = 301, ") + c.zin);
        ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
        EXPECT_EQ(NoteOf(c.cat, 301), c.note);
        // Both categories keep an alert, so it has to appear and stay away together with the note.
        EXPECT_EQ(AlertsOf(c.cat), *c.note ? 1 : 0);
    }
}

TEST_F(ClientChecksTest, MissingHoursAreNotedAfterFourAndSixWeeks) {
    // The job hours of 1 January are far more than six weeks old. They would give a note if job
    // coaching were checked, which the last expectation of this test relies on.
    CustomerExec("update clienten set pPGB = 1, pJob = 1; insert into pgb (Client_Id, Status) values (301, 3);"
                 "insert into job (Client_Id, Status) values (301, 3);"
                 "insert into logboek (Client_Id, Product, Datum, Uren) values (301, 2, '2025-01-01', 7.333333)");
    struct Case {
        const char* last;
        const char* note;
    };
    // Days back from 10 June: 13 May is 28 and gives nothing, 11 May is 30 and gives the four-week
    // text. 29 April is exactly 42 and still gets that text; 28 April is 43 and gets the six-week
    // one.
    const Case cases[] = {
        {"2025-05-13", ""},
        {"2025-05-11",
         "Logboek registratie: Meer dan 4 weken geen Contract-registratie bij client Vera de Visser. Registratie toevoegen over "
         "afgelopen periode vanaf Week/Jaar: 19/2025, Datum: 11-05-2025."},
        {"2025-04-29",
         "Logboek registratie: Meer dan 4 weken geen Contract-registratie bij client Vera de Visser. Registratie toevoegen over "
         "afgelopen periode vanaf Week/Jaar: 18/2025, Datum: 29-04-2025."},
        {"2025-04-28",
         "Logboek registratie: Meer dan 6 weken geen Contract-registratie bij client Vera de Visser. Registratie moeten worden "
         "toegevoegd over afgelopen periode vanaf Week/Jaar: 18/2025, Datum: 28-04-2025."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        ClearOutput();
        // Product 2 is left alone here, so the old job hours are present in every case.
        CustomerExec(QString("delete from logboek where Product = 1;"
                             "insert into logboek (Client_Id, Product, Datum, Uren) values (301, 1, '%1', 0.333333)")
                         .arg(c.last));
        ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
        EXPECT_EQ(NoteOf(52, 301), c.note);
        EXPECT_EQ(AlertOf(52), c.note);
    }
    // Job coaching is not looked at.
    EXPECT_EQ(Count("notes", "Cat = 52 and Beschrijving like '%Jobcoach%'"), 0);
}

TEST_F(ClientChecksTest, MissingHoursNameTheIsoWeekYearOfTheLastRegistration) {
    // Weeks that belong to another calendar year than some of their days, as the hours tabs file them.
    CustomerExec("update clienten set pPGB = 1; insert into pgb (Client_Id, Status) values (301, 3);");
    struct Case {
        const char* last;
        const char* day;
        const char* from;
    };
    // An ISO week belongs to the year of its Thursday. Monday 29 December 2025 has Thursday 1
    // January 2026 in its week, hence 1/2026; Friday 1 January 2027 follows Thursday 31 December
    // 2026, so both fall in 53/2026. The runs are 43, 45 and 46 days later, which keeps the
    // six-week text the same for all three.
    const Case cases[] = {
        {"2025-12-29", "2026-02-10", "1/2026, Datum: 29-12-2025."},
        {"2027-01-01", "2027-02-15", "53/2026, Datum: 01-01-2027."},
        {"2026-12-31", "2027-02-15", "53/2026, Datum: 31-12-2026."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        ClearOutput();
        CustomerExec(QString("delete from logboek; insert into logboek (Client_Id, Product, Datum, Uren) values"
                             " (301, 1, '%1', 0.333333)")
                         .arg(c.last));
        ASSERT_EQ(RunOn(c.day), RunOutcome::Completed);
        EXPECT_EQ(NoteOf(52, 301),
                  QString("Logboek registratie: Meer dan 6 weken geen Contract-registratie bij client Vera de Visser. "
                          "Registratie moeten worden toegevoegd over afgelopen periode vanaf Week/Jaar: ") +
                      c.from);
    }
}

TEST_F(ClientChecksTest, AnEndedServiceLosesItsLinkFlag) {
    // Three combinations: status 4 with the flag set must lose it, status 3 must keep it, and
    // status 4 without the flag stays as it is.
    CustomerExec("update clienten set pZin = 1, pOMD = 1, pAlg = 1;"
                 "insert into zin (Ident, Client_Id, Status, NogKoppelen) values (401, 301, 4, 1);"
                 "insert into omd (Ident, Client_Id, Status, NogKoppelen) values (402, 301, 3, 1);"
                 "insert into alg (Ident, Client_Id, Status, NogKoppelen) values (403, 301, 4, 0);");
    ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
    EXPECT_EQ(Value("select NogKoppelen from zin"), "0");
    EXPECT_EQ(Value("select NogKoppelen from omd"), "1");
    EXPECT_EQ(Value("select NogKoppelen from alg"), "0");
}

TEST_F(ClientChecksTest, RecentHoursAreLinkedToTheirIndicationAndDeclaredHoursStay) {
    // Hour 1 is linked to 501, but its date, 7 April, falls in the period of 502, so it moves.
    // Hour 2 is just as misplaced yet already declared, and keeps 501. Hour 3 has no link and gets
    // 501, whose period holds 3 February.
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus) values"
                 " (501, 301, 0, '2025-01-01', '2025-03-31', 4), (502, 301, 0, '2025-04-01', '2025-12-31', 4);"
                 "insert into weeklogboek (Ident, Client_Id, Product, Ind_Id, Datum, DirecteUren, Gedeclareerd) values"
                 " (1, 301, 0, 501, '2025-04-07', 7.333333, 0), (2, 301, 0, 501, '2025-04-14', 7.333333, 1),"
                 " (3, 301, 0, 0, '2025-02-03', 0.333333, 0);");
    ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
    EXPECT_EQ(Value("select group_concat(concat(Ident, ':', Ind_Id) order by Ident) from weeklogboek"), "1:502,2:501,3:501");
}

TEST_F(ClientChecksTest, ASecondRunOnOneDayWritesNothingMore) {
    // One row for each kind of output: a birthday two days ahead, an intake whose interview has
    // passed and contract hours of ten weeks ago.
    CustomerExec("update clienten set GebDatum = '1990-06-12', pZin = 1, pPGB = 1;"
                 "insert into zin (Ident, Client_Id, Status, WMODate) values (401, 301, 0, '2025-06-01');"
                 "insert into pgb (Client_Id, Status) values (301, 3);"
                 "insert into logboek (Client_Id, Product, Datum, Uren) values (301, 1, '2025-04-01', 1)");
    ASSERT_EQ(RunOn("2025-06-10 07:00:00"), RunOutcome::Completed);
    const QString first = Totals();
    EXPECT_EQ(NotesOf(1), 1);
    EXPECT_EQ(NotesOf(52), 1);
    EXPECT_EQ(Count("clienthistory"), 1);
    // RunOn has cleared the stamp, so this run goes through the checks again; the unchanged totals
    // come from the checks themselves and not from a day already closed.
    ASSERT_EQ(RunOn("2025-06-10 09:00:00"), RunOutcome::Completed);
    EXPECT_EQ(Totals(), first);
}

}  // namespace

namespace {

using namespace dailychecks;

// Starts its tests from two unlinked hours, one in the period of each indication, so the result
// shows how far the linking got.
class HoursLinkingTest : public DailyChecksTest {
protected:
    void SetUp() override {
        // The base comes first: it empties indhistory and weeklogboek and inserts client 301.
        DailyChecksTest::SetUp();
        // Two indications of one client, each with an hour of its period not linked yet.
        CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus) values"
                     " (501, 301, 0, '2025-01-01', '2025-03-31', 4), (502, 301, 0, '2025-04-01', '2025-12-31', 4);"
                     "insert into weeklogboek (Ident, Client_Id, Product, Ind_Id, Datum, DirecteUren) values"
                     " (1, 301, 0, 0, '2025-04-07', 7.333333), (2, 301, 0, 0, '2025-02-03', 0.666667);");
    }
    // Gives hour:indication pairs in hour order; "1:502,2:0" means hour 1 is linked to 502 and
    // hour 2 to nothing.
    static QString Links() { return Value("select group_concat(concat(Ident, ':', Ind_Id) order by Ident) from weeklogboek"); }
};

TEST_F(HoursLinkingTest, ALogoutBetweenTwoIndicationsKeepsTheFirstRelinkedAndTheDayOpen) {
    QList<int> done;
    // The callback runs after a step of the worker and sets the relink hook, which is therefore in
    // place once the first step is done. The hook asks for the stop after the first indication
    // handled, and RunOn waits for the thread, so the list is complete when it is read.
    const RunOutcome o = RunOn("2025-06-10", [&](TNotesThread& t, const QString&) {
        t.AfterRelink = [&t, &done](int, int source) {
            done << source;
            t.requestInterruption();
        };
    });
    EXPECT_EQ(o, RunOutcome::Stopped);
    EXPECT_EQ(done, QList<int>{502});
    // The later indication came first and took its hour; the earlier one was not reached.
    EXPECT_EQ(Links(), "1:502,2:0");
    // RunOn had set CheckNoteDate to null; "none" shows that the stopped run did not stamp the
    // day.
    EXPECT_EQ(Value("select coalesce(CheckNoteDate, 'none') from syspar"), "none");
    // The repeat keeps the link already made and adds the one that was not reached.
    ASSERT_EQ(RunOn("2025-06-10 09:00:00"), RunOutcome::Completed);
    EXPECT_EQ(Links(), "1:502,2:501");
}

TEST_F(HoursLinkingTest, ARelinkTheServerRefusesChangesNothingAndEndsTheRunUnstamped) {
    // Refuses any update of weeklogboek, so the first attempt to link an hour fails on the server.
    CustomerExec("create trigger week_refuse before update on weeklogboek for each row "
                 "signal sqlstate '45000' set message_text = 'weeklogboek is locked'");
    // The trigger stays in place for the whole test, so this is where it is removed.
    struct Drop {
        ~Drop() { coretest::Databases::Get().customer->Exec("drop trigger if exists week_refuse"); }
    } drop;
    // Unlike a refused history line, a refused relink ends the run: the outcome is Failed, the day
    // stays unstamped and the server's message is in the log.
    EXPECT_EQ(RunOn("2025-06-10"), RunOutcome::Failed);
    EXPECT_EQ(Links(), "1:0,2:0");
    EXPECT_EQ(Value("select coalesce(CheckNoteDate, 'none') from syspar"), "none");
    EXPECT_TRUE(Syslog().contains("weeklogboek is locked")) << Syslog().toStdString();
}

}  // namespace
