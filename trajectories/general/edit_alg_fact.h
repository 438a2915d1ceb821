// TFEditAlgFact: the editor of one invoice-plan item of a general trajectory ("Wijzig
// factuurplanning") and the calculator that spreads the trajectory amount over new items, so the
// plan adds up to the cent. For an hourly trajectory an item's amount is the hourly rate.
#pragma once

#include "platform/db/currency.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <vector>

namespace db {
class Dataset;
class Field;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBEdit;
}  // namespace ui

namespace algfact {

// One item to plan: invoiced on FactDatum for the period Van..Tot.
struct PlanItem {
    QDate FactDatum, Van, Tot;
};

// The periods of Months months from Begin while End lies after the start: each start is the
// previous one Months later (a day the month lacks becomes its last day and stays so), each end
// the day before the next start or End when that comes first. None for Months below 1.
std::vector<PlanItem> Periods(const QDate& Begin, const QDate& End, int Months);

// The amount of each of Aantal new items: for a trajectory total (FType 0) what is left of
// Tarief after the plan's FactBedrag, shared and rounded to cents, never below 0; the hourly rate
// otherwise.
db::Currency PerBedrag(db::Currency Tarief, db::Currency FactBedrag, int FType, int Aantal);
// The amount of the item added last so that the plan adds up to Tarief; never below 0.
db::Currency RestBedrag(db::Currency Tarief, db::Currency FactBedrag, db::Currency PerBedrag, int Aantal);

// A DECIMAL column as an exact amount (0 for NULL).
db::Currency Money(const db::Field& f);

}  // namespace algfact

// One instance for the whole run (EditAlgFact()). Q is the open plan of a trajectory
// (alg_factplan rows); a write the database refuses is told and leaves the plan as stored.
class TFEditAlgFact : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditAlgFact(QWidget* parent = nullptr);

    // A new item for this month with the amount, edited at once; deleted again unless accepted.
    bool Insert(db::Dataset& Q, int TrajectId, int FType, db::Currency Bedrag);
    // The editor on Q's current item; false at once on an empty plan.
    bool Edit(db::Dataset& Q, int FType);
    // Asks "Verwijder factuurplanning?" and deletes the current item on Yes.
    bool Delete(db::Dataset& Q);
    // Deletes the current item without asking.
    bool Del(db::Dataset& Q);
    // Appends one item; false when refused (told).
    bool InsPer(db::Dataset& Q, int TrajectId, int FType, db::Currency Bedrag, const QDate& Datum,
                const QDate& BeginDate, const QDate& EndDate);
    // The periodic plan of Periode months over BeginDate..EndDate with the amount spread; false
    // for a period below one month and when refused.
    bool InsFreq(db::Dataset& Q, int TrajectId, int FType, db::Currency Bedrag, const QDate& BeginDate,
                 const QDate& EndDate, int Periode);
    // Items with the amount spread over them and the last one corrected, in one transaction:
    // all are stored or none. True also when Items is empty (nothing to do).
    bool InsItems(db::Dataset& Q, int TrajectId, int FType, db::Currency Tarief,
                  const std::vector<algfact::PlanItem>& Items);

    // Corrects Q's current item (the one added last) for a trajectory total. Throws when refused.
    void CalcRestBedrag(db::Dataset& Q, db::Currency Tarief, db::Currency FactBedrag, db::Currency PerBedrag,
                        int FType, int Aantal);

    static inline const QString kDeleteQuestion = QStringLiteral("Verwijder factuurplanning?");
    static inline const QString kPeriodWrong =
        QStringLiteral("De einddatum van de periode moet groter zijn dan de begindatum?");

    int Mode = 0;  // 0 insert, 1 edit
    db::DataSource DS;
    ui::DBDateEdit* EFactDatum;
    ui::DBDateEdit* EVanDate;
    ui::DBDateEdit* ETotDate;
    QLabel* LBedrag;
    ui::DBEdit* EBedrag;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    bool Run(db::Dataset& Q, int FType);
    // Appends and posts one item; throws when refused.
    void Append(db::Dataset& Q, int TrajectId, db::Currency Bedrag, const QDate& Datum, const QDate& Van,
                const QDate& Tot);
};

extern TFEditAlgFact* FEditAlgFact;
TFEditAlgFact& EditAlgFact();
