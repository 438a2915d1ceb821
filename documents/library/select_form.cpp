// TFSelectForm: the form template picker.
#include "documents/library/select_form.h"

#include "core/ui/help.h"
#include "documents/library/fr_bibliotheek.h"
#include "platform/ui/db_grid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

// Lets the user pick a form template from a read-only document library frame and hands its id back
// to the caller. Select turns the requested form type into an SQL condition, starts the frame with
// it, runs the dialog modally and stops the frame again. The same form serves repeated calls, so
// Accept is reset before each showing.
TFSelectForm* FSelectForm = nullptr;

TFSelectForm::TFSelectForm(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSelectForm"));
    setWindowTitle(QStringLiteral("Selecteer formulier"));
    resize(1040, 560);  // the forms list shows all its columns beside the subjects
    FrBibliotheek1 = new TFrBibliotheek(this);
    FrBibliotheek1->setObjectName(QStringLiteral("FrBibliotheek1"));
    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Algemene_functies/Document_generator"));
    });
    BSelect = new QPushButton(QStringLiteral("Selecteer"), this);
    BSelect->setObjectName(QStringLiteral("BSelect"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    for (QPushButton* b : {BSelect, BNOK})
        b->setStyleSheet(QStringLiteral("background: rgb(61, 162, 237); color: white; font-weight: bold;"));
    SetAcceptButton(BSelect);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BSelect);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrBibliotheek1, 1);
    layout->addLayout(buttons);
}

// Type 0 gets only itself; 7 gives {0, 1, 5, 7}; 1, negatives and anything above 14 fall through
// to {0, 1}.
QList<int> TFSelectForm::OfferedTypes(int FormType) {
    if (FormType == 0) return {0};
    if (FormType >= 2 && FormType <= 5) return {0, 1, FormType};
    if (FormType >= 6 && FormType <= 13) return {0, 1, 5, FormType};
    if (FormType == 14) return {0, 1, 14};
    return {0, 1};
}

// For 3 this yields " (d.FormType=0 or d.FormType=1 or d.FormType=3)". The parentheses keep the
// or-terms together when other conditions are added with "and".
QString TFSelectForm::TypeFilter(int FormType) {
    QStringList parts;
    for (int t : OfferedTypes(FormType)) parts.append(QStringLiteral("d.FormType=%1").arg(t));
    return QStringLiteral(" (") + parts.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

// Select tests Accept and ignores the modal result, so both must be set here.
void TFSelectForm::Choose() {
    Accept = true;
    SetModalResult(ui::mrOk);
}

int TFSelectForm::Select(int FormType) {
    // Once only: a second connect would run Choose twice per double-click.
    if (First) {
        FrBibliotheek1->Init(3, 4, 0, true, 1);
        connect(FrBibliotheek1->GridDocs, &ui::DBGrid::rowDoubleClicked, this, [this](int) { Choose(); });
        First = false;
    }
    Accept = false;
    FrBibliotheek1->StartAndFilter(TypeFilter(FormType), 0, QString());
    ShowModal();
    FrBibliotheek1->Stop();
    // SelectedId is read after Stop, so Stop has to leave it intact.
    return Accept ? FrBibliotheek1->GetSelectedDocId() : 0;
}
