// TFrPortaalDoc: the "Documenten" list of a client's portal window (the account's shared documents).
#pragma once

#include "documents/portal/portaal_list.h"

class TFrPortaalDoc : public TFrPortaalList {
    Q_OBJECT
public:
    explicit TFrPortaalDoc(QWidget* parent = nullptr);

    void Start(int ClientId, db::Dataset* QAccounts);

    // Withdraws every document the account sees in the client's portal (the documents stay).
    // False, with nothing changed, when a statement failed.
    bool DelAll(int ClientId, int AccountId);

    // The menu.
    void AddDocs();     // the picker; a share with right 1 for every document picked
    void RemoveDoc();   // withdraws the current row's share, without a question
    void OpenDoc();     // read-only, through the document allow-list
    void SignDoc();

    QAction* miAdd;
    QAction* miRemove;
    QAction* miLezen;
    QAction* miOndertekenen;
    QAction* miOpen;
    QAction* miSign;

protected:
    void OnInit() override;
    QString ListSql() const override;
};
