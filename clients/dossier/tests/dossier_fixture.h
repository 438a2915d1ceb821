// Fixture of the responsible-employees and employer tests: a connected data module, a client in
// region 1 and five employees of that region.
#pragma once

#include "core/procs/com_proc.h"
#include "core/ui/edit_hist.h"
#include "core/tests/core_db_fixture.h"
#include "startup/dossier_registrations.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

namespace dossiertest {

class DossierTest : public coretest::CoreDbTest {
protected:
    static constexpr int Client = 501;

    void SetUp() override {
        CoreDbTest::SetUp();
        // The subsystems' dossier pages, as the program registers them at start.
        startup::RegisterDossierContributions();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec("drop trigger if exists refuse_update;"
                     "delete from zin; delete from omd; delete from alg; delete from algtraject; delete from ppt; "
                     "delete from traject_deeln; delete from vakantie; delete from clienthistory; delete from clienten; "
                     "delete from medewerkers; delete from groep_regios; delete from werkgevers; delete from indhistory; "
                     "delete from syslog;");
        CustomerExec("insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id) values (501, 'Kees', 'Klant', 1);"
                     "insert into groep_regios (Groep_Id, Regio_Id) values (50, 1);"
                     "insert into medewerkers (Ident, Naam, Roepnaam, Groep_Id, Active) values "
                     "(11, 'Aalders', 'Anna', 50, 1), (12, 'Bos', 'Bert', 50, 1), (13, 'Cramer', 'Cor', 50, 1), "
                     "(14, 'Dekker', 'Dina', 50, 1), (15, 'Evers', 'Eva', 50, 1), (16, 'Elders', 'Frits', 60, 1);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        FUser->UserData.Ident = 7;
        SetRight63(true);
    }
    void TearDown() override {
        if (coretest::Databases::Get().customer) CustomerExec("drop trigger if exists refuse_update;");
        delete FEditHist;
        FEditHist = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        CoreDbTest::TearDown();
    }

    // The user's rights: right 63 (assigning responsibles) or none.
    static void SetRight63(bool on) {
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, on ? QStringLiteral("select 63 as Rechten_Id")
                                            : QStringLiteral("select 0 as Rechten_Id from dual where false"));
    }
    // The client's OZL and OMD service rows, employee 11 responsible, no other services.
    void AddServiceRows() const {
        CustomerExec("delete from lastclient; delete from uwvtraject; delete from uwvjobtraject; delete from pgb; "
                     "delete from job;"
                     "insert into zin (Client_Id, Verantw1_Id) values (501, 11);"
                     "insert into omd (Client_Id, Verantw1_Id) values (501, 11);");
    }
    // Makes the server refuse every update of the table.
    void RefuseUpdates(const QString& table) const {
        CustomerExec("create trigger refuse_update before update on " + table +
                     " for each row signal sqlstate '45000' set message_text = 'geweigerd'");
    }

    static QString Value(const QString& sql) { return coretest::CustomerValue(sql); }

    // The client's history lines as "Omschrijving|Opmerking", in the order written.
    static QStringList History() {
        QStringList lines;
        const int n = coretest::Count("clienthistory", "Client_Id = 501");
        for (int i = 0; i < n; ++i)
            lines << coretest::CustomerValue("select concat(Omschrijving, '|', Opmerking) from clienthistory "
                                             "where Client_Id = 501 order by Ident limit 1 offset " +
                                             QString::number(i));
        return lines;
    }
};

}  // namespace dossiertest
