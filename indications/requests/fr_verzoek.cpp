// TFrVerzoek: the list of a client's requests with the actions that open the request window.
#include "indications/requests/fr_verzoek.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/ui/fr_search.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "indications/requests/wmo_vot_vow.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// Creates the request window on first use and keeps it in the global FWMO_VOT_VOW, so later calls
// get the same window and whatever state it still holds. It has no parent, so it outlives this
// frame.
TFWMO_VOT_VOW& Window() {
    if (!FWMO_VOT_VOW) FWMO_VOT_VOW = new TFWMO_VOT_VOW;
    return *FWMO_VOT_VOW;
}

}  // namespace

TFrVerzoek::TFrVerzoek(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrVerzoek1"));
    QVerzoek = new db::Query(this);
    // The grid reads its rows through DS, so each reopening of QVerzoek feeds it without rewiring.
    DS.SetDataSet(QVerzoek);
    FrSearch1 = new TFrSearch(this);
    FrSearch1->hide();
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DS);
    DBGrid1->AddColumn(QStringLiteral("StatusStr"), QStringLiteral("Status"), 90);
    DBGrid1->AddColumn(QStringLiteral("Naam"), QStringLiteral("Opdrachtgever"), 160);
    DBGrid1->AddColumn(QStringLiteral("VerzoekStr"), QStringLiteral("Verzoek"), 60);
    DBGrid1->AddColumn(QStringLiteral("Aangemaakt"), QStringLiteral("Aangemaakt"), 85, {}, QStringLiteral("dd-mm-yyyy"));
    DBGrid1->AddColumn(QStringLiteral("AkkoordStr"), QStringLiteral("Akkoord"), 85);
    DBGrid1->AddColumn(QStringLiteral("IngediendStr"), QStringLiteral("Ingediend"), 85);
    DBGrid1->AddColumn(QStringLiteral("RedenStr"), QStringLiteral("Reden van wijziging"), 180);
    DBGrid1->AddColumn(QStringLiteral("Referentie"), QStringLiteral("Bericht ref."), 110);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FrSearch1);
    layout->addWidget(DBGrid1, 1);

    PopupMenu = new QMenu(this);
    ToevoegenVOT = PopupMenu->addAction(QStringLiteral("Verzoek om toewijzing (VOT) toevoegen"));
    ToevoegenVOW = PopupMenu->addAction(QStringLiteral("Verzoek om wijziging (VOW) toevoegen"));
    Wijzigen1 = PopupMenu->addAction(QStringLiteral("Verzoek wijzigen"));
    Verwijderen1 = PopupMenu->addAction(QStringLiteral("Verzoek verwijderen"));
    // Rights and the current row can change between two openings, so the menu items are set again
    // each time the menu is about to show.
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] { PopupMenuPopup(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
    connect(ToevoegenVOT, &QAction::triggered, this, [this] { ToevoegenVOTClick(); });
    connect(ToevoegenVOW, &QAction::triggered, this, [this] { ToevoegenVOWClick(); });
    connect(Wijzigen1, &QAction::triggered, this, [this] { Wijzigen1Click(); });
    connect(Verwijderen1, &QAction::triggered, this, [this] { Verwijderen1Click(); });
    // A double click bypasses the menu and its disabled items, so Wijzigen1Click has to check for
    // an empty list itself.
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) { Wijzigen1Click(); });
    connect(DBGrid1, &ui::DBGrid::titleClicked, this,
            [this](int column, const QString& field) { DBGrid1TitleClick(column, field); });
}

// DS is a member and goes before the child objects that the QObject base deletes later, among them
// QVerzoek. Detaching here breaks the link while both still exist.
TFrVerzoek::~TFrVerzoek() { DS.SetDataSet(nullptr); }

void TFrVerzoek::Init(int Product_) {
    Product = Product_;
    if (FData) QVerzoek->SetConnection(&FData->DBConnection);
    ui::Frame::Init();
}

// The ids must be stored before OpenVerzoeken, which filters on ClientId. OpdrId does not filter
// the list; it is only passed on when a VOT is added.
void TFrVerzoek::Start(int ClientId_, int OpdrId_) {
    ClientId = ClientId_;
    OpdrId = OpdrId_;
    ui::Frame::Start();
    OpenVerzoeken();
}

// The search works on QVerzoek, so it stops before the query closes.
void TFrVerzoek::Stop() {
    FrSearch1->Stop();
    QVerzoek->Close();
    ui::Frame::Stop();
}

// Reruns the query from scratch, so the cursor position is lost and callers that need the row must
// find it again. Without FData the list stays as it was.
void TFrVerzoek::OpenVerzoeken() {
    if (!FData) return;
    if (!FEnum) FEnum = new TFEnum;
    QVerzoek->SetConnection(&FData->DBConnection);
    // elt counts from 1, hence Status + 1: status 0 takes the first text of the enum list. The
    // date 2000-01-01 stands for "not set" and shows as blank. The left join keeps requests whose
    // Opdr_Id has no match, and Ident settles the order when Aangemaakt is equal.
    FData->SetSQL(
        *QVerzoek,
        QStringLiteral("select verzoek.*, opdrachtgevers.Naam, if(verzoek.Verzoek = 0, 'VOT', 'VOW') as VerzoekStr, "
                       "if(verzoek.Verzoek = 0, 'n.v.t.', if(verzoek.Reden = 1, 'Wijziging in zorgplan', "
                       "'Verandering in cliëntsituatie')) as RedenStr, elt(verzoek.Status + 1, %1) as StatusStr, "
                       "if(verzoek.Akkoord = '2000-01-01', '', date_format(verzoek.Akkoord, '%d-%m-%Y')) as AkkoordStr, "
                       "if(verzoek.Ingediend = '2000-01-01', '', date_format(verzoek.Ingediend, '%d-%m-%Y')) as IngediendStr "
                       "from verzoek left join opdrachtgevers on opdrachtgevers.Ident = verzoek.Opdr_Id "
                       "where verzoek.Client_Id = :C order by verzoek.Aangemaakt desc, verzoek.Ident desc")
            .arg(FEnum->GetEltStr(Enum_VerzoekStatus)),
        {{QStringLiteral("C"), ClientId}});
}

// The search is stopped while the window is open and the list reloads, then restarted on Ident.
void TFrVerzoek::ToevoegenVOTClick() {
    FrSearch1->Stop();
    Window().InsertVOT(ClientId, Product, OpdrId);
    OpenVerzoeken();
    FrSearch1->ReStart(QStringLiteral("Ident"));
}

void TFrVerzoek::ToevoegenVOWClick() {
    FrSearch1->Stop();
    Window().InsertVOW(ClientId, Product);
    OpenVerzoeken();
    FrSearch1->ReStart(QStringLiteral("Ident"));
}

void TFrVerzoek::Wijzigen1Click() {
    if (!QVerzoek->Active() || QVerzoek->IsEmpty()) return;
    // The id is read before the window opens, because the reload moves the cursor; Locate then
    // returns to the edited request.
    const int id = QVerzoek->FieldByName(QStringLiteral("Ident")).AsInteger();
    // Edit takes only the id, so the product is set on the shared window first; the insert calls
    // pass it as an argument.
    Window().Product = Product;
    Window().Edit(id);
    OpenVerzoeken();
    QVerzoek->Locate(QStringLiteral("Ident"), id);
}

void TFrVerzoek::Verwijderen1Click() {
    if (!QVerzoek->Active() || QVerzoek->IsEmpty()) return;
    // The same rule as the menu: a user without right 20 removes only requests still being made.
    if (QVerzoek->FieldByName(QStringLiteral("Status")).AsInteger() != 0 &&
        !(FUser && FUser->IsBevoegd(Recht::Wijzigingsverzoek20)))
        return;
    // Any answer other than 6 leaves the request in place.
    if (FMess->Message(QStringLiteral("Verzoek verwijderen?"), 3, 1) != 6) return;
    Window().Delete(QVerzoek->FieldByName(QStringLiteral("Verzoek")).AsInteger(),
                    QVerzoek->FieldByName(QStringLiteral("Ident")).AsInteger());
    OpenVerzoeken();
}

// Without rows no field is read: edit is greyed and delete hidden. With rows, status 0 shows
// delete to everyone, while status 2 shows it only with right 20; no FUser counts as no right. The
// two add items are left alone, so they also work on an empty list.
void TFrVerzoek::PopupMenuPopup() {
    const bool rows = QVerzoek->Active() && !QVerzoek->IsEmpty();
    Wijzigen1->setEnabled(rows);
    Verwijderen1->setVisible(rows && (QVerzoek->FieldByName(QStringLiteral("Status")).AsInteger() == 0 ||
                                      (FUser && FUser->IsBevoegd(Recht::Wijzigingsverzoek20))));
}

// Starts the search on the clicked column, with the field name to search and the column title as
// its caption.
void TFrVerzoek::DBGrid1TitleClick(int column, const QString& fieldName) {
    FrSearch1->Activate(QVerzoek, fieldName, DBGrid1->Column(column).title);
}
