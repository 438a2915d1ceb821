// Tests of the band report engine over in-memory tables, read through the page model's text dump.
#include "platform/report/composite_report.h"
#include "platform/report/fonts.h"
#include "platform/report/report.h"
#include "platform/report/standard_bands.h"

#include "platform/report/tests/report_test_util.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using db::FieldType;
using report::Band;
using report::BandType;
using report::Report;
using report::SysDataKind;
using report::TotalKind;
using reporttest::Fill;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Fixed, so the date printed by the standard page footer ("Datum: 02-04-2024") can be compared as
// text on whatever day the tests run.
const QDate kPrintDate(2024, 4, 2);

// Hours of employees: the shape of most overviews (group per employee, sub-totals, remarks).
class HoursReport : public ::testing::Test {
protected:
    // The rows of one employee lie next to each other, because a group ends where the value of
    // Medewerker changes from one row to the next. Texts expected in the tests below depend on
    // these four rows, so a change here moves sub-totals and line runs in several of them.
    void SetUp() override {
        // Hours go in as text so that the Decimal field holds them exactly. The second row has
        // zero hours and a remark, the one combination that suppresses a detail while its child
        // still has something to print.
        Fill(table_,
             {{"Medewerker", FieldType::String}, {"Datum", FieldType::Date}, {"Client", FieldType::String},
              {"Uren", FieldType::Decimal}, {"Opmerking", FieldType::Memo}},
             {{"Bakker", QDate(2024, 3, 1), "Client A", "1.50", ""},
              {"Bakker", QDate(2024, 3, 2), "Client B", "0.00", "geen uren"},
              {"Bakker", QDate(2024, 3, 4), "Client A", "2.25", "telefonisch"},
              {"Jansen", QDate(2024, 3, 1), "Client C", "1234.5", ""}});
        r_.SetDataSet(&table_);
        r_.SetPrintDate(kPrintDate);
        Band& header = r_.AddBand(BandType::PageHeader, 10, "QRBand1");
        header.AddLabel({0, 0, 100, 6}, "Urenoverzicht", "QRTitle").SetFont({"Calibri", 14, true});
        auto& page = header.AddSysData({150, 0, 40, 6}, SysDataKind::PageOfPages, "Pagina ");
        page.SetAlignment(Qt::AlignRight);
        Band& columns = r_.AddBand(BandType::ColumnHeader, 6);
        columns.AddLabel({0, 0, 28, 5}, "Datum");
        columns.AddLabel({30, 0, 100, 5}, "Cliënt");
        columns.AddLabel({150, 0, 40, 5}, "Uren").SetAlignment(Qt::AlignRight);

        // This header is also the key for the footer further down: AddGroupFooter takes the band
        // itself, so the header has to exist first.
        Band& group = r_.AddGroupHeader("Medewerker", 7, "GroupMedw");
        group.AddLabel({0, 1, 25, 5}, "Medewerker:");
        group.AddField({26, 1, 60, 5}, "Medewerker");

        detail_ = &r_.AddBand(BandType::Detail, 6, "QRBand2");
        detail_->AddField({0, 0, 28, 5}, "Datum", "dd-mm-yyyy");
        detail_->AddField({30, 0, 100, 5}, "Client");
        detail_->AddField({150, 0, 40, 5}, "Uren", "#,##0.00").SetAlignment(Qt::AlignRight);
        // The handler reads the table directly, which works because the walk keeps the cursor on
        // the row being printed. Row 2 (0.00) sets print to false. That stops the line only; the
        // row still counts for totals and for the children.
        detail_->BeforePrint = [this](Band&, bool& print) { print = table_.FieldByName("Uren").AsFloat() != 0; };

        // The child makes its own decision from the remark and ignores what the detail decided.
        // Without this handler the rows with an empty remark would each get a blank band of 5 mm.
        Band& remark = r_.AddChild(*detail_, 5, "ChildBand1");
        remark.AddMemo({10, 0, 150, 5}).SetDataField("Opmerking");
        remark.BeforePrint = [this](Band&, bool& print) { print = !table_.FieldByName("Opmerking").AsString().isEmpty(); };

        report::Total& sub = r_.AddTotal(TotalKind::Sum, "Uren", "SubUren");
        Band& footer = r_.AddGroupFooter(group, 7, "GroupFooter");
        footer.AddLabel({100, 1, 40, 5}, "Subtotaal");
        footer.AddTotalField({150, 1, 40, 5}, sub, "#,##0.00").SetAlignment(Qt::AlignRight);
        // Clears the sub-total once the footer has printed it: 1.50 + 0.00 + 2.25 gives 3,75 for
        // Bakker, and Jansen starts from zero at 1.234,50. Without a reset band it would run on
        // like the grand total and show 1.238,25 for Jansen.
        sub.SetResetBand(&footer);

        report::Total& total = r_.AddTotal(TotalKind::Sum, "Uren", "TotUren");
        Band& summary = r_.AddBand(BandType::Summary, 8, "QRBand3");
        summary.AddLabel({100, 1, 40, 5}, "Totaal:");
        summary.AddTotalField({150, 1, 40, 5}, total, "#,##0.00").SetAlignment(Qt::AlignRight);

        report::AddStandardPageFooter(r_, "Zorg BV", "Noord");
    }

    // Declared before the report that points to it, so it is destroyed after the report.
    db::MemTable table_;
    Report r_;
    // Points at a band held by the report, and is null until SetUp has run. Tests use it to hang
    // further children on the detail.
    Band* detail_ = nullptr;
};

// PageLines lists a page from top to bottom and joins items at the same height with " | ", so one
// comparison covers the order of the bands, the formats and the totals. The page header can say
// "van 1" only because the page total is filled in after the layout is known.
TEST_F(HoursReport, GroupsTotalsSuppressedDetailAndItsChildren) {
    auto model = r_.Generate();
    ASSERT_EQ(model->PageCount(), 1);
    EXPECT_THAT(model->PageLines(0), ElementsAre("Urenoverzicht | Pagina 1 van 1",  //
                                                 "Datum | Cliënt | Uren",           //
                                                 "Medewerker: | Bakker",            //
                                                 "01-03-2024 | Client A | 1,50",    //
                                                 "geen uren",  // the detail is suppressed, its child prints
                                                 "04-03-2024 | Client A | 2,25",    //
                                                 "telefonisch",                     //
                                                 "Subtotaal | 3,75",                //
                                                 "Medewerker: | Jansen",            //
                                                 "01-03-2024 | Client C | 1.234,50",
                                                 "Subtotaal | 1.234,50",            //
                                                 "Totaal: | 1.238,25",              //
                                                 "Zorg BV | Datum: 02-04-2024 | Blz.: 1 | Noord"));
}

// The same report object is generated twice, which a preview followed by a print would also do.
// Totals that were not cleared in between would give 2.476,50 in the second run instead of
// 1.238,25.
TEST_F(HoursReport, EveryGenerationStartsTotalsAndGroupsAfresh) {
    int starts = 0;
    r_.BeforePrint = [&](Report&) { ++starts; };
    const QStringList first = r_.Generate()->PageLines(0);
    const QStringList second = r_.Generate()->PageLines(0);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second.contains("Totaal: | 1.238,25"));
}

// A group end shows only when the next row has a different key, yet the footer handler must still
// see the last row of its own group. Row 3 (Client A) closes Bakker and row 4 (Client C) closes
// Jansen. A cursor already moved on would give Client C for the first footer.
TEST_F(HoursReport, WalkPutsTheCursorBackAndHandlersSeeTheirRow) {
    table_.SetRecNo(3);
    QStringList footerRows;
    r_.FindBand("GroupFooter")->BeforePrint = [&](Band&, bool&) {
        footerRows << table_.FieldByName("Client").AsString();  // the last row of the group
    };
    r_.Generate();
    EXPECT_EQ(table_.RecNo(), 3);
    EXPECT_THAT(footerRows, ElementsAre("Client A", "Client C"));
}

// The detail already has the remark as its child, so this band joins the end of the chain and
// prints below the remark.
TEST_F(HoursReport, LookAheadReadsTheNextRowWithoutMovingTheCursor) {
    // A closing line per client run, decided in the handler by peeking at the next row.
    Band& end = r_.AddChild(*detail_, 5, "EndOfRun");
    auto& caption = end.AddLabel({10, 0, 100, 5}, {});
    QList<int> cursorDuringPeek;
    // Runs for all four rows, also for row 2 whose detail is suppressed. The caption is set here,
    // just before the band prints, so the engine has to read label texts after the handler and not
    // before it.
    end.BeforePrint = [&](Band&, bool& print) {
        const int before = table_.RecNo();
        // HasNextRow comes first so that the last row closes its run without peeking past the end.
        // The clients run A, B, A, C, so each row differs from the next and every row closes a
        // run.
        const bool last = !r_.HasNextRow() || r_.PeekValue("Client") != table_.FieldByName("Client").Value();
        // Stores the distance the cursor moved while peeking, which must be 0 for each of the four
        // calls.
        cursorDuringPeek << table_.RecNo() - before;
        print = last;
        caption.SetCaption("einde " + table_.FieldByName("Client").AsString() +
                           (r_.HasNextRow() ? ", volgende " + r_.PeekRow().AsString("Client") : QString()));
    };
    const QStringList lines = r_.Generate()->PageLines(0);
    EXPECT_THAT(cursorDuringPeek, ElementsAre(0, 0, 0, 0));
    QStringList ends;
    for (const QString& l : lines)
        if (l.startsWith("einde")) ends << l;
    EXPECT_THAT(ends, ElementsAre("einde Client A, volgende Client B", "einde Client B, volgende Client A",
                                  "einde Client A, volgende Client C", "einde Client C"));
    EXPECT_EQ(r_.PeekRow(1).Valid(), true);  // outside a walk it reads from the cursor
}

// A report bound to an empty table gives one page without any band, not zero pages, so callers can
// still show or print the model.
TEST_F(HoursReport, ReportWithoutRowsPrintsOneBlankPageUnlessPrintIfEmpty) {
    table_.EmptyDataSet();
    auto blank = r_.Generate();
    ASSERT_EQ(blank->PageCount(), 1);
    EXPECT_TRUE(blank->PageLines(0).isEmpty());
    EXPECT_TRUE(blank->rows.empty());

    // Now the bands that do not depend on a row appear: page header, column header, summary and
    // page footer. Group and detail bands stay away, and a sum over no rows prints as 0,00 and not
    // as an empty text.
    r_.SetPrintIfEmpty(true);
    EXPECT_THAT(r_.Generate()->PageLines(0),
                ElementsAre("Urenoverzicht | Pagina 1 van 1", "Datum | Cliënt | Uren", "Totaal: | 0,00",
                            "Zorg BV | Datum: 02-04-2024 | Blz.: 1 | Noord"));
}

// ---------------------------------------------------------------------------------------------

struct FormatCase {
    // Passed through a field of the given type, so the same suite covers dates, binary floats,
    // exact decimals and large integers.
    QVariant value;
    FieldType type;
    // Empty means that the item sets no format and the default for the field type applies: a date
    // still prints as 05-03-2024 and the decimal 2.5 as 2,5.
    QString format;
    QString expected;
};

class DisplayFormats : public ::testing::TestWithParam<FormatCase> {};

// One row, one band and one item, with no headers or footers, so the page must hold exactly the
// expected text and nothing else.
TEST_P(DisplayFormats, DataFieldPrintsTheFixedDutchNotation) {
    const FormatCase& c = GetParam();
    db::MemTable t;
    Fill(t, {{"V", c.type}}, {{c.value}});
    Report r;
    r.SetDataSet(&t);
    r.AddBand(BandType::Detail, 6).AddField({0, 0, 80, 5}, "V", c.format);
    EXPECT_THAT(r.Generate()->PageLines(0), ElementsAre(c.expected));
}

// In a format the comma stands for grouping and the dot for the decimal sign, while the output
// swaps them: "#,##0.00" turns 1234567.891 into 1.234.567,89. In date formats mm is the month and
// nn the minutes, hence 05-03-2024 14:07.
INSTANTIATE_TEST_SUITE_P(
    Report, DisplayFormats,
    ::testing::Values(FormatCase{QDate(2024, 3, 5), FieldType::Date, "dd-mm-yyyy", "05-03-2024"},
                      FormatCase{QDate(2024, 3, 5), FieldType::Date, "", "05-03-2024"},
                      FormatCase{QDateTime(QDate(2024, 3, 5), QTime(14, 7)), FieldType::DateTime, "dd-mm-yyyy hh:nn",
                                 "05-03-2024 14:07"},
                      FormatCase{1234567.891, FieldType::Float, "#,##0.00", "1.234.567,89"},
                      FormatCase{-5.5, FieldType::Float, "#,##0.00", "-5,50"},
                      FormatCase{1234.5, FieldType::Float, "€ #,##0.00", "€ 1.234,50"},
                      FormatCase{"1234.565", FieldType::Decimal, "#,##0.00", "1.234,57"},  // exact, not 1234.5649..
                      FormatCase{"2.5", FieldType::Decimal, "", "2,5"},
                      FormatCase{qint64(1234567), FieldType::LargeInt, "#,##0", "1.234.567"}));

// The field's own format is the fallback and the item's format wins over it. The value 2.25 also
// pins the rounding of a half, which goes up to 2,3; rounding to the even digit would give 2,2.
TEST(ReportFormats, FieldDisplayFormatAppliesWhenTheItemHasNone) {
    db::MemTable t;
    Fill(t, {{"Uren", FieldType::Decimal}}, {{"2.25"}});
    t.FieldByName("Uren").SetDisplayFormat("#,##0.0");
    Report r;
    r.SetDataSet(&t);
    Band& d = r.AddBand(BandType::Detail, 6);
    d.AddField({0, 0, 30, 5}, "Uren");
    d.AddField({40, 0, 30, 5}, "Uren", "0.000");
    EXPECT_THAT(r.Generate()->PageLines(0), ElementsAre("2,3 | 2,250"));
}

// Field names are resolved when the report is generated, so adding an item for an unknown field
// succeeds and Generate throws the DbError. Looking up an item by name fails at once, with a
// ReportError.
TEST(ReportFormats, UnknownFieldOrItemFailsWithItsName) {
    db::MemTable t;
    Fill(t, {{"A", FieldType::Integer}}, {{1}});
    Report r;
    r.SetDataSet(&t);
    Band& d = r.AddBand(BandType::Detail, 6, "Detail");
    d.AddField({0, 0, 30, 5}, "Missing");
    EXPECT_THROW(r.Generate(), db::DbError);
    EXPECT_THROW(d.ItemAs<report::Label>("Nope"), report::ReportError);
    EXPECT_EQ(r.Model(), nullptr);  // a failed generation leaves no model behind
}

// ---------------------------------------------------------------------------------------------

// 60 numbered rows of 10 mm: margins 10, header 20, footer 10 leave 247 mm, so 24 rows a page.
class NumberedRows : public ::testing::Test {
protected:
    // Rows 1 to 30 are in group A and 31 to 60 in group B. The group column is not printed here;
    // it serves the test that adds a group header. Band heights are round numbers so that the page
    // breaks can be worked out by hand.
    void SetUp() override {
        QVector<QVariantList> rows;
        for (int i = 1; i <= 60; ++i) rows.push_back({i, i <= 30 ? "A" : "B"});
        Fill(table_, {{"Nr", FieldType::Integer}, {"Groep", FieldType::String}}, rows);
        r_.SetDataSet(&table_);
        r_.AddBand(BandType::PageHeader, 20).AddLabel({0, 0, 50, 5}, "Kop");
        detail_ = &r_.AddBand(BandType::Detail, 10);
        detail_->AddField({0, 0, 20, 5}, "Nr");
        r_.AddBand(BandType::PageFooter, 10).AddSysData({0, 0, 50, 5}, SysDataKind::PageOfPages, "Pagina ");
    }

    // The row numbers on each page.
    std::vector<std::vector<int>> RowsPerPage(const report::PageModel& m) {
        // Gets one entry per page, also for a page without rows, so that an index into the result
        // is a page index.
        std::vector<std::vector<int>> out;
        for (int p = 0; p < m.PageCount(); ++p) {
            out.emplace_back();
            for (const QString& l : m.PageLines(p)) {
                bool ok = false;
                // Tells rows from other lines by their text: "Kop", "A" and "Pagina 1 van 3" do
                // not convert to a number and drop out. This holds as long as the row number is
                // alone on its line.
                const int n = l.toInt(&ok);
                if (ok) out.back().push_back(n);
            }
        }
        return out;
    }

    db::MemTable table_;
    Report r_;
    Band* detail_ = nullptr;
};

// 60 rows at 24 a page give 24, 24 and 12. Each footer names the total of 3, also on page 1, which
// is laid out before the total is known.
TEST_F(NumberedRows, PagesBreakWhenTheNextBandDoesNotFitAndCountXVanY) {
    auto m = r_.Generate();
    ASSERT_EQ(m->PageCount(), 3);
    const auto rows = RowsPerPage(*m);
    EXPECT_EQ(rows[0].size(), 24u);
    EXPECT_EQ(rows[1].size(), 24u);
    EXPECT_EQ(rows[2].size(), 12u);
    EXPECT_EQ(rows[1].front(), 25);
    EXPECT_EQ(rows[2].back(), 60);
    for (int p = 0; p < 3; ++p) {
        const QStringList lines = m->PageLines(p);
        EXPECT_EQ(lines.first(), "Kop");
        EXPECT_EQ(lines.last(), QStringLiteral("Pagina %1 van 3").arg(p + 1));
    }
    // The footer sits at the bottom margin whatever the page holds.
    for (const report::Primitive& prim : m->pages[2].items) {
        if (const auto* t = std::get_if<report::TextRun>(&prim); t && t->text.startsWith("Pagina")) {
            // The page is 297 mm high with a bottom margin of 10 and a footer of 10, which puts
            // the footer's top at 277. Placed straight after the 12 rows of this page it would be
            // at 10 + 20 + 120 = 150.
            EXPECT_DOUBLE_EQ(t->box.top(), 297 - 10 - 10);
        }
    }
}

// Leaving out the header must also give its room to the rows and not leave a gap. Page 1 then
// takes 26 rows, and its footer is still there, because the second switch concerns the last page
// only.
TEST_F(NumberedRows, LastPageFooterAndFirstPageHeaderCanBeSwitchedOff) {
    r_.SetPageHeaderOnFirstPage(false);
    r_.SetPageFooterOnLastPage(false);
    auto m = r_.Generate();
    EXPECT_NE(m->PageLines(0).first(), "Kop");
    EXPECT_EQ(RowsPerPage(*m)[0].size(), 26u);  // 20 mm more room: 267 / 10
    EXPECT_FALSE(m->PageLines(m->PageCount() - 1).last().startsWith("Pagina"));
}

TEST_F(NumberedRows, GroupsOnNewPagesWithTheirHeaderRepeated) {
    Band& group = r_.AddGroupHeader("Groep", 10, "Group");
    group.AddField({0, 0, 40, 5}, "Groep").SetFont({"Arial", 10, true});
    // Group A still starts on page 1: a forced new page before the very first group does not leave
    // an empty one. For B it applies although page 2 has room left after its header and 7 rows.
    group.SetForceNewPage(true);
    // The repeated header takes room like a row does. Page 1 holds the header and rows 1 to 23, so
    // page 2 repeats "A" and goes on with row 24.
    group.SetReprintOnNewPage(true);
    auto m = r_.Generate();
    // A: header + 30 rows = 31 bands: 24 on page 1, the header again + 7 on page 2. B starts page 3.
    ASSERT_EQ(m->PageCount(), 4);
    EXPECT_EQ(m->PageLines(0).at(1), "A");
    EXPECT_EQ(m->PageLines(1).at(1), "A");
    EXPECT_EQ(m->PageLines(1).at(2), "24");
    EXPECT_EQ(m->PageLines(2).at(1), "B");
    EXPECT_EQ(m->PageLines(2).at(2), "31");
    EXPECT_EQ(RowsPerPage(*m)[1].size(), 7u);
}

TEST_F(NumberedRows, CompositeNumbersPagesOverAllPartsAndRebuildsItsParts) {
    // Ten rows of 10 mm and the title fit on one page, so each copy is one page and the part
    // number equals the page index.
    table_.SetFilter("Nr <= 10");
    table_.SetFiltered(true);
    // Added after the other bands, yet it prints second, right below the page header: the type of
    // a band decides its place, not the order in which it was added.
    auto& title = r_.AddBand(BandType::Title, 10).AddLabel({0, 0, 80, 5}, {});
    report::CompositeReport c;
    int builds = 0;
    // Called at the start of each Generate. Clear has to come first, or the second generation
    // would add three copies to the three already there and Count would be 6.
    c.OnAddReports = [&](report::CompositeReport& self) {
        ++builds;
        self.Clear();
        self.AddCopies(r_, 3);
    };
    // The copies share one report object, so the text that differs per copy is set when its turn
    // comes. CurrentPart counts from 0 during the walk and is -1 outside it. The handler refers to
    // locals of this test, so r_ must not be generated after they are gone.
    r_.BeforePrint = [&](Report&) { title.SetCaption(QStringLiteral("Week %1").arg(c.CurrentPart() + 1)); };
    auto m = c.Generate();
    ASSERT_EQ(m->PageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(m->PageLines(p).at(1), QStringLiteral("Week %1").arg(p + 1));
        EXPECT_EQ(m->PageLines(p).last(), QStringLiteral("Pagina %1 van 3").arg(p + 1));
        EXPECT_EQ(m->pages[static_cast<size_t>(p)].part, p);
    }
    c.Generate();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.CurrentPart(), -1);
}

// A cover page before the rows: numbered on from the cover (the whole document), or counted in
// the total only, the rows' pages numbered from 1.
TEST_F(NumberedRows, CompositeNumbersFromTheCoverOrWithinEachPart) {
    // 40 rows take two pages (24 and 16), which makes three with the cover.
    table_.SetFilter("Nr <= 40");
    table_.SetFiltered(true);
    Report cover;
    cover.AddBand(BandType::Title, 30).AddLabel({0, 0, 80, 5}, "Voorblad");
    struct Case {
        report::PageNumbering numbering;
        QStringList footers;  // the rows' pages
    };
    const Case cases[] = {
        {report::PageNumbering::Document, {"Pagina 2 van 3", "Pagina 3 van 3"}},
        {report::PageNumbering::WithinPart, {"Pagina 1 van 3", "Pagina 2 van 3"}},
    };
    // The same two reports serve both cases and only the composite is new, so numbering from the
    // first case must not linger in the parts. The total is 3 either way; only the first number
    // differs.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.numbering));
        report::CompositeReport doc;
        doc.Add(cover);
        doc.Add(r_);
        doc.SetNumbering(c.numbering);
        auto m = doc.Generate();
        ASSERT_EQ(m->PageCount(), 3);
        // The cover has no page footer of its own and must not borrow the one from the rows'
        // report.
        EXPECT_EQ(m->PageLines(0), QStringList{"Voorblad"});
        EXPECT_EQ(m->PageLines(1).last(), c.footers[0]);
        EXPECT_EQ(m->PageLines(2).last(), c.footers[1]);
    }
}

// ---------------------------------------------------------------------------------------------

TEST(ReportChildren, ChildDecidesItselfUnlessItFollowsItsParent) {
    db::MemTable t;
    Fill(t, {{"N", FieldType::Integer}}, {{1}, {2}, {3}});
    Report r;
    r.SetDataSet(&t);
    Band& d = r.AddBand(BandType::Detail, 5);
    d.AddField({0, 0, 20, 4}, "N");
    // Row by row: on 1 the detail is suppressed but a and b print; on 2 only the detail prints; on
    // 3 all three do. That gives a, b, 2, 3, a, b.
    d.BeforePrint = [&](Band&, bool& p) { p = t.FieldByName("N").AsInteger() != 1; };
    Band& a = r.AddChild(d, 5);
    a.AddLabel({10, 0, 20, 4}, "a");
    a.BeforePrint = [&](Band&, bool& p) { p = t.FieldByName("N").AsInteger() != 2; };
    Band& b = r.AddChild(d, 5);  // under a: the end of the chain
    b.AddLabel({20, 0, 20, 4}, "b");
    // The parent is a, the band above it in the chain, and not the detail. Without this b has no
    // handler to stop it and would also print on row 2, where a is suppressed.
    b.SetFollowsParent(true);
    EXPECT_EQ(a.Child(), &b);
    EXPECT_THAT(r.Generate()->PageLines(0), ElementsAre("a", "b", "2", "3", "a", "b"));
}

// The handler leaves print alone, so only the disabled state can keep the band off the page. The
// walk itself goes on and the summary still prints.
TEST(ReportChildren, DisabledBandNeitherPrintsNorRunsItsHandler) {
    db::MemTable t;
    Fill(t, {{"N", FieldType::Integer}}, {{1}});
    Report r;
    r.SetDataSet(&t);
    Band& d = r.AddBand(BandType::Detail, 5);
    d.AddField({0, 0, 20, 4}, "N");
    bool ran = false;
    d.BeforePrint = [&](Band&, bool&) { ran = true; };
    d.SetEnabled(false);
    r.AddBand(BandType::Summary, 5).AddLabel({0, 0, 20, 4}, "einde");
    EXPECT_THAT(r.Generate()->PageLines(0), ElementsAre("einde"));
    EXPECT_FALSE(ran);
}

// ---------------------------------------------------------------------------------------------

TEST(ReportTotals, KindsOverExactDecimalsDatesAndHandlerValues) {
    db::MemTable t;
    // The second row has a NULL for N, which separates counting values from counting rows, and its
    // date is the earliest, so Min cannot pass by taking the first row.
    Fill(t, {{"Bedrag", FieldType::Decimal}, {"Datum", FieldType::Date}, {"N", FieldType::Integer}},
         {{"0.10", QDate(2024, 5, 3), 4}, {"0.20", QDate(2023, 1, 9), QVariant()}, {"-0.05", QDate(2024, 1, 1), 1}});
    Report r;
    r.SetDataSet(&t);
    // The references are used after further totals have been added, so adding one must not move
    // those already there.
    auto& sum = r.AddTotal(TotalKind::Sum, "Bedrag");
    auto& count = r.AddTotal(TotalKind::Count, "N");  // NULL does not count
    // An empty field name counts rows, NULL or not: 3 here, against 2 for the count on N.
    auto& rows = r.AddTotal(TotalKind::Count, QString());
    auto& first = r.AddTotal(TotalKind::Min, "Datum");
    auto& last = r.AddTotal(TotalKind::Max, "Datum");
    // NULL stays out of the divisor as well: (4 + 1) / 2 = 2.5, where dividing by the three rows
    // would give 1.7.
    auto& average = r.AddTotal(TotalKind::Average, "N");
    // The function is evaluated per row with the cursor on that row. An empty QVariant adds
    // nothing, so the sum is 8 + 2 = 10.
    auto& doubled = r.AddTotal(TotalKind::Sum, [&]() -> QVariant {
        return t.FieldByName("N").IsNull() ? QVariant() : QVariant(t.FieldByName("N").AsInteger() * 2);
    });
    // There is no detail band at all: totals are gathered from the walk over the rows, not from
    // what is printed.
    Band& s = r.AddBand(BandType::Summary, 5);
    s.AddTotalField({0, 0, 20, 4}, sum, "#,##0.00");
    s.AddTotalField({25, 0, 10, 4}, count);
    s.AddTotalField({40, 0, 10, 4}, rows);
    s.AddTotalField({55, 0, 25, 4}, first, "dd-mm-yyyy");
    s.AddTotalField({85, 0, 25, 4}, last, "dd-mm-yyyy");
    s.AddTotalField({115, 0, 20, 4}, average, "0.0");
    s.AddTotalField({140, 0, 20, 4}, doubled).SetPrefix("x2: ");
    EXPECT_THAT(r.Generate()->PageLines(0), ElementsAre("0,25 | 2 | 3 | 09-01-2023 | 03-05-2024 | 2,5 | x2: 10"));
    EXPECT_EQ(sum.Value(), QVariant("0.25"));  // exact, not 0.25000000000000006
}

// ---------------------------------------------------------------------------------------------

TEST(ReportMemo, LongTextRunsOverPagesUnderThePageHeaderWithTabsKept) {
    // The information print: a report without data, one title band holding the whole text.
    QStringList text;
    for (int i = 1; i <= 150; ++i) text << QStringLiteral("Regel %1\tkolom").arg(i, 3, 10, QLatin1Char('0'));
    Report r;
    Band& header = r.AddBand(BandType::PageHeader, 12);
    header.AddLabel({0, 0, 100, 6}, "Bericht").SetFont({"Calibri", 12, true});
    header.AddSysData({150, 0, 40, 6}, SysDataKind::PageNumber, "Blz.: ");
    // The band is 10 mm high and is not told that it may split. It has to run on over the pages
    // anyway, because its stretched text is taller than any page.
    r.AddBand(BandType::Title, 10).AddMemo({0, 0, 190, 10}, text.join('\n'), "QRMemo1").SetFont({"Calibri", 11});
    auto m = r.Generate();
    // With more than two pages there is at least one that is both a continuation and continued
    // itself.
    ASSERT_GT(m->PageCount(), 2);
    QStringList body;
    for (int p = 0; p < m->PageCount(); ++p) {
        QStringList lines = m->PageLines(p);
        // Takes the page header off, so that what remains of all pages can be compared with the
        // source text as a whole. That comparison fails on a line that is lost, doubled or cut at
        // a page break, and on a tab that is replaced.
        EXPECT_EQ(lines.takeFirst(), QStringLiteral("Bericht | Blz.: %1").arg(p + 1));
        ASSERT_FALSE(lines.isEmpty()) << "page " << p + 1;
        body << lines;
    }
    EXPECT_EQ(body, text);
}

// Texts stored with a lone CR between lines (and two CRs before each entry) break there, in a
// child band that stretches over the pages.
TEST(ReportMemo, ALoneCarriageReturnBreaksTheLineAndTheChildStretchesOverPages) {
    QStringList entries;
    for (int i = 1; i <= 90; ++i) entries << QStringLiteral("Toelichting %1").arg(i);
    const QString stored = QStringLiteral("\r\r") + entries.join(QStringLiteral("\r\r"));
    Report r;
    Band& header = r.AddBand(BandType::PageHeader, 8);
    header.AddLabel({0, 0, 100, 6}, "Kop");
    Band& title = r.AddBand(BandType::Title, 6);
    title.AddLabel({0, 0, 100, 5}, "Toelichtingen:");
    Band& child = r.AddChild(title, 6);
    child.SetAllowSplit(true);
    child.AddMemo({0, 0, 190, 5}, stored).SetFont({"Calibri", 11});
    // Hangs below the stretching child, so it must wait until the last line of the memo has
    // printed and then follow on that page.
    r.AddChild(child, 6).AddLabel({0, 0, 100, 5}, "Einde");
    auto m = r.Generate();
    ASSERT_GT(m->PageCount(), 1);
    QStringList body;
    for (int p = 0; p < m->PageCount(); ++p) {
        QStringList lines = m->PageLines(p);
        EXPECT_EQ(lines.takeFirst(), "Kop") << "page " << p + 1;
        body << lines;
    }
    EXPECT_EQ(body.takeFirst(), "Toelichtingen:");
    EXPECT_EQ(body.takeLast(), "Einde");
    // The dump leaves blank lines out, so this equality cannot show whether they took room; the
    // page count does. Two pages offer 2 x 269 mm, enough for 90 lines of up to about 5.8 mm,
    // while the 181 lines with the blank ones need more at this font size.
    EXPECT_EQ(body, entries);
    // Each entry's blank line keeps its room: the CRs are line breaks, not dropped.
    EXPECT_GT(m->PageCount(), 2);
}

TEST(ReportMemo, WrapsAtWordsWithinItsWidthAndBreaksOverlongWords) {
    const QString sentence =
        "De cliënt is op dinsdag gebeld over de voortgang van het traject en de afspraken voor volgende week; "
        "Onafgebrokenwoordzonderspatiesdatlangerisdandebreedte past niet.";
    Report r;
    auto& memo = r.AddBand(BandType::Title, 5).AddMemo({0, 0, 40, 5}, sentence);
    const QStringList lines = r.Generate()->PageLines(0);
    ASSERT_GT(lines.size(), 4);
    report::TextMeasure measure;
    // The small margin absorbs floating point error only. The measure is the public one with the
    // report's default font, which the memo uses because it sets none.
    for (const QString& l : lines) EXPECT_LE(measure.Width(r.DefaultFont(), l), 40.0 + 1e-6) << l.toStdString();
    // Nothing lost or reordered; lines end at blanks except inside the word that is too long.
    EXPECT_EQ(lines.join(QString()).remove(' '), QString(sentence).remove(' '));
    const QString longWord = "Onafgebrokenwoordzonderspatiesdatlangerisdandebreedte";
    const QStringList words = sentence.split(' ');
    int fragments = 0;
    for (const QString& l : lines) {
        for (const QString& token : l.split(' ')) {
            // Whole words of the sentence need no check. The long word counts as whole too, so if
            // it were left unbroken there would be no fragments and the check for at least two
            // would fail.
            if (words.contains(token)) continue;
            EXPECT_TRUE(longWord.contains(token)) << token.toStdString();
            ++fragments;
        }
    }
    EXPECT_GE(fragments, 2);
    memo.SetAutoStretch(false);  // then the item's own height holds one line only
    EXPECT_EQ(r.Generate()->PageLines(0), QStringList{lines.first()});
}

struct SplitCase {
    bool allowSplit;
    // Memo lines only; the title on the same page is added in the test.
    int linesOnFirstPage;
};

class BandAtPageEnd : public ::testing::TestWithParam<SplitCase> {};

TEST_P(BandAtPageEnd, MovesWholeUnlessItMaySplit) {
    Report r;
    report::TextMeasure measure;
    const double line = measure.LineHeight(r.DefaultFont());
    // A title that leaves room for one memo line only.
    r.AddBand(BandType::Title, 277 - 1.5 * line).AddLabel({0, 0, 50, 5}, "Titel");
    Band& d = r.AddBand(BandType::Summary, 5);
    d.AddMemo({0, 0, 100, 5}, "een\ntwee\ndrie\nvier\nvijf");
    // With splitting the five lines divide as 1 and 4. Without it the first page keeps just the
    // title and all five move on.
    d.SetAllowSplit(GetParam().allowSplit);
    auto m = r.Generate();
    ASSERT_EQ(m->PageCount(), 2);
    EXPECT_EQ(m->PageLines(0).size(), 1 + GetParam().linesOnFirstPage);
    EXPECT_EQ(m->PageLines(1).size(), 5 - GetParam().linesOnFirstPage);
    EXPECT_EQ(m->PageLines(1).last(), "vijf");
}

INSTANTIATE_TEST_SUITE_P(Report, BandAtPageEnd, ::testing::Values(SplitCase{false, 0}, SplitCase{true, 1}));

// A summary of three lines that finds room for two at the end of the page: kept together it moves
// to the next page whole; the handlers run in the same order either way; a chain taller than a
// page brings no empty page.
TEST(Report, KeepTogetherMovesTheWholeChain) {
    struct Case {
        const char* name;
        // Set on the first band of the chain only, and it has to hold for the children below it.
        bool keep;
        double lineHeight;
        // The title leaves 13 mm. At 6 mm a band two fit and the third moves on, and the chain of
        // 18 mm moves as a whole. At 100 mm the chain of 300 mm fits on no page, so it starts on
        // page 2 with two bands and ends on page 3.
        int pages;
        QStringList firstPage;
    };
    const Case cases[] = {
        {"split between its bands", false, 6, 2, {"Titel", "Totaal", "Uren 7:20"}},
        {"kept together", true, 6, 2, {"Titel"}},
        {"taller than a page: no empty page", true, 100, 3, {"Titel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report r;
        r.AddBand(BandType::Title, 277 - 13).AddLabel({0, 0, 50, 5}, "Titel");
        Band& sum = r.AddBand(BandType::Summary, c.lineHeight, "som");
        sum.AddLabel({0, 0, 50, 5}, "Totaal");
        Band& one = r.AddChild(sum, c.lineHeight, "een");
        one.AddLabel({0, 0, 50, 5}, "Uren 7:20");
        Band& two = r.AddChild(one, c.lineHeight, "twee");
        two.AddLabel({0, 0, 50, 5}, "Gemiddeld 0:47");
        sum.SetKeepTogether(c.keep);
        QStringList order;
        // Keeping a chain together requires its height before the first band is placed. The
        // recorded order shows that this does not run a handler twice or bunch the "voor" calls
        // ahead of the "na" calls.
        for (Band* b : {&sum, &one, &two}) {
            b->BeforePrint = [&order](Band& band, bool&) { order << "voor " + band.Name(); };
            b->AfterPrint = [&order](Band& band, bool) { order << "na " + band.Name(); };
        }
        auto m = r.Generate();
        ASSERT_EQ(m->PageCount(), c.pages);
        EXPECT_EQ(m->PageLines(0), c.firstPage);
        EXPECT_EQ(m->PageLines(c.pages - 1).last(), "Gemiddeld 0:47");
        EXPECT_EQ(order, (QStringList{"voor " + sum.Name(), "na " + sum.Name(), "voor " + one.Name(), "na " + one.Name(),
                                      "voor " + two.Name(), "na " + two.Name()}));
    }
}

// ---------------------------------------------------------------------------------------------

TEST(ReportItems, ChecksImagesShapesAndStretchedBackgrounds) {
    db::MemTable t;
    Fill(t, {{"Actief", FieldType::Boolean}, {"Tekst", FieldType::Memo}}, {{true, "a\nb\nc"}, {false, "d"}});
    // Twice as wide as high, against a picture item of 20 by 12 mm, so keeping the proportions
    // leaves height over.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    Report r;
    r.SetDataSet(&t);
    Band& d = r.AddBand(BandType::Detail, 12);
    d.SetColor(report::LineShade());
    d.AddCheckBox({0, 0, 4, 4}).SetDataField("Actief");
    d.AddMemo({10, 0, 80, 5}).SetDataField("Tekst");
    // Without stretching the frame would stay 12 mm high while the band around it grows.
    d.AddShape({100, 0, 20, 12}, report::ShapeKind::Rectangle).SetStretchToBand(true);
    r.AddBand(BandType::Summary, 20).AddPicture({0, 0, 20, 12}, logo).SetCenter(true);
    auto m = r.Generate();
    EXPECT_THAT(m->PageLines(0), ElementsAre("[x] | a", "b", "c", "[ ] | d", "[image]"));
    // The first band grew to its three memo lines (keeping the 7 mm below the memo); the
    // background and the framed box grew with it, the second band kept its height.
    const auto& items = m->pages[0].items;
    const double line = report::TextMeasure().LineHeight(r.DefaultFont());
    // Primitives come in drawing order: the background first, so that it lies under the rest, then
    // the items as they were added. Item 0 is the background, 1 the check box, 2 to 4 the memo
    // lines, 5 the frame and 6 the background of the second row. std::get throws if an entry is of
    // another kind.
    const auto& bg = std::get<report::BoxRun>(items.at(0));
    const auto& box = std::get<report::BoxRun>(items.at(5));
    EXPECT_NEAR(bg.rect.height(), 3 * line + 7, 1e-6);
    EXPECT_NEAR(box.rect.height(), bg.rect.height(), 1e-6);
    const auto& secondBg = std::get<report::BoxRun>(items.at(6));
    EXPECT_NEAR(secondBg.rect.top(), bg.rect.bottom(), 1e-6);
    EXPECT_NEAR(secondBg.rect.height(), 12, 1e-6);
    const auto& image = std::get<report::ImageRun>(items.back());
    // 40 by 20 pixels scaled to a width of 20 mm gives a height of 10. The remaining 2 mm are
    // divided above and below, hence the top 1 mm into the band.
    EXPECT_NEAR(image.rect.width(), 20, 1e-6);  // 2:1 kept, centred vertically
    EXPECT_NEAR(image.rect.height(), 10, 1e-6);
    EXPECT_NEAR(image.rect.top(), secondBg.rect.bottom() + 1, 1e-6);
}

TEST(ReportFonts, FormFontsMapToInstalledMetricCompatibleFamilies) {
    EXPECT_EQ(report::MappedFamily("Calibri"), "Carlito");
    // MappedFamily gives only a name. QFontInfo reports the family Qt really resolved, so this
    // also fails when the font is not installed and Qt falls back to another.
    EXPECT_EQ(QFontInfo(report::MakeQFont({"Calibri", 11})).family(), "Carlito");
    EXPECT_EQ(report::MappedFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(report::MappedFamily("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(report::MappedFamily("No Such Font"), "Liberation Sans");
    EXPECT_EQ(QFontInfo(report::MakeQFont({"Arial", 10})).family(), "Liberation Sans");
}

// A Calibri line is as wide as Calibri draws it: the sum of Calibri's advance widths (units of
// 2048 per em), not Arial's, and neither kerning ("Te") nor ligatures change it.
TEST(ReportFonts, CalibriLineKeepsItsWidth) {
    struct Case {
        const char* text;
        // Sum of the advances of the single characters. For the second text that is four digits, a
        // blank, a, e, o, a blank, T and e, with nothing taken off for the pair "Te".
        int units;
    };
    const Case cases[] = {
        {"0123456789", 10 * 1038},
        {"2024 aeo Te", 4 * 1038 + 463 + 981 + 1019 + 1080 + 463 + 998 + 1019},
    };
    report::TextMeasure m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (double points : {9.0, 11.0, 14.0}) {
            // Units / 2048 gives ems, times the point size gives points, and 72 points make an
            // inch. Ten digits at 11 pt: 10380 / 2048 x 11 = 55.75 pt, or 19.67 mm.
            const double expected = c.units / 2048.0 * points * report::kMmPerInch / 72;
            EXPECT_NEAR(m.Width({"Calibri", points}, c.text), expected, 0.01) << points << " pt";
        }
    }
    // Arial's digits are wider by a tenth: the two are never confused.
    EXPECT_GT(m.Width({"Arial", 11}, "0123456789") - m.Width({"Calibri", 11}, "0123456789"), 1.5);
}

}  // namespace
