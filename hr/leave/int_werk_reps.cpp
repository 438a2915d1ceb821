// TFMedw_IntWerk_Rep, TFIntWerkBudgetRep and TFIntWerkInzetRep: the printed internal-work overviews.
#include "hr/leave/int_werk_reps.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "hr/leave/edit_int_uren_reg.h"
#include "hr/leave/leave_rep_common.h"
#include "hr/records/medw_records_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/items.h"
#include "platform/report/report.h"

using report::Band;
using report::BandType;
using report::Label;
using report::Report;

namespace {

// Default font for the labels that get no font of their own, because IntRepNew sets it on the
// report.
const report::Font kIntRepPlain{QStringLiteral("Calibri"), 10};
const report::Font kIntRepBold{QStringLiteral("Calibri"), 10, true};
// Right edge shared by the three layouts: their last column starts at 160 and is 30 wide, so 160 +
// 30 = 190. Full-width labels and the header rule use the same value, so changing it means moving
// the columns too.
constexpr double kIntRepWidth = 190;

// Builds the skeleton the three reports share: margins, font, data set, a title band with three
// empty labels and the column heads. The report is owned by rep and the returned reference is just
// a shortcut to it. The loop runs over heads and reads lefts and widths at the same index, so the
// three lists must be equally long. The query is attached here but not opened; each Prepare does
// that.
Report& IntRepNew(std::unique_ptr<Report>& rep, db::Query* q, const QStringList& heads, const QList<double>& lefts,
                  const QList<double>& widths) {
    rep = std::make_unique<Report>();
    Report& r = *rep;
    r.SetMargins(10, 10, 10, 10);
    r.SetDefaultFont(kIntRepPlain);
    r.SetDataSet(q);
    r.SetCsvPageHeaderEveryPage(false);
    Band& title = r.AddBand(BandType::Title, 22, QStringLiteral("TitleBand1"));
    // The title labels start empty and are filled by name in each Prepare, so the names here and
    // there must stay equal.
    title.AddLabel({0, 0, kIntRepWidth, 8}, QString(), QStringLiteral("QRTitle")).SetFont({QStringLiteral("Calibri"), 14, true});
    title.AddLabel({0, 9, kIntRepWidth, 6}, QString(), QStringLiteral("QRLPeriode"));
    title.AddLabel({0, 15, kIntRepWidth, 6}, QString(), QStringLiteral("QRLMedw"));
    Band& header = r.AddBand(BandType::ColumnHeader, 7, QStringLiteral("PageHeaderBand1"));
    for (int i = 0; i < heads.size(); ++i) {
        // Heads are numbered from 0, which lets a constructor reach one afterwards, such as
        // QRHead2 for the third column.
        Label& l = header.AddLabel({lefts.at(i), 1, widths.at(i), 5}, heads.at(i), QStringLiteral("QRHead%1").arg(i));
        l.SetFont(kIntRepBold);
        // The last column holds hours in each of the reports, so its head lines up right with the
        // figures below it.
        if (i == heads.size() - 1) l.SetAlignment(Qt::AlignRight);
    }
    header.AddShape({0, 6.5, kIntRepWidth, 0.3}, report::ShapeKind::HorizontalLine);
    return r;
}

// Finds the label by its name in the report, so a label renamed where it is added must be renamed
// in the calls as well.
void IntRepCaption(Report& r, const QString& name, const QString& text) { r.ItemAs<Label>(name).SetCaption(text); }

QString IntRepPeriode(const QDate& van, const QDate& tot) {
    return QStringLiteral("Periode: ") + medwrec::Dmy(van) + QStringLiteral(" t/m ") + medwrec::Dmy(tot);
}

// Each of the queries delivers its hours as a column Min in whole minutes. Totals are therefore
// exact integer sums, and conversion to hours happens just when a caption is written.
qint64 IntRepMin(const report::RowRef& row) { return row.Value(QStringLiteral("Min")).toLongLong(); }

}  // namespace

// --- one employee ---

TFMedw_IntWerk_Rep::TFMedw_IntWerk_Rep() : QRep(new db::Query) {
    // The lefts and widths repeat those of the detail labels further down, so a column has to be
    // moved in both places. The band handlers capture this, which ties them to this object and its
    // running totals.
    Report& r = IntRepNew(rep_, QRep, {QStringLiteral("Datum"), QStringLiteral("Beschrijving"), QStringLiteral("Uren")},
                          {0, 25, 160}, {24, 130, 30});
    // Print previews without looking at the number of rows, so an employee with no registrations
    // still gets a document with title and period.
    r.SetPrintIfEmpty(true);
    // The key joins ISO year and week into one number. 30 December 2024 falls in week 1 of 2025
    // and gives 2025 * 100 + 1 = 202501, which stays apart from week 1 of 2024, 202401.
    Band& week = r.AddGroupHeader(
        [](const report::RowRef& row) { return QVariant(row.AsInteger(QStringLiteral("Jaar")) * 100 + row.AsInteger(QStringLiteral("Week"))); },
        0, QStringLiteral("GHWeek"));
    // This header exists to reset the week's totals at the start of a group and to give the week
    // footer its group. It has no height and cancels its own printing.
    week.BeforePrint = [this](Band&, bool& print) {
        WeekTot = 0;
        WeekToegewezen = 0;
        print = false;
    };
    // Grouping goes by id and not by name, so two categories with the same name keep separate
    // totals. The caption repeats the week number because the week header itself is not printed.
    Band& cat = r.AddGroupHeader([](const report::RowRef& row) { return row.Value(QStringLiteral("CatId")); }, 6.5,
                                 QStringLiteral("GHCat"));
    cat.AddLabel({0, 1, kIntRepWidth, 5}, QString(), QStringLiteral("QRWeekCat")).SetFont(kIntRepBold);
    cat.BeforePrint = [this](Band&, bool&) {
        CatTot = 0;
        const report::RowRef row = rep_->CurrentRow();
        IntRepCaption(*rep_, QStringLiteral("QRWeekCat"),
                      QStringLiteral("Week: ") + QString::number(row.AsInteger(QStringLiteral("Week"))) + QStringLiteral("  ") +
                          row.AsString(QStringLiteral("Cat")));
    };
    Band& detail = r.AddBand(BandType::Detail, 5.5, QStringLiteral("DetailBand1"));
    detail.AddLabel({0, 0.5, 24, 5}, QString(), QStringLiteral("QRDatum"));
    detail.AddLabel({25, 0.5, 130, 5}, QString(), QStringLiteral("QRBeschrijving"));
    detail.AddLabel({160, 0.5, 30, 5}, QString(), QStringLiteral("QRUren")).SetAlignment(Qt::AlignRight);
    // Fills the line and adds its minutes to both running totals. The footers print those totals,
    // so the handler has to run once per row in a generation.
    detail.BeforePrint = [this](Band&, bool&) {
        const report::RowRef row = rep_->CurrentRow();
        const qint64 min = IntRepMin(row);
        IntRepCaption(*rep_, QStringLiteral("QRDatum"), medwrec::Dmy(row.Value(QStringLiteral("Datum")).toDate()));
        IntRepCaption(*rep_, QStringLiteral("QRBeschrijving"), row.AsString(QStringLiteral("Beschrijving")));
        IntRepCaption(*rep_, QStringLiteral("QRUren"), leaverep::Hours(min, 2, false));
        CatTot += min;
        WeekTot += min;
    };
    Band& catFoot = r.AddGroupFooter(cat, 6, QStringLiteral("GFCat"));
    catFoot.AddLabel({25, 0.5, 55, 5}, QStringLiteral("Urentotaal per categorie:"));
    catFoot.AddLabel({80, 0.5, 78, 5}, QString(), QStringLiteral("QRCatBudget"));
    catFoot.AddShape({160, 0.2, 30, 0.3}, report::ShapeKind::HorizontalLine);
    catFoot.AddLabel({160, 0.5, 30, 5}, QString(), QStringLiteral("QRCatTot")).SetAlignment(Qt::AlignRight);
    // Compares the hours of one category in one week with the weekly share of what was assigned.
    // With 2400 minutes assigned and 40 working weeks the share is 60; 45 registered minutes give
    // a difference of 15, and 75 give -15. A category without an assignment gets an empty text
    // instead of a comparison with zero.
    catFoot.BeforePrint = [this](Band&, bool&) {
        // The footers read their id and names from the current row, so they depend on that row
        // still belonging to the group being closed.
        const int catId = rep_->CurrentRow().AsInteger(QStringLiteral("CatId"));
        IntRepCaption(*rep_, QStringLiteral("QRCatTot"), leaverep::Hours(CatTot, 2, false));
        QString text;
        if (Toegewezen.contains(catId)) {
            const qint64 assigned = Toegewezen.value(catId);
            const qint64 share = leaverep::WeekShare(assigned, WerkWeken);
            text = QStringLiteral("(Toegewezen: ") + leaverep::Hours(share, 2, false) + QStringLiteral(", Weekverschil: ") +
                   leaverep::Hours(share - CatTot, 2, false) + QStringLiteral(")");
            // The full assigned minutes are added, not the share, so the week footer divides once
            // over the sum. This line is reached just for categories that have a registration in
            // the week; an assigned category without one does not count in the week's assigned
            // total.
            WeekToegewezen += assigned;
        }
        IntRepCaption(*rep_, QStringLiteral("QRCatBudget"), text);
        CatTot = 0;
    };
    Band& weekFoot = r.AddGroupFooter(week, 9, QStringLiteral("GFWeek"));
    weekFoot.AddLabel({0, 1.5, 60, 5}, QString(), QStringLiteral("QRWeekLabel")).SetFont(kIntRepBold);
    weekFoot.AddLabel({60, 1.5, 98, 5}, QString(), QStringLiteral("QRWeekBudget"));
    weekFoot.AddLabel({160, 1.5, 30, 5}, QString(), QStringLiteral("QRWeekTot")).SetAlignment(Qt::AlignRight);
    weekFoot.BeforePrint = [this](Band&, bool&) {
        IntRepCaption(*rep_, QStringLiteral("QRWeekLabel"),
                      QStringLiteral("Urentotaal week ") +
                          QString::number(rep_->CurrentRow().AsInteger(QStringLiteral("Week"))) + QStringLiteral(":"));
        IntRepCaption(*rep_, QStringLiteral("QRWeekTot"), leaverep::Hours(WeekTot, 1, false));
        // Dividing the sum avoids adding up rounded shares. Two categories of 100 minutes over 40
        // weeks give 200 / 40 = 5 here, while each share apart is 2.5 and has to be rounded first.
        // The figure can thus differ slightly from the sum of the category footers.
        const qint64 share = leaverep::WeekShare(WeekToegewezen, WerkWeken);
        IntRepCaption(*rep_, QStringLiteral("QRWeekBudget"),
                      QStringLiteral("(Toegewezen: ") + leaverep::Hours(share, 2, false) + QStringLiteral(", Weekverschil: ") +
                          leaverep::Hours(share - WeekTot, 2, false) + QStringLiteral(")"));
    };
    leaverep::AddFooter(r, kIntRepWidth);
    // Runs at the start of a generation, which can happen more than once for one opened query.
    // Without the reset and the return to the first row, a second pass would continue with the old
    // totals and position. The check on Active skips the rewind while the query is not open.
    r.BeforePrint = [this](Report&) {
        CatTot = WeekTot = WeekToegewezen = 0;
        if (QRep->Active()) QRep->First();
    };
}

// The query is a raw pointer owned by this object, so it is closed and deleted here. Copying is
// disabled in the header because two copies would delete the same query.
TFMedw_IntWerk_Rep::~TFMedw_IntWerk_Rep() {
    QRep->Close();
    delete QRep;
}

// Needs MedwId, VanDate and TotDate to be set. It fills the captions, loads the working weeks and
// assigned minutes the footers use, and opens the rows. Their order must follow the group nesting,
// week and then category, since a key that came back later would open a second group. CatId
// follows Cat in the sort to keep categories of equal name apart. The category is left-joined, so
// a registration without a matching category still prints, with an empty name.
void TFMedw_IntWerk_Rep::Prepare() {
    Report& r = *rep_;
    const QString title = QStringLiteral("Interne werkzaamheden");
    r.SetTitle(title);
    IntRepCaption(r, QStringLiteral("QRTitle"), title);
    IntRepCaption(r, QStringLiteral("QRLPeriode"), IntRepPeriode(VanDate, TotDate));
    {
        db::Query medw;
        // When the employee is not found the longname field is not read; the label says so and the
        // report continues.
        medw.SetConnection(&FData->DBConnection);
        IntRepCaption(r, QStringLiteral("QRLMedw"),
                      TFCvsComProc::GetMedw(medw, MedwId)
                          ? QStringLiteral("Medewerker: ") + medw.FieldByName(QStringLiteral("longname")).AsString()
                          : QStringLiteral("Medewerker niet gevonden"));
    }
    leaverep::FillFooter(r, false);
    // Read again at each Prepare, and before any band prints, because the footers divide by it.
    WerkWeken = leaverep::WerkWeken();
    const db::Params m{{QStringLiteral("M"), MedwId}};
    // Prepare can run again on the same object for another employee, whose categories must not mix
    // with the earlier ones.
    Toegewezen.clear();
    {
        db::Query assigned;
        // Grouping gives one row per category, so no insert replaces an earlier one. There is no
        // condition on the year because a category record carries its own Jaar, and its id
        // therefore already fixes the year.
        medwrec::Open(assigned,
                      QStringLiteral("select IntwerkCat_Id, cast(coalesce(sum(round(Uren*60)), 0) as signed) Min "
                                     "from medew_intwerk where Medew_Id=:M group by IntwerkCat_Id"),
                      m);
        for (assigned.First(); !assigned.Eof(); assigned.Next())
            Toegewezen.insert(assigned.FieldByName(QStringLiteral("IntwerkCat_Id")).AsInteger(),
                              assigned.FieldByName(QStringLiteral("Min")).AsLargeInt());
    }
    // ISO weeks with their own year, so the last days of December that belong to week 1 come
    // after the weeks before them.
    medwrec::Open(*QRep,
                  QStringLiteral("select l.Ident, l.Datum, l.Beschrijving, cast(round(l.Uren*60) as signed) Min, "
                                 "l.IntwerkCat_Id CatId, coalesce(c.Cat, '') Cat, yearweek(l.Datum, 3) div 100 Jaar, "
                                 "yearweek(l.Datum, 3) mod 100 Week from intwerk_logboek l "
                                 "left join enum_intwerkcat c on c.Ident=l.IntwerkCat_Id "
                                 "where l.Medew_Id=:M and l.Datum between :Van and :Tot "
                                 "order by Jaar, Week, Cat, CatId, l.Datum, l.Ident"),
                  {{QStringLiteral("M"), MedwId}, {QStringLiteral("Van"), VanDate}, {QStringLiteral("Tot"), TotDate}});
    QRep->First();
}

// Stores the arguments in the members that Prepare and the handlers read, then builds and previews
// inside the guard. The query is closed straight afterwards, so the preview must be done with the
// rows when it returns.
void TFMedw_IntWerk_Rep::Print(int AMedwId, const QDate& Van, const QDate& Tot) {
    MedwId = AMedwId;
    VanDate = Van;
    TotDate = Tot;
    leaverep::Guard(QStringLiteral("TFMedw_IntWerk_Rep.Print"), [this] {
        Prepare();
        rep_->Preview();
    });
    QRep->Close();
}

// --- the yearly budget ---

TFIntWerkBudgetRep::TFIntWerkBudgetRep() : QRep(new db::Query) {
    Report& r = IntRepNew(rep_, QRep,
                          {QStringLiteral("Medewerker"), QStringLiteral("Interne werkzaamheden"), QStringLiteral("Week budget"),
                           QStringLiteral("Jaar budget")},
                          {0, 62, 130, 160}, {60, 66, 28, 30});
    // The shared skeleton right-aligns just the last head; the week budget is a column of figures
    // too.
    r.ItemAs<Label>(QStringLiteral("QRHead2")).SetAlignment(Qt::AlignRight);
    // The team id is the key, and the query sorts by team name and then id, so teams of equal name
    // do not run together. Employees without a team come under an empty name through the left
    // join.
    Band& team = r.AddGroupHeader([](const report::RowRef& row) { return row.Value(QStringLiteral("Team_Id")); }, 7,
                                  QStringLiteral("GHTeam"));
    team.AddLabel({0, 1.5, kIntRepWidth, 5}, QString(), QStringLiteral("QRTeam")).SetFont(kIntRepBold);
    team.BeforePrint = [this](Band&, bool&) {
        IntRepCaption(*rep_, QStringLiteral("QRTeam"), QStringLiteral("Team: ") + rep_->CurrentRow().AsString(QStringLiteral("TeamNaam")));
    };
    Band& medw = r.AddGroupHeader([](const report::RowRef& row) { return row.Value(QStringLiteral("MwId")); }, 0,
                                  QStringLiteral("GHMedw"));
    // An unprinted header that starts the employee's subtotals at zero and marks the next line as
    // the first, the one that shows the name.
    medw.BeforePrint = [this](Band&, bool& print) {
        MedwWeek = MedwJaar = 0;
        FirstOfMedw = true;
        print = false;
    };
    Band& detail = r.AddBand(BandType::Detail, 5.5, QStringLiteral("DetailBand1"));
    detail.AddLabel({0, 0.5, 60, 5}, QString(), QStringLiteral("QRMedw"));
    detail.AddLabel({62, 0.5, 66, 5}, QString(), QStringLiteral("QRCat"));
    detail.AddLabel({130, 0.5, 28, 5}, QString(), QStringLiteral("QRWeek")).SetAlignment(Qt::AlignRight);
    detail.AddLabel({160, 0.5, 30, 5}, QString(), QStringLiteral("QRJaar")).SetAlignment(Qt::AlignRight);
    detail.BeforePrint = [this](Band&, bool&) {
        const report::RowRef row = rep_->CurrentRow();
        const qint64 year = IntRepMin(row);
        // The share is rounded per line, and the totals below add these rounded values, so the
        // week column adds up to what is printed. This differs from the week footer of the
        // one-employee report, which divides the summed minutes.
        const qint64 week = leaverep::WeekShare(year, WerkWeken);
        IntRepCaption(*rep_, QStringLiteral("QRMedw"), FirstOfMedw ? row.AsString(QStringLiteral("longname")) : QString());
        IntRepCaption(*rep_, QStringLiteral("QRCat"), row.AsString(QStringLiteral("Cat")));
        IntRepCaption(*rep_, QStringLiteral("QRWeek"), leaverep::Hours(week, 2, false));
        IntRepCaption(*rep_, QStringLiteral("QRJaar"), leaverep::Hours(year, 2, false));
        // Cleared after the name caption is written, so the employee's following lines leave that
        // column blank until the employee header sets it again.
        FirstOfMedw = false;
        MedwWeek += week;
        MedwJaar += year;
        TotWeek += week;
        TotJaar += year;
    };
    Band& medwFoot = r.AddGroupFooter(medw, 7, QStringLiteral("GFMedw"));
    medwFoot.AddLabel({0, 1, 128, 5}, QString(), QStringLiteral("QRMedwTotLabel")).SetFont(kIntRepBold);
    medwFoot.AddShape({130, 0.5, 60, 0.3}, report::ShapeKind::HorizontalLine);
    medwFoot.AddLabel({130, 1, 28, 5}, QString(), QStringLiteral("QRMedwWeek")).SetAlignment(Qt::AlignRight);
    medwFoot.AddLabel({160, 1, 30, 5}, QString(), QStringLiteral("QRMedwJaar")).SetAlignment(Qt::AlignRight);
    // Prints the subtotals gathered by the detail lines; the employee header clears them for the
    // next employee.
    medwFoot.BeforePrint = [this](Band&, bool&) {
        IntRepCaption(*rep_, QStringLiteral("QRMedwTotLabel"),
                      QStringLiteral("Totaal budget ") + rep_->CurrentRow().AsString(QStringLiteral("longname")));
        IntRepCaption(*rep_, QStringLiteral("QRMedwWeek"), leaverep::Hours(MedwWeek, 2, false));
        IntRepCaption(*rep_, QStringLiteral("QRMedwJaar"), leaverep::Hours(MedwJaar, 2, false));
    };
    Band& summary = r.AddBand(BandType::Summary, 9, QStringLiteral("SummaryBand1"));
    summary.AddLabel({0, 2, 128, 5}, QStringLiteral("Totaal budget alle interne werkzaamheden:")).SetFont(kIntRepBold);
    summary.AddLabel({130, 2, 28, 5}, QString(), QStringLiteral("QRTotWeek")).SetAlignment(Qt::AlignRight);
    summary.AddLabel({160, 2, 30, 5}, QString(), QStringLiteral("QRTotJaar")).SetAlignment(Qt::AlignRight);
    summary.BeforePrint = [this](Band&, bool&) {
        IntRepCaption(*rep_, QStringLiteral("QRTotWeek"), leaverep::Hours(TotWeek, 2, false));
        IntRepCaption(*rep_, QStringLiteral("QRTotJaar"), leaverep::Hours(TotJaar, 2, false));
    };
    leaverep::AddFooter(r, kIntRepWidth);
    // The grand totals are reset nowhere else, so without this a second generation of the same
    // document would print them doubled.
    r.BeforePrint = [this](Report&) {
        MedwWeek = MedwJaar = TotWeek = TotJaar = 0;
        FirstOfMedw = true;
        if (QRep->Active()) QRep->First();
    };
}

TFIntWerkBudgetRep::~TFIntWerkBudgetRep() {
    QRep->Close();
    delete QRep;
}

// Needs Jaar to be set. The joins keep assignments whose category belongs to that year and is not
// deleted, and whose employee is not deleted. The sort follows the groups, team and then employee,
// with the employee's id after the name so that namesakes stay separate.
bool TFIntWerkBudgetRep::Prepare() {
    Report& r = *rep_;
    const QString title = QStringLiteral("Budgetoverzicht interne werkzaamheden: ") + QString::number(Jaar);
    r.SetTitle(title);
    IntRepCaption(r, QStringLiteral("QRTitle"), title);
    IntRepCaption(r, QStringLiteral("QRLPeriode"), QString());
    IntRepCaption(r, QStringLiteral("QRLMedw"), QString());
    leaverep::FillFooter(r, true);
    WerkWeken = leaverep::WerkWeken();
    db::Params p{{QStringLiteral("Jaar"), Jaar}};
    medwrec::Open(*QRep,
                  QStringLiteral("select m.Ident MwId, %1 as longname, m.Team_Id, coalesce(tm.Naam, '') TeamNaam, c.Cat, "
                                 "cast(round(coalesce(a.Uren, 0)*60) as signed) Min from medew_intwerk a "
                                 "join enum_intwerkcat c on c.Ident=a.IntwerkCat_Id and c.Jaar=:Jaar and c.Deleted=0 "
                                 "join medewerkers m on m.Ident=a.Medew_Id left join teams tm on tm.Ident=m.Team_Id "
                                 "where m.Deleted=0 and %2 order by TeamNaam, m.Team_Id, m.Naam, m.Ident, c.Cat, c.Ident")
                      .arg(medwrec::LongNameSql(QStringLiteral("m")), leaverep::RegioFilter(QStringLiteral("tm.Regio_Id"), p)),
                  p);
    QRep->First();
    return !QRep->IsEmpty();
}

// Without rows Prepare returns false and no preview opens. The query is closed in either case.
void TFIntWerkBudgetRep::Print(int AJaar) {
    Jaar = AJaar;
    leaverep::Guard(QStringLiteral("TFIntWerkBudgetRep.Print"), [this] {
        if (Prepare()) rep_->Preview();
    });
    QRep->Close();
}

// --- deployment ---

TFIntWerkInzetRep::TFIntWerkInzetRep() : QRep(new db::Query) {
    Report& r = IntRepNew(rep_, QRep,
                          {QStringLiteral("Int. werk"), QStringLiteral("Functie"), QStringLiteral("Medewerker"),
                           QStringLiteral("Uren Inzet")},
                          {0, 62, 102, 160}, {60, 38, 56, 30});
    // An unprinted header that clears the category total; the category's name appears in the
    // detail line instead.
    Band& cat = r.AddGroupHeader([](const report::RowRef& row) { return row.Value(QStringLiteral("CatId")); }, 0,
                                 QStringLiteral("GHCat"));
    cat.BeforePrint = [this](Band&, bool& print) {
        CatTot = 0;
        print = false;
    };
    // The category id is part of the key so that a function does not run on into the next
    // category. With the same function X in categories 3 and 4, the keys 3|X and 4|X differ, while
    // X alone would not change.
    Band& func = r.AddGroupHeader(
        [](const report::RowRef& row) {
            return QVariant(row.AsString(QStringLiteral("CatId")) + QLatin1Char('|') + row.AsString(QStringLiteral("Functie")));
        },
        0, QStringLiteral("GHFunctie"));
    func.BeforePrint = [this](Band&, bool& print) {
        FuncTot = 0;
        print = false;
    };
    Band& detail = r.AddBand(BandType::Detail, 5.5, QStringLiteral("DetailBand1"));
    detail.AddLabel({0, 0.5, 60, 5}, QString(), QStringLiteral("QRCat"));
    detail.AddLabel({62, 0.5, 38, 5}, QString(), QStringLiteral("QRFunctie"));
    detail.AddLabel({102, 0.5, 56, 5}, QString(), QStringLiteral("QRMedw"));
    detail.AddLabel({160, 0.5, 30, 5}, QString(), QStringLiteral("QRUren")).SetAlignment(Qt::AlignRight);
    // Prints category and function just where they change. For the rows (3, A), (3, A), (3, B),
    // (4, B) the first shows both, the second neither, the third just B, and the fourth the new
    // category and B again.
    detail.BeforePrint = [this](Band&, bool&) {
        const report::RowRef row = rep_->CurrentRow();
        const int catId = row.AsInteger(QStringLiteral("CatId"));
        const QString functie = row.AsString(QStringLiteral("Functie"));
        const bool newCat = catId != PrevCat;
        IntRepCaption(*rep_, QStringLiteral("QRCat"),
                      newCat ? row.AsString(QStringLiteral("Cat")) + QStringLiteral(" (") + row.AsString(QStringLiteral("CatJaar")) +
                                   QStringLiteral(")")
                             : QString());
        // A new category shows its function even if the text equals the previous line's, as the
        // function starts a new group there.
        IntRepCaption(*rep_, QStringLiteral("QRFunctie"), newCat || functie != PrevFunctie ? functie : QString());
        IntRepCaption(*rep_, QStringLiteral("QRMedw"), row.AsString(QStringLiteral("longname")));
        const qint64 min = IntRepMin(row);
        IntRepCaption(*rep_, QStringLiteral("QRUren"), leaverep::Hours(min, 2, false));
        // The previous values may be replaced only after both comparisons above, otherwise no line
        // would ever count as a change.
        PrevCat = catId;
        PrevFunctie = functie;
        FuncTot += min;
        CatTot += min;
        Tot += min;
    };
    // The function footer belongs to the inner group and the category footer to the outer one.
    // Both totals grow in the detail lines side by side, so neither footer has to pass its sum on.
    Band& funcFoot = r.AddGroupFooter(func, 6.5, QStringLiteral("GFFunctie"));
    funcFoot.AddLabel({0, 1, 158, 5}, QString(), QStringLiteral("QRFuncLabel"));
    funcFoot.AddShape({160, 0.5, 30, 0.3}, report::ShapeKind::HorizontalLine);
    funcFoot.AddLabel({160, 1, 30, 5}, QString(), QStringLiteral("QRFuncTot")).SetAlignment(Qt::AlignRight);
    funcFoot.BeforePrint = [this](Band&, bool&) {
        const report::RowRef row = rep_->CurrentRow();
        IntRepCaption(*rep_, QStringLiteral("QRFuncLabel"),
                      QStringLiteral("Totaal inzet van de functie (") + row.AsString(QStringLiteral("Cat")) + QStringLiteral(" / ") +
                          row.AsString(QStringLiteral("Functie")) + QStringLiteral("):"));
        IntRepCaption(*rep_, QStringLiteral("QRFuncTot"), leaverep::Hours(FuncTot, 2, false));
    };
    Band& catFoot = r.AddGroupFooter(cat, 8, QStringLiteral("GFCat"));
    catFoot.AddLabel({0, 1.5, 158, 5}, QString(), QStringLiteral("QRCatLabel")).SetFont(kIntRepBold);
    catFoot.AddLabel({160, 1.5, 30, 5}, QString(), QStringLiteral("QRCatTot")).SetAlignment(Qt::AlignRight);
    catFoot.BeforePrint = [this](Band&, bool&) {
        IntRepCaption(*rep_, QStringLiteral("QRCatLabel"),
                      QStringLiteral("Totaal inzet de interne werkzaamheden (") +
                          rep_->CurrentRow().AsString(QStringLiteral("Cat")) + QStringLiteral("):"));
        IntRepCaption(*rep_, QStringLiteral("QRCatTot"), leaverep::Hours(CatTot, 2, false));
    };
    Band& summary = r.AddBand(BandType::Summary, 9, QStringLiteral("SummaryBand1"));
    summary.AddLabel({0, 2, 158, 5}, QStringLiteral("Totaal budget alle interne werkzaamheden:")).SetFont(kIntRepBold);
    summary.AddLabel({160, 2, 30, 5}, QString(), QStringLiteral("QRTot")).SetAlignment(Qt::AlignRight);
    // Tot runs over the whole document and is cleared only when a generation starts.
    summary.BeforePrint = [this](Band&, bool&) { IntRepCaption(*rep_, QStringLiteral("QRTot"), leaverep::Hours(Tot, 2, false)); };
    leaverep::AddFooter(r, kIntRepWidth);
    // Each generation (preview, print, export) starts without a previous line.
    r.BeforePrint = [this](Report&) {
        FuncTot = CatTot = Tot = 0;
        PrevCat = -1;
        PrevFunctie.clear();
        if (QRep->Active()) QRep->First();
    };
}

TFIntWerkInzetRep::~TFIntWerkInzetRep() {
    QRep->Close();
    delete QRep;
}

// Needs the dates and CatId to be set, and returns whether there is anything to print. Both dates
// are included in the period. Unlike the budget report there is no condition on Deleted, so hours
// of deleted employees and categories still count.
bool TFIntWerkInzetRep::Prepare() {
    Report& r = *rep_;
    const QString title = QStringLiteral("Inzet Interne werkzaamheden");
    r.SetTitle(title);
    IntRepCaption(r, QStringLiteral("QRTitle"), title);
    IntRepCaption(r, QStringLiteral("QRLPeriode"), IntRepPeriode(VanDate, TotDate));
    IntRepCaption(r, QStringLiteral("QRLMedw"), QString());
    leaverep::FillFooter(r, true);
    db::Params p{{QStringLiteral("Van"), VanDate}, {QStringLiteral("Tot"), TotDate}};
    // Stays empty for all categories, which leaves the query without that condition. Otherwise the
    // text starts with a space and "and" because it is pasted directly behind the region filter,
    // and its parameter is added together with it.
    QString cat;
    if (CatId != 0) {
        cat = QStringLiteral(" and l.IntwerkCat_Id=:Cat");
        p.append({QStringLiteral("Cat"), CatId});
    }
    // Gives one line per category, function and employee. Minutes are rounded per registration
    // before summing, as the one-employee report does per line, so both agree: three times 0.33
    // hours is 3 * 20 = 60 minutes, whereas rounding the sum of 0.99 hours would give 59.
    // Employees without a function fall under an empty function name.
    medwrec::Open(*QRep,
                  QStringLiteral("select c.Ident CatId, c.Cat, c.Jaar CatJaar, coalesce(f.IntFunctie, '') Functie, "
                                 "m.Ident MwId, %1 as longname, cast(sum(round(l.Uren*60)) as signed) Min "
                                 "from intwerk_logboek l join enum_intwerkcat c on c.Ident=l.IntwerkCat_Id "
                                 "join medewerkers m on m.Ident=l.Medew_Id left join teams tm on tm.Ident=m.Team_Id "
                                 "left join enum_functies f on f.Ident=m.Functie "
                                 "where l.Datum between :Van and :Tot and %2%3 "
                                 "group by c.Ident, c.Cat, c.Jaar, Functie, m.Ident, m.Naam, longname "
                                 "order by c.Cat, c.Ident, Functie, m.Naam, m.Ident")
                      .arg(medwrec::LongNameSql(QStringLiteral("m")), leaverep::RegioFilter(QStringLiteral("tm.Regio_Id"), p), cat),
                  p);
    QRep->First();
    PrevCat = -1;
    PrevFunctie.clear();
    return !QRep->IsEmpty();
}

// Shared end of Print and PrintCat, which set the dates and CatId first. Nothing is previewed when
// Prepare finds no rows.
void TFIntWerkInzetRep::Run() {
    leaverep::Guard(QStringLiteral("TFIntWerkInzetRep.Print"), [this] {
        if (Prepare()) rep_->Preview();
    });
    QRep->Close();
}

// The parameter is called Tot_ because Tot is the member with the running grand total.
void TFIntWerkInzetRep::Print(const QDate& Van, const QDate& Tot_) {
    VanDate = Van;
    TotDate = Tot_;
    // Set explicitly, since an earlier PrintCat on the same object may have left a category
    // behind.
    CatId = 0;
    Run();
}

void TFIntWerkInzetRep::PrintCat(const QDate& Van, const QDate& Tot_) {
    VanDate = Van;
    TotDate = Tot_;
    // Uses the existing picker form if there is one and otherwise makes a temporary one. That one
    // is owned here and lives until the function ends, so pick stays valid during the selection.
    std::unique_ptr<TFSelectIntWerk> own;
    TFSelectIntWerk* pick = FSelectIntWerk;
    if (!pick) {
        own = std::make_unique<TFSelectIntWerk>();
        pick = own.get();
    }
    // A result of 0 has the same meaning as in Print: Prepare then adds no category condition.
    CatId = pick->Select(0);
    Run();
}
