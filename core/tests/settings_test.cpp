// Tests of the settings row: loading, getters and setters, the invoice and message counters.
#include "core/tests/core_db_fixture.h"
#include "core/tests/root_connection.h"
#include "core/tests/tcp_proxy.h"
#include "platform/db/transaction.h"

#include <QSet>

#include <functional>
#include <thread>

namespace {

using coretest::CoreDbTest;

// Tests here compare two views of one settings row: the copy FSettings loaded, and the stored row
// read by Root over its own connection. A difference between the two shows whether a getter went
// back to the database or a setter really stored its value.
class SettingsTest : public CoreDbTest {
protected:
    // A connected data module and a fresh settings row, loaded as after login.
    void Open() {
        // A fatal assertion inside a helper only returns from that helper, so the calls here and
        // the calls to Open itself are wrapped to stop the whole test.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        // Only Ident is given, so the other columns start at their defaults. The pool is emptied
        // because a number left in it would be drawn before the counter moves.
        CustomerExec("delete from syspar; insert into syspar (Ident) values (1); delete from factnum_pool");
        // FirstInit comes before Init: it sets the host and a log level of 1, and Init then
        // replaces that level with the stored one.
        FSettings->FirstInit(Host());
        FSettings->Init();
    }
    // A column as stored, read over a root link of this test.
    QString Root(const QString& column) {
        // The link is opened on first use and kept for the rest of the test, so tests that never
        // call Root don't pay for a second connection.
        if (!root_) root_ = coretest::RootConnection(coretest::Databases::Get().customer->Name());
        // The column name is pasted into the statement between backticks, so pass fixed names
        // only. With no row in the table, value(0) yields a default value and the result is empty
        // text.
        const db::Result r = root_->Execute("select `" + column + "` from syspar");
        return r.rows.value(0).value(0).toString();
    }
    // Last two digits of the year, so 2025 gives "25". It comes from this machine's clock while
    // the counter takes the server's year, so tests using it need both clocks in the same year.
    static QString YY() { return QString::number(QDate::currentDate().year()).right(2); }
    static int Year() { return QDate::currentDate().year(); }

private:
    std::unique_ptr<db::Connection> root_;
};

// One row of the getter table: the value to store and how to read it back. Each lambda turns its
// getter's type into text, so that numbers, dates, decimals and booleans fit one comparison.
struct Getter {
    const char* column;
    // Goes into the statement as it stands, so text and dates carry their own quotes while numbers
    // and NULL have none.
    const char* stored;  // SQL literal
    std::function<QString(TFSettings&)> read;
    const char* expected;
};

QString B(bool b) { return b ? "true" : "false"; }

// Every case stores one value, reloads the row and reads it through the getter, so a case doesn't
// depend on the one before it.
TEST_F(SettingsTest, GettersReadTheirColumnInItsType) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    // Some getters don't mirror a column of their own name: Footer reads the company name, and
    // AlgPrint is the reverse of AlgNoPrint, so a stored 1 gives false. The value 2 separates the
    // two kinds of boolean: SaveUser reads it as true, BoekhoudPDF as false.
    const std::vector<Getter> cases{
        {"BdrNaam", "'Zorg & Co'", [](TFSettings& s) { return s.BdrNaam(); }, "Zorg & Co"},
        {"BdrNaam", "'Zorg & Co'", [](TFSettings& s) { return s.Footer(); }, "Zorg & Co"},
        {"BdrWebSite", "'zorg.nl'", [](TFSettings& s) { return s.BdrWeSite(); }, "zorg.nl"},
        {"BdrPC", "'1234 AB'", [](TFSettings& s) { return s.BdrPc(); }, "1234 AB"},
        {"PWPeriod", "90", [](TFSettings& s) { return QString::number(s.PWPeriode()); }, "90"},
        {"MIM_Id", "17", [](TFSettings& s) { return QString::number(s.MIMId()); }, "17"},
        // Booleans: any non-zero is true, except the two bookkeeping switches (only 1).
        {"SaveUser", "2", [](TFSettings& s) { return B(s.SaveUser()); }, "true"},
        {"SaveUser", "0", [](TFSettings& s) { return B(s.SaveUser()); }, "false"},
        {"BoekhoudPDF", "2", [](TFSettings& s) { return B(s.BoekhoudPDF()); }, "false"},
        {"BoekhoudPDF", "1", [](TFSettings& s) { return B(s.BoekhoudPDF()); }, "true"},
        {"BoekhoudUBL", "2", [](TFSettings& s) { return B(s.BoekhoudUBL()); }, "false"},
        {"AlgNoPrint", "1", [](TFSettings& s) { return B(s.AlgPrint()); }, "false"},
        {"AlgNoPrint", "0", [](TFSettings& s) { return B(s.AlgPrint()); }, "true"},
        {"Vecozo_JW", "-1", [](TFSettings& s) { return B(s.Vecozo_JW()); }, "true"},
        // Exact decimals for money and rates.
        {"KMVergoeding", "0.2300", [](TFSettings& s) { return s.KMVergoeding().ToString(2); }, "0.23"},
        {"BTW%", "21", [](TFSettings& s) { return s.BTW().ToString(2); }, "21.00"},
        {"WerkWekenPerJaar", "46.5", [](TFSettings& s) { return QString::number(s.WerkWekenPerJaar()); }, "46.5"},
        {"UWVBijstelPer", "28", [](TFSettings& s) { return QString::number(s.UWVBijstellingPer()); }, "28"},
        {"Vecozo_Vanaf", "'2024-03-01'",
         [](TFSettings& s) { return s.VecozoVanAf().toString("yyyy-MM-dd"); }, "2024-03-01"},
        {"Vecozo_Bericht", "'2024-03-01 13:14:15'",
         [](TFSettings& s) { return s.VecozoBericht().toString("yyyy-MM-dd HH:mm:ss"); }, "2024-03-01 13:14:15"},
        {"EMailPort", "587", [](TFSettings& s) { return QString::number(s.EMailPort()); }, "587"},
        {"WMOKladblaadje", "'regel 1\\nregel 2'", [](TFSettings& s) { return s.GetWMO_Opm(); }, "regel 1\nregel 2"},
        // An empty column reads as 0, false or empty text.
        {"FactHer2", "NULL", [](TFSettings& s) { return QString::number(s.FactHer2()); }, "0"},
        {"Desktop2FA", "NULL", [](TFSettings& s) { return B(s.Desktop2FA()); }, "false"},
        {"AGBCode", "NULL", [](TFSettings& s) { return s.AGBCode(); }, ""},
        {"KMVergoeding", "NULL", [](TFSettings& s) { return s.KMVergoeding().ToString(2); }, "0.00"},
    };
    for (const Getter& c : cases) {
        // Both arguments are filled in a single pass, so a percent sign in inserted text, as in
        // the column BTW%, can't be taken for a placeholder. The backticks make that name valid as
        // a column.
        CustomerExec(QString("update syspar set `%1`=%2").arg(c.column, c.stored));
        // Getters such as BdrNaam answer from the loaded copy, so without this reload they would
        // still give the value from before the update.
        FSettings->Init();
        EXPECT_EQ(c.read(*FSettings), c.expected) << c.column << " = " << c.stored;
    }
}

TEST_F(SettingsTest, SettersStoreTheirColumnOnlyAndReadBack) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    // Another workstation changes the company name after this one loaded the row: a setter
    // here must not write it back.
    CustomerExec("update syspar set BdrNaam='van elders'");
    // Whole seconds, so the moment compares equal after its trip through the database even if the
    // column keeps no fractions.
    const QDateTime moment(QDate(2024, 5, 6), QTime(7, 8, 9));
    FSettings->SetVecozoBericht(moment);
    FSettings->SetVecozoDecl(moment.addDays(1));
    FSettings->Set_cp_Doc(2);
    FSettings->Set_cp_Afspraken(1);
    FSettings->Set_cp_Taken(1);
    // Holds both kinds of quote, so the text survives only if the setter passes it on without
    // letting it end a string in the statement.
    FSettings->SetWMO_Opm("notitie ' met \" tekens");
    FSettings->SetCheckZorgDate(QDate(2024, 5, 7));

    // The loaded copy still has the old, empty name at this point. A setter that wrote the whole
    // row back would have wiped the other workstation's value.
    EXPECT_EQ(Root("BdrNaam"), "van elders");
    EXPECT_EQ(Root("cp_Doc"), "2");
    EXPECT_EQ(Root("cp_Afspraken"), "1");
    EXPECT_EQ(Root("cp_Taken"), "1");
    // Reload first, so that the checks below compare stored values and not what the setters left
    // in the copy.
    FSettings->Init();
    EXPECT_EQ(FSettings->VecozoBericht(), moment);
    EXPECT_EQ(FSettings->VecozoDecl(), moment.addDays(1));
    EXPECT_EQ(FSettings->Get_cp_Doc(), 2);
    EXPECT_EQ(FSettings->GetWMO_Opm(), "notitie ' met \" tekens");
    EXPECT_EQ(FSettings->CheckZorgDate(), QDate(2024, 5, 7));
    EXPECT_EQ(FSettings->BdrNaam(), "van elders");
}

// What another workstation commits between this copy's read and each write of a setter: the
// daily run renews its claim before every one of its steps, so it may land again between the
// setter's first write and its second.
struct Meanwhile {
    const char* name;
    const char* other;  // %1: the how-manieth write of the setter this is
    // When false, the other workstation commits before the first write only; later writes of the
    // same setter go undisturbed.
    bool everyWrite;
    const char* column;  // the other's column, and its value afterwards
    // The text Root returns for the column, which for a date and time is the ISO form with
    // milliseconds.
    const char* stored;
};

// The hook on BeforePost plays the other workstation: it commits a change after the setter has its
// copy of the row and just before the setter writes. The setter must neither fail nor undo that
// change.
TEST_F(SettingsTest, ASetterHoldsOnlyItsOwnColumnAgainstAnotherWorkstation) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    // %1 becomes the write number in two digits, so the stored value tells which write came last.
    // In the first case 02:01 means that the hook ran once; a second run would have left 02:02. In
    // the last case the other side stores 1 and the setter's 2 replaces it.
    const Meanwhile cases[] = {
        {"the daily run renews its claim before every write",
         "update syspar set CheckNoteStart = '2026-10-25 02:%1:00', CheckNoteDate = '2026-10-24'", true,
         "CheckNoteStart", "2026-10-25T02:01:00.000"},
        {"another setting changed once", "update syspar set BdrNaam = 'Zorg & Co %1'", false, "BdrNaam",
         "Zorg & Co 01"},
        {"the same setting set elsewhere: this one is stored over it", "update syspar set cp_Doc = %1", false,
         "cp_Doc", "2"},
    };
    for (const Meanwhile& c : cases) {
        SCOPED_TRACE(c.name);
        // A new row per case, so the values of one case can't satisfy the checks of the next.
        ASSERT_NO_FATAL_FAILURE(Open());
        int writes = 0;
        // The hook holds a reference to the local counter, so it has to be removed before this
        // pass of the loop ends.
        FSettings->QSysPar->BeforePost = [&](db::Dataset&) {
            ++writes;
            if (c.everyWrite || writes == 1) CustomerExec(QString::fromUtf8(c.other).arg(writes, 2, 10, QChar('0')));
        };
        // EXPECT_NO_THROW catches an exception and carries on, so the hook is still removed on the
        // next line when the setter fails.
        EXPECT_NO_THROW(FSettings->Set_cp_Doc(2));
        FSettings->QSysPar->BeforePost = nullptr;
        EXPECT_EQ(Root("cp_Doc"), "2");
        EXPECT_EQ(Root(c.column), c.stored);
    }
}

TEST_F(SettingsTest, LogLevelIsOneUntilInitThenTheStoredValue) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    // The stored level is 0 on purpose: it differs from the 1 that FirstInit sets, so the checks
    // can tell which of the two is in force.
    CustomerExec("delete from syspar; insert into syspar (Ident, SysLogLevel, LogInTimeOut) values (1, 0, 15)");
    EXPECT_EQ(FSettings->SysLogLevel(), 0);
    FSettings->FirstInit(Host());
    EXPECT_EQ(FSettings->SysLogLevel(), 1);
    EXPECT_EQ(FSettings->HostIp(), Host());
    FSettings->Init();
    EXPECT_EQ(FSettings->SysLogLevel(), 0);
    EXPECT_EQ(FSettings->LoginTimeOut(), 15);
    // A later change takes effect at the next start only.
    CustomerExec("update syspar set SysLogLevel=1, LogInTimeOut=30");
    // An ordinary getter between the update and the checks: it must not bring in the new level or
    // time-out as a side effect.
    FSettings->BdrNaam();
    EXPECT_EQ(FSettings->SysLogLevel(), 0);
    EXPECT_EQ(FSettings->LoginTimeOut(), 15);
}

TEST_F(SettingsTest, OnlyTheEMailGettersAndTheDailyDateReReadTheRow) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    CustomerExec("update syspar set BdrNaam='nieuw', EMailHost='smtp.nieuw', CheckNoteDate='2024-02-03'");
    EXPECT_EQ(FSettings->BdrNaam(), "") << "read from the row as loaded";
    // This getter fetches the complete row and not just its own column, which is why the new
    // company name shows up in the next check.
    EXPECT_EQ(FSettings->EMailHost(), "smtp.nieuw");
    EXPECT_EQ(FSettings->BdrNaam(), "nieuw") << "the e-mail getter reloaded the row";
    CustomerExec("update syspar set CheckNoteDate='2024-02-04', CheckNoteStart='2024-02-04 00:30:00'");
    // The date was changed again after the last reload, so the new value can only come from a
    // fresh read of the row.
    EXPECT_EQ(FSettings->NotesCheckDate(), QDate(2024, 2, 4));
    EXPECT_EQ(FSettings->NotesCheckStart(), QDateTime(QDate(2024, 2, 4), QTime(0, 30)));
    FSettings->SetNotesCheckDate(QDate(2024, 2, 5));
    // The first ten characters are the date; a time part, if the column's text has one, is cut
    // off.
    EXPECT_EQ(Root("CheckNoteDate").left(10), "2024-02-05");
}

TEST_F(SettingsTest, DailyRunDateOnABrokenConnectionIsTodayWithOneLogLine) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    const testsupport::TestEnv& env = testsupport::TestEnv::Get();
    // The data module reaches the server through this proxy, so the test can cut its connection
    // while the database itself keeps running.
    coretest::TcpProxy proxy(env.DbHost(), env.DbPort());
    ASSERT_NO_FATAL_FAILURE(Start(coretest::TestInstall(proxy.Port())));
    ASSERT_NO_FATAL_FAILURE(Connect("acme"));
    // The stored date lies well in the past, so an answer taken from the loaded copy would differ
    // from today's date and fail the check.
    CustomerExec("delete from syspar; insert into syspar (Ident, SysLogLevel, CheckNoteDate) values (1, 1, '2024-02-03')");
    FSettings->FirstInit(Host());
    FSettings->Init();
    // Stopped only after Init, because connecting and loading the row need the proxy as well.
    proxy.Stop();
    // The getter must swallow the failed read: an exception coming out of it would end the test
    // here.
    EXPECT_EQ(FSettings->NotesCheckDate(), QDate::currentDate());
    const QString log = ReadTextFile(TFData::LogFileName());
    EXPECT_EQ(log.count("<TFSettings.CheckNoteDate>: "), 1) << log.toStdString();
}

// A plain TEST without the fixture: FormatFactNum works on its arguments alone, so this one needs
// no database.
TEST(SettingsFormat, InvoiceNumberText) {
    struct Case {
        int year, num, yearDigits;
        const char* sep;
        int digits;
        const char* expected;
    };
    // The digit count is a minimum width: 7 in three digits becomes 007, but 1234 stays 1234 and
    // is not cut. The year is shortened to its last two digits or written in full, and the
    // separator may be empty.
    const Case cases[]{
        {2024, 7, 2, "-", 3, "24-007"},   {2024, 1234, 2, "-", 3, "24-1234"}, {2024, 1000, 2, "-", 3, "24-1000"},
        {2024, 7, 4, "", 5, "202400007"}, {2025, 12, 4, ".", 4, "2025.0012"}, {2030, 1, 2, "F", 3, "30F001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFSettings::FormatFactNum(c.year, c.num, c.yearDigits, c.sep, c.digits), c.expected);
}

TEST_F(SettingsTest, YearCounterCountsAndRestartsInANewYear) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case {
        int jaar;
        const char* sep;
        int digits;
        // Kept as text so that a case can store NULL as well as a number.
        QString numYear, num;  // SQL literals
        QString expected;
        int storedNum;
    };
    const QString y = QString::number(Year());
    const QString last = QString::number(Year() - 1);
    // The third case crosses the width, from 999 to 1000. The fourth has last year's counter at 57
    // and must restart at 1, not go on to 58. The last shows that a counter never used also starts
    // at 1.
    const Case cases[]{
        {2, "-", 3, y, "6", YY() + "-007", 7},
        {4, ".", 4, y, "6", y + ".0007", 7},
        {2, "-", 3, y, "999", YY() + "-1000", 1000},
        {2, "", 5, last, "57", YY() + "00001", 1},  // first number of a new year
        {2, "-", 3, "NULL", "NULL", YY() + "-001", 1},
    };
    for (const Case& c : cases) {
        CustomerExec(QString("update syspar set FactJaar=%1, FactSep='%2', FactDigits=%3, FactNumYear=%4, FactNum=%5")
                         .arg(c.jaar)
                         .arg(c.sep)
                         .arg(c.digits)
                         .arg(c.numYear, c.num));
        // There is no Init after the update, so the draw has to work from the stored format and
        // counter, not from the loaded copy. The pool is empty after Open, which leaves the
        // counter as the only source.
        EXPECT_EQ(FSettings->GetNewFactNum(), c.expected) << c.numYear.toStdString() << "/" << c.num.toStdString();
        EXPECT_EQ(Root("FactNum").toInt(), c.storedNum);
        EXPECT_EQ(Root("FactNumYear"), y);
    }
}

// The year of the counter is the server's, never this workstation's clock (the session's clock
// stands in for the server's: the first of January 2027 while the workstation still shows its
// own date). A number an invoice carries is never drawn: a pooled one leaves the pool, a counted
// one is passed over, also as a credit invoice's "C" number or with a suffix.
TEST_F(SettingsTest, TheCounterYearIsTheServersAndNumbersOnInvoicesAreNeverDrawn) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    CustomerExec("delete from factuur; delete from factnum_pool;"
                 "update syspar set FactJaar=2, FactSep='-', FactDigits=4, FactNumYear=2026, FactNum=41");
    // This setting belongs to one connection, so the draws below must go through FData to see the
    // year 2027. With the counter at 41 for 2026, the first draw restarts at 27-0001.
    FData->DBConnection.Execute("set timestamp = unix_timestamp('2027-01-01 12:00:00')");
    EXPECT_EQ(TFSettings::TakeFactNum(*FData), "27-0001");
    EXPECT_EQ(TFSettings::TakeFactNum(*FData), "27-0002");
    EXPECT_EQ(Root("FactNumYear"), "2027");
    // The counter stands at 2 here. The next draw finds 24-0005 free in the pool; the one after
    // drops 27-0009, then counts past 3 and 4 to 5.
    CustomerExec("insert into factuur (FactNum) values ('27-0003/1020'), ('C27-0004'), ('27-0009'), ('24-0005x');"
                 "insert into factnum_pool (FactNum) values ('24-0005'), ('27-0009')");
    EXPECT_EQ(TFSettings::TakeFactNum(*FData), "24-0005") << "a longer number is another number";
    EXPECT_EQ(TFSettings::TakeFactNum(*FData), "27-0005") << "27-0009 dropped, 27-0003 and 27-0004 passed over";
    EXPECT_EQ(coretest::Count("factnum_pool"), 0);
    EXPECT_EQ(Root("FactNum"), "5");
    // An invoice number followed by a slash and a suffix still counts as the number before the
    // slash, but a mere beginning such as 27-000 doesn't match 27-0003.
    EXPECT_TRUE(TFSettings::FactNumTaken(*FData, "27-0003"));
    EXPECT_FALSE(TFSettings::FactNumTaken(*FData, "27-000"));
    // Gives the connection its real clock back; the fixed time would otherwise hold for every
    // later statement on it.
    FData->DBConnection.Execute("set timestamp = default");
}

TEST_F(SettingsTest, PoolNumbersGoFirstByYearAndNumberNotByText) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    CustomerExec("update syspar set FactJaar=2, FactSep='-', FactDigits=3, FactNumYear=" + QString::number(Year()) +
                 ", FactNum=41");
    // Inserted out of order, and with 24-1000 next to 24-999: sorted as text 24-1000 would come
    // first, sorted by number it comes second.
    CustomerExec("insert into factnum_pool (FactNum) values ('24-1000'), ('25-001'), ('24-999'), ('23-500')");
    for (const char* expected : {"23-500", "24-999", "24-1000", "25-001"}) EXPECT_EQ(FSettings->GetNewFactNum(), expected);
    EXPECT_EQ(Root("FactNum"), "41") << "the counter does not move while the pool has numbers";
    EXPECT_EQ(coretest::Count("factnum_pool"), 0);
    EXPECT_EQ(FSettings->GetNewFactNum(), YY() + "-042");
}

TEST_F(SettingsTest, MessageCounterStartsAtOneAndCounts) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(FSettings->GetMessId(), 1);
    EXPECT_EQ(FSettings->GetMessId(), 2);
    // Changed behind the loaded copy without a reload, so 501 proves that the draw counts on from
    // the stored value.
    CustomerExec("update syspar set MessId=500");
    EXPECT_EQ(FSettings->GetMessId(), 501);
    EXPECT_EQ(Root("MessId"), "501");
}

TEST_F(SettingsTest, TwoWorkstationsAtOnceNeverGetTheSameNumber) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    CustomerExec("update syspar set FactJaar=4, FactSep='.', FactDigits=5, FactNumYear=" + QString::number(Year()) +
                 ", FactNum=0, MessId=0");
    // Less than the 120 draws of both threads together, so the race covers the pool, the moment it
    // runs dry and the counter after it.
    constexpr int kPool = 30;
    QStringList poolValues;
    // The year 2020 keeps pool numbers apart from those of the counter, which carry the current
    // year, so a clash between the two can't hide a duplicate.
    for (int i = 1; i <= kPool; ++i) poolValues << QString("('2020.%1')").arg(i, 5, 10, QChar('0'));
    CustomerExec("insert into factnum_pool (FactNum) values " + poolValues.join(","));

    // Each workstation has its own data module and connection.
    std::unique_ptr<TFData> stations[2];
    // The second on the second workstation's server: on a cluster another node.
    stations[0] = std::make_unique<TFData>(TFInstallSettings::Load());
    ASSERT_TRUE(stations[0]->DataConnect(Host()));
    stations[1] = SecondWorkstation();
    // Stops here if SecondWorkstation reported a failure, before a thread uses its result.
    ASSERT_FALSE(HasFailure());
    constexpr int kEach = 60;
    // Each thread writes only to the element with its own index, and the test reads them after the
    // join, so no lock is needed.
    QStringList facts[2];
    QList<int> messIds[2];
    QList<qint64> docKeys[2];
    bool failed[2] = {false, false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            // An exception that leaves a thread's function ends the whole program, so it is turned
            // into a test failure inside the thread.
            try {
                for (int i = 0; i < kEach; ++i) {
                    facts[t] << TFSettings::TakeFactNum(*stations[t]);
                    messIds[t] << TFSettings::TakeMessId(*stations[t]);
                    docKeys[t] << TFSettings::TakeDocKey(*stations[t]);
                }
            } catch (const std::exception& e) {
                failed[t] = true;
                ADD_FAILURE() << "workstation " << t + 1 << ": " << e.what();
            }
        });
    }
    // Join before any assertion that can return: destroying a thread that is still joinable
    // terminates the program.
    for (auto& th : threads) th.join();
    ASSERT_FALSE(failed[0] || failed[1]);

    const QStringList allFacts = facts[0] + facts[1];
    // A set drops duplicates, so it has 2 * 60 = 120 members only if no number was drawn twice.
    EXPECT_EQ(QSet<QString>(allFacts.begin(), allFacts.end()).size(), 2 * kEach) << "no invoice number twice";
    for (int i = 1; i <= kPool; ++i)
        EXPECT_TRUE(allFacts.contains(QString("2020.%1").arg(i, 5, 10, QChar('0')))) << "pool number " << i;
    // The pool supplies 30 of the 120 numbers, so the counter must have given 1 to 90 without a
    // gap.
    for (int i = 1; i <= 2 * kEach - kPool; ++i)
        EXPECT_TRUE(allFacts.contains(QString("%1.%2").arg(Year()).arg(i, 5, 10, QChar('0')))) << "counter " << i;
    const QList<int> allIds = messIds[0] + messIds[1];
    EXPECT_EQ(QSet<int>(allIds.begin(), allIds.end()).size(), 2 * kEach) << "no message number twice";
    EXPECT_EQ(Root("MessId").toInt(), 2 * kEach);
    const QList<qint64> allKeys = docKeys[0] + docKeys[1];
    EXPECT_EQ(QSet<qint64>(allKeys.begin(), allKeys.end()).size(), 2 * kEach) << "no document key twice";
    EXPECT_EQ(Root("FactNum").toInt(), 2 * kEach - kPool);
    EXPECT_EQ(coretest::Count("factnum_pool"), 0);
}

// A document key comes after every key documenten holds, however its rows were inserted, and
// after every key handed out before; one drawn in a transaction that is rolled back is given back.
TEST_F(SettingsTest, DocumentKeysComeAfterEveryRowAndEveryKeyHandedOut) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    CustomerExec("delete from documenten; update documenten_sleutel set Laatste = 0");
    EXPECT_EQ(TFSettings::TakeDocKey(*FData), 1);
    // This row gets its key without a draw, while the last key handed out is 1. The next draw must
    // follow the higher of the two, so it gives 41.
    CustomerExec("insert into documenten (Ident, Client_Id) values (40, 1)");
    EXPECT_EQ(TFSettings::TakeDocKey(*FData), 41);
    EXPECT_EQ(TFSettings::TakeDocKey(*FData), 42) << "a key handed out whose row is not there yet";
    {
        // The transaction leaves its scope without a commit and is rolled back, so the draw after
        // the block gives 43 again.
        db::Transaction t(FData->DBConnection);
        EXPECT_EQ(TFSettings::TakeDocKey(*FData), 43);
    }
    EXPECT_EQ(TFSettings::TakeDocKey(*FData), 43);
    CustomerExec("delete from documenten_sleutel");
    // Without its counter row the draw must fail; starting again from the rows in documenten could
    // hand out a key a second time.
    EXPECT_THROW(TFSettings::TakeDocKey(*FData), db::DbError);
    // Puts the counter row back, at the last key drawn, because later draws can't work without it.
    CustomerExec("insert into documenten_sleutel (Ident, Laatste) values (1, 43)");
}

TEST_F(SettingsTest, DrawingANumberLeavesTheGeneralQueryWhereItWas) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    CustomerExec("update syspar set FactJaar=2, FactSep='-', FactDigits=3, FactNumYear=" + QString::number(Year()) +
                 ", FactNum=0; insert into factnum_pool (FactNum) values ('24-007')");
    // A caller walks rows of the general query and draws a number per row.
    ASSERT_TRUE(FData->SetSQL(*FData->Query, "select 1 n union all select 2 union all select 3"));
    QStringList seen, numbers;
    for (FData->Query->First(); !FData->Query->Eof(); FData->Query->Next()) {
        seen << FData->Query->FieldByName("n").AsString();
        numbers << FSettings->GetNewFactNum();
    }
    EXPECT_EQ(seen, (QStringList{"1", "2", "3"}));
    // The first number comes from the pool; after that the pool is empty and the counter goes on
    // from 0 to 1 and 2.
    EXPECT_EQ(numbers, (QStringList{"24-007", YY() + "-001", YY() + "-002"}));
}

TEST_F(SettingsTest, CommissionerOfTheIndicationOnADateElseTheLastEnded) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    // The deleted row with 13 covers the date 2025-06-01, so it would be the answer there if
    // deleted rows counted.
    CustomerExec("delete from indhistory;"
                 "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, Deleted, Opdr_Id) values "
                 "(9, 0, '2024-01-01', '2024-06-30', 0, 11), (9, 0, '2024-07-01', '2024-12-31', 0, 12),"
                 "(9, 0, '2025-01-01', '2025-12-31', 1, 13), (9, 1, '2024-01-01', '2026-12-31', 0, 14)");
    // When no indication runs on the date, the fallback doesn't require one that has ended:
    // product 1 on 2023-01-01 gives 14, although that indication starts in 2024. An expected 0
    // means that nothing was found.
    const struct {
        int client, product;
        QDate date;
        int expected;
    } cases[]{
        {9, 0, QDate(2024, 3, 1), 11},   // running on the date
        {9, 0, QDate(2024, 7, 1), 12},   // the first day counts
        {9, 0, QDate(2025, 6, 1), 12},   // none running (the deleted one is ignored): last ended
        {9, 1, QDate(2023, 1, 1), 14},   // another product
        {9, 2, QDate(2024, 3, 1), 0},    // no indication of the product
        {8, 0, QDate(2024, 3, 1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1/%2 %3").arg(c.client).arg(c.product).arg(c.date.toString(Qt::ISODate)).toStdString());
        EXPECT_EQ(FSettings->GetOpdrId(c.client, c.product, c.date), c.expected);
    }
}

TEST_F(SettingsTest, BandwidthTariffsFromTheSupportProducts) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    ASSERT_NO_FATAL_FAILURE(Open());
    // Without the products' tables every look-up finds nothing.
    CustomerExec("drop table if exists bbtarief; drop table if exists bandbreedtes; drop table if exists ondersteuning");
    EXPECT_EQ(FSettings->GetTariefBB(1, 2), 0);
    EXPECT_EQ(FSettings->GetUrenBB(2), 0);
    // Once the start-up has read the table list, the look-ups send no statement that must fail.
    FData->OpenDb();
    // Compared again after the look-ups, because a statement that fails on a missing table would
    // still return 0 and pass the value checks.
    const int failures = FData->FailCount();
    EXPECT_EQ(FSettings->GetTariefBB(1, 2), 0);
    EXPECT_EQ(FSettings->GetBBUrenBudget(1, 2), 0);
    EXPECT_EQ(FData->FailCount(), failures);
    FSettings->Init();  // a new load reads them again

    // Product 1 is the normal case, product 2 is deleted and product 3 has no hourly rates. Each
    // is tied to a bandwidth with a tariff, so a 0 for the last two comes from the product and not
    // from a missing tariff.
    CustomerExec("create table ondersteuning (Ident int primary key, Deleted tinyint not null default 0, "
                 "Active tinyint not null default 1, UurTarief double, ehUurTarief double);"
                 "create table bandbreedtes (Ident int primary key, bb_Minuren double);"
                 "create table bbtarief (Ident int auto_increment primary key, o_Ident int, bb_Ident int, "
                 "BB_Tarief double);"
                 "insert into ondersteuning values (1, 0, 1, 50, 40), (2, 1, 1, 50, 40), (3, 0, 1, 0, 0);"
                 "insert into bandbreedtes values (7, 1.5), (8, 2);"
                 "insert into bbtarief (o_Ident, bb_Ident, BB_Tarief) values (1, 7, 400), (2, 8, 100), (3, 8, 90)");
    FData->OpenDb();  // the next start sees the new tables
    EXPECT_DOUBLE_EQ(FSettings->GetTariefBB(1, 7), 400);
    EXPECT_DOUBLE_EQ(FSettings->GetTariefBB(2, 8), 0);  // deleted product
    EXPECT_DOUBLE_EQ(FSettings->GetTariefBB(1, 8), 0);
    // The tariff divided by ehUurTarief: 400 / 40 = 10. GetbbBudget below divides by UurTarief
    // instead: 400 / 50 = 8.
    EXPECT_DOUBLE_EQ(FSettings->GetBBUrenBudget(1, 7), 10);
    // The stored 1.5 comes back as the whole number 1; the fraction is dropped, not rounded up.
    EXPECT_EQ(FSettings->GetUrenBB(7), 1);
    EXPECT_EQ(FSettings->GetUrenBB(9), 0);
    // Start at -1, a value that no case expects, so an output the call leaves untouched is
    // noticed.
    double minUren = -1, uren = -1, uurTarief = -1;
    FSettings->GetbbBudget(1, 7, 123, minUren, uren, uurTarief);
    EXPECT_DOUBLE_EQ(uren, 8);
    EXPECT_DOUBLE_EQ(minUren, 1.5);
    EXPECT_DOUBLE_EQ(uurTarief, 50);
    // No hourly rate: no hours, and the others stay 0.
    FSettings->GetbbBudget(3, 8, 0, minUren, uren, uurTarief);
    EXPECT_EQ(uren, 0);
    EXPECT_EQ(minUren, 0);
    EXPECT_EQ(uurTarief, 0);
    FSettings->GetbbBudget(1, 9, 0, minUren, uren, uurTarief);
    EXPECT_EQ(uren + minUren + uurTarief, 0);
    // Leaves the database without these tables again, as the first part of this test had it.
    CustomerExec("drop table bbtarief; drop table bandbreedtes; drop table ondersteuning");
}

}  // namespace
