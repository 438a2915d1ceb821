// TFEditPortaalTaken: a client's portal task: editing, creating, removing.
#include "documents/portal/edit_portaal_taken.h"

#include "documents/portal/portaal_work.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"

#include <QDate>
#include <QFormLayout>
#include <QLabel>

// Lets the user create and change one task, using the inherited dialog and removal steps. The
// date, description and memo are all bound to the row through DS, so this editor needs no Load or
// Store of its own: Edit posts what the controls put in the row. Insert writes the task and its
// share first and then opens the editor on it through EditNew.
TFEditPortaalTaken* FEditPortaalTaken = nullptr;

TFEditPortaalTaken::TFEditPortaalTaken(QWidget* parent)
    : TFEditPortaalItem({"TFEditPortaalTaken", portaal::Taak, "portaal_taken", "Geselecteerde taak verwijderen uit dit account?",
                         "Geselecteerde taak verwijderen uit ale accounts?", "Notitie"},
                        parent) {
    setObjectName(QStringLiteral("TFEditPortaalTaken"));
    setWindowTitle(QStringLiteral("Wijzig taak"));
    resize(560, 300);
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    EOms = new ui::DBEdit(this);
    EOms->setObjectName(QStringLiteral("EOms"));
    EOms->SetDataSource(&DS);
    EOms->SetDataField(QStringLiteral("Oms"));
    // Creates MBeschrijving, which the last form row below needs; LayOut comes after the rows
    // because it places the finished form above the buttons.
    NewMemo();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datum"), EDatum);
    form->addRow(QStringLiteral("Omschrijving:"), EOms);
    form->addRow(new QLabel(QStringLiteral("Notitie:\n(niet zichtbaar in het portaal)"), this), MBeschrijving);

    LayOut(form);
    SetFirstControl(EOms);
    SetLastControl(EDatum);
}

bool TFEditPortaalTaken::Insert(db::Dataset& Q, int ClientId, int AccountId) {
    // Both numbers are needed, the client for the task and the account for its share, so nothing
    // is written when either is missing.
    if (ClientId <= 0 || AccountId <= 0) return false;
    return EditNew(Q, portaal::InsertShared(QStringLiteral("TFEditPortaalTaken.Insert"), portaal::Taak,
                                            QStringLiteral("Insert into portaal_taken (Client_Id, Datum) values (:C, :D)"),
                                            {{QStringLiteral("C"), ClientId}, {QStringLiteral("D"), QDate::currentDate()}},
                                            ClientId, AccountId));
}
