// Fixture of the library tests: the customer database, the loopback sshd as the file server, a
// logged-in employee with chosen rights, and the libraries with their sections and subjects.
#pragma once

#include "core/procs/com_proc.h"
#include "core/ui/edit_text.h"
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/test_sftp.h"
#include "documents/mail/email.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "platform/sys/documents.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>


namespace libtest {

using testsupport::Env;
using testsupport::MakeServerFolder;

// Matches the first row of medewerkers seeded in SetUp and the Medw_Id that SeedDoc writes as a
// literal 1.
constexpr int kUser = 1;

// SetUp points global hooks and settings at test replacements and TearDown puts them back. A hook
// added in one therefore needs its counterpart in the other, or it leaks into the next test.
class LibraryTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(keys_.isValid() && work_.isValid() && local_.isValid());
        // Process id plus a random number, so that test processes sharing one server root don't
        // meet in the same folder.
        scratch_ = QString("lib-%1-%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate(), 0, 16);
        // Parents come before their children, and the empty entry creates the scratch folder
        // itself. The account in the path is the one passed to Connect below and used in
        // ServerPath.
        for (const char* dir : {"", "/accounts", "/accounts/acme", "/accounts/acme/documents"})
            ASSERT_NO_FATAL_FAILURE(MakeServerFolder(scratch_ + dir));
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        coretest::UseTestSftp(scratch_, keys_.path());
        TFCvsComProc::SetLocalWorkFolder(work_.filePath("Docs_1"));
        // No waiting between copy attempts, so that tests with a failing copy stay quick.
        TFCvsComProc::CopyRetryPauseMs = 0;
        // Records "local name=server name" instead of synchronising. Tests count these entries to
        // see whether an edit copy was made.
        TFCvsComProc::SyncFiles = [](const QString& local, const QString& server) {
            Synced().append(QFileInfo(local).fileName() + "=" + server);
        };
        // The lists are static and still hold the entries of the previous test.
        Synced().clear();
        Opened().clear();
        // Records the file name and reports success, so no desktop program is started.
        sys::SetDocumentOpener([](const QUrl& url) {
            Opened().append(QFileInfo(url.toLocalFile()).fileName());
            return true;
        });
        FUser->UserData.Ident = kUser;
        FUser->UserData.Admin = false;
        FMetaData->AdMin = false;
        ASSERT_NO_FATAL_FAILURE(Grant({}));
        // The ids show where a row belongs: subject 411 is in section 41, and section 41 in
        // library 4. Libraries 1 and 2 get no section, which the test of an empty library relies
        // on.
        CustomerExec(
            "delete from documenten; delete from bib; delete from bib_sectie; delete from bib_recht; delete from bib_cat;"
            "delete from medewerkers;"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV) values (1, 'Jansen', 'Jan', NULL),"
            " (2, 'Berg', 'Els', 'van den');"
            "insert into bib (Ident, BibNaam, Revisie) values (1, 'Administratie', 0), (2, 'Mediatheek', 0),"
            " (3, 'Formulieren', 0), (4, 'KMS', 1), (5, 'Persoonlijk', 0);"
            "insert into bib_sectie (Ident, Bib_Id, SectieNaam) values (41, 4, 'Protocollen'), (42, 4, 'Werkinstructies'),"
            " (31, 3, 'Formulieren'), (51, 5, 'Documenten');"
            "insert into bib_cat (Ident, Sectie_Id, Cat) values (411, 41, 'Veiligheid'), (412, 41, 'Kwaliteit'),"
            " (421, 42, 'Dossiervoering'), (311, 31, 'Sjablonen'), (511, 51, 'Diploma');");
    }
    void TearDown() override {
        sys::SetDocumentOpener(nullptr);
        TFCvsComProc::SyncFiles = nullptr;
        // Global forms left by the test go while the base fixture is still up, and are nulled so
        // that nothing keeps a dangling pointer.
        delete FEditDoc;
        FEditDoc = nullptr;
        delete FPrullenbak;
        FPrullenbak = nullptr;
        delete FEditText;
        FEditText = nullptr;
        delete FEmail;
        FEmail = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        TFCvsComProc::CopyRetryPauseMs = 3000;
        TFCvsComProc::SetLocalWorkFolder(QString());
        delete FSFtpUnit;
        FSFtpUnit = nullptr;
        // scratch_ is still empty when SetUp stopped before naming it. The path would then be the
        // server root itself, and all of it would be removed.
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        CoreDbTest::TearDown();
    }

    static QStringList& Synced() {
        static QStringList s;
        return s;
    }
    static QStringList& Opened() {
        static QStringList s;
        return s;
    }

    // The user's rights: right 40 (file store) always, and these.
    void Grant(QList<int> rights) {
        // Right 40 also keeps the list from being empty, so the SQL below always has at least one
        // select.
        rights.append(40);
        QStringList parts;
        // The rights become constant rows, so no role tables are needed. Grant({3}) gives "select
        // 3 as Rechten_Id union all select 40 as Rechten_Id". Each call replaces the earlier set.
        for (int r : rights) parts << QString("select %1 as Rechten_Id").arg(r);
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, parts.join(" union all "));
        ASSERT_TRUE(FUser->IsBevoegd(40));
    }
    // Inserts without removing an earlier row for the same section, so call it once per section in
    // a test.
    void SetLevel(int sectie, int recht) {
        CustomerExec(QString("insert into bib_recht (Sectie_Id, Medw_Id, Recht) values (%1, %2, %3)")
                         .arg(sectie)
                         .arg(kUser)
                         .arg(recht));
    }
    // The path on the local disk, so tests inspect the server's files without going through sftp.
    QString ServerPath(const QString& name) const {
        return Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents/" + name;
    }
    void WriteServerFile(const QString& name, const QByteArray& content) const {
        QFile f(ServerPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A library document row and its file on the server.
    void SeedDoc(int ident, int source, int cat, int sectie, const QString& docName, int masterType = 0,
                 int masterId = 0, int deleted = 0, int formType = 0, const QString& datum = "2024-02-01",
                 const QByteArray& content = "inhoud") {
        // Master type 17, master id 1 and Ident 2 give Bib_0_Doc_17_1_2.bin, the form in which
        // tests spell these names.
        const QString bestand = QString("Bib_0_Doc_%1_%2_%3.bin").arg(masterType).arg(masterId).arg(ident);
        // Backslashes are doubled before quotes, so a name such as ..\omhoog.txt reaches the table
        // as given. The revision date is fixed at 2025-06-30, which the report test looks for.
        CustomerExec(QString("insert into documenten (Ident, Client_Id, Source, Cat, Detail, MasterType, MasterId, "
                             "DocName, Bestand, Datum, RevDatum, Medw_Id, Deleted, FormType) values "
                             "(%1, 0, %2, %3, %4, %5, %6, '%7', '%8', '%9', '2025-06-30', 1, %10, %11)")
                         .arg(ident)
                         .arg(source)
                         .arg(cat)
                         .arg(sectie)
                         .arg(masterType)
                         .arg(masterId)
                         .arg(QString(docName).replace("\\", "\\\\").replace("'", "''"), bestand, datum)
                         .arg(deleted)
                         .arg(formType));
        WriteServerFile(bestand, content);
    }
    QString LocalFile(const QString& name, const QByteArray& content = "inhoud") {
        const QString path = local_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    // Empty until SetUp names it. TearDown depends on that.
    QString scratch_;
    // Each removes its folder when the fixture is destroyed: keys for the sftp login, the local
    // work folder, and files made by the tests.
    QTemporaryDir keys_, work_, local_;
};

}  // namespace libtest
