// The whole-program fixture: a scratch installation on the test services with a customer
// database holding one administrator (JanV, two-factor login), a second employee, two regions
// and a mail account; FirstStart plays the first login up to the started main window. Each
// subsystem's main path is a test of its own on this fixture.
#pragma once

#include "app/tests/program_driver.h"

#include "core/data_module.h"
#include "core/mess.h"
#include "core/select_regio.h"
#include "core/session.h"
#include "core/tests/core_db_fixture.h"
#include "startup/edit_login.h"
#include "startup/main_window.h"
#include "startup/program.h"
#include "startup/regios.h"
#include "startup/update.h"

#include "platform/crypto/totp.h"
#include "platform/db/query.h"
#include "platform/sys/input_watcher.h"
#include "platform/ui/lock_overlay.h"
#include "platform/ui/messages.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QDateTime>
#include <QTabBar>
#include <QTabWidget>

#include <pwd.h>
#include <unistd.h>
#include <QTest>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace wholeprogram {


using programtest::ProgramDriver;
using programtest::ScratchInstallation;

const QString kSecret = QStringLiteral("JBSWY3DPEHPK3PXPJBSWY3DP");
const QString kTemporary = QStringLiteral("Tijdelijk#1");
const QString kPassword = QStringLiteral("Geheim#2026");
const char* const kChildArgs = "ORVAT_TEST_CHILD_ARGUMENTS";
const char* const kChildFolder = "ORVAT_TEST_CHILD_INSTALL";

inline int Count(const QString& table, const QString& where = {}) { return coretest::Count(table, where); }

// A mail to this address lies among those the test mail server stored.
inline bool MailArrived(const QString& to) {
    const QDir maildir(testsupport::TestEnv::Get().Value("ORVAT_SMTP_MAILDIR"));
    for (const QFileInfo& f : maildir.entryInfoList({"*.eml"}, QDir::Files)) {
        QFile file(f.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(to.toUtf8())) return true;
    }
    return false;
}

inline QString Token() {
    return QStringLiteral("%1").arg(crypto::Totp::CodeAt(kSecret, QDateTime::currentDateTimeUtc()), 6, 10,
                                    QLatin1Char('0'));
}

// Ends the process when a run hangs: a program that never returns from its block cannot fail
// a test any other way.
class Watchdog {
public:
    explicit Watchdog(int seconds) : thread_([this, seconds] {
        for (int i = 0; i < seconds * 10 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done_) {
            std::fprintf(stderr, "the program did not end within %d s\n", seconds);
            std::_Exit(3);
        }
    }) {}
    ~Watchdog() {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The idle clock of the program, moved on by the test instead of waiting.
struct IdleClock {
    IdleClock() {
        sys::InputWatcher::SetClockForTests([this] { return QDateTime::currentMSecsSinceEpoch() + offset.load(); });
    }
    ~IdleClock() { sys::InputWatcher::SetClockForTests(nullptr); }
    std::atomic<qint64> offset{0};
};

class WholeProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("smtp");
        const testsupport::TestEnv& smtp = testsupport::TestEnv::Get();
        coretest::Databases::Get().customer->Exec(QStringLiteral(
            "delete from medewerkers; delete from sessies; delete from syspar; delete from rol; delete from rol_rechten;"
            "delete from rechten; delete from regios; delete from groep; delete from groep_regios; delete from bib_recht;"
            "delete from syslog; delete from pwtrace;"
            "insert into rechten (Ident, Oms) values (40, 'Schrijven'), (8, 'Organisatiebeheer'), "
            "(38, 'Programma instellingen');"
            "insert into rol (Ident, Naam) values (3, 'Medewerker');"
            "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 40), (3, 8), (3, 38);"
            "insert into syspar (Ident, BdrNaam, LogInTimeOut, Desktop2FA, Days2FA, SysLogLevel, "
            "EMailAdres, EMailHost, EMailPort, EMailUser, EMailPW) "
            "values (1, 'Zorg & Co', 5, 1, 30, 1, 'zorg@orvat.test', '%2', %3, '%4', '%5');"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep (Ident, Nr, Groep) values (4, 1, 'Alles');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (4, 1), (4, 2);"
            "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Rol_Id, Groep_Id, Token2FA) "
            "values (5, 'Vries', 'Jan', 'JanV', 3, 4, '%1'), (6, 'Bakker', 'Piet', 'PietB', 3, 4, '');"
            "insert into bib_recht (Sectie_Id, Medw_Id, Recht) values (1, 6, 2), (2, 6, 1), (1, 5, 2);")
                                                      .arg(kSecret, smtp.Value("ORVAT_SMTP_HOST"),
                                                           smtp.Value("ORVAT_SMTP_PORT"), smtp.Value("ORVAT_SMTP_USER"),
                                                           smtp.Value("ORVAT_SMTP_PASSWORD")));
        install = std::make_unique<ScratchInstallation>();
        programtest::SetLoginAsAdministrator(*install, 5, kTemporary);
        ASSERT_FALSE(HasFailure());
    }
    void TearDown() override { install.reset(); }

    // The steps of a first start: the account, the login with the temporary password and its
    // change, the two-factor code, up to the started main window.
    void FirstStart(ProgramDriver& d) {
        d.OnWindow("TFGetText",
                   [](QWidget& w) {
                       ProgramDriver::Type(w, "EText", "acme");
                       ProgramDriver::Click(w, "BOK");
                   })
            .OnWindow("TFUser",
                      [](QWidget& w) {
                          ProgramDriver::Type(w, "EUser", "JanV");
                          ProgramDriver::Type(w, "EPW", kTemporary);
                          ProgramDriver::Click(w, "BOK");
                      })
            .OnWindow("TFNewPW",
                      [](QWidget& w) {
                          ProgramDriver::Type(w, "EPW", kTemporary);
                          ProgramDriver::Type(w, "ENewPW1", kPassword);
                          ProgramDriver::Type(w, "ENewPW2", kPassword);
                          ProgramDriver::Click(w, "BOK");
                      })
            .OnMessage("Wachtwoord is aangepast.")
            .OnWindow("TFCheckToken",
                      [](QWidget& w) {
                          ProgramDriver::Type(w, "eToken", Token());
                          ProgramDriver::Click(w, "BOK");
                      })
            .Step("the main window started", [] { return FMain && FMain->IsStarted(); }, {});
    }

    int Run(const QStringList& arguments = {"orvat"}) {
        Watchdog watchdog(240);
        return startup::RunProgram(*qApp, startup::ParseCommandLine(arguments));
    }

    // A folder of its own on the test SFTP server, with the account's document folder, becomes the
    // account's file server; the test removes it (scratch) at its end.
    void UseScratchFileServer(const char* prefix, QString& scratch) {
        using testsupport::Env;
        scratch = QStringLiteral("%1-%2-%3")
                      .arg(QString::fromLatin1(prefix))
                      .arg(QCoreApplication::applicationPid())
                      .arg(QRandomGenerator::global()->generate(), 0, 16);
        const passwd* pw = ::getpwnam(Env("ORVAT_SFTP_USER").toUtf8().constData());
        ASSERT_NE(pw, nullptr);
        for (const char* dir : {"", "/accounts", "/accounts/acme", "/accounts/acme/documents"}) {
            const QString path = Env("ORVAT_SFTP_ROOT") + "/" + scratch + dir;
            ASSERT_TRUE(QDir().mkpath(path));
            ASSERT_EQ(::chown(path.toUtf8().constData(), pw->pw_uid, pw->pw_gid), 0);
        }
        coretest::Databases::Get().meta->Exec(
            QString("delete from syspar; insert into syspar (FtpHost, FtpPort, FtpDir, FtpUser, FtpPW) values "
                    "('%1', %2, '%3/', '%4', '%5')")
                .arg(Env("ORVAT_SFTP_HOST"), Env("ORVAT_SFTP_PORT"), scratch, Env("ORVAT_SFTP_USER"),
                     Env("ORVAT_SFTP_PASSWORD")));
    }

    int SessionOf(int user, const QString& where) {
        return Count("sessies", QStringLiteral("User_Id=%1 and ").arg(user) + where);
    }

    std::unique_ptr<ScratchInstallation> install;
};

}  // namespace wholeprogram
