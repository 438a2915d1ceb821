// Tests of the information print and viewer, the progress and wait windows and the console.
#include "core/ui/console.h"
#include "core/ui/info.h"
#include "core/ui/info_print.h"
#include "core/procs/progress.h"
#include "core/ui/wait_message.h"

#include "platform/report/exports.h"
#include "platform/report/preview.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

namespace drive = ui::drive;
using ::testing::ElementsAre;

// Adds nothing to the base fixture; it gives the progress, wait message and console tests one
// suite name. The windows are locals of the tests, so none outlives its test.
class InfoWindows : public uitest::UiTest {};

// ---------------------------------------------------------------------------------------------
// Progress

struct StepCase {
    int max;
    std::vector<int> positions;  // after each Step
};

// A value parameterized fixture needs both bases: the first prepares the window tests, the second
// hands out the StepCase through GetParam.
class ProgressSteps : public uitest::UiTest, public ::testing::WithParamInterface<StepCase> {};

// The position is a whole percentage of the steps. With three steps each one adds 33, so the bar
// ends at 99 and the next step, which would pass 100, gives 0. With four steps 100 is reached
// exactly and still shown; only the fifth step goes back to 0.
TEST_P(ProgressSteps, EachStepAddsItsShareAndWrapsToZeroAbove100) {
    TFProgress p;
    p.Start(GetParam().max, QStringLiteral("Regio's"));
    EXPECT_EQ(p.Position(), 0);
    std::vector<int> seen;
    // The list of positions decides how often Step is called. Each case holds one position more
    // than its number of steps, so that the wrap is reached too.
    for (size_t i = 0; i < GetParam().positions.size(); ++i) {
        p.Step();
        seen.push_back(p.Position());
    }
    EXPECT_EQ(seen, GetParam().positions);
    p.Stop();
}

INSTANTIATE_TEST_SUITE_P(Info, ProgressSteps,
                         ::testing::Values(StepCase{4, {25, 50, 75, 100, 0}}, StepCase{3, {33, 66, 99, 0}},
                                           // no steps counts as ten
                                           StepCase{0, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0}}));

TEST_F(InfoWindows, ProgressStartShowsTheTitleOrTheDefaultAndStopCloses) {
    TFProgress p;
    // A null title selects the default one checked below.
    p.Start(20, QString());
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.windowTitle(), "Een ogenblik geduld A.U.B.....");
    EXPECT_TRUE(p.windowFlags() & Qt::WindowStaysOnTopHint);
    // SetPosition takes a number of steps, not a percentage: 5 of 20 is 25.
    p.SetPosition(5);
    EXPECT_EQ(p.Position(), 25);
    p.Step();
    p.Stop();
    EXPECT_FALSE(p.isVisible());

    // A new task starts at 0 under its own title.
    p.StartLoop(0, QStringLiteral("Declaraties aanmaken"));
    EXPECT_EQ(p.windowTitle(), "Declaraties aanmaken");
    // The same window is used again, so the position reached before Stop must not carry over.
    EXPECT_EQ(p.Position(), 0);
    EXPECT_EQ(p.Maximum(), 0);
    // Maximum still reports the 0 it was given, but the position is worked out as for ten steps,
    // so 3 gives 30.
    p.SetPosition(3);
    EXPECT_EQ(p.Position(), 30);
    p.Stop();
}

// ---------------------------------------------------------------------------------------------
// Wait message

TEST_F(InfoWindows, WaitMessageShowsTheNoticeUntilClosed) {
    TFWaitMessage w;
    // OpenMsg returns while the notice is still on display, so the caller can do its work and then
    // take it away with CloseMsg.
    w.OpenMsg(QStringLiteral("De documenten worden verstuurd"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Mededeling");
    EXPECT_EQ(drive::Find<QLabel>(&w, "LMsg")->text(), "De documenten worden verstuurd");
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    w.CloseMsg();
    EXPECT_FALSE(w.isVisible());
}

// ---------------------------------------------------------------------------------------------
// Console

TEST_F(InfoWindows, TimeDiffIsHoursMinutesSecondsCommaMillisWithoutLeadingZeros) {
    // The part after the comma is a count of milliseconds, not a decimal fraction: 3250 gives
    // "3,250", but 4 milliseconds give ",4" and not ",004".
    EXPECT_EQ(TFConsole::FormatTimeDiff(3250), "0:0:3,250");
    EXPECT_EQ(TFConsole::FormatTimeDiff(0), "0:0:0,0");
    EXPECT_EQ(TFConsole::FormatTimeDiff(((1 * 60 + 2) * 60 + 3) * 1000 + 4), "1:2:3,4");
    EXPECT_EQ(TFConsole::FormatTimeDiff(((10 * 60 + 59) * 60 + 59) * 1000 + 999), "10:59:59,999");
    // SetTime marks the start and GetTimeDiff formats what has passed since. The pattern leaves
    // room for a slow machine: anything below ten seconds matches.
    TFConsole::SetTime();
    EXPECT_TRUE(QRegularExpression("^0:0:\\d,\\d{1,3}$").match(TFConsole::GetTimeDiff()).hasMatch())
        << TFConsole::GetTimeDiff().toStdString();
}

TEST_F(InfoWindows, ConsoleOutputIsIgnoredAndSaveAsWritesWhatTheUserTyped) {
    QTemporaryDir dir;
    // Neither "sub" nor "folder" exists yet in the temporary folder.
    const QString path = dir.filePath("sub/folder/console.txt");
    TFConsole c;
    c.show();
    // The three output calls are made on a visible console, so the empty memo shows that their
    // text is dropped and not merely waiting for a window.
    c.Display(QStringLiteral("start"));
    c.DisplayFlag(QStringLiteral("flag"), true);
    c.TimeDiff(QStringLiteral("stap"));
    EXPECT_EQ(c.Memo->toPlainText(), "");

    int asked = 0;
    // Stands in for the file dialog. An empty name means that the user cancelled, and then nothing
    // may be written.
    c.SaveDialog = [&](QWidget*) {
        ++asked;
        return asked == 1 ? QString() : path;  // the first time the user cancels
    };
    drive::Type(c.Memo, QStringLiteral("een lange regel"));
    drive::Click(c.BSaveAs);
    EXPECT_FALSE(QFile::exists(path));
    drive::Click(c.BSaveAs);  // creates the missing folders
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Saving ends the text with a line break that the memo itself does not hold.
    EXPECT_EQ(f.readAll(), "een lange regel\n");
    f.close();

    // A shorter text replaces the file whole.
    drive::Type(c.Memo, QStringLiteral("kort"));
    drive::Click(c.BSaveAs);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "kort\n");

    drive::Click(c.BClear);
    EXPECT_EQ(c.Memo->toPlainText(), "");
    drive::Click(c.BClose);
    EXPECT_FALSE(c.isVisible());
}

// ---------------------------------------------------------------------------------------------
// Information print and viewer

class InfoPrintTest : public uitest::UiTest {
protected:
    // The print date is fixed because it appears in each page header the tests compare. FInfoPrint
    // only points at the object; print_ keeps the ownership.
    void SetUp() override {
        UiTest::SetUp();
        print_ = std::make_unique<TFInfoPrint>();
        print_->QuickRep().SetPrintDate(QDate(2024, 3, 5));
        FInfoPrint = print_.get();
    }
    // The fixture's members are destroyed after TearDown, so the global pointer is cleared while
    // its object still exists.
    void TearDown() override {
        FInfoPrint = nullptr;
        UiTest::TearDown();
    }
    // Expects the preview and keeps the text of its pages.
    void ExpectPreview(ui::ModalDriver& driver) {
        // The handler runs while the preview is open. It copies what the tests compare into the
        // fixture, because the form is closed before Print returns, and it clears lines_ first so
        // that a second preview does not add to the first. The click on BClose is what lets Print
        // return.
        driver.Expect("FPreview", [this](ui::Form& form) {
            auto& preview = dynamic_cast<report::PreviewForm&>(form);
            dump_ = preview.Model().TextDump();
            pages_ = preview.PageCount();
            lines_.clear();
            for (int i = 0; i < pages_; ++i) lines_ << preview.Model().PageLines(i);
            drive::Click(&form, "BClose");
        });
    }

    std::unique_ptr<TFInfoPrint> print_;
    QString dump_;
    // The lines of all pages in one list, with each page's header line in its place.
    QStringList lines_;
    int pages_ = 0;
};

TEST_F(InfoPrintTest, PrintShowsTheTitleHeaderAndTheTextInThePreview) {
    ui::ModalDriver driver;
    ExpectPreview(driver);
    print_->Print(QStringLiteral("Bericht 301"), QStringList{"Eerste regel", "Tweede regel"});
    EXPECT_EQ(driver.Shown(), 1);
    EXPECT_EQ(pages_, 1);
    EXPECT_THAT(lines_, ElementsAre("Bericht 301 | Datum: 05-03-2024 | Blz.: 1", "Eerste regel", "Tweede regel"));
    EXPECT_TRUE(dump_.startsWith("=== page 1 of 1 ===")) << dump_.toStdString();
}

TEST_F(InfoPrintTest, PrintXmlIndentsByThreeBlanksPerTabAndALongTextRunsOnWithTheHeader) {
    QStringList xml{"<Bericht>", "\t<Header>", "\t\t<Code>414</Code>", "\t</Header>"};
    // Enough lines to need a second page, whatever the exact number that fits on one.
    for (int i = 0; i < 120; ++i) xml << QStringLiteral("\t<Regel>%1</Regel>").arg(i);
    xml << "</Bericht>";
    ui::ModalDriver driver;
    ExpectPreview(driver);
    print_->PrintXML(QStringLiteral("iWMO"), xml);
    ASSERT_GE(pages_, 2);
    EXPECT_TRUE(dump_.contains("\n   <Header>\n      <Code>414</Code>\n   </Header>\n")) << dump_.toStdString();
    EXPECT_FALSE(dump_.contains('\t'));
    // The header on the last page must carry that page's number, which equals the page count.
    EXPECT_TRUE(lines_.contains(QStringLiteral("iWMO | Datum: 05-03-2024 | Blz.: %1").arg(pages_)));
    EXPECT_TRUE(lines_.contains("   <Regel>119</Regel>"));
    // The comma separated export carries the page header of the first page only.
    const QString csv = QString::fromUtf8(report::CsvText(*print_->QuickRep().Model()));
    EXPECT_EQ(csv.count(QStringLiteral("Datum: 05-03-2024")), 1) << csv.toStdString();
}

TEST_F(InfoPrintTest, AFailedPreparationIsSwallowedAndTheNextPrintWorks) {
    {
        ui::ModalDriver driver;  // a preview shown here would be reported
        // The exception is raised inside Print, before a preview opens. Print must keep it from
        // its caller and show nothing.
        print_->QuickRep().BeforePrint = [](report::Report&) { throw std::runtime_error("printer weg"); };
        EXPECT_NO_THROW(print_->Print(QStringLiteral("X"), QStringList{"a"}));
        EXPECT_EQ(driver.Shown(), 0);
    }
    // The hook stays on the report after the failure, so it has to be removed before the next
    // print can succeed.
    print_->QuickRep().BeforePrint = nullptr;
    ui::ModalDriver driver;
    ExpectPreview(driver);
    print_->Print(QStringLiteral("Y"), QStringList{"b"});
    EXPECT_THAT(lines_, ElementsAre("Y | Datum: 05-03-2024 | Blz.: 1", "b"));
}

TEST_F(InfoPrintTest, ViewerKeepsTheSizeOfAnOpenWindowAndPrintsItsCaptionAndText) {
    TFInfoViewer v;
    // ShowInfo takes the height before the width: 300, 500 gives a window 500 wide and 300 high.
    v.ShowInfo(QStringLiteral("Toewijzingen"), QStringLiteral("regel 1\nregel 2"), 300, 500);
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.size(), QSize(500, 300));
    EXPECT_TRUE(v.Info->isReadOnly());
    v.resize(600, 400);  // the user's size
    v.ShowInfo(QStringLiteral("Journaal"), QStringLiteral("andere tekst"), 200, 250);
    EXPECT_EQ(v.size(), QSize(600, 400));
    EXPECT_EQ(v.windowTitle(), "Journaal");
    EXPECT_EQ(v.Info->toPlainText(), "andere tekst");

    {
        ui::ModalDriver driver;
        ExpectPreview(driver);
        // The viewer prints through FInfoPrint, which is why the fixed date of the fixture's
        // object appears in the header below.
        drive::Click(v.BPrint);
        EXPECT_EQ(driver.Shown(), 1);
    }
    EXPECT_THAT(lines_, ElementsAre("Journaal | Datum: 05-03-2024 | Blz.: 1", "andere tekst"));

    drive::Click(v.BOK);
    EXPECT_FALSE(v.isVisible());
    // Closed, it takes the size it is given again.
    v.ShowInfo(QStringLiteral("Journaal"), QString(), 200, 250);
    EXPECT_EQ(v.size(), QSize(250, 200));
    v.close();
}

}  // namespace
