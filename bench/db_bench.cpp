// Benchmark of the dataset layer against the client library on 100,000 rows x 10 columns.
// The raw side reads every cell and converts it to the type the dataset gives a program
// (qint64, double, QString, QDate, local QDateTime), streamed (mysql_use_result) and buffered
// (mysql_store_result); its sums must equal those of the dataset walk. Ratios are printed from
// the medians (run with --benchmark_repetitions=N), and the peak memory of one walk is measured
// in a process of its own for each side.
#include "bench/bench_yardstick.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <string>

namespace {

constexpr int kRows = 100000;
const char* const kSelect = "select * from bench_rows";

// What a walk adds up: whole numbers (integers, the day of each date, the minute of each
// time stamp), the amounts and the characters of the texts.
struct Sums {
    qint64 whole = 0;
    double money = 0;
    qint64 chars = 0;
    qint64 rows = 0;
    bool operator==(const Sums&) const = default;
};

struct Fixture {
    std::unique_ptr<testsupport::ScratchDatabase> db;
    std::unique_ptr<db::Connection> conn;
    QString error;
    Sums expected;  // of the first dataset walk; every other walk must match it
    bool haveExpected = false;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

// The table is made once per run, in a scratch database dropped at the end.
db::Connection* Connection(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.conn && f.error.isEmpty()) {
        try {
            const testsupport::TestEnv& env = testsupport::TestEnv::Get();
            if (!env.ServiceUp("mariadb")) throw std::runtime_error("MariaDB test service not running (scripts/test-services start)");
            f.db = std::make_unique<testsupport::ScratchDatabase>("customer", "bench");
            f.db->Exec(R"(
                SET SESSION max_recursive_iterations = 1000000;
                CREATE TABLE bench_rows (
                    Ident INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
                    Naam VARCHAR(60) NOT NULL,
                    Plaats VARCHAR(40),
                    Code VARCHAR(10),
                    Groep INT,
                    Aantal INT,
                    Bedrag DECIMAL(10,2),
                    Datum DATE,
                    Tijdstip DATETIME,
                    Opmerking VARCHAR(100));
                INSERT INTO bench_rows (Naam, Plaats, Code, Groep, Aantal, Bedrag, Datum, Tijdstip, Opmerking)
                SELECT CONCAT('Client ', n),
                       ELT(1 + n % 5, 'Amsterdam', 'Rotterdam', 'Utrecht', 'Den Haag', 'Eindhoven'),
                       CONCAT('C', n % 1000), n % 20, n % 977, (n % 100000) / 100,
                       DATE_ADD('2000-01-01', INTERVAL n % 9000 DAY),
                       DATE_ADD('2020-01-01 08:00:00', INTERVAL n MINUTE),
                       IF(n % 3 = 0, NULL, CONCAT('Opmerking bij regel ', n))
                FROM (WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 100000)
                      SELECT n FROM seq) s;
            )");
            auto c = testsupport::OpenDb(f.db->Name());
            const db::Result count = c->Execute("select count(*) from bench_rows");
            if (count.rows.isEmpty() || count.rows[0][0].toInt() != kRows)
                throw std::runtime_error("bench_rows does not hold the expected rows");
            f.conn = std::move(c);
        } catch (const std::exception& e) {
            f.error = QString::fromUtf8(e.what());
        }
    }
    if (!f.conn) state.SkipWithError(f.error.toUtf8().constData());
    return f.conn.get();
}

// --- the raw client library --------------------------------------------------------------------

enum class RawKind { Int, Decimal, Text, Date, DateTime };

std::vector<RawKind> KindsOf(MYSQL_RES* res) {
    std::vector<RawKind> kinds;
    const MYSQL_FIELD* fields = mysql_fetch_fields(res);
    for (unsigned i = 0; i < mysql_num_fields(res); ++i) {
        switch (fields[i].type) {
        case MYSQL_TYPE_LONG: kinds.push_back(RawKind::Int); break;
        case MYSQL_TYPE_NEWDECIMAL: kinds.push_back(RawKind::Decimal); break;
        case MYSQL_TYPE_DATE: kinds.push_back(RawKind::Date); break;
        case MYSQL_TYPE_DATETIME: kinds.push_back(RawKind::DateTime); break;
        default: kinds.push_back(RawKind::Text); break;
        }
    }
    return kinds;
}

inline int Digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) v = v * 10 + (p[i] - '0');
    return v;
}

// Every cell converted to the type a program works with, as a hand-written client would.
void ConvertRow(MYSQL_ROW row, const unsigned long* lengths, const std::vector<RawKind>& kinds, Sums& s) {
    for (size_t i = 0; i < kinds.size(); ++i) {
        const char* p = row[i];
        if (!p) continue;
        const unsigned long n = lengths[i];
        switch (kinds[i]) {
        case RawKind::Int: {
            qint64 v = 0;
            std::from_chars(p, p + n, v);
            s.whole += v;
            break;
        }
        case RawKind::Decimal: {
            double v = 0;
            std::from_chars(p, p + n, v);
            s.money += v;
            break;
        }
        case RawKind::Text: {
            const QString text = QString::fromUtf8(p, static_cast<qsizetype>(n));
            s.chars += text.size();
            break;
        }
        case RawKind::Date: {
            const QDate d(Digits(p, 4), Digits(p + 5, 2), Digits(p + 8, 2));
            s.whole += d.day();
            break;
        }
        case RawKind::DateTime: {
            const QDateTime dt(QDate(Digits(p, 4), Digits(p + 5, 2), Digits(p + 8, 2)),
                               QTime(Digits(p + 11, 2), Digits(p + 14, 2), Digits(p + 17, 2)));
            s.whole += dt.time().minute();
            break;
        }
        }
    }
    ++s.rows;
}

// One raw fetch and conversion of every row; empty on an error (then *error says why).
Sums RawWalk(MYSQL* m, bool buffered, std::string* error) {
    Sums s;
    if (mysql_real_query(m, kSelect, static_cast<unsigned long>(std::strlen(kSelect))) != 0) {
        *error = mysql_error(m);
        return s;
    }
    MYSQL_RES* res = buffered ? mysql_store_result(m) : mysql_use_result(m);
    if (!res) {
        *error = mysql_error(m);
        return s;
    }
    const std::vector<RawKind> kinds = KindsOf(res);
    while (MYSQL_ROW row = mysql_fetch_row(res)) ConvertRow(row, mysql_fetch_lengths(res), kinds, s);
    mysql_free_result(res);
    return s;
}

// --- the dataset ---------------------------------------------------------------------------------

// Open, a First..Eof walk reading every field as its own type, and close.
Sums DatasetWalk(db::Connection* c) {
    db::Query q(c);
    q.SetSQL(kSelect);
    q.Open();
    std::vector<db::Field*> fields;
    for (int i = 0; i < q.FieldCount(); ++i) fields.push_back(&q.Fields(i));
    Sums s;
    for (q.First(); !q.Eof(); q.Next()) {
        for (db::Field* f : fields) {
            if (f->IsNull()) continue;
            switch (f->DataType()) {
            case db::FieldType::Integer:
            case db::FieldType::LargeInt: s.whole += f->AsLargeInt(); break;
            case db::FieldType::Decimal:
            case db::FieldType::Float: s.money += f->AsFloat(); break;
            case db::FieldType::Date: s.whole += f->AsDate().day(); break;
            case db::FieldType::DateTime: s.whole += f->AsDateTime().time().minute(); break;
            default: s.chars += f->AsString().size(); break;
            }
        }
        ++s.rows;
    }
    return s;
}

// A walk's sums against those of the first dataset walk.
void Check(benchmark::State& state, const Sums& s) {
    Fixture& f = Shared();
    if (s.rows != kRows) {
        state.SkipWithError("short result");
        return;
    }
    if (!f.haveExpected) {
        f.expected = s;
        f.haveExpected = true;
    } else if (!(s == f.expected)) {
        state.SkipWithError("the sums differ from the dataset walk's");
    }
}

void BM_DatasetOpenWalk(benchmark::State& state) {
    db::Connection* c = Connection(state);
    if (!c) return;
    for (auto _ : state) Check(state, DatasetWalk(c));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void RawBenchmark(benchmark::State& state, bool buffered) {
    db::Connection* c = Connection(state);
    if (!c) return;
    if (!Shared().haveExpected) Check(state, DatasetWalk(c));
    MYSQL* m = static_cast<MYSQL*>(c->Handle());
    for (auto _ : state) {
        std::string error;
        const Sums s = RawWalk(m, buffered, &error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        Check(state, s);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawStreamed(benchmark::State& state) { RawBenchmark(state, false); }
void BM_RawBuffered(benchmark::State& state) { RawBenchmark(state, true); }

// One row read the way most windows read: FieldByName(...).AsString for every cell, with the
// names written out as the program's code passes them, about four in five as QStringLiteral and
// the rest as plain literals (a QString made on every call).
qint64 ByNameRow(const db::Query& q) {
    return q.FieldByName(QStringLiteral("Ident")).AsString().size() +
           q.FieldByName(QStringLiteral("Naam")).AsString().size() +
           q.FieldByName(QStringLiteral("Plaats")).AsString().size() + q.FieldByName("Code").AsString().size() +
           q.FieldByName(QStringLiteral("Groep")).AsString().size() +
           q.FieldByName(QStringLiteral("Aantal")).AsString().size() +
           q.FieldByName(QStringLiteral("Bedrag")).AsString().size() +
           q.FieldByName(QStringLiteral("Datum")).AsString().size() +
           q.FieldByName(QStringLiteral("Tijdstip")).AsString().size() + q.FieldByName("Opmerking").AsString().size();
}

// Opened and walked as DatasetWalk is, every cell read by name; the characters read.
qint64 ByNameWalk(db::Connection* c) {
    db::Query q(c);
    q.SetSQL(kSelect);
    q.Open();
    qint64 chars = 0;
    for (q.First(); !q.Eof(); q.Next()) chars += ByNameRow(q);
    return chars;
}

void BM_DatasetOpenWalkByName(benchmark::State& state) {
    db::Connection* c = Connection(state);
    if (!c) return;
    for (auto _ : state) benchmark::DoNotOptimize(ByNameWalk(c));
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The look-up alone: the same AsString walk over an open query, by name and by Field.
void WalkOnly(benchmark::State& state, bool byName) {
    db::Connection* c = Connection(state);
    if (!c) return;
    db::Query q(c);
    q.SetSQL(kSelect);
    q.Open();
    std::vector<db::Field*> fields;
    for (int i = 0; i < q.FieldCount(); ++i) fields.push_back(&q.Fields(i));
    for (auto _ : state) {
        qint64 chars = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            if (byName) {
                chars += ByNameRow(q);
            } else {
                for (db::Field* f : fields) chars += f->AsString().size();
            }
        }
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_WalkOnlyByName(benchmark::State& state) { WalkOnly(state, true); }
void BM_WalkOnlyByField(benchmark::State& state) { WalkOnly(state, false); }

// The four open-and-walks in turns, each iteration in another order, each timed on its own
// (wall and the process's CPU): the ratios of one repetition compare walks a few hundred
// milliseconds apart, so that a change in the machine's load between benchmarks does not show
// as a ratio. Counters: the ratios of the walks' sums over the repetition.
void BM_WalksInTurns(benchmark::State& state) {
    db::Connection* c = Connection(state);
    if (!c) return;
    if (!Shared().haveExpected) Check(state, DatasetWalk(c));
    MYSQL* m = static_cast<MYSQL*>(c->Handle());
    enum { Typed, ByName, Streamed, Buffered, Kinds };
    double wall[Kinds] = {}, cpu[Kinds] = {};
    int turn = 0;
    for (auto _ : state) {
        for (int k = 0; k < Kinds; ++k) {
            const int kind = (k + turn) % Kinds;
            const double w0 = yardstick::WallSeconds(), c0 = yardstick::CpuSeconds();
            std::string error;
            if (kind == Typed) {
                Check(state, DatasetWalk(c));
            } else if (kind == ByName) {
                benchmark::DoNotOptimize(ByNameWalk(c));
            } else {
                Check(state, RawWalk(m, kind == Buffered, &error));
            }
            if (!error.empty()) {
                state.SkipWithError(error.c_str());
                return;
            }
            wall[kind] += yardstick::WallSeconds() - w0;
            cpu[kind] += yardstick::CpuSeconds() - c0;
        }
        ++turn;
    }
    if (cpu[Streamed] <= 0 || cpu[Buffered] <= 0 || wall[Typed] <= 0) return;
    state.counters["typed_cpu_ms"] = cpu[Typed] * 1000 / double(state.iterations());
    state.counters["typed_streamed_cpu"] = cpu[Typed] / cpu[Streamed];
    state.counters["typed_buffered_cpu"] = cpu[Typed] / cpu[Buffered];
    state.counters["byname_typed_wall"] = wall[ByName] / wall[Typed];
    state.counters["byname_typed_cpu"] = cpu[ByName] / cpu[Typed];
}

// The connection's share: the same rows converted into a Result.
void BM_ConnectionExecute(benchmark::State& state) {
    db::Connection* c = Connection(state);
    if (!c) return;
    for (auto _ : state) {
        db::Result r = c->Execute(kSelect);
        benchmark::DoNotOptimize(r.rows.size());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// A list of all rows narrowed to one key after another (a side list of 60 people moved through),
// with a row test of eight "services" all checked: through the key's index, and as a row test
// alone that tests every row. Yardstick: the same picking by hand from plain vectors of the rows.
const char* const kNarrowSelect = "select Ident, Naam, Aantal % 60 as Medw, Groep % 8 as Product from bench_rows";

void NarrowBenchmark(benchmark::State& state, bool keyed) {
    db::Connection* c = Connection(state);
    if (!c) return;
    db::Query q(c);
    q.SetSQL(kNarrowSelect);
    q.Open();
    const db::Field* medw = q.FindField(QStringLiteral("Medw"));
    const db::Field* product = q.FindField(QStringLiteral("Product"));
    const std::vector<char> services(8, 1);
    const auto serviceOk = [product, services] {
        const qint64 p = product->AsLargeInt();
        return !product->IsNull() && p >= 0 && p < qint64(services.size()) && services[size_t(p)] != 0;
    };
    q.SetFiltered(true);
    if (keyed) q.SetOnFilterRecord([serviceOk](db::Dataset&) { return serviceOk(); });
    std::vector<double> cpu;
    qint64 shown = 0;
    for (auto _ : state) {
        const double c0 = yardstick::CpuSeconds();
        shown = 0;
        for (int k = 0; k < 60; ++k) {
            if (keyed) q.SetFilterKey(QStringLiteral("Medw"), k);
            else q.SetOnFilterRecord([medw, serviceOk, k](db::Dataset&) { return medw->AsLargeInt() == k && serviceOk(); });
            shown += q.RecordCount();
        }
        cpu.push_back(yardstick::CpuSeconds() - c0);
    }
    // By hand: the rows' key and service in vectors, each key's rows picked in a loop.
    q.SetFiltered(false);
    std::vector<qint64> key, svc;
    for (q.First(); !q.Eof(); q.Next()) {
        key.push_back(medw->AsLargeInt());
        svc.push_back(product->AsLargeInt());
    }
    std::vector<double> hand;
    qint64 picked = 0;
    for (int round = 0; round < 5; ++round) {
        const double c0 = yardstick::CpuSeconds();
        picked = 0;
        for (int k = 0; k < 60; ++k) {
            std::vector<int> rows;
            for (size_t i = 0; i < key.size(); ++i)
                if (key[i] == k && svc[i] >= 0 && svc[i] < 8 && services[size_t(svc[i])]) rows.push_back(int(i));
            picked += qint64(rows.size());
            benchmark::DoNotOptimize(rows.data());
        }
        hand.push_back(yardstick::CpuSeconds() - c0);
    }
    if (shown != picked) state.SkipWithError("the narrowed rows differ from those picked by hand");
    state.counters["rows_shown"] = double(shown);
    state.counters["cpu_ms"] = yardstick::Median(cpu) * 1e3;
    state.counters["yardstick_ms"] = yardstick::Median(hand) * 1e3;
    state.counters["ratio"] = yardstick::Median(cpu) / yardstick::Median(hand);
}

void BM_NarrowByKey60(benchmark::State& state) { NarrowBenchmark(state, true); }
void BM_NarrowByRowTest60(benchmark::State& state) { NarrowBenchmark(state, false); }

// --- writing ------------------------------------------------------------------------------------

// An editor's walk and write over 2,000 rows of the same shape: every row edited and posted, one
// round trip each. Held, the WHERE names every column the copy read (the rule of the datasets);
// key only, every other column named as changing beside it, the write as it was before. Two
// datasets walk two copies of the table side by side and post in turns, row by row, the other
// one first on every next row, so a change of load on the machine falls on both alike;
// "held_keyonly_wall" and "_cpu" are the ratios of the sums of the posts' own times, "_median"
// those of the medians of one post.
constexpr int kWriteRows = 2000;
constexpr const char* kWriteTables[2] = {"bench_write_held", "bench_write_key"};

void PrepareWriteTables(db::Connection* c) {
    for (const char* table : kWriteTables) {
        c->Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
        c->Execute(QStringLiteral("CREATE TABLE %1 (PRIMARY KEY (Ident)) SELECT * FROM bench_rows WHERE Ident <= %2")
                       .arg(table).arg(kWriteRows));
    }
}

// Held (0) or key only (1), opened on the first row.
void OpenWrite(db::Query& d, int which) {
    d.SetSQL(QStringLiteral("select * from %1 order by Ident").arg(kWriteTables[which]));
    if (which == 1) d.SetUnguardedFields("Naam;Plaats;Code;Groep;Aantal;Bedrag;Datum;Tijdstip;Opmerking");
    d.Open();
    d.First();
}

void EditAndPost(db::Query& d, int step) {
    d.Edit();
    d.FieldByName("Aantal").SetAsInteger(d.FieldByName("Aantal").AsInteger() + step);
    d.Post();
}

void BM_WriteHeldInTurns(benchmark::State& state) {
    db::Connection* c = Connection(state);
    if (!c) return;
    PrepareWriteTables(c);
    std::vector<double> wall[2], cpu[2];
    int turn = 0;
    for (auto _ : state) {
        db::Query q[2] = {db::Query(c), db::Query(c)};
        const int step = turn % 2 == 0 ? 1 : -1;
        for (int which = 0; which < 2; ++which) OpenWrite(q[which], which);
        for (int row = 0; row < kWriteRows; ++row) {
            for (int k = 0; k < 2; ++k) {
                const int which = (k + row + turn) % 2;
                db::Query& d = q[which];
                const double w0 = yardstick::WallSeconds(), c0 = yardstick::CpuSeconds();
                EditAndPost(d, step);
                wall[which].push_back(yardstick::WallSeconds() - w0);
                cpu[which].push_back(yardstick::CpuSeconds() - c0);
                d.Next();
            }
        }
        if (!q[0].Eof() || !q[1].Eof()) {
            state.SkipWithError("not every row was written");
            return;
        }
        ++turn;
    }
    auto sum = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
    if (sum(wall[1]) <= 0 || sum(cpu[1]) <= 0) return;
    const double n = double(state.iterations());
    state.counters["held_ms"] = sum(wall[0]) * 1000 / n;
    state.counters["keyonly_ms"] = sum(wall[1]) * 1000 / n;
    state.counters["held_keyonly_wall"] = sum(wall[0]) / sum(wall[1]);
    state.counters["held_keyonly_cpu"] = sum(cpu[0]) / sum(cpu[1]);
    state.counters["held_keyonly_wall_median"] = yardstick::Median(wall[0]) / yardstick::Median(wall[1]);
    state.counters["held_keyonly_cpu_median"] = yardstick::Median(cpu[0]) / yardstick::Median(cpu[1]);
}

// One side alone, 2,000 posts an iteration (/0 held, /1 key only): for an instruction count per
// post, e.g. valgrind --tool=callgrind --toggle-collect='db::Dataset::Post()'
// db_bench --benchmark_filter=BM_WritePosts/0, divided by the posts.
void BM_WritePosts(benchmark::State& state) {
    db::Connection* c = Connection(state);
    if (!c) return;
    PrepareWriteTables(c);
    const int which = static_cast<int>(state.range(0));
    int turn = 0;
    for (auto _ : state) {
        db::Query d(c);
        OpenWrite(d, which);
        for (int row = 0; row < kWriteRows; ++row) {
            EditAndPost(d, turn % 2 == 0 ? 1 : -1);
            d.Next();
        }
        ++turn;
    }
    state.counters["posts"] = double(state.iterations()) * kWriteRows;
}

BENCHMARK(BM_DatasetOpenWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStreamed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBuffered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetOpenWalkByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkOnlyByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkOnlyByField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectionExecute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalksInTurns)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_NarrowByKey60)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NarrowByRowTest60)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteHeldInTurns)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_WritePosts)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(2);

// --- peak memory: one walk in a process of its own -------------------------------------------

// VmHWM (peak) or VmRSS (now) of this process in KiB.
long StatusKiB(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(static_cast<qsizetype>(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The child: connects, does one walk of the given kind and prints "peak before" in KiB.
int MemoryChild(const QString& kind, const QString& database) {
    try {
        auto c = testsupport::OpenDb(database);
        const long before = StatusKiB("VmRSS:");
        Sums s;
        std::string error;
        if (kind == "dataset") s = DatasetWalk(c.get());
        else s = RawWalk(static_cast<MYSQL*>(c->Handle()), kind == "buffered", &error);
        if (s.rows != kRows) {
            std::fprintf(stderr, "walk %s failed: %s\n", qPrintable(kind), error.c_str());
            return 1;
        }
        std::printf("%ld %ld\n", StatusKiB("VmHWM:"), before);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "walk %s failed: %s\n", qPrintable(kind), e.what());
        return 1;
    }
}

struct Memory {
    double peakMiB = 0;
    double walkMiB = 0;  // peak minus what the process held before the walk
};

Memory MeasureMemory(const QString& kind) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--memory-walk=") + kind, QStringLiteral("--database=") + Shared().db->Name()});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
        return {};
    }
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 2) return {};
    return {parts[0].toDouble() / 1024, (parts[0].toDouble() - parts[1].toDouble()) / 1024};
}

// Prints the usual table, then the ratios of the medians (of the only run without repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            Entry& e = times_[r.run_name.function_name];
            if (median || !e.median) {
                e = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime(), median, {}};
                for (const auto& [name, counter] : r.counters) e.counters[name] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const Entry* walk = Find("BM_DatasetOpenWalk");
        for (const char* raw : {"BM_RawStreamed", "BM_RawBuffered"}) {
            const Entry* r = Find(raw);
            if (walk && r)
                std::printf("dataset open and walk / %s: wall %.2f (goal 1.1), CPU %.2f (goal 1.1)\n", raw + 3,
                            walk->wall / r->wall, walk->cpu / r->cpu);
        }
        const Entry* byName = Find("BM_DatasetOpenWalkByName");
        if (walk && byName)
            std::printf("open and walk by FieldByName().AsString / typed walk: %.2f (goal 1.1)\n", byName->wall / walk->wall);
        const Entry* onlyName = Find("BM_WalkOnlyByName");
        const Entry* onlyField = Find("BM_WalkOnlyByField");
        if (onlyName && onlyField)
            std::printf("AsString walk by name / by Field (look-up alone): %.2f\n", onlyName->wall / onlyField->wall);
        auto it = times_.find("BM_WalksInTurns");
        if (it != times_.end() && it->second.counters.count("typed_streamed_cpu")) {
            const auto& k = it->second.counters;
            std::printf("in turns: dataset open and walk / RawStreamed CPU %.2f, / RawBuffered CPU %.2f (goal 1.1); "
                        "by FieldByName / typed walk %.2f wall, %.2f CPU (goal 1.1)\n",
                        k.at("typed_streamed_cpu"), k.at("typed_buffered_cpu"), k.at("byname_typed_wall"),
                        k.at("byname_typed_cpu"));
        }
    }

private:
    struct Entry {
        double wall = 0;
        double cpu = 0;
        bool median = false;
        std::map<std::string, double> counters;
    };
    const Entry* Find(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() || it->second.wall <= 0 ? nullptr : &it->second;
    }
    std::map<std::string, Entry> times_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        const QString kind = QString::fromLocal8Bit(argv[i]);
        const QString database = QString::fromLocal8Bit(argv[i + 1]);
        if (kind.startsWith("--memory-walk=") && database.startsWith("--database="))
            return MemoryChild(kind.section('=', 1), database.section('=', 1));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (Shared().conn) {
        const Memory streamed = MeasureMemory("streamed");
        const Memory buffered = MeasureMemory("buffered");
        const Memory dataset = MeasureMemory("dataset");
        std::printf("peak memory of one walk (MiB, process / walk alone): raw streamed %.1f / %.1f, raw buffered "
                    "%.1f / %.1f, dataset %.1f / %.1f\n",
                    streamed.peakMiB, streamed.walkMiB, buffered.peakMiB, buffered.walkMiB, dataset.peakMiB,
                    dataset.walkMiB);
        if (buffered.peakMiB > 0)
            std::printf("dataset / raw buffered peak memory: %.2f; memory the walk adds: %.2f (goal 1.3)\n",
                        dataset.peakMiB / buffered.peakMiB, dataset.walkMiB / buffered.walkMiB);
    }
    Shared().conn.reset();
    Shared().db.reset();
    return 0;
}
