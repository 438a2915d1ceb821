// TFrAlerts and TFAlerts: the open and done alerts of a client or a project.
#include "clients/dossier_parts/alerts.h"

#include "core/data/data_module.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Lists the alerts of one client or project and lets the user switch them between open (1) and
// done (0). The panel, TFrAlerts, needs Init first, then Start to load the rows of a product and
// source, and Stop to close the query. A change is written to the database, the list is reloaded,
// and the caller's callback runs only if the presence of open alerts has changed. TFAlerts puts
// the panel in a window of its own and ties these calls to showing and hiding it.
TFAlerts* FAlerts = nullptr;

namespace {

const QColor kOpenColour(235, 203, 20);
const QColor kDoneColour(0, 128, 0);

}  // namespace

TFrAlerts::TFrAlerts(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFrAlerts"));
    QAlerts = new db::Query(this);
    QAlerts->setObjectName(QStringLiteral("QAlerts"));
    DS.SetDataSet(QAlerts);
    FrSearch1 = new TFrSearch(this);
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->AddColumn(QStringLiteral("AlertStr"), QStringLiteral("Status"), 70);
    Grid->AddColumn(QStringLiteral("ProdStr"), QStringLiteral("Dienst"), 50);
    Grid->AddColumn(QStringLiteral("Created"), QStringLiteral("Datum"), 0, {}, ui::ListDateFormat());
    Grid->AddColumn(QStringLiteral("Melding"), QStringLiteral("Melding"), 1000);
    // Only the status column is coloured. The colour comes from the Alert value of the row being
    // painted, not from the current record, so the query must keep selecting Alert although no
    // column shows it.
    Grid->SetCellStyle([this](int row, int column, ui::CellStyle& style) {
        if (column != 0) return;
        style.foreground = Qt::white;
        style.background = Grid->Value(row, QStringLiteral("Alert")).toInt() == 1 ? kOpenColour : kDoneColour;
    });
    FrSearch1->AttachGrid(Grid);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    ActGereed = PopupMenu->addAction(QStringLiteral("Gereed"), this, [this] { SetState(0); });
    ActOpen = PopupMenu->addAction(QStringLiteral("Open"), this, [this] { SetState(1); });
    // An action group is exclusive by default, so ticking one state unticks the other.
    auto* group = new QActionGroup(this);
    for (QAction* a : {ActGereed, ActOpen}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    // The tick is set from the current record just before the menu appears. With a closed or empty
    // query Gereed is ticked, and choosing an action then does nothing because SetState returns
    // early.
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] {
        const bool open = QAlerts->Active() && !QAlerts->IsEmpty() &&
                          QAlerts->FieldByName(QStringLiteral("Alert")).AsInteger() == 1;
        ActOpen->setChecked(open);
        ActGereed->setChecked(!open);
    });
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!ReadOnly) PopupMenu->popup(Grid->viewport()->mapToGlobal(pos));
    });
    // A left click in the status column flips the clicked alert.
    connect(Grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // SetState works on the query's current record and not on the index, so this relies on the
        // click having made the clicked row current.
        if (ReadOnly || index.column() != 0 || !QAlerts->Active() || QAlerts->IsEmpty()) return;
        SetState(QAlerts->FieldByName(QStringLiteral("Alert")).AsInteger() == 1 ? 0 : 1);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FrSearch1);
    layout->addWidget(Grid, 1);
}

// The product number is the position in the table: 0 gives OZL, 7 gives Traject, and anything
// outside 0 to 7 gives an empty string. Load puts these names between single quotes in SQL, so a
// name must not contain a quote. A new name also means raising the bound of 8 here and in Load.
QString TFrAlerts::ProdStr(int product) {
    static const char* const names[] = {"OZL", "Con", "Job", "UWV", "Project", "UWVJob", "OMD", "Traject"};
    return product >= 0 && product < 8 ? QLatin1String(names[product]) : QString();
}

void TFrAlerts::Init(bool readOnly) {
    // Without FData the connection stays unset here; Load sets it later if needed.
    if (FData) QAlerts->SetConnection(&FData->DBConnection);
    ReadOnly = readOnly;
    if (ReadOnly) Grid->setContextMenuPolicy(Qt::NoContextMenu);
}

// The product and source must be stored before Load, which builds its query from them. Alert then
// records whether anything is open, as the starting point for the comparison in SetState. The
// callback may be empty and is not called here.
void TFrAlerts::Start(int Product, int SourceId, std::function<void()> refreshProc) {
    RefreshProc = std::move(refreshProc);
    product_ = Product;
    sourceId_ = SourceId;
    Load();
    Alert = HasOpen();
}

void TFrAlerts::Stop() {
    FrSearch1->Stop();
    QAlerts->Close();
}

void TFrAlerts::Load() {
    if (!FData) return;
    if (QAlerts->Connection() != &FData->DBConnection) QAlerts->SetConnection(&FData->DBConnection);
    QString prodStr = QStringLiteral("case Product");
    // Builds one SQL expression, "case Product when 0 then 'OZL' when 1 then 'Con'" and so on; an
    // unknown number falls to the empty else branch.
    for (int p = 0; p < 8; ++p) prodStr += QStringLiteral(" when %1 then '%2'").arg(p).arg(ProdStr(p));
    prodStr += QStringLiteral(" else '' end");
    // Service 100 is every client service: a project's alerts share the number space of Source_Id.
    const QString where = product_ == AllProducts ? QStringLiteral("Product <> %1").arg(ProjectProduct)
                                                  : QStringLiteral("Product = :Product");
    db::Params params{{QStringLiteral("Source_Id"), sourceId_}};
    // The parameter is added only when the condition contains :Product; for AllProducts the
    // condition has a literal number instead.
    if (product_ != AllProducts) params.append({QStringLiteral("Product"), product_});
    // Both texts go into one arg call, so a percent sign in the first is not taken as a
    // placeholder for the second. Ident in the order keeps alerts with the same Created in a fixed
    // sequence.
    FData->SetSQL(*QAlerts,
                  QStringLiteral("Select Ident, Product, AlertMess, Alert, Created, %1 as ProdStr, "
                                 "case when Alert = 1 then 'Open' else 'Gereed' end as AlertStr, "
                                 "left(coalesce(AlertMess, ''), 255) as Melding from alerts "
                                 "where Source_Id = :Source_Id and %2 order by Created, Ident")
                      .arg(prodStr, where),
                  params);
}

// Walks the query itself up to the first open alert. The bookmark puts the cursor back afterwards,
// and the disabled controls keep the grid from following the walk.
bool TFrAlerts::HasOpen() {
    if (!QAlerts->Active() || QAlerts->IsEmpty()) return false;
    const db::Bookmark here = QAlerts->GetBookmark();
    QAlerts->DisableControls();
    bool open = false;
    for (QAlerts->First(); !QAlerts->Eof(); QAlerts->Next())
        if (QAlerts->FieldByName(QStringLiteral("Alert")).AsInteger() == 1) {
            open = true;
            break;
        }
    if (QAlerts->BookmarkValid(here)) QAlerts->GotoBookmark(here);
    QAlerts->EnableControls();
    return open;
}

// Changes the current alert. Its Ident is read first because Load replaces the rows and the
// position; Locate uses it to return to the same alert. If the write fails, the list stays as it
// was and no callback runs.
void TFrAlerts::SetState(int value) {
    if (ReadOnly || !FData || !QAlerts->Active() || QAlerts->IsEmpty()) return;
    const int ident = QAlerts->FieldByName(QStringLiteral("Ident")).AsInteger();
    if (!FData->WriteQuery(QStringLiteral("Update alerts set Alert = :Alert where Ident = :Ident"),
                           {{QStringLiteral("Alert"), value}, {QStringLiteral("Ident"), ident}}))
        return;
    Load();
    QAlerts->Locate(QStringLiteral("Ident"), ident);
    const bool open = HasOpen();
    // With two open alerts, closing one leaves Alert true and calls nothing; closing the second
    // makes it false and calls RefreshProc. Alert is updated first, so the callback already sees
    // the new value.
    if (open != Alert) {
        Alert = open;
        if (RefreshProc) RefreshProc();
    }
}

// --- TFAlerts ------------------------------------------------------------------------------------

TFAlerts::TFAlerts(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFAlerts"));
    setWindowTitle(QStringLiteral("Signaleringen"));
    ResizeWithinScreen(1166, 276);
    FrAlerts = new TFrAlerts(this);
    BHelp = new QToolButton(this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QToolButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Algemene_functies/Signalering"));
    });
    BClose = new QPushButton(QStringLiteral("Sluiten"), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    connect(BClose, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrAlerts, 1);
    layout->addLayout(buttons);
}

// Init runs only the first time, while Start runs on every call, so a window that is already open
// switches to the new source, title and callback.
void TFAlerts::ShowAlerts(int Product, int SourceId, const QString& Titel, std::function<void()> RefreshProc) {
    setWindowTitle(Titel);
    if (first_) {
        FrAlerts->Init(false);
        first_ = false;
    }
    FrAlerts->Start(Product, SourceId, std::move(RefreshProc));
    show();
    raise();
    activateWindow();
}

// Closing the window hides it, which also closes the query. The next ShowAlerts loads the rows
// afresh through Start.
void TFAlerts::hideEvent(QHideEvent* event) {
    FrAlerts->Stop();
    ui::Form::hideEvent(event);
}
