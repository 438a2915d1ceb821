// TFObj_WMO: units, frequencies, volumes, week counts and the check of an allocation.
#include "messaging/obj_wmo.h"

#include "core/procs/bg_procs.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/enum.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

#include <cmath>

namespace {

constexpr double kDaysPerMonth = 30.4375;
constexpr double kDaysPerYear = 365.25;

// The calendar days from one date to the other, both included: the end date is a day of the
// indication. Never a local-time duration, which is an hour short in March and long in October.
double CalendarDays(const QDate& A, const QDate& B) { return std::abs(double(A.daysTo(B))) + 1; }

void ObjWmoUnitsShowError(const QString& text) {
    if (FMess)
        FMess->Message(text, 1);
    else
        ui::ShowMessage(ui::MessageKind::Error, text, QStringLiteral("Foutmelding"), {ui::mrOk}, ui::mrOk);
}

}  // namespace

bool TFObj_WMO::IsTijdInd(int Eenheid) { return Eenheid != 82 && Eenheid != 83 && Eenheid != 84; }

double TFObj_WMO::EhToHours(int Eenheid, double Aantal) { return TFBGProcs::WMO_EhToHours(Eenheid, Aantal); }

double TFObj_WMO::HoursToEh(int Eenheid, double Aantal) { return TFBGProcs::WMO_HoursToEh(Eenheid, Aantal); }

double TFObj_WMO::EhToHoursTarief(int Eenheid, double Aantal) { return HoursToEh(Eenheid, Aantal); }

db::Currency TFObj_WMO::EhToHoursTarief(int Eenheid, db::Currency Tarief) {
    // Exact: a tariff per minute times 60, per dagdeel / 4, per etmaal / 8, per week / 40.
    switch (Eenheid) {
        case 0: return Tarief * 60;
        case 2: return Tarief.Div(qint64(4));
        case 3: return Tarief.Div(qint64(8));
        case 4: return Tarief.Div(qint64(40));
        default: return Tarief;
    }
}

double TFObj_WMO::ConvertEh(int Vaneh, int Naareh, double Aantal) {
    return HoursToEh(Naareh, EhToHours(Vaneh, Aantal));
}

double TFObj_WMO::ConvertPerEh(int Vaneh, int Naareh, double Aantal) {
    return HoursToEh(Vaneh, EhToHours(Naareh, Aantal));
}

double TFObj_WMO::LooptijdVolume(int Freq, double Volume, const QDate& BDate, const QDate& EDate) {
    if (BDate == EDate || !BDate.isValid() || !EDate.isValid()) return Volume;
    const double days = CalendarDays(BDate, EDate);
    switch (Freq) {
        case 1: return Volume * TFCvsComProc::WorkDaysBetween(BDate, EDate);
        case 2: return Volume * days / 7;
        case 3: return Volume * days / 7 / 4;
        case 4: {
            // From the first day of BDate's month to the last day of EDate's month, both included.
            const QDate first(BDate.year(), BDate.month(), 1);
            const QDate last = QDate(EDate.year(), EDate.month(), 1).addMonths(1).addDays(-1);
            return Volume * CalendarDays(first, last) / kDaysPerMonth;
        }
        case 5: return Volume * days / kDaysPerYear;
        default: return Volume;
    }
}

double TFObj_WMO::WeekVolume(int Freq, int Eenheid, double Volume, const QDate& BDate, const QDate& EDate) {
    const double weeks = BDate.isValid() && EDate.isValid() && BDate != EDate ? CalendarDays(BDate, EDate) / 7 : 0;
    if (weeks == 0) return EhToHours(Eenheid, Volume);
    // Spread over the weeks first, converted to hours after.
    return EhToHours(Eenheid, LooptijdVolume(Freq, Volume, BDate, EDate) / weeks);
}

double TFObj_WMO::UrenVolume(int IndId) {
    if (!FData) return 0;
    Bind();
    if (!FData->SetSQL(*Query2,
                       QStringLiteral("Select Eh, Frequentie, Volume, BeginDate, EndDate, IndUren from indhistory "
                                      "where Ident=:Ident"),
                       {{QStringLiteral("Ident"), IndId}}))
        return 0;
    const int eh = Query2->FieldByName(QStringLiteral("Eh")).AsInteger();
    if (!IsTijdInd(eh)) return Query2->FieldByName(QStringLiteral("IndUren")).AsFloat();
    return EhToHours(eh, LooptijdVolume(Query2->FieldByName(QStringLiteral("Frequentie")).AsInteger(),
                                        Query2->FieldByName(QStringLiteral("Volume")).AsFloat(),
                                        Query2->FieldByName(QStringLiteral("BeginDate")).AsDate(),
                                        Query2->FieldByName(QStringLiteral("EndDate")).AsDate()));
}

int TFObj_WMO::NrOfWeeks(const QDate& BDate, const QDate& EDate) {
    if (!BDate.isValid() || !EDate.isValid()) return 1;
    // The Monday after BDate's week: every Monday the period reaches starts one more week.
    QDate mark = BDate.addDays(8 - BDate.dayOfWeek());
    int count = 1;
    while (EDate >= mark) {
        ++count;
        mark = mark.addDays(7);
    }
    return count;
}

int TFObj_WMO::NrOfZondagen(const QDate& BDate, const QDate& EDate) {
    if (!BDate.isValid() || !EDate.isValid()) return 1;
    // The end of the Monday after BDate's week, against the Monday that starts EDate's week.
    const QDate mondayOfE = EDate.addDays(1 - EDate.dayOfWeek());
    QDate mark = BDate.addDays(8 - BDate.dayOfWeek());
    int count = 1;
    while (mondayOfE > mark) {
        ++count;
        mark = mark.addDays(7);
    }
    return count;
}

bool TFObj_WMO::IsToegewezen(int Status) {
    switch (Status) {
        case 0:
        case 1:
        case 2:
        case 8: return false;
        default: return true;
    }
}

bool TFObj_WMO::IsValidToewijzing(int Eenheid, int Frequentie, const QDate& BeginDate, const QDate& EndDate) {
    bool result = true;
    if ((Frequentie == 2 || Frequentie == 6) && EndDate == NoDate()) {
        ObjWmoUnitsShowError(QStringLiteral("De einddatum is verplicht bij de frequenties Per week en Per looptijd!"));
        result = false;
    }
    const bool restrictedUnit = Eenheid == 2 || Eenheid == 3 || Eenheid == 82 || Eenheid == 83 || Eenheid == 84;
    if (restrictedUnit && Frequentie != 2 && Frequentie != 4 && Frequentie != 6) {
        ObjWmoUnitsShowError(QStringLiteral("De eenheid: Dagdeel, Etmaal, Euros en Stuks mag alleen gebruikt worden bij een "
                                 "frequentie Per week, Per maand of Per looptijd!"));
        result = false;
    }
    if (BeginDate > EndDate) {
        ObjWmoUnitsShowError(QStringLiteral("Einddatum moet groter of gelijk zijn aan de begindatum!"));
        result = false;
    }
    return result;
}
