// Tests of the roles and rights window: marks saved and reloaded, a failing save, deleting,
// copying and adding roles, the order of the rights list.
#include "core/data/enum.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "startup/rechten.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Every column title of the grid shows in full: its section is wide enough for the text and lies
// inside the visible part of the header.
void ExpectTitlesShown(ui::DBGrid* grid) {
    // Pending layout and resize events must run first, otherwise the header could still report
    // section sizes from before the window was laid out.
    QApplication::processEvents();
    QHeaderView* header = grid->horizontalHeader();
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        const QString title = grid->Column(i).title;
        // The 8 pixels are margin around the text: a title 60 pixels wide needs a section of at
        // least 68.
        EXPECT_GE(header->sectionSize(i), header->fontMetrics().horizontalAdvance(title) + 8) << title.toStdString();
        // The right edge of the section is its position plus its size: at 100 with width 50 it
        // ends at 150, so the viewport must be at least 150 wide.
        EXPECT_LE(header->sectionViewportPosition(i) + header->sectionSize(i), header->viewport()->width())
            << title.toStdString();
    }
}

using coretest::Count;

const QString kSaveAsk = QStringLiteral("Wijzigingen opslaan?");
const QString kSaveFailed = QStringLiteral("De wijzigingen van de rechten zijn niet opgeslagen.");
// The role name, semicolon included, must equal the name of role 4 that SetUp inserts, because the
// expected message quotes it.
const QString kInUse = QStringLiteral("Rol \"Team;leider\" kan niet verwijderd worden omdat deze nog in gebruik is!");
const QString kDeleteAsk = QStringLiteral("Rol \"Team;leider\" verwijderen?");
const QString kCopied = QStringLiteral("De rechten en meldingen van rol \"Team;leider\" zijn succesvol gekopieerd.");

// The rights rows as the database is delivered with them (other tests of this binary replace them).
QString DeliveredRights() {
    // Cuts one INSERT statement out of the schema text. An unreadable file or a missing statement
    // gives an empty string, on which SetUp stops the test.
    QFile f(testsupport::TestEnv::Get().SourceDir() + QStringLiteral("/core/data/schema.sql"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    const int start = text.indexOf(QStringLiteral("INSERT IGNORE INTO rechten"));
    const int end = text.indexOf(QStringLiteral(";\n"), start);
    // The + 1 keeps the closing semicolon, so that SetUp can paste further statements directly
    // behind this one.
    return start < 0 || end < 0 ? QString() : text.mid(start, end - start + 1);
}

// Gives each test the same two roles: role 3 with rights 1 and 2, and role 4 with right 40, one
// notification and one team. The expected sets and counts in the tests are derived from these
// rows.
class RechtenTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        Start();
        Connect();
        const QString rights = DeliveredRights();
        ASSERT_FALSE(rights.isEmpty());
        // The trigger goes first: left behind by an earlier run, it would refuse the inserts into
        // rol_rechten further on in this same batch.
        CustomerExec("drop trigger if exists lg_refuse_rights; delete from rechten;" + rights +
                     "delete from rol; delete from rol_rechten; delete from rol_meldingen; delete from rol_team;"
                     "delete from medewerkers;"
                     "insert into rol (Ident, Nr, Naam, Oms) values (3, 1, 'Medewerker', 'Gewoon'),"
                     " (4, 2, 'Team;leider', 'Leidt;teams');"
                     "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 1), (3, 2), (4, 40);"
                     "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (4, 101, 2);"
                     "insert into rol_team (Rol_Id, Melding_Id, Team_Id) values (4, 101, 7);");
        FRechten = new TFRechten;
        FEditRol = new TFEditRol;
    }
    void TearDown() override {
        delete FRechten;
        FRechten = nullptr;
        delete FEditRol;
        FEditRol = nullptr;
        // TearDown also runs when SetUp stopped early, so the customer database may not be there.
        // Dropping the trigger here keeps it from refusing inserts in later tests.
        if (coretest::Databases::Get().customer) CustomerExec("drop trigger if exists lg_refuse_rights");
        CoreDbTest::TearDown();
    }

    // Reads the table itself, so a test compares what was stored and not what the grid still
    // holds. A set hides duplicate rows; where these matter, the row count has to be checked as
    // well.
    static QSet<int> Rights(int rol) {
        auto c = testsupport::OpenDb(coretest::Databases::Get().customer->Name());
        QSet<int> set;
        for (const auto& row : c->Execute("select Rechten_Id from rol_rechten where Rol_Id=:R", {{"R", rol}}).rows)
            set.insert(row[0].toInt());
        return set;
    }
    // Looks a row up by value, since its position depends on the sort order. When nothing matches,
    // the test is marked as failed but continues with row 0.
    static int RowOf(ui::DBGrid* grid, const QString& field, int value) {
        for (int row = 0; row < grid->Model()->rowCount(); ++row)
            if (grid->Value(row, field).toInt() == value) return row;
        ADD_FAILURE() << "no row with " << field.toStdString() << " " << value;
        return 0;
    }
    // Column 0 holds the "Ja" or "--" mark, and a click on it flips the mark in the window; the
    // table changes only once the save question is answered with Yes.
    static void ClickRight(TFrRechtInstel* f, int recht) { ui::drive::ClickCell(f->Grid, RowOf(f->Grid, "Ident", recht), 0); }
    static void ChooseRol(TFrRechten* f, int rol) { ui::drive::ClickCell(f->Grid, RowOf(f->Grid, "Ident", rol), 1); }

    // Opens the window; the handler works in it and the window is closed afterwards.
    static ui::ModalDriver::Handler InWindow(const std::function<void(TFRechten&)>& work) {
        // The work is captured by value because the handler runs later, when the window opens,
        // after this function has returned. The visibility check leaves room for work that has
        // already closed the window itself.
        return [work](ui::Form& form) {
            auto* f = dynamic_cast<TFRechten*>(&form);
            ASSERT_NE(f, nullptr);
            work(*f);
            if (f->isVisible()) ui::drive::Click(f->BClose);
        };
    }
    // The expectation has to be registered before Start(), which opens the window. Tests read the
    // database after this call, relying on the window having been closed by then.
    void Window(const std::function<void(TFRechten&)>& work) {
        ui::ModalDriver driver;
        driver.Expect(QStringLiteral("TFRechten"), InWindow(work));
        FRechten->Start();
    }
};

TEST_F(RechtenTest, EveryColumnTitleShowsInFull) {
    Window([&](TFRechten& f) {
        ExpectTitlesShown(f.FrRechten->Grid);
        ExpectTitlesShown(f.FrRechten->FrRechtInstel->Grid);
    });
}

TEST_F(RechtenTest, RightsListFollowsTheCategoryOrderOfTheCodeTable) {
    EXPECT_EQ(TFrRechtInstel::CatStr(11), "Traject zelt");
    EXPECT_EQ(TFrRechtInstel::CatSort(11), "005");
    EXPECT_EQ(TFrRechtInstel::CatSort(5), "006");
    EXPECT_EQ(TFrRechtInstel::CatStr(99), "Basis zelt");  // unknown: the first entry
    Window([&](TFRechten& f) {
        TFrRechtInstel* instel = f.FrRechten->FrRechtInstel;
        ui::DBGrid* grid = instel->Grid;
        ASSERT_EQ(grid->Model()->rowCount(), Count("rechten"));
        // Starting at -1 lets the first row pass whatever its category position and number are.
        int lastPosition = -1, lastNr = -1;
        for (int row = 0; row < grid->Model()->rowCount(); ++row) {
            const int cat = grid->Value(row, "Cat").toInt();
            int position = 0;
            // The order is the index in the code table, not the category value: category 11 sorts
            // as "005", before category 5 with "006". A category not in the table stays at
            // position 0, matching the fallback to the first entry.
            for (int i = 0; i < int(std::size(LstRechtCat)); ++i)
                if (LstRechtCat[i].Enum == cat) position = i;
            const int nr = grid->Value(row, "Nr").toInt();
            // Nr may start again in a later category but must not drop within one: position 2 with
            // Nr 9 may be followed by position 3 with Nr 1, not by position 2 with Nr 8.
            EXPECT_TRUE(position > lastPosition || (position == lastPosition && nr >= lastNr)) << row;
            EXPECT_EQ(grid->Value(row, "CatStr").toString(), LstRechtCat[position].Text.toString());
            lastPosition = position;
            lastNr = nr;
            const int recht = grid->Value(row, "Ident").toInt();
            // Role 3 is current when the window opens, so just its rights 1 and 2 are marked.
            EXPECT_EQ(grid->CellText(row, 0), recht == 1 || recht == 2 ? "Ja" : "--") << recht;
        }
        EXPECT_EQ(instel->CurrentRol, 3);
    });
}

TEST_F(RechtenTest, ChangedMarksAreAskedOnceWhenAnotherRoleIsChosen) {
    for (const int answer : {ui::mrNo, ui::mrYes}) {
        SCOPED_TRACE(answer);
        // Both answers must start from the same marks, whatever the previous round stored.
        CustomerExec("delete from rol_rechten where Rol_Id=3; insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 1), (3, 2)");
        // One expected question covers the whole visit: it comes when role 4 is chosen, and
        // closing the window afterwards must not bring it up again.
        messages->Expect(kSaveAsk, answer);
        Window([&](TFRechten& f) {
            TFrRechtInstel* instel = f.FrRechten->FrRechtInstel;
            ClickRight(instel, 1);  // off
            ClickRight(instel, 5);  // on
            EXPECT_TRUE(instel->Changed);
            ChooseRol(f.FrRechten, 4);
            EXPECT_EQ(instel->CurrentRol, 4);
            EXPECT_EQ(instel->Marked(), QSet<int>({40}));
        });
        EXPECT_EQ(messages->Pending(), 0);
        // Yes stores {1, 2} without 1 and with 5, which is {2, 5}; No leaves {1, 2}.
        const QSet<int> expected = answer == ui::mrYes ? QSet<int>({2, 5}) : QSet<int>({1, 2});
        EXPECT_EQ(Rights(3), expected);
        // Reloaded in a new opening of the window.
        Window([&](TFRechten& f) {
            // Going to role 4 and back makes the panel load role 3 again. No question is expected,
            // as no mark was changed in this opening.
            ChooseRol(f.FrRechten, 4);
            ChooseRol(f.FrRechten, 3);
            EXPECT_EQ(f.FrRechten->FrRechtInstel->Marked(), expected);
        });
    }
}

TEST_F(RechtenTest, SelectAllThenClosingSavesEveryRightOnce) {
    // No other role is chosen here, so it is the closing of the window that has to raise the
    // question.
    messages->Expect(kSaveAsk, ui::mrYes);
    Window([&](TFRechten& f) { f.FrRechten->FrRechtInstel->AAlles->trigger(); });
    // The row count and the number of distinct rights are both compared with the size of the
    // rights table; a right stored twice would make the two differ.
    EXPECT_EQ(Count("rol_rechten", "Rol_Id=3"), Count("rechten"));
    EXPECT_EQ(Rights(3).size(), Count("rechten"));
    EXPECT_EQ(Rights(4), QSet<int>({40}));

    messages->Expect(kSaveAsk, ui::mrYes);
    Window([&](TFRechten& f) { f.FrRechten->FrRechtInstel->ANiets->trigger(); });
    EXPECT_EQ(Count("rol_rechten", "Rol_Id=3"), 0);
}

TEST_F(RechtenTest, AFailingSaveKeepsTheStoredRights) {
    // Every insert refused: the removal of right 1 that comes first must be undone too.
    CustomerExec("create trigger lg_refuse_rights before insert on rol_rechten for each row "
                 "signal sqlstate '45000' set message_text = 'refused'");
    // The messages belong to one attempt: choosing role 4 raises the question, and the refused
    // insert of right 5 then raises the failure text.
    messages->Expect(kSaveAsk, ui::mrYes);
    messages->Expect(kSaveFailed, ui::mrOk);
    Window([&](TFRechten& f) {
        TFrRechtInstel* instel = f.FrRechten->FrRechtInstel;
        ClickRight(instel, 1);
        ClickRight(instel, 5);
        ChooseRol(f.FrRechten, 4);
        // Returning to role 3 must show the stored {1, 2} and not the {2, 5} that was clicked
        // together but never saved.
        ChooseRol(f.FrRechten, 3);
        EXPECT_EQ(instel->Marked(), QSet<int>({1, 2}));
    });
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Rights(3), QSet<int>({1, 2}));
}

TEST_F(RechtenTest, ARoleHeldByAnEmployeeIsNotDeleted) {
    struct Case {
        const char* what;
        // The values follow the column list of the insert below: the fourth is the role, the last
        // is Active. The first two cases differ only in that last value, so an inactive employee
        // blocks deletion too.
        const char* employee;  // insert of an employee with role 4, or nothing
        QList<QPair<QString, int>> messages;
        bool deleted;
    };
    // The case that really deletes must stay last, because role 4 is not inserted again between
    // cases and each case begins by choosing it.
    const Case cases[] = {
        {"active employee", "(5, 'A', 'a', 4, 1)", {{kInUse, ui::mrOk}}, false},
        {"inactive employee", "(5, 'A', 'a', 4, 0)", {{kInUse, ui::mrOk}}, false},
        {"no employee, answered No", nullptr, {{kDeleteAsk, ui::mrNo}}, false},
        {"no employee, answered Yes", nullptr, {{kDeleteAsk, ui::mrYes}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from medewerkers");
        if (c.employee)
            CustomerExec(QStringLiteral("insert into medewerkers (Ident, Naam, Gebruiker, Rol_Id, Active) values ") +
                         c.employee);
        for (const auto& [text, answer] : c.messages) messages->Expect(text, answer);
        Window([&](TFRechten& f) {
            ChooseRol(f.FrRechten, 4);
            f.FrRechten->ADelete->trigger();
            // After a deletion role 3 is the only one left, and the role list and the rights panel
            // must both have moved to it.
            EXPECT_EQ(f.FrRechten->CurrentRolId(), c.deleted ? 3 : 4);
            EXPECT_EQ(f.FrRechten->FrRechtInstel->CurrentRol, c.deleted ? 3 : 4);
        });
        EXPECT_EQ(messages->Pending(), 0);
        // SetUp gives role 4 exactly one row in each of the four tables, so the same number, 1 or
        // 0, fits all the counts.
        const int left = c.deleted ? 0 : 1;
        EXPECT_EQ(Count("rol", "Ident=4"), left);
        EXPECT_EQ(Count("rol_rechten", "Rol_Id=4"), left);
        EXPECT_EQ(Count("rol_meldingen", "Rol_Id=4"), left);
        EXPECT_EQ(Count("rol_team", "Rol_Id=4"), left);
        EXPECT_EQ(Rights(3), QSet<int>({1, 2}));
    }
}

TEST_F(RechtenTest, CopyingARoleCopiesItsRightsNotificationsAndTeams) {
    messages->Expect(kCopied, ui::mrOk);
    int copy = 0;
    Window([&](TFRechten& f) {
        ChooseRol(f.FrRechten, 4);
        f.FrRechten->ACopy->trigger();
        copy = f.FrRechten->CurrentRolId();
        EXPECT_EQ(f.FrRechten->FrRechtInstel->CurrentRol, copy);
        EXPECT_EQ(f.FrRechten->FrRechtInstel->Marked(), QSet<int>({40}));
    });
    // The highest role inserted by SetUp is 4, so a larger number shows that the new role, not its
    // source, is selected after copying.
    ASSERT_GT(copy, 4);
    // The copy loses the semicolons and its name gets a suffix: "Team;leider" becomes
    // "Teamleider_Kopie" and "Leidt;teams" becomes "Leidtteams".
    EXPECT_EQ(Count("rol", QStringLiteral("Ident=%1 and Naam='Teamleider_Kopie' and Oms='Leidtteams'").arg(copy)), 1);
    EXPECT_EQ(Rights(copy), QSet<int>({40}));
    EXPECT_EQ(Count("rol_meldingen", QStringLiteral("Rol_Id=%1 and Melding_Id=101 and Recht=2").arg(copy)), 1);
    EXPECT_EQ(Count("rol_team", QStringLiteral("Rol_Id=%1 and Melding_Id=101 and Team_Id=7").arg(copy)), 1);
    EXPECT_EQ(Rights(4), QSet<int>({40}));
}

TEST_F(RechtenTest, AddingARole) {
    int added = 0;
    // The driver is set up by hand instead of through Window(), because the two editor dialogs
    // must be expected on it as well before Start().
    ui::ModalDriver driver;
    driver.Expect(QStringLiteral("TFRechten"), InWindow([&](TFRechten& f) {
        f.FrRechten->AAdd->trigger();
        // The first editor was cancelled, so there are still the two roles from SetUp.
        EXPECT_EQ(Count("rol"), 2);
        f.FrRechten->AAdd->trigger();
        added = f.FrRechten->CurrentRolId();
        EXPECT_EQ(f.FrRechten->FrRechtInstel->CurrentRol, added);
        EXPECT_TRUE(f.FrRechten->FrRechtInstel->Marked().isEmpty());
    }));
    // The editors are answered in the order they are expected: this one serves the first AAdd and
    // cancels, the next serves the second and accepts.
    driver.ExpectForm<TFEditRol>([](TFEditRol& e) {
        ui::drive::Type(e.ENaam, "Weg");
        ui::drive::Click(e.BNOK);
    });
    driver.ExpectForm<TFEditRol>([](TFEditRol& e) {
        ui::drive::Type(e.ENr, "7");
        ui::drive::Type(e.ENaam, "Planner");
        ui::drive::Type(e.EOms, "Plant");
        ui::drive::Click(e.BOK);
    });
    FRechten->Start();
    // Two roles from SetUp plus the accepted one make 3; the cancelled "Weg" must not be counted.
    EXPECT_EQ(Count("rol"), 3);
    EXPECT_EQ(Count("rol", QStringLiteral("Ident=%1 and Nr=7 and Naam='Planner' and Oms='Plant'").arg(added)), 1);
}

}  // namespace
