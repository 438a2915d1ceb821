// TFrTaken: the main window's "Dossiertaken" tab: the user's own and team tasks and, with right
// 59, every employee's and every team's tasks of the selected region; completing, planning and
// (re)assigning tasks, viewing them, going to the client's dossier or the project, the task
// reports, and the count of the tab's badge.
//
// Registered in startup/main_window_tabs.cpp with TodoTaken as the tab's badge. Four pages (own
// tasks, the own team's, and with right 59 per employee and per team of the selected region), each
// with its red badge of due tasks, a history switch, the service filter of the left panel and its
// menu. The per-employee and per-team lists load once per page entry (every open task with an
// employee, every team task) and are narrowed in memory to the employee or team chosen on the left.
// Team 0 is no team: its list, count and report stay empty.
//
// Every write is a single conditional update that holds only while the row is as the list showed it
// (the employee a task had, the planned mark), so a task another workstation took meanwhile stays
// its own and the user is told; completing reloads the trajectory's tasks first and refuses a task
// that changed meanwhile. Indexes on dossier_taken by employee, by team and by due state serve the
// lists and counts; bench/tasks_bench measures entering the tab and the per-employee page with
// 100,000 tasks.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QMenu;
class QPushButton;
class QToolButton;
class TFrSearch;

namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBGrid;
class TabPager;
struct CellStyle;
}

class TFrTaken : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrTaken(QWidget* parent = nullptr);
    ~TFrTaken() override;

    enum Page { Own = 0, Team = 1, Medw = 2, Teams = 3 };
    static constexpr int PageCount = 4;

    // Stores the procedures, hides the pages of right 59 without it, sets the history dates to a
    // month ago and checks every service box.
    void Init(std::function<void()> TodoProc, std::function<void(int ClientId, int Product)> NavToDossier,
              std::function<void(int ProjectId)> NavToProject);
    // The badge of the main window's tab: the own count plus the team count, for the logged-in
    // employee (OwnerId is that employee).
    int TodoTaken(int OwnerId);

    // The four counts: own, team, every employee, every team (a failed count is 0).
    int CountOwn();
    int CountTeam();
    int CountMedw();
    int CountTeams();
    // Recomputes the page badges.
    void UpdateCounts();

    // The colours of a task row and its date cell.
    static void TaskStyle(int active, int gereed, const QDate& datum, int planned, bool datumColumn, const QDate& today,
                          ui::CellStyle& style);

    // The pages' actions (the menus, double-clicks and buttons call these).
    void SelectPage(Page page);
    Page CurrentPage() const;
    void Afhandelen(Page page);
    void ZetGepland(Page page);
    void TerugNaarTeam();                // own page: a team task back to the team
    void OpMijnNaam(Page page);          // team page: the selected tasks on the user's name
    void OpNaamTeamlid(Page page);       // the selected tasks on a member of the team
    void TerugAanTeam(Page page);        // the selected tasks back to their team
    void Weergeven(Page page);
    void Navigeer(Page page);
    void Overzichten(Page page, bool all = false);
    void Informatie();
    void SelectAllServices(bool on);
    void SetHistory(Page page, bool on, const QDate& from);
    // Selects a region entry of a right-59 page's pick list, as closing the list does.
    void ChooseRegion(Page page, int index);
    // Updates the page menu's items for its current row, as opening the menu does.
    void UpdateMenu(Page page);
    // The service filter on the current list (after a box changed).
    void ApplyServiceFilter();

    int RegioId = -1;
    bool cbActive = true;

    ui::TabPager* PageControl;
    std::array<QWidget*, PageCount> Pages{};
    std::array<db::Query*, PageCount> Lists{};  // QOwnTaken, QTeamTaken, QTaken, QTeamsTaken
    std::array<ui::DBGrid*, PageCount> Grids{};
    std::array<TFrSearch*, PageCount> Searches{};
    std::array<QCheckBox*, PageCount> CBHistorie{};
    std::array<QDateEdit*, PageCount> DEHistorie{};
    std::array<QMenu*, PageCount> Menus{};
    std::array<int, PageCount> Counts{};
    db::Query* QSelTaken = nullptr;
    db::Query* QMedw;    // the employee list of the per-employee page
    db::Query* QTeams;   // the team list of the per-team page
    ui::DBGrid* GridMedw;
    ui::DBGrid* GridTeams;
    QComboBox* CBRegioMedw;
    QComboBox* CBRegioTeams;
    QGroupBox* PFilter;
    QList<QCheckBox*> ServiceBoxes;  // in the order of ServiceOrder
    QPushButton* BSelectAll;
    QPushButton* BSelectNone;

    // Own page.
    QAction* ActAfhandelen;
    QAction* ActGepland;
    QAction* ActTerugTeam;
    // Team page.
    QAction* ActOpMijnNaam;
    QAction* ActOpNaamTeamlid;
    QAction* ActTerugTeamTeam;
    // Per-employee page (right 61 for the first two).
    QAction* ActAfhandelenMedw;
    QAction* ActGeplandMedw;
    // Per-team page.
    QAction* ActToekennen;
    QAction* ActTeruggeven;

    static const QList<int>& ServiceOrder();
    static inline const QString NotTeamTask = QStringLiteral("Deze dossiertaak is niet aan een team toegekend.");
    static inline const QString ChangedMeanwhile =
        QStringLiteral("De dossiertaak is intussen op een andere werkplek gewijzigd en is niet aangepast.");
    static inline const QString InfoText = QStringLiteral(
        "Kleur van de dossiertaken:\r  Groen: Taak is gereed\r  Orange: Taak moet binnen 7 dagen gereed zijn gereed\r  Rood: "
        "Taak moet gereed zijn\r  Grijs: Taak is niet actief\r\rDatum gearceerd: Taak is gepland");

protected:
    void OnActivate(bool active) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeTaskPage(Page page, const QString& caption, QWidget* left);
    QString ListSql(Page page) const;
    QString RegionCondition(const QString& field) const;
    int Count(const QString& sql, const QString& param, int value);
    bool LoadList(Page page);
    void OpenSideList(Page page);
    void LoadPage(Page page);
    void ShowBadges();
    void CloseLists();
    void Narrow(Page page);
    void SetNarrowing(Page page);
    static QString NarrowField(Page page);  // the list field the side list narrows by
    bool HasRow(Page page) const;
    int Int(Page page, const char* field) const;
    // The selected rows' keys and the employee each had in the list (the current row when at
    // most one is selected); the selection is cleared.
    QList<QPair<int, int>> Chosen(Page page);
    // Puts each chosen team task on employee Medw; each row on its own, only while it still has
    // the employee the list showed. Tells the user of a refusal or a change made meanwhile.
    void AssignTeamTasks(Page page, int Medw);
    // One update of a task that holds only while the condition does: 1 written, 0 changed
    // meanwhile, -1 refused.
    int WriteTask(const QString& sql, const QVector<QPair<QString, QVariant>>& params);
    void Refresh(Page page);
    // Runs a handler of a control; an error is logged and shown, never left to the event loop.
    void Guarded(const char* where, const std::function<void()>& fn);

    std::function<void()> SetTodoTaken;
    std::function<void(int, int)> NavToDossier;
    std::function<void(int)> NavToProject;
    std::array<db::DataSource, PageCount> sources_;
    db::DataSource dsMedw_;
    db::DataSource dsTeams_;
    db::Query* upd_;
    int narrowMedw_ = 0;
    int narrowTeam_ = 0;
    bool loading_ = false;
};
