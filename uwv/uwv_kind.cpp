// The kinds and statuses of a UWV re-integration trajectory.
#include "uwv/uwv_kind.h"

#include "core/data_module.h"

#include <QStringList>

namespace uwv {

namespace {
// Turns the numbers stored for a trajectory's kind and status into Dutch text, in code as well as
// inside SQL, and logs what handlers throw. The index in each table is the stored number, and
// KindCase builds on KindText, so both give the same words.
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

// Tries 0 to 6 in turn, "when 0 then 'Naar Werk' when 1 then ..."; NULL matches none and falls to
// ''.
QString KindCase(const QString& Field) {
    QStringList whens;
    for (int i = 0; i < kKinds; ++i) whens << QStringLiteral("when %1 then '%2'").arg(i).arg(KindText(i));
    return QStringLiteral("(case ") + Field + QLatin1Char(' ') + whens.join(QLatin1Char(' ')) + QStringLiteral(" else '' end)");
}

void LogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

// Keeps the pointer where, not a copy, so pass a string literal.
std::function<void()> Guarded(const char* where, std::function<void()> fn) {
    return [where, fn = std::move(fn)] {
        try {
            fn();
        } catch (const std::exception& e) {
            LogError(where, e);
        }
    };
}

}  // namespace uwv
