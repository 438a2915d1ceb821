// Benchmark of the dataset layer against the client library: 100,000 rows x 10 columns fetched raw
// (mysql_store_result + mysql_fetch_row), through Connection::Execute, and opened and walked as a Query.
#include "platform/db/connection.h"
#include "platform/db/query.h"

#include "tests/support/test_env.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <cstring>
#include <memory>

namespace {

constexpr int kRows = 100000;
const char* const kSelect = "select * from bench_rows";

struct Fixture {
    std::unique_ptr<testsupport::ScratchDatabase> db;
    std::unique_ptr<db::Connection> conn;
    QString error;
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
            auto c = std::make_unique<db::Connection>();
            c->Params().SetValue("Database", f.db->Name());
            c->Params().SetValue("Server", env.DbHost());
            c->Params().SetValue("Port", QString::number(env.DbPort()));
            c->Params().SetValue("User_Name", env.DbRootUser());
            c->Params().SetValue("Password", env.DbRootPassword());
            c->Params().SetValue("SSL_ca", env.DbCa());
            c->Params().SetValue("SSL_cert", env.DbClientCert());
            c->Params().SetValue("SSL_key", env.DbClientKey());
            c->Params().SetValue("UseSSL", "True");
            c->Open();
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

// What the client library alone costs: the buffered result walked cell by cell.
void BM_RawFetch(benchmark::State& state) {
    db::Connection* c = Connection(state);
    if (!c) return;
    MYSQL* m = static_cast<MYSQL*>(c->Handle());
    for (auto _ : state) {
        if (mysql_real_query(m, kSelect, static_cast<unsigned long>(std::strlen(kSelect))) != 0) {
            state.SkipWithError(mysql_error(m));
            return;
        }
        MYSQL_RES* res = mysql_store_result(m);
        const unsigned fields = mysql_num_fields(res);
        unsigned long bytes = 0;
        long rows = 0;
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long* lengths = mysql_fetch_lengths(res);
            for (unsigned i = 0; i < fields; ++i) bytes += row[i] ? lengths[i] : 0;
            ++rows;
        }
        mysql_free_result(res);
        benchmark::DoNotOptimize(bytes);
        if (rows != kRows) state.SkipWithError("short result");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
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

// Open and a First..Eof walk reading every field as its own type.
void BM_QueryOpenWalk(benchmark::State& state) {
    db::Connection* c = Connection(state);
    if (!c) return;
    for (auto _ : state) {
        db::Query q(c);
        q.SetSQL(kSelect);
        q.Open();
        std::vector<db::Field*> fields;
        for (int i = 0; i < q.FieldCount(); ++i) fields.push_back(&q.Fields(i));
        qint64 sum = 0;
        double money = 0;
        qint64 chars = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            for (db::Field* f : fields) {
                switch (f->DataType()) {
                case db::FieldType::Integer:
                case db::FieldType::LargeInt: sum += f->AsLargeInt(); break;
                case db::FieldType::Decimal:
                case db::FieldType::Float: money += f->AsFloat(); break;
                case db::FieldType::Date: sum += f->AsDate().day(); break;
                case db::FieldType::DateTime: sum += f->AsDateTime().time().minute(); break;
                default: chars += f->AsString().size(); break;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(money);
        benchmark::DoNotOptimize(chars);
        if (q.RecordCount() != kRows) state.SkipWithError("short result");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The way most windows read: FieldByName(...).AsString for every cell.
void BM_QueryOpenWalkAsString(benchmark::State& state) {
    db::Connection* c = Connection(state);
    if (!c) return;
    for (auto _ : state) {
        db::Query q(c);
        q.SetSQL(kSelect);
        q.Open();
        const QStringList names = q.FieldNames();
        qint64 chars = 0;
        for (q.First(); !q.Eof(); q.Next())
            for (const QString& name : names) chars += q.FieldByName(name).AsString().size();
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_RawFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectionExecute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOpenWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOpenWalkAsString)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Shared().conn.reset();
    Shared().db.reset();
    return 0;
}
