// TFMedwOverlegRep: the employee meetings of a period.
#include "reports/employees/medw_overleg_rep.h"

#include "core/data/mess.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

using namespace repform;

// Prints the meetings of a period as a landscape list. The constructor sets up the columns and a
// detail handler that remembers the employee of the previous row in MwId. Prepare stores the
// dates, sets the texts and opens BuildQuery with the two dates bound, and Print runs it through
// RunPrint. The handler depends on the query keeping an employee's rows together.
TFMedwOverlegRep::TFMedwOverlegRep() : TFRepForm("TFMedwOverlegRep", QPageLayout::Landscape) {
    QuickRep1().SetExportFormats(EmployeeReportExports());
    const std::vector<Column> cols{{QStringLiteral("Medewerker"), QStringLiteral("QRMwName"), 2, 70},
                                   {QStringLiteral("Datum"), QStringLiteral("QRDatum"), 74, 24},
                                   {QStringLiteral("Gespreksleider"), QStringLiteral("QRglName"), 100, 60},
                                   {QStringLiteral("Overleg"), QStringLiteral("QRSoort"), 162, 88},
                                   {QStringLiteral("Status"), QStringLiteral("QRStatus"), 252, 24}};
    AddPageHeader(cols, true, QStringLiteral("Periode:"));
    QuickRep1().SetCsvPageHeaderEveryPage(false);
    report::Band& detail = AddDetail(cols);
    detail.BeforePrint = [this, cols](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int medw = row.AsInteger(QStringLiteral("Medw_Id"));
        // Rows of employees 12, 12, 15 give name, blank, name. Only the previous row counts, so
        // the name is not repeated when an employee's meetings run on to a new page.
        const bool first = medw != MwId;
        MwId = medw;
        Fill(band, cols,
             {first ? row.AsString(QStringLiteral("LongName")) : QString(), Dmy(row.Value(QStringLiteral("Datum")).toDate()),
              row.AsString(QStringLiteral("glName")), row.AsString(QStringLiteral("Soort")), row.AsString(QStringLiteral("StatusStr"))});
    };
    AddFooter();
}

QString TFMedwOverlegRep::NoRows() { return QStringLiteral("Er zijn geen gesprekken in deze periode."); }

QString TFMedwOverlegRep::BuildQuery() {
    // The inner join on medw_gesprek drops employees without a meeting, while the left join on gl
    // keeps a meeting that has no leader. Both dates of the period are included. Gereed 0 gives
    // "Open"; Gereed 1 gives "Gereed" while Getekend is 0 and "Getekend" otherwise; other values
    // of Gereed leave the status empty.
    return QStringLiteral("select mg.Ident, mg.Medw_Id, mg.Datum, mg.Soort, ") + EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" LongName, ") +
           EmployeeNameSql(QStringLiteral("gl.")) +
           QStringLiteral(" glName, case when mg.Gereed=0 then 'Open' when mg.Gereed=1 then"
                          " (case when mg.Getekend=0 then 'Gereed' else 'Getekend' end) else '' end StatusStr"
                          " from medewerkers mw left join teams tm on mw.Team_Id=tm.Ident join medw_gesprek mg on mg.Medw_Id=mw.Ident"
                          " left join medewerkers gl on mg.Mngt_Id=gl.Ident"
                          " where (mw.Active=1) and (mw.Deleted=0) and mg.Datum>=:Van and mg.Datum<=:Tot") +
           RegioClause(QStringLiteral("tm.Regio_Id")) + QStringLiteral(" order by mw.Naam, mw.Ident, mg.Datum, mg.Ident");
}

TFRepForm::Outcome TFMedwOverlegRep::Prepare(const QDate& van, const QDate& tot) {
    VanDate = van;
    TotDate = tot;
    SetPeriod(Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetTitle(QStringLiteral("Medewerkers overleg overzicht"));
    SetFooterAndRegion();
    // The names Van and Tot must match the placeholders in BuildQuery.
    if (!OpenReport(BuildQuery(), {{QStringLiteral("Van"), van}, {QStringLiteral("Tot"), tot}})) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    return Outcome::Show;
}

void TFMedwOverlegRep::Print(const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(van, tot); });
}
