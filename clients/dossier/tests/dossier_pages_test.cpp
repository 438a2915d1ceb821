// The service dossier's pages come from the registry: a subsystem's registered frame fills its
// page, follows the dossier's Start/Stop and may refuse to be left; a page whose right the user
// lacks is not offered.
#include "clients/dossier/dossier_pages.h"
#include "clients/dossier/fr_dienst.h"
#include "clients/dossier/tests/dossier_fixture.h"

#include "core/data/user.h"
#include "platform/ui/tab_pager.h"

#include <QLabel>

#include <memory>

namespace {

class DossierPagesTest : public dossiertest::DossierTest {
protected:
    void SetUp() override {
        DossierTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        AddServiceRows();
        FUser->UserData.Ident = 11;  // the client's first responsible
        const DossierPage* documents = FindDossierPage(0, DossierTab::Documenten);
        ASSERT_NE(documents, nullptr);
        standard = *documents;
    }
    void TearDown() override {
        ozl.reset();
        // The OZL documents page as before the test.
        if (standard.Create) RegisterDossierPage({0, DossierTab::Documenten, 0, standard.Create});
        DossierTest::TearDown();
    }
    // Registers a probe for the OZL documents page, needing the right (0: none).
    void RegisterProbe(int right) {
        RegisterDossierPage({0, DossierTab::Documenten, right, [this](TFrDienst& host, QWidget* page) {
                                 ++made;
                                 auto* probe = new QLabel(QStringLiteral("probe"), page);
                                 probe->setObjectName(QStringLiteral("Probe"));
                                 page->layout()->addWidget(probe);
                                 return DossierPageFrame{[this, &host] { started << host.ClientId; },
                                                         [this] {
                                                             ++stops;
                                                             return mayLeave;
                                                         },
                                                         {}};
                             }});
    }
    TFrOZLDienst& Ozl() {
        if (!ozl) {
            ozl = std::make_unique<TFrOZLDienst>();
            ozl->resize(800, 600);
            ozl->show();
            ozl->Init([] {}, [](bool) {});
        }
        return *ozl;
    }

    DossierPage standard;
    std::unique_ptr<TFrOZLDienst> ozl;
    int made = 0;
    int stops = 0;
    bool mayLeave = true;
    QList<int> started;
};

TEST_F(DossierPagesTest, ARegisteredFrameFillsItsPageFollowsTheDossierAndMayKeepTheUserThere) {
    RegisterProbe(0);
    ASSERT_TRUE(Ozl().Start(Client));
    EXPECT_EQ(made, 1);
    EXPECT_NE(Ozl().TabDocumenten->findChild<QLabel*>(QStringLiteral("Probe")), nullptr);
    EXPECT_EQ(Ozl().FrDocumenten1, nullptr) << "the service's own registration replaces the one for every service";
    EXPECT_TRUE(started.isEmpty()) << "not the page the dossier opens on";

    Ozl().SelectTab(Ozl().TabDocumenten);
    ASSERT_EQ(Ozl().ActivePage(), Ozl().TabDocumenten);
    EXPECT_EQ(started, QList<int>{Client});

    // A refused stop keeps the user on the page, for a tab change and for leaving the dossier.
    mayLeave = false;
    Ozl().SelectTab(Ozl().TabVerantw);
    EXPECT_EQ(Ozl().ActivePage(), Ozl().TabDocumenten);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(Ozl().Stop());
    EXPECT_TRUE(Ozl().Started);
    EXPECT_EQ(stops, 2);

    mayLeave = true;
    Ozl().SelectTab(Ozl().TabVerantw);
    EXPECT_EQ(Ozl().ActivePage(), Ozl().TabVerantw);
    EXPECT_EQ(stops, 3);
    ASSERT_TRUE(Ozl().Start(Client));
    EXPECT_EQ(made, 1) << "made once, at the first Start";
    EXPECT_TRUE(Ozl().Stop());
}

TEST_F(DossierPagesTest, APageWhoseRightTheUserLacksIsNotOffered) {
    // Right 901 is held by no role here.
    RegisterProbe(901);
    ASSERT_TRUE(Ozl().Start(Client));
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(Ozl().pcDienst->PageVisible(Ozl().TabDocumenten));
    Ozl().SelectTab(Ozl().TabDocumenten);
    EXPECT_NE(Ozl().ActivePage(), Ozl().TabDocumenten);
    EXPECT_TRUE(Ozl().Stop());
}

}  // namespace
