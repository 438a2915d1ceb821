// RowStore: the rows of a dataset as one flat block of typed cells, their texts in one block of
// bytes (Latin-1 when every character fits, else UTF-16); values of other kinds kept aside as
// QVariant.
//
// Internal to the datasets. Cells are 16 bytes: integers, doubles, decimals as mantissa and scale,
// dates, times, DATETIME as wall-clock day and milliseconds. Text is Latin-1 as the server's ASCII
// bytes arrive, UTF-16 where a character does not fit, read as a QString or compared in place as
// QString compares. A block past 256 KiB is a mapping of its own that grows by mremap without
// copying; freed ones (up to 64 MiB) are kept for the next result, and db::InitProcess keeps blocks
// under 32 MiB on the heap. A DATETIME cell becomes a local QDateTime through LocalDateTimes.
#pragma once

#include "platform/db/connection.h"

#include <QDate>
#include <QDateTime>
#include <QAnyStringView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace db {

// One cell. What v holds depends on the tag.
struct StoreCell {
    enum Tag : quint8 {
        Null,
        Int,          // v: the value
        Double,       // v: the bits of the double
        Text,         // v: byte offset in the text block, aux: length in characters, | kWide for UTF-16
        Decimal,      // v: mantissa, aux: scale ("-12.50": -1250, 2)
        DecimalText,  // a decimal that is not a plain number text: as Text
        Date,         // v: Julian day
        Time,         // v: milliseconds since midnight
        DateTime,     // v: Julian day << 32 | milliseconds since midnight (local wall-clock time)
        Variant,      // v: index of the value kept aside
    };
    // In aux of a text: its characters are UTF-16 code units, not Latin-1 bytes.
    static constexpr quint32 kWide = 0x80000000u;
    qint64 v = 0;
    quint32 aux = 0;
    Tag tag = Null;
};

class RowStore {
public:
    RowStore() = default;
    ~RowStore();
    RowStore(RowStore&& other) noexcept;
    RowStore& operator=(RowStore&& other) noexcept;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Empties the store and sets its columns.
    void Reset(const QVector<FieldType>& types);
    // More columns at the end (calculated fields), NULL in every row.
    void Widen(const QVector<FieldType>& types);
    void Clear() { Reset({}); }

    int Width() const { return width_; }
    int RowCount() const { return rows_; }
    FieldType Type(int column) const { return types_[static_cast<size_t>(column)]; }

    // --- appending decoded rows (the connection) ---
    // A new row of NULL cells; the pointer holds until the next AppendRow.
    StoreCell* AppendRow() {
        if (rows_ >= capacity_) Grow(rows_ + 1);
        StoreCell* row = cells_ + static_cast<size_t>(rows_) * width_;
        std::memset(static_cast<void*>(row), 0, sizeof(StoreCell) * static_cast<size_t>(width_));  // NULL cells
        ++rows_;
        Changed();
        return row;
    }
    void SetText(StoreCell& c, const char* utf8, qsizetype n);
    void SetDecimal(StoreCell& c, const char* text, qsizetype n);  // as the server writes it
    static void SetInt(StoreCell& c, qint64 v) {
        c.tag = StoreCell::Int;
        c.v = v;
    }
    static void SetDouble(StoreCell& c, double v);
    static void SetDate(StoreCell& c, const QDate& d);        // NULL when invalid
    static void SetTime(StoreCell& c, const QTime& t);        // NULL when invalid
    static void SetDateTime(StoreCell& c, const QDate& d, const QTime& t);  // NULL when invalid
    // The same from the parts of a date and time, as SetDate(QDate(y, m, d)) and
    // SetDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)) store them, without making either.
    static void SetDate(StoreCell& c, int y, int m, int d) {
        qint64 jd = 0;
        if (!JulianDay(y, m, d, &jd)) {
            c = StoreCell();
            return;
        }
        c.tag = StoreCell::Date;
        c.v = jd;
    }
    static void SetDateTime(StoreCell& c, int y, int mo, int d, int h, int mi, int s, int ms) {
        qint64 jd = 0;
        // As QTime::isValid(h, mi, s, ms).
        if (!JulianDay(y, mo, d, &jd) || static_cast<unsigned>(h) >= 24 || static_cast<unsigned>(mi) >= 60 ||
            static_cast<unsigned>(s) >= 60 || static_cast<unsigned>(ms) >= 1000 || jd < 0 || jd > kMaxJulianDay) {
            c = StoreCell();
            return;
        }
        c.tag = StoreCell::DateTime;
        c.v = (jd << 32) | static_cast<quint32>(((h * 60 + mi) * 60 + s) * 1000 + ms);
    }
    // The Julian day of QDate(y, m, d); false where that date is invalid. Worked out here for the
    // years 1..9999 the server sends (the proleptic Gregorian calendar, as QDate's): QDate's
    // constructor costs several times more.
    static bool JulianDay(int y, int m, int d, qint64* jd) {
        if (y < 1 || y > 9999) {
            const QDate date(y, m, d);
            if (!date.isValid()) return false;
            *jd = date.toJulianDay();
            return true;
        }
        if (m < 1 || m > 12 || d < 1) return false;
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (d > kDays[m - 1] && !(m == 2 && d == 29 && y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))) return false;
        // The usual count from a year that starts in March (the leap day last); all of it positive
        // for these years.
        const unsigned a = m <= 2 ? 1 : 0;
        const unsigned yy = static_cast<unsigned>(y) + 4800 - a;
        const unsigned mm = static_cast<unsigned>(m) + 12 * a - 3;
        *jd = static_cast<qint64>(static_cast<unsigned>(d) + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400) -
              32045;
        return true;
    }
    // The other way: the date of a Julian day of the years 1..9999, as QDate::getDate gives it;
    // false outside them.
    static bool DateParts(qint64 jd, int* y, int* m, int* d) {
        if (jd < 1721426 || jd > 5373484) return false;
        const unsigned j = static_cast<unsigned>(jd);
        const unsigned f = j + 1401 + (((4 * j + 274277) / 146097) * 3) / 4 - 38;
        const unsigned e = 4 * f + 3;
        const unsigned h = 5 * ((e % 1461) / 4) + 2;
        *d = static_cast<int>((h % 153) / 5 + 1);
        *m = static_cast<int>((h / 153 + 2) % 12 + 1);
        *y = static_cast<int>(e / 1461) - 4716 + (14 - *m) / 12;
        return true;
    }
    void SetVariant(StoreCell& c, QVariant&& v);
    // Any value of a column of this type: typed when it reads back the same, else kept aside.
    void SetValue(StoreCell& c, const QVariant& v, FieldType type) { Put(c, v, type); }
    // Gives back memory held beyond the rows (after the last AppendRow).
    void Squeeze();

    // --- rows as QVariant ---
    void AppendRow(const QVector<QVariant>& values);
    void InsertRow(int at, const QVector<QVariant>& values);
    void SetRow(int row, const QVector<QVariant>& values);
    void SetCell(int row, int column, const QVariant& value);
    void RemoveRow(int row);
    QVector<QVariant> Row(int row) const;

    // --- reads ---
    const StoreCell& Cell(int row, int column) const { return cells_[static_cast<size_t>(row) * width_ + column]; }
    QVariant Value(int row, int column) const;
    QVariant ValueOf(const StoreCell& c) const;
    // The value by reference: it holds until the same column is read at two other rows, or the
    // store changes.
    const QVariant& CachedValue(int row, int column) const;
    // The text of a Text or DecimalText cell, as stored: read it as a QString through
    // toString(), or compare it as it is (QAnyStringView compares as QString does).
    QAnyStringView TextOf(const StoreCell& c) const {
        const qsizetype n = static_cast<qsizetype>(c.aux & ~StoreCell::kWide);
        if (c.aux & StoreCell::kWide) return QStringView(reinterpret_cast<const char16_t*>(chars_ + c.v), n);
        return QLatin1StringView(chars_ + c.v, n);
    }
    // The text of such a cell as a QString.
    QString TextString(const StoreCell& c) const {
        const qsizetype n = static_cast<qsizetype>(c.aux & ~StoreCell::kWide);
        if (c.aux & StoreCell::kWide) return QString(reinterpret_cast<const QChar*>(chars_ + c.v), n);
        return QString::fromLatin1(chars_ + c.v, n);
    }
    // The text against s as QString::startsWith / QString::compare give it.
    bool TextStartsWith(const StoreCell& c, QStringView s, Qt::CaseSensitivity cs) const;
    int CompareText(const StoreCell& x, const StoreCell& y, Qt::CaseSensitivity cs) const;
    static double DoubleOf(const StoreCell& c);
    // The decimal's text as the server writes it ("-12.50").
    static QString DecimalString(qint64 mantissa, unsigned scale);
    // The decimal's double; false when it is too large to convert exactly this way.
    static bool DecimalDouble(qint64 mantissa, unsigned scale, double* out);
    static QDate DateOf(const StoreCell& c) { return QDate::fromJulianDay(c.tag == StoreCell::DateTime ? c.v >> 32 : c.v); }
    static QTime TimeOf(const StoreCell& c) {
        return QTime::fromMSecsSinceStartOfDay(static_cast<int>(c.tag == StoreCell::DateTime ? c.v & 0xffffffff : c.v));
    }
    // The local date-time of a DateTime cell, as QDateTime(DateOf(c), TimeOf(c)) gives it.
    static QDateTime DateTimeOf(const StoreCell& c);

    // Compares a cell of two rows as CompareValues does (date-times by their wall-clock time,
    // which orders them as their instants except for times that a DST change skips); false when
    // it cannot tell quickly.
    bool Compare(int a, int b, int column, bool caseInsensitive, int* result) const;

private:
    static constexpr qint64 kMaxJulianDay = 0x7fffffff;
    void Put(StoreCell& c, const QVariant& v, FieldType type);
    void AppendText(StoreCell& c, QStringView s, StoreCell::Tag tag);
    // Room at the end of the text block.
    char* TextRoom(qsizetype bytes, bool wide) {
        if (wide) charCount_ += charCount_ & 1;  // UTF-16 texts start at an even offset
        if (charCount_ + bytes > charCapacity_) GrowText(bytes);
        return chars_ + charCount_;
    }
    void GrowText(qsizetype bytes);
    void Grow(int rows);
    void FreeBlocks();
    void Release(const StoreCell& c);  // the cell's text or variant is garbage from now on
    void Changed() { ++version_; }

    struct CacheSlot {
        int row = -1;
        quint64 version = 0;
        quint64 stamp = 0;
        QVariant value;
    };

    StoreCell* cells_ = nullptr;  // rows_ * width_, allocated for capacity_ rows
    size_t cellBytes_ = 0;        // the size of that block
    char* chars_ = nullptr;       // the text block
    qsizetype charCount_ = 0;     // bytes in use
    qsizetype charCapacity_ = 0;  // bytes allocated
    qsizetype garbageChars_ = 0;  // bytes of texts no cell refers to
    std::vector<char16_t> decoded_;  // a UTF-8 text that is not ASCII, on its way in
    int width_ = 0;
    int rows_ = 0;
    int capacity_ = 0;
    QVector<FieldType> types_;
    std::vector<QVariant> variants_;
    quint64 version_ = 1;
    mutable std::vector<CacheSlot> cache_;  // two per column
    mutable quint64 tick_ = 0;
};

}  // namespace db
