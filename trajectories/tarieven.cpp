// TFTarieven: the tariffs window of a service product and the tariff look-up.
#include "trajectories/tarieven.h"

#include "core/data/data_module.h"
#include "core/data/user.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

// Shows the dated tariffs of one product in a modal grid and looks up the tariff in force on a
// date. Edit() opens QTarief, which the grid reads through DSTarief, and closes it when the dialog
// ends; in between, the click handlers hand that open query to the callbacks in the static Editor.
// The static look-up runs its own query on the shared connection, so it needs no window and leaves
// an open list alone. Both lean on FData: without it the window gets no new rows and the look-up
// reports failure.
TFTarieven* FTarieven = nullptr;

namespace {

// Errors from the row editor end up in the system log only; without FData the text is dropped.
void TarievenLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFTarieven.%1>: ").arg(QLatin1String(where)) + QString::fromUtf8(e.what()));
}

}  // namespace

// Builds the controls once; no row is read until Edit() opens QTarief, so one instance can serve
// several products in turn.
TFTarieven::TFTarieven(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFTarieven"));
    setWindowTitle(QStringLiteral("Tarieven"));
    resize(420, 420);
    SetEnterNavigation(false);
    QTarief = new db::Query(this);
    QTarief->setObjectName(QStringLiteral("QTarief"));
    QTarief->SetUpdateTable(QStringLiteral("product_tarief"));
    QTarief->SetKeyFields(QStringLiteral("Ident"));
    DSTarief.SetDataSet(QTarief);
    FrSearch1 = new TFrSearch(this);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    GridTarief = new ui::DBGrid(this);
    GridTarief->setObjectName(QStringLiteral("GridTarief"));
    GridTarief->SetDataSource(&DSTarief);
    GridTarief->AddColumn(QStringLiteral("StartDatum"), QStringLiteral("Startdatum"), 90, {}, QStringLiteral("dd-mm-yyyy"));
    GridTarief->AddColumn(QStringLiteral("Tarief"), QStringLiteral("Tarief"), 90, Qt::AlignRight | Qt::AlignVCenter,
                          QStringLiteral("#,##0.00"));
    GridTarief->AddColumn(QStringLiteral("EenheidStr"), QStringLiteral("Eenheid"), 70);
    GridTarief->setSelectionBehavior(QAbstractItemView::SelectRows);
    FrSearch1->AttachGrid(GridTarief);
    PopupTarief = new QMenu(this);
    PopupTarief->setObjectName(QStringLiteral("PopupTarief"));
    ActInsert = PopupTarief->addAction(QStringLiteral("Tarief toevoegen"), this, &TFTarieven::TariefInsertClick);
    ActEdit = PopupTarief->addAction(QStringLiteral("Tarief wijzigen"), this, &TFTarieven::TariefEditClick);
    ActDelete = PopupTarief->addAction(QStringLiteral("Tarief verwijderen"), this, &TFTarieven::TariefDeleteClick);
    GridTarief->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridTarief, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupTarief->popup(GridTarief->viewport()->mapToGlobal(pos)); });
    // Rights and rows are looked at each time the menu opens, because the list changes while the
    // window is up. Adding needs only an open list, since the first tariff starts from an empty
    // one; changing and deleting also need a row. Without FUser the user counts as a writer.
    connect(PopupTarief, &QMenu::aboutToShow, this, [this] {
        const bool canWrite = !FUser || !FUser->IsReadOnly();
        const bool rows = QTarief->Active() && !QTarief->IsEmpty();
        ActInsert->setEnabled(canWrite && QTarief->Active());
        ActEdit->setEnabled(canWrite && rows);
        ActDelete->setEnabled(canWrite && rows);
    });
    connect(GridTarief, &ui::DBGrid::rowDoubleClicked, this, [this](int) { TariefEditClick(); });
    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Algemene_functies/Tarieven_instellen"));
    });
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BSluiten, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSearch1);
    layout->addWidget(GridTarief, 1);
    layout->addLayout(buttons);
}

// Stores the product before the window opens, because TariefInsertClick passes it to the row
// editor later.
bool TFTarieven::Edit(int Product_) {
    Product = Product_;
    setWindowTitle(Product == 1   ? QStringLiteral("Contract-Tarieven (initieel)")
                   : Product == 5 ? QStringLiteral("UWVJob-Tarieven")
                                  : QStringLiteral("Tarieven"));
    if (FData) {
        QTarief->SetConnection(&FData->DBConnection);
        // The order matches GetTarief: the first row that starts on or before a date holds. With
        // starts 01-07-2025 and 01-01-2025, a date in March 2025 skips the first row and takes the
        // second. A unit other than 0, 1 or 2 shows as blank.
        FData->SetSQL(*QTarief,
                      QStringLiteral("select t.*, case t.Eenheid when 0 then 'Min' when 1 then 'Uur' when 2 then "
                                     "'Dagdeel' else '' end as EenheidStr from product_tarief t where t.Product = :P "
                                     "order by t.StartDatum desc, t.Ident desc"),
                      {{QStringLiteral("P"), Product}});
    }
    // The clean-up stands twice because it must also run when ShowModal() throws. The search is
    // stopped first, while the query behind its grid is still open.
    try {
        ShowModal();
    } catch (...) {
        FrSearch1->Stop();
        QTarief->Close();
        throw;
    }
    FrSearch1->Stop();
    QTarief->Close();
    return true;
}

// The search stands still while the row editor inserts. A std::exception is logged and swallowed,
// so the search restarts on Ident after a failure as well as after a success.
void TFTarieven::TariefInsertClick() {
    if (!QTarief->Active() || !Editor.Insert) return;
    FrSearch1->Stop();
    try {
        Editor.Insert(*QTarief, Product);
    } catch (const std::exception& e) {
        TarievenLogError("TariefInsertClick", e);
    }
    FrSearch1->ReStart(QStringLiteral("Ident"));
}

void TFTarieven::TariefEditClick() {
    // An empty Editor.Edit would throw std::bad_function_call, so the callback is tested before it
    // is called.
    if (!QTarief->Active() || !Editor.Edit) return;
    try {
        Editor.Edit(*QTarief);
    } catch (const std::exception& e) {
        TarievenLogError("TariefEditClick", e);
    }
}

void TFTarieven::TariefDeleteClick() {
    if (!QTarief->Active() || !Editor.Delete) return;
    try {
        Editor.Delete(*QTarief);
    } catch (const std::exception& e) {
        TarievenLogError("TariefDeleteClick", e);
    }
}

// Clears Tarief before anything can fail, so the early returns leave 0 and never an amount from an
// earlier call.
bool TFTarieven::GetTarief(const QDateTime& Datum, int Product, db::Currency& Tarief) {
    Tarief = db::Currency();
    if (!FData) return false;
    db::Query q(&FData->DBConnection);
    // The failure count is compared before and after, so a failed statement is noticed whatever
    // SetSQL returns. A false result alone is no failure as long as the query is open.
    const int failsBefore = FData->FailCount();
    // Only the date counts: a row starting on that very day holds; of one day's rows the newest.
    const bool ok = FData->SetSQL(q,
                                  QStringLiteral("select Tarief from product_tarief where StartDatum <= :D and Product = :P "
                                                 "order by StartDatum desc, Ident desc limit 1"),
                                  {{QStringLiteral("D"), Datum.date().toString(Qt::ISODate)}, {QStringLiteral("P"), Product}});
    if (FData->FailCount() != failsBefore || (!ok && !q.Active())) {
        FData->SysLog(1, QStringLiteral("<TFTarieven.GetTarief>: het tarief van product %1 op %2 is niet gelezen.")
                             .arg(Product)
                             .arg(Datum.date().toString(QStringLiteral("dd-MM-yyyy"))));
        return false;
    }
    // An open query without rows leaves the 0 set at the start and still counts as a successful
    // look-up. The amount goes from text to Currency here, not by way of a double.
    if (q.Active() && !q.IsEmpty())
        Tarief = db::Currency::FromString(q.FieldByName(QStringLiteral("Tarief")).AsString());
    return true;
}

// Can ignore the result because the other overload clears the amount first: a failure and a
// missing tariff both come out as 0.
double TFTarieven::GetTarief(const QDateTime& Datum, int Product) {
    db::Currency tarief;
    GetTarief(Datum, Product, tarief);
    return tarief.ToDouble();
}
