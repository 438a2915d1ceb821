// TFrUWVJobTraject: the page of one UWV jobcoaching trajectory.
#include "uwv/fr_uwv_job_traject.h"

#include "clients/dossier_parts/edit_afwijzing.h"
#include "clients/dossier_parts/edit_kto.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_opdr.h"
#include "core/ui/help.h"
#include "core/data/mess.h"
#include "core/ui/notes.h"
#include "core/procs/obj_traject.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/format.h"
#include "tasks/edit_dossier_taak.h"
#include "tasks/taken_def.h"
#include "trajectories/select_opdrachtgever.h"
#include "uwv/fr_uwv_workflow.h"
#include "uwv/uwv_job_fact.h"
#include "hours/uwv_kind.h"
#include "invoicing/edit_factuur.h"
#include "uwv/uwv_traject_parts.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <tuple>

namespace {

using uwvjob::Fact;

// Runs the page of one uwvjobtraject row: workflow steps, invoices, documents and the commissioner
// with the contact person. Init sets the connections, Start opens the row in edit and fills the
// controls, and Stop stores them, derives the status and posts. Text fields are bound to the row
// through DS, while check boxes and date pickers are copied by FillControls and StoreControls
// using the flags_ and dates_ lists built in the constructor. Invoice work posts the row first,
// lets uwvjob do the change and then reads the row again. InitStatus silences the click handlers
// during filling, and Started tells Stop whether there is something to save.
const QString kFrUwvJobTrajectIdent = QStringLiteral("Ident");
// Category given to the history lines written when a trajectory is added and when it is deleted.
constexpr int kFrUwvJobTrajectHistCat = 5;
constexpr int kFrUwvJobTrajectNoteGroup = 5;

QDate FrUwvJobTrajectEmpty() { return db::NoDate(); }
// Message answers 6 for yes; closing the question or any other answer counts as no.
bool FrUwvJobTrajectAsk(const QString& text) { return FMess->Message(text, 3, 1) == 6; }

const QString kFrUwvJobTrajectNotMade = QStringLiteral("De factuur is niet aangemaakt.");
const QString kFrUwvJobTrajectConflict = QStringLiteral(
    "De factuur van dit traject is intussen op een andere werkplek gewijzigd. Het traject is opnieuw ingelezen.");
const QString kFrUwvJobTrajectNoUwvOpdr = QStringLiteral(
    "De UWV-opdrachtgever (waar de factuur naar toe moet gaan) is niet ingesteld bij: Programma instellingen");

// Shared by the base page, which receives it in the constructor, and by OfferDoc, so both file
// documents under the same place.
const uwv::DocPlace kFrUwvJobTrajectDocs{TFrUWVJobTraject::kMasterType, TFrUWVJobTraject::kDocArea, TFrUWVJobTraject::kDocSource,
                           TFrUWVJobTraject::kDocDetail};

}  // namespace

// Builds the controls once and fills no data. The local helpers below create each control and at
// the same time register it in steps_, flags_ or dates_, so a new check box or date made through
// them is loaded and stored without further code.
TFrUWVJobTraject::TFrUWVJobTraject(QWidget* parent)
    : uwv::TrajectPage(parent, kFrUwvJobTrajectDocs, "TFrUWVJobTraject.StoreDroppedFiles") {
    setObjectName(QStringLiteral("FrUWVJobTraject1"));
    QTraject = new db::Query(this);
    QClient = new db::Query(this);
    QOpdr = new db::Query(this);
    QCP = new db::Query(this);
    QDocs = new db::Query(this);
    DSDocs.SetDataSet(QDocs);

    const uwv::TrajectHeader h = uwv::MakeTrajectHeader(this);
    TakeHeader(h);
    // The item data 0 and 1 are the values of the Traject column: FillControls looks them up and
    // Kind() returns them.
    cbTraject->addItem(QStringLiteral("Plaatsing"), 0);
    cbTraject->addItem(QStringLiteral("Contract"), 1);

    LKindCheck = new QLabel(this);
    LKindCheck->setObjectName(QStringLiteral("LKindCheck"));

    // The workflow column: one frame per step, its check box and the panel it unfolds.
    PWorkflow = new QWidget(this);
    PWorkflow->setObjectName(QStringLiteral("PWorkflow"));
    Scroll = new QScrollArea(PWorkflow);
    Scroll->setObjectName(QStringLiteral("Scroll"));
    Scroll->setWidgetResizable(true);
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Scroll->setMinimumWidth(380);
    auto* inner = new QWidget(Scroll);
    stack_ = new QVBoxLayout(inner);
    stack_->setContentsMargins(2, 2, 2, 2);
    stack_->setSpacing(2);
    Scroll->setWidget(inner);
    auto* wl = new QVBoxLayout(PWorkflow);
    wl->setContentsMargins(0, 0, 0, 0);
    auto* head = new QLabel(QStringLiteral("Workflow"), PWorkflow);
    head->setStyleSheet(QStringLiteral("font-weight: bold"));
    wl->addWidget(head);
    wl->addWidget(Scroll, 1);

    // Makes one framed step with its check box and the panel ShowPanels folds in and out, and
    // hands both back through the pointers. The panel gets a QFormLayout, which the helpers below
    // rely on in their static_cast.
    auto step = [this, inner](const char* name, const QString& caption, QCheckBox** box, QWidget** band, const char* column) {
        auto* frame = new QFrame(inner);
        frame->setFrameShape(QFrame::StyledPanel);
        auto* l = new QVBoxLayout(frame);
        l->setContentsMargins(4, 2, 4, 2);
        *box = new QCheckBox(caption, frame);
        (*box)->setObjectName(QStringLiteral("cb") + QLatin1String(name));
        l->addWidget(*box);
        *band = new QWidget(frame);
        (*band)->setObjectName(QStringLiteral("P") + QLatin1String(name));
        auto* form = new QFormLayout(*band);
        form->setContentsMargins(12, 0, 0, 2);
        l->addWidget(*band);
        stack_->addWidget(frame);
        steps_.push_back({*box, *band});
        // A step without a column stays out of flags_ and has to be loaded and stored by name, as
        // cbToekenning and cbBeschikking are.
        if (column) flags_.push_back({column, *box});
    };
    // Adds a date picker that is copied to and from its column through dates_. A null column keeps
    // it out of that list, which the pickers for BeschikkingStart and BeschikkingEind need because
    // two of them share one column.
    auto date = [this](QWidget* band, const char* name, const QString& caption, const char* column) {
        QDateEdit* d = uwv::NewDateEdit(band, name);
        static_cast<QFormLayout*>(band->layout())->addRow(caption, d);
        if (column) dates_.push_back({column, d});
        return d;
    };
    // These edits write into the row through DS themselves, so StoreControls has no entry for
    // them. Their input reaches the database when the row is posted.
    auto field = [this](QWidget* band, const char* name, const QString& caption, const char* column, bool readOnly = false) {
        auto* e = new ui::DBEdit(band);
        e->setObjectName(QLatin1String(name));
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(column));
        if (readOnly) uwv::KeepReadOnly(e);
        static_cast<QFormLayout*>(band->layout())->addRow(caption, e);
        return e;
    };
    // A check box inside a panel always has a column, so it goes into flags_ without a test.
    auto tick = [this](QWidget* band, const char* name, const QString& caption, const char* column) {
        auto* c = new QCheckBox(caption, band);
        c->setObjectName(QLatin1String(name));
        static_cast<QFormLayout*>(band->layout())->addRow(c);
        flags_.push_back({column, c});
        return c;
    };
    auto label = [](QWidget* band, const char* name, const QString& caption) {
        auto* l = new QLabel(band);
        l->setObjectName(QLatin1String(name));
        static_cast<QFormLayout*>(band->layout())->addRow(caption, l);
        return l;
    };
    // The button index is the flag value: 0 is "Nee" and 1 is "Ja", which is what ShowInvoices
    // passes to SetValue. The choice is not put in flags_, because the stored flag belongs to the
    // invoice transaction.
    auto invoice = [](QWidget* band, const char* name, const QString& caption) {
        auto* c = new UwvChoice(band, caption, {QStringLiteral("Nee"), QStringLiteral("Ja")});
        c->setObjectName(QLatin1String(name));
        for (int i = 0; i < 2; ++i) c->Button(i)->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        static_cast<QFormLayout*>(band->layout())->addRow(c);
        return c;
    };

    // The order of the step calls is the order on the page, since each one appends its frame to
    // stack_.
    step("Intake", QStringLiteral("Intake/begin? "), &cbIntake, &PIntake, "Intake");
    deIntakeDate = date(PIntake, "deIntakeDate", QStringLiteral("Startdatum:"), "IntakeDate");
    eVerwachteLoad = field(PIntake, "eVerwachteLoad", QStringLiteral("Verwachte caseload uren:"), "Verwachte_load");

    step("InAanvraag", QStringLiteral("In aanvraag? "), &cbInAanvraag, &PAanvraag, "InAanvraag");
    deInAanvraagDate = date(PAanvraag, "deInAanvraagDate", QStringLiteral("Aanvraagdatum:"), "InAanvraagDate");
    eAanvraagnummer = field(PAanvraag, "eAanvraagnummer", QStringLiteral("Aanvraagnummer:"), "Aanvraagnummer");
    cbDocAanvraag = tick(PAanvraag, "cbDocAanvraag", QStringLiteral("Aanvraag jobcoaching"), "DocAanvraag");
    cbDocAO = tick(PAanvraag, "cbDocAO", QStringLiteral("Proefplaats of arbeidsovereenkomst"), "DocAO");
    eBudgetUren = field(PAanvraag, "eBudgetUren", QStringLiteral("Voorlopig urenbudget:"), "BudgetUren");
    // The provisional period has no column of its own: these two pickers and the two of the
    // Beschikking step stand for BeschikkingStart and BeschikkingEind. DecisionDate picks which of
    // the two is stored.
    deVoorlStart = date(PAanvraag, "deVoorlStart", QStringLiteral("Voorlopige startdatum beschikking:"), nullptr);
    deVoorlEind = date(PAanvraag, "deVoorlEind", QStringLiteral("Voorlopige einddatum beschikking:"), nullptr);

    // No column here: StepClicked writes Toekenning into the row at the click, and FillControls
    // and StoreControls handle it by name.
    step("Toekenning", QStringLiteral("Beslissing toekenning jobcoaching? "), &cbToekenning, &PToekenning, nullptr);
    deToekenningStart = date(PToekenning, "deToekenningStart", QStringLiteral("Startdatum:"), "ToekenningStart");
    deToekenningEind = date(PToekenning, "deToekenningEind", QStringLiteral("Einddatum:"), "ToekenningEind");
    // Bound to the same BudgetUren column as eBudgetUren in the application step, so both edits
    // show one value and not a provisional and a granted one.
    eBudgetUren2 = field(PToekenning, "eBudgetUren2", QStringLiteral("Aantal beschikbare uren:"), "BudgetUren");

    step("Beschikking", QStringLiteral("Beschikking? "), &cbBeschikking, &PBeschikking, nullptr);
    deBeschikkingStart = date(PBeschikking, "deBeschikkingStart", QStringLiteral("Startdatum beschikking:"), nullptr);
    deBeschikkingEind = date(PBeschikking, "deBeschikkingEind", QStringLiteral("Einddatum beschikking:"), nullptr);
    eOrderNr = field(PBeschikking, "eOrderNr", QStringLiteral("Ordernummer:"), "OrderNr");
    eOmschrijving = field(PBeschikking, "eOmschrijving", QStringLiteral("Productomschrijving:"), "Omschrijving");
    eDeclaratieNr = field(PBeschikking, "eDeclaratieNr", QStringLiteral("Declaratienummer 1st periode:"), "DeclaratieNr");
    eUWVProdCode = field(PBeschikking, "eUWVProdCode", QStringLiteral("Productcode UWV 1st periode:"), "UWVProdCode");
    eFactuur1Uren = field(PBeschikking, "eFactuur1Uren", QStringLiteral("Te factureren uren:"), "Factuur1Uren");
    deFact1Van = date(PBeschikking, "deFact1Van", QStringLiteral("Periode van:"), "Fact1VanDate");
    deFact1Tot = date(PBeschikking, "deFact1Tot", QStringLiteral("Periode t/m:"), "Fact1TotDate");
    rgFact1 = invoice(PBeschikking, "rgFact1", QStringLiteral("1st periode factuur"));
    LFact1Bedrag = label(PBeschikking, "LFact1Bedrag", QStringLiteral("Bedrag:"));
    // Read-only, like the other two invoice numbers, because the number belongs to the transaction
    // that makes or removes the invoice.
    eFactuur1Nr = field(PBeschikking, "eFactuur1Nr", QStringLiteral("Factuurnummer:"), "Factuur1Nr", true);
    eDeclaratieNr2 = field(PBeschikking, "eDeclaratieNr2", QStringLiteral("Declaratienummer eind:"), "DeclaratieNr2");
    eEindProdCode = field(PBeschikking, "eEindProdCode", QStringLiteral("Productcode UWV eind:"), "EindProdCode");
    eFactuur2Uren = field(PBeschikking, "eFactuur2Uren", QStringLiteral("Te factureren uren:"), "Factuur2Uren");
    deFact2Van = date(PBeschikking, "deFact2Van", QStringLiteral("Periode van:"), "Fact2VanDate");
    deFact2Tot = date(PBeschikking, "deFact2Tot", QStringLiteral("Periode t/m:"), "Fact2TotDate");
    rgFact2 = invoice(PBeschikking, "rgFact2", QStringLiteral("Eindfactuur"));
    LFact2Bedrag = label(PBeschikking, "LFact2Bedrag", QStringLiteral("Bedrag:"));
    eFactuur2Nr = field(PBeschikking, "eFactuur2Nr", QStringLiteral("Factuurnummer:"), "Factuur2Nr", true);

    step("Strippenkaart", QStringLiteral("Strippenkaart? "), &cbStrippenkaart, &PStrippenkaart, "Strippenkaart");
    deStripDate = date(PStrippenkaart, "deStripDate", QStringLiteral("Toegekend op:"), "StripDate");
    cbDocStripOrder = tick(PStrippenkaart, "cbDocStripOrder", QStringLiteral("Inkooporder"), "DocStripOrder");
    cbDocStripBeslissing = tick(PStrippenkaart, "cbDocStripBeslissing", QStringLiteral("Beslissing"), "DocStripBeslissing");
    eFactuur3Uren = field(PStrippenkaart, "eFactuur3Uren", QStringLiteral("Aantal uren:"), "Factuur3Uren");
    eDeclaratieNr3 = field(PStrippenkaart, "eDeclaratieNr3", QStringLiteral("Ordernummer:"), "DeclaratieNr3");
    eStripProdCode = field(PStrippenkaart, "eStripProdCode", QStringLiteral("Productcode UWV:"), "StripProdCode");
    deFact3Van = date(PStrippenkaart, "deFact3Van", QStringLiteral("Periode van:"), "Fact3VanDate");
    deFact3Tot = date(PStrippenkaart, "deFact3Tot", QStringLiteral("Periode t/m:"), "Fact3TotDate");
    rgFact3 = invoice(PStrippenkaart, "rgFact3", QStringLiteral("Strippenkaartfactuur"));
    LFact3Bedrag = label(PStrippenkaart, "LFact3Bedrag", QStringLiteral("Bedrag:"));
    eFactuur3Nr = field(PStrippenkaart, "eFactuur3Nr", QStringLiteral("Factuurnummer:"), "Factuur3Nr", true);

    step("Beeindigd", QStringLiteral("Beeindigd? "), &cbBeeindigd, &PBeeindigd, "Beeindigd");
    deBeeindigdDate = date(PBeeindigd, "deBeeindigdDate", QStringLiteral("Datum:"), "BeeindigdDate");
    cbDocWG = tick(PBeeindigd, "cbDocWG", QStringLiteral("Beoordeling WG"), "DocWG");
    cbDocWN = tick(PBeeindigd, "cbDocWN", QStringLiteral("Beoordeling WN"), "DocWN");
    cbDocRapport = tick(PBeeindigd, "cbDocRapport", QStringLiteral("Verantwoordingsrapportage"), "DocRapport");

    // Not a step: it has no panel and no flag column. Its state is Status 2 in the row, read by
    // FillControls and written by StoreControls.
    cbAfgewezen = new QCheckBox(QStringLiteral("Afgewezen (rechts-klik voor reden)"), inner);
    cbAfgewezen->setObjectName(QStringLiteral("cbAfgewezen"));
    stack_->addWidget(cbAfgewezen);
    BKTO = new QPushButton(QStringLiteral("Klanttevredenheid"), inner);
    BKTO->setObjectName(QStringLiteral("BKTO"));
    stack_->addWidget(BKTO);
    // Takes up the spare height, so folded steps stay together at the top.
    stack_->addStretch();

    // The documents.
    TakeDocs(uwv::MakeTrajectDocs(this, this, &DSDocs));

    auto* body = new QHBoxLayout;
    body->addWidget(PWorkflow);
    body->addWidget(DocGrid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(h.Widget);
    layout->addWidget(LKindCheck);
    layout->addLayout(body, 1);

    using uwv::Guarded;
    for (auto& [box, band] : steps_) {
        // The copy is needed because a lambda cannot capture a structured binding before C++20.
        // The same holds for "which" in the invoice loop below.
        QCheckBox* b = box;
        connect(b, &QCheckBox::clicked, this, Guarded("TFrUWVJobTraject.Step", [this, b] { StepClicked(b); }));
    }
    // These boxes have no panel and are not in steps_, so they are connected separately;
    // StepClicked offers to file the matching document when one is ticked.
    for (QCheckBox* b : {cbDocAanvraag, cbDocAO, cbDocStripOrder, cbDocStripBeslissing, cbDocWG, cbDocWN, cbDocRapport})
        connect(b, &QCheckBox::clicked, this, Guarded("TFrUWVJobTraject.Doc", [this, b] { StepClicked(b); }));
    connect(cbAfgewezen, &QCheckBox::clicked, this, Guarded("TFrUWVJobTraject.Afgewezen", [this] { AfgewezenClicked(); }));
    connect(BKTO, &QPushButton::clicked, this, Guarded("TFrUWVJobTraject.KTO", [this] { BKTOClick(); }));
    // Ties each choice to its Fact, through which uwvjob::Def finds the flag, amount and number
    // columns. ShowInvoices repeats this pairing and must stay equal to it.
    const std::pair<UwvChoice*, Fact> invoices[] = {{rgFact1, Fact::Eerste}, {rgFact2, Fact::Eind}, {rgFact3, Fact::Strip}};
    for (const auto& [group, f] : invoices) {
        const Fact which = f;
        connect(group->Group, &QButtonGroup::idClicked, this,
                Guarded("TFrUWVJobTraject.Invoice", [this, which] { InvoiceClicked(which); }));
    }
    connect(cbOpdr, qOverload<int>(&QComboBox::activated), this, Guarded("TFrUWVJobTraject.Opdr", [this] {
                OpdrChanged(cbOpdr->currentData().toInt());
            }));
    // The chosen contact goes into the row first and is shown after that.
    connect(cbCP, qOverload<int>(&QComboBox::activated), this, Guarded("TFrUWVJobTraject.CP", [this] {
                SetInt("CP_Id", cbCP->currentData().toInt());
                ShowContact();
            }));
    connect(BSearchOpdr, &QToolButton::clicked, this, Guarded("TFrUWVJobTraject.SearchOpdr", [this] { BSearchOpdrClick(); }));
    connect(BClearOpdr, &QToolButton::clicked, this, Guarded("TFrUWVJobTraject.ClearOpdr", [this] { BClearOpdrClick(); }));
    connect(BSearchCP, &QToolButton::clicked, this, Guarded("TFrUWVJobTraject.SearchCP", [this] { BSearchCPClick(); }));
    connect(BClearCP, &QToolButton::clicked, this, Guarded("TFrUWVJobTraject.ClearCP", [this] { BClearCPClick(); }));
    connect(BHelp, &QPushButton::clicked, this, [this] { BHelpClick(); });
    connect(BTerug, &QToolButton::clicked, this, Guarded("TFrUWVJobTraject.Terug", [this] { BTerugClick(); }));
    connect(DocGrid, &ui::DBGrid::rowDoubleClicked, this, Guarded("TFrUWVJobTraject.DocOpen", [this] { DocOpenClick(); }));
    connect(DocToevoegen, &QAction::triggered, this, Guarded("TFrUWVJobTraject.DocAdd", [this] { DocToevoegenClick(); }));
    connect(DocGegevens, &QAction::triggered, this, Guarded("TFrUWVJobTraject.DocEdit", [this] { DocGegevensClick(); }));
    connect(DocVerwijderen, &QAction::triggered, this, Guarded("TFrUWVJobTraject.DocDelete", [this] { DocVerwijderenClick(); }));
    connect(DocOpen, &QAction::triggered, this, Guarded("TFrUWVJobTraject.DocOpen", [this] { DocOpenClick(); }));
}

// The queries are child objects, deleted later by the base destructor, so DS lets go of QTraject
// before that.
TFrUWVJobTraject::~TFrUWVJobTraject() { DS.SetDataSet(nullptr); }

// Has to run before Start, which opens queries on the connections set here. ReturnProc is kept for
// the case that Start ends without a trajectory, and Terug decides whether the back button shows.
// The page stays hidden until Start has filled it.
void TFrUWVJobTraject::Init(ReturnProcT ReturnProc, bool Terug) {
    returnProc_ = std::move(ReturnProc);
    BTerug->setVisible(Terug);
    if (FData)
        for (db::Query* q : {QTraject, QClient, QOpdr, QCP, QDocs}) q->SetConnection(&FData->DBConnection);
    PWorkflow->hide();
    hide();
}

// --- the row -----------------------------------------------------------------------------------

QDate TFrUWVJobTraject::RowDate(const char* field) const {
    // A missing row and an invalid date both give the same empty date, so callers can compare and
    // copy the result without testing it first.
    if (!db::HasRows(QTraject)) return FrUwvJobTrajectEmpty();
    const QDate d = QTraject->FieldByName(QLatin1String(field)).AsDate();
    return d.isValid() ? d : FrUwvJobTrajectEmpty();
}

// Reads the combo box and not the row, so a choice that has not been stored yet already counts,
// for instance in the document titles of StepClicked.
int TFrUWVJobTraject::Kind() const { return cbTraject->currentData().toInt(); }

// The client is part of the condition, so an Ident of another client finds nothing and gives
// false. TrajectId changes on success alone.
bool TFrUWVJobTraject::OpenTraject(int Ident) {
    if (!FData || Ident <= 0) return false;
    FData->SetSQL(*QTraject, QStringLiteral("select * from uwvjobtraject where Ident = :I and Client_Id = :C"),
                  {{QStringLiteral("I"), Ident}, {QStringLiteral("C"), ClientId}});
    if (!db::HasRows(QTraject)) return false;
    TrajectId = Ident;
    return true;
}

// Saves the row and puts it straight back in edit, so the page can be used further. False means no
// row or a refused post, after the message has been shown; the invoice methods stop on it.
bool TFrUWVJobTraject::PostNow() {
    if (!db::HasRows(QTraject)) return false;
    try {
        if (QTraject->InEditMode()) QTraject->Post();
    } catch (const std::exception& e) {
        uwv::LogError("TFrUWVJobTraject.Post", e);
        FMess->Message(editdlg::NotSavedText(e), 1);
        return false;
    }
    QTraject->Edit();
    return true;
}

// Drops what is still in edit, reads the row again by its Ident and reopens it for editing.
// Callers post first, because unsaved input does not survive the Cancel.
void TFrUWVJobTraject::ReloadRow() {
    if (!QTraject->Active()) return;
    if (QTraject->InEditMode()) QTraject->Cancel();
    FData->RefreshLocate(*QTraject, kFrUwvJobTrajectIdent);
    if (db::HasRows(QTraject)) QTraject->Edit();
}

// --- opening and finishing ----------------------------------------------------------------------

void TFrUWVJobTraject::Start(int ClientId_, int TrajectId_) {
    // Started stays false until the last lines, so Stop has nothing to save when opening breaks
    // off halfway.
    ClientId = ClientId_;
    TrajectId = TrajectId_;
    Started = false;
    if (!FData) return;
    int id = TrajectId_;
    // Zero asks for the client's latest trajectory: by application date, then by start of the
    // decision, then by highest Ident. With equal dates, Ident 42 wins from 41.
    if (id == 0) {
        db::Query q(&FData->DBConnection);
        if (FData->SetSQL(q, QStringLiteral("select Ident from uwvjobtraject where Client_Id = :C "
                                            "order by InAanvraagDate desc, BeschikkingStart desc, Ident desc limit 1"),
                          {{QStringLiteral("C"), ClientId}}) &&
            !q.IsEmpty())
            id = q.FieldByName(kFrUwvJobTrajectIdent).AsInteger();
    }
    if (!OpenTraject(id)) {
        TrajectId = 0;
        if (FrUwvJobTrajectAsk(QStringLiteral("Er is voor deze client geen traject aanwezig. Wil je een traject aanmaken? "))) {
            // A trajectory made from this question starts as kind 0, "Plaatsing". Insert returns 0
            // when it fails and has then shown its own message.
            const int made = Insert(*QTraject, ClientId, 0);
            if (made) OpenTraject(made);
        }
        if (!db::HasRows(QTraject)) {
            // Control goes back to the caller through the procedure given to Init; the page itself
            // stays hidden.
            if (returnProc_) returnProc_();
            return;
        }
    }
    FData->SetSQL(*QClient, QStringLiteral("select * from clienten where Ident = :C"), {{QStringLiteral("C"), ClientId}});
    // The row goes into edit before the bound fields are attached, and it stays in edit as long as
    // the page is open.
    QTraject->Edit();
    DS.SetDataSet(QTraject);
    FillOpdr();
    FillCP();
    FData->SetDocArea(kDocArea);
    OpenDocs();
    Scroll->ensureVisible(0, 0);
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    // Kept for the invoices: MakeInvoice receives this name and the notifications end with it.
    clName = FCvsComProc->GetClientNameVl(ClientId);
    FillControls();
    ShowContact();
    Started = true;
    PWorkflow->show();
    show();
}

// Copies the row into the unbound controls. StepClicked, AfgewezenClicked, InvoiceClicked and the
// other handlers that test InitStatus return at once while it is set, so filling cannot write back
// or ask questions.
void TFrUWVJobTraject::FillControls() {
    InitStatus = true;
    // The date stays invalid when the client row or its k_Datum field is absent; the reminder is
    // shown all the same.
    const QDate kcheck = db::HasRows(QClient) && QClient->FindField(QStringLiteral("k_Datum"))
                             ? QClient->FieldByName(QStringLiteral("k_Datum")).AsDate()
                             : QDate();
    LKindCheck->setText(QStringLiteral("Denk aan de kindcheck (laatst gedaan op ") + ui::DateInText(kcheck) +
                        QStringLiteral(")!"));
    // findData gives -1 for a value that is not in the list, and max turns that into the first
    // item, "Plaatsing".
    cbTraject->setCurrentIndex(std::max(0, cbTraject->findData(Int("Traject"))));
    for (const FlagColumn& f : flags_) f.box->setChecked(Int(f.column) != 0);
    cbToekenning->setChecked(Int("Toekenning") != 0);
    cbBeschikking->setChecked(Int("Beschikking") != 0);
    cbAfgewezen->setChecked(Int("Status") == 2);
    for (const DateColumn& d : dates_) d.edit->setDate(RowDate(d.column));
    // Both pairs start from the stored period. DecisionDate depends on this: a picker that differs
    // from the row is one the user, or the Beschikking step, has changed.
    for (QDateEdit* d : {deVoorlStart, deBeschikkingStart}) d->setDate(RowDate("BeschikkingStart"));
    for (QDateEdit* d : {deVoorlEind, deBeschikkingEind}) d->setDate(RowDate("BeschikkingEind"));
    ShowInvoices();
    ShowPanels();
    // Remembered for Finish, which updates the tasks when one of these three dates has changed.
    OldIntakeDate = RowDate("IntakeDate");
    OldBeschikkingStart = RowDate("BeschikkingStart");
    OldBeschikkingEnd = RowDate("BeschikkingEind");
    InitStatus = false;
}

// The intake panel is open whatever its box says; the other panels follow their boxes.
void TFrUWVJobTraject::ShowPanels() {
    for (auto& [box, band] : steps_) band->setVisible(box == cbIntake || box->isChecked());
}

// Shows flag and amount from the row, not from what was clicked. Calling it after an invoice
// action therefore puts a choice back when the user answered no or the action failed.
void TFrUWVJobTraject::ShowInvoices() {
    const std::tuple<UwvChoice*, QLabel*, Fact> groups[] = {
        {rgFact1, LFact1Bedrag, Fact::Eerste}, {rgFact2, LFact2Bedrag, Fact::Eind}, {rgFact3, LFact3Bedrag, Fact::Strip}};
    for (const auto& [group, amount, f] : groups) {
        const uwvjob::FactDef& def = uwvjob::Def(f);
        group->SetValue(Int(def.flag) != 0 ? 1 : 0);
        amount->setText(db::HasRows(QTraject) ? TFEditFactuur::Amount(QTraject->FieldByName(QLatin1String(def.amount))).FormatDutch(2)
                                               : QString());
    }
}

// Chooses between two pickers that stand for one column. The definitive one wins if it differs
// from the stored date, otherwise the provisional one is taken. Stored 1 January, definitive 1
// January and provisional 1 February give 1 February; a definitive date of 1 March gives 1 March
// whatever the provisional one says. With neither changed the result is the stored date.
QDate TFrUWVJobTraject::DecisionDate(const QDate& Definitive, const QDate& Provisional, const QDate& Stored) {
    return Definitive != Stored ? Definitive : Provisional;
}

// Copies the unbound controls into the row and leaves posting to the caller, Finish or PostNow. It
// may run several times while the page is open, as every invoice action calls it and Stop does so
// again.
void TFrUWVJobTraject::StoreControls() {
    if (!db::HasRows(QTraject)) return;
    if (!QTraject->InEditMode()) QTraject->Edit();
    auto F = [this](const char* c) -> db::Field& { return QTraject->FieldByName(QLatin1String(c)); };
    F("Traject").SetAsInteger(Kind());
    for (const FlagColumn& f : flags_) F(f.column).SetAsInteger(f.box->isChecked() ? 1 : 0);
    F("Toekenning").SetAsInteger(cbToekenning->isChecked() ? 1 : 0);
    F("Beschikking").SetAsInteger(cbBeschikking->isChecked() ? 1 : 0);
    for (const DateColumn& d : dates_) F(d.column).SetAsDate(d.edit->date());
    // Both dates are worked out before either column is written, because RowDate has to return the
    // old stored value for the comparison.
    const QDate start = DecisionDate(deBeschikkingStart->date(), deVoorlStart->date(), RowDate("BeschikkingStart"));
    const QDate eind = DecisionDate(deBeschikkingEind->date(), deVoorlEind->date(), RowDate("BeschikkingEind"));
    F("BeschikkingStart").SetAsDate(start);
    F("BeschikkingEind").SetAsDate(eind);
    // The pickers of both steps show the stored period again.
    for (QDateEdit* d : {deVoorlStart, deBeschikkingStart}) d->setDate(start);
    // Without this a second call would undo the first: after a provisional change from 1 January
    // to 1 February, the definitive picker would still show 1 January, differ from the new stored
    // date and win.
    for (QDateEdit* d : {deVoorlEind, deBeschikkingEind}) d->setDate(eind);
    // The invoice flags are not written here: each invoice writes its flag, amount and number in
    // the transaction that makes or removes it.
    if (cbAfgewezen->isChecked()) F("Status").SetAsInteger(2);
}

// Works out Status from the answers, in fixed precedence: rejected gives 2, ended gives 4, then
// the decision and the application count. The input is changed as well: an expired decision sets
// Beeindigd, which Finish writes into the row.
int TFrUWVJobTraject::DeriveStatus(StatusInput& in, const QDate& Today) {
    if (in.Afgewezen) return 2;
    int status = in.Status;
    if (in.Beschikking) {
        // IsActual places the decision period: 0 is treated here as ended and 1 as running, status
        // 3. Any other result leaves it to the intake and application dates.
        switch (TFCvsComProc::IsActual(in.BeschikkingStart, in.BeschikkingEind)) {
        case 0:
            status = 4;
            in.Beeindigd = true;
            break;
        case 1: status = 3; break;
        default:
            // The second test overrides the first, and both dates must lie before today. On 10
            // March, an intake of 1 March and an application of 5 March give 1; with the
            // application on 10 March itself the status is 0. If neither date has passed, the old
            // status stays.
            if (in.IntakeDate < Today) status = 0;
            if (in.InAanvraagDate < Today) status = 1;
            break;
        }
    } else {
        // Without a decision the old status is not kept: a row at 3 whose decision is unticked
        // falls back to 1 when an application is ticked, otherwise to 0.
        status = in.InAanvraag ? 1 : 0;
    }
    // Comes last so that an ended trajectory gets 4 even while its decision period is still
    // running.
    if (in.Beeindigd) status = 4;
    return status;
}

// Hides the page, stores the controls and finishes the row. False means that the row could not be
// saved: the page is shown again and the caller must not move on to another trajectory, as
// NewFollowUp shows.
bool TFrUWVJobTraject::Stop() {
    PWorkflow->hide();
    hide();
    // Nothing was opened, so there is nothing to save and the caller may go on.
    if (!Started || !db::HasRows(QTraject)) {
        Started = false;
        return true;
    }
    try {
        StoreControls();
    } catch (const std::exception& e) {
        uwv::LogError("TFrUWVJobTraject.Stop", e);
    }
    if (Finish()) return true;
    PWorkflow->show();
    show();
    return false;
}

// Derives the status, posts the row and then updates what depends on it outside the row. It reads
// most answers from the row and not from the controls, so StoreControls has to come first, as in
// Stop.
bool TFrUWVJobTraject::Finish() {
    // QTraject is left open on purpose here: the lines after the post still read its fields, and
    // Insert takes the commissioner and contact from it for a follow-up.
    auto close = [this] {
        Started = false;
        QDocs->Close();
        QCP->Close();
        QOpdr->Close();
    };
    if (!db::HasRows(QTraject)) {
        close();
        return true;
    }
    auto F = [this](const char* c) -> db::Field& { return QTraject->FieldByName(QLatin1String(c)); };
    if (QTraject->InEditMode()) {
        StatusInput in;
        in.Afgewezen = cbAfgewezen->isChecked();
        in.Beschikking = F("Beschikking").AsInteger() != 0;
        in.InAanvraag = F("InAanvraag").AsInteger() != 0;
        in.Beeindigd = F("Beeindigd").AsInteger() != 0;
        in.BeschikkingStart = RowDate("BeschikkingStart");
        in.BeschikkingEind = RowDate("BeschikkingEind");
        in.IntakeDate = RowDate("IntakeDate");
        in.InAanvraagDate = RowDate("InAanvraagDate");
        in.Status = F("Status").AsInteger();
        F("Status").SetAsInteger(DeriveStatus(in, QDate::currentDate()));
        // Set when DeriveStatus found the decision expired, so the flag agrees with status 4. It
        // is written as 1 and not cleared here.
        if (in.Beeindigd) F("Beeindigd").SetAsInteger(1);
        try {
            QTraject->Post();
        } catch (const std::exception& e) {
            uwv::LogError("TFrUWVJobTraject.Finish", e);
            FMess->Message(editdlg::NotSavedText(e), 1);
            // A row that no longer exists can never be saved, so the page is closed and the caller
            // may go on. For other refusals the page stays started and the input is kept.
            if (!uwv::RowGone(QStringLiteral("uwvjobtraject"), TrajectId)) return false;
            close();
            return true;
        }
    }
    close();
    const int client = F("Client_Id").AsInteger();
    const int id = F("Ident").AsInteger();
    if (!FObj_UWVJob) FObj_UWVJob = new TFObj_UWVJob;
    // The client's own status is brought up to date after the post, when the new trajectory status
    // is in the database.
    FObj_UWVJob->SetUWVJobStatus(client);
    const QDate intake = RowDate("IntakeDate"), start = RowDate("BeschikkingStart"), eind = RowDate("BeschikkingEind");
    // Tasks are recalculated when the intake or the decision period has moved since FillControls;
    // a change in other fields leaves them alone.
    if (intake != OldIntakeDate || start != OldBeschikkingStart || eind != OldBeschikkingEnd)
        TakenDef().UpdateTraject(client, Product, id);
    // The first period passed runs six months past the end of the decision, the second is the
    // decision itself. addMonths keeps to existing days: 31 August 2024 becomes 28 February 2025.
    TFCvsComProc::CheckLogboek(client, id, Product, start, eind.addMonths(6), start, eind);
    return true;
}

// --- steps ---------------------------------------------------------------------------------------

void TFrUWVJobTraject::StepClicked(QCheckBox* box) {
    // One handler for the steps and the document boxes. Toekenning and Beschikking go into the row
    // at once; the flags in flags_ wait for StoreControls. Documents are offered on ticking, not
    // on unticking.
    if (InitStatus || !db::HasRows(QTraject)) return;
    const bool on = box->isChecked();
    const bool plaatsing = Kind() == 0;
    if (box == cbToekenning) {
        SetInt("Toekenning", on ? 1 : 0);
        if (on) OfferDoc(119, plaatsing ? QStringLiteral("Toekenning Proefplaatsing") : QStringLiteral("Toekenning Contract"));
    } else if (box == cbBeschikking) {
        SetInt("Beschikking", on ? 1 : 0);
        if (on) {
            // The decision takes the award's period, and so do the three invoice periods.
            deBeschikkingStart->setDate(deToekenningStart->date());
            deBeschikkingEind->setDate(deToekenningEind->date());
            // The period text is taken from the award's pickers as shown, even if they are not
            // stored yet. Unticking the box later leaves these texts and the dates as they are.
            const QString period = uwvjob::PeriodText(deToekenningStart->date(), deToekenningEind->date());
            for (const char* c : {"Factuur1Per", "Factuur2Per", "Factuur3Per"}) QTraject->FieldByName(QLatin1String(c)).SetAsString(period);
            OfferDoc(125, plaatsing ? QStringLiteral("Beschikking Proefplaatsing") : QStringLiteral("Beschikking Contract"));
        }
    } else if (box == cbBeeindigd) {
        // This may end in another trajectory being shown, so after it the page can hold a
        // different row.
        BeeindigdClicked();
    } else if (on) {
        // Category and title per document box. Boxes missing from this table, such as cbIntake,
        // pass through the loop without an offer and just fold their panel.
        const std::pair<QCheckBox*, std::pair<int, QString>> offers[] = {
            {cbDocAanvraag, {125, QStringLiteral("Aanvraag jobcoaching")}},
            {cbDocAO, {125, plaatsing ? QStringLiteral("Proefplaats overeenkomst") : QStringLiteral("Arbeidsovereenkomst")}},
            {cbDocStripOrder, {126, QStringLiteral("Inkooporder")}},
            {cbDocStripBeslissing, {142, QStringLiteral("Beslissing")}},
            {cbDocWG, {125, QStringLiteral("Beoordeling WG")}},
            {cbDocWN, {125, QStringLiteral("Beoordeling WN")}},
            {cbDocRapport, {125, QStringLiteral("Verantwoordingsrapportage")}}};
        for (const auto& [b, offer] : offers)
            if (b == box) OfferDoc(offer.first, offer.second);
    }
    ShowPanels();
}

// A no leaves the documents untouched; a yes adds one to this trajectory in the given category.
// The title serves the question and is not passed on.
void TFrUWVJobTraject::OfferDoc(int Category, const QString& Title) {
    if (!db::HasRows(QTraject) || !FrUwvJobTrajectAsk(QStringLiteral("Document ") + Title + QStringLiteral(" opslaan?"))) return;
    uwv::InsertDoc(*QDocs, ClientId, TrajectId, kFrUwvJobTrajectDocs, Category);
}

void TFrUWVJobTraject::AfgewezenClicked() {
    if (InitStatus || !db::HasRows(QTraject)) return;
    // Rejected and ended exclude each other; BeeindigdClicked does the reverse. setChecked does
    // not emit clicked, so neither handler sets off the other.
    if (cbAfgewezen->isChecked()) cbBeeindigd->setChecked(false);
    ShowPanels();
    // The rejection editor works on this same row, so the row has to be in edit before it is
    // handed over.
    if (!QTraject->InEditMode()) QTraject->Edit();
    if (!FEditAfwijzing) FEditAfwijzing = new TFEditAfwijzing;
    FEditAfwijzing->Edit(*QTraject);
}

// Ticking offers a follow-up trajectory, unticking does not. The rejection mark is removed in both
// cases.
void TFrUWVJobTraject::BeeindigdClicked() {
    if (InitStatus || !db::HasRows(QTraject)) return;
    cbAfgewezen->setChecked(false);
    if (cbBeeindigd->isChecked() && FrUwvJobTrajectAsk(QStringLiteral("Wil je een vervolgtraject aanmaken ?"))) NewFollowUp();
}

void TFrUWVJobTraject::NewFollowUp() {
    // Kind and client are read before Stop, while the page still belongs to the ended trajectory;
    // the follow-up gets the same kind.
    const int kind = Kind();
    const int client = ClientId;
    // The ended trajectory is saved and finished before the new one is shown; a refused save
    // keeps it on the page and makes no follow-up.
    if (!Stop()) return;
    if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    const QString text = QStringLiteral("Nieuw vervolgtraject: Er is een nieuw UWVJob-vervolgtraject aangemaakt voor client ") +
                         FCvsComProc->GetClientName(client) + QStringLiteral(" controleer de caseload.");
    // The notification is stored with the follow-up or not at all.
    const int id = Insert(*QTraject, client, kind, [this, &text] { Notify(69, 0, text); });
    // Insert gives 0 when no follow-up was made, and the ended trajectory is then opened again, so
    // the user does not end up on an empty page.
    Start(client, id == 0 ? TrajectId : id);
}

// Stores a notification for the current client, dated today at midnight. When called through
// Insert's Records it runs inside that transaction; the invoice methods call it after their work
// is done.
void TFrUWVJobTraject::Notify(int Category, int Source, const QString& Text) {
    if (!FNotes) {
        // The notes object is created and initialised on first use and then kept in the global.
        FNotes = new TFNotes;
        FNotes->Init();
    }
    FNotes->InsertMelding(kFrUwvJobTrajectNoteGroup, 0, Category, ClientId, Source, QDateTime(QDate::currentDate(), QTime(0, 0)), Text);
}

// The satisfaction form gets the page's own row, QTraject, and is created on first use.
void TFrUWVJobTraject::BKTOClick() {
    if (InitStatus || !db::HasRows(QTraject)) return;
    if (!FEditKTO) FEditKTO = new TFEditKTO;
    FEditKTO->Edit(*QTraject);
}

// --- invoices ------------------------------------------------------------------------------------

void TFrUWVJobTraject::InvoiceClicked(Fact f) {
    // The stored flag decides the direction and not the button that was clicked: 0 leads to making
    // the invoice, anything else to removing it.
    if (InitStatus || !db::HasRows(QTraject)) return;
    if (Int(uwvjob::Def(f).flag) == 0)
        GenerateInvoice(f);
    else
        RemoveInvoice(f);
    // Puts the choice back on the row's state. With flag 0, clicking "Ja" and then declining the
    // question returns it to "Nee".
    ShowInvoices();
}

void TFrUWVJobTraject::GenerateInvoice(Fact f) {
    // The hours, periods and numbers as shown are what the invoice is made from.
    StoreControls();
    // uwvjob gets just the trajectory's Ident, so the shown values have to be in the database
    // before an amount or invoice is worked out. A refused post ends it here.
    if (!PostNow()) return;
    QString question;
    // This question alone carries an amount beforehand; for the other two the amount is told after
    // the invoice has been made.
    if (f == Fact::Strip)
        question = QStringLiteral("Een UWV job coaching Strippenkaartfactuur genereren (Bedrag = € ") +
                   uwvjob::StripAmount(TrajectId).FormatDutch(2) + QStringLiteral(") ?");
    else
        question = f == Fact::Eerste ? QStringLiteral("De UWV job coaching 1st periodefactuur genereren?")
                                     : QStringLiteral("De UWV job coaching Eindfactuur genereren?");
    QString kept;
    try {
        // Gives the number of an invoice that was kept earlier, or an empty text. If the lookup
        // fails nothing is made, because the user could not be told about that invoice.
        kept = uwvjob::KeptInvoice(f, TrajectId);
    } catch (const std::exception& e) {
        uwv::LogError("TFrUWVJobTraject.MakeInvoice", e);
        FMess->Message(kFrUwvJobTrajectNotMade, 1);
        return;
    }
    // Needs an explicit yes (6), and the normal question still follows.
    if (!kept.isEmpty() && FMess->Message(uwv::KeptInvoiceText(kept), 0, 1) != 6) return;
    if (!FrUwvJobTrajectAsk(question)) return;
    uwvjob::Result made;
    bool ok = false;
    try {
        // NoPrincipal and Conflict have their own messages, so their handlers must stay ahead of
        // the general one, which logs and reports any other standard exception.
        made = uwvjob::MakeInvoice({f, TrajectId, clName});
        ok = true;
    } catch (const uwvjob::NoPrincipal&) {
        FMess->Message(kFrUwvJobTrajectNoUwvOpdr, 3);
    } catch (const uwvjob::Conflict&) {
        FMess->Message(kFrUwvJobTrajectConflict, 0);
    } catch (const std::exception& e) {
        uwv::LogError("TFrUWVJobTraject.MakeInvoice", e);
        FMess->Message(kFrUwvJobTrajectNotMade, 1);
    }
    FData->FlushDeferredLog();
    // The row is read again after failure too, since a conflict means that it was changed at
    // another workstation.
    ReloadRow();
    if (!ok) return;
    // Reported besides the result: the invoice has been made, and these hours are over what may be
    // invoiced.
    if (made.OverMinutes > 0)
        FMess->Message(QStringLiteral("Er zijn in deze periode ") +
                           TFEditFactuur::Quantity(static_cast<int>(made.OverMinutes)).FormatDutch(2) +
                           QStringLiteral(" uren te veel geregistreed. Deze uren mogen niet gefactureerd worden."),
                       0);
    if (f == Fact::Eerste)
        FMess->Message(QStringLiteral("De UWV job coaching 1st periodefactuur met een bedrag van € ") + made.Amount.FormatDutch(2) +
                           QStringLiteral(" is gegenereerd."),
                       2);
    else if (f == Fact::Eind)
        FMess->Message(QStringLiteral("UWV job coaching eindfactuur met een bedrag van € ") + made.Amount.FormatDutch(2) +
                           QStringLiteral(" genererend."),
                       2);
    const uwvjob::FactDef& def = uwvjob::Def(f);
    // The notification follows a successful invoice and has the trajectory as its source. It is
    // not part of the invoice's transaction.
    Notify(def.category, TrajectId, QString::fromUtf8(def.made) + clName);
}

// Asks up to two questions: whether to undo the invoicing of this period, and whether the invoice
// found under its number should be deleted as well.
void TFrUWVJobTraject::RemoveInvoice(Fact f) {
    const uwvjob::FactDef& def = uwvjob::Def(f);
    if (!FrUwvJobTrajectAsk(QString::fromUtf8(def.remove1))) return;
    const QString number = QTraject->FieldByName(QLatin1String(def.number)).AsString();
    // The second question is skipped when no invoice with this number is found, and del is then
    // false.
    const bool found = uwvjob::FindInvoice(number) != 0;
    const bool del = found && FrUwvJobTrajectAsk(QString::fromUtf8(def.remove2) + number + QStringLiteral(") ?"));
    // Other input on the page is saved first, because ReloadRow below would drop it.
    StoreControls();
    if (!PostNow()) return;
    bool done = false;
    try {
        uwvjob::RemoveInvoice(f, TrajectId, number, del);
        done = true;
    } catch (const uwvjob::Conflict&) {
        FMess->Message(kFrUwvJobTrajectConflict, 0);
    } catch (const std::exception& e) {
        uwv::LogError("TFrUWVJobTraject.RemoveInvoice", e);
        FMess->Message(QStringLiteral("De factuur is niet verwijderd."), 1);
    }
    FData->FlushDeferredLog();
    ReloadRow();
    // A notification is sent if the invoice itself was deleted; when it was kept, none follows.
    if (done && del) Notify(def.category, TrajectId, QString::fromUtf8(def.removed) + clName);
}

// --- making and deleting -----------------------------------------------------------------------

int TFrUWVJobTraject::Insert(db::Dataset& Q, int Client, int Kind_, const std::function<void()>& Records) {
    // Adds a trajectory with its history line and the caller's Records in one transaction and
    // returns the new Ident, or 0 after a failure that has been reported. If Q stands on a row,
    // its commissioner and contact are taken over, which is how a follow-up inherits them.
    if (!FData) return 0;
    const bool rows = db::HasRows(&Q);
    const int opdr = rows ? Q.FieldByName(QStringLiteral("Opdr_Id")).AsInteger() : 0;
    const int cp = rows ? Q.FieldByName(QStringLiteral("CP_Id")).AsInteger() : 0;
    int id = 0;
    try {
        db::Transaction transaction(FData->DBConnection);
        uwv::Must(FData->WriteQuery(QStringLiteral("insert into uwvjobtraject (Client_Id, Traject, Opdr_Id, CP_Id) values (:C, :K, :O, :P)"),
                               {{QStringLiteral("C"), Client}, {QStringLiteral("K"), Kind_}, {QStringLiteral("O"), opdr},
                                {QStringLiteral("P"), cp}}),
             "trajectory row");
        // Has to come straight after the insert, before the history line and Records write rows of
        // their own.
        id = FData->GetLastIdent();
        uwv::Must(id > 0, "trajectory key");
        uwv::Must(uwv::TrajectHistory(Client, uwv::TrajectLine(id, "toegevoegd."), kFrUwvJobTrajectHistCat), "history line");
        // Runs the caller's extra writes before Commit, so an exception from them also prevents
        // the trajectory.
        uwv::WriteRecords(Records);
        transaction.Commit();
    } catch (const std::exception& e) {
        uwv::LogError("TFrUWVJobTraject.Insert", e);
        // The transaction object is already destroyed when this handler runs, so the flush falls
        // outside it.
        FData->FlushDeferredLog();
        FMess->Message(QStringLiteral("Het traject is niet aangemaakt."), 1);
        return 0;
    }
    FData->FlushDeferredLog();
    // Brings an open Q up to date and onto the new row. An edit still pending in Q is cancelled,
    // so callers save first.
    if (Q.Active()) {
        if (Q.InEditMode()) Q.Cancel();
        TFData::ReFresh(Q);
        Q.Locate(kFrUwvJobTrajectIdent, id);
    }
    return id;
}

// The reason shown when a trajectory with an invoice may not be deleted; handed to DeleteTraject
// together with the lookup of the invoice number.
QString TFrUWVJobTraject::InvoicedText(const QString& FactNr) {
    return QStringLiteral("Dit UWV-jobcoachingtraject kan niet worden verwijderd: er is een factuur voor gemaakt (factuurnummer ") +
           FactNr + QStringLiteral("). De facturen verwijzen naar dit traject.");
}

// Gives the shared delete routine what is particular to this kind of trajectory: the question, the
// invoice check and the steps that clear the dependent rows.
bool TFrUWVJobTraject::Delete(db::Dataset& Q) {
    return uwv::DeleteTraject(
        Q, "TFrUWVJobTraject.Delete", QStringLiteral("UWV-Jobcoaching traject Verwijderen?"), &uwvjob::InvoiceNumberOf,
        &InvoicedText, [](int id, int client) {
            const db::Params p{{QStringLiteral("C"), client}, {QStringLiteral("P"), Product}, {QStringLiteral("I"), id}};
            // Hours in the logbook are kept and just lose their link. Client and product are in
            // the condition as well, so hours of another product with the same Source_Id are not
            // touched.
            uwv::Must(FData->WriteQuery(QStringLiteral("update logboek set Source_Id = 0 where Client_Id = :C and Product = :P "
                                                                 "and Source_Id = :I"),
                                                  p),
                                "hours detached");
            uwv::Must(FData->WriteQuery(QStringLiteral("delete from uwvjob_beoordeling where Ind_Id = :I"), {{QStringLiteral("I"), id}}),
                                "assessments");
            uwv::Must(EditDossierTaak().DelAllTraject(Product, id, client), "dossier tasks");
            uwv::Must(uwv::TrajectHistory(client, uwv::TrajectLine(id, "verwijderd."), kFrUwvJobTrajectHistCat), "history line");
            // The trajectory itself goes last, after the rows that refer to it have been detached
            // or deleted.
            uwv::Must(FData->WriteQuery(QStringLiteral("delete from uwvjobtraject where Ident = :I"), {{QStringLiteral("I"), id}}),
                                "trajectory row");
        });
}

// --- commissioner and contact person -------------------------------------------------------------

void TFrUWVJobTraject::BClearOpdrClick() {
    // The contact person is cleared with the commissioner, so no contact is left without one;
    // OpdrChanged then handles the empty choice.
    SetInt("Opdr_Id", 0);
    SetInt("CP_Id", 0);
    OpdrChanged(0);
}

void TFrUWVJobTraject::BHelpClick() {
    if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_UWV_jobcoaching#Jobcoaching_trajecten"));
}
