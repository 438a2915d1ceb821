// TFEditDoc: the document editor and service.
#include "documents/records/edit_doc.h"

#include "documents/office/word_procs.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/data/sftp_unit.h"
#include "core/data/user.h"
#include "documents/portal/client_portaal.h"
#include "documents/records/edit_sign.h"
#include "documents/records/edit_sync.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/file_dialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

// Keeps a document in two places in step: a row in the table documenten and a file on the server,
// named in the row's Bestand field. Additions end in StoreDocument, which takes a key, uploads,
// inserts the row and, unless told not to, opens the editor on it; cancelling there removes the
// document again. Editing binds this one form and its shared data sources to the caller's dataset,
// runs modally and detaches afterwards, so one session runs at a time. Deleting either flags the
// row or removes row and file, and signing passes the picture through a hidden label.
TFEditDoc* FEditDoc = nullptr;

namespace {

// Serves both as the column name for FieldByName and Locate and as the parameter name in the SQL
// texts, so the statements must keep writing :Ident.
const QString kEditDocIdent = QStringLiteral("Ident");

db::Params EditDocId(qint64 ident) { return {{kEditDocIdent, ident}}; }

// Without a data module the text is dropped silently, so error paths can log without checking
// first.
void EditDocLog(int cat, const QString& text) {
    if (FData) FData->SysLog(cat, text);
}

// Created at the first call and kept in the global, so later calls share one object.
TFClientPortaal& Portaal() {
    if (!FClientPortaal) FClientPortaal = new TFClientPortaal;
    return *FClientPortaal;
}

// With nobody logged in this gives 0, and that 0 is what ends up in Medw_Id.
int EditDocCurrentUser() { return FUser ? FUser->Ident() : 0; }

// The row is deleted in the database already: take it out of the caller's list without a refresh,
// so the bookmarks of a selection of several rows stay valid. A list that cannot delete rows
// itself (no base table) is refreshed instead.
void DropFromList(db::Dataset& Q) {
    // The row is gone from the table already, so a conflict that reports it as deleted is the
    // expected outcome here and needs no further action.
    try {
        Q.Delete();
    } catch (const db::WriteConflict& e) {
        // Deleted by key just before: the dataset has dropped the row as deleted meanwhile.
        if (!e.Deleted()) FData->ReFresh(Q);
    } catch (const std::exception&) {
        FData->ReFresh(Q);
    }
}

QString ErrorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// Builds the controls once for the life of the form. The field controls hang on DS, which has no
// dataset yet; PrepareEditor attaches one per session, so nothing here may read a field.
TFEditDoc::TFEditDoc(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditDoc"));
    setWindowTitle(QStringLiteral("Document"));
    QDocs = new db::Query(this);
    QMw = new db::Query(this);
    DSMw.SetDataSet(QMw);

    // Not meant to be seen: it carries the signature picture between the Sign field, the signing
    // dialog and the Word document.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();

    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    // Label and date share a panel, so RunEditor shows or hides the pair with one setVisible call.
    PRevisie = new QWidget(this);
    PRevisie->setObjectName(QStringLiteral("PRevisie"));
    ERevDatum = new ui::DBDateEdit(PRevisie);
    ERevDatum->setObjectName(QStringLiteral("ERevDatum"));
    ERevDatum->SetDataSource(&DS);
    ERevDatum->SetDataField(QStringLiteral("RevDatum"));
    {
        auto* row = new QHBoxLayout(PRevisie);
        row->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QStringLiteral("Revisiedatum:"), PRevisie);
        label->setMinimumWidth(120);
        label->setBuddy(ERevDatum);
        row->addWidget(label);
        row->addWidget(ERevDatum, 1);
    }
    LCCat = new ui::DBLookupComboBox(this);
    LCCat->setObjectName(QStringLiteral("LCCat"));
    LCCat->SetDataSource(&DS);
    LCCat->SetDataField(QStringLiteral("Cat"));
    // DSCat stays without a dataset here because the list to use depends on BibDoc, which is known
    // only when an editor opens.
    LCCat->SetListSource(&DSCat);
    LCCat->SetKeyField(kEditDocIdent);
    LCCat->SetListField(QStringLiteral("Cat"));
    LCMedw = new ui::DBLookupComboBox(this);
    LCMedw->setObjectName(QStringLiteral("LCMedw"));
    LCMedw->SetDataSource(&DS);
    // The row stores the user's key; longname from QMw is just what the list displays.
    LCMedw->SetDataField(QStringLiteral("Medw_Id"));
    LCMedw->SetListSource(&DSMw);
    LCMedw->SetKeyField(kEditDocIdent);
    LCMedw->SetListField(QStringLiteral("longname"));
    EDocName = new ui::DBEdit(this);
    EDocName->setObjectName(QStringLiteral("EDocName"));
    EDocName->SetDataSource(&DS);
    EDocName->SetDataField(QStringLiteral("DocName"));
    // Besides grouping the controls, the hidden state of this panel tells ShowFormType and
    // StoreFormType whether the form type takes part in the session.
    pForm = new QWidget(this);
    pForm->setObjectName(QStringLiteral("pForm"));
    // A plain combo box without a data source: its value has to be carried by hand, in by
    // ShowFormType before the dialog and out by StoreFormType after it.
    cbFormtype = new QComboBox(pForm);
    cbFormtype->setObjectName(QStringLiteral("cbFormtype"));
    BFormInfo = new QPushButton(QStringLiteral("i"), pForm);
    BFormInfo->setObjectName(QStringLiteral("BFormInfo"));
    BFormInfo->setToolTip(QStringLiteral("Informatie"));
    // Keeps the Enter key from pressing this button instead of accepting the dialog.
    BFormInfo->setAutoDefault(false);
    {
        auto* row = new QHBoxLayout(pForm);
        row->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QStringLiteral("Formulier-type:"), pForm);
        label->setMinimumWidth(120);
        label->setBuddy(cbFormtype);
        row->addWidget(label);
        row->addWidget(cbFormtype, 1);
        row->addWidget(BFormInfo);
    }

    auto* grid = new QGridLayout;
    int row = 0;
    // Captures row by reference, so each call lands one line lower. The two panels below advance
    // the same counter themselves and span both columns, since they bring their own label.
    auto add = [&](const QString& caption, QWidget* w) {
        auto* label = new QLabel(caption, this);
        label->setMinimumWidth(120);
        label->setBuddy(w);
        grid->addWidget(label, row, 0);
        grid->addWidget(w, row, 1);
        ++row;
    };
    add(QStringLiteral("Datum toevoegen:"), EDatum);
    grid->addWidget(PRevisie, row++, 0, 1, 2);
    add(QStringLiteral("Onderwerp:"), LCCat);
    add(QStringLiteral("Toegevoegd door:"), LCMedw);
    add(QStringLiteral("Document naam:"), EDocName);
    grid->addWidget(pForm, row++, 0, 1, 2);
    EDocName->setMinimumWidth(320);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // ButtonRow hands back the two buttons through the pointers, so it has to run before they are
    // registered as accept and cancel button.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EDatum);

    connect(BFormInfo, &QPushButton::clicked, this, [] {
        if (FMess) FMess->Message(kFormInfo, 2);
    });
}

// The form is reused between sessions, so focus is put back on the first field at each showing
// rather than once in the constructor.
void TFEditDoc::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    EDatum->setFocus();
}

bool TFEditDoc::CanAccept() {
    // A name of nothing but spaces counts as empty. Trimming is for the test only; the text in the
    // field is left as typed.
    if (!EDocName->text().trimmed().isEmpty()) return true;
    FMess->Message(kNoName, 1);
    EDocName->setFocus();
    return false;
}

// --- names ---------------------------------------------------------------------------------------

QString TFEditDoc::ServerFileName(const QString& Prefix, int ClientId, int MasterType, int MasterId, qint64 Ident,
                                  const QString& LocalFile) {
    // Only the extension of the local name survives; the key in the name keeps two uploads of the
    // same file apart. With prefix A, client 12, master type 3, master 45 and key 678,
    // "brief.v2.docx" becomes "A_12_Doc_3_45_678.docx". The folder is stripped first, so a dot in
    // a folder name cannot pass for an extension.
    const QString name = QFileInfo(LocalFile).fileName();
    // The last dot counts: "a.tar.gz" yields ".gz", and a name without a dot yields no extension
    // at all.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    return Prefix + QLatin1Char('_') + QString::number(ClientId) + QStringLiteral("_Doc_") + QString::number(MasterType) +
           QLatin1Char('_') + QString::number(MasterId) + QLatin1Char('_') + QString::number(Ident) + ext;
}

// True means that no file of this name needs removing any more, whether it was deleted now, was
// absent already or had no usable name. False covers both "still there" and "could not find out",
// so callers must not read it as proof that the file exists.
bool TFEditDoc::RemoveServerFile(const QString& Bestand) {
    if (Bestand.isEmpty()) return true;
    const QString name = TFCvsComProc::SafeServerName(Bestand);
    // A name that could leave the account folder names no file of ours.
    if (name.isEmpty()) return true;
    if (TFCvsComProc::DeleteFtpDoc(name)) return true;
    if (!FSFtpUnit || !FData) return false;
    // Not deleted: gone already, or still there (no right, no link)? Only a clean "not there" counts.
    const bool there = FSFtpUnit->FileOnServer(FData->AccountDocFolder() + name);
    // LastError belongs to the lookup just done: a failed lookup also reports no file, and the
    // empty error text is what sets a real absence apart from it.
    return !there && FSFtpUnit->LastError.isEmpty();
}

// --- adding --------------------------------------------------------------------------------------

qint64 TFEditDoc::TakeKey() {
    // From the key row, in a statement of its own (inside a caller's transaction part of it, and
    // its failure fails that one whole rather than keep a row without a file).
    const bool outer = FData->DBConnection.InTransaction();
    // 0 stands for failure; an exception is logged and turned into 0, which StoreDocument checks
    // before it uploads anything.
    qint64 key = 0;
    try {
        key = TFSettings::TakeDocKey(*FData);
    } catch (const std::exception& e) {
        EditDocLog(1, QStringLiteral("<TFEditDoc.TakeKey>: ") + ErrorText(e));
        key = 0;
    }
    // Inside a caller's transaction the flush is not done here; outer was read before the key was
    // taken, so it describes the caller's state.
    if (!outer) FData->FlushDeferredLog();
    return key;
}

// The common exit for a document that was certainly not stored: logs the reason, removes what was
// uploaded, tells the user and returns 0 so that StoreDocument can return the call itself. An
// empty Bestand means that no upload was tried yet.
int TFEditDoc::FailStore(const QString& DocName, const QString& Bestand, const QString& Why) {
    EditDocLog(1, QStringLiteral("<TFEditDoc.StoreDocument>: ") + Why);
    QString text = kStoreFailed.arg(DocName);
    // A partly written file must not stay behind either; one that may is logged, and told when
    // the server shows it is there.
    if (!Bestand.isEmpty() && !RemoveServerFile(Bestand)) {
        EditDocLog(1, QStringLiteral("<TFEditDoc.StoreDocument>: document not stored, its file may be left on the server "
                              "for housekeeping: ") +
                   Bestand);
        // RemoveServerFile returning false means the name passed SafeServerName, so the path built
        // here does end in a file name.
        if (FSFtpUnit && FSFtpUnit->FileOnServer(FData->AccountDocFolder() + TFCvsComProc::SafeServerName(Bestand)))
            text += QLatin1Char(' ') + kFileLeft.arg(Bestand);
    }
    if (FMess) FMess->Message(text, 1);
    return 0;
}

// Returns the key of the new row, or 0 when nothing was stored, when the outcome stayed unknown or
// when the user cancelled the editor. The messages to the user are given on the way, so callers
// need not add their own for a 0.
int TFEditDoc::StoreDocument(const StoreArgs& a, const QString& FileName) {
    if (!FData || FileName.isEmpty()) return 0;
    const QString docName = QFileInfo(FileName).fileName();
    // The key first, then the file under the name made from it, and the row only once the file is
    // there: no row ever points at a missing file, no other workstation sees a row before its file,
    // and no transaction is held while the upload pauses or asks to try again.
    const qint64 ident = TakeKey();
    // No file name can be built without a key, so this failure comes before the upload and passes
    // an empty name: there is nothing to clean up.
    if (ident <= 0) return FailStore(docName, QString(), QStringLiteral("no key for ") + docName);
    const QString bestand = ServerFileName(a.Prefix, a.ClientId, a.MasterType, a.MasterId, ident, FileName);
    if (!TFCvsComProc::CopyFtpDoc(FileName, bestand))
        return FailStore(docName, bestand, QStringLiteral("the file was not uploaded: ") + bestand);
    // Category 0 means "not given": the one that SetDocArea returns for the area is used instead.
    const int cat = a.Cat != 0 ? a.Cat : FData->SetDocArea(a.Area);
    // Read once, so that both dates start from the same day even around midnight. RevDatum lies
    // twelve months on; addMonths falls back to the last day of a shorter month, so 29 February
    // 2024 gives 28 February 2025.
    const QDate today = QDate::currentDate();
    // Success takes two signs: WriteQuery returns true and the failure counter has not moved since
    // this point.
    const int failsBefore = FData->FailCount();
    const bool written =
        FData->WriteQuery(QStringLiteral("insert into documenten (Ident, Client_Id, Datum, RevDatum, Medw_Id, MasterType, "
                                         "MasterId, Source_Id, Source, Detail, FormType, Cat, DocName, Bestand) values "
                                         "(:Ident, :Client_Id, :Datum, :RevDatum, :Medw_Id, :MasterType, :MasterId, "
                                         ":Source_Id, :Source, :Detail, :FormType, :Cat, :DocName, :Bestand)"),
                          {{kEditDocIdent, ident},
                           {QStringLiteral("Client_Id"), a.ClientId},
                           {QStringLiteral("Datum"), today},
                           {QStringLiteral("RevDatum"), today.addMonths(12)},
                           {QStringLiteral("Medw_Id"), a.MedwId},
                           {QStringLiteral("MasterType"), a.MasterType},
                           {QStringLiteral("MasterId"), a.MasterId},
                           {QStringLiteral("Source_Id"), a.SourceId},
                           {QStringLiteral("Source"), a.Source},
                           {QStringLiteral("Detail"), a.Detail},
                           {QStringLiteral("FormType"), a.Form ? 1 : 0},
                           {QStringLiteral("Cat"), cat},
                           {QStringLiteral("DocName"), docName},
                           {QStringLiteral("Bestand"), bestand}}) &&
        FData->FailCount() == failsBefore;
    // An insert whose answer was lost may have gone through all the same.
    const std::optional<bool> stored = written ? std::optional<bool>(true) : RowStored(ident);
    // Comparing with false matches only a definite "not there"; an optional without a value is
    // unequal to false and goes on to the next test, where !stored asks whether there is a value
    // at all. Swapping or merging the two tests would delete the file of a row that may exist.
    if (stored == false) return FailStore(docName, bestand, QStringLiteral("the row of %1 was not written").arg(bestand));
    if (!stored) {
        // Cannot tell: the file stays, so a row that did get written never points at nothing.
        EditDocLog(1, QStringLiteral("<TFEditDoc.StoreDocument>: document %1 may not be stored, its file is kept on the "
                              "server: %2")
                   .arg(ident)
                   .arg(bestand));
        if (FMess) FMess->Message(kStoreFailed.arg(docName) + QLatin1Char(' ') + kFileLeft.arg(bestand), 1);
        return 0;
    }
    return ReopenStored(a, ident, bestand, docName);
}

// Answers in three ways: true when the row is found, false when the query ran cleanly and found
// none, and no value when the question itself failed. StoreDocument removes the uploaded file on
// false only.
std::optional<bool> TFEditDoc::RowStored(qint64 Ident) {
    const int failsBefore = FData->FailCount();
    try {
        db::Query q;
        q.SetConnection(&FData->DBConnection);
        const bool found =
            FData->SetSQL(q, QStringLiteral("Select Ident from documenten where Ident=:Ident"), EditDocId(Ident));
        if (found) return true;
        // An empty result counts as "not there" only if the query is open and no failure was
        // counted; otherwise, as after an exception, control falls through to the unknown answer.
        if (q.Active() && FData->FailCount() == failsBefore) return false;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Last step of StoreDocument, reached with row and file both in place. It opens the new row in the
// editor and, if that is not accepted, deletes the document again.
int TFEditDoc::ReopenStored(const StoreArgs& a, qint64 ident, const QString& bestand, const QString& docName) {
    // Without an editor there is nothing to cancel, so the document stands as inserted.
    if (a.NoShow) return int(ident);
    QDocs->SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(*QDocs, QStringLiteral("Select * from documenten where Ident=:Ident"), EditDocId(ident))) {
        // Stored, both row and file; only the editor cannot be shown.
        EditDocLog(1, QStringLiteral("<TFEditDoc.StoreDocument>: document %1 stored, the editor could not open it").arg(ident));
        return int(ident);
    }
    // The form type panel needs both a form and a Word document. A form upload that IsWordDoc
    // rejects opens in the plain editor, where the hidden panel makes StoreFormType write 0 over
    // the 1 set by the insert.
    const bool form = a.Form && TFCvsComProc::IsWordDoc(docName);
    const bool accepted = form ? EditForm(*QDocs, a.Area, a.BibDoc, a.Revisie) : Edit(*QDocs, a.Area, a.BibDoc, a.Revisie);
    // Key, file name and document name were passed in separately, so the deletion below does not
    // need the closed query.
    QDocs->Close();
    if (accepted) return int(ident);
    // Cancelled: the row goes first and only then the file, so a failure leaves the document whole
    // (told and logged) and never a row without its file.
    DeleteFinalRow(ident, bestand, docName, false);
    return 0;
}

// Shared by the variants that ask for one file. The arguments come by value because the user and
// source are filled in here, overriding what the caller put there.
bool TFEditDoc::InsertFromDialog(db::Dataset& Q, StoreArgs a) {
    // A ChooseFile callback, when set, takes the place of the standard file dialog. An empty
    // answer counts as cancelled and nothing is stored.
    const QString file = ChooseFile ? ChooseFile(this)
                                    : ui::GetOpenFileName(this, QStringLiteral("Document toevoegen"));
    if (file.isEmpty()) return false;
    a.MedwId = EditDocCurrentUser();
    a.SourceId = 0;
    const int ident = StoreDocument(a, file);
    if (ident == 0) return false;
    // The row was inserted outside the caller's dataset, so the list has to be read again before
    // Locate can find it.
    FData->ReFresh(Q);
    Q.Locate(kEditDocIdent, ident);
    return true;
}

bool TFEditDoc::Insert(db::Dataset& Q, int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source,
                       int Detail, const QString& Prefix, bool BibDoc, bool Revisie) {
    // StoreArgs is filled by position: after Detail come MedwId, SourceId, Prefix, Form, BibDoc,
    // Revisie and NoShow. Many neighbours share a type, so a field moved in the struct would shift
    // values here and in the calls below without a compile error.
    return InsertFromDialog(Q, {ClientId, MasterId, MasterType, Cat, Area, Source, Detail, 0, 0, Prefix, false, BibDoc,
                                Revisie, false});
}

// Differs from Insert in the last flag alone: the document is stored without an editor, so the
// user gets no chance to cancel after picking the file.
bool TFEditDoc::InsertNoShow(db::Dataset& Q, int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source,
                             int Detail, const QString& Prefix, bool BibDoc, bool Revisie) {
    return InsertFromDialog(Q, {ClientId, MasterId, MasterType, Cat, Area, Source, Detail, 0, 0, Prefix, false, BibDoc,
                                Revisie, true});
}

// Sets the Form flag, which stores FormType 1 and lets the editor show the type panel for a Word
// document.
bool TFEditDoc::InsertForm(db::Dataset& Q, int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source,
                           int Detail, const QString& Prefix, bool BibDoc, bool Revisie) {
    return InsertFromDialog(Q, {ClientId, MasterId, MasterType, Cat, Area, Source, Detail, 0, 0, Prefix, true, BibDoc,
                                Revisie, false});
}

// Stores several files in a row and refreshes the list once at the end. Partial success counts as
// success: if the third of three files fails, the result is still true and the cursor goes to the
// second.
bool TFEditDoc::InsertList(db::Dataset& Q, StoreArgs a, const QStringList& Files) {
    a.MedwId = EditDocCurrentUser();
    // Set here whatever the caller passed, so that a batch does not stop at an editor for each
    // file.
    a.NoShow = true;
    int last = 0;
    for (const QString& file : Files) {
        // Each failure has told the user about its own file; the others still go.
        const int ident = StoreDocument(a, file);
        if (ident != 0) last = ident;
    }
    if (last == 0) return false;
    FData->ReFresh(Q);
    Q.Locate(kEditDocIdent, last);
    return true;
}

bool TFEditDoc::InsertDocs(db::Dataset& Q, int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source,
                           int Detail, const QString& Prefix, const QStringList& Files, bool BibDoc, bool Revisie) {
    return InsertList(Q, {ClientId, MasterId, MasterType, Cat, Area, Source, Detail, 0, 0, Prefix, false, BibDoc, Revisie, true},
                      Files);
}

bool TFEditDoc::InsertFormDocs(db::Dataset& Q, int ClientId, int MasterId, int MasterType, int Cat, int Area,
                               int Source, int Detail, const QString& Prefix, const QStringList& Files, bool BibDoc,
                               bool Revisie) {
    return InsertDocs(Q, ClientId, MasterId, MasterType, Cat, Area, Source, Detail, Prefix, Files, BibDoc, Revisie);
}

bool TFEditDoc::InsertProjectDocs(db::Dataset& Q, int ClientId, int MasterId, int MasterType, int Cat, int Area,
                                  int Source, int Detail, int SourceId, const QString& Prefix, const QStringList& Files,
                                  bool BibDoc, bool Revisie) {
    // SourceId goes through to the Source_Id column: InsertList leaves it alone, whereas
    // InsertFromDialog resets it to 0.
    return InsertList(Q, {ClientId, MasterId, MasterType, Cat, Area, Source, Detail, 0, SourceId, Prefix, false, BibDoc,
                          Revisie, true},
                      Files);
}

// For callers that have the file already and no list at hand: no dataset is refreshed here, and
// the new key or 0 is returned.
int TFEditDoc::Ins(int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source, int Detail, int SourceId,
                   const QString& Prefix, const QString& FileName, bool BibDoc, bool Revisie, bool NoShow, bool AddSign) {
    Q_UNUSED(AddSign);
    return StoreDocument({ClientId, MasterId, MasterType, Cat, Area, Source, Detail, EditDocCurrentUser(), SourceId, Prefix,
                          false, BibDoc, Revisie, NoShow},
                         FileName);
}

// The caller names the user recorded in Medw_Id, in place of the one logged in; Source_Id is set
// to 0.
int TFEditDoc::InsDocMedw(int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source, int Detail,
                          int MedwId, const QString& Prefix, const QString& FileName, bool BibDoc, bool Revisie,
                          bool NoShow, bool AddSign) {
    Q_UNUSED(AddSign);
    return StoreDocument(
        {ClientId, MasterId, MasterType, Cat, Area, Source, Detail, MedwId, 0, Prefix, false, BibDoc, Revisie, NoShow},
        FileName);
}

// NoShow is false, so the editor opens here too, and cancelling it deletes the document and
// returns 0.
int TFEditDoc::InsForm(int ClientId, int MasterId, int MasterType, int Cat, int Area, int Source, int Detail,
                       const QString& Prefix, const QString& FileName, bool BibDoc, bool Revisie) {
    return StoreDocument({ClientId, MasterId, MasterType, Cat, Area, Source, Detail, EditDocCurrentUser(), 0, Prefix, true,
                          BibDoc, Revisie, false},
                         FileName);
}

// --- the editor ----------------------------------------------------------------------------------

void TFEditDoc::FillFormTypes() {
    // Filled once, as the entries come from a fixed table. The combo box skips inactive types, so
    // two index lists translate both ways: with entries active, inactive, active, AllToFiltered
    // holds 0, -1, 1 and FilteredToAll holds 0, 2.
    if (cbFormtype->count() > 0) return;
    FilteredToAll.clear();
    AllToFiltered.clear();
    const int n = int(std::size(LstFormSoort));
    for (int i = 0; i < n; ++i) {
        if (!LstFormSoort[i].Active) {
            AllToFiltered.append(-1);
            continue;
        }
        // The size before the append is the position the entry is about to get in the combo box,
        // so this line must stay ahead of the next one.
        AllToFiltered.append(int(FilteredToAll.size()));
        FilteredToAll.append(i);
        cbFormtype->addItem(LstFormSoort[i].Text.toString());
    }
}

void TFEditDoc::ShowFormType(db::Dataset& Q) {
    // isHidden rather than isVisible: the dialog is not on screen yet, and a child of an unshown
    // window does not count as visible even when it was set to show.
    if (pForm->isHidden()) return;
    const int type = Q.FieldByName(QStringLiteral("FormType")).AsInteger();
    // Stays -1, meaning nothing selected, when the stored type is not in the table or belongs to
    // an inactive entry.
    int index = -1;
    for (int i = 0; i < AllToFiltered.size(); ++i)
        if (LstFormSoort[i].Enum == type) index = AllToFiltered[i];
    cbFormtype->setCurrentIndex(index);
    cbFormtype->setEnabled(TFCvsComProc::IsWordDoc(Q.FieldByName(QStringLiteral("DocName")).AsString()));
}

// Carries the combo box back into the row before it is saved. The type is 0 when the panel is
// hidden, the document is not a Word document or nothing is selected.
void TFEditDoc::StoreFormType(db::Dataset& Q) {
    if (!Q.InEditMode()) Q.Edit();
    int type = 0;
    const int index = cbFormtype->currentIndex();
    // The combo index counts active types only, so it goes through FilteredToAll to reach the
    // table entry: in the example at FillFormTypes, index 1 leads to entry 2.
    if (!pForm->isHidden() && TFCvsComProc::IsWordDoc(Q.FieldByName(QStringLiteral("DocName")).AsString()) &&
        index >= 0 && index < FilteredToAll.size())
        type = LstFormSoort[FilteredToAll[index]].Enum;
    Q.FieldByName(QStringLiteral("FormType")).SetValue(type);
}

// Common start of both editors: opens the lists, binds the caller's dataset and puts it in edit
// mode. Callers run it inside their try block, so that a failure leads to Cancel and to detaching.
void TFEditDoc::PrepareEditor(db::Dataset& Q, bool BibDoc) {
    QMw->SetConnection(&FData->DBConnection);
    TFCvsComProc::GetUsersInRegios(*QMw);
    TFData::ReOpen(*FData->QENum_DocCat);
    TFData::ReOpen(*FData->QENum_BibCat);
    DSCat.SetDataSet(BibDoc ? FData->QENum_BibCat : FData->QENum_DocCat);
    // The combo boxes build their lists from the sources, so this has to follow the reopening and
    // the choice of DSCat above.
    LCCat->RefreshList();
    LCMedw->RefreshList();
    DS.SetDataSet(&Q);
    // UploadToDossier writes fields straight after this call and relies on the dataset being in
    // edit mode.
    if (!Q.InEditMode()) Q.Edit();
}

bool TFEditDoc::FinishEdit(db::Dataset& Q) {
    // Taken before saving, because the refresh may move the cursor and the key is then needed to
    // return to the same row.
    const QVariant key = Q.FieldByName(kEditDocIdent).Value();
    const bool posted = editdlg::Save(Q);
    if (posted) {
        // Skipped after a failed save, so the caller gets false with the dataset not read again.
        FData->ReFresh(Q);
        if (!key.isNull()) Q.Locate(kEditDocIdent, key);
    }
    QMw->Close();
    return posted;
}

// Runs one modal session on the current row of Q and returns true only if the user accepted and
// the row was saved. The dataset remains the caller's, needs to be open and hold a row, and loses
// its pending changes on cancel or on an exception.
bool TFEditDoc::RunEditor(db::Dataset& Q, int Area, bool BibDoc, bool Revisie, bool ShowForm) {
    // Clears the outcome of an earlier session, since the form and this field are reused and the
    // early return below would otherwise leave it standing.
    Accept = false;
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    PRevisie->setVisible(Revisie);
    // The returned category is ignored, so the call matters for its effect on the data module and
    // not for a value. It comes before PrepareEditor opens the category lists.
    if (!BibDoc) FData->SetDocArea(Area);
    bool result = false;
    try {
        PrepareEditor(Q, BibDoc);
        FillFormTypes();
        // Visibility first, then ShowFormType, which does nothing on a hidden panel; FillFormTypes
        // has to come before both because its index lists are used there.
        pForm->setVisible(ShowForm);
        ShowFormType(Q);
        ShowModal();
        if (Accept) {
            StoreFormType(Q);
            result = FinishEdit(Q);
        } else if (Q.InEditMode()) {
            // PrepareEditor put the row in edit mode before the dialog opened, so cancelling has
            // to take it out again.
            Q.Cancel();
        }
    } catch (const std::exception& e) {
        EditDocLog(1, QStringLiteral("<TFEditDoc.RunEditor>: ") + ErrorText(e));
        if (Q.InEditMode()) Q.Cancel();
        result = false;
    }
    // Reached after an exception as well. The dataset belongs to the caller and may be gone before
    // this form is, so the controls must not stay bound to it.
    DS.SetDataSet(nullptr);
    DSCat.SetDataSet(nullptr);
    // Accept now tells whether the row was saved, which differs from the button pressed when
    // saving failed.
    Accept = result;
    return result;
}

bool TFEditDoc::Edit(db::Dataset& Q, int Area, bool BibDoc, bool Revisie) {
    return RunEditor(Q, Area, BibDoc, Revisie, false);
}

bool TFEditDoc::EditForm(db::Dataset& Q, int Area, bool BibDoc, bool Revisie) {
    return RunEditor(Q, Area, BibDoc, Revisie, true);
}

// Takes an uploaded document into the client's dossier: checks that its file is there, presets
// owner, source, detail and category from the product, and lets the user confirm in the editor.
// Cancelling drops the presets along with the user's changes.
bool TFEditDoc::UploadToDossier(db::Dataset& Q, int Product) {
    Accept = false;
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    try {
        const QString bestand = Q.FieldByName(QStringLiteral("Bestand")).AsString();
        const QString name = TFCvsComProc::SafeServerName(bestand);
        // An unusable name, a missing connection and an absent file get the same answer, given
        // before the row is touched.
        if (name.isEmpty() || !FSFtpUnit || !FSFtpUnit->FileOnServer(FData->AccountDocFolder() + name)) {
            if (FMess)
                FMess->Message(QStringLiteral("De upload van het document is niet goed gegaan. Het document kan niet "
                                              "toegevoegd worden aan het cliëntdossier. Het document moet opnieuw "
                                              "aangeboden worden in het cliëntportaal."),
                               1);
            return false;
        }
        PRevisie->setVisible(false);
        const int area = TFCvsComProc::ProdToAreaDoc(Product);
        const int cat = FData->SetDocArea(area);
        PrepareEditor(Q, false);
        FillFormTypes();
        pForm->setVisible(false);
        // These values are set in the open edit before the dialog appears, so the user sees them
        // in the bound controls and can still change category and owner.
        Q.FieldByName(QStringLiteral("Medw_Id")).SetValue(EditDocCurrentUser());
        Q.FieldByName(QStringLiteral("Source")).SetValue(0);
        Q.FieldByName(QStringLiteral("Detail")).SetValue(TFCvsComProc::ProdToDetailDoc(Product));
        Q.FieldByName(QStringLiteral("Cat")).SetValue(cat);
        ShowModal();
        if (Accept) {
            StoreFormType(Q);
            // As in RunEditor, a failed save turns the accepted dialog into false.
            Accept = FinishEdit(Q);
        } else if (Q.InEditMode()) {
            Q.Cancel();
        }
    } catch (const std::exception& e) {
        EditDocLog(1, QStringLiteral("<TFEditDoc.UploadToDossier>: ") + ErrorText(e));
        if (Q.InEditMode()) Q.Cancel();
        Accept = false;
    }
    DS.SetDataSet(nullptr);
    DSCat.SetDataSet(nullptr);
    return Accept;
}

// --- deleting ------------------------------------------------------------------------------------

bool TFEditDoc::Delete(db::Dataset& Q) {
    // Asks first and then merely flags the row through Del; DeleteFinal puts the same question but
    // removes the document through DelFinal.
    if (!Q.Active() || Q.IsEmpty()) return false;
    const QString name = Q.FieldByName(QStringLiteral("DocName")).AsString();
    if (!editdlg::AskDelete(QStringLiteral("Document \"%1\" verwijderen?").arg(name))) return false;
    return Del(Q);
}

bool TFEditDoc::DeleteFinal(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    const QString name = Q.FieldByName(QStringLiteral("DocName")).AsString();
    if (!editdlg::AskDelete(QStringLiteral("Document \"%1\" verwijderen?").arg(name))) return false;
    return DelFinal(Q);
}

// Soft delete: the row stays with Deleted and DelDate set, and the server file is not touched. The
// portal references are dropped before the row is flagged.
bool TFEditDoc::Del(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    Portaal().DelCPDocRef(Q.FieldByName(kEditDocIdent).AsInteger());
    Q.Edit();
    Q.FieldByName(QStringLiteral("Deleted")).SetValue(1);
    Q.FieldByName(QStringLiteral("DelDate")).SetValue(QDate::currentDate());
    return editdlg::Save(Q);
}

// Removes row and file for good, in an order that depends on the user's right. With the right, the
// row goes first and the file after the commit; without it, the row goes only if the file turns
// out to be gone. Quiet silences the messages to the user, not the log.
bool TFEditDoc::DeleteFinalRow(qint64 Ident, const QString& Bestand, const QString& DocName, bool Quiet) {
    // Without the right to change server files only a file that is gone already lets the row go.
    const bool mayChange = FUser && FUser->IsBevoegd(40);
    if (!mayChange && !RemoveServerFile(Bestand)) {
        EditDocLog(1, QStringLiteral("<TFEditDoc.DelFinal>: file not removed from the server, document %1 kept: %2")
                   .arg(Ident)
                   .arg(Bestand));
        if (!Quiet && FMess) FMess->Message(kNotRemoved.arg(DocName), 1);
        return false;
    }
    // The row (and its shares) first, in one transaction; the file after the commit, so a failure
    // never leaves a row that points at nothing.
    const int failsBefore = FData->FailCount();
    // There is no explicit rollback: leaving the block without reaching Commit undoes both
    // deletions.
    try {
        db::Transaction transaction(FData->DBConnection);
        Portaal().DelCPDocRef(int(Ident));
        FData->WriteQuery(QStringLiteral("Delete from documenten where Ident=:Ident"), EditDocId(Ident));
        // WriteQuery's result is not looked at; a raised failure counter is turned into an
        // exception, so that control skips Commit and arrives at the one handler below.
        if (FData->FailCount() != failsBefore) throw db::DbError(QStringLiteral("the document row was not deleted"));
        transaction.Commit();
    } catch (const std::exception& e) {
        // Done after the transaction object is gone, so that log lines held back during the
        // transaction are written before the new one.
        FData->FlushDeferredLog();
        EditDocLog(1, QStringLiteral("<TFEditDoc.DelFinal>: document %1 kept: %2").arg(Ident).arg(ErrorText(e)));
        if (!Quiet && FMess) FMess->Message(editdlg::kNotDeleted, 1);
        return false;
    }
    // The row is already committed away, so a file that will not go is logged and the result stays
    // true.
    if (mayChange && !RemoveServerFile(Bestand))
        EditDocLog(1, QStringLiteral("<TFEditDoc.DelFinal>: document %1 deleted, its file is left on the server for "
                              "housekeeping: %2")
                   .arg(Ident)
                   .arg(Bestand));
    return true;
}

bool TFEditDoc::DelFinal(db::Dataset& Q) {
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    // Pending changes to a row about to disappear are dropped first, so the values read next are
    // the stored ones.
    if (Q.InEditMode()) Q.Cancel();
    const qint64 ident = Q.FieldByName(kEditDocIdent).AsLargeInt();
    if (!DeleteFinalRow(ident, Q.FieldByName(QStringLiteral("Bestand")).AsString(),
                        Q.FieldByName(QStringLiteral("DocName")).AsString(), false))
        return false;
    // Only after the database deletion succeeded; on failure the row stays visible in the caller's
    // list.
    DropFromList(Q);
    return true;
}

bool TFEditDoc::DelFinalIdent(int Ident, bool Quiet) {
    if (!FData || Ident <= 0) return false;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    // SetSQL gives false both for no row and for a failed query. An open query means that the row
    // simply is not there, which counts as success; a closed one returns false.
    if (!FData->SetSQL(q, QStringLiteral("Select Bestand, DocName from documenten where Ident=:Ident"), EditDocId(Ident)))
        return q.Active();  // a row that is not there is gone as asked
    return DeleteFinalRow(Ident, q.FieldByName(QStringLiteral("Bestand")).AsString(),
                          q.FieldByName(QStringLiteral("DocName")).AsString(), Quiet);
}

// Unlike DelFinal, this takes the file off the server before the row. The fields are copied into
// locals first, because they are still needed after the steps that follow.
bool TFEditDoc::TrashDel(db::Dataset& Q) {
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    if (Q.InEditMode()) Q.Cancel();
    const qint64 ident = Q.FieldByName(kEditDocIdent).AsLargeInt();
    const QString bestand = Q.FieldByName(QStringLiteral("Bestand")).AsString();
    const QString docName = Q.FieldByName(QStringLiteral("DocName")).AsString();
    // No copy goes to the desktop's trash: on a shared workstation it would outlive the session.
    bool drop = TFCvsComProc::DeleteFtpDoc(bestand);
    if (!drop) {
        // Tells an absent file from one that could not be removed. For an absent one the user
        // decides whether the reference goes too: only answer 6 continues, and without FMess
        // nobody can be asked, so the row is kept.
        if (RemoveServerFile(bestand)) {
            // Not on the server: only the reference is left.
            drop = FMess && FMess->Message(QStringLiteral("Document \"%1\" niet gevonden op de server. Verwijzing toch "
                                                          "verwijderen?")
                                               .arg(bestand),
                                           3, 1) == 6;
            if (!drop) return false;
        } else {
            EditDocLog(1, QStringLiteral("<TFEditDoc.TrashDel>: file not removed from the server, document %1 kept: %2")
                       .arg(ident)
                       .arg(bestand));
            if (FMess) FMess->Message(kNotRemoved.arg(docName), 1);
            return false;
        }
    }
    // Working copies opened for editing go for good too (the sync drops a copy that is gone).
    if (FSFTPSync)
        for (const TSyncRec& rec : FSFTPSync->SyncDocs())
            if (!bestand.isEmpty() && rec.FTPName == bestand) QFile::remove(rec.FileName);
    Portaal().DelCPDocRef(int(ident));
    if (!FData->WriteQuery(QStringLiteral("Delete from documenten where Ident=:Ident"), EditDocId(ident))) return false;
    DropFromList(Q);
    return true;
}

// Clears a client's documents whose Source is 0 or 10; rows with another source are left alone. It
// opens no transaction of its own.
void TFEditDoc::DelAll(int ClientId) {
    QDocs->SetConnection(&FData->DBConnection);
    struct Doc {
        qint64 ident;
        QString bestand;
    };
    // The rows are copied out and the query is closed before the first delete, so the loop does
    // not walk a result set whose rows are disappearing.
    QVector<Doc> docs;
    if (FData->SetSQL(*QDocs,
                      QStringLiteral("Select dc.* from documenten dc where (dc.Source=:Source0 or dc.Source=:Source10) "
                                     "and (dc.Client_Id=:Client_Id)"),
                      {{QStringLiteral("Source0"), 0}, {QStringLiteral("Source10"), 10},
                       {QStringLiteral("Client_Id"), ClientId}}))
        for (QDocs->First(); !QDocs->Eof(); QDocs->Next())
            docs.append({QDocs->FieldByName(kEditDocIdent).AsLargeInt(),
                         QDocs->FieldByName(QStringLiteral("Bestand")).AsString()});
    QDocs->Close();

    QStringList files;
    for (const Doc& doc : docs) {
        Portaal().DelCPDocRef(int(doc.ident));
        // Names are collected here, and rows without a file add nothing to the list handed on at
        // the end.
        if (!doc.bestand.isEmpty()) files << doc.bestand;
        FData->WriteQuery(QStringLiteral("Delete from documenten where Ident=:Ident"), EditDocId(doc.ident));
    }
    // The rows go with the client deletion's transaction; their files only after its commit.
    FData->DeleteServerFiles(files);
}

// --- signing -------------------------------------------------------------------------------------

bool TFEditDoc::DigitalSign(db::Dataset& Q) {
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    try {
        // A name stored by an earlier signing is kept; only an unsigned row falls back on the
        // client's name.
        QString signer = Q.FieldByName(QStringLiteral("SignedBy")).AsString();
        if (signer.isEmpty()) {
            if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
            signer = FCvsComProc->GetClientName(Q.FieldByName(QStringLiteral("Client_Id")).AsInteger());
        }
        // Loads the present signature before the dialog opens, so an existing one is shown; the
        // dialog's result comes back in the same label.
        TFCvsComProc::SetQToImage(Q, QStringLiteral("Sign"), Image1);
        if (!FEditSign) FEditSign = new TFEditSign;
        bool empty = true;
        const bool signed_ = Q.FieldByName(QStringLiteral("Signed")).AsInteger() != 0;
        // Edit mode starts after this line, so backing out of the dialog leaves the row as it was.
        if (!FEditSign->ShowSign(Image1, empty, signer, signed_, false)) return false;
        Q.Edit();
        // An empty pad means the signature was wiped: flag, name, picture and date are reset
        // together, so no part of the old signature stays behind.
        if (empty) {
            Q.FieldByName(QStringLiteral("Signed")).SetValue(0);
            Q.FieldByName(QStringLiteral("SignedBy")).SetValue(QString());
            Q.FieldByName(QStringLiteral("Sign")).Clear();
            Q.FieldByName(QStringLiteral("SignDate")).SetValue(EmptyDate());
        } else {
            Q.FieldByName(QStringLiteral("Signed")).SetValue(1);
            Q.FieldByName(QStringLiteral("SignedBy")).SetValue(signer);
            TFCvsComProc::SetImageToQ(Q, QStringLiteral("Sign"), Image1);
            Q.FieldByName(QStringLiteral("SignDate")).SetValue(QDate::currentDate());
        }
        // The row is read again and located by key only when the save went through.
        if (editdlg::Save(Q)) FData->RefreshLocate(Q, kEditDocIdent);
    } catch (const std::exception& e) {
        EditDocLog(1, QStringLiteral("<TFEditDoc.DigitalSign>: ") + ErrorText(e));
        if (Q.InEditMode()) Q.Cancel();
    }
    return false;
}

bool TFEditDoc::WordAddSignature(const QString& LocalFile, const QString& SignedBy, const QDate& SignDate,
                                 QLabel* Sign) {
    // Width and height 0: the picture's own size.
    TFWordProcs* word = WordProcs();
    // Without a Word helper the answer is simply false.
    return word && word->AddSignature(LocalFile, SignedBy, SignDate, Sign, 0, 0);
}

// Puts the stored signature into the Word file itself: downloads a working copy, adds name, date
// and picture, and uploads it under the same server name, so the row needs no change.
bool TFEditDoc::AddSignToWord(db::Dataset& Q) {
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    const QString bestand = Q.FieldByName(QStringLiteral("Bestand")).AsString();
    const QString docName = Q.FieldByName(QStringLiteral("DocName")).AsString();
    const QString local = TFCvsComProc::DownloadDocRW(bestand, docName);
    if (local.isEmpty()) return false;
    // Uses the shared hidden label again, overwriting whatever picture a former signing left in
    // it.
    TFCvsComProc::SetQToImage(Q, QStringLiteral("Sign"), Image1);
    if (!WordAddSignature(local, Q.FieldByName(QStringLiteral("SignedBy")).AsString(),
                          Q.FieldByName(QStringLiteral("SignDate")).AsDate(), Image1))
        return false;
    // The upload comes only after the signature was added, so until then the file on the server is
    // still the old one.
    if (TFCvsComProc::SaveFTPBestand(bestand, local)) {
        if (FMess) FMess->Message(QStringLiteral("Handtekening toegevoegd aan document \"%1\".").arg(docName), 3);
        return true;
    }
    if (FMess) FMess->Message(QStringLiteral("Er is een fout opgetreden bij het opslaan van de handtekening!"), 1);
    return false;
}
