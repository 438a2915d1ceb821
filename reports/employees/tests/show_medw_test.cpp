// The read-only employee card driven offscreen: an empty list opens nothing; the card shows the
// list's current row, a click on a check box and keys in the texts change nothing, and the list
// keeps its row and its values.
#include "reports/employees/show_medw.h"

#include "platform/db/field.h"
#include "platform/db/memtable.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Runs the employee card on an in-memory table of made-up employees. Fill builds the table and
// leaves the choice of the current row to the test. Because Show is modal, the checks on the open
// card sit in a callback handed to the driver beforehand. That callback has to close the card,
// after which control returns to the test and the table itself is checked.
class ShowMedwTest : public uitest::UiTest {
protected:
    void Fill(db::MemTable& t, int rows) {
        for (const char* f : {"longname", "tmnaam", "Functienaam", "TelWerk", "EMailWerk", "awOpm"}) t.AddField(f, db::FieldType::String, 100);
        for (const char* f : {"awMaO", "awMaM", "awDiO", "awDiM", "awWoO", "awWoM", "awDoO", "awDoM", "awVrijO", "awVrijM"})
            t.AddField(f, db::FieldType::Integer);
        t.CreateDataSet();
        // The values follow the order in which the fields were added: six texts, then ten numbers.
        // Only the second record has awMaO and awVrijM at 1, while awDiM is 1 in all of them, so a
        // card showing another row would fail on the first and the last box.
        for (int i = 0; i < rows; ++i)
            t.AppendRecord({QString("Medewerker %1").arg(i), "Team Noord", "Begeleider", "010-1234567", "mw@zorg.nl", "Vrijdag vrij",
                            i == 1 ? 1 : 0, 0, 0, 1, 0, 0, 0, 0, 0, i == 1 ? 1 : 0});
    }
};

TEST_F(ShowMedwTest, AnEmptyListOpensNothing) {
    db::MemTable t;
    Fill(t, 0);
    ui::ModalDriver driver;
    TFShowMedw card;
    card.Show(t);
    EXPECT_EQ(driver.Shown(), 0);
}

TEST_F(ShowMedwTest, TheCardChangesNothingAndTheListKeepsItsRow) {
    db::MemTable t;
    Fill(t, 3);
    // Record numbers count from 1, so this is the record made with i = 1.
    t.SetRecNo(2);
    ui::ModalDriver driver;
    driver.ExpectForm<TFShowMedw>([](TFShowMedw& card) {
        EXPECT_EQ(card.windowTitle(), "Medewerker gegevens");
        EXPECT_EQ(card.LNaam->text(), "Medewerker 1");
        EXPECT_EQ(card.LTelefoon->text(), "010-1234567");
        const bool want[10] = {true, false, false, true, false, false, false, false, false, true};
        for (int i = 0; i < 10; ++i) EXPECT_EQ(card.Flags[size_t(i)]->isChecked(), want[i]) << i;
        // A click on a box and keys in the remark change nothing.
        for (int i : {0, 1}) {
            // Box 0 starts checked and box 1 unchecked, so a toggle in either direction would
            // show.
            QCheckBox* box = card.Flags[size_t(i)];
            EXPECT_FALSE(box->isEnabled());
            box->click();
            const QPointF at = box->rect().center();
            QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &press);
            QCoreApplication::sendEvent(box, &release);
        }
        // The viewport gets the key as well, since it is a widget of its own inside the text edit.
        for (QWidget* w : std::initializer_list<QWidget*>{card.MOpmerking, card.MOpmerking->viewport(), card.LNaam}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
            QCoreApplication::sendEvent(w, &press);
        }
        EXPECT_FALSE(card.Flags[1]->isChecked());
        EXPECT_TRUE(card.Flags[0]->isChecked());
        EXPECT_EQ(card.MOpmerking->toPlainText(), "Vrijdag vrij");
        EXPECT_EQ(card.LNaam->text(), "Medewerker 1");
        ui::drive::Click(card.BSluiten);
    });
    TFShowMedw card;
    card.Show(t);
    EXPECT_EQ(driver.Shown(), 1);
    EXPECT_EQ(t.RecNo(), 2);
    EXPECT_EQ(t.FieldByName("awMaM").AsInteger(), 0);
    EXPECT_EQ(t.FieldByName("awMaO").AsInteger(), 1);
    EXPECT_EQ(t.FieldByName("awOpm").AsString(), "Vrijdag vrij");
    EXPECT_FALSE(t.Modified());
}

}  // namespace
