// RowStore: the rows of a dataset as one flat block of typed cells, their texts in one character
// block; values of other kinds kept aside as QVariant.
#pragma once

#include "platform/db/connection.h"

#include <QDate>
#include <QDateTime>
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
        Text,         // v: offset in the character block, aux: length
        Decimal,      // v: mantissa, aux: scale ("-12.50": -1250, 2)
        DecimalText,  // a decimal that is not a plain number text: as Text
        Date,         // v: Julian day
        Time,         // v: milliseconds since midnight
        DateTime,     // v: Julian day << 32 | milliseconds since midnight (local wall-clock time)
        Variant,      // v: index of the value kept aside
    };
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
    QStringView TextOf(const StoreCell& c) const {
        return QStringView(chars_ + c.v, static_cast<qsizetype>(c.aux));
    }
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
    void AppendChars(StoreCell& c, const QChar* p, qsizetype n, StoreCell::Tag tag);
    void Grow(int rows);
    void FreeBlocks();
    size_t CellCapacity() const { return static_cast<size_t>(capacity_) * std::max(width_, 1); }
    void Release(const StoreCell& c);  // the cell's text or variant is garbage from now on
    void Changed();

    struct CacheSlot {
        int row = -1;
        quint64 version = 0;
        quint64 stamp = 0;
        QVariant value;
    };

    StoreCell* cells_ = nullptr;  // rows_ * width_, allocated for capacity_ rows
    char16_t* chars_ = nullptr;
    qsizetype charCount_ = 0;
    qsizetype charCapacity_ = 0;
    qsizetype garbageChars_ = 0;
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
