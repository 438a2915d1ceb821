// Tests of the library rights: per employee (set and read back), per section (copy, paste,
// replace, purge) and the settings window's tabs.
#include "core/ui/edit_text.h"
#include "core/ui/select_medw.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "documents/bib_rechten.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using coretest::Count;

// Fixture on a customer database that is emptied and seeded again for each test. The code under
// test reaches its forms through global pointers, so SetUp creates them and TearDown deletes them.
// A test hands its steps to a helper that runs the modal window, and afterwards reads bib_recht
// directly, so what the grids show and what is stored are checked separately.
class BibRechtenTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The insert below names the Deleted column, so it has to exist first. "if not exists"
        // lets the statement run again on a database that already has it.
        CustomerExec("alter table medewerkers add column if not exists Deleted TINYINT NOT NULL DEFAULT 0;");
        // The tables are emptied first so that the fixed Idents can be inserted again. Each
        // employee from 12 on differs in one respect that some list filters on: 12 has an empty
        // login, 13 a NULL login, 14 is inactive, 15 is deleted and 16 sits in team Gamma in
        // region 3. Right 101 is on the inactive section 3, to show which operations reach it.
        CustomerExec(
            "delete from medewerkers; delete from teams; delete from rol; delete from enum_functies;"
            "delete from regios; delete from groep_regios; delete from bib; delete from bib_sectie;"
            "delete from bib_recht; delete from bib_cat;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'West');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1), (5, 2);"
            "insert into teams (Ident, Naam, Regio_Id) values (1, 'Alpha', 1), (2, 'Beta', 2), (3, 'Gamma', 3);"
            "insert into rol (Ident, Nr, Naam) values (1, 1, 'Coach');"
            "insert into enum_functies (Ident, Nr, Functie, IntFunctie) values (1, 1, 'Jobcoach extern', 'Jobcoach');"
            "insert into medewerkers (Ident, Roepnaam, NaamTV, Naam, Gebruiker, Team_Id, Rol_Id, Functie, Active, "
            "Deleted) values (10, 'Jan', 'de', 'Vries', 'jan', 1, 1, 1, 1, 0), (11, 'Piet', NULL, 'Bakker', 'piet', 2, "
            "1, 0, 1, 0), (12, 'Geen', NULL, 'Login', '', 1, 1, 0, 1, 0), (13, 'Null', NULL, 'Login', NULL, 1, 1, 0, 1, "
            "0), (14, 'Oud', NULL, 'Archief', 'oud', 1, 1, 0, 0, 0), (15, 'Weg', NULL, 'Gewist', 'weg', 1, 1, 0, 1, 1),"
            "(16, 'Ver', NULL, 'Weg', 'ver', 3, 1, 0, 1, 0);"
            "insert into bib (Ident, BibNaam) values (1, 'Handboek'), (2, 'Archief');"
            "insert into bib_sectie (Ident, Bib_Id, SectieNaam, Active) values (1, 1, 'Beleid', 1), "
            "(2, 1, 'Formulieren', 1), (3, 1, 'Oud', 0), (4, 1, 'Protocollen', 1), (5, 2, 'Stukken', 1);"
            "insert into bib_recht (Ident, Sectie_Id, Medw_Id, Recht) values (100, 1, 10, 1), (101, 3, 10, 1);");
        Start();
        Connect();
        // The user is Jan himself. His group 5 has groep_regios rows for 0, 1 and 2 but none for
        // region 3, which puts team Gamma and its employee 16 outside his regions.
        FUser->UserData.Ident = 10;
        FUser->UserData.GroepId = 5;
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Reset();
        FObj_Regio->Init();
        FBibInstel = new TFBibInstel;
    }
    void TearDown() override {
        delete FBibInstel;
        FBibInstel = nullptr;
        // SetUp does not create this level picker; one made while a test ran is cleaned up here,
        // and deleting a null pointer does nothing. Setting each global back to null keeps the
        // next test from meeting a dangling pointer.
        delete FSetBibRecht;
        FSetBibRecht = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        CoreDbTest::TearDown();
    }

    // The values come in the order of the grid's rows, so comparing the list checks sorting and
    // row count as well as content.
    static QStringList Column(ui::DBGrid* grid, const QString& field) {
        QStringList out;
        for (int r = 0; r < grid->Model()->rowCount(); ++r) out << grid->Value(r, field).toString();
        return out;
    }
    // Gives the first row whose field has this text, or -1 when there is none.
    static int RowOf(ui::DBGrid* grid, const QString& field, const QString& value) {
        for (int r = 0; r < grid->Model()->rowCount(); ++r)
            if (grid->Value(r, field).toString() == value) return r;
        return -1;
    }
    // Runs the settings window with the action on it.
    void Window(const std::function<void(TFBibInstel&)>& action,
                const std::function<void(ui::ModalDriver&)>& dialogs = {}) {
        ui::ModalDriver driver;
        // The steps are registered before Start(), because they have to run while the window is
        // open. The click on BSluiten comes last and ends the window, so that Start() can return
        // to the test.
        driver.ExpectForm<TFBibInstel>([&](TFBibInstel& f) {
            action(f);
            ui::drive::Click(f.BSluiten);
        });
        // Dialogs opened from within the action are registered after the window itself, which is
        // the order in which they appear.
        if (dialogs) dialogs(driver);
        FBibInstel->Start();
    }
    static void PickLevel(ui::ModalDriver& d, const QString& text, int preset = -1) {
        // text and preset are captured by value because the lambda runs when the picker opens,
        // after PickLevel has returned. A negative preset skips the check of the initially chosen
        // level.
        d.ExpectForm<TFSetBibRecht>([text, preset](TFSetBibRecht& f) {
            EXPECT_EQ(f.windowTitle(), "Recht toekennen");
            if (preset >= 0) {
                EXPECT_EQ(f.CBRecht->currentIndex(), preset);
            }
            ui::drive::Choose(f.CBRecht, text);
            ui::drive::Click(f.BOK);
        });
    }
    // Reads the table itself, not a grid. -1 means there is no row, which differs from a stored 0,
    // the level "Geen".
    int Recht(int sectie, int medw) {
        db::Query q(&FData->DBConnection);
        FData->SetSQL(q, "Select Recht from bib_recht where Sectie_Id = :S and Medw_Id = :M", {{"S", sectie}, {"M", medw}});
        return q.IsEmpty() ? -1 : q.FieldByName("Recht").AsInteger();
    }
};

TEST_F(BibRechtenTest, EmployeesWithALoginInTheRegionsAndActiveSectionsListed) {
    Window([&](TFBibInstel& f) {
        TFrBibRechtMedw& fr = *f.FrMedw;
        // Of the seven seeded employees two remain: 12 and 13 have no login, 14 is inactive, 15 is
        // deleted and 16 belongs to region 3.
        EXPECT_EQ(Column(fr.GridMedw, "LongName"), QStringList({"Jan de Vries", "Piet Bakker"}));
        // The column shows IntFunctie ("Jobcoach"), not the Functie text "Jobcoach extern". Piet's
        // Functie is 0, which has no enum_functies row; he must still be listed, with a blank.
        EXPECT_EQ(Column(fr.GridMedw, "Functie"), QStringList({"Jobcoach", ""}));
        EXPECT_EQ(Column(fr.GridBib, "BibNaam"), QStringList({"Archief", "Handboek"}));
        // Libraries are sorted by name, so Archief (2) comes before Handboek (1) and the library
        // has to be located explicitly.
        ASSERT_TRUE(fr.QBib->Locate("Ident", 1));
        EXPECT_EQ(Column(fr.GridSecties, "SectieNaam"), QStringList({"Beleid", "Formulieren", "Protocollen"}));
        // Jan's two rights are on sections 1 and 3. Section 3 is inactive and not listed, so only
        // Beleid shows a level.
        EXPECT_EQ(Column(fr.GridSecties, "RechtText"), QStringList({"Lezen", "", ""}));
        // Sorting by name, then the other employee's (empty) levels.
        fr.SetSortNaam(true);
        EXPECT_EQ(Column(fr.GridMedw, "LongName"), QStringList({"Jan de Vries", "Piet Bakker"}));
        // Moving the employee cursor is enough to refresh the levels in the section grid.
        ASSERT_TRUE(fr.QMedw->Locate("Ident", 11));
        EXPECT_EQ(Column(fr.GridSecties, "RechtText"), QStringList({"", "", ""}));
    });
}

// The cases share one database and build on each other. Sections 1, 2 and 4 start at 1, no row, no
// row; "Geen" on section 2 gives 1, 0, -1; level 2 on all three gives 2, 2, 2; "Lezen" on Beleid
// gives 1, 2, 2. Setting a level here is exact, so it can lower one too.
TEST_F(BibRechtenTest, LevelsSetPerEmployeeAndReadBack) {
    struct Case {
        const char* name;
        QStringList select;  // sections selected (one: the current row)
        QString level;
        QStringList shown;   // the levels listed afterwards: Beleid, Formulieren, Protocollen
        QList<int> stored;   // Recht of sections 1, 2, 4 for employee 10 (-1: no row)
    };
    // "Geen" is stored as 0 and shown as "--", while a section without a row shows a blank. The
    // first case has both side by side.
    const std::vector<Case> cases = {
        {"none on a section without a row", {"Formulieren"}, "Geen", {"Lezen", "--", ""}, {1, 0, -1}},
        {"three sections at once", {"Beleid", "Formulieren", "Protocollen"}, "Lezen, Opslaan",
         {"Lezen, Opslaan", "Lezen, Opslaan", "Lezen, Opslaan"}, {2, 2, 2}},
        {"lowered on one", {"Beleid"}, "Lezen", {"Lezen", "Lezen, Opslaan", "Lezen, Opslaan"}, {1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        Window(
            [&](TFBibInstel& f) {
                TFrBibRechtMedw& fr = *f.FrMedw;
                ASSERT_TRUE(fr.QMedw->Locate("Ident", 10));
                ASSERT_TRUE(fr.QBib->Locate("Ident", 1));
                // The first click is a plain one and replaces the selection; the later ones hold
                // Ctrl and add to it.
                for (int i = 0; i < c.select.size(); ++i)
                    ui::drive::ClickCell(fr.GridSecties, RowOf(fr.GridSecties, "SectieNaam", c.select[i]), 0,
                                         i == 0 ? Qt::NoModifier : Qt::ControlModifier);
                fr.RechtenWijzigenClick();
                // Even after changing three sections at once, at most one row may remain selected.
                EXPECT_TRUE(fr.GridSecties->SelectedRows().size() <= 1);
                shown = Column(fr.GridSecties, "RechtText");
            },
            [&](ui::ModalDriver& d) { PickLevel(d, c.level); });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(QList<int>({Recht(1, 10), Recht(2, 10), Recht(4, 10)}), c.stored);
        EXPECT_EQ(Count("bib_recht", "Ident = 100 and Sectie_Id = 1"), 1);  // the existing row was updated
        EXPECT_EQ(Recht(3, 10), 1);  // the inactive section is never touched
        EXPECT_EQ(Count("bib_recht", "Medw_Id = 11"), 0);
    }
}

TEST_F(BibRechtenTest, SwitchingTabsStopsAndStartsTheFrames) {
    Window([&](TFBibInstel& f) {
        EXPECT_TRUE(f.FrMedw->QMedw->Active());
        // Leaving a tab closes the datasets of its frame and entering one opens them, so only the
        // visible frame has its queries active. Index 0 is the employee frame, index 1 the section
        // frame.
        f.Tabs->setCurrentIndex(1);
        EXPECT_FALSE(f.FrMedw->QMedw->Active());
        EXPECT_FALSE(f.FrMedw->QBib->Active());
        EXPECT_TRUE(f.FrSectie->GridBib->isVisibleTo(f.FrSectie));  // its own library chooser
        EXPECT_TRUE(f.FrSectie->QSectie->Active());
        f.Tabs->setCurrentIndex(0);
        EXPECT_FALSE(f.FrSectie->QSectie->Active());
        EXPECT_TRUE(f.FrMedw->QMedw->Active());
    });
    // Closing the window must stop the frame that was still in front, just as a tab switch does.
    EXPECT_FALSE(FBibInstel->FrMedw->QMedw->Active());
}

// Adds the form that edits rights per section of one library. It uses the same section frame as
// the second tab of the settings window, but the library is fixed by the call to Edit.
class BibSectieTest : public BibRechtenTest {
protected:
    void SetUp() override {
        BibRechtenTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here
        // before a form is built without the database.
        if (IsSkipped()) return;
        FEditBibRecht = new TFEditBibRecht;
    }
    void TearDown() override {
        delete FEditBibRecht;
        FEditBibRecht = nullptr;
        BibRechtenTest::TearDown();
    }
    void Sections(const std::function<void(TFrBibRechtSectie&)>& action,
                  const std::function<void(ui::ModalDriver&)>& dialogs = {}) {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditBibRecht>([&](TFEditBibRecht& f) {
            // The library is given by Edit(1), so the frame hides the chooser that it does show in
            // the settings window.
            EXPECT_FALSE(f.FrSectie->GridBib->isVisibleTo(f.FrSectie));
            action(*f.FrSectie);
            ui::drive::Click(f.BSluiten);
        });
        if (dialogs) dialogs(driver);
        FEditBibRecht->Edit(1);
    }
};

// Pasting takes the higher of both levels: Jan keeps 2 over the copied 1, Piet gets 3, and Ver
// keeps his 1. Replacing makes the target equal to the source: Jan drops to 1, Piet gets 3, and
// Ver's row disappears although his region is outside the user's.
TEST_F(BibSectieTest, PasteNeverLowersAndReplaceCopiesExactly) {
    // Source Beleid (1): Jan 1, Piet 3. Target Protocollen (4): Jan 2, Ver (other region) 1.
    CustomerExec("insert into bib_recht (Sectie_Id, Medw_Id, Recht) values (1, 11, 3), (4, 10, 2), (4, 16, 1)");
    struct Case {
        const char* name;
        std::function<void(TFrBibRechtSectie&)> op;
        QString question;
        QList<int> target;  // Recht in section 4 of Jan, Piet, Ver (-1: no row)
    };
    const std::vector<Case> cases = {
        {"paste", &TFrBibRechtSectie::RechtenPlakkenClick, "De gekopiëerde rechten van sectie \"Beleid\" toevoegen?",
         {2, 3, 1}},
        {"replace", &TFrBibRechtSectie::RechtenVervangenClick,
         "De rechten van deze sectie vervangen door de gekopiëerde rechten van sectie \"Beleid\" ?", {1, 3, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case changes section 4, so its starting rows are put back before each case.
        // Section 1 is only read and needs no reset.
        CustomerExec("delete from bib_recht where Sectie_Id = 4;"
                     "insert into bib_recht (Sectie_Id, Medw_Id, Recht) values (4, 10, 2), (4, 16, 1)");
        messages->Expect(c.question, 6);
        Sections([&](TFrBibRechtSectie& fr) {
            ASSERT_TRUE(fr.QSectie->Locate("Ident", 1));
            fr.UpdateSectieMenu();
            // Nothing has been copied yet. This also holds in the second case, although the same
            // form object copied in the first one: the copy does not outlast the window.
            EXPECT_FALSE(fr.ActPlakken->isEnabled());
            // Copying takes the section that is current at this moment; moving the cursor to
            // section 4 afterwards makes that the target.
            fr.RechtenKopierenClick();
            ASSERT_TRUE(fr.QSectie->Locate("Ident", 4));
            c.op(fr);
        });
        EXPECT_EQ(QList<int>({Recht(4, 10), Recht(4, 11), Recht(4, 16)}), c.target);
        EXPECT_EQ(Count("bib_recht", "Sectie_Id = 1"), 2);  // the source is unchanged
    }
}

TEST_F(BibSectieTest, NoneRowsShownWhileOpenAndPurgedOnClose) {
    QStringList shown;
    bool docRechtOpen = false;
    Sections(
        [&](TFrBibRechtSectie& fr) {
            ASSERT_TRUE(fr.QSectie->Locate("Ident", 1));
            EXPECT_EQ(Column(fr.GridRechten, "Medewerker"), QStringList({"Jan de Vries"}));
            // Wijzigen opens the picker preset to index 1, Jan's current level in Beleid, after
            // which "Geen" is chosen.
            fr.WijzigenClick();
            shown = Column(fr.GridRechten, "RechtText");
            docRechtOpen = TFEditBibRecht::DocRecht(1, 10);
        },
        [](ui::ModalDriver& d) { PickLevel(d, "Geen", 1); });
    // The row at level 0 stays listed as "--" until the form closes, so the user can still see and
    // change it.
    EXPECT_EQ(shown, QStringList({"--"}));
    EXPECT_TRUE(docRechtOpen);
    // Closing the form removes the row instead of keeping a 0 in the table.
    EXPECT_EQ(Recht(1, 10), -1);
    EXPECT_EQ(Recht(3, 10), 1);  // level 1 rows stay
    // The first argument is a library: Jan's row in section 1 is gone, and his row in section 3 of
    // library 1 still counts, even though that section is inactive. He has no row in library 2,
    // hence false there.
    EXPECT_TRUE(TFEditBibRecht::DocRecht(1, 10));
    EXPECT_FALSE(TFEditBibRecht::DocRecht(2, 10));
    TFEditBibRecht::DelMedw(10);
    EXPECT_FALSE(TFEditBibRecht::DocRecht(1, 10));
}

TEST_F(BibSectieTest, AddAllRaisesLowerLevelsInTheRegionsOnly) {
    // Jan has 1 in Beleid, Piet 3; Ver's team is in a region the user cannot see.
    CustomerExec("insert into bib_recht (Sectie_Id, Medw_Id, Recht) values (1, 11, 3)");
    Sections([](TFrBibRechtSectie& fr) {
        ASSERT_TRUE(fr.QSectie->Locate("Ident", 1));
        // AddAll creates missing rows and raises lower ones, but lowers none. With level 2 chosen,
        // Jan goes from 1 to 2, Piet stays at 3 and employee 12 gets a new row.
        fr.AddAllClick();
    },
             [](ui::ModalDriver& d) { PickLevel(d, "Lezen, Opslaan"); });
    EXPECT_EQ(Recht(1, 10), 2);
    EXPECT_EQ(Recht(1, 11), 3);
    EXPECT_EQ(Recht(1, 12), 2);   // active, without a login: still an employee of the region
    EXPECT_EQ(Recht(1, 14), -1);  // archived
    EXPECT_EQ(Recht(1, 16), -1);  // other region
}

TEST_F(BibSectieTest, SectionWithSubjectsIsNotDeleted) {
    CustomerExec("insert into bib_cat (Sectie_Id, Cat) values (1, 'Onderwerp')");
    // The bib_cat row makes the delete stop at this error, with no confirmation asked. Section 4
    // has no subjects and does get the question.
    messages->Expect(ui::MessageKind::Error,
                     "Beleid bevat nog onderwerpen of documenten. De sectie moet leeg zijn om te kunnen verwijderen!", 1);
    messages->Expect("Protocollen verwijderen?", 6);
    // Gives section 4 a right, so that the count after the delete shows that rights go together
    // with their section.
    CustomerExec("insert into bib_recht (Sectie_Id, Medw_Id, Recht) values (4, 10, 2)");
    Sections([](TFrBibRechtSectie& fr) {
        ASSERT_TRUE(fr.QSectie->Locate("Ident", 1));
        EXPECT_FALSE(fr.SectieDeleteClick());
        ASSERT_TRUE(fr.QSectie->Locate("Ident", 4));
        EXPECT_TRUE(fr.SectieDeleteClick());
    });
    EXPECT_EQ(Count("bib_sectie", "Ident = 1"), 1);
    EXPECT_EQ(Count("bib_sectie", "Ident = 4"), 0);
    EXPECT_EQ(Count("bib_recht", "Sectie_Id = 4"), 0);
    // Both expected messages were shown; an unused one would still be pending.
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(BibSectieTest, AddingATeamKeepsExistingLevelsAndACancelChangesNothing) {
    FSelectTeam = new TFSelectTeam;
    struct Case {
        const char* name;
        bool acceptLevel;
        QList<int> levels;  // Recht in Beleid of Jan, Geen Login, Null Login, Oud Archief
    };
    // The cancelled case comes first and has to leave the seeded rows as they were for the second.
    // When accepted, Jan keeps his 1 although 3 was chosen, so unlike AddAll this does not raise
    // existing levels. The two employees without a login get 3, and the archived one gets nothing.
    const std::vector<Case> cases = {
        {"level picker cancelled", false, {1, -1, -1, -1}},
        {"accepted", true, {1, 3, 3, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sections(
            [](TFrBibRechtSectie& fr) {
                ASSERT_TRUE(fr.QSectie->Locate("Ident", 1));
                fr.AddTeamClick();
            },
            [&](ui::ModalDriver& d) {
                d.ExpectForm<TFSelectTeam>([](TFSelectTeam& f) {
                    ui::drive::ClickCell(f.DBGrid1, 0, 0);  // Alpha
                    ui::drive::Click(f.BOK);
                });
                d.ExpectForm<TFSetBibRecht>([&](TFSetBibRecht& f) {
                    EXPECT_EQ(f.CBRecht->currentIndex(), 1);  // preset with the current row's level
                    ui::drive::Choose(f.CBRecht, "Lezen, Opslaan, Beheer");
                    // The level is chosen before BNOK is clicked too, so a choice by itself must
                    // not store anything.
                    ui::drive::Click(c.acceptLevel ? f.BOK : f.BNOK);
                });
            });
        EXPECT_EQ(QList<int>({Recht(1, 10), Recht(1, 12), Recht(1, 13), Recht(1, 14)}), c.levels);
    }
    delete FSelectTeam;
    FSelectTeam = nullptr;
}

TEST_F(BibSectieTest, NewSectionBelongsToTheLibraryAndItsCreatorManagesIt) {
    FEditText = new TFEditText;
    QStringList listed;
    Sections([&](TFrBibRechtSectie& fr) {
        fr.SectieInsertClick();
        // This grid also lists the inactive section "Oud", which the employee tab leaves out.
        for (int r = 0; r < fr.GridSectie->Model()->rowCount(); ++r)
            listed << fr.GridSectie->Value(r, "SectieNaam").toString();
        // The new section is the current row after the insert, so the rights grid shows its rows:
        // one, at the highest level, for the user who made it.
        EXPECT_EQ(fr.QSectie->FieldByName("SectieNaam").AsString(), "Nieuw");
        EXPECT_EQ(Column(fr.GridRechten, "RechtText"), QStringList({"Lezen, Opslaan, Beheer"}));
    },
             [](ui::ModalDriver& d) {
                 d.ExpectForm<TFEditText>([](TFEditText& f) {
                     ui::drive::Type(f.EText, "Nieuw");
                     ui::drive::Click(f.BOK);
                 });
             });
    EXPECT_EQ(listed, QStringList({"Beleid", "Formulieren", "Nieuw", "Oud", "Protocollen"}));
    EXPECT_EQ(Count("bib_sectie", "SectieNaam = 'Nieuw' and Bib_Id = 1 and Active = 1"), 1);
    EXPECT_EQ(Count("bib_recht br join bib_sectie s on s.Ident = br.Sectie_Id",
                    "s.SectieNaam = 'Nieuw' and br.Medw_Id = 10 and br.Recht = 3"),
              1);
    delete FEditText;
    FEditText = nullptr;
}

}  // namespace
