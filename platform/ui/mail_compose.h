// MailComposeWindow: the program's own window for a mail the user finishes and sends.
#pragma once

#include "platform/ui/form.h"

#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace ui {

// The fields of a mail as the window shows and returns them. Addresses are lists separated by
// ";" or ","; attachments are full local paths.
struct ComposedMail {
    QString To;
    QString Cc;
    QString Subject;
    QString Body;
    QStringList Attachments;
};

// "Nieuw e-mailbericht": To, CC, subject, a plain-text body, the attachment list with add and
// remove, and "Verzenden" / "Annuleren". Sending is refused, with the reason, while "Aan:" holds
// no address, an address does not parse or an attachment cannot be read; nothing typed is lost.
// The window only collects the mail: its caller sends it.
class MailComposeWindow : public Form {
    Q_OBJECT
public:
    explicit MailComposeWindow(QWidget* parent = nullptr);

    // Fills the window; line breaks in the subject become blanks (a subject is one line).
    void SetMail(const ComposedMail& mail);
    ComposedMail Mail() const;

    // Shows the window modally; true and the mail as sent when "Verzenden" was chosen.
    bool Compose(ComposedMail& mail);

    // Test hook: the files the user picks for "Bijlage toevoegen"; unset: the file dialog.
    static inline std::function<QStringList(QWidget* parent)> ChooseFiles;

    QLineEdit* ETo;
    QLineEdit* ECC;
    QLineEdit* ESubject;
    QPlainTextEdit* MBody;
    QListWidget* LBAttachments;
    QPushButton* BAddAttachment;
    QPushButton* BDelAttachment;
    QPushButton* BSend;
    QPushButton* BCancel;

protected:
    bool CanAccept() override;

private:
    void AddAttachments();
    void RemoveAttachment();
};

}  // namespace ui
