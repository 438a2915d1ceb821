// TFSelectRelatie: the modal picker of an employer or commissioner around its list frame.
#include "trajectories/select_relatie.h"

#include "trajectories/relations/fr_relaties.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Wraps an existing relation list frame in a modal dialog and returns the Ident of its current
// row. The constructor takes the frame over as a child and points Q and DBGrid1 at the frame's own
// objects, so this dialog has no list of its own. SelectRow prepares, activates, shows and
// deactivates the frame, in that order.
TFSelectRelatie::TFSelectRelatie(QWidget* parent, TFrRelaties* frame, const QString& objectName,
                                 const QString& caption)
    : ui::Form(parent), frame_(frame) {
    setObjectName(objectName);
    setWindowTitle(caption);
    frame_->setParent(this);
    Q = frame_->Q;
    DBGrid1 = frame_->DBGrid1;
    SetWantsReturn(DBGrid1);
    BOK = new QPushButton(QStringLiteral("Selecteer"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame_, 1);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
    SetFirstControl(DBGrid1);
}

TFSelectRelatie::~TFSelectRelatie() = default;

int TFSelectRelatie::SelectRow(const std::function<void()>& init) {
    Accept = false;
    // The panel is cleaned once, on the first run, and stays so for later runs.
    if (!cleaned_) {
        frame_->CleanPanel();
        cleaned_ = true;
    }
    // Must come before Activate, so that the list opens with the caller's settings.
    init();
    frame_->Activate(true);
    ShowModal();
    int id = 0;
    // Read while the frame is still active, since deactivating it closes the list.
    if (Accept && Q->Active() && !Q->IsEmpty()) id = Q->FieldByName(QStringLiteral("Ident")).AsInteger();
    frame_->Activate(false);
    return id;
}
