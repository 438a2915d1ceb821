// TFrUWVDienst: the UWV re-integration service dossier.
#include "clients/dossier/fr_uwv_dienst.h"

#include "core/obj_traject.h"
#include "platform/ui/tab_pager.h"
#include "uwv/fr_uwv_trajecten.h"

#include <QLayout>

TFrUWVDienst::TFrUWVDienst(QWidget* parent) : TFrDienst(3, QStringLiteral("TFrUWVDienst"), parent) {
    setObjectName(QStringLiteral("FrUWV1"));
    TabIndicatie->setObjectName(QStringLiteral("TabUWVTrajecten"));
    pcDienst->SetPageVisible(TabAanmelden, false);
    pcDienst->SetPageVisible(TabUitzorg, false);
    AddLogboekTab();
}

int TFrUWVDienst::LastOpdr() {
    if (!FObj_UWV) FObj_UWV = new TFObj_UWV;
    return FObj_UWV->GetLastOpdr(ClientId);
}

void TFrUWVDienst::CreateSubFrames() {
    CreateVerantwFrame();
    FrUWVTrajecten1 = new TFrUWVTrajecten(TabIndicatie);
    TabIndicatie->layout()->addWidget(FrUWVTrajecten1);
    FrUWVTrajecten1->Init();
    CreateDocumentenFrame();
    CreateLogboekFrame(0, 3, 8);
}

QWidget* TFrUWVDienst::StartPage() const { return TabLogging; }

bool TFrUWVDienst::StartOwnPage(QWidget* page) {
    if (page != TabIndicatie) return false;
    if (FrUWVTrajecten1) FrUWVTrajecten1->Start(ClientId);
    return true;
}

bool TFrUWVDienst::StopOwnPage(QWidget* page) {
    if (page != TabIndicatie) return false;
    if (FrUWVTrajecten1 && !FrUWVTrajecten1->Stop()) ownStopRefused_ = true;
    return true;
}
