// The employee list (hr/) with the history window of the client dossier (clients/) and the action
// log of the relations (trajectories/): "Medewerker historie" and the tab "Logboek".
#include "startup/employee_list_registration.h"

#include "clients/dossier_parts/show_hist.h"
#include "core/data/rights.h"
#include "hr/fr_medewerkers.h"
#include "trajectories/relations/logboek_act.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The employee's log: log type 2, documents of source 1, area 15, detail 12, no hours.
constexpr int kMedwLogType = 2, kMedwDocSource = 1, kMedwDocArea = 15, kMedwDocDetail = 12;

}  // namespace

void RegisterEmployeeListHooks() {
    TFrMedewerkers::MedwHistorie = [](int MedwId) {
        if (!FShowHist) FShowHist = new TFShowHist;
        FShowHist->MedwHist(MedwId);
    };
    TFrMedewerkers::RegisterPage(
        {QStringLiteral("TabLogboek"), QStringLiteral("Logboek"), 70, Recht::Medewerkerslijst10, [](QWidget* page) {
             auto* box = new QWidget(page);
             auto* l = new QVBoxLayout(box);
             l->setContentsMargins(0, 0, 0, 0);
             auto* caption = new QLabel(QStringLiteral(" Logboek (vertrouwelijk)"), box);
             caption->setObjectName(QStringLiteral("LLogboekCaption"));
             QFont bold = caption->font();
             bold.setBold(true);
             caption->setFont(bold);
             l->addWidget(caption);
             auto* frame = new TFrLogboek_Act(box);
             frame->setObjectName(QStringLiteral("FrLogboek_Act1"));
             frame->Init(kMedwLogType, kMedwDocSource, kMedwDocArea, kMedwDocDetail, false, true);
             l->addWidget(frame, 1);
             return TFrMedewerkers::MedwPart{box, [frame](int MedwId) { frame->Start(MedwId); }, [frame] { frame->Stop(); }};
         }});
}
