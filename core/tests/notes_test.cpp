// Tests of the notification store: recipients, note texts, fresh settings, team notes and alerts.
#include "core/ui/notes.h"
#include "core/tests/core_db_fixture.h"

#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QDate>
#include <QSet>

#include <gtest/gtest.h>

#include <thread>

namespace {

using coretest::Count;

// Single texts of the cut helper, without a database.
TEST(NoteText, FitTextKeepsWholeCharactersWithinBothLimits) {
    const QString euro = QString::fromUtf8("\u20ac");            // 3 bytes in UTF-8
    const QString smile = QString::fromUtf8("\U0001F600");       // a surrogate pair, 4 bytes
    // chars counts UTF-16 units, as QString does, and bytes counts the UTF-8 form; -1 for bytes
    // means no byte limit. The smile therefore uses two of chars but four of bytes.
    struct Case {
        const char* what;
        QString text;
        int chars, bytes;
        QString expected;
    };
    // A cut at exactly the limit could leave half a character, so it moves back to the last whole
    // one. Three units of "ab" plus the smile end inside the surrogate pair, which leaves "ab".
    // Six bytes of "a" plus two euros hold 1 + 3 bytes and only part of the last euro, which
    // leaves "a" plus one euro; seven bytes hold the whole text.
    const Case cases[] = {
        {"short stays", "abc", 10, -1, "abc"},
        {"cut to chars", "abcdef", 4, -1, "abcd"},
        {"zero", "abc", 0, -1, ""},
        {"pair not split by chars", "ab" + smile, 3, -1, "ab"},
        {"pair kept whole", "ab" + smile, 4, -1, "ab" + smile},
        {"bytes: multi-byte not split", "a" + euro + euro, 10, 6, "a" + euro},
        {"bytes: exact fit", "a" + euro + euro, 10, 7, "a" + euro + euro},
        {"bytes: pair needs four", "a" + smile, 10, 4, "a"},
        {"bytes and chars, chars first", "abcdef", 3, 100, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(notetext::FitText(c.text, c.chars, c.bytes), c.expected);
    }
}

// The fixture: one subscribing role (1) and one that subscribes to nothing (2); regions 1 and 2;
// access groups 1 {1}, 2 {2}, 3 {1, 2}, 4 {0}; teams 1 (region 1) and 2 (region 2).
//   employee 10: group 1, team 1      11: group 2, team 2      12: group 3, no team
//            15: group 4, no team     17: group 2, team 1
//   never:   13 inactive (group 1, team 1), 14 without user name, 16 role 2
// Categories (catalogue Ident = category + 100): 1 general; 2 client "Altijd"; 3 client "Eigen";
// 4 client "Teams"; 5 employee "Altijd"; 6 employee "Eigen"; 7 employee "Teams" with team 1
// selected; 8 in the catalogue without subscription; 9 an unknown area.
// Clients: 100 region 1, 101 region 2, 102 region 0, 103 archived (region 1).
//   zin 100: responsible 1 = 10, 2 = 11 (flag on), 3 = 12 (flag off)
//   omd 101: responsible 2 = 12 (flag off), substitute 10
//   projects 1 (region 1) and 2 (region 2); client 101 in project 1 (responsible 11), then in 2 (12)
//   wmo 1: region 2
class NotesTest : public coretest::CoreDbTest {
protected:
    // The order matters: the extra columns come first because the seed names vw2_Meld and
    // vw3_Meld, the rows are in place before Start() and Connect(), and the generator and the
    // facade are made after both.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The notification flags of responsibles 2 to 5 belong to the service tables, whose
        // subsystems have not added them yet.
        QString flags;
        // Builds one ALTER TABLE per table with the four columns vw2_Meld to vw5_Meld, closed by a
        // semicolon so that they all fit in one CustomerExec call. IF NOT EXISTS lets this run
        // again for the next test, when the columns may already be there.
        for (const char* t : {"zin", "omd", "pgb", "job", "alg", "uwv", "uwvjob", "traject_deeln"}) {
            flags += QStringLiteral("ALTER TABLE %1").arg(QLatin1String(t));
            // The comma goes before every clause but the first: n = 2 gives " ADD COLUMN", n = 3
            // gives ", ADD COLUMN".
            for (int n = 2; n <= 5; ++n)
                flags += QStringLiteral("%1 ADD COLUMN IF NOT EXISTS vw%2_Meld INT NOT NULL DEFAULT 0")
                             .arg(n == 2 ? QString() : QStringLiteral(","))
                             .arg(n);
            flags += ';';
        }
        CustomerExec(flags);
        // Emptying the tables first keeps the fixed Idents from colliding with rows already there
        // and makes the expected recipients depend on this seed alone. rol_team also selects team
        // 2 for category 6, an "Eigen" setting where that selection must have no effect: a source
        // in team 1 still reaches 10 and 17.
        CustomerExec(
            "delete from notes; delete from meldingen; delete from rol_meldingen; delete from rol_team;"
            "delete from medewerkers; delete from teams; delete from regios; delete from groep_regios;"
            "delete from clienten; delete from zin; delete from omd; delete from ppt; delete from traject_deeln;"
            "delete from wmo; delete from alerts; delete from rol;"
            "insert into rol (Ident, Nr, Naam) values (1, 1, 'Begeleider'), (2, 2, 'Stil');"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (1, 1), (2, 2), (3, 1), (3, 2), (4, 0);"
            "insert into teams (Ident, Naam, Regio_Id) values (1, 'Team Noord', 1), (2, 'Team Zuid', 2);"
            "insert into medewerkers (Ident, Naam, Gebruiker, Rol_Id, Groep_Id, Team_Id, Active) values"
            " (10, 'A', 'a', 1, 1, 1, 1), (11, 'B', 'b', 1, 2, 2, 1), (12, 'C', 'c', 1, 3, 0, 1),"
            " (13, 'D', 'd', 1, 1, 1, 0), (14, 'E', '', 1, 1, 1, 1), (15, 'F', 'f', 1, 4, 0, 1),"
            " (16, 'G', 'g', 2, 3, 1, 1), (17, 'H', 'h', 1, 2, 1, 1);"
            "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms, Alarm) values"
            " (101, 1, 1, 0, 1, 'Algemeen', 0), (102, 2, 2, 0, 1, 'Client altijd', 1),"
            " (103, 3, 2, 0, 2, 'Client eigen', 0), (104, 4, 2, 0, 3, 'Client teams', 0),"
            " (105, 5, 3, 10, 1, 'Medw altijd', 0), (106, 6, 3, 10, 2, 'Medw eigen', 0),"
            " (107, 7, 3, 10, 3, 'Medw teams', 0), (108, 8, 1, 0, 9, 'Niemand', 0),"
            " (109, 9, 4, 0, 9, 'Onbekend gebied', 0);"
            "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (1, 101, 0), (1, 102, 0), (1, 103, 1),"
            " (1, 104, 2), (1, 105, 0), (1, 106, 1), (1, 107, 2), (1, 109, 0);"
            "insert into rol_team (Rol_Id, Melding_Id, Team_Id) values (1, 107, 1), (1, 106, 2);"
            "insert into clienten (Ident, AchterNaam, Regio_Id, Active) values (100, 'Een', 1, 1), (101, 'Twee', 2, 1),"
            " (102, 'Drie', 0, 1), (103, 'Vier', 1, 0);"
            "insert into zin (Client_Id, Verantw1_Id, Verantw2_Id, vw2_Meld, Verantw3_Id, vw3_Meld) values"
            " (100, 10, 11, 1, 12, 0), (103, 10, 0, 0, 0, 0);"
            "insert into omd (Client_Id, Verantw2_Id, vw2_Meld, Vervanger) values (101, 12, 0, 10);"
            "insert into ppt (Ident, Regio_Id) values (1, 1), (2, 2);"
            "insert into traject_deeln (Ident, Client_Id, Traject_Id, Verantw1_Id) values (1, 101, 1, 11),"
            " (2, 101, 2, 12);"
            "insert into wmo (Ident, Client_Id, Regio_Id) values (1, 101, 2);");
        // A fatal assertion inside a helper only leaves that helper. The wrapper makes SetUp stop
        // as well, so the lines below do not run after a failed start.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        // The fixture owns both objects. TearDown deletes them in reverse order and clears the
        // pointers, so each test works with new ones.
        FNotesGen = new TFNotesGen;
        FNotes = new TFNotes;
        FNotes->Init();
    }
    // The triggers go first, since one left behind would refuse notes for owner 11 in later tests
    // too; IF EXISTS covers the tests that made none. Both objects are gone before the base class
    // takes down what they were made on.
    void TearDown() override {
        CustomerExec("DROP TRIGGER IF EXISTS notes_refuse; DROP TRIGGER IF EXISTS notes_refuse_upd;");
        delete FNotes;
        FNotes = nullptr;
        delete FNotesGen;
        FNotesGen = nullptr;
        CoreDbTest::TearDown();
    }

    // The owners of the notes of a category, as a set.
    static QSet<int> Owners(int cat) {
        // An empty set stands for no rows as well as for SetSQL returning false. A set also hides
        // doubles: two notes for one owner show up once, so tests that care about this compare the
        // number of notes too.
        db::Query q(&FData->DBConnection);
        QSet<int> owners;
        if (!FData->SetSQL(q, "select OwnerId from notes where Cat = :Cat", {{"Cat", cat}})) return owners;
        for (q.First(); !q.Eof(); q.Next()) owners.insert(q.FieldByName("OwnerId").AsInteger());
        return owners;
    }
    static QString Text(int owner, int cat) {
        db::Query q(&FData->DBConnection);
        if (!FData->SetSQL(q, "select Beschrijving from notes where OwnerId = :O and Cat = :C order by Ident",
                           {{"O", owner}, {"C", cat}}))
            return "<none>";
        return q.FieldByName("Beschrijving").AsString();
    }

    // The time of day must not end up in the stored Datum: the update test compares it with the
    // bare date '2024-05-06', which would not match a value of 14:30.
    const QDateTime when{QDate(2024, 5, 6), QTime(14, 30)};
};

// What source refers to depends on groep: a wmo row for 7, a project for 4, an employee for 10.
// expected serves twice, as the set of owners and, through its size, as the number InsertMelding
// must return.
struct RecipientCase {
    const char* what;
    int cat, groep, client, source;
    QSet<int> expected;
};

// Region cases follow the access groups: region 2 is in groups 2 and 3, so the wmo row reaches 11,
// 12 and 17. Employee 16 has group 3 as well, but a role without subscriptions. A client in region
// 0 reaches nobody, although group 4 of employee 15 lists 0. For client 100 "Eigen" takes 10 as
// first responsible and 11 by its flag, and drops 12, whose flag is 0.
const RecipientCase kRecipients[] = {
    {"general, group 0, no client: every subscriber", 1, 0, 0, 0, {10, 11, 12, 15, 17}},
    {"general, WMO group: region of the wmo row", 1, 7, 0, 1, {11, 12, 17}},
    {"general, project group: region of the project", 1, 4, 0, 1, {10, 12}},
    {"general, employee group: region of the source's team", 1, 10, 0, 10, {10, 12}},
    {"general with a client: the client's region", 1, 0, 101, 0, {11, 12, 17}},
    {"client Altijd: the client's region", 2, 0, 100, 0, {10, 12}},
    {"client Altijd, client in region 0: nobody", 2, 0, 102, 0, {}},
    {"client Eigen, OZL: first responsible and flagged second", 3, 0, 100, 0, {10, 11}},
    {"client Eigen, no service: substitute in OMD, project on the first row", 3, 16, 101, 0, {10, 11}},
    {"client Eigen, project group: the first project only", 3, 4, 101, 0, {11}},
    {"client Eigen, archived client: nobody", 3, 0, 103, 0, {}},
    {"client Teams: no note", 4, 0, 100, 0, {}},
    {"employee Altijd: region of the source's team", 5, 10, 0, 11, {11, 12, 17}},
    {"employee Altijd, inactive source: nobody", 5, 10, 0, 13, {}},
    {"employee Eigen: same team, any region", 6, 10, 0, 10, {10, 17}},
    {"employee Eigen, source without team: nobody", 6, 10, 0, 12, {}},
    {"employee Eigen, no source: nobody", 6, 10, 0, 0, {}},
    {"employee Teams, selected team: its region", 7, 10, 0, 10, {10, 12}},
    {"employee Teams, team not selected: nobody", 7, 10, 0, 11, {}},
    {"employee Teams, source without team: nobody", 7, 10, 0, 12, {}},
    {"category without subscribers", 8, 0, 0, 0, {}},
    {"unknown area", 9, 0, 0, 0, {}},
};

// Each case runs twice on an empty notes table, once inserting and once updating, because both
// ways must choose the same recipients.
TEST_F(NotesTest, RecipientsFollowRoleSettingsRegionsAndResponsibles) {
    for (const RecipientCase& c : kRecipients) {
        SCOPED_TRACE(c.what);
        // Insert mode through the facade.
        CustomerExec("delete from notes");
        // The number is compared as well as the owners: somebody written twice, say as responsible
        // and as substitute, would raise the number but not change the set.
        EXPECT_EQ(FNotes->InsertMelding(c.groep, 1, c.cat, c.client, c.source, when, "Tekst"), c.expected.size());
        EXPECT_EQ(Owners(c.cat), c.expected);

        // Update mode through the generator on datasets of its own, as the daily run uses it.
        CustomerExec("delete from notes");
        // The generator works on datasets the caller hands it, so the connection they are bound to
        // decides where it reads and writes. The thread test at the end relies on this.
        db::Query qNote(&FData->DBConnection), qRol(&FData->DBConnection), qRegio(&FData->DBConnection),
            qVerantw(&FData->DBConnection), qTeam(&FData->DBConnection), qUpd(&FData->DBConnection);
        // With no note to change, each update has to fall back on an insert, so the owners must
        // equal those of the insert run.
        FNotesGen->UpdMelding(qNote, qRol, qRegio, qVerantw, qTeam, qUpd, c.groep, 1, c.cat, c.client, c.source, when,
                              "Tekst");
        EXPECT_EQ(Owners(c.cat), c.expected);
    }
    // Reaching nobody is a normal outcome: the unknown area, the inactive source and the category
    // without subscribers must not leave log rows either.
    EXPECT_TRUE(LogRows().isEmpty()) << LogRows().join('\n').toStdString();
}

TEST_F(NotesTest, UpdateChangesTheExistingNoteAndKeepsItsState) {
    // The old note differs from both the coming call and a fresh row: Type 0 against 1, State 2,
    // Deleted 1. This shows which columns an update writes and which it leaves.
    CustomerExec("insert into notes (Groep, Type, Cat, OwnerId, ClientId, SourceId, Datum, Beschrijving, State, Deleted)"
                 " values (0, 0, 2, 10, 100, 5, '2024-01-01', 'oud', 2, 1)");
    // Client 100 lies in region 1, so category 2 goes to 10 and 12; the result counts the changed
    // note and the new one alike. The call passes Groep 3 where the old note has 0 and must still
    // find it, so Groep is no part of what identifies a note.
    EXPECT_EQ(FNotes->UpdateMelding(3, 1, 2, 100, 5, when, "nieuw"), 2);
    EXPECT_EQ(Count("notes"), 2);  // 12 got a new note, 10 kept its own
    // Groep, Datum and Beschrijving follow the call, while Type stays 0 although the call passes
    // 1, and State and Deleted keep their stored values.
    EXPECT_EQ(Count("notes", "OwnerId = 10 and Groep = 3 and Type = 0 and Datum = '2024-05-06' and "
                             "Beschrijving = 'nieuw' and State = 2 and Deleted = 1"),
              1);
    EXPECT_EQ(Count("notes", "OwnerId = 12 and Groep = 3 and Type = 1 and Deleted = 0 and State = 0"), 1);
    // A note of another source is another note.
    EXPECT_TRUE(FNotes->UpdateNote(3, 1, 2, 10, 100, 6, when, "andere bron"));
    // Owner, category and client are equal, so the different SourceId alone makes the second row.
    EXPECT_EQ(Count("notes", "OwnerId = 10"), 2);
}

TEST_F(NotesTest, LongTextsAreCutNotLost) {
    const QString t300 = QString(300, 'x');
    const QString t1200 = QString(1200, 'y');
    // An owner of 0 never produces a row.
    EXPECT_FALSE(FNotes->InsertNote(0, 0, 2, 0, 100, 1, when, "niemand"));
    EXPECT_FALSE(FNotes->UpdateNote(0, 0, 2, 0, 100, 1, when, "niemand"));
    EXPECT_EQ(Count("notes"), 0);

    EXPECT_TRUE(FNotes->InsertNote(0, 0, 2, 10, 100, 1, when, t300));
    EXPECT_EQ(Text(10, 2), t300.left(notetext::kNoteInsert));
    // A new row is cut to kNoteInsert but a change of an existing row to kNoteText, so a text can
    // be stored shorter at first and in full after an update with the same text.
    EXPECT_TRUE(FNotes->UpdateNote(0, 0, 2, 10, 100, 1, when, t300));
    EXPECT_EQ(Text(10, 2), t300);  // an update passes the whole text on while it fits
    EXPECT_TRUE(FNotes->UpdateNote(0, 0, 2, 10, 100, 1, when, t1200));
    EXPECT_EQ(Text(10, 2), t1200.left(notetext::kNoteText));
    // A new note through update is an insert: its text is cut as one.
    EXPECT_TRUE(FNotes->UpdateNote(0, 0, 2, 11, 100, 1, when, t1200));
    EXPECT_EQ(Text(11, 2), t1200.left(notetext::kNoteInsert));
    // The three calls for owner 10 share one row and owner 11 adds the second. An update that
    // failed to find its note would raise this number.
    EXPECT_EQ(Count("notes"), 2);
    // Shortening a text counts as normal work: it leaves no log row.
    EXPECT_TRUE(LogRows().isEmpty()) << LogRows().join('\n').toStdString();

    // The widths the code cuts to are the schema's.
    const auto width = [](const QString& table, const QString& column) {
        // A table or column that is not in the schema gives -1, which matches no width, so a
        // renamed column fails the check instead of passing unseen.
        db::Query q(&FData->DBConnection);
        FData->SetSQL(q,
                      "select CHARACTER_MAXIMUM_LENGTH L, CHARACTER_OCTET_LENGTH B from information_schema.COLUMNS "
                      "where TABLE_SCHEMA = database() and TABLE_NAME = :T and COLUMN_NAME = :C",
                      {{"T", table}, {"C", column}});
        return qMakePair(q.IsEmpty() ? -1 : q.FieldByName("L").AsInteger(),
                         q.IsEmpty() ? -1 : q.FieldByName("B").AsInteger());
    };
    // Notes are limited in characters and the other texts in bytes, hence first here and second
    // below. Under a byte limit the number of characters varies: 65535 bytes hold 65535 ASCII
    // letters but only 21845 euro signs.
    EXPECT_EQ(width("notes", "Beschrijving").first, notetext::kNoteText);
    for (const auto& [t, c] : QList<QPair<QString, QString>>{{"alerts", "AlertMess"},
                                                             {"clienthistory", "Omschrijving"},
                                                             {"clienthistory", "Opmerking"},
                                                             {"medwhistory", "Omschrijving"},
                                                             {"medwhistory", "Opmerking"}})
        EXPECT_EQ(width(t, c).second, notetext::kTextBytes) << t.toStdString() << "." << c.toStdString();
}

TEST_F(NotesTest, AFailedInsertIsLoggedAndTheOtherRecipientsStillGetTheirNote) {
    // SIGNAL makes the server reject just the row for owner 11, which gives a real database error
    // for one of several recipients.
    CustomerExec("CREATE TRIGGER notes_refuse BEFORE INSERT ON notes FOR EACH ROW "
                 "IF NEW.OwnerId = 11 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'; END IF");
    // Five employees subscribe to category 1: 10, 11, 12, 15 and 17. The refused one does not
    // count, which leaves 4.
    EXPECT_EQ(FNotes->InsertMelding(0, 1, 1, 0, 0, when, "Tekst"), 4);
    EXPECT_EQ(Owners(1), QSet<int>({10, 12, 15, 17}));
    EXPECT_FALSE(FNotes->InsertNote(0, 1, 1, 11, 0, 0, when, "Tekst"));
    const QStringList log = LogRows();
    // Two refused inserts, one through InsertMelding and one through InsertNote, give two rows
    // each: first the database message, then the statement. This has to be an ASSERT, because the
    // indexing below would run past the end of a shorter list.
    ASSERT_EQ(log.size(), 4) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("1|<TFData.ExecSQL>: ") && log[0].contains("geweigerd")) << log[0].toStdString();
    EXPECT_TRUE(log[1].startsWith("4|<TFData.ExecSQL>: insert into notes")) << log[1].toStdString();
}

// The steps ask for recipients, change the tables by SQL and ask again, so an answer remembered
// from an earlier call would show as a wrong owner or number.
TEST_F(NotesTest, NewClientsResponsiblesEmployeesAndSettingsCountWithoutARestart) {
    // Client 200 does not exist yet: nobody is its responsible.
    EXPECT_EQ(FNotes->InsertMelding(0, 1, 3, 200, 0, when, "Tekst"), 0);
    CustomerExec("insert into clienten (Ident, AchterNaam, Regio_Id, Active) values (200, 'Nieuw', 2, 1);"
                 "insert into zin (Client_Id, Verantw1_Id) values (200, 11)");
    EXPECT_EQ(FNotes->InsertMelding(0, 1, 3, 200, 0, when, "Tekst"), 1);
    EXPECT_EQ(Owners(3), QSet<int>({11}));

    // Another responsible.
    CustomerExec("delete from notes; update zin set Verantw1_Id = 17 where Client_Id = 200");
    // The old notes had to be deleted first, since Owners would otherwise still return 11.
    FNotes->InsertMelding(0, 1, 3, 200, 0, when, "Tekst");
    EXPECT_EQ(Owners(3), QSet<int>({17}));

    // A category nobody took now subscribed, and a new employee of the role.
    EXPECT_EQ(FNotes->InsertMelding(0, 1, 8, 0, 0, when, "Tekst"), 0);
    // Employee 18 has access group 0 and no team, yet must be reached: a general note without
    // client or source is not narrowed down by region.
    CustomerExec("insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (1, 108, 0);"
                 "insert into medewerkers (Ident, Naam, Gebruiker, Rol_Id, Groep_Id, Team_Id, Active) values"
                 " (18, 'I', 'i', 1, 0, 0, 1)");
    // The five earlier subscribers plus employee 18.
    EXPECT_EQ(FNotes->InsertMelding(0, 1, 8, 0, 0, when, "Tekst"), 6);
    EXPECT_EQ(Owners(8), QSet<int>({10, 11, 12, 15, 17, 18}));

    // A setting changed from "Altijd" to "Eigen", and a region added to an access group.
    CustomerExec("delete from notes; update rol_meldingen set Recht = 1 where Melding_Id = 102;"
                 "insert into groep_regios (Groep_Id, Regio_Id) values (4, 1)");
    // As "Eigen", category 2 goes to the responsibles of client 100: 10, and 11 through its flag.
    // Employee 12 has the region but a flag of 0, and drops out.
    FNotes->InsertMelding(0, 1, 2, 100, 0, when, "Tekst");
    EXPECT_EQ(Owners(2), QSet<int>({10, 11}));
    CustomerExec("delete from notes; update rol_meldingen set Recht = 0 where Melding_Id = 102");
    // Back on "Altijd" the region decides again. Region 1 is in groups 1 and 3 and now also in 4,
    // which adds 15 to 10 and 12.
    FNotes->InsertMelding(0, 1, 2, 100, 0, when, "Tekst");
    EXPECT_EQ(Owners(2), QSet<int>({10, 12, 15}));
}

TEST_F(NotesTest, OneEmployeeAndOneTeam) {
    // team tells whether id is a team or an employee, and so which generator method runs.
    struct Case {
        const char* what;
        bool team;
        int id;
        QSet<int> expected;
    };
    // Team 1 holds 10, 13, 14, 16 and 17; 13 is inactive, 14 has no user name and the role of 16
    // lacks the category, which leaves 10 and 17. Employees 12 and 15 carry Team_Id 0, so taking 0
    // for a real team would send them notes. Employee 12 gets a note although category 6 is
    // "Eigen": somebody named directly needs no shared team.
    const Case cases[] = {
        {"employee subscribed", false, 12, {12}},
        {"employee of a role without the category", false, 16, {}},
        {"inactive employee", false, 13, {}},
        {"no employee", false, 0, {}},
        {"team 1", true, 1, {10, 17}},
        {"team 0 is no team", true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases write category 6, so notes of an earlier case would otherwise turn up in the
        // next result.
        CustomerExec("delete from notes");
        // Datasets for regions, responsibles and teams are not needed here, because the call
        // itself names the recipients.
        db::Query qNote(&FData->DBConnection), qRol(&FData->DBConnection), qUpd(&FData->DBConnection);
        if (c.team)
            FNotesGen->UpdTeamMelding(qNote, qRol, qUpd, 10, 0, 6, 0, 3, c.id, when, "Team");
        else
            FNotesGen->UpdMedwMelding(qNote, qRol, qUpd, 10, 0, 6, 0, 3, c.id, when, "Medewerker");
        EXPECT_EQ(Owners(6), c.expected);
    }
}

TEST_F(NotesTest, AlertsChangeAtMostOnceADayAndOnlyForSignalCategories) {
    db::Query alerts(&FData->DBConnection), meld(&FData->DBConnection);
    alerts.SetSQL("select * from alerts");
    meld.SetSQL("select * from meldingen");
    const QString today = QDate::currentDate().toString(Qt::ISODate);

    // Category 1 is no signal.
    EXPECT_TRUE(FNotesGen->UpdateAlert(alerts, meld, 0, 4, 100, 1, "Geen signaal"));
    // Category 1 has Alarm 0 and the call still returned true, so true means that nothing went
    // wrong, not that an alert was stored.
    EXPECT_EQ(Count("alerts"), 0);

    // Category 2 has Alarm 1. The arguments 0, 4 and 100 land in Product, Traject_Id and
    // Source_Id, and a new row gets today in both Created and Datum.
    EXPECT_TRUE(FNotesGen->UpdateAlert(alerts, meld, 0, 4, 100, 2, "Eerste"));
    EXPECT_EQ(Count("alerts", "Product = 0 and Traject_Id = 4 and Source_Id = 100 and Cat = 2 and Alert = 1 and "
                              "AlertMess = 'Eerste' and Created = '" + today + "' and Datum = '" + today + "'"),
              1);
    // Datum is already today, so neither another text nor an empty one may touch the row; both
    // calls return true all the same.
    EXPECT_TRUE(FNotesGen->UpdateAlert(alerts, meld, 0, 4, 100, 2, "Tweede"));
    EXPECT_TRUE(FNotesGen->UpdateAlert(alerts, meld, 0, 4, 100, 2, ""));
    EXPECT_EQ(Count("alerts", "AlertMess = 'Eerste'"), 1);

    // A day later: a text updates, an empty text removes. Texts longer than the column are cut.
    CustomerExec("update alerts set Datum = CURDATE() - INTERVAL 1 DAY");
    // The date was changed by SQL outside this dataset. Closing it drops the rows fetched earlier,
    // which would still show today and block the change.
    alerts.Close();
    // ASCII letters take one byte each, so this is 4465 bytes more than the 65535 that fit;
    // length() in MariaDB counts bytes.
    const QString huge(70000, 'z');
    EXPECT_TRUE(FNotesGen->UpdateAlert(alerts, meld, 0, 4, 100, 2, huge));
    EXPECT_EQ(Count("alerts", "Datum = '" + today + "' and length(AlertMess) = 65535"), 1);
    // The change above set Datum to today again, so it has to go back once more before an empty
    // text can remove the alert.
    CustomerExec("update alerts set Datum = CURDATE() - INTERVAL 1 DAY");
    alerts.Close();
    EXPECT_TRUE(FNotesGen->UpdateAlert(alerts, meld, 0, 4, 100, 2, ""));
    EXPECT_EQ(Count("alerts"), 0);
    // Not there and empty: nothing.
    EXPECT_TRUE(FNotesGen->UpdateAlert(alerts, meld, 0, 4, 100, 2, ""));
    EXPECT_EQ(Count("alerts"), 0);
    EXPECT_TRUE(LogRows().isEmpty()) << LogRows().join('\n').toStdString();
}

// The daily run calls the generator from its own thread on its own connection: notes are
// written there and a failure is logged through that connection.
TEST_F(NotesTest, TheGeneratorWorksOnAnotherThreadWithItsOwnConnection) {
    CustomerExec("CREATE TRIGGER notes_refuse BEFORE INSERT ON notes FOR EACH ROW "
                 "IF NEW.OwnerId = 11 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'; END IF");
    const int fails = FData->FailCount();
    // Stays -1 if the thread ends without a result from InsMelding.
    int written = -1;
    std::thread run([&] {
        // The connection lives and dies inside the thread. It is declared before the queries so
        // that they are destroyed first.
        db::Connection own;
        own.SetParams(FData->Params);
        own.Open();
        db::Query qNote(&own), qRol(&own), qRegio(&own), qVerantw(&own), qTeam(&own), qUpd(&own);
        // Source 11 is in team 2 of region 2, so category 5 selects 11, 12 and 17; the trigger
        // refuses 11, which leaves 2.
        written = FNotesGen->InsMelding(qNote, qRol, qRegio, qVerantw, qTeam, qUpd, 0, 1, 5, 0, 11, when, "Tekst");
    });
    // The thread writes to a local variable of this test, so the result may be read only after the
    // join.
    run.join();
    EXPECT_EQ(written, 2);
    EXPECT_EQ(Owners(5), QSet<int>({12, 17}));
    EXPECT_EQ(FData->FailCount(), fails);  // the main module saw nothing of it
    const QStringList log = LogRows();
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    // The rows name InsNote of the generator, not TFData.ExecSQL as in the test of the refused
    // insert above, because this statement ran on the thread's own connection.
    EXPECT_TRUE(log[0].startsWith("1|<TFNotesGen.InsNote>: ") && log[0].contains("geweigerd")) << log[0].toStdString();
    EXPECT_TRUE(log[1].startsWith("4|<TFNotesGen.InsNote>: insert into notes")) << log[1].toStdString();
}

}  // namespace
