// The data exports of a page model: XLSX, CSV, HTML and RTF.
#pragma once

#include "platform/report/document.h"
#include "platform/report/page_model.h"

#include <QByteArray>
#include <QString>

namespace report {

// The export filter names the report forms know ("Comma Separated" is the CSV filter).
QString ExportName(ExportFormat format);
QString ExportSuffix(ExportFormat format);  // "pdf", "xlsx", ...
QString ExportFileFilter(ExportFormat format);  // for a save dialog

// CSV: one line per band line, its texts separated by "," (quoted when they hold a comma, a quote
// or a line break), UTF-8 with a byte order mark. The page header and column header bands come
// from the first page of each report only, so the title and the captions appear once; a report's
// page header comes from every page when its CsvPageHeaderEveryPage is on.
QByteArray CsvText(const PageModel& model);
void WriteCsv(const PageModel& model, const QString& path);

// XLSX: one sheet, one row per band line and its texts in consecutive columns; numbers of data
// and total fields as numbers in their display format, bold and italic texts as such. Every page's
// header and footer lines are in it, as on paper.
void WriteXlsx(const PageModel& model, const QString& path);

// HTML: the band lines of each page as a table, pages separated by a rule.
QByteArray HtmlText(const PageModel& model);
void WriteHtml(const PageModel& model, const QString& path);

// RTF: each page's lines as paragraphs with tab stops at the texts' positions, a page break
// between pages, images embedded as PNG.
QByteArray RtfText(const PageModel& model);
void WriteRtf(const PageModel& model, const QString& path);

// Writes the model in the format (PDF included); throws ReportError.
void WriteExport(const PageModel& model, ExportFormat format, const QString& path);

}  // namespace report
