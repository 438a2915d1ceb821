// The whole program, UWV re-integration: the start page's client dossier opens a UWV client's
// dossier, whose "Trajecten" page lists the client's trajectories; one is added by kind from the
// list's menu and opened on its page, the back button returns to the list, and a trajectory is
// deleted with its dossier tasks.
#include "app/tests/whole_program_fixture.h"
#include "clients/dossier/fr_uwv_dienst.h"
#include "platform/db/field.h"
#include "platform/office/docx_document.h"
#include "platform/office/tests/docx_fixture.h"
#include "platform/sys/documents.h"
#include "platform/ui/db_memo.h"
#include "uwv/fr_uwv_plan.h"
#include "uwv/fr_uwv_traject.h"
#include "uwv/fr_uwv_trajecten.h"
#include "uwv/fr_uwv_workflow.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Looked up afresh at each call, so a step's condition can ask for it while no dossier is open
// yet. A missing dossier gives null, and so does a member on product page 3 that is of another
// type, through the dynamic_cast.
TFrUWVDienst* Uwv() {
    return Dossier() ? dynamic_cast<TFrUWVDienst*>(Dossier()->Member(TFrClientDossier::ProductPage(3))) : nullptr;
}
// Null whenever Uwv() is null. A condition that may run early therefore tests List() before
// reading through it; steps that follow such a condition use it directly.
TFrUWVTrajecten* List() { return Uwv() ? Uwv()->FrUWVTrajecten1 : nullptr; }

using WholeProgramUwvTest = WholeProgramTest;

// Trajectory 70 gets a task and a logbook row of its own, and kind 6 gets activity 81, so that the
// counts after RunScript can tell what adding and deleting did to the related tables. The checks
// inside the steps report through d.Fail, those on the database wait until the script has run.
TEST_F(WholeProgramUwvTest, TheTrajectoriesPageAddsOpensAndDeletesATrajectory) {
    // Without invoices: an invoice another case made for trajectory 70 would keep it from being deleted.
    coretest::Databases::Get().customer->Exec(QStringLiteral(
        "delete from clienten; delete from lastclient; delete from zin; delete from uwv; delete from uwvtraject;"
        " delete from uwv_activiteit; delete from uwv_act; delete from clienthistory; delete from dossier_taken;"
        " delete from logboek; delete from factuur; delete from factreg;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pUWV, GebDatum) "
        "values (603, 'Ilse', 'Kok', 1, 1, '1980-05-04');"
        "insert into uwv (Client_Id, Verantw1_Id, Status) values (603, 5, 1);"
        "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind) values"
        " (70, 603, 0, 1, curdate() - interval 1 month, curdate() + interval 5 month);"
        "insert into uwv_activiteit (Ident, Traject, Nr, Oms) values (81, 6, 1, 'Gesprek werkgever');"
        "insert into dossier_taken (Client_Id, Product, Traject_Id, Nr) values (603, 3, 70, 1);"
        "insert into logboek (Client_Id, Product, Source_Id, Datum) values (603, 3, 70, curdate());"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 603, 3, now());"));
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    // The tests stand in this order because && stops at the first false one: Uwv() is dereferenced
    // for Started once it is known to exist.
    d.Step("the UWV dossier is shown", [] { return MainPage()->DossierPageShown() && Uwv() && Uwv()->Started; },
           [&d] {
               // The seeded lastclient row names product 3, so the dossier has to come up on that
               // product's page without a click. This is checked before SelectTab.
               if (Dossier()->ActivePage() != TFrClientDossier::ProductPage(3)) d.Fail("the dossier is not on the UWV service");
               Uwv()->SelectTab(Uwv()->TabIndicatie);
           });
    // Active() is asked before RecordCount(), so the count is taken from an open query. The one
    // record is the seeded trajectory 70.
    d.Step("the trajectories are listed",
           [] { return List() && List()->isVisible() && List()->QTrajecten->Active() && List()->QTrajecten->RecordCount() == 1; },
           [&d] {
               // The column is found by its field name, so the check does not depend on the order
               // of the columns. Kind 0 of the seeded row must appear as text.
               if (List()->TrajectGrid->CellText(0, List()->TrajectGrid->ColumnOfField("strTraject")) != "Naar Werk")
                   d.Fail("the trajectory's kind is not shown");
               // The signal is emitted directly in place of a right click. For a scroll area such
               // as the grid, Qt gives this position in viewport coordinates, hence the centre of
               // the viewport's rectangle.
               emit List()->TrajectGrid->customContextMenuRequested(List()->TrajectGrid->viewport()->rect().center());
           });
    // The entry for adding is itself a submenu, reached through its menuAction(). Choosing it
    // makes nothing yet; the next step waits until the submenu is visible.
    d.Step("the list's menu shows", [] { return List()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(List()->PopupMenu, List()->AddMenu->menuAction())) d.Fail("\"Traject  toevoegen\" not offered");
    });
    d.Step("the kinds are offered", [] { return List()->AddMenu->isVisible(); }, [&d] {
        // The action is found by its object name. Its 6 is the kind stored in uwvtraject.Traject,
        // as the count on Traject=6 below confirms.
        if (!ClickItem(List()->AddMenu, List()->AddMenu->findChild<QAction*>("Add6"))) d.Fail("\"Werkbehoud\" not offered");
    });
    // Both conditions are needed: the stack may already show the trajectory tab while the page on
    // it has not started, and the action reads the page's combo box.
    d.Step("the new trajectory is opened on its page",
           [] { return List()->pcTrajecten->currentWidget() == List()->TabTraject && List()->FrUWVTraject1->Started; },
           [&d] {
               TFrUWVTraject* page = List()->FrUWVTraject1;
               if (page->cbTraject->currentText() != "Werkbehoud") d.Fail("the page does not show the new kind");
               ProgramDriver::Click(*page, "BTerug");
           });
    // Two records are trajectory 70 and the one just added, so the list must have been refreshed
    // after the return from the page.
    d.Step("back on the list with both trajectories",
           [] { return List()->pcTrajecten->currentWidget() == List()->TabTrajecten && List()->QTrajecten->RecordCount() == 2; },
           [] {
               // Puts the list on the seeded trajectory before the menu opens. If the new
               // trajectory were the current record, the wrong one could be deleted, and the
               // checks on Ident=70 below would fail.
               List()->QTrajecten->Locate("Ident", 70);
               emit List()->TrajectGrid->customContextMenuRequested(List()->TrajectGrid->viewport()->rect().center());
           });
    d.Step("the list's menu shows again", [] { return List()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(List()->PopupMenu, List()->TrajectVerwijderen)) d.Fail("\"Traject verwijderen\" not offered");
    });
    d.OnMessage("UWV-traject Verwijderen?", "BYes");
    // The count going from two back to one shows that the deletion has been carried through before
    // the dossier is left.
    LeaveTheDossierAndStop(d, "one trajectory is left",
                           [] { return !QApplication::activeModalWidget() && List()->QTrajecten->RecordCount() == 1; });
    RunScript(d);
    // The test picks a kind and types nothing, so the product code '702' must have been filled in
    // by the program when it added the trajectory.
    EXPECT_EQ(Count("uwvtraject", "Client_Id=603 and Traject=6 and UWVProdCode='702'"), 1);
    EXPECT_EQ(Count("uwvtraject", "Ident=70"), 0);
    EXPECT_EQ(Count("dossier_taken", "Traject_Id=70"), 0);
    // The logbook row outlives its trajectory: it was seeded with Source_Id 70 and must now stand
    // at 0, whereas the dossier task counted above is really deleted.
    EXPECT_EQ(Count("logboek", "Client_Id=603 and Source_Id=0"), 1);
    // Adding a trajectory of kind 6 gives the client the activity defined for that kind. Source_Id
    // 81 points back to the seeded uwv_activiteit row.
    EXPECT_EQ(Count("uwv_act", "Client_Id=603 and Source_Id=81"), 1);
    EXPECT_EQ(Count("clienthistory", "Client_Id=603 and Omschrijving='Traject (Ref.nr.: 70) verwijderd.'"), 1);
}

// The workflow of the trajectory's page: a start invoice made from the decision step, the
// assignment ticked; leaving the page stores the step and derives the status.
TEST_F(WholeProgramUwvTest, TheWorkflowMakesTheStartInvoiceAndLeavingDerivesTheStatus) {
    // The seeded values return in the checks at the end: client organisation 3 from syspar on the
    // invoice, its debtor number 1020 in the invoice number, and the amount 1210 with 21% VAT as
    // the price of the invoice line.
    coretest::Databases::Get().customer->Exec(QStringLiteral(
        "delete from clienten; delete from lastclient; delete from zin; delete from uwv; delete from uwvtraject;"
        " delete from factuur; delete from factreg; delete from factnum_pool; delete from opdrachtgevers;"
        " delete from dossier_taken; delete from logboek;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Voorletters, Regio_Id, pUWV, GebDatum) "
        "values (603, 'Ilse', 'Kok', 'I.', 1, 1, '1980-05-04');"
        "insert into uwv (Client_Id, Verantw1_Id, Status) values (603, 5, 1);"
        "insert into opdrachtgevers (Ident, Naam, Adres, PostCode, Woonplaats, DebNr, Active) values"
        " (3, 'UWV Groningen', 'Postbus 9', '9700 AA', 'Groningen', 1020, 1);"
        "update syspar set UWVOpdr_Id = 3, `BTW%` = 21, FactJaar = 2, FactSep = '-', FactDigits = 4;"
        "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind, OrderNr,"
        " StartFactBedrag, UWVProdCode) values"
        " (70, 603, 0, 1, curdate() - interval 1 month, curdate() + interval 5 month, 'ORD-1', 1210, '601');"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 603, 3, now());"));
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the UWV dossier is shown", [] { return MainPage()->DossierPageShown() && Uwv() && Uwv()->Started; },
           [] { Uwv()->SelectTab(Uwv()->TabIndicatie); });
    d.Step("the trajectory is listed",
           [] { return List() && List()->isVisible() && List()->QTrajecten->Active() && List()->QTrajecten->RecordCount() == 1; },
           [] { emit List()->TrajectGrid->rowDoubleClicked(0); });
    // A widget is visible in Qt only if its parents are too, so this one test on the decision
    // panel also proves that the list has given way to the trajectory's page.
    d.Step("the page shows the workflow with the decision step unfolded",
           [] { return List()->FrUWVTraject1->Started && List()->FrUWVTraject1->FrUWVWorkFlow1->PBeschikking->isVisible(); },
           [&d] {
               TFrUWVWorkFlow* wf = List()->FrUWVTraject1->FrUWVWorkFlow1;
               // The tick comes from Beschikking = 1 in the seeded row; nothing in this test sets
               // it.
               if (!wf->cbBeschikking->isChecked()) d.Fail("the decision step is not ticked");
               // The choice with value 1 is "Ja". Clicking it asks for the invoice and leads to
               // the question answered below.
               if (!ProgramDriver::Click(*wf, "rgStartFact_1")) d.Fail("no start invoice choice");
           });
    // The amount is the seeded StartFactBedrag of 1210 in Dutch notation, VAT included.
    d.OnMessage("De UWV re-integratie startfactuur genereren (Bedrag = € 1.210,00) ?", "BYes");
    // Waits for the invoice row as well as for the message to be gone, so that the choice is read
    // after the invoice has been stored.
    d.Step("the start invoice is made", [] { return !QApplication::activeModalWidget() && Count("factuur", "Traject_Id=70") == 1; },
           [&d] {
               TFrUWVWorkFlow* wf = List()->FrUWVTraject1->FrUWVWorkFlow1;
               if (wf->rgStartFact->Value() != 1) d.Fail("the start invoice does not show \"Ja\"");
               if (!ProgramDriver::Click(*wf, "cbOpdracht")) d.Fail("no assignment step");
           });
    // The document is declined, yet Opdracht=1 is expected at the end: the step stays ticked
    // without a saved document.
    d.OnMessage("Document Opdracht Naar Werk opslaan?", "BNo");
    d.Step("the assignment is ticked", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*List()->FrUWVTraject1, "BTerug"); });
    LeaveTheDossierAndStop(d, "back on the list",
                           [] { return List()->pcTrajecten->currentWidget() == List()->TabTrajecten; });
    RunScript(d);
    // The front part of the number is left open by the pattern, and its end must be the debtor
    // number 1020. Status was not seeded, so the 3 was worked out by the program.
    EXPECT_EQ(Count("uwvtraject", "Ident=70 and StartFact=1 and StartFactNr like '%/1020' and Opdracht=1 and Status=3"), 1);
    // The line holds the price without VAT: 1210 / 1.21 = 1000.
    EXPECT_EQ(Count("factreg", "Aantal=1 and Prijs=1000"), 1);
    EXPECT_EQ(Count("factuur", "Opdr_Id=3 and Product=3 and Client_Id=603 and Naam='UWV Groningen'"), 1);
}

// The whole program, the re-integration plan: the trajectory's "Re-integratieplan" tab takes an
// answer, its print button fills the assessment template fetched from the file server, the
// logged-in responsible employee signs with the stored signature, and the plan is filed as a
// document of the trajectory on the file server.
class WholeProgramUwvPlanTest : public WholeProgramFileServerTest {
protected:
    void SetUp() override {
        WholeProgramFileServerTest::SetUp();
        // A skip or fatal failure in the base SetUp ends that function but not this one, so it has
        // to be asked for here. Otherwise the rest would run without a usable file server.
        if (IsSkipped() || HasFatalFailure()) return;
        using testsupport::Env;
        // getpwnam gives null for an unknown account. The user and group ids are needed because
        // this process creates the folders, while the program reaches them through the SFTP
        // account.
        const passwd* pw = ::getpwnam(Env("ORVAT_SFTP_USER").toUtf8().constData());
        ASSERT_NE(pw, nullptr);
        // Parent and child are both listed so that both change owner: mkpath on the deeper path
        // would create the two at once, but chown touches just the path it is given. Handing a
        // folder to another user normally needs root rights.
        for (const char* dir : {"/accounts/common", "/accounts/common/documents"}) {
            const QString path = Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + dir;
            ASSERT_TRUE(QDir().mkpath(path));
            ASSERT_EQ(::chown(path.toUtf8().constData(), pw->pw_uid, pw->pw_gid), 0);
        }
        // The assessment plan template: 32 text fields.
        QByteArray body;
        // The fields are named Tekst1 to Tekst32 and follow each other in that order, so the field
        // numbers read back at the end of the test are the numbers used here.
        for (int n = 1; n <= 32; ++n)
            body += "<w:p>" + docxtest::R("Veld " + QByteArray::number(n) + ": ") + docxtest::TextField("Tekst" + QByteArray::number(n)) +
                    "</w:p>";
        ASSERT_TRUE(local_.isValid());
        // The file name must equal Bestand in the templates row inserted below, which is how the
        // program can find it. The row's DocName is a different name, the one the opened copy
        // carries.
        const QString tpl = Env("ORVAT_SFTP_ROOT") + "/" + scratch_ + "/accounts/common/documents/tpl_plan_assessment.docx";
        ASSERT_TRUE(docxtest::WriteBody(tpl, body));
        // Detailed enough to count as a stored signature (more than 500 bytes).
        QImage sign(120, 40, QImage::Format_RGB32);
        // The three channels follow different formulas, so neighbouring pixels differ and PNG
        // cannot shrink the picture to a few bytes. At x = 10, y = 3 the colour is (403 % 256, 30,
        // 10 ^ 3) = (147, 30, 9).
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x) sign.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
        QByteArray png;
        // The buffer writes into png through the pointer, so png has to be declared first and
        // outlive it.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        sign.save(&buffer, "PNG");
        // Employee 5 is the responsible one in uwv, the one in lastclient and the owner of the
        // signature inserted below. The three have to stay the same person for the signing to
        // work.
        coretest::Databases::Get().customer->Exec(QStringLiteral(
            "delete from clienten; delete from lastclient; delete from zin; delete from uwv; delete from uwvtraject;"
            " delete from documenten; delete from templates; delete from medewerkersign;"
            "insert into clienten (Ident, Voorletters, Roepnaam, AchterNaam, Regio_Id, pUWV, GebDatum) "
            "values (604, 'S.', 'Sanne', 'Mol', 1, 1, '1985-02-03');"
            "insert into uwv (Client_Id, Verantw1_Id, Status) values (604, 5, 1);"
            "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind, IndicatieTijd)"
            " values (71, 604, 4, 1, curdate() - interval 1 month, curdate() + interval 5 month, 3);"
            "insert into templates (Ident, DocName, Bestand) values (12, 'Re-integratieplan assessment.docx',"
            " 'tpl_plan_assessment.docx');"
            "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 604, 3, now());"));
        // The picture goes in as a hexadecimal literal, x'...', which MySQL reads as raw bytes, so
        // nothing in the PNG data needs escaping.
        coretest::Databases::Get().customer->Exec(
            QString("insert into medewerkersign (Medw_Id, HandTekening) values (5, x'%1')").arg(QString::fromLatin1(png.toHex())));
        // Takes the place of the desktop's own viewer: the path is noted in opened_ and true is
        // returned as if the document had been shown. The function holds a pointer to this
        // fixture.
        sys::SetDocumentOpener([this](const QUrl& url) {
            opened_ << url.toLocalFile();
            return true;
        });
    }
    // The opener is cleared first because it points to this fixture and must not be called once
    // the fixture is gone. GoogleTest also calls TearDown after a SetUp that stopped early, and
    // then clearing does no harm.
    void TearDown() override {
        sys::SetDocumentOpener(nullptr);
        WholeProgramFileServerTest::TearDown();
    }
    QTemporaryDir local_;
    QStringList opened_;
};

// The answer typed on the tab is followed to its two destinations: the R_WerkSit column of the
// trajectory and field 14 of the filed document. The document is therefore read back from the
// server's folder once the script has ended.
TEST_F(WholeProgramUwvPlanTest, ThePlanTabPrintsSignsAndFilesThePlan) {
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the UWV dossier is shown", [] { return MainPage()->DossierPageShown() && Uwv() && Uwv()->Started; },
           [] { Uwv()->SelectTab(Uwv()->TabIndicatie); });
    d.Step("the trajectory is listed", [] { return List() && List()->isVisible() && List()->QTrajecten->RecordCount() == 1; },
           [] { List()->OpenTraject(); });
    d.Step("the trajectory page shows its plan tab",
           [] { return List()->FrUWVTraject1->Started; },
           [&d] {
               TFrUWVTraject* page = List()->FrUWVTraject1;
               // isTabVisible tells whether the tab is offered at all, also when another page is
               // in front. Kind 4, seeded for trajectory 71, must offer both the plan and the end
               // report.
               if (!page->pcTraject->isTabVisible(page->pcTraject->indexOf(page->TabPlan))) d.Fail("no plan tab");
               if (!page->pcTraject->isTabVisible(page->pcTraject->indexOf(page->TabEind))) d.Fail("no end report tab");
               page->pcTraject->setCurrentWidget(page->TabPlan);
           });
    d.Step("the plan answers are open", [] { return List()->FrUWVTraject1->FrUWVPlanReports1->QTraject->Active(); }, [&d] {
        TFrUWVPlanReports* plan = List()->FrUWVTraject1->FrUWVPlanReports1;
        // The questions depend on the kind of trajectory. One that must be there and one that must
        // not are tested together, so a page that shows everything fails as well.
        if (!plan->Shows("R_WerkSit") || plan->Shows("R_Activiteiten")) d.Fail("not the assessment's questions");
        auto* memo = qobject_cast<ui::DBMemo*>(plan->Control("R_WerkSit"));
        // qobject_cast gives null for a missing control and for one of another type. The return
        // keeps the lines below from using it.
        if (!memo) return d.Fail("no work-situation answer");
        memo->setFocus();
        memo->setPlainText("Drie weken meelopen in de keuken.");
        plan->BPrint->click();
    });
    d.OnMessage("Wil je zelf het formulier digitaal ondertekenen?", "BYes");
    // Refusing here leaves the employee's stored signature as the only one, so the script needs no
    // step in which the client signs.
    d.OnMessage("Wil je het formulier door de cliënt digitaal laten ondertekenen?", "BNo");
    d.OnMessage("Het re-integratieplan opslaan in orvat en afsluiten?", "BYes");
    // The window is accepted as it comes up. The category, detail and master numbers checked at
    // the end are thus the program's own proposals.
    d.OnWindow("TFEditDoc", [](QWidget& w) { ProgramDriver::Click(w, "BOK"); });
    d.Step("the plan is filed and listed with the trajectory's documents",
           [] { return !QApplication::activeModalWidget() && Count("documenten", "Cat = 92") == 1; },
           [] {
               TFrUWVTraject* page = List()->FrUWVTraject1;
               page->pcTraject->setCurrentWidget(page->TabDocumenten);
           });
    d.Step("the documents tab lists it", [] { return List()->FrUWVTraject1->QDocs->RecordCount() == 1; },
           [] { ProgramDriver::Click(*List()->FrUWVTraject1, "BTerug"); });
    LeaveTheDossierAndStop(d, "back on the list",
                           [] { return List()->pcTrajecten->currentWidget() == List()->TabTrajecten; });
    RunScript(d);
    EXPECT_EQ(coretest::CustomerValue("select R_WerkSit from uwvtraject where Ident = 71"), "Drie weken meelopen in de keuken.");
    // An ASSERT, since the file name read next makes sense only if exactly one such document was
    // filed. MasterId 71 ties it to the trajectory.
    ASSERT_EQ(Count("documenten", "Client_Id = 604 and MasterId = 71 and MasterType = 3 and Cat = 92 and Detail = 3"), 1);
    const QString bestand = coretest::CustomerValue("select Bestand from documenten where Cat = 92");
    office::Document filed;
    filed.Open(ScratchDocument(bestand));
    // Filling must leave the 32 fields of the template in place, or the numbers used below would
    // point to other fields.
    ASSERT_EQ(filed.FormFieldCount(), 32);
    // The name is built from the initials and the surname; the first name 'Sanne' must not appear
    // in it.
    EXPECT_EQ(filed.FormFieldText(1), "S. Mol");
    EXPECT_EQ(filed.FormFieldText(14), "Drie weken meelopen in de keuken.");
    EXPECT_EQ(filed.FormFieldText(28), "Datum: " + QDate::currentDate().toString("dd-MM-yyyy"));
    EXPECT_EQ(filed.FormFieldText(29), "S. Mol");
    // Shown once through the document opener, from the session's working folder.
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_TRUE(opened_[0].endsWith("Re-integratieplan assessment.docx")) << opened_[0].toStdString();
}

}  // namespace
