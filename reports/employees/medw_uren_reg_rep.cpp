// TFMedwUrenRegRep: an employee's hours registrations over a period.
#include "reports/employees/medw_uren_reg_rep.h"

#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"

using namespace repform;

namespace {

// Minutes are divided by 60 only for display, so 135 minutes is formatted from 2.25. Sums stay in
// whole minutes, which keeps the printed total free of rounding drift.
QString UrenRegRepDec(qint64 minutes) { return ui::FormatFloat(QStringLiteral("#,##0.00"), double(minutes) / 60.0); }
QString UrenRegRepHm(qint64 minutes) { return QStringLiteral("(") + TFCvsComProc::HrsToStr(double(minutes) / 60.0) + QStringLiteral(")"); }

}  // namespace

// Builds nine selects of the same shape, one per kind of registration, and joins them with Union
// All. A plain Union would drop rows that happen to be equal and lose their hours. The column
// order must be the same in each part, since a union matches columns by position.
QString TFMedwUrenRegRep::UnionSql() {
    const QString period = QStringLiteral(" lb.Datum>=:VanDate and lb.Datum<=:TotDate");
    // Type tells the source and Soort the group of lines. The weekly logbook and the client rows
    // of the general logbook have types 1 and 2 but both Soort 1, so an outer query can add them
    // together. Only the leave part puts a leave kind in Verlof; the others fill it with their
    // identifier or 0, so Verlof may be tested only together with Type=7.
    auto part = [&](int type, int sort, const QString& rel, const QString& from, const QString& hours, const QString& ident, const QString& name,
                    const QString& verlof, const QString& extra, const QString& medw) {
        // Each registration is rounded to minutes before the sum. Three registrations of 0.33
        // hours are 19.8 minutes each and count as 20, giving 60, where rounding the sum of 59.4
        // would give 59. The last arg call fills %3 to %7 in one pass, so text inside one argument
        // is not taken for a placeholder.
        return QStringLiteral(" Select %1 Type, %2 Soort, %3 Rel, lb.Datum, Sum(%4) TotUren, cast(Sum(round((%4)*60)) as signed) Minuten,"
                              " %5 clIdent, %6 Verlof, %7 clName from ")
                   .arg(type)
                   .arg(sort)
                   .arg(rel, hours, ident, verlof, name) +
               from + QStringLiteral(" where") + period + QStringLiteral(" and lb.") + medw + QStringLiteral("=:MwId") + extra +
               QStringLiteral(" group by lb.Datum, ") + ident;
    };
    const QString uren = QStringLiteral("lb.Uren");
    const QString medw = QStringLiteral("Medw_Id");
    const QString none = QStringLiteral("0");
    // In actlog the LogType decides which table Source_Id points into, so every call pairs one
    // LogType with its table. The LogType is also passed on as Rel: employer 12 (type 4, Rel 0)
    // and commissioner 12 (type 4, Rel 4) would otherwise fall into one group.
    auto actlog = [&](int type, int logType, const QString& table, const QString& prefix, const QString& column) {
        return part(type, type, QString::number(logType), QStringLiteral("actlog lb left join %1 r on r.Ident=lb.Source_Id").arg(table), uren,
                    QStringLiteral("lb.Source_Id"), QStringLiteral("Max(Concat('%1', Coalesce(r.%2, '')))").arg(prefix, column),
                    QStringLiteral("lb.Source_Id"), QStringLiteral(" and lb.LogType=%1").arg(logType), medw);
    };
    // The name is wrapped in Max because the parts group by day and identifier only. Coalesce
    // gives an empty name when the left join finds no client, so the hours still appear.
    const QString client = QStringLiteral("Max(Coalesce(") + ClientNameSql() + QStringLiteral(", ''))");
    // The general logbook is read twice: rows with a client go to the client lines, rows with
    // Client_Id 0 to the project lines. The internal-work and leave tables name the employee
    // column Medew_Id, hence the last argument. A leave category that is not found gets kind 0 and
    // so does not count as overtime.
    const QStringList parts{
        part(1, 1, none, QStringLiteral("weeklogboek lb left join clienten cl on cl.Ident=lb.Client_Id"),
             QStringLiteral("lb.ReisUren+lb.DirecteUren+lb.IndirecteUren"), QStringLiteral("lb.Client_Id"), client, QStringLiteral("lb.Client_Id"),
             QString(), medw),
        part(2, 1, none, QStringLiteral("logboek lb left join clienten cl on cl.Ident=lb.Client_Id"), uren, QStringLiteral("lb.Client_Id"), client,
             QStringLiteral("lb.Client_Id"), QStringLiteral(" and lb.Client_Id<>0"), medw),
        part(3, 3, none, QStringLiteral("logboek lb left join ppt p on p.Ident=lb.Source_Id"), uren, QStringLiteral("lb.Source_Id"),
             QStringLiteral("Max(Concat('Project: ', Coalesce(p.Naam, '')))"), QStringLiteral("lb.Source_Id"), QStringLiteral(" and lb.Client_Id=0"),
             medw),
        actlog(4, 0, QStringLiteral("werkgevers"), QStringLiteral("Werkgever: "), QStringLiteral("Naam")),
        actlog(5, 1, QStringLiteral("wgtraject"), QStringLiteral("Werkgevertraject: "), QStringLiteral("Oms")),
        actlog(4, 4, QStringLiteral("opdrachtgevers"), QStringLiteral("Opdrachtgever: "), QStringLiteral("Naam")),
        actlog(5, 5, QStringLiteral("wgtraject"), QStringLiteral("Opdrachtgever verkoop-traject: "), QStringLiteral("Oms")),
        part(6, 6, none, QStringLiteral("intwerk_logboek lb left join enum_intwerkcat c on c.Ident=lb.IntWerkCat_Id"), uren,
             QStringLiteral("lb.IntWerkCat_Id"), QStringLiteral("Max(Concat('Internwerk: ', Coalesce(c.Cat, '')))"), QStringLiteral("lb.IntWerkCat_Id"),
             QString(), QStringLiteral("Medew_Id")),
        part(7, 7, none, QStringLiteral("verlof_logboek lb left join enum_verlof c on c.Ident=lb.VerlofCat_Id"), uren,
             QStringLiteral("lb.VerlofCat_Id"), QStringLiteral("Max(Concat('Verlof/Ziekte: ', Coalesce(c.Cat, '')))"),
             QStringLiteral("Coalesce(Max(c.VerlofType), 0)"), QString(), QStringLiteral("Medew_Id")),
    };
    return parts.join(QStringLiteral(" Union All"));
}

QString TFMedwUrenRegRep::NoRows() { return QStringLiteral("Er zijn geen uren geregistreerd in deze periode."); }

TFMedwUrenRegRep::TFMedwUrenRegRep() : TFRepForm("TFMedwUrenRegRep", QPageLayout::Portrait) {
    QuickRep1().SetExportFormats(EmployeeReportExports());
    cols_ = {{QStringLiteral("Uren registratie items"), QStringLiteral("clName"), 2, 130},
             {QStringLiteral("Uren"), QStringLiteral("LUren"), 133, 22, true},
             {QString(), QStringLiteral("LUren2"), 156, 32, true}};
    AddPageHeader(cols_, true);
    report::Band& detail = AddDetail(cols_);
    // The total is built up while the rows print, so ResetTotals has to run before every new pass
    // over the data; otherwise a second rendering would add to the first.
    detail.BeforePrint = [this](report::Band& band, bool&) {
        const report::RowRef row = QuickRep1().CurrentRow();
        const qint64 m = row.Value(QStringLiteral("Minuten")).toLongLong();
        TotUren += m;
        Fill(band, cols_, {row.AsString(QStringLiteral("clName")), UrenRegRepDec(m), UrenRegRepHm(m)});
    };
    report::Band& summary = QuickRep1().AddBand(report::BandType::Summary, 9, QStringLiteral("QRBandSummary"));
    summary.SetKeepTogether(true);
    summary.AddHorizontalLine(133, 1, 55);
    summary.AddLabel({2, 2.5, 120, 5.5}, QStringLiteral("Totaal uren: "), QStringLiteral("LTotaal")).SetFont(kLine.Bold());
    // The positions and widths repeat those of the two hour columns in cols_, so the totals stand
    // under their figures. Change both together.
    for (const auto& [name, left, width] : {std::tuple{QStringLiteral("LTotUren"), 133.0, 22.0}, std::tuple{QStringLiteral("LTotUren2"), 156.0, 32.0}}) {
        report::Label& l = summary.AddLabel({left, 2.5, width, 5.5}, QString(), name);
        l.SetFont(kLine.Bold());
        l.SetAlignment(Qt::AlignRight);
    }
    // The summary comes after the last detail line, when TotUren holds the sum of all rows.
    summary.BeforePrint = [this](report::Band& band, bool&) {
        band.ItemAs<report::Label>(QStringLiteral("LTotUren")).SetCaption(UrenRegRepDec(TotUren));
        band.ItemAs<report::Label>(QStringLiteral("LTotUren2")).SetCaption(UrenRegRepHm(TotUren));
    };
    AddFooter();
}

// Opens the union summed over the whole period. With 90 minutes for a client in the weekly logbook
// and 45 in the general one, the result is a single line of 135 minutes.
TFRepForm::Outcome TFMedwUrenRegRep::Prepare(int medw, const QDate& van, const QDate& tot) {
    MwId = medw;
    VanDate = van;
    TotDate = tot;
    // GetMedwName needs this shared object, so it is created on first use and then kept for later
    // callers.
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    SetTitle(QStringLiteral("Uren registratie: ") + FCvsComProc->GetMedwName(medw));
    SetPeriod(QStringLiteral("Van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    SetFooterAndRegion();
    // The region caption is emptied for this report about one employee. This must stay after
    // SetFooterAndRegion, which could otherwise put a text back.
    QuickRep1().ItemAs<report::Label>(QStringLiteral("LRegio")).SetCaption(QString());
    // Overtime never shows; one line per order, relation kind and identifier.
    const QString sql = QStringLiteral("Select Soort, Rel, clIdent, Max(clName) clName, cast(Sum(Minuten) as signed) Minuten from (") + UnionSql() +
                        QStringLiteral(" ) Log where not (Type=7 and Verlof=2) group by Soort, Rel, clIdent order by Soort, clName, Rel, clIdent");
    // The three parameters are bound by name, once each, although every part of the union repeats
    // them.
    if (!OpenReport(sql, {{QStringLiteral("MwId"), medw}, {QStringLiteral("VanDate"), van}, {QStringLiteral("TotDate"), tot}})) {
        if (FMess) FMess->Message(NoRows(), 2);
        return Outcome::Nothing;
    }
    return Outcome::Show;
}

void TFMedwUrenRegRep::Print(int medw, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(medw, van, tot); });
}
