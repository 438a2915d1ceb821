// What the task windows share: the computed columns of the task lists, reading a row's field
// that may be absent (a profile task has no group fields), and naming a control.
#pragma once

#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <QString>

namespace tasksql {

// Full name of the employee alias A: Roepnaam, NaamTV and Naam with single blanks.
inline QString FullName(const QString& a) {
    return QStringLiteral("trim(replace(concat_ws(' ', coalesce(%1.Roepnaam, ''), coalesce(%1.NaamTV, ''), coalesce(%1.Naam, '')),"
                          " '  ', ' '))")
        .arg(a);
}

// The date rule in words (strWanneer) of the task alias t; Intake is the text of rule 5.
inline QString Wanneer(const QString& intake) {
    return QStringLiteral(
               "case when t.RelDatum = 3 then date_format(t.Datum, '%d-%m-%Y') else concat(t.DatumDelta,"
               " case t.Eenheid when 0 then ' dagen' when 1 then ' weken' else ' maanden' end,"
               " case t.RelDatum when 0 then ' t.o.v. trajectstart' when 1 then ' t.o.v. trajecteind'"
               " when 2 then concat(' t.o.v. taaknr ', t.Taak_Nr, ' gereed') when 4 then concat(' t.o.v. taaknr ', t.Taak_Nr, ' gepland')"
               " when 5 then '%1' else '' end) end")
        .arg(intake);
}

// A field of the row as an integer; 0 when the dataset has no such field.
inline int Int(const db::Dataset& Q, const char* f) {
    const db::Field* field = Q.FindField(QString::fromLatin1(f));
    return field ? field->AsInteger() : 0;
}

template <typename T>
T* Named(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace tasksql
