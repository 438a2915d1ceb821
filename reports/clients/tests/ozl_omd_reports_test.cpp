// Tests of the OZL/OMD reports on MariaDB (ONLY_FULL_GROUP_BY): the end of care with the length
// of the continuous care and its average, the evaluations of a year, the care blocked from
// declaration, the youth clients and the registrations with their lead times, and the chooser
// that starts them; each over a small table of the cases that tell it, read through the text dump.
#include "reports/clients/client_jeugd_reps.h"
#include "reports/clients/eval_jaar_rep.h"
#include "reports/clients/ozl_omd_layout.h"
#include "reports/clients/uitzorg_rep.h"
#include "reports/clients/wmo_log_block_rep.h"

#include "core/data/obj_clients.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "core/tests/report_db_fixture.h"
#include "core/tests/report_session.h"
#include "messaging/obj_wmo.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tests/ui_test_util.h"

#include "clients/lists/select_client.h"
#include "core/ui/edit_memo.h"
#include "core/ui/sel_dates.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {


// Fixture shared by these tests. SetUp empties the tables and leaves one user, 5, whose group 5
// holds region 1; a test then adds clients with OzClient and their rows with CustomerExec, runs
// Prepare on a report for its Outcome and reads the pages back as text through OzDump. What must
// not appear is tested by a row that differs from a listed one in a single respect, so a new case
// needs its own distinguishable name or date.
class OzlOmdReportsTest : public coretest::ReportDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // Stands before StartReports because the SQL there needs a running MariaDB.
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Region 1 is the user's, region 2 not; the user (Jan de Vries, 5) is in team 7.
        ASSERT_NO_FATAL_FAILURE(StartReports(
            "delete from clienten; delete from zin; delete from omd; delete from pgb; delete from indhistory;"
            " delete from weeklogboek; delete from dossier_taken; delete from teams; delete from medewerkers;"
            " delete from medw_reg; delete from registraties; delete from regios; delete from groep_regios;"
            " delete from rol_rechten; delete from syslog;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe';"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id) values (5, 'Vries', 'Jan', 'de', 7, 3),"
            " (11, 'Bakker', 'Piet', '', 0, 3);"));
    }
    // FObj_WMO is a global that outlives the test object. It is deleted and set to null before the
    // base class tears down, so the next test cannot meet a dangling pointer; deleting it while
    // null does nothing.
    void TearDown() override {
        delete FObj_WMO;
        FObj_WMO = nullptr;
        ReportDbTest::TearDown();
    }
    // A client of Assen in the region; extra sets more columns ("pZin = 1").
    static void OzClient(int ident, const QString& name, const QString& extra, int regio = 1) {
        // The "insert ... set" form lets extra be pasted in as further assignments. Name and extra
        // are not escaped, so they must be valid SQL as they stand, and extra may not be empty or
        // two commas would meet. Active = 1 is added only when extra does not name Active, since
        // MariaDB refuses a column assigned twice. Ident 1 gets the first name R1, which the
        // reports print as "Jeugdig, R1".
        coretest::Databases::Get().customer->Exec(
            QString("insert into clienten set Ident = %1, AchterNaam = '%2', Roepnaam = 'R%1', Regio_Id = %3, Woonplaats = 'Assen', %4")
                .arg(ident)
                .arg(name)
                .arg(regio)
                .arg(extra.contains("Active") ? extra : extra + ", Active = 1"));
    }
    // Generates anew on each call, so comparing two dumps of one form shows whether a generation
    // leaves counters or totals behind for the next.
    static QString OzDump(repform::TFRepForm& form) { return form.QuickRep1().Generate()->TextDump(); }
};

// ---- the end of care -----------------------------------------------------------------------------

TEST_F(OzlOmdReportsTest, TheLengthOfCareRunsBackOverGapsOfAtMostFiveDays) {
    // Calls the static date functions directly, so no client or report is needed here. The start
    // is the expected CareStart of inds, and the length is the text from that start to the end.
    struct Case {
        std::vector<std::pair<QDate, QDate>> inds;  // newest first
        QDate end;
        QDate start;
        const char* length;
    };
    // A gap is the next begin minus the previous end: 31 March to 3 April is 3 days, 29 March
    // gives 5 and still joins, 28 March gives 6 and breaks. The length takes whole calendar months
    // first and then the remaining days, without counting the end day itself: 1 January plus 5
    // months is 1 June, and 29 days more is 30 June. Below one month only the days are named.
    const Case cases[] = {
        {{{QDate(2024, 4, 3), QDate(2024, 6, 30)}, {QDate(2024, 1, 1), QDate(2024, 3, 31)}}, QDate(2024, 6, 30), QDate(2024, 1, 1),
         "5 maanden en 29 dagen"},  // a gap of 3 days joins them
        {{{QDate(2024, 4, 3), QDate(2024, 6, 30)}, {QDate(2024, 1, 1), QDate(2024, 3, 28)}}, QDate(2024, 6, 30), QDate(2024, 4, 3),
         "2 maanden en 27 dagen"},  // a gap of 6 days does not
        {{{QDate(2024, 4, 3), QDate(2024, 6, 30)}, {QDate(2024, 1, 1), QDate(2024, 3, 29)}}, QDate(2024, 6, 30), QDate(2024, 1, 1),
         "5 maanden en 29 dagen"},  // 5 days is still one care
        {{{QDate(2024, 2, 1), QDate(2024, 2, 29)}}, QDate(2024, 2, 29), QDate(2024, 2, 1), "28 dagen"},
        {{{QDate(2024, 1, 31), QDate(2024, 3, 2)}}, QDate(2024, 3, 2), QDate(2024, 1, 31), "1 maanden en 2 dagen"},  // 31 January + 1 month is 29 February
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(TFUitzorgRep::CareStart(c.inds), c.start);
        // Takes the computed start rather than c.start, so the two functions are tested in the
        // chain they form for a client.
        EXPECT_EQ(TFUitzorgRep::CareLength(TFUitzorgRep::CareStart(c.inds), c.end), QString::fromUtf8(c.length));
    }
    struct Avg {
        qint64 days;
        int nr;
        const char* text;
    };
    // The average is cut into months of 30 days: 150 / 3 = 50 gives 1 month and 20 days. 61 / 2 =
    // 30.5 counts as 30, and a remainder of 0 drops the days part. With no clients the text is
    // empty, which also keeps the division by zero out.
    const Avg avgs[] = {{150, 3, "Gemiddelde zorgtijd: 1 maanden en 20 dagen"},  // 100, 50 and 0 days
                        {61, 2, "Gemiddelde zorgtijd: 1 maanden"},
                        {29, 1, "Gemiddelde zorgtijd: 29 dagen"},
                        {0, 0, ""}};
    for (const Avg& a : avgs) EXPECT_EQ(TFUitzorgRep::AverageText(a.days, a.nr), QString::fromUtf8(a.text));
}

TEST_F(OzlOmdReportsTest, TheOutOfCareOverviewShowsTheRegistrationOfTheUsersRegionsOnly) {
    // Only client 4 lies in region 2, outside the user's group; the others differ in age,
    // indications and end date. The end dates of clients 3 and 1 are the first and last day of the
    // period asked for, so both bounds are tested as included, and client 5 ends one day later.
    OzClient(1, "Jeugdig", "pZin = 1");
    OzClient(2, "Volwassen", "pZin = 1");
    OzClient(3, "Zonderind", "pZin = 1");
    OzClient(4, "Elders", "pZin = 1", 2);
    OzClient(5, "Juli", "pZin = 1");
    // Client 1 has an older adult and a newer youth indication, so the youth text shows that the
    // newest decides. The gaps of 3 and 6 days make the care of client 1 start on 1 January and
    // that of client 2 on 3 April. The two rows of client 2 with twStatus 8 and 0 are marked youth
    // and begin later, so counting them could change both the reason text and the length.
    CustomerExec(
        "insert into zin (Client_Id, Status, Verantw1_Id, Uitzorg, UitzorgDate, UitzorgIndex, UitzorgCijfer, UitzorgGeenCijfer,"
        " UitzorgReden, UitzorgGeenCijferReden, UitzorgSamenvatting, UitzorgAdvies, UitzorgPart, UitzorgPartReden, UitzorgPart2,"
        " UitzorgPartReden2) values"
        " (1, 4, 5, 1, '2024-06-30', 0, 7, 0, 'Doelen bereikt', '   ', 'Goed verlopen', '', 1, 'Werkt bij de kinderboerderij', 0, 'Gestopt'),"
        " (2, 4, 5, 1, '2024-06-30', 1, 3, 1, '', 'Wilde geen cijfer geven', '', 'Blijf bewegen', 0, '', -1, ''),"
        " (3, 4, 5, 1, '2024-06-01', 1, 9, 0, '', '', '', '', 2, 'Vrijwilligerswerk', 1, 'Niet gevraagd'),"
        " (4, 4, 5, 1, '2024-06-15', 0, 5, 0, '', '', '', '', -1, '', -1, ''),"
        " (5, 4, 5, 1, '2024-07-01', 0, 5, 0, '', '', '', '', -1, '', -1, '');"
        "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, Volwassen) values"
        " (1, 0, '2024-01-01', '2024-03-31', 4, 1), (1, 0, '2024-04-03', '2024-06-30', 4, 0),"
        " (2, 0, '2024-01-01', '2024-03-28', 4, 1), (2, 0, '2024-04-03', '2024-06-30', 4, 1),"
        // rejected and only made: no care
        " (2, 0, '2024-06-01', '2024-06-30', 8, 0), (2, 0, '2024-06-02', '2024-06-30', 0, 0)");
    TFUitzorgRep rep;
    // An ASSERT, because without a prepared report the checks on the dump would only add follow-on
    // failures.
    ASSERT_EQ(rep.Prepare(3, 0, QDate(2024, 6, 1), QDate(2024, 6, 30)), repform::TFRepForm::Outcome::Show);
    const QString dump = OzDump(rep);
    EXPECT_TRUE(dump.contains("WMO/JW-OZL Uit-zorg overzicht (alle clienten)")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("van 01-06-2024 tot en met 30-06-2024"));
    // All three listed clients have employee 5 as Verantw1_Id, so the heading must be printed once
    // for the group and not once per client.
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Medewerker:", "Jan de Vries"}).size(), 1) << dump.toStdString();
    struct Line {
        const char* texts;  // the cells of the client line
    };
    // The leading numbers pin the order as well: the earlier end date first, then Jeugdig before
    // Volwassen on the shared 30-06. The score is printed one higher than stored, so 9 becomes 10.
    // For client 2 the mark UitzorgGeenCijfer wins over the stored 3 and gives n.v.t.
    const Line lines[] = {
        {"1. Zonderind, R3 | Geinitieerd door de gemeente | 10 | 01-06-2024"},                              // no indication: adult text, no length
        {"2. Jeugdig, R1 | Levering is volgens plan beëindigd | 8 | 30-06-2024 | 5 maanden en 29 dagen"},  // youth text; 7 shown as 8
        {"3. Volwassen, R2 | Geinitieerd door de gemeente | n.v.t. | 30-06-2024 | 2 maanden en 27 dagen"},
    };
    for (const Line& l : lines) EXPECT_EQ(coretest::LinesWithAll(dump, {QString::fromUtf8(l.texts)}).size(), 1) << l.texts << "\n" << dump.toStdString();
    EXPECT_FALSE(dump.contains("Elders")) << "a client of a region the user may not access";
    EXPECT_FALSE(dump.contains("Juli")) << "ended after the period";
    // (0 + 181 + 88) / 3 = 89 days.
    EXPECT_TRUE(dump.contains("Gemiddelde zorgtijd: 2 maanden en 29 dagen")) << dump.toStdString();
    // The explanations by their own texts.
    EXPECT_TRUE(dump.contains("Toelichting reden:") && dump.contains("Doelen bereikt"));
    // Client 1 has three spaces as this explanation and client 3 an empty one, so the single
    // heading belongs to client 2.
    EXPECT_EQ(dump.count("Toelichting beoordelingscijfer:"), 1) << "blanks are no explanation";
    EXPECT_TRUE(dump.contains("Wilde geen cijfer geven"));
    EXPECT_EQ(dump.count("Advies:"), 1);
    // Printed for each of the three listed clients, whatever the answer.
    EXPECT_EQ(dump.count("Is er gedurende de zorg actief gewerkt"), 3);
    // The clients with an unanswered first question, stored as -1, are Elders and Juli, and both
    // are left out of the list. The listed answers are 1, 0 and 2, which print as two times Ja and
    // one time Nee.
    EXPECT_EQ(coretest::LinesWithAll(dump, {"maatschappelijke deelname: Niet ingevuld"}).size(), 0);
    EXPECT_EQ(coretest::LinesWithAll(dump, {"maatschappelijke deelname: Ja"}).size(), 2) << dump.toStdString();
    EXPECT_EQ(coretest::LinesWithAll(dump, {"maatschappelijke deelname: Nee"}).size(), 1);
    // The second question only after a first answer of 1: not after 2, not after 0.
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Heeft de ondersteuning geleid tot (behoud van) daginvulling/maatschappelijke deelname? Nee"}).size(), 1)
        << dump.toStdString();
    // Together with the line above this proves that the question appears for client 1 alone.
    // Client 3 has a second answer and a reason stored too, but its first answer is 2, so neither
    // may be printed.
    EXPECT_EQ(dump.count("Heeft de ondersteuning geleid"), 1);
    EXPECT_FALSE(dump.contains("Niet gevraagd"));
    // The same in every generation.
    EXPECT_EQ(OzDump(rep), dump);
    // A service without the registration shows nothing.
    TFUitzorgRep none;
    EXPECT_EQ(none.Prepare(3, 100, QDate(2024, 6, 1), QDate(2024, 6, 30)), repform::TFRepForm::Outcome::Nothing);
}

// ---- the evaluations of a year -------------------------------------------------------------------

TEST_F(OzlOmdReportsTest, TheEvaluationYearTakesTheTasksDoneFromNewYearToNewYearsEve) {
    // Client 1 has both services, so its task under Product 6 can only be kept out by the service
    // itself. Client 2 has just one task, on the last day before the year.
    OzClient(1, "Geevalueerd", "pZin = 1, pOMD = 1");
    OzClient(2, "Ander", "pZin = 1");
    CustomerExec("insert into zin (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (2, 3, 5);"
                 "insert into omd (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                 "insert into dossier_taken (Client_Id, Product, Cat, Gereed, GereedDatum) values"
                 " (1, 0, 2, 1, '2024-01-01'), (1, 0, 2, 1, '2024-06-15'), (1, 0, 2, 1, '2024-12-31'),"
                 " (1, 0, 2, 1, '2025-01-01'),"   // the next year
                 " (1, 0, 2, 0, '2024-05-05'),"   // not done
                 " (1, 0, 1, 1, '2024-05-06'),"   // another kind of task
                 " (1, 6, 2, 1, '2024-05-07'),"   // the other service
                 " (2, 0, 2, 1, '2023-12-31')");
    TFEvalJaarRep rep;
    ASSERT_EQ(rep.Prepare(3, 0, 2024), repform::TFRepForm::Outcome::Show);
    const QString dump = OzDump(rep);
    EXPECT_TRUE(dump.contains("OZL-evaluatie jaaroverzicht 2024 (alle clienten)")) << dump.toStdString();
    // The name is printed once although three evaluations are listed below it.
    EXPECT_EQ(dump.count("Geevalueerd"), 1) << dump.toStdString();
    // 1 January and 31 December are both inside the year; the excluded dates below include the day
    // before it and the day after it.
    for (const char* d : {"01-01-2024", "15-06-2024", "31-12-2024"}) EXPECT_EQ(coretest::LinesWithAll(dump, {d}).size(), 1) << d << dump.toStdString();
    for (const char* d : {"01-01-2025", "05-05-2024", "06-05-2024", "07-05-2024", "31-12-2023"}) EXPECT_FALSE(dump.contains(d)) << d;
    struct Case {
        int product;
        int year;
    };
    // No evaluations that year, a service without them.
    for (const Case& c : {Case{0, 2022}, Case{7, 2024}, Case{100, 2024}}) {
        // A new form per case, so no state of an earlier Prepare can decide the outcome.
        TFEvalJaarRep none;
        EXPECT_EQ(none.Prepare(3, c.product, c.year), repform::TFRepForm::Outcome::Nothing) << c.product << " " << c.year;
    }
    // The same table read for service 6: the task of 7 May, which had to be absent above, is now
    // the one listed.
    TFEvalJaarRep omd;
    ASSERT_EQ(omd.Prepare(3, 6, 2024), repform::TFRepForm::Outcome::Show);
    EXPECT_TRUE(OzDump(omd).contains("OMD-evaluatie jaaroverzicht 2024"));
    EXPECT_TRUE(OzDump(omd).contains("07-05-2024"));
}

// ---- blocked care --------------------------------------------------------------------------------

TEST_F(OzlOmdReportsTest, BlockedCareListsOnlyRowsOfStateTwoWithAllTheirHoursInWholeMinutes) {
    OzClient(1, "Geblokkeerd", "pZin = 1");
    OzClient(2, "Elders", "pZin = 1", 2);
    // Gedeclareerd must be exactly 2: the rows of 10 and 11 March carry 0 and 1 and drop out. The
    // date 12 March stands for two excluded rows, the one of service 6 and the one of the client
    // in region 2, so its absence tests both filters at once.
    CustomerExec("insert into weeklogboek (Client_Id, Medw_Id, Product, Datum, DirecteUren, IndirecteUren, ReisUren, Gedeclareerd) values"
                 " (1, 5, 0, '2024-03-01', 1, 0.5, 0.25, 2),"
                 " (1, 11, 0, '2024-03-15', 7.333333, 0, 0, 2),"   // 7:20
                 " (1, 5, 0, '2024-03-31', 2, 0, 0, 2),"           // the last day
                 " (1, 5, 0, '2024-04-01', 4, 0, 0, 2),"           // after the period
                 " (1, 5, 0, '2024-03-10', 3, 0, 0, 0), (1, 5, 0, '2024-03-11', 3, 0, 0, 1),"
                 " (1, 5, 6, '2024-03-12', 3, 0, 0, 2),"           // the other service
                 " (2, 5, 0, '2024-03-12', 3, 0, 0, 2)");
    TFWMOLogBlockRep rep;
    ASSERT_EQ(rep.Prepare(0, QDate(2024, 3, 1), QDate(2024, 3, 31)), repform::TFRepForm::Outcome::Show);
    const QString dump = OzDump(rep);
    EXPECT_TRUE(dump.contains("OZL-niet gedeclareede zorg (geblokkerd)")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("van 01-03-2024 t/m 31-03-2024"));
    // Three rows are listed, but the client's name is printed only once.
    EXPECT_EQ(dump.count("Geblokkeerd, R1"), 1) << dump.toStdString();
    struct Row {
        const char* date;
        const char* rest;
    };
    // The three kinds of hours are added per row: 1 + 0.5 + 0.25 = 1,75. Employee 11 has an empty
    // NaamTV, and the name must then close up to "Piet Bakker" with a single space.
    for (const Row& r : {Row{"01-03-2024", "Jan de Vries | 1,75"}, Row{"15-03-2024", "Piet Bakker | 7,33"}, Row{"31-03-2024", "Jan de Vries | 2,00"}})
        EXPECT_EQ(coretest::LinesWithAll(dump, {r.date, r.rest}).size(), 1) << r.date << dump.toStdString();
    for (const char* d : {"01-04-2024", "10-03-2024", "11-03-2024", "12-03-2024"}) EXPECT_FALSE(dump.contains(d)) << d;
    // 105 + 440 + 120 minutes.
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Totaal:", "11,08 (11,08)"}).size(), 1) << dump.toStdString();
    EXPECT_EQ(OzDump(rep), dump);
    TFWMOLogBlockRep none;
    // April does hold a row of state 2, but it belongs to service 0. Service 1 has no rows in the
    // table at all.
    EXPECT_EQ(none.Prepare(6, QDate(2024, 4, 1), QDate(2024, 4, 30)), repform::TFRepForm::Outcome::Nothing);
    EXPECT_EQ(none.Prepare(1, QDate(2024, 3, 1), QDate(2024, 3, 31)), repform::TFRepForm::Outcome::Nothing);
}

// ---- youth and registrations ---------------------------------------------------------------------

TEST_F(OzlOmdReportsTest, TheYouthOverviewListsByTheIndicationSinceTheRegistrationElseByTheMark) {
    // The report takes no date, and whether an employee's registration still counts depends on the
    // current day. The end dates are therefore computed from today, so the test gives the same
    // result whenever it runs.
    const QDate today = QDate::currentDate();
    const QString future = today.addYears(1).toString("yyyy-MM-dd");
    // The registration date is 2024-02-01 for all of them. An indication beginning after it
    // decides through its Volwassen value, 0 being youth; without one, amJeugd decides. Client 5
    // carries the mark but has status 4, which takes it off the list.
    struct Client {
        int id;
        const char* name;
        int status;
        int amJeugd;
        const char* ind;  // "begin,volwassen" or ""
        bool listed;
    };
    const Client clients[] = {
        {1, "Oudeind", 3, 1, "2023-01-01,1", true},   // indication before the registration: the mark counts
        {2, "Volwind", 3, 1, "2024-03-01,1", false},  // an adult indication since: not youth
        {3, "Jeugdind", 3, 0, "2024-03-01,0", true},  // a youth indication since: youth
        {4, "Zonder", 1, 0, "", false},
        {5, "Inactief", 4, 1, "", false},
        {6, "Wachtend", 5, 1, "", true},  // first responsible without a team; the user second
    };
    for (const Client& c : clients) {
        OzClient(c.id, c.name, "pZin = 1");
        // Employee 5 is the first responsible for all clients but 6, which gets 11, who has no
        // team. Client 1 has employee 5 in slots 1 and 2 and employee 11 in slot 5; the count of
        // registrations and the Regievoerder line below rest on this.
        CustomerExec(QString("insert into zin (Client_Id, Status, Verantw1_Id, Verantw2_Id, Verantw5_Id, amJeugd, amDatum) values"
                             " (%1, %2, %3, %4, %5, %6, '2024-02-01')")
                         .arg(c.id)
                         .arg(c.status)
                         .arg(c.id == 6 ? 11 : 5)
                         .arg(c.id == 1 || c.id == 6 ? 5 : 0)
                         .arg(c.id == 1 ? 11 : 0)
                         .arg(c.amJeugd));
        // Splitting an empty string gives a list of one empty part, so clients without an
        // indication fail the size test and get no row.
        const QStringList ind = QString(c.ind).split(',');
        if (ind.size() == 2)
            CustomerExec(QString("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, Volwassen, Ondersteuning, BudgetUren)"
                                 " values (%1, 0, '%2', '%3', 4, %4, 'Begeleiding', 3.5)")
                             .arg(c.id)
                             .arg(ind[0], future, ind[1]));
    }
    // Employee 5 has a running SKJ. Employee 11 has an SKJ that ended yesterday and a running
    // registration of Kind 2, so neither of these may raise the SKJ count.
    CustomerExec(QString("insert into registraties (Ident, Kind, Oms) values (1, 1, 'SKJ'), (2, 2, 'BIG');"
                         "insert into medw_reg (Medw_Id, Source_Id, EndDate) values (5, 1, '%1'), (11, 1, '%2'), (11, 2, '%1')")
                     .arg(future, today.addDays(-1).toString("yyyy-MM-dd")));
    TFClientJeugdRep rep;
    ASSERT_EQ(rep.Prepare(3, 0), repform::TFRepForm::Outcome::Show);
    const QString dump = OzDump(rep);
    EXPECT_TRUE(dump.contains("WMO/JW-OZL jeugd overzicht (alle clienten)")) << dump.toStdString();
    // Searches the whole dump, so a client name may not be part of another name or of a fixed text
    // in the report.
    for (const Client& c : clients) EXPECT_EQ(dump.contains(c.name), c.listed) << c.name << "\n" << dump.toStdString();
    // The same employee in two slots counts twice; an expired registration and another kind not.
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Oudeind, R1", "Aanmelding jeugd | --- | --- | --- | SKJ (2)"}).size(), 1) << dump.toStdString();
    // Employee 11 in slot 5 of client 1 is the source of this line.
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Regievoerder:", "Piet Bakker"}).size(), 1) << dump.toStdString();
    // Here the indication begins after the registration, so its support, begin date and hours are
    // filled in, where Oudeind shows dashes. Only slot 1 is taken, hence SKJ (1).
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Jeugdind, R3", "Begeleiding | 01-03-2024", "3,50 | SKJ (1)"}).size(), 1) << dump.toStdString();
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Wachtend, R6", "| ---"}).size(), 1) << dump.toStdString();
    // The client without a team first, without a heading; then the team once.
    EXPECT_EQ(dump.count("Team: Noordteam"), 1) << dump.toStdString();
    // Employee 11 has Team_Id 0, for which no team row exists, so Wachtend comes before the first
    // team heading. The next check makes sure that no heading with an empty name is printed for
    // it.
    EXPECT_LT(dump.indexOf("Wachtend"), dump.indexOf("Team: Noordteam"));
    EXPECT_FALSE(dump.contains("Team: \n"));
    EXPECT_EQ(OzDump(rep), dump);
    TFClientJeugdRep other;
    EXPECT_EQ(other.Prepare(3, 7), repform::TFRepForm::Outcome::Nothing);
}

// The lead time runs from amDatum to the begin of the indication or, for a rejected client, to the
// rejection date, and never falls below 0. Registrations on 1 and 31 March are in the period, the
// one on 29 February is not.
TEST_F(OzlOmdReportsTest, TheRegistrationsAverageTheLeadTimesOfTheRowsTheyCount) {
    struct Client {
        int id;
        const char* name;
        int status;
        const char* am;
        const char* afgew;
        int active;
    };
    // The clients with status 3 also have a date in afgew, but the rows expected below show the
    // begin of the indication instead; only status 2 uses the rejection date.
    const Client clients[] = {
        {1, "Nalater", 3, "2024-03-31", "2000-01-01", 1},     // registered after the indication began: 0 days
        {2, "Wachter", 3, "2024-03-01", "2000-01-01", 1},     // 10 days to the indication
        {3, "Afgewezen", 2, "2024-03-05", "2024-03-25", 1},   // 20 days, not in the average
        {4, "Wachtlijst", 5, "2024-03-10", "2000-01-01", 1},  // the waiting list is not listed
        {5, "Archief", 3, "2024-03-10", "2000-01-01", 0},
        {6, "Februari", 3, "2024-02-29", "2000-01-01", 1},
    };
    for (const Client& c : clients) {
        // Names Active itself, which keeps OzClient from adding the column a second time.
        OzClient(c.id, c.name, QString("pOMD = 1, Active = %1").arg(c.active));
        // GeenMeldingProces is 1 for client 2 only; its row then reads N.v.t. where the others
        // read Ja.
        CustomerExec(QString("insert into omd (Client_Id, Status, Verantw1_Id, amDatum, AfgewDate, amInstantie, GeenMeldingProces) values"
                             " (%1, %2, 5, '%3', '%4', 'Wijkteam', %5)")
                         .arg(c.id)
                         .arg(c.status)
                         .arg(c.am, c.afgew)
                         .arg(c.id == 2 ? 1 : 0));
    }
    // Client 1 has its indication 10 days before its registration, which must give 0 and not -10.
    // Client 2 has two earlier begins that do not qualify; taking them would give 1 or 3 days
    // instead of the 10 from 1 to 11 March.
    CustomerExec("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus) values"
                 " (1, 6, '2024-03-21', '2024-12-31', 4),"
                 " (2, 6, '2024-03-04', '2024-12-31', 8),"   // rejected: not the indication
                 " (2, 6, '2024-03-11', '2024-12-31', 4),"
                 " (2, 0, '2024-03-02', '2024-12-31', 4)");  // the other service
    TFClientAanmeldRep rep;
    ASSERT_EQ(rep.Prepare(3, 6, QDate(2024, 3, 1), QDate(2024, 3, 31)), repform::TFRepForm::Outcome::Show);
    const QString dump = OzDump(rep);
    EXPECT_TRUE(dump.contains("WMO/JW-OMD-client aanmeldingen (alle clienten)")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Van: 01-03-2024 t/m 31-03-2024"));
    struct Row {
        const char* texts;
    };
    const Row rows[] = {{"Afgewezen, R3 | 05-03-2024 | Ja | Wijkteam | Jan de Vries | Afgewezen | 25-03-2024 | 20"},
                        {"Nalater, R1 | 31-03-2024 | Ja | Wijkteam | Jan de Vries | Indicatie | 21-03-2024 | 0"},
                        {"Wachter, R2 | 01-03-2024 | N.v.t. | Wijkteam | Jan de Vries | Indicatie | 11-03-2024 | 10"}};
    // Each text must be found within exactly one line; the order of the rows is not tested.
    for (const Row& r : rows) EXPECT_EQ(coretest::LinesWithAll(dump, {r.texts}).size(), 1) << r.texts << "\n" << dump.toStdString();
    for (const char* n : {"Wachtlijst", "Archief", "Februari"}) EXPECT_FALSE(dump.contains(n)) << n;
    // (0 + 10) / 2: the rejected row neither adds nor divides.
    EXPECT_EQ(coretest::LinesWithAll(dump, {"Gemiddelde doorlooptijd:", "5,0"}).size(), 1) << dump.toStdString();
    EXPECT_EQ(OzDump(rep), dump);
    // An open registration in the future: no date, 0 days.
    const QDate next = QDate::currentDate().addDays(10);
    // Client 6 has no indication, so its row is open. Its registration lies 10 days ahead, and the
    // days up to now would be negative; the row must show 0. The period asked for is that single
    // day.
    CustomerExec(QString("update omd set amDatum = '%1' where Client_Id = 6").arg(next.toString("yyyy-MM-dd")));
    TFClientAanmeldRep open;
    ASSERT_EQ(open.Prepare(3, 6, next, next), repform::TFRepForm::Outcome::Show);
    const QString openDump = OzDump(open);
    EXPECT_EQ(coretest::LinesWithAll(openDump, {"Februari, R6", "| Open | --- | 0"}).size(), 1) << openDump.toStdString();
    // One counted row of 0 days averages to 0,0, whereas the check below, with no rows counted,
    // gives dashes and no division.
    EXPECT_EQ(coretest::LinesWithAll(openDump, {"Gemiddelde doorlooptijd:", "0,0"}).size(), 1) << openDump.toStdString();
    EXPECT_EQ(TFClientAanmeldRep::AverageText(0, 0), "---");
}

// ---- the chooser --------------------------------------------------------------------------------

TEST_F(OzlOmdReportsTest, TheChooserPreparesOnceAndShowsThePickersOfEachItem) {
    struct Defaults {
        QDate today;
        QDate van, tot;
    };
    // The period is the whole calendar month before the given day, whatever its day number: 31 May
    // gives 1 to 30 April, 31 March 2024 ends on the leap day, and January goes back to December
    // of the year before.
    const Defaults defaults[] = {{QDate(2025, 4, 15), QDate(2025, 3, 1), QDate(2025, 3, 31)},
                                 {QDate(2025, 5, 31), QDate(2025, 4, 1), QDate(2025, 4, 30)},
                                 {QDate(2024, 3, 31), QDate(2024, 2, 1), QDate(2024, 2, 29)},
                                 {QDate(2025, 1, 10), QDate(2024, 12, 1), QDate(2024, 12, 31)}};
    for (const Defaults& d : defaults) {
        const auto [van, tot] = TFOZLOMDLayout::PreviousMonth(d.today);
        EXPECT_EQ(van, d.van) << d.today.toString().toStdString();
        EXPECT_EQ(tot, d.tot) << d.today.toString().toStdString();
    }
    // The list runs down from the year after the given one: 2026 to 2015 makes 12.
    const QStringList years = TFOZLOMDLayout::YearList(2025);
    ASSERT_EQ(years.size(), 12);
    EXPECT_EQ(years.first(), "2026");
    EXPECT_EQ(years.last(), "2015");
    EXPECT_EQ(TFOZLOMDLayout::ItemTexts().size(), TFOZLOMDLayout::ItemCount);
    EXPECT_EQ(TFOZLOMDLayout::FilterInfo().split('\n').size(), 13);

    ui::ModalDriver driver;
    TFOZLOMDLayout layout;
    // Fixes the day the defaults are taken from, so that the checks on February 2024 and on the
    // years from 2025 down do not depend on the clock.
    layout.Today = QDate(2024, 3, 31);
    // The groups each item shows: filter, youth/adults, period, year, week/month, month.
    struct Shown {
        int item;
        bool filter, jv, dates, year, periodes, maand;
    };
    const Shown shown[] = {
        {TFOZLOMDLayout::Indicaties, true, true, true, false, false, false},
        {TFOZLOMDLayout::TijdBudget, false, false, true, false, false, false},
        {TFOZLOMDLayout::BudgetInzet, false, false, false, false, true, false},
        {TFOZLOMDLayout::WeekInzet, false, false, false, false, false, true},
        {TFOZLOMDLayout::IndicatiesJaar, false, true, false, true, false, false},
        {TFOZLOMDLayout::StatusWachtlijst, false, false, false, false, false, false},
        {TFOZLOMDLayout::Uitzorg, false, false, true, false, false, false},
        {TFOZLOMDLayout::EvalJaar, false, false, false, true, false, false},
        {TFOZLOMDLayout::Geblokkeerd, false, false, true, false, false, false},
        {TFOZLOMDLayout::NogKoppelen, false, false, false, false, false, false},
        {TFOZLOMDLayout::Ondersteuning, false, false, true, false, false, false},
    };
    // Handlers are registered before Overzichten is called, because that call does not return
    // until the modal form has closed. This first opening checks the defaults, then the pickers
    // per item, and finally sets choices for the second opening to find.
    driver.ExpectForm<TFOZLOMDLayout>([&](TFOZLOMDLayout& l) {
        EXPECT_EQ(l.windowTitle(), "OZL overzichten");
        EXPECT_EQ(l.ItemIndex(), 0);
        EXPECT_EQ(l.FrSelDates1->GetBeginDate(), QDate(2024, 2, 1));
        EXPECT_EQ(l.FrSelDates1->GetEndDate(), QDate(2024, 2, 29));
        EXPECT_EQ(l.cbYears->count(), 12);
        EXPECT_EQ(l.cbYears->currentText(), "2024");
        EXPECT_EQ(l.cbYears->itemText(0), "2025");
        EXPECT_EQ(l.JVItems->checkedId(), 2);
        EXPECT_EQ(l.cbFilter->count(), 12);
        for (const Shown& s : shown) {
            SCOPED_TRACE(s.item);
            // A real click, so that the form's own handling switches the groups.
            l.Items->button(s.item)->click();
            // isVisibleTo asks whether the group would show along with the form, so the answer
            // does not depend on the form itself being on screen.
            EXPECT_EQ(l.GbIndFilter->isVisibleTo(&l), s.filter);
            EXPECT_EQ(l.rgJVSelectie->isVisibleTo(&l), s.jv);
            EXPECT_EQ(l.gbDates->isVisibleTo(&l), s.dates);
            EXPECT_EQ(l.GBYear->isVisibleTo(&l), s.year);
            EXPECT_EQ(l.pcPeriodes->isVisibleTo(&l), s.periodes);
            EXPECT_EQ(l.gbMaand->isVisibleTo(&l), s.maand);
        }
        // The filter belongs to this item, so it must be chosen again before the filter's effect
        // on the period can be tested.
        l.Items->button(TFOZLOMDLayout::Indicaties)->click();
        // Filters 8, 9 and 10 hide the period; 11 and then 7 must bring it back.
        for (int f : {8, 9, 10, 11, 7}) {
            l.cbFilter->setCurrentIndex(f);
            EXPECT_EQ(l.gbDates->isVisibleTo(&l), f == 11 || f == 7) << f;
        }
        // The choices of this opening, kept for the next.
        l.cbFilter->setCurrentIndex(3);
        l.JVItems->button(0)->setChecked(true);
        // Index 4 in a list starting at 2025 is 2021, the year expected at the next opening.
        l.cbYears->setCurrentIndex(4);
        l.FrSelDates1->SetDate(QDate(2023, 7, 1), QDate(2023, 7, 31));
        // Opens the memo on top of the chooser while this handler is still running. The memo's own
        // handler, registered next, closes it, and only then do the remaining lines here go on.
        ui::drive::Click(l.BInfo);
        l.Items->button(TFOZLOMDLayout::EvalJaar)->click();
        // Leaves through the cancel button on purpose: the choices must be kept even when no
        // report was started.
        ui::drive::Click(l.BNOK);
    });
    // Lives outside the handler because the form is read while it is open and the text is checked
    // after Overzichten has returned.
    QString info;
    driver.ExpectForm<TFEditMemo>([&](TFEditMemo& m) {
        info = m.windowTitle() + "\n" + m.RichEdit->toPlainText();
        EXPECT_TRUE(m.RichEdit->isReadOnly());
        m.SetModalResult(ui::mrCancel);
    });
    layout.Overzichten(3, 0, 0);
    EXPECT_TRUE(info.contains("Indicatie filter informatie.")) << info.toStdString();
    EXPECT_TRUE(info.contains("\n  - Loopt af in deze periode: Spreekt voor zich.")) << info.toStdString();
    // Nothing pending means that both the chooser and the memo were really opened.
    EXPECT_EQ(driver.Pending(), 0);
    // The same layout object opened for service 6: the title follows the service, while the item,
    // filter, group, year and dates stay as they were left.
    driver.ExpectForm<TFOZLOMDLayout>([&](TFOZLOMDLayout& l) {
        EXPECT_EQ(l.windowTitle(), "OMD overzichten");
        EXPECT_EQ(l.ItemIndex(), TFOZLOMDLayout::EvalJaar);
        EXPECT_EQ(l.cbFilter->currentIndex(), 3);
        EXPECT_EQ(l.JVItems->checkedId(), 0);
        EXPECT_EQ(l.cbYears->currentText(), "2021");
        EXPECT_EQ(l.cbYears->count(), 12) << "the years are listed once";
        EXPECT_EQ(l.FrSelDates1->GetBeginDate(), QDate(2023, 7, 1));
        // The year group must fit the remembered item without a new click on it.
        EXPECT_TRUE(l.GBYear->isVisibleTo(&l));
        ui::drive::Click(l.BNOK);
    });
    layout.Overzichten(2, 6, 0);
    EXPECT_EQ(driver.Pending(), 0) << "cancelled: nothing printed";
}

TEST_F(OzlOmdReportsTest, TheChooserPrintsTheChosenReportWithTheListsValuesAndAsksForAClientOnlyWithoutOne) {
    OzClient(1, "Geblokkeerd", "pZin = 1, pOMD = 1");
    // One row serves both reports: Gedeclareerd 2 makes it blocked care and NoShowAct 1 a no-show.
    // Its date is the last day of the period that the chooser proposes for 31 March 2024, so the
    // pickers can stay untouched.
    CustomerExec("insert into omd (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                 "insert into weeklogboek (Client_Id, Medw_Id, Product, Datum, DirecteUren, Gedeclareerd, NoShowAct) values"
                 " (1, 5, 6, '2024-02-29', 1.5, 2, 1)");
    ui::ModalDriver driver;
    TFOZLOMDLayout layout;
    layout.Today = QDate(2024, 3, 31);
    QString dump;
    // Copies the text before closing the preview, since the form may be gone once Overzichten
    // returns. The cast to a reference throws if another kind of form arrives.
    auto preview = [&](ui::Form& form) {
        dump = dynamic_cast<report::PreviewForm&>(form).Model().TextDump();
        form.SetModalResult(ui::mrCancel);
    };
    driver.ExpectForm<TFOZLOMDLayout>([&](TFOZLOMDLayout& l) {
        l.Items->button(TFOZLOMDLayout::Geblokkeerd)->click();
        ui::drive::Click(l.BOK);
    });
    // Registered second because the preview opens after the chooser is confirmed.
    driver.Expect("FPreview", preview);
    layout.Overzichten(3, 6, 0);
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_TRUE(dump.contains("OMD-niet gedeclareede zorg (geblokkerd)")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("29-02-2024 | Jan de Vries | 1,50")) << dump.toStdString();

    // The no-show of the list's client: no question.
    dump.clear();
    driver.ExpectForm<TFOZLOMDLayout>([&](TFOZLOMDLayout& l) {
        EXPECT_EQ(l.ItemIndex(), TFOZLOMDLayout::Geblokkeerd);
        l.Items->button(TFOZLOMDLayout::NoShowClient)->click();
        ui::drive::Click(l.BOK);
    });
    driver.Expect("FPreview", preview);
    // The last argument is now client 1 instead of 0. Only the chooser and the preview are
    // expected, so no form asking for a client has a place in between.
    layout.Overzichten(3, 6, 1);
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_TRUE(dump.contains("No-show overzicht client")) << dump.toStdString();

    // Without one the user picks; cancelling the pick starts nothing and says nothing.
    delete FSelectClient;
    // The global select form is replaced by a new one, so the pick does not start from anything
    // left in an earlier one.
    FSelectClient = new TFSelectClient;
    // A click on BOK is enough, since the no-show item is still chosen from the opening before.
    driver.ExpectForm<TFOZLOMDLayout>([&](TFOZLOMDLayout& l) { ui::drive::Click(l.BOK); });
    driver.ExpectForm<TFSelectClient>([&](TFSelectClient& s) { s.SetModalResult(ui::mrCancel); });
    layout.Overzichten(3, 6, 0);
    // Both forms were opened, and no preview was registered because none may follow a cancelled
    // pick.
    EXPECT_EQ(driver.Pending(), 0);
    delete FSelectClient;
    // Set to null after the delete, so later tests do not find a pointer to a deleted form.
    FSelectClient = nullptr;
}

}  // namespace
