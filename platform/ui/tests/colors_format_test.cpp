// Tests of the colour numbers and the fixed Dutch display formats.
#include "platform/ui/colors.h"
#include "platform/ui/format.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// Checks conversions against tables of expected results: colour numbers to QColor and back, and
// numbers, decimal texts, dates and variants to Dutch display text. The colour tests separate
// fixed colours, which are computed from the number, from system colours, which are looked up in
// the application palette. The format tests go from the single formatters to FormatValue, which
// chooses by the type of the value and takes an optional mask.
TEST(WinColorTest, ColourNumbersAreBlueGreenRed) {
    struct Case {
        int number;
        QColor expected;
    };
    // Blue is the high byte and red the low one: 8803085 = 134 * 65536 + 83 * 256 + 13, which
    // gives red 13, green 83, blue 134. Reading it as red-green-blue would swap the first and last
    // parts.
    const Case cases[] = {
        {16576996, QColor(228, 241, 252)},  // the light blue of search bars and read-only editors
        {8803085, QColor(13, 83, 134)},     // the dark blue of labels
        {16054249, QColor(233, 247, 244)},
        {ui::clRed, QColor(255, 0, 0)},
        {ui::clBlue, QColor(0, 0, 255)},
        {ui::clLime, QColor(0, 255, 0)},
        {ui::clNavy, QColor(0, 0, 128)},
        {ui::clMaroon, QColor(128, 0, 0)},
        {ui::clYellow, QColor(255, 255, 0)},
        {ui::clSkyBlue, QColor(166, 202, 240)},
        {ui::clCream, QColor(255, 251, 240)},
        {ui::clBlack, QColor(0, 0, 0)},
        {ui::clWhite, QColor(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(ui::WinColor(c.number), c.expected);
        // The way back must give the same number, so a colour can be stored and read again without
        // change.
        EXPECT_EQ(ui::ToWinColor(c.expected), c.number);
    }
}

TEST(WinColorTest, SystemColoursFollowThePaletteAndNoneIsInvalid) {
    // The expected colours are read from the palette at run time, as they differ per style and
    // desktop theme.
    const QPalette pal = QApplication::palette();
    EXPECT_EQ(ui::WinColor(ui::clWindow), pal.color(QPalette::Base));
    EXPECT_EQ(ui::WinColor(ui::clBtnFace), pal.color(QPalette::Button));
    EXPECT_EQ(ui::WinColor(ui::clWindowText), pal.color(QPalette::Text));
    EXPECT_EQ(ui::WinColor(ui::clHighlight), pal.color(QPalette::Highlight));
    EXPECT_EQ(ui::WinColor(ui::clInfoBk), pal.color(QPalette::ToolTipBase));
    // 0xFF00000F does not fit a positive int, so the constant is negative (-16777201). The plain
    // colours in the table above are zero or higher.
    EXPECT_EQ(ui::clBtnFace, static_cast<int>(0xFF00000Fu));  // as Windows writes it
    EXPECT_FALSE(ui::WinColor(ui::clNone).isValid());
    EXPECT_FALSE(ui::WinColor(ui::clDefault).isValid());
}

TEST(FormatTest, NumberMasksUseDutchSeparatorsWhateverTheWorkstation) {
    // The default locale is shared by the whole process. The copy is put back at the end, or later
    // tests would run with the American one.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* mask;
        double value;
        const char* expected;
    };
    // Halves round away from zero, and a carry can add a group: 999.995 becomes 1.000,00. Sections
    // split by ";" serve positive, negative and zero values in that order. So -5 takes the second
    // section, whose brackets replace the minus sign, and 0 takes the third when there is one.
    // Without a mask the number shows with a decimal comma and no grouping.
    const Case cases[] = {
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", 999.995, "1.000,00"},
        {"#,##0.00", 2.675, "2,68"},  // as read, not as the binary double 2.67499...
        {"#,##0.00", -0.004, "0,00"},  // no "-0,00"
        {"0.00", 1234.5, "1234,50"},
        {"#,##0", 1234567, "1.234.567"},
        {"0.##", 1.5, "1,5"},
        {"0.##", 2, "2"},
        {"000", 7, "007"},
        {"€ #,##0.00", 12.3, "€ 12,30"},
        {"#,##0.00 'uur'", 7.25, "7,25 uur"},
        {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
        {"#,##0.00;-#,##0.00;'nihil'", 0, "nihil"},
        {"0.0", 0.05, "0,1"},
        {"", 1234.5, "1234,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // Mask and expected text are both decoded as UTF-8 because of the euro sign.
        EXPECT_EQ(ui::FormatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected));
    }
    QLocale::setDefault(saved);
}

TEST(FormatTest, DecimalTextsRoundExactly) {
    struct Case {
        const char* mask;
        const char* value;
        const char* expected;
    };
    // The values stay text from start to end. 99999999999999999.995 has twenty significant digits,
    // more than a double can hold, yet its last 5 must still carry through all the nines. Text
    // that is not a number comes back unchanged.
    const Case cases[] = {
        {"#,##0.00", "1234.565", "1.234,57"},
        {"#,##0.00", "-1234.5650", "-1.234,57"},
        {"#,##0.00", "0.005", "0,01"},
        {"#,##0.00", "99999999999999999.995", "100.000.000.000.000.000,00"},
        {"#,##0.00", "12", "12,00"},
        {"#,##0.00", ".5", "0,50"},
        {"#,##0.00", "niet", "niet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ui::FormatDecimal(c.mask, c.value), QString::fromUtf8(c.expected));
    }
}

TEST(FormatTest, DateMasks) {
    // Day, month, hour, minute and second are single digits and differ from each other, so a
    // missing zero or a swapped part shows up.
    const QDateTime t(QDate(2024, 3, 5), QTime(9, 7, 3, 45));
    struct Case {
        const char* mask;
        const char* expected;
    };
    // "m" means the month, except right after an hour: "hh:mm" gives 09:07, not 09:03. "nn" gives
    // minutes without depending on what precedes it, and "/" comes out as the Dutch dash.
    const Case cases[] = {
        {"dd-mm-yyyy", "05-03-2024"},
        {"d-m-yy", "5-3-24"},
        {"dd/mm/yyyy", "05-03-2024"},
        {"dd-mm-yyyy hh:nn", "05-03-2024 09:07"},
        {"hh:mm", "09:07"},  // minutes right after an hour
        {"hh:nn:ss.zzz", "09:07:03.045"},
        {"dddd d mmmm yyyy", "dinsdag 5 maart 2024"},
        {"ddd d mmm", "di 5 mrt"},
        {"'week van' dd-mm", "week van 05-03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(ui::FormatDateTime(c.mask, t), QString::fromUtf8(c.expected));
    }
    // An invalid moment gives an empty text, not zeros or dashes.
    EXPECT_EQ(ui::FormatDateTime("dd-mm-yyyy", QDateTime()), "");
}

TEST(FormatTest, ListDatesShowTheEmptyDateAsDashes) {
    struct Case {
        QVariant value;
        const char* expected;
    };
    // 1 January 2000 at midnight stands for "no date". The time decides as well: the same day at
    // 07:20 is shown as a date.
    const Case cases[] = {
        {QDate(2000, 1, 1), "---"},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), "---"},
        {QDateTime(QDate(2000, 1, 1), QTime(7, 20)), "01-01-2000"},  // a moment on that day is real
        {QDate(2000, 1, 2), "02-01-2000"},
        {QDate(2026, 11, 30), "30-11-2026"},
        {QDate(2028, 2, 29), "29-02-2028"},
        {QVariant(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(ui::FormatValue(c.value, ui::ListDateFormat()), QString::fromUtf8(c.expected));
    }
    // A quoted ";" is text of the date part; without a section the empty date shows as a date.
    EXPECT_EQ(ui::FormatDateTime("dd-mm';'yy;-", QDate(2026, 12, 31)), "31-12;26");
    // The first ";" is quoted and so belongs to the date part. The second one starts the section
    // for the empty date, here "-".
    EXPECT_EQ(ui::FormatDateTime("dd-mm';'yy;-", QDate(2000, 1, 1)), "-");
    EXPECT_EQ(ui::FormatDateTime("dd-mm-yyyy", QDate(2000, 1, 1)), "01-01-2000");
    // A section that is present but empty hides the empty date, unlike the mask without ";" just
    // above.
    EXPECT_EQ(ui::FormatDateTime("dd-mm-yyyy;", QDate(2000, 1, 1)), "");
}

TEST(FormatTest, ValuesWithoutAMask) {
    EXPECT_EQ(ui::FormatValue(QVariant()), "");
    EXPECT_EQ(ui::FormatValue(QDate(2024, 12, 31)), "31-12-2024");
    // A time of midnight is left out, so a date stored as a date-time looks like a plain date.
    EXPECT_EQ(ui::FormatValue(QDateTime(QDate(2024, 12, 31), QTime(0, 0))), "31-12-2024");
    EXPECT_EQ(ui::FormatValue(QDateTime(QDate(2024, 12, 31), QTime(13, 5, 0))), "31-12-2024 13:05:00");
    EXPECT_EQ(ui::FormatValue(2.5), "2,5");
    EXPECT_EQ(ui::FormatValue(qint64(1234567)), "1234567");
    EXPECT_EQ(ui::FormatValue(qint64(1234567), "#,##0"), "1.234.567");
    // The third argument makes the text count as a decimal number, so the mask applies to it.
    EXPECT_EQ(ui::FormatValue(QString("1234.50"), "#,##0.00", true), "1.234,50");
    EXPECT_EQ(ui::FormatValue(QString("1234.50")), "1234.50");  // plain text stays as it is
}

}  // namespace
