// TFSelectOpdrachtgever: the modal picker of an active commissioner.
#include "trajectories/select_opdrachtgever.h"

#include "trajectories/relations/fr_relaties.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFSelectOpdrachtgever* FSelectOpdrachtgever = nullptr;

TFSelectOpdrachtgever::TFSelectOpdrachtgever(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FSelectOpdrachtgever"));
    setWindowTitle(QStringLiteral("Selecteer opdrachtgever"));
    resize(960, 440);
    FrOpdrachtgevers1 = new TFrOpdrachtgevers(this);
    FrOpdrachtgevers1->setObjectName(QStringLiteral("FrOpdrachtgevers1"));
    QOpdr = FrOpdrachtgevers1->QOpdr;
    DBGrid1 = FrOpdrachtgevers1->DBGrid1;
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
    layout->addWidget(FrOpdrachtgevers1, 1);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
    SetFirstControl(DBGrid1);
}

TFSelectOpdrachtgever::~TFSelectOpdrachtgever() {
    if (FSelectOpdrachtgever == this) FSelectOpdrachtgever = nullptr;
}

int TFSelectOpdrachtgever::Select() {
    Accept = false;
    if (!cleaned_) {
        FrOpdrachtgevers1->CleanPanel();
        cleaned_ = true;
    }
    FrOpdrachtgevers1->Init(true);
    FrOpdrachtgevers1->Activate(true);
    ShowModal();
    int id = 0;
    if (Accept && QOpdr->Active() && !QOpdr->IsEmpty()) id = QOpdr->FieldByName(QStringLiteral("Ident")).AsInteger();
    // Closes the list and reads the data module's shared commissioners again.
    FrOpdrachtgevers1->Activate(false);
    return id;
}
