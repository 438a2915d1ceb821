// TFrBibliotheek: one document library: sections, subjects and documents under the section levels.
#include "documents/library/fr_bibliotheek.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_text.h"
#include "core/data/enum.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/procs/progress.h"
#include "core/data/rights.h"
#include "core/data/sftp_unit.h"
#include "core/data/user.h"
#include "core/ui/wait_message.h"
#include "documents/bib_rechten.h"
#include "documents/forms/form_tags.h"
#include "documents/library/bib_rep.h"
#include "documents/library/export_path.h"
#include "documents/library/form_gen.h"
#include "documents/mail/email.h"
#include "documents/office/word_procs.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace {

// Key column shared by the queries here: it names the update key, drives each Locate back to a
// row, and is what the search frames get when they restart after a reload.
const QString kIdent = QStringLiteral("Ident");
const QString kFrBibliotheekHelpTopic = QStringLiteral("Algemene_functies/Bibliotheek");
// These two private drag formats tell a dragged document from a dragged subject. The eventFilter
// decides by the format name which target accepts the drag: documents go to a subject row, a
// subject goes to a section tab.
const QString kDocsMime = QStringLiteral("application/x-orvat-bib-docs");
const QString kCatMime = QStringLiteral("application/x-orvat-bib-cat");

// Exceptions end in the system log and nothing is shown to the user. Without FData there is no log
// to write to and the message is dropped.
void FrBibliotheekLogError(const char* where, const std::exception& e) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFrBibliotheek.%1>: ").arg(QLatin1String(where)) + QString::fromUtf8(e.what()));
}

// Creates the shared helper form on first use, so a caller can rely on a valid reference whatever
// the start order of the program was.
TFCvsComProc& FrBibliotheekComProc() {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    return *FCvsComProc;
}

// The marker list editor of a form template (a test may put its own in its place).
void OpenMarkers(int DocId) {
    // The hook replaces the editor completely: when it is set, FFormTags is neither created nor
    // selected.
    if (TFrBibliotheek::EditMarkers) {
        TFrBibliotheek::EditMarkers(DocId);
        return;
    }
    if (!FFormTags) FFormTags = new TFFormTags;
    FFormTags->Select(DocId);
}

// The document service is shared through the global FEditDoc and created on first use. Inserting,
// editing and deleting documents in this frame goes through it.
TFEditDoc& EditDoc() {
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    return *FEditDoc;
}

// Builds the SQL for a full name from three columns of a table alias. Nulls become empty strings,
// so an empty middle part leaves two spaces, which replace brings back to one: 'Jan', null, 'Smit'
// gives 'Jan  Smit' and then 'Jan Smit'. The outer trim handles a missing first or last part. The
// alias is pasted into the SQL, so it must be a fixed identifier.
QString LongNameSql(const QString& alias) {
    return QStringLiteral("trim(replace(concat_ws(' ', coalesce(%1.Roepnaam, ''), coalesce(%1.NaamTV, ''), "
                          "coalesce(%1.Naam, '')), '  ', ' '))")
        .arg(alias);
}

// The form-type text of a FormType column, from the form-type code table.
QString FormStrSql(const QString& column) {
    // Builds one case expression with a branch for each entry of LstFormSoort. The texts sit
    // between single quotes and pass through MakeSQLStr, since a quote inside a text would
    // otherwise end the literal early.
    QString sql = QStringLiteral("case %1").arg(column);
    for (const TEnum& e : LstFormSoort)
        sql += QStringLiteral(" when %1 then '%2'").arg(e.Enum).arg(TFCvsComProc::MakeSQLStr(e.Text.toString()));
    // A null code or one that is not in the list gives an empty text, so the column still has a
    // value for each row.
    return sql + QStringLiteral(" else '' end");
}

// Stores the menu in the slot that the popup handler reads and sets the widget's policy to match.
// With a null menu the policy becomes NoContextMenu, so the widget no longer emits the request
// signal.
void Attach(QWidget* w, QMenu*& slot, QMenu* menu) {
    slot = menu;
    w->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

// Cuts whitespace from the end only; leading blanks stay. The export methods run it on subject and
// section names before making a folder name of them. A string of nothing but blanks comes back
// empty.
QString RemoveTrailingBlanks(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

}  // namespace

// Builds the widgets, queries and signal connections once. No data is read here: the queries get
// their connection in Init and their rows in Start, and the handlers that load lists wait for
// Running.
TFrBibliotheek::TFrBibliotheek(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrBibliotheek"));
    QSecties = new db::Query(this);
    QSecties->SetReadOnly(true);
    QRechten = new db::Query(this);
    QRechten->SetReadOnly(true);
    QCat = new db::Query(this);
    QCat->SetReadOnly(true);
    QDocs = new db::Query(this);
    // QDocs is the one query of the four that is not read-only. Its SELECT joins three tables, so
    // the table to update and its key are named explicitly.
    QDocs->SetUpdateTable(QStringLiteral("documenten"));
    QDocs->SetKeyFields(kIdent);
    DSCat.SetDataSet(QCat);
    DSDocs.SetDataSet(QDocs);

    LTitel = new QLabel(this);
    LTitel->setObjectName(QStringLiteral("LTitel"));
    LTitel->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("BHelp"));
    help->setText(QStringLiteral("?"));
    help->setToolTip(QStringLiteral("Help informatie"));
    connect(help, &QToolButton::clicked, this, [] {
        // FHelp is tested at the click, not when the frame is built, so the help form may be
        // created later than this frame.
        if (FHelp) FHelp->ShowHelp(kFrBibliotheekHelpTopic);
    });

    PContent = new QWidget(this);
    PContent->setObjectName(QStringLiteral("PContent"));
    TabSecties = new QTabBar(PContent);
    TabSecties->setObjectName(QStringLiteral("TabSecties"));
    TabSecties->setExpanding(false);
    TabSecties->setStyleSheet(QStringLiteral(
        "QTabBar::tab { background: rgb(61, 162, 237); color: white; font-weight: bold; padding: 4px 10px; }"
        "QTabBar::tab:selected { background: rgb(17, 114, 183); }"));
    // The tabs are a drop target for subjects; the event filter installed on the next line does
    // the work.
    TabSecties->setAcceptDrops(true);
    TabSecties->installEventFilter(this);

    GridCat = new ui::DBGrid(PContent);
    GridCat->setObjectName(QStringLiteral("GridCat"));
    GridCat->SetDataSource(&DSCat);
    GridCat->AddColumn(QStringLiteral("Cat"), QStringLiteral("Onderwerp"), 220);
    GridCat->SetMultiSelect(true);
    // Drops and filter go on the viewport, because a scrolling view receives its mouse and drag
    // events there and not on the outer widget. The eventFilter compares against these same
    // viewport pointers.
    GridCat->viewport()->setAcceptDrops(true);
    GridCat->viewport()->installEventFilter(this);
    FrSearchCat = new TFrSearch(PContent);
    FrSearchCat->AttachGrid(GridCat);

    GridDocs = new ui::DBGrid(PContent);
    GridDocs->setObjectName(QStringLiteral("GridDocs"));
    GridDocs->SetDataSource(&DSDocs);
    GridDocs->AddColumn(QStringLiteral("FormStr"), QStringLiteral("Formulier"), 160);
    GridDocs->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 300);
    GridDocs->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 90, {}, ui::ListDateFormat());
    GridDocs->AddColumn(QStringLiteral("Longname"), QStringLiteral("Toegevoegd door"), 180);
    GridDocs->SetMultiSelect(true);
    GridDocs->setToolTip(QStringLiteral("Selecteer een groep met Shift+Ctrl"));
    GridDocs->viewport()->setAcceptDrops(true);
    GridDocs->viewport()->installEventFilter(this);
    FrSearchDocs = new TFrSearch(PContent);
    FrSearchDocs->AttachGrid(GridDocs);
    // Shift and Ctrl together with the left button select a range through the shared grid helper.
    // The other button and key combinations are left to the grid.
    connect(GridDocs, &ui::DBGrid::mouseDown, this, [this](const QPoint&, Qt::MouseButton b, Qt::KeyboardModifiers m) {
        if (b == Qt::LeftButton && (m & Qt::ShiftModifier) && (m & Qt::ControlModifier))
            TFCvsComProc::SelectGridRange(*GridDocs);
    });
    // A double click opens the selected documents. In a read-only frame it does nothing here.
    connect(GridDocs, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!ReadOnly) OpenClick();
    });
    connect(GridCat, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (!ReadOnly && CanManage()) CatWijzigenClick();
    });
    // Moving to another subject reloads the documents. Running guards this: LoadCats switches it
    // off while it fills QCat, otherwise the row changes during the refill would each start a
    // document query.
    connect(QCat, &db::Dataset::rowChanged, this, [this](int) {
        if (Running) LoadDocs();
    });
    connect(TabSecties, &QTabBar::currentChanged, this, &TFrBibliotheek::TabChanged);

    BuildMenus();
    // The handler keeps the address of the menu slot, not the menu itself. SetMenus can therefore
    // swap or clear the menu later and the next right click follows it without reconnecting. The
    // slots passed below have to be members that live as long as the connection.
    auto popup = [this](QWidget* w, QMenu* const* slot) {
        connect(w, &QWidget::customContextMenuRequested, this, [w, slot](const QPoint& pos) {
            if (*slot) (*slot)->popup(w->mapToGlobal(pos));
        });
    };
    popup(TabSecties, &TabMenu);
    popup(LTitel, &TitelMenu);
    popup(GridCat, &CatMenu);
    popup(GridDocs, &DocsMenu);

    auto* title = new QHBoxLayout;
    title->addWidget(LTitel, 1);
    title->addWidget(help);
    auto* left = new QVBoxLayout;
    left->addWidget(FrSearchCat);
    left->addWidget(GridCat, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(FrSearchDocs);
    right->addWidget(GridDocs, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addLayout(right, 3);
    auto* content = new QVBoxLayout(PContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(TabSecties);
    content->addLayout(lists, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(title);
    layout->addWidget(PContent, 1);
    setStyleSheet(QStringLiteral("TFrBibliotheek { background: rgb(228, 241, 252); }"));
}

TFrBibliotheek::~TFrBibliotheek() = default;

// Creates the four menus and their actions once. Which menu a widget shows is decided by SetMenus
// from the user's rights; what is visible or enabled inside a menu is decided each time it opens.
void TFrBibliotheek::BuildMenus() {
    PopupOpen = new QMenu(this);
    PopupOpen->setObjectName(QStringLiteral("PopupOpen"));
    ActOpenOpen = PopupOpen->addAction(QStringLiteral("Geselecteerd document openen"), this, &TFrBibliotheek::OpenClick);
    ActOpenMail = PopupOpen->addAction(QStringLiteral("Geselecteerd document verzenden per eMail"), this,
                                       &TFrBibliotheek::MailClick);
    PopupOpen->addSeparator();
    ActOpenSortNaam = PopupOpen->addAction(QStringLiteral("Sorteer op naam"), this, [this] { SortClick(false); });
    ActOpenSortDatum = PopupOpen->addAction(QStringLiteral("Sorteer op datum"), this, [this] { SortClick(true); });

    PopupDocs = new QMenu(this);
    PopupDocs->setObjectName(QStringLiteral("PopupDocs"));
    ActDocToevoegen = PopupDocs->addAction(QStringLiteral("Document toevoegen"), this, &TFrBibliotheek::DocToevoegenClick);
    ActDocGegevens =
        PopupDocs->addAction(QStringLiteral("Document gegevens wijzigen"), this, &TFrBibliotheek::DocGegevensClick);
    ActDocVerwijderen =
        PopupDocs->addAction(QStringLiteral("Document verwijderen"), this, &TFrBibliotheek::DocVerwijderenClick);
    PopupDocs->addSeparator();
    ActNewForm = PopupDocs->addAction(QStringLiteral("Formulier met markers maken"), this, &TFrBibliotheek::NewFormClick);
    ActEditForm =
        PopupDocs->addAction(QStringLiteral("Formulier met markers wijzigen"), this, &TFrBibliotheek::EditFormClick);
    ActFillin = PopupDocs->addAction(QStringLiteral("Formulier invullen en opslaan"), this, &TFrBibliotheek::FillinClick);
    ActFormSep = PopupDocs->addSeparator();
    ActDocWijzigen = PopupDocs->addAction(QStringLiteral("Document wijzigen"), this, &TFrBibliotheek::DocWijzigenClick);
    PopupDocs->addAction(QStringLiteral("Geselecteerd document openen"), this, &TFrBibliotheek::OpenClick)
        ->setObjectName(QStringLiteral("ActDocOpen"));
    ActDocMail =
        PopupDocs->addAction(QStringLiteral("Document verzenden per eMail"), this, &TFrBibliotheek::MailClick);
    ActDocExport = PopupDocs->addAction(QStringLiteral("Documenten exporteren"), this, &TFrBibliotheek::ExportClick);
    PopupDocs->addSeparator();
    ActSortNaam = PopupDocs->addAction(QStringLiteral("Sorteer op naam"), this, [this] { SortClick(false); });
    ActSortDatum = PopupDocs->addAction(QStringLiteral("Sorteer op datum"), this, [this] { SortClick(true); });
    PopupDocs->addSeparator();
    ActPrullenbak = PopupDocs->addAction(QStringLiteral("Prullenbak"), this, &TFrBibliotheek::PrullenbakClick);
    // The sort actions are checkable so that the menus can show the current order; the marks are
    // set from SortDate in UpdateDocMenu.
    for (QAction* a : {ActSortNaam, ActSortDatum, ActOpenSortNaam, ActOpenSortDatum}) a->setCheckable(true);
    // Each menu has its own exclusive group. With all four actions in one group just a single mark
    // could be set, while UpdateDocMenu marks one action in both menus.
    auto* g1 = new QActionGroup(this);
    g1->addAction(ActSortNaam);
    g1->addAction(ActSortDatum);
    auto* g2 = new QActionGroup(this);
    g2->addAction(ActOpenSortNaam);
    g2->addAction(ActOpenSortDatum);
    // Both document menus are refreshed by the same method just before they open, because the
    // current document, subject and sort order may have changed since the last time.
    connect(PopupDocs, &QMenu::aboutToShow, this, &TFrBibliotheek::UpdateDocMenu);
    connect(PopupOpen, &QMenu::aboutToShow, this, &TFrBibliotheek::UpdateDocMenu);

    PopupCat = new QMenu(this);
    PopupCat->setObjectName(QStringLiteral("PopupCat"));
    ActCatToevoegen = PopupCat->addAction(QStringLiteral("Onderwerp toevoegen"), this, &TFrBibliotheek::CatToevoegenClick);
    ActCatWijzigen = PopupCat->addAction(QStringLiteral("Onderwerp wijzigen"), this, &TFrBibliotheek::CatWijzigenClick);
    ActCatVerwijderen =
        PopupCat->addAction(QStringLiteral("Onderwerp verwijderen"), this, &TFrBibliotheek::CatVerwijderenClick);
    PopupCat->addSeparator();
    ActCatExport = PopupCat->addAction(QStringLiteral("Documenten van dit onderwerp exporteren"), this,
                                       &TFrBibliotheek::ExportCatClick);
    ActCatPrint = PopupCat->addAction(QStringLiteral("Overzicht printen"), this, &TFrBibliotheek::PrintClick);
    connect(PopupCat, &QMenu::aboutToShow, this, &TFrBibliotheek::UpdateCatMenu);

    PopupSectie = new QMenu(this);
    PopupSectie->setObjectName(QStringLiteral("PopupSectie"));
    ActSectieBeheren = PopupSectie->addAction(QStringLiteral("Secties beheren"), this, &TFrBibliotheek::SectiesBeherenClick);
    ActSectieExport = PopupSectie->addAction(QStringLiteral("Documenten van deze sectie exporteren"), this,
                                             &TFrBibliotheek::ExportSectieClick);
    ActSectiePrint = PopupSectie->addAction(QStringLiteral("Overzicht printen"), this, &TFrBibliotheek::PrintClick);
}

// --- the rights ----------------------------------------------------------------------------------

int TFrBibliotheek::LibraryRight(int BibId) {
    // Maps a library number to its general right. Numbers outside 1 to 4 give 0, meaning that no
    // such right exists, and callers test for that before asking IsBevoegd. Library 5, for
    // example, gets 0, so access to it rests on the section rights.
    switch (BibId) {
        case 1: return Recht::BibliotheekAdministratie;
        case 2: return Recht::BibliotheekMediatheek;
        case 3: return Recht::BibliotheekFormulieren;
        case 4: return Recht::BibliotheekKMS;
        default: return 0;
    }
}

// Answers whether the user may see the library at all. The general right is enough by itself;
// without it DocRecht decides for this user. Without a logged-in user the answer is no.
bool TFrBibliotheek::ShowLibrary(int BibId) {
    if (!FUser) return false;
    const int right = LibraryRight(BibId);
    if (right && FUser->IsBevoegd(right)) return true;
    return TFEditBibRecht::DocRecht(BibId, FUser->Ident());
}

// Reads the user's rights on the sections of this library into two parallel lists: entry i of
// rechtSecties_ belongs to entry i of rechtLevels_. Append to and clear both together. They are
// emptied first, so a missing user or a failed query leaves no rights behind from an earlier load.
void TFrBibliotheek::LoadRechten() {
    rechtSecties_.clear();
    rechtLevels_.clear();
    if (!FData || !FUser) return;
    if (FData->SetSQL(*QRechten,
                      QStringLiteral("Select r.Sectie_Id, r.Medw_Id, r.Recht from bib_recht r join bib_sectie s on "
                                     "s.Ident = r.Sectie_Id where r.Medw_Id = :Medw and s.Bib_Id = :Bib"),
                      {{QStringLiteral("Medw"), FUser->Ident()}, {QStringLiteral("Bib"), BibId}})) {
        for (QRechten->First(); !QRechten->Eof(); QRechten->Next()) {
            rechtSecties_.append(QRechten->FieldByName(QStringLiteral("Sectie_Id")).AsInteger());
            rechtLevels_.append(QRechten->FieldByName(QStringLiteral("Recht")).AsInteger());
        }
    }
    QRechten->Close();
}

// The user's level in a section: 0 nothing, 1 opening, 2 working on documents, 3 managing, as
// SetMenus applies them. Several rows for one section count as the highest: levels 1 and 2 for
// section 7 give 2. An administrator gets 3 without any row, and a section that is not in the
// lists gives 0.
int TFrBibliotheek::LevelOf(int Sectie) const {
    if (FUser && FUser->IsAdmin()) return 3;
    int level = 0;
    for (int i = 0; i < rechtSecties_.size(); ++i)
        if (rechtSecties_[i] == Sectie) level = qMax(level, rechtLevels_[i]);
    return level;
}

// --- lifecycle -----------------------------------------------------------------------------------

void TFrBibliotheek::Init(int BibId_, int Source_, int Master_, bool ReadOnly_, int FormType_) {
    // Fixes which library, source and owner type the frame works for and puts it in its empty,
    // hidden state. It has to run before Start, which reads these fields and needs the connections
    // set here.
    ui::Frame::Init();
    BibId = BibId_;
    Source = Source_;
    Master = Master_;
    ReadOnly = ReadOnly_;
    FormType = FormType_;
    if (FData)
        for (db::Query* q : {QSecties, QRechten, QCat, QDocs}) q->SetConnection(&FData->DBConnection);
    Revisie = FData && FrBibliotheekComProc().GetBibRevisie(BibId);
    // LibraryRight is tested for non-zero first, so a library without a general right leaves
    // LibRight false instead of asking for right 0.
    LibRight = FUser && LibraryRight(BibId) && FUser->IsBevoegd(LibraryRight(BibId));
    ActNewForm->setVisible(BibId == 3);
    ActFillin->setVisible(FormType != 0 && BibId != 3 && BibId != 4);
    const int formCol = GridDocs->ColumnOfField(QStringLiteral("FormStr"));
    // The form type column is of use in library 3 alone. In the other libraries the document name
    // takes over its width: 300 + 160 = 460.
    GridDocs->setColumnHidden(formCol, BibId != 3);
    if (BibId != 3)
        GridDocs->setColumnWidth(GridDocs->ColumnOfField(QStringLiteral("DocName")), 300 + 160);
    // Library 5 starts with the newest document on top, the others in name order. SortClick
    // changes this afterwards.
    SortDate = BibId == 5;
    LTitel->clear();
    while (TabSecties->count() > 0) TabSecties->removeTab(0);
    Items.clear();
    PContent->setVisible(false);
}

void TFrBibliotheek::Start(int MasterId_, const QString& SubTitel) { StartAndFilter(QString(), MasterId_, SubTitel); }

// Opens the frame for one owner. Filter_ is pasted as SQL into the where clauses, so it must come
// from code and not from typed text. It has to be valid both in LoadDocs, which joins three
// tables, and in ExportCat and CatVerwijderenClick, which read documenten without an alias; a d.
// prefix would fail in those two.
void TFrBibliotheek::StartAndFilter(const QString& Filter_, int MasterId_, const QString& SubTitel) {
    ui::Frame::Start();
    Filter = Filter_;
    MasterId = MasterId_;
    LibRight = FUser && LibraryRight(BibId) && FUser->IsBevoegd(LibraryRight(BibId));
    Titel = FData ? FrBibliotheekComProc().GetBibNaam(BibId) : QString();
    if (!SubTitel.isEmpty()) Titel += QStringLiteral(": ") + SubTitel;
    LTitel->setText(Titel);
    SelectedId = 0;
    {
        // Goes back to the first tab without firing TabChanged. LoadSecties reads the current
        // index and restores it, so this is what makes a new start begin at the first section.
        const QSignalBlocker block(TabSecties);
        if (TabSecties->count() > 0) TabSecties->setCurrentIndex(0);
    }
    // The order matters: LoadSecties sets SectieRecht, on which SetMenus builds. Running goes on
    // last, so signals raised during loading do not start loads of their own.
    LoadSecties();
    SetMenus();
    Running = true;
    PContent->setVisible(true);
}

void TFrBibliotheek::Stop() {
    PContent->setVisible(false);
    // Switched off before the queries close, so row changes caused by closing do not reload the
    // documents.
    Running = false;
    // The current document has to be read before QDocs closes; afterwards its row is gone. An
    // empty list keeps the earlier SelectedId.
    if (QDocs->Active() && !QDocs->IsEmpty()) SelectedId = QDocs->FieldByName(kIdent).AsInteger();
    FrSearchDocs->Stop();
    FrSearchCat->Stop();
    QDocs->Close();
    QCat->Close();
    ui::Frame::Stop();
}

// --- loading -------------------------------------------------------------------------------------

void TFrBibliotheek::LoadSecties() {
    if (!FData) return;
    try {
        TFData::ReFresh(*FData->QENum_BibCat);
        // Rights come before the sections, because the loop below asks LevelOf for each section
        // and that reads the lists filled here.
        LoadRechten();
        FData->SetSQL(*QSecties,
                      QStringLiteral("Select Ident, SectieNaam from bib_sectie where Bib_Id = :Bib order by SectieNaam"),
                      {{QStringLiteral("Bib"), BibId}});
        // The open tab is remembered by position, not by section id, and restored only if that
        // position still exists. With tab 2 open and two tabs left after the reload, index 2 is
        // out of range and the tab bar's own choice stays.
        const int index = TabSecties->currentIndex();
        // Removing and adding tabs changes the current index several times. With the signals
        // blocked this causes no loads in between; the one load needed is the LoadCats call at the
        // end.
        const QSignalBlocker block(TabSecties);
        while (TabSecties->count() > 0) TabSecties->removeTab(0);
        Items.clear();
        if (QSecties->Active())
            for (QSecties->First(); !QSecties->Eof(); QSecties->Next()) {
                const int sectie = QSecties->FieldByName(kIdent).AsInteger();
                // A section without any right gets neither a tab nor an entry in Items. Skipping
                // both together keeps Items[i] the section id of tab i, which CurrentSectie and
                // DropCatOnTab depend on.
                if (!LibRight && LevelOf(sectie) == 0) continue;
                TabSecties->addTab(QSecties->FieldByName(QStringLiteral("SectieNaam")).AsString());
                Items.append(sectie);
            }
        QSecties->Close();
        if (index >= 0 && index < TabSecties->count()) TabSecties->setCurrentIndex(index);
        // Without a visible section the lists are closed, so nothing of an earlier section stays
        // on screen. An administrator still gets level 3 here, because SetMenus then attaches the
        // menu from which the first section can be made.
        if (Items.isEmpty()) {
            QDocs->Close();
            QCat->Close();
            SectieRecht = FUser && FUser->IsAdmin() ? 3 : 0;
            return;
        }
        LoadCats();
    } catch (const std::exception& e) {
        FrBibliotheekLogError("LoadSecties", e);
    }
}

// Gives the section id of the current tab, or 0 when there is none: an empty tab bar has index -1,
// which the range test catches.
int TFrBibliotheek::CurrentSectie() const {
    const int i = TabSecties->currentIndex();
    return i >= 0 && i < Items.size() ? Items[i] : 0;
}

// Recognises the extra row that LoadCats adds for all subjects, by its Alles column and not by its
// text or position, as both of these vary.
bool TFrBibliotheek::AllCatsRow() const {
    return QCat->Active() && !QCat->IsEmpty() && QCat->FieldByName(QStringLiteral("Alles")).AsInteger() == 1;
}

// The id of the current subject. Both an empty list and the all-subjects row give 0, so callers
// test for a value above 0 before they change or fill a subject.
int TFrBibliotheek::CurrentCat() const {
    if (!QCat->Active() || QCat->IsEmpty() || AllCatsRow()) return 0;
    return QCat->FieldByName(kIdent).AsInteger();
}

// Fills the subject list of the current section, then the documents of the row it lands on, and
// sets the user's level for that section.
void TFrBibliotheek::LoadCats() {
    if (!FData) return;
    const int sectie = CurrentSectie();
    FrSearchCat->Stop();
    const bool running = Running;
    // Filling QCat and moving to its first row raise rowChanged. With Running off these are
    // ignored, and LoadDocs is called once below. The old value is put back rather than true,
    // because during Start it is still false.
    Running = false;
    // The union adds one row for all subjects. Real subjects have Sort 2; the extra row gets 0 in
    // library 5 and so comes first, and 3 elsewhere and so comes last. The list therefore holds a
    // row even for a section without subjects, which is why other methods test for RecordCount
    // above 1 to find a real one.
    FData->SetSQL(*QCat,
                  QStringLiteral("Select 0 as Alles, 2 as Sort, Ident, Sectie_Id, Cat from bib_cat where Sectie_Id = :S "
                                 "union select 1, :AllSort, 0, 0, :AllCat order by Sort, Cat"),
                  {{QStringLiteral("S"), sectie},
                   {QStringLiteral("AllSort"), BibId == 5 ? 0 : 3},
                   {QStringLiteral("AllCat"), kAllCats}});
    if (QCat->Active()) QCat->First();
    Running = running;
    LoadDocs();
    SectieRecht = LevelOf(sectie);
    FrSearchCat->ReStart(kIdent);
}

// Rebuilds the document list from the frame's current state: source, extra filter, owner, subject
// and sort order. Methods that change one of these or the rows themselves call it afterwards.
void TFrBibliotheek::LoadDocs() {
    if (!FData || !QCat->Active() || QCat->IsEmpty()) return;
    FrSearchDocs->Stop();
    // Both SQL fragments go in through a single arg call, which replaces the two markers in one
    // pass. With chained calls a percent sign and digit inside a form type text could be taken for
    // a marker.
    QString sql = QStringLiteral(
                      "Select d.*, m.Naam, m.Ident as MIdent, c.Ident as CatIdent, c.Cat as DocCat, %1 as Longname, "
                      "%2 as FormStr from documenten d left join bib_cat c on c.Ident = d.Cat "
                      "left join medewerkers m on m.Ident = d.Medw_Id where d.Source = :Source")
                      .arg(LongNameSql(QStringLiteral("m")), FormStrSql(QStringLiteral("d.FormType")));
    db::Params params{{QStringLiteral("Source"), Source}};
    if (!Filter.trimmed().isEmpty()) sql += QStringLiteral(" and (") + Filter + QStringLiteral(")");
    // A Master of 0 means that the library has no owner record, and the list is then not limited
    // to one MasterId.
    if (Master != 0) {
        sql += QStringLiteral(" and d.MasterType = :Master and d.MasterId = :MasterId");
        params.append({QStringLiteral("Master"), Master});
        params.append({QStringLiteral("MasterId"), MasterId});
    }
    // On the all-subjects row the documents are found through the section of their joined subject.
    // On a real subject its id is compared directly.
    if (AllCatsRow()) {
        sql += QStringLiteral(" and c.Sectie_Id = :Sectie");
        params.append({QStringLiteral("Sectie"), CurrentSectie()});
    } else {
        sql += QStringLiteral(" and d.Cat = :Cat");
        params.append({QStringLiteral("Cat"), CurrentCat()});
    }
    // Each order uses the other column as its second key, so documents with the same name or date
    // still come in a fixed order.
    sql += SortDate ? QStringLiteral(" order by d.Datum desc, d.DocName") : QStringLiteral(" order by d.DocName, d.Datum desc");
    try {
        // Deleted rows are kept out by the dataset's filter and not by the SQL, so the query
        // itself still covers them. ExportCat runs a query of its own and has to state the
        // condition in its SQL.
        QDocs->SetFilter(QStringLiteral("Deleted=0"));
        QDocs->SetFiltered(true);
        FData->SetSQL(*QDocs, sql, params);
    } catch (const std::exception& e) {
        FrBibliotheekLogError("LoadDocs", e);
    }
    // Placed after the catch, so the search that was stopped above starts again even when the
    // query failed.
    FrSearchDocs->ReStart(kIdent);
}

void TFrBibliotheek::TabChanged(int) {
    // Ignores tab changes outside a running frame. Otherwise another section brings other subjects
    // first, and then other menus, because LoadCats sets the SectieRecht that SetMenus reads.
    if (!Running) return;
    LoadCats();
    SetMenus();
}

// Takes away all menus first and then gives back what the level allows, so nothing of a previous
// section's rights remains. The general library right counts the same as level 3. Level 2 gets the
// full document menu, level 1 just opening, mailing and sorting, and level 0 or a read-only frame
// nothing.
void TFrBibliotheek::SetMenus() {
    Attach(TabSecties, TabMenu, nullptr);
    Attach(LTitel, TitelMenu, nullptr);
    Attach(GridCat, CatMenu, nullptr);
    Attach(GridDocs, DocsMenu, nullptr);
    if (ReadOnly) return;
    if (LibRight || SectieRecht == 3) {
        Attach(GridDocs, DocsMenu, PopupDocs);
        Attach(GridCat, CatMenu, PopupCat);
        Attach(TabSecties, TabMenu, PopupSectie);
        Attach(LTitel, TitelMenu, PopupSectie);
        ActCatExport->setEnabled(true);
    } else if (SectieRecht == 2) {
        Attach(GridDocs, DocsMenu, PopupDocs);
        ActCatExport->setEnabled(false);
    } else if (SectieRecht == 1) {
        Attach(GridDocs, DocsMenu, PopupOpen);
        ActCatExport->setEnabled(false);
    }
}

// Brings the two document menus up to date as they open. It changes visibility, marks and enabled
// states; whether the user gets a menu at all was settled in SetMenus.
void TFrBibliotheek::UpdateDocMenu() {
    const bool hasDocs = QDocs->Active() && !QDocs->IsEmpty();
    ActNewForm->setVisible(BibId == 3);
    ActEditForm->setVisible(BibId == 3 && hasDocs &&
                            TFCvsComProc::IsWordDoc(QDocs->FieldByName(QStringLiteral("DocName")).AsString()));
    ActFillin->setVisible(FormType != 0 && BibId != 3 && BibId != 4);
    // The separator closes the block of form actions, so it shows only when at least one of them
    // does; otherwise two separators would meet.
    ActFormSep->setVisible(ActNewForm->isVisible() || ActEditForm->isVisible() || ActFillin->isVisible());
    ActSortNaam->setChecked(!SortDate);
    ActSortDatum->setChecked(SortDate);
    ActOpenSortNaam->setChecked(!SortDate);
    ActOpenSortDatum->setChecked(SortDate);
    if (CurrentCat() > 0) {
        ActDocToevoegen->setEnabled(true);
        ActPrullenbak->setEnabled(true);
        for (QAction* a : {ActDocGegevens, ActDocVerwijderen, ActDocWijzigen, ActDocMail, ActOpenOpen, ActOpenMail})
            a->setEnabled(hasDocs);
    }
}

void TFrBibliotheek::UpdateCatMenu() {
    if (CurrentCat() <= 0) return;
    const bool secties = TabSecties->count() > 0;
    // The all-subjects row counts as a record, so more than one record means at least one real
    // subject.
    const bool rows = QCat->RecordCount() > 1;
    ActCatToevoegen->setEnabled(secties);
    ActCatWijzigen->setEnabled(secties && rows);
    ActCatVerwijderen->setEnabled(secties && rows);
    ActCatExport->setEnabled(secties && rows && CanManage());
}

// --- helpers -------------------------------------------------------------------------------------

void TFrBibliotheek::PositionBibCat() {
    // Prepares the shared subject table for the document dialogs: limited to the current section
    // and placed on the current subject. Other code uses the same query, so each call needs a
    // ReleaseBibCat on every way out, or they would see this section's subjects alone.
    if (!FData) return;
    db::Query& q = *FData->QENum_BibCat;
    TFData::ReOpen(q);
    q.SetFilter(QStringLiteral("Sectie_Id=%1").arg(CurrentSectie()));
    q.SetFiltered(true);
    q.Locate(kIdent, CurrentCat());
}

// Undoes the filter set by PositionBibCat. It does no more than reset, so calling it a second
// time, as an error path may do, changes nothing.
void TFrBibliotheek::ReleaseBibCat() {
    if (!FData) return;
    FData->QENum_BibCat->SetFiltered(false);
    FData->QENum_BibCat->SetFilter(QString());
}

// The rows an action works on: the grid's selection, or the current row when nothing is selected.
// Grid rows count from 0 and RecNo from 1, so record 1 becomes row 0. An empty or closed list
// gives no rows.
QList<int> TFrBibliotheek::SelectedDocRows() const {
    QList<int> rows;
    if (!QDocs->Active() || QDocs->IsEmpty()) return rows;
    rows = GridDocs->SelectedRows();
    if (rows.isEmpty()) rows.append(QDocs->RecNo() - 1);
    return rows;
}

// Callers reload the list first, because the new row has to be in QDocs before it can be found. An
// id of 0 or less, as after a cancelled insert, leaves the current row alone.
void TFrBibliotheek::SelectDoc(int DocId) {
    if (QDocs->Active() && DocId > 0) QDocs->Locate(kIdent, DocId);
}

QString TFrBibliotheek::AskFolder() {
    // ChooseFolder replaces the dialog when it is set. An empty result means cancelled, and the
    // export methods stop on it.
    if (ChooseFolder) return ChooseFolder(this, QStringLiteral("Selecteer een map"));
    return QFileDialog::getExistingDirectory(this, QStringLiteral("Selecteer een map"), QDir::homePath());
}

// --- documents -----------------------------------------------------------------------------------

void TFrBibliotheek::DocToevoegenClick() {
    // One record or fewer means that just the all-subjects row is there, so there is no subject to
    // add to.
    if (!QCat->Active() || QCat->RecordCount() <= 1 || !CanAdd()) return;
    PositionBibCat();
    // The shared table was already filtered above, so this early return has to release it itself.
    if (AllCatsRow()) {
        ReleaseBibCat();
        FMess->Message(QStringLiteral("Selecteer eerst een onderwerp waar aan het document moet worden toegevoegd."), 3);
        return;
    }
    FrSearchDocs->Stop();
    try {
        // Library 3 holds form templates and uses the form variants of the document service; the
        // other libraries use the plain ones. DropFiles and DocGegevensClick make the same choice.
        if (BibId == 3)
            EditDoc().InsertForm(*QDocs, 0, MasterId, Master, CurrentCat(), 0, Source, CurrentSectie(),
                                 QStringLiteral("Bib"), true, Revisie);
        else
            EditDoc().Insert(*QDocs, 0, MasterId, Master, CurrentCat(), 0, Source, CurrentSectie(),
                             QStringLiteral("Bib"), true, Revisie);
    } catch (const std::exception& e) {
        FrBibliotheekLogError("DocToevoegenClick", e);
    }
    // Both calls stand after the catch, so the shared table is released and the search restarted
    // after a failure as well.
    ReleaseBibCat();
    FrSearchDocs->ReStart(kIdent);
}

void TFrBibliotheek::DropFiles(const QStringList& Files) {
    // A read-only frame (the template picker) takes no files.
    if (ReadOnly || Files.isEmpty()) return;
    // Unlike the menu action, a drop can be made by anyone who sees the list, so a refusal is
    // explained here with a message instead of passing silently.
    if (!CanAdd()) {
        FMess->Message(QStringLiteral("U heeft niet de juiste rechten om documenten toe te voegen!"), 3);
        return;
    }
    if (!QCat->Active() || QCat->RecordCount() <= 1) {
        FMess->Message(QStringLiteral("Er is geen onderwerp aanwezig om de documenten in op te slaan!"), 3);
        return;
    }
    PositionBibCat();
    if (AllCatsRow()) {
        ReleaseBibCat();
        FMess->Message(QStringLiteral("Selecteer eerst een onderwerp waar aan het document moet worden toegevoegd."), 3);
        return;
    }
    FrSearchDocs->Stop();
    try {
        if (BibId == 3)
            EditDoc().InsertFormDocs(*QDocs, 0, MasterId, Master, CurrentCat(), 0, Source, CurrentSectie(),
                                     QStringLiteral("Bib"), Files, true, Revisie);
        else
            EditDoc().InsertDocs(*QDocs, 0, MasterId, Master, CurrentCat(), 0, Source, CurrentSectie(),
                                 QStringLiteral("Bib"), Files, true, Revisie);
    } catch (const std::exception& e) {
        FrBibliotheekLogError("DropFiles", e);
    }
    ReleaseBibCat();
    FrSearchDocs->ReStart(kIdent);
}

void TFrBibliotheek::DocGegevensClick() {
    if (!QDocs->Active() || QDocs->IsEmpty() || !CanAdd()) return;
    PositionBibCat();
    try {
        if (BibId == 3)
            EditDoc().EditForm(*QDocs, 0, true, Revisie);
        else
            EditDoc().Edit(*QDocs, 0, true, Revisie);
    } catch (const std::exception& e) {
        FrBibliotheekLogError("DocGegevensClick", e);
    }
    ReleaseBibCat();
}

void TFrBibliotheek::OpenClick() {
    for (int row : SelectedDocRows())
        TFCvsComProc::OpenFtpDocRO(GridDocs->Value(row, QStringLiteral("Bestand")).toString(),
                                   GridDocs->Value(row, QStringLiteral("DocName")).toString());
}

void TFrBibliotheek::DocWijzigenClick() {
    // Level 2 and up opens the files for writing, a lower level opens them read-only. The level is
    // that of the current section and so the same for the whole selection.
    const bool rw = SectieRecht >= 2;
    for (int row : SelectedDocRows()) {
        const QString bestand = GridDocs->Value(row, QStringLiteral("Bestand")).toString();
        const QString name = GridDocs->Value(row, QStringLiteral("DocName")).toString();
        if (rw)
            TFCvsComProc::OpenFtpDocRW(bestand, name);
        else
            TFCvsComProc::OpenFtpDocRO(bestand, name);
    }
}

void TFrBibliotheek::DocVerwijderenClick() {
    if (!QDocs->Active() || QDocs->IsEmpty() || !CanAdd()) return;
    const QList<int> rows = GridDocs->SelectedRows();
    const QString question = rows.size() > 1
                                 ? QStringLiteral("Geselecteerde documenten verwijderen?")
                                 : QStringLiteral("Document \"%1\" verwijderen?")
                                       .arg(QDocs->FieldByName(QStringLiteral("DocName")).AsString());
    // Answer 6 is the one that goes on; any other leaves the documents as they are.
    if (FMess->Message(question, 3, 1) != 6) return;
    // The ids are collected before the first delete. Row numbers shift as rows leave the list:
    // with rows 2 and 3 selected, removing row 2 would turn row 3 into row 2. Each document is
    // then looked up by its id, and one that is no longer found is skipped.
    QList<QVariant> ids;
    for (int row : SelectedDocRows()) ids.append(GridDocs->Value(row, kIdent));
    for (const QVariant& id : ids)
        if (QDocs->Locate(kIdent, id)) EditDoc().Del(*QDocs);
    GridDocs->clearSelection();
}

void TFrBibliotheek::PrullenbakClick() {
    if (!QDocs->Active()) return;
    // The recycle bin form is made on first use and works on this frame's own QDocs, so the query
    // has to be open.
    if (!FPrullenbak) FPrullenbak = new TFPrullenbak;
    FPrullenbak->Edit(*QDocs);
}

void TFrBibliotheek::MailClick() {
    if (!QDocs->Active() || QDocs->IsEmpty()) return;
    if (FWaitMessage) FWaitMessage->OpenMsg(QStringLiteral("Document worden gedownload. Een moment geduld A.U.B....."));
    QStringList files;
    for (int row : SelectedDocRows()) {
        const QString local = TFCvsComProc::DownloadDocRO(GridDocs->Value(row, QStringLiteral("Bestand")).toString(),
                                                          GridDocs->Value(row, QStringLiteral("DocName")).toString());
        // A download that fails gives an empty name and is left out. The mail opens with the files
        // that did arrive, and the message below appears when none did.
        if (!local.isEmpty()) files.append(local);
    }
    if (FWaitMessage) FWaitMessage->CloseMsg();
    if (files.isEmpty()) {
        FMess->Message(QStringLiteral("Geen documenten gevonden."), 2);
        return;
    }
    if (!FEmail) FEmail = new TFEmail;
    FEmail->OpenMailAttachment(QString(), QString(), QString(), QString(), files);
}

// Both export helpers pass on to docexport, so the naming rules for exported files are kept in one
// place.
QString TFrBibliotheek::SafeExportName(const QString& DocName) { return docexport::SafeName(DocName); }

QString TFrBibliotheek::ExportPath(const QString& Folder, const QString& DocName) {
    return docexport::TargetPath(Folder, DocName);
}

void TFrBibliotheek::ExportClick() {
    const QString folder = AskFolder();
    if (folder.isEmpty() || !QDir(folder).exists() || !QDocs->Active() || QDocs->IsEmpty()) return;
    if (FMess->Message(QStringLiteral("Wil je de geselecteerde document(en) exporteren naar ") + folder +
                           QStringLiteral("?"),
                       3, 1) != 6)
        return;
    const QString failed = QStringLiteral("Er is een fout opgetreden bij het exporeren naar ") + folder +
                           QStringLiteral(".");
    // Becomes false at the first document that fails, but the loop carries on with the rest. The
    // user gets one message at the end instead of one per file.
    bool ok = true;
    try {
        const QList<int> rows = SelectedDocRows();
        if (FProgress) {
            FProgress->Start(10, QStringLiteral("Exporteer documenten..."));
            FProgress->Step();
        }
        for (int row : rows) {
            const QString bestand =
                TFCvsComProc::SafeServerName(GridDocs->Value(row, QStringLiteral("Bestand")).toString());
            const QString target = ExportPath(folder, GridDocs->Value(row, QStringLiteral("DocName")).toString());
            // The tests run from left to right, so a missing server name, target path or transfer
            // unit counts as a failure before a download is tried. An empty result from
            // DownloadFile means failure too.
            if (bestand.isEmpty() || target.isEmpty() || !FSFtpUnit ||
                FSFtpUnit->DownloadFile(FData->AccountDocFolder() + bestand, target, true).isEmpty())
                ok = false;
            if (FProgress) FProgress->Step();
        }
    } catch (const std::exception& e) {
        FrBibliotheekLogError("ExportClick", e);
        ok = false;
    }
    // Stands after the catch, so the progress window closes even if the export broke off halfway.
    if (FProgress) FProgress->Stop();
    GridDocs->clearSelection();
    if (!ok) FMess->Message(failed, 3);
}

// Writes the documents of one subject to a new folder below Folder. It returns false if the folder
// or the query fails or if at least one document could not be written; the others are still
// exported.
bool TFrBibliotheek::ExportCat(const QString& Folder, int CatId, const QString& CatName) {
    if (!FData || CatId <= 0) return false;
    QString name = TFCvsComProc::CleanUpFilename(RemoveTrailingBlanks(CatName));
    name = SafeExportName(name);
    // MakeDirUnique gets the cleaned name first. The folder is created before the documents are
    // read, so a subject without documents still leaves an empty folder.
    const QString dir = TFSFtpUnit::MakeDirUnique(QDir(Folder).filePath(name));
    if (!QDir().mkpath(dir)) return false;
    // A separate query, so the export does not move or refill the lists on screen.
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    QString sql = QStringLiteral("Select Bestand, DocName from documenten where Cat = :Cat and Source = :Source and Deleted = 0");
    db::Params params{{QStringLiteral("Cat"), CatId}, {QStringLiteral("Source"), Source}};
    // The same limits on owner and filter as in LoadDocs, so a subject shared with other owners
    // exports just the documents of this one. Keep the two in step.
    if (Master != 0) {
        sql += QStringLiteral(" and MasterType = :Master and MasterId = :MasterId");
        params.append({QStringLiteral("Master"), Master});
        params.append({QStringLiteral("MasterId"), MasterId});
    }
    if (!Filter.trimmed().isEmpty()) sql += QStringLiteral(" and (") + Filter + QStringLiteral(")");
    if (!FData->SetSQL(q, sql + QStringLiteral(" order by DocName"), params)) return false;
    bool ok = true;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString bestand = TFCvsComProc::SafeServerName(q.FieldByName(QStringLiteral("Bestand")).AsString());
        const QString target = ExportPath(dir, q.FieldByName(QStringLiteral("DocName")).AsString());
        if (bestand.isEmpty() || target.isEmpty() || !FSFtpUnit ||
            FSFtpUnit->DownloadFile(FData->AccountDocFolder() + bestand, target, true).isEmpty())
            ok = false;
    }
    return ok;
}

void TFrBibliotheek::ExportCatClick() {
    if (!CanManage() || CurrentCat() <= 0) return;
    const QString folder = AskFolder();
    if (folder.isEmpty() || !QDir(folder).exists()) return;
    const QString cat = QCat->FieldByName(QStringLiteral("Cat")).AsString();
    ExportCat(folder, CurrentCat(), cat);
    FMess->Message(QStringLiteral("De documenten van onderwerp \"%1\" zijn geexporteerd.").arg(cat), 3);
}

void TFrBibliotheek::ExportSectieClick() {
    if (!CanManage() || CurrentSectie() <= 0 || !FData) return;
    const QString folder = AskFolder();
    if (folder.isEmpty() || !QDir(folder).exists()) return;
    const QString caption = TabSecties->tabText(TabSecties->currentIndex());
    // The section gets its own folder and ExportCat makes one for each subject in it: section A
    // with subject B ends up as folder/A/B, apart from changes made by the name cleaning.
    const QString dir = TFSFtpUnit::MakeDirUnique(
        QDir(folder).filePath(SafeExportName(TFCvsComProc::CleanUpFilename(RemoveTrailingBlanks(caption)))));
    if (!QDir().mkpath(dir)) return;
    // The subjects come straight from bib_cat, so the all-subjects row of the screen list is not
    // among them. They are read in full and the query closed before the exports start their own
    // queries.
    QList<QPair<int, QString>> cats;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    if (FData->SetSQL(q, QStringLiteral("Select Ident, Cat from bib_cat where Sectie_Id = :S order by Cat"),
                      {{QStringLiteral("S"), CurrentSectie()}}))
        for (q.First(); !q.Eof(); q.Next())
            cats.append({q.FieldByName(kIdent).AsInteger(), q.FieldByName(QStringLiteral("Cat")).AsString()});
    q.Close();
    for (const auto& [id, name] : cats) ExportCat(dir, id, name);
    FMess->Message(QStringLiteral("De documenten van sectie \"%1\" zijn geexporteerd.").arg(caption), 3);
}

void TFrBibliotheek::SortClick(bool ByDate) {
    // With an empty list the order stays as it was. The menu marks follow SortDate when a menu
    // next opens.
    if (!QDocs->Active() || QDocs->IsEmpty()) return;
    SortDate = ByDate;
    LoadDocs();
}

// Makes an empty Word document, stores it as a new form in the library and opens the marker editor
// on it. The local file is a temporary carrier and is removed at the end.
void TFrBibliotheek::NewFormClick() {
    if (BibId != 3 || !QCat->Active() || QCat->RecordCount() <= 1 || !CanAdd() || !FData) return;
    QDir().mkpath(TFCvsComProc::DocWorkFolder());
    const QString file = QDir(TFCvsComProc::DocWorkFolder())
                             .filePath(QStringLiteral("Nieuw_formulier_") + TFCvsComProc::GetTimeStamp() +
                                       QStringLiteral(".docx"));
    // Removes a leftover file with the same name, so the existence test further down can only
    // succeed on the document saved here.
    QFile::remove(file);
    int id = 0;
    try {
        TFWordProcs* word = WordProcs();
        word->NewDoc(false);
        word->SaveAsDoc(file);
        // The document is closed before it is stored, so the file is complete on disk and no
        // longer open in the Word service.
        word->CloseDoc(false);
        PositionBibCat();
        // On the all-subjects row there is no current subject, and the first one of the shared
        // table is used. PositionBibCat has limited that table to this section, so the form cannot
        // land in another one.
        int cat = CurrentCat();
        if (cat <= 0) {
            db::Query& all = *FData->QENum_BibCat;
            all.First();
            cat = all.IsEmpty() ? 0 : all.FieldByName(kIdent).AsInteger();
        }
        if (cat > 0 && QFileInfo::exists(file))
            id = EditDoc().InsForm(0, MasterId, Master, cat, 0, Source, CurrentSectie(), QStringLiteral("Bib"), file,
                                   true, Revisie);
        ReleaseBibCat();
        if (id > 0) {
            // The list is reloaded after the marker editor, and the new row can be selected only
            // after that reload.
            OpenMarkers(id);
            LoadDocs();
            SelectDoc(id);
        }
    } catch (const std::exception& e) {
        FrBibliotheekLogError("NewFormClick", e);
        // An exception may come after PositionBibCat, so the shared table is released here too.
        ReleaseBibCat();
    }
    // Runs after success and failure alike, so no temporary form stays in the work folder.
    QFile::remove(file);
}

void TFrBibliotheek::EditFormClick() {
    if (!QDocs->Active() || QDocs->IsEmpty()) return;
    OpenMarkers(QDocs->FieldByName(kIdent).AsInteger());
}

void TFrBibliotheek::FillinClick() {
    if (!QCat->Active() || QCat->RecordCount() <= 1 || !CanAdd() || !FData) return;
    // The shared table is needed just to find a subject, with the first of this section as the
    // fallback. It is released before the fill-in starts, because that shows dialogs of its own.
    PositionBibCat();
    int cat = CurrentCat();
    if (cat <= 0) {
        db::Query& all = *FData->QENum_BibCat;
        all.First();
        cat = all.IsEmpty() ? 0 : all.FieldByName(kIdent).AsInteger();
    }
    ReleaseBibCat();
    // The section has no subject to store the filled form in.
    if (cat <= 0) return;
    // The struct is cleared before use, so fields not set here do not hold chance values. FormType
    // selects the templates and SourceId names the owner record.
    TTagInfo info;
    TFFormGen::ClearTagInfo(info);
    info.FormType = FormType;
    info.SourceId = MasterId;
    const int id =
        FormGen().FillinSaveForm(info, MasterId, Master, cat, 0, Source, CurrentSectie(), QStringLiteral("Bib"), true);
    if (id > 0) {
        LoadDocs();
        SelectDoc(id);
    }
}

// --- subjects and sections -----------------------------------------------------------------------

void TFrBibliotheek::CatToevoegenClick() {
    if (!FData) return;
    // Checked before the right to manage, so the user learns that a section has to come first.
    if (TabSecties->count() == 0) {
        FMess->Message(QStringLiteral("Er is geen sectie gedefinieerd. Je moet eerst een sectie toevoegen."), 0);
        return;
    }
    if (!CanManage()) return;
    if (!FEditText) FEditText = new TFEditText;
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    q.SetUpdateTable(QStringLiteral("bib_cat"));
    q.SetKeyFields(kIdent);
    try {
        // Asks for an id that no subject has, since 0 stands for the all-subjects row. The result
        // is empty but has all columns, which is what a new row needs. That is why the next line
        // tests Active and not whether rows were found.
        FData->SetSQL(q, QStringLiteral("Select * from bib_cat where Ident = 0"));
        if (!q.Active()) return;
        const int sectie = CurrentSectie();
        // The first callback puts the new row in the current section, which the user does not see
        // in the dialog. The second opens the text editor on the name, and its result goes back to
        // InsertRow.
        editdlg::InsertRow(
            q, [sectie](db::Dataset& row) { row.FieldByName(QStringLiteral("Sectie_Id")).SetAsInteger(sectie); },
            [&] { return FEditText->Edit(q, QStringLiteral("Cat"), QStringLiteral("Onderwerp")); });
    } catch (const std::exception& e) {
        FrBibliotheekLogError("CatToevoegenClick", e);
    }
    LoadCats();
    TFData::ReFresh(*FData->QENum_BibCat);
}

void TFrBibliotheek::CatWijzigenClick() {
    if (!FData || !QCat->Active() || QCat->RecordCount() <= 1 || !CanManage() || CurrentCat() <= 0) return;
    if (!FEditText) FEditText = new TFEditText;
    // The id is kept because LoadCats goes back to the first row; the Locate afterwards returns to
    // the edited subject, which may have a new place in the name order. QCat is a read-only union,
    // so the edit runs on a query of its own.
    const int cat = CurrentCat();
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    q.SetUpdateTable(QStringLiteral("bib_cat"));
    q.SetKeyFields(kIdent);
    try {
        if (FData->SetSQL(q, QStringLiteral("Select * from bib_cat where Ident = :C"), {{QStringLiteral("C"), cat}}) &&
            !q.IsEmpty())
            FEditText->Edit(q, QStringLiteral("Cat"), QStringLiteral("Onderwerp"));
    } catch (const std::exception& e) {
        FrBibliotheekLogError("CatWijzigenClick", e);
    }
    LoadCats();
    QCat->Locate(kIdent, cat);
    TFData::ReFresh(*FData->QENum_BibCat);
}

// Deletes a subject in steps: first this list's documents, then a check that none of them is left,
// then a check for documents outside this list, and only then the subject itself. Changing that
// order could leave documents that point to a missing subject.
void TFrBibliotheek::CatVerwijderenClick() {
    if (!FData || !QCat->Active() || QCat->RecordCount() <= 1 || !CanManage() || CurrentCat() <= 0) return;
    const int cat = CurrentCat();
    const QString name = QCat->FieldByName(QStringLiteral("Cat")).AsString();
    if (FMess->Message(name + QStringLiteral(" verwijderen (denk er om alle documenten (ook uit de prullebak) worden "
                                             "definief verwijderd) ?"),
                       3, 1) != 6)
        return;
    // Every document of this frame's list in the subject, the recycle bin included: each row
    // goes only once its file is gone.
    db::Query q;
    q.SetConnection(&FData->DBConnection);
    q.SetUpdateTable(QStringLiteral("documenten"));
    q.SetKeyFields(kIdent);
    QString sql = QStringLiteral("Select * from documenten where Cat = :Cat and Source = :Source");
    db::Params params{{QStringLiteral("Cat"), cat}, {QStringLiteral("Source"), Source}};
    if (Master != 0) {
        sql += QStringLiteral(" and MasterType = :Master and MasterId = :MasterId");
        params.append({QStringLiteral("Master"), Master});
        params.append({QStringLiteral("MasterId"), MasterId});
    }
    if (!Filter.trimmed().isEmpty()) sql += QStringLiteral(" and (") + Filter + QStringLiteral(")");
    try {
        if (FData->SetSQL(q, sql + QStringLiteral(" order by Ident"), params)) {
            if (FProgress) FProgress->Start(10, QString());
            // Ids first and then a lookup for each, because DelFinal removes rows from the query
            // being walked.
            QList<QVariant> ids;
            for (q.First(); !q.Eof(); q.Next()) ids.append(q.FieldByName(kIdent).Value());
            for (const QVariant& id : ids) {
                if (q.Locate(kIdent, id)) EditDoc().DelFinal(q);
                if (FProgress) FProgress->Step();
            }
            if (FProgress) FProgress->Stop();
        }
    } catch (const std::exception& e) {
        FrBibliotheekLogError("CatVerwijderenClick", e);
        // The normal Stop is skipped by an exception, so the progress window is closed here as
        // well.
        if (FProgress) FProgress->Stop();
    }
    // Closed and run again below with the same conditions, so the check sees what the database
    // holds now. If one of four documents could not be deleted, it is found again and the subject
    // stays.
    q.Close();
    // A document of this list whose file could not be removed keeps its row (the document service
    // said so) and with it the subject.
    const bool ownLeft = FData->SetSQL(q, sql, params);
    q.Close();
    if (ownLeft) {
        LoadCats();
        return;
    }
    // Documents of other owners keep the subject.
    if (FData->SetSQL(q, QStringLiteral("Select count(*) as n from documenten where Source = :Source and Cat = :Cat"),
                      {{QStringLiteral("Source"), Source}, {QStringLiteral("Cat"), cat}}) &&
        q.FieldByName(QStringLiteral("n")).AsInteger() > 0) {
        // The count looked at source and subject alone, without owner or filter. Two documents of
        // another owner in this subject give n = 2, and the subject stays while this owner's
        // documents are gone.
        q.Close();
        FMess->Message(QStringLiteral("De documeten zijn verwijderd, maar het onderwerp kan niet verwijderd worden "
                                      "omdat het in een andere ") +
                           FrBibliotheekComProc().GetBibNaam(BibId) + QStringLiteral("-bibliotheek gebruikt wordt!"),
                       3);
    } else {
        q.Close();
        FData->WriteQuery(QStringLiteral("Delete from bib_cat where Ident = :C"), {{QStringLiteral("C"), cat}});
    }
    LoadCats();
    TFData::ReFresh(*FData->QENum_BibCat);
}

void TFrBibliotheek::PrintClick() {
    // The report object lives just for this call. It gets no section, subject or filter, so the
    // menu of the tabs and that of the subjects print the same overview.
    TFBibRep rep;
    rep.Print(BibId, Source, Master, MasterId, Titel);
}

void TFrBibliotheek::SectiesBeherenClick() {
    if (!FEditBibRecht) FEditBibRecht = new TFEditBibRecht;
    FEditBibRecht->Edit(BibId);
    // The dialog may have changed sections as well as rights, so the tabs and levels are read
    // again before the menus are set from them.
    LoadSecties();
    SetMenus();
}

// Moves the dragged documents to the subject in row CatRow. A drop beside the rows falls outside
// the range test, and the all-subjects row is refused because it has no id to store.
bool TFrBibliotheek::DropDocsOnCat(int CatRow) {
    if (ReadOnly || !CanManage() || !FData || !QCat->Active() || CatRow < 0 || CatRow >= QCat->RecordCount()) return false;
    if (GridCat->Value(CatRow, QStringLiteral("Alles")).toInt() == 1) return false;
    const int target = GridCat->Value(CatRow, kIdent).toInt();
    if (target <= 0 || !QDocs->Active() || QDocs->IsEmpty()) return false;
    QList<int> rows = GridDocs->SelectedRows();
    const int current = QDocs->RecNo() - 1;
    // The current row joins the selection, since the press that began the drag made it current.
    // With rows 1 and 2 selected and row 4 current, three documents move.
    if (!rows.contains(current)) rows.append(current);
    // Row numbers are turned into ids before the first update, so the updates do not depend on the
    // order of the list.
    QList<int> ids;
    for (int row : rows) ids.append(GridDocs->Value(row, kIdent).toInt());
    // Becomes true when at least one update succeeds. The |= still runs the update for each id,
    // also after an earlier success.
    bool done = false;
    for (int id : ids)
        done |= FData->WriteQuery(QStringLiteral("Update documenten set Cat = :Cat where Ident = :Id"),
                                  {{QStringLiteral("Cat"), target}, {QStringLiteral("Id"), id}});
    GridDocs->clearSelection();
    const int recNo = QCat->RecNo();
    const bool running = Running;
    // Setting the record number may raise rowChanged. With Running off this does not load the
    // documents, which the direct LoadDocs below does once.
    Running = false;
    QCat->SetRecNo(recNo);
    Running = running;
    LoadDocs();
    return done;
}

bool TFrBibliotheek::DropCatOnTab(int TabIndex) {
    // Items runs parallel to the tabs, so the tab index gives the section id directly. A drop
    // beside the tabs gives -1 and is refused.
    if (ReadOnly || !CanManage() || !FData || TabIndex < 0 || TabIndex >= Items.size()) return false;
    const int cat = CurrentCat();
    if (cat <= 0) return false;
    // Only the subject's row changes. Its documents follow without an update, because they refer
    // to the subject and LoadDocs finds their section through it.
    const bool done = FData->WriteQuery(QStringLiteral("Update bib_cat set Sectie_Id = :S where Ident = :C"),
                                        {{QStringLiteral("S"), Items[TabIndex]}, {QStringLiteral("C"), cat}});
    LoadCats();
    TFData::ReFresh(*FData->QENum_BibCat);
    return done;
}

// --- dragging and dropping -----------------------------------------------------------------------

void TFrBibliotheek::StartDrag(QWidget* source) {
    // QDrag takes ownership of the mime data. The exec call waits until the drag ends; a drop on
    // this frame is handled meanwhile by eventFilter.
    auto* mime = new QMimeData;
    mime->setData(source == GridCat->viewport() ? kCatMime : kDocsMime, QByteArray::number(BibId));
    auto* drag = new QDrag(source);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

// Handles the mouse and drag events of the three filtered widgets: the two grid viewports and the
// tab bar. A break passes the event on to the base class, while returning true keeps it from the
// widget.
bool TFrBibliotheek::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    const bool fromCat = w == GridCat->viewport();
    const bool fromDocs = w == GridDocs->viewport();
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            // Each press starts afresh, so a drag prepared by an earlier press cannot begin by
            // accident. The press itself is passed on, and the grid still selects the row.
            dragFrom_ = nullptr;
            if (ReadOnly || m->button() != Qt::LeftButton) break;
            // Two records or more means that there is a real subject beside the all-subjects row.
            // The row test keeps a press on the empty area below the rows from starting a drag.
            if (fromCat && QCat->RecordCount() >= 2 && GridCat->RowAt(m->position().toPoint()) >= 0) dragFrom_ = w;
            if (fromDocs && QDocs->Active() && !QDocs->IsEmpty() && GridDocs->RowAt(m->position().toPoint()) >= 0)
                dragFrom_ = w;
            dragStart_ = m->position().toPoint();
            break;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (!dragFrom_ || dragFrom_ != w || !(m->buttons() & Qt::LeftButton)) break;
            // Small movements during a click do not count as a drag. The distance is horizontal
            // plus vertical: 6 to the right and 5 down is 11.
            if ((m->position().toPoint() - dragStart_).manhattanLength() < QApplication::startDragDistance()) break;
            // A subject drags only when a real one is current (the press made it current).
            if (fromCat && CurrentCat() <= 0) {
                dragFrom_ = nullptr;
                break;
            }
            // Cleared before StartDrag, because that call returns only after the drop and the grid
            // may not see the button release.
            dragFrom_ = nullptr;
            StartDrag(w);
            // The move is used up by the drag, so the grid does not also treat it as a selection
            // movement.
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Enter and move events both derive from QDropEvent, so this one cast serves both
            // cases.
            auto* d = static_cast<QDropEvent*>(event);
            const QMimeData* mime = d->mimeData();
            bool ok = false;
            // Each target takes one kind of drag: files on the documents, documents on the
            // subjects, a subject on the tabs. The last two also need the right to manage; for
            // files DropFiles checks the right and explains a refusal.
            if (fromDocs) ok = !ReadOnly && mime->hasUrls();
            if (fromCat) ok = !ReadOnly && mime->hasFormat(kDocsMime) && CanManage();
            if (w == TabSecties) ok = !ReadOnly && mime->hasFormat(kCatMime) && CanManage();
            if (ok) {
                // Some sources offer files as links only. Asking those for a copy would have the
                // drop refused, so link is chosen when copy is not on offer.
                if (fromDocs && (d->possibleActions() & Qt::LinkAction) && !(d->possibleActions() & Qt::CopyAction))
                    d->setDropAction(Qt::LinkAction);
                else if (fromDocs)
                    d->setDropAction(Qt::CopyAction);
                else
                    d->setDropAction(Qt::MoveAction);
                d->accept();
            } else {
                d->ignore();
            }
            // Returned for refused drags too, so the widget's own drag handling cannot accept what
            // was ignored here.
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(event);
            const QMimeData* mime = d->mimeData();
            const QPoint pos = d->position().toPoint();
            if (fromDocs && mime->hasUrls()) {
                QStringList files;
                // Other addresses, such as a link dragged from a browser, have no local path and
                // are skipped. If nothing is left, DropFiles returns on the empty list.
                for (const QUrl& url : mime->urls())
                    if (url.isLocalFile()) files.append(url.toLocalFile());
                d->acceptProposedAction();
                DropFiles(files);
            } else if (fromCat && mime->hasFormat(kDocsMime)) {
                d->acceptProposedAction();
                // RowAt gives the row under the pointer, which need not be the current subject.
                // DropDocsOnCat checks the row and the rights again before it changes anything.
                DropDocsOnCat(GridCat->RowAt(pos));
            } else if (w == TabSecties && mime->hasFormat(kCatMime)) {
                d->acceptProposedAction();
                DropCatOnTab(TabSecties->tabAt(pos));
            }
            return true;
        }
        default: break;
    }
    return ui::Frame::eventFilter(watched, event);
}
