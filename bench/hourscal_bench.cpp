// The hours calendar of an employee with 18 months of registrations (about 8,000 rows of all
// kinds): how long loading the rows and drawing one week takes (Start), drawing another week
// from the loaded rows (a step), and reloading after a change. Yardstick, measured in the same
// run: the rows the calendar loads read by hand on the client library (the statements it sends,
// as text, every cell converted) plus its round trips' bound.
//
//   build/bench/hourscal_bench       (on running test services)
#include "bench/bench_yardstick.h"
#include "hours/fr_medw_uren.h"

#include "core/tests/core_db_fixture.h"
#include "core/data/user.h"
#include "platform/db/link_state.h"
#include "platform/ui/planner.h"

#include <QElapsedTimer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class HoursCalendarBench : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec("delete from logboek; delete from weeklogboek; delete from actlog; delete from intwerk_logboek;"
                     " delete from verlof_logboek; delete from clienten; delete from medewerkers;"
                     "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Groep_Id, Active) values (7, 'Test', 'Piet', 'piet', 1, 1);"
                     "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Active) values (1, 'Vries', 'Anna', 1, 1), (2, 'Bakker', 'Ben', 1, 1);");
        // About 15 registrations a working day over 18 months, spread over the kinds.
        const QDate first = QDate(2025, 8, 14).addMonths(-6);
        QStringList week, log, act, intw, verl;
        int n = 0;
        for (QDate d = first; d < first.addMonths(18); d = d.addDays(1)) {
            if (d.dayOfWeek() > 5) continue;
            const QString ds = d.toString(Qt::ISODate);
            for (int k = 0; k < 21; ++k, ++n) {
                const QString t = QString("'%1:%2'").arg(7 + k / 2, 2, 10, QChar('0')).arg(k % 2 ? "30" : "00");
                switch (k % 5) {
                    case 0: week << QString("(%1, 7, 0, '%2', %3, 0.25, 0.5, 0)").arg(1 + k % 2).arg(ds, t); break;
                    case 1: log << QString("(%1, 7, 7, 0, '%2', %3, 0.75)").arg(1 + k % 2).arg(ds, t); break;
                    case 2: act << QString("(%1, 3, 7, '%2', %3, 0.5)").arg(k % 3).arg(ds, t); break;
                    case 3: intw << QString("(7, 1, '%1', %2, 0.5)").arg(ds, t); break;
                    default: verl << QString("(7, 1, '%1', %2, 0.5)").arg(ds, t); break;
                }
            }
        }
        CustomerExec("insert into weeklogboek (Client_Id, Medw_Id, Product, Datum, Tijd, ReisUren, DirecteUren, IndirecteUren) values " + week.join(','));
        CustomerExec("insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Uren) values " + log.join(','));
        CustomerExec("insert into actlog (LogType, Source_Id, Medw_Id, Datum, Tijd, Uren) values " + act.join(','));
        CustomerExec("insert into intwerk_logboek (Medew_Id, IntwerkCat_Id, Datum, Tijd, Uren) values " + intw.join(','));
        CustomerExec("insert into verlof_logboek (Medew_Id, VerlofCat_Id, Datum, Tijd, Uren) values " + verl.join(','));
        rows = n;
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FUser->UserData.Ident = 7;
        TFrMedwUrenReg::SetToday(QDate(2025, 8, 14));
    }
    void TearDown() override {
        TFrMedwUrenReg::SetToday(QDate());
        CoreDbTest::TearDown();
    }
    int rows = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

TEST_F(HoursCalendarBench, LoadAndDrawAWeek) {
    TFrMedwUrenReg f;
    f.resize(1280, 860);
    f.show();
    f.Init();
    std::vector<double> start, step, reload, trips;
    size_t loaded = 0;
    int items = 0;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer t;
        const db::SentCounts before = db::Sent();
        t.start();
        f.Start(7, false);
        f.Planner->repaint();
        start.push_back(t.nsecsElapsed() / 1e6);
        trips.push_back(double(db::Sent().RoundTrips() - before.RoundTrips()));
        t.restart();
        f.BVolgende->click();
        f.Planner->repaint();
        step.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        f.Refresh();
        f.Planner->repaint();
        reload.push_back(t.nsecsElapsed() / 1e6);
        loaded = f.Regs().size();
        items = f.Planner->ItemCount();
        f.Stop();
    }
    std::printf("hours calendar, %d rows inserted, %zu loaded, %d items in the week:\n", rows, loaded, items);
    std::printf("  load and draw a week (Start): median %.1f ms\n", Median(start));
    std::printf("  draw the next week (loaded rows): median %.1f ms\n", Median(step));
    std::printf("  reload and redraw after a change: median %.1f ms\n", Median(reload));
    // The yardstick: the same rows by hand (one statement per kind of registration, every cell
    // converted), and the round trips of Start times one round trip.
    const double rtt = yardstick::RoundTripSeconds(FData->DBConnection);
    MYSQL* m = static_cast<MYSQL*>(FData->DBConnection.Handle());
    std::vector<double> hand;
    qint64 handRows = 0;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer t;
        t.start();
        handRows = 0;
        for (const char* sql : {"select * from weeklogboek where Medw_Id = 7", "select * from logboek where Medw_Id = 7",
                                "select * from actlog where Medw_Id = 7", "select * from intwerk_logboek where Medew_Id = 7",
                                "select * from verlof_logboek where Medew_Id = 7"})
            handRows += yardstick::RawWalk(m, sql);
        hand.push_back(t.nsecsElapsed() / 1e6);
    }
    const double bound = Median(trips) * rtt * 1e3;
    std::printf("  yardstick: the rows by hand %.1f ms (%lld rows), %g round trips x %.0f us = %.1f ms; "
                "Start / (rows by hand + round trips): %.2f\n",
                Median(hand), static_cast<long long>(handRows), Median(trips), rtt * 1e6, bound,
                Median(start) / (Median(hand) + bound));
}

}  // namespace
