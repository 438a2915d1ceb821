// Tests of TFEditPP: the plan rows of a client in a service and the plan dialog.
#include "clients/dossier_parts/edit_pp.h"
#include "clients/dossier_parts/tests/dossier_parts_fixture.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/modal_driver.h"

#include <QApplication>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// Checks which rows Insert creates for a client in a service, and how the plan dialog edits and
// deletes them. Insert may be called repeatedly: it adds what a service lacks, and the tests
// compare row counts in the plan, main goal and goal tables after each call. Services differ in
// what they get, and service 6 keeps its plan in omd_pp instead of persoonlijkplan. The dialog
// test works through a query on either plan table. SetUp fills the life areas first, because the
// main goals are made from them.
class EditPPTest : public dossiertest::DossierPartsTest {
protected:
    void SetUp() override {
        DossierPartsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Twelve life areas whose Nr order differs from their Ident order; area 12 is "Overige".
        QStringList rows;
        // Nr runs against Ident: area 11 gets 2, area 1 gets 12 and area 12 gets 99. Sorting by Nr
        // therefore gives 11 down to 1 and then 12, which cannot be mistaken for sorting by Ident.
        for (int ident = 1; ident <= 12; ++ident)
            rows << QString("(%1, %2, 'Gebied %1')").arg(ident).arg(ident == 12 ? 99 : 13 - ident);
        CustomerExec("insert into enum_leefgebieden (Ident, Nr, Naam) values " + rows.join(", "));
        FEditPP = new TFEditPP;
    }
    void TearDown() override {
        delete FEditPP;
        FEditPP = nullptr;
        DossierPartsTest::TearDown();
    }
    // The life areas of the client's main goals in the order they were inserted.
    static QString AreasInOrder(int client, int product) {
        // Joining the areas into one text lets a single comparison check both the set and its
        // order.
        return CustomerValue(QString("select group_concat(Lg_Id order by Ident) from hoofddoelen "
                                     "where Client_Id = %1 and Product = %2")
                                 .arg(client)
                                 .arg(product));
    }
};

TEST_F(EditPPTest, InsertGivesEachServiceItsRowsOnceHoweverOftenCalled) {
    struct Case {
        int product;
        int plans, omdPlans, mainGoals, goals;
    };
    // The numbers after the service are the expected rows in persoonlijkplan, omd_pp, hoofddoelen
    // and doel, and they hold after the first call as well as the second.
    const Case cases[] = {
        {0, 1, 0, 12, 1},  // OZL
        {1, 1, 0, 12, 1},  // contract
        {6, 0, 1, 0, 0},   // OMD: its own plan table, no goals
        {7, 1, 0, 0, 0},   // trajectory: only the plan row
        {2, 1, 0, 0, 0},
    };
    int client = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        // Each service gets its own client, so the counts by client alone cover just the rows of
        // this case.
        ++client;
        const QString mine = "Client_Id = " + QString::number(client);
        // The second round must find the rows of the first and add none, yet still return true.
        for (int call = 0; call < 2; ++call) {
            SCOPED_TRACE(call);
            EXPECT_TRUE(FEditPP->Insert(client, c.product));
            EXPECT_EQ(Count("persoonlijkplan", mine + " and Product = " + QString::number(c.product)), c.plans);
            // Together with the count per service this shows that no plan was written under
            // another service.
            EXPECT_EQ(Count("persoonlijkplan", mine), c.plans);
            EXPECT_EQ(Count("omd_pp", mine), c.omdPlans);
            EXPECT_EQ(Count("hoofddoelen", mine + " and Product = " + QString::number(c.product)), c.mainGoals);
            EXPECT_EQ(Count("doel", mine), c.goals);
        }
        if (c.goals) {
            // Main goals are inserted in the order of Nr, not of Ident, with area 12 last.
            EXPECT_EQ(AreasInOrder(client, c.product), "11,10,9,8,7,6,5,4,3,2,1,12");
            // The default goal must hang under the main goal of area 12 in the same service, so
            // the subquery looks up that main goal by client, area and service.
            EXPECT_EQ(Count("doel", mine + " and Doel = 'Overige' and Product = " + QString::number(c.product) +
                                        " and HD_Id = (select Ident from hoofddoelen where " + mine +
                                        " and Lg_Id = 12 and Product = " + QString::number(c.product) + ")"),
                      1);
        }
    }
    EXPECT_TRUE(LogRows().isEmpty()) << LogRows().join('\n').toStdString();
}

TEST_F(EditPPTest, ServicesOfOneClientKeepTheirOwnRowsAndAMissingGoalComesBack) {
    FEditPP->Insert(300, 0);
    FEditPP->Insert(300, 1);
    FEditPP->Insert(300, 6);
    // Three services give two rows here, since the plan of service 6 goes to omd_pp.
    EXPECT_EQ(Count("persoonlijkplan", "Client_Id = 300"), 2);
    // Services 0 and 1 each have twelve main goals of their own; service 6 has none.
    EXPECT_EQ(Count("hoofddoelen", "Client_Id = 300"), 24);
    EXPECT_EQ(Count("doel", "Client_Id = 300"), 2);

    // A goal the user wrote under area 12 counts as its goal: no default beside it.
    CustomerExec("update doel set Doel = 'Eigen doel' where Client_Id = 300 and Product = 1");
    // Only the goal goes; its main goal stays, so the next Insert has something to put the default
    // under.
    CustomerExec("delete from doel where Client_Id = 300 and Product = 0");
    FEditPP->Insert(300, 0);
    FEditPP->Insert(300, 1);
    EXPECT_EQ(Count("doel", "Client_Id = 300 and Product = 0 and Doel = 'Overige'"), 1);
    // Still one goal: the rewritten text is not replaced, because Insert looks for a goal under
    // area 12 and not for the word Overige.
    EXPECT_EQ(Count("doel", "Client_Id = 300 and Product = 1"), 1);
    EXPECT_EQ(Count("hoofddoelen", "Client_Id = 300"), 24);

    // Without the main goal of area 12 there is nothing to put a default goal under.
    CustomerExec("delete from doel; delete from hoofddoelen where Client_Id = 300 and Lg_Id = 12 and Product = 0");
    FEditPP->Insert(300, 0);
    EXPECT_EQ(Count("doel", "Client_Id = 300 and Product = 0"), 0);
    // The removed main goal does not come back either: with eleven still present, Insert adds no
    // main goals. Only a missing goal is restored, and only while its main goal exists.
    EXPECT_EQ(Count("hoofddoelen", "Client_Id = 300 and Product = 0"), 11);
}

TEST_F(EditPPTest, DialogCancelKeepsTheRowAcceptStoresTheDates) {
    // The same dialog serves both plan tables, so the whole round of cancel, accept and delete
    // runs on each.
    for (const char* table : {"persoonlijkplan", "omd_pp"}) {
        SCOPED_TRACE(table);
        CustomerExec(QString("insert into %1 (Client_Id, Datum, VerloopDate, EvalDate) values "
                             "(400, '2025-01-01', '2026-01-01', '2025-07-01')")
                         .arg(table));
        db::Query q(&FData->DBConnection);
        FData->SetSQL(q, QString("select * from %1 where Client_Id = 400").arg(table));
        {
            ui::ModalDriver driver;
            driver.ExpectForm<TFEditPP>([](TFEditPP& f) {
                EXPECT_EQ(f.windowTitle(), "Ondersteuningsplan");
                EXPECT_EQ(QApplication::focusWidget(), f.EDatum);
                EXPECT_EQ(f.EVerloop->text(), "01-01-2026");
                drive::Type(f.EDatum, "02-02-2025");
                drive::Type(f.EEval, "03-03-2025");
                drive::Click(f.BNOK);
            });
            EXPECT_FALSE(FEditPP->Edit(q));
        }
        // All three dates are compared, including the two that were typed over before the cancel.
        EXPECT_EQ(Count(table, "Client_Id = 400 and Datum = '2025-01-01' and VerloopDate = '2026-01-01' and "
                               "EvalDate = '2025-07-01'"),
                  1);
        {
            ui::ModalDriver driver;
            driver.ExpectForm<TFEditPP>([](TFEditPP& f) {
                // Enter moves from the date on to the expiry date, and accepts there.
                drive::Type(f.EDatum, "02-02-2025\n");
                EXPECT_EQ(QApplication::focusWidget(), f.EVerloop);
                // The evaluation date is typed before the expiry date, because Enter in the expiry
                // date closes the dialog.
                drive::Type(f.EEval, "03-03-2025");
                drive::Type(f.EVerloop, "04-04-2026\n");
            });
            EXPECT_TRUE(FEditPP->Edit(q));
        }
        EXPECT_EQ(Count(table, "Client_Id = 400 and Datum = '2025-02-02' and VerloopDate = '2026-04-04' and "
                               "EvalDate = '2025-03-03'"),
                  1);

        // The question names the date just accepted, which shows that the query holds the new
        // value and not the old 01-01-2025.
        messages->Expect("Plan van \"02-02-2025\"  verwijderen?", 7);
        EXPECT_FALSE(FEditPP->Delete(q));
        EXPECT_EQ(Count(table, "Client_Id = 400"), 1);
        messages->Expect("Plan van \"02-02-2025\"  verwijderen?", 6);
        EXPECT_TRUE(FEditPP->Delete(q));
        EXPECT_EQ(Count(table, "Client_Id = 400"), 0);
        // The list is empty now, so Delete returns false, and no further question is prepared for
        // it.
        EXPECT_FALSE(FEditPP->Delete(q));
    }
}

}  // namespace
