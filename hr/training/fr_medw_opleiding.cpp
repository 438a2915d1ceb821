// TFrMedwOpleiding: the employee's training tab.
#include "hr/training/fr_medw_opleiding.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/help.h"
#include "documents/frame/fr_documenten.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "hr/training/edit_medw_training.h"
#include "hr/training/fr_medw_expertise.h"
#include "hr/training/training_catalogues.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <exception>

namespace {

// Key column of the three queries that get an update table, and the column DiplId reads. The list
// statements select it through md.*, mr.* and doc.* and add no Ident of a joined table, so the
// name stays unambiguous in the result.
const QString kOplIdent = QStringLiteral("Ident");
const QString kOplHelp = QStringLiteral("Zelt:_HR/Medewerkers (HR)/Opleidingen");

QLabel* OplCaption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

// Help button for a tab's heading row. FHelp is looked up at the click and not when the button is
// built, so the frame can be constructed before the help form exists; until then a click does
// nothing. Every button made here opens the same topic, kOplHelp.
QPushButton* OplHelpButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(QStringLiteral("Help"), parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QStringLiteral("Help informatie"));
    QObject::connect(b, &QPushButton::clicked, parent, [] {
        if (FHelp) FHelp->ShowHelp(kOplHelp);
    });
    return b;
}

// Logs an exception under the name of the method that caught it: "LoadDocuments" becomes
// "<TFrMedwOpleiding.LoadDocuments>: " followed by the message. Without FData the message is
// dropped, so this can be called from a catch block at any time.
void OplLog(const QString& where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFrMedwOpleiding.%1>: ").arg(where) + QString::fromUtf8(e.what()));
}

// Returns the document editor, created at the first call and kept in the global FEditDoc. Later
// calls reuse that instance, so callers must not delete it.
TFEditDoc& OplEditDoc() {
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    return *FEditDoc;
}

}  // namespace

// The raw Behaald stays in the result through md.*, beside BehaaldShown. Sorting uses the raw
// value, so a row without a date takes the place of 2000-01-01: below a diploma of 2005 and above
// one of 1998, although its cell is empty. The left join keeps a diploma listed when its catalogue
// entry is gone; Oms and Niveau are then null.
QString TFrMedwOpleiding::DiplomaSql() {
    // An empty achieved date is stored as the table's empty date; the list shows it empty.
    return QStringLiteral("select md.*, nullif(md.Behaald, '2000-01-01') as BehaaldShown, d.Oms, d.Niveau, ") +
           EltText(DiplomaNiveaus, QStringLiteral("d.Niveau")) +
           QStringLiteral(" strNiveau from medw_dipl md left join diplomas d on (d.Ident=md.Source_Id)"
                          " where md.Medw_Id=:Medw order by md.Behaald desc, md.Ident desc");
}

// Runs from the oldest start date to the newest, the reverse of the diplomas, with Ident deciding
// between equal dates so that the order stays the same on each read. The left join keeps a
// registration whose catalogue entry no longer exists.
QString TFrMedwOpleiding::RegistratieSql() {
    return QStringLiteral("select mr.*, r.Oms, r.Kind, ") + EltText(RegistratieSoorten, QStringLiteral("r.Kind")) +
           QStringLiteral(" strKind from medw_reg mr left join registraties r on (r.Ident=mr.Source_Id)"
                          " where mr.Medw_Id=:Medw order by mr.BeginDate, mr.Ident");
}

// Client_Id is the employee the document is about, while doc.Medw_Id is the one who added it and
// supplies Longname. CONCAT_WS skips a null name part, but an empty NaamTV still gets its
// separator: "An", "" and "Bos" give two spaces, which Replace turns into "An Bos". The literals
// for MasterType, Source and Detail have to stay in step with the dipldoc constants passed when a
// document is added. Deleted documents are selected too; LoadDocuments hides them with a filter.
QString TFrMedwOpleiding::DocumentSql() {
    return QStringLiteral(
        "select doc.*, dc.Cat DocCat, Replace(CONCAT_WS(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') Longname"
        " from documenten doc left join enum_doccat dc on (dc.Ident=doc.Cat)"
        " left join medewerkers mw on (mw.Ident=doc.Medw_Id)"
        " where doc.Client_Id=:Medw and doc.MasterId=:Dipl and doc.MasterType=17 and doc.Source=1 and doc.Detail=9"
        " order by doc.Datum desc, doc.Ident desc");
}

// Builds all pages, menus and connections once; no data is read here. The queries have no
// connection until Init and no statement until Start. The pager and dataset handlers test
// Started_, so signals raised while the pages are being added, or while Start fills the queries,
// have no effect.
TFrMedwOpleiding::TFrMedwOpleiding(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("FrMedwOpleiding1"));
    QMedw = new db::Query(this);
    QMedw->setObjectName(QStringLiteral("QMedwOpl"));
    QDipl = new db::Query(this);
    QDipl->setObjectName(QStringLiteral("QDipl"));
    // The list statement joins the catalogue, so the table that edits are written to and its key
    // are named explicitly. The same holds for QReg and QDocs.
    QDipl->SetUpdateTable(QStringLiteral("medw_dipl"));
    QDipl->SetKeyFields(kOplIdent);
    QReg = new db::Query(this);
    QReg->setObjectName(QStringLiteral("QReg"));
    QReg->SetUpdateTable(QStringLiteral("medw_reg"));
    QReg->SetKeyFields(kOplIdent);
    QDocs = new db::Query(this);
    QDocs->setObjectName(QStringLiteral("QDocs"));
    QDocs->SetUpdateTable(QStringLiteral("documenten"));
    QDocs->SetKeyFields(kOplIdent);
    DSDipl.SetDataSet(QDipl);
    DSReg.SetDataSet(QReg);
    DSDocs.SetDataSet(QDocs);

    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("POpleiding"));
    pcOpleiding = new ui::TabPager(Panel);
    pcOpleiding->setObjectName(QStringLiteral("pcOpleiding"));

    // --- diplomas and their documents ---
    TabDiplomas = new QWidget(pcOpleiding);
    TabDiplomas->setObjectName(QStringLiteral("TabDiplomas"));
    // A widget created with the splitter as parent becomes one of its panes without an addWidget
    // call. The order of creation therefore decides the sides: left first, then right.
    auto* split = new QSplitter(Qt::Horizontal, TabDiplomas);
    auto* left = new QWidget(split);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    auto* lTop = new QHBoxLayout;
    lTop->addWidget(OplCaption(QStringLiteral("Diploma's / Certificaten"), left), 1);
    lTop->addWidget(OplHelpButton(left, "BHelpDiplomas"));
    ll->addLayout(lTop);
    GridDipl = new ui::DBGrid(left);
    GridDipl->setObjectName(QStringLiteral("GridDipl"));
    GridDipl->SetDataSource(&DSDipl);
    GridDipl->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt emits customContextMenuRequested only under this policy; without it the menus connected
    // below would not open. The other two grids need it for the same reason.
    GridDipl->setContextMenuPolicy(Qt::CustomContextMenu);
    // Bound to the computed column and not to Behaald, which would show 01-01-2000 for a diploma
    // without a date.
    GridDipl->AddColumn(QStringLiteral("BehaaldShown"), QStringLiteral("Behaald"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    GridDipl->AddColumn(QStringLiteral("strNiveau"), QStringLiteral("Niveau"), 90);
    GridDipl->AddColumn(QStringLiteral("Oms"), QStringLiteral("Diploma/Certificaat"), 220);
    ll->addWidget(GridDipl, 1);
    auto* right = new QWidget(split);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(OplCaption(QStringLiteral("Diploma's / Certificaat documenten"), right));
    GridDocs = new ui::DBGrid(right);
    GridDocs->setObjectName(QStringLiteral("GridDocs"));
    GridDocs->SetDataSource(&DSDocs);
    GridDocs->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridDocs->setContextMenuPolicy(Qt::CustomContextMenu);
    GridDocs->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    GridDocs->AddColumn(QStringLiteral("Longname"), QStringLiteral("Toegevoegd door"), 140);
    GridDocs->AddColumn(QStringLiteral("DocCat"), QStringLiteral("Onderwerp"), 140);
    GridDocs->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 220);
    rl->addWidget(GridDocs, 1);
    auto* dl = new QVBoxLayout(TabDiplomas);
    dl->addWidget(split);
    pcOpleiding->AddPage(TabDiplomas, QStringLiteral("Diploma's / Certificaten"));

    // --- registrations ---
    TabRegistraties = new QWidget(pcOpleiding);
    TabRegistraties->setObjectName(QStringLiteral("TabRegistraties"));
    auto* regl = new QVBoxLayout(TabRegistraties);
    auto* rTop = new QHBoxLayout;
    rTop->addWidget(OplCaption(QStringLiteral(" Registraties"), TabRegistraties), 1);
    rTop->addWidget(OplHelpButton(TabRegistraties, "BHelpRegistraties"));
    regl->addLayout(rTop);
    GridReg = new ui::DBGrid(TabRegistraties);
    GridReg->setObjectName(QStringLiteral("GridReg"));
    GridReg->SetDataSource(&DSReg);
    GridReg->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridReg->setContextMenuPolicy(Qt::CustomContextMenu);
    GridReg->AddColumn(QStringLiteral("strKind"), QStringLiteral("Soort"), 70);
    GridReg->AddColumn(QStringLiteral("BeginDate"), QStringLiteral("Begindatum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    GridReg->AddColumn(QStringLiteral("EndDate"), QStringLiteral("Einddatum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    GridReg->AddColumn(QStringLiteral("Oms"), QStringLiteral("Registratie"), 220);
    GridReg->AddColumn(QStringLiteral("RegNummer"), QStringLiteral("Registratienr."), 120);
    regl->addWidget(GridReg, 1);
    pcOpleiding->AddPage(TabRegistraties, QStringLiteral("Registraties"));

    // --- the hosted frames ---
    TabExpertise = new QWidget(pcOpleiding);
    TabExpertise->setObjectName(QStringLiteral("TabExpertise"));
    // The hosted frames are only created here. StartHosted starts each one when its page is
    // entered, so an employee whose expertise page is not opened costs no read of the expertises.
    FrMedw_Expertise1 = new TFrMedw_Expertise(TabExpertise);
    auto* el = new QVBoxLayout(TabExpertise);
    el->setContentsMargins(0, 0, 0, 0);
    el->addWidget(FrMedw_Expertise1);
    pcOpleiding->AddPage(TabExpertise, QStringLiteral("Expertise"));
    TabDocumenten = new QWidget(pcOpleiding);
    TabDocumenten->setObjectName(QStringLiteral("TabOplDocumenten"));
    FrDocumenten1 = new TFrDocumenten(TabDocumenten);
    auto* docl = new QVBoxLayout(TabDocumenten);
    docl->setContentsMargins(0, 0, 0, 0);
    docl->addWidget(FrDocumenten1);
    pcOpleiding->AddPage(TabDocumenten, QStringLiteral("Opleidingsdocumenten"));

    // --- menus ---
    MenuDipl = new QMenu(this);
    MenuDipl->setObjectName(QStringLiteral("MenuDipl"));
    MenuDipl->addAction(QStringLiteral("Diploma/Certificaat toevoegen"), this, [this] { DiplToevoegen(); })
        ->setObjectName(QStringLiteral("MIDiplToevoegen"));
    MenuDipl->addAction(QStringLiteral("Diploma/Certificaat wijzigen"), this, [this] { DiplWijzigen(); })
        ->setObjectName(QStringLiteral("MIDiplWijzigen"));
    MenuDipl->addAction(QStringLiteral("Diploma/Certificaat verwijderen"), this, [this] { DiplVerwijderen(); })
        ->setObjectName(QStringLiteral("MIDiplVerwijderen"));
    MenuDipl->addSeparator();
    MIDiplBeheren = MenuDipl->addAction(QStringLiteral("Diploma's/Certificaten beheren"), this, [] { Diplomas().Edit(); });
    MIDiplBeheren->setObjectName(QStringLiteral("MIDiplBeheren"));
    MenuReg = new QMenu(this);
    MenuReg->setObjectName(QStringLiteral("MenuReg"));
    MenuReg->addAction(QStringLiteral("Registratie toevoegen"), this, [this] { RegToevoegen(); })
        ->setObjectName(QStringLiteral("MIRegToevoegen"));
    MenuReg->addAction(QStringLiteral("Registratie wijzigen"), this, [this] { RegWijzigen(); })
        ->setObjectName(QStringLiteral("MIRegWijzigen"));
    MenuReg->addAction(QStringLiteral("Registratie verwijderen"), this, [this] { RegVerwijderen(); })
        ->setObjectName(QStringLiteral("MIRegVerwijderen"));
    // Kept in a member because Init shows or hides it together with the item below it.
    MIRegSep = MenuReg->addSeparator();
    MIRegBeheren = MenuReg->addAction(QStringLiteral("Registraties beheren"), this, [] { Registraties().Edit(); });
    MIRegBeheren->setObjectName(QStringLiteral("MIRegBeheren"));
    MenuDocs = new QMenu(this);
    MenuDocs->setObjectName(QStringLiteral("MenuDocs"));
    MIDocToevoegen = MenuDocs->addAction(QStringLiteral("Document toevoegen"), this, [this] { DocToevoegen(); });
    MIDocToevoegen->setObjectName(QStringLiteral("MIDocToevoegen"));
    MIDocGegevens = MenuDocs->addAction(QStringLiteral("Document gegevens wijzigen"), this, [this] { DocGegevens(); });
    MIDocGegevens->setObjectName(QStringLiteral("MIDocGegevens"));
    MIDocVerwijderen = MenuDocs->addAction(QStringLiteral("Document verwijderen"), this, [this] { DocVerwijderen(); });
    MIDocVerwijderen->setObjectName(QStringLiteral("MIDocVerwijderen"));
    MIDocOpenen = MenuDocs->addAction(QStringLiteral("Document openen / wijzigen"), this, [this] { DocOpenen(); });
    MIDocOpenen->setObjectName(QStringLiteral("MIDocOpenen"));
    MenuDocs->addSeparator();
    MIDocPrullenbak = MenuDocs->addAction(QStringLiteral("Prullenbak"), this, [this] { DocPrullenbak(); });
    MIDocPrullenbak->setObjectName(QStringLiteral("MIDocPrullenbak"));
    // The signal of a scrolling view gives its position in viewport coordinates, so it is the
    // viewport that maps it to the screen. Mapping through the grid itself would shift the menu by
    // the height of the header.
    connect(GridDipl, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { MenuDipl->popup(GridDipl->viewport()->mapToGlobal(at)); });
    connect(GridReg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { MenuReg->popup(GridReg->viewport()->mapToGlobal(at)); });
    // The actions are enabled at the moment the menu opens, from the state of that moment. Adding
    // needs a selected diploma, the three row actions need a document, and the recycle bin only an
    // open query, so it stays available with an empty list. The action methods test these
    // conditions again, because a double click reaches DocOpenen without passing this menu.
    connect(GridDocs, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const bool docs = QDocs->Active() && !QDocs->IsEmpty();
        MIDocToevoegen->setEnabled(DiplId() > 0);
        for (QAction* a : {MIDocGegevens, MIDocVerwijderen, MIDocOpenen}) a->setEnabled(docs);
        MIDocPrullenbak->setEnabled(QDocs->Active());
        MenuDocs->popup(GridDocs->viewport()->mapToGlobal(at));
    });
    connect(GridDipl, &ui::DBGrid::rowDoubleClicked, this, [this](int) { DiplWijzigen(); });
    connect(GridReg, &ui::DBGrid::rowDoubleClicked, this, [this](int) { RegWijzigen(); });
    connect(GridDocs, &ui::DBGrid::rowDoubleClicked, this, [this](int) { DocOpenen(); });
    connect(GridDocs, &ui::DBGrid::filesDropped, this, [this](const QStringList& files) { StoreDroppedFiles(files); });
    // Another diploma selected: its documents.
    connect(QDipl, &db::Dataset::rowChanged, this, [this](int) {
        // Start fills QDipl while Started_ is false and loads the documents itself afterwards, so
        // the row changes of opening the list do not each run the document query.
        if (Started_) LoadDocuments();
    });
    // Leaving a page stops its hosted frame, which for the expertises is the moment they are
    // saved. Together with pageEntered below this keeps only the frame of the current page
    // running.
    connect(pcOpleiding, &ui::TabPager::pageLeft, this, [this](QWidget* p) {
        if (Started_) StopHosted(p);
    });
    connect(pcOpleiding, &ui::TabPager::pageEntered, this, [this](QWidget* p) {
        if (Started_) StartHosted(p);
    });

    auto* pl = new QVBoxLayout(Panel);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(pcOpleiding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel);
}

// Has to run before Start, since it gives the queries their connection. The user's rights are read
// here and not at each Start, so changed rights show in the menu only after the next Init. The
// panel stays hidden until Start.
void TFrMedwOpleiding::Init() {
    Started_ = false;
    if (FData)
        for (db::Query* q : {QMedw, QDipl, QReg, QDocs}) q->SetConnection(&FData->DBConnection);
    // Either right is enough to manage the registration catalogue; without a user the items are
    // hidden.
    const bool manage = FUser && (FUser->IsBevoegd(Recht::Organisatiebeheer) || FUser->IsBevoegd(Recht::Medewerkers));
    MIRegSep->setVisible(manage);
    MIRegBeheren->setVisible(manage);
    FrMedw_Expertise1->Init();
    FrDocumenten1->Init(QStringLiteral("Mw"), 99, dipldoc::MasterType, dipldoc::Area, dipldoc::Source, 2, false);
    Panel->hide();
    GridDocs->SetFileDrop(true);
}

// A closed query and an empty list both give 0. Callers treat 0 as "no diploma" and refuse to add
// documents, while LoadDocuments passes it on as :Dipl.
int TFrMedwOpleiding::DiplId() const {
    return QDipl->Active() && !QDipl->IsEmpty() ? QDipl->FieldByName(kOplIdent).AsInteger() : 0;
}

// Runs the document query again for the employee and the diploma now selected. A failure is logged
// but not told, and does not leave this method: it is also called from the rowChanged handler, and
// Qt does not support exceptions that pass through a signal.
void TFrMedwOpleiding::LoadDocuments() {
    if (!FData) return;
    try {
        FData->SetSQL(*QDocs, DocumentSql(), {{QStringLiteral("Medw"), MedwId}, {QStringLiteral("Dipl"), DiplId()}});
        // The statement also reads deleted documents, so this filter is what keeps them out of the
        // grid. It is set again after each read.
        QDocs->SetFilter(QStringLiteral("Deleted=0"));
        QDocs->SetFiltered(true);
    } catch (const std::exception& e) {
        OplLog(QStringLiteral("LoadDocuments"), e);
    }
}

// Shows another employee. Call Stop first when the frame is still showing one: Started_ is cleared
// before the page changes, so the switch to the first page does not stop a hosted frame, and
// stopping is what saves the expertises. MedwId is set first because LoadDocuments and StartHosted
// read it.
void TFrMedwOpleiding::Start(int Id) {
    MedwId = Id;
    Started_ = false;
    pcOpleiding->SetCurrentPage(TabDiplomas);
    if (FData) {
        const db::Params medw{{QStringLiteral("Medw"), Id}};
        FData->SetSQL(*QMedw, QStringLiteral("select Ident from medewerkers where Ident=:Medw"), medw);
        FData->SetSQL(*QDipl, DiplomaSql(), medw);
        FData->SetSQL(*QReg, RegistratieSql(), medw);
        // Comes after QDipl is filled, because DiplId takes the diploma from its current row. The
        // rowChanged handler is still silent at this point, so this is the only load.
        LoadDocuments();
    }
    Started_ = true;
    Panel->show();
}

// Stops the hosted frame of the current page, if it has one; the frames of other pages were
// already stopped when their page was left. Leaving the employee while "Expertise" is open thus
// still saves the levels. A second call finds Started_ false, skips the hosted frames and only
// closes the queries again.
void TFrMedwOpleiding::Stop() {
    Panel->hide();
    const bool started = Started_;
    // Cleared before the queries close, so that a row change raised by closing QDipl does not load
    // documents again. The old value is kept to tell whether a hosted frame may be running.
    Started_ = false;
    if (started) StopHosted(pcOpleiding->CurrentPage());
    for (db::Query* q : {QMedw, QDipl, QReg, QDocs}) q->Close();
}

// The diploma and registration pages host no frame, so for them this does nothing. Stopping the
// expertise frame also writes its changes.
void TFrMedwOpleiding::StopHosted(QWidget* page) {
    if (page == TabExpertise) FrMedw_Expertise1->Stop();
    if (page == TabDocumenten) FrDocumenten1->Stop();
}

// Passes MedwId at each entry, so a page opened later gets the employee of the latest Start.
void TFrMedwOpleiding::StartHosted(QWidget* page) {
    if (page == TabExpertise) FrMedw_Expertise1->Start(MedwId);
    if (page == TabDocumenten) FrDocumenten1->Start(MedwId, MedwId, dipldoc::Detail);
}

// The documents are read again only when the editor returns true, since the selected diploma may
// then be another one. A false result leaves the list as it is.
void TFrMedwOpleiding::DiplToevoegen() {
    if (!Started_) return;
    if (EditMwDipl().Insert(*QDipl, *QDocs, MedwId)) LoadDocuments();
}

void TFrMedwOpleiding::DiplWijzigen() {
    if (!Started_) return;
    if (EditMwDipl().Edit(*QDipl, *QDocs)) LoadDocuments();
}

// After a deletion another diploma may be current, or none. When the last one is gone DiplId gives
// 0, and the reload replaces the documents of the deleted diploma in the grid.
void TFrMedwOpleiding::DiplVerwijderen() {
    if (!Started_) return;
    if (EditMwDipl().Delete(*QDipl, *QDocs)) LoadDocuments();
}

// No other list depends on the registrations, so unlike with the diplomas the editor's result is
// not used and nothing is reloaded. The same goes for changing and deleting one.
void TFrMedwOpleiding::RegToevoegen() {
    if (Started_) EditMwReg().Insert(*QReg, MedwId);
}

void TFrMedwOpleiding::RegWijzigen() {
    if (Started_) EditMwReg().Edit(*QReg);
}

void TFrMedwOpleiding::RegVerwijderen() {
    if (Started_) EditMwReg().Delete(*QReg);
}

// Ties the new document to the selected diploma through DiplId. Without a diploma it returns
// silently, as the menu item is disabled then; a drop has no such sign beforehand, so
// StoreDroppedFiles gives a message.
void TFrMedwOpleiding::DocToevoegen() {
    if (!Started_ || DiplId() <= 0) return;
    OplEditDoc().Insert(*QDocs, MedwId, DiplId(), dipldoc::MasterType, dipldoc::Cat, dipldoc::Area, dipldoc::Source,
                        dipldoc::Detail, dipldoc::Prefix, false, false);
}

void TFrMedwOpleiding::DocGegevens() {
    if (Started_ && QDocs->Active() && !QDocs->IsEmpty()) OplEditDoc().Edit(*QDocs, dipldoc::Area, false, false);
}

void TFrMedwOpleiding::DocVerwijderen() {
    if (Started_ && QDocs->Active() && !QDocs->IsEmpty()) OplEditDoc().Delete(*QDocs);
}

// Also runs on a double click, so it checks for a current row itself. Bestand and DocName are both
// read from that row and handed over together.
void TFrMedwOpleiding::DocOpenen() {
    if (!Started_ || !QDocs->Active() || QDocs->IsEmpty()) return;
    TFCvsComProc::OpenFtpDocRW(QDocs->FieldByName(QStringLiteral("Bestand")).AsString(),
                               QDocs->FieldByName(QStringLiteral("DocName")).AsString());
}

// Needs an open query but no row: the list may be empty when every document of the diploma has
// been deleted. The form is created once, kept in the global FPrullenbak, and works on the same
// QDocs as the grid.
void TFrMedwOpleiding::DocPrullenbak() {
    if (!Started_ || !QDocs->Active()) return;
    if (!FPrullenbak) FPrullenbak = new TFPrullenbak;
    FPrullenbak->Edit(*QDocs);
}

// An empty drop, or one before Start, is ignored without a message; only real files without a
// diploma get one. The check comes before the editor is called, so a drop is refused as a whole:
// three files dropped without a diploma give one message and none is handed on.
void TFrMedwOpleiding::StoreDroppedFiles(const QStringList& Files) {
    if (!Started_ || Files.isEmpty()) return;
    if (DiplId() <= 0) {
        // Stored without a diploma they would vanish from view as soon as one exists.
        if (FMess) FMess->Message(kNoDiploma, 2);
        return;
    }
    OplEditDoc().InsertDocs(*QDocs, MedwId, DiplId(), dipldoc::MasterType, dipldoc::Cat, dipldoc::Area, dipldoc::Source,
                            dipldoc::Detail, dipldoc::Prefix, Files, false, false);
}
