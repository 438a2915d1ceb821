// The invoice overviews on MariaDB through the report's text dump: which invoices each list
// takes (the period on the invoice date), the amounts from the invoice amount function, credit
// invoices, the groups per service with their subtotals, and the chooser.
#include "invoicing/fact_layout.h"

#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "core/ui/sel_dates.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/test_env.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

namespace drive = ui::drive;

class FactLayoutTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from factuur; delete from factreg; delete from regios; delete from groep_regios;"
            "update syspar set BdrNaam = 'Zorggroep Drenthe';"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into factuur (Ident, Regio_Id, Product, FactNum, FactDate, Naam, Woonplaats, `BTW%`, Betaald, BetBedrag,"
            " BetDate, Tegen_Rek, Debit_Id) values"
            // Dated in January, paid in March.
            " (1, 1, 99, '25-0001', '2025-01-15', 'Gemeente Assen', 'Assen', 21, 1, 295.75, '2025-03-10', 'NL01BANK0001', 0),"
            " (2, 1, 0, '25-0002', '2025-01-31', 'Gemeente Emmen', 'Emmen', 21, 0, 0, '2000-01-01', '', 0),"
            // A credit of the first.
            " (3, 1, 99, 'C25-0003', '2025-01-20', 'Gemeente Assen', 'Assen', 21, 1, -60.50, '2025-01-25', '', 1),"
            " (4, 1, 99, '25-0004', '2025-03-03', 'Gemeente Assen', 'Assen', 21, 1, 12.10, '2025-03-04', '', 0),"
            // Without lines.
            " (5, 1, 1, '25-0005', '2025-01-10', 'P. Jansen', 'Dorp', 21, 0, 0, '2000-01-01', '', 0),"
            // Another region, outside the user's.
            " (6, 2, 99, '25-0006', '2025-01-12', 'Gemeente Zuid', 'Zuid', 21, 0, 0, '2000-01-01', '', 0);"
            "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values"
            " (1, 1, 7.3333, 33.33, 'a'), (2, 1, 1, 100, 'b'), (3, 1, 1, -50, 'c'), (4, 1, 1, 10, 'd'), (6, 1, 1, 999, 'e');");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FUser->UserData.RegioId = 1;
        FUser->UserData.GroepId = 5;
        FSettings->FirstInit(Host());
        FSettings->Init();
        delete FObj_Regio;
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Reset();
        FObj_Regio->Init();
        // All accessible regions.
        FObj_Regio->SetIndex(0);
    }
    void TearDown() override {
        delete FObj_Regio;
        FObj_Regio = nullptr;
        delete FFactLayout;
        FFactLayout = nullptr;
        CoreDbTest::TearDown();
    }
    static QString Dump(TFFactOverzichtRep& rep, const QDate& van = {}, const QDate& tot = {}) {
        rep.Prepare(van, tot);
        return rep.QuickRep1().Generate()->TextDump();
    }
};

// Each list takes its invoices and sums them with the invoice amounts: the open list regardless
// of a period, the paid list by invoice date (January's invoice paid in March is in January's),
// a credit invoice lowering the totals, an invoice without lines at 0,00.
TEST_F(FactLayoutTest, EachListTakesItsInvoicesAndTotals) {
    const QDate jan1(2025, 1, 1), jan31(2025, 1, 31), mar1(2025, 3, 1), mar31(2025, 3, 31);
    struct Case {
        const char* what;
        TFFactOverzichtRep::Kind kind;
        QDate van, tot;
        QStringList present, absent;
    };
    const Case cases[] = {
        {"open", TFFactOverzichtRep::Kind::Open, {}, {},
         {"Openstaande facturenlijst", "25-0002 | Gemeente Emmen | Emmen | 31-01-2025 | 121,00 | 0,00",
          "25-0005 | P. Jansen | Dorp | 10-01-2025 | 0,00 | 0,00", "121,00 | 0,00"},
         {"25-0001", "25-0004", "25-0006", "Periode:"}},
        {"paid in January", TFFactOverzichtRep::Kind::Voldaan, jan1, jan31,
         {"Facturenlijst voldaan", "Periode: | van 01-01-2025 t/m 31-01-2025",
          "25-0001 | Gemeente Assen | Assen | 15-01-2025 | 244,42 | 51,33 | 295,75 | 295,75 | NL01BANK0001",
          "C25-0003 | Gemeente Assen | Assen | 20-01-2025 | -50,00 | -10,50 | -60,50 | -60,50",
          "194,42 | 40,83 | 235,25 | 235,25"},
         {"25-0002", "25-0004", "25-0005"}},
        {"paid in March", TFFactOverzichtRep::Kind::Voldaan, mar1, mar31,
         {"25-0004 | Gemeente Assen | Assen | 03-03-2025 | 10,00 | 2,10 | 12,10 | 12,10"}, {"25-0001", "C25-0003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFFactOverzichtRep rep(c.kind);
        const QString dump = Dump(rep, c.van, c.tot);
        for (const QString& p : c.present) EXPECT_TRUE(dump.contains(p)) << p.toStdString() << "\n" << dump.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(dump.contains(a)) << a.toStdString() << "\n" << dump.toStdString();
    }
}

// The list per service prints a group head and a subtotal per service in service order, and the
// grand total is the sum of the subtotals.
TEST_F(FactLayoutTest, TheListPerServiceAddsItsSubtotalsToTheGrandTotal) {
    TFFactTotalRep rep;
    const QString dump = Dump(rep, QDate(2025, 1, 1), QDate(2025, 1, 31));
    const QStringList lines = dump.split('\n');
    auto at = [&](const QString& start) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(start)) return i;
        return -1;
    };
    const int wmo = at("Categorie: " + TFCvsComProc::ProductToStr(0));
    const int contract = at("Categorie: " + TFCvsComProc::ProductToStr(1));
    const int other = at("Categorie: " + TFCvsComProc::ProductToStr(99));
    ASSERT_GE(wmo, 0) << dump.toStdString();
    EXPECT_LT(wmo, contract);
    EXPECT_LT(contract, other);
    EXPECT_EQ(lines.value(wmo + 1), "25-0002 | Gemeente Emmen | Emmen | 31-01-2025 | 100,00 | 21,00 | 121,00 | Nee | 0,00");
    EXPECT_EQ(lines.value(wmo + 2), "100,00 | 21,00 | 121,00 | 0,00");
    EXPECT_EQ(lines.value(contract + 2), "0,00 | 0,00 | 0,00 | 0,00");
    EXPECT_EQ(lines.value(other + 3), "194,42 | 40,83 | 235,25 | 235,25");
    EXPECT_TRUE(dump.contains("Generaal totaal:  | 294,42 | 61,83 | 356,25 | 235,25")) << dump.toStdString();
    EXPECT_EQ(rep.TotExcl, db::Currency::FromString(u"294.42"));
}

// The chooser hides the period for the open list, keeps the previous month as its period, and
// previews the chosen list.
TEST_F(FactLayoutTest, TheChooserShowsThePeriodOnlyForPeriodLists) {
    FFactLayout = new TFFactLayout;
    TFFactLayout& l = *FFactLayout;
    const QDate prev = QDate::currentDate().addMonths(-1);
    EXPECT_EQ(l.FrSelDates1->GetBeginDate(), QDate(prev.year(), prev.month(), 1));
    EXPECT_EQ(l.FrSelDates1->GetEndDate(), QDate(prev.year(), prev.month(), prev.daysInMonth()));
    QString shown;
    ui::ModalDriver d;
    d.ExpectForm<TFFactLayout>([](TFFactLayout& f) {
        EXPECT_TRUE(f.GBPeriode->isHidden());
        f.RGLayoutItem1->setChecked(true);
        EXPECT_FALSE(f.GBPeriode->isHidden());
        f.FrSelDates1->SetDate(QDate(2025, 1, 1), QDate(2025, 1, 31));
        drive::Click(f.BOK);
    });
    d.ExpectForm<report::PreviewForm>([&](report::PreviewForm& p) {
        shown = p.Model().TextDump();
        p.SetModalResult(ui::mrCancel);
    });
    l.Overzichten();
    EXPECT_TRUE(shown.contains("Facturenlijst voldaan")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("C25-0003"));
    EXPECT_EQ(l.ItemIndex(), 1);
}

}  // namespace
