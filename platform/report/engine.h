// The generation machinery behind Report and CompositeReport: the model builder shared by the
// parts of a document and the walk of one report.
#pragma once

#include "platform/report/document.h"
#include "platform/report/fonts.h"
#include "platform/report/items.h"
#include "platform/report/page_model.h"
#include "platform/report/report.h"

#include <QDate>
#include <QDateTime>

#include <memory>
#include <vector>

namespace report {

// A page number text that waits for the total page count.
struct DeferredText {
    int page = -1;  // page index
    int item = -1;  // primitive index on that page, -1: none
    int row = -1;   // table row, -1: none
    int cell = -1;
    SysDataKind kind = SysDataKind::PageCount;
    QString prefix;
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft;
    double left = 0;
    double width = 0;
};

class ModelBuilder {
public:
    ModelBuilder(const QString& title, const QDate& printDate);

    TextMeasure& Measure() { return measure_; }
    QString Title() const { return model_->title; }
    QDate PrintDate() const { return printDate_; }
    QDateTime PrintTime() const { return printTime_; }

    void SetNumbering(PageNumbering numbering) { numbering_ = numbering; }
    // The number a page prints: in the document, or in its part.
    int PrintedNumber(const Page& page) const {
        return numbering_ == PageNumbering::WithinPart ? page.numberInPart : page.number;
    }

    int FontIndex(const Font& font);
    int AddPage(const PageSetup& setup, int part, int numberInPart);  // the new page's index
    Page& PageAt(int index) { return model_->pages[static_cast<size_t>(index)]; }
    int PageCount() const { return model_->PageCount(); }
    std::vector<TableRow>& Rows() { return model_->rows; }
    void Defer(const DeferredText& text) { deferred_.push_back(text); }

    // The x of a text's baseline start for its alignment within [left, left + width].
    double AlignedX(const Font& font, const QString& text, Qt::Alignment alignment, double left, double width);
    // Fills in the page counts and hands the model over.
    std::shared_ptr<const PageModel> Finish();

private:
    std::shared_ptr<PageModel> model_;
    TextMeasure measure_;
    QDate printDate_;
    QDateTime printTime_;
    std::vector<DeferredText> deferred_;
    int lastFont_ = -1;
    PageNumbering numbering_ = PageNumbering::Document;
};

// Formats a page number item's text once the numbers are known.
QString PageNumberText(SysDataKind kind, const QString& prefix, int page, int pages);

}  // namespace report
