// The price list on MariaDB, driven offscreen: items added, changed and deleted (cancel, a
// refused write, a second workstation), the picker that puts an item on an invoice, the search
// bar on the column titles and the help buttons.
#include "invoicing/edit_fact_reg.h"
#include "invoicing/fact_prijslijst.h"

#include "core/data/install_settings.h"
#include "core/tests/core_db_fixture.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/sys/url.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

void PrijsType(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch == u'.' ? Qt::Key_Period : 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &press);
    }
}

class FactPrijslijstTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec("drop trigger if exists prijs_refuses; delete from factprijslijst; delete from factuur; delete from factreg;"
                     "insert into factuur (Ident, FactNum, Naam, `BTW%`, Product, FactDate) values (611, '25-0611', 'Gemeente Aa', 21, 99, '2025-03-31');");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        list = std::make_unique<TFrFactPrijsLijst>();
        list->Setup(false, {});
        list->Activate(true);
    }
    void TearDown() override {
        CustomerExec("drop trigger if exists prijs_refuses");
        list.reset();
        for (QObject* o : std::initializer_list<QObject*>{FEditPrijsLijst, FSelectPrijsLijst, FEditFactReg}) delete o;
        FEditPrijsLijst = nullptr;
        FSelectPrijsLijst = nullptr;
        FEditFactReg = nullptr;
        CoreDbTest::TearDown();
    }
    static QString Items() {
        return CustomerValue("select group_concat(concat_ws('|', VlgNr, Omschrijving, ArtNr, Prijs + 0e0) order by VlgNr separator ' / ')"
                             " from factprijslijst");
    }
    // Fills the editor and closes it with accept or cancel.
    static std::function<void(TFEditPrijsLijst&)> Fill(const QString& nr, const QString& oms, const QString& price, bool accept) {
        return [=](TFEditPrijsLijst& d) {
            EXPECT_EQ(d.windowTitle(), "Prijslijst Item");
            PrijsType(d.EVlgNr, nr);
            d.MOms->setPlainText(oms);
            PrijsType(d.EArtNr, "A-" + nr);
            PrijsType(d.EPrijs, price);
            drive::Click(accept ? d.BOK : d.BNOK);
        };
    }
    std::unique_ptr<TFrFactPrijsLijst> list;
};

// An item added is kept only when accepted, a typed "12.5" being twelve and a half; a change and a
// deletion follow the answer; a refused write is told and leaves the stored item as it was.
TEST_F(FactPrijslijstTest, ItemsAreAddedChangedAndDeleted) {
    struct Case {
        const char* what;
        bool accept;
        QString items;
    };
    const Case cases[] = {
        {"cancelled", false, ""},
        {"accepted", true, "7|Intake|A-7|12.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ModalDriver d;
        d.ExpectForm<TFEditPrijsLijst>(Fill("7", "Intake", "12.50", c.accept));
        list->Toevoegen();
        EXPECT_EQ(Items(), c.items);
        EXPECT_EQ(Count("factprijslijst"), c.accept ? 1 : 0);
    }
    EXPECT_EQ(list->DBGrid1->model()->index(0, 3).data().toString(), "12,50");

    CustomerExec("CREATE TRIGGER prijs_refuses BEFORE UPDATE ON factprijslijst FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    messages->Expect(editdlg::kNotSaved, ui::mrOk);
    {
        ui::ModalDriver d;
        d.ExpectForm<TFEditPrijsLijst>(Fill("8", "Gesprek", "30", true));
        list->Wijzigen();
    }
    CustomerExec("drop trigger prijs_refuses");
    EXPECT_EQ(Items(), "7|Intake|A-7|12.5");
    {
        ui::ModalDriver d;
        d.ExpectForm<TFEditPrijsLijst>(Fill("8", "Gesprek", "30.25", true));
        list->Wijzigen();
    }
    EXPECT_EQ(Items(), "8|Gesprek|A-8|30.25");
    // Another workstation deletes the item while it is open here: the change is not written as
    // a new item, and the user is told that it was deleted.
    messages->Expect(editdlg::kNotSaved + u' ' + db::WriteConflict(db::WriteConflict::Kind::Deleted, {}).Message(), ui::mrOk);
    {
        ui::ModalDriver d;
        d.ExpectForm<TFEditPrijsLijst>([](TFEditPrijsLijst& e) {
            coretest::Databases::Get().customer->Exec("delete from factprijslijst");
            Fill("9", "Weg", "1", true)(e);
        });
        list->Wijzigen();
    }
    EXPECT_EQ(Count("factprijslijst"), 0);
    CustomerExec("insert into factprijslijst (VlgNr, Omschrijving, ArtNr, Prijs) values (8, 'Gesprek', 'A-8', 30.25)");
    list->Reload();

    messages->Expect(TFEditPrijsLijst::kDeleteQuestion, ui::mrNo);
    list->Verwijderen();
    EXPECT_EQ(Count("factprijslijst"), 1);
    messages->Expect(TFEditPrijsLijst::kDeleteQuestion, ui::mrYes);
    list->Verwijderen();
    EXPECT_EQ(Count("factprijslijst"), 0);
    EXPECT_EQ(messages->Pending(), 0);
}

// The picker gives nothing from an empty list; a picked item becomes an invoice line with the
// item's number, text and price.
TEST_F(FactPrijslijstTest, ThePickerPutsAnItemOnAnInvoice) {
    FSelectPrijsLijst = new TFSelectPrijsLijst;
    QString oms;
    int nr = 0;
    db::Currency prijs;
    {
        ui::ModalDriver d;
        d.ExpectForm<TFSelectPrijsLijst>([](TFSelectPrijsLijst& f) { drive::Click(f.BOK); });
        EXPECT_FALSE(FSelectPrijsLijst->Select(oms, nr, prijs));
    }
    CustomerExec("insert into factprijslijst (VlgNr, Omschrijving, ArtNr, Prijs) values (3, 'Training', 'T', 45),"
                 " (7, 'Intake', 'I', 33.33)");
    {
        ui::ModalDriver d;
        d.ExpectForm<TFSelectPrijsLijst>([](TFSelectPrijsLijst& f) {
            EXPECT_EQ(f.FrFactPrijslijst1->DBGrid1->model()->rowCount(), 2);
            f.FrFactPrijslijst1->QPrijslijst->Locate("VlgNr", 7);
            drive::Click(f.BNOK);
        });
        EXPECT_FALSE(FSelectPrijsLijst->Select(oms, nr, prijs));
    }
    {
        ui::ModalDriver d;
        d.ExpectForm<TFSelectPrijsLijst>([](TFSelectPrijsLijst& f) {
            f.FrFactPrijslijst1->QPrijslijst->Locate("VlgNr", 7);
            // A double click on the item picks it.
            emit f.FrFactPrijslijst1->DBGrid1->rowDoubleClicked(f.FrFactPrijslijst1->DBGrid1->Row());
        });
        ASSERT_TRUE(FSelectPrijsLijst->Select(oms, nr, prijs));
    }
    EXPECT_EQ(oms, "Intake");
    EXPECT_EQ(nr, 7);
    EXPECT_EQ(prijs, db::Currency::FromString(u"33.33"));

    db::Query fact(&FData->DBConnection);
    ASSERT_TRUE(FData->SetSQL(fact, "select * from factuur where Ident = 611"));
    db::Query reg(&FData->DBConnection);
    reg.SetUpdateTable("factreg");
    reg.SetKeyFields("Ident");
    reg.SetMasterSource(&fact, "Ident", "Fact_Id");
    FData->SetSQL(reg, "select * from factreg where Fact_Id = :Fact_Id order by VlgNr");
    ASSERT_TRUE(reg.Active());
    FEditFactReg = new TFEditFactReg;
    ui::ModalDriver d;
    d.ExpectForm<TFEditFactReg>([](TFEditFactReg& f) {
        PrijsType(f.EAantal, "2");
        drive::Click(f.BOK);
    });
    ASSERT_TRUE(FEditFactReg->InsertItem(reg, oms, nr, prijs));
    EXPECT_EQ(CustomerValue("select concat_ws('|', VlgNr, Omschrijving, Aantal + 0e0, Prijs + 0e0) from factreg where Fact_Id = 611"),
              "7|Intake|2|33.33");
}

// A click on a column title opens the search bar on that column and filters through it; an item
// added while filtered stays filtered when it matches and shows the whole list when it does
// not; the list put away closes the bar.
TEST_F(FactPrijslijstTest, TheColumnTitlesOpenTheSearchBar) {
    CustomerExec("insert into factprijslijst (VlgNr, Omschrijving, ArtNr, Prijs) values (1, 'Intake', 'I', 75),"
                 " (2, 'Training groep', 'T', 45), (3, 'Training individueel', 'T2', 60)");
    list->show();
    list->Reload();
    ASSERT_EQ(list->QPrijslijst->RecordCount(), 3);
    struct Case {
        const char* what;
        QString oms;
        bool barStays;
        int filtered, rows;
    };
    const Case cases[] = {
        {"matching", "Training online", true, 2, 3},
        {"not matching", "Verslag", false, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive::ClickTitle(list->DBGrid1, list->DBGrid1->ColumnOfField("Omschrijving"));
        ASSERT_TRUE(list->FrSearch1->IsOpen());
        EXPECT_EQ(list->FrSearch1->LSearch->text(), "Zoek/Filter Omschrijving:");
        list->FrSearch1->ESearch->setText("train");
        list->FrSearch1->sbFilterClick();
        EXPECT_EQ(list->QPrijslijst->RecordCount(), c.filtered);
        {
            ui::ModalDriver d;
            d.ExpectForm<TFEditPrijsLijst>(Fill("9", c.oms, "10", true));
            list->Toevoegen();
        }
        EXPECT_EQ(list->FrSearch1->IsOpen(), c.barStays);
        EXPECT_EQ(list->QPrijslijst->RecordCount(), c.rows);
        EXPECT_EQ(list->QPrijslijst->FieldByName("Omschrijving").AsString(), c.oms) << "the new item is current";
    }
    drive::ClickTitle(list->DBGrid1, list->DBGrid1->ColumnOfField("ArtNr"));
    EXPECT_EQ(list->FrSearch1->LSearch->text(), "Zoek/Filter Artikelnr.:");
    list->FrSearch1->ESearch->setText("T2");
    list->FrSearch1->sbFilterClick();
    EXPECT_EQ(list->QPrijslijst->RecordCount(), 1);
    list->Activate(false);
    EXPECT_FALSE(list->FrSearch1->IsOpen());
    list->Activate(true);
    EXPECT_EQ(list->QPrijslijst->RecordCount(), 5);
}

// The list's help button and the picker's open the invoicing help page; inside the picker the
// list shows neither its caption nor its own help button.
TEST_F(FactPrijslijstTest, TheHelpButtonsOpenTheInvoicingHelp) {
    QStringList opened;
    sys::SetUrlOpener([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    FHelp = new TFHelp;
    FHelp->Init(TFInstallSettings::FromText("[Web]\nHelpUrl=https://wiki.example/index.php?title=\n"));
    list->show();
    EXPECT_EQ(list->BHelp->toolTip(), "Help informatie");
    list->BHelp->click();
    FSelectPrijsLijst = new TFSelectPrijsLijst;
    {
        ui::ModalDriver d;
        d.ExpectForm<TFSelectPrijsLijst>([](TFSelectPrijsLijst& f) {
            EXPECT_TRUE(f.FrFactPrijslijst1->BHelp->isHidden());
            EXPECT_TRUE(f.FrFactPrijslijst1->LCaption->isHidden());
            EXPECT_FALSE(f.BHelp->isHidden());
            f.BHelp->click();
            drive::Click(f.BNOK);
        });
        QString oms;
        int nr = 0;
        db::Currency prijs;
        EXPECT_FALSE(FSelectPrijsLijst->Select(oms, nr, prijs));
    }
    delete FHelp;
    FHelp = nullptr;
    sys::SetUrlOpener(nullptr);
    const QString page = "https://wiki.example/index.php?title=Zelt:_Basis/Factureren";
    EXPECT_EQ(opened, QStringList({page, page}));
}

}  // namespace
