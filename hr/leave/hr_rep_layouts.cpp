// The employee list's report choosers over the leave and internal-work reports.
#include "hr/leave/hr_rep_layouts.h"

#include "core/ui/edit_common.h"
#include "core/ui/sel_dates.h"
#include "hr/leave/int_werk_reps.h"
#include "hr/leave/verlof_reps.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Offers two report choosers built from one dialog class, each described by a list of entries: a
// number, a caption, the input it needs and a function that prints it. The chosen entry decides
// whether the year or the period box shows. Overzichten opens the dialog modally and, once
// accepted, RunReport passes the employee, year and period to that entry's function. Both dialogs
// are created on first use and kept, so the last choices are still there at the next opening.
TFHRRepLayout* FHRRepLayoutHR = nullptr;
TFHRRepLayout* FHRRepLayoutMedw = nullptr;

// A valid FixedToday replaces the system date, which makes the default year and period
// predictable.
QDate HRRepToday() { return TFHRRepLayout::FixedToday.isValid() ? TFHRRepLayout::FixedToday : QDate::currentDate(); }

}  // namespace

TFHRRepLayout& MedwHRLayout() {
    if (!FHRRepLayoutHR) {
        using N = TFHRRepLayout::Needs;
        // Every print function has the same four parameters and names only those it uses. To add a
        // report, add an entry with a number unique within this dialog, since the number
        // identifies its radio button.
        FHRRepLayoutHR = new TFHRRepLayout(
            QStringLiteral("TFMedwHRLayout"), QStringLiteral("HR overzichten"),
            {{1, QStringLiteral("Verlofuren jaar overzicht (incl. vitaliteitsuren)"), N::Year,
              [](int, int jaar, const QDate&, const QDate&) { TFMedwVerlofBudgetRep().Print(jaar, true); }},
             {2, QStringLiteral("Verlofuren jaar overzicht (excl. vitaliteitsuren)"), N::Year,
              [](int, int jaar, const QDate&, const QDate&) { TFMedwVerlofBudgetRep().Print(jaar, false); }},
             {3, QStringLiteral("Verlofuren opgenomen"), N::Period,
              [](int, int, const QDate& van, const QDate& tot) { TFMedwVerlofRep().Print(van, tot); }}});
    }
    return *FHRRepLayoutHR;
}

TFHRRepLayout& MedwLayout() {
    if (!FHRRepLayoutMedw) {
        using N = TFHRRepLayout::Needs;
        FHRRepLayoutMedw = new TFHRRepLayout(
            QStringLiteral("TFMedwLayout"), QStringLiteral("Medewerkers overzichten"),
            {{11, QStringLiteral("Intern werk budget overzicht"), N::Year,
              [](int, int jaar, const QDate&, const QDate&) { TFIntWerkBudgetRep().Print(jaar); }},
             {12, QStringLiteral("Intern werk inzet (geselecteerde medewerker)"), N::Period,
              [](int mw, int, const QDate& van, const QDate& tot) { TFMedw_IntWerk_Rep().Print(mw, van, tot); }},
             {13, QStringLiteral("Intern werk inzet (alle werkzaamheden)"), N::Period,
              [](int, int, const QDate& van, const QDate& tot) { TFIntWerkInzetRep().Print(van, tot); }},
             {14, QStringLiteral("Intern werk inzet (geselecteerd werk)"), N::Period,
              [](int, int, const QDate& van, const QDate& tot) { TFIntWerkInzetRep().PrintCat(van, tot); }}});
    }
    return *FHRRepLayoutMedw;
}

TFHRRepLayout::TFHRRepLayout(const QString& name, const QString& caption, QList<Entry> entries, QWidget* parent)
    : ui::Form(parent), Entries(std::move(entries)) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlag(Qt::Tool);
    RGLayout = new QGroupBox(QStringLiteral("Overzichten"), this);
    RGLayout->setObjectName(QStringLiteral("RGLayout"));
    auto* items = new QVBoxLayout(RGLayout);
    Items = new QButtonGroup(this);
    // Loops over the member, as the constructor's parameter of nearly the same name has been moved
    // from and must not be read.
    for (const Entry& e : Entries) {
        auto* b = new QRadioButton(e.caption, RGLayout);
        b->setObjectName(QStringLiteral("RGLayoutItem%1").arg(e.nr));
        Items->addButton(b, e.nr);
        items->addWidget(b);
    }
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
    QHBoxLayout* buttons = editdlg::ButtonRow(this, &BOK, &BNOK, QStringLiteral("Weergeven"), QStringLiteral("Sluiten"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RGLayout);
    layout->addWidget(GBJaar);
    layout->addWidget(GBPeriode);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(420);
    // idClicked answers to clicks only, not to setChecked, which is why SetItemIndex calls
    // RGLayoutClick itself.
    connect(Items, &QButtonGroup::idClicked, this, [this](int) { RGLayoutClick(); });
}

void TFHRRepLayout::InitLayout() {
    const QDate today = HRRepToday();
    // The default period is the whole previous month: from the first of this month one month back,
    // up to the day before the first of this month. In January that is 1 to 31 December of last
    // year.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    FrSelDates1->SetDate(first, first.addMonths(1).addDays(-1));
    cbYears->clear();
    for (int y = today.year() + 1; y >= today.year() - 10; --y) cbYears->addItem(QString::number(y), y);
    // The list runs from next year down to ten years back, so index 1 is the current year. A
    // change of the loop's start must be matched here.
    cbYears->setCurrentIndex(1);
    if (!Entries.isEmpty()) SetItemIndex(Entries.first().nr);
    Initialised = true;
}

void TFHRRepLayout::SetItemIndex(int nr) {
    // An unknown number leaves the choice as it was; the boxes are still brought in line with it.
    if (QAbstractButton* b = Items->button(nr)) b->setChecked(true);
    RGLayoutClick();
}

int TFHRRepLayout::ItemIndex() const { return Items->checkedId(); }

// Gives null when no button is checked, as ItemIndex() is then -1 and matches no entry. The
// pointer refers into Entries and stays valid while that list is unchanged.
const TFHRRepLayout::Entry* TFHRRepLayout::Chosen() const {
    for (const Entry& e : Entries)
        if (e.nr == ItemIndex()) return &e;
    return nullptr;
}

void TFHRRepLayout::RGLayoutClick() {
    const Entry* e = Chosen();
    // At most one of the two boxes shows, and neither without a choice. The window is then resized
    // to fit what is left.
    GBJaar->setVisible(e && e->needs == Needs::Year);
    GBPeriode->setVisible(e && e->needs == Needs::Period);
    adjustSize();
}

void TFHRRepLayout::Overzichten(int AMwId) {
    MwId = AMwId;
    // Defaults are set at the first opening only, so later ones keep the report, year and period
    // last chosen.
    if (!Initialised) InitLayout();
    // Cleared because the dialog is reused; an earlier acceptance would otherwise run the report
    // after the user merely closed the window.
    Accept = false;
    ShowModal();
    if (Accept) RunReport();
}

void TFHRRepLayout::RunReport() {
    // Year and period are both passed whichever box was visible; the entry's function takes what
    // it needs.
    if (const Entry* e = Chosen())
        e->print(MwId, cbYears->currentData().toInt(), FrSelDates1->GetBeginDate(), FrSelDates1->GetEndDate());
}
