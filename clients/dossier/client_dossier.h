// TFrClientDossier: one client's dossier with a page per service, each hosting that service's
// dossier frame, under a header with the client's name and the shown service's first responsible.
//
// Opens on the service with the latest live period; clicks during a member's start are queued, not
// run inside it. Its "Groepsactiviteiten planning" button, and the same button of the service
// lists, call GroupPlanning, which the main window sets to the week planner TFActPlanning (a
// subsystem above the dossier).
#pragma once

#include <QDate>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QStackedWidget;
class QToolButton;
class TFrDienst;
class TFrOMDDienst;
class TFrOZLDienst;

namespace db {
class Query;
}

// Init(ReturnProc) once; NavToClient / NavToClientDossier open a client, Stop leaves. Pages whose
// service frame is not part of the program yet have no button and are never opened.
class TFrClientDossier : public QWidget {
    Q_OBJECT
public:
    using ReturnProcT = std::function<void()>;
    static constexpr int kPages = 8;

    explicit TFrClientDossier(QWidget* parent = nullptr);

    void Init(ReturnProcT ReturnProc);
    bool NavToClient(int ClientId);
    bool NavToClientDossier(int ClientId, int Product);
    // Leaves the dossier; false when the shown tab refused to stop (the dossier stays).
    bool Stop();

    // Page index <-> product code (0 OZL, 6 OMD, 1 Con, 2 Job, 7 Traject, 3 UWV, 5 UWVJob, 4 Project).
    static int PageProduct(int index);
    static int ProductPage(int product);
    static QString PageFlag(int index);  // the client's service flag of the page

    // The end of the client's latest live period of the page's service; invalid when none.
    static QDate LatestLiveEnd(int ClientId, int index);
    // The page the navigation chooses for the client (preferring Product unless -1) among the
    // services the client has; with onlyOpenable among those whose frame exists. -1: none.
    int ChoosePage(int ClientId, int Product, bool onlyOpenable = true);

    void ButtonClick(int index);
    void BBackClick();
    void BClientClick();
    void BSocialsClick();
    void BPortaalClick();
    // The portal button shows whether the client has an active portal account.
    void SetPortaalPicture();
    void BClientHistClick();
    void BDossierOverzichtClick();
    void BGrActiviteitClick();
    // The client's group-activity week planner of a service (client, product, project); the
    // program sets it, the planner lives in a subsystem above the dossier.
    static inline std::function<void(int ClientId, int Product, int ProjectId)> GroupPlanning;

    int ActivePage() const { return active_; }
    TFrDienst* Member(int index) const { return members_[size_t(index)]; }

    int ClientId = 0;
    db::Query* QClient;
    db::Query* QZP;
    QStackedWidget* pcDiensten;
    TFrOZLDienst* FrOZL1;
    TFrOMDDienst* FrOMD1;
    QWidget* PTop;
    QToolButton* BBack;
    std::array<QToolButton*, kPages> ServiceButtons{};
    QWidget* fpClient;
    QLabel* LClient;
    QWidget* PclFuncties;
    QToolButton* BClient;
    QToolButton* BSocials;
    QToolButton* BPortaal;
    QToolButton* BClientHist;
    QToolButton* BDossierOverzicht;
    QToolButton* BGrActiviteit;
    QWidget* fpVerantw;
    QLabel* LVerantw;

private:
    bool Navigate(int ClientId, int Product);
    void StartPage();
    bool StopPage();
    // Leaves the service row it read open in QZP, for the member that starts next.
    void FillHeader(int Product);
    void SetFuncties(bool on);
    bool HasFlag(int index) const;
    void RunPending();

    ReturnProcT returnProc_;
    std::array<TFrDienst*, kPages> members_{};
    std::array<QWidget*, kPages> pages_{};
    int active_ = -1;
    // A click that arrives while a member starts or stops waits for it instead of cutting in.
    bool busy_ = false;
    int pending_ = -1;
};
