// TFEditPP: the personal plan rows of a client in a service, and the plan dialog.
#include "clients/dossier_parts/edit_pp.h"

TFEditPP* FEditPP = nullptr;

TFEditPP::TFEditPP(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditPP"));
    setWindowTitle(QStringLiteral("Ondersteuningsplan"));
}

bool TFEditPP::Insert(int /*ClientId*/, int /*Product*/) { return true; }
