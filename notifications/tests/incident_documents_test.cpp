// Tests of an incident's documents on the test server and the loopback sshd: a file dropped on
// the document list is stored with the incident (master type 22, source 9, detail 13, prefix
// "Alg"), counted on the tab and marked in the list; another employee opens a read-only copy;
// the one who added it moves it to the recycle bin; a completed incident takes no more files.
#include "notifications/edit_incident.h"
#include "notifications/fr_incident.h"

#include "core/data/sftp_unit.h"
#include "core/procs/com_proc.h"
#include "core/tests/region_fixture.h"
#include "core/ui/notes.h"
#include "documents/records/edit_doc.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/sys/documents.h"
#include "platform/ui/tab_pager.h"
#include "tests/support/test_files.h"
#include "core/tests/test_sftp.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace regiontest;
using coretest::Count;

class IncidentDocumentsTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(local_.isValid());
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        FSettings->FirstInit(Host());
        ASSERT_NO_FATAL_FAILURE(store_.Open("inc"));
        CustomerExec("delete from incident; delete from documenten; delete from notes;"
                     "insert into rol_rechten (Rol_Id, Rechten_Id) values (30, 40), (32, 40);"
                     "update teams set MICManager = 6, MICAfhandelaar = 7 where Ident = 20;"
                     "insert into incident (Ident, Type, Medw_Id, Client_Id, Datum, Tijd, Melding, Soort, Ernst) values"
                     " (1, 0, 5, 301, '2025-03-30', '07:20', 1, 4, 2);");
        AddClient(301, Noord);
        sys::SetDocumentOpener([this](const QUrl& url) {
            opened_ << url.toLocalFile();
            return true;
        });
        FEditDoc = new TFEditDoc;
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    }
    void TearDown() override {
        sys::SetDocumentOpener({});
        delete FEditDoc;
        FEditDoc = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        store_.Close();
        RegionTest::TearDown();
    }
    QString LocalFile(const QString& name) {
        const QString path = local_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("verslag van het incident");
        return path;
    }

    QTemporaryDir local_;
    coretest::TestFileStore store_;
    QStringList opened_;
};

TEST_F(IncidentDocumentsTest, ADroppedFileIsAddedOpenedReadOnlyAndMovedToTheRecycleBin) {
    LoginAs(Anna);  // the reporter
    TFrIncident frame;
    frame.Init(0, false, false, false);
    frame.Start(301);
    ASSERT_EQ(frame.CurrentIncident(), 1);
    emit frame.GDocs->filesDropped({LocalFile("verslag.pdf")});
    ASSERT_EQ(frame.DocCount(), 1);
    EXPECT_EQ(frame.PCPages->Badge(frame.TabDocumenten), 1);
    EXPECT_EQ(Value("select concat_ws('|', Client_Id, MasterId, MasterType, Source, Detail, Medw_Id, Deleted) from documenten"),
              "301|1|22|9|13|5|0");
    const QString bestand = Value("select Bestand from documenten");
    EXPECT_TRUE(bestand.startsWith("Alg_301_Doc_22_1_")) << bestand.toStdString();
    EXPECT_TRUE(QFileInfo::exists(store_.ServerFolder() + "/accounts/acme/documents/" + bestand));
    // Another employee (the manager) opens a read-only copy; the menu says so.
    LoginAs(Bram);
    frame.UpdateDocMenu();
    EXPECT_EQ(frame.MIDocOpenen->text(), "Document openen");
    EXPECT_FALSE(frame.MIDocVerwijderen->isEnabled());
    frame.MIDocOpenen->trigger();
    ASSERT_FALSE(frame.LastOpened.isEmpty());
    EXPECT_EQ(opened_, QStringList({frame.LastOpened}));
    EXPECT_FALSE(QFileInfo(frame.LastOpened).permissions() & QFileDevice::WriteOwner) << "a read-only copy";
    frame.MIDocVerwijderen->trigger();  // not his: nothing
    EXPECT_EQ(Count("documenten", "Deleted=0"), 1);
    // The reporter moves it to the recycle bin.
    LoginAs(Anna);
    frame.UpdateDocMenu();
    EXPECT_EQ(frame.MIDocOpenen->text(), "Document openen / wijzigen");
    messages->Expect("Document \"verslag.pdf\" verwijderen?", ui::mrYes);
    frame.MIDocVerwijderen->trigger();
    EXPECT_EQ(Count("documenten", "Deleted=1"), 1);
    EXPECT_EQ(frame.DocCount(), 0);
    EXPECT_EQ(frame.PCPages->Badge(frame.TabDocumenten), 0);
    // A completed incident takes no more files, also when the list still shows it open.
    CustomerExec("update incident set Gereed=1, GereedDate='2025-03-31'");
    emit frame.GDocs->filesDropped({LocalFile("later.pdf")});
    EXPECT_EQ(Count("documenten"), 1);
}

}  // namespace
