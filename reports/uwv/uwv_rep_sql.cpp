/*
 * Builds the optional client filter condition, the printed form of a date and the wrapping labels
 * for the UWV reports.
 */
#include "reports/uwv/uwv_rep_sql.h"

#include "platform/report/band.h"
#include "platform/report/items.h"
#include "reports/clients/rep_form.h"

// The filter text lands inside the subquery, so it must itself start with " and"; the outer
// statement must alias the clients table as cl.
QString UwvClientFilterExists(const QString& filterStr, const QString& service) {
    if (filterStr.isEmpty()) return {};
    return QStringLiteral(" and exists (select 1 from ") + service + QStringLiteral(" zp where zp.Client_Id=cl.Ident") + filterStr +
           QLatin1Char(')');
}

QString UwvDateText(const QDate& d) { return d.isValid() && d != QDate(2000, 1, 1) ? repform::Dmy(d) : QString(); }

void UwvWrapLabels(report::Band& band, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        report::Label& l = band.ItemAs<report::Label>(QLatin1String(name));
        l.SetWordWrap(true);
        l.SetAutoStretch(true);
    }
}
