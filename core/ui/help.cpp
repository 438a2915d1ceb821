// TFHelp: the online help: wiki pages by title, opened in the desktop's browser.
#include "core/ui/help.h"

#include "core/data/data_module.h"
#include "core/data/install_settings.h"
#include "core/data/mess.h"
#include "platform/sys/url.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

// Turns page titles into wiki addresses, hands them to the desktop's browser and keeps a list of
// what was opened. Calls on the window pass to its frame, where Open does the work for help pages,
// links and the two step buttons. The list and the position in it change only after an address was
// opened, so a failure leaves both as they were. Init has to run first, since page addresses are
// built on the base address it stores.
TFHelp* FHelp = nullptr;

namespace {

void HelpLog(int cat, const QString& text) {
    // Without a data module the line is dropped, so help also works before FData exists.
    if (FData) FData->SysLog(cat, text);
}

// A refused or failed open: logged, and told to the user, who clicked for help and would
// otherwise see nothing happen.
void HelpRefused(const QString& method, const QString& error) {
    HelpLog(1, QStringLiteral("<TFHelp.%1>: ").arg(method) + error);
    if (FMess) FMess->Message(error, 0);
}

}  // namespace

// --- TFrHelp -------------------------------------------------------------------------------------

TFrHelp::TFrHelp(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrHelp1"));
    PButtons = new QWidget(this);
    PButtons->setObjectName(QStringLiteral("PButtons"));
    PButtons->setFixedHeight(37);
    auto make = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, PButtons);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(100, 23);
        return b;
    };
    BPrev = make("BPrev", QStringLiteral("Vorige"));
    BStart = make("BStart", QStringLiteral("Startpagina"));
    BNext = make("BNext", QStringLiteral("Volgende"));
    auto* row = new QHBoxLayout(PButtons);
    row->addWidget(BPrev);
    row->addWidget(BStart);
    row->addWidget(BNext);
    row->addStretch();
    LAddress = new QLabel(this);
    LAddress->setObjectName(QStringLiteral("LAddress"));
    LAddress->setWordWrap(true);
    LAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PButtons);
    layout->addWidget(LAddress, 1, Qt::AlignTop);

    connect(BPrev, &QPushButton::clicked, this, &TFrHelp::BPrevClick);
    connect(BStart, &QPushButton::clicked, this, &TFrHelp::BStartClick);
    connect(BNext, &QPushButton::clicked, this, &TFrHelp::BNextClick);
}

void TFrHelp::Init(const QString& BasicUrl) {
    basicUrl_ = BasicUrl.trimmed();
    // The start page is entry 0 although it was not opened, so after the first help page (entry 1)
    // "Vorige" has somewhere to go. A second Init discards the earlier history.
    history_ = {basicUrl_};
    historyIndex_ = 0;
    LAddress->setText(basicUrl_);
}

QString TFrHelp::PageAddress(const QString& basicUrl, const QString& title) {
    // Only the first "#" separates page from anchor: "Zorg plan#Deel 2" gives
    // "Zorg%20plan#Deel%202" after the base address, and in "a#b#c" the second one is encoded,
    // giving "a#b%23c".
    const qsizetype hash = title.indexOf(QLatin1Char('#'));
    const QString page = hash < 0 ? title : title.left(hash);
    // Unreserved characters plus the wiki's own separators stay; everything else is encoded
    // (UTF-8), so the title is one query value whatever it holds.
    QString address = basicUrl + QString::fromLatin1(QUrl::toPercentEncoding(page, "/:"));
    if (hash >= 0) address += QLatin1Char('#') + QString::fromLatin1(QUrl::toPercentEncoding(title.mid(hash + 1), "/:"));
    return address;
}

// Stepping through the history passes false for addToHistory, because the address is already in
// the list and the caller moves the index itself.
bool TFrHelp::Open(const QString& address, bool addToHistory) {
    QString error;
    if (!sys::OpenWebAddress(address, &error)) {
        HelpRefused(QStringLiteral("Open"), error);
        return false;
    }
    // A new address cuts off whatever lay ahead of the current position. With entries S, A, B and
    // index 1, opening C removes B and leaves S, A, C with index 2.
    if (addToHistory) {
        while (history_.size() > historyIndex_ + 1) history_.removeLast();
        history_.append(address);
        historyIndex_ = int(history_.size()) - 1;
    }
    LAddress->setText(address);
    return true;
}

bool TFrHelp::ShowHelp(const QString& Tag) { return Open(PageAddress(basicUrl_, Tag), true); }

bool TFrHelp::ShowLink(const QString& Link) { return Open(Link.trimmed(), true); }

bool TFrHelp::ShowWebSite(const QString& WebSite) {
    QString error;
    // Goes around Open, so neither the history nor the address label changes.
    if (sys::OpenWebAddress(WebSite.trimmed(), &error)) return true;
    HelpRefused(QStringLiteral("ShowWebSite"), error);
    return false;
}

// An empty title yields the bare base address. It is added as a new entry rather than a jump back
// to entry 0, so pages ahead are cut off here too.
void TFrHelp::BStartClick() { ShowHelp(QString()); }

void TFrHelp::BPrevClick() {
    // Covers both the first entry (0) and the state before Init (-1).
    if (historyIndex_ <= 0) {
        HelpLog(1, QStringLiteral("<TFHelp.BVorigeClick>: Er is geen vorige pagina."));
        return;
    }
    // The index follows only when the page opened, so after a failure the same click tries the
    // same page again.
    if (Open(history_.at(historyIndex_ - 1), false)) --historyIndex_;
}

void TFrHelp::BNextClick() {
    // With two entries and index 1, 1 + 1 >= 2 holds and there is no next page.
    if (historyIndex_ < 0 || historyIndex_ + 1 >= history_.size()) {
        HelpLog(1, QStringLiteral("<TFHelp.BVolgendeClick>: Er is geen volgende pagina."));
        return;
    }
    if (Open(history_.at(historyIndex_ + 1), false)) ++historyIndex_;
}

// --- TFHelp --------------------------------------------------------------------------------------

TFHelp::TFHelp(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FHelp"));
    setWindowTitle(QStringLiteral("orvat help"));
    resize(898, 624);
    setModal(false);
    FrHelp1 = new TFrHelp(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrHelp1);
}

void TFHelp::Init() {
    if (FData) Init(FData->Install());
    else Init(TFInstallSettings::Load());
}

void TFHelp::Init(const TFInstallSettings& install) {
    webSite_ = install.WebSite();
    FrHelp1->Init(install.HelpUrl());
}

bool TFHelp::ShowHelp(const QString& Tag) { return FrHelp1->ShowHelp(Tag); }

bool TFHelp::ShowLink(const QString& Link) { return FrHelp1->ShowLink(Link); }

bool TFHelp::ShowWebSite() { return FrHelp1->ShowWebSite(webSite_); }
