// Hashes, HMACs, random bytes and a constant-time comparison, over OpenSSL.
#pragma once

#include <QByteArray>
#include <QString>

namespace crypto {

QByteArray Sha256(const QByteArray& data);                  // 32 bytes
QString Sha256Hex(const QByteArray& data);                  // 64 lower-case hex digits
QString Sha256FileHex(const QString& path);                 // streams the file; CryptoError when unreadable

QByteArray HmacSha1(const QByteArray& key, const QByteArray& message);    // 20 bytes
QByteArray HmacSha256(const QByteArray& key, const QByteArray& message);  // 32 bytes

// count bytes from the operating system's CSPRNG (RAND_bytes); CryptoError when it fails.
QByteArray RandomBytes(int count);

// Equal contents, compared in time that depends on the length only. Different lengths are
// unequal at once: lengths are not secret where this is used (codes, digests, MACs).
bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b);

}  // namespace crypto
