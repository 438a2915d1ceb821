// Tests of the contract indication editor on MariaDB fixture rows, driven through the modal test
// driver: first rows and follow-on copies, half-days and amounts, cancel, the youth-help flag of
// the contract row, the hours re-linked by period, deletion.
#include "indications/contract/edit_con_ind.h"

#include "core/ui/fr_edit_time.h"
#include "indications/contract/tests/con_fixture.h"
#include "platform/db/field.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace contest;
namespace drive = ui::drive;

// These tests run the contract indication editor against rows in a real database and check what it
// stores. A test writes its rows with Row, loads them into q with OpenList, and registers on a
// ModalDriver what is to happen in the dialog. Only then does it call the editor, because that
// call opens the dialog and runs the handler before it returns. Afterwards the stored columns, the
// history lines and the list in q are compared. Changes made by direct SQL after OpenList are not
// in q, so the order of these steps matters.
class EditConIndTest : public ConIndTest {
protected:
    void SetUp() override {
        ConIndTest::SetUp();
        // A failed assertion or a skip in the base SetUp ends that function, not this one. Without
        // this check the tariff insert and the editor would run without a prepared database.
        if (HasFatalFailure() || IsSkipped()) return;
        // Contract tariffs: the newest one started on or before today applies; later ones and
        // other products do not.
        CustomerExec(QString("insert into product_tarief (Product, StartDatum, Tarief) values (1, '2020-01-01', 38.5),"
                             " (1, '%1', 41.27), (1, '%2', 99), (9, '%1', 77)")
                         .arg(Iso(Today().addDays(-30)), Iso(Today().addDays(1))));
        // With the rows above, the tariff for today is 41.27: 38.5 is older, 99 starts tomorrow
        // and 77 belongs to product 9. The first insert case expects that amount.
        editor = std::make_unique<TFEditConInd>();
    }
    void TearDown() override {
        // The editor goes first, in reverse order of SetUp, because the base then destroys q and
        // the shared forms and closes down the database fixture.
        editor.reset();
        ConIndTest::TearDown();
    }
    // An indication row of client 1 with these extra columns ("col = value" pairs as SQL).
    void Row(int ident, const QString& begin, const QString& end, const QString& extra = {}) {
        // ZinPGB is fixed at 1 because OpenList selects on it; a row without it would not appear
        // in q. The dates must be ISO text, as they go into the SQL as given.
        CustomerExec(QString("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate) values (%1, 1, 1, '%2', '%3')")
                         .arg(ident)
                         .arg(begin, end));
        // The extra columns are raw SQL, so text values need their own quotes. They must not
        // contain a percent sign followed by a digit, because the second arg call would take that
        // for a place marker.
        if (!extra.isEmpty()) CustomerExec(QString("update indhistory set %1 where Ident = %2").arg(extra).arg(ident));
    }
    // Gives the row q stands on, not the newest one. The tests use it after Insert and Copy, and
    // so also require that the editor leaves q on the row it added.
    int Current() const { return q->FieldByName("Ident").AsInteger(); }

    // One editor serves the whole test, including the cases of a loop, so a setting left behind by
    // one call would show up in the next.
    std::unique_ptr<TFEditConInd> editor;
};

TEST_F(EditConIndTest, InsertMakesAFirstRowOrAFollowOnCopyOfTheLatest) {
    // The text fields hold the columns exactly as the database returns them, with a decimal point
    // and trailing zeros. shownTarief is the start of the text on screen, with a decimal comma and
    // converted to the unit of the row.
    struct Case {
        const char* what;
        std::function<void()> fixture;
        QDate begin, end;
        QString tarief, budget, volume, budgetUren;
        int eh, indType, frequentie, opdr, volwassen;
        QString ondersteuning, beschikking, shownTarief;
    };
    // Both cases call Insert with commissioner 4. The first stores 4, while the second expects 3
    // from the copied row, so the argument counts only when there is nothing to follow on.
    const Case cases[] = {
        {"no rows: today to +84 days at today's contract tariff, per hour, per week, volume 0",
         [] {}, Today(), Today().addDays(84), "41.2700", "0.0000", "0", "0", 1, 0, 2, 4, 1, "PGB", "",
         "41,27"},
        {"rows: a copy of the one with the latest end, from the day after it ends, to the cent",
         [this] {
             // A half-day is four hours: 52.37 per hour shows as 4 x 52.37 = 209.48, and 12.25
             // hours are 12.25 / 4 = 3.0625 half-days. The copy starts on 2024-07-01, the day
             // after this row ends, and 84 days later is 2024-09-23.
             Row(100, "2024-01-01", "2024-06-30",
                   "UurTarief = 52.37, Budget = 1234.56, BudgetUren = 12.25, Volume = 3.0625, Eh = 2, Frequentie = 2,"
                   " Opdr_Id = 3, Volwassen = 0, BeschikkingsNr = 'B-17', Ondersteuning = 'PGB', ContractType = 1,"
                   " KlantNrZK = 'ZK9', DebNr = 812");
             // This row is inserted later but ends earlier, so a copy that went by insertion order
             // would carry 'oud' and a tariff of 20.
             Row(99, "2023-01-01", "2023-12-31", "UurTarief = 20, BeschikkingsNr = 'oud'");
             // A deleted one is not in the list and not followed on.
             Row(98, "2024-07-01", "2024-12-31", "Deleted = 1, BeschikkingsNr = 'weg'");
         },
         QDate(2024, 7, 1), QDate(2024, 9, 23), "52.3700", "1234.5600", "3.0625", "12.25", 2, 0, 2, 3, 0, "PGB", "B-17",
         "209,48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Indications and history are emptied for each case, but the tariffs from SetUp stay,
        // since the case without rows needs them.
        CustomerExec("delete from indhistory; delete from clienthistory;");
        c.fixture();
        ASSERT_NO_FATAL_FAILURE(OpenList());
        const int before = Count("indhistory");
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditConInd>([&](TFEditConInd& f) {
            EXPECT_EQ(f.windowTitle(), "Contract indicatie");
            EXPECT_EQ(Count("indhistory"), before + 1);  // posted before the dialog opens
            EXPECT_EQ(f.BeginDate->Date(), c.begin);
            EXPECT_EQ(f.EndDate->Date(), c.end);
            EXPECT_EQ(f.EBegin->text(), c.beschikking);
            EXPECT_TRUE(f.DBEdit3->text().startsWith(c.shownTarief)) << f.DBEdit3->text().toStdString();
            EXPECT_EQ(f.rbDagdelen->isChecked(), c.eh == 2);
            // isVisibleTo asks whether the panel would show once the form does, so the check does
            // not depend on the form being on screen.
            EXPECT_TRUE(f.pTarief->isVisibleTo(&f));
            EXPECT_FALSE(f.pBedrag->isVisibleTo(&f));
            drive::Click(f.BOK);
        });
        ASSERT_TRUE(editor->Insert(*q, 1, 4));
        // Insert returns after the handler has clicked BOK. The checks below read the database
        // again rather than the dialog, so they cover the conversion back from the shown tariff to
        // the hourly one.
        const int ident = Current();
        EXPECT_NE(ident, 100);
        EXPECT_EQ(Value(ident, "BeginDate"), Iso(c.begin));
        EXPECT_EQ(Value(ident, "EndDate"), Iso(c.end));
        EXPECT_EQ(Value(ident, "ZinPGB"), "1");
        EXPECT_EQ(Value(ident, "UurTarief"), c.tarief);
        EXPECT_EQ(Value(ident, "Budget"), c.budget);
        EXPECT_EQ(Value(ident, "Volume"), c.volume);
        EXPECT_EQ(Value(ident, "BudgetUren"), c.budgetUren);
        EXPECT_EQ(Value(ident, "Eh").toInt(), c.eh);
        EXPECT_EQ(Value(ident, "IndType").toInt(), c.indType);
        EXPECT_EQ(Value(ident, "Frequentie").toInt(), c.frequentie);
        EXPECT_EQ(Value(ident, "Opdr_Id").toInt(), c.opdr);
        EXPECT_EQ(Value(ident, "Volwassen").toInt(), c.volwassen);
        EXPECT_EQ(Value(ident, "Ondersteuning"), c.ondersteuning);
        EXPECT_EQ(Value(ident, "Bandbreedte"), "---");
        EXPECT_EQ(Value(ident, "BeschikkingsNr"), c.beschikking);
        EXPECT_EQ(Value(ident, "Deleted"), "0");
        // Exactly one line, and no tariff line for an unchanged tariff shown per half-day.
        EXPECT_EQ(History(), QStringList{"1|Traject (Ref.nr.: " + QString::number(ident) + ") toegevoegd."});
    }
    EXPECT_EQ(Value(100, "EndDate"), "2024-06-30");  // the source stays as it was
    EXPECT_EQ(LogRows(), QStringList());                // the follow-up steps ran without errors
}

// Copy starts from the row q stands on, where Insert takes the one with the latest end. The new
// period may therefore overlap an existing row, as it does here with 101.
TEST_F(EditConIndTest, CopyFollowsOnTheCurrentRowAndGivesUpWithoutItsSource) {
    Row(100, "2024-01-01", "2024-06-30", "UurTarief = 10.05, Eh = 1, BudgetUren = 8.5, Volume = 8.5");
    Row(101, "2024-07-01", "2024-12-31", "UurTarief = 11");
    ASSERT_NO_FATAL_FAILURE(OpenList());
    // The list has the latest end first, so q opens on 101. Without this step the copy would begin
    // on 2025-01-01.
    ASSERT_TRUE(q->Locate("Ident", 100));
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditConInd>([](TFEditConInd& f) {
            EXPECT_EQ(f.BeginDate->Date(), QDate(2024, 7, 1));
            EXPECT_EQ(f.EndDate->Date(), QDate(2024, 9, 23));
            EXPECT_DOUBLE_EQ(f.eUren->GetTime(), 8.5);
            drive::Click(f.BOK);
        });
        ASSERT_TRUE(editor->Copy(*q));
    }
    const int ident = Current();
    EXPECT_EQ(Value(ident, "UurTarief"), "10.0500");
    EXPECT_EQ(History(), QStringList{"1|Traject (Ref.nr.: " + QString::number(ident) + ") toegevoegd."});

    // The row was deleted elsewhere meanwhile: nothing is shown, nothing added.
    ASSERT_TRUE(q->Locate("Ident", 101));
    // The change goes around q, which still holds 101 as a live row. Copy can return false here
    // only if it looks at the stored row again instead of relying on the list.
    CustomerExec("update indhistory set Deleted = 1 where Ident = 101");
    const int rows = Count("indhistory");
    {
        // No form is registered on this driver, because the copy has to stop before a dialog
        // opens.
        ui::ModalDriver none;
        EXPECT_FALSE(editor->Copy(*q));
    }
    EXPECT_EQ(Count("indhistory"), rows);
    // The one line left is from the successful copy above; the refused one adds none.
    EXPECT_EQ(Count("clienthistory"), 1);
}

// The tariff is stored per hour whatever the unit on screen, and history is written from the
// stored values. Showing 10.00 as 40.00 per half-day and saving it again must therefore not count
// as a change.
TEST_F(EditConIndTest, TariffPerHalfDayAndAmountsAreStoredPerHourWithTheirHistory) {
    struct Case {
        const char* what;
        QString row;  // the columns of indication 100
        std::function<void(TFEditConInd&)> drive;
        QString tarief, budget, volume;
        int eh, indType;
        QStringList history;
    };
    // The name is the LongName that the fixture gives the current user; the expected lines break
    // if one changes without the other.
    const QString by = " door Piet Test.";
    const Case cases[] = {
        {"half-days: 10.00 per hour shows as 40.00 and is stored as 10.00 again, no line",
         "UurTarief = 10, Eh = 2, BudgetUren = 12, Volume = 3",
         [](TFEditConInd& f) {
             // 10.00 x 4 = 40 on screen and 40 / 4 = 10.00 back in the row. In the next case 42,20
             // / 4 = 10.55, and the history line names 10,55 rather than the amount typed.
             EXPECT_TRUE(f.DBEdit3->text().startsWith("40")) << f.DBEdit3->text().toStdString();
             EXPECT_TRUE(f.rbDagdelen->isChecked());
         },
         "10.0000", "0.0000", "3", 2, 0, {}},
        {"half-days: a new tariff per half-day is stored per hour, the line in per-hour values",
         "UurTarief = 10, Eh = 2, BudgetUren = 12, Volume = 3",
         [](TFEditConInd& f) { drive::Type(f.DBEdit3, "42,20"); }, "10.5500", "0.0000", "3", 2, 0,
         {"1|Het Contract-tarief is aangepast van 10,00 naar 10,55" + by}},
        {"hours to half-days: the weekly volume in half-days", "UurTarief = 10, Eh = 1, BudgetUren = 10, Volume = 10",
         [](TFEditConInd& f) {
             // The unit is switched before the tariff is typed, so 40 counts per half-day: 40 / 4
             // = 10.00, the old tariff, hence no history line. The volume goes from 10 hours to 10
             // / 4 = 2.5 half-days.
             drive::Click(f.rbDagdelen);
             drive::Type(f.DBEdit3, "40");
         },
         "10.0000", "0.0000", "2.5", 2, 0, {}},
        {"half-days to a monthly amount: unit hours, volume the weekly hours, the per-hour tariff unchanged",
         "UurTarief = 10, Eh = 2, BudgetUren = 12, Volume = 3",
         [](TFEditConInd& f) {
             // An amount has no half-days: Eh goes from 2 back to 1 and Volume from 3 half-days to
             // the 12 hours in BudgetUren. The hourly tariff stays at 10.00 although its panel is
             // hidden.
             drive::Click(f.rbPerBedrag);
             EXPECT_TRUE(f.pBedrag->isVisibleTo(&f));
             EXPECT_FALSE(f.pTarief->isVisibleTo(&f));
             EXPECT_TRUE(f.rbPerMaand->isChecked());
             drive::Type(f.DBEdit1, "1500,25");
         },
         "10.0000", "1500.2500", "12", 1, 1, {"1|Het Contract-maand-bedrag is aangepast van 0,00 naar 1.500,25" + by}},
        {"a one-off amount loads on its own item and keeps its cents", "UurTarief = 10, Eh = 1, IndType = 2, Budget = 99.99,"
                                                                        " BudgetUren = 4, Volume = 4",
         [](TFEditConInd& f) {
             // IndType 2 has to select both the amount and its one-off item on loading. If the
             // monthly item came up instead, pressing BOK without a change would store IndType 1.
             EXPECT_TRUE(f.rbPerBedrag->isChecked());
             EXPECT_TRUE(f.rbEenmalig->isChecked());
             EXPECT_TRUE(f.pBedrag->isVisibleTo(&f));
         },
         "10.0000", "99.9900", "4", 1, 2, {}},
        {"a changed one-off amount", "UurTarief = 10, Eh = 1, IndType = 2, Budget = 99.99, BudgetUren = 4, Volume = 4",
         [](TFEditConInd& f) { drive::Type(f.DBEdit1, "1234,5"); }, "10.0000", "1234.5000", "4", 1, 2,
         {"1|Het Contract-eenmalig-bedrag is aangepast van 99,99 naar 1.234,50" + by}},
        {"back from an amount to hours", "UurTarief = 10, Eh = 1, IndType = 1, Budget = 500, BudgetUren = 4, Volume = 4",
         [](TFEditConInd& f) {
             // Going back to a tariff sets IndType to 0 but leaves the Budget of 500 in the row,
             // and that switch by itself writes no history line.
             drive::Click(f.rbPerTarief);
             EXPECT_TRUE(f.rbUren->isChecked());
         },
         "10.0000", "500.0000", "4", 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from indhistory; delete from clienthistory;");
        Row(100, Iso(Today().addDays(-10)), Iso(Today().addDays(60)), c.row);
        ASSERT_NO_FATAL_FAILURE(OpenList());
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditConInd>([&](TFEditConInd& f) {
            c.drive(f);
            drive::Click(f.BOK);
        });
        // Edit reports true when the dialog was accepted, also when nothing was changed in it.
        ASSERT_TRUE(editor->Edit(*q, true));
        EXPECT_EQ(Value(100, "UurTarief"), c.tarief);
        EXPECT_EQ(Value(100, "Budget"), c.budget);
        EXPECT_EQ(Value(100, "Volume"), c.volume);
        EXPECT_EQ(Value(100, "Eh").toInt(), c.eh);
        EXPECT_EQ(Value(100, "IndType").toInt(), c.indType);
        EXPECT_EQ(History(), c.history);
        // The list shows what is stored, per hour.
        EXPECT_DOUBLE_EQ(q->FieldByName("UurTarief").AsFloat(), c.tarief.toDouble());
    }
}

// Insert and Copy post their row before the dialog opens, so Cancel has to delete it again,
// together with tasks that were linked to it meanwhile. Edit has no new row and must merely drop
// its changes.
TEST_F(EditConIndTest, CancelRemovesAnAddedRowWithItsTasksAndLeavesAnEditedOneAsItWas) {
    Row(100, "2024-01-01", "2024-06-30", "UurTarief = 10, Eh = 2, BeschikkingsNr = 'B1'");
    CustomerExec("insert into dossier_taken (Client_Id, Product, Traject_Id) values (1, 1, 100)");
    ASSERT_NO_FATAL_FAILURE(OpenList());
    struct Case {
        const char* what;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"Insert", [this] { return editor->Insert(*q, 1, 3); }},
        {"Copy", [this] { return editor->Copy(*q); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copy needs row 100 as its source, and the cancelled call before it had q on a row that
        // no longer exists.
        ASSERT_TRUE(q->Locate("Ident", 100));
        int added = 0;
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditConInd>([&](TFEditConInd& f) {
            // The number is kept while the dialog is open, because after Cancel the row is gone
            // and q can no longer supply it.
            added = Current();
            EXPECT_NE(added, 100);
            EXPECT_EQ(Count("indhistory", "Ident = " + QString::number(added)), 1);
            // Tasks made for the new trajectory while the dialog is open.
            CustomerExec(QString("insert into dossier_taken (Client_Id, Product, Traject_Id) values (1, 1, %1), (1, 1, %1)")
                             .arg(added));
            // Typing first leaves an unsaved change in the row, so Cancel is tested on a row being
            // edited and not on an untouched one.
            drive::Type(f.EBegin, "nieuw");
            drive::Click(f.BNOK);
        });
        EXPECT_FALSE(c.run());
        EXPECT_EQ(Count("indhistory", "Ident = " + QString::number(added)), 0);
        EXPECT_EQ(Count("dossier_taken", "Traject_Id = " + QString::number(added)), 0);
        // The task of the source row must survive: the clean-up goes by the number of the added
        // trajectory, not by client or product.
        EXPECT_EQ(Count("dossier_taken", "Traject_Id = 100"), 1);
        EXPECT_EQ(q->RecordCount(), 1);
    }

    // A cancelled edit keeps the row, also the tariff it showed per half-day.
    ASSERT_TRUE(q->Locate("Ident", 100));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditConInd>([](TFEditConInd& f) {
        // The second argument of Edit chooses this title: false adds "(historie)", while the other
        // tests pass true.
        EXPECT_EQ(f.windowTitle(), "Contract indicatie (historie)");
        drive::Type(f.EBegin, "anders");
        // The field shows 4 x 10 = 40, so 80 would become 20 per hour if it were stored. Both the
        // database and q must still say 10 afterwards.
        drive::Type(f.DBEdit3, "80");
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(editor->Edit(*q, false));
    EXPECT_EQ(Value(100, "BeschikkingsNr"), "B1");
    EXPECT_EQ(Value(100, "UurTarief"), "10.0000");
    EXPECT_EQ(q->FieldByName("UurTarief").AsFloat(), 10);
    EXPECT_EQ(Count("dossier_taken", "Traject_Id = 100"), 1);

    // An empty list shows nothing.
    FData->SetSQL(*q, "select * from indhistory where Client_Id = 99");
    // Client 99 has no rows, so Edit must return false without opening a dialog.
    ui::ModalDriver none;
    EXPECT_FALSE(editor->Edit(*q, true));
}

// Relinking does not depend on the outcome of the dialog. Moving it to the accept path alone would
// leave the hours of a cancelled edit with their old links, and this test would fail.
TEST_F(EditConIndTest, HoursAreRelinkedToTheCoveringIndicationAlsoWhenTheEditIsCancelled) {
    Row(100, "2024-01-01", "2024-06-30");
    Row(101, "2024-07-01", "2024-12-31");
    CustomerExec(
        "insert into logboek (Ident, Client_Id, Product, Source_Id, Datum, Gedeclareerd) values"
        " (1, 1, 1, 0, '2024-03-01', 0),"     // inside, unlinked: linked
        " (2, 1, 1, 100, '2024-08-01', 0),"   // outside, not declared: to the covering indication
        " (3, 1, 1, 100, '2025-03-01', 0),"   // outside, nothing covers it: unlinked
        " (4, 1, 1, 100, '2024-08-02', 1),"   // outside but declared: stays
        " (5, 1, 2, 0, '2024-03-02', 0),"     // another service: untouched
        " (6, 2, 1, 0, '2024-03-03', 0)");    // another client: untouched
    ASSERT_NO_FATAL_FAILURE(OpenList());
    // Relinking is expected around the edited row: hours that lie in the period of 100 or are
    // linked to it. Row 101 matters as the new place for hours that fall outside 100.
    ASSERT_TRUE(q->Locate("Ident", 100));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditConInd>([](TFEditConInd& f) { drive::Click(f.BNOK); });
    EXPECT_FALSE(editor->Edit(*q, true));
    QStringList links;
    for (int id = 1; id <= 6; ++id)
        links << CustomerValue(QString("select Source_Id from logboek where Ident = %1").arg(id));
    // The links are in order of Ident, with 0 for hours without an indication. Hour 2 moves to
    // 101, whereas hour 4, one day later in the same period, keeps 100 because it is declared.
    EXPECT_EQ(links, (QStringList{"100", "101", "0", "100", "0", "0"}));
}

// An end date of today already counts as ended: the flag is written from an end of tomorrow
// onwards.
TEST_F(EditConIndTest, YouthHelpReachesTheContractRowOnlyWhileTheIndicationRuns) {
    struct Case {
        const char* what;
        QDate end;
        bool jeugd;
        int amJeugd;
    };
    const Case cases[] = {
        {"runs on, youth help ticked", Today().addDays(1), true, 1},
        {"runs on, youth help cleared", Today().addDays(30), false, 0},
        {"ended today", Today(), true, 5},
        {"ended earlier", Today().addDays(-40), false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 5 is neither of the values the editor writes, so finding it afterwards proves that
        // amJeugd was left alone and not set to the same value again.
        CustomerExec("delete from indhistory; update pgb set amJeugd = 5;");
        // Volwassen is the opposite of the youth-help box and starts with the wrong value for the
        // case, so a save that skipped the column would be noticed.
        Row(100, Iso(Today().addDays(-60)), Iso(c.end), c.jeugd ? "Volwassen = 1" : "Volwassen = 0");
        ASSERT_NO_FATAL_FAILURE(OpenList());
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditConInd>([&](TFEditConInd& f) {
            f.cbJeugd->setChecked(c.jeugd);
            drive::Click(f.BOK);
        });
        ASSERT_TRUE(editor->Edit(*q, true));
        EXPECT_EQ(Value(100, "Volwassen").toInt(), c.jeugd ? 0 : 1);
        EXPECT_EQ(CustomerValue("select amJeugd from pgb where Client_Id = 1").toInt(), c.amJeugd);
        // The update must be limited to the client of the indication; client 2 keeps its 5
        // throughout.
        EXPECT_EQ(CustomerValue("select amJeugd from pgb where Client_Id = 2").toInt(), 5);
    }
}

TEST_F(EditConIndTest, EnteredFieldsAndAPeriodThatEndsBeforeItBegins) {
    Row(100, "2024-01-01", "2024-06-30", "Opdr_Id = 3");
    ASSERT_NO_FATAL_FAILURE(OpenList());
    // The end typed below equals the begin, 2024-01-01, which is enough for the warning. The
    // message is registered before Edit because it appears during that call.
    messages->Expect(ui::MessageKind::Confirmation, "Waarschuwing: De begindatum is groter of gelijk aan de einddatum!", 1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditConInd>([](TFEditConInd& f) {
        EXPECT_EQ(f.AdvDBLookupComboBox1->currentText(), "Utrecht");
        drive::Choose(f.cbContractType, "OA (OnderAanneming)");
        drive::Type(f.EBegin, "B-2024-9");
        drive::Type(f.DBEdit5, "ZK123");
        drive::Type(f.DBEdit2, "P77");
        drive::Type(f.DBEdit6, "SVB5");
        drive::Type(f.DBEdit9, "Pakket A");
        drive::Type(f.EEnd, "4711");
        {
            // The picker opens from inside the running dialog, so it gets its own driver. The
            // block ends that driver before the next click needs another one.
            ui::ModalDriver picker;
            picker.ExpectForm<TFSelectOpdrachtgever>([](TFSelectOpdrachtgever& p) {
                ASSERT_TRUE(p.QOpdr->Locate("Naam", "Amersfoort"));
                drive::Click(p.BOK);
            });
            drive::Click(f.BSelectOpdr1);
        }
        EXPECT_EQ(f.AdvDBLookupComboBox1->currentText(), "Amersfoort");
        {
            ui::ModalDriver picker;
            picker.ExpectForm<TFSelectOpdrachtgever>([](TFSelectOpdrachtgever& p) { drive::Click(p.BNOK); });
            drive::Click(f.BSelectOpdr1);
        }
        EXPECT_EQ(f.AdvDBLookupComboBox1->currentText(), "Amersfoort");  // a cancelled picker keeps it
        // Clearing comes after the picks, so the row must end with Opdr_Id 0 and neither the
        // original 3 nor the chosen 4.
        drive::Click(f.BClearOpdr1);
        EXPECT_EQ(f.AdvDBLookupComboBox1->DisplayText(), "---");
        drive::Type(f.EndDate, "01-01-2024");
        f.eUren->SetTime(6.75);
        // Enter walks through the fields and accepts on the last one, EEnd, which is why this test
        // has no click on BOK. Accept must still be false after the first Enter.
        drive::PressEnter(f.EBegin);  // moves on
        EXPECT_FALSE(f.Accept);
        EXPECT_EQ(QApplication::focusWidget(), f.DBEdit5);
        drive::PressEnter(f.EEnd);    // the last field accepts
        EXPECT_TRUE(f.Accept);
    });
    ASSERT_TRUE(editor->Edit(*q, true));
    EXPECT_EQ(Value(100, "ContractType").toInt(), 1);
    EXPECT_EQ(Value(100, "BeschikkingsNr"), "B-2024-9");
    EXPECT_EQ(Value(100, "KlantNrZK"), "ZK123");
    EXPECT_EQ(Value(100, "ProdCode"), "P77");
    EXPECT_EQ(Value(100, "KlantNrSVB"), "SVB5");
    EXPECT_EQ(Value(100, "Zorg"), "Pakket A");
    EXPECT_EQ(Value(100, "DebNr").toInt(), 4711);
    EXPECT_EQ(Value(100, "Opdr_Id").toInt(), 0);
    EXPECT_EQ(Value(100, "EndDate"), "2024-01-01");  // stored as entered, only warned about
    EXPECT_EQ(Value(100, "BudgetUren").toDouble(), 6.75);
    // With hours as the unit, Volume is the same number as BudgetUren: 6.75, without the division
    // by four.
    EXPECT_EQ(Value(100, "Volume").toDouble(), 6.75);
}

// The row is in half-days, so the shown tariff is converted here too. Closing with BOK must still
// leave 10.0000 in the row and write no history.
TEST_F(EditConIndTest, ShowIndLetsOnlyLook) {
    Row(100, "2024-01-01", "2024-06-30", "UurTarief = 10, Eh = 2, BeschikkingsNr = 'B1'");
    ASSERT_NO_FATAL_FAILURE(OpenList());
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditConInd>([](TFEditConInd& f) {
        EXPECT_FALSE(f.PBG->isEnabled());
        EXPECT_EQ(f.FirstControl(), f.BOK);
        drive::Click(f.BOK);
    });
    editor->ShowInd(*q);
    EXPECT_EQ(Value(100, "UurTarief"), "10.0000");
    EXPECT_EQ(Count("clienthistory"), 0);
    // The same editor is used for editing later, so ShowInd has to enable the panel again and give
    // the first focus back to EBegin.
    EXPECT_TRUE(editor->PBG->isEnabled());
    EXPECT_EQ(editor->FirstControl(), editor->EBegin);
}

TEST_F(EditConIndTest, DeleteUnlinksTheHoursAndTasksAndRemovesTheRow) {
    Row(100, "2024-01-01", "2024-06-30");
    Row(101, "2024-07-01", "2024-12-31");
    CustomerExec("insert into logboek (Ident, Client_Id, Product, Source_Id, Datum) values (1, 1, 1, 100, '2024-03-01'),"
                 " (2, 1, 1, 101, '2024-08-01'), (3, 1, 2, 100, '2024-03-01');"
                 "insert into dossier_taken (Client_Id, Product, Traject_Id) values (1, 1, 100), (1, 1, 101), (1, 2, 100)");
    ASSERT_NO_FATAL_FAILURE(OpenList());
    ASSERT_TRUE(q->Locate("Ident", 100));
    // The number is the answer given to the question: with 7 the row and its links stay as they
    // were, with 6 below the deletion goes ahead.
    messages->Expect("Indicatie verwijderen?", 7);
    EXPECT_FALSE(editor->Delete(*q));
    EXPECT_EQ(Count("indhistory", "Ident = 100"), 1);
    // Two hours point at 100, one of them under product 2. That one matters after the real
    // deletion, when it must keep its link.
    EXPECT_EQ(Count("logboek", "Source_Id = 100"), 2);

    messages->Expect("Indicatie verwijderen?", 6);
    ASSERT_TRUE(editor->Delete(*q));
    EXPECT_EQ(Count("indhistory", "Ident = 100"), 0);  // removed, not marked
    EXPECT_EQ(q->RecordCount(), 1);
    QStringList links;
    for (int id = 1; id <= 3; ++id)
        links << CustomerValue(QString("select Source_Id from logboek where Ident = %1").arg(id));
    // Hour 1 is unlinked, hour 2 belongs to 101, and hour 3 keeps 100 because deletion is limited
    // to the contract product.
    EXPECT_EQ(links, (QStringList{"0", "101", "100"}));
    EXPECT_EQ(Count("dossier_taken", "Product = 1 and Traject_Id = 100"), 0);
    // Of the three tasks, the one of product 1 for trajectory 100 is removed; those of trajectory
    // 101 and of product 2 remain.
    EXPECT_EQ(Count("dossier_taken"), 2);
    EXPECT_EQ(History(), QStringList{"1|Traject (Ref.nr.: 100) verwijderd."});

    // Nothing to delete.
    FData->SetSQL(*q, "select * from indhistory where Client_Id = 99");
    // No message is registered for this call: on an empty list Delete returns false before asking
    // its question.
    EXPECT_FALSE(editor->Delete(*q));
}

}  // namespace
