// Tests of the MIME builder, and of sending against the loopback SMTP server of the test
// services (STARTTLS required, AUTH, each message stored as an .eml file).
#include "platform/net/smtp.h"
#include "tests/support/mime_reader.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace {

using net::BuildMime;
using net::MailAddress;
using net::MailAttachment;
using net::MailMessage;
using net::SmtpClient;
using net::SmtpConfig;
using net::SmtpError;
using net::SmtpSession;

using testsupport::DecodeWords;
using testsupport::MimeEntity;
using testsupport::MimeLeaves;
using testsupport::ParseMime;

// The smallest message BuildMime accepts. The building tests change a field or two of it, so a
// refusal can be traced to that change. It has exactly one `to` entry, and several tests write to
// m.to[0] without checking, so keep that entry.
MailMessage Simple() {
    MailMessage m;
    m.from = {"afzender@orvat.test", "Orvat"};
    m.to = {{"ontvanger@orvat.test", "Ontvanger"}};
    m.subject = "Test";
    m.text = "Hallo";
    return m;
}

// Turns the outcome of BuildMime into a value that can be compared. An accepted message records a
// failure and also returns Other, so callers expecting Message or Local fail as well. An exception
// of another type is not caught and fails the test itself.
SmtpError::Kind KindOfBuild(const MailMessage& m) {
    try {
        BuildMime(m);
    } catch (const SmtpError& e) {
        return e.GetKind();
    }
    ADD_FAILURE() << "BuildMime accepted the message";
    return SmtpError::Kind::Other;
}

// --- message building ------------------------------------------------------------------------

TEST(SmtpMime, LineBreaksAndControlsInHeadersAreRefused) {
    // Each row spoils one field of a fresh message. CR, LF and NUL are tried separately in the
    // subject because a check for the CRLF pair alone would miss the others. The bcc row matters
    // although bcc is never written as a header: its address still becomes an envelope recipient.
    const std::vector<std::pair<const char*, std::function<void(MailMessage&)>>> cases = {
        {"subject CRLF", [](MailMessage& m) { m.subject = "Hoi\r\nBcc: x@evil.test"; }},
        {"subject LF", [](MailMessage& m) { m.subject = "Hoi\nX: y"; }},
        {"subject CR", [](MailMessage& m) { m.subject = "Hoi\rX: y"; }},
        {"subject NUL", [](MailMessage& m) { m.subject = QString("Hoi") + QChar(0) + "x"; }},
        {"from name", [](MailMessage& m) { m.from.name = "Orvat\r\nBcc: x@evil.test"; }},
        {"from address", [](MailMessage& m) { m.from.address = "a@orvat.test\r\nBcc: x@evil.test"; }},
        {"to address", [](MailMessage& m) { m.to[0].address = "b@orvat.test\nRCPT TO:<x@evil.test>"; }},
        {"cc name", [](MailMessage& m) { m.cc = {{"c@orvat.test", "C\r\n"}}; }},
        {"bcc address", [](MailMessage& m) { m.bcc = {{"d@orvat.test\r\n", ""}}; }},
        {"reply-to", [](MailMessage& m) { m.replyTo = MailAddress{"r@orvat.test", "R\nX: y"}; }},
        {"attachment name", [](MailMessage& m) { m.attachments = {MailAttachment::FromBytes("x", "a\r\n.txt")}; }},
        {"attachment type", [](MailMessage& m) {
             m.attachments = {MailAttachment::FromBytes("x", "a.txt", "text/plain\r\nX-Evil: 1")};
         }},
        {"message id", [](MailMessage& m) { m.messageId = "abc@orvat.test\r\nX: y"; }},
    };
    // The row's name goes into the trace, since the expectation below reads the same for each row
    // and would not tell which field was let through.
    for (const auto& [name, mutate] : cases) {
        SCOPED_TRACE(name);
        MailMessage m = Simple();
        mutate(m);
        EXPECT_EQ(KindOfBuild(m), SmtpError::Kind::Message);
    }
}

TEST(SmtpMime, InvalidAddressesAndMissingPartiesAreRefused) {
    // One address field holds one bare address. A comma-separated pair or an address in angle
    // brackets is therefore refused here, while ParseAddressList accepts both forms and splits
    // them up.
    for (const char* address : {"", "geen-apenstaartje", "a b@orvat.test", "<a@orvat.test>", "a@", "@orvat.test",
                                "a@orvat.test,b@orvat.test", "a\"b@orvat.test"}) {
        SCOPED_TRACE(address);
        MailMessage m = Simple();
        m.to[0].address = address;
        EXPECT_EQ(KindOfBuild(m), SmtpError::Kind::Message);
    }
    // A display name outside ASCII can be written as an encoded word, but an address cannot, so it
    // is refused instead of being altered.
    MailMessage nonAscii = Simple();
    nonAscii.cc = {{QString::fromUtf8("cliënt@orvat.test"), ""}};
    EXPECT_EQ(KindOfBuild(nonAscii), SmtpError::Kind::Message);

    MailMessage noFrom = Simple();
    noFrom.from = {};
    EXPECT_EQ(KindOfBuild(noFrom), SmtpError::Kind::Message);
    // cc and bcc are empty in Simple() too, so clearing `to` leaves nobody to deliver to. An empty
    // `to` alone is no reason for refusal: a message with only a bcc is built in
    // StructureFollowsTheContent.
    MailMessage noRecipient = Simple();
    noRecipient.to.clear();
    EXPECT_EQ(KindOfBuild(noRecipient), SmtpError::Kind::Message);
}

TEST(SmtpAddressList, ListsAsTheProgramKeepsThem) {
    struct Case {
        QString text;
        QVector<MailAddress> expected;
    };
    // Semicolon and comma both separate entries, and blank entries vanish, so " ;, ; " gives an
    // empty list. Inside quotes a comma belongs to the name: "Vries, Jan" stays one entry. The
    // quotes and the backslash escapes are removed from the name that is returned.
    const std::vector<Case> cases = {
        {"", {}},
        {" ;, ; ", {}},
        {"a@orvat.test", {{"a@orvat.test", ""}}},
        {" a@orvat.test ; b@orvat.test,c@orvat.test;", {{"a@orvat.test", ""}, {"b@orvat.test", ""}, {"c@orvat.test", ""}}},
        {"Jan Vries <jan@orvat.test>", {{"jan@orvat.test", "Jan Vries"}}},
        {"\"Vries, Jan\" <jan@orvat.test>; els@orvat.test", {{"jan@orvat.test", "Vries, Jan"}, {"els@orvat.test", ""}}},
        {"\"Zeg \\\"hoi\\\"\" <z@orvat.test>", {{"z@orvat.test", "Zeg \"hoi\""}}},
        {QString::fromUtf8("Cliënt <c@orvat.test>"), {{"c@orvat.test", QString::fromUtf8("Cliënt")}}},
        {"<kaal@orvat.test>", {{"kaal@orvat.test", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QVector<MailAddress> got = net::ParseAddressList(c.text);
        // Has to be an ASSERT: the loop below indexes both lists by the size of the first, so a
        // difference in length must stop the test here.
        ASSERT_EQ(got.size(), c.expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].address, c.expected[i].address);
            EXPECT_EQ(got[i].name, c.expected[i].name);
        }
    }
    // Refused with the entry's text, so the user sees which address is wrong.
    for (const char* bad : {"geen-adres", "a@orvat.test; fout adres@orvat.test", "Jan <jan@orvat.test", "Jan <jan@orvat.test> x",
                            "a@orvat.test\r\nBcc: x@evil.test", "\"Jan\r\nX: y\" <jan@orvat.test>", "a@"}) {
        SCOPED_TRACE(bad);
        try {
            net::ParseAddressList(QString::fromUtf8(bad));
            ADD_FAILURE() << "accepted";
        } catch (const SmtpError& e) {
            EXPECT_EQ(e.GetKind(), SmtpError::Kind::Message);
            EXPECT_TRUE(e.Message().startsWith("Ongeldig e-mailadres: \"")) << e.Message().toStdString();
            // Some of the refused entries contain line breaks themselves. The error quotes the
            // entry, yet has to stay on one line wherever it is shown or logged.
            EXPECT_FALSE(e.Message().contains(u'\r') || e.Message().contains(u'\n'));
        }
    }
    try {
        // Checks the full wording for the second entry of a list: only the wrong entry is quoted,
        // without the space that followed the semicolon. The loop above already reports a failure
        // if this input is accepted.
        net::ParseAddressList("a@orvat.test; fout adres@orvat.test");
    } catch (const SmtpError& e) {
        EXPECT_EQ(e.Message(), "Ongeldig e-mailadres: \"fout adres@orvat.test\".");
    }
}

TEST(SmtpMime, DisplayNamesAreQuotedOrEncoded) {
    struct Case {
        QString name;
        QByteArray expected;  // the From header as written, or empty to check only the decoded form
    };
    // A comma or full stop forces quotes around the name, and a quote or backslash within it gets
    // a backslash in front. Without a name the address stands alone, with no angle brackets. The
    // last row leaves `expected` empty, which selects the check on the decoded form.
    const std::vector<Case> cases = {
        {"Orvat Zorg", "Orvat Zorg <a@orvat.test>"},
        {"Jansen, P.", "\"Jansen, P.\" <a@orvat.test>"},
        {"Zeg \"hoi\" \\ dag", "\"Zeg \\\"hoi\\\" \\\\ dag\" <a@orvat.test>"},
        {"", "a@orvat.test"},
        {QString::fromUtf8("Cliënt Müller"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        MailMessage m = Simple();
        m.from = {"a@orvat.test", c.name};
        const QByteArray from = ParseMime(BuildMime(m)).Header("from");
        if (!c.expected.isEmpty()) EXPECT_EQ(from, c.expected);
        else {
            // The encoded word has to stand at the very start, not inside quotes, because mail
            // readers do not decode encoded words in a quoted string.
            EXPECT_TRUE(from.startsWith("=?UTF-8?B?")) << from.constData();
            EXPECT_EQ(DecodeWords(from), c.name + " <a@orvat.test>");
        }
    }
}

// Every line ends in CRLF (no bare CR or LF) and stays within the SMTP limit.
void ExpectWellFormedLines(const QByteArray& mime) {
    // Walks the message one line at a time. For "ab\r\n" the LF is at 3, the line is the 2 bytes
    // before the CR, and the next start is 4, which equals the size and ends the loop. The ASSERTs
    // leave only this function; the calling test goes on.
    qsizetype start = 0;
    while (start < mime.size()) {
        const qsizetype lf = mime.indexOf('\n', start);
        // indexOf gives -1 when no LF is left, so this catches a missing final line end. It also
        // rules out an LF at position 0, which would make the read of mime[lf - 1] below go out of
        // range.
        ASSERT_GE(lf, 1) << "the message does not end in a line end";
        ASSERT_EQ(mime[lf - 1], '\r') << "bare LF at " << lf;
        const QByteArray line = mime.mid(start, lf - 1 - start);
        ASSERT_FALSE(line.contains('\r')) << "bare CR in: " << line.constData();
        // The limit of 998 does not count the CRLF, which has already been cut off here.
        ASSERT_LE(line.size(), 998);
        start = lf + 1;
    }
}

TEST(SmtpMime, LongNonAsciiSubjectFoldsAndDecodesBack) {
    MailMessage m = Simple();
    // multi-byte characters at every position so some fall on an encoded-word boundary
    m.subject = QString::fromUtf8("Cliënt € 😀 ").repeated(20);
    const QByteArray mime = BuildMime(m);
    ExpectWellFormedLines(mime);
    // Looks at the headers only, up to the first blank line. Splitting on LF leaves the CR at the
    // end of a line, which is the extra 1 on top of the 76 characters allowed for a line with
    // encoded words.
    for (const QByteArray& line : mime.left(mime.indexOf("\r\n\r\n")).split('\n')) EXPECT_LE(line.size(), 76 + 1);
    EXPECT_EQ(DecodeWords(ParseMime(mime).Header("subject")), m.subject);

    // A subject in plain ASCII has to go out readable, without being encoded.
    MailMessage ascii = Simple();
    ascii.subject = "Uitnodiging voor het portaal";
    EXPECT_EQ(ParseMime(BuildMime(ascii)).Header("subject"), "Uitnodiging voor het portaal");
}

TEST(SmtpMime, TextSurvivesQuotedPrintable) {
    MailMessage m = Simple();
    const QString line = QString::fromUtf8("Beste cliënt, = is gelijk; een heel lange regel ").repeated(6);
    // Puts the awkward cases into one text: a line far over 76 characters, a lone dot, a leading
    // dot, "From " at the start of a line, white space before a line break, all three kinds of
    // line break, and an equals sign as the very last character.
    m.text = line + "\n.\n.begint met punt\r\nFrom Orvat\rachter spatie   \nTab\t\n" + QString::fromUtf8("€uro") + "=";
    m.html = QString::fromUtf8("<p>Cliënt</p>");
    const QByteArray mime = BuildMime(m);
    ExpectWellFormedLines(mime);
    const QList<MimeEntity> parts = MimeLeaves(ParseMime(mime));
    ASSERT_EQ(parts.size(), 2);
    for (const QByteArray& l : parts[0].body.split('\n')) EXPECT_LE(l.size(), 76 + 1);
    for (QByteArray l : parts[0].body.split('\n')) {
        // The CR belongs to the line end, and would hide trailing white space from the check below
        // if it stayed. chop(0) leaves the line as it is.
        l.chop(l.endsWith('\r') ? 1 : 0);
        // A leading dot has a meaning in SMTP and a leading "From " has one in mailbox files. With
        // both encoded, the body does not depend on a relay adding and removing an escape.
        EXPECT_FALSE(l.startsWith('.') || l.startsWith("From ")) << l.constData();
        EXPECT_FALSE(l.endsWith(' ') || l.endsWith('\t')) << "trailing white space is lost in transport: " << l.constData();
    }
    QString expected = m.text;
    // The order counts. CRLF is reduced to LF first; if the lone CR were replaced first, one CRLF
    // would become two line breaks. So "a\r\nb\rc\nd" becomes "a\nb\nc\nd" and then gets CRLF at
    // all three places.
    expected.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    EXPECT_EQ(QString::fromUtf8(parts[0].Decoded()), expected);
    EXPECT_EQ(parts[1].Type(), "text/html");
    EXPECT_EQ(QString::fromUtf8(parts[1].Decoded()), m.html);
}

TEST(SmtpMime, StructureFollowsTheContent) {
    MailMessage textOnly = Simple();
    // With neither HTML nor attachments there is no multipart wrapper, so the text type and its
    // charset are in the top headers.
    const MimeEntity single = ParseMime(BuildMime(textOnly));
    EXPECT_EQ(single.Type(), "text/plain");
    EXPECT_EQ(single.Param("content-type", "charset"), "UTF-8");
    EXPECT_EQ(single.Header("mime-version"), "1.0");
    // The day and month names have to be the English abbreviations whatever the locale, the day
    // has two digits, and the zone is a numeric offset.
    EXPECT_TRUE(QRegularExpression(R"(^[A-Z][a-z]{2}, \d\d [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d [+-]\d{4}$)")
                    .match(QString::fromLatin1(single.Header("date")))
                    .hasMatch())
        << single.Header("date").constData();
    EXPECT_TRUE(single.Header("message-id").endsWith("@orvat.test>")) << single.Header("message-id").constData();
    // Without a given id each build makes a new one, even for the same message object. A caller
    // who needs a stable id has to set messageId, as `full` does below.
    EXPECT_NE(single.Header("message-id"), ParseMime(BuildMime(textOnly)).Header("message-id"));

    MailMessage full = Simple();
    full.html = "<b>Hallo</b>";
    full.bcc = {{"geheim@orvat.test", "Geheim"}};
    full.replyTo = MailAddress{"antwoord@orvat.test", ""};
    // The id is set without angle brackets; the builder adds them.
    full.messageId = "vast-id@orvat.test";
    full.attachments = {MailAttachment::FromBytes("%PDF-1.4", "factuur.pdf")};
    const QByteArray mime = BuildMime(full);
    const MimeEntity top = ParseMime(mime);
    EXPECT_EQ(top.Type(), "multipart/mixed");
    EXPECT_EQ(top.Header("reply-to"), "antwoord@orvat.test");
    EXPECT_EQ(top.Header("message-id"), "<vast-id@orvat.test>");
    EXPECT_FALSE(top.HasHeader("bcc"));
    // Searches the raw message instead of one header, so the address is also found under another
    // header or in readable body text.
    EXPECT_FALSE(mime.contains("geheim")) << "a blind copy address leaked into the message";
    const QList<MimeEntity> parts = MimeLeaves(top);
    // The leaves come in a fixed order: text, HTML, attachments. The text precedes the HTML
    // because readers take the last alternative they can show.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].Type(), "text/plain");
    EXPECT_EQ(parts[1].Type(), "text/html");
    EXPECT_EQ(parts[2].Type(), "application/pdf");  // guessed from the name
    EXPECT_EQ(parts[2].Decoded(), "%PDF-1.4");
    // The blind copy left out of the headers above has to be present here, since the envelope is
    // the only way it still gets delivered.
    EXPECT_EQ(net::EnvelopeRecipients(full), QStringList({"ontvanger@orvat.test", "geheim@orvat.test"}));

    MailMessage onlyBcc = Simple();
    // With nobody to name openly, the To header holds an empty group, which is valid syntax and
    // gives no hint of the blind copy.
    onlyBcc.to.clear();
    onlyBcc.bcc = {{"geheim@orvat.test", ""}};
    EXPECT_EQ(ParseMime(BuildMime(onlyBcc)).Header("to"), "undisclosed-recipients:;");
}

TEST(SmtpMime, AttachmentNamesAndFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromUtf8("rapport cliënt.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("inhoud\n");
    // Closing writes out the buffered content. Left open, the attachment could be read while the
    // file is still empty.
    file.close();

    MailMessage m = Simple();
    m.attachments = {MailAttachment::FromFile(path), MailAttachment::FromBytes("x", "plain \"naam\".bin")};
    const QList<MimeEntity> parts = MimeLeaves(ParseMime(BuildMime(m)));
    ASSERT_EQ(parts.size(), 3);
    // parts[0] is the text of the message, so the attachments start at index 1, in the order they
    // were added.
    const MimeEntity& encoded = parts[1];
    EXPECT_EQ(encoded.Decoded(), "inhoud\n");
    EXPECT_EQ(encoded.Type(), "text/plain");
    // The name is the last part of the path, percent-encoded as UTF-8: the space becomes %20 and
    // the ë its two bytes C3 AB. The content type carries the same name as encoded words, for
    // readers that do not know the filename* form.
    EXPECT_TRUE(encoded.Header("content-disposition").contains("filename*=UTF-8''rapport%20cli%C3%ABnt.txt"))
        << encoded.Header("content-disposition").constData();
    EXPECT_EQ(DecodeWords(encoded.Param("content-type", "name")), QString::fromUtf8("rapport cliënt.txt"));
    // An ASCII name needs no such encoding. It stays a quoted string with its own quotes escaped.
    EXPECT_TRUE(parts[2].Header("content-disposition").contains("filename=\"plain \\\"naam\\\".bin\""))
        << parts[2].Header("content-disposition").constData();
    EXPECT_EQ(parts[2].Type(), "application/octet-stream");

    MailMessage missing = Simple();
    // FromFile runs outside the try block of KindOfBuild, so it has to accept a path that does not
    // exist. The error comes only when the message is built, and its kind is Local, not Message.
    missing.attachments = {MailAttachment::FromFile(dir.filePath("bestaat-niet.pdf"))};
    EXPECT_EQ(KindOfBuild(missing), SmtpError::Kind::Local);
}

// --- sending to the test server --------------------------------------------------------------

class SmtpServer : public ::testing::Test {
protected:
    // Fills config_ with settings that work as they are. A test that needs a refusal copies them
    // and changes one field, so the refusal has one possible cause.
    void SetUp() override {
        ORVAT_REQUIRE_SERVICE("smtp");
        const auto& env = testsupport::TestEnv::Get();
        config_.host = env.Value("ORVAT_SMTP_HOST");
        config_.port = env.Value("ORVAT_SMTP_PORT").toInt();
        config_.user = env.Value("ORVAT_SMTP_USER");
        config_.password = env.Value("ORVAT_SMTP_PASSWORD");
        config_.caFile = env.Value("ORVAT_SMTP_CA");
        config_.connectTimeoutMs = 5000;
        config_.timeoutMs = 30000;
        maildir_ = env.Value("ORVAT_SMTP_MAILDIR");
    }

    // The UUID makes the subject the key by which a test finds its own mail. Without it, mails
    // from earlier runs or parallel tests in the same directory would be counted too.
    static QString UniqueSubject(const QString& prefix) {
        return prefix + u' ' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    // The stored messages whose decoded subject is `subject` (tests run in parallel).
    QList<QByteArray> Stored(const QString& subject) const {
        QList<QByteArray> found;
        const QDir dir(maildir_);
        for (const QString& name : dir.entryList({"*.eml"}, QDir::Files)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray raw = f.readAll();
            // Compares decoded subjects, because a subject outside ASCII is stored as encoded and
            // perhaps folded words. The file is returned raw, so that callers can also search its
            // bytes.
            if (DecodeWords(ParseMime(raw).Header("subject")) == subject) found << raw;
        }
        return found;
    }

    // A wrong count is reported but does not stop the test. With no message found, value(0) gives
    // an empty array instead of reading past the end of the list.
    QByteArray StoredOne(const QString& subject) const {
        const QList<QByteArray> all = Stored(subject);
        EXPECT_EQ(all.size(), 1) << "messages with subject " << subject.toStdString();
        return all.value(0);
    }

    // The counterpart of KindOfBuild for sending, with a new client for each call. `message` is
    // written only when an SmtpError is caught, so callers start with an empty string. A
    // successful send records a failure and returns Other.
    SmtpError::Kind SendFails(const SmtpConfig& config, const MailMessage& m, QString* message = nullptr) const {
        try {
            SmtpClient(config).Send(m);
        } catch (const SmtpError& e) {
            if (message) *message = e.Message();
            return e.GetKind();
        }
        ADD_FAILURE() << "Send succeeded";
        return SmtpError::Kind::Other;
    }

    MailMessage Message(const QString& subject) const {
        MailMessage m;
        m.from = {"zorg@orvat.test", "Orvat Zorg"};
        m.to = {{"client@orvat.test", "Client"}};
        m.subject = subject;
        m.text = "Hallo";
        return m;
    }

    SmtpConfig config_;
    QString maildir_;
};

TEST_F(SmtpServer, FullMessageArrivesAndParsesBack) {
    QByteArray binary;
    // Gives 10240 bytes in which each byte value occurs 40 times, NUL, CR and LF included. A step
    // that treats the attachment as text would change it.
    for (int i = 0; i < 256 * 40; ++i) binary += static_cast<char>(i % 256);
    binary += "\r\n.\r\n";  // an end-of-data marker inside the bytes must not end the message

    MailMessage m = Message(UniqueSubject(QString::fromUtf8("Uitnodiging Cliënt")));
    m.from.name = QString::fromUtf8("Zorgbureau Één");
    m.text = QString::fromUtf8("Beste cliënt,\n.\nMet vriendelijke groet");
    m.html = QString::fromUtf8("<p>Beste cliënt,</p>");
    m.attachments = {MailAttachment::FromBytes(binary, QString::fromUtf8("bijlage cliënt.bin"), "application/octet-stream")};
    SmtpClient(config_).Send(m);

    const MimeEntity top = ParseMime(StoredOne(m.subject));
    // The x-orvat headers in the stored file hold the envelope as the server received it, which
    // can differ from the From and To headers of the message.
    EXPECT_EQ(top.Header("x-orvat-mail-from"), "zorg@orvat.test");
    EXPECT_EQ(top.Header("x-orvat-rcpt-to"), "client@orvat.test");
    EXPECT_EQ(DecodeWords(top.Header("from")), QString::fromUtf8("Zorgbureau Één <zorg@orvat.test>"));
    const QList<MimeEntity> parts = MimeLeaves(top);
    ASSERT_EQ(parts.size(), 3);
    // The line breaks arrive as CRLF. The line with only a dot has to come through unchanged and
    // must not cut off the text after it.
    EXPECT_EQ(QString::fromUtf8(parts[0].Decoded()), QString::fromUtf8("Beste cliënt,\r\n.\r\nMet vriendelijke groet"));
    EXPECT_EQ(QString::fromUtf8(parts[1].Decoded()), m.html);
    EXPECT_EQ(parts[2].Decoded(), binary);
    EXPECT_EQ(DecodeWords(parts[2].Param("content-disposition", "filename")), QString::fromUtf8("bijlage cliënt.bin"));
}

TEST_F(SmtpServer, AllRecipientsDeliveredAndBccStaysOutOfTheHeaders) {
    MailMessage m = Message(UniqueSubject("Ontvangers"));
    m.to = {{"een@orvat.test", "Een"}, {"twee@orvat.test", ""}};
    m.cc = {{"kopie@orvat.test", "Kopie"}};
    m.bcc = {{"blind@orvat.test", "Blind"}};
    SmtpClient(config_).Send(m);

    const QByteArray raw = StoredOne(m.subject);
    const MimeEntity top = ParseMime(raw);
    // The envelope follows the order to, cc, bcc, and all of them go out in one transaction:
    // StoredOne has just checked that there is a single stored file.
    EXPECT_EQ(top.Header("x-orvat-rcpt-to"), "een@orvat.test,twee@orvat.test,kopie@orvat.test,blind@orvat.test");
    EXPECT_EQ(top.Header("to"), "Een <een@orvat.test>, twee@orvat.test");
    EXPECT_EQ(top.Header("cc"), "Kopie <kopie@orvat.test>");
    EXPECT_FALSE(top.HasHeader("bcc"));
    // The one occurrence is the x-orvat-rcpt-to line checked above. A second would mean the
    // address is in the message itself.
    EXPECT_EQ(raw.count("blind@orvat.test"), 1) << "only the envelope line may name the blind copy";
}

TEST_F(SmtpServer, WrongPasswordIsRefusedAndNothingStored) {
    SmtpConfig config = config_;
    // A random value cannot equal the real password by chance, and is distinctive enough to search
    // for in the error text below.
    config.password = "fout-wachtwoord-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const MailMessage m = Message(UniqueSubject("Fout wachtwoord"));
    QString message;
    EXPECT_EQ(SendFails(config, m, &message), SmtpError::Kind::Auth) << message.toStdString();
    EXPECT_FALSE(message.contains(config.password));
    // The error has to name the server, so that a reader can tell which setting to look at, but
    // must not repeat the password.
    EXPECT_TRUE(message.contains(config.host)) << message.toStdString();
    EXPECT_TRUE(Stored(m.subject).isEmpty());
}

TEST_F(SmtpServer, UntrustedServerCertificateIsRefused) {
    SmtpConfig config = config_;
    // A CA file that is present but did not sign this server's certificate. All the other settings
    // stay right, so the refusal can only come from the certificate check.
    config.caFile = testsupport::TestEnv::Get().Value("ORVAT_DB_OTHER_CA");
    ASSERT_FALSE(config.caFile.isEmpty());
    const MailMessage m = Message(UniqueSubject("Verkeerde CA"));
    QString message;
    EXPECT_EQ(SendFails(config, m, &message), SmtpError::Kind::Tls) << message.toStdString();
    EXPECT_FALSE(message.contains(config.password));
    EXPECT_TRUE(Stored(m.subject).isEmpty());
}

TEST_F(SmtpServer, HeaderInjectionNeverReachesTheServer) {
    // The subject without the added header is kept apart. Had the server taken the message, the
    // stored subject would end at the line break, so this is the text to search for.
    const QString subject = UniqueSubject("Injectie");
    MailMessage m = Message(subject + "\r\nBcc: extra@orvat.test");
    EXPECT_EQ(SendFails(config_, m), SmtpError::Kind::Message);
    EXPECT_TRUE(Stored(subject).isEmpty());
}

TEST_F(SmtpServer, RefusedRecipientFailsTheWholeMail) {
    const QString prefix = testsupport::TestEnv::Get().Value("ORVAT_SMTP_REFUSED_PREFIX");
    ASSERT_FALSE(prefix.isEmpty()) << "test services without a refused recipient";
    MailMessage m = Message(UniqueSubject("Geweigerd"));
    // The refused address comes second, after one the server accepts. This shows that the client
    // gives up the whole mail at that point instead of sending it to those already accepted.
    m.to = {{"client@orvat.test", ""}, {prefix + "@orvat.test", ""}};
    QString message;
    EXPECT_EQ(SendFails(config_, m, &message), SmtpError::Kind::Rejected) << message.toStdString();
    EXPECT_TRUE(Stored(m.subject).isEmpty()) << "the other recipient got the mail anyway";
}

// A server that offers no STARTTLS (but would take the login and the mail in plain text) gets
// neither: the client stops after the greeting.
TEST_F(SmtpServer, ListenerWithoutStartTlsGetsNothing) {
    SmtpConfig config = config_;
    // toInt gives 0 for an unset or unreadable value, which the ASSERT below catches before a
    // connection to port 0 is tried.
    config.port = testsupport::TestEnv::Get().Value("ORVAT_SMTP_PLAIN_PORT").toInt();
    ASSERT_GT(config.port, 0) << "test services without the plain listener";
    const MailMessage m = Message(UniqueSubject("Zonder TLS"));
    QString message;
    EXPECT_EQ(SendFails(config, m, &message), SmtpError::Kind::Tls) << message.toStdString();
    EXPECT_FALSE(message.contains(config.password));
    EXPECT_TRUE(Stored(m.subject).isEmpty());
}

TEST_F(SmtpServer, TlsOneThreeOnlyServerIsReached) {
    SmtpConfig config = config_;
    config.port = testsupport::TestEnv::Get().Value("ORVAT_SMTP_TLS13_PORT").toInt();
    ASSERT_GT(config.port, 0) << "test services without the TLS 1.3 listener";
    const MailMessage m = Message(UniqueSubject("TLS 1.3"));
    SmtpClient(config).Send(m);
    // The header names the listener that took the mail, which proves that it went through the TLS
    // 1.3 port and not the ordinary one.
    EXPECT_EQ(ParseMime(StoredOne(m.subject)).Header("x-orvat-listener"), "tls13");

    // Pinned to exactly 1.2 the same server cannot be reached: the reason 1.3 stays allowed.
    config.tls12Only = true;
    // Needs a subject of its own: the mail sent above is already stored, and would make the check
    // for an empty result fail.
    const MailMessage pinned = Message(UniqueSubject("TLS 1.2 vast"));
    EXPECT_EQ(SendFails(config, pinned), SmtpError::Kind::Tls);
    EXPECT_TRUE(Stored(pinned.subject).isEmpty());
}

TEST_F(SmtpServer, ClosedPortIsAConnectError) {
    SmtpConfig config = config_;
    config.port = 1;  // nothing listens there on loopback
    // Connect is a kind apart from Tls, so a caller can tell a server that was not reached from
    // one that was reached but refused.
    EXPECT_EQ(SendFails(config, Message(UniqueSubject("Dicht"))), SmtpError::Kind::Connect);
}

// The system sends each mail on its own short-lived thread with its own client.
TEST_F(SmtpServer, ClientsOnParallelThreads) {
    constexpr int kThreads = 4;
    QStringList subjects;
    // All subjects are made before the first thread starts. The threads then only read the list,
    // so it needs no lock.
    for (int i = 0; i < kThreads; ++i) subjects << UniqueSubject(QStringLiteral("Draad %1").arg(i));
    // Sized in advance, so each thread writes to its own element and nothing is moved in memory
    // meanwhile.
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            try {
                SmtpClient(config_).Send(Message(subjects[i]));
            } catch (const SmtpError& e) {
                // The error is kept as text for the main thread. An exception that left the thread
                // function would end the whole test program.
                errors[i] = e.what();
            }
        });
    // Must come before the checks: until the join, a thread may still be writing its error or
    // sending its mail.
    for (auto& t : threads) t.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(errors[i], "") << "thread " << i;
        EXPECT_EQ(Stored(subjects[i]).size(), 1) << "thread " << i;
    }
}

// A worker that mails many recipients keeps one connection; a refusal by the server ends it, a
// message refused before sending does not, and neither loses the messages after it.
TEST_F(SmtpServer, ASessionSendsOverOneConnectionAndStartsAfreshAfterARefusal) {
    const QString prefix = testsupport::TestEnv::Get().Value("ORVAT_SMTP_REFUSED_PREFIX");
    ASSERT_FALSE(prefix.isEmpty()) << "test services without a refused recipient";
    // Reads the session id that the server stored with the mail. Two mails with the same id went
    // over the same connection.
    auto sessionOf = [this](const QString& subject) {
        const QList<QByteArray> all = Stored(subject);
        EXPECT_EQ(all.size(), 1) << subject.toStdString();
        return QString::fromLatin1(ParseMime(all.value(0)).Header("x-orvat-session"));
    };
    struct Case {
        const char* name;
        const char* to;     // "" the refused prefix
        const char* subjectEnd;  // a line break in the header: refused before sending
        bool sent;
        bool sameConnection;  // as the message before the last one sent
    };
    // The order of the rows is the test. "After the refusal" has to show another id than "second",
    // because the server's refusal ended that connection. The last row has to show the same id as
    // "after the refusal", because the message between them failed before anything was sent.
    const Case cases[] = {
        {"first", "a@orvat.test", "", true, false},
        {"second", "b@orvat.test", "", true, true},
        {"refused by the server", "", "", false, false},
        {"after the refusal", "c@orvat.test", "", true, false},
        {"refused before sending", "d@orvat.test", "\r\nBcc: x@orvat.test", false, false},
        {"after the message that never left", "e@orvat.test", "", true, true},
    };
    // One session serves all the rows, since the test is about what it keeps from one Send to the
    // next.
    SmtpSession session(config_);
    QString last;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MailMessage m = Message(UniqueSubject(QString::fromLatin1(c.name)));
        // *c.to is the first character, which is NUL for an empty string and so selects the
        // refused address.
        m.to = {{*c.to ? QString::fromLatin1(c.to) : prefix + "@orvat.test", ""}};
        m.subject += QString::fromLatin1(c.subjectEnd);
        bool sent = true;
        try {
            session.Send(m);
        } catch (const SmtpError&) {
            sent = false;
        }
        EXPECT_EQ(sent, c.sent);
        if (!c.sent) {
            EXPECT_TRUE(Stored(m.subject).isEmpty());
            continue;
        }
        const QString id = sessionOf(m.subject);
        EXPECT_FALSE(id.isEmpty());
        // The first mail has no earlier id to compare with, so the sameConnection value of the
        // first row is never used.
        if (!last.isEmpty()) {
            EXPECT_EQ(id == last, c.sameConnection) << id.toStdString() << " " << last.toStdString();
        }
        // Reached only for mails that were sent, because the refused rows leave through
        // `continue`. A refused row therefore never becomes the point of comparison.
        last = id;
    }
}

}  // namespace
