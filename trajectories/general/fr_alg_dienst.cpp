// TFrAlgDienst: the general-trajectory service dossier.
#include "trajectories/general/fr_alg_dienst.h"

#include "core/procs/obj_traject.h"
#include "platform/ui/tab_pager.h"

// Builds a client's dossier for product 7 on the common service frame: two standard tabs are
// hidden, three are added, and CreateSubFrames lists the pages to make, while LastOpdr asks a
// shared lookup object, created on first use, for this client's last commissioner.
TFrAlgDienst::TFrAlgDienst(QWidget* parent) : TFrDienst(7, QStringLiteral("TFrAlgDienst"), parent) {
    setObjectName(QStringLiteral("FrAlg1"));
    TabIndicatie->setObjectName(QStringLiteral("TabTrajecten"));
    pcDienst->SetPageVisible(TabAanmelden, false);
    pcDienst->SetPageVisible(TabUitzorg, false);
    AddOndersteuningTab();
    TabOndersteuning->setObjectName(QStringLiteral("TabTraject"));
    AddLogboekTab();
    AddWerkgeverTab();
}

int TFrAlgDienst::LastOpdr() {
    if (!FObj_Alg) FObj_Alg = new TFObj_Alg;
    return FObj_Alg->GetLastOpdr(ClientId);
}

void TFrAlgDienst::CreateSubFrames() {
    CreatePages({DossierTab::Verantw, DossierTab::Logging, DossierTab::Documenten, DossierTab::Indicatie,
                 DossierTab::Ondersteuning, DossierTab::Werkgever});
}
