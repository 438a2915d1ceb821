// The grid element: each cell prints its own text on its own background, a cell emptied for the
// next line carries nothing over, the cells reach the data exports as a line's texts, and a cell
// outside the grid is refused.
#include "platform/report/cell_grid.h"

#include "platform/report/band.h"
#include "platform/report/report.h"
#include "platform/report/tests/report_test_util.h"

#include <gmock/gmock.h>

namespace {

using report::Band;
using report::BandType;
using report::BoxRun;
using report::CellGrid;
using report::Page;
using report::Primitive;
using report::Report;
using report::TableCell;
using db::FieldType;
using ::testing::ElementsAre;

// The fill of the box whose left edge lies at left (mm from the paper) on the line at top.
QColor CellGridFillAt(const Page& page, double left, double top) {
    for (const Primitive& p : page.items)
        if (const auto* b = std::get_if<BoxRun>(&p); b && qAbs(b->rect.left() - left) < 0.01 && qAbs(b->rect.top() - top) < 0.01)
            return b->fill;
    return {};
}

TEST(ReportCellGrid, EachCellHasItsTextAndBackgroundPerLine) {
    db::MemTable t;
    reporttest::Fill(t, {{"Naam", FieldType::String}}, {{"Anna"}, {"Bram"}});
    Report r;
    r.SetMargins(10, 10, 10, 10);
    r.SetDataSet(&t);
    Band& d = r.AddBand(BandType::Detail, 6, QStringLiteral("Detail"));
    d.AddField({0, 0, 20, 5}, QStringLiteral("Naam"));
    CellGrid grid(d, QStringLiteral("G"), {30, 0, 30, 6}, 1, 3);
    EXPECT_EQ(grid.ColCount(), 3);
    const QColor green(0, 196, 0), silver(192, 192, 192);
    d.BeforePrint = [&](Band&, bool&) {
        grid.Clear();
        if (t.FieldByName("Naam").AsString() == "Anna") {
            grid.SetCell(0, 0, "5", green);
            grid.SetCell(0, 2, "(2)", silver);
        } else {
            grid.SetText(0, 1, "1");
        }
    };
    const auto model = r.Generate();
    EXPECT_THAT(model->PageLines(0), ElementsAre("Anna | 5 | (2)", "Bram | 1"));
    const Page& page = model->pages.at(0);
    // Cells of 10 mm from 40 mm on the paper; lines of 6 mm from the top margin.
    struct Case { double left, top; QColor fill; };
    for (const Case& c : {Case{40, 10, green}, Case{50, 10, Qt::white}, Case{60, 10, silver},
                          Case{40, 16, Qt::white}, Case{50, 16, Qt::white}, Case{60, 16, Qt::white}}) {
        SCOPED_TRACE(QString("%1 %2").arg(c.left).arg(c.top).toStdString());
        EXPECT_EQ(CellGridFillAt(page, c.left, c.top), c.fill);
    }
    // The exports read the cells as the line's texts, left to right; an empty cell keeps its column.
    ASSERT_EQ(model->rows.size(), 2u);
    QStringList texts;
    for (const TableCell& c : model->rows[0].cells) texts << c.text;
    EXPECT_THAT(texts, ElementsAre("Anna", "5", "", "(2)"));
    EXPECT_EQ(grid.Text(0, 2), QString());  // the last line's state
    EXPECT_EQ(grid.Color(0, 0), QColor(Qt::white));
    EXPECT_THROW(grid.SetText(1, 0, "x"), std::out_of_range);
    EXPECT_THROW(grid.SetColor(0, 3, green), std::out_of_range);
    EXPECT_THROW(CellGrid(d, "H", {0, 0, 1, 1}, 0, 2), std::invalid_argument);
}

}  // namespace
