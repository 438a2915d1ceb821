// TFUWVMwStatusRep: the UWV clients per employee.
#include "reports/uwv/uwv_mw_status_rep.h"

#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"
#include "reports/uwv/uwv_rep_sql.h"

using namespace repform;

namespace {

// Prints the UWV trajectories with status 0, 1 or 3 under the name of the responsible employee.
// Print hands Prepare to RunPrint; Prepare runs one sorted query and turns each row into a Line
// with its texts, heading and red marks. The bands, built earlier in the constructor, look up that
// Line by the current row number while printing, so Lines must keep the order and the indexes of
// the query. This column table sets the positions, the captions and the order in which Prepare
// must supply the texts.
const std::vector<Column>& UwvMwStatusColumns() {
    static const std::vector<Column> cols = {
        {QStringLiteral("Cliënt"), QStringLiteral("QRClient"), 6, 52},
        {QStringLiteral("Status"), QStringLiteral("QRStatus"), 59, 24},
        {QStringLiteral("Traject"), QStringLiteral("QRTraject"), 84, 24},
        {QStringLiteral("Begindatum"), QStringLiteral("QRBeginDate"), 109, 22},
        {QStringLiteral("Einddatum"), QStringLiteral("QREndDate"), 132, 22},
        {QStringLiteral("Uren"), QStringLiteral("QRUren"), 155, 16, true},
        {QStringLiteral("Looptijd"), QStringLiteral("QRTijd"), 172, 16, true},
    };
    return cols;
}

// Status 2 has no text of its own and would give "---"; the query in Prepare does not select it.
QString UwvMwStatusText(int status) {
    switch (status) {
    case 0: return QStringLiteral("Intake");
    case 1: return QStringLiteral("Opdracht");
    case 3: return QStringLiteral("Beschikking");
    default: return QStringLiteral("---");
    }
}

}  // namespace

// The bands are laid out before there is data. Their handlers hold a pointer to this object and so
// read the Lines of the latest Prepare.
TFUWVMwStatusRep::TFUWVMwStatusRep() : TFRepForm("TFUWVMwStatusRep", QPageLayout::Portrait) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    BuildBands();
}

QString TFUWVMwStatusRep::NoRows() { return QStringLiteral("Er zijn geen UWV-trajecten om te tonen."); }

void TFUWVMwStatusRep::BuildBands() {
    report::Report& r = QuickRep1();
    const std::vector<Column>& cols = UwvMwStatusColumns();
    // "Medewerker" stands above the column captions.
    report::Band& header = AddPageHeader({{QStringLiteral("Medewerker"), QStringLiteral("HMedw"), 2, 80}}, false);
    AddCaptionLine(header, cols, [&] {
        QStringList t;
        for (const Column& c : cols) t << c.caption;
        return t;
    }());
    r.SetCsvPageHeaderEveryPage(false);

    report::Band& heading = r.AddBand(report::BandType::Detail, 6, QStringLiteral("BandDetail"));
    heading.AddLabel({2, 0.5, 120, 5}, QString(), QStringLiteral("QRMedw")).SetFont(kLine.Bold());
    // The employee's name prints only above the first row of his group. An empty heading, or a row
    // number outside Lines, suppresses this band.
    heading.BeforePrint = [this](report::Band& band, bool& print) {
        const int row = QuickRep1().CurrentRow().Row();
        const Line* line = row >= 0 && size_t(row) < Lines.size() ? &Lines[size_t(row)] : nullptr;
        print = line && !line->heading.isEmpty();
        if (print) band.ItemAs<report::Label>(QStringLiteral("QRMedw")).SetCaption(line->heading);
    };
    report::Band& child = r.AddChild(heading, 5.5, QStringLiteral("ChildBand1"));
    AddColumnLabels(child, cols);
    UwvWrapLabels(child, {"QRClient"});
    // This band tests only whether the row has a Line, not its heading, so the second and later
    // rows of an employee still qualify to print.
    child.BeforePrint = [this](report::Band& band, bool& print) {
        const int row = QuickRep1().CurrentRow().Row();
        const Line* line = row >= 0 && size_t(row) < Lines.size() ? &Lines[size_t(row)] : nullptr;
        print = line != nullptr;
        if (!print) return;
        Fill(band, UwvMwStatusColumns(), line->texts);
        // Both colours are set for every row because the same labels serve all rows; without the
        // black a red date would carry over to the next row.
        band.ItemAs<report::Label>(QStringLiteral("QRBeginDate")).SetFontColor(line->redBegin ? QColor(Qt::red) : QColor(Qt::black));
        band.ItemAs<report::Label>(QStringLiteral("QREndDate")).SetFontColor(line->redEnd ? QColor(Qt::red) : QColor(Qt::black));
    };
    AddFooter();
}

TFRepForm::Outcome TFUWVMwStatusRep::Prepare(int filter) {
    clFilter = filter;
    Product = 3;
    Lines.clear();
    // A day set beforehand is kept. Once filled in here it also stays for later calls on the same
    // object.
    if (!Today.isValid()) Today = QDate::currentDate();
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    // The filter's bare region and team columns against the client and its UWV row.
    const QString suffix = ClientFilter(3, clFilter, FilterStr, QStringLiteral("zp"), QStringLiteral("cl"));
    SetTitle(QStringLiteral("UWV cliënten status overzicht per medewerkers") + suffix);
    QuickRep1().SetTitle(QStringLiteral("UWV cliënten status overzicht per medewerkers"));
    SetFooterAndRegion();
    // The left join keeps clients without a responsible employee, who get mwIdent 0. Sorting on
    // mwIdent after the name keeps two employees with the same name apart, which the heading logic
    // below needs.
    const QString sql =
        QStringLiteral("select tr.Ident trIdent, tr.Status, tr.Traject, tr.OpdrachtDate, tr.BeschikkingStart, tr.BeschikkingEind,"
                       " tr.BegeleidingsUren, tr.IndicatieTijd, zp.Ident zpIdent, cl.Ident clIdent, cl.Voorletters, cl.RoepNaam,"
                       " cl.Achternaam, cl.Regio_Id, ") +
        ClientNameSql() + QStringLiteral(" clName, coalesce(mw.Ident, 0) mwIdent, mw.Team_Id, ") + EmployeeNameSql(QStringLiteral("mw.")) +
        QStringLiteral(" LongName from clienten cl join uwv zp on cl.Ident=zp.Client_Id join uwvtraject tr on zp.Client_Id=tr.Client_Id"
                       " left join medewerkers mw on mw.Ident=zp.Verantw1_Id"
                       " where cl.pUWV<>0 and tr.Status in (0, 1, 3)") +
        RegioClause(QStringLiteral("cl.Regio_Id")) + FilterStr + QStringLiteral(" order by LongName, mwIdent, clName, clIdent, tr.Ident");
    if (!OpenReport(sql)) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    Lines.resize(size_t(QRep->VisibleRowCount()));
    // Starting at 0 gives the rows without an employee no heading. Employee numbers 0, 0, 7, 7, 9
    // put a heading on the third and fifth rows.
    int mwId = 0;
    int i = 0;
    for (QRep->First(); !QRep->Eof() && size_t(i) < Lines.size(); QRep->Next(), ++i) {
        Line& line = Lines[size_t(i)];
        const int mw = QRep->FieldByName(QStringLiteral("mwIdent")).AsInteger();
        if (mw != mwId) {
            line.heading = QRep->FieldByName(QStringLiteral("LongName")).AsString();
            mwId = mw;
        }
        const int status = QRep->FieldByName(QStringLiteral("Status")).AsInteger();
        const QDate opdracht = QRep->FieldByName(QStringLiteral("OpdrachtDate")).AsDate();
        const QDate start = QRep->FieldByName(QStringLiteral("BeschikkingStart")).AsDate();
        const QDate end = QRep->FieldByName(QStringLiteral("BeschikkingEind")).AsDate();
        QString begin, eind, uren, tijd;
        // An assignment has only a begin date; an intake leaves both dates, the hours and the
        // duration blank.
        if (status == 1) begin = UwvDateText(opdracht);
        if (status == 3) {
            begin = UwvDateText(start);
            eind = UwvDateText(end);
            // Both comparisons are strict. With 10 May as Today, an end date of 9 May is red and
            // one of 10 May black; a begin date of 11 May is red. A date without text is not
            // marked.
            line.redEnd = !eind.isEmpty() && end < Today;
            line.redBegin = !begin.isEmpty() && start > Today;
        }
        if (status != 0) {
            uren = ui::FormatFloat(QStringLiteral("#,##0.00"), QRep->FieldByName(QStringLiteral("BegeleidingsUren")).AsFloat());
            tijd = QRep->FieldByName(QStringLiteral("IndicatieTijd")).AsString();
        }
        // Seven texts, in the order of UwvMwStatusColumns; a column added there needs its text at
        // the same place here.
        line.texts = {QRep->FieldByName(QStringLiteral("clName")).AsString(), UwvMwStatusText(status),
                      TFObj_UWV::TrajectToStr(QRep->FieldByName(QStringLiteral("Traject")).AsInteger()), begin, eind, uren, tijd};
    }
    // The loop leaves the query past its last row, so it is put back at the start for printing.
    QRep->First();
    return Outcome::Show;
}

void TFUWVMwStatusRep::Print(int filter) {
    RunPrint([&] { return Prepare(filter); });
}
