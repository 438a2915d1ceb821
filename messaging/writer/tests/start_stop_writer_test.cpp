// Tests of the start (305) and stop (307) messages on MariaDB and the loopback sshd: the written
// messages against golden files, their document and outbox row, the completeness checks that
// leave nothing behind, the file variant and the atomic message counter.
#include "messaging/writer/tests/writer_fixture.h"
#include "messaging/writer/tests/wmo_structure.h"

#include "platform/ui/scripted_messages.h"
#include "tests/support/test_files.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using writertest::Normalised;

// Allocation 100: adult, municipality "363", a product code, started on 8 January as sent.
// Allocation 101: youth, a budget without product code, an earlier temporary stop kept from
// before the stop record was stored.
constexpr char kAllocations[] =
    "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, Volwassen, ToewijzingNummer, ProdCat, ProdCode, "
    "Budget, BeginDate, EndDate, twStatus, twGestart, twTijdGestopt) values "
    "(100, 1, 0, 3, 1, '100100', '02', '02A01', 0, '2025-01-06', '2025-12-31', 4, '2025-01-08', '2025-03-03'),"
    "(101, 2, 6, 4, 0, '77', '45', '', 1500, '2025-02-01', '2025-07-31', 9, '2025-02-03', '2025-03-01')";

// Runs the start and stop writer on a query opened on one of two stored allocations, with the
// expected user messages registered beforehand. The results are then read back from the outbox
// table vecozo_out, the table documenten, the files on the server and the counter in syspar. A
// successful call returns the message's identity and a refused or cancelled one an empty string.
// Since all of this lives in the database, loops restore the columns they spoil, or the counter,
// before the next case.
class StartStopWriterTest : public writertest::WriterDbTest {
protected:
    void SetUp() override {
        WriterDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here; otherwise the insert would run without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec(kAllocations);
    }

    static QByteArray Golden(const QString& name) {
        return testsupport::ReadAll(testsupport::TestEnv::Get().SourceDir() + "/messaging/writer/tests/data/" + name);
    }
    // Compares with the golden file; a mismatch leaves the actual text in the temporary folder.
    static void ExpectGolden(const QByteArray& actual, const QString& name) {
        // The actual text alone is normalised, so a golden file must already be stored in that
        // form.
        const QByteArray normal = Normalised(actual);
        const QByteArray golden = Golden(name);
        if (normal != golden) {
            const QString keep = QDir::tempPath() + "/writer-golden/" + name;
            testsupport::WriteFile(keep, normal);
            // Non-fatal, so a loop over several golden files reports every difference in one run.
            ADD_FAILURE() << name.toStdString() << " differs; actual in " << keep.toStdString();
        }
    }
    int Outbox() const { return Count("vecozo_out"); }
    int Docs() const { return Count("documenten"); }
    // Reads the newest row. The column goes into the SQL unquoted, so a whole expression works
    // too, such as the concat with which the tests compare several columns at once.
    QString OutboxValue(const char* column) const {
        return CustomerValue(QString("select %1 from vecozo_out order by Ident desc limit 1").arg(QLatin1String(column)));
    }
    // The same for the newest document; again an SQL expression may stand in for the column.
    QString DocValue(const char* column) const {
        return CustomerValue(QString("select %1 from documenten order by Ident desc limit 1").arg(QLatin1String(column)));
    }
};

TEST_F(StartStopWriterTest, QueuedMessagesMatchTheGoldenFilesAndAreFiledAndQueued) {
    struct Case {
        const char* golden;
        int ind;
        bool stop, correctie;
        QDate start, stopDate;
        // A position in the list of stop reasons, not the code that is sent: position 10 of the
        // adult list is code "02", as the case of the repeated stop further down shows. Start
        // messages ignore it and have 0 here.
        int reden;
        const char* type;
        const char* naam;
        const char* file;  // the document's name
        int detail;
    } cases[] = {
        {"wmo305.xml", 100, false, false, QDate(2025, 1, 13), {}, 0, "WMO305", "Startbericht_Müller, Jan_Toewijzing_100100",
         "Startbericht_42_100_Toewijzing_100100.xml", 0},
        {"wmo305_correctie.xml", 100, false, true, QDate(2025, 1, 13), {}, 0, "WMO305",
         "Startbericht_Müller, Jan_Toewijzing_100100", "Startbericht_42_100_Toewijzing_100100.xml", 0},
        {"jw305.xml", 101, false, false, QDate(2025, 2, 3), {}, 0, "JW305",
         "Startbericht_Berg, van den, Anna_Toewijzing_77", "Startbericht_42_101_Toewijzing_77.xml", 7},
        {"wmo307.xml", 100, true, false, QDate(2025, 1, 13), QDate(2025, 6, 30), 10, "WMO307",
         "Stopbericht_Müller, Jan_Toewijzing_100100", "Stopbericht_42_100_Toewijzing_100100.xml", 0},
        {"jw307_correctie.xml", 101, true, true, QDate(2025, 2, 3), QDate(2025, 4, 30), 8, "JW307",
         "Stopbericht_Berg, van den, Anna_Toewijzing_77", "Stopbericht_42_101_Toewijzing_77.xml", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // Every case starts from empty tables and counter 41, so each message gets number 42, the
        // number in the expected identities and file names.
        CustomerExec("delete from vecozo_out; delete from documenten; update syspar set MessId = 41;");
        db::Query q;
        // A fatal assertion inside the helper would only leave the helper; this wrapper ends the
        // test before the writer gets a query that was not opened.
        ASSERT_NO_FATAL_FAILURE(OpenInd(q, c.ind));
        messages->Expect(ui::MessageKind::Information,
                         c.stop ? "Het Stopbericht is klaargezet voor verzending." : "Het Startbericht is klaargezet voor verzending.",
                         ui::mrOk);
        // The last argument chooses the route: false queues the message, true lets the user choose
        // a file. For a stop, the reason is passed as its list position.
        const QString id = c.stop ? Writer().GenereerWMOStop(q, c.correctie, c.start, c.stopDate, c.reden, false)
                                  : Writer().GenereerWMOStart(q, c.correctie, c.start, false);
        // The identity is the drawn number and the allocation's Ident: 42 and 100 give "42_100".
        EXPECT_EQ(id, QString("42_%1").arg(c.ind));
        EXPECT_EQ(messages->Pending(), 0);

        // The outbox row holds the message text as it went in, non-ASCII text included.
        ASSERT_EQ(Outbox(), 1);
        const QString payload = OutboxValue("PayLoad");
        ExpectGolden(payload.toUtf8(), c.golden);
        EXPECT_EQ(OutboxValue("BerichtType"), c.type);
        EXPECT_EQ(OutboxValue("Naam"), QString::fromUtf8(c.naam));
        // Client, allocation, order and status in one comparison: "1|100|3|0" for the adult
        // allocation, "2|101|4|0" for the youth one.
        EXPECT_EQ(OutboxValue("concat(Client_Id, '|', Ind_Id, '|', Opdr_Id, '|', Status)"),
                  QString("%1|%2|%3|0").arg(c.ind == 100 ? 1 : 2).arg(c.ind).arg(c.ind == 100 ? 3 : 4));

        // The document: one row of the client, its file on the server byte for byte the message.
        ASSERT_EQ(Docs(), 1);
        EXPECT_EQ(DocValue("DocName"), QString::fromUtf8(c.file));
        // Allocation 100 gives "1|5|0|3|0|0" and allocation 101 "2|5|0|3|0|7"; the client and the
        // last value are what differ.
        EXPECT_EQ(DocValue("concat(Client_Id, '|', MasterType, '|', MasterId, '|', Cat, '|', Source, '|', Detail)"),
                  QString("%1|5|0|3|0|%2").arg(c.ind == 100 ? 1 : 2).arg(c.detail));
        // Compared without normalising: what is filed must be exactly what is queued, down to the
        // encoding of the "ü".
        EXPECT_EQ(ServerFile(DocValue("Bestand")), payload.toUtf8());
    }
}

TEST_F(StartStopWriterTest, AnIncompleteRecordLeavesNoFileNoDocumentAndNoOutboxRow) {
    const QString nr = "ToewijzingNummer is niet gevuld! Het bericht wordt niet gegenereerd.";
    const QString cat = "Productcategorie is niet gevuld! Het bericht wordt niet gegenereerd.";
    const QString code = "Productcode is niet gevuld! Het bericht wordt niet gegenereerd.";
    // The errors stand in the order in which they are shown. A correction holds two records, the
    // removal of the earlier one and the new one, and product values are checked per record: hence
    // category, code, category, code. The ten-digit allocation number is also tried as a
    // correction but gives one error, so that check is not repeated. A missing product code is an
    // error here because allocation 100 has budget 0; allocation 101 has 1500 and goes without a
    // code.
    struct Case {
        const char* what;
        const char* change;
        bool correctie;
        QStringList errors;
    } cases[] = {
        {"no allocation number", "ToewijzingNummer = ''", false, {nr}},
        {"no product category", "ProdCat = ''", false, {cat}},
        {"no product code without budget", "ProdCode = ''", false, {code}},
        {"a correction tells every missing value for both records", "ProdCat = '', ProdCode = ''", true,
         {cat, code, cat, code}},
        // The standard's allocation number is an integer of at most 9 digits; a stored free text
        // is refused, not rewritten.
        {"an allocation number with letters", "ToewijzingNummer = 'T-100'", false,
         {QString::fromUtf8("ToewijzingNummer \"T-100\" van client Müller, Jan is geen nummer van 1 tot 9 cijfers! Het "
                            "bericht wordt niet gegenereerd.")}},
        {"an allocation number of ten digits", "ToewijzingNummer = '1234567890'", true,
         {QString::fromUtf8("ToewijzingNummer \"1234567890\" van client Müller, Jan is geen nummer van 1 tot 9 cijfers! "
                            "Het bericht wordt niet gegenereerd.")}},
        {"a product code over five characters", "ProdCode = '02A011'", false,
         {QString::fromUtf8("Productcode \"02A011\" van client Müller, Jan is langer dan 5 tekens! Het bericht wordt "
                            "niet gegenereerd.")}},
    };
    // Start and stop must refuse the same records with the same texts, so the whole table runs
    // once for each.
    for (const bool stop : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (stop ? " (stop)" : " (start)"));
            // The first update restores the valid values and the second spoils them for this case;
            // without the first, the errors of earlier cases would add up.
            CustomerExec(QString("update indhistory set ToewijzingNummer = '100100', ProdCat = '02', ProdCode = '02A01' "
                                 "where Ident = 100; update indhistory set %1 where Ident = 100")
                             .arg(QString::fromUtf8(c.change)));
            db::Query q;
            ASSERT_NO_FATAL_FAILURE(OpenInd(q, 100));
            // One expectation for each error, since the writer goes on checking after the first
            // gap in a record instead of stopping there.
            for (const QString& e : c.errors) messages->Expect(ui::MessageKind::Error, e, ui::mrOk);
            const QString id = stop ? Writer().GenereerWMOStop(q, c.correctie, QDate(2025, 1, 13), QDate(2025, 6, 30), 0, false)
                                    : Writer().GenereerWMOStart(q, c.correctie, QDate(2025, 1, 13), false);
            EXPECT_TRUE(id.isEmpty());
            EXPECT_EQ(messages->Pending(), 0);
            EXPECT_EQ(Outbox(), 0);
            EXPECT_EQ(Docs(), 0);
            // Names any files left behind, so a failure shows which step of the writing had
            // already been reached.
            EXPECT_TRUE(SessionFiles().isEmpty()) << SessionFiles().join(", ").toStdString();
            EXPECT_TRUE(ServerFiles().isEmpty());
        }
    }
    // The checks come before the counter: no attempt used up a number.
    EXPECT_EQ(CustomerValue("select MessId from syspar"), "41");
}

TEST_F(StartStopWriterTest, NothingIsWrittenForAMissingClientOrAReasonOutsideTheList) {
    // No client has number 999, so the allocation itself is found and it is the lookup of its
    // client that fails.
    CustomerExec("update indhistory set Client_Id = 999 where Ident = 100");
    db::Query q;
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 100));
    // The blank at the end belongs to the text.
    messages->Expect(ui::MessageKind::Error, "Client niet gevonden, kan file niet genereren. ", ui::mrOk);
    EXPECT_TRUE(Writer().GenereerWMOStart(q, false, QDate(2025, 1, 13), false).isEmpty());
    messages->Expect(ui::MessageKind::Error, "Client niet gevonden, kan file niet genereren. ", ui::mrOk);
    // Uses the same open query as the refused start: a refusal must leave it on its row, ready for
    // another attempt.
    EXPECT_TRUE(Writer().GenereerWMOStop(q, false, QDate(2025, 1, 13), QDate(2025, 6, 30), 0, false).isEmpty());

    // A youth list has nine reasons: position 10 is no reason, not the first one.
    db::Query jw;
    ASSERT_NO_FATAL_FAILURE(OpenInd(jw, 101));
    messages->Expect(ui::MessageKind::Error, "De reden van stoppen is niet gevuld! Het bericht wordt niet gegenereerd.",
                     ui::mrOk);
    EXPECT_TRUE(Writer().GenereerWMOStop(jw, false, QDate(2025, 2, 3), QDate(2025, 4, 30), 10, false).isEmpty());

    // Without sender or receiver a message would go to municipality "0000".
    CustomerExec("update opdrachtgevers set GemCode = '' where Ident = 4; update syspar set AGBCode = ''");
    FSettings->GetMessId();  // re-reads the settings row
    db::Query noCode;
    ASSERT_NO_FATAL_FAILURE(OpenInd(noCode, 101));
    // Both gaps are told in one attempt, the sender's AGB code first and then the municipality, so
    // the user can correct them together.
    messages->Expect(ui::MessageKind::Error,
                     "De AGB-code in de instellingen is niet gevuld! Het bericht wordt niet gegenereerd.", ui::mrOk);
    messages->Expect(ui::MessageKind::Error,
                     "De gemeentecode van de opdrachtgever is niet gevuld! Het bericht wordt niet gegenereerd.", ui::mrOk);
    EXPECT_TRUE(Writer().GenereerWMOStart(noCode, false, QDate(2025, 2, 3), false).isEmpty());
    // Covers all four attempts above, as nothing in this test empties the tables in between.
    EXPECT_EQ(Outbox(), 0);
    EXPECT_EQ(Docs(), 0);
}

TEST_F(StartStopWriterTest, AFileChosenByTheUserIsFiledButNotQueued) {
    db::Query q;
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 100));
    QString suggested;
    // A path without extension; the writer adds ".xml", as the message and the checks on the file
    // below expect.
    const QString picked = PickedPath("mijn start");
    // Stands in for the save dialog and keeps the name it was offered. The function stays set on
    // the writer for later calls, so it is replaced below for the cancelled attempt.
    Writer().ChooseSaveFile = [&](const QString& s) {
        suggested = s;
        return picked;
    };
    messages->Expect(ui::MessageKind::Information,
                     "Het volgende Start-bestand is aangemaakt en opgeslagen: \"" + picked + ".xml\"", ui::mrOk);
    EXPECT_EQ(Writer().GenereerWMOStart(q, false, QDate(2025, 1, 13), true), "42_100");
    // The offered name is the one a queued message's document would get; once the user picks
    // another, the document is filed under that name instead.
    EXPECT_EQ(suggested, "Startbericht_42_100_Toewijzing_100100.xml");
    EXPECT_TRUE(QFileInfo::exists(picked + ".xml"));
    EXPECT_EQ(Outbox(), 0);
    ASSERT_EQ(Docs(), 1);
    EXPECT_EQ(DocValue("DocName"), "mijn start.xml");
    // The same golden file as for the queued start: with number 42 and the same start date, the
    // route may not change the text.
    ExpectGolden(testsupport::ReadAll(picked + ".xml"), "wmo305.xml");

    // Cancelled: nothing filed, nothing said; the drawn number is gone.
    Writer().ChooseSaveFile = [](const QString&) { return QString(); };
    // Reason position 0 is a valid choice, so the empty identity comes from the cancelled dialog
    // and not from a refusal.
    EXPECT_TRUE(Writer().GenereerWMOStop(q, false, QDate(2025, 1, 13), QDate(2025, 6, 30), 0, true).isEmpty());
    EXPECT_EQ(Docs(), 1);
    EXPECT_EQ(Outbox(), 0);
    messages->Expect(ui::MessageKind::Information, "Het Startbericht is klaargezet voor verzending.", ui::mrOk);
    // The filed start took 42 and the cancelled stop 43, so this one gets 44. A drawn number is
    // not given back, which leaves a gap but can never lead to the same number twice.
    EXPECT_EQ(Writer().GenereerWMOStart(q, false, QDate(2025, 1, 13), false), "44_100");
}

TEST_F(StartStopWriterTest, AFailedUploadQueuesNothing) {
    db::Query q;
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 100));
    // The account's folder is gone from the server: the document cannot be stored.
    QDir(testsupport::Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts").removeRecursively();
    // No second try when asked.
    messages->AnswerAll(ui::mrNo);
    // The document is stored before the message is queued. In the other order, a message could be
    // sent of which no document is kept.
    EXPECT_TRUE(Writer().GenereerWMOStart(q, false, QDate(2025, 1, 13), false).isEmpty());
    // Fatal, because last() on the next line may not be called on an empty list.
    ASSERT_FALSE(messages->Shown().isEmpty());
    // Takes the last message, as the question about a second try may come before it, and compares
    // only the beginning because the rest depends on the failure.
    EXPECT_TRUE(messages->Shown().last().text.startsWith("Het opslaan van document")) << messages->Shown().last().text.toStdString();
    EXPECT_EQ(Outbox(), 0);
    EXPECT_EQ(Docs(), 0);
    // The local copy made for the upload must go as well, even though the upload failed.
    EXPECT_TRUE(SessionFiles().isEmpty());
}

}  // namespace

namespace {

// Adds nothing of its own: it gives the tests of the content rules a separate suite name with the
// same two allocations and helpers. The tests of the base class do not run again under it.
class StartStopRulesTest : public StartStopWriterTest {};

TEST_F(StartStopRulesTest, AStopCorrectionRemovesTheEarlierStopAsItWasSent) {
    // The earlier stop went out with reason "33", from 2 February to 28 February: the removal
    // record repeats exactly that, whatever the temporary-stop date says.
    CustomerExec("update indhistory set twStopReden = '33', twStopBegin = '2025-02-02', twStopEinde = '2025-02-28' "
                 "where Ident = 101");
    db::Query q;
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 101));
    messages->Expect(ui::MessageKind::Information, "Het Stopbericht is klaargezet voor verzending.", ui::mrOk);
    // The same call as the jw307_correctie case above, which has no stored stop record and has to
    // fall back on the temporary stop of 1 March. The stored stop is the sole difference, so the
    // separate golden file shows its effect on the removal record.
    EXPECT_EQ(Writer().GenereerWMOStop(q, true, QDate(2025, 2, 3), QDate(2025, 4, 30), 8, false), "42_101");
    ExpectGolden(CustomerValue("select PayLoad from vecozo_out").toUtf8(), "jw307_herhaald.xml");
}

// A stop reason goes only from its own standard's list: an iWMO reason stored with a youth
// allocation (or the reverse) is refused before a number is drawn or anything is queued.
TEST_F(StartStopRulesTest, AStopReasonOutsideTheStandardsListIsRefused) {
    // The allocation decides which list applies: "33" is refused here for adult allocation 100,
    // while the test above sends it for youth allocation 101.
    struct Case {
        int ind;
        const char* earlier;
        const char* error;
    } cases[] = {
        {101, "21", "RedenBeeindiging \"21\" van het vorige stopbericht komt niet voor in de codelijst van iJW! Het "
                    "bericht wordt niet gegenereerd."},
        {101, "19", "RedenBeeindiging \"19\" van het vorige stopbericht komt niet voor in de codelijst van iJW! Het "
                    "bericht wordt niet gegenereerd."},
        {100, "33", "RedenBeeindiging \"33\" van het vorige stopbericht komt niet voor in de codelijst van iWMO! Het "
                    "bericht wordt niet gegenereerd."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earlier);
        // Stores a complete earlier stop with both dates, so the reason is all that can be
        // refused.
        CustomerExec(QString("update indhistory set twStopReden = '%1', twStopBegin = '2025-02-03', "
                             "twStopEinde = '2025-02-28' where Ident = %2").arg(c.earlier).arg(c.ind));
        db::Query q;
        ASSERT_NO_FATAL_FAILURE(OpenInd(q, c.ind));
        messages->Expect(ui::MessageKind::Error, c.error, ui::mrOk);
        // It has to be a correction, because the stored reason goes out in the record that removes
        // the earlier stop. The new reason, position 1, is valid in both lists.
        EXPECT_TRUE(Writer().GenereerWMOStop(q, true, QDate(2025, 2, 3), QDate(2025, 4, 30), 1, false).isEmpty());
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Outbox(), 0);
        EXPECT_EQ(Docs(), 0);
    }
    // The loop never resets the counter, so 41 here holds for every case together.
    EXPECT_EQ(CustomerValue("select MessId from syspar"), "41");
}

TEST_F(StartStopRulesTest, ACorrectionNeverSendsTwoRecordsWithOneKey) {
    // A correction removes the earlier record and adds a new one, so the two must differ.
    // Allocation 100 was started on 8 January, which makes a correction to 8 January pointless; a
    // stored start of 2000-01-01 means that the date is not known. The last row repeats the stored
    // stop in all its parts: position 10 is the code "02" stored with it.
    struct Case {
        const char* what;
        bool stop;
        const char* change;
        QDate start, stopDate;
        int reden;
        const char* error;
    } cases[] = {
        {"a start corrected to the date sent before", false, "", QDate(2025, 1, 8), {}, 0,
         "Startdatum mag niet gelijk zijn aan de startdatum uit het vorige bericht."},
        {"a start whose earlier date is unknown", false, "update indhistory set twGestart = '2000-01-01' where Ident = 100",
         QDate(2025, 1, 13), {}, 0, "De begindatum van het vorige startbericht is niet bekend! Het bericht wordt niet gegenereerd."},
        {"a stop sent again as it was", true,
         "update indhistory set twStopReden = '02', twStopBegin = '2025-01-13', twStopEinde = '2025-06-30' where Ident = 100",
         QDate(2025, 1, 13), QDate(2025, 6, 30), 10,
         "Het stopbericht is gelijk aan het vorige stopbericht! Het bericht wordt niet gegenereerd."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty change leaves the record as it is. Changes are not undone: the unknown start
        // date of the second row is still there in the third, which works because that row is a
        // stop. A start added after it would meet the wrong error.
        if (*c.change) CustomerExec(c.change);
        db::Query q;
        ASSERT_NO_FATAL_FAILURE(OpenInd(q, 100));
        messages->Expect(ui::MessageKind::Error, c.error, ui::mrOk);
        const QString id = c.stop ? Writer().GenereerWMOStop(q, true, c.start, c.stopDate, c.reden, false)
                                  : Writer().GenereerWMOStart(q, true, c.start, false);
        EXPECT_TRUE(id.isEmpty());
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Outbox(), 0);
        EXPECT_EQ(Docs(), 0);
    }
    EXPECT_EQ(CustomerValue("select MessId from syspar"), "41");
}

TEST_F(StartStopRulesTest, TheClientBlockKeepsTheStandardsRules) {
    // Seven initials: the standard holds six, and the message still goes.
    CustomerExec("update clienten set Voorletters = 'A.B.C.D.E.F.G.' where Ident = 1");
    db::Query q;
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 100));
    messages->Expect(ui::MessageKind::Information, "Het Startbericht is klaargezet voor verzending.", ui::mrOk);
    // Fatal, as the payload read next would otherwise not be that of this message.
    ASSERT_FALSE(Writer().GenereerWMOStart(q, false, QDate(2025, 1, 13), false).isEmpty());
    const QString payload = OutboxValue("PayLoad");
    // The dots are dropped and the seventh initial is cut off: "A.B.C.D.E.F.G." becomes "ABCDEF".
    EXPECT_TRUE(payload.contains("<iwmo:Voorletters>ABCDEF</iwmo:Voorletters>")) << payload.toStdString();
    EXPECT_EQ(wmostructure::Check(payload.toUtf8(), 305).join("\n").toStdString(), "");

    // A surname that leaves nothing in printable ASCII, a prefix the standard cannot hold, a BSN
    // the municipality cannot find the client by or no birth date stops the message before a
    // number is drawn.
    struct Case {
        // One column is spoiled in each row. "van der den" has 11 characters, one too many. The
        // BSN 123456789 fails the eleven test: its weighted sum is 147, no multiple of 11, while
        // 123456782 gives 154, which is 14 times 11.
        const char* change;
        const char* error;
    } cases[] = {
        {"AchterNaam = '王'", "De achternaam van client %1 is niet gevuld! Het bericht wordt niet gegenereerd."},
        {"AchterNaamTV = 'van der den'", "Het voorvoegsel van client %1 is langer dan 10 tekens! Het bericht wordt niet gegenereerd."},
        {"BSN = '123456789'", "Het BSN nummer \"123456789\" van client %1 is niet correct! Het bericht wordt niet gegenereerd."},
        {"BSN = ''", "Het BSN nummer van client %1 is niet ingevuld! Het bericht wordt niet gegenereerd."},
        {"GebDatum = NULL", "De geboortedatum van client %1 is niet ingevuld! Het bericht wordt niet gegenereerd."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Restores every column that a row can spoil before spoiling one, so the cases do not
        // depend on their order.
        CustomerExec(QString("update clienten set AchterNaam = 'Berg', AchterNaamTV = 'van den', BSN = '123456782', "
                             "GebDatum = '2012-11-02' where Ident = 2;"
                             " update clienten set %1 where Ident = 2")
                         .arg(QString::fromUtf8(c.change)));
        // Read per case instead of compared with 41, since the start at the top of this test has
        // already used a number.
        const QString before = CustomerValue("select MessId from syspar");
        db::Query jw;
        ASSERT_NO_FATAL_FAILURE(OpenInd(jw, 101));
        // Read after the change, because the error names the client with the spoiled surname or
        // prefix. CONCAT_WS skips NULL but not an empty prefix, which would give "Müller, , Jan";
        // the replace turns that into "Müller, Jan".
        const QString name = CustomerValue("select replace(CONCAT_WS(', ', AchterNaam, AchterNaamTV, Roepnaam), ', ,', ',') "
                                           "from clienten where Ident = 2");
        messages->Expect(ui::MessageKind::Error, QString(c.error).arg(name), ui::mrOk);
        EXPECT_TRUE(Writer().GenereerWMOStop(jw, false, QDate(2025, 2, 3), QDate(2025, 4, 30), 8, false).isEmpty());
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(CustomerValue("select MessId from syspar"), before);
        // The one row is that of the start at the top; the refused stops add none.
        EXPECT_EQ(Outbox(), 1);
    }
}

TEST_F(StartStopRulesTest, IdentitiesStayWithinTwelveCharactersAndCodesHaveTheirDigits) {
    // "123456790_100" would be 13 characters: the counter alone identifies the message.
    CustomerExec("update syspar set MessId = 123456789");
    db::Query q;
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 100));
    messages->Expect(ui::MessageKind::Information, "Het Startbericht is klaargezet voor verzending.", ui::mrOk);
    // The suffix "_100" takes four characters, so a counter of eight digits would just fit in
    // twelve and one of nine does not.
    EXPECT_EQ(Writer().GenereerWMOStart(q, false, QDate(2025, 1, 13), false), "123456790");
    EXPECT_TRUE(CustomerValue("select PayLoad from vecozo_out").contains("<iwmo:Identificatie>123456790</iwmo:Identificatie>"));
    // The document's name follows the shortened identity too, so it still matches the message.
    EXPECT_EQ(DocValue("DocName"), "Startbericht_123456790_Toewijzing_100100.xml");

    // Order 3 belongs to allocation 100, so its municipality code is the receiver's. The codes are
    // present but badly formed, which gives another error than an empty one.
    struct Case {
        const char* change;
        const char* error;
    } cases[] = {
        {"update opdrachtgevers set GemCode = '12345' where Ident = 3",
         "De gemeentecode van de opdrachtgever moet uit 4 cijfers bestaan! Het bericht wordt niet gegenereerd."},
        {"update opdrachtgevers set GemCode = 'A63' where Ident = 3",
         "De gemeentecode van de opdrachtgever moet uit 4 cijfers bestaan! Het bericht wordt niet gegenereerd."},
        {"update syspar set AGBCode = '9876543'",
         "De AGB-code in de instellingen moet uit 8 cijfers bestaan! Het bericht wordt niet gegenereerd."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Both codes are made valid again first, so a case meets its own error alone. "363" passes
        // with three digits, whereas "A63" fails on its letter.
        CustomerExec(QString("update opdrachtgevers set GemCode = '363' where Ident = 3; update syspar set AGBCode = "
                             "'98765432'; ") +
                     c.change);
        FSettings->GetMessId();  // re-reads the settings row
        db::Query bad;
        ASSERT_NO_FATAL_FAILURE(OpenInd(bad, 100));
        messages->Expect(ui::MessageKind::Error, c.error, ui::mrOk);
        EXPECT_TRUE(Writer().GenereerWMOStop(bad, false, QDate(2025, 1, 13), QDate(2025, 6, 30), 0, false).isEmpty());
        EXPECT_EQ(messages->Pending(), 0);
        // Still the row of the start above. The counter is not compared in this loop, because
        // re-reading the settings draws a number in every round.
        EXPECT_EQ(Outbox(), 1);
    }
}

}  // namespace
