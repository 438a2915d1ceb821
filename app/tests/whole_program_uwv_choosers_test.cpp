// The whole program, the UWV overview choosers: the UWV list's "UWV overzichten" previews the
// satisfaction of the re-integration trajectories with their comments and, opened again, keeps
// the choice and closes on "Annuleren" without a report; the UWV job-coaching list's "UWVJob
// overzichten" previews the job-coaching clients by place of residence.
#include "app/tests/whole_program_fixture.h"

#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/fr_diensten.h"
#include "core/ui/sel_dates.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "reports/uwv/uwv_layout.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

TFrDiensten* UwvChoosersServices() { return FMain ? FMain->findChild<TFrDiensten*>() : nullptr; }
TFrDienstClienten* UwvChoosersList(int product) { return UwvChoosersServices() ? UwvChoosersServices()->List(product) : nullptr; }

// Shows the service's list and clicks its menu item.
void UwvChoosersOpen(ProgramDriver& d, int product, const char* item, const char* what) {
    d.Step(QString("the list of service %1 exists").arg(product),
           [product] { return UwvChoosersServices() && UwvChoosersServices()->isVisible() && UwvChoosersList(product); },
           [&d, product] {
               QWidget* page = UwvChoosersList(product)->parentWidget();
               if (!UwvChoosersServices()->PageControl->VisiblePages().contains(page)) return d.Fail("the list is not offered");
               UwvChoosersServices()->PageControl->SetCurrentPage(page);
           });
    d.Step(QString("the list of service %1 is shown").arg(product),
           [product] { return UwvChoosersServices()->CurrentList() == UwvChoosersList(product) && UwvChoosersList(product)->isVisible(); },
           [product] {
               TFrDienstClienten* l = UwvChoosersList(product);
               emit l->DBGrid1->customContextMenuRequested(l->DBGrid1->viewport()->rect().center());
           });
    d.Step(QString("the menu of service %1 shows").arg(product), [product] { return UwvChoosersList(product)->PopupMenu->isVisible(); },
           [&d, product, item, what] {
               TFrDienstClienten* l = UwvChoosersList(product);
               auto* a = l->findChild<QAction*>(QLatin1String(item));
               if (!a || a->text() != QString::fromUtf8(what) || !ClickItem(l->PopupMenu, a))
                   d.Fail(QString("\"%1\" not offered").arg(QString::fromUtf8(what)));
           });
}

void UwvChoosersExpectPreview(ProgramDriver& d, const QStringList& texts) {
    d.OnWindow("FPreview", [&d, texts](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        for (const QString& s : texts)
            if (!dump.contains(s)) d.Fail(QString("the report lacks \"%1\":\n").arg(s) + dump);
        ProgramDriver::Click(w, "BClose");
    });
}

TEST_F(WholeProgramTest, TheUwvListsOpenTheirOverviewChoosersAndPreviewTheChosenReport) {
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from uwv; delete from uwvtraject; delete from uwvjob;"
        " delete from uwvjobtraject; delete from ktores;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Voorletters, Regio_Id, pUWV, pUWVJob, Active, Woonplaats) values"
        " (821, 'Sanne', 'Mulder', 'S.', 1, 1, 0, 1, 'Assen'), (822, 'Daan', 'Visser', 'D.', 1, 0, 1, 1, 'Emmen');"
        "insert into uwv (Client_Id, Verantw1_Id, Status) values (821, 5, 3);"
        "insert into uwvjob (Client_Id, Verantw1_Id, Status) values (822, 5, 1);"
        "insert into ktores (Ident, Nr, Oms) values (1, 1, 'Tevreden');"
        // On the last day of February of a leap year, and one just after the period.
        "insert into uwvtraject (Client_Id, Traject, KTO, KTODatum, KTORes_Id, KTOOms) values"
        " (821, 0, 1, '2028-02-29', 1, 'Snel aan het werk'), (821, 1, 1, '2028-03-01', 1, 'Buiten de periode');");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabDiensten", "the services tab");
    UwvChoosersOpen(d, 3, "UWVOverzichten1", "UWV overzichten");
    d.OnWindow("TFUWVLayout", [&d](QWidget& w) {
        auto& f = dynamic_cast<TFUWVLayout&>(w);
        if (w.windowTitle() != "UWV re-integratie overzichten") d.Fail("wrong caption " + w.windowTitle());
        if (f.ItemIndex() != 0) d.Fail("the clients per employee are not the first choice");
        QAbstractButton* kto = f.ItemButton(21);
        if (!kto || kto->text() != "Klanttevredenheid overzicht") return d.Fail("no satisfaction item");
        kto->click();
        if (!f.rgToelichting->isVisible() || !f.gbDates->isVisible()) d.Fail("the satisfaction item lacks its boxes");
        f.rbToelichtingJa->click();
        f.FrSelDates1->SetDate(QDate(2028, 2, 1), QDate(2028, 2, 29));
        ProgramDriver::Click(w, "BOK");
    });
    UwvChoosersExpectPreview(d, {"UWV re-int-Klanttevredenheid", "Periode: | van 01-02-2028 t/m 29-02-2028", "Tevreden",
                                 "1 | Mulder, Sanne | 29-02-2028", "Toelichting:  | Snel aan het werk"});
    d.Step("back on the UWV list", [] { return !QApplication::activeModalWidget() && UwvChoosersList(3)->isVisible(); }, [] {});
    UwvChoosersOpen(d, 3, "UWVOverzichten1", "UWV overzichten");
    d.OnWindow("TFUWVLayout", [&d](QWidget& w) {
        auto& f = dynamic_cast<TFUWVLayout&>(w);
        if (f.ItemIndex() != 21 || !f.rbToelichtingJa->isChecked()) d.Fail("the choice was not kept");
        ProgramDriver::Click(w, "BNOK");
    });
    d.Step("the chooser closed without a report", [] { return !QApplication::activeModalWidget(); }, [] {});
    UwvChoosersOpen(d, 5, "UWVJobOverzichten1", "UWVJob overzichten");
    d.OnWindow("TFUWVJobLayout", [&d](QWidget& w) {
        auto& f = dynamic_cast<TFUWVJobLayout&>(w);
        if (w.windowTitle() != "UWV job coaching overzichten") d.Fail("wrong caption " + w.windowTitle());
        QAbstractButton* plaats = f.ItemButton(2);
        if (!plaats) return d.Fail("no place-of-residence item");
        plaats->click();
        if (f.gbDates->isVisible()) d.Fail("a period shown for the place of residence");
        ProgramDriver::Click(w, "BOK");
    });
    UwvChoosersExpectPreview(d, {"UWV job client woonplaats overzicht", "Emmen", "Visser, Daan"});
    d.Step("back on the UWV job-coaching list", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
}

}  // namespace
