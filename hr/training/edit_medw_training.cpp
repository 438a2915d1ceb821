// The employee's registration and diploma editors.
#include "hr/training/edit_medw_training.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_post.h"
#include "documents/records/edit_doc.h"
#include "hr/training/training_catalogues.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <stdexcept>

// Two modal editors change an employee's medw_reg and medw_dipl rows through datasets that the
// caller owns. Insert opens the catalogue, has a new row posted and hands it to Edit; Edit binds
// the controls, shows the window and, once accepted, reads the list again. The post itself takes
// place in CanAccept while the window is still open, reaching the row through editing_, which Edit
// sets just for that time. Deleting a diploma goes past the dataset with SQL in a transaction,
// after which the lists are refreshed.
TFEditMwReg* FEditMwReg = nullptr;
TFEditMwDipl* FEditMwDipl = nullptr;

namespace {

const QString kTrainIdent = QStringLiteral("Ident");

// Without a data module the line is dropped, so an error handler can call this at any time.
void TrainingLog(const QString& where, const QString& what) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: ").arg(where) + what);
}

// After an accepted edit: the list read again and placed on the row's Ident.
void TrainingRelocate(db::Dataset& Q, const QVariant& id, const QString& where) {
    // The edit is already stored when this runs, so a failing read is logged and told but not
    // passed on: the caller still reports success.
    try {
        Q.Refresh();
        if (!id.isNull()) Q.Locate(kTrainIdent, id);
    } catch (const std::exception& e) {
        TrainingLog(where, QString::fromUtf8(e.what()));
        if (FMess) FMess->Message(QStringLiteral("De lijst kon niet opnieuw gelezen worden."), 1);
    }
}

// The catalogue item of the row (Source_Id), picked from the catalogue list by its Ident.
ui::DBLookupComboBox* TrainingCatalogueBox(QWidget* parent, const char* name, db::DataSource* row, db::DataSource* list,
                                           const QString& listField, int width) {
    auto* box = new ui::DBLookupComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->SetDataSource(row);
    box->SetDataField(QStringLiteral("Source_Id"));
    box->SetListSource(list);
    box->SetKeyField(kTrainIdent);
    box->SetListField(listField);
    box->setMinimumWidth(width);
    return box;
}

// A new row of the employee on the catalogue's first item (fill sets the rest), then edit; an
// unreadable or empty catalogue is told (empty) instead: a refused read was logged by the data
// module, an empty catalogue is the user's to fill.
bool TrainingInsert(db::Dataset& Q, bool catalogueOpen, const db::Query& catalogue, const QString& empty, int MwId,
                    const std::function<void(db::Dataset&)>& fill, const std::function<bool()>& edit) {
    if (!catalogueOpen) {
        if (FMess) FMess->Message(empty, 1);
        return false;
    }
    // Taken before InsertRow, because edit runs the same catalogue query again. First means first
    // in the catalogue's sort order, not the lowest key: with "Arts" (Ident 7) listed before
    // "Basis" (Ident 3) the new row gets Source_Id 7.
    const int first = catalogue.FieldByName(kTrainIdent).AsInteger();
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& q) {
            q.FieldByName(QStringLiteral("Medw_Id")).SetAsInteger(MwId);
            q.FieldByName(QStringLiteral("Source_Id")).SetAsInteger(first);
            // Runs last, so a value set by fill stands over the two above.
            if (fill) fill(q);
        },
        edit);
}

}  // namespace

// --- registration ----------------------------------------------------------------------------

TFEditMwReg::TFEditMwReg(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditMwReg"));
    setWindowTitle(QStringLiteral("Registratie"));
    QReg = new db::Query(this);
    QReg->setObjectName(QStringLiteral("QReg"));
    // DSReg feeds the pick list from QReg, while DS carries the row being edited. DS gets no
    // dataset here; Edit attaches the caller's rows to it.
    DSReg.SetDataSet(QReg);
    LCReg = TrainingCatalogueBox(this, "LCReg", &DS, &DSReg, QStringLiteral("Oms"), 200);
    ERegNummer = new ui::DBEdit(this);
    ERegNummer->setObjectName(QStringLiteral("ERegNummer"));
    ERegNummer->SetDataSource(&DS);
    ERegNummer->SetDataField(QStringLiteral("RegNummer"));
    EBeginDate = new ui::DBDateEdit(this);
    EBeginDate->setObjectName(QStringLiteral("EBeginDate"));
    EBeginDate->SetDataSource(&DS);
    EBeginDate->SetDataField(QStringLiteral("BeginDate"));
    EEndDate = new ui::DBDateEdit(this);
    EEndDate->setObjectName(QStringLiteral("EEndDate"));
    EEndDate->SetDataSource(&DS);
    EEndDate->SetDataField(QStringLiteral("EndDate"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Registratie:"), LCReg);
    form->addRow(QStringLiteral("Registratienummer:"), ERegNummer);
    form->addRow(QStringLiteral("Begindatum:"), EBeginDate);
    form->addRow(QStringLiteral("Einddatum:"), EEndDate);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // ButtonRow fills in BOK and BNOK, so it has to come before the two calls that register them.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ERegNummer);
}

// Runs the query afresh on each call, so items added to the catalogue since the last window appear
// in the list.
bool TFEditMwReg::OpenCatalogue() {
    if (!FData) return false;
    QReg->SetConnection(&FData->DBConnection);
    // Ident breaks ties between equal names, which keeps the first item, and with it the default
    // of a new row, the same from one read to the next.
    return FData->SetSQL(*QReg, QStringLiteral("select Ident, Oms from registraties order by Oms, Ident"));
}

bool TFEditMwReg::Insert(db::Dataset& Q, int MwId) {
    // Cleared here as well as in Edit: when the catalogue does not open, Edit never runs and the
    // answer of the previous window would otherwise stay behind.
    Accept = false;
    return TrainingInsert(Q, OpenCatalogue(), *QReg, kEmpty, MwId, {}, [&] { return Edit(Q); });
}

// Works on the current row of Q and returns true only when that row was accepted and posted.
bool TFEditMwReg::Edit(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    // The result is ignored on purpose of editing: without a catalogue the pick list has nothing
    // to offer, but the number and the dates can still be changed.
    OpenCatalogue();
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    // CanAccept is reached from inside ShowModal and finds the dataset here. Outside this span
    // editing_ is null and CanAccept has nothing to post.
    editing_ = &Q;
    ShowModal();
    editing_ = nullptr;
    if (!Accept) {
        // The row is still in edit mode when the window was cancelled, also after a refused post;
        // Cancel puts the stored values back.
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    TrainingRelocate(Q, Q.FieldByName(kTrainIdent).Value(), QStringLiteral("TFEditMwReg.Edit"));
    return true;
}

bool TFEditMwReg::CanAccept() {
    if (!editing_) return true;
    // Typed text has to reach the fields before the post, or the last entry would be missing from
    // the stored row. A false from either step keeps the window open.
    if (!CommitEdits()) return false;
    return editdlg::PostKeepingInput(*editing_);
}

// False covers a closed or empty list, a "no" to the question and a failed removal alike.
bool TFEditMwReg::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Registratie verwijderen?"))) return false;
    return editdlg::Remove(Q);
}

// --- diploma ---------------------------------------------------------------------------------

TFEditMwDipl::TFEditMwDipl(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditMwDipl"));
    setWindowTitle(QStringLiteral("Diploma/Certificaat"));
    QDipl = new db::Query(this);
    QDipl->setObjectName(QStringLiteral("QDipl"));
    DSDipl.SetDataSet(QDipl);
    // The level and the name, as the catalogue lists them.
    LCDipl = TrainingCatalogueBox(this, "LCDipl", &DS, &DSDipl, QStringLiteral("strKeuze"), 360);
    EBehaald = new ui::DBDateEdit(this);
    EBehaald->setObjectName(QStringLiteral("EBehaald"));
    EBehaald->SetDataSource(&DS);
    EBehaald->SetDataField(QStringLiteral("Behaald"));
    // Not bound to a field as the other controls are: Edit loads it from DocNvt and CanAccept
    // writes it back, so another way into this window has to do both.
    cbDocNvt = new QCheckBox(QStringLiteral("Documenten n.v.t."), this);
    cbDocNvt->setObjectName(QStringLiteral("cbDocNvt"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Diploma/Certificaat:"), LCDipl);
    form->addRow(QStringLiteral("Behaald:"), EBehaald);
    form->addRow(QString(), cbDocNvt);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EBehaald);
}

bool TFEditMwDipl::OpenCatalogue() {
    if (!FData) return false;
    QDipl->SetConnection(&FData->DBConnection);
    // The level expression is put in twice through %1, as a column of its own and inside strKeuze.
    // concat_ws skips a null, so a diploma without a level text is listed as "Name" and not as " -
    // Name".
    const QString level = EltText(DiplomaNiveaus, QStringLiteral("d.Niveau"));
    return FData->SetSQL(*QDipl, QStringLiteral("select d.Ident, d.Oms, d.Niveau, %1 strNiveau,"
                                                " concat_ws(' - ', %1, d.Oms) strKeuze from diplomas d"
                                                " order by d.Oms, d.Niveau, d.Ident")
                                     .arg(level));
}

bool TFEditMwDipl::Insert(db::Dataset& Q, db::Dataset& QDoc, int MwId) {
    Accept = false;
    // Datum gets today's date and has no control in this window; the date the user enters is
    // Behaald.
    return TrainingInsert(
        Q, OpenCatalogue(), *QDipl, kEmpty, MwId,
        [](db::Dataset& q) { q.FieldByName(QStringLiteral("Datum")).SetAsDate(QDate::currentDate()); },
        [&] { return Edit(Q, QDoc); });
}

bool TFEditMwDipl::Edit(db::Dataset& Q, db::Dataset& QDoc) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    OpenCatalogue();
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    // The box outlives the row it was last used for, so it is set on each Edit. Only a stored 1
    // ticks it.
    cbDocNvt->setChecked(Q.FieldByName(QStringLiteral("DocNvt")).AsInteger() == 1);
    editing_ = &Q;
    ShowModal();
    editing_ = nullptr;
    if (!Accept) {
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    // The row is stored (CanAccept): the document hangs on its Ident.
    const QVariant id = Q.FieldByName(kTrainIdent).Value();
    // Both keys are read while Q still stands on the stored row; the refresh in TrainingRelocate
    // comes last.
    const int medw = Q.FieldByName(QStringLiteral("Medw_Id")).AsInteger();
    // Only the answer 6 opens the document editor. Its outcome is not looked at: the diploma is
    // stored by now, so Edit returns true with or without a document.
    if (!cbDocNvt->isChecked() && FMess && FMess->Message(kAskDocs, 3, 1) == 6) {
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        FEditDoc->Insert(QDoc, medw, id.toInt(), dipldoc::MasterType, dipldoc::Cat, dipldoc::Area, dipldoc::Source,
                         dipldoc::Detail, dipldoc::Prefix, false, false);
    }
    TrainingRelocate(Q, id, QStringLiteral("TFEditMwDipl.Edit"));
    return true;
}

bool TFEditMwDipl::CanAccept() {
    if (!editing_) return true;
    if (!CommitEdits()) return false;
    try {
        // Written before the post, so the tick is stored together with the bound fields. If the
        // field refuses the value, nothing is posted and the window stays open.
        editing_->FieldByName(QStringLiteral("DocNvt")).SetAsInteger(cbDocNvt->isChecked() ? 1 : 0);
    } catch (const std::exception& e) {
        TrainingLog(QStringLiteral("TFEditMwDipl.Accept"), QString::fromUtf8(e.what()));
        return false;
    }
    return editdlg::PostKeepingInput(*editing_);
}

bool TFEditMwDipl::DeleteWithDocuments(int MedwId, int DiplId) {
    if (!FData || DiplId <= 0) return false;
    const db::Params owner{{QStringLiteral("Medw"), MedwId}, {QStringLiteral("Dipl"), DiplId}};
    // The select and the delete share this condition, so the files listed belong to the rows
    // removed. The numbers 17, 1 and 9 repeat MasterType, Source and Detail of dipldoc and have to
    // change with them.
    const QString docs = QStringLiteral(
        " from documenten where Client_Id=:Medw and MasterId=:Dipl and MasterType=17 and Source=1 and Detail=9");
    QStringList files;
    // A failed statement is counted and need not throw, so check compares the counter after each
    // one. If it stood at 4 and a delete fails, it reads 5, check throws and Commit is not
    // reached.
    const int failsBefore = FData->FailCount();
    try {
        db::Transaction transaction(FData->DBConnection);
        auto check = [&] {
            if (FData->FailCount() != failsBefore) throw std::runtime_error("a statement of the delete failed");
        };
        db::Query q;
        q.SetConnection(&FData->DBConnection);
        // The rows are read under lock, so a document another workstation adds meanwhile waits.
        FData->SetSQL(q, QStringLiteral("select Ident, Bestand") + docs + QStringLiteral(" for update"), owner);
        check();
        // The file names are held by these rows, so they are collected before the delete; empty
        // names are left out.
        for (q.First(); !q.Eof(); q.Next()) {
            const QString file = q.FieldByName(QStringLiteral("Bestand")).AsString();
            if (!file.isEmpty()) files << file;
        }
        q.Close();
        FData->WriteQuery(QStringLiteral("delete") + docs, owner);
        check();
        FData->WriteQuery(QStringLiteral("delete from medw_dipl where Ident=:Dipl and Medw_Id=:Medw"), owner);
        check();
        transaction.Commit();
    } catch (const std::exception& e) {
        TrainingLog(QStringLiteral("TFEditMwDipl.Delete"),
                    QStringLiteral("Diploma %1 is niet verwijderd: ").arg(DiplId) + QString::fromUtf8(e.what()));
        FData->FlushDeferredLog();
        return false;
    }
    FData->FlushDeferredLog();
    // Comes last because a rollback can bring back rows but not files.
    FData->DeleteServerFiles(files);
    return true;
}

bool TFEditMwDipl::Delete(db::Dataset& Q, db::Dataset& QDoc) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Diploma/Certificaat verwijderen?"))) return false;
    // Unsaved changes are dropped first, so the keys below come from the stored row.
    if (Q.InEditMode()) Q.Cancel();
    const int id = Q.FieldByName(kTrainIdent).AsInteger();
    if (!DeleteWithDocuments(Q.FieldByName(QStringLiteral("Medw_Id")).AsInteger(), id)) {
        if (FMess) FMess->Message(kNotDeleted, 1);
        return false;
    }
    // The rows were removed by SQL, outside both datasets, which go on showing them until they are
    // read again.
    TFData::ReFresh(Q);
    if (QDoc.Active()) TFData::ReFresh(QDoc);
    return true;
}

// Made on first use, without a parent, and then reused. FEditMwReg is null until that moment, so
// code that takes the pointer directly has to test it.
TFEditMwReg& EditMwReg() {
    if (!FEditMwReg) FEditMwReg = new TFEditMwReg;
    return *FEditMwReg;
}
TFEditMwDipl& EditMwDipl() {
    if (!FEditMwDipl) FEditMwDipl = new TFEditMwDipl;
    return *FEditMwDipl;
}
