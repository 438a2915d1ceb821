// Signed manifests over SHA-256 and the detached file signatures.
#include "platform/crypto/manifest.h"

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hash.h"
#include "platform/crypto/signature.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

namespace crypto {

namespace {

// Writes, signs, reads and checks a text list of files with their sizes and SHA-256 digests.
// Writing describes each file, renders the text, parses it as a trial, saves it and then signs the
// saved file. Reading verifies the signature before it parses, and CheckFile then compares a file
// on disk with one entry of the result. Text that breaks the format is reported as a
// SignatureError with the reason Mismatch.
constexpr char kHeader[] = "orvat-manifest 1";
constexpr qint64 kMaxManifest = 1 << 20;

[[noreturn]] void Malformed(const QString& why) {
    throw SignatureError(SignatureError::Reason::Mismatch, "the manifest cannot be read: " + why);
}

// Upper-case digits are refused because CheckFile compares the digest as text with the lower-case
// output of Sha256FileHex.
bool IsHex64(const QString& s) {
    if (s.size() != 64) return false;
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    return true;
}

}  // namespace

// Refusing separators, colons and a leading dot (so also "..") keeps a name from leading into
// another directory. Refusing control characters keeps tab and newline, which divide fields and
// lines, out of the names.
bool IsBareFileName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'.')) return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32 || c.unicode() == 127) return false;
    return true;
}

// The result points into files, so it must not be used after the manifest is gone or its list has
// changed; null means no such entry.
const ManifestEntry* Manifest::Find(const QString& name) const {
    for (const ManifestEntry& e : files)
        if (e.name == name) return &e;
    return nullptr;
}

// An entry of 3 bytes named a.bin becomes a.bin, tab, 3, tab, digest, newline. Nothing is
// validated here; that is left to Parse.
QByteArray Manifest::ToText() const {
    QByteArray text = QByteArray(kHeader) + "\nversion " + version.toUtf8() + '\n';
    for (const ManifestEntry& e : files)
        text += e.name.toUtf8() + '\t' + QByteArray::number(e.size) + '\t' + e.sha256.toLatin1() + '\n';
    return text;
}

Manifest Manifest::Parse(const QByteArray& text) {
    if (text.size() > kMaxManifest) Malformed("too large");
    QList<QByteArray> lines = text.split('\n');
    // The final newline leaves one empty piece after the split. Only that one is dropped, so a
    // further blank line fails the field count below.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // Three lines are the minimum: header, version and one entry, so a manifest without files is
    // refused.
    if (lines.size() < 3 || lines[0] != kHeader) Malformed("no manifest header");
    if (!lines[1].startsWith("version ")) Malformed("no version line");
    Manifest m;
    m.version = QString::fromUtf8(lines[1].mid(8));
    if (m.version.trimmed().isEmpty() || m.version != m.version.trimmed()) Malformed("no version");
    QSet<QString> seen;
    for (int i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() != 3) Malformed(QString("line %1 is not name, size and SHA-256").arg(i + 1));
        ManifestEntry e;
        e.name = QString::fromUtf8(fields[0]);
        bool ok = false;
        e.size = fields[1].toLongLong(&ok);
        e.sha256 = QString::fromLatin1(fields[2]);
        if (!IsBareFileName(e.name)) Malformed("not a bare file name: " + e.name);
        // Printing the number again allows one spelling per size: "007" parses as 7 but prints as
        // "7", and is refused.
        if (!ok || e.size < 0 || QByteArray::number(e.size) != fields[1]) Malformed("bad size of " + e.name);
        if (!IsHex64(e.sha256)) Malformed("bad SHA-256 of " + e.name);
        if (seen.contains(e.name)) Malformed("listed twice: " + e.name);
        seen.insert(e.name);
        m.files << e;
    }
    return m;
}

ManifestEntry DescribeFile(const QString& path, const QString& name) {
    const QFileInfo info(path);
    if (!info.isFile()) throw CryptoError("cannot read " + path);
    ManifestEntry e{name, info.size(), Sha256FileHex(path)};
    // Sized again after hashing: a file that grew meanwhile is not described by a stale size.
    if (QFileInfo(path).size() != e.size) throw CryptoError(path + " changed while it was read");
    return e;
}

void WriteSignedManifest(const QString& version, const QStringList& files, const QString& manifestFile,
                         const QString& signatureFile, const QString& privateKeyPem) {
    Manifest m;
    m.version = version;
    for (const QString& f : files) {
        // The directory is dropped, so a/x.bin and b/x.bin collide and are refused as listed
        // twice.
        const QString name = QFileInfo(f).fileName();
        if (!IsBareFileName(name)) throw CryptoError("not a bare file name: " + name);
        if (m.Find(name)) throw CryptoError("listed twice: " + name);
        m.files << DescribeFile(f, name);
    }
    const QByteArray text = m.ToText();
    Manifest::Parse(text);  // never write what the reader would refuse
    QSaveFile out(manifestFile);
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier manifest
    // as it was. The commit must come before SignFile, which is given the path and not the bytes.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        throw CryptoError("cannot write " + manifestFile + ": " + out.errorString());
    SignFile(manifestFile, signatureFile, privateKeyPem);
}

Manifest ReadSignedManifest(const QString& manifestFile, const QString& signatureFile, const QString& publicKey) {
    // The bytes are read once and both checked and parsed from that copy, so a file changed
    // between the two steps cannot pass.
    QFile in(manifestFile);
    if (!in.open(QIODevice::ReadOnly))
        throw SignatureError(SignatureError::Reason::FileMissing, "cannot read " + manifestFile + ": " + in.errorString());
    // One byte over the limit is enough to notice an oversized file without loading all of it.
    const QByteArray text = in.read(kMaxManifest + 1);
    in.close();
    if (text.size() > kMaxManifest) Malformed("too large");
    QFile sig(signatureFile);
    if (!sig.exists())
        throw SignatureError(SignatureError::Reason::Unsigned, manifestFile + " is not signed: " + signatureFile + " is missing");
    // VerifyFileSignature takes a path, so the bytes in memory go to a temporary file, which is
    // removed when copy goes out of scope. The flush is needed because the file is opened again by
    // name while Qt may still hold data in its buffer.
    QTemporaryFile copy;
    if (!copy.open() || copy.write(text) != text.size() || !copy.flush())
        throw CryptoError("cannot check the manifest " + manifestFile + ": no temporary file");
    VerifyFileSignature(copy.fileName(), signatureFile, publicKey);
    return Manifest::Parse(text);
}

void CheckFile(const ManifestEntry& entry, const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) throw SignatureError(SignatureError::Reason::FileMissing, entry.name + " is missing");
    // Comparing sizes first spares hashing a file that cannot match.
    if (info.size() != entry.size)
        throw SignatureError(SignatureError::Reason::Mismatch,
                             QString("%1 has %2 bytes instead of %3").arg(entry.name).arg(info.size()).arg(entry.size));
    QString actual;
    try {
        actual = Sha256FileHex(path);
    } catch (const CryptoError& e) {
        // A file that exists but cannot be read is reported like a missing one, so callers see a
        // SignatureError here and not a plain CryptoError.
        throw SignatureError(SignatureError::Reason::FileMissing, e.Message());
    }
    // The size is taken again because the file may have changed since the first look.
    if (!ConstantTimeEquals(actual.toLatin1(), entry.sha256.toLatin1()) || QFileInfo(path).size() != entry.size)
        throw SignatureError(SignatureError::Reason::Mismatch, entry.name + " was altered: its SHA-256 differs");
}

}  // namespace crypto
