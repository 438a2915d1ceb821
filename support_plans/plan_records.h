// TFPlanRecords: writes on the support-plan rows that several editors share.
#pragma once

#include <QDate>
#include <QString>

class TFPlanRecords {
public:
    // The life area under which a plan keeps the default goal "Overige".
    static constexpr int LgOverige = 12;
    static inline const QString Overige = QStringLiteral("Overige");
    // The date a goal without an end lapses: the open end.
    static QDate OpenEnd() { return QDate(2100, 1, 1); }
    // The date that stands for a missing one ("Nog onbekend").
    static QDate EmptyDate() { return QDate(2000, 1, 1); }
    // Today as the plan screens see it; tests fix it, an invalid date gives the system date back.
    static QDate Today();
    static void SetToday(const QDate& Date);

    // Adds the goal "Overige" under the client's first main goal of life area 12 of the service,
    // running from today without an end so that it is offered at once. The new goal's key; 0
    // when the client has no such main goal or the insert failed.
    static int AddOverige(int ClientId, int Product);
    // Deletes a result agreement with its links to journal entries first, in one transaction;
    // false, with nothing deleted, when a statement failed.
    static bool DeleteAfspraak(int AfsId);
};
