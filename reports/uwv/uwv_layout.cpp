// TFUWVLayout and TFUWVJobLayout: the UWV overview choosers.
#include "reports/uwv/uwv_layout.h"

#include "core/data/enum.h"
#include "core/ui/help.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "reports/launcher/overzichten.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <set>

namespace {

// Both choosers are made at first use, without a parent, and kept here, so what the user entered
// is still there at a later opening.
TFUWVLayout* FUWVChooser = nullptr;
TFUWVJobLayout* FUWVJobChooser = nullptr;

// A static inside a function is built at the first call, so overviews can be registered during
// program start in whatever order the files are initialised.
QMap<int, std::function<void(TFUWVLayout&)>>& UwvLayoutItems() {
    static QMap<int, std::function<void(TFUWVLayout&)>> items;
    return items;
}

QMap<int, std::function<void(TFUWVJobLayout&)>>& UwvLayoutJobItems() {
    static QMap<int, std::function<void(TFUWVJobLayout&)>> items;
    return items;
}

// The parent owns the box, as Qt does for child widgets, so callers keep a plain pointer and don't
// delete it.
QGroupBox* UwvLayoutBox(QWidget* parent, const char* name, const QString& caption) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

// "Periode" with its date frame.
QGroupBox* UwvLayoutDates(QWidget* parent, TFrSelDates** frame) {
    QGroupBox* g = UwvLayoutBox(parent, "gbDates", QStringLiteral("Periode"));
    *frame = new TFrSelDates(g);
    (*frame)->setObjectName(QStringLiteral("FrSelDates1"));
    (new QVBoxLayout(g))->addWidget(*frame);
    return g;
}

// "Met toelichting" with "Nee" (chosen) and "Ja".
QGroupBox* UwvLayoutToelichting(QWidget* parent, QRadioButton** nee, QRadioButton** ja) {
    // Radio buttons with the same parent exclude each other, so checking one clears the other and
    // reading "Ja" alone is enough.
    QGroupBox* g = UwvLayoutBox(parent, "rgToelichting", QStringLiteral("Met toelichting"));
    *nee = new QRadioButton(QStringLiteral("Nee"), g);
    (*nee)->setObjectName(QStringLiteral("rbToelichtingNee"));
    *ja = new QRadioButton(QStringLiteral("Ja"), g);
    (*ja)->setObjectName(QStringLiteral("rbToelichtingJa"));
    (*nee)->setChecked(true);
    auto* row = new QHBoxLayout(g);
    row->addWidget(*nee);
    row->addWidget(*ja);
    row->addStretch();
    return g;
}

// The month before the month of today: its first day to its last.
void UwvLayoutLastMonth(TFrSelDates* frame) {
    // The date comes from TFOverzichten and not from the system clock directly, so the choosers
    // follow whatever day that class reports.
    const QDate today = TFOverzichten::Today();
    // Going through the first of the month avoids trouble with month lengths: 15 January 2024
    // gives 1 December 2023, and the next line adds a month and takes off a day to reach 31
    // December 2023.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    frame->SetDate(first, first.addMonths(1).addDays(-1));
}

// Percentages run from 0 to 100 with one decimal; the spin box itself holds the user to that
// range. The caption, box and sign are appended to the given row in that order.
QDoubleSpinBox* UwvLayoutPercent(QWidget* parent, QHBoxLayout* row, const QString& caption, const char* name) {
    row->addWidget(new QLabel(caption, parent));
    auto* e = new QDoubleSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimals(1);
    e->setRange(0, 100);
    row->addWidget(e);
    row->addWidget(new QLabel(QStringLiteral("%"), parent));
    return e;
}

// Turns the registered functions, which take a chooser, into functions without arguments for one
// chooser. The map is a snapshot: an item registered after this call appears only at the next
// Overzichten. The chooser is held by reference and must outlive the map.
template <class Layout>
QMap<int, std::function<void()>> UwvLayoutRuns(Layout& f, const QMap<int, std::function<void(Layout&)>>& items) {
    QMap<int, std::function<void()>> runs;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        // Copied, so the closure stays valid when the registry is changed or cleared later.
        const auto run = it.value();
        runs.insert(it.key(), [&f, run] { run(f); });
    }
    return runs;
}

}  // namespace

TFUWVLayout& UWVChooser() {
    if (!FUWVChooser) FUWVChooser = new TFUWVLayout;
    return *FUWVChooser;
}

TFUWVJobLayout& UWVJobChooser() {
    if (!FUWVJobChooser) FUWVJobChooser = new TFUWVJobLayout;
    return *FUWVJobChooser;
}

// --- TFUWVLayout ---

const QStringList& TFUWVLayout::Captions() {
    // The position in this list is the item number, counted from 0, that RegisterItem, ShowBoxes
    // and ItemProduct work with: 14 is the service overview and 18 the one for a selected
    // trajectory. Inserting a caption in between shifts every later number, and those places must
    // then change along.
    static const QStringList captions{
        QStringLiteral("UWV cliënten per medewerker"),
        QStringLiteral("UWV trajecten kennismaking"),
        QStringLiteral("UWV trajecten opdrachtverstrekking"),
        QStringLiteral("UWV trajecten bijstelling aanvraag"),
        QStringLiteral("UWV trajecten bijstelling facturen"),
        QStringLiteral("UWV trajecten Tijd-Budget"),
        QStringLiteral("UWV trajecten Intake"),
        QStringLiteral("UWV trajecten Inaanvraag"),
        QStringLiteral("UWV trajecten gestart"),
        QStringLiteral("UWV trajecten beeindigd (ordernummerlijst met cliëntnaam)"),
        QStringLiteral("UWV trajecten beeindigd (ordernummerlijst anoniem)"),
        QStringLiteral("UWV trajecten beeindigd (gesorteerd op Medewerker)"),
        QStringLiteral("UWV trajecten afgewezen "),
        QStringLiteral("UWV trajecten succes percentages"),
        QStringLiteral("UWV Reintegratie dienst overzicht"),
        QStringLiteral("UWV Rapportage planning"),
        QStringLiteral("Cliënten woonplaats overzicht"),
        QStringLiteral("UWV bonus overzicht"),
        QStringLiteral("UWV OHW geselecteerd traject"),
        QStringLiteral("UWV Omzet alle trajecten"),
        QStringLiteral("Cliënten nog koppelen"),
        QStringLiteral("Klanttevredenheid overzicht"),
        QStringLiteral("Trajecten zonder dossiertaken"),
        QStringLiteral("Urenregistraties zonder traject"),
    };
    return captions;
}

// With 24 captions the valid numbers are 0 to 23. Another number or an empty function is ignored
// without notice, and registering a number again replaces the earlier function.
void TFUWVLayout::RegisterItem(int nr, std::function<void(TFUWVLayout&)> run) {
    if (nr < 0 || nr >= Captions().size() || !run) return;
    UwvLayoutItems().insert(nr, std::move(run));
}

void TFUWVLayout::ClearItems() { UwvLayoutItems().clear(); }

// Only builds the widgets. The list of kinds stays empty and the percentages have no defaults
// until InitLayout runs, which is why Overzichten checks the list's count first.
TFUWVLayout::TFUWVLayout(QWidget* parent)
    : TFRepLayout(QStringLiteral("TFUWVLayout"), QStringLiteral("UWV re-integratie overzichten"), Captions(), parent) {
    ResizeWithinScreen(1078, 536);
    BNOK->setText(QStringLiteral("Annuleren"));
    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BHelp->setToolTip(QStringLiteral("Help informatie"));
    // Left in the bottom bar, the row that holds "Weergeven".
    if (auto* top = qobject_cast<QBoxLayout*>(layout()))
        for (int i = 0; i < top->count(); ++i)
            if (auto* row = qobject_cast<QBoxLayout*>(top->itemAt(i)->layout()); row && row->indexOf(BOK) >= 0) row->insertWidget(0, BHelp);
    // Without a help object the button does nothing.
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Zelt:_UWV_re-integratie/UWV overzichten"));
    });

    gbDates = UwvLayoutDates(this, &FrSelDates1);
    gbMaand = UwvLayoutBox(this, "gbMaand", QStringLiteral("Maand(en)"));
    FrSelMonthVan = new TFrSelMonth(gbMaand);
    FrSelMonthVan->setObjectName(QStringLiteral("FrSelMonthVan"));
    FrSelMonthTot = new TFrSelMonth(gbMaand);
    FrSelMonthTot->setObjectName(QStringLiteral("FrSelMonthTot"));
    auto* months = new QFormLayout(gbMaand);
    months->addRow(QStringLiteral("Van:"), FrSelMonthVan);
    months->addRow(QStringLiteral("Tot en met:"), FrSelMonthTot);

    gbTraject = UwvLayoutBox(this, "gbTraject", QStringLiteral("Traject"));
    cbTraject = new QComboBox(gbTraject);
    cbTraject->setObjectName(QStringLiteral("cbTraject"));
    (new QVBoxLayout(gbTraject))->addWidget(cbTraject);
    // A pick from the list, also of the kind already chosen, is the list's close.
    connect(cbTraject, qOverload<int>(&QComboBox::activated), this, [this] { UpdateVroegtijdig(); });

    GBSuccesPerc = UwvLayoutBox(this, "GBSuccesPerc", QStringLiteral("OHW-kengetallen"));
    auto* perc = new QVBoxLayout(GBSuccesPerc);
    auto* succ = new QHBoxLayout;
    eSuccPerc = UwvLayoutPercent(GBSuccesPerc, succ, QStringLiteral("Succesvol:"), "eSuccPerc");
    succ->addStretch();
    perc->addLayout(succ);
    // The caption, spin box, percent sign and trailing text sit in one widget of their own, so
    // UpdateVroegtijdig can hide the whole line with one call.
    PVroegtijdig = new QWidget(GBSuccesPerc);
    PVroegtijdig->setObjectName(QStringLiteral("PVroegtijdig"));
    auto* vroeg = new QHBoxLayout(PVroegtijdig);
    vroeg->setContentsMargins(0, 0, 0, 0);
    eVroegPerc = UwvLayoutPercent(PVroegtijdig, vroeg, QStringLiteral("Vroegtijdig gestopt:"), "eVroegPerc");
    LVroegtijdig2 = new QLabel(PVroegtijdig);
    LVroegtijdig2->setObjectName(QStringLiteral("LVroegtijdig2"));
    vroeg->addWidget(LVroegtijdig2);
    vroeg->addStretch();
    perc->addWidget(PVroegtijdig);

    rgToelichting = UwvLayoutToelichting(this, &rbToelichtingNee, &rbToelichtingJa);
    // All five boxes are added once and ShowBoxes hides what an item doesn't need. The stretch
    // after them keeps the visible ones together at the top.
    for (QWidget* w : std::initializer_list<QWidget*>{gbDates, gbMaand, gbTraject, GBSuccesPerc, rgToelichting}) BoxArea->addWidget(w);
    BoxArea->addStretch();
}

void TFUWVLayout::InitLayout() {
    UwvLayoutLastMonth(FrSelDates1);
    const QDate today = TFOverzichten::Today();
    // On 31 March addMonths gives the last day of February, so the starting month is the previous
    // one on every day of the month.
    FrSelMonthVan->SetPeriod(today.addMonths(-1));
    FrSelMonthTot->SetPeriod(today);
    TFEnum().FillActEnum(EnumTable{LstUWVTraject}, cbTraject);
    // An empty list gets -1, Qt's index for no selection.
    cbTraject->setCurrentIndex(cbTraject->count() > 0 ? 0 : -1);
    eSuccPerc->setValue(75);
    eVroegPerc->setValue(25);
    rbToelichtingNee->setChecked(true);
    // Called by hand because activated is sent for a user's pick only, not for setCurrentIndex;
    // the line for early stops would otherwise not match the first kind.
    UpdateVroegtijdig();
}

// Item 18 is the only one with three boxes: dates, kind and percentages. Item 14 shows just the
// months, 21 adds the explanation choice to the dates, and items such as 0 or 16 show none.
void TFUWVLayout::ShowBoxes(int nr) {
    static const std::set<int> dated{1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 15, 17, 18, 19, 21, 23};
    gbDates->setVisible(dated.count(nr) > 0);
    gbMaand->setVisible(nr == 14);
    gbTraject->setVisible(nr == 18);
    GBSuccesPerc->setVisible(nr == 18);
    rgToelichting->setVisible(nr == 21);
}

// Kind 0 hides the line for early stops, kind 1 adds the note on the evaluation moment and other
// kinds show the line without it. Hiding doesn't change the value, so VroegPerc still returns the
// number last set.
void TFUWVLayout::UpdateVroegtijdig() {
    const int kind = TrajectKind();
    LVroegtijdig2->setText(kind == 1 ? QStringLiteral("(voor/op evaluatiemoment)") : QString());
    // "Naar Werk" has no early stop to count.
    PVroegtijdig->setVisible(kind != 0);
}

// Filter and product are stored before Open, so they are in place when an item runs and asks for
// ItemProduct.
void TFUWVLayout::Overzichten(int Cl_Filter, int AProduct) {
    ClFilter = Cl_Filter;
    Product = AProduct;
    // The first opening fills the kinds in InitLayout, inside Open; the box follows them there and
    // here at every later opening.
    if (cbTraject->count() > 0) UpdateVroegtijdig();
    Open(UwvLayoutRuns(*this, UwvLayoutItems()));
}

// These getters read the widgets at the moment of the call, whether or not their box is visible.
// An item should therefore use only values whose box ShowBoxes shows for it: the months for 14,
// this period for 18.
QDate TFUWVLayout::PeriodVan() const { return FrSelDates1->GetBeginDate(); }
QDate TFUWVLayout::PeriodTot() const { return FrSelDates1->GetEndDate(); }
QDate TFUWVLayout::MonthVan() const { return FrSelMonthVan->VanDate().date(); }
QDate TFUWVLayout::MonthTot() const { return FrSelMonthTot->TotDate().date(); }
// The list position is translated back through the same table that filled the list, so callers and
// UpdateVroegtijdig get the kind's own number and not its place on screen.
int TFUWVLayout::TrajectKind() const { return TFEnum().IndexToEnum(EnumTable{LstUWVTraject}, cbTraject->currentIndex()); }
double TFUWVLayout::SuccPerc() const { return eSuccPerc->value(); }
double TFUWVLayout::VroegPerc() const { return eVroegPerc->value(); }
bool TFUWVLayout::Toelichting() const { return rbToelichtingJa->isChecked(); }
// Items 15 and 21 are fixed to product 3; the others take the product given at opening.
int TFUWVLayout::ItemProduct() const {
    const int nr = ItemIndex();
    return nr == 15 || nr == 21 ? 3 : Product;
}

// --- TFUWVJobLayout ---

const QStringList& TFUWVJobLayout::Captions() {
    // These positions are numbers of their own, separate from the other chooser's: the
    // satisfaction overview is 5 here and 21 there.
    static const QStringList captions{
        QStringLiteral("UWVJob trajecten Tijd-Budget"),    QStringLiteral("UWVJob strippenkaart overzicht"),
        QStringLiteral("Clienten woonplaats overzicht"),   QStringLiteral("Omzet alle trajecten"),
        QStringLiteral("Clienten nog koppelen"),           QStringLiteral("Klanttevredenheid overzicht"),
        QStringLiteral("Trajecten zonder dossiertaken"),   QStringLiteral("Urenregistraties zonder traject"),
    };
    return captions;
}

// Valid numbers are 0 to 7, one for each caption. The registry is separate, so clearing or filling
// it leaves the other chooser's items alone.
void TFUWVJobLayout::RegisterItem(int nr, std::function<void(TFUWVJobLayout&)> run) {
    if (nr < 0 || nr >= Captions().size() || !run) return;
    UwvLayoutJobItems().insert(nr, std::move(run));
}

void TFUWVJobLayout::ClearItems() { UwvLayoutJobItems().clear(); }

// Unlike the other chooser, this one sets its defaults here: last month as the period and, through
// UwvLayoutToelichting, "Nee" for the explanation.
TFUWVJobLayout::TFUWVJobLayout(QWidget* parent)
    : TFRepLayout(QStringLiteral("TFUWVJobLayout"), QStringLiteral("UWV job coaching overzichten"), Captions(), parent) {
    resize(585, 408);
    BNOK->setText(QStringLiteral("Annuleren"));
    gbDates = UwvLayoutDates(this, &FrSelDates1);
    rgToelichting = UwvLayoutToelichting(this, &rbToelichtingNee, &rbToelichtingJa);
    BoxArea->addWidget(gbDates);
    BoxArea->addWidget(rgToelichting);
    BoxArea->addStretch();
    // The defaults are set once, when the single instance is made.
    UwvLayoutLastMonth(FrSelDates1);
}

// Empty because the constructor has already set the defaults; setting them here as well would be a
// second place to maintain.
void TFUWVJobLayout::InitLayout() {}

// Items 2, 4 and 6 show no box. Item 5 shows both, as its explanation choice comes on top of the
// period.
void TFUWVJobLayout::ShowBoxes(int nr) {
    gbDates->setVisible(nr == 0 || nr == 1 || nr == 3 || nr == 5 || nr == 7);
    rgToelichting->setVisible(nr == 5);
}

// The runs are rebuilt at each opening, so items registered since the previous one are included.
void TFUWVJobLayout::Overzichten(int Cl_Filter, int AProduct) {
    ClFilter = Cl_Filter;
    Product = AProduct;
    Open(UwvLayoutRuns(*this, UwvLayoutJobItems()));
}

QDate TFUWVJobLayout::PeriodVan() const { return FrSelDates1->GetBeginDate(); }
QDate TFUWVJobLayout::PeriodTot() const { return FrSelDates1->GetEndDate(); }
bool TFUWVJobLayout::Toelichting() const { return rbToelichtingJa->isChecked(); }
// Item 5 is fixed to product 5, whatever product the chooser was opened with.
int TFUWVJobLayout::ItemProduct() const { return ItemIndex() == 5 ? 5 : Product; }
