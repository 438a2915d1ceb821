// TFSelectProject: the modal picker of one current project of a region.
#include "trajectories/select_project.h"

#include "core/data/data_module.h"
#include "core/procs/select_regio.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QMenu>

// Lets the user pick a project of one region that has not ended yet. Select and SelectAll take the
// region from FObj_Regio, SelectInRegio from its caller; the three share RunProjectPicker, which
// supplies the statement. The paying party kept by SelectInRegio is used only by the menu that
// adds a project. Callers normally share the one instance from SelectProject().
TFSelectProject* FSelectProject = nullptr;

namespace {
// Invalid until SetToday gives it a date; shared by all instances.
QDate today_;
}

TFSelectProject& SelectProject() {
    if (!FSelectProject) FSelectProject = new TFSelectProject;
    return *FSelectProject;
}

QDate TFSelectProject::Today() { return today_.isValid() ? today_ : QDate::currentDate(); }
void TFSelectProject::SetToday(const QDate& date) { today_ = date; }

TFSelectProject::TFSelectProject(QWidget* parent)
    : TFSelectActive(parent, QStringLiteral("FSelectProject"), QStringLiteral("Selecteer project"), QStringLiteral("ppt")) {
    resize(512, 512);
    DBGrid1->AddColumn(QStringLiteral("Ident"), QStringLiteral("Ref.nr."), 50, Qt::AlignRight);
    DBGrid1->AddColumn(QStringLiteral("strPPT"), QStringLiteral("Status"), 60);
    DBGrid1->AddColumn(QStringLiteral("BeginDatum"), QStringLiteral("Begin"), 75);
    DBGrid1->AddColumn(QStringLiteral("EindDatum"), QStringLiteral("Eind"), 75);
    DBGrid1->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 200);
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) { AcceptClicked(); });
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    Toevoegen1 = PopupMenu->addAction(QStringLiteral("Project toevoegen"), this, [this] { Toevoegen1Click(); });
    Toevoegen1->setObjectName(QStringLiteral("Toevoegen1"));
    Wijzigen1 = PopupMenu->addAction(QStringLiteral("Project wijzigen"), this, [this] { Wijzigen1Click(); });
    Wijzigen1->setObjectName(QStringLiteral("Wijzigen1"));
    // Checked each time the menu opens, since the list may have become empty or gained its first
    // row since the last time.
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] { Wijzigen1->setEnabled(Q->Active() && !Q->IsEmpty()); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (DBGrid1->contextMenuPolicy() == Qt::CustomContextMenu) PopupMenu->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });
}

TFSelectProject::~TFSelectProject() {
    if (FSelectProject == this) FSelectProject = nullptr;
}

int TFSelectProject::Select(int opdrType, int opdrId) {
    int regio = 0;
    // A region choice that fails or is cancelled returns 0 before the dialog is shown.
    if (!FObj_Regio || !FObj_Regio->GetSelectedRegio(regio)) return 0;
    return SelectInRegio(regio, opdrType, opdrId);
}

namespace {

// The end date counts for the list but not for the status. With today 10 June, a project from 1 to
// 10 June is listed as Inactief, one from 1 to 11 June is Actief, and one beginning on 15 June is
// listed as Inactief.
int RunProjectPicker(TFSelectProject& picker, int RegioId) {
    // Status as the project list shows it: running while begun and not yet at its end date.
    return picker.SelectRegioRows(
        QStringLiteral("select p.*, cast(p.Tarief as char) TariefTxt, if(p.BeginDatum <= :D and p.EindDatum > :D, "
                       "'Actief', 'Inactief') strPPT from ppt p where p.EindDatum >= :D and p.Regio_Id = :R "
                       "order by p.BeginDatum, p.Ident"),
        {{QStringLiteral("D"), TFSelectProject::Today()}, {QStringLiteral("R"), RegioId}});
}

}  // namespace

// SelectRow is protected in the base; this public step lets the free function RunProjectPicker
// reach it.
int TFSelectProject::SelectRegioRows(const QString& sql, const db::Params& params) { return SelectRow(sql, params); }

int TFSelectProject::SelectInRegio(int RegioId, int opdrType, int opdrId) {
    OpdrType = opdrType;
    OpdrId = opdrId;
    // Set on each run, because InsertProject may be assigned after the dialog was made and
    // SelectAll switches the menu off on the same grid.
    DBGrid1->setContextMenuPolicy(InsertProject ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    return RunProjectPicker(*this, RegioId);
}

int TFSelectProject::SelectAll(QString& ProjNaam) {
    int regio = 0;
    if (!FObj_Regio || !FObj_Regio->GetSelectedRegio(regio)) return 0;
    // OpdrType and OpdrId may still hold the party of an earlier Select, so adding a project must
    // not be offered here.
    DBGrid1->setContextMenuPolicy(Qt::DefaultContextMenu);
    const int id = RunProjectPicker(*this, regio);
    if (id != 0 && FData) {
        db::Query q(&FData->DBConnection);
        // The list is already closed by now, so the name is read with a separate query. ProjNaam
        // keeps its old value on a cancel or when this query finds nothing.
        if (FData->SetSQL(q, QStringLiteral("select Naam from ppt where Ident = :P"), {{QStringLiteral("P"), id}}) && !q.IsEmpty())
            ProjNaam = q.FieldByName(QStringLiteral("Naam")).AsString();
    }
    return id;
}

int TFSelectProject::SelectAll() {
    QString naam;
    return SelectAll(naam);
}

void TFSelectProject::Toevoegen1Click() {
    // The editor gets the picker's own open list, together with the party that will pay for the
    // new project.
    if (InsertProject) InsertProject(*Q, OpdrType, OpdrId);
}

void TFSelectProject::Wijzigen1Click() {
    if (EditProject && Q->Active() && !Q->IsEmpty()) EditProject(*Q);
}
