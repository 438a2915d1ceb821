// The whole program, general overviews: the clients tab's menu opens the "Algemene overzichten"
// chooser, whose address list previews the listed client with its address; the OZL list's menu
// offers the same chooser, which keeps the choice and runs nothing on "Annuleren".
#include "app/tests/whole_program_reports.h"

#include "clients/lists/fr_all_clients.h"
#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/fr_diensten.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "reports/clients/client_layout.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Drives the running program through a script of waiting conditions and actions, which
// RunScript(d) at the end carries out. The lookup helpers search FMain again at each call and give
// null while the main window or the frame does not exist, so a step's condition can use them
// before the tab has been opened. The same chooser window is met twice, first confirmed into a
// report preview and then cancelled, and the second visit relies on what the first one chose.
TFrAllClients* WholeProgramClientReportsTestList() { return FMain ? FMain->findChild<TFrAllClients*>() : nullptr; }
TFrDiensten* WholeProgramClientReportsTestServices() { return FMain ? FMain->findChild<TFrDiensten*>() : nullptr; }
TFrDienstClienten* OzlList() { return WholeProgramClientReportsTestServices() ? WholeProgramClientReportsTestServices()->List(0) : nullptr; }

TEST_F(WholeProgramTest, TheClientsTabOpensTheGeneralOverviewsAndPreviewsTheAddressList) {
    // Clearing clienten first is what lets the first step wait for a count of exactly 1. The
    // address is stored in parts, 'Markt', '4' and 'b', which the report must join as "Markt 4-b".
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from omd;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin, Active, Straatnaam, HuisNr, HuisNrToev,"
        " PostCode, Woonplaats, Tel) values (801, 'Lotte', 'Smit', 1, 1, 1, 'Markt', '4', 'b', '9401AB', 'Assen', '0592-123456');"
        "insert into zin (Client_Id, Verantw1_Id, Status) values (801, 5, 3);");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabClienten", "the clients tab");
    // The frame is tested before Active() and Count(), because it may not exist yet. The menu is
    // requested by emitting the grid's signal directly, at the centre of its viewport, not by a
    // simulated right click.
    d.Step("the client is listed", [] { return WholeProgramClientReportsTestList() && WholeProgramClientReportsTestList()->Active() && WholeProgramClientReportsTestList()->Count() == 1; },
           [] { emit WholeProgramClientReportsTestList()->DBGrid1->customContextMenuRequested(WholeProgramClientReportsTestList()->DBGrid1->viewport()->rect().center()); });
    d.Step("the list's menu shows", [] { return WholeProgramClientReportsTestList()->PopupMenu1->isVisible(); }, [&d] {
        auto* item = WholeProgramClientReportsTestList()->findChild<QAction*>("miOverzichten");
        // Returning here keeps a null item away from ClickItem.
        if (!item || item->text() != "Algemene overzichten") return d.Fail("no \"Algemene overzichten\" item");
        if (!ClickItem(WholeProgramClientReportsTestList()->PopupMenu1, item)) d.Fail("\"Algemene overzichten\" not offered");
    });
    d.OnWindow("TFClientLayout", [&d](QWidget& w) {
        // The cast is to a reference, so a window of another type throws std::bad_cast instead of
        // yielding null.
        auto& layout = dynamic_cast<TFClientLayout&>(w);
        if (w.windowTitle() != "Algemene overzichten") d.Fail("wrong caption " + w.windowTitle());
        if (layout.ItemIndex() != TFClientLayout::Adressen) d.Fail("the address list is not the first choice");
        ProgramDriver::Click(w, "BOK");
    });
    // The texts expected are whole rows with cells joined by " | ". The client's row stops after
    // the telephone number although the heading goes on to E-mail, since the insert gives no
    // e-mail address.
    ExpectReportPreview(d, {"Adressenlijst (alle eigen clienten)", "Achternaam | Adres | Postcode | Woonplaats | Telefoon | E-mail",
                            "Smit, Lotte | Markt 4-b | 9401AB | Assen | 0592-123456"});
    d.Step("back on the list", [] { return !QApplication::activeModalWidget() && WholeProgramClientReportsTestList()->isVisible(); },
           [&d] { ClickMainTab(d, "TabDiensten", "the services tab"); });
    // OzlList() is part of the condition because the action dereferences it to find its page.
    d.Step("the services tab is shown", [] { return WholeProgramClientReportsTestServices() && WholeProgramClientReportsTestServices()->isVisible() && OzlList(); }, [&d] {
        QWidget* page = OzlList()->parentWidget();
        // The page that holds the list must be among the visible ones before it is made current;
        // otherwise the script fails here with a clear message.
        if (!WholeProgramClientReportsTestServices()->PageControl->VisiblePages().contains(page)) return d.Fail("no OZL list");
        WholeProgramClientReportsTestServices()->PageControl->SetCurrentPage(page);
    });
    d.Step("the OZL list is shown", [] { return WholeProgramClientReportsTestServices()->CurrentList() == OzlList(); },
           [] { emit OzlList()->DBGrid1->customContextMenuRequested(OzlList()->DBGrid1->viewport()->rect().center()); });
    d.Step("the OZL list's menu shows", [] { return OzlList()->PopupMenu->isVisible(); }, [&d] {
        // This menu's item has another object name than the one in the clients tab, so it is
        // looked up in the OZL list itself.
        auto* item = OzlList()->findChild<QAction*>("Algemeneoverzichten1");
        if (!item || !ClickItem(OzlList()->PopupMenu, item)) d.Fail("\"Algemene overzichten\" not offered in the OZL list");
    });
    d.OnWindow("TFClientLayout", [&d](QWidget& w) {
        if (dynamic_cast<TFClientLayout&>(w).ItemIndex() != TFClientLayout::Adressen) d.Fail("the choice was not kept");
        ProgramDriver::Click(w, "BNOK");
    });
    // A modal window still open keeps this condition false, so the stop button is clicked only
    // once the chooser has gone.
    d.Step("the chooser is closed without a report", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
}

}  // namespace
