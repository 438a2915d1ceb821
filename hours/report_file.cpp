// Filing a printed hours report as a PDF client document.
#include "hours/report_file.h"

#include "core/com_proc.h"
#include "core/data_module.h"
#include "core/mess.h"
#include "documents/records/edit_doc.h"
#include "platform/report/document.h"

#include <exception>

namespace reportfile {

namespace {

void Log(const QString& Form, const QString& Where, const QString& Text) {
    if (FData) FData->SysLog(1, QLatin1Char('<') + Form + QLatin1Char('.') + Where + QStringLiteral(">: ") + Text);
}

}  // namespace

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
    if (id == 0) Log(Form, QStringLiteral("Store"), QStringLiteral("not stored: ") + File);
    return id;
}

}  // namespace reportfile
