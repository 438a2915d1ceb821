// Tests of the social network window, its relation editors and the social network card.
#include "clients/dossier_parts/client_netwerk.h"
#include "clients/dossier_parts/tests/dossier_parts_fixture.h"

#include "core/procs/com_proc.h"
#include "core/ui/edit_memo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/report.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// The tests work on client 30, who starts without relations and relation types. ShowNetwerk blocks
// until the window closes, so a test first registers a handler with a ModalDriver, acts on the
// window inside that handler and closes it there. Stored values are mostly checked after
// ShowNetwerk has returned.
class ClientNetwerkTest : public dossiertest::DossierPartsTest {
protected:
    void SetUp() override {
        DossierPartsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The client is deleted and inserted again rather than updated, so that a field changed by
        // an earlier test, such as the biographic sketch, starts from its default.
        CustomerExec("delete from client_pers_rel; delete from client_prof_rel; delete from client_rel_type; "
                     "delete from clienten where Ident = 30; "
                     "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, NaamContactPers, RelContactPers, "
                     "TelContactPers, HuisArts, HuisArtsTel) values (30, 'Bakker', '', 'Piet', 'Els Bakker', 'zus', "
                     "'0612345678', 'Dr. Vos', '0201234567');");
        // FCvsComProc is a global that may already exist. The flag records whether this fixture
        // made it, so that TearDown deletes it in that case only.
        if (!FCvsComProc) {
            FCvsComProc = new TFCvsComProc;
            ownCvs_ = true;
        }
        window_ = std::make_unique<TFClientNetwerk>();
    }
    void TearDown() override {
        window_.reset();
        // A test that opened no editor leaves these pointers null, and deleting null does nothing.
        // Setting them to null afterwards keeps the next test from using a deleted form.
        delete FEditPersRel;
        FEditPersRel = nullptr;
        delete FEditProfRel;
        FEditProfRel = nullptr;
        delete FEditMemo;
        FEditMemo = nullptr;
        if (ownCvs_) {
            delete FCvsComProc;
            FCvsComProc = nullptr;
        }
        DossierPartsTest::TearDown();
    }
    // Nr runs against Ident on purpose: 72 has Nr 1 and 71 has Nr 2, so the first personal type is
    // 72 and an order by Ident would show up as a failure. Type 73 is deleted and 74 is the single
    // professional type.
    void Types() {
        CustomerExec("insert into client_rel_type (Ident, Nr, Oms, Prof) values (71, '2', 'Familie', 0), "
                     "(72, '1', 'Vrienden', 0), (73, '3', 'Oud', 0), (74, '1', 'Zorg', 1);"
                     "update client_rel_type set Deleted = 1 where Ident = 73;");
    }
    // The card's text for the client, printed on a fixed date.
    QStringList Card(int client) {
        TFClientNetwerkRep rep;
        EXPECT_TRUE(rep.Build(client, 0));
        // The card prints its date on the last line, so a fixed date keeps the expected text the
        // same from day to day.
        rep.QuickRep().SetPrintDate(QDate(2024, 3, 5));
        auto model = rep.QuickRep().Generate();
        QStringList lines;
        // The lines of all pages are joined into one list, so the expected text does not depend on
        // where a page breaks.
        for (int i = 0; i < model->PageCount(); ++i) lines << model->PageLines(i);
        return lines;
    }
    std::unique_ptr<TFClientNetwerk> window_;
    bool ownCvs_ = false;
};

TEST_F(ClientNetwerkTest, ANewPersonalRelationGetsTheFirstTypeAndTheEmptyBirthDate) {
    struct Case {
        const char* what;
        bool types;
        bool accept;
        int rows;
        QString relType;
    };
    // The cancelled case still opens the editor on a new row, so it checks that BNOK leaves
    // nothing behind in the grid or the table. Its relType is not compared, because there is no
    // row to read it from.
    const Case cases[] = {
        {"accepted: the first live type by Nr", true, true, 1, "72"},
        {"cancelled: no row is left", true, false, 0, ""},
        {"no personal types: no type", false, true, 1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Types inserts fixed Idents, so its rows from the previous case have to go before it runs
        // again.
        CustomerExec("delete from client_pers_rel; delete from client_rel_type;");
        if (c.types) Types();
        ui::ModalDriver driver;
        driver.Expect("TFClientNetwerk", [&](ui::Form& f) {
            EXPECT_EQ(f.windowTitle(), "Sociale omgeving: Bakker, Piet");
            EXPECT_LE(f.frameGeometry().width(), f.screen()->availableGeometry().width()) << "wider than the screen";
            EXPECT_EQ(window_->Pager->currentIndex(), 0);
            // The expectation for the editor is registered before InsertClick, because that call
            // opens the editor and returns after it has closed.
            driver.Expect("TFEditPersRel", [&](ui::Form& dlg) {
                drive::Type(drive::Find<ui::DBEdit>(&dlg, "EAchterNaam"), "Jansen");
                drive::Choose(drive::Find<QComboBox>(&dlg, "CBGeslacht"), "V");
                drive::Click(&dlg, c.accept ? "BOK" : "BNOK");
            });
            window_->InsertClick(false);
            EXPECT_EQ(window_->GridPers->Model()->rowCount(), c.rows);
            drive::Click(window_->BClose);
        });
        window_->ShowNetwerk(30, 0);
        EXPECT_EQ(Count("client_pers_rel"), c.rows);
        if (c.rows) {
            // The editor gets just a name and a gender here. The client number and the birth date
            // 2000-01-01, which stands for an empty date, must therefore be filled in by the
            // insert itself.
            EXPECT_EQ(CustomerValue("select concat(Client_Id, '|', AchterNaam, '|', Geslacht, '|', GebDatum) from "
                                    "client_pers_rel"),
                      "30|Jansen|V|2000-01-01");
            EXPECT_EQ(CustomerValue("select RelType from client_pers_rel"), c.relType);
        }
        // Closing the window also closes its query, so the next case opens it anew.
        EXPECT_FALSE(window_->QPers->Active());
    }
}

TEST_F(ClientNetwerkTest, DeletingAsksTheRightQuestion) {
    CustomerExec("insert into client_pers_rel (Client_Id, AchterNaam) values (30, 'Jansen');"
                 "insert into client_prof_rel (Client_Id, Bedrijf) values (30, 'Wijkteam');");
    ui::ModalDriver driver;
    driver.Expect("TFClientNetwerk", [&](ui::Form&) {
        // The second argument is the answer given to the question, and the two kinds of relation
        // use different codes. For a personal relation 7 keeps the row and 6 deletes it; for a
        // professional one 0 keeps it and 1 deletes it. The question is matched on its literal
        // text, so the spelling here has to follow the program.
        messages->Expect("Persoonlijke relatie \"Jansen\" verwijderen?", 7);
        window_->DeleteClick(false);
        messages->Expect("Professionel relatie \"Wijkteam\" verwijderen?", 0);
        window_->DeleteClick(true);
        // Both questions were answered with a refusal, so both rows must still be there before the
        // second round.
        EXPECT_EQ(Count("client_pers_rel") + Count("client_prof_rel"), 2);
        messages->Expect("Persoonlijke relatie \"Jansen\" verwijderen?", 6);
        window_->DeleteClick(false);
        messages->Expect("Professionel relatie \"Wijkteam\" verwijderen?", 1);
        window_->DeleteClick(true);
        EXPECT_EQ(window_->GridPers->Model()->rowCount() + window_->GridProf->Model()->rowCount(), 0);
        // A double click on the remark of an empty list opens nothing.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        // The event goes to the viewport, since that is the widget that receives the mouse in a
        // scroll area. No handler for a memo editor is registered at this point.
        QApplication::sendEvent(window_->MOpmPers->viewport(), &dbl);
        drive::Click(window_->BClose);
    });
    window_->ShowNetwerk(30, 0);
    EXPECT_EQ(Count("client_pers_rel") + Count("client_prof_rel"), 0);
}

TEST_F(ClientNetwerkTest, TheCardPrintsTheTypeOnItsFirstLineAndLeavesOutEmptySections) {
    Types();
    // Smit is inserted before Aarts, yet the card lists Aarts first, so within a type the names
    // are sorted. The types follow their Nr: Vrienden with 1 comes before Familie with 2, although
    // its Ident is higher. Tom Smit's line has no type in front because Bas Aarts already opened
    // that group.
    CustomerExec("insert into client_pers_rel (Client_Id, RelType, AchterNaam, Roepnaam, Tel, Relatie, Geslacht) values "
                 "(30, 71, 'Bakker', 'Els', '0611', 'zus', 'V'), (30, 72, 'Smit', 'Tom', '0622', 'vriend', 'M'), "
                 "(30, 72, 'Aarts', 'Bas', '0633', 'buurman', 'M');"
                 "insert into client_prof_rel (Client_Id, RelType, Bedrijf, ContactPers, Tel, Functie) values "
                 "(30, 74, 'Wijkteam', 'Ria Kok', '0201', 'coach');");
    // The biographic sketch is not printed; the type text stands on the first line of each type.
    EXPECT_EQ(Card(30), (QStringList{"Sociale omgeving:", "Cliënt: | Bakker, Piet", "Contactgegevens",
                                     "Contactpersoon: | Els Bakker", "Relatie: | zus", "Tel.: | 0612345678",
                                     "Huisarts: | Dr. Vos", "Tel.: | 0201234567", "Persoonlijke relaties",
                                     "Relatietype | Naam | Telefoonnr. | Relatie | Geslacht",
                                     "Vrienden | Bas Aarts | 0633 | buurman | M", "Tom Smit | 0622 | vriend | M",
                                     "Familie | Els Bakker | 0611 | zus | V", "Professionele relaties",
                                     "Relatietype | Naam | Telefoonnr. | Bedrijf | Functie",
                                     "Zorg | Ria Kok | 0201 | Wijkteam | coach", "Blz.: 1 | Datum: 05-03-2024"}));

    CustomerExec("delete from client_pers_rel; delete from client_prof_rel;");
    const QString empty = Card(30).join('\n');
    EXPECT_TRUE(empty.contains("Contactgegevens")) << empty.toStdString();
    // The search is case-sensitive. The lower-case word occurs in both section headings but not in
    // the contact details, where "Relatie:" remains on the card.
    EXPECT_FALSE(empty.contains("relaties")) << empty.toStdString();
}

}  // namespace

namespace {

TEST_F(ClientNetwerkTest, ChangesAProfessionalRelationAndTheSketchFromTheWindow) {
    Types();
    CustomerExec("insert into client_prof_rel (Client_Id, RelType, Bedrijf) values (30, 74, 'Wijkteam');");
    ui::ModalDriver driver;
    driver.Expect("TFClientNetwerk", [&](ui::Form&) {
        // Page 2 holds the professional relations and page 0 the sketch. The page is brought to
        // the front before the double click, so that the grid is the visible one.
        window_->Pager->setCurrentIndex(2);
        driver.Expect("TFEditProfRel", [&](ui::Form& dlg) {
            // Only the live professional types are offered.
            EXPECT_EQ(drive::Find<QComboBox>(&dlg, "CBRelType")->count(), 1);
            // The type is left alone in the editor, so the checks on the grid cover a changed
            // field next to one that must survive the edit.
            drive::Type(drive::Find<ui::DBEdit>(&dlg, "EBedrijf"), "Buurtzorg");
            drive::Type(drive::Find<ui::DBEdit>(&dlg, "EPlaats"), "Utrecht");
            drive::Click(&dlg, "BOK");
        });
        drive::DoubleClickCell(window_->GridProf, 0, 1);
        // The grid shows the new name while the window is still open, so the list is refreshed
        // after the editor closes and not just at the next opening.
        EXPECT_EQ(window_->GridProf->CellText(0, 1), "Buurtzorg");
        EXPECT_EQ(window_->GridProf->CellText(0, 0), "Zorg");

        window_->Pager->setCurrentIndex(0);
        // As with the relation editor, the handler has to be waiting before the double click is
        // sent, because the memo editor is modal.
        driver.Expect("TFEditMemo", [&](ui::Form& memo) {
            drive::Type(drive::Find<ui::DBMemo>(&memo, "DBRichEdit"), "Opgegroeid in Zwolle.");
            drive::Click(&memo, "BOK");
        });
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(window_->MBioschets->viewport(), &dbl);
        drive::Click(window_->BClose);
    });
    window_->ShowNetwerk(30, 0);
    // These values are read after the window has closed, which shows that both edits were stored
    // and not merely displayed.
    EXPECT_EQ(CustomerValue("select concat(Bedrijf, '|', Plaats) from client_prof_rel"), "Buurtzorg|Utrecht");
    EXPECT_EQ(CustomerValue("select InfoBioschets from clienten where Ident = 30"), "Opgegroeid in Zwolle.");
}

}  // namespace

namespace {

// The two editors without a caller in the program, on a caller's own query.
TEST_F(ClientNetwerkTest, TheEditorsWithoutATypeSetNoTypeAndAskTheirOwnQuestion) {
    // Live types are present on purpose. The RelType of 0 expected below then shows that these
    // editors pick no type, whereas the window's own insert takes the first one.
    Types();
    db::Query pers, prof;
    // The editors work on queries that the caller owns, so connection and statement are set here.
    // Each query selects the rows of client 30, the same number that is passed to Insert.
    for (db::Query* q : {&pers, &prof}) q->SetConnection(&FData->DBConnection);
    FData->SetSQL(pers, "Select * from client_pers_rel where Client_Id = 30");
    FData->SetSQL(prof, "Select * from client_prof_rel where Client_Id = 30");
    TFEditRelatie relatie;
    TFEditExtRel extRel;
    EXPECT_EQ(relatie.windowTitle(), "Relatie gegevens");
    EXPECT_EQ(extRel.windowTitle(), "Instantie relatie");
    ui::ModalDriver driver;
    // Both handlers are queued in the order in which the Insert calls below open their dialogs.
    driver.Expect("TFEditRelatie", [&](ui::Form& dlg) {
        drive::Type(drive::Find<ui::DBEdit>(&dlg, "EAchterNaam"), "Jansen");
        drive::Click(&dlg, "BOK");
    });
    driver.Expect("TFEditExtRel", [&](ui::Form& dlg) {
        drive::Type(drive::Find<ui::DBEdit>(&dlg, "EBedrijf"), "School");
        drive::Click(&dlg, "BOK");
    });
    EXPECT_TRUE(relatie.Insert(pers, 30));
    EXPECT_TRUE(extRel.Insert(prof, 30));
    EXPECT_EQ(CustomerValue("select concat(AchterNaam, '|', RelType, '|', GebDatum) from client_pers_rel"),
              "Jansen|0|2000-01-01");
    EXPECT_EQ(CustomerValue("select concat(Bedrijf, '|', RelType) from client_prof_rel"), "School|0");

    // The accepting codes differ per editor here too: 6 for the personal relation and 1 for the
    // external one.
    messages->Expect("Kind \"Jansen\" verwijderen?", 6);
    EXPECT_TRUE(relatie.Delete(pers));
    messages->Expect("Externe relatie \"School\" verwijderen?", 1);
    EXPECT_TRUE(extRel.Delete(prof));
    EXPECT_EQ(Count("client_pers_rel") + Count("client_prof_rel"), 0);
}

}  // namespace
