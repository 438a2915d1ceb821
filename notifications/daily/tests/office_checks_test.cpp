// Tests of the daily run's office checks: the monthly declaration reminder, declarations without
// an answer, expiring contracts and open contract actions.
#include "notifications/daily/tests/daily_checks_fixture.h"

namespace {

using namespace dailychecks;

// Fixture for checks that concern the office and not one client. It empties the declaration,
// contract and contract action tables after the base setup, so a run finds there just the rows its
// test inserted.
class OfficeChecksTest : public DailyChecksTest {
protected:
    void SetUp() override {
        DailyChecksTest::SetUp();
        // The declaration notes are about no client; under the general area the notes store would
        // want the region of a declaration the monthly reminder does not have.
        CustomerExec("delete from wmo; delete from contracten; delete from contracten_werkafspraken;"
                     "update meldingen set NoteArea = 2 where NoteCat in (7, 73)");
    }
};

// Runs the check on six dates and compares both the text and the day of the reminder. The month
// named is the one before the run's date, so a run on 1 January crosses the year and names
// december.
TEST_F(OfficeChecksTest, TheDeclarationReminderNamesLastMonthInTheFirstEightDays) {
    struct Case {
        const char* day;
        const char* month;  // "" no reminder
    };
    // The eighth is still inside the window and the ninth is outside it. 31 March covers the end
    // of a month, where the reminder of the coming month must not appear early.
    const Case cases[] = {{"2026-01-01", "december"}, {"2026-01-08", "december"}, {"2026-01-09", ""},
                          {"2026-03-01", "februari"}, {"2026-11-05", "oktober"},  {"2026-03-31", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        ClearOutput();
        ASSERT_EQ(RunOn(c.day), RunOutcome::Completed);
        // An empty month makes the expected text a null QString, which Qt compares as equal to an
        // empty one, so one line checks both presence and absence.
        EXPECT_EQ(NoteOf(7, 0), *c.month ? QString("WMO/JW Declaraties: WMO/JW declaraties insturen voor de maand: ") + c.month
                                         : QString());
        EXPECT_EQ(NoteDay(7), *c.month ? QString(c.day) : QString());
    }
}

TEST_F(OfficeChecksTest, ADeclarationWithoutAnswerIsNotedFromTwoToFourWeeksAfterItWasSent) {
    struct Case {
        const char* sent;
        int status;
        const char* answer;
        bool note;
    };
    // Age is counted in calendar dates, not hours. The declarations of 15 March 16:45 and 16 March
    // 00:00 lie 7 hours and 15 minutes apart, yet on 29 March the first is 14 days old and noted,
    // the second 13 days and not. A RetourDatum of 2000-01-01 counts as no answer.
    const Case cases[] = {
        {"2026-03-15 16:45:00", 1, "2000-01-01", true},   // 14 days
        {"2026-03-01 08:00:00", 1, "2000-01-01", true},   // 28 days
        {"2026-02-28 23:59:00", 1, "2000-01-01", false},  // 29 days
        {"2026-03-16 00:00:00", 1, "2000-01-01", false},  // 13 days
        {"2026-03-10 10:00:00", 0, "2000-01-01", false},  // not sent
        {"2026-03-10 10:00:00", 1, "2026-03-20 09:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        ClearOutput();
        CustomerExec(QString("delete from wmo; insert into wmo (Ident, Status, DeclDatum, RetourDatum) values (811, %1, '%2', '%3')")
                         .arg(c.status)
                         .arg(c.sent)
                         .arg(c.answer));
        ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
        // The note points back to its declaration through SourceId. The expected date comes from
        // the first ten characters of the sent time: "2026-03-15 16:45:00" becomes 15-03-2026.
        EXPECT_EQ(Value("select Beschrijving from notes where OwnerId = 5 and Cat = 73 and SourceId = 811"),
                  c.note ? QString("WMO/JW Decaratie: De declaratie 811 is ingediend op %1 en er is nog geen antwoord ontvangen.")
                               .arg(QDate::fromString(QString(c.sent).left(10), "yyyy-MM-dd").toString("dd-MM-yyyy"))
                         : QString());
    }
}

TEST_F(OfficeChecksTest, AContractIsRemindedTenToTwelveWeeksBeforeItEndsAndItsOpenActionsAlways) {
    // 84 days after 29 March 2026 is 21 June; 70 days is 7 June.
    CustomerExec("insert into contracten (Ident, Contract, Einddatum) values"
                 " (91, 'Dagbesteding Assen', '2026-06-21'), (92, 'Jobcoaching Emmen', '2026-06-07'),"
                 " (93, 'Begeleid wonen', '2026-06-08'), (94, 'Schuldhulp', '2026-06-22');"
                 "insert into contracten_werkafspraken (Ident, Contract_Id, Datum, Omschrijving, Gereed) values"
                 " (951, 91, '2026-03-29', 'Evaluatie plannen', 0), (952, 91, '2026-03-28', 'Offerte', 0),"
                 " (953, 92, '2026-04-30', 'Tarieven afstemmen', 1), (954, 92, '2026-10-25', 'Verlenging bespreken', 0)");
    ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
    // Contract 91 ends in 84 days and 93 in 71, both inside the window. 92 at exactly 70 days and
    // 94 at 85 days fall just outside it.
    EXPECT_EQ(Value("select group_concat(SourceId order by SourceId) from notes where OwnerId = 5 and Cat = 60"), "91,93");
    EXPECT_EQ(Value("select Beschrijving from notes where OwnerId = 5 and Cat = 60 and SourceId = 91"),
              "Contract verloopt: Het contract: Dagbesteding Assen verloopt binnenkort (de einddatum is 21-06-2026).");
    // An open action is noted when it is dated today (951) or later, however far ahead (954). 952
    // was dated yesterday and 953 is done. 954 belongs to contract 92, which gets no reminder
    // itself, so the action check does not depend on the contract's window.
    EXPECT_EQ(Value("select group_concat(SourceId order by SourceId) from notes where OwnerId = 5 and Cat = 62"), "951,954");
    EXPECT_EQ(Value("select Beschrijving from notes where OwnerId = 5 and Cat = 62 and SourceId = 954"),
              "Contract-actie: De contract-actie Verlenging bespreken van contract Jobcoaching Emmen is nog niet gereed "
              "(datum: 25-10-2026)");
    // Again the same day: nothing more.
    const QString first = Totals();
    ASSERT_EQ(RunOn("2026-03-29 09:00:00"), RunOutcome::Completed);
    EXPECT_EQ(Totals(), first);
}

TEST_F(OfficeChecksTest, AReminderThatCannotBeWrittenIsLoggedAndWrittenOnceByTheNextRun) {
    // 1 April: the declarations of March are due, the contract ends in 81 days.
    CustomerExec("insert into contracten (Ident, Contract, Einddatum) values (91, 'Dagbesteding Assen', '2026-06-21');"
                 "create trigger notes_refuse before insert on notes for each row "
                 "signal sqlstate '45000' set message_text = 'notes are full'");
    // The destructor also runs when an ASSERT leaves the test early, so the trigger cannot stay
    // behind and refuse the notes of later tests. A local struct has no access to the fixture's
    // methods, hence the direct call on the customer database.
    struct Drop {
        ~Drop() { coretest::Databases::Get().customer->Exec("drop trigger if exists notes_refuse"); }
    } drop;
    ASSERT_EQ(RunOn("2026-04-01"), RunOutcome::Completed);
    // The notes store logs each refused note and the run goes on.
    EXPECT_TRUE(Syslog().contains("notes are full")) << Syslog().toStdString();
    EXPECT_EQ(Count("notes"), 0);
    CustomerExec("drop trigger notes_refuse");
    ASSERT_EQ(RunOn("2026-04-01 09:00:00"), RunOutcome::Completed);
    // The run of 09:00 writes the two missing notes; this one must find them and add nothing.
    ASSERT_EQ(RunOn("2026-04-01 10:00:00"), RunOutcome::Completed);
    EXPECT_EQ(NotesOf(7), 1);
    EXPECT_EQ(NotesOf(60), 1);
    EXPECT_EQ(NoteOf(7, 0), "WMO/JW Declaraties: WMO/JW declaraties insturen voor de maand: maart");
}

TEST_F(OfficeChecksTest, ALibraryDocumentIsRemindedFromFourWeeksBeforeItsRevisionAndAfterwardsDaily) {
    // A document reaches its library in steps: its Cat is a bib_cat row, that row names a section
    // and the section a library. Cat 211 leads through 'Handboek' to 'Kwaliteit'. Library 5 has
    // Revisie 0, so its documents are not reminded.
    CustomerExec("delete from documenten where Source = 4; delete from bib; delete from bib_sectie; delete from bib_cat;"
                 "insert into bib (Ident, BibNaam, Revisie) values (2, 'Kwaliteit', 1), (4, 'Protocollen', 1), (5, 'Archief', 0);"
                 "insert into bib_sectie (Ident, Bib_Id, SectieNaam) values (21, 2, 'Handboek'), (41, 4, 'Zorg'), (51, 5, 'Oud');"
                 "insert into bib_cat (Ident, Sectie_Id, Cat) values (211, 21, 'Procedures'), (411, 41, 'Medicatie'), (511, 51, 'X');");
    struct Case {
        const char* name;
        int cat;  // bib_cat
        const char* rev;
        int deleted;
        int noteCat;  // 0 none
    };
    // 26 April is 28 days after 29 March, the first day that counts. A document stays due long
    // after its date has passed, but 2000-01-01 means no date and must not be read as long
    // overdue.
    const Case cases[] = {
        {"four weeks ahead", 211, "2026-04-26", 0, 6},
        {"four weeks and a day", 211, "2026-04-27", 0, 0},
        {"a year overdue", 411, "2025-03-29", 0, 5},
        {"deleted", 411, "2026-03-29", 1, 0},
        {"library without revisions", 511, "2026-03-29", 0, 0},
        {"no revision date", 211, "2000-01-01", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOutput();
        // arg() replaces both places of %2, so the revision date also becomes part of the
        // document's name.
        CustomerExec(QString("delete from documenten where Source = 4; insert into documenten (Ident, Source, Cat, DocName, RevDatum,"
                             " Deleted) values (861, 4, %1, 'Werkinstructie %2', '%2', %3)")
                         .arg(c.cat)
                         .arg(c.rev)
                         .arg(c.deleted));
        ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
        // Counting over three categories also catches a note that was filed under the wrong one.
        EXPECT_EQ(Count("notes", "OwnerId = 5 and SourceId = 861 and ClientId = 0 and Cat in (5, 6, 8)"), c.noteCat ? 1 : 0);
        if (c.noteCat) {
            EXPECT_EQ(Value(QString("select concat(Groep, ' ', Beschrijving) from notes where OwnerId = 5 and Cat = %1").arg(c.noteCat)),
                      c.noteCat == 6 ? "8 Revisiedatum Kwaliteit document: Werkinstructie 2026-04-26 in 'Handboek / Procedures' moet "
                                       "nagekeken worden (revisiedatum is 26-04-2026)."
                                     : "12 Revisiedatum Protocollen document: Werkinstructie 2025-03-29 in 'Zorg / Medicatie' moet "
                                       "nagekeken worden (revisiedatum is 29-03-2025).");
        }
    }
}

}  // namespace
