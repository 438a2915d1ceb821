// Tests of the regions window and its editor: adding, changing and deleting regions on the
// scratch customer database, the window driven as a user would.
#include "startup/regios.h"

#include "core/data/data_module.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/root_connection.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QApplication>
#include <QFile>
#include <QSet>

#include <functional>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using ui::MessageKind;
namespace drive = ui::drive;

class RegiosTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("beheer"));
        FUser->UserData.Ident = 1;
        FUser->UserData.Admin = true;
        CustomerExec(
            "delete from regios; delete from clienten; delete from teams; delete from groep_regios;"
            "delete from factuur; delete from wmo; delete from ppt;"
            "insert into regios (Ident, Nr, Regio) values (1, 2, 'Noord'), (2, 1, 'Zuid'), (3, 3, 'Oost');");
        FEditRegios = new TFEditRegios;
        FRegios = new TFRegios;
    }
    void TearDown() override {
        delete FRegios;
        FRegios = nullptr;
        delete FEditRegios;
        FEditRegios = nullptr;
        CoreDbTest::TearDown();
    }

    // Opens the window, lets act work in it, then closes it with "Sluiten".
    void InWindow(const std::function<void(TFRegios&)>& act, ui::ModalDriver& driver) {
        driver.ExpectForm<TFRegios>([act](TFRegios& w) {
            act(w);
            drive::Click(w.BSluiten);
        });
    }
    // The row of the grid that shows a region.
    static int RowOf(TFRegios& w, int ident) {
        for (int r = 0; r < w.QRegios->RecordCount(); ++r)
            if (w.Grid->Value(r, "Ident").toInt() == ident) return r;
        ADD_FAILURE() << "region " << ident << " not listed";
        return -1;
    }
};

TEST_F(RegiosTest, WindowListsByNumberAndClosesItsList) {
    ui::ModalDriver driver;
    QStringList shown;
    InWindow(
        [&](TFRegios& w) {
            EXPECT_EQ(w.windowTitle(), "Regio's");
            for (int r = 0; r < w.QRegios->RecordCount(); ++r) shown << w.Grid->CellText(r, 1);
        },
        driver);
    ASSERT_TRUE(FRegios->Start());
    EXPECT_EQ(shown, QStringList({"Zuid", "Noord", "Oost"}));
    EXPECT_FALSE(FRegios->QRegios->Active());
}

TEST_F(RegiosTest, WindowNeedsTheOrganisationRight) {
    FUser->UserData.Admin = false;
    FUser->UserData.RolId = 0;
    ui::ModalDriver driver;  // any window shown would be a failure
    EXPECT_FALSE(FRegios->Start());
}

TEST_F(RegiosTest, AddAndChangeThroughTheEditor) {
    ui::ModalDriver driver;
    InWindow(
        [&](TFRegios& w) {
            w.ActInsert->trigger();
            // Cancelling a new region leaves nothing behind.
            w.ActInsert->trigger();
            drive::DoubleClickCell(w.Grid, RowOf(w, 3), 1);
            EXPECT_EQ(w.QRegios->FieldByName("Ident").AsInteger(), 3);
        },
        driver);
    driver.ExpectForm<TFEditRegios>([](TFEditRegios& e) {
        EXPECT_EQ(e.windowTitle(), "Regio");
        EXPECT_EQ(QApplication::focusWidget(), e.ENr);
        drive::Type(e.ENr, "7");
        drive::Type(e.ERegio, "West\n");  // Enter on the name accepts
    });
    driver.ExpectForm<TFEditRegios>([](TFEditRegios& e) {
        drive::Type(e.ERegio, "Weg");
        drive::Click(e.BNOK);
    });
    driver.ExpectForm<TFEditRegios>([](TFEditRegios& e) {
        drive::Type(e.ERegio, "Oost-Brabant");
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(FRegios->Start());
    EXPECT_EQ(Count("regios"), 4);
    EXPECT_EQ(Count("regios", "Nr = 7 and Regio = 'West'"), 1);
    EXPECT_EQ(Count("regios", "Ident = 3 and Nr = 3 and Regio = 'Oost-Brabant'"), 1);
}

// A region cannot be stored without a name: "Accepteren" says so and the dialog stays open.
TEST_F(RegiosTest, ARegionNeedsAName) {
    ui::ModalDriver driver;
    InWindow(
        [&](TFRegios& w) {
            w.ActInsert->trigger();
            drive::DoubleClickCell(w.Grid, RowOf(w, 3), 1);
        },
        driver);
    for (int i = 0; i < 2; ++i)
        driver.ExpectForm<TFEditRegios>([this](TFEditRegios& e) {
            drive::Type(e.ENr, "8");
            for (const QString& name : {QString(), QString("   ")}) {
                drive::Type(e.ERegio, name);
                messages->Expect(MessageKind::Warning, TFEditRegios::NameRequired, ui::mrOk);
                drive::Click(e.BOK);
                EXPECT_TRUE(e.isVisible());
            }
            drive::Click(e.BNOK);
        });
    ASSERT_TRUE(FRegios->Start());
    EXPECT_EQ(Count("regios"), 3);
    EXPECT_EQ(Count("regios", "Ident = 3 and Nr = 3 and Regio = 'Oost'"), 1);
}

// Every table whose Regio_Id names the region blocks its deletion, with one message for all.
TEST_F(RegiosTest, RegionInUseIsNotDeleted) {
    const QList<std::pair<const char*, const char*>> cases{
        {"clienten", "insert into clienten (Ident, AchterNaam, Regio_Id) values (900, 'X', 2)"},
        {"teams", "insert into teams (Ident, Naam, Regio_Id) values (900, 'Team', 2)"},
        {"groep_regios", "insert into groep_regios (Groep_Id, Regio_Id) values (900, 2)"},
        {"factuur", "insert into factuur (Ident, Regio_Id) values (900, 2)"},
        {"wmo", "insert into wmo (Ident, Regio_Id) values (900, 2)"},
        {"ppt", "insert into ppt (Ident, Regio_Id) values (900, 2)"},
    };
    for (const auto& [table, insert] : cases) {
        SCOPED_TRACE(table);
        CustomerExec(QString("delete from %1 where Regio_Id = 2; %2").arg(table, insert));
        messages->Expect(MessageKind::Error, TFEditRegios::InUseText, ui::mrOk);
        ui::ModalDriver driver;
        InWindow(
            [&](TFRegios& w) {
                drive::ClickCell(w.Grid, RowOf(w, 2), 1);
                w.ActDelete->trigger();
                EXPECT_EQ(w.QRegios->RecordCount(), 3);
            },
            driver);
        ASSERT_TRUE(FRegios->Start());
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Count("regios", "Ident = 2"), 1);
        CustomerExec(QString("delete from %1 where Regio_Id = 2").arg(table));
    }
}

// The list of referring tables must follow the schema: a table that gains a Regio_Id column and
// is not looked up would let a region in use be deleted.
TEST_F(RegiosTest, ReferringTablesAreEveryTableWithARegion) {
    auto link = coretest::RootConnection(coretest::Databases::Get().customer->Name());
    const db::Result r = link->Execute(
        "select table_name from information_schema.columns where table_schema = database() "
        "and column_name = 'Regio_Id'");
    QSet<QString> schema;
    for (const auto& row : r.rows) schema.insert(row.value(0).toString().toLower());
    QSet<QString> looked;
    for (const QString& t : TFEditRegios::ReferringTables()) looked.insert(t.toLower());
    EXPECT_EQ(looked, schema);
}

TEST_F(RegiosTest, FreeRegionIsDeletedOnlyAfterYes) {
    const QList<std::pair<int, bool>> cases{{ui::mrNo, false}, {ui::mrYes, true}};
    for (const auto& [answer, gone] : cases) {
        SCOPED_TRACE(gone ? "yes" : "no");
        messages->Expect(MessageKind::Confirmation, TFEditRegios::DeleteQuestion, answer);
        ui::ModalDriver driver;
        bool result = !gone;
        InWindow(
            [&](TFRegios& w) {
                drive::ClickCell(w.Grid, RowOf(w, 3), 1);
                result = FEditRegios->Delete(*w.QRegios);
                EXPECT_EQ(w.QRegios->RecordCount(), gone ? 2 : 3);
            },
            driver);
        ASSERT_TRUE(FRegios->Start());
        EXPECT_EQ(result, gone);
        // Declining shows nothing further.
        EXPECT_EQ(messages->Shown().size(), 1);
        messages->Clear();
        EXPECT_EQ(Count("regios", "Ident = 3"), gone ? 0 : 1);
        EXPECT_EQ(Count("regios"), gone ? 2 : 3);
    }
}

// A region that gets a client while the question is open stays: the look-up runs again before
// the deletion.
TEST_F(RegiosTest, RegionTakenIntoUseDuringTheQuestionStays) {
    messages->Expect(MessageKind::Confirmation, TFEditRegios::DeleteQuestion, ui::mrYes);
    messages->Expect(MessageKind::Error, TFEditRegios::InUseText, ui::mrOk);
    ui::ModalDriver driver;
    InWindow(
        [&](TFRegios& w) {
            drive::ClickCell(w.Grid, RowOf(w, 3), 1);
            // The other workstation answers while the question is shown.
            struct Hook : ui::MessageBackend {
                ui::MessageBackend* next = nullptr;
                std::function<void()> onQuestion;
                int Show(MessageKind kind, const QString& text, const QString& caption, const QList<int>& buttons,
                         int defaultButton) override {
                    if (kind == MessageKind::Confirmation) onQuestion();
                    return next->Show(kind, text, caption, buttons, defaultButton);
                }
            } hook;
            hook.onQuestion = [this] { CustomerExec("insert into clienten (Ident, AchterNaam, Regio_Id) values (901, 'Y', 3)"); };
            hook.next = ui::MessageBackend::Install(&hook);
            EXPECT_FALSE(FEditRegios->Delete(*w.QRegios));
            ui::MessageBackend::Install(hook.next);
        },
        driver);
    ASSERT_TRUE(FRegios->Start());
    EXPECT_EQ(Count("regios", "Ident = 3"), 1);
}

}  // namespace

namespace {

// What the server refuses in its own (English) words reaches the user in Dutch, with the server's
// text in the log; the editor keeps what was typed.
TEST_F(RegiosTest, AServerRefusalIsToldInDutchAndLoggedInTheServersWords) {
    const struct {
        const char* name;
        const char* nr;
        const char* told;
        const char* logged;
    } cases[] = {
        {"number out of range", "99999999999", "De wijzigingen zijn niet opgeslagen. Een van de getallen is te groot of te klein.",
         "Out of range value for column 'Nr'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(TFData::LogFileName());
        ui::ModalDriver driver;
        InWindow([&](TFRegios& w) { drive::DoubleClickCell(w.Grid, RowOf(w, 3), 1); }, driver);
        driver.ExpectForm<TFEditRegios>([&](TFEditRegios& e) {
            drive::Type(e.ENr, c.nr);
            messages->Expect(c.told, ui::mrOk);
            drive::Click(e.BOK);
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(e.ENr->text(), c.nr);
            drive::Click(e.BNOK);
        });
        ASSERT_TRUE(FRegios->Start());
        EXPECT_EQ(messages->Pending(), 0);
        // Before the settings are read the log is the local file.
        EXPECT_TRUE(ReadTextFile(TFData::LogFileName()).contains(c.logged));
        EXPECT_EQ(Count("regios", "Ident = 3 and Nr < 1000"), 1);
    }
}

// A write the database refuses (here a trigger) is shown with the server's reason and the
// editor stays open with what was typed; once the refusal is gone the same input is stored.
TEST_F(RegiosTest, ARefusedWriteKeepsTheEditorOpenWithTheInput) {
    CustomerExec("DROP TRIGGER IF EXISTS regios_refuse;"
                 "CREATE TRIGGER regios_refuse BEFORE UPDATE ON regios FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Regio is vergrendeld'");
    ui::ModalDriver driver;
    InWindow([&](TFRegios& w) { drive::DoubleClickCell(w.Grid, RowOf(w, 3), 1); }, driver);
    driver.ExpectForm<TFEditRegios>([this](TFEditRegios& e) {
        drive::Type(e.ERegio, "Oost-Brabant");
        messages->Expect("De wijzigingen zijn niet opgeslagen. Regio is vergrendeld", ui::mrOk);
        drive::Click(e.BOK);
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.ERegio->text(), "Oost-Brabant");
        CustomerExec("DROP TRIGGER regios_refuse");
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(FRegios->Start());
    EXPECT_EQ(Count("regios", "Ident = 3 and Regio = 'Oost-Brabant'"), 1);
    EXPECT_EQ(Count("regios"), 3);
}

}  // namespace
