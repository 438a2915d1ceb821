// Currency: an exact fixed-point amount, a 64-bit integer counting ten-thousandths.
#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <limits>
#include <optional>
#include <stdexcept>

namespace db {

// Overflow, division by zero, text that is no amount, a double that is no finite amount.
class CurrencyError : public std::runtime_error {
public:
    explicit CurrencyError(const QString& m) : std::runtime_error(m.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// How a value that lies between two representable ones is settled.
enum class RoundingMode {
    HalfEven,          // nearest, ties to the even neighbour: money
    HalfAwayFromZero,  // nearest, ties away from zero
    TowardZero,        // cut
    Floor,             // towards minus infinity
    Ceiling,           // towards plus infinity
};

// Amounts and rates with four decimals, range about +-922 337 203 685 477. Arithmetic is exact;
// a product or quotient is computed exactly in 128 bits and rounded once, to the decimals and
// with the mode the caller names. Every operation that would leave the range throws
// CurrencyError instead of wrapping.
class Currency {
public:
    static constexpr qint64 Scale = 10000;
    static constexpr int Decimals = 4;

    constexpr Currency() noexcept = default;

    static constexpr Currency FromRaw(qint64 raw) noexcept { return Currency(raw); }
    static Currency FromInt(qint64 units);
    // Exact decimal text: optional blanks around, an optional sign, digits with at most one
    // decimal separator. Both "1234.56" and "1.234,56" (and "1,234.56") are read: when both '.'
    // and ',' occur, the last one is the decimal separator and the other groups thousands in
    // threes; a single '.' or ',' is the decimal separator ("1.5", "1,5", "1234.5600"); one of
    // them occurring more than once groups thousands ("1.234.567"). More than four decimals
    // are rounded once on the exact text with `mode`. Throws CurrencyError.
    static Currency FromString(QStringView text, RoundingMode mode = RoundingMode::HalfEven);
    static std::optional<Currency> TryFromString(QStringView text,
                                                 RoundingMode mode = RoundingMode::HalfEven) noexcept;
    // An amount a person typed (ReadTypedNumber); nullopt for an empty, ambiguous or wrong text.
    static std::optional<Currency> FromTyped(QStringView text, RoundingMode mode = RoundingMode::HalfEven);
    // For values a user typed into a double control only, never for stored amounts: the
    // double's shortest decimal form, rounded half-even to four decimals.
    static Currency FromDouble(double value);

    constexpr qint64 Raw() const noexcept { return raw_; }
    double ToDouble() const noexcept { return static_cast<double>(raw_) / Scale; }
    constexpr bool IsZero() const noexcept { return raw_ == 0; }
    constexpr int Sign() const noexcept { return raw_ > 0 ? 1 : (raw_ < 0 ? -1 : 0); }
    Currency Abs() const;

    // "1234.56", "-0.125", "12": point as decimal separator, no grouping, no trailing zeros.
    QString ToString() const;
    // Exactly `decimals` decimals (rounded half-even when fewer than four, zero-padded beyond).
    QString ToString(int decimals) const;
    // "1.234,56", "-12,50": the Dutch notation, rounded half-even to `decimals` (0 to 4).
    QString FormatDutch(int decimals = 2, bool groupThousands = true) const;

    // Rounded to `decimals` decimals (negative: to tens, hundreds, ...); four or more leave the
    // value as it is.
    Currency RoundTo(int decimals, RoundingMode mode = RoundingMode::HalfEven) const;

    // this x factor, this / divisor, this x num / den: exact, then rounded once.
    Currency Mul(Currency factor, int decimals = Decimals, RoundingMode mode = RoundingMode::HalfEven) const;
    Currency Div(Currency divisor, int decimals = Decimals, RoundingMode mode = RoundingMode::HalfEven) const;
    Currency Div(qint64 divisor, int decimals = Decimals, RoundingMode mode = RoundingMode::HalfEven) const;
    Currency MulDiv(Currency num, Currency den, int decimals = Decimals,
                    RoundingMode mode = RoundingMode::HalfEven) const;
    Currency MulDiv(qint64 num, qint64 den, int decimals = Decimals,
                    RoundingMode mode = RoundingMode::HalfEven) const;

    Currency operator-() const;
    Currency& operator+=(Currency other);
    Currency& operator-=(Currency other);
    Currency& operator*=(qint64 factor);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    friend Currency operator*(Currency a, qint64 factor) { return a *= factor; }
    friend Currency operator*(qint64 factor, Currency a) { return a *= factor; }

    friend constexpr bool operator==(Currency a, Currency b) noexcept = default;
    friend constexpr std::strong_ordering operator<=>(Currency a, Currency b) noexcept = default;

    static constexpr Currency Max() noexcept { return Currency(std::numeric_limits<qint64>::max()); }
    static constexpr Currency Min() noexcept { return Currency(std::numeric_limits<qint64>::min()); }

private:
    constexpr explicit Currency(qint64 raw) noexcept : raw_(raw) {}
    qint64 raw_ = 0;
};

// How the text a person typed into a number or amount field reads.
enum class TypedNumber { Number, Empty, NotANumber, Ambiguous };

// A number typed as the program shows amounts, or as a keyboard's point gives it: "1.234,56",
// "1234,56", "1234.56", "-12,5" and "1.234.567" read as written. A single '.' before exactly three
// digits after one to three others ("1.234") groups thousands to a Dutch eye and is a decimal point
// to an English one: Ambiguous, never guessed. More than one ',' is NotANumber. On Number `plain`
// gets the value as "-1234.56" (point, no grouping, the typed decimals).
TypedNumber ReadTypedNumber(QStringView text, QString* plain = nullptr);

}  // namespace db
