// The whole program: an administrator with the WMO settings right opens "WMO/JW
// ondersteuningstarieven" from the settings menu, adds a support product and a tariff for it
// through the lists' menus, and closes the window.
#include "app/tests/whole_program_fixture.h"

#include "indications/ondersteuning.h"

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Adds the right for the tariff settings to the common fixture, then works through a chain of
// windows. TFWMO_Product is met three times: empty, with the new product, and with its tariff. On
// the first two visits a grid menu is opened, and its item leads to an editor that returns to the
// same window. The handlers are played in that order by RunScript, after which the tables are
// checked.
class WholeProgramTariffsTest : public WholeProgramTest {
protected:
    void SetUp() override {
        WholeProgramTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // tested here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // A single arg call fills both places of %1, so the right and its link to role 3 carry the
        // same number. This runs before the program starts.
        coretest::Databases::Get().customer->Exec(
            QStringLiteral("delete from ondersteuning; delete from product_tarief;"
                           "insert into rechten (Ident, Oms) values (%1, 'WMO instellingen');"
                           "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);")
                .arg(Recht::WMOInstellingen));
    }
};

TEST_F(WholeProgramTariffsTest, AddAProductWithATariffFromTheSettingsMenu) {
    ProgramDriver d;
    FirstStart(d);

    OpenWmoSetting(d, "WMOTarievenWijzigen1", "WMO/JW ondersteuning en tarieven wijzigen");

    d.OnWindow("TFWMO_Product", [&](QWidget&) {
        if (FWMO_Product->QOnderst->RecordCount() != 0) d.Fail("products listed before one was added");
        OpenGridMenu(FWMO_Product->GridOnderst, FWMO_Product->PopupOnderst);
    });
    // Choosing the item is a step of its own because the menu must be visible before it can be
    // clicked.
    d.Step("the product menu shows", [] { return FWMO_Product->PopupOnderst->isVisible(); }, [&] {
        if (!ClickItem(FWMO_Product->PopupOnderst, FWMO_Product->ActOnderstInsert))
            d.Fail("\"Ondersteuning toevoegen\" not offered");
    });
    d.OnWindow("TFEditOnderst", [](QWidget& w) {
        ProgramDriver::Type(w, "EBeschrijving", "Dagbesteding");
        ProgramDriver::Type(w, "EProdCode", "07A01");
        ProgramDriver::Click(w, "BOK");
    });

    // The tariff is added while the new product is the only one listed, so it can belong to no
    // other.
    d.OnWindow("TFWMO_Product", [&](QWidget&) {
        if (FWMO_Product->QOnderst->RecordCount() != 1) d.Fail("the new product is not listed");
        OpenGridMenu(FWMO_Product->GridTarief, FWMO_Product->PopupTarief);
    });
    d.Step("the tariff menu shows", [] { return FWMO_Product->PopupTarief->isVisible(); }, [&] {
        if (!ClickItem(FWMO_Product->PopupTarief, FWMO_Product->ActTariefInsert))
            d.Fail("\"Tarief toevoegen\" not offered");
    });
    d.OnWindow("TFEditTarief", [](QWidget& w) {
        ProgramDriver::Type(w, "ETarief", "55.10");
        ProgramDriver::Click(w, "BOK");
    });

    d.OnWindow("TFWMO_Product", [&](QWidget& w) {
        if (FWMO_Product->QTarief->RecordCount() != 1) d.Fail("the new tariff is not listed");
        ProgramDriver::Click(w, "BSluiten");
    });
    StopWhenTheDialogsAreClosed(d);

    RunScript(d);
    EXPECT_EQ(Count("ondersteuning", "Beschrijving='Dagbesteding' and Uren_ProdCode='07A01' and Deleted=0"), 1);
    // Only the amount was typed: the start date of today, the Product value and the link to the
    // new product have to be filled in by the program.
    EXPECT_EQ(Count("product_tarief", "Product=9 and StartDatum=CURDATE() and Tarief=55.10 and Source_Id="
                                      "(select Ident from ondersteuning where Beschrijving='Dagbesteding')"),
              1);
}

}  // namespace
