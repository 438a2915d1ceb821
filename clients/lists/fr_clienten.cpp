// TFrClienten: the client cards of the start page.
#include "clients/lists/fr_clienten.h"

#include "clients/lists/client_list_sql.h"
#include "clients/record/edit_client.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/rights.h"
#include "core/procs/select_regio.h"
#include "core/data/user.h"
#include "platform/db/query.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Cards are laid out by index: row is index / 4, column index % 4, so the card with index 5 sits
// in row 1, column 1. FillCards relies on this, since a card keeps its grid cell for as long as it
// lives.
constexpr int kCardsPerRow = 4;
// Windows colours 16576996 (light blue) and 16242867 (darker blue).
const QColor kHover(228, 241, 252);
const QColor kPressed(179, 215, 247);

// Builds the third line of a card from the row the query stands on. Labels follow the order of the
// table, so a row with pZin and pJob set gives "|OZL| |Job| ", and a row without services gives an
// empty line. A flag added here must also go into the select lists of BuildRecent and ShowClients,
// which both feed this function.
QString ServicesLine(const db::Query& q) {
    static const char* const kFlags[][2] = {{"pZin", "|OZL| "},       {"pOMD", "|OMD| "}, {"pPGB", "|Con| "},
                                            {"pJob", "|Job| "},       {"pAlg", "|Traject| "}, {"pUWV", "|UWV| "},
                                            {"pUWVJob", "|UWVJob| "}, {"pPPT", "|Project| "}};
    QString line;
    for (const auto& f : kFlags)
        if (q.FieldByName(QLatin1String(f[0])).AsInteger() != 0) line += QLatin1String(f[1]);
    return line;
}

// The search text as a literal inside a like pattern: its own % and _ match only themselves.
QString LikeText(const QString& text) {
    QString t = text;
    // The backslash goes first: done later, it would double the backslashes that the next two
    // steps put in front of % and _. In this order "50%_a" becomes "50\%\_a", and ShowClients then
    // adds its own % on both sides as real wildcards.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return t;
}

// A card makes three of these and shows one at a time. The fixed width gives each the same room,
// so the texts start at the same place on the card whichever picture is visible.
QLabel* PictureLabel(QWidget* parent, const char* name, const QString& glyph) {
    auto* l = new QLabel(glyph, parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setPointSize(f.pointSize() * 2);
    l->setFont(f);
    l->setFixedWidth(32);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

// --- TFrClientCard ----------------------------------------------------------------------------------

TFrClientCard::TFrClientCard(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    // Without this the card would not paint its own background, and the palette changes of
    // SetColour would not show.
    setAutoFillBackground(true);
    setMinimumSize(200, 64);
    setCursor(Qt::PointingHandCursor);
    LNaam = new QLabel(this);
    LNaam->setObjectName(QStringLiteral("LNaam"));
    QFont bold = LNaam->font();
    bold.setBold(true);
    LNaam->setFont(bold);
    LWoonplaats = new QLabel(this);
    LWoonplaats->setObjectName(QStringLiteral("LWoonplaats"));
    LDiensten = new QLabel(this);
    LDiensten->setObjectName(QStringLiteral("LDiensten"));
    ImgMan = PictureLabel(this, "ImgMan", QStringLiteral("\u2642"));
    ImgVrouw = PictureLabel(this, "ImgVrouw", QStringLiteral("\u2640"));
    ImgNeutraal = PictureLabel(this, "ImgNeutraal", QStringLiteral("\u25CB"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(LNaam);
    texts->addWidget(LWoonplaats);
    texts->addWidget(LDiensten);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(ImgMan);
    layout->addWidget(ImgVrouw);
    layout->addWidget(ImgNeutraal);
    layout->addLayout(texts, 1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // Click colours the card and starts this timer, which turns it white once after a second. A
    // further click within that second starts the count again.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { SetColour(Qt::white); });
    SetColour(Qt::white);
}

void TFrClientCard::Init(NavProc NavToClientDossier) { nav_ = std::move(NavToClientDossier); }

// Puts another client on an existing card. FillCards calls it for new and reused cards alike, so
// each text and picture has to be set here, or something of the previous client would remain.
void TFrClientCard::FillMess(int ClientId, const QString& Naam, const QString& mv, const QString& wp,
                             const QString& products) {
    clientId_ = ClientId;
    LNaam->setText(Naam);
    LWoonplaats->setText(wp);
    LDiensten->setText(products);
    QString g = mv;
    // Blanks are dropped before comparing, so a padded "M " still counts as "M". An empty value
    // matches neither letter and gets the neutral picture.
    g.remove(QLatin1Char(' '));
    // Exactly "M" and "V"; anything else, lower case included, is neutral.
    ImgMan->setVisible(g == QLatin1String("M"));
    ImgVrouw->setVisible(g == QLatin1String("V"));
    ImgNeutraal->setVisible(g != QLatin1String("M") && g != QLatin1String("V"));
}

QString TFrClientCard::Naam() const { return LNaam->text(); }

// Asks isHidden and not isVisible: a label inside a page that is not on screen is never visible,
// yet isHidden still tells which picture FillMess chose. The neutral picture gives an empty
// string.
QString TFrClientCard::Picture() const {
    if (!ImgMan->isHidden()) return QStringLiteral("M");
    if (!ImgVrouw->isHidden()) return QStringLiteral("V");
    return {};
}

void TFrClientCard::SetColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

void TFrClientCard::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    SetColour(kHover);
}

void TFrClientCard::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    SetColour(Qt::white);
}

void TFrClientCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // The release must still lie on the card: pressing, dragging off and letting go does not open
    // the dossier. Right clicks are left to the context menu.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
}

// The one route for a mouse click, the menu item "Dossier openen" and ChooseCard. The repaint
// draws the pressed colour at once, before the callback keeps the event loop busy. The callback
// comes last because it may rebuild the list and retire this very card.
void TFrClientCard::Click() {
    SetColour(kPressed);
    Timer1->start();
    repaint();
    if (nav_) nav_(clientId_);
}

// --- TFrClienten ------------------------------------------------------------------------------------

TFrClienten::TFrClienten(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrClienten"));
    LHeading = new QLabel(QStringLiteral("Recente cliënten"), this);
    LHeading->setObjectName(QStringLiteral("LHeading"));
    QFont bold = LHeading->font();
    bold.setBold(true);
    LHeading->setFont(bold);
    ESearch = new QLineEdit(this);
    ESearch->setObjectName(QStringLiteral("ESearch"));
    ESearch->setPlaceholderText(QStringLiteral("Zoeken"));
    ESearch->installEventFilter(this);
    BSearch = new QPushButton(QStringLiteral("Zoek cliënten"), this);
    BSearch->setObjectName(QStringLiteral("BSearch"));
    connect(BSearch, &QPushButton::clicked, this, &TFrClienten::Search);
    BClear = new QPushButton(QStringLiteral("Meest recente cliënten"), this);
    BClear->setObjectName(QStringLiteral("BClear"));
    connect(BClear, &QPushButton::clicked, this, &TFrClienten::ClearSearch);
    cbRegio = new QComboBox(this);
    cbRegio->setObjectName(QStringLiteral("cbRegio"));
    connect(cbRegio, QOverload<int>::of(&QComboBox::activated), this, &TFrClienten::RegioChanged);
    BAddClient = new QPushButton(QStringLiteral("Cliënt toevoegen"), this);
    BAddClient->setObjectName(QStringLiteral("BAddClient"));
    connect(BAddClient, &QPushButton::clicked, this, &TFrClienten::AddClient);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    PCards = new QWidget;
    PCards->setObjectName(QStringLiteral("PCards"));
    auto* grid = new QGridLayout(PCards);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    grid->setContentsMargins(0, 10, 0, 0);
    // PCards is made without a parent; the scroll area takes ownership of it here.
    ScrollBox1->setWidget(PCards);
    ScrollBox1->viewport()->installEventFilter(this);
    auto* top = new QHBoxLayout;
    top->addWidget(LHeading);
    top->addStretch();
    top->addWidget(cbRegio);
    top->addWidget(ESearch);
    top->addWidget(BSearch);
    top->addWidget(BClear);
    top->addWidget(BAddClient);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ScrollBox1, 1);
    QRecent = new db::Query(this);
    QRecent->setObjectName(QStringLiteral("QRecent"));
    QSearch = new db::Query(this);
    QSearch->setObjectName(QStringLiteral("QSearch"));
}

// The callback is stored before the frame's own Init runs. Cards do not copy it but look it up at
// the click, so an empty callback just makes a click do nothing further.
void TFrClienten::Init(NavProc NavToDossier) {
    navToDossier_ = std::move(NavToDossier);
    Init();
}

void TFrClienten::OnInit() {
    if (FData) {
        QRecent->SetConnection(&FData->DBConnection);
        QSearch->SetConnection(&FData->DBConnection);
    }
}

// Gives the region part of both where clauses. A chosen region, say 4, gives "cl.Regio_Id=4"; zero
// or less means no single region, and the region object then supplies the condition for that
// column. The callers paste the result behind "and", so it must be a complete condition and never
// empty.
QString TFrClienten::RegioCondition() const {
    // The program block makes the regions; without them no client is in reach.
    if (!FObj_Regio) return QStringLiteral("false");
    FObj_Regio->Init();
    const int regio = FObj_Regio->GetRegioId();
    if (regio <= 0) return FObj_Regio->GetSQL(QStringLiteral("cl.Regio_Id"));
    return QStringLiteral("cl.Regio_Id=%1").arg(regio);
}

QString TFrClienten::Heading() const { return LHeading->text(); }

// The region is written into the statement text, so a new region needs this method again; a mere
// Refresh of QRecent would keep the old one. Unlike the search, this list has no condition on
// cl.Active. The newest lastclient entry comes first, with the higher Ident first on equal dates.
void TFrClienten::BuildRecent() {
    if (!FData || !FUser) return;
    QRecent->SetConnection(&FData->DBConnection);
    FData->SetSQL(*QRecent,
                  QStringLiteral("select cl.Ident as clIdent, cl.Geslacht, cl.Woonplaats, cl.pZin, cl.pOMD, cl.pPGB, "
                                 "cl.pJob, cl.pAlg, cl.pUWV, cl.pUWVJob, cl.pPPT, ") +
                      clientlist::NameSql() +
                      QStringLiteral(" as clName from lastclient l left join clienten cl on cl.Ident = l.Client_Id "
                                     "where l.Medw_Id = :Medw and ") +
                      RegioCondition() + QStringLiteral(" order by l.Datum desc, l.Ident desc"),
                  {{QStringLiteral("Medw"), FUser->Ident()}});
}

void TFrClienten::FillRegio() {
    if (!FObj_Regio) return;
    QStringList regios;
    // While this flag is set RegioChanged returns at once, so filling the box cannot change the
    // chosen region or rebuild the cards.
    filling_ = true;
    const int index = FObj_Regio->Fill(regios);
    cbRegio->clear();
    cbRegio->addItems(regios);
    cbRegio->setCurrentIndex(index);
    filling_ = false;
    // With one region or none there is nothing to choose, and the box disappears.
    cbRegio->setVisible(cbRegio->count() > 1);
}

// Brings the page back to its starting state, also after a client was added or edited. BuildRecent
// must come before ShowClients, which for an empty text only reads what QRecent already holds. An
// exception skips the remaining steps and is logged instead of leaving this method.
void TFrClienten::OnStart() {
    try {
        BAddClient->setEnabled(FUser && FUser->IsBevoegd(Recht::Clientlijsten));
        BuildRecent();
        FillRegio();
        ESearch->clear();
        ShowClients(QString());
        ESearch->setFocus();
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<FrClienten.Start>: ") + QString::fromUtf8(e.what()));
    }
}

// The cards stay as they are, since they hold their own copies of the texts and the client number.
void TFrClienten::OnStop() { QSearch->Close(); }

// An empty text shows the recent clients from QRecent as it stands; other text runs a new search.
// "jan" becomes "%jan%" and is matched anywhere in AchterNaam or Roepnaam, within the region and
// among clients with Active=1, at most 16 by surname.
void TFrClienten::ShowClients(const QString& text) {
    if (!text.isEmpty()) {
        LHeading->setText(QStringLiteral("Zoekresultaten"));
        // A search that fails shows no cards.
        bool opened = false;
        try {
            if (FData) {
                QSearch->SetConnection(&FData->DBConnection);
                opened = FData->SetSQL(
                    *QSearch,
                    QStringLiteral("select cl.Ident as clIdent, cl.Geslacht, cl.Woonplaats, cl.pZin, cl.pOMD, cl.pPGB, "
                                   "cl.pJob, cl.pAlg, cl.pUWV, cl.pUWVJob, cl.pPPT, ") +
                        clientlist::NameSql() +
                        QStringLiteral(" as clName from clienten cl where cl.Active=1 and ") + RegioCondition() +
                        QStringLiteral(" and (cl.AchterNaam like :Filter1 or cl.Roepnaam like :Filter2) "
                                       "order by cl.AchterNaam limit 16"),
                    {{QStringLiteral("Filter1"), QLatin1Char('%') + LikeText(text) + QLatin1Char('%')},
                     {QStringLiteral("Filter2"), QLatin1Char('%') + LikeText(text) + QLatin1Char('%')}});
            }
        } catch (...) {
            opened = false;
        }
        // Closing makes FillCards see an inactive query, so it removes the cards of an earlier
        // result instead of leaving them under the new heading.
        if (!opened) QSearch->Close();
        FillCards(*QSearch);
        return;
    }
    LHeading->setText(QStringLiteral("Recente cliënten"));
    FillCards(*QRecent);
}

// Cards are reused by position: row n fills card n, a missing card is made, and cards beyond the
// last row are removed from the end. With 10 cards and 3 rows, cards 0 to 2 get new contents and 7
// go. Taking them from the end keeps index and grid cell in step. An inactive query leaves no
// cards.
void TFrClienten::FillCards(db::Query& Q) {
    auto* grid = static_cast<QGridLayout*>(PCards->layout());
    int filled = 0;
    if (Q.Active()) {
        for (Q.First(); !Q.Eof() && filled < MaxCards; Q.Next()) {
            TFrClientCard* card = filled < cards_.size() ? cards_.at(filled) : nullptr;
            if (!card) {
                card = new TFrClientCard(PCards);
                card->setObjectName(PCards->objectName() + QStringLiteral("_Comp%1").arg(filled));
                // The card may be gone when an action fires, so the lambdas hold a guarded
                // pointer. They ask for ClientId at that moment because the card may show another
                // client by then.
                QPointer<TFrClientCard> c(card);
                card->Init([this, c](int) {
                    if (c && navToDossier_) navToDossier_(c->ClientId());
                });
                auto* open = new QAction(QStringLiteral("Dossier openen"), card);
                open->setObjectName(QStringLiteral("MOpenDossier"));
                connect(open, &QAction::triggered, card, &TFrClientCard::Click);
                card->addAction(open);
                auto* edit = new QAction(QStringLiteral("Cliëntgegevens wijzigen"), card);
                edit->setObjectName(QStringLiteral("MEditClient"));
                connect(edit, &QAction::triggered, this, [this, c] {
                    if (c) EditClient(c->ClientId());
                });
                card->addAction(edit);
                card->setContextMenuPolicy(Qt::ActionsContextMenu);
                grid->addWidget(card, filled / kCardsPerRow, filled % kCardsPerRow);
                cards_.append(card);
            }
            card->FillMess(Q.FieldByName(QStringLiteral("clIdent")).AsInteger(),
                           Q.FieldByName(QStringLiteral("clName")).AsString(),
                           Q.FieldByName(QStringLiteral("Geslacht")).AsString(),
                           Q.FieldByName(QStringLiteral("Woonplaats")).AsString(), ServicesLine(Q));
            card->show();
            ++filled;
        }
    }
    // Later, not now: a card's own click may lead here, and the card must outlive its click.
    while (cards_.size() > filled) {
        TFrClientCard* card = cards_.takeLast();
        card->hide();
        grid->removeWidget(card);
        card->deleteLater();
    }
}

void TFrClienten::Search() { ShowClients(ESearch->text()); }

void TFrClienten::ClearSearch() {
    ESearch->clear();
    // Fetches the rows again, so clients opened since the last build appear in their new order.
    if (QRecent->Active()) QRecent->Refresh();
    ShowClients(QString());
}

// Runs on a choice by the user. The region is stored first because RegioCondition reads it back
// while BuildRecent makes the statement. Search results on screen give way to the recent clients.
void TFrClienten::RegioChanged(int index) {
    if (filling_ || !FObj_Regio) return;
    FObj_Regio->SetIndex(index);
    BuildRecent();
    ShowClients(QString());
}

// Watches two widgets: Enter in the search box starts the search and is consumed, and a wheel turn
// over the cards goes to VertScrollBox first. What neither handles follows the normal route.
bool TFrClienten::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ESearch && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Search();
            return true;
        }
    }
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (TFCvsComProc::VertScrollBox(ScrollBox1, wheel->globalPosition().toPoint(), wheel->angleDelta().y())) return true;
    }
    return ui::Frame::eventFilter(watched, event);
}

// Returns 0 for an index without a card, so callers need not check the range.
int TFrClienten::CardClient(int index) const {
    if (index < 0 || index >= cards_.size()) return 0;
    return cards_.at(index)->ClientId();
}

void TFrClienten::ChooseCard(int index) {
    if (index < 0 || index >= cards_.size()) return;
    cards_.at(index)->Click();
}

void TFrClienten::AddClient() {
    // The right is tested here too, not just on the button, as this method can be called without
    // it.
    if (!FUser || !FUser->IsBevoegd(Recht::Clientlijsten)) return;
    if (!FEditClient) FEditClient = new TFEditClient;
    // Without the service picker a client starts outside every service ("Geen Dienst").
    const int id = FEditClient->Insert(99, 0);
    if (id <= 0) return;
    // Among the recent clients it can be found and opened again.
    FUser->SetLastClient(id, 99);
    OnStart();
}

// OnStart runs only when Edit reports true, so otherwise a search result stays on screen. Called
// from a card's menu, this can end in FillCards removing that same card.
void TFrClienten::EditClient(int ClientId) {
    if (!FEditClient) FEditClient = new TFEditClient;
    if (FEditClient->Edit(ClientId)) OnStart();
}
