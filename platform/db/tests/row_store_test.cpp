// Tests of the dataset's row store through the dataset: every kind of value reads back as it was
// written, references to cells of two rows hold, edited rows keep their values, and sorting and
// locating on stored cells agree with the values.
#include "platform/db/memtable.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using db::FieldType;
using db::MemTable;

namespace {

// Puts the type name beside the text, so a failure also shows a value that reads the same but came
// back as another type.
std::string RowStoreTestStr(const QVariant& v) { return v.toString().toStdString() + " (" + v.typeName() + ")"; }

// One column of the test table: the name serves both as the field name and as the trace label of a
// failure.
struct StoredValue {
    const char* name;
    FieldType type;
    QVariant value;
};

// Values of each kind, including the ones the store keeps aside: their Value() is what was
// written (type and value), and AsString agrees with FormatValue of that value.
TEST(RowStoreTest, EveryKindOfValueReadsBackAsWritten) {
    // The 250 ms must survive in AsDateTime, while AsString below stops at whole seconds:
    // 13:45:07.
    const QDateTime local(QDate(2024, 3, 31), QTime(13, 45, 7, 250));
    // Many of these do not fit a plain 64-bit or double form: 9007199254740993 is 2^53 + 1, which
    // a double rounds away; 18446744073709551615 is 2^64 - 1, beyond a signed integer; DecLong has
    // 23 digits. A number alone would also lose the leading zeros of 007.5 and the sign of -0.00.
    // The blob starts with a zero byte, hence its explicit length of 3.
    const StoredValue values[] = {
        {"Int", FieldType::Integer, QVariant(qlonglong(-42))},
        {"Big", FieldType::LargeInt, QVariant(qlonglong(9007199254740993LL))},
        {"Unsigned", FieldType::LargeInt, QVariant(qulonglong(18446744073709551615ULL))},
        {"Float", FieldType::Float, QVariant(2.675)},
        {"Dec", FieldType::Decimal, QVariant(QString("1234.50"))},
        {"DecNeg", FieldType::Decimal, QVariant(QString("-0.05"))},
        {"DecZero", FieldType::Decimal, QVariant(QString("0.00"))},
        {"DecNegZero", FieldType::Decimal, QVariant(QString("-0.00"))},
        {"DecLead", FieldType::Decimal, QVariant(QString("007.5"))},
        {"DecLong", FieldType::Decimal, QVariant(QString("123456789012345678901.25"))},
        {"Text", FieldType::String, QVariant(QString("Cliënt 12 — 𝄞"))},
        {"Digits", FieldType::String, QVariant(QString("0012"))},
        {"Empty", FieldType::String, QVariant(QString(""))},
        {"Date", FieldType::Date, QVariant(QDate(1999, 12, 31))},
        {"Time", FieldType::Time, QVariant(QTime(23, 59, 59, 999))},
        {"Local", FieldType::DateTime, QVariant(local)},
        {"Midnight", FieldType::DateTime, QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0)))},
        {"Utc", FieldType::DateTime, QVariant(QDateTime(QDate(2024, 6, 1), QTime(8, 0), Qt::UTC))},
        {"Blob", FieldType::Blob, QVariant(QByteArray("\0\1\2", 3))},
        {"Null", FieldType::String, QVariant()},
    };
    MemTable t;
    // AppendRecord fills fields by position, so the row is built in the same loop and order as the
    // fields.
    QVariantList row;
    for (const StoredValue& v : values) {
        t.AddField(v.name, v.type);
        row << v.value;
    }
    t.CreateDataSet();
    t.AppendRecord(row);
    // The second, equal row lets CellValue be checked on two rows, and makes the Field checks
    // below independent of which of them is current.
    t.AppendRecord(row);
    for (const StoredValue& v : values) {
        SCOPED_TRACE(v.name);
        const db::Field& f = t.FieldByName(v.name);
        // The reference is the input after CoerceValue for this field type, so a conversion on the
        // way in is accepted but a change made by storing is not.
        const QVariant expected = db::CoerceValue(v.type, v.value, -1);
        for (int r = 0; r < 2; ++r) {
            // The type is compared separately because QVariant equality converts between numeric
            // types: an int 1 equals a qlonglong 1.
            EXPECT_EQ(t.CellValue(r, f.Index()).typeId(), expected.typeId()) << RowStoreTestStr(t.CellValue(r, f.Index()));
            EXPECT_EQ(t.CellValue(r, f.Index()), expected) << RowStoreTestStr(t.CellValue(r, f.Index()));
        }
        EXPECT_EQ(f.Value(), expected);
        EXPECT_EQ(f.IsNull(), expected.isNull());
        EXPECT_EQ(f.AsString(), db::FormatValue(v.type, expected));
    }
    EXPECT_EQ(t.FieldByName("Dec").AsString(), "1234,5");
    EXPECT_DOUBLE_EQ(t.FieldByName("Dec").AsFloat(), 1234.5);
    EXPECT_DOUBLE_EQ(t.FieldByName("DecNeg").AsFloat(), -0.05);
    EXPECT_EQ(t.FieldByName("Local").AsDateTime(), local);
    EXPECT_EQ(t.FieldByName("Local").AsDate(), QDate(2024, 3, 31));
    EXPECT_EQ(t.FieldByName("Local").AsString(), "31-03-2024 13:45:07");
    EXPECT_EQ(t.FieldByName("Midnight").AsString(), "01-01-2024");
    // QDateTime compares moments, so a UTC value returned as the equal local time would pass the
    // loop above; only the time spec tells them apart.
    EXPECT_EQ(t.FieldByName("Utc").AsDateTime().timeSpec(), Qt::UTC);
    qint64 mantissa = 0;
    int scale = 0;
    // -0.05 is split as -5 with scale 2, that is -5 / 10^2.
    ASSERT_TRUE(db::DecimalParts(t.FieldByName("DecNeg"), &mantissa, &scale));
    EXPECT_EQ(mantissa, -5);
    EXPECT_EQ(scale, 2);
    // An integer mantissa has no negative zero: -0.00 as 0 with scale 2 would come back as 0.00,
    // so no parts are given for it.
    EXPECT_FALSE(db::DecimalParts(t.FieldByName("DecNegZero"), &mantissa, &scale));  // kept as its text
}

// A caller may hold the values of one field in two rows at once (a comparison of two cells).
TEST(RowStoreTest, CellsOfTwoRowsHeldTogether) {
    MemTable t;
    t.AddField("Naam", FieldType::String);
    t.AddField("Bedrag", FieldType::Decimal);
    t.CreateDataSet();
    t.AppendRecord({"Jansen", "10.50"});
    t.AppendRecord({"Visser", "9.75"});
    t.AppendRecord({"de Vries", "100"});
    // Both cells are bound before either is read. If the second call reused the storage behind the
    // first, a would read 9.75 instead of 10.50.
    const QVariant& a = t.CellValue(0, 1);
    const QVariant& b = t.CellValue(1, 1);
    EXPECT_EQ(a.toString(), "10.50");
    EXPECT_EQ(b.toString(), "9.75");
    t.First();
    // The same through Field::Value(), with the cursor moved in between: first must still read
    // Jansen after the field has read the next row.
    const QVariant& first = t.FieldByName("Naam").Value();
    t.Next();
    const QVariant& second = t.FieldByName("Naam").Value();
    EXPECT_EQ(first.toString(), "Jansen");
    EXPECT_EQ(second.toString(), "Visser");
}

// Texts are held as Latin-1 where every character fits and as UTF-16 where one does not: each
// reads back as written, and sorting and locating compare them as QString does, also a text of
// one form against one of the other (the micro sign folds to mu, capital Y with diaeresis to ÿ).
TEST(RowStoreTest, TextsOfEveryWidthReadSortAndLocateAsQString) {
    // The position in this list is the row's Nr, which the checks use to find the text back. Null
    // (0) and empty (1) are separate entries. The euro sign, the Greek mu and capital Y with
    // diaeresis fall outside Latin-1, and U+1D11E takes a surrogate pair. The signs × (D7) and ÷
    // (F7) lie 0x20 apart like a Latin-1 letter pair but are no letters, so a case fold that
    // merely adds 0x20 would wrongly equate them.
    const QStringList texts{QString(),
                            "",
                            "abc",
                            "ABD",
                            "Cliënt",
                            "CLIËNT",
                            "cliënt",
                            QString::fromUtf8("\u00b5 meter"),
                            QString::fromUtf8("\u03bc meter"),
                            QString::fromUtf8("\u039c METER"),
                            QString::fromUtf8("\u00ff"),
                            QString::fromUtf8("\u0178"),
                            QString::fromUtf8("\u00e0 la carte"),
                            QString::fromUtf8("\u20ac 12,50"),
                            QString::fromUtf8("noot \U0001D11E"),
                            QString::fromUtf8("\u00d7 keer"),
                            QString::fromUtf8("\u00f7 deel"),
                            "zz"};
    MemTable t;
    t.AddField("Nr", FieldType::Integer);
    t.AddField("Naam", FieldType::String);
    t.CreateDataSet();
    // The null text is passed as an empty QVariant, so row 0 holds a null and not an empty text.
    for (int i = 0; i < texts.size(); ++i) t.AppendRecord({i, texts[i].isNull() ? QVariant() : QVariant(texts[i])});
    for (t.First(); !t.Eof(); t.Next()) {
        const QString& want = texts[t.FieldByName("Nr").AsInteger()];
        ASSERT_EQ(t.FieldByName("Naam").AsString(), want);
        // A null QString equals "", so the comparison above cannot tell rows 0 and 1 apart; IsNull
        // does.
        ASSERT_EQ(t.FieldByName("Naam").IsNull(), want.isNull());
    }
    // The sort (case-insensitive, stable) in the order QString gives.
    QList<int> expected;
    for (int i = 0; i < texts.size(); ++i) expected << i;
    // Nulls go first and are handled before compare(), which would find a null equal to the empty
    // text. Two nulls give false, as a strict ordering requires. Texts equal but for case keep
    // their append order: Cliënt, CLIËNT, cliënt stay 4, 5, 6.
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        if (texts[a].isNull() || texts[b].isNull()) return texts[a].isNull() && !texts[b].isNull();
        return texts[a].compare(texts[b], Qt::CaseInsensitive) < 0;
    });
    t.SetIndexFieldNames("Naam");
    QList<int> sorted;
    for (t.First(); !t.Eof(); t.Next()) sorted << t.FieldByName("Nr").AsInteger();
    EXPECT_EQ(sorted, expected);
    // Without the sort the rows are back in append order, so the first match Locate finds is the
    // one with the lowest Nr, which is what the loop below works out.
    t.SetIndexFieldNames("");
    // Locate: whole and partial, with and without case, each text against every other.
    for (const QString& key : texts) {
        if (key.isNull()) continue;
        SCOPED_TRACE(key.toStdString());
        for (const bool caseInsensitive : {false, true}) {
            const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            int whole = -1, partial = -1;
            // Running backwards leaves the lowest matching index. For CLIËNT, whole is 5 with case
            // and 4 without. The empty key is a prefix of every text, yet gives 1 and not 0,
            // because the null row is skipped. Each key matches at least itself, so neither result
            // stays -1.
            for (int i = texts.size() - 1; i >= 0; --i) {
                if (texts[i].isNull()) continue;
                if (texts[i].compare(key, cs) == 0) whole = i;
                if (texts[i].startsWith(key, cs)) partial = i;
            }
            const db::LocateOptions options = caseInsensitive ? db::LocateOptions(db::loCaseInsensitive) : db::LocateOptions();
            // The search has to start at the first row whatever the cursor is on: after CLIËNT is
            // found at 5 with case, the search without case must go back to 4.
            ASSERT_TRUE(t.Locate("Naam", key, options));
            EXPECT_EQ(t.FieldByName("Nr").AsInteger(), whole);
            ASSERT_TRUE(t.Locate("Naam", key, options | db::loPartialKey));
            EXPECT_EQ(t.FieldByName("Nr").AsInteger(), partial);
        }
    }
}

// Rows edited over and over (their old texts left behind, then written anew) keep every value,
// and the sort and Locate on the stored cells agree with the values.
TEST(RowStoreTest, EditedRowsKeepTheirValuesAndOrder) {
    MemTable t;
    t.AddField("Nr", FieldType::Integer);
    t.AddField("Naam", FieldType::String);
    t.AddField("Bedrag", FieldType::Decimal);
    t.AddField("Tijd", FieldType::DateTime);
    t.CreateDataSet();
    constexpr int kRows = 300;
    // Makes each text over 1000 characters, so that 12 rounds over 300 rows write some 3.6 million
    // characters while only about 300,000 are in use at a time.
    const QString filler(1000, QLatin1Char('x'));
    for (int i = 0; i < kRows; ++i)
        t.AppendRecord({i, QString("naam %1").arg(i), QString("%1.%2").arg(i % 7).arg(i % 100, 2, 10, QChar('0')),
                        QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(qint64(kRows - i) * 60)});
    // About four million characters of old texts: more than half of the block, several times.
    for (int round = 0; round < 12; ++round) {
        // No sort is set yet, so posting a new Naam cannot move the row, and the loop meets each
        // row once per round.
        for (t.First(); !t.Eof(); t.Next()) {
            t.Edit();
            // The number at the end is the only difference between the rows' texts, so a cell that
            // ended up with another row's text is noticed.
            t.FieldByName("Naam").SetAsString(filler + QString::number(t.FieldByName("Nr").AsInteger()));
            t.Post();
        }
    }
    for (t.First(); !t.Eof(); t.Next()) {
        const int nr = t.FieldByName("Nr").AsInteger();
        ASSERT_EQ(t.FieldByName("Naam").AsString(), filler + QString::number(nr));
        // Bedrag was never edited and must have come through the rewriting of its neighbour.
        // Value() keeps both decimals: row 10 holds 3.10, where AsString would give 3,1.
        ASSERT_EQ(t.FieldByName("Bedrag").Value().toString(),
                  QString("%1.%2").arg(nr % 7).arg(nr % 100, 2, 10, QChar('0')));
    }

    // The :D suffix sorts Bedrag descending, so no amount may exceed the one before it.
    t.SetIndexFieldNames("Bedrag:D;Tijd");
    QString previous;
    QDateTime previousTime;
    for (t.First(); !t.Eof(); t.Next()) {
        const double amount = t.FieldByName("Bedrag").AsFloat();
        if (!previous.isEmpty()) {
            ASSERT_LE(amount, previous.toDouble());
            if (amount == previous.toDouble()) {
                ASSERT_LT(previousTime, t.FieldByName("Tijd").AsDateTime());
            }
        }
        previous = t.FieldByName("Bedrag").Value().toString();
        previousTime = t.FieldByName("Tijd").AsDateTime();
    }
    // The sort on Bedrag is still set, so these searches run over rows that are not in Nr order.
    ASSERT_TRUE(t.Locate("Naam", filler + "123"));
    EXPECT_EQ(t.FieldByName("Nr").AsInteger(), 123);
    ASSERT_TRUE(t.Locate("Nr", 77));
    EXPECT_EQ(t.FieldByName("Naam").AsString(), filler + "77");
    // The prefix fits 12 and 120 to 129. Which comes first depends on the sort by amount, so only
    // the prefix is checked.
    ASSERT_TRUE(t.Locate("Naam", filler + "12", db::loPartialKey));
    EXPECT_TRUE(t.FieldByName("Naam").AsString().startsWith(filler + "12"));
    // Without loPartialKey the whole text must match, so this finds 5 and not 50 or 500-like
    // longer numbers; the same key with case, below, finds nothing.
    ASSERT_TRUE(t.Locate("Naam", filler.toUpper() + "5", db::loCaseInsensitive));
    EXPECT_EQ(t.FieldByName("Nr").AsInteger(), 5);
    EXPECT_FALSE(t.Locate("Naam", filler.toUpper() + "5"));
}

// Stored whole numbers, decimals, dates and date-times read as text in the lists' notation:
// decimals with a comma and without trailing zeros, dates as dd-MM-yyyy, a date-time without its
// time at midnight.
TEST(RowStoreTest, StoredValuesReadAsTheirListTexts) {
    // The edges of each notation. The lowest qlonglong has no positive counterpart, so it cannot
    // be formatted by negating it first. Zeros are dropped only behind the comma: 100.00 gives
    // 100, not 1. The year 1900 has no 29 February, 2000 has one. One millisecond past midnight
    // already shows a time, 00:00:00, and 23:59:59.999 is cut to 23:59:59, not rounded up to the
    // next day.
    const struct {
        FieldType type;
        QVariant value;
        const char* text;
    } cases[] = {
        {FieldType::LargeInt, qlonglong(0), "0"},
        {FieldType::LargeInt, qlonglong(-1), "-1"},
        {FieldType::LargeInt, qlonglong(1000), "1000"},
        {FieldType::LargeInt, std::numeric_limits<qlonglong>::max(), "9223372036854775807"},
        {FieldType::LargeInt, std::numeric_limits<qlonglong>::min(), "-9223372036854775808"},
        {FieldType::Decimal, QString("12.50"), "12,5"},
        {FieldType::Decimal, QString("-12.50"), "-12,5"},
        {FieldType::Decimal, QString("0.00"), "0"},
        {FieldType::Decimal, QString("0"), "0"},
        {FieldType::Decimal, QString("100"), "100"},
        {FieldType::Decimal, QString("100.00"), "100"},
        {FieldType::Decimal, QString("-100.10"), "-100,1"},
        {FieldType::Decimal, QString("-0.05"), "-0,05"},
        {FieldType::Decimal, QString("0.5"), "0,5"},
        {FieldType::Decimal, QString("0.00000000000000010"), "0,0000000000000001"},
        {FieldType::Decimal, QString("0.000000000000000010"), "0,00000000000000001"},
        {FieldType::Decimal, QString("99999999999999999.9"), "99999999999999999,9"},
        {FieldType::Decimal, QString("-1.000000000000000001"), "-1,000000000000000001"},  // 19 digits
        {FieldType::Decimal, QString("999999999.9999999999"), "999999999,9999999999"},
        {FieldType::Decimal, QString("-0.00"), "-0"},
        {FieldType::Date, QDate(1, 1, 1), "01-01-0001"},
        {FieldType::Date, QDate(999, 7, 4), "04-07-0999"},
        {FieldType::Date, QDate(1899, 12, 30), "30-12-1899"},
        {FieldType::Date, QDate(1900, 2, 28), "28-02-1900"},
        {FieldType::Date, QDate(1900, 3, 1), "01-03-1900"},
        {FieldType::Date, QDate(2000, 2, 29), "29-02-2000"},
        {FieldType::Date, QDate(2024, 2, 29), "29-02-2024"},
        {FieldType::Date, QDate(2024, 12, 31), "31-12-2024"},
        {FieldType::Date, QDate(9999, 12, 31), "31-12-9999"},
        {FieldType::DateTime, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), "01-01-2024"},
        {FieldType::DateTime, QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0, 1)), "01-01-2024 00:00:00"},
        {FieldType::DateTime, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)), "31-12-2024 23:59:59"},
        {FieldType::DateTime, QDateTime(QDate(1, 1, 1), QTime(7, 5, 3)), "01-01-0001 07:05:03"},
        {FieldType::DateTime, QDateTime(QDate(9999, 12, 31), QTime(12, 0)), "31-12-9999 12:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MemTable t;
        t.AddField("X", c.type);
        t.CreateDataSet();
        t.AppendRecord({c.value});
        // The null row follows a filled one and is read through the same Field reference, so a
        // text left over from the previous row would show.
        t.AppendRecord({QVariant()});
        t.First();
        const db::Field& f = t.FieldByName("X");
        EXPECT_EQ(f.AsString().toStdString(), c.text);
        EXPECT_EQ(f.AsString(), db::FormatValue(c.type, f.Value()));
        t.Next();
        EXPECT_TRUE(f.IsNull());
        EXPECT_EQ(f.AsString(), QString());
    }
    // Outside the years 1..9999 a date reads as QDate writes it.
    for (const QDate& d : {QDate(-44, 3, 15), QDate(10000, 1, 1), QDate(123456, 6, 7)}) {
        SCOPED_TRACE(d.toString().toStdString());
        MemTable t;
        t.AddField("D", FieldType::Date);
        t.AddField("T", FieldType::DateTime);
        t.CreateDataSet();
        t.AppendRecord({d, QDateTime(d, QTime(8, 30))});
        t.First();
        EXPECT_EQ(t.FieldByName("D").AsString(), d.toString(u"dd-MM-yyyy"));
        EXPECT_EQ(t.FieldByName("D").AsDate(), d);
        // 08:30 is not midnight, so the time part is expected for each of these dates.
        EXPECT_EQ(t.FieldByName("T").AsString(), QDateTime(d, QTime(8, 30)).toString(u"dd-MM-yyyy hh:mm:ss"));
    }
}

// Every day of three centuries, and the ends of February and of the year for every year 1..9999,
// reads back as the same date and as the text QDate gives.
TEST(RowStoreTest, DatesOfEveryYearReadAsQDateWritesThem) {
    QVector<QDate> dates;
    // Runs from 1890 through 2110, across 1900 and 2100, which are no leap years, and 2000, which
    // is.
    for (QDate d(1890, 1, 1); d.year() < 2111; d = d.addDays(1)) dates << d;
    // The day before 1 March is 29 February in a leap year and otherwise 28 February once more;
    // the duplicate does no harm, since rows are matched by position.
    for (int y = 1; y <= 9999; ++y)
        for (const QDate& d : {QDate(y, 1, 1), QDate(y, 2, 28), QDate(y, 3, 1).addDays(-1), QDate(y, 3, 1), QDate(y, 12, 31)})
            dates << d;
    MemTable t;
    t.AddField("D", FieldType::Date);
    t.AddField("T", FieldType::DateTime);
    t.CreateDataSet();
    t.DisableControls();
    // Gives each row a time in whole seconds: row 1 gets 7919 s, or 02:11:59. As 7919 shares no
    // factor with 86400, the times run through every second of the day before repeating. With some
    // 130,000 rows the product stays near 1.04 billion, within an int.
    for (int i = 0; i < dates.size(); ++i)
        t.AppendRecord({dates[i], QDateTime(dates[i], QTime::fromMSecsSinceStartOfDay((i * 7919) % 86400 * 1000))});
    t.EnableControls();
    // Both references are taken once and follow the cursor through the whole loop.
    const db::Field& d = t.FieldByName("D");
    const db::Field& dt = t.FieldByName("T");
    int i = 0;
    // With no sort set the rows come in append order, so i and the cursor must advance together.
    for (t.First(); !t.Eof(); t.Next(), ++i) {
        const QDate want = dates[i];
        ASSERT_EQ(d.AsDate(), want);
        ASSERT_EQ(d.AsString(), want.toString(u"dd-MM-yyyy"));
        // Must stay the same formula as in the append above, since the expected time is recomputed
        // and not stored.
        const QTime time = QTime::fromMSecsSinceStartOfDay((i * 7919) % 86400 * 1000);
        // Midnight falls on rows 0 and 86400, where the text is the date alone.
        ASSERT_EQ(dt.AsString(), time == QTime(0, 0) ? want.toString(u"dd-MM-yyyy")
                                                     : QDateTime(want, time).toString(u"dd-MM-yyyy hh:mm:ss"))
            << want.toString().toStdString();
    }
    // Without this count a loop that reached Eof too early would pass with rows left unread.
    EXPECT_EQ(i, dates.size());
}

}  // namespace
