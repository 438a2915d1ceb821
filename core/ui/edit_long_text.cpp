// TFEditLongText: edits one long text field of a row the caller keeps in edit mode.
#include "core/ui/edit_long_text.h"

#include "core/ui/edit_common.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Lets the user edit one text field in a plain editor that is not bound to the dataset. Edit
// copies the field's text in, runs the dialog and copies the text back only on acceptance, so
// cancelling leaves the field untouched. It neither starts nor posts the edit on the row.
TFEditLongText* FEditLongText = nullptr;

TFEditLongText::TFEditLongText(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditLongText"));
    setWindowTitle(QStringLiteral("Reden van beeindigen"));
    LText = new QLabel(QStringLiteral("Reden van beeindiging:"), this);
    LText->setObjectName(QStringLiteral("LText"));
    EText = new QPlainTextEdit(this);
    EText->setObjectName(QStringLiteral("EText"));
    EText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EText->setTabChangesFocus(true);
    EText->setMinimumSize(420, 180);
    LText->setBuddy(EText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LText);
    layout->addWidget(EText, 1);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    // Enter must reach the text box as a line break instead of moving on through the controls.
    SetEnterNavigation(false);
}

bool TFEditLongText::Edit(db::Dataset& Q, const QString& Field, const QString& Titel) {
    setWindowTitle(Titel);
    LText->setText(Titel + QLatin1Char(':'));
    Accept = false;
    if (Q.IsEmpty()) return false;
    db::Field& field = Q.FieldByName(Field);
    EText->setPlainText(field.AsString());
    EText->moveCursor(QTextCursor::Start);
    ShowModal();
    // The row must still be in edit mode here; the caller's post is what stores the text.
    if (Accept) field.SetAsString(EText->toPlainText());
    return Accept;
}
