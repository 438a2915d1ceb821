/*
 * Shows one graph frame per tab, each setting the months of the current year beside those of the
 * two years before. View checks the user's right, creates the frames on first use and starts the
 * first one; a tab change stops the old frame and starts the new one. Within a frame the choice in
 * a combo ends in ShowGraph, which turns the combos into filters and a title, refills three
 * in-memory year tables through the dashrules functions and hands them to the graph. Init must
 * come before Start, because Start reads the service list that Init fills.
 */
#include "reports/clients/dashboard.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/help.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

TFDashboard* FDashboard = nullptr;

namespace {

// The new combo goes back through the reference parameter, so one call sets both the panel and the
// combo member of the frame. The parent owns both widgets.
QWidget* DashPanel(QWidget* parent, const char* name, const QString& caption, QComboBox*& combo, const char* comboName) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    auto* lay = new QHBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new QLabel(caption, panel));
    combo = new QComboBox(panel);
    combo->setObjectName(comboName);
    combo->setEditable(false);
    combo->setMinimumWidth(160);
    lay->addWidget(combo);
    return panel;
}

// The active entries of a trajectory-kind table, in table order.
QVector<int> DashKinds(EnumTable table, QComboBox* combo) {
    QVector<int> out;
    combo->clear();
    combo->addItem(QStringLiteral("Alle trajecten"));
    for (const TEnum& e : table) {
        // Inactive entries take no row, so combo row n (from 1) is the n-th active entry; row 0 is
        // "Alle trajecten".
        if (!e.Active) continue;
        combo->addItem(e.Text.toString());
        out << e.Enum;
    }
    return out;
}

// Both arrays follow the order of TFrGraph::Kind, since TFDashboard::Init casts the tab index to a
// Kind.
const char* const kDashTitles[4] = {"Aantal trajecten", "Gemiddeld uurtarief", "Verzette uren", "Omzet"};
const char* const kDashPages[4] = {"TabTraject", "TabUurtarief", "TabUren", "TabOmzet"};

}  // namespace

// Builds widgets, tables and queries only. The choices are filled by Init and the queries get
// their connection in Start, so no data is read here.
TFrGraph::TFrGraph(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    const char* names[4] = {"FrTrajectGraph1", "FrUurTariefGraph1", "FrUrenGraph1", "FrOmzetGraph1"};
    setObjectName(names[kind]);
    auto* lay = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    PDienst = DashPanel(this, "PDienst", QStringLiteral("Diensten:"), cbDienst, "cbDienst");
    PWMOFilter = DashPanel(this, "PWMOFilter", QStringLiteral("Trajectfilter:"), cbWMOFilter, "cbWMOFilter");
    PConFilter = DashPanel(this, "PConFilter", QStringLiteral("Contractfilter:"), cbConFilter, "cbConFilter");
    PUWVFilter = DashPanel(this, "PUWVFilter", QStringLiteral("Trajectfilter:"), cbUWVFilter, "cbUWVFilter");
    pUWVJobFilter = DashPanel(this, "pUWVJobFilter", QStringLiteral("Trajectfilter:"), cbUWVJobFilter, "cbUWVJobFilter");
    POpdrFilter = DashPanel(this, "POpdrFilter", QStringLiteral("Opdrachtgever:"), cbOpdrFilter, "cbOpdrFilter");
    for (QWidget* w : {PDienst, PWMOFilter, PConFilter, PUWVFilter, pUWVJobFilter, POpdrFilter}) bar->addWidget(w);
    bar->addStretch();
    lay->addLayout(bar);
    FrJaarGraph1 = new TFrJaarGraph(this);
    FrJaarGraph1->setObjectName("FrJaarGraph1");
    lay->addWidget(FrJaarGraph1, 1);
    // The service's own filter shows once the graph is shown (ShowGraph); until then none takes room.
    for (QWidget* w : {PWMOFilter, PConFilter, PUWVFilter, pUWVJobFilter, POpdrFilter}) w->setVisible(false);
    if (!HasPrincipals()) cbOpdrFilter->setEnabled(false);

    TJaar1 = new db::MemTable(this);
    TJaar2 = new db::MemTable(this);
    TJaar3 = new db::MemTable(this);
    for (db::MemTable* t : {TJaar1, TJaar2, TJaar3}) DefineJaarTable(*t);
    QGraph1 = new db::Query(this);
    QGraph2 = new db::Query(this);
    QGraph3 = new db::Query(this);

    // Qt emits activated only when the user picks a row, not on setCurrentIndex. The resets in
    // Init, FillOpdrFilter and ShowGraph therefore cause no extra redraw and no recursion.
    connect(cbDienst, qOverload<int>(&QComboBox::activated), this, [this](int) { cbDienstCloseUp(); });
    for (QComboBox* c : {cbWMOFilter, cbConFilter, cbUWVFilter, cbUWVJobFilter})
        connect(c, qOverload<int>(&QComboBox::activated), this, [this](int) { cbUWVFilterCloseUp(); });
    connect(cbOpdrFilter, qOverload<int>(&QComboBox::activated), this, [this](int) { cbOpdrFilterCloseUp(); });
}

// Fills the graph definition and the choosers and puts the choices back on their first row. The
// arrays are indexed by kind_, so they must keep the order of the enum.
void TFrGraph::Init() {
    const int showing[4] = {1, 2, 1, 1};
    const char* left[4] = {"[Aantal]", "[Euro's]", "[Uren]", "[Euro's]"};
    def_.Showing = showing[kind_];
    // The trajectories are counted: their totals are whole numbers.
    def_.Decimals = kind_ == Traject ? 0 : 2;
    def_.LeftTitle = QString::fromUtf8(left[kind_]);
    def_.BottomTitle = QStringLiteral("[Maand]");
    def_.Periodes = 12;

    Products.clear();
    // Service 9 is the sum of 0 and 6 and exists for turnover only. It is put in front, which
    // makes it the opening choice there: 9, 0, 6, 1, and so on.
    if (kind_ == Omzet) Products << 9;
    Products << dashrules::Services() << dashrules::AlleDiensten;
    cbDienst->clear();
    for (int p : Products) cbDienst->addItem(TFCvsComProc::ProductToStr(p));
    cbDienst->setCurrentIndex(0);
    // The other two kinds get their Product in Start, together with the principal list that
    // depends on it.
    if (kind_ == UurTarief || kind_ == Uren) Product = Products.value(0);

    // The values behind the fixed combo rows: 0 means no filter, while 1 and 2 reach the SQL as 0
    // and 1, because the rules subtract one.
    WMOFilterList = {0, 1, 2};
    ConFilterList = {0, 1, 2};
    cbWMOFilter->clear();
    cbWMOFilter->addItems({QStringLiteral("Alle trajecten"), QStringLiteral("Jeugd"), QStringLiteral("Volwassen")});
    cbConFilter->clear();
    cbConFilter->addItems({QStringLiteral("Alle contracten"), QStringLiteral("PGB"), QStringLiteral("Onderaanneming")});
    DashKinds(EnumTable{LstUWVTraject}, cbUWVFilter);
    DashKinds(EnumTable{LstUWVJobTraject}, cbUWVJobFilter);
    for (QComboBox* c : {cbWMOFilter, cbConFilter, cbUWVFilter, cbUWVJobFilter}) c->setCurrentIndex(0);
}

// Connects the queries and draws the graph for Jaar and the two years before it. started_ has to
// be true before ShowGraph, which otherwise returns at once, and the principal list has to be
// filled first because the title and the filters read it.
void TFrGraph::Start(int Jaar) {
    def_.Jaar = Jaar;
    def_.TJaar1 = TJaar1;
    def_.TJaar2 = TJaar2;
    def_.TJaar3 = TJaar3;
    for (db::Query* q : {QGraph1, QGraph2, QGraph3}) q->SetConnection(&FData->DBConnection);
    started_ = true;
    if (HasPrincipals()) {
        Product = Products.value(cbDienst->currentIndex());
        FillOpdrFilter();
    }
    ShowGraph();
}

// Closes the queries and makes ShowGraph do nothing until the next Start. The year tables and the
// choices stay as they are.
void TFrGraph::Stop() {
    for (db::Query* q : {QGraph1, QGraph2, QGraph3}) q->Close();
    started_ = false;
}

// The principal list is rebuilt before drawing, since it differs by service; an OpdrId left from
// the previous service would otherwise filter the new one.
void TFrGraph::cbDienstCloseUp() {
    Product = Products.value(cbDienst->currentIndex());
    if (HasPrincipals()) FillOpdrFilter();
    ShowGraph();
}

void TFrGraph::cbOpdrFilterCloseUp() {
    // QVector::value gives 0 for an index outside the list, such as -1 of an empty combo, and 0
    // stands for all principals.
    OpdrId = OpdrFilter.value(cbOpdrFilter->currentIndex());
    ShowGraph();
}

void TFrGraph::cbUWVFilterCloseUp() { ShowGraph(); }

// Rebuilds the principal chooser for the current service and year. The panel stays hidden when the
// service has no such choice or the read fails; OpdrId ends at 0 in every case.
void TFrGraph::FillOpdrFilter() {
    POpdrFilter->setVisible(false);
    QVector<QPair<int, QString>> rows;
    bool shown = false;
    try {
        shown = dashrules::OpdrList(*FData->Query, Product, def_.Jaar, kind_ == Omzet, rows);
    } catch (const std::exception& ex) {
        FMess->Message(QStringLiteral("De opdrachtgevers konden niet worden gelezen: ") + QString::fromUtf8(ex.what()), 1);
    }
    OpdrFilter.clear();
    cbOpdrFilter->clear();
    if (shown) {
        // OpdrFilter and the combo grow in step, so the row chosen is also the index of its id.
        // Row 0 is id 0, all principals.
        OpdrFilter << 0;
        cbOpdrFilter->addItem(QStringLiteral("Alle opdrachtgevers"));
        for (const auto& r : rows) {
            if (r.first == 0) continue;  // the row without principal means all of them
            OpdrFilter << r.first;
            cbOpdrFilter->addItem(r.second);
        }
        cbOpdrFilter->setCurrentIndex(0);
        POpdrFilter->setVisible(true);
    }
    OpdrId = 0;
}

dashrules::Filters TFrGraph::CurrentFilters() const {
    dashrules::Filters f;
    f.Wmo = WMOFilterList.value(cbWMOFilter->currentIndex());
    f.Con = ConFilterList.value(cbConFilter->currentIndex());
    const int u = cbUWVFilter->currentIndex(), j = cbUWVJobFilter->currentIndex();
    // Row 0 is "Alle trajecten" and gives -1, no filter. Row 1 is the first entry, hence u - 1.
    // The value 0 cannot mean "all" here, because it is itself a valid kind.
    f.UwvTraject = u > 0 && FEnum ? FEnum->IndexToEnum(EnumTable{LstUWVTraject}, u - 1) : -1;
    f.UwvJobTraject = j > 0 && FEnum ? FEnum->IndexToEnum(EnumTable{LstUWVJobTraject}, j - 1) : -1;
    f.OpdrId = HasPrincipals() ? OpdrId : 0;
    return f;
}

// Composes the title from the kind, the service and the texts of the filters that apply to them.
// It must run after the combos have been set, as it reads their current text.
QString TFrGraph::TitleFor() const {
    // isHidden looks at the panel's own flag. isVisible would be false as long as the window is
    // not shown, and View starts the first frame before show().
    const QString W = cbWMOFilter->currentText(), C = cbConFilter->currentText(), U = cbUWVFilter->currentText(),
                  J = cbUWVJobFilter->currentText(), O = POpdrFilter->isHidden() ? QString() : cbOpdrFilter->currentText();
    const QString heads[4] = {QStringLiteral("Aantal trajecten"), QStringLiteral("Gem. uurtarief"), QStringLiteral("Verzette uren"),
                              QStringLiteral("Omzet")};
    const QString h = heads[kind_];
    const bool withO = kind_ == Traject || kind_ == Omzet;
    switch (Product) {
    case 0: return h + QStringLiteral(" OZL: ") + W + (withO ? QStringLiteral(" ") + O : QString());
    case 6: return h + QStringLiteral(" OMD: ") + W + (withO ? QStringLiteral(" ") + O : QString());
    case 9: return h + QStringLiteral(" OZL+OMD: ") + W + QStringLiteral(" ") + O;
    case 1: return kind_ == Omzet ? QStringLiteral("Omzet Zorgcontract") : h + QStringLiteral(" Zorgcontract: ") + C;
    case 2: return withO ? h + QStringLiteral(" Job ") + O : h + QStringLiteral(" Job");
    case 7:
        if (kind_ == Traject) return h + QStringLiteral(" ") + O;
        return kind_ == Omzet ? h + QStringLiteral(" Traject ") + O : h + QStringLiteral(" Traject");
    case 3: return kind_ == Omzet ? QStringLiteral("Omzet UWV Re-integratie") : h + QStringLiteral(" UWV Re-integratie: ") + U;
    case 5: return kind_ == Omzet ? QStringLiteral("Omzet UWV-Jobcoaching") : h + QStringLiteral(" UWV-Jobcoaching: ") + J;
    case 4:
        if (kind_ == Traject) return QStringLiteral("Aantal projecten ") + O;
        return kind_ == Omzet ? QStringLiteral("Omzet projecten ") + O : h + QStringLiteral(" projecten");
    default: return h + QStringLiteral(" alle diensten");
    }
}

// Refills one year table: first twelve empty months, then the rule of this kind adds to them. The
// controls are switched back on when a rule throws too, before the exception goes on to ShowGraph.
void TFrGraph::FillYear(db::Query& Q, int Y, db::MemTable& T) {
    T.DisableControls();
    dashrules::InitJaar(T, def_.Periodes);
    const dashrules::Filters f = CurrentFilters();
    try {
        switch (kind_) {
        case Traject: dashrules::TrajectRule(Q, Product, Y, f, T); break;
        case Uren: dashrules::UrenRule(Q, Product, Y, f, T); break;
        case Omzet: dashrules::OmzetRule(Q, Product, Y, f, T); break;
        // A rate cannot be added up month by month, so amounts and minutes are collected first and
        // divided once by StoreRates.
        case UurTarief: {
            dashrules::RateYear r;
            dashrules::TariefRule(Q, Product, Y, f, r);
            dashrules::StoreRates(r, T);
            break;
        }
        }
    } catch (...) {
        T.EnableControls();
        throw;
    }
    T.EnableControls();
}

void TFrGraph::ShowGraph() {
    if (!started_) return;
    // All services together are read without filters, so the filter combos, hidden by the lines
    // below, go back to their first row and do not carry an old choice to the next service.
    if (Product == dashrules::AlleDiensten)
        for (QComboBox* c : {cbWMOFilter, cbConFilter, cbUWVFilter, cbUWVJobFilter}) c->setCurrentIndex(0);
    PWMOFilter->setVisible(Product == 0 || Product == 6 || Product == 9);
    // Turnover has no contract filter: OmzetRule does not use it and the title leaves it out.
    PConFilter->setVisible(Product == 1 && kind_ != Omzet);
    PUWVFilter->setVisible(Product == 3);
    pUWVJobFilter->setVisible(Product == 5);
    def_.Title = TitleFor();
    try {
        // Oldest year first: for 2024 the tables hold 2022, 2023 and 2024. Each year has its own
        // query and table.
        FillYear(*QGraph1, def_.Jaar - 2, *TJaar1);
        FillYear(*QGraph2, def_.Jaar - 1, *TJaar2);
        FillYear(*QGraph3, def_.Jaar, *TJaar3);
    } catch (const std::exception& ex) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFrGraph.ShowGraph>: ") + QString::fromUtf8(ex.what()));
        if (FMess) FMess->Message(QStringLiteral("De grafiek kon niet worden bijgewerkt: ") + QString::fromUtf8(ex.what()), 1);
    }
    FrJaarGraph1->SetGraph(def_);
}

TFDashboard::TFDashboard(QWidget* parent) : ui::Form(parent) {
    setObjectName("FDashboard");
    setWindowTitle(QStringLiteral("Dashboard"));
    setWindowFlag(Qt::Tool, true);
    setModal(false);
    ResizeWithinScreen(1093, 669);
    auto* lay = new QVBoxLayout(this);
    pcDashboard = new QTabWidget(this);
    pcDashboard->setObjectName("pcDashboard");
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget(pcDashboard);
        page->setObjectName(kDashPages[i]);
        new QVBoxLayout(page);
        page->layout()->setContentsMargins(0, 0, 0, 0);
        pcDashboard->addTab(page, QString::fromUtf8(kDashTitles[i]));
    }
    lay->addWidget(pcDashboard, 1);
    auto* bottom = new QHBoxLayout;
    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName("BHelp");
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    BNOK = new QPushButton(QStringLiteral("Sluiten"), this);
    BNOK->setObjectName("BNOK");
    bottom->addWidget(BHelp);
    bottom->addStretch();
    bottom->addWidget(BNOK);
    lay->addLayout(bottom);
    connect(BNOK, &QPushButton::clicked, this, &TFDashboard::BNOKClick);
    connect(BHelp, &QPushButton::clicked, this, &TFDashboard::BHelpClick);
    connect(pcDashboard, &QTabWidget::currentChanged, this, [this](int) {
        // QTabWidget tells only after the change: stop the page that was active first.
        pcDashboardChanging();
        // activeIndex_ still names the old page while pcDashboardChanging runs; only then does it
        // move on, so that pcDashboardChange starts the new page.
        activeIndex_ = pcDashboard->currentIndex();
        pcDashboardChange();
    });
}

// The frames do not exist until Init has run, so the result can be null for a valid index as well;
// callers that may run earlier test for it.
TFrGraph* TFDashboard::FrameAt(int index) const {
    switch (index) {
    case 0: return FrTrajectGraph1;
    case 1: return FrUurTariefGraph1;
    case 2: return FrUrenGraph1;
    case 3: return FrOmzetGraph1;
    default: return nullptr;
    }
}

// Creates the frames once; a later call only resets their choices. Started is cleared first so
// that the tab change below neither stops nor starts a frame.
void TFDashboard::Init() {
    Started = false;
    if (!initialized_) {
        TFrGraph** fields[4] = {&FrTrajectGraph1, &FrUurTariefGraph1, &FrUrenGraph1, &FrOmzetGraph1};
        for (int i = 0; i < 4; ++i) {
            QWidget* page = pcDashboard->widget(i);
            *fields[i] = new TFrGraph(static_cast<TFrGraph::Kind>(i), page);
            page->layout()->addWidget(*fields[i]);
        }
        initialized_ = true;
    }
    for (int i = 0; i < 4; ++i) FrameAt(i)->Init();
    pcDashboard->setCurrentIndex(0);
    activeIndex_ = 0;
}

// Opens the dashboard on the first tab, or restarts it there when it is already open. Without the
// management right it only shows a message.
void TFDashboard::View() {
    if (!FUser || !FUser->IsBevoegd(Recht::Management)) {
        if (FMess) FMess->Message(kNoRight, 0);
        return;
    }
    if (!initialized_) Init();
    // The running frame is stopped before Started is cleared, because the tab handlers ignore a
    // change while Started is false.
    if (Started && FrameAt(activeIndex_)) FrameAt(activeIndex_)->Stop();
    Started = false;
    pcDashboard->setCurrentIndex(0);
    activeIndex_ = 0;
    FrTrajectGraph1->Start(QDate::currentDate().year());
    Started = true;
    show();
    raise();
}

void TFDashboard::pcDashboardChanging() {
    if (Started && FrameAt(activeIndex_)) FrameAt(activeIndex_)->Stop();
}

void TFDashboard::pcDashboardChange() {
    if (Started && FrameAt(activeIndex_)) FrameAt(activeIndex_)->Start(QDate::currentDate().year());
}

void TFDashboard::BNOKClick() { close(); }

void TFDashboard::BHelpClick() {
    if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_Basis/Management_menu#Dashboard"));
}

// Stops the active frame so that its queries are closed. The frames and their choices remain for
// the next View.
void TFDashboard::closeEvent(QCloseEvent* event) {
    if (Started && FrameAt(activeIndex_)) FrameAt(activeIndex_)->Stop();
    Started = false;
    ui::Form::closeEvent(event);
}
