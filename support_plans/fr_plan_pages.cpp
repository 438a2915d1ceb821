// TFrPlanPages: the pages and rows the OZL and the WMO-style plan tabs share.
#include "support_plans/fr_plan_pages.h"

#include "clients/dossier_parts/edit_pp.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/fr_search.h"
#include "core/data/mess.h"
#include "documents/frame/select_email_to.h"
#include "documents/library/form_gen.h"
#include "documents/mail/email.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "documents/records/signature_rep.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/pending_edit.h"
#include "platform/ui/tab_pager.h"
#include "platform/ui/track_bar.h"
#include "platform/ui/format.h"
#include "support_plans/plan_editors.h"
#include "support_plans/plan_records.h"
#include "support_plans/plan_ui.h"
#include "tasks/dossier_taak_afh.h"
#include "tasks/taken_def.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

using namespace planui;

namespace {

// Builds the widgets of the support-plan tab and carries data between them and the queries on
// plan, evaluation and agreements. The Build methods make the pages, OpenPlan loads or creates the
// rows, GetPlanFields fills the controls that are not bound to a column, and SavePlan writes those
// back and posts. Memos and edits bound through DSPP, DSEval and DSAfs reach their dataset by
// themselves, which is why rows are kept in edit mode. The Starting flag mutes the change
// handlers. BuildDatumPage must run before BuildPlanning, which passes on its two date pickers.
const QString kFrPlanPagesIdent = QStringLiteral("Ident");
const QString kFrPlanPagesClient = QStringLiteral("Client");
const QString kFrPlanPagesProduct = QStringLiteral("Product");
const QString kNotSaved = QStringLiteral("Het ondersteuningsplan kon niet worden opgeslagen; de wijzigingen staan nog op het "
                                         "scherm. Probeer het opnieuw.");

QAction* FrPlanPagesItem(QMenu* menu, const QString& text, const QString& name) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    return a;
}

// Column name for research i, counted from 0: the first column has no number and the next ones
// start at 2. "Diagnose" gives Diagnose, Diagnose2 and Diagnose3 for i = 0, 1 and 2.
QString ResearchField(const char* base, int i) {
    return i == 0 ? QLatin1String(base) : QLatin1String(base) + QString::number(i + 1);
}

}  // namespace

// The data sources get their datasets and the pager is made here, because the Build methods bind
// controls to the former and add pages to the latter.
TFrPlanPages::TFrPlanPages(const QString& ClassName, QWidget* parent) : QWidget(parent), className_(ClassName) {
    QPP = FrameQuery(this, "QPP", "persoonlijkplan");
    QClient = FrameQuery(this, "QClient", nullptr);
    QEval = FrameQuery(this, "QEval", "eval");
    QAfs = FrameQuery(this, "QAfs", "afspraken");
    QWork = FrameQuery(this, "QWork", nullptr);
    DSPP.SetDataSet(QPP);
    DSEval.SetDataSet(QEval);
    DSAfs.SetDataSet(QAfs);
    pcOnderst = FramePager(this);
}

void TFrPlanPages::Guard(const QString& where, const std::function<void()>& run) { planui::Guard(className_, where, run); }

void TFrPlanPages::Log(const QString& where, const QString& text) const {
    // Without a data module the line is dropped, so logging can be called at any moment.
    if (FData) FData->SysLog(1, QStringLiteral("<") + className_ + QLatin1Char('.') + where + QStringLiteral(">: ") + text);
}

bool TFrPlanPages::PostPending(db::Dataset& Q, const QString& what, bool withInsert) {
    return planui::PostPending(Q, className_, what, withInsert);
}

void TFrPlanPages::BuildDatumPage(const QString& Subject) {
    TabDatum = NewPage(pcOnderst, "TabDatum");
    auto [plan, eval] = Split(TabDatum, Subject, true);
    EPlanDatum = DatePicker(plan, QStringLiteral("EPlanDatum"));
    Labelled(plan, QStringLiteral("Datum opstellen plan:"), EPlanDatum, 0);
    LKindcheck = new QLabel(plan);
    LKindcheck->setObjectName(QStringLiteral("LKindcheck"));
    LKindcheck->setWordWrap(true);
    Box(plan)->addWidget(LKindcheck);
    Box(plan)->addStretch();
    EEvalDatum = DatePicker(eval, QStringLiteral("EEvalDatum"));
    Labelled(eval, QStringLiteral("Datum opstellen evaluatie:"), EEvalDatum, 0);
    Box(eval)->addStretch();
    pcOnderst->AddPage(TabDatum, QStringLiteral("Datum / Planning"));
}

// The three sub-pages differ only in their index. Object names and captions count from 1, while
// the columns go through ResearchField: i = 0 pairs EOnderzoekDate1 with column Onderzoeker, i = 1
// pairs EOnderzoekDate2 with Onderzoeker2. The research dates are not bound to a column;
// GetPlanFields and SavePlan carry them.
void TFrPlanPages::BuildDiagnose(QWidget* plan) {
    rgDiagnose = Radio(plan, QStringLiteral("Diagnosegegevens:"), {QStringLiteral("Ja"), QStringLiteral("Nee")}, "rgDiagnose");
    rgDiagTekst = Radio(plan, QStringLiteral("Selecteer standaard tekst"),
                        {QStringLiteral("Ondersteuningsbehoefte aan de orde zonder vastgestelde diagnose"),
                         QStringLiteral("Geen diagnose bekend, psychodiagnostisch onderzoek volgt")},
                        "rgDiagTekst", true);
    auto* tabs = new QTabWidget(plan);
    tabs->setObjectName(QStringLiteral("pcDiagnose"));
    pcDiagnose = tabs;
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(tabs);
        auto* v = new QVBoxLayout(page);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Naam onderzoeker/instanties:"), Edit(page, ResearchField("Onderzoeker", i), &DSPP));
        EOnderzoekDate[i] = DatePicker(page, QStringLiteral("EOnderzoekDate%1").arg(i + 1));
        cbOnbekend[i] = new QCheckBox(QStringLiteral("Nog onbekend"), page);
        cbOnbekend[i]->setObjectName(QStringLiteral("cbOnbekend%1").arg(i + 1));
        auto* row = new QHBoxLayout;
        row->addWidget(EOnderzoekDate[i]);
        row->addWidget(cbOnbekend[i]);
        row->addStretch();
        form->addRow(QStringLiteral("Datum onderzoek:"), row);
        v->addLayout(form);
        v->addWidget(new QLabel(QStringLiteral("Diagnose:"), page));
        v->addWidget(Memo(page, QStringLiteral("MDiagnose%1").arg(i + 1), &DSPP, ResearchField("Diagnose", i)), 1);
        tabs->addTab(page, QStringLiteral("Diagnose %1").arg(i + 1));
        // The lambda outlives the loop, so it captures this pointer by value instead of the index.
        // With the picker as context object, the connection ends when the picker is destroyed.
        QDateEdit* picker = EOnderzoekDate[i];
        connect(cbOnbekend[i], &QCheckBox::toggled, picker, [picker](bool unknown) { picker->setEnabled(!unknown); });
    }
    Box(plan)->addWidget(tabs, 1);
    // idClicked is emitted for a click by the user, not for setChecked; the Starting test also
    // keeps the visibility rules from running during loading.
    connect(rgDiagnose, &QButtonGroup::idClicked, this, [this](int) {
        if (!Starting) SetVisibility();
    });
}

// PlanMemos holds pairs of label and object name; PlanFields holds the matching columns by
// position, so both lists must keep the same order.
void TFrPlanPages::BuildResultaten(QWidget* Page, const std::vector<std::pair<QString, QString>>& PlanMemos,
                                   const QStringList& PlanFields) {
    auto [plan, eval] = Split(Page, QString());
    PAfsPlan = plan;
    PAfsEval = eval;
    plan->setObjectName(QStringLiteral("PAfsPlan"));
    eval->setObjectName(QStringLiteral("PAfsEval"));
    GridAfs = new ui::DBGrid(plan);
    GridAfs->setObjectName(QStringLiteral("GridAfs"));
    GridAfs->SetDataSource(&DSAfs);
    GridAfs->AddColumn(QStringLiteral("Afspraak"), QStringLiteral("Resultaatafspraak"), 400);
    GridAfs->setSelectionBehavior(QAbstractItemView::SelectRows);
    Box(plan)->addWidget(GridAfs, 1);
    PAfsMemos = new QWidget(plan);
    PAfsMemos->setObjectName(QStringLiteral("PAfsMemos"));
    new QVBoxLayout(PAfsMemos);
    PAfsMemos->layout()->setContentsMargins(0, 0, 0, 0);
    // value() gives an empty field name when PlanFields is shorter than PlanMemos, where at()
    // would assert.
    for (size_t k = 0; k < PlanMemos.size(); ++k)
        Labelled(PAfsMemos, PlanMemos[k].first, Memo(PAfsMemos, PlanMemos[k].second, &DSAfs, PlanFields.value(int(k))));
    Box(plan)->addWidget(PAfsMemos, 2);
    // Starting is handed over as a lambda so that the progress panel sees its value at the moment
    // of asking, not the one at build time.
    Progress_ = BuildProgress(this, eval, &DSAfs, QAfs, [this] { return Starting; }, className_);
    PAfsStand = Progress_.PAfsStand;
    TBVoortgang = Progress_.TBVoortgang;
    LVoortgang = Progress_.LVoortgang;
    LVoortgangTitel = Progress_.LVoortgangTitel;
    PopupAfs = new QMenu(this);
    AfsToevoegen1 = FrPlanPagesItem(PopupAfs, QStringLiteral("Resultaat afspraak toevoegen"), QStringLiteral("AfsToevoegen1"));
    AfsWijzigen1 = FrPlanPagesItem(PopupAfs, QStringLiteral("Resultaat afspraak wijzigen"), QStringLiteral("AfsWijzigen1"));
    AfsVerwijderen1 = FrPlanPagesItem(PopupAfs, QStringLiteral("Resultaat afspraak verwijderen"), QStringLiteral("AfsVerwijderen1"));
    connect(AfsToevoegen1, &QAction::triggered, this, [this] { Guard(QStringLiteral("AfsToevoegen"), [this] { AfspraakToevoegen(); }); });
    connect(AfsWijzigen1, &QAction::triggered, this, [this] { Guard(QStringLiteral("AfsWijzigen"), [this] { AfspraakWijzigen(); }); });
    connect(AfsVerwijderen1, &QAction::triggered, this,
            [this] { Guard(QStringLiteral("AfsVerwijderen"), [this] { AfspraakVerwijderen(); }); });
    // The state is worked out each time the menu opens. Adding needs only an open dataset, since
    // the list may still be empty; changing and deleting need a row as well.
    connect(PopupAfs, &QMenu::aboutToShow, this, [this] {
        const bool row = QAfs->Active() && !QAfs->IsEmpty();
        AfsToevoegen1->setEnabled(QAfs->Active());
        AfsWijzigen1->setEnabled(row);
        AfsVerwijderen1->setEnabled(row);
    });
    // Qt emits customContextMenuRequested only under this policy. For a scroll area the point is
    // in viewport coordinates, so it is mapped from the viewport and not from the grid itself.
    GridAfs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridAfs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupAfs->popup(GridAfs->viewport()->mapToGlobal(p)); });
    // Shows each newly selected agreement and then puts it in edit mode, so that the bound memos
    // can be typed in at once. The InEditMode test avoids a second Edit on a row that is already
    // being edited.
    connect(QAfs, &db::Dataset::rowChanged, this, [this](int) {
        if (Starting || !QAfs->Active()) return;
        Guard(QStringLiteral("QAfsAfterScroll"), [this] {
            ShowAfspraak();
            if (!QAfs->IsEmpty() && !QAfs->InEditMode()) QAfs->Edit();
        });
    });
}

// The only place here that makes LIndicatie. A frame that doesn't call this leaves it null, and
// ShowIndicatie then does nothing.
void TFrPlanPages::BuildSupportEval(QWidget* eval) {
    LIndicatie = new QLabel(eval);
    LIndicatie->setObjectName(QStringLiteral("LIndicatie"));
    LIndicatie->setWordWrap(true);
    Box(eval)->addWidget(new QLabel(QStringLiteral("Huidige indicatie toereikend? "), eval));
    Box(eval)->addWidget(LIndicatie);
    Labelled(eval, QStringLiteral("Voortzetting van de huidige ondersteuning gewenst?"),
             Memo(eval, QStringLiteral("MVoortzetting"), &DSEval, QStringLiteral("Voortzetting")));
    Labelled(eval, QStringLiteral("Toelichting op gewijzigde ondersteuningsbehoefte:"),
             Memo(eval, QStringLiteral("MToelichtingOB"), &DSEval, QStringLiteral("ToelichtingOB")));
}

bool TFrPlanPages::OpenPlan() {
    const db::Params cp{{kFrPlanPagesClient, ClientId}, {kFrPlanPagesProduct, Product}};
    FData->SetSQL(*QClient, QStringLiteral("select * from clienten where Ident=:Client"), {{kFrPlanPagesClient, ClientId}});
    const QString ppSql = QStringLiteral("select * from persoonlijkplan where Client_Id=:Client and Product=:Product");
    // SetSQL's false alone does not tell a missing plan from a failed query, so the failure
    // counter is compared too. If it goes from 3 to 4, the query failed and nothing is inserted;
    // if it stays at 3, the plan is taken as missing and made. Without this check a database error
    // could lead to a second plan for the same client and product.
    const int fails = FData->FailCount();
    if (!FData->SetSQL(*QPP, ppSql, cp) && FData->FailCount() == fails) {
        if (!FEditPP) FEditPP = new TFEditPP;
        FEditPP->Insert(ClientId, Product);
        // The insert goes through the editor, not through QPP, so the query is run again to load
        // the new row.
        FData->SetSQL(*QPP, ppSql, cp);
    }
    // Newest first, with the higher Ident winning on equal dates, so First() below lands on the
    // evaluation to edit.
    const QString evalSql = QStringLiteral(
        "select * from eval where Client_Id=:Client and Product=:Product and Deleted=0 order by Datum desc, Ident desc");
    // Here an open but empty dataset means there is no evaluation yet. The new row gets only its
    // client and product; SavePlan fills in the date.
    if (!FData->SetSQL(*QEval, evalSql, cp) && QEval->Active()) {
        QEval->Append();
        QEval->FieldByName(QStringLiteral("Client_Id")).SetValue(ClientId);
        QEval->FieldByName(QStringLiteral("Product")).SetValue(Product);
        QEval->Post();
    }
    if (QEval->Active() && !QEval->IsEmpty()) {
        QEval->First();
        QEval->Edit();
    }
    // Afspraak is the first 300 characters of Item, made for the grid column; a.* still brings the
    // whole Item for the memos and editors.
    FData->SetSQL(*QAfs,
                  QStringLiteral("select a.*, left(a.Item, 300) as Afspraak from afspraken a where a.Client_Id=:Client "
                                 "and a.Product=:Product and a.Source_Id=0 order by a.Ident"),
                  cp);
    if (QAfs->Active() && !QAfs->IsEmpty()) QAfs->Edit();
    // Only the plan row decides the result; a failure to load the evaluation or the agreements
    // does not make it false.
    return QPP->Active() && !QPP->IsEmpty();
}

void TFrPlanPages::GetPlanFields() {
    // Both pickers start at today instead of the stored dates, and SavePlan writes what they show.
    // They are set before the early return below, so they are filled even without a plan row.
    EPlanDatum->setDate(TFPlanRecords::Today());
    EEvalDatum->setDate(TFPlanRecords::Today());
    const QDate k = QClient->Active() && !QClient->IsEmpty() ? QClient->FieldByName(QStringLiteral("k_Datum")).AsDate() : QDate();
    LKindcheck->setText(QStringLiteral("Denk aan de kindcheck (laatst gedaan op ") +
                        ui::DateInText(k) + QStringLiteral(") !"));
    if (!QPP->Active() || QPP->IsEmpty()) return;
    SetIndex(rgDiagnose, QPP->FieldByName(QStringLiteral("NoDiagnose")).AsInteger());
    SetIndex(rgDiagTekst, QPP->FieldByName(QStringLiteral("DiagTekst")).AsInteger());
    for (int i = 0; i < 3; ++i) {
        const QDate d = QPP->FieldByName(ResearchField("OnderzoekDate", i)).AsDate();
        // A missing date and the stored empty date both count as unknown. The picker then shows
        // today but is disabled, and SavePlan writes the empty date as long as the box is ticked,
        // so that placeholder never reaches the table.
        const bool unknown = !d.isValid() || d == TFPlanRecords::EmptyDate();
        EOnderzoekDate[i]->setDate(unknown ? TFPlanRecords::Today() : d);
        cbOnbekend[i]->setChecked(unknown);
        // Set directly because toggled is emitted only when the box changes; loading a row with
        // the same state as the previous one gives no signal.
        EOnderzoekDate[i]->setEnabled(!unknown);
    }
}

bool TFrPlanPages::SavePlan(const std::function<void()>& Extra) {
    bool ok = true;
    // Hands over what is still only in the controls, such as text in the memo being typed in. This
    // must come before the posts, or the last edit would miss them. findChildren searches all
    // levels, and the cast picks out the widgets that implement PendingEdit.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* pending = dynamic_cast<ui::PendingEdit*>(w)) pending->CommitEdit();
    if (QEval->Active() && !QEval->IsEmpty()) {
        if (!QEval->InEditMode()) QEval->Edit();
        QEval->FieldByName(QStringLiteral("Datum")).SetValue(EEvalDatum->date());
        ok = PostPending(*QEval, QStringLiteral("eval")) && ok;
        // Reloaded only after a successful post: a refused edit must stay on screen, as kNotSaved
        // tells the user.
        if (ok) TFData::ReFresh(*QEval);
    } else if (QEval->Active() && QEval->InEditMode()) {
        // An edit without a row is dropped instead of posted, and does not count as a refusal.
        QEval->Cancel();
    }
    if (QPP->Active() && !QPP->IsEmpty()) {
        if (!QPP->InEditMode()) QPP->Edit();
        // These columns have no bound control, so they are copied by hand, the counterpart of what
        // GetPlanFields reads.
        QPP->FieldByName(QStringLiteral("Datum")).SetValue(EPlanDatum->date());
        QPP->FieldByName(QStringLiteral("NoDiagnose")).SetValue(Index(rgDiagnose));
        QPP->FieldByName(QStringLiteral("DiagTekst")).SetValue(Index(rgDiagTekst));
        // "Nog onbekend" stores the empty date; unticked, the picker's date.
        for (int i = 0; i < 3; ++i)
            QPP->FieldByName(ResearchField("OnderzoekDate", i))
                .SetValue(cbOnbekend[i]->isChecked() ? TFPlanRecords::EmptyDate() : EOnderzoekDate[i]->date());
        // Runs while QPP is in edit mode and before its post, so the frame's own columns go out in
        // the same write. It is skipped when there is no plan row.
        if (Extra) Extra();
        // The post stands left of && so that it is still tried after the evaluation was refused;
        // the other way round, one refusal would skip the remaining writes.
        ok = PostPending(*QPP, QStringLiteral("persoonlijkplan")) && ok;
    }
    ok = PostPending(*QAfs, QStringLiteral("afspraken"), false) && ok;
    return ok;
}

void TFrPlanPages::TellNotSaved() {
    if (FMess) FMess->Message(kNotSaved, 1);
}

void TFrPlanPages::ShowIndicatie() {
    if (!LIndicatie) return;
    // Set first, so that a missing data module, a failed query or an empty result leaves this text
    // standing. A found row replaces it, with the hours in two decimals: 7.5 shows as 7.50.
    LIndicatie->setText(QStringLiteral("Geen indicatie gegevens bekend."));
    if (!FData) return;
    if (FData->SetSQL(*QWork,
                      QStringLiteral("select ProdCode, Ondersteuning, BudgetUren from indhistory where Client_Id=:Client "
                                     "and Deleted=0 and ZinPGB=:Product and Budget=0 and twStatus<>8 "
                                     "order by EndDate desc, Ident desc limit 1"),
                      {{kFrPlanPagesClient, ClientId}, {kFrPlanPagesProduct, Product}}))
        LIndicatie->setText(QStringLiteral("Indicatie gegevens,   Productcode: ") +
                            QWork->FieldByName(QStringLiteral("ProdCode")).AsString() +
                            QStringLiteral(",   Ondersteuning: ") +
                            QWork->FieldByName(QStringLiteral("Ondersteuning")).AsString() + QStringLiteral(",   Uren: ") +
                            QString::number(QWork->FieldByName(QStringLiteral("BudgetUren")).AsFloat(), 'f', 2));
    // QWork is a scratch query, closed once its values are in the label.
    QWork->Close();
}

void TFrPlanPages::ShowAfspraak() { ShowAgreement(*QAfs, Progress_, PAfsPlan, PAfsEval); }

// Common ending of the three menu actions. It restores edit mode, which an editor may have ended,
// and then brings the panels and the visibility rules into line with the current row.
void TFrPlanPages::RefreshAfs() {
    if (QAfs->Active() && !QAfs->IsEmpty() && !QAfs->InEditMode()) QAfs->Edit();
    ShowAfspraak();
    SetVisibility();
}

void TFrPlanPages::AfspraakToevoegen() {
    // A refused post stops the action, so no new agreement is started while the current one is
    // still unsaved.
    if (!PostPending(*QAfs, QStringLiteral("afspraken"), false)) return;
    if (!FEditResAf) FEditResAf = new TFEditResAf;
    FEditResAf->Insert(*QAfs, ClientId, Product);
    // Reloads and returns to the row by its Ident, so the selection survives the refresh. The test
    // covers a list that is still empty after the editor closes.
    if (QAfs->Active() && !QAfs->IsEmpty()) FData->RefreshLocate(*QAfs, kFrPlanPagesIdent);
    RefreshAfs();
}

void TFrPlanPages::AfspraakWijzigen() {
    if (!QAfs->Active() || QAfs->IsEmpty()) return;
    PostPending(*QAfs, QStringLiteral("afspraken"), false);
    if (!FEditResAf) FEditResAf = new TFEditResAf;
    FEditResAf->Edit(*QAfs);
    FData->RefreshLocate(*QAfs, kFrPlanPagesIdent);
    RefreshAfs();
}

void TFrPlanPages::AfspraakVerwijderen() {
    if (!QAfs->Active() || QAfs->IsEmpty()) return;
    PostPending(*QAfs, QStringLiteral("afspraken"), false);
    if (!FEditResAf) FEditResAf = new TFEditResAf;
    FEditResAf->Delete(*QAfs);
    RefreshAfs();
}

void TFrPlanPages::BuildPlanning(const QStringList& PlanItems, const QStringList& EvalItems,
                                 const QList<TPlanPages::Generate>& PlanGenerate,
                                 const QList<TPlanPages::Generate>& EvalGenerate) {
    // The client comes through a lambda and is therefore read when asked for, so the pages follow
    // a later change of ClientId. Save is virtual, so the call reaches the frame's own version.
    TPlanPages::Setup s = TPlanPages::For(className_, EPlanDatum, EEvalDatum, pcOnderst, Product, Source, Detail,
                                          [this] { return ClientId; }, [this] { return Save(); });
    s.PlanTasksItem = QStringLiteral("Dossiertaak beheren");
    // In the paired arrays of the setup, index 0 is the plan side and index 1 the evaluation side.
    s.Choosers[0] = PlanItems;
    s.Choosers[1] = EvalItems;
    s.Generates[0] = PlanGenerate;
    s.Generates[1] = EvalGenerate;
    s.PlanDataItem = QStringLiteral("Document gegevens wijzigen");
    s.EvalFormArea0 = true;
    s.PlanBinWhenOpen = true;
    s.DocCaptions[0] = DocCaption[0];
    s.DocCaptions[1] = DocCaption[1];
    // FrPlanPagesItem is here the number of the chosen item and hides the menu helper of the same
    // name; Print receives it as Choice.
    s.Show = [this](int List, int FrPlanPagesItem, bool NoSign) { Print(List, FrPlanPagesItem, NoSign); };
    // The setup is moved away, so every field has to be filled before this line.
    Pages = new TPlanPages(this, std::move(s));
    TabDocumenten = Pages->TabDocumenten;
}
