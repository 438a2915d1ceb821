// The kinds and statuses of a UWV re-integration trajectory.
#include "hours/uwv_kind.h"

#include "core/data/data_module.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QStringList>

namespace uwv {

namespace {
// The index is the kind's number, so the order here is fixed. The pick list's own order is in
// kPickOrder, which starts with 1 and 0: "WerkFit maken" is shown before "Naar Werk". KindCase
// puts these texts between single quotes in SQL without escaping, so a text may hold no quote.
constexpr const char* kKindTexts[kKinds] = {"Naar Werk", "WerkFit maken", "Participatie", "Deelname",
                                            "Assessment", "Scholing", "Werkbehoud"};
constexpr const char* kStatusTexts[] = {"In aanvraag", "Opdracht", "Afgewezen", "Beschikking", "Inactief"};
}  // namespace

QString KindText(int Traject) {
    return Traject >= 0 && Traject < kKinds ? QString::fromUtf8(kKindTexts[Traject]) : QString();
}

QString StatusText(int Status) {
    return Status >= 0 && Status < int(std::size(kStatusTexts)) ? QString::fromUtf8(kStatusTexts[Status]) : QString();
}

// For Field "Traject" the result starts "(case Traject when 0 then 'Naar Werk' when 1 then
// 'WerkFit maken'" and ends "else '' end)". A null or unlisted number gives '', as KindText does.
// Field goes into the SQL as it stands, so pass a column name, no typed text.
QString KindCase(const QString& Field) {
    QStringList whens;
    for (int i = 0; i < kKinds; ++i) whens << QStringLiteral("when %1 then '%2'").arg(i).arg(KindText(i));
    return QStringLiteral("(case ") + Field + QLatin1Char(' ') + whens.join(QLatin1Char(' ')) + QStringLiteral(" else '' end)");
}

QString InvoiceInList(int Product, int TrajectId, const QString& Where, const db::Params& Params) {
    if (!FData) throw db::DbError(QStringLiteral("no database"));
    db::Query q(&FData->DBConnection);
    db::Params params{{QStringLiteral("P"), Product}, {QStringLiteral("T"), TrajectId}};
    // P and T are taken by the fixed part of the query; a condition in Where needs other parameter
    // names.
    params += Params;
    // The counter is compared before and after SetSQL, so a query that failed throws instead of
    // passing for "no invoice".
    const int failsBefore = FData->FailCount();
    // An invoice whose number is null or empty comes back as "?", which keeps the empty answer for
    // "none found". The brackets around Where stop an "or" in it from reaching past the product
    // and trajectory conditions.
    FData->SetSQL(q,
                  QStringLiteral("select coalesce(nullif(FactNum, ''), '?') FactNum from factuur where Product = :P and Traject_Id = :T") +
                      (Where.isEmpty() ? QString() : QStringLiteral(" and (") + Where + QLatin1Char(')')) +
                      QStringLiteral(" order by Ident limit 1"),
                  params);
    if (FData->FailCount() != failsBefore || !q.Active()) throw db::DbError(QStringLiteral("failed: invoice list"));
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("FactNum")).AsString();
}

QString KeptInvoiceText(const QString& FactNr) {
    return QStringLiteral("Er staat nog een factuur van deze soort voor dit traject in het facturenoverzicht "
                          "(factuurnummer ") +
           FactNr + QStringLiteral("). Toch een nieuwe factuur genereren?");
}

void LogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

std::function<void()> Guarded(const char* where, std::function<void()> fn) {
    // Only the pointer where is kept, so it must outlive the returned function; a string literal
    // does.
    return [where, fn = std::move(fn)] {
        try {
            fn();
        } catch (const std::exception& e) {
            LogError(where, e);
        }
    };
}

}  // namespace uwv
