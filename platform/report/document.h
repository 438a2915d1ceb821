// Document: what the preview, the printer and the exports take: a report or a composite of
// reports, generated into one page model.
#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_types.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPrinter;
class QWidget;

namespace report {

class ModelBuilder;

enum class ExportFormat { Pdf, Xlsx, Csv, Html, Rtf };
inline std::vector<ExportFormat> AllExportFormats() {
    return {ExportFormat::Pdf, ExportFormat::Xlsx, ExportFormat::Csv, ExportFormat::Html, ExportFormat::Rtf};
}

// How the page numbers of a document run. Document: 1 to the page count over all parts.
// WithinPart: each part numbers its own pages from 1 while the page count stays the whole
// document's, so a cover page before the pages counts only in the total.
enum class PageNumbering { Document, WithinPart };

class Document {
public:
    Document();
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The title of the preview window, of the PDF and of the suggested export file names.
    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    PreviewZoom Zoom() const { return zoom_; }
    void SetZoom(PreviewZoom zoom) { zoom_ = zoom; }
    // The date the page footers print; a null date (the default) is today at each generation.
    QDate PrintDate() const { return printDate_; }
    void SetPrintDate(const QDate& date) { printDate_ = date; }
    PageNumbering Numbering() const { return numbering_; }
    void SetNumbering(PageNumbering numbering) { numbering_ = numbering; }
    // The exports the preview offers; all of them unless a report names its own.
    const std::vector<ExportFormat>& ExportFormats() const { return exports_; }
    void SetExportFormats(std::vector<ExportFormat> formats) { exports_ = std::move(formats); }

    // One generation: the report's BeforePrint, one walk of its rows, the pages laid out and the
    // page counts filled in. Totals and group changes start afresh. Throws what the walk throws
    // (db::DbError, ReportError, or a handler's exception); the previous model then stays.
    std::shared_ptr<const PageModel> Generate();
    // Generates, keeps the model and returns its page count (to print "van " + count on a label).
    int Prepare();
    std::shared_ptr<const PageModel> Model() const { return model_; }
    bool Generating() const { return generating_; }

    // Generates and shows the modal preview, from which the user prints and exports the same
    // model; shows nothing when there are no pages.
    void Preview(QWidget* parent = nullptr);
    // Runs when a preview starts, before its page model is computed: answers that change what
    // prints (signatures asked for on screen) are taken here, so the preview, the print and a
    // PDF exported afterwards carry the same pages.
    std::function<void(Document& document)> OnPreviewStart;
    // Generates, asks for the printer (QPrintDialog) and prints; false when the user cancels.
    bool Print(QWidget* parent = nullptr);
    // Generates and prints on the printer as it is set up.
    void PrintTo(QPrinter& printer);
    // Generates and writes a PDF (fonts embedded) without a preview; throws ReportError.
    void SavePDF(const QString& path);
    // Generates and writes the export; throws ReportError.
    void Export(ExportFormat format, const QString& path);

protected:
    // Lays every part out into the builder.
    virtual void Build(ModelBuilder& builder) = 0;

private:
    QString title_;
    PreviewZoom zoom_ = PreviewZoom::PageWidth;
    QDate printDate_;
    PageNumbering numbering_ = PageNumbering::Document;
    std::vector<ExportFormat> exports_ = AllExportFormats();
    bool generating_ = false;
    std::shared_ptr<const PageModel> model_;
};

}  // namespace report
