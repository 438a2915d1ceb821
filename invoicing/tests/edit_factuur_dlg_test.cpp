// Tests of the invoice dialog "Factuur" on MariaDB, driven offscreen: what accept and cancel
// store, a refused write, a new invoice by hand kept or not (its number back in the pool), and
// signing an invoice and removing its signature.
#include "invoicing/edit_factuur.h"
#include "invoicing/edit_factuur_dlg.h"

#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "documents/records/edit_sign.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/signature_pad.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// The current year's last two digits, 2026 giving "26". Expected invoice numbers are built on it
// because SetUp writes the current year into FactNumYear, so the tests do not go stale at New
// Year.
QString FactuurDlgYY() { return QString::number(QDate::currentDate().year()).right(2); }

// Sends the text as single key presses instead of setting it, so the edit's own key handling is
// part of the test. The selection makes the first character replace the old content; an empty text
// sends no key and so leaves the old content standing.
void Type(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    for (QChar ch : text) {
        // The full stop also gets its real key code, for handling that looks at the key; the other
        // characters are known by their text alone.
        QKeyEvent press(QEvent::KeyPress, ch == u'.' ? Qt::Key_Period : 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &press);
    }
}

// Draws one zigzag stroke on the signature pad: press, 28 moves and release, sent straight to the
// widget so that no real mouse or screen is needed.
void Draw(TFEditSign& f) {
    // Qt wants two button values: b is the button that caused the event, bs the buttons held after
    // it. A move therefore has no cause but the left button held, and a release has nothing held.
    auto mouse = [&](QEvent::Type t, QPointF at, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(t, at, f.Signature->mapToGlobal(at), b, bs, Qt::NoModifier);
        QApplication::sendEvent(f.Signature, &e);
    };
    mouse(QEvent::MouseButtonPress, {20, 120}, Qt::LeftButton, Qt::LeftButton);
    // The remainder keeps y between 20 and 129 while x goes from 30 to 435: x = 30 gives 210 % 110
    // = 100, so y = 120; x = 45 gives 95, so y = 115.
    for (int x = 30; x < 440; x += 15)
        mouse(QEvent::MouseMove, {double(x), double(20 + (x * 7) % 110)}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {440, 60}, Qt::LeftButton, Qt::NoButton);
}

// Gives the tests one unsent invoice, 501, and a list standing on it. The invoice is tied to
// client 41 through fact_log and logboek row 300, and commissioner 903 is there to be chosen for a
// new invoice.
class EditFactuurDlgTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Old rows go first, so a test that broke off earlier cannot disturb this one. The counter
        // stands at 11 with four digits and "-" as separator, so the next fresh number ends in
        // "-0012".
        CustomerExec(
            "drop trigger if exists fact_refuses; delete from factuur; delete from factreg; delete from fact_log;"
            "delete from factnum_pool; delete from logboek; delete from clienten where Ident = 41;"
            "delete from opdrachtgevers where Ident = 903; delete from groep_regios; delete from regios where Ident = 2;"
            "insert into regios (Ident, Nr, Regio) values (2, 1, 'Noord');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (0, 2);"
            "insert into opdrachtgevers (Ident, Naam, Contact, Adres, PostCode, Woonplaats, Active) values"
            " (903, 'Gemeente Assen', 'H. de Boer', 'Noordersingel 33', '9401 JW', 'Assen', 1);"
            "insert into clienten (Ident, Achternaam, AchternaamTV, Roepnaam) values (41, 'Jansen', '', 'Jan');"
            "update syspar set FactJaar=2, FactSep='-', FactDigits=4, FactNum=11, `BTW%`=21, FactVoet='Betaling binnen 30 dagen.',"
            " FactNumYear=" + QString::number(QDate::currentDate().year()) + ";"
            "insert into factuur (Ident, FactNum, Naam, Verstuurd, `BTW%`, Product, OrderNr) values"
            " (501, '25-0003/1020', 'Gemeente Aa', 0, 21, 7, 'PO-1');"
            "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs) values (501, 1, 1, 100);"
            "insert into logboek (Ident, Client_Id, Product, Gedeclareerd) values (300, 41, 7, 1);"
            "insert into fact_log (Fact_Id, Log_Id) values (501, 300);");
        // A failed ASSERT inside a helper leaves just that helper; the wrapper makes SetUp stop as
        // well instead of going on without a connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        // The settings are set up after syspar got its values above, because the test of a new
        // invoice counts on that VAT, footnote and number counter.
        FSettings->FirstInit(Host());
        FSettings->Init();
        list = std::make_unique<db::Query>(&FData->DBConnection);
        list->SetUpdateTable("factuur");
        ASSERT_TRUE(FData->SetSQL(*list, "select * from factuur order by Ident"));
    }
    // The trigger is dropped even when its test broke off, or later updates of factuur would fail.
    // The list goes before the base class tears down, as it was made on that connection. The
    // globals are set to null so the next test does not meet a deleted form; deleting one that was
    // not used does nothing.
    void TearDown() override {
        CustomerExec("drop trigger if exists fact_refuses");
        list.reset();
        delete FEditFactuur;
        FEditFactuur = nullptr;
        delete FEditSign;
        FEditSign = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        CoreDbTest::TearDown();
    }
    // The driver must know what to do before Edit is called: Edit shows the dialog modally and
    // comes back when act has closed it.
    bool RunEdit(const std::function<void(TFEditFactuurDlg&)>& act) {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditFactuurDlg>(act);
        return TFEditFactuur::Instance()->Edit(*list);
    }
    std::unique_ptr<db::Query> list;
};

TEST_F(EditFactuurDlgTest, AcceptStoresTheHeadAndCancelStoresNothing) {
    struct Case {
        const char* what;
        bool accept;
        QString stored;
    };
    // The order matters, as both cases work on the same row: the cancelled one expects it
    // untouched, the accepted one leaves it changed for the check after the loop.
    const Case cases[] = {
        {"cancelled", false, "Gemeente Aa|0|21.0000|PO-1"},
        {"accepted", true, "Gemeente Assen|1|9.5000|PO.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool accepted = RunEdit([&c](TFEditFactuurDlg& f) {
            EXPECT_EQ(f.windowTitle(), "Factuur");
            EXPECT_EQ(f.LFactNum->text(), "25-0003/1020");
            EXPECT_FALSE(f.CBVerstuurd->isChecked());
            EXPECT_EQ(f.MFact->toolTip(), TFEditFactuurDlg::kMemoHint);
            Type(f.ENaam, "Gemeente Assen");
            // A typed full stop is the VAT's decimal separator; the order number is text and keeps it.
            Type(f.EBTW, "9.5");
            Type(f.EOrderNr, "PO.2");
            f.CBVerstuurd->setChecked(true);
            drive::Click(c.accept ? f.BOK : f.BNOK);
        });
        EXPECT_EQ(accepted, c.accept);
        EXPECT_EQ(CustomerValue("select concat_ws('|', Naam, Verstuurd, `BTW%`, OrderNr) from factuur where Ident = 501"), c.stored);
        // Whatever the outcome, the list must still stand on the invoice that was edited.
        EXPECT_EQ(list->FieldByName("Ident").AsInteger(), 501);
    }
    // The check box shows what is stored the next time.
    RunEdit([](TFEditFactuurDlg& f) {
        EXPECT_TRUE(f.CBVerstuurd->isChecked());
        drive::Click(f.BNOK);
    });
}

TEST_F(EditFactuurDlgTest, ARefusedWriteIsToldAndKeepsTheInvoice) {
    // The trigger lets the database itself refuse the update, so the real error path runs from the
    // query up to the message.
    CustomerExec("CREATE TRIGGER fact_refuses BEFORE UPDATE ON factuur FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    messages->Expect(TFEditFactuur::kNotSaved, ui::mrOk);
    EXPECT_FALSE(RunEdit([](TFEditFactuurDlg& f) {
        Type(f.ENaam, "Gemeente Assen");
        drive::Click(f.BOK);
    }));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(CustomerValue("select Naam from factuur where Ident = 501"), "Gemeente Aa");
    // A list without a row: Edit returns false, and no driver is set up because no dialog is
    // expected.
    db::Query empty(&FData->DBConnection);
    FData->SetSQL(empty, "select * from factuur where Ident = 0");
    EXPECT_FALSE(TFEditFactuur::Instance()->Edit(empty));
}

// A new invoice by hand: the region of the filter, the chosen commissioner's address, the
// settings' VAT and footnote, a fresh number; cancelled, the row goes and the number returns.
TEST_F(EditFactuurDlgTest, ANewInvoiceByHandIsKeptOrGivesItsNumberBack) {
    FObj_Regio = new TFObj_Regio;
    FObj_Regio->Init();
    TFEditFactuur& f = *TFEditFactuur::Instance();
    // Stands in for the choice of a commissioner, so no selection dialog has to be driven;
    // returning false, as at the end of this test, means nothing was chosen.
    f.SelectOpdrachtgever = [](int& id) {
        id = 903;
        return true;
    };
    struct Case {
        const char* what;
        bool accept;
        int rows;
        QString pool;
    };
    // Both cases expect the same number, and that shows the pool at work: the cancelled invoice
    // takes 12 from the counter and puts it in the pool, the accepted one takes it out again.
    // Without the return the second would get "-0013".
    const Case cases[] = {
        {"cancelled", false, 1, FactuurDlgYY() + "-0012"},
        {"accepted", true, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditFactuurDlg>([&c](TFEditFactuurDlg& d) {
            EXPECT_EQ(d.LFactNum->text(), FactuurDlgYY() + "-0012");
            EXPECT_EQ(d.ENaam->text(), "Gemeente Assen");
            EXPECT_EQ(d.EBTW->text(), "21");
            EXPECT_FALSE(d.CBVerstuurd->isChecked());
            drive::Click(c.accept ? d.BOK : d.BNOK);
        });
        // Insert returns true for the cancelled invoice too, so the row count and the pool tell
        // whether it was kept, not the result.
        EXPECT_TRUE(f.Insert(*list, 99));
        EXPECT_EQ(Count("factuur"), c.rows);
        EXPECT_EQ(CustomerValue("select group_concat(FactNum) from factnum_pool"), c.pool);
    }
    // concat_ws skips NULL but keeps empty text, so the double bar after the contact shows that
    // ContactEmail is stored as an empty string.
    EXPECT_EQ(CustomerValue("select concat_ws('|', FactNum, Regio_Id, Opdr_Id, Product, FactType, Contact, ContactEmail, Adres,"
                            " Postcode, Woonplaats, MNote, Verstuurd) from factuur where Ident <> 501"),
              FactuurDlgYY() + "-0012|2|903|99|0|H. de Boer||Noordersingel 33|9401 JW|Assen|Betaling binnen 30 dagen.|0");
    EXPECT_EQ(list->RecordCount(), 2);

    // No commissioner chosen: nothing is made.
    f.SelectOpdrachtgever = [](int&) { return false; };
    EXPECT_FALSE(f.Insert(*list, 99));
    EXPECT_EQ(Count("factuur"), 2);
}

// Signing offers the client's name when nobody signed yet; a signature drawn is stored with
// the signer and today; signed again, "Verwijderen" removes it and dates it 1 January 2000.
TEST_F(EditFactuurDlgTest, SigningAndRemovingTheSignature) {
    TFEditFactuur& f = *TFEditFactuur::Instance();
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditSign>([](TFEditSign& s) {
            EXPECT_EQ(s.eSignedBy->text(), "Jansen, Jan");
            Draw(s);
            drive::Click(s.BOK);
        });
        f.Sign(*list);
    }
    // The image is checked by its length, more than 500 bytes, so the test does not hang on its
    // exact encoding; the date is compared on the server's own clock.
    EXPECT_EQ(CustomerValue("select concat_ws('|', Signed, SignedBy, SignDate = curdate(), length(Sign) > 500) from factuur "
                            "where Ident = 501"),
              "1|Jansen, Jan|1|1");

    // Signed: "Nee" leaves it as it is.
    messages->Expect(TFEditFactuur::kSignAgain, ui::mrNo);
    // No driver is set up here: after "Nee" the signature dialog must not open.
    f.Sign(*list);
    EXPECT_EQ(CustomerValue("select Signed from factuur where Ident = 501"), "1");

    // Both questions come up within the one call of Sign, so both answers are lined up beforehand,
    // in the order they are asked.
    messages->Expect(TFEditFactuur::kSignAgain, ui::mrYes);
    messages->Expect(TFEditSign::kRemoveQuestion, ui::mrYes);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditSign>([](TFEditSign& s) { drive::Click(s.BRemove); });
        f.Sign(*list);
    }
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(CustomerValue("select concat_ws('|', Signed, SignedBy, SignDate, Sign is null) from factuur where Ident = 501"),
              "0||2000-01-01|1");
}

}  // namespace
