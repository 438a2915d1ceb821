// Week pickers: the ISO-week frame and the dialogs of one week and of a range of weeks.
#include "core/ui/sel_week.h"

#include "core/ui/edit_common.h"
#include "platform/ui/icons.h"
#include "platform/ui/date_edit.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

// Lets the user choose an ISO week, or a range of two weeks, by lists or by calendar. The frame
// keeps its choice twice: the lists hold week and year, and the hidden cbDate holds the Wednesday
// of that week. Week and Year read the lists, while VanDate and TotDate read cbDate, so each
// change of one side must be carried to the other. List choices do this through DateFromLists and
// calendar picks through cbDateChange. The isoweek functions do the arithmetic, and
// CalendarButtonFor also serves the month and period frames.
TFSelWeek* FSelWeek = nullptr;
TFSelWeekPeriod* FSelWeekPeriod = nullptr;

namespace isoweek {

// The ISO year can differ from the calendar year: 30 December 2024 lies in week 1 of 2025. An
// invalid date gives 0.
int WeekYear(const QDate& date) {
    int year = 0;
    date.weekNumber(&year);
    return year;
}

int WeeksInYear(int weekYear) {
    // 28 December always lies in the last week of its year.
    return QDate(weekYear, 12, 28).weekNumber();
}

// Goes back from 4 January to its Monday and adds whole weeks. For 2026, 4 January is a Sunday, so
// week 1 starts on 29 December 2025 and week 10 on 2 March. The week is not limited: a number past
// the last week runs on into the next year.
QDate Monday(int weekYear, int week) {
    const QDate jan4(weekYear, 1, 4);  // always in week 1
    return jan4.addDays(1 - jan4.dayOfWeek()).addDays(7 * (week - 1));
}

// Stays within the same Monday-to-Sunday week: a Monday moves 2 days forward, a Sunday 4 days
// back.
QDate Wednesday(const QDate& date) { return date.addDays(3 - date.dayOfWeek()); }

}  // namespace isoweek

namespace {

int ItemNumber(const QComboBox* combo) { return combo->currentText().toInt(); }

QComboBox* SelWeekNumberList(QWidget* parent, const char* name, int width) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMaxVisibleItems(15);
    combo->setMinimumWidth(width);
    return combo;
}

}  // namespace

// The editor is hidden and only stores the date. A picked day is put into it with setDate, and its
// dateChanged signal then tells the owning frame.
QToolButton* CalendarButtonFor(QWidget* parent, ui::DateEdit* date) {
    date->hide();
    auto* button = new QToolButton(parent);
    button->setObjectName(date->objectName() + QStringLiteral("Button"));
    button->setIcon(ui::Icons::Get(QStringLiteral("calendar")));
    button->setToolTip(QStringLiteral("Kies een datum"));
    QObject::connect(button, &QToolButton::clicked, date, [button, date] {
        auto* calendar = new QCalendarWidget(button);
        calendar->setObjectName(QStringLiteral("ui_calendarPopup"));
        // The popup flag makes the calendar a window of its own although the button is its parent,
        // so it is placed in global coordinates below.
        calendar->setWindowFlags(Qt::Popup);
        calendar->setAttribute(Qt::WA_DeleteOnClose);
        calendar->setFirstDayOfWeek(Qt::Monday);
        calendar->setLocale(QLocale(QLocale::Dutch, QLocale::Netherlands));
        calendar->setSelectedDate(date->date());
        auto pick = [calendar, date](const QDate& day) {
            // With WA_DeleteOnClose, close only schedules the deletion, so the calendar still
            // exists while this handler finishes.
            calendar->close();
            date->setDate(day);
        };
        QObject::connect(calendar, &QCalendarWidget::clicked, calendar, pick);
        // clicked covers the mouse and activated the Enter key. A double click can send both, and
        // the second call then just sets the same day again.
        QObject::connect(calendar, &QCalendarWidget::activated, calendar, pick);
        calendar->move(button->mapToGlobal(QPoint(0, button->height())));
        calendar->show();
    });
    return button;
}

TFrSelWeek::TFrSelWeek(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrSelWeek"));
    LCaption = new QLabel(QStringLiteral("Week:"), this);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    cbWeeks = SelWeekNumberList(this, "cbWeeks", 50);
    cbYears = SelWeekNumberList(this, "cbYears", 65);
    cbDate = new ui::DateEdit(this);
    cbDate->setObjectName(QStringLiteral("cbDate"));
    bCalendar = CalendarButtonFor(this, cbDate);
    LCaption->setBuddy(cbWeeks);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(LCaption);
    row->addWidget(cbWeeks);
    row->addWidget(cbYears);
    row->addWidget(cbDate);
    row->addWidget(bCalendar);
    row->addStretch();

    connect(cbWeeks, qOverload<int>(&QComboBox::activated), this, [this] { cbWeeksCloseUp(); });
    connect(cbYears, qOverload<int>(&QComboBox::activated), this, [this] { cbYearsCloseUp(); });
    connect(cbDate, &ui::DateEdit::dateChanged, this, [this] {
        if (!setting_) cbDateChange();
    });
}

void TFrSelWeek::SetCaption(const QString& caption) { LCaption->setText(caption); }

// Moves cbDate without starting cbDateChange, which would otherwise run for dates the frame sets
// itself.
void TFrSelWeek::PutDate(const QDate& date) {
    setting_ = true;
    cbDate->setDate(date);
    setting_ = false;
}

void TFrSelWeek::FillYears(int year) {
    cbYears->clear();
    for (int y = year + 1; y >= year - 10; --y) cbYears->addItem(QString::number(y));
    cbYears->setCurrentIndex(1);
}

// Keeps the selected week if the year has it, else takes the last one: week 53 of 2020 becomes
// week 52 in 2021. cbYearsCloseUp relies on this, as it selects no week itself.
void TFrSelWeek::FillWeeks(int year) {
    const int previous = cbWeeks->currentIndex();
    const int weeks = isoweek::WeeksInYear(year);
    if (cbWeeks->count() != weeks) {
        cbWeeks->clear();
        for (int w = 1; w <= weeks; ++w) cbWeeks->addItem(QString::number(w));
    }
    cbWeeks->setCurrentIndex(previous >= 0 && previous < weeks ? previous : weeks - 1);
}

void TFrSelWeek::SelectWeek(int week) {
    cbWeeks->setCurrentIndex(week >= 1 && week <= cbWeeks->count() ? week - 1 : 0);
}

void TFrSelWeek::SetWeekYear(const QDate& date) {
    // Week and year are both taken from the Wednesday. For Friday 1 January 2027 that is 30
    // December 2026, so the lists show week 53 of 2026.
    const QDate wednesday = isoweek::Wednesday(date);
    const int year = isoweek::WeekYear(wednesday);
    FillYears(year);
    FillWeeks(year);
    SelectWeek(wednesday.weekNumber());
    PutDate(wednesday);
}

void TFrSelWeek::SetWeekYear2(int week, int year) {
    FillYears(year);
    FillWeeks(year);
    SelectWeek(week);
    // Reads Week() back instead of using the argument: SelectWeek turns a week outside the list
    // into week 1, and cbDate must agree with that.
    PutDate(isoweek::Monday(year, Week()).addDays(2));
}

void TFrSelWeek::DateFromLists() {
    if (cbWeeks->currentIndex() < 0 || cbYears->currentIndex() < 0) return;
    PutDate(isoweek::Monday(Year(), Week()).addDays(2));
}

void TFrSelWeek::cbWeeksCloseUp() { DateFromLists(); }

void TFrSelWeek::cbYearsCloseUp() {
    FillWeeks(Year());
    DateFromLists();
}

void TFrSelWeek::cbDateChange() {
    const QDate wednesday = isoweek::Wednesday(cbDate->date());
    const int year = isoweek::WeekYear(wednesday);
    const int newest = cbYears->count() > 0 ? cbYears->itemText(0).toInt() : 0;
    const int oldest = cbYears->count() > 0 ? cbYears->itemText(cbYears->count() - 1).toInt() : 0;
    // The years descend by one, so the distance from the newest is the index: with 2025 on top,
    // 2022 is at index 3. A year outside the list rebuilds it.
    if (cbYears->count() == 0 || year > newest || year < oldest) FillYears(year);
    else cbYears->setCurrentIndex(newest - year);
    FillWeeks(year);
    SelectWeek(wednesday.weekNumber());
    PutDate(wednesday);
}

int TFrSelWeek::Week() const { return ItemNumber(cbWeeks); }
int TFrSelWeek::Year() const { return ItemNumber(cbYears); }

// Counts back from the weekday of cbDate to Monday; TotDate counts forward to the last millisecond
// of Sunday. This holds for whatever weekday cbDate has.
QDateTime TFrSelWeek::VanDate() const {
    const QDate d = cbDate->date();
    return QDateTime(d.addDays(1 - d.dayOfWeek()), QTime(0, 0));
}

QDateTime TFrSelWeek::TotDate() const {
    const QDate d = cbDate->date();
    return QDateTime(d.addDays(7 - d.dayOfWeek()), QTime(23, 59, 59, 999));
}

// ---- TFSelWeek ----

TFSelWeek::TFSelWeek(QWidget* parent, const QDate& today) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSelWeek"));
    setWindowTitle(QStringLiteral("Selecteer week"));
    FrSelWeek1 = new TFrSelWeek(this);
    FrSelWeek1->setObjectName(QStringLiteral("FrSelWeek1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrSelWeek1);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);  // the lists take Enter as their choice
    FrSelWeek1->SetWeekYear(today);
}

// Returns only whether a week was accepted; the caller then reads it with Week, Jaar, VanDate and
// TotDate. The frame keeps its last choice for the next call.
bool TFSelWeek::GetWeek() {
    Accept = false;
    ShowModal();
    return Accept;
}

int TFSelWeek::Week() const { return FrSelWeek1->Week(); }
int TFSelWeek::Jaar() const { return FrSelWeek1->Year(); }
QDateTime TFSelWeek::VanDate() const { return FrSelWeek1->VanDate(); }
QDateTime TFSelWeek::TotDate() const { return FrSelWeek1->TotDate(); }

// ---- TFSelWeekPeriod ----

TFSelWeekPeriod::TFSelWeekPeriod(QWidget* parent, const QDate& today) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFSelWeekPeriod"));
    setWindowTitle(QStringLiteral("Selecteer periode (weken)"));
    auto* group = new QGroupBox(QStringLiteral("Periode"), this);
    FrSelWeek1 = new TFrSelWeek(group);
    FrSelWeek1->setObjectName(QStringLiteral("FrSelWeek1"));
    FrSelWeek1->SetCaption(QStringLiteral("Van week (incl.):"));
    FrSelWeek2 = new TFrSelWeek(group);
    FrSelWeek2->setObjectName(QStringLiteral("FrSelWeek2"));
    FrSelWeek2->SetCaption(QStringLiteral("t/m week (incl.):"));
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(FrSelWeek1);
    inner->addWidget(FrSelWeek2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
    // The default range is the four full weeks before the current one: on 13 May 2026, in week 20,
    // it runs from week 16 to week 19.
    FrSelWeek2->SetWeekYear(today.addDays(-7));
    FrSelWeek1->SetWeekYear(today.addDays(-28));
}

bool TFSelWeekPeriod::GetPeriod(int& vanWeek, int& vanJaar, int& totWeek, int& totJaar) {
    Accept = false;
    ShowModal();
    if (Accept) {
        vanWeek = FrSelWeek1->Week();
        vanJaar = FrSelWeek1->Year();
        totWeek = FrSelWeek2->Week();
        totJaar = FrSelWeek2->Year();
    }
    return Accept;
}
