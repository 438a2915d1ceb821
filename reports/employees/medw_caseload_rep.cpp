// TFMedwCaseloadRep: the caseload report of one employee.
#include "reports/employees/medw_caseload_rep.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "platform/db/query.h"
#include "platform/report/standard_bands.h"
#include "platform/ui/format.h"

#include <stdexcept>

using namespace repform;

namespace {

// Takes whole minutes. The divisor 60.0 keeps the fraction, so 90 minutes go on as 1.5 hours; an
// integer division would drop the half hour.
QString Hm(int minutes) { return TFCvsComProc::HrsToStr(minutes / 60.0); }
// A budget: "---" when there is none; a tiny budget prints as 00:00.
QString BudgetText(double hours) { return hours == 0 ? QStringLiteral("---") : TFCvsComProc::HrsToStr(hours); }
// The decimal partner of Hm for the capacity box: 90 minutes become 1.5 and print with two
// decimals.
QString CaseloadDec(int minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), minutes / 60.0); }

// 1 January 2000 stands for a missing date: printed empty, never red.
QDate RealDate(const QDate& d) { return d.isValid() && d != QDate(2000, 1, 1) ? d : QDate(); }

const QColor kRed(Qt::red);
const QColor kCaseloadGreen(0, 128, 0);

// Opens a look-up on the main connection; throws when the database refused it (logged there).
void CaseloadLookup(db::Query& q, const QString& sql, const db::Params& params = {}) {
    // The query needs its connection before SetSQL hands it the statement.
    q.SetConnection(&FData->DBConnection);
    // The result of SetSQL is not looked at here; a refusal shows as a changed failure count, so
    // the count is noted directly before the call.
    const int before = FData->FailCount();
    FData->SetSQL(q, sql, params);
    // Without this throw a refused query would pass for an empty result: MaySee would answer no
    // and LoadIntWerk would count no internal hours.
    if (FData->FailCount() != before) throw std::runtime_error("a look-up of the caseload report was refused");
}

}  // namespace

// The bands are built once, before any data is loaded. Their BeforePrint functions read the
// members while printing, so Prepare may fill Lines and the totals afterwards.
TFMedwCaseloadRep::TFMedwCaseloadRep() : TFRepForm("TFMedwCaseloadRep", QPageLayout::Landscape) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    BuildBands();
}

QString TFMedwCaseloadRep::NoRows() { return QStringLiteral("Er is geen caseload van deze medewerker om te tonen."); }

// The share of minutes in whole, without the percent sign, which the caller adds. 600 of 2400
// gives 25 with two decimals; a whole of 0 gives zero instead of a division by zero.
QString TFMedwCaseloadRep::Percent(int minutes, int whole) {
    return ui::FormatFloat(QStringLiteral("#,##0.00"), whole == 0 ? 0.0 : double(minutes) / double(whole) * 100.0);
}

// Lays out the report and ties each band to the data of Prepare. The five share bands hang in a
// chain under the detail band. Under the summary follow, also as a chain, the internal-work list,
// its total, the capacity box and the contract remark. A band put elsewhere in a chain changes the
// printed order.
void TFMedwCaseloadRep::BuildBands() {
    report::Report& r = QuickRep1();
    // Each entry gives caption, item name, left, width and, for the hours, right alignment. The
    // item names are used again by the detail band, so renaming one means changing the ItemAs
    // calls too. MBijzonderheden must stay last, because lineCols is made by dropping the last
    // entry.
    const std::vector<Column> cols = {{QStringLiteral("Client naam"), QStringLiteral("clName"), 2, 56},
                                      {QStringLiteral("Indicatie"), QStringLiteral("LBeginDate"), 59, 22},
                                      {QStringLiteral("Indicatie"), QStringLiteral("LEndDate"), 82, 22},
                                      {QStringLiteral("Traject"), QStringLiteral("LTraject"), 105, 62},
                                      {QStringLiteral("Uren"), QStringLiteral("LBudget"), 168, 18, true},
                                      {QStringLiteral("Afwijkend"), QStringLiteral("LAfwBudget"), 187, 20, true},
                                      {QStringLiteral("Caseload"), QStringLiteral("LCaseload"), 208, 18, true},
                                      {QStringLiteral("Bijzonderheden"), QStringLiteral("MBijzonderheden"), 228, 48}};
    report::Band& header = AddPageHeader(cols, false);
    AddCaptionLine(header, cols,
                   {QStringLiteral("Woonplaats"), QStringLiteral("Begindatum"), QStringLiteral("Einddatum"), {}, QStringLiteral("budget"),
                    QStringLiteral("budget"), QStringLiteral("per week"), {}});
    // The third caption line's names must differ from the second's.
    const std::vector<Column> third = {cols[4], cols[5]};
    // The copies keep left and width, so the third caption line stays right above the two budget
    // columns.
    std::vector<Column> renamed = third;
    for (Column& c : renamed) c.name = QStringLiteral("3") + c.name;
    AddCaptionLine(header, renamed, {QStringLiteral("per week"), QStringLiteral("per week")});
    // With the "Comma Separated" export the head is written once.
    r.SetCsvPageHeaderEveryPage(false);

    report::Band& detail = r.AddBand(report::BandType::Detail, 11, QStringLiteral("QRBand2"));
    for (const Column& c : cols) {
        // The remarks may run over several lines, so this column gets a word-wrapping memo further
        // down instead of a label.
        if (c.name == QLatin1String("MBijzonderheden")) continue;
        // The label takes the column's name; BeforePrint finds LBeginDate and LEndDate by it.
        report::Label& l = detail.AddLabel({c.left, 0.3, c.width, 5}, QString(), c.name);
        l.SetFont(kLine);
        if (c.right) l.SetAlignment(Qt::AlignRight);
    }
    detail.AddLabel({2, 5.3, 56, 5}, QString(), QStringLiteral("Woonplaats")).SetFont(kLine);
    report::Memo& memo = detail.AddMemo({228, 0.3, 48, 5}, QString(), QStringLiteral("MBijzonderheden"));
    memo.SetFont(kSmall);
    memo.SetWordWrap(true);
    // Seven columns remain, matching the seven values given to Fill. The print function keeps its
    // own copy, as cols is gone once BuildBands returns.
    const std::vector<Column> lineCols(cols.begin(), cols.end() - 1);
    detail.BeforePrint = [this, lineCols](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        // Lines is indexed by the row number of the query. A row outside the vector gives null and
        // prints nothing.
        const Line* line = row.Row() >= 0 && size_t(row.Row()) < Lines.size() ? &Lines[size_t(row.Row())] : nullptr;
        // Rows that the walk in Prepare did not report are still in the query; this test keeps
        // them off the paper, so the printed rows agree with TotUren.
        print = line && line->counts;
        if (!print) return;
        const QDate begin = RealDate(row.Value(QStringLiteral("BeginDate")).toDate());
        const QDate end = RealDate(row.Value(QStringLiteral("EndDate")).toDate());
        // The values must stand in the order of lineCols. Dates and names come from the query row,
        // budgets and minutes from what Prepare stored for it.
        Fill(band, lineCols,
             {row.AsString(QStringLiteral("clName")), Dmy(begin), Dmy(end), line->traject, BudgetText(line->res.BudgetUren),
              BudgetText(line->res.AfwBudget), Hm(line->minutes)});
        band.ItemAs<report::Label>(QStringLiteral("Woonplaats")).SetCaption(row.AsString(QStringLiteral("Woonplaats")));
        // An end date before Today prints red; one equal to Today stays black. Black is set
        // explicitly because the same label serves every row and would otherwise keep the red of
        // an earlier one.
        band.ItemAs<report::Label>(QStringLiteral("LEndDate")).SetFontColor(end.isValid() && end < Today ? kRed : QColor(Qt::black));
        // The mirror case: an indication that begins after Today is red, one that begins on Today
        // is black.
        band.ItemAs<report::Label>(QStringLiteral("LBeginDate")).SetFontColor(begin.isValid() && begin > Today ? kRed : QColor(Qt::black));
        band.ItemAs<report::Memo>(QStringLiteral("MBijzonderheden")).SetText(line->remarks);
    };

    // The other responsibles' shares under the client row (none under a project).
    report::Band* parent = &detail;
    // Index 0 to 3 are the responsibles 1 to 4, index 4 is the regievoerder. The item names count
    // from 1, the arrays in Line from 0.
    for (int k = 0; k < 5; ++k) {
        report::Band& child = r.AddChild(*parent, 5, QStringLiteral("ChildInzet%1").arg(k + 1));
        child.AddLabel({20, 0, 45, 5}, k < 4 ? QStringLiteral("Inzet verantwoordelijke %1:").arg(k + 1) : QStringLiteral("Inzet regievoerder:"),
                       QStringLiteral("LInzet%1").arg(k + 1))
            .SetFont(kSmall);
        child.AddLabel({66, 0, 100, 5}, QString(), QStringLiteral("LInzetNaam%1").arg(k + 1)).SetFont(kSmall);
        report::Label& share = child.AddLabel({208, 0, 18, 5}, QString(), QStringLiteral("LInzetUren%1").arg(k + 1));
        share.SetFont(kSmall);
        share.SetAlignment(Qt::AlignRight);
        // k is captured by value, since the loop has ended long before the band prints.
        child.BeforePrint = [this, k](report::Band& band, bool& print) {
            const int row = QuickRep1().CurrentRow().Row();
            const Line* line = row >= 0 && size_t(row) < Lines.size() ? &Lines[size_t(row)] : nullptr;
            // An empty name is the sign for no share. Prepare leaves it empty for the employee's
            // own slot, an unused slot, a load of 0 and a person without a name.
            print = line && !line->inzetName[size_t(k)].isEmpty();
            if (!print) return;
            band.ItemAs<report::Label>(QStringLiteral("LInzetNaam%1").arg(k + 1)).SetCaption(line->inzetName[size_t(k)]);
            band.ItemAs<report::Label>(QStringLiteral("LInzetUren%1").arg(k + 1)).SetCaption(line->inzetShare[size_t(k)]);
        };
        // The next share hangs under this one, which keeps the five in order below the client row.
        parent = &child;
    }

    report::Band& summary = r.AddBand(report::BandType::Summary, 8, QStringLiteral("QRBand3"));
    summary.AddHorizontalLine(0, 0.5, Width());
    summary.AddLabel({105, 1.5, 100, 5.5}, QStringLiteral("Client uren:"), QStringLiteral("LClientUren")).SetFont(kLine.Bold());
    report::Label& tot = summary.AddLabel({208, 1.5, 18, 5.5}, QString(), QStringLiteral("LTotUren"));
    tot.SetFont(kLine.Bold());
    tot.SetAlignment(Qt::AlignRight);
    summary.BeforePrint = [this](report::Band& band, bool&) { band.ItemAs<report::Label>(QStringLiteral("LTotUren")).SetCaption(Hm(TotUren)); };

    report::Band& intWerk = r.AddChild(summary, 6, QStringLiteral("ChildIntWerk"));
    intWerk.AddMemo({105, 0.5, 100, 5}, QString(), QStringLiteral("MIntWerkCat")).SetFont(kLine);
    report::Memo& intHours = intWerk.AddMemo({208, 0.5, 18, 5}, QString(), QStringLiteral("MIntWerkUren"));
    intHours.SetFont(kLine);
    intHours.SetAlignment(Qt::AlignRight);
    // Two memos side by side form one table, so both need the same number of lines. With two
    // categories each gets three: the heading and two entries, where the heading's hours are an
    // empty line.
    intWerk.BeforePrint = [this](report::Band& band, bool&) {
        QStringList cats, hours;
        if (!IntCats.isEmpty()) {
            cats << QStringLiteral("Interne werkzaamheden toegewezen uren:");
            hours << QString();
            for (const QString& c : IntCats) cats << QStringLiteral("     ") + c;
            hours << IntHours;
        }
        band.ItemAs<report::Memo>(QStringLiteral("MIntWerkCat")).SetLines(cats);
        band.ItemAs<report::Memo>(QStringLiteral("MIntWerkUren")).SetLines(hours);
    };

    report::Band& intTot = r.AddChild(intWerk, 7, QStringLiteral("ChildIntUren"));
    intTot.AddLabel({105, 1, 100, 5.5}, QStringLiteral("Interne uren:"), QStringLiteral("LInterneUren")).SetFont(kLine.Bold());
    report::Label& intSum = intTot.AddLabel({208, 1, 18, 5.5}, QString(), QStringLiteral("LIntUren"));
    intSum.SetFont(kLine.Bold());
    intSum.SetAlignment(Qt::AlignRight);
    intTot.BeforePrint = [this](report::Band& band, bool&) { band.ItemAs<report::Label>(QStringLiteral("LIntUren")).SetCaption(Hm(IntUren)); };

    // The capacity box: hh:mm over the decimal value and its share of the available hours.
    report::Band& box = r.AddChild(intTot, 24, QStringLiteral("ChildCapaciteit"));
    box.AddShape({20, 1, 250, 22}, report::ShapeKind::Rectangle, QStringLiteral("QRShapeCap"));
    box.AddLabel({22, 2, 40, 5.5}, QStringLiteral("Caseload:"), QStringLiteral("LCapCaption")).SetFont(kCaption);
    // The order is that of the values in BeforePrint: index 0 to 4 match values[0] to values[4],
    // index 5 is the productivity. Six columns at a step of 41 end at 267, inside the box that
    // ends at 270.
    static const char* const heads[6] = {"Beschikbare uren", "Interne uren", "Beschikbare-Int uren", "Client uren", "Ruimte", "Productiviteit"};
    for (int i = 0; i < 6; ++i) {
        const double left = 22 + i * 41;
        report::Label& h = box.AddLabel({left, 8, 40, 5}, QString::fromLatin1(heads[i]), QStringLiteral("LCapHead%1").arg(i));
        h.SetFont(i == 4 ? kLine.Bold() : kLine);
        box.AddLabel({left, 13, 40, 5}, QString(), QStringLiteral("LCapHm%1").arg(i)).SetFont(i == 4 ? kLine.Bold() : kLine);
        box.AddLabel({left, 18, 40, 5}, QString(), QStringLiteral("LCapDec%1").arg(i)).SetFont(kLine);
    }
    box.BeforePrint = [this](report::Band& band, bool&) {
        const int H = Beschikbaar;
        // Example in minutes: 2400 available, 300 internal and 1800 client hours give 2100 after
        // internal work and 300 room. The room is negative when the employee is overbooked.
        const int values[5] = {H, IntUren, H - IntUren, TotUren, H - IntUren - TotUren};
        for (int i = 0; i < 5; ++i) {
            band.ItemAs<report::Label>(QStringLiteral("LCapHm%1").arg(i)).SetCaption(Hm(values[i]));
            // Percentages are taken of the available hours, so the first column, being the whole
            // itself, shows none. In the example above the others are 12.5, 87.5, 75 and 12.5.
            band.ItemAs<report::Label>(QStringLiteral("LCapDec%1").arg(i))
                .SetCaption(i == 0 ? CaseloadDec(values[i]) : CaseloadDec(values[i]) + QStringLiteral(" (") + Percent(values[i], H) + QStringLiteral("%)"));
        }
        // Green needs real room: exactly full or overbooked prints black.
        band.ItemAs<report::Label>(QStringLiteral("LCapHm4")).SetFontColor(TotUren < H - IntUren ? kCaseloadGreen : QColor(Qt::black));
        // Client hours as part of all available hours, internal work not deducted: 1800 of 2400 is
        // 75. Without available hours it is 0. The decimal line under this column stays empty, as
        // the loop above stops at index 4.
        const double productivity = H == 0 ? 0.0 : double(TotUren) / double(H) * 100.0;
        band.ItemAs<report::Label>(QStringLiteral("LCapHm5")).SetCaption(ui::FormatFloat(QStringLiteral("#,##0.0"), productivity) + QLatin1Char('%'));
    };

    report::Band& remark = r.AddChild(box, 6, QStringLiteral("ChildContractOpm"));
    remark.AddLabel({20, 0.5, 60, 5}, QStringLiteral("Opmerking bij contracturen:"), QStringLiteral("LContractOpm")).SetFont(kLine.Bold());
    report::Memo& opm = remark.AddMemo({82, 0.5, 190, 5}, QString(), QStringLiteral("MContractOpm"));
    opm.SetFont(kLine);
    opm.SetWordWrap(true);
    remark.BeforePrint = [this](report::Band& band, bool& print) {
        // A remark of spaces alone counts as none, and the band is left out.
        print = !ContractUrenOpm.trimmed().isEmpty();
        band.ItemAs<report::Memo>(QStringLiteral("MContractOpm")).SetText(ContractUrenOpm);
    };
    AddFooter();
}

// Builds the text of the Traject column from the product number. Products 0 and 6 look at the
// request status first, then at the kind of re-indication. An unknown product gives an empty text.
// It reads verzoek_, so LoadVerzoek must have run before.
QString TFMedwCaseloadRep::TrajectText(const report::RowRef& row) const {
    const int product = row.AsInteger(QStringLiteral("Product"));
    const QString status = TFCvsComProc::StatusToStr(row.AsInteger(QStringLiteral("Status")));
    const int indId = row.AsInteger(QStringLiteral("indId"));
    switch (product) {
    case 0:
    case 6: {
        const int tw = row.AsInteger(QStringLiteral("twStatus"));
        QString middle;
        if (indId > 0 && (tw == 1 || tw == 2)) {
            middle = QStringLiteral("Verzoek ");
        } else if (const auto it = verzoek_.constFind(indId); indId > 0 && (tw == 5 || tw == 6) && it != verzoek_.constEnd()) {
            // Several flags may be set together, and each adds its own word in this fixed order:
            // her and urenPlus give "Wijzig: Her, Uren+, ".
            middle = QStringLiteral("Wijzig: ");
            if (it->her) middle += QStringLiteral("Her, ");
            if (it->indPlus) middle += QStringLiteral("Ind+, ");
            if (it->indMin) middle += QStringLiteral("Ind-, ");
            if (it->urenPlus) middle += QStringLiteral("Uren+, ");
            if (it->urenMin) middle += QStringLiteral("Uren-, ");
            if (it->eind) middle += QStringLiteral("Eind, ");
        } else {
            // Also reached when twStatus is 5 or 6 but LoadVerzoek found no request for the
            // indication. Values other than 1 to 3 fall back to the status text.
            switch (row.AsInteger(QStringLiteral("Herindicatie"))) {
            case 1: middle = QStringLiteral("Herindicatie"); break;
            case 2: middle = QStringLiteral("Verhoging"); break;
            case 3: middle = QStringLiteral("Verlaging"); break;
            default: middle = status; break;
            }
        }
        return (product == 0 ? QStringLiteral("OZL ") : QStringLiteral("OMD ")) + middle + QStringLiteral(" (") +
               row.AsString(QStringLiteral("ProdCode")) + QLatin1Char(')');
    }
    case 1: return QStringLiteral("Contract ") + status;
    case 2: return QStringLiteral("JOB ") + status;
    case 7: return QStringLiteral("Traject ") + row.AsString(QStringLiteral("ProdCode")) + QLatin1Char('(') + status + QLatin1Char(')');
    // For products 3 and 5 the field ZinPgb is read as a trajectory code, each product with its
    // own translation.
    case 3: return QStringLiteral("UWV ") + status + QStringLiteral(" / ") + TFObj_UWV::TrajectToStr(row.AsInteger(QStringLiteral("ZinPgb")));
    case 5:
        return QStringLiteral("UWV-Job ") + status + QStringLiteral(" / ") + TFObj_UWVJob::JobTrajectToStr(row.AsInteger(QStringLiteral("ZinPgb")));
    case 4: return QStringLiteral("Project ") + row.AsString(QStringLiteral("ProdCode"));
    default: return {};
    }
}

// Reads the requests with status 3 for all indications in one query, keyed by Ind_Id, so
// TrajectText needs no query for each row. The list is not limited to the employee.
void TFMedwCaseloadRep::LoadVerzoek() {
    verzoek_.clear();
    db::Query q;
    CaseloadLookup(q, QStringLiteral("select tw.Ind_Id, v.svHer, v.svIndPlus, v.svIndMin, v.svUrenPlus, v.svUrenMin, v.svEind"
                                     " from verzoektw tw join verzoek v on v.Ident=tw.vz_Id where v.Status=3 order by tw.Ident"));
    for (q.First(); !q.Eof(); q.Next()) {
        const int ind = q.FieldByName(QStringLiteral("Ind_Id")).AsInteger();
        // The query is ordered by tw.Ident, so the line with the lowest Ident wins. Without this
        // skip insert would replace it by a later one.
        if (verzoek_.contains(ind)) continue;  // the first line of the indication
        Verzoek v;
        v.her = q.FieldByName(QStringLiteral("svHer")).AsInteger() != 0;
        v.indPlus = q.FieldByName(QStringLiteral("svIndPlus")).AsInteger() != 0;
        v.indMin = q.FieldByName(QStringLiteral("svIndMin")).AsInteger() != 0;
        v.urenPlus = q.FieldByName(QStringLiteral("svUrenPlus")).AsInteger() != 0;
        v.urenMin = q.FieldByName(QStringLiteral("svUrenMin")).AsInteger() != 0;
        v.eind = q.FieldByName(QStringLiteral("svEind")).AsInteger() != 0;
        verzoek_.insert(ind, v);
    }
}

// Fills IntCats and IntHours as parallel lists, one entry in each for every category, and adds up
// IntUren. MwId and Jaar must be set before the call.
void TFMedwCaseloadRep::LoadIntWerk() {
    IntCats.clear();
    IntHours.clear();
    IntUren = 0;
    db::Query q;
    // Takes the categories of the year Jaar that are not deleted; an allotment without hours
    // counts as 0.
    CaseloadLookup(q,
                   QStringLiteral("select c.Cat, coalesce(w.Uren, 0) Uren from medew_intwerk w join enum_intwerkcat c on c.Ident=w.IntwerkCat_Id"
                                  " where w.Medew_Id=:M and c.Deleted=0 and c.Jaar=:J order by c.Cat, c.Ident"),
                   {{QStringLiteral("M"), MwId}, {QStringLiteral("J"), Jaar}});
    // Missing settings give 0 weeks, which leads to the "---" branch below instead of a division
    // by zero.
    const double weeks = FSettings ? FSettings->WerkWekenPerJaar() : 0.0;
    for (q.First(); !q.Eof(); q.Next()) {
        IntCats << q.FieldByName(QStringLiteral("Cat")).AsString();
        // Without working weeks per year the allotment has no weekly value: it counts 0.
        if (weeks <= 0) {
            IntHours << QStringLiteral("---");
            continue;
        }
        // The allotment is for a whole year: 92 hours over 46 working weeks is 2 hours a week. The
        // total adds these same minutes, so it equals the sum of the printed lines.
        const int minutes = TFCaseLoad::ShareMinutes(q.FieldByName(QStringLiteral("Uren")).AsFloat() / weeks);
        IntHours << Hm(minutes);
        IntUren += minutes;
    }
}

// Decides whether the caseload of this employee may be shown: one's own without a query, another's
// when the team lies in the region filter.
bool TFMedwCaseloadRep::MaySee(int medw) const {
    if (FUser && FUser->Ident() == medw) return true;
    db::Query q;
    // The inner join drops an employee without a team, who is then visible to no one but himself.
    CaseloadLookup(q,
                   QStringLiteral("select mw.Ident from medewerkers mw join teams tm on tm.Ident=mw.Team_Id where mw.Ident=:M") +
                       RegioClause(QStringLiteral("tm.Regio_Id")),
                   {{QStringLiteral("M"), medw}});
    return !q.IsEmpty();
}

// Collects all that the bands print. The order matters: the right to see the employee comes before
// any caseload is read, LoadVerzoek before the walk that calls TrajectText, and Today and Jaar
// before both the walk and LoadIntWerk. No access and an empty caseload give the same message and
// Outcome::Nothing.
TFRepForm::Outcome TFMedwCaseloadRep::Prepare(int medw) {
    MwId = medw;
    // A day set by the caller is kept; the internal-work year, the red dates and the week of
    // available hours all follow from it.
    if (!Today.isValid()) Today = QDate::currentDate();
    Jaar = Today.year();
    // Reset before the early returns, so a second call that ends there does not keep the rows and
    // totals of the previous employee.
    Lines.clear();
    TotUren = IntUren = Beschikbaar = 0;
    ContractUrenOpm.clear();
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    if (!MaySee(medw)) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    LoadVerzoek();
    TFCaseLoad::SetQuery(*QRep, MwId);
    SetTitle(QStringLiteral("Caseload: ") + (QRep->IsEmpty() ? QString() : QRep->FieldByName(QStringLiteral("longname")).AsString()));
    SetFooterAndRegion();
    if (QRep->IsEmpty()) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    // Copied into a member, so the remark band can test and print it without the query.
    ContractUrenOpm = QRep->FieldByName(QStringLiteral("ContractUrenOpm")).AsString();

    // The walk, once: what each row prints and the other responsibles' shares under it.
    Lines.resize(size_t(QRep->VisibleRowCount()));
    db::Query medw_q;
    medw_q.SetConnection(&FData->DBConnection);
    // Colleagues recur on many rows, so each is looked up once. An empty name is stored too, which
    // saves repeating a look-up that found nobody.
    QHash<int, QString> names;
    const auto nameOf = [&](int id) {
        if (const auto it = names.constFind(id); it != names.constEnd()) return *it;
        // Tells a missing person from a failed read: the first merely drops the share line, the
        // second stops the report.
        const int before = FData->FailCount();
        const QString name = TFCvsComProc::GetMedw(medw_q, id) ? medw_q.FieldByName(QStringLiteral("longname")).AsString() : QString();
        if (FData->FailCount() != before) throw std::runtime_error("an employee of the caseload report could not be read");
        names.insert(id, name);
        return name;
    };
    // Walk calls back with the row number and the result of a row; its return value becomes the
    // client total. Only here is counts set to true, which is what lets the detail band print the
    // row.
    TotUren = TFCaseLoad::Walk(*QRep, Today, MwId, [&](int row, const TFCaseLoad::Result& res) {
        Line& line = Lines[size_t(row)];
        const report::RowRef r(QRep, row);
        line.counts = true;
        line.res = res;
        // MwBudget is the part of this employee; the shares of the others below are worked out
        // from the whole Budget.
        line.minutes = TFCaseLoad::ShareMinutes(res.MwBudget);
        line.traject = TrajectText(r);
        QString remarks;
        const QString opm = r.AsString(QStringLiteral("AfwInzetOpm"));
        if (TFCvsComProc::StrNotEmpty(opm)) remarks = QStringLiteral("Opmerking: ") + opm;
        const QString k1 = r.AsString(QStringLiteral("Kenmerk"));
        const QString k2 = r.AsString(QStringLiteral("Kenmerk2"));
        if (TFCvsComProc::StrNotEmpty(k1)) remarks += QStringLiteral("\nKenmerk 1: ") + k1;
        if (TFCvsComProc::StrNotEmpty(k2)) remarks += QStringLiteral("\nKenmerk 2: ") + k2;
        line.remarks = remarks;
        // Leaves after the remarks are stored, so a project row still prints those but gets no
        // shares.
        if (r.AsInteger(QStringLiteral("Product")) == 4) return;
        for (int k = 0; k < 5; ++k) {
            const int id = r.AsInteger(QStringLiteral("Verantw%1_Id").arg(k + 1));
            const double load = r.AsFloat(QStringLiteral("Load%1").arg(k + 1));
            // Skips the employee himself, whose part is already in the Caseload column, as well as
            // unused slots and shares of nothing.
            if (id == MwId || id <= 0 || load == 0) continue;
            const QString name = nameOf(id);
            if (name.isEmpty()) continue;
            line.inzetName[size_t(k)] = name;
            // Load is a percentage: a budget of 10 hours at load 25 gives 2.5 hours. These shares
            // are for display and do not enter TotUren.
            line.inzetShare[size_t(k)] = Hm(TFCaseLoad::ShareMinutes(res.Budget * load / 100.0));
        }
    });
    LoadIntWerk();
    // The available hours of this week, Monday to Sunday.
    const QDate monday = Today.addDays(1 - Today.dayOfWeek());
    // The function has to be supplied before printing. It is tested only here, so a call that ends
    // in Outcome::Nothing does not need it.
    if (!MedwBeschikbaar) throw std::logic_error("no contract availability service");
    // Today on a Wednesday has day number 3, so monday lies two days back and the last day, six
    // further, is the Sunday.
    Beschikbaar = MedwBeschikbaar(MwId, monday, monday.addDays(6));
    // The report takes its rows from this same query, so it is put back to the start after the
    // walk.
    QRep->First();
    return Outcome::Show;
}

void TFMedwCaseloadRep::Print(int medw) {
    // Prepare is handed over as a function, so that RunPrint makes the call itself and receives
    // the Outcome.
    RunPrint([&] { return Prepare(medw); });
}
