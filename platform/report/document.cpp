// Document: generation into a page model and the outputs that render from it.
#include "platform/report/document.h"

#include "platform/report/engine.h"
#include "platform/report/exports.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"

#include <QPrinter>

namespace report {

// Turns whatever Build lays out into a page model and hands that to the preview, the printer or a
// file writer. Each of these outputs calls Generate first, so it works on freshly generated pages.
Document::Document() = default;
Document::~Document() = default;

std::shared_ptr<const PageModel> Document::Generate() {
    // Stops a handler from generating the same document again while its Build is still running.
    if (generating_) throw ReportError(QStringLiteral("Report %1 is being generated already").arg(title_));
    struct Flag {
        bool& f;
        explicit Flag(bool& flag) : f(flag) { f = true; }
        // Clears the flag on a throw as well; otherwise the document could not be generated a
        // second time.
        ~Flag() { f = false; }
    } flag(generating_);
    ModelBuilder builder(title_, printDate_);
    builder.SetNumbering(numbering_);
    Build(builder);
    model_ = builder.Finish();
    return model_;
}

int Document::Prepare() { return Generate()->PageCount(); }

void Document::Preview(QWidget* parent) {
    if (OnPreviewStart) OnPreviewStart(*this);
    std::shared_ptr<const PageModel> model = Generate();
    if (model->pages.empty()) return;
    PreviewForm form(model, zoom_, parent);
    form.SetExportFormats(exports_);
    form.ShowModal();
}

bool Document::Print(QWidget* parent) { return AskAndPrint(parent, *Generate()); }

void Document::PrintTo(QPrinter& printer) { PrintPages(*Generate(), printer); }

void Document::SavePDF(const QString& path) { WritePdf(*Generate(), path); }

void Document::Export(ExportFormat format, const QString& path) { WriteExport(*Generate(), format, path); }

}  // namespace report
