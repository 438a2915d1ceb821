// Tests of the e-mail service against the loopback SMTP server (STARTTLS, AUTH): the messages
// are read back from the server's folder and parsed.
#include "core/tests/core_db_fixture.h"
#include "documents/mail/email.h"
#include "platform/ui/mail_compose.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"
#include "tests/support/mime_reader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QUuid>

#include <thread>

namespace {

using testsupport::DecodeWords;
using testsupport::MimeEntity;
using testsupport::MimeLeaves;
using testsupport::ParseMime;

// --- the fixture -----------------------------------------------------------------------------------

struct Outcome {
    // Stays false in the blank Outcome that Wait hands back for id 0 or after a timeout; the
    // completion slot in SetUp is what sets it, whether the mail was sent or failed.
    bool finished = false;
    bool sent = false;
    QString error;
};

// Gives each test a fresh FEmail against the test SMTP server. A test queues a mail and gets an
// id, Wait runs the event loop until outcomes_ has an entry for that id, and Stored or StoredOne
// then read back what the server wrote. The account comes from the syspar row (SetCompany) or from
// orvat.ini (WriteFallback), so a test sets these up before it sends.
class EmailTest : public coretest::CoreDbTest {
protected:
    // The order matters: the syspar row must exist before the settings are initialised, and the
    // certificate and the [Mail] section are in place before FEmail is made.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("smtp");
        // An ASSERT inside a helper ends just that helper. The wrapper makes SetUp stop as well,
        // instead of going on without a connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        // One row without any mail columns. SetCompany later updates this row and does not insert
        // one, so it must be here.
        CustomerExec("delete from syspar; insert into syspar (Ident, SysLogLevel) values (1, 1)");
        FSettings->FirstInit(Host());
        FSettings->Init();
        // The test CA lies in the installation folder, named relative to it.
        const QString ca = TFInstallSettings::PathOf("certificates/mail-ca.pem");
        // QFile::copy neither creates folders nor overwrites a file, hence the mkpath and the
        // remove first. The result of the remove is not checked, because there may be no earlier
        // copy.
        QDir().mkpath(QFileInfo(ca).absolutePath());
        QFile::remove(ca);
        ASSERT_TRUE(QFile::copy(env.Value("ORVAT_SMTP_CA"), ca));
        // Kept before any [Mail] section is added: WriteMailSection rebuilds the whole file from
        // this text, so a second call replaces the section and does not add another.
        install_ = ReadTextFile(TFInstallSettings::FileName());
        WriteMailSection({});
        FEmail = new TFEmail;
        // FEmail is also the context object, so a completion emitted on another thread is
        // delivered through the event loop of FEmail's own thread. That lets outcomes_ do without
        // a lock, and the connection ends when FEmail is deleted.
        QObject::connect(FEmail, &TFEmail::Finished, FEmail, [this](quint64 id, bool sent, const QString& error) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread()) << "completion off the main thread";
            outcomes_[id] = Outcome{true, sent, error};
        });
    }
    void TearDown() override {
        delete FEmail;  // waits for what is still under way
        FEmail = nullptr;
        // Both hooks are static and may hold lambdas that refer to a test's local variables, so
        // they must not outlive the test.
        TFEmail::MailOpener = nullptr;
        ui::MailComposeWindow::ChooseFiles = nullptr;
        CoreDbTest::TearDown();
    }

    // The [Mail] section of orvat.ini: CaFile plus these keys.
    void WriteMailSection(const QList<QPair<QString, QString>>& keys) {
        // Truncates and writes the file anew; it is closed, and so flushed, when ini goes out of
        // scope at the end of the function.
        QFile ini(TFInstallSettings::FileName());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString text = install_ + "\n[Mail]\nCaFile=certificates/mail-ca.pem\n";
        for (const auto& [key, value] : keys) text += key + "=" + value + "\n";
        ini.write(text.toUtf8());
    }
    // A complete fallback account. It uses the same server and login as SetCompanyComplete and
    // differs in the sender address, which is how a test can tell the two accounts apart.
    void WriteFallback(const QString& address = QStringLiteral("reserve@orvat.test")) {
        WriteMailSection({{"Address", address},
                          {"User", env.Value("ORVAT_SMTP_USER")},
                          {"Host", env.Value("ORVAT_SMTP_HOST")},
                          {"Port", env.Value("ORVAT_SMTP_PORT")},
                          {"Password", env.Value("ORVAT_SMTP_PASSWORD")}});
    }
    // Takes the values as they are, so a test can leave out or spoil a single field;
    // SetCompanyComplete is the variant with everything filled in.
    void SetCompany(const QString& address, const QString& host, int port, const QString& user, const QString& pw) {
        CustomerExec(QStringLiteral("update syspar set EMailAdres='%1', EMailHost='%2', EMailPort=%3, EMailUser='%4', "
                                    "EMailPW='%5'")
                         .arg(address, host)
                         .arg(port)
                         .arg(user, pw));
    }
    void SetCompanyComplete(const QString& address = QStringLiteral("bedrijf@orvat.test")) {
        SetCompany(address, env.Value("ORVAT_SMTP_HOST"), env.Value("ORVAT_SMTP_PORT").toInt(),
                   env.Value("ORVAT_SMTP_USER"), env.Value("ORVAT_SMTP_PASSWORD"));
    }

    // Runs the event loop until the mail has finished (the completion arrives on this thread).
    Outcome Wait(TFEmail::MailId id) {
        // Id 0 means nothing was queued, so no completion will come. The caller gets sent = false
        // with an empty error at once and does not sit out the 30 seconds.
        if (id == 0) return {};
        const QDeadlineTimer deadline(30000);
        while (!outcomes_.contains(id) && !deadline.hasExpired()) {
            // The completion arrives as an event on this thread; sleeping without processing
            // events would always run into the deadline. The short sleep below keeps the loop from
            // spinning.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        EXPECT_TRUE(outcomes_.contains(id)) << "mail " << id << " did not finish";
        // After a timeout value() yields a blank Outcome, so the caller sees a mail that was not
        // sent, next to the failure reported above.
        return outcomes_.value(id);
    }

    // The server's folder is not emptied here and may hold messages of other tests, so a UUID
    // behind the prefix makes the subject a key by which a test finds its own mail.
    static QString Unique(const QString& prefix) {
        return prefix + u' ' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    // The stored messages whose decoded subject is `subject`.
    QList<MimeEntity> Stored(const QString& subject) const {
        // Reads and parses the whole folder again on each call, so it shows the state of that
        // moment. Call it after Wait, when the server has taken the mail.
        QList<MimeEntity> found;
        const QDir dir(env.Value("ORVAT_SMTP_MAILDIR"));
        for (const QString& name : dir.entryList({"*.eml"}, QDir::Files)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const MimeEntity p = ParseMime(f.readAll());
            // On the wire a subject with characters such as ë or € is in encoded words, so it is
            // decoded before it is compared.
            if (DecodeWords(p.Header("subject")) == subject) found << p;
        }
        return found;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. With no match
    // value(0) gives an empty entity, and the checks that follow fail without reading out of
    // range.
    MimeEntity StoredOne(const QString& subject) const {
        const QList<MimeEntity> all = Stored(subject);
        EXPECT_EQ(all.size(), 1) << subject.toStdString();
        return all.value(0);
    }
    // A bare name lands in the current directory. The absolute path is returned, and the file is
    // closed by the time the caller has it.
    QString WriteFile(const QString& name, const QByteArray& data) const {
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return QFileInfo(f).absoluteFilePath();
    }

    const testsupport::TestEnv& env = testsupport::TestEnv::Get();

private:
    QString install_;
    // Filled by the completion slot and read by Wait. Entries stay, so mails may finish in another
    // order than the one in which they are waited for.
    QHash<TFEmail::MailId, Outcome> outcomes_;
};

// --- message format ------------------------------------------------------------------------------

TEST_F(EmailTest, OnePartOrMixedWithAttachmentsReadWhenQueued) {
    SetCompanyComplete();
    // The euro sign lies outside Latin-1, so the subject cannot pass by way of a single-byte
    // Latin-1 encoding.
    const QString subject = Unique(QString::fromUtf8("Uitnodiging cliëntportaal €"));
    // Breaks as callers mix them: CR alone, LF alone, CRLF.
    const QString body = QString::fromUtf8("Beste cliënt, é, ë\rregel twee\nregel drie\r\n\r\nGroet");
    const Outcome plain = Wait(FEmail->SendEmail(body, subject, "client@orvat.test", ""));
    ASSERT_TRUE(plain.sent) << plain.error.toStdString();
    const MimeEntity single = StoredOne(subject);
    EXPECT_EQ(single.Type(), "text/plain");
    EXPECT_EQ(single.Header("content-transfer-encoding"), "quoted-printable");
    EXPECT_EQ(single.Header("x-orvat-mail-from"), "bedrijf@orvat.test");
    EXPECT_EQ(single.Header("x-orvat-rcpt-to"), "client@orvat.test");
    // Looks at the body before decoding: each CR must have an LF behind it. For a CR in the last
    // position mid() gives an empty array, which fails the check as well.
    for (qsizetype i = 0; i < single.body.size(); ++i)
        if (single.body[i] == '\r') {
            ASSERT_EQ(single.body.mid(i + 1, 1), "\n") << "bare CR on the wire at " << i;
        }
    // A whole message's body ends in a line end of its own.
    EXPECT_EQ(QString::fromUtf8(single.Decoded()),
              QString::fromUtf8("Beste cliënt, é, ë\r\nregel twee\r\nregel drie\r\n\r\nGroet\r\n"));

    const QString withFiles = Unique("Bijlagen");
    // A CRLF and 3000 control bytes, 3010 bytes in all, which must come back unchanged. The text
    // file below ends in a lone LF for the same reason: line ends are normalised in the mail text,
    // not in attachments.
    const QByteArray pdf = "%PDF-1.4\r\n" + QByteArray(3000, '\x01');
    const QStringList files{WriteFile(QString::fromUtf8("verslag cliënt.pdf"), pdf), WriteFile("notitie.txt", "tekst\n")};
    const TFEmail::MailId id =
        FEmail->SendEmail("Zie bijlagen", withFiles, "client@orvat.test; tweede@orvat.test", "kopie@orvat.test", files);
    // The caller removes its temporary files at once.
    for (const QString& f : files) ASSERT_TRUE(QFile::remove(f));
    // The files are gone by now, so this succeeds only if SendEmail had read them before it
    // returned.
    const Outcome mixed = Wait(id);
    ASSERT_TRUE(mixed.sent) << mixed.error.toStdString();
    const MimeEntity top = StoredOne(withFiles);
    EXPECT_EQ(top.Type(), "multipart/mixed");
    // The recipient list holds both To addresses and the copy address, while the Cc header names
    // the copy alone.
    EXPECT_EQ(top.Header("x-orvat-rcpt-to"), "client@orvat.test,tweede@orvat.test,kopie@orvat.test");
    EXPECT_EQ(top.Header("cc"), "kopie@orvat.test");
    const QList<MimeEntity> parts = MimeLeaves(top);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].Type(), "text/plain");
    // Unlike the single-part message above there is no closing CRLF: in a multipart message the
    // line break before the boundary belongs to the boundary.
    EXPECT_EQ(parts[0].Decoded(), "Zie bijlagen");
    EXPECT_EQ(parts[1].Decoded(), pdf);
    EXPECT_EQ(DecodeWords(parts[1].Param("content-disposition", "filename")), QString::fromUtf8("verslag cliënt.pdf"));
    // The name is given in two forms, the plain filename parameter checked above and the extended
    // one here, in which the blank becomes %20 and ë its two UTF-8 bytes, %C3%AB.
    EXPECT_TRUE(parts[1].Header("content-disposition").contains("filename*=UTF-8''verslag%20cli%C3%ABnt.pdf"));
    EXPECT_EQ(parts[2].Decoded(), "tekst\n");
    EXPECT_EQ(parts[2].Param("content-disposition", "filename"), "notitie.txt");
    EXPECT_EQ(FEmail->Pending(), 0);
}

TEST_F(EmailTest, TestMailCarriesAnHtmlPartWithTheUnsavedAccount) {
    // Nothing saved: the values given are the account.
    const QString subject = Unique("Test e-mail");
    // The text has a lone CR and a piece of markup, to show that the plain part keeps the tags as
    // typed while the HTML part gets a <br> and escapes them.
    const Outcome o = Wait(FEmail->SendEmailTest(QString::fromUtf8("Dit is een test e-mail van orvat.\r<b>é</b>"), subject,
                                                 "beheer@orvat.test", "", "test@orvat.test", env.Value("ORVAT_SMTP_HOST"),
                                                 env.Value("ORVAT_SMTP_USER"), env.Value("ORVAT_SMTP_PASSWORD"),
                                                 env.Value("ORVAT_SMTP_PORT").toInt()));
    ASSERT_TRUE(o.sent) << o.error.toStdString();
    const MimeEntity top = StoredOne(subject);
    EXPECT_EQ(top.Type(), "multipart/alternative");
    EXPECT_EQ(top.Header("x-orvat-mail-from"), "test@orvat.test");
    const QList<MimeEntity> parts = MimeLeaves(top);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].Type(), "text/plain");
    EXPECT_EQ(QString::fromUtf8(parts[0].Decoded()), QString::fromUtf8("Dit is een test e-mail van orvat.\r\n<b>é</b>"));
    EXPECT_EQ(parts[1].Type(), "text/html");
    const QString html = QString::fromUtf8(parts[1].Decoded());
    EXPECT_TRUE(html.contains(QString::fromUtf8("Dit is een test e-mail van orvat.<br>\r\n&lt;b&gt;é&lt;/b&gt;"))) << html.toStdString();
}

// --- failures ------------------------------------------------------------------------------------

TEST_F(EmailTest, FailuresEndInTheErrorSignalTheDialogAndTheLog) {
    // A complete account, so that the SendEmail cases fail for the reason they name and not for
    // want of an account.
    SetCompanyComplete();
    const QString prefix = env.Value("ORVAT_SMTP_REFUSED_PREFIX");
    // Random, so that finding it in an error text cannot be a coincidence.
    const QString wrongPassword = "Fout-" + QUuid::createUuid().toString(QUuid::Id128);
    // Holds the send as a function, because the mail must be queued inside the loop, after the
    // messages and the log have been cleared for that case.
    struct Case {
        const char* name;
        std::function<TFEmail::MailId(const QString& subject)> send;
        QString errorPart;
    };
    const QString host = env.Value("ORVAT_SMTP_HOST");
    const QString user = env.Value("ORVAT_SMTP_USER");
    const QString password = env.Value("ORVAT_SMTP_PASSWORD");
    const int port = env.Value("ORVAT_SMTP_PORT").toInt();
    // The refused recipient stands next to a good one: the mail as a whole must fail, not go to
    // half of its recipients. Other cases, such as the address that does not parse, have nothing
    // wrong with the account.
    const std::vector<Case> cases = {
        {"wrong password",
         [&](const QString& s) { return FEmail->SendEmailTest("x", s, "a@orvat.test", "", "z@orvat.test", host, user, wrongPassword, port); },
         "gebruikersnaam of het wachtwoord"},
        {"refused recipient",
         [&](const QString& s) { return FEmail->SendEmail("x", s, "a@orvat.test;" + prefix + "@orvat.test", ""); },
         "geweigerd"},
        {"listener without STARTTLS",
         [&](const QString& s) {
             // The login is right and just the port differs, so the failure comes from the missing
             // TLS.
             return FEmail->SendEmailTest("x", s, "a@orvat.test", "", "z@orvat.test", host, user, password,
                                          env.Value("ORVAT_SMTP_PLAIN_PORT").toInt());
         },
         "TLS"},
        {"address that does not parse",
         [&](const QString& s) { return FEmail->SendEmail("x", s, "a@orvat.test; jan de vries", ""); },
         "\"jan de vries\""},
        {"CR/LF in the subject",
         [&](const QString& s) { return FEmail->SendEmail("x", s + "\r\nBcc: extra@orvat.test", "a@orvat.test", ""); },
         "onderwerp"},
        {"missing attachment",
         [&](const QString& s) { return FEmail->SendEmail("x", s, "a@orvat.test", "", {QDir::current().filePath("weg.pdf")}); },
         "weg.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, so that the counts of one below belong to this case
        // alone. AnswerAll then lets the error dialog close without a user.
        messages->Clear();
        messages->AnswerAll(ui::mrOk);
        CustomerExec("delete from syslog");
        const QString subject = Unique(c.name);
        const Outcome o = Wait(c.send(subject));
        EXPECT_FALSE(o.sent);
        EXPECT_TRUE(o.error.contains(c.errorPart)) << o.error.toStdString();
        // The error text ends up in a dialog and in the log, so neither password may appear in it.
        EXPECT_FALSE(o.error.contains(password) || o.error.contains(wrongPassword));
        ASSERT_EQ(messages->Shown().size(), 1);
        EXPECT_EQ(messages->Shown()[0].text, TFEmail::ErrorText(o.error));
        EXPECT_EQ(LogRows().filter("<TFEmail.SendEmailDirect>: " + o.error).size(), 1) << LogRows().join('\n').toStdString();
        // This also covers the subject with the line break: had the break gone through, the
        // Subject header would have ended before it and matched the bare subject searched for
        // here.
        EXPECT_TRUE(Stored(subject).isEmpty());
    }
    // Nothing reached the plain listener or added a header on the way.
    const QDir dir(env.Value("ORVAT_SMTP_MAILDIR"));
    for (const QString& name : dir.entryList({"*.eml"}, QDir::Files)) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Searches the raw bytes, so the address would be found in any header or in the body,
        // whatever the subject of the message.
        const QByteArray raw = f.readAll();
        EXPECT_FALSE(raw.contains("extra@orvat.test"));
    }
}

TEST_F(EmailTest, BackgroundRunFailuresAreLoggedWithoutADialog) {
    SetCompanyComplete();
    // The recipient does not parse, so the mail fails, but with TMailReport::Log the failure must
    // show in the log row and in the Outcome, without a message.
    const Outcome o = Wait(FEmail->SendEmail("x", Unique("Digest"), "geen adres", "", {}, TMailReport::Log));
    EXPECT_FALSE(o.sent);
    EXPECT_TRUE(messages->Shown().isEmpty());
    EXPECT_EQ(LogRows().filter("<TFEmail.SendEmailDirect>").size(), 1);
}

// --- the account -----------------------------------------------------------------------------------

TEST_F(EmailTest, CompanyAccountOrFallback) {
    const QString host = env.Value("ORVAT_SMTP_HOST");
    const QString user = env.Value("ORVAT_SMTP_USER");
    const QString password = env.Value("ORVAT_SMTP_PASSWORD");
    const int port = env.Value("ORVAT_SMTP_PORT").toInt();
    struct Case {
        const char* name;
        QString adres, host;
        int port;
        QString user, pw;
        const char* sender;  // who sent it
    };
    // The first case is complete and each later one spoils a single field, so any one of them must
    // be enough to switch to the fallback. Port 0 and port -1 both count as missing.
    const std::vector<Case> cases = {
        {"complete", "bedrijf@orvat.test", host, port, user, password, "bedrijf@orvat.test"},
        {"port 0", "bedrijf@orvat.test", host, 0, user, password, "reserve@orvat.test"},
        {"port -1", "bedrijf@orvat.test", host, -1, user, password, "reserve@orvat.test"},
        {"empty password", "bedrijf@orvat.test", host, port, user, "", "reserve@orvat.test"},
        {"empty host", "bedrijf@orvat.test", "", port, user, password, "reserve@orvat.test"},
        {"empty sender", "", host, port, user, password, "reserve@orvat.test"},
        {"empty user", "bedrijf@orvat.test", host, port, "", password, "reserve@orvat.test"},
    };
    WriteFallback();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCompany(c.adres, c.host, c.port, c.user, c.pw);
        const QString subject = Unique(c.name);
        const Outcome o = Wait(FEmail->SendEmail("x", subject, "a@orvat.test", ""));
        ASSERT_TRUE(o.sent) << o.error.toStdString();
        // Both accounts log in to the same server with the same user; the sender address is what
        // shows which one was used.
        EXPECT_EQ(StoredOne(subject).Header("x-orvat-mail-from"), c.sender);
    }

    // SendBdrEmail never falls back: the message, nothing queued.
    messages->Expect(ui::MessageKind::Error, TFEmail::IncompleteAccountText, ui::mrOk);
    // The company account still lacks its user from the last case, while the fallback is complete.
    // Id 0 therefore shows that the fallback was not considered.
    EXPECT_EQ(FEmail->SendBdrEmail("x", Unique("Boekhouding"), "a@orvat.test", ""), 0u);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(FEmail->Pending(), 0);
    SetCompanyComplete();
    const QString bdr = Unique("Boekhouding");
    ASSERT_TRUE(Wait(FEmail->SendBdrEmail("x", bdr, "a@orvat.test", "")).sent);
    EXPECT_EQ(StoredOne(bdr).Header("x-orvat-mail-from"), "bedrijf@orvat.test");
}

TEST_F(EmailTest, MissingOrIncompleteFallbackIsAClearError) {
    // Port 0 makes the company account incomplete, so the send has to look for a fallback.
    SetCompany("bedrijf@orvat.test", env.Value("ORVAT_SMTP_HOST"), 0, "u", "p");
    // The first round uses the section from SetUp, with CaFile alone; the second adds an address
    // and a host but no login. Both must give the same error.
    for (const bool partly : {false, true}) {
        SCOPED_TRACE(partly ? "fallback without password" : "no fallback");
        if (partly) WriteMailSection({{"Address", "reserve@orvat.test"}, {"Host", env.Value("ORVAT_SMTP_HOST")}});
        messages->Clear();
        messages->AnswerAll(ui::mrOk);
        const Outcome o = Wait(FEmail->SendEmail("x", Unique("Geen account"), "a@orvat.test", ""));
        EXPECT_FALSE(o.sent);
        // Wait returns an empty error for id 0, so this also proves that the mail was queued and
        // that its failure came through the Finished signal.
        EXPECT_TRUE(o.error.contains("reserve e-mailaccount")) << o.error.toStdString();
        EXPECT_EQ(messages->Shown().size(), 1);
    }
}

// --- threads -------------------------------------------------------------------------------------------

TEST_F(EmailTest, ManyMailsAndACallerOnAnotherThread) {
    SetCompanyComplete();
    QStringList subjects;
    QList<TFEmail::MailId> ids;
    // One more than twice MaxThreads, so that there are more mails under way than MaxThreads
    // counts.
    for (int i = 0; i < TFEmail::MaxThreads * 2 + 1; ++i) {
        subjects << Unique(QStringLiteral("Reeks %1").arg(i));
        ids << FEmail->SendEmail("x", subjects.last(), "a@orvat.test", "");
    }
    // The daily background run sends from its own thread; the settings are read on this one,
    // which keeps its event loop running meanwhile.
    const QString fromThread = Unique("Achtergrond");
    // Written on the other thread and read here, hence atomic. Zero can serve as "not yet
    // returned" because a queued mail has another id.
    std::atomic<TFEmail::MailId> threadId{0};
    std::thread caller([&] { threadId = FEmail->SendEmail("x", fromThread, "a@orvat.test", "", {}, TMailReport::Log); });
    const QDeadlineTimer deadline(10000);
    while (threadId == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Joined after the loop that processes events, and before the locals that the lambda refers to
    // go out of scope.
    caller.join();
    // Both lists grow together, since the loop below pairs ids and subjects by index.
    ids << threadId;
    subjects << fromThread;
    for (int i = 0; i < ids.size(); ++i) {
        const Outcome o = Wait(ids[i]);
        EXPECT_TRUE(o.sent) << subjects[i].toStdString() << ": " << o.error.toStdString();
        EXPECT_EQ(Stored(subjects[i]).size(), 1) << subjects[i].toStdString();
    }
    // Ids must be distinct even when they were handed out to two threads: a duplicate would make
    // the set smaller than the list.
    EXPECT_EQ(QSet<TFEmail::MailId>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(FEmail->Pending(), 0);
}

// --- the compose window and the mail program -------------------------------------------------------

TEST_F(EmailTest, ComposeWindowSendsWhatWasTyped) {
    SetCompanyComplete();
    const QString first = WriteFile("eerste.txt", "een");
    const QString added = WriteFile("tweede.txt", "twee");
    // Stands in for the file dialog, so the click on BAddAttachment below gets this file without a
    // second window.
    ui::MailComposeWindow::ChooseFiles = [&](QWidget*) { return QStringList{added}; };
    const QString subject = Unique(QString::fromUtf8("Verslag cliënt"));
    // Both messages and the script for the window are registered beforehand, because
    // OpenMailAttachment does not return until the window is done.
    messages->Expect(ui::MessageKind::Error, QString::fromUtf8("Vul bij \"Aan:\" minstens één e-mailadres in."), ui::mrOk);
    messages->Expect(ui::MessageKind::Error, "Ongeldig e-mailadres: \"fout adres\".", ui::mrOk);
    ui::ModalDriver driver;
    driver.ExpectForm<ui::MailComposeWindow>([&](ui::MailComposeWindow& w) {
        EXPECT_EQ(w.ESubject->text(), "Oud onderwerp");  // the break made a blank
        EXPECT_EQ(w.LBAttachments->count(), 1);
        ui::drive::Type(w.ETo, "");
        ui::drive::Click(w.BSend);  // refused, the window stays
        EXPECT_TRUE(w.isVisible());
        ui::drive::Type(w.ETo, "client@orvat.test");
        ui::drive::Type(w.ECC, "fout adres");
        ui::drive::Click(w.BSend);
        EXPECT_TRUE(w.isVisible());
        ui::drive::Type(w.ECC, "kopie@orvat.test");
        ui::drive::Type(w.ESubject, subject);
        // Selecting everything first makes the insertion replace the text "Tekst" passed to
        // OpenMailAttachment; otherwise the two would be joined.
        w.MBody->setFocus();
        w.MBody->selectAll();
        w.MBody->insertPlainText(QString::fromUtf8("Beste cliënt,\nhierbij het verslag."));
        ui::drive::Click(w.BAddAttachment);
        ui::drive::Click(w.BSend);
    });
    const TFEmail::MailId id = FEmail->OpenMailAttachment("Tekst", "Oud\nonderwerp", "", "", {first});
    // The first two clicks on BSend were refused, so this id belongs to the third, after both
    // addresses had been corrected.
    ASSERT_NE(id, 0u);
    EXPECT_EQ(messages->Pending(), 0);
    const Outcome o = Wait(id);
    ASSERT_TRUE(o.sent) << o.error.toStdString();
    const MimeEntity top = StoredOne(subject);
    EXPECT_EQ(top.Header("x-orvat-mail-from"), "bedrijf@orvat.test");
    EXPECT_EQ(top.Header("x-orvat-rcpt-to"), "client@orvat.test,kopie@orvat.test");
    const QList<MimeEntity> parts = MimeLeaves(top);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(QString::fromUtf8(parts[0].Decoded()), QString::fromUtf8("Beste cliënt,\r\nhierbij het verslag."));
    // The attachment passed by the caller comes first and the one added in the window after it.
    EXPECT_EQ(parts[1].Decoded(), "een");
    EXPECT_EQ(parts[2].Decoded(), "twee");
}

TEST_F(EmailTest, ComposeWindowCancelledOrWithoutCompanyAccountSendsNothing) {
    SetCompanyComplete();
    {
        // In a block of its own, so that this driver is gone before the second one is made below.
        ui::ModalDriver driver;
        driver.ExpectForm<ui::MailComposeWindow>([](ui::MailComposeWindow& w) { ui::drive::Click(w.BCancel); });
        EXPECT_EQ(FEmail->OpenMailAttachment("x", "y", "a@orvat.test", ""), 0u);
    }
    EXPECT_EQ(FEmail->Pending(), 0);
    // An incomplete company account: the message before any typing, the window never opens.
    WriteFallback();
    // Just the password is emptied and a complete fallback is present, so the refusal shows that
    // the compose window insists on the company account.
    CustomerExec("update syspar set EMailPW=''");
    messages->Expect(ui::MessageKind::Error, TFEmail::IncompleteAccountText, ui::mrOk);
    // No form is expected of this driver; it is there to count windows, and the count must stay 0.
    ui::ModalDriver none;
    EXPECT_EQ(FEmail->OpenMailAttachment("x", "y", "a@orvat.test", ""), 0u);
    EXPECT_EQ(none.Shown(), 0);
}

TEST_F(EmailTest, OpenMailHandsAnEncodedMailtoAddressToTheDesktop) {
    QList<QUrl> opened;
    // Takes the place of the desktop call and records the URL. Returning true means the mail
    // program was started; the second hook below returns false to get the error message.
    TFEmail::MailOpener = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    FEmail->OpenMail(" jan.vries@orvat.test ");
    FEmail->OpenMail("a b@orvat.test?cc=x@evil.test&body=hoi");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toEncoded(), "mailto:jan.vries@orvat.test");
    // The characters ?, = and & are encoded, so what looks like a copy address and a body stays
    // part of the one address and does not become fields of the mailto URL.
    EXPECT_EQ(opened[1].toEncoded(), "mailto:a%20b@orvat.test%3Fcc%3Dx@evil.test%26body%3Dhoi");
    EXPECT_TRUE(opened[1].query().isEmpty());

    TFEmail::MailOpener = [](const QUrl&) { return false; };
    messages->Expect(ui::MessageKind::Error, "Het e-mailprogramma kon niet worden gestart voor: x@orvat.test", ui::mrOk);
    FEmail->OpenMail("x@orvat.test");
    EXPECT_EQ(messages->Pending(), 0);
}


// A caller that must know the outcome waits for it: true once the server accepted the mail,
// false with the server's reason for a refused recipient, false at once for nothing queued.
TEST_F(EmailTest, WaitingGivesTheOutcomeOfTheMail) {
    SetCompanyComplete();
    struct Case {
        const char* what;
        QString to;
        bool sent;
    };
    // The second case counts on the test server refusing this recipient; the login and the account
    // are the same in both.
    const Case cases[] = {{"accepted", "boekhouding@orvat.test", true}, {"refused", "geweigerd@orvat.test", false}};
    // The refused mail brings up an error message while WaitFinished is waiting, so an answer must
    // be ready. AnswerNone at the end withdraws it.
    messages->AnswerAll(ui::mrOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString subject = Unique("Wachten");
        QString error;
        EXPECT_EQ(FEmail->WaitFinished(FEmail->SendBdrEmail("tekst", subject, c.to, ""), &error), c.sent);
        // The error must be filled for a failure and empty for a success, so a caller can go by
        // either the result or the text.
        EXPECT_EQ(error.isEmpty(), c.sent) << error.toStdString();
        EXPECT_EQ(Stored(subject).size(), c.sent ? 1 : 0);
    }
    QString error;
    // Id 0 is what SendBdrEmail returns when it queues nothing, so its result can be passed on
    // unchecked; the caller still gets a reason.
    EXPECT_FALSE(FEmail->WaitFinished(0, &error));
    EXPECT_FALSE(error.isEmpty());
    messages->AnswerNone();
}

}  // namespace
