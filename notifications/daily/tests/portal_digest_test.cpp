// Tests of the daily run's client-portal digest on MariaDB and the test mail server: one mail per
// account and client, reminders of what is close, staff notes when a client acts, and nothing
// marked as mailed that the server did not take.
#include "notifications/daily/tests/daily_checks_fixture.h"

#include "core/data/install_settings.h"
#include "tests/support/mime_reader.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <QRegularExpression>
#include <QUuid>

namespace {

using namespace dailychecks;

// One message from the mail server's folder. The bytes are kept beside the decoded texts because
// the check on line endings needs the message as it was stored.
struct PortalMail {
    QString to;
    QString subject;
    QString body;  // decoded
    QByteArray raw;
};

// Fixture for the portal digest. It points the customer's mail settings at the test server, fills
// the portal with two clients' documents, appointments and tasks, and reads the results back from
// the database and the server's mail folder. That folder is shared with earlier runs, so a tag per
// test, put in the company name and the addresses, tells this test's mails apart.
class PortalDigestTest : public DailyChecksTest {
protected:
    void SetUp() override {
        DailyChecksTest::SetUp();
        // A skip or fatal failure in the base setup returns from that function alone, so this one
        // has to stop by itself before it touches the settings file.
        if (IsSkipped() || HasFatalFailure()) return;
        ORVAT_REQUIRE_SERVICE("smtp");
        const testsupport::TestEnv& env = testsupport::TestEnv::Get();
        // Mails of earlier runs stay in the server's folder: this test's own carry its tag.
        tag_ = QUuid::createUuid().toString(QUuid::Id128).left(8);
        // Subject and body are compared with this name as it stands, so the ampersand must come
        // through the mail unescaped.
        company_ = "Zorg & Co " + tag_;
        // The old text must be read before the file is opened for writing, which truncates it.
        // TearDown writes it back.
        install_ = ReadAll(TFInstallSettings::FileName());
        QFile ini(TFInstallSettings::FileName());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The original settings stay in front and the two sections are added behind them. The
        // portal address returns in the footer of each digest.
        ini.write((install_ + "\n[Mail]\nCaFile=" + env.Value("ORVAT_SMTP_CA") +
                   "\n[Web]\nPortaalUrl=https://portaal.orvat.test/acme\n").toUtf8());
        ini.close();
        // The five values are filled in by one arg() call, so a percent sign inside a password is
        // not taken for a further marker.
        QString sql = QString("update syspar set BdrNaam = '%1', EMailAdres = 'zorg@orvat.test', EMailHost = '%2',"
                              " EMailPort = %3, EMailUser = '%4', EMailPW = '%5';")
                          .arg(company_, env.Value("ORVAT_SMTP_HOST"), env.Value("ORVAT_SMTP_PORT"),
                               env.Value("ORVAT_SMTP_USER"), env.Value("ORVAT_SMTP_PASSWORD"));
        // The tests refer to these rows by number: 51 to 53 are documents, 61 to 64 appointments
        // and 71 to 73 tasks. A cp_rechten row links one to an account through Item and Item_Id,
        // where Item 0 is a document for the client, 1 an appointment, 2 a task and 3 a document
        // the client uploaded.
        sql += "delete from cp_rechten; delete from cp_digest; delete from cp_accounts; delete from portaal_afs; delete from portaal_taken;"
               "delete from documenten; delete from zin; delete from omd; delete from pgb; delete from alg;"
               "delete from ppt; delete from traject_deeln;"
               "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Regio_Id) values (302, 'Mulder', '', 'Bas', 1);"
               "insert into documenten (Ident, Client_Id, DocName) values (51, 301, 'Zorgplan 2026'), (52, 302, 'Verslag'),"
               " (53, 301, 'Foto paspoort');"
               "insert into portaal_afs (Ident, Client_Id, Oms, VanDate) values"
               " (61, 301, 'Evaluatiegesprek', '2026-03-31 10:15:00'), (62, 301, 'Huisbezoek', '2026-04-01 10:00:00'),"
               " (63, 301, 'Intake', '2026-04-01 00:00:00'), (64, 301, 'Vorige week', '2026-03-20 09:00:00');"
               "insert into portaal_taken (Ident, Client_Id, Oms, Datum) values"
               " (71, 301, 'Vragenlijst invullen', '2026-04-01'), (72, 302, 'Rooster doorgeven', '2026-04-02'),"
               " (73, 301, 'Medicijnlijst bijwerken', '2026-04-05');";
        // The staff notes need their note types and the rights of roles 30 and 32 on them.
        // Category 119 gets Ident 1019, and so on up to 1021.
        for (int cat : {119, 120, 121})
            sql += QString("insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms, Alarm) values"
                           " (%1, %2, 2, 0, %2, 'Melding %2', 0);"
                           "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (30, %1, 0), (32, %1, 0);")
                       .arg(cat + 900)
                       .arg(cat);
        CustomerExec(sql);
    }
    // GoogleTest calls this also after a skipped or failed SetUp, so each step has to cope with a
    // setup that got only part of the way.
    void TearDown() override {
        // Empty means that SetUp did not get as far as reading the settings. Writing then would
        // wipe a file that was not changed.
        if (!install_.isEmpty()) {
            QFile ini(TFInstallSettings::FileName());
            if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) ini.write(install_.toUtf8());
        }
        // A test that stops at an ASSERT does not reach its own drop, and a trigger left behind
        // would refuse the writes of the next test.
        CustomerExec("drop trigger if exists cp_refuse; drop trigger if exists notes_refuse");
        // The child sleeps without end once it has reached the commit, so it has to be killed here
        // if the test stopped before doing so.
        if (child_.state() != QProcess::NotRunning) {
            child_.kill();
            child_.waitForFinished();
        }
        DailyChecksTest::TearDown();
    }

    // A file that cannot be opened gives an empty string, which TearDown takes as nothing to
    // restore.
    static QString ReadAll(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // An address of this test: "who-tag@orvat.test".
    QString Addr(const QString& who) const { return who + "-" + tag_ + "@orvat.test"; }
    // Client 0 makes an account that is not tied to one client. Its digests greet the account's
    // own name and say whose portal they are about; an account tied to a client is greeted with
    // that client's full name, so "Vera" becomes "Vera de Visser".
    void Account(int id, int client, const QString& naam, const QString& email, int active = 1) {
        CustomerExec(QString("insert into cp_accounts (Ident, Client_Id, Naam, EMail, Active) values (%1, %2, '%3', '%4', %5)")
                         .arg(id)
                         .arg(client)
                         .arg(naam, email)
                         .arg(active));
    }
    // cp_rechten rows: "(Ident, Item, Client_Id, Account_Id, Item_Id, Status)".
    void Items(const QString& values) {
        CustomerExec("insert into cp_rechten (Ident, Item, Client_Id, Account_Id, Item_Id, Status) values " + values);
    }
    // Gives the whole table as one text, such as "1:1,2:3", so an unexpected change to another
    // item fails the test too. A document goes from 0 to 1 when it is mailed; an appointment or
    // task goes on to 2 when it is reminded. Status 3 means that the client has acted, and 10 that
    // this has been dealt with, as it also does for an upload.
    QString Statuses() const {
        return Value("select group_concat(concat(Ident, ':', Status) order by Ident) from cp_rechten");
    }
    // The mails this test sent to the address, oldest first.
    QList<PortalMail> MailsTo(const QString& to) const {
        QList<PortalMail> out;
        const QDir dir(testsupport::TestEnv::Get().Value("ORVAT_SMTP_MAILDIR"));
        // Sorting by name gives the oldest first as long as the server names its files in order of
        // arrival. Tests that take the last mail or skip the first two rely on this.
        for (const QString& name : dir.entryList({"*.eml"}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray raw = f.readAll();
            const testsupport::MimeEntity m = testsupport::ParseMime(raw);
            // The recipient is taken from this header and not from To, and must match the whole
            // address.
            if (QString::fromLatin1(m.Header("x-orvat-rcpt-to")) != to) continue;
            out << PortalMail{to, testsupport::DecodeWords(m.Header("subject")), QString::fromUtf8(m.Decoded()), raw};
        }
        return out;
    }
    // Searches the raw bytes for the tag, whoever the mail is addressed to, so a digest that went
    // to an unexpected address is counted as well. The tag is plain hexadecimal text and stays
    // readable in an address header.
    int MailsOfThisTest() const {
        int n = 0;
        const QDir dir(testsupport::TestEnv::Get().Value("ORVAT_SMTP_MAILDIR"));
        for (const QString& name : dir.entryList({"*.eml"}, QDir::Files)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(tag_.toUtf8())) ++n;
        }
        return n;
    }
    QString Subject() const { return "Meldingen vanuit het " + company_ + "-cliëntportaal."; }

    // install_ holds the settings file as it was before the test.
    QString tag_, company_, install_;
    // A member and not a local variable, so that TearDown can still reach the process after a
    // failed assertion.
    QProcess child_;
};

// The child of the kill case: this binary again, running the day's digest up to the commit of
// the first group's statuses, where it says so and waits to be killed.
constexpr char kChildParams[] = "ORVAT_DIGEST_CHILD_PARAMS";
// Carries the time at which the child's run takes place, as the parent's clock setting does not
// reach another process.
constexpr char kChildMoment[] = "ORVAT_DIGEST_CHILD_MOMENT";
// The child prints this line and the parent waits for it, so both sides must use the same text.
constexpr char kBeforeCommit[] = "before the commit";

// The DISABLED_ prefix keeps this out of ordinary runs; the parent starts it with a filter and the
// flag that allows disabled tests. It makes its own thread and connection from the parameters in
// the environment, because nothing of the parent's fixture exists in this process.
TEST(PortalDigestChild, DISABLED_RunsTheDigestUntilItIsKilledBeforeTheCommit) {
    // Someone may run the disabled tests by hand. Without parameters there is no database to work
    // on, so the test steps aside.
    if (qEnvironmentVariableIsEmpty(kChildParams)) GTEST_SKIP() << "started by the kill case only";
    TNotesRunSetup s;
    s.params = db::ConnectionParams::FromText(qEnvironmentVariable(kChildParams));
    s.connectionName = QStringLiteral("NoteConnectChild");
    s.logLevel = 1;
    s.userId = 5;
    TNotesThread t(s);
    const QString moment = qEnvironmentVariable(kChildMoment);
    // The timestamp variable fixes NOW() for this session, so the child works on the parent's day
    // and not on the real one. The hook must be in place before the thread starts.
    t.OnConnected = [moment](db::Connection& c) {
        c.Execute(QStringLiteral("set timestamp = unix_timestamp('%1')").arg(moment));
    };
    // Despite the hook's name, the commit has not happened yet when this step is reported: a run
    // stopped here leaves the statuses as they were.
    t.AfterStep = [](const QString& step) {
        if (step != "CheckClientPortaal.Commit") return;
        std::printf("%s\n", kBeforeCommit);
        // Output to a pipe is buffered. Without the flush the line would stay in this process and
        // the parent would wait for it without end.
        std::fflush(stdout);
        // Holding the worker here keeps the transaction open until the kill arrives.
        for (;;) QThread::sleep(60);
    };
    t.start();
    t.wait();
    // Reached when the run ends by itself. The child then exits, the parent's wait for output
    // stops, and its assertion shows what was printed.
    FAIL() << "the run ended without reaching the commit";
}

// Six items over two accounts must give three mails, as a digest is made per pair of account and
// client: Els gets one for client 301 and one for 302, Vera one for 301.
TEST_F(PortalDigestTest, AnAccountOfTwoClientsGetsOneDigestPerClientNamingEach) {
    Account(81, 0, "Els Jansen", Addr("els"));
    Account(82, 301, "Vera", Addr("vera"));
    // Nothing here is close enough for a reminder before 30 March.
    Items("(1, 0, 301, 81, 51, 0), (2, 1, 301, 81, 62, 0), (3, 2, 302, 81, 72, 0), (4, 0, 302, 81, 52, 0),"
          " (5, 0, 301, 82, 51, 0), (6, 2, 301, 82, 73, 0)");
    ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
    const QList<PortalMail> els = MailsTo(Addr("els"));
    // This has to be an ASSERT, since both elements are read by index below.
    ASSERT_EQ(els.size(), 2);
    const QString crlf = "\r\n";
    const QString footer = "Voor meer informatie kun je inloggen in het cliëntportaal: https://portaal.orvat.test/acme" +
                           crlf + crlf + "Afzender: " + company_ + "." + crlf;
    // The order in which the two digests were sent is not part of the test. The texts are equal up
    // to the client's name, so sorting puts them in order of that name.
    QStringList bodies{els[0].body, els[1].body};
    bodies.sort();  // Bas before Vera
    EXPECT_EQ(bodies[0], "Beste Els Jansen," + crlf + crlf + "Deze email is gegenereerd vanuit het " + company_ +
                             "-cliëntportaal." + crlf + crlf +
                             "Vanuit het cliëntportaal van Bas Mulder hebben we de volgende melding(en) voor je." + crlf + crlf +
                             "De volgende nieuwe document(en) staan voor je klaar:" + crlf + "  - Verslag" + crlf + crlf +
                             "De volgende nieuwe taken staan voor je klaar:" + crlf +
                             "  - Rooster doorgeven (datum: 02-04-2026)" + crlf + crlf + footer);
    EXPECT_TRUE(bodies[1].contains("Vanuit het cliëntportaal van Vera de Visser hebben we"));
    EXPECT_TRUE(bodies[1].contains("De volgende nieuwe afspraken zijn gemaakt:" + crlf +
                                   "  - Huisbezoek (datum: 01-04-2026, tijd: 10:00)" + crlf));
    // What belongs to Bas must not turn up in the digest about Vera, though the same person
    // receives both.
    EXPECT_FALSE(bodies[1].contains("Verslag"));
    for (const PortalMail& m : els) {
        EXPECT_EQ(m.subject, Subject());
        // Every line of the message ends in CRLF, none in a bare CR or LF.
        EXPECT_FALSE(m.raw.contains(QByteArray("\r\r")) || QString::fromLatin1(m.raw).contains(QRegularExpression("[^\r]\n|\r[^\n]")));
    }
    const QList<PortalMail> vera = MailsTo(Addr("vera"));
    ASSERT_EQ(vera.size(), 1);
    EXPECT_TRUE(vera[0].body.startsWith("Beste Vera de Visser," + crlf));
    // An account of one client gets the sentence without a client's name.
    EXPECT_TRUE(vera[0].body.contains("Vanuit het cliëntportaal hebben we de volgende melding(en) voor je." + crlf + crlf +
                                      "De volgende nieuwe document(en) staan voor je klaar:" + crlf + "  - Zorgplan 2026" + crlf +
                                      crlf + "De volgende nieuwe taken staan voor je klaar:" + crlf +
                                      "  - Medicijnlijst bijwerken (datum: 05-04-2026)"));
    EXPECT_EQ(Statuses(), "1:1,2:1,3:1,4:1,5:1,6:1");
    // Again the same day: nothing more, and the next day only what has come close.
    const QString first = Totals();
    ASSERT_EQ(RunOn("2026-03-29 09:00:00"), RunOutcome::Completed);
    EXPECT_EQ(Totals(), first);
    // Two mails for Els and one for Vera, unchanged by the second run.
    EXPECT_EQ(MailsOfThisTest(), 3);
    EXPECT_EQ(Statuses(), "1:1,2:1,3:1,4:1,5:1,6:1");
    // The next day the appointment of 1 April 10:00 and the task of 2 April have come within
    // three days: one reminder for each of Els's clients, none for Vera's own account.
    ASSERT_EQ(RunOn("2026-03-30"), RunOutcome::Completed);
    EXPECT_EQ(MailsOfThisTest(), 5);
    // Skips the two digests of 29 March, which are still in the folder.
    const QList<PortalMail> later = MailsTo(Addr("els")).mid(2);
    ASSERT_EQ(later.size(), 2);
    const QString reminders = later[0].body + later[1].body;
    EXPECT_TRUE(reminders.contains("Een herinnering voor de volgende afspraken:" + crlf +
                                   "  - Huisbezoek (datum: 01-04-2026, tijd: 10:00)" + crlf));
    EXPECT_TRUE(reminders.contains("Een herinnering aan de volgende taken:" + crlf + "  - Rooster doorgeven (datum: 02-04-2026)" + crlf));
    // Items 2 and 3 were reminded. Item 6, a task of 5 April, is still six days away, and
    // documents stay at 1.
    EXPECT_EQ(Statuses(), "1:1,2:2,3:2,4:1,5:1,6:1");
}

TEST_F(PortalDigestTest, AppointmentsAndTasksAreRemindedOnceFromThreeDaysBefore) {
    Account(81, 301, "Vera", Addr("vera"));
    // Each case describes one cp_rechten row, the text its mail must contain and the status it
    // must end with.
    struct Case {
        const char* name;
        int item, itemId, status;
        const char* line;  // "" no reminder
        int after;         // the status afterwards
    };
    // Today is 29 March 2026, the day summer time begins.
    const Case cases[] = {
        {"an appointment in two days", 1, 61, 1, "Een herinnering voor de volgende afspraken:\r\n  - Evaluatiegesprek (datum: 31-03-2026, tijd: 10:15)", 2},
        {"three days ahead at 10:00: not yet", 1, 62, 1, "", 1},
        {"three days ahead at midnight", 1, 63, 1, "  - Intake (datum: 01-04-2026, tijd: 00:00)", 2},
        {"an appointment already past", 1, 64, 1, "  - Vorige week (datum: 20-03-2026, tijd: 09:00)", 2},
        {"reminded before", 1, 61, 2, "", 2},
        {"a task three days ahead", 2, 71, 1, "Een herinnering aan de volgende taken:\r\n  - Vragenlijst invullen (datum: 01-04-2026)", 2},
        {"a task four days ahead", 2, 72, 1, "", 1},
        {"a document mailed before is never reminded", 0, 51, 1, "", 1},
    };
    // Mails pile up in the folder over the cases, so this running total is what the next count is
    // compared with.
    int mails = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 9 is used again for each case. The digest marks go too, as they belong to the same
        // account and client and would carry over into the next case.
        CustomerExec(QString("delete from cp_rechten; delete from cp_digest; insert into cp_rechten (Ident, Item, Client_Id,"
                             " Account_Id, Item_Id, Status) values (9, %1, 301, 81, %2, %3)")
                         .arg(c.item)
                         .arg(c.itemId)
                         .arg(c.status));
        ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
        const QList<PortalMail> all = MailsTo(Addr("vera"));
        if (*c.line) {
            ASSERT_EQ(all.size(), mails + 1);
            EXPECT_TRUE(all.last().body.contains(QString::fromUtf8(c.line))) << all.last().body.toStdString();
            mails = all.size();
        } else {
            EXPECT_EQ(all.size(), mails);
        }
        EXPECT_EQ(Statuses(), QString("9:%1").arg(c.after));
        // The next day a reminder is not mailed again, and what has come close since is.
        ASSERT_EQ(RunOn("2026-03-30"), RunOutcome::Completed);
        // A day later the items that were just too far away have come within reach: appointment 62
        // of 1 April 10:00 and task 72 of 2 April. They give one more mail and go from 1 to 2. A
        // document also stands at 1 but has no date to be reminded of, so it is left out.
        const int extra = c.after == 1 && c.item != 0 ? 1 : 0;
        EXPECT_EQ(MailsTo(Addr("vera")).size(), mails + extra);
        mails += extra;
        EXPECT_EQ(Statuses(), QString("9:%1").arg(c.after + extra));
    }
}

TEST_F(PortalDigestTest, ClientActionsGiveStaffNotesUnderTheCurrentServiceAndNoMail) {
    Account(81, 301, "Vera", Addr("vera"));
    // The services decide under which group the notes are filed; the client's actions are the same
    // in all cases.
    struct Case {
        const char* name;
        const char* services;  // statements giving client 301 its services
        int groep;             // the notes' group; -1 none
    };
    // In the second case the ended OZL has the later indication, 31 December 2027 against the
    // project's 30 September 2026, and still the project's group 4 is expected: an ended service
    // does not count. In the third the group follows the indication that ends on 31 August, 6, and
    // not the one of 31 May, 0.
    const Case cases[] = {
        {"OZL running", "insert into zin (Client_Id, Status) values (301, 1);"
                        "insert into indhistory (Client_Id, ZinPGB, EndDate) values (301, 0, '2026-12-31')", 0},
        {"OZL ended, a project running later", "insert into zin (Client_Id, Status) values (301, 2);"
                        "insert into indhistory (Client_Id, ZinPGB, EndDate) values (301, 0, '2027-12-31');"
                        "insert into ppt (Ident, Naam, EindDatum) values (41, 'Groep', '2026-09-30');"
                        "insert into traject_deeln (Client_Id, Traject_Id, Actief) values (301, 41, 1)", 4},
        {"OMD beside an older OZL indication", "insert into zin (Client_Id, Status) values (301, 3);"
                        "insert into omd (Client_Id, Status) values (301, 0);"
                        "insert into indhistory (Client_Id, ZinPGB, EndDate) values (301, 0, '2026-05-31'), (301, 6, '2026-08-31')", 6},
        {"general trajectory", "insert into alg (Client_Id, Status) values (301, 1);"
                        "insert into algtraject (Client_Id, Status, EndDate) values (301, 3, '2026-10-01')", 11},
        {"no current service: ended participation only", "insert into ppt (Ident, Naam, EindDatum) values (41, 'Groep', '2026-09-30');"
                        "insert into traject_deeln (Client_Id, Traject_Id, Actief) values (301, 41, 0)", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOutput();
        // Rows 1 and 2 are a confirmed appointment and a finished task, row 3 is a new upload and
        // row 4 an upload with another status, which the run must leave alone.
        CustomerExec(QString("delete from zin; delete from omd; delete from alg; delete from algtraject; delete from indhistory;"
                             "delete from ppt; delete from traject_deeln; delete from cp_rechten;"
                             "insert into cp_rechten (Ident, Item, Client_Id, Account_Id, Item_Id, Status) values"
                             " (1, 1, 301, 81, 61, 3), (2, 2, 301, 81, 71, 3), (3, 3, 301, 81, 53, 0), (4, 3, 301, 81, 52, 1);") +
                     c.services);
        ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
        EXPECT_EQ(MailsOfThisTest(), 0);
        // Closed with or without a note; an upload already handled otherwise stays as it is.
        EXPECT_EQ(Statuses(), "1:10,2:10,3:10,4:1");
        // Without a current service there is no group to file a note under. The items are closed
        // all the same, so they do not come back in later runs.
        if (c.groep < 0) {
            EXPECT_EQ(Count("notes", "Cat in (119, 120, 121)"), 0);
            continue;
        }
        // One note per kind of action is expected, with SourceId 0 because it stands for one or
        // more items together. The query does not filter on category, so an extra note for this
        // client would fail here as well.
        EXPECT_EQ(Value("select group_concat(concat(Cat, ' ', Groep, ' ', Type, ' ', SourceId, ' ', cast(Datum as date)) "
                        "order by Cat) from notes where OwnerId = 5 and ClientId = 301"),
                  QString("119 %1 0 0 2026-03-29,120 %1 0 0 2026-03-29,121 %1 0 0 2026-03-29").arg(c.groep));
        EXPECT_EQ(NoteOf(119), "Cliëntportaal: In het protaal van cliënt Vera de Visser is zijn één of meerdere afspraken bevestigd.");
        EXPECT_EQ(NoteOf(120), "Cliëntportaal: In het protaal van cliënt Vera de Visser is zijn één of meerdere taken gereed gemeld.");
        EXPECT_EQ(NoteOf(121), "Cliëntportaal: In het protaal van cliënt Vera de Visser zijn één of meerdere documenten geupload.");
        const QString first = Totals();
        // The items are closed by now, so a second run finds no action to report.
        ASSERT_EQ(RunOn("2026-03-29 09:00:00"), RunOutcome::Completed);
        EXPECT_EQ(Totals(), first);
    }
}

TEST_F(PortalDigestTest, AMailTheServerRefusesLeavesItsItemsForTheNextRun) {
    const QString refused = testsupport::TestEnv::Get().Value("ORVAT_SMTP_REFUSED_PREFIX");
    // Without the prefix nothing would mark the address of account 81 as one the server must
    // refuse, and the test would prove nothing.
    ASSERT_FALSE(refused.isEmpty());
    Account(81, 301, "Vera", refused + "-" + tag_ + "@orvat.test");
    // The address contains a line break followed by the text of another header. The run must treat
    // it as no valid address and send nothing for it, not even to the part before the break.
    Account(82, 0, "Regel\r\nBcc: x@orvat.test", Addr("kop") + "\r\nBcc: buiten@orvat.test");
    Account(83, 0, "Geen adres", "geen adres");
    Account(84, 302, "Bas", Addr("bas"));
    Account(85, 302, "Oud", Addr("oud"), 0);  // inactive: never read
    Items("(1, 0, 301, 81, 51, 0), (2, 1, 301, 81, 61, 1), (3, 0, 301, 82, 51, 0), (4, 0, 301, 83, 51, 0),"
          " (5, 0, 302, 84, 52, 0), (6, 0, 302, 85, 52, 0)");
    ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
    // The other accounts' mails went out; the refused and the invalid addresses are logged.
    EXPECT_EQ(MailsTo(Addr("bas")).size(), 1);
    // The one mail is that of Bas. Nothing carrying this test's tag went out for the other four
    // accounts.
    EXPECT_EQ(MailsOfThisTest(), 1);
    // Item 2 came in at 1 and stays there, so its reminder is still due. Item 6 hangs on the
    // inactive account.
    EXPECT_EQ(Statuses(), "1:0,2:1,3:0,4:0,5:1,6:0");
    const QString log = Syslog();
    EXPECT_TRUE(log.contains("<TNotesThread.CheckClientPortaal>: Portaalaccount 81: ")) << log.toStdString();
    EXPECT_TRUE(log.contains("Portaalaccount 82 heeft geen geldig e-mailadres")) << log.toStdString();
    EXPECT_TRUE(log.contains("Portaalaccount 83 heeft geen geldig e-mailadres")) << log.toStdString();
    // The address mended, the next run sends what was left, once.
    CustomerExec(QString("update cp_accounts set EMail = '%1' where Ident = 81").arg(Addr("vera")));
    ASSERT_EQ(RunOn("2026-03-29 09:00:00"), RunOutcome::Completed);
    ASSERT_EQ(RunOn("2026-03-29 10:00:00"), RunOutcome::Completed);
    // The new document and the reminder that were left over travel in one mail, and the third run
    // adds none.
    const QList<PortalMail> vera = MailsTo(Addr("vera"));
    ASSERT_EQ(vera.size(), 1);
    EXPECT_TRUE(vera[0].body.contains("  - Zorgplan 2026\r\n"));
    EXPECT_TRUE(vera[0].body.contains("Een herinnering voor de volgende afspraken:\r\n  - Evaluatiegesprek"));
    EXPECT_EQ(Statuses(), "1:1,2:2,3:0,4:0,5:1,6:0");
}

// The notes and the closing of the items must succeed or fail together. A note without a closed
// item would be written again by the next run, and a closed item without a note would be lost to
// the staff.
TEST_F(PortalDigestTest, WhatCannotBeWrittenIsRolledBackWholeAndDoneOnceByTheNextRun) {
    Account(81, 301, "Vera", Addr("vera"));
    CustomerExec("insert into zin (Client_Id, Status) values (301, 1);"
                 "insert into indhistory (Client_Id, ZinPGB, EndDate) values (301, 0, '2026-12-31')");
    // An upload and a confirmed appointment, so the final run owes a note in category 121 and one
    // in 119, and none in 120.
    Items("(1, 3, 301, 81, 53, 0), (2, 1, 301, 81, 61, 3)");
    struct Case {
        const char* name;
        const char* trigger;
    };
    // The first trigger stops the note itself. The second lets notes be inserted and refuses the
    // status, so finding no notes afterwards shows that they were rolled back.
    const Case cases[] = {
        {"the notes refused",
         "create trigger notes_refuse before insert on notes for each row signal sqlstate '45000' set message_text = 'notes are full'"},
        {"the status refused",
         "create trigger cp_refuse before update on cp_rechten for each row signal sqlstate '45000' set message_text = 'portal is locked'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOutput();
        CustomerExec(c.trigger);
        // The run as a whole still completes; the failure shows in the log and in what was left
        // undone.
        ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
        EXPECT_EQ(Statuses(), "1:0,2:3");
        EXPECT_EQ(Count("notes", "Cat in (119, 120, 121)"), 0);
        EXPECT_FALSE(Syslog().isEmpty());
        CustomerExec("drop trigger if exists notes_refuse; drop trigger if exists cp_refuse");
    }
    ASSERT_EQ(RunOn("2026-03-29 09:00:00"), RunOutcome::Completed);
    ASSERT_EQ(RunOn("2026-03-29 10:00:00"), RunOutcome::Completed);
    EXPECT_EQ(Statuses(), "1:10,2:10");
    EXPECT_EQ(NotesOf(119), 1);
    EXPECT_EQ(NotesOf(121), 1);
    EXPECT_EQ(MailsOfThisTest(), 0);
}

// A digest the server took whose statuses did not reach the database: the next run settles it
// and mails nothing twice; the other account's digest goes out in the same run.
TEST_F(PortalDigestTest, ADigestSentButNotSettledIsSettledByTheNextRunAndNotMailedAgain) {
    Account(81, 301, "Vera", Addr("vera"));
    Account(84, 302, "Bas", Addr("bas"));
    // Three ways to lose the statuses after the server took the mail: the database refuses them,
    // the connection is gone, or the whole process is.
    enum class Failure { Refused, LinkDropped, Killed };
    const struct {
        const char* name;
        Failure failure;
    } cases[] = {{"the status write refused", Failure::Refused},
                 {"the link dropped before the commit", Failure::LinkDropped},
                 {"the program killed before the commit", Failure::Killed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOutput();
        CustomerExec("delete from cp_rechten; delete from cp_digest;");
        Items("(1, 0, 301, 81, 51, 0), (2, 2, 301, 81, 73, 0), (3, 0, 302, 84, 52, 0)");
        // Counted before the failure, because the mails of the earlier cases are still in the
        // folder.
        const int vera = MailsTo(Addr("vera")).size(), bas = MailsTo(Addr("bas")).size();
        switch (c.failure) {
        case Failure::Refused:
            // Only Vera's items refuse their status.
            CustomerExec("create trigger cp_refuse before update on cp_rechten for each row "
                         "if new.Account_Id = 81 then signal sqlstate '45000' set message_text = 'portal is locked'; end if");
            ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
            // The refusal concerns account 81 alone; the run goes on and settles item 3 of Bas.
            EXPECT_EQ(Statuses(), "1:0,2:0,3:1");
            EXPECT_TRUE(Syslog().contains("Portaalaccount 81: het bericht is verstuurd, maar de status kon niet worden "
                                          "opgeslagen"))
                << Syslog().toStdString();
            CustomerExec("drop trigger cp_refuse");
            break;
        case Failure::LinkDropped: {
            // The hook is called at every commit step. The flag limits the cut to the first, so
            // that the rest of the run can go on.
            bool dropped = false;
            ASSERT_EQ(RunOn("2026-03-29",
                            [&](TNotesThread& t, const QString& step) {
                                if (step != "CheckClientPortaal.Commit" || dropped) return;
                                dropped = true;
                                // connection_id() gives the id of the session that asks, so it
                                // must be asked over the worker's own connection. The kill itself
                                // comes from the test's connection, and the server rolls back the
                                // open transaction.
                                const QString id =
                                    t.WorkerConnection()->Execute("select connection_id()").rows.value(0).value(0).toString();
                                CustomerExec("kill connection " + id);
                            }),
                      RunOutcome::Completed);
            EXPECT_TRUE(dropped);
            // Looks at Vera's items alone; those of Bas are checked after the recovering runs.
            EXPECT_EQ(Value("select group_concat(concat(Ident, ':', Status) order by Ident) from cp_rechten "
                            "where Account_Id = 81"),
                      "1:0,2:0");
            break;
        }
        case Failure::Killed: {
            // The child starts its thread directly and not through RunOn, so the marks of an
            // earlier run are cleared here.
            CustomerExec("update syspar set CheckNoteDate = null, CheckNoteStart = null");
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(kChildParams, FData->Params.ToText());
            env.insert(kChildMoment, "2026-03-29 07:30:00");
            // Under sharding GoogleTest may assign the child's single test to another shard. The
            // child would then run nothing and the kill would have no target.
            for (const char* shard : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
                env.remove(QString::fromLatin1(shard));
            child_.setProcessEnvironment(env);
            // Error output joins the text that is shown when the child ends too early.
            child_.setProcessChannelMode(QProcess::MergedChannels);
            child_.start(QCoreApplication::applicationFilePath(),
                         {"--gtest_filter=PortalDigestChild.*", "--gtest_also_run_disabled_tests"});
            // The line may arrive in pieces, so the output is gathered until it contains the whole
            // text. The wait has no time limit but ends when the child exits.
            QByteArray out;
            while (!out.contains(kBeforeCommit) && child_.waitForReadyRead(-1)) out += child_.readAll();
            ASSERT_TRUE(out.contains(kBeforeCommit)) << out.toStdString();
            child_.kill();  // SIGKILL
            ASSERT_TRUE(child_.waitForFinished(-1));
            // A crash exit confirms that the signal ended the child and that it did not finish by
            // itself.
            EXPECT_EQ(child_.exitStatus(), QProcess::CrashExit);
            // The child died at its first commit, so Vera's statuses were lost and the group of
            // Bas was not settled either.
            EXPECT_EQ(Statuses(), "1:0,2:0,3:0");
            break;
        }
        }
        // The mail went out once.
        EXPECT_EQ(MailsTo(Addr("vera")).size(), vera + 1);
        ClearOutput();
        ASSERT_EQ(RunOn("2026-03-29 09:00:00"), RunOutcome::Completed);
        // Task 73 is of 5 April, six days after this run, so no reminder comes in between and one
        // mail for Vera remains the right count.
        ASSERT_EQ(RunOn("2026-03-30"), RunOutcome::Completed);
        EXPECT_EQ(MailsTo(Addr("vera")).size(), vera + 1);
        EXPECT_EQ(MailsTo(Addr("bas")).size(), bas + 1);
        EXPECT_EQ(Statuses(), "1:1,2:1,3:1");
        // Status 2 is a settled mark. Both accounts must end there with a single row.
        EXPECT_EQ(Value("select group_concat(concat(Account_Id, ':', Status) order by Account_Id) from cp_digest"),
                  "81:2,84:2");
        // That message is for a mail whose fate is unknown. Here the server had answered, so the
        // mark must already have recorded this apart from the lost statuses.
        EXPECT_FALSE(Syslog().contains("mogelijk niet verstuurd")) << Syslog().toStdString();
    }
}

// A run that ended between its mark and the server's answer cannot know whether the mail went:
// it is not mailed again, and the log says it may not have arrived.
TEST_F(PortalDigestTest, ADigestWhoseSendWasNotAnsweredIsNotMailedAgainAndLogged) {
    Account(81, 301, "Vera", Addr("vera"));
    // Item 1 was in the interrupted digest and still has its old status. Item 2 was in it too, but
    // has since moved on to 3.
    Items("(1, 0, 301, 81, 51, 0), (2, 2, 301, 81, 73, 3)");
    // The mark as a run killed while sending left it; the client has done the task since.
    CustomerExec("insert into cp_digest (Account_Id, Client_Id, Datum, Status, Items) values"
                 " (81, 301, '2026-03-28', 0, '1:1,2:1')");
    ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
    EXPECT_EQ(MailsTo(Addr("vera")).size(), 0);
    // The mark's list "1:1,2:1" pairs an item with the status the digest would have given it. Item
    // 1 gets its status from there without a new mail.
    EXPECT_EQ(Value("select Status from cp_rechten where Ident = 1"), "1");
    EXPECT_EQ(Value("select Status from cp_digest"), "2");
    // The message names the date of the mark, 28 March, and not that of the run that found it.
    EXPECT_TRUE(Syslog().contains("Portaalaccount 81: het bericht van 28-03-2026 is mogelijk niet verstuurd")) << Syslog().toStdString();
}

}  // namespace
