// VecozoCertificates: the VECOZO system certificates found in the installation's certificates
// folder (PEM files with certificate and key, PKCS#12 files) and the choice among them.
#pragma once

#include "platform/net/https_client.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vecozo {

struct Certificate {
    QString file;
    net::ClientCertificate::Type type = net::ClientCertificate::Type::Pem;
    QString name;        // the subject's common name (the whole subject when it has none)
    QDateTime notBefore; // UTC
    QDateTime expiry;    // notAfter, UTC
    bool ValidAt(const QDateTime& when) const { return notBefore <= when && when <= expiry; }
};

// Every file of the folder ("*.pem", "*.crt", "*.p12", "*.pfx") that holds a certificate with
// its private key, the key opened with the passphrase. Other files (CA lists, keys of other
// services, a file the passphrase does not open) are passed over.
QList<Certificate> ListCertificates(const QString& folder, const QByteArray& passphrase);

// The certificate whose name has the same first 14 characters as certName (the certificate
// number, before the date part): among those the ones valid at `now` first, then the one that
// expires last. None for an empty certName or no match.
std::optional<Certificate> ChooseCertificate(const QList<Certificate>& certs, const QString& certName,
                                             const QDateTime& now);

}  // namespace vecozo
