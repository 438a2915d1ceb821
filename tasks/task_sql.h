// What the task windows share: the computed columns of the task lists, reading a row's field
// that may be absent (a profile task has no group fields), and naming a control.
#pragma once

#include "core/procs/select_regio.h"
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

// "AchterNaam, AchterNaamTV, Roepnaam" of the client alias C, an empty middle part dropped.
inline QString ClientName(const QString& c) {
    return QStringLiteral("concat_ws(', ', %1.AchterNaam, nullif(%1.AchterNaamTV, ''), %1.Roepnaam)").arg(c);
}

// Who the task alias T is for: the employee of alias M, or "Team: " and the team of alias TM,
// with " / " and the employee when one of the team took it.
inline QString Wie(const QString& t, const QString& m, const QString& tm) {
    return QStringLiteral("case when %1.Toegekend = 1 then concat('Team: ', coalesce(%2.Naam, ''), if(%1.Medw_Id <> 0, concat(' / ', %3), ''))"
                          " else %3 end")
        .arg(t, tm, FullName(m));
}

// The short status mark of the task alias T: "[X]", "[V]", "[?]" (due before today) or "[-]",
// then " *" for an urgent task.
inline QString ShortStatus(const QString& t) {
    return QStringLiteral("concat(case when %1.Active = 0 then '[X]' when %1.Gereed <> 0 then '[V]'"
                          " when %1.Datum < curdate() then '[?]' else '[-]' end, if(%1.Urgent <> 0, ' *', ''))")
        .arg(t);
}

// The status mark of the task alias T in a trajectory's list: "[X, n]" inactive (n the task it
// waits for), "[V]" done, "[?]"/"[-]" for a task always active (before today or not), else
// "[?, n]"/"[n]"; then "<H>" for a repeat head, "<hN>" for its copies, and " *" when urgent.
inline QString LongStatus(const QString& t) {
    return QStringLiteral(
               "concat(case when %1.Active = 0 then concat('[X, ', %1.KoppelTaak, ']') when %1.Gereed <> 0 then '[V]'"
               " when %1.AltijdActief <> 0 then if(%1.Datum < curdate(), '[?]', '[-]')"
               " else if(%1.Datum < curdate(), concat('[?, ', %1.KoppelTaak, ']'), concat('[', %1.KoppelTaak, ']')) end,"
               " case when %1.Repeat_Id = 0 then '' when %1.Repeat_Id = %1.Ident then '<H>' else concat('<h', coalesce(%1.Repeat_Nr, ''), '>') end,"
               " if(%1.Urgent <> 0, ' *', ''))")
        .arg(t);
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

// The user's regions on a team's (or an employee's team's) region field: the region chosen, or
// every accessible one, with region 0 (a team of the whole organisation) among them; nothing
// without the regions.
inline QString RegionCondition(const QString& field) {
    if (!FObj_Regio) return QStringLiteral("false");
    const int r = FObj_Regio->GetRegioId();
    if (r == 0) return QStringLiteral("(") + FObj_Regio->GetSQL(field) + QStringLiteral(" or ") + field + QStringLiteral(" = 0)");
    return field + QStringLiteral(" = ") + QString::number(r);
}

// The client of the task alias T in one of the user's regions, whichever region the page shows,
// or in region 0 as the client lists of all regions have it (Field: the client's region field);
// a task of a project, without a client, passes.
inline QString ClientRegionCondition(const QString& t, const QString& field) {
    if (!FObj_Regio) return QStringLiteral("false");
    return QStringLiteral("(%1.Client_Id = 0 or %2 or %3 = 0)").arg(t, FObj_Regio->GetSQL(field), field);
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
