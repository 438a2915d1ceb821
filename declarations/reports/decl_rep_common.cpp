// The shared parts of the declaration overview reports.
#include "declarations/reports/decl_rep_common.h"

#include "core/data/data_module.h"
#include "core/procs/select_regio.h"
#include "messaging/obj_wmo.h"
#include "platform/db/query.h"
#include "platform/report/standard_bands.h"
#include "platform/ui/format.h"

namespace declrep {

using namespace report;

// Builds the common frame of an overview report and controls whether it is shown. Layout makes the
// bands and named labels, OpenSelection opens the query and only with rows lets SetHead fill those
// labels, and Run turns the build callback's answer into an outcome. Layout has to run before
// SetHead, which looks up QRSubTitle by name. Regio and Wmo each keep one global object that is
// created on first use and shared from then on.
const Font kPlain{QStringLiteral("Arial"), 8};
const Font kBold{QStringLiteral("Arial"), 8, true};
const Font kTitle{QStringLiteral("Arial"), 12, true};

QString Money(double value) { return ui::FormatFloat(QStringLiteral("#,##0.00"), value); }
// Amounts held in cents print exactly as the double of their cents.
QString Money(db::Currency value) { return Money(value.RoundTo(2).ToDouble()); }

// Parses the field's text; text that is no valid amount gives zero without an error, just like
// NULL.
db::Currency Amount(const report::RowRef& row) {
    const QString field = QStringLiteral("FactuurBedrag");
    return row.IsNull(field) ? db::Currency() : db::Currency::TryFromString(row.AsString(field)).value_or(db::Currency());
}

QString PeriodText(const QDate& van, const QDate& tot) {
    return QStringLiteral("van  ") + repform::Dmy(van) + QStringLiteral(" t/m ") + repform::Dmy(tot);
}

// nullif turns an empty part into NULL, which concat_ws skips: 'Jansen', '' and 'A.' give "Jansen,
// A.". The arguments go into the SQL unquoted, so pass column names or expressions, not typed
// text.
QString NameSql(const QString& first, const QString& second, const QString& third) {
    return QStringLiteral("concat_ws(', ', nullif(%1, ''), nullif(%2, ''), nullif(%3, ''))").arg(first, second, third);
}

TFObj_Regio& Regio() {
    if (!FObj_Regio) {
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Init();
    }
    return *FObj_Regio;
}

TFObj_WMO& Wmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}

QString RegioCondition(const QString& field) { return Regio().RegioFilter(field); }

Band& Layout(Report& r, const std::vector<Col>& cols, QPageLayout::Orientation orientation) {
    r.SetOrientation(orientation);
    r.SetMargins(12, 10, 12, 10);
    r.SetDefaultFont(kPlain);
    // Read after the orientation and margins are set, as the usable width depends on both.
    const double width = r.ContentWidth();
    Band& header = r.AddBand(BandType::PageHeader, 15, QStringLiteral("PageHeader"));
    header.AddLabel({0, 0, width, 7}, QString(), QStringLiteral("QRTitle")).SetFont(kTitle);
    header.AddLabel({0, 8, width, 5}, QString(), QStringLiteral("QRSubTitle")).SetFont(kBold);
    Band& captions = r.AddBand(BandType::ColumnHeader, 7, QStringLiteral("ColumnHeader"));
    captions.AddBox({0, 0.5, width, 5.5}, HeaderShade(), QStringLiteral("QRHeadShade"));
    for (size_t i = 0; i < cols.size(); ++i) {
        Label& l = captions.AddLabel({cols[i].left, 1, cols[i].width, 4.5}, QString::fromUtf8(cols[i].caption),
                                   QStringLiteral("QRHead%1").arg(i));
        l.SetFont(kBold);
        if (cols[i].right) l.SetAlignment(Qt::AlignRight);
    }
    AddStandardPageFooter(r, QString(), QString());
    return header;
}

std::vector<Label*> Cells(Band& band, const std::vector<Col>& cols, const QString& prefix, const Font& font) {
    std::vector<Label*> cells;
    for (size_t i = 0; i < cols.size(); ++i) {
        Label& l = band.AddLabel({cols[i].left, 0.5, cols[i].width, 4}, QString(), prefix + QString::number(i));
        l.SetFont(font);
        if (cols[i].right) l.SetAlignment(Qt::AlignRight);
        cells.push_back(&l);
    }
    return cells;
}

// Walks the cells, not the texts: with three cells and two texts the third is cleared, so nothing
// of an earlier row stays behind, while surplus texts are ignored.
void Fill(const std::vector<Label*>& cells, const QStringList& texts) {
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i]->SetCaption(static_cast<qsizetype>(i) < texts.size() ? texts.at(static_cast<qsizetype>(i)) : QString());
}

TotalLine AddTotalLine(Report& r, Band* parent, const QString& name, const std::vector<Col>& amountCols) {
    Band& band = parent ? r.AddChild(*parent, 6, name) : r.AddBand(BandType::Summary, 8, name);
    TotalLine t;
    t.caption = &band.AddLabel({0, 1, 100, 4.5}, QString(), name + QStringLiteral("Caption"));
    t.caption->SetFont(kBold);
    t.amounts = Cells(band, amountCols, name + QStringLiteral("Amount"), kBold);
    // Cells puts its labels at 0.5; this brings them level with the caption.
    for (Label* l : t.amounts) l->SetTop(1);
    // amountCols must not be empty and must run from left to right. Columns at 100 (width 20) and
    // 130 (width 25) give a rule from 100 with length 130 + 25 - 100 = 55.
    const double left = amountCols.front().left;
    band.AddHorizontalLine(left, 0.3, amountCols.back().left + amountCols.back().width - left);
    return t;
}

void SetHead(Report& r, const QString& title, const QString& subTitle) {
    repform::SetTitle(r, title);
    r.ItemAs<Label>(QStringLiteral("QRSubTitle")).SetCaption(subTitle);
    Regio();  // the region caption reads the selection made on first use
    repform::SetFooterAndRegion(r);
}

bool OpenSelection(db::Query& q, Report& r, const QString& sql, const db::Params& params, const QString& title,
                   const QString& subTitle) {
    if (!FData) return false;
    q.SetConnection(&FData->DBConnection);
    FData->SetSQL(q, sql, params);
    // A refused statement leaves the query inactive, so that is tested before IsEmpty; callers get
    // the same false for both, with the heads untouched.
    if (!q.Active() || q.IsEmpty()) return false;
    SetHead(r, title, subTitle);
    return true;
}

bool Run(const char* where, Document& document, const std::function<bool()>& build) {
    return repform::GuardedPrint(QLatin1String(where), document,
                                 [&] { return build() ? repform::Outcome::Show : repform::Outcome::Nothing; }, NotPrinted());
}

}  // namespace declrep
