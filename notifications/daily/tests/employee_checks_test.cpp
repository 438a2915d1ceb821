// Tests of the daily run's employee checks: birthdays, periodic raises, contract ends, the
// certificate of conduct, new employees, registrations, diplomas, meetings and action points.
#include "notifications/daily/tests/daily_checks_fixture.h"

namespace {

using namespace dailychecks;

// The smallest diploma and meeting tables, for a database that does not have them yet.
const char* const kEmployeeTables[][2] = {
    {"diplomas", "create table diplomas (Ident int not null auto_increment primary key, Oms varchar(255) not null default '')"},
    {"medw_dipl",
     "create table medw_dipl (Ident int not null auto_increment primary key, Medw_Id int not null default 0,"
     " Source_Id int not null default 0, Datum date not null default '2000-01-01', DocNvt int not null default 0)"},
    {"medw_gesprek",
     "create table medw_gesprek (Ident int not null auto_increment primary key, Medw_Id int not null default 0,"
     " Datum date not null default '2000-01-01', Mngt_Id int not null default 0, Gereed int not null default 0)"},
};

// Puts the diploma and meeting tables next to what the base fixture sets up and gives employee 6 a
// known name. The list in created links SetUp, TearDown and the test that removes the tables.
class EmployeeChecksTest : public DailyChecksTest {
protected:
    // After the loop each table is empty, whether it was just made or was there already, so rows
    // that a test inserts with a fixed Ident cannot collide with older ones.
    void SetUp() override {
        DailyChecksTest::SetUp();
        for (const auto& t : kEmployeeTables) {
            // The count comes back as text, so a missing table reads "0". The limit to database()
            // keeps a table of the same name in another schema from counting.
            if (Value(QString("select count(*) from information_schema.tables where table_schema = database() and "
                              "table_name = '%1'").arg(t[0])) == "0") {
                CustomerExec(t[1]);
                // Tables made here go on the list; one that belongs to the schema must not, or
                // TearDown would drop it for good.
                created << t[0];
            } else {
                CustomerExec(QString("delete from %1").arg(t[0]));
            }
        }
        // The expected texts spell this name in full. The update relies on row 6 being there
        // already; without it nothing would change and nothing would fail here.
        CustomerExec("update medewerkers set Roepnaam = 'Bram', Naam = 'Bakker' where Ident = 6");
    }
    // Drops what SetUp made before the base class cleans up. Tables of the schema stay, without
    // the rows they had before the test.
    void TearDown() override {
        for (const QString& t : created) CustomerExec("drop table if exists " + t);
        DailyChecksTest::TearDown();
    }
    // Bram's note of the category as Anna reads it.
    static QString Bram(int cat) {
        // Owner 5 is Anna and source 6 is Bram. Cases without a note compare the result with an
        // empty string, so a missing row has to read as empty.
        return Value(QString("select Beschrijving from notes where OwnerId = 5 and Cat = %1 and SourceId = 6").arg(cat));
    }
    // Names of the tables SetUp had to create. A test that drops one itself takes it off this
    // list.
    QStringList created;
};

// The reminder covers today and tomorrow. Each case sets a birth date, runs one day and compares
// the whole text, so the date, the year and the number of days are checked together.
TEST_F(EmployeeChecksTest, BirthdaysAreNotedTodayAndTomorrowOverTheYearEndAndOn29February) {
    struct Case {
        const char* birth;
        const char* day;
        const char* when;  // "" none
    };
    // Two days ahead gives nothing, one and zero days give a note. On 31 December the birthday of
    // 1 January belongs to the next year, 2026. Someone born on 29 February has the birthday on 28
    // February in 2025, so 1 March is too late, while 2024 keeps the 29th.
    const Case cases[] = {
        {"1990-12-30", "2025-12-28", ""},
        {"1990-12-30", "2025-12-29", "30-12-2025 (over 1 dag(en))."},
        {"1990-12-30", "2025-12-30", "30-12-2025 (over 0 dag(en))."},
        {"1990-01-01", "2025-12-31", "01-01-2026 (over 1 dag(en))."},
        {"1992-02-29", "2025-02-27", "28-02-2025 (over 1 dag(en))."},
        {"1992-02-29", "2025-03-01", ""},
        {"1992-02-29", "2024-02-28", "29-02-2024 (over 1 dag(en))."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QString(c.birth) + " on " + c.day).toStdString());
        // Without this the note of the previous case would still be found, and a case that expects
        // none would fail.
        ClearOutput();
        CustomerExec(QString("update medewerkers set GebDate = '%1' where Ident = 6").arg(c.birth));
        ASSERT_EQ(RunOn(c.day), RunOutcome::Completed);
        // The first character decides: an empty string in the table means that no note may exist,
        // anything else is appended to the fixed start of the text.
        EXPECT_EQ(Bram(10), *c.when ? QString("Verjaardag Bram Bakker: ") + c.when : QString());
    }
}

// Runs every case on 10 June 2025 with one group of date columns filled, so the dates in the table
// can be read as distances from that day.
TEST_F(EmployeeChecksTest, EmployeeDatesAreRemindedInTheirWindows) {
    struct Case {
        const char* name;
        const char* set;
        int cat;
        const char* note;  // "" none
    };
    // Raises are reminded from 27 days ahead (7 July) to 6 days past (4 June). A contract end is
    // reminded below 70 days: 18 August is 69 days away, 19 August is 70. It has no lower limit,
    // as the end in 2019 shows. The date 2000-01-01 counts as not filled in, just like null. A
    // start on 12 May is 29 days back, one day over 4 weeks.
    const Case cases[] = {
        {"raise 28 days ahead", "PeriodiekDatum = '2025-07-08'", 13, ""},
        {"raise 27 days ahead", "PeriodiekDatum = '2025-07-07'", 13,
         "Periodiek: Het periodiek van medewerker Bram Bakker staat gepland op: 07-07-2025."},
        {"raise 6 days past", "PeriodiekDatum = '2025-06-04'", 13,
         "Periodiek: Het periodiek van medewerker Bram Bakker staat gepland op: 04-06-2025."},
        {"raise 7 days past", "PeriodiekDatum = '2025-06-03'", 13, ""},
        {"contract ends within 10 weeks", "OnbepaaldContract = 0, EindDatumContract = '2025-08-18'", 74,
         "Contract: Het contract van medewerker Bram Bakker verloopt op: 18-08-2025."},
        {"contract ends in 10 weeks", "OnbepaaldContract = 0, EindDatumContract = '2025-08-19'", 74, ""},
        {"contract long past", "OnbepaaldContract = 0, EindDatumContract = '2019-03-31'", 74,
         "Contract: Het contract van medewerker Bram Bakker verloopt op: 31-03-2019."},
        {"contract without end date", "OnbepaaldContract = 0, EindDatumContract = '2000-01-01'", 74, ""},
        {"contract end not filled in", "OnbepaaldContract = 0, EindDatumContract = null", 74, ""},
        {"indefinite contract", "OnbepaaldContract = 1, EindDatumContract = '2025-06-30'", 74, ""},
        {"career talk", "BeginDatumContract = '2025-04-10'", 12,
         "Loopbaan gesprek: Met medewerker Bram Bakker een gesprek plannen ivm Individueel keuzebudget en loopbaanbudget."},
        {"certificate of conduct", "DatumVOG = '2020-05-31'", 154,
         "VOG verloopt: De VOG van medewerker Bram Bakker verloopt op: 31-05-2020."},
        {"certificate of conduct renewed", "DatumVOG = '2020-07-31'", 154, ""},
        {"new for 4 weeks", "BeginDatumContract = '2025-05-12'", 9,
         "Nieuwe medewerker: Medewerker Bram Bakker is 4 weken in dienst. Het formulier input nieuwe medewerkers moet ingevuld worden."},
        // 30 November plus 6 months is 30 May.
        {"new for 6 months", "BeginDatumContract = '2024-11-30'", 9,
         "Nieuwe medewerker: Medewerker Bram Bakker is 6 maanden in dienst. Het formulier input nieuwe medewerkers moet ingevuld worden."},
    };
    // The last case has to stay last: its output is not cleared, and the check after the loop
    // reads the employee's own note from it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOutput();
        // The first update empties the date columns and makes the contract indefinite, so nothing
        // of the previous case can cause a note. The second then sets the columns of this case.
        CustomerExec(QString("update medewerkers set PeriodiekDatum = null, BeginDatumContract = null, EindDatumContract = null,"
                             " DatumVOG = null, OnbepaaldContract = 1 where Ident = 6;"
                             "update medewerkers set %1 where Ident = 6")
                         .arg(c.set));
        ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
        EXPECT_EQ(Bram(c.cat), c.note);
    }
    // The new employee reads his own reminder.
    EXPECT_EQ(Value("select Beschrijving from notes where OwnerId = 6 and Cat = 143"),
              "Nieuwe medewerker: Je bent 6 maanden in dienst. Wil je het formulier input nieuwe medewerkers invullen?");
}

// Each inserted row differs from a reminded one in a single respect, and the lists of SourceIds
// below show exactly which rows were picked.
TEST_F(EmployeeChecksTest, RegistrationsAndDiplomasWithoutTheirDocumentAreReminded) {
    // Registration 11 ends in 41 days and is reminded; 12 ends in 42 days, and 13 has the date
    // that stands for none. Diploma 21 has a deleted document, 22 a present one, 23 needs none
    // (DocNvt = 1) and 24 is dated 14 days ahead. Documents are tied to a diploma by MasterId.
    CustomerExec("insert into registraties (Ident, Kind, Oms) values (1, 1, 'SKJ');"
                 "insert into medw_reg (Ident, Medw_Id, Source_Id, EndDate) values (11, 6, 1, '2025-07-21'), (12, 6, 1, '2025-07-22'),"
                 " (13, 6, 1, '2000-01-01');"
                 "insert into diplomas (Ident, Oms) values (1, 'EHBO');"
                 "insert into medw_dipl (Ident, Medw_Id, Source_Id, Datum, DocNvt) values"
                 " (21, 6, 1, '2025-06-01', 0), (22, 6, 1, '2025-06-01', 0), (23, 6, 1, '2025-06-01', 1), (24, 6, 1, '2025-06-24', 0);"
                 "insert into documenten (Client_Id, MasterId, Source, Detail, Deleted, DocName) values"
                 " (6, 21, 1, 9, 1, 'weg.pdf'), (6, 22, 1, 9, 0, 'ehbo.pdf');");
    ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
    // Joining the SourceIds catches both a missing and an extra note, which a look at one note's
    // text would not.
    EXPECT_EQ(Value("select group_concat(SourceId order by SourceId) from notes where OwnerId = 5 and Cat = 26"), "11");
    EXPECT_EQ(NoteOf(26), "Registratie: Van medewerkerBram Bakker verloopt de registratie 'SKJ'  op 21-07-2025.");
    // The employee gets a separate note with its own wording, stored with SourceId 0 instead of
    // the registration's Ident.
    EXPECT_EQ(Value("select Beschrijving from notes where OwnerId = 6 and Cat = 26 and SourceId = 0"),
              "Registratie: Jouw registratie 'SKJ' verloopt op 21-07-2025.");
    // Only the diploma whose document was deleted.
    EXPECT_EQ(Value("select group_concat(SourceId order by SourceId) from notes where OwnerId = 5 and Cat = 16"), "21");
    EXPECT_EQ(NoteOf(16), "Diploma/Certificaat: Van medewerker Bram Bakker is het document van Diploma/Certificaat 'EHBO' nog "
                          "niet in orvat opgeslagen.");
}

TEST_F(EmployeeChecksTest, AMeetingIsRemindedToItsLeaderFrom13DaysBeforeTo13DaysAfter) {
    struct Case {
        const char* datum;
        bool note;
    };
    // Seen from 10 June, these are 14 and 13 days ahead, then 13 and 14 days back, so both borders
    // are tested on either side.
    const Case cases[] = {{"2025-06-24", false}, {"2025-06-23", true}, {"2025-05-28", true}, {"2025-05-27", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.datum);
        ClearOutput();
        // Emptying the table first leaves one meeting per case. Employee 5 is its leader and so
        // the owner of the note.
        CustomerExec(QString("delete from medw_gesprek; insert into medw_gesprek (Medw_Id, Datum, Mngt_Id) values (6, '%1', 5)")
                         .arg(c.datum));
        ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
        EXPECT_EQ(Value("select Beschrijving from notes where OwnerId = 5 and Cat = 15"),
                  c.note ? QString("Medewerker overleg: Er staat een overleg gepland met medewerker Bram Bakker voor %1.")
                               .arg(QDate::fromString(c.datum, Qt::ISODate).toString("dd-MM-yyyy"))
                         : QString());
    }
    // Marked ready: no longer reminded.
    ClearOutput();
    // Changes the row left by the last case. Its new date is 2 days ahead, well inside the window,
    // so a missing note can come from Gereed alone.
    CustomerExec("update medw_gesprek set Datum = '2025-06-12', Gereed = 1");
    ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
    EXPECT_EQ(NotesOf(15), 0);
}

// A database without these tables must still get its other reminders, and their absence must not
// show up as an error in the log.
TEST_F(EmployeeChecksTest, WithoutTheMeetingAndDiplomaTablesTheOtherChecksStillRun) {
    // The tables go away for this case: the ones made here are dropped, those of the schema are
    // moved aside and put back whatever happens.
    struct Restore {
        QStringList moved;
        // A destructor also runs when an ASSERT leaves the test early, so the schema's tables get
        // their names back before TearDown starts.
        ~Restore() {
            for (const QString& t : moved)
                coretest::Databases::Get().customer->Exec(QString("rename table %1_weg to %1").arg(t));
        }
    } restore;
    for (const auto& t : kEmployeeTables) {
        const QString name = QString::fromLatin1(t[0]);
        // A count above zero means SetUp made the table. Taking it off the list leaves nothing for
        // TearDown to drop.
        if (created.removeAll(name) > 0) {
            CustomerExec("drop table " + name);
        } else {
            CustomerExec(QString("rename table %1 to %1_weg").arg(name));
            restore.moved << name;
        }
    }
    // Confirms that the tables are really gone; otherwise the run below would prove nothing.
    ASSERT_EQ(Value("select count(*) from information_schema.tables where table_schema = database() and "
                    "table_name in ('diplomas', 'medw_dipl', 'medw_gesprek')"),
              "0");
    CustomerExec("update medewerkers set GebDate = '1990-06-10' where Ident = 6");
    ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
    EXPECT_EQ(Bram(10), "Verjaardag Bram Bakker: 10-06-2025 (over 0 dag(en)).");
    EXPECT_EQ(Syslog(), "");
}

// An action is reminded from its date minus MeldDagen on, as long as it is not ready and its
// subject exists.
TEST_F(EmployeeChecksTest, OpenActionsAreRemindedFromTheirNoticeOnWhenTheirSubjectIsFound) {
    // On 10 June action 1 is due today, 2 tomorrow without notice, and 3 in 5 days with 5 days'
    // notice, so from today. Action 4 points to employer 99, which is not inserted here; 5 is
    // personal (type 3) and needs no subject; 6 is ready.
    CustomerExec("insert into werkgevers (Ident, Naam) values (71, 'Bouwbedrijf Noord');"
                 "insert into acties (Ident, ActieType, Source_Id, Medw_Id, Datum, Omschrijving, Gereed, MeldDagen) values"
                 " (1, 0, 71, 5, '2025-06-10', 'Bellen', 0, 0),"
                 " (2, 0, 71, 5, '2025-06-11', 'Later', 0, 0),"
                 " (3, 0, 71, 5, '2025-06-15', 'Vooraf', 0, 5),"
                 " (4, 0, 99, 5, '2025-06-01', 'Onbekend', 0, 0),"
                 " (5, 3, 0, 5, '2025-06-01', 'Zelf', 0, 0),"
                 " (6, 0, 71, 5, '2025-06-01', 'Klaar', 1, 0);");
    ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
    EXPECT_EQ(Value("select group_concat(SourceId order by SourceId) from notes where OwnerId = 5 and Cat = 15"), "1,3,5");
    EXPECT_EQ(Value("select Beschrijving from notes where Cat = 15 and SourceId = 1"),
              "Actiepunt: De actie van werkgever Bouwbedrijf Noord is nog niet gereed (10-06-2025): Bellen");
    EXPECT_EQ(Value("select Beschrijving from notes where Cat = 15 and SourceId = 5"),
              "Actiepunt: De persoonlijke-actie is nog niet gereed (01-06-2025): Zelf");
}

TEST_F(EmployeeChecksTest, ASecondRunOnOneDayWritesNothingMore) {
    // Every value lies inside its window on 10 June: birthday tomorrow, raise in 10 days, contract
    // end in 21, registration end in 20, meeting in 2, plus a diploma without a document and an
    // overdue personal action.
    CustomerExec("update medewerkers set GebDate = '1990-06-11', PeriodiekDatum = '2025-06-20', OnbepaaldContract = 0,"
                 " EindDatumContract = '2025-07-01', BeginDatumContract = '2025-05-12' where Ident = 6;"
                 "insert into registraties (Ident, Kind, Oms) values (1, 1, 'SKJ');"
                 "insert into medw_reg (Medw_Id, Source_Id, EndDate) values (6, 1, '2025-06-30');"
                 "insert into diplomas (Ident, Oms) values (1, 'EHBO');"
                 "insert into medw_dipl (Medw_Id, Source_Id, Datum) values (6, 1, '2025-06-01');"
                 "insert into medw_gesprek (Medw_Id, Datum, Mngt_Id) values (6, '2025-06-12', 5);"
                 "insert into acties (ActieType, Medw_Id, Datum, Omschrijving) values (3, 5, '2025-06-01', 'Zelf');");
    ASSERT_EQ(RunOn("2025-06-10 07:00:00"), RunOutcome::Completed);
    const QString first = Totals();
    // Two runs that wrote nothing would also have equal totals, so each category must have a note
    // first. Category 15 is shared by meetings and action points.
    for (int cat : {10, 13, 74, 9, 26, 16, 15}) EXPECT_GE(NotesOf(cat), 1) << cat;
    ASSERT_EQ(RunOn("2025-06-10 09:00:00"), RunOutcome::Completed);
    EXPECT_EQ(Totals(), first);
}

}  // namespace

namespace {

using namespace dailychecks;

// Uses the plain fixture: the case counts notes of the birthday and raise checks and needs neither
// the extra tables nor Bram's name.
class EmployeeNotesRefusedTest : public DailyChecksTest {};

// A refused insert must not mark the reminder as done: the next run of the same day still has to
// write it, and the run after that must not repeat it.
TEST_F(EmployeeNotesRefusedTest, ANoteTheServerRefusesIsWrittenByTheNextRunOnce) {
    // The birthday is today and the raise 10 days away, so two notes are due. The trigger fails
    // each insert into notes with a text that can be found in the log.
    CustomerExec("update medewerkers set GebDate = '1990-06-10', PeriodiekDatum = '2025-06-20' where Ident = 6;"
                 "create trigger notes_refuse before insert on notes for each row "
                 "signal sqlstate '45000' set message_text = 'notes are full'");
    // Covers an early exit from the test, which would leave notes unwritable for whatever runs
    // next. After the normal drop further down, "if exists" makes this one harmless.
    struct Drop {
        ~Drop() { coretest::Databases::Get().customer->Exec("drop trigger if exists notes_refuse"); }
    } drop;
    ASSERT_EQ(RunOn("2025-06-10"), RunOutcome::Completed);
    EXPECT_EQ(Count("notes"), 0);
    EXPECT_TRUE(Syslog().contains("notes are full")) << Syslog().toStdString();
    CustomerExec("drop trigger notes_refuse");
    // This run writes the two notes that were refused; the one an hour later must leave the counts
    // at one each.
    ASSERT_EQ(RunOn("2025-06-10 09:00:00"), RunOutcome::Completed);
    ASSERT_EQ(RunOn("2025-06-10 10:00:00"), RunOutcome::Completed);
    EXPECT_EQ(NotesOf(10), 1);
    EXPECT_EQ(NotesOf(13), 1);
}

}  // namespace
