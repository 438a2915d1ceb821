// The stacking check and the change rule of a request, on plain values.
#include "indications/requests/wmo_vot_vow.h"

#include <gtest/gtest.h>

namespace {

// Fills the struct by position, so the arguments must keep the member order of TVerzoekRegel;
// budget is false unless a case asks for it.
TVerzoekRegel Line(int id, const char* cat, const char* code, QDate b, QDate e, bool budget = false) {
    return {id, QString::fromLatin1(cat), QString::fromLatin1(code), b, e, budget};
}

// CheckStapeling returns true when the lines may stand together. Both ends of a period count as
// covered: a line up to 31 March and one from 31 March share that day and fail, while a start on 1
// April passes.
TEST(VerzoekRules, StackingOfTheSameProductInOverlappingPeriods) {
    const QDate jan(2027, 1, 1), mar(2027, 3, 31), apr(2027, 4, 1), jun(2027, 6, 30);
    struct Case {
        const char* what;
        QVector<TVerzoekRegel> lines;
        bool passes;
    };
    // The rows work in pairs that differ in one respect. The same code in overlapping periods
    // passes in category 12 and fails in 02. An empty code without the budget flag acts as a
    // wildcard: it stacks on 07A02 within category 07, and on another empty code even across 07
    // and 03.
    const Case cases[] = {
        {"aids category 12, same code, overlapping: allowed",
         {Line(1, "12", "12A01", jan, jun), Line(2, "12", "12A01", apr, jun)}, true},
        {"category 02, same code, overlapping: stacking",
         {Line(1, "02", "02A01", jan, jun), Line(2, "02", "02A01", apr, jun)}, false},
        {"category 02, other codes, overlapping: allowed",
         {Line(1, "02", "02A01", jan, jun), Line(2, "02", "02A02", apr, jun)}, true},
        {"periods that only touch on one day: stacking",
         {Line(1, "07", "07A02", jan, mar), Line(2, "07", "07A02", mar, jun)}, false},
        {"consecutive periods: allowed", {Line(1, "07", "07A02", jan, mar), Line(2, "07", "07A02", apr, jun)}, true},
        {"two budget-only lines never stack",
         {Line(1, "07", "", jan, jun, true), Line(2, "07", "", jan, jun, true)}, true},
        {"a budget-only line beside a product line: allowed",
         {Line(1, "07", "07A02", jan, jun), Line(2, "07", "", jan, jun, true)}, true},
        {"no code: the same category stacks", {Line(1, "07", "", jan, jun), Line(2, "07", "07A02", apr, jun)}, false},
        {"no code: a line without code stacks whatever its category",
         {Line(1, "07", "", jan, jun), Line(2, "03", "", apr, jun)}, false},
        {"a period inside another: stacking", {Line(1, "07", "07A02", jan, jun), Line(2, "07", "07A02", apr, apr)}, false},
        {"one line alone", {Line(1, "07", "07A02", jan, jun)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TFWMO_VOT_VOW::CheckStapeling(c.lines), c.passes);
    }
}

// Status 0 is an unchanged copy, 1 a changed line and 2 a new one. A single 1 is enough, but a 2
// counts only beside a copy or a changed line: {0, 2} is a change, {2, 2} is not, and neither is
// an empty list.
TEST(VerzoekRules, AChangeNeedsAChangedLineOrANewLineBesideTheCopies) {
    struct Case {
        QVector<int> statuses;
        bool changed;
    };
    const Case cases[] = {
        {{}, false},        {{0}, false},    {{0, 0}, false}, {{1}, true},    {{0, 1}, true},
        {{0, 2}, true},     {{2}, false},    {{2, 2}, false}, {{1, 2}, true}, {{0, 0, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.statuses.begin(), c.statuses.end())));
        EXPECT_EQ(TFWMO_VOT_VOW::HasWijziging(c.statuses), c.changed);
    }
}

}  // namespace
