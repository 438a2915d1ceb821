// Signed manifests: the list of files of a release (name, size, SHA-256) and its version, with a
// detached signature, so a whole file set is checked before any of it is used.
//
// The manifest holds the version, then name, size and SHA-256 per file.
#pragma once

#include <QList>
#include <QString>

namespace crypto {

struct ManifestEntry {
    QString name;    // a bare file name (see IsBareFileName)
    qint64 size = 0;
    QString sha256;  // 64 lower-case hex digits
};

// The text form, UTF-8 with "\n" line ends:
//   orvat-manifest 1
//   version <version>
//   <name> TAB <size> TAB <sha256>      (one line per file)
// Names are unique; the order of the lines is kept.
struct Manifest {
    QString version;
    QList<ManifestEntry> files;

    const ManifestEntry* Find(const QString& name) const;
    QByteArray ToText() const;
    // Throws SignatureError(Mismatch) for text that is not a well-formed manifest.
    static Manifest Parse(const QByteArray& text);
};

// A name without folder: not empty, no "/" or "\", no ":", not "." or "..", not hidden (no
// leading "."), no control characters, no tab.
bool IsBareFileName(const QString& name);

// The entry of a local file as it is now (size and SHA-256); CryptoError when unreadable.
ManifestEntry DescribeFile(const QString& path, const QString& name);

// Builds the manifest of files (full paths; each listed under its file name) with this version,
// writes it to manifestFile and its detached signature to signatureFile. For tools and tests.
void WriteSignedManifest(const QString& version, const QStringList& files, const QString& manifestFile,
                         const QString& signatureFile, const QString& privateKeyPem);

// Reads manifestFile, checks signatureFile against publicKey (see VerifyFileSignature) and
// returns the parsed manifest. Throws SignatureError when the signature does not hold or the
// text is no manifest.
Manifest ReadSignedManifest(const QString& manifestFile, const QString& signatureFile, const QString& publicKey);

// Returns when the file at path has the entry's size and SHA-256; throws SignatureError
// (FileMissing, or Mismatch for another size or content) otherwise.
void CheckFile(const ManifestEntry& entry, const QString& path);

}  // namespace crypto
