// TFClientPortaal: the staff window of a client's portal and the portal's shared operations.
#include "documents/portal/client_portaal.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_hist.h"
#include "core/ui/help_button.h"
#include "core/data/mess.h"
#include "documents/portal/cp_account.h"
#include "documents/portal/edit_cp_account.h"
#include "documents/portal/edit_cp_login.h"
#include "documents/portal/fr_portaal_afs.h"
#include "documents/portal/fr_portaal_doc.h"
#include "documents/portal/fr_portaal_taken.h"
#include "documents/portal/fr_portaal_upload.h"
#include "documents/portal/portaal_work.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Runs the modal window in which staff manage the portal of one client, and holds account
// operations that work without that window. Start stores ClientId and Product, builds the tab
// pages once, sees to it that the client has an account, fills the grid and badges and starts the
// first tab's frame; on a tab change the old frame is stopped before the new one starts. Two kinds
// of account steer the menu, the queries and the removal: the client's own carries its Client_Id,
// another person's has Client_Id 0 and is linked through cp_toegang. The frames also delete their
// share of an account's references, so DelAccountRefs and StopPortaal create them through SetUp
// when needed.
TFClientPortaal* FClientPortaal = nullptr;

namespace {

// The label starts hidden; ShowBadge decides on its visibility once there is a count. It gets a
// real parent only for the time being, as the tab bar takes it over in setTabButton.
QLabel* Badge(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setStyleSheet(QStringLiteral("QLabel { background: #FF5151; color: white; font-weight: bold; "
                                    "border-radius: 8px; padding: 0px 5px; }"));
    l->hide();
    return l;
}

void ShowBadge(QTabWidget* tabs, int tab, QLabel* badge, const QString& text, bool shown) {
    badge->setText(text);
    // A fixed size has to follow the text: going from "9" to "10" needs a wider label, and the old
    // fixed size would cut it off.
    badge->setFixedSize(badge->sizeHint());
    // Set again, so the tab makes room for the new size.
    if (tabs->count() > tab) tabs->tabBar()->setTabButton(tab, QTabBar::RightSide, badge);
    // Comes last because setTabButton shows the widget it is given; set earlier, a badge for a
    // count of 0 would appear after all.
    badge->setVisible(shown);
}

}  // namespace

TFClientPortaal::TFClientPortaal(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFClientPortaal"));
    setWindowTitle(QStringLiteral("Cliëntportaal van "));
    ResizeWithinScreen(1200, 560);
    SetEnterNavigation(false);
    SetEnterAccepts(false);
    QAccounts = new db::Query(this);
    QAccounts->setObjectName(QStringLiteral("QAccounts"));
    // The grid reads through this data source, so later queries on QAccounts reach it without
    // being connected again.
    DSAccounts.SetDataSet(QAccounts);

    Splitter = new QSplitter(this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    GridAccounts = new ui::DBGrid(Splitter);
    GridAccounts->setObjectName(QStringLiteral("GridAccounts"));
    GridAccounts->SetDataSource(&DSAccounts);
    GridAccounts->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridAccounts->setSelectionMode(QAbstractItemView::SingleSelection);
    GridAccounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridAccounts->AddColumn(QStringLiteral("strStatus"), QStringLiteral("Actief"), 45, Qt::AlignCenter);
    GridAccounts->AddColumn(QStringLiteral("strClient"), QStringLiteral("Cliënt"), 45, Qt::AlignCenter);
    GridAccounts->AddColumn(QStringLiteral("Naam"), QStringLiteral("Naam"), 200);
    GridAccounts->AddColumn(QStringLiteral("strLastLogin"), QStringLiteral("Aangemeld"), 85);
    pcPortaal = new QTabWidget(Splitter);
    pcPortaal->setObjectName(QStringLiteral("pcPortaal"));
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 2);

    AccountMenu = new QMenu(this);
    AccountMenu->setObjectName(QStringLiteral("AccountMenu"));
    // Builds a menu entry whose action runs the given method inside RunGuarded under the entry's
    // name. The lambda keeps name as a bare pointer, so pass string literals only; a temporary
    // buffer would be gone by the time the entry is clicked.
    auto item = [this](const char* name, const QString& caption, void (TFClientPortaal::*slot)()) {
        QAction* a = AccountMenu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, slot, name] {
            RunGuarded(QLatin1String(name), [this, slot] { (this->*slot)(); });
        });
        return a;
    };
    miAddAccount = item("miAddAccount", QStringLiteral("Account toevoegen aan dit portaal"), &TFClientPortaal::AddAccount);
    miLogin = item("miLogin", QStringLiteral("Account toegangsgegevens wijzigen"), &TFClientPortaal::EditLogin);
    miRemoveAccount = item("miRemoveAccount", QStringLiteral("Account verwijderen uit dit portaal"),
                           &TFClientPortaal::RemoveAccount);
    AccountMenu->addSeparator();
    miEditAccount = item("miEditAccount", QStringLiteral("Account wijzigen"), &TFClientPortaal::EditAccount);
    miManage = item("miManage", QStringLiteral("Accounts beheren"), &TFClientPortaal::ManageAccounts);
    GridAccounts->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridAccounts, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Brought up to date just before showing, so the enabled entries match the row that is
        // selected at that moment.
        UpdateMenu();
        AccountMenu->popup(GridAccounts->viewport()->mapToGlobal(p));
    });
    connect(GridAccounts, &ui::DBGrid::rowDoubleClicked, this, [this] { EditLogin(); });
    // Connected after the menu entries exist, because UpdateMenu uses their pointers without
    // testing them.
    connect(QAccounts, &db::Dataset::rowChanged, this, [this] { UpdateMenu(); });

    BHelp = NewHelpButton(this, QStringLiteral("Zelt:_Cliëntportaal"));
    BClose = new QPushButton(QStringLiteral("Sluiten"), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    // In a dialog, Enter presses an auto-default button. Switched off, so that Enter in the grid
    // does not close the window or open the help.
    for (QPushButton* b : {BHelp, BClose}) b->setAutoDefault(false);
    connect(BClose, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrOk); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Splitter, 1);
    layout->addLayout(buttons);

    LBadgeUpload = Badge(this, "LBadgeUpload");
    LBadgeAfs = Badge(this, "LBadgeAfs");
    LBadgeTaken = Badge(this, "LBadgeTaken");
}

TFClientPortaal::~TFClientPortaal() {
    // QAccounts is a child object that Qt deletes only in the base class destructor, after this
    // body. The link is cut while both sides still exist.
    DSAccounts.SetDataSet(nullptr);
    // The frames live in the tab pages once set up; before that they are ours alone.
    if (!setUp_) {
        delete FrDoc;
        delete FrUpload;
        delete FrAfs;
        delete FrTaken;
    }
}

void TFClientPortaal::SetUp() {
    // FrDoc stands for all four frames, which are created together, so repeated calls cost
    // nothing. The frames have no parent yet: Start puts them in the tabs, and until then the
    // destructor has to delete them.
    if (FrDoc) return;
    FrDoc = new TFrPortaalDoc;
    FrUpload = new TFrPortaalUpload;
    FrAfs = new TFrPortaalAfs;
    FrTaken = new TFrPortaalTaken;
    FrDoc->Init();
    // The frame gets a callback so that its changes show in the tab badges at once. FrDoc gets
    // none, as its tab has no badge.
    FrUpload->Init([this] { RefreshBadges(); });
    FrAfs->Init([this] { RefreshBadges(); });
    FrTaken->Init([this] { RefreshBadges(); });
}

void TFClientPortaal::StartTab(int index) {
    // Recorded before the frame starts, so that the tab change handler, RemoveAccount and the end
    // of Start know which frame to stop.
    currentTab_ = index;
    switch (index) {
        case 0: FrDoc->Start(ClientId, QAccounts); break;
        case 1: FrUpload->Start(ClientId, Product, QAccounts); break;
        case 2: FrAfs->Start(ClientId, QAccounts); break;
        case 3: FrTaken->Start(ClientId, QAccounts); break;
        default: break;
    }
}

void TFClientPortaal::StopTab(int index) {
    switch (index) {
        case 0: FrDoc->Stop(); break;
        case 1: FrUpload->Stop(); break;
        case 2: FrAfs->Stop(); break;
        case 3: FrTaken->Stop(); break;
        default: break;
    }
}

// Returns -1 when the count could not be read, which Start must be able to tell from 0: treating a
// failed query as no accounts would insert a second account for the client.
int TFClientPortaal::OwnAccounts(int Client) {
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("Select count(*) from cp_accounts where Client_Id=:C"), {{QStringLiteral("C"), Client}}) ||
        q.IsEmpty())
        return -1;
    return q.Fields(0).AsInteger();
}

void TFClientPortaal::Start(int Client, int Prod) {
    if (!FData || Client <= 0) return;
    // Both are read by the frames' starts, the queries, the badges and History, so they have to be
    // set before anything below runs.
    ClientId = Client;
    Product = Prod;
    {
        db::Query q;
        q.SetConnection(&FData->DBConnection);
        QString name;
        QString email;
        if (FData->SetSQL(q, QStringLiteral("Select Roepnaam, AchternaamTV, Achternaam, eMail from clienten where Ident=:C"),
                          {{QStringLiteral("C"), Client}}) &&
            !q.IsEmpty()) {
            name = TFCvsComProc::MakeClientName(q);
            email = q.FieldByName(QStringLiteral("eMail")).AsString();
        }
        setWindowTitle(QStringLiteral("Cliëntportaal van ") + name);
        // Everything in this block happens once per window object. Later calls reuse the pages and
        // only change the client; running it again would connect the tab handler twice.
        if (!setUp_) {
            SetUp();
            QAccounts->SetConnection(&FData->DBConnection);
            pcPortaal->addTab(FrDoc, QStringLiteral("Documenten"));
            pcPortaal->addTab(FrUpload, QStringLiteral("Aangeboden doc."));
            pcPortaal->addTab(FrAfs, QStringLiteral("Afspraken"));
            pcPortaal->addTab(FrTaken, QStringLiteral("Taken"));
            // The badges are tied to tabs 1 to 3 by position, and StartTab, StopTab and
            // RefreshBadges use the same numbers. Change the order of the tabs in all of them
            // together.
            pcPortaal->tabBar()->setTabButton(1, QTabBar::RightSide, LBadgeUpload);
            pcPortaal->tabBar()->setTabButton(2, QTabBar::RightSide, LBadgeAfs);
            pcPortaal->tabBar()->setTabButton(3, QTabBar::RightSide, LBadgeTaken);
            connect(pcPortaal, &QTabWidget::currentChanged, this, [this](int index) {
                // Ignores changes while the window is not on screen, since Start itself chooses
                // and starts the first tab, and ignores the tab that is already running, which
                // would otherwise be stopped and started for nothing.
                if (!isVisible() || index == currentTab_) return;
                StopTab(currentTab_);
                StartTab(index);
            });
            setUp_ = true;
        }
        // The web application relies on unique login names: the client's address only when free.
        if (OwnAccounts(Client) == 0) {
            email.remove(u';');
            email = TFEditCpLogin::CleanEmail(email);
            // When the address is already in use the account is still created, but without a login
            // name, which can be filled in later through EditLogin.
            if (TFEditCpLogin::EmailTaken(email, 0)) email.clear();
            FData->WriteQuery(QStringLiteral("Insert into cp_accounts (Client_Id, EMail) values (:C, :E)"),
                              {{QStringLiteral("C"), Client}, {QStringLiteral("E"), email}});
        }
    }
    // After the insert above, so that a newly made account is in the grid the first time it is
    // shown.
    RefreshAccounts();
    RefreshBadges();
    currentTab_ = -1;
    // Going back to the first tab would otherwise send the change signal when the window was last
    // closed on another tab. The frame is started explicitly below, also when tab 0 was already in
    // front and no signal would come.
    pcPortaal->blockSignals(true);
    pcPortaal->setCurrentIndex(0);
    pcPortaal->blockSignals(false);
    StartTab(0);
    UpdateMenu();
    ShowModal();
    // ShowModal returns only when the window is closed. By then the user may be on another tab, so
    // the current one is stopped and not tab 0.
    StopTab(currentTab_);
    currentTab_ = -1;
    QAccounts->Close();
}

void TFClientPortaal::RefreshAccounts() {
    // Remembers the selected account by Ident, because row positions can shift after a change.
    // With an empty or closed dataset the value stays invalid and no row is looked up.
    const QVariant keep = QAccounts->Active() && !QAccounts->IsEmpty()
                              ? QAccounts->FieldByName(QStringLiteral("Ident")).Value()
                              : QVariant();
    // The first half selects the client's own accounts with the name from clienten, the second the
    // accounts of others that cp_toegang links to this client. concat_ws skips NULL but not an
    // empty part: last name X, empty middle part and first name Y give "X, , Y", and the replace
    // makes that "X, Y". A last login that is missing or not after the start of 2000 is shown as
    // "---".
    FData->SetSQL(*QAccounts,
                  QStringLiteral(
                      "Select a.Ident, a.Client_Id, a.PWDate, a.ActivatieDate, a.EMail, a.Active, a.LastLogin, "
                      "if(a.Active=1, 'Ja', '--') as strStatus, 'ja' as strClient, "
                      "replace(concat_ws(', ', c.AchterNaam, c.AchterNaamTV, c.Roepnaam), ', ,', ',') as Naam, "
                      "if(a.LastLogin is null or a.LastLogin<='2000-01-01', '---', date_format(a.LastLogin, '%d-%m-%Y')) "
                      "as strLastLogin "
                      "from cp_accounts a join clienten c on c.Ident=a.Client_Id where a.Client_Id=:C "
                      "union "
                      "Select a.Ident, a.Client_Id, a.PWDate, a.ActivatieDate, a.EMail, a.Active, a.LastLogin, "
                      "if(a.Active=1, 'Ja', '--'), '-', a.Naam, "
                      "if(a.LastLogin is null or a.LastLogin<='2000-01-01', '---', date_format(a.LastLogin, '%d-%m-%Y')) "
                      "from cp_accounts a join cp_toegang t on t.Account_Id=a.Ident "
                      "where a.Client_Id=0 and t.Client_Id=:C "
                      "order by Naam, Ident"),
                  {{QStringLiteral("C"), ClientId}});
    if (keep.isValid() && QAccounts->Active()) QAccounts->Locate(QStringLiteral("Ident"), keep);
    UpdateMenu();
}

void TFClientPortaal::RefreshBadges() {
    const int uploads = TFrPortaalUpload::NrUploads(ClientId);
    ShowBadge(pcPortaal, 1, LBadgeUpload, QString::number(uploads), uploads > 0);
    const int afs = TFrPortaalAfs::NrOpenAfs(ClientId);
    ShowBadge(pcPortaal, 2, LBadgeAfs, QString::number(afs), afs > 0);
    const int open = TFrPortaalTaken::NrOpenTaken(ClientId);
    const int over = TFrPortaalTaken::NrOverTaken(ClientId);
    // Two numbers in one badge: with NrOverTaken 2 and NrOpenTaken 5 it reads "2/5". Visibility
    // depends on the second number alone.
    ShowBadge(pcPortaal, 3, LBadgeTaken, QStringLiteral("%1/%2").arg(over).arg(open), open > 0);
}

void TFClientPortaal::UpdateMenu() {
    const bool rows = QAccounts->Active() && !QAccounts->IsEmpty();
    // Client_Id 0 means another person's account. Only that kind can be edited or removed from
    // here; the client's own account allows only its login to be changed. RemoveAccount and
    // EditAccount repeat the test themselves.
    const bool other = rows && QAccounts->FieldByName(QStringLiteral("Client_Id")).AsInteger() == 0;
    miRemoveAccount->setEnabled(other);
    miEditAccount->setEnabled(other);
    miLogin->setEnabled(rows);
}

// Writes a line in the history of the current client, dated today at midnight, so the time of day
// is not kept. It uses ClientId and Product and is therefore only useful after Start.
void TFClientPortaal::History(const QString& Text) {
    if (!FEditHist) FEditHist = new TFEditHist;
    FEditHist->InsertItem(ClientId, HisClient, QDateTime(QDate::currentDate(), QTime(0, 0)), Text, Product, QString());
}

void TFClientPortaal::AddAccount() {
    if (!FCPAccount) FCPAccount = new TFCPAccount;
    const int account = FCPAccount->Select(ClientId);
    // Zero or less means that no account was chosen; nothing is written and the grid stays as it
    // is.
    if (account <= 0) return;
    // Only the link is stored, the account itself already exists and may be linked to other
    // clients too. The history line is written only when the insert succeeded.
    if (FData->WriteQuery(QStringLiteral("Insert into cp_toegang (Account_Id, Client_Id) values (:A, :C)"),
                          {{QStringLiteral("A"), account}, {QStringLiteral("C"), ClientId}})) {
        db::Query q;
        q.SetConnection(&FData->DBConnection);
        if (FData->SetSQL(q, QStringLiteral("Select EMail from cp_accounts where Ident=:A"), {{QStringLiteral("A"), account}}) &&
            !q.IsEmpty())
            History(QStringLiteral("Gebruiker ") + q.Fields(0).AsString() + QStringLiteral(" toegevoegd aan het cliëntportaal."));
    }
    RefreshAccounts();
    // Overrides the row that RefreshAccounts restored, so the account just added is the selected
    // one.
    QAccounts->Locate(QStringLiteral("Ident"), account);
}

void TFClientPortaal::EditLogin() {
    if (!QAccounts->Active() || QAccounts->IsEmpty()) return;
    if (!FEditCpLogin) FEditCpLogin = new TFEditCpLogin;
    // The dialog works on the dataset itself and so on its current row, which is why an empty or
    // closed dataset is turned away first.
    FEditCpLogin->Edit(*QAccounts);
    RefreshAccounts();
}

void TFClientPortaal::RemoveAccount() {
    if (!QAccounts->Active() || QAccounts->IsEmpty()) return;
    if (QAccounts->FieldByName(QStringLiteral("Client_Id")).AsInteger() != 0) return;
    const int account = QAccounts->FieldByName(QStringLiteral("Ident")).AsInteger();
    const QString naam = QAccounts->FieldByName(QStringLiteral("Naam")).AsString();
    const QString email = QAccounts->FieldByName(QStringLiteral("EMail")).AsString();
    // Its offered documents are deleted for good with it: only after the user agrees.
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    // A document can have several rights rows for the same account, so distinct keeps it from
    // being counted twice. If the count cannot be read, the removal stops here, because the user
    // could not be told what would be lost.
    if (!FData->SetSQL(q,
                       QStringLiteral("Select count(distinct d.Ident) from documenten d join cp_rechten r on "
                                      "r.Item=3 and r.Item_Id=d.Ident and r.Client_Id=d.Client_Id "
                                      "where d.Deleted=0 and d.Source=10 and d.Client_Id=:C and r.Account_Id=:A"),
                       {{QStringLiteral("C"), ClientId}, {QStringLiteral("A"), account}}) ||
        q.IsEmpty())
        return;
    const int uploads = q.Fields(0).AsInteger();
    // The question is asked only when documents would be lost; with 0 the removal goes ahead at
    // once. Any answer other than yes stops it, and up to this point nothing has been changed.
    if (uploads > 0 &&
        FMess->Message(QStringLiteral("Account \"%1\" verwijderen uit dit portaal? De %2 door dit account aangeboden "
                                      "document(en) die nog niet in het cliëntdossier staan, worden dan definitief "
                                      "verwijderd.")
                           .arg(naam)
                           .arg(uploads),
                       3, 1) != ui::mrYes)
        return;
    const bool done = portaal::Run(QStringLiteral("TFClientPortaal.RemoveAccount"), [&] {
        // The references go first and the link after them, in one change. The row in cp_accounts
        // stays, because the same person may have access to the portals of other clients.
        DelAccountRefs(ClientId, account);
        portaal::Exec(QStringLiteral("Delete from cp_toegang where Account_Id=:A and Client_Id=:C"),
                      {{QStringLiteral("A"), account}, {QStringLiteral("C"), ClientId}});
    });
    if (done)
        History(QStringLiteral("Gebruiker ") + naam + QStringLiteral(" (") + email +
                QStringLiteral(") verwijderd uit het cliëntportaal."));
    RefreshAccounts();
    RefreshBadges();
    // The visible tab may still list items that were just deleted. Stopping and starting its frame
    // loads it again for the accounts that remain.
    if (currentTab_ >= 0) {
        StopTab(currentTab_);
        StartTab(currentTab_);
    }
}

void TFClientPortaal::EditAccount() {
    if (!QAccounts->Active() || QAccounts->IsEmpty()) return;
    if (QAccounts->FieldByName(QStringLiteral("Client_Id")).AsInteger() != 0) return;
    if (!FEditCpAccount) FEditCpAccount = new TFEditCpAccount;
    FEditCpAccount->Edit(QAccounts->FieldByName(QStringLiteral("Ident")).AsInteger());
    RefreshAccounts();
}

void TFClientPortaal::ManageAccounts() {
    if (!FCPAccount) FCPAccount = new TFCPAccount;
    // Managing accounts can change names or take accounts away, also those shown here, so the grid
    // is read again whatever was done in the dialog.
    FCPAccount->Edit();
    RefreshAccounts();
}

bool TFClientPortaal::DelCPDocRef(int DocId) {
    // The brackets around the two Item tests matter: "and" binds tighter than "or", so without
    // them every row with Item 0 would be deleted, whatever its document. The rows go for all
    // clients and accounts at once.
    return FData->WriteQuery(QStringLiteral("Delete from cp_rechten where (Item=0 or Item=3) and Item_Id=:Ident"),
                             {{QStringLiteral("Ident"), DocId}});
}

bool TFClientPortaal::PortaalActive(int ClientId) {
    if (ClientId <= 0) return false;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    // One active account is enough, either the client's own or one linked through cp_toegang, so
    // the search stops at the first. A failed query also answers false.
    if (!FData->SetSQL(q,
                       QStringLiteral("Select a.Ident from cp_accounts a where a.Active<>0 and (a.Client_Id=:Client_Id "
                                      "or exists (select 1 from cp_toegang t where t.Account_Id=a.Ident and "
                                      "t.Client_Id=:Client_Id)) limit 1"),
                       {{QStringLiteral("Client_Id"), ClientId}}))
        return false;
    return !q.IsEmpty();
}

int TFClientPortaal::OwnAccount(int ClientId) {
    // Client_Id 0 marks the accounts of other persons: never anyone's own.
    if (ClientId <= 0) return 0;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    // With several own accounts the lowest Ident wins: of 14 and 9 the result is 9, and it stays
    // the same on each call. 0 means none, or that the query failed.
    if (!FData->SetSQL(q, QStringLiteral("Select Ident from cp_accounts where Client_Id=:Client_Id order by Ident limit 1"),
                       {{QStringLiteral("Client_Id"), ClientId}}) ||
        q.IsEmpty())
        return 0;
    return q.Fields(0).AsInteger();
}

bool TFClientPortaal::DelAccountRefs(int ClientId, int AccountId) {
    // The frames do the deleting, and this can be called when the window was never started. SetUp
    // creates them without putting them in tabs.
    SetUp();
    return portaal::Run(QStringLiteral("TFClientPortaal.DelAccountRefs"), [&] {
        // Inside the change a failure throws, so the results need no checking here.
        FrDoc->DelAll(ClientId, AccountId);
        FrUpload->DelAll(ClientId, AccountId);
        FrAfs->DelAll(ClientId, AccountId);
        FrTaken->DelAll(ClientId, AccountId);
    });
}

bool TFClientPortaal::StopPortaal(int ClientId) {
    if (ClientId <= 0) return false;
    SetUp();
    const db::Params client{{QStringLiteral("Client_Id"), ClientId}};
    return portaal::Run(QStringLiteral("TFClientPortaal.StopPortaal"), [&] {
        // Re-read inside the change: other workstations and the web application write too.
        const QVector<int> own =
            portaal::SelectInts(QStringLiteral("Select Ident from cp_accounts where Client_Id=:Client_Id"), client);
        for (int account : own) {
            DelAccountRefs(ClientId, account);
            const db::Params id{{QStringLiteral("Ident"), account}};
            // An own account disappears entirely, so its links to all clients go, not just the
            // link to this one. Otherwise cp_toegang would keep rows that point to an account that
            // no longer exists.
            portaal::Exec(QStringLiteral("Delete from cp_toegang where Account_Id=:Ident"), id);
            portaal::Exec(QStringLiteral("Delete from cp_accounts where Ident=:Ident"), id);
        }
        // Also without an own account: an archived client's portal must not stay open to others.
        const QVector<int> others = portaal::SelectInts(
            QStringLiteral("Select distinct Account_Id from cp_toegang where Client_Id=:Client_Id"), client);
        // These accounts belong to other persons and stay in cp_accounts; only what ties them to
        // this client is removed. With own account 5 and linked accounts 8 and 9, account 5 is
        // gone afterwards while 8 and 9 still exist.
        for (int account : others) DelAccountRefs(ClientId, account);
        // Comes after the loop because the list of other accounts is read from these same rows.
        portaal::Exec(QStringLiteral("Delete from cp_toegang where Client_Id=:Client_Id"), client);
    });
}

// SetPassword stores this result, so a password can only be compared after hashing it with the
// same installation salt. Another salt makes the stored hashes useless.
QString TFClientPortaal::PasswordHash(const QString& Password) {
    return TFData::SHA2_Encrypt(Password, FData ? FData->Install().PasswordSalt() : QString());
}

bool TFClientPortaal::SetPassword(int AccountId, const QString& Password) {
    if (AccountId <= 0) return false;
    // Hash and date are written in one statement, so they cannot get out of step. PWDate gets the
    // day before today: a change on the 10th is stored as the 9th.
    return FData->WriteQuery(QStringLiteral("Update cp_accounts set Password=:Password, PWDate=:PWDate where Ident=:Ident"),
                             {{QStringLiteral("Password"), PasswordHash(Password)},
                              {QStringLiteral("PWDate"), QDate::currentDate().addDays(-1)},
                              {QStringLiteral("Ident"), AccountId}});
}
