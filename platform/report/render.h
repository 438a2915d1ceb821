// Painting the page model: on any painter (preview, printer) and into PDF files.
#pragma once

#include "platform/report/page_model.h"

#include <QImage>
#include <QString>

class QPainter;
class QPrinter;

namespace report {

// Paints one page with its top-left corner at the painter's origin. dpi must be the resolution
// of the painter's device, so that point sizes and millimetres agree.
void PaintPage(QPainter& painter, const PageModel& model, int pageIndex, double dpi);
// The page as an image at this resolution (the preview).
QImage RenderPage(const PageModel& model, int pageIndex, double dpi);
// Writes every page to a PDF file (A4, each page in its own orientation, fonts embedded);
// throws ReportError when the file cannot be written.
void WritePdf(const PageModel& model, const QString& path);
// Prints the pages the printer's range asks for (all when none) on the whole paper.
void PrintPages(const PageModel& model, QPrinter& printer);

}  // namespace report
