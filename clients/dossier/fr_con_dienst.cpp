// TFrConDienst: the contract service dossier.
#include "clients/dossier/fr_con_dienst.h"

#include "core/com_proc.h"
#include "indications/contract/fr_con_indicatie.h"
#include "platform/db/query.h"
#include "platform/ui/tab_pager.h"

#include <QLayout>

TFrConDienst::TFrConDienst(QWidget* parent) : TFrDienst(1, QStringLiteral("TFrConDienst"), parent) {
    setObjectName(QStringLiteral("FrCon1"));
    // The trajectories page has a name of its own: the OZL dossier beside it has a TabIndicatie.
    TabIndicatie->setObjectName(QStringLiteral("TabConIndicatie"));
    AddWerkgeverTab();
    AddOndersteuningTab();
    AddLogboekTab();
}

void TFrConDienst::CreateSubFrames() {
    CreateVerantwFrame();
    CreateRegistrationFrames();
    FrConIndicatie1 = new TFrConIndicatie(TabIndicatie);
    TabIndicatie->layout()->addWidget(FrConIndicatie1);
    FrConIndicatie1->Init();
    CreateDocumentenFrame();
    CreateWerkgeverFrame();
    CreateOndersteuningFrame();
    CreateLogboekFrame(0, 1, 0);
}

bool TFrConDienst::StartOwnPage(QWidget* page) {
    if (page != TabIndicatie) return false;
    if (FrConIndicatie1) FrConIndicatie1->Start(ClientId, TFCvsComProc::MakeClientName(ClientRow()));
    return true;
}

bool TFrConDienst::StopOwnPage(QWidget* page) {
    if (page != TabIndicatie) return false;
    if (FrConIndicatie1 && !FrConIndicatie1->Stop()) ownStopRefused_ = true;
    return true;
}
