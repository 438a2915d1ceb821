// Filing a printed hours report as a PDF client document.
#include "hours/report_file.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sign.h"
#include "platform/report/document.h"
#include "platform/ui/format.h"

#include <QLabel>
#include <QPixmap>

#include <exception>

namespace reportfile {

namespace {

// Puts a finished report on disk as a PDF and files it with the client, and separately collects a
// client's signature as an image. A caller gets the path from HoursReportPdfName and hands it to
// StoreClientPdf, which exports first and registers the document second. The dialogs for documents
// and signatures are global, made on first use and then kept. Failures go to the system log
// through a helper that does nothing without a data module.
void Log(const QString& Form, const QString& Where, const QString& Text) {
    if (FData) FData->SysLog(1, QLatin1Char('<') + Form + QLatin1Char('.') + Where + QStringLiteral(">: ") + Text);
}

}  // namespace

// The export must come first, because Ins is given the path of the file it makes. When the export
// throws, the function returns before Ins, so no document is registered for a file that failed.
int StoreClientPdf(report::Document& Report, const QString& File, int ClientId, int Product, const QString& Form) {
    try {
        TFCvsComProc::SavePDF(Report, File);
    } catch (const std::exception& e) {
        Log(Form, QStringLiteral("SavePDF"), File + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        FMess->Message(QStringLiteral("Het rapport kon niet als PDF bestand worden opgeslagen. Er is geen document "
                                      "toegevoegd."),
                       1);
        return 0;
    }
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    const int id = FEditDoc->Ins(ClientId, 0, 0, 0, TFCvsComProc::ProdToAreaDoc(Product), 0,
                                 TFCvsComProc::ProdToDetailDoc(Product), 0, QStringLiteral("Cl"), File, false, false, true,
                                 false);
    // Only logged here and not told, since the document service has already informed the user; the
    // 0 goes back to the caller.
    if (id == 0) Log(Form, QStringLiteral("Store"), QStringLiteral("not stored: ") + File);
    return id;
}

// Sign is emptied before the question, so after any refusal the caller holds no older drawing.
bool AskClientSignature(const QString& ClientName, QImage& Sign) {
    Sign = QImage();
    if (FMess->Message(QStringLiteral("Document digitaal laten ondertekenen door de cliënt?"), 3, 1) != 6) return false;
    if (!FEditSign) FEditSign = new TFEditSign;
    QLabel image;
    bool empty = true;
    QString signer = ClientName;
    // GetSign fills empty before it is tested, so accepting a blank pad counts as not signed.
    const bool signed_ = FEditSign->GetSign(&image, empty, signer, false) && !empty;
    if (signed_) Sign = image.pixmap().toImage();
    return signed_;
}

QString HoursReportPdfName(const QString& ClientName, const QDate& Van, const QDate& Tot) {
    auto dmy = [](const QDate& d) { return ui::FormatDateTime(QStringLiteral("dd-mm-yyyy"), d); };
    const QString name = ClientName + QStringLiteral(" urenregistratie-rapportage (") + dmy(Van) + QStringLiteral(" tm ") +
                         dmy(Tot) + QStringLiteral(").pdf");
    // StrToPath gets the complete name, client name included, before it is joined to the folder,
    // so characters in a client's name are handled as part of a file name and not of a path.
    return TFCvsComProc::LocalDocPath(QString(), TFCvsComProc::StrToPath(name));
}

}  // namespace reportfile
