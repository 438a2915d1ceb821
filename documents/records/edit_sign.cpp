// TFEditSign: the signature window: shows a stored signature or lets the user sign on the pad.
#include "documents/records/edit_sign.h"

#include "core/data/mess.h"
#include "platform/ui/signature_pad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// Runs a modal window with two pages, one to draw a signature and one to view, replace or remove a
// stored one. A public call sets the visibility of the name panel, picks the page through
// SelectPage, which also wipes the pad, and then hands over to RunSignDialog. The buttons report
// back through shared state: Accept tells whether the result counts, EmptySign whether there is a
// signature, and the hidden label Image1 carries the drawing. RunSignDialog copies these to the
// caller's arguments after the window closes. The window is reused between calls, so each run has
// to set this state again before showing.
TFEditSign* FEditSign = nullptr;

namespace {

constexpr int kPadWidth = 450;
constexpr int kPadHeight = 150;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Qt makes push buttons inside a dialog auto-default, which would let Enter press one of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TFEditSign::TFEditSign(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditSign"));
    setWindowTitle(QStringLiteral("Digitale handtekening"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();

    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));

    // The show page.
    TSShow = new QWidget(Pages);
    TSShow->setObjectName(QStringLiteral("TSShow"));
    EShowSignedBy = new QLineEdit(TSShow);
    EShowSignedBy->setObjectName(QStringLiteral("EShowSignedBy"));
    EShowSignedBy->setReadOnly(true);
    ImgSign = new QLabel(TSShow);
    ImgSign->setObjectName(QStringLiteral("ImgSign"));
    ImgSign->setFixedSize(kPadWidth, kPadHeight);
    // A stored picture of another size is stretched to the 450 by 150 box, without keeping its
    // proportions.
    ImgSign->setScaledContents(true);
    ImgSign->setFrameShape(QFrame::Box);
    BChange = MakeButton(TSShow, "BChange", QStringLiteral("Wijzigen"));
    BRemove = MakeButton(TSShow, "BRemove", QStringLiteral("Verwijderen"));
    BClose = MakeButton(TSShow, "BClose", QStringLiteral("Sluiten"));
    {
        auto* layout = new QVBoxLayout(TSShow);
        auto* name = new QHBoxLayout;
        name->addWidget(new QLabel(QStringLiteral("Getekend door:"), TSShow));
        name->addWidget(EShowSignedBy, 1);
        layout->addLayout(name);
        layout->addWidget(ImgSign);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(BChange);
        buttons->addWidget(BRemove);
        buttons->addWidget(BClose);
        layout->addLayout(buttons);
    }

    // The signing page.
    TSSign = new QWidget(Pages);
    TSSign->setObjectName(QStringLiteral("TSSign"));
    PName = new QWidget(TSSign);
    PName->setObjectName(QStringLiteral("PName"));
    eSignedBy = new QLineEdit(PName);
    eSignedBy->setObjectName(QStringLiteral("eSignedBy"));
    {
        auto* name = new QHBoxLayout(PName);
        name->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QStringLiteral("Getekend door:"), PName);
        label->setBuddy(eSignedBy);
        name->addWidget(label);
        name->addWidget(eSignedBy, 1);
    }
    Signature = new ui::SignaturePad(TSSign);
    Signature->setFixedSize(kPadWidth, kPadHeight);
    Signature->SetPenWidth(2);
    Signature->SetBackgroundText(QStringLiteral("Boven de lijn tekenen"));
    BOK = MakeButton(TSSign, "BOK", QStringLiteral("Accepteren"));
    BNOK = MakeButton(TSSign, "BNOK", QStringLiteral("Annuleren"));
    {
        auto* layout = new QVBoxLayout(TSSign);
        layout->addWidget(PName);
        layout->addWidget(Signature);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(BOK);
        buttons->addWidget(BNOK);
        layout->addLayout(buttons);
    }

    // A stacked widget shows the first page added, so the signing page is current until SelectPage
    // is called.
    Pages->addWidget(TSSign);
    Pages->addWidget(TSShow);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);

    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    // Enter in the name field must not accept a signature that is still to be drawn.
    SetEnterAccepts(false);

    // The flag follows the pad through its signals, so drawing and then clearing makes the
    // signature count as empty again.
    connect(Signature, &ui::SignaturePad::StrokeStarted, this, [this] { EmptySign = false; });
    connect(Signature, &ui::SignaturePad::Cleared, this, [this] { EmptySign = true; });
    connect(BChange, &QPushButton::clicked, this, [this] {
        SelectPage(Page::Sign);
        if (eSignedBy->isEnabled() && PName->isVisible()) eSignedBy->setFocus();
    });
    // Removing is a choice of its own: an untouched pad is never taken for it.
    connect(BRemove, &QPushButton::clicked, this, [this] {
        // Any answer but 6 leaves the window open with nothing changed.
        if (FMess->Message(kRemoveQuestion, 3, 1) != 6) return;
        // With the result picture gone, RunSignDialog leaves the caller's label alone; the removal
        // is reported only by a true result together with Empty set to true.
        Image1->clear();
        EmptySign = true;
        Accept = true;
        SetModalResult(ui::mrOk);
    });
    connect(BClose, &QPushButton::clicked, this, [this] {
        Accept = false;
        SetModalResult(ui::mrCancel);
    });
}

void TFEditSign::SetPicture(QLabel* Image, const QImage& picture) {
    if (!Image) return;
    Image->setPixmap(QPixmap::fromImage(picture));
    // The markers the picture helpers of the data module read: a real picture, stored as PNG.
    Image->setProperty("orvatPicturePlaceholder", false);
    Image->setProperty("orvatPictureFormat", QByteArray("PNG"));
}

void TFEditSign::SelectPage(Page page) {
    Pages->setCurrentWidget(page == Page::Sign ? TSSign : TSShow);
    Signature->Clear();
    // Set after the pad is cleared, because the Cleared handler sets the flag to true; on the show
    // page it must end up false, since a stored signature is present.
    EmptySign = page == Page::Sign;
}

TFEditSign::Page TFEditSign::CurrentPage() const {
    return Pages->currentWidget() == TSShow ? Page::Show : Page::Sign;
}

bool TFEditSign::CanAccept() {
    if (CurrentPage() != Page::Sign) return true;
    // Whitespace alone is no name: a field holding spaces and a tab is reduced to an empty string
    // and refused. With the panel hidden, as in GetSignOnly, the check is skipped.
    if (PName->isVisibleTo(this) && eSignedBy->text().simplified().remove(u' ').isEmpty()) {
        FMess->Message(kEmptyName, 1);
        return false;
    }
    // An untouched pad is no signature: accepting it would print a blank signing place as if
    // the signer had signed. Who does not sign cancels.
    if (EmptySign || Signature->IsEmpty()) {
        FMess->Message(kNoSignature, 1);
        return false;
    }
    return true;
}

void TFEditSign::AcceptClicked() {
    // The page is tested separately because CanAccept returns true on the show page, where the
    // blank pad would otherwise become the result.
    if (CurrentPage() != Page::Sign || !CanAccept()) return;
    SetPicture(Image1, Signature->Drawing());
    Accept = true;
    SetModalResult(ui::mrOk);
}

void TFEditSign::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    // isVisibleTo asks whether the panel is shown relative to this form, so a panel hidden by
    // GetSignOnly or a name locked by ReadOnly gets no focus.
    if (CurrentPage() == Page::Sign && PName->isVisibleTo(this) && eSignedBy->isEnabled()) eSignedBy->setFocus();
}

// Expects SelectPage to have run, as it does not reset EmptySign or the pad itself. Both name
// fields are filled, so switching from the show page to signing starts with the stored name.
bool TFEditSign::RunSignDialog(QLabel* Sign, bool& Empty, QString& SignedBy, bool ReadOnly) {
    EShowSignedBy->setText(SignedBy);
    eSignedBy->setText(SignedBy);
    eSignedBy->setEnabled(!ReadOnly);
    // Must come before ShowModal: a true left from an earlier run would turn a cancelled window
    // into an accepted one.
    Accept = false;
    ShowModal();
    if (Accept) {
        // Image1 is not cleared between runs, but both paths that set Accept to true first write
        // or clear it, so an older drawing is not passed on. A null Sign only skips the picture.
        if (Sign && !Image1->pixmap().isNull()) SetPicture(Sign, Image1->pixmap().toImage());
        SignedBy = eSignedBy->text();
        Empty = EmptySign;
    } else {
        // Empty is not touched here and keeps what the calling method put in it, while the name
        // comes back blank; callers should look at the result before storing SignedBy.
        SignedBy.clear();
    }
    return Accept;
}

bool TFEditSign::GetSign(QLabel* Sign, bool& Empty, QString& SignedBy, bool ReadOnly) {
    PName->setVisible(true);
    SelectPage(Page::Sign);
    Empty = true;
    return RunSignDialog(Sign, Empty, SignedBy, ReadOnly);
}

bool TFEditSign::GetSignOnly(QLabel* Sign, bool& Empty) {
    PName->setVisible(false);
    SelectPage(Page::Sign);
    Empty = true;
    QString none;
    // ReadOnly is true to disable the hidden name field; the next run sets its enabled state and
    // text afresh.
    const bool ok = RunSignDialog(Sign, Empty, none, true);
    PName->setVisible(true);
    return ok;
}

bool TFEditSign::ShowSign(QLabel* Sign, bool& Empty, QString& SignedBy, bool Signed, bool ReadOnly) {
    PName->setVisible(true);
    if (Signed) {
        SelectPage(Page::Show);
        const QPixmap stored = Sign ? Sign->pixmap() : QPixmap();
        ImgSign->setPixmap(stored);
        // Stays false when the window is closed without a choice; signing again also gives false,
        // and removing gives true.
        Empty = false;
    } else {
        SelectPage(Page::Sign);
        Empty = true;
    }
    // Cancelled, the caller's picture is left as it was.
    return RunSignDialog(Sign, Empty, SignedBy, ReadOnly);
}
