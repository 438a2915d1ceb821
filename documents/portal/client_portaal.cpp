// TFClientPortaal: the staff side of the client portal's shared tables.
#include "documents/portal/client_portaal.h"

#include "core/data_module.h"
#include "documents/portal/fr_portaal_afs.h"
#include "documents/portal/fr_portaal_doc.h"
#include "documents/portal/fr_portaal_taken.h"
#include "documents/portal/fr_portaal_upload.h"
#include "documents/portal/portaal_work.h"
#include "platform/db/query.h"

#include <QDate>

TFClientPortaal* FClientPortaal = nullptr;

TFClientPortaal::TFClientPortaal(QObject* parent) : QObject(parent) {}

TFClientPortaal::~TFClientPortaal() {
    delete FrDoc;
    delete FrUpload;
    delete FrAfs;
    delete FrTaken;
}

void TFClientPortaal::SetUp() {
    if (FrDoc) return;
    FrDoc = new TFrPortaalDoc;
    FrUpload = new TFrPortaalUpload;
    FrAfs = new TFrPortaalAfs;
    FrTaken = new TFrPortaalTaken;
    FrDoc->Init();
    FrUpload->Init();
    FrAfs->Init();
    FrTaken->Init();
}

bool TFClientPortaal::DelCPDocRef(int DocId) {
    return FData->WriteQuery(QStringLiteral("Delete from cp_rechten where (Item=0 or Item=3) and Item_Id=:Ident"),
                             {{QStringLiteral("Ident"), DocId}});
}

bool TFClientPortaal::PortaalActive(int ClientId) {
    if (ClientId <= 0) return false;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(q,
                       QStringLiteral("Select a.Ident from cp_accounts a where a.Active<>0 and (a.Client_Id=:Client_Id "
                                      "or exists (select 1 from cp_toegang t where t.Account_Id=a.Ident and "
                                      "t.Client_Id=:Client_Id)) limit 1"),
                       {{QStringLiteral("Client_Id"), ClientId}}))
        return false;
    return !q.IsEmpty();
}

int TFClientPortaal::OwnAccount(int ClientId) {
    // Client_Id 0 marks the accounts of other persons: never anyone's own.
    if (ClientId <= 0) return 0;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("Select Ident from cp_accounts where Client_Id=:Client_Id order by Ident limit 1"),
                       {{QStringLiteral("Client_Id"), ClientId}}) ||
        q.IsEmpty())
        return 0;
    return q.Fields(0).AsInteger();
}

bool TFClientPortaal::DelAccountRefs(int ClientId, int AccountId) {
    SetUp();
    return portaal::Run(QStringLiteral("TFClientPortaal.DelAccountRefs"), [&] {
        // Inside the change a failure throws, so the results need no checking here.
        FrDoc->DelAll(ClientId, AccountId);
        FrUpload->DelAll(ClientId, AccountId);
        FrAfs->DelAll(ClientId, AccountId);
        FrTaken->DelAll(ClientId, AccountId);
    });
}

bool TFClientPortaal::StopPortaal(int ClientId) {
    if (ClientId <= 0) return false;
    SetUp();
    const db::Params client{{QStringLiteral("Client_Id"), ClientId}};
    return portaal::Run(QStringLiteral("TFClientPortaal.StopPortaal"), [&] {
        // Re-read inside the change: other workstations and the web application write too.
        const QVector<int> own =
            portaal::SelectInts(QStringLiteral("Select Ident from cp_accounts where Client_Id=:Client_Id"), client);
        for (int account : own) {
            DelAccountRefs(ClientId, account);
            const db::Params id{{QStringLiteral("Ident"), account}};
            portaal::Exec(QStringLiteral("Delete from cp_toegang where Account_Id=:Ident"), id);
            portaal::Exec(QStringLiteral("Delete from cp_accounts where Ident=:Ident"), id);
        }
        // Also without an own account: an archived client's portal must not stay open to others.
        const QVector<int> others = portaal::SelectInts(
            QStringLiteral("Select distinct Account_Id from cp_toegang where Client_Id=:Client_Id"), client);
        for (int account : others) DelAccountRefs(ClientId, account);
        portaal::Exec(QStringLiteral("Delete from cp_toegang where Client_Id=:Client_Id"), client);
    });
}

QString TFClientPortaal::PasswordHash(const QString& Password) {
    return TFData::SHA2_Encrypt(Password, FData ? FData->Install().PasswordSalt() : QString());
}

bool TFClientPortaal::SetPassword(int AccountId, const QString& Password) {
    if (AccountId <= 0) return false;
    return FData->WriteQuery(QStringLiteral("Update cp_accounts set Password=:Password, PWDate=:PWDate where Ident=:Ident"),
                             {{QStringLiteral("Password"), PasswordHash(Password)},
                              {QStringLiteral("PWDate"), QDate::currentDate().addDays(-1)},
                              {QStringLiteral("Ident"), AccountId}});
}
