// TFrDocumenten: the documents page of a dossier, an employee, a commissioner or an employer.
#include "documents/frame/fr_documenten.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/data/obj_clients.h"
#include "core/procs/progress.h"
#include "core/ui/sel_dienst.h"
#include "core/data/sftp_unit.h"
#include "core/ui/wait_message.h"
#include "documents/frame/sel_traject.h"
#include "documents/frame/select_email_to.h"
#include "documents/library/export_path.h"
#include "documents/library/form_gen.h"
#include "documents/mail/email.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "documents/records/signature_rep.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

TFDocumenten* FDocumenten = nullptr;

namespace {

const QString kFrDocumentenIdent = QStringLiteral("Ident");
const QString kFrDocumentenHelpTopic = QStringLiteral("Algemene_functies/Documenten");

// Creates the shared object on its first use and returns the same one afterwards. The global keeps
// the pointer; nothing in the frame deletes it.
template <class T>
T& FrDocumentenObj(T*& global) {
    if (!global) global = new T;
    return *global;
}

// Failures in the frame end in the system log, not in a message. Without FData there is no log to
// write to and the error is dropped.
void FrDocumentenLogError(const char* where, const std::exception& e) {
    if (FData)
        FData->SysLog(1, QStringLiteral("<TFrDocumenten.%1>: ").arg(QLatin1String(where)) + QString::fromUtf8(e.what()));
}

// One test for the list SQL, the Traject column and the menu item, so that the three agree on
// which products show a trajectory.
bool TrajectProduct(int Product) { return Product == 3 || Product == 5 || Product == 7; }

// Compares the part after the last dot in lower case, so "Brief.v2.DOCX" matches "docx". The
// extensions must be passed in lower case and without a dot.
bool HasExtension(const QString& Name, std::initializer_list<const char*> Extensions) {
    const QString suffix = QFileInfo(Name).suffix().toLower();
    for (const char* e : Extensions)
        if (suffix == QLatin1String(e)) return true;
    return false;
}

}  // namespace

// Builds the widgets and an empty query; no data is touched yet. Init then sets what depends on
// the product and area, Start sets the owner and loads the list, and Stop closes it again. The
// content stays hidden outside Start and Stop.
TFrDocumenten::TFrDocumenten(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrDocumenten"));
    QDocs = new db::Query(this);
    QDocs->setObjectName(QStringLiteral("QDocs"));
    // The list is a join of documents, employees and categories, so the table and key that edits
    // are written to have to be named.
    QDocs->SetUpdateTable(QStringLiteral("documenten"));
    QDocs->SetKeyFields(kFrDocumentenIdent);
    DSDocs.SetDataSet(QDocs);

    PDocumenten = new QWidget(this);
    PDocumenten->setObjectName(QStringLiteral("PDocumenten"));

    auto* catBox = new QWidget(PDocumenten);
    catBox->setObjectName(QStringLiteral("POnderwerpen"));
    auto* catTitle = new QLabel(QStringLiteral("Onderwerpen"), catBox);
    catTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // Made without a parent because the scroll area below takes ownership of it.
    PCat = new QWidget;
    PCat->setObjectName(QStringLiteral("PCat"));
    auto* catLayout = new QVBoxLayout(PCat);
    catLayout->setContentsMargins(2, 2, 2, 2);
    catLayout->setSpacing(2);
    auto* scroll = new QScrollArea(catBox);
    scroll->setWidget(PCat);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    BAlles = new QPushButton(QStringLiteral("Selecteer alles"), catBox);
    BAlles->setObjectName(QStringLiteral("BAlles"));
    BNiets = new QPushButton(QStringLiteral("Selecteer niets"), catBox);
    BNiets->setObjectName(QStringLiteral("BNiets"));
    connect(BAlles, &QPushButton::clicked, this, &TFrDocumenten::SelectAllCategories);
    connect(BNiets, &QPushButton::clicked, this, &TFrDocumenten::SelectNoCategories);
    // The buttons sit under the title, above the list: a dossier page taller than the window
    // (1024x700) scrolls, and buttons at the bottom of the list would lie below what it shows.
    auto* cl = new QVBoxLayout(catBox);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(catTitle);
    cl->addWidget(BAlles);
    cl->addWidget(BNiets);
    cl->addWidget(scroll, 1);
    catBox->setFixedWidth(200);

    FrSearch1 = new TFrSearch(PDocumenten);
    // A tool button: a push button keeps a style's minimum width, far more than "?" needs.
    BHelp = new QToolButton(PDocumenten);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setText(QStringLiteral("?"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    connect(BHelp, &QToolButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(kFrDocumentenHelpTopic);
    });
    DBGrid1 = new ui::DBGrid(PDocumenten);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DSDocs);
    DBGrid1->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, ui::ListDateFormat());
    DBGrid1->AddColumn(QStringLiteral("longname"), QStringLiteral("Toegevoegd door"), 160);
    DBGrid1->AddColumn(QStringLiteral("DocCat"), QStringLiteral("Onderwerp"), 160);
    DBGrid1->AddColumn(QStringLiteral("strSigned"), QStringLiteral("Bijlage"), 50, Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("DocName"), QStringLiteral("Document naam"), 320);
    DBGrid1->AddColumn(QStringLiteral("Traject"), QStringLiteral("Traject"), 60, Qt::AlignRight | Qt::AlignVCenter);
    DBGrid1->SetMultiSelect(true);
    DBGrid1->setToolTip(QStringLiteral("Selecteer een groep met Shift+Ctrl"));
    DBGrid1->SetFileDrop(true);
    // Init also switches dropping off for a read-only frame; the check here holds whatever the
    // grid's setting is.
    connect(DBGrid1, &ui::DBGrid::filesDropped, this, [this](const QStringList& files) {
        if (!RO) StoreDroppedFiles(files);
    });
    FrSearch1->AttachGrid(DBGrid1);
    connect(DBGrid1, &ui::DBGrid::mouseDown, this, [this](const QPoint&, Qt::MouseButton b, Qt::KeyboardModifiers m) {
        if (b == Qt::LeftButton && (m & Qt::ShiftModifier) && (m & Qt::ControlModifier))
            TFCvsComProc::SelectGridRange(*DBGrid1);
    });
    // The row number is not used: the fields come from the current record of QDocs.
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) {
        if (RO || !QDocs->Active() || QDocs->IsEmpty()) return;
        TFCvsComProc::OpenFtpDocRW(QDocs->FieldByName(QStringLiteral("Bestand")).AsString(),
                                   QDocs->FieldByName(QStringLiteral("DocName")).AsString());
    });

    PopUpMenuDoc = new QMenu(this);
    PopUpMenuDoc->setObjectName(QStringLiteral("PopUpMenuDoc"));
    // Each item gets a fixed object name, so it can be found without depending on its caption.
    auto add = [this](const char* caption, const char* name, void (TFrDocumenten::*slot)()) {
        QAction* a = PopUpMenuDoc->addAction(QString::fromUtf8(caption), this, slot);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    ActToevoegen = add("Document toevoegen", "ActToevoegen", &TFrDocumenten::DocToevoegenClick);
    ActGegevens = add("Document gegevens wijzigen", "ActGegevens", &TFrDocumenten::DocGegevensClick);
    ActVerwijderen = add("Document verwijderen", "ActVerwijderen", &TFrDocumenten::DocVerwijderenClick);
    PopUpMenuDoc->addSeparator();
    ActOpenen = add("Document openen / wijzigen", "ActOpenen", &TFrDocumenten::DocOpenClick);
    ActTraject = add("Wijzig traject referentie", "ActTraject", &TFrDocumenten::TrajectRefClick);
    ActBericht = add("Document als WMO/JW-bericht lezen", "ActBericht", &TFrDocumenten::BerichtClick);
    ActVerzenden = add("Document verzenden per eMail", "ActVerzenden", &TFrDocumenten::MailClick);
    ActVerplaatsen =
        add("Documenten versplaatsen naar een andere dienst", "ActVerplaatsen", &TFrDocumenten::MoveClick);
    ActExporteren = add("Documenten exporteren", "ActExporteren", &TFrDocumenten::ExportClick);
    PopUpMenuDoc->addSeparator();
    ActFormulier = add("Formulier invullen en opslaan", "ActFormulier", &TFrDocumenten::FormClick);
    PopUpMenuDoc->addSeparator();
    ActSign = add("Handtekening (digitale bijlage)", "ActSign", &TFrDocumenten::SignClick);
    ActSignWord = add("Handtekening toevoegen aan Word document", "ActSignWord", &TFrDocumenten::AddSignWordClick);
    ActSignPrint = add("Handtekening als bijlage printen", "ActSignPrint", &TFrDocumenten::PrintSignClick);
    PopUpMenuDoc->addSeparator();
    ActPrullenbak = add("Prullenbak", "ActPrullenbak", &TFrDocumenten::PrullenbakClick);
    // Visibility and enabling depend on the current document, so they are worked out each time the
    // menu opens.
    connect(PopUpMenuDoc, &QMenu::aboutToShow, this, &TFrDocumenten::UpdateMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!RO) PopUpMenuDoc->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });

    auto* top = new QHBoxLayout;
    top->addWidget(FrSearch1, 1);
    top->addWidget(BHelp);
    auto* right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(DBGrid1, 1);
    auto* content = new QHBoxLayout(PDocumenten);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(catBox);
    content->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PDocumenten);
    setStyleSheet(QStringLiteral("TFrDocumenten { background: rgb(228, 241, 252); }"));
    PDocumenten->hide();
}

// The data source is a member and is destroyed before Qt deletes the child objects, among them
// QDocs. Unlinking it first means neither side is left holding the other while they go.
TFrDocumenten::~TFrDocumenten() { DSDocs.SetDataSet(nullptr); }

// --- lifecycle -----------------------------------------------------------------------------------

void TFrDocumenten::Init(const QString& Prefix_, int Product_, int MasterType_, int DocArea, int DocSource,
                         int FormType_, bool ReadOnly) {
    ui::Frame::Init();
    // These values must be set before the lines below: the category boxes depend on Area and
    // Product, the Traject column on Product, and the context menu and file drop on RO.
    Prefix = Prefix_;
    Product = Product_;
    MasterType = MasterType_;
    Area = DocArea;
    Source = DocSource;
    FormType = FormType_;
    RO = ReadOnly;
    if (FData) QDocs->SetConnection(&FData->DBConnection);
    DBGrid1->setContextMenuPolicy(RO ? Qt::NoContextMenu : Qt::CustomContextMenu);
    DBGrid1->SetFileDrop(!RO);
    BuildCategoryBoxes();
    DBGrid1->setColumnHidden(DBGrid1->ColumnOfField(QStringLiteral("Traject")), !TrajectProduct(Product));
    PDocumenten->hide();
}

// The ids are stored before LoadDocuments, because ListSql binds them as parameters. Init must
// have run first, as Area and Product are used here as well.
void TFrDocumenten::Start(int SourceId_, int MasterId_, int Detail_) {
    ui::Frame::Start();
    SourceId = SourceId_;
    MasterId = MasterId_;
    Detail = Detail_;
    if (FData) {
        // SetDocArea points the shared category list at this area and returns the category that
        // new documents start with.
        DefaultCat = FData->SetDocArea(Area);
        TFData::ReOpen(*FData->QENum_DocCat);
    }
    LoadDocuments();
    PDocumenten->show();
}

// The search is stopped before its query closes, the order used throughout the frame.
void TFrDocumenten::Stop() {
    PDocumenten->hide();
    FrSearch1->Stop();
    QDocs->Close();
    ui::Frame::Stop();
}

// --- categories ----------------------------------------------------------------------------------

void TFrDocumenten::BuildCategoryBoxes() {
    // Deleting a box also takes it out of the layout, so the loop below mostly finds the stretch
    // of the previous build. Items from takeAt belong to the caller and must be deleted.
    for (QCheckBox* b : CatBoxes) delete b;
    CatBoxes.clear();
    auto* layout = static_cast<QVBoxLayout*>(PCat->layout());
    while (QLayoutItem* item = layout->takeAt(0)) delete item;
    auto addBox = [this, layout](const QString& caption, int tag) {
        auto* box = new QCheckBox(caption, PCat);
        box->setObjectName(QStringLiteral("CB%1").arg(tag));
        // The tag is the Ident of the category. ApplyCategoryFilter puts it into the filter and
        // SetCategory finds the box by it.
        box->setProperty("tag", tag);
        // The clicked signal comes from the user or from click(), not from setChecked, so ticking
        // boxes in code does not reload the list by itself.
        connect(box, &QCheckBox::clicked, this, [this] {
            if (CBActive) ApplyCategoryFilter();
        });
        layout->addWidget(box);
        CatBoxes.append(box);
    };
    if (FData) {
        FData->SetDocArea(Area);
        db::Query& cats = *FData->QENum_DocCat;
        if (cats.Active()) {
            // The category list is shared with other users of FData, so its sort order is borrowed
            // for this loop and put back.
            const QString sort = cats.IndexFieldNames();
            cats.SetIndexFieldNames(QStringLiteral("Sort"));
            for (cats.First(); !cats.Eof(); cats.Next())
                addBox(cats.FieldByName(QStringLiteral("Cat")).AsString(), cats.FieldByName(kFrDocumentenIdent).AsInteger());
            cats.SetIndexFieldNames(sort);
        }
    }
    // The journal documents of indications, also where the area's categories leave them out;
    // never a second box.
    if ((Product == 0 || Product == 6) && !CategoryTags().contains(kLogbookCat))
        addBox(QStringLiteral("Indicatie logboek"), kLogbookCat);
    // Keeps the boxes together at the top when the list is shorter than its area.
    layout->addStretch();
}

QList<int> TFrDocumenten::CategoryTags() const {
    QList<int> tags;
    for (const QCheckBox* b : CatBoxes) tags << b->property("tag").toInt();
    return tags;
}

// Uses click() and not setChecked, so that the list is reloaded as if the user had ticked the box.
// A box already in the wanted state is left alone, which avoids a needless reload.
void TFrDocumenten::SetCategory(int Tag, bool Ticked) {
    for (QCheckBox* b : CatBoxes)
        if (b->property("tag").toInt() == Tag && b->isChecked() != Ticked) b->click();
}

// CBActive is off while the boxes change, so the list is loaded once at the end and not per box.
void TFrDocumenten::SelectAllCategories() {
    CBActive = false;
    for (QCheckBox* b : CatBoxes) b->setChecked(true);
    CBActive = true;
    ApplyCategoryFilter();
}

void TFrDocumenten::SelectNoCategories() {
    CBActive = false;
    for (QCheckBox* b : CatBoxes) b->setChecked(false);
    CBActive = true;
    ApplyCategoryFilter();
}

// Turns the ticked boxes into a filter and reopens the query. Boxes 3 and 7 give "( (Cat=3) Or
// (Cat=7) ) and (Deleted=0)". With no box ticked the query stays closed: the list is empty, and
// actions that test QDocs->Active() do nothing.
void TFrDocumenten::ApplyCategoryFilter() {
    QStringList parts;
    for (const QCheckBox* b : CatBoxes)
        if (b->isChecked()) parts << QStringLiteral("(Cat=%1)").arg(b->property("tag").toInt());
    const QString filter =
        parts.isEmpty() ? QString() : QStringLiteral("( ") + parts.join(QStringLiteral(" Or ")) + QStringLiteral(" ) and (Deleted=0)");
    FrSearch1->Stop();
    QDocs->Close();
    // The SQL is empty until LoadDocuments has run, so a box ticked between Init and Start opens
    // nothing.
    if (!filter.isEmpty() && !QDocs->SQL().isEmpty()) {
        try {
            QDocs->SetFilter(filter);
            QDocs->SetFiltered(true);
            QDocs->Open();
        } catch (const std::exception& e) {
            FrDocumentenLogError("ApplyCategoryFilter", e);
            // A failed open leaves the query closed, so the other methods see an inactive list and
            // not a half-opened one.
            QDocs->Close();
        }
    }
    FrSearch1->SaveFilter();
    FrSearch1->ReStart(kFrDocumentenIdent);
}

// --- loading -------------------------------------------------------------------------------------

QString TFrDocumenten::ListSql(db::Params& Params) const {
    const bool traject = TrajectProduct(Product);
    // The aliases longname, DocCat and strSigned are the field names the grid columns are bound
    // to; renaming one empties its column.
    QString sql = QStringLiteral(
        "Select doc.*, mw.Naam, mw.Ident as MwIdent, en.Ident as EnIdent, en.Cat DocCat"
        ", Replace(CONCAT_WS(' ', mw.Roepnaam, mw.NaamTV, mw.Naam), '  ', ' ') longname"
        ", if(doc.Signed=1, 'Ja', '') strSigned");
    // With MasterType 14 the document hangs on a logbook entry, and the trajectory is that entry's
    // Source_Id. MasterId 120 with entry 120 on trajectory 8 shows 8, not 120. Other products
    // select an empty text, so the column exists either way.
    sql += traject ? QStringLiteral(", if (doc.MasterType=14, lb.Source_Id, doc.MasterId) Traject")
                   : QStringLiteral(", '' Traject");
    sql += QStringLiteral(" from documenten doc");
    if (traject) sql += QStringLiteral(" left join logboek lb on (doc.MasterType=14 and doc.MasterId=lb.Ident) ");
    // The left join keeps documents without a known employee, while the condition on en drops
    // those whose category does not exist. The joins stand before the comma because JOIN binds
    // tighter: placed after it, their conditions could not refer to doc.
    sql += QStringLiteral(
        " left join medewerkers mw on (mw.Ident=doc.Medw_Id), enum_doccat en"
        " where (doc.Cat=en.Ident)");
    if (OwnerCondition) {
        // The callback replaces the owner rules below altogether, and fills Params itself. The
        // brackets keep an "or" in its condition from reaching past the category link.
        Params.clear();
        const QString owner = OwnerCondition(Params);
        return sql + QStringLiteral(" and (") + owner + QStringLiteral(") order by doc.Datum Desc, doc.Ident desc");
    }
    // Besides the frame's own source, documents with source 99 and master type 15 are listed
    // whatever the source is.
    sql += QStringLiteral(" and (doc.Client_Id=:SourceId) "
                          " and ((doc.Source=:Source) or ((doc.Source=99) and (doc.MasterType=15)))");
    Params = {{QStringLiteral("SourceId"), SourceId}, {QStringLiteral("Source"), Source},
              {QStringLiteral("Detail"), Detail}};
    // OZL and OMD also list the declaration and message documents, which all services share.
    if (Detail == 0 || Detail == 7)
        sql += QStringLiteral(" and (doc.Detail=:Detail or doc.Detail=99 or doc.Detail=4) ");
    else
        sql += QStringLiteral(" and (doc.Detail=:Detail or doc.Detail=99) ");
    // For product 4, documents without a master are listed along with those of the given one.
    if (Product == 4) {
        sql += QStringLiteral(" and ((doc.MasterId=0) or doc.MasterId=:MasterId)");
        Params.append({QStringLiteral("MasterId"), MasterId});
    }
    if (ByMaster) {
        sql += QStringLiteral(" and doc.MasterType=:MasterType and doc.MasterId=:MasterId");
        Params.append({QStringLiteral("MasterType"), MasterType});
        Params.append({QStringLiteral("MasterId"), MasterId});
    }
    // Newest first; documents of the same date are ordered by Ident, so their order does not
    // change between loads.
    return sql + QStringLiteral(" order by doc.Datum Desc, doc.Ident desc");
}

// Sets the SQL without opening it: SelectAllCategories does that, with the filter in place. Every
// load therefore ticks all boxes again, which is why a changed document goes through RefreshDocs
// instead.
void TFrDocumenten::LoadDocuments() {
    FrSearch1->Stop();
    QDocs->Close();
    db::Params params;
    const QString sql = ListSql(params);
    try {
        QDocs->SetSQL(sql);
        QDocs->Params().SetValues(params);
    } catch (const std::exception& e) {
        FrDocumentenLogError("LoadDocuments", e);
    }
    SelectAllCategories();
}

// Reloads in place and keeps the category choice. A LocateId above 0 becomes the current record;
// an inactive list is left closed.
void TFrDocumenten::RefreshDocs(int LocateId) {
    if (!QDocs->Active()) return;
    FrSearch1->Stop();
    try {
        TFData::ReFresh(*QDocs);
        if (LocateId > 0) QDocs->Locate(kFrDocumentenIdent, LocateId);
    } catch (const std::exception& e) {
        FrDocumentenLogError("RefreshDocs", e);
    }
    FrSearch1->ReStart(kFrDocumentenIdent);
}

// --- helpers -------------------------------------------------------------------------------------

QList<int> TFrDocumenten::SelectedRows() const {
    QList<int> rows;
    if (!QDocs->Active() || QDocs->IsEmpty()) return rows;
    rows = DBGrid1->SelectedRows();
    // With one marked row or none, the current record counts. RecNo starts at 1 and grid rows at
    // 0, so record 5 is row 4.
    if (rows.size() <= 1) rows = {QDocs->RecNo() - 1};
    return rows;
}

// Row numbers shift when records go or the list reloads, Idents do not. Deleting and moving
// therefore work with these.
QList<int> TFrDocumenten::SelectedIdents() const {
    QList<int> ids;
    for (int row : SelectedRows()) ids << DBGrid1->Value(row, kFrDocumentenIdent).toInt();
    return ids;
}

QString TFrDocumenten::FieldOf(int row, const QString& field) const { return DBGrid1->Value(row, field).toString(); }

void TFrDocumenten::UpdateMenu() {
    const bool rows = QDocs->Active() && !QDocs->IsEmpty();
    // Without rows the two signature items keep their last visibility, but they are disabled
    // further down.
    if (rows) {
        const QString name = QDocs->FieldByName(QStringLiteral("DocName")).AsString();
        const bool signedDoc = QDocs->FieldByName(QStringLiteral("Signed")).AsInteger() == 1;
        ActSignPrint->setVisible(signedDoc);
        ActSignWord->setVisible(signedDoc && HasExtension(name, {"doc", "docx"}));
    }
    // A stored message of the OZL and OMD services, shown in readable form.
    ActBericht->setVisible(ShowMessage && (Product == 0 || Product == 6) && rows &&
                           HasExtension(QDocs->FieldByName(QStringLiteral("DocName")).AsString(), {"xml"}));
    ActTraject->setVisible(TrajectProduct(Product) && rows &&
                           QDocs->FieldByName(QStringLiteral("MasterType")).AsInteger() != 14);
    for (QAction* a : {ActGegevens, ActVerwijderen, ActOpenen, ActVerzenden, ActVerplaatsen, ActExporteren, ActSign,
                       ActSignWord, ActSignPrint})
        a->setEnabled(rows);
    // The recycle bin needs an open list, not a filled one: it must stay reachable when no
    // document is left.
    ActPrullenbak->setEnabled(QDocs->Active());
    // Documents of owners without a service cannot move to another one.
    ActVerplaatsen->setVisible(Product != 99);
}

// --- actions -------------------------------------------------------------------------------------

void TFrDocumenten::BerichtClick() {
    // ShowMessage is an optional callback; without it the menu item is hidden as well.
    if (!ShowMessage || !QDocs->Active() || QDocs->IsEmpty()) return;
    ShowMessage(QDocs->FieldByName(QStringLiteral("Bestand")).AsString(),
                QDocs->FieldByName(QStringLiteral("DocName")).AsString());
}

void TFrDocumenten::DocToevoegenClick() {
    if (RO || !QDocs->Active()) return;
    // The grid is disabled while the new document is entered, so the current record cannot be
    // changed from under the insert. Exceptions are caught, so the lines that restart the search
    // and enable the grid again are reached.
    DBGrid1->setEnabled(false);
    FrSearch1->Stop();
    try {
        FrDocumentenObj(FEditDoc).Insert(*QDocs, SourceId, MasterId, MasterType, DefaultCat, Area, Source, Detail, Prefix, false,
                             false);
    } catch (const std::exception& e) {
        FrDocumentenLogError("DocToevoegenClick", e);
    }
    FrSearch1->ReStart(kFrDocumentenIdent);
    DBGrid1->setEnabled(true);
}

// Does for a list of files what DocToevoegenClick does for one document, with the same owner,
// default category and area.
void TFrDocumenten::StoreDroppedFiles(const QStringList& Files) {
    if (RO || Files.isEmpty() || !QDocs->Active()) return;
    FrSearch1->Stop();
    try {
        FrDocumentenObj(FEditDoc).InsertDocs(*QDocs, SourceId, MasterId, MasterType, DefaultCat, Area, Source, Detail, Prefix,
                                 Files, false, false);
    } catch (const std::exception& e) {
        FrDocumentenLogError("StoreDroppedFiles", e);
    }
    FrSearch1->ReStart(kFrDocumentenIdent);
}

void TFrDocumenten::DocGegevensClick() {
    if (!QDocs->Active() || QDocs->IsEmpty()) return;
    // The category list is shared and may have been set to another area since Start.
    if (FData) FData->SetDocArea(Area);
    try {
        FrDocumentenObj(FEditDoc).Edit(*QDocs, Area, false, false);
    } catch (const std::exception& e) {
        FrDocumentenLogError("DocGegevensClick", e);
    }
}

void TFrDocumenten::DocVerwijderenClick() {
    if (!QDocs->Active() || QDocs->IsEmpty()) return;
    const bool several = DBGrid1->SelectedRows().size() > 1;
    const QString question = several ? QStringLiteral("Geselecteerde documenten verwijderen?")
                                     : QStringLiteral("Document \"%1\" verwijderen?")
                                           .arg(QDocs->FieldByName(QStringLiteral("DocName")).AsString());
    // Any answer other than 6 leaves the documents alone.
    if (FMess->Message(question, 3, 1) != 6) return;
    // Collected before the first deletion. With rows 2 and 3 selected, deleting row 2 would make
    // the old row 3 the new row 2, and a loop over row numbers would hit the wrong document.
    const QList<int> ids = SelectedIdents();
    FrSearch1->Stop();
    // A document that can no longer be found is passed over, as Del works on the current record
    // and would take another one.
    for (int id : ids)
        if (QDocs->Locate(kFrDocumentenIdent, id)) FrDocumentenObj(FEditDoc).Del(*QDocs);
    DBGrid1->clearSelection();
    FrSearch1->ReStart(kFrDocumentenIdent);
}

// Opens each selected document. With an inactive or empty list SelectedRows is empty and nothing
// happens.
void TFrDocumenten::DocOpenClick() {
    for (int row : SelectedRows())
        TFCvsComProc::OpenFtpDocRW(FieldOf(row, QStringLiteral("Bestand")), FieldOf(row, QStringLiteral("DocName")));
    DBGrid1->clearSelection();
}

void TFrDocumenten::TrajectRefClick() {
    if (!TrajectProduct(Product) || !QDocs->Active() || QDocs->IsEmpty() || !FData) return;
    // Read before the selection window opens, so the update and the refresh refer to the document
    // the user started from.
    const int doc = QDocs->FieldByName(kFrDocumentenIdent).AsInteger();
    const int id = FrDocumentenObj(FSelTraject).Select(Product, QDocs->FieldByName(QStringLiteral("Client_Id")).AsInteger());
    // A logbook document follows the trajectory of its logbook entry.
    if (id > 0 && QDocs->FieldByName(QStringLiteral("MasterType")).AsInteger() != 14)
        FData->WriteQuery(QStringLiteral("Update documenten Set MasterId=:Id where Ident=:Doc"),
                          {{QStringLiteral("Id"), id}, {QStringLiteral("Doc"), doc}});
    RefreshDocs(doc);
}

void TFrDocumenten::MailClick() {
    if (!QDocs->Active() || QDocs->IsEmpty()) return;
    if (FWaitMessage) FWaitMessage->OpenMsg(QStringLiteral("Document worden gedownload. Een moment geduld A.U.B....."));
    QStringList files;
    for (int row : SelectedRows()) {
        const QString local =
            TFCvsComProc::DownloadDocRO(FieldOf(row, QStringLiteral("Bestand")), FieldOf(row, QStringLiteral("DocName")));
        // A document that could not be downloaded is left out and the mail opens with the rest;
        // the action stops if none came through.
        if (!local.isEmpty()) files << local;
    }
    if (FWaitMessage) FWaitMessage->CloseMsg();
    DBGrid1->clearSelection();
    if (files.isEmpty()) {
        FMess->Message(QStringLiteral("Geen document gevonden."), 1);
        return;
    }
    // The recipient is settled in this order: the MailRecipient callback, nobody for ByMaster, a
    // choice for details 0 to 3 and 5 to 8, and otherwise an address looked up by SourceId. Detail
    // 4 is in neither range and ends at the client's address.
    QString to;
    TFCvsComProc& com = FrDocumentenObj(FCvsComProc);
    if (MailRecipient)
        to = MailRecipient();
    else if (ByMaster)
        ;  // no person to address
    else if ((Detail >= 0 && Detail <= 3) || (Detail >= 5 && Detail <= 8))
        // A cancelled choice still opens the mail, without a recipient.
        FrDocumentenObj(FSelectEmailTo).Select(TFCvsComProc::DetailDocToProd(Detail), SourceId, MasterId, to);
    else if (Detail == 10)
        to = com.GetOpdrEMail(SourceId);
    else if (Detail == 11)
        to = com.GetWgEMail(SourceId);
    else if (Detail == 9 || Detail == 12)
        to = com.GetMedwEMail(SourceId);
    else
        to = com.GetClientEMail(SourceId);
    FrDocumentenObj(FEmail).OpenMailAttachment(QString(), QString(), to, QString(), files);
}

void TFrDocumenten::MoveClick() {
    if (!QDocs->Active() || QDocs->IsEmpty()) return;
    // The client of the current record stands for the whole selection in the checks below.
    const int client = QDocs->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    // Select2 gets the present service as its starting value and changes both variables, so
    // product can be compared with Product afterwards.
    int product = Product;
    int project = 0;
    if (!FrDocumentenObj(FSelDienst).Select2(product, project, client, false,
                                 QStringLiteral("Selecteer de dienst waarnaar de documenten verplaatst moeten worden.")))
        return;
    if (product == Product) {
        FMess->Message(kSameService, 0);
        return;
    }
    TFObj_Clients& clients = FrDocumentenObj(FObj_Clients);
    // For product 4, taking part in the chosen project is enough; if that fails, the dossier check
    // still applies. The other products have the dossier check alone.
    const bool inProject = product == 4 && clients.ClientInProject(project, client);
    if (!inProject && !clients.ClientInDienst(product, client)) {
        FMess->Message(kNoDossier, 0);
        return;
    }
    MoveDocuments(SelectedIdents(), product, project);
}

void TFrDocumenten::MoveDocuments(const QList<int>& Idents, int ToProduct, int ToProject) {
    if (!FData || Idents.isEmpty()) return;
    const int detail = TFCvsComProc::ProdToDetailDoc(ToProduct);
    // Called for its return value, the default category of the target area: the old category
    // belongs to the old area's list.
    const int cat = FData->SetDocArea(TFCvsComProc::ProdToAreaDoc(ToProduct));
    // The category list of this frame's area again, for the editor.
    FData->SetDocArea(Area);
    // The link to the old master record is cleared, as it means nothing in the new service.
    // Source_Id carries the project for product 4, so a move to project 12 stores 12 and a move to
    // another service stores 0.
    for (int id : Idents)
        FData->WriteQuery(QStringLiteral("Update documenten set Detail=:Detail, Cat=:Cat, MasterType=0, MasterId=0, "
                                         "Source_Id=:SourceId where Ident=:Id"),
                          {{QStringLiteral("Detail"), detail},
                           {QStringLiteral("Cat"), cat},
                           {QStringLiteral("SourceId"), ToProduct == 4 ? ToProject : 0},
                           {QStringLiteral("Id"), id}});
    DBGrid1->clearSelection();
    RefreshDocs();
}

void TFrDocumenten::ExportClick() {
    // A ChooseFolder callback takes the place of the folder dialog. A cancelled dialog gives an
    // empty path, which ends the action below without a message.
    const QString folder = ChooseFolder ? ChooseFolder(this)
                                        : QFileDialog::getExistingDirectory(this, QStringLiteral("Selecteer een map"),
                                                                            QDir::homePath());
    if (folder.isEmpty() || !QDir(folder).exists() || !QDocs->Active() || QDocs->IsEmpty()) return;
    if (FMess->Message(QStringLiteral("Wil je de geselecteerde document(en) exporteren naar ") + folder +
                           QStringLiteral("?"),
                       3, 1) != 6)
        return;
    // A failed document does not stop the others; whatever went wrong is reported once, after the
    // loop.
    bool ok = true;
    try {
        const QList<int> rows = SelectedRows();
        if (FProgress) {
            FProgress->StartLoop(10, QStringLiteral("Exporteer documenten..."));
            FProgress->Step();
        }
        for (int row : rows) {
            // The name may come from the user or the portal: it never chooses its folder.
            const QString bestand = TFCvsComProc::SafeServerName(FieldOf(row, QStringLiteral("Bestand")));
            const QString target = docexport::TargetPath(folder, FieldOf(row, QStringLiteral("DocName")));
            // The tests run from left to right, so a missing name, target or connection skips the
            // download. An empty result from DownloadFile counts as a failure.
            if (bestand.isEmpty() || target.isEmpty() || !FSFtpUnit || !FData ||
                FSFtpUnit->DownloadFile(FData->AccountDocFolder() + bestand, target, true).isEmpty())
                ok = false;
            if (FProgress) FProgress->Step();
        }
    } catch (const std::exception& e) {
        FrDocumentenLogError("ExportClick", e);
        ok = false;
    }
    // Outside the try block, so the progress window also closes after an exception.
    if (FProgress) FProgress->Stop();
    DBGrid1->clearSelection();
    if (!ok)
        FMess->Message(QStringLiteral("Er is een fout opgetreden bij het exporeren naar ") + folder + QStringLiteral("."),
                       3);
}

void TFrDocumenten::FormClick() {
    if (!FData) return;
    TTagInfo info;
    // Cleared first, because DossierId and TrajectId are filled in for product 4 alone.
    TFFormGen::ClearTagInfo(info);
    // Product 99 stands for owners without a service, so there the form type given to Init is
    // used.
    info.FormType = Product == 99 ? FormType : TFCvsComProc::ProdToFormType(Product);
    info.SourceId = SourceId;
    info.Product = Product;
    // Here MasterId is the trajectory, and the dossier is the row that ties this client to it. If
    // the query gives nothing, DossierId stays as ClearTagInfo left it.
    if (Product == 4) {
        db::Query q(&FData->DBConnection);
        if (FData->SetSQL(q, QStringLiteral("Select Ident from traject_deeln where Traject_Id=:P and Client_Id=:C"),
                          {{QStringLiteral("P"), MasterId}, {QStringLiteral("C"), SourceId}}))
            info.DossierId = q.FieldByName(kFrDocumentenIdent).AsInteger();
        info.TrajectId = MasterId;
    }
    const int id = FormGen().FillinSaveForm(info, MasterId, MasterType, DefaultCat, Area, Source, Detail, Prefix, false);
    if (id != 0) {
        // The list is inactive when no category is ticked. Ticking them all opens it, so that the
        // newly saved document can be shown.
        if (QDocs->Active())
            RefreshDocs(id);
        else
            SelectAllCategories();
        // Needed after SelectAllCategories, which does not position on a document; RefreshDocs has
        // already done so.
        if (QDocs->Active()) QDocs->Locate(kFrDocumentenIdent, id);
    }
}

void TFrDocumenten::SignClick() {
    if (QDocs->Active() && !QDocs->IsEmpty()) FrDocumentenObj(FEditDoc).DigitalSign(*QDocs);
}

void TFrDocumenten::AddSignWordClick() {
    if (QDocs->Active() && !QDocs->IsEmpty()) FrDocumentenObj(FEditDoc).AddSignToWord(*QDocs);
}

void TFrDocumenten::PrintSignClick() {
    if (!QDocs->Active() || QDocs->IsEmpty()) return;
    if (!FSignatureRep) FSignatureRep = new TFSignatureRep;
    FSignatureRep->PrintOfDocument(*QDocs);
}

void TFrDocumenten::PrullenbakClick() {
    if (!QDocs->Active()) return;
    // The recycle bin works on the same query as the list, so the search lets go of it first and
    // starts again afterwards.
    FrSearch1->Stop();
    FrDocumentenObj(FPrullenbak).Edit(*QDocs);
    FrSearch1->ReStart(kFrDocumentenIdent);
}

// --- TFDocumenten --------------------------------------------------------------------------------

TFDocumenten::TFDocumenten(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFDocumenten"));
    FrDocumenten1 = new TFrDocumenten(this);
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    BSluiten->setStyleSheet(
        QStringLiteral("QPushButton { background: rgb(61, 162, 237); color: white; font-weight: bold; }"));
    // The frame is stopped before the window closes. Closing the window in another way skips this,
    // and Start then does it after ShowModal.
    connect(BSluiten, &QPushButton::clicked, this, [this] {
        FrDocumenten1->Stop();
        SetModalResult(ui::mrOk);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrDocumenten1, 1);
    layout->addLayout(buttons);
    setStyleSheet(QStringLiteral("TFDocumenten { background: rgb(228, 241, 252); }"));
    ResizeWithinScreen(1274, 560);
}

// Prepares and loads the frame before showing it, then blocks until the window closes. The frame
// is opened for editing, not read-only. Init runs on every call, so one window can serve different
// owners in turn.
void TFDocumenten::Start(int SourceId, int MasterId, int Product, int MasterType, int DocArea, int DocSource,
                         int DocDetail, int FormType, const QString& Prefix, const QString& Titel) {
    setWindowTitle(Titel);
    FrDocumenten1->Init(Prefix, Product, MasterType, DocArea, DocSource, FormType, false);
    FrDocumenten1->Start(SourceId, MasterId, DocDetail);
    ShowModal();
    // Catches the ways of closing that bypass the button; after the button the frame is already
    // stopped and must not be stopped twice.
    if (FrDocumenten1->Started()) FrDocumenten1->Stop();
}
