// What the UWV report statements share.
#pragma once

#include <QString>

// " and exists (...)": the client's service row (table service, alias zp) meets the client filter;
// the row is asked only for the filter, so a trajectory stays one row. Empty without a filter.
QString UwvClientFilterExists(const QString& filterStr, const QString& service = QStringLiteral("uwv"));
