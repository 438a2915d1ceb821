// Tests of the data-aware controls in an editor dialog: typing, accepting, cancelling, following rows.
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/db_check_box.h"
#include "platform/ui/db_combo_box.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_spin_box.h"
#include "platform/ui/form.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tests/sample_forms.h"
#include "platform/ui/tests/ui_test_util.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <functional>

namespace {

using db::FieldType;
using uitest::TFEditClient;

// Runs data-aware controls against in-memory tables, both inside the editor dialog and standing
// alone on a data source, and once against a real database. In the dialog tests the steps are
// queued on a ModalDriver first and run while Edit keeps the dialog open; afterwards the dataset
// is checked. The fixture gives each test two clients, two employees for the lookup list and a
// count of posts. Text goes from control to field when an edit finishes or a post asks for it, and
// from field to control when the row or the field changes.
class DBControlsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Only Naam gets a length, 40; the other fields pass 0. The name is wrapped in a
        // QByteArray so that == compares characters, as == on two plain char pointers would
        // compare addresses.
        for (auto [name, type] : std::initializer_list<std::pair<const char*, FieldType>>{
                 {"Ident", FieldType::Integer}, {"Naam", FieldType::String}, {"Postcode", FieldType::String},
                 {"Code", FieldType::String}, {"Opmerking", FieldType::Memo}, {"Actief", FieldType::Integer},
                 {"Aantal", FieldType::Integer}, {"Geboortedatum", FieldType::Date}, {"Medw_Id", FieldType::Integer}})
            clients.AddField(name, type, QByteArray(name) == "Naam" ? 40 : 0);
        clients.CreateDataSet();
        // The first client has a value in each field. The second has NULLs, an empty text and
        // zeros, for the tests of how controls show missing data.
        clients.AppendRecord({1, "Jansen", "8011 AB", "ZW", "eerste", 1, 3, QDate(1980, 5, 17), 2});
        clients.AppendRecord({2, "Bakker", QVariant(), "", QVariant(), 0, 0, QVariant(), 0});
        clients.First();
        // Hooked up after the records are appended, so that filling the table does not count as a
        // post.
        clients.AfterPost = [this](db::Dataset&) { ++posts; };

        employees.AddField("Ident", FieldType::Integer);
        employees.AddField("Naam", FieldType::String, 40);
        employees.CreateDataSet();
        employees.AppendRecord({1, "Pietersen"});
        employees.AppendRecord({2, "De Vries"});
        dlg.listDS.SetDataSet(&employees);
    }

    // Reads the current row, so during an edit it also gives values that are written to the field
    // but not yet posted.
    QVariant Value(const char* field) { return clients.FieldByName(field).Value(); }

    // The tables are declared before the dialog and so are destroyed after it. The dialog's data
    // sources point to them and must go first.
    db::MemTable clients;
    db::MemTable employees;
    TFEditClient dlg;
    int posts = 0;
};

TEST_F(DBControlsTest, TypingIntoBoundControlsAndAcceptingPostsTheRow) {
    ui::ModalDriver driver;
    // Queued before Edit is called, because Edit does not return until the dialog closes. The
    // click on BOK at the end is what lets it return.
    driver.Expect([&](ui::Form& f) {
        EXPECT_EQ(dlg.EName->text(), "Jansen");
        EXPECT_EQ(dlg.EPostcode->text(), "8011 AB");
        EXPECT_TRUE(dlg.cbActief->isChecked());
        EXPECT_EQ(dlg.EAantal->value(), 3);
        EXPECT_EQ(dlg.eGeboren->text(), "17-05-1980");
        EXPECT_EQ(dlg.cbMedw->DisplayText(), "De Vries");
        ui::drive::Type(dlg.EName, "Jansen-de Boer");
        // The typed text differs from what is stored on purpose: the control adds the space and
        // the capitals, giving 7411 XY. The code field turns ab12 into AB12 in the same way.
        ui::drive::Type(dlg.EPostcode, "7411xy");
        ui::drive::Type(dlg.ECode, "ab12");
        ui::drive::Type(dlg.EOpm, "regel een\nregel twee");
        ui::drive::Click(dlg.cbActief);
        ui::drive::Type(dlg.EAantal, "12");
        ui::drive::Type(dlg.eGeboren, "1-2-1979");
        ui::drive::Choose(dlg.cbMedw, "Pietersen");
        EXPECT_EQ(clients.FieldByName("Naam").AsString(), "Jansen-de Boer") << "written when the edit finished";
        EXPECT_EQ(posts, 0) << "nothing is posted before the accept";
        ui::drive::Click(&f, "BOK");
    });
    EXPECT_TRUE(dlg.Edit(clients));
    EXPECT_EQ(posts, 1);
    // After an accept the dataset must be out of edit mode, ready for the next one.
    EXPECT_EQ(clients.State(), db::DatasetState::Browse);
    EXPECT_EQ(Value("Naam"), "Jansen-de Boer");
    EXPECT_EQ(Value("Postcode"), "7411 XY");
    EXPECT_EQ(Value("Code"), "AB12");
    EXPECT_EQ(Value("Opmerking"), "regel een\nregel twee");
    EXPECT_EQ(Value("Actief").toLongLong(), 0);
    EXPECT_EQ(Value("Aantal").toLongLong(), 12);
    // The day comes first: 1-2-1979 is 1 February, not 2 January.
    EXPECT_EQ(Value("Geboortedatum").toDate(), QDate(1979, 2, 1));
    EXPECT_EQ(Value("Medw_Id").toLongLong(), 1);
    EXPECT_EQ(Value("Ident").toLongLong(), 1);
}

TEST_F(DBControlsTest, CancellingLeavesTheDataUnchanged) {
    ui::ModalDriver driver;
    // The two ways out, the button and closing the window, must both discard the edit. The second
    // round starts from the data the first one left, so it also needs the first to have changed
    // nothing. std::function gives the two lambdas one common type for the list.
    for (auto close : {std::function<void(ui::Form&)>([](ui::Form& f) { ui::drive::Click(&f, "BNOK"); }),
                       std::function<void(ui::Form&)>([](ui::Form& f) { ui::drive::CloseWindow(&f); })}) {
        driver.Expect([&](ui::Form& f) {
            ui::drive::Type(dlg.EName, "Anders");
            ui::drive::Type(dlg.eGeboren, "");
            ui::drive::Click(dlg.cbActief);
            ui::drive::Choose(dlg.cbMedw, "Pietersen");
            ui::drive::Type(dlg.EOpm, "weg");  // still pending in the memo when the window closes
            close(f);
        });
        EXPECT_FALSE(dlg.Edit(clients));
        EXPECT_EQ(posts, 0);
        // A row still in edit mode here would let the next Edit or post pick up the discarded
        // values.
        EXPECT_EQ(clients.State(), db::DatasetState::Browse);
        EXPECT_EQ(Value("Naam"), "Jansen");
        EXPECT_EQ(Value("Geboortedatum").toDate(), QDate(1980, 5, 17));
        EXPECT_EQ(Value("Actief").toLongLong(), 1);
        EXPECT_EQ(Value("Medw_Id").toLongLong(), 2);
        EXPECT_EQ(Value("Opmerking"), "eerste");
    }
}

TEST_F(DBControlsTest, EnterOnTheLastControlWritesWhatItHoldsBeforePosting) {
    // The last control still has the focus (its edit has not finished) when Enter accepts.
    dlg.SetLastControl(dlg.ECode);
    ui::ModalDriver driver;
    driver.Expect([&](ui::Form&) {
        ui::drive::Type(dlg.ECode, "xq");
        ui::drive::PressEnter(dlg.ECode);
    });
    EXPECT_TRUE(dlg.Edit(clients));
    // The capitals show that the pending text went through the control's normal write and was not
    // skipped by the accept.
    EXPECT_EQ(Value("Code"), "XQ");
    EXPECT_EQ(posts, 1);
}

TEST_F(DBControlsTest, TypingStartsTheEditAndPostingWritesPendingText) {
    db::DataSource ds(&clients);
    ui::DBEdit edit;
    edit.SetDataSource(&ds);
    edit.SetDataField("Naam");
    edit.show();
    ui::drive::Type(&edit, "Smit");
    EXPECT_EQ(clients.State(), db::DatasetState::Edit) << "AutoEdit: the first key puts the dataset in edit";
    EXPECT_EQ(Value("Naam"), "Jansen") << "the text stays in the control while the edit runs";
    clients.Post();  // asks the controls to write first
    EXPECT_EQ(Value("Naam"), "Smit");

    // Turned off after the post, when the dataset is back in Browse. From then on a key press may
    // no longer start an edit, so the control keeps Smit and reports itself read-only.
    ds.SetAutoEdit(false);
    ui::drive::Type(&edit, "Mulder");
    EXPECT_EQ(clients.State(), db::DatasetState::Browse) << "without AutoEdit typing is refused";
    EXPECT_EQ(edit.text(), "Smit");
    EXPECT_TRUE(edit.isReadOnly());
}

// A time of day shows to the minute, as the user types it, and a typed time is stored as such.
TEST_F(DBControlsTest, ATimeShowsAndIsTypedToTheMinute) {
    db::MemTable meetings;
    meetings.AddField("Tijd", FieldType::Time);
    meetings.CreateDataSet();
    meetings.AppendRecord({QTime(14, 0)});
    meetings.AppendRecord({QTime(7, 20)});
    // A time that is NULL must show as empty, not as 00:00, which is a real time.
    meetings.AppendRecord({QVariant()});
    db::DataSource ds(&meetings);
    ui::DBEdit edit;
    edit.SetDataSource(&ds);
    edit.SetDataField("Tijd");
    edit.show();
    const char* shown[] = {"14:00", "07:20", ""};
    meetings.First();
    for (const char* text : shown) {
        EXPECT_EQ(edit.text(), text);
        meetings.Next();
    }
    meetings.First();
    // Typed without the leading zero. The field gets 09:05, and the control shows it padded once
    // the row is posted.
    ui::drive::Type(&edit, "9:05");
    meetings.Post();
    EXPECT_EQ(meetings.FieldByName("Tijd").AsTime(), QTime(9, 5));
    EXPECT_EQ(edit.text(), "09:05");
}

TEST_F(DBControlsTest, ControlsFollowRowChangesAndFieldChanges) {
    db::DataSource ds(&clients);
    ui::DBEdit name;
    name.SetDataSource(&ds);
    name.SetDataField("Naam");
    ui::DBDateEdit born;
    born.SetDataSource(&ds);
    born.SetDataField("Geboortedatum");
    ui::DBLookupComboBox medw;
    medw.SetDataSource(&ds);
    medw.SetDataField("Medw_Id");
    // The lookup has two sources: the client row supplies the key, and the employee list supplies
    // the names for it.
    medw.SetListSource(&dlg.listDS);
    medw.SetListField("Naam");
    ui::DBCheckBox actief;
    actief.SetDataSource(&ds);
    actief.SetDataField("Actief");

    EXPECT_EQ(name.text(), "Jansen");
    clients.Next();
    EXPECT_EQ(name.text(), "Bakker");
    EXPECT_EQ(born.text(), "");
    // Bakker has employee key 0 and no employee has that key, so the dashes for "nobody chosen"
    // appear.
    EXPECT_EQ(medw.DisplayText(), "---");
    EXPECT_FALSE(actief.isChecked());
    clients.Edit();
    clients.FieldByName("Naam").SetValue("Bakker-Smit");  // code that sets a field
    clients.FieldByName("Medw_Id").SetValue(1);
    // The controls follow the field itself and do not wait for a post. Cancel restores the old
    // value, and they must follow that too.
    EXPECT_EQ(name.text(), "Bakker-Smit");
    EXPECT_EQ(medw.DisplayText(), "Pietersen");
    clients.Cancel();
    EXPECT_EQ(name.text(), "Bakker");
    clients.Close();
    // With the dataset closed there is no row to show or write, so the control empties and refuses
    // typing.
    EXPECT_EQ(name.text(), "");
    EXPECT_TRUE(name.isReadOnly());
}

TEST_F(DBControlsTest, DateEditShowsTheEmptyDateAsEmptyAndStoresEmptiedAsIt) {
    db::DataSource ds(&clients);
    ui::DBDateEdit edit;
    edit.SetDataSource(&ds);
    edit.SetDataField("Geboortedatum");
    edit.show();
    struct Shown {
        QVariant stored;
        const char* text;
    };
    // NULL and the empty date look the same on screen, though they are stored differently. The
    // typed cases below check which of the two an emptied editor writes.
    for (const Shown& c : {Shown{QVariant(), ""}, Shown{db::NoDate(), ""}, Shown{QDate(2024, 3, 5), "05-03-2024"},
                           Shown{QDate(1999, 12, 31), "31-12-1999"}}) {
        clients.Edit();
        clients.FieldByName("Geboortedatum").SetValue(c.stored);
        EXPECT_EQ(edit.text(), c.text) << c.stored.toString().toStdString();
        clients.Post();
    }
    struct Typed {
        const char* text;
        QDate stored;
    };
    // These forms must all end as one stored date, day first: with dashes, with dots, or as eight
    // bare digits such as 05032024 for 5 March 2024. 29-02-2024 is accepted because 2024 is a leap
    // year.
    for (const Typed& c : {Typed{"", db::NoDate()}, Typed{"5-3-24", QDate(2024, 3, 5)},
                           Typed{"05032024", QDate(2024, 3, 5)}, Typed{"1.2.1950", QDate(1950, 2, 1)},
                           Typed{"29-02-2024", QDate(2024, 2, 29)}}) {
        SCOPED_TRACE(c.text);
        ui::drive::Type(&edit, c.text);
        clients.Post();
        EXPECT_EQ(Value("Geboortedatum").toDate(), c.stored);
        EXPECT_FALSE(Value("Geboortedatum").isNull()) << "an emptied date is the empty date, not NULL";
        // However it was typed, the text is rewritten to the full form after the post: 5-3-24
        // shows as 05-03-2024.
        EXPECT_EQ(edit.text(), c.stored == db::NoDate() ? QString() : c.stored.toString("dd-MM-yyyy"));
    }
    edit.ChooseDate(QDate(2023, 11, 30));  // from the calendar
    // Checked before the post, because a calendar choice goes to the field at once and does not
    // wait for the edit to finish.
    EXPECT_EQ(Value("Geboortedatum").toDate(), QDate(2023, 11, 30));
    EXPECT_EQ(edit.text(), "30-11-2023");
    clients.Post();
}

TEST_F(DBControlsTest, DateEditRefusesAnImpossibleDate) {
    db::DataSource ds(&clients);
    ui::DBDateEdit edit;
    edit.SetDataSource(&ds);
    edit.SetDataField("Geboortedatum");
    edit.show();
    ui::ScriptedMessages msgs;
    // The message must be queued before the typing, so that an answer is ready when the refusal
    // asks for one.
    msgs.Expect(ui::MessageKind::Error, "\"31-02-2024\" is geen geldige datum.", ui::mrOk);
    ui::drive::Type(&edit, "31-02-2024");
    EXPECT_FALSE(edit.CommitEdit());
    EXPECT_EQ(edit.text(), "31-02-2024") << "the text stays for the user to correct";
    EXPECT_THROW(clients.Post(), db::DbError) << "a post must not pass over a date it could not store";
    // The refused text never reached the field, so the old date is still there.
    EXPECT_EQ(Value("Geboortedatum").toDate(), QDate(1980, 5, 17));
    clients.Cancel();
    // Cancel also drops the refused text from the control. Without that the user could not get
    // back to the stored date.
    EXPECT_EQ(edit.text(), "17-05-1980");
}

// Squeezed in a row with a wide neighbour, a date editor keeps room for the whole date and its
// calendar button.
TEST(DBDateEditLayoutTest, ARowNeverCutsTheDate) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* date = new ui::DBDateEdit(&row);
    date->setText(QStringLiteral("31-12-2026"));
    auto* wide = new QLabel(QString(120, QChar(u'x')), &row);
    // The label's minimum of 120 characters is far wider than the 100 pixels of the row. The
    // layout has to squeeze, and only the date editor's own minimum can stop it from shrinking.
    wide->setMinimumWidth(wide->sizeHint().width());
    layout->addWidget(date);
    layout->addWidget(wide);
    row.resize(100, 40);
    row.show();
    // Applies the layout at once, so the width below does not depend on events still waiting.
    layout->activate();
    const int icon = date->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, date);
    // Room for the date text, the calendar icon and 8 pixels more, measured with the font and
    // style in use so the check holds on other desktops.
    EXPECT_GE(date->width(), date->fontMetrics().horizontalAdvance(date->text()) + icon + 8);
}

TEST(DBDateEditParseTest, TypedForms) {
    // A fixed day keeps the results the same in any year. Dates typed without a year take it from
    // here: 5-3 becomes 5 March 2025.
    const QDate today(2025, 6, 15);
    struct Case {
        const char* text;
        QDate date;
    };
    // Empty or blank text gives the empty date, while text that is no date gives an invalid QDate,
    // and callers must keep these apart. Two-digit years can fall in either century: 24 is 2024,
    // 75 is 1975. Bare digits count in fours and sixes here, so the five of 12345 are refused, as
    // is a year of three digits.
    const Case cases[] = {
        {"", db::NoDate()},      {"  ", db::NoDate()},      {"05-03-2024", QDate(2024, 3, 5)},
        {"5-3-2024", QDate(2024, 3, 5)}, {"5/3/24", QDate(2024, 3, 5)}, {"5-3-75", QDate(1975, 3, 5)},
        {"5-3", QDate(2025, 3, 5)},  {"050324", QDate(2024, 3, 5)}, {"0503", QDate(2025, 3, 5)},
        {"31-02-2024", QDate()}, {"32-1-2024", QDate()},     {"1-13-2024", QDate()},
        {"5-3-202", QDate()},    {"123-4-2024", QDate()},    {"12345", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ui::DBDateEdit::ParseDate(c.text, today), c.date);
    }
}

TEST_F(DBControlsTest, LookupComboShowsDashesForKeyZeroAndTheTextOfTheKey) {
    db::DataSource ds(&clients);
    ui::DBLookupComboBox combo;
    combo.SetDataSource(&ds);
    combo.SetDataField("Medw_Id");
    combo.SetListSource(&dlg.listDS);
    combo.SetListField("Naam");
    struct Case {
        QVariant key;
        const char* shown;
    };
    // Key 0 without a matching row means "nobody" and shows dashes. NULL and the unknown key 9
    // show nothing.
    for (const Case& c :
         {Case{2, "De Vries"}, Case{0, "---"}, Case{QVariant(), ""}, Case{9, ""}, Case{1, "Pietersen"}}) {
        SCOPED_TRACE(c.key.toString().toStdString());
        clients.Edit();
        clients.FieldByName("Medw_Id").SetValue(c.key);
        EXPECT_EQ(combo.DisplayText(), c.shown);
        clients.Post();
    }
    // The list follows its dataset: a new employee can be chosen at once; a real row with key 0
    // shows its own text.
    employees.AppendRecord({3, "Yilmaz"});
    employees.AppendRecord({0, "(geen)"});
    // The two rows added after binding are counted too, so the list is not a copy made once.
    EXPECT_EQ(combo.count(), 4);
    combo.show();
    ui::drive::Choose(&combo, "Yilmaz");
    EXPECT_EQ(clients.State(), db::DatasetState::Edit);
    EXPECT_EQ(Value("Medw_Id").toLongLong(), 3) << "a choice writes the key at once";
    clients.FieldByName("Medw_Id").SetValue(0);
    // Now that a row with key 0 exists, its own text wins over the dashes.
    EXPECT_EQ(combo.DisplayText(), "(geen)");
    clients.Post();
}

TEST_F(DBControlsTest, CheckBoxTicksForAnyNonZeroAndWritesOneOrZero) {
    db::DataSource ds(&clients);
    ui::DBCheckBox box("Actief");
    box.SetDataSource(&ds);
    box.SetDataField("Actief");
    box.show();
    // The last stored value is 0, so the box is unticked when the clicks below start.
    for (auto [stored, ticked] : {std::pair{1, true}, std::pair{0, false}, std::pair{2, true}, std::pair{-1, true},
                                  std::pair{0, false}}) {
        clients.Edit();
        clients.FieldByName("Actief").SetValue(stored);
        clients.Post();
        EXPECT_EQ(box.isChecked(), ticked) << stored;
    }
    ui::drive::Click(&box);
    // The click writes to the field without a post; the second click takes it back to 0, not to
    // NULL.
    EXPECT_EQ(Value("Actief").toLongLong(), 1);
    ui::drive::Click(&box);
    EXPECT_EQ(Value("Actief").toLongLong(), 0);
    clients.Post();
}

TEST_F(DBControlsTest, ComboBoxShowsTheStoredItemKeepsAnUnknownTextAndWritesTheChosenItem) {
    db::DataSource ds(&clients);
    ui::DBComboBox box;
    box.SetItems({"-", "M", "V"});
    box.SetDataSource(&ds);
    box.SetDataField("Code");
    box.show();
    struct Case {
        QVariant stored;
        const char* shown;  // "" when nothing is chosen
        int count;
    } cases[] = {{"V", "V", 3}, {QVariant(), "", 3}, {"", "", 3}, {"ZW", "ZW", 4}, {"M", "M", 3}};
    // A stored text outside the list, ZW, is added as a fourth entry so that it can be shown. The
    // next row value, M, is in the list, and the count must fall back to 3. NULL and an empty text
    // choose nothing, not the "-" item.
    for (const Case& c : cases) {
        clients.Edit();
        clients.FieldByName("Code").SetValue(c.stored);
        clients.Post();
        EXPECT_EQ(box.currentText(), c.shown) << c.stored.toString().toStdString();
        EXPECT_EQ(box.count(), c.count) << c.stored.toString().toStdString();
    }
    // A choice writes its text and puts the row in edit mode; a read-only source refuses the list.
    box.setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it itself.
    emit box.activated(2);
    EXPECT_EQ(Value("Code").toString(), "V");
    EXPECT_TRUE(clients.State() == db::DatasetState::Edit);
    clients.Post();
    clients.SetReadOnly(true);
    clients.Next();
    EXPECT_FALSE(box.isEnabled());
    // Item 1 is M. The signal is sent although the box is disabled, to show that the write itself
    // is refused as well.
    emit box.activated(1);
    EXPECT_NE(Value("Code").toString(), "M");
    clients.SetReadOnly(false);
    clients.First();
    EXPECT_TRUE(box.isEnabled());
}

TEST_F(DBControlsTest, AValueTheFieldCannotTakeKeepsTheFormOpen) {
    // Typing letters into a number field: a Dutch message says why, the data layer's own text
    // goes to the log only, and the form stays open until the value is mended.
    dlg.EName->SetDataField("Aantal");
    QStringList logged;
    // The log is shared by the process and this one refers to a local list, so the previous one
    // must be put back before the test ends.
    const ui::ErrorLog previous = ui::SetErrorLog([&](const QString& t) { logged << t; });
    ui::ScriptedMessages msgs;
    msgs.Expect(ui::MessageKind::Error, "\"twaalf\" is geen geldig geheel getal.", ui::mrOk);
    ui::ModalDriver driver;
    driver.Expect([&](ui::Form& f) {
        ui::drive::Type(dlg.EName, "twaalf");
        ui::drive::Click(&f, "BOK");
        // The first BOK is refused and leaves the dialog open; only the second, after the mended
        // value, closes it and lets Edit return true.
        EXPECT_TRUE(f.isVisible());
        ui::drive::Type(dlg.EName, "12");
        ui::drive::Click(&f, "BOK");
    });
    EXPECT_TRUE(dlg.Edit(clients));
    ui::SetErrorLog(previous);
    EXPECT_EQ(Value("Aantal").toLongLong(), 12);
    // One message for two attempts: the mended value must not bring the refusal up again.
    EXPECT_EQ(msgs.Shown().size(), 1);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains("'twaalf' is not a valid integer value for field 'Aantal'")) << logged.first().toStdString();
}

// Keys typed to whatever has the focus, as a user types without looking at the screen.
void TypeBlind(const QString& text) {
    // The focus is asked for again at each character. If it jumps halfway, the rest of the text
    // lands in the other field, and the checks on that field notice. The character code doubles as
    // the key code, which holds for the digits and dashes typed here.
    for (QChar c : text) ui::drive::Key(QApplication::focusWidget(), c.unicode(), Qt::NoModifier, QString(c));
}

QString Selected(QWidget* w) {
    // Line edits and memos keep their selection in different places. Other widgets give an empty
    // text, which never equals what was typed. A memo's selection marks a line break with a
    // special character, so compare single lines only.
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->selectedText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->textCursor().selectedText();
    return {};
}

TEST_F(DBControlsTest, ARefusedValueKeepsTheFocusWithItsTextSelected) {
    // Tab out of a refused value: the focus comes back with the text selected, so the next
    // typing mends the value and never lands in the field after it.
    struct Case {
        const char* what;
        std::function<QWidget*()> control;
        const char* field;
        const char* typed;
        const char* message;
        const char* mended;
        const char* stored;
    };
    const Case cases[] = {
        {"edit", [this] { return dlg.EName; }, "Aantal", "abc", "\"abc\" is geen geldig geheel getal.", "12", "12"},
        {"memo", [this] { return dlg.EOpm; }, "Aantal", "twaalf", "\"twaalf\" is geen geldig geheel getal.", "7", "7"},
        {"date edit", [this] { return dlg.eGeboren; }, "Geboortedatum", "31-02-2024",
         "\"31-02-2024\" is geen geldige datum.", "29-02-2024", "2024-02-29"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clients.First();
        // Undoes the binding of the case before, so that only the control under test is tied to
        // the case's field. The stored values are not reset: Aantal goes from 3 to 12 and then to
        // 7.
        dlg.EName->SetDataField("Naam");
        dlg.EOpm->SetDataField("Opmerking");
        QWidget* control = c.control();
        if (control == dlg.EName) dlg.EName->SetDataField(c.field);
        if (control == dlg.EOpm) dlg.EOpm->SetDataField(c.field);
        ui::ScriptedMessages msgs;
        msgs.Expect(ui::MessageKind::Error, c.message, ui::mrOk);
        ui::ModalDriver driver;
        driver.Expect([&](ui::Form& f) {
            ui::drive::Type(control, c.typed);
            ui::drive::Key(control, Qt::Key_Tab);
            // Lets waiting events run first, so the focus is checked where it finally settles and
            // not halfway through the move.
            QCoreApplication::processEvents();
            EXPECT_EQ(msgs.Pending(), 0);
            EXPECT_EQ(QApplication::focusWidget(), control);
            // The selection is what makes the next typing replace the refused text; without it, 12
            // would be added to abc.
            EXPECT_EQ(Selected(control), c.typed);
            TypeBlind(c.mended);
            EXPECT_EQ(QApplication::focusWidget(), control);
            ui::drive::Click(&f, "BOK");
        });
        EXPECT_TRUE(dlg.Edit(clients));
        EXPECT_EQ(msgs.Shown().size(), 1);
        // Compared as text so that one table serves numbers and dates; a QDate turns into
        // year-month-day, hence 2024-02-29.
        EXPECT_EQ(Value(c.field).toString(), c.stored);
        // The fields after it are as they were.
        EXPECT_EQ(Value("Postcode"), "8011 AB");
        EXPECT_EQ(Value("Actief").toLongLong(), 1);
        EXPECT_EQ(Value("Medw_Id").toLongLong(), 2);
    }
}

TEST(FieldLinkTextTest, InvalidValueTextPerFieldType) {
    const struct {
        db::FieldType type;
        const char* typed;
        const char* text;
    } cases[] = {
        {db::FieldType::Integer, "abc", "\"abc\" is geen geldig geheel getal."},
        {db::FieldType::LargeInt, " 12a ", "\"12a\" is geen geldig geheel getal."},
        {db::FieldType::Decimal, "tien", "\"tien\" is geen geldig getal."},
        {db::FieldType::Float, "1,2,3", "\"1,2,3\" is geen geldig getal."},
        {db::FieldType::Date, "gisteren", "\"gisteren\" is geen geldige datum."},
        {db::FieldType::Time, "25:99", "\"25:99\" is geen geldige tijd."},
    };
    for (const auto& c : cases) {
        // Each case is a value the data layer refuses for that type, and the text says so.
        EXPECT_THROW(db::CoerceValue(c.type, QString::fromUtf8(c.typed)), db::DbError) << c.typed;
        // The spaces around the typed text are left out of the message: " 12a " is quoted as
        // "12a". Both whole-number types share one wording, as do Decimal and Float.
        EXPECT_EQ(ui::FieldLink::InvalidValueText(c.type, QString::fromUtf8(c.typed)), QString::fromUtf8(c.text));
    }
}

TEST_F(DBControlsTest, ARefusedWriteShowsAShortDutchTextAndLogsTheDetail) {
    // Not the user's value but the dataset refusing: no technical text reaches the user.
    db::DataSource ds(&clients);
    ui::DBEdit edit;
    edit.SetDataSource(&ds);
    edit.SetDataField("Naam");
    edit.show();
    QStringList logged;
    const ui::ErrorLog previous = ui::SetErrorLog([&](const QString& t) { logged << t; });
    ui::ScriptedMessages msgs;
    msgs.Expect(ui::MessageKind::Error, "De wijziging kon niet worden verwerkt.", ui::mrOk);
    ui::drive::Type(&edit, "Jansen-Smit");
    // Set after the typing, so that text is already pending and the refusal comes when it is
    // written to the field.
    clients.FieldByName("Naam").SetReadOnly(true);
    EXPECT_FALSE(edit.CommitEdit());
    clients.FieldByName("Naam").SetReadOnly(false);
    ui::SetErrorLog(previous);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_FALSE(logged.first().isEmpty());
    // Drops the pending text while the control still exists, so that no later post tries to write
    // it.
    clients.Cancel();
}

// The same editor over a live query: the accept writes the row to the database.
TEST(DBControlsDatabaseTest, AcceptedEditIsStoredInTheDatabase) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    // Failures reported by the interface become test failures here instead of passing unnoticed.
    // The previous reporter is put back at the end.
    const auto previous =
        ui::SetFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    testsupport::ScratchDatabase scratch("customer");
    scratch.Exec("CREATE TABLE ui_clients (Ident INT AUTO_INCREMENT PRIMARY KEY, Naam VARCHAR(40), "
                 "Postcode VARCHAR(7), Code VARCHAR(10), Opmerking TEXT, Actief TINYINT NOT NULL DEFAULT 1, "
                 "Aantal INT, Geboortedatum DATE, Medw_Id INT NOT NULL DEFAULT 0);"
                 "INSERT INTO ui_clients (Naam, Postcode, Code, Opmerking, Actief, Aantal, Geboortedatum, Medw_Id) "
                 "VALUES ('Jansen', '8011 AB', 'ZW', 'eerste', 1, 3, '1980-05-17', 2);");
    db::Connection conn;
    conn.SetParams(testsupport::DbParams(scratch.Name()));
    conn.Open();

    db::MemTable employees;
    employees.AddField("Ident", FieldType::Integer);
    employees.AddField("Naam", FieldType::String, 40);
    employees.CreateDataSet();
    employees.AppendRecord({1, "Pietersen"});
    employees.AppendRecord({2, "De Vries"});

    TFEditClient dlg;
    dlg.listDS.SetDataSet(&employees);
    db::Query q(&conn);
    // The name is a parameter and also one of the fields edited below, so after the edit the row
    // no longer matches its own query.
    q.SetSQL("Select * from ui_clients where Naam=:Naam");
    q.ParamByName("Naam").SetValue("Jansen");
    q.Open();
    ui::ModalDriver driver;
    driver.Expect([&](ui::Form& f) {
        ui::drive::Type(dlg.EName, "Jansen-de Boer");
        // The accent, the apostrophe and the line break must survive the way through the SQL to
        // the table and back.
        ui::drive::Type(dlg.EOpm, "Cliënt wil 's ochtends\nbellen");
        ui::drive::Type(dlg.eGeboren, "");
        ui::drive::Choose(dlg.cbMedw, "Pietersen");
        ui::drive::Click(&f, "BOK");
    });
    // Stops the test on failure, since the checks below make sense only when the row was stored.
    ASSERT_TRUE(dlg.Edit(q));

    // A second query reads the table itself; asking the edited one could show just its own copy of
    // the row.
    db::Query check(&conn);
    check.SetSQL("Select Naam, Opmerking, Geboortedatum, Medw_Id, Postcode from ui_clients");
    check.Open();
    ASSERT_EQ(check.RecordCount(), 1);
    EXPECT_EQ(check.FieldByName("Naam").AsString(), "Jansen-de Boer");
    EXPECT_EQ(check.FieldByName("Opmerking").AsString(), "Cliënt wil 's ochtends\nbellen");
    // The emptied date is stored as the empty date, also in a column that would accept NULL.
    EXPECT_EQ(check.FieldByName("Geboortedatum").AsDate(), db::NoDate());
    EXPECT_EQ(check.FieldByName("Medw_Id").AsInteger(), 1);
    EXPECT_EQ(check.FieldByName("Postcode").AsString(), "8011 AB");

    // Cancelled: nothing reaches the database.
    driver.Expect([&](ui::Form& f) {
        ui::drive::Type(dlg.EName, "Weg");
        ui::drive::Click(&f, "BNOK");
    });
    // Opened again with the new name, because Jansen would now find no row to edit.
    q.Close();
    q.ParamByName("Naam").SetValue("Jansen-de Boer");
    q.Open();
    EXPECT_FALSE(dlg.Edit(q));
    // Reads the table again; without it the check would look at the row fetched before the
    // cancelled edit and could not fail.
    check.Refresh();
    EXPECT_EQ(check.FieldByName("Naam").AsString(), "Jansen-de Boer");
    ui::SetFailureReporter(previous);
}

}  // namespace
