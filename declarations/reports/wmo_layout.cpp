// TFWMOLayout: the declaration report chooser.
#include "declarations/reports/wmo_layout.h"

#include "clients/lists/select_client.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "declarations/reports/wmo_decl_list_reps.h"
#include "declarations/reports/wmo_jaar_reps.h"
#include "declarations/reports/wmo_omzet_rep.h"
#include "declarations/reports/wmo_prodcode_reps.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Lets the user choose a declaration report and its period, and prints it. The row number in the
// list ties the parts together: Captions gives the rows their text, UpdatePickers shows the
// pickers for a row and Start runs its report, so adding or moving a row touches all three.
// Overzichten drives one opening: the defaults once, then the modal form, then Start with the
// pickers as the user left them. The report objects live only for their own print statement, while
// the form and its choices stay.
TFWMOLayout* FWMOLayout = nullptr;

// Made on first use and without a parent, so no other window deletes it. FWMOLayout itself starts
// as null, so go through this function to reach the form.
TFWMOLayout& WMOLayout() {
    if (!FWMOLayout) FWMOLayout = new TFWMOLayout;
    return *FWMOLayout;
}

namespace {

template <class W>
W* WmoLayoutNamed(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace

const QStringList& TFWMOLayout::Captions() {
    // The position is the report number: the first text is 0 and the last, the monthly budget, is
    // 12. Inserting one in the middle shifts the cases of Start and the tests in UpdatePickers.
    static const QStringList captions = {
        QStringLiteral("Omzetoverzicht volwassenen (+ prognose)"),
        QStringLiteral("Omzetoverzicht jeugd (+ prognose)"),
        QStringLiteral("Omzetoverzicht productcodes"),
        QStringLiteral("Jaaroverzicht per opdrachtgever"),
        QStringLiteral("Jaaroverzicht per client (op naam)"),
        QStringLiteral("Jaaroverzicht per client (anoniem)"),
        QStringLiteral("Declaratieoverzicht geselecteerde declaratie"),
        QStringLiteral("Declaratieoverzicht over een periode"),
        QStringLiteral("WMO/JW tegoed lijst per client"),
        QStringLiteral("WMO/JW tegoed lijst alle clienten (Volwassenen)"),
        QStringLiteral("WMO/JW tegoed lijst alle clienten (Jeugd)"),
        QStringLiteral("WMO/JW niet declareerbare reistijd / indirectetijd"),
        QStringLiteral("WMO/JW te declareren maandbudget overzicht"),
    };
    return captions;
}

TFWMOLayout::TFWMOLayout(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFWMOLayout"));
    setWindowTitle(QStringLiteral("WMO/JW declaratie  overzichten"));

    auto* list = WmoLayoutNamed(new QGroupBox(QStringLiteral("Overzichten"), this), "GBOverzichten");
    LBOverzichten = WmoLayoutNamed(new QListWidget(list), "LBOverzichten");
    LBOverzichten->addItems(Captions());
    LBOverzichten->setMinimumWidth(340);
    (new QVBoxLayout(list))->addWidget(LBOverzichten);

    GBMaanden = WmoLayoutNamed(new QGroupBox(QStringLiteral("Maand(en)"), this), "GBMaanden");
    FrVanMaand = WmoLayoutNamed(new TFrSelMonth(GBMaanden), "FrVanMaand");
    FrTotMaand = WmoLayoutNamed(new TFrSelMonth(GBMaanden), "FrTotMaand");
    auto* months = new QGridLayout(GBMaanden);
    months->addWidget(new QLabel(QStringLiteral("Van:"), GBMaanden), 0, 0);
    months->addWidget(FrVanMaand, 0, 1);
    months->addWidget(new QLabel(QStringLiteral("Tot en met:"), GBMaanden), 1, 0);
    months->addWidget(FrTotMaand, 1, 1);

    GBJaar = WmoLayoutNamed(new QGroupBox(QStringLiteral("Jaar"), this), "GBJaar");
    cbJaar = WmoLayoutNamed(new QComboBox(GBJaar), "cbJaar");
    auto* year = new QHBoxLayout(GBJaar);
    year->addWidget(new QLabel(QStringLiteral("Geselecteerd jaar:"), GBJaar));
    year->addWidget(cbJaar);
    year->addStretch();

    GBPeriode = WmoLayoutNamed(new QGroupBox(QStringLiteral("Periode"), this), "GBPeriode");
    FrSelDates1 = new TFrSelDates(GBPeriode);
    (new QVBoxLayout(GBPeriode))->addWidget(FrSelDates1);

    GBMaand = WmoLayoutNamed(new QGroupBox(QStringLiteral("Maand"), this), "GBMaand");
    FrMaand = WmoLayoutNamed(new TFrSelMonth(GBMaand), "FrMaand");
    (new QVBoxLayout(GBMaand))->addWidget(FrMaand);

    GBSoort = WmoLayoutNamed(new QGroupBox(this), "GBSoort");
    RBCumulatief = WmoLayoutNamed(new QRadioButton(QStringLiteral("Cumulatief"), GBSoort), "RBCumulatief");
    RBPerMaand = WmoLayoutNamed(new QRadioButton(QStringLiteral("Per maand"), GBSoort), "RBPerMaand");
    auto* soort = new QHBoxLayout(GBSoort);
    soort->addWidget(RBCumulatief);
    soort->addWidget(RBPerMaand);
    soort->addStretch();

    BWeergeven = WmoLayoutNamed(new QPushButton(QStringLiteral("Weergeven"), this), "BWeergeven");
    BAnnuleren = WmoLayoutNamed(new QPushButton(QStringLiteral("Annuleren"), this), "BAnnuleren");
    SetAcceptButton(BWeergeven);
    SetCancelButton(BAnnuleren);

    auto* pickers = new QVBoxLayout;
    // The casts give the braced list one element type, which the loop needs. The stretch below the
    // group boxes keeps the visible ones at the top of the column when the others are hidden.
    for (QWidget* w : {static_cast<QWidget*>(GBMaanden), static_cast<QWidget*>(GBJaar), static_cast<QWidget*>(GBPeriode),
                       static_cast<QWidget*>(GBMaand), static_cast<QWidget*>(GBSoort)})
        pickers->addWidget(w);
    pickers->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(list, 1);
    top->addLayout(pickers);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BWeergeven);
    buttons->addWidget(BAnnuleren);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    resize(1000, 420);

    // Connected last, when the pickers exist, because UpdatePickers uses the group boxes without a
    // null check.
    connect(LBOverzichten, &QListWidget::currentRowChanged, this, [this](int) { UpdatePickers(); });
}

// Gives -1 when no row is selected; UpdatePickers then hides every group and Start prints nothing.
int TFWMOLayout::Item() const { return LBOverzichten->currentRow(); }

void TFWMOLayout::SetDefaults(const QDate& today) {
    // addMonths shortens the day where needed, so 31 March gives the last day of February and not
    // a date in March. On 15 May the period picker gets 1 to 30 April.
    const QDate previous = today.addMonths(-1);
    FrSelDates1->SetDate(QDate(previous.year(), previous.month(), 1),
                         QDate(previous.year(), previous.month(), previous.daysInMonth()));
    FrVanMaand->SetPeriod2(1, today.year());
    FrTotMaand->SetPeriod(previous);
    FrMaand->SetPeriod(today);
    cbJaar->clear();
    // Runs from next year down to ten years back, so index 1 is the current year: in 2024 the list
    // starts with 2025, 2024.
    for (int y = today.year() + 1; y >= today.year() - 10; --y) cbJaar->addItem(QString::number(y));
    cbJaar->setCurrentIndex(1);
    RBCumulatief->setChecked(true);
    LBOverzichten->setCurrentRow(0);
}

// Report 6 shows no picker, as it prints from the lists of the caller. Report 2 is the one with
// two groups: the months and the choice between cumulative and per month.
void TFWMOLayout::UpdatePickers() {
    const int item = Item();
    GBMaanden->setVisible(item == 0 || item == 1 || item == 2 || item == 7);
    GBJaar->setVisible(item >= 3 && item <= 5);
    GBPeriode->setVisible(item >= 8 && item <= 11);
    GBMaand->setVisible(item == 12);
    GBSoort->setVisible(item == 2);
}

void TFWMOLayout::Overzichten(db::Dataset& QWMO, db::Dataset& QReg) {
    if (!defaultsSet_) {
        SetDefaults(QDate::currentDate());
        defaultsSet_ = true;
    }
    UpdatePickers();
    // Cleared before each opening, because the form is reused: after an accepted run, a cancel
    // would otherwise still start a report.
    Accept = false;
    Started = true;
    ShowModal();
    Started = false;
    if (Accept) Start(Item(), &QWMO, &QReg);
}

void TFWMOLayout::Start(int item, db::Dataset* QWMO, db::Dataset* QReg) {
    // Reads all pickers, hidden ones too; each case takes just the values its report needs.
    const int vanMaand = FrVanMaand->Month(), vanJaar = FrVanMaand->Year();
    const int totMaand = FrTotMaand->Month(), totJaar = FrTotMaand->Year();
    const QDate vanDate = FrVanMaand->VanDate().date();
    const QDate totDate = FrTotMaand->TotDate().date();
    const int jaar = cbJaar->currentText().toInt();
    const QDate begin = FrSelDates1->GetBeginDate();
    const QDate end = FrSelDates1->GetEndDate();
    switch (item) {
    // The report is a temporary, destroyed at the end of the statement once its print call has
    // returned. TFWMOOmzetRep ignores the leading 0.
    case 0: TFWMOOmzetRep().PrintVolwassen(0, vanMaand, vanJaar, totMaand, totJaar, vanDate, totDate); break;
    case 1: TFWMOOmzetRep().PrintJeugd(0, vanMaand, vanJaar, totMaand, totJaar, vanDate, totDate); break;
    case 2:
        if (RBPerMaand->isChecked())
            TFWMOProdcodeOmzetRep().PrintMaand(vanDate, totDate);
        else
            TFWMOProdcodeOmzetRep().Print(vanDate, totDate);
        break;
    case 3: TFWMOJaarRep().Print(jaar); break;
    case 4: TFWMOClientJaarRep().PrintNaam(jaar); break;
    case 5: TFWMOClientJaarRep().PrintNr(jaar); break;
    case 6:
        if (QWMO && QReg) TFWMODeclaratieRep().Print(*QWMO, *QReg);
        break;
    case 7: TFWMOPerDeclRep().Print(vanMaand, vanJaar, totMaand, totJaar, vanDate, totDate); break;
    case 8: {
        // One client of the OZL or OMD service, within the user's regions.
        if (!FSelectClient) FSelectClient = new TFSelectClient;
        const int client = FSelectClient->SelectOnly(9);
        // The test keeps a cancelled choice from printing too much: a client of 0 is what reports
        // 9 and 10 pass to get all clients.
        if (client > 0) TFWMOTegoedRep().Print(client, begin, end);
        break;
    }
    case 9: TFWMOTegoedRep().Print(0, begin, end); break;
    case 10: TFWMOTegoedRep().Printj(0, begin, end); break;
    case 11: TFWMONotDeclReisTijdRep().Print(begin, end); break;
    case 12: TFWMODeclBudgetRep().Print(FrMaand->VanDate(), FrMaand->TotDate()); break;
    default: break;
    }
}
