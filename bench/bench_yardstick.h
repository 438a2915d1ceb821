// Yardsticks of the benchmarks, measured in the same run as what they measure: the same work by
// hand on the client library (a statement fetched and every cell converted to the type a
// program works with), and the physical bound of a run made of round trips (its round trips
// times one round trip on the same link). Header-only; each benchmark includes what it uses.
#pragma once

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <mysql.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace yardstick {

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU time of the process (the server is a process of its own).
inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// One round trip on the link: the median of a statement that does nothing.
inline double RoundTripSeconds(db::Connection& c, int trips = 300) {
    db::Query q(&c);
    q.SetSQL(QStringLiteral("select 1"));
    std::vector<double> t;
    for (int i = 0; i < trips; ++i) {
        const double t0 = WallSeconds();
        q.Close();
        q.Open();
        t.push_back(WallSeconds() - t0);
    }
    return Median(t);
}

inline int Digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) v = v * 10 + (p[i] - '0');
    return v;
}

// The statement by hand: sent as text, streamed (mysql_use_result), every cell converted to
// the type a program works with (qint64, double, QString, QDate, QDateTime). The rows read.
inline qint64 RawWalk(MYSQL* m, const QByteArray& sql) {
    if (mysql_real_query(m, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        throw std::runtime_error(mysql_error(m));
    MYSQL_RES* res = mysql_use_result(m);
    if (!res) throw std::runtime_error(mysql_error(m));
    const unsigned n = mysql_num_fields(res);
    const MYSQL_FIELD* fields = mysql_fetch_fields(res);
    qint64 rows = 0, sink = 0;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        for (unsigned c = 0; c < n; ++c) {
            const char* p = row[c];
            if (!p) continue;
            const unsigned long len = lengths[c];
            switch (fields[c].type) {
            case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG: case MYSQL_TYPE_LONGLONG:
            case MYSQL_TYPE_INT24: {
                qint64 v = 0;
                std::from_chars(p, p + len, v);
                sink += v;
                break;
            }
            case MYSQL_TYPE_NEWDECIMAL: case MYSQL_TYPE_DOUBLE: case MYSQL_TYPE_FLOAT: {
                double v = 0;
                std::from_chars(p, p + len, v);
                sink += v != 0;
                break;
            }
            case MYSQL_TYPE_DATE:
                sink += len >= 10 ? QDate(Digits(p, 4), Digits(p + 5, 2), Digits(p + 8, 2)).day() : 0;
                break;
            case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP:
                if (len >= 19)
                    sink += QDateTime(QDate(Digits(p, 4), Digits(p + 5, 2), Digits(p + 8, 2)),
                                      QTime(Digits(p + 11, 2), Digits(p + 14, 2), Digits(p + 17, 2)))
                                .time()
                                .minute();
                break;
            default: sink += QString::fromUtf8(p, static_cast<qsizetype>(len)).size(); break;
            }
        }
        ++rows;
    }
    const bool broken = mysql_errno(m) != 0;
    mysql_free_result(res);
    if (broken) throw std::runtime_error(mysql_error(m));
    return sink == -1 ? -1 : rows;
}

}  // namespace yardstick
