// The data rules of the management dashboard: per service and year, what the running-trajectories,
// hours, hourly-rate and turnover graphs count or sum per month. Each rule adds into the month rows
// of a memory table laid out by DefineJaarTable, so the rules of several services add up.
#pragma once

#include "platform/db/currency.h"

#include <QString>
#include <QVector>

namespace db {
class MemTable;
class Query;
}

namespace dashrules {

// The chosen filters: Wmo and Con are the values of the youth/adult and contract pick lists (0
// all, v > 0 selects column value v - 1); UwvTraject and UwvJobTraject the trajectory kind number,
// -1 for all; OpdrId the principal, 0 for all.
struct Filters {
    int Wmo = 0;
    int Con = 0;
    int UwvTraject = -1;
    int UwvJobTraject = -1;
    int OpdrId = 0;
};

// The services in the order of the service chooser and of "Alle Diensten".
const QVector<int>& Services();
constexpr int AlleDiensten = 100;

// Month sums of the hourly-rate rules, summed exactly: amount, hours in whole minutes, rows.
struct RateMonth {
    db::Currency Bedrag;
    qint64 Minuten = 0;
    int Samples = 0;
};
using RateYear = QVector<RateMonth>;  // index 1 .. 12 used

// Empties T and gives it one row per period 1 .. Periodes with Y_Value 0 and Samples 0.
void InitJaar(db::MemTable& T, int Periodes);

// Each adds the figures of one service (100: all services with default filters) for year Y.
// A database error throws std::runtime_error.
void TrajectRule(db::Query& Q, int Product, int Y, const Filters& F, db::MemTable& T);
void UrenRule(db::Query& Q, int Product, int Y, const Filters& F, db::MemTable& T);
void TariefRule(db::Query& Q, int Product, int Y, const Filters& F, RateYear& R);
void OmzetRule(db::Query& Q, int Product, int Y, const Filters& F, db::MemTable& T);
// Writes the rate months into T: Bedrag, Uren, Samples, and Y_Value = Bedrag / Uren where the
// month has hours (0 otherwise).
void StoreRates(const RateYear& R, db::MemTable& T);

// The principal list of the trajectories (Omzet false) or turnover frame for a service and the
// latest year Y: (Ident, Naam) in list order; false when the service has no principal chooser.
bool OpdrList(db::Query& Q, int Product, int Y, bool Omzet, QVector<QPair<int, QString>>& Out);

}  // namespace dashrules
