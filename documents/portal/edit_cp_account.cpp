// TFEditCpAccount: deleting an other person's portal account.
#include "documents/portal/edit_cp_account.h"

#include "core/data_module.h"
#include "core/mess.h"
#include "documents/portal/portaal_work.h"
#include "platform/db/query.h"

TFEditCpAccount* FEditCpAccount = nullptr;

TFEditCpAccount::TFEditCpAccount(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditCpAccount"));
    setWindowTitle(QStringLiteral("Cliëntportaal gebruikergegevens"));
}

bool TFEditCpAccount::Delete(int AccountId) {
    if (AccountId <= 0) return false;
    const db::Params account{{QStringLiteral("Account_Id"), AccountId}};
    {
        db::Query q;
        q.SetConnection(&FData->DBConnection);
        if (!FData->SetSQL(q, QStringLiteral("Select Client_Id from cp_accounts where Ident=:Account_Id"), account) ||
            q.IsEmpty() || q.Fields(0).AsInteger() != 0)
            return false;
    }
    if (FMess->Message(QStringLiteral("Account verwijderen?"), 3, 1) != ui::mrYes) return false;

    return portaal::Run(QStringLiteral("TFEditCpAccount.Delete"), [&] {
        portaal::Exec(QStringLiteral("Delete from cp_toegang where Account_Id=:Account_Id"), account);
        portaal::Exec(QStringLiteral("Delete from cp_accounts where Ident=:Account_Id"), account);
        const auto shares = portaal::Select(
            QStringLiteral("Select Item, Client_Id, Item_Id from cp_rechten where Account_Id=:Account_Id"), account);
        for (const auto& share : shares) {
            const int kind = share.value(0).toInt();
            // A statement takes exactly the values it names.
            const db::Params item{{QStringLiteral("Client_Id"), share.value(1).toInt()},
                                  {QStringLiteral("Item_Id"), share.value(2).toInt()}};
            db::Params others = item;
            others.append({QStringLiteral("Item"), kind});
            others.append({QStringLiteral("Account_Id"), AccountId});
            if (kind == portaal::Afspraak || kind == portaal::Taak) {
                // Kept while another account still sees it; this account's shares all go below.
                const QVector<int> seen = portaal::SelectInts(
                    QStringLiteral("Select count(*) from cp_rechten where Item=:Item and Client_Id=:Client_Id and "
                                   "Item_Id=:Item_Id and Account_Id<>:Account_Id"),
                    others);
                if (seen.value(0) == 0)
                    portaal::Exec(QStringLiteral("Delete from ") +
                                      (kind == portaal::Afspraak ? QStringLiteral("portaal_afs")
                                                                 : QStringLiteral("portaal_taken")) +
                                      QStringLiteral(" where Ident=:Item_Id and Client_Id=:Client_Id"),
                                  item);
            } else if (kind == portaal::Upload) {
                // Only while it is still an upload: one taken into the dossier is the client's document.
                const QVector<int> upload = portaal::SelectInts(
                    QStringLiteral("Select Ident from documenten where Ident=:Item_Id and Source=10"),
                    {{QStringLiteral("Item_Id"), share.value(2).toInt()}});
                for (int doc : upload) portaal::DelDocFinal(doc);
            }
        }
        portaal::Exec(QStringLiteral("Delete from cp_rechten where Account_Id=:Account_Id"), account);
    });
}
