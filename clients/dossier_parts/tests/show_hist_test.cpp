// Tests of the history window: listing, authors, remarks typed in place and the menu.
#include "clients/dossier_parts/show_hist.h"
#include "clients/dossier_parts/tests/dossier_parts_fixture.h"

#include "core/procs/com_proc.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// Drives the history window over clienthistory and medwhistory and checks what it lists, which
// remarks it stores and who may delete. ClientHist and MedwHist show the window modally, so each
// test first registers a handler that inspects the window, acts in it and clicks BClose; the
// database is checked after the call has returned. Lines are inserted directly by the tests,
// except where adding one by hand is the subject. The window is a member so that the handlers can
// reach its controls.
class ShowHistTest : public dossiertest::DossierPartsTest {
protected:
    void SetUp() override {
        DossierPartsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // These people have fixed Idents and the base fixture does not empty their tables, so rows
        // left by an earlier run are removed before the insert.
        CustomerExec("delete from medwhistory; delete from medewerkers where Ident in (61, 62); "
                     "delete from clienten where Ident = 30; "
                     "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam) values (30, 'Bakker', '', 'Piet'); "
                     "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV) values (61, 'Smit', 'Jan', ''), "
                     "(62, 'Berg', 'Anna', 'van den');");
        // The name look-up may already exist; it is created only when absent, and the flag records
        // that this fixture must delete it.
        if (!FCvsComProc) {
            FCvsComProc = new TFCvsComProc;
            ownCvs_ = true;
        }
        window_ = std::make_unique<TFShowHist>();
    }
    void TearDown() override {
        // The window goes first, while the name look-up and the data module still exist.
        window_.reset();
        // An object that was there before this fixture is left alone, since it belongs to someone
        // else.
        if (ownCvs_) {
            delete FCvsComProc;
            FCvsComProc = nullptr;
        }
        DossierPartsTest::TearDown();
    }
    // The owner column is a parameter because it differs per table: Client_Id in clienthistory and
    // Mw_Id in medwhistory. The remark starts empty, so a remark found later was typed in the
    // window.
    void Line(const QString& table, const QString& owner, int id, int author, const QString& datum, const QString& oms) {
        CustomerExec(QString("insert into %1 (%2, Medw_Id, Datum, Omschrijving, Opmerking) values (%3, %4, '%5', '%6', '')")
                         .arg(table, owner)
                         .arg(id)
                         .arg(author)
                         .arg(datum, oms));
    }
    // The listed rows as "Datum|Aangemaakt door|Gebeurtenis".
    QStringList Rows() const {
        QStringList rows;
        ui::DBGrid* g = window_->Grid;
        // Reads the text the grid shows, so date format and author names are checked as the user
        // sees them.
        for (int r = 0; r < g->Model()->rowCount(); ++r)
            rows << QStringList{g->CellText(r, 0), g->CellText(r, 1), g->CellText(r, 2)}.join('|');
        return rows;
    }
    std::unique_ptr<TFShowHist> window_;
    // True only when SetUp created FCvsComProc itself.
    bool ownCvs_ = false;
};

TEST_F(ShowHistTest, ListsTheClientsLinesNewestFirstWithTheirAuthors) {
    // Author 0 stands for no employee; the window shows such a line as made by orvat.
    Line("clienthistory", "Client_Id", 30, 0, "2024-03-01", "door het systeem");
    Line("clienthistory", "Client_Id", 30, 61, "2024-03-05", "eerst gemaakt");
    // Same date as the line before it, so the order must come from the insertion: the later one is
    // listed first.
    Line("clienthistory", "Client_Id", 30, 62, "2024-03-05", "later gemaakt");
    Line("clienthistory", "Client_Id", 31, 61, "2024-03-09", "andere client");
    ui::ModalDriver driver;
    QStringList rows;
    // Starts as true so that the check after the window closes fails if the handler never ran.
    bool readOnly = true;
    driver.Expect("TFShowHist", [&](ui::Form& f) {
        EXPECT_EQ(f.windowTitle(), "Client-historie: Bakker, Piet");
        rows = Rows();
        readOnly = window_->MOpmerking->isReadOnly();
        drive::Click(window_->BClose);
    });
    window_->ClientHist(30);
    // Names are built from first name, prefix and surname: 62 becomes Anna van den Berg, and the
    // empty prefix of 61 leaves no double space in Jan Smit.
    EXPECT_EQ(rows, (QStringList{"05-03-2024|Anna van den Berg|later gemaakt", "05-03-2024|Jan Smit|eerst gemaakt",
                                 "01-03-2024|orvat|door het systeem"}));
    EXPECT_FALSE(readOnly);
}

TEST_F(ShowHistTest, AnEmptyListHasAReadOnlyRemark) {
    // The line is about employee 62 and was written by 61, so mixing up subject and author would
    // show.
    Line("medwhistory", "Mw_Id", 62, 61, "2024-03-05", "van een medewerker");
    ui::ModalDriver driver;
    driver.Expect("TFShowHist", [&](ui::Form&) {
        EXPECT_TRUE(Rows().isEmpty());
        EXPECT_TRUE(window_->MOpmerking->isReadOnly());
        // The read-only state is visible as well, through this background colour.
        EXPECT_EQ(window_->MOpmerking->palette().color(QPalette::Base), QColor(228, 241, 252));
        drive::Click(window_->BClose);
    });
    window_->ClientHist(30);
    // The same window object is opened a second time, now for an employee, and must replace its
    // title and list.
    driver.Expect("TFShowHist", [&](ui::Form& f) {
        EXPECT_EQ(f.windowTitle(), "Medewerker-historie: " + FCvsComProc->GetMedwName(62));
        EXPECT_EQ(Rows(), QStringList{"05-03-2024|Jan Smit|van een medewerker"});
        drive::Click(window_->BClose);
    });
    window_->MedwHist(62);
}

TEST_F(ShowHistTest, ARemarkTypedInPlaceIsKeptWhenAnotherLineIsSelectedAndOnClose) {
    Line("clienthistory", "Client_Id", 30, 61, "2024-03-05", "nieuwste");
    Line("clienthistory", "Client_Id", 30, 61, "2024-03-01", "oudste");
    ui::ModalDriver driver;
    driver.Expect("TFShowHist", [&](ui::Form&) {
        drive::Type(window_->MOpmerking, "eerste opmerking");
        // Selecting the other line has to store the remark typed for the first one; there is no
        // separate save step.
        drive::ClickCell(window_->Grid, 1, 0);
        drive::Type(window_->MOpmerking, "tweede opmerking");
        // The second remark is stored by closing alone, as no other line is selected after it.
        drive::Click(window_->BClose);
    });
    window_->ClientHist(30);
    EXPECT_EQ(CustomerValue("select Opmerking from clienthistory where Omschrijving = 'nieuwste'"), "eerste opmerking");
    EXPECT_EQ(CustomerValue("select Opmerking from clienthistory where Omschrijving = 'oudste'"), "tweede opmerking");
    EXPECT_TRUE(LogRows().isEmpty());
}

TEST_F(ShowHistTest, AddsALineByHandAndOnlyAnAdministratorMayDelete) {
    // Replaces the fixture's user 7 by an employee that exists here, so the new line can show an
    // author's name.
    FUser->UserData.Ident = 61;
    ui::ModalDriver driver;
    driver.Expect("TFShowHist", [&](ui::Form&) {
        EXPECT_FALSE(window_->ActDelete->isVisible());
        // Registered from within the running handler, because the edit dialog opens on top of the
        // history window when the action is triggered.
        driver.Expect("TFEditHist", [&](ui::Form& dlg) {
            drive::Type(drive::Find<ui::DBEdit>(&dlg, "EOms"), "telefonisch contact");
            drive::Click(&dlg, "BOK");
        });
        window_->ActInsert->trigger();
        ASSERT_EQ(Rows().size(), 1);
        EXPECT_EQ(window_->Grid->CellText(0, 1), "Jan Smit");
        // The list was empty at first, which makes the remark read-only; the new line must open it
        // for typing.
        EXPECT_FALSE(window_->MOpmerking->isReadOnly());
        // Delete is not offered, and its action does nothing for a non-administrator.
        window_->ActDelete->trigger();
        drive::Click(window_->BClose);
    });
    window_->ClientHist(30);
    // The line has survived the triggered delete. Lines added by hand carry Cat 100, the current
    // user as author and today's date.
    EXPECT_EQ(Count("clienthistory", "Client_Id = 30 and Cat = 100 and Medw_Id = 61 and Omschrijving = 'telefonisch contact' and "
                                     "Datum = CURDATE()"),
              1);
}

}  // namespace

namespace {

TEST_F(ShowHistTest, AnAdministratorDeletesALine) {
    ASSERT_NO_FATAL_FAILURE(Connect("beheer"));
    FUser->UserData.Admin = true;
    Line("clienthistory", "Client_Id", 30, 61, "2024-03-05", "weg ermee");
    // The window from SetUp was built before the new connection and the administrator flag, so it
    // is replaced by one made after both are set.
    window_ = std::make_unique<TFShowHist>();
    ui::ModalDriver driver;
    driver.Expect("TFShowHist", [&](ui::Form&) {
        EXPECT_TRUE(window_->ActDelete->isVisible());
        // The answer has to be ready before the action is triggered, because the question is asked
        // during that call.
        messages->Expect("Gebeurtenis verwijderen?", 6);
        window_->ActDelete->trigger();
        EXPECT_TRUE(Rows().isEmpty());
        // Deleting the last line brings back the state of an empty list, in which there is nothing
        // to attach a remark to.
        EXPECT_TRUE(window_->MOpmerking->isReadOnly());
        drive::Click(window_->BClose);
    });
    window_->ClientHist(30);
    EXPECT_EQ(Count("clienthistory", "Client_Id = 30"), 0);
}

}  // namespace
