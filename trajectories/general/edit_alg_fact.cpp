// TFEditAlgFact: the invoice-plan items of a general trajectory and the spreading of its amount.
#include "trajectories/general/edit_alg_fact.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <stdexcept>

// Edits one invoice-plan row in a modal dialog and builds whole series of rows for a trajectory.
// Insert and Edit both go through Run, which binds the caller's open dataset to the dialog's data
// source for the time it is shown. InsFreq cuts the date range into periods and hands them to
// InsItems, which works out one amount, appends the rows and corrects the last, all inside one
// transaction. The money rules are free functions in algfact that touch no dataset. Callers pass
// an active plan dataset and keep its ownership.
TFEditAlgFact* FEditAlgFact = nullptr;

// Made on first use and then reused, so Accept and Mode still hold the previous call's values
// until the next call sets them.
TFEditAlgFact& EditAlgFact() {
    if (!FEditAlgFact) FEditAlgFact = new TFEditAlgFact;
    return *FEditAlgFact;
}

namespace algfact {

// From 1 January to 15 March 2024 in steps of one month this gives 1-31 January, 1-29 February and
// 1-15 March: the last period is cut off at End. Each item is invoiced on the last day of its own
// period.
std::vector<PlanItem> Periods(const QDate& Begin, const QDate& End, int Months) {
    std::vector<PlanItem> out;
    // Below one month the start never moves on.
    if (Months < 1 || !Begin.isValid() || !End.isValid()) return out;
    for (QDate start = Begin; End > start;) {
        const QDate next = start.addMonths(Months);
        QDate end = next.addDays(-1);
        if (end > End) end = End;
        out.push_back({end, start, end});
        start = next;
    }
    return out;
}

// With a Tarief of 1000, 100 planned already and 7 new items, 900 / 7 gives 128.57 each. The
// division needs Aantal above 0; without items the amount stays 0. When the plan already exceeds
// Tarief the difference is negative and becomes 0.
db::Currency PerBedrag(db::Currency Tarief, db::Currency FactBedrag, int FType, int Aantal) {
    db::Currency per;
    if (FType != 0)
        per = Tarief;
    else if (Aantal > 0)
        // Shared and rounded once, to cents.
        per = (Tarief - FactBedrag).Div(Aantal, 2);
    if (per.Sign() < 0) per = db::Currency();
    return TFCvsComProc::RoundEuro(per);
}

// Counts the other Aantal - 1 items at PerBedrag and leaves the remainder, rounding difference
// included, to the last one. In the example of 7 items: 1000 - 100 - 6 x 128.57 = 128.58.
db::Currency RestBedrag(db::Currency Tarief, db::Currency FactBedrag, db::Currency PerBedrag, int Aantal) {
    const db::Currency rest = TFCvsComProc::RoundEuro(Tarief - FactBedrag - PerBedrag * qint64(Aantal - 1));
    return rest.Sign() < 0 ? db::Currency() : rest;
}

// A double is converted as a number, other types through their text. Text that cannot be read as
// an amount gives 0, just like NULL.
db::Currency Money(const db::Field& f) {
    if (f.IsNull()) return {};
    const QVariant v = f.Value();
    if (v.typeId() == QMetaType::Double) return db::Currency::FromDouble(v.toDouble());
    return db::Currency::TryFromString(v.toString()).value_or(db::Currency());
}

}  // namespace algfact

namespace {

const QString kAlgFactIdent = QStringLiteral("Ident");

db::Field& AlgFactF(db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)); }

QString AlgFactAmount(db::Currency c) { return c.ToString(db::Currency::Decimals); }

QDate AlgFactMonthEnd(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

ui::DBDateEdit* AlgFactDate(QWidget* parent, db::DataSource* ds, const char* name, const char* field) {
    auto* e = new ui::DBDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(field));
    return e;
}

}  // namespace

TFEditAlgFact::TFEditAlgFact(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditAlgFact"));
    setWindowTitle(QStringLiteral("Wijzig factuurplanning"));
    // The editors are bound to DS, which has no dataset yet; Run attaches the caller's plan, so
    // the same controls serve whichever trajectory is open.
    EFactDatum = AlgFactDate(this, &DS, "EFactDatum", "FactDatum");
    auto* periode = new QGroupBox(QStringLiteral("Periode:"), this);
    periode->setObjectName(QStringLiteral("GPeriode"));
    EVanDate = AlgFactDate(periode, &DS, "EVanDate", "VanDate");
    ETotDate = AlgFactDate(periode, &DS, "ETotDate", "TotDate");
    auto* pl = new QGridLayout(periode);
    pl->addWidget(new QLabel(QStringLiteral("Van datum:"), periode), 0, 0);
    pl->addWidget(EVanDate, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("t/m datum:"), periode), 1, 0);
    pl->addWidget(ETotDate, 1, 1);
    LBedrag = new QLabel(QStringLiteral("Bedrag:"), this);
    LBedrag->setObjectName(QStringLiteral("LBedrag"));
    EBedrag = new ui::DBEdit(this);
    EBedrag->setObjectName(QStringLiteral("EBedrag"));
    EBedrag->SetDataSource(&DS);
    EBedrag->SetDataField(QStringLiteral("Bedrag"));
    EBedrag->setAlignment(Qt::AlignRight);
    EBedrag->setMaximumWidth(120);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Factuur datum:"), this), 0, 0);
    grid->addWidget(EFactDatum, 0, 1);
    grid->addWidget(periode, 1, 0, 1, 2);
    grid->addWidget(LBedrag, 2, 0);
    grid->addWidget(EBedrag, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    // The amount is what is typed most; Enter there accepts.
    SetFirstControl(EBedrag);
    SetLastControl(EBedrag);
}


// Equal dates pass, so a period of one day is allowed. An emptied date is refused with the same
// message as a reversed period.
bool TFEditAlgFact::CanAccept() {
    const QDate van = EVanDate->Date();
    const QDate tot = ETotDate->Date();
    if (!van.isValid() || !tot.isValid() || van > tot) {
        FMess->Message(kPeriodWrong, 1);
        return false;
    }
    return true;
}

// Accept is cleared first because the dialog is reused, and a leftover true would save a cancelled
// edit. The attachment to DS lasts until this method returns, so the save still happens with the
// controls bound.
bool TFEditAlgFact::Run(db::Dataset& Q, int FType) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    LBedrag->setText(FType != 0 ? QStringLiteral("Uurtarief:") : QStringLiteral("Bedrag:"));
    Q.CheckBrowseMode();
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    ShowModal();
    if (!Accept) {
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    // Read before the save and the refresh, so that the same row can be located again afterwards.
    // A row without an Ident yet is not looked for.
    const QVariant id = Q.FieldByName(kAlgFactIdent).Value();
    if (!editdlg::Save(Q)) return false;
    TFData::ReFresh(Q);
    if (!id.isNull()) Q.Locate(kAlgFactIdent, id);
    return true;
}

// On 10 February 2024 the proposal is invoice date 29 February and period 1 to 29 February. The
// row has no invoice number, which is how the plan marks an item as not invoiced yet. Run's result
// tells InsertRow whether the row may stay.
bool TFEditAlgFact::Insert(db::Dataset& Q, int TrajectId, int FType, db::Currency Bedrag) {
    Mode = 0;
    Accept = false;
    if (!Q.Active()) return false;
    const QDate today = QDate::currentDate();
    return editdlg::InsertRow(
        Q,
        [&](db::Dataset& q) {
            AlgFactF(q, "Traject_Id").SetAsInteger(TrajectId);
            AlgFactF(q, "FactDatum").SetAsDate(AlgFactMonthEnd(today));
            AlgFactF(q, "VanDate").SetAsDate(QDate(today.year(), today.month(), 1));
            AlgFactF(q, "TotDate").SetAsDate(AlgFactMonthEnd(today));
            AlgFactF(q, "Bedrag").SetAsString(AlgFactAmount(Bedrag));
            AlgFactF(q, "FactNum").SetAsString(QString());
        },
        [&] { return Run(Q, FType); });
}

bool TFEditAlgFact::Edit(db::Dataset& Q, int FType) {
    Mode = 1;
    return Run(Q, FType);
}

bool TFEditAlgFact::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    if (!editdlg::AskDelete(kDeleteQuestion)) return false;
    return editdlg::Remove(Q);
}

bool TFEditAlgFact::Del(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    return editdlg::Remove(Q);
}

// Handles no errors itself: a refused Post throws to InsPer, which reports it, or to InsItems,
// where it ends the whole series. After the Post the new row is the current one, which
// CalcRestBedrag relies on.
void TFEditAlgFact::Append(db::Dataset& Q, int TrajectId, db::Currency Bedrag, const QDate& Datum, const QDate& Van,
                           const QDate& Tot) {
    Q.Append();
    AlgFactF(Q, "Traject_Id").SetAsInteger(TrajectId);
    AlgFactF(Q, "FactDatum").SetAsDate(Datum);
    AlgFactF(Q, "VanDate").SetAsDate(Van);
    AlgFactF(Q, "TotDate").SetAsDate(Tot);
    AlgFactF(Q, "Bedrag").SetAsString(AlgFactAmount(Bedrag));
    AlgFactF(Q, "FactNum").SetAsString(QString());
    Q.Post();
}

bool TFEditAlgFact::InsPer(db::Dataset& Q, int TrajectId, int FType, db::Currency Bedrag, const QDate& Datum,
                           const QDate& BeginDate, const QDate& EndDate) {
    Q_UNUSED(FType);
    if (!Q.Active()) return false;
    try {
        Append(Q, TrajectId, Bedrag, Datum, BeginDate, EndDate);
        return true;
    } catch (const std::exception& e) {
        // The half-filled row is dropped before the refresh, so that the dataset leaves its edit
        // state first.
        if (Q.InEditMode()) Q.Cancel();
        if (FData) FData->SysLog(1, QStringLiteral("<TFEditAlgFact.InsPer>: ") + QString::fromUtf8(e.what()));
        TFData::ReFresh(Q);
        FMess->Message(editdlg::NotSavedText(e), 1);
        return false;
    }
}

// Must follow directly on the last Append, since it overwrites whichever row is current. Hourly
// items are left alone: their amount is a rate and has no total to add up to.
void TFEditAlgFact::CalcRestBedrag(db::Dataset& Q, db::Currency Tarief, db::Currency FactBedrag, db::Currency PerBedrag,
                                   int FType, int Aantal) {
    if (FType != 0 || Aantal < 1 || !Q.Active() || Q.IsEmpty()) return;
    Q.Edit();
    AlgFactF(Q, "Bedrag").SetAsString(AlgFactAmount(algfact::RestBedrag(Tarief, FactBedrag, PerBedrag, Aantal)));
    Q.Post();
}

bool TFEditAlgFact::InsItems(db::Dataset& Q, int TrajectId, int FType, db::Currency Tarief,
                             const std::vector<algfact::PlanItem>& Items) {
    if (!FData || !Q.Active()) return false;
    if (Items.empty()) return true;
    const int aantal = static_cast<int>(Items.size());
    db::Currency factBedrag;
    db::Currency per;
    try {
        // All items or none: a refusal halfway would leave a plan that no longer adds up.
        db::Transaction transaction(FData->DBConnection);
        // What is planned already, read locked in this transaction and not from the page: a
        // plan added on another page meanwhile is counted, and one added there now waits.
        const db::Result sum = FData->DBConnection.Execute(
            QStringLiteral("select cast(coalesce(sum(Bedrag), 0) as char) from alg_factplan where Traject_Id = :T for update"),
            {{QStringLiteral("T"), TrajectId}});
        if (sum.failed || sum.rows.isEmpty()) throw db::DbError(QStringLiteral("the planned amount could not be read"));
        // The sum arrives as text, so it becomes a Currency without passing through a double;
        // coalesce makes it 0 for a trajectory without a plan.
        factBedrag = TFCvsComProc::RoundEuro(db::Currency::FromString(sum.rows.first().value(0).toString()));
        per = algfact::PerBedrag(Tarief, factBedrag, FType, aantal);
        for (const algfact::PlanItem& item : Items) Append(Q, TrajectId, per, item.FactDatum, item.Van, item.Tot);
        CalcRestBedrag(Q, Tarief, factBedrag, per, FType, aantal);
        transaction.Commit();
    } catch (const std::exception& e) {
        // The transaction object lives inside the try block, so it is already gone here and the
        // refresh shows the plan as stored.
        if (Q.InEditMode()) Q.Cancel();
        TFData::ReFresh(Q);
        FData->SysLog(1, QStringLiteral("<TFEditAlgFact.InsItems>: ") + QString::fromUtf8(e.what()));
        FMess->Message(editdlg::NotSavedText(e), 1);
        return false;
    }
    return true;
}

// A period below one month has to be refused here: Periods would return no items, and InsItems
// reports an empty list as success.
bool TFEditAlgFact::InsFreq(db::Dataset& Q, int TrajectId, int FType, db::Currency Bedrag, const QDate& BeginDate,
                            const QDate& EndDate, int Periode) {
    if (Periode < 1) return false;
    return InsItems(Q, TrajectId, FType, Bedrag, algfact::Periods(BeginDate, EndDate, Periode));
}
