// TFEditStopInd: the stop of care on one allocation, for good or for a while, with its stop
// message (307).
#include "indications/edit_stop_ind.h"

#include "core/procs/bg_procs.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_hist.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "indications/edit_start_ind.h"
#include "messaging/obj_wmo.h"
#include "indications/start_stop_zorg.h"
#include "messaging/writer/wmo_bericht_gen.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

// Takes a stop date and reason for the current allocation row and carries the stop through in two
// separate transactions, with the message generated between them. Edit checks the status, takes a
// snapshot of the row and shows the dialog; CanAccept judges the input against row_. ClaimStop
// then stores the reason and the new status, after which SaveStop records the message, or
// ReleaseStop undoes the status when the generator returned an empty id. volwassen_ selects the
// reason list and must be set before a pick-list position is interpreted. The database steps
// report failure by throwing, and Together turns that into a logged false.
TFEditStopInd* FEditStopInd = nullptr;

namespace {

QString EditStopIndDmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

QDateEdit* EditStopIndDateEdit(QWidget* parent, const char* name) {
    auto* e = new QDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    e->setCalendarPopup(true);
    return e;
}

// Turns a false result into an exception, so that the surrounding Together leaves its block before
// the commit.
void EditStopIndMust(bool ok, const char* what) {
    if (!ok) throw db::DbError(QStringLiteral("failed: ") + QLatin1String(what));
}

// A position has meaning only within one of these two lists, so a caller must pass the same flag
// with which the combo box was filled.
EnumTable Reasons(bool volwassen) { return volwassen ? Enum_RedenEindeWMO : Enum_RedenEindeJW; }

int Status(const db::Dataset& Q) { return Q.FieldByName(QStringLiteral("twStatus")).AsInteger(); }

// Runs the writes of one step together; a failure is logged, the row read again and told.
bool Together(db::Dataset& Q, const char* where, const std::function<void()>& work) {
    // The transaction object lives inside the try block, so it is already destroyed when the
    // handler runs: the logging and rereading there happen after the transaction has ended.
    try {
        db::Transaction transaction(FData->DBConnection);
        work();
        transaction.Commit();
        FData->FlushDeferredLog();
        return true;
    } catch (const std::exception& e) {
        // The work may have thrown between Edit and Post; the half-made edit is dropped before the
        // row is read again.
        if (Q.InEditMode()) Q.Cancel();
        FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
        FData->FlushDeferredLog();
        TFData::ReFresh(Q);
        return false;
    }
}

// Compares FData's fail counter before and after Post, so that a failure which Post merely counts
// also becomes an exception and prevents the commit.
void PostChecked(db::Dataset& Q, const char* what) {
    const int fails = FData->FailCount();
    Q.Post();
    EditStopIndMust(FData->FailCount() == fails, what);
}

}  // namespace

// Builds the controls once; Edit refills them on each call, because the dialog is kept between
// uses.
TFEditStopInd::TFEditStopInd(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditStopInd"));
    setWindowTitle(QStringLiteral("Reden van afwijzing"));
    LclName = new QLabel(this);
    LclName->setObjectName(QStringLiteral("LclName"));
    EStopDate = EditStopIndDateEdit(this, "EStopDate");
    cbReden = new QComboBox(this);
    cbReden->setObjectName(QStringLiteral("cbReden"));
    cbReden->setMaxVisibleItems(15);
    EStartDate = EditStopIndDateEdit(this, "EStartDate");
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Stopdatum:"), this), 0, 0);
    grid->addWidget(EStopDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Reden van stoppen:"), this), 1, 0);
    grid->addWidget(cbReden, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Startdatum:"), this), 2, 0);
    grid->addWidget(EStartDate, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LclName);
    layout->addLayout(grid);
    // ButtonRow fills in BOK and BNOK, so it has to run before they are set as accept and cancel
    // buttons.
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EStopDate);
    SetLastControl(EStartDate);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Compares the code behind the position, not the position itself, since the two lists need not
// hold the temporary stop at the same place.
bool TFEditStopInd::IsTijdelijk(bool Volwassen, int Index) {
    return TFEnum().GetActCode(Reasons(Volwassen), Index) == QLatin1String("20");
}

// Status 4 (started) and 9 (temporarily stopped) pass without a question. Status 7 (stopped for
// good) and other values need the user's consent, which is a reply of 6.
bool TFEditStopInd::CheckStatus(db::Dataset& Q) {
    const int status = Status(Q);
    if (status == 4 || status == 9) return true;
    if (status == 7)
        return FMess->Message(QStringLiteral("Deze indicatie is al gestopt. Er mag geen tweede stop bericht verstuurd "
                                             "worden. Wil je toch een stopbericht genereren?"),
                              0, 1) == 6;
    return FMess->Message(QStringLiteral("Deze indicatie is niet gestart of niet tijdelijk gestopt. Er kan geen stop "
                                         "bericht verstuurd worden. Wil je toch een stopbericht genereren?"),
                          0, 1) == 6;
}

// Returns false when there is no row, the status question is declined or the dialog is cancelled.
// After acceptance it returns true even if the claim fails, no message is produced or the repeated
// question is declined, so the result does not prove that a stop was recorded.
bool TFEditStopInd::Edit(db::Dataset& Q, const QString& clName, int UitzorgIndex, bool InFile) {
    Q_UNUSED(UitzorgIndex);
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    LclName->setText(QStringLiteral("Stopbericht voor client: ") + clName + QStringLiteral(", Toewijzing: ") +
                     Q.FieldByName(QStringLiteral("ToewijzingNummer")).AsString());
    // Another workstation may have stopped it meanwhile: asked about the row as it is.
    FData->RefreshLocate(Q, QStringLiteral("Ident"));
    if (!CheckStatus(Q)) return false;
    // Taken from the same refreshed row the question was about; ClaimStop later compares it with
    // the stored row.
    TFEditStartInd::TSeen seen = TFEditStartInd::Seen(Q);

    row_ = &Q;
    // Clears row_ on every way out of Edit, early returns and exceptions included, so CanAccept
    // cannot reach a dataset the caller may have closed since.
    struct Unbind {
        db::Dataset*& row;
        ~Unbind() { row = nullptr; }
    } unbind{row_};
    volwassen_ = Q.FieldByName(QStringLiteral("Volwassen")).AsInteger() != 0;
    EStartDate->setDate(Q.FieldByName(QStringLiteral("twGestart")).AsDate());
    EStopDate->setDate(Q.FieldByName(QStringLiteral("EndDate")).AsDate());
    cbReden->clear();
    TFEnum().FillActEnum(Reasons(volwassen_), cbReden);
    const int stored = Q.FieldByName(QStringLiteral("twStopIndex")).AsInteger();
    // A stored position outside the list falls back to the first reason: with 10 entries, both -1
    // and 12 give 0. With an empty list the combo box stays at -1, which CanAccept refuses.
    cbReden->setCurrentIndex(stored >= 0 && stored < cbReden->count() ? stored : 0);
    ShowModal();
    if (!Accept) return false;

    // Read once after the dialog closes; both claim attempts, the message and the stored record
    // use these same values.
    const int index = cbReden->currentIndex();
    const QDate start = EStartDate->date();
    const QDate stop = EStopDate->date();
    // The stop is claimed on the row as it was seen, so two workstations never both stop it:
    // stopped or started elsewhere meanwhile, this one is asked again about the row as it is now.
    Claim claim = ClaimStop(Q, seen, index, stop);
    // One retry only: the row is reread, the status question asked again and a new snapshot taken,
    // since the old one could never match. A second change ends the attempt without a message.
    if (claim == Claim::Changed) {
        FData->RefreshLocate(Q, QStringLiteral("Ident"));
        if (!CheckStatus(Q)) return Accept;
        seen = TFEditStartInd::Seen(Q);
        claim = ClaimStop(Q, seen, index, stop);
        if (claim == Claim::Changed) {
            FMess->Message(QStringLiteral("De indicatie is intussen op een andere werkplek gewijzigd. Er is geen "
                                          "stopbericht aangemaakt; probeer het opnieuw."),
                           1);
            FData->RefreshLocate(Q, QStringLiteral("Ident"));
            return Accept;
        }
    }
    // The claim was not committed, so ending here leaves no message without a stop behind it.
    if (claim == Claim::Failed) {
        FMess->Message(editdlg::kNotSaved, 1);  // nothing is sent
        return Accept;
    }

    // Q keeps the row as it was before the claim: the message repeats the earlier stop from it.
    const bool correctie = seen.Status == 9;
    // Runs between the two transactions, so the row is not kept locked while the message is made.
    // The id decides what follows: empty undoes the claim, anything else is recorded.
    const QString id =
        TFWMOBericht_GenBericht::Instance()->GenereerWMOStop(Q, correctie, start, stop, index, InFile);
    if (!id.isEmpty()) {
        // The claim changed the row after Q read it: the stop is stored on the row as it is now.
        FData->RefreshLocate(Q, QStringLiteral("Ident"));
        SaveStop(Q, id, start, stop, index);
    } else {
        ReleaseStop(Q, seen, index);
    }
    return Accept;
}

// Two cases are refused outright: no reason chosen and a stop date after the end date. The other
// checks are questions that the user can override with a reply of 6. The status comes from the row
// as Edit last read it; changes made elsewhere meanwhile are left to ClaimStop.
bool TFEditStopInd::CanAccept() {
    if (!row_) return true;
    const int index = cbReden->currentIndex();
    const bool tijdelijk = IsTijdelijk(volwassen_, index);
    const int status = Status(*row_);
    const QDate stop = EStopDate->date();
    if (index < 0) return false;
    if (tijdelijk && status == 9 &&
        FMess->Message(QStringLiteral("De status is al \"Tijdelijk gestopt\". Hierna mag niet nogmaals een \"Tijdelijk "
                                      "stop\" bericht verzonden worden. Tijdelijk stop bericht toch genereren?"),
                       1, 1) != 6)
        return false;
    // Today passes without a question; tomorrow asks.
    if (stop > QDate::currentDate() &&
        FMess->Message(QStringLiteral("De stop datum mag niet in de toekomst liggen! Wil je toch een stopbericht "
                                      "genereren?"),
                       1, 1) != 6)
        return false;
    // An indication without end date (the empty date) has no period to leave.
    const QDate end = row_->FieldByName(QStringLiteral("EndDate")).AsDate();
    // The end date itself is still allowed: with an end date of 30-06, a stop on 30-06 passes and
    // one on 01-07 is refused.
    if (end != NoDate() && stop > end) {
        FMess->Message(QStringLiteral("De einddatum mag niet buiten de toewijzingsperiode liggen!"), 1);
        return false;
    }
    const QDate tijdGestopt = row_->FieldByName(QStringLiteral("twTijdGestopt")).AsDate();
    // Applies when a temporary stop becomes final. With a temporary stop on 10-05, a final stop on
    // 09-05 asks for consent, while 10-05 passes.
    if (!tijdelijk && status == 9 && stop < tijdGestopt &&
        FMess->Message(QStringLiteral("Het definitief stop-bericht kan pas verzonden worden op of na de tijdelijke "
                                      "Stopdatum (") +
                           EditStopIndDmy(tijdGestopt) + QStringLiteral(")! Wil je toch een stopbericht genereren?"),
                       1, 1) != 6)
        return false;
    return true;
}

TFEditStopInd::Claim TFEditStopInd::ClaimStop(db::Dataset& Q, const TFEditStartInd::TSeen& Seen, int Index,
                                               const QDate& Stop) {
    // Together reports just success or failure, so this flag carries the third outcome out of the
    // lambda. A changed row returns early and commits a transaction in which nothing was written.
    bool changed = false;
    const bool ok = Together(Q, "TFEditStopInd.ClaimStop", [&] {
        // Locked from here to the commit: the other workstation waits, then sees this stop.
        if (!TFEditStartInd::StillAsSeen(Seen)) {
            changed = true;
            return;
        }
        if (BeforeStopWrite) BeforeStopWrite();
        // Shares the transaction with the status update below: if either fails, neither the reason
        // nor the stop is committed.
        StoreReasonRows(Q, Index);
        const bool tijdelijk = IsTijdelijk(volwassen_, Index);
        // A temporary stop sets status 9 and twTijdGestopt, a final one status 7 and twGestopt;
        // the other date column is left alone. Going from status 4 to a final stop thus writes 7
        // where twStatus is still 4. The update bypasses Q, which keeps showing the earlier status
        // until it is reread.
        EditStopIndMust(FData->WriteQuery(QStringLiteral("update indhistory set twStatus = :N, %1 = :D where Ident = :I and "
                                              "twStatus = :S")
                                   .arg(tijdelijk ? QStringLiteral("twTijdGestopt") : QStringLiteral("twGestopt")),
                               {{QStringLiteral("N"), tijdelijk ? 9 : 7},
                                {QStringLiteral("D"), Stop},
                                {QStringLiteral("I"), Seen.Ident},
                                {QStringLiteral("S"), Seen.Status}}),
             "stop of the allocation");
    });
    // Failure is tested first, because the commit can still fail after the flag was set.
    if (!ok) return Claim::Failed;
    return changed ? Claim::Changed : Claim::Claimed;
}

// Restores the status and both stop dates from the snapshot; the reason written by StoreReasonRows
// stays. Index must be the one given to ClaimStop, since it determines the claimed status to look
// for: a row seen at 4 and claimed as temporary goes from 9 back to 4. This runs outside Together,
// so a failure is logged here and not thrown.
void TFEditStopInd::ReleaseStop(db::Dataset& Q, const TFEditStartInd::TSeen& Seen, int Index) {
    const bool tijdelijk = IsTijdelijk(volwassen_, Index);
    // Only the claim of this dialog: a row changed since is left as it is.
    if (!FData->WriteQuery(QStringLiteral("update indhistory set twStatus = :S, twGestopt = :G, twTijdGestopt = :T "
                                          "where Ident = :I and twStatus = :N"),
                           {{QStringLiteral("S"), Seen.Status},
                            {QStringLiteral("G"), Seen.Gestopt},
                            {QStringLiteral("T"), Seen.TijdGestopt},
                            {QStringLiteral("I"), Seen.Ident},
                            {QStringLiteral("N"), tijdelijk ? 9 : 7}}))
        FData->SysLog(1, QStringLiteral("<TFEditStopInd.ReleaseStop>: the allocation row was not put back"));
    FData->RefreshLocate(Q, QStringLiteral("Ident"));
}

// Needs the caller's transaction: a failure throws, and the caller must then undo what was already
// written.
void TFEditStopInd::StoreReasonRows(db::Dataset& Q, int Index) {
    Q.Edit();
    Q.FieldByName(QStringLiteral("twStopIndex")).SetAsInteger(Index);
    // A piece or euro product per looptijd that ends early loses its end-declaration share.
    if (!TFObj_WMO::IsTijdInd(Q.FieldByName(QStringLiteral("Eh")).AsInteger()) &&
        Q.FieldByName(QStringLiteral("Frequentie")).AsInteger() == 6 && Index > 0 &&
        Q.FieldByName(QStringLiteral("EindDecl_Id")).AsInteger() == 0 &&
        Q.FieldByName(QStringLiteral("EindDeclPerc")).AsFloat() != 0)
        Q.FieldByName(QStringLiteral("EindDeclPerc")).SetAsFloat(0);
    // Posted before the copy, so a failed post ends the step before the other rows are touched.
    PostChecked(Q, "stop reason");
    // The other rows of the allocation get the state from before this stop.
    EditStopIndMust(startstop::CopyToAllocation(Q, {QStringLiteral("twStatus"), QStringLiteral("twJournaal"),
                                         QStringLiteral("twGestopt"), QStringLiteral("twTijdGestopt"),
                                         QStringLiteral("twStopIndex")}),
         "rows of the allocation");
}

// Expects Q to be reread after the claim, as Edit does. The journal text is built once and goes
// into both the allocation row and the client's history.
void TFEditStopInd::SaveStop(db::Dataset& Q, const QString& BerichtId, const QDate& Start, const QDate& Stop,
                             int Index) {
    const bool tijdelijk = IsTijdelijk(volwassen_, Index);
    const QDate end = Q.FieldByName(QStringLiteral("EndDate")).AsDate();
    QString aanpassing;
    bool moveEnd = false;
    // Asked before the transaction starts, so no lock is held while the user decides. A temporary
    // stop never moves the end date.
    if (!tijdelijk && Stop != end &&
        FMess->Message(QStringLiteral("De einddatum van de indicatie en de stopdatum zijn niet gelijk. De einddatum van "
                                      "de indicatie aanpassen aan de stopdatum?"),
                       3, 1) == 6) {
        moveEnd = true;
        aanpassing = QStringLiteral("Einddatum van de indicatie aangepast aan de stopdatum (van ") + EditStopIndDmy(end) +
                     QStringLiteral(" naar ") + EditStopIndDmy(Stop) + QStringLiteral(").");
    }
    const QString nr = Q.FieldByName(QStringLiteral("ToewijzingNummer")).AsString();
    const QString journaal = startstop::JournaalLines(
        {TFObj_WMO::JournaalDate(tijdelijk ? QStringLiteral("Tijdelijke stop zorg") : QStringLiteral("Stop zorg"),
                                 QDate::currentDate()),
         QStringLiteral("Bericht: ") + BerichtId, QStringLiteral("Toewijzing: ") + nr,
         QStringLiteral("Stopdatum: ") + EditStopIndDmy(Stop),
         QStringLiteral("Stop-reden: ") + TFEnum().GetActStr(Reasons(volwassen_), Index), aanpassing,
         TFObj_WMO::JournaalEndLine()});
    const int client = Q.FieldByName(QStringLiteral("Client_Id")).AsInteger();
    const int product = Q.FieldByName(QStringLiteral("ZinPGB")).AsInteger();
    if (!FEditHist) FEditHist = new TFEditHist;
    // The allocation row and the history line are saved together, or neither is.
    const bool ok = Together(Q, "TFEditStopInd.SaveStop", [&] {
        Q.Edit();
        if (moveEnd) Q.FieldByName(QStringLiteral("EndDate")).SetAsDate(Stop);
        if (tijdelijk) {
            // The same status and date column that ClaimStop wrote, now saved through Q together
            // with the journal and the sent record.
            Q.FieldByName(QStringLiteral("twStatus")).SetAsInteger(9);
            Q.FieldByName(QStringLiteral("twTijdGestopt")).SetAsDate(Stop);
        } else {
            Q.FieldByName(QStringLiteral("twStatus")).SetAsInteger(7);
            Q.FieldByName(QStringLiteral("twGestopt")).SetAsDate(Stop);
        }
        // The journal as stored: another workstation's entry stays.
        Q.FieldByName(QStringLiteral("twJournaal")).SetAsString(journaal + TFEditStartInd::StoredJournaal(Q));
        // The stop record as sent: a later correction removes exactly this one.
        Q.FieldByName(QStringLiteral("twStopBegin")).SetAsDate(Start);
        Q.FieldByName(QStringLiteral("twStopEinde")).SetAsDate(Stop);
        // Stored as the reason's code, which, unlike twStopIndex, can be read without knowing the
        // order of the pick list.
        Q.FieldByName(QStringLiteral("twStopReden")).SetAsString(TFEnum().GetActCode(Reasons(volwassen_), Index));
        PostChecked(Q, "allocation row");
        EditStopIndMust(FEditHist->InsertItem(client, HisClient, QDateTime(QDate::currentDate(), QTime(0, 0)),
                                   QStringLiteral("Stop-zorg-bericht voor toewijzing '") + nr +
                                       QStringLiteral("' is aangemaakt."),
                                   product, journaal),
             "history line");
    });
    // The message already exists and the claim is committed, so neither is undone here; the user
    // gets the message id to follow it up.
    if (!ok)
        FMess->Message(QStringLiteral("Het stopbericht ") + BerichtId +
                           QStringLiteral(" is aangemaakt, maar de stop kon niet bij de indicatie vastgelegd worden."),
                       1);
}
