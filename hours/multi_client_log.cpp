// TFMultiClientLog: the journal entry of one contact for several clients.
#include "hours/multi_client_log.h"

#include "clients/lists/select_client.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/fr_edit_time.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "documents/records/edit_doc.h"
#include "hours/log_form.h"
#include "hours/log_records.h"
#include "hours/log_source.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/rich_edit.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

// Asks once for the details of a contact and stores them as a separate journal row for each
// selected client, with copies of the chosen documents. Insert resets the shared form, shows it
// modally and hands the accepted input to Write as a TEntry. Write adds all rows in one
// transaction and attaches the documents only after the commit, so a failed document does not undo
// the hours. The client list and the product live in the form between these steps, so Insert has
// to set them before SelectClients or CanAccept uses them.
TFMultiClientLog* FMultiClientLog = nullptr;

// One form serves all calls, which is why Insert clears every field before showing it.
TFMultiClientLog& MultiClientLog() {
    if (!FMultiClientLog) FMultiClientLog = new TFMultiClientLog;
    return *FMultiClientLog;
}

namespace {

// Turns a refused statement into an exception, so that the loop in Write stops and leaves its
// transaction without a commit. The message holds just the first 40 characters of the SQL and no
// parameter values.
qint64 MultiClientLogExec(const QString& sql, const db::Params& params) {
    db::Query q(&FData->DBConnection);
    if (!FData->ExecSQL(q, sql, params)) throw db::DbError(QStringLiteral("refused: ") + sql.left(40));
    return q.LastInsertId();
}

}  // namespace

TFMultiClientLog::TFMultiClientLog(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFMultiClientLog"));
    setWindowTitle(QStringLiteral("Urenregistratie voor meerdere clienten"));
    setWindowFlag(Qt::Tool);
    auto* grid = new QGridLayout;
    int row = 0;
    // AddRow moves row on, so the label just made is in the row before it. The label is returned
    // because Insert has to hide the labels of indirect and travel time together with their
    // fields.
    auto add = [&](const QString& text, QWidget* w) {
        logform::AddRow(this, grid, row, text, w);
        return qobject_cast<QLabel*>(grid->itemAtPosition(row - 1, 0)->widget());
    };
    EDatum = new QDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    EDatum->setCalendarPopup(true);
    add(QStringLiteral("Datum:"), EDatum);
    ETijd = new QTimeEdit(this);
    ETijd->setObjectName(QStringLiteral("ETijd"));
    ETijd->setDisplayFormat(QStringLiteral("HH:mm"));
    add(QStringLiteral("Tijd:"), ETijd);
    EOnderwerp = new QLineEdit(this);
    EOnderwerp->setObjectName(QStringLiteral("EOnderwerp"));
    EOnderwerp->setMaxLength(255);
    add(QStringLiteral("Onderwerp:"), EOnderwerp);
    CBMedw = new QComboBox(this);
    CBMedw->setObjectName(QStringLiteral("CBMedw"));
    add(QStringLiteral("Begeleid door:"), CBMedw);
    EDirect = new TFrEditTime(this);
    EDirect->setObjectName(QStringLiteral("EDirect"));
    add(QStringLiteral("Directe uren:"), EDirect);
    EIndirect = new TFrEditTime(this);
    EIndirect->setObjectName(QStringLiteral("EIndirect"));
    LIndirect = add(QStringLiteral("Indirecte uren:"), EIndirect);
    EReis = new TFrEditTime(this);
    EReis->setObjectName(QStringLiteral("EReis"));
    EReis->SetSign(false);
    LReis = add(QStringLiteral("Reistijd:"), EReis);
    RBVerdelen = new QRadioButton(QStringLiteral("Uren verdelen over de clienten"), this);
    RBVerdelen->setObjectName(QStringLiteral("RBVerdelen"));
    RBPerClient = new QRadioButton(QStringLiteral("Uren per client"), this);
    RBPerClient->setObjectName(QStringLiteral("RBPerClient"));
    auto* division = new QHBoxLayout;
    division->addWidget(RBVerdelen);
    division->addWidget(new QLabel(QStringLiteral("(Alleen actieve clienten)"), this));
    division->addWidget(RBPerClient);
    division->addStretch();
    // This row has no label and bypasses add, so row is advanced by hand; otherwise the next field
    // would land in the same grid row.
    grid->addLayout(division, row++, 1);
    EBeschrijving = new ui::TMyRichEdit(this);
    EBeschrijving->setObjectName(QStringLiteral("EBeschrijving"));
    add(QStringLiteral("Beschrijving:"), EBeschrijving);
    LBDocs = new QListWidget(this);
    LBDocs->setObjectName(QStringLiteral("LBDocs"));
    LBDocs->setMaximumHeight(90);
    // Makes Qt build the context menu from the actions added to the list below.
    LBDocs->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* addDoc = new QAction(QStringLiteral("Document toevoegen"), LBDocs);
    auto* delDoc = new QAction(QStringLiteral("Document verwijderen"), LBDocs);
    LBDocs->addAction(addDoc);
    LBDocs->addAction(delDoc);
    connect(addDoc, &QAction::triggered, this, [this] { AddDocument(); });
    connect(delDoc, &QAction::triggered, this, [this] { RemoveDocument(); });
    add(QStringLiteral("Documenten:"), LBDocs);
    LSelectie = new QLabel(NoneSelected, this);
    LSelectie->setObjectName(QStringLiteral("LSelectie"));
    grid->addWidget(LSelectie, row++, 0, 1, 2);

    BSelect = new QPushButton(QStringLiteral("Selecteer cliënten"), this);
    BSelect->setObjectName(QStringLiteral("BSelect"));
    BOK = new QPushButton(QStringLiteral("Accepteren"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    connect(BSelect, &QPushButton::clicked, this, [this] { RunGuarded(QStringLiteral("SelectClients"), [this] { SelectClients(); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BSelect);
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    SetFirstControl(EDatum);
}

// The same products for which SourceAt has a lookup; others, such as 2 and 4, are turned away by
// Insert before the form is shown.
bool TFMultiClientLog::IsService(int p) { return p == 0 || p == 1 || p == 3 || p == 5 || p == 6 || p == 7; }

// The area goes to SetDocArea and to each document copy; products 0, 1 and 6 share area 0.
int TFMultiClientLog::DocArea(int p) {
    switch (p) {
    case 7: return 14;
    case 3: return 8;
    case 5: return 11;
    default: return 0;
    }
}

int TFMultiClientLog::DocDetail(int p) {
    switch (p) {
    case 6: return 7;
    case 1: return 1;
    case 7: return 8;
    case 3: return 3;
    case 5: return 6;
    default: return 0;
    }
}

// Each share is a whole number of minutes, so the shares need not add up to the total: 1 hour over
// 7 clients is 8.57 minutes, stored as 9 each and 63 together. With halves, 0.25 hours over 2
// clients gives 8 minutes and 0.75 hours over 10 gives 4.
double TFMultiClientLog::Divide(double Hours, int Count) {
    if (Count <= 0) return Hours;
    // nearbyint rounds halves to the even integer under the default rounding mode.
    return std::nearbyint(Hours * 60.0 / Count) / 60.0;
}

void TFMultiClientLog::FillEmployees() {
    CBMedw->clear();
    const int me = FUser ? FUser->Ident() : 0;
    if (FData) {
        db::Query q(&FData->DBConnection);
        if (TFCvsComProc::GetUsersInRegios(q))
            for (q.First(); !q.Eof(); q.Next())
                CBMedw->addItem(q.FieldByName(QStringLiteral("longname")).AsString(),
                                q.FieldByName(QStringLiteral("Ident")).AsInteger());
    }
    int index = CBMedw->findData(me);
    // The current user can be missing from the employees of the regions. Adding the name at the
    // top keeps the user selectable, and a nonzero key also means that FUser exists.
    if (index < 0 && me != 0) {
        CBMedw->insertItem(0, FUser->LongName(), me);
        index = 0;
    }
    // Without a user the index is -1: nothing is selected, and Insert then reads employee key 0.
    CBMedw->setCurrentIndex(index);
    // Without this right the entry stays on the current user's name.
    CBMedw->setEnabled(FUser && FUser->IsBevoegd(Recht::JournaalWijzigen));
}

bool TFMultiClientLog::Insert(int product, int filter, const QDate& Datum, const QTime& Tijd) {
    // Cleared first, because the form still holds the outcome of its previous use.
    Accept = false;
    LBDocs->clear();
    FillEmployees();
    const bool week = logsource::IsWeekLog(product);
    for (QWidget* w : {static_cast<QWidget*>(EIndirect), static_cast<QWidget*>(LIndirect), static_cast<QWidget*>(EReis),
                       static_cast<QWidget*>(LReis)})
        w->setVisible(week);
    // Returns before Product and the client list are touched and without showing the form.
    if (!IsService(product)) return false;
    Product = product;
    clFilter = filter;
    EDatum->setDate(Datum);
    ETijd->setTime(Tijd);
    EOnderwerp->setText(QStringLiteral("Algemeen"));
    // The hidden fields are reset too: CanAccept reads indirect time for every product, and a
    // value left from an earlier entry would suppress its question about zero hours.
    for (TFrEditTime* e : {EDirect, EIndirect, EReis}) e->SetTime(0);
    RBVerdelen->setChecked(true);
    EBeschrijving->SetText({});
    clList.clear();
    LSelectie->setText(NoneSelected);
    ShowModal();
    // The selection is emptied on every way out after the dialog, so it cannot carry over to the
    // next contact.
    if (!Accept || clList.isEmpty()) {
        clList.clear();
        return false;
    }
    TEntry e;
    e.Product = Product;
    e.Datum = EDatum->date();
    e.Tijd = ETijd->time();
    e.Onderwerp = EOnderwerp->text();
    e.Beschrijving = EBeschrijving->Text();
    e.MedwId = CBMedw->currentData().toInt();
    e.Direct = EDirect->GetTime();
    // Only the week journal has columns for indirect and travel time, so other products pass 0.
    e.Indirect = week ? EIndirect->GetTime() : 0;
    e.Reis = week ? EReis->GetTime() : 0;
    e.Verdelen = RBVerdelen->isChecked();
    int failed = 0;
    const bool ok = Write(e, clList, Files(), nullptr, &failed);
    clList.clear();
    // False means that no row was stored. Failed documents still count as success, because the
    // rows are already committed; the user gets another message then.
    if (!ok) {
        FMess->Message(WriteFailed, 1);
        return false;
    }
    if (failed > 0)
        FMess->Message(DocsFailed, 0);
    else
        FMess->Message(Done, 3);
    return true;
}

bool TFMultiClientLog::CanAccept() {
    if (clList.isEmpty()) {
        FMess->Message(NoClients, 0);
        return false;
    }
    // Compared in whole minutes, so 0.004 hours counts as zero. Travel time is left out: an entry
    // with nothing but travel time still raises the question, and any answer other than 6 keeps
    // the form open for changes.
    if (TFLogRecords::Minutes(EDirect->GetTime()) == 0 && TFLogRecords::Minutes(EIndirect->GetTime()) == 0 &&
        FMess->Message(ZeroHours, 3, 1) != 6)
        return false;
    return true;
}

void TFMultiClientLog::SelectClients() {
    if (!FSelectClient) FSelectClient = new TFSelectClient;
    // The selection works on a copy, so cancelling it leaves the earlier clients in place.
    QList<int> list = clList;
    if (!FSelectClient->SelectClientsFiltered(Product, clFilter, 3, list)) return;
    clList = list;
    LSelectie->setText(clList.isEmpty()       ? NoneSelected
                       : clList.size() == 1 ? QStringLiteral("Er is 1 cliënt geselecteerd.")
                                            : QStringLiteral("Er zijn ") + QString::number(clList.size()) +
                                                  QStringLiteral(" cliënten geselecteerd."));
}

void TFMultiClientLog::AddDocument() {
    const QString file = ui::GetOpenFileName(this, QStringLiteral("Document toevoegen"));
    // An empty name means that the file dialog was cancelled. Only the path is kept here; the file
    // is first used in Write, after the rows are stored.
    if (!file.isEmpty()) LBDocs->addItem(file);
}

void TFMultiClientLog::RemoveDocument() {
    QListWidgetItem* item = LBDocs->currentItem();
    if (!item) return;
    if (FMess->Message(QStringLiteral("Document verwijderen?"), 3, 1) != 6) return;
    // Deleting a QListWidgetItem also takes it out of its list.
    delete item;
}

QStringList TFMultiClientLog::Files() const {
    QStringList files;
    for (int i = 0; i < LBDocs->count(); ++i) files << LBDocs->item(i)->text();
    return files;
}

// True means that every client has a row, even if some documents failed; their number is in
// Failed. LogIds is filled only after the commit and keeps its old value on failure.
bool TFMultiClientLog::Write(const TEntry& e, const QList<int>& Clients, const QStringList& Files, QList<int>* LogIds,
                             int* Failed) {
    if (Failed) *Failed = 0;
    if (!FData || Clients.isEmpty()) return false;
    const int n = int(Clients.size());
    // The division is over all selected clients and is the same for each. Without Verdelen every
    // client gets the full hours: 1 hour for 3 clients is stored as 1 hour three times.
    const double direct = e.Verdelen ? Divide(e.Direct, n) : e.Direct;
    const double indirect = e.Verdelen ? Divide(e.Indirect, n) : e.Indirect;
    const double reis = e.Verdelen ? Divide(e.Reis, n) : e.Reis;
    const bool week = logsource::IsWeekLog(e.Product);
    // Taken once, as all rows share the date; Jaar is the year the week belongs to, which can
    // differ from the calendar year around New Year.
    const TFLogRecords::TWeek w = TFLogRecords::WeekOf(e.Datum);
    QList<int> ids;
    try {
        // All clients or none: an error at the third client also drops the rows of the first two.
        db::Transaction transaction(FData->DBConnection);
        for (int client : Clients) {
            // The parameters both journals have in common. The source differs per client and is
            // therefore looked up inside the loop; it goes into Ind_Id for the week journal and
            // into Source_Id otherwise, as 0 when nothing holds the date.
            db::Params p{{QStringLiteral("C"), client},         {QStringLiteral("O"), e.Onderwerp},
                         {QStringLiteral("D"), e.Datum},        {QStringLiteral("J"), w.Jaar},
                         {QStringLiteral("W"), w.Week},         {QStringLiteral("M"), e.MedwId},
                         {QStringLiteral("P"), e.Product},      {QStringLiteral("B"), e.Beschrijving},
                         {QStringLiteral("T"), e.Tijd},         {QStringLiteral("U"), direct},
                         {QStringLiteral("S"), logsource::SourceAt(e.Product, client, e.Datum)}};
            qint64 id = 0;
            if (week) {
                p << qMakePair(QStringLiteral("I"), QVariant(indirect)) << qMakePair(QStringLiteral("R"), QVariant(reis));
                id = MultiClientLogExec(QStringLiteral("insert into weeklogboek (Client_Id, Onderwerp, Datum, Jaar, Week, Medw_Id, Product, "
                                         "Beschrijving, Tijd, DirecteUren, IndirecteUren, ReisUren, Ind_Id) values (:C, :O, "
                                         ":D, :J, :W, :M, :P, :B, :T, :U, :I, :R, :S)"),
                          p);
            } else {
                id = MultiClientLogExec(QStringLiteral("insert into logboek (Client_Id, Onderwerp, Datum, Jaar, Week, Medw_Id, Product, "
                                         "Beschrijving, Tijd, Uren, Source_Id) values (:C, :O, :D, :J, :W, :M, :P, :B, :T, "
                                         ":U, :S)"),
                          p);
            }
            // Without a key the documents could not be linked to the row, so this counts as a
            // failure of the whole entry.
            if (id <= 0) throw db::DbError(QStringLiteral("no key for the new entry"));
            // Added in the order of Clients; the document loop relies on this to pair Clients[i]
            // with ids[i].
            ids << int(id);
        }
        transaction.Commit();
    } catch (const std::exception& ex) {
        FData->SysLog(1, QStringLiteral("<TFMultiClientLog.Write>: ") + QString::fromUtf8(ex.what()));
        FData->FlushDeferredLog();
        return false;
    }
    FData->FlushDeferredLog();
    if (LogIds) *LogIds = ids;
    if (Files.isEmpty()) return true;
    // Every client gets its own copy of every file, linked to its own new row.
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    const int area = DocArea(e.Product);
    const int cat = FData->SetDocArea(area);
    int failed = 0;
    // Three clients and two files make six copies. A result of 0 is counted as a failure and the
    // loop goes on, so one bad file does not keep the others from being attached.
    for (int i = 0; i < ids.size(); ++i)
        for (const QString& file : Files)
            if (FEditDoc->InsDocMedw(Clients[i], ids[i], week ? 1 : 14, cat, area, 0, DocDetail(e.Product), e.MedwId,
                                     QStringLiteral("Cl"), file, false, false, true, false) == 0)
                ++failed;
    if (Failed) *Failed = failed;
    return true;
}
