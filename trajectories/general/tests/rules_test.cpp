// Tests of the general-trajectory rules: the status a closing editor writes, the two hour budgets
// in whole minutes, the row colour of a trajectory and the amounts typed.
#include "trajectories/general/alg_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace algtraject;

// Calls the rule functions directly, without a form or a database, and compares what they return
// with tables of cases. A failing row is named through SCOPED_TRACE, so the loops use EXPECT and
// carry on to the next row. The status and budget tables use fixed dates that are passed in, while
// the row colour table is built around the current date. Budgets are compared in whole minutes and
// amounts in ten-thousandths, so no comparison depends on binary fractions.
TEST(GeneralRules, StatusWhenTheEditorCloses) {
    const QDate today(2026, 3, 29);  // the last Sunday of March
    struct Case {
        const char* name;
        bool rejected, finished;
        QDate begin;
        int status;
    } cases[] = {
        {"begin tomorrow", false, false, today.addDays(1), Intake},
        {"begin today", false, false, today, Actief},
        {"begun last year", false, false, QDate(2025, 12, 31), Actief},
        {"no begin", false, false, QDate(), Actief},
        {"rejected before its begin", true, false, today.addDays(1), Afgewezen},
        {"finished", false, true, today.addDays(-10), Inactief},
        {"finished before its begin", false, true, today.addDays(30), Inactief},
        {"both marks: rejected wins", true, true, today, Afgewezen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusOnClose(c.rejected, c.finished, c.begin, today), c.status);
    }
    EXPECT_EQ(StatusText(Intake), "Intake");
    EXPECT_EQ(StatusText(Opdracht), "Opdracht");
    EXPECT_EQ(StatusText(Afgewezen), "Afgewezen");
    EXPECT_EQ(StatusText(Actief), "Actief");
    EXPECT_EQ(StatusText(Inactief), "Inactief");
    // A number outside the known statuses gives an empty text, not a neighbouring name or a
    // failure.
    EXPECT_EQ(StatusText(5), "");
}

TEST(GeneralRules, BudgetsFollowEachOtherInWholeMinutes) {
    // The week budget is the trajectory budget times 7 divided by the number of days. Four weeks:
    // 2400 * 7 / 28 = 600 minutes. Ten days: 440 * 7 / 10 = 308 minutes, which is 5:08. Equal
    // dates span zero days, so the budget is returned unchanged instead of being divided, and
    // reversed dates count as the same span.
    struct Case {
        const char* name;
        QDate begin, end;
        int trajectMinutes;  // typed as the trajectory budget
        int weekMinutes;     // the week budget it gives
    } fromTraject[] = {
        {"four weeks, 40 hours", QDate(2026, 1, 1), QDate(2026, 1, 29), 40 * 60, 10 * 60},
        {"equal dates: the same budget", QDate(2026, 10, 25), QDate(2026, 10, 25), 7 * 60 + 20, 7 * 60 + 20},
        {"dates the wrong way round", QDate(2026, 1, 29), QDate(2026, 1, 1), 40 * 60, 10 * 60},
        {"three weeks over week 53", QDate(2026, 12, 21), QDate(2027, 1, 11), 22 * 60, 7 * 60 + 20},
        {"a month end to the next", QDate(2026, 1, 31), QDate(2026, 2, 28), 29 * 60 + 20, 7 * 60 + 20},
        {"ten days, 7:20: rounded minutes", QDate(2026, 3, 20), QDate(2026, 3, 30), 7 * 60 + 20, 5 * 60 + 8},
    };
    for (const Case& c : fromTraject) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WeekBudget(c.trajectMinutes, c.begin, c.end), c.weekMinutes);
    }
    // The way back multiplies: 440 * 10 / 7 = 628.57, rounded to 629 minutes or 10:29. Equal dates
    // give 0 here but the full budget in the other direction, so the two functions are not each
    // other's inverse for an empty period.
    struct Back {
        const char* name;
        QDate begin, end;
        int weekMinutes;
        int trajectMinutes;
    } fromWeek[] = {
        {"four weeks of 10 hours", QDate(2026, 1, 1), QDate(2026, 1, 29), 10 * 60, 40 * 60},
        {"equal dates: no weeks", QDate(2026, 10, 25), QDate(2026, 10, 25), 7 * 60 + 20, 0},
        {"ten days of 7:20 a week", QDate(2026, 3, 20), QDate(2026, 3, 30), 7 * 60 + 20, 10 * 60 + 29},
        {"no dates", QDate(), QDate(), 60, 0},
    };
    for (const Back& c : fromWeek) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrajectBudget(c.weekMinutes, c.begin, c.end), c.trajectMinutes);
    }
    // 7.333333 hours is 439.99998 minutes, so the conversion has to round; cutting off would lose
    // a minute.
    EXPECT_EQ(Minutes(7.333333), 440);
    EXPECT_EQ(Minutes(Hours(440)), 440);
}

TEST(GeneralRules, RowColourByPeriodWithARejectedCurrentTrajectoryInRed) {
    // RowKind takes no reference date, so the periods are laid around the current one. Both the
    // begin and the end date count as current.
    const QDate today = QDate::currentDate();
    struct Case {
        const char* name;
        QDate begin, end;
        int status;
        int kind;
    } cases[] = {
        {"current", today.addDays(-5), today.addDays(5), Actief, 1},
        {"ends today", today.addMonths(-1), today, Actief, 1},
        {"begins today", today, today.addMonths(3), Intake, 1},
        {"future", today.addDays(1), today.addMonths(3), Intake, 2},
        {"past", today.addMonths(-6), today.addDays(-1), Inactief, 0},
        {"rejected and current", today.addDays(-5), today.addDays(5), Afgewezen, 0},
        {"rejected and future", today.addDays(5), today.addDays(50), Afgewezen, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RowKind(c.begin, c.end, c.status), c.kind);
    }
    EXPECT_EQ(RowColour(0), QColor(255, 81, 81));
    EXPECT_EQ(RowColour(1), QColor(Qt::darkGreen));
    EXPECT_EQ(RowColour(2), QColor(13, 83, 134));
}

TEST(GeneralRules, AmountsAreReadExactlyInTheDutchNotation) {
    struct Case {
        const char* text;
        // No value means the text is refused, whereas an empty text is a valid zero. The point
        // groups thousands and the comma starts the decimals: "0,005" is 50 ten-thousandths.
        std::optional<qint64> raw;  // ten-thousandths
    } cases[] = {
        {"33,33", 333300}, {"2.450,00", 24500000}, {"  72,35 ", 723500}, {"", 0}, {"0,005", 50},
        {"twaalf", std::nullopt}, {"12,34,5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<db::Currency> got = ParseAmount(QString::fromUtf8(c.text));
        // This must stop the test on a mismatch, because the next line reads c.raw on the strength
        // of got alone.
        ASSERT_EQ(got.has_value(), c.raw.has_value());
        if (got) { EXPECT_EQ(got->Raw(), *c.raw); }
    }
    EXPECT_EQ(AmountText(db::Currency::FromString(u"1833.33")), "1.833,33");
}

}  // namespace
