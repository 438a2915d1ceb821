// Tests of the management dashboard on MariaDB: the month figures of the running-trajectories,
// hours, hourly-rate and turnover rules per service over small fixtures, the three-year frame's
// figures, legend, foot, image and print, and the dashboard's start-up and refusal.
#include "reports/clients/dashboard.h"
#include "reports/clients/dashboard_rules.h"
#include "reports/clients/jaar_graph.h"

#include "core/data/mess.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/bar_chart.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tests/ui_test_util.h"

#include <QLabel>
#include <QPrinter>
#include <QTabWidget>
#include <QTemporaryDir>

#include <tuple>

#include <gtest/gtest.h>

namespace {

const int kDashY = QDate::currentDate().year() - 1;  // a year wholly past

QString DashD(int y, int m, int d) { return QDate(y, m, d).toString("yyyy-MM-dd"); }

// The twelve month values of a table.
QVector<double> DashMonths(db::MemTable& T) {
    QVector<double> out(12, 0);
    for (T.First(); !T.Eof(); T.Next()) out[T.FieldByName("X_Value").AsInteger() - 1] = T.FieldByName("Y_Value").AsFloat();
    return out;
}

double DashSum(const QVector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s;
}

class DashboardTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from clienten; delete from indhistory; delete from algtraject; delete from uwvtraject; delete from uwvjobtraject;"
            " delete from ppt; delete from logboek; delete from weeklogboek; delete from wmo; delete from wmoreg; delete from factuur;"
            " delete from factreg; delete from opdrachtgevers; delete from werkgevers; delete from regios; delete from groep_regios;"
            " delete from rol_rechten;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1);"
            "insert into opdrachtgevers (Ident, Naam, Active) values (1, 'Gemeente Assen', 1), (2, 'Gemeente Emmen', 1);"
            "insert into clienten (Ident, AchterNaam, Regio_Id, Active) values (1, 'Noord', 1, 1), (2, 'Elders', 9, 1);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FUser->UserData.Ident = 5;
        FUser->UserData.RegioId = 1;
        FUser->UserData.GroepId = 5;
        FSettings->FirstInit(Host());
        delete FObj_Regio;
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Reset();
        FObj_Regio->Init();
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        Q = new db::Query(&FData->DBConnection);
        T = new db::MemTable;
        DefineJaarTable(*T);
    }
    void TearDown() override {
        delete Q;
        delete T;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        CoreDbTest::TearDown();
    }
    db::Query* Q = nullptr;
    db::MemTable* T = nullptr;
};

TEST_F(DashboardTest, RunningTrajectoriesCountTheMonthsWhoseFirstDayTheyCover) {
    const int Y = kDashY;
    CustomerExec(QString(
        "insert into indhistory (Ident, Client_Id, ZinPGB, Deleted, Budget, BeginDate, EndDate, twStatus, Volwassen, ContractType, Opdr_Id) values"
        " (1, 1, 0, 0, 0, '%1', '%2', 2, 1, 0, 1),"   // OZL 15 March - 10 June: April, May, June
        " (2, 1, 0, 0, 0, '%3', '%4', 2, 0, 0, 2),"   // OZL over all three years, youth, principal 2
        " (3, 1, 0, 0, 0, '%3', '%4', 8, 1, 0, 1),"   // OZL allocation status 8: left out
        " (4, 1, 1, 0, 0, '%3', '%4', 8, 1, 1, 1),"   // contract with status 8: counted
        " (5, 1, 2, 0, 0, '%3', '%4', 8, 1, 0, 1),"   // job coaching with status 8: counted
        " (6, 1, 6, 0, 1, '%3', '%4', 2, 1, 0, 1),"   // OMD budget indication: left out
        " (7, 2, 6, 0, 0, '%3', '%4', 2, 1, 0, 1),"   // OMD in a region not the user's
        " (8, 1, 6, 1, 0, '%3', '%4', 2, 1, 0, 1);"   // deleted
        "insert into algtraject (Ident, Client_Id, BeginDate, EndDate, Opdr_Id, Deleted) values"
        " (1, 1, '%5', '%6', 1, 0), (2, 1, '%5', '%6', 2, 1);"
        "insert into uwvtraject (Ident, Client_Id, Beschikking, BeschikkingStart, BeschikkingEind, Traject) values"
        " (1, 1, 1, '%3', '%4', 1), (2, 1, 0, '%3', '%4', 1);"
        "insert into uwvjobtraject (Ident, Client_Id, Beschikking, BeschikkingStart, BeschikkingEind, Traject) values (1, 1, 1, '%5', '%6', 0);"
        "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id, Opdr_Id, OpdrType) values (1, 'P', '%7', '%8', 1, 1, 0);")
        .arg(DashD(Y, 3, 15), DashD(Y, 6, 10), DashD(Y - 3, 5, 1), DashD(Y + 1, 2, 1), DashD(Y, 10, 31), DashD(Y, 12, 1),
             DashD(Y, 1, 1), DashD(Y, 1, 31)));
    struct Case {
        int product;
        dashrules::Filters f;
        int year;
        QVector<double> months;
    };
    const QVector<double> all(12, 1);
    const Case cases[] = {
        {0, {}, Y, {1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1}},
        {0, {}, Y - 2, all},                                   // runs all three years: 12 each
        {0, {1, 0, -1, -1, 0}, Y, all},                        // youth only: the long one
        {0, {2, 0, -1, -1, 0}, Y, {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {0, {0, 0, -1, -1, 1}, Y, {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},  // principal 1
        {6, {}, Y, QVector<double>(12, 0)},
        {1, {}, Y, all},
        {1, {0, 1, -1, -1, 0}, Y, QVector<double>(12, 0)},      // PGB only: the contract is subcontracting
        {2, {}, Y, all},
        {7, {}, Y, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},       // 31 Oct to 1 Dec: November and December
        {3, {}, Y, all},
        {3, {0, 0, 0, -1, 0}, Y, QVector<double>(12, 0)},       // another trajectory kind
        {5, {}, Y, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
        {4, {}, Y, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {dashrules::AlleDiensten, {}, Y, {5, 4, 4, 5, 5, 5, 4, 4, 4, 4, 6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "service " << c.product << " year " << c.year);
        dashrules::InitJaar(*T, 12);
        dashrules::TrajectRule(*Q, c.product, c.year, c.f, *T);
        EXPECT_EQ(DashMonths(*T), c.months);
    }
}

TEST_F(DashboardTest, HoursSumWholeMinutesPerMonth) {
    const int Y = kDashY;
    CustomerExec(QString(
        "insert into indhistory (Ident, Client_Id, ZinPGB, Deleted, Budget, BeginDate, EndDate, ContractType, Volwassen) values"
        " (1, 1, 0, 0, 0, '%1', '%2', 0, 1), (2, 1, 0, 0, 1, '%1', '%2', 0, 1), (3, 1, 1, 0, 1, '%1', '%2', 1, 1);"
        "insert into weeklogboek (Client_Id, Product, Ind_Id, Datum, DirecteUren, IndirecteUren, ReisUren) values"
        " (1, 0, 1, '%3', 7.333333, 0.5, 0.25), (1, 0, 2, '%3', 5, 0, 0), (1, 0, 1, '%4', 1, 0, 0);"
        "insert into logboek (Client_Id, Product, Source_Id, Datum, Uren) values"
        " (1, 1, 3, '%3', 7.333333), (1, 1, 3, '%3', 0.333333), (1, 4, 0, '%5', 2);")
        .arg(DashD(Y, 1, 1), DashD(Y, 12, 31), DashD(Y, 3, 31), DashD(Y, 10, 26), DashD(Y, 2, 28)));
    struct Case {
        int product;
        int month;
        double hours;
        double year;
    };
    const Case cases[] = {
        {0, 3, 8.0 + 5.0 / 60, 9.0 + 5.0 / 60},  // 7:20 + 0:30 + 0:15; the budget indication left out
        {1, 3, 7.0 + 40.0 / 60, 7.0 + 40.0 / 60},  // a budget contract indication counts
        {4, 2, 2, 2},
        {dashrules::AlleDiensten, 3, 8.0 + 5.0 / 60 + 7.0 + 40.0 / 60, 9.0 + 5.0 / 60 + 7.0 + 40.0 / 60 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "service " << c.product);
        dashrules::InitJaar(*T, 12);
        dashrules::UrenRule(*Q, c.product, Y, {}, *T);
        const QVector<double> m = DashMonths(*T);
        EXPECT_NEAR(m[c.month - 1], c.hours, 1e-9);
        EXPECT_NEAR(DashSum(m), c.year, 1e-9);
    }
}

TEST_F(DashboardTest, HourlyRatesAddAmountsAndHoursPerMonth) {
    const int Y = kDashY;
    CustomerExec(QString(
        "insert into indhistory (Ident, Client_Id, ZinPGB, Deleted, Budget, BeginDate, EndDate, UurTarief) values"
        " (1, 1, 1, 0, 0, '%1', '%2', 60), (2, 1, 1, 0, 0, '%1', '%2', 0);"
        "insert into logboek (Client_Id, Product, Source_Id, Datum, Uren, Gedeclareerd) values"
        " (1, 1, 1, '%3', 7.333333, 1), (1, 1, 2, '%3', 5, 1), (1, 1, 1, '%3', 3, 0),"
        " (1, 7, 1, '%4', 10, 0), (1, 7, 1, '%5', 2, 0), (1, 3, 1, '%3', 4, 0);"
        "insert into algtraject (Ident, Client_Id, BeginDate, EndDate, TrajectType, Tarief, Status, Deleted) values"
        " (1, 1, '%1', '%6', 0, 1000, 0, 0), (2, 1, '%1', '%7', 0, 500, 0, 0);"
        "insert into uwvtraject (Ident, Client_Id, Beschikking, BeschikkingStart, BeschikkingEind, Status, Traject, EindFact, Succes,"
        " GeenSuccesFactBedrag, TochSuccesFact, TochSuccesBedrag, StartFact, StartFactBedrag) values"
        " (1, 1, 1, '%1', '%8', 4, 0, 1, 1, 121, 1, 242, 1, 1210);")
        .arg(DashD(Y, 1, 1), DashD(Y, 12, 31), DashD(Y, 3, 31), DashD(Y - 1, 5, 1), DashD(Y, 5, 2), DashD(Y, 10, 27),
             DashD(Y + 2, 1, 31), DashD(Y, 8, 31)));
    CustomerExec("update syspar set `BTW%` = 21");
    FSettings->FirstInit(Host());
    struct Case {
        int product;
        int month;
        double rate;
        int samples;
    };
    const Case cases[] = {
        // 7:20 at 60, invoiced by its minutes: 440,00 over 7:20; the hour at tariff 0 and the
        // undeclared one add nothing.
        {1, 3, 60.0, 1},
        // Fixed price 1000 over the 12 hours ever registered, in the month of its end; the one
        // ending in the future not yet.
        {7, 10, 1000.0 / 12, 1},
        // No success with kind 0 and a late-success invoice: 1000 + 100 + 200 excl. VAT over 4 hours.
        {3, 8, 1300.0 / 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "service " << c.product);
        dashrules::InitJaar(*T, 12);
        dashrules::RateYear r;
        dashrules::TariefRule(*Q, c.product, Y, {}, r);
        dashrules::StoreRates(r, *T);
        const QVector<double> m = DashMonths(*T);
        EXPECT_NEAR(m[c.month - 1], c.rate, 0.01);
        EXPECT_EQ(DashSum(m), m[c.month - 1]);  // every other month keeps rate 0
        EXPECT_NEAR(TFrJaarGraph::YearFigure(T, 2), c.rate, 0.01);
    }
    // All services: the month's total amount over its total hours (contract and UWV in March/August).
    dashrules::InitJaar(*T, 12);
    dashrules::RateYear r;
    dashrules::TariefRule(*Q, dashrules::AlleDiensten, Y, {}, r);
    dashrules::StoreRates(r, *T);
    EXPECT_NEAR(DashMonths(*T)[2], 60.0, 1e-9);
    EXPECT_EQ(r[3].Bedrag, db::Currency::FromString(u"440.00"));
    EXPECT_EQ(r[3].Minuten, 440);
}

TEST_F(DashboardTest, TurnoverSumsInvoiceLinesAndDeclarations) {
    const int Y = kDashY;
    CustomerExec(QString(
        "insert into indhistory (Ident, Client_Id, ZinPGB, Deleted, Budget, BeginDate, EndDate, Volwassen) values"
        " (1, 1, 0, 0, 0, '%1', '%2', 1), (2, 1, 6, 0, 0, '%1', '%2', 0);"
        "insert into wmo (Ident, Client_Id, Regio_Id, Year, Period, Status, Opdr_Id) values (1, 1, 1, %3, 3, 2, 1), (2, 1, 1, %3, 13, 2, 1);"
        "insert into wmoreg (WMO_Id, Ind_Id, FactuurBedrag, Error) values (1, 1, 33.33, 0), (1, 2, 66.67, 0), (1, 1, 1000, 1), (2, 1, 50, 0);"
        "insert into factuur (Ident, Product, FactNum, FactDate, DateVan, Regio_Id, Opdr_Id) values"
        " (1, 1, 'F1', '%4', '%5', 1, 0), (2, 3, 'U1', '%4', '%5', 1, 0), (3, 3, 'U9', '%4', '%5', 1, 0), (4, 99, 'X', '%4', '%5', 1, 0);"
        "insert into factreg (Fact_Id, Prijs, Aantal) values (1, 60, 7.333333), (1, 10, 1), (2, 100, 1), (3, 500, 1), (4, 5, 1);"
        "insert into uwvtraject (Ident, Client_Id, StartFactNr, EindFactNr) values (1, 1, 'U1', ''), (2, 1, 'U1', '');")
        .arg(DashD(Y, 1, 1), DashD(Y, 12, 31)).arg(Y).arg(DashD(Y, 5, 31), DashD(Y, 4, 30)));
    struct Case {
        int product;
        int month;
        double amount;
    };
    const Case cases[] = {
        {0, 3, 33.33}, {6, 3, 66.67}, {9, 3, 100.00},  // period 13 is not shown, the error line not counted
        {1, 4, 450.00},                                  // 7:20 at 60 (440,00) + 10, by the invoice's start month
        {3, 5, 100},                                     // matched once on the start number, U9 has no trajectory
        {dashrules::AlleDiensten, 0, 100.00 + 450.00 + 100 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "service " << c.product);
        dashrules::InitJaar(*T, 12);
        dashrules::OmzetRule(*Q, c.product, Y, {}, *T);
        const QVector<double> m = DashMonths(*T);
        if (c.month) { EXPECT_NEAR(m[c.month - 1], c.amount, 1e-9); }
        EXPECT_NEAR(DashSum(m), c.amount, 1e-9);
    }
}

TEST_F(DashboardTest, TheFrameShowsFiguresLegendFootImageAndPrint) {
    TFrJaarGraph frame;
    frame.resize(900, 600);
    db::MemTable t1, t2, t3;
    for (db::MemTable* t : {&t1, &t2, &t3}) {
        DefineJaarTable(*t);
        dashrules::InitJaar(*t, 12);
    }
    // Year 2: two months, weights 3 and 1; year 1 has values but no samples.
    for (auto [m, v, n] : {std::tuple{1, 10.0, 3}, std::tuple{2, 30.0, 1}}) {
        t2.Locate("X_Value", m);
        t2.Edit();
        t2.FieldByName("Y_Value").SetAsFloat(v);
        t2.FieldByName("Samples").SetAsInteger(n);
        t2.Post();
    }
    t1.Locate("X_Value", 5);
    t1.Edit();
    t1.FieldByName("Y_Value").SetAsFloat(1234.5);
    t1.Post();
    TJaarGraphDef def{"Gem. uurtarief Job", "", "[Euro's]", "[Maand]", &t1, &t2, &t3, 2026, 12, 2};
    frame.SetGraph(def);
    EXPECT_EQ(frame.LTot1->text(), "Gem. jaar 2024:");
    EXPECT_EQ(frame.eJaar1->text(), "0,00");
    EXPECT_EQ(frame.eJaar2->text(), "15,00");
    def.Showing = 1;
    frame.SetGraph(def);
    EXPECT_EQ(frame.LTot3->text(), "Totaal jaar 2026:");
    EXPECT_EQ(frame.eJaar1->text(), "1.234,50");
    EXPECT_EQ(frame.eJaar2->text(), "40,00");
    def.Decimals = 0;  // counts
    frame.SetGraph(def);
    EXPECT_EQ(frame.eJaar2->text(), "40");
    def.Decimals = 2;
    def.Showing = 0;
    frame.SetGraph(def);
    EXPECT_TRUE(frame.PTotals->isHidden());
    EXPECT_EQ(frame.DBChart1->Series()[0].Title, "2024");
    EXPECT_EQ(frame.DBChart1->Title(), "Gem. uurtarief Job");

    // Only the latest year at first, centred; offsets come back once two are on, and with none on.
    EXPECT_EQ(frame.DBChart1->ActiveCount(), 1);
    EXPECT_EQ(frame.DBChart1->Series()[2].Offset, 0);
    frame.DBChart1->SetSeriesActive(0, true);
    EXPECT_EQ(frame.DBChart1->Series()[0].Offset, -0.25);
    EXPECT_EQ(frame.DBChart1->Series()[2].Offset, 0.25);
    frame.DBChart1->SetSeriesActive(0, false);
    frame.DBChart1->SetSeriesActive(2, false);
    EXPECT_EQ(frame.DBChart1->Series()[0].Offset, -0.25);
    frame.DBChart1->SetSeriesActive(2, true);
    frame.SetGraph(def);
    EXPECT_EQ(frame.DBChart1->ActiveCount(), 1);  // the choice survives SetGraph

    // The foot: the selected region caption, all accessible regions joined.
    frame.SetGraph(def);
    EXPECT_EQ(frame.DBChart1->Foot(), FObj_Regio->RegiosExists() ? FObj_Regio->GetRegioLong() : QString());

    QTemporaryDir dir;
    const QString bmp = dir.filePath("grafiek.bmp"), pdf = dir.filePath("grafiek.pdf");
    TFrJaarGraph::AskSaveFile() = [&](QWidget*) { return bmp; };
    TFrJaarGraph::AskPrinter() = [&](QWidget*, QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    };
    frame.BOpslaan->click();
    EXPECT_EQ(QImage(bmp).convertToFormat(QImage::Format_RGB32), frame.DBChart1->ToImage(frame.DBChart1->size()));
    frame.BPrint->click();
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // Cancelled dialogs write nothing.
    QFile::remove(bmp);
    TFrJaarGraph::AskSaveFile() = [](QWidget*) { return QString(); };
    frame.BOpslaan->click();
    EXPECT_FALSE(QFile::exists(bmp));
    // A file that cannot be written is told, not passed over.
    ui::ScriptedMessages messages;
    const QString bad = dir.filePath("geen/map/grafiek.png");
    messages.Expect(QStringLiteral("De grafiek kon niet worden opgeslagen als ") + bad + QStringLiteral("."), ui::mrOk);
    TFrJaarGraph::AskSaveFile() = [&](QWidget*) { return bad; };
    frame.BOpslaan->click();
    EXPECT_EQ(messages.Pending(), 0);
    EXPECT_FALSE(QFile::exists(bad));
    TFrJaarGraph::AskSaveFile() = nullptr;
    TFrJaarGraph::AskPrinter() = nullptr;
}

TEST_F(DashboardTest, TabsBeforeTheFirstViewStartNothingAndViewNeedsTheRight) {
    TFDashboard dash;
    dash.Init();
    // Only the filters of a frame's service show, so the window fits a 1024 wide screen, before
    // and after a frame started.
    EXPECT_LE(dash.minimumSizeHint().width(), 1008);
    // Tab changes before View: no frame has started, so no graph has a year.
    dash.pcDashboard->setCurrentIndex(2);
    dash.pcDashboard->setCurrentIndex(3);
    EXPECT_FALSE(dash.Started);
    EXPECT_EQ(dash.FrUrenGraph1->GraphDef().Jaar, 0);
    EXPECT_EQ(dash.FrOmzetGraph1->GraphDef().Jaar, 0);
    // The trajectories' totals are counts; hours, rates and turnover keep their cents.
    EXPECT_EQ(dash.FrTrajectGraph1->GraphDef().Decimals, 0);
    for (TFrGraph* g : {dash.FrUurTariefGraph1, dash.FrUrenGraph1, dash.FrOmzetGraph1}) EXPECT_EQ(g->GraphDef().Decimals, 2);
    dash.FrTrajectGraph1->Start(2026);
    EXPECT_LE(dash.minimumSizeHint().width(), 1008);
    dash.FrTrajectGraph1->Stop();

    // Without the management right View refuses and starts nothing.
    ui::ScriptedMessages messages;
    messages.Expect(TFDashboard::kNoRight, ui::mrOk);
    TFDashboard fresh;
    fresh.View();
    EXPECT_EQ(messages.Pending(), 0);
    EXPECT_FALSE(fresh.Initialized());
    EXPECT_FALSE(fresh.isVisible());
}

}  // namespace
