// The whole program, UWV jobcoaching: the start page's client dossier opens a jobcoaching
// client's dossier, whose "Trajecten" page lists the client's trajectory; it is opened on its
// page, where the first-period invoice is made from the portal registrations and removed again.
#include "app/tests/whole_program_fixture.h"
#include "clients/dossier/fr_uwv_job_dienst.h"
#include "platform/db/query.h"
#include "uwv/fr_uwv_job_traject.h"
#include "uwv/fr_uwv_job_trajecten.h"
#include "uwv/fr_uwv_workflow.h"

#include <QRadioButton>
#include <QStackedWidget>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Gives null without a dossier or when the member on product page 5 is of another type, so the
// conditions below can call it from the start.
TFrUWVJobDienst* Job() {
    return Dossier() ? dynamic_cast<TFrUWVJobDienst*>(Dossier()->Member(TFrClientDossier::ProductPage(5))) : nullptr;
}
TFrUWVJobTrajecten* WholeProgramUwvjobTestList() { return Job() ? Job()->FrUWVJobTrajecten1 : nullptr; }
// Passes on the null of the two functions before it. Steps that run after the trajectory has been
// listed dereference the result without a test.
TFrUWVJobTraject* WholeProgramUwvjobTestPage() { return WholeProgramUwvjobTestList() ? WholeProgramUwvjobTestList()->FrUWVJobTraject1 : nullptr; }

using WholeProgramUwvJobTest = WholeProgramTest;

// The invoice is made and then taken back in one run, so the checks after RunScript look for the
// state from before: no invoice, no lines, and registrations that are free again.
TEST_F(WholeProgramUwvJobTest, TheDossierListsATrajectoryWhosePageMakesAndRemovesAnInvoice) {
    // The amounts in the messages follow from these rows. Two registrations of 3 hours make 6,
    // Factuur1Uren allows 5, and the rate for product 5 is 60, so 5 x 60 = 300 is invoiced and 1
    // hour is left over. Both registrations lie inside the period of the first invoice, which runs
    // from a month ago until today.
    coretest::Databases::Get().customer->Exec(QStringLiteral(
        "delete from clienten; delete from lastclient; delete from uwvjob; delete from uwvjobtraject; delete from logboek;"
        " delete from factuur; delete from factreg; delete from fact_log; delete from factnum_pool;"
        " delete from opdrachtgevers; delete from product_tarief; delete from dossier_taken;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Voorletters, Regio_Id, pUWVJob, GebDatum) "
        "values (605, 'Mila', 'Smit', 'M.', 1, 1, '1990-06-07');"
        "insert into uwvjob (Client_Id, Verantw1_Id, Status) values (605, 5, 3);"
        "insert into opdrachtgevers (Ident, Naam, Adres, PostCode, Woonplaats, DebNr, Active) values"
        " (3, 'UWV Groningen', 'Postbus 9', '9700 AA', 'Groningen', 1020, 1);"
        "update syspar set UWVOpdr_Id = 3, `BTW%` = 21, FactJaar = 2, FactSep = '-', FactDigits = 4;"
        "insert into product_tarief (Product, StartDatum, Tarief) values (5, '2020-01-01', 60);"
        "insert into uwvjobtraject (Ident, Client_Id, Traject, Status, Opdr_Id, Beschikking, BeschikkingStart, BeschikkingEind,"
        " InAanvraag, OrderNr, UWVProdCode, Factuur1Uren, Fact1VanDate, Fact1TotDate) values"
        " (80, 605, 0, 3, 3, 1, curdate() - interval 1 month, curdate() + interval 5 month, 1, 'ORD-80', 'JC01', 5,"
        " curdate() - interval 1 month, curdate());"
        "insert into logboek (Client_Id, Product, Source_Id, Type, Datum, Uren) values"
        " (605, 5, 80, 1, curdate() - interval 10 day, 3), (605, 5, 80, 1, curdate() - interval 3 day, 3);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 605, 5, now());"));
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the UWV jobcoaching dossier is shown", [] { return MainPage()->DossierPageShown() && Job() && Job()->Started; },
           [&d] {
               if (Dossier()->ActivePage() != TFrClientDossier::ProductPage(5)) d.Fail("the dossier is not on UWV jobcoaching");
               Job()->SelectTab(Job()->TabIndicatie);
           });
    d.Step("the trajectory is listed",
           [] { return WholeProgramUwvjobTestList() && WholeProgramUwvjobTestList()->isVisible() && WholeProgramUwvjobTestList()->QTrajecten->Active() && WholeProgramUwvjobTestList()->QTrajecten->RecordCount() == 1; },
           [&d] {
               // Status 3 of the seeded trajectory must be shown as text, not as a number.
               if (WholeProgramUwvjobTestList()->TrajectGrid->CellText(0, WholeProgramUwvjobTestList()->TrajectGrid->ColumnOfField("strStatus")) != "Beschikking")
                   d.Fail("the trajectory's status is not shown");
               emit WholeProgramUwvjobTestList()->TrajectGrid->rowDoubleClicked(0);
           });
    d.Step("the page shows the decision step with its invoices",
           [] { return WholeProgramUwvjobTestPage()->Started && WholeProgramUwvjobTestPage()->PBeschikking->isVisible(); },
           [&d] {
               if (WholeProgramUwvjobTestList()->pcTrajecten->currentWidget() != WholeProgramUwvjobTestList()->TabTraject) d.Fail("not on the trajectory page");
               // The button for value 1, "Ja", starts the making of the invoice; the one ending in
               // 0 is used further on to undo it.
               if (!ProgramDriver::Click(*WholeProgramUwvjobTestPage(), "rgFact1_1")) d.Fail("no first-period invoice choice");
           });
    d.OnMessage("De UWV job coaching 1st periodefactuur genereren?", "BYes");
    // The 1,00 is the 6 registered hours less the 5 allowed. The message comes between the
    // question and the result and does not stop the invoice.
    d.OnMessage("Er zijn in deze periode 1,00 uren te veel geregistreed. Deze uren mogen niet gefactureerd worden.");
    d.OnMessage("De UWV job coaching 1st periodefactuur met een bedrag van € 300,00 is gegenereerd.");
    d.Step("the invoice is made",
           [] { return !QApplication::activeModalWidget() && Count("factuur", "Traject_Id = 80 and Product = 5") == 1; },
           [&d] {
               if (WholeProgramUwvjobTestPage()->rgFact1->Value() != 1) d.Fail("the invoice does not show \"Ja\"");
               if (WholeProgramUwvjobTestPage()->LFact1Bedrag->text() != "300,00") d.Fail("the amount is not shown");
               // Both registrations are marked as declared, although only 5 of their 6 hours are
               // invoiced: the mark goes by registration, not by hour.
               if (Count("logboek", "Gedeclareerd = 1") != 2) d.Fail("the registrations are not marked");
               if (!ProgramDriver::Click(*WholeProgramUwvjobTestPage(), "rgFact1_0")) d.Fail("no \"Nee\" to remove it");
           });
    d.OnMessage("Wil je de gegenereerde factuur uit dit traject verwijderen ?", "BYes");
    // The text breaks off before the invoice number, which is not known until the program has
    // drawn it. Yes to both questions removes the invoice from the trajectory and also from the
    // invoice table.
    d.OnMessage("De UWV job coaching 1st periodefactuur ook verwijderen uit het facturen overzicht (Factuurnr = ", "BYes");
    // Without a condition the whole table is counted. That works because the test emptied it at
    // the start.
    d.Step("the invoice is removed", [] { return !QApplication::activeModalWidget() && Count("factuur") == 0; },
           [] { ProgramDriver::Click(*WholeProgramUwvjobTestPage(), "BTerug"); });
    LeaveTheDossierAndStop(d, "back on the list", [] { return WholeProgramUwvjobTestList()->pcTrajecten->currentWidget() == WholeProgramUwvjobTestList()->TabTrajecten; });
    RunScript(d);
    // Both registrations must be released, including the one that held the hour too many, so that
    // they can be invoiced again.
    EXPECT_EQ(Count("logboek", "Gedeclareerd = 0 and NotDeclared = 0"), 2);
    // The invoice's mark, number and amount are cleared, while the status stays at 3 because the
    // decision itself has not been withdrawn.
    EXPECT_EQ(Count("uwvjobtraject", "Ident = 80 and Factuur1 = 0 and Factuur1Nr = '' and Factuur1Bedrag = 0 and Status = 3"), 1);
    EXPECT_EQ(Count("factreg"), 0);
    // Main_Opdr_Id was not seeded in uwvjob, so the program has set it during the run. The 3 is
    // the organisation that both the trajectory and syspar name.
    EXPECT_EQ(Count("uwvjob", "Client_Id = 605 and Main_Opdr_Id = 3"), 1);
}

}  // namespace
