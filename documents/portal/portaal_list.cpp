// TFrPortaalList: the shared grid, search bar, menu and account filter of the portal lists.
#include "documents/portal/portaal_list.h"

#include "core/data/data_module.h"
#include "core/ui/fr_search.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

// Provides the common part of the portal lists: one query shown in a grid, a search bar, a context
// menu and a filter on the selected account. A derived class supplies the SQL and its menu items,
// and calls StartList with the client and the window's accounts dataset. RefreshList reads the
// rows of all accounts at once. When another account is selected, FollowAccount only changes the
// filter, without a new query. OnStop closes the query and lets go of the accounts dataset.
TFrPortaalList::TFrPortaalList(const QString& name, QWidget* parent) : ui::Frame(parent) {
    setObjectName(name);
    Q = new db::Query(this);
    Q->setObjectName(QStringLiteral("Q"));
    DS.SetDataSet(Q);
    FrSearch = new TFrSearch(this);
    FrSearch->setObjectName(QStringLiteral("FrSearch"));
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&DS);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FrSearch->AttachGrid(Grid);
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu->popup(Grid->viewport()->mapToGlobal(p)); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FrSearch);
    layout->addWidget(Grid, 1);
}

// DS is a member and is gone before the child objects that the base class deletes, so it lets go
// of Q while both still exist.
TFrPortaalList::~TFrPortaalList() { DS.SetDataSet(nullptr); }

QAction* TFrPortaalList::AddItem(const QString& name, const QString& caption, const std::function<void()>& action) {
    QAction* a = PopupMenu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [action] { action(); });
    return a;
}

void TFrPortaalList::StartList(int Client, db::Dataset* QAccounts) {
    ClientId = Client;
    // A second start without a stop in between would otherwise leave the old connections in place,
    // and FollowAccount would run more than once for a row change.
    if (accounts_) disconnect(accounts_, nullptr, this, nullptr);
    accounts_ = QAccounts;
    // Forgets the previous account; -1 differs from the 0 that AccountId gives without a
    // selection.
    followed_ = -1;
    if (accounts_) {
        connect(accounts_, &db::Dataset::rowChanged, this, [this] { FollowAccount(); });
        connect(accounts_, &db::Dataset::layoutReset, this, [this] { FollowAccount(); });
    }
    RefreshList();
}

void TFrPortaalList::OnStop() {
    if (FrSearch->IsOpen()) FrSearch->sbQuitClick();
    Q->Close();
    if (accounts_) disconnect(accounts_, nullptr, this, nullptr);
    accounts_ = nullptr;
}

int TFrPortaalList::AccountId() const {
    if (!accounts_ || !accounts_->Active() || accounts_->IsEmpty()) return 0;
    return accounts_->FieldByName(QStringLiteral("Ident")).AsInteger();
}

bool TFrPortaalList::HasAccounts() const { return accounts_ && accounts_->Active() && !accounts_->IsEmpty(); }

void TFrPortaalList::FollowAccount() {
    const int account = AccountId();
    // The dataset also signals when it is reloaded on the same account. Returning here keeps the
    // search bar open and the filter untouched.
    if (account == followed_ && Q->Active()) return;
    followed_ = account;
    if (!Q->Active()) return;
    // The rows of the other accounts stay read; only the filter changes.
    if (FrSearch->IsOpen()) FrSearch->sbQuitClick();
    Q->SetFilter(QStringLiteral("Account_Id=%1").arg(account));
    Q->SetFiltered(true);
}

void TFrPortaalList::RefreshList(const QString& KeyField) {
    if (!FData || ClientId <= 0) return;
    // Remembers the current key before the query is replaced; an invalid value means there is no
    // row to go back to.
    const QVariant keep = Q->Active() && !Q->IsEmpty() && Q->FindField(KeyField) ? Q->FieldByName(KeyField).Value()
                                                                                 : QVariant();
    if (FrSearch->IsOpen()) FrSearch->sbQuitClick();
    Q->SetConnection(&FData->DBConnection);
    Q->SetFiltered(false);
    FData->SetSQL(*Q, ListSql(), {{QStringLiteral("Client_Id"), ClientId}});
    if (!Q->Active()) return;
    followed_ = AccountId();
    Q->SetFilter(QStringLiteral("Account_Id=%1").arg(followed_));
    Q->SetFiltered(true);
    // Runs after the filter is set, so only a row of the selected account can be found again.
    if (keep.isValid()) Q->Locate(KeyField, keep);
}

void TFrPortaalList::SetRecht(int Recht) {
    if (!HasAccounts() || !Q->Active() || Q->IsEmpty()) return;
    const int share = Q->FieldByName(QStringLiteral("rIdent")).AsInteger();
    if (share <= 0) return;
    FData->WriteQuery(QStringLiteral("Update cp_rechten set Recht=:Recht where Ident=:Ident"),
                      {{QStringLiteral("Recht"), Recht}, {QStringLiteral("Ident"), share}});
    // Returns to the row by rIdent, because this key belongs to one share, whereas Ident is the
    // same for each account that shares the item.
    RefreshList(QStringLiteral("rIdent"));
}
