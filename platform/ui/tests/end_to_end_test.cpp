// End to end: a list frame with a grid opens the editor dialog and asks before deleting.
#include "platform/db/memtable.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/tests/sample_forms.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

using db::FieldType;
using ui::drive::Find;

// The shape of the system's list frames: a grid, "Wijzigen" and "Verwijderen".
class TFrClienten : public ui::Frame {
public:
    TFrClienten(db::Dataset& q, uitest::TFEditClient& editor) : Q(q), editor_(editor) {
        setObjectName("TFrClienten");
    }
    // The dataset is borrowed, not owned: whoever builds the frame must keep it alive as long as
    // the frame, and the same holds for the editor.
    db::Dataset& Q;
    db::DataSource DS;
    ui::DBGrid* grid = nullptr;

protected:
    // grid stays null until this has run, so a frame must be started before a test touches it;
    // SetUp calls Start for that reason.
    void OnInit() override {
        auto* l = new QVBoxLayout(this);
        grid = new ui::DBGrid(this);
        grid->setObjectName("Grid");
        DS.SetDataSet(&Q);
        grid->SetDataSource(&DS);
        grid->AddColumn("Naam", "Naam", 160);
        grid->AddColumn("Postcode", "Postcode", 80);
        grid->AddColumn("Geboortedatum", "Geboren", 90, {}, "dd-mm-yyyy");
        l->addWidget(grid);
        auto* edit = new QPushButton("Wijzigen", this);
        edit->setObjectName("BEdit");
        auto* del = new QPushButton("Verwijderen", this);
        del->setObjectName("BDelete");
        l->addWidget(edit);
        l->addWidget(del);
        // Neither this nor the "Wijzigen" button passes a row: both edit whatever record Q stands
        // on. Opening the right client therefore depends on the grid having moved Q to the clicked
        // row first.
        connect(grid, &ui::DBGrid::rowDoubleClicked, this, [this] { editor_.Edit(Q); });
        connect(edit, &QPushButton::clicked, this, [this] { editor_.Edit(Q); });
        connect(del, &QPushButton::clicked, this, [this] {
            // Without a current record there is no name to put in the question and nothing to
            // delete, so no box appears at all.
            if (Q.IsEmpty()) return;
            const int answer = ui::ShowMessage(ui::MessageKind::Confirmation,
                                               "Cliënt " + Q.FieldByName("Naam").AsString() + " verwijderen?",
                                               "Bevestiging", {ui::mrYes, ui::mrNo}, ui::mrNo);
            // A comparison with mrYes, not with mrNo: a box closed without a button answers 0, and
            // that must keep the record too.
            if (answer == ui::mrYes) Q.Delete();
        });
    }

private:
    uitest::TFEditClient& editor_;
};

class EndToEndTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The order of the fields is the order of the values in AppendRecord below. In the first
        // record 1 is Ident, "Jansen" Naam, "8011 AB" Postcode, then empty Code and Opmerking,
        // Actief 1, Aantal 0, the birth date and Medw_Id 0.
        for (auto [name, type] : std::initializer_list<std::pair<const char*, FieldType>>{
                 {"Ident", FieldType::Integer}, {"Naam", FieldType::String}, {"Postcode", FieldType::String},
                 {"Code", FieldType::String}, {"Opmerking", FieldType::Memo}, {"Actief", FieldType::Integer},
                 {"Aantal", FieldType::Integer}, {"Geboortedatum", FieldType::Date}, {"Medw_Id", FieldType::Integer}})
            clients.AddField(name, type);
        clients.CreateDataSet();
        clients.AppendRecord({1, "Jansen", "8011 AB", "", "", 1, 0, QDate(1980, 5, 17), 0});
        // No birth date here: the editor test expects an empty eGeboren for this client.
        clients.AppendRecord({2, "Bakker", "7411 XY", "", "", 1, 0, db::NoDate(), 0});
        clients.AppendRecord({3, "Visser", "", "", "", 1, 0, QDate(2001, 1, 9), 0});
        // Start on Jansen. The tests work on rows 1 and 2, so they pass only if the click itself
        // moves the dataset.
        clients.First();
        frame.resize(500, 400);
        frame.Start();
        frame.show();
    }
    db::MemTable clients;
    uitest::TFEditClient editor;
    // Declared after clients and editor because it holds references to both; members are destroyed
    // in reverse order, so the frame goes first.
    TFrClienten frame{clients, editor};
};

TEST_F(EndToEndTest, DoubleClickOpensTheRowInTheEditorAndTheGridShowsTheChange) {
    ui::ModalDriver driver;
    // The dialog is modal and its handler runs inside the double-click below, so the handler has
    // to be registered before that click.
    driver.Expect("TFEditClient", [&](ui::Form& f) {
        EXPECT_EQ(editor.EName->text(), "Bakker") << "the editor opens the row that was double-clicked";
        EXPECT_EQ(editor.eGeboren->text(), "");
        ui::drive::Type(editor.EName, "Bakker-Smit");
        ui::drive::PressEnter(editor.EName);  // on to the postcode
        EXPECT_EQ(QApplication::focusWidget(), editor.EPostcode);
        ui::drive::Type(editor.EPostcode, "1234ab");
        ui::drive::Type(editor.eGeboren, "3-4-1990");
        ui::drive::Click(&f, "BOK");
    });
    // Rows and columns count from 0: row 1 is the second record, Bakker.
    ui::drive::DoubleClickCell(frame.grid, 1, 0);
    EXPECT_EQ(driver.Shown(), 1);
    // Three values typed one way and shown another or passed on: the name as typed, "1234ab" as
    // "1234 AB", and "3-4-1990" read day first and shown by the column's dd-mm-yyyy as
    // "03-04-1990".
    EXPECT_EQ(frame.grid->CellText(1, 0), "Bakker-Smit");
    EXPECT_EQ(frame.grid->CellText(1, 1), "1234 AB");
    EXPECT_EQ(frame.grid->CellText(1, 2), "03-04-1990");
    // Back in Browse means that the edit was completed, not left pending in the dataset.
    EXPECT_EQ(clients.State(), db::DatasetState::Browse);

    QTemporaryDir dir;
    ui::SaveScreenshot(frame.grid, dir.filePath("clienten.png"));
    EXPECT_FALSE(QImage(dir.filePath("clienten.png")).isNull());
}

TEST_F(EndToEndTest, DeleteAsksFirstAndOnlyYesDeletes) {
    ui::ScriptedMessages msgs;
    // One answer for each click, used in this order. The repeated name is itself a check: had No
    // or the cross deleted Visser, a later question would name another client and not match.
    msgs.Expect(ui::MessageKind::Confirmation, "Cliënt Visser verwijderen?", ui::mrNo)
        .Expect(ui::MessageKind::Confirmation, "Cliënt Visser verwijderen?", 0)  // closed with the window's cross
        .Expect(ui::MessageKind::Confirmation, "Cliënt Visser verwijderen?", ui::mrYes);
    ui::drive::ClickCell(frame.grid, 2, 0);
    for (int i = 0; i < 3; ++i) ui::drive::Click(&frame, "BDelete");
    EXPECT_EQ(clients.RecordCount(), 2);
    EXPECT_EQ(frame.grid->Model()->rowCount(), 2);
    EXPECT_FALSE(clients.Locate("Naam", "Visser"));
    EXPECT_EQ(msgs.Shown()[0].defaultButton, ui::mrNo);
}

}  // namespace
