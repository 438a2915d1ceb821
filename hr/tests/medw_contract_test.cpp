// Tests of the contract hours history and the availability calculation: the calculation as a
// table of cases on plain values, the services on MariaDB, and the history dialog driven
// offscreen with a refused write.
#include "hr/medw_contract.h"

#include "core/tests/core_db_fixture.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using medwcontract::Employment;
using medwcontract::Row;
namespace drive = ui::drive;

QDate MedwDay(int y, int m, int d) { return QDate(y, m, d); }

// 2026-03-02 and 2026-03-09 are Mondays; 2026-03-29 is the last Sunday of March.
TEST(MedwBeschikbaar, TheTableOfCases) {
    const Employment none;  // no employee row: the period is not clipped
    // In force since 2020 with no end, so the cases that use it are never clipped by employment.
    const Employment open{true, MedwDay(2020, 1, 1), {}, true};
    // Contract time is kept in minutes a week: 36 * 60 = 2160, which is 432 for each of the five
    // weekdays.
    const QVector<Row> full{{MedwDay(2020, 1, 1), 36 * 60, 0}};
    // rows are in ascending date order, and both van and tot belong to the period: the case with
    // the same day twice gives one day's 88 minutes.
    struct Case {
        const char* what;
        Employment e;
        QVector<Row> rows;
        QDate van, tot;
        int minutes;
    };
    // Each weekday counts for a fifth of the week's minutes, less the sickness percentage, and
    // weekend days count for nothing. At 33 % a week of 440 gives 440 * 0.67 = 294.8, so 295. The
    // split week has Monday and Tuesday at 600 / 5 = 120 and three days at 1200 / 5 = 240,
    // together 960. The last case runs through Wednesday 1 April, hence three days of 432.
    const Case cases[] = {
        {"a full week of 36 hours", open, full, MedwDay(2026, 3, 2), MedwDay(2026, 3, 6), 36 * 60},
        {"36 hours at 50 % sickness: 18 hours a week", open, {{MedwDay(2020, 1, 1), 36 * 60, 50}}, MedwDay(2026, 3, 2), MedwDay(2026, 3, 8), 18 * 60},
        {"a weekend only", open, full, MedwDay(2026, 3, 7), MedwDay(2026, 3, 8), 0},
        {"the week of the last Sunday of March counts five days", open, full, MedwDay(2026, 3, 23), MedwDay(2026, 3, 29), 36 * 60},
        {"7:20 a week: a fifth of it for one day, not rounded per day", open, {{MedwDay(2020, 1, 1), 440, 0}}, MedwDay(2026, 3, 2),
         MedwDay(2026, 3, 2), 88},
        {"7:20 a week over three days: 264 minutes", open, {{MedwDay(2020, 1, 1), 440, 0}}, MedwDay(2026, 3, 2), MedwDay(2026, 3, 4), 264},
        {"33 % sickness on 7:20 a day, rounded once", open, {{MedwDay(2020, 1, 1), 440, 33}}, MedwDay(2026, 3, 2), MedwDay(2026, 3, 6), 295},
        {"a row dated on the first day is the one in force", open, {{MedwDay(2020, 1, 1), 10 * 60, 0}, {MedwDay(2026, 3, 2), 20 * 60, 0}},
         MedwDay(2026, 3, 2), MedwDay(2026, 3, 6), 20 * 60},
        {"a change mid-period splits it", open, {{MedwDay(2020, 1, 1), 10 * 60, 0}, {MedwDay(2026, 3, 4), 20 * 60, 0}}, MedwDay(2026, 3, 2),
         MedwDay(2026, 3, 6), 2 * 120 + 3 * 240},
        {"a row after the end is never used", open, {{MedwDay(2020, 1, 1), 10 * 60, 0}, {MedwDay(2026, 3, 9), 20 * 60, 0}}, MedwDay(2026, 3, 2),
         MedwDay(2026, 3, 6), 10 * 60},
        {"every row later than the start: the first counts from the start", open, {{MedwDay(2026, 3, 4), 10 * 60, 0}},
         MedwDay(2026, 3, 2), MedwDay(2026, 3, 6), 10 * 60},
        {"employment begins inside the period", {true, MedwDay(2026, 3, 4), {}, true}, full, MedwDay(2026, 3, 2), MedwDay(2026, 3, 6),
         3 * 432},
        {"employment ends inside the period", {true, MedwDay(2020, 1, 1), MedwDay(2026, 3, 3), false}, full, MedwDay(2026, 3, 2),
         MedwDay(2026, 3, 6), 2 * 432},
        {"an indefinite contract ignores its end date", {true, MedwDay(2020, 1, 1), MedwDay(2026, 3, 3), true}, full, MedwDay(2026, 3, 2),
         MedwDay(2026, 3, 6), 36 * 60},
        {"a fixed-term contract without an end date has no end", {true, MedwDay(2020, 1, 1), {}, false}, full, MedwDay(2026, 3, 2),
         MedwDay(2026, 3, 6), 36 * 60},
        {"an employment ended before the period gives nothing", {true, MedwDay(2020, 1, 1), MedwDay(2026, 2, 27), false}, full,
         MedwDay(2026, 3, 2), MedwDay(2026, 3, 6), 0},
        {"no employee row: not clipped", none, full, MedwDay(2026, 3, 2), MedwDay(2026, 3, 6), 36 * 60},
        {"no contract rows", open, {}, MedwDay(2026, 3, 2), MedwDay(2026, 3, 6), 0},
        {"the end before the start", open, full, MedwDay(2026, 3, 6), MedwDay(2026, 3, 2), 0},
        {"a month end: 30 and 31 March 2026", open, full, MedwDay(2026, 3, 30), MedwDay(2026, 4, 1), 3 * 432},
    };
    // EXPECT and not ASSERT, so one wrong case is reported by its text and the rest of the table
    // still runs.
    for (const Case& c : cases)
        EXPECT_EQ(medwcontract::Beschikbaar(c.e, c.rows, c.van, c.tot), c.minutes) << c.what;
}

// Hours show as a decimal fraction, not as hours and minutes: 440 / 60 = 7.333, so "7,33". Full
// time is 36 hours, which makes 18 hours 0.5. The expected FTE text is built with the default
// locale and so follows its decimal sign, while the hours are expected with a comma.
TEST(MedwContractText, HoursFteAndTypedHours) {
    EXPECT_EQ(medwcontract::HoursText(36 * 60), "36,00");
    EXPECT_EQ(medwcontract::HoursText(440), "7,33");
    EXPECT_EQ(medwcontract::FteText(36 * 60), QLocale().toString(1.0, 'f', 2));
    EXPECT_EQ(medwcontract::FteText(18 * 60), QLocale().toString(0.5, 'f', 2));
    struct Case {
        const char* text;
        bool ok;
        int minutes;
    };
    // Comma and point both work as decimal sign: 36,5 * 60 = 2190 and 36.25 * 60 = 2175. With a
    // colon the second part is minutes, 7 * 60 + 20 = 440, and must stay below 60. Negative hours
    // and text are refused.
    for (const Case& c : {Case{"36", true, 2160}, Case{"36,5", true, 2190}, Case{"36.25", true, 2175}, Case{"7:20", true, 440},
                          Case{"7:60", false, 0}, Case{"-3", false, 0}, Case{"abc", false, 0}}) {
        int m = 0;
        EXPECT_EQ(medwcontract::ParseHours(c.text, m), c.ok) << c.text;
        // After a refusal only the return value counts; what is left in m is not part of the
        // contract tested here.
        if (c.ok) {
            EXPECT_EQ(m, c.minutes) << c.text;
        }
    }
}

// Seeds two employees before the application starts and removes the dialogs afterwards. Anna (7)
// starts work on 4 March 2026, three days after her first contract row, so her hours and her
// availability differ in the first week.
class MedwContractDbTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The trigger goes first: left over from a run that was broken off, it would refuse the
        // updates of this one. ContractUren holds minutes a week, so 2160 is 36 hours, 1080 is 18
        // and 440 is 7:20.
        CustomerExec(
            "drop trigger if exists medw_contract_refuses; delete from medw_contract; delete from medewerkers where Ident in (7, 8);"
            "insert into medewerkers (Ident, Naam, Roepnaam, BeginDatumContract, EindDatumContract, OnbepaaldContract) values"
            " (7, 'Vries', 'Anna', '2026-03-04', null, 0), (8, 'Bakker', 'Piet', null, null, 1);"
            "insert into medw_contract (Medw_Id, Datum, ContractUren, ZiektePerc) values"
            " (7, '2026-03-01', 2160, 0), (7, '2026-03-16', 1080, 50), (8, '2026-03-01', 440, 0);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    void TearDown() override {
        CustomerExec("drop trigger if exists medw_contract_refuses");
        // Both dialogs are reached through global pointers and live on after they close, so they
        // are deleted here, before the base class tears down. Deleting a null pointer does nothing
        // when a test never opened them.
        delete FEditContract;
        delete FMedw_Contract;
        CoreDbTest::TearDown();
    }
};

TEST_F(MedwContractDbTest, TheServicesReadTheRowInForceEachWithItsOwnQuery) {
    EXPECT_EQ(TFMedw_Contract::MedwContractUren(7, MedwDay(2026, 2, 28)), 0);  // before the first row
    EXPECT_EQ(TFMedw_Contract::MedwZiektePerc(7, MedwDay(2026, 2, 28)), 0);
    // The row in force is the latest one dated on or before the day asked, so a row counts from
    // its own date.
    EXPECT_EQ(TFMedw_Contract::MedwContractUren(7, MedwDay(2026, 3, 1)), 2160);
    EXPECT_EQ(TFMedw_Contract::MedwContractUren(7, MedwDay(2026, 3, 16)), 1080);
    EXPECT_EQ(TFMedw_Contract::MedwZiektePerc(7, MedwDay(2026, 3, 31)), 50);
    // An unknown employee gives 0, the same answer as a day before the first row.
    EXPECT_EQ(TFMedw_Contract::MedwContractUren(99, MedwDay(2026, 3, 16)), 0);
    // 4..13 March at 36 hours from the start of employment (8 days), 16..20 March at 18 less half.
    EXPECT_EQ(TFMedw_Contract::MedwBeschikbaar(7, MedwDay(2026, 3, 2), MedwDay(2026, 3, 20)), 8 * 432 + 5 * 108);
    // A fixed-term contract without an end date runs on; 8 has 7:20 a week.
    EXPECT_EQ(TFMedw_Contract::MedwBeschikbaar(8, MedwDay(2026, 3, 2), MedwDay(2026, 3, 6)), 440);
    // Nested: a call inside another's loop does not move its cursor.
    int total = 0;
    // For employee 7 this adds 3 * 432 = 1296 and 2160. The contract hours of 2 March count in
    // full although employment starts on the 4th: only the availability looks at employment.
    // Employee 8 adds 440 twice.
    for (int id : {7, 8}) total += TFMedw_Contract::MedwBeschikbaar(id, MedwDay(2026, 3, 2), MedwDay(2026, 3, 6)) +
                                   TFMedw_Contract::MedwContractUren(id, MedwDay(2026, 3, 2));
    EXPECT_EQ(total, 3 * 432 + 2160 + 440 + 440);
}

TEST_F(MedwContractDbTest, TheDialogAddsEditsAndDeletesARowAndTellsARefusedWrite) {
    ui::ModalDriver driver;
    TFMedw_Contract& dialog = Medw_Contract();
    // Registers what to do in the edit form and then opens it. The order matters: AddRow does not
    // return until the modal form closes, so the handler has to be waiting before the call.
    auto addRow = [&](const QString& hours, const QString& perc, bool accept) {
        driver.ExpectForm<TFEditContract>([&, hours, perc, accept](TFEditContract& f) {
            drive::Type(f.EUren, hours);
            drive::Type(f.EZiekte, perc);
            drive::Click(accept ? f.BOK : f.BNOK);
            // If the click left the form open, for instance because the input was refused, it is
            // cancelled here; otherwise the modal loop would never end and the test would hang.
            if (f.isVisible()) f.SetModalResult(ui::mrCancel);
        });
        dialog.AddRow();
    };
    // This body does not run here but inside dialog.Edit(7) at the end of the test, while the
    // history dialog is open. The edit forms it opens are nested modal forms.
    driver.ExpectForm<TFMedw_Contract>([&](TFMedw_Contract& f) {
        EXPECT_EQ(f.windowTitle(), "Contracturen en Ziektepercentage: Anna Vries");
        EXPECT_EQ(f.QContract->RecordCount(), 2);
        addRow("7:20", "0", true);
        // The new row is dated today by default, as only the hours and the percentage are typed;
        // 7:20 is stored as 440 minutes.
        EXPECT_EQ(CustomerValue("select ContractUren from medw_contract where Medw_Id=7 and Datum=curdate()"), "440");
        addRow("30", "0", false);  // cancelled: the new row goes again
        // Two seeded rows plus the accepted one.
        EXPECT_EQ(Count("medw_contract", "Medw_Id=7"), 3);
        // A refused write: told, and nothing stored; the dialog stays open with what was typed.
        CustomerExec("CREATE TRIGGER medw_contract_refuses BEFORE UPDATE ON medw_contract FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'");
        // No other row of Anna's has 440 minutes, so this puts the cursor on the row just added.
        ASSERT_TRUE(f.QContract->Locate("ContractUren", 440));
        // Answers whatever message the refused write brings without naming its text. It is
        // switched off again below, so that the question before deleting has to match exactly.
        messages->AnswerAll(ui::mrOk);
        driver.ExpectForm<TFEditContract>([&](TFEditContract& e) {
            drive::Type(e.EUren, "12");
            drive::Click(e.BOK);
            EXPECT_TRUE(e.isVisible());
            EXPECT_FALSE(messages->Shown().isEmpty());
            // The form stayed open after the refusal, so it has to be closed by hand before
            // EditRow can return.
            e.SetModalResult(ui::mrCancel);
        });
        dialog.EditRow();
        // Still 440 and not the 12 * 60 = 720 that was typed.
        EXPECT_EQ(CustomerValue("select ContractUren from medw_contract where Medw_Id=7 and Datum=curdate()"), "440");
        messages->AnswerNone();
        CustomerExec("drop trigger medw_contract_refuses");
        messages->Expect("Contractgegevens verwijderen?", ui::mrYes);
        ASSERT_TRUE(f.QContract->Locate("ContractUren", 440));
        // Deletes the located row after the confirmation scripted above, which leaves the two
        // seeded rows.
        dialog.DeleteRow();
        EXPECT_EQ(Count("medw_contract", "Medw_Id=7"), 2);
        // Ends the modal loop, so Edit(7) below can return.
        drive::Click(f.BSluiten);
    });
    EXPECT_TRUE(dialog.Edit(7));
    // Nothing pending means that each form announced to the driver did open.
    EXPECT_EQ(driver.Pending(), 0);
}

}  // namespace
