// The connection to the central account database and the file-server settings of its settings
// row. Shared by the program and the updater; the updater builds this file (with the
// installation settings) into itself, so it needs only the platform library besides.
//
// Shared by TFMetaData and the updater, which builds this file into itself.
#pragma once

#include "core/data/install_settings.h"
#include "platform/db/connection.h"

#include <QString>

namespace db {
class Query;
}

namespace meta {

struct CertificateFiles {
    QString ca, cert, key;
};

// The three client-certificate files in folder + "certificates/" ("" keeps them relative).
CertificateFiles CertificatesIn(const QString& folder);

// Database, server, port, login, TLS certificates, pooling and driver of the central account
// database on host. user and password are the caller's (they are never logged).
db::ConnectionParams ConnectionParams(const TFInstallSettings& install, const QString& host, const QString& user,
                                      const QString& password, const CertificateFiles& certificates);

// Registers the connection's parameters as the named connection definition (driver "MySQL")
// and names the connection after it.
void RegisterConnection(db::Connection& connection, const QString& name);

// The account's file server as the central settings row "syspar" gives it.
struct FileServer {
    QString Host;
    int Port = 22;
    QString Dir;
    QString User;
    QString Password;
};

// From the current row of an open "syspar" dataset; everything empty when it is closed or empty.
// An empty FtpHost falls back to fallbackHost.
FileServer FileServerOf(db::Query& sysPar, const QString& fallbackHost);

}  // namespace meta
