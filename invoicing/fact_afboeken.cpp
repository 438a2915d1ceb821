// TFFactAfboeken: payment bookings on invoices.
#include "invoicing/fact_afboeken.h"

#include "invoicing/edit_factuur.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_edit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <optional>

// Books payments on invoices and reverses them. Afboeken shows the open amount in the dialog,
// CanAccept checks the input and leaves the amount in typed_, and after the questions about sign,
// overpayment and confirmation one update statement stores the booking. Afboeken and Terugboeken
// write only if the row still holds the values read beforehand, and reread the list afterwards.
// FactVoldaan marks an invoice as paid without a dialog or that comparison, and reports failure by
// an exception.
TFFactAfboeken* FFactAfboeken = nullptr;

namespace {

const QString kAfbIdent = QStringLiteral("Ident");

QLabel* AfbLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QString AfbText(db::Dataset& Q, const char* column) { return Q.FieldByName(QLatin1String(column)).AsString(); }

db::Currency AfbAmount(db::Dataset& Q, const char* column) {
    return TFEditFactuur::Amount(Q.FieldByName(QLatin1String(column)));
}

// One booking statement; true when it changed the row it was meant for.
bool AfbWrite(TFData& data, const QString& sql, const db::Params& params) {
    // The fail count is compared as well as the result. Callers compare it again to tell a
    // database error from an update that matched no row, so a failing statement must raise it.
    const int failsBefore = data.FailCount();
    return data.WriteQuery(sql, params) && data.FailCount() == failsBefore && data.UpdQuery->RowsAffected() == 1;
}

void AfbReread(db::Dataset& Q, const QVariant& id) {
    Q.Refresh();
    Q.Locate(kAfbIdent, id);
}

}  // namespace

// ETegenRek is the only input bound to the dataset, through DS; the amount and the date are plain
// controls that Afboeken fills and reads itself.
TFFactAfboeken::TFFactAfboeken(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FFactAfboeken"));
    setWindowTitle(QStringLiteral("Factuur afboeken"));
    LNaam = AfbLabel(this, "LNaam");
    LFactNum = AfbLabel(this, "LFactNum");
    LDatum = AfbLabel(this, "LDatum");
    LBetreft = AfbLabel(this, "LBetreft");
    LTotaal = AfbLabel(this, "LTotaal");
    LAlBetaald = AfbLabel(this, "LAlBetaald");
    LNogBetalen = AfbLabel(this, "LNogBetalen");
    EBetaald = new QLineEdit(this);
    EBetaald->setObjectName(QStringLiteral("EBetaald"));
    EBetaald->setAlignment(Qt::AlignRight);
    EBetaald->setMaximumWidth(140);
    EBetDate = new ui::DateEdit(this);
    EBetDate->setObjectName(QStringLiteral("EBetDate"));
    ETegenRek = new ui::DBEdit(this);
    ETegenRek->setObjectName(QStringLiteral("ETegenRek"));
    ETegenRek->SetDataSource(&DS);
    ETegenRek->SetDataField(QStringLiteral("Tegen_Rek"));

    auto* grid = new QGridLayout;
    int row = 0;
    auto add = [&](const char* caption, QWidget* w) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row++, 1);
    };
    add("Opdrachtgever:", LNaam);
    auto* numDate = new QWidget(this);
    auto* numRow = new QHBoxLayout(numDate);
    numRow->setContentsMargins(0, 0, 0, 0);
    numRow->addWidget(LFactNum);
    numRow->addStretch();
    numRow->addWidget(new QLabel(QStringLiteral("Datum:"), this));
    numRow->addWidget(LDatum);
    add("Factuurnr.:", numDate);
    add("Betreft:", LBetreft);
    add("Factuurbedrag:", LTotaal);
    add("Al betaald:", LAlBetaald);
    add("Nog betalen:", LNogBetalen);
    add("Betaald:", EBetaald);
    add("Betaaldatum:", EBetDate);
    add("Tegenrekening:", ETegenRek);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EBetaald);
    SetLastControl(ETegenRek);
}


void TFFactAfboeken::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    EBetaald->setFocus();
    // The proposed amount is selected, so typing replaces it at once.
    EBetaald->selectAll();
}

// Stops the dialog from closing on input that cannot be booked. The amount stays in typed_, from
// which Afboeken takes it after the dialog has closed.
bool TFFactAfboeken::CanAccept() {
    if (!editdlg::ReadTypedAmount(EBetaald, typed_)) return false;
    if (!typed_) {
        FMess->Message(kNoAmount, 1);
        EBetaald->setFocus();
        return false;
    }
    const QString rek = ETegenRek->text().trimmed();
    // An empty account number is allowed; only one that was filled in has to pass the IBAN check.
    if (!rek.isEmpty() && !TFCvsComProc::IbanCheck(rek)) {
        FMess->Message(QLatin1Char('"') + rek + kNoIban, 1);
        ETegenRek->setFocus();
        ETegenRek->selectAll();
        return false;
    }
    return true;
}

bool TFFactAfboeken::IsFull(db::Currency x, db::Currency Nog) {
    // A credit invoice is paid back: both amounts below zero, compared by their size.
    if (Nog < db::Currency()) return -x > -Nog - db::Currency::FromRaw(db::Currency::Scale / 100);
    return x > Nog - db::Currency::FromRaw(db::Currency::Scale / 100);
}

// A payment must have the sign of the invoice total: -10 on an invoice of 100 is wrong, as is 10
// on one of -100. A zero amount or a zero total passes.
bool TFFactAfboeken::WrongSign(db::Currency x, db::Currency Totaal) {
    return (Totaal > db::Currency() && x < db::Currency()) || (Totaal < db::Currency() && x > db::Currency());
}

// Bedrag is the invoice total, not the payment; the payment is typed in the dialog. Returns true
// only when the booking was stored.
bool TFFactAfboeken::Afboeken(db::Dataset& Q, db::Currency Bedrag) {
    Accept = false;
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    Q.CheckBrowseMode();
    // Connects ETegenRek to the current row of Q, so the account number is shown from and typed
    // into that row.
    editdlg::Attach attach(DS, Q);
    const QVariant id = Q.FieldByName(kAfbIdent).Value();
    // These values are read before the dialog opens and return as conditions in the update, so
    // they must not be read again later.
    const db::Currency paidBefore = AfbAmount(Q, "BetBedrag");
    const bool betaaldBefore = Q.FieldByName(QStringLiteral("Betaald")).AsInteger() != 0;
    const QString num = AfbText(Q, "FactNum");
    // Opened only so that ETegenRek can take input; this edit is always cancelled and the booking
    // goes through a separate statement.
    Q.Edit();
    Totaal = Bedrag;
    // What is still open: a total of 100.00 with 40.00 already paid leaves 60.00, which is also
    // proposed as the payment.
    NogBetalen = Bedrag - paidBefore;
    LNaam->setText(AfbText(Q, "Naam"));
    LFactNum->setText(num);
    LDatum->setText(Q.FieldByName(QStringLiteral("FactDate")).AsDate().toString(QStringLiteral("dd-MM-yyyy")));
    LBetreft->setText(AfbText(Q, "Omschrijving"));
    LTotaal->setText(Totaal.FormatDutch(2));
    LAlBetaald->setText(paidBefore.FormatDutch(2));
    LNogBetalen->setText(NogBetalen.FormatDutch(2));
    EBetaald->setText(NogBetalen.FormatDutch(2));
    EBetDate->setDate(QDate::currentDate());
    ShowModal();
    // Gives up the edit on Q and returns false, so an early exit can return its result directly.
    auto undo = [&] {
        if (Q.InEditMode()) Q.Cancel();
        return false;
    };
    if (!Accept) return undo();
    // CanAccept read the amount; the dialog does not close on one it refused.
    if (!typed_) {
        FMess->Message(kNoAmount, 1);
        return undo();
    }
    const db::Currency x = *typed_;
    if (WrongSign(x, Totaal)) {
        FMess->Message((Totaal < db::Currency() ? kCreditSign : kDebitSign).arg(x.FormatDutch(2), Totaal.FormatDutch(2)), 1);
        return undo();
    }
    // More than is still open: asked, a typing error is more likely than a payment too many.
    const db::Currency over = Totaal < db::Currency() ? NogBetalen - x : x - NogBetalen;
    if (over > db::Currency() &&
        FMess->Message(kOverpaid.arg(x.FormatDutch(2), NogBetalen.FormatDutch(2), over.FormatDutch(2)), 3, 1) != 6)
        return undo();
    const bool full = IsFull(x, NogBetalen);
    const QString question = QStringLiteral("Wil je van Factuur met nummer \"") + num + QStringLiteral("\" het bedrag € ") +
                             x.FormatDutch(2) + QStringLiteral(" afboeken? ") + u'\n' +
                             (full ? QStringLiteral("Hiermee is de factuur VOLLEDIG voldaan !")
                                   : QStringLiteral("Hiermee is de factuur GEDEELTELIJK voldaan."));
    if (FMess->Message(question, 3, 1) != 6) return undo();
    // Must be read before undo, since cancelling the edit throws away the account number typed in
    // the dialog.
    const QString tegenRek = AfbText(Q, "Tegen_Rek");
    undo();
    // Only on the state the dialog showed: a booking of another workstation in between is not
    // overwritten, and the same payment is never booked twice.
    const int failsBefore = FData->FailCount();
    const bool stored = AfbWrite(
        *FData,
        QStringLiteral("update factuur set BetBedrag = :Paid, Betaald = :Full, BetDate = :Date, Tegen_Rek = :Rek "
                       "where Ident = :Id and BetBedrag = :Before and Betaald = :WasPaid"),
        {{QStringLiteral("Paid"), (paidBefore + x).RoundTo(2).ToString(db::Currency::Decimals)},
         {QStringLiteral("Full"), full ? 1 : 0},
         {QStringLiteral("Date"), EBetDate->date()},
         {QStringLiteral("Rek"), tegenRek},
         {QStringLiteral("Id"), id},
         {QStringLiteral("Before"), paidBefore.ToString(db::Currency::Decimals)},
         {QStringLiteral("WasPaid"), betaaldBefore ? 1 : 0}});
    // A raised fail count means the statement itself failed; otherwise no row matched the
    // conditions, so the invoice has changed since it was read.
    if (!stored) FMess->Message(FData->FailCount() != failsBefore ? kNotStored : kChanged, 1);
    // Also needed after a failure, so that the user sees the current state before trying again.
    AfbReread(Q, id);
    return stored;
}

// Clears only the Betaald flag; the paid amount, the date and the account number keep their stored
// values.
bool TFFactAfboeken::Terugboeken(db::Dataset& Q) {
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    Q.CheckBrowseMode();
    const QVariant id = Q.FieldByName(kAfbIdent).Value();
    const db::Currency paidShown = AfbAmount(Q, "BetBedrag");
    const bool betaaldShown = Q.FieldByName(QStringLiteral("Betaald")).AsInteger() != 0;
    if (FMess->Message(QStringLiteral("Wil je Factuur met nummer \"") + AfbText(Q, "FactNum") +
                           QStringLiteral("\" terugboeken? "),
                       3, 1) != 6)
        return false;
    // Only the booking the list showed: one changed or reversed on another workstation meanwhile
    // is not reopened on the strength of this copy.
    const int failsBefore = FData->FailCount();
    const bool stored = AfbWrite(
        *FData, QStringLiteral("update factuur set Betaald = 0 where Ident = :Id and Betaald = :WasPaid and BetBedrag = :Shown"),
        {{QStringLiteral("Id"), id},
         {QStringLiteral("WasPaid"), betaaldShown ? 1 : 0},
         {QStringLiteral("Shown"), paidShown.ToString(db::Currency::Decimals)}});
    if (!stored) FMess->Message(FData->FailCount() != failsBefore ? kNotStored : kReversalChanged, 1);
    AfbReread(Q, id);
    return stored;
}

// Replaces the paid amount by Bedrag instead of adding to it, and leaves BetDate and Tegen_Rek as
// they are. Without Data the shared FData is used. Failure is thrown as a FactuurError and no
// message is shown, so the caller has to catch it.
void TFFactAfboeken::FactVoldaan(int FactId, db::Currency Bedrag, TFData* Data) {
    TFData* data = Data ? Data : FData;
    if (!data) throw FactuurError("Geen verbinding met de database.");
    if (!AfbWrite(*data, QStringLiteral("update factuur set BetBedrag = :Paid, Betaald = 1 where Ident = :Id"),
                  {{QStringLiteral("Paid"), Bedrag.RoundTo(2).ToString(db::Currency::Decimals)},
                   {QStringLiteral("Id"), FactId}}))
        throw FactuurError(kNotStored.toStdString());
}
