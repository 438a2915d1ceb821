// TFEditStartInd: the start of care on one allocation, with its start message (305).
#include "indications/edit_start_ind.h"

#include "core/procs/bg_procs.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_hist.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "messaging/obj_wmo.h"
#include "indications/start_stop_zorg.h"
#include "messaging/writer/wmo_bericht_gen.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user choose a start date for one allocation row, stores that start and has the start
// message generated. Edit leads the whole run: CheckStatus asks whether the row's status allows
// it, CanAccept checks the date, ClaimStart stores the start if the row is unchanged, and
// SaveStart records the message once it has an id. CheckStatus must come first because it sets
// Correctie, which the later steps read. The claim and the final save are separate transactions,
// so a failed save leaves the claim in place.
TFEditStartInd* FEditStartInd = nullptr;

namespace {

QString EditStartIndDmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// A read-only date also loses its calendar and its focus, so tabbing passes over it.
QDateEdit* EditStartIndDateEdit(QWidget* parent, const char* name, bool editable) {
    auto* e = new QDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    e->setCalendarPopup(editable);
    e->setReadOnly(!editable);
    if (!editable) e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Turns a false result into an exception, so that a failed step leaves the try block before its
// Commit.
void EditStartIndMust(bool ok, const char* what) {
    if (!ok) throw db::DbError(QStringLiteral("failed: ") + QLatin1String(what));
}

}  // namespace

TFEditStartInd::TFEditStartInd(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditStartInd"));
    setWindowTitle(QStringLiteral("Startbericht"));
    LclName = new QLabel(this);
    LclName->setObjectName(QStringLiteral("LclName"));
    EStartDate = EditStartIndDateEdit(this, "EStartDate", true);
    EBeginDate = EditStartIndDateEdit(this, "EBeginDate", false);
    EEndDate = EditStartIndDateEdit(this, "EEndDate", false);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Startdatum:"), this), 0, 0);
    grid->addWidget(EStartDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Indicatie begindatum:"), this), 1, 0);
    grid->addWidget(EBeginDate, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Indicatie einddatum:"), this), 2, 0);
    grid->addWidget(EEndDate, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LclName);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    // The accept button has the focus when the dialog opens.
    SetFirstControl(BOK);
    SetLastControl(EStartDate);
    // The dialog keeps to the size its layout asks for, so a long client name widens it and the
    // user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Returns whether to go on. Statuses 0 to 2 and 7 need answer 6 to the question. For 4 to 6 the
// result is true whatever the answer, which only chooses between a correction and a repeat of the
// message. Other values, such as 3, pass without a question. Correctie is cleared first so an
// earlier answer can't linger.
bool TFEditStartInd::CheckStatus(db::Dataset& Q) {
    Correctie = false;
    const int status = Q.FieldByName(QStringLiteral("twStatus")).AsInteger();
    if (status >= 0 && status <= 2)
        return FMess->Message(QStringLiteral("Deze indicatie is nog niet toegewezen. Je kunt geen start bericht versturen. "
                                             "Wil je toch een startbericht genereren?"),
                              0, 1) == 6;
    if (status >= 4 && status <= 6) {
        Correctie = FMess->Message(QStringLiteral("Deze indicatie is al gestart. Wil je een correctie-bericht op het vorige "
                                                  "startbericht met een andere begindatum genereren (zo niet dan wordt het "
                                                  "vorige startbericht nogmaals gegenereerd)?"),
                                   0, 1) == 6;
        return true;
    }
    if (status == 7)
        return FMess->Message(QStringLiteral("Deze indicatie is al gestopt. Wil je opnieuw een start bericht sturen en de "
                                             "indicatie herstarten?"),
                              0, 1) == 6;
    return true;
}

// True means that the dialog was accepted and the start was claimed, not that a message was made.
// A closed or empty dataset returns false before anything is asked.
bool TFEditStartInd::Edit(db::Dataset& Q, const QString& clName, bool InFile) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    LclName->setText(QStringLiteral("Genereer startbericht voor client: ") + clName + QStringLiteral(", toewijzing: ") +
                     Q.FieldByName(QStringLiteral("ToewijzingNummer")).AsString());
    // Another workstation may have started or stopped it meanwhile: asked about the row as it is.
    FData->RefreshLocate(Q, QStringLiteral("Ident"));
    if (!CheckStatus(Q)) return false;
    TSeen seen = Seen(Q);

    row_ = &Q;
    // Clears row_ on each way out of Edit, so CanAccept can't reach a dataset that is no longer
    // being edited.
    struct Unbind {
        db::Dataset*& row;
        ~Unbind() { row = nullptr; }
    } unbind{row_};
    const QDate begin = Q.FieldByName(QStringLiteral("BeginDate")).AsDate();
    // The begin date is proposed for a correction too. If the earlier start was that same day,
    // accepting the proposal unchanged is refused by CanAccept.
    EStartDate->setDate(begin);
    EBeginDate->setDate(begin);
    EEndDate->setDate(Q.FieldByName(QStringLiteral("EndDate")).AsDate());
    ShowModal();
    if (!Accept) return false;

    const QDate start = EStartDate->date();
    // The start is stored first: it stays also when no message comes of it. It is claimed on the
    // row as it was seen, so two workstations never both start it; the second one is asked
    // again about the row as the first left it.
    if (!ClaimStart(seen, start)) {
        // ClaimStart also returns false when its write fails, so either way the row is read again
        // and the claim gets one more try.
        FData->RefreshLocate(Q, QStringLiteral("Ident"));
        if (!CheckStatus(Q)) return false;
        seen = Seen(Q);
        // The second CheckStatus can turn Correctie on after the dialog has closed, when CanAccept
        // can no longer test it. For example, another workstation started the row on 01-03 and
        // this user now asks for a correction to 01-03.
        if (Correctie && start == seen.Gestart) {
            FMess->Message(QStringLiteral("Startdatum mag niet gelijk zijn aan de startdatum uit het vorige bericht."), 1);
            return false;
        }
        if (!ClaimStart(seen, start)) {
            FMess->Message(QStringLiteral("De indicatie is intussen op een andere werkplek gewijzigd. Er is geen "
                                          "startbericht aangemaakt; probeer het opnieuw."),
                           1);
            FData->RefreshLocate(Q, QStringLiteral("Ident"));
            return false;
        }
    }
    // Brings the claimed status and date into the dataset before the message is generated from it.
    FData->RefreshLocate(Q, QStringLiteral("Ident"));

    const QString id = TFWMOBericht_GenBericht::Instance()->GenereerWMOStart(Q, Correctie, start, InFile);
    // Without an id there is no journal or history line, and the claimed start remains.
    if (!id.isEmpty()) SaveStart(Q, id, start);
    return Accept;
}

// Falls back on the dataset's own copy of the journal when SetSQL returns false.
QString TFEditStartInd::StoredJournaal(const db::Dataset& Q) {
    db::Query q(&FData->DBConnection);
    // Inside the caller's transaction the row stays locked until its journal is written.
    if (!FData->SetSQL(q, QStringLiteral("select twJournaal from indhistory where Ident = :I for update"),
                       {{QStringLiteral("I"), Q.FieldByName(QStringLiteral("Ident")).AsInteger()}}))
        return Q.FieldByName(QStringLiteral("twJournaal")).AsString();
    return q.FieldByName(QStringLiteral("twJournaal")).AsString();
}

// Takes the fields that StillAsSeen compares; a field added to one has to be added to the other.
TFEditStartInd::TSeen TFEditStartInd::Seen(const db::Dataset& Q) {
    auto date = [&](const char* column) { return Q.FieldByName(QLatin1String(column)).AsDate(); };
    return {Q.FieldByName(QStringLiteral("Ident")).AsInteger(), Q.FieldByName(QStringLiteral("twStatus")).AsInteger(),
            date("twGestart"), date("twGestopt"), date("twTijdGestopt")};
}

// The for update lock holds within the transaction of ClaimStart, so no other workstation can
// change the row between this comparison and the update. A false result from SetSQL counts as
// changed.
bool TFEditStartInd::StillAsSeen(const TSeen& Seen) {
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q,
                       QStringLiteral("select twStatus, twGestart, twGestopt, twTijdGestopt from indhistory where "
                                      "Ident = :I for update"),
                       {{QStringLiteral("I"), Seen.Ident}}))
        return false;
    auto date = [&](const char* column) { return q.FieldByName(QLatin1String(column)).AsDate(); };
    return q.FieldByName(QStringLiteral("twStatus")).AsInteger() == Seen.Status && date("twGestart") == Seen.Gestart &&
           date("twGestopt") == Seen.Gestopt && date("twTijdGestopt") == Seen.TijdGestopt;
}

// For a correction from 01-03 to 08-03 the row keeps 01-03 here, and SaveStart writes 08-03 once
// the message exists. The stop dates of a restarted allocation also stay until then. An exception
// is logged and returned as false, which Edit handles like a changed row.
bool TFEditStartInd::ClaimStart(const TSeen& Seen, const QDate& Start) {
    try {
        db::Transaction transaction(FData->DBConnection);
        if (!StillAsSeen(Seen)) return false;
        // A correction removes the start sent before, which twGestart holds until the new one is sent.
        EditStartIndMust(FData->WriteQuery(QStringLiteral("update indhistory set twStatus = 4, twGestart = :S where Ident = :I"),
                               {{QStringLiteral("S"), Correctie ? Seen.Gestart : Start},
                                {QStringLiteral("I"), Seen.Ident}}),
             "start of the allocation");
        transaction.Commit();
        return true;
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFEditStartInd.ClaimStart>: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// A correction to the same date is refused outright, while a date problem can be overruled with
// answer 6. With begin date 10-03, start 10-03 passes on or after that day; on 08-03 the question
// is asked.
bool TFEditStartInd::CanAccept() {
    if (!row_) return true;
    const QDate start = EStartDate->date();
    if (Correctie && start == row_->FieldByName(QStringLiteral("twGestart")).AsDate()) {
        FMess->Message(QStringLiteral("Startdatum mag niet gelijk zijn aan de startdatum uit het vorige bericht."), 1);
        return false;
    }
    const QDate begin = row_->FieldByName(QStringLiteral("BeginDate")).AsDate();
    if (QDate::currentDate() >= begin && start >= begin) return true;
    return FMess->Message(QStringLiteral("Het start-bericht kan pas verzonden worden op of na de begindatum en de "
                                         "startdatum moet op of na de begindatum liggen!. Wil je toch een startbericht "
                                         "genereren?"),
                          0, 1) == 6;
}

// The same text goes into the row's journal and into the client's history line, so it is built
// once.
QString TFEditStartInd::StartJournaal(const QString& BerichtId, const db::Dataset& Q, const QDate& Start) const {
    return startstop::JournaalLines(
        {TFObj_WMO::JournaalDate(Correctie ? QStringLiteral("Start zorg correctie") : QStringLiteral("Start zorg"),
                                 QDate::currentDate()),
         QStringLiteral("Bericht: ") + BerichtId,
         QStringLiteral("Toewijzing: ") + Q.FieldByName(QStringLiteral("ToewijzingNummer")).AsString(),
         (Correctie ? QStringLiteral("Startdatum gecorrigeerd naar ") : QStringLiteral("Startdatum: ")) + EditStartIndDmy(Start),
         TFObj_WMO::JournaalEndLine()});
}

void TFEditStartInd::SaveStart(db::Dataset& Q, const QString& BerichtId, const QDate& Start) {
    const QString journaal = StartJournaal(BerichtId, Q, Start);
    const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const int product = Q.FieldByName(QStringLiteral("ZinPGB")).AsInteger();
    const QString nr = Q.FieldByName(QStringLiteral("ToewijzingNummer")).AsString();
    if (!FEditHist) FEditHist = new TFEditHist;
    // The row, the other rows of the allocation and the history line go together.
    try {
        db::Transaction transaction(FData->DBConnection);
        Q.Edit();
        Q.FieldByName(QStringLiteral("twStatus")).SetAsInteger(4);
        // The journal as stored, not as this list last read it: another workstation's entry stays.
        Q.FieldByName(QStringLiteral("twJournaal")).SetAsString(journaal + StoredJournaal(Q));
        // Clearing both stop dates matters for a restart, where the row still holds those of the
        // earlier stop.
        Q.FieldByName(QStringLiteral("twGestopt")).SetAsDate(NoDate());
        Q.FieldByName(QStringLiteral("twTijdGestopt")).SetAsDate(NoDate());
        Q.FieldByName(QStringLiteral("twGestart")).SetAsDate(Start);
        // A failed Post is detected by the fail count moving; comparing it with the count taken
        // just before makes the failure end the transaction.
        const int fails = FData->FailCount();
        Q.Post();
        EditStartIndMust(FData->FailCount() == fails, "allocation row");
        EditStartIndMust(startstop::CopyToAllocation(
                 Q, {QStringLiteral("twStatus"), QStringLiteral("twJournaal"), QStringLiteral("twGestopt"),
                     QStringLiteral("twTijdGestopt"), QStringLiteral("twGestart")}),
             "rows of the allocation");
        EditStartIndMust(FEditHist->InsertItem(client, HisClient, QDateTime(QDate::currentDate(), QTime(0, 0)),
                                   QStringLiteral("Start-zorg-bericht voor toewijzing '") + nr +
                                       QStringLiteral("' is aangemaakt."),
                                   product, journaal),
             "history line");
        transaction.Commit();
        FData->FlushDeferredLog();
    } catch (const std::exception& e) {
        // The transaction object is already gone when this block runs. Edit mode is cancelled
        // before the reload, so the list shows what the database holds instead of the values that
        // weren't saved.
        if (Q.InEditMode()) Q.Cancel();
        FData->SysLog(1, QStringLiteral("<TFEditStartInd.SaveStart>: ") + QString::fromUtf8(e.what()));
        FData->FlushDeferredLog();
        TFData::ReFresh(Q);
        // The message exists by now and isn't withdrawn, so the user is told its id and that the
        // start wasn't recorded with it.
        FMess->Message(QStringLiteral("Het startbericht ") + BerichtId +
                           QStringLiteral(" is aangemaakt, maar de start kon niet bij de indicatie vastgelegd worden."),
                       1);
    }
}
