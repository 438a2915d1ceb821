// TFHelp: the online help: wiki pages by title, opened in the desktop's browser.
#pragma once

#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>

class TFInstallSettings;

// The help pages live on the vendor's wiki; they open in the desktop's browser, so no browser
// engine is built into the program. The frame keeps the addresses it opened, so "Vorige" and
// "Volgende" step through them as a browser's history would (each opens the page again).
class TFrHelp : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrHelp(QWidget* parent = nullptr);

    // The help wiki's page address, ending in "/index.php?title=". It only remembers the
    // address and makes the start page the first history entry: nothing opens at start-up.
    void Init(const QString& BasicUrl);
    QString BasicUrl() const { return basicUrl_; }

    // Opens BasicUrl + the page title (see PageAddress); an empty title is the start page.
    bool ShowHelp(const QString& Tag);
    // Opens a full address (links in version messages); only http and https.
    bool ShowLink(const QString& Link);
    // Opens the vendor's web site; not a history entry.
    bool ShowWebSite(const QString& WebSite);

    // The address of a wiki page: the base address followed by the title percent-encoded as a
    // value of the query (a blank, "&", "+", "#" or a non-ASCII letter cannot change the address);
    // "/" and ":" stay as the wiki writes them, and the part after a "#" becomes the anchor.
    static QString PageAddress(const QString& basicUrl, const QString& title);

    QStringList History() const { return history_; }
    int HistoryIndex() const { return historyIndex_; }

    QWidget* PButtons;
    QPushButton* BPrev;
    QPushButton* BStart;
    QPushButton* BNext;
    QLabel* LAddress;  // the address last opened

    void BPrevClick();
    void BStartClick();
    void BNextClick();

private:
    bool Open(const QString& address, bool addToHistory);

    QString basicUrl_;
    QStringList history_;
    int historyIndex_ = -1;
};

// The help window; its frame does the work. ShowHelp and ShowLink open the page in the browser
// (a new browser tab, not this window: the browser is the viewer); the window with the history
// buttons is there for a host that shows it.
class TFHelp : public ui::Form {
    Q_OBJECT
public:
    explicit TFHelp(QWidget* parent = nullptr);

    // Takes the help address from the installation settings ([Web] HelpUrl): those of FData
    // when it exists, else the settings file.
    void Init();
    void Init(const TFInstallSettings& install);

    bool ShowHelp(const QString& Tag);
    bool ShowLink(const QString& Link);
    // Opens the vendor's web site ([Web] WebSite); the help window is neither shown nor moved.
    bool ShowWebSite();

    TFrHelp* FrHelp1;

private:
    QString webSite_;
};

extern TFHelp* FHelp;
