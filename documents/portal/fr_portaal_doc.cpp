// TFrPortaalDoc: the account's shared documents.
#include "documents/portal/fr_portaal_doc.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "documents/portal/portaal_work.h"
#include "documents/portal/select_portaal.h"
#include "documents/records/edit_doc.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"

#include <QAction>
#include <QMenu>

// Shows the documents shared with the accounts of a client's portal and manages those shares. A
// share is a cp_rechten row with Item=0 that ties a document to an account and a right;
// withdrawing it leaves the document in place. Start passes the client and the accounts dataset to
// the base class, which runs ListSql for the whole client and then filters the rows on the
// selected account. Actions that change something write first and read the list again afterwards,
// because the grid shows what the query returned.
TFrPortaalDoc::TFrPortaalDoc(QWidget* parent) : TFrPortaalList(QStringLiteral("TFrPortaalDoc"), parent) {
    miAdd = AddItem(QStringLiteral("miAdd"), QStringLiteral("Document toevoegen aan het cliëntportaal"), [this] { AddDocs(); });
    miRemove = AddItem(QStringLiteral("miRemove"), QStringLiteral("Document verwijderen uit het cliëntportaal"),
                       [this] { RemoveDoc(); });
    PopupMenu->addSeparator();
    miLezen = AddItem(QStringLiteral("miLezen"), QStringLiteral("Zet bevoegdheid \"Alleen lezen\""), [this] { SetRecht(1); });
    miOndertekenen = AddItem(QStringLiteral("miOndertekenen"), QStringLiteral("Zet bevoegdheid \"Lezen en ondertekenen\""),
                             [this] { SetRecht(2); });
    PopupMenu->addSeparator();
    miOpen = AddItem(QStringLiteral("miOpen"), QStringLiteral("Document openen"), [this] { OpenDoc(); });
    miSign = AddItem(QStringLiteral("miSign"), QStringLiteral("Handtekening (digitaal)"), [this] { SignDoc(); });
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this] { OpenDoc(); });
}

void TFrPortaalDoc::OnInit() {
    Q->SetUpdateTable(QStringLiteral("documenten"));
    Q->SetKeyFields(QStringLiteral("Ident"));
    Grid->AddColumn(QStringLiteral("strRecht"), QStringLiteral("Bevoegdheid"), 100);
    Grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 85, {}, ui::ListDateFormat());
    Grid->AddColumn(QStringLiteral("longname"), QStringLiteral("Toegevoegd door"), 100);
    Grid->AddColumn(QStringLiteral("DocCat"), QStringLiteral("Onderwerp"), 150);
    Grid->AddColumn(QStringLiteral("strSigned"), QStringLiteral("Ondertekend"), 75, Qt::AlignCenter);
    Grid->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 350);
}

void TFrPortaalDoc::Start(int Client, db::Dataset* QAccounts) {
    ui::Frame::Start();
    StartList(Client, QAccounts);
}

// The inner join on cp_rechten leaves out documents without a share and gives one row per share: a
// document shared with two accounts appears twice, with the same Ident but its own rIdent and
// Account_Id. The coalesce calls are needed because concat gives null as soon as one part is null.
// With an empty NaamTV, 'Jan' and 'Smit' first get two spaces between them, which replace brings
// back to one; trim drops the space left in front when Roepnaam is empty.
QString TFrPortaalDoc::ListSql() const {
    return QStringLiteral(
        "Select d.*, r.Ident as rIdent, r.Account_Id, r.Recht, c.Cat as DocCat, "
        "if(d.Signed=1, 'Ja', '') as strSigned, "
        "case r.Recht when 1 then 'Lezen' when 2 then 'Ondertekenen' when 3 then 'Wijzigen' else '' end as strRecht, "
        "trim(replace(concat(coalesce(m.Roepnaam, ''), ' ', coalesce(m.NaamTV, ''), ' ', m.Naam), '  ', ' ')) "
        "as longname "
        "from documenten d "
        "join cp_rechten r on r.Item=0 and r.Item_Id=d.Ident and r.Client_Id=d.Client_Id "
        "join enum_doccat c on c.Ident=d.Cat "
        "join medewerkers m on m.Ident=d.Medw_Id "
        "where d.Deleted=0 and d.Source=0 and d.Client_Id=:Client_Id "
        "order by d.Datum desc, d.Ident desc, r.Ident");
}

// Inside an outer portaal::Run this is just one of its steps: a failed statement then leaves by
// exception, past the refresh, and true only means that the statement ran. The condition on Item
// keeps the account's shares of other kinds, such as tasks and uploads.
bool TFrPortaalDoc::DelAll(int Client, int Account) {
    const bool done = portaal::Run(QStringLiteral("TFrPortaalDoc.DelAll"), [&] {
        portaal::Exec(QStringLiteral("Delete from cp_rechten where Item=:Item and Client_Id=:Client_Id and "
                                     "Account_Id=:Account_Id"),
                      {{QStringLiteral("Item"), int(portaal::Document)},
                       {QStringLiteral("Client_Id"), Client},
                       {QStringLiteral("Account_Id"), Account}});
    });
    if (Q->Active()) RefreshList();
    return done;
}

void TFrPortaalDoc::AddDocs() {
    const int account = AccountId();
    // AccountId gives 0 when no account is selected, and a share must not be written with that.
    if (ClientId <= 0 || account <= 0) return;
    if (!FSelectPortaalDoc) FSelectPortaalDoc = new TFSelectPortaalDoc;
    QList<int> docs;
    if (!FSelectPortaalDoc->Select(ClientId, account, docs)) return;
    for (int doc : docs)
        FData->WriteQuery(QStringLiteral("Insert into cp_rechten (Item, Client_Id, Account_Id, Item_Id, Recht) "
                                         "values (0, :Client_Id, :Account_Id, :Item_Id, 1)"),
                          {{QStringLiteral("Client_Id"), ClientId},
                           {QStringLiteral("Account_Id"), account},
                           {QStringLiteral("Item_Id"), doc}});
    RefreshList();
}

void TFrPortaalDoc::RemoveDoc() {
    if (!Q->Active() || Q->IsEmpty()) return;
    // The account comes from the row and not from the window's selection, so the share that goes
    // is the one shown. The shares of other accounts in the same document stay.
    FData->WriteQuery(QStringLiteral("Delete from cp_rechten where Item=0 and Client_Id=:Client_Id and "
                                     "Account_Id=:Account_Id and Item_Id=:Item_Id"),
                      {{QStringLiteral("Client_Id"), ClientId},
                       {QStringLiteral("Account_Id"), Q->FieldByName(QStringLiteral("Account_Id")).AsInteger()},
                       {QStringLiteral("Item_Id"), Q->FieldByName(QStringLiteral("Ident")).AsInteger()}});
    RefreshList();
}

void TFrPortaalDoc::OpenDoc() {
    if (!Q->Active() || Q->IsEmpty()) return;
    TFCvsComProc::OpenFtpDocRO(Q->FieldByName(QStringLiteral("Bestand")).AsString(),
                               Q->FieldByName(QStringLiteral("DocName")).AsString());
}

void TFrPortaalDoc::SignDoc() {
    if (!Q->Active() || Q->IsEmpty()) return;
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    // The "Ondertekend" column is computed by the query, so a new signature only shows after a new
    // read.
    if (FEditDoc->DigitalSign(*Q)) RefreshList();
}
