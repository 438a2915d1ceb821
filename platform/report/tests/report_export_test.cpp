// Tests of the exports, the PDF page setup and the preview's placement, over in-memory tables.
#include "platform/report/composite_report.h"
#include "platform/report/exports.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/ui/modal_driver.h"

#include "platform/report/tests/report_test_util.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using db::FieldType;
using report::Band;
using report::BandType;
using report::ExportFormat;
using report::Report;
using reporttest::Fill;

namespace {

// Two parts of 30 rows (two pages each) with a title block in the page header.
class TwoPartDocument : public ::testing::Test {
protected:
    // Builds one table and feeds it to both reports with the same bands, so the two parts differ
    // only in title text and orientation. Line and page counts in the tests below can then be
    // traced back to one of the two.
    void SetUp() override {
        QVector<QVariantList> rows;
        // The name holds a comma for the CSV quoting and an ampersand and angle brackets for the
        // HTML escaping. Row 1 becomes "Naam, 1 & <co>" with amount 1000.5.
        for (int i = 1; i <= 30; ++i) rows.push_back({i, QStringLiteral("Naam, %1 & <co>").arg(i), i * 1000.5});
        Fill(table_, {{"Nr", FieldType::Integer}, {"Naam", FieldType::String}, {"Bedrag", FieldType::Float}}, rows);
        for (Report* r : {&a_, &b_}) {
            r->SetDataSet(&table_);
            Band& h = r->AddBand(BandType::PageHeader, 12);
            // The braces in one title and the backslash in the other are the characters RTF gives
            // a meaning to, so both must come out escaped there. The bold font is what the HTML
            // test looks for as a <b> element.
            h.AddLabel({0, 0, 100, 5}, r == &a_ ? "Deel A {1}" : "Deel B \\2").SetFont({"Calibri", 12, true});
            h.AddLabel({0, 6, 20, 5}, "Nr");
            h.AddLabel({150, 6, 40, 5}, "Bedrag").SetAlignment(Qt::AlignRight);
            Band& d = r->AddBand(BandType::Detail, 12);
            d.AddField({0, 0, 20, 5}, "Nr");
            d.AddField({25, 0, 100, 5}, "Naam");
            d.AddField({150, 0, 40, 5}, "Bedrag", "€ #,##0.00").SetAlignment(Qt::AlignRight);
            r->AddBand(BandType::PageFooter, 8).AddSysData({0, 0, 40, 5}, report::SysDataKind::PageOfPages);
        }
        // A landscape page is lower and holds fewer 12-high detail rows, so this part needs more
        // pages than the portrait one; the CSV test counts on more than four in total.
        b_.SetOrientation(QPageLayout::Landscape);
        doc_.Add(a_);
        doc_.Add(b_);
        doc_.SetTitle("Twee delen");
    }

    // Members are destroyed in reverse order, so the table outlives the reports that hold a
    // pointer to it, and the composite goes before the reports added to it.
    db::MemTable table_;
    Report a_, b_;
    report::CompositeReport doc_;
    QTemporaryDir dir_;
};

TEST_F(TwoPartDocument, CsvQuotesAndTakesEachPartsHeaderFromItsFirstPage) {
    auto m = doc_.Generate();
    ASSERT_GT(m->PageCount(), 4);
    const QByteArray csv = report::CsvText(*m);
    // The text opens with the three-byte UTF-8 mark, which mid(3) below cuts off so that the first
    // line can be compared literally.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(lines.count("Deel A {1}"), 1);
    EXPECT_EQ(lines.count("Deel B \\2"), 1);
    // Once per part: the column titles repeat in the page header of each page, but only the header
    // of a part's first page may reach the CSV.
    EXPECT_EQ(lines.count("Nr,Bedrag"), 2);
    EXPECT_EQ(lines[0], "Deel A {1}");
    EXPECT_EQ(lines[2], "1,\"Naam, 1 & <co>\",\"€ 1.000,50\"");
    EXPECT_EQ(lines.filter(QRegularExpression("^\\d+ van \\d+$")).size(), m->PageCount());  // footers stay
}

TEST_F(TwoPartDocument, CsvTakesAPartsHeaderFromEveryPageWhenItAsks) {
    // The report is changed after SetUp added it, so this also relies on the composite using the
    // report itself and not a copy taken by Add.
    b_.SetCsvPageHeaderEveryPage(true);
    auto m = doc_.Generate();
    int pagesB = 0;
    for (const report::Page& p : m->pages) pagesB += p.part == 1;
    // With a single page, "every page" and "first page" would give the same count and the test
    // would prove nothing.
    ASSERT_GT(pagesB, 1);
    const QStringList lines = QString::fromUtf8(report::CsvText(*m).mid(3)).split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(lines.count("Deel A {1}"), 1);
    EXPECT_EQ(lines.count("Deel B \\2"), pagesB);
}

TEST_F(TwoPartDocument, HtmlAndRtfCarryEveryPageEscaped) {
    auto m = doc_.Generate();
    const QString html = QString::fromUtf8(report::HtmlText(*m));
    EXPECT_EQ(html.count("<table class=\"page\""), m->PageCount());
    EXPECT_TRUE(html.contains("<td>Naam, 1 &amp; &lt;co&gt;</td>"));
    EXPECT_TRUE(html.contains("<td style=\"text-align:right\">€ 1.000,50</td>"));
    EXPECT_TRUE(html.contains("<td><b>Deel A {1}</b></td>"));

    const QByteArray rtf = report::RtfText(*m);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    // In the RTF bytes each brace has one backslash before it, and the title's single backslash is
    // doubled; the C++ literals double these once more.
    EXPECT_TRUE(rtf.contains("Deel A \\{1\\}"));
    EXPECT_TRUE(rtf.contains("Deel B \\\\2"));
    EXPECT_TRUE(rtf.contains("\\u8364?"));  // €
    EXPECT_TRUE(rtf.contains("\\tqr\\tx"));  // right-aligned amounts on a right tab
    const int partAPages = static_cast<int>(std::count_if(m->pages.begin(), m->pages.end(), [](const report::Page& p) { return p.part == 0; }));
    // N pages have N - 1 boundaries, and the one between the parts is a section break. With five
    // pages that leaves three \page marks and one \sect.
    EXPECT_EQ(rtf.count("\\page\n"), m->PageCount() - 2);  // the landscape part starts a section instead
    EXPECT_EQ(rtf.count("\\sect\\sectd"), 1);
    EXPECT_EQ(rtf.count("\\lndscpsxn"), 1);
    EXPECT_GT(partAPages, 1);
    // Braces balance: the document parses as one group.
    int depth = 0;
    bool escaped = false;
    for (char c : rtf) {
        // The character after a backslash is skipped before anything else is tested. So \{ does
        // not count as an opening brace, while in \\{ the second backslash is consumed and the
        // brace does count.
        if (escaped) { escaped = false; continue; }
        if (c == '\\') escaped = true;
        else if (c == '{') ++depth;
        else if (c == '}') --depth;
        // A negative depth means a group was closed before it was opened, which the final sum
        // alone could miss.
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}

TEST_F(TwoPartDocument, PdfPagesKeepTheirPartsOrientation) {
    const QString path = dir_.filePath("delen.pdf");
    doc_.SavePDF(path);
    auto m = doc_.Model();
    // With a page range, pdfinfo prints a numbered size line for each page, the form the
    // expression below matches; without one it gives a single unnumbered size.
    const QString info = QString::fromUtf8(reporttest::Run("pdfinfo", {"-f", "1", "-l", QString::number(m->PageCount()), path}));
    int portrait = 0, landscape = 0;
    const QRegularExpression size("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts \\(A4\\)");
    for (const QString& line : info.split('\n')) {
        const auto match = size.match(line);
        if (!match.hasMatch()) continue;
        // Sizes are width by height in points, so A4 portrait is about 595 x 842 and landscape the
        // reverse.
        if (match.captured(1).toDouble() < match.captured(2).toDouble()) ++portrait;
        else ++landscape;
    }
    int expectA = 0;
    for (const auto& p : m->pages) expectA += p.part == 0;
    EXPECT_EQ(portrait, expectA) << info.toStdString();
    EXPECT_EQ(landscape, m->PageCount() - expectA);
    EXPECT_TRUE(info.contains("Title:           Twee delen"));
    const QStringList pages = reporttest::PdfPages(path);
    // Asserted rather than expected, because the next line takes the last page and needs one to
    // exist.
    ASSERT_EQ(pages.size(), m->PageCount());
    // Both numbers are filled by one arg call. The footer of the last page must count over the
    // whole document, not within its part.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("%1 van %1").arg(m->PageCount())));
}

class ExportFailure : public ::testing::TestWithParam<ExportFormat> {};

TEST_P(ExportFailure, UnwritableFileRaisesReportErrorNamingIt) {
    db::MemTable t;
    Fill(t, {{"A", FieldType::Integer}}, {{1}});
    Report r;
    r.SetDataSet(&t);
    r.AddBand(BandType::Detail, 5).AddField({0, 0, 10, 5}, "A");
    // The parent folders do not exist, so the file cannot be created. The suffix follows the
    // format, which lets the same name be looked up in the message.
    const QString path = QDir::tempPath() + "/no/such/folder/out." + report::ExportSuffix(GetParam());
    try {
        r.Export(GetParam(), path);
        // Reached only when Export returns normally; without it a silently ignored failure would
        // pass.
        ADD_FAILURE() << "no error";
    } catch (const report::ReportError& e) {
        EXPECT_TRUE(e.Message().contains("out." + report::ExportSuffix(GetParam()))) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Report, ExportFailure,
                         ::testing::Values(ExportFormat::Pdf, ExportFormat::Xlsx, ExportFormat::Csv, ExportFormat::Html,
                                           ExportFormat::Rtf));

// ---------------------------------------------------------------------------------------------

struct PlacementCase {
    QSize screen;
    bool maximised;
    // Compared only when the preview is not maximised; the maximised cases leave it empty.
    QRect geometry;
};

class PreviewPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PreviewPlacement, CentredAt1100By690WhenItFitsElseMaximised) {
    const auto p = report::PlacePreview(GetParam().screen);
    EXPECT_EQ(p.maximised, GetParam().maximised);
    if (!p.maximised) {
        EXPECT_EQ(p.geometry, GetParam().geometry);
    }
}

// Centring halves the space left over: on 1920 x 1080 that is (1920 - 1100) / 2 = 410 and (1080 -
// 690) / 2 = 195. A screen of exactly 1100 x 690 still fits, at 0,0, while one pixel less in
// either direction maximises.
INSTANTIATE_TEST_SUITE_P(Report, PreviewPlacement,
                         ::testing::Values(PlacementCase{{1920, 1080}, false, {410, 195, 1100, 690}},
                                           PlacementCase{{1100, 690}, false, {0, 0, 1100, 690}},
                                           PlacementCase{{1366, 768}, false, {133, 39, 1100, 690}},
                                           PlacementCase{{1099, 900}, true, {}},
                                           PlacementCase{{1280, 689}, true, {}}));

TEST(ReportPreview, NothingIsShownForADocumentWithoutPages) {
    // Declared before the driver and so destroyed after it, which keeps the failure reporter in
    // place until the driver is gone.
    reporttest::UiFailures failures;
    ui::ModalDriver driver;  // any preview shown would be an unexpected dialog
    report::CompositeReport empty;
    empty.Preview();
    EXPECT_EQ(driver.Shown(), 0);
}

TEST(ReportPreview, OpensAtTheReportsZoomAndRendersThePage) {
    reporttest::UiFailures failures;
    db::MemTable t;
    Fill(t, {{"A", FieldType::Integer}}, {{1}});
    Report r;
    r.SetDataSet(&t);
    r.AddBand(BandType::Detail, 5).AddField({0, 0, 10, 5}, "A");
    ui::ModalDriver driver;
    double pageWidthDpi = 0;
    double wholePageDpi = 0;
    // The handler is registered before Preview and runs while the form is open. It must close the
    // form itself, and what it measures goes into outer variables for the checks afterwards.
    driver.Expect("FPreview", [&](ui::Form& f) {
        auto& p = dynamic_cast<report::PreviewForm&>(f);
        pageWidthDpi = p.Dpi();
        EXPECT_EQ(p.PageCaption(), "Pagina 1 van 1");
        // There is only one page, so there is no next one to go to.
        EXPECT_FALSE(ui::drive::Find<QWidget>(&f, "BNext")->isEnabled());
        ui::drive::Choose(ui::drive::Find<QComboBox>(&f, "CBZoom"), "Hele pagina");
        wholePageDpi = p.Dpi();
        ui::drive::Click(&f, "BClose");
    });
    r.Preview();
    EXPECT_GT(pageWidthDpi, wholePageDpi);  // the width is the larger zoom on a wide window

    // Opening at this zoom must give the same resolution as choosing it in the open form did
    // above.
    r.SetZoom(report::PreviewZoom::WholePage);
    driver.Expect("FPreview", [&](ui::Form& f) {
        EXPECT_DOUBLE_EQ(dynamic_cast<report::PreviewForm&>(f).Dpi(), wholePageDpi);
        ui::drive::CloseWindow(&f);
    });
    r.Preview();
}

// What the preview-start hook changes is in the preview's model and in the export after it, and
// the page count of a composite counts the parts the hook adds.
TEST(ReportPreview, TheStartHookRunsBeforeThePagesAreComputed) {
    reporttest::UiFailures failures;
    Report cover, plan;
    cover.AddBand(BandType::Title, 10).AddLabel({0, 0, 50, 5}, "Voorblad");
    Band& h = plan.AddBand(BandType::PageHeader, 6);
    h.AddSysData({0, 0, 30, 5}, report::SysDataKind::PageNumber, "Pagina ");
    h.AddSysData({40, 0, 30, 5}, report::SysDataKind::PageCount, "van ");
    // The reference points at a label inside plan, which lets the hook change its caption later,
    // right before the pages are made.
    report::Label& signer = plan.AddBand(BandType::Title, 10).AddLabel({0, 0, 80, 5}, "Naam:", "QRSigner");
    report::CompositeReport doc;
    // At first the document has one part. The hook puts the cover in front, so plan moves to page
    // 2 of 2, which the "Pagina 2" and "van 2" checks below can only find if the hook ran first.
    doc.Add(plan);
    int calls = 0;
    doc.OnPreviewStart = [&](report::Document& d) {
        ++calls;
        EXPECT_FALSE(d.Generating());
        signer.SetCaption("Ondertekend door Els");
        doc.Clear();
        doc.Add(cover);
        doc.Add(plan);
    };
    ui::ModalDriver driver;
    QString shown;
    driver.Expect("FPreview", [&](ui::Form& f) {
        shown = dynamic_cast<report::PreviewForm&>(f).Model().TextDump();
        ui::drive::CloseWindow(&f);
    });
    doc.Preview();
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(shown.toStdString(), ::testing::HasSubstr("Ondertekend door Els"));
    EXPECT_THAT(shown.toStdString(), ::testing::HasSubstr("Pagina 2"));
    EXPECT_THAT(shown.toStdString(), ::testing::HasSubstr("van 2"));
    EXPECT_EQ(doc.Model()->TextDump(), shown);  // what a PDF export after the preview writes
    doc.Generate();
    EXPECT_EQ(calls, 1);  // a plain generation asks nothing
}

TEST(ReportPreview, FitsThePageToTheAreaItHasWhenShown) {
    reporttest::UiFailures failures;
    db::MemTable t;
    Fill(t, {{"A", FieldType::Integer}}, {{1}});
    Report r;
    r.SetDataSet(&t);
    r.AddBand(BandType::Detail, 5).AddField({0, 0, 10, 5}, "A");
    report::PreviewForm f(r.Generate());
    // Read before the event loop runs: a later resize by the platform would hide a page fitted
    // to the area's size from before the window was laid out.
    f.show();
    auto* pages = ui::drive::Find<QScrollArea>(&f, "SAPages");
    // maximumViewportSize is the viewport without scroll bars, so the width of the vertical bar is
    // subtracted below: a 1080 wide area with a 16 wide bar should hold a page of about 1064.
    const int width = pages->maximumViewportSize().width();
    EXPECT_GT(width, 500);
    EXPECT_NEAR(pages->widget()->minimumWidth(), width - pages->verticalScrollBar()->sizeHint().width(), 2);
}

// The preview offers the exports its report names, and all of them when it names none.
TEST(ReportPreview, OffersOnlyTheReportsOwnExports) {
    reporttest::UiFailures failures;
    using report::ExportFormat;
    // The expected names follow the fixed order in which the handler asks for the buttons, not the
    // order of the formats: Pdf, Rtf, Xlsx is expected as BPdf, BExcel, BRtf.
    const struct {
        std::vector<ExportFormat> formats;
        QStringList shown;
    } cases[] = {
        {report::AllExportFormats(), {"BPdf", "BExcel", "BCsv", "BHtml", "BRtf"}},
        {{ExportFormat::Pdf, ExportFormat::Rtf, ExportFormat::Xlsx}, {"BPdf", "BExcel", "BRtf"}},
        {{ExportFormat::Pdf, ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Csv}, {"BPdf", "BExcel", "BCsv", "BRtf"}},
    };
    for (const auto& c : cases) {
        db::MemTable t;
        Fill(t, {{"A", FieldType::Integer}}, {{1}});
        Report r;
        r.SetDataSet(&t);
        r.AddBand(BandType::Detail, 5).AddField({0, 0, 10, 5}, "A");
        r.SetExportFormats(c.formats);
        ui::ModalDriver driver;
        QStringList shown;
        driver.Expect("FPreview", [&](ui::Form& f) {
            for (const char* name : {"BPdf", "BExcel", "BCsv", "BHtml", "BRtf"})
                if (ui::drive::Find<QWidget>(&f, name)->isVisibleTo(&f)) shown << QString::fromLatin1(name);
            // Printing is no export format, so its button stays whatever the list holds.
            EXPECT_TRUE(ui::drive::Find<QWidget>(&f, "BPrint")->isVisibleTo(&f));
            ui::drive::Click(&f, "BClose");
        });
        r.Preview();
        EXPECT_EQ(shown, c.shown);
    }
}

}  // namespace
