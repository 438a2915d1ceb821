// The UWV overview choosers driven through the modal test driver: the boxes of each item, the
// early-stop box following the trajectory kind at each close of the list and each opening, the
// values and product each item passes, the choice kept between openings, cancel starting nothing,
// an item whose report is not registered left out, the help page; and on MariaDB the real items
// starting the satisfaction report of the chooser's own service.
#include "reports/uwv/uwv_layout.h"

#include "core/data/install_settings.h"
#include "core/ui/help.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_period.h"
#include "platform/report/preview.h"
#include "platform/sys/url.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tests/ui_test_util.h"
#include "reports/launcher/overzichten.h"
#include "reports/uwv/tests/uwv_rep_fixture.h"
#include "reports/uwv/uwv_layout_items.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// What one started item read from its chooser, so that a test can compare it after the modal call
// has returned. The -1 defaults stand apart from real values such as kind 0; the job coaching
// items also store -1 for the kind and 0 for both percentages.
struct UwvLayoutRun {
    int nr = -1;
    int clFilter = -1;
    int product = -1;
    QDate van, tot;
    int kind = -1;
    double succ = 0, vroeg = 0;
    bool toelichting = false;
};

// Replaces the reports behind both choosers with callbacks that only record, and fixes the day, so
// no database is needed. The item lists and Today are static and shared with the other tests, so
// SetUp starts from empty lists and TearDown puts everything back.
class UwvLayoutTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        saved_ = TFOverzichten::Today;
        // The default period is the month before this day: 1 to 29 February 2024. The 31st has no
        // counterpart in February, so both the clipping and the leap day are covered.
        TFOverzichten::Today = [] { return QDate(2024, 3, 31); };  // the last Sunday of March, a leap year
        TFUWVLayout::ClearItems();
        TFUWVJobLayout::ClearItems();
        // The trajectory lists (6 to 11) are not there.
        for (int nr = 0; nr < TFUWVLayout::Captions().size(); ++nr)
            if (nr < 6 || nr > 11)
                TFUWVLayout::RegisterItem(nr, [this, nr](TFUWVLayout& f) {
                    // Item 14 is the one with the month boxes, so its dates come from MonthVan and
                    // MonthTot; the other items use the period.
                    runs.push_back({nr, f.ClFilter, f.ItemProduct(), nr == 14 ? f.MonthVan() : f.PeriodVan(), nr == 14 ? f.MonthTot() : f.PeriodTot(),
                                    f.TrajectKind(), f.SuccPerc(), f.VroegPerc(), f.Toelichting()});
                });
        // Here no number is left out, so each caption of the job coaching chooser gets its item.
        for (int nr = 0; nr < TFUWVJobLayout::Captions().size(); ++nr)
            TFUWVJobLayout::RegisterItem(nr, [this, nr](TFUWVJobLayout& f) {
                runs.push_back({nr, f.ClFilter, f.ItemProduct(), f.PeriodVan(), f.PeriodTot(), -1, 0, 0, f.Toelichting()});
            });
    }
    void TearDown() override {
        // The registered callbacks hold this fixture's pointer and write to its runs, so they must
        // be gone before the fixture is destroyed.
        TFUWVLayout::ClearItems();
        TFUWVJobLayout::ClearItems();
        TFOverzichten::Today = saved_;
        UiTest::TearDown();
    }
    // Gives the object names of the boxes not hidden, in the order passed in, so the expected
    // lists must keep that order. isHidden looks at the widget's own flag, whereas isVisible would
    // also depend on its parents being on screen.
    static QStringList Boxes(const std::initializer_list<QWidget*>& boxes) {
        QStringList out;
        for (QWidget* w : boxes)
            if (!w->isHidden()) out << w->objectName();
        return out;
    }
    static QStringList Boxes(TFUWVLayout& f) { return Boxes({f.gbDates, f.gbMaand, f.gbTraject, f.GBSuccesPerc, f.rgToelichting}); }
    // One entry per started item, in the order of starting; a cancelled chooser adds none.
    std::vector<UwvLayoutRun> runs;
    std::function<QDate()> saved_;
};

// One chooser object is opened twice: first to walk through the items and kinds and start item 18,
// then to see what was kept and to cancel. The second half depends on the values the first leaves
// behind.
TEST_F(UwvLayoutTest, EachItemShowsItsBoxesAndTheEarlyStopFollowsTheKind) {
    TFUWVLayout chooser;
    const QStringList dates{"gbDates"};
    // Item number with the boxes it must show, in the order of Boxes. Numbers 6 to 11 are missing
    // because SetUp registers no item for them.
    const std::pair<int, QStringList> boxes[] = {
        {0, {}},         {1, dates},      {2, dates},  {3, dates},       {4, dates},  {5, dates},
        {12, dates},     {13, dates},     {14, {"gbMaand"}},             {15, dates}, {16, {}},
        {17, dates},     {18, {"gbDates", "gbTraject", "GBSuccesPerc"}}, {19, dates}, {20, {}},
        {21, {"gbDates", "rgToelichting"}},                              {22, {}},    {23, dates}};
    // Each kind as the list closes: the early-stop box but for "Naar Werk", the note only for
    // "WerkFit maken".
    struct KindCase {
        const char* kind;
        bool vroeg;
        const char* note;
    };
    const KindCase kinds[] = {{"Naar Werk", false, ""},  {"WerkFit maken", true, "(voor/op evaluatiemoment)"}, {"Werkbehoud", true, ""},
                              {"Participatie", true, ""}, {"Deelname", true, ""}, {"Assessment", true, ""}, {"Scholing", true, ""}};
    ui::ModalDriver d;
    // The steps are queued first and run while Overzichten below has the chooser open; queued
    // after that call they would come too late.
    d.ExpectForm<TFUWVLayout>([&](TFUWVLayout& f) {
        EXPECT_EQ(f.windowTitle(), "UWV re-integratie overzichten");
        EXPECT_EQ(f.BOK->text(), "Weergeven");
        EXPECT_EQ(f.BNOK->text(), "Annuleren");
        EXPECT_EQ(f.BHelp->toolTip(), "Help informatie");
        EXPECT_EQ(f.ItemIndex(), 0);
        EXPECT_EQ(f.ItemButton(12)->text(), "UWV trajecten afgewezen ");
        for (int nr = 6; nr <= 11; ++nr) EXPECT_EQ(f.ItemButton(nr), nullptr) << "a report not there has no item";
        for (const auto& [nr, shown] : boxes) {
            SCOPED_TRACE(nr);
            // The items are clicked in turn on the same open form, so a box left over from the
            // previous item would show up in the comparison.
            ui::drive::Click(f.ItemButton(nr));
            EXPECT_EQ(Boxes(f), shown);
        }
        // The first values: last month (29 days), February to March, the kinds in their order with
        // the first chosen and its note shown at the opening, 75 and 25 %, no comments.
        EXPECT_EQ(f.PeriodVan(), QDate(2024, 2, 1));
        EXPECT_EQ(f.PeriodTot(), QDate(2024, 2, 29));
        EXPECT_EQ(f.MonthVan(), QDate(2024, 2, 1));
        EXPECT_EQ(f.MonthTot(), QDate(2024, 3, 31));
        ASSERT_EQ(f.cbTraject->count(), 7);
        EXPECT_EQ(f.cbTraject->currentText(), "WerkFit maken");
        // Item 23, clicked last, shows only the dates. The check still works, because isHidden
        // reports the panel's own flag and not that of the boxes around it.
        EXPECT_FALSE(f.PVroegtijdig->isHidden());
        EXPECT_EQ(f.LVroegtijdig2->text(), "(voor/op evaluatiemoment)");
        EXPECT_EQ(f.eSuccPerc->value(), 75.0);
        EXPECT_EQ(f.eVroegPerc->value(), 25.0);
        EXPECT_EQ(f.eVroegPerc->decimals(), 1);
        EXPECT_TRUE(f.rbToelichtingNee->isChecked());
        // Item 18 is the one that shows the trajectory and percentage boxes, so it is selected
        // before the kinds are tried, and it is also the item BOK starts.
        ui::drive::Click(f.ItemButton(18));
        for (const KindCase& c : kinds) {
            SCOPED_TRACE(c.kind);
            ui::drive::Choose(f.cbTraject, QString::fromUtf8(c.kind));
            EXPECT_EQ(!f.PVroegtijdig->isHidden(), c.vroeg);
            EXPECT_EQ(f.LVroegtijdig2->text(), QString::fromUtf8(c.note));
        }
        // "Naar Werk" hides the early-stop box; its value still goes to the report.
        ui::drive::Choose(f.cbTraject, "Naar Werk");
        f.eSuccPerc->setValue(66.7);
        ui::drive::Click(f.BOK);
    });
    // The call returns after the chooser has closed and the chosen item has run, so runs can be
    // read directly. The 2 is expected back as the client filter.
    chooser.Overzichten(2, 3);
    // An assertion that stops the test, since the lines below index runs[0].
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].nr, 18);
    EXPECT_EQ(runs[0].clFilter, 2);
    // "Naar Werk", chosen last, is passed on as kind 0.
    EXPECT_EQ(runs[0].kind, 0);
    EXPECT_EQ(runs[0].succ, 66.7);
    EXPECT_EQ(runs[0].vroeg, 25.0);
    EXPECT_EQ(runs[0].van, QDate(2024, 2, 1));
    EXPECT_EQ(runs[0].tot, QDate(2024, 2, 29));

    // Changed between openings without the list: the next opening sets the box by the kind.
    chooser.cbTraject->setCurrentIndex(chooser.cbTraject->findText("Assessment"));
    d.ExpectForm<TFUWVLayout>([&](TFUWVLayout& f) {
        EXPECT_EQ(f.ItemIndex(), 18) << "the choice stays";
        EXPECT_EQ(f.eSuccPerc->value(), 66.7);
        EXPECT_FALSE(f.PVroegtijdig->isHidden());
        EXPECT_EQ(f.LVroegtijdig2->text(), "");
        EXPECT_EQ(Boxes(f), (QStringList{"gbDates", "gbTraject", "GBSuccesPerc"}));
        ui::drive::Click(f.BNOK);
    });
    chooser.Overzichten(2, 3);
    EXPECT_EQ(runs.size(), 1u) << "cancel starts nothing";
    // Both queued openings were used, so the checks inside them really ran.
    EXPECT_EQ(d.Pending(), 0);
}

// The planning and satisfaction items take UWV re-integration whatever the caller passed, the
// others the caller's product; the month range runs from the first to the last day.
TEST_F(UwvLayoutTest, TheProductAndValuesEachItemPasses) {
    TFUWVLayout chooser;
    struct Case {
        int nr;
        int product;
    };
    // The caller passes product 7 each time, so a 3 can only come from the item itself. The order
    // matters: item 21 is second, and the comments choice made there is expected in the runs after
    // it.
    const Case cases[] = {{15, 3}, {21, 3}, {5, 7}, {16, 7}, {20, 7}, {22, 7}, {23, 7}};
    ui::ModalDriver d;
    for (const Case& c : cases) {
        d.ExpectForm<TFUWVLayout>([&](TFUWVLayout& f) {
            ui::drive::Click(f.ItemButton(c.nr));
            // Clicked once only; the later openings of the same chooser must keep it.
            if (c.nr == 21) ui::drive::Click(f.rbToelichtingJa);
            ui::drive::Click(f.BOK);
        });
        chooser.Overzichten(3, 7);
    }
    ASSERT_EQ(runs.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].nr);
        EXPECT_EQ(runs[i].nr, cases[i].nr);
        EXPECT_EQ(runs[i].product, cases[i].product);
        EXPECT_EQ(runs[i].clFilter, 3);
        // Run 0 (item 15) precedes the click on the comments button and has false; run 1 (item 21)
        // and those after it have true.
        EXPECT_EQ(runs[i].toelichting, i > 0) << "the comments choice stays once made";
    }
    d.ExpectForm<TFUWVLayout>([&](TFUWVLayout& f) {
        ui::drive::Click(f.ItemButton(14));
        // SetPeriod2 takes the month before the year. December 2023 to February 2024 crosses a
        // year's end and closes on a leap day, giving 01-12-2023 and 29-02-2024.
        f.FrSelMonthVan->SetPeriod2(12, 2023);
        f.FrSelMonthTot->SetPeriod2(2, 2024);
        ui::drive::Click(f.BOK);
    });
    chooser.Overzichten(0, 3);
    ASSERT_EQ(runs.size(), std::size(cases) + 1);
    EXPECT_EQ(runs.back().van, QDate(2023, 12, 1));
    EXPECT_EQ(runs.back().tot, QDate(2024, 2, 29));
    EXPECT_EQ(runs.back().clFilter, 0);
}

TEST_F(UwvLayoutTest, TheHelpButtonOpensTheUwvOverviewsPage) {
    QStringList opened;
    // The opener keeps the address instead of starting a browser, and its true reports the page as
    // opened.
    sys::SetUrlOpener([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    FHelp = new TFHelp;
    // The configured address ends in "title=", and the page name is expected right behind it, as
    // the last check shows.
    FHelp->Init(TFInstallSettings::FromText("[Web]\nHelpUrl=https://wiki.example/index.php?title=\n"));
    TFUWVLayout chooser;
    ui::ModalDriver d;
    d.ExpectForm<TFUWVLayout>([&](TFUWVLayout& f) {
        // Help leaves the chooser open, so it still has to be closed with BNOK.
        ui::drive::Click(f.BHelp);
        ui::drive::Click(f.BNOK);
    });
    chooser.Overzichten(3, 3);
    // FHelp is global and the opener refers to the local list opened, so both are reset before the
    // test ends.
    delete FHelp;
    FHelp = nullptr;
    sys::SetUrlOpener(nullptr);
    EXPECT_TRUE(runs.empty());
    ASSERT_EQ(opened.size(), 1);
    // The query is compared fully decoded, so it makes no difference whether the space in the page
    // name was encoded.
    EXPECT_EQ(QUrl(opened[0]).query(QUrl::FullyDecoded), "title=Zelt:_UWV_re-integratie/UWV overzichten");
}

// The same chooser is opened three times: item 5 with comments, item 2, then cancel. Two runs must
// remain.
TEST_F(UwvLayoutTest, TheJobCoachingChooserBoxesAndProducts) {
    TFUWVJobLayout chooser;
    const std::pair<int, QStringList> boxes[] = {{0, {"gbDates"}}, {1, {"gbDates"}}, {2, {}}, {3, {"gbDates"}}, {4, {}},
                                                 {5, {"gbDates", "rgToelichting"}}, {6, {}}, {7, {"gbDates"}}};
    ui::ModalDriver d;
    d.ExpectForm<TFUWVJobLayout>([&](TFUWVJobLayout& f) {
        EXPECT_EQ(f.windowTitle(), "UWV job coaching overzichten");
        EXPECT_EQ(f.BNOK->text(), "Annuleren");
        EXPECT_EQ(f.ItemIndex(), 0);
        EXPECT_EQ(f.ItemButton(2)->text(), "Clienten woonplaats overzicht");
        EXPECT_EQ(f.PeriodVan(), QDate(2024, 2, 1));
        EXPECT_EQ(f.PeriodTot(), QDate(2024, 2, 29));
        for (const auto& [nr, shown] : boxes) {
            SCOPED_TRACE(nr);
            ui::drive::Click(f.ItemButton(nr));
            // The box list is given here directly, since the short form of Boxes takes the other
            // chooser's type.
            EXPECT_EQ(Boxes({f.gbDates, f.rgToelichting}), shown);
        }
        ui::drive::Click(f.ItemButton(5));
        ui::drive::Click(f.rbToelichtingJa);
        ui::drive::Click(f.BOK);
    });
    chooser.Overzichten(1, 3);
    d.ExpectForm<TFUWVJobLayout>([&](TFUWVJobLayout& f) {
        EXPECT_EQ(f.ItemIndex(), 5) << "the choice stays";
        ui::drive::Click(f.ItemButton(2));
        ui::drive::Click(f.BOK);
    });
    chooser.Overzichten(1, 3);
    d.ExpectForm<TFUWVJobLayout>([&](TFUWVJobLayout& f) { ui::drive::Click(f.BNOK); });
    chooser.Overzichten(1, 3);
    // The third opening was cancelled, so it adds nothing to the two started items.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].nr, 5);
    EXPECT_EQ(runs[0].product, 5) << "the satisfaction report lists job coaching whatever the caller passed";
    EXPECT_TRUE(runs[0].toelichting);
    EXPECT_EQ(runs[0].clFilter, 1);
    EXPECT_EQ(runs[1].nr, 2);
    // Item 2 takes the product the caller passed, unlike item 5 above with its fixed 5.
    EXPECT_EQ(runs[1].product, 3);
}

// The real items on MariaDB: the satisfaction report of each chooser lists its own service with
// the comments, though the caller passed another product.
class UwvLayoutDbTest : public UwvRepTest {
protected:
    void SetUp() override {
        // The base fixture goes first, because the statements below need its database.
        UwvRepTest::SetUp();
        saved_ = TFOverzichten::Today;
        // With 30 November as the day, the default period is 1 to 31 October 2026, which the rows
        // below are placed around.
        TFOverzichten::Today = [] { return QDate(2026, 11, 30); };
        TFUWVLayout::ClearItems();
        TFUWVJobLayout::ClearItems();
        // The lists are emptied first, so that only the real items are behind the choosers and no
        // recording callback from the tests above.
        RegisterUwvChooserItems();
        // One client belongs to both services, with a different comment in each, so a report that
        // read the wrong service would show the other's text.
        CustomerExec(
            "delete from uwvjob; delete from uwvjobtraject; delete from ktores;"
            "insert into clienten set Ident = 1, AchterNaam = 'Aarts', Roepnaam = 'R1', Regio_Id = 1, Active = 1, pUWV = 1, pUWVJob = 1;"
            "insert into uwv (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
            "insert into uwvjob (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
            "insert into ktores (Ident, Nr, Oms) values (1, 1, 'Tevreden');"
            // The last day of October, and the first of November just outside.
            "insert into uwvtraject (Client_Id, KTO, KTODatum, KTORes_Id, KTOOms) values (1, 1, '2026-10-31', 1, 'Snel aan het werk'),"
            " (1, 1, '2026-11-01', 1, 'Te laat');"
            "insert into uwvjobtraject (Client_Id, KTO, KTODatum, KTORes_Id, KTOOms) values (1, 1, '2026-10-01', 1, 'Fijne coach')");
    }
    void TearDown() override {
        // The other tests of this binary keep no job-coaching rows of their own.
        CustomerExec("delete from uwvjob; delete from uwvjobtraject; delete from ktores");
        TFUWVLayout::ClearItems();
        TFUWVJobLayout::ClearItems();
        TFOverzichten::Today = saved_;
        UwvRepTest::TearDown();
    }
    std::function<QDate()> saved_;
};

TEST_F(UwvLayoutDbTest, TheSatisfactionItemsPrintTheirOwnService) {
    // Each of texts must be in the printed report and absent must not.
    struct Case {
        bool job;
        QStringList texts;
        const char* absent;
    };
    // The first case leaves out the row of 1 November, a day after the period; the second leaves
    // out the other service's comment. Rows on 31 October and 1 October are listed, so both ends
    // of the period count.
    const Case cases[] = {
        {false,
         {"UWV re-int-Klanttevredenheid (alle clienten)", "Periode: | van 01-10-2026 t/m 31-10-2026", "Tevreden",
          "1 | Aarts, R1 | 31-10-2026", "Toelichting:  | Snel aan het werk"},
         "Te laat"},
        {true,
         {"UWV job-Klanttevredenheid (alle clienten)", "Periode: | van 01-10-2026 t/m 31-10-2026", "1 | Aarts, R1 | 01-10-2026",
          "Toelichting:  | Fijne coach"},
         "Snel aan het werk"},
    };
    SetRights({55, 56});  // all clients of both UWV services
    TFUWVLayout uwv;
    TFUWVJobLayout job;
    ui::ModalDriver d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        // Works on the base class, so both choosers share it. If the item is missing, the
        // assertion leaves only this lambda, before any click.
        auto choose = [](TFRepLayout& f, int nr, QRadioButton* ja) {
            ASSERT_NE(f.ItemButton(nr), nullptr);
            ui::drive::Click(f.ItemButton(nr));
            ui::drive::Click(ja);
            ui::drive::Click(f.BOK);
        };
        // The satisfaction report is item 5 in the job coaching chooser and item 21 in the other.
        if (c.job) d.ExpectForm<TFUWVJobLayout>([&](TFUWVJobLayout& f) { choose(f, 5, f.rbToelichtingJa); });
        else d.ExpectForm<TFUWVLayout>([&](TFUWVLayout& f) { choose(f, 21, f.rbToelichtingJa); });
        QString dump;
        // Queued behind the chooser's steps, as the preview opens only after BOK. The text is
        // copied while the form is there, and the modal result closes it so that Overzichten can
        // return.
        d.Expect("FPreview", [&](ui::Form& form) {
            dump = dynamic_cast<report::PreviewForm&>(form).Model().TextDump();
            form.SetModalResult(ui::mrCancel);
        });
        // A caller's product that is not the chooser's.
        if (c.job) job.Overzichten(3, 7);
        else uwv.Overzichten(3, 7);
        // Nothing left in the queue means both the chooser and the preview were opened; without a
        // preview, dump would be empty.
        EXPECT_EQ(d.Pending(), 0);
        for (const QString& s : c.texts) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        EXPECT_FALSE(dump.contains(c.absent)) << dump.toStdString();
    }
}

}  // namespace
