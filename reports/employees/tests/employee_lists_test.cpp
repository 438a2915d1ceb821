// The employee lists on MariaDB, read through their text dumps: the employee list, its archive,
// the attendance and HR lists (contract end, hours and FTE of today's contract, the jubilees of
// the coming half year by the database's date arithmetic); the buddy list; the holiday-weeks grid
// (working days per week counted once over all holidays, green only when all are approved); the
// retention term; the organisation report; and a refused statement in each.
#include "reports/employees/medw_list_reps.h"
#include "reports/employees/medw_rep.h"
#include "reports/employees/medw_vak_week_rep.h"

#include "core/tests/core_db_fixture.h"
#include "core/tests/report_session.h"
#include "platform/report/page_model.h"
#include "platform/ui/modal_driver.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace {

// Given to the reports as Today in the list and retention tests, so that anniversaries, contract
// hours and elapsed years do not move with the real clock.
const QDate kListsDay(2026, 11, 30);  // a month end: six months on is 30 May 2027

// Each test starts from the same small set of employees and adds its own rows where it needs more.
// The reports are judged on their text dump, in which an empty cell leaves no trace: a row without
// a birth date runs straight on from the name to the contract start.
class EmployeeListsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Group 5 gets region 1 but not region 2. The buddy, week, retention and organisation
        // tests rely on this to keep team 9 out, while the employee lists still show Klaas of that
        // team. The inactive Otto and the deleted Wim differ in Deleted alone as far as the
        // archive is concerned, so they show that a deleted employee is in neither list.
        CustomerExec(
            "delete from teams; delete from medewerkers; delete from regios; delete from groep; delete from groep_regios;"
            " delete from vakantie; delete from syslog;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe';"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep (Ident, Nr, Groep) values (5, 1, 'Zorg noord');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1), (8, 'Kustteam', 1, 1), (9, 'Zuidteam', 2, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Active, Deleted, Gebruiker, Groep_Id, GebDate,"
            " BeginDatumContract, EindDatumContract, OnbepaaldContract, ZiektePerc, PeriodiekDatum, SalarisSchaal, ContractUrenOpm,"
            " BudyId, Budy2Id, awMaO, awDiM, awVrijM) values"
            // The tenth anniversary three months ahead; the contract end ignored as the contract is open-ended.
            " (5, 'Vries', 'Jan', 'de', 7, 1, 0, 'jan', 5, '1980-05-12', '2017-03-01', '2020-01-01', 1, 4, '2027-10-25', '8',"
            "  'Vier dagen – maandag t/m donderdag', 11, 14, 1, 1, 0),"
            // The fifth anniversary today: not shown. No contract row.
            " (11, 'Bakker', 'Piet', '', 8, 1, 0, 'piet', 0, null, '2021-11-30', '2027-01-31', 0, 0, null, null, '  ', 0, 0, 0, 0, 1),"
            // The fifteenth exactly six months ahead: not shown. Another region.
            " (12, 'Smit', 'Klaas', '', 9, 1, 0, '', 0, null, '2012-05-30', null, 0, 0, null, null, null, 5, 0, 0, 0, 0),"
            // Begun on 29 February: the fifteenth falls on 28 February.
            " (13, 'Visser', 'Ilse', '', 7, 1, 0, '', 5, null, '2012-02-29', null, 0, 0, null, null, null, 0, 0, 0, 0, 0),"
            " (14, 'Oud', 'Otto', '', 7, 0, 0, '', 0, null, '2001-01-01', '2016-11-29', 0, 0, null, null, null, 0, 0, 0, 0, 0),"
            " (15, 'Weg', 'Wim', '', 7, 0, 1, '', 0, null, '2001-01-01', '2010-01-01', 0, 0, null, null, null, 0, 0, 0, 0, 0),"
            " (16, 'Zonder', 'Zeno', '', 0, 1, 0, 'zeno', 5, null, null, null, 0, 0, null, null, null, 0, 0, 0, 0, 0);");
        // A fatal failure inside a helper ends just that helper. The macro makes SetUp stop as
        // well, so no test goes on without a connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        coretest::StartReportSession(Host());
        // The contract history's service (hr/): 36:45, 36:00 and 7:20 a week.
        TFMedwRep::MedwContractUren = [this](int medw, const QDate& day) {
            // Keeps the day each question was asked for, so a test can prove that the hours are
            // those of the report's Today and not of the real date.
            asked << day;
            // Minutes per week. The lists show them as decimal hours and as a share of 36 hours:
            // 2205 / 60 = 36,75 and 36,75 / 36 = 1,02. Employees not named here get 0, which
            // prints as 0,00.
            return medw == 5 ? 2205 : medw == 12 ? 2160 : medw == 13 ? 440 : 0;
        };
    }
    void TearDown() override {
        // The hook is static and its lambda holds this fixture's pointer. Left in place, it would
        // outlive the fixture and a later report would call into a destroyed object.
        TFMedwRep::MedwContractUren = {};
        CoreDbTest::TearDown();
    }
    QList<QDate> asked;
    // Generates the report anew at each call, so comparing two calls compares two separate
    // generations.
    static QString Dump(repform::TFRepForm& rep) { return rep.QuickRep1().Generate()->TextDump(); }
    static QStringList With(const QString& dump, const QStringList& texts) { return coretest::LinesWithAll(dump, texts); }
};

TEST_F(EmployeeListsTest, TheListsTheArchiveAttendanceAndHR) {
    struct Case {
        int type;
        bool archief;
        QString title;
        QStringList lines;   // whole dump lines that must be there
        QStringList absent;  // texts nowhere in the dump
    };
    // The total is 2205 + 2160 + 440 = 4805 minutes, or 80,08 hours and 2,22 FTE. In the HR list
    // Jan's 2017-03-01 plus ten years falls between today and 30 May 2027, so it shows; Piet's and
    // Klaas's dates lie exactly on the two ends, and both ends are excluded. The absent "(5j)"
    // does not clash with the footnote, which has "(5j,". Attendance has two boxes per weekday:
    // awMaO fills the first, awDiM the fourth and awVrijM the tenth.
    const QList<Case> cases{
        {TFMedwRep::List, false, "Medewerkersoverzicht",
         {"Kustteam | Piet Bakker | 30-11-2021 | 31-01-2027 | 0,00 | 0,00",
          "Noordteam | Jan de Vries | 12-05-1980 | 01-03-2017 | Onbepaald | 36,75 | 1,02",
          "Noordteam | Ilse Visser | 29-02-2012 | 7,33 | 0,20", "Zuidteam | Klaas Smit | 30-05-2012 | 36,00 | 1,00",
          "Zeno Zonder | 0,00 | 0,00", "Contracturen opmerking: | Vier dagen – maandag t/m donderdag", "Totaal: | 80,08 | 2,22"},
         {"Otto", "Wim", "(10j)", "Ziekte", "Maandag", "Jubileums"}},
        {TFMedwRep::List, true, "Medewerkersoverzicht (archief)", {"Noordteam | Otto Oud | 01-01-2001 | 29-11-2016 | 0,00 | 0,00"},
         {"Jan de Vries", "Wim"}},
        {TFMedwRep::HR, false, "HR Medewerkersoverzicht",
         {"Noordteam | Jan de Vries | 12-05-1980 | 01-03-2017 | Onbepaald | 36,75 | 1,02 | 4 | 25-10-2027 | 8 | 1-03-27 (10j)",
          "Noordteam | Ilse Visser | 29-02-2012 | 7,33 | 0,20 | 0 | 28-02-27 (15j)", "Kustteam | Piet Bakker | 30-11-2021 | 31-01-2027 | 0,00 | 0,00 | 0",
          "Zuidteam | Klaas Smit | 30-05-2012 | 36,00 | 1,00 | 0", "*) Jubileums (5j, 10j, 15j, 20j en 25j) van het komend half jaar."},
         {"(5j)", "30-05-27", "Otto"}},
        {TFMedwRep::Attendance, false, "Medewerkers aanwezigheid",
         {"Noordteam | Jan de Vries | [x] | [ ] | [ ] | [x] | [ ] | [ ] | [ ] | [ ] | [ ] | [ ]",
          "Kustteam | Piet Bakker | [ ] | [ ] | [ ] | [ ] | [ ] | [ ] | [ ] | [ ] | [ ] | [x]"},
         {"Totaal:", "36,75", "Contracturen", "Onbepaald", "Geboorte-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The recorder belongs to the fixture and would otherwise still hold the days of the
        // previous case.
        asked.clear();
        TFMedwRep rep;
        // Must be set before Prepare, which collects the rows and works out what depends on the
        // day.
        rep.Today = kListsDay;
        ASSERT_EQ(rep.Prepare(c.type, c.archief), repform::TFRepForm::Outcome::Show);
        const QString dump = Dump(rep);
        EXPECT_EQ(With(dump, {c.title}).size(), 1) << dump.toStdString();
        // Compares whole lines, so a surplus or missing column fails too, where a search for part
        // of the text would let it pass.
        for (const QString& l : c.lines) EXPECT_TRUE(dump.split('\n').contains(l)) << l.toStdString() << "\n" << dump.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(dump.contains(a)) << a.toStdString();
        // Checks the days that were asked for; a list that asks for no hours passes as well.
        for (const QDate& d : asked) EXPECT_EQ(d, kListsDay);
        // A second generation (print, export) gives the same.
        EXPECT_EQ(Dump(rep), dump);
    }
}

TEST_F(EmployeeListsTest, TheBuddyListOfTheVisibleRegions) {
    TFMedwBuddyRep rep;
    ASSERT_EQ(rep.Prepare(), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    // The inactive buddy still named; Klaas (region 2) and Zeno (no team) not listed.
    EXPECT_EQ(With(dump, {"Jan de Vries"}), QStringList{"Jan de Vries | Piet Bakker | Otto Oud"}) << dump.toStdString();
    // Once as Jan's buddy and once on his own line.
    EXPECT_EQ(With(dump, {"Piet Bakker"}).size(), 2);
    // An employee without buddies is still listed, with the name as the whole line.
    EXPECT_TRUE(dump.split('\n').contains("Ilse Visser"));
    EXPECT_FALSE(dump.contains("Klaas")) << dump.toStdString();
    EXPECT_FALSE(dump.contains("Zeno"));
    EXPECT_TRUE(dump.contains("Medewerkers - Buddy overzicht"));

    // Klaas and Zeno stay active, but neither is listed here, so the report has no rows left.
    CustomerExec("update medewerkers set Active = 0 where Team_Id in (7, 8)");
    ui::ModalDriver driver;
    // The expected message is registered before Print, and Pending() at 0 afterwards shows that it
    // came. The driver's count of 0 shows that no preview opened.
    messages->Expect(ui::MessageKind::Information, TFMedwBuddyRep::NoRows(), ui::mrOk);
    TFMedwBuddyRep empty;
    empty.Print();
    EXPECT_FALSE(empty.Shown());
    // Having no rows is not a failure; Failed() is kept for a refused statement.
    EXPECT_FALSE(empty.Failed());
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(EmployeeListsTest, TheHolidayWeeksGrid) {
    // From week 51 of 2026 over week 53 into 2027.
    const QDate van(2026, 12, 14);
    // Klaas gets an approved holiday inside the grid, so his missing line cannot be put down to
    // having no holiday.
    CustomerExec(
        "insert into medewerkers (Ident, Naam, Roepnaam, Team_Id, Active) values"
        " (21, 'Aa', 'Wed', 7, 1), (22, 'Ab', 'Vrijdag', 7, 1), (23, 'Ac', 'Weekend', 7, 1), (24, 'Ad', 'Gemengd', 7, 1),"
        " (25, 'Ae', 'Dubbel', 7, 1), (26, 'Af', 'Buiten', 7, 1), (27, 'Ag', 'Jaarwissel', 7, 1), (28, 'Ah', 'Twee', 7, 1);"
        "insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values"
        " (21, '2026-12-16', '2026-12-22', 2),"                                       // Wednesday to Tuesday
        " (22, '2027-01-08', '2027-01-08', 0),"                                       // a lone Friday
        " (23, '2027-01-09', '2027-01-10', 2),"                                       // a weekend only
        " (24, '2027-01-11', '2027-01-12', 2), (24, '2027-01-14', '2027-01-15', 0),"  // approved and undecided in one week
        " (25, '2027-01-11', '2027-01-13', 2), (25, '2027-01-12', '2027-01-14', 2),"  // overlapping
        " (26, '2026-12-01', '2026-12-11', 2), (26, '2027-05-03', '2027-05-07', 2),"  // before and after the 20 weeks
        " (27, '2026-12-31', '2027-01-05', 1),"                                       // refused, over the new year
        " (28, '2027-01-18', '2027-01-19', 2), (28, '2027-01-21', '2027-01-21', 2);"  // two approved in one week
        "insert into vakantie (Medw_Id, BeginDatum, EindDatum, Akkoord) values (12, '2026-12-14', '2026-12-18', 2);");
    TFMedwVakWeekRep rep;
    ASSERT_EQ(rep.Prepare(van), repform::TFRepForm::Outcome::Show);
    // Twenty weeks from Monday 14 December are 140 days, so the last day is Sunday 2 May 2027. The
    // holiday of employee 26 that starts on 3 May is just outside.
    EXPECT_EQ(rep.TotDate, QDate(2027, 5, 2));
    const QColor green = TFMedwVakWeekRep::Approved, silver = TFMedwVakWeekRep::Undecided, white(Qt::white);
    // week is the column counted from 0, not the calendar week: column 0 is week 51, column 2 is
    // week 53 and column 3 is week 1 of 2027.
    struct Cell { int week; QString text; QColor color; };
    struct Case { int mw; QList<Cell> cells; };
    // Employee 21 has Wednesday to Friday in column 0 and Monday and Tuesday in column 1. Employee
    // 25's two holidays cover 11 to 14 January, which gives 4 days and not 3 + 3. For 24 one
    // undecided holiday puts the whole week of 4 days in brackets. The refused holiday of 27 is
    // still shown, in brackets: Thursday and Friday in column 2, with 1 January counted as a
    // working day, and two days in column 3.
    const QList<Case> cases{
        {21, {{0, "3", green}, {1, "2", green}}},
        {22, {{3, "(1)", silver}}},
        {23, {}},
        {24, {{4, "(4)", silver}}},
        {25, {{4, "4", green}}},
        {26, {}},
        {27, {{2, "(2)", silver}, {3, "(2)", silver}}},
        {28, {{5, "3", green}}},
        {5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mw);
        const TFMedwVakWeekRep::Line* line = nullptr;
        for (const auto& l : rep.Lines)
            if (l.mwId == c.mw) line = &l;
        // Employees without a holiday in the grid must have a line too, which is why 5, 23 and 26
        // are in the cases with no cells.
        ASSERT_NE(line, nullptr);
        for (int w = 0; w < TFMedwVakWeekRep::Weeks; ++w) {
            // Columns not named in the case must be empty and white, so a day counted in the wrong
            // week fails as well.
            Cell want{w, {}, white};
            for (const Cell& e : c.cells)
                if (e.week == w) want = e;
            EXPECT_EQ(line->cells[size_t(w)].text, want.text) << "week column " << w;
            EXPECT_EQ(line->cells[size_t(w)].color, want.color) << "week column " << w;
        }
    }
    // Klaas (region 2) and Zeno (no team) have no line.
    for (const auto& l : rep.Lines) EXPECT_TRUE(l.mwId != 12 && l.mwId != 16) << l.mwId;

    const QString dump = Dump(rep);
    // The last column starts on 26 April 2027, which is week 17; each end carries its own week
    // year.
    EXPECT_TRUE(dump.contains("Van week 51-2026 t/m 17-2027")) << dump.toStdString();
    EXPECT_EQ(With(dump, {"14-dec | 21-dec | 28-dec | 4-jan | 11-jan"}).size(), 1) << dump.toStdString();
    EXPECT_EQ(With(dump, {"Medewerker |    51 |    52 |    53 |    1 |    2 |"}).size(), 1);
    EXPECT_EQ(With(dump, {"Team: Noordteam"}).size(), 1);
    EXPECT_EQ(With(dump, {"Wed Aa"}), QStringList{"Wed Aa | 3 | 2"});
    // The first name of one employee with the surname of another: no line may mix two employees.
    EXPECT_EQ(With(dump, {"Jaarwissel Ab"}).size(), 0);
    EXPECT_EQ(With(dump, {"Jaarwissel Ag"}), QStringList{"Jaarwissel Ag | (2) | (2)"});
    // Two employees without any holiday, one after the other, each on a line of his own.
    EXPECT_EQ(With(dump, {"Buiten Af"}), QStringList{"Buiten Af"});
    EXPECT_EQ(With(dump, {"Weekend Ac"}), QStringList{"Weekend Ac"});
    EXPECT_EQ(With(dump, {"Team: Kustteam"}).size(), 1);
    EXPECT_EQ(With(dump, {"Piet Bakker"}), QStringList{"Piet Bakker"});

    // This also takes out the employees added above, so no line is left and the message replaces
    // the preview.
    CustomerExec("update medewerkers set Active = 0");
    ui::ModalDriver driver;
    messages->Expect(ui::MessageKind::Information, TFMedwVakWeekRep::NoRows(), ui::mrOk);
    TFMedwVakWeekRep empty;
    empty.Print(van);
    EXPECT_FALSE(empty.Shown());
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(EmployeeListsTest, TheRetentionTerm) {
    // With a term of 10 years the contract must have ended before 30 November 2016. Otto's ended
    // on the 29th and is listed with 10 years and 0 months; employee 31 is one day short.
    CustomerExec(
        "insert into medewerkers (Ident, Naam, Roepnaam, Team_Id, Active, EindDatumContract, EindContractOpm) values"
        " (31, 'Precies', 'Tien', 7, 0, '2016-11-30', null),"         // exactly ten years: not listed
        " (32, 'Schrikkel', 'Sam', 8, 0, '2016-02-29', 'Verhuisd'),"  // 29 February
        " (33, 'Lang', 'Lia', 7, 0, '2014-02-28', 'Eigen ontslag'),"
        " (34, 'Actief', 'Ad', 7, 1, '2001-01-01', null),"             // active: never
        " (35, 'Zonderteam', 'Zus', 0, 0, '2001-01-01', null),"        // no team: never
        " (36, 'Zuid', 'Zef', 9, 0, '2001-01-01', null),"              // another region
        " (37, 'Open', 'Olaf', 7, 0, null, null);");                   // no contract end
    TFMedwBewaarRep rep;
    rep.Today = kListsDay;
    ASSERT_EQ(rep.Prepare(10), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    QStringList lines;
    for (const QString& l : dump.split('\n'))
        if (l.contains(QRegularExpression("^\\d\\d-\\d\\d-\\d{4} \\|"))) lines << l;
    EXPECT_EQ(lines, (QStringList{"28-02-2014 | Lia Lang | 12 | 9 | Eigen ontslag", "29-02-2016 | Sam Schrikkel | 10 | 9 | Verhuisd",
                                  "29-11-2016 | Otto Oud | 10 | 0"}))
        << dump.toStdString();
    EXPECT_TRUE(dump.contains("Bewaartermijn langer dan 10 jaar"));

    ui::ModalDriver driver;
    messages->Expect(ui::MessageKind::Information, TFMedwBewaarRep::NoRows(), ui::mrOk);
    TFMedwBewaarRep none;
    none.Today = kListsDay;
    // The oldest contract end that may be listed is from 2014, so 20 years gives no rows. The ends
    // in 2001 are old enough, but belong to an active employee, one without a team and one of
    // another region.
    none.Print(20);
    EXPECT_FALSE(none.Shown());
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(EmployeeListsTest, TheOrganisationAndItsAccessGroups) {
    TFMedwOrgRep rep;
    ASSERT_EQ(rep.Prepare(), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    QStringList body;
    bool in = false;
    for (const QString& l : dump.split('\n')) {
        // Collects the lines between the column heading and the next line that starts with the
        // organisation's name. Comparing this whole block also proves that Klaas and Zeno are not
        // in it and that the teams come by name, Kustteam before Noordteam.
        if (l.startsWith("Regio | Team")) in = true;
        else if (in && l.startsWith("Zorggroep Drenthe")) break;
        else if (in) body << l;
    }
    // One region header over both teams; "---" for a login without a group and a group without a login.
    EXPECT_EQ(body, (QStringList{"Noord", "Kustteam", "Piet Bakker | ---", "Noordteam", "Ilse Visser | ---", "Jan de Vries | Zorg noord"}))
        << dump.toStdString();
    // Unlike the buddy, week and retention reports, this one does not give way to a message when
    // it has no rows.
    CustomerExec("update medewerkers set Active = 0");
    TFMedwOrgRep empty;
    // Shown also without rows.
    EXPECT_EQ(empty.Prepare(), repform::TFRepForm::Outcome::Show);
}

// A statement the database refuses is logged with the form and operation at level 1 and told;
// nothing is shown.
TEST_F(EmployeeListsTest, ARefusedStatementIsLoggedAndTold) {
    struct Case {
        // The form and operation expected between the angle brackets of the log row.
        const char* where;
        std::function<bool()> print;  // gives Failed()
    };
    // Each lambda makes its own report and reads the outcome before that report is destroyed. True
    // means that it failed and that nothing was shown.
    const QList<Case> cases{
        {"TFMedwRep.Print", [] { TFMedwRep r; r.Print(true); return r.Failed() && !r.Shown(); }},
        {"TFMedwRep.PrintAanw", [] { TFMedwRep r; r.PrintAanw(); return r.Failed() && !r.Shown(); }},
        {"TFMedwRep.PrintHR", [] { TFMedwRep r; r.PrintHR(); return r.Failed() && !r.Shown(); }},
        {"TFMedwBuddyRep.Print", [] { TFMedwBuddyRep r; r.Print(); return r.Failed() && !r.Shown(); }},
        {"TFMedwVakWeekRep.Print", [] { TFMedwVakWeekRep r; r.Print(QDate(2026, 12, 14)); return r.Failed() && !r.Shown(); }},
        {"TFMedwBewaarRep.Print", [] { TFMedwBewaarRep r; r.Print(10); return r.Failed() && !r.Shown(); }},
        {"TFMedwOrgRep.Print", [] { TFMedwOrgRep r; r.Print(); return r.Failed() && !r.Shown(); }},
    };
    // Every report here reads teams, so one missing table makes all their statements fail.
    CustomerExec("rename table teams to teams_weg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Without this, a row logged by an earlier case would still be there when this case is
        // checked.
        CustomerExec("delete from syslog");
        messages->Expect(ui::MessageKind::Error, repform::TFRepForm::NotMade(), ui::mrOk);
        ui::ModalDriver driver;
        EXPECT_TRUE(c.print());
        EXPECT_EQ(driver.Shown(), 0);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_TRUE(Logged(QString("1|<%1>: ").arg(c.where))) << LogRows().join('\n').toStdString();
    }
    // SetUp empties teams by name, so later tests need the table back. The loop uses EXPECT and
    // not ASSERT, so a failed check does not skip this step.
    CustomerExec("rename table teams_weg to teams");
}

}  // namespace
