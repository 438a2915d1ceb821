// TFEditFactuurDlg: the invoice head dialog; TFEditFactuur's operations that use it.
#include "invoicing/edit_factuur_dlg.h"

#include "invoicing/edit_factuur.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "documents/records/edit_sign.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds the form for an invoice head and runs the operations around it: changing an invoice,
// making a new one and signing. Edit loads its own copy of the row into the dialog's QFact and,
// after OK, posts that copy inside a transaction if the lock check has no objection. Insert first
// creates the row, then hands it to Edit, and takes it away again when Edit returns false. Sign
// works directly on the caller's dataset and borrows only the hidden Image1 of the dialog. One
// dialog object is reused, so state left by an earlier showing must be reset.
const QString kIdent = QStringLiteral("Ident");

// Stores the open edit; a refusal is logged by the data module and told here.
bool PostRow(db::Dataset& Q, const char* where) {
    try {
        // A dataset that is not in edit mode has nothing to post and counts as stored.
        if (Q.InEditMode()) Q.Post();
        return true;
    } catch (const std::exception& e) {
        // Drops the refused values first, so the caller gets back a dataset that is no longer in
        // edit mode.
        if (Q.InEditMode()) Q.Cancel();
        if (FData) FData->SysLog(1, QStringLiteral("<TFEditFactuur.") + QLatin1String(where) + QStringLiteral(">: ") +
                                        QString::fromUtf8(e.what()));
        FMess->Message(TFEditFactuur::kNotSaved, 1);
        return false;
    }
}

}  // namespace

// Creates and binds the controls once. QFact gets its connection and its row later, in Edit, so
// the bound controls have nothing to show before that.
TFEditFactuurDlg::TFEditFactuurDlg(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FEditFactuur"));
    setWindowTitle(QStringLiteral("Factuur"));
    QFact = new db::Query(this);
    QFact->setObjectName(QStringLiteral("QFact"));
    QFact->SetUpdateTable(QStringLiteral("factuur"));
    DSFact.SetDataSet(QFact);

    ENaam = editdlg::BoundEdit(this, &DSFact, "ENaam", QStringLiteral("Naam"));
    ENaam->setMinimumWidth(320);
    EContact = editdlg::BoundEdit(this, &DSFact, "EContact", QStringLiteral("Contact"));
    EContactEmail = editdlg::BoundEdit(this, &DSFact, "EContactEmail", QStringLiteral("ContactEmail"));
    EAdres = editdlg::BoundEdit(this, &DSFact, "EAdres", QStringLiteral("Adres"));
    EPostcode = editdlg::BoundEdit(this, &DSFact, "EPostcode", QStringLiteral("Postcode"));
    EPostcode->setMaximumWidth(80);
    EWoonplaats = editdlg::BoundEdit(this, &DSFact, "EWoonplaats", QStringLiteral("Woonplaats"));
    LFactNum = new QLabel(this);
    LFactNum->setObjectName(QStringLiteral("LFactNum"));
    // Not bound to DSFact: Edit copies the Verstuurd column into this box and back by hand.
    CBVerstuurd = new QCheckBox(QStringLiteral("Verstuurd"), this);
    CBVerstuurd->setObjectName(QStringLiteral("CBVerstuurd"));
    EBTW = editdlg::BoundEdit(this, &DSFact, "EBTW", QStringLiteral("BTW%"));
    EBTW->setMaximumWidth(80);
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DSFact);
    EDatum->SetDataField(QStringLiteral("FactDate"));
    EOrderNr = editdlg::BoundEdit(this, &DSFact, "EOrderNr", QStringLiteral("OrderNr"));
    EOmschrijving = editdlg::BoundEdit(this, &DSFact, "EOmschrijving", QStringLiteral("Omschrijving"));
    MFact = editdlg::BoundMemo(this, &DSFact, "MFact", QStringLiteral("MFact"));
    MNote = editdlg::BoundMemo(this, &DSFact, "MNote", QStringLiteral("MNote"));
    OpenTextEditorOnDoubleClick(MFact, QStringLiteral("Omschrijving"));
    OpenTextEditorOnDoubleClick(MNote, QStringLiteral("Factuurvoet"));
    for (ui::DBMemo* m : {MFact, MNote}) m->setMinimumHeight(70);
    Image1 = new QLabel;
    Image1->setParent(this);
    // Hidden explicitly, because Qt shows child widgets together with their parent; Image1 only
    // carries the picture between Sign and the signature pad.
    Image1->hide();

    auto* grid = new QGridLayout;
    int row = 0;
    // Puts a caption and its control on the next grid row, so the order of the calls is the order
    // on screen. Controls that share a row, such as EPostcode and EWoonplaats, are first wrapped
    // in one widget.
    auto add = [&](const QString& caption, QWidget* edit) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(edit);
        grid->addWidget(l, row, 0, Qt::AlignTop);
        grid->addWidget(edit, row, 1);
        ++row;
    };
    add(QStringLiteral("Opdrachtgever:"), ENaam);
    add(QStringLiteral("Contact persoon:"), EContact);
    add(QStringLiteral("Contact persoon e-mail:"), EContactEmail);
    add(QStringLiteral("Adres:"), EAdres);
    auto* pc = new QWidget(this);
    auto* pcRow = new QHBoxLayout(pc);
    pcRow->setContentsMargins(0, 0, 0, 0);
    pcRow->addWidget(EPostcode);
    pcRow->addWidget(EWoonplaats);
    add(QStringLiteral("PC / Woonplaats:"), pc);
    auto* num = new QWidget(this);
    auto* numRow = new QHBoxLayout(num);
    numRow->setContentsMargins(0, 0, 0, 0);
    numRow->addWidget(LFactNum);
    numRow->addStretch();
    numRow->addWidget(CBVerstuurd);
    add(QStringLiteral("Factuurnr.:"), num);
    add(QStringLiteral("BTW %:"), EBTW);
    add(QStringLiteral("Datum:"), EDatum);
    add(QStringLiteral("Ordernr:"), EOrderNr);
    add(QStringLiteral("Betreft:"), EOmschrijving);
    add(QStringLiteral("Omschrijving:"), MFact);
    add(QStringLiteral("Factuurvoet:"), MNote);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // ButtonRow fills BOK and BNOK, so the calls that use these pointers must come after it.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENaam);
}


void TFEditFactuurDlg::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    ENaam->setFocus();
}

// --- TFEditFactuur's dialog operations ---------------------------------------------------------

TFEditFactuurDlg& TFEditFactuur::Dialog() {
    // Made on first use, without a parent, and kept in dialog_ for later calls.
    if (!dialog_) dialog_ = new TFEditFactuurDlg;
    return *dialog_;
}

// Returns true only when the changed head was posted and the transaction committed. Cancelling, an
// unreadable row, a locked invoice and a failed post all give false, and Insert relies on that to
// remove the row it has just made.
bool TFEditFactuur::Edit(db::Dataset& Q) {
    TFEditFactuurDlg& d = Dialog();
    // Accept may still be true from an earlier showing, which would make a cancelled dialog look
    // accepted.
    d.Accept = false;
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    const int id = Q.FieldByName(kIdent).AsInteger();
    d.QFact->SetConnection(&FData->DBConnection);
    const int failsBefore = FData->FailCount();
    // The row is read afresh by its Ident instead of edited in Q, so the list stays untouched
    // while the dialog is open. A raised fail count is treated like a false result: in both cases
    // the dialog is not shown.
    if (!FData->SetSQL(*d.QFact, QStringLiteral("select * from factuur where Ident = :Id"), {{QStringLiteral("Id"), id}}) ||
        FData->FailCount() != failsBefore || d.QFact->IsEmpty()) {
        FMess->Message(QStringLiteral("De factuur kan niet gelezen worden."), 1);
        return false;
    }
    d.QFact->Edit();
    d.LFactNum->setText(d.QFact->FieldByName(QStringLiteral("FactNum")).AsString());
    d.CBVerstuurd->setChecked(d.QFact->FieldByName(QStringLiteral("Verstuurd")).AsInteger() == 1);
    d.ShowModal();
    if (!d.Accept) {
        if (d.QFact->InEditMode()) d.QFact->Cancel();
        d.QFact->Close();
        return false;
    }
    // Has to happen before PostRow, while QFact is still in edit mode, or the state of the box
    // would not be part of the stored row.
    d.QFact->FieldByName(QStringLiteral("Verstuurd")).SetAsInteger(d.CBVerstuurd->isChecked() ? 1 : 0);
    // Stored only while the invoice as stored may still change, checked under its row lock in
    // the same transaction: another workstation may have sent, booked or credited it meanwhile.
    bool saved = false;
    QString word;
    try {
        db::Transaction transaction(FData->DBConnection);
        // An empty word means the invoice may still change; otherwise it is the reason, which
        // LockedText turns into the message below. After a failed post the word stays empty,
        // because PostRow has already told the user.
        word = LockedNow(id);
        if (word.isEmpty()) {
            saved = PostRow(*d.QFact, "Edit");
            if (saved) transaction.Commit();
        }
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFEditFactuur.Edit>: ") + QString::fromUtf8(e.what()));
        word = QStringLiteral("niet te lezen");
    }
    FData->FlushDeferredLog();
    if (!word.isEmpty()) {
        if (d.QFact->InEditMode()) d.QFact->Cancel();
        FMess->Message(kNotSaved + u' ' + LockedText(word), 1);
    }
    d.QFact->Close();
    // Done after a refusal too, so the list shows what another workstation changed in the
    // meantime. The refresh can lose the position, hence the Locate.
    Q.Refresh();
    Q.Locate(kIdent, id);
    return saved;
}

// Asks for the regio and then the client; giving up at either question ends the call before
// anything is created. Returns true once Create has succeeded, even if the row is removed again
// after a cancelled Edit.
bool TFEditFactuur::Insert(db::Dataset& Q, int Product) {
    if (!FData || !FSettings || !FObj_Regio || !SelectOpdrachtgever) return false;
    int regioId = 0;
    if (!FObj_Regio->GetSelectedRegio(regioId)) return false;
    int opdrId = 0;
    if (!SelectOpdrachtgever(opdrId)) return false;
    db::Query opdr(&FData->DBConnection);
    if (!FData->SetSQL(opdr, QStringLiteral("select Naam, Contact, Adres, PostCode, Woonplaats from opdrachtgevers where Ident = :Id"),
                       {{QStringLiteral("Id"), opdrId}}) ||
        opdr.IsEmpty())
        return false;
    auto O = [&opdr](const char* name) { return opdr.FieldByName(QLatin1String(name)).AsString(); };
    int id = 0;
    try {
        // The settings row is read first: a failure there makes nothing.
        FactuurHead head;
        // The name and address of the client are copied into the head as text, so Edit can change
        // them for this invoice alone.
        head.RegioId = regioId;
        head.OpdrId = opdrId;
        head.Product = Product;
        head.MNote = FSettings->FactVoet();
        head.Naam = O("Naam");
        head.Contact = O("Contact");
        head.Adres = O("Adres");
        head.Postcode = O("PostCode");
        head.Woonplaats = O("Woonplaats");
        head.BTW = FSettings->BTW();
        id = Create(head, {}).Ident;
    } catch (const FactuurError& e) {
        // A FactuurError carries a text meant for the user; other exceptions are logged and
        // reported with the general message only.
        FMess->Message(kNotSaved + u' ' + e.Message(), 1);
        return false;
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFEditFactuur.Insert>: ") + QString::fromUtf8(e.what()));
        FMess->Message(kNotSaved, 1);
        return false;
    }
    Q.Refresh();
    // Edit takes its invoice from the current row of Q, so the new row must be the current one
    // first.
    Q.Locate(kIdent, id);
    if (!Edit(Q)) {
        // Not kept: the row goes and its number back to the pool, as one step.
        try {
            RemoveFactuur(id);
        } catch (const FactuurError& e) {
            FMess->Message(kNotDeleted + u' ' + e.Message(), 1);
        }
        Q.Refresh();
    }
    return true;
}

// QFact here is the caller's dataset, not the dialog's member of the same name. It goes into edit
// mode only after the pad is accepted, so leaving earlier changes nothing.
void TFEditFactuur::Sign(db::Dataset& QFact) {
    if (!FData || !QFact.Active() || QFact.IsEmpty()) return;
    const bool signedBefore = QFact.FieldByName(QStringLiteral("Signed")).AsInteger() != 0;
    if (signedBefore && FMess->Message(kSignAgain, 3, 1) != 6) return;
    QString name = QFact.FieldByName(QStringLiteral("SignedBy")).AsString();
    // Without a stored signer the client's name is proposed, provided the invoice leads to a
    // client id above zero.
    if (name.isEmpty()) {
        TFCvsComProc proc;
        const int client = proc.GetFactClientId(QFact.FieldByName(kIdent).AsInteger());
        if (client > 0) name = proc.GetClientName(client);
    }
    TFEditFactuurDlg& d = Dialog();
    // Image1 is both input and output: it gets the stored signature here, and its content is
    // written back to the Sign column after the pad is accepted.
    TFCvsComProc::SetQToImage(QFact, QStringLiteral("Sign"), d.Image1);
    if (!FEditSign) FEditSign = new TFEditSign;
    bool empty = true;
    // Signed, the pad opens on the signature with "Verwijderen"; an accepted empty pad removes it.
    if (!FEditSign->ShowSign(d.Image1, empty, name, signedBefore, false)) return;
    const int id = QFact.FieldByName(kIdent).AsInteger();
    QFact.Edit();
    if (empty) {
        QFact.FieldByName(QStringLiteral("Signed")).SetAsInteger(0);
        QFact.FieldByName(QStringLiteral("SignedBy")).SetAsString(QString());
        QFact.FieldByName(QStringLiteral("Sign")).Clear();
        // Removing a signature sets this fixed date instead of clearing the column, so Signed is
        // the field that tells whether the invoice is signed.
        QFact.FieldByName(QStringLiteral("SignDate")).SetAsDate(QDate(2000, 1, 1));
    } else {
        QFact.FieldByName(QStringLiteral("Signed")).SetAsInteger(1);
        QFact.FieldByName(QStringLiteral("SignedBy")).SetAsString(name);
        TFCvsComProc::SetImageToQ(QFact, QStringLiteral("Sign"), d.Image1);
        QFact.FieldByName(QStringLiteral("SignDate")).SetAsDate(QDate::currentDate());
    }
    if (PostRow(QFact, "Sign")) QFact.Locate(kIdent, id);
}
