// MailComposeWindow: the compose window.
#include "platform/ui/mail_compose.h"

#include "platform/net/smtp.h"
#include "platform/ui/messages.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// Collects a mail in a modal form and hands it back only once its addresses parse and its
// attachments can be read. Compose fills the widgets, runs the form and reads them back after
// mrOk; CanAccept judges the same Mail() snapshot and rejects through Refuse, which shows the
// reason first and then moves the focus to the field concerned. The widgets are the only store of
// the mail: an attachment item shows the bare file name but carries the full path in Qt::UserRole.
void Refuse(const QString& text, QWidget* focus) {
    ShowMessage(MessageKind::Error, text, QStringLiteral("Foutmelding"), {mrOk});
    if (focus) focus->setFocus();
}

}  // namespace

MailComposeWindow::MailComposeWindow(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("FMailCompose"));
    setWindowTitle(QStringLiteral("Nieuw e-mailbericht"));
    resize(640, 520);
    // The body is several lines: Enter never sends the mail.
    SetEnterAccepts(false);

    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    ETo = edit("ETo");
    ECC = edit("ECC");
    ESubject = edit("ESubject");
    MBody = new QPlainTextEdit(this);
    MBody->setObjectName(QStringLiteral("MBody"));
    LBAttachments = new QListWidget(this);
    LBAttachments->setObjectName(QStringLiteral("LBAttachments"));
    LBAttachments->setMaximumHeight(90);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // In a QDialog a push button is auto-default unless told otherwise, and Enter could then
        // press it.
        b->setAutoDefault(false);
        return b;
    };
    BAddAttachment = button("BAddAttachment", QStringLiteral("Bijlage toevoegen"));
    BDelAttachment = button("BDelAttachment", QStringLiteral("Bijlage verwijderen"));
    BSend = button("BSend", QStringLiteral("Verzenden"));
    BCancel = button("BCancel", QStringLiteral("Annuleren"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Aan:"), ETo);
    fields->addRow(QStringLiteral("CC:"), ECC);
    fields->addRow(QStringLiteral("Onderwerp:"), ESubject);

    auto* attachmentButtons = new QVBoxLayout;
    attachmentButtons->addWidget(BAddAttachment);
    attachmentButtons->addWidget(BDelAttachment);
    attachmentButtons->addStretch();
    auto* attachments = new QHBoxLayout;
    attachments->addWidget(LBAttachments, 1);
    attachments->addLayout(attachmentButtons);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSend);
    buttons->addWidget(BCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    // Stretch 1 is given to the body alone, so it takes the extra height when the window grows.
    layout->addWidget(MBody, 1);
    layout->addWidget(new QLabel(QStringLiteral("Bijlagen:"), this));
    layout->addLayout(attachments);
    layout->addLayout(buttons);

    // BSend and BCancel get no clicked handler here; they are handed to Form, while the attachment
    // buttons are connected below.
    SetAcceptButton(BSend);
    SetCancelButton(BCancel);
    SetFirstControl(ETo);
    connect(BAddAttachment, &QPushButton::clicked, this, [this] { AddAttachments(); });
    connect(BDelAttachment, &QPushButton::clicked, this, [this] { RemoveAttachment(); });
}

void MailComposeWindow::SetMail(const ComposedMail& mail) {
    ETo->setText(mail.To);
    ECC->setText(mail.Cc);
    QString subject = mail.Subject;
    // The pair goes first so that it yields one blank: "a\r\nb" becomes "a b", where replacing
    // single characters first would give two.
    subject.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    ESubject->setText(subject);
    MBody->setPlainText(mail.Body);
    // Without this, a second SetMail would add its files to those of the previous mail.
    LBAttachments->clear();
    for (const QString& file : mail.Attachments) {
        // Passing the list to the constructor appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(QFileInfo(file).fileName(), LBAttachments);
        item->setData(Qt::UserRole, file);
        item->setToolTip(file);
    }
}

// Addresses are trimmed, so a field of blanks counts as empty; subject and body are returned as
// typed.
ComposedMail MailComposeWindow::Mail() const {
    ComposedMail m;
    m.To = ETo->text().trimmed();
    m.Cc = ECC->text().trimmed();
    m.Subject = ESubject->text();
    m.Body = MBody->toPlainText();
    for (int i = 0; i < LBAttachments->count(); ++i) m.Attachments << LBAttachments->item(i)->data(Qt::UserRole).toString();
    return m;
}

// The argument is both input and output: it is overwritten only after mrOk, so a cancelled window
// leaves the caller's mail unchanged.
bool MailComposeWindow::Compose(ComposedMail& mail) {
    SetMail(mail);
    if (ShowModal() != mrOk) return false;
    mail = Mail();
    return true;
}

// Checks run in the order To, CC, attachments and stop at the first failure, so one attempt shows
// one message.
bool MailComposeWindow::CanAccept() {
    const ComposedMail m = Mail();
    try {
        if (net::ParseAddressList(m.To).isEmpty()) {
            Refuse(QStringLiteral("Vul bij \"Aan:\" minstens één e-mailadres in."), ETo);
            return false;
        }
    } catch (const net::SmtpError& e) {
        Refuse(e.Message(), ETo);
        return false;
    }
    try {
        // The parsed list is dropped because an empty CC is allowed; only a thrown SmtpError
        // refuses the mail.
        net::ParseAddressList(m.Cc);
    } catch (const net::SmtpError& e) {
        Refuse(e.Message(), ECC);
        return false;
    }
    for (const QString& file : m.Attachments) {
        const QFileInfo info(file);
        // Tested at acceptance because a file can vanish after it was added; isFile also turns
        // down a directory.
        if (!info.isFile() || !info.isReadable()) {
            Refuse(QStringLiteral("De bijlage \"%1\" kan niet worden gelezen.").arg(file), LBAttachments);
            return false;
        }
    }
    return true;
}

void MailComposeWindow::AddAttachments() {
    // A cancelled dialog returns an empty list, so the loop then adds nothing.
    const QStringList files =
        ChooseFiles ? ChooseFiles(this) : QFileDialog::getOpenFileNames(this, QStringLiteral("Bijlage toevoegen"));
    for (const QString& file : files) {
        if (file.isEmpty()) continue;
        auto* item = new QListWidgetItem(QFileInfo(file).fileName(), LBAttachments);
        item->setData(Qt::UserRole, file);
        item->setToolTip(file);
    }
}

void MailComposeWindow::RemoveAttachment() {
    const int row = LBAttachments->currentRow();
    // takeItem gives up the list's ownership, hence the delete; currentRow is -1 when no item is
    // current.
    if (row >= 0) delete LBAttachments->takeItem(row);
}

}  // namespace ui
