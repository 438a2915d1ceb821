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
class QStackedWidget;
class QTabWidget;
class TFrDocumenten;
class TFrPPTDienst;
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

    // --- the participants (fr_ppt_deeln.cpp) --------------------------------------------------
    // The participant page: its header and the participant dossier; the project page again.
    void OpenParticipant();
    void BackToProjects();
    void ShowClientPanels(int Flag);
    bool ParticipantPageShown() const;
    // The current participant's client (clIdent) and participation (relIdent); 0 when none.
    int ParticipantId() const;
    int ParticipationId() const;
    void ClientToevoegenClick();
    void Selecteerclient1Click();
    void Deelnemernaaranderprojectoverplaatsen1Click();
    void CopyDienst1Click();
    void DeelnVerwijderenClick();
    void Actief1Click(bool Actief);
    void PopupMenu2Popup();
    void Weekregistratievooralleclienten1Click();
    void ZendeMailnaardeelnemer1Click();
    void ExporteereMailadressen1Click();
    void Algemeneoverzichten1Click();
    void Vernieuwen1Click();
    void Projectoverzichten1Click();
    void BClientClick();
    void BSocialsClick();
    void BPortaalClick();
    void BClientHistClick();
    void BDossiertakenClick();
    void BGrActiviteitClick();
    void BGrRegistratieClick();

    // The target of a participant's move among the current projects of a region (0: cancelled);
    // set by the program, the picker lives beside this room. Unset: the item stays hidden.
    static inline std::function<int(int RegioId)> SelectTargetProject;

    QStackedWidget* PPages = nullptr;
    QWidget* TabProject = nullptr;
    QWidget* TabDeelnemer = nullptr;
    QWidget* PHeader = nullptr;
    QWidget* PClient = nullptr;
    QWidget* PFuncties = nullptr;
    QLabel* LClient = nullptr;
    QLabel* LVerantw = nullptr;
    QPushButton* BTerug = nullptr;
    QPushButton* BClient = nullptr;
    QPushButton* BSocials = nullptr;
    QPushButton* BPortaal = nullptr;
    QPushButton* BClientHist = nullptr;
    QPushButton* BDossiertaken = nullptr;
    QPushButton* BGrActiviteit = nullptr;
    QPushButton* BGrRegistratie = nullptr;
    TFrPPTDienst* FrPPTDienst1 = nullptr;
    // The tab "Documenten": the project's own documents and those of its hours.
    QWidget* TabDocumenten = nullptr;
    TFrDocumenten* FrDocumenten1 = nullptr;
    void LoadDocuments();
    // The project's payer's address: the employer's for a project an employer pays, else the
    // commissioner's.
    QString PayerEMail();
    QAction* ClientToevoegen = nullptr;
    QAction* Selecteerclient1 = nullptr;
    QAction* Deelnemernaaranderprojectoverplaatsen1 = nullptr;
    QAction* CopyDienst1 = nullptr;
    QAction* DeelnVerwijderen = nullptr;
    QAction* Actief1 = nullptr;
    QAction* NietActief1 = nullptr;
    QAction* Weekregistratievooralleclienten1 = nullptr;
    QAction* ZendeMailnaardeelnemer1 = nullptr;
    QAction* ExporteereMailadressen1 = nullptr;
    QAction* Algemeneoverzichten1 = nullptr;
    QAction* Vernieuwen1 = nullptr;
    QAction* Projectoverzichten1 = nullptr;

private:
    void BuildDeelnParts();
    void InitDeelnParts();
    // The participant list again, on the client (and the participation row when it moved).
    void RefreshParticipants(int ClientId);
    void ProjectChanged();
    void RelocateProject(int ident);
};
