// Tests of what an invoice marks and releases, per service, on a small fixture of hours,
// declarations and plan rows; of DelFact as one step; and of the unique invoice number.
#include "invoicing/edit_factuur.h"

#include "core/tests/core_db_fixture.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

class FactuurMarksTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "drop trigger if exists marks_refuses; delete from factuur; delete from factreg; delete from fact_log;"
            "delete from factnum_pool; delete from logboek; delete from wmo;"
            "create table if not exists alg_factplan (Ident INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
            " Traject_Id INT NOT NULL DEFAULT 0, FactNum VARCHAR(30) NOT NULL DEFAULT ''); delete from alg_factplan;");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    void TearDown() override {
        CustomerExec("drop trigger if exists marks_refuses");
        delete FEditFactuur;
        FEditFactuur = nullptr;
        CoreDbTest::TearDown();
    }
    // Invoice 801 (number 25-0040/D7) invoiced hours 11 and 12 (12 partly), declaration 21 and
    // plan row 31; hours 13 are on another invoice, 14 on none.
    void Fixture(int Product) const {
        CustomerExec(QString("delete from factuur; delete from factreg; delete from fact_log; delete from logboek; delete from wmo;"
                             "delete from alg_factplan; delete from factnum_pool;"
                             "insert into factuur (Ident, FactNum, Product) values (801, '25-0040/D7', %1), (802, '25-0041', %1);"
                             "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs) values (801, 1, 1, 10), (802, 1, 1, 5);"
                             "insert into logboek (Ident, Product, Gedeclareerd, NotDeclared) values"
                             " (11, %1, 1, 0), (12, %1, 1, 0.25), (13, %1, 1, 0), (14, %1, 0, 0);"
                             "insert into fact_log (Fact_Id, Log_Id) values (801, 11), (801, 12), (802, 13);"
                             "insert into wmo (Ident, Fact_Id, FactNum) values (21, 801, '25-0040/D7'), (22, 802, '25-0041');"
                             "insert into alg_factplan (Ident, Traject_Id, FactNum) values (31, 7, '25-0040/D7'), (32, 7, '25-0041');")
                         .arg(Product));
    }
    // Marked hours, declarations on an invoice, numbered plan rows, the hours left out.
    static QString State() {
        return CustomerValue(
            "select concat_ws(' ; ', (select group_concat(Ident order by Ident) from logboek where Gedeclareerd = 1),"
            " (select group_concat(Ident order by Ident) from wmo where Fact_Id <> 0),"
            " (select group_concat(Ident order by Ident) from alg_factplan where FactNum <> ''),"
            " (select group_concat(Ident order by Ident) from logboek where NotDeclared <> 0))");
    }
};

TEST_F(FactuurMarksTest, UnmarkAndMarkPerService) {
    struct Case {
        int product;
        QString unmarked;  // after UnmarkLog
        QString marked;    // after MarkLog then
    };
    const QString all = "11,12,13 ; 21,22 ; 31,32 ; 12";
    const Case cases[] = {
        {0, "11,12,13 ; 22 ; 31,32 ; 12", "11,12,13 ; 22 ; 31,32 ; 12"},  // WMO: the declaration only
        {6, "11,12,13 ; 22 ; 31,32 ; 12", "11,12,13 ; 22 ; 31,32 ; 12"},  // youth care
        {1, "13 ; 21,22 ; 31,32", "11,12,13 ; 21,22 ; 31,32"},            // contract hours
        {2, "13 ; 21,22 ; 31,32", "11,12,13 ; 21,22 ; 31,32"},
        {4, "13 ; 21,22 ; 31,32", "11,12,13 ; 21,22 ; 31,32"},            // projects
        {5, "13 ; 21,22 ; 31,32", "11,12,13 ; 21,22 ; 31,32"},            // job coaching
        {7, "13 ; 21,22 ; 32", "11,12,13 ; 21,22 ; 32"},                  // general trajectory: and its plan row
        {3, all, all},                                                     // UWV re-integration marks nothing
        {99, all, all},                                                    // by hand
    };
    TFEditFactuur& f = *TFEditFactuur::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        Fixture(c.product);
        ASSERT_EQ(State(), all);
        f.UnmarkLog(801, c.product, "25-0040/D7");
        EXPECT_EQ(State(), c.unmarked);
        f.MarkLog(801, c.product);
        EXPECT_EQ(State(), c.marked);
    }
}

// DelFact is one step: a refused deletion of the row keeps its lines and leaves the pool as it
// was; inside a caller's transaction it goes or stays with the caller's own writes.
TEST_F(FactuurMarksTest, DelFactIsOneStep) {
    TFEditFactuur& f = *TFEditFactuur::Instance();
    Fixture(5);
    CustomerExec("CREATE TRIGGER marks_refuses BEFORE DELETE ON factuur FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    EXPECT_THROW(f.DelFact(801), FactuurError);
    CustomerExec("drop trigger marks_refuses");
    EXPECT_EQ(Count("factreg", "Fact_Id = 801"), 1);
    EXPECT_EQ(Count("factnum_pool"), 0);

    {
        db::Transaction outer(FData->DBConnection);
        f.UnmarkLog(801, 5, "25-0040/D7");
        f.DelFact(801);
        // The caller's later step fails: all of it is undone.
    }
    EXPECT_EQ(Count("factuur", "Ident = 801"), 1);
    EXPECT_EQ(State(), "11,12,13 ; 21,22 ; 31,32 ; 12");

    f.DelFact(801);
    EXPECT_EQ(Count("factuur"), 1);
    EXPECT_EQ(Count("factreg"), 1);
    EXPECT_EQ(CustomerValue("select group_concat(FactNum) from factnum_pool"), "25-0040");
    EXPECT_EQ(Count("fact_log", "Fact_Id = 801"), 2) << "the links stay for the caller";
}

// Two invoices never share a number; rows without a number yet are no conflict.
TEST_F(FactuurMarksTest, AnInvoiceNumberIsUnique) {
    TFEditFactuur& f = *TFEditFactuur::Instance();
    f.MakeFactuur(0, 1, 1, 0, 99, 0, "25-0050", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, db::Currency::FromInt(21));
    EXPECT_THROW(f.MakeFactuur(0, 1, 1, 0, 99, 0, "25-0050", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, db::Currency()),
                 FactuurError);
    CustomerExec("insert into factuur (Regio_Id) values (1), (1)");
    EXPECT_EQ(Count("factuur"), 3);
    EXPECT_EQ(Count("factuur", "FactType = 0"), 3) << "the recipient kind defaults to a commissioner";
}

}  // namespace
