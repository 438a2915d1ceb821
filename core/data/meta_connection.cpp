// The central account database's connection parameters and file-server settings.
#include "core/data/meta_connection.h"

#include "platform/db/query.h"

namespace meta {

namespace {

// A closed dataset, one without rows and a missing column all give an empty string, so a caller
// cannot tell them from an empty value. FileServerOf builds its defaults on this.
QString Text(db::Query& q, const QString& field) {
    if (!q.Active() || q.IsEmpty()) return {};
    const db::Field* f = q.FindField(field);
    return f ? f->AsString() : QString();
}

}  // namespace

// The slash is added only where it is needed: "data" and "data/" both lead to
// "data/certificates/ca-cert-orvat.pem", while "" leaves out the leading slash, so the path stays
// relative.
CertificateFiles CertificatesIn(const QString& folder) {
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    base += QStringLiteral("certificates/");
    return {base + QStringLiteral("ca-cert-orvat.pem"), base + QStringLiteral("client-cert-orvat.pem"),
            base + QStringLiteral("client-key-orvat.pem")};
}

db::ConnectionParams ConnectionParams(const TFInstallSettings& install, const QString& host, const QString& user,
                                      const QString& password, const CertificateFiles& certificates) {
    db::ConnectionParams p;
    p.SetValue(QStringLiteral("Database"), install.MetaDatabase());
    p.SetValue(QStringLiteral("Server"), host);
    p.SetValue(QStringLiteral("Port"), QString::number(install.Port()));
    p.SetValue(QStringLiteral("User_Name"), user);
    p.SetValue(QStringLiteral("Password"), password);
    p.SetValue(QStringLiteral("SSL_ca"), certificates.ca);
    p.SetValue(QStringLiteral("SSL_cert"), certificates.cert);
    p.SetValue(QStringLiteral("SSL_key"), certificates.key);
    p.SetValue(QStringLiteral("UseSSL"), QStringLiteral("True"));
    p.SetValue(QStringLiteral("Pooled"), QStringLiteral("True"));
    p.SetValue(QStringLiteral("DriverID"), QStringLiteral("MySQL"));
    return p;
}

// Works on a copy of the parameters and stores it back before registering, so the connection and
// the named definition hold the same set, driver included. Later changes to the connection's
// parameters need another call to reach the definition.
void RegisterConnection(db::Connection& connection, const QString& name) {
    db::ConnectionParams p = connection.Params();
    p.SetValue(QStringLiteral("DriverID"), QStringLiteral("MySQL"));
    connection.SetParams(p);
    db::ConnectionDefs::Add(name, p);
    connection.SetConnectionName(name);
    connection.SetConnectionDefName(name);
}

FileServer FileServerOf(db::Query& sysPar, const QString& fallbackHost) {
    FileServer s;
    s.Host = Text(sysPar, QStringLiteral("FtpHost"));
    if (s.Host.isEmpty()) s.Host = fallbackHost;
    s.Dir = Text(sysPar, QStringLiteral("FtpDir"));
    s.User = Text(sysPar, QStringLiteral("FtpUser"));
    s.Password = Text(sysPar, QStringLiteral("FtpPW"));
    bool ok = false;
    const int port = Text(sysPar, QStringLiteral("FtpPort")).toInt(&ok);
    // Only a whole number from 1 to 65535 replaces the 22 that FileServer starts with. Empty text,
    // "abc", "0" and "70000" all leave 22 in place.
    if (ok && port > 0 && port < 65536) s.Port = port;
    return s;
}

}  // namespace meta
