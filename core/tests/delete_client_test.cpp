// Tests of DeleteClient: everything of the client goes in one transaction, nothing of others, files after the commit.
#include "core/tests/core_db_fixture.h"

#include "core/data/client_data_owners.h"

#include <QMap>
#include <QPair>
#include <QSet>

namespace {

using coretest::CoreDbTest;
using coretest::Count;

// Tables whose rows belong to a client through Client_Id.
const char* const kClientTables[] = {
    "afspraken", "persoonlijkplan", "indhistory", "logboek", "weeklogboek", "lg_doel", "lg_afs", "opdrhistory",
    "profiel", "zin", "omd", "pgb", "job", "job_rep_act", "job_rep_doel", "job_log_doel", "jobreport", "uwv",
    "traject_deeln", "uwv_res", "uwv_act", "uwv_log_act", "uwv_log_res", "uwvtraject", "uwvjob", "uwvjobtraject",
    "clienthistory", "persoonlijkplan_ob", "omd_pp", "actafw", "planserie", "uwvjob_beoordeling", "verzoek", "alg", "algtraject",
    "dossier_taken", "portaal_taken", "portaal_afs", "cp_accounts", "cp_toegang", "lastclient", "lg_item",
    "wmo_pp_ob", "hoofddoelen", "doel", "eval"};

constexpr int A = 801;  // deleted
constexpr int DeleteClientTestB = 802;  // a neighbour that must stay whole
constexpr int DeleteClientTestC = 803;  // a client with nothing hanging on it

class DeleteClientTest : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        if (!testsupport::TestEnv::Get().ServiceUp("mariadb")) return;
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        FData->SetDeleteFilesHook([this](const QStringList& files) {
            deleted << files;
            // Seen from another session: the rows are committed before the files go.
            rowsLeftAtHook = Count("documenten", QString("Client_Id=%1 and Source in (0, 10)").arg(A));
        });
        Populate();
    }

    void Populate() {
        QString sql = "DROP TRIGGER IF EXISTS zin_refuses_delete;";
        for (const char* t : kClientTables) sql += QString("delete from %1 where Client_Id in (%2, %3, %4);").arg(t).arg(A).arg(DeleteClientTestB).arg(DeleteClientTestC);
        for (const char* t : {"documenten", "incident", "incident_log", "inc_verdeling", "cp_rechten", "verzoektw",
                              "actlog", "alerts", "clienten"})
            sql += QString("delete from %1;").arg(t);
        for (const char* t : kClientTables) {
            const QString table = t;
            if (table == "traject_deeln")
                sql += QString("insert into traject_deeln (Client_Id, Traject_Id) values (%1, 1), (%2, 1);").arg(A).arg(DeleteClientTestB);
            else if (table == "verzoek")
                sql += QString("insert into verzoek (Ident, Client_Id) values (71, %1), (72, %1), (73, %2);").arg(A).arg(DeleteClientTestB);
            else
                sql += QString("insert into %1 (Client_Id) values (%2), (%3);").arg(table).arg(A).arg(DeleteClientTestB);
        }
        sql += QString(
                   "insert into clienten (Ident, AchterNaam) values (%1, 'A'), (%2, 'B'), (%3, 'C');"
                   // The invoice plans hang on the trajectories, not on the client.
                   "delete from alg_factplan;"
                   "insert into alg_factplan (Traject_Id, Bedrag, FactNum) select Ident, 33.33, '' from algtraject where Client_Id in (%1, %2);"
                   "insert into alg_factplan (Traject_Id, Bedrag, FactNum) select Ident, 33.33, '2026-0031' from algtraject where Client_Id in (%1, %2);"
                   "insert into verzoektw (vz_Id) values (71), (71), (72), (73);"
                   "insert into actlog (LogType, Source_Id) values (3, %1), (3, %2), (1, %1);"
                   "insert into alerts (Source_Id) values (%1), (%2);"
                   // A's dossier document, portal upload and declaration document; B's document.
                   "insert into documenten (Ident, Client_Id, Source, Bestand, Deleted) values "
                   "(9001, %1, 0, 'Cl_%1_Doc_0_0_9001.pdf', 0), (9002, %1, 10, 'Cl_%1_Doc_0_0_9002.jpg', 1), "
                   "(9003, %1, 3, 'Wmo_%1_Doc_4_0_9003.xml', 0), (9004, %2, 0, 'Cl_%2_Doc_0_0_9004.pdf', 0);"
                   // Shares of A's documents in another portal go too; an appointment share with the same number stays.
                   "insert into cp_rechten (Item, Client_Id, Item_Id) values (0, %2, 9001), (3, %2, 9002), (1, %2, 9001), (0, %2, 9004);"
                   // A's client incident; an employee incident about employee number A stays.
                   "insert into incident (Ident, Type, Client_Id) values (61, 0, %1), (62, 1, %1), (63, 0, %2);"
                   "insert into incident_log (Inc_Id) values (61), (62), (63);"
                   "insert into inc_verdeling (Inc_Id, Medw_Id) values (61, 1), (62, 1), (63, 1);")
                   .arg(A)
                   .arg(DeleteClientTestB)
                   .arg(DeleteClientTestC);
        CustomerExec(sql);
    }

    // Rows of client id in every table that hangs on a client.
    QStringList RowsOf(int id) const {
        QStringList found;
        auto add = [&](const QString& name, int n) {
            if (n) found << QString("%1=%2").arg(name).arg(n);
        };
        for (const char* t : kClientTables) add(t, Count(t, QString("Client_Id=%1").arg(id)));
        add("clienten", Count("clienten", QString("Ident=%1").arg(id)));
        add("actlog", Count("actlog", QString("LogType=3 and Source_Id=%1").arg(id)));
        add("alerts", Count("alerts", QString("Source_Id=%1").arg(id)));
        add("documenten", Count("documenten", QString("Client_Id=%1").arg(id)));
        add("incident", Count("incident", QString("Type=0 and Client_Id=%1").arg(id)));
        add("alg_factplan", Count("alg_factplan p join algtraject t on t.Ident = p.Traject_Id",
                                  QString("t.Client_Id=%1").arg(id)));
        return found;
    }

    QStringList deleted;
    int rowsLeftAtHook = -1;
};

TEST_F(DeleteClientTest, RemovesEverythingOfTheClientAndNothingElse) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    const QStringList neighbour = RowsOf(DeleteClientTestB);

    EXPECT_TRUE(FData->DeleteClient(A));
    EXPECT_EQ(RowsOf(A), QStringList{"documenten=1"}) << "only the declaration document stays";
    EXPECT_EQ(Count("documenten", "Ident=9003"), 1);
    EXPECT_EQ(Count("verzoektw", "vz_Id in (71, 72)"), 0);
    EXPECT_EQ(Count("incident_log", "Inc_Id=61"), 0);
    EXPECT_EQ(Count("inc_verdeling", "Inc_Id=61"), 0);
    EXPECT_EQ(Count("incident", "Ident=62"), 1) << "the employee incident of employee number A stays";
    EXPECT_EQ(Count("incident_log", "Inc_Id=62"), 1);
    EXPECT_EQ(Count("cp_rechten", "Item_Id in (9001, 9002) and Item in (0, 3)"), 0);
    EXPECT_EQ(Count("cp_rechten", "Item=1 and Item_Id=9001"), 1);
    EXPECT_EQ(Count("actlog", "LogType=1"), 1);
    EXPECT_EQ(Count("alg_factplan", ""), 2) << "only the neighbour's plan items stay";

    EXPECT_EQ(RowsOf(DeleteClientTestB), neighbour);
    EXPECT_EQ(Count("verzoektw", "vz_Id=73"), 1);
    EXPECT_EQ(Count("cp_rechten", "Item_Id=9004"), 1);

    EXPECT_EQ(deleted, (QStringList{"Cl_801_Doc_0_0_9001.pdf", "Cl_801_Doc_0_0_9002.jpg"}));
    EXPECT_EQ(rowsLeftAtHook, 0);

    // A client with nothing hanging on it goes as well.
    EXPECT_TRUE(FData->DeleteClient(DeleteClientTestC));
    EXPECT_EQ(Count("clienten", "Ident=803"), 0);
    EXPECT_TRUE(LogRows().isEmpty()) << LogRows().join('\n').toStdString();
}

TEST_F(DeleteClientTest, AFailureMidwayLeavesTheClientWhole) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    // The statements of zin come after the documents, incidents and the client row itself.
    CustomerExec("CREATE TRIGGER zin_refuses_delete BEFORE DELETE ON zin FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'zin is locked'");
    const QStringList before = RowsOf(A);

    EXPECT_FALSE(FData->DeleteClient(A));
    EXPECT_EQ(RowsOf(A), before);
    EXPECT_EQ(Count("cp_rechten", "Item_Id in (9001, 9002)"), 3);
    EXPECT_EQ(Count("incident_log", "Inc_Id=61"), 1);
    EXPECT_TRUE(deleted.isEmpty()) << "no file goes when the rows stay";
    EXPECT_FALSE(FData->DBConnection.InTransaction());

    // The log lines written inside the transaction survive its rollback.
    const QStringList log = LogRows();
    ASSERT_EQ(log.size(), 3) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("1|<TFData.ExecSQL>: ") && log[0].contains("zin is locked")) << log[0].toStdString();
    EXPECT_EQ(log[1], "4|<TFData.ExecSQL>: Delete from zin where Client_Id=:Client_Id");
    EXPECT_EQ(log[2], "1|<TFData.DeleteClient>: Cliënt 801 is niet verwijderd, er is niets gewijzigd.");

    CustomerExec("DROP TRIGGER zin_refuses_delete");
    EXPECT_TRUE(FData->DeleteClient(A));
    EXPECT_EQ(RowsOf(A), QStringList{"documenten=1"});
}

TEST_F(DeleteClientTest, AReadOnlyUserDeletesNothing) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    FUser->UserData.ReadOnly = true;
    FData->ConnectReadOnly();
    const QStringList before = RowsOf(A);
    EXPECT_FALSE(FData->DeleteClient(A));
    EXPECT_EQ(RowsOf(A), before);
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_TRUE(messages->Shown().isEmpty());
}

}  // namespace

namespace {

// The walk over the schema: every table with a client column (its id or its BSN) gets a row of
// the client; after the delete none is left, except the rows an owner of client data keeps on
// purpose. A table added later without an owner fails it by itself.
class ClientWalkTest : public DeleteClientTest {
protected:
    struct Walk {
        QStringList unowned;  // tables with a client column that no owner names
        QStringList left;     // "table.column=n": rows of the client after the delete
    };

    Walk DeleteAndWalk(int id, const QString& bsn) {
        Walk walk;
        // What the owners declare: the tables they delete from and the rows they keep, with the reason.
        QMap<QString, QString> kept;
        QSet<QString> owned;
        for (const ClientDataOwner& owner : clientdata::Owners()) {
            for (const QString& table : owner.tables) owned.insert(table);
            for (const ClientDataOwner::Kept& k : owner.kept) {
                EXPECT_FALSE(k.reason.isEmpty()) << owner.name.toStdString() << " keeps " << k.table.toStdString();
                kept.insert(k.table, k.rows);
                owned.insert(k.table);
            }
        }
        // The bookkeeping stays: invoices, declaration lines and documents, the messages exchanged.
        for (const char* t : {"factuur", "wmoreg", "vecozo_in", "vecozo_out", "documenten", "incident"})
            EXPECT_TRUE(kept.contains(t)) << t;

        db::Query q(&FData->DBConnection);
        EXPECT_TRUE(FData->SetSQL(q,
                                  "select table_name as T, column_name as C from information_schema.columns "
                                  "where table_schema=database() and column_name in ('Client_Id', 'ClientId', 'Cl_Id', 'BSN') "
                                  "and table_name in (select table_name from information_schema.tables "
                                  "where table_schema=database() and table_type='BASE TABLE') "
                                  "order by table_name, column_name",
                                  {}));
        QList<QPair<QString, QString>> columns;
        for (q.First(); !q.Eof(); q.Next()) columns.append({q.FieldByName("T").AsString(), q.FieldByName("C").AsString()});
        EXPECT_GT(columns.size(), 40) << "the walk found the client tables";
        auto value = [&](const QString& column) { return column == "BSN" ? "'" + bsn + "'" : QString::number(id); };
        QString sql = QString("insert into clienten (Ident, AchterNaam, BSN) values (%1, 'D', '%2');").arg(id).arg(bsn);
        for (const auto& [table, column] : columns) {
            if (!owned.contains(table)) walk.unowned << table;
            // The client's own row carries its BSN already.
            if (table != "clienten") sql += QString("insert ignore into `%1` (`%2`) values (%3);").arg(table, column, value(column));
        }
        CustomerExec(sql);
        for (const auto& [table, column] : columns)
            EXPECT_GE(Count(table, QString("`%1`=%2").arg(column, value(column))), 1) << table.toStdString();

        EXPECT_TRUE(FData->DeleteClient(id));
        for (const auto& [table, column] : columns) {
            QString where = QString("`%1`=%2").arg(column, value(column));
            if (kept.contains(table)) {
                if (kept[table].isEmpty()) continue;
                where += " and not (" + kept[table] + ")";
            }
            if (const int n = Count(table, where)) walk.left << QString("%1.%2=%3").arg(table, column).arg(n);
        }
        EXPECT_EQ(Count("clienten", QString("Ident=%1").arg(id)), 0);
        return walk;
    }
};

TEST_F(ClientWalkTest, NoTableWithAClientColumnKeepsTheClient) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    const Walk walk = DeleteAndWalk(804, "999990172");
    EXPECT_TRUE(walk.unowned.isEmpty()) << "tables with a client column and no owner: " << walk.unowned.join(", ").toStdString();
    EXPECT_TRUE(walk.left.isEmpty()) << walk.left.join(", ").toStdString();
}

// A subsystem that adds a table of client rows fails the walk until it registers as their owner.
TEST_F(ClientWalkTest, ALaterTableCountsOnlyOnceItsOwnerRegisters) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    CustomerExec("DROP TABLE IF EXISTS later_rows;"
                 "CREATE TABLE later_rows (Ident INT NOT NULL AUTO_INCREMENT PRIMARY KEY, Client_Id INT NOT NULL DEFAULT 0)");
    struct Cleanup {
        ~Cleanup() {
            // An owner without steps stays registered harmlessly once its table is gone.
            clientdata::Register({"later", {}, {}, {}});
            coretest::Databases::Get().customer->Exec("DROP TABLE IF EXISTS later_rows");
        }
    } cleanup;

    Walk walk = DeleteAndWalk(805, "999990184");
    EXPECT_EQ(walk.unowned, QStringList{"later_rows"});
    EXPECT_EQ(walk.left, QStringList{"later_rows.Client_Id=1"});

    clientdata::Register({"later", {"later_rows"}, {}, [](ClientDelete& del) { del.FromTables({"later_rows"}); }});
    walk = DeleteAndWalk(806, "999990196");
    EXPECT_TRUE(walk.unowned.isEmpty()) << walk.unowned.join(", ").toStdString();
    EXPECT_TRUE(walk.left.isEmpty()) << walk.left.join(", ").toStdString();
}

}  // namespace
