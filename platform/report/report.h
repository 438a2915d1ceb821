// Report: bands over a dataset (title, headers, groups, detail, children, summary, footers),
// walked once per generation into a page model.
//
// Items are bound to a dataset; one walk computes the page model, and the preview, the printer, PDF
// and the XLSX/CSV/HTML/RTF exports all render from it. TextDump() gives each page's text for
// tests. A document's OnPreviewStart runs when a preview starts, before its page model is computed
// (questions whose answers change what prints). Page numbers run over the whole document or, with
// PageNumbering::WithinPart, within each part while the page count stays the document's (a cover
// counted in the total only); SetCsvPageHeaderEveryPage keeps the page header on every page of the
// CSV export; groups end by looking at the next row (PeekRow).
//
// Calibri is drawn with Carlito (metric-compatible, fonts-crosextra-carlito), Arial with Liberation
// Sans. Report fonts are laid out glyph by glyph (no kerning, no ligatures) and measured at 7200
// dpi, the resolution the PDF is written at, so a line keeps the sum of the font's advance widths.
#pragma once

#include "platform/report/band.h"
#include "platform/report/document.h"
#include "platform/report/total.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Dataset;
}

namespace report {

class Generator;

// How a generation runs:
//  - BeforePrint, then the dataset's first row (a closed dataset is opened); without a dataset
//    the report prints as one of a single row.
//  - Page 1: page header (unless switched off for the first page), title, column header. Every
//    later page: page header, column header, and the open group headers that reprint.
//  - Per row: the group headers from the outermost level whose key changed, the totals take the
//    row, the detail band, then (looking at the next row) the footers of the groups that end.
//  - After the last row the summary; the page footer sits at the bottom of every page (unless
//    switched off for the last page).
//  - Each band prints with its chain of child bands. A band's BeforePrint may suppress it.
//  - An empty dataset prints one blank page, unless PrintIfEmpty: then everything but groups,
//    detail and their footers prints.
// Group footers and handlers see the last row of their group as the current row.
class Report : public Document {
public:
    using ReportEvent = std::function<void(Report& report)>;

    Report();
    ~Report() override;

    db::Dataset* DataSet() const { return dataset_; }
    void SetDataSet(db::Dataset* dataset) { dataset_ = dataset; }

    const PageSetup& Page() const { return page_; }
    void SetPage(const PageSetup& page) { page_ = page; }
    void SetOrientation(QPageLayout::Orientation orientation) { page_.orientation = orientation; }
    void SetMargins(double left, double top, double right, double bottom) { page_.margins = QMarginsF(left, top, right, bottom); }
    double ContentWidth() const { return page_.ContentWidth(); }

    // The font of text items that have none of their own (Arial 10 unless set).
    const Font& DefaultFont() const { return defaultFont_; }
    void SetDefaultFont(const Font& font) { defaultFont_ = font; }
    bool PrintIfEmpty() const { return printIfEmpty_; }
    void SetPrintIfEmpty(bool on) { printIfEmpty_ = on; }
    // The CSV export takes the page header of the first page only, unless this is on.
    bool CsvPageHeaderEveryPage() const { return csvHeaderEveryPage_; }
    void SetCsvPageHeaderEveryPage(bool on) { csvHeaderEveryPage_ = on; }
    bool PageHeaderOnFirstPage() const { return headerOnFirst_; }
    void SetPageHeaderOnFirstPage(bool on) { headerOnFirst_ = on; }
    bool PageFooterOnLastPage() const { return footerOnLast_; }
    void SetPageFooterOnLastPage(bool on) { footerOnLast_ = on; }

    // --- bands, printed in the order they are added within their kind ---
    Band& AddBand(BandType type, double height, const QString& name = {});
    // Group levels nest in the order their headers are added (outermost first).
    Band& AddGroupHeader(const QString& fields, double height, const QString& name = {});
    Band& AddGroupHeader(GroupKey key, double height, const QString& name = {});
    Band& AddGroupFooter(Band& header, double height, const QString& name = {});
    // A child under the band, or under the last child of its chain when it already has one.
    Band& AddChild(Band& parent, double height, const QString& name = {});
    const std::vector<std::unique_ptr<Band>>& Bands() const { return bands_; }
    Band* FindBand(const QString& name) const;
    Item* FindItem(const QString& name) const;  // in any band
    template <class T>
    T& ItemAs(const QString& name) const {
        if (T* t = dynamic_cast<T*>(FindItem(name))) return *t;
        throw ReportError(QStringLiteral("Report: no item %1 of that kind").arg(name));
    }

    // --- totals ---
    Total& AddTotal(TotalKind kind, const QString& field, const QString& name = {});
    Total& AddTotal(TotalKind kind, Total::ValueFunction value, const QString& name = {});
    Total* FindTotal(const QString& name) const;

    // --- the walk, for handlers during a generation ---
    int RecordNumber() const;  // 1-based row of the walk; 0 outside the rows
    int PageNumber() const;    // the page being filled, 1-based over the whole document
    int PartIndex() const;     // which part of a composite (0 alone)
    // The look-ahead: rows after the current one, read without moving the dataset's cursor.
    RowRef CurrentRow() const;
    RowRef PeekRow(int offset = 1) const;  // invalid past the last row
    bool HasNextRow() const { return PeekRow(1).Valid(); }
    QVariant PeekValue(const QString& field, int offset = 1) const { return PeekRow(offset).Value(field); }

    // At the start of every generation (preview, print, export, each part of a composite):
    // position the data and reset the form's own running state here.
    ReportEvent BeforePrint;
    // After the last page of the generation.
    ReportEvent AfterPrint;

protected:
    void Build(ModelBuilder& builder) override;

private:
    friend class Generator;
    friend class CompositeReport;
    void Run(ModelBuilder& builder, int part);
    Band& Insert(std::unique_ptr<Band> band);

    db::Dataset* dataset_ = nullptr;
    PageSetup page_;
    Font defaultFont_;
    bool printIfEmpty_ = false;
    bool headerOnFirst_ = true;
    bool csvHeaderEveryPage_ = false;
    bool footerOnLast_ = true;
    std::vector<std::unique_ptr<Band>> bands_;
    std::vector<std::unique_ptr<Total>> totals_;
    Generator* walk_ = nullptr;
};

}  // namespace report
