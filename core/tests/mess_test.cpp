// Tests of the message box: kinds, captions, buttons, results, focus and the size of the text area.
#include "core/data/icons.h"
#include "core/data/mess.h"
#include "core/tests/root_connection.h"

#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tests/ui_test_util.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using ui::MessageKind;

// FMess and FIcons as the program block makes them; FMess is the backend only where a test
// installs it.
class MessTest : public uitest::UiTest {
protected:
    // Both objects are made anew for each test, so no caption, result or picture is left from the
    // one before.
    void SetUp() override {
        UiTest::SetUp();
        FIcons = new TFIcons;
        FMess = new TFMess;
    }
    // The backend is taken out before FMess is deleted, since it may be FMess itself. FIcons can
    // already be null here, after the test that removes the icons; deleting null does nothing.
    void TearDown() override {
        ui::MessageBackend::Install(nullptr);
        delete FMess;
        FMess = nullptr;
        delete FIcons;
        FIcons = nullptr;
        UiTest::TearDown();
    }
    // Installs FMess as the backend for the rest of the test.
    void UseWindow() { ui::MessageBackend::Install(FMess); }

    // Joins without a line break at the end, so the text has exactly n lines: Lines(2) is "Regel
    // 1", a break, "Regel 2".
    static QString Lines(int n) {
        QStringList l;
        for (int i = 1; i <= n; ++i) l << QStringLiteral("Regel %1").arg(i);
        return l.join('\n');
    }
};

// The kind and caption follow from DlgType alone, the buttons from MsgType alone. DlgType 0 to 3
// have a kind of their own; 5 and -1 stand for values outside that range, which give Other with
// the program's name as caption.
TEST_F(MessTest, KindsCaptionsAndButtonsReachTheBackend) {
    struct Case {
        int dlgType;
        int msgType;
        MessageKind kind;
        const char* caption;
        QList<int> buttons;
        int defaultButton;
    };
    // On a question the default is the second button, "Nee", so that a quick Enter does not
    // confirm anything.
    const QList<int> yesNo{ui::mrYes, ui::mrNo};
    const QList<int> ok{ui::mrOk};
    const Case cases[] = {
        {0, 0, MessageKind::Warning, "Waarschuwing", ok, ui::mrOk},
        {1, 0, MessageKind::Error, "Foutmelding", ok, ui::mrOk},
        {2, 0, MessageKind::Information, "Informatie", ok, ui::mrOk},
        {3, 1, MessageKind::Confirmation, "Bevestiging", yesNo, ui::mrNo},
        {0, 1, MessageKind::Warning, "Waarschuwing", yesNo, ui::mrNo},
        {5, 0, MessageKind::Other, "orvat", ok, ui::mrOk},
        {-1, 1, MessageKind::Other, "orvat", yesNo, ui::mrNo},
        {3, 2, MessageKind::Confirmation, "Bevestiging", ok, ui::mrOk},  // any MsgType but 1 is "Oké"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "DlgType " << c.dlgType << ", MsgType " << c.msgType);
        // A new script for each case, so Shown holds just the one message of this round.
        ui::ScriptedMessages msgs;
        msgs.Expect(c.kind, "Tekst van de melding", c.buttons.first());
        FMess->Message("Tekst van de melding", c.dlgType, c.msgType);
        ASSERT_EQ(msgs.Shown().size(), 1);
        const ui::ShownMessage& m = msgs.Shown().first();
        EXPECT_EQ(m.caption, c.caption);
        EXPECT_EQ(m.buttons, c.buttons);
        EXPECT_EQ(m.defaultButton, c.defaultButton);
    }
}

// The callers of Message get fixed numbers instead of the backend's constants: 1 for Ok, 6 for
// Yes, 7 for No. An answer of 0 stays 0 for both button sets.
TEST_F(MessTest, BackendAnswersMapToOneSixSevenOrZero) {
    struct Case {
        int msgType;
        int answer;
        int result;
    };
    const Case cases[] = {
        {0, ui::mrOk, 1}, {1, ui::mrYes, 6}, {1, ui::mrNo, 7}, {1, 0, 0}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "MsgType " << c.msgType << ", answer " << c.answer);
        ui::ScriptedMessages msgs;
        msgs.Expect("Vraag", c.answer);
        EXPECT_EQ(FMess->Message("Vraag", 3, c.msgType), c.result);
    }
}

// A backend that gives an answer no button of the message has, or fails.
class OddBackend : public ui::MessageBackend {
public:
    explicit OddBackend(int answer, bool fail = false) : answer_(answer), fail_(fail) {}
    // Ignores the buttons it is offered, which lets a test return an answer that does not fit the
    // message.
    int Show(MessageKind, const QString&, const QString&, const QList<int>&, int) override {
        if (fail_) throw std::runtime_error("no display");
        return answer_;
    }

private:
    int answer_;
    bool fail_;
};

TEST_F(MessTest, AnAnswerThatIsNoOfferedButtonOrAFailureGivesZero) {
    // Each answer is a real button constant, but not one of that message: Cancel or Ok to a yes/no
    // question, and Yes to an Ok box. Message must turn these into 0 rather than pass on 1 or 6,
    // which a caller would take for a real answer.
    OddBackend cancel(ui::mrCancel), okToQuestion(ui::mrOk), yesToOkBox(ui::mrYes), failing(0, true);
    struct Case {
        ui::MessageBackend* backend;
        int msgType;
    };
    for (const Case& c : {Case{&cancel, 1}, Case{&okToQuestion, 1}, Case{&yesToOkBox, 0}, Case{&failing, 0}}) {
        ui::MessageBackend::Install(c.backend);
        EXPECT_EQ(FMess->Message("Vraag", 3, c.msgType), 0);
    }
}

TEST_F(MessTest, WindowShowsCaptionIconAndButtonSetWithTheFocusOnTheSafeAnswer) {
    UseWindow();
    struct Case {
        int dlgType;
        int msgType;
        const char* caption;
        // Points at the picture in FIcons itself, so that the window's picture can be compared by
        // identity.
        const QPixmap* icon;
    };
    const Case cases[] = {
        {0, 0, "Waarschuwing", &FIcons->ImgWarning},  {1, 0, "Foutmelding", &FIcons->ImgError},
        {2, 0, "Informatie", &FIcons->ImgInfo},       {3, 1, "Bevestiging", &FIcons->ImgQuestion},
        {5, 0, "orvat", &FIcons->ImgLogo},            {7, 1, "orvat", &FIcons->ImgLogo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "DlgType " << c.dlgType);
        const bool yesNo = c.msgType == 1;
        ui::ModalDriver driver;
        // The handler runs while Message is waiting inside its modal window. It must end with a
        // click on a button, or Message would not return.
        driver.ExpectForm<TFMess>([&](TFMess& f) {
            EXPECT_EQ(f.windowTitle(), c.caption);
            // Equal cache keys mean the same shared pixmap, which is stricter than a picture that
            // merely looks alike.
            EXPECT_EQ(f.Image->pixmap().cacheKey(), c.icon->cacheKey());
            EXPECT_EQ(f.PYesNo->isVisible(), yesNo);
            EXPECT_EQ(f.POk->isVisible(), !yesNo);
            EXPECT_EQ(f.BYes->text(), "Ja");
            EXPECT_EQ(f.BNo->text(), "Nee");
            EXPECT_EQ(f.BOk->text(), "Oké");
            EXPECT_EQ(f.BYes->size(), QSize(70, 23));
            EXPECT_EQ(f.MsgType, yesNo ? 1 : 0);
            // The focus decides what Enter does, so on a question it has to be on "Nee".
            EXPECT_EQ(QApplication::focusWidget(), yesNo ? f.BNo : f.BOk);
            EXPECT_EQ(f.Memo1->toPlainText(), "Het dossier is opgeslagen.");
            ui::drive::Click(yesNo ? f.BNo : f.BOk);
        });
        EXPECT_EQ(FMess->Message("Het dossier is opgeslagen.", c.dlgType, c.msgType), yesNo ? 7 : 1);
    }
}

TEST_F(MessTest, ButtonsGiveTheirResultsAndClosingOtherwiseGivesZero) {
    UseWindow();
    using Act = std::function<void(TFMess&)>;
    struct Case {
        const char* what;
        int msgType;
        Act act;
        int result;
    };
    // Closing the window or pressing Escape is no answer: it gives 0, not the 7 of "Nee", and on
    // an Ok box not the 1 of "Oké". Enter goes to the focused button and so gives 7.
    const Case cases[] = {
        {"Ja", 1, [](TFMess& f) { ui::drive::Click(f.BYes); }, 6},
        {"Nee", 1, [](TFMess& f) { ui::drive::Click(f.BNo); }, 7},
        {"Oké", 0, [](TFMess& f) { ui::drive::Click(f.BOk); }, 1},
        {"Enter on the focused Nee", 1, [](TFMess& f) { ui::drive::PressEnter(&f); }, 7},
        {"close a question", 1, [](TFMess& f) { ui::drive::CloseWindow(&f); }, 0},
        {"Escape on a question", 1, [](TFMess& f) { ui::drive::Key(&f, Qt::Key_Escape); }, 0},
        {"close an Oké box", 0, [](TFMess& f) { ui::drive::CloseWindow(&f); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ModalDriver driver;
        driver.ExpectForm<TFMess>([&](TFMess& f) { c.act(f); });
        EXPECT_EQ(FMess->Message("Client verwijderen?", 3, c.msgType), c.result);
        // The window also keeps the result in msgResult after Message has returned.
        EXPECT_EQ(FMess->msgResult, c.result);
    }
}

TEST_F(MessTest, TextAreaGrowsWithTheTextUpTo400PixelsThenScrolls) {
    UseWindow();
    // The height of a line depends on the font in use, so the expected heights are written as
    // multiples of it.
    const int lh = FMess->LineHeight();
    ASSERT_GT(lh, 0);
    struct Case {
        const char* what;
        QString text;
        int memoHeight;  // 0: the 400-pixel limit
        bool scrollBar;
    };
    // The text area is two lines higher than the text: one line gives 3 line heights and ten give
    // 12. Sixty lines would need 62, which passes the limit, so the height stays at 400 and the
    // scroll bar appears.
    const Case cases[] = {
        {"one short line", "Opgeslagen.", 3 * lh, false},
        {"ten lines", Lines(10), 12 * lh, false},
        {"sixty lines", Lines(60), 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ModalDriver driver;
        driver.ExpectForm<TFMess>([&](TFMess& f) {
            const int memoHeight = qMin(c.memoHeight, 400);
            EXPECT_EQ(f.Memo1->height(), memoHeight);
            EXPECT_EQ(f.Memo1->verticalScrollBarPolicy(),
                      c.scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            EXPECT_EQ(f.width(), 384);
            // The window is as high as its fixed parts plus the text area, but at least 140. With
            // a line height of 15, one line gives 45 and a sum of 135, so 140 is used.
            EXPECT_EQ(f.height(), qMax(140, 30 + 20 + memoHeight + 30 + 10));
            EXPECT_GE(f.height(), 140);
            // The text starts at its first line.
            EXPECT_EQ(f.Memo1->verticalScrollBar()->value(), 0);
            // The cursor has to be at the start as well, since a text area scrolls to keep its
            // cursor in view.
            EXPECT_EQ(f.Memo1->textCursor().position(), 0);
            ui::drive::Click(f.BOk);
        });
        FMess->Message(c.text, 2);
    }
    // The sixty-line window: 30 + 20 + 400 + 30 + 10.
    ui::ModalDriver driver;
    // At the limit the height no longer depends on the font, so a plain number can check the sum
    // used above.
    driver.ExpectForm<TFMess>([](TFMess& f) {
        EXPECT_EQ(f.height(), 490);
        ui::drive::Click(f.BOk);
    });
    FMess->Message(Lines(60), 2);
}

TEST_F(MessTest, LongLinesCountAsTheLinesTheyWrapInto) {
    const QString word = QStringLiteral("zorgtoewijzing ");
    EXPECT_EQ(FMess->DisplayedLines("kort"), 1);
    // A carriage return with its line feed counts as one break, not two.
    EXPECT_EQ(FMess->DisplayedLines("een\ntwee\r\ndrie"), 3);
    // Forty times the word is 600 characters without a break. How many lines that makes depends on
    // the font, so only a lower bound is checked.
    EXPECT_GT(FMess->DisplayedLines(word.repeated(40)), 3);
    // An empty line in the middle is a line too.
    EXPECT_EQ(FMess->DisplayedLines("a\n\nb"), 3);
}

// A message asked while another is open never takes its place, and no message gets 0 without an
// answer. From a tick inside the open message (a session warning) it waits until that one is
// answered; from a window opened over the open message (a mistyped password at the lock) it comes
// on top at once, and the open message shows again afterwards. The windows run their own loops.
TEST_F(MessTest, ASecondMessageWaitsForTheOpenOneOrComesOnTopOfAWindowAboveIt) {
    UseWindow();
    const QString question = "Client verwijderen?";
    const QString warning = "De huidige sessie is verlopen.";
    QStringList shown;  // the text on display, and whether the message window is the top modal one
    // One window shows all messages, so its text tells which of them is on display at this moment.
    auto look = [&] {
        shown << FMess->Memo1->toPlainText() + (QApplication::activeModalWidget() == FMess ? " (top)" : "");
    };
    {
        SCOPED_TRACE("asked from a tick inside the open message");
        int second = -1;
        // This call starts inside the loop of the open question and does not return until the
        // warning has been answered. Until then second keeps its -1, which the next step checks.
        QTimer::singleShot(50, [&] { second = FMess->Message(warning, 0); });
        // The steps are 100 milliseconds apart, so that each finds the windows as the step before
        // left them.
        QTimer::singleShot(150, [&] {
            look();
            EXPECT_EQ(second, -1);
            ui::drive::Click(FMess->BYes);
        });
        QTimer::singleShot(250, [&] {
            look();
            ui::drive::Click(FMess->BOk);
        });
        // The question is answered first but its call returns last: when it does, the warning has
        // been shown and answered too, so second is already 1.
        EXPECT_EQ(FMess->Message(question, 3, 1), 6);
        EXPECT_EQ(second, 1);
        EXPECT_EQ(shown, QStringList({question + " (top)", warning + " (top)"}));
        EXPECT_FALSE(FMess->isVisible());
    }
    {
        SCOPED_TRACE("asked from a window above the open message");
        shown.clear();
        ui::Form above;
        above.setObjectName("Above");
        int inner = -1;
        // ShowModal runs its own loop inside that of the question; the timers below go off while
        // both are open.
        QTimer::singleShot(50, [&] { above.ShowModal(); });
        QTimer::singleShot(150, [&] { inner = FMess->Message(warning, 0); });
        QTimer::singleShot(250, [&] {
            look();
            ui::drive::Click(FMess->BOk);
        });
        // The warning has been answered and its call has returned. The question must now be the
        // top modal window again, although the other window is still open.
        QTimer::singleShot(350, [&] {
            look();
            EXPECT_EQ(inner, 1);
            // Ends the loop of the window above, after which only the question is left to answer.
            above.SetModalResult(ui::mrOk);
        });
        QTimer::singleShot(450, [&] {
            look();
            ui::drive::Click(FMess->BNo);
        });
        EXPECT_EQ(FMess->Message(question, 3, 1), 7);
        EXPECT_EQ(shown, QStringList({warning + " (top)", question + " (top)", question + " (top)"}));
        EXPECT_FALSE(FMess->isVisible());
    }
}

// The one window shows every message: input begun before a showing (a held Enter, the rest of a
// double-click) does not answer the message, also after the click that answered the message
// before; a fresh Enter does.
TEST_F(MessTest, InputBegunBeforeAShowingDoesNotAnswerIt) {
    UseWindow();
    // Sends the key to the native window rather than to one widget, so the window itself decides
    // where it goes. With repeat set, the press counts as coming from a key that is being held
    // down.
    const auto enter = [](bool press, bool repeat) {
        QTest::simulateEvent(FMess->windowHandle(), press, Qt::Key_Return, Qt::NoModifier, QString(), repeat);
    };
    struct Case {
        const char* what;
        std::function<void()> leftover;
    };
    const Case cases[] = {
        {"held Enter",
         [enter] {
             // Three repeated presses and then the release: what is left of an Enter that went
             // down before this message appeared.
             for (int i = 0; i < 3; ++i) enter(true, true);
             enter(false, false);
         }},
        {"second half of a double-click",
         [] {
             // Aims at the button that answered the previous message, where the mouse still is
             // after the first click.
             QTest::mouseDClick(FMess->BYes, Qt::LeftButton);
             QTest::mouseRelease(FMess->BYes, Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The timer fires once Message runs its loop, so the click lands on the open window. It
        // answers the first message and is the input the leftovers follow on from.
        QTimer::singleShot(0, [] { QTest::mouseClick(FMess->BYes, Qt::LeftButton); });
        EXPECT_EQ(FMess->Message("Cliënt verwijderen?", 3, 1), 6);
        bool openAfterLeftover = false;
        QTimer::singleShot(0, [&] {
            c.leftover();
            // Noted before the fresh Enter is sent. A held Enter that wrongly answered the message
            // would give 7 as well, so the result alone cannot show the difference.
            openAfterLeftover = FMess->isVisible();
            // If the leftover did close the message there is no open window to send keys to; the
            // check after the call then reports it.
            if (!openAfterLeftover) return;
            enter(true, false);
            enter(false, false);
        });
        // "Nee" has the focus: the fresh Enter answers "Nee".
        EXPECT_EQ(FMess->Message("Document verwijderen?", 3, 1), 7);
        EXPECT_TRUE(openAfterLeftover);
    }
}

// Told to quit (a time-out that ends the program, a test driver that gives up), the application
// runs no more loops: a message open then is closed unanswered instead of waiting for ever.
TEST_F(MessTest, AMessageOpenWhenTheApplicationQuitsIsClosedUnanswered) {
    UseWindow();
    // The exit is asked for while the message is waiting in its own loop. Message must then return
    // 0, as for a window closed without an answer, and leave nothing on the screen.
    QTimer::singleShot(0, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(FMess->Message("Cliënt verwijderen?", 3, 1), 0);
    EXPECT_FALSE(FMess->isVisible());
    // The quit ends with the application's loop; loops run again after it.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    QTimer::singleShot(0, [] { QTest::mouseClick(FMess->BYes, Qt::LeftButton); });
    // After the quit the same window has to work as before and take a normal click.
    EXPECT_EQ(FMess->Message("Document verwijderen?", 3, 1), 6);
}

TEST_F(MessTest, WithoutIconsTheWindowDrawsItsOwn) {
    UseWindow();
    // Removes the icons after FMess was made, so the window has to notice their absence when it
    // shows the message and not only when it is created.
    delete FIcons;
    FIcons = nullptr;
    ui::ModalDriver driver;
    driver.ExpectForm<TFMess>([](TFMess& f) {
        EXPECT_FALSE(f.Image->pixmap().isNull());
        EXPECT_EQ(f.Image->pixmap().size(), QSize(40, 40));
        ui::drive::Click(f.BOk);
    });
    EXPECT_EQ(FMess->Message("Geen plaatjes", 1), 1);
}

// --- the organisation's logos -------------------------------------------------------------------

QByteArray MessTestPng(const QSize& size, Qt::GlobalColor colour) {
    // The format has no transparency and PNG loses nothing, so a pixel read back later has exactly
    // the fill colour.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(IconsDbTest, LogosComeFromTheRowAndAReloadUsesANewLogoAtOnce) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    testsupport::ScratchDatabase scratch("empty", "logos");
    scratch.Exec("DROP TABLE IF EXISTS logos;"
                 "CREATE TABLE logos (Ident INT AUTO_INCREMENT PRIMARY KEY, TitleLogo LONGBLOB,"
                 " FrontPageLogo LONGBLOB, FactuurBG LONGBLOB)");
    auto connection = coretest::RootConnection(scratch.Name());
    // One row covers the three cases: a readable picture, bytes that are no picture, and NULL.
    connection->Execute("insert into logos (TitleLogo, FrontPageLogo, FactuurBG) values (:t, :f, NULL)",
                        {{"t", MessTestPng(QSize(30, 20), Qt::red)}, {"f", QByteArray("geen plaatje")}});

    TFIcons icons;
    icons.LoadLogos(*connection);
    EXPECT_EQ(icons.Img_TitleLogo.size(), QSize(30, 20));
    // An unreadable and a missing picture give the placeholder.
    EXPECT_EQ(icons.Img_FrontPageLogo.cacheKey(), icons.GetEmptyImg().cacheKey());
    // Equal keys show that it is the placeholder itself and not just some other empty picture.
    EXPECT_EQ(icons.Img_FactuurBG.cacheKey(), icons.GetEmptyImg().cacheKey());

    // The logo editor stores a new title logo: the next report that asks gets it.
    connection->Execute("update logos set TitleLogo=:t", {{"t", MessTestPng(QSize(64, 16), Qt::blue)}});
    icons.LoadLogos(*connection);
    QPixmap titleBand;
    // The caller passes its own pixmap and gets the current title logo in it; the new size shows
    // that the second LoadLogos did not keep the earlier picture.
    icons.SetTitleLogo(titleBand);
    EXPECT_EQ(titleBand.size(), QSize(64, 16));
    EXPECT_EQ(titleBand.toImage().pixelColor(3, 3), QColor(Qt::blue));

    // A failing read leaves the pictures as they were and does not throw.
    scratch.Exec("DROP TABLE logos");
    // With the table gone the query fails. The blue logo of the previous load must survive, which
    // its size of 64 by 16 shows.
    EXPECT_NO_THROW(icons.LoadLogos(*connection));
    EXPECT_EQ(icons.Img_TitleLogo.size(), QSize(64, 16));
}

// The popup menus name their pictures by position: the list holds 39 pictures of 16 by 16 in
// that order, each drawn and each its own.
TEST(ImageListTest, ThirtyNinePicturesInTheirOrder) {
    const TImageList list;
    ASSERT_EQ(TImageList::Count, 39);
    // A sample of the positions, checked both ways: from number to name and from name to number.
    // Moving a picture in the list would change the pictures of the menus that use these numbers.
    const QList<QPair<int, QString>> positions{
        {0, "page_plus_16"},  {3, "key_16"},         {11, "printer_16"}, {18, "save_16"},
        {19, "recycle_bin_empty_16"}, {28, "help_16"}, {31, "cancel_16"}, {32, "warning_16"},
        {35, "arrow_down_16"}, {37, "user_male_16"},  {38, "arrow_up_16"}};
    for (const auto& [index, name] : positions) {
        EXPECT_EQ(QString::fromLatin1(TImageList::Names[index]), name);
        EXPECT_EQ(TImageList::IndexOf(name), index);
    }
    // The name has to match in full, with its size at the end; otherwise the answer is -1.
    EXPECT_EQ(TImageList::IndexOf("page_plus"), -1);
    QSet<QByteArray> seen;
    for (int i = 0; i < TImageList::Count; ++i) {
        SCOPED_TRACE(TImageList::Names[i]);
        const QImage image = list.Pixmap(i).toImage();
        ASSERT_EQ(image.size(), QSize(16, 16));
        // Counts the pixels that are not fully transparent. At least 20 of the 256 must be, so an
        // empty picture does not pass.
        int painted = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) painted += image.pixelColor(x, y).alpha() > 0;
        EXPECT_GE(painted, 20);
        // The raw pixels serve as the key in the set, so two positions with the same drawing are
        // found even when their names differ.
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
        EXPECT_FALSE(seen.contains(bytes)) << "the same picture as an earlier position";
        seen.insert(bytes);
        EXPECT_FALSE(list.Icon(i).isNull());
    }
    // Valid positions run from 0 to 38. One past the end and one below the start give a null
    // picture instead of an error.
    EXPECT_TRUE(list.Pixmap(39).isNull());
    EXPECT_TRUE(list.Icon(-1).isNull());
}

TEST(ImageListTest, TheTwoMenuStylesHaveTheirFontAndColours) {
    struct Case {
        TMenuStyler style;
        QColor background, selected;
    };
    for (const Case& c : {Case{TMenuStyler::Blue(), QColor(228, 241, 252), QColor(113, 187, 242)},
                          Case{TMenuStyler::Green(), QColor(233, 247, 244), QColor(99, 199, 176)}}) {
        // The styler keeps its colours in a form of its own, so they are converted before the
        // comparison. The icon bar has the same colour as the background in both styles.
        EXPECT_EQ(TMenuStyler::ToColor(c.style.Color), c.background);
        EXPECT_EQ(TMenuStyler::ToColor(c.style.IconBarColor), c.background);
        EXPECT_EQ(TMenuStyler::ToColor(c.style.SelectedColor), c.selected);
        QMenu menu;
        c.style.Apply(&menu);
        EXPECT_EQ(menu.font().family(), "Segoe UI");
        EXPECT_EQ(menu.font().pointSize(), 9);
        // The name of a colour is its lower-case hexadecimal form, so the blue background 228,
        // 241, 252 has to appear in the style sheet as #e4f1fc.
        EXPECT_TRUE(menu.styleSheet().contains(c.background.name()));
        EXPECT_TRUE(menu.styleSheet().contains(c.selected.name()));
    }
}

}  // namespace
