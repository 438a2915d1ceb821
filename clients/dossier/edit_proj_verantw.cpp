// TFEditProjVerantw: the window "Project verantwoordelijke" with a project's own responsibles.
#include "clients/dossier/edit_proj_verantw.h"

#include "clients/dossier/fr_verantw.h"
#include "core/ui/help.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal_result.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// A modal window around one TFrVerantw frame, in which the responsibles of a project are edited.
// The constructor builds only the shell; Edit makes the frame at its first call, loads the project
// into it and shows the window until the frame's Stop accepts or the user gives up the changes.
// The destructor clears the global pointer, but only when it points to the window being destroyed.
TFEditProjVerantw* FEditProjVerantw = nullptr;

TFEditProjVerantw::TFEditProjVerantw(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FEditProjVerantw"));
    setWindowTitle(QStringLiteral("Project verantwoordelijke"));
    setWindowFlags((windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)) |
                   Qt::WindowCloseButtonHint);
    resize(760, 560);
    PBG = new QWidget(this);
    PBG->setObjectName(QStringLiteral("PBG"));
    auto* bg = new QVBoxLayout(PBG);
    bg->setContentsMargins(0, 0, 0, 0);
    BOK = new QPushButton(QStringLiteral("Sluiten"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BHelp = new QPushButton(QStringLiteral("Help informatie"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(BHelp);
    bar->addStretch();
    bar->addWidget(BOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PBG, 1);
    layout->addLayout(bar);
    SetEnterAccepts(false);
    SetEnterNavigation(false);
    connect(BOK, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrOk); });
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Algemene_functies/Verantwoordelijke_toewijzen"));
    });
}

TFEditProjVerantw::~TFEditProjVerantw() {
    if (FEditProjVerantw == this) FEditProjVerantw = nullptr;
}

void TFEditProjVerantw::Edit(int ProjectId) {
    // The frame is kept for later calls, so Init and CleanPanel run once and only StartProjVerantw
    // runs for each project.
    if (!FrVerantw1) {
        FrVerantw1 = new TFrVerantw(PBG);
        PBG->layout()->addWidget(FrVerantw1);
        FrVerantw1->Init(4);
        FrVerantw1->CleanPanel();
    }
    // Loading stays outside the loop: after a refused save the window comes back with the user's
    // values, not with those of the database.
    FrVerantw1->StartProjVerantw(ProjectId);
    for (;;) {
        ShowModal();
        // The result of ShowModal is not looked at, so closing with the window's own button stores
        // the values just as "Sluiten" does.
        if (FrVerantw1->Stop()) return;
        // Any answer other than Yes takes the branch that drops the changes.
        if (ui::ShowMessage(ui::MessageKind::Confirmation,
                            QStringLiteral("Wil je terug naar het venster om het opslaan nogmaals te proberen? "
                                           "Bij Nee gaan de wijzigingen verloren."),
                            QString(), {ui::mrYes, ui::mrNo}) != ui::mrYes) {
            FrVerantw1->Discard();
            return;
        }
    }
}
