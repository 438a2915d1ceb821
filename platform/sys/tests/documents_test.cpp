// Tests of opening documents: the allow-list, missing files, links, and the desktop hand-over.
#include "platform/sys/documents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tests sys::OpenDocument without involving a desktop. The fixture installs an opener that records
// each URL and replies with answer_, so a test sees what would have been opened as well as the
// Dutch message given on a refusal. Make puts real files in a temporary folder, and the tests go
// from refusal by extension to missing files, links and an opener that says no.
class OpenDocument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The opener holds a pointer to this fixture, so TearDown has to take it out again; a call
        // after the fixture is gone would write to a destroyed object.
        sys::SetDocumentOpener([this](const QUrl& url) {
            opened_ << url;
            return answer_;
        });
    }
    void TearDown() override { sys::SetDocumentOpener(nullptr); }

    QString Make(const QString& name) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which does not compile in
        // a function that returns a QString.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("content");
        return path;
    }

    QTemporaryDir dir_;
    QList<QUrl> opened_;
    bool answer_ = true;
};

TEST_F(OpenDocument, RefusesEverythingButDocumentTypes) {
    struct Case {
        const char* file;
        const char* shown;  // the extension in the message
    };
    // Only the last extension decides, and the message shows it in lower case: "x.pdf.sh" is
    // refused as .sh and "Factuur.PDF.EXE" as .exe. "README" and "trailing." have none, so their
    // message ends after the colon and space.
    const Case cases[] = {
        {"setup.exe", ".exe"},     {"run.sh", ".sh"},        {"app.desktop", ".desktop"},
        {"README", ""},            {"x.pdf.sh", ".sh"},      {"Factuur.PDF.EXE", ".exe"},
        {"macro.docm", ".docm"},   {"tool.jar", ".jar"},     {"page.js", ".js"},
        {"trailing.", ""},         {"start.bat", ".bat"},    {"a.AppImage", ".appimage"},
    };
    for (const Case& c : cases) {
        const QString path = Make(c.file);
        QString error;
        EXPECT_FALSE(sys::OpenDocument(path, &error)) << c.file;
        EXPECT_EQ(error, QString("Dit type bestand kan niet worden geopend: ") + c.shown) << c.file;
    }
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(OpenDocument, HandsDocumentsToTheDesktopIgnoringCase) {
    for (const char* name : {"Rapport.PDF", "brief.docx", "foto.JPeg", "lijst.Xlsx", "bericht.eml", "met spatie & 'quote'.txt"}) {
        opened_.clear();
        const QString path = Make(name);
        // Starts with old text to show that a successful call clears it.
        QString error = "old";
        EXPECT_TRUE(sys::OpenDocument(path, &error)) << name << ": " << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        ASSERT_EQ(opened_.size(), 1) << name;
        EXPECT_TRUE(opened_.front().isLocalFile());
        EXPECT_EQ(opened_.front().toLocalFile(), QFileInfo(path).canonicalFilePath()) << name;
    }
    EXPECT_TRUE(sys::OpenDocument(Make("no-error-wanted.pdf")));
}

TEST_F(OpenDocument, RefusesMissingFilesAndFolders) {
    const QString missing = dir_.filePath("weg.pdf");
    QString error;
    EXPECT_FALSE(sys::OpenDocument(missing, &error));
    EXPECT_EQ(error, "Het bestand bestaat niet: " + missing);

    // The name passes the extension check, so the refusal can only come from its being a folder.
    const QString folder = dir_.filePath("map.pdf");
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(sys::OpenDocument(folder, &error));
    EXPECT_EQ(error, "Het bestand bestaat niet: " + folder);

    // the type is refused before the file is looked for
    EXPECT_FALSE(sys::OpenDocument(dir_.filePath("weg.exe"), &error));
    EXPECT_EQ(error, "Dit type bestand kan niet worden geopend: .exe");
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(OpenDocument, LinkNamedAsDocumentToAScriptIsRefused) {
    const QString script = Make("run.sh");
    const QString link = dir_.filePath("rapport.pdf");
    ASSERT_TRUE(QFile::link(script, link));
    QString error;
    // The link's own name ends in .pdf; the message names .sh because the type of the target
    // decides.
    EXPECT_FALSE(sys::OpenDocument(link, &error));
    EXPECT_EQ(error, "Dit type bestand kan niet worden geopend: .sh");
    EXPECT_TRUE(opened_.isEmpty());

    const QString doc = Make("echt.pdf");
    const QString docLink = dir_.filePath("ook.pdf");
    ASSERT_TRUE(QFile::link(doc, docLink));
    EXPECT_TRUE(sys::OpenDocument(docLink, &error)) << error.toStdString();
    ASSERT_EQ(opened_.size(), 1);
    // The desktop is given the target's real path, not that of the link.
    EXPECT_EQ(opened_.front().toLocalFile(), QFileInfo(doc).canonicalFilePath());
}

TEST_F(OpenDocument, ReportsWhenTheDesktopCannotOpenIt) {
    answer_ = false;
    const QString path = Make("brief.odt");
    QString error;
    EXPECT_FALSE(sys::OpenDocument(path, &error));
    EXPECT_EQ(error, "Het bestand kan niet worden geopend: " + path);
}

TEST(DocumentExtensions, HoldNoProgramsOrScripts) {
    const QStringList& list = sys::DocumentExtensions();
    // QStringList::contains compares case-sensitively, so an entry "EXE" would slip past this
    // loop; the lower-case check after it closes that gap.
    for (const char* ext : {"exe", "com", "bat", "cmd", "ps1", "sh", "bash", "py", "pl", "js", "vbs", "jar",
                            "desktop", "appimage", "run", "bin", "msi", "lnk", "url", "scr", "docm", "xlsm",
                            "hta", "svg", ""})
        EXPECT_FALSE(list.contains(ext)) << ext;
    for (const QString& ext : list) EXPECT_EQ(ext, ext.toLower());
}

}  // namespace
