// The support-needs catalogue on MariaDB: each level ordered by number then text, the
// 300-character list column over a text stored whole, adding through the definition dialog and
// the text editor, and soft deletes that leave the rows below untouched.
#include "indications/catalog/wmo_ob.h"

#include "core/ui/edit_def.h"
#include "core/ui/edit_memo.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// Deletes through a reference to the pointer, so the global itself becomes null. The window's code
// creates a shared dialog only when its global is null; a dangling pointer left here would be used
// by the next test.
template <class T>
void Free(T*& p) {
    delete p;
    p = nullptr;
}

const QString kQuestion = QStringLiteral("Definitie verwijderen?");

// Each test gets freshly seeded tables and a window with open lists. The window is built directly,
// without its modal loop, so menu actions can be triggered one at a time.
class WmoObTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The seed makes wrong sorting visible: idents of the care products run against the
        // expected order, 10 beside 2 tells numeric from text order, and equal numbers leave the
        // text to decide. Deleted rows carry the lowest number of their list, so a missing filter
        // would put them on top.
        CustomerExec(
            "delete from wmo_ob; delete from wmo_ob_kenmerk; delete from wmo_ob_subkenmerk;"
            "insert into wmo_ob (Ident, Nr, Oms, Deleted) values"
            " (1, 10, 'Wonen', 0), (2, 2, 'Werk', 0), (3, 2, 'Dagbesteding', 0), (4, 1, 'Vervallen', 1);"
            "insert into wmo_ob_kenmerk (Ident, OB_Id, Nr, Oms, Deleted) values"
            " (11, 3, 10, 'Structuur', 0), (12, 3, 9, 'Zelfstandig', 0), (13, 3, 9, 'Contacten', 0),"
            " (14, 3, 1, 'Weg', 1), (15, 2, 1, 'Van werk', 0);"
            "insert into wmo_ob_subkenmerk (Ident, Kenmerk_Id, Nr, Oms, Deleted) values"
            " (21, 13, 3, 'Familie', 0), (22, 13, 3, 'Buren', 0), (23, 13, 1, 'Vrienden', 0), (24, 13, 0, 'Weg', 1),"
            " (25, 12, 1, 'Koken', 0);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        // Built once the connection stands, as OpenLists does nothing without the data module.
        // OpenLists also sets the enabled state of the actions, and Qt ignores trigger() on a
        // disabled one.
        window = std::make_unique<TFWMO_OB>();
        window->OpenLists();
    }
    void TearDown() override {
        // The window goes first because its queries work on the fixture's connection, which the
        // base class takes down last.
        window.reset();
        Free(FEditDef);
        Free(FEditMemo);
        CoreDbTest::TearDown();
    }
    // The list's texts top to bottom, as "Nr text".
    static QStringList Rows(db::Query& q, const char* field) {
        QStringList rows;
        // The walk leaves the cursor at the end of the list, so a test selects its row again
        // before acting on a selection.
        for (q.First(); !q.Eof(); q.Next())
            rows << q.FieldByName("Nr").AsString() + " " + q.FieldByName(QLatin1String(field)).AsString();
        return rows;
    }
    // Goes top down, because moving the care product reloads the characteristics and moving those
    // reloads the sub-characteristics. With kenmerk 0 the lower list stays where the reload put
    // it. A failed ASSERT leaves only this helper, not the calling test.
    void Select(int ob, int kenmerk = 0) {
        ASSERT_TRUE(window->QOB->Locate("Ident", ob));
        if (kenmerk) {
            ASSERT_TRUE(window->QKenmerk->Locate("Ident", kenmerk));
        }
    }
    std::unique_ptr<TFWMO_OB> window;
};

TEST_F(WmoObTest, EachLevelIsOrderedByNumberThenText) {
    EXPECT_EQ(Rows(*window->QOB, "Oms"), QStringList({"2 Dagbesteding", "2 Werk", "10 Wonen"}));
    Select(3);
    EXPECT_EQ(Rows(*window->QKenmerk, "Kenmerk"), QStringList({"9 Contacten", "9 Zelfstandig", "10 Structuur"}));
    Select(3, 13);
    EXPECT_EQ(Rows(*window->QSubkenmerk, "Subkenmerk"), QStringList({"1 Vrienden", "3 Buren", "3 Familie"}));
    // The lists follow the selection above them.
    Select(3, 12);
    EXPECT_EQ(Rows(*window->QSubkenmerk, "Subkenmerk"), QStringList({"1 Koken"}));
    Select(2);
    EXPECT_EQ(Rows(*window->QKenmerk, "Kenmerk"), QStringList({"1 Van werk"}));
    // Characteristic 15 has no rows below it, so the third list must become empty rather than keep
    // those of the former selection.
    EXPECT_TRUE(window->QSubkenmerk->IsEmpty());
}

TEST_F(WmoObTest, ListsShowThreeHundredCharactersOfATextStoredWhole) {
    // 350 characters whose letter changes after 290: the list must show 290 a's and 10 b's. The
    // text is plain ASCII, so length(), which counts bytes, gives 350 for the stored value.
    const QString longText = QString(290, 'a') + QString(60, 'b');
    struct Case {
        const char* name;
        const char* table;
        const char* field;
        int ident;
    } cases[] = {
        {"characteristic", "wmo_ob_kenmerk", "Kenmerk", 12},
        {"sub-characteristic", "wmo_ob_subkenmerk", "Subkenmerk", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec(QString("update %1 set Oms = '%2' where Ident = %3").arg(QLatin1String(c.table), longText).arg(c.ident));
        // The open lists still hold the rows read before this direct update.
        window->CloseLists();
        window->OpenLists();
        // Characteristic 12 serves both cases: it is the row changed in the first and the parent
        // of row 25 in the second.
        Select(3, 12);
        db::Query& q = QLatin1String(c.table) == QLatin1String("wmo_ob_kenmerk") ? *window->QKenmerk : *window->QSubkenmerk;
        ASSERT_TRUE(q.Locate("Ident", c.ident));
        EXPECT_EQ(q.FieldByName(QLatin1String(c.field)).AsString(), longText.left(300));
        EXPECT_EQ(CustomerValue(QString("select length(Oms) from %1 where Ident = %2").arg(QLatin1String(c.table)).arg(c.ident)),
                  "350");
    }
}

TEST_F(WmoObTest, ACareProductIsAddedThroughTheDefinitionDialog) {
    // Refusal comes first: once accepted the row stays, and a later refusal would still count 1.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        ui::ModalDriver driver;
        // Set up before the trigger, because the dialog runs modally inside trigger() and that
        // call returns only after it has closed.
        driver.ExpectForm<TFEditDef>([&](TFEditDef& f) {
            drive::Type(f.EBegin, "3");
            drive::Type(f.EEnd, "Vrije tijd");
            drive::Click(accept ? f.BOK : f.BNOK);
        });
        window->OBToevoegen1->trigger();
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_EQ(Count("wmo_ob", "Oms = 'Vrije tijd' and Nr = 3 and Deleted = 0"), accept ? 1 : 0);
    }
    EXPECT_EQ(Rows(*window->QOB, "Oms"), QStringList({"2 Dagbesteding", "2 Werk", "3 Vrije tijd", "10 Wonen"}));
}

TEST_F(WmoObTest, ACharacteristicIsStoredBeforeItsTextIsEdited) {
    struct Case {
        const char* name;
        QAction* TFWMO_OB::*action;
        const char* table;
        const char* master;
        int masterId;
        bool accept;
        const char* stored;  // Nr|Oms of the new row
    } cases[] = {
        {"characteristic", &TFWMO_OB::KenmerkToevoegen1, "wmo_ob_kenmerk", "OB_Id", 3, true, "4|Regie over eigen leven"},
        {"characteristic, cancelled", &TFWMO_OB::KenmerkToevoegen1, "wmo_ob_kenmerk", "OB_Id", 3, false, "0|"},
        {"sub-characteristic", &TFWMO_OB::SubToevoegen1, "wmo_ob_subkenmerk", "Kenmerk_Id", 13, true,
         "4|Regie over eigen leven"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One selection serves as master for both levels: 3 for a new characteristic, 13 for a new
        // sub-characteristic.
        Select(3, 13);
        const int before = Count(c.table);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditMemo>([&](TFEditMemo& f) {
            EXPECT_FALSE(f.PNummer->isHidden());
            // Already stored with its master when the editor opens.
            EXPECT_EQ(Count(c.table, QString("%1 = %2 and Oms = ''").arg(QLatin1String(c.master)).arg(c.masterId)), 1);
            drive::Type(f.ENummer, "4");
            drive::Type(f.DBRichEdit, "Regie over eigen leven");
            drive::Click(c.accept ? f.BOK : f.BNOK);
        });
        (window.get()->*c.action)->trigger();
        EXPECT_EQ(driver.Pending(), 0);
        // One row more in the cancelled case too: the row is saved before the editor opens and
        // then remains as "0|".
        EXPECT_EQ(Count(c.table), before + 1);
        EXPECT_EQ(CustomerValue(QString("select concat_ws('|', Nr, Oms) from %1 where %2 = %3 order by Ident desc limit 1")
                                    .arg(QLatin1String(c.table), QLatin1String(c.master))
                                    .arg(c.masterId)),
                  c.stored);
        CustomerExec(QString("delete from %1 where Ident > 25").arg(QLatin1String(c.table)));
        window->CloseLists();
        window->OpenLists();
    }
}

TEST_F(WmoObTest, RemovalIsSoftAndLeavesTheRowsBelow) {
    struct Case {
        const char* name;
        QAction* TFWMO_OB::*action;
        const char* table;
        int ident;
        int kenmerk;        // the characteristic selected
        const char* below;  // the rows below that stay as they are
    } cases[] = {
        {"sub-characteristic", &TFWMO_OB::SubVerwijderen1, "wmo_ob_subkenmerk", 22, 13, nullptr},
        {"characteristic", &TFWMO_OB::KenmerkVerwijderen1, "wmo_ob_kenmerk", 13, 13,
         "select count(*) from wmo_ob_subkenmerk where Kenmerk_Id = 13 and Deleted = 0"},
        {"care product", &TFWMO_OB::OBVerwijderen1, "wmo_ob", 3, 0,
         "select count(*) from wmo_ob_kenmerk where OB_Id = 3 and Deleted = 0"},
    };
    // The cases go bottom up, since removing care product 3 first would put its characteristics
    // out of reach for the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, as an earlier one lowers it: by the time care product 3 is
        // removed, characteristic 13 is gone and only 11 and 12 are left.
        const QString below = c.below ? CustomerValue(QLatin1String(c.below)) : QString();
        // 7 refuses and must leave Deleted at 0; 6 confirms. The refusal goes first because the
        // row has to be in the list for both.
        for (const int answer : {7, 6}) {
            Select(3, c.kenmerk);
            if (QLatin1String(c.table) == QLatin1String("wmo_ob_subkenmerk")) {
                ASSERT_TRUE(window->QSubkenmerk->Locate("Ident", 22));
            }
            messages->Expect(kQuestion, answer);
            (window.get()->*c.action)->trigger();
            EXPECT_EQ(messages->Pending(), 0);
            EXPECT_EQ(CustomerValue(QString("select Deleted from %1 where Ident = %2").arg(QLatin1String(c.table)).arg(c.ident)),
                      answer == 6 ? "1" : "0");
        }
        EXPECT_EQ(Count(c.table, QString("Ident = %1").arg(c.ident)), 1);
        if (c.below) {
            EXPECT_EQ(CustomerValue(QLatin1String(c.below)), below);
        }
    }
    // Gone from the lists at once; its characteristics can no longer be reached.
    EXPECT_EQ(Rows(*window->QOB, "Oms"), QStringList({"2 Werk", "10 Wonen"}));
    EXPECT_FALSE(window->QOB->Locate("Ident", 3));
}

TEST_F(WmoObTest, TheWindowOpensAndClosesItsListsAndExplainsItself) {
    // SetUp opened the lists; closing them shows that Edit opens them itself.
    window->CloseLists();
    ui::ModalDriver driver;
    driver.ExpectForm<TFWMO_OB>([](TFWMO_OB& f) {
        EXPECT_EQ(f.windowTitle(), "Ondersteuningsbehoeften beheren");
        EXPECT_TRUE(f.QOB->Active());
        EXPECT_EQ(f.QOB->RecordCount(), 3);
        // Info comes before the close button, which ends the modal dialog.
        drive::Click(f.BInfo);
        drive::Click(f.BSluiten);
    });
    messages->Expect("Als er geen zorg producten zijn gedefinieerd dan zal het tabblad voor ondersteuning in het cliëntdossier "
                     "niet zichtbaar zijn.",
                     1);
    window->Edit();
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_FALSE(window->QOB->Active());
    EXPECT_FALSE(window->QKenmerk->Active());
}

}  // namespace
