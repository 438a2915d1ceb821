// The OMD support plan on MariaDB and the loopback sshd: the frame made for a client without a
// plan, its indication line, agreements and save at Stop (and its refusal), and the printed plans:
// each mode's sections through the text dump, the signature block over NoSign, and the plan and
// evaluation stored as PDF documents of the client.
#include "indications/registration/tests/registration_fixture.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "clients/dossier_parts/edit_pp.h"
#include "core/data/sftp_unit.h"
#include "documents/records/edit_doc.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"
#include "support_plans/fr_omd_ondersteuning.h"
#include "support_plans/omd_pp_rep.h"
#include "support_plans/plan_editors.h"
#include "support_plans/plan_pages.h"
#include "support_plans/plan_records.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace omdplantest {

using coretest::Count;
using Mode = TFOMD_PP_Rep::TMode;
using ui::drive::Find;

// Stands in for today, so dates that a run stamps can be compared literally: the agreements
// overview prints "04-05-2026", and a save moves the plan and the evaluation to 2026-05-04.
const QDate kToday(2026, 5, 4);
// Ends in a space because the tests append the organisation's name and a question mark. The
// expected message is the whole text, so a change in the wording or spacing of the prompt has to
// be repeated here.
const QString kSign = QStringLiteral("Document voorzien van een digitale handtekening namens ");
const QString kClientSign = QString::fromUtf8("Document digitaal laten ondertekenen door de cliënt?");

// Gives each test the same small dossier on a fixed day. Most rows that must be found have a near
// twin that must not be: another Product, an older date, or an inactive flag. A filter dropped
// from a query therefore shows up as a wrong text or count.
class OmdPlanTest : public regtest::RegistrationTest {
protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        // A skip or fatal failure in the base SetUp leaves just that function, not this one.
        // Without the check the seeding would go on against a database that may not be there.
        if (IsSkipped() || HasFatalFailure()) return;
        TFPlanRecords::SetToday(kToday);
        Seed();
    }
    // Client 1's OMD plan with two evaluations, an agreement per kind and a running allocation.
    void Seed() {
        // Deletes before it inserts, so it can run again in the middle of a test. The decoys
        // matter: evaluation 3 has the latest date (1 May) but Product 0, so the newest for
        // Product 6 is evaluation 2 of 20 April. Likewise the tasks of 1 June (Product 0) and 1
        // July (inactive) must lose to 1 September. The three blanks in DagBesteding_Nee have to
        // count as no answer, and the table omd is updated, not filled, so its row for client 1
        // must already exist.
        CustomerExec(
            "drop trigger if exists tst_refuse_omd;"
            "delete from documenten; delete from syslog; delete from medewerkers where Ident in (20, 21);"
            "delete from omd_pp; delete from afspraken; delete from lg_afs; delete from eval; delete from dossier_taken;"
            " delete from medewerkersign; delete from indhistory;"
            "update clienten set k_Datum = '2026-02-01' where Ident = 1;"
            "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Functie, Active) values"
            " (20, 'Vries', 'Els', 'els', 0, 1), (21, 'Bos', 'Kees', 'kees', 0, 1);"
            "update omd set Verantw1_Id = 20, Verantw5_Id = 21, amInPP = 1, amNote = 'Via de wijkcoach',"
            " amJeugd = 1, JeugdWerk = 5 where Client_Id = 1;"
            "insert into omd_pp (Ident, Client_Id, Datum, Locatie, NoHulp, cp1_Naam, cp1_Organisatie, NoDiagnose,"
            " Onderzoeker, Diagnose, VerwachtBudget, Begeleiding, DagBesteding_Ja, DagBesteding_Nee) values"
            " (60, 1, '2026-04-01', 'De Werkplaats', 0, 'Wijkteam Noord', 'Gemeente', 0, 'Dr. Smit', 'Autisme',"
            " '4 dagdelen', 'Vaste begeleider', 'Structuur helpt', '   ');"
            "insert into afspraken (Client_Id, Product, Source_Id, Item, Actie, ResStand, ResDoen) values"
            " (1, 6, 0, 'Zelf reizen', 'Route oefenen', 'Lukt met de bus', 'Trein erbij'),"
            " (1, 6, 0, 'Boodschappen doen', 'Lijstje maken', '', 'Niet getoond'),"
            " (1, 0, 0, 'OZL afspraak', '', '', '');"
            "insert into eval (Ident, Client_Id, Product, Datum, HulpStand, DiaBehandeling, DiaStand, VerwachtBudget)"
            " values (1, 1, 6, '2026-03-01', 'Oude stand', '', '', '2 dagdelen'),"
            " (2, 1, 6, '2026-04-20', 'Nieuwste stand', 'Therapie loopt', 'Stabiel', '3 dagdelen'),"
            " (3, 1, 0, '2026-05-01', 'OZL stand', '', '', '');"
            "insert into dossier_taken (Client_Id, Product, Cat, Datum, Gereed, GereedDatum, Active) values"
            " (1, 6, 2, '2026-09-01', 0, '2000-01-01', 1), (1, 6, 2, '2026-07-01', 0, '2000-01-01', 0),"
            " (1, 0, 2, '2026-06-01', 0, '2000-01-01', 1);"
            "insert into indhistory (Client_Id, ZinPGB, Deleted, Budget, twStatus, BeginDate, EndDate, ProdCode,"
            " Ondersteuning, BudgetUren, Opdr_Id) values"
            " (1, 6, 0, 0, 1, '2026-01-01', '2026-12-31', '02A12', 'Dagbesteding', 1.5, 3);");
    }
    // Runs after a failed or skipped SetUp as well, so nothing here may rely on the seed. The day
    // is static state that would outlive the test object; the null date takes kToday away again.
    void TearDown() override {
        TFPlanRecords::SetToday(QDate());
        // A test that stops at an ASSERT never reaches its own drop. A trigger left behind would
        // refuse the plan updates of later tests.
        CustomerExec("drop trigger if exists tst_refuse_omd");
        // These two dialogs are globals that a test may or may not have created; deleting a null
        // pointer does nothing. They are set to null afterwards so that the next test does not
        // find a pointer to a deleted form.
        for (QObject** p : {reinterpret_cast<QObject**>(&FEditResAf), reinterpret_cast<QObject**>(&FEditPP)}) {
            delete *p;
            *p = nullptr;
        }
        RegistrationTest::TearDown();
    }
    // Generates the pages anew and flattens them to text. Cells of a table row come out joined by
    // " | ", which is why the expected strings read like "Naam: | Jan van Jansen".
    static QString Dump(TFOZLPlanRep& rep) { return rep.Document().Generate()->TextDump(); }
    // Takes the path as stored in documenten, which is relative to the account's document folder.
    // The prefix keeps the download apart from a file of the same name in the work folder. EXPECT
    // is used because an ASSERT cannot leave a function that returns a value; after a failure the
    // local path is still returned.
    QString Fetch(const QString& bestand) {
        const QString local = QDir(WorkFolder()).filePath("fetched-" + QFileInfo(bestand).fileName());
        EXPECT_FALSE(FSFtpUnit->DownloadFile(FData->AccountDocFolder() + bestand, local, true).isEmpty());
        return local;
    }
    // The last "-" sends the text to standard output instead of a file. When the tool cannot be
    // started or takes longer than 30 seconds the result is empty, so a caller's check for a text
    // it should contain fails rather than hangs.
    static QString PdfText(const QString& file) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        if (!p.waitForFinished(30000)) return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// --- the printed plans ------------------------------------------------------------------------------

TEST_F(OmdPlanTest, EachModePrintsItsSections) {
    // Each mode is checked from both sides. The absent texts are often the seeded data of another
    // mode: "4 dagdelen" belongs to the plan header and "3 dagdelen" to evaluation 2, so finding
    // the wrong one shows that the report read the wrong record.
    struct Case {
        Mode mode;
        const char* name;
        // Matched as substrings, in no particular order. The line break in "Evaluatie
        // resultaatafspraak:\nLukt met de bus" is part of the match and ties the text to its
        // heading.
        QStringList present;
        QStringList absent;
    } cases[] = {
        {Mode::PP,
         "plan",
         {"Ondersteuningsplan: Jan van Jansen", "Datum opgesteld: 01-04-2026", "Naam: | Jan van Jansen",
          "BSN: | 123456782", "Volgende evaluatie: | 01-09-2026", "Soort indicatie: | Dagbesteding", "Productcode: | 02A12",
          "Locatie: | De Werkplaats", "Aanwezige hulpverlening", "Instantie / Contactpersoon: | Wijkteam Noord",
          "Diagnose gegevens 1:", "Naam onderzoeker/instanties: | Dr. Smit", "Datum onderzoek: | Nog onbekend", "Autisme",
          "Reden van aanmelden", "Via de wijkcoach", "Resultaatafspraken:", "Resultaatafspraak: | Boodschappen doen",
          "Ondersteuningsbehoefte: Wat gaan we doen?", "Route oefenen", "Verwachte dagdelen per week: | 4 dagdelen",
          "Bijzonderheden/afspraken over inzet ondersteuning:", "Vaste begeleider", "Is dagbesteding het hoogst haalbare?",
          "Ja, omdat:", "Structuur helpt", "Tekenen voor gezien en akkoord", "specialistisch behandelaar", "Pagina 1",
          "Blz.: 1"},
         {"Nee, het plan", "Evaluatie resultaatafspraak:", "Wat gaan we de komende periode doen?", "Nieuwste stand",
          "OZL afspraak", "Evaluatie hulpverlening", "Evaluatie diagnose"}},
        {Mode::Eval,
         "full evaluation, the newest",
         {"Evaluatie: Jan van Jansen", "Datum opgesteld: 20-04-2026", "Aanwezige hulpverlening", "Nieuwste stand",
          "Evaluatie hulpverlening  afgelopen periode / huidige stand van zaken", "Evaluatie diagnose / behandeling",
          "Therapie loopt", "Huidige stand van zaken", "Stabiel", "Reden van aanmelden",
          "Evaluatie resultaatafspraak:\nLukt met de bus", "Wat gaan we de komende periode doen?", "Trein erbij",
          "Lijstje maken", "Verwachte dagdelen per week: | 3 dagdelen", "Structuur helpt", "Tekenen voor gezien en akkoord"},
         {"Oude stand", "OZL stand", "Route oefenen", "Niet getoond", "4 dagdelen"}},
        {Mode::EvalShort,
         "short evaluation",
         {"Evaluatie: Jan van Jansen", "Algemene gegevens", "Locatie: | De Werkplaats", "Resultaatafspraken:",
          "Evaluatie resultaatafspraak:\nLukt met de bus", "Trein erbij", "Verwachte dagdelen per week: | 3 dagdelen",
          "Tekenen voor gezien en akkoord", "specialistisch behandelaar"},
         // None of sections 2 to 11 or 15 to 18.
         {"Aanwezige hulpverlening", "Wijkteam Noord", "Evaluatie hulpverlening", "Diagnose gegevens", "Evaluatie diagnose",
          "Reden van aanmelden", "Bijzonderheden/afspraken", "Is dagbesteding", "Ja, omdat:", "Nee, het plan"}},
        {Mode::EvalRes,
         "evaluation of the agreements",
         {"Evaluatie resultaatafspraken: Jan van Jansen", "Datum opgesteld: 20-04-2026", "Resultaatafspraken:",
          "Resultaatafspraak: | Zelf reizen", "Wat gaan we de komende periode doen?", "Trein erbij", "Lijstje maken"},
         // The state itself is not shown, and nothing but the agreements prints.
         {"Lukt met de bus", "Route oefenen", "Algemene gegevens", "Tekenen voor gezien", "specialistisch",
          "Verwachte dagdelen"}},
        {Mode::Resultaten,
         "agreements",
         {"Resultaatafspraken: Jan van Jansen", "Datum opgesteld: 04-05-2026", "Resultaatafspraak: | Zelf reizen",
          "Route oefenen", "Lijstje maken"},
         {"Trein erbij", "Lukt met de bus", "Algemene gegevens", "Tekenen voor gezien", "Verwachte dagdelen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFOMD_PP_Rep rep;
        // An ASSERT, because the text checks mean nothing for a report that was not built. The
        // arguments are the mode, client 1, Product 6 and NoSign.
        ASSERT_TRUE(rep.Build(c.mode, 1, 6, false));
        const QString dump = Dump(rep);
        for (const QString& s : c.present) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        // Has to follow Dump, which generates the pages; both counts are then about the same
        // finished document.
        EXPECT_EQ(rep.TotalPages, rep.Document().Model()->PageCount());
        // The agreements in the order of their text.
        EXPECT_LT(dump.indexOf("Boodschappen doen"), dump.indexOf("Zelf reizen"));
    }
}

// Each case changes one fact of the seed and looks at what it switches on or off. In the
// allocation case the begin moves to 1 May: that is before kToday but after the plan date of 1
// April, so "---" proves that the plan's own date selects the allocation.
TEST_F(OmdPlanTest, ContactPersonsDiagnosesAndTheDayCareAnswersEachDecideForThemselves) {
    struct Case {
        const char* name;
        // Most of these updates have no where clause. That works because the seed leaves a single
        // row in omd_pp and in indhistory.
        const char* sql;
        QStringList present, absent;
    } cases[] = {
        {"a blank first contact person prints the second without the heading",
         "update omd_pp set cp1_Naam = ' ', cp2_Naam = 'Huisarts Bos', cp2_Organisatie = 'Praktijk'",
         {"Instantie / Contactpersoon: | Huisarts Bos", "Organisatie: | Praktijk"}, {"Aanwezige hulpverlening"}},
        {"no help from others", "update omd_pp set NoHulp = 1", {}, {"Wijkteam Noord", "Aanwezige hulpverlening"}},
        {"no diagnosis and a text outside the list", "update omd_pp set NoDiagnose = 1, DiagTekst = 4",
         {"Diagnose gegevens", "---"}, {"Diagnose gegevens 1:", "Autisme"}},
        {"a known research date", "update omd_pp set OnderzoekDate = '2026-02-10', Onderzoeker2 = 'GGZ'",
         // The second diagnosis has no research date yet.
         {"Datum onderzoek: | 10-02-2026", "Diagnose gegevens 2:", "Naam onderzoeker/instanties: | GGZ",
          "Datum onderzoek: | Nog onbekend"},
         {}},
        {"only the no answer of day care",
         "update omd_pp set DagBesteding_Ja = '', DagBesteding_Nee = 'Eerst vrijwilligerswerk'",
         {"Is dagbesteding het hoogst haalbare?", "Nee, het plan om toe te werken naar stappen op de participatieladder is:",
          "Eerst vrijwilligerswerk"},
         {"Ja, omdat:"}},
        {"no day-care answers and no expected day parts", "update omd_pp set DagBesteding_Ja = NULL, VerwachtBudget = ''",
         {"Bijzonderheden/afspraken over inzet ondersteuning:"}, {"Is dagbesteding", "Verwachte dagdelen per week:"}},
        {"no allocation at the plan date", "update indhistory set BeginDate = '2026-05-01'",
         {"Soort indicatie: | ---", "Productcode: | ---"}, {"02A12"}},
        {"the reason of registration not in the plan", "update omd set amInPP = 0 where Client_Id = 1", {},
         {"Reden van aanmelden", "Via de wijkcoach"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the dossier back before each case, so the changes do not pile up. A column that a
        // case alters must be written by Seed, or it leaks into the next case.
        Seed();
        CustomerExec(c.sql);
        TFOMD_PP_Rep rep;
        ASSERT_TRUE(rep.Build(Mode::PP, 1, 6, false));
        const QString dump = Dump(rep);
        for (const QString& s : c.present) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
    }
}

TEST_F(OmdPlanTest, NoSignLeavesOutTheSignaturesButKeepsTheYouthCareText) {
    struct Case {
        bool noSign, mwSigned;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    // Three modes times four flag pairs give twelve reports. The user's name may appear in just
    // one pair, NoSign false with MwSigned true; for NoSign true and MwSigned true the whole block
    // must stay away although somebody signed.
    for (Mode mode : {Mode::PP, Mode::Eval, Mode::EvalShort})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " NoSign " << c.noSign << " MwSigned " << c.mwSigned);
            TFOMD_PP_Rep rep;
            ASSERT_TRUE(rep.Build(mode, 1, 6, c.noSign));
            // The flag is set after Build and before FillSignatures, which turns it into text; the
            // dump comes last so that it shows the result. Setting the flag after FillSignatures
            // would leave the block as it was.
            rep.MwSigned = c.mwSigned;
            rep.FillSignatures();
            const QString dump = Dump(rep);
            EXPECT_EQ(dump.contains("Tekenen voor gezien en akkoord"), !c.noSign);
            EXPECT_EQ(dump.contains("Els Vries"), !c.noSign && c.mwSigned);
            // The care coordinator signs only beside a user who signed for the organisation.
            EXPECT_EQ(dump.contains("(regievoerder)"), !c.noSign && c.mwSigned);
            EXPECT_TRUE(dump.contains("specialistisch behandelaar"));
        }
}

TEST_F(OmdPlanTest, WithoutEvaluationOrExpectedDayPartsNothingIsShownOrStored) {
    ui::ModalDriver driver;  // a preview would be an unexpected window
    // The second argument is the answer given to the prompt. Here 7 declines, so both reports must
    // stop before a preview opens.
    messages->Expect("Rapport is niet compleet omdat er geen \"Verwachte uren per week\" zijn ingevuld. Het rapport toch "
                     "printen?",
                     7)
        .Expect("De evaluatie is niet compleet omdat er geen \"Verwachte uren per week\" zijn ingevuld. De evaluatie toch "
                "printen?",
                7);
    // Empties the day parts of the plan header alone. Evaluation 2 still holds "3 dagdelen", yet
    // the short evaluation has to ask as well, so its completeness check follows the plan header.
    CustomerExec("update omd_pp set VerwachtBudget = ''");
    TFOMD_PP_Rep plan;
    plan.PrintPP(1, 6, false);
    TFOMD_PP_Rep eval;
    eval.PrintEvalShort(1, 6, true);
    // Marks the evaluations as deleted while the day parts are still empty. The two calls below
    // must then report the missing evaluation without first asking about completeness, so that
    // test comes first.
    CustomerExec("update eval set Deleted = 1");
    messages->Expect("Er is geen evaluatie aanwezig.", 1).Expect("Er is geen evaluatie aanwezig.", 1);
    TFOMD_PP_Rep full;
    full.PrintEval(1, 6, false);
    TFOMD_PP_Rep res;
    res.PrintEvalRes(1, 6);
    // No preview, no prompt left unanswered and no row stored: together these show that each of
    // the four calls ended early.
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("documenten"), 0);
}

TEST_F(OmdPlanTest, PlanAndEvaluationAreStoredUnderTheirOwnDatesAsTheSignedPdf) {
    ui::ModalDriver driver;
    QString previewed;
    // Two previews are expected, the evaluation's and then the plan's. Both write to the same
    // variable, so after the run it holds the plan's text. Closing with mrCancel ends the preview
    // but does not prevent the questions about storing.
    for (int i = 0; i < 2; ++i)
        driver.ExpectForm<report::PreviewForm>([&](report::PreviewForm& f) {
            previewed = f.Model().TextDump();
            f.SetModalResult(ui::mrCancel);
        });
    const QString sign = kSign + FSettings->BdrNaam() + "?";
    // The order is the flow itself: sign the evaluation (yes), let the client sign (no), store it
    // (yes), make the plan too (yes), and then the same three questions for the plan with signing
    // refused. The different signing answers let the checks at the end tell the two documents
    // apart.
    messages->Expect(sign, 6).Expect(kClientSign, 7).Expect("Het evaluatierapport opslaan in orvat?", 6)
        .Expect("Naar aanleiding van dit evaluatierapport ook het bijbehorende ondersteuningsplan genereren?", 6)
        .Expect(sign, 7).Expect(kClientSign, 7).Expect("Het ondersteuningsplan (basis) opslaan in orvat?", 6);
    TFOMD_PP_Rep eval;
    eval.PrintEval(1, 6, false);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(driver.Shown(), 2);
    // Ordering by Ident gives the order of storing. The names carry 20-04-2026 and 01-04-2026, the
    // dates of evaluation 2 and of the plan, and not kToday: printing alone does not redate a
    // record.
    EXPECT_EQ(Value("select group_concat(concat_ws('|', DocName, Cat, Detail, Source) order by Ident separator ' / ') "
                    "from documenten where Client_Id = 1 and Deleted = 0"),
              "Jansen, van, J. Evaluatie 20-04-2026.pdf|13|7|0 / "
              "Jansen, van, J. Persoonlijk_plan(basis) 01-04-2026.pdf|4|7|0");
    // One uploaded file for each of the two rows, so neither row points to a file that was never
    // sent.
    EXPECT_EQ(ServerFiles().size(), 2);
    // The stored evaluation carries the signature chosen at its preview.
    const QString text = PdfText(Fetch(Value("select Bestand from documenten where Cat = 13")));
    EXPECT_TRUE(text.contains("Evaluatie: Jan van Jansen")) << text.toStdString();
    EXPECT_TRUE(text.contains("Els Vries"));
    EXPECT_TRUE(text.contains("Kees Bos"));
    EXPECT_FALSE(previewed.contains("Els Vries"));  // the plan's own preview: not signed
}

TEST_F(OmdPlanTest, NoToStoringTheEvaluationAsksNothingAboutThePlan) {
    ui::ModalDriver driver;
    driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) { f.SetModalResult(ui::mrCancel); });
    // With NoSign true the two signature questions are skipped and storing is the first prompt.
    // Answering 7 ends the run there, without the follow-up about the plan.
    messages->Expect("Het evaluatierapport opslaan in orvat?", 7);
    TFOMD_PP_Rep rep;
    rep.PrintEvalShort(1, 6, true);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(driver.Shown(), 1);
    EXPECT_EQ(Count("documenten"), 0);
    // The overviews offer no storing at all.
    driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) { f.SetModalResult(ui::mrCancel); });
    TFOMD_PP_Rep res;
    res.PrintResultaten(1, 6);
    EXPECT_EQ(messages->Pending(), 0);
    // The driver counts over the whole test: one preview from the short evaluation plus one from
    // the overview.
    EXPECT_EQ(driver.Shown(), 2);
}

TEST_F(OmdPlanTest, AFailedUploadIsShownAndLoggedAndLeavesNoDocument) {
    // Takes the working server settings and spoils just the port, so the connection itself fails.
    // The replacement captures them by value because the function stays in FSFtpUnit after this
    // local is gone.
    auto server = FSFtpUnit->ServerSource();
    server.Port = 1;
    FSFtpUnit->ServerSource = [server] { return server; };
    ui::ModalDriver driver;
    driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) { f.SetModalResult(ui::mrCancel); });
    // Three prompts in a row: store (yes), try again after the failed connection (no), and the
    // notice naming the file. Declining the retry is what ends the upload attempts.
    messages->Expect("Het ondersteuningsplan (basis) opslaan in orvat?", 6)
        .Expect("Er is geen verbinding via het internet met de orvat-server. Het bestand is niet opgeslagen! Wil je het "
                "nogmaals proberen?",
                7)
        .Expect(TFEditDoc::kStoreFailed.arg("Jansen, van, J. Persoonlijk_plan(basis) 01-04-2026.pdf"), 1);
    TFOMD_PP_Rep rep;
    rep.PrintPP(1, 6, true);
    EXPECT_EQ(messages->Pending(), 0);
    // StoredIdent stays 0 and no row exists, so a failed upload cannot leave a document in the
    // dossier that has no file behind it.
    EXPECT_EQ(rep.StoredIdent, 0);
    EXPECT_EQ(Count("documenten"), 0);
    EXPECT_TRUE(LogRows().join("\n").contains("<TFOMD_PP_Rep.Store>: ")) << LogRows().join("\n").toStdString();
}

// --- the frame ----------------------------------------------------------------------------------------

class OmdFrameTest : public OmdPlanTest {
protected:
    void SetUp() override {
        OmdPlanTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        // The window is the parent and owns the frame, so the test never deletes it. Init comes
        // before Start; its 6 is the Product that the seed and the queries below use.
        frame = new TFrOMDOndersteuning(window.get());
        frame->Init(6, 0, 7);
        // isVisible is false for a widget whose window is not shown, so the checks on pcOnderst
        // need this call.
        window->show();
    }
    void TearDown() override {
        // The frame dies with its window, so the raw pointer is cleared first. Both go before the
        // base TearDown, while what the frame was set up with is still in place.
        frame = nullptr;
        window.reset();
        OmdPlanTest::TearDown();
    }
    std::unique_ptr<QWidget> window;
    TFrOMDOndersteuning* frame = nullptr;
};

TEST_F(OmdFrameTest, AClientWithoutPlanGetsOneAndANewEvaluationOfTheService) {
    // Clears the rows of the other Product too, so the counts after Start are purely what Start
    // created.
    CustomerExec("delete from omd_pp; delete from eval; delete from afspraken");
    frame->Start(1);
    EXPECT_EQ(Count("omd_pp", "Client_Id = 1"), 1);
    EXPECT_EQ(Count("eval", "Client_Id = 1 and Product = 6 and Deleted = 0"), 1);
    EXPECT_TRUE(frame->pcOnderst->isVisible());
    EXPECT_EQ(frame->LKindcheck->text(), "Denk aan de kindcheck (laatst gedaan op 01-02-2026)!");
    // Without agreements their texts and evaluation are hidden.
    EXPECT_TRUE(frame->PAfsEval->isHidden());
    // The plain caption, without " - " and a subject, is the form used when there is no current
    // agreement.
    EXPECT_EQ(frame->PAfsPlan->title(), " Ondersteuningsplan");
    ASSERT_TRUE(frame->Stop());
    // A second start finds the rows and makes no others.
    frame->Start(1);
    ASSERT_TRUE(frame->Stop());
    EXPECT_EQ(Count("omd_pp", "Client_Id = 1"), 1);
    EXPECT_EQ(Count("eval", "Client_Id = 1"), 1);
}

TEST_F(OmdFrameTest, IndicationHoursShowAsHoursAndMinutesAndAgreementsByTheirText) {
    // The text is 22 + 120 = 142 characters long. The list is expected to show the first 100 of
    // them, so the 22 and 78 times "x".
    const QString longItem = QString("Aangepast werk vinden ") + QString(120, 'x');
    CustomerExec(QString("insert into afspraken (Client_Id, Product, Source_Id, Item) values (1, 6, 0, '%1')").arg(longItem));
    frame->Start(1);
    // BudgetUren is seeded as 1.5, one and a half hours, and so reads 01:30 here.
    EXPECT_EQ(frame->LIndicatie->text(),
              "Indicatie gegevens,   Productcode: 02A12,   Ondersteuning: Dagbesteding,   Begeleidingsuren: 01:30");
    QStringList shown;
    QAbstractItemModel* model = frame->GridAfs->model();
    for (int r = 0; r < model->rowCount(); ++r) shown << model->data(model->index(r, 0)).toString();
    EXPECT_EQ(shown, QStringList({longItem.left(100), "Boodschappen doen", "Zelf reizen"}));
    EXPECT_FALSE(frame->PAfsEval->isHidden());
    // The long text sorts first and is therefore the current agreement named in the caption. Just
    // the beginning is compared, because a caption is cut to the width of the panel.
    EXPECT_TRUE(frame->PAfsPlan->title().startsWith(" Ondersteuningsplan - Resultaatgebied: Aangepast werk"));
    ASSERT_TRUE(frame->Stop());
    CustomerExec("delete from indhistory");
    frame->Start(1);
    EXPECT_EQ(frame->LIndicatie->text(), "Geen indicatie gegevens bekend.");
    ASSERT_TRUE(frame->Stop());
}

TEST_F(OmdFrameTest, StopPostsEveryPendingEditAndARefusedSaveIsShown) {
    frame->Start(1);
    // The seed gives no research date, and an empty date shows as a ticked "Nog onbekend".
    EXPECT_TRUE(frame->Diag.cbOnbekend[0]->isChecked());
    frame->Diag.cbOnbekend[0]->setChecked(false);
    frame->Diag.EOnderzoekDate[0]->setDate(QDate(2026, 3, 15));
    frame->Diag.cbOnbekend[1]->setChecked(false);
    // This date must not survive: the tick set again afterwards wins over the picker, and the
    // stored value is the empty date 2000-01-01, not 2026-03-16.
    frame->Diag.EOnderzoekDate[1]->setDate(QDate(2026, 3, 16));
    frame->Diag.cbOnbekend[1]->setChecked(true);  // ticked again: the empty date
    // Controls on a page that is not in front are not visible and cannot take the keyboard focus,
    // so the page is changed before typing. The typed texts belong to the plan header, the
    // evaluation and an agreement, three records that one Stop has to post.
    frame->pcOnderst->SetCurrentPage(frame->TabOndersteuning);
    ui::drive::Type(Find<ui::DBMemo>(frame, "MDagBestedingNee"), "Eerst vrijwilligerswerk");
    ui::drive::Type(Find<ui::DBMemo>(frame, "MVoortzetting"), "Ja, graag");
    frame->pcOnderst->SetCurrentPage(frame->TabResultaten);
    // The list is ordered by text, so the current agreement is "Boodschappen doen", and that row
    // must receive this.
    ui::drive::Type(Find<ui::DBMemo>(frame, "MResStand"), "Half af");

    // Makes the database itself refuse the save: SQLSTATE 45000 is the general code for an error
    // raised by a user's own SQL. It covers updates of omd_pp alone, so the plan header is the
    // record that fails.
    CustomerExec("create trigger tst_refuse_omd before update on omd_pp for each row "
                 "signal sqlstate '45000' set message_text = 'geweigerd'");
    messages->Expect(ui::MessageKind::Error,
                     "Het ondersteuningsplan kon niet worden opgeslagen; de wijzigingen staan nog op het scherm. "
                     "Probeer het opnieuw.",
                     ui::mrOk);
    // A refused Stop returns false and leaves the frame open, so a caller must not move on to
    // another client.
    EXPECT_FALSE(frame->Stop());
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_TRUE(LogRows().join("|").contains("<TFrOMDOndersteuning.Save>: omd_pp")) << LogRows().join("|").toStdString();
    EXPECT_TRUE(frame->pcOnderst->isVisible());

    CustomerExec("drop trigger tst_refuse_omd");
    // Nothing is typed again in between. That this Stop succeeds with the values below proves the
    // edits outlived the refusal.
    ASSERT_TRUE(frame->Stop());
    // Reads as save date, first and second research date, and the typed answer. The plan date has
    // moved from the seeded 1 April to kToday. concat_ws leaves out NULL values, so a missing date
    // would shorten the text and fail the comparison.
    EXPECT_EQ(Value("select concat_ws('|', Datum, OnderzoekDate, OnderzoekDate2, DagBesteding_Nee) from omd_pp where Ident = 60"),
              "2026-05-04|2026-03-15|2000-01-01|Eerst vrijwilligerswerk");
    EXPECT_EQ(Value("select concat_ws('|', Datum, Voortzetting) from eval where Ident = 2"), "2026-05-04|Ja, graag");
    EXPECT_EQ(Value("select ResStand from afspraken where Item = 'Boodschappen doen'"), "Half af");
}

TEST_F(OmdFrameTest, ThePlanningPagesOfferTheOmdReportsAndListItsDocuments) {
    // One document that belongs in the plan list and two that do not: 902 has another Detail and
    // 903 is marked deleted. The plan list must show one row and the evaluation list none.
    CustomerExec("insert into documenten (Ident, Client_Id, Cat, Source, Detail, Medw_Id, Datum, DocName, Signed, Deleted,"
                 " Bestand) values (901, 1, 4, 0, 7, 20, '2026-04-01', 'omd plan.pdf', 1, 0, 'x1.pdf'),"
                 " (902, 1, 4, 0, 0, 20, '2026-04-02', 'ozl plan.pdf', 0, 0, 'x2.pdf'),"
                 " (903, 1, 13, 0, 7, 20, '2026-04-20', 'omd eval.pdf', 0, 1, 'x3.pdf')");
    frame->Start(1);
    TPlanPages& pages = *frame->Pages;
    // An ASSERT, since the next line reads a field of the current row. Index 0 is the plan side of
    // the pages and index 1 the evaluation side, for the lists, choosers and menus alike.
    ASSERT_EQ(pages.QDocs[0]->RecordCount(), 1);
    EXPECT_EQ(pages.QDocs[0]->FieldByName("DocName").AsString(), "omd plan.pdf");
    EXPECT_EQ(pages.QDocs[1]->RecordCount(), 0);
    QStringList plan, eval, docs;
    for (QAbstractButton* b : pages.Chooser[0]->buttons()) plan << b->text();
    for (QAbstractButton* b : pages.Chooser[1]->buttons()) eval << b->text();
    EXPECT_EQ(plan, QStringList({"Ondersteuningsplan genereren", "Resultaatgebieden overzicht"}));
    EXPECT_EQ(eval.size(), 3);
    for (QAction* a : pages.PopupDocs[0]->actions())
        if (!a->isSeparator()) docs << a->text();
    EXPECT_EQ(docs.first(), "Ondersteuningsplan genereren");
    EXPECT_TRUE(docs.contains("Document gegevense wijzigen"));
    EXPECT_EQ(pages.PopupTaken[0]->actions().at(1)->text(), "Dossiertaken beheren");
    // The evaluation bin opens only with a document listed.
    emit pages.PopupDocs[1]->aboutToShow();
    // With an empty list the last menu item has to be disabled. Its state is read after the
    // aboutToShow signal is emitted by hand, because the menu is never really opened here.
    EXPECT_FALSE(pages.PopupDocs[1]->actions().last()->isEnabled());

    // "Weergeven": the frame saves first, the evaluation without signatures is stored in its list.
    ui::ModalDriver driver;
    QString shown;
    driver.ExpectForm<report::PreviewForm>([&](report::PreviewForm& f) {
        shown = f.Model().TextDump();
        f.SetModalResult(ui::mrCancel);
    });
    // No signature questions are queued, as the NoSign box gets ticked before the click. Answering
    // 7 to the second prompt keeps the plan out, so one preview is enough.
    messages->Expect("Het evaluatierapport opslaan in orvat?", 6)
        .Expect("Naar aanleiding van dit evaluatierapport ook het bijbehorende ondersteuningsplan genereren?", 7);
    pages.cbNoSign[1]->setChecked(true);
    pages.Chooser[1]->button(0)->setChecked(true);
    pages.BWeergeven[1]->click();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_FALSE(shown.contains("Tekenen voor gezien en akkoord"));
    // Evaluation 2 was seeded with 20 April. That the report shows 4 May proves the frame saved,
    // and so redated it, before the report read the record.
    EXPECT_TRUE(shown.contains("Datum opgesteld: 04-05-2026")) << shown.toStdString();
    // This list was empty above, so it must have been read again after storing. Detail 7, checked
    // below, is the value that also put document 901 in the plan list.
    ASSERT_EQ(pages.QDocs[1]->RecordCount(), 1);
    EXPECT_EQ(pages.QDocs[1]->FieldByName("DocName").AsString(), "Jansen, van, J. Evaluatie 04-05-2026.pdf");
    EXPECT_EQ(pages.QDocs[1]->FieldByName("Detail").AsInteger(), 7);
    ASSERT_TRUE(frame->Stop());
}

}  // namespace omdplantest
