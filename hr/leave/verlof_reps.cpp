// TFMedwVerlofRep and TFMedwVerlofBudgetRep: the printed leave overviews.
#include "hr/leave/verlof_reps.h"

#include "hr/leave/leave_clock.h"
#include "hr/leave/leave_rep_common.h"
#include "hr/records/medw_records_common.h"
#include "platform/db/query.h"
#include "platform/report/items.h"
#include "platform/report/report.h"

using report::Band;
using report::BandType;
using report::Label;
using report::Report;

namespace {

const report::Font kVerlofRepPlain{QStringLiteral("Calibri"), 10};
const report::Font kVerlofRepBold{QStringLiteral("Calibri"), 10, true};
// On a landscape A4 page this is 297 less the two margins of 10 set in VerlofNewReport. The last
// number column must end before it: 253 in the first report and 274.2 in the budget report.
constexpr double kVerlofRepWidth = 277;
constexpr double kVerlofNameWidth = 70;

// A row's minutes of a column (an integer column of the statement).
qint64 VerlofMin(const report::RowRef& row, const char* field) {
    // The queries below wrap these columns in coalesce and cast them to signed, so a row without
    // matching leave gives 0 and a sum arrives as a whole number. A field name must match an alias
    // in the SQL of the report that reads it.
    return row.Value(QString::fromLatin1(field)).toLongLong();
}

// Replaces whatever rep held and returns a reference into it, so that reference lasts only until
// rep is reset. The two title labels start empty because their text depends on the arguments of
// Print; each Prepare finds them by name and fills them. The query is linked here while still
// closed.
Report& VerlofNewReport(std::unique_ptr<Report>& rep, db::Query* q) {
    rep = std::make_unique<Report>();
    Report& r = *rep;
    r.SetOrientation(QPageLayout::Landscape);
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kVerlofRepPlain);
    r.SetDataSet(q);
    r.SetCsvPageHeaderEveryPage(false);
    Band& title = r.AddBand(BandType::Title, 16, QStringLiteral("TitleBand1"));
    title.AddLabel({0, 0, kVerlofRepWidth, 8}, QString(), QStringLiteral("QRTitle"))
        .SetFont({QStringLiteral("Calibri"), 14, true});
    title.AddLabel({0, 9, kVerlofRepWidth, 6}, QString(), QStringLiteral("QRLPeriode"));
    return r;
}

// Header lines of a number column (up to three lines) and its detail and summary cells.
void VerlofColumn(Band& header, Band& detail, Band& summary, int index, double left, double width,
                  const QStringList& lines) {
    // Header lines are aligned to the bottom: one line lands at 10, two at 5.5 and 10, three at 1,
    // 5.5 and 10. The last line is thus level with the "Medewerker" label at 10. A fourth line
    // would start at -3.5, above the band.
    for (int i = 0; i < lines.size(); ++i) {
        Label& h = header.AddLabel({left, 1.0 + 4.5 * (3 - lines.size() + i), width, 4.5}, lines.at(i),
                                   QStringLiteral("H%1_%2").arg(index).arg(i));
        h.SetFont(kVerlofRepBold);
        h.SetAlignment(Qt::AlignRight);
    }
    // The item names built from the index (QRC detail, QRL rule, QRT total, H header) are the only
    // link to VerlofSetCell and VerlofShowColumn, so a name changed here must change there too.
    detail.AddLabel({left, 0.5, width, 5}, QString(), QStringLiteral("QRC%1").arg(index)).SetAlignment(Qt::AlignRight);
    summary.AddShape({left, 0.5, width, 0.3}, report::ShapeKind::HorizontalLine, QStringLiteral("QRL%1").arg(index));
    summary.AddLabel({left, 1.5, width, 5}, QString(), QStringLiteral("QRT%1").arg(index)).SetAlignment(Qt::AlignRight);
}

// Only visibility changes; the other columns keep their place, so a hidden column leaves a gap.
// The index must be one that VerlofColumn has built, because the first three items are used
// without a null check.
void VerlofShowColumn(Report& r, int index, bool on) {
    for (const QString& n : {QStringLiteral("QRC%1"), QStringLiteral("QRL%1"), QStringLiteral("QRT%1")})
        r.FindItem(n.arg(index))->SetVisible(on);
    // A column can have fewer than three header lines, so a missing one is skipped.
    for (int i = 0; i < 3; ++i)
        if (auto* h = r.FindItem(QStringLiteral("H%1_%2").arg(index).arg(i))) h->SetVisible(on);
}

// The kind is a name pattern with %1 for the column index: "QRC%1" with index 4 addresses the
// detail cell QRC4.
void VerlofSetCell(Report& r, const QString& kind, int index, const QString& text) {
    r.ItemAs<Label>(kind.arg(index)).SetCaption(text);
}

}  // namespace

// --- hours taken ---

TFMedwVerlofRep::TFMedwVerlofRep() : QRep(new db::Query) {
    Report& r = VerlofNewReport(rep_, QRep);
    Band& header = r.AddBand(BandType::ColumnHeader, 16, QStringLiteral("PageHeaderBand1"));
    header.AddLabel({0, 10, kVerlofNameWidth, 4.5}, QStringLiteral("Medewerker")).SetFont(kVerlofRepBold);
    // Spans 75 to 135, over columns 0 and 1, which run from 75 to 103 and from 105 to 133.
    Label& vorig = header.AddLabel({kVerlofNameWidth + 5, 1, 60, 4.5}, QStringLiteral("Van vorig jaar"));
    vorig.SetFont(kVerlofRepBold);
    vorig.SetAlignment(Qt::AlignHCenter);
    header.AddShape({0, 15.2, kVerlofRepWidth, 0.3}, report::ShapeKind::HorizontalLine);
    Band& detail = r.AddBand(BandType::Detail, 5.5, QStringLiteral("DetailBand1"));
    detail.AddLabel({0, 0.5, kVerlofNameWidth, 5}, QString(), QStringLiteral("QRMedewerker"));
    Band& summary = r.AddBand(BandType::Summary, 8, QStringLiteral("SummaryBand1"));
    summary.AddLabel({0, 1.5, kVerlofNameWidth, 5}, QStringLiteral("Totaal:")).SetFont(kVerlofRepBold);
    // The order here is the column index and must match the order of v in the detail handler; the
    // sixth head belongs to the row total, which is computed there and not queried.
    const QStringList heads[] = {{QStringLiteral("Verlofuren")},
                                 {QStringLiteral("Vit. uren")},
                                 {QStringLiteral("Verlof-"), QStringLiteral("uren")},
                                 {QStringLiteral("Vit.-"), QStringLiteral("uren")},
                                 {QStringLiteral("Verlofuren"), QStringLiteral("bovenwet.")},
                                 {QStringLiteral("Verlofuren"), QStringLiteral("totaal")}};
    // Columns start every 30 and are 28 wide, which leaves a gap of 2 between right-aligned
    // numbers.
    for (int i = 0; i < 6; ++i) VerlofColumn(header, detail, summary, i, kVerlofNameWidth + 5 + 30 * i, 28, heads[i]);
    // Fills the cells for the current row just before the band prints and adds the row to Tot on
    // the way. The totals are therefore right only if each row passes once after a reset. The
    // handlers capture this, so the object must stay at its address while the report exists.
    detail.BeforePrint = [this](Band&, bool&) {
        const report::RowRef row = rep_->CurrentRow();
        Report& rr = *rep_;
        rr.ItemAs<Label>(QStringLiteral("QRMedewerker")).SetCaption(row.AsString(QStringLiteral("longname")));
        const qint64 v[5] = {VerlofMin(row, "M4"), VerlofMin(row, "M9"), VerlofMin(row, "M1"), VerlofMin(row, "M3"),
                             VerlofMin(row, "M2")};
        // Sums the five amounts in whole minutes, so the total has no rounding drift: 480 + 0 +
        // 120 + 60 + 0 gives 660, or 11 hours.
        qint64 all = 0;
        for (int i = 0; i < 5; ++i) {
            VerlofSetCell(rr, QStringLiteral("QRC%1"), i, leaverep::Hours(v[i]));
            Tot[i] += v[i];
            all += v[i];
        }
        VerlofSetCell(rr, QStringLiteral("QRC%1"), 5, leaverep::Hours(all));
        Tot[5] += all;
    };
    // Reads Tot at print time, when the detail rows have been added, rather than when the handler
    // is set up.
    summary.BeforePrint = [this](Band&, bool&) {
        for (int i = 0; i < 6; ++i) VerlofSetCell(*rep_, QStringLiteral("QRT%1"), i, leaverep::Hours(Tot[i]));
    };
    leaverep::AddFooter(r, kVerlofRepWidth);
    // Starts a run from zero and from the first row. Without it a second run of the same report
    // would add to the old totals and print them doubled. The query is rewound only when open, as
    // it is closed before Prepare and after Print.
    r.BeforePrint = [this](Report&) {
        Tot = {};
        if (QRep->Active()) QRep->First();
    };
}

// QRep is a raw pointer created in the constructor and owned by this object.
TFMedwVerlofRep::~TFMedwVerlofRep() {
    QRep->Close();
    delete QRep;
}

// Needs VanDate and TotDate set by Print. Returns false only when no employee passes the filters;
// employees without leave still count as rows and print with zeros.
bool TFMedwVerlofRep::Prepare() {
    Report& r = *rep_;
    const QString title = QStringLiteral("Verlofuren opgenomen");
    r.SetTitle(title);
    r.ItemAs<Label>(QStringLiteral("QRTitle")).SetCaption(title);
    r.ItemAs<Label>(QStringLiteral("QRLPeriode"))
        .SetCaption(QStringLiteral("Periode: ") + medwrec::Dmy(VanDate) + QStringLiteral(" t/m ") + medwrec::Dmy(TotDate));
    leaverep::FillFooter(r, true);
    db::Params p{{QStringLiteral("Van"), VanDate}, {QStringLiteral("Tot"), TotDate}};
    QString sums;
    QString cols;
    // Builds matching pieces for the inner sums and the outer columns; category 4 yields a sum
    // named M4 and a column reading s.M4. The list must cover every M field the detail handler
    // reads. Each entry is rounded to minutes before summing: three entries of 0.33 hours count 20
    // each, so 60, where rounding their sum would give 59.
    for (int cat : {1, 2, 3, 4, 9}) {
        sums += QStringLiteral(", sum(if(VerlofCat_Id=%1, round(Uren*60), 0)) M%1").arg(cat);
        cols += QStringLiteral(", cast(coalesce(s.M%1, 0) as signed) M%1").arg(cat);
    }
    // The log is grouped per employee before the join, so there is one row per person however many
    // entries exist. Both period dates are included. The four texts go in with a single arg call,
    // so a percent sign inside one of them is not taken for a placeholder. Ident in the order
    // settles equal names.
    const QString sql = QStringLiteral("select m.Ident, %1 as longname%2 from medewerkers m "
                                       "left join teams tm on tm.Ident=m.Team_Id "
                                       "left join (select Medew_Id%3 from verlof_logboek where Datum between :Van and :Tot "
                                       "group by Medew_Id) s on s.Medew_Id=m.Ident "
                                       "where m.Active=1 and m.Deleted=0 and %4 order by m.Naam, m.Ident")
                            .arg(medwrec::LongNameSql(QStringLiteral("m")), cols, sums,
                                 leaverep::RegioFilter(QStringLiteral("tm.Regio_Id"), p));
    // RegioFilter receives p while the SQL is being built, so the query is opened afterwards with
    // that same p.
    medwrec::Open(*QRep, sql, p);
    QRep->First();
    Tot = {};
    return !QRep->IsEmpty();
}

// The dates are stored first because Prepare reads them from the members. The query has to stay
// open while the preview fetches rows, so it is closed after Guard returns, also when there was
// nothing to show.
void TFMedwVerlofRep::Print(const QDate& Van, const QDate& Tot_) {
    VanDate = Van;
    TotDate = Tot_;
    leaverep::Guard(QStringLiteral("TFMedwVerlofRep.Print"), [this] {
        if (Prepare()) rep_->Preview();
    });
    QRep->Close();
}

// --- the yearly budget ---

TFMedwVerlofBudgetRep::TFMedwVerlofBudgetRep() : QRep(new db::Query) {
    Report& r = VerlofNewReport(rep_, QRep);
    Band& header = r.AddBand(BandType::ColumnHeader, 16, QStringLiteral("PageHeaderBand1"));
    header.AddLabel({0, 10, kVerlofNameWidth, 4.5}, QStringLiteral("Medewerker")).SetFont(kVerlofRepBold);
    Band& detail = r.AddBand(BandType::Detail, 5.5, QStringLiteral("DetailBand1"));
    // Narrower than in the other report: the name ends at 62, as the first number column already
    // starts at 64.
    detail.AddLabel({0, 0.5, kVerlofNameWidth - 8, 5}, QString(), QStringLiteral("QRMedewerker"));
    Band& summary = r.AddBand(BandType::Summary, 8, QStringLiteral("SummaryBand1"));
    summary.AddLabel({0, 1.5, kVerlofNameWidth - 8, 5}, QStringLiteral("Totaal:")).SetFont(kVerlofRepBold);
    // Heads 0 to 8 match the nine amounts of a row; heads 9 and 10 belong to balances that fill
    // derives from them.
    const QStringList heads[] = {{QStringLiteral("Verlofuren")},
                                 {QStringLiteral("Vit. uren")},
                                 {QStringLiteral("[ Opgebouwd ]"), QStringLiteral("Verlof-"), QStringLiteral("uren")},
                                 {QStringLiteral("Vit.-"), QStringLiteral("uren")},
                                 {QStringLiteral("Verlof"), QStringLiteral("bovenw.")},
                                 {QStringLiteral("Over-"), QStringLiteral("uren")},
                                 {QStringLiteral("Verlofuren"), QStringLiteral("Totaal")},
                                 {QStringLiteral("Opgenomen"), QStringLiteral("Verlofuren"), QStringLiteral("Totaal")},
                                 {QStringLiteral("Gepland"), QStringLiteral("Verlofuren"), QStringLiteral("Totaal")},
                                 {QStringLiteral("Nog"), QStringLiteral("Plannen"), QStringLiteral("Totaal")},
                                 {QStringLiteral("Nog"), QStringLiteral("Opnemen"), QStringLiteral("Totaal")}};
    // Eleven columns must fit: the last starts at 64 + 10 * 19.2 = 256 and ends at 274.2. Prepare
    // repeats the 19.2 when it resizes the heading over the first two columns, so change both
    // together.
    constexpr double left0 = kVerlofNameWidth - 6, step = 19.2;
    // "Overgehouden van vorig jaar" over the two carried-over columns, on two lines.
    const char* const over[] = {"Overgehouden", "van vorig jaar"};
    // These lines sit at 1 and 5.5, free because columns 0 and 1 have a single header line at 10.
    // They are named so that Prepare can change their width.
    for (int i = 0; i < 2; ++i) {
        Label& l = header.AddLabel({left0, 1.0 + 4.5 * i, 2 * step - 1, 4.5}, QString::fromUtf8(over[i]),
                                   QStringLiteral("HOvergehouden%1").arg(i));
        l.SetFont({QStringLiteral("Calibri"), 8, true});
        l.SetAlignment(Qt::AlignHCenter);
    }
    for (int i = 0; i < 11; ++i) VerlofColumn(header, detail, summary, i, left0 + step * i, step - 1, heads[i]);
    header.AddShape({0, 15.2, kVerlofRepWidth, 0.3}, report::ShapeKind::HorizontalLine);
    // Fills the cells of one line (detail or summary) from its nine amounts.
    auto fill = [this](const QString& kind, const std::array<qint64, 9>& v) {
        // Amount 6 is the total, 7 what was taken and 8 what is planned. With 12000, 4800 and 2400
        // minutes, column 9 gets 4800 (80 hours) and column 10 gets 7200 (120 hours). Both go
        // below zero when more is booked than the total holds.
        for (int i = 0; i < 9; ++i) VerlofSetCell(*rep_, kind, i, leaverep::Hours(v[i]));
        VerlofSetCell(*rep_, kind, 9, leaverep::Hours(v[6] - v[7] - v[8], 2, false));
        VerlofSetCell(*rep_, kind, 10, leaverep::Hours(v[6] - v[7], 2, false));
    };
    // Captures fill by value, since the local variable is gone once the constructor ends.
    detail.BeforePrint = [this, fill](Band&, bool&) {
        const report::RowRef row = rep_->CurrentRow();
        rep_->ItemAs<Label>(QStringLiteral("QRMedewerker")).SetCaption(row.AsString(QStringLiteral("longname")));
        std::array<qint64, 9> v{VerlofMin(row, "B4"), VerlofMin(row, "B9"), VerlofMin(row, "B1"), VerlofMin(row, "B3"),
                                VerlofMin(row, "B2"), VerlofMin(row, "O6"), 0, VerlofMin(row, "Taken"),
                                VerlofMin(row, "Gepland")};
        // With 9600 leave, 1200 above-statutory, 600 carried over, no overtime, and 1200 and 300
        // vitality minutes, the total is 12900 with vitality hours and 11400 without.
        v[6] = v[2] + v[4] + v[0] + v[5] + (VitUren ? v[3] + v[1] : 0);
        // Clears the amounts of the two hidden columns, so their cells and totals agree with the
        // total that leaves them out.
        if (!VitUren) v[1] = v[3] = 0;
        // Must follow the computation of v[6], or the grand total in column 6 would stay zero.
        for (int i = 0; i < 9; ++i) Tot[i] += v[i];
        fill(QStringLiteral("QRC%1"), v);
    };
    // The balances are plain differences, so running fill on the summed amounts gives the same
    // result as adding up the balances of the rows.
    summary.BeforePrint = [this, fill](Band&, bool&) { fill(QStringLiteral("QRT%1"), Tot); };
    leaverep::AddFooter(r, kVerlofRepWidth);
    r.BeforePrint = [this](Report&) {
        Tot = {};
        if (QRep->Active()) QRep->First();
    };
}

TFMedwVerlofBudgetRep::~TFMedwVerlofBudgetRep() {
    QRep->Close();
    delete QRep;
}

// Reads Jaar and VitUren, so Print has to set them first. The result says whether there are
// employees to list, not whether they have a budget.
bool TFMedwVerlofBudgetRep::Prepare() {
    Report& r = *rep_;
    const QString title = (VitUren ? QStringLiteral("Verlofuren (incl. vitaliteitsuren) budget van: ")
                                   : QStringLiteral("Verlofuren (excl vitaliteitsuren) budget van: ")) +
                          QString::number(Jaar);
    r.SetTitle(title);
    r.ItemAs<Label>(QStringLiteral("QRTitle")).SetCaption(title);
    // The leave card's balance counts leave, above-statutory leave, leave carried over and
    // overtime, as this report without vitality hours does in "Nog plannen"; with them the
    // whole yearly budgets count, where the card has only the hours released so far.
    r.ItemAs<Label>(QStringLiteral("QRLPeriode")).SetCaption(VitUren ? kVitaliteitTelt : kKaartTelt);
    // Set in both directions on each run, because the same object can be printed again with the
    // other choice.
    VerlofShowColumn(r, 1, VitUren);
    VerlofShowColumn(r, 3, VitUren);
    // Without vitality hours the heading covers column 0 alone, 18.2 wide; with them it spans both
    // columns, 37.4 wide.
    for (int i = 0; i < 2; ++i) r.FindItem(QStringLiteral("HOvergehouden%1").arg(i))->SetWidth(VitUren ? 2 * 19.2 - 1 : 19.2 - 1);
    leaverep::FillFooter(r, true);
    // Today as the leave cards see it: one today for the workstation and the server.
    db::Params p{{QStringLiteral("Jaar"), Jaar},
                 {QStringLiteral("Begin"), QDate(Jaar, 1, 1)},
                 {QStringLiteral("Eind"), QDate(Jaar, 12, 31)},
                 {QStringLiteral("Vandaag"), leave::Today()}};
    // These categories decide what counts as taken or planned and must match the terms of v[6];
    // otherwise hours would be subtracted that the total never included. Overtime, category 6, is
    // absent because it adds to the total.
    const QString cats = VitUren ? QStringLiteral("1,2,3,4,9") : QStringLiteral("1,2,4");
    // Budgets and log entries are grouped separately before joining, so several rows on one side
    // cannot multiply the sums of the other. Categories 3 and 9 take UrenVast, the others Uren. An
    // entry dated today is taken and one dated tomorrow is planned, while overtime counts over the
    // whole year, also after today. For a past year nothing is left as planned.
    const QString sql =
        QStringLiteral("select m.Ident, %1 as longname, "
                       "cast(coalesce(b.B1, 0) as signed) B1, cast(coalesce(b.B2, 0) as signed) B2, "
                       "cast(coalesce(b.B3, 0) as signed) B3, cast(coalesce(b.B4, 0) as signed) B4, "
                       "cast(coalesce(b.B9, 0) as signed) B9, cast(coalesce(s.O6, 0) as signed) O6, "
                       "cast(coalesce(s.Taken, 0) as signed) Taken, cast(coalesce(s.Gepland, 0) as signed) Gepland "
                       "from medewerkers m left join teams tm on tm.Ident=m.Team_Id "
                       "left join (select Medew_Id, sum(if(VerlofCat_Id=1, round(Uren*60), 0)) B1, "
                       "sum(if(VerlofCat_Id=2, round(Uren*60), 0)) B2, sum(if(VerlofCat_Id=4, round(Uren*60), 0)) B4, "
                       "sum(if(VerlofCat_Id=3, round(UrenVast*60), 0)) B3, sum(if(VerlofCat_Id=9, round(UrenVast*60), 0)) B9 "
                       "from medew_verlof where Jaar=:Jaar group by Medew_Id) b on b.Medew_Id=m.Ident "
                       "left join (select Medew_Id, sum(if(VerlofCat_Id=6, round(Uren*60), 0)) O6, "
                       "sum(if(VerlofCat_Id in (%2) and Datum<=:Vandaag, round(Uren*60), 0)) Taken, "
                       "sum(if(VerlofCat_Id in (%2) and Datum>:Vandaag, round(Uren*60), 0)) Gepland "
                       "from verlof_logboek where Datum between :Begin and :Eind group by Medew_Id) s on s.Medew_Id=m.Ident "
                       "where m.Active=1 and m.Deleted=0 and %3 order by m.Naam, m.Ident")
            .arg(medwrec::LongNameSql(QStringLiteral("m")), cats, leaverep::RegioFilter(QStringLiteral("tm.Regio_Id"), p));
    medwrec::Open(*QRep, sql, p);
    QRep->First();
    Tot = {};
    return !QRep->IsEmpty();
}

// VitUren is read again by the detail handler during the preview, so it must keep its value until
// the preview is done.
void TFMedwVerlofBudgetRep::Print(int AJaar, bool AVitUren) {
    Jaar = AJaar;
    VitUren = AVitUren;
    leaverep::Guard(QStringLiteral("TFMedwVerlofBudgetRep.Print"), [this] {
        if (Prepare()) rep_->Preview();
    });
    QRep->Close();
}
