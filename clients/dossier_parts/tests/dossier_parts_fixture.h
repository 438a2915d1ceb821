// Fixture of the plan-row and small-dialog tests: a connected data module on emptied plan tables.
#pragma once

#include "core/ui/edit_hist.h"
#include "core/tests/core_db_fixture.h"
#include "startup/dossier_registrations.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

namespace dossiertest {

class DossierPartsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // The subsystems' look-ups, as the program registers them at start.
        startup::RegisterDossierContributions();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec("delete from eval; delete from hoofddoelen; delete from doel; delete from persoonlijkplan; "
                     "delete from omd_pp; delete from enum_leefgebieden; delete from indhistory; "
                     "delete from clienthistory; delete from syslog;");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        FUser->UserData.Ident = 7;
    }
    void TearDown() override {
        delete FEditHist;
        FEditHist = nullptr;
        CoreDbTest::TearDown();
    }

    static QString Sql(const QDate& d) { return "'" + d.toString("yyyy-MM-dd") + "'"; }

    // The client's history lines as "Cat|Omschrijving", in the order written.
    static QStringList History(int client) {
        QStringList lines;
        const int n = coretest::Count("clienthistory", "Client_Id = " + QString::number(client));
        for (int i = 0; i < n; ++i)
            lines << coretest::CustomerValue(
                "select concat(Cat, '|', Omschrijving, '|', Datum = CURDATE()) from clienthistory where Client_Id = " +
                QString::number(client) + " order by Ident limit 1 offset " + QString::number(i));
        return lines;
    }
};

}  // namespace dossiertest
