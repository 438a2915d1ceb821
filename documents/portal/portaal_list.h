// TFrPortaalList: what the four item lists of a client's portal window share: a grid over one
// query, the search bar, a menu, and following the account selected in the window.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class TFrSearch;

namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}

class TFrPortaalList : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrPortaalList(const QString& name, QWidget* parent = nullptr);
    ~TFrPortaalList() override;

    // The list of the client with the window's accounts dataset; only the rows of the account
    // selected there show, and the list follows that selection.
    void StartList(int ClientId, db::Dataset* QAccounts);

    // The Ident of the account selected in the window; 0 without one.
    int AccountId() const;
    bool HasAccounts() const;
    // Re-reads the list, staying on the row of this key field when it is still there.
    void RefreshList(const QString& KeyField = QStringLiteral("Ident"));
    // Sets the right of the current row's share (rIdent); only with accounts in the window.
    void SetRecht(int Recht);

    int ClientId = 0;
    db::Query* Q;
    db::DataSource DS;
    ui::DBGrid* Grid;
    TFrSearch* FrSearch;
    QMenu* PopupMenu;
    std::function<void()> RefreshProc;

protected:
    // The list's statement for the client; its rows carry Account_Id.
    virtual QString ListSql() const = 0;
    void OnStop() override;
    QAction* AddItem(const QString& name, const QString& caption, const std::function<void()>& action);
    void CallRefresh() {
        if (RefreshProc) RefreshProc();
    }

private:
    void FollowAccount();

    QPointer<db::Dataset> accounts_;
    int followed_ = -1;
};
