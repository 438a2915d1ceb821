// Tests of marking registered hours declared and releasing them, on MariaDB: whole and partial
// declaration with the split registration, the one-minute tolerance, what is never touched,
// and the first and last part of a whole-duration product.
#include "declarations/tests/decl_fixture.h"

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Indication 100 in hours of client 1 (OZL); 102 a whole-duration euro product.
constexpr char kIndications[] =
    "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, Eh, Frequentie, BeginDate, EndDate) values "
    "(100, 1, 0, 3, 1, 2, '2025-01-01', '2025-12-31'),"
    "(102, 1, 0, 3, 83, 6, '2025-01-01', '2025-12-31');";

class GenDeclTest : public decltest::DeclDbTest {
protected:
    void SetUp() override {
        DeclDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec(kIndications);
    }
    static TFWMO_GenDecl& Gen() { return *TFWMO_GenDecl::Instance(); }
    // One registration of client 1 against indication 100 in March.
    void Reg(int ident, int day, double direct, double indirect = 0, double reis = 0, int gedeclareerd = 0, int ind = 100) {
        CustomerExec(QString("insert into weeklogboek (Ident, Client_Id, Product, Ind_Id, Datum, DirecteUren, IndirecteUren, "
                             "ReisUren, Gedeclareerd, Beschrijving) values (%1, 1, 0, %2, '2025-03-%3', %4, %5, %6, %7, 'Gesprek')")
                         .arg(ident).arg(ind).arg(day, 2, 10, QChar('0')).arg(direct).arg(indirect).arg(reis).arg(gedeclareerd));
    }
    static QString Row(int ident) {
        return CustomerValue(QString("select concat_ws('|', Gedeclareerd, Decl_Id, Declared + 0e0, ToDeclare + 0e0, DirecteUren + 0e0, "
                                     "IndirecteUren + 0e0, ReisUren + 0e0) from weeklogboek where Ident = %1").arg(ident));
    }
    static void Declare(double hours, int declId = 55, bool reis = false, bool ind = false) {
        Gen().SetDeclared(QDateTime(QDate(2025, 3, 1), QTime(0, 0)), QDateTime(QDate(2025, 3, 31), QTime(23, 59)), 1, 0, 100,
                          declId, reis, ind, hours);
    }
};

TEST_F(GenDeclTest, TheRegistrationThatCrossesTheAmountIsSplit) {
    Reg(1, 3, 2);
    Reg(2, 4, 3);
    Reg(3, 5, 4);
    Reg(4, 6, 5);  // nothing left for it: released
    Declare(6);
    EXPECT_EQ(Row(1), "1|55|2|2|2|0|0");
    EXPECT_EQ(Row(2), "1|55|3|3|3|0|0");
    EXPECT_EQ(Row(3), "1|55|1|1|1|0|0");
    EXPECT_EQ(Row(4), "0|0|0|5|5|0|0");
    // The copy holds the undeclared rest, open, and says where it came from.
    ASSERT_EQ(Count("weeklogboek"), 5);
    const QString copy = CustomerValue("select max(Ident) from weeklogboek");
    EXPECT_EQ(Row(copy.toInt()), "0|0|0|3|3|0|0");
    EXPECT_EQ(CustomerValue("select Beschrijving from weeklogboek where Ident = " + copy),
              "<Kopie van registratie ivm gedeeltelijke declaratie>\rGesprek");
    EXPECT_EQ(CustomerValue("select Datum from weeklogboek where Ident = " + copy), "2025-03-05");

    // Releasing gives every row of the line back; the copy stays a row of its own.
    Gen().ResetDeclared(55);
    for (int i : {1, 2, 3}) EXPECT_EQ(Row(i).left(8), "0|0|0|0|") << i;
    EXPECT_EQ(Count("weeklogboek"), 5);
}

TEST_F(GenDeclTest, MarkingCases) {
    struct Case {
        const char* what;
        double hours;
        int declId;
        bool reis, ind;
        QStringList rows;  // rows 1..n after marking
        int copies;
    } cases[] = {
        {"within a minute of the hours: all whole, no copy", 9 - 1.0 / 120, 55, false, false,
         {"1|55|2|2|2|0|0", "1|55|3|3|3|0|0", "1|55|4|4|4|0|0", "1|55|0|0|0|0|1"}, 0},
        {"nothing to declare releases what counts, marks what does not", -1, 55, false, false,
         {"0|0|0|2|2|0|0", "0|0|0|3|3|0|0", "0|0|0|4|4|0|0", "1|55|0|0|0|0|1"}, 0},
        // Without a line a row without counted hours stays open: marked by line 0 nothing
        // could ever open it again.
        {"no line releases what counts and leaves the rest open", -1, 0, false, false,
         {"0|0|0|2|2|0|0", "0|0|0|3|3|0|0", "0|0|0|4|4|0|0", "0|0|0|0|0|0|1"}, 0},
        {"travel time counts: taken off after direct and indirect", 9.5, 55, true, true,
         {"1|55|2|2|2|0|0", "1|55|3|3|3|0|0", "1|55|4|4|4|0|0", "1|55|0.5|0.5|0|0|0.5"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from weeklogboek");
        Reg(1, 3, 2);
        Reg(2, 4, 3);
        Reg(3, 5, 4);
        Reg(4, 6, 0, 0, 1);  // only travel time
        Reg(5, 7, 1, 0, 0, 2);  // blocked by the user
        Reg(6, 7, 1, 0, 0, 0, 101);  // another indication
        Declare(c.hours, c.declId, c.reis, c.ind);
        for (int i = 0; i < c.rows.size(); ++i) EXPECT_EQ(Row(i + 1), c.rows[i]) << "row " << i + 1;
        EXPECT_EQ(Row(5), "2|0|0|0|1|0|0");
        EXPECT_EQ(Row(6), "0|0|0|0|1|0|0");
        EXPECT_EQ(Count("weeklogboek"), 6 + c.copies);
    }
}

TEST_F(GenDeclTest, ASplitTakesDirectThenIndirectThenTravelHours) {
    Reg(1, 3, 1, 2, 1);
    Declare(2.5, 55, true, true);
    EXPECT_EQ(Row(1), "1|55|2.5|2.5|0|1.5|1");
    EXPECT_EQ(CustomerValue("select concat_ws('|', DirecteUren + 0e0, IndirecteUren + 0e0, ReisUren + 0e0, ToDeclare + 0e0) "
                            "from weeklogboek where Ident <> 1"),
              "1.5|0|0|1.5");

    // Indirect hours that do not count stay where they are: only counted hours move to the copy.
    CustomerExec("delete from weeklogboek");
    Reg(1, 3, 0.5, 2, 1);
    Declare(0.5, 55, true, false);
    EXPECT_EQ(Row(1), "1|55|0.5|0.5|0|2|0.5");
    EXPECT_EQ(CustomerValue("select concat_ws('|', DirecteUren + 0e0, IndirecteUren + 0e0, ReisUren + 0e0, ToDeclare + 0e0) "
                            "from weeklogboek where Ident <> 1"),
              "1|0|0|1");
}

TEST_F(GenDeclTest, AWholeDurationProductRecordsItsFirstAndLastPart) {
    const auto mark = [](int declId) {
        Gen().SetDeclared(QDateTime(QDate(2025, 3, 1), QTime(0, 0)), QDateTime(QDate(2025, 3, 31), QTime(0, 0)), 1, 0, 102,
                          declId, false, false, 1);
    };
    const auto parts = [] { return CustomerValue("select concat(StartDecl_Id, '|', EindDecl_Id) from indhistory where Ident = 102"); };
    mark(70);
    EXPECT_EQ(parts(), "70|0");
    mark(71);
    EXPECT_EQ(parts(), "70|71");
    mark(72);
    EXPECT_EQ(parts(), "70|71");

    CustomerExec("insert into wmoreg (Ident, Eenheid, Frequentie, Ind_Id) values (70, 83, 6, 102)");
    Gen().ResetDeclared(70);
    EXPECT_EQ(parts(), "0|71");
    Gen().ResetDeclared(0);  // nothing
    EXPECT_EQ(parts(), "0|71");
}

}  // namespace
