// TFUWVSuccesRep: the success percentages of the UWV re-integration trajectories.
#include "reports/uwv/uwv_succes_rep.h"

#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "platform/db/query.h"
#include "reports/uwv/uwv_rep_sql.h"
#include "platform/report/report.h"
#include "platform/ui/format.h"

using namespace repform;

namespace {

constexpr int kUwvSuccesWerkfit = 1;  // the kind whose early stop is the stop before the evaluation

// The columns: kind, count, then per outcome its count and, to its right, its percentage.
const std::vector<Column>& UwvSuccesColumns() {
    // The position in this list ties three lists together: the second caption line and the values
    // the detail band fills in each carry twelve entries in this same order. A column added or
    // moved here has to be added or moved in both of those as well.
    static const std::vector<Column> cols{
        {QStringLiteral("Traject"), QStringLiteral("LTraject"), 2, 70},
        {QStringLiteral("Aantal"), QStringLiteral("LAantal"), 74, 16, true},
        {QStringLiteral("Niet"), QStringLiteral("LGSucces"), 94, 14, true},
        {QString(), QStringLiteral("LGSuccesPerc"), 109, 20},
        {QStringLiteral("Neutraal"), QStringLiteral("LNeutraal"), 131, 14, true},
        {QString(), QStringLiteral("LNeutraalPerc"), 146, 20},
        {QStringLiteral("Succes"), QStringLiteral("LSucces"), 168, 14, true},
        {QString(), QStringLiteral("LSuccesPerc"), 183, 20},
        {QStringLiteral("Neutraal +"), QStringLiteral("LNeutrGSucces"), 205, 14, true},
        {QString(), QStringLiteral("LNeutrGSuccesPerc"), 220, 20},
        {QStringLiteral("Vroegtijdig"), QStringLiteral("LVroeg"), 242, 14, true},
        {QString(), QStringLiteral("LVroegPerc"), 257, 20},
    };
    return cols;
}

}  // namespace

TFUWVSuccesRep::TFUWVSuccesRep() : TFRepForm("TFUWVSuccesRep", QPageLayout::Landscape) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    const std::vector<Column>& cols = UwvSuccesColumns();
    report::Band& header = AddPageHeader(cols, true, QStringLiteral("Periode:"));
    // Completes the split headings: "Niet" above "succesvol", "Neutraal +" above "Niet succesvol",
    // "Vroegtijdig" above "gestopt".
    AddCaptionLine(header, cols,
                   {{}, {}, QStringLiteral("succesvol"), {}, {}, {}, {}, {}, QStringLiteral("Niet succesvol"), {}, QStringLiteral("gestopt"), {}});
    QuickRep1().SetCsvPageHeaderEveryPage(false);
    report::Band& detail = AddDetail(cols);
    // Runs while the report renders, long after the constructor, and reads what Prepare left in
    // Lines. A row outside Lines gives no group, and a row with Aantal 0 lies inside a run, so
    // neither prints.
    detail.BeforePrint = [this](report::Band& band, bool& print) {
        const int row = QuickRep1().CurrentRow().Row();
        const Group* g = row >= 0 && size_t(row) < Lines.size() ? &Lines[size_t(row)] : nullptr;
        print = g && g->Aantal > 0;
        if (!print) return;
        const auto count = [](int n) { return QString::number(n); };
        const auto perc = [g](int n) { return QStringLiteral("(") + Percent(n, g->Aantal) + QStringLiteral("%)"); };
        // A trajectory has one Succes code, so adding the two counts takes nobody twice: 1 neutral
        // and 3 not successful out of 8 give 4, or 50 percent.
        const int neutrG = g->Neutraal + g->GSucces;
        Fill(band, UwvSuccesColumns(),
             {TFObj_UWV::TrajectToStr2(g->Traject), count(g->Aantal), count(g->GSucces), perc(g->GSucces), count(g->Neutraal),
              perc(g->Neutraal), count(g->Succes), perc(g->Succes), count(neutrG), perc(neutrG), count(g->Vroeg), perc(g->Vroeg)});
    };
    AddFooter();
}

// The conversion to double comes before the division; in whole numbers 1 of 3 would be 0 instead
// of 33.3.
QString TFUWVSuccesRep::Percent(int count, int whole) {
    if (whole == 0) return QStringLiteral("---");
    return ui::FormatFloat(QStringLiteral("#,##0.0"), double(count) / double(whole) * 100.0);
}

TFRepForm::Outcome TFUWVSuccesRep::Prepare(int filter, const QDate& van, const QDate& tot) {
    clFilter = filter;
    Product = 3;
    VanDate = van;
    TotDate = tot;
    Lines.clear();
    // Keep this call ahead of the statement below, which reads FilterStr.
    SetTitle(QStringLiteral("UWV trajecten succes percentages") + ClientFilter(Product, clFilter, FilterStr));
    SetPeriod(QStringLiteral("van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    // Both period bounds are inclusive, and a trajectory without a decision end date meets neither
    // comparison and drops out.
    QString sql = QStringLiteral("select tr.Ident, tr.Succes, tr.Traject, tr.VroegTijdig, tr.VoorEval from uwvtraject tr"
                                 " join clienten cl on cl.Ident=tr.Client_Id"
                                 " where tr.Beschikking=1 and tr.BeschikkingEind<=:Tot and tr.BeschikkingEind>=:Van") +
                  RegioClause(QStringLiteral("cl.Regio_Id"));
    sql += UwvClientFilterExists(FilterStr);
    // The count below sees a new kind only as a change from the previous row, so the rows of a
    // kind must be adjacent; Ident keeps the order within a kind fixed.
    sql += QStringLiteral(" order by tr.Traject, tr.Ident");
    OpenReport(sql, {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}});

    // Count each kind's run of rows; its line goes on the run's last row.
    Lines.resize(size_t(QRep->VisibleRowCount()));
    Group g;
    int row = 0;
    // row moves along with the record, because the detail band later looks up Lines by row number.
    for (QRep->First(); !QRep->Eof(); QRep->Next(), ++row) {
        const int traject = QRep->FieldByName(QStringLiteral("Traject")).AsInteger();
        if (g.Aantal > 0 && traject != g.Traject) g = Group{};
        g.Traject = traject;
        ++g.Aantal;
        // A code other than 0, 1 or 2 still counts in Aantal, so the three outcome percentages can
        // add up to less than 100.
        switch (QRep->FieldByName(QStringLiteral("Succes")).AsInteger()) {
        case 0: ++g.Succes; break;
        case 1: ++g.GSucces; break;
        case 2: ++g.Neutraal; break;
        default: break;
        }
        const char* early = traject == kUwvSuccesWerkfit ? "VoorEval" : "VroegTijdig";
        if (QRep->FieldByName(QLatin1String(early)).AsInteger() == 1) ++g.Vroeg;
        // The running total moves down one row at a time and blanks the row it leaves. For the
        // kinds 1, 1, 2 the counts end as 0, 2, 1: row 0 is cleared by row 1, while row 1 keeps
        // its 2 because row 2 has another kind.
        if (row > 0 && Lines[size_t(row - 1)].Traject == traject) Lines[size_t(row - 1)].Aantal = 0;
        Lines[size_t(row)] = g;
    }
    // The count has run the query to its end, so it goes back to the first row for rendering.
    QRep->First();
    return Outcome::Show;
}

void TFUWVSuccesRep::Print(int filter, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, van, tot); });
}
