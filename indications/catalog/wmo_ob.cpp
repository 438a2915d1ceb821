// TFWMO_OB: the support-needs catalogue with its three levels.
#include "indications/catalog/wmo_ob.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_def.h"
#include "core/ui/edit_memo.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "indications/ondersteuning.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// Shows and maintains three linked lists, where the selected row of one list supplies the key that
// filters the next. The constructor builds queries, grids, menus and connections, but nothing is
// read until OpenLists sets connection and SQL. Menu actions and double clicks reach the handlers
// through a wrapper that logs exceptions, and the handlers leave the changes to two shared
// dialogs. After a text edit the list is refreshed and its row found again by Ident, because a
// changed number or text can move it. Deleted rows stay in the tables and are kept out by each
// list's SQL.
TFWMO_OB* FWMO_OB = nullptr;

namespace {

const QString kWmoObIdent = QStringLiteral("Ident");
const QString kWmoObInfo = QStringLiteral(
    "Als er geen zorg producten zijn gedefinieerd dan zal het tabblad voor ondersteuning in het cliëntdossier niet "
    "zichtbaar zijn.");

using catalog::LogError;

// Created on first use and shared through the global. Whoever deletes the dialog must also set the
// global to null, or this returns a dangling reference.
TFEditDef& WmoObEditDef() {
    if (!FEditDef) FEditDef = new TFEditDef;
    return *FEditDef;
}

TFEditMemo& EditMemo() {
    if (!FEditMemo) FEditMemo = new TFEditMemo;
    return *FEditMemo;
}

// Names the table for writes and its key explicitly, since two of the lists select a computed
// column beside the table's own. The query has no SQL or connection yet; OpenLists gives it both.
// The parent owns it.
db::Query* List(QObject* parent, const char* name, const char* table) {
    auto* q = new db::Query(parent);
    q->setObjectName(QLatin1String(name));
    q->SetUpdateTable(QLatin1String(table));
    q->SetKeyFields(kWmoObIdent);
    return q;
}

// The field may be an alias from the list's SQL, such as Kenmerk, rather than a table column, so
// it has to match what OpenLists selects.
ui::DBGrid* WmoObGrid(QWidget* parent, const char* name, db::DataSource* ds, const QString& field, const QString& caption) {
    auto* g = new ui::DBGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->SetDataSource(ds);
    g->AddColumn(QStringLiteral("Nr"), QStringLiteral("Nr"), 40, Qt::AlignRight | Qt::AlignVCenter);
    g->AddColumn(field, caption, 260);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

// Active is tested first, so a closed query counts as having no rows.
bool WmoObHasRows(const db::Query* q) { return q->Active() && !q->IsEmpty(); }

}  // namespace

TFWMO_OB::TFWMO_OB(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFWMO_OB"));
    setWindowTitle(QStringLiteral("Ondersteuningsbehoeften beheren"));
    resize(1000, 520);
    SetEnterNavigation(false);

    QOB = List(this, "QOB", "wmo_ob");
    QKenmerk = List(this, "QKenmerk", "wmo_ob_kenmerk");
    // The selected care product's Ident feeds :OB_Id in this list's SQL, so the parameter there
    // must keep the name given here. The third list hangs on this one in the same way through
    // :Kenmerk_Id.
    QKenmerk->SetMasterSource(QOB, kWmoObIdent, QStringLiteral("OB_Id"));
    QSubkenmerk = List(this, "QSubkenmerk", "wmo_ob_subkenmerk");
    QSubkenmerk->SetMasterSource(QKenmerk, kWmoObIdent, QStringLiteral("Kenmerk_Id"));
    DSOB.SetDataSet(QOB);
    DSKenmerk.SetDataSet(QKenmerk);
    DSSubkenmerk.SetDataSet(QSubkenmerk);

    GridOB = WmoObGrid(this, "GridOB", &DSOB, QStringLiteral("Oms"), QStringLiteral("Zorg product"));
    GridKenmerk = WmoObGrid(this, "GridKenmerk", &DSKenmerk, QStringLiteral("Kenmerk"), QStringLiteral("Kenmerk"));
    GridSubkenmerk = WmoObGrid(this, "GridSubkenmerk", &DSSubkenmerk, QStringLiteral("Subkenmerk"), QStringLiteral("Subkenmerk"));

    auto item = [](QMenu* menu, const char* name, const char* text) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    PopupOB = new QMenu(this);
    OBToevoegen1 = item(PopupOB, "OBToevoegen1", "Zorg product toevoegen");
    OBWijzigen1 = item(PopupOB, "OBWijzigen1", "Zorg product wijzigen");
    OBVerwijderen1 = item(PopupOB, "OBVerwijderen1", "Zorg product verwijderen");
    PopupKenmerk = new QMenu(this);
    KenmerkToevoegen1 = item(PopupKenmerk, "KenmerkToevoegen1", "Kenmerk toevoegen");
    KenmerkWijzigen1 = item(PopupKenmerk, "KenmerkWijzigen1", "Kenmerk wijzigen");
    KenmerkVerwijderen1 = item(PopupKenmerk, "KenmerkVerwijderen1", "Kenmerk verwijderen");
    PopupSubkenmerk = new QMenu(this);
    SubToevoegen1 = item(PopupSubkenmerk, "SubToevoegen1", "Subkenmerk toevoegen");
    SubWijzigen1 = item(PopupSubkenmerk, "SubWijzigen1", "Subkenmerk wijzigen");
    SubVerwijderen1 = item(PopupSubkenmerk, "SubVerwijderen1", "Subkenmerk verwijderen");

    // Wraps a handler for a signal. Qt does not support exceptions leaving a slot through its
    // event loop, so they end here, in the log under the given name. The closure takes no
    // arguments, which lets it serve triggered(bool) as well as the double click.
    auto guarded = [this](const char* where, void (TFWMO_OB::*handler)()) {
        return [this, where, handler] {
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                LogError(where, e);
            }
        };
    };
    connect(OBToevoegen1, &QAction::triggered, this, guarded("TFWMO_OB.OBToevoegen", &TFWMO_OB::OBToevoegenClick));
    connect(OBWijzigen1, &QAction::triggered, this, guarded("TFWMO_OB.OBWijzigen", &TFWMO_OB::OBWijzigenClick));
    connect(OBVerwijderen1, &QAction::triggered, this, guarded("TFWMO_OB.OBVerwijderen", &TFWMO_OB::OBVerwijderenClick));
    connect(KenmerkToevoegen1, &QAction::triggered, this,
            guarded("TFWMO_OB.KenmerkToevoegen", &TFWMO_OB::KenmerkToevoegenClick));
    connect(KenmerkWijzigen1, &QAction::triggered, this, guarded("TFWMO_OB.KenmerkWijzigen", &TFWMO_OB::KenmerkWijzigenClick));
    connect(KenmerkVerwijderen1, &QAction::triggered, this,
            guarded("TFWMO_OB.KenmerkVerwijderen", &TFWMO_OB::KenmerkVerwijderenClick));
    connect(SubToevoegen1, &QAction::triggered, this, guarded("TFWMO_OB.SubToevoegen", &TFWMO_OB::SubToevoegenClick));
    connect(SubWijzigen1, &QAction::triggered, this, guarded("TFWMO_OB.SubWijzigen", &TFWMO_OB::SubWijzigenClick));
    connect(SubVerwijderen1, &QAction::triggered, this, guarded("TFWMO_OB.SubVerwijderen", &TFWMO_OB::SubVerwijderenClick));
    for (auto [grid, menu] : {std::pair{GridOB, PopupOB}, std::pair{GridKenmerk, PopupKenmerk},
                              std::pair{GridSubkenmerk, PopupSubkenmerk}}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scroll area Qt reports this position in viewport coordinates, so it is mapped from
        // the viewport; mapping from the grid would shift the menu by the headers and frame.
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
        // The selection may have changed since the last check, so the enabled state is worked out
        // again each time a menu opens.
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateMenus(); });
    }
    connect(GridOB, &ui::DBGrid::rowDoubleClicked, this, guarded("TFWMO_OB.OBWijzigen", &TFWMO_OB::OBWijzigenClick));
    connect(GridKenmerk, &ui::DBGrid::rowDoubleClicked, this,
            guarded("TFWMO_OB.KenmerkWijzigen", &TFWMO_OB::KenmerkWijzigenClick));
    connect(GridSubkenmerk, &ui::DBGrid::rowDoubleClicked, this,
            guarded("TFWMO_OB.SubWijzigen", &TFWMO_OB::SubWijzigenClick));

    BInfo = new QPushButton(QStringLiteral("Info"), this);
    BInfo->setObjectName(QStringLiteral("BInfo"));
    connect(BInfo, &QPushButton::clicked, this, [this] { BInfoClick(); });
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });

    auto column = [this](const QString& title, ui::DBGrid* grid) {
        auto* l = new QVBoxLayout;
        l->addWidget(new QLabel(title, this));
        l->addWidget(grid, 1);
        return l;
    };
    auto* lists = new QHBoxLayout;
    lists->addLayout(column(QStringLiteral("Zorg producten"), GridOB), 1);
    lists->addLayout(column(QStringLiteral("Kenmerken"), GridKenmerk), 1);
    lists->addLayout(column(QStringLiteral("Subkenmerken"), GridSubkenmerk), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BInfo);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
}

void TFWMO_OB::OpenLists() {
    if (!FData) return;
    // Connections come before the SQL, and the SQL goes from the top list down, as each lower list
    // takes its parameter from the row above.
    for (db::Query* q : {QOB, QKenmerk, QSubkenmerk}) q->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QOB, QStringLiteral("select * from wmo_ob where Deleted = 0 order by Nr, Oms"));
    // The shortened text gets a name of its own, so Oms still holds the whole text for the editor:
    // of 350 characters the grid shows 300 and the editor has 350. Sorting uses the whole text
    // too.
    FData->SetSQL(*QKenmerk, QStringLiteral("select k.*, left(k.Oms, %1) as Kenmerk from wmo_ob_kenmerk k "
                                            "where k.Deleted = 0 and k.OB_Id = :OB_Id order by k.Nr, k.Oms")
                                 .arg(ListLength));
    FData->SetSQL(*QSubkenmerk, QStringLiteral("select s.*, left(s.Oms, %1) as Subkenmerk from wmo_ob_subkenmerk s "
                                               "where s.Deleted = 0 and s.Kenmerk_Id = :Kenmerk_Id order by s.Nr, s.Oms")
                                    .arg(ListLength));
    UpdateMenus();
}

// Closes from the bottom up, so that no list stays open on a parameter from a closed master.
void TFWMO_OB::CloseLists() {
    QSubkenmerk->Close();
    QKenmerk->Close();
    QOB->Close();
}

void TFWMO_OB::Edit() {
    OpenLists();
    catalog::ShowModalThenClose(*this, [this] { CloseLists(); });
}

// A level below needs a selected row above it; a read-only user changes nothing.
void TFWMO_OB::UpdateMenus() {
    // Without a user object the window counts as writable.
    const bool write = !FUser || !FUser->IsReadOnly();
    OBToevoegen1->setEnabled(write && QOB->Active());
    OBWijzigen1->setEnabled(write && WmoObHasRows(QOB));
    OBVerwijderen1->setEnabled(write && WmoObHasRows(QOB));
    // Adding needs a row above to belong to, while the list itself may be empty. Changing and
    // removing need a row in the list itself.
    KenmerkToevoegen1->setEnabled(write && WmoObHasRows(QOB) && QKenmerk->Active());
    KenmerkWijzigen1->setEnabled(write && WmoObHasRows(QKenmerk));
    KenmerkVerwijderen1->setEnabled(write && WmoObHasRows(QKenmerk));
    SubToevoegen1->setEnabled(write && WmoObHasRows(QKenmerk) && QSubkenmerk->Active());
    SubWijzigen1->setEnabled(write && WmoObHasRows(QSubkenmerk));
    SubVerwijderen1->setEnabled(write && WmoObHasRows(QSubkenmerk));
}

void TFWMO_OB::OBToevoegenClick() {
    if (!QOB->Active()) return;
    WmoObEditDef().Insert(*QOB);
}

void TFWMO_OB::OBWijzigenClick() {
    if (!WmoObHasRows(QOB)) return;
    WmoObEditDef().Edit(*QOB);
}

void TFWMO_OB::OBVerwijderenClick() { Remove(*QOB); }

void TFWMO_OB::KenmerkToevoegenClick() {
    AddText(*QKenmerk, DSKenmerk, *QOB, QStringLiteral("OB_Id"), QStringLiteral("Kenmerk"));
}

void TFWMO_OB::KenmerkWijzigenClick() { EditText(*QKenmerk, DSKenmerk, QStringLiteral("Kenmerk")); }

void TFWMO_OB::KenmerkVerwijderenClick() { Remove(*QKenmerk); }

void TFWMO_OB::SubToevoegenClick() {
    AddText(*QSubkenmerk, DSSubkenmerk, *QKenmerk, QStringLiteral("Kenmerk_Id"), QStringLiteral("Subkenmerk"));
}

void TFWMO_OB::SubWijzigenClick() { EditText(*QSubkenmerk, DSSubkenmerk, QStringLiteral("Subkenmerk")); }

void TFWMO_OB::SubVerwijderenClick() { Remove(*QSubkenmerk); }

void TFWMO_OB::BInfoClick() { FMess->Message(kWmoObInfo, 2); }

void TFWMO_OB::AddText(db::Query& Q, db::DataSource& DS, db::Query& Master, const QString& MasterField,
                       const QString& Titel) {
    if (!WmoObHasRows(&Master) || !Q.Active()) return;
    // The link value is read from the master's current row; written into the link column, it makes
    // the new row belong to that master's list after the refresh.
    const QVariant master = Master.FieldByName(kWmoObIdent).Value();
    Q.Append();
    Q.FieldByName(MasterField).SetValue(master);
    // Stored before its text is edited: a cancelled editor leaves the row with an empty text.
    if (!editdlg::Save(Q)) return;
    // Read only now, because a new row has its key once it is saved. If it is null, the cursor is
    // left where the refresh puts it.
    const QVariant id = Q.FieldByName(kWmoObIdent).Value();
    EditMemo().EditDSFieldNr(&DS, QStringLiteral("Oms"), QStringLiteral("Nr"), Titel);
    // The refresh applies the ordering and recomputes the shortened column. A row whose number
    // goes from 9 to 10 can move down the list, so it is looked up again by key.
    Q.Refresh();
    if (!id.isNull()) Q.Locate(kWmoObIdent, id);
}

// Same cycle as AddText for a row that exists: the key is kept before the editor opens, since the
// refresh may leave the cursor elsewhere.
void TFWMO_OB::EditText(db::Query& Q, db::DataSource& DS, const QString& Titel) {
    if (!WmoObHasRows(&Q)) return;
    const QVariant id = Q.FieldByName(kWmoObIdent).Value();
    EditMemo().EditDSFieldNr(&DS, QStringLiteral("Oms"), QStringLiteral("Nr"), Titel);
    Q.Refresh();
    Q.Locate(kWmoObIdent, id);
}

// The dialog asks for confirmation and marks the current row only. The levels below are not
// touched; their rows just drop out of sight with the master that led to them.
void TFWMO_OB::Remove(db::Query& Q) {
    if (!WmoObHasRows(&Q)) return;
    WmoObEditDef().SetDelete(Q);
}
