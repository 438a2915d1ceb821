// TFClientVerjaardagRep: "Verjaardaglijst".
#include "reports/clients/client_verjaardag_rep.h"

#include "core/data/mess.h"
#include "platform/db/query.h"
#include "platform/ui/format.h"
#include "reports/clients/client_lists_sql.h"

#include <QStringList>

using namespace repform;

namespace {

// The services in the order the first responsible is looked for, with the client's flag.
struct ClientVerjaardagRepService {
    // Joined under its own name in BuildQuery, which expects a Client_Id, Status and Verantw1_Id
    // in it.
    const char* table;
    // A column of clienten. Without its first letter it also forms the result column, so pZin
    // gives fZin.
    const char* flag;
};
// The detail handler lists the resulting f names itself, so a service added here must be added
// there too, or its clients do not count as current. Moving an entry changes whose responsible is
// printed.
const ClientVerjaardagRepService kClientVerjaardagRepServices[] = {{"zin", "pZin"}, {"omd", "pOMD"}, {"job", "pJob"}, {"alg", "pAlg"},
                             {"pgb", "pPGB"}, {"uwv", "pUWV"}, {"uwvjob", "pUWVJob"}};

// Gives 314 for 14 March. BuildQuery computes the same number in SQL from the birth date, and the
// two formulas must stay equal for the period to match.
int MonthDay(const QDate& d) { return d.month() * 100 + d.day(); }

}  // namespace

// Sets up the bands; the detail handler needs DateVan, which Prepare stores before it opens the
// report. The query selects on birthday and filter only and delivers the service flags as columns,
// so it is the handler that drops clients who receive nothing at present.
TFClientVerjaardagRep::TFClientVerjaardagRep() : TFRepForm("TFClientVerjaardagRep", QPageLayout::Landscape) {
    cols_ = {{QStringLiteral("Verjaardag"), QStringLiteral("QRVerjaardag"), 2, 26},
             {QStringLiteral("Achternaam"), QStringLiteral("QRclName"), 29, 46},
             {QStringLiteral("Leeftijd"), QStringLiteral("QRLeeftijd"), 75, 17, true},
             {QStringLiteral("Geb. datum"), QStringLiteral("QRGebDatum"), 94, 24},
             {QStringLiteral("Adres"), QStringLiteral("QRAdres"), 119, 42},
             {QStringLiteral("Postcode"), QStringLiteral("QRPostcode"), 162, 19},
             {QStringLiteral("Woonplaats"), QStringLiteral("QRWoonplaats"), 182, 28},
             {QStringLiteral("Telefoon"), QStringLiteral("QRTelefoon"), 211, 25},
             {QStringLiteral("1st Verantwoordelijke"), QStringLiteral("QRVerantw"), 237, 40}};
    AddPageHeader(cols_, true, QStringLiteral("Periode:"));
    report::Band& detail = AddDetail(cols_);
    detail.BeforePrint = [this](report::Band& band, bool& print) {
        const report::RowRef row = QuickRep1().CurrentRow();
        bool current = false;
        // Only "1" counts: "0" and the empty text both mean that the service is not received now.
        // One current service is enough to keep the client.
        for (const char* f : {"fZin", "fOMD", "fJob", "fAlg", "fPGB", "fUWV", "fUWVJob", "fPPT"})
            current = current || row.AsString(QLatin1String(f)) == QLatin1String("1");
        if (!current) {
            print = false;
            return;
        }
        const QDate birth = row.Value(QStringLiteral("GebDatum")).toDate();
        // The age the client turns on the birthday in the period (a list of next January made in
        // December names next year's ages).
        const QString verantw = row.AsString(QStringLiteral("longname"));
        // Prepare accepts only periods within one year, so the year of DateVan holds for the whole
        // list: someone born in 1950 gets 76 in a list of January 2026, whatever the day of
        // printing.
        Fill(band, cols_,
             {ui::FormatDateTime(QStringLiteral("dd mmmm"), birth), row.AsString(QStringLiteral("clName")),
              QString::number(DateVan.year() - birth.year()), Dmy(birth),
              Address(row.AsString(QStringLiteral("Straatnaam")), row.AsString(QStringLiteral("HuisNr")),
                      row.AsString(QStringLiteral("HuisNrToev"))),
              row.AsString(QStringLiteral("PostCode")), row.AsString(QStringLiteral("Woonplaats")),
              row.AsString(QStringLiteral("Tel")), verantw.isEmpty() ? QStringLiteral("---") : verantw});
    };
    AddFooter();
}

QString TFClientVerjaardagRep::BuildQuery(const QString& filterStr) {
    QStringList flags, firsts;
    for (const ClientVerjaardagRepService& s : kClientVerjaardagRepServices) {
        const QString t = QLatin1String(s.table);
        const QString f = QStringLiteral("cl.") + QLatin1String(s.flag);
        // "1": receives the service now; "0": intake, rejected or inactive; "": otherwise.
        flags << QStringLiteral("case when %1<>0 and %2.Status in (1, 3) then '1' when %1<>0 and %2.Status in (0, 2, 4)"
                                " then '0' else '' end f%3")
                     .arg(f, t, QLatin1String(s.flag).mid(1));
        // NullIf turns an unset responsible (0) into NULL, so that the Coalesce below moves on to
        // the next service.
        firsts << QStringLiteral("NullIf(%1.Verantw1_Id, 0)").arg(t);
    }
    flags << QStringLiteral("case when cl.pPPT<>0 and pa.Lopend=1 then '1' else '' end fPPT");
    // Added after the loop, so a participation supplies the responsible only when none of the
    // services has one.
    firsts << QStringLiteral("NullIf(pa.Verantw1_Id, 0)");
    QString joins;
    // Left joins keep clients who lack a service; an inner join would leave only those present in
    // all seven tables.
    for (const ClientVerjaardagRepService& s : kClientVerjaardagRepServices) joins += QStringLiteral(" left join %1 on %1.Client_Id=cl.Ident").arg(QLatin1String(s.table));
    // One row per client: the participations reduced to whether one runs today and a responsible.
    joins += QStringLiteral(
        " left join (select td.Client_Id, Max(pp.BeginDatum<=:Vandaag and pp.EindDatum>=:Vandaag) Lopend,"
        " Max(td.Verantw1_Id) Verantw1_Id from traject_deeln td join ppt pp on pp.Ident=td.Traject_Id"
        " group by td.Client_Id) pa on pa.Client_Id=cl.Ident");
    // This join must come last, because its condition names the tables joined before it. With 0 in
    // zin and 12 in omd, employee 12 is printed.
    joins += QStringLiteral(" left join medewerkers mw on mw.Ident=Coalesce(") + firsts.join(QStringLiteral(", ")) +
             QLatin1Char(')');
    const QString monthDay = QStringLiteral("(Month(cl.GebDatum)*100+DayOfMonth(cl.GebDatum))");
    // The "where 1=1" gives the fragments that follow a condition to attach their "and" to. A
    // client without a birth date drops out, since the comparison with NULL is not true.
    return QStringLiteral("select cl.Ident, cl.GebDatum, ") + ClientNameSql() +
           QStringLiteral(" clName, cl.Straatnaam, cl.HuisNr, cl.HuisNrToev, cl.PostCode, cl.Woonplaats, cl.Tel, ") +
           flags.join(QStringLiteral(", ")) + QStringLiteral(", ") + EmployeeNameSql(QStringLiteral("mw.")) +
           QStringLiteral(" longname from clienten cl") + joins + QStringLiteral(" where 1=1") +
           clientlists::VisibleClients(filterStr, false) + QStringLiteral(" and ") + monthDay +
           QStringLiteral(" between :VanDag and :TotDag order by ") + monthDay + QStringLiteral(", clName, cl.Ident");
}

TFRepForm::Outcome TFClientVerjaardagRep::Prepare(int filter, const QDate& van, const QDate& tot) {
    clFilter = filter;
    DateVan = van;
    DateTot = tot;
    // A period across the turn of the year cannot work with month-day numbers: 20 December to 10
    // January would ask for values between 1220 and 110, which no date meets.
    if (van.year() != tot.year()) {
        if (FMess) FMess->Message(YearsDiffer(), 2);
        return Outcome::Nothing;
    }
    // Both ends in one year: the year drops out and 29 February (229) lies between 228 and 301
    // in every year.
    VanDag = MonthDay(van);
    TotDag = MonthDay(tot);
    SetPeriod(QStringLiteral("van ") + Dmy(van) + QStringLiteral(" t/m ") + Dmy(tot));
    // Sets FilterStr, so it must run before BuildQuery is called with it.
    const QString suffix = ClientFilter2(clFilter, FilterStr);
    SetTitle(QStringLiteral("Verjaardaglijst") + suffix);
    SetFooterAndRegion();
    // The result is not tested, so a period without birthdays still gives a list, only without
    // rows.
    OpenReport(BuildQuery(FilterStr),
               {{QStringLiteral("VanDag"), VanDag}, {QStringLiteral("TotDag"), TotDag},
                {QStringLiteral("Vandaag"), QDate::currentDate()}});
    return Outcome::Show;
}

void TFClientVerjaardagRep::Print(int filter, const QDate& van, const QDate& tot) {
    RunPrint([&] { return Prepare(filter, van, tot); });
}
