// Tests of an action-log line's documents on MariaDB and the loopback sshd: files dropped on the
// documents grid are stored for the current line, and deleting the line removes their files from
// the file server with their rows.
#include "trajectories/relations/tests/relations_fixture.h"

#include "core/procs/com_proc.h"
#include "core/data/settings.h"
#include "core/data/sftp_unit.h"
#include "documents/records/edit_doc.h"
#include "platform/db/field.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tab_pager.h"
#include "tests/support/test_files.h"
#include "core/tests/test_sftp.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace relationstest;

class LogDocumentsTest : public RelationsTest {
protected:
    void SetUp() override {
        RelationsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(local_.isValid());
        FSettings->FirstInit(Host());
        ASSERT_NO_FATAL_FAILURE(store_.Open("la"));
        // The right to change files on the file server.
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        // A constant select stands in for the role's rights, so the test needs no role tables to
        // be filled.
        FData->SetSQL(*FUser->QRolRecht, "select 40 as Rechten_Id");
        CustomerExec("insert into werkgevers (Ident, Naam, Active) values (61, 'Bakkerij Korenaar', 1);"
                     "insert into actlog (Ident, LogType, Source_Id, Medw_Id, Datum, Omschrijving, Uren) values "
                     "(701, 0, 61, 7, '2025-03-30', 'Werkplekbezoek', 1.333333), "
                     "(702, 0, 61, 7, '2025-03-29', 'Telefoon', 0.5)");
    }
    void TearDown() override {
        // The fixture's own list of windows does not hold these two, so they are deleted here,
        // before the store closes and the base class tears down. Deleting a null pointer does
        // nothing, which covers a SetUp that stopped early.
        delete FEditDoc;
        FEditDoc = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        store_.Close();
        RelationsTest::TearDown();
    }
    QStringList ServerFiles() const { return store_.ServerFiles(); }
    // The content follows from the name, so two files differ. The QFile closes as the function
    // returns, so the content is written out before the caller uses the path.
    QString LocalFile(const QString& name) {
        const QString path = local_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("inhoud van " + name.toUtf8());
        return path;
    }

    QTemporaryDir local_;
    coretest::TestFileStore store_;
};

TEST_F(LogDocumentsTest, DroppedFilesBelongToTheLineAndGoWithItsDeletion) {
    TFrLogboek_Act frame;
    frame.Init(0, 6, 1, 11, true, true);
    frame.Start(61);
    ASSERT_TRUE(frame.QLog->Locate("Ident", 701));
    EXPECT_TRUE(frame.DBGridDoc->FileDrop());
    frame.StoreDroppedFiles({LocalFile("verslag.pdf"), LocalFile("foto.jpg")});
    // Storing refreshes what the list shows, DocStr included, but must leave the cursor on the
    // line that received the files.
    EXPECT_EQ(frame.QLog->FieldByName("Ident").AsInteger(), 701);
    EXPECT_EQ(frame.QLog->FieldByName("DocStr").AsString(), "Ja");
    EXPECT_EQ(frame.PageControl1->Badge(frame.TabDocumenten), 2);
    EXPECT_EQ(Count("documenten", "MasterType=15 and MasterId=701 and Client_Id=61 and Source=6 and Detail=11"), 2);
    const QStringList stored = ServerFiles();
    ASSERT_EQ(stored.size(), 2);
    // The server name carries the client, the master type and the line: 61, 15 and 701, the same
    // values as in the documenten rows counted above.
    for (const QString& f : stored) EXPECT_TRUE(f.startsWith("Alg_61_Doc_15_701_")) << f.toStdString();

    // The other line keeps nothing of them.
    ASSERT_TRUE(frame.QLog->Locate("Ident", 702));
    EXPECT_EQ(frame.PageControl1->Badge(frame.TabDocumenten), 0);

    // "Nee" keeps all; "Ja" removes the line, its rows and its files.
    ASSERT_TRUE(frame.QLog->Locate("Ident", 701));
    // The question shows the date in the short format of the system locale, so the expected text
    // is built the same way and holds on machines with other settings.
    const QString question = "Item(s) van \"" + QLocale::system().toString(QDate(2025, 3, 30), QLocale::ShortFormat) +
                             "\" verwijderen (incl. eventuele documenten) ?";
    messages->Expect(question, ui::mrNo);
    frame.DeleteClick();
    EXPECT_EQ(Count("actlog", "Ident=701"), 1);
    EXPECT_EQ(ServerFiles().size(), 2);
    messages->Expect(question, ui::mrYes);
    frame.DeleteClick();
    EXPECT_EQ(Count("actlog", "Ident=701"), 0);
    EXPECT_EQ(Count("documenten", "MasterId=701"), 0);
    EXPECT_TRUE(ServerFiles().isEmpty());
    EXPECT_EQ(Column(*frame.QLog, "Ident"), QStringList{"702"});
}

}  // namespace
