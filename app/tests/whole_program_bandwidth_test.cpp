// The whole program, bandwidth indications and support needs: the start page's client dossier
// opens its indications page, a bandwidth indication opens in its view and is accepted, and the
// indication's declaration overview is previewed; with the WMO-style support plans on, the
// settings menu opens the support-needs catalogue and a care product is added.
#include "app/tests/whole_program_fixture.h"

#include "indications/catalog/wmo_ob.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"

#include <QComboBox>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

using WholeProgramBandwidthTest = WholeProgramTest;

// Plays two user sessions through the whole program and checks what they leave in the customer
// database. Each test first writes its own rows and the rights for role 3, then describes the
// session to a ProgramDriver as conditions to wait for and handlers for windows by class name.
// RunScript plays that script, so the Count checks after it see the finished session. A wrong
// screen is reported through Fail, a wrong row through EXPECT_EQ.
TEST_F(WholeProgramBandwidthTest, ABandwidthIndicationIsShownAndItsDeclarationsPrinted) {
    // The idents tie the rows together. Product 5 has Type 2 and so belongs with bandwidth 2,
    // while indication 611 is stored with BB_Ident 1 and the text 'oud', so the final check can
    // only succeed if the session rewrites both. Declaration 51 belongs to WMO row 41 and to
    // indication 611, and its amount agrees with its parts: 16 x 62.5 = 1000.
    coretest::Databases::Get().customer->Exec(QStringLiteral(
        "delete from clienten; delete from lastclient; delete from zin; delete from indhistory; delete from opdrachtgevers;"
        " delete from ondersteuning; delete from bandbreedtes; delete from wmo; delete from wmoreg;"
        "insert into rechten (Ident, Oms) values (17, 'Aanmelden'), (18, 'WMO indicatie'), (22, 'Declaraties');"
        "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 17), (3, 18), (3, 22);"
        "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (7, 'Gemeente Assen', '0106', 1);"
        "insert into ondersteuning (Ident, Beschrijving, Active, Volwassen, Type) values (5, 'Begeleiding groep', 1, 1, 2);"
        "insert into bandbreedtes (Ident, bb_Beschrijving, Type) values (1, 'BB individueel', 1), (2, 'BB groep', 2);"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin) values (601, 'Lotte', 'Smit', 1, 1);"
        "insert into zin (Client_Id, Verantw1_Id, Status) values (601, 5, 3);"
        // Kept in a bandwidth of another type of support: the view gives it the product's own.
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, twStatus, ToewijzingNummer,"
        " ProdCat, ProdCode, O_Ident, Volwassen, Volume, Eh, Frequentie, UrenBB, BB_Ident, Bandbreedte, Weken) values"
        " (611, 601, 0, '2026-01-01', '2027-06-30', 7, 4, 'TW611', '02', '02A01', 5, 1, 4, 1, 2, 1, 1, 'oud', 4);"
        "insert into wmo (Ident, Regio_Id, Year, Period, Month, Status) values (41, 1, 2026, 3, 1, 2);"
        "insert into wmoreg (Ident, WMO_Id, Ind_Id, Client_Id, BeginDate, EndDate, Eenheid, ProdAantal, Tarief,"
        " FactuurBedrag) values (51, 41, 611, 601, '2026-03-01', '2026-03-31', 1, 16, 62.5, 1000);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 601, 0, now());"));
    ProgramDriver d;
    FirstStart(d);
    OpenOzlDossier(d, &TFrDienst::TabIndicatie);
    // The page is tested for null before its query is read, because the condition may be asked
    // before the page exists. Exactly one record makes row 0 of the double click indication 611.
    d.Step("the indications page lists the indication",
           [] {
               TFrWMOIndicatie* page = IndicationsPage();
               return page && page->Started() && page->QInd->Active() && page->QInd->RecordCount() == 1;
           },
           [] { emit IndicationsPage()->IndGrid->rowDoubleClicked(0); });
    // Nothing is chosen in the view: the bandwidth must already read 'BB groep' when it opens, and
    // BOK then accepts it as shown.
    d.OnWindow("TFEditBBInd", [&d](QWidget& w) {
        auto* bb = w.findChild<QComboBox*>("cbBandbreedte");
        if (!bb || bb->currentText() != "BB groep") d.Fail("the bandwidth of the product's type is not shown");
        // Only the fixed start of the caption is compared; the client's details after it are left
        // open.
        if (!w.windowTitle().startsWith("OZL indicatie Client: ")) d.Fail("caption: " + w.windowTitle());
        ProgramDriver::Click(w, "BOK");
    });
    // The menu may only be opened once the edit view is gone, since a modal window would keep the
    // click from the grid.
    d.Step("the indication menu opens", [] { return !QApplication::activeModalWidget(); },
           [] { OpenGridMenu(IndicationsPage()->IndGrid, IndicationsPage()->PopupMenu); });
    // Opening the menu and clicking in it are separate steps, so the click waits until the menu is
    // really on screen.
    d.Step("the indication menu shows", [] { return IndicationsPage()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(IndicationsPage()->PopupMenu, IndicationsPage()->DeclOverzicht1))
            d.Fail("\"Declaratie overzicht\" not offered");
    });
    d.OnWindow("FPreview", [&d](QWidget& w) {
        // A window of another type gives a null pointer and an empty dump, so each expected text
        // is then reported as lacking instead of the test crashing.
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        // The second text combines the idents 41 / 51 with the declared period and the quantity
        // 16; the total is the 1000 from FactuurBedrag. Dates and numbers are expected in Dutch
        // notation, with a comma for decimals and a point for thousands.
        for (const QString& s : {QStringLiteral("Declaratie overzicht van indicatie ref. 611"),
                                 QStringLiteral("Retour | 41 / 51 | 01-03-2026 | 31-03-2026 | 16,00"),
                                 QStringLiteral("Totaal: | 1.000,00")})
            if (!dump.contains(s)) d.Fail("the overview lacks \"" + s + "\":\n" + dump);
        ProgramDriver::Click(w, "BClose");
    });
    LeaveTheDossierAndStop(d, "back on the indications page", [] { return !QApplication::activeModalWidget(); });
    RunScript(d);
    // One condition holds all the values, so they must stand together in row 611. Ondersteuning
    // was not filled by the insert, which means its text has to come from product 5 during the
    // session.
    EXPECT_EQ(Count("indhistory", "Ident=611 and BB_Ident=2 and Bandbreedte='BB groep' and Ondersteuning='Begeleiding groep'"),
              1);
}

TEST_F(WholeProgramBandwidthTest, TheCatalogueAddsACareProductFromTheSettingsMenu) {
    // The single arg call fills both places of %1, so the right and its link to role 3 cannot
    // differ. Emptying wmo_ob is what makes the later counts of 0 and 1 meaningful.
    coretest::Databases::Get().customer->Exec(
        QStringLiteral("delete from wmo_ob; delete from wmo_ob_kenmerk; delete from wmo_ob_subkenmerk;"
                       "update syspar set OZLOndersteuning2 = 1;"
                       "insert into rechten (Ident, Oms) values (%1, 'WMO instellingen');"
                       "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);")
            .arg(Recht::WMOInstellingen));
    ProgramDriver d;
    FirstStart(d);
    OpenWmoSetting(d, "OBbeheren1", "Ondersteuningsbehoeften beheren");
    // The catalogue is left open here, because its menu has to lead to the edit window; the later
    // handler for the same class closes it.
    d.OnWindow("TFWMO_OB", [&](QWidget&) {
        if (FWMO_OB->QOB->RecordCount() != 0) d.Fail("care products listed before one was added");
        OpenGridMenu(FWMO_OB->GridOB, FWMO_OB->PopupOB);
    });
    d.Step("the care product menu shows", [] { return FWMO_OB->PopupOB->isVisible(); }, [&] {
        if (!ClickItem(FWMO_OB->PopupOB, FWMO_OB->OBToevoegen1)) d.Fail("\"Zorg product toevoegen\" not offered");
    });
    // The generic edit window is filled by field name: EBegin ends up as Nr and EEnd as Oms, as
    // the check at the end shows.
    d.OnWindow("TFEditDef", [](QWidget& w) {
        ProgramDriver::Type(w, "EBegin", "1");
        ProgramDriver::Type(w, "EEnd", "Dagbesteding");
        ProgramDriver::Click(w, "BOK");
    });
    // Back in the same catalogue, the count must have gone from 0 to 1 without reopening it, so
    // the list has to refresh itself after the addition.
    d.OnWindow("TFWMO_OB", [&](QWidget& w) {
        if (FWMO_OB->QOB->RecordCount() != 1) d.Fail("the new care product is not listed");
        ProgramDriver::Click(w, "BSluiten");
    });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
    EXPECT_EQ(Count("wmo_ob", "Nr=1 and Oms='Dagbesteding' and Deleted=0"), 1);
}

}  // namespace
