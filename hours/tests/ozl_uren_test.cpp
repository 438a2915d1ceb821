// Tests of the OZL/OMD hours tab and its hours report on MariaDB (and the sshd for the filed
// PDF): the weekly budget table and gauges, the figure of hours still to declare, who may read
// and change a registration, blocking from declaration, and the report through its text dump.
#include "hours/fr_ozl_uren.h"
#include "hours/ozl_uren_budget.h"
#include "hours/ozl_uren_rep.h"

#include "core/procs/com_proc.h"
#include "core/ui/edit_memo.h"
#include "core/data/enum.h"
#include "core/data/sftp_unit.h"
#include "core/tests/core_db_fixture.h"
#include "documents/records/edit_doc.h"
#include "hours/log_records.h"
#include "hours/tests/log_editor_fixture.h"
#include "hours/tests/report_filing.h"
#include "messaging/obj_wmo.h"
#include "indications/registration/tests/registration_fixture.h"
#include "platform/db/field.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/arc_gauge.h"
#include "platform/ui/colors.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tab_pager.h"
#include "platform/ui/timeline.h"

#include <QApplication>
#include <QAction>
#include <QMenu>
#include <QToolButton>
#include "core/ui/fr_search.h"
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Client 1 in OZL, employees 7 (the user) and 8, a support product that declares everything (1)
// and one that declares only direct time (2).
const char* const kSeed =
    "delete from weeklogboek; delete from indhistory; delete from ondersteuning; delete from documenten;"
    " delete from wmoreg; delete from wmo; delete from medewerkers where Ident in (7, 8); delete from syslog;"
    "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Groep_Id, Active) values"
    " (7, 'Test', 'Piet', 'piet', 1, 1), (8, 'Anders', 'Ans', 'ans', 1, 1);"
    "insert into ondersteuning (Ident, Beschrijving, Product, ReisTijdDeclareren, IndirecteTijdDecl) values"
    " (1, 'Alles', 0, 1, 1), (2, 'Alleen direct', 0, 0, 0);";

// Tests seed indications and registrations of client 1 with Ind and Reg, set the rights with
// Grant, and then build the tab with Frame, which reads all of it at once. The helpers after
// "public:" are public because the case tables call them from lambdas through a reference to the
// test.
class OzlUrenTest : public regtest::RegistrationTest {
protected:
    // The base fixture may skip or fail without stopping this function, so it returns itself
    // before touching the database. The user becomes employee 7, the writer that Reg fills in by
    // default, and starts with right 40 only.
    void SetUp() override {
        RegistrationTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec(kSeed);
        FUser->UserData.Ident = 7;
        Grant({});
    }
    // The fixed date is static and would carry over into the next test in the same process, so an
    // empty date takes it away again.
    void TearDown() override {
        TFrWMOLogging::SetToday(QDate());
        logtest::Drop(FObj_WMO, FEditDoc, FEditMemo);
        RegistrationTest::TearDown();
    }
    // The user holds these rights besides writing (40).
    static void Grant(const std::vector<int>& rights) {
        // The rights come from a constant query instead of from tables: Grant({13}) runs "select
        // 40 as Rechten_Id union select 13". The tests call it before Frame, so that the new frame
        // starts with these rights.
        QString sql = "select 40 as Rechten_Id";
        for (int r : rights) sql += QString(" union select %1").arg(r);
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, sql);
    }

public:
    // An indication of client 1 (allocated, hours unit unless told).
    void Ind(int id, const char* begin, const char* end, double weekly, int oIdent = 1, int eh = 1, int bb = 0,
             double volume = 0, int opdr = 1) {
        // Marker %1 occurs twice, so number 100 also gets allocation number T100. The weekly hours
        // go to BudgetUren and the total of the whole indication to Volume; Eh 2 makes the tab
        // show its totals in part-days.
        CustomerExec(QString("insert into indhistory (Ident, Client_Id, ZinPGB, O_Ident, ProdCode, ToewijzingNummer,"
                             " Ondersteuning, BeginDate, EndDate, twStatus, Budget, Deleted, BudgetUren, Eh, UrenBB,"
                             " Frequentie, Volume, Opdr_Id) values (%1, 1, 0, %2, '02A01', 'T%1', 'Begeleiding', '%3', '%4',"
                             " 3, 0, 0, %5, %6, %7, 6, %8, %9)")
                         .arg(id).arg(oIdent).arg(begin).arg(end).arg(weekly).arg(eh).arg(bb).arg(volume).arg(opdr));
    }
    // A row with ind 0 belongs to no indication. In gedeclareerd 0 is open, 1 declared and 2
    // blocked from declaration.
    void Reg(int id, const char* datum, double reis, double direct, double indirect, int ind, int gedeclareerd = 0,
             int medw = 7, int vertrouwelijk = 0, const QString& text = "Verslag") {
        // Year and week come from the same WeekOf that the production code offers. Around New Year
        // the year can differ from the calendar year: 31-01-2021 is week 4, and 29-12-2020 is week
        // 53.
        const TFLogRecords::TWeek w = TFLogRecords::WeekOf(QDate::fromString(datum, Qt::ISODate));
        // Chained arg calls fill the lowest marker left, so a text containing a percent sign and a
        // digit would be taken for a marker. Quotes are not escaped either; keep the texts plain.
        CustomerExec(QString("insert into weeklogboek (Ident, Client_Id, Product, Medw_Id, Datum, Tijd, ReisUren,"
                             " DirecteUren, IndirecteUren, Ind_Id, Gedeclareerd, Vertrouwelijk, Beschrijving, Jaar, Week,"
                             " Onderwerp) values (%1, 1, 0, %2, '%3', '10:00', %4, %5, %6, %7, %8, %9, '%10', %11, %12,"
                             " 'Gesprek')")
                         .arg(id).arg(medw).arg(datum).arg(reis).arg(direct).arg(indirect).arg(ind).arg(gedeclareerd)
                         .arg(vertrouwelijk).arg(text).arg(w.Jaar).arg(w.Week));
    }
    // Start receives client 1, the client that Ind and Reg write for. Rows changed in the database
    // afterwards are not in the frame's list until it reads again.
    std::unique_ptr<TFrWMOLogging> Frame() {
        auto f = std::make_unique<TFrWMOLogging>();
        f->Init(0, 0, 0);
        f->Start(1);
        return f;
    }
    // The week table as "Jaar/Week budget inzet [period]", two decimals.
    static QStringList Weeks(TFrWMOLogging& f) {
        QStringList rows;
        // The reference is to the frame's own table, so walking it moves the cursor, which is left
        // at the end.
        db::MemTable& t = *f.TBudgetInzet;
        // Without registrations there may be no open table; an empty list then stands for "no
        // weeks".
        if (!t.Active()) return rows;
        for (t.First(); !t.Eof(); t.Next()) {
            QString row = QString("%1/%2 %3 %4").arg(t.FieldByName("Jaar").AsInteger()).arg(t.FieldByName("Week").AsInteger())
                              .arg(t.FieldByName("Budget").AsFloat(), 0, 'f', 2).arg(t.FieldByName("Inzet").AsFloat(), 0, 'f', 2);
            // The period figure is printed only in rows where the frame filled its text, the weeks
            // that close a period. The number itself is printed, to check it at two decimals.
            if (!t.FieldByName("DeltaPerStr").AsString().isEmpty())
                row += QString(" [%1]").arg(t.FieldByName("DeltaPer").AsFloat(), 0, 'f', 2);
            rows << row;
        }
        return rows;
    }
};

// The rows follow a few rules. The first week counts from the begin date and the week of the end
// date is cut off too. Each row shows budget and used hours, and weeks divisible by four close a
// period with used minus budget over the weeks since the previous close.
TEST_F(OzlUrenTest, TheWeekTableFollowsTheIndicationAndItsRegistrations) {
    struct Case {
        const char* name;
        std::function<void(OzlUrenTest&)> seed;
        QStringList weeks;
        // Runs after the week table has been compared, on the same frame; an empty function means
        // there is nothing more to check.
        std::function<void(TFrWMOLogging&)> check;
    } cases[] = {
        {"1 March to 30 April 2023 at 10 hours, a registration on 30 April",
         [](OzlUrenTest& t) {
             // 1 March is a Wednesday, so week 9 has five days: 10 * 5 / 7 = 7.14. The end, 30
             // April, is a Sunday and does not count itself, so week 17 has six days: 10 * 6 / 7 =
             // 8.57.
             t.Ind(100, "2023-03-01", "2023-04-30", 10);
             // These 2 hours are all that was used in weeks 9 to 12, against 7.14 + 3 * 10 = 37.14
             // of budget, which gives -35.14 in week 12. Weeks 13 to 16 used nothing and give
             // -40.00.
             t.Reg(1, "2023-03-02", 0, 2, 0, 100);
             t.Reg(2, "2023-04-30", 0, 1, 0, 100);
         },
         {"2023/9 7.14 2.00", "2023/10 10.00 0.00", "2023/11 10.00 0.00", "2023/12 10.00 0.00 [-35.14]",
          "2023/13 10.00 0.00", "2023/14 10.00 0.00", "2023/15 10.00 0.00", "2023/16 10.00 0.00 [-40.00]",
          "2023/17 8.57 1.00"},
         {}},
        {"the newest registration with hours on 18 April; a newer one without hours",
         [](OzlUrenTest& t) {
             t.Ind(100, "2023-03-01", "2023-04-30", 10);
             // 18 April lies in week 16 and is where the table stops. Weeks 13 to 16 have 40 hours
             // of budget and 3 used: -37.00.
             t.Reg(1, "2023-04-18", 0, 3, 0, 100);
             // Lies in week 17, but without hours it does not lengthen the table.
             t.Reg(2, "2023-04-25", 0, 0, 0, 100);
         },
         {"2023/9 7.14 0.00", "2023/10 10.00 0.00", "2023/11 10.00 0.00", "2023/12 10.00 0.00 [-37.14]",
          "2023/13 10.00 0.00", "2023/14 10.00 0.00", "2023/15 10.00 0.00", "2023/16 10.00 3.00 [-37.00]"},
         {}},
        {"an indication within one week",
         [](OzlUrenTest& t) {
             // At 7 hours a week a day is worth exactly one hour, so the 4.00 of budget can be
             // read as four days.
             t.Ind(100, "2023-03-07", "2023-03-10", 7);
             t.Reg(1, "2023-03-10", 0, 1, 0, 100);
         },
         {"2023/10 4.00 1.00"},
         {}},
        {"weeks 50 to 4 over a year with week 53",
         [](OzlUrenTest& t) {
             // 7 December 2020 is the Monday of week 50, so the first week is whole.
             t.Ind(100, "2020-12-07", "2021-01-31", 1);
             t.Reg(1, "2020-12-08", 0, 2, 0, 100);
             // Week 53 closes no period. It opens the one that ends in week 4 of 2021: budget 4 *
             // 1 + 0.86, used 3 + 1, difference -0.86. The period before it has 3 of budget and 2
             // used: -1.00.
             t.Reg(2, "2020-12-29", 0, 3, 0, 100);
             t.Reg(3, "2021-01-31", 0, 1, 0, 100);
         },
         {"2020/50 1.00 2.00", "2020/51 1.00 0.00", "2020/52 1.00 0.00 [-1.00]", "2020/53 1.00 3.00",
          "2021/1 1.00 0.00", "2021/2 1.00 0.00", "2021/3 1.00 0.00", "2021/4 0.86 1.00 [-0.86]"},
         {}},
        {"a support product without travel or indirect time",
         [](OzlUrenTest& t) {
             t.Ind(100, "2023-03-06", "2023-03-19", 5, 2);
             // Product 2 declares direct time only, so the week counts 2.00 of the 3.5 hours.
             t.Reg(1, "2023-03-07", 1, 2, 0.5, 100);
             t.Reg(2, "2023-03-19", 0, 0.5, 0, 100);
         },
         {"2023/10 5.00 2.00", "2023/11 4.29 0.50"},
         [](TFrWMOLogging& f) {
             ASSERT_TRUE(f.QLog->Locate("Ident", 1));
             // The list still shows all time worked, 1 + 2 + 0.5, whatever the product declares.
             EXPECT_EQ(f.QLog->FieldByName("UrenStr").AsString().trimmed(), "3:30");
         }},
        {"a registration blocked from declaration still counts",
         [](OzlUrenTest& t) {
             // The last argument, 2, marks the row as blocked. The hours count as used all the
             // same, because blocking concerns the declaration and not the work done.
             t.Ind(100, "2023-03-06", "2023-03-12", 5);
             t.Reg(1, "2023-03-12", 0, 2, 0, 100, 2);
         },
         {"2023/10 4.29 2.00"},
         [](TFrWMOLogging& f) { EXPECT_EQ(f.QLog->FieldByName("DeclaredStr").AsString(), "xxx"); }},
        {"unit 2: the totals in part-days",
         [](OzlUrenTest& t) {
             // The weekly figure of 8 is in hours, while the volume of 4 is in part-days of four
             // hours.
             t.Ind(100, "2023-03-06", "2023-03-20", 8, 1, 2, 0, 4);
             // Monday 20 March is the end date, so week 12 has a budget of 0.00 but does hold the
             // 12 hours. The period gives 16 of budget against 12 used, hence -4.00.
             t.Reg(1, "2023-03-20", 0, 12, 0, 100);
         },
         {"2023/10 8.00 0.00", "2023/11 8.00 0.00", "2023/12 0.00 12.00 [-4.00]"},
         [](TFrWMOLogging& f) {
             // The week table stays in hours while the totals are divided by four: 16 hours are
             // 4,00 and 12 hours are 3,00 part-days.
             EXPECT_EQ(f.ETotBudget->text(), "4,00");
             EXPECT_EQ(f.ETotInzet->text(), "3,00");
             EXPECT_EQ(f.ETotDelta->text(), "-1,00");
             EXPECT_EQ(f.LEenheid->text(), "Dagdelen");
             EXPECT_EQ(f.EBudget->text(), "4,00");  // 4 part-days are 16 hours, shown in part-days again
             EXPECT_EQ(f.EInzet->text(), "3,00");
         }},
        {"a bandwidth indication hides the gauges and the timeline",
         [](OzlUrenTest& t) {
             // The seventh argument sets UrenBB, which makes this a bandwidth indication. Its week
             // table is still filled.
             t.Ind(100, "2023-03-06", "2023-03-12", 5, 1, 1, 1);
             t.Reg(1, "2023-03-12", 0, 2, 0, 100);
         },
         {"2023/10 4.29 2.00"},
         [](TFrWMOLogging& f) {
             EXPECT_TRUE(f.PGauges->isHidden());
             EXPECT_TRUE(f.PTimeLine->isHidden());
         }},
        {"used above the total",
         [](OzlUrenTest& t) {
             // A total of 5 hours against 8 used would be 160 percent; gauge and bar are held at
             // 100.
             t.Ind(100, "2023-03-06", "2023-03-12", 5, 1, 1, 0, 5);
             t.Reg(1, "2023-03-12", 0, 8, 0, 100);
         },
         {"2023/10 4.29 8.00"},
         [](TFrWMOLogging& f) {
             EXPECT_FALSE(f.PGauges->isHidden());
             EXPECT_EQ(f.GaugeBundel->Position(), 100);
             EXPECT_EQ(f.GaugeBundel->EndText(), "05:00");
             // Under the scale's end "05:00" the needle's figure reads as a percentage.
             EXPECT_EQ(f.GaugeBundel->PositionText(), "100%");
             EXPECT_EQ(f.TimeLine->HoursBar().Position, 100);
             // The bar and the difference field share one colour for use above the total. The next
             // case reaches position 100 as well but must not get this colour, so the colour
             // cannot be derived from the position.
             EXPECT_EQ(f.TimeLine->HoursBar().Fill, ui::WinColor(5592575));
             EXPECT_EQ(f.EVerschil->palette().color(QPalette::Window), ui::WinColor(5592575));
             // Today after the end: every day has gone.
             EXPECT_EQ(f.TimeLine->DaysBar().Position, 100);
             EXPECT_EQ(f.TimeLine->DaysBar().Fill, ui::WinColor(15573565));
             EXPECT_EQ(f.LRegistraties->text(), "Registraties: 1");
         }},
        {"2:12, 5:54 and 1:54 of 10 hours in all are not above them",
         [](OzlUrenTest& t) {
             // The total of 10 equals the sum of the three registrations below. As binary
             // fractions 2.2, 5.9 and 1.9 are not exact, so their sum can land slightly beside 10;
             // a bare "greater than" could then report an overrun of nothing.
             t.Ind(100, "2023-03-06", "2023-03-19", 5, 1, 1, 0, 10);
             t.Reg(1, "2023-03-07", 0, 2.2, 0, 100);
             t.Reg(2, "2023-03-08", 0, 5.9, 0, 100);
             t.Reg(3, "2023-03-19", 0, 1.9, 0, 100);
         },
         {"2023/10 5.00 8.10", "2023/11 4.29 1.90"},
         [](TFrWMOLogging& f) {
             EXPECT_EQ(f.ETotInzet->text(), "10:00");
             EXPECT_EQ(f.EVerschil->text(), "00:00");
             EXPECT_EQ(f.EVerschil->palette().color(QPalette::Window), ui::WinColor(16576996));
             EXPECT_EQ(f.GaugeBundel->Position(), 100);
             EXPECT_EQ(f.TimeLine->HoursBar().Position, 100);
             EXPECT_EQ(f.TimeLine->HoursBar().Fill, ui::WinColor(9941056));
         }},
        {"an indication without registrations",
         [](OzlUrenTest& t) { t.Ind(100, "2023-03-06", "2023-03-12", 5, 1, 1, 0, 5); },
         {},
         [](TFrWMOLogging& f) {
             // The weekly budget and the volume are set, yet the total is zero, because it covers
             // the weeks of the table and there are none.
             EXPECT_EQ(f.ETotBudget->text(), "00:00");
             EXPECT_EQ(f.GaugeBundel->Position(), 0);
         }},
    };
    // The date lies after the end of each indication in the table, so the day bar and the gauges
    // do not depend on the day on which the test runs.
    TFrWMOLogging::SetToday(QDate(2024, 1, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the same numbers, 100 and 1 to 3, so the rows of the previous case have
        // to go first.
        CustomerExec("delete from weeklogboek; delete from indhistory;");
        c.seed(*this);
        auto f = Frame();
        ASSERT_TRUE(f->Started);
        EXPECT_EQ(Weeks(*f), c.weeks);
        if (c.check) c.check(*f);
        // Stops the frame before the next case deletes the rows under it.
        f->Stop();
    }
}

// The budget is worked out from the indication's registrations as a whole, not from what the list
// happens to show. If it followed the filter, the 1.9 hours of the third registration would drop
// out and the total would fall to 8.1.
TEST_F(OzlUrenTest, ASearchFilterOnTheListLeavesTheBudgetWhole) {
    TFrWMOLogging::SetToday(QDate(2024, 1, 10));
    Ind(100, "2023-03-01", "2023-04-30", 10);
    Reg(1, "2023-03-02", 0, 2.2, 0, 100, 0, 7, 0, "Gesprek thuis");
    Reg(2, "2023-03-03", 0, 5.9, 0, 100, 0, 7, 0, "Gesprek thuis");
    Reg(3, "2023-04-30", 0, 1.9, 0, 100, 0, 7, 0, "Telefoon");
    auto f = Frame();
    const QStringList whole = Weeks(*f);
    // Weeks 9 to 17, as the last registration is on the end date. An empty table would make the
    // later comparison meaningless, hence the check.
    ASSERT_EQ(whole.size(), 9);
    ASSERT_EQ(f->ETotInzet->text(), "10:00");
    f->BSearch->click();
    ASSERT_TRUE(f->FrSearch1->IsOpen());
    f->FrSearch1->ESearch->setText("Gesprek");
    f->FrSearch1->sbFilterClick();
    ASSERT_EQ(f->QLog->RecordCount(), 2);
    // Recalculates explicitly while the filter is on, which is the situation under test.
    f->CalcBudgetInzet();
    EXPECT_EQ(Weeks(*f), whole);
    EXPECT_EQ(f->ETotInzet->text(), "10:00");
    f->Stop();
}

TEST_F(OzlUrenTest, TheGaugesCompareTheUseWithTheIndicationToDate) {
    using ozluren::Bundel;
    // 70 hours over 10 weeks; on day 35 (5 weeks) 40 hours used: 8 a week against 7.
    const QDate b(2023, 1, 2), e(2023, 3, 13);
    ozluren::TBundel x = Bundel(70, 40, b, e, QDate(2023, 2, 6));
    // 40 of 70 hours is 57.1 percent, cut to 57.
    EXPECT_EQ(x.BundelPos, 57);
    EXPECT_DOUBLE_EQ(x.Bw, 7);
    EXPECT_DOUBLE_EQ(x.Uw, 8);
    // 8 a week against the average of 7 is one seventh too much, 14.3 percent.
    EXPECT_EQ(x.GemPos, 14);
    // Far above the average: held at 50; before the begin the use per week is 0.
    EXPECT_EQ(Bundel(70, 60, b, e, QDate(2023, 1, 9)).GemPos, 50);
    // No use per week against 7 would be -100 percent, held at the lower limit of -50. The limits
    // are the same on both sides.
    EXPECT_EQ(Bundel(70, 10, b, e, QDate(2022, 12, 1)).GemPos, -50);
    // A total of zero must give position 0, not a division by zero.
    EXPECT_EQ(Bundel(0, 10, b, e, QDate(2023, 2, 6)).BundelPos, 0);
    const ozluren::TDays before = ozluren::TimelineDays(b, e, QDate(2022, 12, 1));
    const ozluren::TDays after = ozluren::TimelineDays(b, e, QDate(2024, 1, 1));
    // The days gone by are held between 0 and the length of the indication, so the bar does not
    // run outside its scale when today lies before the begin or after the end.
    EXPECT_EQ(before.Ed, 0);
    EXPECT_EQ(after.Ed, 70);
    EXPECT_EQ(after.D, 70);
}

// The sum starts at the date of the selected registration and follows the selection, skips
// declared and blocked rows, and takes from each row only the kinds of time that its support
// product declares.
TEST_F(OzlUrenTest, TheFigureToDeclareAddsTheOpenRegistrationsFromTheSelectedOne) {
    Grant({15});
    Ind(100, "2023-03-01", "2023-04-30", 10, 2);                    // direct time only
    CustomerExec("update indhistory set Opdr_Id = 1 where Ident = 100;");
    Reg(1, "2023-03-02", 1, 1, 1, 100);                             // older than the selected one
    Reg(2, "2023-03-09", 1, 2, 1, 100);                             // the selected one: 2
    Reg(3, "2023-03-16", 0, 4, 0, 100, 2);                          // blocked
    Reg(4, "2023-03-23", 0, 5, 0, 100, 1);                          // declared
    Reg(5, "2023-03-30", 1, 1, 0.5, 0);                             // without indication: all three kinds
    auto f = Frame();
    ASSERT_FALSE(f->PToDeclare->isHidden());
    // Moving the list to another row is enough to have label and figure worked out again; no
    // separate call is needed.
    ASSERT_TRUE(f->QLog->Locate("Ident", 2));
    EXPECT_EQ(f->LToDeclare->text(), "uren nog te declareren vanaf 09-03-2023");
    // Row 2 gives its direct 2 hours, rows 3 and 4 drop out, and row 5 gives 1 + 1 + 0.5 because
    // no product limits it: 4.5 hours.
    EXPECT_EQ(f->EToDeclare->text(), "04:30");
    ASSERT_TRUE(f->QLog->Locate("Ident", 1));
    // Starting one row earlier adds only the direct hour of row 1, not its travel and indirect
    // time: 5.5 hours.
    EXPECT_EQ(f->EToDeclare->text(), "05:30");
    f->Stop();
    // Without right 15 the figure is not shown.
    Grant({});
    auto g = Frame();
    EXPECT_TRUE(g->PToDeclare->isHidden());
}

// Reading and changing are decided separately. Right 13 opens another's confidential text but
// leaves it read-only; rights 14 and 15 allow changes while the text stays hidden; an open
// registration of a colleague can be read but not changed.
TEST_F(OzlUrenTest, RowAccessFollowsTheWriterAndTheRights) {
    Ind(100, "2023-03-01", "2023-04-30", 10);
    // The three rows are the combinations that matter: own and confidential, a colleague's
    // confidential, and a colleague's open one.
    Reg(1, "2023-03-02", 0, 1, 0, 100, 0, 7, 1, "Eigen geheim");
    Reg(2, "2023-03-03", 0, 1, 0, 100, 0, 8, 1, "Geheim van Ans");
    Reg(3, "2023-03-04", 0, 1, 0, 100, 0, 8, 0, "Open verslag");
    struct Case {
        const char* name;
        std::vector<int> rights;
        int row;
        bool text;      // the text reaches the list and shows
        bool readOnly;
    } cases[] = {
        {"own confidential", {}, 1, true, false},
        {"another's confidential, right 13", {13}, 2, true, true},
        {"another's confidential, right 14", {14}, 2, false, false},
        {"another's confidential, right 15", {15}, 2, false, false},
        {"another's confidential, no rights", {}, 2, false, true},
        {"another's open registration, no rights", {}, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rights first, frame second: each case needs a frame that was started under its own
        // rights.
        Grant(c.rights);
        auto f = Frame();
        ASSERT_TRUE(f->QLog->Locate("Ident", c.row));
        // Read straight from the table, past the frame, so that the comparison also holds where
        // the frame hides the text.
        const QString stored = CustomerValue(QString("select Beschrijving from weeklogboek where Ident = %1").arg(c.row));
        // The field in the list itself must be empty, not just the text box. Otherwise the text
        // would still be reachable through searching or other uses of the list.
        EXPECT_EQ(f->QLog->FieldByName("Beschrijving").AsString(), c.text ? stored : QString());
        EXPECT_EQ(f->MRapportage->toPlainText(), c.text ? stored : QString());
        // The text pages and the notice of confidentiality exclude each other: one is hidden
        // exactly when the other shows.
        EXPECT_EQ(f->pcLog->isHidden(), !c.text);
        EXPECT_EQ(f->LVertrouwelijk->isHidden(), c.text);
        EXPECT_EQ(f->ReadOnly, c.readOnly);
        EXPECT_EQ(f->MRapportage->toolTip(),
                  c.readOnly ? "Wijzigingen zijn niet toegestaan." : "Dubbelklikken voor wijzigen.");
    }
    // The search bar over the descriptions cannot find another's confidential text.
    Grant({});
    auto f = Frame();
    f->BSearch->click();
    ASSERT_TRUE(f->FrSearch1->IsOpen());
    f->FrSearch1->ESearch->setText("Geheim van");
    f->FrSearch1->sbFilterClick();
    // The database does hold "Geheim van Ans", but the filter works on the list, where that text
    // is blank. A hit would give away what the text contains even without showing it.
    EXPECT_EQ(f->QLog->RecordCount(), 0);
}

// The editor changes a single field and compares it with the stored text before writing, so that
// two workstations cannot overwrite each other's report unnoticed.
TEST_F(OzlUrenTest, TheReportTextOfAReadableRegistrationIsWrittenOnItsOwn) {
    Ind(100, "2023-03-01", "2023-04-30", 10);
    Reg(1, "2023-03-02", 0, 1, 0, 100, 0, 7, 1, "Eigen geheim");
    auto f = Frame();
    ASSERT_FALSE(f->ReadOnly);
    ui::ModalDriver driver;
    // Queued before RapportageWijzigen, because the editor is modal and this handler runs inside
    // that call.
    driver.ExpectForm<TFEditMemo>([](TFEditMemo& m) {
        m.RichEdit->setPlainText("Nieuw verslag");
        ui::drive::Click(m.BOK);
    });
    f->RapportageWijzigen();
    // The hours are read along to show that they were left alone. Adding 0e0 turns the decimal
    // into a floating point number, which prints as 1 without trailing zeros.
    EXPECT_EQ(CustomerValue("select concat(Beschrijving, '|', DirecteUren + 0e0) from weeklogboek where Ident = 1"),
              "Nieuw verslag|1");
    EXPECT_EQ(f->MRapportage->toPlainText(), "Nieuw verslag");
    // Another workstation stores its report while the editor is open: shown, not written over;
    // the editor opens again on what was typed, and accepted then, that is stored.
    auto other = SecondWorkstation();
    driver.ExpectForm<TFEditMemo>([&other](TFEditMemo& m) {
        // Writes while the editor is open, so after the frame has read "Nieuw verslag". At that
        // moment the frame's copy is out of date.
        ASSERT_TRUE(other->WriteQuery("update weeklogboek set Beschrijving = 'Gesprek 7:20 uur' where Ident = 1"));
        m.RichEdit->setPlainText("Mijn verslag");
        ui::drive::Click(m.BOK);
    });
    // The message quotes the other workstation's text, so that the user can merge the two before
    // accepting again.
    messages->Expect(TFLogRecords::kReportChanged.arg("Gesprek 7:20 uur"), ui::mrOk);
    // The second opening within the same RapportageWijzigen call; the driver hands the forms to
    // the handlers in the order in which they were queued.
    driver.ExpectForm<TFEditMemo>([](TFEditMemo& m) {
        EXPECT_EQ(m.RichEdit->toPlainText(), "Mijn verslag");
        // Checks inside the second editor that the refused attempt has written nothing.
        EXPECT_EQ(CustomerValue("select Beschrijving from weeklogboek where Ident = 1"), "Gesprek 7:20 uur");
        m.RichEdit->setPlainText("Gesprek 7:20 uur, aangevuld");
        ui::drive::Click(m.BOK);
    });
    f->RapportageWijzigen();
    // Both counters at zero prove that the message and the second editor really appeared; without
    // this a missing one would go unnoticed.
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(CustomerValue("select Beschrijving from weeklogboek where Ident = 1"), "Gesprek 7:20 uur, aangevuld");
    // Read-only for another employee without rights: no editor opens.
    FUser->UserData.Ident = 8;
    // Names employee 7 as the writer, so that for user 8 the row is a colleague's.
    CustomerExec("update weeklogboek set Medw_Id = 7 where Ident = 1");
    auto g = Frame();
    EXPECT_TRUE(g->ReadOnly);
    // No form is queued any more, so this call has to return without opening the editor.
    g->RapportageWijzigen();
    FUser->UserData.Ident = 7;
}

// The state toggles between 0 and 2; a declared row, 1, is refused. The decision cannot rest on
// the list alone, since another workstation may have changed the row after it was read.
TEST_F(OzlUrenTest, BlockingAndAllowingDeclarationWritesTheStateOnly) {
    Grant({22});
    Ind(100, "2023-03-01", "2023-04-30", 10);
    Reg(1, "2023-03-02", 0, 1, 0, 100);
    Reg(2, "2023-03-03", 0, 1, 0, 100, 1);
    auto f = Frame();
    EXPECT_TRUE(f->ActBlokkeren->isVisible());
    ASSERT_TRUE(f->QLog->Locate("Ident", 1));
    // The caption depends on the selected row and is read with the menu open. popup returns at
    // once, unlike exec, so the test can look at the text and then hide the menu.
    f->PopupLog->popup({0, 0});
    EXPECT_EQ(f->ActBlokkeren->text(), "Declaratie blokkeren");
    f->PopupLog->hide();
    f->DeclaratieBlokkeren();
    EXPECT_EQ(CustomerValue("select Gedeclareerd from weeklogboek where Ident = 1"), "2");
    // Selects the row again, so that the checks below do not depend on where the action left the
    // list.
    ASSERT_TRUE(f->QLog->Locate("Ident", 1));
    EXPECT_EQ(f->QLog->FieldByName("DeclaredStr").AsString(), "xxx");
    f->PopupLog->popup({0, 0});
    EXPECT_EQ(f->ActBlokkeren->text(), "Declaratie toestaan");
    f->PopupLog->hide();
    f->DeclaratieBlokkeren();
    EXPECT_EQ(CustomerValue("select Gedeclareerd from weeklogboek where Ident = 1"), "0");
    // A declared registration is refused.
    ASSERT_TRUE(f->QLog->Locate("Ident", 2));
    messages->Expect("Deze registratie is al gedeclareerd. Declareren kan niet meer geblokkeerd worden.", 1);
    f->DeclaratieBlokkeren();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(CustomerValue("select Gedeclareerd from weeklogboek where Ident = 2"), "1");
    // Declared by another workstation after the list was read: nothing is overwritten.
    ASSERT_TRUE(f->QLog->Locate("Ident", 1));
    // Changes the row behind the frame's back: the list still shows 0 while the table holds 1.
    // Blocking must notice this and leave the 1 alone, or a declared registration would become
    // blocked.
    CustomerExec("update weeklogboek set Gedeclareerd = 1 where Ident = 1");
    messages->Expect("Deze registratie is intussen gewijzigd. De lijst wordt opnieuw gelezen.", 1);
    f->DeclaratieBlokkeren();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(CustomerValue("select Gedeclareerd from weeklogboek where Ident = 1"), "1");
    f->Stop();
    // Without right 22 the items are not offered.
    Grant({});
    auto g = Frame();
    EXPECT_FALSE(g->ActBlokkeren->isVisible());
    EXPECT_FALSE(g->ActNavigeer->isVisible());
}

// --- the hours report ------------------------------------------------------------------------

class OzlUrenRepTest : public OzlUrenTest {
protected:
    // Seeds January 2023 with figures that make each column total different enough to recognise,
    // plus one registration just outside the period. The return is repeated here, as the parent's
    // own return ends only the parent's SetUp.
    void SetUp() override {
        OzlUrenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec("update clienten set AchterNaam = 'Visser', AchterNaamTV = '', Roepnaam = 'Jan', StraatNaam = 'Dorpsstraat',"
                     " HuisNr = '4', HuisNrToev = 'a', Postcode = '3811 AB', Woonplaats = 'Amersfoort' where Ident = 1;");
        Ind(100, "2023-01-01", "2023-01-31", 3);
        Reg(1, "2023-01-02", 0.5, 2, 0.25, 100, 1, 7, 0, "Eerste verslag");
        // Half an hour less was declared than there was to declare, a real difference that the
        // report must mark.
        CustomerExec("update weeklogboek set Declared = 2, ToDeclare = 2.5 where Ident = 1;");
        Reg(2, "2023-01-31", 0, 1, 0, 100, 1, 8, 1, "Geheim");
        // Here the two differ by 0.005, less than the two printed decimals can show, so this must
        // not count as a difference.
        CustomerExec("update weeklogboek set Declared = 1, ToDeclare = 1.005 where Ident = 2;");
        Reg(3, "2023-02-01", 0, 9, 0, 100);  // the day after the period
    }
    static QString Dump(TFWMOLogRep& rep) { return rep.QuickRep().Generate()->TextDump(); }
};

// The expected totals follow from two registrations: travel 0.5, direct 2 + 1, indirect 0.25,
// together 3.75, and declared 2 + 1. The budget is 4 weeks at 3 hours, 12,00, so the difference is
// 3.75 - 12 = -8,25.
TEST_F(OzlUrenRepTest, TheReportListsThePeriodWithTotalsBudgetAndDeclaredValues) {
    TFWMOLogRep rep;
    ASSERT_TRUE(rep.Build(1, 0, QDate(2023, 1, 1), QDate(2023, 1, 31), true));
    // From 1 to 31 January is 30 days; only the four whole weeks count.
    EXPECT_EQ(TFWMOLogRep::Weeks(QDate(2023, 1, 1), QDate(2023, 1, 31)), 4);
    const QString dump = Dump(rep);
    for (const QString& s : {QString("OZL-Urenregistratie"), QString("van 01-01-2023 t/m 31-01-2023"),
                             QString("Client: Visser, Jan Dorpsstraat 4-a 3811 AB Amersfoort"), QString("Eerste verslag"),
                             QString("--- Deze informatie is vertrouwelijk ---"), QString("31-01-2023"),
                             QString("Totaal aantal uren inzet: | 0,50 | 3,00 | 0,25 | 3,75 | 3,00"),
                             QString("Uren budget: | 12,00"), QString("Uren verschil (inzet-budget): | -8,25")})
        EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
    EXPECT_FALSE(dump.contains("01-02-2023"));
    // Compares whole lines of the dump, so it fails only if the confidential text is printed as a
    // text of its own.
    EXPECT_FALSE(dump.split('\n').contains("Geheim")) << dump.toStdString();
    EXPECT_FALSE(dump.contains("Tekenen voor gezien en akkoord"));
    // Declared 2,00 against 2,50 to declare is bold; 1,00 against 1,005 is not.
    int bold = 0, plain = 0;
    // Searches the page model, because the text dump does not tell whether a cell is bold.
    for (const report::TableRow& row : rep.QuickRep().Model()->rows)
        for (const report::TableCell& cell : row.cells) {
            // "2,00" also occurs as the direct hours of the same row. The limit on the left
            // position keeps that column out and leaves the declared value.
            if (cell.text == "2,00" && cell.left > 170) bold += cell.bold;
            if (cell.text == "1,00" && cell.left > 170) plain += !cell.bold;
        }
    EXPECT_EQ(bold, 1);
    EXPECT_EQ(plain, 1);
    // Without texts no text band prints.
    TFWMOLogRep bare;
    // The last argument switches the texts of the registrations off; the data are the same as
    // above.
    ASSERT_TRUE(bare.Build(1, 0, QDate(2023, 1, 1), QDate(2023, 1, 31), false));
    EXPECT_FALSE(Dump(bare).contains("Eerste verslag"));
}

TEST_F(OzlUrenRepTest, TheSignatureIsOfferedOnlyWithoutTexts) {
    struct Case {
        const char* name;
        bool logText;
        int answer;  // to the signature question; 0: not asked
        bool signedBand;
    } cases[] = {
        {"with texts", true, 0, false},
        {"without texts, declined", false, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ModalDriver driver;
        QString dump;
        // The dump is taken while the preview is open, since its model belongs to the form.
        // Setting a modal result then closes it, so that Print can go on to its questions.
        driver.ExpectForm<report::PreviewForm>([&dump](report::PreviewForm& f) {
            dump = f.Model().TextDump();
            f.SetModalResult(ui::mrCancel);
        });
        // The signature question is queued before the one about saving, and only for the case in
        // which it may be asked.
        if (c.answer) messages->Expect("Document digitaal laten ondertekenen door de cliënt?", c.answer);
        messages->Expect("Urenregistratie-rapportage opslaan in orvat?", 7);
        TFWMOLogRep rep;
        // The period ends at 23:59:59 so that it takes in the whole last day.
        rep.Print(1, 0, QDateTime(QDate(2023, 1, 1), QTime()), QDateTime(QDate(2023, 1, 31), QTime(23, 59, 59)), c.logText);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(dump.contains("Tekenen voor gezien en akkoord"), c.signedBand);
        // Saving was declined, so no document row may exist.
        EXPECT_EQ(Count("documenten"), 0);
    }
}

TEST_F(OzlUrenRepTest, TheReportIsFiledAsAPdfDocumentOrTheFailureIsTold) {
    const QDateTime van(QDate(2023, 1, 1), QTime()), tot(QDate(2023, 1, 31), QTime(23, 59, 59));
    // The helper gets the file and log lookups as functions, because the state has to be read at
    // the moment of checking and not now. The macro is needed because a fatal failure inside a
    // helper ends only the helper. Printing with texts avoids the signature question.
    ASSERT_NO_FATAL_FAILURE(logtest::ExpectFiledOrTold<TFWMOLogRep>(
        *messages, WorkFolder(), [this] { return ServerFiles(); }, [this] { return LogRows(); },
        "Visser, Jan urenregistratie-rapportage (01-01-2023 tm 31-01-2023).pdf", TFCvsComProc::ProdToDetailDoc(0), "TFWMOLogRep",
        [&](TFWMOLogRep& rep) { rep.Print(1, 0, van, tot, true); }));
    // A name that tries to leave the working folder stays one name inside it.
    CustomerExec("update clienten set AchterNaam = '../../x/..' where Ident = 1");
    TFWMOLogRep rep;
    ASSERT_TRUE(rep.Build(1, 0, van.date(), tot.date(), true));
    // The surname contains slashes and dots. Comparing absolute folders shows that they ended up
    // as part of the file name and were not followed as a path.
    EXPECT_EQ(QFileInfo(rep.PdfName()).absolutePath(), QDir(TFCvsComProc::DocWorkFolder()).absolutePath());
}

}  // namespace
namespace {

// In the dossier of a 1024 wide window the indications show up to their begin date and the weeks up
// to their difference whole, with the dates of real rows in them, and the gauges beside them keep
// the room of their texts.
TEST_F(OzlUrenTest, TheBudgetPanelsShowTheirMainColumnsWholeAtTheDefaultWidth) {
    TFrWMOLogging::SetToday(QDate(2024, 1, 10));
    // Several indications over the same period put real rows with full dates in the list, so the
    // columns are measured with content and not empty.
    for (int id : {100, 101, 102, 103, 104, 105}) Ind(id, "2023-03-01", "2023-12-31", 10);
    Reg(1, "2023-03-02", 0, 2.2, 0, 100, 0, 7, 0, "Gesprek thuis");
    auto f = Frame();
    f->resize(975, 620);
    f->show();
    // Layout and resizing are partly handled through posted events. They are delivered here and
    // the layout is activated, so that the widths below are final.
    QApplication::sendPostedEvents();
    f->layout()->activate();
    struct Case {
        ui::DBGrid* grid;
        int columns;
    } cases[] = {{f->GridInd, 4}, {f->GridBudget, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid->objectName().toStdString());
        int right = 0;
        for (int i = 0; i < c.columns; ++i) right += c.grid->columnWidth(i);
        // The viewport is the part of the grid without frame and scroll bar, so the sum of the
        // columns must fit in what can really be seen.
        EXPECT_LE(right, c.grid->viewport()->width());
    }
    // Hidden gauges take no room, and the width checks below would then say nothing.
    ASSERT_FALSE(f->PGauges->isHidden());
    for (ui::ArcGauge* g : {f->GaugeBundel, f->GaugeGem})
        EXPECT_GE(g->width(), g->minimumSizeHint().width()) << g->objectName().toStdString();
    EXPECT_LE(f->PBudget->minimumSizeHint().width(), f->PBudget->width()) << "the panels do not fit beside each other";
    f->Stop();
}

}  // namespace
