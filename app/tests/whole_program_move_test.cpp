// The whole program, services tab: from the OZL list's menu "Urenregistraties en
// groepsactiviteiten verplaatsen " moves a client's April registration and booking to OMD after
// the period, the target service and the question.
#include "app/tests/whole_program_fixture.h"

#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/fr_diensten.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_dienst.h"

#include "platform/ui/tab_pager.h"

#include <QPushButton>

namespace {

using namespace wholeprogram;

// Moves one client's April work from product 0 to product 6 through the list menu and checks the
// tables afterwards. Two lookup functions find the services tab and its first list anew at each
// call and give null while these do not exist, which lets the first step poll them. Once that step
// has passed, the later ones use the list without a null check, so it has to stay first. The menu
// choice is followed by the period window, the service window, the question and the closing
// message, and the script answers them in that order.
TFrDiensten* WholeProgramMoveTestTab() { return FMain ? FMain->findChild<TFrDiensten*>() : nullptr; }
TFrDienstClienten* WholeProgramMoveTestOZL() { return WholeProgramMoveTestTab() ? WholeProgramMoveTestTab()->List(0) : nullptr; }

TEST_F(WholeProgramTest, TheOzlListMovesAClientsRegistrationsToOmd) {
    // Registration 741 (10 April) lies inside the period chosen below and 742 (10 May) outside it,
    // so the test sees both what moves and what stays. Booking 751 hangs on 741 through Log_Id.
    // The client has a row in both zin and omd.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from omd; delete from indhistory;"
        "delete from alerts; delete from weeklogboek; delete from logboek; delete from actafw; delete from planserie;"
        "insert into rechten (Ident, Oms) values (11, 'Clientlijsten'); insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 11);"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin, pOMD) values (731, 'Vera', 'Kok', 1, 1, 1);"
        "insert into zin (Client_Id, Verantw1_Id, Status) values (731, 5, 3);"
        "insert into omd (Client_Id, Verantw1_Id, Status) values (731, 5, 3);"
        "insert into weeklogboek (Ident, Client_Id, Medw_Id, Product, Datum, Jaar, Week, ReisUren, DirecteUren, IndirecteUren,"
        " Onderwerp) values (741, 731, 5, 0, '2024-04-10', 2024, 15, 0.5, 2, 0.25, 'Huisbezoek'),"
        " (742, 731, 5, 0, '2024-05-10', 2024, 19, 0, 1, 0, 'Later');"
        "insert into actafw (Ident, Client_Id, Product, Datum, Act_Id, Log_Id) values (751, 731, 0, '2024-04-10', 1, 741);");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabDiensten", "the services tab");
    d.Step("the OZL page lists the client",
           [] {
               TFrDienstClienten* list = WholeProgramMoveTestOZL();
               return list && WholeProgramMoveTestTab()->CurrentList() == list && list->Active() && list->QClients->RecordCount() == 1;
           },
           [] {
               ui::DBGrid* grid = WholeProgramMoveTestOZL()->DBGrid1;
               // The click lands on the client's own cell in row 0, so that row is the chosen one
               // before the menu opens.
               const QRect cell = grid->visualRect(grid->model()->index(0, grid->ColumnOfField("clName")));
               QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
               OpenGridMenu(grid, WholeProgramMoveTestOZL()->PopupMenu);
           });
    d.Step("the list menu shows", [] { return WholeProgramMoveTestOZL()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(WholeProgramMoveTestOZL()->PopupMenu, WholeProgramMoveTestOZL()->CopyDienst1))
            d.Fail("\"Urenregistraties en groepsactiviteiten verplaatsen \" not offered");
    });
    d.OnWindow("TFSelDates", [&d](QWidget& w) {
        if (w.windowTitle() != "Selecteerd de periode die verplaatst moet worden.") d.Fail("caption " + w.windowTitle());
        // Covers 10 April but not 10 May.
        FSelDates->FrSelDates1->SetDate(QDate(2024, 4, 1), QDate(2024, 4, 30));
        ProgramDriver::Click(w, "BOK");
    });
    d.OnWindow("TFSelDienst", [&d](QWidget& w) {
        if (w.windowTitle() != "Selecteer de dienst waarnaar toe verplaatst moet worden.") d.Fail("caption " + w.windowTitle());
        // The same 6 is expected in Product once the move is done.
        FSelDienst->Choose(6);
        ProgramDriver::Click(w, "BOK");
    });
    d.OnMessage("De Urenregistraties en groepsactiviteiten van cliënt \"Kok, Vera\" over een periode van 01-04-2024 t/m "
                "30-04-2024 verplaatsen van dienst WMO/JW-OZL naar WMO/JW-OMD?",
                "BYes");
    d.OnMessage("De Urenregistratie en groepsactiviteiten zijn verplaatst van dienst WMO/JW-OZL naar WMO/JW-OMD.");
    // Waits until the closing message is gone, and requires that the list is still shown and no
    // dossier has opened over it.
    d.Step("back on the list", [] { return !QApplication::activeModalWidget() && !WholeProgramMoveTestOZL()->DossierShown(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    // The one row left under product 0 has to be 742, which the next check pins down.
    EXPECT_EQ(Count("weeklogboek", "Product=0"), 1);
    EXPECT_EQ(Count("weeklogboek", "Ident=742 and Product=0"), 1);
    // Travel and indirect time are folded into the direct hours: 2 + 0.5 + 0.25 = 2.75, with
    // ReisUren back at 0.
    EXPECT_EQ(Count("weeklogboek", "Product=6 and Client_Id=731 and DirecteUren=2.75 and ReisUren=0 and Onderwerp='Huisbezoek'"), 1);
    // The booking keeps its Ident but must point at the moved registration. That one is looked up
    // by product and not as 741, so the test does not depend on whether the move keeps the
    // registration's number.
    EXPECT_EQ(Count("actafw", "Ident=751 and Product=6 and Log_Id=(select Ident from weeklogboek where Product=6)"), 1);
}

}  // namespace
