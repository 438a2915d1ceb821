// Tests of the project rules on MariaDB: the budget arithmetic, the delete cascade with its
// rollback, the participant report row, project invoices (hourly summarised and detailed, fixed
// amount, no hours, commissioner and employer numbering, a second run, a refusal that leaves
// nothing, an hour entered between the count and the marking) and the alert colours.
#include "trajectories/projects/tests/projects_fixture.h"

#include "core/data/data_module.h"
#include "trajectories/projects/ppt_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace projecttest;

// --- budget ---------------------------------------------------------------------------------

struct BudgetCase {
    const char* name;
    // With 0 the budget entered is for the whole project, with 1 it is per week. Type 1 is stored
    // without regard to the length: 440 minutes over 30 days stays 440 / 60 hours.
    int budgetType;
    int days;  // end date minus begin date
    int budget, management;  // minutes entered
    // Hours per week, where the entries are minutes. The second is what management leaves for the
    // clients, and 0 when management is the larger.
    double weekBudget, clientenWeekBudget;
    // LoadBudget gets no management figure, just the two week budgets, so management comes back as
    // their difference and can't exceed the budget.
    int shownBudget, shownManagement;  // reopened
};

class PptBudgetTest : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(PptBudgetTest, StoresAndShowsAgain) {
    const BudgetCase& c = GetParam();
    const QDate begin(2026, 3, 29);  // the last Sunday of March: the weeks count by calendar days
    // A period under seven days counts as one week, so a project that begins and ends on the same
    // day doesn't divide its budget by zero.
    const double weeks = ppt::Weeks(begin, begin.addDays(c.days));
    const ppt::StoredBudget stored = ppt::StoreBudget(c.budgetType, c.budget, c.management, weeks);
    // 440 minutes is 7.333... hours, which a double can't hold exactly, hence the tolerance. The
    // reopened values are compared exactly: they must come back to the very minute.
    EXPECT_NEAR(stored.WeekBudget, c.weekBudget, 1e-6);
    EXPECT_NEAR(stored.ClientenWeekBudget, c.clientenWeekBudget, 1e-6);
    const ppt::ShownBudget shown = ppt::LoadBudget(c.budgetType, stored.WeekBudget, stored.ClientenWeekBudget, weeks);
    EXPECT_EQ(shown.Budget, c.shownBudget);
    EXPECT_EQ(shown.Management, c.shownManagement);
}

// TwentyHoursOverFourteenDays: 14 days are 2 weeks, so 1200 / 60 / 2 = 10 and (1200 - 240) / 60 /
// 2 = 8 hours are stored; reopened, 10 * 2 hours give 1200 minutes and (10 - 8) * 2 hours give
// 240. ManagementAboveBudget: 300 - 360 is held at 0, so 5 - 0 hours return as 300 minutes of
// management, not the 360 entered.
INSTANTIATE_TEST_SUITE_P(
    Budget, PptBudgetTest,
    ::testing::Values(BudgetCase{"SameDayIsOneWeek", 0, 0, 600, 0, 10, 10, 600, 0},
                      BudgetCase{"UnderAWeekIsOneWeek", 0, 5, 600, 0, 10, 10, 600, 0},
                      BudgetCase{"TwentyHoursOverFourteenDays", 0, 14, 1200, 240, 10, 8, 1200, 240},
                      BudgetCase{"PerWeekSevenTwenty", 1, 30, 440, 60, 440 / 60.0, 380 / 60.0, 440, 60},
                      BudgetCase{"ManagementAboveBudget", 1, 14, 300, 360, 5, 0, 300, 300}),
    [](const ::testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

TEST(PptTexts, CaptionsAndHours) {
    // The first argument is the budget type, the second chooses between the project as a whole and
    // each client.
    EXPECT_EQ(ppt::BudgetCaption(0, 0), QStringLiteral("Voor het project:"));
    EXPECT_EQ(ppt::BudgetCaption(1, 0), QStringLiteral("Voor het project/week:"));
    EXPECT_EQ(ppt::BudgetCaption(0, 1), QStringLiteral("Voor elke cliënt/project:"));
    EXPECT_EQ(ppt::BudgetCaption(1, 1), QStringLiteral("Voor elke cliënt/week:"));
    EXPECT_EQ(ppt::Hrs(440), QStringLiteral("7:20"));
    // The text gives the counterpart of what was entered: 600 minutes per week over 2 weeks is
    // 20:00 for the project, 1200 for the project over 2 weeks is 10:00 per week.
    EXPECT_EQ(ppt::BudgetInfo(1, 600, 2), QStringLiteral("Projectbudget: 20:00"));
    EXPECT_EQ(ppt::BudgetInfo(0, 1200, 2), QStringLiteral("Weekbudget: 10:00"));
}

struct AlertCase {
    const char* mark;
    unsigned colour;
};

TEST(PptAlerts, ColourOfTheMark) {
    // The empty mark has a colour of its own. The marks share one test, so the streamed mark tells
    // which of them failed.
    for (const AlertCase& c : {AlertCase{"!", 1362923u}, AlertCase{"-", 0x008000u}, AlertCase{"", 16576996u}})
        EXPECT_EQ(ppt::AlertColour(QString::fromLatin1(c.mark)), c.colour) << c.mark;
}

// --- delete cascade -------------------------------------------------------------------------

class PptDeleteTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function alone; without
        // this check the rows below would be written with no connection set up.
        if (HasFatalFailure() || IsSkipped()) return;
        a = Project("Alpha", today.addDays(-10), today.addDays(30));
        b = Project("Beta", today.addDays(-10), today.addDays(30));
        Participant(a, 501);
        Participant(a, 502);
        // 501 is in both projects and 502 in Alpha alone; that difference decides who keeps the
        // flag and the report when Alpha goes.
        Participant(b, 501);
        // Participant writes no report row, so the reports are added here. Both hang on Alpha;
        // Beta gets none.
        ASSERT_TRUE(ppt::InsertProfiel(*FData, a, 501));
        ASSERT_TRUE(ppt::InsertProfiel(*FData, a, 502));
        // One registration of a client and one of the project itself (client 0), since the delete
        // has to unlink both kinds.
        hour = Hours(a, 501, today, 440);
        own = Hours(a, 0, today, 90);
    }
    // One line with what the cascade touches: the project, its participations, the flags, the
    // reports and the project of each registration. concat_ws leaves out a null part together with
    // its separator, so with no report at all the line would have four parts instead of five.
    QString State() const {
        return Value(QString("select concat_ws(' | ', (select count(*) from ppt where Ident = %1),"
                             " (select count(*) from traject_deeln where Traject_Id = %1),"
                             " (select group_concat(concat(Ident, ':', pPPT) order by Ident) from clienten where Ident in (501, 502)),"
                             " (select group_concat(Client_Id order by Client_Id) from profiel),"
                             " (select group_concat(Source_Id order by Ident) from logboek))")
                         .arg(a));
    }
    int a = 0, b = 0, hour = 0, own = 0;
};

TEST_F(PptDeleteTest, CascadeKeepsWhatOtherProjectsHold) {
    const QString before = State();
    EXPECT_EQ(before, QString("1 | 2 | 501:1,502:1 | 501,502 | %1,%1").arg(a));
    ASSERT_TRUE(ppt::DeleteProject(*FData, a));
    // 501 still takes part in Beta: flag and report stay; 502 loses both; the hours stay without project.
    EXPECT_EQ(State(), QStringLiteral("0 | 0 | 501:1,502:0 | 501 | 0,0"));
    // State counts the participations of Alpha; this shows that those of Beta were left alone.
    EXPECT_EQ(Count("traject_deeln", QString("Traject_Id = %1").arg(b)), 1);
    // The last project of 501 clears its flag and report as well.
    ASSERT_TRUE(ppt::DeleteProject(*FData, b));
    EXPECT_EQ(Value("select group_concat(pPPT order by Ident) from clienten where Ident in (501, 502)"), QStringLiteral("0,0"));
    EXPECT_EQ(Count("profiel"), 0);
    // A project without participants goes as well.
    const int empty = Project("Gamma", today, today.addDays(7));
    // There is no participation, report or hour to change here, and steps that touch no row must
    // not make the delete fail.
    ASSERT_TRUE(ppt::DeleteProject(*FData, empty));
    EXPECT_EQ(Count("ppt"), 0);
}

struct RefusalCase {
    const char* name;
    const char* event;
    const char* table;
};

// WithParamInterface instead of TestWithParam, because the fixture already derives from
// ::testing::Test and a second Test base would be ambiguous.
class PptDeleteRefusedTest : public PptDeleteTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PptDeleteRefusedTest, ChangesNothing) {
    const QString before = State();
    // The trigger comes after SetUp has written its rows, as Participant itself updates clienten
    // and would be refused. It fires per row, so it needs a row to hit; SetUp provides one for
    // each of the tables below.
    Refuse("t_ppt_refuses", GetParam().event, GetParam().table);
    EXPECT_FALSE(ppt::DeleteProject(*FData, a));
    EXPECT_EQ(State(), before);
}

// Each case breaks the cascade at another table, so whatever was changed before that point has to
// be rolled back. The names become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(Steps, PptDeleteRefusedTest,
                         ::testing::Values(RefusalCase{"HoursUnlink", "update", "logboek"},
                                           RefusalCase{"Participations", "delete", "traject_deeln"},
                                           RefusalCase{"Reports", "delete", "profiel"},
                                           RefusalCase{"Flag", "update", "clienten"},
                                           RefusalCase{"Project", "delete", "ppt"}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(PptDeleteTest, ReportRowTwiceStaysOne) {
    // A second workstation adding the same report, and a second check-and-add of a participation.
    EXPECT_TRUE(ppt::InsertProfiel(*FData, a, 501));
    EXPECT_EQ(Count("profiel", QString("Project_Id = %1 and Client_Id = 501").arg(a)), 1);
    // The project began ten days ago, so this tells the day of adding from the project's begin
    // date.
    EXPECT_EQ(Value(QString("select Start_Datum from profiel where Project_Id = %1 and Client_Id = 501").arg(a)), Iso(today));
    EXPECT_TRUE(FData->PPTCheckAdd(501, a));
    EXPECT_EQ(Count("traject_deeln", QString("Traject_Id = %1 and Client_Id = 501").arg(a)), 1);
}

// --- invoices -------------------------------------------------------------------------------

class PptInvoiceTest : public ProjectTest {
protected:
    // The invoice lines in order as number|description|quantity|price. Quantities are rounded to
    // four decimals because minutes seldom make a round number of hours: 590 / 60 is compared as
    // 9.8333.
    QString Lines(int fact) const {
        return Value(QString("select group_concat(concat(VlgNr, '|', Omschrijving, '|', round(Aantal, 4), '|', round(Prijs, 2))"
                             " order by VlgNr separator ' ; ') from factreg where Fact_Id = %1")
                         .arg(fact));
    }
    QDate van = QDate(2026, 10, 1), tot = QDate(2026, 10, 31);
};

struct InvoiceCase {
    const char* name;
    // 1 invoices hours at the project's rate, 0 a fixed amount; the rate field holds the hourly
    // price or that amount.
    int projectType;
    bool detailed;
    // 0 is a commissioner (opdrachtgevers), 1 an employer (werkgevers); the party id refers to the
    // matching table.
    int opdrType;
    bool withHours;
    const char* total;  // excl. VAT
    const char* lines;
    // Stays 0 for a fixed amount even when the project has hours, as those are not what is
    // invoiced.
    int marked;  // registrations invoiced
};

class PptInvoiceCaseTest : public PptInvoiceTest, public ::testing::WithParamInterface<InvoiceCase> {};

TEST_P(PptInvoiceCaseTest, MakesTheInvoice) {
    const InvoiceCase& c = GetParam();
    const int p = Project("Werkplaats", QDate(2026, 9, 1), QDate(2026, 12, 31), 1, c.opdrType, c.opdrType ? 21 : 31,
                          c.projectType, c.projectType ? "33.33" : "1250.50");
    if (c.withHours) {
        Participant(p, 501);
        Participant(p, 502);
        // Entered in another order than the detailed invoice shows: project hours first, then
        // Klant before Vries. The first and the last day of October are both used, so the period
        // has to include its bounds.
        Hours(p, 502, QDate(2026, 10, 25), 440);  // the last Sunday of October
        Hours(p, 501, QDate(2026, 10, 31), 90);
        Hours(p, 0, QDate(2026, 10, 1), 60);
        Hours(p, 501, QDate(2026, 11, 1), 60);  // after the period
        Hours(p, 501, QDate(2026, 10, 2), 30, 1);  // invoiced before
    }
    const ppt::Invoice plan = ppt::PlanInvoice(*FData, p, c.detailed, van, tot);
    EXPECT_EQ(plan.Total().FormatDutch(2), QString::fromUtf8(c.total));
    const MadeFactuur made = ppt::MakeInvoice(*FData, plan);
    // Fatal, because the queries below look up the invoice by this id.
    ASSERT_GT(made.Ident, 0);
    EXPECT_EQ(Lines(made.Ident), QString::fromUtf8(c.lines));
    const QString number = Value(QString("select FactNum from factuur where Ident = %1").arg(made.Ident));
    EXPECT_EQ(number, made.FactNum);
    // A commissioner's invoice carries its debtor number, an employer's the bare number.
    EXPECT_EQ(number.endsWith("/1020"), c.opdrType == 0) << number.toStdString();
    EXPECT_EQ(Value(QString("select concat(FactType, '|', Product, '|', Traject_Id, '|', Opdr_Id) from factuur where Ident = %1")
                        .arg(made.Ident)),
              QString("%1|4|%2|%3").arg(c.opdrType ? 2 : 0).arg(p).arg(c.opdrType ? 21 : 31));
    // An hourly invoice names the period asked for, a fixed amount the project's own begin and end
    // date, whatever period was passed.
    const QString period = c.projectType ? QStringLiteral("periode van 01-10-2026 t/m 31-10-2026")
                                         : QStringLiteral("periode van 01-09-2026 t/m 31-12-2026");
    EXPECT_EQ(Value(QString("select concat(FactNum, '|', FactuurDatum, '|', FactuurPer) from ppt where Ident = %1").arg(p)),
              made.FactNum + "|" + Iso(today) + "|" + period);
    EXPECT_EQ(Count("fact_log", QString("Fact_Id = %1").arg(made.Ident)), c.marked);
    // The extra one is the registration of 2 October, entered as already invoiced. For a fixed
    // amount it is the one marked row, so the other hours stay open.
    EXPECT_EQ(Count("logboek", "Gedeclareerd = 1"), c.withHours ? c.marked + 1 : 0);
    // A second run of the same period finds nothing left to invoice.
    const ppt::Invoice again = ppt::PlanInvoice(*FData, p, c.detailed, van, tot);
    // Checked for hourly projects, where the marks empty the second plan; a fixed amount does not
    // depend on hours.
    if (c.projectType == 1) {
        EXPECT_TRUE(again.LogIds.empty());
        EXPECT_EQ(again.Total().FormatDutch(2), QStringLiteral("0,00"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Invoices, PptInvoiceCaseTest,
    ::testing::Values(
        // 7:20 + 1:30 + 1:00 = 9:50 at 33,33, priced once by its minutes: 327,745 to the even cent 327,74; per line
        // 33,33 + 50,00 (49,995) + 244,42
        InvoiceCase{"HourlySummarised", 1, false, 0, true, "327,74", "1|Werkplaats|9.8333|33.33", 3},
        InvoiceCase{"HourlyDetailedProjectHoursFirst", 1, true, 0, true, "327,75",
                    "1|Project uren|1.0000|33.33 ; 2|Cliënt: Klant, Kees|1.5000|33.33 ; 3|Cliënt: Vries, de, Lies|7.3333|33.33", 3},
        InvoiceCase{"FixedAmount", 0, false, 0, true, "1.250,50", "1|Werkplaats|1.0000|1250.50", 0},
        InvoiceCase{"HourlyWithoutHours", 1, false, 0, false, "0,00", "1|Werkplaats|0.0000|33.33", 0},
        InvoiceCase{"EmployerBareNumber", 1, false, 1, true, "327,74", "1|Werkplaats|9.8333|33.33", 3}),
    [](const ::testing::TestParamInfo<InvoiceCase>& info) { return std::string(info.param.name); });

// The summarised form still writes one line with quantity 0 when there are no hours; the detailed
// form has nothing to list and makes an invoice without lines.
TEST_F(PptInvoiceTest, DetailedWithoutHoursHasNoLines) {
    const int p = Project("Leeg", QDate(2026, 9, 1), QDate(2026, 12, 31), 1, 0, 31, 1, "40");
    const MadeFactuur made = ppt::MakeInvoice(*FData, ppt::PlanInvoice(*FData, p, true, van, tot));
    EXPECT_EQ(Count("factreg", QString("Fact_Id = %1").arg(made.Ident)), 0);
    EXPECT_EQ(Count("factuur"), 1);
}

TEST_F(PptInvoiceTest, UnknownPartyMakesNothing) {
    for (int opdr : {0, 32}) {  // none, and one no longer active
        const int p = Project("Zonder", QDate(2026, 9, 1), QDate(2026, 12, 31), 1, 0, opdr, 0, "100");
        // Planning accepts the unknown party; the refusal comes from MakeInvoice.
        const ppt::Invoice plan = ppt::PlanInvoice(*FData, p, false, van, tot);
        try {
            ppt::MakeInvoice(*FData, plan);
            // Without this a call that doesn't throw would pass unnoticed. The message is compared
            // as well, so that another FactuurError doesn't count as the right refusal.
            ADD_FAILURE() << "made for party " << opdr;
        } catch (const FactuurError& e) {
            EXPECT_EQ(e.Message(), ppt::kUnknownParty);
        }
    }
    EXPECT_EQ(Count("factuur"), 0);
    EXPECT_EQ(Value("select group_concat(FactNum separator '') from ppt"), QString());
}

TEST_F(PptInvoiceTest, RefusalLeavesNothing) {
    const int p = Project("Werkplaats", QDate(2026, 9, 1), QDate(2026, 12, 31), 1, 0, 31, 1, "33.33");
    Hours(p, 501, QDate(2026, 10, 5), 440);
    Hours(p, 0, QDate(2026, 10, 6), 60);
    // Read before the attempt: the number taken for the invoice must be given back on a refusal,
    // or the numbering would show a gap.
    const QString number = Value("select FactNum from syspar");
    const ppt::Invoice plan = ppt::PlanInvoice(*FData, p, true, van, tot);
    // By the time fact_log is written other tables may have been changed, so header, lines, marks,
    // the project's own number and the counter are each checked.
    Refuse("t_fact_log_refuses", "insert", "fact_log");
    EXPECT_THROW(ppt::MakeInvoice(*FData, plan), FactuurError);
    EXPECT_EQ(Count("factuur"), 0);
    EXPECT_EQ(Count("factreg"), 0);
    EXPECT_EQ(Count("logboek", "Gedeclareerd <> 0"), 0);
    EXPECT_EQ(Value(QString("select FactNum from ppt where Ident = %1").arg(p)), QString());
    EXPECT_EQ(Value("select FactNum from syspar"), number);
}

TEST_F(PptInvoiceTest, MarksExactlyTheHoursCounted) {
    const int p = Project("Werkplaats", QDate(2026, 9, 1), QDate(2026, 12, 31), 1, 0, 31, 1, "33.33");
    const int counted = Hours(p, 501, QDate(2026, 10, 5), 440);
    // The plan holds the ids of the registrations it counted. MakeInvoice has to mark those and
    // not select the period again, or the later hour would be marked as invoiced without being in
    // the amount.
    const ppt::Invoice plan = ppt::PlanInvoice(*FData, p, false, van, tot);
    // Entered by another workstation after the amount was shown.
    const int later = Hours(p, 501, QDate(2026, 10, 6), 60);
    const MadeFactuur made = ppt::MakeInvoice(*FData, plan);
    EXPECT_EQ(Value(QString("select Gedeclareerd from logboek where Ident = %1").arg(counted)), QStringLiteral("1"));
    EXPECT_EQ(Value(QString("select Gedeclareerd from logboek where Ident = %1").arg(later)), QStringLiteral("0"));
    EXPECT_EQ(Value(QString("select group_concat(Log_Id) from fact_log where Fact_Id = %1").arg(made.Ident)),
              QString::number(counted));
}

TEST_F(PptInvoiceTest, HoursInvoicedMeanwhileUndoTheInvoice) {
    const int p = Project("Werkplaats", QDate(2026, 9, 1), QDate(2026, 12, 31), 1, 0, 31, 1, "33.33");
    const int h = Hours(p, 501, QDate(2026, 10, 5), 440);
    const ppt::Invoice plan = ppt::PlanInvoice(*FData, p, false, van, tot);
    // The mark is set without a fact_log row, so the count of 0 below speaks for the failed
    // attempt alone.
    CustomerExec(QString("update logboek set Gedeclareerd = 1 where Ident = %1").arg(h));  // a second workstation
    try {
        ppt::MakeInvoice(*FData, plan);
        ADD_FAILURE() << "invoiced twice";
    } catch (const FactuurError& e) {
        EXPECT_EQ(e.Message(), TFEditFactuur::kAlreadyInvoiced);
    }
    EXPECT_EQ(Count("factuur"), 0);
    EXPECT_EQ(Count("fact_log"), 0);
}

}  // namespace
