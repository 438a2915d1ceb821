// Tests of the small dialogs: refusal reason, satisfaction result, single date and one-line text.
#include "clients/dossier_parts/edit_afwijzing.h"
#include "clients/dossier_parts/edit_datum.h"
#include "clients/dossier_parts/edit_kto.h"
#include "clients/dossier_parts/get_text2.h"
#include "clients/dossier_parts/tests/dossier_parts_fixture.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"

#include <QApplication>

namespace {

using coretest::Count;
namespace drive = ui::drive;

// The caller's trajectory rows: a table of the test with the columns these dialogs use.
class SmallDialogsTest : public dossiertest::DossierPartsTest {
protected:
    // The base fixture comes first, since the statements below need its database; when it skipped
    // or failed, nothing is built here. Each test then starts from one trajectory row and four
    // satisfaction results, with fresh dialogs in the global pointers and q open on the table.
    void SetUp() override {
        DossierPartsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec("CREATE TABLE IF NOT EXISTS test_traject (Ident INT NOT NULL AUTO_INCREMENT, "
                     "AfgewDate DATE NULL, AfgewezenIndex INT NOT NULL DEFAULT 0, AfgewReden TEXT NULL, "
                     "KTO TINYINT NOT NULL DEFAULT 0, KTODatum DATE NULL, KTORes_Id INT NOT NULL DEFAULT 0, "
                     "KTOOms TEXT NULL, Oms VARCHAR(50) NOT NULL DEFAULT '', PRIMARY KEY (Ident)) ENGINE=InnoDB");
        // The table outlives a test because it is created only when absent, so rows of an earlier
        // test are removed before the fixed Idents are inserted again.
        CustomerExec("delete from test_traject; delete from ktores;");
        // Ident, Nr and insertion order differ on purpose of the checks: by Nr the results not
        // deleted read 2 'Zeer tevreden', 3 'Tevreden', 5 'Ontevreden', while their Idents are 3,
        // 1 and 4.
        CustomerExec("insert into ktores (Ident, Nr, Oms, Deleted) values (1, 3, 'Tevreden', 0), "
                     "(2, 1, 'Vervallen', 1), (3, 2, 'Zeer tevreden', 0), (4, 5, 'Ontevreden', 0)");
        // KTO, KTORes_Id and Oms are left to their column defaults, so the row starts unticked and
        // without a chosen result.
        CustomerExec("insert into test_traject (Ident, AfgewDate, AfgewezenIndex, AfgewReden, KTODatum, KTOOms) "
                     "values (1, '2025-03-01', 2, 'Niet eens', '2025-04-01', 'Eerder')");
        FEditAfwijzing = new TFEditAfwijzing;
        FEditKTO = new TFEditKTO;
        FEditDatum = new TFEditDatum;
        FGetText2 = new TFGetText2;
        // Opened after the inserts, so that q holds the row with Ident 1 when a test body starts.
        q = std::make_unique<db::Query>(&FData->DBConnection);
        FData->SetSQL(*q, "select * from test_traject order by Ident");
    }
    void TearDown() override {
        // The query uses the connection of FData, so it goes before the base fixture is torn down.
        // This also runs after a SetUp that returned early, which is why null pointers must be
        // acceptable here.
        q.reset();
        delete FGetText2;
        FGetText2 = nullptr;
        delete FEditDatum;
        FEditDatum = nullptr;
        delete FEditKTO;
        FEditKTO = nullptr;
        delete FEditAfwijzing;
        FEditAfwijzing = nullptr;
        DossierPartsTest::TearDown();
    }
    std::unique_ptr<db::Query> q;
};

// AfgewezenIndex is not the position in the list: 2 shows the second entry, 'Opdrachtgever niet
// akkoord', and the last entry, 'Overige', is stored as 0. The test checks both directions,
// reading the row into the form and writing it back.
TEST_F(SmallDialogsTest, RefusalShowsTheRowAndWritesReasonAndExplanationOnAccept) {
    q->Edit();
    {
        // The expectation is set before Edit is called, because Edit returns only once the dialog
        // has closed; the lambda plays the user while it is open.
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditAfwijzing>([](TFEditAfwijzing& f) {
            EXPECT_EQ(f.windowTitle(), "Reden van afwijzing");
            EXPECT_EQ(QApplication::focusWidget(), f.EDatum);
            QStringList reasons;
            for (int i = 0; i < f.CBReden->count(); ++i) reasons << f.CBReden->itemText(i);
            EXPECT_EQ(reasons, (QStringList{"Gekozen voor ander bureau", "Opdrachtgever niet akkoord",
                                            "Cliënt heeft zich teruggetrokken", "Overige"}));
            EXPECT_EQ(f.CBReden->currentText(), "Opdrachtgever niet akkoord");
            EXPECT_EQ(f.MToelichting->toPlainText(), "Niet eens");
            // The same day as '2025-03-01' in the row, shown day first.
            EXPECT_EQ(f.EDatum->text(), "01-03-2025");
            // Enter has no meaning of its own here: the dialog stays.
            drive::Type(f.EDatum, "05-03-2025");
            drive::PressEnter(f.EDatum);
            EXPECT_TRUE(f.isVisible());
            drive::Choose(f.CBReden, "Overige");
            drive::Type(f.MToelichting, "Gaat naar een ander");
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(FEditAfwijzing->Edit(*q));
    }
    // The dialog leaves posting to the caller.
    EXPECT_TRUE(q->InEditMode());
    // The table still holds the old 2 at this point: the accepted values exist only in the pending
    // edit of q.
    EXPECT_EQ(Count("test_traject", "AfgewezenIndex = 2"), 1);
    q->Post();
    EXPECT_EQ(Count("test_traject",
                    "AfgewDate = '2025-03-05' and AfgewezenIndex = 0 and AfgewReden = 'Gaat naar een ander'"),
              1);
}

// Changes reason and explanation and then cancels; the checks look first at the pending record of
// q and then, after posting it, at the table, so a value leaked into either would show.
TEST_F(SmallDialogsTest, RefusalCancelledLeavesReasonAndExplanation) {
    q->Edit();
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditAfwijzing>([](TFEditAfwijzing& f) {
            drive::Choose(f.CBReden, "Gekozen voor ander bureau");
            drive::Type(f.MToelichting, "Weg ermee");
            drive::Click(f.BNOK);
        });
        EXPECT_FALSE(FEditAfwijzing->Edit(*q));
    }
    // q is still in edit mode, so these are the values that the Post below writes.
    EXPECT_EQ(q->FieldByName("AfgewezenIndex").AsInteger(), 2);
    EXPECT_EQ(q->FieldByName("AfgewReden").AsString(), "Niet eens");
    q->Post();
    EXPECT_EQ(Count("test_traject", "AfgewezenIndex = 2 and AfgewReden = 'Niet eens'"), 1);

    // The list is filled once, however often the dialog opens; an empty row set shows nothing.
    EXPECT_EQ(FEditAfwijzing->CBReden->count(), 4);
    // Idents start at 1, so this opens a result without rows.
    db::Query none(&FData->DBConnection);
    FData->SetSQL(none, "select * from test_traject where Ident = 0");
    // No form is announced to this driver, as Edit has to return false without opening one.
    ui::ModalDriver driver;
    EXPECT_FALSE(FEditAfwijzing->Edit(none));
}

// Runs the dialog twice on one row: first with the caller in edit mode and the box ticked after a
// question, then with the caller browsing and the box unticked on purpose. The second pass reads
// what the first one stored, so their order matters.
TEST_F(SmallDialogsTest, SatisfactionPreselectsTheFirstResultAndAsksWhenNotTicked) {
    // A pending change of the caller is posted before the dialog, and editing resumes after it.
    q->Edit();
    // A change unrelated to the dialog; finding it in the table while the form is open proves that
    // it was posted beforehand.
    q->FieldByName("Oms").SetAsString("Voor het venster");
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditKTO>([this](TFEditKTO& f) {
            EXPECT_EQ(f.windowTitle(), "Klanttevredenheid");
            EXPECT_EQ(Count("test_traject", "Oms = 'Voor het venster'"), 1);
            EXPECT_EQ(QApplication::focusWidget(), f.EDatum);
            EXPECT_FALSE(f.CBKTO->isChecked());
            // The lowest Nr among the results not deleted.
            EXPECT_EQ(f.CBRes->currentText(), "Zeer tevreden");
            // Four results less the deleted 'Vervallen', which has Nr 1 and would head the list if
            // it were not left out.
            EXPECT_EQ(f.CBRes->count(), 3);
            // Enter on the date moves on; it does not accept.
            drive::Type(f.EDatum, "10-04-2025\n");
            EXPECT_TRUE(f.isVisible());
            // The entry with Nr 5 and Ident 4; the count after the dialog expects the Ident.
            drive::Choose(f.CBRes, "Ontevreden");
            drive::Type(f.MOms, "Te laat");
            // Not ticked: asked, and No keeps the dialog open.
            messages->Expect(TFEditKTO::NotTicked, 7);
            drive::Click(f.BOK);
            EXPECT_TRUE(f.isVisible());
            EXPECT_FALSE(f.Accept);
            // Ticks the box, so the second click on OK accepts without another question; only one
            // answer was prepared.
            drive::Click(f.CBKTO);
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(FEditKTO->Edit(*q));
    }
    EXPECT_TRUE(q->InEditMode());
    // The table has the values although the test has not posted q: unlike the refusal dialog, this
    // one stores its own result.
    EXPECT_EQ(Count("test_traject", "KTO = 1 and KTODatum = '2025-04-10' and KTORes_Id = 4 and KTOOms = 'Te laat'"), 1);
    // The query behind the result list is closed again once the dialog is done.
    EXPECT_FALSE(FEditKTO->QRes->Active());
    // Ends the resumed edit, so that the second pass starts from a row that is not being edited.
    // What the dialog stored stays.
    q->Cancel();

    // Not ticked but confirmed: stored with KTO 0.
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditKTO>([this](TFEditKTO& f) {
            // Ticked and 'Ontevreden' come from the first pass; a stored result takes the place of
            // the preselected one.
            EXPECT_TRUE(f.CBKTO->isChecked());
            EXPECT_EQ(f.CBRes->currentText(), "Ontevreden");
            drive::Click(f.CBKTO);
            // Answer 6 confirms storing without the tick, where 7 above kept the dialog open.
            messages->Expect(TFEditKTO::NotTicked, 6);
            // Enter accepts when the OK button has the focus, whereas on the date field it merely
            // moved on.
            drive::Focus(f.BOK);
            drive::PressEnter(f.BOK);
        });
        EXPECT_TRUE(FEditKTO->Edit(*q));
    }
    // The caller was not editing before this call, so no edit is resumed after it.
    EXPECT_FALSE(q->InEditMode());
    EXPECT_EQ(Count("test_traject", "KTO = 0 and KTORes_Id = 4"), 1);
}

// Touches the box, the date and the explanation before cancelling, with q not in edit mode, and
// expects the row unchanged in q and in the table.
TEST_F(SmallDialogsTest, SatisfactionCancelledStoresNothing) {
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditKTO>([](TFEditKTO& f) {
            drive::Click(f.CBKTO);
            drive::Type(f.EDatum, "10-04-2025");
            drive::Type(f.MOms, "Anders");
            drive::Click(f.BNOK);
        });
        EXPECT_FALSE(FEditKTO->Edit(*q));
    }
    EXPECT_FALSE(q->InEditMode());
    // The form preselects a result when it opens, but that choice must not reach the row without
    // OK; the row keeps 0.
    EXPECT_EQ(q->FieldByName("KTORes_Id").AsInteger(), 0);
    EXPECT_EQ(q->FieldByName("KTOOms").AsString(), "Eerder");
    EXPECT_EQ(Count("test_traject", "KTO = 0 and KTODatum = '2025-04-01' and KTORes_Id = 0 and KTOOms = 'Eerder'"), 1);

    db::Query none(&FData->DBConnection);
    FData->SetSQL(none, "select * from test_traject where Ident = 0");
    ui::ModalDriver driver;
    EXPECT_FALSE(FEditKTO->Edit(none));
}

// The date goes in and comes out through the same variable: 31 May survives a cancelled change to
// 30 June, and the second, accepted round turns it into 30 June.
TEST_F(SmallDialogsTest, DateDialogGivesTheDateOnlyWhenAccepted) {
    QDate datum(2025, 5, 31);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditDatum>([](TFEditDatum& f) {
            EXPECT_EQ(f.windowTitle(), "Einddatum traject aanpassen");
            EXPECT_EQ(f.LDatum->text(), "Datum:");
            EXPECT_EQ(QApplication::focusWidget(), f.EDatum);
            EXPECT_EQ(f.EDatum->date(), QDate(2025, 5, 31));
            // Changed before the cancel, so that there is something the dialog could wrongly hand
            // back.
            f.EDatum->setDate(QDate(2025, 6, 30));
            drive::Click(f.BNOK);
        });
        EXPECT_FALSE(FEditDatum->Edit("Einddatum traject aanpassen", datum));
    }
    EXPECT_EQ(datum, QDate(2025, 5, 31));
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditDatum>([](TFEditDatum& f) {
            f.EDatum->setDate(QDate(2025, 6, 30));
            drive::PressEnter(f.EDatum);  // Enter on the date accepts
        });
        EXPECT_TRUE(FEditDatum->Edit("Einddatum traject aanpassen", datum));
    }
    EXPECT_EQ(datum, QDate(2025, 6, 30));
}

// Runs the same dialog object through both fonts, each cancelled and accepted, so anything left
// over from one case would surface in the next.
TEST_F(SmallDialogsTest, TextDialogReturnsTheLineOnlyWhenAccepted) {
    struct Case {
        const char* what;
        bool courier, accept;
        QString expected;
    };
    const Case cases[] = {
        {"cancelled, pre-filled", false, false, ""},
        {"accepted", false, true, "Nieuwe naam"},
        {"courier, cancelled", true, false, ""},
        {"courier, accepted", true, true, "Nieuwe naam"},
    };
    for (const Case& c : cases) {
        // The cases share their assertions; the trace tells which one failed.
        SCOPED_TRACE(c.what);
        ui::ModalDriver driver;
        // Holding c by reference is sound because the lambda runs inside the Edit call of the same
        // iteration.
        driver.ExpectForm<TFGetText2>([&c](TFGetText2& f) {
            EXPECT_EQ(f.objectName(), "TFGetText2");
            EXPECT_EQ(f.windowTitle(), "Sjabloon");
            // The caller passes 'Naam'; the dialog adds the colon.
            EXPECT_EQ(f.LDescr->text(), "Naam:");
            EXPECT_EQ(QApplication::focusWidget(), f.EText);
            EXPECT_EQ(f.EText->text(), "Oude naam");
            EXPECT_EQ(f.EText->font().family(), c.courier ? "Courier New" : "Tahoma");
            // The line break at the end counts as Enter and accepts at once, so a button is needed
            // only in the cancelled cases.
            drive::Type(f.EText, c.accept ? "Nieuwe naam\n" : "Nieuwe naam");
            if (!c.accept) drive::Click(f.BNOK);
        });
        const QString got = c.courier ? FGetText2->EditCourier("Sjabloon", "Naam", "Oude naam")
                                      : FGetText2->Edit("Sjabloon", "Naam", "Oude naam");
        EXPECT_EQ(got, c.expected);
        // Courier applies to one call: the font must be back after it, or the next plain Edit
        // would open in the wrong one.
        EXPECT_EQ(FGetText2->EText->font().family(), "Tahoma");
    }
}

}  // namespace
