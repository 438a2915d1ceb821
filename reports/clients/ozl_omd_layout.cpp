// TFOZLOMDLayout: the OZL and OMD overview chooser.
#include "reports/clients/ozl_omd_layout.h"

#include "clients/lists/select_client.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_memo.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "core/ui/sel_week.h"
#include "reports/clients/client_jeugd_reps.h"
#include "reports/clients/client_koppel_rep.h"
#include "reports/clients/client_noshow_rep.h"
#include "reports/clients/client_reg_no_traject_rep.h"
#include "reports/clients/client_status_rep.h"
#include "reports/clients/eval_jaar_rep.h"
#include "reports/clients/taken_leeg_rep.h"
#include "reports/clients/uitzorg_rep.h"
#include "reports/clients/wmo_ind_rep.h"
#include "reports/clients/wmo_inzet_reps.h"
#include "reports/clients/wmo_log_block_rep.h"
#include "reports/clients/wmo_opdr_rep.h"
#include "reports/employees/tijd_budget_rep.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Shows a modal chooser of overviews for two services and prints the chosen one. Overzichten
// prepares the pickers, stores the list's filter, service and client, shows the form and, once
// accepted, calls PrintSelected. The Item values are also the positions in ItemTexts and the
// button ids. RGLayoutClick uses them to show the pickers an overview needs, and PrintSelected to
// pick the report and pass it the pickers' values. OZLOMDLayout() keeps one form alive, so the
// choices last between openings.
TFOZLOMDLayout* FOZLOMDLayout = nullptr;

// The form is made without a parent at the first call, and later calls return the same one. It is
// a widget, so call this on the GUI thread only.
TFOZLOMDLayout& OZLOMDLayout() {
    if (!FOZLOMDLayout) FOZLOMDLayout = new TFOZLOMDLayout;
    return *FOZLOMDLayout;
}

namespace {

// Returns the same pointer with its own type, so a widget can be made, named and stored in one
// expression.
template <typename T>
T* OzlOmdNamed(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

// The position of a text must equal its Item value: "Evaluatie jaaroverzicht" is at 13, as
// EvalJaar is. A new overview needs its text and its enum value at the same place, or the wrong
// report is printed.
QStringList TFOZLOMDLayout::ItemTexts() {
    return {QStringLiteral("Indicaties"),
            QStringLiteral("Indicaties tijd-budget"),
            QStringLiteral("Indicaties budget-inzet"),
            QStringLiteral("Week-indicatie budget-inzet"),
            QStringLiteral("Indicaties jaaroverzicht"),
            QStringLiteral("Cliënt aanmeld overzicht"),
            QStringLiteral("Cliënt status Wachtlijst"),
            QStringLiteral("Cliënt status Intake"),
            QStringLiteral("Cliënt status In aanvraag"),
            QStringLiteral("Cliënt status Afgewezen"),
            QStringLiteral("Uit-zorg overzicht"),
            QStringLiteral("Cliënt woonplaats overzicht"),
            QStringLiteral("Cliënt jeugd overzicht"),
            QStringLiteral("Evaluatie jaaroverzicht"),
            QStringLiteral("Overzicht no show geselecteerde cliënt"),
            QStringLiteral("Overzicht no show alle cliënten"),
            QStringLiteral("Overzicht niet gedeclareede zorg (geblokkeerd)"),
            QStringLiteral("Cliënten nog koppelen"),
            QStringLiteral("Indicaties zonder dossiertaken"),
            QStringLiteral("Urenregistraties zonder traject"),
            QStringLiteral("WMO/JW leeftijdoverzicht per opdrachtgever"),
            QStringLiteral("WMO/JW ondersteuninggsniveau per opdrachtgever")};
}

QString TFOZLOMDLayout::FilterInfo() {
    return QStringList{QStringLiteral("Indicatie filter:"),
                       QStringLiteral("  - Lopende indicaties: Indicaties die actief zijn in de periode."),
                       QStringLiteral("  - Verzoek: Een verzoek om toewijzing in deze periode."),
                       QStringLiteral("  - Toegewezen: Toewijzing ontvangen in deze periode."),
                       QStringLiteral("  - Gestart: Start bericht verstuurd in deze periode."),
                       QStringLiteral("  - Wijzigen: Verzoek om wijziging verstuurd in deze periode."),
                       QStringLiteral("  - Tijdelijk gestopt: Tijdelijk stop bericht verstuurd in deze periode."),
                       QStringLiteral("  - Gestopt: Stop bericht verstuurd in deze periode."),
                       QStringLiteral("  - Afgewezen: Afwijzing ontvangen in deze periode."),
                       QStringLiteral("  - Begonnen maar niet gestart: Begindatum bereikt maar niet gestart."),
                       QStringLiteral("  - Is gestart: Indicatie heeft status gestart in deze periode."),
                       QStringLiteral("  - Beeindigd maar nog niet gestopt: Spreek voor zich."),
                       QStringLiteral("  - Loopt af in deze periode: Spreekt voor zich.")}
        .join(QLatin1Char('\n'));
}

std::pair<QDate, QDate> TFOZLOMDLayout::PreviousMonth(const QDate& today) {
    // addMonths shortens a day the month lacks, so 31 March gives the last day of February and
    // never slips back into March. Only year and month are used after that: 15 January 2024 gives
    // 1 to 31 December 2023.
    const QDate prev = today.addMonths(-1);
    return {QDate(prev.year(), prev.month(), 1), QDate(prev.year(), prev.month(), prev.daysInMonth())};
}

QStringList TFOZLOMDLayout::YearList(int year) {
    QStringList years;
    // For 2024 this gives 2025 down to 2014, twelve entries. The given year is at position 1,
    // which PrepareLayout relies on.
    for (int y = year + 1; y >= year - 10; --y) years << QString::number(y);
    return years;
}

// Only builds and connects the widgets. The filter texts, years and starting choices come from
// PrepareLayout at the first opening.
TFOZLOMDLayout::TFOZLOMDLayout(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFOZLOMDLayout"));
    setWindowTitle(QStringLiteral("OZL overzichten"));
    setWindowFlag(Qt::Tool, true);

    RGLayout = OzlOmdNamed(new QGroupBox(QStringLiteral("Overzichten"), this), "RGLayout");
    Items = new QButtonGroup(this);
    auto* grid = new QGridLayout(RGLayout);
    const QStringList texts = ItemTexts();
    // Half the number of texts, rounded up: 22 texts give 11 rows. Text 10 then ends the first
    // column and text 11 starts the second at row 0.
    const int rows = (int(texts.size()) + 1) / 2;
    for (int i = 0; i < texts.size(); ++i) {
        auto* b = new QRadioButton(texts[i], RGLayout);
        b->setObjectName(QStringLiteral("RGLayoutItem%1").arg(i));
        // The id is the Item value that ItemIndex returns.
        Items->addButton(b, i);
        grid->addWidget(b, i % rows, i / rows);
    }
    // idClicked comes only from a click, not from setChecked, which is why SetItemIndex calls
    // RGLayoutClick itself.
    connect(Items, &QButtonGroup::idClicked, this, [this](int) { RGLayoutClick(); });

    GbIndFilter = OzlOmdNamed(new QGroupBox(QStringLiteral("Indicatie status filter"), this), "GbIndFilter");
    cbFilter = OzlOmdNamed(new QComboBox(GbIndFilter), "cbFilter");
    cbFilter->setMaxVisibleItems(12);
    BInfo = OzlOmdNamed(new QToolButton(GbIndFilter), "BInfo");
    BInfo->setText(QStringLiteral("?"));
    BInfo->setToolTip(QStringLiteral("Informatie"));
    auto* fl = new QHBoxLayout(GbIndFilter);
    fl->addWidget(cbFilter, 1);
    fl->addWidget(BInfo);
    connect(cbFilter, &QComboBox::activated, this, [this](int) { RGLayoutClick(); });
    // Unlike activated, this signal also comes when code changes the index, so the date picker
    // follows the filter in that case too.
    connect(cbFilter, &QComboBox::currentIndexChanged, this, [this](int) { RGLayoutClick(); });
    connect(BInfo, &QToolButton::clicked, this, [this] { BInfoClick(); });

    rgJVSelectie = OzlOmdNamed(new QGroupBox(QStringLiteral("Jeugd/volwassenen selectie"), this), "rgJVSelectie");
    JVItems = new QButtonGroup(this);
    auto* jl = new QVBoxLayout(rgJVSelectie);
    const QStringList jv{QStringLiteral("Alleen jeugd"), QStringLiteral("Aleen volwassenen"), QStringLiteral("Jeugd en volwassenen")};
    for (int i = 0; i < jv.size(); ++i) {
        auto* b = new QRadioButton(jv[i], rgJVSelectie);
        b->setObjectName(QStringLiteral("rgJVSelectieItem%1").arg(i));
        // The ids 0 to 2 go to the indication reports as the youth/adult choice.
        JVItems->addButton(b, i);
        jl->addWidget(b);
    }

    gbDates = OzlOmdNamed(new QGroupBox(QStringLiteral("Periode"), this), "gbDates");
    FrSelDates1 = new TFrSelDates(gbDates);
    FrSelDates1->setObjectName(QStringLiteral("FrSelDates1"));
    (new QVBoxLayout(gbDates))->addWidget(FrSelDates1);

    GBYear = OzlOmdNamed(new QGroupBox(QStringLiteral("Jaar"), this), "GBYear");
    cbYears = OzlOmdNamed(new QComboBox(GBYear), "cbYears");
    auto* yl = new QHBoxLayout(GBYear);
    yl->addWidget(new QLabel(QStringLiteral("Geselecteerd jaar:"), GBYear));
    yl->addWidget(cbYears);
    yl->addStretch();

    pcPeriodes = OzlOmdNamed(new QTabWidget(this), "pcPeriodes");
    // The pages start without a parent; addTab below makes the tab widget their owner.
    TabWeek = OzlOmdNamed(new QWidget, "TabWeek");
    TabMaand = OzlOmdNamed(new QWidget, "TabMaand");
    PerWeek = new TFrSelWeek(TabWeek);
    PerWeek->setObjectName(QStringLiteral("PerWeek"));
    auto* wl = new QHBoxLayout(TabWeek);
    wl->addWidget(new QLabel(QStringLiteral("Week:"), TabWeek));
    wl->addWidget(PerWeek, 1);
    PerMaand = new TFrSelMonth(TabMaand);
    PerMaand->setObjectName(QStringLiteral("PerMaand"));
    (new QHBoxLayout(TabMaand))->addWidget(PerMaand);
    pcPeriodes->addTab(TabWeek, QStringLiteral("Per week"));
    pcPeriodes->addTab(TabMaand, QStringLiteral("Per maand"));

    gbMaand = OzlOmdNamed(new QGroupBox(QStringLiteral("Maand"), this), "gbMaand");
    FrMaand = new TFrSelMonth(gbMaand);
    FrMaand->setObjectName(QStringLiteral("FrMaand"));
    (new QVBoxLayout(gbMaand))->addWidget(FrMaand);

    // ButtonRow fills in BOK and BNOK, so it must come before the two calls that use them.
    QHBoxLayout* buttons = editdlg::ButtonRow(this, &BOK, &BNOK, QStringLiteral("Weergeven"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);

    // Hidden groups take no room in this layout, so the form can shrink to the pickers in use.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RGLayout);
    layout->addWidget(GbIndFilter);
    layout->addWidget(rgJVSelectie);
    layout->addWidget(gbDates);
    layout->addWidget(GBYear);
    layout->addWidget(pcPeriodes);
    layout->addWidget(gbMaand);
    layout->addStretch();
    layout->addLayout(buttons);
}

// Gives -1 while no button is checked; PrintSelected then prints nothing.
int TFOZLOMDLayout::ItemIndex() const { return Items->checkedId(); }

void TFOZLOMDLayout::SetItemIndex(int index) {
    // An index without a button leaves the choice as it was.
    if (QAbstractButton* b = Items->button(index)) b->setChecked(true);
    RGLayoutClick();
}

void TFOZLOMDLayout::PrepareLayout() {
    // Once per run: later openings find the pickers as the user left them.
    if (!first_) return;
    first_ = false;
    // Today is read only at the first preparation; setting it afterwards changes nothing.
    const QDate today = Today.isValid() ? Today : QDate::currentDate();
    JVItems->button(2)->setChecked(true);
    // Clearing and filling the combo box would otherwise run RGLayoutClick on half-prepared
    // pickers. SetItemIndex runs it once at the end.
    cbFilter->blockSignals(true);
    cbFilter->clear();
    cbFilter->addItems(TFWMOIndRep::IndFilters());
    cbFilter->setCurrentIndex(0);
    cbFilter->blockSignals(false);
    const auto [van, tot] = PreviousMonth(today);
    FrSelDates1->SetDate(van, tot);
    cbYears->clear();
    cbYears->addItems(YearList(today.year()));
    // Position 0 is next year, so this selects the current one.
    cbYears->setCurrentIndex(1);
    PerWeek->SetWeekYear(today);
    PerMaand->SetPeriod(today);
    FrMaand->SetPeriod(today);
    // Comes last because it works out the visible pickers from the filter set above.
    SetItemIndex(Indicaties);
}

void TFOZLOMDLayout::RGLayoutClick() {
    const int item = ItemIndex();
    const int filter = cbFilter->currentIndex();
    GbIndFilter->setVisible(item == Indicaties);
    rgJVSelectie->setVisible(item == Indicaties || item == IndicatiesJaar);
    // Together with Indicaties these are the overviews that get van and tot in PrintSelected. An
    // overview that starts using the period must be added here, or the user cannot set it.
    static const QList<int> dated{TijdBudget, Aanmeld, Afgewezen, Uitzorg, NoShowClient, NoShowAlle, Geblokkeerd, UrenZonderTraject, Leeftijd, Ondersteuning};
    // The filters 8 to 10 compare with today and take no period.
    gbDates->setVisible(dated.contains(item) || (item == Indicaties && (filter <= 7 || filter == 11)));
    GBYear->setVisible(item == IndicatiesJaar || item == EvalJaar);
    pcPeriodes->setVisible(item == BudgetInzet);
    // Each call brings the week tab to the front, so an opening or another choice of overview
    // starts with weeks. Changing tabs does not come here, so a month tab the user picks stays in
    // place until PrintSelected reads it.
    pcPeriodes->setCurrentWidget(TabWeek);
    gbMaand->setVisible(item == WeekInzet);
    // Fits the form to the groups now visible, so it follows the visibility changes.
    adjustSize();
}

void TFOZLOMDLayout::BInfoClick() {
    if (!FEditMemo) FEditMemo = new TFEditMemo;
    FEditMemo->ShowField(FilterInfo(), QStringLiteral("Indicatie filter informatie."));
}

void TFOZLOMDLayout::Overzichten(int clFilter, int product, int client) {
    // Runs before the fields are set, but uses none of them. After the first opening it returns at
    // once.
    PrepareLayout();
    Cl_Filter = clFilter;
    Product = product;
    ClientId = client;
    setWindowTitle(product == 0 ? QStringLiteral("OZL overzichten") : QStringLiteral("OMD overzichten"));
    // On later openings PrepareLayout no longer does this, so the visible pickers and the size are
    // worked out here from the choices left in the form.
    RGLayoutClick();
    ShowModal();
    if (Accept) PrintSelected();
}

void TFOZLOMDLayout::PrintSelected() {
    // All pickers are read, hidden ones too, and keep their last value. Indicaties with filter 8
    // therefore still passes the hidden dates on.
    const QDate van = FrSelDates1->GetBeginDate();
    const QDate tot = FrSelDates1->GetEndDate();
    const int jv = JVItems->checkedId();
    const int year = cbYears->currentText().toInt();
    switch (ItemIndex()) {
    case Indicaties: TFWMOIndRep().Print(Cl_Filter, jv, cbFilter->currentIndex(), Product, van, tot); break;
    case TijdBudget: TFTijdBudgetRep().Print(Cl_Filter, Product, van, tot); break;
    case BudgetInzet:
        // The tab in front decides between week and month. Either way the report gets the number,
        // the year, the kind of period and its first and last date.
        if (pcPeriodes->currentWidget() == TabWeek)
            TFWMOBudgetInzetRep().Print(Cl_Filter, Product, PerWeek->Week(), PerWeek->Year(), TPerType::Week, PerWeek->VanDate(), PerWeek->TotDate());
        else
            TFWMOBudgetInzetRep().Print(Cl_Filter, Product, PerMaand->Month(), PerMaand->Year(), TPerType::Maand, PerMaand->VanDate(),
                                        PerMaand->TotDate());
        break;
    case WeekInzet: TFWMOWeekInzetRep().Print(Cl_Filter, Product, FrMaand->VanDate(), FrMaand->TotDate()); break;
    case IndicatiesJaar: TFWMOIndRep().PrintYear(Cl_Filter, jv, Product, year); break;
    case Aanmeld: TFClientAanmeldRep().Print(Cl_Filter, Product, van, tot); break;
    case StatusWachtlijst: TFClientStatusRep().Print_wl(Cl_Filter, Product); break;
    case StatusIntake: TFClientStatusRep().Print_it(Cl_Filter, Product); break;
    case StatusAanvraag: TFClientStatusRep().Print_ia(Cl_Filter, Product); break;
    case Afgewezen: TFAfgewezenRep().Print(Cl_Filter, Product, van, tot); break;
    case Uitzorg: TFUitzorgRep().Print(Cl_Filter, Product, van, tot); break;
    case Woonplaats: TFClientPlaatsRep().Print(Cl_Filter, Product); break;
    case Jeugd: TFClientJeugdRep().Print(Cl_Filter, Product); break;
    case EvalJaar: TFEvalJaarRep().Print(Cl_Filter, Product, year); break;
    case NoShowClient: {
        // The list's current client is used, and only without one is the user asked.
        int client = ClientId;
        if (client == 0) {
            if (!FSelectClient) FSelectClient = new TFSelectClient;
            // The OZL and OMD clients.
            client = FSelectClient->SelectOnly(9);
        }
        // Without a chosen client nothing is printed. A 0 must not get through, because NoShowAlle
        // passes 0 to the same report for all clients.
        if (client > 0) TFClientNoShowRep().Print(Cl_Filter, client, Product, van, tot);
        break;
    }
    case NoShowAlle: TFClientNoShowRep().Print(Cl_Filter, 0, Product, van, tot); break;
    // This report takes no client filter, so the list's filter does not narrow it.
    case Geblokkeerd: TFWMOLogBlockRep().Print(Product, van, tot); break;
    case NogKoppelen: TFClientKoppelRep().Print_Koppelen(Cl_Filter, Product); break;
    case TakenLeeg: TFTakenLeegRep().Print(Cl_Filter, Product); break;
    case UrenZonderTraject: TFClientRegNoTrajectRep().Print(Cl_Filter, Product, van, tot); break;
    // The two commissioner overviews get no service, so they are called the same way from the OZL
    // and the OMD list.
    case Leeftijd: TFWMOOpdrRep().PrintLeeftijd(Cl_Filter, van, tot); break;
    case Ondersteuning: TFWMOOpdrRep().PrintOndersteuning(Cl_Filter, van, tot); break;
    default: break;
    }
}
