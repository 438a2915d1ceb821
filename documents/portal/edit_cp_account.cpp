// TFEditCpAccount: an other person's portal account: editing, creating, deleting.
#include "documents/portal/edit_cp_account.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/help_button.h"
#include "core/data/mess.h"
#include "documents/portal/edit_cp_login.h"
#include "documents/portal/portaal_work.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Edits the contact data of one cp_accounts row in a modal window, and creates and deletes such
// rows. The edit fields share one query, QAccount, through DS, so typed text goes into the dataset
// and reaches the table only when Edit posts it. InsertId makes the row first and then runs the
// same Edit on it, removing the row when that is not accepted. CanAccept stands between OK and the
// post: it cleans the address and has the login form check it. Delete needs no window and does its
// work as one portaal::Run.
TFEditCpAccount* FEditCpAccount = nullptr;

TFEditCpAccount::TFEditCpAccount(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditCpAccount"));
    setWindowTitle(QStringLiteral("Cliëntportaal gebruikergegevens"));
    resize(520, 260);
    QAccount = new db::Query(this);
    QAccount->setObjectName(QStringLiteral("QAccount"));
    // The table and key that Post writes by; the Select in Edit must therefore keep returning
    // Ident, although no field shows it.
    QAccount->SetUpdateTable(QStringLiteral("cp_accounts"));
    QAccount->SetKeyFields(QStringLiteral("Ident"));
    DS.SetDataSet(QAccount);
    // Makes one field bound to a column. A column named here must also be in the Select list of
    // Edit, or the field has nothing to show.
    auto edit = [this](const char* name, const char* field) {
        auto* e = new ui::DBEdit(this);
        e->setObjectName(QLatin1String(name));
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        return e;
    };
    ENaam = edit("ENaam", "Naam");
    EAdres = edit("EAdres", "Adres");
    EPostcode = edit("EPostcode", "Postcode");
    EWoonplaats = edit("EWoonplaats", "Woonplaats");
    ETel = edit("ETel", "Tel");
    EEMail = edit("EEMail", "EMail");
    auto* group = new QGroupBox(QStringLiteral("Gebruikergegevens"), this);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Naam:"), ENaam);
    form->addRow(QStringLiteral("Adres:"), EAdres);
    auto* town = new QHBoxLayout;
    town->addWidget(EPostcode, 1);
    town->addWidget(EWoonplaats, 3);
    form->addRow(QStringLiteral("Postcode/Woonplaats:"), town);
    form->addRow(QStringLiteral("Telefoon:"), ETel);
    form->addRow(QStringLiteral("eMail:"), EEMail);
    QHBoxLayout* buttons = editdlg::ButtonRow(this, &BOK, &BNOK);
    BHelp = NewHelpButton(this, QStringLiteral("Zelt:_Cliëntportaal#Inrichten_van_het_cliëntportaal"));
    BHelp->setAutoDefault(false);
    buttons->insertWidget(0, BHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENaam);
    SetLastControl(EEMail);
}

// DS is a member and QAccount a child object, so DS is destroyed before the base class deletes
// QAccount. Detaching here ends the link while both still exist.
TFEditCpAccount::~TFEditCpAccount() { DS.SetDataSet(nullptr); }

// The insert names no columns, so the row starts with the table's defaults. Its Ident is read
// straight after the insert, before another one can change the last value. Edit returns false on
// cancel as well as on a failed load or post, and each of these removes the row; the Client_Id=0
// condition limits that to a row that belongs to no client.
int TFEditCpAccount::InsertId() {
    if (!FData || !FData->WriteQuery(QStringLiteral("Insert into cp_accounts () values ()"))) return 0;
    const int account = FData->GetLastIdent();
    if (account <= 0) return 0;
    if (Edit(account)) return account;
    FData->WriteQuery(QStringLiteral("Delete from cp_accounts where Ident=:Ident and Client_Id=0"),
                      {{QStringLiteral("Ident"), account}});
    return 0;
}

bool TFEditCpAccount::Edit(int AccountId) {
    Accept = false;
    if (!FData || AccountId <= 0) return false;
    QAccount->SetConnection(&FData->DBConnection);
    // The secrets of the row are not this editor's business.
    if (!FData->SetSQL(*QAccount,
                       QStringLiteral("Select Ident, Client_Id, Naam, Adres, Postcode, Woonplaats, Tel, EMail "
                                      "from cp_accounts where Ident=:Ident"),
                       {{QStringLiteral("Ident"), AccountId}}) ||
        QAccount->IsEmpty()) {
        QAccount->Close();
        return false;
    }
    try {
        // Edit mode starts before the window opens and lasts until it closes, so a cancel drops
        // all typed values at once.
        QAccount->Edit();
        ShowModal();
        if (Accept) {
            if (QAccount->InEditMode()) QAccount->Post();
        } else if (QAccount->InEditMode()) {
            QAccount->Cancel();
        }
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFEditCpAccount.Edit>: ") + QString::fromUtf8(e.what()));
        if (QAccount->InEditMode()) QAccount->Cancel();
        // A failed post counts as not accepted, so InsertId also removes its new row in that case.
        Accept = false;
    }
    QAccount->Close();
    return Accept;
}

// CommitEdits comes first: the field being typed in may not have passed its text to the dataset
// yet. The cleaned address is written back, so what is posted is exactly what was checked. The
// row's own Ident goes along to EmailUsed, otherwise an unchanged address would clash with itself.
bool TFEditCpAccount::CanAccept() {
    if (!CommitEdits()) return false;
    const QString address = TFEditCpLogin::CleanEmail(QAccount->FieldByName(QStringLiteral("EMail")).AsString());
    QAccount->FieldByName(QStringLiteral("EMail")).SetValue(address);
    if (!FEditCpLogin) FEditCpLogin = new TFEditCpLogin;
    return !FEditCpLogin->EmailUsed(address, 0, QAccount->FieldByName(QStringLiteral("Ident")).AsInteger());
}

bool TFEditCpAccount::Delete(int AccountId) {
    if (AccountId <= 0) return false;
    const db::Params account{{QStringLiteral("Account_Id"), AccountId}};
    {
        // This block ends the query before the question is asked. A failed read, a missing row and
        // a Client_Id other than 0 all stop here, without a message.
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
        // The shares are read while their rows still exist, since they are the only list here of
        // what the account could see.
        const auto shares = portaal::Select(
            QStringLiteral("Select Item, Client_Id, Item_Id from cp_rechten where Account_Id=:Account_Id"), account);
        for (const auto& share : shares) {
            const int kind = share.value(0).toInt();
            // A statement takes exactly the values it names.
            const db::Params item{{QStringLiteral("Client_Id"), share.value(1).toInt()},
                                  {QStringLiteral("Item_Id"), share.value(2).toInt()}};
            // The count needs all four values, the deletes below only the two in item, hence two
            // parameter sets.
            db::Params others = item;
            others.append({QStringLiteral("Item"), kind});
            others.append({QStringLiteral("Account_Id"), AccountId});
            if (kind == portaal::Afspraak || kind == portaal::Taak) {
                // Kept while another account still sees it; this account's shares all go below.
                const QVector<int> seen = portaal::SelectInts(
                    QStringLiteral("Select count(*) from cp_rechten where Item=:Item and Client_Id=:Client_Id and "
                                   "Item_Id=:Item_Id and Account_Id<>:Account_Id"),
                    others);
                // Example: appointment 7 of client 12 is shared with accounts 3 and 5. Deleting
                // account 3 counts one other row and keeps the appointment; deleting account 5
                // after that counts 0 and removes it.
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
        // Covers all kinds of share, also those the loop passes over because only the share itself
        // has to go.
        portaal::Exec(QStringLiteral("Delete from cp_rechten where Account_Id=:Account_Id"), account);
    });
}
