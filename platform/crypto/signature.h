// File signatures: detached signatures of downloaded program files, RSA with SHA-256 or Ed25519.
#pragma once

#include <QString>

namespace crypto {

enum class KeyType { Rsa, Ed25519 };

struct KeyPair {
    QString privateKeyPem;  // PKCS#8 "PRIVATE KEY", unencrypted
    QString publicKeyPem;   // SubjectPublicKeyInfo "PUBLIC KEY"
};

// A new signing key, for tools and tests. rsaBits is used for RSA only (2048 or more).
KeyPair GenerateSigningKey(KeyType type, int rsaBits = 3072);

// Writes the raw detached signature of file to signatureFile: RSA PKCS#1 v1.5 over SHA-256
// (as "openssl dgst -sha256 -sign") or pure Ed25519 over the file's bytes (as "openssl pkeyutl
// -sign -rawin"). Throws CryptoError when the file or key cannot be read or the signature cannot
// be written.
void SignFile(const QString& file, const QString& signatureFile, const QString& privateKeyPem);

// Returns when signatureFile holds a valid signature of file by publicKey; throws SignatureError
// with a reason otherwise. The signature may be raw or base64 text. publicKey is a PEM
// "PUBLIC KEY" block or, for a one-line setting, its base64 body alone; only RSA (2048 bits or
// more) and Ed25519 keys are accepted.
void VerifyFileSignature(const QString& file, const QString& signatureFile, const QString& publicKey);

}  // namespace crypto
