// TFUWVAfgewezenRep: the rejected UWV re-integration trajectories.
#include "reports/uwv/uwv_afgewezen_rep.h"

#include "core/procs/obj_traject.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "reports/uwv/uwv_rep_sql.h"

using namespace repform;

namespace {

// Bound as :S in Prepare, so the query keeps the rows whose status equals 2 and a trajectory with
// another status drops out even when it has a rejection date.
constexpr int kUwvAfgewezenStatus = 2;  // rejected

// One table serves the page header, the detail band and Fill, so captions and values stay lined
// up. The two numbers are left edge and width in mm: the client cell starts at 2 and is 60 wide,
// ending at 62, before the next cell at 64. The item names are also used to look labels up, as
// UwvWrapLabels does.
const std::vector<Column>& UwvAfgewezenColumns() {
    static const std::vector<Column> cols{{QStringLiteral("Cliënt"), QStringLiteral("LclName"), 2, 60},
                                          {QStringLiteral("Aangemeld"), QStringLiteral("LAangemeld"), 64, 24},
                                          {QStringLiteral("1ste verantwoordelijke"), QStringLiteral("LMedw"), 90, 60},
                                          {QStringLiteral("Traject"), QStringLiteral("LTraject"), 152, 36}};
    return cols;
}

}  // namespace

TFUWVAfgewezenRep::TFUWVAfgewezenRep() : TFRepForm("TFUWVAfgewezenRep", QPageLayout::Portrait) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    AddPageHeader(UwvAfgewezenColumns(), true, QStringLiteral("Periode:"));
    QuickRep1().SetCsvPageHeaderEveryPage(false);
    report::Band& detail = AddDetail(UwvAfgewezenColumns());
    UwvWrapLabels(detail, {"LclName", "LMedw"});
    // Runs while printing, once the query from Prepare is open, and reads whichever row is current
    // then. The four values must stand in the order of the column table, since they carry no
    // names.
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        Fill(band, UwvAfgewezenColumns(),
             {row.AsString(QStringLiteral("clName")), Dmy(row.Value(QStringLiteral("IntakeDate")).toDate()), row.AsString(QStringLiteral("LongName")),
              TFObj_UWV::TrajectToStr(row.AsInteger(QStringLiteral("Traject")))});
    };
    // The child band follows its detail band and shows the same record. It has two lines, the
    // second starting at 5.3 with a height of 5 and so ending at 10.3, within the 11 given here.
    report::Band& child = QuickRep1().AddChild(detail, 11, QStringLiteral("ChildBand1"));
    child.AddLabel({10, 0.3, 34, 5}, QStringLiteral("Datum afwijzing:"), QStringLiteral("LAfgewDateLabel")).SetFont(kLine);
    child.AddLabel({46, 0.3, 30, 5}, QString(), QStringLiteral("LAfgewDate")).SetFont(kLine);
    child.AddLabel({10, 5.3, 34, 5}, QStringLiteral("Reden afwijzing:"), QStringLiteral("LAfgewRedenLabel")).SetFont(kLine);
    // Wrapping and stretching go together: a long reason breaks at the width of 140 and the memo
    // grows downwards instead of losing text.
    report::Memo& reden = child.AddMemo({46, 5.3, 140, 5}, QString(), QStringLiteral("MAfgewReden"));
    reden.SetFont(kLine);
    reden.SetWordWrap(true);
    reden.SetAutoStretch(true);
    // Items are found by the names given when they were added above, so a rename has to be made in
    // both places.
    child.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        band.ItemAs<report::Label>(QStringLiteral("LAfgewDate")).SetCaption(Dmy(row.Value(QStringLiteral("AfgewDate")).toDate()));
        band.ItemAs<report::Memo>(QStringLiteral("MAfgewReden")).SetText(row.AsString(QStringLiteral("AfgewReden")));
    };
    AddFooter();
}

TFRepForm::Outcome TFUWVAfgewezenRep::Prepare(int filter, const QDate& van, const QDate& tot) {
    clFilter = filter;
    Product = 3;
    VanDate = van;
    TotDate = tot;
    // ClientFilter returns the title's suffix and also fills FilterStr, so it must run after
    // clFilter and Product are set and before the query text below appends FilterStr.
    SetTitle(QStringLiteral("UWV Re-integratie afgewezen trajecten") + ClientFilter(Product, clFilter, FilterStr));
    SetPeriod(QStringLiteral("van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    // The period tests the intake date, both ends included; the rejection date is only shown and
    // may lie outside it. The join on uwv supplies the responsible employee and the columns a
    // filter can refer to. The left join on medewerkers keeps a client without such an employee,
    // whose name is then empty.
    const QString sql = QStringLiteral("select cl.Ident clIdent, ") + ClientNameSql() + QStringLiteral(" clName, mw.Ident mwIdent, mw.Team_Id, ") +
                        EmployeeNameSql(QStringLiteral("mw.")) +
                        QStringLiteral(" LongName, tr.Ident trIdent, tr.Status, tr.Traject, tr.IntakeDate, tr.AfgewReden, tr.AfgewDate"
                                       " from uwvtraject tr join clienten cl on cl.Ident=tr.Client_Id"
                                       " join uwv zp on zp.Client_Id=tr.Client_Id left join medewerkers mw on mw.Ident=zp.Verantw1_Id"
                                       " where tr.Status=:S and tr.IntakeDate>=:Van and tr.IntakeDate<=:Tot") +
                        RegioClause(QStringLiteral("cl.Regio_Id")) + FilterStr + QStringLiteral(" order by tr.IntakeDate, tr.Ident");
    // The result of OpenReport is not used: Show is returned with or without rows.
    OpenReport(sql, {{QStringLiteral("S"), kUwvAfgewezenStatus}, {QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}});
    return Outcome::Show;
}

void TFUWVAfgewezenRep::Print(int filter, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, van, tot); });
}
