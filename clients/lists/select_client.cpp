// TFSelectClient: the client pick list.
#include "clients/lists/select_client.h"

#include "clients/lists/client_list_sql.h"
#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/fr_search.h"
#include "core/data/obj_clients.h"
#include "core/procs/select_regio.h"

#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Lets the user pick one client or tick several in a modal list of active clients, narrowed by
// service, region, client filter and phase. The selection methods describe their list in a Call;
// Run builds the statement, opens the query and shows the window, after which the result is read
// from the open query or from the ticks. Only then does Finish close the query and clear the
// state, so that the same window can serve the next call. TSel holds the ticked ids, order_ the
// listed ids in list order.
TFSelectClient* FSelectClient = nullptr;

namespace {

const QString kSelectClientIdent = QStringLiteral("Ident");
const QString kSelectClientSel = QStringLiteral("Sel");

// The service client tables of the filtered list (form 2).
QString SelectClientServiceTable(int product) {
    // A product without a table here, such as 4, gives an empty name; the two methods that list by
    // service table then return before a statement is built.
    switch (product) {
    case 0: return QStringLiteral("zin");
    case 1: return QStringLiteral("pgb");
    case 2: return QStringLiteral("job");
    case 3: return QStringLiteral("uwv");
    case 5: return QStringLiteral("uwvjob");
    case 6: return QStringLiteral("omd");
    case 7: return QStringLiteral("alg");
    default: return {};
    }
}

QString VisibleRegions() {
    if (!FObj_Regio) FObj_Regio = new TFObj_Regio;
    FObj_Regio->Init();  // builds the regions once per login
    return FObj_Regio->RegioFilter(QStringLiteral("cl.Regio_Id"));
}

}  // namespace

TFSelectClient::TFSelectClient(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSelectClient"));
    setWindowTitle(QStringLiteral("Selecteer cliënt"));
    ResizeWithinScreen(1099, 455);
    QClients = new db::Query(this);
    QClients->setObjectName(QStringLiteral("QClients"));
    DSClients.SetDataSet(QClients);

    FrSearch1 = new TFrSearch(this);
    FrSearch1->setObjectName(QStringLiteral("FrSearch1"));
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&DSClients);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SetWantsReturn(DBGrid1);
    FrSearch1->AttachGrid(DBGrid1);
    const Qt::Alignment centre = Qt::AlignCenter;
    DBGrid1->AddColumn(kSelectClientSel, QStringLiteral("Selectie"), 45, centre);
    DBGrid1->AddColumn(QStringLiteral("clName"), QStringLiteral("Naam"), 180);
    DBGrid1->AddColumn(QStringLiteral("Woonplaats"), QStringLiteral("Woonplaats"), 150);
    const char* const services[][2] = {{"strZin", "OZL"}, {"strOMD", "OMD"}, {"strCon", "Con"},
                                       {"strJob", "Job"}, {"strAlg", "Traject"}, {"strUWV", "UWV"},
                                       {"strUWVjob", "UWV Job"}, {"strPPT", "Project"}};
    for (const auto& s : services) DBGrid1->AddColumn(QLatin1String(s[0]), QString::fromUtf8(s[1]), 60, centre);
    DBGrid1->AddColumn(QStringLiteral("Kenmerk"), QStringLiteral("Filter-kenmerk1"), 100);
    DBGrid1->AddColumn(QStringLiteral("Kenmerk2"), QStringLiteral("Filter_kenmerk 2"), 100);
    // "Ja" shows only on ticked rows; the others show nothing, also when highlighted.
    DBGrid1->SetCellStyle([this](int row, int column, ui::CellStyle& style) {
        if (DBGrid1->Column(column).fieldName != kSelectClientSel) return;
        // The statement gives 'Ja' on every row, so the data does not tell who is ticked: TSel
        // alone does, and a changed tick needs a restyle, not a new query.
        if (!TSel.contains(DBGrid1->Value(row, kSelectClientIdent).toInt())) style.blank = true;
    });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* all = PopupMenu1->addAction(QStringLiteral("Selecteer alles"));
    all->setObjectName(QStringLiteral("miSelAll"));
    QAction* none = PopupMenu1->addAction(QStringLiteral("Selecteer niets"));
    none->setObjectName(QStringLiteral("miSelNone"));
    connect(all, &QAction::triggered, this, [this] { SelectAll(true); });
    connect(none, &QAction::triggered, this, [this] { SelectAll(false); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Qt reports this point in viewport coordinates for a scroll area, so the viewport has to
        // map it to the screen.
        if (multi_) PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p));
    });

    PSelect = new QWidget(this);
    PSelect->setObjectName(QStringLiteral("PSelect"));
    BSelAll = new QToolButton(PSelect);
    BSelAll->setObjectName(QStringLiteral("BSelAll"));
    BSelAll->setText(QStringLiteral("V"));
    BSelAll->setToolTip(QStringLiteral("Selecteer alles"));
    BSelNone = new QToolButton(PSelect);
    BSelNone->setObjectName(QStringLiteral("BSelNone"));
    BSelNone->setText(QStringLiteral("X"));
    BSelNone->setToolTip(QStringLiteral("Selecteer niets"));
    connect(BSelAll, &QToolButton::clicked, this, [this] { SelectAll(true); });
    connect(BSelNone, &QToolButton::clicked, this, [this] { SelectAll(false); });
    auto* sel = new QHBoxLayout(PSelect);
    sel->setContentsMargins(0, 0, 0, 0);
    sel->addWidget(BSelAll);
    sel->addWidget(BSelNone);

    BOK = new QPushButton(QStringLiteral("Accepteren"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(PSelect);
    bottom->addStretch();
    bottom->addWidget(BOK);
    bottom->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSearch1);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
    SetFirstControl(DBGrid1);

    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // Only a click in the selection column ticks; a click elsewhere leaves the choice as it
        // is.
        if (multi_ && index.isValid() && DBGrid1->Column(index.column()).fieldName == kSelectClientSel) ToggleRow(index.row());
    });
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this] {
        if (!multi_ && IsShowingModal()) AcceptClicked();
    });
    connect(DBGrid1, &ui::DBGrid::typeAhead, this, [this](const QString& text) {
        if (FCvsComProc && QClients->Active()) FCvsComProc->SearchOnChar(*QClients, QStringLiteral("AchterNaam"), text);
    });
}

// QClients is a child object, deleted only by the base destructor, after this class's own members
// are gone. Unlinking it first means neither is left pointing at the other.
TFSelectClient::~TFSelectClient() { DSClients.SetDataSet(nullptr); }

QString TFSelectClient::ServiceCondition(int Product, bool has) {
    const char* op = has ? "<>0" : "=0";
    // Product 9 tests two flags. A client with pZin=1 and pOMD=0 meets both variants, having one
    // service and lacking the other; with both flags set he meets only the first. The brackets
    // keep the "or" inside the chain of "and" conditions.
    if (Product == 9)
        return has ? QStringLiteral("(cl.pZin<>0 or cl.pOMD<>0)") : QStringLiteral("(cl.pZin=0 or cl.pOMD=0)");
    if (Product == 4) return {};  // a project adds no condition
    const QString flag = TFObj_Clients::Flag(Product);
    if (flag.isEmpty()) return {};
    return QStringLiteral("cl.") + flag + QLatin1String(op);
}

// Only the all-services form fills memFilter, which Run sets on the opened query; the other two
// forms put their whole selection in the SQL.
QString TFSelectClient::BuildSql(const Call& call, QString& memFilter) const {
    memFilter.clear();
    // A negative region means the regions visible to the user; another value is taken literally,
    // so 5 gives " and cl.Regio_Id=5". The text is pasted straight behind cl.Active<>0, so a
    // condition has to bring its own "and".
    const QString region = call.regio < 0 ? VisibleRegions()
                                          : QStringLiteral(" and cl.Regio_Id=%1").arg(call.regio);
    const QString order = QStringLiteral("order by ") + clientlist::SurnameOrderSql();
    if (call.form == ListForm::Plain) {
        QString where = QStringLiteral("where cl.Active<>0") + region;
        const QString service = ServiceCondition(call.product, call.has);
        if (!service.isEmpty()) where += QStringLiteral(" and ") + service;
        return QStringLiteral("select cl.*, 'Ja' as Sel, ") + clientlist::NameSql() + QStringLiteral(" as clName, ") +
               clientlist::YesNoColumnsSql() + QStringLiteral(" from clienten cl ") + where + QLatin1Char(' ') + order;
    }
    if (call.form == ListForm::Service) {
        const QString table = SelectClientServiceTable(call.product);
        QString clientFilter;
        if (FObj_Clients) FObj_Clients->GetClientFilter(call.product, call.clFilter, clientFilter);
        // The left join keeps a client whose service flag is set but who has no zp row, unless the
        // client or phase filter drops him. The columns are named one by one, so a field newly
        // used by the grid or the type-ahead search must be added here by hand.
        QString sql = QStringLiteral("select 'Ja' as Sel, cl.Ident, cl.Woonplaats, cl.Achternaam, cl.pZin, cl.pOMD, "
                                     "cl.pPGB, cl.pJob, cl.pAlg, cl.pUWV, cl.pUWVJob, cl.pPPT, cl.Kenmerk, cl.Kenmerk2, "
                                     "cl.Regio_Id, ") +
                      clientlist::NameSql() + QStringLiteral(" as clName, ") + clientlist::YesNoColumnsSql() +
                      QStringLiteral(", zp.Ident as zpIdent, zp.Status, zp.Verantw1_Id, zp.Verantw2_Id, zp.Verantw3_Id, "
                                     "zp.Verantw4_Id, zp.Verantw5_Id, zp.Team1_Id, zp.Team2_Id, zp.Team3_Id "
                                     "from clienten cl left join ") +
                      table + QStringLiteral(" zp on zp.Client_Id = cl.Ident where cl.") +
                      TFObj_Clients::Flag(call.product) + QStringLiteral("<>0 and cl.Active<>0") + region + clientFilter +
                      TFCvsComProc::GetProdFaseFilter(call.fase) + QLatin1Char(' ') + order;
        return sql;
    }
    if (FObj_Clients) memFilter = FObj_Clients->GetClientFilter1(call.clFilter, 100, call.fase);
    QString region2 = region;
    // The selection column is put in by replacing text, so AllServicesSql must keep this exact
    // phrase; otherwise the statement would come without Sel.
    return clientlist::AllServicesSql(QStringLiteral("where cl.Active<>0") + region2,
                                      QStringLiteral("order by ") + clientlist::SurnameOrderSql())
        .replace(QStringLiteral("select cl.Ident as clIdent"), QStringLiteral("select 'Ja' as Sel, cl.Ident as clIdent"));
}

void TFSelectClient::Run(const Call& call, const QList<int>* pretick) {
    // Reset first, so that leaving before the window opens, as without FData, reads as a cancelled
    // choice.
    Accept = false;
    multi_ = call.multi;
    TSel.clear();
    order_.clear();
    for (int c = 0; c < DBGrid1->ColumnCount(); ++c) DBGrid1->setColumnHidden(c, false);
    DBGrid1->setColumnHidden(DBGrid1->ColumnOfField(kSelectClientSel), !multi_);
    DBGrid1->setContextMenuPolicy(multi_ ? Qt::CustomContextMenu : Qt::NoContextMenu);
    PSelect->setVisible(multi_);
    if (!FObj_Clients) FObj_Clients = new TFObj_Clients;
    if (!FData) return;

    QString memFilter;
    const QString sql = BuildSql(call, memFilter);
    QClients->SetConnection(&FData->DBConnection);
    QClients->Close();
    QClients->SetFiltered(false);
    QClients->SetFilter(QString());
    QClients->SetSQL(sql);
    // A database error reaches the caller before the window opens.
    QClients->Open();
    if (!memFilter.isEmpty()) {
        QClients->SetFilter(memFilter);
        QClients->SetFiltered(true);
    }
    // The walk comes after the memory filter is set, so that order_ gets the rows that pass it and
    // "Selecteer alles" ticks no others.
    for (QClients->First(); !QClients->Eof(); QClients->Next())
        order_ << QClients->FieldByName(kSelectClientIdent).AsInteger();
    // Earlier ticks count only for listed clients: with 7, 3, 9 in the list and 9, 4 passed in,
    // just 9 is ticked.
    if (pretick)
        for (int id : *pretick)
            if (order_.contains(id)) TSel.insert(id);
    QClients->First();
    FrSearch1->SaveFilter();
    ShowModal();
}

int TFSelectClient::CurrentIdent() const {
    // Reads the row the query stands on, so this must run before Finish closes it. A cancelled
    // window, a closed query and an empty list all give 0.
    if (!Accept || !QClients->Active() || QClients->IsEmpty()) return 0;
    return QClients->FieldByName(kSelectClientIdent).AsInteger();
}

// Walks order_ because TSel has no order of its own: a list of 7, 3, 9 with 9 and 7 ticked gives
// 7, 9.
QList<int> TFSelectClient::TickedInOrder() const {
    QList<int> ids;
    for (int id : order_)
        if (TSel.contains(id)) ids << id;
    return ids;
}

void TFSelectClient::Finish() {
    FrSearch1->sbQuitClick();
    QClients->Close();
    QClients->SetFiltered(false);
    QClients->SetFilter(QString());
    TSel.clear();
    order_.clear();
    DBGrid1->setColumnHidden(DBGrid1->ColumnOfField(kSelectClientSel), false);
}

void TFSelectClient::SetTick(int ClientId, bool on) {
    // Keeps TSel within the listed ids.
    if (!order_.contains(ClientId)) return;
    if (on)
        TSel.insert(ClientId);
    else
        TSel.remove(ClientId);
    DBGrid1->Model()->Restyle();
}

void TFSelectClient::ToggleRow(int row) {
    const int id = DBGrid1->Value(row, kSelectClientIdent).toInt();
    SetTick(id, !TSel.contains(id));
}

void TFSelectClient::SelectAll(bool on) {
    TSel.clear();
    if (on)
        for (int id : order_) TSel.insert(id);
    DBGrid1->Model()->Restyle();
}

namespace {
// Calls f when a selection method is left, by return or by exception. The return value is computed
// before locals are destroyed, so CurrentIdent and TickedInOrder still find the open query and the
// ticks.
struct FinishOnExit {
    std::function<void()> f;
    ~FinishOnExit() {
        try {
            f();
        } catch (...) {
            // closing a list that failed to open has nothing left to report
        }
    }
};
}  // namespace

// Offers clients who do not have the service, in the user's regions; for product 4 no service
// condition applies.
int TFSelectClient::Select(int Product) {
    FinishOnExit done{[this] { Finish(); }};
    Run({ListForm::Plain, Product, false, -1}, nullptr);
    return CurrentIdent();
}

int TFSelectClient::SelectInRegio(int Product, int RegioId) {
    FinishOnExit done{[this] { Finish(); }};
    Run({ListForm::Plain, Product, false, RegioId}, nullptr);
    return CurrentIdent();
}

int TFSelectClient::SelectOnly(int Product) {
    FinishOnExit done{[this] { Finish(); }};
    Run({ListForm::Plain, Product, true, -1}, nullptr);
    return CurrentIdent();
}

int TFSelectClient::SelectOnlyInRegio(int Product, int RegioId) {
    FinishOnExit done{[this] { Finish(); }};
    Run({ListForm::Plain, Product, true, RegioId}, nullptr);
    return CurrentIdent();
}

bool TFSelectClient::SelectClients(int Product, QList<int>& List) {
    return SelectRegioClients(Product, -1, List);
}

bool TFSelectClient::SelectRegioClients(int Product, int RegioId, QList<int>& List) {
    FinishOnExit done{[this] { Finish(); }};
    Call call{ListForm::Plain, Product, true, RegioId};
    call.multi = true;
    Run(call, nullptr);
    // On cancel List keeps its contents. Accepting without a tick empties List and returns false,
    // so true means at least one client.
    if (!Accept || order_.isEmpty()) return false;
    List = TickedInOrder();
    return !List.isEmpty();
}

bool TFSelectClient::SelectClientsFiltered(int Product, int clFilter, int Fase_Filter, QList<int>& List) {
    if (SelectClientServiceTable(Product).isEmpty()) return false;
    FinishOnExit done{[this] { Finish(); }};
    Call call{ListForm::Service, Product, true, -1, clFilter, Fase_Filter, true};
    // List works both ways: its ids are preticked here, and on acceptance it is overwritten with
    // the ticks, so ids that the filters keep out of the list drop from it.
    Run(call, &List);
    if (!Accept || order_.isEmpty()) return false;
    List = TickedInOrder();
    // Unlike in SelectRegioClients, an empty choice is a result too: the user may have unticked
    // everyone.
    return true;
}

int TFSelectClient::SelectClientsFilt(int Product, int clFilter, int Fase_Filter) {
    if (SelectClientServiceTable(Product).isEmpty()) return 0;
    FinishOnExit done{[this] { Finish(); }};
    Run({ListForm::Service, Product, true, -1, clFilter, Fase_Filter, false}, nullptr);
    return CurrentIdent();
}

int TFSelectClient::SelectAllClientsFilt(int clFilter, int Fase_Filter) {
    FinishOnExit done{[this] { Finish(); }};
    // This form does not read the product and service arguments; the client and phase filters work
    // on the opened rows through memFilter.
    Run({ListForm::AllServices, 100, true, -1, clFilter, Fase_Filter, false}, nullptr);
    return CurrentIdent();
}
