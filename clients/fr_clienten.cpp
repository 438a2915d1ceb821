// TFrClienten: the client cards of the start page.
#include "clients/fr_clienten.h"

#include "clients/record/edit_client.h"
#include "core/data_module.h"
#include "core/rights.h"
#include "core/user.h"
#include "platform/db/query.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Shows the clients a user opened last as push buttons, four to a row. OnInit binds the query,
// OnStart reads the rows and builds the cards, and OnStop drops them. A click or the first menu
// action hands the client's Ident to the callback given to Init; adding or editing a client goes
// through the shared FEditClient and ends in a new OnStart when something was saved. The list
// cards_ ties it together: its order is the order on screen, and an index into it identifies a
// card.
constexpr int kCardsPerRow = 4;

// Empty parts are left out before joining, so a client without a prefix gets one blank: "Jan", ""
// and "Smit" give "Jan Smit".
QString ClientName(const db::Query& q) {
    QStringList parts;
    for (const char* f : {"Roepnaam", "AchterNaamTV", "AchterNaam"}) {
        const QString v = q.FieldByName(QLatin1String(f)).AsString().trimmed();
        if (!v.isEmpty()) parts << v;
    }
    return parts.join(QLatin1Char(' '));
}
}  // namespace

TFrClienten::TFrClienten(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrClienten"));
    ESearch = new QLineEdit(this);
    ESearch->setObjectName(QStringLiteral("ESearch"));
    ESearch->setPlaceholderText(QStringLiteral("Zoeken"));
    BAddClient = new QPushButton(QStringLiteral("Cliënt toevoegen"), this);
    BAddClient->setObjectName(QStringLiteral("BAddClient"));
    connect(BAddClient, &QPushButton::clicked, this, &TFrClienten::AddClient);
    PCards = new QWidget(this);
    PCards->setObjectName(QStringLiteral("PCards"));
    // Becomes the layout of PCards through its parent; OnStart fetches it from there and casts it
    // to a grid, so the type must stay the same.
    new QGridLayout(PCards);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(ESearch);
    top->addWidget(BAddClient);
    layout->addLayout(top);
    layout->addWidget(PCards);
    layout->addStretch();
    QLast = new db::Query(this);
}

void TFrClienten::Init(NavProc NavToDossier) {
    // Kept before the frame is initialised. The cards test it at the moment of the click, so an
    // empty callback makes a click do nothing.
    navToDossier_ = std::move(NavToDossier);
    Init();
}

void TFrClienten::OnInit() {
    // The data module may not exist yet; OnStart then makes the connection.
    if (FData) QLast->SetConnection(&FData->DBConnection);
    ClearCards();
}

void TFrClienten::ClearCards() {
    // Later, not now: a card's own click may lead here (a dossier that returns at once restarts
    // the start page), and the card must outlive its click.
    for (QPushButton* card : cards_) {
        // Deletion waits for the event loop, so the old card is hidden at once to keep it from
        // showing among the new ones.
        card->hide();
        card->deleteLater();
    }
    // Emptied right away, so that numbering and grid positions start again at 0 while the old
    // buttons still await deletion.
    cards_.clear();
}

void TFrClienten::OnStart() {
    try {
        ESearch->clear();
        ClearCards();
        // Comes before the early return, so the button is disabled too when there is no user.
        BAddClient->setEnabled(FUser && FUser->IsBevoegd(Recht::Clientlijsten));
        if (!FData || !FUser) return;
        // Covers a data module that was created or replaced after OnInit.
        if (QLast->Connection() != &FData->DBConnection) QLast->SetConnection(&FData->DBConnection);
        // The join drops remembered clients that no longer exist in clienten; l.Ident decides
        // between visits with the same Datum.
        FData->SetSQL(*QLast,
                      QStringLiteral("Select c.Ident, c.Roepnaam, c.AchterNaamTV, c.AchterNaam from lastclient l "
                                     "join clienten c on c.Ident = l.Client_Id where l.Medw_Id = :Medw "
                                     "order by l.Datum desc, l.Ident desc"),
                      {{"Medw", FUser->Ident()}});
        if (QLast->Active()) {
            auto* grid = static_cast<QGridLayout*>(PCards->layout());
            for (QLast->First(); !QLast->Eof(); QLast->Next()) {
                const int id = QLast->FieldByName(QStringLiteral("Ident")).AsInteger();
                auto* card = new QPushButton(ClientName(*QLast), PCards);
                // The size is taken before the card is appended, so names count from ClientCard0.
                card->setObjectName(QStringLiteral("ClientCard%1").arg(cards_.size()));
                card->setProperty("clientId", id);
                card->setMinimumSize(180, 60);
                // The Ident is captured by value, because QLast has moved on and been closed by
                // the time of the click.
                connect(card, &QPushButton::clicked, this, [this, id] {
                    if (navToDossier_) navToDossier_(id);
                });
                // The actions belong to the card and are deleted with it; the ActionsContextMenu
                // policy below turns them into its right-click menu.
                auto* open = new QAction(QStringLiteral("Dossier openen"), card);
                open->setObjectName(QStringLiteral("MOpenDossier"));
                connect(open, &QAction::triggered, this, [this, id] {
                    if (navToDossier_) navToDossier_(id);
                });
                card->addAction(open);
                auto* edit = new QAction(QStringLiteral("Cliëntgegevens wijzigen"), card);
                edit->setObjectName(QStringLiteral("MEditClient"));
                connect(edit, &QAction::triggered, this, [this, id] { EditClient(id); });
                card->addAction(edit);
                card->setContextMenuPolicy(Qt::ActionsContextMenu);
                // Row and column follow from the number of cards already placed: the sixth card
                // finds 5, giving row 1 and column 1.
                grid->addWidget(card, int(cards_.size()) / kCardsPerRow, int(cards_.size()) % kCardsPerRow);
                cards_.append(card);
            }
            QLast->Close();
        }
        ESearch->setFocus();
    } catch (const std::exception& e) {
        // A failure while loading is logged and ends here, so it does not reach the code that
        // started the frame.
        if (FData) FData->SysLog(1, QStringLiteral("<FrClienten.Start>: ") + QString::fromUtf8(e.what()));
    }
}

void TFrClienten::OnStop() { ClearCards(); }

int TFrClienten::CardClient(int index) const {
    // An index outside the list gives 0 instead of an Ident.
    if (index < 0 || index >= cards_.size()) return 0;
    return cards_.at(index)->property("clientId").toInt();
}

void TFrClienten::ChooseCard(int index) {
    if (index < 0 || index >= cards_.size()) return;
    // Goes through the button's own click, so it follows the same path as the user.
    cards_.at(index)->click();
}

void TFrClienten::AddClient() {
    // Checked again although the button is disabled without this right, because the method is
    // public and can be called directly.
    if (!FUser || !FUser->IsBevoegd(Recht::Clientlijsten)) return;
    if (!FEditClient) FEditClient = new TFEditClient;
    // Without the service picker a client starts outside every service ("Geen Dienst").
    const int id = FEditClient->Insert(99, 0);
    // Without a new Ident nothing was added, and the cards stay as they are.
    if (id <= 0) return;
    // Among the recent clients it can be found and opened again.
    FUser->SetLastClient(id, 99);
    OnStart();
}

void TFrClienten::EditClient(int ClientId) {
    if (!FEditClient) FEditClient = new TFEditClient;
    // Rebuilds the cards only after an accepted edit, since the name on them may have changed.
    if (FEditClient->Edit(ClientId)) OnStart();
}
