// The whole program, invoice runs: the job-coaching list's "Genereer Job factuur voor
// geselecteerde cliënt" invoices the client's March hours; on the tab "Facturering" the invoice
// is credited, which releases its hours, and "Navigeer naar debitfactuur" goes back to it; the
// contract list's "Genereer alle contract facturen" invoices a monthly amount and hours, and
// "Factuur laten ondertekenen door de client en printen" lists the client's invoice of hours.
#include "app/tests/whole_program_fixture.h"

#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/fr_diensten.h"
#include "core/data/rights.h"
#include "core/ui/sel_dates.h"
#include "invoicing/con_gen_fact.h"
#include "invoicing/con_sign_fact.h"
#include "invoicing/fr_facturen.h"
#include "invoicing/fr_facturering.h"
#include "invoicing/job_gen_fact.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"

#include <QDateEdit>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

TFrDiensten* RunsServices() { return FMain ? FMain->findChild<TFrDiensten*>() : nullptr; }
// The open invoices of the invoicing page, or null while that page does not exist, which lets
// conditions poll it.
TFrFacturen* RunsOpenList() {
    auto* page = FMain ? FMain->findChild<TFrFacturering*>() : nullptr;
    return page ? page->FrFacturen1 : nullptr;
}

// The service list of the product shown, its client current and its menu item clicked.
void RunsListItem(ProgramDriver& d, int product, int client, const char* item) {
    // List(product) is part of the condition, so the action and the menu step after it can use the
    // list without asking again.
    d.Step(QString("the list of service %1 is ready").arg(product),
           [product] { return RunsServices() && RunsServices()->isVisible() && RunsServices()->List(product); },
           [&d, product, client] {
               TFrDienstClienten* list = RunsServices()->List(product);
               // The list's parent is its page in the pager. It is brought to the front first, so
               // that the menu opens on a visible grid.
               RunsServices()->PageControl->SetCurrentPage(list->parentWidget());
               // Locate also makes the client the current record, which is the one the menu item
               // works on.
               if (!list->QClients->Locate("clIdent", client)) d.Fail(QString("client %1 is not listed").arg(client));
               OpenGridMenu(list->DBGrid1, list->PopupMenu);
           });
    d.Step(QString("the menu of service %1 shows").arg(product),
           [product] { return RunsServices()->List(product)->PopupMenu->isVisible(); }, [&d, product, item] {
               QMenu* menu = RunsServices()->List(product)->PopupMenu;
               if (!ClickItem(menu, menu->findChild<QAction*>(QLatin1String(item)))) {
                   d.Fail(QString("\"%1\" not offered").arg(QLatin1String(item)));
                   menu->hide();
               }
           });
}

// The item is a pointer to member because the list it belongs to exists only when the script
// plays. The caller's condition says when the list is ready and may check the amounts shown at the
// same time.
void RunsInvoiceItem(ProgramDriver& d, QAction* TFrFacturen::*item, const QString& what, ProgramDriver::Condition ready) {
    d.Step(what + ": the list is ready", std::move(ready),
           [] { OpenGridMenu(RunsOpenList()->FactGrid, RunsOpenList()->PopupMenu); });
    d.Step(what + ": the menu shows", [] { return RunsOpenList()->PopupMenu->isVisible(); }, [&d, item, what] {
        if (!ClickItem(RunsOpenList()->PopupMenu, RunsOpenList()->*item)) {
            d.Fail("\"" + what + "\" not offered");
            // The popup is closed after a failed click, or it would go on catching the input meant
            // for the windows behind it.
            RunsOpenList()->PopupMenu->hide();
        }
    });
}

using WholeProgramInvoiceRunsTest = WholeProgramTest;

// The hours of client 921 are invoiced, credited and released; then client 931 is invoiced for
// hours and for a monthly amount. Both runs cover March 2025.
TEST_F(WholeProgramInvoiceRunsTest, TheRunsInvoiceAPeriodAndTheListCreditsAndSigns) {
    // Client 921 has 7:20 and 2 hours at 62.50. Client 931 has 3 hours under contract 952 at 48,
    // and contract 953 with a budget of 850 that starts on 10 March. The commissioners are not
    // emptied here, so 911 is updated if it exists. The %1 is the current year, %2 the right to
    // the invoicing tab.
    coretest::Databases::Get().customer->Exec(QString(
        "delete from factuur; delete from factreg; delete from fact_log; delete from factnum_pool; delete from logboek;"
        "delete from indhistory; delete from job; delete from pgb;"
        "delete from clienten where Ident in (921, 931);"
        "insert into opdrachtgevers (Ident, Naam, Adres, PostCode, Woonplaats, DebNr, Active) values"
        " (911, 'Gemeente Emmen', 'Raadhuisplein 1', '7811 AP', 'Emmen', 4711, 1)"
        " on duplicate key update Naam = values(Naam), DebNr = values(DebNr), Active = 1;"
        "update syspar set FactJaar = 2, FactSep = '-', FactDigits = 4, FactNum = 70, `BTW%` = 21, FactNumYear = %1;"
        "insert ignore into rechten (Ident, Oms) values (%2, 'Facturering'), (25, 'Contract facturen'),"
        " (28, 'Job facturen');"
        "insert ignore into rol_rechten (Rol_Id, Rechten_Id) values (3, %2), (3, 25), (3, 28);"
        "insert into clienten (Ident, Roepnaam, AchterNaam, BSN, Regio_Id, pJob, pPGB) values"
        " (921, 'Kees', 'Aalders', '123456782', 1, 1, 0), (931, 'Lies', 'Aarts', '234567891', 1, 0, 1);"
        "insert into job (Client_Id, Verantw1_Id, Status) values (921, 5, 3);"
        "insert into pgb (Client_Id, Verantw1_Id, Status) values (931, 5, 3);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, ContractType, IndType, Eh, Opdr_Id, BeginDate, EndDate,"
        " UurTarief, Budget, DebNr) values"
        " (951, 921, 2, 0, 0, 1, 911, '2025-01-01', '2025-12-31', 62.50, 0, 0),"
        " (952, 931, 1, 0, 0, 1, 911, '2025-01-01', '2025-12-31', 48, 0, 6001),"
        " (953, 931, 1, 0, 1, 1, 911, '2025-03-10', '2025-12-31', 0, 850, 6001);"
        "insert into logboek (Ident, Client_Id, Product, Datum, Tijd, Uren, Gedeclareerd) values"
        " (961, 921, 2, '2025-03-04', '09:00', 7.333333, 0), (962, 921, 2, '2025-03-31', '13:00', 2, 0),"
        " (963, 931, 1, '2025-03-30', '10:00', 3, 0);")
                                                  .arg(QDate::currentDate().year())
                                                  .arg(Recht::TabFacturering));
    ProgramDriver d;
    FirstStart(d);

    // The job-coaching run for the client.
    OpenMainTab(d, "TabDiensten", "the services tab");
    RunsListItem(d, 2, 921, "GenereerJobfacturen1");
    // The name in the caption shows that the run was opened for the located client.
    d.OnWindow("FJobGenFact", [&d](QWidget& w) {
        if (w.windowTitle() != "Genereer Job declaratie: Aalders, Kees") d.Fail("the caption is " + w.windowTitle());
        // The period takes in both entries of client 921; the second is on 31 March, so the last
        // day has to count too.
        FJobGenFact->FrSelDates1->SetDate(QDate(2025, 3, 1), QDate(2025, 3, 31));
        ProgramDriver::Click(w, "BOK");
    });
    // The run reports its success in a message, which must be answered before the next step can
    // find no modal window.
    d.OnMessage(invoicerun::kSucceeded);
    // The table was emptied before, so the two rows stand for the two entries, 961 and 962.
    d.Step("the hours are invoiced", [] { return !QApplication::activeModalWidget() && Count("fact_log") == 2; },
           [&d] { ClickMainTab(d, "TabFacturering", "the invoicing tab"); });

    // Credited on the open list, then back to the invoice.
    RunsInvoiceItem(d, &TFrFacturen::Creditfactuurmaken1, "Creditfactuur maken", [&d] {
        TFrFacturen* l = RunsOpenList();
        if (!l || !l->isVisible() || !l->QFact->Active() || l->QFact->RecordCount() != 1) return false;
        // 7:20 at 62,50 priced by its minutes (458,33) and 2 hours.
        if (l->LBedragEx->text() != "583,33") d.Fail("the amount excl. VAT is " + l->LBedragEx->text());
        // A wrong amount is reported by Fail, yet the condition still returns true: waiting longer
        // would not change the amount.
        return true;
    });
    // Crediting asks first. The answer is placed before the next menu step, which waits until the
    // question is gone.
    d.OnMessage(TFrFacturen::kCreditQuestion, "BYes");
    RunsInvoiceItem(d, &TFrFacturen::NavDebit1, "Navigeer naar debitfactuur", [&d] {
        TFrFacturen* l = RunsOpenList();
        // Two records are the invoice and its credit. The list needs no null check here, as the
        // step before already worked with it.
        if (QApplication::activeModalWidget() || l->QFact->RecordCount() != 2) return false;
        // Debit_Id is 0 on an ordinary invoice and refers to the credited one on a credit invoice.
        // The credit must be the current record, because the navigation starts from it.
        if (l->QFact->FieldByName("Debit_Id").AsInteger() == 0) d.Fail("the credit invoice is not current");
        if (l->LBedragEx->text() != "-583,33") d.Fail("the credit is " + l->LBedragEx->text());
        // Entries 961 and 962 were marked by the run, and crediting has to clear both marks so
        // that the hours can be invoiced again.
        if (Count("logboek", "Product = 2 and Gedeclareerd = 1") != 0) d.Fail("the credited hours are still marked");
        return true;
    });
    // A Debit_Id of 0 on the current record shows that the navigation arrived at the original
    // invoice. The menu has to be closed as well before a main tab is clicked.
    d.Step("the invoice is current again",
           [] { return !RunsOpenList()->PopupMenu->isVisible() && RunsOpenList()->QFact->FieldByName("Debit_Id").AsInteger() == 0; },
           [&d] { ClickMainTab(d, "TabDiensten", "the services tab"); });

    // The contract run for all clients and the client's signing window.
    RunsListItem(d, 1, 931, "GenereerPGBfacturen1");
    // The same month as the job run: it holds the 3 hours of 30 March and overlaps contract 953,
    // which starts on the 10th.
    d.OnWindow("FConGenFact", [](QWidget& w) {
        FConGenFact->VanDate->setDate(QDate(2025, 3, 1));
        FConGenFact->TotDate->setDate(QDate(2025, 3, 31));
        ProgramDriver::Click(w, "BOK");
    });
    d.OnMessage(invoicerun::kSucceeded);
    // One invoice is for the hours of contract 952 and one for the monthly amount of 953. The
    // filter on product 1 leaves out the job invoice and its credit.
    d.Step("the contract invoices are made", [] { return !QApplication::activeModalWidget() && Count("factuur", "Product = 1") == 2; },
           [] {});
    RunsListItem(d, 1, 931, "Factuurondertekenen1");
    d.OnWindow("FConSignFact", [&d](QWidget& w) {
        // Of the client's two invoices only the one of hours is to be signed; the monthly one must
        // not be listed.
        if (FConSignFact->QFact->RecordCount() != 1) d.Fail("the signing window does not list the one invoice of hours");
        ProgramDriver::Click(w, "BClose");
    });
    StopWhenTheDialogsAreClosed(d);

    RunScript(d);
    // The invoice starts at the later of two dates: the period begins on 1 March but contract 953
    // on 10 March, so DateVan is the 10th.
    EXPECT_EQ(Count("factuur", "Product = 1 and Traject_Id = 953 and DateVan = '2025-03-10'"), 1);
    // This invoice was not credited, so its entry stays marked as invoiced.
    EXPECT_EQ(Count("logboek", "Ident = 963 and Gedeclareerd = 1"), 1);
}

}  // namespace
