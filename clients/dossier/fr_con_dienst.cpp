// TFrConDienst: the contract service dossier.
#include "clients/dossier/fr_con_dienst.h"

TFrConDienst::TFrConDienst(QWidget* parent) : TFrDienst(1, QStringLiteral("TFrConDienst"), parent) {
    setObjectName(QStringLiteral("FrCon1"));
    // The trajectories page has a name of its own: the OZL dossier beside it has a TabIndicatie.
    TabIndicatie->setObjectName(QStringLiteral("TabConIndicatie"));
    AddWerkgeverTab();
    AddOndersteuningTab();
    AddLogboekTab();
}

void TFrConDienst::CreateSubFrames() {
    CreatePages({DossierTab::Verantw, DossierTab::Aanmelden, DossierTab::Uitzorg, DossierTab::Indicatie,
                 DossierTab::Documenten, DossierTab::Werkgever, DossierTab::Ondersteuning, DossierTab::Logging});
}
