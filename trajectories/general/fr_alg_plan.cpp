// TFrAlgTaskTexts, TFrAlgPlan and TFrAlgTrajectEval: the plan and evaluation pages of a general
// trajectory with their dossier tasks and print.
#include "trajectories/general/fr_alg_plan_pages.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/rich_edit.h"
#include "tasks/dossier_taak_afh.h"
#include "tasks/taken_def.h"
#include "trajectories/general/alg_rules.h"
#include "trajectories/general/alg_traject_rep.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Drives the two text pages of a trajectory through one shared base that adds a task list and a
// print row to the memo page. Start opens the trajectory row first and then the tasks filtered on
// client, product, trajectory and the page's Cat. Page values travel one way out: WriteBack puts
// them in the row, a post stores the row, and only then is a report made, because the reports are
// handed the trajectory's id and a title rather than the page's text. Completing a task offers to
// save that same document. Init has to run before Start, since it gives the task query its
// connection.
const QString kAlgPlanIdent = QStringLiteral("Ident");

// Tests in this order so that a null or closed dataset is never asked whether it is empty. Callers
// use it before reading a field of the current row.
bool AlgPlanHasRow(const db::Dataset* q) { return q && q->Active() && !q->IsEmpty(); }

// A menu or button action: an error ends it in the log, never in the caller.
template <class F>
auto AlgPlanGuarded(const char* where, F f) {
    // The lambda keeps the pointer in where, not a copy of the text, so callers must pass
    // something that outlives the connection, such as a string literal.
    return [where, f] {
        try {
            f();
        } catch (const std::exception& e) {
            algtraject::LogError(where, e);
        }
    };
}

}  // namespace

// Cat is fixed for the life of the page: 1 from TFrAlgPlan, 2 from TFrAlgTrajectEval. The derived
// constructors run after this one and rely on PPrint, cbTitel, BPrint and TakenGrid already
// existing.
TFrAlgTaskTexts::TFrAlgTaskTexts(const QString& Name, int C, QWidget* Parent) : TFrAlgTexts(Name, Parent), Cat(C) {
    QTaken = new db::Query(this);
    DSTaken.SetDataSet(QTaken);

    PTaken = new QGroupBox(QStringLiteral("Dossiertaken"), this);
    PTaken->setObjectName(QStringLiteral("PTaken"));
    auto* pl = new QVBoxLayout(PTaken);
    TakenGrid = new ui::DBGrid(PTaken);
    TakenGrid->setObjectName(QStringLiteral("TakenGrid"));
    TakenGrid->SetDataSource(&DSTaken);
    TakenGrid->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 80, {}, QStringLiteral("dd-mm-yyyy"));
    TakenGrid->AddColumn(QStringLiteral("GereedStr"), QStringLiteral("Gereed"), 55);
    TakenGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    pl->addWidget(TakenGrid);
    PTaken->setFixedWidth(190);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    Dossiertaakafhandelen1 = PopupMenu->addAction(QStringLiteral("Dossiertaak afhandelen"));
    Dossiertaakafhandelen1->setObjectName(QStringLiteral("Dossiertaakafhandelen1"));
    Dossiertakenbeheren1 = PopupMenu->addAction(QStringLiteral("Dossiertaken beheren"));
    Dossiertakenbeheren1->setObjectName(QStringLiteral("Dossiertakenbeheren1"));

    PPrint = new QWidget(PText);
    PPrint->setObjectName(QStringLiteral("PPrint"));
    auto* pp = new QHBoxLayout(PPrint);
    pp->setContentsMargins(0, 0, 0, 0);
    pp->addWidget(new QLabel(QStringLiteral("Rapport-titel:"), PPrint));
    cbTitel = new QComboBox(PPrint);
    cbTitel->setObjectName(QStringLiteral("cbTitel"));
    cbTitel->setEditable(true);
    cbTitel->setToolTip(QStringLiteral("Selecteer of vul een titel in"));
    cbTitel->setMinimumWidth(180);
    pp->addWidget(cbTitel);
    BPrint = new QPushButton(PPrint);
    BPrint->setObjectName(QStringLiteral("BPrint"));
    pp->addWidget(BPrint);
    // Index 0 puts the print row ahead of whatever the bottom layout already holds.
    bottom_->insertWidget(0, PPrint);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PTaken);
    layout->addWidget(PText, 1);

    connect(TakenGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(TakenGrid->viewport()->mapToGlobal(pos)); });
    // The tasks are read again just before the menu shows, so completing is offered on the rows as
    // they are now. Managing tasks needs no row, only a loaded trajectory, so the first task can
    // be made from an empty list.
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] {
        OpenTaken();
        Dossiertaakafhandelen1->setEnabled(AlgPlanHasRow(QTaken));
        Dossiertakenbeheren1->setEnabled(Loaded());
    });
    // These log labels are set in the shared constructor, so an error on the evaluation page is
    // logged under the TFrAlgPlan name as well.
    connect(Dossiertaakafhandelen1, &QAction::triggered, this, AlgPlanGuarded("TFrAlgPlan.Afhandelen", [this] { TaakAfhandelen(); }));
    connect(Dossiertakenbeheren1, &QAction::triggered, this, AlgPlanGuarded("TFrAlgPlan.Beheren", [this] { TakenBeheren(); }));
    connect(BPrint, &QPushButton::clicked, this, AlgPlanGuarded("TFrAlgPlan.Print", [this] { PrintClick(); }));
}

// DSTaken is a member and goes before the base class deletes the child query, so the two are
// unlinked here while both still exist.
TFrAlgTaskTexts::~TFrAlgTaskTexts() { DSTaken.SetDataSet(nullptr); }

void TFrAlgTaskTexts::SetTitles(const QStringList& Items, const QString& Default) {
    cbTitel->clear();
    cbTitel->addItems(Items);
    // Comes last because filling an empty combo box selects its first item and shows that text.
    // The default need not be in the list: the evaluation offers "Traject evaluatie" and "Traject
    // eindrapportage" but opens with "Evaluatie".
    cbTitel->setEditText(Default);
}

void TFrAlgTaskTexts::Init() {
    TFrAlgTexts::Init();
    if (FData) QTaken->SetConnection(&FData->DBConnection);
    // Without settings the print row stays hidden, the same as when AlgPrint is off.
    PPrint->setVisible(FSettings && FSettings->AlgPrint());
}

void TFrAlgTaskTexts::Start(int Id) {
    // The base goes first: OpenTaken depends on Loaded, ClientId and TrajectId.
    TFrAlgTexts::Start(Id);
    OpenTaken();
}

// A refused post returns false before anything is closed, so the row and the tasks stay open. With
// nothing loaded there is nothing to write and it just closes.
bool TFrAlgTaskTexts::Stop() {
    if (Loaded()) {
        WriteBack();
        if (!PostRow()) return false;
    }
    CloseRow();
    QTaken->Close();
    return true;
}

void TFrAlgTaskTexts::OpenTaken() {
    if (!FData || !Loaded()) {
        QTaken->Close();
        return;
    }
    // The current task is remembered by Ident because the new result set loses the grid's
    // position; 0 means there was no row to return to.
    const int keep = AlgPlanHasRow(QTaken) ? QTaken->FieldByName(kAlgPlanIdent).AsInteger() : 0;
    // Cat keeps the plan's tasks and the evaluation's apart. Ident breaks the tie between tasks of
    // the same date, so their order is stable.
    FData->SetSQL(*QTaken,
                  QStringLiteral("select dt.*, if(dt.Gereed = 0, 'Nee', 'Ja') as GereedStr from dossier_taken dt "
                                 "where dt.Active <> 0 and dt.Client_Id = :C and dt.Product = :P and dt.Traject_Id = :T "
                                 "and dt.Cat = :Cat order by dt.Datum desc, dt.Ident desc"),
                  {{QStringLiteral("C"), ClientId()},
                   {QStringLiteral("P"), algtraject::kProduct},
                   {QStringLiteral("T"), TrajectId},
                   {QStringLiteral("Cat"), Cat}});
    if (keep && QTaken->Active()) QTaken->Locate(kAlgPlanIdent, keep);
}

void TFrAlgTaskTexts::TaakAfhandelen() {
    if (!Loaded() || !AlgPlanHasRow(QTaken)) return;
    // Ident and state are taken before the dialog, as the reopened query may stand on another row
    // or no longer hold this task.
    const int task = QTaken->FieldByName(kAlgPlanIdent).AsInteger();
    const bool was = QTaken->FieldByName(QStringLiteral("Gereed")).AsInteger() != 0;
    EditDossierTaakAfh().AfHandelen(*QTaken);
    OpenTaken();
    // Only a change from open to done leads to the question. Gereed 0 before and 1 after asks; 1
    // before and 1 after does not; a task that is no longer in the list counts as not done.
    const bool now = AlgPlanHasRow(QTaken) && QTaken->Locate(kAlgPlanIdent, task) &&
                     QTaken->FieldByName(QStringLiteral("Gereed")).AsInteger() != 0;
    if (!was && now && FMess->Message(SaveQuestion(), 3, 1) == 6 && AlgPlanHasRow(QTaken)) {
        WriteBack();
        // The document prints what the page holds.
        if (PostKeepEditing()) SaveDocument();
    }
    OpenTaken();
}

void TFrAlgTaskTexts::TakenBeheren() {
    if (!Loaded()) return;
    CommitPending();
    TakenDef().Start(false, ClientId(), algtraject::kProduct, TrajectId);
    // The task window may have added, changed or removed tasks, so the list is read again.
    OpenTaken();
}

void TFrAlgTaskTexts::PrintClick() {
    if (!Loaded()) return;
    WriteBack();
    // No print follows a refused post, since the report would then be made without the page's
    // latest values.
    if (PostKeepEditing()) PrintDocument();
}

// --- the plan --------------------------------------------------------------------------------------

TFrAlgPlan::TFrAlgPlan(QWidget* parent) : TFrAlgTaskTexts(QStringLiteral("FrAlgPlan1"), 1, parent) {
    top_->addWidget(new QLabel(QStringLiteral("Opgesteld op:"), PText));
    ERapportDatum = new ui::DBDateEdit(PText);
    ERapportDatum->setObjectName(QStringLiteral("ERapportDatum"));
    // This date is bound to its field through DSTraject, unlike the evaluation's EEvalDatum, which
    // is loaded and written by hand in Start and WriteBack.
    ERapportDatum->SetDataSource(&DSTraject);
    ERapportDatum->SetDataField(QStringLiteral("RapportDatum"));
    top_->addWidget(ERapportDatum);
    top_->addStretch();
    AddMemo(QStringLiteral("Aanleiding: waarom wordt deze rapportage geschreven?"), "Aanleiding");
    AddMemo(QStringLiteral("Huidige stand van zaken/Voortgang "), "Situatie");
    AddMemo(QString::fromUtf8("Ervaringen van de cliënt"), "Ervaring");
    AddMemo(QStringLiteral("Conclusie/Aanbevelingen"), "Conclusie");
    fields_->addStretch();
    CBTarief = new QCheckBox(QStringLiteral("Inclusief tarief"), PPrint);
    CBTarief->setObjectName(QStringLiteral("CBTarief"));
    auto* pp = static_cast<QHBoxLayout*>(PPrint->layout());
    // Looks up the button's position so the checkbox lands between the title and the button. The
    // cast holds because the base constructor gave PPrint a QHBoxLayout.
    pp->insertWidget(pp->indexOf(BPrint), CBTarief);
    BPrint->setText(QStringLiteral("Print trajectplan"));
    // The evaluation completes its tasks from the menu only.
    connect(TakenGrid, &ui::DBGrid::rowDoubleClicked, this, AlgPlanGuarded("TFrAlgPlan.Afhandelen", [this] { TaakAfhandelen(); }));
    SetTitles({QStringLiteral("Trajectplan")}, QStringLiteral("Trajectplan"));
}

QString TFrAlgPlan::SaveQuestion() const { return QStringLiteral("Traject-plan opslaan in orvat?"); }

void TFrAlgPlan::PrintDocument() {
    TFAlgTrajectRep rep;
    rep.Print(TrajectId, cbTitel->currentText(), CBTarief->isChecked());
}

void TFrAlgPlan::SaveDocument() {
    TFAlgTrajectRep rep;
    rep.Save(TrajectId, cbTitel->currentText(), CBTarief->isChecked());
}

// --- the evaluation --------------------------------------------------------------------------------

TFrAlgTrajectEval::TFrAlgTrajectEval(QWidget* parent) : TFrAlgTaskTexts(QStringLiteral("FrAlgTrajectEval1"), 2, parent) {
    top_->addWidget(new QLabel(QStringLiteral("Opgesteld op:"), PText));
    EEvalDatum = new QDateEdit(PText);
    EEvalDatum->setObjectName(QStringLiteral("EEvalDatum"));
    EEvalDatum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    EEvalDatum->setCalendarPopup(true);
    EEvalDatum->setMinimumDate(QDate(1900, 1, 1));
    top_->addWidget(EEvalDatum);
    top_->addStretch();
    AddMemo(QStringLiteral("Zijn  de resultaten/doelen behaald?"), "EvalResultaat");
    AddMemo(QStringLiteral("Evaluatie van de activiteiten"), "EvalActiviteit");
    AddMemo(QStringLiteral("Verzuim gedurende het traject"), "EvalVerzuim");
    AddMemo(QStringLiteral("Eindconclusie/Aanbevelingen/Vervolg"), "EvalVervolg");
    fields_->addStretch();
    BPrint->setText(QStringLiteral("Print evaluatie"));
    SetTitles({QStringLiteral("Traject evaluatie"), QStringLiteral("Traject eindrapportage")}, QStringLiteral("Evaluatie"));
}

void TFrAlgTrajectEval::Start(int Id) {
    TFrAlgTaskTexts::Start(Id);
    // Stays invalid when no trajectory is loaded or the field is null or holds NoDate; validity
    // then decides between the stored date and today.
    QDate d;
    if (Loaded()) {
        const db::Field& f = QTraject->FieldByName(QStringLiteral("EvalDatum"));
        if (!f.IsNull() && f.AsDate() != db::NoDate()) d = f.AsDate();
    }
    // Without a date of its own the evaluation is dated today once it is written back.
    EEvalDatum->setDate(d.isValid() ? d : QDate::currentDate());
}

// Copies the date into the row only when it differs, so leaving an unchanged page does not put the
// row in edit mode. A null field never counts as equal: the date shown, today's by default, is
// written even if the user never touched it.
void TFrAlgTrajectEval::WriteBack() {
    if (!Loaded()) return;
    db::Field& f = QTraject->FieldByName(QStringLiteral("EvalDatum"));
    if (!f.IsNull() && f.AsDate() == EEvalDatum->date()) return;
    // The row must be in edit mode before the field is set; one already being edited is left as it
    // is, so pending changes are kept.
    if (!QTraject->InEditMode()) QTraject->Edit();
    f.SetAsDate(EEvalDatum->date());
}

QString TFrAlgTrajectEval::SaveQuestion() const { return QStringLiteral("Traject-rapportage opslaan in orvat?"); }

void TFrAlgTrajectEval::PrintDocument() {
    TFAlgTrajectRep rep;
    rep.PrintEval(TrajectId, cbTitel->currentText());
}

// Uses the evaluation's own report call, which takes no tariff choice, as this page has no such
// checkbox.
void TFrAlgTrajectEval::SaveDocument() {
    TFAlgTrajectRep rep;
    rep.SaveEval(TrajectId, cbTitel->currentText());
}
