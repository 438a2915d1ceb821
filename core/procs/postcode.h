// The Dutch postcode check shared by the client and employee editors.
#pragma once

#include <QRegularExpression>
#include <QString>

// Four digits, the first not 0, and two letters, with or without a blank between them.
inline bool IsDutchPostcode(const QString& PostCode) {
    static const QRegularExpression pattern(QStringLiteral("^[1-9][0-9]{3} ?[A-Za-z]{2}$"));
    return pattern.match(PostCode.trimmed()).hasMatch();
}
