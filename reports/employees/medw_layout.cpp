// TFMedwLayout: the employee overview chooser.
#include "reports/employees/medw_layout.h"

#include "core/procs/com_proc.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "core/ui/sel_week.h"
#include "platform/ui/tab_pager.h"
#include "reports/launcher/overzichten.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <set>

namespace {

// Filled by the first MedwChooser call and then reused, so one set of widgets serves each later
// opening and selections stay in place until code such as InitLayout resets them.
TFMedwLayout* FMedwChooser = nullptr;

// Keyed by the position of the overview in Captions. A function-local static is constructed on
// first use, so RegisterItem also works from static initialisers in other source files, whatever
// order those run in.
QMap<int, std::function<void(TFMedwLayout&)>>& MedwLayoutItems() {
    static QMap<int, std::function<void(TFMedwLayout&)>> items;
    return items;
}

QGroupBox* MedwLayoutBox(QWidget* parent, const char* name, const QString& caption) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

}  // namespace

// The chooser is created without a parent, so no Qt parent deletes it. As a widget it needs a
// running QApplication at the first call and belongs to the GUI thread; the null test has no
// locking.
TFMedwLayout& MedwChooser() {
    if (!FMedwChooser) FMedwChooser = new TFMedwLayout;
    return *FMedwChooser;
}

// The position in this list is the overview's number, 0 to 22. RegisterItem keys and the numbers
// in ShowBoxes both rely on it, so a caption inserted halfway shifts every later number and those
// must move along; adding at the end leaves them intact.
const QStringList& TFMedwLayout::Captions() {
    static const QStringList captions{
        QStringLiteral("Medewerkersoverzicht"),
        QStringLiteral("Medewerkers aanwezigheid"),
        QStringLiteral("Caseload geselecteerde medewerker"),
        QStringLiteral("Caseload medewerkers (client woonplaats)"),
        QStringLiteral("Caseload medewerkers (Indicatie)"),
        QStringLiteral("Uren registratie geselecteerde medewerker"),
        QStringLiteral("Inzet overzicht geselecteerde medewerker"),
        QStringLiteral("Inzet overzicht alle medewerkers"),
        QStringLiteral("Inzet overzicht alle medewerkers per dienst "),
        QStringLiteral("Tijd-budget geselecteerde medewerker"),
        QStringLiteral("Tijd-budget medewerkers"),
        QStringLiteral("Intern werk budget overzicht"),
        QStringLiteral("Intern werk inzet (geselecteerde medewerker)"),
        QStringLiteral("Intern werk inzet (alle werkzaamheden)"),
        QStringLiteral("Intern werk inzet (geselecteerd werk)"),
        QStringLiteral("Medewerkers buddy overzicht"),
        QStringLiteral("Medewerkers vakantie-weken(20) overzicht"),
        QStringLiteral("Medewerker gegevens bewaartermijn overzicht"),
        QStringLiteral("Organisatie en regio toegang overzicht"),
        QStringLiteral("WMO/JW Medewerkers NoShow overzicht"),
        QStringLiteral("WMO/JW-OZL Omzet geselecteerde medewerker"),
        QStringLiteral("WMO/JW Uren-registratie geselecteerde medewerker"),
        QStringLiteral("WMO/JW Uren-registratie alle medewerkers"),
    };
    return captions;
}

// A number outside the caption list or an empty function is dropped silently. Registering a number
// again replaces the earlier function, so the last one wins.
void TFMedwLayout::RegisterItem(int nr, std::function<void(TFMedwLayout&)> run) {
    if (nr < 0 || nr >= Captions().size() || !run) return;
    MedwLayoutItems().insert(nr, std::move(run));
}

void TFMedwLayout::ClearItems() { MedwLayoutItems().clear(); }

// Builds the widgets only. The year and service combos stay empty until InitLayout fills them;
// before that Year gives 0 and Service gives 100. Object names are set equal to the member names,
// so the widgets can be found by name.
TFMedwLayout::TFMedwLayout(QWidget* parent)
    : TFRepLayout(QStringLiteral("TFMedwLayout"), QStringLiteral("Medewerkers overzichten"), Captions(), parent) {
    resize(993, 550);
    pcPeriodes = new ui::TabPager(this);
    pcPeriodes->setObjectName(QStringLiteral("pcPeriodes"));
    TSWeek = new QWidget(pcPeriodes);
    FrSelWeek1 = new TFrSelWeek(TSWeek);
    FrSelWeek1->setObjectName(QStringLiteral("FrSelWeek1"));
    FrSelWeek2 = new TFrSelWeek(TSWeek);
    FrSelWeek2->setObjectName(QStringLiteral("FrSelWeek2"));
    // This box lives on the week page, so it is seen only while that tab is current. CumPerWeek
    // reads the button whichever tab is open.
    rgCum = MedwLayoutBox(TSWeek, "rgCum", QString());
    rbCumulatief = new QRadioButton(QStringLiteral("Cumulatief"), rgCum);
    rbCumulatief->setObjectName(QStringLiteral("rbCumulatief"));
    rbPerWeek = new QRadioButton(QStringLiteral("Per week"), rgCum);
    rbPerWeek->setObjectName(QStringLiteral("rbPerWeek"));
    rbCumulatief->setChecked(true);
    auto* cum = new QHBoxLayout(rgCum);
    cum->addWidget(rbCumulatief);
    cum->addWidget(rbPerWeek);
    auto* week = new QFormLayout(TSWeek);
    week->addRow(QStringLiteral("Van week:"), FrSelWeek1);
    week->addRow(QStringLiteral("t/m week:"), FrSelWeek2);
    week->addRow(rgCum);
    pcPeriodes->AddPage(TSWeek, QStringLiteral("Per week"));
    TSMaand = new QWidget(pcPeriodes);
    PerMaand = new TFrSelMonth(TSMaand);
    PerMaand->setObjectName(QStringLiteral("PerMaand"));
    (new QVBoxLayout(TSMaand))->addWidget(PerMaand);
    pcPeriodes->AddPage(TSMaand, QStringLiteral("Per maand"));
    TSJaar = new QWidget(pcPeriodes);
    cbYears2 = new QComboBox(TSJaar);
    cbYears2->setObjectName(QStringLiteral("cbYears2"));
    (new QFormLayout(TSJaar))->addRow(QStringLiteral("Geselecteerd jaar:"), cbYears2);
    pcPeriodes->AddPage(TSJaar, QStringLiteral("Per jaar"));
    TSPeriode = new QWidget(pcPeriodes);
    FrSelDates2 = new TFrSelDates(TSPeriode);
    FrSelDates2->setObjectName(QStringLiteral("FrSelDates2"));
    (new QVBoxLayout(TSPeriode))->addWidget(FrSelDates2);
    pcPeriodes->AddPage(TSPeriode, QStringLiteral("Per periode"));

    GBPeriode = MedwLayoutBox(this, "GBPeriode", QStringLiteral("Periode"));
    FrSelDates1 = new TFrSelDates(GBPeriode);
    FrSelDates1->setObjectName(QStringLiteral("FrSelDates1"));
    (new QVBoxLayout(GBPeriode))->addWidget(FrSelDates1);
    gbWeek = MedwLayoutBox(this, "gbWeek", QStringLiteral("Week"));
    FrSelVanWeek = new TFrSelWeek(gbWeek);
    FrSelVanWeek->setObjectName(QStringLiteral("FrSelVanWeek"));
    (new QFormLayout(gbWeek))->addRow(QStringLiteral("Van week:"), FrSelVanWeek);
    GBJaar = MedwLayoutBox(this, "GBJaar", QStringLiteral("Jaar"));
    cbYears = new QComboBox(GBJaar);
    cbYears->setObjectName(QStringLiteral("cbYears"));
    (new QFormLayout(GBJaar))->addRow(QStringLiteral("Geselecteerd jaar:"), cbYears);
    gbDienst = MedwLayoutBox(this, "gbDienst", QStringLiteral("Dienst(en)"));
    cbDienst = new QComboBox(gbDienst);
    cbDienst->setObjectName(QStringLiteral("cbDienst"));
    (new QVBoxLayout(gbDienst))->addWidget(cbDienst);
    gbProject = MedwLayoutBox(this, "gbProject", QStringLiteral("Dienst Projecten meenemen"));
    rbProjectNee = new QRadioButton(QStringLiteral("Nee"), gbProject);
    rbProjectNee->setObjectName(QStringLiteral("rbProjectNee"));
    rbProjectJa = new QRadioButton(QStringLiteral("Ja"), gbProject);
    rbProjectJa->setObjectName(QStringLiteral("rbProjectJa"));
    rbProjectNee->setChecked(true);
    auto* project = new QHBoxLayout(gbProject);
    project->addWidget(rbProjectNee);
    project->addWidget(rbProjectJa);
    gbBewaartermijn = MedwLayoutBox(this, "gbBewaartermijn", QStringLiteral("Bewaartermijn"));
    eJaren = new QSpinBox(gbBewaartermijn);
    eJaren->setObjectName(QStringLiteral("eJaren"));
    eJaren->setRange(0, 100);
    eJaren->setValue(10);
    (new QFormLayout(gbBewaartermijn))->addRow(QStringLiteral("Bewaartermijn ouder dan [jaren]:"), eJaren);
    for (QWidget* w : std::initializer_list<QWidget*>{pcPeriodes, GBPeriode, gbWeek, GBJaar, gbDienst, gbProject, gbBewaartermijn})
        BoxArea->addWidget(w);
    // The stretch takes the space left over, so the boxes that ShowBoxes leaves visible stay
    // together instead of spreading out.
    BoxArea->addStretch();
}

void TFMedwLayout::InitLayout() {
    const QDate today = TFOverzichten::Today();
    // Going to day 1 before stepping back keeps the month arithmetic free of day clipping and
    // crosses the year by itself. With today 15 March 2024, first is 1 February and the end is 1
    // March minus one day, 29 February; in January it lands in December of the year before.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    FrSelDates1->SetDate(first, first.addMonths(1).addDays(-1));
    FrSelDates2->SetDate(first, first.addMonths(1).addDays(-1));
    FrSelVanWeek->SetWeekYear(today);
    FrSelWeek1->SetWeekYear(today);
    FrSelWeek2->SetWeekYear(today);
    PerMaand->SetPeriod(today);
    cbYears->clear();
    // Twelve years, newest first: in 2024 the list runs from 2025 down to 2014, so index 1 below
    // is the current year. The year is also stored as item data, which is what Year, TimeVan and
    // TimeTot read.
    for (int y = today.year() + 1; y >= today.year() - 10; --y) cbYears->addItem(QString::number(y), y);
    cbYears->setCurrentIndex(1);
    cbYears2->clear();
    for (int i = 0; i < cbYears->count(); ++i) cbYears2->addItem(cbYears->itemText(i), cbYears->itemData(i));
    cbYears2->setCurrentIndex(cbYears->currentIndex());
    pcPeriodes->SetCurrentPage(TSWeek);
    // The combo is filled from this list in the same order, because Service turns the combo index
    // back into a product number through it. Reordering or sorting one without the other would
    // return the wrong product.
    ProdList = {100, 0, 6, 1, 2, 7, 3, 5};
    cbDienst->clear();
    for (int p : ProdList) cbDienst->addItem(TFCvsComProc::ProductToStr(p));
    cbDienst->setCurrentIndex(0);
}

// Shows the inputs that go with overview nr and hides the others. Numbers in none of the sets (0
// to 4, 15 and 18) show no box at all. Numbers 7 and 8 combine the period tabs with one extra box,
// and the rgCum numbers must also be in the pcPeriodes set, since rgCum sits inside that pager.
void TFMedwLayout::ShowBoxes(int nr) {
    const auto in = [nr](std::initializer_list<int> items) { return std::set<int>(items).count(nr) > 0; };
    pcPeriodes->setVisible(in({5, 6, 7, 8, 20, 21, 22}));
    rgCum->setVisible(in({6, 7, 8, 21}));
    GBPeriode->setVisible(in({9, 10, 12, 13, 14, 19}));
    gbWeek->setVisible(nr == 16);
    gbDienst->setVisible(nr == 7);
    gbProject->setVisible(nr == 8);
    GBJaar->setVisible(nr == 11);
    gbBewaartermijn->setVisible(nr == 17);
}

// MwId is stored before Open, so it is in place when a run starts. Each wrapper holds its own copy
// of the registered function, so a later RegisterItem or ClearItems does not alter the runs
// already handed over. Captions without a registered function have no entry in the map.
void TFMedwLayout::Overzichten(int AMwId) {
    MwId = AMwId;
    QMap<int, Run> runs;
    for (auto it = MedwLayoutItems().cbegin(); it != MedwLayoutItems().cend(); ++it) {
        const auto run = it.value();
        runs.insert(it.key(), [this, run] { run(*this); });
    }
    Open(runs);
}

// Compares page pointers, so the order of the tabs may change freely. Week is the fallback for any
// other page, including none. TimeVan, TimeTot and TitleByTab all decide through this method and
// therefore agree on the tab.
TFMedwLayout::TimeTab TFMedwLayout::TimeChoice() const {
    QWidget* page = pcPeriodes->CurrentPage();
    if (page == TSMaand) return TimeTab::Maand;
    if (page == TSJaar) return TimeTab::Jaar;
    if (page == TSPeriode) return TimeTab::Periode;
    return TimeTab::Week;
}

// First day of the choice on the current tab; with 2024 on the year tab this is 1 January 2024 and
// TimeTot gives 31 December 2024. The invalid date at the end is reached only if no case matches.
QDate TFMedwLayout::TimeVan() const {
    switch (TimeChoice()) {
    case TimeTab::Week: return FrSelWeek1->VanDate().date();
    case TimeTab::Maand: return PerMaand->VanDate().date();
    case TimeTab::Jaar: return QDate(cbYears2->currentData().toInt(), 1, 1);
    case TimeTab::Periode: return FrSelDates2->GetBeginDate();
    }
    return {};
}

// The week tab takes its end from the second week selector, while the month and period tabs take
// both ends from a single one.
QDate TFMedwLayout::TimeTot() const {
    switch (TimeChoice()) {
    case TimeTab::Week: return FrSelWeek2->TotDate().date();
    case TimeTab::Maand: return PerMaand->TotDate().date();
    case TimeTab::Jaar: return QDate(cbYears2->currentData().toInt(), 12, 31);
    case TimeTab::Periode: return FrSelDates2->GetEndDate();
    }
    return {};
}

// Weeks 3 to 5 of 2024 give "Van week: 3-2024 t/m 5-2024". The year tab yields an empty string and
// the period tab just the word without dates, so a caller that wants those in its title must add
// them.
QString TFMedwLayout::TitleByTab() const {
    switch (TimeChoice()) {
    case TimeTab::Week:
        return QStringLiteral("Van week: %1-%2 t/m %3-%4").arg(FrSelWeek1->Week()).arg(FrSelWeek1->Year()).arg(FrSelWeek2->Week()).arg(FrSelWeek2->Year());
    case TimeTab::Maand: return QStringLiteral("Maand: %1-%2").arg(PerMaand->Month()).arg(PerMaand->Year());
    case TimeTab::Jaar: return {};
    case TimeTab::Periode: return QStringLiteral("Periode");
    }
    return {};
}

bool TFMedwLayout::CumPerWeek() const { return rbPerWeek->isChecked(); }
// Reads the separate GBPeriode box, not the period tab of the pager, which has its own selector
// behind TimeVan and TimeTot. ShowBoxes never shows both for the same number, so an overview must
// use the pair that belongs to its box.
QDate TFMedwLayout::PeriodVan() const { return FrSelDates1->GetBeginDate(); }
QDate TFMedwLayout::PeriodTot() const { return FrSelDates1->GetEndDate(); }
QDate TFMedwLayout::VanWeek() const { return FrSelVanWeek->VanDate().date(); }
// Belongs to the GBJaar box; the year tab has its own combo, cbYears2.
int TFMedwLayout::Year() const { return cbYears->currentData().toInt(); }
int TFMedwLayout::Service() const {
    const int i = cbDienst->currentIndex();
    // An empty combo has index -1, so the sign is tested before the cast to size_t. The fallback
    // 100 equals the first entry of ProdList; index 2, for example, gives 6.
    return i >= 0 && size_t(i) < ProdList.size() ? ProdList[size_t(i)] : 100;
}
bool TFMedwLayout::Projects() const { return rbProjectJa->isChecked(); }
int TFMedwLayout::Jaren() const { return eJaren->value(); }
