// Month and four-week period pickers, and the dialog of a range of periods.
#include "core/ui/sel_period.h"

#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/sel_week.h"
#include "platform/ui/date_edit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

// Lets the user choose a month or a four-week period with its year, and a range of two such
// periods. In both frames the number list and the year list hold the choice; the first and last
// day are worked out from them again at each request. A choice in a list goes straight to
// ShowDates, while a day picked in the calendar is first turned into list entries. ShowDates then
// writes the two date texts and moves cbDate to the first day, with setting_ raised so that this
// does not count as a pick. The period frame takes its week arithmetic from isoweek and its period
// limits from TFCvsComProc.
TFSelPeriods* FSelPeriods = nullptr;

namespace {

QComboBox* NumberList(QWidget* parent, const char* name, int width) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMaxVisibleItems(15);
    combo->setMinimumWidth(width);
    return combo;
}

QLineEdit* SelPeriodDateText(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMaximumWidth(90);
    return edit;
}

ui::DateEdit* CalendarDate(QWidget* parent) {
    auto* date = new ui::DateEdit(parent);
    date->setObjectName(QStringLiteral("cbDate"));
    return date;
}

// The group of a month or period frame: "<caption> [list] [years] [calendar]  Van: [..] t/m: [..]".
QGroupBox* FrameRow(QWidget* frame, const QString& caption, QComboBox* list, QComboBox* years, ui::DateEdit* date,
                    QLineEdit* van, QLineEdit* tot) {
    auto* group = new QGroupBox(caption, frame);
    group->setObjectName(QStringLiteral("GBox"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(list);
    row->addWidget(years);
    row->addWidget(date);
    // This call hides the date editor, so the row shows only the button although both are in the
    // layout.
    row->addWidget(CalendarButtonFor(group, date));
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("Van:"), group));
    row->addWidget(van);
    row->addWidget(new QLabel(QStringLiteral("t/m:"), group));
    row->addWidget(tot);
    row->addStretch();
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(group);
    return group;
}

// Twelve years, newest first: for 2024 the list runs from 2025 at index 0 to 2014 at index 11,
// with 2024 itself at index 1.
void FillYearList(QComboBox* years, int year) {
    years->clear();
    for (int y = year + 1; y >= year - 10; --y) years->addItem(QString::number(y));
    years->setCurrentIndex(1);
}

// Selects the year's entry; false when the list does not hold it.
bool SelectYearEntry(QComboBox* years, int year) {
    const int index = years->findText(QString::number(year));
    if (index < 0) return false;
    years->setCurrentIndex(index);
    return true;
}

QString DayText(const QDate& date) { return date.toString(QStringLiteral("dd-MM-yyyy")); }

}  // namespace

// ---- TFrSelMonth ----

TFrSelMonth::TFrSelMonth(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrSelMonth"));
    cbMonths = NumberList(this, "cbMonths", 45);
    for (int m = 1; m <= 12; ++m) cbMonths->addItem(QString::number(m));
    cbYears = NumberList(this, "cbYears", 65);
    cbDate = CalendarDate(this);
    EVanDate = SelPeriodDateText(this, "EVanDate");
    ETotDate = SelPeriodDateText(this, "ETotDate");
    GBox = FrameRow(this, QStringLiteral("Maand:"), cbMonths, cbYears, cbDate, EVanDate, ETotDate);

    // activated comes only from a choice by the user, so code can refill the lists without
    // starting these handlers. dateChanged also follows from setDate, which is why that handler
    // tests setting_.
    connect(cbMonths, qOverload<int>(&QComboBox::activated), this, [this] { cbMonthsChange(); });
    connect(cbYears, qOverload<int>(&QComboBox::activated), this, [this] { cbYearsChange(); });
    connect(cbDate, &ui::DateEdit::dateChanged, this, [this] {
        if (!setting_) cbDateChange();
    });
}

void TFrSelMonth::FillYears(int year) { FillYearList(cbYears, year); }

void TFrSelMonth::SelectYear(int year) {
    if (!SelectYearEntry(cbYears, year)) FillYears(year);
}

void TFrSelMonth::SetPeriod(const QDate& date) { SetPeriod2(date.month(), date.year()); }

void TFrSelMonth::SetPeriod2(int month, int year) {
    FillYears(year);
    cbMonths->setCurrentIndex(month >= 1 && month <= 12 ? month - 1 : 0);
    ShowDates();
}

int TFrSelMonth::Month() const { return cbMonths->currentText().toInt(); }
int TFrSelMonth::Year() const { return cbYears->currentText().toInt(); }

QDateTime TFrSelMonth::VanDate() const { return QDateTime(QDate(Year(), Month(), 1), QTime(0, 0)); }

// For February 2024 this is 1 February plus 28 days, so 29 February, at the last millisecond of
// the day.
QDateTime TFrSelMonth::TotDate() const {
    const QDate first(Year(), Month(), 1);
    return QDateTime(first.addDays(first.daysInMonth() - 1), QTime(23, 59, 59, 999));
}

void TFrSelMonth::ShowDates() {
    // The constructor leaves the year list empty. Its text then converts to 0, and there is no
    // date to show until SetPeriod or SetPeriod2 has filled it.
    if (Year() <= 0 || Month() <= 0) return;
    EVanDate->setText(DayText(VanDate().date()));
    ETotDate->setText(DayText(TotDate().date()));
    // The calendar opens at the chosen month.
    setting_ = true;
    // setDate emits dateChanged; without the flag that would start cbDateChange, which calls this
    // method again.
    cbDate->setDate(VanDate().date());
    setting_ = false;
}

void TFrSelMonth::cbMonthsChange() { ShowDates(); }
void TFrSelMonth::cbYearsChange() { ShowDates(); }

// A picked day only selects its month: 17 May 2024 selects 5 and 2024, after which ShowDates moves
// cbDate to 1 May.
void TFrSelMonth::cbDateChange() {
    const QDate picked = cbDate->date();
    SelectYear(picked.year());
    cbMonths->setCurrentIndex(picked.month() - 1);
    ShowDates();
}

// ---- TFrSelPeriod ----

TFrSelPeriod::TFrSelPeriod(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrSelPeriod"));
    cbPeriods = NumberList(this, "cbPeriods", 45);
    cbYears = NumberList(this, "cbYears", 65);
    cbDate = CalendarDate(this);
    EVanDate = SelPeriodDateText(this, "EVanDate");
    ETotDate = SelPeriodDateText(this, "ETotDate");
    GBox = FrameRow(this, QStringLiteral("Periode:"), cbPeriods, cbYears, cbDate, EVanDate, ETotDate);

    connect(cbPeriods, qOverload<int>(&QComboBox::activated), this, [this] { cbPeriodsChange(); });
    connect(cbYears, qOverload<int>(&QComboBox::activated), this, [this] { cbYearsChange(); });
    connect(cbDate, &ui::DateEdit::dateChanged, this, [this] {
        if (!setting_) cbDateChange();
    });
}

void TFrSelPeriod::SetCaption(const QString& caption) { GBox->setTitle(caption); }

// Takes the number from GetPeriod and lowers it until that period begins on or before the date,
// stopping at 1. The year stays fixed, so the search does not go back into the previous year.
int TFrSelPeriod::PeriodOf(const QDate& date) {
    const int year = YearOf(date);
    int period = TFCvsComProc::GetPeriod(date);
    // Where a period is cut short (2020: period 13 ends on 31 December), the day belongs to
    // the period before.
    while (period > 1 && date < TFCvsComProc::PeriodBeginDate(year, period)) --period;
    return period;
}

int TFrSelPeriod::YearOf(const QDate& date) { return TFCvsComProc::GetYearofPeriod(date); }

void TFrSelPeriod::FillYears(int year) { FillYearList(cbYears, year); }

void TFrSelPeriod::SelectYear(int year) {
    if (!SelectYearEntry(cbYears, year)) FillYears(year);
}

// Thirteen periods cover 52 weeks, and a 53rd week needs a fourteenth: 2020 gets 14 entries, 2021
// gets 13. The selected position is kept if it still exists, else period 1 is taken. Callers
// follow with SelectPeriod, which checks against the number of entries and so needs this list to
// be filled first.
void TFrSelPeriod::FillPeriods(int year) {
    const int periods = isoweek::WeeksInYear(year) == 53 ? 14 : 13;
    const int previous = cbPeriods->currentIndex();
    if (cbPeriods->count() != periods) {
        cbPeriods->clear();
        for (int p = 1; p <= periods; ++p) cbPeriods->addItem(QString::number(p));
    }
    cbPeriods->setCurrentIndex(previous >= 0 && previous < periods ? previous : 0);
}

void TFrSelPeriod::SelectPeriod(int period) {
    cbPeriods->setCurrentIndex(period >= 1 && period <= cbPeriods->count() ? period - 1 : 0);
}

void TFrSelPeriod::SetPeriod(const QDate& date) {
    // The year list follows the period's year and not date.year(). The two can differ around New
    // Year: the Monday of week 1 of 2020 is 30 December 2019.
    const int year = YearOf(date);
    FillYears(year);
    FillPeriods(year);
    SelectPeriod(PeriodOf(date));
    ShowDates();
}

// Goes by way of the week's Monday, so week 10 selects period 3, which covers weeks 9 to 12.
void TFrSelPeriod::SetPeriod2(int week, int year) { SetPeriod(isoweek::Monday(year, week)); }

int TFrSelPeriod::Period() const { return cbPeriods->currentText().toInt(); }
int TFrSelPeriod::Year() const { return cbYears->currentText().toInt(); }
QDate TFrSelPeriod::VanDate() const { return TFCvsComProc::PeriodBeginDate(Year(), Period()); }
QDate TFrSelPeriod::TotDate() const { return TFCvsComProc::PeriodEndDate(Year(), Period()); }

void TFrSelPeriod::ShowDates() {
    if (Year() <= 0 || Period() <= 0) return;
    EVanDate->setText(DayText(VanDate()));
    ETotDate->setText(DayText(TotDate()));
    setting_ = true;
    cbDate->setDate(VanDate());
    setting_ = false;
}

void TFrSelPeriod::cbPeriodsChange() { ShowDates(); }

// A new year starts again at period 1, whereas the month frame keeps its month. Index -1 keeps
// FillPeriods from carrying the old position over.
void TFrSelPeriod::cbYearsChange() {
    cbPeriods->setCurrentIndex(-1);
    FillPeriods(Year());
    SelectPeriod(1);
    ShowDates();
}

void TFrSelPeriod::cbDateChange() {
    const QDate picked = cbDate->date();
    const int year = YearOf(picked);
    SelectYear(year);
    FillPeriods(year);
    SelectPeriod(PeriodOf(picked));
    ShowDates();
}

// ---- TFSelPeriods ----

TFSelPeriods::TFSelPeriods(QWidget* parent, const QDate& today) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSelPeriods"));
    setWindowTitle(QStringLiteral("Selecteer periode"));
    FrSelPeriodVan = new TFrSelPeriod(this);
    FrSelPeriodVan->setObjectName(QStringLiteral("FrSelPeriodVan"));
    FrSelPeriodVan->SetCaption(QStringLiteral("Van:"));
    FrSelPeriodTot = new TFrSelPeriod(this);
    FrSelPeriodTot->setObjectName(QStringLiteral("FrSelPeriodTot"));
    FrSelPeriodTot->SetCaption(QStringLiteral("Tot en met:"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSelPeriodVan);
    layout->addWidget(FrSelPeriodTot);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
    // Only the year of today counts. The range runs from the period with week 1 to the period with
    // the last week: for 2024 these are the Mondays 1 January and 23 December, so periods 1 to 13.
    const int year = today.year();
    FrSelPeriodVan->SetPeriod(isoweek::Monday(year, 1));
    FrSelPeriodTot->SetPeriod(isoweek::Monday(year, isoweek::WeeksInYear(year)));
}

// The frames are not reset before the dialog opens, so a dialog that is used again shows the
// choices left in it, even after a cancel.
bool TFSelPeriods::GetPeriod(int& vanPeriod, int& vanJaar, int& totPeriod, int& totJaar) {
    Accept = false;
    ShowModal();
    if (Accept) {
        vanPeriod = FrSelPeriodVan->Period();
        vanJaar = FrSelPeriodVan->Year();
        totPeriod = FrSelPeriodTot->Period();
        totJaar = FrSelPeriodTot->Year();
    }
    return Accept;
}

QDate TFSelPeriods::VanDate() const { return FrSelPeriodVan->VanDate(); }
QDate TFSelPeriods::TotDate() const { return FrSelPeriodTot->TotDate(); }
