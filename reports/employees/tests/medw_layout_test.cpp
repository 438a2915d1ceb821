// The employee overview chooser driven through the modal test driver: the boxes of each item,
// the time choice and title of each tab, the choice kept between openings with the report started
// for the new employee after the dialog closed, cancel starting nothing, and an item whose report
// is not registered left out.
#include "reports/employees/medw_layout.h"

#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "core/ui/sel_week.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"
#include "platform/ui/tests/ui_test_util.h"
#include "reports/launcher/overzichten.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// What a registered report handler reads from the chooser at the moment it is called. The tests
// compare these records after the dialog has returned, when the form's state may have moved on.
// The defaults stand for values a handler did not fill in, so a record made as {15, f.MwId} keeps
// empty dates and dialogOpen true.
struct MedwLayoutRun {
    int nr = -1;
    int mwId = 0;
    QDate van, tot;
    QString title;
    bool perWeek = false;
    bool dialogOpen = true;
};

// The item registry and TFOverzichten::Today are static and outlive a test, so the fixture sets
// both in SetUp and puts them back in TearDown. Today is fixed because the chooser's first year
// and first period are derived from it.
class MedwLayoutTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        saved_ = TFOverzichten::Today;
        TFOverzichten::Today = [] { return QDate(2026, 10, 25); };  // the last Sunday of October
        TFMedwLayout::ClearItems();
        // Registers a handler under each caption's index, so the whole list is offered. The number
        // is captured by value, which lets a record tell which item was started.
        for (int nr = 0; nr < TFMedwLayout::Captions().size(); ++nr)
            TFMedwLayout::RegisterItem(nr, [this, nr](TFMedwLayout& f) {
                // The values are in the order of MedwLayoutRun's members; a member added in
                // between shifts them. The active modal widget is read here, inside the handler,
                // to tell whether the dialog is still open when the report starts.
                runs.push_back({nr, f.MwId, f.TimeVan(), f.TimeTot(), f.TitleByTab(), f.CumPerWeek(), QApplication::activeModalWidget() != nullptr});
            });
    }
    void TearDown() override {
        // The handlers hold this fixture's pointer, so they must be gone from the registry before
        // the fixture is destroyed.
        TFMedwLayout::ClearItems();
        TFOverzichten::Today = saved_;
        UiTest::TearDown();
    }
    // The boxes shown, by name.
    static QStringList Boxes(TFMedwLayout& f) {
        QStringList out;
        // The order of this list is the order of the names returned, and the expected lists follow
        // it: pcPeriodes comes before rgCum, and rgCum before gbDienst. isHidden looks at the
        // box's own state, so a hidden parent does not count.
        for (QWidget* w : std::initializer_list<QWidget*>{f.pcPeriodes, f.rgCum, f.GBPeriode, f.gbWeek, f.gbDienst, f.gbProject, f.GBJaar,
                                                          f.gbBewaartermijn})
            if (!w->isHidden()) out << w->objectName();
        return out;
    }
    std::vector<MedwLayoutRun> runs;
    std::function<QDate()> saved_;
};

TEST_F(MedwLayoutTest, EachItemShowsTheBoxesItNeeds) {
    TFMedwLayout chooser;
    // Item number and the boxes it shows. Items 3, 4, 10, 12 and 13 are not in the table, so their
    // boxes are not checked here.
    const std::pair<int, QStringList> cases[] = {
        {0, {}},
        {1, {}},
        {2, {}},
        {5, {"pcPeriodes"}},
        {6, {"pcPeriodes", "rgCum"}},
        {7, {"pcPeriodes", "rgCum", "gbDienst"}},
        {8, {"pcPeriodes", "rgCum", "gbProject"}},
        {9, {"GBPeriode"}},
        {11, {"GBJaar"}},
        {14, {"GBPeriode"}},
        {15, {}},
        {16, {"gbWeek"}},
        {17, {"gbBewaartermijn"}},
        {18, {}},
        {19, {"GBPeriode"}},
        {20, {"pcPeriodes"}},
        {21, {"pcPeriodes", "rgCum"}},
        {22, {"pcPeriodes"}},
    };
    // The expectation is set before Overzichten is called, because its callback has to act while
    // the dialog is open.
    ui::ModalDriver d;
    d.ExpectForm<TFMedwLayout>([&](TFMedwLayout& f) {
        EXPECT_EQ(f.windowTitle(), "Medewerkers overzichten");
        // No system buttons in the title bar.
        EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // Qt::Tool shares bits with other window types, so the type part is masked out and
        // compared as a whole instead of testing one flag.
        EXPECT_EQ(f.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        // At opening: item 0 with its boxes (none).
        EXPECT_EQ(f.ItemIndex(), 0);
        EXPECT_EQ(Boxes(f), QStringList{});
        EXPECT_EQ(f.ItemButton(16)->text(), "Medewerkers vakantie-weken(20) overzicht");
        // All items are clicked in the same open dialog, so each click must also hide what the
        // previous item showed: after item 8 with three boxes, item 9 leaves just GBPeriode.
        for (const auto& [nr, boxes] : cases) {
            SCOPED_TRACE(nr);
            ui::drive::Click(f.ItemButton(nr));
            EXPECT_EQ(Boxes(f), boxes);
        }
        // The boxes' first values.
        EXPECT_EQ(f.eJaren->value(), 10);
        EXPECT_EQ(f.cbYears->currentText(), "2026");
        EXPECT_EQ(f.cbYears2->currentText(), "2026");
        EXPECT_EQ(f.cbYears->count(), 12);
        EXPECT_EQ(f.cbDienst->currentText(), "Alle Diensten");
        // The first period is the whole month before today: with 25 October 2026 as today, 1 to 30
        // September 2026.
        EXPECT_EQ(f.PeriodVan(), QDate(2026, 9, 1));
        EXPECT_EQ(f.PeriodTot(), QDate(2026, 9, 30));
        EXPECT_EQ(f.pcPeriodes->CurrentPage(), f.TSWeek);
        ui::drive::Click(f.BNOK);
    });
    chooser.Overzichten(5);
    EXPECT_EQ(d.Shown(), 1);
    EXPECT_TRUE(runs.empty());  // cancelled: nothing started
}

TEST_F(MedwLayoutTest, TheTimeChoiceAndTitleOfEachTab) {
    TFMedwLayout chooser;
    struct Case {
        const char* tab;
        std::function<void(TFMedwLayout&)> set;
        QDate van, tot;
        QString title;
    };
    // The order matters. One chooser serves all cases and keeps its tab, so the week 53 case
    // relies on the week tab set by the case before it, and the February case on the month tab.
    const Case cases[] = {
        {"week",
         [](TFMedwLayout& f) {
             f.pcPeriodes->SetCurrentPage(f.TSWeek);
             f.FrSelWeek1->SetWeekYear2(3, 2025);
             f.FrSelWeek2->SetWeekYear2(7, 2025);
         },
         QDate(2025, 1, 13), QDate(2025, 2, 16), "Van week: 3-2025 t/m 7-2025"},
        {"week 53 to week 1",
         [](TFMedwLayout& f) {
             // 2026 has 53 ISO weeks. Week 53 starts on Monday 28 December 2026 and week 1 of 2027
             // ends on Sunday 10 January, so the range crosses the year.
             f.FrSelWeek1->SetWeekYear2(53, 2026);
             f.FrSelWeek2->SetWeekYear2(1, 2027);
         },
         QDate(2026, 12, 28), QDate(2027, 1, 10), "Van week: 53-2026 t/m 1-2027"},
        {"month",
         [](TFMedwLayout& f) {
             f.pcPeriodes->SetCurrentPage(f.TSMaand);
             f.PerMaand->SetPeriod2(3, 2025);
         },
         QDate(2025, 3, 1), QDate(2025, 3, 31), "Maand: 3-2025"},
        {"February of a leap year",
         [](TFMedwLayout& f) { f.PerMaand->SetPeriod2(2, 2028); }, QDate(2028, 2, 1), QDate(2028, 2, 29), "Maand: 2-2028"},
        {"year",
         [](TFMedwLayout& f) {
             f.pcPeriodes->SetCurrentPage(f.TSJaar);
             f.cbYears2->setCurrentIndex(f.cbYears2->findText("2025"));
         },
         QDate(2025, 1, 1), QDate(2025, 12, 31), QString()},
        {"period",
         [](TFMedwLayout& f) {
             f.pcPeriodes->SetCurrentPage(f.TSPeriode);
             f.FrSelDates2->SetDate(QDate(2026, 3, 29), QDate(2026, 10, 25));
         },
         QDate(2026, 3, 29), QDate(2026, 10, 25), "Periode"},
    };
    // Item 6 is clicked at the first opening alone. The later openings depend on the chooser
    // keeping it, which the check on nr confirms for each case.
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        runs.clear();
        ui::ModalDriver d;
        d.ExpectForm<TFMedwLayout>([&](TFMedwLayout& f) {
            if (first) ui::drive::Click(f.ItemButton(6));
            first = false;
            c.set(f);
            ui::drive::Click(f.BOK);
        });
        chooser.Overzichten(5);
        // An assertion that stops the test, since runs[0] is read next.
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].nr, 6);
        EXPECT_EQ(runs[0].van, c.van);
        EXPECT_EQ(runs[0].tot, c.tot);
        EXPECT_EQ(runs[0].title, c.title);
        EXPECT_FALSE(runs[0].perWeek);
        EXPECT_FALSE(runs[0].dialogOpen);  // the report runs after the dialog closed
    }
}

// Three openings of one chooser: employee 5 and employee 11 are confirmed, employee 12 is
// cancelled. Two runs must remain, with the same item, weeks and per-week choice but each with its
// own employee.
TEST_F(MedwLayoutTest, ReopenedForAnotherEmployeeTheChoiceStays) {
    TFMedwLayout chooser;
    int changes = 0;
    {
        ui::ModalDriver d;
        d.ExpectForm<TFMedwLayout>([&](TFMedwLayout& f) {
            ui::drive::Click(f.ItemButton(21));
            ui::drive::Click(f.rbPerWeek);
            f.FrSelWeek1->SetWeekYear2(52, 2026);
            f.FrSelWeek2->SetWeekYear2(53, 2026);
            changes = f.BoxChanges();
            ui::drive::Click(f.BOK);
        });
        chooser.Overzichten(5);
    }
    {
        ui::ModalDriver d;
        d.ExpectForm<TFMedwLayout>([&](TFMedwLayout& f) {
            EXPECT_EQ(f.ItemIndex(), 21);
            EXPECT_EQ(Boxes(f), (QStringList{"pcPeriodes", "rgCum"}));
            // The same item clicked again sets no boxes anew.
            ui::drive::Click(f.ItemButton(21));
            // The count was taken in the first opening, so equality covers both the reopening and
            // the second click on item 21.
            EXPECT_EQ(f.BoxChanges(), changes);
            ui::drive::Click(f.BOK);
        });
        chooser.Overzichten(11);
    }
    {
        ui::ModalDriver d;
        d.ExpectForm<TFMedwLayout>([](TFMedwLayout& f) { ui::drive::Click(f.BNOK); });
        chooser.Overzichten(12);
    }
    ASSERT_EQ(runs.size(), 2u);
    for (const MedwLayoutRun& r : runs) {
        EXPECT_EQ(r.nr, 21);
        // Week 52 of 2026 starts on Monday 21 December and week 53 ends on Sunday 3 January 2027.
        EXPECT_EQ(r.van, QDate(2026, 12, 21));
        EXPECT_EQ(r.tot, QDate(2027, 1, 3));
        EXPECT_TRUE(r.perWeek);
    }
    EXPECT_EQ(runs[0].mwId, 5);
    EXPECT_EQ(runs[1].mwId, 11);
}

TEST_F(MedwLayoutTest, AnItemWhoseReportIsMissingIsAbsent) {
    // Drops the handlers registered by SetUp, so that just the ones below count.
    TFMedwLayout::ClearItems();
    TFMedwLayout::RegisterItem(15, [this](TFMedwLayout& f) { runs.push_back({15, f.MwId}); });
    TFMedwLayout::RegisterItem(18, [this](TFMedwLayout& f) { runs.push_back({18, f.MwId}); });
    TFMedwLayout::RegisterItem(23, [this](TFMedwLayout&) { runs.push_back({23}); });  // no such item
    TFMedwLayout chooser;
    ui::ModalDriver d;
    d.ExpectForm<TFMedwLayout>([](TFMedwLayout& f) {
        // Three registrations give two buttons, because number 23 has no caption.
        EXPECT_EQ(f.Items->buttons().size(), 2);
        EXPECT_EQ(f.ItemButton(0), nullptr);
        // The first offered item is chosen.
        EXPECT_EQ(f.ItemIndex(), 15);
        ui::drive::Click(f.ItemButton(18));
        ui::drive::Click(f.BOK);
    });
    chooser.Overzichten(7);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].nr, 18);
    EXPECT_EQ(runs[0].mwId, 7);
}

}  // namespace
