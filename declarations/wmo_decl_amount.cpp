// TFWMO_GenDecl: what one indication row declares in the run's month: the stretch, the quantity
// and its caps, the amounts, the line, the remarks and notifications, and the hours it marks.
#include "declarations/gen_decl_sql.h"
#include "declarations/wmo_gen_decl.h"
#include "declarations/wmo_gen_run_p.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/notes.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"

#include <algorithm>
#include <cmath>

using gendecl::Read;
using gendecl::Write;

namespace {

// Creates the global object on first use, so the functions below can call it without testing
// FObj_WMO for null first.
TFObj_WMO& WmoDeclAmountWmo() {
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    return *FObj_WMO;
}
TFCvsComProc& WmoDeclAmountComProc() {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    return *FCvsComProc;
}

// The short readers below take the column by name; an empty column keeps whatever the field's own
// conversion gives, so code that must tell NULL apart asks IsNull() on the field itself.
const db::Field& WmoDeclAmountF(const db::Dataset& Q, const char* name) { return Q.FieldByName(QLatin1String(name)); }
int WmoDeclAmountInt(const db::Dataset& Q, const char* name) { return WmoDeclAmountF(Q, name).AsInteger(); }
double Dbl(const db::Dataset& Q, const char* name) { return WmoDeclAmountF(Q, name).AsFloat(); }
QString Str(const db::Dataset& Q, const char* name) { return WmoDeclAmountF(Q, name).AsString(); }
QDate WmoDeclAmountDate(const db::Dataset& Q, const char* name) { return WmoDeclAmountF(Q, name).AsDate(); }
// Goes through the decimal text and not through a double, so cents arrive unchanged; NULL counts
// as zero.
db::Currency WmoDeclAmountMoney(const db::Field& f) {
    return f.IsNull() ? db::Currency() : db::Currency::FromString(f.AsString());
}

// Hours in one unit, as a fraction: minutes 1/60, dagdeel 4, etmaal 8, week 40; the rest 1.
struct Hours {
    // Kept as numerator and denominator so that LineAmount can stay in integers: one minute is
    // exactly 1/60 hour here, which a double cannot hold.
    qint64 num, den;
};
// Pieces (82) and euros (83) land in the default of 1. That does no harm while line and tariff
// have the same unit, as the period products pass them, because the two fractions then cancel.
Hours HoursPer(int Eenheid) {
    switch (Eenheid) {
        case 0: return {1, 60};
        case 2: return {4, 1};
        case 3: return {8, 1};
        case 4: return {40, 1};
        default: return {1, 1};
    }
}

// Words for the remarks and notifications shown to the user; a unit without a case, such as 4,
// yields an empty text.
QString UnitText(int Eenheid) {
    switch (Eenheid) {
        case 0: return QStringLiteral("minuten");
        case 1: return QStringLiteral("uren");
        case 2: return QStringLiteral("dagdeel");
        case 3: return QStringLiteral("etmaal");
        case 82: return QStringLiteral("stuks(o)");
        case 83: return QStringLiteral("euros");
        default: return {};
    }
}

// LineValues asks for the code of the line's unit, after it has turned hours into minutes, so an
// indication in hours is sent with "01". A unit without a case gives an empty code.
QString UnitCode(int Eenheid) {
    switch (Eenheid) {
        case 0: return QStringLiteral("01");
        case 1: return QStringLiteral("04");
        case 2: return QStringLiteral("16");
        case 3: return QStringLiteral("14");
        case 82: return QStringLiteral("82");
        case 83: return QStringLiteral("83");
        default: return {};
    }
}

// The part of the month the indication covers: B the later start, E the earlier end.
struct Stretch {
    // indBegin and indEnd are the indication's own dates, not cut to the month; the week totals
    // and the bundle's monthly share need them that way.
    QDate indBegin, indEnd;
    QDateTime B, E;
};
// For a run over March, an indication from 10 March to 20 June gives B = 10 March and E = the
// month's end. When indication and month do not overlap, E falls before B; Days then gives 0 and
// DeclarePeriodProduct returns.
Stretch StretchOf(const db::Dataset& Q, const QDateTime& MonthStart, const QDateTime& MonthEnd) {
    Stretch s{WmoDeclAmountDate(Q, "BeginDate"), WmoDeclAmountDate(Q, "EndDate"), {}, {}};
    s.B = std::max(QDateTime(s.indBegin, QTime(0, 0)), MonthStart);
    s.E = std::min(QDateTime(s.indEnd, QTime(0, 0)), MonthEnd);
    return s;
}

// The fields of an indication row that a time product is declared by, with its stretch.
struct TimeFields {
    // DeclareTimeProduct and PlanTimeProduct unpack this struct by position, and TimeFieldsOf
    // fills it by position. A field added or moved here must be added or moved in those three
    // places too; two ints swapped would still compile.
    int indId, clientId, opdr, product, eh, freq, o;
    double volume;
    bool reis, indirect;
    QDate indBegin, indEnd;
    QDateTime B, E;
};
TimeFields TimeFieldsOf(const db::Dataset& Q, const QDateTime& MonthStart, const QDateTime& MonthEnd) {
    const Stretch s = StretchOf(Q, MonthStart, MonthEnd);
    return {WmoDeclAmountInt(Q, "IndIdent"), WmoDeclAmountInt(Q, "clIdent"), WmoDeclAmountInt(Q, "Opdr_Id"), WmoDeclAmountInt(Q, "product"), WmoDeclAmountInt(Q, "Eh"), WmoDeclAmountInt(Q, "Frequentie"),
            WmoDeclAmountInt(Q, "O_Ident"), Dbl(Q, "Volume"), WmoDeclAmountInt(Q, "ReisTijdDeclareren") != 0, WmoDeclAmountInt(Q, "IndirecteTijdDecl") != 0,
            s.indBegin, s.indEnd, s.B, s.E};
}

// Calendar days of the stretch, both ends included: never a local-time duration, which is an
// hour short in March and long in October.
double Days(const QDateTime& B, const QDateTime& E) {
    // From 1 to 31 March daysTo gives 30, plus one is 31 days. An end before the begin gives 0 and
    // not a negative count, so a volume times the days cannot turn negative through the dates.
    return E.date() < B.date() ? 0 : double(B.date().daysTo(E.date()) + 1);
}

QString WmoDeclAmountDmy(const QDateTime& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// Why the line of the indication row cannot be declared; empty when it can.
QString LineError(const db::Dataset& Q) {
    // Tests in order and reports the first gap found. The text does not stop the line: LineValues
    // stores it with the line and sets its error flag, while the hours are released again.
    const QString achternaam = Str(Q, "Achternaam");
    if (Str(Q, "ProdCode").trimmed().isEmpty())
        return QStringLiteral("Client ") + achternaam + QStringLiteral(": Productcode is niet ingevuld.");
    if (Str(Q, "Bsn").trimmed().isEmpty()) return QStringLiteral("Client ") + achternaam + QStringLiteral(": BSN is niet ingevuld.");
    return {};
}

// What a line declares of Aantal (in the indication's unit Eenheid): time in whole units of the
// line (hours as whole minutes), never more than was delivered; pieces and money as they are.
double DeclaredQuantity(int Eenheid, double Aantal) {
    if (!TFObj_WMO::IsTijdInd(Eenheid)) return Aantal;
    constexpr double kSlack = 1e-3;  // 7:20 as a stored fraction of hours is a hair under 440 minutes
    // Hours are cut to whole minutes: 7.5083 hours is 450.498 minutes, which becomes 450 minutes
    // or 7.5 hours.
    if (Eenheid == 1) return std::floor(Aantal * 60 + kSlack) / 60;
    // Other time units are cut to whole units: 12.9 dagdeel declares 12.
    return std::floor(Aantal + kSlack);
}

// Whole minutes of a quantity in Eenheid: hours compare in minutes, not in fractions.
qint64 Minutes(int Eenheid, double Aantal) { return std::llround(TFObj_WMO::EhToHours(Eenheid, Aantal) * 60); }

// Builds the SQL sum of the hour columns that count for this indication. The brackets let callers
// put a comparison behind it or use it inside a case. PlanTimeProduct gets the same sum from
// GenHours::Uren, so a change in what counts has to be made in both.
QString Uren(bool IndTijdDecl, bool ReisTijdDecl) {
    QString e = QStringLiteral("DirecteUren");
    if (IndTijdDecl) e += QStringLiteral(" + IndirecteUren");
    if (ReisTijdDecl) e += QStringLiteral(" + ReisUren");
    return u'(' + e + u')';
}

}  // namespace

// --- Amounts ------------------------------------------------------------------------------------

db::Currency TFWMO_GenDecl::LineAmount(db::Currency Tarief, int TariefEh, int LineEh, db::Currency Aantal) {
    // Tarief x Aantal x (hours per line unit) / (hours per tariff unit): exact, rounded once.
    const Hours l = HoursPer(LineEh);
    const Hours t = HoursPer(TariefEh);
    // A tariff of 60.00 per hour with a line of 440 minutes gives 60.00 x 440 x 1 / 60 = 440.00.
    // Scale takes out the scaling that Aantal.Raw() brought in.
    return Tarief.MulDiv(Aantal.Raw() * l.num * t.den, db::Currency::Scale * l.den * t.num, 2);
}

// The rate is itself rounded, so the line amount must not be computed from it: 50.00 per hour
// shows as 0.83 per minute, and 440 x 0.83 is 365.20, while LineAmount gives 366.67 from the
// tariff.
db::Currency TFWMO_GenDecl::LineRate(db::Currency Tarief, int TariefEh, int LineEh) {
    return LineAmount(Tarief, TariefEh, LineEh, db::Currency::FromInt(1));
}

// --- The open registered hours ------------------------------------------------------------------

double TFWMO_GenDecl::CalcInzet(const db::Dataset& QRep, const QDateTime& BDate, const QDateTime& EDate, int Eenheid) {
    // Counts the open hours of the client and product between the two dates, then ties the untied
    // registrations among them to this indication. So it also writes: a second indication for the
    // same product no longer finds those hours.
    const QString uren = Uren(WmoDeclAmountInt(QRep, "IndirecteTijdDecl") != 0, WmoDeclAmountInt(QRep, "ReisTijdDeclareren") != 0);
    const db::Params params{{QStringLiteral("Client"), WmoDeclAmountInt(QRep, "clIdent")},
                            {QStringLiteral("Product"), WmoDeclAmountInt(QRep, "product")},
                            {QStringLiteral("B"), BDate.date()},
                            {QStringLiteral("E"), EDate.date()},
                            {QStringLiteral("Ind"), WmoDeclAmountInt(QRep, "IndIdent")}};
    const QString where = QStringLiteral(" where Client_Id=:Client and Product=:Product and Datum>=:B and Datum<=:E and ");
    db::Query q(&gendecl::Conn());
    // Undeclared registrations count in full, those with Gedeclareerd=1 for what is left:
    // ToDeclare 8 and Declared 5 add 3. Any other state adds nothing. Rows tied to another
    // indication are left out, and coalesce gives 0 when no row matches.
    Read(q,
         QStringLiteral("select coalesce(sum(case when Gedeclareerd=0 then ") + uren +
             QStringLiteral(" when Gedeclareerd=1 then ToDeclare-Declared else 0 end), 0) as Uren from weeklogboek") + where +
             QStringLiteral("Ind_Id in (0, :Ind) and ") + uren + QStringLiteral(">=0"),
         params);
    // Taken out before q is handed to ReadRegistrations for the next statement.
    const double sum = q.FieldByName(QStringLiteral("Uren")).AsFloat();
    // The untied rows it counted now count against this indication. Found first and tied by key:
    // an update over the client's date range would also lock the index entry after that range,
    // another client's registration that another workstation may be saving.
    const QString open = uren + QStringLiteral(">=0 and (Gedeclareerd=0 or (Gedeclareerd=1 and ToDeclare<>Declared))");
    // The update repeats this condition beside the keys, so a registration that was tied or fully
    // declared after the read is not taken over.
    const QString untied = QStringLiteral("Ind_Id=0 and ") + open;
    std::vector<GenHours> read;
    QStringList ids;
    ReadRegistrations(q,
                      QStringLiteral("Client_Id=%1 and Product=%2 and Datum>='%3' and Datum<='%4' and Ind_Id in (0, %5) and ")
                              .arg(WmoDeclAmountInt(QRep, "clIdent"))
                              .arg(WmoDeclAmountInt(QRep, "product"))
                              .arg(BDate.date().toString(Qt::ISODate), EDate.date().toString(Qt::ISODate))
                              .arg(WmoDeclAmountInt(QRep, "IndIdent")) +
                          open,
                      [&](const GenHours& h) {
                          // Tied and untied rows are both kept for HoldForMarks; the key list gets
                          // just the untied ones, since the others already carry this indication.
                          read.push_back(h);
                          if (h.indId == 0) ids << QString::number(h.id);
                      });
    // All it counted, also the tied ones no mark of this row writes (partly declared), are held
    // as read: one changed on another workstation since stops the run here.
    HoldForMarks(read);
    // Without this test an empty list would produce "in ()", which is not valid SQL.
    if (!ids.isEmpty())
        Write(QStringLiteral("update weeklogboek set Ind_Id=:Ind where Ident in (") + ids.join(u',') +
                  QStringLiteral(") and ") + untied,
              {{QStringLiteral("Ind"), WmoDeclAmountInt(QRep, "IndIdent")}});
    return TFObj_WMO::HoursToEh(Eenheid, sum);
}

// --- Time products ------------------------------------------------------------------------------

void TFWMO_GenDecl::DeclareTimeProduct(const db::Dataset& Q) {
    // Works in three steps: split the stretch into tariff periods, determine the quantity q, then
    // limit q and hand it to declare, which inserts the lines and marks the hours. Quantities stay
    // in the indication's unit eh until SetDeclared, which takes hours.
    Run& r = *run_;
    // A youth run takes rows with Volwassen 0, an adult run the others; a row of the other group
    // is left untouched.
    if ((WmoDeclAmountInt(Q, "Volwassen") == 0) != r.IsJeugd) return;
    const auto [indId, clientId, opdr, product, eh, freq, o, volume, reis, indirect, indBegin, indEnd, B, E] =
        TimeFieldsOf(Q, r.MonthStart, r.MonthEnd);

    // The stretch in its tariff periods: what falls in each (its registered hours, or its days'
    // share of the volume) is declared at the tariff in force then, a line per period.
    struct Part {
        QDateTime B, E;
        db::Currency tarief;
        int tarEh = 0;
        double q = 0;
    };
    std::vector<Part> parts;
    // Decides where the quantity comes from: the indicated volume when Decl_Ind is set, otherwise
    // the registered hours.
    const bool byVolume = WmoDeclAmountInt(Q, "Decl_Ind") != 0;
    QList<QDate> starts{B.date()};
    db::Query qt(&gendecl::Conn());
    // The first period starts at B, so the query looks strictly after it. A start date returned
    // twice would make a period that ends the day before it begins, hence the distinct.
    Read(qt,
         QStringLiteral("select distinct StartDatum from product_tarief where Product=9 and Source_Id=:O and "
                        "StartDatum>:B and StartDatum<=:E order by StartDatum"),
         {{QStringLiteral("O"), WmoDeclAmountInt(Q, "O_Ident")}, {QStringLiteral("B"), B.date()}, {QStringLiteral("E"), E.date()}});
    for (qt.First(); !qt.Eof(); qt.Next()) starts << qt.FieldByName(QStringLiteral("StartDatum")).AsDate();
    for (int i = 0; i < starts.size(); ++i) {
        // With a new tariff on 15 March the month gives 1 to 14 March and 15 to 31 March. The
        // periods touch but do not overlap, so no registration is counted in two of them.
        Part p{i == 0 ? B : QDateTime(starts[i], QTime(0, 0)),
               i + 1 < starts.size() ? QDateTime(starts[i + 1].addDays(-1), QTime(0, 0)) : E, {}, 0, 0};
        db::Currency stuks;
        // The tariff is looked up on the first day of the period; the piece price that comes with
        // it is not used for time products.
        WmoDeclAmountWmo().GetTarief(starts[i], WmoDeclAmountInt(Q, "O_Ident"), p.tarief, stuks, p.tarEh);
        // Must run per period and before any line is made: it ties the registrations that
        // SetDeclared later marks for the same dates.
        if (!byVolume) p.q = CalcInzet(Q, p.B, p.E, eh);
        parts.push_back(p);
    }

    double q = 0;
    if (byVolume) {
        // If DeclExist reports a declaration for this indication in this month, q stays 0 and
        // nothing is declared again. The registered hours need no such test, because their marks
        // show what is still open.
        if (!WmoDeclAmountWmo().DeclExist(indId, r.MonthStart.date().month(), r.MonthStart.date().year())) {
            switch (freq) {
                case 1: q = volume * Days(B, E); break;
                // A weekly volume is shared out by days: 10 per week over 31 days is 10 x 31 / 7 =
                // 44.29.
                case 2: q = volume * Days(B, E) / 7; break;
                case 4: q = volume; break;
                case 6: {
                    // The volume covers the whole indication, so a month gets its share by average
                    // month length: 365 days is 11.99 months, and a volume of 120 gives about
                    // 10.01 a month.
                    const double months = double(indBegin.daysTo(indEnd) + 1) / 30.4375;
                    // An end date before the begin date gives no positive number of months; the
                    // full volume is then used and the division avoided.
                    q = months > 0 ? volume / months : volume;
                    break;
                }
                default: q = volume;
            }
        }
        // The volume of the stretch goes to its tariff periods by their calendar days.
        double rest = q;
        // The last period takes what is left, so rounding in the shares cannot lose or add
        // anything: 62 over 14 and 17 days becomes 28 and 34. The division is reached only with a
        // second period, which needs a tariff start after B and no later than E, so Days(B, E) is
        // not 0.
        for (Part& p : parts) {
            p.q = &p == &parts.back() ? rest : q * Days(p.B, p.E) / Days(B, E);
            rest -= p.q;
        }
    } else {
        for (const Part& p : parts) q += p.q;
    }
    // Written as a negation so that zero, negative and not-a-number all stop here. Registrations
    // that CalcInzet tied remain tied.
    if (!(q > 0)) return;
    // One minute in the indication's unit, used below as the margin for comparing bundle
    // quantities.
    const double t = TFObj_WMO::HoursToEh(eh, 1.0 / 60.0);
    const QString name = WmoDeclAmountComProc().GetClientName(clientId);
    const QString nr = Str(Q, "ToewijzingNummer");
    const QString period = QStringLiteral(" (over periode ") + WmoDeclAmountDmy(B) + QStringLiteral(" t/m ") + WmoDeclAmountDmy(E) + u')';
    const db::Params indParam{{QStringLiteral("Id"), indId}};
    // A line with an error is no claim: it holds no hours, they stay open to be declared again.
    const bool lineError = !LineError(Q).isEmpty();

    // Fills the periods in date order until the quantity is used up, so a limit cuts the latest
    // ones: 50 over periods of 28 and 34 declares 28 and 22.
    const auto declare = [&](double quantity, QString remark) {
        double left = quantity;
        for (const Part& p : parts) {
            const double share = std::min(left, p.q);
            if (!(share > 0)) continue;
            left -= share;
            // Only whole units are claimed, and only their hours are marked; the rest stays open.
            const double capped = DeclaredQuantity(eh, CapToBudget(Q, p.tarief, p.tarEh, p.B, p.E, share));
            // A share cut to nothing by the budget or by whole units gets no line, and its hours
            // are not marked.
            if (!(capped > 0)) continue;
            // Comes before the next period's CapToBudget, which sums the stored lines and so
            // already sees what this one spends.
            const int line = InsertDeclLine(Q, opdr, eh, p.tarEh, capped, p.tarief, p.B, p.E, remark);
            // The remark goes to the header with the first line inserted; kept, it would be
            // appended again for the next period.
            remark.clear();
            if (lineError)
                SetDeclared(p.B, p.E, clientId, product, indId, 0, reis, indirect, -1);
            else
                SetDeclared(p.B, p.E, clientId, product, indId, line, reis, indirect, TFObj_WMO::EhToHours(eh, capped));
        }
    };

    // A bundle is one quantity (Aantal) for the whole indication, so it is compared with what has
    // been declared on it so far and not with a limit per month.
    if (freq == 6) {
        const double aantal = Dbl(Q, "Aantal");
        const double declared = WmoDeclAmountWmo().Declared(indId, opdr, eh);
        // With a bundle of 100, 90 declared and 15 now, the excess is 5 and a becomes 10. An
        // excess up to one minute is taken as rounding and does not count as full.
        const double excess = declared + q - aantal;
        double a = q;
        QString remark;
        if (excess > t) {
            a = aantal - declared;
            // Vol records that the bundle was already found full. The user is told while it is
            // still 0, so following months do not repeat the message.
            if (WmoDeclAmountInt(Q, "Vol") == 0) {
                db::Query qb(&gendecl::Conn());
                const double used = TFObj_WMO::HoursToEh(
                    eh, WmoDeclAmountWmo().GetUsedBundel(qb, clientId, indId, opdr, product, WmoDeclAmountInt(Q, "O_Ident"), indBegin, indEnd));
                // Told only when the hours used on the bundle exceed it as well, not when just the
                // declared quantity would.
                if (used > aantal + t) {
                    remark = QStringLiteral("WMO/JW declaratie: Client ") + name + QStringLiteral(": Van de bundel van Toewijzing ") +
                             nr + QStringLiteral(" is ") + QString::number(excess, 'f', 0) + u' ' + UnitText(eh) +
                             QStringLiteral(" (") + TFCvsComProc::HrsToStr(TFObj_WMO::EhToHours(eh, excess)) +
                             QStringLiteral(") niet gedeclareerd") + period + QStringLiteral(" omdat de bundel vol is.");
                    Notify(clientId, remark);
                }
            }
            Write(QStringLiteral("Update indhistory Set Vol=1 where Ident=:Id"), indParam);
        } else {
            // Clears the mark when the quantity fits again, so that a later overrun is reported
            // anew.
            Write(QStringLiteral("Update indhistory Set Vol=0 where Ident=:Id"), indParam);
        }
        // With less than a minute left, or a negative rest when more was declared than the bundle
        // holds, there is no line and the hours of the whole stretch are released.
        if (a >= t)
            declare(a, remark);
        else
            SetDeclared(B, E, clientId, product, indId, 0, reis, indirect, -1);
        return;
    }

    // Frequencies other than 1 and 2 have the volume itself as the limit for the stretch.
    double limit = volume;
    if (freq == 1) {
        limit = volume * Days(B, E);
    } else if (freq == 2) {
        // Besides the weeks of this stretch, the total over the whole indication is a ceiling:
        // with a total of 40, 38 declared and 20 allowed this month, the limit becomes 2. It can
        // drop to zero or below; declare then inserts no line.
        limit = volume * TFObj_WMO::NrOfWeeks(B.date(), E.date());
        const double declared = WmoDeclAmountWmo().Declared(indId, opdr, eh);
        const double total = volume * TFObj_WMO::NrOfWeeks(indBegin, indEnd);
        if (declared + limit > total) limit = total - declared;
    }
    QString remark;
    // Compared in whole minutes: using exactly the allowance is not over it.
    if (Minutes(eh, limit) < Minutes(eh, q)) {
        // Unlike the bundle and budget messages this one is not sent through Notify; it reaches
        // the user as a remark in the declaration header.
        remark = QStringLiteral("WMO/JW declaratie: Client ") + name + QStringLiteral(": Van de Toewijzing ") + nr +
                 QStringLiteral(" is ") + db::Currency::FromDouble(q - limit).FormatDutch(2) + u' ' + UnitText(eh) +
                 QStringLiteral(" (") + TFCvsComProc::HrsToStr(TFObj_WMO::EhToHours(eh, q - limit)) +
                 QStringLiteral(") niet gedeclareerd") + period + QStringLiteral(" omdat de limiet bereikt is voor deze periode.");
        q = limit;
    }
    declare(q, remark);
}

// --- Time products in a batch -------------------------------------------------------------------

namespace {

// The tariff in force on Datum for support product O, as TFObj_WMO::GetTarief reads it.
const GenTariff* TariffOn(const std::vector<GenTariff>& tariffs, const QDate& Datum, int O) {
    // Takes the latest start on or before the date and, for equal starts, the highest ident, so
    // the order of the list does not matter. Returns null when no tariff has started yet; the
    // pointer refers into the list and lasts as long as that is unchanged.
    const GenTariff* best = nullptr;
    for (const GenTariff& t : tariffs)
        if (t.source == O && t.start <= Datum &&
            (!best || t.start > best->start || (t.start == best->start && t.ident > best->ident)))
            best = &t;
    return best;
}

}  // namespace

// The same steps as DeclareTimeProduct with CalcInzet, Declared and SetDeclared on the batch's
// rows instead of statements; a row that would cap with a remark, split a registration or meet
// a budget is left to DeclareTimeProduct.
bool TFWMO_GenDecl::PlanTimeProduct(const db::Dataset& Q) {
    // Returns true when the row is dealt with, also if it yields no line, and false when
    // DeclareTimeProduct must do it. Lines and marks are collected in the batch; on false after
    // changes have begun, giveUp has put everything back, so the other route starts from an
    // unchanged state.
    Run& r = *run_;
    GenBatch& b = *r.Batch;
    // True and not false: the row belongs to the other age group and DeclareTimeProduct would skip
    // it as well.
    if ((WmoDeclAmountInt(Q, "Volwassen") == 0) != r.IsJeugd) return true;
    const auto [indId, clientId, opdr, product, eh, freq, o, volume, reis, indirect, indBegin, indEnd, B, E] =
        TimeFieldsOf(Q, r.MonthStart, r.MonthEnd);
    // Bundles and declarations by volume depend on stored data that the batch does not follow,
    // such as Vol and DeclExist.
    if (freq == 6 || WmoDeclAmountInt(Q, "Decl_Ind") != 0) return false;
    ReadBudgets();
    // A number without a budget gives the default, zero, and continues here. A budgeted row needs
    // the stored lines summed between its own periods.
    if (r.Budgets.value(Str(Q, "ToewijzingNummer")) > db::Currency()) return false;
    LoadBatch();
    // What an indication declared earlier in the batch is not in the quantities read.
    if (b.planned.contains(indId)) return false;
    ReadTariffs();

    // Positions in b.hours, not copies: changes made through them are seen by later rows of the
    // same client.
    const QVector<int> mine = b.byClient.value(clientId);
    std::vector<GenHours> before;
    before.reserve(size_t(mine.size()));
    // These copies serve twice: giveUp restores from them, and at the end they show which
    // registrations really changed.
    for (int i : mine) before.push_back(b.hours[size_t(i)]);
    const size_t linesBefore = b.lines.size();
    std::vector<int> counted;  // the registrations the stretches count
    // Only the hours and the lines can have changed before a call to this; rows, counted and
    // planned are filled at the very end and need no undoing.
    const auto giveUp = [&] {
        for (int k = 0; k < mine.size(); ++k) b.hours[size_t(mine[k])] = before[size_t(k)];
        b.lines.resize(linesBefore);
        return false;
    };

    // The open hours of a stretch (CalcInzet), tying the untied rows it counts.
    const auto inzet = [&](const QDateTime& pB, const QDateTime& pE) {
        // Summed in millionths of an hour as integers, so 7.5 hours is 7500000 and adding many
        // registrations brings in no fraction errors.
        qint64 sum = 0;
        for (int i : mine) {
            GenHours& h = b.hours[size_t(i)];
            if (h.product != product || h.datum < pB.date() || h.datum > pE.date()) continue;
            const qint64 u = h.Uren(indirect, reis);
            // Matches the SQL of CalcInzet: negative hours are excluded, as are registrations tied
            // to another indication.
            if (u < 0 || (h.indId != 0 && h.indId != indId)) continue;
            const qint64 open = h.gedeclareerd == 0 ? u : h.gedeclareerd == 1 ? h.toDeclare - h.declared : 0;
            sum += open;
            if (open != 0) counted.push_back(i);
            // Same condition as the update in CalcInzet, so a fully declared registration stays
            // untied.
            if (h.indId == 0 && (h.gedeclareerd == 0 || (h.gedeclareerd == 1 && h.toDeclare != h.declared)))
                h.indId = indId;
        }
        return TFObj_WMO::HoursToEh(eh, double(sum) / 1e6);
    };

    struct Part {
        QDateTime B, E;
        db::Currency tarief;
        int tarEh = 0;
        double q = 0;
    };
    std::vector<Part> parts;
    QList<QDate> starts{B.date()};
    {
        QList<QDate> later;
        // Does in memory what the query in DeclareTimeProduct does with distinct and order by; the
        // bounds, after B and up to E, must stay the same.
        for (const GenTariff& t : r.Tariffs)
            if (t.source == o && t.start > B.date() && t.start <= E.date() && !later.contains(t.start)) later << t.start;
        std::sort(later.begin(), later.end());
        starts << later;
    }
    for (int i = 0; i < starts.size(); ++i) {
        Part p{i == 0 ? B : QDateTime(starts[i], QTime(0, 0)),
               i + 1 < starts.size() ? QDateTime(starts[i + 1].addDays(-1), QTime(0, 0)) : E, {}, 0, 0};
        // Without a tariff the period keeps a zero amount, and its hours are still counted and
        // tied.
        if (const GenTariff* t = TariffOn(r.Tariffs, starts[i], o)) {
            p.tarief = t->tarief;
            p.tarEh = t->eenheid;
        }
        p.q = inzet(p.B, p.E);
        parts.push_back(p);
    }

    double q = 0;
    for (const Part& p : parts) q += p.q;
    bool ok = true;
    // Without open hours no line is made, but the row continues to the end, because ties made by
    // inzet must still be recorded.
    if (q > 0) {
        double limit = volume;
        if (freq == 1) {
            limit = volume * Days(B, E);
        } else if (freq == 2) {
            limit = volume * TFObj_WMO::NrOfWeeks(B.date(), E.date());
            // TFObj_WMO::Declared on the quantities read.
            double total = 0;
            qint64 minutes = 0;
            // The quantities are stored in ten-thousandths, each with the unit of its line, which
            // may differ from that of the indication.
            for (const auto& [lineEh, aantal] : b.declared.value({indId, opdr})) {
                const double a = double(aantal) / 1e4;
                // Time is added up in whole minutes per line, so that fractions such as a third of
                // an hour do not pile up; what is not time is converted directly.
                if (TFObj_WMO::IsTijdInd(lineEh) && TFObj_WMO::IsTijdInd(eh))
                    minutes += std::llround(TFObj_WMO::EhToHours(lineEh, a) * 60);
                else
                    total += TFObj_WMO::ConvertEh(lineEh, eh, a);
            }
            const double declared = minutes != 0 ? total + TFObj_WMO::HoursToEh(eh, double(minutes) / 60) : total;
            const double whole = volume * TFObj_WMO::NrOfWeeks(indBegin, indEnd);
            if (declared + limit > whole) limit = whole - declared;
        }
        // Over the limit a remark goes into the header.
        if (Minutes(eh, limit) < Minutes(eh, q)) return giveUp();
        const bool lineError = !LineError(Q).isEmpty();
        // The same distribution as declare, without CapToBudget since rows with a budget have
        // already left.
        double left = q;
        for (const Part& p : parts) {
            const double share = std::min(left, p.q);
            if (!(share > 0)) continue;
            left -= share;
            const double capped = DeclaredQuantity(eh, share);
            if (!(capped > 0)) continue;
            // The position in b.lines stands for the line's key, which does not exist yet; the
            // registrations refer to it through h.line.
            const int line = int(b.lines.size());
            // The size of b.rows is the position this row gets when it is added at the end, so
            // nothing may be added to b.rows in between.
            b.lines.push_back({int(b.rows.size()), r.HeaderKey(opdr), opdr,
                               LineValues(Q, eh, p.tarEh, capped, p.tarief, p.B, p.E)});
            // SetDeclared: a line with an error marks nothing and releases what it counted.
            const double toDeclare = lineError ? -1 : TFObj_WMO::EhToHours(eh, capped);
            std::vector<std::pair<int, double>> candidates;
            // Registrations tied by inzet already carry indId, so comparing with this indication
            // alone is enough.
            for (int i : mine) {
                const GenHours& h = b.hours[size_t(i)];
                if (h.product == product && h.datum >= p.B.date() && h.datum <= p.E.date() && h.Open() &&
                    h.gedeclareerd != 2 && h.indId == indId)
                    candidates.push_back({i, double(h.Uren(indirect, reis)) / 1e6});
            }
            double sum = 0;
            for (const auto& [i, uren] : candidates) {
                GenHours& h = b.hours[size_t(i)];
                if (lineError && uren == 0) continue;
                // With 7 hours to declare and registrations of 4, 3 and 2, the first two fill the
                // line; at the third, 7 is reached and it is set back to open. The tolerance keeps
                // a rounding difference from marking one registration too many.
                if ((toDeclare < sum + gendecl::kTolerance || lineError) && uren != 0) {
                    h.toDeclare = h.Uren(indirect, reis);
                    h.gedeclareerd = 0;
                    h.declId = 0;
                    h.line = -1;
                    h.declared = 0;
                    continue;
                }
                // Fits completely in what remains. A registration of zero hours is marked as well,
                // since it uses nothing of the line.
                if (toDeclare + gendecl::kTolerance > uren + sum || uren == 0) {
                    h.toDeclare = h.declared = h.Uren(indirect, reis);
                    h.gedeclareerd = 1;
                    h.declId = 0;
                    h.line = line;
                    sum += uren;
                    continue;
                }
                // With 7 hours to declare and registrations of 4 and 4, the second fits for 3
                // only. Splitting it is left to DeclareTimeProduct, so the whole row is given up,
                // including periods already planned.
                ok = false;  // a registration to split
                break;
            }
            if (!ok) return giveUp();
        }
    }
    std::vector<std::pair<int, GenHours>> changes;
    for (int k = 0; k < mine.size(); ++k) {
        const GenHours& now = b.hours[size_t(mine[k])];
        // A registration released to the state it was read in is no change and needs no write.
        if (now.SameMarks(before[size_t(k)])) continue;
        // Inserted once per registration, so it keeps the state from before the first change in
        // the batch, even when several rows touch it.
        if (!b.initial.contains(mine[k])) b.initial.insert(mine[k], before[size_t(k)]);
        changes.push_back({mine[k], now});
    }
    // What a line counts and the row leaves unmarked is held to its read with the marks.
    if (b.lines.size() == linesBefore) counted.clear();
    // rows and counted are filled together, so the same position in both belongs to the same
    // indication row.
    b.rows.push_back(std::move(changes));
    b.counted.push_back(std::move(counted));
    // From here a second row of the same indication is refused by the batch, because the declared
    // quantities read do not include the lines planned now.
    b.planned.insert(indId);
    return true;
}

void TFWMO_GenDecl::ReadBudgets() {
    Run& r = *run_;
    // The budgets are read once per run and shared by the batch and CapToBudget.
    if (r.BudgetsRead) return;
    db::Query qb(&gendecl::Conn());
    Read(qb, QStringLiteral("select ToewijzingNummer, Budget from indhistory where Deleted=0 and Budget<>0 order by Ident"), {});
    for (qb.First(); !qb.Eof(); qb.Next()) {
        const QString nr = qb.FieldByName(QStringLiteral("ToewijzingNummer")).AsString();
        // When several indications share a number, the one with the lowest Ident sets the budget,
        // through the order of the query.
        if (!r.Budgets.contains(nr)) r.Budgets.insert(nr, WmoDeclAmountMoney(qb.FieldByName(QStringLiteral("Budget"))));
    }
    r.BudgetsRead = true;
}

double TFWMO_GenDecl::CapToBudget(const db::Dataset& Q, db::Currency Tarief, int TariefEh, const QDateTime& B,
                                  const QDateTime& E, double Aantal) {
    // Returns the part of Aantal, in the same unit, that the budget of the allocation number still
    // covers. Amounts are compared, not hours, because periods can have different tariffs.
    Run& r = *run_;
    ReadBudgets();
    const QString nr = Str(Q, "ToewijzingNummer");
    const db::Currency budget = r.Budgets.value(nr);
    if (!(budget > db::Currency())) return Aantal;
    const int eh = WmoDeclAmountInt(Q, "Eh");
    // Brought to a rate per hour, whatever the tariff's unit, since the comparison below works in
    // minutes against an hourly rate.
    const db::Currency rate = TFObj_WMO::EhToHoursTarief(TariefEh, Tarief);
    // A free product spends nothing: there is nothing to cut, and no rate to divide by.
    if (!(rate > db::Currency())) return Aantal;
    db::Query qs(&gendecl::Conn());
    // Sums the stored lines of this number, whichever indication they belong to; lines with an
    // error claim nothing and do not count.
    Read(qs, QStringLiteral("select coalesce(sum(FactuurBedrag), 0) as S from wmoreg where Error=0 and ToewijzingNummer=:Nr"),
         {{QStringLiteral("Nr"), nr}});
    const db::Currency spent = WmoDeclAmountMoney(qs.FieldByName(QStringLiteral("S")));
    // In whole minutes and cents: exactly the budget is not over it.
    const qint64 minutes = Minutes(eh, Aantal);
    if (!(spent + TFCvsComProc::MinutesAmount(minutes, rate) > budget)) return Aantal;
    // An overspent budget leaves zero, not a negative amount, so that newMinutes starts at 0.
    const db::Currency left = std::max(budget - spent, db::Currency());
    // With 10.00 left and a rate of 70.00 this gives 8 minutes, rounded down from 8.57. The loop
    // then takes off a minute while the rounded amount is still above what is left.
    qint64 newMinutes = left.Raw() * 60 / rate.Raw();
    while (newMinutes > 0 && TFCvsComProc::MinutesAmount(newMinutes, rate) > left) --newMinutes;
    const double cut = double(minutes - newMinutes) / 60;
    // Sent even when nothing remains; the caller then skips the line, so this message is what the
    // user sees of it.
    Notify(WmoDeclAmountInt(Q, "clIdent"),
           QStringLiteral("WMO/JW declaratie: Client ") + WmoDeclAmountComProc().GetClientName(WmoDeclAmountInt(Q, "clIdent")) +
               QStringLiteral(": Van de generieke Toewijzing ") + nr + QStringLiteral(" is ") +
               QString::number(cut, 'f', 1).replace(u'.', u',') + QStringLiteral(" uren (") + TFCvsComProc::HrsToStr(cut) +
               QStringLiteral(") niet gedeclareerd (over periode ") + WmoDeclAmountDmy(B) + QStringLiteral(" t/m ") + WmoDeclAmountDmy(E) +
               QStringLiteral(") omdat het budget op is."));
    Write(QStringLiteral("Update indhistory Set Vol=1 where Ident=:Id"), {{QStringLiteral("Id"), WmoDeclAmountInt(Q, "IndIdent")}});
    // The result can be a fraction of the unit; declare passes it on to DeclaredQuantity, which
    // cuts it to whole units.
    return TFObj_WMO::HoursToEh(eh, double(newMinutes) / 60);
}

// --- Period products ----------------------------------------------------------------------------

void TFWMO_GenDecl::DeclarePeriodProduct(const db::Dataset& Q) {
    // Declares by the indication alone, without registered hours: a bundle (frequency 6) as a
    // first and a last part, the other frequencies once a month. No hours are marked here.
    Run& r = *run_;
    const int indId = WmoDeclAmountInt(Q, "IndIdent");
    const int opdr = WmoDeclAmountInt(Q, "Opdr_Id");
    const int eh = WmoDeclAmountInt(Q, "Eh");
    const int freq = WmoDeclAmountInt(Q, "Frequentie");
    const double volume = Dbl(Q, "Volume");
    const auto [indBegin, indEnd, B, E] = StretchOf(Q, r.MonthStart, r.MonthEnd);
    // The first test catches an indication that starts after the month, the second one that ended
    // before it.
    if (E.date() < indBegin || B.date() > indEnd) return;

    db::Currency per;
    if (eh == 83) {
        // For euros the volume is itself the amount per period, so no tariff is looked up and the
        // factor below is 1; otherwise it would be multiplied by itself.
        per = WmoDeclAmountMoney(WmoDeclAmountF(Q, "Volume"));
    } else {
        db::Currency tarief;
        int tarEh = 0;
        // One price for the whole stretch, the one in force on its middle day; these products are
        // not split at a tariff change.
        WmoDeclAmountWmo().GetTarief(TFCvsComProc::MidDate(B, E).date(), WmoDeclAmountInt(Q, "O_Ident"), tarief, per, tarEh);
    }
    const QDate ms = r.MonthStart.date();
    const auto sameMonth = [&](const QDate& d) { return d.year() == ms.year() && d.month() == ms.month(); };

    if (freq == 6) {
        const double startPerc = Dbl(Q, "StartDeclPerc");
        const double eindPerc = Dbl(Q, "EindDeclPerc");
        // StartDecl_Id holds the line that declared the first part, so a second run over the month
        // does not declare it again. A percentage of 50 gives a quantity of 0.5 at the full price.
        if (sameMonth(indBegin) && WmoDeclAmountInt(Q, "StartDecl_Id") == 0 && startPerc != 0) {
            const int line = InsertDeclLine(Q, opdr, eh, eh, startPerc / 100, per, B, E, {});
            Write(QStringLiteral("Update indhistory Set StartDecl_Id=:Line where Ident=:Id"),
                  {{QStringLiteral("Line"), line}, {QStringLiteral("Id"), indId}});
        }
        if (sameMonth(indEnd) && WmoDeclAmountInt(Q, "EindDecl_Id") == 0 && eindPerc != 0) {
            double s = eindPerc / 100;
            // When the two percentages do not make 100, the last part becomes the remainder and
            // not its own percentage: 30 and 50 gives 0.7 for pieces.
            if (startPerc + eindPerc != 100) {
                if (eh == 83) {
                    db::Query qs(&gendecl::Conn());
                    // Follows the insert of the first part, so that one is included when the
                    // indication begins and ends in the same month. Of 1000 euros with 400
                    // invoiced, 0.6 is left.
                    Read(qs, QStringLiteral("select coalesce(sum(FactuurBedrag), 0) as S from wmoreg where Ind_Id=:Id and Error=0"),
                         {{QStringLiteral("Id"), indId}});
                    s = volume != 0 ? (volume - qs.FieldByName(QStringLiteral("S")).AsFloat()) / volume : 0;
                } else {
                    s = (100 - startPerc) / 100;
                }
            }
            // Nothing left, or more declared than the whole: no last part.
            if (s > 0 && s <= 1) {
                const int line = InsertDeclLine(Q, opdr, eh, eh, s, per, B, E, {});
                Write(QStringLiteral("Update indhistory Set EindDecl_Id=:Line where Ident=:Id"),
                      {{QStringLiteral("Line"), line}, {QStringLiteral("Id"), indId}});
            }
        }
        return;
    }

    // Guards the monthly products against a second declaration in the same month; the bundle above
    // has its own guards in StartDecl_Id and EindDecl_Id.
    if (WmoDeclAmountWmo().DeclExist(indId, ms.month(), ms.year())) return;
    // A week belongs to the month in which its Sunday falls, so no week is declared in two months.
    // An indication that ends on Wednesday 13 March 2024 has the Sundays of 3 and 10 March, plus
    // one for its unfinished last week: 3.
    const int weeks = TFObj_WMO::NrOfZondagen(B.date(), E.date()) +
                      (E.date() == indEnd && E.date().dayOfWeek() != Qt::Sunday ? 1 : 0);
    bool monthAllowed = true;
    if (freq == 4) {
        int dag = 0;
        WmoDeclAmountWmo().GetDeclDag(TFCvsComProc::MidDate(r.MonthStart, r.MonthEnd).date(), WmoDeclAmountInt(Q, "O_Ident"), dag);
        // A month counts in full or not at all, depending on the indication running past the set
        // day. With day 15, a start on the 16th or an end on the 15th gives nothing, while an end
        // on the 16th does count. Day 0 sets no condition.
        if (dag != 0)
            monthAllowed = (indBegin < ms || indBegin.day() <= dag) &&
                           (indEnd >= r.MonthEnd.date() || indEnd.day() >= dag + 1);
    }
    const double factor = eh == 83 ? 1 : volume;
    double q = 0;
    switch (freq) {
        case 1: q = factor * Days(B, E); break;
        case 2: q = factor * weeks; break;
        case 4: q = monthAllowed ? factor : 0; break;
        // A frequency without a rule here declares nothing.
        default: q = 0;
    }
    if (!per.IsZero() && q != 0) InsertDeclLine(Q, opdr, eh, eh, q, per, B, E, {});
}

// --- The line -----------------------------------------------------------------------------------

QVariantList TFWMO_GenDecl::LineValues(const db::Dataset& Q, int IndEh, int TariefEh, double Aantal, db::Currency Tarief,
                                       const QDateTime& B, const QDateTime& E) const {
    // Hours are declared in minutes.
    const int lineEh = IndEh == 1 ? 0 : IndEh;
    const double quantity = IndEh == 1 ? Aantal * 60 : Aantal;
    // Time units in whole numbers, halves to even (the default rounding mode).
    const db::Currency prodAantal =
        db::Currency::FromDouble(TFObj_WMO::IsTijdInd(IndEh) ? std::nearbyint(quantity) : quantity);
    // A line with an error is still stored, with its flag and text, so the user can see what has
    // to be filled in.
    const QString errorMsg = LineError(Q);
    const db::Field& geb = WmoDeclAmountF(Q, "Gebdatum");
    // The order must follow gendecl::LineColumns(), since InsertDeclLine pairs the two by
    // position. The amount is computed from the rounded quantity, so it agrees with the quantity
    // on the line. Amounts are passed as decimal text to avoid a double, and a missing birth date
    // is stored as 1 January 2000.
    return {WmoDeclAmountInt(Q, "clIdent"),
            Str(Q, "Bsn"),
            geb.IsNull() ? QVariant(QDateTime(QDate(2000, 1, 1), QTime(0, 0))) : QVariant(geb.AsDateTime()),
            Str(Q, "Geslacht"),
            Str(Q, "GebNaam"),
            Str(Q, "Voorvoegsel"),
            Str(Q, "Achternaam"),
            Str(Q, "AchternaamTV"),
            Str(Q, "Voorletters"),
            Str(Q, "Postcode"),
            Str(Q, "HuisNr"),
            Str(Q, "HuisNrToev"),
            WmoDeclAmountInt(Q, "Overleden") == 1 ? 1 : 0,
            Str(Q, "ToewijzingNummer"),
            Str(Q, "ProdCat"),
            WmoDeclAmountInt(Q, "O_Ident"),
            WmoDeclAmountInt(Q, "BB_Ident"),
            Str(Q, "ProdCode"),
            WmoDeclAmountInt(Q, "Frequentie"),
            WmoDeclAmountInt(Q, "IndIdent"),
            B,
            E,
            lineEh,
            UnitCode(lineEh),
            prodAantal.ToString(),
            LineRate(Tarief, TariefEh, lineEh).ToString(),
            LineAmount(Tarief, TariefEh, lineEh, prodAantal).ToString(),
            errorMsg.isEmpty() ? 0 : 1,
            errorMsg};
}

int TFWMO_GenDecl::InsertDeclLine(const db::Dataset& Q, int OpdrId, int IndEh, int TariefEh, double Aantal,
                                  db::Currency Tarief, const QDateTime& B, const QDateTime& E, const QString& Remark) {
    Run& r = *run_;
    // The header comes first because the line, and a remark if there is one, are stored under its
    // key.
    const int wmoId = GetDeclHeader(OpdrId);
    r.WMOId = wmoId;
    if (!Remark.isEmpty()) {
        // Appended and not replaced, since several indications can add a remark to one header;
        // coalesce lets the first one be added to a NULL column.
        Write(QStringLiteral("update wmo set Opmerking=concat(coalesce(Opmerking, ''), :T) where Ident=:Id"),
              {{QStringLiteral("T"), QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy hh:mm")) + u'\r' +
                                         Remark + QStringLiteral("\r\r")},
               {QStringLiteral("Id"), wmoId}});
        r.Opm = true;
    }
    db::Params params{{QStringLiteral("W"), wmoId}};
    Write(QStringLiteral("insert into wmoreg (") + gendecl::LineColumns() + QStringLiteral(") values ") +
              gendecl::LineTuple(QString(), LineValues(Q, IndEh, TariefEh, Aantal, Tarief, B, E), params),
          params);
    // Must directly follow the insert: another insert in between would give the wrong key, and
    // callers store this one as StartDecl_Id or EindDecl_Id and mark hours with it.
    const int id = FData->GetLastIdent();
    // Going on without a key would mark hours for a line that cannot be found, so the run is
    // broken off.
    if (id <= 0) throw std::runtime_error("De declaratieregel kon niet aangemaakt worden.");
    if (AfterLineHook) AfterLineHook(id);
    return id;
}

void TFWMO_GenDecl::Notify(int ClientId, const QString& Text) {
    // Created and initialised on first use, so a run can report without the notes having been
    // opened before.
    if (!FNotes) {
        FNotes = new TFNotes;
        FNotes->Init();
    }
    // Dated at midnight today: the notification carries a day and no time.
    FNotes->InsertMelding(7, 0, 98, ClientId, 0, QDateTime(Today(), QTime(0, 0)), Text);
}
