// Tests of the daily background run on the test server: the claim of the day across two
// connections, the renewal and the stamp, stopping, logging through the worker's own connection,
// the substitutes during approved leave, the clean-up boundaries and the main commissioner.
#include "notifications/daily/notes_check.h"
#include "notifications/daily/notes_thread.h"

#include "core/data/settings.h"
#include "core/tests/region_fixture.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>

#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace regiontest;
using coretest::Count;
using Outcome = TNotesThread::Outcome;

// The session clock of the worker's connection: now() and curdate() answer this moment.
std::function<void(db::Connection&)> ClockAt(const QString& moment) {
    return [moment](db::Connection& c) {
        c.Execute(QStringLiteral("set timestamp = unix_timestamp('%1')").arg(moment));
    };
}

class DailyRunTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        CustomerExec(
            "delete from syspar; insert into syspar (Ident, SysLogLevel, CheckNoteDate, CheckNoteStart) values"
            " (1, 1, '2000-01-01', null);"
            "delete from notes; delete from alerts; delete from vakantie; delete from sessies; delete from fact_log;"
            "delete from indhistory; delete from algtraject; delete from uwvtraject; delete from uwvjobtraject;"
            "delete from syslog;"
            "update medewerkers set Roepnaam = null, NaamTV = null;"
            "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Regio_Id, pZin) values"
            " (301, 'Visser', 'de', 'Vera', 1, 1);");
        FSettings->FirstInit(Host());
        FSettings->Init();
        LoginAs(Anna);
    }
    void TearDown() override {
        check.reset();
        CustomerExec("drop table if exists indhistory_weg");
        RegionTest::TearDown();
    }

    TNotesRunSetup Setup(const QString& name = QStringLiteral("NoteConnectTest")) const {
        TNotesRunSetup s;
        s.params = FData->Params;
        s.connectionName = name;
        s.logLevel = 1;
        s.userId = Anna;
        return s;
    }
    // One whole run with the worker's clock at the moment given.
    Outcome RunAt(const QString& moment, std::function<void(TNotesThread&, const QString&)> after = {}) {
        TNotesThread t(Setup());
        t.OnConnected = ClockAt(moment);
        if (after) t.AfterStep = [&t, after](const QString& step) { after(t, step); };
        t.start();
        t.wait();
        lastToday = t.Today();
        return t.Result();
    }
    // Invoices of 2020, each with a link to the logbook: the clean-up removes the links one
    // invoice at a time, looking at the stop request and the claim before each.
    void OldInvoiceLinks(int n) const {
        QString facts, links;
        for (int i = 1; i <= n; ++i) {
            facts += QString("%1(%2, '2020-01-01')").arg(i > 1 ? "," : "").arg(1000 + i);
            links += QString("%1(%2, %3)").arg(i > 1 ? "," : "").arg(1000 + i).arg(i);
        }
        CustomerExec("insert into factuur (Ident, factDate) values " + facts + ";" +
                     "insert into fact_log (Fact_Id, Log_Id) values " + links + ";");
    }
    // The day is open again, as on the next morning.
    void Reopen() { CustomerExec("update syspar set CheckNoteDate = '2000-01-01', CheckNoteStart = null"); }
    static QString Syspar(const QString& field) { return Value("select " + field + " from syspar"); }
    // The claim's start (an instant) on this workstation's clock.
    static QString LocalStart() {
        return Syspar("date_format(convert_tz(CheckNoteStart, '+00:00', @@session.time_zone), '%Y-%m-%d %H:%i')");
    }

    std::unique_ptr<TFNotesCheck> check;
    QDate lastToday;
};

// --- the claim ---------------------------------------------------------------------------------

struct ClaimCase {
    const char* name;
    const char* noteDate;   // CheckNoteDate before the run
    const char* noteStart;  // CheckNoteStart before the run
    Outcome expected;
    const char* dateAfter;  // CheckNoteDate after it
};

TEST_F(DailyRunTest, RunsOnlyWhenTheServerSaysTheDayIsOpenAndNoFreshClaimHoldsIt) {
    // The worker's clock reads 10 June 2025, 12:00.
    const ClaimCase cases[] = {
        {"done today", "'2025-06-10'", "'2025-06-10 06:00:00'", Outcome::NotDue, "2025-06-10"},
        {"started 4 minutes ago", "'2025-06-09'", "'2025-06-10 11:56:00'", Outcome::NotDue, "2025-06-09"},
        {"started exactly 5 minutes ago", "'2025-06-09'", "'2025-06-10 11:55:00'", Outcome::Completed, "2025-06-10"},
        {"started 6 minutes ago", "'2025-06-09'", "'2025-06-10 11:54:00'", Outcome::Completed, "2025-06-10"},
        {"never run", "null", "null", Outcome::Completed, "2025-06-10"},
        // A workstation clock ahead of the server counts for nothing: the server's day decides.
        {"stamped with a later day", "'2025-06-11'", "null", Outcome::NotDue, "2025-06-11"},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The start is kept as an instant; the case gives it as the workstation's clock read it.
        CustomerExec(QString("update syspar set CheckNoteDate = %1, CheckNoteStart = convert_tz(%2, @@session.time_zone, "
                             "'+00:00')")
                         .arg(c.noteDate, c.noteStart));
        EXPECT_EQ(RunAt("2025-06-10 12:00:00"), c.expected);
        EXPECT_EQ(Syspar("cast(CheckNoteDate as date)"), c.dateAfter);
        if (c.expected == Outcome::Completed) { EXPECT_EQ(lastToday, QDate(2025, 6, 10)); }
    }
}

TEST_F(DailyRunTest, TwoWorkersStartedTogetherClaimTheDayOnce) {
    // A substitution that is due: the one who runs writes its note.
    CustomerExec(
        "insert into zin (Ident, Client_Id, Verantw1_Id, vvPreset) values (1, 301, 5, 6);"
        "insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values (5, curdate(), curdate() + interval 3 day, 2);");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        CustomerExec("update zin set Vervanger = 0, vvPreset = 6; delete from notes; delete from clienthistory;");
        Reopen();
        TNotesThread a(Setup("NoteConnectA")), b(Setup("NoteConnectB"));
        a.start();
        b.start();
        a.wait();
        b.wait();
        const QList<Outcome> outcomes{a.Result(), b.Result()};
        EXPECT_EQ(outcomes.count(Outcome::Completed), 1);
        EXPECT_EQ(outcomes.count(Outcome::NotDue), 1);
        EXPECT_EQ(Count("notes", "OwnerId = 6 and Cat = 134"), 1);
        EXPECT_EQ(Count("clienthistory", "Client_Id = 301"), 1);
    }
}

TEST_F(DailyRunTest, TheClaimIsRenewedWhileTheRunLastsSoNoSecondRunStartsBesideIt) {
    // The first run's clock moves on 20 minutes during its first steps; it renews the claim on
    // the way, so a second workstation asking then finds it fresh.
    Outcome second = Outcome::NotStarted;
    const Outcome first = RunAt("2025-06-10 12:00:00", [&](TNotesThread& t, const QString& step) {
        if (step == "CheckVervangers") t.WorkerConnection()->Execute("set timestamp = unix_timestamp('2025-06-10 12:20:00')");
        if (step != "CleanUp") return;
        TNotesThread other(Setup("NoteConnectOther"));
        other.OnConnected = ClockAt("2025-06-10 12:22:00");
        other.start();
        other.wait();
        second = other.Result();
    });
    EXPECT_EQ(first, Outcome::Completed);
    EXPECT_EQ(second, Outcome::NotDue);
    EXPECT_EQ(LocalStart(), "2025-06-10 12:20");
}

// Within a long step (the clean-up of 200 invoices' old links, a check of the claim before each)
// the claim is renewed once a minute has passed on the run's clock, and not before. The run's clock
// and the server session's move on together from inside the step; the server's sets the instant
// the renewal writes.
TEST_F(DailyRunTest, WithinALongStepTheClaimIsRenewedOnceAMinuteHasPassed) {
    OldInvoiceLinks(200);
    TNotesThread t(Setup());
    t.OnConnected = ClockAt("2025-06-10 12:00:00");
    struct Move {
        int check;           // the clock's n-th reading in the clean-up (the first: its forced renewal)
        const char* server;  // the server's clock from then on
        qint64 ms;           // the run's clock from then on
    };
    const Move moves[] = {{5, "12:10:00", 59'999}, {10, "12:11:00", 60'000}, {15, "12:12:00", 119'999}};
    qint64 now = 0;
    int checks = -1;  // outside the clean-up
    int checksInCleanUp = 0;
    QString startAfterCleanUp;
    t.ClaimClock = [&]() -> qint64 {
        if (checks < 0) return now;
        ++checks;
        for (const Move& m : moves)
            if (checks == m.check) {
                t.WorkerConnection()->Execute(QString("set timestamp = unix_timestamp('2025-06-10 %1')").arg(m.server));
                now = m.ms;
            }
        return now;
    };
    t.AfterStep = [&](const QString& step) {
        if (step == "CheckVervangers") checks = 0;
        if (step != "CleanUp") return;
        startAfterCleanUp = t.WorkerConnection()
                                ->Execute("select date_format(convert_tz(CheckNoteStart, '+00:00', @@session.time_zone), "
                                          "'%H:%i') from syspar")
                                .rows.at(0).at(0).toString();
        checksInCleanUp = checks;
        checks = -1;
    };
    t.start();
    t.wait();
    EXPECT_EQ(t.Result(), Outcome::Completed);
    EXPECT_GT(checksInCleanUp, 15);
    EXPECT_EQ(startAfterCleanUp, "12:11") << "renewed at the minute, not before and not again";
    EXPECT_EQ(Count("fact_log"), 0);
}

// A workstation in Amsterdam at the instant given with the offset its clock shows then: the
// session's zone and clock as that workstation's connection has them.
std::function<void(db::Connection&)> AmsterdamAt(const QString& isoWithOffset) {
    const QDateTime at = QDateTime::fromString(isoWithOffset, Qt::ISODate);
    return [at, zone = isoWithOffset.right(6)](db::Connection& c) {
        c.Execute(QStringLiteral("set time_zone = '%1'").arg(zone));
        c.Execute(QStringLiteral("set timestamp = %1").arg(at.toSecsSinceEpoch()));
    };
}

struct SummerTimeClaim {
    const char* name;
    const char* first;   // the claim left by a run stopped right after it
    const char* second;  // the next workstation asking
    Outcome expected;
    const char* day;  // the day the runs claim
};

TEST_F(DailyRunTest, OnTheSummerTimeDaysTheFiveMinutesAreRealMinutes) {
    const SummerTimeClaim cases[] = {
        // 29 March 2026: 02:00 CET becomes 03:00 CEST.
        {"spring, 3 minutes later", "2026-03-29T01:58:00+01:00", "2026-03-29T03:01:00+02:00", Outcome::NotDue, "2026-03-29"},
        {"spring, 5 minutes later", "2026-03-29T01:58:00+01:00", "2026-03-29T03:03:00+02:00", Outcome::Completed,
         "2026-03-29"},
        // 25 October 2026: 03:00 CEST becomes 02:00 CET, the hour is passed twice.
        {"autumn, 4 minutes later", "2026-10-25T02:58:00+02:00", "2026-10-25T02:02:00+01:00", Outcome::NotDue, "2026-10-25"},
        {"autumn, 5 minutes later", "2026-10-25T02:58:00+02:00", "2026-10-25T02:03:00+01:00", Outcome::Completed,
         "2026-10-25"},
        {"autumn, within the repeated hour", "2026-10-25T02:30:00+01:00", "2026-10-25T02:36:00+01:00", Outcome::Completed,
         "2026-10-25"},
    };
    for (const SummerTimeClaim& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen();
        TNotesThread first(Setup("NoteConnectFirst"));
        first.OnConnected = AmsterdamAt(c.first);
        first.AfterStep = [&first](const QString& step) {
            if (step == "SetCheckNoteStart") first.requestInterruption();
        };
        first.start();
        first.wait();
        ASSERT_EQ(first.Result(), Outcome::Stopped);
        EXPECT_EQ(first.Today().toString(Qt::ISODate), c.day);
        TNotesThread second(Setup("NoteConnectSecond"));
        second.OnConnected = AmsterdamAt(c.second);
        second.start();
        second.wait();
        EXPECT_EQ(second.Result(), c.expected);
        EXPECT_EQ(Syspar("cast(CheckNoteDate as date)"), c.expected == Outcome::Completed ? c.day : "2000-01-01");
    }
}

TEST_F(DailyRunTest, ARunPassingMidnightStampsTheDayItClaimed) {
    // Claimed on the last Sunday of March, ends on the Monday.
    const Outcome o = RunAt("2025-03-30 23:59:00", [](TNotesThread& t, const QString& step) {
        if (step == "CheckVervangers") t.WorkerConnection()->Execute("set timestamp = unix_timestamp('2025-03-31 00:03:00')");
    });
    EXPECT_EQ(o, Outcome::Completed);
    EXPECT_EQ(Syspar("cast(CheckNoteDate as date)"), "2025-03-30");
    // Monday is still open for the next run, 5 minutes after the last renewal.
    EXPECT_EQ(RunAt("2025-03-31 00:09:00"), Outcome::Completed);
    EXPECT_EQ(Syspar("cast(CheckNoteDate as date)"), "2025-03-31");
}

TEST_F(DailyRunTest, AStopAfterAStepLeavesTheDayOpenAndTheRepeatDoublesNothing) {
    CustomerExec(
        "insert into zin (Ident, Client_Id, Verantw1_Id, vvPreset) values (1, 301, 5, 6);"
        "insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values (5, '2025-06-09', '2025-06-20', 2);"
        "insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id) values (301, 0, '2025-12-31', 77);");
    CustomerExec("update syspar set CheckNoteDate = '2025-06-09'");
    QStringList steps;
    const Outcome o = RunAt("2025-06-10 08:00:00", [&](TNotesThread& t, const QString& step) {
        steps << step;
        if (step == "CheckVervangers") t.requestInterruption();
    });
    EXPECT_EQ(o, Outcome::Stopped);
    EXPECT_EQ(steps, QStringList({"SetCheckNoteStart", "CheckVervangers"}));
    EXPECT_EQ(Syspar("cast(CheckNoteDate as date)"), "2025-06-09");
    EXPECT_EQ(Value("select Main_Opdr_Id from zin where Ident = 1"), "0");
    EXPECT_EQ(Count("notes"), 1);

    // The next login 5 minutes or more after that start runs every step again.
    EXPECT_EQ(RunAt("2025-06-10 08:04:00"), Outcome::NotDue);
    EXPECT_EQ(RunAt("2025-06-10 08:05:00"), Outcome::Completed);
    EXPECT_EQ(Count("notes"), 1);
    EXPECT_EQ(Count("clienthistory", "Client_Id = 301"), 1);
    EXPECT_EQ(Value("select Main_Opdr_Id from zin where Ident = 1"), "77");
    EXPECT_EQ(Syspar("cast(CheckNoteDate as date)"), "2025-06-10");
}

TEST_F(DailyRunTest, AFailingStepLogsThroughTheWorkersConnectionWhileTheMainOneIsBusy) {
    // Only the main-commissioner step reads this column.
    CustomerExec("alter table zin rename column Main_Opdr_Id to Main_Opdr_Weg");
    struct Restore {
        ~Restore() { coretest::Databases::Get().customer->Exec("alter table zin rename column Main_Opdr_Weg to Main_Opdr_Id"); }
    } restore;
    // The main connection is inside a transaction: a row it logs now waits for its end.
    db::Transaction busy(FData->DBConnection);
    FData->SysLog(1, "main thread line");
    const Outcome o = RunAt("2025-06-10 08:00:00");
    // The guarded step logged and the run went on to the end.
    EXPECT_EQ(o, Outcome::Completed);
    const QString rows =
        Value("select group_concat(concat(User_Id, '|', Cat, '|', Mess) order by Ident separator '\\n') from syslog");
    EXPECT_TRUE(rows.startsWith("5|1|<TNotesThread.UpdateMainOpdrId>: ")) << rows.toStdString();
    EXPECT_FALSE(rows.contains("main thread line"));
    busy.Rollback();
}

TEST_F(DailyRunTest, AnUnguardedFailureEndsTheRunLoggedAndUnstamped) {
    CustomerExec("alter table sessies rename column EndTime to EndTijd");
    struct Restore {
        ~Restore() { coretest::Databases::Get().customer->Exec("alter table sessies rename column EndTijd to EndTime"); }
    } restore;
    QStringList steps;
    EXPECT_EQ(RunAt("2025-06-10 08:00:00", [&](TNotesThread&, const QString& step) { steps << step; }), Outcome::Failed);
    EXPECT_EQ(steps, QStringList({"SetCheckNoteStart", "CheckVervangers"}));
    EXPECT_EQ(Syspar("cast(CheckNoteDate as date)"), "2000-01-01");
    EXPECT_GE(Count("syslog", "Cat = 1 and Mess like '<TNotesThread.Execute>: %EndTime%'"), 1);
    // The password of the connection never reaches the log.
    EXPECT_EQ(Count("syslog", QString("Mess like '%%%1%%'").arg(FData->Params.Value("Password"))), 0);
}

// --- the controller ------------------------------------------------------------------------------

TEST_F(DailyRunTest, TheControllerNamesEachRunsConnectionAndKeepsThePasswordOutOfItsDefinition) {
    check = std::make_unique<TFNotesCheck>();
    QStringList seen;
    check->OnNewRun = [&](TNotesThread& t) {
        t.OnConnected = ClockAt("2025-06-10 08:00:00");
        t.AfterStep = [&seen, &check = check](const QString& step) {
            if (step != "SetCheckNoteStart") return;
            const QString name = check->ConnectName();
            seen << name + (db::ConnectionDefs::Has(name) && db::ConnectionDefs::Get(name).Value("Password").isEmpty() &&
                                    !db::ConnectionDefs::Get(name).Value("User_Name").isEmpty()
                                ? " without password"
                                : " with password");
        };
    };
    check->CheckWait();
    EXPECT_EQ(check->Current(), nullptr);
    EXPECT_TRUE(check->IsStopped());
    Reopen();
    check->Check();
    ASSERT_NE(check->Current(), nullptr);
    check->Current()->wait();
    EXPECT_TRUE(check->IsStopped());
    EXPECT_EQ(check->Current()->Result(), Outcome::Completed);
    EXPECT_EQ(seen, QStringList({"NoteConnect1 without password", "NoteConnect2 without password"}));
    // A definition does not outlive its run.
    EXPECT_FALSE(db::ConnectionDefs::Has("NoteConnect1"));
    EXPECT_FALSE(db::ConnectionDefs::Has("NoteConnect2"));
}

TEST_F(DailyRunTest, LogoutStopsTheRunWithinAStepAndTheDayStaysOpen) {
    // Many invoices with old links: the clean-up looks at the request between its parts and
    // between invoices.
    OldInvoiceLinks(200);
    check = std::make_unique<TFNotesCheck>();
    std::atomic<bool> reached{false};
    check->OnNewRun = [&](TNotesThread& t) {
        t.OnConnected = ClockAt("2025-06-10 08:00:00");
        // The user logs out while the substitutes are done: the run waits there for the request.
        t.AfterStep = [&t, &reached](const QString& step) {
            if (step != "CheckVervangers") return;
            reached = true;
            QElapsedTimer timer;
            timer.start();
            while (!t.isInterruptionRequested() && timer.elapsed() < 10000) QThread::msleep(5);
        };
    };
    check->Check();
    QElapsedTimer timer;
    timer.start();
    while (!reached && timer.elapsed() < 10000) QThread::msleep(5);
    ASSERT_TRUE(reached);
    check->WaitOnTerminate();
    ASSERT_NE(check->Current(), nullptr);
    EXPECT_TRUE(check->IsStopped());
    EXPECT_EQ(check->Current()->Result(), Outcome::Stopped);
    EXPECT_EQ(Count("fact_log"), 200);
    EXPECT_EQ(Syspar("cast(CheckNoteDate as date)"), "2000-01-01");
    // A logout before the run has claimed anything leaves the day to the next login.
    check->OnNewRun = [](TNotesThread& t) {
        t.OnConnected = [&t](db::Connection&) {
            QElapsedTimer wait;
            wait.start();
            while (!t.isInterruptionRequested() && wait.elapsed() < 10000) QThread::msleep(5);
        };
    };
    check->Check();
    check->WaitOnTerminate();
    EXPECT_EQ(check->Current()->Result(), Outcome::Stopped);
    EXPECT_EQ(LocalStart(), "2025-06-10 08:00");
}

// --- substitutes ---------------------------------------------------------------------------------

struct SubstituteDay {
    const char* day;
    int vervanger;  // zin.Vervanger after the run
    int preset;     // zin.vvPreset after the run
    int notes;      // notes to the substitute so far
};

TEST_F(DailyRunTest, ASubstituteStartsFourteenDaysBeforeTheLeaveOnceAndEndsSevenDaysAfterIt) {
    // Anna's approved leave from 1 to 10 March 2025; Bram is her preset substitute.
    CustomerExec(
        "update medewerkers set Roepnaam = 'Anna', NaamTV = 'van', Naam = 'Dijk' where Ident = 5;"
        "insert into zin (Ident, Client_Id, Verantw1_Id, vvPreset, vvAfspraak) values (1, 301, 5, 6, 'Bel maandag');"
        "insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values (5, '2025-03-01', '2025-03-10', 2);");
    const SubstituteDay days[] = {
        {"2025-02-14", 0, 6, 0}, {"2025-02-15", 6, 6, 1}, {"2025-02-16", 6, 6, 1}, {"2025-02-28", 6, 6, 1},
        {"2025-03-16", 6, 6, 1}, {"2025-03-17", 0, 0, 2}, {"2025-03-18", 0, 0, 2},
    };
    for (const SubstituteDay& d : days) {
        SCOPED_TRACE(d.day);
        Reopen();
        ASSERT_EQ(RunAt(QString(d.day) + " 07:30:00"), Outcome::Completed);
        EXPECT_EQ(Value("select Vervanger from zin where Ident = 1").toInt(), d.vervanger);
        EXPECT_EQ(Value("select vvPreset from zin where Ident = 1").toInt(), d.preset);
        EXPECT_EQ(Count("notes", "OwnerId = 6 and Groep = 10 and Type = 0 and Cat = 134 and ClientId = 301"), d.notes);
    }
    EXPECT_EQ(Value("select group_concat(concat(date_format(Datum, '%d-%m-%Y'), ' ', Beschrijving) order by Ident "
                    "separator '\\n') from notes"),
              "15-02-2025 Vervanging: Je bent vervanger van Anna van Dijk (in dienst: WMO/JW-OZL) voor client Visser, de, "
              "Vera voor de periode van 01-03-2025 t/m 10-03-2025. De clientgegevens zijn nu beschikbaar.\n"
              "17-03-2025 Vervanging: Je bent geen vervanger meer van Anna van Dijk voor client Visser, de, Vera (in dienst: "
              "WMO/JW-OZL).");
    EXPECT_EQ(Value("select group_concat(concat(Medw_Id, '|', Cat, '|', Omschrijving, '|', Opmerking) order by Ident "
                    "separator '\\n') from clienthistory where Client_Id = 301"),
              "0|0|Voor de periode van 01-03-2025 t/m 10-03-2025 is Bram vervanger van Anna van Dijk (in dienst: "
              "WMO/JW-OZL).|Opmerking voor vervanger:\rBel maandag\n"
              "0|0|Bram is geen vervanger meer van Anna van Dijk voor client Visser, de, Vera (in dienst: WMO/JW-OZL).|");
}

struct SubstituteCase {
    const char* name;
    const char* table;
    const char* row;     // the service row's columns
    const char* leaves;  // vakantie rows (Medw_Id, BeginDatum, EindDatum, Akkoord)
    const char* after;   // the substitute columns afterwards, as selected below
    const char* notes;   // owner|category of the notes written
};

TEST_F(DailyRunTest, SubstitutesFollowApprovedCurrentLeaveOnlyPerSlot) {
    // The run's day: 10 June 2025.
    const SubstituteCase cases[] = {
        {"leave not approved starts nothing", "zin", "Verantw1_Id=5, vvPreset=6",
         "(5, '2025-06-12', '2025-06-20', 1)", "0 6 0 0", ""},
        {"hand-set substitute with the leave too far away is ended, preset cleared", "omd",
         "Verantw1_Id=5, Vervanger=7, vvPreset=6", "(5, '2025-06-25', '2025-07-05', 2)", "0 0 0 0", "7|129"},
        {"another slot's hand-set substitute without preset ends too", "pgb",
         "Verantw1_Id=5, vvPreset=6, Verantw2_Id=4, Vervanger2=7", "(5, '2025-06-11', '2025-06-20', 2)", "6 6 0 0",
         "6|130;7|130"},
        {"second slot starts from its own responsible's leave", "alg", "Verantw1_Id=5, Verantw2_Id=4, vvPreset2=9",
         "(4, '2025-06-24', '2025-06-30', 2)", "0 0 9 9", "9|131"},
        {"overlapping leaves: the earliest end counts", "uwv", "Verantw1_Id=5, Vervanger=6, vvPreset=6",
         "(5, '2025-05-20', '2025-06-03', 2), (5, '2025-05-25', '2025-06-30', 2)", "0 0 0 0", "6|132"},
        {"the leave ended 15 days ago is not current", "uwvjob", "Verantw1_Id=5, vvPreset=6",
         "(5, '2025-05-01', '2025-05-26', 2)", "0 6 0 0", ""},
    };
    for (const SubstituteCase& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec(QString("delete from %1; delete from vakantie; delete from notes;"
                             "insert into %1 set Ident = 1, Client_Id = 301, %2;"
                             "insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values %3;")
                         .arg(c.table, c.row, c.leaves));
        Reopen();
        ASSERT_EQ(RunAt("2025-06-10 07:30:00"), Outcome::Completed);
        EXPECT_EQ(Value(QString("select concat_ws(' ', Vervanger, vvPreset, Vervanger2, vvPreset2) from %1").arg(c.table)),
                  c.after);
        EXPECT_EQ(Value("select coalesce(group_concat(concat(OwnerId, '|', Cat) order by OwnerId separator ';'), '') from notes"),
                  c.notes);
        CustomerExec(QString("delete from %1").arg(c.table));
    }
}

TEST_F(DailyRunTest, AnInactiveEmployeeIsNamedWithAnEmptyText) {
    CustomerExec(
        "update medewerkers set Active = 0 where Ident = 5;"
        "insert into zin (Ident, Client_Id, Verantw1_Id, vvPreset) values (1, 301, 5, 6);"
        "insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values (5, '2025-06-11', '2025-06-20', 2);");
    ASSERT_EQ(RunAt("2025-06-10 07:30:00"), Outcome::Completed);
    EXPECT_EQ(Value("select Beschrijving from notes"),
              "Vervanging: Je bent vervanger van  (in dienst: WMO/JW-OZL) voor client Visser, de, Vera voor de periode van "
              "11-06-2025 t/m 20-06-2025. De clientgegevens zijn nu beschikbaar.");
}

TEST_F(DailyRunTest, ASubstitutionWhoseNoteCannotBeWrittenIsNotStartedAndTriedAgain) {
    CustomerExec(
        "insert into zin (Ident, Client_Id, Verantw1_Id, vvPreset) values (1, 301, 5, 6);"
        "insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values (5, '2025-06-11', '2025-06-20', 2);"
        "create trigger notes_refused before insert on notes for each row "
        "signal sqlstate '45000' set message_text = 'notes refused';");
    struct Drop {
        ~Drop() { coretest::Databases::Get().customer->Exec("drop trigger if exists notes_refused"); }
    } drop;
    EXPECT_EQ(RunAt("2025-06-10 07:30:00"), Outcome::Failed);
    // Nothing half done: no substitute without the note and the history line.
    EXPECT_EQ(Value("select Vervanger from zin where Ident = 1"), "0");
    EXPECT_EQ(Count("clienthistory", "Client_Id = 301"), 0);
    EXPECT_EQ(Syspar("cast(CheckNoteDate as date)"), "2000-01-01");
    CustomerExec("drop trigger notes_refused");
    Reopen();
    EXPECT_EQ(RunAt("2025-06-10 07:40:00"), Outcome::Completed);
    EXPECT_EQ(Value("select Vervanger from zin where Ident = 1"), "6");
    EXPECT_EQ(Count("notes", "OwnerId = 6"), 1);
    EXPECT_EQ(Count("clienthistory", "Client_Id = 301"), 1);
}

// --- clean-up ------------------------------------------------------------------------------------

struct CleanCase {
    const char* name;
    const char* table;
    const char* keyWhere;  // selects the row of the case
    bool kept;
};

TEST_F(DailyRunTest, TheCleanUpRemovesRowsPastTheirTermAndKeepsTheBoundaryDay) {
    // The run's day is the last Sunday of October 2025.
    CustomerExec(
        "insert into notes (Ident, OwnerId, Datum, Deleted, VervalDatum) values"
        " (1, 5, '2024-10-26', 0, null), (2, 5, '2024-10-25', 0, null),"
        " (3, 5, '2025-10-20', 1, '2025-10-26'), (4, 5, '2025-10-20', 1, '2025-10-25');"
        "insert into alerts (Ident, Source_Id, Datum) values (1, 301, '2025-10-26'), (2, 301, '2025-10-25');"
        "insert into sessies (Ident, User_Id, EndTime) values (1, 5, '2025-07-28 00:00:00'), (2, 5, '2025-07-27 23:59:00');"
        "insert into syslog (Ident, Datum, Cat, Mess) values (1, '2025-09-26 00:00:00', 1, 'a'),"
        " (2, '2025-09-25 23:59:59', 1, 'b');"
        "insert into factuur (Ident, factDate) values (11, '2022-10-26'), (12, '2022-10-25');"
        "insert into fact_log (Fact_Id, Log_Id) values (11, 1), (11, 2), (12, 3), (12, 4);");
    ASSERT_EQ(RunAt("2025-10-26 09:00:00"), Outcome::Completed);
    const CleanCase cases[] = {
        {"note of exactly 365 days", "notes", "Ident = 1", true},
        {"note of 366 days", "notes", "Ident = 2", false},
        {"deleted note expiring today", "notes", "Ident = 3", true},
        {"deleted note expired yesterday", "notes", "Ident = 4", false},
        {"alert confirmed today", "alerts", "Ident = 1", true},
        {"alert not confirmed today", "alerts", "Ident = 2", false},
        {"session ended 90 days ago", "sessies", "Ident = 1", true},
        {"session ended 91 days ago", "sessies", "Ident = 2", false},
        {"log row of 30 days", "syslog", "Ident = 1", true},
        {"log row of 31 days", "syslog", "Ident = 2", false},
        {"hour links of an invoice exactly 3 years old", "fact_log", "Fact_Id = 11", true},
        {"hour links of an invoice a day older", "fact_log", "Fact_Id = 12", false},
        {"the old invoice itself", "factuur", "Ident = 12", true},
    };
    for (const CleanCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Count(c.table, c.keyWhere) > 0, c.kept);
    }
}

// --- main commissioner ---------------------------------------------------------------------------

struct OpdrCase {
    const char* name;
    const char* table;
    const char* sources;  // statements that add the source rows of client 301
    int expected;
};

TEST_F(DailyRunTest, TheMainCommissionerComesFromTheClientsLatestIndicationOrTrajectory) {
    const OpdrCase cases[] = {
        {"OZL: latest end date wins", "zin",
         "insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id) values (301, 0, '2025-12-31', 71),"
         " (301, 0, '2026-03-31', 72), (301, 0, '2026-01-31', 73), (301, 6, '2027-01-01', 74)", 72},
        {"OMD: only its own product", "omd",
         "insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id) values (301, 0, '2027-01-01', 71),"
         " (301, 6, '2025-12-31', 74)", 74},
        {"contract: a latest without commissioner is passed over", "pgb",
         "insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id) values (301, 1, '2027-01-01', 0),"
         " (301, 1, '2025-12-31', 75)", 75},
        {"job", "job", "insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id) values (301, 2, '2025-12-31', 76)",
         76},
        {"general trajectory", "alg",
         "insert into algtraject (Client_Id, EndDate, Opdr_Id) values (301, '2025-01-31', 81), (301, '2025-08-31', 82)",
         82},
        {"UWV: latest decision end", "uwv",
         "insert into uwvtraject (Client_Id, BeschikkingEind, Opdr_Id) values (301, '2025-10-26', 83),"
         " (301, '2024-02-29', 84)", 83},
        {"UWV job", "uwvjob",
         "insert into uwvjobtraject (Client_Id, BeschikkingEind, Opdr_Id) values (301, '2025-03-30', 85)", 85},
        {"no source row keeps the value", "zin", "select 1", 99},
    };
    for (const OpdrCase& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec(QString("delete from indhistory; delete from algtraject; delete from uwvtraject;"
                             "delete from uwvjobtraject; delete from %1;"
                             "insert into %1 set Ident = 1, Client_Id = 301, Main_Opdr_Id = 99;"
                             "insert into %1 set Ident = 2, Client_Id = 302, Main_Opdr_Id = 98;")
                         .arg(c.table) +
                     c.sources);
        Reopen();
        ASSERT_EQ(RunAt("2025-06-10 07:30:00"), Outcome::Completed);
        EXPECT_EQ(Value(QString("select Main_Opdr_Id from %1 where Ident = 1").arg(c.table)).toInt(), c.expected);
        EXPECT_EQ(Value(QString("select Main_Opdr_Id from %1 where Ident = 2").arg(c.table)), "98");
        CustomerExec(QString("delete from %1").arg(c.table));
    }
}

}  // namespace
