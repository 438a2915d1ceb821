// TFrPPT: the project list frame: the projects of the selected region (current or archive) with
// their alert mark, the current project's participants, the project menu (editing, region move,
// responsibles, tasks, hours, actions, invoices) and the navigation other subsystems call.
#pragma once

#include "platform/db/datasource.h"

#include <QDate>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// Init once; Activate(true/false) as the host's tab is entered and left. The participant list is
// one query over the participations of every project the list may show (the list's region and
// period), restricted on the client side to the current project: moving between projects runs
// no query.
class TFrPPT : public QWidget {
    Q_OBJECT
public:
    using ProjectFunctiesProc = std::function<void(int ClientId, int ProjectId)>;

    explicit TFrPPT(QWidget* parent = nullptr);
    ~TFrPPT() override;

    void Init(bool Archief, bool ClientInfo, ProjectFunctiesProc SetProjectFuncties);
    void Activate(bool Flag);
    void GotoClient(int ProjectId, int ClientId);
    void GoToProject(int ProjectId);
    int GetProjectId() const;
    void RefreshLog();
    void RefreshDB();

    void LoadProjects();
    void ApplyProjectFilter();
    void LoadParticipants();
    void ShowParticipantCount();
    void SetSortType(int n);

    // The project menu.
    void Toevoegen1Click();
    void Wijzigen1Click();
    void Verwijderen1Click();
    void ProjectToRegio1Click();
    void Projectverantwoordelijke1Click();
    void Projecttaken1Click();
    void Logboek1Click();
    void Acties1Click();
    void Vernieuwen2Click();
    void cbRegiosCloseUp(int index);
    // Project invoices: summarised (one line) or detailed (a line per participant).
    void GenerateInvoice(bool Detailed);
    void Facturenoverzicht1Click();
    // A left click on the alert mark of a project that has alerts.
    void AlertClick(int row);

    // The invoice overview of a project (product, project); set by the program, the report lives
    // above this subsystem. Unset: the menu item stays hidden.
    static inline std::function<void(int Product, int ProjectId)> InvoiceOverview;
    // The project's actions window (the relations' action list), set by the program. Unset: hidden.
    static inline std::function<void(int ProjectId)> ProjectActions;

    bool Archief = false;
    bool ClientInfo = false;
    ProjectFunctiesProc SetProjectFuncties;
    int RegioId = -1;
    QDate VanDate, TotDate;
    int SortType = 1;
    int Project_Filter = 2;
    bool Started = false;

    db::Query* QProjects;
    db::Query* QDeeln;
    db::DataSource DSProjects;
    db::DataSource DSDeeln;
    QWidget* PRegio;
    QComboBox* cbRegios;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    // Opened by a click on a column title of the project and participant grids.
    TFrSearch* ProjSearch;
    TFrSearch* DeelnSearch;
    QTabWidget* pcProject;
    QLabel* LCount;
    QLabel* LPanel;
    QPushButton* BHelp;
    QMenu* PopupMenu1;
    QMenu* PopupMenu2;
    QMenu* MSorteren;
    QAction* Toevoegen1;
    QAction* Wijzigen1;
    QAction* Verwijderen1;
    QAction* ProjectToRegio1;
    QAction* Projectverantwoordelijke1;
    QAction* Projecttaken1;
    QAction* Logboek1;
    QAction* Acties1;
    QAction* Projectfactuurgenereren1;
    QAction* Projectfactuurgenererengedetaillerd1;
    QAction* Facturenoverzicht1;
    QAction* Vernieuwen2;
    QAction* SortVNaam1;
    QAction* SortANaam1;
    QAction* SortKenmerk;
    QAction* SortKenmerk2;

    // Today as the lists see it; tests fix it, an invalid date gives the system date back.
    static QDate Today();
    static void SetToday(const QDate& date);

private:
    void ProjectChanged();
    void RelocateProject(int ident);
};
