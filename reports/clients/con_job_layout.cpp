// TFConLayout, TFJobLayout and TFAlgLayout: the overview choosers of the contract,
// job-coaching and general-trajectory lists.
#include "reports/clients/con_job_layout.h"

#include "core/ui/sel_dates.h"
#include "reports/clients/alg_reps.h"
#include "reports/clients/client_jeugd_reps.h"
#include "reports/clients/client_koppel_rep.h"
#include "reports/clients/client_reg_no_traject_rep.h"
#include "reports/clients/con_job_ind_rep.h"
#include "reports/clients/taken_leeg_rep.h"
#include "reports/clients/uitzorg_rep.h"
#include "reports/employees/kto_rep.h"
#include "reports/employees/planning_rep.h"
#include "reports/employees/tijd_budget_rep.h"
#include "reports/employees/traject_omzet_rep.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Shows a window of radio buttons with the date, period or year picker that fits the chosen one,
// and prints the matching report once the user accepts. Overzichten passes its arguments to Run,
// which prepares the window, shows it modally and calls PrintSelected. The frame class owns the
// buttons and the flow; the derived classes supply the items, the pickers and the switch from item
// to report. One window of each kind is made on first use and kept, so choices survive between
// openings. In the derived classes the item list, the picker choice and the print switch must stay
// in step.
TFConLayout* FConLayout = nullptr;
TFJobLayout* FJobLayout = nullptr;
TFAlgLayout* FAlgLayout = nullptr;

// Created on the first call, without a parent, and reused from then on. Because the same object
// returns, PrepareLayout can set its defaults once and leave later choices alone.
TFConLayout& ConLayout() {
    if (!FConLayout) FConLayout = new TFConLayout;
    return *FConLayout;
}

TFJobLayout& JobLayout() {
    if (!FJobLayout) FJobLayout = new TFJobLayout;
    return *FJobLayout;
}

TFAlgLayout& AlgLayout() {
    if (!FAlgLayout) FAlgLayout = new TFAlgLayout;
    return *FAlgLayout;
}

namespace {

template <typename T>
T* ServiceLayoutNamed(T* w, const char* name) {
    // Returns the pointer in its own type, so a widget can be created, named and assigned in one
    // expression.
    w->setObjectName(QLatin1String(name));
    return w;
}

QDate ServiceLayoutMonthStart() {
    // Going back a month clamps the day, so 31 March becomes the last of February and then 1
    // February. In January the result is 1 December of the year before.
    const QDate d = QDate::currentDate().addMonths(-1);
    return QDate(d.year(), d.month(), 1);
}

QDate ServiceLayoutMonthEnd() {
    const QDate d = ServiceLayoutMonthStart();
    // Takes the length from the month itself, so February ends on the 28th or 29th.
    return QDate(d.year(), d.month(), d.daysInMonth());
}

}  // namespace

// ---- the shared frame -----------------------------------------------------------------------------

TFServiceLayout::TFServiceLayout(const QString& name, const QString& caption, int columns, QWidget* parent)
    : ui::Form(parent), columns_(columns) {
    // Builds the common parts without arranging them. A derived constructor adds its items,
    // creates its pickers and calls Finish as its last step.
    setObjectName(name);
    setWindowTitle(caption);
    // A tool window, as the other choosers.
    setWindowFlag(Qt::Tool, true);
    RGLayout = ServiceLayoutNamed(new QGroupBox(QStringLiteral("Overzichten"), this), "RGLayout");
    // Constructed with the group box as parent, the grid becomes its layout. Finish fetches it
    // back with a static_cast and so relies on this type.
    new QGridLayout(RGLayout);
    Items = new QButtonGroup(this);
    BOK = ServiceLayoutNamed(new QPushButton(QStringLiteral("Weergeven"), this), "BOK");
    BNOK = ServiceLayoutNamed(new QPushButton(QStringLiteral("Annuleren"), this), "BNOK");
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    // idClicked comes with a click, not with setChecked, so SetItemIndex has to call RGLayoutClick
    // itself. The call is virtual and runs after construction, when the derived pickers exist.
    connect(Items, &QButtonGroup::idClicked, this, [this](int) { RGLayoutClick(); });
}

// An item that is not offered gets no button at all, so its id is unknown to the group and
// ItemIndex cannot return it. The ids are those the derived switches test, independent of the
// position on screen.
void TFServiceLayout::AddItem(int id, const QString& text, bool offered) {
    if (!offered) return;
    auto* b = new QRadioButton(text, RGLayout);
    b->setObjectName(QStringLiteral("RGLayoutItem%1").arg(id));
    Items->addButton(b, id);
}

// Call once, after the last AddItem: the number of rows follows from the buttons present. The
// pickers are placed under the items in the order given, with the two buttons at the bottom.
void TFServiceLayout::Finish(const QList<QWidget*>& pickers) {
    auto* grid = static_cast<QGridLayout*>(RGLayout->layout());
    const QList<QAbstractButton*> buttons = Items->buttons();
    // Down the first column, then the second.
    const int rows = (int(buttons.size()) + columns_ - 1) / columns_;
    // The row count is rounded up. Eleven items in two columns give (11 + 1) / 2 = 6 rows, so
    // index 5 lands in row 5 of the first column and index 6 in row 0 of the second, which holds
    // the remaining five. With no buttons rows is 0 and the loop does not run.
    for (int i = 0; i < buttons.size(); ++i) grid->addWidget(buttons[i], rows ? i % rows : 0, rows ? i / rows : 0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RGLayout);
    for (QWidget* w : pickers) layout->addWidget(w);
    layout->addStretch();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(BOK);
    buttonRow->addWidget(BNOK);
    layout->addLayout(buttonRow);
    setMinimumWidth(columns_ > 1 ? 520 : 320);
}

// Gives -1 when nothing is checked; the switches in the derived classes then fall through to their
// default and print nothing.
int TFServiceLayout::ItemIndex() const { return Items->checkedId(); }

void TFServiceLayout::SetItemIndex(int index) {
    // Null for an id that was not added.
    QAbstractButton* b = Items->button(index);
    // An item not offered leaves the first one that is.
    if (!b && !Items->buttons().isEmpty()) b = Items->buttons().first();
    if (b) b->setChecked(true);
    // Called even when no button was found, so the visible pickers agree with the actual state.
    RGLayoutClick();
}

// In the order in which the items were added, without those not offered.
QList<int> TFServiceLayout::ItemIds() const {
    QList<int> ids;
    for (QAbstractButton* b : Items->buttons()) ids << Items->id(b);
    return ids;
}

void TFServiceLayout::Run(int clFilter, int product) {
    // Comes first, because it checks the initial item and fills the pickers on the first opening.
    PrepareLayout();
    Cl_Filter = clFilter;
    Product = product;
    // On later openings PrepareLayout returns at once, so this call is what matches the pickers to
    // the item still checked.
    RGLayoutClick();
    ShowModal();
    // Looked at after the modal window has closed. On cancel nothing is printed, but the choices
    // remain in the widgets for the next time.
    if (Accept) PrintSelected();
}

// ---- contract and job coaching ----------------------------------------------------------------------

TFConJobLayout::TFConJobLayout(const QString& name, const QString& caption, int columns, QWidget* parent)
    : TFServiceLayout(name, caption, columns, parent) {
    // The three picker boxes are made here but not placed: the derived constructor hands them to
    // Finish. At most one is visible at a time, as RGLayoutClick compares them with a single
    // letter.
    GbDatum = ServiceLayoutNamed(new QGroupBox(QStringLiteral("Datum"), this), "GbDatum");
    EDatum = ServiceLayoutNamed(new QDateEdit(GbDatum), "EDatum");
    EDatum->setCalendarPopup(true);
    EDatum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    auto* dl = new QHBoxLayout(GbDatum);
    dl->addWidget(new QLabel(QStringLiteral("Peildatum:"), GbDatum));
    dl->addWidget(EDatum);
    dl->addStretch();
    GbPeriode = ServiceLayoutNamed(new QGroupBox(QStringLiteral("Periode"), this), "GbPeriode");
    FrSelDates1 = new TFrSelDates(GbPeriode);
    FrSelDates1->setObjectName(QStringLiteral("FrSelDates1"));
    (new QVBoxLayout(GbPeriode))->addWidget(FrSelDates1);
    GBYear = ServiceLayoutNamed(new QGroupBox(QStringLiteral("Jaar"), this), "GBYear");
    cbYears = ServiceLayoutNamed(new QComboBox(GBYear), "cbYears");
    auto* yl = new QHBoxLayout(GBYear);
    yl->addWidget(new QLabel(QStringLiteral("Geselecteerd jaar:"), GBYear));
    yl->addWidget(cbYears);
    yl->addStretch();
}

void TFConJobLayout::PrepareLayout() {
    // The defaults are set once per window. Later openings keep the dates, year and item the user
    // left, and do not move along with the calendar.
    if (!first_) return;
    first_ = false;
    const QDate today = QDate::currentDate();
    FrSelDates1->SetDate(ServiceLayoutMonthStart(), ServiceLayoutMonthEnd());
    EDatum->setDate(today);
    cbYears->clear();
    // Runs from next year down to ten years back, twelve entries. In 2024 that is 2025, 2024 and
    // so on to 2014, which puts the current year at index 1, the one selected below. A change to
    // the start of the range has to change that index as well.
    for (int y = today.year() + 1; y >= today.year() - 10; --y) cbYears->addItem(QString::number(y));
    cbYears->setCurrentIndex(1);
    // Placed last because it also shows the matching picker; if there is no item with id 0, the
    // first one offered is taken.
    SetItemIndex(0);
}

void TFConJobLayout::RGLayoutClick() {
    // Picker answers d for the reference date, p for the period, y for the year and 0 for none, in
    // which case all three boxes are hidden. The window is then resized to what remains visible.
    const char p = Picker(ItemIndex());
    GbDatum->setVisible(p == 'd');
    GbPeriode->setVisible(p == 'p');
    GBYear->setVisible(p == 'y');
    adjustSize();
}

// Reads the text of the year list, which PrepareLayout fills; before that the text is empty and
// the result 0.
int TFConJobLayout::Year() const { return cbYears->currentText().toInt(); }

TFConLayout::TFConLayout(QWidget* parent) : TFConJobLayout(QStringLiteral("TFConLayout"), QStringLiteral("Zorgcontract overzichten"), 2, parent) {
    // The order of these calls is the order on screen. The ids link an item to Picker and
    // PrintSelected, so a new item needs a case in PrintSelected, and one in Picker if its report
    // takes a date.
    AddItem(IndActueel, QStringLiteral("Indicaties (actueel op de peildatum)"));
    AddItem(IndAflopend, QStringLiteral("Indicaties (binnen 3 maand afgelopen)"));
    AddItem(IndHerindicatie, QStringLiteral("Indicaties (herindicatie)"));
    AddItem(IndTijdBudget, QStringLiteral("Indicaties tijd-budget"));
    AddItem(IndJaar, QStringLiteral("Indicaties jaaroverzicht"));
    AddItem(Aanmeld, QStringLiteral("Client aanmeld overzicht"));
    AddItem(Uitzorg, QStringLiteral("Uit-zorg overzicht"));
    AddItem(Woonplaats, QStringLiteral("Client woonplaats overzicht"));
    AddItem(Jeugd, QStringLiteral("Client jeugd overzicht"));
    AddItem(Omzet, QStringLiteral("Omzet alle trajecten"));
    AddItem(Tegoed, QStringLiteral("Nog betaling tegoed"));
    AddItem(Koppelen, QStringLiteral("Clienten nog koppelen"));
    AddItem(TakenLeeg, QStringLiteral("Indicaties zonder dossiertaken"));
    AddItem(UrenZonderTraject, QStringLiteral("Urenregistraties zonder traject"));
    Finish({GbDatum, GbPeriode, GBYear});
}

char TFConLayout::Picker(int item) const {
    // Has to agree with PrintSelected: an item whose report takes van and tot belongs in the p
    // group. If it were missing there, the report would run on the dates of a hidden picker.
    switch (item) {
    case IndActueel: return 'd';
    case IndJaar: return 'y';
    case IndTijdBudget: case Aanmeld: case Uitzorg: case Omzet: case Tegoed: case UrenZonderTraject: return 'p';
    default: return 0;
    }
}

void TFConLayout::Overzichten(int clFilter, int product) { Run(clFilter, product); }

void TFConLayout::PrintSelected() {
    // Read for all items, including those that do not use them; a hidden period picker keeps its
    // dates, so this does no harm.
    const QDate van = FrSelDates1->GetBeginDate();
    const QDate tot = FrSelDates1->GetEndDate();
    switch (ItemIndex()) {
    // Each report is a temporary that lives until the end of its statement, so its Print has to be
    // finished with the object when it returns. No totals can carry over from one printout to the
    // next.
    case IndActueel: TFConJobIndRep().Print(Cl_Filter, Product, EDatum->date()); break;
    case IndAflopend: TFConJobIndRep().PrintAflopend(Cl_Filter, Product); break;
    case IndHerindicatie: TFConJobIndRep().PrintHerindicatie(Cl_Filter, Product); break;
    case IndTijdBudget: TFTijdBudgetRep().Print(Cl_Filter, Product, van, tot); break;
    case IndJaar: TFConJobIndRep().PrintYear(Cl_Filter, Product, Year()); break;
    case Aanmeld: TFClientAanmeldRep().Print(Cl_Filter, Product, van, tot); break;
    case Uitzorg: TFUitzorgRep().Print(Cl_Filter, Product, van, tot); break;
    case Woonplaats: TFClientPlaatsRep().Print(Cl_Filter, Product); break;
    case Jeugd: TFClientJeugdRep().Print(Cl_Filter, Product); break;
    // This report has an entry point of its own for contracts and therefore receives no Product.
    case Omzet: TFTrajectOmzetRep().PrintCon(Cl_Filter, van, tot); break;
    case Tegoed: TFConTegoedRep().Print(Cl_Filter, Product, van, tot); break;
    case Koppelen: TFClientKoppelRep().Print_Koppelen(Cl_Filter, Product); break;
    case TakenLeeg: TFTakenLeegRep().Print(Cl_Filter, Product); break;
    case UrenZonderTraject: TFClientRegNoTrajectRep().Print(Cl_Filter, Product, van, tot); break;
    default: break;
    }
}

// One column with a shorter list. The pickers, their defaults and the year list come from the
// shared base; only the items, the picker choice and the print switch are defined here.
TFJobLayout::TFJobLayout(QWidget* parent) : TFConJobLayout(QStringLiteral("TFJobLayout"), QStringLiteral("Cliënten overzichten"), 1, parent) {
    AddItem(IndActueel, QStringLiteral("Indicaties (actueel op de peildatum)"));
    AddItem(IndAflopend, QStringLiteral("Indicaties (binnen 3 maand afgelopen)"));
    AddItem(IndHerindicatie, QStringLiteral("Indicaties (herindicatie)"));
    AddItem(IndTijdBudget, QStringLiteral("IndicatieTijd-Budget"));
    AddItem(IndJaar, QStringLiteral("Indicaties jaaroverzicht"));
    AddItem(Woonplaats, QStringLiteral("Client woonplaats overzicht"));
    AddItem(Koppelen, QStringLiteral("Clienten nog koppelen"));
    Finish({GbDatum, GbPeriode, GBYear});
}

char TFJobLayout::Picker(int item) const {
    // The period is needed for the time budget alone here; the remaining items without a case are
    // printed without asking for a date.
    switch (item) {
    case IndActueel: return 'd';
    case IndJaar: return 'y';
    case IndTijdBudget: return 'p';
    default: return 0;
    }
}

void TFJobLayout::Overzichten(int clFilter, int product, int clientId) {
    ClientId = clientId;
    Run(clFilter, product);
}

void TFJobLayout::PrintSelected() {
    // Covers the items added in the constructor. The indication variants use the same report class
    // as the contract window, with Product telling it which service to list.
    switch (ItemIndex()) {
    case IndTijdBudget: TFTijdBudgetRep().Print(Cl_Filter, Product, FrSelDates1->GetBeginDate(), FrSelDates1->GetEndDate()); break;
    case IndActueel: TFConJobIndRep().Print(Cl_Filter, Product, EDatum->date()); break;
    case IndAflopend: TFConJobIndRep().PrintAflopend(Cl_Filter, Product); break;
    case IndHerindicatie: TFConJobIndRep().PrintHerindicatie(Cl_Filter, Product); break;
    case IndJaar: TFConJobIndRep().PrintYear(Cl_Filter, Product, Year()); break;
    case Woonplaats: TFClientPlaatsRep().Print(Cl_Filter, Product); break;
    case Koppelen: TFClientKoppelRep().Print_Koppelen(Cl_Filter, Product); break;
    default: break;
    }
}

// ---- general trajectories -------------------------------------------------------------------------

TFAlgLayout::TFAlgLayout(QWidget* parent) : TFServiceLayout(QStringLiteral("TFAlgLayout"), QStringLiteral("Traject overzichten"), 2, parent) {
    AddItem(TijdBudget, QStringLiteral("Trajecten tijd-budget"));
    AddItem(Woonplaats, QStringLiteral("Cliënten \"woonplaats\""));
    AddItem(Planning, QStringLiteral("Trajectplan en evaluatie planning"));
    AddItem(Facturatie, QStringLiteral("Facturatie planning"));
    AddItem(Omzet, QStringLiteral("Omzet alle trajecten"));
    AddItem(OHW, QStringLiteral("Onderhanden werk (OHW)"));
    AddItem(Koppelen, QStringLiteral("Nog te koppelen cliënten"));
    AddItem(KTO, QStringLiteral("Klanttevredenheid"));
    AddItem(TakenLeeg, QStringLiteral("Trajecten zonder dossiertaken"));
    AddItem(UrenZonderTraject, QStringLiteral("Urenregistraties zonder traject"));
    AddItem(Opdrachtgevers, QStringLiteral("Traject opdrachtgevers"));
    // This window derives straight from the common frame and so makes its own period box; it has
    // no reference date or year.
    gbDates = ServiceLayoutNamed(new QGroupBox(QStringLiteral("Periode"), this), "gbDates");
    FrSelDates1 = new TFrSelDates(gbDates);
    FrSelDates1->setObjectName(QStringLiteral("FrSelDates1"));
    (new QVBoxLayout(gbDates))->addWidget(FrSelDates1);
    rgToelichting = ServiceLayoutNamed(new QGroupBox(QStringLiteral("Met toelichting"), this), "rgToelichting");
    // These two exclude each other through their shared parent box and are not in the Items group,
    // so choosing one neither changes ItemIndex nor triggers RGLayoutClick.
    rbNee = ServiceLayoutNamed(new QRadioButton(QStringLiteral("Nee"), rgToelichting), "rbNee");
    rbJa = ServiceLayoutNamed(new QRadioButton(QStringLiteral("Ja"), rgToelichting), "rbJa");
    rbNee->setChecked(true);
    auto* tl = new QHBoxLayout(rgToelichting);
    tl->addWidget(rbNee);
    tl->addWidget(rbJa);
    tl->addStretch();
    Finish({gbDates, rgToelichting});
}

void TFAlgLayout::PrepareLayout() {
    // As in the other windows, the previous month and the first item are set at the first opening
    // only.
    if (!first_) return;
    first_ = false;
    FrSelDates1->SetDate(ServiceLayoutMonthStart(), ServiceLayoutMonthEnd());
    SetItemIndex(TijdBudget);
}

void TFAlgLayout::RGLayoutClick() {
    const int item = ItemIndex();
    // The items listed are those whose report receives van and tot in PrintSelected. A new report
    // with a period has to be added in both places.
    gbDates->setVisible(item == TijdBudget || item == Planning || item == Facturatie || item == Omzet || item == OHW || item == KTO ||
                        item == UrenZonderTraject || item == Opdrachtgevers);
    // The yes or no question applies to one report, and its answer is kept while hidden.
    rgToelichting->setVisible(item == KTO);
    adjustSize();
}

void TFAlgLayout::Overzichten(int clFilter, int product) { Run(clFilter, product); }

void TFAlgLayout::PrintSelected() {
    const QDate van = FrSelDates1->GetBeginDate();
    const QDate tot = FrSelDates1->GetEndDate();
    switch (ItemIndex()) {
    case TijdBudget: TFTijdBudgetRep().Print(Cl_Filter, Product, van, tot); break;
    case Woonplaats: TFClientPlaatsRep().Print(Cl_Filter, Product); break;
    // Planning and the KTO report get the fixed number 7 instead of the Product passed to
    // Overzichten, so another product does not change these two lists.
    case Planning: TFPlanningRep().Print(Cl_Filter, 7, van, tot); break;
    case Facturatie: TFAlgFactuurRep().Print(Cl_Filter, van, tot); break;
    case Omzet: TFTrajectOmzetRep().PrintAlg(Cl_Filter, van, tot); break;
    case OHW: TFAlgOHWRep().Print(Cl_Filter, van, tot); break;
    case Koppelen: TFClientKoppelRep().Print_Koppelen(Cl_Filter, Product); break;
    // The radio button is read at the moment of printing, after the window has closed.
    case KTO: TFKTORep().Print(Cl_Filter, 7, rbJa->isChecked(), van, tot); break;
    case TakenLeeg: TFTakenLeegRep().Print(Cl_Filter, Product); break;
    case UrenZonderTraject: TFClientRegNoTrajectRep().Print(Cl_Filter, Product, van, tot); break;
    // Receives the period alone, so the client filter chosen by the caller has no influence on
    // this list.
    case Opdrachtgevers: TFTrajectOpdrRep().Print(van, tot); break;
    default: break;
    }
}
