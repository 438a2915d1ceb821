// TFrPortaalUpload: the account's uploads.
#include "documents/portal/fr_portaal_upload.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "documents/portal/portaal_work.h"
#include "documents/records/edit_doc.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"

#include <QAction>
#include <QMenu>

TFrPortaalUpload::TFrPortaalUpload(QWidget* parent) : TFrPortaalList(QStringLiteral("TFrPortaalUpload"), parent) {
    miToDossier = AddItem(QStringLiteral("miToDossier"), QStringLiteral("Document aan cliëntdossier toevoegen"),
                          [this] { ToDossier(); });
    miOpen = AddItem(QStringLiteral("miOpen"), QStringLiteral("Document openen"), [this] { OpenDoc(); });
    PopupMenu->addSeparator();
    miDelete = AddItem(QStringLiteral("miDelete"), QStringLiteral("Document verwijderen"), [this] { DeleteDocs(); });
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this] { OpenDoc(); });
}

void TFrPortaalUpload::Init(std::function<void()> Refresh) {
    RefreshProc = std::move(Refresh);
    ui::Frame::Init();
}

void TFrPortaalUpload::OnInit() {
    Q->SetUpdateTable(QStringLiteral("documenten"));
    Q->SetKeyFields(QStringLiteral("Ident"));
    Grid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 85, {}, ui::ListDateFormat());
    Grid->AddColumn(QStringLiteral("clName"), QStringLiteral("Toegevoegd door"), 150);
    Grid->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 500);
    Grid->SetMultiSelect(true);
}

void TFrPortaalUpload::Start(int Client, int Prod, db::Dataset* QAccounts) {
    Product = Prod;
    ui::Frame::Start();
    CallRefresh();
    StartList(Client, QAccounts);
}

// An account linked to a client shows that client's name, another account its own Naam. concat_ws
// skips null parts but not empty ones: 'Jansen', '' and 'Piet' give 'Jansen, , Piet', which
// replace turns into 'Jansen, Piet'. The account and client joins are left joins, so an upload
// stays listed when its account row is gone; the name is then null.
QString TFrPortaalUpload::ListSql() const {
    return QStringLiteral(
        "Select d.*, r.Ident as rIdent, r.Account_Id, "
        "if(a.Client_Id<>0, replace(concat_ws(', ', c.AchterNaam, c.AchterNaamTV, c.Roepnaam), ', ,', ','), a.Naam) "
        "as clName "
        "from documenten d "
        "join cp_rechten r on r.Item=3 and r.Item_Id=d.Ident and r.Client_Id=d.Client_Id "
        "left join cp_accounts a on a.Ident=r.Account_Id "
        "left join clienten c on c.Ident=a.Client_Id "
        "where d.Deleted=0 and d.Source=10 and d.Client_Id=:Client_Id "
        "order by d.Datum desc, d.Ident desc");
}

// Counts documents over all accounts of the client, without looking at shares, so it can differ
// from the number of rows shown for the selected account.
int TFrPortaalUpload::NrUploads(int Client) {
    if (!FData || Client <= 0) return 0;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("Select count(*) from documenten where Deleted=0 and Source=10 and Client_Id=:C"),
                       {{QStringLiteral("C"), Client}}) ||
        q.IsEmpty())
        return 0;
    return q.Fields(0).AsInteger();
}

bool TFrPortaalUpload::DelAll(int Client, int Account) {
    const bool done = portaal::Run(QStringLiteral("TFrPortaalUpload.DelAll"), [&] {
        const db::Params share{{QStringLiteral("Item"), int(portaal::Upload)},
                               {QStringLiteral("Client_Id"), Client},
                               {QStringLiteral("Account_Id"), Account}};
        // The documents are found through the account's shares, so this has to come before those
        // shares are deleted. The conditions on Deleted and Source keep documents that are no
        // longer open uploads out of the final delete.
        const QVector<int> docs = portaal::SelectInts(
            QStringLiteral("Select distinct dc.Ident from documenten dc join cp_rechten r on r.Item_Id=dc.Ident "
                           "where dc.Deleted=0 and dc.Source=10 and dc.Client_Id=:Client_Id and r.Item=:Item "
                           "and r.Client_Id=:Client_Id and r.Account_Id=:Account_Id"),
            share);
        // Removes the document row and its shares, and only notes the file name: the file itself
        // goes after the commit, since a rollback could not bring it back.
        for (int doc : docs) portaal::DelDocFinal(doc);
        // Clears the upload shares that the loop did not reach, such as those of a document whose
        // Source is no longer 10.
        portaal::Exec(QStringLiteral("Delete from cp_rechten where Item=:Item and Client_Id=:Client_Id and "
                                     "Account_Id=:Account_Id"),
                      share);
    });
    if (Q->Active()) RefreshList();
    return done;
}

void TFrPortaalUpload::ToDossier() {
    if (!Q->Active() || Q->IsEmpty()) return;
    try {
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        // Both keys are read first, because UploadToDossier gets Q itself and the same row need
        // not be current afterwards.
        const int doc = Q->FieldByName(QStringLiteral("Ident")).AsInteger();
        const int account = Q->FieldByName(QStringLiteral("Account_Id")).AsInteger();
        // On false the share stays, so the upload remains in the list and can be tried again.
        if (!FEditDoc->UploadToDossier(*Q, Product)) return;
        FData->WriteQuery(QStringLiteral("Delete from cp_rechten where Item=3 and Client_Id=:Client_Id and "
                                         "Account_Id=:Account_Id and Item_Id=:Item_Id"),
                          {{QStringLiteral("Client_Id"), ClientId},
                           {QStringLiteral("Account_Id"), account},
                           {QStringLiteral("Item_Id"), doc}});
        // Q may have been closed in the meantime; the owner is told in either case.
        if (Q->Active()) RefreshList();
        CallRefresh();
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFrPortaalUpload.Documetaandossiertoevoegen1Click>: ") +
                             QString::fromUtf8(e.what()));
        FMess->Message(
            QStringLiteral("Er is een fout opgetreden tijdens het opslaan van het document in het cliëntdossier!"), 1);
    }
}

void TFrPortaalUpload::OpenDoc() {
    if (!Q->Active() || Q->IsEmpty()) return;
    // The name comes from the web application: the local copy gets the cleaned name that
    // OpenFtpDocRO makes, and only document types are handed to the desktop.
    TFCvsComProc::OpenFtpDocRO(Q->FieldByName(QStringLiteral("Bestand")).AsString(),
                               Q->FieldByName(QStringLiteral("DocName")).AsString());
}

void TFrPortaalUpload::DeleteDocs() {
    if (!Q->Active() || Q->IsEmpty()) return;
    const QList<int> marked = Grid->SelectedRows();
    const QString question =
        marked.size() > 1 ? QStringLiteral("Geselecteerde documenten verwijderen?")
                          : QStringLiteral("Document \"%1\" verwijderen?")
                                .arg(Q->FieldByName(QStringLiteral("DocName")).AsString());
    if (FMess->Message(question, 3, 1) == ui::mrYes) {
        QList<QPair<int, int>> docs;  // document, account
        // The keys are collected before the first delete, so the loop does not depend on row
        // numbers or on the current row while documents disappear. With one marked row or none the
        // current row counts, the same one whose name is in the question.
        if (marked.size() > 1) {
            for (int row : marked)
                docs.append({Grid->Value(row, QStringLiteral("Ident")).toInt(),
                             Grid->Value(row, QStringLiteral("Account_Id")).toInt()});
        } else {
            docs.append({Q->FieldByName(QStringLiteral("Ident")).AsInteger(),
                         Q->FieldByName(QStringLiteral("Account_Id")).AsInteger()});
        }
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        for (const auto& [doc, account] : docs) {
            FEditDoc->DelFinalIdent(doc, false);
            FData->WriteQuery(QStringLiteral("Delete from cp_rechten where Item=3 and Client_Id=:Client_Id and "
                                             "Account_Id=:Account_Id and Item_Id=:Item_Id"),
                              {{QStringLiteral("Client_Id"), ClientId},
                               {QStringLiteral("Account_Id"), account},
                               {QStringLiteral("Item_Id"), doc}});
        }
        // The marks belong to row positions in the old list and would point at other documents
        // after the refresh.
        Grid->clearSelection();
    }
    // The list is also read again when the answer was no, so uploads that came in meanwhile show
    // up.
    RefreshList();
    CallRefresh();
}
