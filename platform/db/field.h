// Field: one column of a dataset, read and written for the current row or the edit buffer.
#pragma once

#include "platform/db/connection.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace db {

class Dataset;
struct StoreCell;

// The system stores "no date" as 1 January 2000; NULL dates read as this.
inline QDate NoDate() { return QDate(2000, 1, 1); }
inline QDateTime NoDateTime() { return QDateTime(NoDate(), QTime(0, 0)); }

// Converts a value to the cell type a field of this type holds: qint64 for integers and
// booleans, double for floats, QString for decimals and text, QDate/QTime/QDateTime, QByteArray.
// An empty text becomes NULL for every non-text type. Throws DbError when the value does not
// convert ("'abc' is not a valid integer value").
QVariant CoerceValue(FieldType type, const QVariant& value, int decimals = -1);

// Compares two cells of a field of this type: NULL first, numbers by value (decimal texts too),
// dates and times by time, text case-sensitively unless caseInsensitive.
int CompareValues(FieldType type, const QVariant& a, const QVariant& b, bool caseInsensitive = false);

// Text forms used by AsString: the fixed Dutch notation (dd-MM-yyyy, decimal comma).
QString FormatValue(FieldType type, const QVariant& value);

// The truth of a stored value: NULL is false, any non-zero number (also as text) is true, other
// text is true when it starts with T, Y, J or 1. Check boxes and marks read 0/1 columns this way.
bool ValueIsTrue(const QVariant& value);
class Field;

// The current value of a DECIMAL field as an exact number, mantissa x 10^-scale ("-12.50" is
// -1250 and 2), without going through its text; false when it is NULL or not held that way
// (then read Value()).
bool DecimalParts(const Field& field, qint64* mantissa, int* scale);

class Field {
public:
    Field(Dataset* dataset, int index, const QString& name, FieldType type, int size = 0);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Dataset* DataSet() const { return dataset_; }
    int Index() const { return index_; }
    QString FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }
    int Decimals() const { return decimals_; }

    // Where the column comes from (empty for computed columns and calculated fields).
    QString OriginTable() const { return originTable_; }
    QString OriginColumn() const { return originColumn_; }
    QString TableAlias() const { return tableAlias_; }
    bool IsPrimaryKey() const { return primaryKey_; }
    bool IsAutoIncrement() const { return autoIncrement_; }
    bool Required() const { return required_; }
    bool Calculated() const { return calculated_; }

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool Visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }
    // Caption for grids and labels; the field name until set.
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
    void SetDisplayLabel(const QString& label) { displayLabel_ = label; }
    // Format mask for grids ("dd-mm-yyyy", "#,##0.00"); the UI applies it.
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format) { displayFormat_ = format; }
    int DisplayWidth() const { return displayWidth_; }
    void SetDisplayWidth(int width) { displayWidth_ = width; }

    // Reads of the current row, or of the edit buffer while editing. NULL reads as 0, "",
    // false, NoDate() or NoDateTime().
    const QVariant& Value() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;  // non-zero is true (ValueIsTrue)
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    QTime AsTime() const;
    QByteArray AsBytes() const;

    // Writes into the edit buffer (the dataset must be in Edit or Insert state).
    void SetValue(const QVariant& value);
    void SetAsString(const QString& value) { SetValue(value); }
    void SetAsInteger(int value) { SetValue(static_cast<qint64>(value)); }
    void SetAsLargeInt(qint64 value) { SetValue(value); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsBoolean(bool value) { SetValue(value); }
    void SetAsDate(const QDate& value) { SetValue(value); }
    void SetAsDateTime(const QDateTime& value) { SetValue(value); }
    void SetAsTime(const QTime& value) { SetValue(value); }
    void SetAsBytes(const QByteArray& value) { SetValue(value); }
    void Clear();  // NULL

private:
    friend class Dataset;
    friend bool DecimalParts(const Field& field, qint64* mantissa, int* scale);
    bool StoredDecimal(qint64* mantissa, int* scale) const;
    // Dataset::ReadStoreCell of this field, the browsed row without a call (field.cpp only).
    inline const StoreCell* StoredCell() const;
    void SetOrigin(const ColumnInfo& c);
    void SetCalculated(bool on) { calculated_ = on; }
    void SetIndex(int i) { index_ = i; }

    Dataset* dataset_;
    int index_;
    QString name_;
    FieldType type_;
    int size_ = 0;
    int decimals_ = -1;
    QString originTable_;
    QString originColumn_;
    QString tableAlias_;
    bool primaryKey_ = false;
    bool autoIncrement_ = false;
    bool required_ = false;
    bool calculated_ = false;
    bool readOnly_ = false;
    bool visible_ = true;
    QString displayLabel_;
    QString displayFormat_;
    int displayWidth_ = 0;
};

}  // namespace db
