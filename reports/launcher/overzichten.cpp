// The report launcher window.
#include "reports/launcher/overzichten.h"

#include "core/data/data_module.h"
#include "core/data/enum.h"
#include "core/data/mess.h"
#include "core/data/meta_data.h"
#include "core/data/rights.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "core/ui/sel_week.h"
#include "platform/ui/colors.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/tab_pager.h"
#include "platform/ui/test_hooks.h"
#include "reports/launcher/launcher_nodes.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <utility>

// Builds the modeless window where a user picks a report in a tree, sets its parameters and runs
// it. The constructor lays out the controls; Init, run once through Start, fills lists and dates
// and prunes the tree by rights and registered nodes. A click puts the group and report tags in
// Parent and Child and shows that node's panels; the button hands the window to the node's runner,
// which can read the choices through methods such as TimeVan and Service. Nodes and filter texts
// have to be registered before the first Start, because the tree is not built again.
TFOverzichten* FOverzichten = nullptr;

namespace {

// One group of the tree. Its place in Tree() is the group's tag and the place of a caption in
// nodes is the report's tag; together they form the key under which a report registers.
struct LauncherGroup {
    QString caption;
    QStringList nodes;
};

// The care groups share their captions but for the rejected clients' node.
QStringList CareNodes(const QString& afgewezen) {
    // A caption's place in this list is its tag: "Indicaties" is 0 and "No-show overzicht alle
    // cliënten" is 15. A caption inserted halfway shifts the later tags in both care groups, and
    // the registered reports would then appear under the wrong captions.
    return {QStringLiteral("Indicaties"),
            QStringLiteral("Indicaties Tijd-Budget"),
            QStringLiteral("Indicaties Budget-Inzet"),
            QStringLiteral("Week-indicatie budget-inzet"),
            QStringLiteral("Indicaties jaaroverzicht"),
            QStringLiteral("Cliënten \"Aanmeldingen\""),
            QStringLiteral("Cliënt-status \"Wachtlijst\""),
            QStringLiteral("Cliënten-status \"Intake\""),
            QStringLiteral("Cliënten-status \"In aanvraag\""),
            afgewezen,
            QStringLiteral("Cliënten \"Uitzorg\""),
            QStringLiteral("Cliënten (woonplaats)"),
            QStringLiteral("Cliënten (jeugd)"),
            QStringLiteral("Evaluaties jaaroverzicht"),
            QStringLiteral("No-show overzicht geselecteerde cliënt"),
            QStringLiteral("No-show overzicht alle cliënten"),
            QStringLiteral("Niet te declareren (geblokeerde) zorg"),
            QStringLiteral("Nog te koppelen cliënten"),
            QStringLiteral("Indicaties zonder dossiertaken"),
            QStringLiteral("Urenregistraties zonder indicatie"),
            QStringLiteral("WMO/JW leeftijdoverzicht per opdrachtgever"),
            QStringLiteral("WMO/JW ondersteuninggsniveau per opdrachtgever")};
}

// The captions as the users know them, spelling and blanks included.
const std::vector<LauncherGroup>& Tree() {
    // The order of the groups is fixed by numbers used elsewhere: ClientRight maps groups 1 to 9
    // to rights, and RemoveNodes takes out groups 10 and 11, the two employee groups, and three
    // nodes of group 1. Moving a group or caption means changing those numbers and the
    // registrations too.
    static const std::vector<LauncherGroup> tree{
        {QStringLiteral("Persoonlijke overzichten"),
         {QStringLiteral("Caseload"), QStringLiteral("Uren-registratie"), QStringLiteral("WMO/JW uren-registratie"),
          QStringLiteral("Uren-inzet"), QStringLiteral("Tijd-budget")}},
        {QStringLiteral("Cliënten"),
         {QStringLiteral("Adressenlijst"), QStringLiteral("Verjaardagskalender"),
          QStringLiteral("Melding  incident cliënten (MIC)"), QStringLiteral("Cliëntportaal overzicht"),
          QStringLiteral("Trajecten zonder dossiertaken"), QStringLiteral("Urenregistraties zonder traject"),
          QStringLiteral("Cliënt gegevens bewaartermijnen")}},
        {QStringLiteral("WMO/JW Ondersteuning Zelfstandig Leven (OZL)"),
         CareNodes(QStringLiteral("Cliënten-status \"Afgewezen\" "))},
        {QStringLiteral("WMO/JW Ondersteuning Maatschappelijke Deelname (OMD)"),
         CareNodes(QStringLiteral("Cliënten-status \"Afgewezen\" (jaaroverzicht)"))},
        {QStringLiteral("WMO/JW declaraties"),
         {QStringLiteral("Omzet volwassenen (+prognose)"), QStringLiteral("Omzet jeugd (+ prognose)"),
          QStringLiteral("Omzet productcodes"), QStringLiteral("Jaaroverzicht opdrachtgevers"),
          QStringLiteral("Jaaroverzicht cliënten (op naam)"), QStringLiteral("Jaaroverzicht cliënten (anoniem)"),
          QStringLiteral("Declaraties over een periode"), QStringLiteral("Tegoed lijst per cliënt"),
          QStringLiteral("Tegoed lijst (volwassenen)"), QStringLiteral("Tegoed lijst (jeugd)"),
          QStringLiteral("Niet declareerbare reistijd / indirectetijd"),
          QStringLiteral("Te declareren maandbudget overzicht")}},
        {QStringLiteral("Zorg contracten (Con)"),
         {QStringLiteral("Indicaties (actueel op de peildatum)"), QStringLiteral("Indicaties (binnen 3 maand afgelopen)"),
          QStringLiteral("Indicaties (herindicatie)"), QStringLiteral("Indicaties tijd-budget"),
          QStringLiteral("Indicaties jaaroverzicht"), QStringLiteral("Cliënten \"aanmelding\""),
          QStringLiteral("Cliënten \"Uitzorg\""), QStringLiteral("Cliënten (woonplaats)"),
          QStringLiteral("Cliënten (jeugd)"), QStringLiteral("Trajecten omzet"), QStringLiteral("Nog een betaling tegoed"),
          QStringLiteral("Nog te koppelen cliënten"), QStringLiteral("Indicaties zonder dossiertaken"),
          QStringLiteral("Urenregistraties zonder indicatie")}},
        {QStringLiteral("Algemeen traject"),
         {QStringLiteral("Trajecten tijd-budget"), QStringLiteral("Cliënten (woonplaats)"),
          QStringLiteral("Trajectplan en evaluatie planning"), QStringLiteral("Facturatie planning"),
          QStringLiteral("Trajecten omzet"), QStringLiteral("Onderhanden werk (OHW)"),
          QStringLiteral("Nog te koppelen cliënten"), QStringLiteral("Klanttevredenheid"),
          QStringLiteral("Trajecten zonder dossiertaken"), QStringLiteral("Urenegistraties zonder traject"),
          QStringLiteral("Traject opdrachtgever overzicht")}},
        {QStringLiteral("UWV re-integratie"),
         {QStringLiteral("Cliënten per medewerker"), QStringLiteral("UWV trajecten kennismaking"),
          QStringLiteral("UWV trajecten opdrachtverstrekking"), QStringLiteral("UWV trajecten bijstelling"),
          QStringLiteral("UWV trajecten bijstelling facturen"), QStringLiteral("Trajecten tijd-budget"),
          QStringLiteral("Trajecten \"Intake\""), QStringLiteral("Trajecten \"In aanvraag\""),
          QStringLiteral("Trajecten \"Gestart\""),
          QStringLiteral("Trajecten \"Beëindigd\" (ordernummerlijst met cliëntnaam)"),
          QStringLiteral("Trajecten \"Beëindigd\" (ordernummerlijst annoniem)"),
          QStringLiteral("Trajecten \"Beëindigd\" (per medewerker)"), QStringLiteral("Trajecten \"Afgewezen\""),
          QStringLiteral("Trajecten met succes percentages"), QStringLiteral("Trajecten dienst overzicht"),
          QStringLiteral("Voortgangsraportage planning"), QStringLiteral("Cliënten (woonplaats)"),
          QStringLiteral("Trajecten bonus"), QStringLiteral("Trajecten onderhanden werk (OHW)"),
          QStringLiteral("Trajecten omzet"), QStringLiteral("Nog te koppelen cliënten"),
          QStringLiteral("klanttevredenheid"), QStringLiteral("Trajecten zonder dossiertaken"),
          QStringLiteral("Urenregistraties zonder traject")}},
        {QStringLiteral("UWV jobcoaching"),
         {QStringLiteral("Trajecten tijd-budget"), QStringLiteral("Trajecten strippenkaart"),
          QStringLiteral("Cliënten (woonplaats)"), QStringLiteral("Trajecten omzet"),
          QStringLiteral("Nog te koppelen cliënten"), QStringLiteral("Klanttevredenheid"),
          QStringLiteral("Trajecten zonder dossiertaken"), QStringLiteral("Urenregistraties zonder traject")}},
        {QStringLiteral("Projecten"),
         {QStringLiteral("Projecten"), QStringLiteral("Projecten tijd-budget"), QStringLiteral("Cliënten (woonplaats)"),
          QStringLiteral("Logboek project"), QStringLiteral("Logboek project (met tekst)"),
          QStringLiteral("Nog te koppelen cliënten"), QStringLiteral("Projecten zonder dossiertaken")}},
        {QStringLiteral("Medewerkers"),
         {QStringLiteral("Medewerkers"), QStringLiteral("Medewerkers aanwezigheid"),
          QStringLiteral("Caseload geselecteerde medewerker"), QStringLiteral("Caseload medewerkers (cliënt woonplaats)"),
          QStringLiteral("Caseload medewerkers (indicaties)"), QStringLiteral("Uren-registratie medewerker"),
          QStringLiteral("Uren-inzet medewerker"), QStringLiteral("Uren-inzet medewerkers"),
          QStringLiteral("Uren-inzet medewerkers per dienst"), QStringLiteral("Tijd-budget medewerker"),
          QStringLiteral("Tijd-budget medewerkers"), QStringLiteral("Internwerk budget"),
          QStringLiteral("Internwerk-inzet medewerker"), QStringLiteral("Internwerk-inzet (alle werkzaamheden)"),
          QStringLiteral("Internwerk-inzet (geselecteerd werk)"), QStringLiteral("Medewerkers buddy's "),
          QStringLiteral("Medewerkers vakantie"), QStringLiteral("Medewerker gegevens bewaartermijnen"),
          QStringLiteral("Organisatie en regio toegang overzicht"), QStringLiteral("WMO/JW medewerkers No-show"),
          QStringLiteral("WMO/JW-OZL omzet medewerker"), QStringLiteral("WMO/JW uren-registratie medewerker"),
          QStringLiteral("WMO/JW uren-registratie alle medewerkers")}},
        {QStringLiteral("Medewerkers (HR)"),
         {QStringLiteral("Medewerkers (HR)"), QStringLiteral("Verlofuren jaaroverzicht (incl vitaliteitsuren)"),
          QStringLiteral("Verlofuren jaaroverzicht (excl. vitaliteitsuren)"), QStringLiteral("Verlofuren (opgenomen)"),
          QStringLiteral("Medewerkers werkafspraken"), QStringLiteral("Medewerkers overleg"),
          QStringLiteral("Medewerkers VOG (Verklaring Omtrent het Gedrag)"),
          QStringLiteral("Medewerkers opleiding / registraties"), QStringLiteral("Medewerker experitserecord"),
          QStringLiteral("Zoek medewerkers op basis van een expertise record"),
          QStringLiteral("Caseload per dienst / niveau"), QStringLiteral("Melding incident medewerkers (MIM)"),
          QStringLiteral("Contact personen i.g.v. nood")}},
    };
    return tree;
}

// Group rows and report rows both keep their tag under this role. A tag of 3 can be a group or a
// report, so a report is identified by its own tag together with that of its parent row.
constexpr int kTagRole = Qt::UserRole;
constexpr int kGroupRole = Qt::UserRole + 1;  // true on a group's row
constexpr int kTreeColor = 16576996;

// Without a signed-in user no right is held, so the nodes that need one disappear from the tree.
bool Holds(int right) { return FUser && FUser->IsBevoegd(right); }

// Tells whether the user may choose among all clients for a group. A negative value from
// ClientRight means that one of the client rights is enough; 0 means the group has no such right
// and gives false.
bool HoldsClientRight(int group) {
    const int right = TFOverzichten::ClientRight(group);
    if (right > 0) return Holds(right);
    if (right < 0) {
        // Counts through the rights by number, so the enumerators from AlleClientenOZL to
        // AlleClientenProjecten have to stay consecutive, with no unrelated right between them.
        for (int r = Recht::AlleClientenOZL; r <= Recht::AlleClientenProjecten; ++r)
            if (Holds(r)) return true;
    }
    return false;
}

QGroupBox* Box(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    return box;
}

// Adds a button to both the group, which keeps one choice active at a time, and the layout of the
// box. The box must have its layout before the first call, as the pointer is used without a test.
QRadioButton* Radio(const QString& text, QWidget* box, QButtonGroup* group) {
    auto* b = new QRadioButton(text, box);
    group->addButton(b);
    box->layout()->addWidget(b);
    return b;
}

}  // namespace

int TFOverzichten::GroupCount() { return int(Tree().size()); }

// An unknown group has 0 nodes. RegisterNode relies on this to refuse tags outside the tree.
int TFOverzichten::NodeCount(int Group) {
    return Group >= 0 && Group < GroupCount() ? int(Tree()[size_t(Group)].nodes.size()) : 0;
}

QString TFOverzichten::GroupCaption(int Group) {
    return Group >= 0 && Group < GroupCount() ? Tree()[size_t(Group)].caption : QString();
}

QString TFOverzichten::NodeCaption(int Group, int Tag) {
    // Testing the tag against NodeCount also covers the group: for a group out of range the count
    // is 0, no tag is below it, and Tree() is not indexed.
    return Tag >= 0 && Tag < NodeCount(Group) ? Tree()[size_t(Group)].nodes[Tag] : QString();
}

// Gives the right that opens the full client choice for a group: a positive value is that right,
// -1 means any of the client rights will do, and 0 means the group does not use the client filter.
// ShowSettings fills the filter for values other than 0.
int TFOverzichten::ClientRight(int Group) {
    switch (Group) {
    case 1: return -1;
    case 2: return Recht::AlleClientenOZL;
    case 3: return Recht::AlleClientenOMD;
    case 5: return Recht::AlleClientenContract;
    case 6: return Recht::AlleClientenAlg;
    case 7: return Recht::AlleClientenUWV;
    case 8: return Recht::AlleClientenUWVJob;
    case 9: return Recht::AlleClientenProjecten;
    default: return 0;
    }
}

// Creates the controls and sets the choices that are the same on any day. The tree's rows, the
// lists and the dates stay empty until Init. Panels are made in any order here; their order on
// screen comes from SettingPanels near the end.
TFOverzichten::TFOverzichten(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFOverzichten"));
    setWindowTitle(QStringLiteral("Overzichten"));
    // Modeless beside the main window: Enter moves on, it does not close the window.
    SetEnterAccepts(false);
    resize(969, 514);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(body, 1);

    AdvTreeView1 = new QTreeWidget(this);
    AdvTreeView1->setObjectName(QStringLiteral("AdvTreeView1"));
    AdvTreeView1->setColumnCount(1);
    AdvTreeView1->setHeaderLabels({QStringLiteral("Overzichten")});
    AdvTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvTreeView1->setFixedWidth(425);
    body->addWidget(AdvTreeView1);
    // The choice follows mouse clicks on a row, so walking through the tree with the arrow keys
    // changes neither the panels nor the report that the button runs.
    connect(AdvTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        RunGuarded(QStringLiteral("AdvTreeView1NodeClick"), [&] { AdvTreeView1NodeClick(item); });
    });

    // The right half keeps its room while the parameter area is hidden, so the tree stays left.
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("PRight"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(right, 1);
    ScrollBox1 = new QScrollArea(right);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // Showing and hiding panels changes the height of PSettings again and again. With this set,
    // the scroll area resizes it to fit its layout and the width of the window; without it the
    // widget would keep a size of its own.
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rightLayout->addWidget(ScrollBox1);
    PSettings = new QWidget;
    PSettings->setObjectName(QStringLiteral("PSettings"));
    auto* flow = new QVBoxLayout(PSettings);
    ScrollBox1->setWidget(PSettings);

    // Names the widget and returns it as a plain QWidget. Where a group box goes in, the caller
    // casts the result back, which is valid because the object was created as a QGroupBox on that
    // same line.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    // Puts a new horizontal layout on the panel. A widget takes one layout, so this or columnOf is
    // called once per panel and the result is kept for adding more controls.
    auto rowOf = [](QWidget* panel) {
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(4, 2, 4, 2);
        return row;
    };
    auto columnOf = [](QWidget* panel) {
        auto* col = new QVBoxLayout(panel);
        col->setContentsMargins(4, 2, 4, 2);
        return col;
    };

    PTitle = named(new QWidget(PSettings), "PTitle");
    {
        auto* col = columnOf(PTitle);
        LGroep = new QLabel(QStringLiteral("Overzicht: "), PTitle);
        LOverzicht = new QLabel(QStringLiteral("Overzicht: "), PTitle);
        for (QLabel* l : {LGroep, LOverzicht}) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
            col->addWidget(l);
        }
        LGroep->setObjectName(QStringLiteral("LGroep"));
        LOverzicht->setObjectName(QStringLiteral("LOverzicht"));
    }

    PClientFilter = named(new QWidget(PSettings), "PClientFilter");
    {
        auto* row = rowOf(PClientFilter);
        row->addWidget(new QLabel(QStringLiteral("Client filter:"), PClientFilter));
        cbClients = new QComboBox(PClientFilter);
        cbClients->setObjectName(QStringLiteral("cbClients"));
        row->addWidget(cbClients, 1);
    }

    pPeriodes = named(new QWidget(PSettings), "pPeriodes");
    {
        auto* col = columnOf(pPeriodes);
        PCPeriodes = new ui::TabPager(pPeriodes);
        PCPeriodes->setObjectName(QStringLiteral("PCPeriodes"));
        col->addWidget(PCPeriodes);
        TSWeek = named(new QWidget, "TSWeek");
        PerWeek = new TFrSelWeek(TSWeek);
        PerWeek->setObjectName(QStringLiteral("PerWeek"));
        PerWeek->SetCaption(QStringLiteral("Week:"));
        rowOf(TSWeek)->addWidget(PerWeek, 1);
        TSMaand = named(new QWidget, "TSMaand");
        PerMaand = new TFrSelMonth(TSMaand);
        PerMaand->setObjectName(QStringLiteral("PerMaand"));
        rowOf(TSMaand)->addWidget(PerMaand);
        PCPeriodes->AddPage(TSWeek, QStringLiteral("Per week"));
        PCPeriodes->AddPage(TSMaand, QStringLiteral("Per maand"));
    }

    pPeriodes2 = named(new QWidget(PSettings), "pPeriodes2");
    {
        auto* col = columnOf(pPeriodes2);
        PCPeriodes2 = new ui::TabPager(pPeriodes2);
        PCPeriodes2->setObjectName(QStringLiteral("PCPeriodes2"));
        col->addWidget(PCPeriodes2);
        TSWeek2 = named(new QWidget, "TSWeek2");
        auto* wc = columnOf(TSWeek2);
        FrSelWeek1 = new TFrSelWeek(TSWeek2);
        FrSelWeek1->setObjectName(QStringLiteral("FrSelWeek1"));
        FrSelWeek1->SetCaption(QStringLiteral("Van week:"));
        wc->addWidget(FrSelWeek1);
        FrSelWeek2 = new TFrSelWeek(TSWeek2);
        FrSelWeek2->setObjectName(QStringLiteral("FrSelWeek2"));
        FrSelWeek2->SetCaption(QStringLiteral("t/m week:"));
        wc->addWidget(FrSelWeek2);
        rgCum = static_cast<QGroupBox*>(named(new QGroupBox(TSWeek2), "rgCum"));
        // Radio adds its button through the layout of the box, so the layout has to be there
        // first. The box becomes its parent, which is why the pointer is not kept.
        new QHBoxLayout(rgCum);
        auto* g = new QButtonGroup(rgCum);
        rbCumulatief = Radio(QStringLiteral("Cumulatief"), rgCum, g);
        rbPerWeek = Radio(QStringLiteral("Per week"), rgCum, g);
        wc->addWidget(rgCum);
        TSMaand2 = named(new QWidget, "TSMaand2");
        PerMaand2 = new TFrSelMonth(TSMaand2);
        PerMaand2->setObjectName(QStringLiteral("PerMaand2"));
        rowOf(TSMaand2)->addWidget(PerMaand2);
        TSJaar2 = named(new QWidget, "TSJaar2");
        auto* jr = rowOf(TSJaar2);
        jr->addWidget(new QLabel(QStringLiteral("Geselecteerd jaar:"), TSJaar2));
        cbYears2 = new QComboBox(TSJaar2);
        cbYears2->setObjectName(QStringLiteral("cbYears2"));
        jr->addWidget(cbYears2, 1);
        TSPeriode2 = named(new QWidget, "TSPeriode2");
        FrSelDates2 = new TFrSelDates(TSPeriode2);
        FrSelDates2->setObjectName(QStringLiteral("FrSelDates2"));
        rowOf(TSPeriode2)->addWidget(FrSelDates2);
        PCPeriodes2->AddPage(TSWeek2, QStringLiteral("Per week"));
        PCPeriodes2->AddPage(TSMaand2, QStringLiteral("Per maand"));
        PCPeriodes2->AddPage(TSJaar2, QStringLiteral("Per jaar"));
        PCPeriodes2->AddPage(TSPeriode2, QStringLiteral("Per periode"));
    }

    pDatumVanTot = static_cast<QGroupBox*>(named(Box(QStringLiteral("Periode"), PSettings), "pDatumVanTot"));
    FrSelDates1 = new TFrSelDates(pDatumVanTot);
    FrSelDates1->setObjectName(QStringLiteral("FrSelDates1"));
    rowOf(pDatumVanTot)->addWidget(FrSelDates1);

    PDatum = static_cast<QGroupBox*>(named(Box(QStringLiteral("Datum"), PSettings), "PDatum"));
    {
        auto* row = rowOf(PDatum);
        row->addWidget(new QLabel(QStringLiteral("Peildatum:"), PDatum));
        EDatum = new ui::DateEdit(PDatum);
        EDatum->setObjectName(QStringLiteral("EDatum"));
        row->addWidget(EDatum);
        row->addWidget(CalendarButtonFor(PDatum, EDatum));
        row->addStretch(1);
    }

    pJaar = static_cast<QGroupBox*>(named(Box(QStringLiteral("Jaar"), PSettings), "pJaar"));
    {
        auto* row = rowOf(pJaar);
        row->addWidget(new QLabel(QStringLiteral("Geselecteerd jaar:"), pJaar));
        cbYears3 = new QComboBox(pJaar);
        cbYears3->setObjectName(QStringLiteral("cbYears3"));
        row->addWidget(cbYears3);
        row->addStretch(1);
    }

    pMaanden = static_cast<QGroupBox*>(named(Box(QStringLiteral("Maand(en)"), PSettings), "pMaanden"));
    {
        auto* col = columnOf(pMaanden);
        FrSelMonthVan = new TFrSelMonth(pMaanden);
        FrSelMonthVan->setObjectName(QStringLiteral("FrSelMonthVan"));
        FrSelMonthVan->GBox->setTitle(QStringLiteral("Van:"));
        col->addWidget(FrSelMonthVan);
        FrSelMonthTot = new TFrSelMonth(pMaanden);
        FrSelMonthTot->setObjectName(QStringLiteral("FrSelMonthTot"));
        FrSelMonthTot->GBox->setTitle(QStringLiteral("Tot en met:"));
        col->addWidget(FrSelMonthTot);
    }

    pMaand = named(new QWidget(PSettings), "pMaand");
    FrSelMonth1 = new TFrSelMonth(pMaand);
    FrSelMonth1->setObjectName(QStringLiteral("FrSelMonth1"));
    rowOf(pMaand)->addWidget(FrSelMonth1);

    pWeek = static_cast<QGroupBox*>(named(Box(QStringLiteral("Week"), PSettings), "pWeek"));
    {
        FrSelVanWeek = new TFrSelWeek(pWeek);
        FrSelVanWeek->setObjectName(QStringLiteral("FrSelVanWeek"));
        FrSelVanWeek->SetCaption(QStringLiteral("Van week:"));
        rowOf(pWeek)->addWidget(FrSelVanWeek, 1);
    }

    // Makes a titled box holding one combo box and returns both, so the tie calls below can set
    // two members at once. A maxVisible of 0 keeps Qt's own number of visible rows.
    auto comboBox = [&](const QString& title, const char* name, const char* comboName, int maxVisible) {
        auto* box = static_cast<QGroupBox*>(named(Box(title, PSettings), name));
        auto* combo = new QComboBox(box);
        combo->setObjectName(QString::fromLatin1(comboName));
        if (maxVisible > 0) combo->setMaxVisibleItems(maxVisible);
        rowOf(box)->addWidget(combo);
        return std::pair{box, combo};
    };
    std::tie(pIndicatie, cbFilter) = comboBox(QStringLiteral("Indicatie status filter"), "pIndicatie", "cbFilter", 12);
    std::tie(pUWVTraject, cbTraject) = comboBox(QStringLiteral("Traject"), "pUWVTraject", "cbTraject", 0);
    std::tie(pDienst, cbDienst) = comboBox(QStringLiteral("Dienst(en)"), "pDienst", "cbDienst", 15);

    // Makes a titled box with one radio button per text. The buttons come back in the order of the
    // texts, and the blocks below pick them by place: with "Nee" and "Ja", b[0] is no and b[1] is
    // yes. Reordering the texts without the indexes would swap the meaning.
    auto radioBox = [&](const QString& title, const char* name, const QStringList& texts) {
        auto* box = static_cast<QGroupBox*>(named(Box(title, PSettings), name));
        new QHBoxLayout(box);
        auto* g = new QButtonGroup(box);
        QList<QRadioButton*> out;
        for (const QString& t : texts) out << Radio(t, box, g);
        // The stretching spacer takes up the width left over and keeps the buttons together at the
        // left. The layout owns it and deletes it.
        box->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding));
        return std::pair{box, out};
    };
    {
        auto [box, b] = radioBox(QStringLiteral("Dienst Projecten meenemen"), "pProject",
                                 {QStringLiteral("Nee"), QStringLiteral("Ja")});
        pProject = box;
        rbProjectNee = b[0];
        rbProjectJa = b[1];
    }
    {
        auto [box, b] = radioBox({}, "PCum", {QStringLiteral("Cumulatief"), QStringLiteral("Per maand")});
        PCum = box;
        rbCum2Cumulatief = b[0];
        rbCum2PerMaand = b[1];
    }
    {
        auto [box, b] = radioBox(QStringLiteral("Jeugd/volwassenen selectie"), "pJeugdVolw",
                                 {QStringLiteral("Alleen jeugd"), QStringLiteral("Aleen volwassenen"),
                                  QStringLiteral("Jeugd en volwassenen")});
        pJeugdVolw = box;
        rbJeugd = b[0];
        rbVolw = b[1];
        rbJeugdVolw = b[2];
    }

    pSuccesPerc = static_cast<QGroupBox*>(named(Box(QStringLiteral("OHW-kengetallen"), PSettings), "pSuccesPerc"));
    {
        auto* col = columnOf(pSuccesPerc);
        // Makes a row with a caption, a percentage field and an optional note, and returns the
        // field. The range makes the spin box hold values from 0 to 100, in steps of a tenth at
        // the finest.
        auto percent = [&](const QString& caption, const char* name, const QString& note) {
            auto* row = new QHBoxLayout;
            row->addWidget(new QLabel(caption, pSuccesPerc));
            auto* e = new QDoubleSpinBox(pSuccesPerc);
            e->setObjectName(QString::fromLatin1(name));
            e->setDecimals(1);
            e->setRange(0, 100);
            row->addWidget(e);
            row->addWidget(new QLabel(QStringLiteral("%"), pSuccesPerc));
            if (!note.isEmpty()) row->addWidget(new QLabel(note, pSuccesPerc));
            row->addStretch(1);
            col->addLayout(row);
            return e;
        };
        eSuccPerc = percent(QStringLiteral("Succesvol:"), "eSuccPerc", {});
        eVroegPerc = percent(QStringLiteral("Vroegtijdig gestopt:"), "eVroegPerc", QStringLiteral("(voor/op evaluatiemoment)"));
    }
    {
        auto [box, b] = radioBox(QStringLiteral("Met toelichting"), "pToelichting", {QStringLiteral("Nee"), QStringLiteral("Ja")});
        pToelichting = box;
        rbToelichtingNee = b[0];
        rbToelichtingJa = b[1];
    }

    PBewaarTermijn = static_cast<QGroupBox*>(named(Box(QStringLiteral("Bewaartermijn"), PSettings), "PBewaarTermijn"));
    {
        auto* row = rowOf(PBewaarTermijn);
        row->addWidget(new QLabel(QStringLiteral("Bewaartermijn ouder dan [jaren]:"), PBewaarTermijn));
        eJaren = new QSpinBox(PBewaarTermijn);
        eJaren->setObjectName(QStringLiteral("eJaren"));
        eJaren->setRange(0, 999);
        row->addWidget(eJaren);
        row->addStretch(1);
    }

    pPrint = named(new QWidget(PSettings), "pPrint");
    {
        auto* row = rowOf(pPrint);
        BPrint = new QPushButton(QStringLiteral("Weergeven"), pPrint);
        BPrint->setObjectName(QStringLiteral("BPrint"));
        row->addWidget(BPrint);
        row->addStretch(1);
        connect(BPrint, &QPushButton::clicked, this, [this] { BPrintClick(); });
    }

    flow->addWidget(PTitle);
    // The panels stack from top to bottom in the order of this list. Hidden ones take no room, so
    // the visible ones close up between the title and the button.
    for (QWidget* p : SettingPanels()) flow->addWidget(p);
    flow->addWidget(pPrint);
    // The stretch at the end takes the spare height, so a few small panels stay at the top instead
    // of being spread over the area.
    flow->addStretch(1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("PBottom"));
    auto* bar = new QHBoxLayout(bottom);
    bar->addStretch(1);
    BNOK = new QPushButton(QStringLiteral("Sluiten"), bottom);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    bar->addWidget(BNOK);
    outer->addWidget(bottom);
    connect(BNOK, &QPushButton::clicked, this, [this] { BNOKClick(); });

    // The initial values that do not depend on today.
    rbCumulatief->setChecked(true);
    rbProjectNee->setChecked(true);
    rbCum2Cumulatief->setChecked(true);
    rbToelichtingNee->setChecked(true);
    eJaren->setValue(10);
}

TFOverzichten::~TFOverzichten() {
    // The global pointer is cleared only if it points to this window; destroying another instance
    // leaves it alone.
    if (FOverzichten == this) FOverzichten = nullptr;
}

// Lists the parameter panels in their order on screen. The constructor places them from this list
// and HideAllSettings hides them through it, so a panel left out would be neither laid out nor
// hidden when another report is chosen. The title and the button are not in it because they stay
// visible for every report.
QList<QWidget*> TFOverzichten::SettingPanels() const {
    return {PClientFilter, pPeriodes,   pPeriodes2, pDatumVanTot, PDatum,      pJaar,       pMaanden,
            pMaand,        pWeek,       pIndicatie, pUWVTraject,  pDienst,     pProject,    PCum,
            pJeugdVolw,    pSuccesPerc, pToelichting, PBewaarTermijn};
}

// Opens the window or brings it back to the front. Init does its work the first time only, so a
// window that was closed returns with the report and parameters as the user left them.
void TFOverzichten::Start() {
    Init();
    show();
    raise();
    activateWindow();
}

void TFOverzichten::Init() {
    // A second run would put back all dates and lists and clear the chosen report. The defaults
    // therefore belong to the day of the first opening and do not move along when the window stays
    // in use past midnight.
    if (!firstInit_) return;
    firstInit_ = false;
    const QDate today = Today();

    // No report is chosen yet, so the parameter area stays out of sight until the first click
    // brings it back through HideAllSettings.
    ScrollBox1->hide();
    AdvTreeView1->setStyleSheet(QStringLiteral("QTreeWidget { background: %1; } QTreeWidget::item:selected { color: white; }")
                                    .arg(ui::WinColor(kTreeColor).name()));

    rbJeugdVolw->setChecked(true);
    cbFilter->clear();
    cbFilter->addItems(launcher::IndicationFilters());
    // An empty list gets index -1, Qt's value for no selection; this happens when no filter texts
    // were registered.
    cbFilter->setCurrentIndex(cbFilter->count() > 0 ? 0 : -1);

    // The previous calendar month, by calendar: 31 March goes back to 28 or 29 February.
    const QDate lastMonth = today.addMonths(-1);
    const QDate firstOfLast(lastMonth.year(), lastMonth.month(), 1);
    // The first of the next month minus one day gives the last day whatever the length of the
    // month: on 15 March 2025, firstOfLast is 1 February, a month later is 1 March, and the day
    // before is 28 February.
    const QDate endOfLast = firstOfLast.addMonths(1).addDays(-1);
    EDatum->setDate(today);
    FrSelDates1->SetDate(firstOfLast, endOfLast);
    FrSelMonthVan->SetPeriod(lastMonth);
    FrSelMonthTot->SetPeriod(today);
    FrSelMonth1->SetPeriod(today);

    for (QComboBox* c : {cbYears2, cbYears3}) {
        c->clear();
        // The list runs from next year down to ten years back, with the newest first. In 2025 that
        // is 2026 to 2015, twelve entries, and index 1 below selects 2025. Changing the first year
        // of the loop means changing that index.
        for (int y = today.year() + 1; y >= today.year() - 10; --y) c->addItem(QString::number(y));
        c->setCurrentIndex(1);
    }

    PerWeek->SetWeekYear(today);
    PerMaand->SetPeriod(today);
    PCPeriodes->SetCurrentPage(TSWeek);

    eSuccPerc->setValue(75);
    eVroegPerc->setValue(25);

    TFEnum e;
    e.FillActEnum(EnumTable{LstUWVTraject}, cbTraject);
    cbTraject->setCurrentIndex(cbTraject->count() > 0 ? 0 : -1);

    for (TFrSelWeek* w : {FrSelVanWeek, FrSelWeek1, FrSelWeek2}) w->SetWeekYear(today);
    PerMaand2->SetPeriod(today);
    FrSelDates2->SetDate(firstOfLast, endOfLast);
    PCPeriodes2->SetCurrentPage(TSWeek2);

    FillServiceList();
    // The order of these steps matters: the full tree is built with its tags from the design
    // order, and rows are removed after that. The remaining rows keep their tags, so they still
    // match the registered nodes.
    NumberNodes();
    CollapseGroups();
    RemoveNodes();

    // -1 stands for no chosen report; ShowSettings and RunSelectedReport do nothing while either
    // value is below 0.
    Parent = -1;
    Child = -1;
    ScrollBox1->verticalScrollBar()->setValue(0);
}

// Builds all rows from Tree() and gives each its tag, then sets the width of the tree. Rights and
// registrations play no part yet; RemoveNodes deals with those.
void TFOverzichten::NumberNodes() {
    AdvTreeView1->clear();
    for (int g = 0; g < GroupCount(); ++g) {
        auto* group = new QTreeWidgetItem(AdvTreeView1, {GroupCaption(g)});
        group->setData(0, kTagRole, g);
        group->setData(0, kGroupRole, true);
        group->setToolTip(0, GroupCaption(g));
        QFont f = group->font(0);
        f.setBold(true);
        group->setFont(0, f);
        for (int n = 0; n < NodeCount(g); ++n) {
            auto* node = new QTreeWidgetItem(group, {NodeCaption(g, n)});
            node->setData(0, kTagRole, n);
            node->setToolTip(0, NodeCaption(g, n));
        }
    }
    // As wide as the widest caption (a bold group, an indented report) with the scroll bar of the
    // opened tree beside it, so no caption is cut short.
    QFont bold = AdvTreeView1->font();
    bold.setBold(true);
    const QFontMetrics plainMetrics(AdvTreeView1->font()), boldMetrics(bold);
    const int indent = AdvTreeView1->indentation();
    int widest = 0;
    for (int g = 0; g < GroupCount(); ++g) {
        // Group captions are measured in bold with one indent, and the reports under them in the
        // plain font with two, as they are drawn.
        widest = std::max(widest, indent + boldMetrics.horizontalAdvance(GroupCaption(g)));
        for (int n = 0; n < NodeCount(g); ++n)
            widest = std::max(widest, 2 * indent + plainMetrics.horizontalAdvance(NodeCaption(g, n)));
    }
    const int chrome = 2 * AdvTreeView1->frameWidth() + AdvTreeView1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                       4 * AdvTreeView1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    // 425 is the least width. A widest caption of 400 with 45 for frame, scroll bar and margins
    // makes 445 and wins; 350 with 45 makes 395 and leaves it at 425.
    AdvTreeView1->setFixedWidth(std::max(425, widest + chrome));
}

void TFOverzichten::FillServiceList() {
    // The combo box shows these products in this order, and Service turns the chosen index back
    // into a product through the same list. Both have to be filled together; sorting the combo box
    // on its own would return the wrong product.
    ProdList = {100, 0, 6, 1, 2, 7, 3, 5};
    cbDienst->clear();
    for (int p : ProdList) cbDienst->addItem(TFCvsComProc::ProductToStr(p));
    cbDienst->setCurrentIndex(0);
}

void TFOverzichten::CollapseGroups() { AdvTreeView1->collapseAll(); }

// Finds a group's row by its tag, not by its position, because positions shift once groups have
// been removed. Returns nullptr for a group that is no longer there.
QTreeWidgetItem* TFOverzichten::GroupItem(int Group) const {
    for (int i = 0; i < AdvTreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = AdvTreeView1->topLevelItem(i);
        if (g->data(0, kTagRole).toInt() == Group) return g;
    }
    return nullptr;
}

void TFOverzichten::RemoveNodes() {
    auto removeNode = [this](int group, int tag) {
        if (QTreeWidgetItem* g = GroupItem(group))
            for (int i = 0; i < g->childCount(); ++i)
                if (g->child(i)->data(0, kTagRole).toInt() == tag) {
                    // takeChild detaches the row and leaves it to the caller to delete. The method
                    // returns straight away, as the indexes of the loop no longer fit the
                    // shortened list and a tag occurs once in a group.
                    delete g->takeChild(i);
                    return;
                }
    };
    // Deleting a top-level item also takes it out of the tree, along with its children. For a
    // group already gone GroupItem gives nullptr, and deleting that does nothing.
    auto removeGroup = [this](int group) { delete GroupItem(group); };

    // The rules by rights and account, in this order; administrators hold every right.
    if (!Holds(Recht::Clientlijsten)) removeNode(1, 6);
    // Without loaded meta data the client portal counts as switched off, and its report goes.
    if (!(FMetaData && FMetaData->ClientPortaal())) removeNode(1, 3);
    if (!Holds(Recht::AlleClientenlijst)) removeNode(1, 2);
    // The numbers are tags from Tree(): 11 is the HR group and 10 the other employee group. The
    // two removals do not affect each other, since groups are looked up by tag.
    if (!Holds(Recht::Medewerkers)) removeGroup(11);
    if (!Holds(Recht::Organisatiebeheer)) removeGroup(10);

    // A report that is not there, or whose own right the user lacks, has no node; a group left
    // without a node goes.
    for (int i = AdvTreeView1->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* g = AdvTreeView1->topLevelItem(i);
        const int group = g->data(0, kTagRole).toInt();
        // Both loops run from the last row to the first, so removing a row shifts only rows that
        // were already handled. Counting upwards would skip the row after each removed one.
        for (int c = g->childCount() - 1; c >= 0; --c) {
            const launcher::Node* node = launcher::FindNode(group, g->child(c)->data(0, kTagRole).toInt());
            // A right of 0 asks nothing extra of the user. The test for a missing node comes
            // first, as the right is read through that pointer.
            if (!node || (node->Right > 0 && !Holds(node->Right))) delete g->takeChild(c);
        }
        if (g->childCount() == 0) delete AdvTreeView1->takeTopLevelItem(i);
    }
}

// Brings the area back to its bare state, with the title and the button and no parameters. It also
// makes the scroll area visible, which Init hid until a report was chosen.
void TFOverzichten::HideAllSettings() {
    for (QWidget* p : SettingPanels()) p->hide();
    PTitle->show();
    pPrint->show();
    ScrollBox1->show();
}

// Offers the full client choice or the user's own clients, depending on the right for the group.
// The list is filled again at each click on a report of such a group, which puts the choice back
// on its first entry.
void TFOverzichten::FillClientFilter(int Group) {
    TFEnum e;
    e.FillActEnum(HoldsClientRight(Group) ? EnumTable{LstClientSelectie} : EnumTable{LstEigenClienten}, cbClients);
    cbClients->setCurrentIndex(0);
}

void TFOverzichten::AdvTreeView1NodeClick(QTreeWidgetItem* node) {
    // A group's caption names no report: the choice stays as it was.
    if (!node || !node->parent()) return;
    QTreeWidgetItem* group = node->parent();
    LGroep->setText(group->text(0));
    LOverzicht->setText(QStringLiteral("Overzicht: ") + node->text(0));
    // The tags stored here are the key to the registry, and they have to be set before
    // ShowSettings, which reads them from the members.
    Parent = group->data(0, kTagRole).toInt();
    Child = node->data(0, kTagRole).toInt();
    ShowSettings();
}

// Hides all panels, refreshes the client filter and then shows the panels the chosen node asks
// for. When no node is found, the title and the button are all that remains.
void TFOverzichten::ShowSettings() {
    if (Parent < 0 || Child < 0) return;
    HideAllSettings();
    // Comes before the node is asked for its panels, because ShownAt may look at the controls and
    // should see the client filter that belongs to this group.
    if (ClientRight(Parent) != 0) FillClientFilter(Parent);
    const launcher::Node* node = launcher::FindNode(Parent, Child);
    if (!node) return;
    const launcher::Panels panels = node->ShownAt ? node->ShownAt(*this) : node->Shown;
    // Pairs each panel bit with its widget. Periodes2Cum is missing on purpose, as it stands for a
    // box inside pPeriodes2 and is handled after the loop. A new panel needs a bit, a row here and
    // a place in SettingPanels.
    const std::pair<launcher::Panels, QWidget*> map[] = {
        {launcher::ClientFilter, PClientFilter}, {launcher::Periodes, pPeriodes},   {launcher::Periodes2, pPeriodes2},
        {launcher::DatumVanTot, pDatumVanTot},   {launcher::Datum, PDatum},         {launcher::Jaar, pJaar},
        {launcher::Maanden, pMaanden},           {launcher::Maand, pMaand},         {launcher::Week, pWeek},
        {launcher::Indicatie, pIndicatie},       {launcher::UWVTraject, pUWVTraject}, {launcher::Dienst, pDienst},
        {launcher::Project, pProject},           {launcher::Cum, PCum},             {launcher::JeugdVolw, pJeugdVolw},
        {launcher::SuccesPerc, pSuccesPerc},     {launcher::Toelichting, pToelichting},
        {launcher::BewaarTermijn, PBewaarTermijn}};
    // A node showing ClientFilter | Jaar has the value 1 + 64 = 65; those two bits make their
    // panels visible, and the other panels are hidden.
    for (const auto& [bit, panel] : map) panel->setVisible((panels & bit) != 0);
    // The box lies inside pPeriodes2, so it can be seen only when the node asks for that panel
    // too.
    rgCum->setVisible((panels & launcher::Periodes2Cum) != 0);
    // The week-or-month choice always starts on the week.
    if (panels & launcher::Periodes) PCPeriodes->SetCurrentPage(TSWeek);
}

void TFOverzichten::RunSelectedReport() {
    if (Parent < 0 || Child < 0) return;
    // The runner is called without testing whether it is filled, because RegisterNode does not
    // take a node without one. It gets the window itself and reads its parameters from there.
    if (const launcher::Node* node = launcher::FindNode(Parent, Child)) node->Run(*this);
}

void TFOverzichten::BPrintClick() {
    try {
        RunSelectedReport();
    } catch (const ui::DriverError&) {
        // The handlers are tried in order, so this one stands before the general one: a
        // DriverError goes on to the caller unchanged instead of ending as a logged message.
        throw;
    } catch (const std::exception& ex) {
        // The report's own guard tells its failures; what still escapes leaves the window usable.
        if (FData) FData->SysLog(1, QStringLiteral("<TFOverzichten.BPrintClick>: ") + QString::fromUtf8(ex.what()));
        // The log gets the technical text and the user a general sentence. Both objects are tested
        // first, so a failure is still caught when either is absent. Something thrown that is not
        // a std::exception passes through.
        if (FMess) FMess->Message(QStringLiteral("Het overzicht kon niet gemaakt worden."), 1);
    }
}

// Hiding keeps the window and its control values alive, so Start can show it again as it was.
void TFOverzichten::BNOKClick() { hide(); }

// Translates the chosen row of the client filter into its enum value. The table has to be the one
// FillClientFilter used, since the same index can mean something else in the other; both therefore
// make the choice with HoldsClientRight, here for the group in Parent.
int TFOverzichten::ClFilter() const {
    TFEnum e;
    return e.IndexToEnum(HoldsClientRight(Parent) ? EnumTable{LstClientSelectie} : EnumTable{LstEigenClienten}, cbClients->currentIndex());
}

// Gives the id of the signed-in user, or 0 when there is none.
int TFOverzichten::User() const { return FUser ? FUser->Ident() : 0; }

// Tells which tab of pPeriodes2 is open by comparing page widgets, so it does not depend on the
// order of the tabs. The week tab is also the answer when no page matches. Unlike the tabs of
// pPeriodes, these keep their last choice when another report is clicked.
TFOverzichten::TimeTab TFOverzichten::TimeChoice() const {
    QWidget* page = PCPeriodes2->CurrentPage();
    if (page == TSMaand2) return TimeTab::Maand;
    if (page == TSJaar2) return TimeTab::Jaar;
    if (page == TSPeriode2) return TimeTab::Periode;
    return TimeTab::Week;
}

// Gives the first day of the period on the open tab; TimeTot gives the last day by the same
// choice. With the year tab on 2025 they return 1 January and 31 December 2025.
QDate TFOverzichten::TimeVan() const {
    switch (TimeChoice()) {
    case TimeTab::Week: return FrSelWeek1->VanDate().date();
    case TimeTab::Maand: return PerMaand2->VanDate().date();
    case TimeTab::Jaar: return QDate(Year2(), 1, 1);
    case TimeTab::Periode: return FrSelDates2->GetBeginDate();
    }
    // The cases above cover every tab; an invalid date is returned for a value outside them.
    return {};
}

QDate TFOverzichten::TimeTot() const {
    switch (TimeChoice()) {
    // The end of a week range comes from the second picker, the beginning from the first. With
    // week 1 and week 4 chosen, the period runs from the first day of week 1 through the last day
    // of week 4.
    case TimeTab::Week: return FrSelWeek2->TotDate().date();
    case TimeTab::Maand: return PerMaand2->TotDate().date();
    case TimeTab::Jaar: return QDate(Year2(), 12, 31);
    case TimeTab::Periode: return FrSelDates2->GetEndDate();
    }
    return {};
}

QString TFOverzichten::WeekTitle() const {
    // Each arg call fills the lowest numbered marker still open, so the calls must keep the order
    // week, year, week, year. Weeks 1 and 4 of 2026 give "Van week: 1-2026 t/m 4-2026".
    return QStringLiteral("Van week: %1-%2 t/m %3-%4")
        .arg(FrSelWeek1->Week())
        .arg(FrSelWeek1->Year())
        .arg(FrSelWeek2->Week())
        .arg(FrSelWeek2->Year());
}

QString TFOverzichten::MonthTitle() const {
    // Month 3 of 2025 gives "Maand: 3-2025", without a leading zero.
    return QStringLiteral("Maand: %1-%2").arg(PerMaand2->Month()).arg(PerMaand2->Year());
}

// Gives the heading that goes with the open tab. The year tab has none; weekwalk::PeriodCaption
// turns an empty title into "Periode: " before the dates, whereas the title "Periode" of the last
// tab would come out as "Periode; ".
QString TFOverzichten::TitleByTab() const {
    switch (TimeChoice()) {
    case TimeTab::Week: return WeekTitle();
    case TimeTab::Maand: return MonthTitle();
    case TimeTab::Jaar: return {};
    case TimeTab::Periode: return QStringLiteral("Periode");
    }
    return {};
}

// Reads the button whether or not rgCum is visible, so for a report that does not show the box
// this is still the choice made for an earlier one.
bool TFOverzichten::CumPerWeek() const { return rbPerWeek->isChecked(); }

// Looks up the chosen row in ProdList: index 2 gives product 6. Without a selection, or before
// Init has filled the list, the answer is 100, the product of the first row.
int TFOverzichten::Service() const {
    const int i = cbDienst->currentIndex();
    return i >= 0 && i < int(ProdList.size()) ? ProdList[size_t(i)] : 100;
}

// The entries are plain year numbers, so the text converts directly. While the list is still empty
// the result is 0, for which QDate gives an invalid date in TimeVan and TimeTot.
int TFOverzichten::Year2() const { return cbYears2->currentText().toInt(); }
// Belongs to the separate year panel pJaar. Its list has the same years as the one in the year
// tab, but the two choices are independent, so a runner must read the one its node shows.
int TFOverzichten::Year3() const { return cbYears3->currentText().toInt(); }
