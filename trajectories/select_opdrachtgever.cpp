// TFSelectOpdrachtgever: the modal picker of an active commissioner.
#include "trajectories/select_opdrachtgever.h"

#include "trajectories/relations/fr_relaties.h"

TFSelectOpdrachtgever* FSelectOpdrachtgever = nullptr;

TFSelectOpdrachtgever::TFSelectOpdrachtgever(QWidget* parent)
    : TFSelectRelatie(parent, new TFrOpdrachtgevers, QStringLiteral("FSelectOpdrachtgever"),
                      QStringLiteral("Selecteer opdrachtgever")) {
    resize(960, 440);
    FrOpdrachtgevers1 = findChild<TFrOpdrachtgevers*>();
    FrOpdrachtgevers1->setObjectName(QStringLiteral("FrOpdrachtgevers1"));
    QOpdr = Q;
}

TFSelectOpdrachtgever::~TFSelectOpdrachtgever() {
    if (FSelectOpdrachtgever == this) FSelectOpdrachtgever = nullptr;
}

int TFSelectOpdrachtgever::Select() {
    return SelectRow([this] { FrOpdrachtgevers1->Init(true); });
}
