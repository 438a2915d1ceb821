// Tests of the invoicing page and its invoice lists on MariaDB, offscreen: reminder levels, the
// menu per invoice, credit invoices, going between an invoice and its credit across the two
// lists, the move to another region, deleting an invoice with its credit, signed invoices and
// their lines.
#include "invoicing/fr_facturen.h"
#include "invoicing/fr_facturering.h"
#include "invoicing/edit_fact_reg.h"
#include "invoicing/edit_factuur.h"
#include "invoicing/edit_factuur_dlg.h"
#include "invoicing/fact_rep.h"

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/procs/select_regio.h"
#include "core/tests/region_fixture.h"
#include "core/ui/edit_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tab_pager.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using namespace regiontest;
namespace drive = ui::drive;

QString Ago(int days) { return QDate::currentDate().addDays(-days).toString(Qt::ISODate); }

class FrFacturenTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        FObj_Regio = new TFObj_Regio;
        const int year = QDate::currentDate().year();
        CustomerExec(QString("drop trigger if exists list_refuses; delete from factuur; delete from factreg; delete from fact_log;"
                             "delete from factnum_pool; delete from logboek;"
                             "update syspar set FactJaar=2, FactSep='-', FactDigits=4, FactNum=50, FactNumYear=%1;")
                         .arg(year) +
                     "insert into factuur (Ident, Regio_Id, FactNum, FactDate, Naam, Product, `BTW%`, Betaald, Omschrijving,"
                     " Signed) values"
                     " (501, 1, 'A-30', '" + Ago(30) + "', 'Gemeente Aa', 99, 21, 0, 'Dertig', 0),"
                     " (502, 1, 'A-31', '" + Ago(31) + "', 'Gemeente Aa', 99, 21, 0, 'Eenendertig', 0),"
                     " (503, 1, 'A-61', '" + Ago(61) + "', 'Gemeente Aa', 99, 21, 0, 'Eenenzestig', 0),"
                     " (504, 1, 'A-91', '" + Ago(91) + "', 'Gemeente Aa', 99, 21, 0, 'Eenennegentig', 0),"
                     " (510, 1, 'J-1', '" + Ago(1) + "', 'UWV Bb', 2, 21, 0, 'Jobcoaching', 0),"
                     " (511, 1, 'P-1', '" + Ago(2) + "', 'Piet Bakker', 1, 0, 0, 'PGB declaratie', 1),"
                     " (512, 1, 'H-1', '" + QDate(year, 1, 15).toString(Qt::ISODate) + "', 'UWV Bb', 2, 21, 1, 'Betaald', 0),"
                     " (513, 1, 'H-0', '" + QDate(year - 1, 6, 15).toString(Qt::ISODate) + "', 'UWV Bb', 2, 21, 1, 'Vorig jaar', 0);"
                     "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values"
                     " (510, 1, 8, 125, 'Begeleiding'), (511, 1, 2, 50, 'Begeleiding'), (512, 1, 3, 33.33, 'Begeleiding'),"
                     " (513, 1, 1, 10, 'Begeleiding');"
                     "insert into logboek (Ident, Client_Id, Product, Datum, Uren, Gedeclareerd) values"
                     " (520, 101, 2, '2025-03-03', 8, 1), (521, 101, 2, '2025-03-04', 3, 1);"
                     "insert into fact_log (Fact_Id, Log_Id) values (510, 520), (512, 521);");
        Login(Anna);
    }
    void TearDown() override {
        CustomerExec("drop trigger if exists list_refuses");
        page.reset();
        for (QObject* o : std::initializer_list<QObject*>{FEditFactuur, FEditFactReg, FSelectRegio}) delete o;
        FEditFactuur = nullptr;
        FEditFactReg = nullptr;
        FSelectRegio = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        RegionTest::TearDown();
    }
    void Login(int who) {
        LoginAs(who);
        FObj_Regio->Reset();
        FObj_Regio->Init();
        page = std::make_unique<TFrFacturering>();
        page->Init();
        page->Activate(true);
    }
    TFrFacturen& Open() { return *page->FrFacturen1; }
    TFrFacturen& Hist() { return *page->FrHFacturen1; }
    static QStringList Shown(QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator()) out << a->text();
        return out;
    }
    std::unique_ptr<TFrFacturering> page;
};

// The reminder level after 30, 60 and 90 days, painted in its colour; the history shows none.
TEST_F(FrFacturenTest, OpenInvoicesShowTheirReminderLevel) {
    struct Case {
        int ident;
        QString level;
        QColor colour;
    };
    const Case cases[] = {
        {501, "", QColor()}, {502, "1", QColor(0, 128, 0)}, {503, "2", QColor(13, 83, 134)}, {504, "3", QColor(255, 81, 81)}};
    TFrFacturen& l = Open();
    ASSERT_TRUE(l.QFact->Active());
    const int column = l.FactGrid->ColumnOfField("Her");
    ASSERT_EQ(column, 0);
    EXPECT_EQ(l.FactGrid->Column(column).title, "Her.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        ASSERT_TRUE(l.QFact->Locate("Ident", c.ident));
        const int row = l.QFact->RecNo() - 1;
        EXPECT_EQ(l.FactGrid->CellText(row, column), c.level);
        EXPECT_EQ(l.FactGrid->Model()->StyleOf(row, column).background, c.colour);
    }
    for (auto [days, level] : {std::pair<int, const char*>{30, ""}, {31, "1"}, {60, "1"}, {61, "2"}, {90, "2"}, {91, "3"}})
        EXPECT_EQ(TFrFacturen::HerLevel(days), QLatin1String(level)) << days;
    page->PageControl1->SetCurrentPage(page->TabHistorie);
    EXPECT_TRUE(Hist().FactGrid->isColumnHidden(Hist().FactGrid->ColumnOfField("Her")));
    EXPECT_EQ(Hist().QFact->RecordCount(), 1) << "this year's paid invoices";
    // Leaving the tab and coming back shows the open invoices again.
    page->Activate(false);
    page->Activate(true);
    EXPECT_EQ(page->PageControl1->currentWidget(), page->TabFacturen);
    EXPECT_TRUE(Open().QFact->Active());
}

// The list's amount is the printed total, for lines that do not divide evenly (33,33 x 3, 0:47
// at 61,37), thousands and a credit; the head's amounts are the current invoice's, also right
// after a move; the lines show quantity, price and amount as the print does. A line another
// workstation adds shows in the amount once the list is read again.
TEST_F(FrFacturenTest, TheListsAmountIsThePrintedTotal) {
    CustomerExec("insert into factuur (Ident, Regio_Id, FactNum, FactDate, Naam, Product, `BTW%`, Betaald, Debit_Id) values"
                 " (530, 1, 'B-1', '" + Ago(3) + "', 'Gemeente Aa', 99, 21, 0, 0),"
                 " (531, 1, 'B-2', '" + Ago(4) + "', 'Gemeente Aa', 99, 21, 0, 0),"
                 " (532, 1, 'CB-2', '" + Ago(4) + "', 'Gemeente Aa', 99, 21, 0, 531),"
                 " (533, 1, 'B-3', '" + Ago(5) + "', 'Gemeente Aa', 99, 9, 0, 0);"
                 "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values"
                 " (530, 1, 3, 33.33, 'Begeleiding'), (530, 2, 0.783333, 61.37, 'Uren 0:47'),"
                 " (531, 1, 1, 420, 'Training'), (531, 2, 1, 1234.56, 'Materiaal'),"
                 " (532, 1, 1, -1654.56, 'Credit bedrag factuur: B-2'), (533, 1, 7.333333, 60.005, 'Uren 7:20')");
    struct Case {
        int ident;
        const char* amount;
        QStringList lines;  // quantity | price | amount of each line
    };
    const Case cases[] = {
        {530, "179,15", {"3,00|33,33|99,99", "0,7833|61,37|48,07"}},
        {531, "2.002,02", {"1,00|420,00|420,00", "1,00|1.234,56|1.234,56"}},
        {532, "-2.002,02", {"1,00|-1.654,56|-1.654,56"}},
        {533, "479,60", {"7,3333|60,00|440,00"}},
        {510, "1.210,00", {"8,00|125,00|1.000,00"}},
    };
    FSettings->FirstInit(Host());
    FSettings->Init();
    TFrFacturen& l = Open();
    l.Reload();
    const int amount = l.FactGrid->ColumnOfField("Bedrag");
    ASSERT_GE(amount, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        ASSERT_TRUE(l.QFact->Locate("Ident", c.ident));
        EXPECT_EQ(l.FactGrid->CellText(l.QFact->RecNo() - 1, amount), QString::fromLatin1(c.amount));
        EXPECT_EQ(l.LFactNum->text() + " " + l.LBedragIncl->text(), l.QFact->FieldByName("FactNum").AsString() + " " + c.amount)
            << "the head's amount is the current invoice's";
        TFFactRep rep;
        rep.Prepare(*l.QFact, *l.QReg, false);
        rep.QuickRep1().Generate();
        EXPECT_EQ(rep.TotIncl.FormatDutch(2), QString::fromLatin1(c.amount)) << "as printed";
        QStringList lines;
        for (int row = 0; row < l.QReg->RecordCount(); ++row) {
            QStringList cells;
            for (const char* field : {"AantalStr", "PrijsStr", "BedragStr"})
                cells << l.RegGrid->CellText(row, l.RegGrid->ColumnOfField(QLatin1String(field)));
            lines << cells.join('|');
        }
        EXPECT_EQ(lines, c.lines);
    }
    // Moved to by the user in the list.
    ASSERT_TRUE(l.QFact->Locate("Ident", 531));
    const int row531 = l.QFact->RecNo() - 1;
    ASSERT_TRUE(l.QFact->Locate("Ident", 510));
    l.FactGrid->setCurrentIndex(l.FactGrid->model()->index(row531, 1));
    EXPECT_EQ(l.QFact->FieldByName("Ident").AsInteger(), 531);
    EXPECT_EQ(l.LBedragIncl->text(), "2.002,02");
    EXPECT_EQ(l.LBedragEx->text(), "1.654,56");
    CustomerExec("insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values (530, 3, 1, 0.01, 'Porto')");
    l.Reload();
    ASSERT_TRUE(l.QFact->Locate("Ident", 530));
    EXPECT_EQ(l.FactGrid->CellText(l.QFact->RecNo() - 1, amount), "179,16");
}

// At the program's smallest window the list shows number, date, debtor and amount whole without
// scrolling sideways; a wide one shows every column.
TEST_F(FrFacturenTest, NumberDebtorAndAmountShowWholeInANarrowWindow) {
    CustomerExec("update factuur set Naam = 'Gemeente Oosterhout-Noord' where Ident = 501;"
                 "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values (501, 1, 3, 33.33, 'Begeleiding'),"
                 " (501, 2, 0.783333, 61.37, 'Uren 0:47'), (502, 1, 1, 1234.56, 'Materiaal')");
    for (int width : {1024, 1600}) {
        SCOPED_TRACE(width);
        // The page as the main window holds it: its own margins and the tab row's frame.
        page->resize(width - 24, 600);
        page->show();
        TFrFacturen& l = Open();
        l.Reload();
        QApplication::processEvents();
        ui::DBGrid& g = *l.FactGrid;
        if (width == 1600) EXPECT_FALSE(g.horizontalScrollBar()->isVisible()) << "every column";
        for (const char* field : {"FactNum", "FactDate", "Naam", "Bedrag"}) {
            const int column = g.ColumnOfField(QLatin1String(field));
            ASSERT_GE(column, 0) << field;
            EXPECT_LE(g.columnViewportPosition(column) + g.columnWidth(column), g.viewport()->width()) << field;
            for (int row = 0; row < l.QFact->RecordCount(); ++row)
                EXPECT_LE(g.fontMetrics().horizontalAdvance(g.CellText(row, column)) + 8, g.columnWidth(column))
                    << field << " " << g.CellText(row, column).toStdString();
        }
    }
}

// Credit only for an invoice that is none and has none; the way to the credit or the debit;
// signing only for contract invoices; the sent mark checked as stored.
TEST_F(FrFacturenTest, TheMenuOffersWhatTheCurrentInvoiceAllows) {
    CustomerExec("insert into factuur (Ident, Regio_Id, FactNum, FactDate, Product, Debit_Id, Verstuurd) values"
                 " (530, 1, 'CA-91', curdate(), 99, 504, 0); update factuur set Verstuurd = 1 where Ident = 511");
    Open().Reload();
    struct Case {
        int ident;
        bool credit, toCredit, toDebit, sign, sent;
    };
    const Case cases[] = {
        {501, true, false, false, false, false},
        {504, false, true, false, false, false},
        {530, false, false, true, false, false},
        {511, true, false, false, true, true},
    };
    TFrFacturen& l = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        ASSERT_TRUE(l.QFact->Locate("Ident", c.ident));
        emit l.PopupMenu->aboutToShow();
        const QStringList shown = Shown(l.PopupMenu);
        EXPECT_EQ(shown.contains("Creditfactuur maken"), c.credit);
        EXPECT_EQ(shown.contains("Navigeer naar creditfactuur"), c.toCredit);
        EXPECT_EQ(shown.contains("Navigeer naar debitfactuur"), c.toDebit);
        EXPECT_EQ(shown.contains("Factuur laten ondertekenen"), c.sign);
        EXPECT_EQ(l.Verstuurd1->isChecked(), c.sent);
        EXPECT_EQ(l.CreditId, c.toCredit ? 530 : 0);
    }
    // Unchecked by the click, the invoice is no longer marked sent.
    l.Verstuurd1->setChecked(false);
    l.FactVerstuurd();
    EXPECT_EQ(CustomerValue("select Verstuurd from factuur where Ident = 511"), "0");
    l.Verstuurd1->setChecked(true);
    l.FactVerstuurd();
    EXPECT_EQ(CustomerValue("select Verstuurd from factuur where Ident = 511"), "1");
    // A mark another workstation set or took back since the list was read is told and shown as
    // stored, not written over.
    auto other = SecondWorkstation();
    for (const auto& [what, storedNow, clicked] :
         {std::tuple<const char*, int, bool>{"taken back elsewhere, unchecked here", 0, false},
          {"set elsewhere, checked here", 1, true}}) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(l.QFact->Locate("Ident", 511));
        emit l.PopupMenu->aboutToShow();
        ASSERT_NE(l.Verstuurd1->isChecked(), clicked);
        ASSERT_TRUE(other->WriteQuery(QStringLiteral("update factuur set Verstuurd = %1 where Ident = 511").arg(storedNow)));
        l.Verstuurd1->setChecked(clicked);
        messages->Expect(TFrFacturen::kSentChanged, ui::mrOk);
        l.FactVerstuurd();
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(CustomerValue("select Verstuurd from factuur where Ident = 511"), QString::number(storedNow));
        EXPECT_EQ(l.QFact->FieldByName("Verstuurd").AsInteger(), storedNow) << "read again";
    }
    // With two regions the move is offered; with one, neither the panel nor the item.
    EXPECT_TRUE(Shown(l.PopupMenu).contains("Factuur naar andere regio overzetten"));
    EXPECT_FALSE(l.PRegio->isHidden());
    Login(Bram);
    emit Open().PopupMenu->aboutToShow();
    EXPECT_FALSE(Shown(Open().PopupMenu).contains("Factuur naar andere regio overzetten"));
    EXPECT_TRUE(Open().PRegio->isHidden());
}

// A credit of 1.000,00 excl.: one line of minus that amount, its hours released; a second
// credit of the same invoice is refused, also when another workstation made it meanwhile.
TEST_F(FrFacturenTest, ACreditInvoiceCreditsTheAmountAndReleasesTheHours) {
    TFrFacturen& l = Open();
    ASSERT_TRUE(l.QFact->Locate("Ident", 510));
    emit l.PopupMenu->aboutToShow();
    messages->Expect(TFrFacturen::kCreditQuestion, ui::mrNo);
    l.CreditFactuur();
    EXPECT_EQ(Count("factuur", "Debit_Id = 510"), 0);
    messages->Expect(TFrFacturen::kCreditQuestion, ui::mrYes);
    l.CreditFactuur();
    const QString yy = QString::number(QDate::currentDate().year()).right(2);
    EXPECT_EQ(CustomerValue("select concat_ws('|', FactNum, FactDate = curdate(), Omschrijving, MFact, Product, Regio_Id, Naam, "
                            "`BTW%`+0e0, Betaald) from factuur where Debit_Id = 510"),
              "C" + yy + "-0051|1|Creditfactuur|Creditfactuur van factuur J-1: Jobcoaching|2|1|UWV Bb|21|0");
    EXPECT_EQ(CustomerValue("select concat_ws('|', VlgNr, Aantal+0e0, Prijs+0e0, Omschrijving) from factreg where Fact_Id = "
                            "(select Ident from factuur where Debit_Id = 510)"),
              "1|1|-1000|Credit bedrag factuur: J-1");
    EXPECT_EQ(CustomerValue("select Gedeclareerd from logboek where Ident = 520"), "0");
    EXPECT_EQ(l.QFact->FieldByName("Debit_Id").AsInteger(), 510) << "the credit invoice is current";
    EXPECT_EQ(l.LBedragEx->text(), "-1.000,00");

    // Another workstation credits 504 between the menu and the answer.
    ASSERT_TRUE(l.QFact->Locate("Ident", 504));
    emit l.PopupMenu->aboutToShow();
    bool other = false;
    messages->OnShow = [&other](const QString&) {
        if (std::exchange(other, true)) return;
        coretest::Databases::Get().customer->Exec(
            "insert into factuur (FactNum, FactDate, Product, Debit_Id) values ('CX', curdate(), 99, 504)");
    };
    messages->Expect(TFrFacturen::kCreditQuestion, ui::mrYes);
    messages->Expect(QStringLiteral("De creditfactuur is niet gemaakt. ") + TFrFacturen::kCreditExists, ui::mrOk);
    l.CreditFactuur();
    messages->OnShow = {};
    EXPECT_EQ(Count("factuur", "Debit_Id = 504"), 1);
    // Known when the menu opens, it is refused at once.
    emit l.PopupMenu->aboutToShow();
    messages->Expect(TFrFacturen::kCreditExists, ui::mrOk);
    l.CreditFactuur();
    EXPECT_EQ(messages->Pending(), 0);
}

// From the history to the unpaid credit: the open list shows it; a paid credit of another
// year leaves the history where it is; a credit gone is told and the page stays.
TEST_F(FrFacturenTest, NavigationGoesBetweenAnInvoiceAndItsCreditAcrossTheLists) {
    CustomerExec("insert into factuur (Ident, Regio_Id, FactNum, FactDate, Product, Debit_Id, Betaald) values"
                 " (540, 1, 'C-512', curdate(), 2, 512, 0),"
                 " (541, 1, 'C-513', '" + QDate(QDate::currentDate().year() - 3, 2, 1).toString(Qt::ISODate) + "', 2, 513, 1)");
    page->PageControl1->SetCurrentPage(page->TabHistorie);
    TFrFacturen& h = Hist();
    ASSERT_TRUE(h.QFact->Locate("Ident", 512));
    emit h.PopupMenuHist->aboutToShow();
    EXPECT_EQ(h.CreditId, 540);
    EXPECT_TRUE(h.HNavCredit1->isVisible());
    h.NavCredit();
    EXPECT_EQ(page->PageControl1->currentWidget(), page->TabFacturen);
    EXPECT_EQ(Open().QFact->FieldByName("Ident").AsInteger(), 540);
    // Back to the debit, a paid invoice of this year: the history on it.
    emit Open().PopupMenu->aboutToShow();
    Open().NavDebit();
    EXPECT_EQ(page->PageControl1->currentWidget(), page->TabHistorie);
    EXPECT_EQ(h.QFact->FieldByName("Ident").AsInteger(), 512);

    // Last year's invoice, its paid credit three years back: the position stays.
    h.cbYears->setCurrentIndex(h.cbYears->findText(QString::number(QDate::currentDate().year() - 1)));
    emit h.cbYears->activated(h.cbYears->currentIndex());
    ASSERT_TRUE(h.QFact->Locate("Ident", 513));
    emit h.PopupMenuHist->aboutToShow();
    h.NavCredit();
    EXPECT_EQ(page->PageControl1->currentWidget(), page->TabHistorie);
    EXPECT_EQ(h.QFact->FieldByName("Ident").AsInteger(), 513);

    // A credit deleted meanwhile.
    h.Year = QDate::currentDate().year();
    h.Reload(512);
    emit h.PopupMenuHist->aboutToShow();
    CustomerExec("delete from factuur where Ident = 540");
    messages->Expect(TFrFacturen::kNotFound, ui::mrOk);
    h.NavCredit();
    EXPECT_EQ(page->PageControl1->currentWidget(), page->TabHistorie);
    EXPECT_EQ(messages->Pending(), 0);
}

// Deleting an invoice with a credit: Yes removes the credit, which marks the invoice's hours
// again; No to the invoice keeps it, its hours still marked.
TEST_F(FrFacturenTest, DeletingOnlyTheCreditKeepsTheInvoiceAndItsHoursMarked) {
    TFrFacturen& l = Open();
    ASSERT_TRUE(l.QFact->Locate("Ident", 510));
    emit l.PopupMenu->aboutToShow();
    messages->Expect(TFrFacturen::kCreditQuestion, ui::mrYes);
    l.CreditFactuur();
    ASSERT_EQ(CustomerValue("select Gedeclareerd from logboek where Ident = 520"), "0");
    ASSERT_TRUE(l.QFact->Locate("Ident", 510));
    emit l.PopupMenu->aboutToShow();
    ASSERT_NE(l.CreditId, 0);
    messages->Expect(TFrFacturen::kCreditToo, ui::mrYes);
    messages->Expect(QStringLiteral("Factuur \"J-1\" definitief verwijderen (eventuele markering in logboek wordt ook verwijderd)?"),
                     ui::mrNo);
    l.FactVerwijderen();
    EXPECT_EQ(Count("factuur", "Debit_Id = 510"), 0);
    EXPECT_EQ(Count("factuur", "Ident = 510"), 1);
    EXPECT_EQ(CustomerValue("select Gedeclareerd from logboek where Ident = 520"), "1");
    EXPECT_EQ(Count("fact_log", "Fact_Id = 510"), 1);
    EXPECT_EQ(CustomerValue("select group_concat(FactNum) from factnum_pool"),
              QString::number(QDate::currentDate().year()).right(2) + "-0051");

    // The credit's deletion refused: nothing changes, the user is told, the invoice stays.
    emit l.PopupMenu->aboutToShow();
    messages->Expect(TFrFacturen::kCreditQuestion, ui::mrYes);
    l.CreditFactuur();
    ASSERT_TRUE(l.QFact->Locate("Ident", 510));
    emit l.PopupMenu->aboutToShow();
    CustomerExec("CREATE TRIGGER list_refuses BEFORE DELETE ON factuur FOR EACH ROW SIGNAL SQLSTATE '45000' "
                 "SET MESSAGE_TEXT = 'refused'");
    messages->Expect(TFrFacturen::kCreditToo, ui::mrYes);
    messages->Expect(TFEditFactuur::kNotDeleted + QStringLiteral(" De factuur kon niet verwijderd worden."), ui::mrOk);
    l.FactVerwijderen();
    EXPECT_EQ(Count("factuur", "Debit_Id = 510"), 1);
    EXPECT_EQ(CustomerValue("select Gedeclareerd from logboek where Ident = 520"), "0");
    EXPECT_EQ(messages->Pending(), 0);
}

// Deleting an invoice whose credit lies in another region: in one of the user's regions the
// question of the credit comes; in a region the user lacks the credit is named and stays.
TEST_F(FrFacturenTest, ACreditInARegionTheUserLacksIsNamedAndKeptWhenItsInvoiceGoes) {
    struct Case {
        int regio;
        bool kept;
    };
    for (const Case& c : {Case{Zuid, false}, Case{Oost, true}}) {
        SCOPED_TRACE(c.regio);
        TFrFacturen& l = Open();
        ASSERT_TRUE(l.QFact->Locate("Ident", 501));
        emit l.PopupMenu->aboutToShow();
        messages->Expect(TFrFacturen::kCreditQuestion, ui::mrYes);
        l.CreditFactuur();
        const QString credit = CustomerValue("select Ident from factuur where Debit_Id = 501");
        ASSERT_FALSE(credit.isEmpty());
        const QString num = CustomerValue("select FactNum from factuur where Ident = " + credit);
        // Moved meanwhile, by a workstation of that region.
        CustomerExec(QString("update factuur set Regio_Id = %1 where Ident = %2").arg(c.regio).arg(credit));
        l.Reload(501);
        ASSERT_TRUE(l.QFact->Locate("Ident", 501));
        emit l.PopupMenu->aboutToShow();
        ASSERT_EQ(QString::number(l.CreditId), credit);
        if (c.kept)
            messages->Expect(TFrFacturen::CreditKeptText(num, "Oost"), ui::mrOk);
        else
            messages->Expect(TFrFacturen::kCreditToo, ui::mrYes);
        messages->Expect(QStringLiteral("Factuur \"A-30\" definitief verwijderen (eventuele markering in logboek wordt ook verwijderd)?"),
                         ui::mrYes);
        l.FactVerwijderen();
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Count("factuur", "Ident = 501"), 0);
        EXPECT_EQ(Count("factuur", "Ident = " + credit), c.kept ? 1 : 0);
        // The next case starts from the invoice again.
        CustomerExec(QString("delete from factuur where Ident = %1;"
                             "insert into factuur (Ident, Regio_Id, FactNum, FactDate, Naam, Product, `BTW%`, Betaald,"
                             " Omschrijving, Signed) values (501, 1, 'A-30', '%2', 'Gemeente Aa', 99, 21, 0, 'Dertig', 0)")
                         .arg(credit, Ago(30)));
        l.Reload(501);
    }
}

// A sent, paid (also in part) or credited invoice and a credit invoice are read only: the change
// items are disabled with the reason in caption and tip, and a change that comes anyway (a
// double click) is told and writes nothing. Sent on another workstation while its line is being
// added: refused inside the line's transaction.
TEST_F(FrFacturenTest, ASentPaidOrCreditedInvoiceIsReadOnly) {
    CustomerExec("insert into factuur (Ident, Regio_Id, FactNum, FactDate, Product, Debit_Id) values"
                 " (530, 1, 'CA-91', curdate(), 99, 504);"
                 "update factuur set Verstuurd = 1 where Ident = 502; update factuur set BetBedrag = 50 where Ident = 503;"
                 "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values"
                 " (501, 1, 1, 10, 'Uur'), (502, 1, 1, 10, 'Uur'), (503, 1, 1, 10, 'Uur'), (504, 1, 1, 10, 'Uur'),"
                 " (530, 1, 1, -10, 'Credit bedrag factuur: A-91')");
    TFrFacturen& l = Open();
    l.Reload();
    FEditFactReg = new TFEditFactReg;
    const auto lines = [] { return CustomerValue("select group_concat(concat(Fact_Id, '|', Aantal + 0e0, '|', Prijs + 0e0) order by Ident) from factreg"); };
    const QString before = lines();
    struct Case {
        int ident;
        QString word;
    };
    const Case cases[] = {{501, ""}, {502, "verstuurd"}, {503, "betaald"}, {504, "gecrediteerd"}, {530, "creditfactuur"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        ASSERT_TRUE(l.QFact->Locate("Ident", c.ident));
        emit l.PopupMenu->aboutToShow();
        emit l.PopupMenuReg->aboutToShow();
        const QString suffix = c.word.isEmpty() ? QString() : " (" + c.word + ": alleen lezen)";
        for (auto [a, caption] : {std::pair<QAction*, const char*>{l.FactWijzigen1, "Factuur wijzigen"},
                                  {l.RegToevoegen1, "Factuurregel toevoegen"}, {l.RegWijzigen1, "Factuurregel wijzigen"},
                                  {l.RegVerwijderen1, "Factuurregel verwijderen"}}) {
            EXPECT_EQ(a->text(), caption + suffix);
            EXPECT_EQ(a->isEnabled(), c.word.isEmpty()) << caption;
            if (!c.word.isEmpty()) {
                EXPECT_EQ(a->toolTip(), TFEditFactuur::LockedText(c.word));
            }
        }
        EXPECT_TRUE(l.Verstuurd1->isEnabled()) << "a send marked by mistake can be taken back";
        if (c.word.isEmpty()) continue;
        messages->Expect(TFEditFactuur::LockedText(c.word), ui::mrOk);
        l.RegWijzigen();
        messages->Expect(TFEditFactuur::LockedText(c.word), ui::mrOk);
        l.FactWijzigen();
        EXPECT_EQ(messages->Pending(), 0);
    }
    EXPECT_EQ(lines(), before);

    // Partly paid on another workstation while its head is being changed: not stored.
    ASSERT_TRUE(l.QFact->Locate("Ident", 501));
    messages->Expect(TFEditFactuur::kNotSaved + " " + TFEditFactuur::LockedText("betaald"), ui::mrOk);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditFactuurDlg>([this](TFEditFactuurDlg& d) {
            drive::Type(d.ENaam, "Gemeente Bb");
            CustomerExec("update factuur set BetBedrag = 5 where Ident = 501");
            drive::Click(d.BOK);
        });
        l.FactWijzigen();
    }
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(CustomerValue("select Naam from factuur where Ident = 501"), "Gemeente Aa");
    CustomerExec("update factuur set BetBedrag = 0 where Ident = 501");

    ASSERT_TRUE(l.QFact->Locate("Ident", 501));
    messages->Expect(TFEditFactuur::LockedText("verstuurd"), ui::mrOk);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditFactReg>([this](TFEditFactReg& d) {
            drive::Type(d.EAantal, "2");
            drive::Type(d.EPrijs, "10");
            CustomerExec("update factuur set Verstuurd = 1 where Ident = 501");
            drive::Click(d.BOK);
        });
        l.RegToevoegen();
    }
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(lines(), before);
}

// The move to another region: with two regions the other one is taken without asking; the
// invoice leaves a list that shows only its old region.
TEST_F(FrFacturenTest, AnInvoiceMovesToAnotherRegion) {
    TFrFacturen& l = Open();
    ASSERT_TRUE(l.QFact->Locate("Ident", 501));
    FSelectRegio = new TFSelectRegio;
    l.FactNaarRegio();
    EXPECT_EQ(CustomerValue("select Regio_Id from factuur where Ident = 501"), "2");
    // Region Noord selected: the invoice is no longer listed.
    l.cbRegios->setCurrentIndex(l.cbRegios->findText("Noord"));
    emit l.cbRegios->activated(l.cbRegios->currentIndex());
    EXPECT_FALSE(l.QFact->Locate("Ident", 501));
    EXPECT_TRUE(l.QFact->Locate("Ident", 502));
    // The write refused: told, the region stays.
    CustomerExec("CREATE TRIGGER list_refuses BEFORE UPDATE ON factuur FOR EACH ROW SIGNAL SQLSTATE '45000' "
                 "SET MESSAGE_TEXT = 'refused'");
    messages->Expect(QStringLiteral("De factuur is niet naar de andere regio overgezet."), ui::mrOk);
    ASSERT_TRUE(l.QFact->Locate("Ident", 502));
    l.FactNaarRegio();
    EXPECT_EQ(CustomerValue("select Regio_Id from factuur where Ident = 502"), "1");
    EXPECT_EQ(messages->Pending(), 0);
    CustomerExec("DROP TRIGGER list_refuses");
    // Moved on another workstation to a region this user does not see, after the list was read:
    // it stays there, and the user is told.
    auto other = SecondWorkstation();
    ASSERT_TRUE(other->WriteQuery("update factuur set Regio_Id = 3 where Ident = 502"));
    messages->Expect(TFrFacturen::kRegioChanged, ui::mrOk);
    ASSERT_TRUE(l.QFact->Locate("Ident", 502));
    l.FactNaarRegio();
    EXPECT_EQ(CustomerValue("select Regio_Id from factuur where Ident = 502"), "3");
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_FALSE(l.QFact->Locate("Ident", 502));
}

// A line from the price list changes a signed invoice too: asked first, the signature removed.
TEST_F(FrFacturenTest, ALineFromThePriceListAsksAndRemovesTheSignature) {
    TFrFacturen::SelectPrijsLijst = [](QString& Oms, int& VlgNr, db::Currency& Prijs) {
        Oms = "Intake";
        VlgNr = 2;
        Prijs = db::Currency::FromString(u"75");
        return true;
    };
    TFrFacturen& l = Open();
    ASSERT_TRUE(l.QFact->Locate("Ident", 511));
    messages->Expect(TFrFacturen::kSignedQuestion, ui::mrNo);
    l.RegPrijslijst();
    EXPECT_EQ(Count("factreg", "Fact_Id = 511"), 1);
    messages->Expect(TFrFacturen::kSignedQuestion, ui::mrYes);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditFactReg>([](TFEditFactReg& d) { drive::Click(d.BOK); });
        l.RegPrijslijst();
    }
    TFrFacturen::SelectPrijsLijst = {};
    EXPECT_EQ(Count("factreg", "Fact_Id = 511"), 2);
    EXPECT_EQ(CustomerValue("select concat_ws('|', Signed, SignedBy, SignDate) from factuur where Ident = 511"), "0||2000-01-01");
    EXPECT_EQ(messages->Pending(), 0);
}

// A line change takes the signature off in the same transaction: refused, the user is told and
// the line stays as stored (added, changed or deleted alike), the invoice still signed; the line
// refused, the signature stays. An unsigned invoice is not written, so the same refusal does not
// stop its lines.
TEST_F(FrFacturenTest, ALineChangeWhoseSignatureRemovalIsRefusedIsNotKept) {
    FEditFactReg = new TFEditFactReg;
    TFrFacturen& l = Open();
    auto line = [] {
        return CustomerValue("select group_concat(concat_ws('|', VlgNr, Aantal + 0e0, Prijs + 0e0, Omschrijving)) from factreg "
                             "where Fact_Id = 511");
    };
    auto signedState = [] {
        return CustomerValue("select concat_ws('|', Signed, SignedBy, SignDate) from factuur where Ident = 511");
    };
    const auto fill = [](const char* aantal) {
        return [aantal](TFEditFactReg& d) {
            drive::Type(d.EVlgNr, "2");
            d.MOms->setPlainText("Extra");
            drive::Type(d.EAantal, QString::fromLatin1(aantal));
            drive::Type(d.EPrijs, "10");
            drive::Click(d.BOK);
        };
    };
    CustomerExec("update factuur set SignedBy = 'Piet Bakker', SignDate = '2025-03-01' where Ident = 511");
    CustomerExec("CREATE TRIGGER list_refuses BEFORE UPDATE ON factuur FOR EACH ROW SIGNAL SQLSTATE '45000' "
                 "SET MESSAGE_TEXT = 'refused'");
    struct Case {
        const char* what;
        void (TFrFacturen::*act)();
        bool dialog;
    };
    const Case cases[] = {
        {"added", &TFrFacturen::RegToevoegen, true},
        {"changed", &TFrFacturen::RegWijzigen, true},
        {"deleted", &TFrFacturen::RegVerwijderen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(l.QFact->Locate("Ident", 511));
        messages->Expect(TFrFacturen::kSignedQuestion, ui::mrYes);
        if (!c.dialog) messages->Expect(TFEditFactReg::kDeleteQuestion, ui::mrYes);
        messages->Expect(TFrFacturen::kNotUnsigned, ui::mrOk);
        {
            ui::ModalDriver driver;
            if (c.dialog) driver.ExpectForm<TFEditFactReg>(fill("3"));
            (l.*c.act)();
        }
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(line(), "1|2|50|Begeleiding");
        EXPECT_EQ(signedState(), "1|Piet Bakker|2025-03-01");
        EXPECT_EQ(l.QReg->RecordCount(), 1);
        EXPECT_EQ(TFEditFactuur::Amount(l.QReg->FieldByName("Aantal")), db::Currency::FromInt(2))
            << "the list shows what is stored";
        EXPECT_EQ(l.LBedragEx->text(), "100,00");
    }

    // The line refused after the signature was taken off: the rollback keeps the signature.
    CustomerExec("drop trigger list_refuses; CREATE TRIGGER list_refuses BEFORE UPDATE ON factreg FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    auto change = [&] {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditFactReg>(fill("4"));
        l.RegWijzigen();
    };
    messages->Expect(TFrFacturen::kSignedQuestion, ui::mrYes);
    messages->Expect(editdlg::kNotSaved, ui::mrOk);
    change();
    EXPECT_EQ(line(), "1|2|50|Begeleiding");
    EXPECT_EQ(signedState(), "1|Piet Bakker|2025-03-01");

    // Allowed, the change and the signature removal are stored together.
    CustomerExec("drop trigger list_refuses");
    messages->Expect(TFrFacturen::kSignedQuestion, ui::mrYes);
    change();
    EXPECT_EQ(line(), "2|4|10|Extra");
    EXPECT_EQ(signedState(), "0||2000-01-01");
    EXPECT_EQ(l.QFact->FieldByName("StrSigned").AsString(), "");
    EXPECT_EQ(l.LBedragEx->text(), "40,00");
    CustomerExec("CREATE TRIGGER list_refuses BEFORE UPDATE ON factuur FOR EACH ROW SIGNAL SQLSTATE '45000' "
                 "SET MESSAGE_TEXT = 'refused'");
    messages->Expect(TFEditFactReg::kDeleteQuestion, ui::mrYes);
    l.RegVerwijderen();
    EXPECT_EQ(Count("factreg", "Fact_Id = 511"), 0);
    EXPECT_EQ(messages->Pending(), 0);
}

}  // namespace
