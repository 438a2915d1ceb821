// The declaration-line reports of an indication on MariaDB, read through the report engine's
// text dump: the registrations against the bundle, the declarations per period (registered
// minutes once per period, credit lines negative) and the indication's line list (credits with
// reversed sign, the total of the stored amounts, the region filter, no lines).
#include "declarations/reports/wmo_ind_decl_rep.h"
#include "declarations/reports/wmo_reg_dec_rep.h"

#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "declarations/registrations.h"
#include "messaging/obj_wmo.h"
#include "indications/tab/fr_wmo_indicatie.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/modal_driver.h"

#include <QAction>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Takes the pointer by reference, so the caller's global becomes null and a later test does not
// meet a dangling pointer.
template <class T>
void Free(T*& p) {
    delete p;
    p = nullptr;
}

// Fixture for the reports of one indication. The tests either build a report and read its dump
// directly, or print it and let a ModalDriver answer the preview.
class DeclRepTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // The indications page's overviews, as the program registers them at start.
        RegisterDeclarationHooks();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from indhistory; delete from clienten; delete from ondersteuning; delete from weeklogboek;"
            " delete from medewerkers; delete from wmo; delete from wmoreg; delete from groep_regios;"
            " delete from regios; delete from zin;"
            "insert into zin (Ident, Client_Id, Status) values (50, 1, 3);"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (4, 1);"
            "insert into clienten (Ident, Roepnaam, AchterNaam, Active, pZin) values (1, 'Jan', 'Jansen', 1, 1);"
            "insert into medewerkers (Ident, Roepnaam, Naam, Gebruiker, Active) values (10, 'Els', 'Vries', 'els', 1);"
            // Travel counts for this product, indirect time does not.
            "insert into ondersteuning (Ident, Beschrijving, ReisTijdDeclareren, IndirecteTijdDecl) values"
            " (5, 'Begeleiding', 1, 0);"
            // Eight weeks of 3 hours a week, 5 January to 1 March both included: a bundle of 1440 minutes.
            "insert into indhistory (Ident, Client_Id, ZinPGB, O_Ident, ProdCode, ToewijzingNummer, Ondersteuning,"
            " Eh, Frequentie, Volume, Aantal, BudgetUren, BeginDate, EndDate, twStatus) values"
            " (200, 1, 0, 5, '07A01', 'T-9', 'Begeleiding', 1, 2, 3, 24, 3, '2026-01-05', '2026-03-01', 4),"
            " (202, 1, 0, 5, '07A01', 'T-10', 'Begeleiding', 1, 2, 3, 24, 3, '2026-01-05', '2026-03-01', 4);"
            "insert into weeklogboek (Client_Id, Medw_Id, Product, Ind_Id, Datum, Week, DirecteUren, IndirecteUren, ReisUren)"
            " values (1, 10, 0, 200, '2026-01-12', 3, 2, 1, 0.5), (1, 10, 0, 200, '2026-01-20', 4, 1.5, 0, 0),"
            " (1, 10, 0, 200, '2026-02-10', 7, 3, 0, 0),"
            // after the indication's end, and of another indication
            " (1, 10, 0, 200, '2026-03-10', 11, 5, 0, 0), (1, 10, 0, 201, '2026-01-15', 3, 4, 0, 0);"
            "insert into wmo (Ident, Regio_Id, Year, Period, Month, Status) values"
            " (10, 1, 2026, 1, 1, 2), (11, 1, 2026, 2, 1, 1), (13, 2, 2026, 2, 1, 0);"
            "insert into wmoreg (Ident, WMO_Id, Ind_Id, Client_Id, BeginDate, EndDate, Eenheid, ProdAantal, Tarief,"
            " FactuurBedrag, Crediet, Error) values"
            " (500, 10, 200, 1, '2026-01-05', '2026-01-18', 1, 3, 60, 180, 1, 0),"
            " (501, 10, 200, 1, '2026-01-19', '2026-01-31', 1, 1, 60, 60, 0, 0),"
            " (502, 11, 200, 1, '2026-02-01', '2026-02-01', 1, 3, 60, -180, 2, 0),"
            " (503, 11, 200, 1, '2026-02-02', '2026-02-28', 0, 150, 1, 150, 0, 0),"
            " (504, 11, 200, 1, '2026-02-02', '2026-02-28', 1, 9, 60, 540, 0, 1),"
            " (505, 10, 201, 1, '2026-01-05', '2026-01-31', 1, 9, 60, 540, 0, 0),"
            " (506, 13, 200, 1, '2026-02-03', '2026-02-03', 1, 1, 60, 60, 0, 0),"
            " (507, 11, 202, 1, '2026-02-03', '2026-02-03', 1, 1, 60, 60, 0, 1);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        // Group 4 is tied to region 1 and not to region 2, so declaration 13 lies outside what
        // this user may see.
        FUser->UserData.GroepId = 4;
        FCvsComProc = new TFCvsComProc;
    }
    void TearDown() override {
        Free(FObj_Regio);
        Free(FObj_WMO);
        Free(FCvsComProc);
        CoreDbTest::TearDown();
    }
    // Looks for plain substrings of the dump, in any order. A text with bars in it therefore pins
    // neighbouring cells of one row, and a short text in absent must not occur anywhere, not even
    // inside an amount. The checks go on after a miss and print the whole dump.
    static void ExpectLines(const QString& dump, const QStringList& present, const QStringList& absent = {}) {
        for (const QString& s : present) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
    }
    // Builds both reports for one indication and returns their joint text without opening a
    // preview. It returns an empty text when Build refuses, on which the checks for present lines
    // then fail.
    QString RegDecDump(int ind) {
        db::Query q(&FData->DBConnection);
        // EXPECT and not ASSERT, because the fatal form of googletest can be used in functions
        // returning void only.
        EXPECT_TRUE(FData->SetSQL(q, QString("select * from indhistory where Ident = %1").arg(ind)));
        TFWMORegDecRep rep;
        if (!rep.Build(q)) return {};
        return rep.Composite().Generate()->TextDump();
    }
};

// The bundle is in minutes. With frequency 6 the amount holds for the whole period: 12 hours give
// 720, and 3 parts of a day give 720 too, so a part counts as 240. Weekly hours are spread over
// calendar days: 3 hours from 5 January to 1 March is 180 * 56 / 7 = 1440.
TEST_F(DeclRepTest, TheBundleFollowsTheFrequency) {
    // The cases for the whole period fill aantal and leave uren at 0; the weekly cases do the
    // reverse. The last two span the Sunday on which the clocks change in Europe, where a count by
    // elapsed hours instead of dates could come out a day wrong.
    struct Case {
        const char* name;
        int freq, eh;
        double aantal, uren;
        QDate begin, end;
        double minutes;
    } cases[] = {
        {"whole period in hours", 6, 1, 12, 0, {2026, 1, 1}, {2026, 6, 30}, 720},
        {"whole period in parts of a day", 6, 2, 3, 0, {2026, 1, 1}, {2026, 6, 30}, 720},
        // The end date is a day of the indication.
        {"weekly over eight weeks", 2, 1, 0, 3, {2026, 1, 5}, {2026, 3, 1}, 1440},
        {"weekly over four days", 2, 1, 0, 2, {2026, 1, 5}, {2026, 1, 8}, 120.0 * 4 / 7},
        {"weekly, ending on the 15th", 2, 1, 0, 2, {2026, 3, 1}, {2026, 3, 15}, 120.0 * 15 / 7},
        {"weekly over March, its last Sunday inside", 2, 1, 0, 7, {2026, 3, 1}, {2026, 3, 31}, 1860},
        {"weekly over October, its last Sunday inside", 2, 1, 0, 3.5, {2026, 10, 1}, {2026, 10, 31}, 930},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared with a margin, as a value like 120 * 4 / 7 has no exact binary form.
        EXPECT_NEAR(TFWMORegDecRep::Bundel(c.freq, c.eh, c.aantal, c.uren, c.begin, c.end), c.minutes, 1e-9);
    }
}

TEST_F(DeclRepTest, RegistrationsAndDeclarationsAgainstTheBundle) {
    const QString dump = RegDecDump(200);
    // The absent texts are the registration after the end of the indication, the one of indication
    // 201, the error line and the line of indication 201.
    ExpectLines(dump,
                {"Logboekregistratie overzicht", "Declaratie overzicht",
                 "Client: Jansen, Jan  -  Productcode: 07A01 -  Toewijzing: T-9 - Refnr.: 200",
                 // counted hours: direct plus travel, the indirect hour left out
                 "Els Vries | 12-01-2026 | 3 | 2,50 | 150,00", "Els Vries | 20-01-2026 | 4 | 1,50 | 90,00",
                 "Els Vries | 10-02-2026 | 7 | 3,00 | 180,00", "Totaal: | 7,00 | 420,00",
                 "Indicatie bundel: | 1.440,00 | 24,00", "Registratie aantal: | 420,00 | 7,00",
                 "Verschil: | 1.020,00 | 17,00",
                 // the registered minutes of a month on its first line only
                 "10/500 | 2026 | 1 | Maand | 3,00 | 180,00 | 240,00 | -60,00",
                 "10/501 | 2026 | 1 | Maand | 1,00 | 60,00 | 0,00 | 60,00",
                 // a credit line cancels the line it credits
                 "11/502 | 2026 | 2 | Maand | -3,00 | -180,00 | 180,00 | -360,00",
                 "11/503 | 2026 | 2 | Maand | 2,50 | 150,00 | 0,00 | 150,00",
                 // the region of the declaration does not matter here
                 "13/506 | 2026 | 2 | Maand | 1,00 | 60,00 | 0,00 | 60,00",
                 "Totaal: | 4,50 | 270 | 420,00 | -150,00", "Declaratie aantal: | 270,00 | 4,50",
                 "Verschil: | 1.170,00 | 19,50"},
                {"10-03-2026", "15-01-2026", "11/504", "10/505"});
}

TEST_F(DeclRepTest, PeriodsOfFourWeeksTakeTheirOwnDates) {
    // A Month of 0 marks a declaration as one over four weeks. Just declaration 10 is changed, and
    // its registered minutes stay 240 because both kinds of period hold the same two
    // registrations.
    CustomerExec("update wmo set Month = 0 where Ident = 10");
    const QString dump = RegDecDump(200);
    // Four-week period 1 of 2026 holds the registrations of 12 and 20 January.
    ExpectLines(dump, {"10/500 | 2026 | 1 | Periode | 3,00 | 180,00 | 240,00 | -60,00"});
}

TEST_F(DeclRepTest, AnIndicationWithoutRegistrationsOrLinesStillPrints) {
    ExpectLines(RegDecDump(202), {"Refnr.: 202", "Verschil: | 1.440,00 | 24,00"}, {"Els Vries", "11/507"});
}

TEST_F(DeclRepTest, AnEmptyListPrintsNothing) {
    db::Query q(&FData->DBConnection);
    FData->SetSQL(q, "select * from indhistory where Ident = -1");
    // Tells an empty result from a refused statement: the query must be open and have no rows for
    // this test to mean anything.
    ASSERT_TRUE(q.Active());
    ui::ModalDriver driver;
    TFWMORegDecRep rep;
    EXPECT_FALSE(rep.Build(q));
    // Print has to stay silent after Build refuses: neither a preview nor a message may reach the
    // driver.
    rep.Print(q);
    EXPECT_EQ(driver.Shown(), 0);
}

TEST_F(DeclRepTest, PrintPreviewsBothReportsAsOneDocument) {
    db::Query q(&FData->DBConnection);
    ASSERT_TRUE(FData->SetSQL(q, "select * from indhistory where Ident = 200"));
    ui::ModalDriver driver;
    // Registered before Print, which blocks in the modal preview. The handler reads the page model
    // and then sets a modal result, without which the preview would not close and Print would not
    // return.
    driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) {
        const QString dump = f.Model().TextDump();
        EXPECT_TRUE(dump.contains("Logboekregistratie overzicht")) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Declaratie overzicht")) << dump.toStdString();
        f.SetModalResult(ui::mrCancel);
    });
    TFWMORegDecRep rep;
    rep.Print(q);
    // Shows that the preview did come. Without this check the expectations inside the handler
    // could go unused and the test would still pass.
    EXPECT_EQ(driver.Pending(), 0);
    // Print must leave both queries of the report closed, also when the report object lives on.
    EXPECT_FALSE(rep.QReg->Active());
    EXPECT_FALSE(rep.QDecl->Active());
}

TEST_F(DeclRepTest, TheLinesOfAnIndicationWithTheirAmounts) {
    TFWMOIndDeclRep rep;
    ASSERT_TRUE(rep.Build(200));
    const QString dump = rep.QuickRep().Generate()->TextDump();
    ExpectLines(dump,
                {"Declaratie overzicht van indicatie ref. 200, Cliënt Jansen, Jan", "Ref.nr. | 200", "Toewijzing | T-9",
                 "Prod. code | 07A01", "Begindatum | 05-01-2026", "Einddatum  | 01-03-2026", "Volume | 3,00",
                 "Looptijd vol. | 24",
                 // the credited line and its credit both with reversed sign
                 "Retour | 10 / 500 | 05-01-2026 | 18-01-2026 | 3,00", "-60,00 | -180,00",
                 "Retour | 10 / 501 | 19-01-2026 | 31-01-2026 | 1,00",
                 "Ingediend | 11 / 502 | 01-02-2026 | 01-02-2026 | 3,00", "-60,00 | 180,00",
                 "Ingediend | 11 / 503 | 02-02-2026 | 28-02-2026 | 150,00",
                 // the total of the stored amounts: the credit pair adds up to 0
                 "Totaal: | 210,00"},
                // error lines, other indications, and regions the user cannot see
                {"504", "505", "506"});
}

// 202 exists but has no line that counts, 999 does not exist at all. Both must end in the same
// message, with no preview.
TEST_F(DeclRepTest, AnIndicationWithoutLinesGivesTheInformation) {
    ui::ModalDriver driver;
    for (const int ind : {202, 999}) {
        SCOPED_TRACE(ind);
        messages->Expect("Geen declaraties gevonden voor deze indicatie?", 1);
        TFWMOIndDeclRep rep;
        rep.Print(ind);
        EXPECT_EQ(messages->Pending(), 0);
    }
    EXPECT_EQ(driver.Shown(), 0);
}

TEST_F(DeclRepTest, PrintPreviewsTheLines) {
    ui::ModalDriver driver;
    driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) {
        EXPECT_TRUE(f.Model().TextDump().contains("Totaal: | 210,00"));
        f.SetModalResult(ui::mrCancel);
    });
    TFWMOIndDeclRep rep;
    rep.Print(200);
    EXPECT_EQ(driver.Pending(), 0);
    // The query of the lines has to be closed once the preview is gone.
    EXPECT_FALSE(rep.QLines->Active());
}

// A refused statement is logged and told; no preview follows.
TEST_F(DeclRepTest, ARefusedStatementIsLoggedAndTold) {
    // Puts the table back from a destructor, so it also happens when an assertion leaves the test
    // early. The seed empties wmoreg but does not create it, so the tests after this one depend on
    // it.
    struct Restore {
        ~Restore() { coretest::Databases::Get().customer->Exec("rename table wmoreg_weg to wmoreg"); }
    };
    // With the table away the server refuses the statements on the lines, while the connection and
    // the other tables keep working. The second case needs that to read its indication first.
    CustomerExec("rename table wmoreg to wmoreg_weg");
    Restore restore;
    struct Case {
        const char* what;
        std::function<void()> print;
    } cases[] = {
        {"lines of the indication", [] { TFWMOIndDeclRep().Print(200); }},
        {"registrations against declarations",
         [this] {
             db::Query q(&FData->DBConnection);
             // Inside a lambda this leaves the lambda alone; the loop below then goes on with its
             // checks.
             ASSERT_TRUE(FData->SetSQL(q, "select * from indhistory where Ident = 200"));
             TFWMORegDecRep().Print(q);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ModalDriver driver;
        // Taken just before printing, since starting up may have logged lines of its own. The test
        // looks at growth and not at a fixed number.
        const int logged = coretest::Count("syslog");
        // Both reports are held to the same text, and it is announced before printing because the
        // message appears during the print.
        messages->Expect(TFWMOIndDeclRep::NotPrinted(), 1);
        c.print();
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(driver.Shown(), 0);
        EXPECT_GT(coretest::Count("syslog"), logged);
    }
}

// The indications page prints both overviews of the selected indication.
TEST_F(DeclRepTest, TheIndicationsPagePrintsBothOverviews) {
    TFrWMOIndicatie page;
    page.Init(0);
    page.Start(1, "Jan Jansen");
    // The client has two indications, 200 and 202. The page prints the selected one, so the row is
    // chosen explicitly.
    ASSERT_TRUE(page.QInd->Locate("Ident", 200));
    struct Case {
        // A pointer to a member, so the table can name an action of the page before it is tied to
        // the page object at the trigger below.
        QAction* TFrWMOIndicatie::*item;
        const char* text;
    } cases[] = {
        {&TFrWMOIndicatie::DeclOverzicht1, "Declaratie overzicht van indicatie ref. 200"},
        {&TFrWMOIndicatie::RegDeclOverzicht1, "Logboekregistratie overzicht"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new driver for each action, so Pending speaks of this preview alone.
        ui::ModalDriver driver;
        driver.ExpectForm<report::PreviewForm>([&](report::PreviewForm& f) {
            EXPECT_TRUE(f.Model().TextDump().contains(QString::fromUtf8(c.text)));
            f.SetModalResult(ui::mrCancel);
        });
        (page.*c.item)->trigger();
        EXPECT_EQ(driver.Pending(), 0);
        // The page's list stays where it was.
        EXPECT_EQ(page.QInd->FieldByName("Ident").AsInteger(), 200);
    }
    page.Stop();
}

}  // namespace
