// Tests of the system log: the log level, the rows, and the local file when the server is away.
#include "core/tests/core_db_fixture.h"
#include "core/tests/tcp_proxy.h"
#include "core/ui/logged_handler.h"

#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace {

using coretest::CoreDbTest;

// Checks where a line handed to FData->SysLog ends up: as a row in the syslog table, in the local
// file, or nowhere. The tests steer this through the shared objects: FUser gives the user number,
// FSettings the log level, and FData the connection. A test that needs the table runs Start,
// Connect and FirstInit in that order before it logs. The server is then cut off through a
// TcpProxy, or its insert refused by a read-only connection, to send the line to the file.
// LogFileToDB is the way back, moving the file's lines into the table.
class SysLogTest : public CoreDbTest {};

// Group 1 is the user number, group 2 the category and group 3 the text. The pattern describes one
// line, so the file's text is split on line breaks before matching.
const QRegularExpression kLine(R"(^\d\d-\d\d-\d{4} \d\d:\d\d:\d\d \| User: (\d+) \| Cat: (\d+) \| (.*)$)");

TEST_F(SysLogTest, BeforeTheFirstSettingsLoadLinesGoToTheLocalFile) {
    FData = new TFData(TFInstallSettings::FromText({}));
    FUser->UserData.Ident = 0;
    FData->SysLog(2, "vroeg");
    // An empty text leaves no line, so three calls give two lines; the split then yields a third,
    // empty element after the last line break.
    FData->SysLog(1, "");
    FData->SysLog(1, "<TFData.DataConnect>: nog een");
    const QStringList lines = ReadTextFile(TFData::LogFileName()).split('\n');
    ASSERT_EQ(lines.size(), 3) << "two lines, each ended by a line break";
    EXPECT_EQ(lines[2], "");
    const auto first = kLine.match(lines[0]);
    ASSERT_TRUE(first.hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(first.captured(1), "0");
    EXPECT_EQ(first.captured(2), "2");
    EXPECT_EQ(first.captured(3), "vroeg");
    EXPECT_EQ(kLine.match(lines[1]).captured(3), "<TFData.DataConnect>: nog een");

    // A level other than 1 after the settings load switches the log off, the file included.
    QFile::remove(TFData::LogFileName());
    FSettings->FirstInit("host");
    // Set after FirstInit, since before the settings load lines are written whatever the level.
    // The file was removed first, so finding it again would prove a new write.
    FSettings->SysPar.LogLevel = 0;
    FData->SysLog(1, "uit");
    EXPECT_FALSE(QFile::exists(TFData::LogFileName()));
}

TEST_F(SysLogTest, RowsHoldTheUserTheCategoryAndTheTextUnchanged) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    FSettings->FirstInit(Host());
    FUser->UserData.Ident = 12;
    // Quotes, a backslash, a percent sign, a :Naam that looks like a parameter and a semicolon:
    // each would change or break the statement if the text were pasted into the SQL.
    const QString text = "quote ' dubbel \" backslash \\ procent % :Naam ; einde";
    FData->SysLog(3, text);
    FData->SysLog(1, "");
    EXPECT_EQ(LogRows(), QStringList{"3|" + text});
    // LogRows gives only category and text, so the user number and the time of the row are checked
    // here.
    EXPECT_EQ(coretest::Count("syslog", "User_Id=12 and Datum > now() - interval 1 minute"), 1);
    EXPECT_FALSE(QFile::exists(TFData::LogFileName()));
}

// A window whose handler fails on the database.
struct FailingWindow {
    int runs = 0;
    void Fails() {
        // Counted before the throw, so a failing run counts as a run too.
        ++runs;
        throw std::runtime_error("Lost connection to server during query");
    }
    void Works() { ++runs; }
};

TEST_F(SysLogTest, AFailingWindowHandlerIsLoggedWithItsWindowAndTheProgramGoesOn) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    FSettings->FirstInit(Host());
    FailingWindow w;
    // The window and handler names are passed as plain text and become the
    // <TFrIncident.IncToevoegen> prefix of the logged line. The wrapper gets a pointer to w, so w
    // must outlive it.
    const auto fails = coreui::LoggedHandler(&w, "TFrIncident", "IncToevoegen", &FailingWindow::Fails);
    EXPECT_NO_THROW(fails());
    EXPECT_NO_THROW(coreui::LoggedHandler(&w, "TFrIncident", "IncWijzigen", &FailingWindow::Works)());
    EXPECT_EQ(w.runs, 2);
    // Two runs give one row: the exception's text is logged under category 1, the handler that
    // works logs nothing.
    EXPECT_EQ(LogRows(), QStringList{"1|<TFrIncident.IncToevoegen>: Lost connection to server during query"});
}

TEST_F(SysLogTest, WithTheServerGoneTheLineWaitsInTheFileUntilItIsUploaded) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    const testsupport::TestEnv& env = testsupport::TestEnv::Get();
    coretest::TcpProxy proxy(env.DbHost(), env.DbPort());
    // The program connects to the proxy's port instead of the server's, so stopping the proxy
    // looks to it like a lost server.
    ASSERT_NO_FATAL_FAILURE(Start(coretest::TestInstall(proxy.Port())));
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    FSettings->FirstInit(Host());
    FUser->UserData.Ident = 3;

    proxy.Stop();
    EXPECT_NO_THROW(FData->SysLog(2, "<TFUser.LogIn>: onjuist wachtwoord"));
    const QString file = ReadTextFile(TFData::LogFileName());
    const QStringList lines = file.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << file.toStdString();
    const auto m = kLine.match(lines[0]);
    ASSERT_TRUE(m.hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(m.captured(1), "3");
    EXPECT_EQ(m.captured(2), "2");
    EXPECT_EQ(m.captured(3), "<TFUser.LogIn>: onjuist wachtwoord");

    // An upload that fails keeps the file as it was.
    FData->LogFileToDB();
    EXPECT_EQ(ReadTextFile(TFData::LogFileName()), file);

    // The proxy listens on its former port again, so the connection settings given at Start still
    // hold.
    proxy.Start();
    FData->LogFileToDB();
    EXPECT_FALSE(QFile::exists(TFData::LogFileName()));
    // The uploaded row has category 5 and holds the whole file line. The original time, user 3 and
    // category 2 therefore survive inside the text.
    EXPECT_EQ(LogRows(), QStringList{"5|" + lines[0] + "\r\n"});
}

TEST_F(SysLogTest, TheLocalFileIsCappedAndLosesItsOldestLinesFirst) {
    FData = new TFData(TFInstallSettings::FromText({}));
    // A file just under the cap, of numbered lines.
    QByteArray old;
    // A line is 72 bytes (11 for "oud 000000 ", 60 x's, a line break), so the loop ends between
    // 200 and 129 bytes below the cap. Ten new lines of some 49 bytes are sure to pass it.
    for (int i = 0; old.size() < TFData::LocalLogCap - 200; ++i)
        old += QStringLiteral("oud %1 ").arg(i, 6, 10, QLatin1Char('0')).toUtf8() + QByteArray(60, 'x') + '\n';
    {
        QFile f(TFData::LogFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    for (int i = 0; i < 10; ++i) FData->SysLog(1, QStringLiteral("nieuw %1").arg(i));
    const QString text = ReadTextFile(TFData::LogFileName());
    EXPECT_LE(text.toUtf8().size(), TFData::LocalLogCap);
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Whole lines only, the newest kept in order, the first ones gone.
    EXPECT_TRUE(lines.first().startsWith("oud ")) << lines.first().toStdString();
    EXPECT_FALSE(text.contains("oud 000000"));
    // The old text ends in a line break, so section -1 is empty and -2 is the last whole old line,
    // which must survive.
    EXPECT_TRUE(text.contains(QString::fromUtf8(old.right(200)).section('\n', -2, -2)));
    EXPECT_EQ(kLine.match(lines.last()).captured(3), "nieuw 9");
    EXPECT_EQ(text.count("nieuw "), 10);
}

TEST_F(SysLogTest, AReadOnlyUsersRefusedLineGoesToTheFileOnce) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    FSettings->FirstInit(Host());
    FUser->UserData.Ident = 7;
    FUser->UserData.ReadOnly = true;
    FData->ConnectReadOnly();
    // Shows that the line goes to the file because the insert is refused, not because there is no
    // connection.
    ASSERT_TRUE(FData->DBConnection.IsOpen());
    FData->SysLog(2, "alleen lezen");
    EXPECT_TRUE(LogRows().isEmpty());
    const QStringList lines = ReadTextFile(TFData::LogFileName()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << lines.join(" / ").toStdString();
    EXPECT_EQ(kLine.match(lines[0]).captured(3), "alleen lezen");
    // The upload is refused as well: the file stays as it was, not doubled.
    FData->LogFileToDB();
    EXPECT_EQ(ReadTextFile(TFData::LogFileName()).split('\n', Qt::SkipEmptyParts), lines);
}

}  // namespace
