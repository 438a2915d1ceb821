// TFrUWVJobDienst: the UWV jobcoaching service dossier.
#include "clients/dossier/fr_uwv_job_dienst.h"

#include "core/procs/obj_traject.h"
#include "platform/ui/tab_pager.h"

// Sets the shared dossier frame up for product 5, with two base pages hidden and a logbook tab
// added, and overrides the hooks that choose the sub-frames and the opening tab. LastOpdr creates
// FObj_UWVJob on first use and queries it for ClientId.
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
    CreatePages({DossierTab::Verantw, DossierTab::Indicatie, DossierTab::Documenten, DossierTab::Logging});
}

QWidget* TFrUWVJobDienst::StartPage() const { return TabLogging; }
