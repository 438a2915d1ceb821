// TFrUWVJobDienst: the UWV jobcoaching service dossier.
#include "clients/dossier/fr_uwv_job_dienst.h"

#include "core/obj_traject.h"
#include "platform/ui/tab_pager.h"
#include "uwv/fr_uwv_job_trajecten.h"

#include <QLayout>

TFrUWVJobDienst::TFrUWVJobDienst(QWidget* parent) : TFrDienst(5, QStringLiteral("TFrUWVJobDienst"), parent) {
    setObjectName(QStringLiteral("FrUWVJob1"));
    TabIndicatie->setObjectName(QStringLiteral("TabUWVJobTrajecten"));
    pcDienst->SetPageVisible(TabAanmelden, false);
    pcDienst->SetPageVisible(TabUitzorg, false);
    AddLogboekTab();
}

int TFrUWVJobDienst::LastOpdr() {
    if (!FObj_UWVJob) FObj_UWVJob = new TFObj_UWVJob;
    return FObj_UWVJob->GetLastOpdr(ClientId);
}

void TFrUWVJobDienst::CreateSubFrames() {
    CreateVerantwFrame();
    FrUWVJobTrajecten1 = new TFrUWVJobTrajecten(TabIndicatie);
    TabIndicatie->layout()->addWidget(FrUWVJobTrajecten1);
    FrUWVJobTrajecten1->Init();
    CreateDocumentenFrame();
    CreateLogboekFrame(0, 6, 11);
}

QWidget* TFrUWVJobDienst::StartPage() const { return TabLogging; }

bool TFrUWVJobDienst::StartOwnPage(QWidget* page) {
    if (page != TabIndicatie) return false;
    if (FrUWVJobTrajecten1) FrUWVJobTrajecten1->Start(ClientId);
    return true;
}

bool TFrUWVJobDienst::StopOwnPage(QWidget* page) {
    if (page != TabIndicatie) return false;
    if (FrUWVJobTrajecten1 && !FrUWVJobTrajecten1->Stop()) ownStopRefused_ = true;
    return true;
}
