// The support products window and its two editors, driven as a user would, on MariaDB.
#include "core/tests/core_db_fixture.h"
#include "indications/edit_tarief.h"
#include "indications/ondersteuning.h"
#include "indications/ondersteuning_edit.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QDate>
#include <QPointer>

#include <functional>
#include <memory>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// Fixture that seeds products and tariffs, opens the support products window and lets a test act
// on it from inside its modal loop. A test passes Window an action for the window itself and,
// where editors open, a second function that queues their handlers. The handlers run while Edit is
// still executing, so the checks after Window see what was finally stored. Tests read the tables
// back with SQL, because the grids show formatted text and leave out removed products. The
// expected counts build on the rows of SetUp, so a change to the seed changes many numbers below.
class TariffWindowTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Products 1 and 2 differ in service, age group and flags, so a swapped column shows up in
        // the lists; product 3 is removed but still counts as a row. A tariff points to its
        // product with Source_Id, and Product = 9 marks it as a support product tariff. Product 1
        // thus has two tariffs, product 2 has one, and the tables start with three and four rows.
        CustomerExec(
            "delete from ondersteuning; delete from product_tarief;"
            "insert into ondersteuning (Ident, Beschrijving, Uren_ProdCode, Niveau, Active, Product, Volwassen, "
            "ReisTijdDeclareren, IndirecteTijdDecl, Standaard, ProdCat, Volume, Eenheid, Frequentie, Deleted) values "
            "(1, 'Begeleiding', '02A01', 3, 1, 0, 1, 1, 0, 1, '02', 4, 1, 2, 0),"
            "(2, 'Jeugd ambulant', '45A01', 0, 0, 6, 0, 0, 1, 0, '45', 0, 0, 2, 0),"
            "(3, 'Oud product', '99', 0, 0, 0, 1, 0, 0, 0, '', 0, 1, 2, 1);"
            "insert into product_tarief (Ident, Source_Id, Product, StartDatum, Tarief, Eenheid, StuksBedrag, "
            "MaandDeclDag) values "
            "(1, 1, 9, '2025-01-01', 62.5, 1, 0, 0), (2, 1, 9, '2026-01-01', 1234.565, 82, 312.4, 15),"
            "(3, 2, 9, '2026-02-01', 48.75, 0, 0, 0),"
            // A contract tariff of item 1: not a support-product tariff.
            "(4, 1, 1, '2027-01-01', 70, 1, 0, 0);");
        Start();
        Connect();
        // Window works through this global, and TearDown deletes it, so a test always starts with
        // a fresh window.
        FWMO_Product = new TFWMO_Product;
    }
    void TearDown() override {
        // The guarded pointers are all taken before the first delete. If one form goes down
        // together with another, its entry turns null and the delete does nothing, instead of
        // freeing the form twice.
        QList<QPointer<ui::Form>> forms{FWMO_Product, FEditOnderst, FEditTarief};
        for (const QPointer<ui::Form>& f : forms) delete f.data();
        // The globals are plain handles to the deleted forms for whoever reads them next, so they
        // are cleared before the base class tears down.
        FWMO_Product = nullptr;
        FEditOnderst = nullptr;
        FEditTarief = nullptr;
        CoreDbTest::TearDown();
    }
    // Opens the window, runs the action in it and closes it; dialogs queues the editors' handlers.
    void Window(const std::function<void(TFWMO_Product&)>& action,
                const std::function<void(ui::ModalDriver&)>& dialogs = {}) {
        ui::ModalDriver driver;
        // This handler is queued before those of the editors, because the window is the first form
        // to open. The editors open later, from within its action.
        driver.ExpectForm<TFWMO_Product>([&](TFWMO_Product& w) {
            EXPECT_EQ(w.windowTitle(), "WMO/JW ondersteuningstarieven");
            // A failed ASSERT in the action leaves the action alone, not this handler. The close
            // button is still clicked, and Edit can return.
            action(w);
            drive::Click(w.BSluiten);
        });
        // Has to come before Edit, which does not return until the window is closed; handlers
        // queued after it would be too late for the editors.
        if (dialogs) dialogs(driver);
        EXPECT_TRUE(FWMO_Product->Edit());
        EXPECT_FALSE(FWMO_Product->QOnderst->Active()) << "the lists stay open after the window closed";
        EXPECT_FALSE(FWMO_Product->QTarief->Active());
    }
    // Reads the text as the user sees it, from the top row down, so a comparison checks the
    // formatting and the sort order together. The column is found by field name and does not
    // depend on its place in the grid.
    static QStringList Column(ui::DBGrid* grid, const QString& field) {
        QStringList out;
        for (int r = 0; r < grid->Model()->rowCount(); ++r) out << grid->CellText(r, grid->ColumnOfField(field));
        return out;
    }
};

TEST_F(TariffWindowTest, ListsShowTheProductsAndTheTariffsOfTheSelectedOne) {
    Window([&](TFWMO_Product& w) {
        // Removed products stay out; OZL before OMD.
        EXPECT_EQ(Column(w.GridOnderst, "Beschrijving"), QStringList({"Begeleiding", "Jeugd ambulant"}));
        EXPECT_EQ(Column(w.GridOnderst, "ActiveStr"), QStringList({"Ja", "Nee"}));
        // Product 0 is shown as OZL and 6 as OMD.
        EXPECT_EQ(Column(w.GridOnderst, "ProductStr"), QStringList({"OZL", "OMD"}));
        // The stored level counts three letters per digit, from 1A = 0: 2A is 1 * 3 + 0 = 3. The
        // same count gives 3B = 7 and 4C = 11 in the editor tests below.
        EXPECT_EQ(Column(w.GridOnderst, "NiveauStr"), QStringList({"2A", "1A"}));
        // Volwassen = 1 shows as V, 0 as J.
        EXPECT_EQ(Column(w.GridOnderst, "JeugdStr"), QStringList({"V", "J"}));
        EXPECT_EQ(Column(w.GridOnderst, "ReisStr"), QStringList({"Ja", "Nee"}));
        EXPECT_EQ(Column(w.GridOnderst, "IndirectStr"), QStringList({"Nee", "Ja"}));

        // Selecting the product is what fills the tariff grid; the checks below depend on this row
        // being current.
        ASSERT_TRUE(w.QOnderst->Locate("Ident", 1));
        // Newest first; the contract tariff of the same item is not shown.
        EXPECT_EQ(Column(w.GridTarief, "StartDatum"), QStringList({"01-01-2026", "01-01-2025"}));
        // The grid rounds to two decimals: 1234.565 is shown as 1.234,57. The stored third decimal
        // is not lost, as the edit test further down shows.
        EXPECT_EQ(Column(w.GridTarief, "Tarief"), QStringList({"1.234,57", "62,50"}));
        EXPECT_EQ(Column(w.GridTarief, "EenheidStr"), QStringList({"stuks(o)", "uren"}));
        // The piece amount appears for the tariff in unit 82; the hourly one has none and shows
        // dashes instead of 0,00.
        EXPECT_EQ(Column(w.GridTarief, "BedragStr"), QStringList({"312,40", "---"}));

        // Moving to the other product must replace the tariff rows: one row is left, and its unit
        // 0 reads as minutes.
        ASSERT_TRUE(w.QOnderst->Locate("Ident", 2));
        EXPECT_EQ(Column(w.GridTarief, "EenheidStr"), QStringList({"minuten"}));
    });
}

TEST_F(TariffWindowTest, ProductEditorStoresItsListsAlsoWithTheDefaultsHidden) {
    // A new youth-care OMD product whose defaults are chosen and then unchecked: category, unit
    // and frequency are stored from their lists all the same.
    Window([](TFWMO_Product& w) { w.OnderstInsertClick(); },
           [](ui::ModalDriver& d) {
               d.ExpectForm<TFEditOnderst>([](TFEditOnderst& e) {
                   EXPECT_EQ(e.focusWidget(), e.EBeschrijving);
                   drive::Type(e.EBeschrijving, "Ambulant jong");
                   drive::Type(e.EProdCode, "45B02");
                   drive::Choose(e.cbNiveau, "3B");
                   drive::Choose(e.cbDienst, "OMD");
                   EXPECT_FALSE(e.cbStandaard->isChecked());
                   EXPECT_FALSE(e.gbStandaard->isVisible());
                   // The defaults start unchecked with their group hidden. This click opens the
                   // group so that the lists in it can be used; the second click below hides it
                   // again before the accept.
                   drive::Click(e.cbStandaard);
                   drive::Choose(e.cbLeeftijd, "Jeugd");
                   drive::Choose(e.cbProdCatJW, "Jeugdhulp ambulant");
                   drive::Choose(e.cbEenheid, "stuks(o)");
                   drive::Choose(e.cbFrequentie, "per maand");
                   drive::Click(e.cbStandaard);
                   EXPECT_FALSE(e.gbStandaard->isVisible());
                   drive::Click(e.cbReisTijd);
                   drive::Click(e.BOK);
               });
           });
    // Three seeded rows, the removed one included, plus the new one.
    EXPECT_EQ(Count("ondersteuning"), 4);
    // The stored codes follow from the choices: 3B is 7, OMD is 6, Jeugd is Volwassen 0, the youth
    // category is 45, stuks(o) is 82 and per maand is 4. Standaard is 0 because the box was
    // unchecked last. IndType is not chosen in the dialog, so its 1 comes from the insert itself.
    EXPECT_EQ(Count("ondersteuning",
                    "Beschrijving = 'Ambulant jong' and Uren_ProdCode = '45B02' and Niveau = 7 and Product = 6 and "
                    "Volwassen = 0 and ProdCat = '45' and Eenheid = 82 and Frequentie = 4 and Standaard = 0 and "
                    "IndType = 1 and Deleted = 0"),
              1);
}

TEST_F(TariffWindowTest, ProductEditorLoadsTheRowAndACancelChangesNothing) {
    // Taken before either case runs, so the cancelled edit and the cancelled insert are compared
    // with the same untouched row.
    const QString before = CustomerValue("select concat_ws('|', Beschrijving, Niveau, Product, Volwassen, ProdCat) "
                                         "from ondersteuning where Ident = 1");
    struct Case {
        const char* name;
        bool insert;
    };
    for (const Case& c : {Case{"edit", false}, Case{"new", true}}) {
        SCOPED_TRACE(c.name);
        Window(
            [&](TFWMO_Product& w) {
                ASSERT_TRUE(w.QOnderst->Locate("Ident", 1));
                if (c.insert) w.OnderstInsertClick();
                else w.OnderstEditClick();
            },
            [&](ui::ModalDriver& d) {
                d.ExpectForm<TFEditOnderst>([&](TFEditOnderst& e) {
                    if (!c.insert) {
                        EXPECT_EQ(e.EBeschrijving->text(), "Begeleiding");
                        EXPECT_EQ(e.cbNiveau->currentText(), "2A");
                        EXPECT_EQ(e.cbDienst->currentText(), "OZL");
                        EXPECT_EQ(e.cbLeeftijd->currentText(), "Volwassen");
                        // This is the name of category 02, which happens to equal the description
                        // of the product.
                        EXPECT_EQ(e.cbProdCatWMO->currentText(), "Begeleiding");
                        EXPECT_TRUE(e.cbProdCatWMO->isVisible());
                        EXPECT_FALSE(e.cbProdCatJW->isVisible());
                        EXPECT_TRUE(e.gbStandaard->isVisible());
                        EXPECT_TRUE(e.cbReisTijd->isChecked());
                        EXPECT_FALSE(e.cbIndirect->isChecked());
                    }
                    // The age group switches the category list (inside the group, which a new
                    // product shows only once its defaults are checked).
                    drive::Choose(e.cbLeeftijd, "Jeugd");
                    // isHidden looks at the list's own state. isVisible would be false for both
                    // lists in the new product case, where the surrounding group is hidden, and
                    // would prove nothing about the switch.
                    EXPECT_TRUE(e.cbProdCatWMO->isHidden());
                    EXPECT_FALSE(e.cbProdCatJW->isHidden());
                    // Leaves a pending change in the form, so that the cancel has something to
                    // discard.
                    drive::Type(e.EBeschrijving, "Veranderd");
                    drive::Click(e.BNOK);
                });
            });
        EXPECT_EQ(Count("ondersteuning"), 3);
        EXPECT_EQ(CustomerValue("select concat_ws('|', Beschrijving, Niveau, Product, Volwassen, ProdCat) "
                                "from ondersteuning where Ident = 1"),
                  before);
    }
}

TEST_F(TariffWindowTest, RemovingAProductAsksByNameAndKeepsTheRow) {
    // The answers are used in this order: 7 is No and 6 is Yes. The first deletion must therefore
    // leave two products in the list and the second one.
    messages->Expect(ui::MessageKind::Confirmation, "Ondersteuning \"Begeleiding\" verwijderen?", 7);
    messages->Expect(ui::MessageKind::Confirmation, "Ondersteuning \"Begeleiding\" verwijderen?", 6);
    int afterNo = 0, afterYes = 0;
    Window([&](TFWMO_Product& w) {
        ASSERT_TRUE(w.QOnderst->Locate("Ident", 1));
        w.OnderstDeleteClick();
        afterNo = w.QOnderst->RecordCount();
        // Selects the product anew, so the second deletion does not depend on where the first left
        // the cursor.
        ASSERT_TRUE(w.QOnderst->Locate("Ident", 1));
        w.OnderstDeleteClick();
        afterYes = w.QOnderst->RecordCount();
    });
    EXPECT_EQ(afterNo, 2);
    EXPECT_EQ(afterYes, 1);
    // A product is removed by marking it: the row stays, with Deleted set and Active cleared.
    EXPECT_EQ(Count("ondersteuning", "Ident = 1 and Deleted = 1 and Active = 0"), 1);
    // Its tariffs stay with it.
    EXPECT_EQ(Count("product_tarief", "Source_Id = 1 and Product = 9"), 2);
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(TariffWindowTest, NewSupportProductTariffByUnit) {
    struct Case {
        const char* name;
        const char* unit;        // chosen in the list; nullptr: cancelled
        const char* label;       // the tariff label afterwards
        bool stuks;              // the piece amount is offered
        bool maand;              // the monthly group is shown
        bool uncheckAltijd;      // "Altijd declareren" unchecked (day 15 proposed)
        const char* stored;      // the row afterwards
    };
    // The cases cover what the unit switches. Pieces (82) offer a separate piece amount, and the
    // label then says that the tariff is the hourly one. Pieces and euros (83) show the monthly
    // group, hours do not. A day of 0 stands for always declaring, so the euros case, which leaves
    // the box checked, stores 0.
    const Case cases[] = {
        {"cancelled", nullptr, "", false, false, false, nullptr},
        {"pieces, monthly day", "stuks(o)", "Uurtarief:", true, true, true,
         "Eenheid = 82 and Tarief = 12.34 and StuksBedrag = 250.5 and MaandDeclDag = 15"},
        {"hours", "uren", "Tarief:", false, false, false, "Eenheid = 1 and Tarief = 12.34 and MaandDeclDag = 0"},
        {"euros, always", "euros", "Tarief:", false, true, false, "Eenheid = 83 and MaandDeclDag = 0"},
    };
    // Starts at the four seeded tariffs. A stored case raises it to 5, and the clean-up at the end
    // of the loop brings it back to 4; the cancelled case stays at 4.
    int expected = Count("product_tarief");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window([](TFWMO_Product& w) {
            ASSERT_TRUE(w.QOnderst->Locate("Ident", 2));
            w.TariefInsertClick();
        },
               [&](ui::ModalDriver& d) {
                   d.ExpectForm<TFEditTarief>([&](TFEditTarief& e) {
                       // The record being edited, read before any input, so the next checks see
                       // what the insert filled in by itself.
                       db::Dataset& q = *e.DS.DataSet();
                       EXPECT_EQ(q.FieldByName("StartDatum").AsDate(), QDate::currentDate());
                       EXPECT_EQ(q.FieldByName("Product").AsInteger(), 9);
                       EXPECT_EQ(q.FieldByName("Source_Id").AsInteger(), 2);
                       EXPECT_EQ(q.FieldByName("Eenheid").AsInteger(), 0) << "no unit preset";
                       EXPECT_TRUE(e.cbEenheid->isVisible());
                       EXPECT_EQ(e.focusWidget(), e.ETarief);
                       // The cancelled case ends here, after the presets were checked and before
                       // anything is typed.
                       if (!c.unit) {
                           drive::Click(e.BNOK);
                           return;
                       }
                       // A keyboard's full stop before two digits is the decimal separator.
                       drive::Type(e.ETarief, "12.34");
                       drive::Choose(e.cbEenheid, c.unit);
                       EXPECT_EQ(e.LTarief->text(), c.label);
                       EXPECT_EQ(e.EStuksBedrag->isVisible(), c.stuks);
                       EXPECT_EQ(e.BInfoStuks->isVisible(), c.stuks);
                       EXPECT_EQ(e.gbMaand->isVisible(), c.maand);
                       // Typed with a decimal comma, while the tariff above used a full stop; both
                       // must end up as decimals in the row.
                       if (c.stuks) drive::Type(e.EStuksBedrag, "250,5");
                       if (c.maand) {
                           EXPECT_TRUE(e.cbAltijd->isChecked());
                           EXPECT_FALSE(e.EDag->isVisible());
                       }
                       if (c.uncheckAltijd) {
                           // Unchecking reveals the day with 15 proposed. The test leaves it at
                           // that, so the stored 15 is the proposal itself.
                           drive::Click(e.cbAltijd);
                           EXPECT_TRUE(e.EDag->isVisible());
                           EXPECT_EQ(e.EDag->value(), 15);
                       }
                       drive::Click(e.BOK);
                   });
               });
        if (c.stored) ++expected;
        EXPECT_EQ(Count("product_tarief"), expected) << "a cancelled new tariff leaves no row";
        if (c.stored) {
            EXPECT_EQ(Count("product_tarief", QStringLiteral("Source_Id = 2 and Product = 9 and StartDatum = "
                                                             "CURDATE() and ") + c.stored),
                      1);
        }
        // Removes the row of this case by its date, which no seeded tariff is expected to share.
        // Without this the next case would find two tariffs of today.
        CustomerExec("delete from product_tarief where StartDatum = CURDATE()");
        expected = Count("product_tarief");
    }
}

TEST_F(TariffWindowTest, CheckingAltijdDeclarerenStoresDayZero) {
    Window([](TFWMO_Product& w) {
        ASSERT_TRUE(w.QOnderst->Locate("Ident", 1));
        // The tariff list holds the rows of the current product, so the product has to be selected
        // first.
        ASSERT_TRUE(w.QTarief->Locate("Ident", 2));
        w.TariefEditClick();
    },
           [](ui::ModalDriver& d) {
               d.ExpectForm<TFEditTarief>([](TFEditTarief& e) {
                   EXPECT_EQ(e.cbEenheid->currentText(), "stuks(o)");
                   // The editor shows the full stored value without a thousands separator, unlike
                   // the grid, which rounds it to 1.234,57. Rounding here would change the amount
                   // on a save that touches something else.
                   EXPECT_EQ(e.ETarief->text(), "1234,565");
                   EXPECT_FALSE(e.cbAltijd->isChecked());
                   EXPECT_EQ(e.EDag->value(), 15);
                   EXPECT_TRUE(e.EDag->isVisible());
                   // Day 15 is stored, so the box starts unchecked; checking it hides the day and
                   // must write 0 in its place.
                   drive::Click(e.cbAltijd);
                   EXPECT_FALSE(e.EDag->isVisible());
                   drive::Click(e.BOK);
               });
           });
    // The amount is kept to the cent fraction it had: no float on the way.
    EXPECT_EQ(CustomerValue("select concat(Tarief, '|', MaandDeclDag) from product_tarief where Ident = 2"),
              "1234.5650|0");
}

TEST_F(TariffWindowTest, StoredValuesWithoutAListEntryAreKept) {
    // A tariff per week-unit piece (84) and a product per year (5): neither has a list entry.
    CustomerExec("insert into product_tarief (Ident, Source_Id, Product, StartDatum, Tarief, Eenheid) values "
                 "(5, 2, 9, '2026-03-01', 10, 84); update ondersteuning set Frequentie = 5, Eenheid = 4 "
                 "where Ident = 2;");
    Window([](TFWMO_Product& w) {
        ASSERT_TRUE(w.QOnderst->Locate("Ident", 2));
        ASSERT_TRUE(w.QTarief->Locate("Ident", 5));
        // The tariff editor runs to its end before the product editor opens, so the two handlers
        // below are queued in that same order.
        w.TariefEditClick();
        w.OnderstEditClick();
    },
           [](ui::ModalDriver& d) {
               d.ExpectForm<TFEditTarief>([](TFEditTarief& e) {
                   // 84 is no time unit: the monthly group shows.
                   EXPECT_TRUE(e.gbMaand->isVisible());
                   // Changes another field so that the row really is saved; a list without an
                   // entry for 84 must not overwrite the unit on that save.
                   drive::Type(e.ETarief, "11");
                   drive::Click(e.BOK);
               });
               d.ExpectForm<TFEditOnderst>([](TFEditOnderst& e) {
                   // Same approach for the product: the level changes to 11, while frequency 5 and
                   // unit 4 must come through the save unchanged.
                   drive::Choose(e.cbNiveau, "4C");
                   drive::Click(e.BOK);
               });
           });
    EXPECT_EQ(Count("product_tarief", "Ident = 5 and Eenheid = 84 and Tarief = 11"), 1);
    EXPECT_EQ(Count("ondersteuning", "Ident = 2 and Frequentie = 5 and Eenheid = 4 and Niveau = 11"), 1);
}

TEST_F(TariffWindowTest, ContractTariffIsAnHourlyTariffWithoutUnit) {
    // The editor is used here without the support products window, on a query of the test's own.
    // The update table and the key field tell that query where to write the new row.
    db::Query q(&FData->DBConnection);
    q.SetUpdateTable("product_tarief");
    q.SetKeyFields("Ident");
    ASSERT_TRUE(FData->SetSQL(q, "select * from product_tarief where Product = 1 order by StartDatum desc"));
    // Handed to the global, so TearDown deletes it even if a check below fails.
    FEditTarief = new TFEditTarief;
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditTarief>([](TFEditTarief& e) {
        EXPECT_FALSE(e.cbEenheid->isVisible());
        EXPECT_FALSE(e.EStuksBedrag->isVisible());
        EXPECT_FALSE(e.gbMaand->isVisible());
        EXPECT_EQ(e.LTarief->text(), "Uurtarief:");
        drive::Type(e.ETarief, "70,25");
        drive::PressEnter(e.ETarief);  // the small dialog: Enter in the tariff accepts
    });
    EXPECT_TRUE(FEditTarief->Insert(q, 1));
    // The unit list was hidden, yet the row must carry unit 1, hours. The date keeps the seeded
    // contract tariff out of the count.
    EXPECT_EQ(Count("product_tarief", "Product = 1 and StartDatum = CURDATE() and Eenheid = 1 and Tarief = 70.25"), 1);
}

TEST_F(TariffWindowTest, BadTariffInputIsRefusedAndANegativeOneToo) {
    messages->Expect(TFEditTarief::NegativeText, 1);
    Window([](TFWMO_Product& w) {
        ASSERT_TRUE(w.QOnderst->Locate("Ident", 2));
        w.TariefInsertClick();
    },
           [](ui::ModalDriver& d) {
               d.ExpectForm<TFEditTarief>([](TFEditTarief& e) {
                   // The refusal must leave the dialog open for a correction. The test then
                   // cancels, since the window cannot be closed while the editor is still up.
                   drive::Type(e.ETarief, "-5");
                   drive::Click(e.BOK);
                   EXPECT_TRUE(e.isVisible()) << "the dialog closed on a negative tariff";
                   drive::Click(e.BNOK);
               });
           });
    // Just the seeded tariff of product 2: neither the refused input nor the cancel left a row.
    EXPECT_EQ(Count("product_tarief", "Source_Id = 2"), 1);
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(TariffWindowTest, DeletingATariffAsksAndRemovesTheRow) {
    messages->Expect(ui::MessageKind::Confirmation, TFEditTarief::DeleteQuestion, 7);
    messages->Expect(ui::MessageKind::Confirmation, TFEditTarief::DeleteQuestion, 6);
    Window([](TFWMO_Product& w) {
        ASSERT_TRUE(w.QOnderst->Locate("Ident", 1));
        ASSERT_TRUE(w.QTarief->Locate("Ident", 1));
        w.TariefDeleteClick();
        // The first answer is No, so both tariffs of product 1 are still listed; after the Yes one
        // remains.
        EXPECT_EQ(w.QTarief->RecordCount(), 2);
        ASSERT_TRUE(w.QTarief->Locate("Ident", 1));
        w.TariefDeleteClick();
        EXPECT_EQ(w.QTarief->RecordCount(), 1);
    });
    // Unlike a product, a tariff is really deleted: its row is gone, and three of the four seeded
    // rows remain.
    EXPECT_EQ(Count("product_tarief", "Ident = 1"), 0);
    EXPECT_EQ(Count("product_tarief"), 3);
}

}  // namespace
