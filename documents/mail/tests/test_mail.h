// What the tests that send mail through the test SMTP server share: the installation set up for
// its TLS certificate, and the wait for a message it stored.
#pragma once

#include "core/data/install_settings.h"
#include "documents/mail/email.h"
#include "tests/support/mime_reader.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QString>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace mailtest {

// The statements that leave syspar one row (Ident 1, log level 1) sending as bedrijf@orvat.test
// through the test SMTP server with its account.
inline QString SmtpSysparSql() {
    const testsupport::TestEnv& env = testsupport::TestEnv::Get();
    return QString("delete from syspar; insert into syspar (Ident, SysLogLevel, EMailAdres, EMailHost, EMailPort,"
                   " EMailUser, EMailPW) values (1, 1, 'bedrijf@orvat.test', '%1', %2, '%3', '%4')")
        .arg(env.Value("ORVAT_SMTP_HOST"), env.Value("ORVAT_SMTP_PORT"), env.Value("ORVAT_SMTP_USER"),
             env.Value("ORVAT_SMTP_PASSWORD"));
}

// The test server's CA as the installation's certificates/mail-ca.pem, named by [Mail] CaFile in
// orvat.ini (appended), and FEmail made. Call under ASSERT_NO_FATAL_FAILURE.
inline void UseTestMailCa() {
    const QString ca = TFInstallSettings::PathOf("certificates/mail-ca.pem");
    QDir().mkpath(QFileInfo(ca).absolutePath());
    QFile::remove(ca);
    ASSERT_TRUE(QFile::copy(testsupport::TestEnv::Get().Value("ORVAT_SMTP_CA"), ca));
    QFile ini(TFInstallSettings::FileName());
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("\n[Mail]\nCaFile=certificates/mail-ca.pem\n");
    ini.close();
    FEmail = new TFEmail;
}

// The message the server stored with this (decoded) subject, once it is there; empty headers when
// it did not arrive within 30 seconds. Events are processed meanwhile, so the sending goes on.
inline testsupport::MimeEntity AwaitMail(const QString& subject) {
    testsupport::MimeEntity found;
    const QDeadlineTimer deadline(30000);
    while (found.headers.isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QDir dir(testsupport::TestEnv::Get().Value("ORVAT_SMTP_MAILDIR"));
        for (const QString& name : dir.entryList({"*.eml"}, QDir::Files)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const testsupport::MimeEntity m = testsupport::ParseMime(f.readAll());
            if (testsupport::DecodeWords(m.Header("subject")) == subject) found = m;
        }
        QThread::msleep(20);
    }
    return found;
}

}  // namespace mailtest
