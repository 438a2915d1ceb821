// A report over a real MariaDB table, checked through the text dump, its exports and its preview.
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/exports.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/report/standard_bands.h"
#include "platform/ui/format.h"
#include "platform/ui/modal_driver.h"

#include "platform/report/tests/report_test_util.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using report::Band;
using report::BandType;
using report::Report;
using testsupport::ScratchDatabase;
using testsupport::TestEnv;

namespace {

// Fills a scratch database once per test run, builds an hours report over it for each test, and
// compares what the report prints with lines worked out from plain SQL on the same table. The
// fixture opens the query before the report walks it and counts openings and generations, so tests
// can prove that rows and page models are reused. From one generated model the tests read the page
// text, CSV, PDF, XLSX and the preview. The table, the report query and the expected lines depend
// on each other: a change in row order, suppression or number format must be made on both sides.
const QString kTitle = QStringLiteral("Overzicht urenregistraties zonder traject (alle clienten)");
// Plain text, not derived from the query; keep it in step with the Van and Tot parameters in
// SetUp.
const QString kPeriod = QStringLiteral("Periode van 01-03-2024 t/m 31-03-2024");

// The db pointer stays null until the first call of Shared(), which also fills in the login.
struct SharedDb {
    std::unique_ptr<ScratchDatabase> db;
    QString user;
    QString password;
};

// Kept apart from Shared() so that the teardown can reach the database without creating one.
SharedDb& Storage() {
    static SharedDb s;
    return s;
}

// 90 registrations of three employees; every fifth has no hours (its line is suppressed) and
// every seventh a remark (printed in a child band, also under a suppressed line).
SharedDb& Shared() {
    SharedDb& s = Storage();
    // Later tests get the database that the first one made; they must not change its rows.
    if (s.db) return s;
    s.db = std::make_unique<ScratchDatabase>("customer");
    // At most 25 characters, built from the scratch database's name so that the login goes with
    // it.
    s.user = "r" + s.db->Name().left(24);
    s.password = QStringLiteral("pw%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    s.db->CreateUser(s.user, s.password, "ALL");
    QStringList values;
    for (int i = 1; i <= 90; ++i) {
        // Rows 1 to 40, 41 to 80 and 81 to 90, which makes subtotals of 60.00, 60.00 and 15.00.
        const QString employee = i <= 40 ? "Bakker" : i <= 80 ? "Jansen" : "de Vries";
        // The remainder is 0 to 27, so dates run from 1 to 28 March and stay inside the report's
        // period.
        const QDate date = QDate(2024, 3, 1).addDays(i % 28);
        const QString remark = i % 7 == 0 ? QStringLiteral("'Opmerking %1, telefonisch'").arg(i) : QStringLiteral("NULL");
        // Row 1 becomes Bakker, 2024-03-02, Client B, 0.75 and no remark. Hours cycle through
        // 0.75, 1.50, 2.25, 3.00 and 0.00, so five rows add up to 7.50.
        values << QStringLiteral("(%1, '%2', '%3', 'Client %4', %5, %6)")
                      .arg(i)
                      .arg(employee, date.toString("yyyy-MM-dd"), QChar('A' + i % 6))
                      .arg((i % 5) * 0.75, 0, 'f', 2)
                      .arg(remark);
    }
    s.db->Exec("create table rep_uren (Ident int primary key, Medewerker varchar(40) not null, Datum date not null, "
               "Client varchar(60) not null, Uren decimal(8,2) not null, Opmerking text null); "
               "insert into rep_uren values " +
               values.join(',') + ";");
    return s;
}

class DropDb : public ::testing::Environment {
public:
    // Runs after the last test. Going through Storage() means that a run which never needed the
    // database does not create it here.
    void TearDown() override { Storage().db.reset(); }
};
// Registered during static initialization, before the tests start; googletest takes ownership of
// the object, so it is not deleted here.
[[maybe_unused]] const auto* const kDropDb = ::testing::AddGlobalTestEnvironment(new DropDb);

// The hours overview as a report form builds it: shaded title block with captions on every page,
// a group per employee with its sub-total, the lines, remarks in a child band, the total, and
// the standard footer.
class HoursOverview : public ::testing::Test {
protected:
    void SetUp() override {
        // Stands before Shared(), which needs the server.
        ORVAT_REQUIRE_SERVICE("mariadb");
        SharedDb& s = Shared();
        conn_.SetParams(testsupport::DbParams(s.db->Name(), s.user, s.password));
        conn_.Open();
        query_ = std::make_unique<db::Query>(&conn_);
        // Set before Open() so that the fixture's own opening is counted; the tests then expect
        // exactly 1.
        query_->AfterOpen = [this](db::Dataset&) { ++opens_; };
        // Groups end when the key changes from one row to the next, so rows must arrive sorted by
        // employee. Ident fixes the order within a group, and FromDatabase() sorts the same way.
        query_->SetSQL("select Medewerker, Datum, Client, Uren, Opmerking from rep_uren "
                       "where Datum between :Van and :Tot order by Medewerker, Ident");
        query_->ParamByName("Van").SetAsDate(QDate(2024, 3, 1));
        query_->ParamByName("Tot").SetAsDate(QDate(2024, 3, 31));
        query_->Open();
        Build();
    }

    void Build() {
        r_.SetTitle(kTitle);
        r_.SetDataSet(query_.get());
        r_.SetMargins(10, 10, 10, 10);
        r_.SetDefaultFont({"Calibri", 11});
        r_.BeforePrint = [this](Report&) { ++generations_; };
        // Taken after SetMargins: 210 mm less twice 10 gives 190.
        const double w = r_.ContentWidth();

        Band& header = r_.AddBand(BandType::PageHeader, 22, "QRBand1");
        header.AddBox({0, 0, w, 14}, report::HeaderShade());
        header.AddLabel({2, 1, w - 4, 7}, kTitle, "QRTitle").SetFont({"Calibri", 14, true});
        header.AddLabel({2, 8, w - 4, 5}, kPeriod, "QRLPeriode");
        header.AddBox({0, 15, w, 6}, report::HeaderShade());
        const report::Font caption{"Calibri", 12, true};
        // The captions share their left edges and widths with the detail fields below (2, 32 and
        // 150 mm); move them together.
        header.AddLabel({2, 15.5, 28, 5}, "Datum").SetFont(caption);
        header.AddLabel({32, 15.5, 90, 5}, "Cliënt").SetFont(caption);
        auto& uren = header.AddLabel({150, 15.5, 38, 5}, "Uren");
        uren.SetFont(caption);
        uren.SetAlignment(Qt::AlignRight);

        Band& group = r_.AddGroupHeader("Medewerker", 7, "QRGroupMedw");
        group.AddField({2, 1, 100, 5}, "Medewerker").SetFont({"Calibri", 11, true});

        Band& detail = r_.AddBand(BandType::Detail, 6, "QRBand2");
        detail.AddField({2, 0.5, 28, 5}, "Datum", "dd-mm-yyyy");
        detail.AddField({32, 0.5, 90, 5}, "Client");
        detail.AddField({150, 0.5, 38, 5}, "Uren", "#,##0.00").SetAlignment(Qt::AlignRight);
        // Suppresses only the detail line itself; the child band below still gets its own
        // decision.
        detail.BeforePrint = [this](Band&, bool& print) { print = query_->FieldByName("Uren").AsFloat() != 0; };

        Band& remark = r_.AddChild(detail, 5, "ChildBand1");
        remark.AddMemo({32, 0, 150, 5}).SetDataField("Opmerking");
        // Tests the remark and not the hours, so row 35, with no hours, still prints its remark.
        remark.BeforePrint = [this](Band&, bool& print) { print = !query_->FieldByName("Opmerking").IsNull(); };

        // Sums each row of the walk, also those whose line is suppressed; these hold zero hours,
        // so the subtotal still matches the printed lines.
        report::Total& sub = r_.AddTotal(report::TotalKind::Sum, "Uren");
        Band& footer = r_.AddGroupFooter(group, 7, "QRGroupFooter");
        auto& subCaption = footer.AddLabel({32, 1, 100, 5}, {});
        // Runs with the group's last row as the current one, so the name is that of the group
        // being closed. Capturing the local reference binds to the label itself, which outlives
        // Build().
        footer.BeforePrint = [this, &subCaption](Band&, bool&) {
            subCaption.SetCaption("Subtotaal " + query_->FieldByName("Medewerker").AsString());
        };
        footer.AddTotalField({150, 1, 38, 5}, sub, "#,##0.00").SetAlignment(Qt::AlignRight);
        // Starts the sum again at each group footer; without it the second subtotal would still
        // carry Bakker's 60.00.
        sub.SetResetBand(&footer);

        // Has no reset band, so it runs on over the groups to 135.00.
        report::Total& total = r_.AddTotal(report::TotalKind::Sum, "Uren");
        Band& summary = r_.AddBand(BandType::Summary, 8, "QRBand3");
        auto& totalText = summary.AddTotalField({100, 1, 88, 5}, total, "#,##0.00");
        // The prefix belongs to the same text item, so the dump reads "Totaal: 135,00" without a
        // separator.
        totalText.SetPrefix("Totaal: ");
        totalText.SetAlignment(Qt::AlignRight);

        // Called after the margins are set, because the strip is laid out from the content width.
        report::AddStandardPageFooter(r_, "Zorggroep Noord BV", "Regio Noord", true);
        // A fixed date keeps the footer text the same whatever day the tests run.
        r_.SetPrintDate(QDate(2024, 4, 2));
    }

    // What the lines must say, from the database itself.
    struct Expected {
        QStringList body;  // group, detail, remark and footer lines in print order
        QString total;
    };
    // Rebuilds the print order by hand: when the employee changes, the old group's subtotal comes
    // before the new name, then each row gives a line if it has hours and a remark if it has one.
    // The period is left out of the SQL, as the table holds only dates inside it.
    Expected FromDatabase() {
        Expected e;
        const db::Result rows = conn_.Execute(
            "select Medewerker, Datum, Client, Uren, Opmerking from rep_uren order by Medewerker, Ident");
        const db::Result sums =
            conn_.Execute("select Medewerker, sum(Uren) from rep_uren group by Medewerker order by Medewerker");
        const db::Result total = conn_.Execute("select sum(Uren) from rep_uren");
        QString current;
        // Index into sums, moved on each time a group closes. This works because both queries sort
        // by employee in the same way.
        int g = 0;
        for (const auto& row : rows.rows) {
            const QString who = row[0].toString();
            if (who != current) {
                // The first row opens a group without closing one.
                if (!current.isEmpty())
                    e.body << "Subtotaal " + current + " | " + ui::FormatDecimal("#,##0.00", sums.rows[g++][1].toString());
                e.body << who;
                current = who;
            }
            if (row[3].toDouble() != 0)
                e.body << row[1].toDate().toString("dd-MM-yyyy") + " | " + row[2].toString() + " | " +
                              ui::FormatDecimal("#,##0.00", row[3].toString());
            if (!row[4].isNull()) e.body << row[4].toString();
        }
        // No change of name follows the last group, so its subtotal is added after the loop.
        e.body << "Subtotaal " + current + " | " + ui::FormatDecimal("#,##0.00", sums.rows[g][1].toString());
        e.total = "Totaal: " + ui::FormatDecimal("#,##0.00", total.rows[0][0].toString());
        return e;
    }

    static bool IsHeaderLine(const QString& l) {
        return l == kTitle || l == kPeriod || l == "Datum | Cliënt | Uren" || l.startsWith("Zorggroep Noord BV");
    }

    QString TempPath(const QString& name) const { return dir_.filePath(name); }

    // Each test has its own directory, removed together with the fixture, so equal file names do
    // not clash.
    QTemporaryDir dir_;
    db::Connection conn_;
    // Members are destroyed in reverse order: the report goes before the query it points to, and
    // the query before its connection.
    std::unique_ptr<db::Query> query_;
    Report r_;
    int opens_ = 0;
    int generations_ = 0;
};

TEST_F(HoursOverview, PagesShowGroupsTotalsSuppressedLinesChildrenAndXVanY) {
    auto m = r_.Generate();
    const int pages = m->PageCount();
    // With a single page, the repeated title block and the page count would prove little.
    ASSERT_GE(pages, 2);
    QStringList body;
    for (int p = 0; p < pages; ++p) {
        const QStringList lines = m->PageLines(p);
        // Three title lines, at least one body line and the footer; the indexing below relies on
        // this.
        ASSERT_GE(lines.size(), 5);
        // The title block repeats on every page, the footer closes every page.
        EXPECT_EQ(lines[0], kTitle);
        EXPECT_EQ(lines[1], kPeriod);
        EXPECT_EQ(lines[2], "Datum | Cliënt | Uren");
        EXPECT_EQ(lines.last(),
                  QStringLiteral("Zorggroep Noord BV | Datum: 02-04-2024 | Blz.: %1 van %2 | Regio Noord").arg(p + 1).arg(pages));
        // Drops the three title lines and the footer: of 10 lines, those at 3 to 8 remain. The
        // pages are joined because a group may run over a page break.
        for (const QString& l : lines.mid(3, lines.size() - 4)) body << l;
    }
    const Expected e = FromDatabase();
    // The total is checked apart, since the expected body ends with the last subtotal.
    ASSERT_EQ(body.last(), e.total);
    body.removeLast();
    // Each employee's name is expected once, so a group header reprinted on a later page would
    // fail here.
    EXPECT_EQ(body, e.body);
    // A suppressed line keeps its remark: row 35 has no hours but a remark.
    EXPECT_TRUE(body.contains("Opmerking 35, telefonisch"));
    EXPECT_EQ(opens_, 1);  // the walk reads the buffered rows; it never queries
}

TEST_F(HoursOverview, CsvHoldsTheTitleBlockOnceWhilePagesRepeatIt) {
    auto m = r_.Generate();
    ASSERT_GE(m->PageCount(), 2);
    int titlesInPages = 0;
    for (int p = 0; p < m->PageCount(); ++p) titlesInPages += m->PageLines(p).count(kTitle);
    EXPECT_EQ(titlesInPages, m->PageCount());

    report::WriteCsv(*m, TempPath("uren.csv"));
    QFile f(TempPath("uren.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the UTF-8 byte order mark, which would otherwise stick to the
    // title.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(lines.count(kTitle), 1);
    EXPECT_EQ(lines[0], kTitle);
    EXPECT_EQ(lines[1], kPeriod);
    EXPECT_EQ(lines[2], "Datum,Cliënt,Uren");
    EXPECT_EQ(lines[3], "Bakker");
    // Dutch numbers hold a comma: quoted. So does a remark with one.
    EXPECT_EQ(lines[4], "02-03-2024,Client B,\"0,75\"");
    EXPECT_TRUE(lines.contains("\"Opmerking 7, telefonisch\""));
    // One subtotal for each of the three employees.
    EXPECT_EQ(lines.filter("Subtotaal").size(), 3);
}

TEST_F(HoursOverview, PdfReadsLikeTheDumpWithFontsEmbedded) {
    r_.SavePDF(TempPath("uren.pdf"));
    // Read after SavePDF, so page counts and lines are compared with the model left by that call.
    auto m = r_.Model();
    const QStringList pdf = reporttest::PdfPages(TempPath("uren.pdf"));
    ASSERT_EQ(pdf.size(), m->PageCount());
    for (int p = 0; p < m->PageCount(); ++p) {
        // Text extraction spreads columns with runs of blanks and line breaks; folding these to
        // single spaces makes the lines comparable.
        const QString page = pdf[p].simplified();
        EXPECT_THAT(page.toStdString(), testing::StartsWith(kTitle.toStdString()));
        EXPECT_TRUE(page.contains(QStringLiteral("Blz.: %1 van %2").arg(p + 1).arg(m->PageCount()))) << p;
        // Every line of the dump is on the PDF's page, its parts in the same order.
        for (const QString& line : m->PageLines(p)) {
            const QString pattern = line.split(" | ").join(QStringLiteral(" "));
            EXPECT_TRUE(page.contains(pattern)) << "page " << p + 1 << ": " << pattern.toStdString();
        }
    }
    const QString fonts = QString::fromUtf8(reporttest::Run("pdffonts", {TempPath("uren.pdf")}));
    // The first two lines of pdffonts are its headings.
    const QStringList rows = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(rows.isEmpty());
    for (const QString& row : rows) {
        const QStringList cols = row.simplified().split(' ');
        EXPECT_TRUE(row.contains("Liberation") || row.contains("Carlito")) << row.toStdString();
        // Counted from the end because a font type may itself contain spaces: the last five
        // columns are emb, sub, uni and the two numbers of the object ID.
        EXPECT_EQ(cols.value(cols.size() - 5), "yes") << "not embedded: " << row.toStdString();
    }
}

TEST_F(HoursOverview, XlsxHoldsTextsAndNumbersOfEveryPage) {
    r_.Export(report::ExportFormat::Xlsx, TempPath("uren.xlsx"));
    const int pages = r_.Model()->PageCount();
    const QString strings = reporttest::ZipMember(TempPath("uren.xlsx"), "xl/sharedStrings.xml");
    const QString sheet = reporttest::ZipMember(TempPath("uren.xlsx"), "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(strings.isEmpty());
    ASSERT_FALSE(sheet.isEmpty());
    QStringList shared;
    QRegularExpression si("<si><t[^>]*>([^<]*)</t></si>");
    // Cells refer to shared strings by position, so the matches must be kept in file order,
    // duplicates included.
    for (auto it = si.globalMatch(strings); it.hasNext();) shared << it.next().captured(1);
    const int title = shared.indexOf(kTitle);
    ASSERT_GE(title, 0);
    EXPECT_TRUE(shared.contains("Subtotaal Bakker"));
    EXPECT_TRUE(shared.contains("Cliënt"));
    // The title block is on each page's rows, as on paper.
    EXPECT_EQ(sheet.count(QRegularExpression(QStringLiteral("t=\"s\"><v>%1</v>").arg(title))), pages);
    // Hours are numbers: row 4 (the first line) holds 0.75 in column C.
    EXPECT_TRUE(sheet.contains(QRegularExpression("<c r=\"C5\" s=\"\\d+\"><v>0.75</v></c>"))) << sheet.left(2000).toStdString();
    const Expected e = FromDatabase();
    // Turns the Dutch text back into a plain number: "Totaal: 135,00" becomes "135.00", and the
    // cell is then sought as 135.
    const QString total = e.total.mid(QStringLiteral("Totaal: ").size()).remove('.').replace(',', '.');
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>%1</v>").arg(total.toDouble()))) << total.toStdString();
}

TEST_F(HoursOverview, PreviewShowsThePagesAndPrintsAndExportsTheSameModel) {
    reporttest::UiFailures failures;
    ui::ModalDriver driver;
    const QString csv = TempPath("preview.csv");
    const QString printed = TempPath("printed.pdf");
    // The choosers capture locals of this test by reference, so the previous ones are put back
    // right after the preview, before an assertion can leave the function.
    auto previousChooser = report::SetSaveFileChooser([&](QWidget*, report::ExportFormat f, const QString& suggested) {
        EXPECT_TRUE(suggested.endsWith(kTitle + "." + report::ExportSuffix(f))) << suggested.toStdString();
        // Only the CSV path is needed by name later; the Excel export lands in preview.xlsx.
        return f == report::ExportFormat::Csv ? csv : TempPath("preview." + report::ExportSuffix(f));
    });
    auto previousSetup = report::SetPrinterSetup([&](QWidget*, QPrinter& printer, int pages) {
        EXPECT_EQ(pages, r_.Model()->PageCount());
        // Sends the print to a PDF file, so no printer is needed and the pages can be read back.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    int pages = 0;
    // Registered before Preview() is called, because the clicks have to happen while the form is
    // open. BClose comes last, as it ends the preview.
    driver.Expect("FPreview", [&](ui::Form& form) {
        auto& preview = dynamic_cast<report::PreviewForm&>(form);
        pages = preview.PageCount();
        EXPECT_EQ(form.windowTitle(), kTitle);
        auto* label = ui::drive::Find<QLabel>(&form, "LPage");
        EXPECT_EQ(label->text(), QStringLiteral("Pagina 1 van %1").arg(pages));
        ui::drive::Click(&form, "BNext");
        EXPECT_EQ(label->text(), QStringLiteral("Pagina 2 van %1").arg(pages));
        ui::drive::Click(&form, "BLast");
        EXPECT_EQ(preview.CurrentPage(), pages);
        ui::drive::Click(&form, "BCsv");
        ui::drive::Click(&form, "BExcel");
        ui::drive::Click(&form, "BPrint");
        ui::drive::Click(&form, "BClose");
    });
    r_.Preview();
    report::SetSaveFileChooser(previousChooser);
    report::SetPrinterSetup(previousSetup);

    // Still 0 if the handler above never ran.
    ASSERT_GE(pages, 2);
    EXPECT_EQ(driver.Shown(), 1);
    EXPECT_EQ(generations_, 1);  // printing and exporting reuse the preview's model
    EXPECT_EQ(opens_, 1);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The exported file must equal, byte for byte, the CSV text of the model the report still
    // holds.
    EXPECT_EQ(f.readAll(), report::CsvText(*r_.Model()));
    EXPECT_TRUE(QFile::exists(TempPath("preview.xlsx")));
    const QStringList paper = reporttest::PdfPages(printed);
    ASSERT_EQ(paper.size(), pages);
    // Both places take the same number, so the last of 3 pages would read "Blz.: 3 van 3".
    EXPECT_TRUE(paper.last().simplified().contains(QStringLiteral("Blz.: %1 van %1").arg(pages)));
}

}  // namespace
