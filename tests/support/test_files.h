// Small file and environment helpers shared by the tests that move files around.
#pragma once

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <pwd.h>
#include <unistd.h>

namespace testsupport {

// A value of the services' env file (ORVAT_SFTP_HOST ...).
inline QString Env(const char* key) { return TestEnv::Get().Value(key); }

// A folder below the SFTP server's root, owned by the SFTP account so that the server can write in it.
inline void MakeServerFolder(const QString& name) {
    const QString path = Env("ORVAT_SFTP_ROOT") + "/" + name;
    ASSERT_TRUE(QDir().mkpath(path));
    const passwd* pw = ::getpwnam(Env("ORVAT_SFTP_USER").toUtf8().constData());
    ASSERT_NE(pw, nullptr);
    ASSERT_EQ(::chown(path.toUtf8().constData(), pw->pw_uid, pw->pw_gid), 0);
}

// The whole file, or nothing when it cannot be read.
inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the file (and its folder), failing the test when that does not work.
inline void WriteFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

}  // namespace testsupport
