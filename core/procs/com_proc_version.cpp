// TFCvsComProc: the version numbers of a program file, read from the marker embedded in it.
#include "core/procs/com_proc.h"

#include <QFile>

namespace {

// The marker of this program, in its read-only data. Built as one literal so the whole marker
// appears in the file only here; the search key below is put together at run time, so the
// reader's own code never holds a complete marker.
[[gnu::used]] const char kOwnMarker[] = "@(#)orvat-file-version " ORVAT_VERSION;

QByteArray MarkerKey() { return QByteArray("@(#)orvat-file") + QByteArray("-version "); }

constexpr qint64 ChunkBytes = 1 << 20;
constexpr int MaxVersionChars = 4 * 10 + 3;  // four numbers of at most ten digits

// The numbers after the key; empty when what follows is no version.
QList<int> Parse(const QByteArray& text) {
    QList<int> numbers;
    qint64 value = -1;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            if (value > 0x7fffffff) return {};
        } else if (c == '.' && value >= 0 && numbers.size() < 3) {
            numbers << int(value);
            value = -1;
        } else {
            break;
        }
    }
    if (value < 0) return {};
    numbers << int(value);
    while (numbers.size() < 4) numbers << 0;
    return numbers;
}

}  // namespace

QByteArray TFCvsComProc::VersionMarker(const QString& version) {
    QByteArray m = MarkerKey() + version.toLatin1();
    m.append('\0');
    return m;
}

QByteArray TFCvsComProc::ProgVersionMarker() { return QByteArray(kOwnMarker, int(sizeof kOwnMarker)); }

QList<int> TFCvsComProc::GetFileVersion(const QString& FileName) {
    const QList<int> none{0, 0, 0, 0};
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return none;
    const QByteArray key = MarkerKey();
    // Chunks overlap by a marker's length, so a marker across a chunk border is found too.
    const qint64 overlap = key.size() + MaxVersionChars;
    QByteArray carry;
    while (true) {
        const QByteArray chunk = f.read(ChunkBytes);
        if (chunk.isEmpty()) break;
        const QByteArray data = carry + chunk;
        qsizetype from = 0;
        while (true) {
            const qsizetype at = data.indexOf(key, from);
            if (at < 0) break;
            const qsizetype start = at + key.size();
            // A marker cut off by the chunk end is looked at again with the next chunk.
            if (!f.atEnd() && data.size() - start < MaxVersionChars + 1) break;
            const QList<int> numbers = Parse(data.mid(start, MaxVersionChars + 1));
            if (!numbers.isEmpty()) return numbers;
            from = at + 1;
        }
        carry = data.right(overlap);
    }
    return none;
}

int TFCvsComProc::GetMajorNr(const QString& FileName) { return GetFileVersion(FileName).value(0); }
int TFCvsComProc::GetMinorNr(const QString& FileName) { return GetFileVersion(FileName).value(1); }
int TFCvsComProc::GetReleaseNr(const QString& FileName) { return GetFileVersion(FileName).value(2); }
int TFCvsComProc::GetBuildNr(const QString& FileName) { return GetFileVersion(FileName).value(3); }
