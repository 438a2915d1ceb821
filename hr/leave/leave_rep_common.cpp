// The leave and internal-work reports' shared pieces.
#include "hr/leave/leave_rep_common.h"

#include "core/data/mess.h"
#include "core/data/settings.h"
#include "core/procs/select_regio.h"
#include "hr/records/medw_records_common.h"
#include "platform/report/items.h"
#include "platform/report/report.h"
#include "platform/ui/format.h"

#include <cmath>
#include <exception>

namespace leaverep {

// Supplies the arithmetic and the page pieces of the leave and internal-work reports. Hours stays
// in whole numbers, so no binary fraction shifts a rounding: 440 minutes times 100 is 44000, which
// over 60 gives 733 with 20 left, handed to FormatDecimal as 7.33. AddFooter has to run before
// FillFooter, which finds the two labels by the names given there. The settings, region and
// message objects are globals that may be null, and each use here tests for that.
QString Hours(qint64 minutes, int decimals, bool emptyZero) {
    if (minutes == 0 && emptyZero) return {};
    const qint64 scale = decimals == 1 ? 10 : 100;
    const bool negative = minutes < 0;
    const qint64 scaled = (negative ? -minutes : minutes) * scale;
    qint64 units = scaled / 60;
    // Doubling the remainder keeps the half test exact: 3 minutes at one decimal leave 30 of 60,
    // so 0 becomes 1 and prints as 0.1.
    if ((scaled % 60) * 2 >= 60) ++units;
    // The sign is dropped once the value has rounded to zero, so -1 minute at one decimal gives
    // 0.0 and not -0.0.
    const QString text = QStringLiteral("%1%2.%3")
                             .arg(negative && units != 0 ? QStringLiteral("-") : QString())
                             .arg(units / scale)
                             .arg(units % scale, decimals, 10, QLatin1Char('0'));
    return ui::FormatDecimal(decimals == 1 ? QStringLiteral("#,##0.0") : QStringLiteral("#,##0.00"), text);
}

qint64 WeekShare(qint64 yearMinutes, double weeks) {
    // Written as a negation so that NaN gives 0 as well.
    if (!(weeks > 0)) return 0;
    return static_cast<qint64>(std::nearbyint(static_cast<double>(yearMinutes) / weeks));
}

double WerkWeken() { return FSettings ? FSettings->WerkWekenPerJaar() : 0; }

QString RegioFilter(const QString& teamRegio, db::Params& params) {
    const int regio = FObj_Regio ? FObj_Regio->GetRegioId() : 0;
    if (regio != 0) {
        // Only this branch adds a parameter; the caller must pass the same params to the query
        // that holds the filter.
        params.append({QStringLiteral("Regio"), regio});
        return teamRegio + QStringLiteral("=:Regio");
    }
    // GetSQL gives only numbers over the fixed column name.
    return QStringLiteral("(") + (FObj_Regio ? FObj_Regio->GetSQL(teamRegio) : QStringLiteral("false")) +
           QStringLiteral(" or ") + teamRegio + QStringLiteral("=0)");
}

void AddFooter(report::Report& r, double width) {
    report::Band& footer = r.AddBand(report::BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    footer.AddLabel({0, 1, width * 0.4, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddLabel({width * 0.4 + 2, 1, width * 0.25, 5}, QString(), QStringLiteral("QRRegio"));
    footer.AddSysData({width * 0.67, 1, 30, 5}, report::SysDataKind::PageNumber, QStringLiteral("Blz.: "),
                      QStringLiteral("QRBlz"));
    footer.AddSysData({width - 50, 1, 50, 5}, report::SysDataKind::Date, QStringLiteral("Datum: "),
                      QStringLiteral("QRPrintDatum"));
}

void FillFooter(report::Report& r, bool withRegio) {
    r.ItemAs<report::Label>(QStringLiteral("QRFooter")).SetCaption(FSettings ? FSettings->Footer() : QString());
    r.ItemAs<report::Label>(QStringLiteral("QRRegio"))
        .SetCaption(withRegio && FObj_Regio && FObj_Regio->RegiosExists() ? FObj_Regio->GetRegioLong() : QString());
}

QString NotPrinted() { return QStringLiteral("Het overzicht kon niet gemaakt worden."); }

void Guard(const QString& where, const std::function<void()>& print) {
    try {
        print();
        return;
    } catch (const std::exception& e) {
        medwrec::Log(where, QString::fromUtf8(e.what()));
    } catch (...) {
        medwrec::Log(where, QStringLiteral("onbekende fout"));
    }
    // Reached only after an exception, since a print that succeeds has returned.
    if (FMess) FMess->Message(NotPrinted(), 1);
}

}  // namespace leaverep
