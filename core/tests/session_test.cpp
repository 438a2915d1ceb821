// Tests of TFSessie: the session row's life cycle, one live run per user, remote quit and expiry.
#include "core/data/session.h"
#include "core/tests/core_db_fixture.h"

#include <QDateTime>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using coretest::Count;

// The expected texts are written out in full here, so a change of wording in the program makes
// these tests fail.
const QString kAlready = QStringLiteral(
    "Orvat is al actief met jouw account gegevens. Meerdere keren tegelijk inloggen met dezelfde accountgegevens "
    "is niet toegestaan. Wil je de andere sessie afsluiten (bedenk wel dat er gegeven verloren kunnen gaan!!!)?");
QString Warning(int minutes) {
    return QStringLiteral("De huidige sessie is verlopen het programma moet opnieuw opgestart worden. Deze sessie "
                          "wordt gestopt binnen %1 minuten.\nSla de gegevens op en sluit het programma.")
        .arg(minutes);
}
const QString kStopNow =
    QStringLiteral("De huidige sessie is verlopen het programma moet opnieuw opgestart worden.\nHet programma wordt "
                   "nu gestopt.");

// Each test works on rows of sessies for user 5 and calls Timer1Timer directly where it needs a
// tick, so no test waits for the clock. Expected messages are queued before the call that shows
// them. The checks read the stored row, since the start state, stop status and quit command pass
// between runs through that table.
class SessionTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec("delete from sessies; delete from medewerkers;"
                     "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker) values (5, 'Vries', 'Jan', 'janv');");
        Start();
        Connect();
        FUser->UserData.Ident = 5;
        FSessie = new TFSessie;
        // As the main window does: its logout ends the session row too.
        FSessie->StopProgram = [this] {
            ++stops;
            FSessie->StopSessie();
        };
    }
    void TearDown() override {
        delete FSessie;
        FSessie = nullptr;
        CoreDbTest::TearDown();
    }
    // Another run's open row of user 5 whose last sign of life was this many seconds ago.
    void OtherRun(int secondsAgo) {
        // The times come from the database's NOW(), so a different clock on the test machine has
        // no influence. StopStatus and QuitCmd are left to their column defaults.
        CustomerExec(QStringLiteral("insert into sessies (User_Id, App, StartTime, EndTime) values "
                                    "(5, 0, NOW() - INTERVAL 1 HOUR, NOW() - INTERVAL %1 SECOND)")
                         .arg(secondsAgo));
    }
    // Narrows a condition to the row of FSessie. It is also used after StopSessie, so Ident must
    // keep its value when the session ends.
    QString Own(const QString& where) const {
        return QStringLiteral("Ident=%1 and ").arg(FSessie->Ident) + where;
    }
    int stops = 0;
};

// A plain TEST without the fixture: SessionExpired is static and decides from two times alone, so
// no database is needed.
TEST(SessionExpiry, FollowsTheStartTime) {
    const QDate d(2026, 3, 10);
    auto at = [](QDate day, int h, int m) { return QDateTime(day, QTime(h, m)); };
    // Two rules show in the cases. A run from an earlier day has expired, and a run started before
    // 02:00 expires once that hour has passed on the same day: 00:30 is over at 02:00:10, while a
    // start at 02:00 lasts past 23:59. A missing start time never counts as expired.
    const struct {
        QDateTime start, now;
        bool expired;
    } cases[]{
        {at(d.addDays(-1), 23, 0), at(d, 0, 0).addSecs(30), true},   // first tick after midnight
        {at(d, 0, 30), at(d, 0, 30).addSecs(30), false},             // started after midnight: not at once
        {at(d, 1, 59), at(d, 1, 59).addSecs(59), false},
        {at(d, 0, 30), at(d, 2, 0).addSecs(10), true},               // ... but by 02:00
        {at(d, 2, 0), at(d, 23, 59), false},
        {at(d, 8, 0), at(d.addDays(1), 0, 0).addSecs(5), true},
        {QDateTime(), at(d, 12, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString() + " / " + c.now.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(TFSessie::SessionExpired(c.start, c.now), c.expired);
    }
}

TEST_F(SessionTest, RowLifeCycleWithQuitCodesAtLogout) {
    // QuitCmd pending at logout -> StopStatus.
    const QList<QPair<int, int>> cases{{0, 1}, {1, 5}, {2, 6}, {3, 5}};
    for (const auto& [quit, status] : cases) {
        SCOPED_TRACE(quit);
        CustomerExec("delete from sessies");
        ASSERT_TRUE(FSessie->StartSessie(5));
        ASSERT_GT(FSessie->Ident, 0);
        EXPECT_TRUE(FSessie->Timer1->isActive());
        EXPECT_EQ(Count("sessies", Own("User_Id=5 and App=0 and Naam='Jan Vries' and StartStatus=1 and StopStatus=0 "
                                       "and abs(timestampdiff(second, StartTime, NOW())) < 60 "
                                       "and Hardware_Id <> ''")),
                  1);
        // Written straight into the row as another run would do it. No tick follows, so StopSessie
        // itself has to pick up the code.
        CustomerExec(QStringLiteral("update sessies set QuitCmd=%1").arg(quit));
        FSessie->StopSessie();
        EXPECT_FALSE(FSessie->Timer1->isActive());
        EXPECT_EQ(Count("sessies", Own(QStringLiteral("StartStatus=2 and StopStatus=%1").arg(status))), 1);
    }
}

// Two recent rows and one old row lead to a single question. After "yes" all three get the same
// closing codes, and only the new row is open.
TEST_F(SessionTest, SecondLoginAsksOnceAndReplacesEveryOpenRow) {
    OtherRun(10);
    OtherRun(20);
    OtherRun(600);  // crashed long ago
    messages->Expect(ui::MessageKind::Warning, kAlready, ui::mrYes);
    ASSERT_TRUE(FSessie->StartSessie(5));
    EXPECT_EQ(Count("sessies", "StopStatus=7 and QuitCmd=3 and StartStatus=2"), 3);
    EXPECT_EQ(Count("sessies", Own("StopStatus=0")), 1);
}

TEST_F(SessionTest, RefusingLeavesTheOtherRunAndARefusedRow) {
    OtherRun(10);
    messages->Expect(kAlready, ui::mrNo);
    EXPECT_FALSE(FSessie->StartSessie(5));
    // The other run keeps its row without a quit command; the refused attempt leaves a closed row
    // of its own with StopStatus 3.
    EXPECT_EQ(Count("sessies", "StopStatus=0 and QuitCmd=0"), 1);
    EXPECT_EQ(Count("sessies", "StopStatus=3 and StartStatus=2"), 1);
    EXPECT_FALSE(FSessie->Timer1->isActive());
}

TEST_F(SessionTest, StaleRowIsReplacedWithoutAsking) {
    // A sign of life 10 seconds old makes the other tests ask; at 61 seconds the run counts as
    // gone.
    OtherRun(61);
    ASSERT_TRUE(FSessie->StartSessie(5));  // no message expected
    EXPECT_EQ(Count("sessies", "StopStatus=7 and QuitCmd=3"), 1);
}

TEST_F(SessionTest, ExtraInstanceLeavesItsParentOpen) {
    OtherRun(10);
    FData->SetSQL(*FData->Query, "select Ident from sessies");
    const QString id = FData->Query->FieldByName("Ident").AsString();
    // The second argument is the Ident of the parent's row. It marks this run as a clone, which
    // neither asks nor closes the parent.
    FSessie->Init({"orvat", id});
    EXPECT_TRUE(FSessie->IsClone());
    ASSERT_TRUE(FSessie->StartSessie(5));
    EXPECT_EQ(Count("sessies", "StopStatus=0"), 2);
}

TEST_F(SessionTest, ReadOnlyLoginWritesNoRow) {
    FUser->UserData.ReadOnly = true;
    messages->Expect(
        QStringLiteral("In dit account kun je geen wijzigingen aanbrengen in orvat maar alleen gegevens inzien!"),
        ui::mrOk);
    EXPECT_TRUE(FSessie->StartSessie(5));
    EXPECT_EQ(FSessie->Ident, 0);
    // With Ident 0 there is no row to end, and the stop must not create one.
    FSessie->StopSessie();
    EXPECT_EQ(Count("sessies"), 0);
}

TEST_F(SessionTest, FailedLoginRowIsClosedAtOnce) {
    // No StartSessie came before, so this call creates the row and closes it in one go.
    FSessie->SetStopStatus(5, TFSessie::StopFailedLogin);
    EXPECT_EQ(Count("sessies", "User_Id=5 and StopStatus=4 and StartStatus=2"), 1);
}

TEST_F(SessionTest, TickWritesHeartbeatWithIdleState) {
    ASSERT_TRUE(FSessie->StartSessie(5));
    // Set back five minutes so that the new EndTime of the tick can be told from the one written
    // at the start.
    CustomerExec("update sessies set EndTime=NOW() - INTERVAL 5 MINUTE");
    FSessie->IsIdle = [] { return true; };
    FSessie->Timer1Timer();
    EXPECT_EQ(Count("sessies", Own("StartStatus=0 and StopStatus=0 and EndTime > NOW() - INTERVAL 1 MINUTE")), 1);
    FSessie->IsIdle = [] { return false; };
    FSessie->Timer1Timer();
    EXPECT_EQ(Count("sessies", Own("StartStatus=1")), 1);
    EXPECT_TRUE(FSessie->Timer1->isActive());
    EXPECT_EQ(stops, 0);
}

TEST_F(SessionTest, QuitCommandTwoStopsAtTheNextTick) {
    ASSERT_TRUE(FSessie->StartSessie(5));
    CustomerExec("update sessies set QuitCmd=2");
    // Unlike command 1, this command gives no warning: the first tick calls StopProgram.
    FSessie->Timer1Timer();
    EXPECT_EQ(Count("sessies", Own("StopStatus=6 and StartStatus=2")), 1);
    EXPECT_EQ(stops, 1);
}

// Three warnings on three ticks, the stop on the fourth.
struct ExpiryCase {
    const char* name;
    // Run after StartSessie, on the row that is already open.
    const char* update;
    int stopStatus;
};

TEST_F(SessionTest, WarningsThenStop) {
    // CURDATE() minus one hour is 23:00 yesterday, so the last case has expired at whatever hour
    // the test runs.
    const ExpiryCase cases[]{
        {"quit command 1", "update sessies set QuitCmd=1", 5},
        {"quit command 3 from a new login elsewhere", "update sessies set QuitCmd=3", 2},
        {"started yesterday evening", "update sessies set StartTime=CURDATE() - INTERVAL 1 HOUR", 2},
    };
    for (const ExpiryCase& c : cases) {
        SCOPED_TRACE(c.name);
        stops = 0;
        CustomerExec("delete from sessies");
        // The same FSessie serves all cases, so a new start must also reset the count of warnings:
        // the next one says 3 again.
        ASSERT_TRUE(FSessie->StartSessie(5));
        CustomerExec(c.update);
        // One message is queued per tick, so a tick that skips a warning or shows the wrong number
        // of minutes fails in its own round.
        for (int minutes : {3, 2, 1}) {
            messages->Expect(ui::MessageKind::Warning, Warning(minutes), ui::mrOk);
            FSessie->Timer1Timer();
            EXPECT_EQ(stops, 0);
            EXPECT_EQ(Count("sessies", Own("StopStatus=0")), 1);
        }
        messages->Expect(kStopNow, ui::mrOk);
        FSessie->Timer1Timer();
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(Count("sessies", Own(QStringLiteral("StartStatus=2 and StopStatus=%1").arg(c.stopStatus))), 1);
        EXPECT_EQ(messages->Pending(), 0);
    }
}

TEST_F(SessionTest, RunStartedJustNowDoesNotExpire) {
    ASSERT_TRUE(FSessie->StartSessie(5));
    // A tick on a fresh row must not take the expiry path.
    FSessie->Timer1Timer();  // any message would fail the test
    EXPECT_EQ(Count("sessies", Own("StopStatus=0")), 1);
}

}  // namespace
