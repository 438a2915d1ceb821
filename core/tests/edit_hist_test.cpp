// Tests of TFEditHist: writing history lines and editing a line of a history list.
#include "core/ui/edit_hist.h"
#include "core/ui/edit_memo.h"
#include "core/tests/core_db_fixture.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/modal_driver.h"

#include <QApplication>
#include <QDate>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
namespace drive = ui::drive;

// Each test starts with both history tables empty and its own pair of dialogs in the globals
// FEditHist and FEditMemo. They are made only after the connection is up, the settings are
// initialised and the user is number 7, the number that InsertItemStoresTheLineAsGiven later
// expects in Medw_Id.
class EditHistTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec("delete from clienthistory; delete from medwhistory;");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        FUser->UserData.Ident = 7;
        FEditHist = new TFEditHist;
        FEditMemo = new TFEditMemo;
    }
    void TearDown() override {
        // Dropped here and not in the test that creates it, so a test that stops at a failed
        // assertion can't leave a trigger behind that refuses later inserts into clienthistory.
        CustomerExec("DROP TRIGGER IF EXISTS hist_refuse");
        delete FEditMemo;
        // Cleared after the delete so that the global doesn't dangle between tests; deleting a
        // null pointer does nothing, so a SetUp that ended early is no problem here.
        FEditMemo = nullptr;
        delete FEditHist;
        FEditHist = nullptr;
        CoreDbTest::TearDown();
    }
};

// Each case writes to a table of its own, so after the write exactly one row is expected there and
// the query needs no filter.
TEST_F(EditHistTest, InsertItemStoresTheLineAsGiven) {
    struct Case {
        const char* what;
        THistType kind;
        QString table, subject;
        QString oms, opm;
        int cat;
    };
    // The first case has both kinds of quote and a backslash, which would break or change an SQL
    // text if they were pasted in unescaped, and an empty remark. The second has a line break in
    // the remark.
    const Case cases[] = {
        {"client, quotes and backslash", HisClient, "clienthistory", "Client_Id", "Status 'x' \"y\" c:\\map", "",
         0},
        {"employee with remark", HisMedw, "medwhistory", "Mw_Id", "Toegang tot regio Noord verwijderd",
         "Regel 1\nRegel 2", 99},
    };
    // A leap day, one second before midnight: a shift in time or a rounding up would show as
    // another date.
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 59));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(FEditHist->InsertItem(42, c.kind, when, c.oms, c.cat, c.opm));
        db::Query q(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(q, "select * from " + c.table));
        EXPECT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName(c.subject).AsInteger(), 42);
        EXPECT_EQ(q.FieldByName("Medw_Id").AsInteger(), 7);
        EXPECT_EQ(q.FieldByName("Datum").AsDate(), QDate(2024, 2, 29));
        EXPECT_EQ(q.FieldByName("Omschrijving").AsString(), c.oms);
        // An empty remark has to be stored as an empty string, not as NULL; the first case tests
        // this.
        EXPECT_FALSE(q.FieldByName("Opmerking").IsNull());
        EXPECT_EQ(q.FieldByName("Opmerking").AsString(), c.opm);
        EXPECT_EQ(q.FieldByName("Cat").AsInteger(), c.cat);
    }
    // A text longer than its column is stored cut, not refused.
    EXPECT_TRUE(FEditHist->InsertItem(43, HisClient, when, QString(70000, 'a'), 99, QString(70000, 'b')));
    // length() counts bytes and 65535 is the most a TEXT column holds. The letters take one byte
    // each, so 4465 of the 70000 are cut from both texts.
    EXPECT_EQ(Count("clienthistory", "Client_Id = 43 and length(Omschrijving) = 65535 and length(Opmerking) = 65535"),
              1);
    // Cutting the long texts must not leave a line in the log either.
    EXPECT_TRUE(LogRows().isEmpty()) << LogRows().join('\n').toStdString();
}

TEST_F(EditHistTest, InsertItemReportsAFailedWrite) {
    // SIGNAL in a BEFORE INSERT trigger makes the server refuse every insert into this table,
    // while medwhistory keeps working.
    CustomerExec("CREATE TRIGGER hist_refuse BEFORE INSERT ON clienthistory FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'");
    EXPECT_FALSE(FEditHist->InsertItem(42, HisClient, QDateTime::currentDateTime(), "Weg", 0, ""));
    EXPECT_EQ(Count("clienthistory"), 0);
    const QStringList log = LogRows();
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("1|<TFData.ExecSQL>: ") && log[0].contains("geweigerd")) << log[0].toStdString();
    // The employee table is untouched by the trigger: the next line is written again.
    EXPECT_TRUE(FEditHist->InsertItem(42, HisMedw, QDateTime::currentDateTime(), "Wel", 0, ""));
    EXPECT_EQ(Count("medwhistory"), 1);
}

// SetUp emptied the table, so the query has no current row. Both calls must return false before
// they open a dialog or ask for confirmation.
TEST_F(EditHistTest, EditAndDeleteOnAnEmptyListShowNothing) {
    db::Query q(&FData->DBConnection);
    FData->SetSQL(q, "select * from clienthistory where Client_Id = 1");
    ui::ModalDriver driver;  // any dialog shown would be reported as unexpected
    EXPECT_FALSE(FEditHist->Edit(q));
    EXPECT_FALSE(FEditHist->Delete(q));
    EXPECT_TRUE(messages->Shown().isEmpty());
}

// The blocks build on each other through the same query: the cancelled insert leaves it empty, the
// accepted one gives it the row that is then edited and finally deleted.
TEST_F(EditHistTest, InsertEditAndDeleteByHand) {
    db::Query q(&FData->DBConnection);
    FData->SetSQL(q, "select * from medwhistory where Mw_Id = 5");

    // Cancelled: the pre-posted row is gone again.
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditHist>([](TFEditHist& f) {
            EXPECT_EQ(f.windowTitle(), "Gebeurtenis");
            // Counted while the dialog is still open: the row is already in the table before
            // anything is typed, so cancelling has to remove it.
            EXPECT_EQ(Count("medwhistory"), 1);
            drive::Type(f.EOms, "Half");
            drive::Click(f.BNOK);
        });
        EXPECT_FALSE(FEditHist->Insert(q, 5, HisMedw));
    }
    EXPECT_EQ(Count("medwhistory"), 0);
    EXPECT_TRUE(q.IsEmpty());

    // Accepted: subject, today, category 100 and the typed texts.
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditHist>([](TFEditHist& f) {
            EXPECT_EQ(QApplication::focusWidget(), f.EOms);
            drive::Type(f.EOms, "Gesprek gehad");
            drive::Type(f.MOpmerking, "Goed verlopen");
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(FEditHist->Insert(q, 5, HisMedw));
    }
    EXPECT_EQ(Count("medwhistory", "Mw_Id = 5 and Cat = 100 and Datum = CURDATE() and Omschrijving = 'Gesprek gehad' "
                                   "and Opmerking = 'Goed verlopen'"),
              1);

    // An edit cancelled leaves the row as it was; accepted, it is stored.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditHist>([accept](TFEditHist& f) {
            // Typing replaces the old text, since the count below looks for exactly 'Gewijzigd'.
            // Cancelling comes first because after an accepted edit the row would already hold
            // that text and the count of 0 would prove nothing.
            drive::Type(f.EOms, "Gewijzigd");
            drive::Click(accept ? f.BOK : f.BNOK);
        });
        EXPECT_EQ(FEditHist->Edit(q), accept);
        // Either way out of the dialog must end the edit on the query, or the next step would
        // start with a half-open row.
        EXPECT_FALSE(q.InEditMode());
        EXPECT_EQ(Count("medwhistory", "Omschrijving = 'Gewijzigd'"), accept ? 1 : 0);
    }

    // Delete asks first; only yes removes the row.
    messages->Expect("Gebeurtenis verwijderen?", ui::mrNo);
    EXPECT_FALSE(FEditHist->Delete(q));
    EXPECT_EQ(Count("medwhistory"), 1);
    messages->Expect("Gebeurtenis verwijderen?", ui::mrYes);
    EXPECT_TRUE(FEditHist->Delete(q));
    EXPECT_EQ(Count("medwhistory"), 0);
    // Nothing pending means that both questions were really asked.
    EXPECT_EQ(messages->Pending(), 0);
}

// Sends the event straight to the widget and returns when it has been handled, so the event can
// live on the stack. Callers pass the viewport of a text edit, because that is where a scroll area
// receives its mouse events.
void DoubleClick(QWidget* w) {
    const QPointF at(5, 5);
    QMouseEvent e(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(EditHistTest, ADoubleClickOnTheRemarkOpensTheLargeEditorUnlessReadOnly) {
    CustomerExec("insert into clienthistory (Client_Id, Datum, Omschrijving, Opmerking, Cat) values"
                 " (3, '2024-01-02', 'Intake', 'kort', 100)");
    db::Query q(&FData->DBConnection);
    FData->SetSQL(q, "select * from clienthistory where Client_Id = 3");
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditHist>([](TFEditHist& f) {
            EXPECT_EQ(f.MOpmerking->toolTip(), "Dubbel-klik voor grote teksten om de texteditor te openen.");
            DoubleClick(f.MOpmerking->viewport());
            drive::Click(f.BOK);
        });
        // This editor opens from the double click, so its handler runs while the one above is
        // still inside DoubleClick; the click on BOK there then stores the text that was typed
        // here.
        driver.ExpectForm<TFEditMemo>([](TFEditMemo& m) {
            EXPECT_EQ(m.DBRichEdit->toPlainText(), "kort");
            drive::Type(m.DBRichEdit, "een veel langere opmerking");
            drive::Click(m.BOK);
        });
        EXPECT_TRUE(FEditHist->Edit(q));
    }
    EXPECT_EQ(Count("clienthistory", "Opmerking = 'een veel langere opmerking'"), 1);

    {
        ui::ModalDriver driver;  // only the history dialog may open
        driver.ExpectForm<TFEditHist>([](TFEditHist& f) {
            f.MOpmerking->setReadOnly(true);
            DoubleClick(f.MOpmerking->viewport());
            drive::Click(f.BNOK);
        });
        // The edit is cancelled, so the return value is false; the driver would report a text
        // editor that opened after all.
        EXPECT_FALSE(FEditHist->Edit(q));
    }
    FEditHist->MOpmerking->setReadOnly(false);
}

}  // namespace
