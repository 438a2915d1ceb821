// TFSelectAct and TFActWeekRoosterRep: the weekly schedule of the group activities.
#include "tasks/act_week_rooster.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/help.h"
#include "core/data/icons.h"
#include "core/procs/progress.h"
#include "core/ui/sel_week.h"
#include "core/procs/select_regio.h"
#include "core/data/settings.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/report.h"
#include "platform/ui/db_grid.h"
#include "reports/clients/rep_form.h"
#include "tasks/act_afw.h"
#include "tasks/activities.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>
#include <vector>

// Prints the chosen activities per week, with a line for each client within an activity and
// columns for Monday to Friday. Print opens the chooser; Prepare builds each week once to drop the
// empty ones and adds one copy of the report for each week that is left. Just before a copy is
// printed, BuildWeek fills TWeek again for that week, and the bands read their rows from it. The
// bands depend on the order of TWeek, because the rows of one client and activity are joined by
// looking ahead. The day counters and the last printed client and activity are shared between the
// bands and must be reset at the right moments.
TFSelectAct* FSelectAct = nullptr;

// The form is kept between calls, so the week fields still hold the last choice; the list of
// activities is made anew by Select.
TFSelectAct& SelectAct() {
    if (!FSelectAct) FSelectAct = new TFSelectAct;
    return *FSelectAct;
}

namespace {

using namespace report;

const Font kActWeekRoosterPlain{QStringLiteral("Arial"), 9};
const Font kActWeekRoosterBold{QStringLiteral("Arial"), 9, true};
const Font kActWeekRoosterTitle{QStringLiteral("Arial"), 14, true};
constexpr double kNaamWidth = 67;
constexpr double kDayWidth = 42;
constexpr double kActWeekRoosterLine = 4.5;
const QColor kCellShade(233, 242, 252);
// Used as captions and also as parts of field and label names, such as MaStatus, BoxMa and CelMa.
// The position is the day index, 0 to 4, used for the arrays below.
const char* const kPrefix[5] = {"Ma", "Di", "Wo", "Do", "Vrij"};

QString ActWeekRoosterDmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }
// A gap of 2 follows the name column and a gap of 1 each day column: day 0 starts at 69, day 1 at
// 112.
double DayLeft(int i) { return kNaamWidth + 2 + i * (kDayWidth + 1); }

// Whether the client still takes part in the booking's service.
bool TakesPart(const db::Query& q, int product) {
    static const QHash<int, QString> flags{{0, QStringLiteral("pZin")}, {6, QStringLiteral("pOMD")},
                                           {1, QStringLiteral("pPGB")}, {2, QStringLiteral("pJob")},
                                           {7, QStringLiteral("pAlg")}, {3, QStringLiteral("pUWV")},
                                           {5, QStringLiteral("pUWVJob")}, {4, QStringLiteral("pPPT")}};
    const auto it = flags.find(product);
    if (it == flags.end()) return false;
    const db::Field* f = q.FindField(*it);
    return f && f->AsInteger() != 0;
}

}  // namespace

// --- TFSelectAct ---------------------------------------------------------------------------------

TFSelectAct::TFSelectAct(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSelectAct"));
    setWindowTitle(QStringLiteral("Weekrooster overzicht"));
    resize(460, 520);
    TSel = new db::MemTable(this);
    TSel->AddField(QStringLiteral("Sel"), db::FieldType::Boolean);
    TSel->AddField(QStringLiteral("Ident"), db::FieldType::Integer);
    TSel->AddField(QStringLiteral("Oms"), db::FieldType::String, 50);
    // The text the grid shows for Sel, "Ja" or "--". The two are separate fields, so code that
    // changes Sel has to write SelStr too.
    TSel->AddField(QStringLiteral("SelStr"), db::FieldType::String, 2);
    DS.SetDataSet(TSel);
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->AddColumn(QStringLiteral("SelStr"), QStringLiteral("Sel"), 40, Qt::AlignCenter);
    Grid->AddColumn(QStringLiteral("Oms"), QStringLiteral("Activiteit"), 320);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click on either column toggles the row.
    connect(Grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { Toggle(index.row()); });

    FrVan = new TFrSelWeek(this);
    FrVan->SetCaption(QStringLiteral("Van week (incl.):"));
    FrVan->SetWeekYear(QDate::currentDate());
    FrTot = new TFrSelWeek(this);
    FrTot->SetCaption(QStringLiteral("t/m week (incl.):"));
    FrTot->SetWeekYear(QDate::currentDate());

    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    BAlles = button(QStringLiteral("BAlles"), QStringLiteral("Alles"));
    BAlles->setToolTip(QStringLiteral("Selecteer alles"));
    BNiets = button(QStringLiteral("BNiets"), QStringLiteral("Niets"));
    BNiets->setToolTip(QStringLiteral("Selecteer niets"));
    BHelp = button(QStringLiteral("BHelp"), QStringLiteral("Help"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    BSelecteer = button(QStringLiteral("BSelecteer"), QStringLiteral("Selecteer"));
    BAnnuleren = button(QStringLiteral("BAnnuleren"), QStringLiteral("Annuleren"));
    connect(BAlles, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(BNiets, &QPushButton::clicked, this, [this] { SetAll(false); });
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(HelpPage);
    });
    // Accept becomes true here alone, so Select gives false when the window is cancelled or closed
    // in another way.
    connect(BSelecteer, &QPushButton::clicked, this, [this] {
        Accept = true;
        SetModalResult(ui::mrOk);
    });
    connect(BAnnuleren, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });

    auto* weeks = new QHBoxLayout;
    weeks->addWidget(FrVan);
    weeks->addWidget(FrTot);
    auto* sel = new QHBoxLayout;
    sel->addWidget(BAlles);
    sel->addWidget(BNiets);
    sel->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BSelecteer);
    buttons->addWidget(BAnnuleren);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sel);
    layout->addWidget(Grid, 1);
    layout->addLayout(weeks);
    layout->addLayout(buttons);
    SetEnterNavigation(false);
}

// Starts with nothing chosen each time and waits until the window closes. TSel stays open
// afterwards, because IsSelected is asked while the weeks are built.
bool TFSelectAct::Select() {
    Accept = false;
    if (TSel->Active()) TSel->Close();
    TSel->CreateDataSet();
    TSel->AppendRecord({false, 0, QStringLiteral("--- Niet ingeroosterd ---"), QStringLiteral("--")});
    if (FData) {
        db::Query q(&FData->DBConnection);
        if (FData->SetSQL(q, QStringLiteral("Select Ident, Oms from activiteiten where Deleted = 0")))
            for (q.First(); !q.Eof(); q.Next())
                TSel->AppendRecord({false, q.FieldByName(QStringLiteral("Ident")).AsInteger(),
                                    q.FieldByName(QStringLiteral("Oms")).AsString().left(50), QStringLiteral("--")});
    }
    TSel->SetIndexFieldNames(QStringLiteral("Oms"));
    TSel->First();
    ShowModal();
    return Accept;
}

void TFSelectAct::Toggle(int row) {
    if (!TSel->Active() || row < 0 || row >= TSel->RecordCount()) return;
    // Grid rows count from 0 and records from 1, so a click on row 2 is record 3.
    TSel->SetRecNo(row + 1);
    const bool on = !TSel->FieldByName(QStringLiteral("Sel")).AsBoolean();
    TSel->Edit();
    TSel->FieldByName(QStringLiteral("Sel")).SetAsBoolean(on);
    TSel->FieldByName(QStringLiteral("SelStr")).SetAsString(on ? QStringLiteral("Ja") : QStringLiteral("--"));
    TSel->Post();
}

// Walks through the whole table with the grid detached, so that it does not follow each step, and
// then returns to the record that was current.
void TFSelectAct::SetAll(bool on) {
    if (!TSel->Active()) return;
    const int keep = TSel->RecNo();
    TSel->DisableControls();
    for (TSel->First(); !TSel->Eof(); TSel->Next()) {
        TSel->Edit();
        TSel->FieldByName(QStringLiteral("Sel")).SetAsBoolean(on);
        TSel->FieldByName(QStringLiteral("SelStr")).SetAsString(on ? QStringLiteral("Ja") : QStringLiteral("--"));
        TSel->Post();
    }
    TSel->SetRecNo(keep);
    TSel->EnableControls();
}

// An id that is not in the list gives a null value and counts as not chosen, as does a closed
// table.
bool TFSelectAct::IsSelected(int ActId) const {
    if (!TSel->Active()) return false;
    const QVariant v = TSel->Lookup(QStringLiteral("Ident"), ActId, QStringLiteral("Sel"));
    return !v.isNull() && v.toBool();
}

int TFSelectAct::VanWeek() const { return FrVan->Week(); }
int TFSelectAct::VanJaar() const { return FrVan->Year(); }
int TFSelectAct::TotWeek() const { return FrTot->Week(); }
int TFSelectAct::TotJaar() const { return FrTot->Year(); }
QDate TFSelectAct::VanDate() const { return FrVan->VanDate().date(); }
QDateTime TFSelectAct::TotDate() const { return FrTot->TotDate(); }

// --- TFActWeekRoosterRep -------------------------------------------------------------------------

TFActWeekRoosterRep::TFActWeekRoosterRep()
    : composite_(std::make_unique<CompositeReport>()),
      report_(std::make_unique<Report>()),
      week_(std::make_unique<db::MemTable>()) {
    // A plain pointer for use by the bands; week_ owns the table.
    TWeek = week_.get();
    TWeek->AddField(QStringLiteral("RecNo"), db::FieldType::Integer);
    TWeek->AddField(QStringLiteral("Client_Id"), db::FieldType::Integer);
    TWeek->AddField(QStringLiteral("Act_Id"), db::FieldType::Integer);
    TWeek->AddField(QStringLiteral("Naam"), db::FieldType::String, 50);
    TWeek->AddField(QStringLiteral("Act"), db::FieldType::String, 50);
    TWeek->AddField(QStringLiteral("MaxAantal"), db::FieldType::Integer);
    TWeek->AddField(QStringLiteral("SortProd"), db::FieldType::String, 15);
    // A status is 0 for no booking, 1 for booked and 2 for booked but absent. The fields come as
    // five statuses, five begin times and five end times; BuildWeek appends its values by
    // position, so a change in this order must be made there too.
    for (const char* p : kPrefix) TWeek->AddField(QLatin1String(p) + QStringLiteral("Status"), db::FieldType::Integer);
    for (const char* p : kPrefix) TWeek->AddField(QLatin1String(p) + QStringLiteral("BeginTime"), db::FieldType::Time);
    for (const char* p : kPrefix) TWeek->AddField(QLatin1String(p) + QStringLiteral("EndTime"), db::FieldType::Time);

    Report& r = *report_;
    r.SetOrientation(QPageLayout::Landscape);
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kActWeekRoosterPlain);
    r.SetDataSet(TWeek);

    Band& header = r.AddBand(BandType::PageHeader, 31, QStringLiteral("PageHeader"));
    header.AddLabel({0, 0, 180, 8}, QStringLiteral("Activiteiten-weekrooster"), QStringLiteral("LTitle")).SetFont(kActWeekRoosterTitle);
    header.AddLabel({0, 9, 200, 5}, QString(), QStringLiteral("LPeriode"));
    header.AddPicture({235, 0, 40, 14}, QImage(), QStringLiteral("Logo"));
    header.AddLabel({0, 16, 200, 5}, QString(), QStringLiteral("LAct")).SetFont(kActWeekRoosterBold);
    header.AddLabel({0, 24, kNaamWidth, 5}, QStringLiteral("Naam"), QStringLiteral("HNaam")).SetFont(kActWeekRoosterBold);
    for (int i = 0; i < 5; ++i)
        header.AddLabel({DayLeft(i), 24, kDayWidth, 5}, QString(), QStringLiteral("H") + QLatin1String(kPrefix[i])).SetFont(kActWeekRoosterBold);
    header.AddHorizontalLine(0, 30, DayLeft(4) + kDayWidth);
    // Set for each page, because the activity changes from group to group and the dates from week
    // to week. VanDate is the Monday of the week in print, so day i is i days later.
    header.BeforePrint = [this](Band& band, bool&) {
        const RowRef row = band.Owner().CurrentRow();
        band.ItemAs<Label>(QStringLiteral("LAct"))
            .SetCaption(QStringLiteral("Activiteit: ") + row.AsString(QStringLiteral("Act")) +
                        QStringLiteral(" (max. plaatsen ") + row.AsString(QStringLiteral("MaxAantal")) + QStringLiteral(")"));
        for (int i = 0; i < 5; ++i)
            band.ItemAs<Label>(QStringLiteral("H") + QLatin1String(kPrefix[i]))
                .SetCaption(QLatin1String(kPrefix[i]) + QLatin1Char(' ') + ActWeekRoosterDmy(VanDate.addDays(i)));
    };

    // Each activity on pages of its own.
    Band& group = r.AddGroupHeader(QStringLiteral("Act_Id"), 0, QStringLiteral("ActGroup"));
    // The group follows Act_Id, and the table is sorted on Act and then Act_Id, so two activities
    // with the same name still come out as separate groups.
    group.SetForceNewPage(true);

    Band& detail = r.AddBand(BandType::Detail, kActWeekRoosterLine + 1, QStringLiteral("Detail"));
    detail.AddLabel({0, 0.5, kNaamWidth, kActWeekRoosterLine}, QString(), QStringLiteral("Naam"));
    for (int i = 0; i < 5; ++i) {
        detail.AddBox({DayLeft(i), 0, kDayWidth, kActWeekRoosterLine + 1}, Qt::white, QStringLiteral("Box") + QLatin1String(kPrefix[i]));
        detail.AddLabel({DayLeft(i) + 1, 0.5, kDayWidth - 2, kActWeekRoosterLine}, QString(), QStringLiteral("Cel") + QLatin1String(kPrefix[i]));
    }
    // Turns a run of table rows into one printed line. The first row of the run gathers the cells
    // of the rows after it through PeekRow and updates the counters; the others then print nothing
    // and count nothing.
    detail.BeforePrint = [this](Band& band, bool& print) {
        Report& rep = band.Owner();
        const RowRef row = rep.CurrentRow();
        const int client = row.AsInteger(QStringLiteral("Client_Id"));
        const int act = row.AsInteger(QStringLiteral("Act_Id"));
        // The rows of one client and activity make one line, printed at the first of them.
        if (client == clId && act == lastAct_) {
            print = false;
            return;
        }
        clId = client;
        lastAct_ = act;
        ActId = act;
        QStringList cells[5];
        bool shaded[5] = {};
        // Starts with the current row and looks ahead until the client or activity changes or the
        // rows end. Two bookings on one Tuesday are two table rows, and both times land in
        // cells[1]. This needs the rows to stand next to each other in the table.
        for (int k = 0;; ++k) {
            const RowRef r = k == 0 ? row : rep.PeekRow(k);
            if (!r.Valid() || r.AsInteger(QStringLiteral("Client_Id")) != client || r.AsInteger(QStringLiteral("Act_Id")) != act)
                break;
            for (int i = 0; i < 5; ++i) {
                const QString p = QLatin1String(kPrefix[i]);
                const int status = r.AsInteger(p + QStringLiteral("Status"));
                if (status == 0) continue;
                const QTime b = r.Value(p + QStringLiteral("BeginTime")).toTime();
                const QTime e = r.Value(p + QStringLiteral("EndTime")).toTime();
                cells[i] << b.toString(QStringLiteral("HH:mm")) + QStringLiteral(" - ") + e.toString(QStringLiteral("HH:mm")) +
                                (status == 2 ? QStringLiteral(" (Afwezig)") : QString());
                shaded[i] = true;
                // An absent client is shown with the time and the shading, but takes no place in
                // the totals.
                if (status != 1) continue;
                ++booked_[i];
                // A booking can count for both halves of the day: 10:00 - 14:00 adds to morning
                // and afternoon. One from 09:00 to 13:00 counts for the morning alone, since the
                // end must be later than 13:00. Morning and afternoon together can thus exceed the
                // number booked.
                if (b < QTime(12, 0)) ++morning_[i];
                if (b >= QTime(12, 0) || e > QTime(13, 0)) ++afternoon_[i];
            }
        }
        // The fullest cell sets the height of the whole line, with a minimum of one: three
        // bookings on a day give 3 x 4.5 + 1 = 14.5.
        int lines = 1;
        for (const QStringList& c : cells) lines = std::max<int>(lines, int(c.size()));
        band.SetHeight(lines * kActWeekRoosterLine + 1);
        band.ItemAs<Label>(QStringLiteral("Naam")).SetCaption(row.AsString(QStringLiteral("Naam")));
        for (int i = 0; i < 5; ++i) {
            const QString p = QLatin1String(kPrefix[i]);
            Label& cel = band.ItemAs<Label>(QStringLiteral("Cel") + p);
            cel.SetCaption(cells[i].join(QLatin1Char('\n')));
            cel.SetHeight(lines * kActWeekRoosterLine);
            Shape& box = band.ItemAs<Shape>(QStringLiteral("Box") + p);
            // The same box serves the next client as well, so white has to be set back explicitly;
            // the heights are set each time for the same reason.
            box.SetBrushColor(shaded[i] ? kCellShade : QColor(Qt::white));
            box.SetHeight(lines * kActWeekRoosterLine + 1);
        }
    };

    Band& totals = r.AddGroupFooter(group, 3 * kActWeekRoosterLine + 3, QStringLiteral("Totals"));
    const char* const captions[3] = {"Aantal plaatsen geboekt", "In de ochtend geboekt", "In de middag geboekt"};
    // Static, because the BeforePrint below uses these names without capturing them, long after
    // the constructor has returned.
    static const char* const names[3] = {"Geboekt", "Ochtend", "Middag"};
    totals.AddHorizontalLine(0, 0.5, DayLeft(4) + kDayWidth);
    for (int t = 0; t < 3; ++t) {
        totals.AddLabel({0, 1.5 + t * kActWeekRoosterLine, kNaamWidth, kActWeekRoosterLine}, QString::fromLatin1(captions[t]),
                        QStringLiteral("L") + QLatin1String(names[t]))
            .SetFont(kActWeekRoosterBold);
        for (int i = 0; i < 5; ++i)
            totals.AddLabel({DayLeft(i) + 1, 1.5 + t * kActWeekRoosterLine, 20, kActWeekRoosterLine}, QString(),
                            QLatin1String(names[t]) + QLatin1String(kPrefix[i]));
    }
    // Prints what the detail lines of this activity have counted, with a zero left blank, and then
    // clears the counters so that the next activity starts from nothing.
    totals.BeforePrint = [this](Band& band, bool&) {
        const int* counts[3] = {booked_, morning_, afternoon_};
        for (int t = 0; t < 3; ++t)
            for (int i = 0; i < 5; ++i)
                band.ItemAs<Label>(QLatin1String(names[t]) + QLatin1String(kPrefix[i]))
                    .SetCaption(counts[t][i] ? QString::number(counts[t][i]) : QString());
        ResetCounters();
    };

    Band& footer = r.AddBand(BandType::PageFooter, 7, QStringLiteral("PageFooter"));
    footer.AddLabel({0, 1, 150, 5}, QString(), QStringLiteral("LFooter"));
    footer.AddSysData({190, 1, 45, 5}, SysDataKind::Date, QStringLiteral("Datum: "), QStringLiteral("Datum"));
    footer.AddSysData({240, 1, 37, 5}, SysDataKind::PageNumber, QStringLiteral("Blz.: "), QStringLiteral("Blz"));

    // The same report is printed once for each week, so the state of the previous week must go.
    // Otherwise a first line with the same client and activity as the last one printed would be
    // skipped. The activity starts at -1 because 0 is a real value, for bookings without an
    // activity.
    r.BeforePrint = [this](Report&) {
        clId = 0;
        lastAct_ = -1;
        ResetCounters();
        TWeek->First();
        ActId = TWeek->IsEmpty() ? 0 : TWeek->FieldByName(QStringLiteral("Act_Id")).AsInteger();
    };
    // TWeek holds one week, so it is filled again for each part. The part number is a position in
    // weeks_, not a week: if weeks 0 and 2 have bookings, part 1 builds week 2.
    composite_->BeforePart = [this](CompositeReport&, int part) { BuildWeek(weeks_.value(part)); };
}

// Defined here, where the types held by unique_ptr are complete, as deleting them needs.
TFActWeekRoosterRep::~TFActWeekRoosterRep() = default;

void TFActWeekRoosterRep::ResetCounters() {
    for (int i = 0; i < 5; ++i) booked_[i] = morning_[i] = afternoon_[i] = 0;
}

// A failure with the logo is logged and goes no further, so the schedule can still be made without
// it.
void TFActWeekRoosterRep::Init() {
    try {
        QPixmap logo;
        if (FIcons) FIcons->SetTitleLogo(logo);
        report_->ItemAs<Picture>(QStringLiteral("Logo")).SetImage(logo.toImage());
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFActWeekRoosterRep.Init>: ") + QString::fromUtf8(e.what()));
    }
}

// Keeps the choice in fields, since BuildWeek needs it again during printing; isSelected must
// therefore stay usable after this returns. The result is false when no week has a booking to
// print.
bool TFActWeekRoosterRep::Prepare(bool perDienst, const QDate& beginPer, const QDateTime& endPer,
                                  const std::function<bool(int)>& isSelected) {
    PerDienst = perDienst;
    BeginPer = beginPer;
    EndPer = endPer;
    isSelected_ = isSelected;
    WeekNr = -1;
    Init();
    composite_->SetTitle(QStringLiteral("Activiteiten-weekrooster"));
    report_->ItemAs<Label>(QStringLiteral("LFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
    // Calendar days and the wall-clock part of the last one: a summer-time change is no hour shorter.
    Weeks = std::abs(BeginPer.daysTo(EndPer.date()) + EndPer.time().msecsSinceStartOfDay() / 86400000.0) / 7;
    // A period that ends at 23:59:59.999 falls just short of whole weeks, so it is rounded and not
    // cut off: Monday up to such a Sunday is 6.99999999 days, or just under 1 week, and gives 1.
    const int n = int(std::lround(Weeks));
    composite_->Clear();
    weeks_.clear();
    // A week without taken bookings prints no pages.
    for (int k = 0; k < n; ++k) {
        // Built here just to see whether the week has rows; the contents are overwritten by the
        // next week. The offset k is kept, so that BuildWeek finds the same week again later.
        BuildWeek(k);
        if (!TWeek->IsEmpty()) weeks_ << k;
    }
    if (weeks_.isEmpty()) return false;
    composite_->AddCopies(*report_, int(weeks_.size()));
    return true;
}

// A cancelled chooser and a period without bookings both end as Nothing. With perDienst the lines
// within an activity are sorted by product before name.
void TFActWeekRoosterRep::Print(bool perDienst) {
    repform::GuardedPrint(QStringLiteral("TFActWeekRoosterRep.Print"), *composite_, [&] {
        TFSelectAct& chooser = SelectAct();
        if (!chooser.Select()) return repform::Outcome::Nothing;
        // The function holds a reference to the chooser and is stored in Prepare. That works
        // because the chooser is the kept single form and not a local one.
        if (Prepare(perDienst, chooser.VanDate(), chooser.TotDate(), [&chooser](int id) { return chooser.IsSelected(id); }))
            return repform::Outcome::Show;
        return repform::Outcome::Nothing;
    }, repform::NotMade());
    if (TWeek->Active()) TWeek->Close();
}

// Reads one week's bookings, folds them into rows with at most one booking per weekday, and writes
// these to TWeek in print order. It depends on the fields Prepare has set and may be called
// repeatedly for the same week.
void TFActWeekRoosterRep::BuildWeek(int k) {
    WeekNr = k;
    const QDate day = BeginPer.addDays(7 * k);
    // Week k starts 7 x k days after BeginPer and is moved back to its Monday, so the five columns
    // are right even when BeginPer falls later in the week.
    VanDate = day.addDays(1 - day.dayOfWeek());
    TotDate = QDateTime(VanDate.addDays(6), QTime(23, 59, 59, 999));
    report_->ItemAs<Label>(QStringLiteral("LPeriode"))
        .SetCaption(QStringLiteral("Week: ") + QString::number(VanDate.weekNumber()) + QLatin1Char('-') +
                    QString::number(VanDate.year()) + QStringLiteral("   (Van ") + ActWeekRoosterDmy(VanDate) + QStringLiteral(" t/m ") +
                    ActWeekRoosterDmy(TotDate.date()) + QLatin1Char(')'));
    if (TWeek->Active()) TWeek->Close();
    // Done before the check on FData, so that the table is open and empty, and IsEmpty can be
    // asked, when there is no data module.
    TWeek->CreateDataSet();
    if (!FData) return;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;

    struct Act {
        QString oms;
        QVariant max;
    };
    QHash<int, Act> acts;
    db::Query qAct(&FData->DBConnection), qAanw(&FData->DBConnection), qAfw(&FData->DBConnection);
    if (FData->SetSQL(qAct, QStringLiteral("Select Ident, Oms, MaxAantal from activiteiten where Deleted = 0")))
        for (qAct.First(); !qAct.Eof(); qAct.Next())
            acts.insert(qAct.FieldByName(QStringLiteral("Ident")).AsInteger(),
                        {qAct.FieldByName(QStringLiteral("Oms")).AsString(), qAct.FieldByName(QStringLiteral("MaxAantal")).Value()});
    // Both queries run from Monday up to Sunday. In the first, dd counts from 1 on Monday; without
    // FObj_Regio its region condition is "false" and no bookings come back.
    const db::Params period{{QStringLiteral("V"), VanDate}, {QStringLiteral("T"), TotDate.date()}};
    // Bookings and absences are the clients' data: only those of the user's regions.
    FData->SetSQL(qAanw,
                  QStringLiteral("Select f.*, datediff(f.Datum, :V) + 1 as dd, cl.pZin, cl.pOMD, cl.pPGB, cl.pAlg, cl.pJob, "
                                 "cl.pUWV, cl.pUWVJob, cl.pPPT from actafw f join clienten cl on cl.Ident = f.Client_Id "
                                 "where f.Aanwezig = 1 and f.Datum between :V and :T and ") +
                      (FObj_Regio ? FObj_Regio->GetSQL(QStringLiteral("cl.Regio_Id")) : QStringLiteral("false")) +
                      QStringLiteral(" order by f.Act_Id, f.Client_Id, f.Datum, f.BeginTime, f.EndTime"),
                  period);
    // Has no region condition of its own: these rows are just searched for the bookings that the
    // query above has already limited.
    FData->SetSQL(qAfw,
                  QStringLiteral("Select * from actafw where Aanwezig = 0 and Datum between :V and :T "
                                 "order by Client_Id, Datum, BeginTime, EndTime"),
                  period);

    // One future record of TWeek. A day with status 0 is free, and its times are not used.
    struct Row {
        int recNo, client, act;
        QString naam, oms, sortProd;
        QVariant max;
        int status[5] = {};
        QTime begin[5]{}, end[5]{};
    };
    std::vector<Row> rows;
    // Remembers names, so that GetClientName is called once for each client and not for each
    // booking.
    QHash<int, QString> names;
    if (qAanw.Active()) {
        if (FProgress) FProgress->Start(qAanw.RecordCount(), QStringLiteral("Het weekrooster wordt voorbereid..."));
        for (qAanw.First(); !qAanw.Eof(); qAanw.Next()) {
            if (FProgress) FProgress->Step();
            auto f = [&qAanw](const char* n) -> db::Field& { return qAanw.FieldByName(QLatin1String(n)); };
            const int product = f("Product").AsInteger();
            const int act = f("Act_Id").AsInteger();
            const int dd = f("dd").AsInteger();
            // An activity must have been chosen, but a booking with Act_Id 0 passes without asking
            // isSelected_. Without a function no other activity passes.
            if (!TakesPart(qAanw, product) || (act != 0 && !(isSelected_ && isSelected_(act)))) continue;
            // Weekend days have no column in the schedule.
            if (dd < 1 || dd > 5) continue;
            const int client = f("Client_Id").AsInteger();
            // Takes the first row of this client and activity where the day is still free.
            // Bookings on Monday and Thursday share a row, while a second one on Monday opens a
            // new row, which the detail band later joins to the first.
            auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
                return r.client == client && r.act == act && r.status[dd - 1] == 0;
            });
            if (it == rows.end()) {
                if (!names.contains(client)) names.insert(client, FCvsComProc->GetClientName(client).left(50));
                // The row's number is the count of rows so far. The product for sorting comes from
                // the booking that opens the row; bookings added later do not change it. Act_Id 0
                // has no maximum, so that value stays null.
                Row r{int(rows.size()), client, act, names.value(client),
                      act == 0 ? QStringLiteral("Niet ingeroosterd") : acts.value(act).oms,
                      QString::number(TFCvsComProc::SortProd(product)), act == 0 ? QVariant() : acts.value(act).max};
                rows.push_back(r);
                // push_back can move the rows in memory, so the iterator is taken again and not
                // reused.
                it = rows.end() - 1;
            }
            const QTime b = f("BeginTime").AsTime(), e = f("EndTime").AsTime();
            it->begin[dd - 1] = b;
            it->end[dd - 1] = e;
            // The absence is sought for exactly this booking's date, times, activity, client,
            // product and project.
            it->status[dd - 1] = TFEditActAfw::IsAfwezig(qAfw, f("Datum").AsDate(), b, e, act, client, product,
                                                         f("Project_Id").AsInteger())
                                     ? 2
                                     : 1;
        }
        if (FProgress) FProgress->Stop();
    }
    for (const Row& r : rows) {
        // The values go in by position and must follow the AddField calls in the constructor.
        QVariantList values{r.recNo, r.client, r.act, r.naam, r.oms, r.max, r.sortProd};
        for (int i = 0; i < 5; ++i) values << r.status[i];
        // A day without a booking gets a null time, so that it cannot be taken for midnight.
        for (int i = 0; i < 5; ++i) values << (r.status[i] ? QVariant(r.begin[i]) : QVariant());
        for (int i = 0; i < 5; ++i) values << (r.status[i] ? QVariant(r.end[i]) : QVariant());
        TWeek->AppendRecord(values);
    }
    // Act_Id follows Act for the page groups, and Client_Id follows Naam to keep clients with the
    // same name apart. RecNo comes last, so that several bookings on one day stay in the order in
    // which they were read, by begin time.
    TWeek->SetIndexFieldNames(PerDienst ? QStringLiteral("Act;Act_Id;SortProd;Naam;Client_Id;RecNo")
                                        : QStringLiteral("Act;Act_Id;Naam;Client_Id;RecNo"));
    TWeek->First();
}
