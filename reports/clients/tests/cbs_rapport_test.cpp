// The CBS youth-care file on MariaDB: the selection of youth indications of the second half of
// 2024 (month ends, the last Sundays of March and October) written byte for byte as the golden
// file; values that do not fit their field stop the run before anything is written; the whole
// dialogue with its questions, the save into the chosen folder only, and its failures.
#include "reports/clients/cbs_rapport.h"

#include "core/procs/com_proc.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/query.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The seeded indications are laid around these dates: Jansen's ends on 30 June 2024, the day
// before the period, and Kok's begins on 1 January 2025, the day after it. The dates, the rows and
// the golden file have to change together.
const QDate kCbsVan(2024, 7, 1);
const QDate kCbsTot(2024, 12, 31);

// A golden file that cannot be opened comes back as empty bytes, so the comparison with the built
// records fails instead of the test crashing.
QByteArray CbsGolden(const QString& name) {
    QFile file(testsupport::TestEnv::Get().SourceDir() + "/reports/clients/tests/golden/" + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives empty bytes when the file cannot be opened. Splitting those on newlines still yields one
// empty element, which is why the caller demands two lines before it looks at the header.
QByteArray CbsRead(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts callbacks in place of the report's period, save and print dialogs, so Genereer runs without
// a window. A test sets chosen_, queues the expected questions with their answers in messages,
// calls Genereer and then reads what the callbacks noted.
class CbsRapportTest : public coretest::CoreDbTest {
protected:
    // The rows go in before the settings are read. Clients 101, 102, 103 and 110 are to be
    // selected. Each other client has one property that keeps it out: Volwassen is 1 (104), the
    // indication is deleted (105), it has a budget (106), twStatus is 2 (107), the zin status is 2
    // (108), it ended the day before the period (109), or ZinPGB is 6 while the client has a zin
    // row and no omd row (111).
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The tables are emptied first because the rows use fixed Idents. Some values are chosen
        // to strain their field: BdrNaam has a slash, which cannot stay in a file name, the e-mail
        // address has 47 characters for a field of 40, and the telephone number has 11 for a field
        // of 10.
        CustomerExec(
            "delete from clienten; delete from zin; delete from omd; delete from indhistory; delete from opdrachtgevers;"
            " delete from medewerkers; delete from syslog;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe/Noord', CBSCorrNr = 'CBS-7', KvKNummer = '12345678',"
            " AGBCode = '41000123';"
            "insert into medewerkers (Ident, Naam, Roepnaam, EMailWerk, TelWerk) values"
            " (5, 'Vries', 'Jan', 'jan.de.vries@zorggroep-drenthe-noord.example.nl', '0592-123456');"
            // An inactive commissioner still names the municipality of care it commissioned.
            "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (1, 'Gemeente Assen', '0106', 1),"
            " (2, 'Gemeente Emmen', '114', 1), (3, 'Gemeente Oud-Drenthe', '1680', 0);");
        // Client, BSN, sex, postcode, birth date, service rows and indications.
        CustomerExec(
            "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, BSN, Geslacht, PostCode, GebDatum, Regio_Id) values"
            " (101, 'Aalders', '', 'Anna', '', 'v', '9401 ab', '2010-03-31', 1),"
            " (102, 'Bakker', 'de', 'Bram', '123456782', '', '9711NN', '2012-10-27', 1),"
            " (103, 'Claassen', '', 'Cor', '12345674', 'M', '1234AB', '2008-02-29', 1),"
            " (104, 'Dekker', '', 'Volwassen', '', 'M', '1234AB', '1980-01-01', 1),"
            " (105, 'Evers', '', 'Verwijderd', '', 'M', '1234AB', '2010-01-01', 1),"
            " (106, 'Faber', '', 'Budget', '', 'M', '1234AB', '2010-01-01', 1),"
            " (107, 'Gerritsen', '', 'Aangevraagd', '', 'M', '1234AB', '2010-01-01', 1),"
            " (108, 'Hendriks', '', 'Afgewezen', '', 'M', '1234AB', '2010-01-01', 1),"
            " (109, 'Jansen', '', 'Voorbij', '', 'M', '1234AB', '2010-01-01', 1),"
            " (110, 'Kok', '', 'Later', '', 'M', '1234AB', '2010-01-01', 1),"
            " (111, 'Lammers', '', 'Andersom', '', 'M', '1234AB', '2010-01-01', 1);"
            "insert into zin (Client_Id, Status, amCrisis, amVerwijzer, amHulpvorm, UitzorgIndex) values"
            " (101, 3, 0, 0, 3, 2), (102, 4, 1, 8, 5, -1), (103, 3, 0, 6, 8, 9), (104, 3, 0, 1, 1, 0), (105, 3, 0, 1, 1, 0),"
            " (106, 3, 0, 1, 1, 0), (107, 3, 0, 1, 1, 0), (108, 2, 0, 1, 1, 0), (109, 3, 0, 1, 1, 0), (110, 3, 0, 1, 1, 0),"
            " (111, 3, 0, 1, 1, 0);"
            "insert into omd (Client_Id, Status, amCrisis, amVerwijzer, amHulpvorm, UitzorgIndex) values (102, 3, 0, 2, 0, 4);"
            "insert into indhistory (Client_Id, ZinPGB, Deleted, Budget, Volwassen, twStatus, BeginDate, EndDate, Opdr_Id) values"
            " (101, 0, 0, 0, 0, 4, '2024-03-31', '2025-06-30', 1),"
            // The later indication is the older row: its commissioner still counts as the latest.
            " (102, 0, 0, 0, 0, 7, '2024-09-01', '2024-10-27', 2),"
            " (102, 0, 0, 0, 0, 9, '2024-01-01', '2024-08-31', 1),"
            " (102, 6, 0, 0, 0, 5, '2024-07-01', '2024-12-31', 3),"
            " (103, 0, 0, 0, 0, 6, '2024-06-30', '2024-11-30', 1),"
            " (104, 0, 0, 0, 1, 4, '2024-01-01', '2024-12-31', 1),"
            " (105, 0, 1, 0, 0, 4, '2024-01-01', '2024-12-31', 1),"
            " (106, 0, 0, 250, 0, 4, '2024-01-01', '2024-12-31', 1),"
            " (107, 0, 0, 0, 0, 2, '2024-01-01', '2024-12-31', 1),"
            " (108, 0, 0, 0, 0, 4, '2024-01-01', '2024-12-31', 1),"
            " (109, 0, 0, 0, 0, 7, '2024-01-01', '2024-06-30', 1),"
            " (110, 0, 0, 0, 0, 3, '2025-01-01', '2025-12-31', 1),"
            " (111, 6, 0, 0, 0, 4, '2024-01-01', '2024-12-31', 1);");
        // A fatal failure inside a helper only leaves that helper. The wrapper makes SetUp stop as
        // well, so nothing below runs without a connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        // The same number as the seeded employee row, from which the header takes its e-mail
        // address and telephone number.
        FUser->UserData.Ident = 5;
        // Has to follow the update of syspar: the settings keep what they read here, so a later
        // change to that table needs another FirstInit before a run sees it.
        FSettings->FirstInit(Host());
        ASSERT_TRUE(work_.isValid() && target_.isValid());
        // The work folder is a process-wide setting. Keeping it apart from the target folder lets
        // a test tell a work file left behind from a file that was really saved.
        TFCvsComProc::SetLocalWorkFolder(work_.path());
        // Notes the period the report offers, then replaces it with the fixed half year. Without
        // the replacement the first run would depend on today's date, because its default is the
        // last completed half year.
        rep_.AskPeriod = [this](QDate& van, QDate& tot) {
            asked_ << (van.toString("yyyyMMdd") + "-" + tot.toString("yyyyMMdd"));
            van = kCbsVan;
            tot = kCbsTot;
            return true;
        };
        // Hands back chosen_ as the user's choice; an empty string stands for a cancelled dialog.
        rep_.SaveDialog = [this](const QString& proposed) {
            proposed_ = proposed;
            return chosen_;
        };
        // Keeps the title and lines instead of printing them. An empty printTitle_ after a run
        // therefore means that nothing was sent to the printer.
        rep_.PrintOverview = [this](const QString& title, const QStringList& lines) {
            printTitle_ = title;
            printed_ = lines;
        };
    }
    // Restores the work folder while the fixture still exists. The temporary directories are
    // removed when the fixture object is destroyed, and the setting would otherwise point at a
    // folder that is gone.
    void TearDown() override {
        TFCvsComProc::SetLocalWorkFolder(QDir::tempPath());
        CoreDbTest::TearDown();
    }
    // Header values that do not depend on the day of the run; with the current date in Made the
    // golden file would differ every day. The e-mail address and telephone number are the overlong
    // ones of the seeded employee, so cutting them off is part of the golden file too.
    static CbsHeader FixedHeader() {
        CbsHeader h;
        h.Version = "1.2.3";
        h.CorrNr = "CBS-7";
        h.KvK = "12345678";
        h.AGB = "41000123";
        h.EMail = "jan.de.vries@zorggroep-drenthe-noord.example.nl";
        h.Tel = "0592-123456";
        h.Made = QDate(2025, 1, 5);
        h.Doorleveren = true;
        return h;
    }
    // QDir::Files leaves out subfolders and hidden entries, so an empty list speaks of ordinary
    // files only.
    QStringList WorkFiles() const { return QDir(work_.path()).entryList(QDir::Files); }
    QStringList TargetFiles() const { return QDir(target_.path()).entryList(QDir::Files); }

public:  // the case tables arrange through these
    // The lambdas in the failure table reach these members through a CbsRapportTest reference.
    // They are written inside a class that TEST_F derives from the fixture, and C++ refuses
    // protected access through a reference to the base class. One rep_ serves all runs within a
    // test, so its state carries over between them.
    TFGenCBSRapport rep_;
    // Created anew for each test, since every test gets its own fixture object, and deleted with
    // their contents afterwards.
    QTemporaryDir work_, target_;
    // chosen_ is input that a test sets before the run; proposed_ and printTitle_ are filled by
    // the callbacks and stay as they are until a test clears them.
    QString chosen_, proposed_, printTitle_;
    // asked_ gains one entry per period question, written as "20240701-20241231", so its index is
    // the number of the run.
    QStringList asked_, printed_;
};

// Takes the steps Select, Records and FileBytes one by one, without dialogs or saving, so a
// difference points at the contents and not at the dialogue.
TEST_F(CbsRapportTest, TheSelectionOfTheHalfYearIsWrittenAsTheGoldenFile) {
    const std::vector<CbsClient> clients = TFGenCBSRapport::Select(kCbsVan, kCbsTot);
    QStringList memo;
    const QStringList records = TFGenCBSRapport::Records(FixedHeader(), clients, kCbsVan, kCbsTot, &memo);
    // Counts characters of the QString, before FileBytes turns the text into bytes.
    for (const QString& r : records) EXPECT_EQ(r.size(), TFGenCBSRapport::RecordLength) << r.toStdString();
    const QByteArray bytes = TFGenCBSRapport::FileBytes(records);
    const QByteArray golden = CbsGolden("cbs_spiegelrapport.ASC");
    // On a difference the built bytes are put beside the golden file's tree for comparison. This
    // is only a help: the expectation below decides, and failing to write the copy changes
    // nothing.
    if (bytes != golden) {
        QDir().mkpath(testsupport::TestEnv::Get().SourceDir() + "/var/cbs");
        QFile out(testsupport::TestEnv::Get().SourceDir() + "/var/cbs/cbs_spiegelrapport.ASC");
        if (out.open(QIODevice::WriteOnly)) out.write(bytes);
    }
    EXPECT_EQ(bytes, golden) << "written to var/cbs/cbs_spiegelrapport.ASC";
    // The client who begins the day after the period is selected but gets no record.
    ASSERT_EQ(clients.size(), 5u);
    // The five entries are Aalders, Bakker twice, Claassen and Kok. Bakker counts once for the
    // indications with ZinPGB 0 and once for the one with ZinPGB 6, each with its own service row.
    EXPECT_EQ(clients.back().Ident, 110);
    // Eight lines are three of heading, four for Aalders including the blank line, and the first
    // line of Bakker. Aalders has no line with an end date because the indication runs to
    // 30-06-2025, past the period. Bakker shows Emmen, the commissioner of the indication from 1
    // September, and not Assen of the one before it.
    EXPECT_EQ(memo.mid(0, 8),
              (QStringList{"CBS spiegelrapport over de periode: 01-07-2024 t/m 31-12-2024", "Doorleveren aan de gemeenten: Ja", "",
                           "1  Aalders, Anna     Opdrachtgever: Gemeente Assen",
                           "     BSN:      Geb.datum: 31-03-2010     Startdatum: 31-03-2024     Crisis: Nee",
                           "     Verwijzer: Gemeente     Hulpvorm: Jeugdhulp zonder verblijf, ambulante jeugdhulp op locatie van de aanbieder", "",
                           "2  Bakker, de, Bram     Opdrachtgever: Gemeente Emmen"}));
    // Bakker's zin row has UitzorgIndex -1, so a position before the list is also shown with the
    // first text.
    EXPECT_TRUE(memo.contains("     Einddatum: 27-10-2024     Beeindigingsreden: Levering is volgens plan beëindigd"));
    // Comes from Bakker's omd row with UitzorgIndex 4. The indication ends on the last day of the
    // period, which still counts as ended within it.
    EXPECT_TRUE(memo.contains("     Einddatum: 31-12-2024     Beeindigingsreden: Voortijdig afgesloten: eenzijdig door de cliënt"));
    // A position beyond the end-reason list is written as 00 and shown with the first text.
    EXPECT_TRUE(memo.contains("     Einddatum: 30-11-2024     Beeindigingsreden: Levering is volgens plan beëindigd"));
}

// Each case spoils one value. Length and kind of character are both tried: "1234567890" has ten
// digits, "12345678A" has the right length but a letter. A space in a postcode is not counted, so
// "9401 ab" fits in 6 characters and "9401 ABC" does not.
TEST_F(CbsRapportTest, AValueThatDoesNotFitItsFieldStopsTheRunAndNothingIsWritten) {
    struct Case {
        const char* change;
        const char* message;
    };
    const std::vector<Case> cases{
        {"update clienten set BSN = '1234567890' where Ident = 103",
         "Het CBS-bestand is niet aangemaakt: bij cliënt Claassen, Cor (103) past BSN \"1234567890\" niet in 9 cijfers."},
        {"update clienten set BSN = '12345678A' where Ident = 103",
         "Het CBS-bestand is niet aangemaakt: bij cliënt Claassen, Cor (103) past BSN \"12345678A\" niet in 9 cijfers."},
        {"update clienten set PostCode = '9401 ABC' where Ident = 101",
         "Het CBS-bestand is niet aangemaakt: bij cliënt Aalders, Anna (101) past postcode \"9401 ABC\" niet in 6 tekens."},
        {"update opdrachtgevers set GemCode = '01060' where Ident = 1",
         "Het CBS-bestand is niet aangemaakt: bij cliënt Aalders, Anna (101) past gemeentecode \"01060\" niet in 4 cijfers."},
        {"update opdrachtgevers set GemCode = 'GM14' where Ident = 2",
         "Het CBS-bestand is niet aangemaakt: bij cliënt Bakker, de, Bram (102) past gemeentecode \"GM14\" niet in 4 cijfers."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Puts back what the previous case spoiled, so each run has exactly one bad value. elt
        // picks by position: Ident 1 gets '0106', 2 gets '114' and 3 gets '1680'.
        CustomerExec("update clienten set BSN = '12345674', PostCode = '1234AB' where Ident = 103;"
                     "update clienten set PostCode = '9401 ab' where Ident = 101;"
                     "update opdrachtgevers set GemCode = elt(Ident, '0106', '114', '1680');");
        CustomerExec(c.change);
        // A usable path is ready, so an empty target folder shows that the run stopped and not
        // that the save was cancelled.
        chosen_ = target_.filePath("cbs.ASC");
        // The question about passing on the data comes before the check of the values, so it is
        // answered even in a run that fails.
        messages->Expect("Gegevens doorleveren aan de gemeenten?", ui::mrNo);
        messages->Expect(ui::MessageKind::Error, c.message, ui::mrOk);
        rep_.Genereer();
        EXPECT_EQ(messages->Pending(), 0);
        // proposed_ is not cleared between the cases, so a dialog offered in any of them would
        // keep this failing.
        EXPECT_TRUE(proposed_.isEmpty()) << "the save dialog was offered";
        EXPECT_TRUE(TargetFiles().isEmpty());
        EXPECT_TRUE(WorkFiles().isEmpty());
        EXPECT_TRUE(rep_.FileName.isEmpty());
        // The log is not emptied between the cases, but the five messages differ, so a row of an
        // earlier case cannot satisfy this one.
        EXPECT_TRUE(Logged("1|<TFGenCBSRapport.Genereer>: " + QString(c.message)));
    }
}

// The cases sit on the turning points. On 30 June 2025 the first half is not yet complete, so July
// to December 2024 is offered; one day later it is January to June 2025.
TEST_F(CbsRapportTest, TheDefaultPeriodIsTheLastCompletedHalfYear) {
    struct Case {
        QDate today, van, tot;
    };
    const std::vector<Case> cases{
        {QDate(2025, 3, 15), QDate(2024, 7, 1), QDate(2024, 12, 31)},
        {QDate(2025, 6, 30), QDate(2024, 7, 1), QDate(2024, 12, 31)},
        {QDate(2025, 7, 1), QDate(2025, 1, 1), QDate(2025, 6, 30)},
        {QDate(2024, 12, 31), QDate(2024, 1, 1), QDate(2024, 6, 30)},
        {QDate(2025, 1, 1), QDate(2024, 7, 1), QDate(2024, 12, 31)},
    };
    for (const Case& c : cases) {
        // Both start as invalid dates, so a date that is not filled in cannot pass.
        QDate van, tot;
        TFGenCBSRapport::DefaultPeriod(c.today, van, tot);
        EXPECT_EQ(van, c.van) << c.today.toString().toStdString();
        EXPECT_EQ(tot, c.tot) << c.today.toString().toStdString();
    }
    // The outer spaces are trimmed, the slash becomes a space and the end date of the period
    // closes the name.
    EXPECT_EQ(TFGenCBSRapport::ProposedName(" Zorggroep Drenthe/Noord ", QDate(2024, 12, 31)), "Zorggroep Drenthe Noord_20241231.ASC");
}

TEST_F(CbsRapportTest, TheRunWritesTheChosenFileAsksToPrintAndKeepsItsPeriod) {
    const QString path = target_.filePath("spiegel.ASC");
    {
        // The inner block closes this file before the run, which has to replace its contents
        // completely.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file");
    }
    chosen_ = path;
    messages->Expect("Gegevens doorleveren aan de gemeenten?", ui::mrYes);
    messages->Expect("Wil je het spiegelrapport printen?", ui::mrYes);
    rep_.Genereer();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(proposed_, "Zorggroep Drenthe Noord_20241231.ASC");
    EXPECT_EQ(rep_.FileName, path);
    // Five entries are selected and Kok's gets no record, which leaves four; the header line is
    // not counted.
    EXPECT_EQ(rep_.NrRecords, 4);
    const QByteArray bytes = CbsRead(path);
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_GE(lines.size(), 2);
    // The header from the settings and the user's employee row; the records as in the golden file.
    const QByteArray header = lines[0];
    // The fields join without gaps: each offset is the previous offset plus its width, as in 70 +
    // 10 = 80 and 80 + 9 = 89. Short values are filled up with spaces, long ones are cut off on
    // the right.
    EXPECT_EQ(header.mid(70, 10), "CBS-7     ");
    EXPECT_EQ(header.mid(80, 9), "12345678 ");
    EXPECT_EQ(header.mid(89, 8), "41000123");
    EXPECT_EQ(header.mid(97, 16), "2024070120241231");
    EXPECT_EQ(header.mid(113, 8), QDate::currentDate().toString("yyyyMMdd").toLatin1());
    EXPECT_EQ(header.mid(121, 40), "jan.de.vries@zorggroep-drenthe-noord.exa");
    EXPECT_EQ(header.mid(161, 10), "0592-12345");
    EXPECT_EQ(header.mid(171, 1), "J");
    const QByteArray golden = CbsGolden("cbs_spiegelrapport.ASC");
    // The header holds the day of the run, so it is compared by field above and only what follows
    // the first newline is compared with the golden file.
    EXPECT_EQ(bytes.mid(bytes.indexOf('\n') + 1), golden.mid(golden.indexOf('\n') + 1));
    EXPECT_EQ(printTitle_, "Bestand: " + QDir::toNativeSeparators(path));
    EXPECT_EQ(printed_.value(0), "CBS spiegelrapport over de periode: 01-07-2024 t/m 31-12-2024");
    EXPECT_EQ(printed_, rep_.Memo);
    // The work file has to be gone once the file has been saved.
    EXPECT_TRUE(WorkFiles().isEmpty()) << WorkFiles().join(", ").toStdString();
    EXPECT_EQ(TargetFiles(), QStringList{"spiegel.ASC"});

    // The next run offers the period chosen.
    chosen_.clear();
    messages->Expect("Gegevens doorleveren aan de gemeenten?", ui::mrNo);
    messages->Expect("Wil je het spiegelrapport printen?", ui::mrNo);
    rep_.Genereer();
    // value(1) gives an empty string when there was no second question, where an index would run
    // past the list.
    EXPECT_EQ(asked_.value(1), "20240701-20241231");
}

// Characters that do not belong in a file name become underscores, one for one: the six dots and
// backslashes before "buiten" give six underscores. An extension .asc is kept in its own case;
// otherwise .ASC is added, and the dot in "half.jaar 2024" is then an ordinary character to
// replace.
TEST_F(CbsRapportTest, TheSaveKeepsTheCleanedNameInsideTheChosenFolder) {
    struct Case {
        const char* chosen;  // within the chosen folder
        const char* written;
    };
    const std::vector<Case> cases{
        {"rapport", "rapport.ASC"},
        {"rapport.asc", "rapport.asc"},
        {"..\\..\\buiten", "______buiten.ASC"},
        {"a:b*c?.ASC", "a_b_c_.ASC"},
        {"half.jaar 2024", "half_jaar 2024.ASC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        chosen_ = target_.path() + "/" + c.chosen;
        messages->Expect("Gegevens doorleveren aan de gemeenten?", ui::mrNo);
        messages->Expect("Wil je het spiegelrapport printen?", ui::mrNo);
        rep_.Genereer();
        EXPECT_EQ(rep_.FileName, target_.filePath(c.written));
        EXPECT_TRUE(QFile::exists(target_.filePath(c.written)));
        // Looks in the parent of the target folder, where a name followed as a path could have
        // ended up.
        EXPECT_TRUE(QDir(target_.path() + "/..").entryList({"*buiten*"}).isEmpty());
    }
}

// The cases share one report object and one database, so each pass first clears what the callbacks
// noted, then arranges its failure, runs, and repairs the damage before the next.
TEST_F(CbsRapportTest, EveryFailureIsToldAndLeavesNoFile) {
    struct Case {
        const char* name;
        std::function<void(CbsRapportTest&)> arrange;
        std::vector<std::pair<QString, int>> messages;  // texts and answers, in order
        const char* logged;                             // "" when nothing is logged
    };
    const QString noFolder = "/geen/map/cbs.ASC";
    const std::vector<Case> cases{
        {"no correspondence number",
         [](CbsRapportTest&) {
             // Changing the table alone is not enough: the settings still hold the old number
             // until they are read again. This run ends at its first message, before the question
             // about passing on the data.
             coretest::Databases::Get().customer->Exec("update syspar set CBSCorrNr = ''");
             FSettings->FirstInit(testsupport::TestEnv::Get().DbHost());
         },
         {{"Het CBS correspondentienr. is niet ingevuld. Dit kan ingevuld worden bij programma instellingen.", ui::mrOk}},
         ""},
        {"the save dialog cancelled",
         [](CbsRapportTest& t) { t.chosen_.clear(); },
         {{"Gegevens doorleveren aan de gemeenten?", ui::mrNo}, {"Wil je het spiegelrapport printen?", ui::mrNo}},
         ""},
        {"a folder that does not exist",
         [noFolder](CbsRapportTest& t) { t.chosen_ = noFolder; },
         {{"Gegevens doorleveren aan de gemeenten?", ui::mrNo}},
         "1|<TFGenCBSRapport.Genereer>: /geen/map/cbs.ASC: "},
        {"no working folder for the work file",
         [](CbsRapportTest& t) {
             t.chosen_ = t.target_.filePath("cbs.ASC");
             // A path under the work folder that nobody creates, while the chosen target is
             // usable, so only creating the work file can fail.
             TFCvsComProc::SetLocalWorkFolder(t.work_.filePath("geen-map"));
         },
         {{"Gegevens doorleveren aan de gemeenten?", ui::mrNo}, {"Fout bij het creeren van een tekst-file!", ui::mrOk}},
         "1|<TFGenCBSRapport.CreateTextFile>: "},
        {"the data cannot be read",
         [](CbsRapportTest& t) {
             t.chosen_ = t.target_.filePath("cbs.ASC");
             // With the table renamed the reading fails on the database itself, with the
             // connection still up.
             coretest::Databases::Get().customer->Exec("rename table omd to omd_weg");
         },
         {{"Gegevens doorleveren aan de gemeenten?", ui::mrNo},
          {"De gegevens voor het CBS-bestand konden niet gelezen worden.", ui::mrOk}},
         "1|<TFGenCBSRapport.Genereer>: De gegevens voor het CBS-bestand konden niet gelezen worden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from syslog");
        chosen_.clear();
        proposed_.clear();
        printTitle_.clear();
        // Has to come after the clearing, since most cases set chosen_ here.
        c.arrange(*this);
        for (const auto& [text, answer] : c.messages) messages->Expect(text, answer);
        // The folder failure is told with the reason the system gives.
        if (QString(c.name) == "a folder that does not exist") messages->AnswerAll(ui::mrOk);
        rep_.Genereer();
        messages->AnswerNone();
        // Repaired before the checks, because a failing ASSERT leaves the test at once and the
        // table would stay renamed. With "if exists" it does nothing in the other cases.
        CustomerExec("rename table if exists omd_weg to omd");
        TFCvsComProc::SetLocalWorkFolder(work_.path());
        // The texts are copied before Clear empties the list for the next case.
        const QStringList shown = messages->Texts();
        EXPECT_EQ(messages->Pending(), 0);
        if (QString(c.name) == "a folder that does not exist") {
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_TRUE(shown.last().startsWith("Het CBS-bestand is niet opgeslagen als /geen/map/cbs.ASC.")) << shown.last().toStdString();
        }
        messages->Clear();
        EXPECT_TRUE(rep_.FileName.isEmpty());
        EXPECT_TRUE(printTitle_.isEmpty());
        EXPECT_TRUE(TargetFiles().isEmpty());
        EXPECT_TRUE(WorkFiles().isEmpty()) << WorkFiles().join(", ").toStdString();
        EXPECT_FALSE(QFile::exists(noFolder));
        // An empty text starts with the terminating zero, so a case without a log entry skips this
        // check.
        if (*c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << LogRows().join("\n").toStdString();
        }
        // Undoes the first case in the table and in the settings held in memory.
        CustomerExec("update syspar set CBSCorrNr = 'CBS-7'");
        FSettings->FirstInit(Host());
    }
}

}  // namespace
