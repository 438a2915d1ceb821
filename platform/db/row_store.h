// RowStore: the rows of a dataset as one flat block of typed cells, their texts in one block of
// bytes (Latin-1 when every character fits, else UTF-16); values of other kinds kept aside as
// QVariant.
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
    StoreCell* AppendRow();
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
    void Put(StoreCell& c, const QVariant& v, FieldType type);
    void AppendText(StoreCell& c, QStringView s, StoreCell::Tag tag);
    char* TextRoom(qsizetype bytes, bool wide);  // room at the end of the text block
    void Grow(int rows);
    void FreeBlocks();
    void Release(const StoreCell& c);  // the cell's text or variant is garbage from now on
    void Changed();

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
