// TFEditSign: the signature window: shows a stored signature or lets the user sign on the pad.
//
// On the signature pad of platform/ui (SignaturePad: mouse and pen, PNG); the signature sheet is
// TFSignatureRep.
#pragma once

#include "platform/ui/form.h"

#include <QImage>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace ui {
class SignaturePad;
}

// Pictures travel in image labels (a QLabel showing a pixmap), as the data module's picture
// helpers read and write them. Every call starts from a cleared pad.
class TFEditSign : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditSign(QWidget* parent = nullptr);

    // The signing page with the name panel; SignedBy fills the name, disabled when ReadOnly.
    // True when accepted: Sign gets the drawing, SignedBy the name as typed, Empty false (an
    // untouched pad is refused, so an accepted window always carries a stroke). On cancel
    // false, Empty true and SignedBy emptied.
    bool GetSign(QLabel* Sign, bool& Empty, QString& SignedBy, bool ReadOnly);
    // As GetSign without the name panel: no name asked, none required.
    bool GetSignOnly(QLabel* Sign, bool& Empty);
    // Signed: the show page with Sign and SignedBy ("Wijzigen" signs again, "Verwijderen" accepts
    // with Empty true: the signature is removed); otherwise as GetSign.
    bool ShowSign(QLabel* Sign, bool& Empty, QString& SignedBy, bool Signed, bool ReadOnly);

    enum class Page { Sign, Show };
    void SelectPage(Page page);
    Page CurrentPage() const;

    // Puts a picture into an image label so that storing it writes PNG.
    static void SetPicture(QLabel* Image, const QImage& picture);

    bool EmptySign = true;
    QLabel* Image1;  // the result picture, never shown

    QStackedWidget* Pages;
    // show page
    QWidget* TSShow;
    QLineEdit* EShowSignedBy;
    QLabel* ImgSign;
    QPushButton* BChange;
    QPushButton* BRemove;
    QPushButton* BClose;
    // signing page
    QWidget* TSSign;
    QWidget* PName;
    QLineEdit* eSignedBy;
    ui::SignaturePad* Signature;
    QPushButton* BOK;
    QPushButton* BNOK;

    static inline const QString kEmptyName = QStringLiteral("Het veld \"Ondertekend door\" is leeg.");
    static inline const QString kNoSignature = QStringLiteral("Er is geen handtekening gezet.");
    static inline const QString kRemoveQuestion = QStringLiteral("De handtekening verwijderen?");

protected:
    bool CanAccept() override;
    void AcceptClicked() override;
    void showEvent(QShowEvent* event) override;

private:
    bool RunSignDialog(QLabel* Sign, bool& Empty, QString& SignedBy, bool ReadOnly);
};

extern TFEditSign* FEditSign;
