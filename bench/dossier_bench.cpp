// The statements of one dossier opening: a client with an OZL and an OMD service is opened three
// times on the dossier fixture, and the server's general log of the program's link tells, per
// opening, how many statements ran, how many of them repeated one of the same opening, how often
// the region's employee list ran, and how many statements were prepared.
//
//   build/bench/dossier_bench       (on running test services; it switches the test server's
//                                    general log on for its run and off again)
#include "clients/dossier/client_dossier.h"
#include "clients/dossier/tests/dossier_fixture.h"

#include "core/data/user.h"

#include <QHash>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class DossierBench : public dossiertest::DossierTest {
protected:
    void SetUp() override {
        DossierTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        AddServiceRows();
        CustomerExec("update clienten set pZin = 1, pOMD = 1 where Ident = 501;"
                     "insert into indhistory (Client_Id, ZinPGB, EndDate) values (501, 6, '2026-12-31');");
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, QStringLiteral("select 50 as Rechten_Id union select 51"));
    }
};

struct Opening {
    int statements = 0, repeated = 0, employeeLists = 0, prepared = 0;
    QStringList repeats;  // the statements that ran again within the opening
};

TEST_F(DossierBench, StatementsOfOneOpening) {
    const qint64 link = FData->DBConnection.Execute("select connection_id()").rows.at(0).at(0).toLongLong();
    auto root = testsupport::OpenDb();
    root->Execute("set global log_output = 'TABLE'");
    root->Execute("set global general_log = 1");
    TFrClientDossier dossier;
    dossier.resize(900, 600);
    dossier.show();
    dossier.Init([] {});
    QList<Opening> openings;
    for (int round = 0; round < 3; ++round) {
        root->Execute("truncate table mysql.general_log");
        ASSERT_TRUE(dossier.NavToClient(Client));
        dossier.BBack->click();
        const db::Result log = root->Execute(
            QStringLiteral("select command_type, convert(argument using utf8mb4) from mysql.general_log where thread_id = %1 "
                           "and command_type in ('Query', 'Execute', 'Prepare')")
                .arg(link));
        Opening o;
        QHash<QString, int> seen;
        for (const auto& row : log.rows) {
            const QString kind = row[0].toString(), text = row[1].toString();
            if (kind == QLatin1String("Prepare")) {
                ++o.prepared;
                continue;
            }
            ++o.statements;
            if (seen[text]++ > 0) {
                ++o.repeated;
                o.repeats << text.simplified().left(160);
            }
            if (text.contains(QLatin1String("groep_regios gr where gr.Groep_Id=m.Groep_Id"))) ++o.employeeLists;
        }
        openings << o;
    }
    root->Execute("set global general_log = 0");
    std::printf("%-10s %10s %10s %15s %10s\n", "opening", "statements", "repeated", "employee lists", "prepared");
    for (int i = 0; i < openings.size(); ++i)
        std::printf("%-10d %10d %10d %15d %10d\n", i + 1, openings[i].statements, openings[i].repeated,
                    openings[i].employeeLists, openings[i].prepared);
    for (int i = 0; i < openings.size(); ++i)
        for (const QString& text : openings[i].repeats) std::printf("  repeated in %d: %s\n", i + 1, qPrintable(text));
}

}  // namespace
