// Connection: one MariaDB connection over TLS, described by name=value parameters.
#include "platform/db/connection.h"
#include "platform/db/link_state.h"
#include "platform/db/local_date_times.h"

#include "platform/db/row_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>

#include <mysql.h>
#include <errmsg.h>

#include <poll.h>
#include <sys/socket.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace db {

// ---------------------------------------------------------------------------------------------
// Errors

bool DbError::IsConnectionLost() const {
    switch (code_) {
    case CR_SERVER_GONE_ERROR:     // 2006: gone between statements
    case CR_SERVER_LOST:           // 2013: lost during a statement
    case CR_SERVER_LOST_EXTENDED:  // 2055
    case CR_ERR_NET_READ:          // 5013
    case CR_ERR_NET_WRITE:         // 5014
    case 1053:                     // server shutdown in progress
    case 1927:                     // connection was killed
    case 4031:                     // disconnected by the server for inactivity
        return true;
    default:
        return false;
    }
}

namespace {

// Over TLS a dropped link shows as a TLS error ("unexpected eof while reading") rather than
// 2006/2013; on an established session that always means the link is dead, so it is reported
// as lost. Connect errors keep their own code (a refused certificate is not a lost link).
DbError StatementError(unsigned int code, const char* message, const char* sqlState) {
    QString text = QString::fromUtf8(message);
    if (code == CR_SSL_CONNECTION_ERROR) {
        code = CR_SERVER_LOST;
        text = QStringLiteral("Lost connection to the database server (%1)").arg(text);
    }
    return DbError(text, code, QString::fromLatin1(sqlState));
}

DbError ErrorOf(MYSQL* m) {
    return StatementError(mysql_errno(m), mysql_error(m), mysql_sqlstate(m));
}

DbError ErrorOf(MYSQL_STMT* st) {
    return StatementError(mysql_stmt_errno(st), mysql_stmt_error(st), mysql_stmt_sqlstate(st));
}

DbError ConnectError(MYSQL* m, const QString& where) {
    return DbError(QStringLiteral("Cannot connect to %1: %2").arg(where, QString::fromUtf8(mysql_error(m))),
                   mysql_errno(m), QString::fromLatin1(mysql_sqlstate(m)));
}

DbError NotOpen() { return DbError(QStringLiteral("The database connection is not open")); }

}  // namespace

void InitProcessSettings() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Every local DATETIME becomes a local QDateTime. Without TZ, glibc re-reads the zone file
        // on each conversion (a stat() per cell, twenty times the cost of the conversion itself);
        // ":/etc/localtime" names the same default zone for glibc and Qt, read once.
        if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
#ifdef __GLIBC__
        // A result of 100,000 rows is some 40 MB of small blocks. By default glibc hands freed
        // heap back to the kernel at once, so the next large result faults every page in again,
        // which costs more than decoding it. Keep up to 64 MB of freed heap for reuse.
        mallopt(M_TOP_PAD, 64 << 20);
        // Setting the pad also pins the mmap threshold at 128 KB (glibc stops raising it), so
        // every larger block, such as a dataset's row ids and view (1.2 MB at 100,000 rows),
        // would be a mapping of its own, faulted in anew on every open. 32 MB is as far as glibc
        // raises the threshold itself.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
    });
}

void InitProcess() {
    InitProcessSettings();
    static std::once_flag once;
    std::call_once(once, [] {
        // Every other call of the client library comes after this one, on a registered thread.
        if (mysql_server_init(0, nullptr, nullptr) != 0)
            throw DbError(QStringLiteral("The MariaDB client library could not be initialised"));
    });
}

namespace {

// Each thread that talks to the server is registered once (and unregistered when it ends).
struct ThreadRegistration {
    ThreadRegistration() {
        InitProcess();
        mysql_thread_init();
    }
    ~ThreadRegistration() { mysql_thread_end(); }
};

void EnsureThread() { thread_local ThreadRegistration registration; }

bool IsFalse(const QString& v) {
    const QString t = v.trimmed();
    return t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0");
}

unsigned int SecondsParam(const ConnectionParams& p, const char* name, unsigned int fallback) {
    const QString v = p.Value(QLatin1String(name)).trimmed();
    if (v.isEmpty()) return fallback;
    bool ok = false;
    const uint n = v.toUInt(&ok);
    if (!ok) throw DbError(QStringLiteral("Invalid value for %1: \"%2\"").arg(QLatin1String(name), v));
    return n;
}

// ---------------------------------------------------------------------------------------------
// Column decoding, shared by the text and the binary protocol so both give the same values.

enum class Kind : unsigned char { Null, Int, UInt, Float, Double, Text, Bytes, Bit, Date, Time, DateTime };

constexpr unsigned int kBinaryCharset = 63;
constexpr unsigned int kNotFixedDecimals = 31;

bool IsStringType(enum_field_types t) {
    switch (t) {
    case MYSQL_TYPE_VARCHAR: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB: case MYSQL_TYPE_ENUM: case MYSQL_TYPE_SET: case MYSQL_TYPE_JSON:
        return true;
    default:
        return false;
    }
}

Kind KindOf(const MYSQL_FIELD& f) {
    switch (f.type) {
    case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_INT24: case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG: case MYSQL_TYPE_YEAR:
        return (f.flags & UNSIGNED_FLAG) ? Kind::UInt : Kind::Int;
    case MYSQL_TYPE_FLOAT: return Kind::Float;
    case MYSQL_TYPE_DOUBLE: return Kind::Double;
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL: return Kind::Text;
    case MYSQL_TYPE_BIT: return Kind::Bit;
    case MYSQL_TYPE_DATE: case MYSQL_TYPE_NEWDATE: return Kind::Date;
    case MYSQL_TYPE_TIME: case MYSQL_TYPE_TIME2: return Kind::Time;
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP: case MYSQL_TYPE_DATETIME2:
    case MYSQL_TYPE_TIMESTAMP2:
        return Kind::DateTime;
    case MYSQL_TYPE_NULL: return Kind::Null;
    case MYSQL_TYPE_GEOMETRY: return Kind::Bytes;
    default:
        if (IsStringType(f.type)) return f.charsetnr == kBinaryCharset ? Kind::Bytes : Kind::Text;
        return Kind::Text;
    }
}

FieldType FieldTypeOf(const MYSQL_FIELD& f) {
    switch (f.type) {
    case MYSQL_TYPE_TINY: return f.length == 1 ? FieldType::Boolean : FieldType::Integer;
    case MYSQL_TYPE_SHORT: case MYSQL_TYPE_INT24: case MYSQL_TYPE_YEAR: return FieldType::Integer;
    case MYSQL_TYPE_LONG: return (f.flags & UNSIGNED_FLAG) ? FieldType::LargeInt : FieldType::Integer;
    case MYSQL_TYPE_LONGLONG: return FieldType::LargeInt;
    case MYSQL_TYPE_BIT: return f.length == 1 ? FieldType::Boolean : FieldType::LargeInt;
    case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE: return FieldType::Float;
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL: return FieldType::Decimal;
    case MYSQL_TYPE_DATE: case MYSQL_TYPE_NEWDATE: return FieldType::Date;
    case MYSQL_TYPE_TIME: case MYSQL_TYPE_TIME2: return FieldType::Time;
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP: case MYSQL_TYPE_DATETIME2:
    case MYSQL_TYPE_TIMESTAMP2:
        return FieldType::DateTime;
    case MYSQL_TYPE_VARCHAR: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_ENUM: case MYSQL_TYPE_SET:
        return f.charsetnr == kBinaryCharset ? FieldType::Blob : FieldType::String;
    case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB: case MYSQL_TYPE_JSON:
        return f.charsetnr == kBinaryCharset ? FieldType::Blob : FieldType::Memo;
    case MYSQL_TYPE_GEOMETRY: return FieldType::Blob;
    default: return FieldType::Unknown;
    }
}

QString Text(const char* p, unsigned int n) { return p && n ? QString::fromUtf8(p, n) : QString(); }

ColumnInfo ColumnOf(const MYSQL_FIELD& f) {
    ColumnInfo c;
    c.name = Text(f.name, f.name_length);
    c.orgName = Text(f.org_name, f.org_name_length);
    c.table = Text(f.table, f.table_length);
    c.orgTable = Text(f.org_table, f.org_table_length);
    c.database = Text(f.db, f.db_length);
    c.type = FieldTypeOf(f);
    unsigned long length = f.length;
    if (IsStringType(f.type) && f.charsetnr != kBinaryCharset) {
        // The server counts bytes; callers think in characters.
        if (const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(f.charsetnr); cs && cs->char_maxlen > 1)
            length /= cs->char_maxlen;
    }
    c.length = length > static_cast<unsigned long>(INT_MAX) ? INT_MAX : static_cast<int>(length);
    c.decimals = f.decimals >= kNotFixedDecimals ? 0 : static_cast<int>(f.decimals);
    c.primaryKey = f.flags & PRI_KEY_FLAG;
    c.autoIncrement = f.flags & AUTO_INCREMENT_FLAG;
    c.notNull = f.flags & NOT_NULL_FLAG;
    c.isUnsigned = f.flags & UNSIGNED_FLAG;
    return c;
}

// Moves a string into the cell without the extra reference-count round trip of
// QVariant(const QString&). It starts from a copy of an empty string (free, and not "null":
// QVariant(QMetaType) would leave the variant marked null whatever is moved in later).
inline void PutString(QVariant& cell, QString&& s) {
    cell = QVariant(QString());
    cell.setValue(std::move(s));  // same type, detached: moved into place
}

inline void PutBytes(QVariant& cell, const char* p, unsigned long n) {
    cell = QVariant(QByteArray());
    cell.setValue(QByteArray(p, static_cast<qsizetype>(n)));
}

inline void PutUnsigned(QVariant& cell, quint64 v) {
    if (v <= static_cast<quint64>(std::numeric_limits<qint64>::max()))
        cell = QVariant(static_cast<qlonglong>(v));
    else
        cell = QVariant(static_cast<qulonglong>(v));
}

inline void PutBits(QVariant& cell, const char* p, unsigned long n) {
    quint64 v = 0;
    for (unsigned long i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    cell = QVariant(static_cast<qlonglong>(v));
}

inline void PutDate(QVariant& cell, unsigned y, unsigned m, unsigned d) {
    const QDate date(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    if (y == 0 || !date.isValid()) cell = QVariant();
    else cell = QVariant(date);
}

inline void PutDateTime(QVariant& cell, LocalDateTimes& local, unsigned y, unsigned mo, unsigned d, unsigned h,
                        unsigned mi, unsigned s, unsigned long us) {
    const QDate date(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d));
    if (y == 0 || !date.isValid()) {
        cell = QVariant();
        return;
    }
    cell = QVariant(local.Make(date, QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s),
                                           static_cast<int>(us / 1000))));
}

void PutTime(QVariant& cell, bool neg, unsigned long h, unsigned mi, unsigned s, unsigned long us,
             unsigned decimals) {
    if (!neg && h < 24) {
        cell = QVariant(QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s),
                              static_cast<int>(us / 1000)));
        return;
    }
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%s%lu:%02u:%02u", neg ? "-" : "", h, mi, s);
    if (decimals > 0 && decimals <= 6) {
        unsigned long frac = us;
        for (unsigned i = decimals; i < 6; ++i) frac /= 10;
        n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), ".%0*lu", static_cast<int>(decimals), frac);
    }
    cell = QVariant(QString::fromLatin1(buf, n));
}

// Digits of the text protocol's temporal values ("2024-05-17 13:45:00.250000").
inline unsigned Digits(const char* p, int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i) v = v * 10 + static_cast<unsigned>(p[i] - '0');
    return v;
}

inline unsigned long Micros(const char* p, const char* end) {
    if (p >= end || *p != '.') return 0;
    ++p;
    unsigned long v = 0;
    int digits = 0;
    for (; p < end && digits < 6; ++p, ++digits) v = v * 10 + static_cast<unsigned long>(*p - '0');
    for (; digits < 6; ++digits) v *= 10;
    return v;
}

void DecodeText(QVariant& cell, Kind kind, unsigned decimals, LocalDateTimes& local, const char* p, unsigned long n) {
    switch (kind) {
    case Kind::Int: {
        qlonglong v = 0;
        std::from_chars(p, p + n, v);
        cell = QVariant(v);
        break;
    }
    case Kind::UInt: {
        quint64 v = 0;
        std::from_chars(p, p + n, v);
        PutUnsigned(cell, v);
        break;
    }
    case Kind::Float: case Kind::Double: {
        double v = 0;
        std::from_chars(p, p + n, v);
        cell = QVariant(v);
        break;
    }
    case Kind::Text:
        PutString(cell, QString::fromUtf8(p, static_cast<qsizetype>(n)));
        break;
    case Kind::Bytes:
        PutBytes(cell, p, n);
        break;
    case Kind::Bit:
        PutBits(cell, p, n);
        break;
    case Kind::Date:
        if (n >= 10) PutDate(cell, Digits(p, 4), Digits(p + 5, 2), Digits(p + 8, 2));
        else cell = QVariant();
        break;
    case Kind::DateTime:
        if (n >= 19)
            PutDateTime(cell, local, Digits(p, 4), Digits(p + 5, 2), Digits(p + 8, 2), Digits(p + 11, 2),
                        Digits(p + 14, 2), Digits(p + 17, 2), Micros(p + 19, p + n));
        else if (n >= 10)
            PutDateTime(cell, local, Digits(p, 4), Digits(p + 5, 2), Digits(p + 8, 2), 0, 0, 0, 0);
        else
            cell = QVariant();
        break;
    case Kind::Time: {
        const char* end = p + n;
        bool neg = false;
        if (p < end && *p == '-') {
            neg = true;
            ++p;
        }
        unsigned long h = 0;
        for (; p < end && *p != ':'; ++p) h = h * 10 + static_cast<unsigned long>(*p - '0');
        if (end - p < 6) {
            cell = QVariant();
            break;
        }
        PutTime(cell, neg, h, Digits(p + 1, 2), Digits(p + 4, 2), Micros(p + 6, end), decimals);
        break;
    }
    case Kind::Null:
        cell = QVariant();
        break;
    }
}

// A whole number as the server writes it ("-1234", at most 18 digits); false for anything else,
// which std::from_chars then reads (it gives the same for these, at several times the cost).
inline bool PlainInt(const char* p, unsigned long n, qlonglong* out) {
    const unsigned long start = n > 0 && p[0] == '-' ? 1 : 0;
    if (n == start || n - start > 18) return false;
    qlonglong v = 0;
    for (unsigned long i = start; i < n; ++i) {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(p[i])) - '0';
        if (digit > 9) return false;
        v = v * 10 + digit;
    }
    *out = start ? -v : v;
    return true;
}

// The same values as DecodeText, written into a store's cell: the common kinds typed, the rest
// through their QVariant.
void DecodeTextInto(RowStore& store, StoreCell& cell, Kind kind, FieldType type, unsigned decimals,
                    LocalDateTimes& local, const char* p, unsigned long n) {
    switch (kind) {
    case Kind::Int: {
        qlonglong v = 0;
        if (!PlainInt(p, n, &v)) std::from_chars(p, p + n, v);
        RowStore::SetInt(cell, v);
        return;
    }
    case Kind::Float: case Kind::Double: {
        double v = 0;
        std::from_chars(p, p + n, v);
        RowStore::SetDouble(cell, v);
        return;
    }
    case Kind::Text:
        if (type == FieldType::Decimal) store.SetDecimal(cell, p, static_cast<qsizetype>(n));
        else store.SetText(cell, p, static_cast<qsizetype>(n));
        return;
    case Kind::Date:
        // Zero and invalid dates are NULL.
        if (n >= 10)
            RowStore::SetDate(cell, static_cast<int>(Digits(p, 4)), static_cast<int>(Digits(p + 5, 2)),
                              static_cast<int>(Digits(p + 8, 2)));
        return;
    case Kind::DateTime:
        // Kept as the server sends it, local wall-clock time: no conversion per cell.
        if (n >= 19)
            RowStore::SetDateTime(cell, static_cast<int>(Digits(p, 4)), static_cast<int>(Digits(p + 5, 2)),
                                  static_cast<int>(Digits(p + 8, 2)), static_cast<int>(Digits(p + 11, 2)),
                                  static_cast<int>(Digits(p + 14, 2)), static_cast<int>(Digits(p + 17, 2)),
                                  static_cast<int>(Micros(p + 19, p + n) / 1000));
        else if (n >= 10)
            RowStore::SetDateTime(cell, static_cast<int>(Digits(p, 4)), static_cast<int>(Digits(p + 5, 2)),
                                  static_cast<int>(Digits(p + 8, 2)), 0, 0, 0, 0);
        return;
    default: {
        QVariant v;
        DecodeText(v, kind, decimals, local, p, n);
        if (v.isValid()) store.SetValue(cell, v, type);
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Named parameters: ":Name" outside quotes and comments becomes "?".

struct ScannedSql {
    QByteArray text;       // with "?" for each parameter
    QStringList names;     // in order of appearance, as written
    size_t hash = 0;       // of text, for the statements kept by it
};

// A statement's text as the kept statements are found by: its hash made once, at its scan.
struct StatementKey {
    QByteArray text;
    size_t hash;
    bool operator==(const StatementKey& o) const { return hash == o.hash && text == o.text; }
};
size_t qHash(const StatementKey& k, size_t seed) { return k.hash ^ seed; }

inline bool ConnectionIsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
inline bool ConnectionIsNameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

ScannedSql ScanParameters(const QByteArray& sql) {
    ScannedSql out;
    const char* s = sql.constData();
    const qsizetype n = sql.size();
    qsizetype copied = 0;  // s[copied..i) is still to be appended to out.text
    qsizetype i = 0;
    auto skipToLineEnd = [&] {
        while (i < n && s[i] != '\n') ++i;
    };
    while (i < n) {
        const char c = s[i];
        if (c == '\'' || c == '"' || c == '`') {
            ++i;
            while (i < n) {
                if (s[i] == '\\' && c != '`') {
                    i += 2;
                } else if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) i += 2;  // doubled quote
                    else { ++i; break; }
                } else {
                    ++i;
                }
            }
        } else if (c == '#') {
            skipToLineEnd();
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-' &&
                   (i + 2 == n || static_cast<unsigned char>(s[i + 2]) <= ' ')) {
            skipToLineEnd();
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            i += 2;
            while (i < n && !(s[i] == '*' && i + 1 < n && s[i + 1] == '/')) ++i;
            i = i < n ? i + 2 : n;
        } else if (c == ':') {
            if (i + 1 < n && (s[i + 1] == ':' || s[i + 1] == '=')) {
                i += 2;
            } else if (i + 1 < n && ConnectionIsNameStart(static_cast<unsigned char>(s[i + 1]))) {
                qsizetype j = i + 1;
                while (j < n && ConnectionIsNameChar(static_cast<unsigned char>(s[j]))) ++j;
                out.text.append(s + copied, i - copied);
                out.text.append('?');
                out.names.append(QString::fromUtf8(s + i + 1, j - i - 1));
                i = copied = j;
            } else {
                ++i;
            }
        } else {
            ++i;
        }
    }
    if (out.names.isEmpty()) out.text = sql;
    else out.text.append(s + copied, n - copied);
    out.hash = qHash(out.text);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Prepared statements

struct ResGuard {
    MYSQL_RES* res;
    ~ResGuard() {
        if (res) mysql_free_result(res);
    }
};

// A date (when valid) and a time of day (when valid) as the client library sends them. The
// calendar and the clock from their day and millisecond counts, as QDate::getDate and QTime's
// parts give them: that costs a fraction of a calendar look-up per value.
void SetTime(MYSQL_TIME& t, const QDate& d, const QTime& tm, enum_mysql_timestamp_type type) {
    std::memset(&t, 0, sizeof t);
    if (d.isValid()) {
        int year = 0, month = 0, day = 0;
        if (!RowStore::DateParts(d.toJulianDay(), &year, &month, &day)) d.getDate(&year, &month, &day);
        t.year = static_cast<unsigned>(year);
        t.month = static_cast<unsigned>(month);
        t.day = static_cast<unsigned>(day);
    }
    if (tm.isValid()) {
        const unsigned ms = static_cast<unsigned>(tm.msecsSinceStartOfDay());
        t.hour = ms / 3600000;
        t.minute = ms / 60000 % 60;
        t.second = ms / 1000 % 60;
        t.second_part = static_cast<unsigned long>(ms % 1000) * 1000;
    }
    t.time_type = type;
}

// s as UTF-8 in out: ASCII as it is (eight characters at a time), anything else through Qt's
// encoder.
void PutUtf8(std::string& out, QStringView s) {
    const qsizetype n = s.size();
    out.resize(static_cast<size_t>(n));
    char* o = out.data();
    const char16_t* p = s.utf16();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xff80));
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128())) != 0xffff) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + i), _mm_packus_epi16(units, units));
    }
#endif
    for (; i < n; ++i) {
        if (p[i] >= 0x80) {
            const QByteArray utf8 = s.toUtf8();
            out.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
            return;
        }
        o[i] = static_cast<char>(p[i]);
    }
}

// The values bound to one prepared statement, kept with it from one execution to the next. The
// client library copies the binds when they are given and reads the values through their
// pointers at every execution: as long as a slot keeps its kind and its buffer, its new value
// only needs writing there (a NULL through its flag), and the statement is not bound again.
struct BoundParams {
    std::vector<MYSQL_BIND> binds;
    std::vector<long long> ints;
    std::vector<double> doubles;
    std::vector<MYSQL_TIME> times;
    std::vector<std::string> texts;   // texts up to kKeptText bytes, in a buffer kept for the slot
    std::vector<QByteArray> large;    // blobs and longer texts, for one execution
    std::vector<unsigned long> lengths;
    std::vector<my_bool> nulls;
    bool changed = true;  // the binds differ from what the statement was last given
    bool hasLarge = false;

    static constexpr size_t kKeptText = 4096;

    explicit BoundParams(size_t n)
        : binds(n), ints(n), doubles(n), times(n), texts(n), large(n), lengths(n), nulls(n, 0) {
        std::memset(binds.data(), 0, n * sizeof(MYSQL_BIND));
        for (size_t i = 0; i < n; ++i) {
            binds[i].buffer_type = MYSQL_TYPE_NULL;
            binds[i].is_null = &nulls[i];
        }
    }

    // The slot's kind and buffer; a change of either is given to the statement again.
    void Set(size_t i, enum_field_types type, void* buffer, bool isUnsigned) {
        MYSQL_BIND& b = binds[i];
        nulls[i] = 0;
        if (b.buffer_type == type && b.buffer == buffer && bool(b.is_unsigned) == isUnsigned) return;
        b.buffer_type = type;
        b.buffer = buffer;
        b.is_unsigned = isUnsigned;
        b.length = buffer && (type == MYSQL_TYPE_STRING || type == MYSQL_TYPE_BLOB) ? &lengths[i] : nullptr;
        changed = true;
    }
    void SetNull(size_t i) {
        // A slot that never had a value goes as the NULL kind; one that had keeps its kind.
        if (binds[i].buffer_type == MYSQL_TYPE_NULL) return;
        nulls[i] = 1;
    }
    void SetText(size_t i, QStringView s) {
        if (static_cast<size_t>(s.size()) * 3 > kKeptText) {
            SetLarge(i, s.toUtf8(), MYSQL_TYPE_STRING);
            return;
        }
        std::string& t = texts[i];
        PutUtf8(t, s);
        lengths[i] = static_cast<unsigned long>(t.size());
        Set(i, MYSQL_TYPE_STRING, t.data(), false);
    }
    void SetLarge(size_t i, QByteArray bytes, enum_field_types type) {
        large[i] = std::move(bytes);
        // An empty value still needs a buffer.
        if (large[i].isNull()) large[i] = QByteArray("", 0);
        lengths[i] = static_cast<unsigned long>(large[i].size());
        Set(i, type, const_cast<char*>(large[i].constData()), false);
        changed = true;  // a buffer of its own each time
        hasLarge = true;
    }
    // After an execution: blobs and long texts are not kept with the statement.
    void ReleaseLarge() {
        if (!hasLarge) return;
        for (QByteArray& b : large) b = QByteArray();
        hasLarge = false;
    }

    void Bind(size_t i, const QVariant& v, const QString& name) {
        const QMetaType type = v.metaType();
        if (!type.isValid() || v.isNull()) {
            SetNull(i);
            return;
        }
        switch (type.id()) {
        case QMetaType::QString: SetText(i, *static_cast<const QString*>(v.constData())); return;
        case QMetaType::LongLong: ints[i] = *static_cast<const qlonglong*>(v.constData()); break;
        case QMetaType::Bool: case QMetaType::Int: case QMetaType::Short:
        case QMetaType::Long: case QMetaType::SChar: case QMetaType::Char:
            ints[i] = v.toLongLong();
            break;
        case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::UShort: case QMetaType::ULong:
        case QMetaType::UChar:
            ints[i] = static_cast<long long>(v.toULongLong());
            Set(i, MYSQL_TYPE_LONGLONG, &ints[i], true);
            return;
        case QMetaType::Double: case QMetaType::Float:
            doubles[i] = v.toDouble();
            Set(i, MYSQL_TYPE_DOUBLE, &doubles[i], false);
            return;
        case QMetaType::QByteArray: SetLarge(i, v.toByteArray(), MYSQL_TYPE_BLOB); return;
        case QMetaType::QDate: {
            const QDate d = *static_cast<const QDate*>(v.constData());
            if (!d.isValid()) {
                SetNull(i);
                return;
            }
            SetTime(times[i], d, QTime(), MYSQL_TIMESTAMP_DATE);
            Set(i, MYSQL_TYPE_DATE, &times[i], false);
            return;
        }
        case QMetaType::QTime: {
            const QTime t = *static_cast<const QTime*>(v.constData());
            if (!t.isValid()) {
                SetNull(i);
                return;
            }
            SetTime(times[i], QDate(), t, MYSQL_TIMESTAMP_TIME);
            Set(i, MYSQL_TYPE_TIME, &times[i], false);
            return;
        }
        case QMetaType::QDateTime: {
            QDate date;
            QTime time;
            if (!LocalDateTimes::WallClock(*static_cast<const QDateTime*>(v.constData()), &date, &time)) {
                SetNull(i);
                return;
            }
            SetTime(times[i], date, time, MYSQL_TIMESTAMP_DATETIME);
            Set(i, MYSQL_TYPE_DATETIME, &times[i], false);
            return;
        }
        default:
            if (!v.canConvert<QString>())
                throw DbError(QStringLiteral("Parameter :%1 has a value of unsupported type %2")
                                  .arg(name, QString::fromLatin1(v.typeName())));
            SetText(i, v.toString());
            return;
        }
        Set(i, MYSQL_TYPE_LONGLONG, &ints[i], false);
    }
};

// A prepared statement with the values last bound to it; closed when it is not kept.
struct StmtGuard {
    MYSQL_STMT* st = nullptr;
    std::unique_ptr<BoundParams> bound;
    ~StmtGuard() {
        if (st) mysql_stmt_close(st);
    }
};

// Result buffers of one prepared statement, one slot per column.
struct BoundResult {
    struct Slot {
        union {
            long long i;
            double d;
            float f;
            MYSQL_TIME t;
        } v;
        std::unique_ptr<char[]> buf;
        unsigned long length = 0;
        my_bool isNull = 0;
        my_bool error = 0;
    };
    static constexpr unsigned long kMaxColumnBuffer = 16384;
    std::vector<MYSQL_BIND> binds;
    std::vector<Slot> cells;

    BoundResult(const MYSQL_FIELD* fields, const std::vector<Kind>& kinds) : binds(kinds.size()), cells(kinds.size()) {
        std::memset(binds.data(), 0, binds.size() * sizeof(MYSQL_BIND));
        for (size_t c = 0; c < kinds.size(); ++c) {
            MYSQL_BIND& b = binds[c];
            Slot& s = cells[c];
            std::memset(&s.v, 0, sizeof s.v);
            b.is_null = &s.isNull;
            b.length = &s.length;
            b.error = &s.error;
            switch (kinds[c]) {
            case Kind::Int: case Kind::UInt:
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &s.v.i;
                b.is_unsigned = kinds[c] == Kind::UInt;
                break;
            case Kind::Float:
                b.buffer_type = MYSQL_TYPE_FLOAT;
                b.buffer = &s.v.f;
                break;
            case Kind::Double:
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &s.v.d;
                break;
            case Kind::Date:
                b.buffer_type = MYSQL_TYPE_DATE;
                b.buffer = &s.v.t;
                break;
            case Kind::Time:
                b.buffer_type = MYSQL_TYPE_TIME;
                b.buffer = &s.v.t;
                break;
            case Kind::DateTime:
                b.buffer_type = MYSQL_TYPE_DATETIME;
                b.buffer = &s.v.t;
                break;
            case Kind::Text: case Kind::Bytes: case Kind::Bit: case Kind::Null: {
                // Room for the declared width up to a cap; a longer value is fetched whole.
                const unsigned long size = std::clamp<unsigned long>(fields[c].length, 1, kMaxColumnBuffer);
                s.buf.reset(new char[size]);
                b.buffer_type = kinds[c] == Kind::Text ? MYSQL_TYPE_STRING : MYSQL_TYPE_BLOB;
                b.buffer = s.buf.get();
                b.buffer_length = size;
                break;
            }
            }
        }
    }
};

void DecodeBound(QVariant& cell, Kind kind, unsigned decimals, LocalDateTimes& local, MYSQL_STMT* st,
                 unsigned column, BoundResult::Slot& s, MYSQL_BIND& b) {
    if (s.isNull) {
        cell = QVariant();
        return;
    }
    switch (kind) {
    case Kind::Int:
        cell = QVariant(static_cast<qlonglong>(s.v.i));
        return;
    case Kind::UInt:
        PutUnsigned(cell, static_cast<quint64>(s.v.i));
        return;
    case Kind::Float: {
        // The text protocol shows a FLOAT with its declared decimals or six digits: do the same,
        // so 1.1 arrives as 1.1 and not as 1.100000023841858.
        char buf[64];
        const int n = decimals < kNotFixedDecimals
                          ? std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(decimals), static_cast<double>(s.v.f))
                          : std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(s.v.f));
        double d = 0;
        std::from_chars(buf, buf + n, d);
        cell = QVariant(d);
        return;
    }
    case Kind::Double:
        cell = QVariant(s.v.d);
        return;
    case Kind::Date:
        PutDate(cell, s.v.t.year, s.v.t.month, s.v.t.day);
        return;
    case Kind::DateTime:
        PutDateTime(cell, local, s.v.t.year, s.v.t.month, s.v.t.day, s.v.t.hour, s.v.t.minute, s.v.t.second,
                    s.v.t.second_part);
        return;
    case Kind::Time:
        PutTime(cell, s.v.t.neg, static_cast<unsigned long>(s.v.t.hour) + s.v.t.day * 24ul, s.v.t.minute,
                s.v.t.second, s.v.t.second_part, decimals);
        return;
    case Kind::Text: case Kind::Bytes: case Kind::Bit: case Kind::Null: {
        const char* p = s.buf.get();
        std::vector<char> whole;
        if (s.length > b.buffer_length) {
            // Longer than the stored maximum said: fetch the whole value.
            whole.resize(s.length);
            MYSQL_BIND one;
            std::memset(&one, 0, sizeof one);
            unsigned long len = 0;
            one.buffer_type = b.buffer_type;
            one.buffer = whole.data();
            one.buffer_length = s.length;
            one.length = &len;
            if (mysql_stmt_fetch_column(st, &one, column, 0) != 0) throw ErrorOf(st);
            p = whole.data();
        }
        if (kind == Kind::Text) PutString(cell, QString::fromUtf8(p, static_cast<qsizetype>(s.length)));
        else if (kind == Kind::Bit) PutBits(cell, p, s.length);
        else PutBytes(cell, p, s.length);
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Connection definitions

struct DefRegistry {
    std::mutex mutex;
    QHash<QString, QPair<QString, ConnectionParams>> defs;  // key: lower-case name
};

DefRegistry& Registry() {
    static DefRegistry r;
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ConnectionParams

ConnectionParams ConnectionParams::FromText(const QString& text) {
    ConnectionParams p;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString name = line.left(eq).trimmed();
        if (name.isEmpty()) continue;
        p.SetValue(name, line.mid(eq + 1));
    }
    return p;
}

QString ConnectionParams::ToText() const {
    QStringList lines;
    lines.reserve(items_.size());
    for (const auto& [name, value] : items_) lines << name + QLatin1Char('=') + value;
    return lines.join(QLatin1Char('\n'));
}

QString ConnectionParams::Value(const QString& name) const {
    for (const auto& item : items_)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) return item.second;
    return {};
}

void ConnectionParams::SetValue(const QString& name, const QString& value) {
    for (auto& item : items_) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    }
    items_.append({name, value});
}

bool ConnectionParams::Has(const QString& name) const {
    for (const auto& item : items_)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void ConnectionParams::Remove(const QString& name) {
    items_.removeIf([&](const QPair<QString, QString>& item) {
        return item.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

QStringList ConnectionParams::Names() const {
    QStringList names;
    names.reserve(items_.size());
    for (const auto& item : items_) names << item.first;
    return names;
}

// ---------------------------------------------------------------------------------------------
// ConnectionDefs

void ConnectionDefs::Add(const QString& name, const ConnectionParams& params) {
    DefRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    r.defs.insert(name.toLower(), {name, params});
}

bool ConnectionDefs::Has(const QString& name) {
    DefRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    return r.defs.contains(name.toLower());
}

ConnectionParams ConnectionDefs::Get(const QString& name) {
    DefRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    auto it = r.defs.constFind(name.toLower());
    if (it == r.defs.constEnd()) throw DbError(QStringLiteral("Unknown connection definition \"%1\"").arg(name));
    return it->second;
}

void ConnectionDefs::Remove(const QString& name) {
    DefRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    r.defs.remove(name.toLower());
}

QStringList ConnectionDefs::Names() {
    DefRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    QStringList names;
    names.reserve(r.defs.size());
    for (const auto& def : r.defs) names << def.first;
    names.sort(Qt::CaseInsensitive);
    return names;
}

// ---------------------------------------------------------------------------------------------
// Connection

namespace {

// The leading words of a statement, upper-cased, past blanks, comments and opening parentheses.
class LeadingWords {
public:
    explicit LeadingWords(QStringView s) : s_(s) {}
    QString Next() {
        SkipBlank();
        const qsizetype start = i_;
        while (i_ < s_.size() && ((At(i_) >= 'a' && At(i_) <= 'z') || (At(i_) >= 'A' && At(i_) <= 'Z'))) ++i_;
        return s_.mid(start, i_ - start).toString().toUpper();
    }

private:
    char16_t At(qsizetype k) const { return k < s_.size() ? s_[k].unicode() : char16_t(0); }
    void SkipBlank() {
        const qsizetype n = s_.size();
        for (;;) {
            while (i_ < n && (At(i_) <= ' ' || At(i_) == '(')) ++i_;
            if (At(i_) == '/' && At(i_ + 1) == '*') {
                // "/*!...*/" and "/*M!...*/" are run by the server: not skipped as comments.
                if (At(i_ + 2) == '!' || At(i_ + 2) == 'M') return;
                i_ += 2;
                while (i_ < n && !(At(i_) == '*' && At(i_ + 1) == '/')) ++i_;
                i_ = i_ < n ? i_ + 2 : n;
            } else if (At(i_) == '#' || (At(i_) == '-' && At(i_ + 1) == '-')) {
                while (i_ < n && At(i_) != '\n') ++i_;
            } else {
                return;
            }
        }
    }
    QStringView s_;
    qsizetype i_ = 0;
};

bool OneOf(const QString& w, std::initializer_list<const char*> words) {
    for (const char* x : words)
        if (w == QLatin1String(x)) return true;
    return false;
}

// A statement whose effects the server undoes together when it refuses it, triggers and
// functions included: in autocommit nothing of it was committed. (A CALL or a compound
// statement commits each statement inside on its own.)
bool UndoneAsOne(QStringView s) {
    return OneOf(LeadingWords(s).Next(), {"INSERT", "UPDATE", "DELETE", "REPLACE", "SELECT"});
}

}  // namespace

bool StatementChangesNothing(QStringView s) {
    LeadingWords words(s);
    const QString first = words.Next();
    if (OneOf(first, {"SELECT", "SHOW", "DESCRIBE", "DESC", "USE"})) return true;
    // EXPLAIN ANALYZE runs its statement.
    if (first == QLatin1String("EXPLAIN")) return !OneOf(words.Next(), {"ANALYZE", "FORMAT"});
    if (first == QLatin1String("SET")) return !OneOf(words.Next(), {"GLOBAL", "PASSWORD", "PERSIST", "DEFAULT", "ROLE"});
    return false;
}

bool StatementReadsLinkState(QStringView s) {
    QString text;
    text.reserve(s.size());
    // Quoted text and comments are not looked at: an address such as 'a@b.nl' is no variable.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            for (++i; i < s.size() && s[i] != c; ++i)
                if (s[i] == u'\\') ++i;
            text += u' ';
        } else if (c == u'-' && i + 1 < s.size() && s[i + 1] == u'-') {
            while (i < s.size() && s[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*' && !(i + 2 < s.size() && (s[i + 2] == u'!' || s[i + 2] == u'M'))) {
            for (i += 2; i + 1 < s.size() && !(s[i] == u'*' && s[i + 1] == u'/'); ++i) {}
            ++i;
        } else {
            text += c.toUpper();
        }
    }
    if (text.contains(u'@')) return true;
    for (const char* f : {"LAST_INSERT_ID", "ROW_COUNT", "FOUND_ROWS"})
        if (text.contains(QLatin1String(f))) return true;
    return false;
}

namespace {

// What the process has sent, for benchmarks (see Sent()).
std::atomic<qint64>& SentStatements() {
    static std::atomic<qint64> n{0};
    return n;
}
std::atomic<qint64>& SentPrepares() {
    static std::atomic<qint64> n{0};
    return n;
}
void CountSent(qint64 statements, qint64 prepares) {
    if (statements) SentStatements().fetch_add(statements, std::memory_order_relaxed);
    if (prepares) SentPrepares().fetch_add(prepares, std::memory_order_relaxed);
}

// A statement of the text that changes the default database: a prepared statement keeps the
// database it was prepared in, so the link's prepared ones are closed.
bool SwitchesDatabase(const QByteArray& sql) {
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (i > 0 && sql[i - 1] != ';') continue;
        qsizetype j = i;
        while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j]))) ++j;
        if (j + 3 < sql.size() && std::toupper(static_cast<unsigned char>(sql[j])) == 'U' &&
            std::toupper(static_cast<unsigned char>(sql[j + 1])) == 'S' &&
            std::toupper(static_cast<unsigned char>(sql[j + 2])) == 'E' &&
            (std::isspace(static_cast<unsigned char>(sql[j + 3])) || sql[j + 3] == '`'))
            return true;
    }
    return false;
}

}  // namespace

struct Connection::ParamValues {
    const db::Params* named;                   // by name; or, when null:
    std::span<const QVariant* const> inOrder;  // one for each parameter, in the order of the text
};

struct Connection::Impl {
    MYSQL* m = nullptr;
    bool lost = false;            // the link was found lost; reconnect on next use when allowed
    bool sent = false;            // the running statement has gone to the server
    bool linkBound = false;       // the next statement reads the link's own state
    ConnectionParams openedWith;  // what Open() used, for reconnecting
    int zoneOffset = INT_MIN;     // the session's time_zone in seconds east of UTC, once set

    // The server's clock functions (curdate(), now()) count in the workstation's zone, as the
    // program's own dates do: a server in another zone (UTC) would otherwise have another "today"
    // an hour or two every night. Followed again when the zone's offset changes (summer time).
    void FollowLocalZone(const char* alsoSet = nullptr) {
        const int offset = QDateTime::currentDateTime().offsetFromUtc();
        if (!m || offset == zoneOffset) return;
        const int minutes = (offset < 0 ? -offset : offset) / 60;
        const QByteArray sql = QStringLiteral("SET time_zone = '%1%2:%3'")
                                   .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                   .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                   .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                                   .toLatin1();
        if (alsoSet) {
            const QByteArray both = sql + ", " + alsoSet;
            if (mysql_real_query(m, both.constData(), static_cast<unsigned long>(both.size())) == 0) {
                zoneOffset = offset;
                return;
            }
        }
        // An offset the server refuses leaves its own zone; nothing else depends on it.
        if (mysql_real_query(m, sql.constData(), static_cast<unsigned long>(sql.size())) == 0) zoneOffset = offset;
    }

    // A link just logged in. On a Galera node whose reads wait until it has applied what the
    // cluster committed before them (wsrep_sync_wait bit 1), updates and deletes wait too: a second
    // workstation's UPDATE on another node would otherwise miss the row the first one just
    // inserted, change nothing and succeed. Any other server keeps its own setting (one without
    // the variable refuses it, and then only the zone is set).
    void StartSession() {
        zoneOffset = INT_MIN;
        FollowLocalZone("SESSION wsrep_sync_wait = IF(@@global.wsrep_on AND @@global.wsrep_sync_wait & 1, "
                        "@@global.wsrep_sync_wait | 2, @@session.wsrep_sync_wait)");
    }

    // Statements prepared on this link, by their text, the most recently used first. Each is out
    // of the list while it runs, so one that failed half-way is closed, never used again.
    static constexpr size_t kMaxStatements = 64;
    struct Kept {
        QByteArray text;
        size_t hash;
        MYSQL_STMT* st;
        std::unique_ptr<BoundParams> bound;
    };
    using Statements = std::list<Kept>;
    Statements statements;
    QHash<StatementKey, Statements::iterator> statementByText;

    // The statement kept for text, with its binds; none when there is none.
    void TakeStatement(const ScannedSql& scanned, StmtGuard& into) {
        const auto it = statementByText.constFind(StatementKey{scanned.text, scanned.hash});
        if (it == statementByText.constEnd()) return;
        into.st = (*it)->st;
        into.bound = std::move((*it)->bound);
        statements.erase(*it);
        statementByText.erase(it);
    }
    void KeepStatement(const ScannedSql& scanned, StmtGuard& from) {
        statements.push_front({scanned.text, scanned.hash, from.st, std::move(from.bound)});
        from.st = nullptr;
        statementByText.insert(StatementKey{scanned.text, scanned.hash}, statements.begin());
        while (statements.size() > kMaxStatements) {
            statementByText.remove(StatementKey{statements.back().text, statements.back().hash});
            mysql_stmt_close(statements.back().st);
            statements.pop_back();
        }
    }

    // The scan of each text run lately: an editor's writes and reads are the same few texts
    // over and over. Not for long texts (scripts, inserts of many rows), which are seldom the same.
    static constexpr qsizetype kMaxScanned = 256;
    static constexpr qsizetype kMaxScannedLength = 4096;
    QHash<QString, ScannedSql> scannedBySql;
    // The last few texts also by the address of their characters, which spares hashing them: a
    // dataset gives the same string for each of its writes. A string kept here keeps its
    // characters, so another text is never at the same address while it is kept.
    struct RecentScan {
        QString sql;
        ScannedSql scanned;
    };
    std::array<RecentScan, 4> recentScans;
    size_t nextRecentScan = 0;
    ScannedSql Scanned(const QString& sql) {
        if (sql.size() > kMaxScannedLength) return ScanParameters(sql.toUtf8());
        for (const RecentScan& r : recentScans)
            if (r.sql.constData() == sql.constData() && r.sql.size() == sql.size() && !sql.isEmpty()) return r.scanned;
        RecentScan& slot = recentScans[nextRecentScan++ % recentScans.size()];
        const auto it = scannedBySql.constFind(sql);
        if (it != scannedBySql.constEnd()) {
            slot = {sql, *it};
            return *it;
        }
        if (scannedBySql.size() >= kMaxScanned) scannedBySql.clear();
        ScannedSql scanned = ScanParameters(sql.toUtf8());
        scannedBySql.insert(sql, scanned);
        slot = {sql, scanned};
        return scanned;
    }

    void CloseStatements() {
        for (Kept& k : statements) mysql_stmt_close(k.st);
        statements.clear();
        statementByText.clear();
    }

    void Drop() {
        // Closed after the link: they are then only freed, nothing goes to a server that may be gone.
        if (m) mysql_close(m);
        m = nullptr;
        CloseStatements();
    }

    void Connect(const ConnectionParams& p);
    bool PeerClosed() const;
    // Sends a statement without waiting for its result; a link the server closed meanwhile is lost.
    void SendOnly(const QByteArray& text);
    Result Run(const QString& sql, const ParamValues& params, RowStore* into = nullptr);
    Result RunText(const QByteArray& sql, RowStore* into);
    Result RunPrepared(const ScannedSql& scanned, const ParamValues& params, RowStore* into);
    Result RunPreparedOnce(const ScannedSql& scanned, const ParamValues& params, RowStore* into);
    Result RunAlone(const QString& sql, const ParamValues& params, RowStore* into, bool inTransaction);

    // In autocommit with no transaction open, as the server last told.
    bool Autocommitting() const {
        unsigned int status = 0;
        mariadb_get_infov(m, MARIADB_CONNECTION_SERVER_STATUS, &status);
        return (status & SERVER_STATUS_AUTOCOMMIT) && !(status & SERVER_STATUS_IN_TRANS);
    }
};

void Connection::Impl::Connect(const ConnectionParams& p) {
    const QString server = p.Value(QStringLiteral("Server")).trimmed();
    const QString database = p.Value(QStringLiteral("Database")).trimmed();
    const QString user = p.Value(QStringLiteral("User_Name"));
    const QString portText = p.Value(QStringLiteral("Port")).trimmed();
    unsigned int port = 3306;
    if (!portText.isEmpty()) {
        bool ok = false;
        port = portText.toUInt(&ok);
        if (!ok || port == 0 || port > 65535) throw DbError(QStringLiteral("Invalid value for Port: \"%1\"").arg(portText));
    }
    const QString where = QStringLiteral("%1@%2:%3/%4").arg(user, server.isEmpty() ? QStringLiteral("localhost") : server)
                              .arg(port).arg(database);
    QString charset = p.Value(QStringLiteral("CharacterSet")).trimmed().toLower();
    if (charset.isEmpty()) charset = QStringLiteral("utf8mb4");
    // Every text is decoded as UTF-8.
    if (charset != QLatin1String("utf8mb4") && charset != QLatin1String("utf8") && charset != QLatin1String("utf8mb3"))
        throw DbError(QStringLiteral("Unsupported CharacterSet \"%1\" (only utf8mb4)").arg(charset));
    const unsigned int connectTimeout = SecondsParam(p, "ConnectTimeout", 10);
    const unsigned int readTimeout = SecondsParam(p, "ReadTimeout", 0);
    const bool useSsl = !IsFalse(p.Value(QStringLiteral("UseSSL")));  // TLS unless switched off

    MYSQL* h = mysql_init(nullptr);
    if (!h) throw DbError(QStringLiteral("Out of memory opening a database connection"));
    auto fail = [&](const DbError& e) {
        mysql_close(h);
        throw e;
    };

    QByteArray ca, cert, key;
    if (useSsl) {
        // Certificate paths are relative to the working folder; the original's backslashes
        // become slashes.
        auto resolve = [&](const char* name, QByteArray& out) {
            QString path = p.Value(QLatin1String(name)).trimmed();
            if (path.isEmpty()) return;
            path.replace(QLatin1Char('\\'), QLatin1Char('/'));
            path = QDir::current().absoluteFilePath(path);
            if (!QFileInfo::exists(path))
                fail(DbError(QStringLiteral("Cannot connect to %1: %2 file not found: %3").arg(where, QLatin1String(name), path)));
            out = QFile::encodeName(path);
        };
        resolve("SSL_ca", ca);
        resolve("SSL_cert", cert);
        resolve("SSL_key", key);
        if (!ca.isEmpty()) mysql_optionsv(h, MYSQL_OPT_SSL_CA, ca.constData());
        if (!cert.isEmpty()) mysql_optionsv(h, MYSQL_OPT_SSL_CERT, cert.constData());
        if (!key.isEmpty()) mysql_optionsv(h, MYSQL_OPT_SSL_KEY, key.constData());
        my_bool on = 1;
        mysql_optionsv(h, MYSQL_OPT_SSL_ENFORCE, &on);
        mysql_optionsv(h, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    }
    // Always TCP: "localhost" would otherwise mean the local socket and ignore Port and TLS.
    unsigned int tcp = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(h, MYSQL_OPT_PROTOCOL, &tcp);
    const QByteArray cs = charset.toLatin1();
    mysql_optionsv(h, MYSQL_SET_CHARSET_NAME, cs.constData());
    mysql_optionsv(h, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    if (readTimeout > 0) mysql_optionsv(h, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    my_bool off = 0;
    mysql_optionsv(h, MYSQL_OPT_RECONNECT, &off);  // we reconnect ourselves, knowing about transactions
    unsigned int noInfile = 0;
    mysql_optionsv(h, MYSQL_OPT_LOCAL_INFILE, &noInfile);

    const QByteArray host = server.toUtf8(), u = user.toUtf8(), pw = p.Value(QStringLiteral("Password")).toUtf8(),
                     db = database.toUtf8();
    if (!mysql_real_connect(h, server.isEmpty() ? nullptr : host.constData(), u.constData(), pw.constData(),
                            database.isEmpty() ? nullptr : db.constData(), port, nullptr,
                            CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS))
        fail(ConnectError(h, where));
    unsigned int status = 0;
    mariadb_get_infov(h, MARIADB_CONNECTION_SERVER_STATUS, &status);
    if (!(status & SERVER_STATUS_AUTOCOMMIT) && mysql_autocommit(h, 1) != 0)
        fail(ConnectError(h, where));
    m = h;
    lost = false;
    StartSession();
}

// True when the server has closed its end of an idle link (a restart, a KILL, a time-out): a
// statement sent now would fail, and for a write nobody could tell whether it ran.
void Connection::Impl::SendOnly(const QByteArray& text) {
    // A link the server closed meanwhile took the transaction with it.
    if (PeerClosed())
        throw DbError(QStringLiteral("The connection to the database server was lost"), CR_SERVER_GONE_ERROR,
                      QStringLiteral("HY000"));
    sent = true;
    CountSent(1, 0);
    if (mysql_send_query(m, text.constData(), static_cast<unsigned long>(text.size())) != 0) throw ErrorOf(m);
}

bool Connection::Impl::PeerClosed() const {
    if (!m) return false;
    const int fd = static_cast<int>(mysql_get_socket(m));
    if (fd < 0) return false;
    pollfd p{};
    p.fd = fd;
    p.events = POLLIN;
#ifdef POLLRDHUP
    p.events |= POLLRDHUP;
#endif
    if (::poll(&p, 1, 0) <= 0) return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
#ifdef POLLRDHUP
    if (p.revents & POLLRDHUP) return true;
#endif
    if (p.revents & POLLIN) {
        // Bytes of an idle link may be TLS housekeeping; only the end of the stream tells.
        char c;
        return ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }
    return false;
}

Result Connection::Impl::Run(const QString& sql, const ParamValues& params, RowStore* into) {
    const ScannedSql scanned = Scanned(sql);
    if (!params.named && params.inOrder.size() != static_cast<size_t>(scanned.names.size()))
        throw DbError(QStringLiteral("The statement has %1 parameters, %2 values were given")
                          .arg(scanned.names.size()).arg(params.inOrder.size()));
    if (scanned.names.isEmpty()) return RunText(scanned.text, into);
    return RunPrepared(scanned, params, into);
}

// A statement refused as a deadlock's victim (on a cluster: one that lost certification to another
// node's commit) while the session was in autocommit has been undone alone, so it runs once more.
// Only 1213: a lock wait that ran out (1205) waited already as long as the server allows. Inside
// a transaction the whole was rolled back, and only the whole may run again.
Result Connection::Impl::RunAlone(const QString& sql, const ParamValues& params, RowStore* into, bool inTransaction) {
    const bool alone = !inTransaction && Autocommitting() && UndoneAsOne(sql);
    try {
        return Run(sql, params, into);
    } catch (const DbError& e) {
        if (!alone || e.Code() != 1213) throw;
    }
    return Run(sql, params, into);
}

namespace {

void ResetStore(RowStore* into, const QVector<ColumnInfo>& columns) {
    if (!into) return;
    QVector<FieldType> types;
    types.reserve(columns.size());
    for (const ColumnInfo& c : columns) types << c.type;
    into->Reset(types);
}

}  // namespace

Result Connection::Impl::RunText(const QByteArray& sql, RowStore* into) {
    sent = true;
    if (into) into->Clear();
    if (SwitchesDatabase(sql)) CloseStatements();
    CountSent(1, 0);
    if (mysql_real_query(m, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) throw ErrorOf(m);
    Result r;
    // Rows are decoded while the server is still sending them; all of them are in the Result
    // when Execute returns, so callers see a fully buffered result either way.
    ResGuard res{mysql_use_result(m)};
    if (res.res) {
        const unsigned int n = mysql_num_fields(res.res);
        const MYSQL_FIELD* fields = mysql_fetch_fields(res.res);
        std::vector<Kind> kinds(n);
        std::vector<unsigned> decimals(n);
        r.columns.reserve(n);
        for (unsigned c = 0; c < n; ++c) {
            r.columns.append(ColumnOf(fields[c]));
            kinds[c] = KindOf(fields[c]);
            decimals[c] = fields[c].decimals;
        }
        r.hasResultSet = true;
        LocalDateTimes local;
        if (into) {
            ResetStore(into, r.columns);
            std::vector<FieldType> types(n);
            for (unsigned c = 0; c < n; ++c) types[c] = r.columns[c].type;
            while (MYSQL_ROW row = mysql_fetch_row(res.res)) {
                const unsigned long* lengths = mysql_fetch_lengths(res.res);
                StoreCell* out = into->AppendRow();
                for (unsigned c = 0; c < n; ++c)
                    if (row[c]) DecodeTextInto(*into, out[c], kinds[c], types[c], decimals[c], local, row[c], lengths[c]);
            }
            into->Squeeze();
        } else {
            while (MYSQL_ROW row = mysql_fetch_row(res.res)) {
                const unsigned long* lengths = mysql_fetch_lengths(res.res);
                QVector<QVariant> cells(n);
                QVariant* out = cells.data();
                for (unsigned c = 0; c < n; ++c)
                    if (row[c]) DecodeText(out[c], kinds[c], decimals[c], local, row[c], lengths[c]);
                r.rows.append(std::move(cells));
            }
        }
        if (mysql_errno(m) != 0) throw ErrorOf(m);  // the link broke mid-result
        r.affectedRows = into ? into->RowCount() : r.rows.size();
    } else if (mysql_field_count(m) != 0) {
        throw ErrorOf(m);  // a result set was due but could not be read
    } else {
        r.affectedRows = static_cast<qint64>(mysql_affected_rows(m));
        r.insertId = static_cast<qint64>(mysql_insert_id(m));
    }
    // Further results (a CALL's status, more sets) are read and dropped.
    while (mysql_more_results(m)) {
        if (mysql_next_result(m) > 0) throw ErrorOf(m);
        if (MYSQL_RES* more = mysql_use_result(m)) mysql_free_result(more);  // frees unread rows too
        else if (mysql_field_count(m) != 0) throw ErrorOf(m);
    }
    return r;
}

Result Connection::Impl::RunPrepared(const ScannedSql& scanned, const ParamValues& params, RowStore* into) {
    const bool kept = statementByText.contains(StatementKey{scanned.text, scanned.hash});
    try {
        return RunPreparedOnce(scanned, params, into);
    } catch (const DbError& e) {
        // A kept read may meet a table whose columns changed since it was prepared, which the
        // client library's description of its result no longer fits: it is prepared anew, once.
        // Only reads are kept when they give rows, so running it again changes nothing. A
        // refusal for another transaction's sake is never run past: a deadlock (or a cluster
        // node's abort for another node's commit) has rolled back the whole transaction, and a
        // second run would go on outside it as if nothing had happened.
        if (!kept || e.IsConnectionLost() || e.IsConflict() || !StatementChangesNothing(QString::fromUtf8(scanned.text)))
            throw;
    }
    return RunPreparedOnce(scanned, params, into);
}

namespace {

// Values given once each in the order of the text (as the datasets give them) bind as they come;
// otherwise by name, case-insensitive without the colon, a later value of the same name winning.
void BindValues(BoundParams& bound, const ScannedSql& scanned, const Connection::ParamValues& values) {
    const size_t count = static_cast<size_t>(scanned.names.size());
    if (!values.named) {  // as many as there are parameters (Run)
        for (size_t i = 0; i < count; ++i) bound.Bind(i, *values.inOrder[i], scanned.names[static_cast<qsizetype>(i)]);
        return;
    }
    const db::Params& params = *values.named;
    auto bareName = [](const QString& name) { return name.startsWith(QLatin1Char(':')) ? QStringView(name).mid(1) : QStringView(name); };
    bool inOrder = params.size() == static_cast<qsizetype>(count);
    for (qsizetype i = 0; inOrder && i < params.size(); ++i)
        inOrder = bareName(params[i].first) == scanned.names[i] ||
                  bareName(params[i].first).compare(scanned.names[i], Qt::CaseInsensitive) == 0;
    if (inOrder) {
        for (size_t i = 0; i < count; ++i) bound.Bind(i, params[static_cast<qsizetype>(i)].second, scanned.names[static_cast<qsizetype>(i)]);
        return;
    }
    QHash<QString, qsizetype> byName;
    byName.reserve(params.size());
    for (qsizetype i = 0; i < params.size(); ++i) byName.insert(bareName(params[i].first).toString().toLower(), i);
    for (size_t i = 0; i < count; ++i) {
        const QString& name = scanned.names[static_cast<qsizetype>(i)];
        auto it = byName.constFind(name.toLower());
        if (it == byName.constEnd()) throw DbError(QStringLiteral("No value given for parameter :%1").arg(name));
        bound.Bind(i, params[*it].second, name);
    }
}

}  // namespace

Result Connection::Impl::RunPreparedOnce(const ScannedSql& scanned, const ParamValues& params, RowStore* into) {
    if (into) into->Clear();
    const size_t count = static_cast<size_t>(scanned.names.size());
    StmtGuard st;
    TakeStatement(scanned, st);
    if (st.st) {
        try {
            BindValues(*st.bound, scanned, params);
        } catch (const DbError&) {
            KeepStatement(scanned, st);  // nothing went out; bound afresh next time
            throw;
        }
    } else {
        st.bound = std::make_unique<BoundParams>(count);
        BindValues(*st.bound, scanned, params);
        st.st = mysql_stmt_init(m);
        if (!st.st) throw ErrorOf(m);
        CountSent(0, 1);
        if (mysql_stmt_prepare(st.st, scanned.text.constData(), static_cast<unsigned long>(scanned.text.size())) != 0)
            throw ErrorOf(st.st);
        if (mysql_stmt_param_count(st.st) != count)
            throw DbError(QStringLiteral("The statement has %1 parameter markers, %2 named parameters were found")
                              .arg(mysql_stmt_param_count(st.st)).arg(count));
    }
    BoundParams& bound = *st.bound;
    if (count > 0 && bound.changed) {
        if (mysql_stmt_bind_param(st.st, bound.binds.data()) != 0) throw ErrorOf(st.st);
        bound.changed = false;
    }
    sent = true;
    CountSent(1, 0);
    const int executed = mysql_stmt_execute(st.st);
    bound.ReleaseLarge();
    if (executed != 0) throw ErrorOf(st.st);

    Result r;
    ResGuard meta{mysql_stmt_result_metadata(st.st)};
    if (meta.res) {
        // Fetched row by row as they arrive (as the text protocol): see RunText.
        const unsigned int n = mysql_num_fields(meta.res);
        const MYSQL_FIELD* fields = mysql_fetch_fields(meta.res);
        std::vector<Kind> kinds(n);
        r.columns.reserve(n);
        for (unsigned c = 0; c < n; ++c) {
            r.columns.append(ColumnOf(fields[c]));
            kinds[c] = KindOf(fields[c]);
        }
        BoundResult out(fields, kinds);
        if (n > 0 && mysql_stmt_bind_result(st.st, out.binds.data()) != 0) throw ErrorOf(st.st);
        r.hasResultSet = true;
        LocalDateTimes local;
        ResetStore(into, r.columns);
        for (;;) {
            const int rc = mysql_stmt_fetch(st.st);  // 0, MYSQL_DATA_TRUNCATED (long values), or the end
            if (rc == MYSQL_NO_DATA) break;
            if (rc == 1) throw ErrorOf(st.st);
            if (into) {
                StoreCell* cell = into->AppendRow();
                for (unsigned c = 0; c < n; ++c) {
                    BoundResult::Slot& slot = out.cells[c];
                    if (slot.isNull) continue;
                    if (kinds[c] == Kind::DateTime) {
                        // Local wall-clock time as the server sends it, as the text protocol does.
                        const MYSQL_TIME& t = slot.v.t;
                        RowStore::SetDateTime(cell[c], QDate(static_cast<int>(t.year), static_cast<int>(t.month), static_cast<int>(t.day)),
                                              QTime(static_cast<int>(t.hour), static_cast<int>(t.minute),
                                                    static_cast<int>(t.second), static_cast<int>(t.second_part / 1000)));
                        continue;
                    }
                    QVariant v;
                    DecodeBound(v, kinds[c], fields[c].decimals, local, st.st, c, slot, out.binds[c]);
                    if (v.isValid()) into->SetValue(cell[c], v, r.columns[c].type);
                }
            } else {
                QVector<QVariant> cells(n);
                QVariant* cell = cells.data();
                for (unsigned c = 0; c < n; ++c)
                    DecodeBound(cell[c], kinds[c], fields[c].decimals, local, st.st, c, out.cells[c], out.binds[c]);
                r.rows.append(std::move(cells));
            }
        }
        if (into) into->Squeeze();
        r.affectedRows = into ? into->RowCount() : r.rows.size();
        mysql_stmt_free_result(st.st);
    } else {
        if (mysql_stmt_errno(st.st) != 0) throw ErrorOf(st.st);
        r.affectedRows = static_cast<qint64>(mysql_stmt_affected_rows(st.st));
        r.insertId = static_cast<qint64>(mysql_stmt_insert_id(st.st));
    }
    while (mysql_stmt_more_results(st.st)) {
        const int rc = mysql_stmt_next_result(st.st);
        if (rc > 0) throw ErrorOf(st.st);
        if (rc < 0) break;
        if (mysql_stmt_field_count(st.st) > 0) {
            if (mysql_stmt_store_result(st.st) != 0) throw ErrorOf(st.st);
            mysql_stmt_free_result(st.st);
        }
    }
    // A statement that gives rows and may change data (a CALL) is never run twice, so not kept.
    if (!r.hasResultSet || StatementChangesNothing(QString::fromUtf8(scanned.text))) {
        KeepStatement(scanned, st);
    }
    return r;
}

namespace {
void Forget(const Connection* c);
}  // namespace

// The client library (and with it OpenSSL, which reads its configuration) starts with the first
// use of a link, on the thread that makes it: at the program's start that is the thread that
// connects while the login shows.
Connection::Connection() : d(std::make_unique<Impl>()) { InitProcessSettings(); }

Connection::~Connection() {
    // A link never made asks nothing of the client library, so this never throws.
    if (d->m) EnsureThread();
    d->Drop();
    Forget(this);
}

bool Connection::IsOpen() const { return d->m != nullptr; }

void* Connection::Handle() const { return d->m; }

bool Connection::Report(const DbError& e) {
    if (e.IsConflict()) ++conflicts_;
    bool suppress = false;
    if (errorHook_) errorHook_(e, &suppress);
    return suppress;
}

void Connection::Open() {
    EnsureThread();
    if (d->m) return;
    try {
        if (!defName_.isEmpty() && ConnectionDefs::Has(defName_)) {
            const ConnectionParams def = ConnectionDefs::Get(defName_);
            for (const QString& name : def.Names()) params_.SetValue(name, def.Value(name));
        }
        d->Connect(params_);
        d->openedWith = params_;
        inTransaction_ = false;
    } catch (const DbError& e) {
        if (!Report(e)) throw;
    }
}

namespace {

// Two parameter sets that would make the same TLS link to the same server: what a change of
// login keeps.
bool SameLink(const ConnectionParams& a, const ConnectionParams& b) {
    for (const char* name : {"Server", "Port", "SSL_ca", "SSL_cert", "SSL_key"}) {
        const QString key = QLatin1String(name);
        if (a.Value(key).trimmed() != b.Value(key).trimmed()) return false;
    }
    // As Connect reads them: a value left out is its default.
    const auto charset = [](const ConnectionParams& p) {
        const QString c = p.Value(QStringLiteral("CharacterSet")).trimmed().toLower();
        return c.isEmpty() ? QStringLiteral("utf8mb4") : c;
    };
    return IsFalse(a.Value(QStringLiteral("UseSSL"))) == IsFalse(b.Value(QStringLiteral("UseSSL"))) &&
           charset(a) == charset(b) &&
           SecondsParam(a, "ConnectTimeout", 10) == SecondsParam(b, "ConnectTimeout", 10) &&
           SecondsParam(a, "ReadTimeout", 0) == SecondsParam(b, "ReadTimeout", 0);
}

}  // namespace

void Connection::OpenOver(Connection& other) {
    EnsureThread();
    if (d->m) {
        other.Close();
        return;
    }
    if (!defName_.isEmpty() && ConnectionDefs::Has(defName_)) {
        const ConnectionParams def = ConnectionDefs::Get(defName_);
        for (const QString& name : def.Names()) params_.SetValue(name, def.Value(name));
    }
    if (!other.d->m || other.inTransaction_ || other.pendingCommit_ || other.pendingStatement_ || !SameLink(other.d->openedWith, params_)) {
        other.Close();
        Open();
        return;
    }
    // The statements prepared for the other login go with it; the link itself is kept.
    MYSQL* h = other.d->m;
    other.d->CloseStatements();
    other.d->m = nullptr;
    other.Close();
    try {
        const QString user = params_.Value(QStringLiteral("User_Name"));
        const QString database = params_.Value(QStringLiteral("Database")).trimmed();
        const QByteArray u = user.toUtf8(), pw = params_.Value(QStringLiteral("Password")).toUtf8(),
                         db = database.toUtf8();
        const QString where = QStringLiteral("%1@%2:%3/%4")
                                  .arg(user, params_.Value(QStringLiteral("Server")).trimmed(),
                                       params_.Value(QStringLiteral("Port")).trimmed(), database);
        if (mysql_change_user(h, u.constData(), pw.constData(), database.isEmpty() ? nullptr : db.constData()) != 0) {
            const DbError e = ConnectError(h, where);
            mysql_close(h);
            throw e;
        }
        unsigned int status = 0;
        mariadb_get_infov(h, MARIADB_CONNECTION_SERVER_STATUS, &status);
        if (!(status & SERVER_STATUS_AUTOCOMMIT) && mysql_autocommit(h, 1) != 0) {
            const DbError e = ConnectError(h, where);
            mysql_close(h);
            throw e;
        }
        d->m = h;
        d->lost = false;
        d->StartSession();
        d->openedWith = params_;
        inTransaction_ = false;
    } catch (const DbError& e) {
        if (!Report(e)) throw;
    }
}

void Connection::Close() {
    // Closing a link never made asks nothing of the client library.
    if (d->m) EnsureThread();
    // A commit or statement still to come is dropped with the link: the server rolls it back.
    pendingCommit_ = false;
    pendingStatement_ = false;
    d->Drop();
    d->lost = false;
    inTransaction_ = false;
    Forget(this);
}

void Connection::LinkLost() {
    d->Drop();
    d->lost = true;
    if (lostHook_) lostHook_();
}

void Connection::Reconnect(const DbError& cause) {
    try {
        d->Connect(d->openedWith);
    } catch (const DbError& e) {
        // Keep the lost-link code, so callers still see IsConnectionLost().
        throw DbError(cause.Message() + QStringLiteral("; reconnecting failed: ") + e.Message(), cause.Code(),
                      cause.SqlState());
    }
}

template <class F>
auto Connection::WithLink(bool rerunnable, F&& work) -> decltype(work()) {
    const bool linkBound = d->linkBound;
    d->linkBound = false;
    // A link the server closed while it was idle is replaced before anything is sent on it.
    if (d->m && (!rerunnable || linkBound) && d->PeerClosed()) LinkLost();
    if (!d->m) {
        if (!d->lost) throw NotOpen();
        const DbError gone(QStringLiteral("The connection to the database server was lost"), CR_SERVER_GONE_ERROR, QStringLiteral("HY000"));
        if (!autoReconnect_ || inTransaction_ || linkBound) throw gone;
        Reconnect(gone);
    }
    // Not before a statement that reads the link's own state of the one before it.
    if (!linkBound) d->FollowLocalZone();
    d->sent = false;
    try {
        return work();
    } catch (const DbError& e) {
        if (!e.IsConnectionLost()) throw;
        LinkLost();
        // A transaction's work is gone with the link: never carry on outside it unnoticed.
        if (!autoReconnect_ || inTransaction_ || linkBound) throw;
        // A statement that may have changed data before the link broke is never sent again:
        // the caller hears of the failure and may try again knowing that.
        if (d->sent && !rerunnable) throw;
        Reconnect(e);
    }
    d->sent = false;
    return work();
}

namespace {

// The result of a statement whose error the error hook took: marked failed, so no caller can take
// it for a statement that ran.
Result Swallowed(const DbError& e) {
    Result r;
    r.failed = true;
    r.error = e.Message();
    r.errorCode = e.Code();
    return r;
}

}  // namespace

namespace {

// The insert id of each connection, from its statements' own results.
struct InsertIdState {
    qint64 id = 0;
    bool unknown = false;
};
std::mutex& InsertIdMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<const Connection*, InsertIdState>& InsertIds() {
    static std::unordered_map<const Connection*, InsertIdState> ids;
    return ids;
}

// An INSERT or REPLACE statement (its first word).
bool StatementInserts(QStringView sql) {
    qsizetype i = 0;
    while (i < sql.size() && (sql[i].isSpace() || sql[i] == u'(')) ++i;
    const QStringView rest = sql.mid(i);
    return rest.startsWith(u"insert", Qt::CaseInsensitive) || rest.startsWith(u"replace", Qt::CaseInsensitive);
}

void Track(const Connection* c, const QString& sql, const Result& r) {
    // An insert that inserted nothing (an INSERT ... SELECT of no rows, INSERT IGNORE of a
    // duplicate) gave no key: an earlier insert's key must not pass for its own.
    if (r.insertId == 0 && !StatementInserts(sql)) return;
    std::lock_guard lock(InsertIdMutex());
    InsertIds()[c] = {r.insertId, false};
}

void TrackLost(const Connection* c, const DbError& e) {
    if (!e.IsConnectionLost()) return;
    std::lock_guard lock(InsertIdMutex());
    InsertIds()[c] = {0, true};
}

void Forget(const Connection* c) {
    std::lock_guard lock(InsertIdMutex());
    InsertIds().erase(c);
}

}  // namespace

SentCounts Sent() { return {SentStatements().load(), SentPrepares().load()}; }

qint64 LastInsertId(const Connection& connection) {
    std::lock_guard lock(InsertIdMutex());
    const auto it = InsertIds().find(&connection);
    return it == InsertIds().end() ? 0 : it->second.id;
}

bool InsertIdUnknown(const Connection& connection) {
    std::lock_guard lock(InsertIdMutex());
    const auto it = InsertIds().find(&connection);
    return it != InsertIds().end() && it->second.unknown;
}

Result Connection::Execute(const QString& sql, const db::Params& params) { return Run(sql, ParamValues{&params, {}}, nullptr); }

Result Connection::Execute(const QString& sql, const db::Params& params, RowStore& store) {
    return Run(sql, ParamValues{&params, {}}, &store);
}

Result Connection::Execute(const QString& sql, std::span<const QVariant* const> values) {
    return Run(sql, ParamValues{nullptr, values}, nullptr);
}

Result Connection::Run(const QString& sql, const ParamValues& params, RowStore* store) {
    EnsureThread();
    FinishPending();
    const bool reads = StatementChangesNothing(sql);
    try {
        // A write runs on its own result; a read of the link's state stays on its link.
        const bool bound = reads && StatementReadsLinkState(sql);
        d->linkBound = bound;
        Result r = WithLink(reads && !bound, [&] { return d->RunAlone(sql, params, store, inTransaction_); });
        Track(this, sql, r);
        return r;
    } catch (const DbError& e) {
        // A write lost with its link may have inserted a row whose key nobody heard.
        if (!reads) TrackLost(this, e);
        if (store) store->Clear();
        RolledBackByServer(e);
        if (!Report(e)) throw;
        return Swallowed(e);
    }
}

void Connection::Ping() {
    EnsureThread();
    FinishPending();
    try {
        WithLink(true, [&] {
            if (mysql_ping(d->m) != 0) throw ErrorOf(d->m);
        });
    } catch (const DbError& e) {
        if (!Report(e)) throw;
    }
}

void Connection::StartTransaction() {
    EnsureThread();
    FinishPending();
    try {
        if (inTransaction_) throw DbError(QStringLiteral("A transaction is already active"));
        // An explicit start, autocommit left on: a Galera node certifies what it began; a
        // transaction begun by autocommit=0 and then rolled back to a savepoint was replicated
        // as if nothing had been undone.
        WithLink(true, [&] {
            CountSent(1, 0);
            static const char kStart[] = "START TRANSACTION";
            if (mysql_real_query(d->m, kStart, sizeof kStart - 1) != 0) throw ErrorOf(d->m);
        });
        inTransaction_ = true;
        failed_ = false;
    } catch (const DbError& e) {
        if (!Report(e)) throw;
    }
}

void Connection::JoinTransaction() {
    if (!inTransaction_) throw DbError(QStringLiteral("No transaction is active to join"));
    ++joined_;
}

void Connection::LeaveTransaction() {
    if (joined_ > 0) --joined_;
}

void Connection::Commit() {
    EnsureThread();
    FinishPending();
    if (!inTransaction_) return;
    if (failed_ && joined_ == 0) {
        // Nothing is committed: never given to the error hook to swallow, so that no caller takes
        // the end of work the server (or a part) rolled back for a commit.
        RollbackWhole();
        throw DbError(QStringLiteral("The transaction was rolled back inside; nothing was committed"));
    }
    try {
        if (joined_ > 0) {
            // Half of a part's work would be committed with the rest.
            failed_ = true;
            throw DbError(QStringLiteral("A transaction inside is still open; nothing was committed"));
        }
        if (!d->m) {
            inTransaction_ = false;
            throw DbError(QStringLiteral("The connection was lost inside the transaction; nothing was committed"),
                          CR_SERVER_GONE_ERROR, QStringLiteral("HY000"));
        }
        CountSent(1, 0);
        if (mysql_commit(d->m) != 0) {
            const DbError e = ErrorOf(d->m);
            if (e.IsConnectionLost()) {
                inTransaction_ = false;
                LinkLost();
            }
            throw e;  // otherwise still inside the transaction: the caller rolls back
        }
        inTransaction_ = false;
    } catch (const DbError& e) {
        if (!Report(e)) throw;
    }
}

void Connection::Rollback() {
    EnsureThread();
    if (pendingStatement_) {
        try {
            FinishPending();
        } catch (const DbError&) {
            // Undone with the rest; the sender hears it from Settle.
        }
    }
    FinishPending();
    if (!inTransaction_) return;
    if (joined_ > 0) {
        // Only a part gave up: the transaction stays open, so what the outer work still writes goes
        // with the rollback of the whole instead of committing statement by statement.
        failed_ = true;
        return;
    }
    RollbackWhole();
}

void Connection::RollbackWhole() {
    inTransaction_ = false;
    failed_ = false;
    // With the link gone the server has dropped the work already: that is the rollback.
    if (!d->m) return;
    CountSent(1, 0);
    if (mysql_rollback(d->m) != 0) DropAfterTransaction();
}

void Connection::RolledBackByServer(const DbError& e) {
    // A deadlock's victim, or on a Galera cluster a transaction aborted for another node's commit
    // of the same rows, has been rolled back whole by the server, and the session is back in
    // autocommit: what the caller still sends would commit statement by statement, and COMMIT
    // would commit nothing and succeed. The whole is marked failed, and a new transaction holds
    // whatever comes until the outermost one rolls back. (A lock wait that ran out, 1205, undoes
    // only its statement.)
    if (!inTransaction_ || e.Code() != 1213 || !d->m) return;
    failed_ = true;
    CountSent(1, 0);
    static const char kStart[] = "START TRANSACTION";
    if (mysql_real_query(d->m, kStart, sizeof kStart - 1) != 0) DropAfterTransaction();
}

void Connection::DropAfterTransaction() {
    // The session may be left inside the transaction: closing the link lets the server discard
    // any open work, and the next statement gets a fresh link (as after a lost connection).
    const bool wasLost = ErrorOf(d->m).IsConnectionLost();
    d->Drop();
    d->lost = true;
    if (wasLost && lostHook_) lostHook_();
}

void Connection::CommitAfter(const QString& sql) {
    EnsureThread();
    Settle();
    if (!inTransaction_ || joined_ > 0 || failed_ || !d->m) {
        try {
            Execute(sql);
            Commit();
        } catch (...) {
            // Nothing of the outermost transaction stays open behind a failure.
            if (inTransaction_ && joined_ == 0) RollbackWhole();
            throw;
        }
        return;
    }
    const QByteArray text = sql.toUtf8();
    try {
        d->SendOnly(text);
    } catch (const DbError& e) {
        EndFailedTransaction(e);
        throw;
    }
    pendingCommit_ = true;
}

void Connection::EndFailedTransaction(const DbError& e) {
    if (e.IsConnectionLost()) {
        // The server dropped the work with the link.
        inTransaction_ = false;
        failed_ = false;
        LinkLost();
    } else {
        RollbackWhole();
    }
}

bool Connection::SendAhead(const QString& sql) {
    EnsureThread();
    FinishPending();
    if (!inTransaction_ || failed_ || !d->m) return !Execute(sql).failed;
    const QByteArray text = sql.toUtf8();
    try {
        d->SendOnly(text);
    } catch (const DbError& e) {
        TrackLost(this, e);
        if (e.IsConnectionLost()) LinkLost();
        else failed_ = true;
        if (!Report(e)) throw;
        return false;
    }
    pendingSql_ = sql;
    pendingStatement_ = true;
    return true;
}

void Connection::FinishStatement() {
    pendingStatement_ = false;
    const auto fail = [&](const DbError& e) {
        if (e.IsConflict()) ++conflicts_;
        TrackLost(this, e);
        if (e.IsConnectionLost()) {
            // As after any lost link inside a transaction: open until Rollback, so nothing after
            // it runs outside it.
            LinkLost();
        } else {
            failed_ = true;
            RolledBackByServer(e);
        }
        pendingError_ = std::make_unique<DbError>(e);
        throw e;
    };
    if (mysql_read_query_result(d->m) != 0) fail(ErrorOf(d->m));
    Result r;
    r.insertId = qint64(mysql_insert_id(d->m));
    if (mysql_field_count(d->m) != 0) {
        if (MYSQL_RES* res = mysql_store_result(d->m)) mysql_free_result(res);
    }
    while (mysql_more_results(d->m)) {
        if (mysql_next_result(d->m) > 0) fail(ErrorOf(d->m));
        if (MYSQL_RES* more = mysql_use_result(d->m)) mysql_free_result(more);
    }
    Track(this, pendingSql_, r);
}

void Connection::FinishPending() {
    if (pendingStatement_) FinishStatement();
    if (!pendingCommit_) return;
    pendingCommit_ = false;
    const auto fail = [&](const DbError& e) {
        if (e.IsConflict()) ++conflicts_;
        EndFailedTransaction(e);
        pendingError_ = std::make_unique<DbError>(e);
        throw e;
    };
    if (mysql_read_query_result(d->m) != 0) fail(ErrorOf(d->m));
    // An update gives no rows; anything else it gave is read and dropped.
    if (mysql_field_count(d->m) != 0) {
        if (MYSQL_RES* res = mysql_store_result(d->m)) mysql_free_result(res);
    }
    while (mysql_more_results(d->m)) {
        if (mysql_next_result(d->m) > 0) fail(ErrorOf(d->m));
        if (MYSQL_RES* more = mysql_use_result(d->m)) mysql_free_result(more);
    }
    CountSent(1, 0);
    if (mysql_commit(d->m) != 0) fail(ErrorOf(d->m));
    inTransaction_ = false;
}

void Connection::Settle() {
    EnsureThread();
    if (pendingCommit_ || pendingStatement_) {
        try {
            FinishPending();
        } catch (...) {
            // Heard here by the one who deferred: not thrown again.
            pendingError_.reset();
            throw;
        }
    }
    if (pendingError_) {
        const DbError e = *pendingError_;
        pendingError_.reset();
        throw e;
    }
}

QString Connection::QuoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

}  // namespace db
