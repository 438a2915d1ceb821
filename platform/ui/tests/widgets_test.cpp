// Tests of Frame, TabPager, Icons and SaveScreenshot.
#include "platform/ui/frame.h"
#include "platform/ui/icons.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/tab_pager.h"
#include "platform/ui/ui_error.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Logs each hook as it runs, so a test compares one list and checks both how often and in what
// order the hooks came.
class CountingFrame : public ui::Frame {
public:
    QStringList calls;

protected:
    void OnInit() override {
        calls << "init";
        Init();  // a nested call (through something OnInit shows) must not run it twice
    }
    void OnStart() override { calls << "start"; }
    void OnStop() override { calls << "stop"; }
    void OnActivate(bool on) override { calls << (on ? "on" : "off"); }
};

TEST(FrameTest, InitRunsOnceAndBeforeTheFirstStartOrActivate) {
    CountingFrame a;
    // Start on a frame that is not built yet must run OnInit first, which gives "init" before
    // "start". The later explicit Init and the second Start find it built and add no second
    // "init".
    a.Start();
    a.Stop();
    a.Init();
    a.Start();
    EXPECT_EQ(a.calls, QStringList({"init", "start", "stop", "start"}));
    EXPECT_TRUE(a.Started());

    CountingFrame b;
    b.Activate(false);  // leaving a page that was never entered does not build it
    b.Activate(true);
    // Activating twice in a row logs "on" twice: OnActivate is passed on for each call, and only
    // the building happens once.
    b.Activate(true);
    EXPECT_EQ(b.calls, QStringList({"off", "init", "on", "on"}));
    EXPECT_TRUE(b.Initialized());
}

TEST(FrameTest, AFailedInitRunsAgainNextTime) {
    struct Failing : ui::Frame {
        int tries = 0;
        void OnInit() override {
            if (++tries == 1) throw std::runtime_error("no connection");
        }
    } f;
    EXPECT_THROW(f.Init(), std::runtime_error);
    // A throw from OnInit must leave the frame marked as not built, or the next Init would skip
    // the work. The first call throws at try 1, the second succeeds at try 2, and the third does
    // nothing, so tries ends at 2.
    EXPECT_FALSE(f.Initialized());
    f.Init();
    f.Init();
    EXPECT_EQ(f.tries, 2);
}

class TabPagerTest : public ::testing::Test {
protected:
    // Pages go in by name order, so pages[i] sits at tab index i while nothing is hidden; the
    // tests below rely on that match.
    void SetUp() override {
        for (const char* name : {"Start", "Clienten", "Taken", "Rapportage"}) {
            auto* page = new QLineEdit;
            page->setObjectName(name);
            pages << page;
            pager.AddPage(page, name, QString("Hint %1").arg(name));
        }
        pager.show();
    }
    ui::TabPager pager;
    QList<QWidget*> pages;
};

TEST_F(TabPagerTest, HiddenTabsKeepTheirPageAndComeBackInPlace) {
    auto* clients = qobject_cast<QLineEdit*>(pages[1]);
    clients->setText("zoektekst");
    // Page 0 is current here, so hiding page 1 does not also move the current tab.
    pager.SetPageVisible(clients, false);
    EXPECT_FALSE(pager.PageVisible(clients));
    EXPECT_EQ(pager.VisiblePages(), QList<QWidget*>({pages[0], pages[2], pages[3]}));
    pager.SetCurrentPage(clients);  // a hidden tab cannot be entered
    EXPECT_EQ(pager.CurrentPage(), pages[0]);
    pager.SetPageVisible(clients, true);
    // The tab returns between "Start" and "Taken" instead of at the end, with the text typed
    // before hiding still in its control.
    EXPECT_EQ(pager.IndexOf(clients), 1);
    EXPECT_EQ(clients->text(), "zoektekst");
    EXPECT_EQ(pager.tabText(1), "Clienten");
}

TEST_F(TabPagerTest, HidingTheCurrentTabLeavesItForItsNeighbour) {
    pager.SetCurrentPage(pages[2]);
    // The lists are connected after the move to pages[2], so that first move is not recorded and
    // each list holds just the change caused by hiding.
    QList<QWidget*> left, entered;
    QObject::connect(&pager, &ui::TabPager::pageLeft, [&](QWidget* p) { left << p; });
    QObject::connect(&pager, &ui::TabPager::pageEntered, [&](QWidget* p) { entered << p; });
    // With tabs 0 to 3 and 2 current, the right neighbour 3 takes over. Hiding 3 as well leaves 0
    // and 1, so the choice falls back to 1.
    pager.SetPageVisible(pages[2], false);
    EXPECT_EQ(pager.CurrentPage(), pages[3]);
    EXPECT_EQ(left, QList<QWidget*>({pages[2]}));
    EXPECT_EQ(entered, QList<QWidget*>({pages[3]}));
    pager.SetPageVisible(pages[3], false);
    EXPECT_EQ(pager.CurrentPage(), pages[1]);  // no tab to the right: the one to the left
}

TEST_F(TabPagerTest, BadgesAndHints) {
    pager.SetBadge(pages[2], 3);
    EXPECT_EQ(pager.tabText(2), "Taken (3)");
    EXPECT_EQ(pager.Badge(pages[2]), 3);
    // Title and badge are held apart: a new title keeps the count behind it, and a count of 0
    // drops the suffix altogether.
    pager.SetTitle(pages[2], "Mijn taken");
    EXPECT_EQ(pager.tabText(2), "Mijn taken (3)");
    pager.SetBadge(pages[2], 0);
    EXPECT_EQ(pager.tabText(2), "Mijn taken");
    pager.SetBadge(pages[1], 12);
    // The badge is set before the style changes, so the switch itself has to take "(12)" out of a
    // tab text that already shows it.
    pager.SetBadgeStyle(ui::TabPager::BadgeStyle::Painted);
    EXPECT_EQ(pager.tabText(1), "Clienten");  // painted, not in the text
    EXPECT_EQ(static_cast<ui::BadgeTabBar*>(pager.tabBar())->Badge(1), 12);
    EXPECT_FALSE(pager.grab().isNull());  // paints without trouble
    // The painted badge keeps at least a space clear of the title, which the style centres in
    // the tab ("Meldingen11" read as one word).
    auto* bar = static_cast<ui::BadgeTabBar*>(pager.tabBar());
    const QRect tab = bar->tabRect(1);
    const QRectF badge = bar->BadgeRect(1);
    const QFontMetrics fm = bar->fontMetrics();
    // The tab's centre plus half the title's width is the title's right edge, and one space is
    // added to that. With a centre of 50, a title 40 wide and a space of 4, the badge may not
    // start before 74.
    EXPECT_GE(badge.left(), tab.center().x() + fm.horizontalAdvance(bar->tabText(1)) / 2.0 + fm.horizontalAdvance(u' '));
    EXPECT_TRUE(QRectF(tab).contains(badge));
    // Tab 0 has no badge, so it gets an empty rectangle and not a zero-sized mark to draw.
    EXPECT_TRUE(bar->BadgeRect(0).isEmpty());
    EXPECT_EQ(pager.Hint(pages[3]), "Hint Rapportage");
    pager.SetHint(pages[3], "Overzichten");
    EXPECT_EQ(pager.tabToolTip(3), "Overzichten");
}

TEST(IconsTest, SharedIconsByName) {
    for (const char* name : {"error", "warning", "information", "question", "add", "edit", "delete", "search",
                             "print", "excel", "pdf", "check", "filter", "refresh"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ui::Icons::Get(name).isNull());
    }
    // An unknown name yields a null icon, which callers can test for, and no exception.
    EXPECT_TRUE(ui::Icons::Get("nonexistent").isNull());
    QPixmap red(16, 16);
    // One solid colour lets a single pixel in the middle, (8, 8) of 16 by 16, identify the icon.
    red.fill(Qt::red);
    ui::Icons::Register("portal_open", QIcon(red));
    QMenu menu;
    QAction* a = ui::Icons::AddAction(&menu, "portal_open", "Portaal openen");
    EXPECT_EQ(a->text(), "Portaal openen");
    EXPECT_EQ(a->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_TRUE(ui::Icons::Names().contains("portal_open"));
}

// Built-in icons are made on first use and standard ones decoded on first drawing: what the
// program sees must be the style's own icon, and a built-in replaced before its first use stays
// replaced.
TEST(IconsTest, DeferredIconsDrawLikeTheStylesOwnAndCanBeReplacedBeforeFirstUse) {
    for (QStyle::StandardPixmap sp : {QStyle::SP_ArrowDown, QStyle::SP_DialogCloseButton, QStyle::SP_TitleBarMaxButton}) {
        SCOPED_TRACE(int(sp));
        const QIcon deferred = ui::Icons::Standard(sp);
        const QIcon own = QApplication::style()->standardIcon(sp);
        EXPECT_FALSE(deferred.isNull());
        // Sizes are compared before pixels, since a deferred icon has to answer size queries as
        // the real one does for layouts to come out the same.
        EXPECT_EQ(deferred.availableSizes(), own.availableSizes());
        EXPECT_EQ(deferred.actualSize(QSize(16, 16)), own.actualSize(QSize(16, 16)));
        EXPECT_EQ(deferred.pixmap(16, 16).toImage(), own.pixmap(16, 16).toImage());
        // Asks a copy of the icon, and in Disabled mode, so copying and the greyed look must match
        // the style's icon too.
        EXPECT_EQ(QIcon(deferred).pixmap(16, 16, QIcon::Disabled).toImage(), own.pixmap(16, 16, QIcon::Disabled).toImage());
        QToolButton b;
        b.setIcon(deferred);
        EXPECT_FALSE(b.grab().isNull());
    }
    EXPECT_EQ(ui::Icons::Get("close").pixmap(16, 16).toImage(),
              QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton).pixmap(16, 16).toImage());

    // "lock" is asked for nowhere else in this binary: replaced before it was ever made.
    EXPECT_TRUE(ui::Icons::Has("lock"));
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    // Registration is shared by the whole process and outlasts this test, so a name used here must
    // not be one whose built-in look another test checks.
    ui::Icons::Register("lock", QIcon(blue));
    EXPECT_EQ(ui::Icons::Get("lock").pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    // The name is now both built in and registered, yet it must be listed once.
    EXPECT_EQ(ui::Icons::Names().count("lock"), 1);
    EXPECT_TRUE(ui::Icons::Names().contains("calendar"));
}

TEST(ScreenshotTest, SavesTheWindowAsPng) {
    QTemporaryDir dir;
    QWidget window;
    window.resize(120, 80);
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(228, 241, 252));
    window.setPalette(pal);
    auto* child = new QLineEdit(&window);
    window.show();
    // The "shots" folder does not exist in the fresh temporary directory, so saving has to create
    // it.
    const QString path = dir.filePath("shots/venster.png");
    ui::SaveScreenshot(child, path);  // a control gives its whole window
    QImage img(path);
    // Stops the test here if the file could not be read, as the size and pixel checks below mean
    // nothing on a null image.
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size() / img.devicePixelRatio(), QSize(120, 80));
    // Two pixels in from the bottom right corner, (118, 78) at 120 by 80, lies clear of the line
    // edit at the top left, so the window's own background colour shows.
    EXPECT_EQ(img.pixelColor(img.width() - 2, img.height() - 2), QColor(228, 241, 252));
    // No folder can be made under /proc, so this covers the failing write; a null widget must
    // raise the same error type.
    EXPECT_THROW(ui::SaveScreenshot(&window, "/proc/nope/x.png"), ui::UiError);
    EXPECT_THROW(ui::SaveScreenshot(nullptr, path), ui::UiError);
}

}  // namespace
