// TFrProjecten: the projects section.
#include "trajectories/projects/fr_projecten.h"

#include "core/data/data_module.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/tab_pager.h"

#include <QVBoxLayout>

// Holds two project list frames on two tabs, one for current projects and one for the archive, and
// passes calls on to the one that applies. ActiveTab remembers which frame is in use, so that it
// can be deactivated before the other takes over. Tab changes by the user arrive through
// pageEntered; changes made by the code go through Show, which silences that handler with
// switching_. Init prepares both frames and must come before Activate.
TFrProjecten::TFrProjecten(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrProjecten1"));
    pcProject = new ui::TabPager(this);
    pcProject->setObjectName(QStringLiteral("pcProject"));
    auto page = [this](const char* name, const QString& caption, TFrPPT*& frame) {
        auto* tab = new QWidget(pcProject);
        tab->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(tab);
        l->setContentsMargins(0, 0, 0, 0);
        frame = new TFrPPT(tab);
        l->addWidget(frame);
        pcProject->AddPage(tab, caption);
        return tab;
    };
    TabProjecten = page("TabProjectenLijst", QStringLiteral("Projecten"), FrPPT1);
    TabArchief = page("TabProjectArchief", QStringLiteral("Project archief"), FrPPTArchief);
    // Overrides the name the frame has by default, so the two instances can be told apart.
    FrPPTArchief->setObjectName(QStringLiteral("FrPPTArchief"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcProject);
    connect(pcProject, &ui::TabPager::pageEntered, this, [this](QWidget* entered) {
        // Ignores page changes during construction, before activation and while Show is switching.
        if (!Started || switching_) return;
        if (ActiveTab && ActiveTab != entered) {
            FrameOf(ActiveTab)->Activate(false);
            // Leaving the archive reloads the current list, as work in the archive may have
            // changed what belongs there.
            if (ActiveTab == TabArchief) FrPPT1->RefreshDB();
        }
        ActiveTab = entered;
        FrameOf(entered)->Activate(true);
    });
}

// Anything that is not the archive tab, null included, gives the current list, so the result can
// be used without a test.
TFrPPT* TFrProjecten::FrameOf(QWidget* tab) const { return tab == TabArchief ? FrPPTArchief : FrPPT1; }

void TFrProjecten::Init(std::function<void()> Stopped, bool ClientInfo, TFrPPT::ProjectFunctiesProc SetProjectFuncties) {
    stopped_ = std::move(Stopped);
    Started = false;
    FrPPT1->Init(false, ClientInfo, SetProjectFuncties);
    FrPPTArchief->Init(true, ClientInfo, SetProjectFuncties);
}

// Without the flag the pageEntered handler would also move ActiveTab and activate frames, on top
// of what the calling method does.
void TFrProjecten::Show(QWidget* tab) {
    switching_ = true;
    pcProject->SetCurrentPage(tab);
    switching_ = false;
}

// Switching on opens the current list, even if the archive was in front. Started is set last, so
// page changes before that point are ignored.
void TFrProjecten::Activate(bool Flag) {
    if (Flag) {
        if (Started && ActiveTab) FrameOf(ActiveTab)->Activate(false);
        Show(TabProjecten);
        ActiveTab = TabProjecten;
        FrPPT1->Activate(true);
        Started = true;
        return;
    }
    if (ActiveTab) {
        FrameOf(ActiveTab)->Activate(false);
        // The current list reloads when shown again: the archive may have changed what it holds.
        if (ActiveTab == TabArchief) FrPPT1->RefreshDB();
    }
    Started = false;
}

void TFrProjecten::RefreshLog() { FrameOf(pcProject->CurrentPage())->RefreshLog(); }

int TFrProjecten::GetProjectId() const { return FrameOf(pcProject->CurrentPage())->GetProjectId(); }

// Chooses the participation whose project ends last, and on equal dates the highest project key.
// If the client has none, the current list opened by Activate stays in front.
void TFrProjecten::GotoClient(int ClientId) {
    Activate(true);
    if (!FData) return;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select d.Traject_Id, d.Client_Id, p.BeginDatum, p.EindDatum from traject_deeln d "
                                         "left join ppt p on p.Ident = d.Traject_Id where d.Client_Id = :C "
                                         "order by p.EindDatum desc, d.Traject_Id desc limit 1"),
                       {{QStringLiteral("C"), ClientId}}) ||
        q.IsEmpty())
        return;
    // The end date itself still counts as current: on 10 March, a project ending 10 March opens in
    // the list and one that ended 9 March in the archive.
    const bool current = q.FieldByName(QStringLiteral("EindDatum")).AsDate() >= TFrPPT::Today();
    QWidget* tab = current ? TabProjecten : TabArchief;
    if (tab != ActiveTab) {
        FrameOf(ActiveTab)->Activate(false);
        Show(tab);
        ActiveTab = tab;
    }
    FrameOf(tab)->GotoClient(q.FieldByName(QStringLiteral("Traject_Id")).AsInteger(), ClientId);
}

// Uses the same date rule as GotoClient to pick the tab, but looks up the project by its own key.
void TFrProjecten::GotoProject(int ProjectId) {
    Activate(true);
    if (!FData) return;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select Ident, BeginDatum, EindDatum from ppt where Ident = :P"),
                       {{QStringLiteral("P"), ProjectId}}) ||
        q.IsEmpty())
        return;
    const bool current = q.FieldByName(QStringLiteral("EindDatum")).AsDate() >= TFrPPT::Today();
    QWidget* tab = current ? TabProjecten : TabArchief;
    // Activate has just made TabProjecten active, so this switch happens only for an archived
    // project.
    if (tab != ActiveTab) {
        FrameOf(ActiveTab)->Activate(false);
        Show(tab);
        ActiveTab = tab;
    }
    FrameOf(tab)->GoToProject(ProjectId);
}
