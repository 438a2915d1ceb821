// The whole program, edit copies of a killed run: a document saved in its working copy while the
// program was killed is stored on its document at the next start, and the old folder goes.
#include "app/tests/whole_program_fixture.h"

#include "documents/records/edit_sync.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using namespace wholeprogram;

class WholeProgramEditCopyTest : public WholeProgramFileServerTest {
protected:
    void SetUp() override {
        WholeProgramFileServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(home_.isValid());
        // The working folders of this test alone.
        oldData_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home_.filePath("data").toUtf8());
        coretest::Databases::Get().customer->Exec(
            "delete from documenten; insert into documenten (Ident, Client_Id, DocName, Bestand) values "
            "(811, 601, 'Verslag.docx', 'Cl_601_Doc_0_0_811.docx')");
        testsupport::WriteFile(ScratchDocument("Cl_601_Doc_0_0_811.docx"), "versie 1");
    }
    void TearDown() override {
        if (oldData_.isEmpty()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", oldData_);
        WholeProgramFileServerTest::TearDown();
    }

    QTemporaryDir home_;
    QByteArray oldData_;
};

TEST_F(WholeProgramEditCopyTest, TheStartAfterAKilledRunStoresTheSavedEdit) {
    if (IsSkipped() || HasFatalFailure()) return;
    // The killed program: its process is gone, its folder holds the saved copy and its list.
    QProcess gone;
    gone.start("true");
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    const QString folder = TFSFTPSync::WorkFolderFor(1, pid);
    QJsonObject copy{{"ftp", "Cl_601_Doc_0_0_811.docx"},
                     {"file", "Verslag.docx"},
                     {"time", QDateTime::currentDateTime().addSecs(-600).toMSecsSinceEpoch()},
                     {"hash", QString::fromLatin1(
                                  QCryptographicHash::hash("versie 1", QCryptographicHash::Sha256).toHex())}};
    testsupport::WriteFile(QDir(folder).filePath("sync.json"),
                           QJsonDocument(QJsonObject{{"pid", pid}, {"copies", QJsonArray{copy}}}).toJson());
    testsupport::WriteFile(QDir(folder).filePath("Verslag.docx"), "versie 2");

    ProgramDriver d;
    // The start-up tells which edit it stored.
    FirstStart(d, "Ze zijn nu op de server opgeslagen:\nVerslag.docx");
    StopOnTheStartPage(d);
    RunScript(d);
    EXPECT_EQ(testsupport::ReadAll(ScratchDocument("Cl_601_Doc_0_0_811.docx")), QByteArray("versie 2"));
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the killed run's folder goes once its copy is stored";
}

}  // namespace
