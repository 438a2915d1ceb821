// What the declaration overview reports share beyond the report form family (reports/clients/
// rep_form.h, whose print guard, dates and footer they use): formats, the region condition, the
// page header with its column captions and the standard footer.
//
// Also the total lines. Groups end by looking at the next row (report::Report::PeekRow).
#pragma once

#include "platform/db/connection.h"
#include "platform/db/currency.h"
#include "platform/report/report.h"
#include "reports/clients/rep_form.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace db {
class Query;
}

class TFObj_Regio;
class TFObj_WMO;

namespace declrep {

extern const report::Font kPlain;
extern const report::Font kBold;
extern const report::Font kTitle;

QString Money(double value);   // "#,##0.00"
QString Money(db::Currency value);
// A line's FactuurBedrag as money; NULL is zero.
db::Currency Amount(const report::RowRef& row);
// "van  " + first + " t/m " + last.
QString PeriodText(const QDate& van, const QDate& tot);
// SQL: the non-empty parts joined by ", ".
QString NameSql(const QString& first, const QString& second, const QString& third);

TFObj_Regio& Regio();  // made and read on first use
TFObj_WMO& Wmo();
// " and ..." over the named region column: the selected region, or every region the user may see.
QString RegioCondition(const QString& field);

// One column of a report: caption, left and width in mm, right-aligned.
struct Col {
    const char* caption;
    double left;
    double width;
    bool right = false;
};

// A page header with the title (item "QRTitle") and a second line ("QRSubTitle"), a column header
// with the captions, the standard page footer, and the report's fonts and margins. Gives the page
// header.
report::Band& Layout(report::Report& r, const std::vector<Col>& cols, QPageLayout::Orientation orientation);
// One empty label per column (names prefix + index), for the detail and total bands.
std::vector<report::Label*> Cells(report::Band& band, const std::vector<Col>& cols, const QString& prefix,
                                  const report::Font& font = kPlain);
// The texts into the cells, in order; a missing text empties the cell.
void Fill(const std::vector<report::Label*>& cells, const QStringList& texts);
// A total line: a bold caption on the left and the amounts under their columns, with a rule
// above them. A child band of parent (it decides itself whether it prints), or the summary when
// parent is null.
struct TotalLine {
    report::Label* caption = nullptr;
    std::vector<report::Label*> amounts;
};
TotalLine AddTotalLine(report::Report& r, report::Band* parent, const QString& name, const std::vector<Col>& amountCols);
// Title (also the report title), second header line, footer text and region text.
void SetHead(report::Report& r, const QString& title, const QString& subTitle);

// Opens the report's selection on the data module's connection and, when it has rows, sets the
// heads (SetHead); false when it is empty or refused.
bool OpenSelection(db::Query& q, report::Report& r, const QString& sql, const db::Params& params, const QString& title,
                   const QString& subTitle);

// Shown when an overview could not be made.
inline QString NotPrinted() { return repform::NotPrinted(); }
// The report form family's guarded print under `where` with NotPrinted(); build gives whether
// there is a report to preview. True when a preview was shown.
bool Run(const char* where, report::Document& document, const std::function<bool()>& build);

}  // namespace declrep
