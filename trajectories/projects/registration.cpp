// The projects' registrations.
#include "trajectories/projects/registration.h"

#include "clients/dossier/dossier_pages.h"
#include "clients/dossier/fr_dienst.h"
#include "clients/lists/fr_diensten.h"
#include "platform/ui/tab_pager.h"
#include "trajectories/projects/edit_ppt.h"
#include "trajectories/projects/fr_projecten.h"
#include "trajectories/projects/fr_ppt_dienst.h"

#include <QVBoxLayout>

namespace {

// Places the same kind of projects section, TFrProjecten, in two hosts. RegisterProjects stores
// the invoice callback and registers the dossier member and its page for service 4; the dossier
// then drives the section through the callbacks in DossierPageFrame. AddProjectsPage builds a
// separate section on the services tab, where the pager's signals start and stop it.
// ProjectsPageOf finds that one by its object name, so no pointer is kept here.
constexpr int kProjectProduct = 4;

// The client's dossier in service 4: one page, the projects section on the client's latest project.
class TFrPPTDossier : public TFrDienst {
public:
    explicit TFrPPTDossier(QWidget* parent) : TFrDienst(kProjectProduct, QStringLiteral("TFrPPTDossier"), parent) {
        setObjectName(QStringLiteral("FrPPTDossier1"));
        TabIndicatie->setObjectName(QStringLiteral("TabProjectSectie"));
        pcDienst->SetTitle(TabIndicatie, QString());
        pcDienst->SetHint(TabIndicatie, QStringLiteral("Projecten"));
        for (QWidget* page : {TabVerantw, TabAanmelden, TabUitzorg, TabDocumenten}) pcDienst->SetPageVisible(page, false);
    }
    QString ServiceTable() const override { return {}; }

protected:
    void CreateSubFrames() override {
        // The section is made once (the member has no responsibles page to mark that).
        if (made_) return;
        // Set before CreatePages runs, so a call that came back in while the page is being built
        // would return above instead of building a second section.
        made_ = true;
        CreatePages({DossierTab::Indicatie});
    }
    QWidget* StartPage() const override { return TabIndicatie; }

private:
    bool made_ = false;
};

}  // namespace

void RegisterProjects(std::function<void(int Product, int ProjectId)> InvoiceOverview) {
    TFrPPT::InvoiceOverview = std::move(InvoiceOverview);
    RegisterParticipantDossierPages();
    RegisterDossierMember(kProjectProduct, [](QWidget* parent) -> TFrDienst* { return new TFrPPTDossier(parent); });
    // The callbacks hold host by reference and section by pointer, so both must outlive the
    // returned frame. The second one always answers true: stopping the section never reports a
    // refusal.
    RegisterDossierPage({kProjectProduct, DossierTab::Indicatie, 0, [](TFrDienst& host, QWidget* page) {
                             auto* section = AddDossierFrame<TFrProjecten>(page);
                             section->Init({}, false, {});
                             return DossierPageFrame{[&host, section] { section->GotoClient(host.ClientId); },
                                                     [section] {
                                                         section->Activate(false);
                                                         return true;
                                                     },
                                                     [section](bool shown) {
                                                         if (shown) section->RefreshLog();
                                                     }};
                         }});
}

TFrProjecten* ProjectsPageOf(TFrDiensten& Diensten) { return Diensten.findChild<TFrProjecten*>(QStringLiteral("FrProjectenDiensten")); }

TFrProjecten* AddProjectsPage(TFrDiensten& Diensten) {
    // The object name is the mark that the page exists, so the name set below and the one
    // ProjectsPageOf looks for must stay equal.
    if (TFrProjecten* made = ProjectsPageOf(Diensten)) return made;
    Diensten.Init();
    auto* page = new QWidget(Diensten.PageControl);
    page->setObjectName(QStringLiteral("TabPPT"));
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    auto* section = new TFrProjecten(page);
    section->setObjectName(QStringLiteral("FrProjectenDiensten"));
    l->addWidget(section);
    Diensten.PageControl->AddPage(page, QStringLiteral("Projecten"));
    section->Init({}, true, {});
    // Entering the page starts the section only when the services tab itself has started and the
    // section has not. With section as the context object, Qt drops the connection when the
    // section is destroyed.
    QObject::connect(Diensten.PageControl, &ui::TabPager::pageEntered, section, [section, page, &Diensten](QWidget* p) {
        if (p == page && Diensten.Started() && !section->Started) section->Activate(true);
    });
    QObject::connect(Diensten.PageControl, &ui::TabPager::pageLeft, section, [section, page](QWidget* p) {
        if (p == page && section->Started) section->Activate(false);
    });
    return section;
}
