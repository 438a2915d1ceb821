// Tests of Form: Enter navigation, accept pattern, single-instance behaviour, showing.
#include "platform/ui/form.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/ui_error.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using ui::drive::Find;

// A small editor dialog: name, remark (multi-line), amount, active, city; Accepteren/Annuleren.
class SampleDialog : public ui::Form {
public:
    SampleDialog() {
        setObjectName("TFSample");
        setWindowTitle("Voorbeeld");
        auto* l = new QVBoxLayout(this);
        // The controls get no parent here; the layout hands them to the dialog, which then owns
        // them. The order of this list is also the order in which Enter and Tab are expected to
        // visit them.
        for (const char* name : {"EName", "ERemark", "EAmount", "cbActive", "ECity"}) {
            QWidget* w = nullptr;
            if (QByteArray(name) == "ERemark") {
                auto* memo = new QPlainTextEdit;
                // By default a QPlainTextEdit takes Tab as text. The navigation test leaves the
                // memo with Tab, as Enter only breaks the line there.
                memo->setTabChangesFocus(true);
                w = memo;
            }
            else if (QByteArray(name) == "EAmount") w = new QSpinBox;
            else if (QByteArray(name) == "cbActive") w = new QCheckBox("Actief");
            else w = new QLineEdit;
            w->setObjectName(name);
            l->addWidget(w);
        }
        auto* ok = new QPushButton("Accepteren");
        ok->setObjectName("BOK");
        auto* cancel = new QPushButton("Annuleren");
        cancel->setObjectName("BNOK");
        l->addWidget(ok);
        l->addWidget(cancel);
        SetAcceptButton(ok);
        SetCancelButton(cancel);
    }
    // Tests switch this while the dialog is open to refuse an accept first and allow it later.
    bool allowAccept = true;
    int acceptChecks = 0;

protected:
    // Counts refused attempts as well as granted ones, so a test can tell how often the form
    // asked.
    bool CanAccept() override {
        ++acceptChecks;
        return allowAccept;
    }
};

class FormTest : public uitest::UiTest {};

TEST_F(FormTest, EnterMovesThroughControlsInOrderAndAcceptsFromTheLast) {
    SampleDialog dlg;
    ui::ModalDriver driver;
    QStringList visited;
    // Runs while ShowModal below is busy. Each step notes the name of the focused control, and the
    // whole path is compared once the dialog has closed.
    driver.Expect([&](ui::Form& f) {
        visited << QApplication::focusWidget()->objectName();
        ui::drive::PressEnter(&f);  // EName -> ERemark
        visited << QApplication::focusWidget()->objectName();
        // Enter inside the multi-line remark is a line break, not navigation.
        ui::drive::Type(Find<QPlainTextEdit>(&f, "ERemark"), "regel 1\nregel 2");
        visited << QApplication::focusWidget()->objectName();
        // Tab leaves the memo; the spin box and the check box take Enter as navigation.
        ui::drive::Key(&f, Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
        ui::drive::PressEnter(&f);
        visited << QApplication::focusWidget()->objectName();
        ui::drive::PressShiftEnter(&f);  // back to EAmount
        visited << QApplication::focusWidget()->objectName();
        // Two presses because Shift+Enter went back a step: EAmount to cbActive, then cbActive to
        // ECity.
        ui::drive::PressEnter(&f);
        ui::drive::PressEnter(&f);  // cbActive -> ECity
        visited << QApplication::focusWidget()->objectName();
        EXPECT_TRUE(f.isVisible()) << "Enter before the last control must not accept";
        // Two buttons follow ECity in the dialog, but buttons do not count as input controls when
        // the form looks for the last one.
        ui::drive::PressEnter(&f);  // ECity is the last input control: accepts
    });
    EXPECT_EQ(dlg.ShowModal(), ui::mrOk);
    EXPECT_TRUE(dlg.Accept);
    // ERemark appears twice because the line break left the focus where it was, and EAmount twice
    // because Shift+Enter returned to it.
    EXPECT_EQ(visited, QStringList({"EName", "ERemark", "ERemark", "EAmount", "cbActive", "EAmount", "ECity"}));
    EXPECT_EQ(Find<QPlainTextEdit>(&dlg, "ERemark")->toPlainText(), "regel 1\nregel 2");
}

TEST_F(FormTest, EnterOnTheAcceptButtonAcceptsAndOnOtherButtonsMovesOn) {
    SampleDialog dlg;
    ui::ModalDriver driver;
    driver.Expect([&](ui::Form& f) {
        // BNOK comes after BOK in the dialog. If Enter clicked the focused button, the form would
        // close here with mrCancel and the checks below would fail.
        ui::drive::Focus(Find<QPushButton>(&f, "BNOK"));
        ui::drive::PressEnter(&f);  // a cancel button with the focus: Enter moves on, it does not click
        EXPECT_TRUE(f.isVisible());
        ui::drive::Focus(Find<QPushButton>(&f, "BOK"));
        ui::drive::PressEnter(&f);
    });
    EXPECT_EQ(dlg.ShowModal(), ui::mrOk);
    EXPECT_TRUE(dlg.Accept);
}

TEST_F(FormTest, LastControlAndEnterAcceptsAreConfigurable) {
    SampleDialog dlg;
    // EName is the first control, so a single Enter there now accepts although four input controls
    // still follow it.
    dlg.SetLastControl(Find<QLineEdit>(&dlg, "EName"));
    ui::ModalDriver driver;
    driver.Expect([&](ui::Form& f) { ui::drive::PressEnter(Find<QLineEdit>(&f, "EName")); });
    EXPECT_EQ(dlg.ShowModal(), ui::mrOk);

    // EName is still the configured last control, but with accepting switched off Enter moves on
    // to ERemark as from any earlier control. The dialog then has to be closed by its cancel
    // button.
    dlg.SetEnterAccepts(false);
    driver.Expect([&](ui::Form& f) {
        ui::drive::PressEnter(Find<QLineEdit>(&f, "EName"));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "ERemark");
        ui::drive::Click(&f, "BNOK");
    });
    EXPECT_EQ(dlg.ShowModal(), ui::mrCancel);
}

TEST_F(FormTest, OnlyTheAcceptButtonSetsAccept) {
    SampleDialog dlg;
    ui::ModalDriver driver;
    struct Case {
        const char* how;
        std::function<void(ui::Form&)> close;
        int result;
        // Expected value of the Accept flag after closing, kept apart from the modal result.
        bool accept;
    };
    // The last case shows why result and flag are checked separately: a result set from code
    // closes the form with mrYes, yet Accept stays false because the accept button was not used.
    const Case cases[] = {
        {"Accepteren", [](ui::Form& f) { ui::drive::Click(&f, "BOK"); }, ui::mrOk, true},
        {"Annuleren", [](ui::Form& f) { ui::drive::Click(&f, "BNOK"); }, ui::mrCancel, false},
        {"close button", [](ui::Form& f) { ui::drive::CloseWindow(&f); }, ui::mrCancel, false},
        {"Escape", [](ui::Form& f) { ui::drive::Key(&f, Qt::Key_Escape); }, ui::mrCancel, false},
        {"modal result", [](ui::Form& f) { f.SetModalResult(ui::mrYes); }, ui::mrYes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        dlg.Accept = true;  // ShowModal starts from false, whatever the last opening left
        driver.Expect(c.close);
        EXPECT_EQ(dlg.ShowModal(), c.result);
        EXPECT_EQ(dlg.Accept, c.accept);
        // The same dialog serves all five cases, and ShowModal refuses a visible form, so each
        // case must leave it hidden.
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST_F(FormTest, AcceptCheckKeepsTheFormOpen) {
    SampleDialog dlg;
    dlg.allowAccept = false;
    ui::ModalDriver driver;
    // Both clicks fall within one ShowModal call: the first is refused and leaves the form open,
    // the second closes it. That makes two checks in acceptChecks.
    driver.Expect([&](ui::Form& f) {
        ui::drive::Click(&f, "BOK");
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(dlg.Accept);
        dlg.allowAccept = true;
        ui::drive::Click(&f, "BOK");
    });
    EXPECT_EQ(dlg.ShowModal(), ui::mrOk);
    EXPECT_EQ(dlg.acceptChecks, 2);
}

// One dialog object is opened three times. What was typed survives a cancel, while the focus
// starts afresh instead of staying on the control used last.
TEST_F(FormTest, KeepsValuesBetweenOpeningsAndFocusesTheFirstControlEachTime) {
    SampleDialog dlg;
    ui::ModalDriver driver;
    driver.Expect([&](ui::Form& f) {
        ui::drive::Type(Find<QLineEdit>(&f, "ECity"), "Zwolle");
        ui::drive::Click(&f, "BNOK");
    });
    dlg.ShowModal();
    driver.Expect([&](ui::Form& f) {
        // The previous opening ended after typing in ECity, so EName having the focus shows that
        // it is set again on opening.
        EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>(&f, "EName"));
        EXPECT_EQ(Find<QLineEdit>(&f, "ECity")->text(), "Zwolle");
        ui::drive::Click(&f, "BNOK");
    });
    dlg.ShowModal();
    // A chosen first control wins.
    dlg.SetFirstControl(Find<QSpinBox>(&dlg, "EAmount"));
    driver.Expect([&](ui::Form& f) {
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "EAmount");
        ui::drive::Click(&f, "BNOK");
    });
    dlg.ShowModal();
}

TEST_F(FormTest, IsAToolWindowCentredOnTheScreenAndHiddenOnClose) {
    // On the heap, so that a form that deletes itself on closing would be noticed through the
    // QPointer, which turns null when its object is destroyed.
    auto* dlg = new SampleDialog;
    QPointer<SampleDialog> alive(dlg);
    EXPECT_EQ(dlg->windowType(), Qt::Tool);
    dlg->resize(300, 200);
    // Into the corner first, so the centred position checked below cannot be left over from
    // before.
    dlg->move(0, 0);
    ui::ModalDriver driver;
    driver.Expect([&](ui::Form& f) {
        const QRect area = f.screen()->availableGeometry();
        // Both centres are rounded to whole pixels, so a difference of up to 2, horizontal and
        // vertical added together, is accepted.
        EXPECT_LE((f.frameGeometry().center() - area.center()).manhattanLength(), 2);
        ui::drive::CloseWindow(&f);
    });
    dlg->ShowModal();
    // A deleteLater only queues the deletion. Handling those events now makes sure that a form
    // which had asked for it is gone before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // ASSERT rather than EXPECT: it leaves the test here if the form is gone, so the delete below
    // does not run on a dangling pointer.
    ASSERT_TRUE(alive) << "closing must hide the single instance, not destroy it";
    delete dlg;
}

TEST_F(FormTest, ResizeWithinScreenKeepsAWideFormInsideTheScreen) {
    SampleDialog dlg;
    // The cases are derived from the real screen, so they hold on any display that has room for
    // 300 by 200 plus the frame.
    const QRect area = dlg.screen()->availableGeometry();
    // A size that fits is taken as asked; one wider or taller than the screen is held inside it,
    // frame included, each side on its own.
    struct Case {
        QSize asked;
        bool widthFits, heightFits;
    } cases[] = {{{300, 200}, true, true},
                 {{area.width() + 444, 200}, false, true},
                 {{300, area.height() + 1}, true, false},
                 {{area.width() + 1, area.height() + 1}, false, false}};
    // One dialog takes all sizes in turn, so a side that was held back in one case must follow the
    // request again in the next: the width goes from limited to 300 between the second and third.
    for (const Case& c : cases) {
        dlg.ResizeWithinScreen(c.asked.width(), c.asked.height());
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.asked.width()).arg(c.asked.height()).toStdString());
        // QWidget::width leaves out the window frame, hence the allowance of 16 here and 40 for
        // the height. On an area 1024 wide the form may be at most 1008 wide.
        if (c.widthFits) EXPECT_EQ(dlg.width(), c.asked.width());
        else EXPECT_LE(dlg.width() + 16, area.width());
        if (c.heightFits) EXPECT_EQ(dlg.height(), c.asked.height());
        else EXPECT_LE(dlg.height() + 40, area.height());
    }
}

TEST_F(FormTest, ShowModalOfAVisibleFormThrows) {
    SampleDialog dlg;
    // Shown without ShowModal, so the call below finds the form already on screen and must throw
    // instead of opening it a second time.
    dlg.show();
    EXPECT_THROW(dlg.ShowModal(), ui::UiError);
    dlg.hide();
}

TEST_F(FormTest, EnterDoesNotReachOtherForms) {
    // Two forms open at once (a dialog over a dialog): Enter in the top one never moves the
    // focus in the one below.
    SampleDialog below, top;
    ui::ModalDriver driver;
    driver.Expect([&](ui::Form&) {
        // Registered from within the handler of the lower form, just before the upper one opens.
        // top.ShowModal returns only after this inner handler has closed it, and then the outer
        // handler goes on.
        driver.Expect([&](ui::Form& f) {
            ui::drive::PressEnter(Find<QLineEdit>(&f, "EName"));
            EXPECT_EQ(QApplication::focusWidget(), Find<QPlainTextEdit>(&f, "ERemark"));
            ui::drive::Click(&f, "BOK");
        });
        EXPECT_EQ(top.ShowModal(), ui::mrOk);
        // Asks the form for its own focus widget instead of the application, which knows only the
        // one widget that has the keyboard now.
        EXPECT_EQ(below.focusWidget(), Find<QLineEdit>(&below, "EName"));
        ui::drive::Click(&below, "BNOK");
    });
    EXPECT_EQ(below.ShowModal(), ui::mrCancel);
}

}  // namespace

// What escapes a handler is logged and shown; the dialog stays, so the user can try again.
class ThrowingDialog : public SampleDialog {
public:
    int attempts = 0;

protected:
    // Replaces the check of SampleDialog, so allowAccept and acceptChecks play no part here. The
    // first attempt throws, later ones accept.
    bool CanAccept() override {
        if (++attempts == 1) throw std::runtime_error("De database weigert de keuze");
        return true;
    }
};

TEST_F(FormTest, AnExceptionFromAHandlerIsShownAndLoggedAndTheDialogStays) {
    QStringList logged;
    // The log function is shared by all forms and refers to the local list, so it must be taken
    // away again before this test ends.
    ui::Form::SetHandlerErrorLog([&](const QString& line) { logged << line; });
    ui::ScriptedMessages messages;
    // Scripted before the dialog opens, because the error box comes up from inside the first click
    // and needs its answer there.
    messages.Expect(ui::MessageKind::Error, "De database weigert de keuze", ui::mrOk);
    ThrowingDialog d;
    ui::ModalDriver driver;
    bool stayed = false;
    driver.Expect([&](ui::Form& f) {
        ui::drive::Click(Find<QPushButton>(&f, "BOK"));
        // Must be read between the two clicks: by the time ShowModal returns the form is closed in
        // any case.
        stayed = f.isVisible();
        // The second try succeeds.
        ui::drive::Click(Find<QPushButton>(&f, "BOK"));
    });
    EXPECT_EQ(d.ShowModal(), ui::mrOk);
    ui::Form::SetHandlerErrorLog(nullptr);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(d.Accept);
    EXPECT_EQ(d.attempts, 2);
    EXPECT_EQ(messages.Pending(), 0);
    // Exactly one line, since only the first attempt threw. It names the form by its object name,
    // TFSample, set in the base class constructor, and then the button.
    EXPECT_EQ(logged, QStringList{"<TFSample.BOKClick>: De database weigert de keuze"});
}
