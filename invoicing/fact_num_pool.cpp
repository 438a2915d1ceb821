// TFFactNumPool: the pool of freed invoice numbers by hand.
#include "invoicing/fact_num_pool.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user maintain the table of freed invoice numbers in a grid, with adding, changing and
// deleting in its context menu. Edit opens the query, shows the window and closes the query again;
// the menu actions work only while it is open. Adding and changing share one routine, which puts
// the row in the common one-field text editor, checks the number and only then saves it. A refused
// number cancels the row, so the table keeps what it had.
TFFactNumPool* FFactNumPool = nullptr;

namespace {

const QString kPoolField = QStringLiteral("FactNum");
const QString kPoolTitle = QStringLiteral("Factuurnr");

// Made at first use and kept in a global, so other code can use the same editor. PoolRun therefore
// sets the title, label and field on each call.
TFEditText& PoolText() {
    if (!FEditText) FEditText = new TFEditText;
    return *FEditText;
}

// The one-field text editor on a new (append) or the current row of the pool. The number is
// checked before it is written: a blank one is told and never stored, not even for a moment
// (the next invoice would get it).
bool PoolRun(db::Query& q, bool append) {
    TFEditText& t = PoolText();
    t.setWindowTitle(kPoolTitle);
    t.LText->setText(kPoolTitle + u':');
    t.Accept = false;
    t.EText->SetDataField(kPoolField);
    editdlg::Attach attach(t.DS, q);
    if (append) q.Append();
    else q.Edit();
    t.ShowModal();
    // Cancel drops the appended row, or puts back the old number of a changed one.
    if (!t.Accept) {
        q.Cancel();
        return false;
    }
    // Read from the record, where the bound edit box puts its text. Spaces around it are removed,
    // so " 120 " is checked and stored as "120", and only spaces counts as blank.
    const QString typed = q.FieldByName(kPoolField).AsString().trimmed();
    if (typed.isEmpty()) {
        q.Cancel();
        FMess->Message(TFFactNumPool::kEmpty, 1);
        return false;
    }
    // A number an invoice carries would be issued twice (the draw drops it, but the user would
    // think it is kept for later).
    bool taken = false;
    // If the check itself fails, it is unknown whether the number is in use. It is then refused
    // like a taken one, with the cause in the log.
    try {
        taken = TFSettings::FactNumTaken(*FData, typed);
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFFactNumPool.Save>: ") + QString::fromUtf8(e.what()));
        q.Cancel();
        FMess->Message(editdlg::kNotSaved, 1);
        return false;
    }
    if (taken) {
        q.Cancel();
        FMess->Message(TFFactNumPool::kInUse.arg(typed), 1);
        return false;
    }
    // Writes back the trimmed text, so what is stored is exactly what was checked.
    q.FieldByName(kPoolField).SetAsString(typed);
    return editdlg::Save(q);
}

}  // namespace

TFFactNumPool::TFFactNumPool(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FFactNumPool"));
    setWindowTitle(QStringLiteral("Factuurnummers hergebruik"));
    QFactNum = new db::Query(this);
    QFactNum->setObjectName(QStringLiteral("QFactNum"));
    QFactNum->SetUpdateTable(QStringLiteral("factnum_pool"));
    DS.SetDataSet(QFactNum);
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->AddColumn(kPoolField, QStringLiteral("Factuurnr."), 160);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setMinimumSize(220, 260);
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { ChangeNumber(); });

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    MAdd = PopupMenu->addAction(QStringLiteral("Factuurnr. toevoegen"), this, [this] { AddNumber(); });
    MEdit = PopupMenu->addAction(QStringLiteral("Factuurnr. wijzigen"), this, [this] { ChangeNumber(); });
    MDelete = PopupMenu->addAction(QStringLiteral("Factuurnr. verwijderen"), this, [this] { DeleteNumber(); });
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] {
        // Determined each time the menu opens, since adding and deleting change whether there are
        // rows. Adding needs no row and stays enabled.
        const bool rows = QFactNum->Active() && !QFactNum->IsEmpty();
        MEdit->setEnabled(rows);
        MDelete->setEnabled(rows);
    });
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid reports the position relative to its viewport, so that is the widget to convert
    // from.
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(Grid->viewport()->mapToGlobal(pos)); });

    BClose = new QPushButton(QStringLiteral("Sluiten"), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    // Nothing is lost by closing with cancel: adding and changing have saved or dropped their row
    // before they return.
    connect(BClose, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addLayout(buttons);
    SetCancelButton(BClose);
}

// Without a data module no window is shown, and the result is still true, so it does not tell
// whether anything was changed.
bool TFFactNumPool::Edit() {
    if (!FData) return true;
    QFactNum->SetConnection(&FData->DBConnection);
    // The number is itself the key of the row, also when it is the number that is being changed.
    QFactNum->SetKeyFields(kPoolField);
    FData->SetSQL(*QFactNum, QStringLiteral("Select * from factnum_pool order by FactNum"));
    ShowModal();
    QFactNum->Close();
    return true;
}

void TFFactNumPool::AddNumber() {
    if (!QFactNum->Active()) return;
    // Refreshed only after a save; a cancelled or refused number changed nothing in the table.
    if (PoolRun(*QFactNum, true)) QFactNum->Refresh();
}

void TFFactNumPool::ChangeNumber() {
    // A double click does not go through the menu, so its disabled items are no protection here
    // and the test for rows is repeated.
    if (!QFactNum->Active() || QFactNum->IsEmpty()) return;
    if (PoolRun(*QFactNum, false)) QFactNum->Refresh();
}

void TFFactNumPool::DeleteNumber() {
    if (!QFactNum->Active()) return;
    PoolText().Delete(*QFactNum, kPoolTitle);
}
