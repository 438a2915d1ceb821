// Tests of the XML viewer: the caption and text of a picked file, its print preview through the
// report engine, and what a cancelled choice or a file that is not XML leaves (no window).
#include "messaging/readers/xml_view.h"

#include "core/ui/info_print.h"
#include "core/data/mess.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tests/ui_test_util.h"
#include "tests/support/test_files.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace drive = ui::drive;

// The tests run the XML viewer without a user. Each one gives the modal driver its handlers first,
// because ShowXML and ShowFile open the window themselves; a handler then reads the form, stores
// what it saw in locals of the test and clicks the window shut, and the checks follow once the
// call has returned. The fixture supplies what the viewer leans on: a temporary directory for the
// files, scripted answers to messages, and a print form reached through the global FInfoPrint.
class XmlViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        messages_ = std::make_unique<ui::ScriptedMessages>();
        messages_->AnswerAll(ui::mrOk);
        print_ = std::make_unique<TFInfoPrint>();
        // A fixed print date keeps the page header the same on every day the test runs; it comes
        // back as "Datum: 01-03-2025" in the expected lines.
        print_->QuickRep().SetPrintDate(QDate(2025, 3, 1));
        FInfoPrint = print_.get();
    }
    void TearDown() override {
        // The global is only a borrowed pointer to what print_ owns, so it is cleared before the
        // form is destroyed and never dangles.
        FInfoPrint = nullptr;
        print_.reset();
        messages_.reset();
        UiTest::TearDown();
    }
    QString File(const QString& relative, const QByteArray& data) {
        const QString path = dir_.filePath(relative);
        // The relative name may hold directories, as "map/sub/wmo301.xml" does, and writing a file
        // does not create them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        testsupport::WriteFile(path, data);
        return path;
    }

    QTemporaryDir dir_;
    std::unique_ptr<ui::ScriptedMessages> messages_;
    std::unique_ptr<TFInfoPrint> print_;
};

TEST_F(XmlViewTest, ShowsThePickedFileUnderItsNameAndPrintsItWithTabsAsThreeBlanks) {
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Bericht>\n\t<Header>\n\t\t<Naam>Eën</Naam>\n\t</Header>\n</Bericht>\n";
    const QString file = File("map/sub/wmo301.xml", xml);
    TFInfo info;
    info.ChooseFile = [&] { return file; };
    QString caption, memo;
    QStringList lines;
    ui::ModalDriver driver;
    driver.ExpectForm<TFInfo>([&](TFInfo& f) {
        caption = f.windowTitle();
        memo = f.Memo1->toPlainText();
        // Print comes before OK, so the preview opens and closes while the viewer is still up; the
        // handler for it must therefore be registered before ShowXML starts.
        drive::Click(f.BPrint);
        drive::Click(f.BOK);
    });
    driver.Expect("FPreview", [&](ui::Form& form) {
        auto& preview = dynamic_cast<report::PreviewForm&>(form);
        for (int i = 0; i < preview.PageCount(); ++i) lines << preview.Model().PageLines(i);
        drive::Click(&form, "BClose");
    });
    info.ShowXML();
    EXPECT_EQ(driver.Shown(), 2);
    EXPECT_EQ(caption, "Bestand: wmo301.xml");
    EXPECT_EQ(memo, QString::fromUtf8(xml));
    // Only the printed text has its tabs replaced: the two tabs before Naam become six blanks,
    // while the memo above must still equal the file's own text.
    EXPECT_EQ(lines, (QStringList{"Bestand: wmo301.xml | Datum: 01-03-2025 | Blz.: 1",
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<Bericht>", "   <Header>",
                                  "      <Naam>Eën</Naam>", "   </Header>", "</Bericht>"}));
    EXPECT_FALSE(info.isVisible());
    EXPECT_TRUE(messages_->Texts().isEmpty());
}

TEST_F(XmlViewTest, AFileInTheEncodingItDeclaresIsShownAsWritten) {
    // The single byte EB is ë in windows-1252 but no valid UTF-8 before an l, so the name only
    // comes out right if the declared encoding is followed.
    const QString file =
        File("jw.dat", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<Bericht><Naam>Ma\xEBlle</Naam></Bericht>\r\n");
    TFInfo info;
    QString memo;
    ui::ModalDriver driver;
    driver.ExpectForm<TFInfo>([&](TFInfo& f) {
        memo = f.Memo1->toPlainText();
        drive::Click(f.BOK);
    });
    info.ShowFile(file);
    EXPECT_TRUE(memo.contains(QString::fromUtf8("<Naam>Maëlle</Naam>"))) << memo.toStdString();
}

TEST_F(XmlViewTest, NothingOpensWhenTheChoiceIsCancelledOrTheFileIsNoXml) {
    const struct {
        const char* what;
        QByteArray data;  // empty with no file: the choice is cancelled
        bool refused;
    } cases[] = {
        {"cancelled", {}, false},
        {"not well-formed", "<Bericht><Header></Bericht>", true},
        {"no XML at all", "BerichtCode;414", true},
        {"an entity declared in a DTD", "<!DOCTYPE b [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><b>&x;</b>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The scripted messages are shared by all rows, so the count of one below holds only if
        // the previous row's text is dropped.
        messages_->Clear();
        TFInfo info;
        const QString file = c.data.isEmpty() ? QString() : File("bericht.xml", c.data);
        info.ChooseFile = [&] { return file; };
        QString memo;
        ui::ModalDriver driver;
        if (!c.refused && !file.isEmpty())
            driver.ExpectForm<TFInfo>([&](TFInfo& f) {
                memo = f.Memo1->toPlainText();
                drive::Click(f.BOK);
            });
        info.ShowXML();
        EXPECT_EQ(driver.Pending(), 0);
        if (c.refused) {
            // An ASSERT, since the next check indexes the first message and must not run on an
            // empty list.
            ASSERT_EQ(messages_->Texts().size(), 1);
            EXPECT_TRUE(messages_->Texts()[0].startsWith("Het bestand " + file + " kan niet als XML gelezen worden: "))
                << messages_->Texts()[0].toStdString();
            EXPECT_EQ(driver.Shown(), 0);
        } else {
            EXPECT_TRUE(messages_->Texts().isEmpty());
        }
    }
}

}  // namespace
