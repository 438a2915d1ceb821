// What the report form tests share: the session a login leaves for the report forms, and the
// lines of a report's text dump.
#pragma once

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"

#include <QString>
#include <QStringList>

namespace coretest {

// The lines of a dump that hold every one of the texts.
inline QStringList LinesWithAll(const QString& dump, const QStringList& texts) {
    QStringList out;
    for (const QString& l : dump.split('\n')) {
        bool all = true;
        for (const QString& t : texts) all = all && l.contains(t);
        if (all) out << l;
    }
    return out;
}

// The role's rights as the login reads them from rol_rechten.
inline void ReadRoleRights(int rol) {
    FUser->QRolRecht->SetConnection(&FData->DBConnection);
    FData->SetSQL(*FUser->QRolRecht, "select Rol_Id, Rechten_Id from rol_rechten where Rol_Id = :Rol", {{"Rol", rol}});
}

// As a login of Jan de Vries (5, team 7, region 1, group 5) leaves the program for the report
// forms: the user, the settings, a fresh region object and the procedures; the session as strict
// as a stricter server runs (ONLY_FULL_GROUP_BY). The rights are read apart (ReadRoleRights), as
// some fixtures write them later.
inline void StartReportSession(const QString& host) {
    FUser->UserData.Ident = 5;
    FUser->UserData.TeamId = 7;
    FUser->UserData.RegioId = 1;
    FUser->UserData.GroepId = 5;
    FSettings->FirstInit(host);
    delete FObj_Regio;
    FObj_Regio = new TFObj_Regio;
    FObj_Regio->Reset();
    FObj_Regio->Init();
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    FData->DBConnection.Execute("set session sql_mode = concat(@@session.sql_mode, ',ONLY_FULL_GROUP_BY')");
}

}  // namespace coretest
