// Tests of the message box backends: the scripted one of tests and the Qt dialog of the program.
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using ui::MessageKind;

class MessagesTest : public uitest::UiTest {};

TEST_F(MessagesTest, ScriptedBackendSeesTheExactTextAndAnswers) {
    ui::ScriptedMessages msgs;
    // Scripted answers are used in order. The second names no kind, so only its text is compared,
    // including the space at the end; the 0 of the third stands for a box closed without a button.
    msgs.Expect(MessageKind::Confirmation, "Definitie verwijderen?", ui::mrNo)
        .Expect("\"jan\" niet gevonden. ", ui::mrOk)
        .Expect(MessageKind::Confirmation, "Doorgaan?", 0);
    EXPECT_EQ(ui::ShowMessage(MessageKind::Confirmation, "Definitie verwijderen?", "Bevestiging", {ui::mrYes, ui::mrNo},
                              ui::mrNo),
              ui::mrNo);
    EXPECT_EQ(ui::ShowMessage(MessageKind::Information, "\"jan\" niet gevonden. ", "Informatie", {ui::mrOk}), ui::mrOk);
    EXPECT_EQ(ui::ShowMessage(MessageKind::Confirmation, "Doorgaan?", "", {ui::mrYes, ui::mrNo}), 0);
    ASSERT_EQ(msgs.Shown().size(), 3);
    // Each shown message is kept with all its arguments, so a test can also check what the script
    // does not compare, such as caption, buttons and default.
    const ui::ShownMessage& first = msgs.Shown()[0];
    EXPECT_EQ(first.kind, MessageKind::Confirmation);
    EXPECT_EQ(first.caption, "Bevestiging");
    EXPECT_EQ(first.buttons, QList<int>({ui::mrYes, ui::mrNo}));
    EXPECT_EQ(first.defaultButton, ui::mrNo);
    EXPECT_EQ(msgs.Texts()[1], "\"jan\" niet gevonden. ");
    EXPECT_EQ(msgs.Pending(), 0);
}

TEST_F(MessagesTest, AnswerAllAnswersTheRestAndOkBoxesWithOk) {
    ui::ScriptedMessages msgs;
    // The answer applies where the box has that button. The second box below offers only OK, so it
    // gets mrOk and not mrYes.
    msgs.AnswerAll(ui::mrYes);
    EXPECT_EQ(ui::ShowMessage(MessageKind::Confirmation, "Opslaan?", "", {ui::mrYes, ui::mrNo}), ui::mrYes);
    EXPECT_EQ(ui::ShowMessage(MessageKind::Information, "Klaar", "", {ui::mrOk}), ui::mrOk);
    EXPECT_EQ(msgs.Shown().size(), 2);
}

// Each case makes the scripted backend fail on purpose, and the test passes when the failure text
// contains the expected part.
TEST_F(MessagesTest, ScriptedBackendReportsWhatTheScriptDidNotSay) {
    struct Case {
        const char* what;
        std::function<void(ui::ScriptedMessages&)> run;
        const char* reported;
    };
    const Case cases[] = {
        {"unexpected", [](ui::ScriptedMessages&) { ui::ShowMessage(MessageKind::Error, "Fout!", "", {ui::mrOk}); },
         "unexpected error message \"Fout!\""},
        {"other text",
         [](ui::ScriptedMessages& m) {
             // The two texts differ only in the full stop, which is enough to be reported: the
             // comparison is exact.
             m.Expect("Opgeslagen.", ui::mrOk);
             ui::ShowMessage(MessageKind::Information, "Opgeslagen", "", {ui::mrOk});
         },
         "expected message \"Opgeslagen.\", shown \"Opgeslagen\""},
        {"other kind",
         [](ui::ScriptedMessages& m) {
             m.Expect(MessageKind::Warning, "Let op", ui::mrOk);
             ui::ShowMessage(MessageKind::Error, "Let op", "", {ui::mrOk});
         },
         "shown as error, expected warning"},
        {"answer without that button",
         [](ui::ScriptedMessages& m) {
             // The box offers only OK, so mrYes cannot be an answer to it. The report gives the
             // button by its code, and mrYes is 6.
             m.Expect("Klaar", ui::mrYes);
             ui::ShowMessage(MessageKind::Information, "Klaar", "", {ui::mrOk});
         },
         "has no button 6"},
        {"never shown", [](ui::ScriptedMessages& m) { m.Expect("Nooit", ui::mrOk); },
         "message \"Nooit\" was expected but never shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must outlive the backend in the block below: an expected message that never came is
        // reported only when that backend is destroyed.
        uitest::CaughtFailures caught;
        {
            ui::ScriptedMessages msgs;
            c.run(msgs);
        }
        EXPECT_TRUE(caught.Contains(c.reported)) << caught.messages.join(" | ").toStdString();
    }
}

TEST_F(MessagesTest, ScriptedBackendIsInstalledForItsLifetime) {
    // Backends are compared by address, as what matters is which object is installed. Each
    // scripted one puts back the one it found, so they have to end in reverse order, as nested
    // blocks do.
    ui::MessageBackend* before = &ui::MessageBackend::Current();
    {
        ui::ScriptedMessages outer;
        {
            ui::ScriptedMessages inner;
            EXPECT_EQ(&ui::MessageBackend::Current(), &inner);
        }
        EXPECT_EQ(&ui::MessageBackend::Current(), &outer);
    }
    EXPECT_EQ(&ui::MessageBackend::Current(), before);
}

// The program's backend, run through a real modal loop that the test ends from inside it.
class QtBackendTest : public uitest::UiTest {
protected:
    // Shows a message and, once the box is open, runs act on it.
    int ShowAndAct(const QList<int>& buttons, int defaultButton, std::function<void(QMessageBox*)> act) {
        // Show blocks until the box closes, so the action is queued first and runs from the modal
        // loop of the box. Capturing by reference works because this function is still waiting in
        // Show at that moment.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Without this check a box that did not open would end in a null pointer below instead
            // of a test failure.
            if (!box) {
                ADD_FAILURE() << "no message box open";
                return;
            }
            // One test calls this several times; the texts of the former box must not remain in
            // the list.
            texts.clear();
            for (QAbstractButton* b : box->buttons()) texts << b->text();
            defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            title = box->windowTitle();
            // Last, because the action usually closes the box; texts, default and title have been
            // read by then.
            act(box);
        });
        ui::QtMessageBackend backend;
        return backend.Show(MessageKind::Confirmation, "Cliënt verwijderen?", "Bevestiging", buttons, defaultButton);
    }
    QStringList texts;
    QString defaultText;
    QString title;
};

TEST_F(QtBackendTest, ButtonsAreDutchAndGiveTheirCodes) {
    const int no = ShowAndAct({ui::mrYes, ui::mrNo}, ui::mrNo, [](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons()) if (b->text() == "Nee") b->click();
    });
    EXPECT_EQ(no, ui::mrNo);
    EXPECT_EQ(texts, QStringList({"Ja", "Nee"}));
    EXPECT_EQ(defaultText, "Nee");
    EXPECT_EQ(title, "Bevestiging");

    // The default is "Nee", so a result of mrYes can come only from the click on the first button,
    // "Ja".
    const int yes = ShowAndAct({ui::mrYes, ui::mrNo}, ui::mrNo, [](QMessageBox* box) { box->buttons()[0]->click(); });
    EXPECT_EQ(yes, ui::mrYes);

    const int ok = ShowAndAct({ui::mrOk, ui::mrCancel}, ui::mrOk, [](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons()) if (b->text() == "OK") b->click();
    });
    EXPECT_EQ(ok, ui::mrOk);
    EXPECT_EQ(texts, QStringList({"OK", "Annuleren"}));
}

TEST_F(QtBackendTest, ClosingWithoutAButtonGivesZeroNotNo) {
    EXPECT_EQ(ShowAndAct({ui::mrYes, ui::mrNo}, ui::mrNo, [](QMessageBox* box) { box->close(); }), 0);
    EXPECT_EQ(ShowAndAct({ui::mrYes, ui::mrNo}, ui::mrNo,
                         [](QMessageBox* box) {
                             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                             QApplication::sendEvent(box, &esc);
                         }),
              0);
    // Even with a single OK button, closing the box is not the same as pressing it: the answer is
    // 0, not mrOk.
    EXPECT_EQ(ShowAndAct({ui::mrOk}, ui::mrOk, [](QMessageBox* box) { box->close(); }), 0);
}

// A key held down in the window before, or the second click of a double-click whose first click
// closed that window, reaches the box the moment it opens; it must not answer it. The user's own
// Enter or click afterwards still does.
TEST_F(QtBackendTest, InputBegunBeforeTheBoxOpenedDoesNotAnswerIt) {
    // Goes to the native window, from where Qt passes it on to the focused widget as it does with
    // real keys. This call is used because it can mark a key as auto-repeat, which QTest::keyPress
    // cannot.
    const auto key = [](QMessageBox* box, Qt::Key k, bool press, bool repeat) {
        QTest::simulateEvent(box->windowHandle(), press, k, Qt::NoModifier, QString(), repeat);
    };
    const auto defaultButton = [](QMessageBox* box) { return static_cast<QWidget*>(box->defaultButton()); };
    // A fresh press without the repeat mark, followed by its release: the user's own Enter.
    const auto enter = [key](QMessageBox* box) {
        key(box, Qt::Key_Return, true, false);
        key(box, Qt::Key_Return, false, false);
    };
    const auto click = [defaultButton](QMessageBox* box) {
        QTest::mouseClick(defaultButton(box), Qt::LeftButton);
    };
    struct Case {
        const char* what;
        std::function<void(QMessageBox*)> leftover;
        std::function<void(QMessageBox*)> answer;
    };
    const Case cases[] = {
        {"held Enter",
         [key](QMessageBox* box) {
             // Only repeats and a final release, without a first press: that is all a box sees of
             // a key that went down before it opened.
             for (int i = 0; i < 3; ++i) key(box, Qt::Key_Return, true, true);
             key(box, Qt::Key_Return, false, false);
         },
         enter},
        {"held Enter, answered with a click",
         [key](QMessageBox* box) { for (int i = 0; i < 3; ++i) key(box, Qt::Key_Return, true, true); }, click},
        {"held space",
         [key](QMessageBox* box) {
             // A button reacts to space on its release, so each repeat is sent as a press and a
             // release, both marked as repeats. Only the release after the loop is the real one.
             for (int i = 0; i < 3; ++i) {
                 key(box, Qt::Key_Space, true, true);
                 key(box, Qt::Key_Space, false, true);
             }
             key(box, Qt::Key_Space, false, false);
         },
         enter},
        {"held Escape", [key](QMessageBox* box) { for (int i = 0; i < 3; ++i) key(box, Qt::Key_Escape, true, true); },
         enter},
        {"release of a press elsewhere",
         [defaultButton](QMessageBox* box) { QTest::mouseRelease(defaultButton(box), Qt::LeftButton); }, click},
        {"second half of a double-click",
         [defaultButton](QMessageBox* box) {
             // The box sees the double-click and its release, while the first click belonged to
             // the window before it.
             QTest::mouseDClick(defaultButton(box), Qt::LeftButton);
             QTest::mouseRelease(defaultButton(box), Qt::LeftButton);
         },
         enter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool openAfterLeftover = false;
        const int answer = ShowAndAct({ui::mrYes, ui::mrNo}, ui::mrNo, [&](QMessageBox* box) {
            c.leftover(box);
            openAfterLeftover = box->isVisible();
            // If the leftover input already closed the box, there is nothing left to answer, and
            // the check after the call reports it.
            if (openAfterLeftover) c.answer(box);
        });
        // The answer alone proves little: "Nee" is the default, so a leftover Enter that pressed
        // it would give mrNo as well. Only the box still being open tells the two apart.
        EXPECT_TRUE(openAfterLeftover);
        EXPECT_EQ(answer, ui::mrNo);
    }
}

}  // namespace
