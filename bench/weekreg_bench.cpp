// The activity week grid on a week of 200 OZL clients, each planned every weekday (1,000
// occurrences, a tenth of them covered by an absence) and half of them with an indication: how
// long loading the week takes, registering the whole week ("Reg. Week": 1,000 journal rows, each
// with its occurrence's link, one transaction per cell), and loading the registered week again.
// Yardstick, measured in the same run: each step's round trips times one round trip.
//
//   build/bench/weekreg_bench       (on running test services)
#include "bench/bench_yardstick.h"
#include "tasks/week_reg_dd.h"

#include "core/tests/core_db_fixture.h"
#include "core/data/user.h"
#include "platform/db/link_state.h"
#include "platform/db/query.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"

#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times the activity week grid against a running database in five rounds and prints medians beside
// a round-trip yardstick. Each round refills the tables, opens the client set and registers a
// handler with the modal driver. The handler runs while the grid is open and reads the clock and
// the send counters after loading, registering and reloading. The steps share one timer and one
// counter baseline, so each must read and reset both before the next begins. The date must be a
// Monday, as Fill counts five weekdays from it.
const QDate kMonday(2025, 3, 10);

class WeekRegBench : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // A fatal failure inside a helper only returns from that helper; the wrapper makes SetUp
        // stop too, so Connect never runs on a failed Start.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FUser->UserData.Ident = 7;
        // Questions asked during registering are answered with yes, so no message waits for a
        // user.
        messages->AnswerAll(ui::mrYes);
    }
    // Empties the tables first, so each round starts from the same planned week and the rows
    // registered in the round before do not add up.
    void Fill() {
        CustomerExec("delete from weeklogboek; delete from logboek; delete from actafw; delete from activiteiten;"
                     " delete from clienten; delete from indhistory;"
                     "insert into activiteiten (Ident, Oms) values (1, 'Koken'), (2, 'Tuinieren'), (3, 'Sport');");
        QStringList clients, occ, ind;
        for (int c = 1; c <= 200; ++c) {
            // The number is padded to three digits, as in Client007, so ordering by AchterNaam is
            // also ordering by number.
            clients << QString("(%1, 'Client%2', 'R', 1, 1, 1)").arg(c).arg(c, 3, 10, QChar('0'));
            if (c % 2) ind << QString("(%1, 0, '2025-01-01', '2025-12-31', 0, 0, 3)").arg(c);
            for (int d = 0; d < 5; ++d)
                occ << QString("(%1, 0, '%2', '09:00', '12:30', 1, %3, '')")
                           .arg(c)
                           .arg(kMonday.addDays(d).toString(Qt::ISODate))
                           .arg(1 + (c + d) % 3);
            // Clients 10, 20 up to 200 get one extra row on Monday, 20 in all, spanning the
            // planned 09:00 to 12:30.
            if (c % 10 == 0)
                occ << QString("(%1, 0, '%2', '08:00', '17:00', 0, 0, 'Ziek')").arg(c).arg(kMonday.toString(Qt::ISODate));
        }
        CustomerExec("insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Active, pZin) values " + clients.join(','));
        CustomerExec("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, Deleted, Budget, twStatus) values " +
                     ind.join(','));
        CustomerExec("insert into actafw (Client_Id, Product, Datum, BeginTime, EndTime, Aanwezig, Act_Id, Reden) values " +
                     occ.join(','));
    }
};

// Sorts its own copy, so the caller's rounds keep their order. The list must not be empty; with
// five values the result is the one at index 2.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

TEST_F(WeekRegBench, LoadAndRegisterAWeekOf200Clients) {
    std::vector<double> load, reg, reload, loadTrips, regTrips, reloadTrips;
    size_t rows = 0;
    int written = 0;
    for (int round = 0; round < 5; ++round) {
        Fill();
        db::Query set(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(set, "select 0 Product, 0 ProjectId, Ident clIdent, AchterNaam, AchterNaam clName "
                                       "from clienten order by AchterNaam, Ident"));
        TFWeekRegDD::SetWeek(kMonday);
        TFWeekRegDD grid;
        grid.resize(1100, 700);
        ui::ModalDriver driver;
        QElapsedTimer t;
        db::SentCounts sent = db::Sent();
        // Returns the round trips since the previous call and moves the baseline, so it must be
        // called exactly once per step.
        const auto trips = [&] {
            const db::SentCounts now = db::Sent();
            const double n = double(now.RoundTrips() - sent.RoundTrips());
            sent = now;
            return n;
        };
        t.start();
        driver.ExpectForm<TFWeekRegDD>([&](TFWeekRegDD& g) {
            // The clock is read before the counters, which keeps the counting out of the measured
            // time.
            load.push_back(t.nsecsElapsed() / 1e6);
            loadTrips.push_back(trips());
            rows = g.TPlanItems.size();
            t.restart();
            g.RegisterDays(-1);  // registers, then loads the week again
            reg.push_back(t.nsecsElapsed() / 1e6);
            regTrips.push_back(trips());
            t.restart();
            g.LoadWeek(kMonday);
            reload.push_back(t.nsecsElapsed() / 1e6);
            reloadTrips.push_back(trips());
            // Closes the grid, so that Registreer below returns and the round can end.
            g.SetModalResult(ui::mrCancel);
        });
        grid.Registreer(set, "", true, false);
        written = coretest::Count("weeklogboek", "Type=1");
    }
    // Checks the last round only: 200 clients times 5 weekdays, without the absence rows.
    EXPECT_EQ(written, 1000);
    std::printf("activity week grid, 200 clients, %zu grid rows, %d journal rows written:\n", rows, written);
    std::printf("  load the planned week: median %.1f ms\n", Median(load));
    std::printf("  Reg. Week (write every cell, then reload): median %.1f ms\n", Median(reg));
    std::printf("  load the registered week: median %.1f ms\n", Median(reload));
    const double rtt = yardstick::RoundTripSeconds(FData->DBConnection) * 1e3;
    // Ratio of the measured time to the bare cost of the trips: 20 trips of 0.5 ms make 10 ms, so
    // a median of 15 ms prints 1.50.
    const auto line = [rtt](const char* what, const std::vector<double>& time, const std::vector<double>& trips) {
        std::printf("  yardstick, %s: %g round trips x %.3f ms = %.1f ms; ratio %.2f\n", what, Median(trips), rtt,
                    Median(trips) * rtt, Median(time) / (Median(trips) * rtt));
    };
    line("load", load, loadTrips);
    line("Reg. Week", reg, regTrips);
    line("reload", reload, reloadTrips);
}

}  // namespace
