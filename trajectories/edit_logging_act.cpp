// TFEditLogging_Act: the editor of one action-log line (actlog).
#include "trajectories/edit_logging_act.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_edit_time.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "documents/records/edit_doc.h"
#include "hours/log_records.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

// The one shared editor. It stays null until a caller creates it, and is then reused, so Edit has
// to reset whatever the previous use left behind.
TFEditLogging_Act* FEditLogging_Act = nullptr;

namespace {

QString EditLoggingActF(const char* name) { return QString::fromLatin1(name); }

QString EditLoggingActDateText(const QDate& d) { return QLocale::system().toString(d, QLocale::ShortFormat); }

}  // namespace

// Date, description and employee are bound to the line through DSLine and write to it by
// themselves. The time and the hours are plain controls, which Edit fills beforehand and copies
// back after OK. The queries get their connection in Edit, not here.
TFEditLogging_Act::TFEditLogging_Act(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditLogging_Act"));
    QLine = new db::Query(this);
    QLine->SetUpdateTable(QStringLiteral("actlog"));
    QMw = new db::Query(this);
    DSLine.SetDataSet(QLine);
    DSMw.SetDataSet(QMw);

    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DSLine);
    EDatum->SetDataField(EditLoggingActF("Datum"));
    Tijd = new QTimeEdit(this);
    Tijd->setObjectName(QStringLiteral("Tijd"));
    Tijd->setDisplayFormat(QStringLiteral("HH:mm"));
    EOmschrijving = new ui::DBEdit(this);
    EOmschrijving->setObjectName(QStringLiteral("EOmschrijving"));
    EOmschrijving->SetDataSource(&DSLine);
    EOmschrijving->SetDataField(EditLoggingActF("Omschrijving"));
    // Shows the longname of an employee from QMw but stores that employee's Ident in the line's
    // Medw_Id.
    LUMedw = new ui::DBLookupComboBox(this);
    LUMedw->setObjectName(QStringLiteral("LUMedw"));
    LUMedw->SetDataSource(&DSLine);
    LUMedw->SetDataField(EditLoggingActF("Medw_Id"));
    LUMedw->SetListSource(&DSMw);
    LUMedw->SetKeyField(EditLoggingActF("Ident"));
    LUMedw->SetListField(EditLoggingActF("longname"));
    // The label and the hours field share a panel so that Edit can hide them together.
    PUren = new QWidget(this);
    PUren->setObjectName(QStringLiteral("PUren"));
    auto* uren = new QHBoxLayout(PUren);
    uren->setContentsMargins(0, 0, 0, 0);
    uren->addWidget(new QLabel(QStringLiteral("Uren:"), PUren));
    eUren = new TFrEditTime(PUren);
    eUren->setObjectName(QStringLiteral("eUren"));
    uren->addWidget(eUren);
    uren->addStretch();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datum:"), EDatum);
    form->addRow(QStringLiteral("Tijd:"), Tijd);
    form->addRow(QStringLiteral("Omschrijving:"), EOmschrijving);
    form->addRow(QStringLiteral("Geregistreerd door:"), LUMedw);
    BRapportage = new QPushButton(QStringLiteral("Rapportage wijzigen"), this);
    BRapportage->setObjectName(QStringLiteral("BRapportage"));
    auto* buttons = editdlg::ButtonRow(this, &BOK, &BNOK);
    buttons->insertWidget(0, BRapportage);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(PUren);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EDatum);
    SetLastControl(BOK);

    connect(BRapportage, &QPushButton::clicked, this, [this] {
        RunGuarded(EditLoggingActF("BRapportageClick"), [this] {
            if (!QLine->Active() || QLine->IsEmpty()) return;
            if (!FEditMemo) FEditMemo = new TFEditMemo;
            // The report is edited in a copy, so cancelling the memo leaves the line untouched. An
            // accepted text only goes into the line's edit buffer: it is stored with OK and lost
            // when the editor itself is cancelled.
            QString text = QLine->FieldByName(EditLoggingActF("Beschrijving")).AsString();
            if (!FEditMemo->EditField(text, QString())) return;
            if (!QLine->InEditMode()) QLine->Edit();
            QLine->FieldByName(EditLoggingActF("Beschrijving")).SetAsString(text);
        });
    });
}

// Can be called in whatever state the line is in: without an open line or a pending change it does
// nothing.
void TFEditLogging_Act::Discard() {
    if (QLine->Active() && QLine->InEditMode()) QLine->Cancel();
}

// Registers for the current user, or 0 when there is none. The clock is read once, so date and
// time belong together even around midnight, and the seconds are dropped: 14:35:48 becomes 14:35.
int TFEditLogging_Act::Insert(int LogType, int SourceId, bool Uren) {
    const QDateTime now = QDateTime::currentDateTime();
    return InsertDateTime(LogType, FUser ? FUser->Ident() : 0, SourceId, now.date(),
                          QTime(now.time().hour(), now.time().minute()), Uren);
}

// The line is stored before the window opens, because Edit works on an existing key.
// InsertThenEdit gets the four steps as callbacks: insert, edit, drop the pending change, and
// delete the row by its key. The insert step reports failure as 0.
int TFEditLogging_Act::InsertDateTime(int LogType, int MwId, int SourceId, const QDate& Datum, const QTime& Tijd_,
                                      bool Uren) {
    if (!FData) return 0;
    return TFLogRecords::InsertThenEdit(
        [&] {
            db::Query q(&FData->DBConnection);
            if (!FData->ExecSQL(q,
                                QStringLiteral("insert into actlog (LogType, Source_Id, Medw_Id, Datum, Tijd) values "
                                               "(:LogType, :Source, :Medw, :Datum, :Tijd)"),
                                {{EditLoggingActF("LogType"), LogType},
                                 {EditLoggingActF("Source"), SourceId},
                                 {EditLoggingActF("Medw"), MwId},
                                 {EditLoggingActF("Datum"), Datum},
                                 {EditLoggingActF("Tijd"), Tijd_}}))
                return 0;
            // The key must come from the same query object that did the insert.
            return static_cast<int>(q.LastInsertId());
        },
        [this, Uren](int id) { return Edit(id, Uren); }, [this] { Discard(); },
        [](int id) { FData->WriteQuery(QStringLiteral("delete from actlog where Ident=:Id"), {{EditLoggingActF("Id"), id}}); });
}

// Loads the line, shows the window and stores the result. It returns true only when the user
// accepted and the save succeeded; a refused save therefore looks the same to the caller as a
// cancel.
bool TFEditLogging_Act::Edit(int LogId, bool Uren) {
    Accept = false;
    UrenReg = Uren;
    if (!FData) return false;
    QLine->SetConnection(&FData->DBConnection);
    QMw->SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(*QLine, QStringLiteral("select * from actlog where Ident=:Id"), {{EditLoggingActF("Id"), LogId}})) {
        QLine->Close();
        return false;
    }
    TFCvsComProc::GetUsersInRegios(*QMw);
    QLine->Edit();
    // These two controls are not bound to the line, so without this they would still show the
    // values of the previous line.
    eUren->SetTime(QLine->FieldByName(EditLoggingActF("Uren")).AsFloat());
    Tijd->setTime(QLine->FieldByName(EditLoggingActF("Tijd")).AsTime());
    // Without this right the employee who registered the line is visible but cannot be changed.
    LUMedw->setEnabled(FUser && FUser->IsBevoegd(Recht::JournaalWijzigen));
    PUren->setVisible(UrenReg);
    setWindowTitle(UrenReg ? QStringLiteral("Urenregistratie") : QStringLiteral("Activiteit-regstratie"));
    try {
        ShowModal();
    } catch (...) {
        // The instance is reused, so a line left in edit mode would carry its pending change into
        // the next use.
        Discard();
        throw;
    }
    bool stored = false;
    if (Accept) {
        if (!QLine->InEditMode()) QLine->Edit();
        QLine->FieldByName(EditLoggingActF("Tijd")).SetAsTime(Tijd->time());
        // Hours are written only in hour registration. Otherwise the field was hidden, and the
        // line keeps the hours it had.
        if (UrenReg) QLine->FieldByName(EditLoggingActF("Uren")).SetAsFloat(eUren->GetTime());
        stored = editdlg::Save(*QLine);
    } else {
        Discard();
    }
    QMw->Close();
    return Accept && stored;
}

// Hours are judged in minutes, and zero needs a confirmation, answered with 6, before the window
// may close. Without hour registration the field is hidden and nothing is asked.
bool TFEditLogging_Act::CanAccept() {
    if (UrenReg && TFLogRecords::Minutes(eUren->GetTime()) == 0 &&
        FMess->Message(QStringLiteral("De registratie uren zijn 0. De registratie toch accepteren?"), 3, 1) != 6)
        return false;
    return true;
}

// Changes the caller's current line without a window, for instance when the calendar moves or
// stretches an entry. The result is that of the save.
bool TFEditLogging_Act::UpdateDateTime(db::Dataset& QLog, const QDate& Datum, const QTime& Tijd_, double Uren) {
    if (!QLog.Active() || QLog.IsEmpty()) return false;
    QLog.Edit();
    QLog.FieldByName(EditLoggingActF("Datum")).SetAsDate(Datum);
    QLog.FieldByName(EditLoggingActF("Tijd")).SetAsTime(Tijd_);
    QLog.FieldByName(EditLoggingActF("Uren")).SetAsFloat(Uren);
    return editdlg::Save(QLog);
}

// Asks first, naming the line's date, and leaves the work to Del, which deletes without a question
// of its own.
bool TFEditLogging_Act::Delete(db::Dataset& QLog, db::Dataset& QDoc) {
    if (!QLog.Active() || QLog.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Item(s) van \"") + EditLoggingActDateText(QLog.FieldByName(EditLoggingActF("Datum")).AsDate()) +
                            QStringLiteral("\" verwijderen (incl. eventuele documenten) ?")))
        return false;
    return Del(QLog, QDoc);
}

// Removes just the line. Unlike Delete it takes no documents dataset, and its question does not
// mention documents.
bool TFEditLogging_Act::DelReg(db::Dataset& QLog) {
    if (!QLog.Active() || QLog.IsEmpty()) return false;
    if (!editdlg::AskDelete(QStringLiteral("Declaratie van \"") + EditLoggingActDateText(QLog.FieldByName(EditLoggingActF("Datum")).AsDate()) +
                            QStringLiteral("\" verwijderen?")))
        return false;
    return editdlg::Remove(QLog);
}

// Documents go before the line, so a failure never leaves documents without their line. It can
// stop halfway: if the second of three documents fails, the first is gone while the line and the
// other two remain. A closed QDoc is skipped.
bool TFEditLogging_Act::Del(db::Dataset& QLog, db::Dataset& QDoc) {
    if (!QLog.Active() || QLog.IsEmpty()) return false;
    if (QDoc.Active()) {
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        QDoc.First();
        while (!QDoc.IsEmpty()) {
            const int before = QDoc.RecordCount();
            // The loop ends when the list is empty, so each round must make it shorter. A delete
            // that reports success but leaves the count unchanged would otherwise repeat forever.
            if (!FEditDoc->DelFinal(QDoc) || QDoc.RecordCount() >= before) return false;
        }
    }
    return editdlg::Remove(QLog);
}

// LogType and Source_Id together say what the line belongs to, so they change in one save.
bool TFEditLogging_Act::MoveTo(db::Dataset& QLog, int LogType, int SourceId) {
    if (!QLog.Active() || QLog.IsEmpty()) return false;
    QLog.Edit();
    QLog.FieldByName(EditLoggingActF("LogType")).SetAsInteger(LogType);
    QLog.FieldByName(EditLoggingActF("Source_Id")).SetAsInteger(SourceId);
    return editdlg::Save(QLog);
}
