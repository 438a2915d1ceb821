// Tests of the job functions window and the teams window, driven as a user would.
#include "core/procs/com_proc.h"
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "hr/fr_teams.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/modal_driver.h"
#include "startup/functies.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>


#include <functional>
#include <memory>

namespace {

using coretest::Count;

// Opens the functions and teams windows as modal forms, works their buttons and editors through
// queued handlers, and checks the outcome in the customer database. A test queues a handler for
// each form and an expected answer for each message before the step that brings them up, since
// Start returns only when the window is closed. FunctiesTest seeds the rows and owns the windows,
// which stay alive between two Starts in one test. ProfielTest builds on it with a scratch folder
// on a file server, temporary local folders and a granted right, to follow a profile file from the
// local disk to the server.
class FunctiesTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The rows are chosen for their contrasts: function 1 has a holder but no document,
        // function 2 a document but no holder. Team 2 is inactive, and groups 3 and 4 each reach a
        // different region.
        CustomerExec(
            "delete from enum_functies; delete from medewerkers; delete from teams; delete from regios;"
            "delete from groep_regios;"
            "insert into enum_functies (Ident, Nr, Functie, IntFunctie, Doc_Id) values "
            "(1, 1, 'Jobcoach extern', 'Jobcoach', 0), (2, 2, 'Begeleider', 'Begel', 7);"
            "insert into medewerkers (Ident, Naam, Roepnaam, Functie, Active, Groep_Id) values "
            "(5, 'Vries', 'Jan', 1, 0, 3), (6, 'Bakker', 'Piet', 0, 1, 3), (7, 'Zwart', 'Anna', 0, 1, 4);"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (3, 1), (4, 2);"
            "insert into teams (Ident, Naam, Regio_Id, MICManager, Active) values (1, 'Alpha', 1, 6, 1), "
            "(2, 'Oud', 1, 0, 0);");
        Start();
        Connect();
        // Only the two windows are made here. The editors have globals as well, which TearDown
        // deletes if they were set.
        FFuncties = new TFFuncties;
        FTeams = new TFTeams;
    }
    void TearDown() override {
        // Guarded: a window deleted with another one must not be deleted twice.
        QList<QPointer<ui::Form>> forms{FFuncties, FTeams, FEditFunctie, FEditTeam};
        // A QPointer turns null when its object is destroyed, and deleting null does nothing, so
        // the order of the list does not matter.
        for (const QPointer<ui::Form>& f : forms) delete f.data();
        // The globals are plain pointers and do not clear themselves; left alone they would dangle
        // into the next test.
        FFuncties = nullptr;
        FTeams = nullptr;
        FEditFunctie = nullptr;
        FEditTeam = nullptr;
        CoreDbTest::TearDown();
    }
    // Opens the functions window, runs the action on its frame and closes it.
    void Functions(const std::function<void(TFrFuncties&)>& action,
                   const std::function<void(ui::ModalDriver&)>& dialogs = {}) {
        // Each call has its own driver, so no handler is left over from an earlier call. The
        // window's handler is queued first because the editors open from inside its action.
        ui::ModalDriver driver;
        driver.ExpectForm<TFFuncties>([&](TFFuncties& f) {
            action(*f.FrFuncties);
            ui::drive::Click(f.BSluiten);
        });
        if (dialogs) dialogs(driver);
        FFuncties->Start();
    }
};

TEST_F(FunctiesTest, AddEditAndCancelThroughTheEditor) {
    struct Case {
        const char* name;
        std::function<void(TFrFuncties&)> action;
        bool accept;
        int rows;          // enum_functies rows afterwards
        const char* where; // a row that must then exist
    };
    // The cases share one database and run in order, so the counts build up: 2 seeded rows, still
    // 2 after the cancel, 3 after the add and 3 after the edit.
    const std::vector<Case> cases = {
        {"add, cancelled", &TFrFuncties::InsertClick, false, 2, "Ident in (1, 2)"},
        {"add", &TFrFuncties::InsertClick, true, 3, "Nr = 9 and Functie = 'Coach' and IntFunctie = 'Co'"},
        {"edit", [](TFrFuncties& fr) {
             // A failed ASSERT leaves only this lambda; the editor then never opens and the checks
             // after the window closes still run.
             ASSERT_TRUE(fr.QFuncties->Locate("Ident", 2));
             fr.EditClick();
         },
         true, 3, "Ident = 2 and Nr = 9 and Functie = 'Coach'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Functions(c.action, [&](ui::ModalDriver& d) {
            d.ExpectForm<TFEditFunctie>([&](TFEditFunctie& e) {
                EXPECT_EQ(e.windowTitle(), "Functie");
                // Typing replaces what the field held: in the edit case function 2 starts as Nr 2,
                // 'Begeleider' and must end as Nr 9, 'Coach'.
                ui::drive::Type(e.ENr, "9");
                ui::drive::Type(e.EIntFunctie, "Co");
                ui::drive::Type(e.EFunctie, "Coach");
                if (c.accept) {
                    ui::drive::PressEnter(e.EFunctie);  // Enter in the external name accepts
                } else {
                    ui::drive::Click(e.BNOK);
                }
            });
        });
        EXPECT_EQ(Count("enum_functies"), c.rows);
        // At least one, not exactly one, because the condition of the first case matches both
        // seeded rows.
        EXPECT_GE(Count("enum_functies", c.where), 1);
    }
}

TEST_F(FunctiesTest, DeleteRefusedWhileAnEmployeeHasTheFunction) {
    // Employee 5 is archived but still holds function 1.
    messages->Expect(ui::MessageKind::Confirmation, TFrFuncties::InUseText, 1);
    // The question is expected once, for function 2. For function 1 the refusal comes in its
    // place, so a question there would be one too many.
    messages->Expect("Functie verwijderen?", 6);
    bool refused = true, deleted = false;
    Functions([&](TFrFuncties& fr) {
        ASSERT_TRUE(fr.QFuncties->Locate("Ident", 1));
        // DeleteClick returns whether the row was deleted, hence the negation; the counts below
        // confirm both answers in the table.
        refused = !fr.DeleteClick();
        ASSERT_TRUE(fr.QFuncties->Locate("Ident", 2));
        deleted = fr.DeleteClick();
    });
    EXPECT_TRUE(refused);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Count("enum_functies", "Ident = 1"), 1);
    EXPECT_EQ(Count("enum_functies", "Ident = 2"), 0);
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(FunctiesTest, ProfileItemOnlyForAFunctionWithAProfile) {
    QStringList shown;
    Functions([&](TFrFuncties& fr) {
        for (int id : {1, 2}) {
            ASSERT_TRUE(fr.QFuncties->Locate("Ident", id));
            // No menu is opened here, so the update that sets the item's visibility for the
            // current row is called directly.
            fr.UpdateMenu();
            // Joins the grid's text and the item's state: Doc_Id 0 gives "Nee-", Doc_Id 7 gives
            // "Ja+".
            shown << fr.QFuncties->FieldByName("Profiel").AsString() + (fr.ActProfielOpen->isVisible() ? "+" : "-");
        }
        // A profile row that is gone: the user is told.
        messages->Expect(ui::MessageKind::Confirmation, TFrFuncties::NoProfileText, 1);
        // The cursor still stands on function 2 from the loop, the one whose Doc_Id is filled.
        fr.ProfielOpenClick();
    });
    EXPECT_EQ(shown, QStringList({"Nee-", "Ja+"}));
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(FunctiesTest, ClosingOpensTheSharedFunctionListWithTheChanges) {
    // Closed beforehand, so that finding it active afterwards proves the window's run opened it.
    FData->QEnum_Functies->Close();
    Functions([](TFrFuncties& fr) { fr.InsertClick(); },
              [](ui::ModalDriver& d) {
                  d.ExpectForm<TFEditFunctie>([](TFEditFunctie& e) {
                      ui::drive::Type(e.EFunctie, "Nieuw");
                      ui::drive::Click(e.BOK);
                  });
              });
    ASSERT_TRUE(FData->QEnum_Functies->Active());
    EXPECT_TRUE(FData->QEnum_Functies->Locate("Functie", "Nieuw"));
    // The window is closed but not deleted, so its frame can still be asked; its own query must
    // not stay open.
    EXPECT_FALSE(FFuncties->FrFuncties->QFuncties->Active());
}

// A function needs its external name and a team its name: "Accepteren" says so and the dialog
// stays open; a name typed then is stored.
TEST_F(FunctiesTest, AFunctionAndATeamNeedAName) {
    Functions(&TFrFuncties::InsertClick, [&](ui::ModalDriver& d) {
        d.ExpectForm<TFEditFunctie>([&](TFEditFunctie& e) {
            ui::drive::Type(e.ENr, "9");
            ui::drive::Type(e.EIntFunctie, "Co");
            // Set just before the click, while the external name is still empty; the other two
            // fields are filled, so the name alone causes the warning.
            messages->Expect(ui::MessageKind::Warning, TFEditFunctie::NameRequired, ui::mrOk);
            ui::drive::Click(e.BOK);
            EXPECT_TRUE(e.isVisible());
            ui::drive::Type(e.EFunctie, "Coach");
            ui::drive::Click(e.BOK);
        });
    });
    EXPECT_EQ(Count("enum_functies", "Nr = 9 and Functie = 'Coach' and IntFunctie = 'Co'"), 1);

    ui::ModalDriver driver;
    // InsertClick waits for the editor, so the handler queued below runs in the middle of this
    // one, before "Sluiten" is clicked.
    driver.ExpectForm<TFTeams>([&](TFTeams& f) {
        f.FrTeams->InsertClick();
        ui::drive::Click(f.BSluiten);
    });
    driver.ExpectForm<TFEditTeam>([&](TFEditTeam& e) {
        // Two spaces must count as no name, just like an empty field.
        ui::drive::Type(e.ENaam, "  ");
        ui::drive::Type(e.EBeschrijving, "Zonder naam");
        messages->Expect(ui::MessageKind::Warning, TFEditTeam::NameRequired, ui::mrOk);
        ui::drive::Click(e.BOK);
        EXPECT_TRUE(e.isVisible());
        ui::drive::Click(e.BNOK);
    });
    FTeams->Start();
    // Looked up by description, because a team stored by mistake would have a blank name.
    EXPECT_EQ(Count("teams", "Beschrijving = 'Zonder naam'"), 0);
}

TEST_F(FunctiesTest, TeamsAddEditRetireAndFrameMadeOnce) {
    // Kept outside the handler to compare the frame of the first Start with that of the second.
    TFrTeams* first = nullptr;
    QStringList listed;
    ui::ModalDriver driver;
    driver.ExpectForm<TFTeams>([&](TFTeams& f) {
        first = f.FrTeams;
        TFrTeams& fr = *f.FrTeams;
        // Each line is name, MMNaam and MANaam. Alpha has MICManager 6, which gives "Piet Bakker",
        // and nothing in the last part.
        for (fr.QTeams->First(); !fr.QTeams->Eof(); fr.QTeams->Next())
            listed << fr.QTeams->FieldByName("Naam").AsString() + "|" + fr.QTeams->FieldByName("MMNaam").AsString() +
                          "|" + fr.QTeams->FieldByName("MANaam").AsString();
        fr.InsertClick();  // cancelled
        // The two inserts take the two editor handlers in the order they were queued: 'Leeg' is
        // cancelled, then 'Beta' is accepted.
        fr.InsertClick();  // accepted
        ASSERT_TRUE(fr.QTeams->Locate("Ident", 1));
        messages->Expect("Team \"Alpha\" verwijderen?", 6);
        fr.DeleteClick();
        ui::drive::Click(f.BSluiten);
    });
    driver.ExpectForm<TFEditTeam>([](TFEditTeam& e) {
        ui::drive::Type(e.ENaam, "Leeg");
        ui::drive::Click(e.BNOK);
    });
    driver.ExpectForm<TFEditTeam>([](TFEditTeam& e) {
        ui::drive::Type(e.ENaam, "Beta");
        ui::drive::Type(e.EBeschrijving, "Nieuw team");
        ui::drive::Click(e.BOK);
    });
    FTeams->Start();
    EXPECT_EQ(listed, QStringList({"Alpha|Piet Bakker|"}));  // the retired team is not listed
    EXPECT_EQ(Count("teams", "Naam = 'Leeg'"), 0);
    EXPECT_EQ(Count("teams", "Naam = 'Beta' and Beschrijving = 'Nieuw team' and Active = 1"), 1);
    // Deleting a team only sets Active to 0; the row stays, which lets the second half of the test
    // bring it back.
    EXPECT_EQ(Count("teams", "Ident = 1 and Active = 0"), 1);

    // Editing: the candidates are the active employees whose group reaches the team's region.
    CustomerExec("update teams set Active = 1 where Ident = 1");
    QStringList candidates;
    driver.ExpectForm<TFTeams>([&](TFTeams& f) {
        EXPECT_EQ(f.FrTeams, first);  // made once
        ASSERT_TRUE(f.FrTeams->QTeams->Locate("Ident", 1));
        f.FrTeams->EditClick();
        ui::drive::Click(f.BSluiten);
    });
    driver.ExpectForm<TFEditTeam>([&](TFEditTeam& e) {
        // Team 1 is in region 1, which group 3 reaches. That leaves employees 5 and 6; 5 is not
        // active, and 7 is in group 4, which reaches only region 2. So only Piet Bakker remains.
        for (e.QMedw->First(); !e.QMedw->Eof(); e.QMedw->Next()) candidates << e.QMedw->FieldByName("LongName").AsString();
        // The team had manager 6; after clearing and accepting, the column must hold 0.
        ui::drive::Click(e.BClearManager);
        ui::drive::Click(e.BOK);
    });
    FTeams->Start();
    EXPECT_EQ(candidates, QStringList({"Piet Bakker"}));
    EXPECT_EQ(Count("teams", "Ident = 1 and MICManager = 0"), 1);
}

// Function profiles on the loopback file server.
class ProfielTest : public FunctiesTest {
protected:
    static QString Env(const char* key) { return testsupport::TestEnv::Get().Value(key); }
    void SetUp() override {
        FunctiesTest::SetUp();
        // A skip inside the base SetUp ends only that function, so without this check the setup
        // would go on without a database.
        if (IsSkipped()) return;
        ORVAT_REQUIRE_SERVICE("sftp");
        // Process id and a random hex number keep runs on the same server apart, as in
        // "df-1234-9f3a".
        scratch_ = QString("df-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate(), 0, 16);
        // Parents come before children; the empty entry makes the scratch folder itself.
        for (const char* dir : {"", "/accounts", "/accounts/acme", "/accounts/acme/documents"})
            ASSERT_NO_FATAL_FAILURE(testsupport::MakeServerFolder(scratch_ + dir));
        FSettings->FirstInit(Host());
        FSFtpUnit = new TFSFtpUnit;
        const TFSFtpUnit::Server server{Env("ORVAT_SFTP_HOST"), Env("ORVAT_SFTP_PORT").toInt(), Env("ORVAT_SFTP_USER"),
                                        Env("ORVAT_SFTP_PASSWORD"), scratch_ + "/",
                                        testsupport::TestEnv::Get().SftpHostKey()};
        // Captures the server by value, because the local variable is gone when the unit asks for
        // it.
        FSFtpUnit->ServerSource = [server] { return server; };
        FSFtpUnit->KeyFolderOverride = keys_.path();
        FSFtpUnit->ReconnectPauseMs = 0;
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        // Right 40 comes from a constant query instead of the role's rows; the assertion stops the
        // test early if it is not picked up.
        FData->SetSQL(*FUser->QRolRecht, "select 40 as Rechten_Id");
        ASSERT_TRUE(FUser->IsBevoegd(40));
        TFCvsComProc::SetLocalWorkFolder(work_.filePath("Docs_7"));
        // A static value, shortened for the test and set back to 3000 in TearDown so that it does
        // not leak into other tests.
        TFCvsComProc::CopyRetryPauseMs = 50;
        CustomerExec("delete from documenten");
    }
    void TearDown() override {
        TFCvsComProc::CopyRetryPauseMs = 3000;
        TFCvsComProc::SetLocalWorkFolder(QString());
        delete FSFtpUnit;
        FSFtpUnit = nullptr;
        // The name is empty when SetUp stopped early. Without this check the path would be the
        // server's root folder, and everything in it would be removed.
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        FunctiesTest::TearDown();
    }
    QString Dossier(const QString& name) const {
        // The same folder SetUp made through the server, seen here as a path on the local disk, so
        // files can be checked without the code under test.
        return Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents/" + name;
    }
    QString LocalFile(const QString& name, const QByteArray& data) {
        QFile f(local_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        // The file is closed when f goes out of scope, which also writes out buffered data before
        // the caller uses the path.
        return f.fileName();
    }
    QString Bestand(int func) {
        db::Query q(&FData->DBConnection);
        // Joins through Doc_Id, so it gives the file the function points to now, and an empty
        // string when there is no such document.
        FData->SetSQL(q, "Select d.Bestand from documenten d join enum_functies f on f.Doc_Id = d.Ident where f.Ident = :F",
                      {{"F", func}});
        return q.IsEmpty() ? QString() : q.FieldByName("Bestand").AsString();
    }

    QString scratch_;
    // These folders delete themselves with the fixture object, after TearDown has run.
    QTemporaryDir work_, keys_, local_;
};

TEST_F(ProfielTest, ReplacingKeepsOneProfileAndRemovesTheOldFile) {
    const QString v1 = LocalFile("profiel.docx", "versie 1");
    const QString v2 = LocalFile("profiel2.docx", "versie 2");
    QString pick;
    QString first;
    Functions([&](TFrFuncties& fr) {
        // Stands in for the file dialog. It captures pick by reference, so each later assignment
        // decides what the next click chooses; an empty string means cancelled.
        fr.ChooseFile = [&] { return pick; };
        ASSERT_TRUE(fr.QFuncties->Locate("Ident", 1));
        pick = v1;
        ASSERT_TRUE(fr.ProfielAddClick());
        first = Bestand(1);
        EXPECT_EQ(fr.QFuncties->FieldByName("Profiel").AsString(), "Ja");
        // A cancelled pick keeps the profile there is.
        pick.clear();
        // A cancel must return false and leave the link alone, so the same file name is read
        // again.
        EXPECT_FALSE(fr.ProfielAddClick());
        EXPECT_EQ(Bestand(1), first);
        pick = v2;
        ASSERT_TRUE(fr.ProfielAddClick());
    });
    const QString second = Bestand(1);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    // Three clicks, of which one was cancelled, must leave one document row: the second profile
    // replaces the first.
    EXPECT_EQ(Count("documenten", "Client_Id = 1 and MasterType = 6"), 1);
    EXPECT_FALSE(QFile::exists(Dossier(first)));
    QFile f(Dossier(second));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Reading the content shows that the new file was really sent, not only that a new name was
    // stored.
    EXPECT_EQ(f.readAll(), QByteArray("versie 2"));
}

}  // namespace
