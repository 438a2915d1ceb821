/*
 * Reads the figures behind the dashboard graphs and adds them to a table with one row per month.
 * The caller lays down empty months with InitJaar and then runs one rule for a service, a year and
 * the filters; the rate rule collects into a RateYear, which StoreRates turns into averages. A
 * rule picks its SQL by service, appends the chosen filters and the region condition, and reads
 * through DashOpen, which throws on failure. AlleDiensten runs a rule once per service, so rules
 * must add to what is there, not replace it.
 */
#include "reports/clients/dashboard_rules.h"

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "invoicing/edit_factuur.h"
#include "messaging/obj_wmo.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"

#include <QDate>
#include <QHash>

#include <stdexcept>

namespace dashrules {

namespace {

using db::Currency;

// The result is a fragment starting with " and", so it can only follow an existing where clause
// and has to come before any group by or order by.
QString DashRegio(const QString& column) {
    // Without the region object nothing is visible rather than everything.
    return FObj_Regio ? FObj_Regio->RegioFilter(column) : QStringLiteral(" and false");
}

// SetSQL is not relied on to throw: a failed read shows as a higher fail count. Comparing the
// count before and after turns that into an exception, so a rule never goes on to read a query
// that did not open.
void DashOpen(db::Query& Q, const QString& sql, const db::Params& p) {
    const int fails = FData->FailCount();
    FData->SetSQL(Q, sql, p);
    if (FData->FailCount() != fails) throw std::runtime_error("de gegevens van de grafiek konden niet worden gelezen");
}

// Appends " and <column>=:<name>" with its parameter when the value is chosen.
void DashWhere(QString& sql, db::Params& p, bool chosen, const QString& column, const QString& name, const QVariant& v) {
    // For example, column ind.Volwassen, name V and value 0 add " and ind.Volwassen=:V" with V =
    // 0. The parameter is appended only together with its text, so the SQL and the list stay
    // matched.
    if (!chosen) return;
    sql += QStringLiteral(" and ") + column + QStringLiteral("=:") + name;
    p.append({name, v});
}

// Adds to the row of the month instead of overwriting it, which is what lets several services sum
// into one graph. The row must already exist, made by InitJaar; a month that is not found is
// skipped.
void DashAddMonth(db::MemTable& T, int month, double value, int samples) {
    if (!T.Locate(QStringLiteral("X_Value"), month)) return;  // other periods are not shown
    T.Edit();
    T.FieldByName("Y_Value").SetAsFloat(T.FieldByName("Y_Value").AsFloat() + value);
    T.FieldByName("Samples").SetAsInteger(T.FieldByName("Samples").AsInteger() + samples);
    T.Post();
}

Currency DashAmount(db::Query& Q, const char* column) { return TFEditFactuur::Amount(Q.FieldByName(column)); }

// Whole minutes of a decimal-hours column read exactly.
qint64 DashMinutes(db::Query& Q, const char* column) {
    const Currency h = TFEditFactuur::Amount(Q.FieldByName(column));
    // Rounding to zero decimals before the division makes it exact: 1.25 hours gives 75 minutes,
    // and 1.33 hours gives 79.8, rounded to 80.
    return h.Mul(Currency::FromInt(60), 0, db::RoundingMode::HalfAwayFromZero).Raw() / Currency::Scale;
}

// Total minutes ever registered per trajectory of a service.
QHash<int, qint64> DashHoursPerSource(db::Query& Q, int product) {
    // Neither the year nor the region limits this sum, as a fixed-price trajectory can run over
    // several years and its price covers all of them. Callers look up only the ids they selected
    // themselves. It uses and closes the caller's query, so it has to run before the rows to be
    // matched are opened.
    DashOpen(Q, QStringLiteral("select Source_Id, sum(Uren) U from logboek where Product=:P group by Source_Id"),
             {{QStringLiteral("P"), product}});
    QHash<int, qint64> out;
    for (Q.First(); !Q.Eof(); Q.Next()) out.insert(Q.FieldByName("Source_Id").AsInteger(), DashMinutes(Q, "U"));
    Q.Close();
    return out;
}

}  // namespace

// The order is that of the service chooser. AlleDiensten must stay out of this list, since the
// rules call themselves for each entry and would never end.
const QVector<int>& Services() {
    static const QVector<int> s{0, 6, 1, 2, 7, 3, 5, 4};
    return s;
}

// Empties the table and writes a zero row for each month from 1 to Periodes. DashAddMonth and
// StoreRates look these rows up and add none themselves, so without this step nothing would be
// stored.
void InitJaar(db::MemTable& T, int Periodes) {
    if (!T.Active()) T.CreateDataSet();
    T.EmptyDataSet();
    for (int m = 1; m <= Periodes; ++m) T.AppendRecord({m, 0.0, 0, 0.0, 0.0});
}

// Counts the trajectories running on the first day of each month. The SQL keeps those that overlap
// year Y; the loop over the months then tests the exact dates.
void TrajectRule(db::Query& Q, int Product, int Y, const Filters& F, db::MemTable& T) {
    if (Product == AlleDiensten) {
        // The filters belong to single services, so the combined run passes default Filters
        // instead of F.
        for (int s : Services()) TrajectRule(Q, s, Y, Filters{}, T);
        return;
    }
    db::Params p{{QStringLiteral("Y"), Y}};
    QString sql;
    switch (Product) {
    case 0: case 6: case 1: case 2:
        sql = QStringLiteral("select ind.BeginDate B, ind.EndDate E from indhistory ind join clienten cl on cl.Ident=ind.Client_Id"
                             " where ind.Deleted=0 and ind.Budget=0 and year(ind.BeginDate)<=:Y and year(ind.EndDate)>=:Y"
                             " and ind.ZinPGB=:P");
        p.append({QStringLiteral("P"), Product});
        if (Product == 0 || Product == 6) {
            sql += QStringLiteral(" and ind.twStatus<>8");
            // F.Wmo is 1 or 2 when chosen and the column holds 0 or 1, hence the minus one; F.Con
            // works the same way.
            DashWhere(sql, p, F.Wmo > 0, QStringLiteral("ind.Volwassen"), QStringLiteral("V"), F.Wmo - 1);
        }
        // Service 1 is narrowed by contract type, services 0, 6 and 2 by principal.
        if (Product == 1) DashWhere(sql, p, F.Con > 0, QStringLiteral("ind.ContractType"), QStringLiteral("C"), F.Con - 1);
        else DashWhere(sql, p, F.OpdrId != 0, QStringLiteral("ind.Opdr_Id"), QStringLiteral("O"), F.OpdrId);
        sql += DashRegio(QStringLiteral("cl.Regio_Id"));
        break;
    case 7:
        sql = QStringLiteral("select tr.BeginDate B, tr.EndDate E from algtraject tr join clienten cl on cl.Ident=tr.Client_Id"
                             " where tr.Deleted=0 and year(tr.BeginDate)<=:Y and year(tr.EndDate)>=:Y");
        DashWhere(sql, p, F.OpdrId != 0, QStringLiteral("tr.Opdr_Id"), QStringLiteral("O"), F.OpdrId);
        sql += DashRegio(QStringLiteral("cl.Regio_Id"));
        break;
    case 3: case 5:
        sql = QStringLiteral("select tr.BeschikkingStart B, tr.BeschikkingEind E from ") +
              (Product == 3 ? QStringLiteral("uwvtraject") : QStringLiteral("uwvjobtraject")) +
              QStringLiteral(" tr join clienten cl on cl.Ident=tr.Client_Id where tr.Beschikking<>0"
                             " and year(tr.BeschikkingStart)<=:Y and year(tr.BeschikkingEind)>=:Y");
        {
            // Services 3 and 5 share the SQL but each has its own table and its own kind filter.
            // Kind 0 is a real value, so "chosen" is tested with >= 0.
            const int kind = Product == 3 ? F.UwvTraject : F.UwvJobTraject;
            DashWhere(sql, p, kind >= 0, QStringLiteral("tr.Traject"), QStringLiteral("T"), kind);
        }
        sql += DashRegio(QStringLiteral("cl.Regio_Id"));
        break;
    case 4:
        sql = QStringLiteral("select BeginDatum B, EindDatum E from ppt where year(BeginDatum)<=:Y and year(EindDatum)>=:Y");
        DashWhere(sql, p, F.OpdrId != 0, QStringLiteral("ppt.Opdr_Id"), QStringLiteral("O"), F.OpdrId);
        sql += DashRegio(QStringLiteral("ppt.Regio_Id"));
        break;
    default:
        return;
    }
    DashOpen(Q, sql, p);
    int counts[13] = {};
    for (Q.First(); !Q.Eof(); Q.Next()) {
        const QDate b = Q.FieldByName("B").AsDate(), e = Q.FieldByName("E").AsDate();
        for (int m = 1; m <= 12; ++m) {
            const QDate d(Y, m, 1);
            // A trajectory from 2 March to 15 May counts in April and May but not in March,
            // because it was not yet running on 1 March. One that starts on 1 March does count
            // there.
            if (b <= d && d <= e) ++counts[m];
        }
    }
    Q.Close();
    for (int m = 1; m <= 12; ++m)
        if (counts[m]) DashAddMonth(T, m, counts[m], 0);
}

// Sums the hours per month in the database. Services 0 and 6 take three kinds of hours from
// weeklogboek, the others take Uren from logboek.
void UrenRule(db::Query& Q, int Product, int Y, const Filters& F, db::MemTable& T) {
    if (Product == AlleDiensten) {
        for (int s : Services()) UrenRule(Q, s, Y, Filters{}, T);
        return;
    }
    db::Params p{{QStringLiteral("Y"), Y}, {QStringLiteral("P"), Product}};
    QString sql;
    switch (Product) {
    case 0: case 6:
        sql = QStringLiteral("select month(lb.Datum) M, sum(lb.DirecteUren+lb.IndirecteUren+lb.ReisUren) U from indhistory ind"
                             " join weeklogboek lb on lb.Ind_Id=ind.Ident join clienten cl on cl.Ident=ind.Client_Id"
                             " where ind.Deleted=0 and ind.Budget=0 and lb.Product=:P and year(lb.Datum)=:Y");
        DashWhere(sql, p, F.Wmo > 0, QStringLiteral("ind.Volwassen"), QStringLiteral("V"), F.Wmo - 1);
        sql += DashRegio(QStringLiteral("cl.Regio_Id"));
        break;
    case 1: case 2:
        // Source_Id points to a different table for each service, so the same number can occur
        // under several. The condition on lb.Product keeps the hours of another service out of the
        // join.
        sql = QStringLiteral("select month(lb.Datum) M, sum(lb.Uren) U from indhistory ind join logboek lb on lb.Source_Id=ind.Ident"
                             " join clienten cl on cl.Ident=ind.Client_Id where ind.Deleted=0 and lb.Product=:P and year(lb.Datum)=:Y");
        if (Product == 1) DashWhere(sql, p, F.Con > 0, QStringLiteral("ind.ContractType"), QStringLiteral("C"), F.Con - 1);
        sql += DashRegio(QStringLiteral("cl.Regio_Id"));
        break;
    case 7: case 3: case 5:
        sql = QStringLiteral("select month(lb.Datum) M, sum(lb.Uren) U from ") +
              (Product == 7 ? QStringLiteral("algtraject") : Product == 3 ? QStringLiteral("uwvtraject") : QStringLiteral("uwvjobtraject")) +
              QStringLiteral(" tr join logboek lb on lb.Source_Id=tr.Ident join clienten cl on cl.Ident=tr.Client_Id"
                             " where lb.Product=:P and year(lb.Datum)=:Y");
        if (Product != 7) {
            const int kind = Product == 3 ? F.UwvTraject : F.UwvJobTraject;
            DashWhere(sql, p, kind >= 0, QStringLiteral("tr.Traject"), QStringLiteral("T"), kind);
        }
        sql += DashRegio(QStringLiteral("cl.Regio_Id"));
        break;
    case 4:
        sql = QStringLiteral("select month(lb.Datum) M, sum(lb.Uren) U from logboek lb join clienten cl on cl.Ident=lb.Client_Id"
                             " where lb.Product=:P and year(lb.Datum)=:Y");
        // Projects have no filter of their own here; only the region of the client limits them.
        sql += DashRegio(QStringLiteral("cl.Regio_Id"));
        break;
    default:
        return;
    }
    DashOpen(Q, sql + QStringLiteral(" group by month(lb.Datum) order by 1"), p);
    // The monthly sum is brought to whole minutes and back to hours: 12.33 hours becomes 740
    // minutes, stored as 12.3333. Each month read counts as one sample.
    for (Q.First(); !Q.Eof(); Q.Next())
        DashAddMonth(T, Q.FieldByName("M").AsInteger(), DashMinutes(Q, "U") / 60.0, 1);
    Q.Close();
}

// Adds up amounts and minutes per month and leaves the division to StoreRates. Totals of several
// services can then be combined correctly: 10 hours at 50 and 30 hours at 70 give 2600 / 40 = 65,
// where averaging the two rates would give 60.
void TariefRule(db::Query& Q, int Product, int Y, const Filters& F, RateYear& R) {
    // Index 0 is unused so that the month is the index. A vector that is large enough keeps its
    // totals, which the run over all services depends on.
    if (R.size() < 13) R.resize(13);
    if (Product == AlleDiensten) {
        for (int s : Services()) TariefRule(Q, s, Y, Filters{}, R);
        return;
    }
    const QDate today = QDate::currentDate();
    auto add = [&R](int m, Currency a, qint64 minutes, int n) {
        // wmo.Period is a stored number, not the result of month(), so the range is checked before
        // it is used as an index.
        if (m < 1 || m > 12) return;
        R[m].Bedrag += a;
        R[m].Minuten += minutes;
        R[m].Samples += n;
    };
    db::Params p{{QStringLiteral("Y"), Y}, {QStringLiteral("P"), Product}};
    QString sql;
    switch (Product) {
    case 0: case 6:
        // One row per declaration line, with its amount and its quantity in the unit of that line.
        // Lines marked Crediet or carrying a RefNrCredit are left out here, whereas OmzetRule does
        // include them.
        sql = QStringLiteral("select wmo.Period M, reg.FactuurBedrag A, reg.ProdAantal Q, reg.Eenheid E from wmoreg reg"
                             " join indhistory ind on reg.Ind_Id=ind.Ident and ind.Deleted=0 and ind.Budget=0"
                             " join wmo on reg.WMO_Id=wmo.Ident where reg.Crediet=0 and reg.RefNrCredit='' and reg.Error=0"
                             " and wmo.Status=2 and wmo.Year=:Y and ind.ZinPGB=:P");
        DashWhere(sql, p, F.Wmo > 0, QStringLiteral("ind.Volwassen"), QStringLiteral("V"), F.Wmo - 1);
        DashOpen(Q, sql + DashRegio(QStringLiteral("wmo.Regio_Id")), p);
        for (Q.First(); !Q.Eof(); Q.Next()) {
            // The quantity is converted to hours by its unit and then to minutes, so lines in
            // different units can be summed: 1.5 hours adds 90.
            const double h = TFObj_WMO::EhToHours(Q.FieldByName("E").AsInteger(), Q.FieldByName("Q").AsFloat());
            add(Q.FieldByName("M").AsInteger(), DashAmount(Q, "A"), qRound64(h * 60), 1);
        }
        break;
    case 1: case 2:
        // Only declared hours with a rate count. An hour at rate 0 would add minutes without an
        // amount and pull the average down.
        sql = QStringLiteral("select month(lb.Datum) M, ind.UurTarief T, lb.Uren U from indhistory ind"
                             " join logboek lb on lb.Source_Id=ind.Ident join clienten cl on cl.Ident=ind.Client_Id"
                             " where ind.Deleted=0 and ind.Budget=0 and lb.Product=:P and lb.Gedeclareerd=1 and year(lb.Datum)=:Y"
                             " and ind.UurTarief<>0");
        if (Product == 1) DashWhere(sql, p, F.Con > 0, QStringLiteral("ind.ContractType"), QStringLiteral("C"), F.Con - 1);
        DashOpen(Q, sql + DashRegio(QStringLiteral("cl.Regio_Id")), p);
        for (Q.First(); !Q.Eof(); Q.Next()) {
            const qint64 min = DashMinutes(Q, "U");
            add(Q.FieldByName("M").AsInteger(), TFEditFactuur::HoursAmount(min, DashAmount(Q, "T")), min, 1);
        }
        break;
    case 7: {
        // The general trajectories are read in two passes. TrajectType 1 has a rate per hour, so
        // each logbook row brings its own minutes and amount, in the month of the work.
        DashOpen(Q, QStringLiteral("select month(lb.Datum) M, tr.Tarief T, lb.Uren U from algtraject tr"
                                   " join logboek lb on lb.Source_Id=tr.Ident join clienten cl on cl.Ident=tr.Client_Id"
                                   " where tr.TrajectType=1 and lb.Product=7 and tr.Status<>2 and tr.Deleted=0 and year(lb.Datum)=:Y"
                                   " and tr.Tarief<>0") + DashRegio(QStringLiteral("cl.Regio_Id")),
                 {{QStringLiteral("Y"), Y}});
        for (Q.First(); !Q.Eof(); Q.Next()) {
            const qint64 min = DashMinutes(Q, "U");
            add(Q.FieldByName("M").AsInteger(), TFEditFactuur::HoursAmount(min, DashAmount(Q, "T")), min, 1);
        }
        // The first pass has to be finished by now, because this call reuses the same query. The
        // hash then serves the second pass.
        const QHash<int, qint64> hours = DashHoursPerSource(Q, 7);
        // For TrajectType 0 Tarief is the price of the whole trajectory, set against all minutes
        // ever logged on it. It counts once, in the month it ended, and only when that day is
        // past: a Tarief of 1200 over 20 hours adds a rate of 60.
        DashOpen(Q, QStringLiteral("select tr.Ident, month(tr.EndDate) M, tr.Tarief T from algtraject tr join clienten cl on cl.Ident=tr.Client_Id"
                                   " where tr.TrajectType=0 and tr.EndDate<:D and tr.Status<>2 and tr.Deleted=0 and year(tr.EndDate)=:Y"
                                   " and tr.Tarief<>0") + DashRegio(QStringLiteral("cl.Regio_Id")),
                 {{QStringLiteral("Y"), Y}, {QStringLiteral("D"), today}});
        for (Q.First(); !Q.Eof(); Q.Next()) {
            const auto it = hours.constFind(Q.FieldByName("Ident").AsInteger());
            // A trajectory missing from the logbook is skipped, as its price would raise the
            // amount with no minutes against it.
            if (it == hours.constEnd()) continue;
            add(Q.FieldByName("M").AsInteger(), DashAmount(Q, "T"), *it, 1);
        }
        break;
    }
    case 3: case 5: {
        // Read first, because the query is needed again below. As in the second pass of service 7,
        // a trajectory counts once, with all its minutes, in the month it ended.
        const QHash<int, qint64> hours = DashHoursPerSource(Q, Product);
        const Currency btw = FSettings ? FSettings->BTW() : Currency();
        // All columns are selected because the loop reads the invoice flags and amounts by name.
        sql = Product == 3 ? QStringLiteral("select tr.* , month(tr.BeschikkingEind) M from uwvtraject tr join clienten cl on cl.Ident=tr.Client_Id"
                                            " where tr.Beschikking<>0 and tr.Status=4 and tr.EindFact=1")
                           : QStringLiteral("select tr.* , month(tr.BeschikkingEind) M from uwvjobtraject tr join clienten cl on cl.Ident=tr.Client_Id"
                                            " where tr.Beschikking<>0 and tr.Status=4");
        sql += QStringLiteral(" and tr.BeschikkingEind<=:D and year(tr.BeschikkingEind)=:Y");
        // The list is replaced, not extended: this SQL has no :P, since the service already
        // decides the table.
        p = {{QStringLiteral("Y"), Y}, {QStringLiteral("D"), today}};
        const int kind = Product == 3 ? F.UwvTraject : F.UwvJobTraject;
        DashWhere(sql, p, kind >= 0, QStringLiteral("tr.Traject"), QStringLiteral("T"), kind);
        DashOpen(Q, sql + DashRegio(QStringLiteral("cl.Regio_Id")), p);
        for (Q.First(); !Q.Eof(); Q.Next()) {
            const auto it = hours.constFind(Q.FieldByName("Ident").AsInteger());
            // Without minutes there is no rate to work out, so both a missing entry and a zero
            // total are passed over.
            if (it == hours.constEnd() || *it == 0) continue;
            auto on = [&Q](const char* flag) { return Q.FieldByName(flag).AsInteger() != 0; };
            Currency a;
            if (Product == 3) {
                // The amounts of service 3 are reduced to their value without BTW before they are
                // added; those of service 5 are added as stored.
                auto ex = [&](const char* col) { return TFCvsComProc::CalcExclBtw(DashAmount(Q, col), btw); };
                if (on("StartFact")) a += ex("StartFactBedrag");
                if (on("BonusFact")) a += ex("BonusFactBedrag");
                if (on("BijStelFact")) a += ex("BijstelFactBedrag");
                if (Q.FieldByName("EindFact").AsInteger() == 1) {
                    if (Q.FieldByName("Succes").AsInteger() == 0) {
                        a += ex("SuccesFactBedrag");
                    } else {
                        a += ex("GeenSuccesFactBedrag");
                        if (Q.FieldByName("Traject").AsInteger() == 0 && on("TochSuccesFact")) a += ex("TochSuccesBedrag");
                    }
                }
            } else {
                // Only instalments flagged as invoiced add their amount, so the rate reflects what
                // was billed, not what was agreed.
                if (on("Factuur1")) a += DashAmount(Q, "Factuur1Bedrag");
                if (on("Factuur2")) a += DashAmount(Q, "Factuur2Bedrag");
                if (on("Factuur3")) a += DashAmount(Q, "Factuur3Bedrag");
            }
            add(Q.FieldByName("M").AsInteger(), a, *it, 1);
        }
        break;
    }
    case 4:
        // Projects are rated from their invoice lines, where Aantal is taken as hours: 7.5 adds
        // 450 minutes. No filter from F applies to them.
        DashOpen(Q, QStringLiteral("select month(fact.FactDate) M, reg.Aantal, reg.Prijs from factuur fact join factreg reg on reg.Fact_Id=fact.Ident"
                                   " where fact.Product=4 and year(fact.FactDate)=:Y") + DashRegio(QStringLiteral("fact.Regio_Id")),
                 {{QStringLiteral("Y"), Y}});
        for (Q.First(); !Q.Eof(); Q.Next()) {
            const Currency n = DashAmount(Q, "Aantal");
            add(Q.FieldByName("M").AsInteger(), TFEditFactuur::LineAmount(n, DashAmount(Q, "Prijs")),
                n.Mul(Currency::FromInt(60), 0, db::RoundingMode::HalfAwayFromZero).Raw() / Currency::Scale, 1);
        }
        break;
    default:
        return;
    }
    Q.Close();
}

// Writes the amount, the hours and their quotient to each month. It sets Y_Value instead of adding
// to it, so it must run once, after all services have been collected in R.
void StoreRates(const RateYear& R, db::MemTable& T) {
    for (int m = 1; m < R.size() && m <= 12; ++m) {
        // A table with fewer periods than twelve simply lacks the later rows; those months are
        // skipped.
        if (!T.Locate(QStringLiteral("X_Value"), m)) continue;
        T.Edit();
        T.FieldByName("Bedrag").SetAsFloat(R[m].Bedrag.ToDouble());
        T.FieldByName("Uren").SetAsFloat(R[m].Minuten / 60.0);
        T.FieldByName("Samples").SetAsInteger(T.FieldByName("Samples").AsInteger() + R[m].Samples);
        // A month without hours keeps rate 0.
        const double rate = R[m].Minuten == 0 ? 0.0 : R[m].Bedrag.ToDouble() / (R[m].Minuten / 60.0);
        T.FieldByName("Y_Value").SetAsFloat(rate);
        T.Post();
    }
}

// Sums turnover per month. Services 0, 6 and 9 come from the declarations, the others from the
// invoice lines.
void OmzetRule(db::Query& Q, int Product, int Y, const Filters& F, db::MemTable& T) {
    if (Product == AlleDiensten) {
        for (int s : Services()) OmzetRule(Q, s, Y, Filters{}, T);
        // Invoices can also carry product 99, which is not in Services(). The extra call takes the
        // invoice branch below and adds them to the total of all services.
        OmzetRule(Q, 99, Y, Filters{}, T);
        return;
    }
    db::Params p{{QStringLiteral("Y"), Y}};
    // The months are summed as exact Currency and become a double only once, at the end, so that
    // rounding errors do not pile up over many lines.
    Currency month[13];
    if (Product == 0 || Product == 6 || Product == 9) {
        QString sql = QStringLiteral("select wmo.Period M, sum(reg.FactuurBedrag) A from wmo join wmoreg reg on wmo.Ident=reg.WMO_Id"
                                     " join indhistory ind on reg.Ind_Id=ind.Ident and ind.Deleted=0 and ind.Budget=0"
                                     " where reg.Error=0 and wmo.Status=2 and wmo.Year=:Y and ind.ZinPGB in (:P1,:P2)");
        // Service 9 asks for 0 and 6 together. A single service is passed twice, 6 as (6,6), so
        // the same SQL serves both cases.
        p.append({QStringLiteral("P1"), Product == 9 ? 0 : Product});
        p.append({QStringLiteral("P2"), Product == 9 ? 6 : Product});
        DashWhere(sql, p, F.OpdrId != 0, QStringLiteral("wmo.Opdr_Id"), QStringLiteral("O"), F.OpdrId);
        DashWhere(sql, p, F.Wmo > 0, QStringLiteral("ind.Volwassen"), QStringLiteral("V"), F.Wmo - 1);
        DashOpen(Q, sql + DashRegio(QStringLiteral("wmo.Regio_Id")) + QStringLiteral(" group by wmo.Period order by 1"), p);
        for (Q.First(); !Q.Eof(); Q.Next()) {
            const int m = Q.FieldByName("M").AsInteger();
            if (m >= 1 && m <= 12) month[m] += DashAmount(Q, "A");
        }
    } else {
        // The column decides both the month and the year of an invoice: DateVan for services 1, 2
        // and 4, the invoice date for the rest. An invoice dated January with a DateVan in
        // December thus falls in December for service 1.
        const QString dateCol = Product == 1 || Product == 2 || Product == 4 ? QStringLiteral("fact.DateVan") : QStringLiteral("fact.FactDate");
        QString sql = QStringLiteral("select month(") + dateCol + QStringLiteral(") M, reg.Prijs, reg.Aantal from factuur fact"
                      " join factreg reg on fact.Ident=reg.Fact_Id where fact.Product=:P and year(") + dateCol + QStringLiteral(")=:Y");
        p.append({QStringLiteral("P"), Product});
        if (Product == 2 || Product == 4 || Product == 7)
            DashWhere(sql, p, F.OpdrId != 0, QStringLiteral("fact.Opdr_Id"), QStringLiteral("O"), F.OpdrId);
        if (Product == 3 || Product == 5) {
            // Matched on the trajectory's own invoice numbers; an invoice counts once, however
            // many trajectories carry its number.
            const int kind = Product == 3 ? F.UwvTraject : F.UwvJobTraject;
            // The test on an empty FactNum matters: without it an unnumbered invoice would match
            // any trajectory whose own number fields are still empty.
            sql += Product == 3 ? QStringLiteral(" and fact.FactNum<>'' and exists (select 1 from uwvtraject tr where fact.FactNum in"
                                                 " (tr.StartFactNr, tr.BonusFactNr, tr.EindFactNr, tr.BijstelFactNr)")
                                : QStringLiteral(" and fact.FactNum<>'' and exists (select 1 from uwvjobtraject tr where fact.FactNum in"
                                                 " (tr.Factuur1Nr, tr.Factuur2Nr, tr.Factuur3Nr)");
            // The alias tr exists only inside the subquery, so the kind filter has to be added
            // before the closing bracket, and the region condition after it.
            DashWhere(sql, p, kind >= 0, QStringLiteral("tr.Traject"), QStringLiteral("T"), kind);
            sql += QStringLiteral(")");
        }
        DashOpen(Q, sql + DashRegio(QStringLiteral("fact.Regio_Id")), p);
        for (Q.First(); !Q.Eof(); Q.Next()) {
            const int m = Q.FieldByName("M").AsInteger();
            if (m >= 1 && m <= 12) month[m] += TFEditFactuur::LineAmount(DashAmount(Q, "Aantal"), DashAmount(Q, "Prijs"));
        }
    }
    Q.Close();
    for (int m = 1; m <= 12; ++m)
        if (month[m] != Currency()) DashAddMonth(T, m, month[m].ToDouble(), 0);
}

// Fills Out with the principals that occur in the three years of the graph. False means that the
// service has no such choice and leaves Out empty; true can still come with an empty list. A
// failed read throws.
bool OpdrList(db::Query& Q, int Product, int Y, bool Omzet, QVector<QPair<int, QString>>& Out) {
    Out.clear();
    // Y2 is the first of the three years shown. An entry belongs to the list when it starts no
    // later than Y and ends no earlier than Y2: for 2024, a trajectory that ran from 2020 to 2022
    // still counts.
    db::Params p{{QStringLiteral("Y"), Y}, {QStringLiteral("Y2"), Y - 2}};
    QString sql;
    if (Omzet && (Product == 0 || Product == 6 || Product == 9)) {
        // A declaration without principal gives the row of id 0, which selects all.
        sql = QStringLiteral("select distinct wmo.Opdr_Id Ident, coalesce(op.Naam,'') Naam from wmo join wmoreg reg on wmo.Ident=reg.WMO_Id"
                             " left join opdrachtgevers op on op.Ident=wmo.Opdr_Id where reg.Error=0 and wmo.Status=2"
                             " and wmo.Year between :Y2 and :Y") + DashRegio(QStringLiteral("wmo.Regio_Id")) +
              QStringLiteral(" order by 2");
    } else if ((!Omzet && (Product == 0 || Product == 6 || Product == 2)) || (Omzet && Product == 2)) {
        sql = QStringLiteral("select distinct op.Ident, op.Naam from indhistory ind join opdrachtgevers op on op.Ident=ind.Opdr_Id"
                             " join clienten cl on cl.Ident=ind.Client_Id where ind.Deleted=0 and ind.ZinPGB=:P"
                             " and year(ind.BeginDate)<=:Y and year(ind.EndDate)>=:Y2 and op.Ident<>0") +
              (Omzet ? QString() : QStringLiteral(" and ind.twStatus<>8")) + DashRegio(QStringLiteral("cl.Regio_Id")) +
              QStringLiteral(" order by op.Naam");
        // Only this branch names :P in its SQL, so the parameter is added here and not for all.
        p.append({QStringLiteral("P"), Product});
    } else if (Product == 7) {
        sql = QStringLiteral("select distinct op.Ident, op.Naam from algtraject tr join opdrachtgevers op on op.Ident=tr.Opdr_Id"
                             " join clienten cl on cl.Ident=tr.Client_Id where tr.Deleted=0 and year(tr.BeginDate)<=:Y"
                             " and year(tr.EndDate)>=:Y2 and op.Ident<>0") + DashRegio(QStringLiteral("cl.Regio_Id")) +
              QStringLiteral(" order by op.Naam");
    } else if (Product == 4) {
        // The same condition goes into both halves of the union below, so the two selections cover
        // the same years and regions.
        const QString where = QStringLiteral(" and year(ppt.BeginDatum)<=:Y and year(ppt.EindDatum)>=:Y2") + DashRegio(QStringLiteral("ppt.Regio_Id"));
        // A project's Opdr_Id refers to opdrachtgevers when OpdrType is 0 and to werkgevers when
        // it is 1, hence one select for each. The outer select is there to sort the combined
        // names.
        sql = QStringLiteral("select * from (select distinct op.Ident, op.Naam from ppt join opdrachtgevers op on op.Ident=ppt.Opdr_Id"
                             " where ppt.OpdrType=0 and op.Ident<>0") + where +
              QStringLiteral(" union all select distinct wg.Ident, wg.Naam from ppt join werkgevers wg on wg.Ident=ppt.Opdr_Id"
                             " where ppt.OpdrType=1 and wg.Ident<>0") + where + QStringLiteral(") u order by Naam");
    } else {
        // No query is run here; FillOpdrFilter then keeps the chooser hidden.
        return false;
    }
    DashOpen(Q, sql, p);
    for (Q.First(); !Q.Eof(); Q.Next()) Out.append({Q.FieldByName("Ident").AsInteger(), Q.FieldByName("Naam").AsString()});
    Q.Close();
    return true;
}

}  // namespace dashrules
