// TFOnderstBehoefte and TFEditOB: the OZL support-need catalogue and a plan's choices.
#include "support_plans/onderst_behoefte.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_items.h"
#include "core/data/settings.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_spin_box.h"
#include "support_plans/plan_ui.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// Shows and edits a catalogue of support needs and keeps a plan's choices from it. The catalogue
// window reads its list into QOB and hands that query to the entry editor, which writes straight
// into the current row. The plan operations share a second query, QPP: each opens it for one plan,
// passes the rows to a selection tree and closes it again, so they cannot be nested. A removed
// entry is only marked as deleted, which is why the queries for chosen entries do not filter on
// that mark.
TFOnderstBehoefte* FOnderstBehoefte = nullptr;
TFEditOB* FEditOB = nullptr;

namespace {

// Key field of the catalogue rows, used both to write an edited row back and to find it again
// after a refresh.
const QString kOnderstBehoefteIdent = QStringLiteral("Ident");

// "Niveau A" .. "Niveau C"; empty for level 0 (shown "[-]" in the trees).
const QString kGroepAbc = QStringLiteral(
    "coalesce(elt(o.Niveau + 1, '', 'Niveau A', 'Niveau B', 'Niveau C'), '') as Groep");
// "Niveau " + list + letter: level B of list 2 reads "Niveau 2B".
const QString kGroepNum = QStringLiteral(
    "if(o.Niveau between 1 and 3, concat('Niveau ', o.Num, elt(o.Niveau, 'A', 'B', 'C')), '') as Groep");

// The selection dialog is made on first use and kept in the global pointer, so later calls reuse
// the same form.
TFSelectItem& SelectItem() {
    if (!FSelectItem) FSelectItem = new TFSelectItem;
    return *FSelectItem;
}

// Same lazy creation for the entry editor: adding, changing and deleting all go through one form.
TFEditOB& ObEditor() {
    if (!FEditOB) FEditOB = new TFEditOB;
    return *FEditOB;
}

}  // namespace

TFOnderstBehoefte::TFOnderstBehoefte(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFOnderstBehoefte"));
    setWindowTitle(QStringLiteral("Ondersteuningsbehoefte"));
    resize(760, 520);
    SetEnterNavigation(false);
    QOB = new db::Query(this);
    QOB->setObjectName(QStringLiteral("QOB"));
    // The select of QOB adds the computed column Groep, so the table and the key for writing are
    // named explicitly here.
    QOB->SetUpdateTable(QStringLiteral("enum_ob"));
    QOB->SetKeyFields(kOnderstBehoefteIdent);
    QPP = new db::Query(this);
    QPP->setObjectName(QStringLiteral("QPP"));
    DSOB.SetDataSet(QOB);

    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DSOB);
    Grid->AddColumn(QStringLiteral("Groep"), QStringLiteral("Niveau"), 90);
    Grid->AddColumn(QStringLiteral("Nr"), QStringLiteral("Nr"), 40, Qt::AlignRight | Qt::AlignVCenter);
    Grid->AddColumn(QStringLiteral("Oms"), QStringLiteral("Ondersteuningsbehoefte"), 560);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setWordWrap(true);

    PopupMenu = new QMenu(this);
    // Makes one menu action and runs its method through RunGuarded under the action's name. The
    // connection keeps name as a bare pointer, so callers must pass a string literal or something
    // that lives as long as the form.
    auto item = [this](const char* name, const char* text, void (TFOnderstBehoefte::*run)()) {
        QAction* a = PopupMenu->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, name, run] { RunGuarded(QLatin1String(name), [&] { (this->*run)(); }); });
        return a;
    };
    Toevoegen1 = item("Toevoegen1", "Ondersteuninsbehoefte toevoegen", &TFOnderstBehoefte::Toevoegen);
    Wijzigen1 = item("Wijzigen1", "Ondersteuninsbehoefte wijzigen", &TFOnderstBehoefte::Wijzigen);
    Verwijderen1 = item("Verwijderen1", "Ondersteuninsbehoefte verwijderen", &TFOnderstBehoefte::Verwijderen);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so it is the viewport and not the grid that
    // maps it to the screen; otherwise the menu would be shifted by the column header.
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(Grid->viewport()->mapToGlobal(pos)); });
    // The state is worked out each time the menu opens. Adding needs just an open query, so it
    // also works on an empty list; changing and deleting need a current row.
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] {
        const bool rows = QOB->Active() && !QOB->IsEmpty();
        Toevoegen1->setEnabled(QOB->Active());
        Wijzigen1->setEnabled(rows);
        Verwijderen1->setEnabled(rows);
    });
    // A double click does the same as the menu item and is guarded under the same name, but it
    // does not pass the enabling above.
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this,
            [this] { RunGuarded(QStringLiteral("Wijzigen1"), [this] { Wijzigen(); }); });

    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    // Entries are saved one by one by the editor, so closing with mrCancel discards nothing.
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
}

// Puts both queries on the data module's connection. Without FData it does nothing, so the callers
// test FData themselves before they run a query.
void TFOnderstBehoefte::Bind() {
    if (!FData) return;
    for (db::Query* q : {QOB, QPP})
        if (q->Connection() != &FData->DBConnection) q->SetConnection(&FData->DBConnection);
}

void TFOnderstBehoefte::OpenCatalogue(int N) {
    // The list number is remembered because Toevoegen needs it later to put a new entry in the
    // list on screen.
    Num = N;
    Bind();
    if (!FData) return;
    // The group text uses elt, which counts from 1: level 2 asks for the third value, 'Niveau B'.
    // A level outside 0 to 3 gives null, which coalesce turns into an empty text.
    FData->SetSQL(*QOB,
                  QStringLiteral("select o.*, %1 from enum_ob o where o.Num=:Num and o.Deleted=0 order by o.Niveau, o.Nr")
                      .arg(kGroepAbc),
                  {{QStringLiteral("Num"), Num}});
}

void TFOnderstBehoefte::EditOB(int N) {
    OpenCatalogue(N);
    // Tests for an open query and not for rows, so that an empty list still gets its window.
    if (!QOB->Active()) return;
    setWindowTitle(QStringLiteral("Ondersteuningsbehoefte %1").arg(Num));
    ShowModal();
    // ShowModal returns after the window has closed, so the query stays open for as long as the
    // grid and the menu use it.
    QOB->Close();
}

void TFOnderstBehoefte::Toevoegen() {
    // Num comes from the last OpenCatalogue, so the new entry lands in the list being shown.
    if (QOB->Active()) ObEditor().Insert(*QOB, Num);
}

void TFOnderstBehoefte::Wijzigen() {
    if (QOB->Active()) ObEditor().Edit(*QOB);
}

void TFOnderstBehoefte::Verwijderen() {
    // The row still exists after the delete, with its mark set; reading the list again is what
    // makes it disappear, because the catalogue query asks for Deleted=0.
    if (QOB->Active() && ObEditor().Delete(*QOB)) TFData::ReFresh(*QOB);
}

// Opens QPP with the chosen entries and returns false when there is nothing to show; the caller
// closes QPP in both cases. Removed entries are included, so an old plan keeps its texts. The
// exists test yields an entry once even if the plan holds it twice, and Source_Id is the entry's
// own Ident, which marks each row as chosen.
bool TFOnderstBehoefte::OpenChosen(int N, int DetailId) {
    Bind();
    if (!FData) return false;
    return FData->SetSQL(*QPP,
                         QStringLiteral("select o.Ident, o.Num, o.Niveau, o.Nr, o.Oms, o.Deleted, o.Niveau as Groep_Id, %1, "
                                        "o.Ident as Source_Id from enum_ob o where o.Num=:Num and exists (select 1 "
                                        "from persoonlijkplan_ob p where p.Source_Id=o.Ident and p.Detail_Id=:Detail) "
                                        "order by o.Niveau, o.Nr, o.Ident")
                             .arg(kGroepNum),
                         {{QStringLiteral("Num"), N}, {QStringLiteral("Detail"), DetailId}});
}

void TFOnderstBehoefte::SetOBPP(int N, int DetailId, TFrItems* Tree) {
    if (!Tree) return;
    if (OpenChosen(N, DetailId)) {
        Tree->ShowGroepItems(*QPP, false, false, QString());
        Tree->Collapse(true);
    } else {
        // Without choices the tree is emptied, or it would go on showing those of the plan
        // displayed before.
        Tree->TreeView->clear();
    }
    QPP->Close();
}

void TFOnderstBehoefte::ShowOBPP(int N, int DetailId, const QString& Titel) {
    if (OpenChosen(N, DetailId)) SelectItem().ShowGroepItems(*QPP, true, false, Titel);
    QPP->Close();
}

// Offers the candidates for one plan and returns the dialog's answer. The subselect for Source_Id
// gives the Ident of a chosen entry and null for one not chosen. For example, with entry 12
// removed but chosen, 13 removed and not chosen, and 14 current and not chosen, the list holds 12
// with Source_Id 12 and 14 with null, while 13 is left out.
bool TFOnderstBehoefte::SelectOBPP(int N, int ClientId, int DetailId, TFrItems* Tree) {
    Bind();
    if (!FData) return false;
    const bool rows = FData->SetSQL(
        *QPP,
        QStringLiteral("select o.Ident, o.Num, o.Niveau, o.Nr, o.Oms, o.Deleted, o.Niveau as Groep_Id, %1, "
                       "(select max(p.Source_Id) from persoonlijkplan_ob p where p.Source_Id=o.Ident and "
                       "p.Detail_Id=:Detail1) as Source_Id from enum_ob o where o.Num=:Num and (o.Deleted=0 or "
                       "exists (select 1 from persoonlijkplan_ob p where p.Source_Id=o.Ident and p.Detail_Id=:Detail2)) "
                       "order by o.Niveau, o.Nr, o.Ident")
            .arg(kGroepAbc),
        {{QStringLiteral("Detail1"), DetailId}, {QStringLiteral("Num"), N}, {QStringLiteral("Detail2"), DetailId}});
    bool chosen = false;
    if (rows) {
        // The two field names and the two values belong together by position: the plan detail
        // first, then the client.
        chosen = SelectItem().SelectGroepItem(*QPP, QStringLiteral("Selecteer Ondersteuningsbehoefte"),
                                              QStringLiteral("persoonlijkplan_ob"),
                                              {QStringLiteral("Detail_Id"), QStringLiteral("Client_id")},
                                              {DetailId, ClientId}, TFrItems::NoProduct);
        if (Tree) {
            Tree->ShowGroepItems(*QPP, false, false, QString());
            Tree->Collapse(true);
        }
    } else {
        // The dialog's own message for an empty candidate list.
        SelectItem().SelectGroepItem(*QPP, QStringLiteral("Selecteer Ondersteuningsbehoefte"),
                                     QStringLiteral("persoonlijkplan_ob"),
                                     {QStringLiteral("Detail_Id"), QStringLiteral("Client_id")}, {DetailId, ClientId},
                                     TFrItems::NoProduct);
    }
    QPP->Close();
    return chosen;
}

QString TFOnderstBehoefte::GetOBPP(int N, int DetailId) {
    if (!OpenChosen(N, DetailId)) {
        QPP->Close();
        return {};
    }
    QString result;
    // Without settings the full texts are returned, as when the level setting is off.
    if (FSettings && FSettings->GetOZLOnderstLevel()) {
        QStringList levels;
        // Starting at 0 makes the loop skip level 0, because those rows sort first and equal the
        // start value.
        int last = 0;
        for (QPP->First(); !QPP->Eof(); QPP->Next()) {
            const int level = QPP->FieldByName(QStringLiteral("Niveau")).AsInteger();
            // Comparing with the previous row is enough to drop repeats, since the rows are
            // ordered by level. In list 2, the levels 0, 1, 1, 3 give "Niveau 2A" and "Niveau 2C".
            if (level == last) continue;
            last = level;
            levels << QPP->FieldByName(QStringLiteral("Groep")).AsString();
        }
        result = levels.join(QStringLiteral("\r\n"));
    } else {
        result = TFrItems::GetItems(*QPP);
    }
    QPP->Close();
    return result;
}

// Column aliases steer the tree: Item is the top level, Groep the middle one, and the row itself
// the lowest. There is no filter on Deleted, so what a plan chose stays visible after its removal
// from the catalogue.
QString TFOnderstBehoefte::WmoChosenSql() {
    return QStringLiteral(
        "select sk.*, km.Nr as kmNr, km.Oms as Groep, km.Ident as Groep_Id, ob.Ident as OB_Id, ob.Nr as obNr, "
        "ob.Oms as Item, sk.Ident as Source_Id from wmo_pp_ob p join wmo_ob_subkenmerk sk on sk.Ident=p.Source_Id "
        "join wmo_ob_kenmerk km on km.Ident=sk.Kenmerk_Id join wmo_ob ob on ob.Ident=km.OB_Id "
        "where p.Detail_Id=:Detail order by ob.Nr, km.Nr, sk.Nr, sk.Ident");
}

// Counterpart of OpenChosen for the three-level catalogue: false means nothing to show, and
// closing QPP is again up to the caller.
bool TFOnderstBehoefte::OpenWmoChosen(int DetailId) {
    Bind();
    if (!FData) return false;
    return FData->SetSQL(*QPP, WmoChosenSql(), {{QStringLiteral("Detail"), DetailId}});
}

void TFOnderstBehoefte::SetOB(int DetailId, TFrItems* Tree) {
    if (!Tree) return;
    if (OpenWmoChosen(DetailId)) Tree->ShowDetailItems(*QPP, true, false, QString());
    else Tree->TreeView->clear();
    QPP->Close();
}

void TFOnderstBehoefte::ShowOB(int DetailId, const QString& Titel) {
    if (OpenWmoChosen(DetailId)) SelectItem().ShowDetailItems(*QPP, true, false, Titel);
    QPP->Close();
}

bool TFOnderstBehoefte::SelectOB(int ClientId, int Product, int DetailId, TFrItems* Tree) {
    Bind();
    if (!FData) return false;
    // A candidate must be current on all three levels, so removing a characteristic also hides the
    // sub-characteristics under it, unless this plan already chose them. The result is ignored
    // because the dialog has to open on an empty list too.
    FData->SetSQL(*QPP,
                  QStringLiteral(
                      "select sk.*, km.Nr as kmNr, km.Oms as Groep, km.Ident as Groep_Id, ob.Ident as OB_Id, ob.Nr as obNr, "
                      "ob.Oms as Item, (select max(p.Source_Id) from wmo_pp_ob p where p.Source_Id=sk.Ident and "
                      "p.Detail_Id=:Detail1) as Source_Id from wmo_ob_subkenmerk sk join wmo_ob_kenmerk km on "
                      "km.Ident=sk.Kenmerk_Id join wmo_ob ob on ob.Ident=km.OB_Id where (sk.Deleted=0 and km.Deleted=0 "
                      "and ob.Deleted=0) or exists (select 1 from wmo_pp_ob p where p.Source_Id=sk.Ident and "
                      "p.Detail_Id=:Detail2) order by ob.Nr, km.Nr, sk.Nr, sk.Ident"),
                  {{QStringLiteral("Detail1"), DetailId}, {QStringLiteral("Detail2"), DetailId}});
    // Without candidates the dialog says so itself.
    const bool chosen = SelectItem().SelectDetailItem(*QPP, QStringLiteral("Selecteer Ondersteuningsbehoefte"),
                                                      QStringLiteral("wmo_pp_ob"),
                                                      {QStringLiteral("Detail_Id"), QStringLiteral("Client_id")},
                                                      {DetailId, ClientId}, Product);
    QPP->Close();
    // SetOB reads the saved choices again through the same QPP, hence the close just before. It
    // also runs when nothing was chosen, and returns at once without a tree.
    SetOB(DetailId, Tree);
    return chosen;
}

// --- TFEditOB -----------------------------------------------------------------------------------

TFEditOB::TFEditOB(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditOB"));
    setWindowTitle(QStringLiteral("Ondersteuningsbehoefte"));
    resize(520, 320);
    ENr = new ui::DBSpinBox(this);
    ENr->setObjectName(QStringLiteral("ENr"));
    ENr->setRange(0, 9999);
    ENr->SetDataSource(&DS);
    ENr->SetDataField(QStringLiteral("Nr"));
    // This box is not bound to the data source; Edit copies the level in and out. Its index is the
    // stored value, 0 for "Geen" up to 3 for "Niveau C", so the order of the items must not
    // change.
    cbNiveau = new QComboBox(this);
    cbNiveau->setObjectName(QStringLiteral("cbNiveau"));
    cbNiveau->addItems({QStringLiteral("Geen"), QStringLiteral("Niveau A"), QStringLiteral("Niveau B"),
                        QStringLiteral("Niveau C")});
    MOms = planui::Memo(this, QStringLiteral("MOms"), &DS, QStringLiteral("Oms"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nummer:"), ENr);
    form->addRow(QStringLiteral("Niveau:"), cbNiveau);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Ondersteuningsbehoefte:"), this));
    layout->addWidget(MOms, 1);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENr);
    SetLastControl(cbNiveau);
}

// Gives the new row its list number first and then runs the ordinary Edit on it, so a new entry
// and an existing one are saved along the same path.
bool TFEditOB::Insert(db::Query& Q, int Num) {
    Accept = false;
    return editdlg::InsertRow(
        Q, [&](db::Dataset& d) { d.FieldByName(QStringLiteral("Num")).SetValue(Num); }, [&] { return Edit(Q); });
}

// Hands EditRow two steps: one fills the level box from the row, the other saves. A stored level
// outside the box is clamped, so 7 shows as "Niveau C" and is written back as 3 on saving.
bool TFEditOB::Edit(db::Query& Q) {
    return planui::EditRow(
        *this, DS, Q, [&] { cbNiveau->setCurrentIndex(qBound(0, Q.FieldByName(QStringLiteral("Niveau")).AsInteger(), 3)); },
        [&] {
            // The level must be put in the row before the save, as the box does not write it by
            // itself.
            Q.FieldByName(QStringLiteral("Niveau")).SetValue(cbNiveau->currentIndex());
            if (!editdlg::Save(Q)) return false;
            // Groep is computed by the query and the order depends on level and number, so the
            // list is read again and the cursor put back on the same Ident.
            if (FData) FData->RefreshLocate(Q, kOnderstBehoefteIdent);
            return true;
        });
}

// Returns true only when the user agreed and the save succeeded; the caller refreshes the list on
// that answer.
bool TFEditOB::Delete(db::Query& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Definitie \"") + Q.FieldByName(QStringLiteral("Oms")).AsString() +
                            QStringLiteral("\" verwijderen?")))
        return false;
    Q.Edit();
    // Marks the row instead of removing it, because the rows in persoonlijkplan_ob refer to it by
    // Ident and still need its text.
    Q.FieldByName(QStringLiteral("Deleted")).SetValue(1);
    return editdlg::Save(Q);
}
