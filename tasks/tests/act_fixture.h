// The fixture of the group-activity tests: activities (one deleted), clients in two regions of
// which the user sees one, and an empty planning.
#pragma once

#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "tasks/act_afw.h"

#include <gtest/gtest.h>

namespace acttest {

// Prepares the database and the global objects for tests of activity planning, and offers Plan to
// write rows straight into actafw without the dialog. SetUp fills the tables before the session
// starts, then creates FObj_Regio for a user of group 5 and last FEditActAfw; TearDown deletes the
// two in reverse order. A failing step ends only this SetUp, so a derived fixture has to look at
// IsSkipped and HasFatalFailure before it goes on.
class ActDbTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The triggers go first: a planserie_refuse left by a broken-off test would refuse the
        // delete from planserie below. MaxAantal holds the three cases of the overbooking check: 2
        // places, null for no limit and 0 for full at once.
        CustomerExec(
            "drop trigger if exists actafw_refuse; drop trigger if exists planserie_refuse;"
            "delete from actafw; delete from planserie; delete from activiteiten; delete from clienten;"
            "delete from regios; delete from groep_regios;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 1);"
            "insert into activiteiten (Ident, Oms, MaxAantal, Deleted) values (1, 'Koken', 2, 0), (2, 'Tuinieren', null, 0),"
            " (3, 'Zwemmen', 0, 0), (4, 'Biljart', 5, 1);"
            "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Regio_Id, Active, pZin, pOMD, pPPT) values"
            " (1, 'Jansen', '', 'Jan', 1, 1, 1, 1, 1), (2, 'Berg', 'van den', 'Tom', 1, 1, 1, 0, 0),"
            " (3, 'Visser', '', 'Els', 2, 1, 1, 0, 0), (4, 'Akker', '', 'Piet', 1, 1, 0, 1, 0);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FUser->UserData.Ident = 10;
        FUser->UserData.GroepId = 5;
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Reset();
        FObj_Regio->Init();
        FEditActAfw = new TFEditActAfw;
    }
    // GoogleTest calls this also after a SetUp that failed or was skipped. The pointers go back to
    // null so that no later test meets a deleted object.
    void TearDown() override {
        CustomerExec("drop trigger if exists actafw_refuse; drop trigger if exists planserie_refuse;");
        delete FEditActAfw;
        FEditActAfw = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        CoreDbTest::TearDown();
    }
    // One planned row; times as 'hh:mm'.
    void Plan(int client, int product, const QDate& d, const char* b, const char* e, int aanwezig, int act,
              const QString& reden = {}, int serie = 0, int project = 0) {
        // The values follow the column order, not the parameter order: project fills %3 although
        // it is the last parameter. An absence (aanwezig 0) with act 0 counts for every activity.
        CustomerExec(QString("insert into actafw (Client_Id, Product, Project_Id, Datum, BeginTime, EndTime, Aanwezig, "
                             "Act_Id, Reden, Serie_Id) values (%1, %2, %3, '%4', '%5', '%6', %7, %8, '%9', %10)")
                         .arg(client)
                         .arg(product)
                         .arg(project)
                         .arg(d.toString(Qt::ISODate), b, e)
                         .arg(aanwezig)
                         .arg(act)
                         .arg(reden)
                         .arg(serie));
    }
};

}  // namespace acttest
