// TFCPAccount: the window of all portal accounts: managing them, or picking one for a client.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// The list holds no password hash and no authenticator secret. In management mode the own
// accounts of clients are limited to the current region selection; other persons' accounts are
// always all listed.
class TFCPAccount : public ui::Form {
    Q_OBJECT
public:
    explicit TFCPAccount(QWidget* parent = nullptr);
    ~TFCPAccount() override;

    // "Beheer cliëntportaal accounts", modal.
    void Edit();
    // "Selecteer cliëntportaal account": other persons' accounts without access to the client;
    // the chosen Ident, 0 when cancelled or the list is empty.
    int Select(int ClientId);

    // The accounts menu.
    void AddAccount();
    void EditAccount();
    void DeleteAccount();
    void EditLogin();
    void PrintReport();
    // "Navigeer naar cliëntdossier": closes the window, then opens the access row's client.
    void NavigateToClient();

    // Opens a client's dossier (the main window's navigation; set by the program block).
    static inline std::function<void(int ClientId, int Product)> NavToDossier;

    bool Sel = false;
    int ClientId = 0;
    db::Query* QAccounts;
    db::Query* QToegang;
    db::DataSource DSAccounts;
    db::DataSource DSToegang;
    ui::DBGrid* GridAccounts;
    ui::DBGrid* GridToegang;
    TFrSearch* FrSearch;
    QMenu* AccountMenu;
    QMenu* ToegangMenu;
    QAction* miAdd;
    QAction* miEdit;
    QAction* miDelete;
    QAction* miLogin;
    QAction* miReport;
    QAction* miNavigate;
    QPushButton* BSelect;
    QPushButton* BClose;

private:
    bool OpenAccounts();
    void OpenToegang();
    void RefreshAccounts();
    void UpdateMenu();

    int navigateTo_ = 0;
};

extern TFCPAccount* FCPAccount;
