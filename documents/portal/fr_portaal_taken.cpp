// TFrPortaalTaken: the tasks of a client's portal.
#include "documents/portal/fr_portaal_taken.h"

#include "core/data/data_module.h"
#include "documents/portal/edit_portaal_taken.h"
#include "documents/portal/portaal_work.h"
#include "documents/portal/select_portaal.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"

#include <QAction>
#include <QMenu>
#include <QDate>

// Lists the tasks in a client's portal, with one row per account share, and offers the actions on
// them. Start reads the list through the base class, which shows only the rows of the selected
// account. New, changed and deleted tasks go through FEditPortaalTaken, which gets the live
// dataset Q; sharing an existing task writes cp_rechten rows with Item=2 here. Most of these
// actions end with CallRefresh, so that the owner of the list can update what depends on the
// tasks. The two static counts work without a list and query the database themselves.
TFrPortaalTaken::TFrPortaalTaken(QWidget* parent) : TFrPortaalList(QStringLiteral("TFrPortaalTaken"), parent) {
    miNew = AddItem(QStringLiteral("miNew"), QStringLiteral("Nieuwe taak toevoegen"), [this] { NewTaak(); });
    miExisting = AddItem(QStringLiteral("miExisting"), QStringLiteral("Bestaande taak toevoegen aan dit account"),
                         [this] { AddExisting(); });
    miEdit = AddItem(QStringLiteral("miEdit"), QStringLiteral("Taak wijzigen"), [this] { EditTaak(); });
    PopupMenu->addSeparator();
    miDeleteRef = AddItem(QStringLiteral("miDeleteRef"), QStringLiteral("Taak verwijderen uit dit account"),
                          [this] { DeleteRef(); });
    miDeleteAll = AddItem(QStringLiteral("miDeleteAll"), QStringLiteral("Taak verwijderen uit alle accounts"),
                          [this] { DeleteAll(); });
    PopupMenu->addSeparator();
    miLezen = AddItem(QStringLiteral("miLezen"), QStringLiteral("Zet bevoegdheid \"Alleen lezen\""), [this] { SetRecht(1); });
    miGereed = AddItem(QStringLiteral("miGereed"), QStringLiteral("Zet bevoegdheid \"Gereed melden\""),
                           [this] { SetRecht(2); });
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this] { EditTaak(); });
}

// The callback is stored before the base Init, so it is in place for anything that runs from
// there. It may be empty; CallRefresh then does nothing.
void TFrPortaalTaken::Init(std::function<void()> Refresh) {
    RefreshProc = std::move(Refresh);
    ui::Frame::Init();
}

void TFrPortaalTaken::OnInit() {
    Q->SetUpdateTable(QStringLiteral("portaal_taken"));
    Q->SetKeyFields(QStringLiteral("Ident"));
    Grid->AddColumn(QStringLiteral("strRecht"), QStringLiteral("Bevoegdheid"), 100);
    Grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 85, {}, ui::ListDateFormat());
    Grid->AddColumn(QStringLiteral("StrGereed"), QStringLiteral("Gereed"), 85);
    Grid->AddColumn(QStringLiteral("Oms"), QStringLiteral("Omschrijving"), 500);
    Grid->setStyleSheet(QStringLiteral("QTableView { selection-background-color: #71BBF2; }"));
    // Overdue: green when done, red when still open; due today or later dark blue.
    Grid->SetRowStyle([this](int row, ui::CellStyle& style) {
        // The colour depends on two cells of the row. StrGereed is an empty string as long as the
        // task is open, so a task due yesterday is red without a completion date and green with
        // one. A missing or unreadable date is not valid and falls through to dark blue, like a
        // task due today.
        const QDate day = Grid->Value(row, QStringLiteral("Datum")).toDate();
        if (day.isValid() && day < QDate::currentDate())
            style.foreground = Grid->Value(row, QStringLiteral("StrGereed")).toString().isEmpty() ? QColor(0xFF, 0x51, 0x51)
                                                                                                : QColor(0x00, 0x80, 0x00);
        else
            style.foreground = QColor(0x0D, 0x53, 0x86);
    });
}

void TFrPortaalTaken::Start(int Client, db::Dataset* QAccounts) {
    ui::Frame::Start();
    // The callback runs before the list is read, so it cannot rely on Q holding the rows of the
    // new client yet.
    CallRefresh();
    StartList(Client, QAccounts);
}

// A task shared with two accounts gives two rows with the same Ident, each with its own rIdent and
// Account_Id. Because of the left join a task without a share is read too, with null in the share
// columns. StrGereed must stay an empty string for an open task, since the row colours test for
// that.
QString TFrPortaalTaken::ListSql() const {
    return QStringLiteral(
        "Select t.*, r.Ident as rIdent, r.Account_Id, "
        "case r.Recht when 1 then 'Lezen' when 2 then 'Gereed melden' else '' end as strRecht, "
        "if(t.Gereed=0, '', date_format(t.GereedDate, '%d-%m-%Y')) as StrGereed "
        "from portaal_taken t left join cp_rechten r on r.Item=2 and r.Item_Id=t.Ident and r.Client_Id=t.Client_Id "
        "where t.Client_Id=:Client_Id order by t.Datum desc, t.Ident desc, r.Ident");
}

namespace {

// The extra condition is pasted behind the where clause, so it has to start with " and" and must
// be fixed text, never input. A count gives one row even when nothing matches, so the early return
// of 0 covers a missing FData, an invalid client or a failed read.
int CountTaken(int Client, const QString& where) {
    if (!FData || Client <= 0) return 0;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("Select count(*) from portaal_taken where Client_Id=:C and Gereed=0") + where,
                       {{QStringLiteral("C"), Client}}) ||
        q.IsEmpty())
        return 0;
    return q.Fields(0).AsInteger();
}

}  // namespace

int TFrPortaalTaken::NrOpenTaken(int Client) { return CountTaken(Client, QString()); }

// Due today is not overdue, and a task without a date is not counted because the comparison with
// null is not true. With open tasks due yesterday, today and tomorrow NrOpenTaken gives 3 and this
// gives 1.
int TFrPortaalTaken::NrOverTaken(int Client) { return CountTaken(Client, QStringLiteral(" and Datum<curdate()")); }

// Goes through the account's tasks one by one in a single change, because each task needs its own
// check whether another account still shares it. The list is read again after a failure as well.
bool TFrPortaalTaken::DelAll(int Client, int Account) {
    const bool done =
        portaal::DelAccountRefs(QStringLiteral("TFrPortaalTaken.DelAll"), portaal::Taak, QStringLiteral("portaal_taken"), Client, Account);
    if (Q->Active()) RefreshList();
    return done;
}

void TFrPortaalTaken::NewTaak() {
    // An empty list is fine here, unlike for the actions on a current row: only an open dataset is
    // needed to insert into.
    if (!Q->Active()) return;
    if (!FEditPortaalTaken) FEditPortaalTaken = new TFEditPortaalTaken;
    FEditPortaalTaken->Insert(*Q, ClientId, AccountId());
    CallRefresh();
}

void TFrPortaalTaken::AddExisting() {
    const int account = AccountId();
    if (ClientId <= 0 || account <= 0) return;
    if (!FSelectPortaalTaken) FSelectPortaalTaken = new TFSelectPortaalTaken;
    QList<int> items;
    if (!FSelectPortaalTaken->Select(ClientId, account, items)) return;
    // Each picked task gets its own share with right 1, "Lezen". The task row itself is not
    // copied, so the accounts look at the same task.
    for (int item : items)
        FData->WriteQuery(QStringLiteral("Insert into cp_rechten (Item, Client_Id, Account_Id, Item_Id, Recht) "
                                         "values (2, :Client_Id, :Account_Id, :Item_Id, 1)"),
                          {{QStringLiteral("Client_Id"), ClientId},
                           {QStringLiteral("Account_Id"), account},
                           {QStringLiteral("Item_Id"), item}});
    RefreshList();
}

void TFrPortaalTaken::EditTaak() {
    if (!Q->Active() || Q->IsEmpty()) return;
    if (!FEditPortaalTaken) FEditPortaalTaken = new TFEditPortaalTaken;
    FEditPortaalTaken->Edit(*Q);
    CallRefresh();
}

void TFrPortaalTaken::DeleteRef() {
    if (!Q->Active() || Q->IsEmpty()) return;
    if (!FEditPortaalTaken) FEditPortaalTaken = new TFEditPortaalTaken;
    FEditPortaalTaken->DeleteRef(*Q);
    CallRefresh();
}

void TFrPortaalTaken::DeleteAll() {
    if (!Q->Active() || Q->IsEmpty()) return;
    if (!FEditPortaalTaken) FEditPortaalTaken = new TFEditPortaalTaken;
    FEditPortaalTaken->Delete(*Q);
    // Q also holds the rows of this task for the other accounts, hidden by the account filter.
    // Reading the list again removes those too, so they do not turn up when another account is
    // selected.
    if (Q->Active()) RefreshList();
    CallRefresh();
}
