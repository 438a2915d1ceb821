// Tests of the printed leave and internal-work overviews on MariaDB: sums per category in whole
// minutes over fixtures that do not divide evenly, today and tomorrow in the budget, the vitality
// hours in and out, a period over the turn of the year, week and category groups with their
// assigned shares, the team and function groups, the region rule, a second run of the same
// report, the cancelled category picker, and a refused query that is logged and told.
#include "hr/leave/edit_int_uren_reg.h"
#include "hr/leave/edit_medw_verlof.h"
#include "hr/leave/fr_verlof_kaart.h"
#include "hr/leave/hr_rep_layouts.h"
#include "hr/leave/int_werk_reps.h"
#include "hr/leave/leave_clock.h"
#include "hr/leave/leave_rep_common.h"
#include "hr/leave/verlof_reps.h"

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/procs/select_regio.h"
#include "core/ui/sel_dates.h"
#include "core/tests/region_fixture.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QAbstractButton>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace regiontest;

// Prepares the reports on a seeded database and compares their text dump and their totals in
// minutes with figures worked out by hand. The fixture fixes today on 29 March 2026, sets 47
// working weeks and logs in Eva, and on these rest the split between taken and planned, the weekly
// shares and the region filter. Tests either fill a report's fields and call Prepare before
// Document, or call Print and read the preview through a modal driver. The later tests extend the
// same fixture with functions, categories and assignments for internal work.
class LeaveRepsTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        // Inserts the settings row or corrects an existing one, so the 47 weeks hold whatever the
        // database had before.
        CustomerExec("insert into syspar (Ident, BdrNaam, SysLogLevel, WerkWekenPerJaar) values (1, 'Zorg & Co', 1, 47)"
                     " on duplicate key update SysLogLevel=1, WerkWekenPerJaar=47");
        // Comes after the syspar row has been written, so that the settings can pick up the 47
        // weeks.
        FSettings->FirstInit(Host());
        FObj_Regio = new TFObj_Regio;
        // Leaves no registrations, budgets or internal-work categories of earlier tests and makes
        // every employee active, so each test's own rows account for the totals.
        CustomerExec("delete from verlof_logboek; delete from medew_verlof; delete from intwerk_logboek;"
                     " delete from medew_intwerk; delete from enum_intwerkcat;"
                     " update medewerkers set Active=1, Deleted=0");
        // The login comes before the region object is reset and filled, because with region 0 the
        // filter goes by the regions of the user.
        LoginAs(Eva);
        FObj_Regio->Reset();
        FObj_Regio->Init();
        leave::SetToday(QDate(2026, 3, 29));  // the last Sunday of March
    }
    void TearDown() override {
        // The fixed date is a static that outlives the test; an empty date hands the clock back to
        // the system.
        leave::SetToday({});
        // One test renames the logbook to this name. If a table of that name stayed behind, the
        // next rename to it would fail.
        CustomerExec("drop table if exists verlof_logboek_weg");
        delete FObj_Regio;
        FObj_Regio = nullptr;
        RegionTest::TearDown();
    }
    // SetIndex wants a position, so the region key is looked up in the list first. A key that
    // isn't in the list leaves the selection as it was.
    void SelectRegio(int regio) {
        for (int i = 0; i < FObj_Regio->Regios().size(); ++i)
            if (FObj_Regio->Regios().at(i).Regio_Id == regio) FObj_Regio->SetIndex(i);
    }
    // Searches for plain substrings: a present text may stand anywhere in the report, and an
    // absent one may not occur even inside a longer number. On a failure the whole dump is printed
    // next to the text that was missing or unwanted.
    static void ExpectAll(const QString& dump, const QStringList& present, const QStringList& absent = {}) {
        for (const QString& s : present) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
    }
    // Each call generates the report anew, so dumping twice also tests a second walk.
    static QString Dump(report::Report& r) { return r.Generate()->TextDump(); }
};

// Needs no database. The cases sit around the rounding: 440 minutes are 7.333 hours and go down,
// 880 are 14.667 and go up, and 3 minutes at one decimal are exactly half a tenth and go up to
// 0,1. Minus one minute rounds to zero and loses its sign.
TEST(LeaveRepHours, MinutesPrintAsRoundedDecimalHours) {
    const struct {
        qint64 minutes;
        int decimals;
        // Zero minutes print as an empty text or as 0,00, depending on this flag alone.
        bool emptyZero;
        const char* text;
    } cases[] = {{440, 2, true, "7,33"},   {880, 2, true, "14,67"},   {0, 2, true, ""},         {0, 2, false, "0,00"},
                 {-13, 2, true, "-0,22"},  {-93, 2, true, "-1,55"},   {240, 1, true, "4,0"},    {90, 1, true, "1,5"},
                 {1, 2, true, "0,02"},     {125040, 2, true, "2.084,00"}, {-1, 1, false, "0,0"}, {3, 1, false, "0,1"}};
    for (const auto& c : cases)
        EXPECT_EQ(leaverep::Hours(c.minutes, c.decimals, c.emptyZero), QString::fromUtf8(c.text)) << c.minutes;
    // 84 hours are 5040 minutes, over 47 weeks 107.2; 21 hours are 1260 minutes, over 47 weeks
    // 26.8. Both are rounded to whole minutes.
    EXPECT_EQ(leaverep::WeekShare(84 * 60, 47), 107);
    EXPECT_EQ(leaverep::WeekShare(21 * 60, 47), 27);
    EXPECT_EQ(leaverep::WeekShare(84 * 60, 0), 0) << "no working weeks set divides by nothing";
}

TEST_F(LeaveRepsTest, HoursTakenSumPerCategoryOverTheTurnOfTheYear) {
    // Cees: leave of 7:20 on both sides of new year, carried-over leave, both vitality kinds and
    // above-statutory leave inside the period; overtime, sickness and a day after the period
    // count nowhere. Eva has nothing and is listed empty; Dirk has no team and no region.
    CustomerExec("insert into verlof_logboek (Medew_Id, VerlofCat_Id, Datum, Uren) values"
                 " (7, 1, '2025-12-31', 7.333333), (7, 1, '2026-01-02', 7.333333), (7, 4, '2026-01-02', 2),"
                 " (7, 9, '2025-12-29', 0.5), (7, 3, '2026-01-04', 1.166667), (7, 2, '2026-01-03', 0.833333),"
                 " (7, 6, '2026-01-02', 3), (7, 5, '2026-01-02', 8), (7, 1, '2026-01-05', 8),"
                 " (8, 1, '2026-01-02', 4)");
    TFMedwVerlofRep rep;
    // Both ends of the period count: the 0:30 lies on its first day and the 1:10 on its last,
    // while the 8:00 of 5 January falls just outside.
    rep.VanDate = QDate(2025, 12, 29);
    rep.TotDate = QDate(2026, 1, 4);
    ASSERT_TRUE(rep.Prepare());
    const QString dump = Dump(rep.Document());
    ExpectAll(dump,
              {"Verlofuren opgenomen", "Periode: 29-12-2025 t/m 04-01-2026", "Van vorig jaar", "bovenwet.", "Cees",
               "Eva", "Anna", "14,67", "2,00", "0,50", "1,17", "0,83", "19,17", "Totaal:"},
              {"Dirk", "8,00", "3,00", "4,00"});
    // In minutes: carried-over leave 120, last year's vitality hours 30, ordinary leave 880 for
    // two days of 7:20, vitality hours 70, above-statutory leave 50, and their sum 1150, which
    // prints as 19,17.
    EXPECT_EQ(rep.Tot, (std::array<qint64, 6>{120, 30, 880, 70, 50, 1150}));
    // Printing from the preview walks again with the same totals.
    Dump(rep.Document());
    // If the totals were not set back to zero at the start of a walk, this would be 2300.
    EXPECT_EQ(rep.Tot[5], 1150);
}

TEST_F(LeaveRepsTest, TheBudgetCountsTodayAsTakenTomorrowAsPlannedWithAndWithoutVitalityHours) {
    // The rows outside the count are there on purpose: the budget of 2025, leave and overtime
    // dated in December 2025, and sickness on the day itself. In 2026 the overtime is 3:00 earned
    // less 1:00 taken off, so 2:00.
    CustomerExec("insert into medew_verlof (Medew_Id, VerlofCat_Id, Jaar, Uren, UrenVast) values"
                 " (7, 1, 2026, 143.733333, null), (7, 2, 2026, 14.666667, null), (7, 4, 2026, 7.333333, null),"
                 " (7, 3, 2026, 8, 16), (7, 9, 2026, null, 2.5), (7, 1, 2025, 200, null);"
                 "insert into verlof_logboek (Medew_Id, VerlofCat_Id, Datum, Uren) values"
                 " (7, 1, '2026-03-29', 7.333333), (7, 1, '2026-03-30', 7.333333), (7, 3, '2026-01-10', 2),"
                 " (7, 9, '2026-04-10', 1), (7, 2, '2025-12-31', 0.666667), (7, 5, '2026-03-29', 8),"
                 " (7, 6, '2026-02-02', 3), (7, 6, '2026-02-09', -1), (7, 6, '2025-12-01', 5)");
    struct Case {
        bool vit;
        const char* title;
        // Six budget columns, their sum, the hours taken and the hours planned. With vitality
        // hours 440 + 150 + 8624 + 960 + 880 + 120 makes 11174. Taken is 440 of today plus 120,
        // planned is 440 of tomorrow plus 60. The 960 comes from UrenVast 16, not from the 8 in
        // Uren.
        std::array<qint64, 9> tot;
        QStringList present, absent;
    };
    const Case cases[] = {
        {true, "Verlofuren (incl. vitaliteitsuren) budget van: 2026",
         {440, 150, 8624, 960, 880, 120, 11174, 560, 500},
         {"143,73", "14,67", "7,33", "16,00", "2,50", "186,23", "9,33", "8,33", "168,57", "176,90", "Vit. uren",
          "Overgehouden", "van vorig jaar", "[ Opgebouwd ]"},
         {"200,00", "8,00 "}},
        {false, "Verlofuren (excl vitaliteitsuren) budget van: 2026",
         {440, 0, 8624, 0, 880, 120, 10064, 440, 440},
         {"143,73", "167,73", "153,07", "160,40", "Overgehouden", "van vorig jaar"},
         {"Vit. uren", "16,00", "2,50", "186,23"}},
    };
    // What is left follows from the totals: 11174 - 560 - 500 is 10114 minutes, printed as 168,57.
    // Without vitality hours 10064 - 440 - 440 gives 9184, printed as 153,07.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TFMedwVerlofBudgetRep rep;
        rep.Jaar = 2026;
        // The flag changes the title, the columns and the sums together, which is why the absent
        // texts include the figures of the other variant.
        rep.VitUren = c.vit;
        ASSERT_TRUE(rep.Prepare());
        const QString dump = Dump(rep.Document());
        ExpectAll(dump, QStringList{QString::fromUtf8(c.title), "Totaal:", "Eva", "2,00"} + c.present, c.absent);
        EXPECT_EQ(rep.Tot, c.tot);
        // Eva has neither budget nor registration: her two last cells print zero.
        EXPECT_TRUE(dump.contains("0,00")) << dump.toStdString();
    }
}

// The leave card's balance and the budget report's "Nog plannen" are one figure for the same
// employee and year, with the categories flagged as the card's text names them: leave,
// above-statutory, carried-over and overtime (earned and taken off), in whole minutes of 7:20
// days, on 29 February and on month ends; the day after the year and the day before it count in
// neither. With vitality hours the report adds their whole budget, and says so.
TEST_F(LeaveRepsTest, TheLeaveCardsBalanceIsTheBudgetReportsHoursLeft) {
    // Today is itself a day with leave, so the report counts that day as taken and 31 December as
    // planned; the balance covers both.
    leave::SetToday(QDate(2028, 10, 29));  // the last Sunday of October of a leap year
    // The categories are written anew so that their flags are known. Optellen is 1 for categories
    // 1, 2, 4 and 6, the ones that make up the balance below; sickness and both vitality
    // categories stay out of it.
    CustomerExec("delete from enum_verlof;"
                 "insert into enum_verlof (Ident, Cat, Nr, Vrijgeven, NoBudget, ExtraBudget, Optellen, VerlofType) values"
                 " (1, 'Verlof', 1, 0, 0, 0, 1, 0), (2, 'Bovenwettelijk verlof', 2, 0, 0, 0, 1, 0),"
                 " (3, 'Vitaliteitsuren', 3, 1, 0, 0, 0, 0), (4, 'Verlof vorig jaar', 4, 0, 0, 0, 1, 0),"
                 " (5, 'Ziekte', 5, 0, 1, 0, 0, 0), (6, 'Overwerk', 6, 0, 0, 1, 1, 2),"
                 " (9, 'Vitaliteitsuren vorig jaar', 9, 1, 0, 0, 0, 0);"
                 "insert into medew_verlof (Medew_Id, VerlofCat_Id, Jaar, Uren, UrenVast) values"
                 " (7, 1, 2028, 143.733333, null), (7, 2, 2028, 14.666667, null), (7, 4, 2028, 7.333333, null),"
                 " (7, 3, 2028, 4, 8), (7, 1, 2027, 150, null);"
                 "insert into verlof_logboek (Medew_Id, VerlofCat_Id, Datum, Uren) values"
                 " (7, 1, '2028-01-31', 7.333333), (7, 1, '2028-02-29', 7.333333), (7, 1, '2028-10-29', 7.333333),"
                 " (7, 1, '2028-12-31', 7.333333), (7, 1, '2029-01-01', 7.333333), (7, 1, '2027-12-31', 7.333333),"
                 " (7, 2, '2028-04-30', 3.666667), (7, 4, '2028-03-31', 2.5), (7, 3, '2028-06-30', 2),"
                 " (7, 6, '2028-05-31', 1.5), (7, 6, '2028-11-30', -0.666667), (7, 5, '2028-09-30', 8)");
    TFrVerlofKaart card;
    card.Init();
    card.Activate(true, Cees);
    // The card has to take its year from the fixed date. If it didn't, the balance below would be
    // about another year.
    ASSERT_EQ(card.Year, 2028);
    // 143:44 + 14:40 + 7:20 budget, 1:30 - 0:40 overtime, 4 x 7:20 + 3:40 + 2:30 registered.
    const QString balance = "131,07 (131:04)";
    // In minutes: 8624 + 880 + 440 is 9944 of budget, 50 of overtime makes 9994, and 2130
    // registered leaves 7864, which is 131:04 or 131,07 in decimals.
    EXPECT_EQ(card.LTotaal->text(), "Totaal (Beschikbaar-registratie): " + balance);

    struct Case {
        bool vit;
        // With vitality hours the fixed budget of 8:00 comes on top and the 2:00 registered on it
        // goes off: 7864 + 480 - 120 is 8224.
        qint64 left;  // "Nog plannen" of the report
        QString says;
    };
    const Case cases[] = {{false, 7864, TFMedwVerlofBudgetRep::kKaartTelt},
                          {true, 7864 + 8 * 60 - 2 * 60, TFMedwVerlofBudgetRep::kVitaliteitTelt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vit);
        TFMedwVerlofBudgetRep rep;
        rep.Jaar = 2028;
        rep.VitUren = c.vit;
        ASSERT_TRUE(rep.Prepare());
        const QString dump = Dump(rep.Document());
        // Only Cees has budgets or registrations in 2028.
        EXPECT_EQ(rep.Tot[6] - rep.Tot[7] - rep.Tot[8], c.left);
        ExpectAll(dump, {c.says, leaverep::Hours(c.left)});
    }
    // Formats the report's 7864 minutes with the card's own function, which ties both figures
    // together and not just the literal above.
    EXPECT_EQ(card.LTotaal->text(),
              "Totaal (Beschikbaar-registratie): " + TFrVerlofKaart::FormatMinuten(cases[0].left));
}

TEST_F(LeaveRepsTest, TheLeaveReportsKeepToTheRegionOfTheTeamAndShowNothingWithoutEmployees) {
    // Team 29 has region 0, and employee 6 moves into it. Such a team is shown while no region is
    // selected and drops out once one is. Employee 4 is made inactive, which keeps him out of both
    // reports.
    CustomerExec("insert into teams (Ident, Naam, Regio_Id) values (29, 'Zonder regio', 0)"
                 " on duplicate key update Regio_Id=0;"
                 "update medewerkers set Team_Id=29 where Ident=6; update medewerkers set Active=0 where Ident=4");
    struct Case {
        int regio;
        QStringList present, absent;
    };
    // Bram appears only in the first case, where region 0 is accepted beside the user's own
    // regions. Dirk is absent from both, as he has no team and therefore no region to compare.
    const Case cases[] = {
        {0, {"Anna", "Bram", "Cees", "Eva"}, {"Dirk", "Fien"}},
        {Zuid, {"Cees", "Eva"}, {"Anna", "Bram", "Dirk", "Fien"}},
    };
    // Selecting the region comes before Prepare, because the filter reads the selected region when
    // the query is built.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regio);
        SelectRegio(c.regio);
        TFMedwVerlofRep taken;
        taken.VanDate = QDate(2026, 1, 1);
        taken.TotDate = QDate(2026, 12, 31);
        ASSERT_TRUE(taken.Prepare());
        ExpectAll(Dump(taken.Document()), c.present, c.absent);
        TFMedwVerlofBudgetRep budget;
        budget.Jaar = 2026;
        ASSERT_TRUE(budget.Prepare());
        ExpectAll(Dump(budget.Document()), c.present, c.absent);
    }
    // Oost has no team: neither report shows a preview (the driver fails on any form shown).
    SelectRegio(Oost);
    // Nothing is scripted on this driver, so Print has to return without opening a form.
    ui::ModalDriver d;
    TFMedwVerlofRep().Print(QDate(2026, 1, 1), QDate(2026, 12, 31));
    TFMedwVerlofBudgetRep().Print(2026, true);
    EXPECT_EQ(d.Shown(), 0);
}

TEST_F(LeaveRepsTest, APrintShowsThePreviewAndARefusedQueryIsLoggedAndTold) {
    CustomerExec("insert into verlof_logboek (Medew_Id, VerlofCat_Id, Datum, Uren) values (7, 1, '2026-03-02', 7.333333)");
    {
        QString shown;
        ui::ModalDriver d;
        // Print shows the preview as a modal form, so its text is copied out here, before the form
        // is closed.
        d.ExpectForm<report::PreviewForm>([&](report::PreviewForm& p) {
            shown = p.Model().TextDump();
            p.SetModalResult(ui::mrCancel);
        });
        TFMedwVerlofRep().Print(QDate(2026, 3, 1), QDate(2026, 3, 31));
        ExpectAll(shown, {"Verlofuren opgenomen", "7,33"});
    }
    // With the logbook renamed, the report's query fails on a missing table, which stands for an
    // error of the database during printing.
    CustomerExec("rename table verlof_logboek to verlof_logboek_weg");
    // Answers the message that Guard shows, so that Print can return.
    messages->AnswerAll(ui::mrOk);
    TFMedwVerlofBudgetRep().Print(2026, false);
    // The table gets its name back before the checks, since the last one reads it and later tests
    // need it.
    CustomerExec("rename table verlof_logboek_weg to verlof_logboek");
    EXPECT_TRUE(messages->Texts().contains(leaverep::NotPrinted()));
    // Guard logs the place given by the report, followed by the text of the exception; only the
    // fixed start of that line is compared, because the database's own wording may vary.
    EXPECT_TRUE(Logged("1|<TFMedwVerlofBudgetRep.Print>: ")) << LogRows().join('\n').toStdString();
    EXPECT_EQ(coretest::Count("verlof_logboek"), 1);
}

// --- internal work ---

class IntWerkRepsTest : public LeaveRepsTest {
protected:
    // Adds functions, categories and assignments. Category 84 is deleted, 85 carries the name
    // Werkoverleg in another year, and employee 8 has an assignment but no team; the tests below
    // use these to see what each report leaves out.
    void SetUp() override {
        // Has to run first: it empties the category and assignment tables that are filled here.
        LeaveRepsTest::SetUp();
        CustomerExec("replace into enum_functies (Ident, Nr, Functie, IntFunctie) values"
                     " (71, 71, 'Ambulant begeleider', 'Begeleider'), (72, 72, 'Teamleider', 'Leidinggevende');"
                     "update medewerkers set Functie=71 where Ident in (5, 7); update medewerkers set Functie=72 where Ident=6;"
                     "insert into enum_intwerkcat (Ident, Cat, Jaar, Deleted) values (81, 'Werkoverleg', 2026, 0),"
                     " (82, 'Intervisie', 2026, 0), (83, 'Scholing', 2026, 0), (84, 'Oud overleg', 2026, 1),"
                     " (85, 'Werkoverleg', 2025, 0);"
                     "insert into medew_intwerk (Medew_Id, IntwerkCat_Id, Uren) values (7, 81, 84), (7, 82, 21),"
                     " (7, 84, 10), (7, 85, 40), (5, 81, 42.5), (8, 81, 12)");
    }
};

TEST_F(IntWerkRepsTest, TheEmployeeReportGroupsByWeekAndCategoryAgainstTheWeeklyShare) {
    // Week 13 (Monday 23 March to the last Sunday of March) holds two categories; Werkoverleg
    // runs on into week 14, where Scholing has no assignment. 47 working weeks: 84 hours give
    // 1:47 a week, 21 hours 0:27, both together 2:14.
    CustomerExec("insert into intwerk_logboek (Medew_Id, IntwerkCat_Id, Datum, Uren, Beschrijving) values"
                 " (7, 81, '2026-03-23', 2, 'Teamoverleg'), (7, 81, '2026-03-26', 1.333333, 'Casuistiek'),"
                 " (7, 82, '2026-03-29', 0.666667, 'Intervisie zondag'), (7, 81, '2026-03-30', 1, 'Maandstart'),"
                 " (7, 83, '2026-04-01', 0.5, 'E-learning'), (7, 81, '2026-04-06', 5, 'Na de periode'),"
                 " (5, 81, '2026-03-24', 3, 'Van Anna')");
    // Every difference is the share minus the hours made. In week 13 Werkoverleg has 107 - 200 =
    // -93 minutes, printed as -1,55, and Intervisie 27 - 40 = -13, printed as -0,22. The week as a
    // whole has 134 - 240 = -106, which gives -1,77.
    TFMedw_IntWerk_Rep rep;
    rep.MedwId = Cees;
    rep.VanDate = QDate(2026, 3, 23);
    rep.TotDate = QDate(2026, 4, 5);
    rep.Prepare();
    const QString dump = Dump(rep.Document());
    ExpectAll(dump,
              {"Interne werkzaamheden", "Periode: 23-03-2026 t/m 05-04-2026", "Medewerker: Cees", "Week: 13  Intervisie",
               "Week: 13  Werkoverleg", "Week: 14  Werkoverleg", "Week: 14  Scholing", "29-03-2026", "Intervisie zondag",
               "(Toegewezen: 0,45, Weekverschil: -0,22)", "(Toegewezen: 1,78, Weekverschil: -1,55)", "3,33",
               "Urentotaal week 13:", "4,0", "(Toegewezen: 2,23, Weekverschil: -1,77)",
               "(Toegewezen: 1,78, Weekverschil: 0,78)", "Urentotaal week 14:", "1,5",
               "(Toegewezen: 1,78, Weekverschil: 0,28)"},
              {"Na de periode", "Van Anna"});
    // Two categories in week 13 and two in week 14 make four groups.
    EXPECT_EQ(dump.count("Urentotaal per categorie:"), 4) << dump.toStdString();
    // Three of the four category groups have an assignment, and each of the two week totals adds
    // one more text.
    EXPECT_EQ(dump.count("(Toegewezen:"), 5) << "Scholing has no assignment: no budget text\n" << dump.toStdString();
    // An unknown employee still shows the report, named as not found.
    TFMedw_IntWerk_Rep none;
    // No employee has this key, so the heading has to fall back on its own text while the column
    // titles still print.
    none.MedwId = 999;
    none.VanDate = rep.VanDate;
    none.TotDate = rep.TotDate;
    none.Prepare();
    ExpectAll(Dump(none.Document()), {"Medewerker niet gevonden", "Datum", "Beschrijving"});
}

TEST_F(IntWerkRepsTest, TheWeekOfNewYearStaysOneWeekAfterTheWeeksBeforeIt) {
    // 29 December 2025 to 4 January 2026 is ISO week 1 of 2026.
    CustomerExec("insert into intwerk_logboek (Medew_Id, IntwerkCat_Id, Datum, Uren, Beschrijving) values"
                 " (7, 85, '2025-12-22', 1, 'Week 52'), (7, 85, '2025-12-30', 1, 'Oudjaar'), (7, 81, '2026-01-02', 1, 'Nieuwjaar')");
    TFMedw_IntWerk_Rep rep;
    rep.MedwId = Cees;
    rep.VanDate = QDate(2025, 12, 22);
    rep.TotDate = QDate(2026, 1, 4);
    rep.Prepare();
    const QString dump = Dump(rep.Document());
    // Sorting by week number alone would put week 1 before week 52; the order has to follow the
    // calendar across the year.
    EXPECT_LT(dump.indexOf("Week 52"), dump.indexOf("Oudjaar")) << dump.toStdString();
    // 30 December and 2 January fall in different years and in different categories, yet share one
    // week total.
    EXPECT_EQ(dump.count("Urentotaal week 1:"), 1) << dump.toStdString();
    // The 1:00 on either side of new year adds up to 2,0 in that single total.
    ExpectAll(dump, {"Urentotaal week 52:", "2,0"});
}

TEST_F(IntWerkRepsTest, TheBudgetListsTheYearsAssignmentsPerTeamWithinTheRegion) {
    CustomerExec("update medewerkers set Active=0 where Ident=5");  // archived, still listed
    struct Case {
        int regio;
        QStringList present, absent;
    };
    // Anna's 42:30 are 2550 minutes, over 47 weeks 54, printed as 0,90. Cees has 107 + 27 = 134 a
    // week over 105 hours. All together that is 188 minutes, printed as 3,13, over 147:30. The
    // deleted category, the one of 2025 and Dirk's 12 hours are in none of these figures.
    const Case cases[] = {
        {0,
         {"Budgetoverzicht interne werkzaamheden: 2026", "Team: Team Noord", "Team: Team Zuid", "Anna", "Totaal budget Anna",
          "42,50", "0,90", "Totaal budget Cees", "84,00", "21,00", "1,78", "0,45", "2,23", "105,00",
          "Totaal budget alle interne werkzaamheden:", "147,50", "3,13"},
         {"Oud overleg", "40,00", "Dirk", "12,00"}},
        {Zuid, {"Team: Team Zuid", "Totaal budget Cees", "105,00"}, {"Team Noord", "Anna", "147,50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regio);
        SelectRegio(c.regio);
        // Each case gets a report of its own, so the totals and the filter of one region can't
        // reach the next.
        TFIntWerkBudgetRep rep;
        rep.Jaar = 2026;
        ASSERT_TRUE(rep.Prepare());
        const QString dump = Dump(rep.Document());
        ExpectAll(dump, c.present, c.absent);
        EXPECT_EQ(dump.count("Cees"), 2) << "the name on the first row and in the total\n" << dump.toStdString();
    }
    TFIntWerkBudgetRep empty;
    empty.Jaar = 2024;
    // There are no assignments for 2024, and Prepare reports that by returning false.
    EXPECT_FALSE(empty.Prepare());
}

TEST_F(IntWerkRepsTest, TheDeploymentSumsPerCategoryFunctionAndEmployeeTheSameOnEveryRun) {
    // The rows on 2 and 31 March test the inside of the period's edges and 1 April its outside.
    // Employee 8 has no team, so his 9 hours must not appear. The deleted category 84 does count,
    // because hours were made on it.
    CustomerExec("insert into intwerk_logboek (Medew_Id, IntwerkCat_Id, Datum, Uren) values"
                 " (7, 81, '2026-03-02', 1.333333), (7, 81, '2026-03-31', 2), (5, 81, '2026-03-03', 0.5),"
                 " (6, 81, '2026-03-04', 1), (7, 84, '2026-03-05', 0.25), (8, 81, '2026-03-05', 9),"
                 " (7, 82, '2026-04-01', 7)");
    TFIntWerkInzetRep rep;
    rep.VanDate = QDate(2026, 3, 1);
    rep.TotDate = QDate(2026, 3, 31);
    ASSERT_TRUE(rep.Prepare());
    const QString first = Dump(rep.Document());
    // Cees made 80 + 120 = 200 minutes and Anna 30, so the function Begeleider has 230, printed as
    // 3,83. With 60 for Leidinggevende the category comes to 290, printed as 4,83, and the 15 of
    // Oud overleg bring the report to 305, printed as 5,08.
    ExpectAll(first,
              {"Inzet Interne werkzaamheden", "Periode: 01-03-2026 t/m 31-03-2026", "Werkoverleg (2026)", "Oud overleg (2026)",
               "Begeleider", "Leidinggevende", "3,33", "0,50", "Totaal inzet van de functie (Werkoverleg / Begeleider):", "3,83",
               "Totaal inzet van de functie (Werkoverleg / Leidinggevende):", "Totaal inzet de interne werkzaamheden (Werkoverleg):",
               "4,83", "0,25", "Totaal budget alle interne werkzaamheden:", "5,08"},
              {"Intervisie", "Dirk", "9,00"});
    EXPECT_EQ(first.count("Werkoverleg (2026)"), 1) << first.toStdString();
    // Begeleider on the first line of each category and in each category's function total.
    EXPECT_EQ(first.count("Begeleider"), 4) << first.toStdString();
    // Category and function are printed on the first row of their group only; Cees's row follows
    // with nothing in front of the name.
    EXPECT_TRUE(first.contains("Werkoverleg (2026) | Begeleider | Anna | 0,50\nCees | 3,33\n")) << first.toStdString();
    // A second walk (printing from the preview) shows the category and function on the first line again.
    EXPECT_EQ(Dump(rep.Document()), first);
    // A region without the employees' teams prints nothing.
    SelectRegio(Oost);
    // The same report object is prepared again under another region, so the filter must be worked
    // out anew and not kept from the first time.
    EXPECT_FALSE(rep.Prepare());
}

TEST_F(IntWerkRepsTest, ACancelledCategoryPickerPrintsAllCategoriesAndAPickedOneOnlyThat) {
    CustomerExec("insert into intwerk_logboek (Medew_Id, IntwerkCat_Id, Datum, Uren) values"
                 " (7, 81, '2026-03-02', 1), (7, 82, '2026-03-03', 2)");
    // Runs PrintCat once with the picker either used or cancelled and returns the text of the
    // preview. The forms are scripted in the order in which they open: first the picker, then the
    // preview.
    auto run = [](bool pick) {
        QString shown;
        ui::ModalDriver d;
        d.ExpectForm<TFSelectIntWerk>([pick](TFSelectIntWerk& f) {
            if (pick) {
                ui::drive::Choose(f.CBJaar, "2026");
                // No row is clicked, so BSelect takes the current one. Once the year is chosen,
                // that is Intervisie, the first of the year's categories by name.
                EXPECT_EQ(f.QCat->FieldByName("Cat").AsString(), "Intervisie");
                ui::drive::Click(f.BSelect);
            } else {
                ui::drive::Click(f.BNOK);
            }
        });
        d.ExpectForm<report::PreviewForm>([&](report::PreviewForm& p) {
            // The preview exists only while it is open, so its text is kept in a local string.
            shown = p.Model().TextDump();
            p.SetModalResult(ui::mrCancel);
        });
        TFIntWerkInzetRep().PrintCat(QDate(2026, 3, 1), QDate(2026, 3, 31));
        return shown;
    };
    leave::SetToday(QDate(2026, 3, 29));
    const QString all = run(false);
    // Cancelling is no reason to stop: both categories are printed, and 1 + 2 hours make the total
    // 3,00.
    ExpectAll(all, {"Werkoverleg (2026)", "Intervisie (2026)", "3,00"});
    TFIntWerkInzetRep plain;
    plain.VanDate = QDate(2026, 3, 1);
    plain.TotDate = QDate(2026, 3, 31);
    ASSERT_TRUE(plain.Prepare());
    // The print date is cut from both texts, so only the contents are compared. The report made
    // without a picker must be the same as the one after a cancelled picker.
    EXPECT_EQ(Dump(plain.Document()).remove(QRegularExpression("Datum: \\S+")), QString(all).remove(QRegularExpression("Datum: \\S+")));
    // With Intervisie picked, 2,00 remains and Werkoverleg may not occur anywhere.
    ExpectAll(run(true), {"Intervisie (2026)", "2,00"}, {"Werkoverleg"});
}

// --- the employee list's choosers ---

TEST_F(IntWerkRepsTest, TheChoosersPrintTheChosenReportForTheYearOrPeriodAndKeepTheChoice) {
    // The chooser has a fixed date of its own, apart from leave::SetToday. From 29 March it has to
    // offer the year 2026 and, as the previous month, 1 to 28 February.
    TFHRRepLayout::FixedToday = QDate(2026, 3, 29);
    CustomerExec("insert into medew_verlof (Medew_Id, VerlofCat_Id, Jaar, UrenVast) values (7, 3, 2026, 16);"
                 "insert into verlof_logboek (Medew_Id, VerlofCat_Id, Datum, Uren) values (7, 1, '2026-02-27', 7.333333);"
                 "insert into intwerk_logboek (Medew_Id, IntwerkCat_Id, Datum, Uren, Beschrijving) values"
                 " (7, 81, '2026-02-03', 1.5, 'Overleg februari'), (5, 81, '2026-02-04', 1, 'Van Anna')");
    struct Case {
        const char* what;
        // A function that gives the chooser by reference, so the cases that name the same function
        // can see whether its last choice is kept.
        TFHRRepLayout& (*chooser)();
        int item;
        // Tells which of the two group boxes belongs to the item: a budget asks for a year, the
        // other overviews for a period.
        bool year, period;
        QStringList present, absent;
    };
    const Case cases[] = {
        {"budget with vitality hours", &MedwHRLayout, 1, true, false,
         {"Verlofuren (incl. vitaliteitsuren) budget van: 2026", "16,00"}, {}},
        {"budget without vitality hours, the same year", &MedwHRLayout, 2, true, false,
         {"Verlofuren (excl vitaliteitsuren) budget van: 2026"}, {"16,00"}},
        {"hours taken in the previous month", &MedwHRLayout, 3, false, true,
         {"Verlofuren opgenomen", "Periode: 01-02-2026 t/m 28-02-2026", "7,33"}, {}},
        {"the internal-work budget of the year", &MedwLayout, 11, true, false,
         {"Budgetoverzicht interne werkzaamheden: 2026", "Team: Team Zuid"}, {}},
        {"the list row's employee", &MedwLayout, 12, false, true,
         {"Medewerker: Cees", "Overleg februari", "1,50"}, {"Van Anna"}},
        {"deployment of all categories", &MedwLayout, 13, false, true, {"Inzet Interne werkzaamheden", "Anna", "Cees", "2,50"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString shown;
        ui::ModalDriver d;
        d.ExpectForm<TFHRRepLayout>([&](TFHRRepLayout& f) {
            ui::drive::Click(f.Items->button(c.item));
            // The boxes are checked after the click, since the chosen item decides which one is
            // shown.
            EXPECT_EQ(!f.GBJaar->isHidden(), c.year);
            EXPECT_EQ(!f.GBPeriode->isHidden(), c.period);
            EXPECT_EQ(f.cbYears->currentText(), "2026");
            ui::drive::Click(f.BOK);
        });
        d.ExpectForm<report::PreviewForm>([&](report::PreviewForm& p) {
            shown = p.Model().TextDump();
            p.SetModalResult(ui::mrCancel);
        });
        // The key of the list row matters for item 12, which prints that one employee; item 13
        // still shows Anna beside Cees.
        c.chooser().Overzichten(Cees);
        ExpectAll(shown, c.present, c.absent);
    }
    // Reopened, the chooser shows the last choice; "Sluiten" prints nothing.
    ui::ModalDriver d;
    d.ExpectForm<TFHRRepLayout>([](TFHRRepLayout& f) {
        EXPECT_EQ(f.windowTitle(), "HR overzichten");
        // Item 3 was the last one chosen in this chooser; the later cases used the other chooser
        // and must not have changed it.
        EXPECT_EQ(f.ItemIndex(), 3);
        EXPECT_EQ(f.FrSelDates1->GetBeginDate(), QDate(2026, 2, 1));
        ui::drive::Click(f.BNOK);
    });
    MedwHRLayout().Overzichten(Cees);
    // The chooser itself is the one form counted; a preview would have made it two.
    EXPECT_EQ(d.Shown(), 1);
    // TearDown resets only the leave clock, so this static has to be cleared here.
    TFHRRepLayout::FixedToday = {};
}

}  // namespace
