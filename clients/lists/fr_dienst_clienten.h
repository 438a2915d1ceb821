// TFrDienstClienten: the client list of one service on the services tab, driven by its
// description: the service's clients with their statuses in every service, filtered by client,
// phase and region, sorted and searched, with the list's commands; a double click shows the
// client's dossier member in place of the list.
#pragma once

#include "clients/lists/dienst_lijst.h"
#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class QWidget;
class TFrDienst;
class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TFrDienstClienten : public ui::Frame {
    Q_OBJECT
public:
    // Sort keys (SortType).
    enum { Voornaam = 0, Achternaam = 1, Kenmerk = 2, Kenmerk2 = 3 };

    explicit TFrDienstClienten(const dienstlijst::TDienstLijst& Dienst, QWidget* parent = nullptr);
    ~TFrDienstClienten() override;

    // Opens the client's dossier at one hours registration (the OZL and OMD lists); a client
    // outside the user's view leaves the list with the user's own filters.
    bool GotoLogReg(int ClientId, int RegId);

    void BuildList();
    void ApplyFilters();
    bool OpenDossier();
    void BackToList();
    bool DossierShown() const;

    // The commands of the menu.
    void AddClient();
    void AddExistingClient();
    void EditClient();
    void MoveToRegio();
    void RemoveClient();
    void SetSort(int sortType);
    void DossierOverzicht();
    void ClientHistory();
    void MailClient();
    void ExportEmail();

    // The client-filter codes of cbClients in picker order for the user's rights now.
    QList<int> ClientCodes() const;
    static QList<int> FaseCodes() { return {7, 8, 0, 1, 3, 4, 2, 5, 6}; }
    void ChooseClientFilter(int code);
    void ChooseFase(int code);
    int SelectedClient() const;
    int Count() const;
    // A menu item whose run is guarded: what it throws is logged, the list stays.
    QAction* AddMenuItem(QMenu* menu, const char* name, const QString& text, std::function<void()> run);
    // The user holds the right.
    static bool HasRight(int recht);
    // The tasks' window for the client of the service, set by the tasks at start.
    using TasksProc = std::function<void(int ClientId, int Product)>;
    static inline TasksProc OpenTasks;
    // A release of the left mouse button over a grid cell.
    void CellClicked(int row, int column);

    const dienstlijst::TDienstLijst& Dienst;
    int Client_Filter = 2;
    int Fase_Filter = 7;
    int SortType = Achternaam;
    int RegioId = 0;
    QDate CheckDate;
    int Builds = 0;  // how often the list statement ran

    db::Query* QClients;
    db::DataSource DSClients;
    QWidget* PBG;
    QWidget* PTop;
    QToolButton* BTerug;
    QLabel* LDienst;
    QWidget* fpClient;
    QLabel* LClient;
    QToolButton* BClient;
    QToolButton* BSocials;
    QToolButton* BPortaal;
    QToolButton* BClientHist;
    QWidget* fpVerantw;
    QLabel* LVerantw;
    QWidget* fpFuncties;
    QToolButton* BDossierOverzicht;
    QToolButton* BGrActiviteit;
    QToolButton* BDossiertaken;
    QStackedWidget* pcMain;
    QWidget* TabClients;
    QWidget* TabDienst;
    QLabel* Panel;
    TFrSearch* FrSearch1;
    QComboBox* cbClients;
    QComboBox* cbPhases;
    QWidget* pRegios;
    QComboBox* cbRegios;
    QToolButton* BHelp;
    ui::DBGrid* DBGrid1;
    QLabel* LStatus;
    QMenu* PopupMenu;
    QMenu* Sorteren1;
    QList<QAction*> SortItems;
    QAction* ClientToevoegen;
    QAction* BestaandeClientToevoegen;
    QAction* Clientgegevenswijzigen1;
    QAction* ClientToRegio1;
    QAction* CopyDienst1 = nullptr;  // hours: moving the client's hours to another service (right 11)
    QAction* Verwijderen1;
    QAction* Clientdossier1;
    QAction* Clinthistorie1;
    QAction* VerzendeMail1;
    QAction* ExporteereMailadressen1;
    QAction* Vernieuwen1;
    QAction* WijzigStdDef = nullptr;  // job coaching: the standard lists
    QAction* Standaardjobcoachingdoelen1 = nullptr;
    QAction* StandaardJobcoachingactiviteiten1 = nullptr;
    QAction* Trajectsoort1 = nullptr;  // general trajectory
    QAction* StandaardUWVActiviteiten1 = nullptr;  // UWV re-integration: the standard activities (right 29)
    QAction* ImportLog = nullptr;                  // UWV jobcoaching: the portal import log (right 32)
    QAction* Beoordelingsrapporten = nullptr;      // UWV jobcoaching: the assessment statistics reports (right 31)
    QAction* WijzigOndersSep = nullptr;  // OZL: the support-need catalogue
    QAction* Ondersteuningsbehoefte1 = nullptr;
    QAction* Ondersteuningsbehoefte2 = nullptr;
    TFrDienst* Member = nullptr;       // none until the service's subsystem provides it

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    void FillRegios();
    void SetFilter(int clientFilter, int faseFilter);
    void UpdateCount();
    void ShowTop();
    void SetPortalPicture();
    void SelectClient(int ClientId);
    void RefreshKeep();
    void OnMember(bool access);

    bool filling_ = false;
};
