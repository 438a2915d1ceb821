// The HR overview chooser driven through the modal test driver: the boxes of each item and their
// first values, the year and period passed, item 8 with the list's employee, the choice kept
// between openings, cancel starting nothing, and an item whose report is not registered left out.
#include "reports/employees/medw_hr_layout.h"

#include "core/ui/sel_dates.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tests/ui_test_util.h"
#include "reports/launcher/overzichten.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>

#include <gtest/gtest.h>

namespace {

struct MedwHRRun {
    int nr = -1;
    int mwId = 0;
    int year = 0;
    QDate van, tot;
};

class MedwHRLayoutTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        saved_ = TFOverzichten::Today;
        TFOverzichten::Today = [] { return QDate(2024, 3, 31); };  // the last Sunday of March
        TFMedwHRLayout::ClearItems();
        for (int nr = 0; nr < TFMedwHRLayout::Captions().size(); ++nr)
            if (nr != 10)
                TFMedwHRLayout::RegisterItem(nr, [this, nr](TFMedwHRLayout& f) { runs.push_back({nr, f.MwId, f.Year(), f.PeriodVan(), f.PeriodTot()}); });
    }
    void TearDown() override {
        TFMedwHRLayout::ClearItems();
        TFOverzichten::Today = saved_;
        UiTest::TearDown();
    }
    static QStringList Boxes(TFMedwHRLayout& f) {
        QStringList out;
        for (QWidget* w : std::initializer_list<QWidget*>{f.GBJaar, f.GBPeriode})
            if (!w->isHidden()) out << w->objectName();
        return out;
    }
    std::vector<MedwHRRun> runs;
    std::function<QDate()> saved_;
};

TEST_F(MedwHRLayoutTest, EachItemShowsItsBoxesAndPassesItsValues) {
    TFMedwHRLayout chooser;
    const std::pair<int, QStringList> boxes[] = {{0, {}},  {1, {"GBJaar"}},    {2, {"GBJaar"}}, {3, {"GBPeriode"}}, {4, {"GBPeriode"}},
                                                 {5, {"GBPeriode"}}, {6, {}}, {7, {}}, {8, {}}, {9, {}}, {11, {}}};
    ui::ModalDriver d;
    d.ExpectForm<TFMedwHRLayout>([&](TFMedwHRLayout& f) {
        EXPECT_EQ(f.windowTitle(), "HR overzichten");
        EXPECT_EQ(f.ItemIndex(), 0);
        EXPECT_EQ(f.ItemButton(0)->text(), "Medewerkersoverzicht");
        EXPECT_EQ(f.ItemButton(11)->text(), "Nood-contactpersonen overzicht");
        // A report not there has no item.
        EXPECT_EQ(f.ItemButton(10), nullptr);
        for (const auto& [nr, shown] : boxes) {
            SCOPED_TRACE(nr);
            ui::drive::Click(f.ItemButton(nr));
            EXPECT_EQ(Boxes(f), shown);
        }
        // Next year down to ten years ago, this year chosen; the month before today's (29 days).
        EXPECT_EQ(f.cbYears->count(), 12);
        EXPECT_EQ(f.cbYears->itemText(0), "2025");
        EXPECT_EQ(f.cbYears->currentText(), "2024");
        EXPECT_EQ(f.PeriodVan(), QDate(2024, 2, 1));
        EXPECT_EQ(f.PeriodTot(), QDate(2024, 2, 29));
        ui::drive::Click(f.ItemButton(2));
        ui::drive::Choose(f.cbYears, "2023");
        ui::drive::Click(f.BOK);
    });
    chooser.Overzichten(17);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].nr, 2);
    EXPECT_EQ(runs[0].year, 2023);

    // Opened again for another employee: the choice and values stay; item 8 takes that employee.
    d.ExpectForm<TFMedwHRLayout>([&](TFMedwHRLayout& f) {
        EXPECT_EQ(f.ItemIndex(), 2);
        EXPECT_EQ(f.cbYears->currentText(), "2023");
        EXPECT_EQ(Boxes(f), QStringList{"GBJaar"});
        ui::drive::Click(f.ItemButton(8));
        ui::drive::Click(f.BOK);
    });
    chooser.Overzichten(23);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].nr, 8);
    EXPECT_EQ(runs[1].mwId, 23);

    // The period of the meetings; cancel starts nothing.
    d.ExpectForm<TFMedwHRLayout>([&](TFMedwHRLayout& f) {
        ui::drive::Click(f.ItemButton(5));
        f.FrSelDates1->SetDate(QDate(2024, 10, 1), QDate(2024, 10, 31));
        ui::drive::Click(f.BOK);
    });
    chooser.Overzichten(23);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].nr, 5);
    EXPECT_EQ(runs[2].van, QDate(2024, 10, 1));
    EXPECT_EQ(runs[2].tot, QDate(2024, 10, 31));
    d.ExpectForm<TFMedwHRLayout>([&](TFMedwHRLayout& f) { ui::drive::Click(f.BNOK); });
    chooser.Overzichten(23);
    EXPECT_EQ(runs.size(), 3u);
}

}  // namespace
