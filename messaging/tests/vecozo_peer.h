// Test helpers of the VECOZO client: the peer's control port and system certificates made on the spot.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace vecozotest {

// The peer of scripts/test-services ("" values when it is not running).
struct Peer {
    static QString Host();  // the test host name, "vecozo.test"
    static int Port();
    static bool Up();
    // A JSON request to the control port; the parsed answer.
    static QJsonDocument Control(const QString& path, const QJsonObject& body = {}, bool post = true);
    static QJsonDocument State() { return Control(QStringLiteral("/state"), {}, false); }
    static void Reset() { Control(QStringLiteral("/reset")); }
    static void Config(const QJsonObject& modes) { Control(QStringLiteral("/config"), modes); }
};

enum class CertFormat { Pem, EncryptedPem, Pkcs12 };

// Writes a client certificate with its key, signed by the CA in caCert/caKey, valid from
// now + fromDays to now + untilDays (days may be negative).
void MakeCertificate(const QString& file, const QString& commonName, int fromDays, int untilDays, CertFormat format,
                     const QByteArray& passphrase, const QString& caCert, const QString& caKey);

// Points an installation at this peer: copies the peer's CA to caFile (the installation's
// "certificates/vecozo-ca.pem"), appends the [Vecozo] section naming it and the passphrase to
// iniFile, and, unless certFile is empty, writes a valid system certificate of that CA for
// commonName there. The peer is reset. False when a file could not be written.
bool InstallClient(const QString& iniFile, const QString& caFile, const QString& certFile, const QString& commonName,
                   const QByteArray& passphrase);

}  // namespace vecozotest
