// Tests of report columns hidden, moved and widened across their bands before a print, read
// through the text dump.
#include "platform/report/columns.h"
#include "platform/report/report.h"

#include "platform/report/tests/report_test_util.h"

#include <gtest/gtest.h>

using db::FieldType;
using report::BandType;
using report::ColumnLayout;
using reporttest::Fill;

namespace {

// Builds a one-row report with three columns, each a head label in the page header and a value
// item in the detail band, and ties each pair together by item name in a ColumnLayout. The tests
// change the layout through that object, generate again and compare the first page's text. Changes
// act on the report's own items, so they last until Reset() is called.
class ReportColumnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Fill(table_, {{"Naam", FieldType::String}, {"Taak", FieldType::String}, {"Wie", FieldType::String}},
             {{"Jansen", "Intakegesprek voeren met de cliënt en zijn familie", "Piet"}});
        r_.SetDataSet(&table_);
        auto& head = r_.AddBand(BandType::PageHeader, 6);
        head.AddLabel({0, 0, 30, 5}, "Naam", "LNaam");
        head.AddLabel({40, 0, 40, 5}, "Taak", "LTaak");
        head.AddLabel({90, 0, 30, 5}, "Wie", "LWie");
        auto& detail = r_.AddBand(BandType::Detail, 5);
        detail.AddField({0, 0, 30, 5}, "Naam", {}, "QNaam");
        // The long task text wraps inside these 40 mm, so the number of printed lines shows which
        // width is in force.
        detail.AddMemo({40, 0, 40, 5}, {}, "QTaak").SetDataField("Taak");
        detail.AddField({90, 0, 30, 5}, "Wie", {}, "QWie");
        // Definitions refer to items by name and unknown names are refused, so the bands are
        // filled first.
        columns_.Define("Naam", {"LNaam", "QNaam"});
        columns_.Define("Taak", {"LTaak", "QTaak"});
        columns_.Define("Wie", {"LWie", "QWie"});
    }
    // Generates anew on each call, so the text shows the layout as it stands at that moment.
    QStringList Lines() { return r_.Generate()->PageLines(0); }

    db::MemTable table_;
    report::Report r_;
    // Declared after r_, because its initializer takes the report.
    ColumnLayout columns_{r_};
};

TEST_F(ReportColumnsTest, HeadsAndValuesFollowTheirColumn) {
    struct Case {
        const char* what;
        std::function<void(ColumnLayout&)> change;
        QStringList lines;
    };
    const Case cases[] = {
        {"as built the task wraps in its width",
         [](ColumnLayout&) {},
         {"Naam | Taak | Wie", "Jansen | Intakegesprek voeren | Piet", "met de cliënt en zijn", "familie"}},
        {"a hidden column prints neither head nor value",
         [](ColumnLayout& c) { c.Hide("Wie"); },
         {"Naam | Taak", "Jansen | Intakegesprek voeren", "met de cliënt en zijn", "familie"}},
        {"widened, the task takes one line",
         [](ColumnLayout& c) {
             // Wie starts at 90, inside the widened task's span of 40 to 190, so it has to go.
             c.Hide("Wie");
             c.SetWidth("Taak", 150);
         },
         {"Naam | Taak", "Jansen | Intakegesprek voeren met de cliënt en zijn familie"}},
        {"moved past another column, head and value change places together",
         [](ColumnLayout& c) { c.MoveTo("Naam", 130); },
         {"Taak | Wie | Naam", "Intakegesprek voeren | Piet | Jansen", "met de cliënt en zijn", "familie"}},
        {"moved by a distance",
         [](ColumnLayout& c) {
             c.Hide("Naam");
             // From 90 to 0, the place that the hidden name column leaves free.
             c.MoveBy("Wie", -90);
         },
         {"Wie | Taak", "Piet | Intakegesprek voeren", "met de cliënt en zijn", "familie"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every variant starts from the layout as built.
        columns_.Reset();
        c.change(columns_);
        EXPECT_EQ(Lines(), c.lines);
    }
    columns_.Reset();
    // Earlier cases moved Naam to 130 and hid Wie; Reset() must have undone both.
    EXPECT_DOUBLE_EQ(columns_.Left("Naam"), 0);
    EXPECT_TRUE(r_.FindItem("QWie")->Visible());
}

TEST_F(ReportColumnsTest, UnknownItemsAndColumnsAreRefused) {
    // LNaam exists and Geen does not, so the refusal comes with a valid name already in the list.
    EXPECT_THROW(columns_.Define("X", {"LNaam", "Geen"}), report::ReportError);
    EXPECT_THROW(columns_.Hide("Geen"), report::ReportError);
    // The refused definition left the named column as it was.
    columns_.Hide("Naam");
    EXPECT_FALSE(r_.FindItem("LNaam")->Visible());
}

TEST(ReportLayoutUnits, ScreenPixelsOfTheDesigner) {
    // 96 pixels make one inch of 25.4 mm, so 650 pixels give 650 * 25.4 / 96 = 171.98 mm.
    EXPECT_DOUBLE_EQ(report::LayoutUnits(96), 25.4);
    EXPECT_NEAR(report::LayoutUnits(650), 171.98, 0.01);
}

}  // namespace
