// Tests of the invoice service on MariaDB: an invoice made in one go with its number, lines,
// marks and links, its amounts to the cent, what a refused write leaves (nothing), what a
// deletion gives back (hours, declarations, plan rows, the number), and two workstations at once.
#include "invoicing/edit_factuur.h"
#include "invoicing/fact_credit.h"

#include "core/data/settings.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/test_env.h"

#include <QDate>
#include <QFile>
#include <QSet>

#include <atomic>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

using coretest::Count;
using coretest::CustomerValue;

db::Currency C(const char* text) { return db::Currency::FromString(QString::fromLatin1(text)); }
QString YY() { return QString::number(QDate::currentDate().year()).right(2); }

const QDate kVan(2025, 3, 1), kTot(2025, 3, 31);

class FactuurServiceTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "drop trigger if exists fact_refuses; delete from factuur; delete from factreg; delete from fact_log;"
            "delete from factnum_pool; delete from logboek; delete from wmo;"
            // The plan rows of general trajectories, as far as the invoice service reads them.
            "create table if not exists alg_factplan (Ident INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
            " Traject_Id INT NOT NULL DEFAULT 0, VanDate DATE NULL, TotDate DATE NULL,"
            " FactNum VARCHAR(30) NOT NULL DEFAULT ''); delete from alg_factplan;"
            "update syspar set FactJaar=2, FactSep='-', FactDigits=4, FactNum=6, FactNumYear=" +
            QString::number(QDate::currentDate().year()) +
            ";"
            "insert into logboek (Ident, Client_Id, Product, Source_Id, Datum, Uren, Gedeclareerd, NotDeclared) values"
            " (101, 1, 7, 70, '2025-03-30', 7.333333, 0, 0),"  // the last Sunday of March, 7:20
            " (102, 1, 7, 70, '2025-03-31', 3.166667, 0, 0.5),"  // the month's end, 3:10
            " (103, 1, 7, 70, '2025-03-15', 2, 1, 0),"         // invoiced already
            " (104, 1, 7, 70, '2025-04-01', 1, 0, 0),"         // after the period
            " (105, 1, 7, 71, '2025-03-20', 1, 0, 0),"         // another trajectory
            " (106, 1, 5, 70, '2025-03-20', 1, 0, 0);");       // another service
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    void TearDown() override {
        CustomerExec("drop trigger if exists fact_refuses");
        delete FEditFactuur;
        FEditFactuur = nullptr;
        CoreDbTest::TearDown();
    }

    static FactuurHead Head(int Product = 7, int TrajectId = 70) {
        FactuurHead h;
        h.RegioId = 2;
        h.OpdrId = 3;
        h.ClientId = 1;
        h.Product = Product;
        h.TrajectId = TrajectId;
        h.Suffix = QStringLiteral("1020");
        h.Oms = QStringLiteral("Cliënt: Jansen, J. (Traject: Coaching)");
        h.Naam = QStringLiteral("Gemeente Aa");
        h.BTW = C("21");
        h.VanDate = kVan;
        h.TotDate = kTot;
        return h;
    }
    // The open hours of the period at 33,33 an hour, one line each.
    static std::vector<FactuurLine> HourLines(int Product = 7, int SourceId = 70) {
        std::vector<FactuurLine> lines;
        for (const OpenHours& h : TFEditFactuur::FindOpenHours(Product, SourceId, kVan, kTot))
            lines.push_back(TFEditFactuur::HoursLine(h, C("33.33")));
        return lines;
    }
    static QString Marked() {
        return CustomerValue("select group_concat(Ident order by Ident) from logboek where Gedeclareerd = 1");
    }
    static QString Pool() { return CustomerValue("select group_concat(FactNum order by FactNum) from factnum_pool"); }
    static QString Counter() { return CustomerValue("select FactNum from syspar"); }
    static QString Held(const QString& credit, const QString& debit, const QString& what, const QString& other) {
        return "Creditfactuur " + credit + " kan niet verwijderd worden: " + what + " die factuur " + debit +
               " dan weer zou factureren, staan intussen op factuur " + other + ". Crediteer of verwijder eerst factuur " +
               other + ".";
    }
    static QString Num(int id) { return CustomerValue(QString("select FactNum from factuur where Ident = %1").arg(id)); }
    void Refuse(const QString& when) const {
        CustomerExec("CREATE TRIGGER fact_refuses " + when +
                     " FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    }
};

TEST_F(FactuurServiceTest, AnHourlyInvoiceTotalsToTheCentMarksAndLinksItsHoursAndASecondRunFindsNothing) {
    const std::vector<OpenHours> open = TFEditFactuur::FindOpenHours(7, 70, kVan, kTot);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].LogId, 101);
    EXPECT_EQ(open[0].Minutes, 440);
    EXPECT_EQ(open[1].LogId, 102);
    EXPECT_EQ(open[1].Minutes, 190);

    const MadeFactuur made = TFEditFactuur::Instance()->Create(Head(), HourLines());
    EXPECT_EQ(made.FactNum, YY() + "-0007/1020");
    // 7:20 and 3:10 at 33,33: 244,42 and 105,54 (105,545, the tie to the even cent), each line
    // priced once by its minutes; VAT once on the sum.
    EXPECT_EQ(made.BedragEx, C("349.96"));
    EXPECT_EQ(made.BedragIn, C("423.45"));
    EXPECT_EQ(CustomerValue(QString("select concat_ws('|', FactNum, Product, Traject_Id, Client_Id, Opdr_Id, Regio_Id, "
                                    "`BTW%`, DateVan, DateTot, FactDate = curdate()) from factuur where Ident = %1")
                                .arg(made.Ident)),
              YY() + "-0007/1020|7|70|1|3|2|21.0000|2025-03-01|2025-03-31|1");
    EXPECT_EQ(CustomerValue(QString("select group_concat(concat_ws('|', VlgNr, Omschrijving, cast(Aantal as double), cast(Prijs as double)) "
                                    "order by VlgNr separator ' / ') from factreg where Fact_Id = %1")
                                .arg(made.Ident)),
              "1|Datum 30-03-2025|7.3333|33.33 / 2|Datum 31-03-2025|3.1667|33.33");
    EXPECT_EQ(CustomerValue(QString("select group_concat(Log_Id order by Log_Id) from fact_log where Fact_Id = %1").arg(made.Ident)),
              "101,102");
    EXPECT_EQ(Marked(), "101,102,103") << "only the period's open hours of the trajectory";

    // The stored invoice totals as the service did.
    db::Query head(&FData->DBConnection), lines(&FData->DBConnection);
    ASSERT_TRUE(FData->SetSQL(head, "select * from factuur where Ident = :I", {{"I", made.Ident}}));
    ASSERT_TRUE(FData->SetSQL(lines, "select * from factreg where Fact_Id = :I order by VlgNr", {{"I", made.Ident}}));
    EXPECT_EQ(TFEditFactuur::BedragEx(lines), C("349.96"));
    EXPECT_EQ(TFEditFactuur::FactBedragIn(head, lines), C("423.45"));

    EXPECT_TRUE(TFEditFactuur::FindOpenHours(7, 70, kVan, kTot).empty()) << "a second run finds nothing";
}

// The amount of an invoice from its stored lines: each line rounded once to cents (a quantity of
// whole minutes priced by those minutes), VAT once on the sum.
TEST_F(FactuurServiceTest, TheAmountsOfStoredLines) {
    struct Line {
        const char* aantal;
        const char* prijs;
    };
    struct Case {
        const char* what;
        std::vector<Line> lines;
        const char* btw;
        const char* ex;
        const char* in;
    };
    const Case cases[] = {
        {"prices in cents, halves to even", {{"2", "10.125"}, {"1", "0.375"}}, "21", "20.62", "24.95"},
        {"a quantity with four decimals, as printed", {{"1.005", "10.00"}}, "21", "10.05", "12.16"},
        {"0:47 at 61,37", {{"0.7833", "61.37"}}, "0", "48.07", "48.07"},
        {"2:13 at 61,37", {{"2.2167", "61.37"}}, "0", "136.04", "136.04"},
        {"7:20 at 60,00", {{"7.3333", "60.00"}}, "0", "440.00", "440.00"},
        {"1 minute at 1000,00", {{"0.0167", "1000.00"}}, "0", "16.67", "16.67"},
        {"2:30 in day parts at 50,00", {{"0.625", "50.00"}}, "0", "31.25", "31.25"},
        {"7:20 in day parts at 50,00", {{"1.8333", "50.00"}}, "0", "91.67", "91.67"},
        {"a credit of 7:20", {{"-7.3333", "60.00"}}, "0", "-440.00", "-440.00"},
        {"VAT of a half cent rounds away from zero", {{"1", "20.50"}}, "21", "20.50", "24.81"},
        {"a credit", {{"1", "-1000.00"}}, "21", "-1000.00", "-1210.00"},
        {"7:20 and 3:10 at 33,33", {{"7.3333", "33.33"}, {"3.1667", "33.33"}}, "21", "349.96", "423.45"},
        {"no VAT", {{"3", "33.33"}}, "0", "99.99", "99.99"},
        {"no lines", {}, "21", "0", "0"},
    };
    TFEditFactuur& f = *TFEditFactuur::Instance();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each invoice a number of its own: two never share one.
        const int id = f.MakePerFactuur(0, 1, 3, 1, 99, 0, "X-" + QString::number(++n), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, C(c.btw), kVan, kTot);
        int nr = 0;
        for (const Line& l : c.lines) f.FillFactReg(++nr, id, "regel", C(l.aantal), C(l.prijs));
        db::Query head(&FData->DBConnection), lines(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(head, "select * from factuur where Ident = :I", {{"I", id}}));
        FData->SetSQL(lines, "select * from factreg where Fact_Id = :I order by VlgNr", {{"I", id}});
        ASSERT_TRUE(lines.Active());
        lines.Last();
        EXPECT_EQ(TFEditFactuur::BedragEx(lines), C(c.ex));
        EXPECT_EQ(TFEditFactuur::FactBedragIn(head, lines), C(c.in));
        EXPECT_EQ(lines.RecNo(), int(c.lines.size())) << "the position is kept";
    }
    db::Query closed;
    EXPECT_EQ(TFEditFactuur::BedragEx(closed), db::Currency());

    struct Minutes {
        int minutes;
        const char* quantity;
    };
    for (const Minutes& m : {Minutes{440, "7.3333"}, {190, "3.1667"}, {30, "0.5"}, {50, "0.8333"}, {1, "0.0167"}, {0, "0"}})
        EXPECT_EQ(TFEditFactuur::Quantity(m.minutes), C(m.quantity)) << m.minutes;
    EXPECT_EQ(TFEditFactuur::Quantity(440, 240), C("1.8333")) << "7:20 in day parts";
    EXPECT_EQ(TFEditFactuur::Quantity(150, 240), C("0.625")) << "2:30 in day parts";
    // What reports show for minutes at a rate is what the line will say.
    EXPECT_EQ(TFEditFactuur::HoursAmount(47, C("61.37")), C("48.07"));
    EXPECT_EQ(TFEditFactuur::HoursAmount(133, C("61.37")), TFEditFactuur::LineAmount(TFEditFactuur::Quantity(133), C("61.37")));
    // The printed quantity: two decimals, four when it has more.
    for (const auto& [q, text] : {std::pair<const char*, const char*>{"1.005", "1,0050"}, {"0.7833", "0,7833"}, {"1", "1,00"},
                                  {"0.625", "0,6250"}, {"12.5", "12,50"}, {"1234.5", "1.234,50"}})
        EXPECT_EQ(TFEditFactuur::QuantityText(C(q)), QString::fromUtf8(text)) << q;
    EXPECT_EQ(TFEditFactuur::QuantityText(C("-7.3333"), false), "-7.3333");
}

// Any refused step, or hours another workstation invoiced in between, leaves nothing: no row,
// no line, no mark, no link, and the number stays in the pool.
TEST_F(FactuurServiceTest, AFailureAnywhereLeavesNothing) {
    struct Case {
        const char* what;
        QString trigger;
        std::function<void()> meanwhile;
        std::function<void(TFData&, const MadeFactuur&)> own;
        QString error;
        QString marked;
    };
    const Case cases[] = {
        {"a line refused", "BEFORE INSERT ON factreg", {}, {}, "De factuurregel kon niet opgeslagen worden.", "103"},
        {"a mark refused", "BEFORE UPDATE ON logboek", {}, {}, "De uren konden niet als gefactureerd gemarkeerd worden.", "103"},
        {"a link refused", "BEFORE INSERT ON fact_log", {}, {}, "De uren konden niet aan de factuur gekoppeld worden.", "103"},
        {"the row refused", "BEFORE INSERT ON factuur", {}, {}, "De factuur kon niet opgeslagen worden.", "103"},
        {"the creator's own write refused", {}, {},
         [](TFData&, const MadeFactuur&) { throw FactuurError("Het plan kon niet bijgewerkt worden."); },
         "Het plan kon niet bijgewerkt worden.", "103"},
        {"hours invoiced meanwhile", {}, [] { coretest::Databases::Get().customer->Exec("update logboek set Gedeclareerd = 1 where Ident = 102"); },
         {}, TFEditFactuur::kAlreadyInvoiced, "102,103"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("drop trigger if exists fact_refuses; update logboek set Gedeclareerd = 0 where Ident <> 103;"
                     "insert ignore into factnum_pool (FactNum) values ('24-0003')");
        const std::vector<FactuurLine> lines = HourLines();
        ASSERT_EQ(lines.size(), 2u);
        if (!c.trigger.isEmpty()) Refuse(c.trigger);
        if (c.meanwhile) c.meanwhile();
        try {
            TFEditFactuur::Instance()->Create(Head(), lines, c.own);
            ADD_FAILURE() << "made";
        } catch (const FactuurError& e) {
            EXPECT_EQ(e.Message(), c.error);
        }
        CustomerExec("drop trigger if exists fact_refuses");
        EXPECT_EQ(Count("factuur"), 0);
        EXPECT_EQ(Count("factreg"), 0);
        EXPECT_EQ(Count("fact_log"), 0);
        EXPECT_EQ(Marked(), c.marked);
        EXPECT_EQ(Pool(), "24-0003");
        EXPECT_EQ(Counter(), "6");
    }
    // The number is still there for the next invoice.
    EXPECT_EQ(TFEditFactuur::Instance()->Create(Head(), HourLines()).FactNum, "24-0003/1020");
    EXPECT_EQ(Pool(), "");
}

// Deleting an invoice gives back what it took, by service: the hours (and a general
// trajectory's plan row), a declaration's link, or for a credit the credited invoice's marks;
// its base number goes back to the pool. Lines and the row go.
TEST_F(FactuurServiceTest, DeletingGivesBackWhatTheInvoiceTookAndItsNumber) {
    TFEditFactuur& f = *TFEditFactuur::Instance();
    struct Case {
        const char* what;
        std::function<int()> make;
        QString marked, wmo, plan, pool, notDeclared;
    };
    const Case cases[] = {
        {"general trajectory hours",
         [&] {
             const MadeFactuur m = f.Create(Head(), HourLines());
             CustomerExec("insert into alg_factplan (Traject_Id, FactNum) values (70, '" + m.FactNum + "')");
             return m.Ident;
         },
         "103", "", "", YY() + "-0007", "0"},
        {"a declaration",
         [&] {
             const int id = f.MakePerFactuur(0, 1, 3, 0, 0, 900, YY() + "-0007/900", {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                             C("0"), kVan, kTot);
             f.FillFactReg(1, id, "Declaratie Cliënt: Jansen", C("1"), C("412.50"));
             CustomerExec(QString("insert into wmo (Ident, Fact_Id, FactNum) values (900, %1, '%2-0007/900')").arg(id).arg(YY()));
             CustomerExec("update logboek set Gedeclareerd = 1 where Ident = 101");
             return id;
         },
         "101,103", "0|", "", YY() + "-0007", "0.5"},
        {"a UWV re-integration invoice marks nothing",
         [&] {
             const MadeFactuur m = f.Create(Head(3, 50), {{"Traject", C("1"), C("1500.00"), 0}});
             CustomerExec(QString("insert into fact_log (Fact_Id, Log_Id) values (%1, 101);"
                                  "update logboek set Gedeclareerd = 1 where Ident = 101").arg(m.Ident));
             return m.Ident;
         },
         "101,103", "", "", YY() + "-0007", "0.5"},
        {"the credit of a job-coaching invoice",
         [&] {
             std::vector<FactuurLine> lines = HourLines(5, 70);
             const MadeFactuur debit = f.Create(Head(5, 70), lines);
             // Making the credit released the credited invoice's hours.
             f.UnmarkLog(debit.Ident, 5, debit.FactNum);
             FactuurHead credit = Head(5, 70);
             credit.Suffix.clear();
             const MadeFactuur c = f.Create(credit, {{"Credit bedrag factuur: " + debit.FactNum, C("1"), -debit.BedragEx, 0}},
                                            [&](TFData& data, const MadeFactuur& made) {
                                                data.WriteQuery("update factuur set Debit_Id = :D, FactNum = concat('C', FactNum) where Ident = :I",
                                                                {{"D", debit.Ident}, {"I", made.Ident}});
                                            });
             EXPECT_EQ(Marked(), "103");
             return c.Ident;
         },
         "103,106", "", "", YY() + "-0008", "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from factuur; delete from factreg; delete from fact_log; delete from factnum_pool;"
                     "delete from wmo; delete from alg_factplan; update logboek set Gedeclareerd = (Ident = 103), NotDeclared = (Ident = 102) * 0.5;"
                     "update syspar set FactNum = 6");
        const int id = c.make();
        const int linesBefore = Count("factreg");
        ASSERT_GT(linesBefore, 0);
        f.RemoveFactuur(id);
        EXPECT_EQ(Count("factuur", QString("Ident = %1").arg(id)), 0);
        EXPECT_EQ(Count("factreg", QString("Fact_Id = %1").arg(id)), 0);
        EXPECT_EQ(Count("fact_log", QString("Fact_Id = %1").arg(id)), 0);
        EXPECT_EQ(Marked(), c.marked);
        EXPECT_EQ(CustomerValue("select concat(Fact_Id, '|', FactNum) from wmo"), c.wmo);
        EXPECT_EQ(CustomerValue("select FactNum from alg_factplan"), c.plan);
        EXPECT_EQ(Pool(), c.pool);
        EXPECT_EQ(CustomerValue("select cast(NotDeclared as double) from logboek where Ident = 102"), c.notDeclared);
    }
}

// The deletion the user confirms: "Nee" changes nothing; a refused step keeps invoice, lines,
// marks and links as they were and says so; "Ja" deletes. Numbers go back lowest first.
TEST_F(FactuurServiceTest, TheConfirmedDeletionAndThePoolOrder) {
    TFEditFactuur& f = *TFEditFactuur::Instance();
    const MadeFactuur made = f.Create(Head(), HourLines());
    const int credit = f.MakePerFactuur(0, 1, 3, 1, 7, 70, "C" + YY() + "-0009", {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                        C("21"), kVan, kTot);
    db::Query q(&FData->DBConnection), reg(&FData->DBConnection);
    ASSERT_TRUE(FData->SetSQL(q, "select * from factuur order by Ident"));
    ASSERT_TRUE(FData->SetSQL(reg, "select * from factreg where Fact_Id = :I", {{"I", made.Ident}}));
    const QString question = "Factuur \"" + made.FactNum +
                             "\" definitief verwijderen (eventuele markering in logboek wordt ook verwijderd)?";

    messages->Expect(question, ui::mrNo);
    EXPECT_FALSE(f.Delete(q, reg));

    Refuse("BEFORE DELETE ON factuur");
    messages->Expect(question, ui::mrYes);
    messages->Expect(TFEditFactuur::kNotDeleted + " De factuur kon niet verwijderd worden.", ui::mrOk);
    EXPECT_FALSE(f.Delete(q, reg));
    CustomerExec("drop trigger if exists fact_refuses");
    EXPECT_EQ(Count("factuur"), 2);
    EXPECT_EQ(Count("factreg"), 2);
    EXPECT_EQ(Count("fact_log"), 2);
    EXPECT_EQ(Marked(), "101,102,103");
    EXPECT_EQ(Pool(), "");

    messages->Expect(question, ui::mrYes);
    EXPECT_TRUE(f.Delete(q, reg));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(q.RecordCount(), 1) << "the list is read again";
    EXPECT_TRUE(reg.IsEmpty());
    EXPECT_EQ(Marked(), "103");
    f.RemoveFactuur(credit);
    EXPECT_EQ(Pool(), YY() + "-0007," + YY() + "-0009");
    EXPECT_EQ(f.Create(Head(), HourLines()).FactNum, YY() + "-0007/1020");
    EXPECT_EQ(Pool(), YY() + "-0009");

    // Without a base nothing goes into the pool; a base already there stays once.
    for (const QString& num : QStringList{"", "C", "/D1020", " C /1", YY()}) f.ReturnFactNum(num);
    f.ReturnFactNum("C" + YY() + "-0009");
    EXPECT_EQ(Pool(), YY() + "," + YY() + "-0009");
    try {
        f.RemoveFactuur(credit);
        ADD_FAILURE() << "deleted twice";
    } catch (const FactuurError& e) {
        EXPECT_EQ(e.Message(), "De factuur bestaat niet meer.");
    }
}

// Two workstations making invoices at once never share a number, and a registration both want
// is invoiced once: the second invoice is not made at all.
TEST_F(FactuurServiceTest, TwoWorkstationsNeverShareANumberOrAnHour) {
    QStringList regs;
    for (int i = 1; i <= 20; ++i) regs << QString("(%1, 1, 7, %2, '2025-03-10', 1.5)").arg(200 + i).arg(80 + i % 2);
    CustomerExec("insert into factnum_pool (FactNum) values ('24-0002'), ('24-0005');"
                 "insert into logboek (Ident, Client_Id, Product, Source_Id, Datum, Uren) values " + regs.join(","));
    TFEditFactuur::Instance();
    std::unique_ptr<TFData> stations[2];
    // The second on the second workstation's server: on a cluster another node.
    stations[0] = std::make_unique<TFData>(TFInstallSettings::Load());
    ASSERT_TRUE(stations[0]->DataConnect(Host()));
    stations[1] = SecondWorkstation();
    ASSERT_FALSE(HasFailure());
    QStringList numbers[2];
    bool failed[2] = {false, false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            try {
                // Each station its own trajectory's hours, one invoice per registration.
                for (const OpenHours& h : TFEditFactuur::FindOpenHours(7, 80 + t, kVan, kTot, stations[t].get()))
                    numbers[t] << TFEditFactuur::Instance()
                                      ->Create(Head(7, 80 + t), {TFEditFactuur::HoursLine(h, C("33.33"))}, {}, stations[t].get())
                                      .FactNum;
            } catch (...) {
                failed[t] = true;
            }
        });
    }
    for (auto& th : threads) th.join();
    ASSERT_FALSE(failed[0] || failed[1]);
    const QStringList all = numbers[0] + numbers[1];
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    EXPECT_EQ(all.size(), 20);
    EXPECT_EQ(Count("factuur"), 20);
    EXPECT_EQ(Count("fact_log"), 20);
    EXPECT_TRUE(all.contains("24-0002/1020") && all.contains("24-0005/1020"));
    EXPECT_EQ(Pool(), "");

    // Both stations found the same open registration; the one that commits first invoices it.
    const std::vector<OpenHours> first = TFEditFactuur::FindOpenHours(7, 70, kVan, kTot, stations[0].get());
    const std::vector<OpenHours> second = TFEditFactuur::FindOpenHours(7, 70, kVan, kTot, stations[1].get());
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    const QString counter = Counter();
    TFEditFactuur::Instance()->Create(Head(), {TFEditFactuur::HoursLine(first[0], C("33.33"))}, {}, stations[0].get());
    try {
        TFEditFactuur::Instance()->Create(Head(), {TFEditFactuur::HoursLine(second[1], C("33.33")),
                                                   TFEditFactuur::HoursLine(second[0], C("33.33"))},
                                          {}, stations[1].get());
        ADD_FAILURE() << "invoiced twice";
    } catch (const FactuurError& e) {
        EXPECT_EQ(e.Message(), TFEditFactuur::kAlreadyInvoiced);
    }
    EXPECT_EQ(Count("fact_log", "Log_Id in (101, 102)"), 1);
    EXPECT_EQ(Count("factuur"), 21);
    EXPECT_EQ(Counter().toInt(), counter.toInt() + 1) << "the refused invoice used no number";
    EXPECT_EQ(Count("logboek", "Ident = 102 and Gedeclareerd = 0"), 1);
}

// A credit invoice deleted makes its invoice charge again what the credit released: refused,
// naming the invoice that holds it now, while its hours (7:20 and 3:10 at 33,33, 349,97) or its
// plan item (1.250,50) were invoiced again through the service; nothing changes then. Deleting the
// credited invoice itself leaves the other's hours marked. Once the other is credited too, the
// credit goes and its invoice holds hours and plan item again.
TEST_F(FactuurServiceTest, ACreditIsNotDeletedWhileWhatItReleasedIsChargedAgain) {
    TFEditFactuur& f = *TFEditFactuur::Instance();
    // The plan row takes the invoice's number as the general trajectory's invoice does.
    const auto takePlan = [](TFData& data, const MadeFactuur& m) {
        data.WriteQuery("update alg_factplan set FactNum = :N where Traject_Id = 70 and FactNum = ''", {{"N", m.FactNum}});
        if (data.UpdQuery->RowsAffected() != 1) throw FactuurError("plan taken");
    };
    struct Case {
        const char* what;
        std::function<std::vector<FactuurLine>()> lines;
        std::function<void(TFData&, const MadeFactuur&)> inTransaction;
        QString held, marked, markedAgain;
    };
    const Case cases[] = {
        {"hours invoiced again", [] { return HourLines(); }, takePlan, "de uren", "101,102,103", "101,102,103"},
        {"the plan item invoiced again",
         [] { return std::vector<FactuurLine>{{"Coaching: Periode van 01-03-2025 tot en met 31-03-2025", C("1"), C("1250.50"), 0}}; },
         takePlan, "de geplande termijn en het bedrag", "103", "103"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from factuur; delete from factreg; delete from fact_log; delete from factnum_pool;"
                     "delete from alg_factplan; update logboek set Gedeclareerd = (Ident = 103), NotDeclared = 0;"
                     "update syspar set FactNum = 6;"
                     "insert into alg_factplan (Traject_Id, VanDate, TotDate) values (70, '2025-03-01', '2025-03-31')");
        const MadeFactuur x = f.Create(Head(), c.lines(), c.inTransaction);
        const int credit = MakeCreditFactuur(x.Ident);
        const MadeFactuur y = f.Create(Head(), c.lines(), c.inTransaction);
        EXPECT_EQ(y.BedragEx, x.BedragEx);
        const QString before = Marked() + "#" + CustomerValue("select FactNum from alg_factplan") + "#" +
                               QString::number(Count("factuur")) + "#" + Pool();
        EXPECT_EQ(Marked(), c.marked);
        try {
            f.RemoveFactuur(credit);
            ADD_FAILURE() << "the credit was deleted";
        } catch (const FactuurError& e) {
            EXPECT_EQ(e.Message(), Held(Num(credit), x.FactNum, c.held, y.FactNum));
        }
        EXPECT_EQ(Marked() + "#" + CustomerValue("select FactNum from alg_factplan") + "#" + QString::number(Count("factuur")) +
                      "#" + Pool(),
                  before);
        {
            // Deleting the credited invoice frees nothing the other charges (undone again).
            db::Transaction t(FData->DBConnection);
            f.RemoveFactuur(x.Ident);
            EXPECT_EQ(Marked(), c.marked);
            t.Rollback();
        }
        MakeCreditFactuur(y.Ident);
        f.RemoveFactuur(credit);
        EXPECT_EQ(Marked(), c.markedAgain);
        EXPECT_EQ(CustomerValue("select FactNum from alg_factplan"), x.FactNum);
        // The invoice, the other and its credit stay, the credit cancelling it to the cent; a
        // credit of a credit stays refused.
        EXPECT_EQ(Count("factuur"), 3);
        EXPECT_EQ(CustomerValue(QString("select cast(r.Aantal * r.Prijs as decimal(15,2)) from factreg r join factuur c on "
                                        "c.Ident = r.Fact_Id where c.Debit_Id = %1").arg(y.Ident)),
                  (-y.BedragEx).ToString(2));
        EXPECT_THROW(MakeCreditFactuur(CustomerValue(QString("select Ident from factuur where Debit_Id = %1").arg(y.Ident)).toInt()),
                     FactuurError);
    }
}

// Another workstation invoices the released hours again while this one deletes the credit: the
// deletion waits for it and refuses; the hours are charged once.
TEST_F(FactuurServiceTest, ACreditDeletedWhileAnotherWorkstationInvoicesItsHoursAgain) {
    TFEditFactuur& f = *TFEditFactuur::Instance();
    const MadeFactuur x = f.Create(Head(), HourLines());
    const int credit = MakeCreditFactuur(x.Ident);
    std::unique_ptr<TFData> stations[2];
    for (auto& s : stations) {
        s = std::make_unique<TFData>(TFInstallSettings::Load());
        ASSERT_TRUE(s->DataConnect(Host()));
    }
    std::vector<FactuurLine> lines;
    for (const OpenHours& h : TFEditFactuur::FindOpenHours(7, 70, kVan, kTot, stations[1].get()))
        lines.push_back(TFEditFactuur::HoursLine(h, C("33.33")));
    ASSERT_EQ(lines.size(), 2u);
    db::Transaction other(stations[1]->DBConnection);
    const MadeFactuur y = f.Create(Head(), lines, {}, stations[1].get());
    std::atomic<bool> done{false};
    QString told;
    std::thread deleting([&] {
        try {
            f.RemoveFactuur(credit, stations[0].get());
        } catch (const FactuurError& e) {
            told = e.Message();
        }
        done = true;
    });
    coretest::AwaitStatement("select Ident from logboek where Ident in (select Log_Id from fact_log", done);
    other.Commit();
    deleting.join();
    EXPECT_EQ(told, Held(Num(credit), x.FactNum, "de uren", y.FactNum));
    EXPECT_EQ(Count("factuur", QString("Ident = %1").arg(credit)), 1);
    EXPECT_EQ(Count("fact_log", "Log_Id in (101, 102)"), 4) << "on the credited invoice and on the new one";
    EXPECT_EQ(Marked(), "101,102,103");
}

// A sent, paid or partly paid invoice is asked about first (a credit invoice is the usual way)
// and its number never comes back into the pool: the recipient knows it. A deleted unsent
// number is issued again.
TEST_F(FactuurServiceTest, ASentOrPaidInvoiceIsAskedAboutAndItsNumberNeverComesBack) {
    TFEditFactuur& f = *TFEditFactuur::Instance();
    struct Case {
        const char* what;
        const char* state;
        bool asked;
        QString pool;
    };
    const Case cases[] = {
        {"not sent", "Verstuurd = 0", false, YY() + "-0007"},
        {"sent", "Verstuurd = 1", true, ""},
        {"paid", "Betaald = 1", true, ""},
        {"partly paid", "BetBedrag = 50", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from factuur; delete from factreg; delete from fact_log; delete from factnum_pool;"
                     "update logboek set Gedeclareerd = (Ident = 103); update syspar set FactNum = 6");
        const MadeFactuur made = f.Create(Head(), HourLines());
        CustomerExec(QString("update factuur set %1 where Ident = %2").arg(QLatin1String(c.state)).arg(made.Ident));
        db::Query q(&FData->DBConnection), reg(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(q, "select * from factuur"));
        ASSERT_TRUE(FData->SetSQL(reg, "select * from factreg where Fact_Id = :I", {{"I", made.Ident}}));
        const QString question = "Factuur \"" + made.FactNum +
                                 "\" definitief verwijderen (eventuele markering in logboek wordt ook verwijderd)?";
        if (c.asked) {
            messages->Expect(TFEditFactuur::kSentQuestion.arg(made.FactNum), ui::mrNo);
            EXPECT_FALSE(f.Delete(q, reg));
            EXPECT_EQ(Count("factuur"), 1);
            messages->Expect(TFEditFactuur::kSentQuestion.arg(made.FactNum), ui::mrYes);
        }
        messages->Expect(question, ui::mrYes);
        EXPECT_TRUE(f.Delete(q, reg));
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Marked(), "103");
        EXPECT_EQ(Pool(), c.pool);
        EXPECT_EQ(f.Create(Head(), HourLines()).FactNum, (c.asked ? YY() + "-0008" : YY() + "-0007") + "/1020");
    }
}

// Sent or paid on another workstation while the plain question waits: not deleted on that answer,
// told, and the number is not put back.
TEST_F(FactuurServiceTest, AnInvoiceSentOrPaidWhileTheQuestionWaitsIsNotDeleted) {
    TFEditFactuur& f = *TFEditFactuur::Instance();
    auto other = SecondWorkstation();
    for (const char* meanwhile : {"Verstuurd = 1", "BetBedrag = 33.33"}) {
        SCOPED_TRACE(meanwhile);
        CustomerExec("delete from factuur; delete from factreg; delete from fact_log; delete from factnum_pool;"
                     "update logboek set Gedeclareerd = (Ident = 103); update syspar set FactNum = 6");
        const MadeFactuur made = f.Create(Head(), HourLines());
        db::Query q(&FData->DBConnection), reg(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(q, "select * from factuur"));
        ASSERT_TRUE(FData->SetSQL(reg, "select * from factreg where Fact_Id = :I", {{"I", made.Ident}}));
        const QString question = "Factuur \"" + made.FactNum +
                                 "\" definitief verwijderen (eventuele markering in logboek wordt ook verwijderd)?";
        messages->OnShow = [&](const QString& text) {
            if (text == question) {
                ASSERT_TRUE(other->WriteQuery(QString("update factuur set %1 where Ident = %2").arg(meanwhile).arg(made.Ident)));
            }
        };
        messages->Expect(question, ui::mrYes).Expect(TFEditFactuur::kNotDeleted + u' ' + TFEditFactuur::kLeftMeanwhile, ui::mrOk);
        EXPECT_FALSE(f.Delete(q, reg));
        messages->OnShow = nullptr;
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Count("factuur"), 1);
        EXPECT_EQ(Pool(), "");
        // Asked again, now about the invoice as it is, it goes.
        messages->Expect(TFEditFactuur::kSentQuestion.arg(made.FactNum), ui::mrYes).Expect(question, ui::mrYes);
        EXPECT_TRUE(f.Delete(q, reg));
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Count("factuur"), 0);
    }
}

// The credit of a declaration's invoice (412,50): deleting it is refused while the declaration
// was invoiced again; with that invoice credited too, the declaration is the credited invoice's
// again.
TEST_F(FactuurServiceTest, ACreditIsNotDeletedWhileItsDeclarationIsInvoicedAgain) {
    TFEditFactuur& f = *TFEditFactuur::Instance();
    // As the declaration's answer makes its invoice.
    const auto invoice = [&] {
        const QString num = TFSettings::TakeFactNum(*FData) + "/900";
        const int id = f.MakePerFactuur(0, 1, 3, 0, 0, 900, num, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, C("0"), kVan, kTot);
        f.FillFactReg(1, id, "Declaratie Cliënt: Jansen", C("1"), C("412.50"));
        CustomerExec(QString("update wmo set Fact_Id = %1, FactNum = '%2' where Ident = 900").arg(id).arg(num));
        return id;
    };
    CustomerExec("insert into wmo (Ident) values (900)");
    const int x = invoice();
    const int credit = MakeCreditFactuur(x);
    EXPECT_EQ(CustomerValue("select Fact_Id from wmo where Ident = 900"), "0");
    const int y = invoice();
    try {
        f.RemoveFactuur(credit);
        ADD_FAILURE() << "the credit was deleted";
    } catch (const FactuurError& e) {
        EXPECT_EQ(e.Message(), Held(Num(credit), Num(x), "de declaratie en haar regels", Num(y)));
    }
    EXPECT_EQ(CustomerValue("select Fact_Id from wmo where Ident = 900"), QString::number(y));
    MakeCreditFactuur(y);
    f.RemoveFactuur(credit);
    EXPECT_EQ(CustomerValue("select concat(Fact_Id, '|', FactNum) from wmo where Ident = 900"), QString::number(x) + "|" + Num(x));
}

// A database made when the unique keys of the invoice numbers and of the received messages' trace
// ids were on virtual columns gets those columns stored when its schema runs again (InnoDB's purge
// of an index on a virtual column opens the table anew to compute it, which on a Galera node beside
// tables being dropped grew without bound); its rows stay and the key still refuses a second one.
TEST(GeneratedKeysTest, VirtualKeyColumnsAreStoredWhenTheSchemaRunsAgain) {
    ORVAT_REQUIRE_SERVICE("mariadb");
    testsupport::ScratchDatabase db("customer", "genkeys");
    struct Case {
        const char* table;
        const char* column;
        const char* index;
        const char* definition;
        const char* insert;
    };
    const Case cases[] = {
        {"factuur", "FactNumKey", "ux_factuur_factnum", "VARCHAR(30) AS (NULLIF(FactNum, ''))",
         "insert into factuur (FactNum) values ('26-0031')"},
        {"vecozo_in", "Traceer_Uniek", "vecozo_in_traceer_uniek", "VARCHAR(64) AS (NULLIF(Traceer_Id, ''))",
         "insert into vecozo_in (Traceer_Id) values ('VZ-31')"},
    };
    auto root = testsupport::OpenDb(db.Name());
    const auto extra = [&](const Case& c) {
        return root
            ->Execute(QString("select extra from information_schema.columns where table_schema = database() and "
                              "table_name = '%1' and column_name = '%2'")
                          .arg(c.table, c.column))
            .rows.value(0)
            .value(0)
            .toString();
    };
    for (const Case& c : cases) {
        db.Exec(QString("alter table %1 drop index %2, drop column %3").arg(c.table, c.index, c.column));
        db.Exec(QString("alter table %1 add column %2 %3 virtual, add unique key %4 (%2)")
                    .arg(c.table, c.column, c.definition, c.index));
        db.Exec(c.insert);
        ASSERT_EQ(extra(c).toStdString(), "VIRTUAL GENERATED") << c.table;
    }
    for (const QString& file : testsupport::SchemaFiles("customer")) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QString sql = QString::fromUtf8(f.readAll());
        if (sql.contains("vecozo_in") || sql.contains("FactNumKey")) db.Exec(sql);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(extra(c).toStdString(), "STORED GENERATED");
        EXPECT_EQ(root->Execute(QString("select count(*) from %1 where %2 is not null").arg(c.table, c.column))
                      .rows.at(0).at(0).toInt(),
                  1);
        EXPECT_THROW(db.Exec(c.insert), std::exception) << "the key refuses the same value twice";
    }
}

}  // namespace
