// Tests of the date, week, month and period pickers and of the time editor, driven offscreen as
// a user would: lists chosen, calendar dates picked, dialogs accepted, cancelled and closed.
#include "core/ui/fr_edit_time.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "core/ui/sel_week.h"

#include "platform/ui/date_edit.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>

namespace {

namespace drive = ui::drive;

QStringList Items(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

QDateTime At(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms));
}

using PickersTest = uitest::UiTest;

TEST_F(PickersTest, WeekFrameShowsTheIsoWeekOfADate) {
    struct Case {
        QDate date;
        int week, year, weeksInList;
        QDate wednesday;
        QDateTime van, tot;
    };
    const Case cases[] = {
        // A Thursday on 1 January: week 1 of its own year, begun in December.
        {QDate(2026, 1, 1), 1, 2026, 53, QDate(2025, 12, 31), At(2025, 12, 29), At(2026, 1, 4, 23, 59, 59, 999)},
        // A Friday on 1 January: the last week of the year before, which has 53 weeks.
        {QDate(2021, 1, 1), 53, 2020, 53, QDate(2020, 12, 30), At(2020, 12, 28), At(2021, 1, 3, 23, 59, 59, 999)},
        // A Monday at the end of December that is already week 1 of the next year.
        {QDate(2024, 12, 30), 1, 2025, 52, QDate(2025, 1, 1), At(2024, 12, 30), At(2025, 1, 5, 23, 59, 59, 999)},
        // A Sunday: the week it ends.
        {QDate(2025, 6, 15), 24, 2025, 52, QDate(2025, 6, 11), At(2025, 6, 9), At(2025, 6, 15, 23, 59, 59, 999)},
    };
    TFrSelWeek frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        frame.SetWeekYear(c.date);
        EXPECT_EQ(frame.Week(), c.week);
        EXPECT_EQ(frame.Year(), c.year);
        EXPECT_EQ(frame.cbWeeks->count(), c.weeksInList);
        EXPECT_EQ(frame.cbDate->date(), c.wednesday);
        EXPECT_EQ(frame.VanDate(), c.van);
        EXPECT_EQ(frame.TotDate(), c.tot);
        // Year list: the year after down to ten years back, the week-year selected.
        EXPECT_EQ(frame.cbYears->count(), 12);
        EXPECT_EQ(frame.cbYears->itemText(0), QString::number(c.year + 1));
        EXPECT_EQ(frame.cbYears->currentIndex(), 1);
    }
    frame.SetWeekYear2(53, 2026);
    EXPECT_EQ(frame.cbDate->date(), QDate(2026, 12, 30));
    EXPECT_EQ(frame.TotDate(), At(2027, 1, 3, 23, 59, 59, 999));
}

TEST_F(PickersTest, WeekFrameFollowsTheListsAndTheCalendar) {
    TFrSelWeek frame;
    frame.show();
    frame.SetWeekYear2(53, 2020);
    // Week 53, then a 52-week year: the last week there.
    drive::Choose(frame.cbYears, "2019");
    EXPECT_EQ(frame.Week(), 52);
    EXPECT_EQ(frame.cbWeeks->count(), 52);
    EXPECT_EQ(frame.cbDate->date(), QDate(2019, 12, 25));
    // A week chosen from the list moves the calendar to its Wednesday.
    drive::Choose(frame.cbWeeks, "10");
    EXPECT_EQ(frame.cbDate->date(), QDate(2019, 3, 6));
    EXPECT_EQ(frame.VanDate(), At(2019, 3, 4));
    // Back to a 53-week year keeps week 10.
    drive::Choose(frame.cbYears, "2020");
    EXPECT_EQ(frame.Week(), 10);
    EXPECT_EQ(frame.cbWeeks->count(), 53);

    // A picked date inside the year list selects its week-year in the list as it stands ...
    const QStringList years = Items(frame.cbYears);
    frame.cbDate->setDate(QDate(2015, 1, 1));  // Thursday: week 1 of 2015
    EXPECT_EQ(Items(frame.cbYears), years);
    EXPECT_EQ(frame.Year(), 2015);
    EXPECT_EQ(frame.Week(), 1);
    EXPECT_EQ(frame.cbDate->date(), QDate(2014, 12, 31));
    // ... one two decades back rebuilds the list around it.
    frame.cbDate->setDate(QDate(1999, 6, 1));
    EXPECT_EQ(frame.cbYears->itemText(0), "2000");
    EXPECT_EQ(frame.Year(), 1999);
    EXPECT_EQ(frame.Week(), 22);
}

TEST_F(PickersTest, MonthFrameShowsItsFirstAndLastDay) {
    TFrSelMonth frame;
    frame.show();
    struct Case {
        int month, year;
        const char *van, *tot;
    };
    for (const Case& c : {Case{2, 2024, "01-02-2024", "29-02-2024"}, Case{2, 2023, "01-02-2023", "28-02-2023"},
                          Case{12, 2025, "01-12-2025", "31-12-2025"}, Case{13, 2025, "01-01-2025", "31-01-2025"}}) {
        SCOPED_TRACE(c.van);
        frame.SetPeriod2(c.month, c.year);
        EXPECT_EQ(frame.EVanDate->text(), c.van);
        EXPECT_EQ(frame.ETotDate->text(), c.tot);
    }
    frame.SetPeriod(QDate(2024, 2, 10));
    EXPECT_EQ(frame.VanDate(), At(2024, 2, 1));
    EXPECT_EQ(frame.TotDate(), At(2024, 2, 29, 23, 59, 59, 999));
    EXPECT_EQ(frame.cbDate->date(), QDate(2024, 2, 1)) << "the calendar opens at the chosen month";

    frame.SetPeriod(QDate(2025, 5, 1));
    drive::Choose(frame.cbMonths, "11");
    EXPECT_EQ(frame.ETotDate->text(), "30-11-2025");
    frame.cbDate->setDate(QDate(2019, 7, 14));  // inside the list built around 2025
    EXPECT_EQ(frame.Year(), 2019);
    EXPECT_EQ(frame.Month(), 7);
    EXPECT_EQ(frame.cbYears->itemText(0), "2026");
    EXPECT_EQ(frame.EVanDate->text(), "01-07-2019");
    frame.cbDate->setDate(QDate(2008, 3, 3));  // older than the list: the list follows the date
    EXPECT_EQ(frame.Year(), 2008);
    EXPECT_EQ(frame.EVanDate->text(), "01-03-2008");

    // Beside the year stands a whole calendar button, not a squeezed date box; a day picked in
    // its calendar chooses that day's month.
    EXPECT_FALSE(frame.cbDate->isVisible());
    auto* button = frame.findChild<QToolButton*>("cbDateButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_GE(button->width(), button->sizeHint().width());
    drive::Click(button);
    auto* calendar = button->findChild<QCalendarWidget*>("ui_calendarPopup");
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2008, 3, 1));
    emit calendar->clicked(QDate(2024, 10, 27));
    EXPECT_EQ(frame.Month(), 10);
    EXPECT_EQ(frame.Year(), 2024);
    EXPECT_EQ(frame.ETotDate->text(), "31-10-2024");
}

TEST_F(PickersTest, PeriodFrameHasFourWeekPeriodsWithWeek53AsPeriod14) {
    struct Case {
        QDate date;
        int period, year, periodsInList;
        QDate van, tot;
    };
    const Case cases[] = {
        {QDate(2026, 6, 15), 7, 2026, 14, QDate(2026, 6, 15), QDate(2026, 7, 12)},
        // Week 53 is its own period, listed in years that have it.
        {QDate(2026, 12, 31), 14, 2026, 14, QDate(2026, 12, 28), QDate(2027, 1, 3)},
        {QDate(2027, 1, 2), 14, 2026, 14, QDate(2026, 12, 28), QDate(2027, 1, 3)},
        {QDate(2025, 12, 31), 1, 2026, 14, QDate(2025, 12, 29), QDate(2026, 1, 25)},
        // 2020: period 13 ends on 31 December, period 14 holds the rest of week 53.
        {QDate(2020, 12, 31), 13, 2020, 14, QDate(2020, 11, 30), QDate(2020, 12, 31)},
        {QDate(2021, 1, 2), 14, 2020, 14, QDate(2021, 1, 1), QDate(2021, 1, 3)},
        {QDate(2019, 12, 29), 13, 2019, 13, QDate(2019, 12, 2), QDate(2019, 12, 29)},
        {QDate(2019, 12, 30), 1, 2020, 14, QDate(2019, 12, 30), QDate(2020, 1, 26)},
        {QDate(2035, 3, 1), 3, 2035, 13, QDate(2035, 2, 26), QDate(2035, 3, 25)},
    };
    TFrSelPeriod frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        frame.SetPeriod(c.date);
        EXPECT_EQ(frame.Period(), c.period);
        EXPECT_EQ(frame.Year(), c.year);
        EXPECT_EQ(frame.cbPeriods->count(), c.periodsInList);
        EXPECT_EQ(frame.VanDate(), c.van);
        EXPECT_EQ(frame.TotDate(), c.tot);
        EXPECT_EQ(frame.EVanDate->text(), c.van.toString("dd-MM-yyyy"));
        EXPECT_EQ(frame.ETotDate->text(), c.tot.toString("dd-MM-yyyy"));
        EXPECT_TRUE(c.date >= frame.VanDate() && c.date <= frame.TotDate());
        EXPECT_EQ(frame.cbYears->itemText(0), QString::number(c.year + 1)) << "years follow the date, not a fixed range";
    }
    frame.SetPeriod2(53, 2026);
    EXPECT_EQ(frame.Period(), 14);
    frame.SetPeriod2(5, 2026);
    EXPECT_EQ(frame.Period(), 2);
}

TEST_F(PickersTest, PeriodFrameYearChangeAndCalendar) {
    TFrSelPeriod frame;
    frame.show();
    frame.SetPeriod(QDate(2026, 12, 31));  // period 14 of 2026
    drive::Choose(frame.cbYears, "2025");
    EXPECT_EQ(frame.Period(), 1) << "a new year starts at its first period";
    EXPECT_EQ(frame.cbPeriods->count(), 13);
    EXPECT_EQ(frame.EVanDate->text(), "30-12-2024");
    drive::Choose(frame.cbPeriods, "13");
    EXPECT_EQ(frame.ETotDate->text(), "28-12-2025");
    EXPECT_EQ(frame.cbDate->date(), QDate(2025, 12, 1)) << "the calendar opens at the period";
    frame.cbDate->setDate(QDate(2020, 12, 29));
    EXPECT_EQ(frame.Year(), 2020);
    EXPECT_EQ(frame.Period(), 13);
    EXPECT_EQ(frame.cbPeriods->count(), 14);
    frame.cbDate->setDate(QDate(2040, 2, 1));  // far beyond the list: the list moves along
    EXPECT_EQ(frame.Year(), 2040);
    EXPECT_EQ(frame.Period(), 2);
}

TEST_F(PickersTest, PeriodDialogOffersYearsAroundToday) {
    for (const QDate today : {QDate::currentDate(), QDate(2031, 3, 5)}) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        TFSelPeriods dlg(nullptr, today);
        for (TFrSelPeriod* frame : {dlg.FrSelPeriodVan, dlg.FrSelPeriodTot}) {
            EXPECT_EQ(frame->Year(), today.year());
            EXPECT_EQ(frame->cbYears->itemText(0), QString::number(today.year() + 1));
        }
        EXPECT_EQ(dlg.FrSelPeriodVan->Period(), 1);
        EXPECT_EQ(dlg.VanDate(), isoweek::Monday(today.year(), 1));
        EXPECT_EQ(dlg.TotDate(), QDate(today.year(), 12, 28).addDays(7 - QDate(today.year(), 12, 28).dayOfWeek()))
            << "the to frame ends with the year's last ISO week";
    }
}

// How a test closes a dialog, and whether that accepts it.
struct CloseWay {
    const char* name;
    std::function<void(ui::Form&)> close;
    bool accepted;
};

const CloseWay kCloseWays[] = {
    {"Accepteren", [](ui::Form& f) { drive::Click(&f, "BOK"); }, true},
    {"Annuleren", [](ui::Form& f) { drive::Click(&f, "BNOK"); }, false},
    {"close button", [](ui::Form& f) { drive::CloseWindow(&f); }, false},
};

// A day typed into the date dialogs is read whole, as the data-aware date fields read it, or
// refused with their message and the text kept: the dialog stays open until the text is mended.
TEST_F(PickersTest, TypedDatesAreReadWholeOrRefused) {
    struct Case {
        const char* typed;
        QDate read;          // invalid: refused
        const char* mended;  // typed after the refusal
    };
    const Case cases[] = {
        {"31-12-2026", QDate(2026, 12, 31), nullptr},
        {"31122026", QDate(2026, 12, 31), nullptr},
        {"1-3-2026", QDate(2026, 3, 1), nullptr},
        {"29-02-2028", QDate(2028, 2, 29), nullptr},
        {"31112026", QDate(), "30112026"},
        {"3112-2026", QDate(), "31-12-2026"},
        {"29-02-2027", QDate(), "28-02-2027"},
        {"", QDate(), "01-01-2027"},
    };
    TFSelDate selDate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::ScriptedMessages msgs;
        if (!c.read.isValid())
            msgs.Expect(ui::MessageKind::Error, QStringLiteral("\"%1\" is geen geldige datum.").arg(c.typed), ui::mrOk);
        QDate date(2025, 3, 1);
        ui::ModalDriver driver;
        driver.ExpectForm<TFSelDate>([&](TFSelDate& f) {
            drive::Type(f.EBegin, QString::fromLatin1(c.typed));
            drive::Click(&f, "BOK");
            if (c.read.isValid()) return;
            EXPECT_TRUE(f.isVisible()) << "a refused day keeps the dialog open";
            EXPECT_EQ(f.EBegin->text(), QString::fromLatin1(c.typed)) << "with the text as typed";
            EXPECT_EQ(f.EBegin->date(), QDate(2025, 3, 1));
            drive::Type(f.EBegin, QString::fromLatin1(c.mended));
            drive::Click(&f, "BOK");
        });
        EXPECT_TRUE(selDate.GetDate(date));
        EXPECT_EQ(date, c.read.isValid() ? c.read : ui::DBDateEdit::ParseDate(QString::fromLatin1(c.mended)));
        EXPECT_EQ(msgs.Pending(), 0);
    }
    // The range dialog's two days the same way.
    ui::ScriptedMessages msgs;
    msgs.Expect(ui::MessageKind::Error, "\"31-13-2026\" is geen geldige datum.", ui::mrOk);
    TFSelDates selDates;
    QDate van(2025, 1, 1), tot(2025, 1, 31);
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelDates>([&](TFSelDates& f) {
        drive::Type(f.FrSelDates1->EBegin, "1-12-2026");
        drive::Type(f.FrSelDates1->EEnd, "31-13-2026");
        drive::Click(&f, "BOK");
        EXPECT_TRUE(f.isVisible());
        drive::Type(f.FrSelDates1->EEnd, "31122026");
        drive::Click(&f, "BOK");
    });
    EXPECT_TRUE(selDates.GetDate(van, tot, ""));
    EXPECT_EQ(van, QDate(2026, 12, 1));
    EXPECT_EQ(tot, QDate(2026, 12, 31));
}

TEST_F(PickersTest, DateDialogsWriteBackOnlyWhenAccepted) {
    TFSelDate selDate;
    TFSelDates selDates;
    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        ui::ModalDriver driver;
        QDate date(2025, 3, 1);
        driver.ExpectForm<TFSelDate>([&](TFSelDate& f) {
            EXPECT_EQ(f.EBegin->date(), QDate(2025, 3, 1));
            f.EBegin->setDate(QDate(2025, 4, 2));
            way.close(f);
        });
        EXPECT_EQ(selDate.GetDate(date, "Datum rapport"), way.accepted);
        EXPECT_EQ(date, way.accepted ? QDate(2025, 4, 2) : QDate(2025, 3, 1));

        QDate van(2025, 1, 1), tot(2025, 1, 31);
        driver.ExpectForm<TFSelDates>([&](TFSelDates& f) {
            EXPECT_EQ(f.windowTitle(), "Selecteer periode");
            EXPECT_EQ(f.FrSelDates1->GetBeginDate(), QDate(2025, 1, 1));
            // A reversed range is returned as it stands.
            f.FrSelDates1->SetDate(QDate(2025, 6, 30), QDate(2025, 6, 1));
            way.close(f);
        });
        EXPECT_EQ(selDates.GetDate(van, tot, ""), way.accepted);
        EXPECT_EQ(van, way.accepted ? QDate(2025, 6, 30) : QDate(2025, 1, 1));
        EXPECT_EQ(tot, way.accepted ? QDate(2025, 6, 1) : QDate(2025, 1, 31));
    }
    // Captions: the single-date dialog keeps the last title given; the range dialog takes its own.
    ui::ModalDriver driver;
    QDate date(2025, 3, 1), van, tot;
    driver.Expect([](ui::Form& f) {
        EXPECT_EQ(f.windowTitle(), "Datum rapport");
        drive::Click(&f, "BNOK");
    });
    selDate.GetDate(date);
    driver.Expect([](ui::Form& f) {
        EXPECT_EQ(f.windowTitle(), "Overzicht kilometers");
        drive::Click(&f, "BNOK");
    });
    selDates.GetDate(van, tot, "Overzicht kilometers");
}

TEST_F(PickersTest, WeekDialogsDefaultToTheseWeeksAndWriteBackOnlyWhenAccepted) {
    const QDate today(2026, 1, 14);  // Wednesday of week 3 of 2026
    TFSelWeekPeriod range(nullptr, today);
    TFSelWeek week(nullptr, today);
    EXPECT_EQ(range.FrSelWeek2->Week(), 2);
    EXPECT_EQ(range.FrSelWeek1->Week(), 51);
    EXPECT_EQ(range.FrSelWeek1->Year(), 2025);
    EXPECT_EQ(week.Week(), 3);
    EXPECT_EQ(week.Jaar(), 2026);

    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        ui::ModalDriver driver;
        int vw = -1, vj = -1, tw = -1, tj = -1;
        driver.ExpectForm<TFSelWeekPeriod>([&](TFSelWeekPeriod& f) {
            drive::Choose(f.FrSelWeek2->cbWeeks, "53");
            drive::Choose(f.FrSelWeek2->cbYears, "2026");
            way.close(f);
        });
        EXPECT_EQ(range.GetPeriod(vw, vj, tw, tj), way.accepted);
        if (way.accepted) {
            EXPECT_EQ((std::vector<int>{vw, vj, tw, tj}), (std::vector<int>{51, 2025, 53, 2026}));
        } else {
            EXPECT_EQ((std::vector<int>{vw, vj, tw, tj}), (std::vector<int>{-1, -1, -1, -1}));
        }
        driver.ExpectForm<TFSelWeek>([&](TFSelWeek& f) {
            EXPECT_EQ(f.windowTitle(), "Selecteer week");
            way.close(f);
        });
        EXPECT_EQ(week.GetWeek(), way.accepted);
        int vp = -1, vpj = -1, tp = -1, tpj = -1;
        TFSelPeriods periods(nullptr, today);
        driver.ExpectForm<TFSelPeriods>([&](TFSelPeriods& f) {
            drive::Choose(f.FrSelPeriodTot->cbPeriods, "14");
            way.close(f);
        });
        EXPECT_EQ(periods.GetPeriod(vp, vpj, tp, tpj), way.accepted);
        if (way.accepted) {
            EXPECT_EQ((std::vector<int>{vp, vpj, tp, tpj}), (std::vector<int>{1, 2026, 14, 2026}));
            EXPECT_EQ(periods.TotDate(), QDate(2027, 1, 3));
        } else {
            EXPECT_EQ((std::vector<int>{vp, vpj, tp, tpj}), (std::vector<int>{-1, -1, -1, -1}));
        }
    }
    // The dialog keeps the last choice between openings.
    EXPECT_EQ(range.FrSelWeek2->Week(), 53);
    EXPECT_EQ(week.VanDate(), At(2026, 1, 12));
    EXPECT_EQ(week.TotDate(), At(2026, 1, 18, 23, 59, 59, 999));
}

// ---- time editor ----

TEST_F(PickersTest, TimeEditorShowsHoursAndMinutesAndKeepsTheSign) {
    struct Case {
        double value;
        int hrs, min;
        const char* sign;  // caption with the sign button visible
    };
    const Case cases[] = {
        {1.5, 1, 30, "+"},
        {7.999, 8, 0, "+"},  // within half a minute below the hour
        {0, 0, 0, "+"},
        {-2.25, 2, 15, "-"},
        {-0.5, 0, 30, "-"},
        {1.0083, 1, 0, "+"},                  // 0.498 minute rounds down
        {1.0 + 119.0 / 120.0, 2, 0, "+"},     // 119.5 minutes: carried into the hour, never 01:60
        {1.0 + 117.0 / 120.0, 1, 58, "+"},    // 58.5 minutes: the tie goes to the even minute
        {1.99999, 2, 0, "+"},
        {-59.0 / 60.0, 0, 59, "-"},
        {12345.0, 9999, 59, "+"},             // the boxes' limits
    };
    TFrEditTime frame;
    frame.show();
    for (bool signVisible : {true, false}) {
        frame.SetSign(signVisible);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.value << (signVisible ? " with" : " without") << " sign button");
            frame.SetTime(c.value);
            EXPECT_EQ(frame.GetHrs(), c.hrs);
            EXPECT_EQ(frame.GetMin(), c.min);
            EXPECT_EQ(frame.eUren->text(), QStringLiteral("%1").arg(c.hrs, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(frame.eMin->text(), QStringLiteral("%1").arg(c.min, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(frame.BSign->text(), signVisible ? c.sign : "+");
            // Untouched, the exact value comes back, with its sign whether the button shows or not.
            EXPECT_DOUBLE_EQ(frame.GetTime(), c.value);
        }
    }
}

TEST_F(PickersTest, TimeEditorEditingKeepsTheSignAndTakesTheBoxes) {
    TFrEditTime frame;
    frame.SetSign(true);
    frame.show();
    frame.SetTime(-1.0083);
    drive::Focus(frame.eUren);  // touching a box makes the shown value the value
    EXPECT_DOUBLE_EQ(frame.GetTime(), -1.0);
    drive::Type(frame.eMin, "45");
    EXPECT_DOUBLE_EQ(frame.GetTime(), -1.75) << "editing a negative duration keeps it negative";
    // No sign can be typed into a box; only the button changes it.
    drive::Type(frame.eMin, "-30");
    EXPECT_EQ(frame.GetMin(), 30);
    EXPECT_DOUBLE_EQ(frame.GetTime(), -1.5);
    drive::Click(frame.BSign);
    EXPECT_EQ(frame.BSign->text(), "+");
    EXPECT_DOUBLE_EQ(frame.GetTime(), 1.5);
    drive::Click(frame.BSign);
    EXPECT_DOUBLE_EQ(frame.GetTime(), -1.5);
    // The boxes never take more than 59 minutes or 9999 hours.
    drive::Type(frame.eMin, "75");
    EXPECT_LE(frame.GetMin(), 59);
    drive::Type(frame.eUren, "123456");
    EXPECT_LE(frame.GetHrs(), 9999);
    EXPECT_DOUBLE_EQ(frame.GetTime(), -(frame.GetHrs() + frame.GetMin() / 60.0));

    // Read-only look: no spin buttons, narrower hours box, frame disabled; editable again after.
    // Either way the usual hours (three digits) show whole in the box.
    auto hoursRoom = [&frame] {
        QLineEdit* edit = frame.eUren->findChild<QLineEdit*>();
        return edit->width() - edit->fontMetrics().horizontalAdvance(QStringLiteral("000"));
    };
    frame.SetEnabled(true);
    const int editable = frame.eUren->width();
    EXPECT_GE(hoursRoom(), 0) << "editable";
    frame.SetEnabled(false);
    EXPECT_FALSE(frame.isEnabled());
    EXPECT_EQ(frame.eUren->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_LT(frame.eUren->width(), editable);
    EXPECT_GE(hoursRoom(), 0) << "read-only";
    EXPECT_EQ(frame.PSpace->width(), 18);
    frame.SetEnabled(true);
    EXPECT_TRUE(frame.isEnabled());
    EXPECT_EQ(frame.eUren->width(), editable);
}

}  // namespace
