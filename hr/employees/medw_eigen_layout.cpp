// TFMedwEigenLayout: the own-reports chooser.
#include "hr/employees/medw_eigen_layout.h"

#include "core/ui/edit_common.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "core/ui/sel_week.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Lets the user pick a report and a period, and hands both to the operation set for that report.
// Overzichten sets the defaults once, offers the reports that have operations, shows the dialog
// and calls RunReport after acceptance. The value of Item ties it together: it is the caption's
// place, the button's id and the case in Available, RGLayoutClick and RunReport. RGLayoutClick
// shows the period input that RunReport will read for the same report, so these two must change
// together.
TFMedwEigenLayout* FMedwEigenLayout = nullptr;

// Nothing here resets the pointer when the form is destroyed, so the instance must stay alive as
// long as it can be asked for.
TFMedwEigenLayout& MedwEigenLayout() {
    if (!FMedwEigenLayout) FMedwEigenLayout = new TFMedwEigenLayout;
    return *FMedwEigenLayout;
}

namespace {

// A default QDate is invalid, so the system date counts until FixedToday is set.
QDate EigenToday() { return TFMedwEigenLayout::FixedToday.isValid() ? TFMedwEigenLayout::FixedToday : QDate::currentDate(); }

QString EigenDmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

}  // namespace

TFMedwEigenLayout::TFMedwEigenLayout(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFMedwEigenLayout"));
    setWindowTitle(QStringLiteral("Eigen medewerker overzichten"));
    setWindowFlag(Qt::Tool);
    RGLayout = new QGroupBox(QStringLiteral("Overzichten"), this);
    RGLayout->setObjectName(QStringLiteral("RGLayout"));
    auto* items = new QVBoxLayout(RGLayout);
    Items = new QButtonGroup(this);
    // The order must follow Item: caption i becomes button i with id i. A new report needs the
    // same place in both.
    const char* const captions[ItemCount] = {"Caseload  overzicht",
                                             "Uren registratie overzicht",
                                             "Inzet overzicht",
                                             "Tijd-budget overzicht",
                                             "Internwerk inzet overzicht",
                                             "Medewerkers vakantie-weken(20) overzicht",
                                             "Medewerkers NoShow overzicht",
                                             "WMO/JW Urenregistratie overzicht"};
    for (int i = 0; i < ItemCount; ++i) {
        ItemButtons[i] = new QRadioButton(QString::fromUtf8(captions[i]), RGLayout);
        ItemButtons[i]->setObjectName(QStringLiteral("RGLayoutItem%1").arg(i));
        Items->addButton(ItemButtons[i], i);
        items->addWidget(ItemButtons[i]);
    }

    GBPeriode = new QGroupBox(QStringLiteral("Periode"), this);
    GBPeriode->setObjectName(QStringLiteral("GBPeriode"));
    FrSelDates1 = new TFrSelDates(GBPeriode);
    FrSelDates1->setObjectName(QStringLiteral("FrSelDates1"));
    (new QVBoxLayout(GBPeriode))->addWidget(FrSelDates1);

    gbWeek = new QGroupBox(QStringLiteral("Week"), this);
    gbWeek->setObjectName(QStringLiteral("gbWeek"));
    FrSelVanWeek = new TFrSelWeek(gbWeek);
    FrSelVanWeek->setObjectName(QStringLiteral("FrSelVanWeek"));
    FrSelVanWeek->SetCaption(QStringLiteral("Van week:"));
    (new QVBoxLayout(gbWeek))->addWidget(FrSelVanWeek);

    pcPeriodes = new QTabWidget(this);
    pcPeriodes->setObjectName(QStringLiteral("pcPeriodes"));
    auto* week = new QWidget(pcPeriodes);
    week->setObjectName(QStringLiteral("TabPerWeek"));
    auto* weekLayout = new QVBoxLayout(week);
    FrSelWeek1 = new TFrSelWeek(week);
    FrSelWeek1->setObjectName(QStringLiteral("FrSelWeek1"));
    FrSelWeek1->SetCaption(QStringLiteral("Van week:"));
    FrSelWeek2 = new TFrSelWeek(week);
    FrSelWeek2->setObjectName(QStringLiteral("FrSelWeek2"));
    FrSelWeek2->SetCaption(QStringLiteral("t/m week:"));
    rgCum = new QGroupBox(week);
    rgCum->setObjectName(QStringLiteral("rgCum"));
    auto* cum = new QHBoxLayout(rgCum);
    rbCumulatief = new QRadioButton(QStringLiteral("Cumulatief"), rgCum);
    rbCumulatief->setObjectName(QStringLiteral("rbCumulatief"));
    rbPerWeek = new QRadioButton(QStringLiteral("Per week"), rgCum);
    rbPerWeek->setObjectName(QStringLiteral("rbPerWeek"));
    cum->addWidget(rbCumulatief);
    cum->addWidget(rbPerWeek);
    weekLayout->addWidget(FrSelWeek1);
    weekLayout->addWidget(FrSelWeek2);
    weekLayout->addWidget(rgCum);
    // The tabs are added in the order of PeriodTab, because TabVan, TabTot and RunReport compare
    // currentIndex with its values.
    pcPeriodes->addTab(week, QStringLiteral("Per week"));
    auto* month = new QWidget(pcPeriodes);
    month->setObjectName(QStringLiteral("TabPerMaand"));
    PerMaand = new TFrSelMonth(month);
    PerMaand->setObjectName(QStringLiteral("PerMaand"));
    (new QVBoxLayout(month))->addWidget(PerMaand);
    pcPeriodes->addTab(month, QStringLiteral("Per maand"));
    auto* year = new QWidget(pcPeriodes);
    year->setObjectName(QStringLiteral("TabPerJaar"));
    cbYears2 = new QComboBox(year);
    cbYears2->setObjectName(QStringLiteral("cbYears2"));
    auto* yearForm = new QFormLayout(year);
    yearForm->addRow(QStringLiteral("Geselecteerd jaar:"), cbYears2);
    pcPeriodes->addTab(year, QStringLiteral("Per jaar"));
    auto* period = new QWidget(pcPeriodes);
    period->setObjectName(QStringLiteral("TabPerPeriode"));
    FrSelDates2 = new TFrSelDates(period);
    FrSelDates2->setObjectName(QStringLiteral("FrSelDates2"));
    (new QVBoxLayout(period))->addWidget(FrSelDates2);
    pcPeriodes->addTab(period, QStringLiteral("Per periode"));

    QHBoxLayout* buttons = editdlg::ButtonRow(this, &BOK, &BNOK, QStringLiteral("Weergeven"), QStringLiteral("Sluiten"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RGLayout);
    layout->addWidget(GBPeriode);
    layout->addWidget(gbWeek);
    layout->addWidget(pcPeriodes);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(460);
    // idClicked comes only from a click by the user, not from setChecked; code that checks a
    // button calls RGLayoutClick itself.
    connect(Items, &QButtonGroup::idClicked, this, [this](int) { RGLayoutClick(); });
}

// Hours registration and Inzet need both their operations, since RunReport picks between the two
// by tab or radio button, and calling an empty std::function throws. An item outside the enum
// gives false.
bool TFMedwEigenLayout::Available(int item) {
    switch (item) {
    case Caseload: return bool(PrintCaseload);
    case UrenRegistratie: return PrintUrenReg && PrintUrenWeekReg;
    case Inzet: return PrintInzet && PrintInzetWeek;
    case TijdBudget: return bool(PrintTijdBudget);
    case IntWerk: return bool(PrintIntWerk);
    case VakantieWeken: return bool(PrintVakWeek);
    case NoShow: return bool(PrintNoShow);
    case WMOUren: return bool(PrintWMOUrenReg);
    default: return false;
    }
}

bool TFMedwEigenLayout::AnyReport() {
    for (int i = 0; i < ItemCount; ++i)
        if (Available(i)) return true;
    return false;
}

void TFMedwEigenLayout::InitLayout() {
    const QDate today = EigenToday();
    // The default range is the whole previous month. On 15-03-2024 first is 01-02-2024, and one
    // month on less a day makes last 29-02-2024; in January it falls in December of the year
    // before.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    const QDate last = first.addMonths(1).addDays(-1);
    FrSelDates1->SetDate(first, last);
    FrSelDates2->SetDate(first, last);
    FrSelVanWeek->SetWeekYear(today);
    FrSelWeek1->SetWeekYear(today);
    FrSelWeek2->SetWeekYear(today);
    PerMaand->SetPeriod(today);
    cbYears2->clear();
    for (int y = today.year() + 1; y >= today.year() - 10; --y) cbYears2->addItem(QString::number(y), y);
    // Next year is at index 0, so index 1 is the present year.
    cbYears2->setCurrentIndex(1);
    rbCumulatief->setChecked(true);
    pcPeriodes->setCurrentIndex(TabWeek);
    // Caseload may not be on offer; ShowItems, which Overzichten calls next, then moves the
    // choice.
    SetItemIndex(Caseload);
    Initialised = true;
}

void TFMedwEigenLayout::ShowItems() {
    // Looked up at each opening, so a report set after the form was made still appears.
    for (int i = 0; i < ItemCount; ++i) ItemButtons[i]->setVisible(Available(i));
    // The chosen report is one that is offered.
    if (!Available(ItemIndex()))
        for (int i = 0; i < ItemCount; ++i)
            if (Available(i)) {
                // Takes the first report on offer: with only Inzet and NoShow set, a choice of
                // Caseload moves to Inzet. The group is exclusive, so the old button is unchecked.
                // With no report at all the choice stays, and RunReport prints nothing.
                ItemButtons[i]->setChecked(true);
                break;
            }
    RGLayoutClick();
}

// A number out of range leaves the choice as it was; the period inputs are refreshed either way.
void TFMedwEigenLayout::SetItemIndex(int item) {
    if (item >= 0 && item < ItemCount) ItemButtons[item]->setChecked(true);
    RGLayoutClick();
}

// Gives -1 when no button is checked, which Available answers with false.
int TFMedwEigenLayout::ItemIndex() const { return Items->checkedId(); }

// Caseload takes no period, so all three groups are hidden for it. rgCum lies on the week tab, so
// for Inzet it is seen only while that tab is in front.
void TFMedwEigenLayout::RGLayoutClick() {
    const int item = ItemIndex();
    GBPeriode->setVisible(item == TijdBudget || item == IntWerk || item == NoShow);
    gbWeek->setVisible(item == VakantieWeken);
    pcPeriodes->setVisible(item == UrenRegistratie || item == Inzet || item == WMOUren);
    rgCum->setVisible(item == Inzet);
    adjustSize();
}

// On the week tab the period begins with the first week selector and, in TabTot, ends with the
// second. A chosen year 2024 runs from 01-01-2024 to 31-12-2024.
QDate TFMedwEigenLayout::TabVan() const {
    switch (pcPeriodes->currentIndex()) {
    case TabWeek: return FrSelWeek1->VanDate().date();
    case TabMaand: return PerMaand->VanDate().date();
    case TabJaar: return QDate(cbYears2->currentData().toInt(), 1, 1);
    default: return FrSelDates2->GetBeginDate();
    }
}

QDate TFMedwEigenLayout::TabTot() const {
    switch (pcPeriodes->currentIndex()) {
    case TabWeek: return FrSelWeek2->TotDate().date();
    case TabMaand: return PerMaand->TotDate().date();
    case TabJaar: return QDate(cbYears2->currentData().toInt(), 12, 31);
    default: return FrSelDates2->GetEndDate();
    }
}

void TFMedwEigenLayout::Overzichten(int AMwId) {
    MwId = AMwId;
    // Must come before ShowItems, which corrects the default choice; run after it, the defaults
    // would put Caseload back.
    if (!Initialised) InitLayout();
    ShowItems();
    // The form is reused, so an acceptance of an earlier opening is cleared before the dialog is
    // shown.
    Accept = false;
    ShowModal();
    if (Accept) RunReport();
}

void TFMedwEigenLayout::RunReport() {
    const int item = ItemIndex();
    // The choice can still be a report without operations when none is on offer; this keeps an
    // empty function from being called.
    if (!Available(item)) return;
    // These dates belong to the "Periode" group and serve TijdBudget, IntWerk and NoShow; the
    // reports on the period tabs use TabVan and TabTot.
    const QDate van = FrSelDates1->GetBeginDate();
    const QDate tot = FrSelDates1->GetEndDate();
    const int tab = pcPeriodes->currentIndex();
    switch (item) {
    case Caseload: PrintCaseload(MwId); break;
    case UrenRegistratie:
        // Only the week tab uses the weekly operation; month, year and free period share
        // PrintUrenReg.
        if (tab == TabWeek) PrintUrenWeekReg(MwId, TabVan(), TabTot());
        else PrintUrenReg(MwId, TabVan(), TabTot());
        break;
    case Inzet:
        if (tab == TabWeek) {
            // Weeks 10 to 12 of 2024 give "Van week: 10-2024 t/m 12-2024".
            const QString titel = QStringLiteral("Van week: %1-%2 t/m %3-%4")
                                      .arg(FrSelWeek1->Week())
                                      .arg(FrSelWeek1->Year())
                                      .arg(FrSelWeek2->Week())
                                      .arg(FrSelWeek2->Year());
            // "Per week" counts on this tab only; the other tabs go to PrintInzet whatever the
            // radio button says.
            if (rbPerWeek->isChecked()) PrintInzetWeek(MwId, TabVan(), TabTot(), titel);
            else PrintInzet(MwId, TabVan(), TabTot(), titel);
        } else if (tab == TabMaand) {
            PrintInzet(MwId, TabVan(), TabTot(),
                       QStringLiteral("Maand: %1-%2").arg(PerMaand->Month()).arg(PerMaand->Year()));
        } else {
            // A year gets an empty title, a free range the title "Periode".
            PrintInzet(MwId, TabVan(), TabTot(), tab == TabJaar ? QString() : QStringLiteral("Periode"));
        }
        break;
    case TijdBudget: PrintTijdBudget(MwId, van, tot); break;
    case IntWerk: PrintIntWerk(MwId, van, tot); break;
    // Gets just the first day of the chosen week, and no employee.
    case VakantieWeken: PrintVakWeek(FrSelVanWeek->VanDate().date()); break;
    case NoShow:
        // No employee is passed here either. The title spells out the range, as in "Van:
        // 01-02-2024 t/m 29-02-2024".
        PrintNoShow(van, tot, QStringLiteral("Van: ") + EigenDmy(van) + QStringLiteral(" t/m ") + EigenDmy(tot));
        break;
    // The chooser is opened with the logged-in user, whose hours these are.
    case WMOUren: PrintWMOUrenReg(MwId, TabVan(), TabTot()); break;
    default: break;
    }
}
