// What the UWV report statements and bands share.
#pragma once

#include <QDate>
#include <QString>

#include <initializer_list>

namespace report {
class Band;
}

// " and exists (...)": the client's service row (table service, alias zp) meets the client filter;
// the row is asked only for the filter, so a trajectory stays one row. Empty without a filter.
QString UwvClientFilterExists(const QString& filterStr, const QString& service = QStringLiteral("uwv"));

// A date as dd-MM-yyyy; empty when none is given (no date or 1 January 2000, the stored blank).
QString UwvDateText(const QDate& d);

// The band's labels of these names go on over more lines (and the band grows) when their text is
// longer than the column, rather than running into the next column.
void UwvWrapLabels(report::Band& band, std::initializer_list<const char*> names);
