// TFSelectWerkgever: the modal picker of an active employer.
#include "trajectories/select_werkgever.h"

#include "trajectories/relations/fr_relaties.h"

TFSelectWerkgever* FSelectWerkgever = nullptr;

TFSelectWerkgever::TFSelectWerkgever(QWidget* parent)
    : TFSelectRelatie(parent, new TFrWerkgevers, QStringLiteral("FSelectWerkgever"),
                      QStringLiteral("Selecteer werkgever")) {
    resize(900, 480);
    FrWerkgevers1 = findChild<TFrWerkgevers*>();
    FrWerkgevers1->setObjectName(QStringLiteral("FrWerkgevers1"));
    QWerkg = Q;
}

TFSelectWerkgever::~TFSelectWerkgever() {
    if (FSelectWerkgever == this) FSelectWerkgever = nullptr;
}

int TFSelectWerkgever::Select() {
    return SelectRow([this] { FrWerkgevers1->Init(); });
}
