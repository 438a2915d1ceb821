// Tests of the invoice line dialog, the editor of the freed invoice numbers and the payment
// booking on MariaDB, driven offscreen: what accept and cancel store, refused writes, and a
// second workstation at the same invoice.
#include "invoicing/edit_fact_reg.h"
#include "invoicing/edit_factuur.h"
#include "invoicing/fact_afboeken.h"
#include "invoicing/fact_num_pool.h"

#include "core/data/settings.h"
#include "core/tests/core_db_fixture.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// The year prefix of the expected numbers, 2026 giving "26"; it follows the clock because SetUp
// sets FactNumYear to the current year.
QString FactDlgYY() { return QString::number(QDate::currentDate().year()).right(2); }

// Types into an edit key by key, so that its key handling runs as for a user. The first character
// replaces the selected content. With an empty text no key is sent and the old content stays, so a
// field that must become empty needs a Delete key first.
void FactDlgType(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch == u'.' ? Qt::Key_Period : 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &press);
    }
}

// Gives the tests invoice 601 with two lines and nothing paid, as two linked queries: fact holds
// the invoice, reg its lines. The helpers read the tables directly, so the checks do not lean on
// what the queries or dialogs hold in memory.
class FactDialogsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The payment columns are left to their defaults, which give the "0|0|2000-01-01|" that
        // the payment tests expect of an untouched invoice. The prices have half cents on purpose,
        // to show the rounding. The counter stands at 30, so the first number not from the pool is
        // 31.
        CustomerExec(
            "drop trigger if exists fact_dlg_refuses; delete from factuur; delete from factreg; delete from fact_log;"
            "delete from factnum_pool;"
            "update syspar set FactJaar=2, FactSep='-', FactDigits=4, FactNum=30, FactNumYear=" +
            QString::number(QDate::currentDate().year()) +
            ";"
            "insert into factuur (Ident, FactNum, Naam, `BTW%`, Product, FactDate, Omschrijving, Signed) values"
            " (601, '25-0021', 'Gemeente Aa', 21, 99, '2025-03-31', 'Coaching maart', 0);"
            "insert into factreg (Ident, Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values"
            " (701, 601, 1, 2, 10.125, 'Coaching'), (702, 601, 2, 1, 0.375, 'Reiskosten');");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        fact = std::make_unique<db::Query>(&FData->DBConnection);
        fact->SetUpdateTable("factuur");
        ASSERT_TRUE(FData->SetSQL(*fact, "select * from factuur where Ident = 601"));
        reg = std::make_unique<db::Query>(&FData->DBConnection);
        reg->SetUpdateTable("factreg");
        // Ties the lines to the invoice: the Ident of fact fills :Fact_Id in the select below.
        // That is why fact is opened first, and why a line added through reg ends up with Fact_Id
        // 601.
        reg->SetMasterSource(fact.get(), "Ident", "Fact_Id");
        ASSERT_TRUE(FData->SetSQL(*reg, "select * from factreg where Fact_Id = :Fact_Id order by VlgNr"));
    }
    void TearDown() override {
        CustomerExec("drop trigger if exists fact_dlg_refuses");
        // The lines query goes before the invoice query it has as its master, and both go before
        // the base class tears down the connection they were made on.
        reg.reset();
        fact.reset();
        // The forms are deleted through QObject, whose destructor is virtual; one that a test did
        // not make is null, and deleting that does nothing. The globals are cleared below so that
        // LineDlg and Afb make new forms in the next test.
        for (QObject* o : std::initializer_list<QObject*>{FEditFactReg, FFactNumPool, FFactAfboeken, FEditText, FEditFactuur})
            delete o;
        FEditFactReg = nullptr;
        FFactNumPool = nullptr;
        FFactAfboeken = nullptr;
        FEditText = nullptr;
        FEditFactuur = nullptr;
        CoreDbTest::TearDown();
    }
    // Makes the database refuse a kind of write, given as for instance "BEFORE UPDATE ON factreg".
    // The trigger has one fixed name, so an earlier one must be dropped before this is called
    // again.
    void Refuse(const QString& when) const {
        CustomerExec("CREATE TRIGGER fact_dlg_refuses " + when +
                     " FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    }
    // The invoice's lines as one text in number order. Adding 0e0 turns a decimal into a
    // floating-point number, which drops the trailing zeros of the column: 10.1250 would read as
    // 10.125.
    static QString Lines() {
        return CustomerValue("select group_concat(concat_ws('|', VlgNr, Aantal + 0e0, Prijs + 0e0, Omschrijving) order by VlgNr"
                             " separator ' / ') from factreg where Fact_Id = 601");
    }
    // What is stored of the payment: amount, paid flag, date and counter-account. concat_ws would
    // leave out a NULL, so a result that ends in a bar means an empty counter-account, not a
    // missing one.
    static QString Payment() {
        return CustomerValue("select concat_ws('|', BetBedrag + 0e0, Betaald, BetDate, Tegen_Rek) from factuur where Ident = 601");
    }
    // Makes the dialog at first use and leaves it in the global, where TearDown finds it; calls
    // within one test share the same form.
    TFEditFactReg& LineDlg() {
        if (!FEditFactReg) FEditFactReg = new TFEditFactReg;
        return *FEditFactReg;
    }
    TFFactAfboeken& Afb() {
        if (!FFactAfboeken) FFactAfboeken = new TFFactAfboeken;
        return *FFactAfboeken;
    }
    std::unique_ptr<db::Query> fact, reg;
};

// A new line cancelled leaves nothing; accepted, it has the next number proposed and "12.5" is
// twelve and a half; a change and a deletion follow "Ja"/"Nee"; the amounts follow the lines.
TEST_F(FactDialogsTest, TheLineDialogAddsChangesAndDeletesLines) {
    struct Case {
        const char* what;
        bool accept;
        QString lines;
    };
    const QString before = "1|2|10.125|Coaching / 2|1|0.375|Reiskosten";
    // The cancelled case comes first: it must leave the lines as they were, and the accepted one
    // must then still get number 3, so the cancelled line did not use it up.
    const Case cases[] = {
        {"cancelled", false, before},
        {"accepted", true, before + " / 3|12.5|4.4|Extra uren"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditFactReg>([&c](TFEditFactReg& d) {
            EXPECT_EQ(d.windowTitle(), "Factuurregel");
            EXPECT_EQ(d.MOms->toolTip(), "Dubbel-klik voor grote teksten om de texteditor te openen.");
            EXPECT_EQ(d.EVlgNr->text(), "3") << "the number after the invoice's last line";
            d.MOms->setPlainText("Extra uren");
            FactDlgType(d.EAantal, "12.5");
            FactDlgType(d.EPrijs, "4.40");
            drive::Click(c.accept ? d.BOK : d.BNOK);
        });
        // The result says whether the line was kept; the lines are read back as well, because a
        // cancelled line could otherwise stay behind unnoticed.
        EXPECT_EQ(LineDlg().Insert(*reg), c.accept);
        EXPECT_EQ(Lines(), c.lines);
    }
    // 20,24 + 0,38 + 12,50 x 4,40 = 75,62 excl.; VAT once on it: 15,88.
    EXPECT_EQ(TFEditFactuur::BedragEx(*reg), db::Currency::FromString(u"75.62"));
    // The prices are rounded to cents before they are multiplied, halves to the even cent: 10.125
    // becomes 10.12 and twice that is 20.24, not 20.25; 0.375 becomes 0.38. The VAT is 21% of
    // 75.62 = 15.8802, so 15.88, and the total 91.50.
    EXPECT_EQ(TFEditFactuur::FactBedragIn(*fact, *reg), db::Currency::FromString(u"91.50"));

    // A price-list item: its text, number and price, the quantity left empty.
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditFactReg>([](TFEditFactReg& d) {
            // The text is read back the way typed amounts are, so the check does not depend on how
            // many decimals the field shows.
            EXPECT_EQ(db::Currency::FromTyped(d.EPrijs->text()), db::Currency::FromString(u"33.33"));
            EXPECT_EQ(d.MOms->toPlainText(), "Intake");
            drive::Click(d.BOK);
        });
        EXPECT_TRUE(LineDlg().InsertItem(*reg, "Intake", 4, db::Currency::FromString(u"33.33")));
    }
    // The quantity that was left empty is stored as 0, and the line hangs on invoice 601 although
    // the caller passed no invoice number.
    EXPECT_EQ(CustomerValue("select concat_ws('|', Aantal + 0e0, Prijs + 0e0, Fact_Id) from factreg where VlgNr = 4"), "0|33.33|601");

    // A change of a line the database refuses is told, and the line stays as it was.
    reg->Locate("VlgNr", 1);
    // From here the database refuses changes of lines. The message is expected before the dialog
    // opens, because it appears while the click on OK is still being handled.
    Refuse("BEFORE UPDATE ON factreg");
    messages->Expect(editdlg::kNotSaved, ui::mrOk);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditFactReg>([](TFEditFactReg& d) {
            FactDlgType(d.EAantal, "3");
            drive::Click(d.BOK);
        });
        EXPECT_FALSE(LineDlg().Edit(*reg));
    }
    // Has to go before the next Refuse, which makes a trigger with the same name.
    CustomerExec("drop trigger fact_dlg_refuses");
    EXPECT_EQ(CustomerValue("select Aantal + 0e0 from factreg where Ident = 701"), "2");
    // A new line whose first write is refused is not kept either.
    Refuse("BEFORE INSERT ON factreg");
    messages->Expect(editdlg::kNotSaved, ui::mrOk);
    // No driver is set up: the first write is refused before a dialog is shown. Four lines remain,
    // the two of SetUp, number 3 and the price-list item.
    EXPECT_FALSE(LineDlg().Insert(*reg));
    CustomerExec("drop trigger fact_dlg_refuses");
    EXPECT_EQ(Count("factreg"), 4);
    EXPECT_EQ(messages->Pending(), 0);

    reg->Locate("VlgNr", 4);
    messages->Expect(TFEditFactReg::kDeleteQuestion, ui::mrNo);
    EXPECT_FALSE(LineDlg().Delete(*reg));
    messages->Expect(TFEditFactReg::kDeleteQuestion, ui::mrYes);
    EXPECT_TRUE(LineDlg().Delete(*reg));
    EXPECT_EQ(Count("factreg", "VlgNr = 4"), 0);
    EXPECT_EQ(Count("factreg"), 3);
}

// The pool editor: a number added by hand lower than the pooled ones is the next one issued;
// a number is changed and deleted; an empty number is never kept.
TEST_F(FactDialogsTest, ThePoolEditorKeepsTheNumbersTheNextInvoicesGet) {
    // One number is in the pool beforehand, higher than those added below, so that the order of
    // issue differs from the order of entry.
    CustomerExec("insert into factnum_pool (FactNum) values ('" + FactDlgYY() + "-0009')");
    FFactNumPool = new TFFactNumPool;
    TFFactNumPool& pool = *FFactNumPool;
    // Makes the handler for one text dialog: clear, type, then accept or cancel. The values are
    // captured by copy because the handler runs later, when this call has long returned.
    auto text = [](const QString& typed, bool accept) {
        return [typed, accept](TFEditText& t) {
            EXPECT_EQ(t.windowTitle(), "Factuurnr");
            // Cleared as a user does, then typed.
            t.EText->setFocus();
            t.EText->selectAll();
            // Needed for the case with an empty text: without a key press the selected number
            // would stay in the field, and the refusal of an empty number would not be tested.
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(t.EText, &del);
            FactDlgType(t.EText, typed);
            drive::Click(accept ? t.BOK : t.BNOK);
        };
    };
    ui::ModalDriver driver;
    driver.ExpectForm<TFFactNumPool>([&](TFFactNumPool& f) {
        EXPECT_EQ(f.windowTitle(), "Factuurnummers hergebruik");
        EXPECT_EQ(f.QFactNum->RecordCount(), 1);
        QStringList items;
        for (QAction* a : f.PopupMenu->actions()) items << a->text();
        EXPECT_EQ(items, (QStringList{"Factuurnr. toevoegen", "Factuurnr. wijzigen", "Factuurnr. verwijderen"}));

        // The text dialogs open while the pool dialog is still up, so they get a driver of their
        // own inside the handler of the outer one.
        ui::ModalDriver inner;
        inner.ExpectForm<TFEditText>(text(FactDlgYY() + "-0004", false));
        f.MAdd->trigger();
        EXPECT_EQ(Count("factnum_pool"), 1) << "cancelled: nothing added";
        // The blanks around the number are typed on purpose: it must be stored without them, or it
        // would go on an invoice like that.
        inner.ExpectForm<TFEditText>(text(" " + FactDlgYY() + "-0003 ", true));
        f.MAdd->trigger();
        // Blank: told, not kept (it would be handed out as an invoice number).
        inner.ExpectForm<TFEditText>(text("  ", true));
        messages->Expect(TFFactNumPool::kEmpty, ui::mrOk);
        f.MAdd->trigger();
        // On an invoice already: told, not kept (every new invoice would be refused).
        inner.ExpectForm<TFEditText>(text("25-0021", true));
        messages->Expect(TFFactNumPool::kInUse.arg("25-0021"), ui::mrOk);
        f.MAdd->trigger();
        // The blank number and the one of invoice 601 left no trace; the pool holds the number it
        // began with and the one that was added.
        EXPECT_EQ(CustomerValue("select group_concat(FactNum order by FactNum) from factnum_pool"),
                  FactDlgYY() + "-0003," + FactDlgYY() + "-0009");

        // A change works on the row the query stands on. The number is looked up again after the
        // refusal, so the next change does not depend on where that left the query.
        f.QFactNum->Locate("FactNum", FactDlgYY() + "-0009");
        inner.ExpectForm<TFEditText>(text("", true));
        messages->Expect(TFFactNumPool::kEmpty, ui::mrOk);
        f.MEdit->trigger();
        f.QFactNum->Locate("FactNum", FactDlgYY() + "-0009");
        inner.ExpectForm<TFEditText>(text(FactDlgYY() + "-0008", true));
        f.MEdit->trigger();
        EXPECT_EQ(CustomerValue("select group_concat(FactNum order by FactNum) from factnum_pool"),
                  FactDlgYY() + "-0003," + FactDlgYY() + "-0008");
        drive::Click(f.BClose);
    });
    EXPECT_TRUE(pool.Edit());
    EXPECT_EQ(messages->Pending(), 0);
    // The query is closed when the dialog is done, so a pool form that is kept does not hold old
    // rows.
    EXPECT_FALSE(pool.QFactNum->Active());

    FSettings->FirstInit(Host());
    FSettings->Init();
    // The pool goes before the counter, lowest number first, and an issued number leaves it: first
    // 3, then 8, which was 9 before the change. With the pool empty the counter goes from 30 to
    // 31.
    EXPECT_EQ(FSettings->GetNewFactNum(), FactDlgYY() + "-0003");
    EXPECT_EQ(FSettings->GetNewFactNum(), FactDlgYY() + "-0008");
    EXPECT_EQ(FSettings->GetNewFactNum(), FactDlgYY() + "-0031");

    // Deleting asks first.
    CustomerExec("insert into factnum_pool (FactNum) values ('" + FactDlgYY() + "-0005')");
    // The three issues above emptied the pool, so the number just added is the one that gets
    // deleted. After "Nee" it must still be there for "Ja" to remove.
    driver.ExpectForm<TFFactNumPool>([&](TFFactNumPool& f) {
        messages->Expect("Factuurnr verwijderen?", ui::mrNo);
        f.MDelete->trigger();
        messages->Expect("Factuurnr verwijderen?", ui::mrYes);
        f.MDelete->trigger();
        drive::Click(f.BClose);
    });
    pool.Edit();
    EXPECT_EQ(Count("factnum_pool"), 0);
}

// 121,00 with nothing paid: 50,00 is a partial payment, the proposed 71,00 then the full one;
// a reversal keeps the paid amount and date; "Nee" writes nothing, also no counter-account.
TEST_F(FactDialogsTest, BookingAPaymentPartlyFullyAndBack) {
    const db::Currency total = db::Currency::FromString(u"121.00");
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    struct Step {
        const char* what;
        const char* shownNog;
        const char* typed;  // empty: the proposal as it stands
        const char* rek;
        bool yes;
        const char* word;
        QString stored;
    };
    // The steps build on each other. The "no" books nothing, so 121,00 is still open in the next;
    // 50,00 leaves 71,00; 70,99 brings the paid amount to 120,99 and leaves 0,01; that last cent
    // makes it 121 and sets the paid flag. The last account number is stored with its blanks, as
    // typed.
    const Step steps[] = {
        {"no", "121,00", "50.00", "NL91ABNA0417164300", false, "GEDEELTELIJK", "0|0|2000-01-01|"},
        {"partial", "121,00", "50.00", "NL44RABO0123456789", true, "GEDEELTELIJK", "50|0|" + today + "|NL44RABO0123456789"},
        {"one cent short stays partial", "71,00", "70,99", "NL44RABO0123456789", true, "GEDEELTELIJK",
         "120.99|0|" + today + "|NL44RABO0123456789"},
        {"the rest is full", "0,01", "", "NL18 RABO 0123 4598 76", true, "VOLLEDIG", "121|1|" + today + "|NL18 RABO 0123 4598 76"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The invoice is read again, so that the dialog starts from the payment the previous step
        // stored.
        fact->Refresh();
        ui::ModalDriver driver;
        driver.ExpectForm<TFFactAfboeken>([&](TFFactAfboeken& d) {
            EXPECT_EQ(d.windowTitle(), "Factuur afboeken");
            EXPECT_EQ(d.LFactNum->text(), "25-0021");
            EXPECT_EQ(d.LTotaal->text(), "121,00");
            EXPECT_EQ(d.LNogBetalen->text(), s.shownNog);
            EXPECT_EQ(d.EBetaald->text(), s.shownNog);
            EXPECT_EQ(d.EBetDate->date(), QDate::currentDate());
            if (*s.typed) FactDlgType(d.EBetaald, s.typed);
            FactDlgType(d.ETegenRek, s.rek);
            // The question shows the amount in Dutch notation whatever was typed, so "50.00" is
            // asked as "50,00". With nothing typed it is the proposed amount, the whole of what is
            // still open.
            const QString x = *s.typed ? db::Currency::FromTyped(QString::fromLatin1(s.typed))->FormatDutch(2)
                                       : QString(s.shownNog);
            messages->Expect("Wil je van Factuur met nummer \"25-0021\" het bedrag € " + x + " afboeken? \nHiermee is de factuur " +
                                 (QString(s.word) == "VOLLEDIG" ? QString("VOLLEDIG voldaan !") : QString("GEDEELTELIJK voldaan.")),
                             s.yes ? ui::mrYes : ui::mrNo);
            drive::Click(d.BOK);
        });
        // The result follows the answer, as it is true when the payment was stored; the list must
        // stay on the same invoice either way.
        EXPECT_EQ(Afb().Afboeken(*fact, total), s.yes);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Payment(), s.stored);
        EXPECT_EQ(fact->FieldByName("Ident").AsInteger(), 601);
    }

    // "Nee" comes first, while the invoice is still fully paid, so that a write in spite of the
    // answer would show in Payment.
    messages->Expect("Wil je Factuur met nummer \"25-0021\" terugboeken? ", ui::mrNo);
    EXPECT_FALSE(Afb().Terugboeken(*fact));
    EXPECT_EQ(Payment(), "121|1|" + today + "|NL18 RABO 0123 4598 76");
    messages->Expect("Wil je Factuur met nummer \"25-0021\" terugboeken? ", ui::mrYes);
    EXPECT_TRUE(Afb().Terugboeken(*fact));
    EXPECT_EQ(Payment(), "121|0|" + today + "|NL18 RABO 0123 4598 76") << "the paid amount and date stay";
    // The list's own row has to show the reversal without a Refresh by the caller.
    EXPECT_EQ(fact->FieldByName("Betaald").AsInteger(), 0);

    // Cancelled: nothing.
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFFactAfboeken>([](TFFactAfboeken& d) {
            // Not a complete IBAN, and no message is expected: the account number is checked when
            // booking, not when cancelling.
            FactDlgType(d.ETegenRek, "NL09");
            drive::Click(d.BNOK);
        });
        EXPECT_FALSE(Afb().Afboeken(*fact, total));
    }
    EXPECT_EQ(Payment(), "121|0|" + today + "|NL18 RABO 0123 4598 76");
    db::Query none(&FData->DBConnection);
    FData->SetSQL(none, "select * from factuur where Ident = 0");
    EXPECT_FALSE(Afb().Afboeken(none, total)) << "no invoice: nothing shown";
    EXPECT_FALSE(Afb().Terugboeken(none));
}

// Amounts typed as the program shows them, into a line's price (a bound field) and into the
// payment (a plain edit), read the same way: as meant, or refused with the dialog open, the text
// kept and selected. The payment's counter-account is an IBAN whose check digits hold.
TEST_F(FactDialogsTest, TypedAmountsReadAsMeantOrAreRefused) {
    const QString ambiguous =
        "\"1.234\" is niet eenduidig: typ 1234 of 1.234,00 voor duizendtallen, of 1,234 voor een getal met decimalen.";
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused with `told`
        QString told;
    };
    // A comma is read as the decimal sign, so "33,333" keeps three decimals. A single full stop
    // before two digits is a decimal sign too, but before three it could also mark thousands:
    // "1.234" might be 1234 or 1,234, so it is refused instead of guessed.
    const Case cases[] = {
        {"1.234,56", "1234.56", {}},
        {"1234,56", "1234.56", {}},
        {"1234.56", "1234.56", {}},
        {"33,333", "33.333", {}},
        {"1.234", nullptr, ambiguous},
        {"1,234,56", nullptr, "\"1,234,56\" is geen geldig getal."},
        {"12,5 euro", nullptr, "\"12,5 euro\" is geen geldig getal."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Puts the invoice back to two lines and nothing paid, as the cases share it: a line left
        // by the previous case would take number 3, and the check looks for that number.
        CustomerExec("delete from factreg where VlgNr = 3; update factuur set BetBedrag = 0, Betaald = 0 where Ident = 601");
        reg->Refresh();
        fact->Refresh();
        // The line dialog tells a refusal as an error, with the same text that the payment dialog
        // gives further down.
        if (!c.stored) messages->Expect(ui::MessageKind::Error, c.told, ui::mrOk);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditFactReg>([&](TFEditFactReg& d) {
            d.MOms->setPlainText("Prijs");
            FactDlgType(d.EPrijs, c.typed);
            drive::Click(d.BOK);
            // An amount that could be read has closed the dialog by the click on OK; a refused one
            // leaves it open, so the handler has to cancel it or the call to Insert would not come
            // back.
            if (c.stored) return;
            EXPECT_TRUE(d.isVisible()) << "the dialog stays";
            EXPECT_EQ(d.EPrijs->text(), c.typed);
            drive::Click(d.BNOK);
        });
        EXPECT_EQ(LineDlg().Insert(*reg), c.stored != nullptr);
        EXPECT_EQ(CustomerValue("select Prijs + 0e0 from factreg where Fact_Id = 601 and VlgNr = 3"),
                  c.stored ? QString(c.stored) : QString());

        // The payment: 2.000,00 against the invoice, so each amount is a partial one.
        if (c.stored) {
            // The amount in the question shows how the typed text was read, so answering "Nee" is
            // enough and the invoice stays unpaid: 33,333 is asked in cents, as 33,33.
            const db::Currency x = db::Currency::FromString(QString(c.stored));
            messages->Expect("Wil je van Factuur met nummer \"25-0021\" het bedrag € " + x.FormatDutch(2) +
                                 " afboeken? \nHiermee is de factuur " +
                                 "GEDEELTELIJK voldaan.",
                             ui::mrNo);
        } else {
            messages->Expect(c.told, ui::mrOk);
        }
        driver.ExpectForm<TFFactAfboeken>([&](TFFactAfboeken& d) {
            FactDlgType(d.EBetaald, c.typed);
            drive::Click(d.BOK);
            if (c.stored) return;
            EXPECT_TRUE(d.isVisible()) << "a refused amount keeps the dialog open";
            EXPECT_EQ(d.EBetaald->text(), c.typed);
            EXPECT_EQ(d.EBetaald->selectedText(), c.typed) << "with the text selected";
            drive::Click(d.BNOK);
        });
        EXPECT_FALSE(Afb().Afboeken(*fact, db::Currency::FromString(u"2000.00")));
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Payment(), "0|0|2000-01-01|");
    }

    // A counter-account that fails the IBAN check is refused while the dialog stays; mended, booked.
    messages->Expect("\"NL02RABO0123456789" + TFFactAfboeken::kNoIban, ui::mrOk);
    // The refusal is expected before this question, so the account number is checked before the
    // user is asked to confirm; a wrong one never gets as far as the booking.
    messages->Expect("Wil je van Factuur met nummer \"25-0021\" het bedrag € 121,00 afboeken? \nHiermee is de factuur "
                     "VOLLEDIG voldaan !",
                     ui::mrYes);
    ui::ModalDriver driver;
    driver.ExpectForm<TFFactAfboeken>([&](TFFactAfboeken& d) {
        // The two account numbers differ in their check digits alone, 02 here and 44 below. Bank
        // and account are the same, so the refusal can come from nothing but the check.
        FactDlgType(d.ETegenRek, "NL02RABO0123456789");
        drive::Click(d.BOK);
        EXPECT_TRUE(d.isVisible());
        FactDlgType(d.ETegenRek, "NL44RABO0123456789");
        // The same dialog is accepted the second time; the proposed 121,00 was not typed again and
        // must have survived the refusal.
        drive::Click(d.BOK);
    });
    EXPECT_TRUE(Afb().Afboeken(*fact, db::Currency::FromString(u"121.00")));
    EXPECT_EQ(Payment(), "121|1|" + QDate::currentDate().toString("yyyy-MM-dd") + "|NL44RABO0123456789");
}

// An invoice line with nothing in it is refused, and so is one without its number.
TEST_F(FactDialogsTest, AnEmptyLineIsRefused) {
    // The messages come in this order: the line is first refused for having no content, and once
    // it has a price, for having no number.
    messages->Expect(TFEditFactReg::kEmptyLine, ui::mrOk);
    messages->Expect(TFEditFactReg::kNoNumber, ui::mrOk);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditFactReg>([](TFEditFactReg& d) {
        // The dialog proposes a number by itself, so a number alone must not count as content, or
        // an untouched new line could be stored.
        EXPECT_EQ(d.EVlgNr->text(), "3");
        drive::Click(d.BOK);
        EXPECT_TRUE(d.isVisible()) << "nothing typed: refused";
        FactDlgType(d.EPrijs, "12,50");
        d.EVlgNr->setFocus();
        d.EVlgNr->selectAll();
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(d.EVlgNr, &del);
        drive::Click(d.BOK);
        EXPECT_TRUE(d.isVisible()) << "no number: refused";
        // The number need not follow the last line: 7 is accepted after 2.
        FactDlgType(d.EVlgNr, "7");
        drive::Click(d.BOK);
    });
    EXPECT_TRUE(LineDlg().Insert(*reg));
    EXPECT_EQ(messages->Pending(), 0);
    // The quantity that was not filled in is stored as 0, the description as an empty text.
    EXPECT_EQ(Lines(), "1|2|10.125|Coaching / 2|1|0.375|Reiskosten / 7|0|12.5|");
}

// Another workstation books a payment while the dialog is open: this one writes nothing and
// says so; a refused write is told as not stored.
TEST_F(FactDialogsTest, APaymentBookedElsewhereMeanwhileIsNotOverwritten) {
    const db::Currency total = db::Currency::FromString(u"121.00");
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        QString told;
        QString stored;
    };
    // In the first case the stored date stays 2000-01-01: the other workstation did not set it,
    // and this one would have written today's. That is how the test sees that nothing was written
    // here.
    const Case cases[] = {
        {"booked elsewhere", [this] { CustomerExec("update factuur set BetBedrag = 121, Betaald = 1 where Ident = 601"); },
         TFFactAfboeken::kChanged, "121|1|2000-01-01|"},
        {"refused", [this] { Refuse("BEFORE UPDATE ON factuur"); }, TFFactAfboeken::kNotStored, "0|0|2000-01-01|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The trigger has to go first, or it would refuse the update that follows it in the same
        // call.
        CustomerExec("drop trigger if exists fact_dlg_refuses; update factuur set BetBedrag = 0, Betaald = 0 where Ident = 601");
        fact->Refresh();
        ui::ModalDriver driver;
        driver.ExpectForm<TFFactAfboeken>([&](TFFactAfboeken& d) {
            // Runs while the dialog is open, so after it has taken its figures and before it
            // writes. The question therefore still speaks of 121,00 and a full payment; the change
            // is noticed when the booking is written.
            c.meanwhile();
            messages->Expect("Wil je van Factuur met nummer \"25-0021\" het bedrag € 121,00 afboeken? \n"
                             "Hiermee is de factuur VOLLEDIG voldaan !",
                             ui::mrYes);
            messages->Expect(c.told, ui::mrOk);
            drive::Click(d.BOK);
        });
        EXPECT_FALSE(Afb().Afboeken(*fact, total));
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Payment(), c.stored);
    }
}

// A reversal holds the booking the list showed: one changed or reversed on another workstation
// while the question waits is not reopened, the user reads so and sees the invoice as it is now.
TEST_F(FactDialogsTest, AReversalHoldsTheBookingTheListShowed) {
    struct Case {
        const char* what;
        const char* meanwhile;  // on the second workstation, while the question waits
        QString told;
        QString stored;
    };
    // In the second case the paid flag is 1 before and after the other workstation's work, and
    // just the amount differs, 61.37 instead of 121. A reversal that looked at the flag alone
    // would reopen a booking the user has not seen.
    const Case cases[] = {
        {"nothing meanwhile", "", "", "121|0|2026-12-18|"},
        {"reversed and booked again as 61,37", "update factuur set BetBedrag = 61.37, Betaald = 1 where Ident = 601",
         TFFactAfboeken::kReversalChanged, "61.37|1|2026-12-18|"},
        {"booked up elsewhere", "update factuur set BetBedrag = 154.70 where Ident = 601",
         TFFactAfboeken::kReversalChanged, "154.7|1|2026-12-18|"},
    };
    // A second connection to the same database, so its writes reach this workstation's list only
    // when that reads again.
    auto other = SecondWorkstation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("update factuur set BetBedrag = 121, Betaald = 1, BetDate = '2026-12-18', Tegen_Rek = '' where Ident = 601");
        fact->Refresh();
        // Called when a message comes up, before its answer takes effect, which puts the other
        // write exactly between question and reversal. The test on the text keeps the message that
        // follows from setting off a second write.
        messages->OnShow = [&](const QString& text) {
            if (*c.meanwhile && text.endsWith("terugboeken? ")) {
                ASSERT_TRUE(other->WriteQuery(QString::fromLatin1(c.meanwhile)));
            }
        };
        messages->Expect("Wil je Factuur met nummer \"25-0021\" terugboeken? ", ui::mrYes);
        if (!c.told.isEmpty()) messages->Expect(c.told, ui::mrOk);
        EXPECT_EQ(Afb().Terugboeken(*fact), c.told.isEmpty());
        // The handler refers to the case of this round of the loop, so it must not outlive it.
        messages->OnShow = nullptr;
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Payment(), c.stored);
        // Read again: the list shows what is stored.
        EXPECT_EQ(fact->FieldByName("Betaald").AsInteger(), c.told.isEmpty() ? 0 : 1);
    }
}

// A credit invoice (-422,50) is paid back with a negative amount; a positive one is refused, as
// a negative one on a debit invoice; more than is still open is asked first.
TEST_F(FactDialogsTest, APaymentHasTheInvoicesSignAndAnOverpaymentIsAsked) {
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    struct Case {
        const char* what;
        const char* total;
        const char* typed;
        QStringList told;  // the messages in order
        bool yes;
        QString stored;
    };
    const QString unchanged = "0|0|2000-01-01|";
    // Paying 150,00 on 121,00 brings two questions: first that it is 29,00 too much, then the
    // booking itself. For the credit invoice the same holds with the signs turned: -500,00 on
    // -422,50 is 77,50 too much, -22,50 is a partial payment and -422,50 a full one.
    const Case cases[] = {
        {"credit: a payment", "-422.50", "100,00",
         {TFFactAfboeken::kCreditSign.arg("100,00", "-422,50")}, true, unchanged},
        {"debit: a repayment", "121.00", "-50,00", {TFFactAfboeken::kDebitSign.arg("-50,00", "121,00")}, true, unchanged},
        {"overpaid, not booked", "121.00", "150,00", {TFFactAfboeken::kOverpaid.arg("150,00", "121,00", "29,00")}, false,
         unchanged},
        {"overpaid, booked", "121.00", "150,00",
         {TFFactAfboeken::kOverpaid.arg("150,00", "121,00", "29,00"),
          "Wil je van Factuur met nummer \"25-0021\" het bedrag € 150,00 afboeken? \nHiermee is de factuur VOLLEDIG voldaan !"},
         true, "150|1|" + today + "|"},
        {"credit paid back in part", "-422.50", "-22,50",
         {"Wil je van Factuur met nummer \"25-0021\" het bedrag € -22,50 afboeken? \nHiermee is de factuur GEDEELTELIJK voldaan."},
         true, "-22.5|0|" + today + "|"},
        {"credit paid back in full", "-422.50", "-422,50",
         {"Wil je van Factuur met nummer \"25-0021\" het bedrag € -422,50 afboeken? \nHiermee is de factuur VOLLEDIG voldaan !"},
         true, "-422.5|1|" + today + "|"},
        {"credit paid back too much", "-422.50", "-500,00",
         {TFFactAfboeken::kOverpaid.arg("-500,00", "-422,50", "77,50")}, false, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one invoice, so the date and the account are put back too; a booking by
        // the previous case would otherwise look like one by this case.
        CustomerExec("update factuur set BetBedrag = 0, Betaald = 0, BetDate = '2000-01-01', Tegen_Rek = '' where Ident = 601");
        fact->Refresh();
        const db::Currency total = db::Currency::FromString(QString::fromLatin1(c.total));
        ui::ModalDriver driver;
        driver.ExpectForm<TFFactAfboeken>([&](TFFactAfboeken& d) {
            FactDlgType(d.EBetaald, QString::fromUtf8(c.typed));
            // A refusal is acknowledged; a question answered "Ja", the last one "Nee" when not to be booked.
            for (int i = 0; i < c.told.size(); ++i)
                messages->Expect(c.told[i], c.told[i].endsWith("niets afgeboekt.")    ? ui::mrOk
                                            : i + 1 == c.told.size() && !c.yes ? ui::mrNo
                                                                               : ui::mrYes);
            drive::Click(d.BOK);
        });
        // A refusal and a "Nee" both return false and leave the row as it was, so a changed row
        // and a true result must go together.
        EXPECT_EQ(Afb().Afboeken(*fact, total), c.stored != unchanged);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Payment(), c.stored);
    }
}

// Paid in full without dialog, in cents with halves to the even cent; BetDate unchanged.
TEST_F(FactDialogsTest, PaidInFullWithoutDialog) {
    // Halves go to the even cent: 10.125 becomes 10.12, where ordinary rounding would give 10.13,
    // and 10.375 becomes 10.38. The second call finds the invoice already paid and replaces the
    // amount instead of adding to it.
    for (auto [amount, stored] : {std::pair{"10.125", "10.12|1|2000-01-01|"}, {"10.375", "10.38|1|2000-01-01|"}}) {
        TFFactAfboeken::FactVoldaan(601, db::Currency::FromString(QString::fromLatin1(amount)));
        EXPECT_EQ(Payment(), stored) << amount;
    }
    // An invoice that does not exist is an error for the caller; an update that touches no row
    // would otherwise pass for a payment.
    EXPECT_THROW(TFFactAfboeken::FactVoldaan(999, db::Currency::FromInt(1)), FactuurError);
}

}  // namespace
