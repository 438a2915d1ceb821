// The running program across a real restart of its database server (mariadbd stopped and started,
// not a killed session): the connection watch and the session check keep running through the
// outage, nothing stops the program, and afterwards reads, writes and the re-login of the idle
// lock work on a new link, each write done once.
#include "startup/main_window.h"

#include "core/data/session.h"
#include "startup/splash.h"

#include "platform/sys/online.h"
#include "platform/ui/modal_driver.h"
#include "tests/support/extra_mariadb.h"

// The fixture's definitions come into this binary once, through another test file of it.
#include "core/tests/core_db_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kSalt = QStringLiteral("test-salt-0123456789-0123456789-01234");

QString Secret() { return QString::number(QRandomGenerator::global()->generate64(), 16); }

QString ServerRestartTestReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class ServerRestartTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        server = std::make_unique<testsupport::ExtraMariadb>();
        ASSERT_TRUE(server->Running()) << server->Error().toStdString();
        ASSERT_NO_FATAL_FAILURE(MakeDatabases());
        FSessie = new TFSessie;
        FSplash = new TFSplash;
        sys::SetOnlineOverride(true);
    }
    void TearDown() override {
        sys::SetOnlineOverride(std::nullopt);
        delete FMain;
        FMain = nullptr;
        delete FSplash;
        FSplash = nullptr;
        delete FSessie;
        FSessie = nullptr;
        CoreDbTest::TearDown();
        server.reset();
    }

    // The central account database and one customer database on the private server, with the
    // logins the program uses.
    void MakeDatabases() {
        metaPassword = Secret();
        const QString password = Secret();
        ASSERT_TRUE(server->Exec("CREATE DATABASE orvat_meta CHARACTER SET utf8mb4; "
                                 "CREATE DATABASE orvat_klant CHARACTER SET utf8mb4;"))
            << server->Error().toStdString();
        // All schema files through one client: a client started per file costs more than its file.
        QString schema;
        for (const QString& kind : {QStringLiteral("meta"), QStringLiteral("customer")}) {
            schema += kind == "meta" ? QStringLiteral("USE orvat_meta;\n") : QStringLiteral("USE orvat_klant;\n");
            for (const QString& file : testsupport::SchemaFiles(kind)) schema += ServerRestartTestReadAll(file) + QStringLiteral("\n;\n");
        }
        ASSERT_TRUE(server->Exec(schema)) << server->Error().toStdString();
        ASSERT_TRUE(server->Exec(QStringLiteral(
            "CREATE USER 'meta_adm'@'%' IDENTIFIED BY '%1' REQUIRE X509; GRANT SELECT ON orvat_meta.* TO 'meta_adm'@'%';"
            "CREATE USER 'klant_u'@'%' IDENTIFIED BY '%2' REQUIRE X509; GRANT ALL ON orvat_klant.* TO 'klant_u'@'%';"
            "INSERT INTO orvat_meta.accounts (AccountRef, DBNaam, DBUser, DBPassword, Admin) "
            "VALUES ('acme', 'orvat_klant', 'klant_u', '%2', 0);"
            "INSERT INTO orvat_meta.syspar (FtpHost, FtpDir, FtpUser, FtpPW) VALUES ('', 'root', 'ftp', 'ftppw');"
            "USE orvat_klant;"
            "DELETE FROM rechten; DELETE FROM rol_rechten; DELETE FROM syspar; DELETE FROM medewerkers;"
            "INSERT INTO rechten (Ident, Oms) VALUES (40, 'Schrijven'); INSERT INTO rol_rechten (Rol_Id, Rechten_Id) VALUES (3, 40);"
            "INSERT INTO syspar (Ident, BdrNaam, LogInTimeOut) VALUES (1, 'Jansen', 5);"
            "INSERT INTO medewerkers (Ident, Naam, Roepnaam, Gebruiker, Password, PWDate, Rol_Id) "
            "VALUES (5, 'Vries', 'Jan', 'JanV', '%3', CURDATE() + INTERVAL 30 DAY, 3);")
                                     .arg(metaPassword, password, TFData::SHA2_Encrypt("geheim5", kSalt))))
            << server->Error().toStdString();
    }

    TFInstallSettings Install() const {
        TFInstallSettings s = TFInstallSettings::FromText(QString());
        s.SetValue("Server", "Host", server->Host());
        s.SetValue("Server", "Port", QString::number(server->Port()));
        s.SetValue("Server", "MetaDatabase", "orvat_meta");
        s.SetValue("Server", "MetaUser", "meta_adm");
        s.SetValue("Security", "MetaPassword", metaPassword);
        s.SetValue("Security", "PasswordSalt", kSalt);
        return s;
    }

    void StartMain() {
        Start(Install());
        WriteAccountFile("acme");
        FMain = new TFMain(Install());
        ui::ModalDriver driver;
        driver.ExpectForm<TFUser>([](TFUser& f) {
            ui::drive::Type(f.EUser, "JanV");
            ui::drive::Type(f.EPW, "geheim5");
            ui::drive::Click(f.BOK);
        });
        FMain->show();
    }

    // The watches of the running program, as their timers would fire them.
    void Tick() {
        FMain->ConnectTimerTimer();
        FSessie->Timer1Timer();
    }

    int Rows(const QString& oms) {
        db::Query q(&FData->DBConnection);
        if (!FData->SetSQL(q, "select count(*) from clienthistory where Omschrijving=:Oms", {{"Oms", oms}})) return -1;
        return q.Fields(0).AsInteger();
    }
    bool Write(const QString& oms) {
        return FData->WriteQuery("insert into clienthistory (Client_Id, Omschrijving) values (1, :Oms)", {{"Oms", oms}});
    }

    std::unique_ptr<testsupport::ExtraMariadb> server;
    QString metaPassword;
};

TEST_F(ServerRestartTest, TheProgramCarriesOnAcrossARestartOfTheServer) {
    StartMain();
    ASSERT_TRUE(FMain->IsStarted());
    ASSERT_TRUE(Write("voor"));

    // A restart while nobody works: the first statement afterwards is a write, and it is done.
    server->Stop();
    FMain->ConnectTimerTimer();
    ASSERT_TRUE(server->Start()) << server->Error().toStdString();
    FMain->ConnectTimerTimer();
    EXPECT_TRUE(Write("na herstart"));
    EXPECT_EQ(Rows("na herstart"), 1);

    // Work during the outage fails quietly (logged, no box) and nothing stops the program.
    server->Stop();
    Tick();
    EXPECT_FALSE(Write("tijdens"));
    EXPECT_EQ(Rows("voor"), -1);
    Tick();
    EXPECT_FALSE(FMain->Terminated());
    EXPECT_TRUE(FMain->IsStarted());
    EXPECT_TRUE(FMain->ConnectTimer->isActive());
    EXPECT_TRUE(FSessie->Timer1->isActive());

    ASSERT_TRUE(server->Start()) << server->Error().toStdString();
    Tick();
    EXPECT_EQ(Rows("voor"), 1);
    EXPECT_EQ(Rows("tijdens"), 0);
    EXPECT_TRUE(Write("daarna"));
    EXPECT_EQ(Rows("daarna"), 1);

    // The idle lock's re-login reads the user on the new link.
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFUser>([](TFUser& f) {
            ui::drive::Type(f.EPW, "geheim5");
            ui::drive::Click(f.BOK);
        });
        FMain->Lock();
    }
    EXPECT_FALSE(FMain->IsIdle());
    EXPECT_FALSE(FMain->Terminated());
    EXPECT_TRUE(FMain->IsConnected());
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_TRUE(messages->Shown().isEmpty()) << messages->Texts().join(" / ").toStdString();
}

}  // namespace
