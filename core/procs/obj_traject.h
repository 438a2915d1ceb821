// TFObj_Alg, TFObj_UWV, TFObj_UWVJob: look-ups on a client's general, UWV and UWV job-coaching trajectories.
#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

namespace db {
class Query;
}

// Statuses of trajectories and service rows: 0 intake, 1 request or assignment, 2 rejected,
// 3 active, 4 ended, 5 waiting list.
//
// Every statement goes through FData on the object's own Query, bound to the customer
// connection before use; a failed statement is logged there and counts as no rows, so the
// look-ups give 0, -1, false or an empty sum and the status operations change nothing.

// Week budget of decided trajectories: each decided row whose decision period contains the date
// adds its granted hours divided by the period's length in weeks, the days from start to end
// (both counted, so Monday to Sunday is 7 days and a one-day period has that day) divided by 7
// with fraction (no rounding), so a short period keeps its hours and ten days are ten sevenths of
// a week. Shared by UWV and job coaching.
double DecidedWeekBudget(db::Query& Q, const QString& table, const QString& hoursColumn, int ClientId,
                         const QDate& Datum);

// The client's status in a UWV service from the statuses of its trajectories: the first of
// 3, 1, 0, 4, 2 that occurs; -1 when none of them does (5 and other values do not count).
int UWVServiceStatus(const QList<int>& statuses);

class TFObj_Alg : public QObject {
    Q_OBJECT
public:
    explicit TFObj_Alg(QObject* parent = nullptr);

    // As the shared domain procedure computes it from the client's algtraject rows.
    int GetClientStatus(int ClientId);
    // Opdr_Id, CP_Id, Wg_Id of the row with the latest EndDate; 0 when none.
    int GetLastOpdr(int ClientId);
    int GetLastOpdrCp(int ClientId);
    int GetLastWg(int ClientId);
    // Sum of WeekBudget over the rows valid on Datum whose Status is neither 4 nor 2.
    double GetWeekBudget(int ClientId, const QDate& Datum);
    // Opens on Q all columns of the rows valid on Datum (alias tr), latest EndDate first.
    bool GetAlgTraject(db::Query& Q, int ClientId, const QDate& Datum);

    db::Query* Query;

private:
    int LastField(const QString& field, int ClientId);
};

class TFObj_UWV : public QObject {
    Q_OBJECT
public:
    explicit TFObj_UWV(QObject* parent = nullptr);

    double GetWeekBudget(int ClientId, const QDate& Datum);
    // Opdr_Id, CP_Id of the row with the latest IntakeDate; 0 when none.
    int GetLastOpdr(int ClientId);
    int GetLastOpdrCp(int ClientId);
    // Traject of the uwvtraject row; -1 when there is none.
    int GetTraject(int TrajectId);
    // Stores the derived status in uwv.Status; no trajectory that counts leaves it alone.
    void SetUWVStatus(int ClientId);
    // Opens on Q the rows (alias tr) whose decision period contains Datum, decided or not,
    // latest BeschikkingEind first.
    bool GetUWVTraject(db::Query& Q, int ClientId, const QDate& Datum);

    // Labels and UWV product codes of the trajectory kinds 0..6; "" for any other kind, except the
    // late-success code, which is "489" for every kind.
    static QString TrajectToStr(int Traject);
    static QString TrajectToStr2(int Traject);
    static QString TrajectToStartCode(int Traject, bool First);
    static QString TrajectToEindCode(int Traject, bool First);
    static QString TrajectToGeenSCode(int Traject);
    static QString TrajectToBijstelCode(int Traject);
    static QString TrajectTochSuccesCode(int Traject);

    db::Query* Query;
};

class TFObj_UWVJob : public QObject {
    Q_OBJECT
public:
    explicit TFObj_UWVJob(QObject* parent = nullptr);

    double GetJobWeekBudget(int ClientId, const QDate& Datum);
    static QString JobTrajectToStr(int Traject);
    // Stores the derived status in uwvjob.Status, as TFObj_UWV::SetUWVStatus.
    void SetUWVJobStatus(int ClientId);
    int GetLastOpdr(int ClientId);
    int GetLastOpdrCp(int ClientId);
    bool GetUWVJobTraject(db::Query& Q, int ClientId, const QDate& Datum);

    db::Query* Query;
};

extern TFObj_Alg* FObj_Alg;
extern TFObj_UWV* FObj_UWV;
extern TFObj_UWVJob* FObj_UWVJob;
