// What the relation tests share: a connected data module, the logged-in employee 7 with a row in
// medewerkers, empty relation tables and the long-lived windows removed after each test.
#pragma once

#include "trajectories/relations/acties.h"
#include "trajectories/relations/edit_werkg.h"
#include "trajectories/relations/relations_common.h"
#include "trajectories/relations/logboek_act.h"
#include "trajectories/relations/verkoop_traject.h"
#include "trajectories/edit_logging_act.h"
#include "trajectories/sel_verkoop_traject.h"
#include "trajectories/select_opdrachtgever.h"
#include "trajectories/select_project.h"
#include "trajectories/select_werkgever.h"

#include "core/data/data_module.h"
#include "core/ui/edit_opdr.h"
#include "core/tests/core_db_fixture.h"
#include "core/data/user.h"
#include "documents/mail/email.h"
#include "platform/db/query.h"

#include <QStringList>

namespace relationstest {

using coretest::Count;
using coretest::CustomerValue;

// Gives the relation tests a known start: emptied tables, two employees, a connected data module
// and a mail opener that records addresses instead of launching anything. TearDown removes the
// opener, the failure triggers and the windows before the base class takes down the rest. Drop
// deletes the windows in the order given and clears their pointers, so no test meets a window of
// an earlier one.
template <class... T>
void Drop(T*&... instances) {
    ((delete instances, instances = nullptr), ...);
}

class RelationsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // This macro and the ASSERT lines below leave only this function, so a derived SetUp has
        // to test IsSkipped and HasFatalFailure before it goes on.
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Deleting before inserting lets employees 7 and 8 go in again after a run that was broken
        // off.
        CustomerExec(
            "delete from werkgevers; delete from opdrachtgevers; delete from actlog; delete from acties;"
            "delete from wgtraject; delete from documenten; delete from logboek where Product=4;"
            "delete from medewerkers where Ident in (7, 8);"
            "insert into medewerkers (Ident, Roepnaam, NaamTV, Naam, Active) values (7, 'Jan', 'de', 'Vries', 1),"
            " (8, 'Els', '', 'Bakker', 1);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FUser->UserData.Ident = 7;
        // The lambda holds this fixture, so TearDown must reset the opener before the object is
        // gone.
        TFEmail::MailOpener = [this](const QUrl& url) {
            mails << url.toString();
            return true;
        };
    }
    void TearDown() override {
        TFEmail::MailOpener = nullptr;
        // Only these four names are cleaned up; a trigger made by Refuse under another name would
        // stay in the database.
        for (const char* t : {"t_fail_actlog", "t_fail_wgtraject", "t_fail_acties", "t_fail_logboek"})
            CustomerExec(QString("drop trigger if exists %1").arg(t));
        Drop(FEditWerkg, FEditOpdr, FOpdr_CP, FLogboek_Act, FEditLogging_Act, FActies, FEditActies,
             FEditVerkoopTraject, FSelectWerkgever, FSelectOpdrachtgever, FSelVerkoopTraject, FSelectProject, FEmail);
        CoreDbTest::TearDown();
    }

    // A trigger that refuses one statement on a table from then on.
    void Refuse(const QString& name, const QString& event, const QString& table, const QString& when = "true") {
        // For example, event "delete" on table "acties" with the default condition refuses each
        // delete there, while a condition on the row's columns refuses only matching rows.
        CustomerExec(QString("create trigger %1 before %2 on %3 for each row begin if %4 then "
                             "signal sqlstate '45000' set message_text = 'geweigerd'; end if; end")
                         .arg(name, event, table, when));
    }

    // The values of one column over the rows of a dataset as listed.
    static QStringList Column(db::Dataset& q, const QString& field) {
        QStringList values;
        const int f = q.FieldIndex(field);
        for (int r = 0; r < q.VisibleRowCount(); ++r) values << q.CellValue(r, f).toString();
        return values;
    }

    QStringList mails;
};

}  // namespace relationstest
