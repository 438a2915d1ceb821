// TFEditIncAant and TFEditIncGereed.
#include "notifications/incident_dialogs.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/user.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "notifications/edit_incident.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/spell_check.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

// Runs two modal dialogs over a row of the caller's dataset: one adds, edits, shows or deletes a
// log note of an incident, the other sets an incident completed or open again, with a remark. Each
// dialog is one shared window, created on first use, whose Edit loads the controls that are not
// bound to a field, shows the window and stores the row only after acceptance. Accept carries the
// outcome and is cleared at the start of every Edit. Completing an incident takes a transaction
// around a conditional update and the post of the remark, and the announcement follows once both
// are stored.
TFEditIncAant* FEditIncAant = nullptr;
TFEditIncGereed* FEditIncGereed = nullptr;

// Creates the window without a parent on first use and returns the same one afterwards, so control
// values survive between calls and Edit has to set them again each time. Callers don't own it; the
// destructor clears the pointer, after which a next call builds a new window.
TFEditIncAant& EditIncAant() {
    if (!FEditIncAant) FEditIncAant = new TFEditIncAant;
    return *FEditIncAant;
}

TFEditIncGereed& EditIncGereed() {
    if (!FEditIncGereed) FEditIncGereed = new TFEditIncGereed;
    return *FEditIncGereed;
}

namespace {

ui::DBMemo* DiNoteMemo(QWidget* parent, db::DataSource* source, const char* name, const QString& field,
                     const QString& title) {
    auto* memo = new ui::DBMemo(parent);
    memo->setObjectName(QLatin1String(name));
    memo->SetDataSource(source);
    memo->SetDataField(field);
    new ui::SpellHighlighter(memo->document());
    OpenTextEditorOnDoubleClick(memo, title);
    return memo;
}

// Applied at every Edit, because the same window serves both modes: the lighter blue for an
// editable note, the darker for a read-only one.
void DiPaintDialog(QWidget* w, bool editable) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, editable ? QColor(0xE4, 0xF1, 0xFC) : QColor(0xB3, 0xD8, 0xF7));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace

// --- TFEditIncAant --------------------------------------------------------------------------------

TFEditIncAant::TFEditIncAant(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditIncAant"));
    setWindowTitle(QStringLiteral("Incident aantekening"));
    setWindowFlag(Qt::Tool);
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Log_Datum"));
    ETijd = new QTimeEdit(this);
    ETijd->setObjectName(QStringLiteral("ETijd"));
    ETijd->setDisplayFormat(QStringLiteral("HH:mm"));
    MAantekening = DiNoteMemo(this, &DS, "MAantekening", QStringLiteral("Log_Oms"), QStringLiteral("Aantekening"));
    MActies = DiNoteMemo(this, &DS, "MActies", QStringLiteral("Log_Acties"), QStringLiteral("Acties"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datum:"), EDatum);
    form->addRow(QStringLiteral("Tijd:"), ETijd);
    form->addRow(QStringLiteral("Aantekening:"), MAantekening);
    form->addRow(QStringLiteral("Acties:"), MActies);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // ButtonRow fills BOK and BNOK through their addresses, so it has to run before they are
    // registered as accept and cancel buttons.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(MAantekening);
    resize(520, 420);
}

TFEditIncAant::~TFEditIncAant() {
    DS.SetDataSet(nullptr);
    // The comparison keeps a separately constructed dialog from clearing the pointer to the shared
    // one.
    if (FEditIncAant == this) FEditIncAant = nullptr;
}

// Needs an open dataset and a positive incident id. The first lambda fills the new row, the second
// runs the normal Edit on it, and Edit's result tells InsertRow whether the note was accepted and
// saved.
bool TFEditIncAant::Insert(db::Dataset& Q, int IncId) {
    if (!Q.Active() || IncId <= 0) return false;
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& d) {
            d.FieldByName(QStringLiteral("Inc_Id")).SetAsInteger(IncId);
            d.FieldByName(QStringLiteral("Log_Datum")).SetAsDate(QDate::currentDate());
            const QTime now = QTime::currentTime();
            d.FieldByName(QStringLiteral("Log_Tijd")).SetAsTime(QTime(now.hour(), now.minute()));
            d.FieldByName(QStringLiteral("Manager_Id")).SetAsInteger(FUser ? FUser->Ident() : 0);
        },
        [&] { return Edit(Q, true); });
}

// With EditFlag false the same dialog only displays the note: inputs are locked, OK is hidden and
// the result is false. With it true, the result is true only if the user accepted and the save
// succeeded.
bool TFEditIncAant::Edit(db::Dataset& Q, bool EditFlag) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    editable_ = EditFlag;
    return editdlg::EditRow(DS, Q, [&] {
        setWindowTitle(EditFlag ? QStringLiteral("Incident aantekening") : QStringLiteral("Incident aantekening (Alleen lezen)"));
        DiPaintDialog(this, EditFlag);
        EDatum->setEnabled(EditFlag);
        ETijd->setEnabled(EditFlag);
        // ETijd is not bound to a field, unlike the date and the memos, so the time is loaded here
        // by hand and written back after acceptance.
        ETijd->setTime(Q.FieldByName(QStringLiteral("Log_Tijd")).AsTime());
        MAantekening->setReadOnly(!EditFlag);
        MActies->setReadOnly(!EditFlag);
        BOK->setVisible(EditFlag);
        ShowModal();
        if (!(Accept && EditFlag)) {
            Accept = false;
            return false;
        }
        // Whoever saves the note becomes its manager, also when someone else wrote it earlier;
        // without a current user it becomes 0.
        Q.FieldByName(QStringLiteral("Manager_Id")).SetAsInteger(FUser ? FUser->Ident() : 0);
        const QTime t = ETijd->time();
        // Rebuilding the time from hour and minute drops the seconds the dialog doesn't show:
        // 14:05:37 is stored as 14:05:00.
        Q.FieldByName(QStringLiteral("Log_Tijd")).SetAsTime(QTime(t.hour(), t.minute()));
        // From here on Accept means stored, not merely that OK was pressed.
        Accept = editdlg::Save(Q);
        return Accept;
    });
}

bool TFEditIncAant::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Incident aantekening verwijderen?"))) return false;
    return editdlg::Remove(Q);
}

// --- TFEditIncGereed ------------------------------------------------------------------------------

TFEditIncGereed::TFEditIncGereed(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditIncGereed"));
    setWindowTitle(QStringLiteral("Incident gereed melden"));
    setWindowFlag(Qt::Tool);
    CBGereed = new QCheckBox(QStringLiteral("Gereed:"), this);
    CBGereed->setObjectName(QStringLiteral("CBGereed"));
    // Right-to-left layout puts the caption to the left of the box, in line with the form's other
    // label.
    CBGereed->setLayoutDirection(Qt::RightToLeft);
    MOpm = new ui::DBMemo(this);
    MOpm->setObjectName(QStringLiteral("MOpm"));
    MOpm->SetDataSource(&DS);
    MOpm->SetDataField(QStringLiteral("Opm"));
    OpenTextEditorOnDoubleClick(MOpm, QStringLiteral("Opmerking"));
    auto* form = new QFormLayout;
    form->addRow(QString(), CBGereed);
    form->addRow(QStringLiteral("Opmerking:"), MOpm);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(CBGereed);
    resize(420, 260);
}

TFEditIncGereed::~TFEditIncGereed() {
    DS.SetDataSet(nullptr);
    if (FEditIncGereed == this) FEditIncGereed = nullptr;
}

bool TFEditIncGereed::Edit(db::Dataset& Q) {
    Accept = false;
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    // Kept apart from the dataset, because the refresh and the later searches need the id to find
    // this row again.
    const int ident = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    bool completedNow = false;
    const bool stored = editdlg::EditRow(DS, Q, [&] {
        // The checkbox has no data binding, so ticking it changes nothing in the row until the
        // code below decides how to store it.
        CBGereed->setChecked(Q.FieldByName(QStringLiteral("Gereed")).AsInteger() != 0);
        ShowModal();
        if (!Accept) return false;
        const bool ticked = CBGereed->isChecked();
        bool told = false;
        try {
            db::Transaction transaction(FData->DBConnection);
            if (ticked) {
                // Only the workstation whose statement moves the row from open to completed
                // announces it: a second one finds it completed already.
                db::Query claim(&FData->DBConnection);
                if (!FData->ExecSQL(claim,
                                    QStringLiteral("update incident set Gereed=1, GereedDate=curdate() where Ident=:I "
                                                   "and Gereed=0 and Deleted=0"),
                                    {{QStringLiteral("I"), ident}}))
                    throw std::runtime_error("the completion was refused");
                // When two workstations tick the same open incident, the first update affects 1
                // row and the second 0. The second still saves its remark, but leaves the
                // completion fields alone and announces nothing.
                completedNow = claim.RowsAffected() > 0;
                // Completed elsewhere first: that completion and its day stand.
                if (completedNow) {
                    Q.FieldByName(QStringLiteral("Gereed")).SetAsInteger(1);
                    Q.FieldByName(QStringLiteral("GereedDate")).SetAsDate(QDate::currentDate());
                }
            } else {
                // Reopening needs no claim: the flag and the day are cleared together and go out
                // with the ordinary save.
                Q.FieldByName(QStringLiteral("Gereed")).SetAsInteger(0);
                Q.FieldByName(QStringLiteral("GereedDate")).SetAsDate(db::NoDate());
            }
            // The claim above wrote the completion with its own condition: the remark's post
            // does not hold what this workstation's claim changed.
            db::UnguardedWhile claimed(Q, ticked ? QStringLiteral("Gereed;GereedDate") : QString());
            if (!editdlg::Save(Q)) {
                told = true;  // Save told the user
                throw std::runtime_error("the remark was refused");
            }
            transaction.Commit();
        } catch (const std::exception& e) {
            FData->SysLog(1, QStringLiteral("<TFEditIncGereed.Edit>: ") + QString::fromUtf8(e.what()));
            // The claim may already have reported 1 row, but without the commit it doesn't count,
            // so it must not lead to an announcement.
            completedNow = false;
            if (!told) FMess->Message(editdlg::NotSavedText(e), 1);
            // A refused save can leave the row in edit state; the pending changes are dropped
            // before the refresh, and Locate then returns to the same incident.
            if (Q.State() != db::DatasetState::Browse) Q.Cancel();
            TFData::ReFresh(Q);
            Q.Locate(QStringLiteral("Ident"), ident);
            return false;
        }
        return true;
    });
    Accept = stored;
    // After the completion is stored, never before.
    if (stored && completedNow && Q.Locate(QStringLiteral("Ident"), ident)) EditIncident().GereedMeldIncident(Q);
    return stored;
}
