// The training records (hr/training) hooked into the employee list (hr/): the tab and the catalogue items.
#include "startup/training_registration.h"

#include "core/data/rights.h"
#include "hr/fr_medewerkers.h"
#include "hr/training/fr_medw_opleiding.h"
#include "hr/training/training_catalogues.h"

// Fills static hooks, so no employee list has to exist yet. The catalogues are looked up inside
// the lambdas, when an item is used, not at registration.
void RegisterTrainingHooks() {
    TFrMedewerkers::DiplomasBeheren = [] { Diplomas().Edit(); };
    TFrMedewerkers::RegistratiesBeheren = [] { Registraties().Edit(); };
    TFrMedewerkers::ExpertisesBeheren = [] { Expertises().Edit(); };
    TFrMedewerkers::RegisterPage({QStringLiteral("TabOpleidingen"), QStringLiteral("Opleidingen"), 40, Recht::Medewerkers,
                                  [](QWidget* page) {
                                      // The returned lambdas keep a bare pointer to this frame, so
                                      // they may run only while it exists. Init comes before any
                                      // Start.
                                      auto* frame = new TFrMedwOpleiding(page);
                                      frame->Init();
                                      return TFrMedewerkers::MedwPart{frame, [frame](int MedwId) { frame->Start(MedwId); },
                                                                      [frame] { frame->Stop(); }};
                                  }});
}
