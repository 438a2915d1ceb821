// TFrConDienst: the contract service dossier.
#include "clients/dossier/fr_con_dienst.h"

#include "clients/dossier/fr_verantw.h"
#include "clients/dossier/fr_werkgever.h"
#include "core/com_proc.h"
#include "documents/frame/fr_documenten.h"
#include "indications/contract/fr_con_indicatie.h"
#include "platform/db/query.h"
#include "platform/ui/tab_pager.h"

#include <QLayout>
#include <QStyle>
#include <QVBoxLayout>

TFrConDienst::TFrConDienst(QWidget* parent) : TFrDienst(1, QStringLiteral("TFrConDienst"), parent) {
    setObjectName(QStringLiteral("FrCon1"));
    // The trajectories page has a name of its own: the OZL dossier beside it has a TabIndicatie.
    TabIndicatie->setObjectName(QStringLiteral("TabConIndicatie"));
    TabWerkgever = new QWidget(pcDienst);
    TabWerkgever->setObjectName(QStringLiteral("TabWerkgever"));
    new QVBoxLayout(TabWerkgever);
    TabWerkgever->layout()->setContentsMargins(0, 0, 0, 0);
    pcDienst->AddPage(TabWerkgever, QString(), QStringLiteral("Werkgever"),
                      style()->standardIcon(QStyle::SP_ComputerIcon));
}

void TFrConDienst::CreateSubFrames() {
    FrVerantw1 = new TFrVerantw(TabVerantw);
    TabVerantw->layout()->addWidget(FrVerantw1);
    FrVerantw1->Init(1);
    CreateRegistrationFrames();
    FrConIndicatie1 = new TFrConIndicatie(TabIndicatie);
    TabIndicatie->layout()->addWidget(FrConIndicatie1);
    FrConIndicatie1->Init();
    FrDocumenten1 = new TFrDocumenten(TabDocumenten);
    TabDocumenten->layout()->addWidget(FrDocumenten1);
    FrDocumenten1->Init(QStringLiteral("Cl"), 1, 0, 0, 0, 0, false);
    FrWerkgever1 = new TFrWerkgever(TabWerkgever);
    TabWerkgever->layout()->addWidget(FrWerkgever1);
    FrWerkgever1->Init();
}

bool TFrConDienst::StartOwnPage(QWidget* page) {
    if (page != TabIndicatie) return false;
    if (FrConIndicatie1) FrConIndicatie1->Start(ClientId, TFCvsComProc::MakeClientName(*QClient));
    return true;
}

bool TFrConDienst::StopOwnPage(QWidget* page) {
    if (page != TabIndicatie) return false;
    if (FrConIndicatie1) FrConIndicatie1->Stop();
    return true;
}
