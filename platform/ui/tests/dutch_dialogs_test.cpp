// Qt's own dialogs in Dutch, and file dialogs that open in the user's documents folder.
#include "platform/ui/file_dialog.h"
#include "platform/ui/translations.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

TEST(DutchTranslationsTest, QtButtonsAndTheFileDialogSpeakDutch) {
    ASSERT_TRUE(ui::InstallDutchTranslations()) << "Qt's Dutch catalogue (qt6-translations-l10n) is not installed";
    // Takes the translations out again on every way out of the test, also when an ASSERT returns
    // early. They apply to the whole application, so later tests would otherwise see Dutch texts.
    struct Remove {
        ~Remove() { ui::RemoveDutchTranslations(); }
    } remove;
    EXPECT_EQ(QLocale().language(), QLocale::Dutch);

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    // The ampersand marks the shortcut letter and its place differs by language, so it is removed
    // before comparing.
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&'), "Annuleren");
    EXPECT_EQ(box.button(QDialogButtonBox::Open)->text().remove('&'), "Openen");

    // Qt's own file dialog (the one the program shows where the desktop has none).
    QFileDialog dialog;
    // Qt's own dialog has to be forced, because a native one has no child widgets or file model
    // for findChild to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* lookIn = dialog.findChild<QLabel*>("lookInLabel");
    ASSERT_NE(lookIn, nullptr);
    EXPECT_NE(lookIn->text(), "Look in:");
    EXPECT_FALSE(lookIn->text().isEmpty());
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove('&'), "Annuleren");
    // Its type column names a folder in Dutch too.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir("brieven"));
    auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->type(files->index(folder.path() + "/brieven")), "Map");

    ui::RemoveDutchTranslations();
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text().remove('&'), "Cancel") << "removed again";
}

// Points HOME and XDG_CONFIG_HOME to an empty temporary folder, so the tests neither depend on the
// user's own documents folder nor create anything in it. The configuration folder matters too, as
// a desktop can record another place for the documents there.
class DocumentsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        previousHome = qgetenv("HOME");
        previousConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    }
    void TearDown() override {
        qputenv("HOME", previousHome);
        // qgetenv gives an empty value for a variable that was not set, so empty is restored by
        // unsetting it.
        if (previousConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", previousConfig);
    }
    QTemporaryDir home;
    QByteArray previousHome, previousConfig;
};

TEST_F(DocumentsFolderTest, DialogsStartInTheDocumentsFolderNotTheWorkingFolder) {
    const QString docs = home.path() + "/Documents";
    ASSERT_FALSE(QDir(docs).exists());
    EXPECT_EQ(ui::DocumentsFolder(), docs);
    EXPECT_TRUE(QDir(docs).exists()) << "made when missing";
    // If the tests ran inside the documents folder, the checks below could not tell it from the
    // working folder.
    ASSERT_NE(QDir::currentPath(), docs);

    // A relative suggestion is placed under the documents folder with its subfolder kept, an
    // absolute path is left as it is, and an empty one gives the folder itself.
    const struct {
        const char* suggested;
        QString start;
    } cases[] = {
        {"", docs},
        {"overzicht.pdf", docs + "/overzicht.pdf"},
        {"export/lijst.xlsx", docs + "/export/lijst.xlsx"},
        {"/tmp/elders/lijst.csv", "/tmp/elders/lijst.csv"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::DialogStart(c.suggested), c.start) << c.suggested;

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ui::StartInDocuments(dialog);
    EXPECT_EQ(dialog.directory().absolutePath(), docs);
    QFileDialog save;
    save.setOption(QFileDialog::DontUseNativeDialog);
    ui::StartInDocuments(save, "rapport.txt");
    EXPECT_EQ(save.directory().absolutePath(), docs);
    ASSERT_FALSE(save.selectedFiles().isEmpty());
    // The suggested name is preselected although no such file exists yet, as is usual when saving.
    EXPECT_EQ(save.selectedFiles().first(), docs + "/rapport.txt");
}

}  // namespace
