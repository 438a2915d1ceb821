// TFrPortaalUpload: the "Aangeboden doc." list of a client's portal window (the account's uploads).
#pragma once

#include "documents/portal/portaal_list.h"

class TFrPortaalUpload : public TFrPortaalList {
    Q_OBJECT
public:
    explicit TFrPortaalUpload(QWidget* parent = nullptr);

    void Init(std::function<void()> Refresh = {});
    void Start(int ClientId, int Product, db::Dataset* QAccounts);

    // The client's uploads not yet in the dossier; 0 when that cannot be read.
    static int NrUploads(int ClientId);

    // Deletes for good every upload the account offered in the client's portal that is not yet
    // in the dossier (its shares and row now, its file once the change is committed), then the
    // account's upload shares there. False, with nothing changed, when a statement failed.
    bool DelAll(int ClientId, int AccountId);

    // The menu.
    void ToDossier();   // the current upload becomes a dossier document of the window's service
    void OpenDoc();     // read-only, under a safe local name, through the document allow-list
    void DeleteDocs();  // the marked uploads (or the current one) for good, after a question

    int Product = 0;
    QAction* miToDossier;
    QAction* miOpen;
    QAction* miDelete;

protected:
    void OnInit() override;
    QString ListSql() const override;
};
