// TFrUWVDienst: the UWV re-integration service dossier.
#include "clients/dossier/fr_uwv_dienst.h"

#include "core/procs/obj_traject.h"
#include "platform/ui/tab_pager.h"

// Sets the shared dossier frame up for product 3 by hiding two of its pages and adding the logbook
// tab, then overrides the hooks that choose the sub-frames and the opening tab. LastOpdr creates
// FObj_UWV on first use and queries it for ClientId.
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
    CreatePages({DossierTab::Verantw, DossierTab::Indicatie, DossierTab::Documenten, DossierTab::Logging});
}

QWidget* TFrUWVDienst::StartPage() const { return TabLogging; }
