// TFrWerkgevers and TFrOpdrachtgevers: the lists of active employers and commissioners.
#include "trajectories/relations/fr_relaties.h"

#include "trajectories/relations/acties.h"
#include "trajectories/relations/edit_werkg.h"
#include "trajectories/relations/logboek_act.h"
#include "trajectories/relations/relations_common.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_opdr.h"
#include "core/ui/fr_search.h"
#include "core/data/mess.h"
#include "documents/export_email.h"
#include "documents/frame/fr_documenten.h"
#include "documents/mail/email.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using relations::Ensure;
using relations::F;

namespace {

// Shows the active employers or commissioners in a grid with a search bar and a popup menu. The
// base frame holds the shared behaviour and reads its differences from a kind record, while the
// derived frames supply the SQL, the columns and the editor calls. Activating the frame runs the
// query and shows the panel; deactivating closes the query and refreshes the data module's own
// list of the same relations, which other screens may be using. Menu clicks check for a current
// row, act on it, and after a change refresh that shared list too. The commissioners' frame can
// also serve as a picker, which blocks editing.
const RelatieKind kWerkgevers{
    QStringLiteral("werkgevers"), QStringLiteral(" Werkgevers"), QStringLiteral("Zelt:_Basis/Werkgevers"),
    20, 6, 11, 4, QStringLiteral("Wg"), 0, 0, QStringLiteral("eMailadressen werkgevers")};
// The values are positional, so their order has to match RelatieKind. The two 4s after the prefix
// stand where employers have 0: logType and actieType. The latter must stay equal to the types
// that TFActies::TrajectToWgOpdr writes, 0 for employers and 4 for commissioners, or moved actions
// would not show up in the relation's list.
const RelatieKind kOpdrachtgevers{
    QStringLiteral("opdrachtgevers"), QStringLiteral(" Opdrachtgevers"), QStringLiteral("Zelt:_Basis#Opdrachtgevers"),
    19, 8, 10, 3, QStringLiteral("Opdr"), 4, 4, QStringLiteral("eMailadressen opdractgevers")};

}  // namespace

// --- TFrRelaties ---------------------------------------------------------------------------------

TFrRelaties::TFrRelaties(const RelatieKind& kind, QWidget* parent) : ui::Frame(parent), kind_(kind) {
    Q = new db::Query(this);
    Q->setObjectName(QStringLiteral("Q"));
    // Names the table and key that changes to the rows of Q are written to; the table differs per
    // kind, the key does not.
    Q->SetUpdateTable(kind_.table);
    Q->SetKeyFields(F("Ident"));
    DS.SetDataSet(Q);

    PContent = new QWidget(this);
    PContent->setObjectName(QStringLiteral("PContent"));
    PHeader = new QWidget(PContent);
    PHeader->setObjectName(QStringLiteral("PHeader"));
    // The header takes ownership of the effect once it is set, so no pointer to it is kept.
    auto* shadow = new QGraphicsDropShadowEffect(PHeader);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 2);
    PHeader->setGraphicsEffect(shadow);
    LCaption = new QLabel(kind_.caption, PHeader);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    QFont bold = LCaption->font();
    bold.setBold(true);
    // Scales the caption from the current font, so a 10 point font gives 12 points.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    LCaption->setFont(bold);
    BHelp = new QToolButton(PHeader);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help"));
    auto* header = new QHBoxLayout(PHeader);
    header->setContentsMargins(4, 4, 4, 4);
    header->addWidget(LCaption, 1);
    header->addWidget(BHelp);
    connect(BHelp, &QToolButton::clicked, this, [this] { relations::ShowHelp(kind_.helpTopic); });

    FrSearch1 = new TFrSearch(PContent);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    FrSearch1->hide();
    DBGrid1 = new ui::DBGrid(PContent);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DS);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The search bar stays hidden at first but has to know the grid whose rows it works on.
    FrSearch1->AttachGrid(DBGrid1);
    // Typing in the grid searches on Naam, also when the commissioners are sorted by debtor
    // number.
    connect(DBGrid1, &ui::DBGrid::typeAhead, this, [this](const QString& text) {
        if (FCvsComProc && Q->Active()) FCvsComProc->SearchOnChar(*Q, F("Naam"), text);
    });

    auto* content = new QVBoxLayout(PContent);
    content->setContentsMargins(0, 6, 0, 0);
    content->addWidget(PHeader);
    content->addWidget(FrSearch1);
    content->addWidget(DBGrid1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PContent);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // logType 0 means employers; this one word builds the texts of the add, edit, delete and mail
    // items.
    const QString what = kind_.logType == 0 ? QStringLiteral("Werkgever") : QStringLiteral("Opdrachtgever");
    ActAdd = PopupMenu1->addAction(what + QStringLiteral(" toevoegen"), this, [this] { AddClick(); });
    ActEdit = PopupMenu1->addAction(what + QStringLiteral(" wijzigen"), this, [this] { EditClick(); });
    ActDelete = PopupMenu1->addAction(what + QStringLiteral(" verwijderen"), this, [this] { DeleteClick(); });
    PopupMenu1->addSeparator();
    ActDocumenten = PopupMenu1->addAction(QStringLiteral("Documenten"), this, [this] { DocumentenClick(); });
    ActLogboek = PopupMenu1->addAction(QStringLiteral("Logboek"), this, [this] { LogboekClick(); });
    ActActies = PopupMenu1->addAction(QStringLiteral("Acties"), this, [this] { ActiesClick(); });
    PopupMenu1->addSeparator();
    ActMail = PopupMenu1->addAction(QStringLiteral("Zend eMail naar ") + what.toLower(), this, [this] { MailClick(); });
    ActExport = PopupMenu1->addAction(QStringLiteral("Exporteer eMail adressen"), this, [this] { ExportClick(); });
    // Runs at each opening, because the row may have come or gone since the last time. Adding is
    // left out, as it needs no row.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        const bool row = HasRow();
        for (QAction* a : {ActEdit, ActDelete, ActDocumenten, ActLogboek, ActActies, ActMail}) a->setEnabled(row);
        ActExport->setEnabled(row);
    });
    relations::PopupOn(DBGrid1, PopupMenu1);
}

// Q is a child that outlives the member DS, so the two are separated before DS is destroyed.
TFrRelaties::~TFrRelaties() { DS.SetDataSet(nullptr); }

// Prepares the connection but runs no query; the panel stays hidden until OnActivate has loaded
// the list.
void TFrRelaties::OnInit() {
    if (FData) Q->SetConnection(&FData->DBConnection);
    PContent->hide();
}

void TFrRelaties::OnActivate(bool active) {
    if (active) {
        if (FData) {
            // The connection is set again here, which covers a data module that did not exist yet
            // at OnInit.
            Q->SetConnection(&FData->DBConnection);
            FData->SetSQL(*Q, ListSql());
        }
        PContent->show();
        DBGrid1->setFocus();
    } else {
        PContent->hide();
        // The search works on the rows of Q, so it is stopped before the query closes.
        FrSearch1->Stop();
        Q->Close();
        // Changes made in this frame may concern the shared list, so it is read again on leaving,
        // even if nothing was changed.
        RefreshShared();
    }
}

// Does nothing when SharedList gives null, which happens when there is no data module.
void TFrRelaties::RefreshShared() const {
    if (db::Query* shared = SharedList()) TFData::ReFresh(*shared);
}

bool TFrRelaties::HasRow() const { return Q->Active() && !Q->IsEmpty(); }
// Returns 0 when there is no current row, so callers that need a real relation test HasRow first.
int TFrRelaties::CurrentId() const { return HasRow() ? Q->FieldByName(F("Ident")).AsInteger() : 0; }
QString TFrRelaties::CurrentName() const { return HasRow() ? Q->FieldByName(F("Naam")).AsString() : QString(); }

// Has effect only while the list is open, so a caller must activate the frame before asking for a
// row.
void TFrRelaties::GotoRelatie(int Id) {
    if (Q->Active()) Q->Locate(F("Ident"), Id);
}

void TFrRelaties::CleanPanel() {
    LCaption->clear();
    // Passing null removes the shadow, and Qt deletes the effect object with it.
    PHeader->setGraphicsEffect(nullptr);
    BHelp->hide();
    PContent->layout()->setContentsMargins(0, 0, 0, 0);
}

void TFrRelaties::AddClick() {
    if (!Q->Active()) return;
    // The search is stopped for the insert and started again afterwards on Ident. The result of
    // InsertRow is not used: the shared list is refreshed even after a cancel, unlike in EditClick
    // and DeleteClick, which refresh only when something was stored.
    FrSearch1->Stop();
    InsertRow();
    FrSearch1->ReStart(F("Ident"));
    RefreshShared();
}

void TFrRelaties::EditClick() {
    // The order of the tests matters: without a row the editor is not called, and without an
    // accepted edit the shared list is not read again.
    if (HasRow() && EditRow()) RefreshShared();
}

void TFrRelaties::DeleteClick() {
    if (HasRow() && DeleteRow()) RefreshShared();
}

void TFrRelaties::DocumentenClick() {
    if (!HasRow()) return;
    const int id = CurrentId();
    // The relation's own Ident is passed twice, and the kind record supplies the numbers and
    // prefix that tell employers' documents from commissioners'.
    Ensure(FDocumenten).Start(id, id, 99, kind_.masterType, 1, kind_.docSource, kind_.docDetail, kind_.formType,
                              kind_.prefix, QStringLiteral("Documenten: ") + CurrentName());
}

void TFrRelaties::LogboekClick() {
    if (!HasRow()) return;
    Ensure(FLogboek_Act).Start(CurrentId(), kind_.logType, kind_.docSource, 1, kind_.docDetail, CurrentName(), true,
                               true);
}

void TFrRelaties::ActiesClick() {
    // Owner and type together select the actions, so employer 21 and a commissioner with Ident 21
    // keep separate lists.
    if (HasRow()) Ensure(FActies).Start(CurrentId(), kind_.actieType);
}

void TFrRelaties::MailClick() {
    if (HasRow()) Ensure(FEmail).OpenMail(Q->FieldByName(F("eMail")).AsString());
}

void TFrRelaties::ExportClick() {
    if (!HasRow()) return;
    try {
        // Passes the query itself, not one address, with Naam and eMail as the columns to read.
        Ensure(FExportEmail).ExportEmail(*Q, kind_.exportTitle, QString(), QString(), F("Naam"), F("eMail"), false);
    } catch (const std::exception& e) {
        relations::LogError("TFrRelaties.ExportClick", e);
        if (FMess) FMess->Message(QStringLiteral("Het exporteren van de e-mailadressen is mislukt."), 1);
    }
}

// --- TFrWerkgevers -------------------------------------------------------------------------------

TFrWerkgevers::TFrWerkgevers(QWidget* parent) : TFrRelaties(kWerkgevers, parent) {
    setObjectName(QStringLiteral("TFrWerkgevers"));
    // Another name for the base's query, not a second one; the base frame still opens and closes
    // it.
    QWerkg = Q;
    DBGrid1->AddColumn(F("Naam"), F("Naam"), 180);
    DBGrid1->AddColumn(F("Beschrijving"), QStringLiteral("Soort bedrijf"), 120);
    DBGrid1->AddColumn(F("Adres"), F("Adres"), 150);
    DBGrid1->AddColumn(F("Woonplaats"), F("Woonplaats"), 110);
    DBGrid1->AddColumn(F("PostCode"), QStringLiteral("Postcode"), 70);
    DBGrid1->AddColumn(F("Tel"), QStringLiteral("Telefoon"), 100);
    DBGrid1->AddColumn(F("Manager"), F("Manager"), 120);
    DBGrid1->AddColumn(F("eMail"), F("eMail"), 170);
    DBGrid1->AddColumn(F("Ident"), QStringLiteral("Nr."), 50, Qt::AlignRight);
    // Goes through EditClick, so a double click without a current row does nothing and a cancelled
    // edit causes no refresh.
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditClick(); });
}

QString TFrWerkgevers::ListSql() const {
    // Inactive rows are left out, which is how a deleted employer leaves the list; Ident fixes the
    // order of equal names.
    return QStringLiteral("select * from werkgevers where Active=true order by Naam, Ident");
}

db::Query* TFrWerkgevers::SharedList() const { return FData ? FData->QWerkg : nullptr; }

bool TFrWerkgevers::InsertRow() { return Ensure(FEditWerkg).Insert(*Q); }
bool TFrWerkgevers::EditRow() { return Ensure(FEditWerkg).Edit(*Q); }
bool TFrWerkgevers::DeleteRow() { return Ensure(FEditWerkg).Delete(*Q); }

// --- TFrOpdrachtgevers ---------------------------------------------------------------------------

TFrOpdrachtgevers::TFrOpdrachtgevers(QWidget* parent) : TFrRelaties(kOpdrachtgevers, parent) {
    setObjectName(QStringLiteral("TFrOpdrachtgevers"));
    QOpdr = Q;
    DBGrid1->AddColumn(F("DebNr"), QStringLiteral("Debiteur Nr."), 80, Qt::AlignRight);
    DBGrid1->AddColumn(F("Naam"), F("Naam"), 180);
    DBGrid1->AddColumn(F("Adres"), F("Adres"), 150);
    DBGrid1->AddColumn(F("Woonplaats"), F("Woonplaats"), 110);
    DBGrid1->AddColumn(F("PostCode"), QStringLiteral("Postcode"), 70);
    DBGrid1->AddColumn(F("Contact"), QStringLiteral("Bedrijfscontact"), 120);
    DBGrid1->AddColumn(F("Tel"), QStringLiteral("Telefoon"), 100);
    DBGrid1->AddColumn(F("eMail"), F("eMail"), 170);
    DBGrid1->AddColumn(F("eMailFact"), QStringLiteral("eMail voor facturering"), 170);
    // Positions 0 to 2 are add, edit and delete, 3 is the separator and 4 is "Documenten", so the
    // new item lands just before that one. Changing the order of the base menu means changing this
    // index; past the end, value gives null and the item would be appended.
    auto* first = PopupMenu1->actions().value(4);  // after the editor's items
    ActContact = new QAction(QStringLiteral("Contactpersonen"), PopupMenu1);
    connect(ActContact, &QAction::triggered, this, [this] { ContactClick(); });
    PopupMenu1->insertAction(first, ActContact);
    PopupMenu1->addSeparator();
    ActSortNaam = PopupMenu1->addAction(QStringLiteral("Sorteren op Naam"), this, [this] { Sort(true); });
    ActSortDebNr = PopupMenu1->addAction(QStringLiteral("Sorteren op Debiteur Nr."), this, [this] { Sort(false); });
    // The base frame's handler does not know this item, so a second handler on the same signal
    // switches it.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { ActContact->setEnabled(HasRow()); });
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        // In the picker a double click changes nothing; the shared list is read again all the same.
        if (!Sel) EditRow();
        RefreshShared();
    });
}

void TFrOpdrachtgevers::Init(bool Select) {
    // Sel must be set before the context menu policy is chosen from it. In picker mode the menu
    // does not open, which also hides sorting, mail and contact persons; the row methods below
    // test Sel again because a double click still works.
    Sel = Select;
    DBGrid1->setContextMenuPolicy(Sel ? Qt::NoContextMenu : Qt::CustomContextMenu);
    ui::Frame::Init();
}

void TFrOpdrachtgevers::OnActivate(bool active) {
    // Each activation starts in debtor number order. The reset has to precede the base call, which
    // builds the SQL from ByName.
    if (active) ByName = false;
    TFrRelaties::OnActivate(active);
}

QString TFrOpdrachtgevers::ListSql() const {
    // Commissioners sharing a debtor number, or having none, are ordered by Naam and then Ident,
    // so the order is stable between refreshes.
    return ByName ? QStringLiteral("select * from opdrachtgevers where Active=true order by Naam, Ident")
                  : QStringLiteral("select * from opdrachtgevers where Active=true order by DebNr, Naam, Ident");
}

void TFrOpdrachtgevers::Sort(bool byName) {
    if (!Q->Active()) return;
    // The Ident is remembered before the query runs again, since that loses the position; the
    // Locate at the end returns to the same commissioner in the new order.
    const int id = CurrentId();
    ByName = byName;
    FrSearch1->Stop();
    if (FData) FData->SetSQL(*Q, ListSql());
    Q->Locate(F("Ident"), id);
}

db::Query* TFrOpdrachtgevers::SharedList() const { return FData ? FData->QOpdr : nullptr; }

// Testing Sel first means that a picker does not touch the editor at all, and the false result
// tells the callers that nothing changed.
bool TFrOpdrachtgevers::InsertRow() { return !Sel && Ensure(FEditOpdr).Insert(*Q); }
bool TFrOpdrachtgevers::EditRow() { return !Sel && Ensure(FEditOpdr).Edit(*Q); }
bool TFrOpdrachtgevers::DeleteRow() { return !Sel && Ensure(FEditOpdr).Delete(*Q); }

void TFrOpdrachtgevers::ContactClick() {
    // The contact persons are edited under the commissioner's Ident; the list and the shared list
    // are not refreshed afterwards.
    if (HasRow()) Ensure(FOpdr_CP).Edit(CurrentId(), CurrentName());
}
