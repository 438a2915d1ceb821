// The statements of the client lists.
#include "clients/lists/client_list_sql.h"

#include <QStringList>

namespace clientlist {

namespace {

// Composes the SQL text of the client lists; nothing is executed here. AllServicesSql walks
// kTables and adds, per service, one left join plus the columns made by SlotColumns and
// StatusText, then does the same for running projects from a grouped subquery. Alerts and the
// region follow as further left joins, so a client without any of these keeps its row. The aliases
// built here are what surrounding queries refer to, so table names, prefixes and display columns
// must change together with their readers.
struct ServiceTable {
    const char* table;   // and the alias of its join
    const char* prefix;  // of the columns the visibility filters read
    const char* flag;
    const char* text;    // the display column
    bool waitList;       // status 5 "Wachtlijst" exists
    bool uwv;            // status 1 reads "Opdracht"
};

// The position in this table is the order of joins and columns. Two services know a waiting list
// and the two UWV services word status 1 differently; the flags carry those differences so that
// the loops need no special cases.
const ServiceTable kTables[] = {
    {"zin", "zin", "pZin", "strOZL", true, false},    {"omd", "omd", "pOMD", "strOMD", true, false},
    {"pgb", "pgb", "pPGB", "strCon", false, false},   {"job", "job", "pJob", "strJob", false, false},
    {"alg", "alg", "pAlg", "strAlg", false, false},   {"uwv", "uwv", "pUWV", "strUWV", false, true},
    {"uwvjob", "uwvjob", "pUWVJob", "strUWVJob", false, true},
};

// Gives thirteen columns: five responsibles, five substitutes and three teams. For alias and
// prefix "zin" the first is "zin.Verantw1_Id as zinvw1". The first substitute has no number in its
// name, which is why it stands outside the loops.
QString SlotColumns(const QString& alias, const QString& prefix) {
    QStringList c;
    for (int n = 1; n <= 5; ++n) c << QStringLiteral("%1.Verantw%2_Id as %3vw%2").arg(alias).arg(n).arg(prefix);
    c << QStringLiteral("%1.Vervanger as %2Verv").arg(alias, prefix);
    for (int n = 2; n <= 5; ++n) c << QStringLiteral("%1.Vervanger%2 as %3Verv%2").arg(alias).arg(n).arg(prefix);
    for (int n = 1; n <= 3; ++n) c << QStringLiteral("%1.Team%2_Id as %3Team%2").arg(alias).arg(n).arg(prefix);
    return c.join(QStringLiteral(", "));
}

// The outer case tests the client's flag, the inner one translates the status; "end end" closes
// both. With the flag off, or a status without a text, the column is NULL.
QString StatusText(const ServiceTable& t) {
    QString s = QStringLiteral("case when cl.%1<>0 then case %2.Status when 0 then 'Intake' when 1 then '%3' "
                               "when 2 then 'Afgewezen' when 3 then 'Actief' when 4 then 'Beëindigd'")
                    .arg(QLatin1String(t.flag), QLatin1String(t.table),
                         t.uwv ? QStringLiteral("Opdracht") : QStringLiteral("Aanvraag"));
    // Has to be added before the closing "end end" to belong to the inner case.
    if (t.waitList) s += QStringLiteral(" when 5 then 'Wachtlijst'");
    return s + QStringLiteral(" end end as ") + QLatin1String(t.text);
}

}  // namespace

QString NameSql(const QString& alias) {
    // An empty prefix first yields "Smit, , Jan"; replacing ", ," by "," makes that "Smit, Jan".
    return QStringLiteral("replace(concat(%1.AchterNaam, ', ', %1.AchterNaamTV, ', ', %1.Roepnaam), ', ,', ',')")
        .arg(alias);
}

QString YesNoColumnsSql(const QString& alias) {
    // Pairs of flag column and output column. A flag that is NULL fails the <>0 test and reads
    // '--', just like 0.
    static const char* const kCols[][2] = {{"pZin", "strZin"}, {"pOMD", "strOMD"},       {"pPGB", "strCon"},
                                           {"pJob", "strJob"}, {"pAlg", "strAlg"},       {"pUWV", "strUWV"},
                                           {"pUWVJob", "strUWVjob"}, {"pPPT", "strPPT"}};
    QStringList c;
    for (const auto& col : kCols)
        c << QStringLiteral("if(%1.%2<>0, 'Ja', '--') as %3").arg(alias, QLatin1String(col[0]), QLatin1String(col[1]));
    return c.join(QStringLiteral(", "));
}

QString SurnameOrderSql(const QString& alias) {
    // Sorting on the hex text bypasses the collation for the first character: "A" is 41, "Z" is 5A
    // and "a" is 61, so capitals precede small letters. Surnames with the same first character are
    // then ordered by the column's own collation.
    return QStringLiteral("hex(left(%1.AchterNaam, 1)), %1.AchterNaam").arg(alias);
}

QString AllServicesSql(const QString& where, const QString& order) {
    QStringList cols{
        QStringLiteral("cl.Ident as clIdent, cl.Ident, cl.Active, cl.eMail as email, cl.Mailing, cl.Woonplaats, "
                       "cl.AchterNaam, cl.RoepNaam, cl.AchterNaamTV, cl.Kenmerk, cl.Kenmerk2, cl.BSN, cl.GebDatum, "
                       "cl.Regio_Id, cl.EMailContactPers, cl.Ouder1EMail, cl.Ouder2EMail, cl.pZin, cl.pOMD, cl.pPGB, "
                       "cl.pJob, cl.pAlg, cl.pUWV, cl.pUWVJob, cl.pPPT"),
        QStringLiteral("rg.Regio"),
        NameSql() + QStringLiteral(" as clName"),
    };
    QString joins;
    for (const ServiceTable& t : kTables) {
        const QString table = QLatin1String(t.table);
        cols << QStringLiteral("%1.Status as %2Status").arg(table, QLatin1String(t.prefix));
        cols << SlotColumns(table, QLatin1String(t.prefix));
        cols << StatusText(t);
        // A left join, so a client without a row in this service stays in the list with NULL
        // columns for it.
        joins += QStringLiteral(" left join %1 on %1.Client_Id = cl.Ident").arg(table);
    }
    // The running projects, one row per client: active when any of its participations is.
    QStringList pCols{QStringLiteral("td.Client_Id"), QStringLiteral("max(td.Actief) as Actief"),
                      QStringLiteral("min(td.Traject_Id) as Traject_Id"), QStringLiteral("min(pr.BeginDatum) as BeginDatum"),
                      QStringLiteral("max(pr.EindDatum) as EindDatum")};
    // The maximum folds several participations into one value per slot: 0 and 7 in the same slot
    // give 7. The original column names are kept because SlotColumns reads them from p.
    for (int n = 1; n <= 5; ++n) pCols << QStringLiteral("max(td.Verantw%1_Id) as Verantw%1_Id").arg(n);
    pCols << QStringLiteral("max(td.Vervanger) as Vervanger");
    for (int n = 2; n <= 5; ++n) pCols << QStringLiteral("max(td.Vervanger%1) as Vervanger%1").arg(n);
    for (int n = 1; n <= 3; ++n) pCols << QStringLiteral("max(td.Team%1_Id) as Team%1_Id").arg(n);
    // The dates are compared inclusively, so a project counts on its first and last day. A client
    // without a running project finds no row in p.
    joins += QStringLiteral(" left join (select ") + pCols.join(QStringLiteral(", ")) +
             QStringLiteral(" from traject_deeln td join ppt pr on pr.Ident = td.Traject_Id "
                            "where pr.BeginDatum <= curdate() and pr.EindDatum >= curdate() group by td.Client_Id) p "
                            "on p.Client_Id = cl.Ident");
    cols << QStringLiteral("p.Actief, p.Traject_Id, p.BeginDatum, p.EindDatum") << SlotColumns(QStringLiteral("p"), QStringLiteral("ppt"));
    // For a client without a row in p the coalesce turns NULL into 0, giving 'Inactief'; with the
    // flag off the column is NULL.
    cols << QStringLiteral("case when cl.pPPT<>0 then if(coalesce(p.Actief, 0)<>0, 'Actief', 'Inactief') end as strPPT");
    // Uses the numbers of the other services, where 3 reads 'Actief' and 4 'Beëindigd', so a
    // project can be filtered by status in the same way.
    cols << QStringLiteral("if(cl.pPPT<>0 and coalesce(p.Actief, 0)<>0, 3, 4) as pptStatus");
    // Alerts of a project carry the project in Source_Id: only the other services mark a client.
    joins += QStringLiteral(" left join (select Source_Id, max(Alert<>0) as Open from alerts where Product<>4 "
                            "group by Source_Id) al on al.Source_Id = cl.Ident");
    // Three outcomes: no alert rows gives an empty marker, at least one with Alert set gives '!',
    // and rows that are all 0 give '-'. Alerts of 0, 0 and 1 therefore show '!'.
    cols << QStringLiteral("case when al.Source_Id is null then '' when al.Open<>0 then '!' else '-' end as AlertStr");
    joins += QStringLiteral(" left join regios rg on rg.Ident = cl.Regio_Id");

    QString sql = QStringLiteral("select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" from clienten cl") + joins;
    // The condition follows the last join and may therefore use cl and the joined aliases; the
    // order has to come after it.
    if (!where.isEmpty()) sql += QLatin1Char(' ') + where;
    if (!order.isEmpty()) sql += QLatin1Char(' ') + order;
    return sql;
}

}  // namespace clientlist
