// TFGetText: asks for one line of text.
#include "core/data/get_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Runs a small modal dialog that hands one line of text back to its caller. The constructor builds
// the widgets once; Edit fills them anew for each question, so one form can serve many calls.
// EditCourier changes the font around a call of Edit.
TFGetText* FGetText = nullptr;

namespace {
const char* const kNormalFont = "Tahoma";
const char* const kCourierFont = "Courier New";
}  // namespace

TFGetText::TFGetText(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFGetText"));
    setWindowTitle(QStringLiteral("Invoer"));

    LDescr = new QLabel(QStringLiteral("Omschrijving:"), this);
    LDescr->setObjectName(QStringLiteral("LDescr"));
    EText = new QLineEdit(this);
    EText->setObjectName(QStringLiteral("EText"));
    EText->setFont(QFont(QString::fromLatin1(kNormalFont)));
    LDescr->setBuddy(EText);

    BOK = new QPushButton(QStringLiteral("Accepteren"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* grid = new QGridLayout(this);
    grid->addWidget(LDescr, 0, 0);
    grid->addWidget(EText, 1, 0);
    grid->addLayout(buttons, 2, 0);
    EText->setMinimumWidth(320);
    // A fixed dialog border: the size follows the contents, the user cannot change it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

QString TFGetText::Edit(const QString& Title, const QString& Descr, const QString& Text) {
    setWindowTitle(Title);
    LDescr->setText(Descr + QLatin1Char(':'));
    EText->setText(Text);
    EText->selectAll();
    ShowModal();
    // Accepting an empty edit also returns an empty text, so the result alone does not tell that
    // from a cancel; Accept does.
    return Accept ? EText->text() : QString();
}

QString TFGetText::EditCourier(const QString& Title, const QString& Descr, const QString& Text) {
    EText->setFont(QFont(QString::fromLatin1(kCourierFont)));
    // The destructor runs after Edit has produced its result, and also when Edit throws, so the
    // next plain Edit does not start in the Courier font.
    struct Restore {
        QLineEdit* edit;
        ~Restore() { edit->setFont(QFont(QString::fromLatin1(kNormalFont))); }
    } restore{EText};
    return Edit(Title, Descr, Text);
}
