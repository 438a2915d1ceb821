// Tests of the client portal's windows against MariaDB, the loopback sshd and the SMTP server:
// the portal window with its lists and badges, the share pickers, the login editor with its
// invitations, the accounts window and the accounts report, all driven offscreen.
#include "core/procs/com_proc.h"
#include "core/ui/fr_search.h"
#include "core/procs/select_regio.h"
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "documents/mail/email.h"
#include "documents/portal/client_portaal.h"
#include "documents/portal/client_portaal_rep.h"
#include "documents/portal/cp_account.h"
#include "documents/portal/edit_cp_account.h"
#include "documents/portal/edit_cp_login.h"
#include "documents/portal/edit_portaal_afs.h"
#include "documents/portal/edit_portaal_taken.h"
#include "documents/portal/fr_portaal_afs.h"
#include "documents/portal/fr_portaal_doc.h"
#include "documents/portal/fr_portaal_taken.h"
#include "documents/portal/fr_portaal_upload.h"
#include "documents/portal/select_portaal.h"
#include "documents/records/edit_doc.h"
#include "platform/report/report.h"
#include "platform/sys/documents.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "tests/support/loopback_ports.h"
#include "tests/support/mime_reader.h"
#include "tests/support/test_files.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTabWidget>
#include <QThread>
#include <QTimeEdit>
#include <QUuid>

#include <iostream>

#include <gtest/gtest.h>


namespace {

using coretest::CoreDbTest;
using coretest::CustomerValue;
using testsupport::Env;
using testsupport::MakeServerFolder;
namespace drive = ui::drive;

// The fixture SQL and the document file names write the idents 901, 902 and 903 out as literals,
// so changing one of these constants also means changing kFixture and kPortalWindowsTestFiles.
constexpr int C = 901;  // the client whose portal is shown
constexpr int PortalWindowsTestD = 902;  // a client whose address has a semicolon in it
constexpr int E = 903;  // a client whose address is already another account's login

// Accounts: 11 own of C (active, with a password), 12 "Oom" with access to C, 13 "Tante" without.
// Documents of C: 5001 shared with 11; 5002 and 5003 not shared; 5004 in the recycle bin; 5007
// not filed under a service; uploads 5005 and 5006 by 12. Appointments: 701 today 00:00 (11 and
// 12), 702 yesterday (11). Tasks: 801 overdue, 802 later, 803 today (all open), 804 overdue done.
const char* const kFixture =
    "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Woonplaats, Regio_Id, eMail, Active) values "
    "(901, 'Bakker', '', 'Piet', 'Assen', 1, 'piet@x.nl', 1), (902, 'Dijk', 'van', 'Els', 'Emmen', 2, 'els;@x.nl', 1), "
    "(903, 'Eik', '', 'Bo', 'Zwolle', 1, ' OOM@x.nl', 1);"
    "insert into cp_accounts (Ident, Client_Id, Naam, Woonplaats, EMail, Active, Password, Token2FA) values "
    "(11, 901, '', '', 'piet@x.nl', 1, 'storedhash', 'secret2fa'), (12, 0, 'Oom', 'Hoorn', 'oom@x.nl', 1, '', ''), "
    "(13, 0, 'Tante', 'Lelystad', 'tante@x.nl', 0, '', '');"
    "insert into cp_toegang (Account_Id, Client_Id) values (12, 901);"
    "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV) values (1, 'Jansen', 'Anna', '');"
    "insert into enum_doccat (Ident, Cat, Area) values (50, 'Brief', 0);"
    "insert into documenten (Ident, Client_Id, Datum, Medw_Id, Source, Detail, Cat, DocName, Bestand, Deleted) values "
    "(5001, 901, '2024-01-05', 1, 0, 0, 50, 'Gedeeld.pdf', 'Cl_901_Doc_0_0_5001.pdf', 0), "
    "(5002, 901, '2024-02-05', 1, 0, 0, 50, 'Plan.pdf', 'Cl_901_Doc_0_0_5002.pdf', 0), "
    "(5003, 901, '2024-03-05', 1, 0, 6, 50, 'Brief.pdf', 'Cl_901_Doc_0_0_5003.pdf', 0), "
    "(5004, 901, '2024-04-05', 1, 0, 0, 50, 'Weg.pdf', 'Cl_901_Doc_0_0_5004.pdf', 1), "
    "(5005, 901, '2024-05-05', 1, 10, 0, 50, 'Foto.jpg', 'Cl_901_Doc_0_0_5005.jpg', 0), "
    "(5006, 901, '2024-06-05', 1, 10, 0, 50, 'Scan.pdf', 'Cl_901_Doc_0_0_5006.pdf', 0), "
    "(5007, 901, '2024-07-05', 1, 0, 9, 50, 'Overig.pdf', 'Cl_901_Doc_0_0_5007.pdf', 0);"
    "insert into portaal_afs (Ident, Client_Id, VanDate, TotDate, Oms) values "
    "(701, 901, concat(curdate(), ' 00:00:00'), concat(curdate(), ' 01:00:00'), 'Vandaag'), "
    "(702, 901, concat(curdate() - interval 1 day, ' 10:00:00'), concat(curdate() - interval 1 day, ' 11:00:00'), 'Gisteren');"
    "insert into portaal_taken (Ident, Client_Id, Datum, Oms, Gereed, GereedDate) values "
    "(801, 901, curdate() - interval 1 day, 'Te laat', 0, '2000-01-01'), (802, 901, curdate() + interval 3 day, 'Later', 0, '2000-01-01'), "
    "(803, 901, curdate(), 'Vandaag', 0, '2000-01-01'), (804, 901, curdate() - interval 2 day, 'Klaar', 1, curdate());"
    "insert into cp_rechten (Item, Client_Id, Account_Id, Item_Id, Recht) values "
    "(0, 901, 11, 5001, 1), (3, 901, 12, 5005, 1), (3, 901, 12, 5006, 1), "
    "(1, 901, 11, 701, 1), (1, 901, 12, 701, 2), (1, 901, 11, 702, 1), "
    "(2, 901, 11, 801, 1), (2, 901, 11, 802, 1), (2, 901, 11, 803, 1), (2, 901, 11, 804, 1);";

// Four of the seven fixture documents get a real file on the server; 5003, 5004 and 5007 exist as
// rows only, so a test that opens them or checks their file must first add them here.
const char* const kPortalWindowsTestFiles[] = {"Cl_901_Doc_0_0_5001.pdf", "Cl_901_Doc_0_0_5002.pdf", "Cl_901_Doc_0_0_5005.jpg",
                              "Cl_901_Doc_0_0_5006.pdf"};

// Fixture that gives each test its own server folder, a refilled customer database and a fresh
// portal window. Tests open a window through a handler registered beforehand, act on its public
// widgets, and then compare the grids and badges with what the database and the server folder
// hold. The windows are globals, so TearDown has to delete them and null their pointers before the
// next test.
class PortalWindowsTest : public CoreDbTest {
protected:
    // The order matters: the server folders and the syspar row exist before the settings and the
    // SFTP unit are set up, and the portal window is created after those. The rows and files come
    // last, which works because the window does not open here.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_TRUE(keys_.isValid());
        // Process id plus a random number in hex, so that test processes sharing one server root
        // stay out of each other's folder. Process 4321 drawing 255 works in "portalwin-4321-ff".
        scratch_ = QString("portalwin-%1-%2").arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate(), 0, 16);
        // Parents come before children; the empty string makes the scratch folder itself.
        for (const QString& dir : {QString(), QString("/accounts"), QString("/accounts/acme"),
                                  QString("/accounts/acme/documents")})
            ASSERT_NO_FATAL_FAILURE(MakeServerFolder(scratch_ + dir));
        // The remote root is the scratch folder with a closing slash. OnDisk() names the same tree
        // from the local side, which lets the tests check directly what the portal did on the
        // server.
        server_ = {Env("ORVAT_SFTP_HOST"), Env("ORVAT_SFTP_PORT").toInt(), Env("ORVAT_SFTP_USER"),
                   Env("ORVAT_SFTP_PASSWORD"), scratch_ + "/", testsupport::TestEnv::Get().SftpHostKey()};
        ASSERT_NO_FATAL_FAILURE(Start());
        // The name has to match the folder accounts/acme made above; it also comes back as the
        // account name in the invitation mail.
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        // A random company name per test. It is part of the invitation subjects, so the search by
        // subject finds exactly the mails of this run even when the mail folder still holds older
        // ones.
        company_ = "Zorg " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
        CustomerExec(QString("delete from syspar; insert into syspar (Ident, SysLogLevel, BdrNaam) values (1, 1, '%1')")
                         .arg(company_));
        FSettings->FirstInit(Host());
        FSettings->Init();
        FSFtpUnit = new TFSFtpUnit;
        // The lambda reads server_ at the moment of the call and holds the fixture's this, so the
        // unit must be gone before the fixture is.
        FSFtpUnit->ServerSource = [this] { return server_; };
        FSFtpUnit->KeyFolderOverride = keys_.path();
        // No pause before reconnecting, which keeps the tests quick.
        FSFtpUnit->ReconnectPauseMs = 0;
        // The rights query is replaced by one that yields a single constant row, so the tests need
        // no rows in the rights tables.
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, "select 40 as Rechten_Id");
        // This address returns as the copy recipient of the first invitation mail.
        FUser->UserData.EMail = "medewerker@orvat.test";
        FClientPortaal = new TFClientPortaal;
        QString sql;
        // The fixture inserts fixed idents, so rows left by an earlier test would collide with
        // them. The deletes and inserts go to the server as one batch.
        for (const char* t : {"clienten", "cp_accounts", "cp_toegang", "cp_rechten", "portaal_afs", "portaal_taken",
                              "documenten", "syslog", "medewerkers", "enum_doccat", "clienthistory"})
            sql += QString("delete from %1;").arg(t);
        CustomerExec(sql + kFixture);
        // Each file contains its own name.
        for (const char* f : kPortalWindowsTestFiles) ASSERT_NO_FATAL_FAILURE(testsupport::WriteFile(OnDisk(f), f));
        // Opening a document is recorded instead of starting a program. An empty opened_ therefore
        // proves that the code under test stopped before the opener.
        sys::SetDocumentOpener([this](const QUrl& url) {
            opened_ << url.toLocalFile();
            return true;
        });
    }
    // Runs even when SetUp stopped halfway, so every step has to cope with pointers that are still
    // null.
    void TearDown() override {
        // The opener holds this fixture's this and would outlive it.
        sys::SetDocumentOpener(nullptr);
        Free(FClientPortaal);
        Free(FCPAccount);
        Free(FEditCpAccount);
        Free(FEditCpLogin);
        Free(FEditPortaalAfs);
        Free(FEditPortaalTaken);
        Free(FSelectPortaalDoc);
        Free(FSelectPortaalAfs);
        Free(FSelectPortaalTaken);
        Free(FEditDoc);
        Free(FEmail);
        // Deleted after the windows, so that none of them is left while the unit is already gone.
        delete FSFtpUnit;
        FSFtpUnit = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        // If SetUp stopped before the name was made, scratch_ is empty and the path would be the
        // server root itself; without this check the whole root would be wiped.
        if (!scratch_.isEmpty()) QDir(Env("ORVAT_SFTP_ROOT") + "/" + scratch_).removeRecursively();
        CoreDbTest::TearDown();
    }

    template <class T>
    static void Free(T*& instance) {
        delete instance;
        instance = nullptr;
    }
    QString OnDisk(const QString& name) const {
        return Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/acme/documents/" + name;
    }
    // The idents that match, ascending and joined by commas, such as "11,12,13". The default
    // condition "1" holds for each row. Without a match group_concat gives NULL, which the tests
    // compare as an empty string.
    static QString Keys(const QString& table, const QString& where = "1") {
        return CustomerValue(
            QString("select group_concat(Ident order by Ident separator ',') from %1 where %2").arg(table, where));
    }
    // One word per share, "Item:Account_Id:Item_Id:Recht", in a fixed order. Document 5001 shared
    // with account 11 at right 1 reads "0:11:5001:1". The client is left out, since the fixture
    // has shares for one client.
    static QString Shares(const QString& where = "1") {
        return CustomerValue(QString("select group_concat(concat_ws(':', Item, Account_Id, Item_Id, Recht) "
                                     "order by Item, Account_Id, Item_Id separator ' ') from cp_rechten where %1")
                                 .arg(where));
    }
    // A grid's column of one field, top to bottom.
    static QStringList Column(ui::DBGrid* grid, const QString& field) {
        QStringList values;
        // Reads the text of the cells and not the dataset's values, so the tests compare what the
        // user sees, such as "---" for an empty date.
        const int column = grid->ColumnOfField(field);
        for (int row = 0; row < grid->Model()->rowCount(); ++row) values << grid->CellText(row, column);
        return values;
    }
    // Runs the portal window of the client; the handler acts in it, the window is closed after.
    void InPortal(int client, const std::function<void(TFClientPortaal&)>& act) {
        // The handler is registered before Start(), because Start() runs the window modally and
        // returns after it has closed.
        ui::ModalDriver driver;
        driver.Expect("TFClientPortaal", [&](ui::Form& f) {
            // An exception is turned into a test failure here so that it does not travel through
            // the event loop, and so that the click on BClose still comes. A failed ASSERT inside
            // act leaves act only, with the same result.
            try {
                act(*FClientPortaal);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
            drive::Click(&f, "BClose");
        });
        FClientPortaal->Start(client, 0);
    }
    // Moving the accounts dataset to the row is what selects an account; the lists on the tabs
    // follow it. A failed ASSERT returns from this helper and not from the test that calls it.
    static void SelectAccount(TFClientPortaal& w, int account) {
        ASSERT_TRUE(w.QAccounts->Locate("Ident", account)) << account;
    }
    // The [Web] address of the portal and the SMTP account of the installation.
    void MailSetup() {
        const testsupport::TestEnv& env = testsupport::TestEnv::Get();
        const QString ca = TFInstallSettings::PathOf("certificates/mail-ca.pem");
        QDir().mkpath(QFileInfo(ca).absolutePath());
        // QFile::copy() does not overwrite, so a certificate left by an earlier call has to go
        // first.
        QFile::remove(ca);
        ASSERT_TRUE(QFile::copy(env.Value("ORVAT_SMTP_CA"), ca));
        QFile ini(TFInstallSettings::FileName());
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(ini.readAll());
        ini.close();
        // The leading newline puts [Web] on a line of its own even if the file did not end in one.
        // CaFile is relative and names the copy made above.
        text += "\n[Web]\nPortaalUrl=https://portaal.orvat.test/acme\n[Mail]\nCaFile=certificates/mail-ca.pem\n";
        // Opened anew with Truncate, since the whole text read above is written back together with
        // the added sections.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
        ini.close();
        CustomerExec(QString("update syspar set EMailAdres='bedrijf@orvat.test', EMailHost='%1', EMailPort=%2, "
                             "EMailUser='%3', EMailPW='%4'")
                         .arg(env.Value("ORVAT_SMTP_HOST"), env.Value("ORVAT_SMTP_PORT"), env.Value("ORVAT_SMTP_USER"),
                              env.Value("ORVAT_SMTP_PASSWORD")));
        // The settings were already loaded in SetUp, so the changed syspar row and ini file count
        // only after another Init(). The mail unit is created after that.
        FSettings->Init();
        FEmail = new TFEmail;
    }
    // The stored mails with this subject, and the recipients' headers.
    static QList<testsupport::MimeEntity> Stored(const QString& subject) {
        QList<testsupport::MimeEntity> found;
        const QDir dir(testsupport::TestEnv::Get().Value("ORVAT_SMTP_MAILDIR"));
        for (const QString& name : dir.entryList({"*.eml"}, QDir::Files)) {
            QFile f(dir.filePath(name));
            // A file that cannot be opened is passed over; the callers check the number of mails
            // found.
            if (!f.open(QIODevice::ReadOnly)) continue;
            const testsupport::MimeEntity p = testsupport::ParseMime(f.readAll());
            // The subjects contain "ë" and travel as encoded words, so they are decoded before the
            // comparison.
            if (testsupport::DecodeWords(p.Header("subject")) == subject) found << p;
        }
        return found;
    }
    static QStringList BodyLines(const testsupport::MimeEntity& mail) {
        // "\r\n" stands first in the pattern, otherwise one such line end would count as two and
        // give an extra empty line.
        return QString::fromUtf8(mail.Decoded()).split(QRegularExpression("\r\n|\r|\n"));
    }
    // Has the database server compute the hash, over the password followed directly by the
    // installation's salt. The password goes into the SQL unescaped, so it must not contain a
    // quote.
    QString ServerHash(const QString& pw) const {
        return CustomerValue(QString("select sha2(concat('%1', '%2'), 256)").arg(pw, FData->Install().PasswordSalt()));
    }

    TFSFtpUnit::Server server_;
    QString scratch_;
    // Temporary key folder of this fixture, removed along with it.
    QTemporaryDir keys_;
    QString company_;
    // Local paths handed to the document opener, in the order of the calls.
    QStringList opened_;
};

// Each client is opened twice: the first opening has to make the account, the second has to find
// it. Clients 902 and 903 have no account of their own in the fixture.
TEST_F(PortalWindowsTest, TheWindowMakesTheOwnAccountOnceWithAFreeAddressOnly) {
    struct Case {
        int client;
        const char* email;  // of the own account made
    } cases[] = {
        {PortalWindowsTestD, "els@x.nl"},  // semicolons removed
        {E, ""},          // " OOM@x.nl" is account 12's login in other letters: left for the login editor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        for (int opening = 0; opening < 2; ++opening)
            InPortal(c.client, [&](TFClientPortaal& w) {
                ASSERT_EQ(w.QAccounts->RecordCount(), 1);
                EXPECT_EQ(Column(w.GridAccounts, "strClient"), QStringList({"ja"}));
                // The client's own account cannot be taken out of the portal, but its login can be
                // edited.
                EXPECT_FALSE(w.miRemoveAccount->isEnabled());
                EXPECT_TRUE(w.miLogin->isEnabled());
            });
        EXPECT_EQ(CustomerValue(QString("select group_concat(EMail) from cp_accounts where Client_Id=%1").arg(c.client)),
                  c.email);
    }
    // The title still belongs to the last window opened, that of client 903.
    EXPECT_EQ(FClientPortaal->windowTitle(), "Cliëntportaal van Bo Eik");
}

TEST_F(PortalWindowsTest, AccountsListAndBadges) {
    InPortal(C, [&](TFClientPortaal& w) {
        // Account 11 has an empty name in the table, so the name shown for it comes from the
        // client. Account 12 shows its own.
        EXPECT_EQ(Column(w.GridAccounts, "Naam"), QStringList({"Bakker, Piet", "Oom"}));
        EXPECT_EQ(Column(w.GridAccounts, "strClient"), QStringList({"ja", "-"}));
        EXPECT_EQ(Column(w.GridAccounts, "strLastLogin"), QStringList({"---", "---"}));
        // The secrets never come into the list.
        EXPECT_EQ(w.QAccounts->FindField("Password"), nullptr);
        EXPECT_EQ(w.QAccounts->FindField("Token2FA"), nullptr);
        EXPECT_TRUE(w.LBadgeUpload->isVisibleTo(&w));
        // The two uploads 5005 and 5006.
        EXPECT_EQ(w.LBadgeUpload->text(), "2");
        // Appointment 701 is shared with two accounts and still counts once.
        EXPECT_EQ(w.LBadgeAfs->text(), "1");  // today at 00:00 counts, yesterday not
        // The last number counts the open tasks 801, 802 and 803; 804 is done and stays out.
        EXPECT_EQ(w.LBadgeTaken->text(), "1/3");
        SelectAccount(w, 12);
        // Account 12 belongs to another person, so unlike the client's own account it can be
        // removed from this portal.
        EXPECT_TRUE(w.miRemoveAccount->isEnabled());
    });
    // Without open tasks the tasks badge goes, done tasks or not.
    CustomerExec("update portaal_taken set Gereed=1; delete from documenten where Source=10; delete from portaal_afs");
    InPortal(C, [&](TFClientPortaal& w) {
        // With nothing to count the badges are hidden instead of showing a zero. They are worked
        // out again because the window is opened a second time.
        EXPECT_FALSE(w.LBadgeTaken->isVisibleTo(&w));
        EXPECT_FALSE(w.LBadgeUpload->isVisibleTo(&w));
        EXPECT_FALSE(w.LBadgeAfs->isVisibleTo(&w));
    });
}

// The database stores "no date" as 1 January 2000. The third case takes the day after it, to show
// that just that one date becomes dashes and that a date close to it is shown normally.
TEST_F(PortalWindowsTest, ListsShowTheEmptyDateAsDashes) {
    struct Case {
        const char* lastLogin;  // of account 11, as SQL
        const char* docDate;    // of the shared document 5001
        const char* loginShown;
        const char* docShown;
    } cases[] = {
        {"'2000-01-01'", "'2000-01-01'", "---", "---"},
        {"'2026-11-30'", "'2024-02-29'", "30-11-2026", "29-02-2024"},
        {"'2000-01-02'", "'2025-12-31'", "02-01-2000", "31-12-2025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastLogin);
        // Both dates are set in one batch, so a single opening of the window checks the accounts
        // list and the documents list together.
        CustomerExec(QString("update cp_accounts set LastLogin=%1 where Ident=11; update documenten set Datum=%2 "
                             "where Ident=5001")
                         .arg(c.lastLogin, c.docDate));
        InPortal(C, [&](TFClientPortaal& w) {
            SelectAccount(w, 11);
            // Account 12's last login is not touched by the cases, so its dashes stay the same
            // throughout.
            EXPECT_EQ(Column(w.GridAccounts, "strLastLogin"), QStringList({c.loginShown, "---"}));
            EXPECT_EQ(Column(w.FrDoc->Grid, "Datum"), QStringList({c.docShown}));
        });
    }
}

TEST_F(PortalWindowsTest, ListsFollowTheSelectedAccountAndRowsAreColoured) {
    InPortal(C, [&](TFClientPortaal& w) {
        // No account has been chosen yet: the window opens on the first row, account 11, and its
        // one shared document shows.
        EXPECT_EQ(Column(w.FrDoc->Grid, "DocName"), QStringList({"Gedeeld.pdf"}));
        // Built from the first name and surname of employee 1.
        EXPECT_EQ(Column(w.FrDoc->Grid, "longname"), QStringList({"Anna Jansen"}));
        SelectAccount(w, 12);
        // Account 12 shares no document with Item 0; its two uploads carry Item 3 and belong to
        // another tab.
        EXPECT_TRUE(Column(w.FrDoc->Grid, "DocName").isEmpty());
        // The uploads are on tab 1, the appointments on tab 2 and the tasks on tab 3.
        w.pcPortaal->setCurrentIndex(2);
        EXPECT_EQ(Column(w.FrAfs->Grid, "Oms"), QStringList({"Vandaag"}));
        // Right 2 on an appointment reads "Bevestigen"; the same number on a document reads
        // "Ondertekenen".
        EXPECT_EQ(Column(w.FrAfs->Grid, "strRecht"), QStringList({"Bevestigen"}));
        SelectAccount(w, 11);
        // Newest first. Account 11 also has yesterday's 702, which account 12 does not.
        EXPECT_EQ(Column(w.FrAfs->Grid, "Oms"), QStringList({"Vandaag", "Gisteren"}));
        EXPECT_EQ(w.FrAfs->Grid->Model()->StyleOf(0, 0).foreground, QColor(0x0D, 0x53, 0x86));  // today 00:00
        EXPECT_EQ(w.FrAfs->Grid->Model()->StyleOf(1, 0).foreground, QColor(0x00, 0x80, 0x00));
        w.pcPortaal->setCurrentIndex(3);
        // Newest date first: in three days, today, yesterday, and the day before yesterday. The
        // row numbers in the colour checks below depend on this order.
        EXPECT_EQ(Column(w.FrTaken->Grid, "Oms"), QStringList({"Later", "Vandaag", "Te laat", "Klaar"}));
        const auto colour = [&](int row) { return w.FrTaken->Grid->Model()->StyleOf(row, 0).foreground; };
        EXPECT_EQ(colour(1), QColor(0x0D, 0x53, 0x86));  // due today
        EXPECT_EQ(colour(2), QColor(0xFF, 0x51, 0x51));  // overdue, open
        // Done goes before overdue: 804 is two days late but gets the green of a finished row.
        EXPECT_EQ(colour(3), QColor(0x00, 0x80, 0x00));  // overdue, done
        // With the tasks tab in front, the appointments frame is no longer started.
        EXPECT_FALSE(w.FrAfs->Started());
    });
}

// The pickers tick the candidate clicked, also while the search bar filters the list.
TEST_F(PortalWindowsTest, DocumentPickerTicksByIdentThroughASearchFilter) {
    InPortal(C, [&](TFClientPortaal& w) {
        SelectAccount(w, 12);
        // A driver of its own for the window that opens on top of the portal; its handler has to
        // be registered before AddDocs() below.
        ui::ModalDriver driver;
        driver.Expect("TFSelectPortaalDoc", [&](ui::Form& f) {
            auto& picker = static_cast<TFSelectPortaalDoc&>(f);
            // Only live dossier documents under a service that account 12 does not see yet.
            EXPECT_EQ(Column(picker.Grid, "DocName"), QStringList({"Brief.pdf", "Plan.pdf", "Gedeeld.pdf"}));
            picker.FrSearch->Activate(picker.Q, "DocName", "Document naam");
            drive::Type(picker.FrSearch->ESearch, "Plan");
            picker.FrSearch->sbFilterClick();
            ASSERT_EQ(Column(picker.Grid, "DocName"), QStringList({"Plan.pdf"}));
            drive::ClickCell(picker.Grid, 0, 0);  // the "Selectie" cell of the one row shown
            picker.FrSearch->sbQuitClick();
            // Why the ident counts and not the row: row 0 was Plan.pdf (5002) while the filter was
            // on, and is Brief.pdf (5003) again now that it is off. A tick kept by row would have
            // moved to 5003.
            EXPECT_TRUE(picker.Ticked(5002));
            EXPECT_FALSE(picker.Ticked(5003));
            // Row 2 of the unfiltered list is 5001.
            drive::ClickCell(picker.Grid, 2, 3);  // another column only moves the cursor
            EXPECT_FALSE(picker.Ticked(5001));
            drive::Click(&f, "BOK");
        });
        w.FrDoc->AddDocs();
        // A new share starts with right 1; account 11's share of 5001 is left alone.
        EXPECT_EQ(Shares("Item=0"), "0:11:5001:1 0:12:5002:1");
        EXPECT_EQ(Column(w.FrDoc->Grid, "DocName"), QStringList({"Plan.pdf"}));
        w.FrDoc->SetRecht(2);
        EXPECT_EQ(Column(w.FrDoc->Grid, "strRecht"), QStringList({"Ondertekenen"}));
        // Withdrawn without a question; the document stays.
        w.FrDoc->RemoveDoc();
        // Removing takes away the share of the selected account, so the list goes back to what it
        // was before the picker.
        EXPECT_EQ(Shares("Item=0"), "0:11:5001:1");
        EXPECT_EQ(Keys("documenten", "Ident=5002"), "5002");
    });
}

// The picker is run here without the portal window. Select() returns true when the dialog is
// accepted with at least one tick, and then appends the ticked idents to the caller's list; in the
// other cases the list stays as it was.
TEST_F(PortalWindowsTest, PickerResults) {
    struct Case {
        const char* what;
        std::function<void(TFSelectPortaal&)> act;
        bool result;
        QList<int> list;
    } cases[] = {
        {"accepted without ticks", [](TFSelectPortaal& p) { drive::Click(&p, "BOK"); }, false, {99}},
        {"all, then accepted", [](TFSelectPortaal& p) { drive::Click(&p, "BAll"); drive::Click(&p, "BOK"); }, true,
         {99, 802, 803, 801, 804}},
        {"ticked, then cancelled",
         [](TFSelectPortaal& p) {
             p.SelectAll();
             drive::Click(&p, "BNOK");
         },
         false, {99}},
    };
    FSelectPortaalTaken = new TFSelectPortaalTaken;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 99 was there before the call, so it shows both that results are appended after what
        // the list holds and that a refused call leaves the list alone.
        QList<int> list{99};
        ui::ModalDriver driver;
        driver.Expect("TFSelectPortaalTaken", [&](ui::Form& f) { c.act(static_cast<TFSelectPortaal&>(f)); });
        EXPECT_EQ(FSelectPortaalTaken->Select(C, 12, list), c.result);
        EXPECT_EQ(list, c.list);
    }
}

// Follows one new appointment through cancel, create, edit and a refused edit, and then withdraws
// 701 from both of its accounts. The steps build on each other: the later edits work on the row
// made earlier.
TEST_F(PortalWindowsTest, AppointmentsAreMadeMovedAndWithdrawnPerAccount) {
    InPortal(C, [&](TFClientPortaal& w) {
        w.pcPortaal->setCurrentIndex(2);
        SelectAccount(w, 12);
        // Rows and shares in one string, so that a leftover in either table shows after the
        // cancelled dialog.
        const QString before = Keys("portaal_afs") + "|" + Shares("Item=1");
        {
            // Cancelled: the new appointment and its share go again.
            ui::ModalDriver driver;
            driver.Expect("TFEditPortaalAfs", [&](ui::Form& f) { drive::Click(&f, "BNOK"); });
            w.FrAfs->NewAfs();
        }
        EXPECT_EQ(Keys("portaal_afs") + "|" + Shares("Item=1"), before);
        {
            // Moved to another day, the end keeps its time and takes the start's day.
            ui::ModalDriver driver;
            driver.Expect("TFEditPortaalAfs", [&](ui::Form& f) {
                auto& dlg = static_cast<TFEditPortaalAfs&>(f);
                // A new appointment starts out on today's date.
                EXPECT_EQ(dlg.EVan->dateTime().date(), QDate::currentDate());
                dlg.EVan->setDateTime(QDateTime(QDate(2031, 3, 4), QTime(14, 30)));
                // Just the time is set; the day has to come from the start. The stored end below,
                // 2031-03-04 15:45, shows that it did.
                dlg.ETot->setTime(QTime(15, 45));
                drive::Type(dlg.EOms, "Gesprek");
                drive::Click(&f, "BOK");
            });
            w.FrAfs->NewAfs();
        }
        // The new row has the highest ident, as the fixture's own are 701 and 702.
        const QString made = CustomerValue("select max(Ident) from portaal_afs");
        EXPECT_EQ(CustomerValue("select concat(VanDate, '|', TotDate, '|', Oms) from portaal_afs where Ident=" + made),
                  "2031-03-04 14:30:00|2031-03-04 15:45:00|Gesprek");
        // Shared at once with the selected account 12, and with no other.
        EXPECT_EQ(Shares("Item=1 and Item_Id=" + made), "1:12:" + made + ":1");
        // 701 of today and the new one in 2031; 702 of yesterday does not count.
        EXPECT_EQ(w.LBadgeAfs->text(), "2");
        // Editing it again moves the end along with the start.
        ASSERT_TRUE(w.FrAfs->Q->Locate("Ident", made.toInt()));
        {
            ui::ModalDriver driver;
            driver.Expect("TFEditPortaalAfs", [&](ui::Form& f) {
                // Only the start is changed. The end was 4 March 15:45 and becomes 6 May 15:45:
                // the day follows, the time stays.
                static_cast<TFEditPortaalAfs&>(f).EVan->setDateTime(QDateTime(QDate(2031, 5, 6), QTime(9, 0)));
                drive::Click(&f, "BOK");
            });
            w.FrAfs->EditAfs();
        }
        EXPECT_EQ(CustomerValue("select concat(VanDate, '|', TotDate) from portaal_afs where Ident=" + made),
                  "2031-05-06 09:00:00|2031-05-06 15:45:00");
        {
            // An end before the start is refused and the dialog stays; cancelled, nothing changes.
            ui::ModalDriver driver;
            driver.Expect("TFEditPortaalAfs", [&](ui::Form& f) {
                static_cast<TFEditPortaalAfs&>(f).ETot->setTime(QTime(8, 0));
                // The start is 09:00 and the end is now 08:00. The answer is set before the click,
                // because the warning appears during the click and waits for it.
                messages->Expect(ui::MessageKind::Warning, TFEditPortaalAfs::kEndBeforeStart, ui::mrOk);
                drive::Click(&f, "BOK");
                EXPECT_TRUE(f.isVisible());
                // The dialog stayed open after the warning, so it needs this second click to end.
                drive::Click(&f, "BNOK");
            });
            w.FrAfs->EditAfs();
        }
        EXPECT_EQ(CustomerValue("select concat(VanDate, '|', TotDate) from portaal_afs where Ident=" + made),
                  "2031-05-06 09:00:00|2031-05-06 15:45:00");

        // 701 is seen by 11 and 12: withdrawn from 12 it stays for 11, withdrawn from 11 too it goes.
        ASSERT_TRUE(w.FrAfs->Q->Locate("Ident", 701));
        messages->Expect("Geselecteerde afspraak verwijderen uit dit account?", ui::mrYes);
        w.FrAfs->DeleteRef();
        // Account 11 still has a share, so the appointment itself has to survive the first
        // withdrawal.
        EXPECT_EQ(Keys("portaal_afs", "Ident=701"), "701");
        // Switching the account loads another list, so 701 has to be looked up again.
        SelectAccount(w, 11);
        ASSERT_TRUE(w.FrAfs->Q->Locate("Ident", 701));
        messages->Expect("Geselecteerde afspraak verwijderen uit dit account?", ui::mrYes);
        w.FrAfs->DeleteRef();
        // With the last share gone nobody could see the appointment any more, and its row is
        // removed too.
        EXPECT_EQ(Keys("portaal_afs", "Ident=701"), "");
        EXPECT_EQ(Shares("Item=1 and Item_Id=701"), "");
    });
}

TEST_F(PortalWindowsTest, ExistingTasksAreSharedAndTheLastShareDeletesTheTask) {
    InPortal(C, [&](TFClientPortaal& w) {
        w.pcPortaal->setCurrentIndex(3);
        SelectAccount(w, 12);
        ui::ModalDriver driver;
        driver.Expect("TFSelectPortaalTaken", [&](ui::Form& f) {
            auto& picker = static_cast<TFSelectPortaal&>(f);
            // The list runs from new to old, so the last row is the task of two days ago.
            picker.ToggleRow(picker.Grid->Model()->rowCount() - 1);  // 804, the oldest
            drive::Click(&f, "BOK");
        });
        w.FrTaken->AddExisting();
        EXPECT_EQ(Shares("Item=2 and Item_Id=804"), "2:11:804:1 2:12:804:1");
    });
    // Takes all shares of account 11 away in one call. 801, 802 and 803 had no other account and
    // are deleted; 804 was just shared with account 12 and stays.
    EXPECT_TRUE(FClientPortaal->DelAccountRefs(C, 11));
    EXPECT_EQ(Keys("portaal_taken"), "804");
}

TEST_F(PortalWindowsTest, UploadsAreDeletedAfterTheQuestionAndOpenedOnlyAsDocuments) {
    InPortal(C, [&](TFClientPortaal& w) {
        SelectAccount(w, 12);
        w.pcPortaal->setCurrentIndex(1);
        // Newest first: Scan.pdf is 5006 of June and Foto.jpg is 5005 of May. The current row is
        // therefore Scan.pdf in the steps below.
        ASSERT_EQ(Column(w.FrUpload->Grid, "DocName"), QStringList({"Scan.pdf", "Foto.jpg"}));
        // The name of the account that uploaded the document.
        EXPECT_EQ(Column(w.FrUpload->Grid, "clName"), QStringList({"Oom", "Oom"}));
        // Opened under the cleaned local name, inside the working folder.
        w.FrUpload->OpenDoc();
        ASSERT_EQ(opened_.size(), 1);
        // The server keeps the file as Cl_901_Doc_0_0_5006.pdf; the user gets it under the
        // document's own name.
        EXPECT_EQ(QFileInfo(opened_[0]).fileName(), "Scan.pdf");
        EXPECT_TRUE(opened_[0].startsWith(QDir(TFCvsComProc::DocWorkFolder()).absolutePath()));
        // Answering no still refreshes.
        messages->Expect("Document \"Scan.pdf\" verwijderen?", ui::mrNo);
        w.FrUpload->DeleteDocs();
        // Nothing was deleted, so the refreshed badge still counts both uploads.
        EXPECT_EQ(w.LBadgeUpload->text(), "2");
        drive::ClickCell(w.FrUpload->Grid, 0, 0);
        // The control key adds the second row to the selection. With more than one row selected
        // the question no longer names a document.
        drive::ClickCell(w.FrUpload->Grid, 1, 0, Qt::ControlModifier);
        messages->Expect("Geselecteerde documenten verwijderen?", ui::mrYes);
        w.FrUpload->DeleteDocs();
        EXPECT_TRUE(Column(w.FrUpload->Grid, "DocName").isEmpty());
        EXPECT_FALSE(w.LBadgeUpload->isVisibleTo(&w));
    });
    // Deleting has to clean up in three places: the document row, the share of the uploader and
    // the file on the server.
    EXPECT_EQ(Keys("documenten", "Source=10"), "");
    EXPECT_EQ(Shares("Item=3"), "");
    EXPECT_FALSE(QFileInfo::exists(OnDisk("Cl_901_Doc_0_0_5005.jpg")));
    EXPECT_FALSE(QFileInfo::exists(OnDisk("Cl_901_Doc_0_0_5006.pdf")));
}

TEST_F(PortalWindowsTest, AnUploadTakenIntoTheDossierLeavesTheUploads) {
    InPortal(C, [&](TFClientPortaal& w) {
        SelectAccount(w, 12);
        w.pcPortaal->setCurrentIndex(1);
        ASSERT_TRUE(w.FrUpload->Q->Locate("Ident", 5005));
        ui::ModalDriver driver;
        // The document's details are accepted as they are; accepting is what moves the upload into
        // the dossier.
        driver.Expect("TFEditDoc", [](ui::Form& f) { drive::Click(&f, "BOK"); });
        w.FrUpload->ToDossier();
        EXPECT_EQ(Column(w.FrUpload->Grid, "DocName"), QStringList({"Scan.pdf"}));
        EXPECT_EQ(w.LBadgeUpload->text(), "1");
    });
    // Source goes from 10 to 0, which makes the row an ordinary dossier document. It is the same
    // row and not a copy.
    EXPECT_EQ(CustomerValue("select concat_ws('|', Source, Deleted) from documenten where Ident=5005"), "0|0");
    // The uploader's share of 5005 ends with the move; the other upload keeps its share.
    EXPECT_EQ(Shares("Item=3"), "3:12:5006:1");
    // The file keeps its name and place on the server; moving to the dossier changes the database
    // alone.
    EXPECT_TRUE(QFileInfo::exists(OnDisk("Cl_901_Doc_0_0_5005.jpg")));
}

// The name stored with an upload decides, not the file behind it: the server file of 5006 still
// ends in .pdf, but the row's name ends in .exe and is refused.
TEST_F(PortalWindowsTest, AnUploadWithAProgramNameIsNotOpened) {
    CustomerExec("update documenten set DocName='../../start.exe' where Ident=5006");
    InPortal(C, [&](TFClientPortaal& w) {
        SelectAccount(w, 12);
        w.pcPortaal->setCurrentIndex(1);
        ASSERT_TRUE(w.FrUpload->Q->Locate("Ident", 5006));
        // The leading "../../" does not matter for the check; the message names the extension.
        messages->Expect("Dit type bestand kan niet worden geopend: .exe", ui::mrOk);
        w.FrUpload->OpenDoc();
    });
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(PortalWindowsTest, RemovingAnAccountWithOfferedDocumentsAsksFirst) {
    // The 2 counts the uploads 5005 and 5006. They are lost with the removal, which is why the
    // question mentions them.
    const QString question =
        "Account \"Oom\" verwijderen uit dit portaal? De 2 door dit account aangeboden document(en) die nog niet in het "
        "cliëntdossier staan, worden dan definitief verwijderd.";
    InPortal(C, [&](TFClientPortaal& w) {
        SelectAccount(w, 12);
        messages->Expect(question, ui::mrNo);
        w.RemoveAccount();
        // After "no" both the access row and the uploads must still be there.
        EXPECT_EQ(CustomerValue("select count(*) from cp_toegang"), "1");
        EXPECT_EQ(Keys("documenten", "Source=10"), "5005,5006");
        // Selected anew, so that the second attempt does not depend on where the first one left
        // the list.
        SelectAccount(w, 12);
        messages->Expect(question, ui::mrYes);
        w.RemoveAccount();
        EXPECT_EQ(Column(w.GridAccounts, "Naam"), QStringList({"Bakker, Piet"}));
        EXPECT_FALSE(w.LBadgeUpload->isVisibleTo(&w));
    });
    // Access and uploads go, but account 12 itself stays in cp_accounts: an account of another
    // person can serve several clients.
    EXPECT_EQ(Keys("cp_toegang"), "");
    EXPECT_EQ(Keys("documenten", "Source=10"), "");
    EXPECT_EQ(Keys("cp_accounts"), "11,12,13");
    // The removal is written to the client's history with both the name and the address of the
    // account.
    EXPECT_EQ(CustomerValue("select Omschrijving from clienthistory where Client_Id=901"),
              "Gebruiker Oom (oom@x.nl) verwijderd uit het cliëntportaal.");
}

TEST_F(PortalWindowsTest, AddingAnAccountOffersOnlyUnlinkedOtherPersons) {
    InPortal(C, [&](TFClientPortaal& w) {
        ui::ModalDriver driver;
        driver.Expect("TFCPAccount", [&](ui::Form& f) {
            auto& win = static_cast<TFCPAccount&>(f);
            EXPECT_EQ(win.windowTitle(), "Selecteer cliëntportaal account");
            // Account 11 is a client's own and 12 already has access, which leaves 13. That 13 is
            // not active does not keep it off the list.
            EXPECT_EQ(Column(win.GridAccounts, "Naam"), QStringList({"Tante"}));
            drive::Click(&f, "BSelect");
        });
        // Opens the accounts window in its choosing mode, where BSelect accepts the current row.
        w.AddAccount();
        EXPECT_EQ(Column(w.GridAccounts, "Naam"), QStringList({"Bakker, Piet", "Oom", "Tante"}));
    });
    // The history line for adding names the account by its address, while the one for removing
    // gives name and address.
    EXPECT_EQ(CustomerValue("select Omschrijving from clienthistory where Client_Id=901"),
              "Gebruiker tante@x.nl toegevoegd aan het cliëntportaal.");
}

// The login editor's rules, each from account 12's stored state (address "oom@x.nl", no password).
TEST_F(PortalWindowsTest, LoginEditorRules) {
    struct Case {
        const char* what;
        bool active;
        const char* email;
        const char* pw;
        const char* pw2;
        const char* error;   // shown, the dialog stays open ("" when it closes)
        const char* stored;  // "Active|EMail|hashed" after accepting
    } cases[] = {
        {"unticked with an invalid address", false, "geen adres", "", "", "", "0|geenadres|no"},
        {"a blank in the address", true, "oom @x.nl", "ab cd", "ab cd", "", "1|oom@x.nl|yes"},
        {"a duplicate in other letters", true, "PIET@x.nl", "x", "x",
         "Het email-adres is niet uniek! Kies een ander e-mailadres als accountnaam", ""},
        {"an empty address", true, "  ", "x", "x", "Het e-mailadres mag niet leeg zijn!", ""},
        {"no @", true, "oom.x.nl", "x", "x", "De accountnaam is geen geldig e-mailadres!", ""},
        {"blanks only", true, "oom@x.nl", "   ", "   ",
         "Wachtwoord is niet ingevuld of herhaald wachtwoord komt niet overeen met wachtwoord!", ""},
        {"repeat differs", true, "oom@x.nl", "abc", "abd",
         "Wachtwoord is niet ingevuld of herhaald wachtwoord komt niet overeen met wachtwoord!", ""},
        {"empty fields without a stored password", true, "oom@x.nl", "", "",
         "Wachtwoord is niet ingevuld of herhaald wachtwoord komt niet overeen met wachtwoord!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same row, so a value stored by one case cannot help or hinder
        // the next.
        CustomerExec("update cp_accounts set Active=1, EMail='oom@x.nl', Password='', PWDate='2000-01-01', "
                     "Token2FA='tok' where Ident=12");
        InPortal(C, [&](TFClientPortaal& w) {
            SelectAccount(w, 12);
            ui::ModalDriver driver;
            driver.Expect("TFEditCpLogin", [&](ui::Form& f) {
                auto& dlg = static_cast<TFEditCpLogin&>(f);
                // The stored hash is not shown; the fields start empty.
                EXPECT_TRUE(dlg.EPassword->text().isEmpty());
                EXPECT_EQ(dlg.EActivatie->date(), QDate::currentDate().addDays(1));  // the empty date
                dlg.CBActive->setChecked(c.active);
                dlg.EEMail->setText(c.email);
                dlg.EPassword->setText(c.pw);
                dlg.EPassword2->setText(c.pw2);
                // Expected only when the case has an error; a message in the other cases would be
                // an unexpected one.
                if (*c.error) messages->Expect(c.error, ui::mrOk);
                drive::Click(&f, "BOK");
                if (*c.error) {
                    EXPECT_TRUE(f.isVisible());
                    // After an error the dialog is still running modally and has to be cancelled,
                    // otherwise EditLogin() would not return.
                    drive::Click(&f, "BNOK");
                }
            });
            w.EditLogin();
        });
        const QString row = CustomerValue(
            "select concat_ws('|', Active, EMail, if(Password='', 'no', 'yes')) from cp_accounts where Ident=12");
        // A refused case has to leave the row as it was reset above: active, the old address and
        // no password.
        EXPECT_EQ(row, *c.stored ? QString(c.stored) : QString("1|oom@x.nl|no"));
    }
    // The hash is the server's sha2() of the password (inner blanks kept) and the salt; the new
    // password is valid until yesterday and the authenticator enrols again.
    EXPECT_EQ(CustomerValue("select Password from cp_accounts where Ident=12"), QString());
    CustomerExec("update cp_accounts set Active=1, Password='' where Ident=12");
    InPortal(C, [&](TFClientPortaal& w) {
        SelectAccount(w, 12);
        ui::ModalDriver driver;
        driver.Expect("TFEditCpLogin", [&](ui::Form& f) {
            auto& dlg = static_cast<TFEditCpLogin&>(f);
            dlg.EPassword->setText("ab cd");
            dlg.EPassword2->setText("ab cd");
            drive::Click(&f, "BOK");
        });
        w.EditLogin();
    });
    EXPECT_EQ(CustomerValue("select Password from cp_accounts where Ident=12"), ServerHash("ab cd"));
    // Two checks in one string: the comparison gives 1 when the password date is yesterday, and
    // the cleared secret adds nothing. Had "tok" survived, the result would be "1tok".
    EXPECT_EQ(CustomerValue("select concat(PWDate = curdate() - interval 1 day, Token2FA) from cp_accounts where Ident=12"),
              "1");
    // Accepted untouched: the stored password stays, the account is active.
    CustomerExec("update cp_accounts set Active=0 where Ident=11");
    InPortal(C, [&](TFClientPortaal& w) {
        SelectAccount(w, 11);
        ui::ModalDriver driver;
        driver.Expect("TFEditCpLogin", [&](ui::Form& f) {
            // Both password fields stay empty. That is accepted here because account 11 already
            // has a stored password, while the same input was refused for account 12.
            static_cast<TFEditCpLogin&>(f).CBActive->setChecked(true);
            drive::Click(&f, "BOK");
        });
        w.EditLogin();
        EXPECT_EQ(Column(w.GridAccounts, "strStatus").value(0), "Ja");
    });
    EXPECT_EQ(CustomerValue("select concat_ws('|', Active, Password, Token2FA) from cp_accounts where Ident=11"),
              "1|storedhash|secret2fa");
}

// The authenticator reset and a stopped invitation clear the secret only when accepted.
TEST_F(PortalWindowsTest, TheAuthenticatorSecretIsClearedOnAcceptOnly) {
    const QString reset =
        "Als je het authenticator-account reset wordt de gebruiker bij de volgende keer dat hij/zij zich aanmeld bij "
        "het cliëntportaal, gevraagd om een nieuw account aan te maken. Wilt je dit account resetten?";
    const QString badPassword =
        "Het nieuwe wachtwoord is niet correct ingevuld. De uitnodiging kan niet verzonden worden!";
    struct Case {
        const char* what;
        const char* button;
        QString question;
        const char* close;
        const char* secret;
    } cases[] = {
        {"reset, cancelled", "BReset", reset, "BNOK", "secret2fa"},
        {"reset, accepted", "BReset", reset, "BOK", ""},
        {"stopped invitation, cancelled", "BInvite", badPassword, "BNOK", "secret2fa"},
        {"stopped invitation, accepted", "BInvite", badPassword, "BOK", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("update cp_accounts set Token2FA='secret2fa' where Ident=11");
        InPortal(C, [&](TFClientPortaal& w) {
            SelectAccount(w, 11);
            ui::ModalDriver driver;
            driver.Expect("TFEditCpLogin", [&](ui::Form& f) {
                // The reset asks a question, answered with yes; the stopped invitation just
                // reports. The answer has to be ready before the button is clicked.
                messages->Expect(c.question, QString(c.button) == "BReset" ? ui::mrYes : ui::mrOk);
                drive::Click(&f, c.button);
                drive::Click(&f, c.close);
            });
            w.EditLogin();
        });
        // The stored password is the same after all four cases; neither button touches it.
        EXPECT_EQ(CustomerValue("select concat_ws('|', Token2FA, Password) from cp_accounts where Ident=11"),
                  QString(c.secret) + "|storedhash");
    }
}

// Shows the order inside an invitation: check the new password, ask, store the login data, send
// two mails, report. The mail folder and the row are read after the window has closed.
TEST_F(PortalWindowsTest, InvitationStoresFirstThenSendsTwoMails) {
    ORVAT_REQUIRE_SERVICE("smtp");
    ASSERT_NO_FATAL_FAILURE(MailSetup());
    // The date has to appear in both mails, written as 03-02-2031.
    CustomerExec("update cp_accounts set ActivatieDate='2031-02-03' where Ident=12");
    const QString question = "Oom uitnodigen voor het gebruik van het " + company_ + " cliëntportaal?";
    InPortal(C, [&](TFClientPortaal& w) {
        SelectAccount(w, 12);
        ui::ModalDriver driver;
        driver.Expect("TFEditCpLogin", [&](ui::Form& f) {
            auto& dlg = static_cast<TFEditCpLogin&>(f);
            // Without a new password there is no invitation, but the secret is cleared on accept.
            messages->Expect("Het nieuwe wachtwoord is niet correct ingevuld. De uitnodiging kan niet verzonden worden!",
                             ui::mrOk);
            drive::Click(&f, "BInvite");
            dlg.EEMail->setText("oom2 @x.nl");
            dlg.EPassword->setText("Geheim 1");
            dlg.EPassword2->setText("Geheim 1");
            // Both messages of one click are set up beforehand: first the question, then the
            // report after sending.
            messages->Expect(question, ui::mrYes);
            messages->Expect("Er zijn door 2 e-mails verzonden met de gegevens voor dit account om het cliëntportaal te "
                             "gebruiken (e-mail 1 in kopie naar: medewerker@orvat.test; het wachtwoord alleen aan de "
                             "cliënt).",
                             ui::mrOk);
            drive::Click(&f, "BInvite");
            // Cancelling afterwards keeps what was mailed.
            drive::Click(&f, "BNOK");
        });
        w.EditLogin();
    });
    // concat_ws keeps empty strings and leaves out NULL alone, so the closing "|" stands for the
    // cleared secret.
    EXPECT_EQ(CustomerValue("select concat_ws('|', Active, EMail, Password, PWDate = curdate() - interval 1 day, Token2FA) "
                            "from cp_accounts where Ident=12"),
              "1|oom2@x.nl|" + ServerHash("Geheim 1") + "|1|");

    const auto first = Stored("Uitnodiging voor het gebruik van het " + company_ + " cliëntportaal (e-mail 1 van 2)");
    const auto second = Stored("Uitnodiging voor het gebruik van het " + company_ + " cliëntportaal (e-mail 2 van 2)");
    // Fatal, because the checks below read element 0. Exactly one mail also rules out sending
    // twice.
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(QString::fromUtf8(first[0].Header("to")), "oom2@x.nl");
    EXPECT_EQ(QString::fromUtf8(first[0].Header("cc")), "medewerker@orvat.test");
    // The one-time password reaches the client only: no copy to the employee.
    EXPECT_EQ(QString::fromUtf8(second[0].Header("to")), "oom2@x.nl");
    EXPECT_FALSE(second[0].HasHeader("cc"));
    EXPECT_FALSE(second[0].HasHeader("bcc"));
    QStringList expected{
        "Beste Oom,",
        "",
        "Bij deze word je uitgenodigd om het " + company_ + " cliëntportaal te gebruiken.  De gegevens die je hiervoor "
            "nodig hebt staan hieronder. Voor het eenmalige tijdelijke wachtwoord ontvang je nog een tweede e-mail.",
        "",
        "Om je account te activeren moet je eenmalig inloggen en het wachtwoord aanpassen voor uiterlijk: 03-02-2031",
        "",
        "Om naar het cliëntportaal te gaan, gebruik je de volgende link in je browser: https://portaal.orvat.test/acme",
        "",
        "In het inlog-scherm van het cliëntportaal (orvat) vul je de volgende gegevens in:",
        "   - Account: acme",
        "   - Gebruiker: oom2@x.nl",
        "   - Wachtwoord: (volgt in een tweede e-mail)",
        "   - Unieke code: van een Authenticator-App (zie beschrijving hieronder)",
        "",
    };
    // The instruction lines follow the opening text. The line at index 18, the nineteenth, gets
    // the portal address appended; adding or removing a line before it means adjusting this
    // number.
    for (int i = 0; i < TFEditCpLogin::InstructionText().size(); ++i)
        expected << TFEditCpLogin::InstructionText()[i] + (i == 18 ? "https://portaal.orvat.test/acme" : "");
    expected << "" << "Afzender: " + company_ + "." << "(Deze e-mail is gegenereerd)";
    // Empty lines at the end are dropped from the body before comparing, so the test does not
    // depend on how many line ends close the mail.
    QStringList body = BodyLines(first[0]);
    while (!body.isEmpty() && body.last().isEmpty()) body.removeLast();
    EXPECT_EQ(body, expected);
    body = BodyLines(second[0]);
    while (!body.isEmpty() && body.last().isEmpty()) body.removeLast();
    // The password is in this second mail alone; the first one just says that it follows.
    EXPECT_EQ(body, QStringList({"Beste Oom,", "",
                                 "Het tijdelijk (te gebruiken tot 03-02-2031) eenmalige wachtwoord om in te loggen in het "
                                 "cliëntportaal van " + company_ + " is:",
                                 "   - Wachtwoord: Geheim 1", "", "Afzender: " + company_ + ".",
                                 "(Deze e-mail is gegenereerd)"}));
}

TEST_F(PortalWindowsTest, AFailedInvitationMailShowsTheMailErrorNotTheSuccess) {
    ORVAT_REQUIRE_SERVICE("smtp");
    ASSERT_NO_FATAL_FAILURE(MailSetup());
    // The test mail server refuses recipients whose address begins with this prefix.
    const QString refused = testsupport::TestEnv::Get().Value("ORVAT_SMTP_REFUSED_PREFIX") + "@x.nl";
    InPortal(C, [&](TFClientPortaal& w) {
        SelectAccount(w, 12);
        ui::ModalDriver driver;
        driver.Expect("TFEditCpLogin", [&](ui::Form& f) {
            auto& dlg = static_cast<TFEditCpLogin&>(f);
            dlg.EEMail->setText(refused);
            dlg.EPassword->setText("pw");
            dlg.EPassword2->setText("pw");
            // How many messages appear, and in what order, is not fixed when mails fail, so each
            // one is answered with yes and the texts are examined afterwards.
            messages->AnswerAll(ui::mrYes);
            drive::Click(&f, "BInvite");
            drive::Click(&f, "BNOK");
        });
        w.EditLogin();
    });
    const QStringList texts = messages->Texts();
    EXPECT_EQ(texts.filter("Er zijn door 2 e-mails").size(), 0) << texts.join('\n').toStdString();
    // At least one, since each of the two mails can fail and be reported.
    EXPECT_GE(texts.filter("Fout bij het versturen van een e-mail").size(), 1) << texts.join('\n').toStdString();
    // The login data were stored before the mails: what was mailed works.
    EXPECT_EQ(CustomerValue("select Password from cp_accounts where Ident=12"), ServerHash("pw"));
}

// A mail server that takes the connection and never answers: the invitation stops waiting, tells
// the employee, and the login data stay as stored.
TEST_F(PortalWindowsTest, InvitationMailsThatDoNotFinishInTimeAreReported) {
    ORVAT_REQUIRE_SERVICE("smtp");
    ASSERT_NO_FATAL_FAILURE(MailSetup());
    // Listening without ever accepting: the system completes the connection, nobody greets.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    // Zeroed, so the port is 0 and the system picks a free one. getsockname() below reads back
    // which one it became.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Connections wait in this queue without being accepted; eight places are ample for two mails.
    ASSERT_EQ(::listen(silent, 8), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    // Replaces the working mail server that MailSetup() filled in; the settings must be loaded
    // again afterwards.
    CustomerExec(QString("update syspar set EMailHost='127.0.0.1', EMailPort=%1").arg(ntohs(addr.sin_port)));
    FSettings->Init();
    InPortal(C, [&](TFClientPortaal& w) {
        SelectAccount(w, 12);
        ui::ModalDriver driver;
        driver.Expect("TFEditCpLogin", [&](ui::Form& f) {
            auto& dlg = static_cast<TFEditCpLogin&>(f);
            // A short wait instead of the normal one, so that the test does not last as long as a
            // user would have to wait.
            dlg.MailWaitMs = 300;
            dlg.EEMail->setText("oom3@x.nl");
            dlg.EPassword->setText("Nieuw 3");
            dlg.EPassword2->setText("Nieuw 3");
            messages->AnswerAll(ui::mrYes);
            drive::Click(&f, "BInvite");
            drive::Click(&f, "BNOK");
        });
        w.EditLogin();
    });
    // The late mails fail at once from here on, and are reported by the mail service.
    ::close(silent);
    const QStringList texts = messages->Texts();
    // Exactly one notice for the two mails together, and no report of success.
    EXPECT_EQ(texts.filter("De e-mails met de uitnodiging zijn nog niet verzonden.").size(), 1)
        << texts.join('\n').toStdString();
    EXPECT_EQ(texts.filter("Er zijn door 2 e-mails").size(), 0) << texts.join('\n').toStdString();
    EXPECT_EQ(CustomerValue("select concat_ws('|', Active, EMail, Password) from cp_accounts where Ident=12"),
              "1|oom3@x.nl|" + ServerHash("Nieuw 3"));
}

// Regions 1 and 2 that the user may see (group 5); D's own account 14 in region 2; account 12
// also reaches D.
class PortalAccountsTest : public PortalWindowsTest {
protected:
    void SetUp() override {
        PortalWindowsTest::SetUp();
        // The base fixture does not empty these two tables, so that is done here before the fixed
        // idents are inserted.
        CustomerExec("delete from regios; delete from groep_regios;"
                     "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
                     "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1), (5, 2);"
                     "insert into cp_accounts (Ident, Client_Id, EMail, Active) values (14, 902, 'els@x.nl', 0);"
                     "insert into cp_toegang (Account_Id, Client_Id) values (12, 902);");
        FUser->UserData.GroepId = 5;
        // Created after the region rows and the user's group are in place. The base TearDown
        // deletes it.
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Reset();
        FObj_Regio->Init();
    }
    QStringList ReportLines() {
        TFClientPortaalRep rep;
        // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal
        // form.
        EXPECT_TRUE(rep.Build());
        // A fixed print date keeps the printed lines the same on each day the tests run.
        rep.QuickRep().SetPrintDate(QDate(2026, 1, 2));
        auto model = rep.QuickRep().Generate();
        QStringList lines;
        // The lines of all pages in one list, in page order.
        for (int i = 0; i < model->PageCount(); ++i) lines << model->PageLines(i);
        return lines;
    }
};

TEST_F(PortalAccountsTest, ReportPrintsEachAccountOnceWithItsClientsAndFollowsTheRegion) {
    // Active accounts first; an other person's account once, with a child line per client it
    // reaches; an own account without a child line.
    const QStringList body{"Ja | Bakker, Piet | Assen | Ja | Ja",  "Nee | Oom | Hoorn | Ja | ---",
                           "- | Bakker, Piet",                     "- | Dijk, van, Els",
                           "Ja | Dijk, van, Els | Emmen | - | Nee", "Nee | Tante | Lelystad | - | ---"};
    QStringList lines = ReportLines();
    // Checked first, because the next lines read elements 0 and 1.
    ASSERT_GE(lines.size(), 2 + body.size());
    EXPECT_EQ(lines[0], "Cliëntportaal overzicht");
    EXPECT_EQ(lines[1], "Cliënt | Gebruiker | Woonplaats | Actief | Toegang tot eigen portaal | Toegang tot portaal van cliënt");
    EXPECT_EQ(lines.mid(2, body.size()), body);
    // Region 1: D's own account (region 2) is left out, the other persons' lines all stay.
    FObj_Regio->SetIndex(1);
    lines = ReportLines();
    QStringList regional = body;
    // Index 4 is the line of account 14. The line "- | Dijk, van, Els" under Oom stays, although
    // that client is in region 2 as well: the region filters own accounts, not the clients another
    // person reaches.
    regional.removeAt(4);
    EXPECT_EQ(lines.mid(2, regional.size()), regional);
    // The name of the chosen region is printed somewhere on the report.
    EXPECT_FALSE(lines.filter("Noord").isEmpty()) << lines.join('\n').toStdString();
}

TEST_F(PortalAccountsTest, ManagementListsByRegionAndKeepsOwnAccountsFromEditing) {
    FCPAccount = new TFCPAccount;
    ui::ModalDriver driver;
    // The handler adds further expectations to this same driver while it runs, for the edit
    // dialogs that open on top of the accounts window.
    driver.Expect("TFCPAccount", [&](ui::Form& f) {
        auto& win = static_cast<TFCPAccount&>(f);
        EXPECT_EQ(win.windowTitle(), "Beheer cliëntportaal accounts");
        // The button for choosing an account belongs to the other mode of this window, the one the
        // portal uses to add an account.
        EXPECT_FALSE(win.BSelect->isVisibleTo(&win));
        EXPECT_EQ(Column(win.GridAccounts, "Naam"), QStringList({"Bakker, Piet", "Dijk, van, Els", "Oom", "Tante"}));
        EXPECT_EQ(win.QAccounts->FindField("Password"), nullptr);
        EXPECT_EQ(win.QAccounts->FindField("Token2FA"), nullptr);
        ASSERT_TRUE(win.QAccounts->Locate("Ident", 11));
        // An own account takes its name from the client, so it is not edited or deleted here; its
        // login still can be.
        EXPECT_FALSE(win.miEdit->isEnabled());
        EXPECT_FALSE(win.miDelete->isEnabled());
        EXPECT_TRUE(win.miLogin->isEnabled());
        // An own account lists its own client as access, although it has no row in cp_toegang.
        EXPECT_EQ(Column(win.GridToegang, "clName"), QStringList({"Bakker, Piet"}));
        ASSERT_TRUE(win.QAccounts->Locate("Ident", 12));
        EXPECT_TRUE(win.miEdit->isEnabled());
        EXPECT_EQ(Column(win.GridToegang, "clName"), QStringList({"Bakker, Piet", "Dijk, van, Els"}));
        // Cancelling a new account leaves no empty row behind.
        driver.Expect("TFEditCpAccount", [&](ui::Form& dlg) { drive::Click(&dlg, "BNOK"); });
        win.AddAccount();
        // The idents are compared, so a row that stayed behind without a name would show as well.
        EXPECT_EQ(Keys("cp_accounts"), "11,12,13,14");
        // A new account with a taken address stays open until the address is free.
        driver.Expect("TFEditCpAccount", [&](ui::Form& dlg) {
            auto& ed = static_cast<TFEditCpAccount&>(dlg);
            drive::Type(ed.ENaam, "Buurman");
            // The address of account 13 in other letters; the check ignores case here too.
            drive::Type(ed.EEMail, "Tante@x.nl");
            messages->Expect("Het email-adres is niet uniek! Kies een ander e-mailadres als accountnaam", ui::mrOk);
            drive::Click(&dlg, "BOK");
            // Fatal, because the steps below would otherwise type into a dialog that has already
            // closed.
            ASSERT_TRUE(dlg.isVisible());
            drive::Type(ed.EEMail, "buur man@x.nl");
            drive::Click(&dlg, "BOK");
        });
        win.AddAccount();
        EXPECT_EQ(Column(win.GridAccounts, "Naam"),
                  QStringList({"Bakker, Piet", "Buurman", "Dijk, van, Els", "Oom", "Tante"}));
        drive::Click(&f, "BClose");
    });
    FCPAccount->Edit();
    // Region 1 selected: D's own account (region 2) is not listed, the other persons' are.
    FObj_Regio->SetIndex(1);
    driver.Expect("TFCPAccount", [&](ui::Form& f) {
        EXPECT_EQ(Column(static_cast<TFCPAccount&>(f).GridAccounts, "Naam"),
                  QStringList({"Bakker, Piet", "Buurman", "Oom", "Tante"}));
        drive::Click(&f, "BClose");
    });
    FCPAccount->Edit();
    // Client_Id 0 marks the account as belonging to another person and not to a client.
    EXPECT_EQ(CustomerValue("select concat_ws('|', Naam, EMail, Client_Id) from cp_accounts where Naam='Buurman'"),
              "Buurman|buurman@x.nl|0");
}

TEST_F(PortalAccountsTest, NavigatingFromAnAccessRowClosesTheWindowFirst) {
    FCPAccount = new TFCPAccount;
    QList<QPair<int, int>> navigated;
    // The hook is called instead of a real dossier window. It checks at the moment of the call
    // that the accounts window has already gone, since a modal window would block the dossier
    // behind it.
    TFCPAccount::NavToDossier = [&](int client, int product) {
        EXPECT_FALSE(FCPAccount->isVisible());
        navigated.append({client, product});
    };
    ui::ModalDriver driver;
    driver.Expect("TFCPAccount", [&](ui::Form& f) {
        auto& win = static_cast<TFCPAccount&>(f);
        ASSERT_TRUE(win.QAccounts->Locate("Ident", 12));
        // The access list follows the current account, so account 12 has to be selected before its
        // row for client 902 can be found.
        ASSERT_TRUE(win.QToegang->Locate("Client_Id", PortalWindowsTestD));
        // No click on BClose follows: navigating has to end the modal window by itself, otherwise
        // Edit() below would not return.
        win.NavigateToClient();
    });
    FCPAccount->Edit();
    // The hook is static and refers to local variables of this test, so it must not stay set after
    // the test ends.
    TFCPAccount::NavToDossier = nullptr;
    // One entry proves a single call, with the client of the selected access row and not that of
    // the account.
    EXPECT_EQ(navigated, (QList<QPair<int, int>>{{PortalWindowsTestD, 99}}));
}

}  // namespace
