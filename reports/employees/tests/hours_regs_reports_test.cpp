// Tests of the WMO/youth-care no-show report, the hours registrations report of an employee and
// the WMO/youth-care hours registrations report on MariaDB (ONLY_FULL_GROUP_BY), read through the
// text dump: the lines per employee, client and indication with the highest slot's share, the
// deviating deployment and the weeks of an indication within the period; the merge rules of the
// hours report; the three WMO modes with the red times, the "---" of a total of 0 and a week 53
// across the new year; the client rights; refused statements logged and told.
#include "reports/employees/medw_uren_reg_rep.h"
#include "reports/employees/medw_uren_week_reg_rep.h"
#include "reports/employees/medw_wmo_uren_reg_rep.h"
#include "reports/employees/wmo_noshow_rep.h"

#include "core/data/obj_clients.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_db_fixture.h"
#include "core/tests/report_session.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/page_model.h"
#include "platform/ui/format.h"
#include "reports/employees/caseload.h"

#include <gtest/gtest.h>

namespace {

const QDate kHoursRegsVan(2026, 10, 1), kHoursRegsTot(2026, 10, 31);
const QDate kHoursRegsToday(2026, 10, 25);  // the last Sunday of October

class HoursRegsReportsTest : public coretest::ReportDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(StartReports(
            "delete from clienten; delete from zin; delete from omd; delete from pgb; delete from job; delete from alg;"
            " delete from uwv; delete from uwvjob; delete from ppt; delete from traject_deeln; delete from indhistory;"
            " delete from algtraject; delete from uwvtraject; delete from uwvjobtraject; delete from verzoek; delete from verzoektw;"
            " delete from weeklogboek; delete from logboek; delete from actlog; delete from werkgevers; delete from opdrachtgevers;"
            " delete from wgtraject; delete from intwerk_logboek; delete from enum_intwerkcat; delete from verlof_logboek;"
            " delete from enum_verlof; delete from ondersteuning; delete from teams; delete from medewerkers; delete from regios;"
            " delete from groep_regios; delete from rol_rechten; delete from syslog;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe';"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1), (8, 'Oostteam', 1, 1), (9, 'Zuidteam', 2, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id) values (5, 'Vries', 'Jan', 'de', 7, 3),"
            " (11, 'Bakker', 'Piet', '', 7, 3), (12, 'Smit', 'Klaas', '', 8, 3), (13, 'Visser', 'Ilse', '', 0, 3), (14, 'Mulder', 'Eva', '', 9, 3),"
            " (15, 'Dekker', 'Fleur', '', 8, 3);"
            "insert into ondersteuning (Ident, Beschrijving, ReisTijdDeclareren, IndirecteTijdDecl) values (1, 'Begeleiding', 1, 0);"
            "insert into opdrachtgevers (Ident, Naam) values (1, 'Gemeente Assen');"
            "insert into werkgevers (Ident, Naam) values (1, 'Bouwbedrijf Noord');"
            "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Regio_Id, Woonplaats, Active, pZin, pOMD) values"
            " (1, 'Jansen', '', 'Anna', 1, 'Assen', 1, 1, 0), (2, 'Pietersen', 'van', 'Bob', 1, 'Emmen', 1, 0, 1),"
            " (3, 'Klaassen', '', 'Cor', 1, 'Meppel', 1, 1, 0), (4, 'Ander', '', 'Dirk', 2, 'Breda', 1, 1, 0),"
            " (5, 'Vreemd', '', 'Els', 1, 'Zuidlaren', 1, 1, 0);"
            // Jan in slotIds 1 and 3 of Anna's row, Piet in slot 2.
            "insert into zin (Client_Id, Status, Verantw1_Id, Load1, Verantw2_Id, Load2, Verantw3_Id, Load3) values"
            " (1, 3, 5, 60, 11, 40, 5, 25), (3, 3, 5, 100, 0, 0, 0, 0), (4, 3, 5, 100, 0, 0, 0, 0), (5, 3, 12, 100, 0, 0, 0, 0);"
            "insert into omd (Client_Id, Status, Verantw1_Id, Load1, AfwInzet) values (2, 3, 5, 100, 2);"
            "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren, ProdCode, O_Ident, Opdr_Id, twStatus) values"
            " (11, 1, 0, '2026-01-01', '2026-12-31', 7.333333, '45A07', 1, 1, 4), (12, 2, 6, '2026-10-10', '2026-10-20', 4, '45A08', 0, 0, 4),"
            " (13, 1, 0, '2026-10-15', '2026-10-15', 3, '45A07', 1, 1, 4), (14, 3, 0, '2026-01-01', '2026-12-31', 1, '45A07', 1, 0, 4),"
            " (15, 5, 0, '2026-01-01', '2026-12-31', 2, '45A07', 1, 0, 4);"
            "insert into weeklogboek (Medw_Id, Client_Id, Product, Ind_Id, Datum, DirecteUren, IndirecteUren, ReisUren, NoShowAct) values"
            " (5, 1, 0, 11, '2026-10-01', 2.216667, 0.783333, 0.5, 1), (5, 1, 0, 11, '2026-10-25', 1, 0, 0, 0),"
            " (5, 1, 0, 11, '2026-10-31', 0.783333, 0, 0, 0), (5, 1, 0, 13, '2026-10-15', 1, 0, 0, 1),"
            " (5, 2, 6, 12, '2026-10-12', 1, 0.5, 0.25, 1), (5, 2, 6, 12, '2026-10-14', 1, 0, 0, 1),"
            " (5, 3, 0, 14, '2026-10-05', 0.5, 0, 0, 0), (5, 3, 0, 14, '2026-10-06', 0.5, 0, 0, 0),"
            " (5, 3, 0, 0, '2026-10-20', 0, 0.25, 0, 0), (5, 3, 1, 0, '2026-10-21', 5, 0, 0, 0),"
            " (5, 4, 0, 0, '2026-10-22', 1, 0, 0, 1), (5, 1, 0, 11, '2026-09-30', 9, 0, 0, 1),"
            " (11, 1, 0, 11, '2026-10-05', 1, 0, 0, 1), (12, 3, 0, 14, '2026-10-07', 2, 0, 0, 0),"
            " (12, 5, 0, 15, '2026-10-08', 1, 0, 0, 1), (13, 1, 0, 11, '2026-10-02', 4, 0, 0, 1), (14, 1, 0, 11, '2026-10-02', 3, 0, 0, 0),"
            " (5, 1, 0, 11, '2027-01-01', 0.783333, 0, 0, 0), (15, 2, 6, 12, '2026-10-13', 0, 0, 0, 0);"
            // The hours report's other kinds: an employer and a commissioner of the same number,
            // on the period's first and last day, a trajectory, a project, internal work and leave.
            "insert into logboek (Medw_Id, Client_Id, Product, Source_Id, Datum, Uren) values"
            " (5, 1, 1, 0, '2026-10-01', 0.5), (5, 0, 4, 201, '2026-10-09', 0.783333);"
            "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id) values (201, 'Zomerproject', '2026-01-01', '2026-12-31', 1);"
            "insert into wgtraject (Ident, Wg_Id, TrajectType, Oms) values (301, 1, 0, 'Plaatsing');"
            "insert into actlog (LogType, Source_Id, Medw_Id, Datum, Uren) values (0, 1, 5, '2026-10-31', 1.5), (4, 1, 5, '2026-10-01', 0.999),"
            " (1, 301, 5, '2026-10-16', 0.5), (0, 1, 5, '2026-09-30', 5), (4, 1, 5, '2026-11-01', 5);"
            "insert into enum_intwerkcat (Ident, Cat, Jaar) values (61, 'Werkoverleg', 2026);"
            "insert into intwerk_logboek (Medew_Id, IntwerkCat_Id, Datum, Uren) values (5, 61, '2026-10-19', 1);"
            "insert into enum_verlof (Ident, Cat, VerlofType) values (71, 'Vakantie', 0), (72, 'Overwerk', 2), (73, 'Ziek', 1);"
            "insert into verlof_logboek (Medew_Id, VerlofCat_Id, Datum, Uren) values (5, 71, '2026-10-12', 7.333333),"
            " (5, 72, '2026-10-13', 2), (5, 73, '2026-10-14', 2.216667);"));
    }
    void TearDown() override {
        ReportDbTest::TearDown();
    }
    void Rights(const QString& values) {
        CustomerExec("delete from rol_rechten" + (values.isEmpty() ? QString() : "; insert into rol_rechten (Rol_Id, Rechten_Id) values " + values));
        coretest::ReadRoleRights(3);
        delete FObj_Clients;
        FObj_Clients = nullptr;
    }
    static QString Dump(report::Document& doc) { return doc.Generate()->TextDump(); }
    static QStringList With(const QString& dump, const QStringList& texts) { return coretest::LinesWithAll(dump, texts); }
    static QColor ColorOf(report::Document& doc, const QString& text, int nth = 0) {
        const auto model = doc.Generate();
        for (const report::Page& p : model->pages)
            for (const report::Primitive& item : p.items)
                if (const auto* t = std::get_if<report::TextRun>(&item); t && t->text == text && nth-- == 0) return t->color;
        return {};
    }
    using Outcome = repform::TFRepForm::Outcome;
};

TEST_F(HoursRegsReportsTest, TheNoShowFiguresOfALine) {
    const int slotIds[5] = {5, 11, 5, 0, 0};
    const double loads[5] = {60, 40, 25, 0, 0};
    struct Expected {
        double budget, afw;
        int medw, minutes;
    };
    // The highest slot's share; the deviating deployment replaces the budget; no slot, no hours.
    const Expected expected[] = {{7.333333, 0, 5, 110}, {7.333333, 0, 11, 176}, {7.333333, 2, 5, 30}, {7.333333, 0, 12, 0}, {0, 0, 5, 0}};
    for (const Expected& e : expected)
        EXPECT_EQ(TFWMONoShowRep::ExpectedMinutes(e.budget, e.afw, slotIds, loads, e.medw), e.minutes) << e.medw << " " << e.afw;
    struct Weeks {
        QDate begin, end;
        int perWeek;
    };
    // 270 minutes over the indication's weeks within October (30 days), within 10 to 20 October
    // (10 days); an indication of one day or outside the period has none.
    const Weeks weeks[] = {{QDate(2026, 1, 1), QDate(2026, 12, 31), 63},
                           {QDate(2026, 10, 10), QDate(2026, 10, 20), 189},
                           {QDate(2026, 10, 15), QDate(2026, 10, 15), 0},
                           {QDate(2026, 11, 1), QDate(2026, 12, 31), 0},
                           {QDate(), QDate(), 0}};
    for (const Weeks& w : weeks) EXPECT_EQ(TFWMONoShowRep::WeeklyMinutes(270, w.begin, w.end, kHoursRegsVan, kHoursRegsTot), w.perWeek) << w.begin.toString().toStdString();
}

TEST_F(HoursRegsReportsTest, TheNoShowsPerEmployeeClientAndIndication) {
    Rights("(3, 50), (3, 51)");
    TFWMONoShowRep rep;
    rep.Today = kHoursRegsToday;
    ASSERT_EQ(rep.Prepare(kHoursRegsVan, kHoursRegsTot, TFWMONoShowRep::PeriodText(kHoursRegsVan, kHoursRegsTot)), Outcome::Show);
    const QString dump = Dump(rep.QuickRep1());
    EXPECT_TRUE(dump.contains("WMO/JW Medewerkers no-show overzicht")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Van: 01-10-2026 t/m 31-10-2026"));
    const QStringList lines[] = {
        // Slot 3's 25 % of 7:20; 2:13 direct and 0:30 travel over three registrations (the
        // indirect 0:47 not declared) over 30 days.
        {"Jan de Vries | Jansen, Anna | Gemeente Assen | 3 | 1 | 33,33 % | 7,33 | 1,83 | 1,05 | 0,78"},
        // The one-day indication of the same client is a line of its own: no weeks.
        {"Jansen, Anna | Gemeente Assen | 1 | 1 | 100,00 % | 3,00 | 0,75 | 0,00 | 0,75"},
        // OMD: the deviating 2:00 a week; 2:45 (no support product: all of it) over 10 days.
        {"Pietersen, van, Bob | 2 | 2 | 100,00 % | 4,00 | 2,00 | 2,00 | 1,93 | 0,07"},
        // Piet's slot 2 share of 40 %.
        {"Piet Bakker | Jansen, Anna | Gemeente Assen | 1 | 1 | 100,00 % | 7,33 | 2,93 | 0,23 | 2,70"},
    };
    for (const QStringList& l : lines) EXPECT_EQ(With(dump, l).size(), 1) << l.join(" ").toStdString() << "\n" << dump.toStdString();
    // Klaassen's registrations hold no no-show: no line, but they count in Jan's total, as do the
    // one without an indication; the other region's client and the day before are left out.
    EXPECT_FALSE(dump.contains("Klaassen"));
    EXPECT_FALSE(dump.contains("Ander"));
    EXPECT_EQ(With(dump, {"Totaal Jan de Vries:", "| 9 | 4 | 44,44 % | 4,58 | 2,98 | 1,60"}).size(), 1) << dump.toStdString();
    const int c = TFCaseLoad::GetCaseload(5, kHoursRegsToday);
    ASSERT_GT(c, 0);
    EXPECT_EQ(With(dump, {"Caseload cliënturen Jan de Vries:", ui::FormatFloat("#,##0.00", c / 60.0), "Gemist:",
                          ui::FormatFloat("#,##0.0", 96 * 100.0 / c) + "%"})
                  .size(),
              1)
        << dump.toStdString();
    EXPECT_EQ(With(dump, {"Totaal Piet Bakker:", "| 1 | 1 | 100,00 % | 2,93 | 0,23 | 2,70"}).size(), 1) << dump.toStdString();
    // Klaas has no no-show in sight: no total; his team's header stands (with Els's line).
    EXPECT_EQ(dump.count("Team: Noordteam"), 1);
    EXPECT_TRUE(dump.contains("Team: Oostteam"));
    EXPECT_EQ(With(dump, {"Klaas Smit | Vreemd, Els"}).size(), 1) << dump.toStdString();
    // Ilse has no team; Eva's team lies in another region but her client does not.
    EXPECT_TRUE(dump.contains("Ilse Visser"));
    EXPECT_FALSE(dump.contains("Eva Mulder"));
    // Each employee's name on his first line only.
    EXPECT_EQ(dump.count("Jan de Vries |"), 1);
    EXPECT_EQ(Dump(rep.QuickRep1()), dump);
}

TEST_F(HoursRegsReportsTest, TheNoShowReportKeepsTheUsersClientRights) {
    struct Case {
        const char* rights;
        QStringList in, out;
    };
    const Case cases[] = {
        // Only the user's own clients; with the all-clients rights or the region rights also Els.
        {"", {"Jansen, Anna", "Pietersen"}, {"Vreemd"}},
        {"(3, 50), (3, 51)", {"Jansen, Anna", "Vreemd"}, {"Ander"}},
        {"(3, 64), (3, 65)", {"Jansen, Anna", "Vreemd"}, {"Ander"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        Rights(c.rights);
        TFWMONoShowRep rep;
        rep.Today = kHoursRegsToday;
        ASSERT_EQ(rep.Prepare(kHoursRegsVan, kHoursRegsTot, TFWMONoShowRep::PeriodText(kHoursRegsVan, kHoursRegsTot)), Outcome::Show);
        const QString dump = Dump(rep.QuickRep1());
        for (const QString& s : c.in) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : c.out) EXPECT_FALSE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
    }
    // A period without registrations: no preview, the user told.
    messages->Expect(TFWMONoShowRep::NoRows(), ui::mrOk);
    TFWMONoShowRep none;
    none.Print(QDate(2025, 2, 1), QDate(2025, 2, 28), QString());
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_FALSE(none.Shown());
}

TEST_F(HoursRegsReportsTest, TheHoursOfAnEmployeePerLine) {
    TFMedwUrenRegRep rep;
    ASSERT_EQ(rep.Prepare(5, kHoursRegsVan, kHoursRegsTot), Outcome::Show);
    const QString dump = Dump(rep.QuickRep1());
    EXPECT_TRUE(dump.contains("Uren registratie: Jan de Vries")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Van 01-10-2026 t/m 31-10-2026"));
    const QStringList lines = {
        "Ander, Dirk | 1,00 | (01:00)",
        // Both logbooks on one line: 3:30, 1:00, 0:47 and 1:00 of the weekly logbook, 0:30 of the other.
        "Jansen, Anna | 6,78 | (06:47)",
        "Klaassen, Cor | 6,25 | (06:15)",
        "Pietersen, van, Bob | 2,75 | (02:45)",
        "Project: Zomerproject | 0,78 | (00:47)",
        // One number, an employer and a commissioner: two lines; 0,999 hours is 1:00.
        "Opdrachtgever: Gemeente Assen | 1,00 | (01:00)",
        "Werkgever: Bouwbedrijf Noord | 1,50 | (01:30)",
        "Werkgevertraject: Plaatsing | 0,50 | (00:30)",
        "Internwerk: Werkoverleg | 1,00 | (01:00)",
        "Verlof/Ziekte: Vakantie | 7,33 | (07:20)",
        "Verlof/Ziekte: Ziek | 2,22 | (02:13)",
    };
    int last = -1;
    for (const QString& l : lines) {
        const int at = int(dump.indexOf(l));
        EXPECT_GT(at, last) << l.toStdString() << "\n" << dump.toStdString();
        last = at;
    }
    // Overtime never shows; the days around the period do not count.
    EXPECT_FALSE(dump.contains("Overwerk"));
    EXPECT_TRUE(dump.contains("Totaal uren:  | 31,12 | (31:07)")) << dump.toStdString();
    EXPECT_EQ(Dump(rep.QuickRep1()), dump);
}

// The week grid of the same registrations: overtime worked in brackets and counted nowhere, overtime
// taken off with its sign and counted by its size; only the weeks with rows get a page, each named
// by its own week and week year.
TEST_F(HoursRegsReportsTest, TheWeekGridOfAnEmployee) {
    // 3:00 overtime taken off on Thursday beside Tuesday's 2:00 worked; 0:47 on the Wednesday of
    // week 1 of 2026, whose Monday lies in 2025.
    CustomerExec(
        "insert into verlof_logboek (Medew_Id, VerlofCat_Id, Datum, Uren) values (5, 72, '2026-10-15', -3);"
        "insert into intwerk_logboek (Medew_Id, IntwerkCat_Id, Datum, Uren) values (5, 61, '2025-12-31', 0.783333);");
    TFMedwUrenWeekRegRep grid;
    ASSERT_TRUE(grid.Build(5, QDate(2026, 10, 12), QDate(2026, 10, 18)));
    const QStringList lines = grid.Composite().Generate()->TextDump().split(u'\n');
    auto lineOf = [&](const QString& start) {
        for (const QString& l : lines)
            if (l.startsWith(start)) return l;
        return QString();
    };
    EXPECT_EQ(lineOf("Week: "), "Week: 42-2026 (van 12-10-2026 t/m 18-10-2026)");
    EXPECT_EQ(lineOf("Verlof/Ziekte: Overwerk"), "Verlof/Ziekte: Overwerk | (02:00) | -03:00 | 03:00") << lines.join(u'\n').toStdString();
    // Monday 7:20 leave and Bob's 1:45; Tuesday nothing but the overtime worked; Wednesday 2:13
    // sick and Bob's 1:00; Thursday the 3:00 taken off and Anna's 1:00 of the one-day indication;
    // Friday the employer's trajectory.
    EXPECT_EQ(lineOf("Totaal uren: "), "Totaal uren:  | 09:05 | 00:00 | 03:13 | 04:00 | 00:30 | 00:00 | 00:00 | 16:48")
        << lines.join(u'\n').toStdString();

    struct Span {
        QDate van, tot;
        QStringList weeks;  // the week captions, in order; none: nothing to show
    };
    const Span spans[] = {
        // The week of the last Sunday of October and two empty weeks after it: one page.
        {QDate(2026, 10, 26), QDate(2026, 11, 15), {"Week: 44-2026 (van 26-10-2026 t/m 01-11-2026)"}},
        // Week 53 across the new year, then two empty weeks.
        {QDate(2026, 12, 28), QDate(2027, 1, 17), {"Week: 53-2026 (van 28-12-2026 t/m 03-01-2027)"}},
        // Week 1 of 2026 begins on 29 December 2025.
        {QDate(2025, 12, 29), QDate(2026, 1, 4), {"Week: 1-2026 (van 29-12-2025 t/m 04-01-2026)"}},
        // Two weeks without a registration.
        {QDate(2026, 11, 2), QDate(2026, 11, 15), {}},
    };
    for (const Span& span : spans) {
        SCOPED_TRACE(span.van.toString(Qt::ISODate).toStdString());
        TFMedwUrenWeekRegRep rep;
        ASSERT_EQ(rep.Build(5, span.van, span.tot), !span.weeks.isEmpty());
        if (span.weeks.isEmpty()) continue;
        QStringList captions;
        for (const QString& l : rep.Composite().Generate()->TextDump().split(u'\n'))
            if (l.startsWith("Week: ")) captions << l;
        captions.removeDuplicates();
        EXPECT_EQ(captions, span.weeks);
    }
}

TEST_F(HoursRegsReportsTest, TheWmoHoursOfOneEmployee) {
    TFMedwWMOUrenRegRep rep;
    ASSERT_EQ(rep.Prepare(TFMedwWMOUrenRegRep::Mode::One, 5, kHoursRegsVan, kHoursRegsTot), Outcome::Show);
    const QString dump = Dump(rep.Document());
    EXPECT_TRUE(dump.contains("WMO/JW Uren registratie: Jan de Vries")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Van 01-10-2026 t/m 31-10-2026"));
    const QStringList lines = {
        // Without an indication: "-" as product code.
        "Ander, Dirk | Breda | - | 01:00 | - | - | 01:00 | 1,00",
        "Klaassen, Cor | Meppel | - | - | 00:15 | - | 00:15 | 0,25",
        // Two indications of one product code on one line.
        "Jansen, Anna | Assen | 45A07 | 05:00 | 00:47 | 00:30 | 06:17 | 6,28",
        "Klaassen, Cor | Meppel | 45A07 | 01:00 | - | - | 01:00 | 1,00",
        "Pietersen, van, Bob | Emmen | 45A08 | 02:00 | 00:30 | 00:15 | 02:45 | 2,75",
        "Totaal uren:  | 09:00 | 01:32 | 00:45 | 11:17 | 11,28",
        "Totaal uren (decimalen):  | 9,00 | 1,53 | 0,75 | 11,28",
        "Percentage:  | 80 % | 14 % | 7 % | 100 %",
        "Opmerking: Tijden in rood zijn niet te declareren.",
    };
    int last = -1;
    for (const QString& l : lines) {
        const int at = int(dump.indexOf(l));
        EXPECT_GT(at, last) << l.toStdString() << "\n" << dump.toStdString();
        last = at;
    }
    // Another service's registration in the weekly logbook is not listed; one employee has no header.
    EXPECT_FALSE(dump.contains("05:00 | - | - | 05:00"));
    EXPECT_FALSE(dump.contains("Noordteam / "));
    // Red where the support product does not declare the time or there is none.
    report::Document& doc = rep.Document();
    EXPECT_EQ(ColorOf(doc, "00:47"), QColor(Qt::red));
    EXPECT_EQ(ColorOf(doc, "00:30"), QColor(Qt::black)) << "declared travel time";
    EXPECT_EQ(ColorOf(doc, "00:15"), QColor(Qt::red)) << "no indication";
    EXPECT_EQ(Dump(rep.Document()), dump);
    // Nothing registered: the shares of a total of 0 are "---".
    EXPECT_EQ(TFMedwWMOUrenRegRep::Percent(0, 0), "---");
    EXPECT_EQ(TFMedwWMOUrenRegRep::Percent(1, 3), "33 %");
}

TEST_F(HoursRegsReportsTest, TheWmoHoursOfAllEmployeesAndPerWeek) {
    TFMedwWMOUrenRegRep all;
    ASSERT_EQ(all.Prepare(TFMedwWMOUrenRegRep::Mode::All, 0, kHoursRegsVan, kHoursRegsTot), Outcome::Show);
    const QString dump = Dump(all.Document());
    EXPECT_TRUE(dump.contains("WMO/JW Uren registratie (alle medewerkers)")) << dump.toStdString();
    // Each employee of a team in the user's regions with his header and totals, in team order.
    const int jan = int(dump.indexOf("Noordteam / Jan de Vries"));
    const int piet = int(dump.indexOf("Noordteam / Piet Bakker"));
    const int klaas = int(dump.indexOf("Oostteam / Klaas Smit"));
    EXPECT_TRUE(piet >= 0 && piet < jan && jan < klaas) << dump.toStdString();
    EXPECT_EQ(dump.count("Totaal uren (decimalen):"), 4);
    // A registration without time: its shares of nothing are "---".
    const int fleur = int(dump.indexOf("Oostteam / Fleur Dekker"));
    EXPECT_TRUE(jan < fleur && fleur < klaas) << dump.toStdString();
    EXPECT_EQ(With(dump, {"Pietersen, van, Bob | Emmen | 45A08 | - | - | - | 00:00 | 0,00"}).size(), 1) << dump.toStdString();
    EXPECT_EQ(With(dump, {"Percentage:  | --- | --- | --- | ---"}).size(), 1) << dump.toStdString();
    EXPECT_EQ(With(dump, {"Totaal uren:  | 03:00 | 00:00 | 00:00 | 03:00 | 3,00"}).size(), 1) << dump.toStdString();
    // No team, or a team of another region: not listed.
    EXPECT_FALSE(dump.contains("Ilse Visser"));
    EXPECT_FALSE(dump.contains("Eva Mulder"));

    // Two weeks from the Monday of week 53 across the new year; the second has no registrations
    // but prints its page.
    TFMedwWMOUrenRegRep week;
    ASSERT_EQ(week.Prepare(TFMedwWMOUrenRegRep::Mode::Week, 5, QDate(2026, 12, 28), QDate(2027, 1, 10)), Outcome::Show);
    const QString weeks = Dump(week.Document());
    const int w53 = int(weeks.indexOf("Week: 53-2026; 28-12-2026 t/m 03-01-2027"));
    const int w1 = int(weeks.indexOf("Week: 1-2027; 04-01-2027 t/m 10-01-2027"));
    EXPECT_TRUE(w53 >= 0 && w53 < w1) << weeks.toStdString();
    EXPECT_EQ(With(weeks, {"Jansen, Anna | Assen | 45A07 | 00:47 | - | - | 00:47 | 0,78"}).size(), 1) << weeks.toStdString();
    EXPECT_EQ(weeks.count("Opmerking: Tijden in rood zijn niet te declareren."), 2);
    EXPECT_EQ(weeks.count("Percentage:  | 100 % | 0 % | 0 % | 100 %"), 1);
    // Under half a week nothing is shown.
    TFMedwWMOUrenRegRep shortSpan;
    EXPECT_EQ(shortSpan.Prepare(TFMedwWMOUrenRegRep::Mode::Week, 5, QDate(2026, 12, 28), QDate(2026, 12, 31)), Outcome::Nothing);
}

// A refused statement is logged under its form and operation and told; nothing is shown.
TEST_F(HoursRegsReportsTest, ARefusedStatementIsLoggedAndTold) {
    struct Case {
        const char* where;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"<TFWMONoShowRep.Print>: ", [] { TFWMONoShowRep().Print(kHoursRegsVan, kHoursRegsTot, QString()); }},
        {"<TFMedwUrenRegRep.Print>: ", [] { TFMedwUrenRegRep().Print(5, kHoursRegsVan, kHoursRegsTot); }},
        {"<TFMedwWMOUrenRegRep.PrintAll>: ", [] { TFMedwWMOUrenRegRep().PrintAll(kHoursRegsVan, kHoursRegsTot); }},
        {"<TFMedwWMOUrenRegRep.PrintWeek>: ", [] { TFMedwWMOUrenRegRep().PrintWeek(5, QDate(2026, 12, 28), QDate(2027, 1, 10)); }},
    };
    CustomerExec("rename table weeklogboek to weeklogboek_weg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        CustomerExec("delete from syslog");
        messages->Expect(repform::NotMade(), ui::mrOk);
        c.run();
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_GE(coretest::Count("syslog", QString("Cat=1 and Mess like '%1%'").arg(c.where)), 1);
    }
    CustomerExec("rename table weeklogboek_weg to weeklogboek");
}

}  // namespace
