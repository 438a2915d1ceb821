// Region access checks of the main window's navigation.
#include "core/data/toegang.h"

#include "core/data/data_module.h"
#include "core/data/user.h"
#include "platform/db/query.h"

namespace {

// The region one statement reads for a target; false when the row is missing or the read fails.
bool ReadRegio(const QString& sql, int id, int& regio) {
    if (!FData) return false;
    db::Query Q(&FData->DBConnection);
    if (!FData->SetSQL(Q, sql, {{QStringLiteral("Id"), id}}) || Q.Eof()) return false;
    regio = Q.FieldByName(QStringLiteral("Regio_Id")).AsInteger();
    return true;
}

bool ToegangVia(const QString& sql, int id) {
    int regio = 0;
    return ReadRegio(sql, id, regio) && ToegangTot(regio);
}

}  // namespace

bool ToegangTot(int RegioId) {
    if (!FData || !FUser) return false;
    db::Query Q(&FData->DBConnection);
    if (!FData->SetSQL(Q,
                       QStringLiteral("select gr.Regio_Id from medewerkers mw "
                                      "join groep_regios gr on gr.Groep_Id = mw.Groep_Id "
                                      "where mw.Ident = :Medw_Id and gr.Regio_Id = :Regio_Id limit 1"),
                       {{QStringLiteral("Medw_Id"), FUser->Ident()}, {QStringLiteral("Regio_Id"), RegioId}}))
        return false;
    return !Q.Eof();
}

bool ToegangTotClient(int ClientId) {
    return ToegangVia(QStringLiteral("select Regio_Id from clienten where Ident = :Id"), ClientId);
}

bool ToegangTotMedewerker(int MedwId) {
    // An employee without a team (or with a team that is gone) is in region 0.
    return ToegangVia(QStringLiteral("select coalesce(tm.Regio_Id, 0) as Regio_Id from medewerkers mw "
                                     "left join teams tm on tm.Ident = mw.Team_Id where mw.Ident = :Id"),
                      MedwId);
}

bool ToegangTotProject(int ProjectId) {
    return ToegangVia(QStringLiteral("select Regio_Id from ppt where Ident = :Id"), ProjectId);
}

bool ToegangTotWMO(int WMOId) {
    return ToegangVia(QStringLiteral("select Regio_Id from wmo where Ident = :Id"), WMOId);
}

bool ToegangTotFact(int FactId) {
    return ToegangVia(QStringLiteral("select Regio_Id from factuur where Ident = :Id"), FactId);
}
