// TFrWMOOndersteuning: the WMO-style support plan of the OZL and contract dossiers.
#include "support_plans/wmo_ondersteuning.h"

#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_items.h"
#include "core/data/mess.h"
#include "core/ui/sel_dates.h"
#include "core/data/settings.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/tab_pager.h"
#include "platform/ui/track_bar.h"
#include "support_plans/onderst_behoefte.h"
#include "support_plans/plan_records.h"
#include "support_plans/plan_ui.h"
#include "support_plans/wmo_lg_rep.h"
#include "support_plans/wmo_pp_basis_rep.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace planui;

namespace {

const QString kWmoOndersteuningIdent = QStringLiteral("Ident");
const QString kWmoOndersteuningClient = QStringLiteral("Client");
const QString kWmoOndersteuningProduct = QStringLiteral("Product");

// what() returns bytes, which are read as UTF-8 here so that accented letters reach the log
// intact.
QString WmoOndersteuningWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Runs an action on a double-click of a widget's viewport, also when the widget is read-only.
class OnDoubleClick : public QObject {
public:
    // The parent owns the filter, so it lives as long as the widget it is created for and needs no
    // separate delete.
    OnDoubleClick(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {}

protected:
    // Returning true consumes the double-click, so the widget does not also select a word. Other
    // events go on to the base class and keep their normal effect.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            run_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> run_;
};

// The object name gives the menu action a fixed handle that does not change with its Dutch
// caption.
QAction* WmoOndersteuningItem(QMenu* menu, const QString& text, const char* name) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
}

}  // namespace

// Builds the pages, menus and signal connections without touching the database. Init has to follow
// with the product and the connection, and Start then loads a client. The pages appear in the
// order of the AddPage calls, with the Planning page built first.
TFrWMOOndersteuning::TFrWMOOndersteuning(QWidget* parent) : TFrPlanPages(QStringLiteral("TFrWMOOndersteuning"), parent) {
    setObjectName(QStringLiteral("FrWMOOndersteuning1"));
    // The frame is the parent of both queries. That takes care of deleting them, and it is also
    // how Init finds them when it hands out the connection.
    QThemas = new db::Query(this);
    QThemas->setObjectName(QStringLiteral("QThemas"));
    QItems = new db::Query(this);
    QItems->setObjectName(QStringLiteral("QItems"));
    // The update table and key let changes to a report row be written back. QThemas gets neither,
    // because its rows come from a grouped join and are not edited.
    QItems->SetUpdateTable(QStringLiteral("lg_item"));
    QItems->SetKeyFields(kWmoOndersteuningIdent);
    DSThemas.SetDataSet(QThemas);
    DSItems.SetDataSet(QItems);
    DocCaption[0] = QStringLiteral(" Ondersteuningsplan - Documenten");
    DocCaption[1] = QStringLiteral(" Evaluatie - Documenten");

    BuildDatumPage(QStringLiteral("Planning"));

    // "Diagnose"
    TabDiagnose = NewPage(pcOnderst, "TabDiagnose");
    {
        // The group box is the parent that BuildDiagnose fills, so it gets its layout before that
        // call.
        auto* plan = new QGroupBox(QStringLiteral(" Ondersteuningsplan - Diagnose"), TabDiagnose);
        new QVBoxLayout(plan);
        auto* l = new QVBoxLayout(TabDiagnose);
        l->addWidget(plan);
        BuildDiagnose(plan);
    }
    pcOnderst->AddPage(TabDiagnose, QStringLiteral("Diagnose"));

    // "Situatieschets"
    TabSituatie = NewPage(pcOnderst, "TabSituatie");
    {
        auto* panel = new QGroupBox(QStringLiteral(" Situatieschets"), TabSituatie);
        auto* row = new QHBoxLayout(panel);
        GridThemas = new ui::DBGrid(panel);
        GridThemas->setObjectName(QStringLiteral("GridThemas"));
        GridThemas->SetDataSource(&DSThemas);
        GridThemas->AddColumn(QStringLiteral("Oms"), QStringLiteral("Situatieschets thema's"), 220);
        // The number of reports of this client under the theme. OpenThemas turns a count of 0 into
        // null, so a theme without reports shows an empty cell.
        GridThemas->AddColumn(QStringLiteral("Aantal"), QString(), 40, Qt::AlignRight | Qt::AlignVCenter);
        GridThemas->setSelectionBehavior(QAbstractItemView::SelectRows);
        GridItems = new ui::DBGrid(panel);
        GridItems->setObjectName(QStringLiteral("GridItems"));
        GridItems->SetDataSource(&DSItems);
        GridItems->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"), 90, {}, QStringLiteral("dd-mm-yyyy"));
        GridItems->setSelectionBehavior(QAbstractItemView::SelectRows);
        GridItems->setMaximumWidth(140);
        MBeschrijving = new QPlainTextEdit(panel);
        MBeschrijving->setObjectName(QStringLiteral("MBeschrijving"));
        // The text is shown here but edited in a separate window, opened with a double-click. The
        // filter sits on the viewport because a scrolling text widget receives its mouse events
        // there, not on the widget itself.
        MBeschrijving->setReadOnly(true);
        MBeschrijving->setToolTip(kMemoHint);
        MBeschrijving->viewport()->installEventFilter(
            new OnDoubleClick(MBeschrijving, [this] { Guard(QStringLiteral("MBeschrijvingDblClick"), [this] { RapportageTekst(); }); }));
        auto* text = new QWidget(panel);
        new QVBoxLayout(text);
        text->layout()->setContentsMargins(0, 0, 0, 0);
        Labelled(text, QStringLiteral("Stand van zaken:"), MBeschrijving);
        row->addWidget(GridThemas, 2);
        row->addWidget(GridItems, 1);
        row->addWidget(text, 4);
        auto* l = new QVBoxLayout(TabSituatie);
        l->addWidget(panel);

        PopupLG = new QMenu(this);
        Toevoegen1 = WmoOndersteuningItem(PopupLG, QStringLiteral("Rapportage-datum toevoegen"), "Toevoegen1");
        Wijzig1 = WmoOndersteuningItem(PopupLG, QStringLiteral("Rapportage-datum wijzigen"), "Wijzig1");
        Verwijder1 = WmoOndersteuningItem(PopupLG, QStringLiteral("Rapportage-datum verwijderen"), "Verwijder1");
        PopupLG->addSeparator();
        OverzichtThema1 = WmoOndersteuningItem(PopupLG, QStringLiteral("Overzicht geselecteerd thema's"), "OverzichtThema1");
        OverzichtAlle1 = WmoOndersteuningItem(PopupLG, QStringLiteral("Overzicht alle thema's"), "OverzichtAlle1");
        connect(Toevoegen1, &QAction::triggered, this, [this] { Guard(QStringLiteral("Toevoegen1Click"), [this] { RapportageToevoegen(); }); });
        connect(Wijzig1, &QAction::triggered, this, [this] { Guard(QStringLiteral("Wijzig1Click"), [this] { RapportageWijzigen(); }); });
        connect(Verwijder1, &QAction::triggered, this, [this] { Guard(QStringLiteral("Verwijder1Click"), [this] { RapportageVerwijderen(); }); });
        connect(OverzichtThema1, &QAction::triggered, this, [this] { Guard(QStringLiteral("OverzichtThema"), [this] { OverzichtThema(); }); });
        connect(OverzichtAlle1, &QAction::triggered, this, [this] { Guard(QStringLiteral("OverzichtAlle"), [this] { OverzichtAlle(); }); });
        // Decides what can be chosen each time the menu opens, because the current theme and
        // report may have changed since. Adding needs a theme, while changing and deleting need a
        // report. The overview of all themes is left enabled, as it needs neither.
        connect(PopupLG, &QMenu::aboutToShow, this, [this] {
            const bool item = QItems->Active() && !QItems->IsEmpty();
            Toevoegen1->setEnabled(CurrentThema() != 0);
            Wijzig1->setEnabled(item);
            Verwijder1->setEnabled(item);
            OverzichtThema1->setEnabled(CurrentThema() != 0);
        });
        // Both lists share one menu and one double-click action, so it makes no difference in
        // which list the user clicks. The click point is relative to the grid's viewport, so it is
        // mapped from there; mapping it from the grid itself would shift the menu by the header's
        // height.
        for (ui::DBGrid* g : {GridThemas, GridItems}) {
            g->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(g, &QWidget::customContextMenuRequested, this,
                    [this, g](const QPoint& p) { PopupLG->popup(g->viewport()->mapToGlobal(p)); });
            // The report's own text, the one the page shows beside the lists.
            connect(g, &ui::DBGrid::rowDoubleClicked, this,
                    [this] { Guard(QStringLiteral("RapportageDblClick"), [this] { RapportageTekst(); }); });
        }
        // The text box is not bound to the query, so it has to be refilled by hand when another
        // report becomes current.
        connect(QItems, &db::Dataset::rowChanged, this, [this](int) { ShowBeschrijving(); });
        // Moving to another theme loads its reports. Starting suppresses this while OpenThemas
        // reopens and positions the list, since that method calls OpenItems itself once the right
        // theme is current.
        connect(QThemas, &db::Dataset::rowChanged, this, [this](int) {
            if (!Starting && QThemas->Active()) Guard(QStringLiteral("QThemasAfterScroll"), [this] { OpenItems(); });
        });
    }
    pcOnderst->AddPage(TabSituatie, QStringLiteral("Situatieschets"));

    // "Resultaten"
    TabResultaten = NewPage(pcOnderst, "TabResultaten");
    // The two lists run parallel: the first memo, MSituatie, belongs to the field Situatie and the
    // second, MActie, to the field Actie. Keep their order the same.
    BuildResultaten(TabResultaten,
                    {{QStringLiteral("Huidige situatie?"), QStringLiteral("MSituatie")},
                     {QStringLiteral("Wat gaan we doen?"), QStringLiteral("MActie")}},
                    {QStringLiteral("Situatie"), QStringLiteral("Actie")});
    PAfsPlan->setMinimumHeight(0);
    // Opens the Item text of the current row in the memo window. Afterwards the list is read again
    // and put back on the same Ident, and the controls that depend on it are refreshed.
    connect(GridAfs, &ui::DBGrid::rowDoubleClicked, this, [this] {
        Guard(QStringLiteral("GridAfsDblClick"), [this] {
            if (!QAfs->Active() || QAfs->IsEmpty()) return;
            if (!FEditMemo) FEditMemo = new TFEditMemo;
            FEditMemo->EditDSField(&DSAfs, QStringLiteral("Item"), QString());
            FData->RefreshLocate(*QAfs, kWmoOndersteuningIdent);
            RefreshAfs();
        });
    });
    pcOnderst->AddPage(TabResultaten, QStringLiteral("Resultaten"));

    // "Ondersteuning"
    TabOndersteuning = NewPage(pcOnderst, "TabOndersteuning");
    {
        auto [plan, eval] = Split(TabOndersteuning, QStringLiteral("Ondersteuningsbehoefte"));
        // A container around the tree, so that Init can hide the whole part in one go. Start looks
        // at the same widget to decide whether the tree has to be filled.
        POB = new QWidget(plan);
        POB->setObjectName(QStringLiteral("POB"));
        new QVBoxLayout(POB);
        POB->layout()->setContentsMargins(0, 0, 0, 0);
        OBTree1 = new TFrItems(POB);
        OBTree1->setObjectName(QStringLiteral("OBTree1"));
        POB->layout()->addWidget(OBTree1);
        Box(plan)->addWidget(POB, 2);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Verwachte inzet uren per week:"), planui::Edit(plan, QStringLiteral("VerwachtBudget"), &DSPP));
        Box(plan)->addLayout(form);
        Labelled(plan, QStringLiteral("Bijzonderheden / afspraken over inzet ondersteuning:"),
                 Memo(plan, QStringLiteral("MBegeleiding"), &DSPP, QStringLiteral("Begeleiding")));
        BuildSupportEval(eval);

        // The menu is built here but attached to the tree in Init, and just when there are support
        // needs to choose from.
        PopupOB = new QMenu(this);
        QAction* select = WmoOndersteuningItem(PopupOB, QStringLiteral("Selecteer ondersteuning"), "SelecteerOB");
        QAction* expand = WmoOndersteuningItem(PopupOB, QStringLiteral("Alles uitvouwen"), "AllesUitvouwen");
        QAction* collapse = WmoOndersteuningItem(PopupOB, QStringLiteral("Alles invouwen"), "AllesInvouwen");
        PopupOB->addSeparator();
        QAction* overview = WmoOndersteuningItem(PopupOB, QStringLiteral("Overzicht ondersteuning"), "OverzichtOB");
        connect(select, &QAction::triggered, this, [this] { Guard(QStringLiteral("SelecteerOBClick"), [this] { SelecteerOB(); }); });
        // Collapse takes the opposite of what this item does: false unfolds the tree, and true in
        // the next line folds it.
        connect(expand, &QAction::triggered, this, [this] { OBTree1->Collapse(false); });
        connect(collapse, &QAction::triggered, this, [this] { OBTree1->Collapse(true); });
        connect(overview, &QAction::triggered, this, [this] { Guard(QStringLiteral("OverzichtOB"), [this] { OverzichtOB(); }); });
    }
    pcOnderst->AddPage(TabOndersteuning, QStringLiteral("Ondersteuning"));
}

// Prepares the frame for one product and is meant to run once, after construction and before
// Start. It connects signals, so a second run would make a double-click in the tree act twice.
void TFrWMOOndersteuning::Init(int P, int DocSource, int DocDetail) {
    Product = P;
    Source = DocSource;
    Detail = DocDetail;
    TotDate = TFPlanRecords::Today();
    // The overviews propose the last half year at first: on 15 August the period starts on 15
    // February. A day that does not exist moves to the end of the month, so 31 August gives the
    // last day of February. The dates are members, so a period chosen later is proposed again the
    // next time.
    VanDate = TotDate.addMonths(-6);
    // Reaches the queries made in this class as well as others that have the frame as an ancestor.
    // It has to come before the first statement is run below.
    if (FData)
        for (db::Query* q : findChildren<db::Query*>()) q->SetConnection(&FData->DBConnection);
    // The first two lists name the documents of the plan and of the evaluation. Their order
    // matches Choice 0 and 1 in Print, so a change here has to be made there too. The other two
    // lists hold the buttons, which print the short version and then refresh the document list
    // beside them.
    BuildPlanning({QStringLiteral("Ondersteuningsplan genereren"), QStringLiteral("Resultaatgebieden overzicht")},
                  {QStringLiteral("Evaluatie genereren"), QStringLiteral("Evaluatie-resultaat overzicht")},
                  {{QStringLiteral("Ondersteuningsplan genereren"), QStringLiteral("PlanGenereren"),
                    QStringLiteral("PlanGenereren1Click"),
                    [this] {
                        TFWMO_PP_Basis_Rep rep;
                        rep.PrintPPShort(ClientId, Product, Pages->cbNoSign[0]->isChecked());
                        Pages->RefreshDocs(0);
                    }}},
                  {{QStringLiteral("Evaluatie genereren"), QStringLiteral("EvalGenereren"), QStringLiteral("EvalGenereren1Click"),
                    [this] {
                        TFWMO_PP_Basis_Rep rep;
                        rep.PrintEvalShort(ClientId, Product, Pages->cbNoSign[1]->isChecked());
                        // The list of evaluation documents is refreshed just when it is already
                        // open.
                        if (Pages->QDocs[1]->Active()) Pages->RefreshDocs(1);
                    }}});
    bool themes = false, needs = false;
    if (FData) {
        // SetSQL's result is used here as "a row was found". One row is enough to know whether the
        // table is filled, hence the limit. Without a data module both flags stay false and both
        // pages are hidden.
        themes = FData->SetSQL(*QWork, QStringLiteral("select Ident from leefgebieden limit 1"));
        needs = FData->SetSQL(*QWork, QStringLiteral("select Ident from wmo_ob limit 1"));
        QWork->Close();
    }
    pcOnderst->SetPageVisible(TabSituatie, themes);
    // Product 1 does not get this page even when there are needs. The tree in POB depends on the
    // needs alone, so for product 1 it is still set up but sits on a hidden page.
    pcOnderst->SetPageVisible(TabOndersteuning, Product != 1 && needs);
    POB->setVisible(needs);
    if (needs) {
        OBTree1->Init(QStringLiteral("Geselecteerde Ondersteuning:"),
                      QStringLiteral("Selecteren met rechter muistoets en dubbel-klik om een groter scherm te openen."), {});
        QTreeWidget* view = OBTree1->TreeView;
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // PopupOB is the context object, so the connection ends when the menu is deleted.
        connect(view, &QWidget::customContextMenuRequested, PopupOB,
                [this, view](const QPoint& p) { PopupOB->popup(view->viewport()->mapToGlobal(p)); });
        connect(view, &QTreeWidget::itemDoubleClicked, this, [this] { Guard(QStringLiteral("ShowOB"), [this] { ShowOB(); }); });
    }
    if (FSettings && FSettings->NoOZLProgress()) {
        // The casts give the three widgets, which have different classes, one common type so that
        // they fit in a single list.
        for (QWidget* w : {static_cast<QWidget*>(TBVoortgang), static_cast<QWidget*>(LVoortgang),
                           static_cast<QWidget*>(LVoortgangTitel)})
            w->hide();
        PAfsStand->setTitle(QString());
    }
    // Nothing is shown until Start has loaded a client.
    pcOnderst->hide();
}

// Makes sure that the client has an evaluation for this product. If one exists that is not marked
// deleted, nothing happens; a client with just a deleted one gets a new row. The row holds the
// client and product, and its other fields take the table's defaults.
void TFrWMOOndersteuning::CreateEval(int Client, int P) {
    if (!FData) return;
    db::Query q(&FData->DBConnection);
    if (FData->SetSQL(q, QStringLiteral("select Ident from eval where Client_Id=:C and Product=:P and Deleted=0 limit 1"),
                      {{QStringLiteral("C"), Client}, {QStringLiteral("P"), P}}))
        return;
    FData->WriteQuery(QStringLiteral("insert into eval (Client_Id, Product) values (:C, :P)"),
                      {{QStringLiteral("C"), Client}, {QStringLiteral("P"), P}});
}

// Returns 0 when the list is closed or empty. Callers treat 0 as "no theme selected", so this may
// be called at any moment.
int TFrWMOOndersteuning::CurrentThema() const {
    return QThemas->Active() && !QThemas->IsEmpty() ? QThemas->FieldByName(kWmoOndersteuningIdent).AsInteger() : 0;
}

// Returns 0 in the same way when no plan is open. The methods for selecting and showing support
// needs stop on that value.
int TFrWMOOndersteuning::PlanId() const { return QPP->Active() && !QPP->IsEmpty() ? QPP->FieldByName(kWmoOndersteuningIdent).AsInteger() : 0; }

// Reads the themes with their report counts and then the reports of the current theme. Without
// LocateId the list returns to the theme it was on. A theme marked deleted stays in the list as
// long as this client has reports under it, so old reports can still be reached.
void TFrWMOOndersteuning::OpenThemas(int LocateId) {
    const int keep = LocateId ? LocateId : CurrentThema();
    // The old value is put back afterwards instead of false, because Start calls this with
    // Starting already set and needs it to stay set.
    const bool was = Starting;
    Starting = true;
    FData->SetSQL(*QThemas,
                  QStringLiteral("select l.Ident, l.Nr, l.Oms, l.Deleted, nullif(count(i.Ident), 0) as Aantal "
                                 "from leefgebieden l left join lg_item i on i.Lg_Id=l.Ident and i.Client_Id=:Client "
                                 "and i.Product=:Product group by l.Ident, l.Nr, l.Oms, l.Deleted "
                                 "having l.Deleted=0 or count(i.Ident)>0 order by cast(l.Nr as unsigned), l.Nr, l.Ident"),
                  {{kWmoOndersteuningClient, ClientId}, {kWmoOndersteuningProduct, Product}});
    if (keep) QThemas->Locate(kWmoOndersteuningIdent, keep);
    Starting = was;
    // Called directly because the row handler was silent while Starting was set.
    OpenItems();
}

// Reads the reports of the current theme, newest first, with the highest Ident first within one
// date. The row to return to is worked out before the query is reopened, as the old row is gone
// after that.
void TFrWMOOndersteuning::OpenItems(int LocateId) {
    const int keep = LocateId ? LocateId : (QItems->Active() && !QItems->IsEmpty() ? QItems->FieldByName(kWmoOndersteuningIdent).AsInteger() : 0);
    FData->SetSQL(*QItems,
                  QStringLiteral("select * from lg_item where Client_Id=:Client and Product=:Product and Lg_Id=:Lg "
                                 "order by Datum desc, Ident desc"),
                  {{kWmoOndersteuningClient, ClientId}, {kWmoOndersteuningProduct, Product}, {QStringLiteral("Lg"), CurrentThema()}});
    if (keep) QItems->Locate(kWmoOndersteuningIdent, keep);
    // Called directly so that the text box is also emptied when the new theme has no reports,
    // without depending on a rowChanged signal.
    ShowBeschrijving();
}

void TFrWMOOndersteuning::ShowBeschrijving() {
    MBeschrijving->setPlainText(QItems->Active() && !QItems->IsEmpty()
                                    ? QItems->FieldByName(QStringLiteral("Beschrijving")).AsString()
                                    : QString());
}

// The result tells whether the plan opened; the themes do not count in it. An exception is logged
// and becomes false, so it does not reach the caller.
bool TFrWMOOndersteuning::OpenDB() {
    if (!FData) return false;
    try {
        const bool plan = OpenPlan();
        OpenThemas();
        return plan;
    } catch (const std::exception& e) {
        Log(QStringLiteral("OpenDB"), WmoOndersteuningWhat(e));
        return false;
    }
}

// Loads a client into the frame. ClientId is set first because the queries bind it, and the plan
// is opened before the fields and support needs that are read from it. Starting keeps the theme
// handler quiet meanwhile.
void TFrWMOOndersteuning::Start(int Id) {
    ClientId = Id;
    Starting = true;
    try {
        OpenDB();
        GetPlanFields();
        ShowAfspraak();
        ShowIndicatie();
        pcOnderst->SetCurrentPage(TabDatum);
        static_cast<QTabWidget*>(pcDiagnose)->setCurrentIndex(0);
        // Tests isHidden and not isVisible: the pages are still hidden at this point, so isVisible
        // would be false even when POB itself was switched on in Init.
        if (!POB->isHidden()) {
            if (!FOnderstBehoefte) FOnderstBehoefte = new TFOnderstBehoefte;
            FOnderstBehoefte->SetOB(PlanId(), OBTree1);
        }
        SetVisibility();
        Pages->RefreshPlanning();
        Pages->RefreshDocs(0);
        Pages->RefreshDocs(1);
        Pages->ResetPanels();
        // Comes last in the try block, so that if a step throws, pages hidden by Init or Stop stay
        // hidden instead of showing half-loaded data.
        pcOnderst->show();
    } catch (const std::exception& e) {
        Log(QStringLiteral("Start"), WmoOndersteuningWhat(e));
    }
    // Stands outside the try block so that the flag is also cleared after a failure. Otherwise
    // choosing another theme would no longer load its reports.
    Starting = false;
}

// The diagnosis tabs show for the first choice of rgDiagnose alone. The memo and evaluation panels
// need a row in QAfs, because without one there is nothing for them to edit.
void TFrWMOOndersteuning::SetVisibility() {
    pcDiagnose->setVisible(Index(rgDiagnose) == 0);
    const bool afs = QAfs->Active() && !QAfs->IsEmpty();
    PAfsMemos->setVisible(afs);
    PAfsEval->setVisible(afs);
}

// Writes the plan and then an open change in the report list, and returns true when both
// succeeded.
bool TFrWMOOndersteuning::Save() {
    try {
        bool ok = SavePlan({});
        // PostPending stands before "&& ok" on purpose. If saving the plan gave false, the report
        // is still posted and the result stays false; the other way round, the report would be
        // skipped.
        if (QItems->Active()) ok = PostPending(*QItems, QStringLiteral("lg_item"), false) && ok;
        return ok;
    } catch (const std::exception& e) {
        Log(QStringLiteral("Save"), WmoOndersteuningWhat(e));
        return false;
    }
}

void TFrWMOOndersteuning::CloseAll() {
    // The reports are closed before the themes they belong to. The text box is emptied separately,
    // as it holds a copy of the text and does not follow the query.
    for (db::Query* q : {QEval, QPP, QClient, QAfs, QWork, QItems, QThemas}) q->Close();
    MBeschrijving->clear();
    if (Pages) Pages->Close();
}

// Saves and closes the current client. When saving fails the user is told, the data stays open on
// the screen and false tells the caller not to move on.
bool TFrWMOOndersteuning::Stop() {
    Starting = true;
    if (!Save()) {
        TellNotSaved();
        Starting = false;
        return false;
    }
    pcOnderst->hide();
    try {
        CloseAll();
    } catch (const std::exception& e) {
        // An error while closing is just logged and the result is still true, since the changes
        // were already saved by then.
        Log(QStringLiteral("Stop"), WmoOndersteuningWhat(e));
    }
    Starting = false;
    return true;
}

// List 0 stands for the plan and other values for the evaluation. Choice 0 prints the short
// document and 1 the results overview; another choice prints nothing. NoSign has effect on the
// short documents alone.
void TFrWMOOndersteuning::Print(int List, int Choice, bool NoSign) {
    TFWMO_PP_Basis_Rep rep;
    if (List == 0) {
        if (Choice == 0) rep.PrintPPShort(ClientId, Product, NoSign);
        else if (Choice == 1) rep.PrintResultaten(ClientId, Product);
        return;
    }
    if (Choice == 0) rep.PrintEvalShort(ClientId, Product, NoSign);
    else if (Choice == 1) rep.PrintEvalRes(ClientId, Product);
}

// --- situation sketch ---------------------------------------------------------------------------

void TFrWMOOndersteuning::RapportageToevoegen() {
    // The theme is fixed before the date window opens, so the report goes under the theme that was
    // current at the click.
    const int thema = CurrentThema();
    if (!thema) return;
    // Today is proposed as the date. Leaving the window without a choice ends the method before
    // anything is written.
    QDate date = TFPlanRecords::Today();
    if (!FSelDate) FSelDate = new TFSelDate;
    if (!FSelDate->GetDate(date)) return;
    if (!FData->WriteQuery(QStringLiteral("insert into lg_item (Lg_Id, Client_Id, Product, Datum) values (:Lg, :Client, :Product, :Datum)"),
                           {{QStringLiteral("Lg"), thema}, {kWmoOndersteuningClient, ClientId}, {kWmoOndersteuningProduct, Product}, {QStringLiteral("Datum"), date}})) {
        FMess->Message(QStringLiteral("De rapportage-datum kon niet worden opgeslagen."), 1);
        return;
    }
    // The themes come first, to bring the count up to date, and then the list moves to the new
    // report. OpenThemas runs just selects, so no other insert comes between this one and
    // GetLastIdent.
    OpenThemas(thema);
    OpenItems(FData->GetLastIdent());
}

void TFrWMOOndersteuning::RapportageWijzigen() {
    if (!QItems->Active() || QItems->IsEmpty()) return;
    QDate date = QItems->FieldByName(QStringLiteral("Datum")).AsDate();
    if (!FSelDate) FSelDate = new TFSelDate;
    if (!FSelDate->GetDate(date)) return;
    // An open change is posted first, so that the date is written as a change of its own. If that
    // fails, the method stops and the date stays as it was.
    if (!PostPending(*QItems, QStringLiteral("lg_item"), false)) return;
    // Remembered because the list is sorted by date: a report moved from March to June can end up
    // in another place, and the Ident finds it again.
    const int id = QItems->FieldByName(kWmoOndersteuningIdent).AsInteger();
    // Through the list's own row: written over the report as shown, so a text or date another
    // workstation stored meanwhile is told and read again, not written over by a second statement.
    QItems->Edit();
    QItems->FieldByName(QStringLiteral("Datum")).SetAsDate(date);
    editdlg::Save(*QItems);
    OpenItems(id);
}

void TFrWMOOndersteuning::RapportageVerwijderen() {
    if (!QItems->Active() || QItems->IsEmpty()) return;
    // Any answer other than 6 leaves the report alone.
    if (FMess->Message(QStringLiteral("Rapportage verwijderen?"), 3, 1) != 6) return;
    // Drops an open change first, since there is no point in storing text in a row that is about
    // to be deleted.
    if (QItems->InEditMode()) QItems->Cancel();
    // The report as the list shows it: one written on another workstation meanwhile is not
    // deleted unseen (told, and shown as it is now).
    editdlg::Remove(*QItems);
    // Reads the themes and not just the reports, because the count has changed. A theme marked
    // deleted leaves the list along with its last report.
    OpenThemas();
}

// Opens the text of the current report for editing, from a double-click in either list or in the
// text box. The reports are read again afterwards, so the box shows what is stored, and the list
// returns to the same report.
void TFrWMOOndersteuning::RapportageTekst() {
    if (!QItems->Active() || QItems->IsEmpty()) return;
    const int id = QItems->FieldByName(kWmoOndersteuningIdent).AsInteger();
    if (!FEditMemo) FEditMemo = new TFEditMemo;
    FEditMemo->EditDSField(&DSItems, QStringLiteral("Beschrijving"), QString());
    OpenItems(id);
}

void TFrWMOOndersteuning::OverzichtThema() {
    const int thema = CurrentThema();
    if (!thema) return;
    if (!FSelDates) FSelDates = new TFSelDates;
    // The window fills the two member dates, so this period is also what the overview of all
    // themes proposes next.
    if (!FSelDates->GetDate(VanDate, TotDate)) return;
    TFWMOLeefgebiedRep rep;
    rep.PrintLG(thema, ClientId, Product, VanDate, TotDate);
}

// Needs no current theme. PrintAll passes theme 0, which leaves the theme condition out of the
// query.
void TFrWMOOndersteuning::OverzichtAlle() {
    if (!FSelDates) FSelDates = new TFSelDates;
    if (!FSelDates->GetDate(VanDate, TotDate)) return;
    TFWMOLeefgebiedRep rep;
    rep.PrintAll(ClientId, Product, VanDate, TotDate);
}

// --- support needs ------------------------------------------------------------------------------

void TFrWMOOndersteuning::SelecteerOB() {
    // The chosen needs are stored with a plan, so without one there is nothing to attach them to.
    if (!PlanId()) return;
    if (!FOnderstBehoefte) FOnderstBehoefte = new TFOnderstBehoefte;
    FOnderstBehoefte->SelectOB(ClientId, Product, PlanId(), OBTree1);
}

// Opened by a double-click in the tree, to read the same selection in a larger window.
void TFrWMOOndersteuning::ShowOB() {
    if (!PlanId()) return;
    if (!FOnderstBehoefte) FOnderstBehoefte = new TFOnderstBehoefte;
    FOnderstBehoefte->ShowOB(PlanId(), QStringLiteral("Geselecteerde Ondersteuningen"));
}

// Runs without a check on the plan: when none is open, the number 0 is bound and the report is set
// to print even without rows.
void TFrWMOOndersteuning::OverzichtOB() {
    TFWMOOndersteuningRep rep;
    rep.Print(ClientId, Product, PlanId());
}
