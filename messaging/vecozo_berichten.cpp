#include "messaging/vecozo_berichten.h"

#include "core/data_module.h"
#include "platform/db/query.h"

#include <QDateTime>

bool TFVecozoBerichten::SetBericht(const QString& Bericht, const QString& BType, const QString& Naam, int ClientId,
                                   int IndId, int OpdrId) {
    if (!FData) return false;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    return FData->ExecSQL(
        q,
        QStringLiteral("INSERT INTO vecozo_out (PayLoad, BerichtType, Naam, Client_Id, Ind_Id, Opdr_Id, Aangemaakt, "
                       "Log, RetourBericht) VALUES (:PayLoad, :BerichtType, :Naam, :Client_Id, :Ind_Id, :Opdr_Id, "
                       ":Aangemaakt, '', '')"),
        {{QStringLiteral("PayLoad"), Bericht},
         {QStringLiteral("BerichtType"), BType},
         {QStringLiteral("Naam"), Naam},
         {QStringLiteral("Client_Id"), ClientId},
         {QStringLiteral("Ind_Id"), IndId},
         {QStringLiteral("Opdr_Id"), OpdrId},
         {QStringLiteral("Aangemaakt"), QDateTime::currentDateTime()}});
}
