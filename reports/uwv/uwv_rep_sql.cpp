#include "reports/uwv/uwv_rep_sql.h"

QString UwvClientFilterExists(const QString& filterStr, const QString& service) {
    if (filterStr.isEmpty()) return {};
    return QStringLiteral(" and exists (select 1 from ") + service + QStringLiteral(" zp where zp.Client_Id=cl.Ident") + filterStr +
           QLatin1Char(')');
}
