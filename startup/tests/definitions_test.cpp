// Tests of the definition lists (hard and soft deletion, new rows) and the general trajectory types.
#include "core/ui/edit_def.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "startup/definitions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using coretest::Count;

// Expected both when a row of a definition list is deleted and when an activity of a trajectory
// type is.
const QString kAskDelete = QStringLiteral("Definitie verwijderen?");

// Works on emptied definition tables, so a count over a whole table sees only what the test itself
// put there. The windows run modally inside the call that opens them, so a test first queues its
// messages and forms and only then calls the editor.
class DefinitionsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from job_doel; delete from job_activiteit; delete from leefgebieden; delete from client_rel_type;"
            "delete from alg_soort; delete from alg_resultaat; delete from alg_activiteit;");
        Start();
        Connect();
        FEditDef = new TFEditDef;
        defs = std::make_unique<TFDefinitions>();
    }
    void TearDown() override {
        // The lists go before the row dialog, the reverse of the order in which SetUp made them.
        defs.reset();
        delete FEditDef;
        // Cleared so that a later fixture does not find a dangling pointer. googletest calls
        // TearDown even when SetUp ended early, and delete on null does nothing.
        FEditDef = nullptr;
        CoreDbTest::TearDown();
    }
    std::unique_ptr<TFDefinitions> defs;
};

// One definition list with what its window must show and what a deletion must leave in its table.
struct DeleteCase {
    const char* name;
    // Holds a pointer to a member function; std::function lets the loop call it as c.open(*defs).
    std::function<void(TFDefinitions&)> open;
    const char* table;
    // A piece of SQL pasted behind the last column of the insert, so it is either empty or starts
    // with a comma.
    const char* extraColumns;  // of the row in the list
    const char* title;
    bool realDel;
    // Whether the information button is visible for this list.
    bool info;
};

// A row deleted from a list is gone (jobcoaching lists) or kept with Deleted = 1 (the others);
// either way it leaves the list, and rows of the sibling list are untouched.
TEST_F(DefinitionsTest, DeleteRemovesOrMarksTheRowAsTheListRequires) {
    const std::vector<DeleteCase> cases = {
        {"goals", &TFDefinitions::EditJobDoelen, "job_doel", "", "Standaard jobcoaching doelen", true, false},
        {"activities", &TFDefinitions::EditJobActiviteiten, "job_activiteit", "", "Standaard jobcoaching activiteiten",
         true, false},
        {"themes", &TFDefinitions::EditLeefgebieden, "leefgebieden", "", "WMO/JW situatieschets-thema's beheren", false,
         true},
        {"personal relation types", &TFDefinitions::EditPersRelTypes, "client_rel_type", ", Prof = 0",
         "Persoonlijke cliëntrelatie types", false, false},
        {"professional relation types", &TFDefinitions::EditProfRelTypes, "client_rel_type", ", Prof = 1",
         "Professionele cliëntrelatie types", false, false},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QLatin1String(c.table);
        // The two relation lists share client_rel_type and the same Idents, so the rows that the
        // personal case leaves behind, one of them marked deleted, must go before the professional
        // case inserts its own.
        CustomerExec(QStringLiteral("delete from %1").arg(table));
        CustomerExec(QStringLiteral("insert into %1 set Ident = 10, Nr = '1', Oms = 'Eerste'%2").arg(table, c.extraColumns));
        CustomerExec(QStringLiteral("insert into %1 set Ident = 11, Nr = '2', Oms = 'Tweede'%2").arg(table, c.extraColumns));
        // The sibling row gets the opposite Prof: ", Prof = 1" contains a 1 and gives 0, ", Prof =
        // 0" gives 1. The table then holds three rows while the list must show two.
        if (table == "client_rel_type")  // a row of the other relation list
            CustomerExec(QStringLiteral("insert into client_rel_type set Ident = 12, Nr = '3', Oms = 'Ander', Prof = %1")
                             .arg(QString(c.extraColumns).contains("1") ? 0 : 1));
        // Queued before the window opens, because the question comes up inside DeleteClick. 6 is
        // the answer after which the row is expected to go; 7, used for the trajectory types,
        // keeps it.
        messages->Expect(kAskDelete, 6);
        // -1 is no possible row count, so the checks below fail if the window never came up.
        int before = -1, after = -1;
        ui::ModalDriver driver;
        driver.ExpectForm<TFDefinitions>([&](TFDefinitions& f) {
            EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.title));
            EXPECT_EQ(f.BInfo->isVisibleTo(&f), c.info);
            EXPECT_EQ(f.RealDel, c.realDel);
            before = f.Grid->Model()->rowCount();
            // DeleteClick works on the current row, so row 10 must be found first. A failing
            // ASSERT returns from this lambda only; after then stays -1 and is reported too.
            ASSERT_TRUE(f.QDef->Locate("Ident", 10));
            f.DeleteClick();
            after = f.Grid->Model()->rowCount();
            ui::drive::Click(f.BSluiten);
        });
        c.open(*defs);
        EXPECT_EQ(before, 2);
        EXPECT_EQ(after, 1);
        // Counts row 10 whatever its Deleted value: 0 after a real deletion, 1 when it is only
        // marked.
        EXPECT_EQ(Count(table, "Ident = 10"), c.realDel ? 0 : 1);
        if (!c.realDel) {
            EXPECT_EQ(Count(table, "Ident = 10 and Deleted = 1"), 1);
        }
        EXPECT_EQ(Count(table, "Ident = 11"), 1);
        if (table == "client_rel_type") {
            EXPECT_EQ(Count(table, "Ident = 12 and Deleted = 0"), 1);
        }
        // Nothing left pending means that the question was really asked.
        EXPECT_EQ(messages->Pending(), 0);
    }
}

// A row added to a relation list stays in that list; a cancelled addition leaves nothing.
TEST_F(DefinitionsTest, AddedRelationTypeStaysInItsListAndCancelLeavesNothing) {
    struct Case {
        const char* name;
        std::function<void(TFDefinitions&)> open;
        bool accept;
        int prof;  // expected Prof of the stored row (-1: no row)
    };
    const std::vector<Case> cases = {
        {"professional", &TFDefinitions::EditProfRelTypes, true, 1},
        {"personal", &TFDefinitions::EditPersRelTypes, true, 0},
        {"cancelled", &TFDefinitions::EditProfRelTypes, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table, so the unfiltered counts below can only be 0 or 1.
        CustomerExec("delete from client_rel_type");
        int listed = -1;
        ui::ModalDriver driver;
        // InsertClick opens the row dialog on top of the list, so the two forms are expected in
        // that order: the list first, the dialog second. The row count is read after the dialog
        // has closed again.
        driver.ExpectForm<TFDefinitions>([&](TFDefinitions& f) {
            f.InsertClick();
            listed = f.Grid->Model()->rowCount();
            ui::drive::Click(f.BSluiten);
        });
        driver.ExpectForm<TFEditDef>([&](TFEditDef& e) {
            ui::drive::Type(e.EBegin, "a1");
            ui::drive::Type(e.EEnd, "Buurman");
            ui::drive::Click(c.accept ? e.BOK : e.BNOK);
        });
        c.open(*defs);
        EXPECT_EQ(Count("client_rel_type"), c.prof < 0 ? 0 : 1);
        EXPECT_EQ(listed, c.prof < 0 ? 0 : 1);
        // The dialog steps never enter Prof, so its value must come from the list that was opened:
        // 1 for professional, 0 for personal.
        if (c.prof >= 0) {
            EXPECT_EQ(Count("client_rel_type", QStringLiteral("Nr = 'A1' and Oms = 'Buurman' and Deleted = 0 and Prof = %1")
                                                   .arg(c.prof)),
                      1);
        }
    }
}

TEST_F(DefinitionsTest, InformationButtonShowsTheInformationText) {
    messages->Expect(ui::MessageKind::Information, TFDefinitions::LeefgebiedenInfo, 1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFDefinitions>([&](TFDefinitions& f) {
        ASSERT_TRUE(f.BInfo->isVisibleTo(&f));
        ui::drive::Click(f.BInfo);
        ui::drive::Click(f.BSluiten);
    });
    defs->EditLeefgebieden();
    EXPECT_EQ(messages->Pending(), 0);
    // Edit2 with no text hides the button again.
    db::Query q(&FData->DBConnection);
    // Edit2 receives a query that is already open, hence the check before it is handed over.
    FData->SetSQL(q, "Select * from job_doel order by nr");
    ASSERT_TRUE(q.Active());
    // The same driver serves the second window, because its first expectation was used up by
    // EditLeefgebieden.
    driver.ExpectForm<TFDefinitions>([&](TFDefinitions& f) {
        EXPECT_FALSE(f.BInfo->isVisibleTo(&f));
        ui::drive::Click(f.BSluiten);
    });
    defs->Edit2(q, "Doelen", {}, true);
    EXPECT_TRUE(q.Active());  // the caller's query stays the caller's
}

// Adds two trajectory types: type 1 with two results and one activity, and type 2, which ends
// without rows because its only result is deleted again. Tests act through Run and compare the
// stored rows through Rows.
class AlgSoortTest : public DefinitionsTest {
protected:
    void SetUp() override {
        DefinitionsTest::SetUp();
        // A skip in the base SetUp only ends that function and control still comes back here, so
        // without this check the inserts would run for a skipped test.
        if (IsSkipped()) return;
        CustomerExec(
            "insert into alg_soort (Ident, Nr, Oms) values (1, '1', 'Re-integratie'), (2, '2', 'Leeg');"
            "insert into alg_resultaat (Traject, Nr, Oms) values (1, '1', 'Werk'), (1, '2', 'Opleiding'), (2, '9', 'x');"
            "delete from alg_resultaat where Traject = 2;"
            "insert into alg_activiteit (Traject, Nr, Oms) values (1, '1', 'Intake');");
        alg = std::make_unique<TFAlgSoortDef>();
    }
    void TearDown() override {
        alg.reset();
        DefinitionsTest::TearDown();
    }
    // Runs the editor with the type Ident current and this action inside.
    void Run(int type, const std::function<void(TFAlgSoortDef&)>& action,
             const std::function<void(ui::ModalDriver&)>& dialogs = {}) {
        ui::ModalDriver driver;
        driver.ExpectForm<TFAlgSoortDef>([&](TFAlgSoortDef& f) {
            EXPECT_EQ(f.Pages->currentIndex(), 0);
            // Makes the type current before the action; the result and activity queries follow it.
            ASSERT_TRUE(f.QSoort->Locate("Ident", type));
            action(f);
            ui::drive::Click(f.BSluiten);
        });
        // Dialogs that the action opens are queued after the main window, the order in which they
        // appear. The default is an empty std::function, which would throw if it were called.
        if (dialogs) dialogs(driver);
        alg->Define();
        // The type query is closed once Define returns, so whatever a test wants to read from the
        // form must be read inside the action.
        EXPECT_FALSE(alg->QSoort->Active());
    }
    // Gives the stored rows of one type as "Nr|Oms", for example "1|Werk", ordered by Ident. The
    // table name is pasted into the text because SQL cannot bind an identifier; the type is bound.
    QStringList Rows(const QString& table, int traject) {
        db::Query q(&FData->DBConnection);
        FData->SetSQL(q, QStringLiteral("Select Nr, Oms from %1 where Traject = :T order by Ident").arg(table),
                      {{"T", traject}});
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("Nr").AsString() + "|" + q.FieldByName("Oms").AsString();
        return out;
    }
    std::unique_ptr<TFAlgSoortDef> alg;
};

TEST_F(AlgSoortTest, CopyGivesANewTypeWithCopiesOfItsRows) {
    struct Case {
        const char* name;
        int source;
        // Expected values of the copy: it keeps the Nr of its source and gets " kopie" behind the
        // Oms.
        QString nr, oms;
        QStringList results, activities;
    };
    const std::vector<Case> cases = {
        {"with rows", 1, "1", "Re-integratie kopie", {"1|Werk", "2|Opleiding"}, {"1|Intake"}},
        {"without rows", 2, "2", "Leeg kopie", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int newId = 0;
        int shownResults = -1;
        Run(c.source, [&](TFAlgSoortDef& f) {
            // The new Ident is kept outside the lambda, because the stored rows are compared after
            // the window has closed.
            newId = f.SoortCopyClick();
            ASSERT_GT(newId, 0);
            ASSERT_TRUE(f.QSoort->Locate("Ident", newId));
            shownResults = f.QResult->RecordCount();  // the detail list follows the new type
        });
        EXPECT_EQ(Count("alg_soort", QStringLiteral("Ident = %1 and Nr = '%2' and Oms = '%3'").arg(newId).arg(c.nr, c.oms)), 1);
        EXPECT_EQ(Rows("alg_resultaat", newId), c.results);
        EXPECT_EQ(Rows("alg_activiteit", newId), c.activities);
        EXPECT_EQ(shownResults, c.results.size());
    }
    // The source is unchanged.
    EXPECT_EQ(Rows("alg_resultaat", 1), QStringList({"1|Werk", "2|Opleiding"}));
    // The copy is called "Re-integratie kopie" and does not match, so exactly the source is
    // counted.
    EXPECT_EQ(Count("alg_soort", "Oms = 'Re-integratie'"), 1);
}

TEST_F(AlgSoortTest, DeleteAskedAndWithAllItsRows) {
    // The refusal comes first: it must leave type 1 whole, and the second round then deletes that
    // same type.
    for (const auto& [answer, gone] : {std::pair{7, false}, std::pair{6, true}}) {
        SCOPED_TRACE(answer);
        messages->Expect(ui::MessageKind::Confirmation, "Traject soort verwijderen ?", answer);
        Run(1, [](TFAlgSoortDef& f) { f.SoortDeleteClick(); });
        EXPECT_EQ(Count("alg_soort", "Ident = 1"), gone ? 0 : 1);
        EXPECT_EQ(Count("alg_resultaat", "Traject = 1"), gone ? 0 : 2);
        EXPECT_EQ(Count("alg_activiteit", "Traject = 1"), gone ? 0 : 1);
        EXPECT_EQ(Count("alg_soort", "Ident = 2"), 1);
    }
}

TEST_F(AlgSoortTest, ATypeInUseIsNotDeleted) {
    // A trajectory of type 1 that was deleted does not hold the type; a living one does.
    CustomerExec("delete from algtraject; insert into algtraject (Client_Id, Soort_Id, Deleted) values (7, 1, 1)");
    // With one deleted and one living trajectory of type 1, the error must appear instead of the
    // confirmation.
    messages->Expect(ui::MessageKind::Error, TFAlgSoortDef::InUseText, ui::mrOk);
    CustomerExec("insert into algtraject (Client_Id, Soort_Id, Deleted) values (8, 1, 0)");
    Run(1, [](TFAlgSoortDef& f) { EXPECT_FALSE(f.SoortDeleteClick()); });
    EXPECT_EQ(Count("alg_soort", "Ident = 1"), 1);
    EXPECT_EQ(Count("alg_resultaat", "Traject = 1"), 2);
    EXPECT_EQ(Count("alg_activiteit", "Traject = 1"), 1);

    // Now both trajectories are marked deleted, so nothing holds the type any more and the
    // ordinary question is expected.
    CustomerExec("update algtraject set Deleted = 1");
    messages->Expect(ui::MessageKind::Confirmation, "Traject soort verwijderen ?", 6);
    Run(1, [](TFAlgSoortDef& f) { EXPECT_TRUE(f.SoortDeleteClick()); });
    EXPECT_EQ(Count("alg_soort", "Ident = 1"), 0);
    // The fixture does not empty algtraject, so the test removes its own rows.
    CustomerExec("delete from algtraject");
}

TEST_F(AlgSoortTest, ResultAddedToTheCurrentTypeAndDeleted) {
    Run(
        2,
        [&](TFAlgSoortDef& f) {
        // Opens the row dialog, which is answered by the steps given as the last argument of Run.
        f.ResultInsertClick();
        EXPECT_EQ(f.QResult->RecordCount(), 1);
        messages->Expect(kAskDelete, 6);
        f.Pages->setCurrentIndex(1);
        // Moving from type 2 to type 1 must bring in the one activity of type 1, which is then the
        // row deleted.
        ASSERT_TRUE(f.QSoort->Locate("Ident", 1));
        EXPECT_EQ(f.QAct->RecordCount(), 1);
        f.ActDeleteClick();
        },
        [](ui::ModalDriver& d) {
            d.ExpectForm<TFEditDef>([](TFEditDef& e) {
                ui::drive::Type(e.EBegin, "5");
                ui::drive::Type(e.EEnd, "Vrijwilligerswerk");
                ui::drive::Click(e.BOK);
            });
        });
    // The result belongs to type 2, the type that was current at the insertion, although the
    // window ended on type 1.
    EXPECT_EQ(Rows("alg_resultaat", 2), QStringList({"5|Vrijwilligerswerk"}));
    EXPECT_EQ(Count("alg_activiteit", "Traject = 1"), 0);
}

}  // namespace
