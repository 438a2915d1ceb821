// The whole program, OMD support plan: the OMD dossier's "Ondersteuning" tab makes the client's
// plan, stores what is typed there, and its planning page prints the plan, signed for the
// organisation at the preview and stored as a document of the OMD service on the file server.
#include "app/tests/whole_program_fixture.h"

#include "support_plans/fr_omd_ondersteuning.h"
#include "support_plans/plan_pages.h"

#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/tab_pager.h"

#include <QFile>
#include <QProcess>

namespace {

using namespace wholeprogram;

// Fills in a support plan for client 604, prints it and follows the result from the preview to the
// table rows and the PDF on disk. The lookup here walks from the dossier to the plan frame and
// gives null while a part is absent, so that steps can wait on it. Each page of the plan is
// selected in one step and used in the next, once it is visible. Printing then raises two
// signature questions, the preview and the question about storing, answered in that order.
TFrOMDOndersteuning* WholeProgramOmdplanTestPlan() { return Dossier() && Dossier()->FrOMD1 ? Dossier()->FrOMD1->FrOMDOndersteuning1 : nullptr; }

TEST_F(WholeProgramFileServerTest, TheOmdPlanIsEditedPrintedSignedAndStoredOnTheOndersteuningTab) {
    // omd_pp, eval and documenten start empty, so the rows counted at the end were made during the
    // run. The indication runs from 30 days ago to 300 days ahead and thus covers today. The
    // afspraken row supplies the agreement that the printed plan must show, and lastclient names
    // product 6, the OMD service.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from omd; delete from indhistory;"
        "delete from documenten; delete from omd_pp; delete from eval; delete from afspraken; delete from dossier_taken;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Voorletters, Regio_Id, pOMD) values"
        " (604, 'Noor', 'Visser', 'N.', 1, 1);"
        "insert into omd (Client_Id, Verantw1_Id) values (604, 5);"
        "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, twStatus, ProdCode, Ondersteuning,"
        " BudgetUren) values (604, 6, curdate() - interval 30 day, curdate() + interval 300 day, 0, 1, '02A12',"
        " 'Dagbesteding', 2.25);"
        "insert into afspraken (Client_Id, Product, Source_Id, Item, Actie) values"
        " (604, 6, 0, 'Zelfstandig reizen', 'Route oefenen');"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 604, 6, now());");
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    // The tab is selected after the OMD part reports that it has started, not as soon as it
    // exists.
    d.Step("the OMD dossier is shown",
           [] { return MainPage()->DossierPageShown() && Dossier() && Dossier()->FrOMD1 && Dossier()->FrOMD1->Started; },
           [] { Dossier()->FrOMD1->SelectTab(Dossier()->FrOMD1->TabOndersteuning); });
    // ClientId is part of the wait, so the step does not begin on a plan frame that is visible but
    // not yet filled for client 604.
    d.Step("the OMD plan shows",
           [] { return WholeProgramOmdplanTestPlan() && WholeProgramOmdplanTestPlan()->pcOnderst->isVisible() && WholeProgramOmdplanTestPlan()->ClientId == 604; },
           [&d] {
               // BudgetUren 2.25 must be shown as hours and minutes: 0.25 * 60 = 15, so 02:15.
               if (!WholeProgramOmdplanTestPlan()->LIndicatie->text().endsWith("Begeleidingsuren: 02:15"))
                   d.Fail("indication line: " + WholeProgramOmdplanTestPlan()->LIndicatie->text());
               WholeProgramOmdplanTestPlan()->pcOnderst->SetCurrentPage(WholeProgramOmdplanTestPlan()->TabOndersteuning);
           });
    d.Step("its support page shows", [] { return WholeProgramOmdplanTestPlan()->TabOndersteuning->isVisible(); },
           [] {
               // Two fields are typed here and no save button is pressed; the omd_pp check at the
               // end shows whether the values were stored.
               ProgramDriver::Type(*WholeProgramOmdplanTestPlan(), "EVerwachtBudget", "3 dagdelen");
               ProgramDriver::Type(*WholeProgramOmdplanTestPlan(), "ELocatie", "De Werkplaats");
               WholeProgramOmdplanTestPlan()->pcOnderst->SetCurrentPage(WholeProgramOmdplanTestPlan()->TabDatum);
           });
    d.Step("the planning page shows", [] { return WholeProgramOmdplanTestPlan()->TabDatum->isVisible(); },
           [] { ProgramDriver::Click(*WholeProgramOmdplanTestPlan(), "BPlanWeergeven"); });
    d.OnMessage("Document voorzien van een digitale handtekening namens", "BYes");
    // With No the plan carries the organisation's signature alone, and the script goes straight on
    // to the preview.
    d.OnMessage("Document digitaal laten ondertekenen door de cliënt?", "BNo");
    d.OnWindow("FPreview", [&d](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        // If the window is not a PreviewForm the dump stays empty, and the first text looked for
        // is reported as missing.
        const QString dump = preview ? preview->Model().TextDump() : QString();
        // The dump puts " | " between a label and its value, so a match proves that both stand
        // together and not just somewhere in the plan.
        for (const QString& s : {QStringLiteral("Ondersteuningsplan: Noor Visser"), QStringLiteral("Locatie: | De Werkplaats"),
                                 QStringLiteral("Verwachte dagdelen per week: | 3 dagdelen"),
                                 QStringLiteral("Resultaatafspraak: | Zelfstandig reizen"),
                                 QStringLiteral("Tekenen voor gezien en akkoord")})
            if (!dump.contains(s)) d.Fail("the plan lacks \"" + s + "\":\n" + dump);
        ProgramDriver::Click(w, "BClose");
    });
    d.OnMessage("Het ondersteuningsplan (basis) opslaan in orvat?", "BYes");
    // Expects the list in QDocs[0] to be open with the new document in it, before its page is
    // selected.
    d.Step("the stored plan is in the plan documents",
           [] { return WholeProgramOmdplanTestPlan()->Pages->QDocs[0]->Active() && WholeProgramOmdplanTestPlan()->Pages->QDocs[0]->RecordCount() == 1; },
           [] { WholeProgramOmdplanTestPlan()->pcOnderst->SetCurrentPage(WholeProgramOmdplanTestPlan()->TabDocumenten); });
    d.Do("leave the tab", [] { Dossier()->FrOMD1->SelectTab(Dossier()->FrOMD1->TabVerantw); });
    // Stops the program once the plan is out of sight after the change of tab.
    LeaveTheDossierAndStop(d, "the plan is closed", [] { return !WholeProgramOmdplanTestPlan()->pcOnderst->isVisible(); });
    RunScript(d);
    EXPECT_EQ(Count("omd_pp", "Client_Id = 604 and VerwachtBudget = '3 dagdelen' and Locatie = 'De Werkplaats' and "
                              "Datum = curdate()"),
              1);
    // The test data holds no eval row, so this one was added along with the plan.
    EXPECT_EQ(Count("eval", "Client_Id = 604 and Product = 6"), 1);
    EXPECT_EQ(Count("documenten", "Client_Id = 604 and Cat = 4 and Detail = 7 and Deleted = 0"), 1);
    const QString bestand = coretest::CustomerValue("select Bestand from documenten where Client_Id = 604 and Cat = 4");
    // Checked first, so that a missing file is not mistaken for a failing pdftotext.
    ASSERT_TRUE(QFile::exists(ScratchDocument(bestand))) << bestand.toStdString();
    QProcess text;
    // The "-" sends the text to standard output. The machine needs pdftotext on its path: if it
    // cannot start, waitForFinished returns false and the test ends here.
    text.start("pdftotext", {ScratchDocument(bestand), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString pdf = QString::fromUtf8(text.readAllStandardOutput());
    // Reads the stored PDF itself, so the typed value is followed from the input field to the file
    // and not just to the preview.
    EXPECT_TRUE(pdf.contains("Ondersteuningsplan: Noor Visser")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("3 dagdelen"));
}

}  // namespace
