// Tests of the WMO rules that need no database: units, volumes, week counts, the allocation
// check with its messages, iWMO dates and amounts, journal lines and code texts.
#include "messaging/obj_wmo.h"

#include "core/data/enum.h"
#include "platform/ui/scripted_messages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Pins down the calculation and text rules of TFObj_WMO by comparing its results with expected
// values worked out by hand. Most tests walk a table of cases through one or two calls and name
// the running case with SCOPED_TRACE, so a failure points at its row and the remaining rows still
// run. The unit codes and frequency codes are shared by the conversion, volume and allocation
// tests, so changing the meaning of a code touches several of them. Only the allocation test needs
// an object and scripted messages; the conversions, counts and texts are called on the class
// itself.
QDate D(int y, int m, int d) { return QDate(y, m, d); }

// The table fixes the hour value of each time unit: code 0 is 1/60 hour, 1 is one hour, 2 is 4
// hours, 3 is 8 hours and 4 is 40 hours. Quantities multiply by that value and tariffs divide by
// it, so 3 etmalen become 24 hours while 80 per etmaal becomes 10 per hour. A code outside the
// table leaves the number unchanged.
TEST(WmoUnits, ConversionsFollowTheUnitTable) {
    struct Case {
        const char* what;
        // This signature also picks the double version of EhToHoursTarief; the Currency version
        // has its own test below.
        double (*fn)(int, double);
        int eh;
        double in, out;
    };
    const Case cases[] = {
        {"3 etmalen are 24 hours", &TFObj_WMO::EhToHours, 3, 3, 24},
        {"2 dagdelen are 8 hours", &TFObj_WMO::EhToHours, 2, 2, 8},
        {"90 minutes are 1.5 hours", &TFObj_WMO::EhToHours, 0, 90, 1.5},
        {"a week is 40 hours", &TFObj_WMO::EhToHours, 4, 1, 40},
        {"hours stay", &TFObj_WMO::EhToHours, 1, 7, 7},
        {"pieces stay", &TFObj_WMO::EhToHours, 82, 5, 5},
        {"euros stay", &TFObj_WMO::EhToHours, 83, 5, 5},
        {"an unknown unit stays", &TFObj_WMO::EhToHours, 17, 5, 5},
        {"hours to minutes", &TFObj_WMO::HoursToEh, 0, 1.5, 90},
        {"hours to dagdelen", &TFObj_WMO::HoursToEh, 2, 8, 2},
        {"hours to etmalen", &TFObj_WMO::HoursToEh, 3, 24, 3},
        {"hours to weeks", &TFObj_WMO::HoursToEh, 4, 20, 0.5},
        {"pieces stay back", &TFObj_WMO::HoursToEh, 82, 5, 5},
        {"1 per minute is 60 per hour", &TFObj_WMO::EhToHoursTarief, 0, 1, 60},
        {"100 per dagdeel is 25 per hour", &TFObj_WMO::EhToHoursTarief, 2, 100, 25},
        {"80 per etmaal is 10 per hour", &TFObj_WMO::EhToHoursTarief, 3, 80, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(c.fn(c.eh, c.in), c.out);
    }
    // The arguments are source unit, target unit, value. A quantity grows when the target unit is
    // smaller, whereas ConvertPerEh shrinks the price.
    EXPECT_DOUBLE_EQ(TFObj_WMO::ConvertEh(1, 0, 2), 120);     // 2 hours are 120 minutes
    EXPECT_DOUBLE_EQ(TFObj_WMO::ConvertEh(3, 2, 1), 2);       // an etmaal is 2 dagdelen
    EXPECT_DOUBLE_EQ(TFObj_WMO::ConvertPerEh(1, 0, 60), 1);   // 60 per hour is 1 per minute
    EXPECT_DOUBLE_EQ(TFObj_WMO::ConvertPerEh(1, 2, 10), 40);  // 10 per hour is 40 per dagdeel
    EXPECT_DOUBLE_EQ(TFObj_WMO::ConvertPerEh(2, 1, 10), 2.5); // 10 per dagdeel is 2.5 per hour
    for (int eh : {82, 83, 84}) EXPECT_FALSE(TFObj_WMO::IsTijdInd(eh)) << eh;
    // Code 99 counts as time as well: a new unit that is not a time unit has to be excluded
    // explicitly, as 82, 83 and 84 are.
    for (int eh : {0, 1, 2, 3, 4, 99}) EXPECT_TRUE(TFObj_WMO::IsTijdInd(eh)) << eh;
}

TEST(WmoUnits, MoneyTariffPerHourIsExact) {
    using db::Currency;
    // Compared with EXPECT_EQ, without tolerance: 0.1234 × 60 must be 7.404 to the last decimal,
    // and 100.01 / 4 must keep all four decimals of 25.0025.
    EXPECT_EQ(TFObj_WMO::EhToHoursTarief(0, Currency::FromString(u"0.1234")), Currency::FromString(u"7.404"));
    EXPECT_EQ(TFObj_WMO::EhToHoursTarief(2, Currency::FromString(u"100.01")), Currency::FromString(u"25.0025"));
    EXPECT_EQ(TFObj_WMO::EhToHoursTarief(1, Currency::FromString(u"53.17")), Currency::FromString(u"53.17"));
}

// Frequency 1 counts Monday to Friday only; 2 and 3 divide the number of days, end date included,
// by 7 and 28. Frequency 4 first widens the period to whole calendar months: 15 March to 14 April
// becomes 31 + 30 = 61 days, divided by 30.4375. Frequency 6 and unknown codes return the volume
// as it is. Equal begin and end dates return the volume too. The rows around the last Sundays of
// March and October, when European clocks change, guard against a day being lost or gained there.
TEST(WmoVolumes, LooptijdVolumeByFrequency) {
    struct Case {
        const char* what;
        int freq;
        double volume;
        QDate b, e;
        double expected;
    };
    // 2024-01-01 is a Monday.
    const Case cases[] = {
        {"equal dates give the volume, per day too", 1, 3, D(2024, 1, 3), D(2024, 1, 3), 3},
        {"equal dates per week", 2, 3, D(2024, 1, 3), D(2024, 1, 3), 3},
        {"per day, Monday to Sunday: 5 working days", 1, 2, D(2024, 1, 1), D(2024, 1, 7), 10},
        {"per day over a weekend and a Monday", 1, 1, D(2024, 1, 6), D(2024, 1, 8), 1},
        // The end date is a day of the indication.
        {"per week, 1 to 7 January: one week", 2, 2, D(2024, 1, 1), D(2024, 1, 7), 2},
        {"per week, 1 to 6 January: 6/7 week", 2, 2, D(2024, 1, 1), D(2024, 1, 6), 2.0 * 6 / 7},
        {"per week, ending on the 15th", 2, 2, D(2024, 3, 1), D(2024, 3, 15), 2.0 * 15 / 7},
        {"per week, over March and its last Sunday", 2, 7, D(2024, 3, 1), D(2024, 3, 31), 31},
        {"per week, across the last Sunday of October to the month end", 2, 7, D(2024, 10, 20), D(2024, 10, 31), 12},
        {"per week, a month end to a month end", 2, 7, D(2024, 1, 31), D(2024, 2, 29), 30},
        {"per day, ending on Friday the 15th", 1, 1, D(2024, 3, 1), D(2024, 3, 15), 11},
        {"per four weeks over 28 days", 3, 8, D(2024, 1, 1), D(2024, 1, 28), 8},
        {"per month, 15 March to 14 April: 1 March to end of April", 4, 1, D(2024, 3, 15), D(2024, 4, 14), 61 / 30.4375},
        {"per year over 365.25 days", 5, 12, D(2023, 1, 1), D(2023, 12, 31), 12 * 365 / 365.25},
        {"per whole period", 6, 40, D(2024, 1, 1), D(2024, 6, 1), 40},
        {"unknown frequency", 9, 40, D(2024, 1, 1), D(2024, 6, 1), 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A tolerance is needed because quotients such as 61 / 30.4375 have no exact double value.
        EXPECT_NEAR(TFObj_WMO::LooptijdVolume(c.freq, c.volume, c.b, c.e), c.expected, 1e-9);
    }
    // Counting only the 31 days from 15 March to 14 April would give about 1.02; a result above 2
    // shows that both months count in full.
    EXPECT_GT(TFObj_WMO::LooptijdVolume(4, 1, D(2024, 3, 15), D(2024, 4, 14)), 2.0);
}

TEST(WmoVolumes, WeekVolumeSpreadsBeforeConverting) {
    // Per four weeks, 8 hours over 28 days: 2 hours a week.
    EXPECT_NEAR(TFObj_WMO::WeekVolume(3, 1, 8, D(2024, 1, 1), D(2024, 1, 29)), 2, 1e-9);
    // Per week the weekly volume in hours, whatever the length.
    for (int days : {3, 7, 50, 400})
        EXPECT_NEAR(TFObj_WMO::WeekVolume(2, 2, 3, D(2024, 1, 1), D(2024, 1, 1).addDays(days)), 12, 1e-9) << days;
    // A span of 0 converts the volume itself.
    EXPECT_DOUBLE_EQ(TFObj_WMO::WeekVolume(6, 0, 90, D(2024, 1, 1), D(2024, 1, 1)), 1.5);
    // Per whole period: 40 hours over 10 weeks, both ends included, are 4 a week.
    EXPECT_NEAR(TFObj_WMO::WeekVolume(6, 1, 40, D(2024, 1, 1), D(2024, 3, 10)), 4, 1e-9);
    // 35 hours over 1 to 31 March, its last Sunday inside: 31 days, 7,90 a week.
    EXPECT_NEAR(TFObj_WMO::WeekVolume(6, 1, 35, D(2024, 3, 1), D(2024, 3, 31)), 35 * 7 / 31.0, 1e-9);
}

// NrOfWeeks counts the Monday-to-Sunday weeks that the period touches, so Sunday 7 to Monday 8
// January is already 2. In these cases NrOfZondagen is one less than that, with a minimum of 1: 1
// to 28 January gives 4 and 3, the Sunday on the end date not being counted. Reversed dates give 1
// for both.
TEST(WmoWeeks, NrOfWeeksAndNrOfZondagen) {
    struct Case {
        const char* what;
        QDate b, e;
        int weeks, zondagen;
    };
    // 2024-01-01 is a Monday, 2024-01-07 a Sunday.
    const Case cases[] = {
        {"one day", D(2024, 1, 3), D(2024, 1, 3), 1, 1},
        {"inside one week", D(2024, 1, 1), D(2024, 1, 7), 1, 1},
        {"Sunday to the next Monday", D(2024, 1, 7), D(2024, 1, 8), 2, 1},
        {"Monday to the next Monday", D(2024, 1, 1), D(2024, 1, 8), 2, 1},
        {"into the week after next", D(2024, 1, 1), D(2024, 1, 15), 3, 2},
        {"Monday to the Sunday three weeks later", D(2024, 1, 1), D(2024, 1, 28), 4, 3},
        {"end before begin", D(2024, 1, 10), D(2024, 1, 1), 1, 1},
        {"over a year end", D(2024, 12, 30), D(2025, 1, 6), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TFObj_WMO::NrOfWeeks(c.b, c.e), c.weeks);
        EXPECT_EQ(TFObj_WMO::NrOfZondagen(c.b, c.e), c.zondagen);
    }
}

TEST(WmoStatus, IsToegewezenAndTheStatusTexts) {
    // Indexed by status: 0, 1, 2 and 8 are not allocated.
    const bool allocated[] = {false, false, false, true, true, true, true, true, false, true};
    for (int s = 0; s <= 9; ++s) EXPECT_EQ(TFObj_WMO::IsToegewezen(s), allocated[s]) << s;
    // A status beyond the known range counts as allocated.
    EXPECT_TRUE(TFObj_WMO::IsToegewezen(42));
    // elt() counts from 1: the list starts with the text of status 0.
    const QString elt = TFEnum().GetEltStr(Enum_twStatus);
    EXPECT_TRUE(elt.startsWith(QStringLiteral("\"Aangemaakt\",\"Verzoek\""))) << elt.toStdString();
    EXPECT_TRUE(elt.endsWith(QStringLiteral("\"Tijdelijk gestopt\""))) << elt.toStdString();
}

// The checks do not stop at the first failure: each failed one shows its own message, in the order
// end date, unit, date order. Frequencies 2 and 6 require an end date, and the units 2, 3, 82, 83
// and 84 are refused per dag.
TEST(WmoCheck, IsValidToewijzingShowsEveryFailedCheckInOrder) {
    const QString endRequired = "De einddatum is verplicht bij de frequenties Per week en Per looptijd!";
    const QString unit = "De eenheid: Dagdeel, Etmaal, Euros en Stuks mag alleen gebruikt worden bij een frequentie "
                         "Per week, Per maand of Per looptijd!";
    const QString order = "Einddatum moet groter of gelijk zijn aan de begindatum!";
    struct Case {
        const char* what;
        int eh, freq;
        QDate b, e;
        QStringList messages;
    };
    // 1 January 2000 stands for an end date that was not filled in. It lies before a real begin
    // date, so the order check fails as well and those rows expect two messages; with both dates
    // at this value the order check passes.
    const QDate none(2000, 1, 1);
    const Case cases[] = {
        {"uren per dag passes", 1, 1, D(2024, 1, 1), D(2024, 3, 1), {}},
        {"per week without end date after 2000", 1, 2, D(2024, 1, 1), none, {endRequired, order}},
        {"per looptijd without end date", 1, 6, D(2024, 1, 1), none, {endRequired, order}},
        {"per dag without end date needs none", 1, 1, none, none, {}},
        {"dagdeel per dag", 2, 1, D(2024, 1, 1), D(2024, 3, 1), {unit}},
        {"etmaal per maand passes", 3, 4, D(2024, 1, 1), D(2024, 3, 1), {}},
        {"stuks per dag", 82, 1, D(2024, 1, 1), D(2024, 3, 1), {unit}},
        {"84 per dag", 84, 1, D(2024, 1, 1), D(2024, 3, 1), {unit}},
        {"euros per week without end date", 83, 2, D(2024, 1, 1), none, {endRequired, order}},
        {"all three", 2, 6, D(2024, 1, 1), none, {endRequired, order}},
        {"unit and order", 83, 1, D(2024, 3, 1), D(2024, 1, 1), {unit, order}},
        {"end before begin", 1, 4, D(2024, 3, 1), D(2024, 1, 1), {order}},
    };
    TFObj_WMO wmo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ScriptedMessages messages;
        // The expected messages must be queued before the call, each with the OK answer it is to
        // receive.
        for (const QString& m : c.messages) messages.Expect(ui::MessageKind::Error, m, ui::mrOk);
        EXPECT_EQ(wmo.IsValidToewijzing(c.eh, c.freq, c.b, c.e), c.messages.isEmpty());
        // Comparing the whole list also catches a missing message or a changed order.
        EXPECT_EQ(messages.Texts(), c.messages);
    }
}

TEST(WmoTexts, IwmoDatesAndAmounts) {
    // GetDateStr only rearranges the parts and does not validate: a missing part stays empty and a
    // single digit is not padded.
    EXPECT_EQ(TFObj_WMO::GetDateStr("2025-03-07"), "07-03-2025");
    EXPECT_EQ(TFObj_WMO::GetDateStr(""), "--");
    EXPECT_EQ(TFObj_WMO::GetDateStr("2025-3"), "-3-2025");

    struct DateCase {
        const char* text;
        QDate expected;  // invalid: refused
    };
    // WMODateToStr, by contrast, accepts only a real date written as yyyy-MM-dd, with no
    // surrounding space, time zone or short month and day, and returns no value for the rest.
    const DateCase dates[] = {
        {"2025-03-07", D(2025, 3, 7)},
        {"2024-02-29", D(2024, 2, 29)},
        {"2025-02-29", QDate()},        // no such day
        {"2025-13-01", QDate()},
        {"07-03-2025", QDate()},        // Dutch order is not an iWMO date
        {"2025-3-7", QDate()},
        {" 2025-03-07", QDate()},
        {"2025-03-07+01:00", QDate()},
        {"", QDate()},
    };
    for (const DateCase& c : dates) {
        SCOPED_TRACE(c.text);
        const std::optional<QDate> d = TFObj_WMO::WMODateToStr(c.text);
        EXPECT_EQ(d.has_value(), c.expected.isValid());
        // Dereferencing an empty optional is undefined, so the date is compared only when there is
        // one.
        if (d) {
            EXPECT_EQ(*d, c.expected);
        }
    }

    struct AmountCase {
        const char* amount;
        const char* db;
        QString expected;
    };
    // The amount is a text in cents. Only a capital D gives a positive amount; C and even d put a
    // minus sign in front. Text that is not a number counts as 0, and the sign is still written
    // then, hence -0,00 for an empty amount with C.
    const AmountCase amounts[] = {
        {"12345", "D", QString::fromUtf8("€ 123,45")},
        {"12345", "C", QString::fromUtf8("€ -123,45")},
        {"12345", "d", QString::fromUtf8("€ -123,45")},
        {"123456789", "D", QString::fromUtf8("€ 1.234.567,89")},
        {"5", "D", QString::fromUtf8("€ 0,05")},
        {"abc", "D", QString::fromUtf8("€ 0,00")},
        {"", "C", QString::fromUtf8("€ -0,00")},
    };
    for (const AmountCase& c : amounts) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(TFObj_WMO::GetBedragStr(c.amount, c.db), c.expected);
    }
}

TEST(WmoTexts, JournalLinesAndCodeTexts) {
    EXPECT_EQ(TFObj_WMO::JournaalDate("Start zorg", D(2025, 3, 1)), "=====[ Start zorg (01-03-2025) ]=====");
    const QString end = TFObj_WMO::JournaalEndLine();
    EXPECT_TRUE(end.startsWith("=====[ "));
    // The line ends in two carriage returns and contains no line feed, so code that splits journal
    // text on \n would not find this end.
    EXPECT_TRUE(end.endsWith(" ]=====\r\r"));
    EXPECT_FALSE(end.contains('\n'));

    const QString roles[] = {"Zorgverlener", "Praktijk", "Instelling", "", ""};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(TFObj_WMO::GetVecozoRol(i), roles[i]) << i;
    // Codes outside the role and status lists give an empty text, whereas an unknown
    // GetGeslachtStr code gives Onbekend.
    EXPECT_EQ(TFObj_WMO::GetVecozoRol(-1), "");
    const QString states[] = {"Aangemaakt", "Ingediend", "Retour", "Afgekeurd", ""};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TFObj_WMO::GetDeclStatus(i), states[i]) << i;
    EXPECT_EQ(TFObj_WMO::GetGeslachtStr(1), "Mannelijk");
    EXPECT_EQ(TFObj_WMO::GetGeslachtStr(2), "Vrouwelijk");
    EXPECT_EQ(TFObj_WMO::GetGeslachtStr(0), "Onbekend");
    EXPECT_EQ(TFObj_WMO::GetGeslachtStr(9), "Onbekend");
}

}  // namespace
