// The database fixture of the report form tests: the customer database as the test's SQL leaves
// it, the data module logged in, the report session of Jan de Vries (role 3), and the single
// instances the reports make removed after each test.
#pragma once

#include "core/data/obj_clients.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_session.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

namespace coretest {

class ReportDbTest : public CoreDbTest {
protected:
    // From SetUp, after the service check: runs Sql (which empties the tables the test fills),
    // starts and connects the data module, reads role 3's rights (none) and starts the session.
    void StartReports(const QString& Sql) {
        CustomerExec(Sql);
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        SetRights({});
        StartReportSession(Host());
    }
    void TearDown() override {
        for (QObject** p : {reinterpret_cast<QObject**>(&FObj_Regio), reinterpret_cast<QObject**>(&FObj_Clients),
                            reinterpret_cast<QObject**>(&FCvsComProc)}) {
            delete *p;
            *p = nullptr;
        }
        CoreDbTest::TearDown();
    }
    // Role 3 holds exactly these rights, read as a login reads them.
    void SetRights(const QList<int>& rights) {
        CustomerExec("delete from rol_rechten");
        for (int r : rights) CustomerExec(QString("insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1)").arg(r));
        ReadRoleRights(3);
    }
};

}  // namespace coretest
