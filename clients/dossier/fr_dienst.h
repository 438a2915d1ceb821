// The service dossier frames: one client's dossier of one service as a column of picture tabs,
// each hosting a sub-frame, plus the confidentiality page for users who may not see the client.
//
// The OZL and OMD members share one protocol: sub-frames made at the first Start; the access test
// or the confidentiality page; the last client recorded only after access; the main commissioner
// written at the Stop that leaves it, not again. Start takes the client row the dossier has open
// instead of reading it again; a member whose Stop refuses keeps the frame on that tab and the
// dossier open. The pages other subsystems register are added here (AddLogboekTab,
// AddOndersteuningTab).
#pragma once

#include "clients/dossier/dossier_pages.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <map>

class QLabel;
class QStackedWidget;
class QTimer;
class TFrAanmelden;
class TFrUitzorg;
class TFrDocumenten;
class TFrVerantw;
class TFrWMOIndicatie;
class TFrWerkgever;
class TFrOZLOndersteuning;
class TFrWMOOndersteuning;
class TFrWMOLogging;
class TFrLogboek;
class TFrOMDOndersteuning;

namespace db {
class Query;
}
namespace ui {
class TabPager;
}

// The protocol every member follows: Init once after creation, then Start(ClientId) / Stop as the
// host shows and leaves the dossier. Sub-frames are created at the first Start, never again, each
// by the factory its subsystem registered for the service and the kind of page (dossier_pages.h).
class TFrDienst : public QWidget {
    Q_OBJECT
public:
    using StoppedProc = std::function<void()>;
    using FunctiesProc = std::function<void(bool)>;

    TFrDienst(int Product, const QString& LogName, QWidget* parent);

    void Init(StoppedProc Stopped, FunctiesProc SetFuncties);
    // Shows the client's dossier; false when the user may not see it (or the client is unknown).
    // Client: the client's row when the caller has it open already, so it is not read again.
    // Service: likewise the client's row of the member's service, for the responsibles tab.
    bool Start(int ClientId, const db::Query* Client = nullptr, const db::Query* Service = nullptr);
    // The client's row while the dossier is started.
    const db::Query& ClientRow() const { return client_ ? *client_ : static_cast<const db::Query&>(*QClient); }
    // Leaves the dossier; false (the dossier stays on the refusing tab) when the tab's member
    // refused to stop, e.g. a save the database refused.
    bool Stop();
    // Re-reads the hours tab's registrations when they changed elsewhere.
    void RefreshLog();
    // The caller's service row, only while Start starts the first tab (else nullptr).
    const db::Query* ServiceRow() const { return service_; }

    // The page the user sees: a tab of the pager, or the confidentiality page.
    QWidget* ActivePage() const;
    int SubFrameCreations() const { return creations_; }
    // What the host offers as the tab to enter (the user's click on a tab).
    void SelectTab(QWidget* page);
    // A click on the tab that is already active: its sub-frame reloads.
    void ReselectActiveTab();

    const int Product;
    int ClientId = 0;
    bool Started = false;

    db::Query* QClient;
    const db::Query* client_ = nullptr;
    QStackedWidget* PStack;
    // Null until the constructor makes them: the tab bar's event filter runs while it does.
    ui::TabPager* pcDienst = nullptr;
    QWidget* TabVerantw = nullptr;
    QWidget* TabWerkgever = nullptr;  // OZL and contract only
    QWidget* TabAanmelden = nullptr;
    QWidget* TabUitzorg = nullptr;
    QWidget* TabIndicatie = nullptr;
    QWidget* TabDocumenten = nullptr;
    QWidget* TabOndersteuning = nullptr;  // OZL, contract and OMD
    QWidget* TabLogging = nullptr;        // the hours tab
    QWidget* TabVertrouwelijk = nullptr;
    QWidget* PVertrouwelijk = nullptr;
    QLabel* LVertrouwelijk = nullptr;
    QTimer* HintTimer = nullptr;

    // The frames the tests and the hosts reach by name, set by the registered factories.
    TFrVerantw* FrVerantw1 = nullptr;
    TFrWerkgever* FrWerkgever1 = nullptr;
    TFrAanmelden* FrAanmelden1 = nullptr;
    TFrUitzorg* FrUitzorg1 = nullptr;
    TFrWMOIndicatie* FrWMOIndicatie1 = nullptr;
    TFrDocumenten* FrDocumenten1 = nullptr;
    TFrOZLOndersteuning* FrOZLOndersteuning1 = nullptr;
    // In place of the OZL frame when the setting OZLOndersteuning2 is on.
    TFrWMOOndersteuning* FrWMOOndersteuning1 = nullptr;
    TFrWMOLogging* FrWMOLogging1 = nullptr;
    // The hours tab of the logboek services, in place of the OZL one.
    TFrLogboek* FrLogboek1 = nullptr;

    // The member's service table for the main commissioner; empty: none is written.
    virtual QString ServiceTable() const = 0;
    // The commissioner of the client's latest trajectory of the service; 0 when none.
    virtual int LastOpdr();

protected:
    virtual void CreateSubFrames() = 0;
    // The frames of the member's pages in this order, each as registered for its service and
    // kind; none registered: the page stays empty. A page whose right the user lacks is hidden.
    void CreatePages(std::initializer_list<DossierTab> tabs);
    // The support-plan page after the trajectories (of the constructor).
    void AddOndersteuningTab();
    // The hours page (of the constructor).
    void AddLoggingTab();
    // The logboek services' hours page, placed before the documents page.
    void AddLogboekTab();
    // The tab a user with access sees first.
    virtual QWidget* StartPage() const;
    // The employer page (of the constructor).
    void AddWerkgeverTab();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnableTabs(bool enabled);
    void TabStart();
    bool TabStop();
    void TabStartPage(QWidget* page);
    // False when the page's member refused to stop.
    bool TabStopPage(QWidget* page);
    void WriteMainOpdr();
    QWidget* PageOf(DossierTab tab) const;

    QString logName_;
    std::map<QWidget*, DossierPageFrame> frames_;
    StoppedProc stopped_;
    FunctiesProc setFuncties_;
    int creations_ = 0;
    bool switching_ = false;
    // The caller's service row, only while Start starts the first tab.
    const db::Query* service_ = nullptr;
};

class TFrOZLDienst : public TFrDienst {
    Q_OBJECT
public:
    explicit TFrOZLDienst(QWidget* parent = nullptr);
    QString ServiceTable() const override { return QStringLiteral("zin"); }

protected:
    void CreateSubFrames() override;
};

// As the OZL member with product 6, without the employer tab; its "Ondersteuning" tab holds the
// OMD plan.
class TFrOMDDienst : public TFrDienst {
    Q_OBJECT
public:
    explicit TFrOMDDienst(QWidget* parent = nullptr);
    QString ServiceTable() const override { return QStringLiteral("omd"); }

    TFrOMDOndersteuning* FrOMDOndersteuning1 = nullptr;

protected:
    void CreateSubFrames() override;
};
