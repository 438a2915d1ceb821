// Tests of the Word document service on documents written as a word processor writes them: the
// edge cases of its operations, its log lines, the signature block and read-only opening.
#include "documents/office/word_procs.h"

#include "core/tests/core_db_fixture.h"
#include "platform/office/docx_document.h"
#include "platform/office/tests/docx_fixture.h"
#include "platform/office/tests/docx_reader.h"
#include "platform/sys/documents.h"
#include "platform/ui/modal_result.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using docxtest::ReadWithPythonDocx;
using docxtest::Strings;

// Runs TFWordProcs on real .docx files in a temporary folder and judges it by what it leaves
// behind: the saved file as python-docx reads it, the rows in the log table, the messages shown
// and the paths passed to the desktop. The fixture prepares the database, an empty log, a fresh
// form and an opener that only records. Documents are saved before they are read back. ReadFile
// supplies raw bytes to prove that a file did not change; a file it cannot open gives an empty
// array.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// 3780 dots per metre is 96 dpi, so a pixel is 0.75 point: a picture 120 pixels wide has a natural
// width of 90 points. The size checks below rely on this.
QImage Picture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

// Each test gets its own folder, form and service. Nothing is really opened on the desktop: paths
// passed to it are collected in opened_.
class WordProcsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // A fatal failure inside a helper only leaves that helper; the wrapper makes it end SetUp
        // as well.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        // Emptying syslog lets the tests compare the complete list of log rows instead of
        // searching in it.
        CustomerExec("delete from syspar; insert into syspar (Ident, SysLogLevel) values (1, 1); delete from syslog");
        FSettings->FirstInit(Host());
        FSettings->Init();
        ASSERT_TRUE(dir_.isValid());
        form_ = Path("form.docx");
        ASSERT_TRUE(docxtest::WriteForm(form_));
        procs_ = std::make_unique<TFWordProcs>();
        sys::SetDocumentOpener([this](const QUrl& url) {
            opened_ << url.toLocalFile();
            return true;
        });
    }
    void TearDown() override {
        // The opener captures this fixture, so it must be gone before the fixture is destroyed.
        sys::SetDocumentOpener(nullptr);
        procs_.reset();
        CoreDbTest::TearDown();
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Keeps only rows written by the service, so that log rows from other code do not upset the
    // exact counts.
    QStringList WordLog() const {
        QStringList rows;
        for (const QString& row : LogRows())
            if (row.contains("<TFWordProcs.")) rows << row;
        return rows;
    }

    QTemporaryDir dir_;
    QString form_;
    std::unique_ptr<TFWordProcs> procs_;
    QStringList opened_;
};

// The edge cases of the service, each on a fresh copy of its fixture, each result read back by
// the engine and by python-docx.
TEST_F(WordProcsTest, EdgeCases) {
    ORVAT_REQUIRE_DOCX_READER();
    // A header with one marker, a body with two, an empty footer.
    const QString tags = Path("tags.docx");
    ASSERT_TRUE(docxtest::WriteZip(tags, docxtest::WordParts(docxtest::Xml(QByteArray("<w:document ") + docxtest::kDocNs +
                                                                           "><w:body>" + docxtest::P("{een} en") +
                                                                           docxtest::P("{twee}") +
                                                                           "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId8\"/>"
                                                                           "<w:footerReference w:type=\"default\" r:id=\"rId9\"/>"
                                                                           "</w:sectPr></w:body></w:document>"),
                                                             docxtest::P("{kop}"), docxtest::P("Voet"))));
    // act works on the open document; check runs after it was saved and closed, with the path of
    // the copy and what python-docx read from it.
    struct Case {
        const char* name;
        QString file;
        std::function<void(TFWordProcs&)> act;
        std::function<void(const QString& saved, const QJsonObject& seen)> check;
    };
    // The longer text ends in a different letter, so cutting it off at 250 characters would show.
    const QString v250(250, u'a'), v251 = QString(250, u'b') + u'c';
    const std::vector<Case> cases = {
        {"a replacement of 250 and one of 251 characters go in directly, without the clipboard", form_,
         [&](TFWordProcs& w) {
             // Matching is case-sensitive: replacing every "{naam}" leaves "{Naam}" in the next
             // paragraph for the call below.
             EXPECT_TRUE(w.ReplaceAllText("{naam}", v250, DocSection));
             EXPECT_TRUE(w.ReplaceTextOnce("{Naam}", v251, DocSection));
         },
         [&](const QString&, const QJsonObject& seen) {
             const QStringList p = Strings(seen["paragraphs"]);
             EXPECT_EQ(p[0], "Naam: " + v250);
             EXPECT_EQ(p[1], "Anders: " + v251);
         }},
        {"SetField: \"0\" unchecks a check box, \"1\" or any other text checks it", form_,
         [](TFWordProcs& w) {
             w.SetField(3, "0");
             w.SetField(2, "ja");
             w.SetField(1, "Jansen");
         },
         [](const QString& saved, const QJsonObject& seen) {
             // The list holds fields 2 and 3 in document order; field 1 is a text field and is not
             // in it.
             EXPECT_EQ(seen["checkboxes"].toArray(), (QJsonArray{true, false}));
             office::Document doc;
             doc.Open(saved);
             EXPECT_EQ(doc.FormFieldText(1), "Jansen");
             // Unchecks the box through the engine first, so that the "1" set below has something
             // to change.
             doc.SetFormFieldChecked(2, false);
             TFWordProcs again;
             doc.Save(saved);
             again.OpenDocRW(saved, false);
             again.SetField(2, "1");
             again.SaveDoc();
             office::Document reread;
             reread.Open(saved);
             EXPECT_TRUE(reread.FormFieldChecked(2));
         }},
        {"FindTags: one header entry, two body entries, an empty footer list", tags,
         [](TFWordProcs& w) {
             QStringList body, header, footer;
             // The texts come back without their braces and in document order. The footer does
             // have text, but no marker, so its list stays empty.
             w.FindTags(u'{', u'}', body, header, footer);
             EXPECT_EQ(header, QStringList{"kop"});
             EXPECT_EQ(body, (QStringList{"een", "twee"}));
             EXPECT_EQ(footer, QStringList());
         },
         [](const QString&, const QJsonObject& seen) { EXPECT_EQ(Strings(seen["headers"]), QStringList{"{kop}"}); }},
        {"CopyRow on row 2 of three rows: four rows, rows 2 and 3 hold the same texts", form_,
         [](TFWordProcs& w) {
             const int t = w.GetTableByBookMark("tabel");
             EXPECT_EQ(t, 1);
             // The copy goes directly below its source, which moves the "Totaal" row from 3 to 4.
             EXPECT_TRUE(w.CopyRow(t, 2));
             EXPECT_EQ(w.GetRowCount(t), 4);
             EXPECT_EQ(w.GetTableCell(t, 2, 2), "[oms]]}");  // no end-of-cell characters to cut off
             EXPECT_EQ(w.GetTableCell(t, 3, 2), "[oms]]}");
         },
         [](const QString&, const QJsonObject& seen) {
             const QJsonArray rows = seen["tables"][0].toArray();
             ASSERT_EQ(rows.size(), 4);
             EXPECT_EQ(rows[1], rows[2]);
             EXPECT_EQ(rows[1].toArray(), (QJsonArray{"{[datum]", "[oms]]}"}));
             EXPECT_EQ(rows[3].toArray(), (QJsonArray{"Totaal", ""}));
         }},
        {"a missing bookmark gives table 1, a cell outside the table an empty text", form_,
         [](TFWordProcs& w) {
             // The fallback equals a real result, so a caller cannot tell from the 1 whether the
             // bookmark exists.
             EXPECT_EQ(w.GetTableByBookMark("geen"), 1);
             EXPECT_EQ(w.GetTableCell(1, 9, 1), "");
             EXPECT_EQ(w.GetTableCell(0, 1, 1), "");
             // Writing outside the table returns false and is logged, whereas reading outside it
             // just gives an empty text without a log row.
             EXPECT_FALSE(w.SetTableCell(1, 9, 1, "x"));
         },
         [](const QString&, const QJsonObject& seen) { EXPECT_EQ(seen["tables"][0].toArray().size(), 3); }},
        {"a region over two paragraphs copied twice, then its braces removed as the form generator does", form_,
         [](TFWordProcs& w) {
             // The brace has to go before the region is copied. It stands outside the copied part,
             // as does the closing one, so each needs to be removed only once.
             EXPECT_TRUE(w.ReplaceTextOnce("{<regels>", "<regels>", DocSection));
             // The 2 is the total number of regions afterwards, not the number of extra copies.
             EXPECT_TRUE(w.CopyRegion("<regels>", "</regels>", 2));
             EXPECT_TRUE(w.ReplaceTextOnce("</regels>}", "</regels>", DocSection));
             // Each call takes the first "[nr]" still present, so the first region gets 1 and the
             // second gets 2.
             EXPECT_TRUE(w.ReplaceTextOnce("[nr]", "1", DocSection));
             EXPECT_TRUE(w.ReplaceTextOnce("[nr]", "2", DocSection));
         },
         [](const QString&, const QJsonObject& seen) {
             const QStringList p = Strings(seen["paragraphs"]);
             const qsizetype at = p.indexOf("<regels>Regel 1");
             ASSERT_GE(at, 0) << p.join(" | ").toStdString();
             // The second region starts in the paragraph where the first one ends, so two regions
             // of two paragraphs give three paragraphs, not four.
             EXPECT_EQ(p.mid(at, 3), (QStringList{"<regels>Regel 1", "met tekst</regels><regels>Regel 2", "met tekst</regels>"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString copy = Path(QStringLiteral("case.docx"));
        // QFile::copy does not overwrite, so the copy of the previous case has to be removed
        // first.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(c.file, copy));
        const QByteArray clipboard = "van de gebruiker";
        // Puts a known text on the clipboard; finding it unchanged afterwards shows that the
        // operations left the user's clipboard alone.
        QGuiApplication::clipboard()->setText(clipboard);
        TFWordProcs w;
        w.OpenDocRW(copy, false);
        ASSERT_TRUE(w.HasDoc());
        c.act(w);
        w.CloseDoc(true);
        EXPECT_FALSE(w.HasDoc());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), clipboard);
        const QJsonObject seen = ReadWithPythonDocx(copy);
        ASSERT_FALSE(seen.isEmpty());
        c.check(copy, seen);
    }
    // Only the refused cell was logged.
    EXPECT_EQ(WordLog(), QStringList{"1|<TFWordProcs.SetTableCell>: table 1 has no row 9"});
    EXPECT_TRUE(messages->Shown().isEmpty());
}

TEST_F(WordProcsTest, FailuresAreLoggedNeverShownAndABinaryDocIsNeverDamaged) {
    procs_->OpenDocRW(form_, false);
    const QString doc = Path("oud.doc");
    {
        // The inner block closes the file, so that its bytes are on disk before the service tries
        // to open it.
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(docxtest::BinaryDoc());
    }
    // The refusal keeps form.docx as the current document, so the calls that follow work on the
    // form.
    procs_->OpenDocRW(doc, false);
    EXPECT_EQ(procs_->GetDocName(), "form.docx");  // the previous document stays current
    procs_->SetTextField(9, "x");
    procs_->SetCheckBox(1, true);  // a text field: nothing
    procs_->SetFileImgField(1, Path("geen.png"), 0, 0);
    EXPECT_FALSE(procs_->ReplaceAllImage("{logo}", QImage(), DocSection, 0));
    EXPECT_FALSE(procs_->CopyRegion("<geen>", "</geen>", 2));
    // SetField passes its error on to the caller and logs nothing, while SetTextField above logs
    // the same missing field and returns normally.
    EXPECT_THROW(procs_->SetField(9, "x"), office::DocxError);  // the caller sees this one
    // From here on no document is open, which is what the last two log rows report.
    procs_->CloseDoc(false);
    EXPECT_FALSE(procs_->ReplaceTxt("{naam}", "x", DocSection, 2));
    procs_->SaveDoc();

    const QStringList log = WordLog();
    // Seven rows for nine failing or ignored calls: the check box call on a text field and the
    // throwing SetField leave none. The count is asserted because the rows are indexed below.
    ASSERT_EQ(log.size(), 7) << log.join("\n").toStdString();
    EXPECT_TRUE(log[0].startsWith("1|<TFWordProcs.OpenDoc>: not a Word document package (.docx): ")) << log[0].toStdString();
    EXPECT_TRUE(log[1].startsWith("1|<TFWordProcs.SetTextField>: the document has no form field 9"));
    EXPECT_TRUE(log[2].startsWith("1|<TFWordProcs.SetFileImgField>: cannot read picture "));
    EXPECT_TRUE(log[3].startsWith("1|<TFWordProcs.ReplaceImg>: "));
    EXPECT_TRUE(log[4].startsWith("1|<TFWordProcs.CopyRegion>: region start not found: <geen>"));
    EXPECT_EQ(log[5], "1|<TFWordProcs.ReplaceTxt>: no document open");
    EXPECT_EQ(log[6], "1|<TFWordProcs.SaveDoc>: no document open");
    EXPECT_EQ(ReadFile(doc), docxtest::BinaryDoc());
    EXPECT_TRUE(messages->Shown().isEmpty());
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(WordProcsTest, TheSignatureBlockIsAddedAndAskedForAgain) {
    ORVAT_REQUIRE_DOCX_READER();
    const QDate date(2024, 3, 5);
    // The service opens, saves and closes the file itself. Width and height 0 mean the picture's
    // own size.
    ASSERT_TRUE(procs_->AddSignature(form_, "Jan de Vries", date, Picture(120, 40), 0, 0));
    EXPECT_FALSE(procs_->HasDoc());
    QJsonObject seen = ReadWithPythonDocx(form_);
    QStringList p = Strings(seen["paragraphs"]);
    ASSERT_GE(p.size(), 7);
    EXPECT_EQ(p.mid(p.size() - 7), (QStringList{"", "", "Ondertekend door: Jan de Vries", "Datum: 05-03-2024",
                                                "Handtekening:", "", ""}));
    ASSERT_EQ(seen["inline"].toArray().size(), 1);
    // The file measures pictures in units of 12700 to the point: 120 pixels * 72 / 96 = 90 points.
    EXPECT_EQ(seen["inline"][0][0].toInteger(), 90 * 12700);  // its own size: 120 px at 96 dpi

    // Signed already: "Nee" leaves the file as it is, "Ja" adds a second block.
    const QByteArray once = ReadFile(form_);
    // The answer has to be queued before the call, because the question is asked while
    // AddSignature runs.
    messages->Expect(ui::MessageKind::Confirmation, TFWordProcs::SignedQuestion(), ui::mrNo);
    EXPECT_FALSE(procs_->AddSignature(form_, "Piet", date, Picture(10, 10), 0, 0));
    EXPECT_EQ(ReadFile(form_), once);
    messages->Expect(ui::MessageKind::Confirmation, TFWordProcs::SignedQuestion(), ui::mrYes);
    QLabel label;
    label.setPixmap(QPixmap::fromImage(Picture(10, 10)));
    // The picture can also come from a label. A given size is in points and replaces the natural
    // one, even where it changes the proportions: 10 by 10 pixels becomes 50 by 20 points.
    EXPECT_TRUE(procs_->AddSignature(form_, "Piet", date, &label, 50, 20));
    seen = ReadWithPythonDocx(form_);
    EXPECT_TRUE(Strings(seen["paragraphs"]).contains("Ondertekend door: Piet"));
    ASSERT_EQ(seen["inline"].toArray().size(), 2);
    EXPECT_EQ(seen["inline"][1][0].toInteger(), 50 * 12700);
    EXPECT_EQ(seen["inline"][1][1].toInteger(), 20 * 12700);

    // A file that cannot be written reports failure.
    ASSERT_TRUE(QFile::setPermissions(form_, QFileDevice::ReadOwner));
    const QByteArray twice = ReadFile(form_);
    // The question still comes first; that the file is read-only only shows after "Ja".
    messages->Expect(ui::MessageKind::Confirmation, TFWordProcs::SignedQuestion(), ui::mrYes);
    EXPECT_FALSE(procs_->AddSignature(form_, "Klaas", date, Picture(10, 10), 0, 0));
    EXPECT_EQ(ReadFile(form_), twice);
    // The refusal by "Nee" earlier left no log row; only the failed write did.
    ASSERT_EQ(WordLog().size(), 1);
    EXPECT_TRUE(WordLog()[0].startsWith("1|<TFWordProcs.AddSignature>: file is read-only: "));
}

TEST_F(WordProcsTest, ReadOnlyOpeningProtectsTheCopyAndNeverSavesIt) {
    ORVAT_REQUIRE_DOCX_READER();
    procs_->OpenDocRO(form_, true);
    EXPECT_EQ(opened_, QStringList{QFileInfo(form_).absoluteFilePath()});
    // Protection is twofold: the file loses its write permission, and the document itself is
    // marked read-only, as checked next.
    EXPECT_FALSE(QFileInfo(form_).permissions() & QFileDevice::WriteOwner);
    const QJsonObject prot = ReadWithPythonDocx(form_)["protection"].toObject();
    EXPECT_EQ(prot["edit"].toString(), "readOnly");
    const QByteArray protectedBytes = ReadFile(form_);
    // The replacement is accepted in memory without a log row; it just never reaches the file.
    procs_->ReplaceAllText("{naam}", "x", DocSection);
    procs_->SaveDoc();
    // Asking to save on closing is silently skipped for a read-only document, so the single log
    // row is the one from SaveDoc.
    procs_->CloseDoc(true);
    EXPECT_EQ(ReadFile(form_), protectedBytes);
    ASSERT_EQ(WordLog().size(), 1);
    EXPECT_TRUE(WordLog()[0].startsWith("1|<TFWordProcs.SaveDoc>: the document is opened read-only: "));

    // Opened again: already protected, nothing rewritten. A binary .doc only becomes read-only.
    procs_->OpenDocRO(form_, false);
    EXPECT_EQ(ReadFile(form_), protectedBytes);
    const QString doc = Path("oud.doc");
    {
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(docxtest::BinaryDoc());
    }
    procs_->OpenDocRO(doc, true);
    EXPECT_EQ(ReadFile(doc), docxtest::BinaryDoc());
    EXPECT_FALSE(QFileInfo(doc).permissions() & QFileDevice::WriteOwner);
    // The form at the start and the .doc just now; the second opening of the form passed false and
    // was not shown.
    EXPECT_EQ(opened_.size(), 2);
    EXPECT_EQ(WordLog().size(), 1);

    // The desktop cannot open it: the user hears so.
    sys::SetDocumentOpener([](const QUrl&) { return false; });
    messages->Expect("Het bestand kan niet worden geopend: " + QFileInfo(doc).absoluteFilePath(), ui::mrOk);
    procs_->OpenDocRO(doc, true);
    EXPECT_EQ(messages->Shown().size(), 1);
}

// The form filler of the UWV reports and the library's new form: fields and pictures, saved,
// closed and shown with the desktop's program.
TEST_F(WordProcsTest, FilledDocumentsAreSavedAndShownAndNewDocumentsWritten) {
    ORVAT_REQUIRE_DOCX_READER();
    procs_->OpenDocRW(form_, false);
    procs_->SetField(1, "Jansen");
    // Size 0 gives the field's picture its natural size: 20 pixels at 96 dpi is 15 points.
    procs_->SetImgField(4, Picture(20, 20), 0, 0);
    procs_->SetCellBold(1, 1, 1, true);
    procs_->SetCellColor(1, 1, 2, 6, 8);
    procs_->ClearBorder(1, 3, 1);
    procs_->SetCellBorderDouble(1, 3, 2, -3, true);
    procs_->SetCellAlignment(1, 2, 1, 1);
    procs_->SetColWidth(1, 2, 200);
    // The new row is added at the end of the three rows, and its number is returned for use in the
    // next call.
    EXPECT_EQ(procs_->InsertRow(1), 4);
    EXPECT_TRUE(procs_->SetTableCell(1, 4, 1, "Nieuw"));
    // Here width 0 means 200 points instead of the natural size, and the height follows the
    // proportions: 40 by 20 pixels becomes 200 by 100 points.
    EXPECT_TRUE(procs_->ReplaceAllImage("{logo}", Picture(40, 20), DocSection, 0));
    procs_->ShowAllDoc(false);
    EXPECT_TRUE(opened_.isEmpty());
    procs_->ShowAllDoc(true);  // saves first
    EXPECT_EQ(opened_, QStringList{QFileInfo(form_).absoluteFilePath()});
    // Closing without saving loses nothing, because ShowAllDoc(true) has already written the
    // changes.
    procs_->CloseDoc(false);

    const QJsonObject seen = ReadWithPythonDocx(form_);
    EXPECT_TRUE(Strings(seen["paragraphs"])[3].startsWith("Veld: Jansen Ja: "));
    const QJsonArray pictures = seen["inline"].toArray();
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0][0].toInteger(), 15 * 12700);   // the field's picture at its own size
    EXPECT_EQ(pictures[1][0].toInteger(), 200 * 12700);  // a marker's picture defaults to 200 points
    EXPECT_EQ(pictures[1][1].toInteger(), 100 * 12700);
    // The reader counts tables, rows and columns from 0 and the service from 1, so [0][0][0] is
    // cell (1, 1, 1) and [0][2][1] is cell (1, 3, 2).
    EXPECT_TRUE(seen["cellbold"][0][0][0].toBool());
    EXPECT_TRUE(seen["tcpr"][0][0][1].toString().contains("w:fill=\"FF0000\""));
    const QString cleared = seen["tcpr"][0][2][0].toString();
    // Clearing writes an explicit "nil" for each of the four edges.
    EXPECT_EQ(cleared.count("w:val=\"nil\""), 4) << cleared.toStdString();
    EXPECT_TRUE(seen["tcpr"][0][2][1].toString().contains("<w:bottom w:val=\"double\""));
    EXPECT_EQ(seen["cellalign"][0][1][0].toString(), "CENTER (1)");
    // Cell widths are stored in twentieths of a point: 200 * 20 = 4000.
    EXPECT_TRUE(seen["tcpr"][0][1][1].toString().contains("w:w=\"4000\""));
    EXPECT_EQ(seen["tables"][0][3].toArray(), (QJsonArray{"Nieuw", ""}));

    const QString fresh = Path("Nieuw_formulier.docx");
    procs_->NewDoc(false);
    EXPECT_EQ(procs_->GetDocName(), "");
    procs_->SaveAsDoc(fresh);
    // SaveAsDoc also closes the document, so the CloseDoc below has nothing to close and, as the
    // empty log shows, does not complain.
    EXPECT_FALSE(procs_->HasDoc());
    procs_->CloseDoc(false);
    EXPECT_EQ(Strings(ReadWithPythonDocx(fresh)["paragraphs"]), QStringList{""});
    EXPECT_EQ(WordLog(), QStringList());
}

TEST(WordProcsInstance, IsMadeOnFirstUse) {
    TFWordProcs* before = FWordProcs;
    // Clearing the global pointer forces WordProcs to create an instance; the second call must
    // then return that same one.
    FWordProcs = nullptr;
    TFWordProcs* made = WordProcs();
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(WordProcs(), made);
    delete made;
    // Puts the earlier instance back, so the global does not keep pointing at the deleted object.
    FWordProcs = before;
}

}  // namespace
