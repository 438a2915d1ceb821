// TFWMO_Product: the support products with the dated tariffs of the selected one.
#include "indications/ondersteuning.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/user.h"
#include "indications/edit_tarief.h"
#include "indications/ondersteuning_edit.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Runs a modal window with two linked lists: support products on the left and the dated tariffs of
// the selected product on the right. Edit opens both queries through the data module, shows the
// window and closes the queries again, even after an exception. In between, the menus and double
// clicks hand the current query to a separate editor dialog, which does the actual work on the
// row. The products query is the master of the tariffs query, so it is opened first and closed
// last. Exceptions from the editors are logged in the click handlers, so the window stays open.
TFWMO_Product* FWMO_Product = nullptr;

namespace {

const QString kOndersteuningHelpTopic = QStringLiteral("Algemene_functies/Tarieven_instellen");

// FEnum is checked on every call, so the code tables are used as soon as they exist. Until then a
// default-built TFEnum stands in and the SQL can still be put together.
const TFEnum& OndersteuningEnums() {
    static const TFEnum e;
    return FEnum ? *FEnum : e;
}

// The display columns come from the code tables, so a list shows the same texts as the editors.
QString OnderstSql() {
    // elt counts from 1 while the stored codes count from 0, hence the + 1: Active 0 picks 'Nee'
    // and 1 picks 'Ja'. A code outside the list gives NULL, so the cell has no text. The aliases
    // ending in Str are the field names the grid columns are bound to; rename them in both places.
    // Rows marked Deleted stay in the table but are left out here.
    return QStringLiteral(
               "Select o.*, elt(o.Active + 1, 'Nee', 'Ja') as ActiveStr, "
               "case when o.Volwassen = 0 then 'J' else 'V' end as JeugdStr, "
               "case o.Product when 0 then 'OZL' when 6 then 'OMD' else '' end as ProductStr, "
               "elt(o.Niveau + 1, %1) as NiveauStr, "
               "elt(o.ReisTijdDeclareren + 1, 'Nee', 'Ja') as ReisStr, "
               "elt(o.IndirecteTijdDecl + 1, 'Nee', 'Ja') as IndirectStr "
               "from ondersteuning o where o.Deleted = 0 order by o.Product, o.Beschrijving")
        .arg(OndersteuningEnums().GetEltStr(LstNiveau));
}

// Master-detail: :Source_Id takes the selected product's Ident.
QString TariefSql() {
    // BedragStr is text, not a number: a StuksBedrag of 12.5 reads '12,50' when Eenheid is 82, and
    // every other unit shows '---'. The newest StartDatum comes first. The filter on t.Product
    // keeps out tariffs of other kinds that share the table and might carry the same Source_Id.
    return QStringLiteral(
               "Select t.*, elt(t.Eenheid + 1, %1) as EenheidStr, "
               "case when t.Eenheid = 82 then format(t.StuksBedrag, 2, 'nl_NL') else '---' end as BedragStr "
               "from product_tarief t where t.Product = %2 and t.Source_Id = :Source_Id order by t.StartDatum desc")
        .arg(OndersteuningEnums().GetEltStr(LstEenheid))
        .arg(TFWMO_Product::TariefProduct);
}

// The editor is built at first use and kept in the global pointer, so later calls get the same
// dialog, with whatever state it still holds.
TFEditOnderst& OnderstEditor() {
    if (!FEditOnderst) FEditOnderst = new TFEditOnderst;
    return *FEditOnderst;
}

TFEditTarief& TariefEditor() {
    if (!FEditTarief) FEditTarief = new TFEditTarief;
    return *FEditTarief;
}

using catalog::LogError;

}  // namespace

// closeLists runs on both ways out. When ShowModal throws, the lists are closed first and the same
// exception then travels on to the caller.
void catalog::ShowModalThenClose(ui::Form& window, const std::function<void()>& closeLists) {
    try {
        window.ShowModal();
    } catch (...) {
        closeLists();
        throw;
    }
    closeLists();
}

// Writes one line such as "<TFWMO_Product.TariefEditClick>: message", reading the exception text
// as UTF-8. Without a data module the message is dropped.
void catalog::LogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(QLatin1String(where)) + QString::fromUtf8(e.what()));
}

TFWMO_Product::TFWMO_Product(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFWMO_Product"));
    setWindowTitle(QStringLiteral("WMO/JW ondersteuningstarieven"));
    ResizeWithinScreen(1100, 520);
    SetEnterNavigation(false);

    QOnderst = new db::Query(this);
    QOnderst->setObjectName(QStringLiteral("QOnderst"));
    // The select adds computed display columns, so the table that takes the changes and its key
    // are named explicitly.
    QOnderst->SetUpdateTable(QStringLiteral("ondersteuning"));
    QOnderst->SetKeyFields(QStringLiteral("Ident"));
    QTarief = new db::Query(this);
    QTarief->setObjectName(QStringLiteral("QTarief"));
    QTarief->SetUpdateTable(QStringLiteral("product_tarief"));
    QTarief->SetKeyFields(QStringLiteral("Ident"));
    // The Ident of the current product feeds :Source_Id, which makes the tariff list follow the
    // selection on the left.
    QTarief->SetMasterSource(QOnderst, QStringLiteral("Ident"), QStringLiteral("Source_Id"));
    DSOnderst.SetDataSet(QOnderst);
    DSTarief.SetDataSet(QTarief);

    FrSearchOnderst = new TFrSearch(this);
    FrSearchOnderst->setObjectName(QStringLiteral("FrSearchOnderst"));
    GridOnderst = new ui::DBGrid(this);
    GridOnderst->setObjectName(QStringLiteral("GridOnderst"));
    GridOnderst->SetDataSource(&DSOnderst);
    GridOnderst->AddColumn(QStringLiteral("ActiveStr"), QStringLiteral("In gebruik"), 70, Qt::AlignCenter);
    GridOnderst->AddColumn(QStringLiteral("ProductStr"), QStringLiteral("Dienst"), 50, Qt::AlignCenter);
    GridOnderst->AddColumn(QStringLiteral("Beschrijving"), QStringLiteral("Ondersteuning"), 240);
    GridOnderst->AddColumn(QStringLiteral("NiveauStr"), QStringLiteral("Niveau"), 50, Qt::AlignCenter);
    GridOnderst->AddColumn(QStringLiteral("JeugdStr"), QStringLiteral("J/V"), 40, Qt::AlignCenter);
    GridOnderst->AddColumn(QStringLiteral("Uren_ProdCode"), QStringLiteral("Productcode"), 80);
    GridOnderst->AddColumn(QStringLiteral("ReisStr"), QStringLiteral("Reistijd"), 60, Qt::AlignCenter);
    GridOnderst->AddColumn(QStringLiteral("IndirectStr"), QStringLiteral("Indirecte tijd"), 80, Qt::AlignCenter);
    GridOnderst->setSelectionBehavior(QAbstractItemView::SelectRows);
    FrSearchOnderst->AttachGrid(GridOnderst);

    FrSearchTarief = new TFrSearch(this);
    FrSearchTarief->setObjectName(QStringLiteral("FrSearchTarief"));
    GridTarief = new ui::DBGrid(this);
    GridTarief->setObjectName(QStringLiteral("GridTarief"));
    GridTarief->SetDataSource(&DSTarief);
    GridTarief->AddColumn(QStringLiteral("StartDatum"), QStringLiteral("Startdatum"), 90, {},
                          QStringLiteral("dd-mm-yyyy"));
    GridTarief->AddColumn(QStringLiteral("Tarief"), QStringLiteral("Tarief"), 80, Qt::AlignRight | Qt::AlignVCenter,
                          QStringLiteral("#,##0.00"));
    GridTarief->AddColumn(QStringLiteral("EenheidStr"), QStringLiteral("Eenheid"), 80);
    // No number format here, unlike Tarief: the query already delivers formatted text or '---'.
    GridTarief->AddColumn(QStringLiteral("BedragStr"), QStringLiteral("Stuksbedrag"), 80,
                          Qt::AlignRight | Qt::AlignVCenter);
    GridTarief->setSelectionBehavior(QAbstractItemView::SelectRows);
    FrSearchTarief->AttachGrid(GridTarief);

    PopupOnderst = new QMenu(this);
    ActOnderstInsert =
        PopupOnderst->addAction(QStringLiteral("Ondersteuning toevoegen"), this, &TFWMO_Product::OnderstInsertClick);
    ActOnderstEdit =
        PopupOnderst->addAction(QStringLiteral("Ondersteuning wijzigen"), this, &TFWMO_Product::OnderstEditClick);
    ActOnderstDelete =
        PopupOnderst->addAction(QStringLiteral("Ondersteuning verwijderen"), this, &TFWMO_Product::OnderstDeleteClick);
    PopupTarief = new QMenu(this);
    ActTariefInsert = PopupTarief->addAction(QStringLiteral("Tarief toevoegen"), this, &TFWMO_Product::TariefInsertClick);
    ActTariefEdit = PopupTarief->addAction(QStringLiteral("Tarief wijzigen"), this, &TFWMO_Product::TariefEditClick);
    ActTariefDelete =
        PopupTarief->addAction(QStringLiteral("Tarief verwijderen"), this, &TFWMO_Product::TariefDeleteClick);
    for (auto [grid, menu] : {std::pair{GridOnderst, PopupOnderst}, std::pair{GridTarief, PopupTarief}}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // Qt reports the position in viewport coordinates for a scrolling view, so it is mapped
        // from the viewport; mapping from the grid itself would shift the menu by the header and
        // frame.
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
    }
    // Without a product there is nothing to hang a tariff on.
    connect(PopupTarief, &QMenu::aboutToShow, this, [this] {
        // ActOnderstInsert doubles as the record of the write permission set in Open. Testing it
        // keeps this handler from enabling the action again for a read-only user.
        ActTariefInsert->setEnabled(ActOnderstInsert->isEnabled() && QOnderst->Active() && !QOnderst->IsEmpty());
    });
    // The row number is ignored because the editor works on the current row of the query.
    connect(GridOnderst, &ui::DBGrid::rowDoubleClicked, this, [this](int) { OnderstEditClick(); });
    connect(GridTarief, &ui::DBGrid::rowDoubleClicked, this, [this](int) { TariefEditClick(); });

    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(kOndersteuningHelpTopic);
    });
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });

    // Both lists show every column without scrolling; the window grows to hold them.
    GridOnderst->FitColumns();
    GridTarief->FitColumns();
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Ondersteuning"), this));
    left->addWidget(FrSearchOnderst);
    left->addWidget(GridOnderst, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Tarieven"), this));
    right->addWidget(FrSearchTarief);
    right->addWidget(GridTarief, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    // With stretch 0 against 1, extra window width goes to the product list.
    lists->addLayout(right, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
}

void TFWMO_Product::Open() {
    // Without a data module both queries stay closed, and the click handlers then return at their
    // Active checks.
    if (!FData) return;
    QOnderst->SetConnection(&FData->DBConnection);
    QTarief->SetConnection(&FData->DBConnection);
    const bool canWrite = !FUser || !FUser->IsReadOnly();
    for (QAction* a : {ActOnderstInsert, ActOnderstEdit, ActOnderstDelete, ActTariefInsert, ActTariefEdit,
                       ActTariefDelete})
        a->setEnabled(canWrite);
    // Products go first, since the tariff query takes its parameter from the current product. Both
    // texts are rebuilt at each opening and so pick up the code tables as they are then.
    FData->SetSQL(*QOnderst, OnderstSql());
    FData->SetSQL(*QTarief, TariefSql());
}

void TFWMO_Product::CloseLists() {
    // The searches stop before the queries they work on are closed, and the detail closes before
    // its master.
    FrSearchOnderst->Stop();
    FrSearchTarief->Stop();
    QTarief->Close();
    QOnderst->Close();
}

bool TFWMO_Product::Edit() {
    Open();
    catalog::ShowModalThenClose(*this, [this] { CloseLists(); });
    // True is returned however the window was closed; it does not tell whether anything changed.
    return true;
}

void TFWMO_Product::OnderstInsertClick() {
    if (!QOnderst->Active()) return;
    // The search is halted while the editor adds a row and restarted on Ident afterwards. The
    // restart stands after the catch, so it also happens when the insert failed and was logged.
    FrSearchOnderst->Stop();
    try {
        OnderstEditor().Insert(*QOnderst);
    } catch (const std::exception& e) {
        LogError("TFWMO_Product.OnderstInsertClick", e);
    }
    FrSearchOnderst->ReStart(QStringLiteral("Ident"));
}

void TFWMO_Product::OnderstEditClick() {
    if (!QOnderst->Active()) return;
    try {
        OnderstEditor().Edit(*QOnderst);
    } catch (const std::exception& e) {
        LogError("TFWMO_Product.OnderstEditClick", e);
    }
}

void TFWMO_Product::OnderstDeleteClick() {
    if (!QOnderst->Active()) return;
    try {
        OnderstEditor().Delete(*QOnderst);
    } catch (const std::exception& e) {
        LogError("TFWMO_Product.OnderstDeleteClick", e);
    }
}

void TFWMO_Product::TariefInsertClick() {
    // A tariff needs a product to belong to, so an empty product list ends it here, whatever the
    // state of the menu action.
    if (!QTarief->Active() || !QOnderst->Active() || QOnderst->IsEmpty()) return;
    FrSearchTarief->Stop();
    try {
        // TariefProduct is the same constant TariefSql filters on; the two must stay equal for a
        // new tariff to show up in this list.
        TariefEditor().Insert(*QTarief, TariefProduct);
    } catch (const std::exception& e) {
        LogError("TFWMO_Product.TariefInsertClick", e);
    }
    FrSearchTarief->ReStart(QStringLiteral("Ident"));
}

void TFWMO_Product::TariefEditClick() {
    if (!QTarief->Active()) return;
    try {
        TariefEditor().Edit(*QTarief);
    } catch (const std::exception& e) {
        LogError("TFWMO_Product.TariefEditClick", e);
    }
}

void TFWMO_Product::TariefDeleteClick() {
    if (!QTarief->Active()) return;
    try {
        TariefEditor().Delete(*QTarief);
    } catch (const std::exception& e) {
        LogError("TFWMO_Product.TariefDeleteClick", e);
    }
}
