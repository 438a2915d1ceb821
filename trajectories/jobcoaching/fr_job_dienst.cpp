// TFrJobDienst: the job-coaching service dossier and its registration.
#include "trajectories/jobcoaching/fr_job_dienst.h"

#include "clients/dossier/dossier_pages.h"
#include "core/procs/com_proc.h"
#include "hours/fr_logboek.h"
#include "platform/ui/tab_pager.h"
#include "trajectories/jobcoaching/fr_job_opdracht.h"
#include "trajectories/jobcoaching/fr_job_trajecten.h"
#include "trajectories/jobcoaching/job_rules.h"

namespace {

// Defines the client dossier for the job-coaching product and registers how it and three of its
// pages are made. The constructor adapts the general dossier's tabs, and CreateSubFrames names the
// page kinds to create. RegisterJobCoachingDossier supplies a factory for the dossier and one each
// for the trajectories, assignments and hours pages. Each page factory builds and initialises a
// frame, then returns callbacks that start it on the host's client and stop it.
constexpr int kJob = jobtraject::kProduct;
// Hours and documents of job coaching: source 0, detail 2, area 0.
constexpr int kJobDocDetail = 2;

}  // namespace

TFrJobDienst::TFrJobDienst(QWidget* parent) : TFrDienst(kJob, QStringLiteral("TFrJobDienst"), parent) {
    setObjectName(QStringLiteral("FrJob1"));
    TabIndicatie->setObjectName(QStringLiteral("TabJobCoaching"));
    AddLoggingTab();
    // The employer assignments ("Opdracht") take the page kind job coaching has no other use for.
    AddOndersteuningTab();
    TabOndersteuning->setObjectName(QStringLiteral("TabOpdracht"));
    pcDienst->SetHint(TabOndersteuning, QStringLiteral("Opdracht"));
    // Hours follow the assignments, end of care the hours.
    pcDienst->tabBar()->moveTab(pcDienst->IndexOf(TabLogging), pcDienst->IndexOf(TabOndersteuning) + 1);
    AddWerkgeverTab();
}

// Looked up again on each call for the client the dossier holds at that moment; nothing is cached
// here.
int TFrJobDienst::LastOpdr() { return jobtraject::LastOpdr(ClientId); }

void TFrJobDienst::CreateSubFrames() {
    // Ondersteuning stands for the assignments page here. Three of these kinds, Indicatie,
    // Ondersteuning and Logging, get their frame from the registrations below.
    CreatePages({DossierTab::Verantw, DossierTab::Aanmelden, DossierTab::Indicatie, DossierTab::Ondersteuning, DossierTab::Logging,
                 DossierTab::Uitzorg, DossierTab::Documenten, DossierTab::Werkgever});
}

void RegisterJobCoachingDossier() {
    RegisterDossierMember(kJob, [](QWidget* parent) -> TFrDienst* { return new TFrJobDienst(parent); });
    RegisterDossierPage({kJob, DossierTab::Indicatie, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrJobTrajecten>(page);
                             // The factory receives the general dossier type, so the frame is kept
                             // in the member only when the host really is a TFrJobDienst; the page
                             // works either way.
                             if (auto* h = qobject_cast<TFrJobDienst*>(&host)) h->FrJobTrajecten1 = frame;
                             // Init runs once, when the page is built, while the start callback
                             // may run again for another client.
                             frame->Init();
                             return DossierPageFrame{
                                 [&host, frame] {
                                     // The client is read when the page starts, not when it is
                                     // built. The callback refers to the host and the frame
                                     // directly, so it must not be called after either is gone.
                                     frame->Start(host.ClientId, TFCvsComProc::MakeClientName(host.ClientRow()));
                                 },
                                 [frame] { return frame->Stop(); }, {}};
                         }});
    RegisterDossierPage({kJob, DossierTab::Ondersteuning, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrJobOpdracht>(page);
                             if (auto* h = qobject_cast<TFrJobDienst*>(&host)) h->FrJobOpdracht1 = frame;
                             frame->Init();
                             // The result of the frame's Stop is passed on to the dossier, as on
                             // the trajectories page, and the empty third member means nothing
                             // happens on showing or hiding.
                             return DossierPageFrame{[&host, frame] { frame->Start(host.ClientId); },
                                                     [frame] { return frame->Stop(); }, {}};
                         }});
    RegisterDossierPage({kJob, DossierTab::Logging, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrLogboek>(page);
                             // No cast needed: this member belongs to the general dossier type.
                             host.FrLogboek1 = frame;
                             frame->Init(0, kJobDocDetail, 0);
                             return DossierPageFrame{[&host, frame] { frame->Start(host.ClientId, kJob, 0); },
                                                     [frame] {
                                                         frame->Stop();
                                                         // This page reports success whatever happens in the
                                                         // frame's Stop, unlike the other two.
                                                         return true;
                                                     },
                                                     [frame](bool shown) {
                                                         // The list is refreshed each time the page comes
                                                         // into view; hiding it does nothing.
                                                         if (shown) frame->Refresh();
                                                     }};
                         }});
}
