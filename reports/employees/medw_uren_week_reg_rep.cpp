// TFMedwUrenWeekRegRep: an employee's hours registrations per week and day.
#include "reports/employees/medw_uren_week_reg_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/report.h"
#include "platform/report/standard_bands.h"
#include "platform/ui/format.h"
#include "reports/clients/rep_form.h"
#include "reports/employees/medw_uren_reg_rep.h"

#include <cmath>
#include <cstdlib>

namespace {

using namespace report;

const Font kMedwUrenWeekRegRepPlain{QStringLiteral("Arial"), 9};
const Font kMedwUrenWeekRegRepBold{QStringLiteral("Arial"), 9, true};
const Font kMedwUrenWeekRegRepTitle{QStringLiteral("Arial"), 12, true};
constexpr double kName = 62;  // width of the line text
constexpr double kDay = 14;   // width of a day column
const char* const kDays[7] = {"Ma", "Di", "Wo", "Do", "Vrij", "Za", "Zo"};
// The name arrays run in step with kDays: index 0 is the first day of the week shown. The captions
// are fixed, so the period has to start on a Monday for them to fit. The print handlers find the
// labels by these names.
const char* const kCells[7] = {"LMa", "LDi", "LWo", "LDo", "LVrij", "LZa", "LZo"};
const char* const kTots[7] = {"LTotMa", "LTotDi", "LTotWo", "LTotDo", "LTotVrij", "LTotZa", "LTotZo"};
const char* const kDecs[7] = {"LDecMa", "LDecDi", "LDecWo", "LDecDo", "LDecVrij", "LDecZa", "LDecZo"};

// Monday starts at 62 and Sunday at 62 + 6 * 14 = 146. The week column then starts at 62 + 98 + 2
// = 162, leaving 18 of the 180 wide line.
double MedwUrenWeekRegRepDayLeft(int i) { return kName + kDay * i; }
constexpr double kWeekLeft = kName + kDay * 7 + 2;

Label& MedwUrenWeekRegRepRight(Band& band, double left, double top, double width, const QString& caption, const QString& name) {
    Label& l = band.AddLabel({left, top, width, 5}, caption, name);
    l.SetAlignment(Qt::AlignRight);
    return l;
}

QString MedwUrenWeekRegRepDec(qint64 minutes) { return QStringLiteral("(") + ui::FormatFloat(QStringLiteral("#,##0.00"), double(minutes) / 60.0) + QStringLiteral(")"); }
QString MedwUrenWeekRegRepHm(qint64 minutes) { return TFCvsComProc::HrsToStr(double(minutes) / 60.0); }


}  // namespace

// Rounds the distance in days to weeks. Monday to Sunday of one week is 6 days, 0.86, so 1; two
// full weeks are 13 days, 1.86, so 2. A distance of 3 days or less gives 0, which Build takes as
// nothing to print.
int TFMedwUrenWeekRegRep::WeekCount(const QDate& VanDate, const QDate& TotDate) {
    return int(std::lround(std::fabs(double(VanDate.daysTo(TotDate))) / 7.0));
}

// Grouping by Datum as well gives at most one row per line and day, and the order puts the days of
// a line next to each other. The detail band relies on both. Overtime is not filtered out here, as
// the detail band treats it separately. Max(Type) can merge only the client types 1 and 2, because
// leave has a Soort of its own.
QString TFMedwUrenWeekRegRep::WeekSql(int MwId, const QDate& Van) {
    // The employee and the seven days are bound: :MwId, :VanDate, :TotDate.
    Q_UNUSED(MwId);
    Q_UNUSED(Van);
    // One row per line and day. The relation kind is part of the key, so an employer and a
    // commissioner that share a number stay two lines.
    return QStringLiteral("Select Max(Type) Type, Soort, Rel, Datum, clIdent, Sum(TotUren) uren, Max(clName) clName, Max(Verlof) Verlof "
                          "from ( ") +
           TFMedwUrenRegRep::UnionSql() +
           QStringLiteral(" ) Log group by Soort, Rel, clIdent, Datum order by Soort, clName, Rel, clIdent, Datum");
}

// One report and one query serve all weeks. The composite renders the same report once per week,
// and its BeforePart handler reopens the query for the week at hand. Everything the bands gather
// is therefore kept in members and cleared between weeks.
TFMedwUrenWeekRegRep::TFMedwUrenWeekRegRep()
    : composite_(std::make_unique<CompositeReport>()), rep_(std::make_unique<Report>()), qRep_(std::make_unique<db::Query>()) {
    // QRep is a plain pointer to the query that qRep_ owns; it must not be deleted separately.
    QRep = qRep_.get();
    Report& r = *rep_;
    // PDF, RTF and Excel only, on the single week and the composite of weeks alike.
    r.SetExportFormats(repform::EmployeeReportExports());
    composite_->SetExportFormats(repform::EmployeeReportExports());
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(15, 10, 15, 10);
    r.SetDefaultFont(kMedwUrenWeekRegRepPlain);
    // The data set is attached while the query has neither connection nor SQL. Build supplies the
    // first and OpenWeek the second, before any row is read.
    r.SetDataSet(QRep);

    Band& header = r.AddBand(BandType::PageHeader, 22, QStringLiteral("PageHeader"));
    header.AddLabel({0, 0, 180, 7}, QString(), QStringLiteral("QRTitle")).SetFont(kMedwUrenWeekRegRepTitle);
    header.AddLabel({0, 8, 180, 5}, QString(), QStringLiteral("LPeriode"));
    header.AddLabel({0, 16, kName, 5}, QStringLiteral("Uren registratie items"), QStringLiteral("LItems")).SetFont(kMedwUrenWeekRegRepBold);
    for (int i = 0; i < 7; ++i)
        MedwUrenWeekRegRepRight(header, MedwUrenWeekRegRepDayLeft(i), 16, kDay, QString::fromLatin1(kDays[i]), QStringLiteral("LH") + QString::fromLatin1(kDays[i]))
            .SetFont(kMedwUrenWeekRegRepBold);
    MedwUrenWeekRegRepRight(header, kWeekLeft, 16, 180 - kWeekLeft, QStringLiteral("Weektotaal"), QStringLiteral("LHWeek")).SetFont(kMedwUrenWeekRegRepBold);
    header.AddHorizontalLine(0, 21.5, 180);

    Band& detail = r.AddBand(BandType::Detail, 5, QStringLiteral("Detail"));
    // A long line text (an employer's trajectory) wraps within its column instead of running
    // into Monday's; the line grows to hold it.
    Label& lineText = detail.AddLabel({0, 0, kName - 1, 5}, QString(), QStringLiteral("clName"));
    lineText.SetWordWrap(true);
    lineText.SetAutoStretch(true);
    for (int i = 0; i < 7; ++i) MedwUrenWeekRegRepRight(detail, MedwUrenWeekRegRepDayLeft(i), 0, kDay, QString(), QString::fromLatin1(kCells[i]));
    MedwUrenWeekRegRepRight(detail, kWeekLeft, 0, 180 - kWeekLeft, QString(), QStringLiteral("LWeek"));
    // A line gathers the consecutive rows of one identifier and sort number, one per day; it
    // prints on the run's last row.
    detail.BeforePrint = [this](Band& band, bool& print) {
        Report& rep = band.Owner();
        const RowRef row = rep.CurrentRow();
        // The column follows from the distance to VanDate, which OpenWeek moves to the start of
        // the week being printed.
        const int day = int(VanDate.daysTo(row.Value(QStringLiteral("Datum")).toDate()));
        // Counted in whole minutes, so the totals agree with the cells they add up.
        const qint64 minutes = std::llround(row.AsFloat(QStringLiteral("uren")) * 60.0);
        // Guards the array index: a date outside the seven days is left out of both cells and
        // totals.
        if (day >= 0 && day < 7) {
            // For example, 90 minutes of overtime worked appears in brackets and adds nothing,
            // while -90 minutes taken off appears with its sign and adds 90 to the day and the
            // line. Type is tested too, since in other rows Verlof may hold a client or project
            // number.
            if (row.AsInteger(QStringLiteral("Type")) == 7 && row.AsInteger(QStringLiteral("Verlof")) == 2 && minutes > 0) {
                // Overtime worked is shown but counts nowhere.
                cells_[size_t(day)] = QStringLiteral("(") + MedwUrenWeekRegRepHm(minutes) + QStringLiteral(")");
            } else {
                // Overtime taken off is booked negative: the cell keeps its sign, the day and week
                // totals count the time away by its size, like leave.
                cells_[size_t(day)] = MedwUrenWeekRegRepHm(minutes);
                tot_[size_t(day)] += std::llabs(minutes);
                line_ += std::llabs(minutes);
            }
        }
        // Looks one row ahead without moving on. The key is Soort, Rel and clIdent, the grouping
        // of WeekSql without the day. After the last row next is not valid, so the final line
        // prints as well.
        const RowRef next = rep.PeekRow(1);
        const bool more = next.Valid() && next.AsInteger(QStringLiteral("Soort")) == row.AsInteger(QStringLiteral("Soort")) &&
                          next.AsInteger(QStringLiteral("Rel")) == row.AsInteger(QStringLiteral("Rel")) &&
                          next.AsInteger(QStringLiteral("clIdent")) == row.AsInteger(QStringLiteral("clIdent"));
        if (more) {
            // A row that is held back has already left its minutes in cells_ and line_, where the
            // next row of the same line finds them.
            print = false;
            return;
        }
        band.ItemAs<Label>(QStringLiteral("clName")).SetCaption(row.AsString(QStringLiteral("clName")));
        for (int i = 0; i < 7; ++i) band.ItemAs<Label>(QString::fromLatin1(kCells[i])).SetCaption(cells_[size_t(i)]);
        band.ItemAs<Label>(QStringLiteral("LWeek")).SetCaption(MedwUrenWeekRegRepHm(line_));
        // The week total grows once per printed line, after line_ is complete. It therefore equals
        // the sum of the seven day totals.
        weekTotal_ += line_;
        // Without this reset, a day with no row in the next line would show the figure of the line
        // before.
        cells_ = {};
        line_ = 0;
    };

    Band& summary = r.AddBand(BandType::Summary, 12, QStringLiteral("Summary"));
    summary.AddHorizontalLine(0, 0.5, 180);
    summary.AddLabel({0, 1.5, kName, 5}, QStringLiteral("Totaal uren: "), QStringLiteral("LTotaal")).SetFont(kMedwUrenWeekRegRepBold);
    for (int i = 0; i < 7; ++i) {
        MedwUrenWeekRegRepRight(summary, MedwUrenWeekRegRepDayLeft(i), 1.5, kDay, QString(), QString::fromLatin1(kTots[i])).SetFont(kMedwUrenWeekRegRepBold);
        MedwUrenWeekRegRepRight(summary, MedwUrenWeekRegRepDayLeft(i), 6.5, kDay, QString(), QString::fromLatin1(kDecs[i]));
    }
    MedwUrenWeekRegRepRight(summary, kWeekLeft, 1.5, 180 - kWeekLeft, QString(), QStringLiteral("LTotWeek")).SetFont(kMedwUrenWeekRegRepBold);
    MedwUrenWeekRegRepRight(summary, kWeekLeft, 6.5, 180 - kWeekLeft, QString(), QStringLiteral("LDecWeek"));
    // The upper row gives the totals in hours and minutes, the lower one the same minutes as
    // bracketed decimals. The week total is finished by then, because the last detail row has
    // closed its line.
    summary.BeforePrint = [this](Band& band, bool&) {
        for (int i = 0; i < 7; ++i) {
            band.ItemAs<Label>(QString::fromLatin1(kTots[i])).SetCaption(MedwUrenWeekRegRepHm(tot_[size_t(i)]));
            band.ItemAs<Label>(QString::fromLatin1(kDecs[i])).SetCaption(MedwUrenWeekRegRepDec(tot_[size_t(i)]));
        }
        band.ItemAs<Label>(QStringLiteral("LTotWeek")).SetCaption(MedwUrenWeekRegRepHm(weekTotal_));
        band.ItemAs<Label>(QStringLiteral("LDecWeek")).SetCaption(MedwUrenWeekRegRepDec(weekTotal_));
    };
    AddStandardPageFooter(r, QString(), QString());

    // Runs at the start of each rendering of the report. As all weeks share these members, the
    // totals of one week would otherwise run on into the next; First brings the query back to the
    // first row for a repeated pass.
    r.BeforePrint = [this](Report&) {
        tot_ = {};
        cells_ = {};
        line_ = 0;
        weekTotal_ = 0;
        QRep->First();
    };
    // The part number is a position in weeks_, not a week offset. If only weeks 0 and 2 have
    // registrations, part 1 opens week 2. Parts outside the list are ignored.
    composite_->BeforePart = [this](CompositeReport&, int part) {
        if (part >= 0 && part < weeks_.size()) OpenWeek(weeks_[part]);
    };
}

TFMedwUrenWeekRegRep::~TFMedwUrenWeekRegRep() = default;

// Moves the object to one week, counted from 0, and opens its rows. The start is always reckoned
// from OrgVanDate, since VanDate itself is overwritten here: week 2 starts 14 days after
// OrgVanDate and ends 6 days later.
void TFMedwUrenWeekRegRep::OpenWeek(int week) {
    WeekNr = week;
    VanDate = OrgVanDate.addDays(7 * week);
    TotDate = VanDate.addDays(6);
    // The week's own year: the Monday of week 1 may lie in December, that of week 53 in January.
    int weekYear = 0;
    // A week that starts on Monday 30 December is week 1 of the following year, so the year comes
    // from weekNumber and not from VanDate.
    const int weekNumber = VanDate.weekNumber(&weekYear);
    rep_->ItemAs<Label>(QStringLiteral("LPeriode"))
        .SetCaption(QStringLiteral("Week: ") + QString::number(weekNumber) + QLatin1Char('-') +
                    QString::number(weekYear) + QStringLiteral(" (van ") + repform::Dmy(VanDate) +
                    QStringLiteral(" t/m ") + repform::Dmy(TotDate) + QLatin1Char(')'));
    // FData is used without a test, so OpenWeek may run only after Build has found it present.
    FData->SetSQL(*QRep, WeekSql(MwId, VanDate),
                  {{QStringLiteral("MwId"), MwId}, {QStringLiteral("VanDate"), VanDate}, {QStringLiteral("TotDate"), TotDate}});
}

// Works in two passes: the loop opens every week once to learn which have rows, and the composite
// opens those again while it renders. False means there is nothing to print.
bool TFMedwUrenWeekRegRep::Build(int mwId, const QDate& van, const QDate& tot) {
    MwId = mwId;
    OrgVanDate = VanDate = van;
    TotDate = tot;
    // Both lists are emptied first, so that a second call on the same object does not add to the
    // pages of the first.
    weeks_.clear();
    composite_->Clear();
    const int weeks = WeekCount(van, tot);
    if (weeks == 0 || !FData) return false;
    QRep->SetConnection(&FData->DBConnection);
    // Only the weeks with registrations get pages.
    for (int w = 0; w < weeks; ++w) {
        OpenWeek(w);
        // A week whose query did not become active is skipped just like an empty one. After the
        // loop the dates stand at the last week tried, which does no harm because BeforePart sets
        // them again.
        if (QRep->Active() && !QRep->IsEmpty()) weeks_ << w;
    }
    if (weeks_.isEmpty()) return false;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    // Title and footer are the same for all weeks and are set once; only the period caption
    // changes, in OpenWeek.
    rep_->ItemAs<Label>(QStringLiteral("QRTitle")).SetCaption(QStringLiteral("Uren registratie: ") + FCvsComProc->GetMedwName(MwId));
    rep_->ItemAs<Label>(QStringLiteral("LFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
    // The number of copies must equal the size of weeks_, as BeforePart looks up each part there.
    composite_->AddCopies(*rep_, int(weeks_.size()));
    composite_->SetTitle(QStringLiteral("Uren registratie"));
    return true;
}

QString TFMedwUrenWeekRegRep::NotPrinted() { return repform::NotPrinted(); }

void TFMedwUrenWeekRegRep::Print(int mwId, const QDate& van, const QDate& tot) {
    repform::GuardedPrint(QStringLiteral("TFMedwUrenWeekRegRep.Print"), *composite_,
                          [&] { return Build(mwId, van, tot) ? repform::Outcome::Show : repform::Outcome::Nothing; }, NotPrinted());
    // The query can be closed only after GuardedPrint has returned, because rendering reopens it
    // for each week.
    QRep->Close();
}
