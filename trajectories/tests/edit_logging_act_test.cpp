// Tests of the action-log line editor on MariaDB, driven as the user would: a new line that is
// not accepted leaves no row, hours are decimal and asked about when 0, and the calendar's moves
// and deletion.
#include "trajectories/edit_logging_act.h"

#include "core/ui/edit_memo.h"
#include "core/ui/fr_edit_time.h"
#include "core/tests/core_db_fixture.h"
#include "hours/tests/log_editor_fixture.h"
#include "core/data/user.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// Runs the global FEditLogging_Act against an actlog table that is emptied before each test, and
// checks return values, stored rows and questions asked. A test first queues what the modal forms
// must do and how messages are answered, then calls the method that opens them; the queued steps
// run inside that call. In the questions, answer 7 leaves things as they were and 6 goes through.
const QString kZeroHours = "De registratie uren zijn 0. De registratie toch accepteren?";

class EditLoggingActTest : public coretest::CoreDbTest {
protected:
    // Start() and Connect() come before FUser is used, and a fatal failure in either ends the
    // set-up there. Grant({}) begins without rights, so a test that needs one grants it itself.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec("delete from actlog;");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FUser->UserData.Ident = 7;
        Grant({});
        FEditLogging_Act = new TFEditLogging_Act;
    }
    // The forms are dropped while the base fixture still stands; FEditMemo is included because the
    // report button opens it.
    void TearDown() override {
        logtest::Drop(FEditLogging_Act, FEditMemo);
        CoreDbTest::TearDown();
    }
    static void Grant(std::initializer_list<int> rights) { logtest::Grant(rights); }
    // Types whole hours and minutes; the editor turns them into decimal hours, so 1 and 30 are
    // stored as 1.5.
    static void SetHours(TFEditLogging_Act& f, int hours, int minutes) {
        logtest::TypeHours(f.eUren, hours, minutes);
    }
};

TEST_F(EditLoggingActTest, ANewLineIsStoredOnlyWhenAccepted) {
    // The four cases are: cancelled, accepted with hours, accepted without hours, and accepted but
    // refused by the database.
    struct Case {
        int logType;
        bool urenReg;
        bool accept;
        bool refused;
    } cases[] = {{0, true, false, false}, {4, true, true, false}, {2, false, true, false}, {5, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.logType << c.accept << c.refused);
        CustomerExec("delete from actlog");
        if (c.refused) {
            // The trigger blocks updates, not inserts. The new row is already in the table while
            // the form is open, so accepting it is an update, and that is the step that has to
            // fail.
            CustomerExec("create trigger t_actlog_upd before update on actlog for each row "
                         "signal sqlstate '45000' set message_text = 'geweigerd'");
            messages->Expect("De wijzigingen zijn niet opgeslagen.", 1);
        }
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogging_Act>([&c](TFEditLogging_Act& f) {
            // The row exists before anything is accepted, which is why cancelling has to delete it
            // again.
            EXPECT_EQ(Count("actlog"), 1);
            EXPECT_EQ(f.windowTitle(), c.urenReg ? "Urenregistratie" : "Activiteit-regstratie");
            EXPECT_EQ(f.PUren->isHidden(), !c.urenReg);
            EXPECT_FALSE(f.LUMedw->isEnabled());
            drive::Type(f.EOmschrijving, "Gesprek");
            if (c.urenReg) SetHours(f, 1, 30);
            drive::Click(c.accept ? f.BOK : f.BNOK);
        });
        const int id = FEditLogging_Act->InsertDateTime(c.logType, 8, 55, QDate(2025, 2, 10), QTime(14, 0), c.urenReg);
        // Dropped straight after the call, because the trigger would otherwise refuse updates in
        // later tests too.
        if (c.refused) CustomerExec("drop trigger t_actlog_upd");
        EXPECT_EQ(messages->Pending(), 0);
        if (!c.accept || c.refused) {
            EXPECT_EQ(id, 0);
            EXPECT_EQ(Count("actlog"), 0);
            continue;
        }
        ASSERT_GT(id, 0);
        // Adding 0e0 makes the hours a floating-point number, so the text is 1.5 or 0 however many
        // decimals the column keeps. The string also shows which argument goes where: 8 is stored
        // as Medw_Id and 55 as Source_Id.
        EXPECT_EQ(CustomerValue(QString("select concat_ws('|', LogType, Source_Id, Medw_Id, Datum, Tijd, Omschrijving, "
                                        "Uren + 0e0) from actlog where Ident = %1")
                                    .arg(id)),
                  QString("%1|55|8|2025-02-10|14:00:00|Gesprek|%2").arg(c.logType).arg(c.urenReg ? "1.5" : "0"));
    }
}

TEST_F(EditLoggingActTest, ZeroHoursAreAskedAboutOnlyWhenHoursAreRegistered) {
    CustomerExec("insert into actlog (Ident, LogType, Source_Id, Medw_Id, Datum, Uren) values (1, 0, 5, 7, '2025-02-10', "
                 "0.5), (2, 2, 7, 7, '2025-02-10', 0)");
    // Both answers belong to row 1: the first OK gets 7 and the form stays open, the second gets 6
    // and the 0 is stored. Row 2 also has 0 hours but is edited without hour registration, so no
    // answer is queued for it.
    messages->Expect(kZeroHours, 7).Expect(kZeroHours, 6);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogging_Act>([](TFEditLogging_Act& f) {
            EXPECT_DOUBLE_EQ(f.eUren->GetTime(), 0.5);
            SetHours(f, 0, 0);
            drive::Click(f.BOK);
            EXPECT_TRUE(f.isVisible());
            EXPECT_DOUBLE_EQ(f.eUren->GetTime(), 0);
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(FEditLogging_Act->Edit(1, true));
    }
    EXPECT_EQ(CustomerValue("select Uren + 0e0 from actlog where Ident = 1"), "0");
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogging_Act>([](TFEditLogging_Act& f) { drive::Click(f.BOK); });
        EXPECT_TRUE(FEditLogging_Act->Edit(2, false));
    }
    EXPECT_EQ(messages->Pending(), 0);
    ui::ModalDriver driver;
    // No row has Ident 99: Edit() must return false without opening a form, so the driver has
    // nothing queued.
    EXPECT_FALSE(FEditLogging_Act->Edit(99, true));
}

TEST_F(EditLoggingActTest, TheEmployeeIsChosenOnlyWithRight15AndTheReportIsKeptOnAccept) {
    CustomerExec("insert into actlog (Ident, LogType, Source_Id, Medw_Id, Datum, Uren, Beschrijving) values (1, 1, 5, 7, "
                 "'2025-02-10', 1, 'Oud')");
    Grant({15});
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogging_Act>([](TFEditLogging_Act& f) {
        EXPECT_TRUE(f.LUMedw->isEnabled());
        drive::Click(f.BRapportage);
        drive::Click(f.BOK);
    });
    // Queued second because the memo opens while the first script is still running, at the click
    // on BRapportage. The memo's OK comes first, then the line's own OK.
    driver.ExpectForm<TFEditMemo>([](TFEditMemo& m) {
        m.RichEdit->setPlainText("Nieuw verslag");
        drive::Click(m.BOK);
    });
    EXPECT_TRUE(FEditLogging_Act->Edit(1, true));
    EXPECT_EQ(CustomerValue("select Beschrijving from actlog where Ident = 1"), "Nieuw verslag");
}

TEST_F(EditLoggingActTest, TheCalendarMovesChangesItsLogAndDeletes) {
    CustomerExec("insert into actlog (Ident, LogType, Source_Id, Medw_Id, Datum, Tijd, Uren) values (1, 0, 5, 7, "
                 "'2025-02-10', '09:00', 1), (2, 0, 5, 7, '2025-02-11', '09:00', 1)");
    db::Query q(&FData->DBConnection);
    q.SetUpdateTable("actlog");
    FData->SetSQL(q, "select * from actlog where Medw_Id = 7 order by Ident");
    ASSERT_TRUE(q.Locate("Ident", 1));
    // Row 1 starts as log type 0 with source 5. UpdateDateTime changes day, time and hours;
    // ToWgTraject then makes it type 1 with source 77, which the check below reads back in one
    // string.
    EXPECT_TRUE(FEditLogging_Act->UpdateDateTime(q, QDate(2025, 2, 12), QTime(13, 15), 2.75));
    EXPECT_TRUE(FEditLogging_Act->ToWgTraject(q, 77));
    EXPECT_EQ(CustomerValue("select concat_ws('|', LogType, Source_Id, Datum, Tijd, Uren + 0e0) from actlog where "
                            "Ident = 1"),
              "1|77|2025-02-12|13:15:00|2.75");
    ASSERT_TRUE(q.Locate("Ident", 2));
    // The date follows the system locale, so the expected question is built the same way instead
    // of being a fixed text.
    const QString question =
        QString("Declaratie van \"%1\" verwijderen?").arg(QLocale::system().toString(QDate(2025, 2, 11), QLocale::ShortFormat));
    messages->Expect(question, 7).Expect(question, 6);
    EXPECT_FALSE(FEditLogging_Act->DelReg(q));
    EXPECT_EQ(Count("actlog"), 2);
    // Located again, so the second attempt does not depend on where the refused one left the
    // cursor.
    ASSERT_TRUE(q.Locate("Ident", 2));
    EXPECT_TRUE(FEditLogging_Act->DelReg(q));
    EXPECT_EQ(CustomerValue("select group_concat(Ident) from actlog"), "1");
}

}  // namespace
