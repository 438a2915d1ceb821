// TFrPortaalTaken: the tasks of a client's portal.
#include "documents/portal/fr_portaal_taken.h"

#include "documents/portal/portaal_work.h"

TFrPortaalTaken::TFrPortaalTaken(QWidget* parent) : ui::Frame(parent) { setObjectName(QStringLiteral("TFrPortaalTaken")); }

bool TFrPortaalTaken::DelAll(int ClientId, int AccountId) {
    return portaal::Run(QStringLiteral("TFrPortaalTaken.DelAll"), [&] {
        const QVector<int> items = portaal::SelectInts(
            QStringLiteral("Select distinct Item_Id from cp_rechten where Item=:Item and Client_Id=:Client_Id and "
                           "Account_Id=:Account_Id"),
            {{QStringLiteral("Item"), int(portaal::Taak)},
             {QStringLiteral("Client_Id"), ClientId},
             {QStringLiteral("Account_Id"), AccountId}});
        for (int item : items) portaal::DelItemRef(portaal::Taak, QStringLiteral("portaal_taken"), ClientId, item, AccountId);
    });
}
