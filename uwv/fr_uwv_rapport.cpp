// TFrUWVRapport and TFUWVVoortgangsRep: the UWV re-integration progress report.
#include "uwv/fr_uwv_rapport.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_memo.h"
#include "core/data/icons.h"
#include "core/data/mess.h"
#include "core/procs/obj_traject.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sign.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "tasks/dossier_taak_afh.h"
#include "tasks/taken_def.h"
#include "uwv/fr_uwv_traject.h"
#include "hours/uwv_kind.h"
#include "uwv/uwv_traject_parts.h"
#include "uwv/uwv_report_gen.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

using namespace report;

// Lets the user write the progress answers of one trajectory row and turns them into a PDF filed
// with the client. The page shows one of four answer groups, chosen by the report type, and a list
// of tasks; marking a task as done can also lead to filing. Its File method posts the row and
// passes ids to the report class, which reads the stored data through its own queries. There the
// order is Build, Ask, Count and then preview or File: Build creates the named items, Ask collects
// the signatures, and Count needs the finished content to number the pages.
const QString kFrUwvRapportIdent = QStringLiteral("Ident");
const QString kFrUwvRapportHint = QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen.");
const Font kFrUwvRapportPlain{QStringLiteral("Calibri"), 10};
const Font kFrUwvRapportBold{QStringLiteral("Calibri"), 10, true};
const Font kHead{QStringLiteral("Calibri"), 12, true};
// The layout is drawn to this width and other literals depend on it: the logo ends at 140 + 40 =
// 180 and the client signature labels at 95 + 85 = 180.
constexpr double kFrUwvRapportWidth = 180;

// Decodes as UTF-8 because literals such as "cliënt" hold letters that take more than one byte.
QString FrUwvRapportS(const char* s) { return QString::fromUtf8(s); }
// A null pointer, a closed query and an empty result all count as no row, so callers can test
// before touching fields.
bool HasRow(const db::Dataset* q) { return q && q->Active() && !q->IsEmpty(); }
QString FrUwvRapportWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }
QString FrUwvRapportDmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// A missing row, an unknown column and a null value give an empty string, so the report prints a
// blank instead of failing.
QString FrUwvRapportStr(const db::Dataset& q, const char* c) {
    if (!HasRow(&q)) return {};
    const db::Field* f = q.FindField(QLatin1String(c));
    return f && !f->IsNull() ? f->AsString() : QString();
}

QImage LabelImage(const QLabel& label) {
    const QPixmap pix = label.pixmap();
    return pix.isNull() ? QImage() : pix.toImage();
}

// A bold heading and a growing text under it, chained to parent.
Band& TextBand(Report& r, Band& parent, const QString& name, const QString& heading) {
    // The height of 13 is the memo's top plus its height, 8 + 5. The name is the base for the Head
    // and Memo item names, by which Build later finds the memo, so two bands in one report need
    // different names.
    Band& b = r.AddChild(parent, 13, name);
    b.SetAllowSplit(true);
    b.AddLabel({0, 2, kFrUwvRapportWidth, 5}, heading, name + QStringLiteral("Head")).SetFont(kFrUwvRapportBold);
    b.AddMemo({0, 8, kFrUwvRapportWidth, 5}, QString(), name + QStringLiteral("Memo")).SetFont(kFrUwvRapportPlain);
    return b;
}

}  // namespace

// --- the page ------------------------------------------------------------------------------------

TFrUWVRapport::TFrUWVRapport(QWidget* parent) : TFrUWVAnswers(parent) {
    setObjectName(QStringLiteral("FrUWVRapport1"));
    QReport = new db::Query(this);
    DSReport.SetDataSet(QReport);

    auto* head = new QWidget;
    auto* hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(new QLabel(FrUwvRapportS("Voortgangsrapport type:"), head));
    rgRapportType = new QComboBox(head);
    rgRapportType->setObjectName(QStringLiteral("rgRapportType"));
    // The order is the stored code: index 0 to 3 goes into VR_RapportType as it stands, and
    // ShowGroup and the heading and column tables in Build count the same way. A change of order
    // would give stored rows another type.
    rgRapportType->addItems({FrUwvRapportS("Voortgangsrapport"), FrUwvRapportS("E-mail"), FrUwvRapportS("Telefonisch"), FrUwvRapportS("Voortgangsgesprek")});
    hl->addWidget(rgRapportType);
    hl->addSpacing(20);
    hl->addWidget(new QLabel(FrUwvRapportS("Datum:"), head));
    ERapportDate = new ui::DBDateEdit(head);
    ERapportDate->setObjectName(QStringLiteral("ERapportDate"));
    ERapportDate->SetDataSource(&DSTraject);
    ERapportDate->SetDataField(QStringLiteral("VR_RapportDate"));
    hl->addWidget(ERapportDate);
    hl->addStretch();
    Row(QStringLiteral("Head"), head, QString());

    auto group = [this](const char* name, const char* title) {
        auto* g = new QGroupBox(FrUwvRapportS(title));
        g->setObjectName(QLatin1String(name));
        new QVBoxLayout(g);
        Row(QLatin1String(name), g, QString());
        return g;
    };
    GRapport = group("GRapport", "Rapport-gegevens");
    // The order here is for the page alone; the printed report sets its own, with Aanleiding first
    // and Verzuim last.
    Memo(GRapport, "VR_Verzuim", FrUwvRapportS("Hoe was het verzuim gedurende het traject (tot nu toe)?"));
    Memo(GRapport, "VR_Voortgang", FrUwvRapportS("Re-integratieactiviteiten; Verwachting voortgang:"));
    Memo(GRapport, "VR_Aanleiding", FrUwvRapportS("Aanleiding voor het schrijven van de voortgangsrapportage:"));
    Memo(GRapport, "VR_KlantErvaring", FrUwvRapportS("Hoe ervaart de klant het traject (tot nu toe)?"));
    Memo(GRapport, "VR_HuidigeStand", FrUwvRapportS("Re-integratieactiviteiten; Huidige stand van zaken: "));
    Memo(GRapport, "VR_Activiteit", FrUwvRapportS("Re-integratieactiviteiten; Beschrijving activiteiten: "));
    GEmail = group("GEmail", "e-Mail rapportage");
    Memo(GEmail, "VR_Email", QString());
    GTel = group("GTel", "Telefonische rapportage");
    Memo(GTel, "VR_Tel", QString());
    GGesprek = group("GGesprek", "Voortgangsgesprek");
    Memo(GGesprek, "VR_Gesprek", QString());

    auto* planning = new QGroupBox(FrUwvRapportS("Planning"));
    planning->setObjectName(QStringLiteral("GPlanning"));
    auto* pl = new QVBoxLayout(planning);
    PlanningGrid = new ui::DBGrid(planning);
    PlanningGrid->setObjectName(QStringLiteral("PlanningGrid"));
    PlanningGrid->SetDataSource(&DSReport);
    PlanningGrid->AddColumn(QStringLiteral("Datum"), FrUwvRapportS("Datum"), 90, {}, QStringLiteral("dd-mm-yyyy"));
    PlanningGrid->AddColumn(QStringLiteral("GereedStr"), FrUwvRapportS("Gereed"), 60);
    PlanningGrid->setMinimumHeight(110);
    PlanningGrid->setMaximumHeight(160);
    PlanningGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    pl->addWidget(PlanningGrid);
    Row(QStringLiteral("Planning"), planning, QString());

    BPrintRapport = new QPushButton(FrUwvRapportS("Print voortgangsrapport"));
    BPrintRapport->setObjectName(QStringLiteral("BPrintRapport"));
    AddButtonRow(BPrintRapport);
    body_->addStretch();

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    Dossiertaakafhandelen1 = PopupMenu->addAction(FrUwvRapportS("Dossiertaak afhandelen"));
    Dossiertaakafhandelen1->setObjectName(QStringLiteral("Dossiertaakafhandelen1"));
    Dossiertakenbeheren1 = PopupMenu->addAction(FrUwvRapportS("Dossiertaken beheren"));
    Dossiertakenbeheren1->setObjectName(QStringLiteral("Dossiertakenbeheren1"));

    using uwv::Guarded;
    connect(rgRapportType, &QComboBox::currentIndexChanged, this, [this](int type) {
        // Until started_ is set there is no opened row to write the type to. Guarded returns a
        // callable, hence the extra parentheses that run it at once.
        if (started_) Guarded("TFrUWVRapport.RapportType", [this, type] { RapportTypeChanged(type); })();
    });
    connect(PlanningGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(PlanningGrid->viewport()->mapToGlobal(pos)); });
    // The list is read again just before the menu shows, so the first action is enabled by the
    // present tasks. Managing tasks stays enabled with an empty list, since it works on the
    // trajectory and not on a task row.
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] {
        Updaterep();
        Dossiertaakafhandelen1->setEnabled(HasRow(QReport));
    });
    connect(PlanningGrid, &ui::DBGrid::rowDoubleClicked, this, Guarded("TFrUWVRapport.Afhandelen", [this] { TaakAfhandelen(); }));
    connect(Dossiertaakafhandelen1, &QAction::triggered, this, Guarded("TFrUWVRapport.Afhandelen", [this] { TaakAfhandelen(); }));
    connect(Dossiertakenbeheren1, &QAction::triggered, this, Guarded("TFrUWVRapport.Beheren", [this] { TakenBeheren(); }));
    connect(BPrintRapport, &QPushButton::clicked, this, Guarded("TFrUWVRapport.Print", [this] { PrintClick(); }));
}

// DSReport is a member and is destroyed before the QObject base deletes its child QReport, so the
// link between them is cut first, while both still exist.
TFrUWVRapport::~TFrUWVRapport() { DSReport.SetDataSet(nullptr); }

ui::DBMemo* TFrUWVRapport::Memo(QWidget* Group, const char* Column, const QString& Question) {
    auto* l = static_cast<QVBoxLayout*>(Group->layout());
    if (!Question.isEmpty()) {
        auto* label = new QLabel(Question, Group);
        label->setWordWrap(true);
        l->addWidget(label);
    }
    auto* memo = new ui::DBMemo(Group);
    memo->setObjectName(QStringLiteral("m") + QLatin1String(Column));
    memo->SetDataSource(&DSTraject);
    memo->SetDataField(QLatin1String(Column));
    memo->setToolTip(kFrUwvRapportHint);
    memo->setMinimumHeight(60);
    memo->setMaximumHeight(Question.isEmpty() ? 260 : 90);
    // Mouse events of a scrolling text widget arrive at its viewport, so the filter sits there.
    // The column and question travel along as properties, from which eventFilter learns which
    // field to open.
    memo->viewport()->installEventFilter(this);
    memo->viewport()->setProperty("vrcolumn", QLatin1String(Column));
    memo->viewport()->setProperty("vrquestion", Question);
    l->addWidget(memo);
    return memo;
}

void TFrUWVRapport::Init() {
    TFrUWVAnswers::Init();
    if (FData) QReport->SetConnection(&FData->DBConnection);
}

void TFrUWVRapport::Start(int TrajectId_, int Traject_) {
    started_ = false;
    const bool found = OpenRow(TrajectId_, Traject_);
    const int type = found ? Int(QStringLiteral("VR_RapportType")) : 0;
    {
        // Setting the index would otherwise emit the change signal. Since it is blocked, the group
        // has to be switched by hand below.
        const QSignalBlocker block(rgRapportType);
        // A stored type outside 0 to 3 is shown as 0: a stored 7 selects Voortgangsrapport, and
        // StoreType writes that 0 back at the next save.
        rgRapportType->setCurrentIndex(type >= 0 && type < 4 ? type : 0);
    }
    ShowGroup(rgRapportType->currentIndex());
    Updaterep();
    BPrintRapport->setEnabled(found);
    // Stays false when no row was opened, which makes Stop return at once and the type signal do
    // nothing.
    started_ = found;
}

void TFrUWVRapport::StoreType() {
    if (HasRow(QTraject)) SetInt(QStringLiteral("VR_RapportType"), std::max(0, rgRapportType->currentIndex()));
}

bool TFrUWVRapport::Stop() {
    if (!started_) return true;
    StoreType();
    // A refused post stops the closing unless the row itself has gone, in which case there is
    // nothing left to keep. On false neither dataset is closed here and started_ stays true, so
    // Stop can be tried again.
    if (!PostRow("TFrUWVRapport.Stop") && !uwv::RowGone(QStringLiteral("uwvtraject"), TrajectId)) return false;
    started_ = false;
    CloseRow();
    QReport->Close();
    return true;
}

void TFrUWVRapport::Updaterep() {
    // Without an open trajectory the grid is emptied, so no tasks of an earlier one stay visible.
    if (!FData || !HasRow(QTraject)) {
        QReport->Close();
        return;
    }
    // The current task is remembered by Ident because the query is run again and row positions may
    // shift; 0 stands for no current row. A task that no longer meets the conditions is not found
    // again by Locate.
    const int keep = HasRow(QReport) ? QReport->FieldByName(kFrUwvRapportIdent).AsInteger() : 0;
    // GereedStr is computed in this query for the grid; code that tests the state reads Gereed.
    // The second sort on Ident gives tasks with equal dates a fixed order, highest number first.
    FData->SetSQL(*QReport,
                  QStringLiteral("select dt.*, if(dt.Gereed = 0, 'Nee', 'Ja') as GereedStr from dossier_taken dt "
                                 "where dt.Active <> 0 and dt.Client_Id = :C and dt.Product = 3 and dt.Traject_Id = :T "
                                 "and dt.Cat = 2 order by dt.Datum desc, dt.Ident desc"),
                  {{QStringLiteral("C"), Int(QStringLiteral("Client_Id"))}, {QStringLiteral("T"), TrajectId}});
    if (keep && QReport->Active()) QReport->Locate(kFrUwvRapportIdent, keep);
}

// What gets switched is the row widget around the box, so it is the parent that is shown or hidden
// and not the box alone. A Type outside 0 to 3 would hide the four groups.
void TFrUWVRapport::ShowGroup(int Type) {
    GRapport->parentWidget()->setVisible(Type == 0);
    GEmail->parentWidget()->setVisible(Type == 1);
    GTel->parentWidget()->setVisible(Type == 2);
    GGesprek->parentWidget()->setVisible(Type == 3);
}

// Stores and posts the new type at once instead of waiting for Stop. The post ends the edit state,
// so the row goes back into edit before the other group appears; after a refused post it may still
// be in edit, hence the test.
void TFrUWVRapport::RapportTypeChanged(int Type) {
    StoreType();
    PostRow("TFrUWVRapport.RapportType");
    if (HasRow(QTraject) && !QTraject->InEditMode()) QTraject->Edit();
    ShowGroup(Type);
}

// Takes the uwv record with the lowest Ident when a client has several. The result is 0 when there
// is no row, no record or a failed query.
int TFrUWVRapport::UWVId() const {
    if (!FData || !HasRow(QTraject)) return 0;
    db::Query q(&FData->DBConnection);
    if (!FData->SetSQL(q, QStringLiteral("select Ident from uwv where Client_Id = :C order by Ident limit 1"),
                       {{QStringLiteral("C"), QTraject->FieldByName(QStringLiteral("Client_Id")).AsInteger()}}) ||
        q.IsEmpty())
        return 0;
    return q.FieldByName(kFrUwvRapportIdent).AsInteger();
}

void TFrUWVRapport::File(bool Preview) {
    StoreType();
    // TFUWVVoortgangsRep selects the row afresh by its id, so unposted answers would be absent
    // from the document. A refused post therefore ends the run.
    if (!PostRow("TFrUWVRapport.Print")) return;
    {
        TFUWVVoortgangsRep rep;
        // Print previews and then asks whether to file; Save files without a preview.
        if (Preview)
            rep.Print(UWVId(), TrajectId);
        else
            rep.Save(UWVId(), TrajectId);
    }
    if (HasRow(QTraject) && !QTraject->InEditMode()) QTraject->Edit();
}

void TFrUWVRapport::PrintClick() {
    if (!HasRow(QTraject)) return;
    File(true);
}

void TFrUWVRapport::TaakAfhandelen() {
    if (!HasRow(QTraject) || !HasRow(QReport)) return;
    // Taken before the dialog opens, since Updaterep reloads the query and the cursor may then be
    // on another task.
    const int task = QReport->FieldByName(kFrUwvRapportIdent).AsInteger();
    const bool was = QReport->FieldByName(QStringLiteral("Gereed")).AsInteger() != 0;
    EditDossierTaakAfh().AfHandelen(*QReport);
    Updaterep();
    const bool now = HasRow(QReport) && QReport->Locate(kFrUwvRapportIdent, task) && QReport->FieldByName(QStringLiteral("Gereed")).AsInteger() != 0;
    // Filing is offered just on the change from open to done: with was already true, the question
    // does not come up. File(false) goes straight to saving, as the user has agreed here.
    if (!was && now && FMess->Message(FrUwvRapportS("UWV rapportage opslaan in orvat?"), 3, 1) == 6) File(false);
    Updaterep();
}

void TFrUWVRapport::TakenBeheren() {
    if (!HasRow(QTraject)) return;
    CommitPending();
    TakenDef().Start(false, Int(QStringLiteral("Client_Id")), TFrUWVTraject::Product, TrajectId);
    Updaterep();
}

bool TFrUWVRapport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QString column = watched->property("vrcolumn").toString();
        // The property marks viewports prepared by Memo; their parent is the memo itself. Other
        // watched objects give an empty column and go on to the base class.
        auto* memo = column.isEmpty() ? nullptr : qobject_cast<ui::DBMemo*>(watched->parent());
        if (memo && !memo->isReadOnly() && HasRow(QTraject)) {
            // The large editor works on the field of the row, so text still being typed in the
            // memo has to reach that field first.
            CommitPending();
            if (!FEditMemo) FEditMemo = new TFEditMemo;
            FEditMemo->EditDSField(&DSTraject, column, watched->property("vrquestion").toString());
            if (HasRow(QTraject) && !QTraject->InEditMode()) QTraject->Edit();
            // Swallows the double click, so the memo does not also select a word.
            return true;
        }
    }
    return TFrUWVAnswers::eventFilter(watched, event);
}

// --- the report ---------------------------------------------------------------------------------

TFUWVVoortgangsRep::TFUWVVoortgangsRep()
    : report_(std::make_unique<Report>()),
      quwv_(std::make_unique<db::Query>()),
      qtraject_(std::make_unique<db::Query>()),
      qclient_(std::make_unique<db::Query>()) {
    QUWV = quwv_.get();
    QTraject = qtraject_.get();
    QClient = qclient_.get();
}

// Defaulted here, where Report and db::Query are complete types, as unique_ptr needs that to
// delete them.
TFUWVVoortgangsRep::~TFUWVVoortgangsRep() = default;

QString TFUWVVoortgangsRep::PdfFileName(const QString& ClientNameVl) {
    return TFCvsComProc::LocalDocPath(QString(), TFCvsComProc::StrToPath(ClientNameVl + FrUwvRapportS(" voortgangsrapport.pdf")));
}

// Loads the data and lays out the whole report, with bands for the longer type present even if
// they are switched off. False means there was no data module, uwv record or trajectory; a missing
// client record is not fatal and leaves blanks.
bool TFUWVVoortgangsRep::Build(int UWVId, int TrajectId_) {
    TrajectId = TrajectId_;
    if (!FData) return false;
    for (db::Query* q : {QUWV, QTraject, QClient}) q->SetConnection(&FData->DBConnection);
    if (!FData->SetSQL(*QUWV, QStringLiteral("select * from uwv where Ident = :I"), {{QStringLiteral("I"), UWVId}}) || QUWV->IsEmpty())
        return false;
    if (!FData->SetSQL(*QTraject, QStringLiteral("select * from uwvtraject where Ident = :I"), {{QStringLiteral("I"), TrajectId}}) ||
        QTraject->IsEmpty())
        return false;
    ClientId = QUWV->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    FData->SetSQL(*QClient, QStringLiteral("select * from clienten where Ident = :C"), {{QStringLiteral("C"), ClientId}});
    medw_ = QUWV->FieldByName(QStringLiteral("Verantw1_Id")).AsInteger();
    const int kind = QTraject->FieldByName(QStringLiteral("Traject")).AsInteger();
    const QString kindLabel = TFObj_UWV::TrajectToStr2(kind);
    RepType = QTraject->FieldByName(QStringLiteral("VR_RapportType")).AsInteger();
    clName = TFCvsComProc::MakeSpaceString(1, FrUwvRapportStr(*QClient, "RoepNaam"), FrUwvRapportStr(*QClient, "AchternaamTV"), FrUwvRapportStr(*QClient, "Achternaam"));

    // Starts from a new Report, so bands and item names of an earlier Build do not linger.
    report_ = std::make_unique<Report>();
    Report& r = *report_;
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMargins(15, 10, 15, 10);
    r.SetDefaultFont(kFrUwvRapportPlain);
    const QString title = FrUwvRapportS("UWV voortgangsrapportage: ") + clName;
    r.SetTitle(title);

    Band& header = r.AddBand(BandType::PageHeader, 22, QStringLiteral("PageHeaderBand1"));
    Picture& logo = header.AddPicture({140, 0, 40, 16}, {}, QStringLiteral("QRLogo"));
    header.AddLabel({0, 0, 135, 7}, title, QStringLiteral("QRTitle")).SetFont({QStringLiteral("Calibri"), 14, true});
    header.AddLabel({0, 9, 90, 5}, FrUwvRapportS("Datum opgesteld: ") + FrUwvRapportDmy(QTraject->FieldByName(QStringLiteral("VR_RapportDate")).AsDate()),
                    QStringLiteral("QRDatumOpgesteld"));
    header.AddLabel({95, 9, 12, 5}, FrUwvRapportS("Pagina"), QStringLiteral("QRPagina"));
    header.AddSysData({108, 9, 8, 5}, SysDataKind::PageNumber, {}, QStringLiteral("QRPageNr"));
    // The total is not known until the pages have been laid out; Count completes this caption.
    header.AddLabel({117, 9, 20, 5}, FrUwvRapportS("van "), QStringLiteral("QRTotal"));
    header.AddHorizontalLine(0, 20, kFrUwvRapportWidth);

    Band& footer = r.AddBand(BandType::PageFooter, 8, QStringLiteral("PageFooterBand1"));
    Label& footerText = footer.AddLabel({0, 1, 90, 5}, QString(), QStringLiteral("QRFooter"));
    footer.AddSysData({95, 1, 30, 5}, SysDataKind::PageNumber, FrUwvRapportS("Blz.: "), QStringLiteral("QRBlz"));
    footer.AddSysData({140, 1, 40, 5}, SysDataKind::Date, FrUwvRapportS("Datum: "), QStringLiteral("QRFooterDatum"));
    // Logo and footer text are decoration: a failure to load them is logged and the report goes on
    // without.
    try {
        QPixmap pix;
        if (FIcons) FIcons->SetTitleLogo(pix);
        logo.SetImage(pix.toImage());
        footerText.SetCaption(FSettings ? FSettings->Footer() : QString());
    } catch (const std::exception& e) {
        FData->SysLog(1, FrUwvRapportS("<TFUWVVoortgangsRep.Init>: ") + FrUwvRapportWhat(e));
    }

    // General data.
    QString cpNaam, cpMail;
    {
        db::Query q(&FData->DBConnection);
        if (FData->SetSQL(q, QStringLiteral("select Naam, Email from opdr_cp where Ident = :C"),
                          {{QStringLiteral("C"), QTraject->FieldByName(QStringLiteral("Cp_Id")).AsInteger()}}) &&
            !q.IsEmpty()) {
            cpNaam = q.FieldByName(QStringLiteral("Naam")).AsString();
            cpMail = q.FieldByName(QStringLiteral("Email")).AsString();
        }
    }
    QString mwName, mwFunctie, mwTel, mwMail;
    {
        db::Query q(&FData->DBConnection);
        if (medw_ > 0 && TFCvsComProc::GetMedw(q, medw_)) {
            mwName = FrUwvRapportStr(q, "longname");
            mwFunctie = FUser ? FUser->FunctieToStr(q.FieldByName(QStringLiteral("Functie")).AsInteger()) : QString();
            mwTel = FrUwvRapportStr(q, "TelWerk");
            mwMail = FrUwvRapportStr(q, "EmailWerk");
        }
    }
    QString company;
    try {
        if (FSettings) company = FSettings->BdrNaam();
    } catch (const std::exception& e) {
        FData->SysLog(1, FrUwvRapportS("<TFUWVVoortgangsRep.Init>: ") + FrUwvRapportWhat(e));
    }
    const std::pair<const char*, QString> general[] = {
        {"Client naam:", clName},
        {"BSN:", FrUwvRapportStr(*QClient, "BSN")},
        {"UWV contactpersoon:", cpNaam},
        {"Mail adres:", cpMail},
        {"Bedrijfsnaam:", company},
        {"Contactpersoon:", mwName},
        {"Functie contactpersoon:", mwFunctie},
        {"Tel. contactpersoon:", mwTel},
        {"eMail contactpersoon:", mwMail},
        {"Ordernummer:", FrUwvRapportStr(*QTraject, "OrderNr")},
        {"Soort traject:", kindLabel},
    };
    // Taken from the table, so a new line in it also enlarges the band. With the present 11 lines
    // the band is 9 + 5.5 * 11 = 69.5 high, and the last line runs from 63 to 68.
    const int lines = static_cast<int>(std::size(general));
    Band& title1 = r.AddBand(BandType::Title, 9 + 5.5 * lines, QStringLiteral("TitleBand1"));
    title1.AddLabel({0, 1, kFrUwvRapportWidth, 6}, FrUwvRapportS("Algemene gegevens"), QStringLiteral("QRAlgemeen")).SetFont(kHead);
    for (int i = 0; i < lines; ++i) {
        title1.AddLabel({0, 8 + 5.5 * i, 50, 5}, FrUwvRapportS(general[i].first), QStringLiteral("QRGL%1").arg(i)).SetFont(kFrUwvRapportBold);
        title1.AddLabel({52, 8 + 5.5 * i, kFrUwvRapportWidth - 52, 5}, general[i].second, QStringLiteral("QRG%1").arg(i));
    }

    const bool full = RepType == 0;
    // Finds a memo by the name TextBand gave it, so the band has to be created before its text is
    // set.
    auto memo = [&r](const QString& band) -> report::Memo& { return r.ItemAs<report::Memo>(band + QStringLiteral("Memo")); };
    const char* const headings[] = {"Aanleiding voor het schrijven van de voortgangsrapportage", "Voortgangsrapportage email",
                                    "Telefonische voortgangsrapportage", "Voortgangsgesprek"};
    const char* const texts[] = {"VR_Aanleiding", "VR_Email", "VR_Tel", "VR_Gesprek"};
    // Keeps the index inside the two tables of four above; a RepType of 7 would give 0.
    const int t = RepType >= 0 && RepType < 4 ? RepType : 0;
    Band& text = TextBand(r, title1, QStringLiteral("ChildText"), FrUwvRapportS(headings[t]));
    memo(QStringLiteral("ChildText")).SetText(FrUwvRapportStr(*QTraject, texts[t]));

    // The chosen standard items in definition order, then the trajectory's own.
    auto items = [&](const char* catalogue, const char* link) {
        QStringList out;
        db::Query q(&FData->DBConnection);
        // Table names cannot be bound as parameters and are put into the text, while the ids are
        // bound. The callers below pass fixed names. The condition on Traject leaves out items of
        // another kind, even when they are linked to this trajectory.
        if (FData->SetSQL(q,
                          QStringLiteral("select d.Oms from %1 d join %2 i on i.Source_Id = d.Ident and i.Traject_Id = :T "
                                         "where d.Traject = :K order by d.Nr, d.Oms")
                              .arg(QLatin1String(catalogue), QLatin1String(link)),
                          {{QStringLiteral("T"), TrajectId}, {QStringLiteral("K"), kind}}))
            for (q.First(); !q.Eof(); q.Next()) out << FrUwvRapportS("-  ") + q.FieldByName(QStringLiteral("Oms")).AsString();
        // Source_Id 0 marks an item without a catalogue entry, so its text comes from the link
        // table itself.
        if (FData->SetSQL(q, QStringLiteral("select Item from %1 where Traject_Id = :T and Source_Id = 0 order by Item").arg(QLatin1String(link)),
                          {{QStringLiteral("T"), TrajectId}}))
            for (q.First(); !q.Eof(); q.Next()) out << FrUwvRapportS("-  ") + q.FieldByName(QStringLiteral("Item")).AsString();
        return out;
    };
    Band& res = TextBand(r, text, QStringLiteral("ChildResults"), FrUwvRapportS("Re-integratie resultaten, traject \"") + kindLabel + FrUwvRapportS("\""));
    Band& act = TextBand(r, res, QStringLiteral("ChildActivities"), FrUwvRapportS("Re-integratie activiteiten, traject \"") + kindLabel + FrUwvRapportS("\""));
    if (full) {
        memo(QStringLiteral("ChildResults")).SetLines(items("uwv_resultaat", "uwv_res"));
        memo(QStringLiteral("ChildActivities")).SetLines(items("uwv_activiteit", "uwv_act"));
    }
    Band& desc = r.AddChild(act, 9, QStringLiteral("ChildDescription"));
    desc.AddLabel({0, 2, kFrUwvRapportWidth, 6}, FrUwvRapportS("Re-integratieactiviteiten beschrijving"), QStringLiteral("QRBeschrijving")).SetFont(kHead);
    Band& d1 = TextBand(r, desc, QStringLiteral("ChildActiviteit"), FrUwvRapportS("Beschrijving activiteiten:"));
    memo(QStringLiteral("ChildActiviteit")).SetText(FrUwvRapportStr(*QTraject, "VR_Activiteit"));
    Band& d2 = TextBand(r, d1, QStringLiteral("ChildHuidigeStand"), FrUwvRapportS("Huidige stand van zaken:"));
    memo(QStringLiteral("ChildHuidigeStand")).SetText(FrUwvRapportStr(*QTraject, "VR_HuidigeStand"));
    Band& d3 = TextBand(r, d2, QStringLiteral("ChildVoortgang"), FrUwvRapportS("Verwachting voortgang:"));
    memo(QStringLiteral("ChildVoortgang")).SetText(FrUwvRapportStr(*QTraject, "VR_Voortgang"));
    Band& exp = TextBand(r, d3, QStringLiteral("ChildKlantErvaring"), FrUwvRapportS("Hoe ervaart de klant het traject (tot nu toe)?"));
    memo(QStringLiteral("ChildKlantErvaring")).SetText(FrUwvRapportStr(*QTraject, "VR_KlantErvaring"));
    Band& abs = TextBand(r, exp, QStringLiteral("ChildVerzuim"), FrUwvRapportS("Hoe was het verzuim gedurende het traject (tot nu toe)?"));
    memo(QStringLiteral("ChildVerzuim")).SetText(FrUwvRapportStr(*QTraject, "VR_Verzuim"));
    // The bands are created whatever the type, so the chain and the item names stay the same; here
    // they are merely switched on or off.
    for (Band* b : {&res, &act, &desc, &d1, &d2, &d3, &exp, &abs}) b->SetEnabled(full);

    // The height of 50 holds the signature pictures, which end at 24 + 25 = 49.
    Band& sum = r.AddChild(abs, 50, QStringLiteral("ChildSummary"));
    // Keeps names, date and pictures together on one page.
    sum.SetAllowSplit(false);
    sum.SetEnabled(full);
    sum.AddLabel({0, 4, kFrUwvRapportWidth, 6}, FrUwvRapportS("Tekenen voor gezien en akkoord"), QStringLiteral("QRTekenen")).SetFont(kHead);
    sum.AddLabel({0, 12, 85, 5}, QString(), QStringLiteral("QRMwNaam"));
    sum.AddLabel({0, 18, 85, 5}, QString(), QStringLiteral("QRMwFunctie"));
    sum.AddPicture({0, 24, 70, 25}, {}, QStringLiteral("QRMwSign"));
    sum.AddLabel({95, 12, 85, 5}, QString(), QStringLiteral("QRClSignName"));
    sum.AddLabel({95, 18, 85, 5}, QString(), QStringLiteral("QRClSignDatum"));
    sum.AddPicture({95, 24, 70, 25}, {}, QStringLiteral("QRClSign"));
    FillSignatures();
    return true;
}

void TFUWVVoortgangsRep::FillSignatures() {
    Report& r = *report_;
    // Before Build has made the signature items there is nothing to fill.
    if (!r.FindItem(QStringLiteral("QRMwNaam"))) return;
    auto label = [&r](const char* name) -> Label& { return r.ItemAs<Label>(QLatin1String(name)); };
    QString naam = FrUwvRapportS("Naam: ");
    QString functie;
    if (mwSigned && FData) {
        db::Query q(&FData->DBConnection);
        if (medw_ > 0 && TFCvsComProc::GetMedw(q, medw_)) {
            naam = FrUwvRapportStr(q, "longname");
            functie = FUser ? FUser->FunctieToStr(q.FieldByName(QStringLiteral("Functie")).AsInteger()) : QString();
        }
    }
    label("QRMwNaam").SetCaption(naam);
    label("QRMwFunctie").SetCaption(functie);
    // An empty image replaces a picture from an earlier call, so the signature disappears when the
    // flag is off.
    r.ItemAs<Picture>(QStringLiteral("QRMwSign")).SetImage(mwSigned ? Image1 : QImage());
    label("QRClSignName").SetCaption(Signed ? SignedBy : clName);
    label("QRClSignDatum").SetCaption(Signed ? FrUwvRapportS("Datum: ") + FrUwvRapportDmy(QDate::currentDate()) : FrUwvRapportS("Datum:"));
    r.ItemAs<Picture>(QStringLiteral("QRClSign")).SetImage(Signed ? SignImg : QImage());
}

void TFUWVVoortgangsRep::Count(const char* Where) {
    try {
        // Prepare lays out the pages and returns their number, so it has to run after Ask has set
        // the captions and pictures. An error is logged and not passed on, and the run then
        // continues without a total.
        TotalPages = report_->Prepare();
        report_->ItemAs<Label>(QStringLiteral("QRTotal")).SetCaption(FrUwvRapportS("van ") + QString::number(TotalPages));
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFUWVVoortgangsRep.%1>: ").arg(QLatin1String(Where)) + FrUwvRapportWhat(e));
    }
}

void TFUWVVoortgangsRep::Ask(bool Print) {
    mwSigned = false;
    Signed = false;
    Image1 = QImage();
    SignImg = QImage();
    // Other types have the summary band switched off, so there is nothing to sign.
    if (RepType != 0) return;
    QString company;
    if (FSettings) company = FSettings->BdrNaam();
    mwSigned = FMess->Message(FrUwvRapportS("Document voorzien van een digitale handtekening namens ") + company + FrUwvRapportS("?"), 3, 1) == 6;
    if (mwSigned) {
        // The stored signature is the responsible employee's own, placed only by that employee.
        const bool self = medw_ > 0 && FUser && FUser->UserData.Ident == medw_;
        db::Query q(&FData->DBConnection);
        QLabel image;
        // The test on medw_ above keeps a user number of 0 from matching a report without a
        // responsible employee. mwSigned stays true in this branch, so the name and function are
        // printed without a picture.
        if (!self) {
            QString who;
            if (medw_ > 0 && TFCvsComProc::GetMedw(q, medw_)) who = FrUwvRapportStr(q, "longname");
            FMess->Message(TFUWVReportGen::NotSignerText(who), 2);
        } else if (FData->HasTable(QStringLiteral("medewerkersign")) &&
                   FData->SetSQL(q, QStringLiteral("select HandTekening from medewerkersign where Medw_Id = :M"),
                                 {{QStringLiteral("M"), medw_}}) &&
                   !q.IsEmpty() && TFCvsComProc::SetQToImage(q, QStringLiteral("HandTekening"), &image)) {
            Image1 = LabelImage(image);
        }
    }
    // The client is asked separately: either party can sign without the other.
    if (FMess->Message(Print ? FrUwvRapportS("Document digitaal laten ondertekenen door de cliënt?") : FrUwvRapportS("Document digitaal laten ondertekenen?"), 3,
                       1) == 6) {
        SignedBy = clName;
        if (!FEditSign) FEditSign = new TFEditSign;
        QLabel pad;
        bool empty = true;
        // Confirming the dialog is not enough: with an empty pad the document counts as unsigned.
        // The flag starts as true, so a dialog that leaves it alone has the same result.
        Signed = FEditSign->GetSign(&pad, empty, SignedBy, false) && !empty;
        if (Signed) SignImg = LabelImage(pad);
    }
    FillSignatures();
}

bool TFUWVVoortgangsRep::File() {
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    FileName = PdfFileName(FCvsComProc->GetClientNameVl(ClientId));
    try {
        QDir().mkpath(QFileInfo(FileName).absolutePath());
        TFCvsComProc::SavePDF(*report_, FileName);
    } catch (const std::exception& e) {
        FData->SysLog(1, FrUwvRapportS("<TFUWVVoortgangsRep.SavePDF>: ") + FrUwvRapportWhat(e));
        FMess->Message(FrUwvRapportS("Het voortgangsrapport kon niet als PDF worden gemaakt en is niet in orvat opgeslagen."), 1);
        return false;
    }
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    const int id = FEditDoc->Ins(ClientId, TrajectId, TFrUWVTraject::kMasterType, TFrUWVRapport::kDocCat, TFrUWVTraject::kDocArea,
                                 TFrUWVTraject::kDocSource, TFCvsComProc::ProdToDetailDoc(TFrUWVTraject::Product), 0,
                                 QStringLiteral("Cl"), FileName, false, false, true, true);
    // An id of 0 means that no document record was made. The PDF itself stays on disk, and the
    // message gives the user its path.
    if (id == 0) {
        FData->SysLog(1, FrUwvRapportS("<TFUWVVoortgangsRep.File>: the report was not filed: ") + FileName);
        FMess->Message(FrUwvRapportS("Het voortgangsrapport is niet in orvat opgeslagen. Het document staat in ") + FileName + FrUwvRapportS("."), 1);
        return false;
    }
    return true;
}

void TFUWVVoortgangsRep::Print(int UWVId, int TrajectId_) {
    try {
        // Returns without a message, where Save tells the user that nothing could be made.
        if (!Build(UWVId, TrajectId_)) return;
        // Signatures come before Count, as names and pictures belong to the content that is laid
        // out, and the preview comes last.
        Ask(true);
        Count("StartPrint");
        report_->Preview();
        QApplication::processEvents();
        if (FMess->Message(FrUwvRapportS("Het voorgangsrapport opslaan in orvat?"), 3, 1) != 6) return;
        File();
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(4, FrUwvRapportS("<TFUWVVoortgangsRep.Print>: ") + FrUwvRapportWhat(e));
    }
}

void TFUWVVoortgangsRep::Save(int UWVId, int TrajectId_) {
    try {
        if (!Build(UWVId, TrajectId_)) {
            FMess->Message(FrUwvRapportS("Het voortgangsrapport kon niet worden gemaakt en is niet in orvat opgeslagen."), 1);
            return;
        }
        // No preview and no question about filing from here on: the caller has already settled
        // that, but the signature questions are still asked.
        Ask(false);
        Count("SavePrint");
        File();
    } catch (const std::exception& e) {
        // The error ends here, so the page keeps running. Unlike in Print, the user gets a
        // message, because filing was the whole purpose of the call.
        if (FData) FData->SysLog(1, FrUwvRapportS("<TFUWVVoortgangsRep.Save>: ") + FrUwvRapportWhat(e));
        FMess->Message(FrUwvRapportS("Het voortgangsrapport is niet in orvat opgeslagen."), 1);
    }
}
