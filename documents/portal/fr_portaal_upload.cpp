// TFrPortaalUpload: the account's uploads.
#include "documents/portal/fr_portaal_upload.h"

#include "documents/portal/portaal_work.h"

TFrPortaalUpload::TFrPortaalUpload(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrPortaalUpload"));
}

bool TFrPortaalUpload::DelAll(int ClientId, int AccountId) {
    return portaal::Run(QStringLiteral("TFrPortaalUpload.DelAll"), [&] {
        const db::Params share{{QStringLiteral("Item"), int(portaal::Upload)},
                               {QStringLiteral("Client_Id"), ClientId},
                               {QStringLiteral("Account_Id"), AccountId}};
        const QVector<int> docs = portaal::SelectInts(
            QStringLiteral("Select distinct dc.Ident from documenten dc join cp_rechten r on r.Item_Id=dc.Ident "
                           "where dc.Deleted=0 and dc.Source=10 and dc.Client_Id=:Client_Id and r.Item=:Item "
                           "and r.Client_Id=:Client_Id and r.Account_Id=:Account_Id"),
            share);
        for (int doc : docs) portaal::DelDocFinal(doc);
        portaal::Exec(QStringLiteral("Delete from cp_rechten where Item=:Item and Client_Id=:Client_Id and "
                                     "Account_Id=:Account_Id"),
                      share);
    });
}
