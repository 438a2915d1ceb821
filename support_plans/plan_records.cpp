// TFPlanRecords: writes on the support-plan rows that several editors share.
#include "support_plans/plan_records.h"

#include "core/data/data_module.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <stdexcept>

namespace {
QDate fixedToday;
}

QDate TFPlanRecords::Today() { return fixedToday.isValid() ? fixedToday : QDate::currentDate(); }
void TFPlanRecords::SetToday(const QDate& Date) { fixedToday = Date; }

int TFPlanRecords::AddOverige(int ClientId, int Product) {
    if (!FData) return 0;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q,
                       QStringLiteral("select Ident from hoofddoelen where Client_Id=:Client and Product=:Product and "
                                      "Lg_Id=:Lg order by Ident limit 1"),
                       {{QStringLiteral("Client"), ClientId}, {QStringLiteral("Product"), Product},
                        {QStringLiteral("Lg"), LgOverige}}))
        return 0;
    const int mainGoal = q.FieldByName(QStringLiteral("Ident")).AsInteger();
    q.Close();
    if (!FData->ExecSQL(q,
                        QStringLiteral("insert into doel (HD_Id, Product, Client_Id, Doel, StartDate, VervalDate) values "
                                       "(:HD, :Product, :Client, :Doel, :Start, :Eind)"),
                        {{QStringLiteral("HD"), mainGoal},
                         {QStringLiteral("Product"), Product},
                         {QStringLiteral("Client"), ClientId},
                         {QStringLiteral("Doel"), Overige},
                         {QStringLiteral("Start"), Today()},
                         {QStringLiteral("Eind"), OpenEnd()}}))
        return 0;
    return static_cast<int>(q.LastInsertId());
}

bool TFPlanRecords::DeleteAfspraak(int AfsId) {
    if (!FData) return false;
    bool ok = true;
    try {
        db::Transaction transaction(FData->DBConnection);
        const db::Params key{{QStringLiteral("Id"), AfsId}};
        if (!FData->WriteQuery(QStringLiteral("delete from lg_afs where afs_Id=:Id"), key) ||
            !FData->WriteQuery(QStringLiteral("delete from afspraken where Ident=:Id"), key))
            throw std::runtime_error("agreement not deleted");
        transaction.Commit();
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFPlanRecords.DeleteAfspraak>: ") + QString::fromUtf8(e.what()));
        ok = false;
    }
    FData->FlushDeferredLog();
    return ok;
}
