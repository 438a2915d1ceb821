// TFrPPTDienst: the participant dossier frame.
#include "trajectories/projects/fr_ppt_dienst.h"

#include "clients/dossier/fr_verantw.h"
#include "core/data/data_module.h"
#include "documents/frame/fr_documenten.h"
#include "hours/fr_logboek.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/tab_pager.h"
#include "trajectories/projects/ppt_rapport.h"
#include "trajectories/projects/ppt_rules.h"

#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Specialises the general service dossier for one participant in one project. The constructor and
// Init shape the frame, and Start stores the project before handing the client to the base class.
// RegisterParticipantDossierPages supplies builders for the four tabs that CreateSubFrames names;
// their callbacks read the client and project from the host at the moment a page starts. Along the
// way setProjectFuncties_ tells the surrounding frame which client its buttons apply to, with 0
// for none, so Init has to come before Start.
constexpr int kDeelnDocSource = 0, kDeelnDocDetail = 5, kDeelnDocArea = 1, kDeelnMasterType = 13;

// Gives null when the host is a different kind of dossier frame, so each caller has to handle that
// case.
TFrPPTDienst* DeelnHost(TFrDienst& host) { return qobject_cast<TFrPPTDienst*>(&host); }

}  // namespace

TFrPPTDienst::TFrPPTDienst(QWidget* parent) : TFrDienst(ppt::kProduct, QStringLiteral("TFrPPTDienst"), parent) {
    setObjectName(QStringLiteral("FrPPTDienst1"));
    AddOndersteuningTab();
    AddLogboekTab();
    pcDienst->SetHint(TabOndersteuning, QStringLiteral("Rapportage"));
    // These pages are hidden, not removed, so the base class can go on using its pointers to them.
    for (QWidget* page : {TabAanmelden, TabIndicatie, TabUitzorg}) pcDienst->SetPageVisible(page, false);
    BReturn = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Projecten"), this);
    BReturn->setObjectName(QStringLiteral("BReturn"));
    BReturn->setToolTip(QStringLiteral("Terug naar projecten"));
    // The cast is unchecked and depends on the base class having set a QVBoxLayout. Position 0
    // puts the button above the tabs.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, BReturn, 0, Qt::AlignLeft);
}

void TFrPPTDienst::Init(bool NoReturn, StoppedProc Stopped, ProjectFunctiesProc SetProjectFuncties) {
    setProjectFuncties_ = std::move(SetProjectFuncties);
    BReturn->setVisible(!NoReturn);
    layout()->setContentsMargins(0, NoReturn ? 5 : 0, 0, 0);
    // This lambda copies Stopped and must be connected before the std::move below; afterwards the
    // parameter is no longer usable and the button would have nothing dependable to call.
    connect(BReturn, &QPushButton::clicked, this, [Stopped] {
        if (Stopped) Stopped();
    });
    TFrDienst::Init(std::move(Stopped), [this](bool enabled) {
        // The conditional covers both tests: the client key is passed only when enabled and
        // Started are both true, otherwise 0.
        if (setProjectFuncties_) setProjectFuncties_(enabled && Started ? ClientId : 0, ProjectId);
    });
}

bool TFrPPTDienst::Start(int AProjectId, int AClientId) {
    ProjectId = AProjectId;
    // Cleared first, so that a project that is not found does not keep the name of the previous
    // one for the report.
    projectNaam_.clear();
    bool found = false;
    if (FData) {
        db::Query q(&FData->DBConnection);
        found = FData->SetSQL(q, QStringLiteral("select Naam from ppt where Ident = :P"), {{QStringLiteral("P"), ProjectId}});
        if (found) projectNaam_ = q.FieldByName(QStringLiteral("Naam")).AsString();
    }
    // ProjectId and the name are already set here, because the page callbacks take them from this
    // object. For a missing project 12 and client 34 the base class gets 0, while ClientId still
    // becomes 34 on the next line.
    const bool access = TFrDienst::Start(found ? AClientId : 0);
    ClientId = AClientId;
    // The host's functions follow the participant the user may see.
    if (setProjectFuncties_) setProjectFuncties_(access ? ClientId : 0, ProjectId);
    return access;
}

// If the base class refuses to stop, the host's functions stay on the current client. They are set
// to 0 only once the dossier has really been left.
bool TFrPPTDienst::Stop() {
    if (!TFrDienst::Stop()) return false;
    if (setProjectFuncties_) setProjectFuncties_(0, ProjectId);
    return true;
}

void TFrPPTDienst::CreateSubFrames() {
    CreatePages({DossierTab::Verantw, DossierTab::Ondersteuning, DossierTab::Logging, DossierTab::Documenten});
}

// Each entry holds a builder that creates the frame inside the page and returns three callbacks:
// start, stop and, where needed, a reaction to the page being shown. The callbacks keep a
// reference to the host, which therefore has to outlive them.
void RegisterParticipantDossierPages() {
    constexpr int p = ppt::kProduct;
    RegisterDossierPage({p, DossierTab::Verantw, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrVerantw>(page);
                             host.FrVerantw1 = frame;
                             frame->Init(ppt::kProduct);
                             return DossierPageFrame{[&host, frame] {
                                                         const TFrPPTDienst* h = DeelnHost(host);
                                                         frame->Start(host.ClientId, h ? h->ProjectId : 0);
                                                     },
                                                     [frame] { return frame->Stop(); }, {}};
                         }});
    RegisterDossierPage({p, DossierTab::Ondersteuning, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrPPT_Rapport>(page);
                             if (auto* h = DeelnHost(host)) h->FrPPT_Rapport1 = frame;
                             frame->Init();
                             return DossierPageFrame{[&host, frame] {
                                                         const TFrPPTDienst* h = DeelnHost(host);
                                                         // The report needs the project name as well, which
                                                         // only this host class has, so with another host it
                                                         // is not started at all.
                                                         if (h) frame->Start(h->ProjectId, host.ClientId, h->ProjectNaam());
                                                     },
                                                     [frame] { return frame->Stop(); }, {}};
                         }});
    RegisterDossierPage({p, DossierTab::Logging, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrLogboek>(page);
                             host.FrLogboek1 = frame;
                             frame->Init(kDeelnDocSource, kDeelnDocDetail, kDeelnDocArea);
                             return DossierPageFrame{[&host, frame] {
                                                         const TFrPPTDienst* h = DeelnHost(host);
                                                         frame->Start(host.ClientId, ppt::kProduct, h ? h->ProjectId : 0);
                                                     },
                                                     [frame] {
                                                         // Nothing here can refuse, so the page reports true
                                                         // and does not hold up leaving the dossier.
                                                         frame->Stop();
                                                         return true;
                                                     },
                                                     [frame](bool shown) {
                                                         // Reads the hours again each time the tab comes to
                                                         // the front, so registrations made in the meantime
                                                         // appear.
                                                         if (shown) frame->Refresh();
                                                     }};
                         }});
    RegisterDossierPage({p, DossierTab::Documenten, 0, [](TFrDienst& host, QWidget* page) {
                             auto* frame = AddDossierFrame<TFrDocumenten>(page);
                             host.FrDocumenten1 = frame;
                             // Mind the argument order: the area comes before the source here, the
                             // reverse of the logbook above, and the detail is given only at
                             // Start.
                             frame->Init(QStringLiteral("Cl"), ppt::kProduct, kDeelnMasterType, kDeelnDocArea, kDeelnDocSource, 0, false);
                             return DossierPageFrame{[&host, frame] {
                                                         const TFrPPTDienst* h = DeelnHost(host);
                                                         frame->Start(host.ClientId, h ? h->ProjectId : 0, kDeelnDocDetail);
                                                     },
                                                     [frame] {
                                                         frame->Stop();
                                                         return true;
                                                     },
                                                     {}};
                         }});
}
