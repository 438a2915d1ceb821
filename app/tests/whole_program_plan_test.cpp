// The whole program, support plan: the OZL dossier's "Ondersteuning" tab makes the client's plan
// with a main goal per life area, shows the life areas with their goal counts, and the text typed
// there is stored when the tab is left; its planning page lists the plan tasks and prints the plan,
// signed for the organisation at the preview and stored as a document on the file server.
#include "app/tests/whole_program_fixture.h"

#include "support_plans/fr_ozl_ondersteuning.h"

#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/tab_pager.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

namespace {

using namespace wholeprogram;

// Two tests look at the same support plan frame from opposite ends: one starts without a plan and
// checks the rows the program makes, the other starts with a complete plan and checks what is
// printed and filed. Both queue their steps, leave the tab before stopping, and compare the
// database only after RunScript has returned. Conditions compare ClientId with the seeded client,
// so a step does not act on a frame that has not loaded that client yet. The printing test runs on
// the file server fixture because it really stores a document.
TFrOZLOndersteuning* Plan() { return Dossier() ? Dossier()->FrOZL1->FrOZLOndersteuning1 : nullptr; }

TEST_F(WholeProgramTest, SupportPlanIsMadeShownAndStoredOnTheOndersteuningTab) {
    // The plan tables are emptied and not filled again, so every plan, main goal and evaluation
    // row counted at the end was made by the program. Three life areas are seeded, hence three
    // list lines and three main goals.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from indhistory;"
        "delete from persoonlijkplan; delete from hoofddoelen; delete from doel; delete from eval;"
        "delete from enum_leefgebieden;"
        "insert into enum_leefgebieden (Ident, Nr, Naam) values (1, 1, 'Financiën'), (2, 2, 'Wonen'), (12, 12, 'Overige');"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin) values (602, 'Mila', 'Jansen', 1, 1);"
        "insert into zin (Client_Id, Verantw1_Id) values (602, 5);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 602, 0, now());");
    ProgramDriver d;
    FirstStart(d);
    OpenOzlDossier(d, &TFrDienst::TabOndersteuning);
    d.Step("the support plan shows",
           [] { return Plan() && Plan()->pcOnderst->isVisible() && Plan()->ClientId == 602; },
           [] { Plan()->pcOnderst->SetCurrentPage(Plan()->TabLeefgebieden); });
    d.Step("its life areas are listed", [] { return Plan()->lbLeefgebied->count() == 3; },
           [&d] {
               // Index 2 is the third life area. The 1 between brackets is its goal count: no
               // goals were seeded, so it can only be the main goal made on opening.
               if (Plan()->lbLeefgebied->item(2)->text() != "[ 1 ] - Overige")
                   d.Fail("life area list: " + Plan()->lbLeefgebied->item(2)->text());
               Plan()->pcOnderst->SetCurrentPage(Plan()->TabOndersteuning);
           });
    // Typing waits until the page is visible, since the previous step has only just switched to
    // it.
    d.Step("the support page shows", [] { return Plan()->TabOndersteuning->isVisible(); },
           [] { ProgramDriver::Type(*Plan(), "EVerwachtBudget", "6 uur"); });
    // Leaving the tab is what stores the typed text: no save button is clicked anywhere in this
    // test.
    d.Do("leave the tab", [] { Dossier()->FrOZL1->SelectTab(Dossier()->FrOZL1->TabVerantw); });
    LeaveTheDossierAndStop(d, "the plan is stored", [] { return !Plan()->pcOnderst->isVisible(); });
    RunScript(d);
    // A new plan carries today's date, and the typed budget must be in that same row; a second
    // plan row would not satisfy the count.
    EXPECT_EQ(Count("persoonlijkplan", "Client_Id = 602 and Product = 0 and VerwachtBudget = '6 uur' and Datum = curdate()"),
              1);
    EXPECT_EQ(Count("hoofddoelen", "Client_Id = 602 and Product = 0"), 3);
    EXPECT_EQ(Count("eval", "Client_Id = 602 and Product = 0"), 1);
}

TEST_F(WholeProgramFileServerTest, ThePlanIsPrintedSignedAndStoredFromThePlanningPage) {
    // Each main goal is tied to a life area by LG_Id, and each goal to its main goal by HD_Id. The
    // goals began 10 days ago and expire in 2100, so they print as "(Actief)" whenever the test
    // runs. The task has Gereed 0, which the planning page must show as "Nee".
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from indhistory; delete from documenten;"
        "delete from persoonlijkplan; delete from hoofddoelen; delete from doel; delete from eval; delete from afspraken;"
        "delete from enum_leefgebieden; delete from dossier_taken; delete from medewerkersign;"
        "insert into enum_leefgebieden (Ident, Nr, Naam) values (1, 1, 'Financiën'),"
        " (11, 11, 'Maatschappelijke participatie'), (12, 12, 'Overige');"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Voorletters, Regio_Id, pZin) values"
        " (603, 'Mila', 'Jansen', 'M.', 1, 1);"
        "insert into zin (Client_Id, Verantw1_Id) values (603, 5);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 603, 0, now());"
        "insert into persoonlijkplan (Client_Id, Product, Datum, VerwachtBudget, HuidigeSituatie) values"
        " (603, 0, curdate(), '5 uur', 'Woont bij haar moeder');"
        "insert into hoofddoelen (Ident, Client_Id, Product, LG_Id, Activiteiten) values (701, 603, 0, 1, 'Kasboek'),"
        " (711, 603, 0, 11, 'Vrijwilligerswerk zoeken'), (712, 603, 0, 12, '');"
        "insert into doel (HD_Id, Client_Id, Product, Doel, StartDate, VervalDate) values"
        " (701, 603, 0, 'Rekeningen op tijd betalen', curdate() - interval 10 day, '2100-01-01'),"
        " (711, 603, 0, 'Een dag per week vrijwilligerswerk', curdate() - interval 10 day, '2100-01-01');"
        "insert into eval (Client_Id, Product, Datum) values (603, 0, curdate());"
        "insert into dossier_taken (Client_Id, Product, Cat, Datum, Gereed, Active, Omschrijving) values"
        " (603, 0, 1, curdate(), 0, 1, 'Ondersteuningsplan opstellen');");
    // The employee's stored signature: a drawing big enough to count as one.
    QImage drawn(240, 90, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    // The height is 45 plus a remainder below 30, so it runs from 45 to 74 and stays inside the 90
    // rows: x = 1 gives 52, x = 2 gives 59. Scattered pixels in changing blues compress worse than
    // a plain line, which keeps the PNG from becoming very small.
    for (int x = 0; x < 240; ++x) drawn.setPixel(x, 45 + (x * 37) % 30, qRgb(0, 0, (x * 11) % 256));
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer has to be open for writing before the image is saved; the bytes then land in png.
    buffer.open(QIODevice::WriteOnly);
    drawn.save(&buffer, "PNG");
    // The image goes in as a MySQL hexadecimal literal. Its text holds nothing but hex digits, so
    // it needs no quotes or escaping.
    coretest::Databases::Get().customer->Exec(
        "insert into medewerkersign (Medw_Id, HandTekening) values (5, 0x" + QString::fromLatin1(png.toHex()) + ")");
    ProgramDriver d;
    FirstStart(d);
    OpenOzlDossier(d, &TFrDienst::TabOndersteuning);
    // The planning page must be in front when the tab opens, as no step selects it; the task query
    // also has to be open before its rows are counted.
    d.Step("the planning page lists the plan task",
           [] { return Plan() && Plan()->TabDatum->isVisible() && Plan()->ClientId == 603 && Plan()->QTaken[0]->Active(); },
           [&d] {
               if (Plan()->QTaken[0]->RecordCount() != 1 || Plan()->QTaken[0]->FieldByName("GereedStr").AsString() != "Nee")
                   d.Fail("the plan task is not listed as open");
               ProgramDriver::Click(*Plan(), "BPlanWeergeven");
           });
    // Yes here uses the employee's stored signature; the client's digital signing is refused in
    // the next question, so the preview comes up without it.
    d.OnMessage("Document voorzien van een digitale handtekening namens", "BYes");
    d.OnMessage("Document digitaal laten ondertekenen door de cliënt?", "BNo");
    d.OnWindow("FPreview", [&d](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        // The dump is text, so a picture such as the signature can only show as the marker
        // "[image]".
        for (const QString& s : {QStringLiteral("Ondersteuningsplan (basis) Mila Jansen"), QStringLiteral("[image]"),
                                 QStringLiteral("- Rekeningen op tijd betalen (Actief)"),
                                 QStringLiteral("Tekenen voor gezien en akkoord")})
            if (!dump.contains(s)) d.Fail("the plan lacks \"" + s + "\":\n" + dump);
        ProgramDriver::Click(w, "BClose");
    });
    d.OnMessage("Het Ondersteuningsplan (basis) opslaan in orvat?", "BYes");
    // The seed emptied documenten, so the single row is the plan just stored. Waiting for it also
    // keeps the tab open until storing is done.
    d.Step("the stored plan is in the plan documents", [] { return Plan()->QDocs[0]->Active() && Plan()->QDocs[0]->RecordCount() == 1; },
           [] { Plan()->pcOnderst->SetCurrentPage(Plan()->TabDocumenten); });
    d.Do("leave the tab", [] { Dossier()->FrOZL1->SelectTab(Dossier()->FrOZL1->TabVerantw); });
    LeaveTheDossierAndStop(d, "the plan is closed", [] { return !Plan()->pcOnderst->isVisible(); });
    RunScript(d);
    // The plan is filed under category 4 with Detail 0; the query for the file name below relies
    // on the same category.
    EXPECT_EQ(Count("documenten", "Client_Id = 603 and Cat = 4 and Detail = 0 and Deleted = 0"), 1);
    const QString bestand =
        coretest::CustomerValue("select Bestand from documenten where Client_Id = 603 and Cat = 4");
    ASSERT_TRUE(QFile::exists(ScratchDocument(bestand))) << bestand.toStdString();
    QProcess text;
    text.start("pdftotext", {ScratchDocument(bestand), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    // Finding the title in the extracted text shows that the file is a readable PDF of this
    // client's plan, not merely a file that exists.
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("Ondersteuningsplan (basis) Mila Jansen"));
}

}  // namespace
