// The shared region fixture.
#include "core/tests/region_fixture.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <algorithm>
#include <memory>

namespace regiontest {

namespace {

// A root session of its own: what it sees is committed.
db::Connection& Root() {
    // Opened on the first call and reused by every later one, so the parameters, the customer
    // database name among them, are read only then.
    static std::unique_ptr<db::Connection> link;
    if (!link) {
        const testsupport::TestEnv& env = testsupport::TestEnv::Get();
        db::ConnectionParams p;
        p.SetValue("Server", env.DbHost());
        p.SetValue("Port", QString::number(env.DbPort()));
        p.SetValue("User_Name", env.DbRootUser());
        p.SetValue("Password", env.DbRootPassword());
        p.SetValue("Database", coretest::Databases::Get().customer->Name());
        p.SetValue("SSL_ca", env.DbCa());
        p.SetValue("SSL_cert", env.DbClientCert());
        p.SetValue("SSL_key", env.DbClientKey());
        link = std::make_unique<db::Connection>();
        link->SetParams(p);
        link->Open();
    }
    return *link;
}

}  // namespace

// StartOn empties these tables by name before seeding; the names go into the SQL text as they
// stand.
const QStringList RegionTest::ServiceTables{"zin", "omd", "pgb", "job", "alg", "uwv", "uwvjob"};

void RegionTest::SetUp() { coretest::CoreDbTest::SetUp(); }

void RegionTest::TearDown() {
    // A trigger belongs to the table and outlives the session that made it, so it is dropped
    // before the base class tears down. StartOn drops it too, for a run that ended before reaching
    // this point.
    CustomerExec("DROP TRIGGER IF EXISTS rg_refuses_update");
    coretest::CoreDbTest::TearDown();
}

// Connects as the account, then brings tables and rows to a known state. It has to run before
// LoginAs, which looks up the rows seeded here. The ASSERT macros only leave this function, so a
// caller must check for fatal failures itself.
void RegionTest::StartOn(const QString& account) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect(account));
    FUser->QRolRecht->SetConnection(&FData->DBConnection);

    QString cols;
    for (int n = 2; n <= 5; ++n) cols += QString(" ADD COLUMN IF NOT EXISTS Verantw%1_Id INT NOT NULL DEFAULT 0,").arg(n);
    for (int n = 1; n <= 5; ++n) {
        // Slot 1 has no number in some column names: n=1 gives Load1 and vvGeen1 but plain
        // Vervanger, while n=2 gives Load2 and Vervanger2.
        const QString s = n == 1 ? QString() : QString::number(n);
        cols += QString(" ADD COLUMN IF NOT EXISTS Load%1 DOUBLE NOT NULL DEFAULT 0,"
                         " ADD COLUMN IF NOT EXISTS vvGeen%1 INT NOT NULL DEFAULT 0,"
                         " ADD COLUMN IF NOT EXISTS Vervanger%2 INT NOT NULL DEFAULT 0,"
                         " ADD COLUMN IF NOT EXISTS vvPreset%2 INT NOT NULL DEFAULT 0,"
                         " ADD COLUMN IF NOT EXISTS vvAfspraak%2 VARCHAR(255) NOT NULL DEFAULT '',")
                     .arg(n)
                     .arg(s);
    }
    for (int n = 1; n <= 3; ++n) cols += QString(" ADD COLUMN IF NOT EXISTS Team%1_Id INT NOT NULL DEFAULT 0,").arg(n);
    // The loops leave a trailing comma, so this last column closes the list without one. IF NOT
    // EXISTS lets the ALTER run again for each test.
    cols += " ADD COLUMN IF NOT EXISTS NogKoppelen TINYINT NOT NULL DEFAULT 0";

    QString sql =
        // The UWV service row has only its first slot in its own schema so far.
        "ALTER TABLE uwv" + cols + ";"
        "DROP TRIGGER IF EXISTS rg_refuses_update;"
        "delete from regios; delete from groep; delete from groep_regios; delete from teams; delete from rol;"
        "delete from rol_rechten; delete from medewerkers; delete from clienten; delete from ppt;"
        "delete from traject_deeln; delete from dossier_taken; delete from clienthistory; delete from medwhistory;"
        "delete from wmo; delete from factuur;";
    for (const QString& t : ServiceTables) sql += "delete from " + t + ";";
    // The fixed idents rely on the deletes above. The rows cover distinct cases: Anna's group 11
    // spans regions 1 and 2 while her team is in region 1, group 13 has no region, and Dirk has no
    // team.
    sql +=
        "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'Oost');"
        "insert into groep (Ident, Nr, Groep) values (10, 1, 'Noord'), (11, 2, 'Noord en Zuid'), (12, 3, 'Alle'),"
        " (13, 4, 'Leeg'), (14, 5, 'Zuid');"
        "insert into groep_regios (Groep_Id, Regio_Id) values (10, 1), (11, 1), (11, 2), (12, 0), (12, 1),"
        " (12, 2), (12, 3), (14, 2);"
        "insert into teams (Ident, Naam, Regio_Id) values (20, 'Team Noord', 1), (21, 'Team Zuid', 2);"
        "insert into rol (Ident, Nr, Naam) values (30, 1, 'Medewerker'), (31, 2, 'Alle OZL'), (32, 3, 'Regio OZL'),"
        " (33, 4, 'Regio alles');"
        "insert into rol_rechten (Rol_Id, Rechten_Id) values (31, 50), (32, 64), (33, 64), (33, 65), (33, 66),"
        " (33, 67), (33, 68), (33, 69), (33, 70), (33, 71);"
        "insert into medewerkers (Ident, Naam, Gebruiker, Groep_Id, Team_Id, Rol_Id) values"
        " (5, 'Anna', 'anna', 11, 20, 30), (6, 'Bram', 'bram', 10, 20, 32), (7, 'Cees', 'cees', 14, 21, 30),"
        " (8, 'Dirk', 'dirk', 13, 0, 30), (9, 'Eva', 'eva', 12, 21, 31), (4, 'Fien', 'fien', 14, 21, 33);";
    CustomerExec(sql);
}

// Fills the user data straight from the tables, without a password or login step. An id without a
// row still replaces the current user, with a default TUserData.
void RegionTest::LoginAs(int medwId) {
    TUserData d;
    // The left join keeps a user without a team: Dirk has Team_Id 0, finds no team and gets region
    // 0.
    const db::Result r = Root().Execute(
        QString("select mw.Ident, mw.Gebruiker, mw.Naam, mw.Groep_Id, mw.Team_Id, coalesce(tm.Regio_Id, 0), mw.Rol_Id "
                "from medewerkers mw left join teams tm on tm.Ident = mw.Team_Id where mw.Ident = %1")
            .arg(medwId));
    if (!r.rows.isEmpty()) {
        const auto& row = r.rows.first();
        d.Ident = row.value(0).toInt();
        d.User = row.value(1).toString();
        d.Name = row.value(2).toString();
        d.GroepId = row.value(3).toInt();
        d.TeamId = row.value(4).toInt();
        d.RegioId = row.value(5).toInt();
        d.RolId = row.value(6).toInt();
        // Only idents 1 and 2 count as admin; the seeded employees, 4 to 9, do not.
        d.Admin = d.Ident > 0 && d.Ident < 3;
    }
    FUser->UserData = d;
    FData->SetSQL(*FUser->QRolRecht, "Select Rol_Id, Rechten_Id from rol_rechten where Rol_Id=:Rol", {{"Rol", d.RolId}});
}

// Each flag is a column name that gets the value 1. The leading commas keep the statement valid
// with an empty list: AddClient(7, 2, {}) inserts (7, 'Client 7', 2).
void RegionTest::AddClient(int id, int regio, const QStringList& flags) {
    QString cols, vals;
    for (const QString& f : flags) {
        cols += ", " + f;
        vals += ", 1";
    }
    CustomerExec(QString("insert into clienten (Ident, AchterNaam, Regio_Id%1) values (%2, 'Client %2', %3%4)")
                     .arg(cols)
                     .arg(id)
                     .arg(regio)
                     .arg(vals));
}

void RegionTest::AddRow(const QString& table, const QString& assignments) {
    // The assignments are in SET form, such as "Ident=1, Client_Id=7".
    CustomerExec("insert into " + table + " set " + assignments);
}

void RegionTest::AddTask(int id, int clientId, int medwId, bool gereed) {
    // The team is always 20, whatever team the employee is in: a task for Cees, of team 21, still
    // lands in Team Noord.
    CustomerExec(QString("insert into dossier_taken (Ident, Client_Id, Medw_Id, Toegekend, verantwNr, Team_Id, Gereed)"
                         " values (%1, %2, %3, 1, 3, 20, %4)")
                     .arg(id)
                     .arg(clientId)
                     .arg(medwId)
                     .arg(gereed ? 1 : 0));
}

QList<int> RegionTest::Ids(const QString& sql) {
    QList<int> ids;
    for (const auto& row : Root().Execute(sql).rows) ids << row.value(0).toInt();
    // Sorted so that a comparison does not depend on the order the server returns; duplicates stay
    // in.
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString RegionTest::Value(const QString& sql) {
    const db::Result r = Root().Execute(sql);
    // No row gives a null QString, which compares equal to an empty one, so a missing row and an
    // empty text look alike.
    return r.rows.isEmpty() ? QString() : r.rows.first().value(0).toString();
}

}  // namespace regiontest
