// TFrOMDOndersteuning: the support plan of the OMD dossier.
#include "support_plans/fr_omd_ondersteuning.h"

#include "clients/dossier_parts/edit_pp.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/dataset_model.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/tab_pager.h"
#include "support_plans/omd_pp_rep.h"
#include "support_plans/plan_editors.h"
#include "support_plans/plan_pages.h"
#include "support_plans/plan_records.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shows one client's OMD plan next to the evaluation and writes both back. The constructor builds
// the queries and pages, Init connects them and creates the document pages, and Start then loads a
// client, who stays loaded until Stop has saved and closed. Memo edits go through the data sources
// to QPP, QEval and QAfs, while the dates and radio answers stay in their widgets until Save
// copies them to the records. The Starting flag mutes the signal handlers during a load or a
// close. Init must come before the first Start, which relies on Pages.
const QString kFrOmdOndersteuningIdent = QStringLiteral("Ident");
const QString kFrOmdOndersteuningClient = QStringLiteral("Client");
const QString kLogClass = QStringLiteral("TFrOMDOndersteuning");
const QString kFrOmdOndersteuningNotSaved = QStringLiteral("Het ondersteuningsplan kon niet worden opgeslagen; de wijzigingen staan nog op het "
                                         "scherm. Probeer het opnieuw.");

using planui::Box;
using planui::Labelled;
using planui::Memo;
using planui::NewPage;
using planui::SetCaption;
using planui::Split;

// Fills in the log class, so that Save passes just the dataset, a label for the log and whether
// inserts count.
bool FrOmdOndersteuningPostPending(db::Dataset& Q, const QString& what, bool withInsert = true) {
    return planui::PostPending(Q, kLogClass, what, withInsert);
}

// Active is tested first, so a query that was never opened, or was closed by CloseAll, counts as
// having no row and is not asked whether it is empty.
bool FrOmdOndersteuningHasRow(db::Query* q) { return q->Active() && !q->IsEmpty(); }

}  // namespace

// Builds widgets and queries without touching the database: the connection is set in Init and the
// SQL in OpenDB.
TFrOMDOndersteuning::TFrOMDOndersteuning(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrOMDOndersteuning1"));
    // The queries get this frame as their parent, and Init depends on that when it looks them up
    // with findChildren.
    auto query = [this](const char* name, const char* table) { return planui::FrameQuery(this, name, table); };
    QPP = query("QPP", "omd_pp");
    QZP = query("QZP", nullptr);
    QClient = query("QClient", nullptr);
    QEval = query("QEval", "eval");
    QAfs = query("QAfs", "afspraken");
    // The data sources are bound before any page is built, because the page builders below receive
    // their addresses for the editors.
    DSPP.SetDataSet(QPP);
    DSEval.SetDataSet(QEval);
    DSAfs.SetDataSet(QAfs);

    pcOnderst = planui::FramePager(this);

    // "Datum / Planning"
    TabDatum = NewPage(pcOnderst, "TabDatum");
    {
        const planui::DatumPanel d =
            planui::BuildDatum(TabDatum, QStringLiteral("Datum ondersteuningsplan:"), QStringLiteral("Datum evaluatie:"));
        EPlanDatum = d.EPlanDatum;
        LKindcheck = d.LKindcheck;
        EEvalDatum = d.EEvalDatum;
    }
    pcOnderst->AddPage(TabDatum, QStringLiteral("Datum / Planning"));

    // "Hulpverlening"
    TabHulp = NewPage(pcOnderst, "TabHulp");
    {
        auto [plan, eval] = Split(TabHulp, QStringLiteral("Hulpverlening"));
        Hulp = planui::BuildHulp(plan, eval, &DSPP, &DSEval);
    }
    pcOnderst->AddPage(TabHulp, QStringLiteral("Hulpverlening"));

    // "Diagnose"
    TabDiagnose = NewPage(pcOnderst, "TabDiagnose");
    {
        auto [plan, eval] = Split(TabDiagnose, QStringLiteral("Diagnose"));
        Diag = planui::BuildDiagnose(plan, eval, &DSPP, &DSEval);
    }
    pcOnderst->AddPage(TabDiagnose, QStringLiteral("Diagnose"));

    // "Resultaten"
    TabResultaten = NewPage(pcOnderst, "TabResultaten");
    {
        auto [plan, eval] = Split(TabResultaten, QString());
        PAfsPlan = plan;
        PAfsEval = eval;
        plan->setObjectName(QStringLiteral("PAfsPlan"));
        eval->setObjectName(QStringLiteral("PAfsEval"));
        // The three captions, the Items array and the action number share one order: 0 adds, 1
        // changes and 2 deletes. A reordering here must be matched in the AfspraakToevoegen,
        // AfspraakWijzigen and AfspraakVerwijderen methods.
        const planui::AgreementPanel afs = planui::BuildAgreements(
            this, plan, &DSAfs, QAfs,
            {QStringLiteral("Resultaat toevoegen"), QStringLiteral("Resultaat wijzigen"), QStringLiteral("Resultaat verwijderen")},
            kLogClass, [this](int action) {
                planui::AgreementAction(*QAfs, action, ClientId, 6, kLogClass);
                RefreshAfs();
            });
        GridAfs = afs.GridAfs;
        PAfsMemos = afs.PAfsMemos;
        PopupAfs = afs.PopupAfs;
        AfsToevoegen1 = afs.Items[0];
        AfsWijzigen1 = afs.Items[1];
        AfsVerwijderen1 = afs.Items[2];
        Labelled(eval, QStringLiteral("Evaluatie resultaatafspraak"),
                 Memo(eval, QStringLiteral("MResStand"), &DSAfs, QStringLiteral("ResStand")));
        Labelled(eval, QStringLiteral("Wat gaan we de komende periode doen?"),
                 Memo(eval, QStringLiteral("MResDoen"), &DSAfs, QStringLiteral("ResDoen")));

        // Follows the selected agreement, so that the captions name the row whose memos are shown.
        // During Start and Stop the signal is ignored, as the queries are then being opened or
        // closed.
        connect(QAfs, &db::Dataset::rowChanged, this, [this](int) {
            if (Starting || !QAfs->Active()) return;
            Guard(QStringLiteral("QAfsAfterScroll"), [this] {
                ShowAfspraak();
                // The row is put in edit mode as soon as it is selected; a row already being
                // edited is left alone, and an empty list has nothing to edit.
                if (!QAfs->IsEmpty() && !QAfs->InEditMode()) QAfs->Edit();
            });
        });
    }
    pcOnderst->AddPage(TabResultaten, QStringLiteral("Resultaten"));

    // "Ondersteuning"
    TabOndersteuning = NewPage(pcOnderst, "TabOmdOndersteuning");
    {
        auto [plan, eval] = Split(TabOndersteuning, QStringLiteral("Ondersteuning"));
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Aantal dagdelen (4 uur) per week:"),
                     planui::Edit(plan, QStringLiteral("VerwachtBudget"), &DSPP));
        // The plan prints where the day care is given; nothing else edits it.
        form->addRow(QStringLiteral("Locatie:"), planui::Edit(plan, QStringLiteral("Locatie"), &DSPP));
        Box(plan)->addLayout(form);
        Labelled(plan, QStringLiteral("Bijzonderheden / afspraken over inzet ondersteuning:"),
                 Memo(plan, QStringLiteral("MBegeleiding"), &DSPP, QStringLiteral("Begeleiding")));
        Labelled(plan, QStringLiteral("Is dagbesteding het hoogst haalbare, Zo ja, waarom? "),
                 Memo(plan, QStringLiteral("MDagBestedingJa"), &DSPP, QStringLiteral("DagBesteding_Ja")));
        Labelled(plan, QStringLiteral(" Zo niet, wat is het plan om toe te werken naar stappen op de participatieladder?"),
                 Memo(plan, QStringLiteral("MDagBestedingNee"), &DSPP, QStringLiteral("DagBesteding_Nee")));
        LIndicatie = new QLabel(eval);
        LIndicatie->setObjectName(QStringLiteral("LIndicatie"));
        LIndicatie->setWordWrap(true);
        Box(eval)->addWidget(new QLabel(QStringLiteral("Huidige indicatie toereikend? "), eval));
        Box(eval)->addWidget(LIndicatie);
        Labelled(eval, QStringLiteral("Voortzetting van huidige ondersteuning gewenst?"),
                 Memo(eval, QStringLiteral("MVoortzetting"), &DSEval, QStringLiteral("Voortzetting")));
        Labelled(eval, QStringLiteral("Bijzonderheden/afspraken over inzet ondersteuning:"),
                 Memo(eval, QStringLiteral("MToelichtingOB"), &DSEval, QStringLiteral("ToelichtingOB")));
    }
    pcOnderst->AddPage(TabOndersteuning, QStringLiteral("Ondersteuning"));

    // Qt emits idClicked for clicks and not when code checks a button, so Start has to call
    // SetVisibility itself after GetFields has set the answers.
    for (QButtonGroup* g : {Hulp.rgHulp, Diag.rgDiagnose})
        connect(g, &QButtonGroup::idClicked, this, [this](int) {
            if (!Starting) SetVisibility();
        });
}

void TFrOMDOndersteuning::Guard(const QString& where, const std::function<void()>& run) { planui::Guard(kLogClass, where, run); }

// Completes the construction with what depends on the dossier. It creates Pages, so it has to run
// once before Start, Genereren or Stop.
void TFrOMDOndersteuning::Init(int P, int DocSource, int DocDetail) {
    Product = P;
    Source = DocSource;
    Detail = DocDetail;
    // Covers all query children of the frame, so a query added in the constructor needs no line of
    // its own here.
    if (FData)
        for (db::Query* q : findChildren<db::Query*>()) q->SetConnection(&FData->DBConnection);
    // The client is passed as a function and not as a number, because ClientId is still 0 at this
    // point and changes with each Start.
    TPlanPages::Setup s = TPlanPages::For(kLogClass, EPlanDatum, EEvalDatum, pcOnderst, Product, Source, Detail,
                                          [this] { return ClientId; }, [this] { return Save(); });
    s.PlanTasksItem = QStringLiteral("Dossiertaken beheren");
    // The position of a caption in Choosers is the Item number that Show receives, and the index
    // of Choosers is its List. For example, the third caption of list 1 arrives as List 1, Item 2
    // and prints with PrintEvalRes.
    s.Choosers[0] = {QStringLiteral("Ondersteuningsplan genereren"), QStringLiteral("Resultaatgebieden overzicht")};
    s.Choosers[1] = {QStringLiteral("Evaluatie (basis) genereren"), QStringLiteral("Evaluatie (uitgebreid) genereren"),
                     QStringLiteral("Evaluatie-resultaat overzicht")};
    s.Generates[0] = {{QStringLiteral("Ondersteuningsplan genereren"), QStringLiteral("PlanGenereren"),
                       QStringLiteral("PlanGenereren1Click"), [this] { Genereren(0); }}};
    s.Generates[1] = {{QStringLiteral("Evaluatie genereren"), QStringLiteral("EvalGenereren"),
                       QStringLiteral("EvalGenereren1Click"), [this] { Genereren(1); }}};
    s.PlanDataItem = QStringLiteral("Document gegevense wijzigen");
    s.EvalFormArea0 = false;
    s.MailProduct = 6;
    s.PlanBinWhenOpen = false;
    // NoSign reaches the plan and the two evaluations; the two result overviews are printed
    // without it.
    s.Show = [this](int List, int Item, bool NoSign) {
        TFOMD_PP_Rep rep;
        if (List == 0) {
            if (Item == 0) rep.PrintPP(ClientId, Product, NoSign);
            if (Item == 1) rep.PrintResultaten(ClientId, Product);
        } else {
            if (Item == 0) rep.PrintEvalShort(ClientId, Product, NoSign);
            if (Item == 1) rep.PrintEval(ClientId, Product, NoSign);
            if (Item == 2) rep.PrintEvalRes(ClientId, Product);
        }
    };
    // The setup is moved into the pages, so s must not be read after this line.
    Pages = new TPlanPages(this, std::move(s));
    TabDocumenten = Pages->TabDocumenten;
    // The pager stays hidden until Start has loaded a client, so no empty editors are shown.
    pcOnderst->hide();
    Starting = false;
}

// Prints directly, without the chooser. List 1 gives PrintEval, which is the extended evaluation
// of the chooser and not the short one. The same List number picks the signature box and the
// document list to reload.
void TFrOMDOndersteuning::Genereren(int List) {
    TFOMD_PP_Rep rep;
    if (List == 0)
        rep.PrintPP(ClientId, Product, Pages->cbNoSign[0]->isChecked());
    else
        rep.PrintEval(ClientId, Product, Pages->cbNoSign[1]->isChecked());
    Pages->RefreshDocs(List);
}

// Opens everything for ClientId and Product, so Start sets ClientId first. Without a data module
// it returns with the queries untouched.
void TFrOMDOndersteuning::OpenDB() {
    if (!FData) return;
    TFCvsComProc::SetClientToProdQ(*QZP, Product, ClientId);
    // Read for k_Datum alone, which GetFields turns into the child-check line.
    FData->SetSQL(*QClient, QStringLiteral("select Ident, k_Datum from clienten where Ident=:Client"), {{kFrOmdOndersteuningClient, ClientId}});
    Pages->RefreshPlanning();
    planui::OpenPlanHeader(*QPP, QStringLiteral("select * from omd_pp where Client_Id=:Client order by Ident"),
                           {{kFrOmdOndersteuningClient, ClientId}}, ClientId, 6);
    // The newest evaluation is the one edited; a client without one gets it now.
    planui::OpenEval(*QEval, ClientId, Product);
    const db::Params cp{{kFrOmdOndersteuningClient, ClientId}, {QStringLiteral("Product"), Product}};
    // The shortened text gets the alias Afspraak, which ShowAfspraak uses in the captions.
    // Ordering by Item and then Ident keeps agreements with equal texts in a fixed order.
    FData->SetSQL(*QAfs,
                  QStringLiteral("select a.*, left(a.Item, 100) as Afspraak from afspraken a where a.Client_Id=:Client "
                                 "and a.Product=:Product and a.Source_Id=0 order by a.Item, a.Ident"),
                  cp);
    // The rowChanged handler returns early while Starting is set, so the first agreement has to be
    // put in edit mode here.
    if (FrOmdOndersteuningHasRow(QAfs)) QAfs->Edit();
    Pages->RefreshDocs(0);
    Pages->RefreshDocs(1);
    ShowAfspraak();
}

// Fills the widgets that are not bound to a data source. Both dates begin at today and not at a
// stored date; since Save writes EPlanDatum to Datum, saving without touching the date gives the
// plan today's date.
void TFrOMDOndersteuning::GetFields() {
    EPlanDatum->setDate(TFPlanRecords::Today());
    EEvalDatum->setDate(TFPlanRecords::Today());
    // Without a client row the date stays a null QDate, which KindcheckText then receives.
    const QDate k = FrOmdOndersteuningHasRow(QClient) ? QClient->FieldByName(QStringLiteral("k_Datum")).AsDate() : QDate();
    LKindcheck->setText(planui::KindcheckText(k, QStringLiteral(")!")));
    if (!FrOmdOndersteuningHasRow(QPP)) return;
    // The stored numbers are button positions: NoDiagnose 0 selects the first button, for which
    // SetVisibility shows the diagnosis tabs.
    planui::SetIndex(Diag.rgDiagnose, QPP->FieldByName(QStringLiteral("NoDiagnose")).AsInteger());
    planui::SetIndex(Diag.rgDiagTekst, QPP->FieldByName(QStringLiteral("DiagTekst")).AsInteger());
    planui::SetIndex(Hulp.rgHulp, QPP->FieldByName(QStringLiteral("NoHulp")).AsInteger());
    planui::ShowDiagnoseDates(Diag, *QPP);
}

// Starting is set before the first page change and cleared at the very end, so no handler acts on
// a half-loaded client. OpenDB must precede GetFields, which reads the opened rows.
void TFrOMDOndersteuning::Start(int Id) {
    ClientId = Id;
    Starting = true;
    pcOnderst->SetCurrentPage(TabDatum);
    static_cast<QTabWidget*>(Hulp.pcHulp)->setCurrentIndex(0);
    static_cast<QTabWidget*>(Diag.pcDiagnose)->setCurrentIndex(0);
    OpenDB();
    GetFields();
    Pages->ResetPanels();
    LIndicatie->setText(planui::IndicatieLine(ClientId, Product, true));
    // Needs both earlier steps: the radio answers from GetFields and the agreements from OpenDB.
    SetVisibility();
    pcOnderst->show();
    Starting = false;
}

// The first button, index 0, is the answer that opens the details; another answer hides them
// without clearing what was entered. Without agreements the memos and the evaluation half are
// hidden too, as they would have no row to edit.
void TFrOMDOndersteuning::SetVisibility() {
    Hulp.pcHulp->setVisible(planui::Index(Hulp.rgHulp) == 0);
    Diag.pcDiagnose->setVisible(planui::Index(Diag.rgDiagnose) == 0);
    const bool afs = FrOmdOndersteuningHasRow(QAfs);
    PAfsMemos->setVisible(afs);
    PAfsEval->setVisible(afs);
}

void TFrOMDOndersteuning::ShowAfspraak() {
    if (FrOmdOndersteuningHasRow(QAfs)) {
        const QString afspraak = QAfs->FieldByName(QStringLiteral("Afspraak")).AsString();
        SetCaption(PAfsPlan, QStringLiteral(" Ondersteuningsplan - Resultaatgebied: ") + afspraak);
        SetCaption(PAfsEval, QStringLiteral(" Evaluatie - Resultaatgebied: ") + afspraak);
    } else {
        SetCaption(PAfsPlan, QStringLiteral(" Ondersteuningsplan"));
        SetCaption(PAfsEval, QStringLiteral(" Evaluatie"));
    }
}

// Each step puts its own call before "&& ok", so a refused post does not keep the later ones from
// being tried. If the evaluation fails and the plan succeeds, the plan is still written and the
// result is false.
bool TFrOMDOndersteuning::Save() {
    bool ok = true;
    try {
        // Comes first, so that text still in an editor reaches its dataset before the posts below.
        planui::CommitEdits(this);
        ok = planui::SaveEval(*QEval, EEvalDatum->date(), kLogClass) && ok;
        if (FrOmdOndersteuningHasRow(QPP)) {
            // Edit mode is needed before the field values below can be set.
            if (!QPP->InEditMode()) QPP->Edit();
            QPP->FieldByName(QStringLiteral("Datum")).SetValue(EPlanDatum->date());
            // Copies the help and diagnosis answers from the widgets into the plan row; it must
            // stand between Edit and the post.
            planui::StoreAnswers(Hulp, Diag, *QPP);
            ok = FrOmdOndersteuningPostPending(*QPP, QStringLiteral("omd_pp")) && ok;
        }
        ok = FrOmdOndersteuningPostPending(*QAfs, QStringLiteral("afspraken"), false) && ok;
    } catch (const std::exception& e) {
        // An exception skips the remaining steps, and the false result makes Stop keep the frame
        // open.
        if (FData) FData->SysLog(1, QStringLiteral("<TFrOMDOndersteuning.Save>: ") + QString::fromUtf8(e.what()));
        ok = false;
    }
    return ok;
}

// Called by Stop after a successful Save, so no refused edit is pending when the queries close.
void TFrOMDOndersteuning::CloseAll() {
    for (db::Query* q : {QEval, QPP, QZP, QClient, QAfs}) q->Close();
    Pages->Close();
}

// Starting is set during the save and the closing, so that row changes do not put agreements back
// in edit mode. It is cleared on both ways out, because after a refusal the user goes on working
// in the same frame.
bool TFrOMDOndersteuning::Stop() {
    Starting = true;
    if (!Save()) {
        // The edits stay on the screen for another try.
        if (FMess) FMess->Message(kFrOmdOndersteuningNotSaved, 1);
        Starting = false;
        return false;
    }
    pcOnderst->hide();
    CloseAll();
    Starting = false;
    return true;
}

// --- result agreements --------------------------------------------------------------------------

void TFrOMDOndersteuning::RefreshAfs() {
    // Puts the current row back in edit mode if the action took it out, so that its memos can be
    // typed in again.
    if (FrOmdOndersteuningHasRow(QAfs) && !QAfs->InEditMode()) QAfs->Edit();
    ShowAfspraak();
    // Adding the first agreement or deleting the last one changes whether the memos and the
    // evaluation half are shown.
    SetVisibility();
}

// Runs the same action 0 as the first menu item; the next two methods do so for 1 and 2.
void TFrOMDOndersteuning::AfspraakToevoegen() {
    planui::AgreementAction(*QAfs, 0, ClientId, 6, kLogClass);
    RefreshAfs();
}

void TFrOMDOndersteuning::AfspraakWijzigen() {
    planui::AgreementAction(*QAfs, 1, ClientId, 6, kLogClass);
    RefreshAfs();
}

void TFrOMDOndersteuning::AfspraakVerwijderen() {
    planui::AgreementAction(*QAfs, 2, ClientId, 6, kLogClass);
    RefreshAfs();
}
