// The whole program, OZL and OMD overviews: the OZL list's menu opens "OZL overzichten", whose
// out-of-care overview and time-budget list preview the list's client; the chooser keeps the
// choice for the next opening, and the OMD list opens the same chooser as "OMD overzichten".
#include "app/tests/whole_program_reports.h"

#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/fr_diensten.h"
#include "core/ui/sel_dates.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "reports/clients/ozl_omd_layout.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Seeds one client in both OZL and OMD care, queues a user's walk through the services tab on a
// ProgramDriver, and plays that queue with RunScript at the end. Each queued step pairs a
// condition to wait for with an action, so the lambdas look widgets up again when they run instead
// of holding pointers from before the program started. The walk helper is queued once for product
// 0 and once for product 6. The order matters: the second chooser visit checks the choice left by
// the first, and each new menu waits until no modal window is open.
TFrDiensten* OzlOmdWalkServices() { return FMain ? FMain->findChild<TFrDiensten*>() : nullptr; }
TFrDienstClienten* OzlOmdWalkList(int product) { return OzlOmdWalkServices() ? OzlOmdWalkServices()->List(product) : nullptr; }

// Shows the service's list and opens its overviews item.
void OzlOmdWalkOpen(ProgramDriver& d, int product) {
    // Product is captured by value because the lambdas run from RunScript, long after this helper
    // has returned. The condition also requires the list itself, so the action can dereference it
    // without a null check.
    d.Step("the services tab shows the list", [product] { return OzlOmdWalkServices() && OzlOmdWalkServices()->isVisible() && OzlOmdWalkList(product); },
           [&d, product] {
               // The list sits directly on its tab page, so its parent widget is the page to look
               // for among the visible ones.
               QWidget* page = OzlOmdWalkList(product)->parentWidget();
               if (!OzlOmdWalkServices()->PageControl->VisiblePages().contains(page)) return d.Fail("the service's list is not offered");
               OzlOmdWalkServices()->PageControl->SetCurrentPage(page);
           });
    // At least one client must be listed, which is why the seed gives client 821 a row in omd as
    // well as in zin: without it the walk for product 6 would wait here in vain.
    d.Step("the list is shown", [product] { return OzlOmdWalkServices()->CurrentList() == OzlOmdWalkList(product) && OzlOmdWalkList(product)->Count() >= 1; },
           [product] {
               TFrDienstClienten* l = OzlOmdWalkList(product);
               // Emitting the grid's signal asks for the menu without a real right click; the
               // position is in viewport coordinates, as Qt gives it for scrolling widgets.
               emit l->DBGrid1->customContextMenuRequested(l->DBGrid1->viewport()->rect().center());
           });
    d.Step("the list's menu shows", [product] { return OzlOmdWalkList(product)->PopupMenu->isVisible(); }, [&d, product] {
        TFrDienstClienten* l = OzlOmdWalkList(product);
        auto* item = l->findChild<QAction*>("Overzichten1");
        // Product 0 reads OZL and any other value OMD; the test passes 0 and 6.
        const QString text = product == 0 ? "OZL overzichten" : "OMD overzichten";
        if (!item || item->text() != text) return d.Fail("no \"" + text + "\" item");
        const QList<QAction*> actions = l->PopupMenu->actions();
        auto* general = l->findChild<QAction*>("Algemeneoverzichten1");
        // The order counts only if the general item exists. This failure does not return, so the
        // click below is still tried.
        if (general && actions.indexOf(item) > actions.indexOf(general)) d.Fail("the service's overviews stand after the general ones");
        if (!ClickItem(l->PopupMenu, item)) d.Fail("\"" + text + "\" not offered");
    });
}

TEST_F(WholeProgramTest, TheOzlListOpensItsOverviewsAndPreviewsTheEndOfCareAndTheTimeBudget) {
    // Dates are relative to today so that the rows stay inside the periods asked for. Care ended 2
    // days ago, within the 7 days chosen later, and the indication began 32 days ago, 30 days
    // before that end, which the overview is expected to give as 1 month.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from omd; delete from indhistory; delete from weeklogboek;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin, pOMD, Active, Woonplaats) values"
        " (821, 'Sanne', 'Veenstra', 1, 1, 1, 1, 'Assen');"
        "insert into zin (Client_Id, Verantw1_Id, Status, Uitzorg, UitzorgDate, UitzorgIndex, UitzorgCijfer, UitzorgPart)"
        " values (821, 5, 3, 1, curdate() - interval 2 day, 0, 7, 0);"
        "insert into omd (Client_Id, Verantw1_Id, Status) values (821, 5, 3);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, Eh, IndUren, ProdCode, twStatus, Volwassen) values"
        " (8211, 821, 0, curdate() - interval 32 day, curdate() + interval 30 day, 82, 12, '45A07', 4, 1);"
        "insert into weeklogboek (Client_Id, Medw_Id, Product, Ind_Id, Datum, DirecteUren) values"
        " (821, 5, 0, 8211, curdate() - interval 3 day, 3)");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabDiensten", "the services tab");
    const QDate today = QDate::currentDate();
    OzlOmdWalkOpen(d, 0);
    d.OnWindow("TFOZLOMDLayout", [&d, today](QWidget& w) {
        // A cast to a reference throws std::bad_cast if the window is of another class, so layout
        // needs no null check.
        auto& layout = dynamic_cast<TFOZLOMDLayout&>(w);
        if (w.windowTitle() != "OZL overzichten") d.Fail("wrong caption " + w.windowTitle());
        if (layout.ItemIndex() != TFOZLOMDLayout::Indicaties) d.Fail("the indications are not the first choice");
        // Item 10 is the end-of-care choice: the next opening expects it back as Uitzorg. The
        // period box is checked after this click because it belongs to the choice.
        ProgramDriver::Click(w, "RGLayoutItem10");
        if (!layout.gbDates->isVisible()) d.Fail("the end of care asks no period");
        layout.FrSelDates1->SetDate(today.addDays(-7), today);
        ProgramDriver::Click(w, "BOK");
    });
    // The seeded UitzorgCijfer of 7 is expected as 8 in the client's row, and UitzorgPart 0 as
    // "Nee".
    ExpectReportPreview(d, {"WMO/JW-OZL Uit-zorg overzicht", "Medewerker: | Jan Vries", "1. Veenstra, Sanne | Levering volgens plan beeindigd | 8",
                            "Is er gedurende de zorg actief gewerkt aan een daginvulling/maatschappelijke deelname: Nee", "Gemiddelde zorgtijd: 1 maanden"});
    // The menu can be asked for again only when the preview has closed, which shows as no active
    // modal widget.
    d.Step("back on the list", [] { return !QApplication::activeModalWidget(); }, [&d] {
        TFrDienstClienten* l = OzlOmdWalkList(0);
        emit l->DBGrid1->customContextMenuRequested(l->DBGrid1->viewport()->rect().center());
    });
    d.Step("the list's menu shows again", [] { return OzlOmdWalkList(0)->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(OzlOmdWalkList(0)->PopupMenu, OzlOmdWalkList(0)->findChild<QAction*>("Overzichten1"))) d.Fail("\"OZL overzichten\" not offered");
    });
    d.OnWindow("TFOZLOMDLayout", [&d](QWidget& w) {
        auto& layout = dynamic_cast<TFOZLOMDLayout&>(w);
        // Checked before any click in this second chooser, so the value can only come from the
        // previous opening.
        if (layout.ItemIndex() != TFOZLOMDLayout::Uitzorg) d.Fail("the choice was not kept");
        ProgramDriver::Click(w, "RGLayoutItem1");
        ProgramDriver::Click(w, "BOK");
    });
    // The budget row follows from the seed: 12 indicated hours, 3 direct hours written, 12 - 3 = 9
    // left, and 3 / 12 = 25%.
    ExpectReportPreview(d, {"WMO/JW-OZL tijd-budget lijst", "Jan Vries | 1 | Veenstra, Sanne", "45A07: Actief | 12 | 3 | 9 | 25%"});
    // The empty action makes this a pure wait: the walk to the OMD list must not start under an
    // open preview.
    d.Step("back on the OZL list", [] { return !QApplication::activeModalWidget(); }, [] {});
    OzlOmdWalkOpen(d, 6);
    d.OnWindow("TFOZLOMDLayout", [&d](QWidget& w) {
        if (w.windowTitle() != "OMD overzichten") d.Fail("wrong caption " + w.windowTitle());
        // Cancelling must lead to no report; the next step then finds no modal window and stops
        // the program.
        ProgramDriver::Click(w, "BNOK");
    });
    d.Step("the chooser is closed without a report", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    // Nothing queued above has run until here. The lambdas hold d by reference, so the script has
    // to be played before this function ends.
    RunScript(d);
}

}  // namespace
