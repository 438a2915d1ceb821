// TFrPortaalAfs: the appointments of a client's portal.
#include "documents/portal/fr_portaal_afs.h"

#include "core/data/data_module.h"
#include "documents/portal/edit_portaal_afs.h"
#include "documents/portal/portaal_work.h"
#include "documents/portal/select_portaal.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"

#include <QAction>
#include <QMenu>
#include <QDate>

// Shows a client's appointments in a grid and offers the menu actions on them. The list holds a
// row per share, so an appointment shared with two accounts appears twice, and the actions work on
// the current row of Q. Creating, editing and removing go through the one global editor, made on
// first use; adding an existing appointment writes share rows directly. Most actions end with
// CallRefresh, whether or not the user went through with the dialog.
TFrPortaalAfs::TFrPortaalAfs(QWidget* parent) : TFrPortaalList(QStringLiteral("TFrPortaalAfs"), parent) {
    miNew = AddItem(QStringLiteral("miNew"), QStringLiteral("Nieuwe afspraak toevoegen"), [this] { NewAfs(); });
    miExisting = AddItem(QStringLiteral("miExisting"), QStringLiteral("Bestaande afspraak toevoegen aan dit account"),
                         [this] { AddExisting(); });
    miEdit = AddItem(QStringLiteral("miEdit"), QStringLiteral("Afspraak wijzigen"), [this] { EditAfs(); });
    PopupMenu->addSeparator();
    miDeleteRef = AddItem(QStringLiteral("miDeleteRef"), QStringLiteral("Afspraak verwijderen uit dit account"),
                          [this] { DeleteRef(); });
    miDeleteAll = AddItem(QStringLiteral("miDeleteAll"), QStringLiteral("Afspraak verwijderen uit all accounts"),
                          [this] { DeleteAll(); });
    PopupMenu->addSeparator();
    miLezen = AddItem(QStringLiteral("miLezen"), QStringLiteral("Zet bevoegdheid \"Alleen lezen\""), [this] { SetRecht(1); });
    miBevestigen = AddItem(QStringLiteral("miBevestigen"), QStringLiteral("Zet bevoegdheid \"Bevestigen\""),
                           [this] { SetRecht(2); });
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this] { EditAfs(); });
}

void TFrPortaalAfs::Init(std::function<void()> Refresh) {
    // Stored before the base Init runs, so the callback is already in place for anything started
    // from there.
    RefreshProc = std::move(Refresh);
    ui::Frame::Init();
}

void TFrPortaalAfs::OnInit() {
    Q->SetUpdateTable(QStringLiteral("portaal_afs"));
    Q->SetKeyFields(QStringLiteral("Ident"));
    Grid->AddColumn(QStringLiteral("strRecht"), QStringLiteral("Bevoegdheid"), 100);
    // The start appears in two columns: VanDate shows its day, and bTime, an alias of the same
    // field in ListSql, shows its time. The end shows only its time.
    Grid->AddColumn(QStringLiteral("VanDate"), QStringLiteral("Datum"), 85, {}, ui::ListDateFormat());
    Grid->AddColumn(QStringLiteral("bTime"), QStringLiteral("Van"), 50, {}, QStringLiteral("hh:nn"));
    Grid->AddColumn(QStringLiteral("eTime"), QStringLiteral("Tot"), 50, {}, QStringLiteral("hh:nn"));
    Grid->AddColumn(QStringLiteral("Oms"), QStringLiteral("Omschrijving"), 500);
    Grid->AddColumn(QStringLiteral("StrBevestigd"), QStringLiteral("Bevestigd"), 85);
    Grid->AddColumn(QStringLiteral("Locatie"), QStringLiteral("Locatie"), 200);
    Grid->setStyleSheet(QStringLiteral("QTableView { selection-background-color: #71BBF2; }"));
    // Past appointments green, today's and later ones dark blue.
    Grid->SetRowStyle([this](int row, ui::CellStyle& style) {
        const QDate day = Grid->Value(row, QStringLiteral("VanDate")).toDateTime().date();
        // Only the day counts: at 15:00 an appointment of 09:00 that morning is still dark blue
        // and turns green the next day. A row without a valid date also stays blue.
        style.foreground = day.isValid() && day < QDate::currentDate() ? QColor(0x00, 0x80, 0x00) : QColor(0x0D, 0x53, 0x86);
    });
}

void TFrPortaalAfs::Start(int Client, db::Dataset* QAccounts) {
    ui::Frame::Start();
    CallRefresh();
    StartList(Client, QAccounts);
}

QString TFrPortaalAfs::ListSql() const {
    // The left join keeps appointments that have no share; their rIdent and Account_Id are null
    // and strRecht is empty. Item=1 limits the shares to appointments. Since Ident repeats for
    // each share, rIdent is what tells such rows apart, and sorting on r.Ident last keeps their
    // order fixed.
    return QStringLiteral(
        "Select a.*, a.VanDate as bTime, a.TotDate as eTime, r.Ident as rIdent, r.Account_Id, "
        "case r.Recht when 1 then 'Lezen' when 2 then 'Bevestigen' else '' end as strRecht, "
        "if(a.Bevestigd=0, '', date_format(a.BevestigDate, '%d-%m-%Y')) as StrBevestigd "
        "from portaal_afs a left join cp_rechten r on r.Item=1 and r.Item_Id=a.Ident and r.Client_Id=a.Client_Id "
        "where a.Client_Id=:Client_Id order by a.VanDate desc, a.Ident desc, r.Ident");
}

// Counts from the start of today, so an appointment earlier today is still included, in line with
// the blue rows of the grid. Shares play no part, so an appointment counts once however many
// accounts have it. Without a connection module, a valid client or a readable result the answer is
// 0.
int TFrPortaalAfs::NrOpenAfs(int Client) {
    if (!FData || Client <= 0) return 0;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("Select count(*) from portaal_afs where Client_Id=:C and VanDate>=curdate()"),
                       {{QStringLiteral("C"), Client}}) ||
        q.IsEmpty())
        return 0;
    return q.Fields(0).AsInteger();
}

// Asks no question, so any confirmation has to come before the call. The list is reloaded only if
// it is open, which lets this run for a client whose list is not showing.
bool TFrPortaalAfs::DelAll(int Client, int Account) {
    const bool done =
        portaal::DelAccountRefs(QStringLiteral("TFrPortaalAfs.DelAll"), portaal::Afspraak, QStringLiteral("portaal_afs"), Client, Account);
    if (Q->Active()) RefreshList();
    return done;
}

void TFrPortaalAfs::NewAfs() {
    if (!Q->Active()) return;
    if (!FEditPortaalAfs) FEditPortaalAfs = new TFEditPortaalAfs;
    // Insert needs the open list itself, because it refreshes Q and looks up the new appointment
    // there. It refuses when no client or account is known.
    FEditPortaalAfs->Insert(*Q, ClientId, AccountId());
    CallRefresh();
}

void TFrPortaalAfs::AddExisting() {
    // Read once before the dialog, so the check, the selection and all inserts use the same
    // account.
    const int account = AccountId();
    if (ClientId <= 0 || account <= 0) return;
    if (!FSelectPortaalAfs) FSelectPortaalAfs = new TFSelectPortaalAfs;
    QList<int> items;
    if (!FSelectPortaalAfs->Select(ClientId, account, items)) return;
    // No appointment is created here, only a share for each chosen one: picking 12 and 15 adds two
    // cp_rechten rows. Item 1 must match the join in ListSql, and Recht 1 makes the new rows show
    // as "Lezen".
    for (int item : items)
        FData->WriteQuery(QStringLiteral("Insert into cp_rechten (Item, Client_Id, Account_Id, Item_Id, Recht) "
                                         "values (1, :Client_Id, :Account_Id, :Item_Id, 1)"),
                          {{QStringLiteral("Client_Id"), ClientId},
                           {QStringLiteral("Account_Id"), account},
                           {QStringLiteral("Item_Id"), item}});
    RefreshList();
}

void TFrPortaalAfs::EditAfs() {
    // The grid's double click lands here as well as the menu, so an empty or closed list must be
    // ruled out before the editor is made.
    if (!Q->Active() || Q->IsEmpty()) return;
    if (!FEditPortaalAfs) FEditPortaalAfs = new TFEditPortaalAfs;
    FEditPortaalAfs->Edit(*Q);
    CallRefresh();
}

void TFrPortaalAfs::DeleteRef() {
    if (!Q->Active() || Q->IsEmpty()) return;
    if (!FEditPortaalAfs) FEditPortaalAfs = new TFEditPortaalAfs;
    // Takes away only the share on the current row; the appointment itself goes too when that was
    // its last one.
    FEditPortaalAfs->DeleteRef(*Q);
    CallRefresh();
}

void TFrPortaalAfs::DeleteAll() {
    if (!Q->Active() || Q->IsEmpty()) return;
    if (!FEditPortaalAfs) FEditPortaalAfs = new TFEditPortaalAfs;
    // Removes the appointment with all its shares, so each row that showed it disappears, not just
    // the selected one.
    FEditPortaalAfs->Delete(*Q);
    if (Q->Active()) RefreshList();
    CallRefresh();
}
