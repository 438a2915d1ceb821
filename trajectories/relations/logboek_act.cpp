// TFrLogboek_Act and TFLogboek_Act: the action log (actlog) with report texts and documents.
#include "trajectories/relations/logboek_act.h"

#include "trajectories/relations/relations_common.h"
#include "trajectories/edit_logging_act.h"
#include "trajectories/sel_verkoop_traject.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_search.h"
#include "core/data/mess.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "documents/records/signature_rep.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/tab_pager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

// The form's destructor resets this pointer when it refers to the form being destroyed, so it does
// not outlive that form.
TFLogboek_Act* FLogboek_Act = nullptr;

// Shown by ToTrajectClick when LinesToTraject returns false. The text can say nothing was changed
// because that method commits only after the updates of all chosen lines have succeeded.
const QString TFrLogboek_Act::kNotMoved =
    QStringLiteral("De logboek items zijn niet overgezet; er is niets gewijzigd.");

using relations::Ensure;
using relations::F;

namespace {

// Where a sales trajectory's lines and documents live, per kind (0 employer, 1 commissioner).
struct TrajectPlace {
    // Written to actlog.LogType and documenten.Source when a line moves into a trajectory. The
    // Detail of such documents is 5 for both kinds, so it has no field here.
    int logType, docSource;      // the trajectory's own log
    int backType, backSource;    // the relation's log
    // Differs per relation kind, unlike the fixed Detail 5 inside a trajectory.
    int backDetail;
};
// Any value other than 0 counts as commissioner. For TrType 0 the trajectory has log type 1 and
// document source 7, and the way back leads to log type 0, source 6 and detail 11.
TrajectPlace PlaceOf(int TrType) {
    return TrType != 0 ? TrajectPlace{5, 11, 4, 8, 10} : TrajectPlace{1, 7, 0, 6, 11};
}

// Turns a failed write into an exception, so the remaining statements and the Commit of the
// surrounding transaction are skipped and the catch block reports the failure.
void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

}  // namespace

// --- TFrLogboek_Act ------------------------------------------------------------------------------

QString TFrLogboek_Act::LinesSql() {
    // The inner join leaves out a line whose Medw_Id has no row in medewerkers. Lines of the same
    // date are ordered by descending Ident, so the highest key comes first.
    return QStringLiteral(
               "select a.*, %1 UrenStr, %2 longname, "
               "(select count(*) from documenten d where d.MasterType=15 and d.MasterId=a.Ident and d.Deleted=0) DocCount, "
               "if(exists(select 1 from documenten d where d.MasterType=15 and d.MasterId=a.Ident and d.Deleted=0), "
               "'Ja', '') DocStr "
               "from actlog a inner join medewerkers m on m.Ident=a.Medw_Id "
               "where a.Source_Id=:Source and a.LogType=:LogType order by a.Datum desc, a.Ident desc")
        .arg(TFCvsComProc::DBHrsToTime(QStringLiteral("a.Uren")), relations::LongNameSql(QStringLiteral("m")));
}

// The left joins keep a document listed when its category or employee is not found. MasterId
// follows the current log line, while DocSource and DocDetail are fixed when OpenDocs runs.
QString TFrLogboek_Act::DocsSql() {
    // "Deleted=0" comes first and the statement ends in "order by": the recycle bin's shape.
    return QStringLiteral(
               "select d.*, c.Cat DocCat, %1 Longname, if(d.Signed=1, 'Ja', '') strSigned from documenten d "
               "left join enum_doccat c on c.Ident=d.Cat left join medewerkers m on m.Ident=d.Medw_Id "
               "where d.Deleted=0 and d.MasterType=15 and d.MasterId=:MasterId and d.Source=:DocSource "
               "and d.Detail=:DocDetail order by d.Datum desc, d.Ident desc")
        .arg(relations::LongNameSql(QStringLiteral("m")));
}

// Builds queries, grids, menus and signal links only. The queries get their connection in Init and
// their statements in OpenLines, so Init and then Start must follow before the frame shows any
// data.
TFrLogboek_Act::TFrLogboek_Act(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrLogboek_Act"));
    QLog = new db::Query(this);
    QLog->setObjectName(QStringLiteral("QLog"));
    // The list statement joins employees and adds computed columns, so the table and key that
    // edits in the report memo are written to have to be named here.
    QLog->SetUpdateTable(QStringLiteral("actlog"));
    QLog->SetKeyFields(F("Ident"));
    DSLog.SetDataSet(QLog);
    QDoc = new db::Query(this);
    QDoc->setObjectName(QStringLiteral("QDoc"));
    QDoc->SetUpdateTable(QStringLiteral("documenten"));
    QDoc->SetKeyFields(F("Ident"));
    DSDoc.SetDataSet(QDoc);

    FrSearch1 = new TFrSearch(this);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    FrSearch1->hide();
    BZoek = new QToolButton(this);
    BZoek->setObjectName(QStringLiteral("BZoek"));
    BZoek->setText(QStringLiteral("Zoek"));
    BZoek->setToolTip(QStringLiteral("Zoek in alle beschrijving velden"));
    connect(BZoek, &QToolButton::clicked, this, [this] {
        // Searches the report text, which the grid itself does not show as a column. Without an
        // open log there is nothing to search and the click is ignored.
        if (QLog->Active()) FrSearch1->Activate(QLog, F("Beschrijving"), QStringLiteral("Beschrijving"));
    });

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DSLog);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->AddColumn(F("Datum"), F("Datum"), 85, {}, QStringLiteral("dd-MM-yyyy"));
    DBGrid1->AddColumn(F("Omschrijving"), F("Omschrijving"), 300);
    DBGrid1->AddColumn(F("UrenStr"), QStringLiteral("Uren"), 60, Qt::AlignRight);
    DBGrid1->AddColumn(F("longname"), QStringLiteral("Ingevuld door"), 150);
    DBGrid1->AddColumn(F("DocStr"), QStringLiteral("Doc."), 40, Qt::AlignCenter);
    FrSearch1->AttachGrid(DBGrid1);
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this](int) { EditClick(); });

    PageControl1 = new ui::TabPager(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabRapportage = new QWidget(PageControl1);
    TabRapportage->setObjectName(QStringLiteral("TabRapportage"));
    MRapportage = new ui::DBMemo(TabRapportage);
    MRapportage->setObjectName(QStringLiteral("MRapportage"));
    MRapportage->SetDataSource(&DSLog);
    MRapportage->SetDataField(F("Beschrijving"));
    MRapportage->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    // Two filters are needed: focus changes arrive at the memo itself, but mouse events of a
    // scrolling text widget arrive at its viewport. eventFilter tells them apart by the watched
    // object.
    MRapportage->installEventFilter(this);
    MRapportage->viewport()->installEventFilter(this);
    auto* rap = new QVBoxLayout(TabRapportage);
    rap->setContentsMargins(2, 2, 2, 2);
    rap->addWidget(MRapportage);
    TabDocumenten = new QWidget(PageControl1);
    TabDocumenten->setObjectName(QStringLiteral("TabDocumenten"));
    DBGridDoc = new ui::DBGrid(TabDocumenten);
    DBGridDoc->setObjectName(QStringLiteral("DBGridDoc"));
    DBGridDoc->SetDataSource(&DSDoc);
    DBGridDoc->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridDoc->AddColumn(F("Datum"), F("Datum"), 85, {}, QStringLiteral("dd-MM-yyyy"));
    DBGridDoc->AddColumn(F("DocCat"), QStringLiteral("Onderwerp"), 140);
    DBGridDoc->AddColumn(F("strSigned"), QStringLiteral("Bijlage"), 50, Qt::AlignCenter);
    DBGridDoc->AddColumn(F("DocName"), QStringLiteral("Document naam"), 260);
    DBGridDoc->AddColumn(F("Longname"), QStringLiteral("Toegevoegd door"), 150);
    connect(DBGridDoc, &ui::DBGrid::rowDoubleClicked, this, [this](int) { DocOpenClick(); });
    connect(DBGridDoc, &ui::DBGrid::filesDropped, this, [this](const QStringList& files) { StoreDroppedFiles(files); });
    auto* docs = new QVBoxLayout(TabDocumenten);
    docs->setContentsMargins(2, 2, 2, 2);
    docs->addWidget(DBGridDoc);
    PageControl1->AddPage(TabRapportage, QStringLiteral("Rapportage"));
    PageControl1->AddPage(TabDocumenten, QStringLiteral("Documenten"));
    PageControl1->SetBadgeStyle(ui::TabPager::BadgeStyle::Painted);

    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->addWidget(FrSearch1, 1);
    bar->addStretch();
    bar->addWidget(BZoek);
    topLayout->addLayout(bar);
    topLayout->addWidget(DBGrid1, 1);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(PageControl1);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    PopupLog = new QMenu(this);
    PopupLog->setObjectName(QStringLiteral("PopupLog"));
    ActAdd = PopupLog->addAction(QStringLiteral("Logboek item toevoegen"), this, [this] { AddClick(); });
    ActEdit = PopupLog->addAction(QStringLiteral("Logboek item wijzigen"), this, [this] { EditClick(); });
    ActDelete = PopupLog->addAction(QStringLiteral("Logboek item verwijderen (incl. eventuele documenten)"), this,
                                    [this] { DeleteClick(); });
    ActSepTraject = PopupLog->addSeparator();
    ActToWgTraject = PopupLog->addAction(QStringLiteral("Geselecteerde Logboek item overzetten naar een werkgever "
                                                        "inkoop-traject"),
                                         this, [this] { ToTrajectClick(); });
    ActToOpdrTraject = PopupLog->addAction(QStringLiteral("Geselecteerde Logboek item overzetten naar een "
                                                          "opdrachtgever inkoop-traject"),
                                           this, [this] { ToTrajectClick(); });
    // The states are worked out when the menu opens, so they fit the line that is current then.
    // Adding needs only an open log, which may be empty; the other entries need a line.
    connect(PopupLog, &QMenu::aboutToShow, this, [this] {
        ActAdd->setEnabled(QLog->Active());
        for (QAction* a : {ActEdit, ActDelete, ActToWgTraject, ActToOpdrTraject}) a->setEnabled(HasLine());
    });
    relations::PopupOn(DBGrid1, PopupLog);

    PopupDoc = new QMenu(this);
    PopupDoc->setObjectName(QStringLiteral("PopupDoc"));
    ActDocAdd = PopupDoc->addAction(QStringLiteral("Document toevoegen"), this, [this] { DocAddClick(); });
    ActDocEdit = PopupDoc->addAction(QStringLiteral("Document gegevens wijzigen"), this, [this] { DocEditClick(); });
    ActDocDelete = PopupDoc->addAction(QStringLiteral("Document verwijderen"), this, [this] { DocDeleteClick(); });
    ActDocOpen = PopupDoc->addAction(QStringLiteral("Document openen / wijzigen"), this, [this] { DocOpenClick(); });
    PopupDoc->addSeparator();
    ActSign = PopupDoc->addAction(QStringLiteral("Handtekening (digitale bijlage)"), this, [this] { SignClick(); });
    ActAddSignWord = PopupDoc->addAction(QStringLiteral("Handtekening toevoegen aan Word document"), this,
                                         [this] { AddSignWordClick(); });
    ActPrintSign = PopupDoc->addAction(QStringLiteral("Handtekening als bijlage printen"), this,
                                       [this] { PrintSignClick(); });
    PopupDoc->addSeparator();
    ActPrullenbak = PopupDoc->addAction(QStringLiteral("Prullenbak"), this, [this] { PrullenbakClick(); });
    connect(PopupDoc, &QMenu::aboutToShow, this, [this] {
        const bool doc = HasDoc();
        const bool signed_ = doc && QDoc->FieldByName(F("Signed")).AsInteger() == 1;
        ActDocAdd->setEnabled(HasLine());
        for (QAction* a : {ActDocEdit, ActDocDelete, ActDocOpen, ActSign}) a->setEnabled(doc);
        // Without a document the two signature entries stay visible but disabled. With one, an
        // entry that does not apply is hidden: an unsigned document shows neither, a signed one
        // that is not a Word document shows only printing.
        ActPrintSign->setVisible(!doc || signed_);
        ActPrintSign->setEnabled(signed_);
        const bool word = signed_ && TFCvsComProc::IsWordDoc(QDoc->FieldByName(F("DocName")).AsString());
        ActAddSignWord->setVisible(!doc || word);
        ActAddSignWord->setEnabled(word);
        ActPrullenbak->setEnabled(QDoc->Active());
    });
    relations::PopupOn(DBGridDoc, PopupDoc);

    // The documents are read again for each line that becomes current.
    connect(QDoc, &db::Dataset::layoutReset, this, [this] { UpdateBadge(); });
    // A reopened log can turn out empty, and the memo must then become read-only because there is
    // no row to hold its text.
    connect(QLog, &db::Dataset::layoutReset, this, [this] { UpdateReportState(); });
}

// The queries and widgets are child objects that Qt deletes only in the base class destructor,
// after the data source members are gone. The links are therefore cut here, while both sides still
// exist.
TFrLogboek_Act::~TFrLogboek_Act() {
    QDoc->SetMasterSource(nullptr, QString());
    DSDoc.SetDataSet(nullptr);
    DSLog.SetDataSet(nullptr);
}

// Records which log and which documents the frame works on. It must run before Start, because
// OpenLines binds LogType, DocSource and DocDetail and needs the connection that is set here.
void TFrLogboek_Act::Init(int logType, int docSource, int docArea, int docDetail, bool urenReg, bool doc) {
    ui::Frame::Init();
    DBGrid1->clearSelection();
    DBGrid1->SetMultiSelect(true);
    LogType = logType;
    DocSource = docSource;
    DocArea = docArea;
    DocDetail = docDetail;
    UrenReg = urenReg;
    Doc = doc;
    if (FData) {
        QLog->SetConnection(&FData->DBConnection);
        QDoc->SetConnection(&FData->DBConnection);
    }
    // Only the relation logs 0 and 4 can hand lines to a trajectory, each to its own kind. For
    // other log types both entries and their separator disappear. ToTrajectClick tests the same
    // two values.
    ActToWgTraject->setVisible(LogType == 0);
    ActToOpdrTraject->setVisible(LogType == 4);
    ActSepTraject->setVisible(LogType == 0 || LogType == 4);
    // Doc and UrenReg change only what is shown: the statements are the same either way, and the
    // document query is opened even when its page is hidden.
    DBGrid1->setColumnHidden(DBGrid1->ColumnOfField(F("DocStr")), !Doc);
    DBGrid1->setColumnHidden(DBGrid1->ColumnOfField(F("UrenStr")), !UrenReg);
    PageControl1->SetPageVisible(TabDocumenten, Doc);
    DBGridDoc->SetFileDrop(true);
}

// SourceId has to be set before OpenLines, which binds it as the owner of the lines. Every later
// refresh uses the same value.
void TFrLogboek_Act::Start(int Source) {
    SourceId = Source;
    PageControl1->SetCurrentPage(TabRapportage);
    OpenLines();
    ui::Frame::Start();
}

void TFrLogboek_Act::Stop() {
    // Must come first: PostPending does nothing once QLog is closed, so text still being edited in
    // the memo would not be saved.
    PostPending();
    FrSearch1->Stop();
    QDoc->Close();
    QLog->Close();
    ui::Frame::Stop();
}

// Reopens the lines and then the documents, and puts the cursor on LocateId. With 0 no line is
// looked up and the cursor stays where reopening leaves it.
void TFrLogboek_Act::OpenLines(int LocateId) {
    if (!FData) return;
    // The documents are unlinked while the lines are replaced and Locate moves the cursor, so they
    // do not follow positions in between. OpenDocs restores the link once the final line is
    // current.
    QDoc->SetMasterSource(nullptr, QString());
    FData->SetSQL(*QLog, LinesSql(), {{F("Source"), SourceId}, {F("LogType"), LogType}});
    if (LocateId) QLog->Locate(F("Ident"), LocateId);
    OpenDocs();
    UpdateBadge();
    UpdateReportState();
}

// When the log is empty MasterId is bound as 0, so QDoc is opened all the same and the badge and
// the recycle bin entry have an open dataset to work with.
void TFrLogboek_Act::OpenDocs() {
    if (!FData) return;
    // A detail of the lines: read again for each line that becomes current (its MasterId).
    FData->SetSQL(*QDoc, DocsSql(),
                  {{F("MasterId"), HasLine() ? QLog->FieldByName(F("Ident")).AsInteger() : 0},
                   {F("DocSource"), DocSource},
                   {F("DocDetail"), DocDetail}});
    // Only MasterId follows the cursor from here on. A change of DocSource or DocDetail takes
    // effect only when OpenDocs runs again, which is why SetTrajectLog ends with OpenLines.
    QDoc->SetMasterSource(QLog, F("Ident"), F("MasterId"));
}

// The key is read before reopening, as the position is lost with the old rows. On an empty list it
// is 0, which makes OpenLines skip the lookup.
void TFrLogboek_Act::RefreshLines() {
    const int id = HasLine() ? QLog->FieldByName(F("Ident")).AsInteger() : 0;
    OpenLines(id);
}

bool TFrLogboek_Act::HasLine() const { return QLog->Active() && !QLog->IsEmpty(); }
bool TFrLogboek_Act::HasDoc() const { return QDoc->Active() && !QDoc->IsEmpty(); }

// Counts the rows of QDoc rather than using the line's DocCount, so the number matches the grid on
// that page, including its filter on Source and Detail.
void TFrLogboek_Act::UpdateBadge() {
    PageControl1->SetBadge(TabDocumenten, HasDoc() ? QDoc->RecordCount() : 0);
}

void TFrLogboek_Act::UpdateReportState() {
    const bool editable = HasLine();
    MRapportage->setReadOnly(!editable);
    QPalette p = MRapportage->palette();
    p.setColor(QPalette::Base, editable ? QColor(Qt::white) : palette().color(QPalette::Window));
    MRapportage->setPalette(p);
}

// Harmless to call at any time, as it acts only on an open log in edit mode. The click handlers
// call it before an editor or an update statement works on the row, so that memo text is not still
// waiting in the dataset.
void TFrLogboek_Act::PostPending() {
    if (QLog->Active() && QLog->InEditMode()) editdlg::Save(*QLog);
}

bool TFrLogboek_Act::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the memo saves the text without a button. The event is not consumed and still
    // reaches the base class at the end.
    if (watched == MRapportage && event->type() == QEvent::FocusOut) PostPending();
    if (watched == MRapportage->viewport() && event->type() == QEvent::MouseButtonDblClick && HasLine() &&
        !MRapportage->isReadOnly()) {
        Ensure(FEditMemo).EditDSField(&DSLog, F("Beschrijving"), QStringLiteral("Rapportage"));
        // The text editor writes into the dataset field, so the row is saved right away instead of
        // waiting for the memo to lose focus.
        PostPending();
        // Consumes the double click, so the memo does not also handle it as a word selection.
        return true;
    }
    return ui::Frame::eventFilter(watched, event);
}

// Reads the keys cell by cell without moving the cursor, so the linked documents are not read
// again for each line. A closed log gives an empty list.
QList<int> TFrLogboek_Act::LineIds() const {
    QList<int> ids;
    if (!QLog->Active()) return ids;
    const int field = QLog->FieldIndex(F("Ident"));
    for (int r = 0; r < QLog->VisibleRowCount(); ++r) ids << QLog->CellValue(r, field).toInt();
    return ids;
}

void TFrLogboek_Act::AddClick() {
    if (!QLog->Active()) return;
    FrSearch1->Stop();
    DBGrid1->clearSelection();
    PostPending();
    // Insert returns the key of the new line, on which the reopened list is then positioned. With
    // 0 the list is left as it is.
    const int id = Ensure(FEditLogging_Act).Insert(LogType, SourceId, UrenReg);
    if (id) OpenLines(id);
    FrSearch1->ReStart(F("Ident"));
}

void TFrLogboek_Act::EditClick() {
    if (!HasLine()) return;
    PostPending();
    Ensure(FEditLogging_Act).Edit(QLog->FieldByName(F("Ident")).AsInteger(), UrenReg);
    // Runs whatever the outcome of the editor, since the editor gets only the key and not QLog.
    // The changed line is read again, takes its place by date and stays current.
    RefreshLines();
}

void TFrLogboek_Act::DeleteClick() {
    DBGrid1->clearSelection();
    if (!HasLine()) return;
    PostPending();
    // The document query goes along because a line is deleted together with its documents. The
    // list is read again only when Delete reports success.
    if (Ensure(FEditLogging_Act).Delete(*QLog, *QDoc)) RefreshLines();
}

void TFrLogboek_Act::ToTrajectClick() {
    if (!HasLine() || (LogType != 0 && LogType != 4)) return;
    PostPending();
    // Translates the log type to the trajectory kind: 4 becomes 1 (commissioner) and 0 stays 0
    // (employer). A result of 0 means no trajectory was chosen, and nothing is moved.
    const int tr = SelVerkoopTraject().Select(SourceId, LogType == 4 ? 1 : 0);
    if (!tr) return;
    QList<int> ids;
    const QList<int> rows = DBGrid1->SelectedRows();
    // Only a selection of two or more rows counts as a group. With one or no selected row the
    // current line is moved, so the command also works when nothing is highlighted.
    if (rows.size() > 1) {
        const int field = QLog->FieldIndex(F("Ident"));
        for (int r : rows) ids << QLog->CellValue(r, field).toInt();
    } else {
        ids << QLog->FieldByName(F("Ident")).AsInteger();
    }
    if (!LinesToTraject(ids, tr) && FMess) FMess->Message(kNotMoved, 1);
    OpenLines();
    DBGrid1->clearSelection();
}

// Moves lines and their documents in one transaction. From log 0 to trajectory 40, a line gets
// LogType 1 and Source_Id 40, and its documents get Client_Id 40, Source 7 and Detail 5. The line
// keeps its Ident, so MasterId stays valid.
bool TFrLogboek_Act::LinesToTraject(const QList<int>& ids, int TrId) {
    if (!FData || (LogType != 0 && LogType != 4)) return false;
    const TrajectPlace to = PlaceOf(LogType == 4 ? 1 : 0);
    bool ok = true;
    try {
        db::Transaction transaction(FData->DBConnection);
        for (int id : ids) {
            // There is no test on Deleted, so documents in the recycle bin move along and can
            // still be found there from the line's new place.
            Check(FData->WriteQuery(QStringLiteral("update documenten set Client_Id=:Tr, Source=:Source, Detail=5 "
                                                   "where MasterType=15 and MasterId=:Line"),
                                    {{F("Tr"), TrId}, {F("Source"), to.docSource}, {F("Line"), id}}),
                  "documents not moved");
            Check(FData->WriteQuery(QStringLiteral("update actlog set LogType=:Type, Source_Id=:Tr where Ident=:Line"),
                                    {{F("Type"), to.logType}, {F("Tr"), TrId}, {F("Line"), id}}),
                  "line not moved");
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        relations::LogError("TFrLogboek_Act.LinesToTraject", e);
        ok = false;
    }
    // Placed after the try block, so it runs on success and on failure, when the transaction
    // object no longer exists.
    FData->FlushDeferredLog();
    return ok;
}

// Points the frame at the log of one trajectory, replacing what Init and Start had set. Both bulk
// moves use it to load the lines they are about to work through.
void TFrLogboek_Act::SetTrajectLog(int TrId, int TrType) {
    const TrajectPlace place = PlaceOf(TrType);
    SourceId = TrId;
    LogType = place.logType;
    DocSource = place.docSource;
    DocDetail = 5;
    OpenLines();
}

// Turns each line of the trajectory into an hours row of the project, hangs its documents under
// that row and deletes the line. One failing step ends the loop before Commit, and the result is
// false.
bool TFrLogboek_Act::TrajectToProject(int TrId, int ProjectId, int TrType) {
    if (!FData) return false;
    SetTrajectLog(TrId, TrType);
    bool ok = true;
    try {
        db::Transaction transaction(FData->DBConnection);
        db::Query insert(&FData->DBConnection);
        for (QLog->First(); !QLog->Eof(); QLog->Next()) {
            const int line = QLog->FieldByName(F("Ident")).AsInteger();
            // Qt numbers weeks by ISO 8601, so 30 December 2024 falls in week 1. The year is
            // therefore stored through YearOfWeek and not taken from the date directly.
            const QDate datum = QLog->FieldByName(F("Datum")).AsDate();
            // The hours row has one text field for two source fields: title, carriage return,
            // report. "Gesprek" with "Verslag" becomes two lines in Beschrijving.
            const QString text = TFCvsComProc::ReplaceSemiColomn(QLog->FieldByName(F("Omschrijving")).AsString()) +
                                 QChar(13) +
                                 TFCvsComProc::ReplaceSemiColomn(QLog->FieldByName(F("Beschrijving")).AsString());
            // The hours are copied by the server, exactly as stored.
            Check(FData->ExecSQL(insert,
                                 QStringLiteral("insert into logboek (Client_Id, Medw_Id, Source_Id, Datum, Week, Jaar, "
                                                "Beschrijving, Product, Uren) select 0, Medw_Id, :Project, Datum, :Week, "
                                                ":Jaar, :Text, 4, Uren from actlog where Ident=:Line"),
                                 {{F("Project"), ProjectId},
                                  {F("Week"), datum.weekNumber()},
                                  {F("Jaar"), TFCvsComProc::YearOfWeek(datum)},
                                  {F("Text"), text},
                                  {F("Line"), line}}),
                  "hours not written");
            // Taken directly after the insert, because the documents need this key as their new
            // MasterId. Without a valid key the whole move is given up.
            const qint64 hours = insert.LastInsertId();
            Check(hours > 0, "no key of the hours row");
            // The documents change owner type as well as owner: from MasterType 15 with the line's
            // key to MasterType 14 with the key of the hours row. Both must change together, as
            // the keys belong to different tables.
            Check(FData->WriteQuery(QStringLiteral("update documenten set Client_Id=0, Source=5, Detail=5, MasterType=14, "
                                                   "MasterId=:Hours, Source_Id=:Project where MasterType=15 and "
                                                   "MasterId=:Line"),
                                    {{F("Hours"), hours}, {F("Project"), ProjectId}, {F("Line"), line}}),
                  "documents not moved");
            // Must come after the insert, which selects the employee, date and hours from this
            // same row.
            Check(FData->WriteQuery(QStringLiteral("delete from actlog where Ident=:Line"), {{F("Line"), line}}),
                  "line not deleted");
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        relations::LogError("TFrLogboek_Act.TrajectToProject", e);
        ok = false;
    }
    FData->FlushDeferredLog();
    // The lines still loaded no longer match the database after a successful move, so the frame is
    // left closed and needs Start to show a log again.
    QDoc->Close();
    QLog->Close();
    return ok;
}

// The way back from LinesToTraject. WgId is the commissioner's key when TrType is not 0: with
// TrType 1 and WgId 30 a line gets LogType 4 and Source_Id 30, its documents Client_Id 30, Source
// 8 and Detail 10.
bool TFrLogboek_Act::TrajectToWgOpdr(int TrId, int WgId, int TrType) {
    if (!FData) return false;
    SetTrajectLog(TrId, TrType);
    const TrajectPlace place = PlaceOf(TrType);
    // The keys are collected before the first update, so the loop does not depend on the cursor of
    // QLog.
    const QList<int> ids = LineIds();
    bool ok = true;
    try {
        db::Transaction transaction(FData->DBConnection);
        for (int line : ids) {
            Check(FData->WriteQuery(QStringLiteral("update documenten set Client_Id=:Wg, Source=:Source, Detail=:Detail "
                                                   "where MasterType=15 and MasterId=:Line"),
                                    {{F("Wg"), WgId},
                                     {F("Source"), place.backSource},
                                     {F("Detail"), place.backDetail},
                                     {F("Line"), line}}),
                  "documents not moved");
            Check(FData->WriteQuery(QStringLiteral("update actlog set LogType=:Type, Source_Id=:Wg where Ident=:Line"),
                                    {{F("Type"), place.backType}, {F("Wg"), WgId}, {F("Line"), line}}),
                  "line not moved");
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        relations::LogError("TFrLogboek_Act.TrajectToWgOpdr", e);
        ok = false;
    }
    FData->FlushDeferredLog();
    QDoc->Close();
    QLog->Close();
    return ok;
}

// --- documents of the current line ---------------------------------------------------------------

void TFrLogboek_Act::DocAddClick() {
    DBGrid1->clearSelection();
    if (!HasLine()) return;
    PostPending();
    // The value 15 is the MasterType that DocsSql filters on. Together with the line's Ident,
    // DocSource and DocDetail it decides whether the new document appears in this list.
    Ensure(FEditDoc).Insert(*QDoc, SourceId, QLog->FieldByName(F("Ident")).AsInteger(), 15, 0, DocArea, DocSource,
                            DocDetail, QStringLiteral("Alg"), false, false);
    RefreshLines();
}

// Reached by dropping files on the document grid, which Init enables. The files are attached to
// the current log line, so without a line the drop is ignored.
void TFrLogboek_Act::StoreDroppedFiles(const QStringList& Files) {
    DBGrid1->clearSelection();
    if (!HasLine() || Files.isEmpty()) return;
    PostPending();
    Ensure(FEditDoc).InsertDocs(*QDoc, SourceId, QLog->FieldByName(F("Ident")).AsInteger(), 15, 0, DocArea, DocSource,
                                DocDetail, QStringLiteral("Alg"), Files, false, false);
    RefreshLines();
}

void TFrLogboek_Act::DocEditClick() {
    DBGrid1->clearSelection();
    // Needs no RefreshLines, unlike adding and deleting: editing a document's details does not
    // change whether the line has documents.
    if (HasDoc()) Ensure(FEditDoc).Edit(*QDoc, DocArea, false, false);
}

void TFrLogboek_Act::DocDeleteClick() {
    DBGrid1->clearSelection();
    // Refreshes the lines and not just the documents, because the "Doc." column of the line must
    // become empty when its last document goes.
    if (HasDoc() && Ensure(FEditDoc).Delete(*QDoc)) RefreshLines();
}

void TFrLogboek_Act::DocOpenClick() {
    DBGrid1->clearSelection();
    if (HasDoc())
        TFCvsComProc::OpenFtpDocRW(QDoc->FieldByName(F("Bestand")).AsString(), QDoc->FieldByName(F("DocName")).AsString());
}

void TFrLogboek_Act::SignClick() {
    DBGrid1->clearSelection();
    if (HasDoc()) Ensure(FEditDoc).DigitalSign(*QDoc);
}

void TFrLogboek_Act::AddSignWordClick() {
    DBGrid1->clearSelection();
    if (HasDoc()) Ensure(FEditDoc).AddSignToWord(*QDoc);
}

void TFrLogboek_Act::PrintSignClick() {
    DBGrid1->clearSelection();
    if (!HasDoc()) return;
    // Never shown; it only carries the signature image to the report. As a local object it must
    // stay alive until Print returns.
    QLabel picture;
    TFCvsComProc::SetQToImage(*QDoc, F("Sign"), &picture);
    Ensure(FSignatureRep).Print(QDoc->FieldByName(F("SignedBy")).AsString(), QDoc->FieldByName(F("DocName")).AsString(),
                                QDoc->FieldByName(F("Datum")).AsDate(), QDoc->FieldByName(F("SignDate")).AsDate(),
                                &picture);
}

void TFrLogboek_Act::PrullenbakClick() {
    DBGrid1->clearSelection();
    // An open query is enough here, even without rows: a line whose documents have all been
    // deleted is a case where the recycle bin is needed.
    if (!QDoc->Active()) return;
    Ensure(FPrullenbak).Edit(*QDoc);
    // Documents put back from the recycle bin change the line's "Doc." column and the badge, so
    // both are read again.
    RefreshLines();
}

// --- TFLogboek_Act -------------------------------------------------------------------------------

TFLogboek_Act::TFLogboek_Act(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFLogboek_Act"));
    resize(860, 600);
    FrLogboek_Act1 = new TFrLogboek_Act(this);
    FrLogboek_Act1->setObjectName(QStringLiteral("FrLogboek_Act1"));
    BSluiten = new QPushButton(QStringLiteral("Sluiten"), this);
    BSluiten->setObjectName(QStringLiteral("BSluiten"));
    connect(BSluiten, &QPushButton::clicked, this, [this] {
        // Stopping before the form closes saves pending report text. Start then finds the frame
        // already stopped and does not stop it twice.
        FrLogboek_Act1->Stop();
        SetModalResult(2);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSluiten);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrLogboek_Act1, 1);
    layout->addLayout(buttons);
    // Enter is kept from moving the focus or closing the form, so it stays available for new lines
    // in the report memo.
    SetEnterNavigation(false);
    SetEnterAccepts(false);
}

TFLogboek_Act::~TFLogboek_Act() {
    // The comparison keeps the global pointer intact when it refers to another instance of the
    // form.
    if (FLogboek_Act == this) FLogboek_Act = nullptr;
}

void TFLogboek_Act::Start(int SourceId, int LogType, int DocSource, int DocArea, int DocDetail,
                          const QString& LogboekVan, bool UrenReg, bool Doc) {
    // Init comes before Start, since the first load already needs the log type, document place and
    // connection. The lines are loaded before the modal window opens.
    FrLogboek_Act1->Init(LogType, DocSource, DocArea, DocDetail, UrenReg, Doc);
    FrLogboek_Act1->Start(SourceId);
    setWindowTitle(QStringLiteral("Logboek ") + LogboekVan);
    ShowModal();
    // Closed by its title bar or Escape: the frame stops all the same.
    if (FrLogboek_Act1->Started()) FrLogboek_Act1->Stop();
}

bool TFLogboek_Act::TrajectToProject(int TrId, int ProjectId, int TrType) {
    // Works without showing the form. Init is needed for the database connection; the log type and
    // document source match those SetTrajectLog sets afterwards, for TrType 0 the values 1 and 7.
    FrLogboek_Act1->Init(TrType != 0 ? 5 : 1, TrType != 0 ? 11 : 7, 1, 5, true, true);
    return FrLogboek_Act1->TrajectToProject(TrId, ProjectId, TrType);
}

bool TFLogboek_Act::TrajectToWgOpdr(int TrId, int WgId, int TrType) {
    // Loads the trajectory's own log, not the relation's, because the lines are still there. Where
    // they go is decided in the frame's method from TrType.
    FrLogboek_Act1->Init(TrType != 0 ? 5 : 1, TrType != 0 ? 11 : 7, 1, 5, true, true);
    return FrLogboek_Act1->TrajectToWgOpdr(TrId, WgId, TrType);
}
