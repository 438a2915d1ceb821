// TFrAllClients: the clients tab: every client the user may see with the state of each service,
// filtered by kind, service and phase, where clients are added, edited, moved, archived, restored
// and deleted and services added and removed; the client dossier opens on its second page.
//
// One row per client with every service's state, built by one statement in client_list_sql that the
// pick list and the benchmark share; the visibility filters of TFObj_Clients are applied over its
// rows; the client dossier opens on a second page. Removing a client's last project asks first and
// then deletes the participation, its hours and the flag in one transaction; an alert of a project
// never marks a client. The client frames read the region filter of the program block and show no
// client without it.
#pragma once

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
class TFrClientDossier;
class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// The main window calls Init once, Activate(true/false) with the tab, NavToClient and NavToDossier
// for navigation from elsewhere.
class TFrAllClients : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrAllClients(QWidget* parent = nullptr);
    ~TFrAllClients() override;

    void NavToClient(int ClientId);
    void NavToDossier(int ClientId, int Product);

    void RefreshList();
    void ApplyFilters();
    void SetListFilter(int ClientFilter, int DienstFilter, int FaseFilter);
    bool OpenDossier(int ClientId, int Product);
    bool DossierShown() const;
    // Before the tab is left: closes a shown dossier, back to the list; false when the dossier
    // refused (a change it could not store) and stays.
    bool StopDossier();

    // The list's actions on the selected client.
    void AddClient();
    void EditClient();
    void MoveToRegio();
    void SetArchived();
    void Restore();
    void DeleteClient();
    void AddService();
    void RemoveService();
    void ClientHistory();
    void WeekRegAll();
    // The hours' week grid of the listed clients, set by the hours at start.
    using WeekGridProc = std::function<void(int ClientFilter)>;
    static inline WeekGridProc WeekGrid;
    void MailClient();
    void ExportEmail();
    void SetSort(int sortType);
    // A click on a grid cell (row, column), as the mouse release does it.
    void CellClicked(int row, int column);
    void RowDoubleClicked();

    // The code tables of the three boxes, in box order.
    QList<int> ClientKinds() const { return kinds_; }
    QList<int> Products;
    QList<int> Fases() const { return {7, 8, 6}; }
    void ChooseKind(int code);
    void ChooseDienst(int product);
    void ChooseFase(int code);

    int SelectedClient() const;
    int Count() const;
    // The service of a grid column (0, 6, 1, 2, 7, 3, 5, 4 from "OZL" to "Project"); -1 for others.
    int ColumnProduct(int column) const;

    int Client_Filter = 3;
    int Dienst_Filter = 100;
    int Fase_Filter = 7;
    bool Archive = false;
    int RegioId = -1;
    int SortType = 1;
    QDate VanDate, TotDate;

    db::Query* QClients;
    db::DataSource DSClients;
    QStackedWidget* PageControl1;
    QWidget* TabList;
    QWidget* TabDossier;
    TFrClientDossier* FrClientDossier1;
    QLabel* LCaption;
    QLabel* LAantal;
    QComboBox* cbClientFilter;
    QComboBox* cbDienst;
    QComboBox* cbFase;
    QComboBox* cbRegio;
    TFrSearch* FrSearch1;
    ui::DBGrid* DBGrid1;
    QToolButton* BHelp;
    QMenu* PopupMenu1;  // the list menu
    QMenu* PopupMenu2;  // the archive menu
    QMenu* miSort;
    QAction* miAddClient;
    QAction* miEditClient;
    QAction* miMoveRegio;
    QAction* miArchive;
    QAction* miDelete;
    QAction* miAddDienst;
    QAction* miDelDienst;
    QAction* miHist;
    QAction* miWeekReg;
    QAction* miMail;
    QAction* miExport;
    QAction* miRefresh;
    QAction* miEditClient2;
    QAction* miMoveRegio2;
    QAction* miRestore;
    QAction* miDelete2;
    QAction* miDelDienst2;
    QAction* miHist2;
    QAction* miMail2;
    QAction* miRefresh2;
    QList<QAction*> SortItems;

    static inline const QString kPortalQuestion = QStringLiteral(
        "Voor deze cliënt is het cliëntportaal nog actief. Als de cliënt naar het archief gezet wordt zal het "
        "cliëntportaal op niet actief gezet worden. De cliënt toch naar het archief zetten en het cliëntpotaal "
        "afsluiten?");
    static inline const QString kHasService = QStringLiteral("Deze dienst is al aanwezig voor deze cliënt.");
    static inline const QString kNoService = QStringLiteral("Deze dienst is niet aanwezig voor deze cliënt.");
    static inline const QString kInProject = QStringLiteral("Deelnemer is al toegevoegd.");
    static inline const QString kNotInProject = QStringLiteral("Deelnemer is niet aanwezig in dit project.");
    static inline const QString kRemoveFromProject =
        QStringLiteral("Client \"%1\" verwijderen uit project \"%2\"? De uren van dit project worden ook verwijderd.");

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    QString ListSql() const;
    void FillRegio();
    void UpdateCount();
    void SetArchiveMode(bool on);
    void SelectClient(int ClientId);
    void ShowList();
    void ListMenuShow();
    bool Allowed() const;
    bool RemoveProject(int ClientId, int Project);
    void Hist(int ClientId, const QString& text, int cat);

    QList<int> kinds_;
    bool filling_ = false;
};
