// TFLogRecords: the rules of journal-entry rows that every journal-entry editor shares.
//
// The journal-entry tables (weeklogboek, logboek and the link tables) hold hours as DECIMAL(12,6)
// decimal hours, with indexes for the client, employee, indication and declaration-line look-ups.
// Here: the ISO week and week-year of an entry, the hour spreading of a moved or resized entry, the
// closed-period decision, deleting an entry with its goal links in one transaction, the right-13
// rule of a confidential report, the report written on its own (WriteReport) and the round of a new
// entry (InsertThenEdit: the row before the dialog, removed on every way out that does not store
// it, also when the dialog throws).
#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace db {
class Dataset;
}

class TFLogRecords {
public:
    // Week and week-year of a date as an entry stores them: the ISO 8601 week and the year of
    // that week's Thursday, so 31-12-2024 is week 1 of 2025.
    struct TWeek {
        int Jaar = 0;
        int Week = 0;
    };
    static TWeek WeekOf(const QDate& Datum);

    // The three hour kinds of a weeklogboek entry, in decimal hours.
    struct THours {
        double Reis = 0;
        double Direct = 0;
        double Indirect = 0;
        double Sum() const { return Reis + Direct + Indirect; }
    };
    // Gives the entry Uren hours in all, as when a calendar item is moved or resized: more time
    // goes to direct time; less is taken from direct, then indirect, then travel time, and what
    // is still left over makes direct time negative.
    static THours SpreadHours(const THours& Stored, double Uren);
    // Hours as whole minutes, halves to the even neighbour: entries compare and show by minute.
    static qint64 Minutes(double Hours);
    static bool SameMinutes(double A, double B) { return Minutes(A) == Minutes(B); }

    // What the save step does with a change of an entry in a closed (declared) period.
    enum class TClosed { Go, Ask, Refuse };
    // Unchanged hours, date and indication go through; otherwise only a user with right 15 may
    // change an entry that is not declared itself, after a question; everything else is refused.
    static TClosed ChangeInClosedPeriod(bool Unchanged, bool Right15, int Gedeclareerd);

    // Deletes a weeklogboek entry with its goal links (lg_doel of its key and product) in one
    // transaction; its agreement links stay. Only while its Gedeclareerd is still the one the
    // caller decided on: False, with nothing deleted, when a statement failed or when the entry was
    // declared (invoiced) or deleted on another workstation since; Refusal then says which, in Dutch.
    static bool DeleteWeekLog(int LogId, int Product, int Gedeclareerd = 0, QString* Refusal = nullptr);
    // Deletes a logboek entry, with its goal links of Product when GoalLinks, in one transaction;
    // as DeleteWeekLog.
    static bool DeleteLog(int LogId, int Product, bool GoalLinks, int Gedeclareerd = 0, QString* Refusal = nullptr);
    static const QString kDeclaredMeanwhile;
    static const QString kDeletedMeanwhile;
    // %1 the report as stored now.
    static const QString kReportChanged;
    // Deletes a logboek entry that was never saved with the link rows that can only be its own
    // (agreement links carry no product, so a weeklogboek entry's key may be theirs).
    static bool RemoveNewLog(int LogId);

    // Whether the current user may read and change the report text of an entry: its own entry,
    // one that is not confidential, or right 13.
    static bool MaySeeReport(bool Confidential, int Writer);
    // The report editor on Text; an accepted text is written into Table's row LogId on its own,
    // whatever else is being edited, over Text as it came in. True when written; a refused write
    // is told to the user; a report stored meanwhile is shown and the editor opens again.
    static bool WriteReport(const QString& Table, int LogId, QString& Text);
    // WriteReport on the report (Beschrijving) of the entry Log holds, Table's row LogId; a written
    // text is put into Log's row too, which stays in edit state, so the entry's other fields wait
    // for their own save. Nothing on an empty list.
    static void EditReport(db::Dataset& Log, const QString& Table, int LogId);
    // The round of a new entry: NewRow writes it and gives its key (0: nothing written); Edit
    // opens the dialog on it and tells whether it was saved; on every other way out, also when
    // Edit throws, Discard drops the open edit and Remove deletes the row. The key when saved.
    static int InsertThenEdit(const std::function<int()>& NewRow, const std::function<bool(int)>& Edit,
                              const std::function<void()>& Discard, const std::function<void(int)>& Remove);
};
