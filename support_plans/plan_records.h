// TFPlanRecords: writes on the support-plan rows that several editors share.
//
// The support-plan tables (plan headers persoonlijkplan and omd_pp, main goals per life area,
// goals, result agreements, evaluations, support-need selections) have the defaults the frames rely
// on (Deleted, Source_Id, DoelStatus read 0 on a new row, unknown dates 2000-01-01) and unique keys
// for one plan header per client and service and one main goal per client, service and life area
// (added only to a database without duplicates; TFEditPP::Insert takes another workstation's row as
// made). Here: the default goal "Overige" (under the first main goal of life area 12, running to
// the open end 2100-01-01 so it is offered) and deleting a result agreement with its journal links
// in one transaction. Today is the date the plan screens work with (SetToday fixes it in tests);
// the goal status texts are computed against it through TFObj_WMO::GetEvalDoelStatusStr with the
// date bound as a parameter, not the server's CurDate().
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Query;
}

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
    // The keys of the agreement's links to journal entries as they are now: what the delete
    // question is answered about.
    static QList<int> AfspraakLinks(int AfsId);
    // Deletes the result agreement Q shows, as Q read it, with its links to journal entries first,
    // in one transaction under the agreement's row lock, only while it has no link beyond Links:
    // an entry linked meanwhile on another workstation keeps the agreement (Refusal
    // kLinkedMeanwhile), and an agreement changed or deleted meanwhile is refused as the dataset's
    // conflict (Q has read the row again). False, with nothing deleted, when refused or a
    // statement failed (logged; Refusal empty).
    static bool DeleteAfspraak(db::Query& Q, const QList<int>& Links, QString* Refusal = nullptr);
    static const QString kLinkedMeanwhile;
};
