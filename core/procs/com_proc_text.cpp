// TFCvsComProc: the stateless text, number, date, period, file and packing operations.
#include "core/procs/com_proc.h"
#include "platform/office/zip_api.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUuid>

#include <zip.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <string>

TFCvsComProc* FCvsComProc = nullptr;

using db::Currency;
using db::RoundingMode;

namespace {

// libzip is opened with the first archive; without it none can be read or written.
const lib::ZipApi& Zip() {
    try {
        return lib::Zip();
    } catch (const sys::LibraryMissing& e) {
        throw ComProcError(QString::fromUtf8(e.what()));
    }
}

// ---- rounding of doubles on their decimal value ----

bool RoundsUp(int lastDigit, int cmpHalf, bool hasRest, bool negative, RoundingMode mode) {
    // Decides whether the kept digits, which carry no sign, go up by one unit in the last place;
    // an exact value never moves. Floor raises the digits of a negative number only: -1.21 to one
    // decimal keeps 12 and becomes -1.3, while 1.21 becomes 1.2.
    if (!hasRest) return false;
    switch (mode) {
    case RoundingMode::HalfEven: return cmpHalf > 0 || (cmpHalf == 0 && lastDigit % 2 != 0);
    case RoundingMode::HalfAwayFromZero: return cmpHalf >= 0;
    case RoundingMode::TowardZero: return false;
    case RoundingMode::Floor: return negative;
    case RoundingMode::Ceiling: return !negative;
    }
    return false;
}

// The decimal number a double stands for (its shortest round-trip digits), rounded once to
// `decimals` decimals. Working on those digits, not on the binary value, makes 0.145 a tie
// like the amount 0.145, and keeps 0.29 cut to cents at 0.29.
double RoundDecimal(double value, int decimals, RoundingMode mode) {
    if (!std::isfinite(value) || value == 0.0) return value;
    // Doubles hold no digits beyond 10^-330; nothing of them is left above 10^330.
    if (decimals > 330) return value;
    if (decimals < -330) decimals = -330;
    char buf[64];
    // Without a precision to_chars writes the fewest digits that read back as the same double:
    // 0.145 becomes 1.45e-01, so digits ends up as 145 and exponent as -1. The longest result has
    // 24 characters and fits the buffer.
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string text(buf, r.ptr);
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    const std::size_t e = text.find('e');
    const int exponent = std::stoi(text.substr(e + 1));
    std::string digits = text.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1);  // the point after the first digit
    // value = 0.d1d2...dn x 10^(exponent + 1); keep the digits at or above 10^-decimals.
    const long long keep = static_cast<long long>(exponent) + 1 + decimals;
    // 0.145 to two decimals gives keep = -1 + 1 + 2 = 2, so 14 is kept and 5 is the rest: a tie,
    // which HalfEven leaves at 0.14 and HalfAwayFromZero raises to 0.15. With no digit to cut, the
    // value itself is returned.
    if (keep >= static_cast<long long>(digits.size())) return value;
    std::string kept;
    std::string rest;
    if (keep > 0) {
        kept = digits.substr(0, static_cast<std::size_t>(keep));
        rest = digits.substr(static_cast<std::size_t>(keep));
    } else {
        // The zeros put the first digit at its true distance below the last kept place: 0.0007 to
        // two decimals gives 07, whose lead 0 is under half. Without them the 7 would be compared
        // and the result would be 0.01.
        rest = std::string(static_cast<std::size_t>(-keep), '0') + digits;
    }
    bool tailNonZero = false;
    for (std::size_t i = 1; i < rest.size(); ++i)
        if (rest[i] != '0') tailNonZero = true;
    const int lead = rest[0] - '0';
    const bool hasRest = lead != 0 || tailNonZero;
    const int cmpHalf = lead < 5 ? -1 : (lead > 5 || tailNonZero ? 1 : 0);
    const int lastDigit = kept.empty() ? 0 : kept.back() - '0';
    if (RoundsUp(lastDigit, cmpHalf, hasRest, negative, mode)) {
        // Carries through nines: 9.996 to two decimals keeps 999, turns it into 000 and puts a 1
        // in front, giving 1000e-2. An empty kept takes the same path, so 0.006 becomes 1e-2.
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0) kept.insert(kept.begin(), '1');
        else ++kept[i - 1];
    }
    // Nothing is left, and a negative value comes back as zero without a sign.
    if (kept.empty()) return 0.0;
    const std::string rounded = kept + "e" + std::to_string(-decimals);
    double out = 0.0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), out);
    return negative ? -out : out;
}

// ---- Windows-1252 ----

// Code points of the bytes 0x80 to 0x9F. The five bytes that 1252 leaves undefined map to the
// C1 control of the same number, as Windows does, so any byte survives a round trip.
constexpr char16_t kAnsiHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char AnsiByte(char32_t cp) {
    // Below 0x80 and from 0xA0 to 0xFF the byte equals the code point. The rest goes through the
    // table, so the euro sign U+20AC at index 0 becomes 0x80, and a character not found there
    // becomes a question mark.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kAnsiHigh[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

// ---- text file encodings ----

enum class FileEncoding { Ansi, Utf8, Utf16LE, Utf16BE, Latin1, Other };

// The encoding an XML declaration at the very start names; nullopt when there is none.
std::optional<QString> XmlDeclEncoding(const QString& text) {
    QStringView s(text);
    if (s.startsWith(QChar(0xFEFF))) s = s.mid(1);
    // The whitespace test keeps <?xml-stylesheet from passing for a declaration, and the size test
    // has to come before s[5] is read.
    if (!s.startsWith(u"<?xml") || s.size() < 6 || !s[5].isSpace()) return std::nullopt;
    const qsizetype end = s.indexOf(u"?>");
    if (end < 0) return std::nullopt;
    static const QRegularExpression enc(QStringLiteral(R"(\sencoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"));
    // Only the part before ?> is searched, so an encoding attribute further on in the document is
    // not picked up. The name is lowered because Encode compares with lower case, and a
    // declaration that names no encoding means UTF-8 in XML.
    const QRegularExpressionMatch m = enc.match(s.left(end).toString());
    return m.hasMatch() ? m.captured(1).toLower() : QStringLiteral("utf-8");
}

QByteArray Encode(const QString& text, const QString& encodingName) {
    const QString n = encodingName;
    if (n == u"utf-8" || n == u"utf8") return text.toUtf8();
    if (n == u"utf-16" || n == u"utf-16le" || n == u"utf-16be") {
        // Plain utf-16 is written little-endian with a mark, unless the text brings its own; the
        // names with le or be state the order themselves and get no mark.
        const bool be = n == u"utf-16be";
        // A plain "UTF-16" document starts with a byte-order mark.
        const bool bom = n == u"utf-16" && !text.startsWith(QChar(0xFEFF));
        QStringEncoder enc(be ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                           bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return enc(text);
    }
    if (n == u"windows-1252" || n == u"cp1252" || n == u"us-ascii" || n == u"ascii")
        return TFCvsComProc::ToAnsi(text);
    if (n == u"iso-8859-1" || n == u"iso_8859-1" || n == u"latin1" || n == u"latin-1") return text.toLatin1();
    QStringEncoder other(n.toLatin1().constData());
    if (other.isValid()) return other(text);
    return text.toUtf8();
}

// Deletes an existing file first and writes nothing when that fails. error must point to a string,
// which is set only on failure.
bool WriteBytes(const QString& fileName, const QByteArray& bytes, QString* error) {
    if (QFile::exists(fileName) && !QFile::remove(fileName)) {
        *error = QStringLiteral("cannot replace %1").arg(fileName);
        return false;
    }
    QFile f(fileName);
    // flush hands the buffered bytes to the system here, so that a full disk is reported as a
    // failed write.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
        *error = QStringLiteral("cannot write %1: %2").arg(fileName, f.errorString());
        return false;
    }
    f.close();
    return true;
}

// A byte-order mark decides first. Without one UTF-8 is tried before Windows-1252, because
// FromAnsi accepts any bytes and UTF-8 would never get its turn after it. A lone byte E9 is an
// error in UTF-8 and so is read as é.
QString DecodeTextFile(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringConverter::Utf16LE);
        return dec(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringConverter::Utf16BE);
        return dec(bytes.mid(2));
    }
    // Stateless makes a sequence that is cut off at the end of the file count as an error.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    return TFCvsComProc::FromAnsi(bytes);
}

// ---- ZIP ----

QString ZipErrorText(zip_error_t* e) { return QString::fromUtf8(Zip().zip_error_strerror(e)); }

QString ZipErrorText(int code) {
    zip_error_t e;
    Zip().zip_error_init_with_code(&e, code);
    const QString text = ZipErrorText(&e);
    Zip().zip_error_fini(&e);
    return text;
}

// Discarding closes an archive without writing it, so an exception halfway through ZipStr saves no
// partial archive.
struct ZipDiscard {
    void operator()(zip_t* z) const { Zip().zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

// Removes the named files when it goes out of scope, also when an error is on its way.
struct TempFiles {
    QStringList paths;
    ~TempFiles() {
        for (const QString& p : paths) QFile::remove(p);
    }
};

// With at least one entry guaranteed, UnZipStream can read index 0 without a test of its own.
void CheckEntryCount(zip_t* z, int maxEntries) {
    const zip_int64_t n = Zip().zip_get_num_entries(z, 0);
    if (n < 1) throw ComProcError(QStringLiteral("ZIP archive without entries"));
    if (n > maxEntries)
        throw ComProcError(QStringLiteral("ZIP archive with %1 entries, at most %2 expected").arg(n).arg(maxEntries));
}

// The bytes of one entry, refused once it inflates beyond maxBytes whatever its header says,
// and refused when it does not hold the size its header states.
QByteArray ReadEntry(zip_t* z, zip_uint64_t index, qint64 maxBytes) {
    zip_stat_t st;
    Zip().zip_stat_init(&st);
    if (Zip().zip_stat_index(z, index, 0, &st) != 0)
        throw ComProcError(QStringLiteral("ZIP entry %1: %2").arg(index).arg(ZipErrorText(Zip().zip_get_error(z))));
    // Only builds the exception, so that an open entry can be closed before the throw.
    const auto tooLarge = [&] {
        return ComProcError(QStringLiteral("ZIP entry %1 is larger than %2 bytes").arg(index).arg(maxBytes));
    };
    if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(maxBytes)) throw tooLarge();
    zip_file_t* f = Zip().zip_fopen_index(z, index, 0);
    if (!f) throw ComProcError(QStringLiteral("ZIP entry %1: %2").arg(index).arg(ZipErrorText(Zip().zip_get_error(z))));
    QByteArray out;
    char buf[65536];
    for (;;) {
        const zip_int64_t got = Zip().zip_fread(f, buf, sizeof buf);
        if (got < 0) {
            const QString why = ZipErrorText(Zip().zip_file_get_error(f));
            Zip().zip_fclose(f);
            throw ComProcError(QStringLiteral("ZIP entry %1: %2").arg(index).arg(why));
        }
        if (got == 0) break;
        // Tested before the append, so out never holds more than maxBytes. With a limit of 100000
        // and full blocks, the first 65536 bytes are kept and the second block, which would make
        // 131072, is refused.
        if (out.size() + got > maxBytes) {
            Zip().zip_fclose(f);
            throw tooLarge();
        }
        out.append(buf, static_cast<qsizetype>(got));
    }
    Zip().zip_fclose(f);
    // libzip inflates past a stated size without complaint; an archive that lies is refused.
    if ((st.valid & ZIP_STAT_SIZE) && static_cast<zip_uint64_t>(out.size()) != st.size)
        throw ComProcError(QStringLiteral("ZIP entry %1 holds %2 bytes, its header says %3")
                               .arg(index).arg(out.size()).arg(st.size));
    return out;
}

// An entry name that stays inside the target folder: relative, no "..", no drive.
bool SafeEntryName(const QString& name) {
    // A colon is refused anywhere in the name, not only after a drive letter. Backslashes count as
    // separators on every platform, so a\..\b is refused too, while a..b passes because only a
    // whole part equal to .. is rejected.
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(u':')) return false;
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    for (const QString& p : parts)
        if (p == u"..") return false;
    return true;
}

QMutex& WorkFolderMutex() {
    static QMutex m;
    return m;
}

// Read or change this only while holding WorkFolderMutex. Both are local statics, so they exist
// from their first use, even while other static objects are still being built.
QString& WorkFolderValue() {
    static QString folder;
    return folder;
}

}  // namespace

// ---- text ----

QString TFCvsComProc::StripNonAscii(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Tabs are dropped like other control characters, except that CR, LF and, through the
        // upper bound, character 127 stay.
        if ((u >= 32 && u <= 127) || u == 13 || u == 10) out += c;
    }
    return out;
}

QString TFCvsComProc::GetGuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

QString TFCvsComProc::GetTimeStamp() { return QTime::currentTime().toString(QStringLiteral("hhmmsszzz")); }

// Returns the n-th number between underscores, counted from 1. A field that is not a number gives
// 0, and so does n below 1.
int TFCvsComProc::GetStrParam(const QString& PStr, int n) {
    if (n < 1) return 0;
    // A doubled underscore counts as one separator: in 12__34 the second field is 34 and not
    // empty.
    const QString s = QString(PStr).replace(QStringLiteral("__"), QStringLiteral("_"));
    qsizetype start = 0;
    qsizetype sep = -1;
    // After the last separator the search starts over at the first field.
    for (int i = 0; i < n; ++i) {
        // With sep at -1 this is 0 again. For 12_34 and n = 3 the starts are 0, 3 and 0, so the
        // result is 12.
        start = sep + 1;
        sep = s.indexOf(u'_', start);
    }
    const QString field = sep < 0 ? s.mid(start) : s.mid(start, sep - start);
    bool ok = false;
    const int v = field.toInt(&ok);
    return ok ? v : 0;
}

QString TFCvsComProc::GetDagKort(int day) {
    static const char* const names[] = {"Ma", "Di", "Wo", "Do", "Vrij", "Za", "Zo"};
    return day >= 1 && day <= 7 ? QString::fromLatin1(names[day - 1]) : QStringLiteral("--");
}

QString TFCvsComProc::GetDag(int day) {
    static const char* const names[] = {"Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag", "Zaterdag", "Zondag"};
    return day >= 1 && day <= 7 ? QString::fromLatin1(names[day - 1]) : QStringLiteral("Onbekend");
}

// Status is the position in names, so inserting or moving an entry changes the text of existing
// values.
QString TFCvsComProc::StatusToStr(int Status) {
    static const char* const names[] = {"Intake", "Aanvraag", "Afgewezen", "Actief", "Inactief", "Wachtlijst"};
    return Status >= 0 && Status <= 5 ? QString::fromLatin1(names[Status]) : QString();
}

// Backslash and colon are kept, so a full path keeps its folders: C:\data\a?b becomes C:\data\a_b.
QString TFCvsComProc::StrToPath(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (QStringView(u"'/*<>|?\"").contains(c)) c = u'_';
    return out;
}

// Meant for a bare name without folder or extension, because backslash, colon and point are
// replaced too: a.txt becomes a_txt.
QString TFCvsComProc::CleanUpFilename(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (QStringView(u"&'/").contains(c)) c = u' ';
        else if (QStringView(u"\\:*<>|?\".").contains(c)) c = u'_';
    }
    return out;
}

QString TFCvsComProc::StrCleanUp(const QString& text) {
    QString out = text;
    out.replace(u'!', QStringLiteral("###"));
    out.replace(u'&', QStringLiteral("$$$"));
    // The order matters: an apostrophe first becomes three double quotes, which the next line
    // doubles to six, while a double quote from the text itself ends up as two.
    out.replace(u'\'', QStringLiteral("\"\"\""));
    out.replace(u'"', QStringLiteral("\"\""));
    return out;
}

// Gives the inside of a literal, without the quotes around it: O'Brien becomes O''Brien. Apply it
// once per value, since a second pass doubles the quotes again.
QString TFCvsComProc::MakeSQLStr(const QString& Str) {
    QString out = Str;
    // MariaDB reads a backslash in a literal as an escape: doubled first, so it stays itself and
    // cannot take away the doubling of a quote that follows.
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'\'', QStringLiteral("''"));
    out.replace(u'"', QStringLiteral("\"\""));
    return out;
}

QString TFCvsComProc::CleanUp_SQLFilter(const QString& Str) {
    QString out = Str;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.remove(u';');
    out.replace(u'\'', QStringLiteral("''"));
    out.replace(u'"', QStringLiteral("\"\""));
    return out;
}

QString TFCvsComProc::ReplaceQuote(const QString& Str) { return QString(Str).replace(u'\'', u'"'); }

QString TFCvsComProc::ReplaceSemiColomn(const QString& Str) { return QString(Str).remove(u';'); }

bool TFCvsComProc::StrNotEmpty(const QString& Str) {
    for (QChar c : Str)
        if (c != u' ') return true;
    return false;
}

// With an empty Str2 the separator after Str1 is already there, so a, nothing and c with a comma
// give a,c and not a,,c. An empty Str3 after other text leaves a separator at the end.
QString TFCvsComProc::MakeSepString(const QString& Sep, const QString& Str1, const QString& Str2,
                                    const QString& Str3) {
    QString out = Str1;
    out = out.isEmpty() ? Str2 : out + Sep + Str2;
    if (out.isEmpty()) return Str3;
    return Str2.isEmpty() ? out + Str3 : out + Sep + Str3;
}

QString TFCvsComProc::MakeSpaceString(int nrSpaces, const QString& Str1, const QString& Str2, const QString& Str3) {
    return MakeSepString(QString(std::max(nrSpaces, 0), u' '), Str1, Str2, Str3);
}

int TFCvsComProc::GetListIndex(const QList<int>& list, int value) { return static_cast<int>(list.indexOf(value)); }

// ---- numbers and money ----

Currency TFCvsComProc::RoundDec(Currency value, int decimals) { return value.RoundTo(decimals); }
Currency TFCvsComProc::RoundEuro(Currency value) { return value.RoundTo(2); }
Currency TFCvsComProc::TruncEuro(Currency value) { return value.RoundTo(2, RoundingMode::TowardZero); }

double TFCvsComProc::RoundDec(double value, int decimals) { return RoundDecimal(value, decimals, RoundingMode::HalfEven); }
double TFCvsComProc::RoundEuro(double value) { return RoundDecimal(value, 2, RoundingMode::HalfEven); }
double TFCvsComProc::TruncEuro(double value) { return RoundDecimal(value, 2, RoundingMode::TowardZero); }

// Rounds hours to whole minutes: 1.51 hours is 90.6 minutes, which becomes 91 and is returned as
// 91 / 60.
double TFCvsComProc::RoundMin(double Uren) { return RoundDecimal(Uren * 60.0, 0, RoundingMode::HalfEven) / 60.0; }

// BTWPerc is a percentage such as 21, not a fraction: 10.50 at 21 gives 2.205, a tie that goes up
// to 2.21.
Currency TFCvsComProc::CalcBTW(Currency Bedrag, Currency BTWPerc) {
    // Halves away from zero, as the e-invoice rules recompute the VAT of a total: paper and UBL agree.
    return Bedrag.MulDiv(BTWPerc, Currency::FromInt(100), 2, RoundingMode::HalfAwayFromZero);
}

// UnitMinutes is the time that Rate pays for: 45 minutes at 40.00 per 60 minutes gives 30.00.
Currency TFCvsComProc::MinutesAmount(qint64 Minutes, Currency Rate, qint64 UnitMinutes) {
    return Rate.MulDiv(Minutes, UnitMinutes, 2);
}

// Keeps all the decimals Currency has instead of rounding to cents: 121 at 21 percent gives 12100
// / 121 = 100. A percentage of -100 would make the divisor zero.
Currency TFCvsComProc::CalcExclBtw(Currency Bedrag, Currency BTWPerc) {
    // Bedrag / (p / 100 + 1) is Bedrag x 100 / (p + 100): one exact quotient.
    return Bedrag.MulDiv(Currency::FromInt(100), BTWPerc + Currency::FromInt(100), Currency::Decimals,
                         RoundingMode::HalfEven);
}

QString TFCvsComProc::DBFloatToStr(double value) {
    if (value == 0.0) value = 0.0;  // no "-0.0000000000"
    return QString::number(value, 'f', 10);
}

QString TFCvsComProc::DBFloatToStr(Currency value) { return value.ToString(10); }

// An eleven test in which the weights run from the length down to 2 and the last digit counts as
// -1. For 111222333 the sum is 69 - 3 = 66, which 11 divides. Eight digits give the same sum as
// nine with a leading zero.
bool TFCvsComProc::BSNCheck(const QString& text) {
    const qsizetype len = text.size();
    if (len != 8 && len != 9) return false;
    bool allZero = true;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return false;
        if (c != u'0') allZero = false;
    }
    // All zeros sum to 0 and would otherwise pass.
    if (allZero) return false;
    int sum = 0;
    for (qsizetype i = 0; i < len - 1; ++i) sum += (text[i].unicode() - u'0') * static_cast<int>(len - i);
    sum -= text[len - 1].unicode() - u'0';
    return sum % 11 == 0;
}

bool TFCvsComProc::BankRek(const QString& Banknummer, int length) {
    if (length < 1 || Banknummer.size() < length) return false;
    QString digits;
    for (QChar c : Banknummer)
        if (c >= u'0' && c <= u'9') digits += c;
    if (digits.size() != length) return false;
    if (digits[0] == u'0') return true;
    int sum = 0;
    // The eleven test: weights from the length down to 1 (9 .. 1 for nine digits).
    for (int i = 1; i <= length; ++i) sum += (digits[i - 1].unicode() - u'0') * (length - i + 1);
    return sum % 11 == 0;
}

bool TFCvsComProc::IbanCheck(const QString& text) {
    QString iban = text.toUpper();
    iban.remove(u' ');
    if (iban.size() < 15 || iban.size() > 34) return false;
    for (int i = 0; i < iban.size(); ++i) {
        const QChar c = iban[i];
        const bool letter = c >= u'A' && c <= u'Z';
        const bool digit = c >= u'0' && c <= u'9';
        if (i < 2 ? !letter : i < 4 ? !digit : !(letter || digit)) return false;
    }
    if (iban.startsWith(QLatin1String("NL")) && iban.size() != 18) return false;
    // The first four characters go to the end, each letter counts as two digits (A = 10).
    const QString moved = iban.mid(4) + iban.left(4);
    int rest = 0;
    for (QChar c : moved) {
        const int v = c.isDigit() ? c.unicode() - u'0' : c.unicode() - u'A' + 10;
        // Takes the remainder step by step, since the whole number is too long for an int. rest is
        // below 97, so the value before the division stays under 9700. A letter shifts by two
        // digits: rest 5 followed by B (11) gives 511, and 511 % 97 = 26.
        rest = (rest * (v >= 10 ? 100 : 10) + v) % 97;
    }
    return rest == 1;
}

// ---- dates, times and hours ----

QString TFCvsComProc::FormatDbDate(const QDate& date) {
    // The quotes are part of the result, so it goes into SQL as it is. An invalid date gives two
    // quotes with nothing between them.
    return u'\'' + date.toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
}

QString TFCvsComProc::FormatDbDate(const QDateTime& date) { return FormatDbDate(date.date()); }

QString TFCvsComProc::FormatDbDateTime(const QDateTime& dateTime) {
    return u'\'' + dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
}

QString TFCvsComProc::FormatDbTime(const QTime& time) { return u'\'' + time.toString(QStringLiteral("HH:mm")) + u'\''; }

QDateTime TFCvsComProc::MidDate(const QDateTime& BDate, const QDateTime& EDate) {
    // Wall-clock arithmetic: both ends read as if they were UTC, so a daylight-saving change
    // in between does not move the middle by an hour.
    const QDateTime b(BDate.date(), BDate.time(), Qt::UTC);
    const QDateTime e(EDate.date(), EDate.time(), Qt::UTC);
    // From 1 March 00:00 to 4 March 00:00 is three days, so the middle is 2 March 12:00.
    const QDateTime mid = b.addMSecs(b.msecsTo(e) / 2);
    return QDateTime(mid.date(), mid.time());
}

QDateTime TFCvsComProc::MidDate(const QDate& BDate, const QDate& EDate) {
    return MidDate(QDateTime(BDate, QTime(0, 0)), QDateTime(EDate, QTime(0, 0)));
}

// The ISO week year, which can differ from the calendar year around New Year: 1 January 2021 lies
// in week 53 of 2020.
int TFCvsComProc::YearOfWeek(const QDate& date) {
    int year = 0;
    date.weekNumber(&year);
    return year;
}

// Both ends count, and public holidays count as working days. Friday to the next Monday is 4 days:
// no whole week, then the offsets 4, 5, 6 and 0 from Monday, two of which are below 5, so the
// result is 2.
int TFCvsComProc::WorkDaysBetween(const QDate& StartDate, const QDate& EndDate) {
    if (!StartDate.isValid() || !EndDate.isValid() || EndDate < StartDate) return 0;
    const qint64 days = StartDate.daysTo(EndDate) + 1;
    qint64 count = days / 7 * 5;
    const int first = StartDate.dayOfWeek();
    for (qint64 i = 0; i < days % 7; ++i)
        if ((first - 1 + i) % 7 < 5) ++count;
    return static_cast<int>(count);
}

// Returns 1 when today lies in the period, both ends included, 2 when the period has yet to start
// and 0 otherwise.
int TFCvsComProc::IsActual(const QDate& VanDate, const QDate& TotDate) {
    const QDate today = QDate::currentDate();
    if (VanDate <= today && today <= TotDate) return 1;
    return VanDate > today ? 2 : 0;
}

QString TFCvsComProc::HrsToStr(double hours) {
    if (!std::isfinite(hours)) hours = 0.0;
    hours = std::clamp(hours, -1e12, 1e12);  // far beyond any real value, inside qint64 minutes
    const QString sign = hours < 0 ? QStringLiteral("-") : QString();
    // Whole minutes of the absolute value; a fraction that rounds to 60 minutes carries into
    // the hours, which rounding the total minutes does by itself.
    const qint64 minutes = static_cast<qint64>(RoundDecimal(std::fabs(hours) * 60.0, 0, RoundingMode::HalfEven));
    // Hours get at least two digits and grow beyond that: 1.999 gives 02:00, 125.5 gives 125:30
    // and -0.5 gives -00:30.
    return sign + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Builds an SQL expression that formats the hours in F on the database server. F is pasted in
// unquoted and many times, so it has to be a column or expression that is valid by itself.
QString TFCvsComProc::DBHrsToTime(const QString& F) {
    const QString f = u'(' + F + u')';
    const QString a = QStringLiteral("ABS(%1)").arg(f);
    const QString wholeHours = QStringLiteral("TRUNCATE(%1,0)").arg(a);
    // Both texts go into one arg() call, because a second call would also replace markers such as
    // %1 that F might contain.
    const QString minutes = QStringLiteral("ROUND((%1-%2)*60)").arg(a, wholeHours);
    const QString sign = QStringLiteral("IF(%1<0,'-','')").arg(f);
    // The hours are padded to four characters but never cut, so large totals show in full.
    const auto hours = [](const QString& h) {
        const QString text = QStringLiteral("FORMAT(%1,0,'nl_NL')").arg(h);
        return QStringLiteral("CONCAT(REPEAT(' ',GREATEST(0,4-CHAR_LENGTH(%1))),%1)").arg(text);
    };
    const auto shown = [&](const QString& h, const QString& m) {
        return QStringLiteral("CONCAT(%1,%2,':',LPAD(FORMAT(%3,0,'nl_NL'),2,'0'))").arg(sign, hours(h), m);
    };
    // Minutes that round to 60 carry into the hours, for negative values as well.
    const QString below60 = minutes + QStringLiteral("<60");
    // For 1.999 the whole hours are 1 and the minutes round to 60, so the second branch shows 1+1
    // hours and 60-60 minutes: 2:00, with three spaces in front.
    return QStringLiteral("IF(%1,%2,%3)")
        .arg(below60, shown(wholeHours, minutes), shown(wholeHours + QStringLiteral("+1"), minutes + QStringLiteral("-60")));
}

namespace {

QDate MondayOfWeek(int year, int week) {
    const QDate jan4(year, 1, 4);  // always in week 1
    // The first terms go back to the Monday of week 1: 4 January 2024 is a Thursday, so adding 1 -
    // 4 days leads to 1 January. Week 53 of a year with 52 weeks gives the Monday after that
    // year's last week, which PeriodEndDate relies on.
    return jan4.addDays(1 - jan4.dayOfWeek() + 7LL * (week - 1));
}

int WeeksInYear(int year) { return QDate(year, 12, 28).weekNumber(); }  // 28 December is in the last week

}  // namespace

// Four weeks make a period: weeks 1 to 4 give 1, weeks 49 to 52 give 13 and week 53 gives 14.
int TFCvsComProc::GetPeriod(const QDate& date) { return (date.weekNumber() - 1) / 4 + 1; }

int TFCvsComProc::GetYearofPeriod(const QDate& date) {
    // Calendar year, one less for period 13 in January, one more for period 1 in December:
    // that is the week year, which also keeps period 14 (week 53) with the year that has it.
    return YearOfWeek(date);
}

// Period 2 starts in week 5, for 2024 on 29 January. A number outside 1 to 14 gives an invalid
// date.
QDate TFCvsComProc::PeriodBeginDate(int year, int Period) {
    if (Period < 1 || Period > 14) return {};
    // Belongs with the end of 31 December for period 13 in PeriodEndDate; changing one without the
    // other leaves a gap or an overlap.
    if (Period == 14 && year == 2020) return QDate(2021, 1, 1);  // 28-31 December are in period 13
    return MondayOfWeek(year, Period * 4 - 3);
}

QDate TFCvsComProc::PeriodEndDate(int year, int Period) {
    if (Period < 1 || Period > 14) return {};
    if (Period == 13 && year == 2020) return QDate(2020, 12, 31);
    if (Period == 14) {
        const QDate monday53 = MondayOfWeek(year, 53);
        // Without a week 53 period 14 is empty: for 2024 it begins on 30 December and ends on 29
        // December, so no day falls both in it and in period 1 of the next year.
        return WeeksInYear(year) == 53 ? monday53.addDays(6) : monday53.addDays(-1);
    }
    return MondayOfWeek(year, Period * 4).addDays(6);
}

// ---- text files, streams and packing ----

QByteArray TFCvsComProc::ToAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);  // one "?" for the whole character
            ++i;
        }
        out += AnsiByte(cp);
    }
    return out;
}

QString TFCvsComProc::FromAnsi(const QByteArray& bytes) {
    QString out;
    out.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // char may be signed, and bytes from 0x80 up would then be negative and miss the table.
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b >= 0x80 && b <= 0x9F ? kAnsiHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

QByteArray TFCvsComProc::EncodeTextFile(const QString& text) {
    const std::optional<QString> xml = XmlDeclEncoding(text);
    return xml ? Encode(text, *xml) : ToAnsi(text);
}

// Adds a line break and ignores a failed write; the folder must already exist. MakeMessFile
// creates the folder and throws instead.
void TFCvsComProc::MakeFile(const QString& FileName, const QString& text) {
    QString ignored;
    WriteBytes(FileName, EncodeTextFile(text + QStringLiteral("\r\n")), &ignored);
}

void TFCvsComProc::MakeMessFile(const QString& FileName, const QString& text) {
    const QString dir = QFileInfo(FileName).absolutePath();
    if (!QDir().mkpath(dir)) throw ComProcError(QStringLiteral("cannot create folder %1").arg(dir));
    QString error;
    if (!WriteBytes(FileName, EncodeTextFile(text + QStringLiteral("\r\n")), &error)) throw ComProcError(error);
}

// Gives each line a CR LF ending, whatever the file used, the last line included. A file that
// cannot be opened gives an empty text.
QString TFCvsComProc::ReadFile(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // What was read before an error is kept.
    const QString text = DecodeTextFile(f.readAll());
    // The pair comes first in the pattern, or CR LF would count as two breaks.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the break after the last line
    QString out;
    for (const QString& line : lines) out += line + QStringLiteral("\r\n");
    return out;
}

// Leaves line breaks as they are and, unlike ReadFile, returns nothing when reading fails halfway.
// An empty file and a failure look the same to the caller.
QString TFCvsComProc::GetFile(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return {};
    return DecodeTextFile(bytes);
}

// Makes one character of each byte without decoding, so that StrToStream can write the same bytes
// back. A sequential device cannot seek and is read from where it stands.
QString TFCvsComProc::StreamToStr(QIODevice& Stream) {
    if (!Stream.isSequential()) Stream.seek(0);
    return QString::fromLatin1(Stream.readAll());
}

void TFCvsComProc::StrToStream(const QString& Str, QIODevice& Stream) {
    QByteArray bytes(Str.size(), Qt::Uninitialized);
    // Keeps the low byte of each character, so U+20AC is written as 0xAC; text from StreamToStr
    // loses nothing by this.
    for (qsizetype i = 0; i < Str.size(); ++i) bytes[i] = static_cast<char>(Str[i].unicode() & 0xFF);
    Stream.write(bytes);
}

// Writes the text to a temporary file, packs that file and returns the archive as Base64.
// UnZipStream reads raw ZIP bytes, so the Base64 has to be decoded before it is passed there. The
// GUID keeps the file names of simultaneous calls apart.
QString TFCvsComProc::ZipStr(const QString& Str) {
    const QString folder = LocalWorkFolder();
    if (!QDir().mkpath(folder)) throw ComProcError(QStringLiteral("cannot create folder %1").arg(folder));
    const QString guid = GetGuid();
    const QString entryName = guid + QStringLiteral(".txt");
    const QString txtPath = QDir(folder).filePath(entryName);
    const QString zipPath = QDir(folder).filePath(guid + QStringLiteral(".zip"));
    TempFiles cleanup{{txtPath, zipPath}};

    QString error;
    if (!WriteBytes(txtPath, EncodeTextFile(Str + QStringLiteral("\r\n")), &error)) throw ComProcError(error);

    int code = 0;
    ZipHandle zip(Zip().zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!zip) throw ComProcError(QStringLiteral("cannot create %1: %2").arg(zipPath, ZipErrorText(code)));
    // libzip reads the file only in zip_close, so the text file has to stay until then.
    zip_source_t* src = Zip().zip_source_file(zip.get(), QFile::encodeName(txtPath).constData(), 0, 0);
    if (!src) throw ComProcError(QStringLiteral("cannot read %1: %2").arg(txtPath, ZipErrorText(Zip().zip_get_error(zip.get()))));
    const zip_int64_t index = Zip().zip_file_add(zip.get(), entryName.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive owns the source once it is added; after a failed add it still has to be
        // freed here.
        Zip().zip_source_free(src);
        throw ComProcError(QStringLiteral("cannot add %1: %2").arg(entryName, ZipErrorText(Zip().zip_get_error(zip.get()))));
    }
    if (Zip().zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0)
        throw ComProcError(QStringLiteral("cannot deflate %1: %2").arg(entryName, ZipErrorText(Zip().zip_get_error(zip.get()))));
    // When this fails the archive still exists and the handle discards it; only after success must
    // the handle let go.
    if (Zip().zip_close(zip.get()) != 0)
        throw ComProcError(QStringLiteral("cannot write %1: %2").arg(zipPath, ZipErrorText(Zip().zip_get_error(zip.get()))));
    zip.release();  // zip_close freed it

    QFile archive(zipPath);
    if (!archive.open(QIODevice::ReadOnly)) throw ComProcError(QStringLiteral("cannot read %1").arg(zipPath));
    const QByteArray bytes = archive.readAll();
    archive.close();
    return QString::fromLatin1(bytes.toBase64());
}

// Returns the first entry, one character per byte; further entries count towards maxEntries but
// are not read.
QString TFCvsComProc::UnZipStream(QIODevice& Stream, qint64 maxEntryBytes, int maxEntries) {
    if (!Stream.isSequential()) Stream.seek(0);
    const QByteArray data = Stream.readAll();
    zip_error_t error;
    Zip().zip_error_init(&error);
    // The 0 means libzip will not free the buffer, and it makes no copy, so data has to outlive
    // the archive. Being declared before zip ensures that.
    zip_source_t* src = Zip().zip_source_buffer_create(data.constData(), static_cast<zip_uint64_t>(data.size()), 0, &error);
    if (!src) {
        const QString why = ZipErrorText(&error);
        Zip().zip_error_fini(&error);
        throw ComProcError(QStringLiteral("cannot read the ZIP archive: %1").arg(why));
    }
    ZipHandle zip(Zip().zip_open_from_source(src, ZIP_RDONLY, &error));
    if (!zip) {
        // The archive takes over the source only when opening succeeds.
        Zip().zip_source_free(src);
        const QString why = ZipErrorText(&error);
        Zip().zip_error_fini(&error);
        throw ComProcError(QStringLiteral("not a ZIP archive: %1").arg(why));
    }
    Zip().zip_error_fini(&error);
    CheckEntryCount(zip.get(), maxEntries);
    return QString::fromLatin1(ReadEntry(zip.get(), 0, maxEntryBytes));
}

// The byte limit holds for each entry, so the total can reach maxEntries times maxEntryBytes.
// Entries are written one by one: a failure halfway leaves the earlier files in Dir, and existing
// files of the same name are replaced.
QString TFCvsComProc::UnZipFile(const QString& ZipFileName, const QString& Dir, qint64 maxEntryBytes, int maxEntries) {
    int code = 0;
    ZipHandle zip(Zip().zip_open(QFile::encodeName(ZipFileName).constData(), ZIP_RDONLY, &code));
    if (!zip) throw ComProcError(QStringLiteral("cannot open %1: %2").arg(ZipFileName, ZipErrorText(code)));
    CheckEntryCount(zip.get(), maxEntries);
    const zip_int64_t n = Zip().zip_get_num_entries(zip.get(), 0);
    // Every name is checked before anything is written.
    QStringList names;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = Zip().zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        // A name that libzip cannot give becomes empty, which SafeEntryName refuses.
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!SafeEntryName(name)) throw ComProcError(QStringLiteral("unsafe ZIP entry name \"%1\"").arg(name));
        names << QString(name).replace(u'\\', u'/');
    }
    const QDir dir(Dir);
    if (!QDir().mkpath(Dir)) throw ComProcError(QStringLiteral("cannot create folder %1").arg(Dir));
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString target = QDir::cleanPath(dir.absoluteFilePath(names[i]));
        // Tested on the entry name, because cleanPath has already taken the closing slash off
        // target.
        if (names[i].endsWith(u'/')) {
            if (!QDir().mkpath(target)) throw ComProcError(QStringLiteral("cannot create folder %1").arg(target));
            continue;
        }
        const QByteArray bytes = ReadEntry(zip.get(), static_cast<zip_uint64_t>(i), maxEntryBytes);
        // An archive need not list its folders as entries, so the parent folder is made here.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw ComProcError(QStringLiteral("cannot create folder for %1").arg(target));
        QString error;
        if (!WriteBytes(target, bytes, &error)) throw ComProcError(error);
    }
    return Dir;
}

void TFCvsComProc::SetLocalWorkFolder(const QString& dir) {
    QMutexLocker lock(&WorkFolderMutex());
    WorkFolderValue() = dir;
}

QString TFCvsComProc::LocalWorkFolder() {
    QMutexLocker lock(&WorkFolderMutex());
    // The copy is made while the lock is held, so a change by another thread cannot disturb it.
    // The system's temporary folder is used until a folder has been set.
    return WorkFolderValue().isEmpty() ? QDir::tempPath() : WorkFolderValue();
}
