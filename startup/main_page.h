// TFrMainPage: the start tab: the recent-client cards on top, the bulletin board below, and
// behind them a second page on which the dossier of a chosen client opens.
#pragma once

#include "platform/ui/frame.h"

#include <QPointer>
#include <functional>

class QLabel;
class QSplitter;
class QStackedWidget;
class QToolButton;
class TFrClienten;
class TFrPrikbord;

// Host calls: Init() once after login, Start() when the start tab is entered (and at the end of
// start-up), Stop() when it is left, Resize() once the main window has its final size.
// Init/Start/Stop come from ui::Frame.
class TFrMainPage : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrMainPage(QWidget* parent = nullptr);
    ~TFrMainPage() override;

    // The client dossier shown on the second page. The dossier frame lives in the clients
    // subsystem; the host hands it over (before or after Init) with its two operations:
    // navToClient opens a client's dossier and says whether it could, stop closes it and says
    // whether it could (a member that cannot store its change refuses). The dossier frame's
    // return callback is ReturnCallback().
    void SetDossierFrame(QWidget* dossier, std::function<bool(int clientId)> navToClient,
                         std::function<bool()> stop);
    // Before the page is left: closes a shown dossier, back to the start page. False when the
    // dossier refused; the dossier then stays where the change is.
    bool StopDossier();
    // What the dossier frame calls when the user leaves the dossier: restarts the start page.
    std::function<void()> ReturnCallback();

    // A client card was chosen: opens the dossier page when the dossier accepts the client.
    void OpenClientDossier(int clientId);

    // Recomputes the heights of the client panel and the bulletin board (only while started and
    // laid out): a collapsed panel stays collapsed, otherwise the remembered split is kept, and
    // before there is one the board opens at its design height so a current message shows.
    void Resize();

    // The parts, for the host and for tests.
    TFrClienten* Clienten() const { return frClienten_; }
    TFrPrikbord* Prikbord() const { return frPrikbord_; }
    QWidget* ClientPanel() const { return pTop_; }
    QWidget* BoardPanel() const { return pBottom_; }
    QToolButton* ClientResizeButton() const { return bClientResize_; }
    QToolButton* BoardResizeButton() const { return bBoardResize_; }
    bool DossierPageShown() const;
    int TopHeight() const { return topHeight_; }
    int BottomHeight() const { return bottomHeight_; }

protected:
    void OnInit() override;
    void OnStart() override;
    void OnStop() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RememberSizes();
    void SetBoardHeight(int height);
    int PageHeight() const;
    // The board is shown and the page tall enough for both panels.
    bool LaidOut() const;
    // The board's height when open: the remembered split, or its design height before one.
    int OpenBoardHeight() const;
    void ClientResizeClick();
    void BoardResizeClick();
    void SplitterMoved();

    QStackedWidget* pages_ = nullptr;
    QWidget* tabStart_ = nullptr;
    QWidget* tabDossiers_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QWidget* pTop_ = nullptr;
    QWidget* pBottom_ = nullptr;
    QToolButton* bClientResize_ = nullptr;
    QToolButton* bBoardResize_ = nullptr;
    TFrClienten* frClienten_ = nullptr;
    TFrPrikbord* frPrikbord_ = nullptr;
    QPointer<QWidget> dossier_;
    std::function<bool(int)> dossierNav_;
    std::function<bool()> dossierStop_;
    bool pageStarted_ = false;
    bool inResize_ = false;
    // What the resize buttons (or a drag to the minimum) asked for; kept over window resizes.
    bool boardCollapsed_ = false;
    bool clientCollapsed_ = false;
    int topHeight_ = 0;  // 0: no split remembered yet
    int bottomHeight_ = 300;
    int bottomWidth_ = 0;
};
