// Tests of the modal driver: synchronous dialogs, nested dialogs, and the failures it reports.
#include "platform/ui/form.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using ui::drive::Find;

// A picker that opens a second dialog from its "..." button, as many editors do.
class NameDialog : public ui::Form {
public:
    // The object name is what the driver compares with the expected name and what it puts in its
    // failure texts. The child is optional and stays the property of the caller.
    explicit NameDialog(const QString& name, ui::Form* child = nullptr) : child_(child) {
        setObjectName(name);
        auto* l = new QVBoxLayout(this);
        edit = new QLineEdit;
        edit->setObjectName("EText");
        edit->setInputMask(">AAAA");  // upper case, letters only: typed text goes through the mask
        l->addWidget(edit);
        combo = new QComboBox;
        combo->setObjectName("cbSoort");
        combo->addItems({"Intake", "Actief", "Afgesloten"});
        l->addWidget(combo);
        auto* more = new QPushButton("...");
        more->setObjectName("BMore");
        l->addWidget(more);
        // ShowModal returns only when the child has closed, so childResult is filled before the
        // click on "..." is over. Without a child it becomes -1, which differs from the initial 0
        // of a button never pressed.
        connect(more, &QPushButton::clicked, this, [this] { childResult = child_ ? child_->ShowModal() : -1; });
        auto* ok = new QPushButton("Accepteren");
        ok->setObjectName("BOK");
        l->addWidget(ok);
        SetAcceptButton(ok);
        auto* locked = new QPushButton("Vast");
        locked->setObjectName("BLocked");
        // Disabled for good, for the case that tries to click it.
        locked->setEnabled(false);
        l->addWidget(locked);
    }
    QLineEdit* edit;
    QComboBox* combo;
    int childResult = 0;

private:
    ui::Form* child_;
};

class ModalDriverTest : public uitest::UiTest {};

TEST_F(ModalDriverTest, RunsNestedDialogsInTheOrderTheyOpen) {
    NameDialog inner("TFInner");
    // inner comes first, so it still exists for as long as outer holds its pointer.
    NameDialog outer("TFOuter", &inner);
    ui::ModalDriver driver;
    QStringList order;
    // Both handlers are queued before anything opens. This one is taken when outer opens, and the
    // one for TFInner when the "..." button is clicked.
    driver.Expect("TFOuter", [&](ui::Form& f) {
        order << "outer";
        // The mask accepts letters only and makes them upper case: a, b, c and d get through, the
        // 1 is refused, which leaves "ABCD".
        ui::drive::Type(Find<QLineEdit>(&f, "EText"), "ab1cd");
        ui::drive::Click(&f, "BMore");  // opens TFInner: its handler runs now, inside this one
        order << "outer again";
        ui::drive::Choose(Find<QComboBox>(&f, "cbSoort"), "Actief");
        ui::drive::Click(&f, "BOK");
    });
    driver.Expect("TFInner", [&](ui::Form& f) {
        order << "inner";
        ui::drive::CloseWindow(&f);
    });
    EXPECT_EQ(outer.ShowModal(), ui::mrOk);
    EXPECT_EQ(order, QStringList({"outer", "inner", "outer again"}));
    // inner was closed by its window button, which counts as a cancel and reaches outer as the
    // result of ShowModal.
    EXPECT_EQ(outer.childResult, ui::mrCancel);
    EXPECT_EQ(outer.edit->text(), "ABCD") << "typing goes through the input mask as a user's keys do";
    EXPECT_EQ(outer.combo->currentText(), "Actief");
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(driver.Shown(), 2);
}

TEST_F(ModalDriverTest, ExpectFormChecksTheType) {
    NameDialog dlg("TFName");
    ui::ModalDriver driver;
    bool ran = false;
    // The handler receives the form as a NameDialog, so it can use the members of that type
    // without a cast or a lookup by name.
    driver.ExpectForm<NameDialog>([&](NameDialog& d) {
        ran = true;
        ui::drive::Click(d.AcceptButton());
    });
    EXPECT_EQ(dlg.ShowModal(), ui::mrOk);
    EXPECT_TRUE(ran);
}

TEST_F(ModalDriverTest, ReportsWhatATestDidNotExpect) {
    struct Case {
        const char* what;
        std::function<void(ui::ModalDriver&, NameDialog&)> run;
        const char* reported;
    };
    const Case cases[] = {
        {"no handler left", [](ui::ModalDriver&, NameDialog& d) { EXPECT_EQ(d.ShowModal(), ui::mrCancel); },
         "unexpected dialog TFName"},
        {"another dialog",
         [](ui::ModalDriver& drv, NameDialog& d) {
             // The open dialog is TFName, so the handler does not fit. The driver reports both
             // names and the dialog ends with mrCancel, so the test does not hang.
             drv.Expect("TFOther", [](ui::Form&) {});
             EXPECT_EQ(d.ShowModal(), ui::mrCancel);
         },
         "expected dialog TFOther, got TFName"},
        {"left open",
         [](ui::ModalDriver& drv, NameDialog& d) {
             // A handler that leaves its dialog open would block the test; the driver reports it
             // and closes the form, hence mrCancel and a hidden form.
             drv.Expect([](ui::Form&) {});
             EXPECT_EQ(d.ShowModal(), ui::mrCancel);
             EXPECT_FALSE(d.isVisible());
         },
         "still open after its handler"},
        {"disabled button",
         [](ui::ModalDriver& drv, NameDialog& d) {
             drv.Expect([](ui::Form& f) { ui::drive::Click(&f, "BLocked"); });
             d.ShowModal();
         },
         "'BLocked' is disabled"},
        {"missing control",
         [](ui::ModalDriver& drv, NameDialog& d) {
             drv.Expect([](ui::Form& f) { ui::drive::Type(Find<QLineEdit>(&f, "ENothing"), "x"); });
             d.ShowModal();
         },
         "no control 'ENothing'"},
        {"wrong form type",
         [](ui::ModalDriver& drv, NameDialog&) {
             drv.ExpectForm<NameDialog>([](NameDialog& n) { n.close(); });
             // A Form but not a NameDialog, so the type check must fail. The dialog supplied by
             // the loop is not used in this case.
             struct Other : ui::Form {};
             Other o;
             o.ShowModal();
         },
         "is not a"},
        {"never shown",
         [](ui::ModalDriver&, NameDialog&) {
             // A driver of its own, destroyed at the end of this function: that is when an
             // expectation left over is reported.
             ui::ModalDriver inner;
             inner.Expect("TFLater", [](ui::Form&) {});
         },
         "TFLater was expected but never shown"},
        {"unknown entry", [](ui::ModalDriver& drv, NameDialog& d) {
             drv.Expect([](ui::Form& f) { ui::drive::Choose(Find<QComboBox>(&f, "cbSoort"), "Onbekend"); });
             d.ShowModal();
         },
         "has no entry \"Onbekend\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NameDialog dlg("TFName");
        // Declared before the driver and so destroyed after it, which lets it catch what the
        // driver reports in its destructor.
        uitest::CaughtFailures caught;
        {
            ui::ModalDriver driver;
            c.run(driver, dlg);
        }
        EXPECT_TRUE(caught.Contains(c.reported)) << caught.messages.join(" | ").toStdString();
    }
}

TEST_F(ModalDriverTest, WithoutADriverShowModalRunsAnEventLoop) {
    // The program's path: a real modal loop that a click ends.
    NameDialog dlg("TFName");
    // Queued before ShowModal blocks and carried out by its loop. Without this click nothing would
    // end the loop, as no driver is there to close the form.
    QTimer::singleShot(0, &dlg, [&] { dlg.AcceptButton()->click(); });
    EXPECT_EQ(dlg.ShowModal(), ui::mrOk);
    EXPECT_TRUE(dlg.Accept);
}

}  // namespace
