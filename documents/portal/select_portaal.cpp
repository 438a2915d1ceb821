// The share pickers of the client portal.
#include "documents/portal/select_portaal.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/fr_search.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Lets the user tick candidates in a modal grid and hands the ticked Idents back to the caller.
// The base form builds the grid, search bar, buttons and menu and keeps the ticks in ticks_; each
// derived picker adds its own columns and supplies the query through CandidateSql. Select drives
// one round: it clears old ticks, loads the candidates, shows the form and, if accepted, walks the
// query to collect what was ticked. Ticks live outside the dataset, so whatever changes ticks_
// must repaint the grid itself.
TFSelectPortaalDoc* FSelectPortaalDoc = nullptr;
TFSelectPortaalAfs* FSelectPortaalAfs = nullptr;
TFSelectPortaalTaken* FSelectPortaalTaken = nullptr;

namespace {

// Draws a cell's text only when the callback says that row is ticked. The queries return 'Ja' as
// Sel for every candidate, so the data alone can't tell ticked from unticked; this delegate makes
// the difference visible.
class TickDelegate : public QStyledItemDelegate {
public:
    TickDelegate(QObject* parent, std::function<bool(int row)> ticked)
        : QStyledItemDelegate(parent), ticked_(std::move(ticked)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QPalette& palette = option.widget ? option.widget->palette() : option.palette;
        // The base class paint is never called, so this fill is what wipes the earlier content of
        // the cell. It has to come before the early return, or an unticked cell would keep its old
        // text.
        painter->fillRect(option.rect, palette.color(QPalette::Base));
        if (!ticked_(index.row())) return;
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    }

private:
    // Asked again at every paint and never cached, so a repaint is enough to show a changed tick.
    std::function<bool(int row)> ticked_;
};

}  // namespace

TFSelectPortaal::TFSelectPortaal(const QString& name, const QString& caption, QWidget* parent) : ui::Form(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    resize(900, 480);
    Q = new db::Query(this);
    Q->setObjectName(QStringLiteral("Q"));
    DS.SetDataSet(Q);
    FrSearch = new TFrSearch(this);
    FrSearch->setObjectName(QStringLiteral("FrSearch"));
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetWantsReturn(Grid);
    FrSearch->AttachGrid(Grid);
    // Must stay the first column added: the delegate and the click handler both address it as
    // column 0. Derived constructors run after this one, so their columns follow it.
    Grid->AddColumn(QStringLiteral("Sel"), QStringLiteral("Selectie"), 45, Qt::AlignCenter);
    // The "Selectie" cell shows its "Ja" only when ticked, always on the grid's background, also
    // on the current row.
    Grid->setItemDelegateForColumn(0, new TickDelegate(Grid, [this](int row) {
        return ticks_.contains(Grid->Value(row, QStringLiteral("Ident")).toInt());
    }));
    connect(Grid, &ui::DBGrid::mouseDown, this, [this](const QPoint& p, Qt::MouseButton button, Qt::KeyboardModifiers) {
        if (button != Qt::LeftButton) return;
        const QModelIndex index = Grid->indexAt(p);
        if (index.isValid() && index.column() == 0) ToggleRow(index.row());
    });
    // Goes through a lambda so that the virtual call is resolved at the double-click, when the
    // derived picker is complete, and reaches its override.
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this] { RowDoubleClicked(); });

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    QAction* all = PopupMenu->addAction(QStringLiteral("Selecteer alles"));
    all->setObjectName(QStringLiteral("miAll"));
    QAction* none = PopupMenu->addAction(QStringLiteral("Selecteer niets"));
    none->setObjectName(QStringLiteral("miNone"));
    connect(all, &QAction::triggered, this, [this] { SelectAll(); });
    connect(none, &QAction::triggered, this, [this] { SelectNone(); });
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu->popup(Grid->viewport()->mapToGlobal(p)); });

    BAll = new QToolButton(this);
    BAll->setObjectName(QStringLiteral("BAll"));
    BAll->setText(QStringLiteral("+"));
    BAll->setToolTip(QStringLiteral("Selecteer alles"));
    BNone = new QToolButton(this);
    BNone->setObjectName(QStringLiteral("BNone"));
    BNone->setText(QStringLiteral("-"));
    BNone->setToolTip(QStringLiteral("Selecteer niets"));
    connect(BAll, &QToolButton::clicked, this, [this] { SelectAll(); });
    connect(BNone, &QToolButton::clicked, this, [this] { SelectNone(); });
    BOK = new QPushButton(QStringLiteral("Selecteer"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BAll);
    buttons->addWidget(BNone);
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSearch);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
    SetFirstControl(Grid);
}

// DS is a member and is destroyed before the base class deletes the child widgets and Q. Detaching
// here breaks the link while both ends still exist.
TFSelectPortaal::~TFSelectPortaal() { DS.SetDataSet(nullptr); }

// Works on the Ident found in the row, so the row number only has to be right at the moment of the
// call. A row without a value is ignored.
void TFSelectPortaal::ToggleRow(int row) {
    const QVariant id = Grid->Value(row, QStringLiteral("Ident"));
    if (!id.isValid()) return;
    const int ident = id.toInt();
    // remove() returns false when the Ident was not in the set, which makes this one line a flip:
    // with 701 ticked, toggling 701 leaves nothing, and toggling it again puts 701 back.
    if (!ticks_.remove(ident)) ticks_.insert(ident);
    Grid->viewport()->update();
}

void TFSelectPortaal::SelectAll() {
    if (!Q->Active()) return;
    // Every candidate, also those the search bar hides.
    for (int row = 0; row < Grid->Model()->rowCount(); ++row)
        ticks_.insert(Grid->Value(row, QStringLiteral("Ident")).toInt());
    // A filtered dataset gives the grid only the matching rows, so the loop above missed the rest.
    // The query is walked once more without its filter; Idents met twice do no harm in a set.
    if (Q->Filtered()) {
        const QString filter = Q->Filter();
        // Keeps the grid from following the cursor through the whole walk. Needs the matching
        // EnableControls below, after the filter is back in place.
        Q->DisableControls();
        Q->SetFiltered(false);
        for (Q->First(); !Q->Eof(); Q->Next()) ticks_.insert(Q->FieldByName(QStringLiteral("Ident")).AsInteger());
        Q->SetFilter(filter);
        Q->SetFiltered(true);
        Q->EnableControls();
    }
    Grid->viewport()->update();
}

void TFSelectPortaal::SelectNone() {
    ticks_.clear();
    Grid->viewport()->update();
}

// The form can be used for several rounds, so the accept flag, ticks and search state of the
// previous round are reset before loading. Without a data module, or when the query doesn't open,
// the form still appears but the result is false.
bool TFSelectPortaal::Select(int Client, int Account, QList<int>& List) {
    ClientId = Client;
    AccountId = Account;
    Accept = false;
    ticks_.clear();
    if (FrSearch->IsOpen()) FrSearch->sbQuitClick();
    bool added = false;
    if (FData) {
        Q->SetConnection(&FData->DBConnection);
        FData->SetSQL(*Q, CandidateSql(), {{QStringLiteral("Client_Id"), Client}, {QStringLiteral("Account_Id"), Account}});
    }
    ShowModal();
    if (FrSearch->IsOpen()) FrSearch->sbQuitClick();
    if (Accept && Q->Active() && !Q->IsEmpty()) {
        // A filter left on would make the walk skip ticked candidates that it hides.
        Q->SetFiltered(false);
        // Walking the query instead of ticks_ gives the order of the list, as a QSet has none:
        // with rows 9, 7, 5 and ticks on 5 and 9, List gets 9 and then 5. A ticked Ident that is
        // not among the candidates is dropped.
        for (Q->First(); !Q->Eof(); Q->Next()) {
            const int ident = Q->FieldByName(QStringLiteral("Ident")).AsInteger();
            if (ticks_.contains(ident)) {
                List << ident;
                added = true;
            }
        }
    }
    Q->Close();
    ticks_.clear();
    // List may already hold entries from the caller; added makes sure that only Idents appended in
    // this round count as a result.
    return added && !List.isEmpty();
}

// ---- documents ----

TFSelectPortaalDoc::TFSelectPortaalDoc(QWidget* parent)
    : TFSelectPortaal(QStringLiteral("TFSelectPortaalDoc"), QStringLiteral("Selecteer documenten voor in het cliërnt-portaal"),
                      parent) {
    Grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 85, {}, ui::ListDateFormat());
    Grid->AddColumn(QStringLiteral("longname"), QStringLiteral("Toegevoegd door"), 100);
    Grid->AddColumn(QStringLiteral("DocCat"), QStringLiteral("Onderwerp"), 100);
    Grid->AddColumn(QStringLiteral("strSigned"), QStringLiteral("Ondertekend"), 75, Qt::AlignCenter);
    Grid->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 350);
}

// Offers documents with Deleted=0 and Source=0 that have no share (Item 0) for this account in
// this client's portal; one shared only with another account is still offered. The inner joins
// list only documents whose category and employee rows exist. An empty NaamTV leaves two blanks in
// the name, which replace turns into one; trim removes a leading blank when Roepnaam is empty too.
// Ident breaks ties between equal dates, so the order is fixed.
QString TFSelectPortaalDoc::CandidateSql() const {
    return QStringLiteral(
        "Select d.Ident, d.Datum, d.DocName, d.Bestand, d.Signed, 'Ja' as Sel, c.Cat as DocCat, "
        "if(d.Signed=1, 'Ja', '') as strSigned, "
        "trim(replace(concat(coalesce(m.Roepnaam, ''), ' ', coalesce(m.NaamTV, ''), ' ', m.Naam), '  ', ' ')) "
        "as longname "
        "from documenten d join enum_doccat c on c.Ident=d.Cat join medewerkers m on m.Ident=d.Medw_Id "
        "where d.Client_Id=:Client_Id and d.Deleted=0 and d.Source=0 and d.Detail in (0, 1, 2, 3, 5, 6, 7, 8) "
        "and not exists (select 1 from cp_rechten r where r.Item=0 and r.Item_Id=d.Ident and "
        "r.Client_Id=:Client_Id and r.Account_Id=:Account_Id) "
        "order by d.Datum desc, d.Ident desc");
}

// Opens the document of the current row for viewing, without touching its tick or closing the
// picker. The check comes first because without a row there are no field values to pass on.
void TFSelectPortaalDoc::RowDoubleClicked() {
    if (!Q->Active() || Q->IsEmpty()) return;
    TFCvsComProc::OpenFtpDocRO(Q->FieldByName(QStringLiteral("Bestand")).AsString(),
                               Q->FieldByName(QStringLiteral("DocName")).AsString());
}

// ---- appointments ----

TFSelectPortaalAfs::TFSelectPortaalAfs(QWidget* parent)
    : TFSelectPortaal(QStringLiteral("TFSelectPortaalAfs"), QStringLiteral("Selecteer een afspraak voor in het cliërnt-portaal"),
                      parent) {
    Grid->AddColumn(QStringLiteral("VanDate"), QStringLiteral("Datum"), 85, {}, ui::ListDateFormat());
    // bTime and eTime are the same values as VanDate and TotDate under another name, so one moment
    // can appear in two columns with different formats: a start at 14:30 shows its day under
    // "Datum" and 14:30 under "Van".
    Grid->AddColumn(QStringLiteral("bTime"), QStringLiteral("Van"), 50, {}, QStringLiteral("hh:nn"));
    Grid->AddColumn(QStringLiteral("eTime"), QStringLiteral("Tot"), 50, {}, QStringLiteral("hh:nn"));
    Grid->AddColumn(QStringLiteral("Locatie"), QStringLiteral("Locatie"), 200);
    Grid->AddColumn(QStringLiteral("Oms"), QStringLiteral("Omschrijving"), 500);
    Grid->AddColumn(QStringLiteral("StrBevestigd"), QStringLiteral("Bevestigd"), 85);
}

// Lists the client's appointments without a share of kind Item 1 for this account. The kind has to
// be part of the check, because a document or task in cp_rechten can carry the same Item_Id.
// StrBevestigd is empty when Bevestigd is 0, otherwise the confirmation date as text.
QString TFSelectPortaalAfs::CandidateSql() const {
    return QStringLiteral(
        "Select a.Ident, a.VanDate, a.TotDate, a.VanDate as bTime, a.TotDate as eTime, a.Oms, a.Locatie, 'Ja' as Sel, "
        "if(a.Bevestigd=0, '', date_format(a.BevestigDate, '%d-%m-%Y')) as StrBevestigd "
        "from portaal_afs a where a.Client_Id=:Client_Id "
        "and not exists (select 1 from cp_rechten r where r.Item=1 and r.Item_Id=a.Ident and "
        "r.Client_Id=:Client_Id and r.Account_Id=:Account_Id) "
        "order by a.VanDate desc, a.Ident desc");
}

// ---- tasks ----

TFSelectPortaalTaken::TFSelectPortaalTaken(QWidget* parent)
    : TFSelectPortaal(QStringLiteral("TFSelectPortaalTaken"), QStringLiteral("Selecteer taken voor in het cliënt-portaal"),
                      parent) {
    Grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 85, {}, ui::ListDateFormat());
    Grid->AddColumn(QStringLiteral("StrGereed"), QStringLiteral("Gereed"), 85);
    Grid->AddColumn(QStringLiteral("Oms"), QStringLiteral("Omschrijving"), 500);
}

// Same pattern for tasks, with Item 2 as the kind of share. StrGereed is formatted by the server,
// so its column needs no date format, and it stays empty while Gereed is 0. The parameter names
// must match those Select passes: Client_Id and Account_Id.
QString TFSelectPortaalTaken::CandidateSql() const {
    return QStringLiteral(
        "Select t.Ident, t.Datum, t.Oms, 'Ja' as Sel, "
        "if(t.Gereed=0, '', date_format(t.GereedDate, '%d-%m-%Y')) as StrGereed "
        "from portaal_taken t where t.Client_Id=:Client_Id "
        "and not exists (select 1 from cp_rechten r where r.Item=2 and r.Item_Id=t.Ident and "
        "r.Client_Id=:Client_Id and r.Account_Id=:Account_Id) "
        "order by t.Datum desc, t.Ident desc");
}
