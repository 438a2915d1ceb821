// TFrPortaalDoc: the account's shared documents.
#include "documents/portal/fr_portaal_doc.h"

#include "documents/portal/portaal_work.h"

TFrPortaalDoc::TFrPortaalDoc(QWidget* parent) : ui::Frame(parent) { setObjectName(QStringLiteral("TFrPortaalDoc")); }

bool TFrPortaalDoc::DelAll(int ClientId, int AccountId) {
    return portaal::Run(QStringLiteral("TFrPortaalDoc.DelAll"), [&] {
        portaal::Exec(QStringLiteral("Delete from cp_rechten where Item=:Item and Client_Id=:Client_Id and "
                                     "Account_Id=:Account_Id"),
                      {{QStringLiteral("Item"), int(portaal::Document)},
                       {QStringLiteral("Client_Id"), ClientId},
                       {QStringLiteral("Account_Id"), AccountId}});
    });
}
