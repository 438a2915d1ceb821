// The buddy, retention-term and organisation lists of the employees.
#include "reports/employees/medw_list_reps.h"

#include "core/data/mess.h"
#include "platform/db/query.h"
#include "platform/report/band.h"
#include "reports/clients/client_bewaar_rep.h"

using namespace repform;

namespace {

// Three portrait lists of employees on the shared report form. A constructor lays out the bands
// and gives them BeforePrint handlers that read the current row; Prepare then fills in the texts,
// opens the query and returns an Outcome, and Print does no more than hand Prepare to RunPrint.
// The buddy and retention lists give a message through this helper and return Nothing when the
// query has no rows, while the organisation list returns Show either way. The organisation list
// also carries the last printed region and team from row to row, so it depends on the sort order
// of its query and on ResetTotals.
void MedwListRepsNothing(const QString& text) {
    if (FMess) FMess->Message(text, 2);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TFMedwBuddyRep::TFMedwBuddyRep() : TFRepForm("TFMedwBuddyRep", QPageLayout::Portrait) {
    const std::vector<Column> cols = {{QStringLiteral("Medewerker"), QStringLiteral("QRLongName"), 2, 62},
                                      {QStringLiteral("Buddy 1"), QStringLiteral("QRBuddy1"), 66, 62},
                                      {QStringLiteral("Buddy 2"), QStringLiteral("QRBuddy2"), 130, 58}};
    AddPageHeader(cols, false);
    QuickRep1().SetCsvPageHeaderEveryPage(false);
    report::Band& detail = AddDetail(cols);
    // The columns are captured by value because the handler runs at print time, when the
    // constructor's local vector is gone. The values passed to Fill have to stand in the same
    // order as the columns.
    detail.BeforePrint = [this, cols](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        Fill(band, cols, {row.AsString(QStringLiteral("LongName")), row.AsString(QStringLiteral("Buddy1")), row.AsString(QStringLiteral("Buddy2"))});
    };
    AddFooter();
}

QString TFMedwBuddyRep::NoRows() { return QStringLiteral("Er zijn geen medewerkers om te tonen."); }

TFRepForm::Outcome TFMedwBuddyRep::Prepare() {
    // The employee table is joined to itself twice, as b1 through BudyId and b2 through Budy2Id.
    // These are left joins, so an employee with one buddy or none stays in the list. The region
    // clause is pasted straight behind the condition and has to bring its own "and". Sorting on
    // Ident after the name keeps namesakes in a fixed order.
    const bool rows = OpenReport(QStringLiteral("select ") + EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" LongName, ") +
                                 EmployeeNameSql(QStringLiteral("b1.")) + QStringLiteral(" Buddy1, ") + EmployeeNameSql(QStringLiteral("b2.")) +
                                 QStringLiteral(" Buddy2 from medewerkers mw left join teams tm on tm.Ident=mw.Team_Id"
                                                " left join medewerkers b1 on b1.Ident=mw.BudyId left join medewerkers b2 on b2.Ident=mw.Budy2Id"
                                                " where mw.Active=1") +
                                 RegioClause(QStringLiteral("tm.Regio_Id")) + QStringLiteral(" order by mw.Naam, mw.Ident"));
    if (!rows) {
        MedwListRepsNothing(NoRows());
        return Outcome::Nothing;
    }
    SetTitle(QStringLiteral("Medewerkers - Buddy overzicht"));
    SetFooterAndRegion();
    return Outcome::Show;
}

void TFMedwBuddyRep::Print() {
    RunPrint([&] { return Prepare(); });
}

// ---------------------------------------------------------------------------------------------

TFMedwBewaarRep::TFMedwBewaarRep() : TFRepForm("TFMedwBewaarRep", QPageLayout::Portrait) {
    const std::vector<Column> cols = {{QStringLiteral("Uitdienst"), QStringLiteral("QREindDatum"), 2, 24},
                                      {QStringLiteral("Medewerker"), QStringLiteral("QRLongName"), 27, 58},
                                      {QStringLiteral("Jaren"), QStringLiteral("LJaren"), 86, 13, true},
                                      {QStringLiteral("Mnd"), QStringLiteral("LMnd"), 100, 10, true},
                                      {QStringLiteral("Opmerking"), QStringLiteral("LOpmHead"), 113, 0}};
    // The detail line takes the columns without the last one. The remark has a heading in the page
    // header, but its text goes into a memo placed by hand at the same left position, 113, so Fill
    // must get four values here and not five. A new column should go before the remark, or this
    // cut removes the wrong one.
    const std::vector<Column> line(cols.begin(), cols.end() - 1);
    AddPageHeader(cols, true);
    QuickRep1().SetCsvPageHeaderEveryPage(false);
    report::Band& detail = AddDetail(line);
    report::Memo& opm = detail.AddMemo({113, 0.3, 75, 5}, QString(), QStringLiteral("LOpm"));
    opm.SetFont(kLine);
    detail.BeforePrint = [this, line](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const QDate end = row.Value(QStringLiteral("EindDatumContract")).toDate();
        // The elapsed time is counted to the same Today that the query is bound to, so the printed
        // years and months agree with the selection.
        const auto [years, months] = TFClientBewaarRep::YearsMonths(end, Today);
        Fill(band, line, {Dmy(end), row.AsString(QStringLiteral("LongName")), QString::number(years), QString::number(months)});
        band.ItemAs<report::Memo>(QStringLiteral("LOpm")).SetText(row.AsString(QStringLiteral("EindContractOpm")));
    };
    AddFooter();
}

QString TFMedwBewaarRep::NoRows() { return QStringLiteral("Er zijn geen oud-medewerkers buiten de bewaartermijn."); }

TFRepForm::Outcome TFMedwBewaarRep::Prepare(int jaren) {
    Jaren = jaren;
    // A date set beforehand is kept; otherwise the current date is stored. It has to be filled in
    // before the query, which binds it as T.
    if (!Today.isValid()) Today = QDate::currentDate();
    SetPeriod(QStringLiteral("Bewaartermijn langer dan ") + QString::number(Jaren) + QStringLiteral(" jaar"));
    // The comparison is strict: with J = 10 and T = 10 March 2025, a contract that ended on 9
    // March 2015 is listed and one that ended on 10 March 2015 is not. An employee without an end
    // date drops out, since a comparison with null is not true. The longest-departed employees
    // come first.
    const bool rows = OpenReport(
        QStringLiteral("select mw.Ident MwId, mw.EindDatumContract, mw.EindContractOpm, ") + EmployeeNameSql(QStringLiteral("mw.")) +
            QStringLiteral(" LongName from medewerkers mw left join teams tm on tm.Ident=mw.Team_Id"
                           " where mw.Active=0 and mw.Deleted=0 and mw.EindDatumContract + interval :J year < :T") +
            RegioClause(QStringLiteral("tm.Regio_Id")) + QStringLiteral(" order by mw.EindDatumContract, mw.Naam, MwId"),
        {{QStringLiteral("J"), Jaren}, {QStringLiteral("T"), Today}});
    if (!rows) {
        MedwListRepsNothing(NoRows());
        return Outcome::Nothing;
    }
    SetTitle(QStringLiteral("Medewerker gegevens bewaartermijn"));
    SetFooterAndRegion();
    return Outcome::Show;
}

void TFMedwBewaarRep::Print(int jaren) {
    RunPrint([&] { return Prepare(jaren); });
}

// ---------------------------------------------------------------------------------------------

TFMedwOrgRep::TFMedwOrgRep() : TFRepForm("TFMedwOrgRep", QPageLayout::Portrait) {
    const std::vector<Column> cols = {{QStringLiteral("Regio"), QStringLiteral("LRegioNaam"), 2, 17},
                                      {QStringLiteral("Team"), QStringLiteral("LTeam"), 20, 19},
                                      {QStringLiteral("Medewerker"), QStringLiteral("LLongName"), 40, 78},
                                      {QStringLiteral("Regio-toegangsgroep"), QStringLiteral("LGroep"), 120, 68}};
    AddPageHeader(cols, false);
    QuickRep1().SetCsvPageHeaderEveryPage(false);
    report::Report& r = QuickRep1();
    // Each row of the query runs through a chain of three bands: region heading, team heading and
    // employee line. The two headings cancel themselves when nothing changed, and the layout
    // relies on a child band still getting its turn when its parent was not printed.
    report::Band& regio = r.AddBand(report::BandType::Detail, 7, QStringLiteral("QRBandRegio"));
    regio.AddLabel({2, 1, 100, 5.5}, QString(), QStringLiteral("QRRegio")).SetFont(kCaption);
    regio.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int id = row.AsInteger(QStringLiteral("Regio_Id"));
        // The heading prints only when the region differs from the last one printed. For rows with
        // regions 1, 1, 2 it prints, is skipped, and prints again. RegioId is updated only after
        // that test, as setting it earlier would suppress the headings.
        print = id != RegioId;
        if (!print) return;
        RegioId = id;
        band.ItemAs<report::Label>(QStringLiteral("QRRegio")).SetCaption(row.AsString(QStringLiteral("Regio")));
    };
    report::Band& team = r.AddChild(regio, 6, QStringLiteral("ChildTeam"));
    team.AddLabel({20, 0.5, 100, 5.5}, QString(), QStringLiteral("QRTeam")).SetFont(kLine.Bold());
    team.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const int id = row.AsInteger(QStringLiteral("Team_Id"));
        // Same test for the team. A team row carries one Regio_Id, so a new region also means
        // another team id and the team heading follows the region heading.
        print = id != TeamId;
        if (!print) return;
        TeamId = id;
        band.ItemAs<report::Label>(QStringLiteral("QRTeam")).SetCaption(row.AsString(QStringLiteral("Team")));
    };
    report::Band& line = r.AddChild(team, 5.5, QStringLiteral("ChildMedw"));
    line.AddLabel({40, 0.3, 78, 5}, QString(), QStringLiteral("QRLongName")).SetFont(kLine);
    line.AddLabel({120, 0.3, 68, 5}, QString(), QStringLiteral("QRGroep")).SetFont(kLine);
    line.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        // A group is named only for an employee who has both a Gebruiker and a positive Groep_Id.
        // Someone with a group but no login therefore still gets the dashes.
        const bool none = row.AsString(QStringLiteral("Gebruiker")).isEmpty() || row.AsInteger(QStringLiteral("Groep_Id")) <= 0;
        band.ItemAs<report::Label>(QStringLiteral("QRLongName")).SetCaption(row.AsString(QStringLiteral("LongName")));
        band.ItemAs<report::Label>(QStringLiteral("QRGroep")).SetCaption(none ? QStringLiteral("---") : row.AsString(QStringLiteral("Groep")));
    };
    AddFooter();
}

// Zero stands for "no heading printed yet". Without this reset a second run would start with the
// ids of the previous run's last row, and a list that begins with that same region or team would
// lose its first heading.
void TFMedwOrgRep::ResetTotals() { RegioId = TeamId = 0; }

TFRepForm::Outcome TFMedwOrgRep::Prepare() {
    SetTitle(QStringLiteral("Organisatie en toegang overzicht"));
    // The headings compare a row only with the one before it, so the sort has to put region and
    // team ahead of the employee's name. The result of OpenReport is not used, because this list
    // is shown without rows too.
    OpenReport(QStringLiteral("select rg.Regio, tm.Regio_Id, tm.Ident Team_Id, tm.Naam Team, gr.Groep, gr.Ident Groep_Id, ") +
               EmployeeNameSql(QStringLiteral("mw.")) +
               QStringLiteral(" LongName, mw.Ident Medw_Id, mw.Gebruiker from medewerkers mw left join teams tm on tm.Ident=mw.Team_Id"
                              " left join regios rg on rg.Ident=tm.Regio_Id left join groep gr on gr.Ident=mw.Groep_Id where mw.Active<>0") +
               RegioClause(QStringLiteral("tm.Regio_Id")) + QStringLiteral(" order by rg.Regio, tm.Naam, LongName, mw.Ident"));
    SetFooterAndRegion();
    return Outcome::Show;
}

void TFMedwOrgRep::Print() {
    RunPrint([&] { return Prepare(); });
}
