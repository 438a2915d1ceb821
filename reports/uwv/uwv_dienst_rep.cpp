// TFUWVDienstRep: the UWV re-integration service overview.
#include "reports/uwv/uwv_dienst_rep.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "core/procs/obj_traject.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"
#include "reports/uwv/uwv_rep_sql.h"

#include <QHash>

#include <cmath>
#include <stdexcept>

using namespace repform;

namespace {

// Prepare builds each entry of Lines in this order, one text per column, and the detail band
// passes it to Fill unchanged. Adding or moving a column means changing that list and the caption
// line in BuildBands too.
const std::vector<Column>& UwvDienstColumns() {
    static const std::vector<Column> cols = {
        {QStringLiteral("1ste verantwoordelijke"), QStringLiteral("QRMedw"), 2, 44},
        {QStringLiteral("Cliënt"), QStringLiteral("QRDBText2"), 47, 39},
        // "Werkbedrijf" needs its 21 mm.
        {QStringLiteral("Type"), QStringLiteral("LType"), 87, 21},
        {QStringLiteral("Traject"), QStringLiteral("LTraject"), 109, 21},
        {QStringLiteral("Begeleiding"), QStringLiteral("LBegeleiding"), 131, 22, true},
        {QStringLiteral("Inzet"), QStringLiteral("LInzet"), 155, 13, true},
        {QStringLiteral("Evaluatie"), QStringLiteral("LDatum"), 170, 20},
    };
    return cols;
}

// Minutes are the unit for all sums and become decimal hours only here: 90 minutes is 1.5 hours,
// and 50 minutes is shown as 0.83 in two decimals.
QString UwvDienstHours(qint64 minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), double(minutes) / 60.0); }

}  // namespace

TFUWVDienstRep::TFUWVDienstRep() : TFRepForm("TFUWVDienstRep", QPageLayout::Portrait) {
    QuickRep1().SetExportFormats(repform::EmployeeReportExports());
    BuildBands();
}

QString TFUWVDienstRep::NoRows() { return QStringLiteral("Er zijn geen UWV-trajecten in deze periode."); }

// Any type other than 0 gets six months. A start on 31 August 2023 gives 30 November 2023 for type
// 0 and 29 February 2024 for type 1.
QDate TFUWVDienstRep::Evaluatie(const QDate& start, int beschikkingType) {
    // QDate::addMonths keeps the day or takes the shorter month's last day.
    return start.addMonths(beschikkingType == 0 ? 3 : 6);
}

void TFUWVDienstRep::BuildBands() {
    const std::vector<Column>& cols = UwvDienstColumns();
    report::Band& header = AddPageHeader(cols, true, QStringLiteral("Periode:"));
    // A second header line with one text per column; just the two hour columns carry a unit, the
    // empty entries hold the other places.
    AddCaptionLine(header, cols, {{}, {}, {}, {}, QStringLiteral("[uren]"), QStringLiteral("[uren]"), {}});
    QuickRep1().SetCsvPageHeaderEveryPage(false);
    report::Band& detail = AddDetail(cols);
    UwvWrapLabels(detail, {"QRMedw", "QRDBText2"});
    // The query's row number is the index into Lines, so Lines needs one entry per query row in
    // the same order. A row outside that range sets print to false and the band is skipped.
    detail.BeforePrint = [this](report::Band& band, bool& print) {
        const int row = QuickRep1().CurrentRow().Row();
        print = row >= 0 && size_t(row) < Lines.size();
        if (print) Fill(band, UwvDienstColumns(), Lines[size_t(row)]);
    };
    AddFooter();
}

TFRepForm::Outcome TFUWVDienstRep::Prepare(int filter, const QDate& van, const QDate& tot) {
    clFilter = filter;
    Product = 3;
    VanDate = van;
    TotDate = tot;
    // Without this a second Prepare on the same form would append to the earlier lines, and the
    // row numbers would point at old data.
    Lines.clear();
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    // The filter's bare region and team columns against the client and its UWV row.
    const QString suffix = ClientFilter(3, clFilter, FilterStr, QStringLiteral("zp"), QStringLiteral("cl"));
    SetTitle(QStringLiteral("UWV Re-integratie dienst") + suffix);
    // The report object's own title is set without the filter's suffix, which the heading set just
    // before does carry.
    QuickRep1().SetTitle(QStringLiteral("UWV Re-integratie dienst"));
    SetPeriod(QStringLiteral("van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    // Shared by the row query and the hours query, so both select the same trajectories. A
    // decision counts when it overlaps the period: starting on the last day is enough, but ending
    // on the first day is not, because that end is compared with a strict >.
    const QString from =
        QStringLiteral(" from clienten cl join uwv zp on cl.Ident=zp.Client_Id join uwvtraject tr on zp.Client_Id=tr.Client_Id"
                       " left join medewerkers mw on mw.Ident=zp.Verantw1_Id"
                       " where tr.Beschikking=1 and tr.BeschikkingStart<=:Tot and tr.BeschikkingEind>:Van") +
        RegioClause(QStringLiteral("cl.Regio_Id")) + FilterStr;
    const db::Params params{{QStringLiteral("Tot"), tot}, {QStringLiteral("Van"), van}};
    // Coalesce turns a missing employee into 0, the value the grouping loop starts from. Sorting
    // on mwIdent after the name keeps two employees with the same name in separate, unbroken
    // groups.
    const QString sql = QStringLiteral("select tr.Ident trIdent, tr.Status, tr.Traject, tr.BeschikkingStart, tr.BeschikkingEind,"
                                       " tr.BeschikkingType, tr.BegeleidingsUren, cl.Ident clIdent, cl.Regio_Id, ") +
                        ClientNameSql() + QStringLiteral(" clName, coalesce(mw.Ident, 0) mwIdent, mw.Naam, mw.Team_Id, ") +
                        EmployeeNameSql(QStringLiteral("mw.")) + QStringLiteral(" LongName") + from +
                        QStringLiteral(" order by mw.Naam, mwIdent, clName, tr.Ident");
    // No rows ends the run here, before the hours are read. Outcome::Nothing goes back to the
    // caller, and the message is given only when FMess exists.
    if (!OpenReport(sql, params)) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    // The booked hours of the listed trajectories, once, in whole minutes per registration.
    QHash<int, qint64> minutes;
    {
        db::Query q(&FData->DBConnection);
        // Taken just before the read, so that a difference afterwards belongs to this query and
        // not to an earlier failure.
        const int before = FData->FailCount();
        // Rounding comes before summing: two entries of 0.01 hour count one minute each, 2
        // together, where rounding their total of 1.2 would give 1. The hours are not limited to
        // the period, so everything booked on a listed trajectory counts. Source_Id is matched
        // together with Product=3, so entries of other products stay out.
        FData->SetSQL(q,
                      QStringLiteral("select lb.Source_Id, sum(round(lb.Uren * 60)) Minuten from logboek lb where lb.Product=3 and lb.Source_Id in"
                                     " (select tr.Ident") +
                          from + QStringLiteral(") group by lb.Source_Id"),
                      params);
        // Hours shown as 0 for a refused read would misstate the overview: the report is not made.
        if (FData->FailCount() != before || !q.Active()) throw std::runtime_error("the booked hours could not be read");
        for (q.First(); !q.Eof(); q.Next())
            minutes.insert(q.FieldByName(QStringLiteral("Source_Id")).AsInteger(), q.FieldByName(QStringLiteral("Minuten")).AsLargeInt());
    }
    // Starts at the value that stands for no employee, so a leading group without one never
    // triggers a name.
    int mwId = 0;
    for (QRep->First(); !QRep->Eof(); QRep->Next()) {
        const int mw = QRep->FieldByName(QStringLiteral("mwIdent")).AsInteger();
        QString name;
        // The name is printed on the first line of each employee only; it relies on the query's
        // order, as an employee returning later would be named again.
        if (mw != mwId) {
            name = QRep->FieldByName(QStringLiteral("LongName")).AsString();
            mwId = mw;
        }
        const int type = QRep->FieldByName(QStringLiteral("BeschikkingType")).AsInteger();
        // The decision's hours are brought to whole minutes like the booked ones: 1.255 hours is
        // 75.3 minutes, becomes 75 and is shown as 1.25.
        const qint64 guidance = std::llround(QRep->FieldByName(QStringLiteral("BegeleidingsUren")).AsFloat() * 60.0);
        // The hash gives 0 for a trajectory without bookings, so it prints zero hours. The type's
        // name and Evaluatie split on the same test, type 0 against the rest.
        Lines.push_back({name, QRep->FieldByName(QStringLiteral("clName")).AsString(),
                         type == 0 ? QStringLiteral("SMZ") : QStringLiteral("Werkbedrijf"),
                         TFObj_UWV::TrajectToStr(QRep->FieldByName(QStringLiteral("Traject")).AsInteger()), UwvDienstHours(guidance),
                         UwvDienstHours(minutes.value(QRep->FieldByName(QStringLiteral("trIdent")).AsInteger())),
                         Dmy(Evaluatie(QRep->FieldByName(QStringLiteral("BeschikkingStart")).AsDate(), type))});
    }
    // The loop left the query at its end; printing walks the same query, so it's put back on the
    // first row.
    QRep->First();
    return Outcome::Show;
}

void TFUWVDienstRep::Print(int filter, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, van, tot); });
}
