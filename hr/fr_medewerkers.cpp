// TFrMedewerkers: the employee list and the employee page.
#include "hr/fr_medewerkers.h"

#include "core/data/data_module.h"
#include "core/data/rights.h"
#include "core/procs/select_regio.h"
#include "core/data/user.h"
#include "hr/fr_medw.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

namespace {
const QString kFrMedewerkersIdent = QStringLiteral("Ident");
}

QString TFrMedewerkers::ListSql() {
    // Sorted by team, as the list starts.
    return QStringLiteral(
               "select mw.Ident, mw.Naam, mw.Roepnaam, mw.NaamTV, mw.Gebruiker, mw.Team_Id, mw.Functie, mw.Active,"
               " Replace(CONCAT_WS(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') longname, tm.Naam tmnaam,"
               " gp.Groep Groep, rg.Regio Regio, rol.Naam RolNaam, func.IntFunctie Functienaam,"
               " if(coalesce(mw.Gebruiker, '')<>'', 'Ja', '--') strLogin from medewerkers mw"
               " left join rol on (rol.Ident=mw.Rol_Id) left join enum_functies func on (mw.Functie=func.Ident)"
               " left join groep gp on (gp.Ident=mw.Groep_Id) left join teams tm on (mw.Team_Id=tm.Ident)"
               " left join regios rg on (rg.Ident=tm.Regio_Id) where mw.Deleted=0 and mw.Active<>0") +
           (FObj_Regio ? FObj_Regio->RegioFilter(QStringLiteral("tm.Regio_Id")) : QStringLiteral(" and false")) +
           QStringLiteral(" order by rg.Regio, tm.Naam, mw.Naam");
}

TFrMedewerkers::TFrMedewerkers(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedewerkers1"));
    QMedw = new db::Query(this);
    QMedw->setObjectName(QStringLiteral("QMedw"));
    DS.SetDataSet(QMedw);
    pcMedewerkers = new QStackedWidget(this);
    pcMedewerkers->setObjectName(QStringLiteral("pcMedewerkers"));

    TabMedewerkers = new QWidget(pcMedewerkers);
    // Not "TabMedewerkers": that is the main window's tab this frame stands in.
    TabMedewerkers->setObjectName(QStringLiteral("TabMedwLijst"));
    auto* list = new QVBoxLayout(TabMedewerkers);
    auto* caption = new QLabel(QStringLiteral(" Medewerkers"), TabMedewerkers);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    list->addWidget(caption);
    DBGrid1 = new ui::DBGrid(TabMedewerkers);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DS);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->AddColumn(QStringLiteral("strLogin"), QStringLiteral("Login"), 45, Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("Regio"), QStringLiteral("Regio"), 110);
    DBGrid1->AddColumn(QStringLiteral("tmnaam"), QStringLiteral("Team"), 130);
    DBGrid1->AddColumn(QStringLiteral("longname"), QStringLiteral("Naam"), 180);
    DBGrid1->AddColumn(QStringLiteral("Functienaam"), QStringLiteral("Functie"), 150);
    DBGrid1->AddColumn(QStringLiteral("RolNaam"), QStringLiteral("Rolnaam"), 110);
    DBGrid1->AddColumn(QStringLiteral("Gebruiker"), QStringLiteral("Login naam"), 100);
    DBGrid1->AddColumn(kFrMedewerkersIdent, QStringLiteral("Medew.Nr."), 70);
    list->addWidget(DBGrid1, 1);
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) { OpenMedw(); });
    MenuHR = new QMenu(this);
    MenuHR->setObjectName(QStringLiteral("MenuHR"));
    MIUrenReg = MenuHR->addAction(QStringLiteral("Medewerker urenregistratie"), this, [this] { ShowUrenReg(); });
    MIUrenReg->setObjectName(QStringLiteral("MIUrenReg"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!FUser || !FUser->IsBevoegd(Recht::Organisatiebeheer)) return;
        MIUrenReg->setEnabled(QMedw->Active() && !QMedw->IsEmpty() && bool(HoursCalendar));
        MenuHR->popup(DBGrid1->viewport()->mapToGlobal(at));
    });

    TabMedw = new QWidget(pcMedewerkers);
    TabMedw->setObjectName(QStringLiteral("TabMedw"));
    auto* page = new QVBoxLayout(TabMedw);
    auto* header = new QHBoxLayout;
    BMedewerkers = new QPushButton(QStringLiteral("Medewerkers"), TabMedw);
    BMedewerkers->setObjectName(QStringLiteral("BMedewerkers"));
    BMedewerkers->setToolTip(QStringLiteral("Terug naar medewerkers overzicht"));
    header->addWidget(BMedewerkers);
    header->addStretch();
    page->addLayout(header);
    pcMedwTabs = new ui::TabPager(TabMedw);
    pcMedwTabs->setObjectName(QStringLiteral("pcMedwTabs"));
    TabMedwGegevens = new QWidget(pcMedwTabs);
    TabMedwGegevens->setObjectName(QStringLiteral("TabMedwGegevens"));
    FrMedw1 = new TFrMedw(TabMedwGegevens);
    auto* tab = new QVBoxLayout(TabMedwGegevens);
    tab->setContentsMargins(0, 0, 0, 0);
    tab->addWidget(FrMedw1);
    pcMedwTabs->AddPage(TabMedwGegevens, QStringLiteral("Medewerker"));
    page->addWidget(pcMedwTabs, 1);
    connect(BMedewerkers, &QPushButton::clicked, this, [this] { BackToList(); });

    pcMedewerkers->addWidget(TabMedewerkers);
    pcMedewerkers->addWidget(TabMedw);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcMedewerkers);
}

void TFrMedewerkers::OnInit() {
    if (FData) QMedw->SetConnection(&FData->DBConnection);
    FrMedw1->Init(false, [this](int Id) { LoadList(Id); });
    pcMedewerkers->setCurrentWidget(TabMedewerkers);
}

void TFrMedewerkers::LoadList(int LocateId) {
    if (!FData) return;
    const int keep = LocateId ? LocateId : (QMedw->Active() && !QMedw->IsEmpty() ? QMedw->FieldByName(kFrMedewerkersIdent).AsInteger() : 0);
    try {
        FData->SetSQL(*QMedw, ListSql());
        if (keep) QMedw->Locate(kFrMedewerkersIdent, keep);
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFrMedewerkers.LoadList>: ") + QString::fromUtf8(e.what()));
    }
}

void TFrMedewerkers::OnActivate(bool active) {
    if (active) {
        LoadList();
        pcMedewerkers->setCurrentWidget(TabMedewerkers);
        DBGrid1->setFocus();
        Started_ = true;
        return;
    }
    if (Started_ && pcMedewerkers->currentWidget() == TabMedw) FrMedw1->Stop();
    pcMedewerkers->setCurrentWidget(TabMedewerkers);
    Started_ = false;
    QMedw->Close();
}

void TFrMedewerkers::ShowUrenReg() {
    if (!QMedw->Active() || QMedw->IsEmpty() || !HoursCalendar) return;
    if (!FUser || !FUser->IsBevoegd(Recht::Organisatiebeheer)) return;
    HoursCalendar(QMedw->FieldByName(kFrMedewerkersIdent).AsInteger());
}

void TFrMedewerkers::OpenMedw() {
    if (!QMedw->Active() || QMedw->IsEmpty()) return;
    // The employee page is for HR; the read-only card of the others comes with the reports.
    if (!FUser || !FUser->IsBevoegd(Recht::Organisatiebeheer)) return;
    Started_ = false;
    pcMedewerkers->setCurrentWidget(TabMedw);
    pcMedwTabs->SetCurrentPage(TabMedwGegevens);
    FrMedw1->Start(QMedw->FieldByName(kFrMedewerkersIdent).AsInteger());
    Started_ = true;
}

void TFrMedewerkers::BackToList() {
    if (pcMedewerkers->currentWidget() != TabMedw) return;
    FrMedw1->Stop();
    pcMedwTabs->SetCurrentPage(TabMedwGegevens);
    pcMedewerkers->setCurrentWidget(TabMedewerkers);
}
