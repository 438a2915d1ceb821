// TFCPAccount: the window of all portal accounts.
#include "documents/portal/cp_account.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/fr_search.h"
#include "core/procs/select_regio.h"
#include "documents/portal/client_portaal_rep.h"
#include "documents/portal/edit_cp_account.h"
#include "documents/portal/edit_cp_login.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

// Runs one modal window in two modes: Edit manages the portal accounts, Select lets the user pick
// an other person's account for a client and returns its Ident. The flag Sel, set before the lists
// open, steers the query, the double clicks and the client menu. A row change in QAccounts reopens
// QToegang, the clients whose portal that account reaches, and updates the menu. Changes go
// through the separate editor windows, after which RefreshAccounts rereads the list and returns to
// the same row.
TFCPAccount* FCPAccount = nullptr;

namespace {

// concat_ws skips null parts but not empty ones, and the replace repairs the gap an empty middle
// part leaves: 'Jansen', '' and 'Piet' give "Jansen, , Piet" and then "Jansen, Piet".
const QString kCpAccountClientName =
    QStringLiteral("replace(concat_ws(', ', c.AchterNaam, c.AchterNaamTV, c.Roepnaam), ', ,', ',')");

// The region selection on the client's region; without regions object it is built on first use.
QString CpAccountRegioFilter(const QString& field) {
    if (!FObj_Regio) FObj_Regio = new TFObj_Regio;
    FObj_Regio->Init();
    return FObj_Regio->RegioFilter(field);
}

}  // namespace

// Builds the widgets and connects them once; no data is read until Edit or Select calls
// OpenAccounts, so the same window can be shown again in either mode.
TFCPAccount::TFCPAccount(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFCPAccount"));
    ResizeWithinScreen(1100, 520);
    SetEnterNavigation(false);
    SetEnterAccepts(false);
    QAccounts = new db::Query(this);
    QAccounts->setObjectName(QStringLiteral("QAccounts"));
    QToegang = new db::Query(this);
    QToegang->setObjectName(QStringLiteral("QToegang"));
    DSAccounts.SetDataSet(QAccounts);
    DSToegang.SetDataSet(QToegang);

    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(new QLabel(QStringLiteral("Cliëntportaal accounts:"), left));
    FrSearch = new TFrSearch(left);
    FrSearch->setObjectName(QStringLiteral("FrSearch"));
    ll->addWidget(FrSearch);
    GridAccounts = new ui::DBGrid(left);
    GridAccounts->setObjectName(QStringLiteral("GridAccounts"));
    GridAccounts->SetDataSource(&DSAccounts);
    GridAccounts->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridAccounts->setSelectionMode(QAbstractItemView::SingleSelection);
    GridAccounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridAccounts->AddColumn(QStringLiteral("strStatus"), QStringLiteral("Actief"), 45, Qt::AlignCenter);
    GridAccounts->AddColumn(QStringLiteral("strClient"), QStringLiteral("Cliënt"), 45, Qt::AlignCenter);
    GridAccounts->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 200);
    GridAccounts->AddColumn(QStringLiteral("EMail"), QStringLiteral("eMail"), 300);
    GridAccounts->AddColumn(QStringLiteral("strLastLogin"), QStringLiteral("Aangemeld"), 85);
    FrSearch->AttachGrid(GridAccounts);
    SetWantsReturn(GridAccounts);
    ll->addWidget(GridAccounts, 1);
    auto* right = new QWidget(splitter);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(new QLabel(QStringLiteral("Heeft toegang tot cliëntportaal van cliënt:"), right));
    GridToegang = new ui::DBGrid(right);
    GridToegang->setObjectName(QStringLiteral("GridToegang"));
    GridToegang->SetDataSource(&DSToegang);
    GridToegang->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridToegang->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridToegang->AddColumn(QStringLiteral("clName"), QStringLiteral("Cliëntnaam"), 366);
    rl->addWidget(GridToegang, 1);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 1);

    AccountMenu = new QMenu(this);
    AccountMenu->setObjectName(QStringLiteral("AccountMenu"));
    // Makes a menu item whose handler runs through RunGuarded under the item's name. The handler
    // keeps the name as a bare pointer, so pass string literals, which live as long as the
    // program.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, void (TFCPAccount::*slot)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, slot, name] {
            RunGuarded(QLatin1String(name), [this, slot] { (this->*slot)(); });
        });
        return a;
    };
    miAdd = item(AccountMenu, "miAdd", QStringLiteral("Account toevoegen"), &TFCPAccount::AddAccount);
    miEdit = item(AccountMenu, "miEdit", QStringLiteral("Account wijzigen"), &TFCPAccount::EditAccount);
    miDelete = item(AccountMenu, "miDelete", QStringLiteral("Account verwijderen"), &TFCPAccount::DeleteAccount);
    AccountMenu->addSeparator();
    miLogin = item(AccountMenu, "miLogin", QStringLiteral("Account toegangsgegevens wijzigen"), &TFCPAccount::EditLogin);
    AccountMenu->addSeparator();
    miReport = item(AccountMenu, "miReport", QStringLiteral("Cliëntportaal overzicht"), &TFCPAccount::PrintReport);
    GridAccounts->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridAccounts, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Brings the enabled items in line with the current row just before the menu shows.
        UpdateMenu();
        AccountMenu->popup(GridAccounts->viewport()->mapToGlobal(p));
    });
    connect(GridAccounts, &ui::DBGrid::rowDoubleClicked, this, [this] {
        // While selecting, a double click accepts the row as BSelect does; otherwise it opens the
        // editor, which EditAccount refuses for a client's own account.
        if (Sel) AcceptClicked();
        else EditAccount();
    });
    connect(GridAccounts, &ui::DBGrid::typeAhead, this, [this](const QString& text) {
        if (FCvsComProc && QAccounts->Active()) FCvsComProc->SearchOnChar(*QAccounts, QStringLiteral("Naam"), text);
    });
    ToegangMenu = new QMenu(this);
    ToegangMenu->setObjectName(QStringLiteral("ToegangMenu"));
    miNavigate = item(ToegangMenu, "miNavigate", QStringLiteral("Navigeer naar cliëntdossier"), &TFCPAccount::NavigateToClient);
    GridToegang->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridToegang, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Going to a dossier closes the window, so it is offered only while managing accounts, not
        // while a caller waits for a selection. The double click below keeps the same rule.
        if (!Sel) ToegangMenu->popup(GridToegang->viewport()->mapToGlobal(p));
    });
    connect(GridToegang, &ui::DBGrid::rowDoubleClicked, this, [this] {
        if (!Sel) NavigateToClient();
    });
    // Keeps the right-hand list and the menu tied to the selected account, also when the row moves
    // through searching or Locate.
    connect(QAccounts, &db::Dataset::rowChanged, this, [this] {
        OpenToegang();
        UpdateMenu();
    });

    BSelect = new QPushButton(QStringLiteral("Selecteer"), this);
    BSelect->setObjectName(QStringLiteral("BSelect"));
    BClose = new QPushButton(QStringLiteral("Sluiten"), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    SetAcceptButton(BSelect);
    SetCancelButton(BClose);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSelect);
    buttons->addWidget(BClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    SetFirstControl(GridAccounts);
}

TFCPAccount::~TFCPAccount() {
    // The data sources are members and go before the queries, which are children of the window and
    // are deleted later by the base class. Detaching first leaves no link between them during that
    // teardown.
    DSAccounts.SetDataSet(nullptr);
    DSToegang.SetDataSet(nullptr);
}

// Reads the account list for the current mode, so Sel and ClientId must be set before the call.
// Returns false without a data module or when the query does not end up open.
bool TFCPAccount::OpenAccounts() {
    if (!FData) return false;
    QAccounts->SetConnection(&FData->DBConnection);
    QToegang->SetConnection(&FData->DBConnection);
    // These columns open both halves of the union and must stay the same for both. A last login
    // that is null or not after 2000-01-01 shows as '---'; one on 5 March 2024 shows as
    // 05-03-2024.
    const QString common = QStringLiteral(
        "a.Ident, a.Client_Id, a.EMail, a.ActivatieDate, a.LastLogin, a.Active, "
        "if(a.Active=1, 'Ja', '--') as strStatus, "
        "if(a.LastLogin is null or a.LastLogin<='2000-01-01', '---', date_format(a.LastLogin, '%d-%m-%Y')) "
        "as strLastLogin, ");
    QString sql;
    db::Params params;
    // Clients' own accounts are listed only while managing, within the region filter. A selection
    // serves to give an other person access, so it starts directly with the second half.
    if (!Sel)
        sql = QStringLiteral("Select ") + common + QStringLiteral("c.Regio_Id, ") + kCpAccountClientName +
              QStringLiteral(" as Naam, 'ja' as strClient from cp_accounts a join clienten c on c.Ident=a.Client_Id "
                             "where a.Client_Id<>0") +
              CpAccountRegioFilter(QStringLiteral("c.Regio_Id")) + QStringLiteral(" union ");
    // Regio_Id, Naam and strClient must keep the order of the first half, because the union
    // matches by position. The 0 fills the place of the region, which these accounts lack.
    sql += QStringLiteral("Select ") + common +
           QStringLiteral("0 as Regio_Id, a.Naam as Naam, '-' as strClient from cp_accounts a where a.Client_Id=0");
    // Leaves out accounts that already have access to this client, so the same link cannot be
    // picked twice. With ClientId 40, an account linked only to client 41 is still offered.
    if (Sel) {
        sql += QStringLiteral(" and not exists (select 1 from cp_toegang t where t.Account_Id=a.Ident and "
                              "t.Client_Id=:ClientId)");
        params.append({QStringLiteral("ClientId"), ClientId});
    }
    // Sorts the whole union; Ident gives accounts with equal names a fixed order.
    sql += QStringLiteral(" order by Naam, Ident");
    const bool ok = FData->SetSQL(*QAccounts, sql, params) || QAccounts->Active();
    // Called directly as well, so that the right-hand list and the menu are also right when the
    // account list is empty or failed to open.
    OpenToegang();
    UpdateMenu();
    return ok;
}

// Lists the clients whose portal the selected account reaches: those from cp_toegang plus, for a
// client's own account, that client.
void TFCPAccount::OpenToegang() {
    if (!FData) return;
    // Without a selected account the list is closed, or it would go on showing the clients of the
    // previous one.
    if (!QAccounts->Active() || QAccounts->IsEmpty()) {
        QToegang->Close();
        return;
    }
    const int account = QAccounts->FieldByName(QStringLiteral("Ident")).AsInteger();
    const int own = QAccounts->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    // For an other person's account Own is 0 and the second half gives no rows; for the account of
    // client 40 it adds client 40. The union drops a client found by both halves. The region
    // filter applies only to the second half, so clients reached through cp_toegang show whatever
    // their region.
    FData->SetSQL(*QToegang,
                  QStringLiteral("Select * from (Select c.Ident as Client_Id, c.AchterNaam, ") + kCpAccountClientName +
                      QStringLiteral(" as clName from cp_toegang t join clienten c on c.Ident=t.Client_Id "
                                     "where t.Account_Id=:A union Select c.Ident, c.AchterNaam, ") +
                      kCpAccountClientName + QStringLiteral(" from clienten c where c.Ident=:Own and :Own<>0") +
                      CpAccountRegioFilter(QStringLiteral("c.Regio_Id")) +
                      QStringLiteral(") x order by AchterNaam, Client_Id"),
                  {{QStringLiteral("A"), account}, {QStringLiteral("Own"), own}});
}

// Rereads the accounts and goes back to the row that was selected. The Ident is taken first
// because reopening loses the position; with an empty list the variant stays invalid and no search
// follows. The search bar is closed before the query reopens.
void TFCPAccount::RefreshAccounts() {
    const QVariant keep = QAccounts->Active() && !QAccounts->IsEmpty()
                              ? QAccounts->FieldByName(QStringLiteral("Ident")).Value()
                              : QVariant();
    if (FrSearch->IsOpen()) FrSearch->sbQuitClick();
    OpenAccounts();
    if (keep.isValid()) QAccounts->Locate(QStringLiteral("Ident"), keep);
}

// Editing and deleting are only for accounts with Client_Id 0; a client's own account takes its
// name from clienten. The login can be changed for any row.
void TFCPAccount::UpdateMenu() {
    const bool rows = QAccounts->Active() && !QAccounts->IsEmpty();
    const bool other = rows && QAccounts->FieldByName(QStringLiteral("Client_Id")).AsInteger() == 0;
    miEdit->setEnabled(other);
    miDelete->setEnabled(other);
    miLogin->setEnabled(rows);
}

// Shows the window for managing accounts and returns when it is closed. The mode fields are set
// again on each call because the window is reused and Select may have left other values and
// captions.
void TFCPAccount::Edit() {
    Sel = false;
    ClientId = 0;
    navigateTo_ = 0;
    setWindowTitle(QStringLiteral("Beheer cliëntportaal accounts"));
    BClose->setText(QStringLiteral("Sluiten"));
    BSelect->hide();
    OpenAccounts();
    ShowModal();
    if (FrSearch->IsOpen()) FrSearch->sbQuitClick();
    QAccounts->Close();
    QToegang->Close();
    // The dossier opens only after the modal window has ended and its queries are closed.
    // navigateTo_ is above 0 only when NavigateToClient ended the window, so a normal close goes
    // nowhere.
    if (navigateTo_ > 0 && NavToDossier) NavToDossier(navigateTo_, 99);
    navigateTo_ = 0;
}

// Shows the window as a picker for the given client and returns the chosen Ident, or 0 when the
// user cancels or the list is empty.
int TFCPAccount::Select(int Client) {
    Sel = true;
    ClientId = Client;
    setWindowTitle(QStringLiteral("Selecteer cliëntportaal account"));
    BClose->setText(QStringLiteral("Annuleren"));
    BSelect->show();
    OpenAccounts();
    ShowModal();
    // The Ident has to be read before the queries close below, since the current row is gone after
    // that.
    int chosen = 0;
    if (Accept && QAccounts->Active() && !QAccounts->IsEmpty())
        chosen = QAccounts->FieldByName(QStringLiteral("Ident")).AsInteger();
    if (FrSearch->IsOpen()) FrSearch->sbQuitClick();
    QAccounts->Close();
    QToegang->Close();
    Sel = false;
    return chosen;
}

// A result of 0 or less means no account was added, and the list stays as it is. RefreshAccounts
// returns to the old row first, so the Locate after it is what moves the selection to the new
// account.
void TFCPAccount::AddAccount() {
    if (!FEditCpAccount) FEditCpAccount = new TFEditCpAccount;
    const int account = FEditCpAccount->InsertId();
    if (account <= 0) return;
    RefreshAccounts();
    QAccounts->Locate(QStringLiteral("Ident"), account);
}

// Repeats the checks of UpdateMenu because a double click gets here without passing the menu. The
// editor is made on first use and kept for later calls; the list is reread only when it reports a
// change.
void TFCPAccount::EditAccount() {
    if (!QAccounts->Active() || QAccounts->IsEmpty()) return;
    if (QAccounts->FieldByName(QStringLiteral("Client_Id")).AsInteger() != 0) return;
    if (!FEditCpAccount) FEditCpAccount = new TFEditCpAccount;
    if (FEditCpAccount->Edit(QAccounts->FieldByName(QStringLiteral("Ident")).AsInteger())) RefreshAccounts();
}

// Only accounts of other persons can be deleted here. After the refresh the old Ident can no
// longer be found, so the selection is not restored to it.
void TFCPAccount::DeleteAccount() {
    if (!QAccounts->Active() || QAccounts->IsEmpty()) return;
    if (QAccounts->FieldByName(QStringLiteral("Client_Id")).AsInteger() != 0) return;
    if (!FEditCpAccount) FEditCpAccount = new TFEditCpAccount;
    if (FEditCpAccount->Delete(QAccounts->FieldByName(QStringLiteral("Ident")).AsInteger())) RefreshAccounts();
}

// Works for clients' own accounts too, so there is no Client_Id check. The editor gets the open
// query itself and reads the current row, so the list must not be reopened until it returns; the
// refresh follows whatever the outcome.
void TFCPAccount::EditLogin() {
    if (!QAccounts->Active() || QAccounts->IsEmpty()) return;
    if (!FEditCpLogin) FEditCpLogin = new TFEditCpLogin;
    FEditCpLogin->Edit(*QAccounts);
    RefreshAccounts();
}

void TFCPAccount::PrintReport() {
    // The report lives on the stack and is freed with its query as soon as Print returns.
    TFClientPortaalRep rep;
    rep.Print();
}

// Only notes the client and ends the modal window; Edit does the actual navigation afterwards, so
// the dossier does not open underneath a window that still blocks it.
void TFCPAccount::NavigateToClient() {
    if (Sel || !QToegang->Active() || QToegang->IsEmpty()) return;
    navigateTo_ = QToegang->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    SetModalResult(ui::mrOk);
}
