// Total: a running sum, count, minimum, maximum or average over the rows of a report walk.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace report {

class Band;

enum class TotalKind { Sum, Count, Min, Max, Average };

// Fed once per row of the walk (before the detail band's handler, so a detail can show a running
// total), over a field of the report's dataset or a handler's value; NULL values are left out.
// Integers and DECIMAL columns add up exactly; floats as doubles. Every generation starts from
// zero, and a total with a reset band starts again after each printing of that band (sub-totals
// per group).
class Total {
public:
    using ValueFunction = std::function<QVariant()>;

    Total(TotalKind kind, const QString& field, const QString& name);
    Total(TotalKind kind, ValueFunction value, const QString& name);

    TotalKind Kind() const { return kind_; }
    QString Name() const { return name_; }
    QString FieldName() const { return field_; }
    const ValueFunction& Function() const { return function_; }

    void SetResetBand(Band* band) { resetBand_ = band; }
    Band* ResetBand() const { return resetBand_; }

    void Reset();
    // Adds one value; decimalText marks a QString as an exact decimal (a DECIMAL column).
    void Add(const QVariant& value, bool decimalText = false);
    // Adds an exact decimal mantissa x 10^-scale (a DECIMAL cell read as a number).
    void AddDecimal(qint64 mantissa, int scale);

    // Sum: qint64 while every value was whole, else an exact decimal text ("1234.5") while every
    // value was exact, else a double. Count: qint64. Min/Max: the value itself (null before any).
    // Average: a double (null before any).
    QVariant Value() const;
    bool IsDecimalText() const;  // Value() is a decimal text
    double AsFloat() const;
    qint64 Count() const { return count_; }
    // The value in the fixed Dutch notation with a number mask ("#,##0.00").
    QString Format(const QString& format) const;

private:
    void AddExact(qint64 mantissa, int scale);

    TotalKind kind_;
    QString field_;
    ValueFunction function_;
    QString name_;
    Band* resetBand_ = nullptr;

    qint64 count_ = 0;
    bool exact_ = true;      // the sum is held in exact_ (scaled by 10^scale_)
    qint64 exactSum_ = 0;
    int scale_ = 0;
    double floatSum_ = 0;
    QVariant extreme_;       // Min/Max
    bool extremeIsDecimal_ = false;
};

}  // namespace report
