// What the whole-program tests of the reports share: a launcher node run with "Weergeven" and a
// preview that must hold some texts.
#pragma once

#include "app/tests/whole_program_fixture.h"
#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/fr_diensten.h"
#include "hr/fr_medewerkers.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "reports/launcher/overzichten.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace wholeprogram {

// The next preview must hold every one of the texts; it is closed.
inline void ExpectReportPreview(ProgramDriver& d, const QStringList& texts) {
    d.OnWindow("FPreview", [&d, texts](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        for (const QString& s : texts)
            if (!dump.contains(s)) d.Fail(QString("the report lacks \"%1\":\n").arg(s) + dump);
        ProgramDriver::Click(w, "BClose");
    });
}

inline TFrDiensten* ServicesTab() { return FMain ? FMain->findChild<TFrDiensten*>() : nullptr; }
inline TFrDienstClienten* ServiceList(int product) { return ServicesTab() ? ServicesTab()->List(product) : nullptr; }

// On the services tab: shows the list of the service (product) and clicks the item (object name)
// of its menu, whose text must be what.
inline void OpenServiceListItem(ProgramDriver& d, int product, const char* item, const char* what) {
    d.Step(QString("the list of service %1 exists").arg(product),
           [product] { return ServicesTab() && ServicesTab()->isVisible() && ServiceList(product); },
           [&d, product] {
               QWidget* page = ServiceList(product)->parentWidget();
               if (!ServicesTab()->PageControl->VisiblePages().contains(page)) return d.Fail("the list is not offered");
               ServicesTab()->PageControl->SetCurrentPage(page);
           });
    d.Step(QString("the list of service %1 is shown").arg(product),
           [product] { return ServicesTab()->CurrentList() == ServiceList(product) && ServiceList(product)->isVisible(); },
           [product] {
               TFrDienstClienten* l = ServiceList(product);
               emit l->DBGrid1->customContextMenuRequested(l->DBGrid1->viewport()->rect().center());
           });
    d.Step(QString("the menu of service %1 shows").arg(product), [product] { return ServiceList(product)->PopupMenu->isVisible(); },
           [&d, product, item, what] {
               TFrDienstClienten* l = ServiceList(product);
               auto* a = l->findChild<QAction*>(QLatin1String(item));
               if (!a || a->text() != QString::fromUtf8(what) || !ClickItem(l->PopupMenu, a))
                   d.Fail(QString("\"%1\" not offered").arg(QString::fromUtf8(what)));
           });
}

// Clicks the launcher's node of that caption in the group, lets set fill its panels and clicks
// "Weergeven".
inline void RunLauncherNode(ProgramDriver& d, const QString& group, const QString& caption, const std::function<void()>& set = {}) {
    QTreeWidget* tree = FOverzichten->AdvTreeView1;
    QTreeWidgetItem* node = nullptr;
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        if (tree->topLevelItem(g)->text(0) == group)
            for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i)
                if (tree->topLevelItem(g)->child(i)->text(0) == caption) node = tree->topLevelItem(g)->child(i);
    if (!node) {
        d.Fail("the launcher has no node \"" + caption + "\"");
        return;
    }
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
    if (set) set();
    FOverzichten->BPrint->click();
}

// Jan Vries (5, role 3 with rights 41 and 9) and the other employees in team "Team Noord" (31) of
// region 1, nobody responsible for a client of any service; Jan has 36:45 a week by contract since
// 2020. The employees' reports of all employees start from here.
inline void EmployeesInOneTeam() {
    QString clear;
    for (const char* table : {"zin", "omd", "pgb", "job", "alg", "uwv", "uwvjob", "traject_deeln", "ppt"})
        clear += QString("update %1 set Verantw1_Id = 0, Verantw2_Id = 0, Verantw3_Id = 0, Verantw4_Id = 0, Verantw5_Id = 0;").arg(table);
    coretest::Databases::Get().customer->Exec(clear);
    coretest::Databases::Get().customer->Exec(
        "delete from teams; delete from medw_contract;"
        "insert into teams (Ident, Naam, Regio_Id) values (31, 'Team Noord', 1);"
        "update medewerkers set Team_Id = 31;"
        "update medewerkers set BeginDatumContract = '2020-01-01', OnbepaaldContract = 1 where Ident = 5;"
        "insert into medw_contract (Medw_Id, Datum, ContractUren, ZiektePerc) values (5, '2020-01-01', 2205, 0);"
        "insert ignore into rol_rechten (Rol_Id, Rechten_Id) values (3, 41), (3, 9);");
}

// On the employee list's current row, the HR menu's "Medewerkers overzichten" (its chooser,
// TFMedwLayout, comes next); fails the run with failure when the item is not offered.
inline void ClickEmployeeReports(ProgramDriver& d, TFrMedewerkers* tab,
                                 const char* failure = "\"Medewerkers overzichten\" is not offered") {
    OpenGridMenu(tab->DBGrid1, tab->MenuHR);
    if (!ClickItem(tab->MenuHR, tab->MIMedwOverzichten)) {
        d.Fail(failure);
        tab->MenuHR->hide();
    }
}

}  // namespace wholeprogram
