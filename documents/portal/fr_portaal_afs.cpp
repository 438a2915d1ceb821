// TFrPortaalAfs: the appointments of a client's portal.
#include "documents/portal/fr_portaal_afs.h"

#include "documents/portal/portaal_work.h"

TFrPortaalAfs::TFrPortaalAfs(QWidget* parent) : ui::Frame(parent) { setObjectName(QStringLiteral("TFrPortaalAfs")); }

bool TFrPortaalAfs::DelAll(int ClientId, int AccountId) {
    return portaal::Run(QStringLiteral("TFrPortaalAfs.DelAll"), [&] {
        const QVector<int> items = portaal::SelectInts(
            QStringLiteral("Select distinct Item_Id from cp_rechten where Item=:Item and Client_Id=:Client_Id and "
                           "Account_Id=:Account_Id"),
            {{QStringLiteral("Item"), int(portaal::Afspraak)},
             {QStringLiteral("Client_Id"), ClientId},
             {QStringLiteral("Account_Id"), AccountId}});
        for (int item : items) portaal::DelItemRef(portaal::Afspraak, QStringLiteral("portaal_afs"), ClientId, item, AccountId);
    });
}
