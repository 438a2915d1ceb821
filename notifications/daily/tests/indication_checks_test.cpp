// Tests of the daily run's indication checks and allocation and request reminders: hour bundles,
// the start of an indication, the end-of-care sequence, youth registrations, interviews, the
// request reminders, and a second run on one day that writes nothing more.
#include "notifications/daily/tests/daily_checks_fixture.h"

namespace {

using namespace dailychecks;

// Works on client 301 with one service row and, in most tests, one indication, whose columns each
// case overwrites through OzlWith.
class IndicationChecksTest : public DailyChecksTest {
protected:
    void SetUp() override {
        DailyChecksTest::SetUp();
        // Makes the client take part in the service group that these checks look at; one test adds
        // a second group with pOMD.
        CustomerExec("update clienten set pZin = 1 where Ident = 301");
    }
    // The client's OZL row 401 and its indication 501, of 2025 unless the columns given say otherwise.
    void OzlWith(const QString& zin, const QString& ind) {
        // Both arguments are lists of column assignments and may not be empty, or the SQL would
        // break. The indication gets its defaults first and the given columns in a separate
        // update, so a case can replace a default such as EndDate or Volwassen. Clearing the week
        // log keeps hours of an earlier case out of the bundle.
        CustomerExec("delete from zin; delete from indhistory; delete from weeklogboek;"
                     "insert into zin set Ident = 401, Client_Id = 301, " + zin + ";"
                     "insert into indhistory set Ident = 501, Client_Id = 301, ZinPGB = 0, BeginDate = '2025-01-01',"
                     " EndDate = '2025-12-31', Volwassen = 1;"
                     "update indhistory set " + ind + " where Ident = 501;");
    }
    static QString ZinStatus() { return Value("select Status from zin where Ident = 401"); }
};

// Follows the share of the bundle used: a reminder from 80 percent, and at 100 percent an active
// service goes back to status 1, in request, with a line in the client's history.
TEST_F(IndicationChecksTest, AnHourBundleIsRemindedFromEightyPercentAndPutInRequestWhenUsedUp) {
    struct Case {
        const char* name;
        const char* ind;      // the indication's volume and unit
        const char* hours;    // direct and travel hours registered on it
        int status;           // the service's status before the run
        const char* note;     // the end of the bundle note ("" none)
        const char* after;    // the status after
        int history;          // history lines written
        bool alert;
    };
    // The volume counts as a bundle with Frequentie 6 and a unit of time: Eh 1 is hours, Eh 2 day
    // parts. Using exactly 10 of 10 hours already gives the text for more than 100 percent. With
    // the service already in request, 12 of 10 hours give neither note nor alert. For day parts
    // the sum is 33.33 / 40 = 83 percent.
    const Case cases[] = {
        // 7:20 and 0:40 make 8 of 10 hours.
        {"80 percent", "Aantal = 10, Frequentie = 6, Eh = 1", "(7.333333, 0.666667)", 3, " is al 80% gebruikt.", "3", 0, true},
        {"exactly used up while active", "Aantal = 10, Frequentie = 6, Eh = 1", "(7.333333, 2.666667)", 3,
         " is al meer dan 100% gebruikt. De status wordt op 'In aanvraag' gezet.", "1", 1, true},
        {"over the bundle in request", "Aantal = 10, Frequentie = 6, Eh = 1", "(10.000000, 2.000000)", 1, "", "1", 0, false},
        {"a weekly volume is no bundle", "Aantal = 10, Frequentie = 2, Eh = 1", "(10.000000, 2.000000)", 3, "", "3", 0, false},
        {"pieces are no time", "Aantal = 10, Frequentie = 6, Eh = 83", "(10.000000, 2.000000)", 3, "", "3", 0, false},
        // A day part is 4 hours: 33:20 of 10 day parts is 83%.
        {"in day parts", "Aantal = 10, Frequentie = 6, Eh = 2", "(33.333333, 0.000000)", 3, " is al 83% gebruikt.", "3", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOutput();
        OzlWith(QString("Status = %1").arg(c.status), QString(c.ind) + ", twStatus = 4");
        // The two numbers stand between brackets in the table; these lines take the brackets off
        // and split at the comma, giving direct hours and travel hours.
        const QString hours(c.hours);
        const QStringList parts = hours.mid(1, hours.size() - 2).split(", ");
        // The date lies inside the indication's year and Ind_Id ties the hours to indication 501.
        CustomerExec(QString("insert into weeklogboek (Client_Id, Product, Ind_Id, Datum, DirecteUren, ReisUren) values"
                             " (301, 0, 501, '2025-03-03', %1, %2);")
                         .arg(parts[0], parts[1]));
        // Yesterday's alert of the bundle: refreshed or removed.
        CustomerExec("insert into alerts (Product, Traject_Id, Source_Id, Cat, Created, Datum, Alert, AlertMess) values"
                     " (0, 501, 301, 33, '2025-06-09', '2025-06-09', 1, 'gisteren')");
        ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
        const QString note = NoteOf(33, 301);
        if (*c.note) {
            EXPECT_EQ(note, QString("Urenbundel: Van de WMO/JW-OZL-indicatie urenbundel van client Vera de Visser") + c.note);
        } else {
            EXPECT_EQ(note, "");
        }
        EXPECT_EQ(ZinStatus(), c.after);
        EXPECT_EQ(Count("clienthistory", "Client_Id = 301 and Omschrijving like 'Urenbundel:%'"), c.history);
        // The alert must carry the text of today's note or be gone. The text 'gisteren' may not
        // survive in any case, also where no note is due.
        EXPECT_EQ(AlertOf(33), c.alert ? note : QString());
    }
}

// While twStatus is 1 or 2 the service stays in request without a note. With 3 or 4 it becomes
// active, and 3 adds that the start message can be sent.
TEST_F(IndicationChecksTest, AnIndicationStartsTheServiceUnlessItsRequestIsStillOut) {
    struct Case {
        int tw;
        const char* status;  // after
        const char* note;
    };
    const char* started = "Start indicatie: De WMO/JW-OZL-indicatie van client Vera de Visser is gestart. Status is naar 'Actief' gewijzigd.";
    // In the last column an empty string means no note and "-" the standard text without an
    // addition.
    const Case cases[] = {
        {1, "1", ""},
        {2, "1", ""},
        {3, "3", " Startbericht kan verstuurd worden."},
        {4, "3", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tw);
        ClearOutput();
        // Starts with the end-of-care flag on, so that its clearing can be seen in all four cases.
        OzlWith("Status = 1, Uitzorg = 1, UitzorgDate = '2025-06-01'", QString("twStatus = %1").arg(c.tw));
        ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
        EXPECT_EQ(ZinStatus(), c.status);
        const QString expected = *c.note == 0 ? QString() : QString(started) + (QString(c.note) == "-" ? "" : c.note);
        EXPECT_EQ(NoteOf(24, 301), expected);
        // The end-of-care flag of a service in request is cleared either way.
        EXPECT_EQ(Value("select Uitzorg from zin where Ident = 401"), "0");
    }
}

// Runs consecutive days on the same data without clearing in between, because each step of the
// procedure depends on what the previous run stored.
TEST_F(IndicationChecksTest, AnEndedIndicationLeadsThroughEndOfCareToInactiveAndARejectedClientKeepsItsStatus) {
    OzlWith("Status = 3", "EndDate = '2025-05-31', twStatus = 4");
    ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
    // The end-of-care date is the last day of the indication, 31 May, not the day of the run. The
    // status stays active until the procedure is completed.
    EXPECT_EQ(Value("select concat(Status, '|', Uitzorg, '|', UitzorgDate) from zin where Ident = 401"), "3|1|2025-05-31");
    EXPECT_EQ(NoteOf(17, 301), "Einde indicatie: De WMO/JW-OZL-indicatie van client Vera de Visser is afgelopen op "
                               "31-05-2025. Uit-zorg indicatie is aangezet. Uit-zorg reden opgeven en gereed melden.");
    EXPECT_EQ(Value("select Omschrijving from clienthistory where Client_Id = 301"),
              "Uit-Zorg: OZL indicatie 'Uit-zorg' aangezet door orvat omdat de indicatie is afgelopen.");
    EXPECT_EQ(AlertsOf(17), 1);

    // The next day the procedure is still open.
    ASSERT_EQ(RunOn("2025-06-11"), RunOutcome::Completed);
    EXPECT_EQ(NoteOf(17, 301), "Uit-zorg: Client Vera de Visser is uit-zorg gemeld (31-05-2025) voor product OZL. De uitzorg "
                               "procedure moet nog worden afgerond; Uit-zorg reden opgeven en gereed melden.");
    EXPECT_EQ(Count("clienthistory", "Client_Id = 301"), 1);

    // Completed: inactive, and the alert goes.
    CustomerExec("update zin set UitzorgGereed = 1 where Ident = 401");
    ASSERT_EQ(RunOn("2025-06-12"), RunOutcome::Completed);
    EXPECT_EQ(ZinStatus(), "4");
    EXPECT_EQ(NoteOf(17, 301), "Uit-zorg: Client Vera de Visser is uit-zorg gemeld (31-05-2025) voor product OZL. Status is "
                               "inactief gezet.");
    EXPECT_EQ(Count("clienthistory", "Client_Id = 301"), 2);
    EXPECT_EQ(AlertsOf(17), 0);
    // One more day proves that an inactive service is left alone: the history stays at two lines.
    ASSERT_EQ(RunOn("2025-06-13"), RunOutcome::Completed);
    EXPECT_EQ(Count("clienthistory", "Client_Id = 301"), 2);

    // A rejected client gets the flag and the date but stays rejected.
    ClearOutput();
    // Starts again from fresh rows with status 2, rejected. The flag and date are filled as
    // before, but the status may not change.
    OzlWith("Status = 2", "EndDate = '2025-05-31', twStatus = 4");
    ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
    EXPECT_EQ(Value("select concat(Status, '|', Uitzorg, '|', UitzorgDate) from zin where Ident = 401"), "2|1|2025-05-31");
}

// A registration counts up to and including its end date, and it has to be of the youth kind.
TEST_F(IndicationChecksTest, AYouthIndicationNeedsAResponsibleWhoseRegistrationRunsToday) {
    // Registration 1 has Kind 1 and 2 has Kind 0, so the third case has a valid end date and fails
    // on the kind alone.
    CustomerExec("insert into registraties (Ident, Kind, Oms) values (1, 1, 'SKJ'), (2, 0, 'BIG')");
    struct Case {
        const char* name;
        const char* reg;  // Bram's registration: kind and end
        bool note;
    };
    const Case cases[] = {
        {"ended yesterday", "1, '2025-06-09'", true},
        {"ends today", "1, '2025-06-10'", false},
        {"another kind", "2, '2026-01-01'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOutput();
        CustomerExec(QString("delete from medw_reg; insert into medw_reg (Medw_Id, Source_Id, EndDate) values (6, %1)").arg(c.reg));
        // Volwassen = 0 replaces the default of OzlWith and makes this a youth indication.
        // Employee 6, whose registration varies, is the responsible one.
        OzlWith("Status = 3, Verantw1_Id = 6", "Volwassen = 0, twStatus = 4");
        ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
        EXPECT_EQ(NoteOf(85, 301), c.note ? QString("Jeugdregistratie: Voor de WMO/JW-OZL-jeugdindicatie van client Vera de "
                                                    "Visser is geen verantwoordelijke met jeugdregistratie (SKJ) toegewezen.")
                                          : QString());
        EXPECT_EQ(AlertsOf(85), c.note ? 1 : 0);
    }
}

// From 13 May to 10 June is 28 days, so the run of 9 June must still be silent.
TEST_F(IndicationChecksTest, TheInterviewIsRemindedFromDay28UntilItIsPlanned) {
    OzlWith("Status = 3, Herindicatie = 1, DateAanvraag = '2025-05-13'", "twStatus = 4");
    ASSERT_EQ(RunOn("2025-06-09"), RunOutcome::Completed);  // day 27
    EXPECT_EQ(NoteOf(54, 301), "");
    ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);  // day 28
    EXPECT_EQ(NoteOf(54, 301), "Indicatiegesprek: 13-05-2025 WMO/JW-OZL-herindicatie aangevraagd voor client (Vera de Visser) "
                               "is inmiddels 4 weken geleden. Bellen met lokale toegang om te komen tot een indicatiegesprek.");
    EXPECT_EQ(AlertsOf(54), 1);
    // Planning the interview ends the reminder: the existing note keeps its date of 10 June and
    // the alert disappears.
    CustomerExec("update zin set DateHerIndGesprek = '2025-06-20'");
    ASSERT_EQ(RunOn("2025-06-11"), RunOutcome::Completed);
    EXPECT_EQ(NoteDay(54), "2025-06-10");
    EXPECT_EQ(AlertsOf(54), 0);
}

// The request dates from 1 June. Reminders run from day 7 (8 June) up to and including day 20 (21
// June).
TEST_F(IndicationChecksTest, AllocationRequestsAreRemindedInTheirWindowAndUnderInvestigationTheAlertStays) {
    // Two indications share the reference R-17, as one request can cover several periods; together
    // they may give a single note.
    CustomerExec("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, twVerzoek, twVerzoekRef) values"
                 " (301, 0, '2025-07-01', '2025-12-31', 1, '2025-06-01', 'R-17'),"
                 " (301, 0, '2025-07-01', '2026-06-30', 1, '2025-06-01', 'R-17')");
    struct Case {
        const char* day;
        const char* noteDay;  // the date of the note after the run ("" none)
        int alerts;
    };
    const Case cases[] = {
        {"2025-06-07", "", 0}, {"2025-06-08", "2025-06-08", 1}, {"2025-06-21", "2025-06-21", 1}, {"2025-06-22", "2025-06-21", 0}};
    // The output is kept between the days on purpose. The note's date moves along to 21 June and
    // stays there on the 22nd, while the alert goes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        ASSERT_EQ(RunOn(c.day), RunOutcome::Completed);
        EXPECT_EQ(NoteDay(71), c.noteDay);
        EXPECT_LE(NotesOf(71), 1);  // two indications, one note
        EXPECT_EQ(AlertsOf(71), c.alerts);
    }
    EXPECT_EQ(NoteOf(71), "Verzoek om toewijzing: Voor client Vera de Visser is voor OZL een verzoek om toewijzing (VOT, "
                          "Ref: R-17) ingediend op 01-06-2025 en er is nog geen antwoord ontvangen binnen 5 dagen.");

    // A change under investigation for 80 days: no fresh note, the alert stays.
    ClearOutput();
    // From 22 March to 10 June is 80 days. Status 6 is a change under investigation, which at this
    // age keeps its alert without a new note.
    CustomerExec("delete from indhistory;"
                 "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, twWijzigen, twWijzigenRef) values"
                 " (301, 0, '2025-01-01', '2025-12-31', 6, '2025-03-22', 'W-3')");
    ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
    EXPECT_EQ(NotesOf(71), 0);
    EXPECT_EQ(AlertOf(71), "Verzoek om wijzing: Voor client Vera de Visser is voor OZL een verzoek om wijzing (VOW, Ref: W-3) "
                           "ingediend op 22-03-2025 en er is nog geen antwoord op onderzoek ontvangen binnen 8 weken.");
}

// Taking part in two service groups, the client gets each reminder twice, under a separate
// category for each group.
TEST_F(IndicationChecksTest, RequestsWaitingForApprovalSubmissionOrAnInterviewAreReminded) {
    CustomerExec("update clienten set pOMD = 1 where Ident = 301");
    struct Case {
        const char* name;
        const char* row;  // Verzoek, Status, Aangemaakt, Akkoord, Gesprek
        int cat;
        bool note;
    };
    // Approval and submission are reminded from 3 days on: 7 June counts on 10 June, 8 June does
    // not. The interview is due 28 days after 13 May, for a change (Verzoek 1) and not for an
    // allocation (0). The date 2000-01-01 means not filled in.
    const Case cases[] = {
        {"created three days ago", "0, 0, '2025-06-07', '2000-01-01', '2000-01-01'", 75, true},
        {"created two days ago", "0, 0, '2025-06-08', '2000-01-01', '2000-01-01'", 75, false},
        {"approved three days ago", "0, 2, '2025-06-01', '2025-06-07', '2000-01-01'", 76, true},
        {"a change without interview", "1, 3, '2025-05-13', '2025-05-14', '2000-01-01'", 54, true},
        {"a change with its interview", "1, 3, '2025-05-13', '2025-05-14', '2025-06-20'", 54, false},
        {"an allocation never gets the interview", "0, 3, '2025-05-13', '2025-05-14', '2000-01-01'", 54, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOutput();
        CustomerExec(QString("delete from verzoek; insert into verzoek (Client_Id, Verzoek, Status, Aangemaakt, Akkoord, "
                             "Gesprek) values (301, %1)")
                         .arg(c.row));
        ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
        // Once per service group the client takes part in.
        EXPECT_EQ(Count("notes", QString("OwnerId = 5 and Cat in (%1, %2)").arg(c.cat).arg(c.cat == 75 ? 115 : c.cat == 76 ? 116 : 104)),
                  c.note ? 2 : 0);
    }
    EXPECT_EQ(NoteOf(54), "");
}

TEST_F(IndicationChecksTest, ASecondRunOnOneDayWritesNothingMore) {
    // Gives many checks something to do at once: a youth indication without a registered
    // responsible, 9 of 10 bundle hours used, an indication that ended in 2024, an allocation
    // request of 9 days old and interviews asked for on 1 April.
    CustomerExec("insert into registraties (Ident, Kind, Oms) values (1, 1, 'SKJ');"
                 "insert into zin (Ident, Client_Id, Status, Verantw1_Id, Herindicatie, DateAanvraag) values"
                 " (401, 301, 3, 6, 1, '2025-04-01');"
                 "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, twStatus, Volwassen, Aantal, Frequentie,"
                 " Eh) values (501, 301, 0, '2025-01-01', '2025-12-31', 4, 0, 10, 6, 1),"
                 " (502, 301, 0, '2024-01-01', '2024-12-31', 4, 1, 0, 2, 1);"
                 "insert into weeklogboek (Client_Id, Product, Ind_Id, Datum, DirecteUren) values (301, 0, 501, '2025-03-03', 9);"
                 "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, twVerzoek) values"
                 " (301, 0, '2026-01-01', '2026-12-31', 1, '2025-06-01');"
                 "insert into verzoek (Client_Id, Verzoek, Status, Aangemaakt) values (301, 1, 3, '2025-04-01');");
    ASSERT_EQ(RunOn("2025-06-10 07:00:00"), RunOutcome::Completed);
    const QString first = Totals();
    // Equal totals would mean nothing if the first run had written next to nothing, and an error
    // in the log could explain a short result.
    EXPECT_GT(Count("notes"), 3) << first.toStdString();
    EXPECT_EQ(Syslog(), "");
    ASSERT_EQ(RunOn("2025-06-10 09:00:00"), RunOutcome::Completed);
    EXPECT_EQ(Totals(), first);
}

// An error in one check may cost that check its result but not the rest of the run.
TEST_F(IndicationChecksTest, AFailingCheckIsLoggedAndTheRunGoesOn) {
    OzlWith("Status = 3", "EndDate = '2025-05-31', twStatus = 4");
    // The status cannot be written: the check stops there, logs, and the later checks still run.
    CustomerExec("create trigger zin_refuse before update on zin for each row "
                 "signal sqlstate '45000' set message_text = 'zin is read-only'");
    // Removes the trigger also when an ASSERT ends the test, so that later tests can update zin
    // again.
    struct Drop {
        ~Drop() { coretest::Databases::Get().customer->Exec("drop trigger if exists zin_refuse"); }
    } drop;
    // Created 9 days ago and still not approved, this request is due in a check that comes after
    // the failing one.
    CustomerExec("insert into verzoek (Client_Id, Verzoek, Status, Aangemaakt) values (301, 0, 0, '2025-06-01')");
    ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
    EXPECT_TRUE(Syslog().contains("<TNotesThread.CheckWMOInd>: ")) << Syslog().toStdString();
    EXPECT_TRUE(Syslog().contains("zin is read-only"));
    // Neither note nor history line may claim a change that the server refused.
    EXPECT_EQ(NotesOf(17), 0);
    EXPECT_EQ(Count("clienthistory"), 0);
    EXPECT_EQ(NotesOf(75), 1);
}

}  // namespace
