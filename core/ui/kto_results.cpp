// TFKTOResults: the list of client-satisfaction results (ktores) that the satisfaction reports use.
#include "core/ui/kto_results.h"

#include "core/data/data_module.h"
#include "core/ui/edit_nr_text.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Shows the result list in a modal window and keeps it in step with the table. Edit opens the
// query on the data module's connection and closes it after the window. The menu actions and a
// double click hand the query to the number-and-text editor, and then Reload reads the rows
// afresh.
TFKTOResults* FKTOResults = nullptr;

TFKTOResults::TFKTOResults(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFKTOResults"));
    setWindowTitle(QStringLiteral("Klanttevredenheid resultaten"));
    resize(862, 442);
    QRes = new db::Query(this);
    // Rows with another value in the deleted column stay out of the list, and the order follows
    // the number, so a changed number can move a row on the next read.
    QRes->SetSQL(QStringLiteral("Select * from ktores where deleted=0 order by nr"));
    QRes->SetUpdateTable(QStringLiteral("ktores"));
    QRes->SetKeyFields(QStringLiteral("Ident"));
    DS.SetDataSet(QRes);

    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->AddColumn(QStringLiteral("Nr"), QStringLiteral("Nr"), 60, Qt::AlignRight | Qt::AlignVCenter);
    Grid->AddColumn(QStringLiteral("Oms"), QStringLiteral("Omschrijving"), 700);
    SetWantsReturn(Grid);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    AAdd = PopupMenu1->addAction(QStringLiteral("Resultaat toevoegen"), this, &TFKTOResults::AddClick);
    AChange = PopupMenu1->addAction(QStringLiteral("Resultaat wijzigen"), this, &TFKTOResults::ChangeClick);
    ADelete = PopupMenu1->addAction(QStringLiteral("Resultaat verwijderen"), this, &TFKTOResults::DeleteClick);
    // Qt emits customContextMenuRequested only under this policy.
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(Grid->viewport()->mapToGlobal(p)); });
    // The row number is ignored: ChangeClick works on the current row of QRes.
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this](int) { ChangeClick(); });

    BClose = new QPushButton(QStringLiteral("Sluiten"), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    connect(BClose, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
    SetEnterAccepts(false);
}

void TFKTOResults::Edit() {
    // Without the data module there is no connection to read from, so the window does not appear.
    if (!FData) return;
    QRes->Close();
    QRes->SetConnection(&FData->DBConnection);
    QRes->Open();
    ShowModal();
    QRes->Close();
}

// Reads the list again, on the row with this Ident when it is still there.
void TFKTOResults::Reload(int keepIdent) {
    // Closing and opening runs the query again, which loses the current row, hence the Locate.
    // With keepIdent 0 there is no row to look for and the position stays where opening put it.
    QRes->Close();
    QRes->Open();
    if (keepIdent > 0) QRes->Locate(QStringLiteral("Ident"), keepIdent);
}

void TFKTOResults::AddClick() {
    // An empty list is accepted here, unlike in the other two handlers, or the first result could
    // never be added.
    if (!FEditNrText || !QRes->Active()) return;
    FEditNrText->Insert(*QRes, QStringLiteral("Nr"), QStringLiteral("Oms"), Title);
    // Read after the editor is done and before Reload closes the query. The row current at that
    // point is the one returned to, and a list that is still empty gives 0.
    const int id = QRes->IsEmpty() ? 0 : QRes->FieldByName(QStringLiteral("Ident")).AsInteger();
    Reload(id);
}

void TFKTOResults::ChangeClick() {
    if (!FEditNrText || !QRes->Active() || QRes->IsEmpty()) return;
    // Taken before the editor runs, so the same row is found again even if its new number sorts it
    // elsewhere.
    const int id = QRes->FieldByName(QStringLiteral("Ident")).AsInteger();
    FEditNrText->Edit(*QRes, QStringLiteral("Nr"), QStringLiteral("Oms"), Title);
    Reload(id);
}

void TFKTOResults::DeleteClick() {
    if (!FEditNrText || !QRes->Active() || QRes->IsEmpty()) return;
    FEditNrText->Delete(*QRes, Title);
    // Passes 0 because the deleted row can't be found again.
    Reload(0);
}
