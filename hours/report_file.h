// Filing a printed hours report as a PDF client document.
#pragma once

#include <QDate>
#include <QImage>
#include <QString>

namespace report {
class Document;
}

namespace reportfile {

// Saves the report as a PDF at File (a path the caller made safe inside the working folder) and
// stores it as a document of the client in the product's document area and detail. A failed
// export is told to the user; a failed upload is told by the document service and leaves no
// row. Both are logged under Form. The new document's Ident, 0 when nothing was filed.
int StoreClientPdf(report::Document& Report, const QString& File, int ClientId, int Product, const QString& Form);

// "Document digitaal laten ondertekenen door de cliënt?": on Yes the client signs on the pad
// under ClientName. True with the drawing in Sign when something was drawn and accepted.
bool AskClientSignature(const QString& ClientName, QImage& Sign);

// The working-folder file of a client's hours report of a period; the name is only a name
// component, so whatever it holds stays inside the folder.
QString HoursReportPdfName(const QString& ClientName, const QDate& Van, const QDate& Tot);

}  // namespace reportfile
