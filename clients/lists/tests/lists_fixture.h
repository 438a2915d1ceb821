// Fixture of the client-list tests: the region organisation of the core tests with clients in
// several regions and services, responsibles, substitutes, teams, projects and alerts.
#pragma once

#include "clients/dossier_parts/alerts.h"
#include "clients/dossier_parts/edit_pp.h"
#include "clients/dossier_parts/show_hist.h"
#include "clients/lists/select_client.h"
#include "clients/record/edit_client.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_hist.h"
#include "core/data/obj_clients.h"
#include "core/ui/sel_dienst.h"
#include "core/procs/select_regio.h"
#include "core/tests/region_fixture.h"
#include "documents/portal/client_portaal.h"
#include "platform/ui/db_grid.h"
#include "startup/dossier_registrations.h"

#include <QList>
#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

namespace liststest {

using namespace regiontest;

// Clients (all active unless said):
//   201 Noord OZL current, Anna first responsible     202 Noord OZL ended, Anna second responsible
//   203 Zuid  OMD intake, Anna first substitute        204 Zuid  Contract active, team Zuid
//   205 Noord pZin without a zin row                   206 Zuid  project that ended (Inactief)
//   207 Zuid  running project, active, Fien responsible 208 Noord no service
//   209 Oost  OZL current, Anna first responsible     210 Noord OZL ended and OMD active, Anna
//   211 Noord archived, OZL current, Anna
class ListsTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        // The subsystems' dossier pages and list items, as the program registers them at start.
        startup::RegisterDossierContributions();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        FObj_Clients = new TFObj_Clients;
        FCvsComProc = new TFCvsComProc;
        FObj_Regio = new TFObj_Regio;
        CustomerExec(
            "delete from alerts; delete from lastclient; delete from logboek; delete from cp_accounts;"
            "delete from cp_toegang; delete from persoonlijkplan; delete from omd_pp; delete from hoofddoelen;"
            "delete from doel;"
            // Anna and Fien also see their regions together; right 11 for Anna, Eva and Fien.
            "insert into groep_regios (Groep_Id, Regio_Id) values (11, 0), (14, 0);"
            "insert into rol_rechten (Rol_Id, Rechten_Id) values (30, 11), (31, 11), (33, 11);");
        const char* const names[][4] = {
            {"201", "Aalders", "Anna", "1"}, {"202", "Bakker", "Bert", "1"}, {"203", "Claes", "Cor", "2"},
            {"204", "Dekker", "Dina", "2"},  {"205", "Evers", "Eva", "1"},   {"206", "Fransen", "Frits", "2"},
            {"207", "Gerrits", "Gea", "2"},  {"208", "Hendriks", "Henk", "1"}, {"209", "Ivens", "Iris", "3"},
            {"210", "Jansen", "Jan", "1"},   {"211", "Kok", "Kees", "1"}};
        for (const auto& n : names)
            CustomerExec(QString("insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id) values (%1, '%2', '%3', %4)")
                             .arg(n[0], n[1], n[2], n[3]));
        CustomerExec(
            "update clienten set pZin=1 where Ident in (201, 202, 205, 209, 210, 211);"
            "update clienten set pOMD=1 where Ident in (203, 210); update clienten set pPGB=1 where Ident=204;"
            "update clienten set pPPT=1 where Ident in (206, 207); update clienten set Active=0 where Ident=211;"
            "update clienten set AchterNaamTV='van' where Ident=210;"
            "insert into zin (Client_Id, Verantw1_Id, Status) values (201, 5, 3), (209, 5, 3), (210, 5, 4), (211, 5, 3);"
            "insert into zin (Client_Id, Verantw1_Id, Verantw2_Id, Status) values (202, 6, 5, 4);"
            "insert into omd (Client_Id, Verantw1_Id, Vervanger, Status) values (203, 7, 5, 0);"
            "insert into omd (Client_Id, Verantw1_Id, Status) values (210, 5, 3);"
            "insert into pgb (Client_Id, Verantw1_Id, Team1_Id, Status) values (204, 7, 21, 3);"
            "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id) values "
            "(401, 'Oud; project', '2020-01-01', '2020-12-31', 2), (402, 'Moestuin; Zuid', curdate() - interval 30 day, "
            "curdate() + interval 30 day, 2), (403, 'Fietsen', curdate() - interval 1 day, curdate() + interval 60 day, 2);"
            "insert into traject_deeln (Client_Id, Traject_Id, Actief, Verantw1_Id) values (206, 401, 1, 5), "
            "(207, 402, 1, 4);"
            // A project's alert carries the project in Source_Id; it must not mark client 202.
            "insert into alerts (Product, Source_Id, Alert) values (0, 201, 1), (0, 201, 0), (6, 203, 0), (4, 202, 1);");
    }
    void TearDown() override {
        for (auto* p : {&FSelDienst}) { delete *p; *p = nullptr; }
        delete FSelectClient;
        FSelectClient = nullptr;
        delete FEditClient;
        FEditClient = nullptr;
        delete FEditPP;
        FEditPP = nullptr;
        delete FEditHist;
        FEditHist = nullptr;
        delete FClientPortaal;
        FClientPortaal = nullptr;
        delete FAlerts;
        FAlerts = nullptr;
        delete FShowHist;
        FShowHist = nullptr;
        delete FSelectRegio;
        FSelectRegio = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        delete FObj_Clients;
        FObj_Clients = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        RegionTest::TearDown();
    }

    // Logs in and builds the user's regions anew, all accessible regions selected.
    void Login(int medwId) {
        LoginAs(medwId);
        FObj_Regio->Reset();
        FObj_Regio->Init();
    }

    // The client history lines as "Omschrijving|Cat".
    static QStringList History(int clientId) {
        QStringList lines;
        for (int id : Ids(QString("select Ident from clienthistory where Client_Id=%1").arg(clientId)))
            lines << Value(QString("select concat(Omschrijving, '|', Cat) from clienthistory where Ident=%1").arg(id));
        return lines;
    }

    // Birth dates as stored and as a list's "Geb. datum" column shows them.
    struct BirthDateCase {
        int client;
        const char* stored;  // SQL value
        const char* shown;
    };
    static constexpr BirthDateCase kBirthDates[] = {
        {201, "'2000-01-01'", "---"},  // the empty date
        {202, "'2000-01-02'", "02-01-2000"},
        {209, "'1987-10-31'", "31-10-1987"},
        {210, "'2004-02-29'", "29-02-2004"},
        {204, "null", ""},
    };
    void StoreBirthDates() const {
        for (const BirthDateCase& c : kBirthDates)
            CustomerExec(QString("update clienten set GebDatum=%1 where Ident=%2").arg(c.stored).arg(c.client));
    }
    // The text of a client's cell in a list's grid ("<none>" when the client is not listed).
    static QString GridText(const ui::DBGrid& grid, int client, const QString& field) {
        const int column = grid.ColumnOfField(field);
        for (int row = 0; row < grid.Model()->rowCount(); ++row)
            if (grid.Value(row, QStringLiteral("clIdent")).toInt() == client) return grid.CellText(row, column);
        return QStringLiteral("<none>");
    }

    template <class Q>
    static QList<int> Rows(Q& q, const QString& field) {
        QList<int> ids;
        for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName(field).AsInteger();
        return ids;
    }
    template <class Q>
    static QList<int> Sorted(Q& q, const QString& field) {
        QList<int> ids = Rows(q, field);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

}  // namespace liststest
