// TFInfo: the XML viewer of message files, with a print preview of the text as it stands.
#include "messaging/readers/xml_view.h"

#include "core/data/data_module.h"
#include "core/ui/info.h"
#include "core/ui/info_print.h"
#include "core/data/mess.h"
#include "platform/ui/file_dialog.h"
#include "platform/xml/xml.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>

// Shows a picked message file as text in a modal, read-only window. ShowXML gets a path from
// AskFile and hands it to ShowFile, which parses the file, decodes its bytes into Memo1 and then
// opens the window; a failure on the way is logged and told to the user instead. BPrintClick takes
// its text from Memo1, so the print follows the window and not the file. FInfo is the shared
// instance pointer.
TFInfo* FInfo = nullptr;

namespace {

// The file's text in the encoding its declaration names (UTF-8 when it names none or one we do
// not know).
QString DecodedText(const QByteArray& data) {
    // The search covers the first 200 bytes, read as Latin-1 so that each byte becomes one
    // character before the encoding is known. A declaration with encoding="ISO-8859-1" gives the
    // capture ISO-8859-1.
    static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(data.left(200)));
    if (m.hasMatch()) {
        QStringDecoder decoder(m.captured(1).toLatin1().constData());
        if (decoder.isValid()) return decoder.decode(data);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInvalidToNull);
    QString text = utf8.decode(data);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

}  // namespace

TFInfo::TFInfo(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFInfo"));
    setWindowTitle(QStringLiteral("Bestand"));
    resize(900, 600);
    SetEnterNavigation(false);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // BPrint and BOK have no value before this call, so the connects must come after it.
    LayOutTextWindow(this, Memo1, BPrint, BOK);
    connect(BPrint, &QPushButton::clicked, this, [this] { BPrintClick(); });
    connect(BOK, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrOk); });
}

TFInfo::~TFInfo() {
    if (FInfo == this) FInfo = nullptr;
}

QString TFInfo::AskFile() {
    // A set ChooseFile replaces the dialog altogether; an empty result from either counts as a
    // cancel.
    if (ChooseFile) return ChooseFile();
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("XML-bestand vertonen"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QStringLiteral("EI (*.xml *.dat)"));
    ui::StartInDocuments(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void TFInfo::ShowXML() {
    const QString file = AskFile();
    if (!file.isEmpty()) ShowFile(file);
}

void TFInfo::ShowFile(const QString& FileName) {
    QString text;
    try {
        // Parsed the safe way first: only a well-formed document is shown.
        xml::Document::ParseFile(FileName);
        QFile f(FileName);
        // The file is opened a second time here and can fail after a good parse. Thrown as
        // XmlError, that failure takes the same route to the log and the user.
        if (!f.open(QIODevice::ReadOnly)) throw xml::XmlError(f.errorString());
        text = DecodedText(f.readAll());
    } catch (const xml::XmlError& e) {
        // Without a data module the log line is skipped, but the user still gets the message.
        if (FData) FData->SysLog(2, QStringLiteral("<TFInfo.ShowXML>: ") + e.Message());
        if (!FMess) FMess = new TFMess;
        FMess->Message(QStringLiteral("Het bestand ") + QDir::toNativeSeparators(FileName) +
                           QStringLiteral(" kan niet als XML gelezen worden: ") + e.Message(),
                       1);
        return;
    }
    setWindowTitle(QStringLiteral("Bestand: ") + QFileInfo(FileName).fileName());
    Memo1->setPlainText(text);
    ShowModal();
}

void TFInfo::BPrintClick() {
    if (!FInfoPrint) FInfoPrint = new TFInfoPrint;
    QString text = Memo1->toPlainText();
    text.remove(QLatin1Char('\r'));
    FInfoPrint->PrintXML(windowTitle(), text);
}
