// TFrOZLOndersteuning: the support plan of the OZL and contract dossiers.
#include "support_plans/fr_ozl_ondersteuning.h"

#include "clients/dossier_parts/edit_pp.h"
#include "core/data/data_module.h"
#include "core/ui/fr_items.h"
#include "core/data/mess.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/card_scroll_area.h"
#include "platform/ui/collapsible_panel.h"
#include "platform/ui/dataset_model.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/tab_pager.h"
#include "platform/ui/track_bar.h"
#include "support_plans/onderst_behoefte.h"
#include "support_plans/plan_editors.h"
#include "support_plans/plan_pages.h"
#include "support_plans/plan_records.h"
#include "support_plans/plan_ui.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows and saves a client's plan, evaluation, agreements, life areas and goals for the product
// given to Init. Control runs from the constructor through Init to Start, and Stop ends the
// session unless the save fails. QHD holds the life areas and QDoel the goals of the current one;
// the list lbLeefgebied, the ids in LG and the goal cards follow these two queries. The cards are
// saved before another area is shown or a goal is changed, because they are refilled afterwards.
// Starting mutes the signal handlers while the code itself moves rows and pages.
const QString kFrOzlOndersteuningIdent = QStringLiteral("Ident");
const QString kFrOzlOndersteuningClient = QStringLiteral("Client");
const QString kFrOzlOndersteuningProduct = QStringLiteral("Product");
const QString kFrOzlOndersteuningNotSaved = QStringLiteral("Het ondersteuningsplan kon niet worden opgeslagen; de wijzigingen staan nog op het "
                                         "scherm. Probeer het opnieuw.");

QString FrOzlOndersteuningWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Drops the message when there is no data module. A failure in Save is logged as
// "<TFrOZLOndersteuning.Save>: " followed by the exception text.
void FrOzlOndersteuningLog(const QString& where, const QString& text) {
    if (FData) FData->SysLog(1, QStringLiteral("<TFrOZLOndersteuning.") + where + QStringLiteral(">: ") + text);
}

using planui::Box;
using planui::Edit;
using planui::Index;
using planui::Labelled;
using planui::NewPage;
using planui::Radio;
using planui::SetCaption;
using planui::SetIndex;
using planui::Split;

// Adds the log class to the shared post. Save and DoelToevoegen leave withInsert true for the plan
// and life areas, and Save passes false for goals and agreements.
bool FrOzlOndersteuningPostPending(db::Dataset& Q, const QString& what, bool withInsert = true) {
    return planui::PostPending(Q, QStringLiteral("TFrOZLOndersteuning"), what, withInsert);
}

}  // namespace

// Creates the queries first, then the data sources, then the pages whose editors bind to them. No
// SQL is set here; that waits for Start.
TFrOZLOndersteuning::TFrOZLOndersteuning(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrOZLOndersteuning1"));
    auto query = [this](const char* name, const char* table) { return planui::FrameQuery(this, name, table); };
    // The table name goes to the queries whose rows are edited in this frame. QClient and QWork
    // are just read, so they are given none.
    QPP = query("QPP", "persoonlijkplan");
    QClient = query("QClient", nullptr);
    QHD = query("QHD", "hoofddoelen");
    QDoel = query("QDoel", "doel");
    // Links the goals to the life area: HD_Id in QDoel follows Ident of the current QHD row.
    // ShowLeefgebied depends on this when it moves QHD and then builds cards from QDoel.
    QDoel->SetMasterSource(QHD, kFrOzlOndersteuningIdent, QStringLiteral("HD_Id"));
    QEval = query("QEval", "eval");
    QAfs = query("QAfs", "afspraken");
    QWork = query("QWork", nullptr);
    DSPP.SetDataSet(QPP);
    DSHD.SetDataSet(QHD);
    DSDoel.SetDataSet(QDoel);
    DSEval.SetDataSet(QEval);
    DSAfs.SetDataSet(QAfs);

    pcOnderst = planui::FramePager(this);

    // "Datum / Planning"
    TabDatum = NewPage(pcOnderst, "TabDatum");
    {
        const planui::DatumPanel d =
            planui::BuildDatum(TabDatum, QStringLiteral("Datum opstellen plan:"), QStringLiteral("Datum opstellen evaluatie:"));
        EPlanDatum = d.EPlanDatum;
        LKindcheck = d.LKindcheck;
        EEvalDatum = d.EEvalDatum;
    }
    pcOnderst->AddPage(TabDatum, QStringLiteral("Datum / Planning"));

    // "Hulpverlening"
    TabHulp = NewPage(pcOnderst, "TabHulp");
    {
        auto [plan, eval] = Split(TabHulp, QStringLiteral("Hulpverlening"));
        // The whole panel is kept in Hulp_, because StoreAnswers needs it in Save; the separate
        // members are shortcuts to the same widgets.
        Hulp_ = planui::BuildHulp(plan, eval, &DSPP, &DSEval);
        rgHulp = Hulp_.rgHulp;
        pcHulp = Hulp_.pcHulp;
    }
    pcOnderst->AddPage(TabHulp, QStringLiteral("Hulpverlening"));

    // "Diagnose"
    TabDiagnose = NewPage(pcOnderst, "TabDiagnose");
    {
        auto [plan, eval] = Split(TabDiagnose, QStringLiteral("Diagnose"));
        Diag_ = planui::BuildDiagnose(plan, eval, &DSPP, &DSEval);
        rgDiagnose = Diag_.rgDiagnose;
        rgDiagTekst = Diag_.rgDiagTekst;
        pcDiagnose = Diag_.pcDiagnose;
        // Copies the pointers of the three examination dates and their "unknown" boxes; the
        // widgets stay shared with Diag_, so a change through either name is the same change.
        for (int i = 0; i < 3; ++i) {
            EOnderzoekDate[i] = Diag_.EOnderzoekDate[i];
            cbOnbekend[i] = Diag_.cbOnbekend[i];
        }
    }
    pcOnderst->AddPage(TabDiagnose, QStringLiteral("Diagnose"));

    // "Medicatie"
    TabMedicatie = NewPage(pcOnderst, "TabMedicatie");
    {
        auto [plan, eval] = Split(TabMedicatie, QStringLiteral("Medicatie"));
        // Ja is index 0 and Nee index 1, the reverse of the Med column, where 1 means yes.
        // GetFields and Save convert between the two.
        rgMed = Radio(plan, QStringLiteral("Medicatie gebruik:"), {QStringLiteral("Ja"), QStringLiteral("Nee")}, "rgMed");
        LBEM = new QLabel(QStringLiteral("Herinnering: B.E.M. Invullen (Beoordeling eigen beheer van medicatie) !"), plan);
        LBEM->setObjectName(QStringLiteral("LBEM"));
        LBEM->setWordWrap(true);
        Box(plan)->addWidget(LBEM);
        MMedGebruik = planui::Memo(plan, QStringLiteral("MMedGebruik"), &DSPP, QStringLiteral("MedGebruik"));
        Labelled(plan, QStringLiteral("Wie doet wat met betrekking tot medicatie?"), MMedGebruik);
        Labelled(eval, QStringLiteral("Evaluatie medicatiegebruik"),
                 planui::Memo(eval, QStringLiteral("MEvalMedGebruik"), &DSEval, QStringLiteral("MedGebruik")));
        Labelled(eval, QStringLiteral("Wat gaan we de komende periode doen?"),
                 planui::Memo(eval, QStringLiteral("MMedDoen"), &DSEval, QStringLiteral("MedDoen")));
    }
    pcOnderst->AddPage(TabMedicatie, QStringLiteral("Medicatie"));

    // "Situatie"
    TabSituatie = NewPage(pcOnderst, "TabSituatie");
    {
        auto* panel = new QGroupBox(QStringLiteral(" Huidige situatie"), TabSituatie);
        new QVBoxLayout(panel);
        auto* scroll = new QScrollArea(TabSituatie);
        scroll->setWidgetResizable(true);
        scroll->setWidget(panel);
        auto* l = new QVBoxLayout(TabSituatie);
        l->addWidget(scroll);
        // Each pair holds a label and a column of the plan. The column also gives the object name,
        // so BioSchets becomes the memo MBioSchets; a new pair therefore needs a column of exactly
        // that name.
        const std::pair<const char*, const char*> memos[] = {
            {"Huidige situatie (globale omschrijving)", "HuidigeSituatie"},
            {"Biografische schets", "BioSchets"},
            {"Van welke wettelijke voorzieningen maakt cliënt reeds gebruik?", "WetVoorzieningen"},
            {"Kan het eigen netwerk (mantelzorg) worden ingezet bij de problemen/ondersteuningsbehoefte?", "Mantelzorg"},
            {"Eigen kracht; Wat heeft de cliënt reeds ondernomen om de ondersteuningsvraag zelf op te lossen?",
             "EigenKracht"},
            {"Algemene voorzieningen; Kan de cliënt gebruik maken van algemene voorzieningen?", "AlgVoorzieningen"}};
        for (const auto& [label, field] : memos) {
            auto* m = planui::Memo(panel, QStringLiteral("M") + QLatin1String(field), &DSPP, QLatin1String(field));
            m->setMinimumHeight(80);
            // The labels are read as UTF-8 because one contains "cliënt"; the plain ASCII column
            // names can be read as Latin-1.
            Labelled(panel, QString::fromUtf8(label), m);
        }
    }
    pcOnderst->AddPage(TabSituatie, QStringLiteral("Situatie"));

    // "Resultaten"
    TabResultaten = NewPage(pcOnderst, "TabResultaten");
    {
        auto [plan, eval] = Split(TabResultaten, QString());
        PAfsPlan = plan;
        PAfsEval = eval;
        plan->setObjectName(QStringLiteral("PAfsPlan"));
        eval->setObjectName(QStringLiteral("PAfsEval"));
        // The captions, Items and action numbers run in the same order: 0 adds, 1 changes, 2
        // deletes. The three Afspraak methods at the end use the same numbers.
        const planui::AgreementPanel afs = planui::BuildAgreements(
            this, plan, &DSAfs, QAfs,
            {QStringLiteral("Resultaat afspraak toevoegen"), QStringLiteral("Resultaat afspraak wijzigen"),
             QStringLiteral("Resultaat afspraak verwijderen")},
            QStringLiteral("TFrOZLOndersteuning"), [this](int action) {
                planui::AgreementAction(*QAfs, action, ClientId, Product, QStringLiteral("TFrOZLOndersteuning"));
                RefreshAfs();
            });
        GridAfs = afs.GridAfs;
        PAfsMemos = afs.PAfsMemos;
        PopupAfs = afs.PopupAfs;
        AfsToevoegen1 = afs.Items[0];
        AfsWijzigen1 = afs.Items[1];
        AfsVerwijderen1 = afs.Items[2];
        // Starting is passed as a function, so the progress bar sees its value at the moment of a
        // change and not its value during construction.
        Progress_ = planui::BuildProgress(this, eval, &DSAfs, QAfs, [this] { return Starting; },
                                          QStringLiteral("TFrOZLOndersteuning"));
        TBVoortgang = Progress_.TBVoortgang;
        LVoortgang = Progress_.LVoortgang;
        // Keeps the captions and the progress in step with the selected agreement. Loads and
        // closes are skipped; OpenDB handles the first row and GetFields its display.
        connect(QAfs, &db::Dataset::rowChanged, this, [this](int) {
            if (Starting || !QAfs->Active()) return;
            Guard(QStringLiteral("QAfsAfterScroll"), [this] {
                ShowAfspraak();
                // An agreement is editable as soon as it is selected. Rows already in edit mode
                // are left alone.
                if (!QAfs->IsEmpty() && !QAfs->InEditMode()) QAfs->Edit();
            });
        });
    }
    pcOnderst->AddPage(TabResultaten, QStringLiteral("Resultaten"));

    // "Leefgebieden"
    TabLeefgebieden = NewPage(pcOnderst, "TabLeefgebieden");
    {
        auto [plan, eval] = Split(TabLeefgebieden, QStringLiteral("Leefgebied"));
        PLgPlan = plan;
        PLgEval = eval;
        plan->setObjectName(QStringLiteral("PLgPlan"));
        eval->setObjectName(QStringLiteral("PLgEval"));
        lbLeefgebied = new QListWidget(plan);
        lbLeefgebied->setObjectName(QStringLiteral("lbLeefgebied"));
        Labelled(plan, QStringLiteral("Selecteer leefgebied:"), lbLeefgebied);
        Labelled(plan, QStringLiteral("Huidige situatie:"),
                 planui::Memo(plan, QStringLiteral("MLgSituatie"), &DSHD, QStringLiteral("HuidigeSituatie")));
        Labelled(plan, QStringLiteral("Ondersteuningsbehoefte (Wat gaan we doen? / Activiteiten):"),
                 planui::Memo(plan, QStringLiteral("MLgActiviteiten"), &DSHD, QStringLiteral("Activiteiten")));
        PDoelen = new ui::CollapsiblePanel(QStringLiteral("Doelen beheren"), plan);
        PDoelen->setObjectName(QStringLiteral("PDoelen"));
        PDoelen->setToolTip(QStringLiteral("Klik om doelen te beheren."));
        PDoelen->SetCloseHint(QStringLiteral("Doelen-scherm sluiten"));
        GridDoel = new ui::DBGrid(PDoelen->Content());
        GridDoel->setObjectName(QStringLiteral("GridDoel"));
        // The grid shows QDoel directly, so its selected row is the goal that DoelWijzigen and
        // DoelVerwijderen act on.
        GridDoel->SetDataSource(&DSDoel);
        GridDoel->AddColumn(QStringLiteral("StatusStr"), QStringLiteral("Status"), 150);
        GridDoel->AddColumn(QStringLiteral("Doel"), QStringLiteral("Doel omschrijving"), 300);
        GridDoel->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Expired goals in grey, white on the selected row.
        GridDoel->SetRowStyle([this](int row, ui::CellStyle& style) {
            // Painting can be asked for while the query is closed or has fewer rows than the grid,
            // so the row is checked before its cell is read.
            if (!QDoel->Active() || row < 0 || row >= QDoel->VisibleRowCount()) return;
            // StatusStr is not a plain column of doel but comes from the status expression in
            // DoelSql; without it the row keeps its normal colours.
            const int field = QDoel->FieldIndex(QStringLiteral("StatusStr"));
            if (field < 0 || !QDoel->CellValue(row, field).toString().startsWith(QStringLiteral("Vervallen"))) return;
            style.foreground = row == QDoel->CurrentRow() ? QColor(Qt::white) : QColor(Qt::gray);
        });
        auto* pl = new QVBoxLayout(PDoelen->Content());
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(GridDoel);
        Box(plan)->addWidget(PDoelen, 1);
        LEvalLG = new QLabel(QStringLiteral("Evaluatie - Leefgebied"), eval);
        LEvalLG->setObjectName(QStringLiteral("LEvalLG"));
        Box(eval)->addWidget(LEvalLG);
        Box(eval)->addWidget(planui::Memo(eval, QStringLiteral("MLgEvaluatie"), &DSHD, QStringLiteral("Evaluatie")), 1);
        // Holds one evaluation card for each goal that has not expired. RebuildCards fills it and
        // SaveCards reads it.
        Cards_ = new ui::CardScrollArea(eval);
        Cards_->setObjectName(QStringLiteral("SBCards"));
        Box(eval)->addWidget(Cards_, 2);

        PopupDoel = new QMenu(this);
        DoelToevoegen1 = PopupDoel->addAction(QStringLiteral("Doel toevoegen"));
        DoelToevoegen1->setObjectName(QStringLiteral("DoelToevoegen1"));
        DoelWijzigen1 = PopupDoel->addAction(QStringLiteral("Doel wijzigen"));
        DoelWijzigen1->setObjectName(QStringLiteral("DoelWijzigen1"));
        DoelVerwijderen1 = PopupDoel->addAction(QStringLiteral("Doel verwijderen"));
        DoelVerwijderen1->setObjectName(QStringLiteral("DoelVerwijderen1"));
        connect(DoelToevoegen1, &QAction::triggered, this, [this] { Guard(QStringLiteral("DoelToevoegen"), [this] { DoelToevoegen(); }); });
        connect(DoelWijzigen1, &QAction::triggered, this, [this] { Guard(QStringLiteral("DoelWijzigen"), [this] { DoelWijzigen(); }); });
        connect(DoelVerwijderen1, &QAction::triggered, this,
                [this] { Guard(QStringLiteral("DoelVerwijderen"), [this] { DoelVerwijderen(); }); });
        // Checked each time the menu opens, because the area and its goals change between
        // openings. Adding needs a life area to hang the goal on, while changing and deleting need
        // a goal.
        connect(PopupDoel, &QMenu::aboutToShow, this, [this] {
            DoelToevoegen1->setEnabled(QHD->Active() && !QHD->IsEmpty());
            DoelWijzigen1->setEnabled(QDoel->Active() && !QDoel->IsEmpty());
            DoelVerwijderen1->setEnabled(QDoel->Active() && !QDoel->IsEmpty());
        });
        GridDoel->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scrolling view Qt gives the position in viewport coordinates, so the viewport does
        // the mapping; mapping from the grid itself would shift the menu.
        connect(GridDoel, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& p) { PopupDoel->popup(GridDoel->viewport()->mapToGlobal(p)); });
        connect(GridDoel, &ui::DBGrid::rowDoubleClicked, this, [this] { Guard(QStringLiteral("DoelWijzigen"), [this] { DoelWijzigen(); }); });
        // The order matters: the cards still hold edits for the goals of the old area, and
        // ShowLeefgebied moves QHD and refills them. FillLeefgebieden sets Starting while it fills
        // the list, so that the filling does not come through here.
        connect(lbLeefgebied, &QListWidget::currentRowChanged, this, [this](int) {
            if (Starting) return;
            Guard(QStringLiteral("lbLeefgebiedClick"), [this] {
                SaveCards();
                ShowLeefgebied();
            });
        });
    }
    pcOnderst->AddPage(TabLeefgebieden, QStringLiteral("Leefgebieden"));

    // "Ondersteuning"
    TabOndersteuning = NewPage(pcOnderst, "TabOndersteuning");
    {
        auto [plan, eval] = Split(TabOndersteuning, QStringLiteral("Ondersteuning"));
        OZL1Tree1 = new TFrItems(plan);
        OZL1Tree1->setObjectName(QStringLiteral("OZL1Tree1"));
        OZL2Tree1 = new TFrItems(plan);
        OZL2Tree1->setObjectName(QStringLiteral("OZL2Tree1"));
        Box(plan)->addWidget(OZL1Tree1, 1);
        Box(plan)->addWidget(OZL2Tree1, 1);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Verwachte inzet uren per week:"), Edit(plan, QStringLiteral("VerwachtBudget"), &DSPP));
        Box(plan)->addLayout(form);
        Labelled(plan, QStringLiteral("Bijzonderheden / afspraken over inzet ondersteuning:"),
                 planui::Memo(plan, QStringLiteral("MBegeleiding"), &DSPP, QStringLiteral("Begeleiding")));
        LIndicatie = new QLabel(eval);
        LIndicatie->setObjectName(QStringLiteral("LIndicatie"));
        LIndicatie->setWordWrap(true);
        Box(eval)->addWidget(new QLabel(QStringLiteral("Huidige indicatie toereikend? "), eval));
        Box(eval)->addWidget(LIndicatie);
        Labelled(eval, QStringLiteral("Voortzetting van de huidige ondersteuning gewenst?"),
                 planui::Memo(eval, QStringLiteral("MVoortzetting"), &DSEval, QStringLiteral("Voortzetting")));
        Labelled(eval, QStringLiteral("Toelichting op gewijzigde ondersteuningsbehoefte:"),
                 planui::Memo(eval, QStringLiteral("MToelichtingOB"), &DSEval, QStringLiteral("ToelichtingOB")));
    }
    pcOnderst->AddPage(TabOndersteuning, QStringLiteral("Ondersteuning"));

    // The medication answer takes part as well. Code that checks a button does not raise
    // idClicked, so Start calls SetVisibility itself.
    for (QButtonGroup* g : {rgHulp, rgDiagnose, rgMed})
        connect(g, &QButtonGroup::idClicked, this, [this](int) {
            if (!Starting) SetVisibility();
        });
    // Leaving the life areas page stores its cards, so edits are not left waiting there while the
    // user works on another page.
    connect(pcOnderst, &ui::TabPager::pageLeft, this, [this](QWidget* page) {
        if (page == TabLeefgebieden && !Starting) Guard(QStringLiteral("TabLeefgebiedenHide"), [this] { SaveCards(); });
    });
    // The goal counts are taken again on each visit to the page. Start selects TabDatum, so this
    // page is filled when the user first opens it and not during the load.
    connect(pcOnderst, &ui::TabPager::pageEntered, this, [this](QWidget* page) {
        if (page == TabLeefgebieden && !Starting) Guard(QStringLiteral("TabLeefgebiedenShow"), [this] { FillLeefgebieden(); });
    });
}

void TFrOZLOndersteuning::Guard(const QString& where, const std::function<void()>& run) {
    planui::Guard(QStringLiteral("TFrOZLOndersteuning"), where, run);
}

// Sets what depends on the dossier and must precede Start. It adds a menu and connections to both
// trees, so it is meant to run once per frame.
void TFrOZLOndersteuning::Init(int P, int DocSource, int DocDetail) {
    Product = P;
    Source = DocSource;
    Detail = DocDetail;
    // Finds the queries as children of this frame, so a new query from the constructor is
    // connected without an extra line.
    if (FData)
        for (db::Query* q : findChildren<db::Query*>()) q->SetConnection(&FData->DBConnection);
    // Product 1 has no support page. Start tests the same number and then leaves the two trees
    // unfilled.
    pcOnderst->SetPageVisible(TabOndersteuning, Product != 1);
    LG.clear();
    const QString hint = QStringLiteral("Selecteren met rechter muistoets en dubbel-klik om een groter scherm te openen.");
    OZL1Tree1->Init(QStringLiteral("Geselecteerde Ondersteuning zelfstandigleven 1:"), hint, {});
    OZL2Tree1->Init(QStringLiteral("Geselecteerde Ondersteuning zelfstandigleven 2:"), hint, {});
    for (auto [tree, num, text] : {std::tuple{OZL1Tree1, 1, "Selecteer OZL1 ondersteuning"},
                                   std::tuple{OZL2Tree1, 2, "Selecteer OZL2 ondersteuning"}}) {
        auto* menu = new QMenu(tree);
        QAction* a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QStringLiteral("SelecteerOZL%1").arg(num));
        // The copy is needed because num is a structured binding, which lambdas could not capture
        // before C++20.
        const int n = num;
        connect(a, &QAction::triggered, this, [this, n] { Guard(QStringLiteral("SelecteerOZL"), [this, n] { SelectOZL(n); }); });
        tree->TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
        QTreeWidget* view = tree->TreeView;
        // The menu is the receiver of the connection, so the connection ends with the menu and the
        // captured pointer is not used after that.
        connect(view, &QWidget::customContextMenuRequested, menu,
                [menu, view](const QPoint& p) { menu->popup(view->viewport()->mapToGlobal(p)); });
        connect(view, &QTreeWidget::itemDoubleClicked, this,
                [this, n] { Guard(QStringLiteral("ShowOZL"), [this, n] { ShowOZL(n); }); });
    }
    PDoelen->Collapse();
    PDoelen->CloseButton()->hide();
    BuildPlanning();
    pcOnderst->hide();
}

// Builds the goals query with four parameters: Today, Client, Product and HD_Id. The cross join
// with a one-row subselect adds today as LastEvalDate, which the status expression can then refer
// to; being one row, it does not multiply the goals.
QString TFrOZLOndersteuning::DoelSql() const {
    return QStringLiteral("select dl.*,") + TFObj_WMO::GetEvalDoelStatusStr() +
           QStringLiteral(" from doel dl cross join (select cast(:Today as date) as LastEvalDate) t where "
                          "dl.Client_Id=:Client and dl.Product=:Product and dl.HD_Id=:HD_Id "
                          "order by dl.DoelStatus, dl.VervalDate desc, dl.StartDate desc, dl.Ident");
}

// Loads the plan header, areas, goals, evaluation and agreements for ClientId and Product. The
// result tells whether there is a plan row; an exception is logged and gives false. Queries after
// the failing one are then not reopened.
bool TFrOZLOndersteuning::OpenDB() {
    if (!FData) return false;
    try {
        // The goals are closed before QHD gets new rows. If the new client has no life areas,
        // QDoel stays closed, and CurrentDoel and RebuildCards treat that as having no goals.
        if (QDoel->Active()) QDoel->Close();
        const db::Params cp{{kFrOzlOndersteuningClient, ClientId}, {kFrOzlOndersteuningProduct, Product}};
        FData->SetSQL(*QClient, QStringLiteral("select Ident, k_Datum from clienten where Ident=:Client"),
                      {{kFrOzlOndersteuningClient, ClientId}});
        planui::OpenPlanHeader(*QPP, QStringLiteral("select * from persoonlijkplan where Client_Id=:Client and Product=:Product"),
                               cp, ClientId, Product);
        // The area's id is renamed lgIdent because hoofddoelen has an Ident of its own.
        // ShowLeefgebied looks rows up by lgIdent, and the goals link to Ident.
        FData->SetSQL(*QHD,
                      QStringLiteral("select hd.*, lg.Naam, lg.Ident as lgIdent, lg.Nr from hoofddoelen hd join "
                                     "enum_leefgebieden lg on lg.Ident=hd.Lg_Id where hd.Client_Id=:Client and "
                                     "hd.Product=:Product order by lg.Nr, lg.Ident"),
                      cp);
        // HD_Id needs a current area, so the goals are opened only when there is one, beginning
        // with the first in the order of Nr.
        if (QHD->Active() && !QHD->IsEmpty())
            FData->SetSQL(*QDoel, DoelSql(),
                          {{QStringLiteral("Today"), TFPlanRecords::Today()}, {kFrOzlOndersteuningClient, ClientId}, {kFrOzlOndersteuningProduct, Product},
                           {QStringLiteral("HD_Id"), QHD->FieldByName(kFrOzlOndersteuningIdent).AsInteger()}});
        planui::OpenEval(*QEval, ClientId, Product);
        FData->SetSQL(*QAfs,
                      QStringLiteral("select a.*, left(a.Item, 300) as Afspraak from afspraken a where a.Client_Id=:Client "
                                     "and a.Product=:Product and a.Source_Id=0 order by a.Ident"),
                      cp);
        // The row handler is muted during the load, so the first agreement is put in edit mode
        // here.
        if (QAfs->Active() && !QAfs->IsEmpty()) QAfs->Edit();
        return QPP->Active() && !QPP->IsEmpty();
    } catch (const std::exception& e) {
        FrOzlOndersteuningLog(QStringLiteral("OpenDB"), FrOzlOndersteuningWhat(e));
        return false;
    }
}

// Fills the widgets that have no data source. Both dates start at today whatever is stored, and
// Save writes the plan date to Datum, so an untouched date makes the plan's date today.
void TFrOZLOndersteuning::GetFields() {
    try {
        EPlanDatum->setDate(TFPlanRecords::Today());
        EEvalDatum->setDate(TFPlanRecords::Today());
        // A missing client row gives a null date and not an error.
        const QDate k = QClient->Active() && !QClient->IsEmpty() ? QClient->FieldByName(QStringLiteral("k_Datum")).AsDate()
                                                                 : QDate();
        LKindcheck->setText(planui::KindcheckText(k, QStringLiteral(") !")));
        if (!QPP->Active() || QPP->IsEmpty()) return;
        SetIndex(rgDiagnose, QPP->FieldByName(QStringLiteral("NoDiagnose")).AsInteger());
        SetIndex(rgDiagTekst, QPP->FieldByName(QStringLiteral("DiagTekst")).AsInteger());
        SetIndex(rgHulp, QPP->FieldByName(QStringLiteral("NoHulp")).AsInteger());
        // A nonzero Med selects index 0, Ja; zero selects index 1, Nee. Save writes 1 or 0 back.
        SetIndex(rgMed, QPP->FieldByName(QStringLiteral("Med")).AsInteger() != 0 ? 0 : 1);
        planui::ShowDiagnoseDates(Diag_, *QPP);
        // Sets the captions and progress for the first agreement, as its row change was ignored
        // during the load.
        ShowAfspraak();
    } catch (const std::exception& e) {
        FrOzlOndersteuningLog(QStringLiteral("GetFields"), FrOzlOndersteuningWhat(e));
    }
}

void TFrOZLOndersteuning::ShowIndicatie() { LIndicatie->setText(planui::IndicatieLine(ClientId, Product, false)); }

// Loads a client in a fixed order: old lists cleared, queries opened, widgets filled, visibility
// set, pager shown. An exception is logged and leaves the remaining steps undone. Starting is
// cleared after the try block, so a failed load does not leave the handlers muted.
void TFrOZLOndersteuning::Start(int Id) {
    ClientId = Id;
    Starting = true;
    try {
        // A list from an earlier client would show its names and counts.
        lbLeefgebied->clear();
        // LG must be cleared together with the list, since row i of the list stands for LG[i]. An
        // empty list also makes FillLeefgebieden fill it afresh.
        LG.clear();
        // Removes the previous client's cards. Stop saves any cards it finds, so old ones must not
        // remain.
        Cards_->Trim(0);
        OpenDB();
        GetFields();
        ShowIndicatie();
        pcOnderst->SetCurrentPage(TabDatum);
        static_cast<QTabWidget*>(pcHulp)->setCurrentIndex(0);
        static_cast<QTabWidget*>(pcDiagnose)->setCurrentIndex(0);
        // Without a plan row the id is 0, and the trees are then filled for plan 0.
        const int plan = QPP->Active() && !QPP->IsEmpty() ? QPP->FieldByName(kFrOzlOndersteuningIdent).AsInteger() : 0;
        // One shared object is made on first use; SelectOZL and ShowOZL make the same check before
        // they use it.
        if (!FOnderstBehoefte) FOnderstBehoefte = new TFOnderstBehoefte;
        if (Product != 1) {
            FOnderstBehoefte->SetOBPP(1, plan, OZL1Tree1);
            FOnderstBehoefte->SetOBPP(2, plan, OZL2Tree1);
        }
        // Comes after OpenDB and GetFields, because it reads the radio answers and whether there
        // are agreements.
        SetVisibility();
        PDoelen->Collapse();
        RefreshPlanning();
        RefreshDocs(0);
        RefreshDocs(1);
        Pages->ResetPanels();
        pcOnderst->show();
    } catch (const std::exception& e) {
        FrOzlOndersteuningLog(QStringLiteral("Start"), FrOzlOndersteuningWhat(e));
    }
    Starting = false;
}

// Index 0 is the answer that opens the details in all three groups. The reminder and the
// medication memo follow the medication answer; the agreement memos and the evaluation half need
// an agreement row. Hidden memos keep their text.
void TFrOZLOndersteuning::SetVisibility() {
    const bool hulp = Index(rgHulp) == 0;
    const bool diagnose = Index(rgDiagnose) == 0;
    const bool med = Index(rgMed) == 0;
    pcHulp->setVisible(hulp);
    pcDiagnose->setVisible(diagnose);
    LBEM->setVisible(med);
    MMedGebruik->setVisible(med);
    const bool afs = QAfs->Active() && !QAfs->IsEmpty();
    PAfsMemos->setVisible(afs);
    PAfsEval->setVisible(afs);
}

void TFrOZLOndersteuning::ShowAfspraak() { planui::ShowAgreement(*QAfs, Progress_, PAfsPlan, PAfsEval); }

// Tries each post even after an earlier one was refused, since each call stands before "&& ok". A
// refused plan therefore still lets goals, areas and agreements be written, and the result is
// false. An exception ends the series and also gives false.
bool TFrOZLOndersteuning::Save() {
    bool ok = true;
    try {
        // Text still in an editor has to reach its dataset before anything is posted.
        planui::CommitEdits(this);
        ok = planui::SaveEval(*QEval, EEvalDatum->date(), QStringLiteral("TFrOZLOndersteuning")) && ok;
        if (QPP->Active() && !QPP->IsEmpty()) {
            // The four answers and dates below are set on the plan row, which must be in edit mode
            // for that.
            if (!QPP->InEditMode()) QPP->Edit();
            QPP->FieldByName(QStringLiteral("Datum")).SetValue(EPlanDatum->date());
            planui::StoreAnswers(Hulp_, Diag_, *QPP);
            // Turns the button back into the stored value: index 0 becomes 1, anything else
            // becomes 0.
            QPP->FieldByName(QStringLiteral("Med")).SetValue(Index(rgMed) == 0 ? 1 : 0);
            ok = FrOzlOndersteuningPostPending(*QPP, QStringLiteral("persoonlijkplan")) && ok;
        }
        // The cards are saved here while their page is open. If another page is open, the page
        // change has already saved them, and Stop does it once more.
        if (pcOnderst->CurrentPage() == TabLeefgebieden) ok = SaveCards() && ok;
        ok = FrOzlOndersteuningPostPending(*QDoel, QStringLiteral("doel"), false) && ok;
        ok = FrOzlOndersteuningPostPending(*QHD, QStringLiteral("hoofddoelen")) && ok;
        ok = FrOzlOndersteuningPostPending(*QAfs, QStringLiteral("afspraken"), false) && ok;
    } catch (const std::exception& e) {
        FrOzlOndersteuningLog(QStringLiteral("Save"), FrOzlOndersteuningWhat(e));
        ok = false;
    }
    return ok;
}

// Closes the goals before the life areas they depend on. Each of the two has its own try block, so
// a failure on closing is logged and the work goes on.
void TFrOZLOndersteuning::CloseAll() {
    for (db::Query* q : {QEval, QPP, QClient, QAfs, QWork}) q->Close();
    StopPlanning();
    try {
        if (QDoel->Active() && !QDoel->IsEmpty()) QDoel->Close();
    } catch (const std::exception& e) {
        FrOzlOndersteuningLog(QStringLiteral("Stop; close QDoel"), FrOzlOndersteuningWhat(e));
    }
    // Closes once more without a condition, which covers a query that was open but empty and one
    // whose first close failed. QHD is treated the same way below.
    QDoel->Close();
    try {
        if (QHD->Active() && !QHD->IsEmpty()) QHD->Close();
    } catch (const std::exception& e) {
        FrOzlOndersteuningLog(QStringLiteral("Stop; close QHD"), FrOzlOndersteuningWhat(e));
    }
    QHD->Close();
}

// Returns false when a save was refused: the pager stays visible, the queries stay open and
// Starting is cleared, so that the user can go on editing and try again.
bool TFrOZLOndersteuning::Stop() {
    Starting = true;
    // Leaving the goals page saves its cards too.
    const bool onCards = pcOnderst->CurrentPage() == TabLeefgebieden;
    bool saved = Save();
    if (!onCards && !Cards().isEmpty()) saved = SaveCards() && saved;
    if (!saved) {
        if (FMess) FMess->Message(kFrOzlOndersteuningNotSaved, 1);
        Starting = false;
        return false;
    }
    pcOnderst->hide();
    try {
        CloseAll();
    } catch (const std::exception& e) {
        FrOzlOndersteuningLog(QStringLiteral("Stop"), FrOzlOndersteuningWhat(e));
        return false;
    }
    Starting = false;
    return true;
}

// --- life areas and goals -----------------------------------------------------------------------

void TFrOZLOndersteuning::FillLeefgebieden() {
    // Without an open QHD there are no areas to list, and the list and cards are left as they are.
    if (!FData || !QHD->Active()) return;
    QHash<int, int> counts;
    // The goals are counted per area, leaving out those with the status Vervallen. The inner
    // select is needed because SQL does not let a where clause use a column alias of its own
    // select.
    if (FData->SetSQL(*QWork,
                      QStringLiteral("select HD_Id, count(*) as n from (select dl.HD_Id,") +
                          TFObj_WMO::GetEvalDoelStatusStr() +
                          QStringLiteral(" from doel dl cross join (select cast(:Today as date) as LastEvalDate) t "
                                         "where dl.Client_Id=:Client and dl.Product=:Product) x "
                                         "where StatusStr <> 'Vervallen' group by HD_Id"),
                      {{QStringLiteral("Today"), TFPlanRecords::Today()}, {kFrOzlOndersteuningClient, ClientId}, {kFrOzlOndersteuningProduct, Product}}))
        for (QWork->First(); !QWork->Eof(); QWork->Next())
            counts.insert(QWork->Fields(0).AsInteger(), QWork->Fields(1).AsInteger());
    QWork->Close();
    // An empty list means the first visit for this client: rows are added and LG is built. On
    // later visits just the texts are renewed, so the selection stays where it was.
    const bool first = lbLeefgebied->count() == 0;
    // The loop below moves QHD through all areas; this id brings it back to the current one. Zero
    // means there is nothing to return to.
    const int keep = QHD->IsEmpty() ? 0 : QHD->FieldByName(kFrOzlOndersteuningIdent).AsInteger();
    const bool wasStarting = Starting;
    // Adding rows or selecting one raises currentRowChanged, which would save cards and move QHD
    // in the middle of the loop.
    Starting = true;
    for (QHD->First(); !QHD->Eof(); QHD->Next()) {
        // An area without goals is missing from counts, and value then gives 0. The text becomes
        // "[ 0 ] - " plus the name, or "[ 3 ] - " plus the name for three goals.
        const QString text = QStringLiteral("[ %1 ] - ").arg(counts.value(QHD->FieldByName(kFrOzlOndersteuningIdent).AsInteger())) +
                             QHD->FieldByName(QStringLiteral("Naam")).AsString();
        const int lg = QHD->FieldByName(QStringLiteral("lgIdent")).AsInteger();
        if (first) {
            lbLeefgebied->addItem(text);
            LG << lg;
        } else if (const int row = LG.indexOf(lg); row >= 0) {
            lbLeefgebied->item(row)->setText(text);
        }
    }
    if (keep) QHD->Locate(kFrOzlOndersteuningIdent, keep);
    if (lbLeefgebied->currentRow() < 0 && lbLeefgebied->count() > 0) lbLeefgebied->setCurrentRow(0);
    // Restores the earlier value instead of clearing it, so a caller that had already muted the
    // handlers keeps them muted.
    Starting = wasStarting;
    // Called directly because the selection signal was muted above; it also moves QHD from the
    // kept row to the selected area.
    ShowLeefgebied();
}

// Makes the selected area the current QHD row, and through the link its goals the rows of QDoel.
// Without a valid selection the titles lose the area's name.
void TFrOZLOndersteuning::ShowLeefgebied() {
    const int row = lbLeefgebied->currentRow();
    // The row is checked against LG before it is used as an index; currentRow is -1 when nothing
    // is selected.
    if (QHD->Active() && !QHD->IsEmpty() && row >= 0 && row < LG.size() &&
        QHD->Locate(QStringLiteral("lgIdent"), LG[row])) {
        // The area's memos write to this row, so it is put in edit mode as soon as it is shown.
        if (!QHD->InEditMode()) QHD->Edit();
        const QString naam = QHD->FieldByName(QStringLiteral("Naam")).AsString();
        SetCaption(PLgPlan, QStringLiteral("Ondersteuningsplan - Leefgebied: ") + naam);
        SetCaption(PLgEval, QStringLiteral("Evaluatie - Leefgebied: ") + naam);
        LEvalLG->setText(QStringLiteral("Evaluatie - Leefgebied: ") + naam);
    } else {
        PLgPlan->setTitle(QStringLiteral("Ondersteuningsplan - Leefgebied"));
        PLgEval->setTitle(QStringLiteral("Evaluatie - Leefgebied"));
        LEvalLG->setText(QStringLiteral("Evaluatie - Leefgebied"));
    }
    // Runs in both cases, because the cards must match whatever goals QDoel holds now.
    RebuildCards();
}

// Returns 0 for no goal. LocateDoel takes that 0 as "leave the position alone", so the two can be
// used as a pair around a loop.
int TFrOZLOndersteuning::CurrentDoel() const {
    return QDoel->Active() && !QDoel->IsEmpty() ? QDoel->FieldByName(kFrOzlOndersteuningIdent).AsInteger() : 0;
}

void TFrOZLOndersteuning::LocateDoel(int Id) {
    if (Id && QDoel->Active()) QDoel->Locate(kFrOzlOndersteuningIdent, Id);
}

QList<TFrDoelEvalCard*> TFrOZLOndersteuning::Cards() const {
    QList<TFrDoelEvalCard*> cards;
    // The cast holds because RebuildCards is where cards are added, and its maker creates just
    // TFrDoelEvalCard.
    for (int i = 0; i < Cards_->CardCount(); ++i) cards << static_cast<TFrDoelEvalCard*>(Cards_->Card(i));
    return cards;
}

// Walks through the goals of the current area and fills one card per goal, then drops surplus
// cards. Edits still in the cards are overwritten, so callers with possible edits run SaveCards
// first.
void TFrOZLOndersteuning::RebuildCards() {
    if (pcOnderst->CurrentPage() != TabLeefgebieden) pcOnderst->SetCurrentPage(TabLeefgebieden);
    const int keep = CurrentDoel();
    int n = 0;
    const QDate today = TFPlanRecords::Today();
    if (QDoel->Active()) {
        for (QDoel->First(); !QDoel->Eof(); QDoel->Next()) {
            // A goal that expired before today gets no card, while one that expires today still
            // does. With today at 10 May, 9 May is skipped and 10 May is shown.
            if (QDoel->FieldByName(QStringLiteral("VervalDate")).AsDate() < today) continue;
            // Asks for the card at position n; the function passed along makes one and names it
            // after that position, so the first is PEditCard0.
            auto* card = static_cast<TFrDoelEvalCard*>(Cards_->Take(n, [n](QWidget* parent) {
                auto* c = new TFrDoelEvalCard(parent);
                c->setObjectName(QStringLiteral("PEditCard%1").arg(n));
                return c;
            }));
            card->FillCard(QDoel->FieldByName(kFrOzlOndersteuningIdent).AsInteger(),
                           QStringLiteral("Evaluatie doel: ") + QDoel->FieldByName(QStringLiteral("Doel")).AsString());
            // Counts filled cards and not goals. Of three goals with the second expired, the first
            // and third get cards 0 and 1, and Trim(2) drops the rest.
            ++n;
        }
    }
    Cards_->Trim(n);
    Cards_->ScrollToTop();
    // The loop ended past the last goal, so the grid's earlier selection is restored.
    LocateDoel(keep);
}

// Saves all cards even when one is refused, and returns false if at least one was. The current
// goal is looked up again afterwards, so that the dialogs that follow act on the goal the user
// selected.
bool TFrOZLOndersteuning::SaveCards() {
    const int keep = CurrentDoel();
    bool ok = true;
    for (TFrDoelEvalCard* card : Cards()) ok = card->SaveDoel() && ok;
    LocateDoel(keep);
    return ok;
}

// Reloads the goals after a dialog changed them. Cards are stored before they are rebuilt, because
// filling them replaces their contents.
void TFrOZLOndersteuning::RefreshDoelen() {
    TFData::ReFresh(*QDoel);
    SaveCards();
    RebuildCards();
}

void TFrOZLOndersteuning::DoelToevoegen() {
    if (!QHD->Active() || QHD->IsEmpty()) return;
    SaveCards();
    // The area's own edits are posted before the dialog opens, as the new goal is attached to this
    // row by its Ident.
    FrOzlOndersteuningPostPending(*QHD, QStringLiteral("hoofddoelen"));
    if (!FEditDoel) FEditDoel = new TFEditDoel;
    const int hd = QHD->FieldByName(kFrOzlOndersteuningIdent).AsInteger();
    if (FEditDoel->Insert(*QDoel, QHD->FieldByName(QStringLiteral("Client_Id")).AsInteger(), hd, Product)) RefreshDoelen();
    // The post took the area out of edit mode; this makes its memos editable again, whether or not
    // a goal was added.
    if (QHD->Active() && !QHD->IsEmpty() && !QHD->InEditMode()) QHD->Edit();
}

void TFrOZLOndersteuning::DoelWijzigen() {
    // Card edits are stored first, so the editor does not open on a goal that still has unsaved
    // evaluation text.
    SaveCards();
    if (!FEditDoel) FEditDoel = new TFEditDoel;
    if (FEditDoel->Edit(*QDoel)) RefreshDoelen();
}

void TFrOZLOndersteuning::DoelVerwijderen() {
    if (!QDoel->Active() || QDoel->IsEmpty()) return;
    SaveCards();
    // The goal is deleted just on answer 6; every other answer returns with the goal in place. The
    // cards have been saved by then in either case.
    if (FMess->Message(QStringLiteral("Het doel wordt ook verwijderd uit het persoonlijkplan. Doel toch verwijderen?"), 3,
                       1) != 6)
        return;
    if (!FEditDoel) FEditDoel = new TFEditDoel;
    if (FEditDoel->Del(*QDoel)) RefreshDoelen();
}

// --- result agreements --------------------------------------------------------------------------

void TFrOZLOndersteuning::RefreshAfs() {
    // An action can leave the row out of edit mode, and the memos need it there. With no agreement
    // left there is nothing to edit.
    if (QAfs->Active() && !QAfs->IsEmpty() && !QAfs->InEditMode()) QAfs->Edit();
    ShowAfspraak();
    // The first agreement added or the last one deleted switches the memos and the evaluation half
    // on or off.
    SetVisibility();
}

// Gives code outside the menu the same action 0; the next two methods pass 1 and 2. All three
// refresh afterwards, even when nothing was changed.
void TFrOZLOndersteuning::AfspraakToevoegen() {
    planui::AgreementAction(*QAfs, 0, ClientId, Product, QStringLiteral("TFrOZLOndersteuning"));
    RefreshAfs();
}

void TFrOZLOndersteuning::AfspraakWijzigen() {
    planui::AgreementAction(*QAfs, 1, ClientId, Product, QStringLiteral("TFrOZLOndersteuning"));
    RefreshAfs();
}

void TFrOZLOndersteuning::AfspraakVerwijderen() {
    planui::AgreementAction(*QAfs, 2, ClientId, Product, QStringLiteral("TFrOZLOndersteuning"));
    RefreshAfs();
}

// --- support needs ------------------------------------------------------------------------------

void TFrOZLOndersteuning::SelectOZL(int Num) {
    // The choices are stored under the plan's Ident, so nothing can be selected without a plan
    // row.
    if (!QPP->Active() || QPP->IsEmpty()) return;
    if (!FOnderstBehoefte) FOnderstBehoefte = new TFOnderstBehoefte;
    // Num 1 goes with the first tree and any other number with the second; Init passes just 1 and
    // 2.
    FOnderstBehoefte->SelectOBPP(Num, ClientId, QPP->FieldByName(kFrOzlOndersteuningIdent).AsInteger(), Num == 1 ? OZL1Tree1 : OZL2Tree1);
}

// Opened by a double-click in a tree. It passes the plan and a title with the number, and no tree,
// unlike SelectOZL.
void TFrOZLOndersteuning::ShowOZL(int Num) {
    if (!QPP->Active() || QPP->IsEmpty()) return;
    if (!FOnderstBehoefte) FOnderstBehoefte = new TFOnderstBehoefte;
    FOnderstBehoefte->ShowOBPP(Num, QPP->FieldByName(kFrOzlOndersteuningIdent).AsInteger(),
                               QStringLiteral("Geselecteerde Ondersteuning zelfstandigleven %1").arg(Num));
}
