// TFSelectWerkgever: the modal picker of an active employer.
#include "trajectories/select_werkgever.h"

#include "trajectories/relations/fr_relaties.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFSelectWerkgever* FSelectWerkgever = nullptr;

TFSelectWerkgever::TFSelectWerkgever(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FSelectWerkgever"));
    setWindowTitle(QStringLiteral("Selecteer werkgever"));
    resize(900, 480);
    FrWerkgevers1 = new TFrWerkgevers(this);
    FrWerkgevers1->setObjectName(QStringLiteral("FrWerkgevers1"));
    QWerkg = FrWerkgevers1->QWerkg;
    DBGrid1 = FrWerkgevers1->DBGrid1;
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
    layout->addWidget(FrWerkgevers1, 1);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
    SetFirstControl(DBGrid1);
}

TFSelectWerkgever::~TFSelectWerkgever() {
    if (FSelectWerkgever == this) FSelectWerkgever = nullptr;
}

int TFSelectWerkgever::Select() {
    Accept = false;
    if (!cleaned_) {
        FrWerkgevers1->CleanPanel();
        cleaned_ = true;
    }
    FrWerkgevers1->Init();
    FrWerkgevers1->Activate(true);
    ShowModal();
    int id = 0;
    if (Accept && QWerkg->Active() && !QWerkg->IsEmpty()) id = QWerkg->FieldByName(QStringLiteral("Ident")).AsInteger();
    // Closes the list and reads the data module's shared employers again.
    FrWerkgevers1->Activate(false);
    return id;
}
