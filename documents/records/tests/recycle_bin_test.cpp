// Tests of the recycle bin against MariaDB and the loopback sshd: the bin's statement for each
// shape of caller, what it lists, putting documents back (without their portal shares), deleting
// them for good with their working copies, and the statements it refuses.
#include "core/procs/com_proc.h"
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/test_sftp.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sync.h"
#include "documents/records/recycle_bin.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "tests/support/test_files.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

namespace drive = ui::drive;

using testsupport::Env;
using testsupport::MakeServerFolder;
using ui::MessageKind;

TEST(RecycleBinQueryTest, TheBinSelectsTheCallersDeletedRowsNewestDeletionFirst) {
    struct Case {
        const char* sql;
        const char* filter;
        bool filtered;
        bool ok;
        const char* binSql;
        const char* binFilter;
    } cases[] = {
        // "Deleted=0" in the statement, no filter of its own.
        {"select dc.* from documenten dc where dc.Client_Id=:C and dc.Deleted=0 order by dc.Datum", "", false, true,
         "select dc.* from documenten dc where dc.Client_Id=:C and dc.Deleted=1  Order by DelDate Desc ", "Deleted=1"},
        // "Deleted=0" in the caller's filter (letter case ignored), the statement without it.
        {"select * from documenten where Client_Id=:C order by Datum desc", "deleted=0 and (Cat=3 or Cat=4)", true, true,
         "select * from documenten where Client_Id=:C  Order by DelDate Desc ", "Deleted=1 and (Cat=3 or Cat=4)"},
        // Both: only the first of each changes.
        {"select * from documenten where DELETED=0 and Source=0 order by Ident", "Deleted=0", true, true,
         "select * from documenten where Deleted=1 and Source=0  Order by DelDate Desc ", "Deleted=1"},
        // A filter that is off does not count, nor does its text.
        {"select * from documenten where Client_Id=:C order by Ident", "Deleted=0", false, false, "", ""},
        // No lower-case "order by": the statement cannot be cut safely.
        {"select * from documenten where Deleted=0 ORDER BY Ident", "", false, false, "", ""},
        {"select * from documenten where Deleted=0", "", false, false, "", ""},
        // "Deleted=0" only after the order by does not select the list's rows.
        {"select * from documenten where Client_Id=:C order by Deleted=0, Ident", "", false, false, "", ""},
        // A filter of its own without "Deleted=0" and a statement without it.
        {"select * from documenten where Client_Id=:C order by Ident", "Cat=3", true, false, "", ""},
    };
    for (const Case& c : cases) {
        QString sql = "unset", filter = "unset";
        EXPECT_EQ(TFPrullenbak::BinQuery(c.sql, c.filter, c.filtered, sql, filter), c.ok) << c.sql;
        if (!c.ok) {
            EXPECT_EQ(sql, "unset") << c.sql;
            continue;
        }
        EXPECT_EQ(sql, c.binSql) << c.sql;
        EXPECT_EQ(filter, c.binFilter) << c.sql;
    }
}

constexpr int kRecycleBinTestClient = 5;
constexpr int kOther = 6;

class RecycleBinTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(keys_.isValid() && home_.isValid());
        scratch_ = QString("rb-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate(), 0, 16);
        for (const char* dir : {"", "/accounts", "/accounts/acme", "/accounts/acme/documents"})
            ASSERT_NO_FATAL_FAILURE(MakeServerFolder(scratch_ + dir));
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, "select 40 as Rechten_Id", {});
        coretest::UseTestSftp(scratch_, keys_.path());
        TFCvsComProc::CopyRetryPauseMs = 0;
        // The data folder and the desktop's trash of this test.
        oldHome_ = qgetenv("HOME");
        oldData_ = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_DATA_HOME", home_.filePath("data").toUtf8());
        QDir().mkpath(home_.filePath("data"));
        CustomerExec("delete from documenten; delete from cp_rechten;"
                     "insert ignore into enum_doccat (Ident, Cat, Area) values (7101, 'Rapportage', 0), "
                     "(7102, 'Indicatie', 0)");
        Seed(1, kRecycleBinTestClient, 0, 7101, 0, "", "levend.pdf");
        Seed(2, kRecycleBinTestClient, 1, 7101, 0, "2024-03-01", "oud.pdf");
        Seed(3, kRecycleBinTestClient, 1, 7102, 0, "2024-05-01", "nieuwer.pdf");
        Seed(4, kRecycleBinTestClient, 1, 7101, 3, "2024-06-01", "declaratie.xml");  // another source
        Seed(5, kOther, 1, 7101, 0, "2024-07-01", "ander.pdf");        // another client
        Seed(6, kRecycleBinTestClient, 1, 7101, 0, "2024-04-01", "midden.pdf");
        Q.SetConnection(&FData->DBConnection);
    }
    void TearDown() override {
        Q.Close();
        delete FPrullenbak;
        FPrullenbak = nullptr;
        delete FEditDoc;
        FEditDoc = nullptr;
        delete FSFTPSync;
        FSFTPSync = nullptr;
        qputenv("HOME", oldHome_);
        if (oldData_.isEmpty()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", oldData_);
        TFCvsComProc::CopyRetryPauseMs = 3000;
        TFCvsComProc::SetLocalWorkFolder(QString());
        delete FSFtpUnit;
        FSFtpUnit = nullptr;
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        CustomerExec("delete from enum_doccat where Ident in (7101, 7102)");
        CoreDbTest::TearDown();
    }

    QString Dossier(const QString& name) const {
        return Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents/" + name;
    }
    static QString Bestand(int ident) { return QString("Cl_5_Doc_0_0_%1.pdf").arg(ident); }
    // A row and its file on the server.
    void Seed(int ident, int client, int deleted, int cat, int source, const QString& delDate, const QString& docName) {
        CustomerExec(QString("insert into documenten (Ident, Client_Id, Source, Cat, Bestand, DocName, Deleted, DelDate, "
                             "Datum) values (%1, %2, %3, %4, '%5', '%6', %7, %8, '2024-01-10')")
                         .arg(ident)
                         .arg(client)
                         .arg(source)
                         .arg(cat)
                         .arg(Bestand(ident), docName)
                         .arg(deleted)
                         .arg(delDate.isEmpty() ? QString("null") : "'" + delDate + "'"));
        QFile f(Dossier(Bestand(ident)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The documents list of a client dossier, in either shape its callers use.
    void OpenList(bool byFilter) {
        const QString select = "select dc.*, ec.Cat as DocCat from documenten dc left join enum_doccat ec on "
                               "ec.Ident=dc.Cat where dc.Client_Id=:Client_Id and dc.Source=:Source";
        Q.Close();
        if (byFilter) {
            Q.SetFilter("Deleted=0");
            Q.SetFiltered(true);
            FData->SetSQL(Q, select + " order by dc.Datum, dc.Ident", {{"Client_Id", kRecycleBinTestClient}, {"Source", 0}});
        } else {
            Q.SetFiltered(false);
            FData->SetSQL(Q, select + " and dc.Deleted=0 order by dc.Datum, dc.Ident",
                          {{"Client_Id", kRecycleBinTestClient}, {"Source", 0}});
        }
        ASSERT_TRUE(Q.Active());
    }
    static QStringList Column(db::Dataset& d, const QString& field) {
        QStringList out;
        for (d.First(); !d.Eof(); d.Next()) out << d.FieldByName(field).AsString();
        return out;
    }
    // Runs the bin on Q; the handler acts as the user while it is open, then it is closed.
    void RunBin(const std::function<void(TFPrullenbak&)>& handler) {
        if (!FPrullenbak) FPrullenbak = new TFPrullenbak;
        ui::ModalDriver driver;
        driver.ExpectForm<TFPrullenbak>([&](TFPrullenbak& f) {
            handler(f);
            drive::Click(&f, "BSluiten");
        });
        FPrullenbak->Edit(Q);
        EXPECT_EQ(driver.Pending(), 0);
    }

    db::Query Q;
    QString scratch_;
    QTemporaryDir keys_, home_;
    QByteArray oldHome_, oldData_;
};

TEST_F(RecycleBinTest, EachCallerShapeListsExactlyItsDeletedRowsAndRestoreBringsThemBackUnshared) {
    for (const bool byFilter : {false, true}) {
        SCOPED_TRACE(byFilter ? "filter Deleted=0" : "statement Deleted=0");
        CustomerExec("update documenten set Deleted=1 where Ident in (2, 3, 6)");
        // Document 1 goes to the bin from the list, losing its portal share there.
        CustomerExec("update documenten set Deleted=0, DelDate=null where Ident=1;"
                     "delete from cp_rechten; insert into cp_rechten (Item, Client_Id, Item_Id) values (0, 5, 1), (3, 5, 6)");
        ASSERT_NO_FATAL_FAILURE(OpenList(byFilter));
        ASSERT_TRUE(Q.Locate("Ident", 1));
        if (!FEditDoc) FEditDoc = new TFEditDoc;
        ASSERT_TRUE(FEditDoc->Del(Q));
        ASSERT_NO_FATAL_FAILURE(OpenList(byFilter));
        EXPECT_TRUE(Column(Q, "Ident").isEmpty());

        RunBin([&](TFPrullenbak& f) {
            EXPECT_EQ(f.windowTitle(), "Prullenbak");
            // Same client and source only, most recently deleted first; the caller's category text.
            EXPECT_EQ(Column(*f.QDoc, "Ident"), QStringList({"1", "3", "6", "2"}));
            EXPECT_EQ(f.DBGrid1->CellText(2, 0), "01-04-2024");
            EXPECT_EQ(f.DBGrid1->CellText(2, 1), "10-01-2024");
            EXPECT_EQ(f.DBGrid1->CellText(1, 2), "Indicatie");
            EXPECT_EQ(f.DBGrid1->CellText(2, 3), "midden.pdf");
            EXPECT_TRUE(f.DocTerugzetten1->isEnabled());

            // One row: its name in the question; "Nee" changes nothing.
            ASSERT_TRUE(f.QDoc->Locate("Ident", 6));
            messages->Expect(MessageKind::Confirmation, "Document \"midden.pdf\" terug zetten?", ui::mrNo);
            f.DocTerugzetten1->trigger();
            EXPECT_EQ(f.QDoc->RecordCount(), 4);
            messages->Expect(MessageKind::Confirmation, "Document \"midden.pdf\" terug zetten?", ui::mrYes);
            f.DocTerugzetten1->trigger();
            EXPECT_EQ(Column(*f.QDoc, "Ident"), QStringList({"1", "3", "2"}));

            // Several selected rows: one question for all.
            drive::ClickCell(f.DBGrid1, 0, 3);
            drive::ClickCell(f.DBGrid1, 2, 3, Qt::ControlModifier);
            messages->Expect(MessageKind::Confirmation, "Geselecteerde documenten terug zetten?", ui::mrYes);
            f.DocTerugzetten1->trigger();
            EXPECT_EQ(Column(*f.QDoc, "Ident"), QStringList({"3"}));
            EXPECT_TRUE(f.DBGrid1->SelectedRows().size() <= 1);
        });
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_FALSE(FPrullenbak->QDoc->Active());
        // The caller's list shows them again; no portal share came back, not even one left over.
        EXPECT_EQ(Column(Q, "Ident"), QStringList({"1", "2", "6"}));
        EXPECT_EQ(coretest::Count("cp_rechten"), 0);
        EXPECT_EQ(coretest::CustomerValue("select DelDate from documenten where Ident=6"), "2024-04-01");
        // Others' rows were never touched.
        EXPECT_EQ(coretest::CustomerValue("select group_concat(Ident order by Ident) from documenten where Deleted=1"),
                  "3,4,5");
    }
}

TEST_F(RecycleBinTest, DeletingForGoodRemovesFilesRowsAndWorkingCopiesWithoutTheDesktopTrash) {
    ASSERT_NO_FATAL_FAILURE(OpenList(false));
    // Document 2 is open for editing on this workstation.
    const QString copy = TFCvsComProc::DownloadDocRW(Bestand(2), "oud.pdf");
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(copy));
    QFile::remove(Dossier(Bestand(6)));  // already gone from the server

    RunBin([&](TFPrullenbak& f) {
        ASSERT_EQ(Column(*f.QDoc, "Ident"), QStringList({"3", "6", "2"}));
        drive::ClickCell(f.DBGrid1, 0, 3);
        drive::ClickCell(f.DBGrid1, 2, 3, Qt::ControlModifier);
        messages->Expect(MessageKind::Confirmation, "Geselecteerde documenten verwijderen?", ui::mrYes);
        f.Docverwijderen1->trigger();
        EXPECT_EQ(Column(*f.QDoc, "Ident"), QStringList({"6"}));

        // The missing file: asked whether the reference goes anyway.
        ASSERT_TRUE(f.QDoc->Locate("Ident", 6));
        messages->Expect(MessageKind::Confirmation, "Document \"midden.pdf\" verwijderen?", ui::mrYes)
            .Expect(MessageKind::Confirmation,
                    "Document \"" + Bestand(6) + "\" niet gevonden op de server. Verwijzing toch verwijderen?", ui::mrYes);
        f.Docverwijderen1->trigger();
        EXPECT_TRUE(f.QDoc->IsEmpty());
        EXPECT_FALSE(f.DocTerugzetten1->isEnabled());
        EXPECT_FALSE(f.Docverwijderen1->isEnabled());
    });
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(coretest::CustomerValue("select group_concat(Ident order by Ident) from documenten"), "1,4,5");
    for (int gone : {2, 3, 6}) EXPECT_FALSE(QFileInfo::exists(Dossier(Bestand(gone)))) << gone;
    EXPECT_TRUE(QFileInfo::exists(Dossier(Bestand(1))));
    // The working copy is gone for good, and nothing reached the desktop's trash.
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(QDir(home_.filePath("data/Trash/files")).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(RecycleBinTest, ClosedOrUnfitListsOpenNothing) {
    if (!FPrullenbak) FPrullenbak = new TFPrullenbak;
    ui::ModalDriver driver;  // any window shown would fail the test
    // A list whose category filter has no box ticked is closed: nothing happens.
    FPrullenbak->Edit(Q);
    EXPECT_TRUE(messages->Shown().isEmpty());

    // Without "Deleted=0" the bin would list every deleted document of the client's other lists.
    FData->SetSQL(Q, "select * from documenten where Client_Id=:C order by Ident", {{"C", kRecycleBinTestClient}});
    ASSERT_TRUE(Q.Active());
    messages->Expect(MessageKind::Warning, TFPrullenbak::kRefused, ui::mrOk);
    FPrullenbak->Edit(Q);
    // Without a lower-case "order by" the statement cannot be cut.
    FData->SetSQL(Q, "select * from documenten where Client_Id=:C and Deleted=0 ORDER BY Ident", {{"C", kRecycleBinTestClient}});
    messages->Expect(MessageKind::Warning, TFPrullenbak::kRefused, ui::mrOk);
    FPrullenbak->Edit(Q);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_FALSE(FPrullenbak->QDoc->Active());
    EXPECT_EQ(driver.Shown(), 0);
}

}  // namespace
