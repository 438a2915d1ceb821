// Tests of the DOCX engine on documents written as a word processor writes them; every result is
// read back by the engine and by python-docx.
#include "platform/office/docx_document.h"
#include "platform/office/tests/docx_fixture.h"
#include "platform/office/tests/docx_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <zip.h>

namespace {

using docxtest::ReadWithPythonDocx;
using docxtest::Strings;
using office::Document;
using office::DocxError;
using office::Story;

// Gives empty bytes for a file that cannot be opened, so a missing file compares equal before and
// after a refused open.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The unpacked bytes of one part of a package, as libzip reads it.
QByteArray PartOf(const QString& path, const char* name) {
    // Goes to libzip directly and not through office::Package, so the engine's own reading cannot
    // hide a fault in its writing. A part that is not there gives empty bytes.
    int code = 0;
    zip_t* za = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &code);
    if (!za) return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(za, name, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(za, name, 0);
        out.resize(qsizetype(st.size));
        if (f) {
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_discard(za);
    return out;
}

// The stored bytes of one part (still compressed) with its compression method.
std::pair<int, QByteArray> StoredPartOf(const QString& path, const char* name) {
    int code = 0;
    zip_t* za = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &code);
    if (!za) return {};
    // The method stays -1 for a part not in the archive, because 0 is ZIP_CM_STORE and would look
    // like a stored part.
    std::pair<int, QByteArray> out{-1, {}};
    zip_stat_t st;
    if (zip_stat(za, name, 0, &st) == 0) {
        out.first = st.comp_method;
        out.second.resize(qsizetype(st.comp_size));
        // ZIP_FL_COMPRESSED hands out the bytes as they lie in the archive, hence the buffer of
        // comp_size instead of size.
        if (zip_file_t* f = zip_fopen(za, name, ZIP_FL_COMPRESSED)) {
            zip_fread(f, out.second.data(), st.comp_size);
            zip_fclose(f);
        }
    }
    zip_discard(za);
    return out;
}

QByteArray Png(int w, int h, QColor color = Qt::red) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    // PNG keeps its resolution in dots per metre: 3780 times 0.0254 is 96.01 dpi. At 96 dpi a
    // pixel is 0.75 points, so the tests expect 30 points for 40 pixels.
    image.setDotsPerMeterX(3780);  // 96 dpi
    image.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// GoogleTest builds a new fixture for each test, so each gets its own folder and a freshly written
// form and may change or lock that form without touching the others.
class DocxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        form_ = Path("form.docx");
        ASSERT_TRUE(docxtest::WriteForm(form_));
    }
    // The names are relative to the temporary folder, which is removed with the fixture.
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Saves under `name`, opens the result again in `reread` and returns the path.
    QString SaveAndReopen(Document& doc, Document& reread, const QString& name) {
        // The checks go to a second Document that knows only the saved file, so a change that
        // lives in memory but was not written does not pass.
        const QString path = Path(name);
        doc.Save(path);
        reread.Open(path);
        return path;
    }

    QTemporaryDir dir_;
    QString form_;
};

// --- text ------------------------------------------------------------------------------------------

TEST_F(DocxTest, MarkersAreFoundOverRunsAndReplacedExactlyInBodyHeadersAndFooters) {
    ORVAT_REQUIRE_DOCX_READER();
    Document doc;
    doc.Open(form_);
    EXPECT_EQ(doc.Replace("{naam}", "Jansen", Story::Body, true), 1);  // "{Naam}" is another marker
    EXPECT_EQ(doc.Replace("{kop}", "Intake", Story::Headers, false), 1);
    EXPECT_EQ(doc.Replace("{voet}", "Zorg", Story::Footers, false), 1);
    EXPECT_EQ(doc.Replace("{kop}", "Fout", Story::Body, true), 0);     // each story keeps to its parts
    Document again;
    const QString out = SaveAndReopen(doc, again, "markers.docx");
    EXPECT_TRUE(again.Contains("Naam: Jansen", Story::Body));
    EXPECT_TRUE(again.Contains("Anders: {Naam}", Story::Body));

    // The same file read by a second, independent reader, so that an error the engine makes both
    // in writing and in reading comes to light.
    const QJsonObject seen = ReadWithPythonDocx(out);
    const QStringList paragraphs = Strings(seen["paragraphs"]);
    ASSERT_GE(paragraphs.size(), 2);
    EXPECT_EQ(paragraphs[0], "Naam: Jansen");
    EXPECT_EQ(paragraphs[1], "Anders: {Naam}");
    EXPECT_EQ(Strings(seen["headers"]), QStringList{"Kop Intake"});
    EXPECT_EQ(Strings(seen["footers"]), QStringList{"Voet Zorg pagina 1"});
    // The value took the formatting of the run where the marker began: bold, not italic.
    bool found = false;
    // Each run is read as text, bold, italic. A value spread over several runs matches none of
    // them and leaves found false, so the loop cannot pass without having checked anything.
    for (const QJsonValue& run : seen["runs"].toArray()[0].toArray())
        if (run[0].toString() == "Jansen") {
            found = true;
            EXPECT_TRUE(run[1].toBool());
            EXPECT_FALSE(run[2].toBool());
        }
    EXPECT_TRUE(found) << "the value is not one run";
}

TEST_F(DocxTest, OnceReplacesTheFirstOccurrencePerPartAndAllEvery) {
    ASSERT_TRUE(docxtest::WriteBody(Path("twice.docx"), docxtest::P("{a} en {a}") + docxtest::P("{a}{a}")));
    Document doc;
    doc.Open(Path("twice.docx"));
    // The body is one part, so a single replacement is made in it although four markers stand
    // there. Three are left, which is the count expected of the next call.
    EXPECT_EQ(doc.Replace("{a}", "x", Story::Body, false), 1);
    EXPECT_EQ(doc.Text(Story::Body).section(u'\r', 0, 1), "x en {a}\r{a}{a}");
    // A value holding its own marker is not replaced again.
    EXPECT_EQ(doc.Replace("{a}", "[{a}]", Story::Body, true), 3);
    EXPECT_EQ(doc.Text(Story::Body).section(u'\r', 0, 1), "x en [{a}]\r[{a}][{a}]");
}

// A paragraph is searched only when one of its texts holds the marker's first character; the
// marker's other characters may stand in later runs, behind markup, or be escaped.
TEST_F(DocxTest, MarkersBeginningAnywhereInTheParagraphsRunsAreFound) {
    // Four paragraphs: one without a marker, one with the marker over three runs, one where it
    // begins inside a hyperlink and ends outside it, and one with a single non-ASCII letter. The
    // bytes c2 ab and c2 bb are the UTF-8 form of the two guillemets.
    const QByteArray para = [] {
        QByteArray p;
        for (const QByteArray& runs : {docxtest::R("geen marker hier"), docxtest::R("Naam: \xc2\xab") + docxtest::R("na") +
                                           docxtest::R("am\xc2\xbb"),
                                       docxtest::R("A &amp; ") + "<w:hyperlink r:id=\"rId1\">" + docxtest::R("{x") +
                                           "</w:hyperlink>" + docxtest::R("}"),
                                       docxtest::R("caf\xc3\xab")})
            p += "<w:p>" + runs + "</w:p>";
        return p;
    }();
    ASSERT_TRUE(docxtest::WriteBody(Path("runs.docx"), para));
    const struct {
        const char* marker;
        const char* value;
        int count;
    } cases[] = {{"\u00abnaam\u00bb", "Jansen", 1}, {"{x}", "y", 1}, {"\u00eb", "e", 1}, {"{z}", "-", 0}};
    Document doc;
    doc.Open(Path("runs.docx"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        EXPECT_EQ(doc.Replace(QString::fromUtf8(c.marker), QString::fromUtf8(c.value), Story::Body, true), c.count);
    }
    // The paragraph without a marker is unchanged, and the escaped ampersand beside the hyperlink
    // still reads as one character.
    EXPECT_EQ(doc.Text(Story::Body).section(u'\r', 0, 3), "geen marker hier\rNaam: Jansen\rA & y\rcafe");
}

// A paragraph is searched when its own text holds the marker: tabs and breaks count as
// characters, a text in pieces is one text, deleted text and texts of another vocabulary are not
// the paragraph's, a text box's paragraph is one of its own, and the namespace decides, not its
// prefix.
TEST_F(DocxTest, MarkersAreMatchedAgainstTheParagraphsOwnText) {
    using docxtest::R;
    // One paragraph for each rule: a tab, a break, a text half in CDATA, a deleted run, a text
    // element of the drawing namespace, the word processing namespace under the prefix x, and a
    // text box with a paragraph inside a paragraph.
    const QByteArray paras =
        "<w:p>" + R("a") + "<w:r><w:tab/></w:r>" + R("{tab}") + "</w:p>"
        "<w:p>" + R("b") + "<w:r><w:br/></w:r>" + R("{br}") + "</w:p>"
        "<w:p><w:r><w:t><![CDATA[{cd]]>ata}</w:t></w:r></w:p>"
        "<w:p><w:del w:id=\"1\" w:author=\"A\" w:date=\"2026-03-29T02:30:00Z\"><w:r><w:t>{weg}</w:t></w:r></w:del>" +
        R("blijft") + "</w:p>"
        "<w:p><w:r><a:t xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">{vreemd}</a:t></w:r></w:p>"
        "<w:p xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><x:r><x:t>{x}</x:t></x:r></w:p>"
        "<w:p>" + R("voor ") + "<w:r><w:pict><v:shape><v:textbox><w:txbxContent><w:p>" + R("{kader}") +
        "</w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>";
    ASSERT_TRUE(docxtest::WriteBody(Path("eigen.docx"), paras));
    // The first two markers contain the tab and the break themselves, so a match has to see those
    // elements as "\t" and "\n" and take them out with the rest. The two markers with count 0
    // stand in the file, but not in the text of a paragraph.
    const struct {
        const char* marker;
        const char* value;
        int count;
    } cases[] = {{"\t{tab}", "T", 1}, {"\n{br}", "B", 1}, {"{cdata}", "C", 1}, {"{weg}", "-", 0},
                 {"{vreemd}", "-", 0}, {"{x}", "X", 1},  {"{kader}", "K", 1}};
    Document doc;
    doc.Open(Path("eigen.docx"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        EXPECT_EQ(doc.Replace(QString::fromUtf8(c.marker), QString::fromUtf8(c.value), Story::Body, true), c.count);
    }
    Document again;
    SaveAndReopen(doc, again, "eigen_uit.docx");
    // "aT" and "bB" show that the tab and the break went with their markers. The empty fifth entry
    // is the paragraph whose sole text is of the other namespace, and "K" follows "voor " as a
    // paragraph of its own.
    EXPECT_EQ(again.Text(Story::Body), "aT\rbB\rC\rblijft\r\rX\rvoor \rK");
}

// Replacements in a row read the paragraphs' texts once; a value holding another marker, and
// paragraphs that another operation added, replaced or removed in between, are seen by the next
// replacement.
TEST_F(DocxTest, ReplacementsSeeWhatEarlierOperationsChanged) {
    using docxtest::P;
    using docxtest::R;
    ASSERT_TRUE(docxtest::WriteBody(Path("reeks.docx"), P("{a} en {a}") + P("[r]regel {r}") + P("einde[/r]") +
                                                            "<w:tbl><w:tr>" + docxtest::Tc(R("{oud}")) +
                                                            "</w:tr></w:tbl>" + P("slot")));
    Document doc;
    doc.Open(Path("reeks.docx"));
    // Turns the first paragraph into "{b} en {a}". The next two calls succeed only if the texts
    // kept between replacements follow each change.
    EXPECT_EQ(doc.Replace("{a}", "{b}", Story::Body, false), 1);
    EXPECT_EQ(doc.Replace("{b}", "B", Story::Body, true), 1);  // the value just written
    EXPECT_EQ(doc.Replace("{a}", "A", Story::Body, true), 1);  // the one left
    // The marker is replaced by itself, so it counts as one and stays in the cell. The later count
    // of 0 then comes from SetCellText having removed that paragraph.
    EXPECT_EQ(doc.Replace("{oud}", "{oud}", Story::Body, true), 1);
    doc.RepeatRegion("[r]", "[/r]", 3);                        // two paragraphs more
    doc.SetCellText(1, 1, 1, "{cel}\r{cel}");                   // the cell's paragraph replaced by two
    doc.AppendParagraph("{nieuw}");
    // The region holds {r} once, so its three copies give three.
    EXPECT_EQ(doc.Replace("{r}", "R", Story::Body, true), 3);
    EXPECT_EQ(doc.Replace("{oud}", "-", Story::Body, true), 0);
    // The "\r" in the cell text made two paragraphs, each with one marker.
    EXPECT_EQ(doc.Replace("{cel}", "C", Story::Body, true), 2);
    EXPECT_EQ(doc.Replace("{nieuw}", "N", Story::Body, true), 1);
    Document again;
    SaveAndReopen(doc, again, "reeks_uit.docx");
    // Each further copy begins in the paragraph where the one before ended, so three copies of a
    // two-paragraph region take four paragraphs and not six.
    EXPECT_EQ(again.Text(Story::Body), "B en A\r[r]regel R\reinde[/r][r]regel R\reinde[/r][r]regel R\reinde[/r]\rC\rC\rslot\rN");
}

TEST_F(DocxTest, ValuesKeepBlanksEscapeMarkupAndTurnLineBreaksIntoBreaks) {
    ORVAT_REQUIRE_DOCX_READER();
    // Blanks at both ends, markup characters, a CR LF pair, a tab and a lone LF, together with
    // 0x01, 0x1b and U+FFFF, which XML 1.0 does not allow in any form.
    const QString value = QString::fromUtf8("  a < b & \"c\" \x01\x1b\r\nregel 2\ttab\nregel 3 \xE2\x82\xAC  ") + QChar(0xFFFF);
    // Ends in markup characters, so a value cut short or escaped wrongly at its far end shows up
    // too: 10003 characters must come back.
    const QString longValue = QString(10000, u'x') + "<&>";
    Document doc;
    doc.Open(form_);
    EXPECT_EQ(doc.Replace("{opm}", value, Story::Body, true), 1);
    EXPECT_EQ(doc.Replace("{Naam}", longValue, Story::Body, true), 1);
    Document again;
    const QString out = SaveAndReopen(doc, again, "values.docx");
    // The three blanks after the colon are one of the form and two of the value. The three
    // forbidden characters are gone, CR LF has become one break, and the two blanks before the
    // full stop are kept.
    const QString expected = QString::fromUtf8("Opmerking:   a < b & \"c\" \nregel 2\ttab\nregel 3 \xE2\x82\xAC  .");
    EXPECT_TRUE(again.Contains(expected, Story::Body)) << again.Text(Story::Body).toStdString();

    const QStringList paragraphs = Strings(ReadWithPythonDocx(out)["paragraphs"]);
    ASSERT_GE(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs[1], "Anders: " + longValue);
    EXPECT_EQ(paragraphs[2], expected);
}

TEST_F(DocxTest, TagsAreCollectedPerStoryInDocumentOrderAlsoOverParagraphs) {
    Document doc;
    doc.Open(form_);
    EXPECT_EQ(doc.CollectTags(u'{', u'}', Story::Headers), QStringList{"kop"});
    EXPECT_EQ(doc.CollectTags(u'{', u'}', Story::Footers), QStringList{"voet"});
    // The delimiters are not part of a result. The fourth tag opens in one table cell and closes
    // in the next, the fifth runs over two paragraphs; both are joined by "\r".
    EXPECT_EQ(doc.CollectTags(u'{', u'}', Story::Body),
              (QStringList{"naam", "Naam", "opm", "[datum]\r[oms]]", "<regels>Regel [nr]\rmet tekst</regels>", "logo"}));
}

// --- pictures --------------------------------------------------------------------------------------

TEST_F(DocxTest, PicturesReplaceMarkersAtAGivenWidthOrTheirOwnSize) {
    ORVAT_REQUIRE_DOCX_READER();
    const office::Picture pic = office::Picture::FromBytes(Png(40, 20));
    EXPECT_DOUBLE_EQ(pic.widthPt, 30.0);  // 40 px at 96 dpi
    Document doc;
    doc.Open(form_);
    // Only the width is given: the picture is 40 by 20 pixels, so 100 points wide makes it 50
    // high.
    EXPECT_EQ(doc.ReplaceWithPicture("{logo}", pic, Story::Body, true, 100), 1);
    // A width of 0 asks for the own size of 30 by 15 points.
    EXPECT_EQ(doc.ReplaceWithPicture("{kop}", pic, Story::Headers, true, 0), 1);
    EXPECT_EQ(doc.ReplaceWithPicture("{absent}", pic, Story::Body, true, 100), 0);
    Document again;
    const QString out = SaveAndReopen(doc, again, "pictures.docx");
    // Two blanks, because the marker went and the blank on either side of it stayed.
    EXPECT_TRUE(again.Contains("Logo:  einde", Story::Body));
    // One media part with its content type, related from the body and from the header.
    EXPECT_FALSE(PartOf(out, "word/media/orvat_image1.png").isEmpty());
    EXPECT_TRUE(PartOf(out, "[Content_Types].xml").contains("Extension=\"png\""));
    EXPECT_TRUE(PartOf(out, "word/_rels/header1.xml.rels").contains("media/orvat_image1.png"));

    const QJsonArray inline_ = ReadWithPythonDocx(out)["inline"].toArray();
    ASSERT_EQ(inline_.size(), 1);  // python-docx lists the body's pictures
    // Drawing sizes are in EMU, 12700 to the point: 100 points are 1270000. The header picture
    // below has 30 x 12700 = 381000 and 15 x 12700 = 190500.
    EXPECT_EQ(inline_[0][0].toInteger(), 100 * 12700);
    EXPECT_EQ(inline_[0][1].toInteger(), 50 * 12700);  // aspect kept
    EXPECT_EQ(inline_[0][2].toString(), "image/png");
    EXPECT_EQ(inline_[0][3].toInt(), 40);
    const QByteArray header = PartOf(out, "word/header1.xml");
    EXPECT_TRUE(header.contains("cx=\"381000\" cy=\"190500\"")) << header.toStdString();  // 30 x 15 pt
}

TEST(DocxPicture, JpegIsKeptOtherFormatsBecomePngAndJunkIsRefused) {
    // The same image as JPEG and as BMP: the first has to come through byte for byte, as encoding
    // a JPEG again would lose quality, and the second has to be turned into PNG.
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray jpeg, bmp;
    QBuffer b1(&jpeg), b2(&bmp);
    b1.open(QIODevice::WriteOnly);
    b2.open(QIODevice::WriteOnly);
    image.save(&b1, "JPEG");
    image.save(&b2, "BMP");
    EXPECT_EQ(office::Picture::FromBytes(jpeg).extension, "jpeg");
    EXPECT_EQ(office::Picture::FromBytes(jpeg).data, jpeg);
    const office::Picture png = office::Picture::FromBytes(bmp);
    EXPECT_EQ(png.extension, "png");
    EXPECT_TRUE(png.data.startsWith("\x89PNG"));
    EXPECT_THROW(office::Picture::FromBytes("no picture"), DocxError);
    EXPECT_THROW(office::Picture::FromImage(QImage()), DocxError);
}

// --- form fields -----------------------------------------------------------------------------------

TEST_F(DocxTest, LegacyFormFieldsAreFilledByNumberInDocumentOrder) {
    ORVAT_REQUIRE_DOCX_READER();
    Document doc;
    doc.Open(form_);
    // The numbers used below follow from the form: 1 is a text field, 2 an unchecked box, 3 a
    // checked box, and 4 takes the picture.
    ASSERT_EQ(doc.FormFieldCount(), 4);
    EXPECT_EQ(doc.FormFieldKind(1), office::FieldKind::Text);
    EXPECT_EQ(doc.FormFieldKind(2), office::FieldKind::CheckBox);
    EXPECT_FALSE(doc.FormFieldChecked(2));
    EXPECT_TRUE(doc.FormFieldChecked(3));
    doc.SetFormFieldText(1, " Jan & <Piet> ");
    doc.SetFormFieldChecked(2, true);
    doc.SetFormFieldChecked(3, false);
    // With a width of 0 the height of 36 points leads, and the square picture keeps its aspect.
    doc.SetFormFieldPicture(4, office::Picture::FromBytes(Png(10, 10)), 0, 36);
    // The refused calls come before the save on purpose, so the checks on the saved file also show
    // that they left nothing behind.
    EXPECT_THROW(doc.SetFormFieldText(2, "x"), DocxError);  // a check box has no text
    EXPECT_THROW(doc.FormFieldKind(5), DocxError);
    EXPECT_THROW(doc.FormFieldKind(0), DocxError);

    Document again;
    const QString out = SaveAndReopen(doc, again, "fields.docx");
    // Still four: a field filled with text or a picture remains a field and keeps its number.
    ASSERT_EQ(again.FormFieldCount(), 4);
    EXPECT_EQ(again.FormFieldText(1), " Jan & <Piet> ");
    EXPECT_TRUE(again.FormFieldChecked(2));
    EXPECT_FALSE(again.FormFieldChecked(3));
    const QJsonObject seen = ReadWithPythonDocx(out);
    EXPECT_EQ(seen["checkboxes"].toArray(), (QJsonArray{true, false}));
    // The value's own blanks stand beside those of the form, which gives two on each side.
    EXPECT_TRUE(Strings(seen["paragraphs"])[3].startsWith("Veld:  Jan & <Piet>  Ja: "));
    ASSERT_EQ(seen["inline"].toArray().size(), 1);
    EXPECT_EQ(seen["inline"][0][1].toInteger(), 36 * 12700);

    // Deleting field 1 renumbers the rest.
    again.DeleteFormField(1);
    EXPECT_EQ(again.FormFieldCount(), 3);
    EXPECT_EQ(again.FormFieldKind(1), office::FieldKind::CheckBox);
    EXPECT_FALSE(again.Contains("Jan", Story::Body));
}

// --- tables ----------------------------------------------------------------------------------------

TEST_F(DocxTest, TablesAreFoundByBookmarkReadAndWrittenByCell) {
    ORVAT_REQUIRE_DOCX_READER();
    Document doc;
    doc.Open(form_);
    ASSERT_EQ(doc.TableCount(), 1);
    EXPECT_EQ(doc.TableOfBookmark("tabel"), 1);
    EXPECT_EQ(doc.TableOfBookmark("_GoBack"), 0);  // a bookmark outside any table
    EXPECT_EQ(doc.TableOfBookmark("missing"), 0);
    EXPECT_EQ(doc.RowCount(1), 3);
    EXPECT_EQ(doc.ColumnCount(1), 2);
    EXPECT_EQ(doc.CellText(1, 2, 2), "[oms]]}");  // the text only, without end-of-cell marks
    EXPECT_THROW(doc.CellText(1, 4, 1), DocxError);
    EXPECT_THROW(doc.CellText(2, 1, 1), DocxError);

    // The copy goes above row 2 and becomes row 2 itself; the original moves to 3 and the row with
    // "Totaal" to 4. The row numbers in the calls below count on this.
    doc.CopyRow(1, 2);
    EXPECT_EQ(doc.RowCount(1), 4);
    // Writes into the copy, and the next line into the original, so the rows read back show that
    // the two do not share cells.
    doc.SetCellText(1, 2, 1, "01-02-2024");
    doc.SetCellText(1, 3, 2, "eerste\rtweede");
    // The last row is "Totaal" at this point; the new fifth row takes its shape but not its text.
    EXPECT_EQ(doc.AppendRow(1), 5);
    doc.SetCellBold(1, 1, 1, true);
    doc.SetCellShading(1, 1, 2, "FF0000", "FFFFFF");
    // The bottom border is set before the left one, the reverse of the order in which they must
    // appear in the file.
    doc.SetCellBorder(1, 4, 1, office::Border::Bottom, true, true);
    doc.SetCellBorder(1, 4, 1, office::Border::Left, false, false);
    doc.SetCellAlignment(1, 4, 2, office::Alignment::Right);
    // Widths are stored in twentieths of a point, so 150 points must read back as 3000.
    doc.SetColumnWidth(1, 1, 150);

    Document again;
    const QString out = SaveAndReopen(doc, again, "tables.docx");
    EXPECT_EQ(again.RowCount(1), 5);
    // The bookmark still leads to the table after rows were copied and added.
    EXPECT_EQ(again.TableOfBookmark("tabel"), 1);
    const QJsonObject seen = ReadWithPythonDocx(out);
    const QJsonArray rows = seen["tables"][0].toArray();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1].toArray(), (QJsonArray{"01-02-2024", "[oms]]}"}));
    EXPECT_EQ(rows[2].toArray(), (QJsonArray{"{[datum]", "eerste\ntweede"}));  // python joins paragraphs by "\n"
    EXPECT_EQ(rows[3].toArray(), (QJsonArray{"Totaal", ""}));
    EXPECT_EQ(rows[4].toArray(), (QJsonArray{"", ""}));
    EXPECT_TRUE(seen["cellbold"][0][0][0].toBool());
    // The neighbouring cell shows that bold was set for one cell and not for the row.
    EXPECT_FALSE(seen["cellbold"][0][0][1].toBool());
    const QString shaded = seen["tcpr"][0][0][1].toString();
    EXPECT_TRUE(shaded.contains("w:fill=\"FF0000\"")) << shaded.toStdString();
    const QString bordered = seen["tcpr"][0][3][0].toString();
    // The order matters as well as the values: the schema puts left before bottom. An invisible
    // border is written as "nil".
    EXPECT_TRUE(QRegularExpression("<w:left w:val=\"nil\"[^>]*/>\\s*<w:bottom w:val=\"double\"").match(bordered).hasMatch())
        << bordered.toStdString();
    EXPECT_TRUE(bordered.contains("<w:tcW w:w=\"3000\" w:type=\"dxa\"/>"));
    // The text python-docx gives for its own alignment constant.
    EXPECT_EQ(seen["cellalign"][0][3][1].toString(), "RIGHT (2)");
    // The text colour went to the runs of the shaded cell.
    EXPECT_TRUE(PartOf(out, "word/document.xml").contains("<w:color w:val=\"FFFFFF\"/>"));
}

// --- regions ---------------------------------------------------------------------------------------

TEST_F(DocxTest, ARegionOverTwoParagraphsStandsRepeatedInPlace) {
    ORVAT_REQUIRE_DOCX_READER();
    Document doc;
    doc.Open(form_);
    // The region begins after the opening brace and ends before the closing one, so each brace
    // must stand once in the result, at the far ends.
    doc.RepeatRegion("<regels>", "</regels>", 3);
    Document again;
    const QString out = SaveAndReopen(doc, again, "region.docx");
    const QStringList paragraphs = Strings(ReadWithPythonDocx(out)["paragraphs"]);
    const qsizetype at = paragraphs.indexOf("{<regels>Regel [nr]");
    ASSERT_GE(at, 0) << paragraphs.join(" | ").toStdString();
    ASSERT_GT(paragraphs.size(), at + 4);
    // Paragraphs two and three each hold the end of one copy and the start of the next, which is
    // where a region cut at paragraph borders would go wrong.
    EXPECT_EQ(paragraphs.mid(at, 4), (QStringList{"{<regels>Regel [nr]", "met tekst</regels><regels>Regel [nr]",
                                                  "met tekst</regels><regels>Regel [nr]", "met tekst</regels>}"}));
    EXPECT_EQ(paragraphs[at + 4], "Logo: {logo} einde");
    // The closing tags are collected too, as "/regels", and do not count here since count compares
    // whole entries.
    EXPECT_EQ(again.CollectTags(u'<', u'>', Story::Body).count("regels"), 3);
}

TEST_F(DocxTest, ARegionInsideOneParagraphAndRegionErrors) {
    // The first region lies inside one paragraph; the second starts in a table cell and ends in a
    // paragraph after the table.
    ASSERT_TRUE(docxtest::WriteBody(Path("inline.docx"), docxtest::P("Voor {&lt;x&gt;[a], &lt;/x&gt;} na") +
                                                            "<w:tbl><w:tr>" + docxtest::Tc(docxtest::R("&lt;y&gt;")) +
                                                            "</w:tr></w:tbl>" + docxtest::P("&lt;/y&gt;")));
    Document doc;
    doc.Open(Path("inline.docx"));
    doc.RepeatRegion("<x>", "</x>", 2);
    // What stands before and after the region, "Voor {" and "} na", appears once, and the region
    // "<x>[a], </x>" twice.
    EXPECT_EQ(doc.Text(Story::Body).section(u'\r', 0, 0), "Voor {<x>[a], </x><x>[a], </x>} na");
    doc.RepeatRegion("<x>", "</x>", 1);  // once: as it stands
    EXPECT_EQ(doc.Text(Story::Body).section(u'\r', 0, 0), "Voor {<x>[a], </x><x>[a], </x>} na");
    EXPECT_THROW(doc.RepeatRegion("<z>", "</z>", 2), DocxError);
    EXPECT_THROW(doc.RepeatRegion("<x>", "</x>", 0), DocxError);
    // "Voor" does occur in the paragraph, but only ahead of the start, so it cannot close the
    // region.
    EXPECT_THROW(doc.RepeatRegion("</x>", "Voor", 2), DocxError);  // the end before the start
    EXPECT_THROW(doc.RepeatRegion("<y>", "</y>", 2), DocxError);   // from a table cell to the body
}

// --- package ---------------------------------------------------------------------------------------

TEST_F(DocxTest, UntouchedPartsAreWrittenBackAsTheyWere) {
    // A picture stored without compression, as word processors often keep them.
    const QByteArray photo = Png(300, 200, Qt::blue);
    {
        // The picture is added with libzip, so its method is chosen by the test and not by the
        // engine. The 0 given with the buffer leaves the bytes with photo, which must live until
        // zip_close has read them.
        int code = 0;
        zip_t* za = zip_open(form_.toLocal8Bit().constData(), 0, &code);
        ASSERT_NE(za, nullptr);
        zip_source_t* src = zip_source_buffer(za, photo.constData(), zip_uint64_t(photo.size()), 0);
        const zip_int64_t index = zip_file_add(za, "word/media/foto.png", src, 0);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
        ASSERT_EQ(zip_close(za), 0);
    }
    Document doc;
    doc.Open(form_);
    // A text replacement needs no new relationship, so document.xml.rels belongs to the parts that
    // must stay the same.
    doc.Replace("{naam}", "Jansen", Story::Body, true);
    const QString out = Path("kept.docx");
    doc.Save(out);
    // Same content, and the same stored bytes in the same compression: copied, not packed anew.
    for (const char* part : {"word/styles.xml", "word/settings.xml", "word/fontTable.xml", "docProps/core.xml",
                             "docProps/app.xml", "word/header1.xml", "word/_rels/document.xml.rels", "_rels/.rels",
                             "word/media/foto.png"}) {
        EXPECT_EQ(PartOf(out, part), PartOf(form_, part)) << part;
        EXPECT_EQ(StoredPartOf(out, part), StoredPartOf(form_, part)) << part;
    }
    EXPECT_EQ(StoredPartOf(out, "word/media/foto.png").first, ZIP_CM_STORE);
    EXPECT_EQ(PartOf(out, "word/media/foto.png"), photo);
    // Without this check the test would also pass if the replacement had never reached the file.
    EXPECT_NE(PartOf(out, "word/document.xml"), PartOf(form_, "word/document.xml"));
}

TEST_F(DocxTest, ANewDocumentIsAMinimalPackageThatReadersOpen) {
    ORVAT_REQUIRE_DOCX_READER();
    Document doc;
    doc.CreateEmpty();
    doc.AppendParagraph("Hallo");
    const QString out = Path("nieuw.docx");
    doc.Save(out);
    // The empty first entry is the paragraph a new document starts with; the appended one comes
    // after it.
    EXPECT_EQ(Strings(ReadWithPythonDocx(out)["paragraphs"]), (QStringList{"", "Hallo"}));
}

TEST_F(DocxTest, ReadOnlyProtectionGoesIntoTheSettingsInSchemaOrder) {
    ORVAT_REQUIRE_DOCX_READER();
    // Runs once on the form, which already has a settings part, and once on a new document.
    for (const bool withSettings : {true, false}) {
        SCOPED_TRACE(withSettings);
        Document doc;
        if (withSettings) doc.Open(form_);
        else doc.CreateEmpty();
        EXPECT_FALSE(doc.IsProtectedReadOnly());
        doc.ProtectReadOnly();
        doc.ProtectReadOnly();  // still one element
        Document again;
        const QString out = SaveAndReopen(doc, again, withSettings ? "ro1.docx" : "ro2.docx");
        EXPECT_TRUE(again.IsProtectedReadOnly());
        const QByteArray settings = PartOf(out, "word/settings.xml");
        // Two calls were made, so a second element would show here as a count of 2.
        EXPECT_EQ(settings.count("documentProtection"), 1);
        if (withSettings) {
            // After the proof state, before the default tab stop.
            EXPECT_LT(settings.indexOf("proofState"), settings.indexOf("documentProtection"));
            EXPECT_LT(settings.indexOf("documentProtection"), settings.indexOf("defaultTabStop"));
        }
        const QJsonObject prot = ReadWithPythonDocx(out)["protection"].toObject();
        EXPECT_EQ(prot["edit"].toString(), "readOnly");
        EXPECT_EQ(prot["enforcement"].toString(), "1");
    }
}

// Files the engine must refuse without touching them.
TEST_F(DocxTest, ForeignDamagedAndHostileFilesAreRefused) {
    // The entity b stands for six times a, or 60 characters. So small an expansion stays far below
    // the size caps, so the refusal has to come from the declaration itself.
    const QByteArray hostile = docxtest::Xml(
        "<!DOCTYPE w:document [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:p><w:r><w:t>&b;</w:t></w:r></w:p></w:body></w:document>");
    // Well-formed apart from its reference to an outside DTD, which leaves that as the reason for
    // refusing it.
    const QByteArray external = docxtest::Xml(
        "<!DOCTYPE w:document SYSTEM \"http://127.0.0.1:9/x.dtd\">"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body/></w:document>");
    docxtest::Parts noMain = docxtest::FormParts();
    noMain.removeIf([](const auto& p) { return p.first == "word/document.xml"; });
    docxtest::Parts broken = docxtest::FormParts();
    for (auto& p : broken)
        if (p.first == "word/document.xml") p.second.chop(20);
    docxtest::Parts withEntities = docxtest::FormParts();
    for (auto& p : withEntities)
        if (p.first == "word/document.xml") p.second = hostile;
    docxtest::Parts withDtd = docxtest::FormParts();
    for (auto& p : withDtd)
        if (p.first == "word/document.xml") p.second = external;
    docxtest::Parts bomb = docxtest::FormParts();
    // One byte above the cap: 67108865 bytes, where a part of 67108864 would still be accepted.
    bomb << qMakePair(QStringLiteral("word/media/huge.bin"), QByteArray(office::Package::MaxPartSize + 1, '\0'));

    // write makes the file at the given path; the name labels a failure and, with blanks turned
    // into underscores, is also the file name.
    struct Case {
        const char* name;
        std::function<void(const QString&)> write;
    };
    const std::vector<Case> cases = {
        {"binary .doc", [](const QString& p) { QFile f(p); f.open(QIODevice::WriteOnly); f.write(docxtest::BinaryDoc()); }},
        {"no main part", [&](const QString& p) { docxtest::WriteZip(p, noMain); }},
        {"malformed XML", [&](const QString& p) { docxtest::WriteZip(p, broken); }},
        {"entity expansion", [&](const QString& p) { docxtest::WriteZip(p, withEntities); }},
        {"external DTD", [&](const QString& p) { docxtest::WriteZip(p, withDtd); }},
        {"oversized part", [&](const QString& p) { docxtest::WriteZip(p, bomb); }},
        {"part that fails its checksum",
         [&](const QString& p) {
             // The main part stored as it is, then one of its letters changed in the file.
             docxtest::WriteZip(p, docxtest::FormParts());
             int code = 0;
             zip_t* za = zip_open(p.toLocal8Bit().constData(), 0, &code);
             const zip_int64_t index = za ? zip_name_locate(za, "word/document.xml", 0) : -1;
             // Stored without compression, the XML lies readable in the file, so a single letter
             // can be changed there without unpacking.
             if (index >= 0) zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
             if (za) zip_close(za);
             QByteArray bytes = ReadFile(p);
             const qsizetype at = bytes.indexOf("Naam:");
             ASSERT_GE(at, 0);
             // "Naam:" becomes "Naan:". The length stays the same and the XML stays valid, so the
             // checksum is the one thing that no longer fits.
             bytes[at + 3] = 'n';  // still well-formed XML
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(bytes);
         }},
        {"missing file", [](const QString&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QString::fromLatin1(c.name).replace(u' ', u'_') + ".docx");
        c.write(path);
        // Taken before the open and compared after it, so a refused file is shown to be unchanged.
        // For the missing file both sides are empty.
        const QByteArray before = ReadFile(path);
        Document doc;
        EXPECT_THROW(doc.Open(path), DocxError);
        EXPECT_FALSE(doc.IsOpen());
        EXPECT_EQ(ReadFile(path), before);
    }
}

TEST_F(DocxTest, AFailedOpenKeepsTheOpenDocumentAndAFailedSaveKeepsTheFile) {
    Document doc;
    doc.Open(form_);
    const QString bad = Path("oud.doc");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(docxtest::BinaryDoc());
    // Closed here so that the bytes are on disk before the engine opens the file.
    f.close();
    EXPECT_THROW(doc.Open(bad), DocxError);
    // The marker can still be found, so the form stayed open although the other file was refused.
    EXPECT_TRUE(doc.Contains("Naam: {naam}", Story::Body));

    doc.Replace("{naam}", "Jansen", Story::Body, true);
    const QByteArray before = ReadFile(form_);
    // Takes away the write permission of the owner. Package::Save looks at the permission bits, so
    // this also holds when the tests run as root.
    ASSERT_TRUE(QFile::setPermissions(form_, QFileDevice::ReadOwner));
    EXPECT_THROW(doc.Save(form_), DocxError);
    EXPECT_EQ(ReadFile(form_), before);
    EXPECT_THROW(doc.Save(Path("no/such/folder/x.docx")), DocxError);
    // The temporary names begin with a dot, so without QDir::Hidden the list would be empty on
    // Unix whatever was left behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Hidden | QDir::Files).filter(".tmp"), QStringList());
    // The change has not reached any file, so the document must still count as modified after both
    // failed saves.
    EXPECT_TRUE(doc.Modified());
}

}  // namespace
