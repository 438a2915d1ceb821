// Tests of the own-reports chooser, driven offscreen: which report each choice prints with which
// period and title (weeks, month, "Per jaar" with next year, a period, one week), the choices it
// keeps for the next opening, "Sluiten", and the reports it does not offer while they are not
// there. The reports are the program's hooks; here they write what they were asked.
#include "hr/employees/medw_eigen_layout.h"

#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "core/ui/sel_week.h"
#include "platform/ui/modal_driver.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace drive = ui::drive;
using L = TFMedwEigenLayout;

// Dates go into the journal as dd-MM-yyyy, the form the expected texts use, so 1 March 2026
// becomes "01-03-2026" and a plain text comparison suffices.
QString D(const QDate& d) { return d.toString("dd-MM-yyyy"); }

// The report hooks and FixedToday belong to the class, not to a dialog, so each test sets them
// anew and clears them afterwards. The hooks write one line per call into journal, which makes an
// unexpected second report as visible as a missing one.
class MedwEigenLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The defaults the tests expect follow from this day: the previous month is 01-02 to
        // 28-02-2026, the month is 3, the week is 13 and the year list starts at 2027.
        L::FixedToday = QDate(2026, 3, 29);  // Sunday of ISO week 13, the last Sunday of March
        L::PrintCaseload = [this](int mw) { journal << QString("Caseload %1").arg(mw); };
        // The inner function copies the name pointer. That is enough, because the names passed in
        // are string literals that live as long as the program.
        auto ranged = [this](const char* name) {
            return [this, name](int mw, const QDate& van, const QDate& tot) {
                journal << QString("%1 %2 %3 %4").arg(name).arg(mw).arg(D(van), D(tot));
            };
        };
        // As ranged, but with the title in brackets, so that an empty title still shows up in the
        // journal, as "[]".
        auto titled = [this](const char* name) {
            return [this, name](int mw, const QDate& van, const QDate& tot, const QString& titel) {
                journal << QString("%1 %2 %3 %4 [%5]").arg(name).arg(mw).arg(D(van), D(tot), titel);
            };
        };
        L::PrintUrenReg = ranged("UrenReg");
        L::PrintUrenWeekReg = ranged("UrenWeekReg");
        L::PrintInzet = titled("Inzet");
        L::PrintInzetWeek = titled("InzetWeek");
        L::PrintTijdBudget = ranged("TijdBudget");
        L::PrintIntWerk = ranged("IntWerk");
        L::PrintWMOUrenReg = ranged("WMOUren");
        L::PrintVakWeek = [this](const QDate& van) { journal << "VakWeek " + D(van); };
        L::PrintNoShow = [this](const QDate& van, const QDate& tot, const QString& titel) {
            journal << QString("NoShow %1 %2 [%3]").arg(D(van), D(tot), titel);
        };
    }
    // The hooks hold a pointer to this fixture object. Left in place, they would write into a
    // destroyed journal when a later test prints.
    void TearDown() override {
        L::FixedToday = {};
        L::PrintCaseload = {};
        // One chain is possible because these hooks take the same arguments; the two deployment
        // hooks also take a title and are cleared apart.
        L::PrintUrenReg = L::PrintUrenWeekReg = L::PrintTijdBudget = L::PrintIntWerk = L::PrintWMOUrenReg = {};
        L::PrintInzet = L::PrintInzetWeek = {};
        L::PrintVakWeek = {};
        L::PrintNoShow = {};
    }
    // Opens the chooser, lets choose set it up, then clicks the button.
    void Open(L& dlg, const std::function<void(L&)>& choose, bool show = true) {
        // The form's handler has to be registered before Overzichten opens the form, since the
        // handler is what makes the choices and clicks a button to close it again.
        ui::ModalDriver d;
        d.ExpectForm<L>([&](L& f) {
            choose(f);
            drive::Click(show ? f.BOK : f.BNOK);
        });
        // Employee 9 comes back as the first number in the journal, except for the holiday weeks
        // and the no-shows, whose hooks take no employee.
        dlg.Overzichten(9);
    }
    QStringList journal;
};

// Each row of the table is one choice in a new dialog with the journal line it must give. To add a
// report, add a row; a tab of 0 serves the reports that have no period tabs.
TEST_F(MedwEigenLayoutTest, EachReportPrintsWithThePeriodItNeeds) {
    struct Case {
        const char* what;
        int item;
        int tab;
        std::function<void(L&)> more;
        const char* printed;
    };
    // Week 12 of 2026 starts on Monday 16 March and week 13 ends on Sunday 29 March, hence the
    // range 16-03-2026 to 29-03-2026 in the rows that use this.
    const auto weeks = [](L& f) {
        f.FrSelWeek1->SetWeekYear2(12, 2026);
        f.FrSelWeek2->SetWeekYear2(13, 2026);
    };
    // Where more is nullptr the chooser's own defaults must give the period: March for the hours
    // of a month, February for the time budgets and the no-shows. The period from 29-12-2025 to
    // 04-01-2026 crosses a year boundary on purpose of showing that both years are kept.
    const Case cases[] = {
        {"caseload", L::Caseload, 0, nullptr, "Caseload 9"},
        {"hours per week", L::UrenRegistratie, L::TabWeek, weeks, "UrenWeekReg 9 16-03-2026 29-03-2026"},
        {"hours of a month", L::UrenRegistratie, L::TabMaand, nullptr, "UrenReg 9 01-03-2026 31-03-2026"},
        {"cumulative deployment over weeks", L::Inzet, L::TabWeek, weeks,
         "Inzet 9 16-03-2026 29-03-2026 [Van week: 12-2026 t/m 13-2026]"},
        {"deployment week by week", L::Inzet, L::TabWeek,
         [weeks](L& f) {
             // The weeks are the same as in the cumulative row, so the radio button alone accounts
             // for the other hook being called.
             weeks(f);
             drive::Click(f.rbPerWeek);
         },
         "InzetWeek 9 16-03-2026 29-03-2026 [Van week: 12-2026 t/m 13-2026]"},
        {"deployment of a month", L::Inzet, L::TabMaand, [](L& f) { f.PerMaand->SetPeriod2(2, 2026); },
         "Inzet 9 01-02-2026 28-02-2026 [Maand: 2-2026]"},
        {"deployment of next year, the list's first entry", L::Inzet, L::TabJaar,
         [](L& f) { f.cbYears2->setCurrentIndex(0); }, "Inzet 9 01-01-2027 31-12-2027 []"},
        {"deployment of a period", L::Inzet, L::TabPeriode,
         [](L& f) { f.FrSelDates2->SetDate(QDate(2025, 12, 29), QDate(2026, 1, 4)); },
         "Inzet 9 29-12-2025 04-01-2026 [Periode]"},
        {"time budgets of the previous month", L::TijdBudget, 0, nullptr, "TijdBudget 9 01-02-2026 28-02-2026"},
        {"internal work of a period", L::IntWerk, 0,
         [](L& f) { f.FrSelDates1->SetDate(QDate(2026, 3, 1), QDate(2026, 3, 31)); }, "IntWerk 9 01-03-2026 31-03-2026"},
        {"holiday weeks from this week's Monday", L::VakantieWeken, 0, nullptr, "VakWeek 23-03-2026"},
        {"no-shows with their title", L::NoShow, 0, nullptr, "NoShow 01-02-2026 28-02-2026 [Van: 01-02-2026 t/m 28-02-2026]"},
        {"WMO hours of this year", L::WMOUren, L::TabJaar, nullptr, "WMOUren 9 01-01-2026 31-12-2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        // A dialog keeps its choices between openings, so a shared one would carry the weeks or
        // the month of one row into the next.
        L dlg;
        Open(dlg, [&](L& f) {
            // The item comes first, then the tab and then the row's own settings, the order in
            // which a user meets them: the period tabs are hidden until a report that needs them
            // is chosen.
            drive::Click(f.ItemButtons[c.item]);
            f.pcPeriodes->setCurrentIndex(c.tab);
            if (c.more) c.more(f);
        });
        EXPECT_EQ(journal, QStringList{c.printed});
    }
}

// The defaults are read first, before a click changes them. The table then walks through the other
// reports in one and the same form, so controls left over from the previous report are caught too.
TEST_F(MedwEigenLayoutTest, TheDefaultsShowOnlyTheChosenReportsPeriodControls) {
    L dlg;
    Open(dlg, [](L& f) {
        EXPECT_EQ(f.ItemIndex(), L::Caseload);
        // isHidden looks at the widget's own flag, so the answer does not depend on whether its
        // parents are on screen.
        EXPECT_TRUE(f.GBPeriode->isHidden() && f.gbWeek->isHidden() && f.pcPeriodes->isHidden());
        EXPECT_EQ(f.FrSelDates1->GetBeginDate(), QDate(2026, 2, 1));
        EXPECT_EQ(f.FrSelDates2->GetEndDate(), QDate(2026, 2, 28));
        EXPECT_EQ(f.FrSelWeek1->Week(), 13);
        EXPECT_EQ(f.PerMaand->Month(), 3);
        EXPECT_EQ(f.cbYears2->count(), 12);
        EXPECT_EQ(f.cbYears2->itemText(0), "2027");
        EXPECT_EQ(f.cbYears2->currentText(), "2026");
        EXPECT_EQ(f.pcPeriodes->currentIndex(), L::TabWeek);
        EXPECT_TRUE(f.rbCumulatief->isChecked());
        const struct {
            int item;
            bool periode, week, tabs, cum;
        } shows[] = {{L::UrenRegistratie, false, false, true, false}, {L::Inzet, false, false, true, true},
                     {L::TijdBudget, true, false, false, false},     {L::IntWerk, true, false, false, false},
                     {L::VakantieWeken, false, true, false, false},  {L::NoShow, true, false, false, false},
                     {L::WMOUren, false, false, true, false}};
        // The order of the rows matters: after Inzet has shown the tabs and the cumulative choice,
        // TijdBudget must hide both again and bring up the period.
        for (const auto& s : shows) {
            drive::Click(f.ItemButtons[s.item]);
            EXPECT_EQ(!f.GBPeriode->isHidden(), s.periode) << s.item;
            EXPECT_EQ(!f.gbWeek->isHidden(), s.week) << s.item;
            EXPECT_EQ(!f.pcPeriodes->isHidden(), s.tabs) << s.item;
            EXPECT_EQ(!f.rgCum->isHidden(), s.cum) << s.item;
        }
    }, false);
    EXPECT_TRUE(journal.isEmpty()) << "Sluiten prints nothing";
}

// Both openings use the same dialog object, which is where the choices live. The first prints, the
// second looks and closes without printing.
TEST_F(MedwEigenLayoutTest, AReopenedChooserKeepsTheLastChoices) {
    L dlg;
    Open(dlg, [](L& f) {
        drive::Click(f.ItemButtons[L::Inzet]);
        f.pcPeriodes->setCurrentIndex(L::TabMaand);
        f.PerMaand->SetPeriod2(10, 2026);
        // Deployment of a month does not use these dates. They are set to see that the controls of
        // a report that was not chosen are kept as well.
        f.FrSelDates1->SetDate(QDate(2026, 10, 1), QDate(2026, 10, 25));
    });
    EXPECT_EQ(journal, QStringList{"Inzet 9 01-10-2026 31-10-2026 [Maand: 10-2026]"});
    // Were the defaults filled in again from this day, the month would be 12 instead of the chosen
    // 10.
    L::FixedToday = QDate(2026, 12, 31);  // a later day changes no default
    Open(dlg, [](L& f) {
        EXPECT_EQ(f.ItemIndex(), L::Inzet);
        EXPECT_EQ(f.pcPeriodes->currentIndex(), L::TabMaand);
        EXPECT_EQ(f.PerMaand->Month(), 10);
        EXPECT_EQ(f.FrSelDates1->GetEndDate(), QDate(2026, 10, 25));
        EXPECT_EQ(f.cbYears2->itemText(0), "2027");
    }, false);
    // The second opening ends with the close button, so the one line of the first opening is still
    // all there is.
    EXPECT_EQ(journal.size(), 1);
}

TEST_F(MedwEigenLayoutTest, AReportThatIsNotThereIsNotOffered) {
    // Only internal work and the week report of the hours exist: the hours item needs both its
    // reports, so only internal work is offered, and chosen in place of the caseload.
    L::PrintCaseload = {};
    // PrintUrenWeekReg stays set while its partner goes, which makes the hours item half available
    // and therefore not offered.
    L::PrintUrenReg = {};
    L::PrintInzet = L::PrintInzetWeek = {};
    L::PrintTijdBudget = L::PrintWMOUrenReg = {};
    L::PrintVakWeek = {};
    L::PrintNoShow = {};
    EXPECT_TRUE(L::AnyReport());
    L dlg;
    Open(dlg, [](L& f) {
        for (int i = 0; i < L::ItemCount; ++i) EXPECT_EQ(!f.ItemButtons[i]->isHidden(), i == L::IntWerk) << i;
        EXPECT_EQ(f.ItemIndex(), L::IntWerk);
        EXPECT_FALSE(f.GBPeriode->isHidden());
    });
    // The dates were not touched, so internal work prints the default period, the month before 29
    // March.
    EXPECT_EQ(journal, QStringList{"IntWerk 9 01-02-2026 28-02-2026"});
    L::PrintIntWerk = {};
    L::PrintUrenWeekReg = {};
    EXPECT_FALSE(L::AnyReport());
}

}  // namespace
