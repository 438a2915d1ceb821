// The statements of the client lists: the name column and the one-row-per-client query with the
// state, responsibles, teams and substitutes of every service, shared by the all-clients tab, the
// client pick list and the start page's cards.
#pragma once

#include <QString>

namespace clientlist {

// "AchterNaam, AchterNaamTV, Roepnaam" of the client alias, an empty prefix collapsed.
QString NameSql(const QString& alias = QStringLiteral("cl"));

// The eight "Ja"/"--" columns of the pick list (strZin, strOMD, strCon, strJob, strAlg, strUWV,
// strUWVjob, strPPT).
QString YesNoColumnsSql(const QString& alias = QStringLiteral("cl"));

// The order of every client list by surname: capitals first, then small letters, then the
// initials outside ASCII (by the bytes of the first character), then the surname itself.
QString SurnameOrderSql(const QString& alias = QStringLiteral("cl"));

// One row per client of "clienten cl" with every service's status (zinStatus ... pptStatus), the
// responsibles (<prefix>vw1..5), substitutes (<prefix>Verv, <prefix>Verv2..5) and teams
// (<prefix>Team1..3) the visibility filters read, the display texts of the service columns
// (strOZL ... strPPT), the alert marker (AlertStr) and the region name (Regio). The project
// part counts only projects that run today. `where` and `order` are appended as they stand
// ("where ..." and "order by ..." or empty); they come from code, never from input.
QString AllServicesSql(const QString& where, const QString& order);

}  // namespace clientlist
