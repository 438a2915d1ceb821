// TFMedwHRLayout: the HR overview chooser.
#include "reports/employees/medw_hr_layout.h"

#include "core/ui/sel_dates.h"
#include "reports/employees/medw_dipl_reg_rep.h"
#include "reports/employees/medw_exp_filter_rep.h"
#include "reports/employees/medw_overleg_rep.h"
#include "reports/employees/medw_rep.h"
#include "reports/employees/medw_speciaal_rep.h"
#include "reports/launcher/overzichten.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QMap>
#include <QVBoxLayout>

namespace {

// Lives in this file only and is set once, by MedwHRChooser. Nothing here resets it, so the
// instance must not be deleted elsewhere, or later calls would return a dangling reference.
TFMedwHRLayout* FMedwHRChooser = nullptr;

// The map is a static inside the function, so it exists from the first call on, whatever the order
// in which registrations run.
QMap<int, std::function<void(TFMedwHRLayout&)>>& MedwHRLayoutItems() {
    static QMap<int, std::function<void(TFMedwHRLayout&)>> items;
    return items;
}

}  // namespace

TFMedwHRLayout& MedwHRChooser() {
    if (!FMedwHRChooser) FMedwHRChooser = new TFMedwHRLayout;
    return *FMedwHRChooser;
}

// The position in this list is the item number that RegisterItem, ShowBoxes and
// RegisterHRChooserItems use. Inserting a caption in the middle shifts every later item and needs
// those numbers changed as well.
const QStringList& TFMedwHRLayout::Captions() {
    static const QStringList captions{QStringLiteral("Medewerkersoverzicht"),
                                      QStringLiteral("Verlofuren jaar overzicht (incl. vitaliteitsuren)"),
                                      QStringLiteral("Verlofuren jaar overzicht (excl. vitaliteitsuren)"),
                                      QStringLiteral("Verlofuren opgenomen"),
                                      QStringLiteral("Werkafspraken medewerkers"),
                                      QStringLiteral("Medewerkers overleg overzicht"),
                                      QStringLiteral("Medewerkers VOG overzicht"),
                                      QStringLiteral("Medewerkers opleidingen/registraties"),
                                      QStringLiteral("Medewerker expertiserecord"),
                                      QStringLiteral("Zoek medewerkers met expertiseprofiel"),
                                      QStringLiteral("Caseload-Niveau overzicht"),
                                      QStringLiteral("Nood-contactpersonen overzicht")};
    return captions;
}

void TFMedwHRLayout::RegisterItem(int nr, std::function<void(TFMedwHRLayout&)> run) {
    // An unknown number or an empty function is dropped silently; calling an empty std::function
    // later would throw.
    if (nr < 0 || nr >= Captions().size() || !run) return;
    MedwHRLayoutItems().insert(nr, std::move(run));
}

void TFMedwHRLayout::ClearItems() { MedwHRLayoutItems().clear(); }

TFMedwHRLayout::TFMedwHRLayout(QWidget* parent)
    : TFRepLayout(QStringLiteral("TFMedwHRLayout"), QStringLiteral("HR overzichten"), Captions(), parent) {
    resize(841, 304);
    GBJaar = new QGroupBox(QStringLiteral("Jaar"), this);
    GBJaar->setObjectName(QStringLiteral("GBJaar"));
    cbYears = new QComboBox(GBJaar);
    cbYears->setObjectName(QStringLiteral("cbYears"));
    (new QFormLayout(GBJaar))->addRow(QStringLiteral("Geselecteerd jaar:"), cbYears);
    GBPeriode = new QGroupBox(QStringLiteral("Periode"), this);
    GBPeriode->setObjectName(QStringLiteral("GBPeriode"));
    FrSelDates1 = new TFrSelDates(GBPeriode);
    FrSelDates1->setObjectName(QStringLiteral("FrSelDates1"));
    (new QVBoxLayout(GBPeriode))->addWidget(FrSelDates1);
    BoxArea->addWidget(GBJaar);
    BoxArea->addWidget(GBPeriode);
    BoxArea->addStretch();
}

void TFMedwHRLayout::InitLayout() {
    const QDate today = TFOverzichten::Today();
    // Going to day 1 before stepping back gives a full month: on 15 March 2024 the period becomes
    // 1 to 29 February 2024.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    FrSelDates1->SetDate(first, first.addMonths(1).addDays(-1));
    cbYears->clear();
    // Next year comes first, then back to ten years ago: in 2024 the list runs from 2025 to 2014,
    // so index 1 is the current year. The number is also stored as item data, which Year() reads.
    for (int y = today.year() + 1; y >= today.year() - 10; --y) cbYears->addItem(QString::number(y), y);
    cbYears->setCurrentIndex(1);
}

void TFMedwHRLayout::ShowBoxes(int nr) {
    // The numbers are positions in Captions(); an item in neither list hides both boxes.
    GBPeriode->setVisible(nr == 3 || nr == 4 || nr == 5);
    GBJaar->setVisible(nr == 1 || nr == 2);
}

// MwId is set before Open, so an item started from there sees the employee of this call.
void TFMedwHRLayout::Overzichten(int AMwId) {
    MwId = AMwId;
    QMap<int, Run> runs;
    for (auto it = MedwHRLayoutItems().cbegin(); it != MedwHRLayoutItems().cend(); ++it) {
        // Copied into the lambda, so a started item does not depend on the registration map
        // staying unchanged.
        const auto run = it.value();
        runs.insert(it.key(), [this, run] { run(*this); });
    }
    Open(runs);
}

int TFMedwHRLayout::Year() const { return cbYears->currentData().toInt(); }
QDate TFMedwHRLayout::PeriodVan() const { return FrSelDates1->GetBeginDate(); }
QDate TFMedwHRLayout::PeriodTot() const { return FrSelDates1->GetEndDate(); }

// Only item 5 reads the chooser's values here. Each report is a temporary that is destroyed as
// soon as its print call returns.
void RegisterHRChooserItems() {
    TFMedwHRLayout::RegisterItem(0, [](TFMedwHRLayout&) { TFMedwRep().PrintHR(); });
    TFMedwHRLayout::RegisterItem(5, [](TFMedwHRLayout& f) { TFMedwOverlegRep().Print(f.PeriodVan(), f.PeriodTot()); });
    TFMedwHRLayout::RegisterItem(6, [](TFMedwHRLayout&) { TFMedwSpeciaalRep().PrintVOG(); });
    TFMedwHRLayout::RegisterItem(7, [](TFMedwHRLayout&) { TFMedwDiplRegRep().Print(); });
    TFMedwHRLayout::RegisterItem(9, [](TFMedwHRLayout&) { TFMedwExpFilterRep().Print(); });
    TFMedwHRLayout::RegisterItem(11, [](TFMedwHRLayout&) { TFMedwSpeciaalRep().PrintNood(); });
}
