// TFrPortaalTaken: the "Taken" list of a client's portal window.
#pragma once

#include "documents/portal/portaal_list.h"

class TFrPortaalTaken : public TFrPortaalList {
    Q_OBJECT
public:
    explicit TFrPortaalTaken(QWidget* parent = nullptr);

    void Init(std::function<void()> Refresh = {});
    void Start(int ClientId, db::Dataset* QAccounts);

    // The client's open tasks, and of those the ones due before today (the database's date);
    // 0 when that cannot be read.
    static int NrOpenTaken(int ClientId);
    static int NrOverTaken(int ClientId);

    // Removes each task share of the account in the client's portal; a task goes with its
    // last share. False, with nothing changed, when a statement failed.
    bool DelAll(int ClientId, int AccountId);

    // The menu.
    void NewTaak();
    void AddExisting();
    void EditTaak();
    void DeleteRef();
    void DeleteAll();

    QAction* miNew;
    QAction* miExisting;
    QAction* miEdit;
    QAction* miDeleteRef;
    QAction* miDeleteAll;
    QAction* miLezen;
    QAction* miGereed;

protected:
    void OnInit() override;
    QString ListSql() const override;
};
