// TFrWeekPlanning and TFActPlanning: one client service's planned group activities and absences,
// a week at a time on the planner, from one year back to one year ahead. Every change goes
// through TFEditActAfw; the frame only reads.
//
// TFrWeekPlanning in the modal TFActPlanning shows the work week on ui::Planner (items tagged by
// the row's Ident, coloured by PlannerItem::Color), plans from the cell and item menus and stores
// drags and stretches through Update.
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace db {
class Query;
}
namespace ui {
class Planner;
}

class TFrWeekPlanning : public QWidget {
    Q_OBJECT
public:
    static inline const QString BackLimit = QStringLiteral("De planning kijkt niet meer dan 1 jaar achteruit.");
    static inline const QString AheadLimit = QStringLiteral("De planning kijkt niet meer dan 1 jaar vooruit.");
    // Item colours (activity, activity with the client absent, absence).
    static inline const QColor ActColor = QColor(0x71, 0xBB, 0xF2);
    static inline const QColor AfwezigColor = QColor(0xFF, 0x9B, 0x9B);
    static inline const QColor AfwColor = QColor(0xE4, 0xF1, 0xFC);

    explicit TFrWeekPlanning(QWidget* parent = nullptr);

    void Init();
    void Start(int ClientId, int Product, int ProjectId, const QDate& VanDate, const QDate& TotDate);
    void Stop();

    // The week that holds D, or the nearest week of the range with the range message.
    void GoToWeek(const QDate& D);
    void ShowWeek();
    // The menus' state for the cell or item under the mouse (the context menus call these).
    void PrepareCellMenu(int day, int minute);
    void PrepareItemMenu(int index);

    int ClientId = 0, Product = 0, ProjectId = 0;
    QDate VanDatum, TotDatum, BDate;
    QList<QDate> TWeek;

    db::Query* QAct;
    db::Query* QActAfw;
    db::Query* QAfw;
    QLabel* LWeekNr;
    QPushButton* BVorige;
    QPushButton* BDeze;
    QPushButton* BVolgende;
    ui::Planner* Planner;
    QMenu* CellMenu;
    QMenu* ItemMenu;
    QMenu* SMWijzig;
    QMenu* SMVerwijder;
    QAction *ActPlannen, *AfwPlannen, *ItemActPlannen, *ItemAfwPlannen, *MIWijzig, *MIVerwijder, *MIAfwVoorAct;
    QAction *MIExemplaarWijzigen, *MISerieWijzigen, *MIExemplaarVerwijderen, *MISerieVerwijderen;
    QAction *SMWijzigAction, *SMVerwijderAction;

private:
    bool OpenQueries();
    bool LocateItem(int index);
    void PlanActivity(bool absence, int ActId);
    void EditItem(bool serie);
    void DeleteItem(bool serie);
    void Dropped(int index, int day, int start, int end);
    QString ActName(int ActId) const;

    int selDay_ = 0, selMinute_ = 8 * 60;
    bool starting_ = false;
};

class TFActPlanning : public ui::Form {
    Q_OBJECT
public:
    static inline const QString HelpPage = QStringLiteral("Algemene_functies/Activiteitenplanning");

    explicit TFActPlanning(QWidget* parent = nullptr);

    bool Edit(int ClientId, int Product, int ProjectId);

    TFrWeekPlanning* Frame = nullptr;
    QWidget* PRight;
    QPushButton* BHelp;
    QPushButton* BSluiten;
};

extern TFActPlanning* FActPlanning;
// The single instance, made on first use.
TFActPlanning& ActPlanning();
