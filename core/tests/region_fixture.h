// A small organisation for region and visibility tests: regions, access groups, teams, roles,
// employees, clients and their service rows, on the scratch customer database.
#pragma once

#include "core/tests/core_db_fixture.h"

#include <QList>
#include <QString>

namespace regiontest {

// Regions.
constexpr int Noord = 1, Zuid = 2, Oost = 3;
// Access groups: Noord {1}, NoordZuid {1, 2}, Alle {0, 1, 2, 3}, Leeg {}, ZuidGroep {2}.
constexpr int GNoord = 10, GNoordZuid = 11, GAlle = 12, GLeeg = 13, GZuid = 14;
// Teams: TNoord in region 1, TZuid in region 2.
constexpr int TNoord = 20, TZuid = 21;
// Roles: no client rights; right 50 (all OZL clients); right 64 (OZL clients of the own region);
// rights 64..71 (every service in the own region).
constexpr int RGeen = 30, RAlleOZL = 31, RRegioOZL = 32, RRegioAlles = 33;
// Employees (login name in lower case): name, group, team, role.
constexpr int Anna = 5;  // NoordZuid, TNoord, RGeen
constexpr int Bram = 6;  // Noord,     TNoord, RRegioOZL
constexpr int Cees = 7;  // Zuid,      TZuid,  RGeen
constexpr int Dirk = 8;  // Leeg,      no team, RGeen
constexpr int Eva = 9;   // Alle,      TZuid,  RAlleOZL
constexpr int Fien = 4;  // Zuid,      TZuid,  RRegioAlles

// Clients carry no service rows from SetUp; tests add what they need with AddClient / AddRow.
class RegionTest : public coretest::CoreDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Connects to the account ("beheer" is the administrator account) and builds the fixture.
    void StartOn(const QString& account);
    // Makes the employee the logged-in user: ids, team and its region, group, role rights.
    // Ident 0 is a user who is not logged in.
    void LoginAs(int medwId);

    // A client in a region with the service flags ("pZin", "pOMD", ...) set to 1.
    void AddClient(int id, int regio, const QStringList& flags = {});
    // A row of a service table (or ppt / traject_deeln) with these column values, e.g.
    // AddRow("zin", "Client_Id=101, Verantw1_Id=5, Status=3").
    void AddRow(const QString& table, const QString& assignments);
    // An open (or finished) dossier task of a client carried by an employee.
    void AddTask(int id, int clientId, int medwId, bool gereed = false);

    // The first column of every row of a statement run as root, sorted.
    static QList<int> Ids(const QString& sql);
    // One value, as text ("" when there is no row).
    static QString Value(const QString& sql);

    static const QStringList ServiceTables;  // zin omd pgb job alg uwv uwvjob
};

}  // namespace regiontest
