// TFrTimeline: a client's trajectories of one service, with for the selected one the hours
// used against its budget, the days passed of its period and where its dossier tasks fall.
#pragma once

#include "platform/ui/frame.h"

#include <QDate>
#include <QList>

#include <functional>

class QLineEdit;
namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
class Timeline;
}  // namespace ui

class TFrTimeline : public ui::Frame {
    Q_OBJECT
public:
    // A task marker as drawn: its date and the places of its line and label on the timeline.
    struct TRepDate {
        QDate Date;
        QRect Line;
        QRect Text;
    };

    explicit TFrTimeline(QWidget* parent = nullptr);

    void init();
    void Start(int AProduct, int AClientId);
    void Stop();

    // The hour budget of a trajectory: a week budget (contract, general trajectory) over the
    // period's length in weeks, else the budget column as it stands. OZL and OMD are not asked.
    static double WeekBudgetHours(int Product, double Budget, const QDate& Begin, const QDate& End);
    // What the indications know of an OZL or OMD trajectory: its volume in hours, and whether the
    // commissioner declares travel and indirect time. Set by the indications at start.
    struct WmoTraject {
        double Volume = 0;
        bool Travel = true;
        bool Indirect = true;
    };
    static inline std::function<WmoTraject(int TrajectId, int OpdrId)> WmoLookUp;
    // Days of the period (never negative) and the days of it passed on Today.
    static double PeriodDays(const QDate& Begin, const QDate& End);
    static double ElapsedDays(const QDate& Begin, const QDate& End, const QDate& Today);

    int Product = 0;
    int ClientId = 0;
    bool InitFlag = true;

    db::Query* QTraject;
    db::Query* QTaken;
    db::DataSource* DSTraject;
    QList<TRepDate> RepDateList;

    ui::DBGrid* GTraject;
    QWidget* PTimeline;
    QLineEdit* ETotUren;
    QLineEdit* EVerbruiktUren;
    QLineEdit* ERestUren;
    QLineEdit* ETotDagen;
    QLineEdit* EVerstrekenDagen;
    QLineEdit* ERestDagen;
    ui::Timeline* Timeline;

    // Today as the frame sees it; tests fix it.
    QDate Today() const { return today_.isValid() ? today_ : QDate::currentDate(); }
    void SetToday(const QDate& d) { today_ = d; }

    // Draws the trajectory of the grid's current row.
    void DrawTraject();

private:
    QString TrajectSql() const;
    void FreeMarkers();
    QDate today_;
};
