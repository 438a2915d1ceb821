// TFLogRecords: the rules of journal-entry rows that every journal-entry editor shares.
#include "hours/log_records.h"

#include "core/data_module.h"
#include "platform/db/transaction.h"

#include <cmath>
#include <initializer_list>
#include <stdexcept>

TFLogRecords::TWeek TFLogRecords::WeekOf(const QDate& Datum) {
    TWeek w;
    if (!Datum.isValid()) return w;
    w.Week = Datum.weekNumber(&w.Jaar);
    return w;
}

TFLogRecords::THours TFLogRecords::SpreadHours(const THours& Stored, double Uren) {
    THours h = Stored;
    const double d = Uren - h.Sum();
    if (d >= 0) {
        h.Direct += d;
        return h;
    }
    // Each kind gives what it has, in this order; a kind below 0 already gives less than
    // nothing, so the rest grows by it. Direct time carries what is left at the end.
    double rest = -d;
    for (double* from : {&h.Direct, &h.Indirect, &h.Reis}) {
        if (*from - rest >= 0) {
            *from -= rest;
            return h;
        }
        rest -= *from;
        *from = 0;
    }
    h.Direct = -rest;
    return h;
}

qint64 TFLogRecords::Minutes(double Hours) { return static_cast<qint64>(std::nearbyint(Hours * 60.0)); }

TFLogRecords::TClosed TFLogRecords::ChangeInClosedPeriod(bool Unchanged, bool Right15, int Gedeclareerd) {
    if (Unchanged) return TClosed::Go;
    if (Right15 && Gedeclareerd == 0) return TClosed::Ask;
    return TClosed::Refuse;
}

bool TFLogRecords::DeleteWeekLog(int LogId, int Product) {
    if (!FData) return false;
    bool ok = true;
    try {
        db::Transaction transaction(FData->DBConnection);
        const db::Params key{{QStringLiteral("Id"), LogId}, {QStringLiteral("Product"), Product}};
        if (!FData->WriteQuery(QStringLiteral("delete from lg_doel where log_Id=:Id and Product=:Product"), key) ||
            !FData->WriteQuery(QStringLiteral("delete from weeklogboek where Ident=:Id"), {{QStringLiteral("Id"), LogId}}))
            throw std::runtime_error("entry not deleted");
        transaction.Commit();
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFLogRecords.DeleteWeekLog>: ") + QString::fromUtf8(e.what()));
        ok = false;
    }
    FData->FlushDeferredLog();
    return ok;
}
