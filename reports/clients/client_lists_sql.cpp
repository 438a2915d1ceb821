// The shared joins and the visible-clients condition of the general client lists.
#include "reports/clients/client_lists_sql.h"

#include "reports/clients/rep_form.h"

#include <QStringList>

namespace clientlists {

// Builds pieces of SQL text for the general client lists. ServiceJoins uses left joins, so a
// client without a row in some service is kept, and VisibleClients wraps those joins in a subquery
// where the client filter can name their tables.
QString ServiceJoins() {
    QString s;
    for (const char* t : {"zin", "omd", "pgb", "job", "alg", "uwv", "uwvjob"})
        s += QStringLiteral(" left join %1 on %1.Client_Id=cl.Ident").arg(QLatin1String(t));
    QStringList cols{QStringLiteral("td.Client_Id")};
    for (int i = 1; i <= 5; ++i) cols << QStringLiteral("td.Verantw%1_Id").arg(i);
    for (int i = 1; i <= 3; ++i) cols << QStringLiteral("td.Team%1_Id").arg(i);
    cols << QStringLiteral("pp.BeginDatum") << QStringLiteral("pp.EindDatum");
    s += QStringLiteral(" left join (select ") + cols.join(QStringLiteral(", ")) +
         QStringLiteral(" from traject_deeln td join ppt pp on pp.Ident=td.Traject_Id) p on p.Client_Id=cl.Ident");
    return s;
}

QString VisibleClients(const QString& filterStr, bool inService) {
    // Inside the brackets cl is the subquery's own clienten, separate from the outer cl.
    QString s = QStringLiteral(" and cl.Ident in (select cl.Ident from clienten cl") + ServiceJoins() +
                QStringLiteral(" where cl.Active=1");
    if (inService)
        s += QStringLiteral(" and (cl.pZin<>0 or cl.pOMD<>0 or cl.pPGB<>0 or cl.pJob<>0 or cl.pAlg<>0 or cl.pUWV<>0"
                            " or cl.pUWVJOB<>0 or cl.pPPT<>0)");
    // Both clauses are pasted in unchanged, so each must be empty or bring its own leading "and".
    return s + repform::RegioClause(QStringLiteral("cl.Regio_Id")) + filterStr + QLatin1Char(')');
}

}  // namespace clientlists
