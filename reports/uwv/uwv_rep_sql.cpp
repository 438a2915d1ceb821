#include "reports/uwv/uwv_rep_sql.h"

QString UwvClientFilterExists(const QString& filterStr, const QString& clientAlias) {
    if (filterStr.isEmpty()) return {};
    return QStringLiteral(" and exists (select 1 from uwv zp where zp.Client_Id=") + clientAlias + QStringLiteral(".Ident") + filterStr +
           QLatin1Char(')');
}
