// TFrPortaalAfs: the "Afspraken" list of a client's portal window.
#pragma once

#include "documents/portal/portaal_list.h"

class TFrPortaalAfs : public TFrPortaalList {
    Q_OBJECT
public:
    explicit TFrPortaalAfs(QWidget* parent = nullptr);

    void Init(std::function<void()> Refresh = {});
    void Start(int ClientId, db::Dataset* QAccounts);

    // The client's appointments from today on (the database's date); 0 when that cannot be read.
    static int NrOpenAfs(int ClientId);

    // Removes each appointment share of the account in the client's portal; a appointment goes with its
    // last share. False, with nothing changed, when a statement failed.
    bool DelAll(int ClientId, int AccountId);

    // The menu.
    void NewAfs();
    void AddExisting();
    void EditAfs();
    void DeleteRef();
    void DeleteAll();

    QAction* miNew;
    QAction* miExisting;
    QAction* miEdit;
    QAction* miDeleteRef;
    QAction* miDeleteAll;
    QAction* miLezen;
    QAction* miBevestigen;

protected:
    void OnInit() override;
    QString ListSql() const override;
};
