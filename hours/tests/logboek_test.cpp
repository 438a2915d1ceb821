// Tests of the logboek services' hours tab (the weekly budget of each product's trajectory, the
// span of the week table, the gauges, row access) and of the client hours report.
#include "hours/client_log_rep.h"
#include "hours/fr_logboek.h"
#include "hours/logboek_budget.h"

#include "clients/dossier_parts/obj_ppt.h"
#include "core/procs/com_proc.h"
#include "core/ui/fr_search.h"
#include "core/ui/sel_week.h"
#include "core/tests/core_db_fixture.h"
#include "documents/records/edit_doc.h"
#include "hours/edit_logging.h"
#include "hours/edit_uwv_logging.h"
#include "hours/log_records.h"
#include "hours/tests/log_editor_fixture.h"
#include "indications/registration/tests/registration_fixture.h"
#include "platform/db/field.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/arc_gauge.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Given to the frame as its today, so the results do not depend on the day the tests run. The week
// table of a contract indication stops at this week.
const QDate kLogboekTestToday(2025, 6, 18);  // a Wednesday of week 25

// Seeds one client with a row for several products and two employees. Entries of employee 7 count
// as the user's own and those of employee 8 as another's, which the tests on confidential texts
// depend on.
class LogboekTest : public regtest::RegistrationTest {
protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        // A skip or fatal failure in the base set-up returns from that function alone, so it is
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // Emptying the tables first lets the tests use literal keys and count whole tables.
        // Employees 7 and 8 are removed before they are inserted again, which would otherwise
        // collide on the key.
        CustomerExec(
            "delete from logboek; delete from algtraject; delete from uwvtraject; delete from uwvjobtraject; delete from pgb;"
            " delete from alg; delete from uwv; delete from uwvjob; delete from ppt; delete from traject_deeln;"
            " delete from uwv_log_res; delete from uwv_res; delete from uwv_resultaat; delete from alg_soort;"
            " delete from medewerkers where Ident in (7, 8);"
            "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Groep_Id, Active) values"
            " (7, 'Test', 'Piet', 'piet', 1, 1), (8, 'Anders', 'Ans', 'ans', 1, 1);"
            "insert into pgb (Ident, Client_Id, Status) values (21, 1, 3);"
            "insert into alg (Ident, Client_Id, Status) values (22, 1, 3);"
            "insert into uwv (Ident, Client_Id, Status) values (23, 1, 3);"
            "insert into uwvjob (Ident, Client_Id, Status) values (24, 1, 3);"
            "insert into alg_soort (Ident, Nr, Oms) values (1, '1', 'Dagbesteding');"
            "update clienten set AchterNaam = 'Visser', AchterNaamTV = '', Roepnaam = 'Jan', StraatNaam = 'Dorpsstraat',"
            " HuisNr = '4', HuisNrToev = '', Postcode = '3811 AB', Woonplaats = 'Amersfoort' where Ident = 1;");
        TFrWMOLogging::SetToday(kLogboekTestToday);
        Grant({});
    }
    void TearDown() override {
        // The date is static and would outlive this test. The editors are also long-lived
        // instances, and they are deleted before the base fixture takes its own things down.
        TFrWMOLogging::SetToday(QDate());
        logtest::Drop(FEditDoc, FEditLogging, FEditUWVLogging, FObj_PPT);
        RegistrationTest::TearDown();
    }
    // Writing (40) and these rights.
    static void Grant(std::initializer_list<int> rights) {
        // The first select names the column and each right adds a row by union. An empty list
        // therefore still gives 40, and Grant({13}) gives the rows 40 and 13.
        QString sql = "select 40 as Rechten_Id";
        for (int r : rights) sql += QString(" union select %1").arg(r);
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, sql);
    }

public:
    // Adds an indication for client 1. Its key is what Log takes as source. The meaning of uren
    // depends on the product: hours a week for product 1, hours for the whole period for product
    // 2.
    void Ind(int id, int product, const char* begin, const char* end, double uren) {
        CustomerExec(QString("insert into indhistory (Ident, Client_Id, ZinPGB, ProdCode, Ondersteuning, BeginDate, EndDate,"
                             " twStatus, Budget, Deleted, BudgetUren) values (%1, 1, %2, 'C1', 'Begeleiding', '%3', '%4',"
                             " 3, 0, 0, %5)")
                         .arg(id).arg(product).arg(begin).arg(end).arg(uren));
    }
    // Adds one registration, by default of client 1 and employee 7, undeclared and not
    // confidential. Client 0 makes it a registration of the project itself.
    void Log(int id, int product, int source, const char* datum, double uren, int client = 1, int medw = 7, int type = 0,
             int vertrouwelijk = 0, const QString& text = "Verslag", int gedeclareerd = 0) {
        // Year and week are stored next to the date, so they are derived from it with the same
        // rule as the application. The date must be in ISO form, or fromString gives an invalid
        // date. Below, arg fills the lowest marker still open, so the calls must keep the order of
        // the markers.
        const TFLogRecords::TWeek w = TFLogRecords::WeekOf(QDate::fromString(datum, Qt::ISODate));
        CustomerExec(QString("insert into logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Uren, Jaar,"
                             " Week, Onderwerp, Beschrijving, Vertrouwelijk, Type, Gedeclareerd) values (%1, %2, %3, %4, %5,"
                             " '%6', '10:00', %7, %8, %9, 'Gesprek', '%10', %11, %12, %13)")
                         .arg(id).arg(client).arg(medw).arg(product).arg(source).arg(datum).arg(uren).arg(w.Jaar)
                         .arg(w.Week).arg(text).arg(vertrouwelijk).arg(type).arg(gedeclareerd));
    }
    // A project with two active participants (client 1 and client 2).
    void Project(double weekBudget, double clientenWeekBudget, int urenType) {
        // The upsert makes client 2 active whether or not the base data already has it. The
        // project runs from 2025-03-03 to 2025-08-31 under key 60, the source that Log and Frame
        // need with product 4.
        CustomerExec(QString("insert into clienten (Ident, AchterNaam, Roepnaam, Active) values (2, 'Bakker', 'Els', 1)"
                             " on duplicate key update Active = 1;"
                             "insert into ppt (Ident, Naam, BeginDatum, EindDatum, WeekBudget, ClientenWeekBudget, UrenType)"
                             " values (60, 'Samen Sterk', '2025-03-03', '2025-08-31', %1, %2, %3);"
                             "insert into traject_deeln (Client_Id, Traject_Id, Actief) values (1, 60, 1), (2, 60, 1);")
                         .arg(weekBudget).arg(clientenWeekBudget).arg(urenType));
    }
    // Init comes before Start, with the detail and area derived from the product. Start can find
    // no service, so a caller that relies on the data checks Started. With source 0 no particular
    // service is asked for. The caller owns the frame.
    std::unique_ptr<TFrLogboek> Frame(int product, int source = 0, int client = 1) {
        auto f = std::make_unique<TFrLogboek>();
        f->Init(0, TFCvsComProc::ProdToDetailDoc(product), TFCvsComProc::ProdToAreaDoc(product));
        f->Start(client, product, source);
        return f;
    }
    // The week table as "Jaar/Week budget inzet", two decimals.
    static QStringList Weeks(TFrLogboek& f) {
        QStringList rows;
        db::MemTable& t = *f.TBudgetInzet;
        // A table that was never filled gives an empty list, so a comparison fails with a readable
        // difference and no field is read from a closed table.
        if (!t.Active()) return rows;
        // This walks the frame's own table and leaves its cursor at the end. A test that reads a
        // row afterwards has to position it again.
        for (t.First(); !t.Eof(); t.Next())
            rows << QString("%1/%2 %3 %4").arg(t.FieldByName("Jaar").AsInteger()).arg(t.FieldByName("Week").AsInteger())
                        .arg(t.FieldByName("Budget").AsFloat(), 0, 'f', 2).arg(t.FieldByName("Inzet").AsFloat(), 0, 'f', 2);
        return rows;
    }
};

TEST_F(LogboekTest, TheWeeklyBudgetFollowsTheProductOfTheTrajectory) {
    Ind(100, 1, "2025-03-03", "2025-06-29", 4);
    Log(1, 1, 100, "2025-06-04", 2);
    Ind(200, 2, "2025-03-03", "2025-05-26", 60);  // 84 days: 12 weeks
    Log(2, 2, 200, "2025-03-12", 6);
    // Product 7 takes its hours a week straight from the trajectory. Product 3 has 40 hours for
    // the period from 2025-03-03 to 2025-08-25, which is 175 days or 25 weeks, so 1.6 hours a
    // week.
    CustomerExec("insert into algtraject (Ident, Client_Id, Soort_Id, BeginDate, EndDate, WeekBudget) values"
                 " (300, 1, 1, '2025-03-03', '2025-12-31', 3);"
                 "insert into uwvtraject (Ident, Client_Id, Traject, BeschikkingStart, BeschikkingEind, BegeleidingsUren,"
                 " IntakeDate) values (400, 1, 1, '2025-03-03', '2025-08-25', 40, '2025-03-01');");
    Log(3, 7, 300, "2025-05-07", 1.5);
    Log(4, 3, 400, "2025-04-02", 2);
    Log(5, 3, 400, "2025-04-16", 3);
    // The first three products have as total budget the sum of the weeks in the table. Product 3
    // has a fixed total of 40, whatever number of weeks the table shows, hence the separate field
    // with a negative value for the sum.
    struct Case {
        int product;
        double weekBudget;
        double firstRowBudget;
        double totalBudget;  // < 0: the sum of the rows
        QString oms;
    } cases[] = {
        {1, 4, 4, -1, "Begeleiding"},
        {2, 5, 5, -1, "Begeleiding"},
        {7, 3, 3, -1, "Dagbesteding"},
        {3, 40 / (175 / 7.0), 40 / (175 / 7.0), 40, "WerkFit maken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        auto f = Frame(c.product);
        ASSERT_TRUE(f->Started);
        ASSERT_FALSE(f->PBudget->isHidden());
        EXPECT_EQ(f->QInd->FieldByName("Oms").AsString(), c.oms);
        EXPECT_NEAR(f->GetWeekBudget(), c.weekBudget, 1e-9);
        ASSERT_TRUE(f->TBudgetInzet->Active());
        f->TBudgetInzet->First();
        // The first row is compared on its own, because a wrong budget per week would also change
        // the sum and so go unnoticed in the total.
        EXPECT_NEAR(f->TBudgetInzet->FieldByName("Budget").AsFloat(), c.firstRowBudget, 1e-9);
        double sum = 0;
        for (f->TBudgetInzet->First(); !f->TBudgetInzet->Eof(); f->TBudgetInzet->Next())
            sum += f->TBudgetInzet->FieldByName("Budget").AsFloat();
        EXPECT_NEAR(f->TotBudget, c.totalBudget < 0 ? sum : c.totalBudget, 1e-9);
    }
    // The calculation without a frame: 60 hours over 84 days is 60 / 12 = 5 hours a week. The end
    // date itself is not counted as a day, otherwise it would be 85 days.
    EXPECT_EQ(TFCvsComProc::HrsToStr(logboek::WeekBudget(2, true, 60, QDate(2025, 3, 3), QDate(2025, 5, 26), 0)), "05:00");
}

TEST_F(LogboekTest, AProjectCountsPerParticipantOrWithoutClientEveryParticipant) {
    // 10 hours a week for the participants together, 12 for the project.
    Project(12, 10, 0);
    // Three registrations in week 14: 2 hours for client 1, 3 for client 2 and 1 without a client.
    // Each way of opening the project lists one of them, while the week table counts all 6 hours.
    Log(1, 4, 60, "2025-04-02", 2, 1);
    Log(2, 4, 60, "2025-04-03", 3, 2);
    Log(3, 4, 60, "2025-04-04", 1, 0);
    {
        auto f = Frame(4, 60, 1);
        ASSERT_TRUE(f->Started);
        EXPECT_EQ(f->QLog->RecordCount(), 1);
        // The 10 hours for the participants are divided by the two active ones, so client 1 has 5.
        // The 12 hours of the project play no part here.
        EXPECT_NEAR(f->GetWeekBudget(), 5, 1e-9);
        EXPECT_EQ(f->LTimeLine->text(), "Projecten / Tijdlijn");
        // The week table counts the hours of every participant.
        EXPECT_TRUE(Weeks(*f).contains("2025/14 5.00 6.00")) << Weeks(*f).join("\n").toStdString();
    }
    {
        // Client 0 opens the project itself. The list then holds the registration without a client
        // and the budget is the undivided 12 hours.
        auto f = Frame(4, 60, 0);
        ASSERT_TRUE(f->Started);
        EXPECT_EQ(f->QLog->RecordCount(), 1) << "the project's own registrations";
        EXPECT_EQ(f->QLog->FieldByName("Ident").AsInteger(), 3);
        EXPECT_NEAR(f->GetWeekBudget(), 12, 1e-9);
        EXPECT_TRUE(Weeks(*f).contains("2025/14 12.00 6.00")) << Weeks(*f).join("\n").toStdString();
        // A date outside the project's period is only a warning.
        messages->Expect("Waarschuwing: De registratie valt buiten de project periode.", 1);
        f->CheckPeriode(QDate(2025, 9, 1));
        // The last day of the project still belongs to the period. One message is scripted for the
        // two calls, and it is the first of September that uses it.
        f->CheckPeriode(QDate(2025, 8, 31));
        EXPECT_EQ(messages->Pending(), 0);
    }
    // A client without participation has no project service.
    CustomerExec("delete from traject_deeln where Client_Id = 1");
    messages->Expect("Dienst voor deze cliënt niet gevonden !", 1);
    // The other participant is still there, so it is the missing participation of client 1 that
    // keeps the frame from starting.
    auto f = Frame(4, 60, 1);
    EXPECT_FALSE(f->Started);
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(LogboekTest, TheWeekTableSpansTheRegistrations) {
    // A general trajectory: from the week of the oldest hours to the week of the newest, whatever its dates.
    CustomerExec("insert into algtraject (Ident, Client_Id, Soort_Id, BeginDate, EndDate, WeekBudget) values"
                 " (300, 1, 1, '2025-01-01', '2025-12-31', 2)");
    // The trajectory covers the whole year, yet the table runs from week 10 to week 14. The weeks
    // between them without hours keep their budget row with 0.00 used.
    Log(1, 7, 300, "2025-03-05", 1);  // week 10
    Log(2, 7, 300, "2025-04-02", 3);  // week 14
    {
        auto f = Frame(7);
        EXPECT_EQ(Weeks(*f), QStringList({"2025/10 2.00 1.00", "2025/11 2.00 0.00", "2025/12 2.00 0.00", "2025/13 2.00 0.00",
                                          "2025/14 2.00 3.00"}));
    }
    // A contract indication: up to the week after the newest registration, never past this week.
    Ind(100, 1, "2025-05-05", "2025-12-31", 4);
    Log(3, 1, 100, "2025-05-28", 2);  // three weeks before today, week 22
    {
        auto f = Frame(1);
        const QStringList w = Weeks(*f);
        ASSERT_FALSE(w.isEmpty());
        // Here the table starts with the indication, 2025-05-05 in week 19, and not with the first
        // registration in week 22. It ends at week 23, one after the newest registration.
        EXPECT_EQ(w.first(), "2025/19 4.00 0.00");
        EXPECT_EQ(w.last(), "2025/23 4.00 0.00");
        EXPECT_TRUE(w.contains("2025/22 4.00 2.00"));
    }
    // Week 29 would take the table to week 30, but today is in week 25, so it stops there. The
    // hours of the future registration fall outside the table.
    Log(4, 1, 100, "2025-07-16", 1);  // next month
    {
        auto f = Frame(1);
        EXPECT_EQ(Weeks(*f).last(), "2025/25 4.00 0.00");
    }
}

TEST_F(LogboekTest, ASearchFilterOnTheListLeavesTheBudgetWhole) {
    Ind(100, 1, "2025-05-05", "2025-12-31", 4);
    // The texts differ so that the filter keeps this registration in week 19 and hides the one in
    // week 28 of May. If the calculation used the filtered list, the table would end at week 20
    // and lose 1.9 hours.
    Log(1, 1, 100, "2025-05-07", 2.2, 1, 7, 0, 0, "Gesprek thuis");
    Log(2, 1, 100, "2025-05-28", 1.9, 1, 7, 0, 0, "Telefoon");
    auto f = Frame(1);
    const QStringList whole = Weeks(*f);
    ASSERT_EQ(whole.last(), "2025/23 4.00 0.00");
    f->BSearch->click();
    ASSERT_TRUE(f->FrSearch1->IsOpen());
    f->FrSearch1->ESearch->setText("Gesprek");
    f->FrSearch1->sbFilterClick();
    ASSERT_EQ(f->QLog->RecordCount(), 1);
    // The filter by itself need not recalculate anything, so the calculation is started here while
    // the list is still narrowed to one row.
    f->CalcBudgetInzet();
    EXPECT_EQ(Weeks(*f), whole);
}

TEST_F(LogboekTest, UseAboveTheTotalKeepsTheBundleAtTheTop) {
    // Both trajectories are overspent: 14 days at 1 hour a week is 2 hours against 10 used, and
    // the other has 2 hours in total against 5 used.
    CustomerExec("insert into algtraject (Ident, Client_Id, Soort_Id, BeginDate, EndDate, WeekBudget) values"
                 " (300, 1, 1, '2025-06-02', '2025-06-16', 1);"
                 "insert into uwvtraject (Ident, Client_Id, Traject, BeschikkingStart, BeschikkingEind, BegeleidingsUren,"
                 " IntakeDate) values (400, 1, 1, '2025-06-02', '2025-06-30', 2, '2025-06-01');");
    Log(1, 7, 300, "2025-06-04", 10);
    Log(2, 3, 400, "2025-06-04", 5);
    for (int product : {7, 3}) {
        SCOPED_TRACE(product);
        auto f = Frame(product);
        ASSERT_FALSE(f->PGauges->isHidden());
        // In the dossier of a 1024 wide window the trajectories' grid leaves the gauges their room.
        f->resize(975, 620);
        f->show();
        // Layouts are worked out when posted events are handled. Without this the widths compared
        // below could be those from before the resize.
        QApplication::sendPostedEvents();
        EXPECT_LE(f->PBudget->minimumSizeHint().width(), f->PBudget->width());
        // Use far above the budget must leave the gauge at its end and not push it past 100. The
        // label beside it shows the end date of the trajectory.
        EXPECT_EQ(f->GaugeBundel->Position(), 100);
        EXPECT_EQ(f->LBundel->text(), product == 7 ? "tot 16-06-2025" : "tot 30-06-2025");
    }
    auto f = Frame(7);
    // Two hours of budget less the ten used. The shortage is shown with a sign and not cut off at
    // zero, unlike the gauge.
    EXPECT_EQ(f->EVerschil->text(), "-08:00");
    EXPECT_EQ(f->LRegistraties->text(), "Registraties: 1");
}

TEST_F(LogboekTest, PortalRegistrationsAndConfidentialTextsAreReadOnly) {
    CustomerExec("insert into uwvjobtraject (Ident, Client_Id, Traject, BeschikkingStart, BeschikkingEind, BudgetUren,"
                 " IntakeDate) values (500, 1, 0, '2025-03-03', '2025-12-31', 40, '2025-03-01')");
    // Type 1 marks the registration as coming from the portal. It belongs to employee 7, so
    // ownership cannot be the reason that it is read-only.
    Log(1, 5, 500, "2025-06-02", 2, 1, 7, 1);
    auto f = Frame(5);
    ASSERT_TRUE(f->Started);
    EXPECT_EQ(f->QLog->FieldByName("JCP").AsString(), "ja");
    EXPECT_TRUE(f->ReadOnly) << "even for its own employee";
    // With the flag out of the way, changing and deleting must each refuse by their own check on
    // the row. Each gets its own message, and the row must still be there afterwards.
    f->ReadOnly = false;  // as a stale screen would have it
    messages->Expect("De registratie is geimporteerd van uit het Jobcoach portaal en kan niet gewijzigd worden", 1);
    f->RegistratieWijzigen();
    messages->Expect("De registratie is geimporteerd van uit het Jobcoach portaal en kan niet verwijderd worden", 1);
    f->RegistratieVerwijderen();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("logboek"), 1);
    f->Stop();

    // Another employee's confidential text never reaches the list, so the search bar cannot find it.
    Ind(100, 1, "2025-03-03", "2025-12-31", 4);
    // Two confidential registrations, one of another employee and one of the user, so that the
    // blanking is shown to depend on the owner and not on the confidential flag alone.
    Log(2, 1, 100, "2025-06-03", 1, 1, 8, 0, 1, "Geheim");
    Log(3, 1, 100, "2025-06-02", 1, 1, 7, 0, 1, "Eigen geheim");
    auto c = Frame(1);
    // The row itself stays in the list and can be found by key; it is the text that comes back
    // empty. Moving to the next row shows the user's own text in full.
    ASSERT_TRUE(c->QLog->Locate("Ident", 2));
    EXPECT_EQ(c->QLog->FieldByName("Beschrijving").AsString(), "");
    EXPECT_TRUE(c->pcLog->isHidden()) << "the notice in place of the text";
    ASSERT_TRUE(c->QLog->Locate("Ident", 3));
    EXPECT_EQ(c->QLog->FieldByName("Beschrijving").AsString(), "Eigen geheim");
    c->Stop();
    // Right 13 opens the confidential texts of others. The rights are changed between two frames,
    // so the second one loads its list with the new right.
    Grant({13});
    auto r = Frame(1);
    ASSERT_TRUE(r->QLog->Locate("Ident", 2));
    EXPECT_EQ(r->QLog->FieldByName("Beschrijving").AsString(), "Geheim");
}

TEST_F(LogboekTest, TheWindowShowsAProjectsOwnHoursAndStopsItsFrameAfterwards) {
    Project(12, 10, 0);
    Log(1, 4, 60, "2025-04-02", 2, 0);
    Log(2, 4, 60, "2025-04-03", 3, 1);
    TFLogboek window;
    ui::ModalDriver driver;
    int shown = 0;
    // Runs while the window is open and closes it with its own button. The assertion on the frame
    // leaves this lambda alone, not the test, and the counter proves at the end that it ran for
    // both openings.
    auto close = [&shown](TFLogboek& w) {
        ++shown;
        EXPECT_EQ(w.windowTitle(), "Urenregistratie");
        ASSERT_NE(w.FrLogboek1, nullptr);
        EXPECT_TRUE(w.FrLogboek1->Started);
        EXPECT_EQ(w.FrLogboek1->QLog->RecordCount(), 1);
        EXPECT_EQ(w.FrLogboek1->QLog->FieldByName("Ident").AsInteger(), 1);
        w.BSluiten->click();
    };
    // The expectation has to be registered before Start, which does not return until the window
    // has been closed.
    driver.ExpectForm<TFLogboek>(close);
    window.Start(5, 5, 1, 0, 4, 60);
    TFrLogboek* frame = window.FrLogboek1;
    // Closing the window must stop the frame but not delete it, since the pointer is used again
    // after the second opening.
    EXPECT_FALSE(frame->Started);
    // A second opening keeps the frame.
    driver.ExpectForm<TFLogboek>(close);
    window.Start(5, 5, 1, 0, 4, 60);
    EXPECT_EQ(window.FrLogboek1, frame);
    EXPECT_EQ(shown, 2);
}

TEST_F(LogboekTest, TheFigureToDeclareAddsTheUndeclaredHoursFromTheSelectedOneUp) {
    Grant({15});
    Ind(100, 1, "2025-03-03", "2025-12-31", 4);
    // From registration 1 up there are 3 undeclared hours, 2 that are already declared and 1.25
    // undeclared, so 4.25 or 04:15. From registration 2 up just the 1.25 remain, because the
    // selected one is itself declared.
    Log(1, 1, 100, "2025-06-02", 3);
    Log(2, 1, 100, "2025-06-03", 2, 1, 7, 0, 0, "Verslag", 1);
    Log(3, 1, 100, "2025-06-04", 1.25);
    auto f = Frame(1);
    ASSERT_TRUE(f->QLog->Locate("Ident", 1));
    EXPECT_NEAR(f->ToDeclare, 4.25, 1e-9);
    EXPECT_EQ(f->EToDeclare->text(), "04:15");
    ASSERT_TRUE(f->QLog->Locate("Ident", 2));
    EXPECT_NEAR(f->ToDeclare, 1.25, 1e-9);
}

TEST_F(LogboekTest, ACancelledAddLeavesTheListAndItsRowAccess) {
    Ind(100, 1, "2025-03-03", "2025-12-31", 4);
    // A confidential registration of employee 8 is the current row, so its text is hidden and it
    // cannot be edited. That is the state that must be back after the editor is cancelled.
    Log(1, 1, 100, "2025-06-02", 1, 1, 8, 0, 1, "Geheim");
    auto f = Frame(1);
    ASSERT_TRUE(f->pcLog->isHidden());
    ui::ModalDriver driver;
    // The editor is opened modally by RegistratieToevoegen, so the click on its cancel button is
    // arranged beforehand.
    driver.ExpectForm<TFEditLogging>([](TFEditLogging& e) { ui::drive::Click(e.BNOK); });
    f->RegistratieToevoegen();
    EXPECT_EQ(Count("logboek"), 1);
    EXPECT_TRUE(f->Started);
    // The cursor must be on the old row again, with the access of that row. If the access for a
    // new registration stayed in force, the text of another employee would become visible and
    // editable.
    EXPECT_EQ(f->QLog->FieldByName("Ident").AsInteger(), 1);
    EXPECT_TRUE(f->pcLog->isHidden()) << "still another employee's confidential registration";
    EXPECT_TRUE(f->ReadOnly);
}

TEST_F(LogboekTest, TheWeekReportAndTheInvoiceOverviewPrintFromTheMenus) {
    Ind(100, 1, "2025-03-03", "2025-12-31", 4);
    Log(1, 1, 100, "2025-03-04", 2);
    Log(2, 1, 100, "2025-03-12", 1.5);
    CustomerExec("insert into factuur (Product, Traject_Id, Client_Id, FactDate, FactNum) values (1, 100, 1, '2025-04-01', 'C-7')");
    Grant({25});
    auto f = Frame(1);
    EXPECT_FALSE(f->ActNavigeer->isVisible());
    EXPECT_FALSE(f->ActBlokkeren->isVisible());
    EXPECT_EQ(f->GridInd->contextMenuPolicy(), Qt::CustomContextMenu);

    QString dump;
    {
        ui::ModalDriver driver;
        // Expectations follow the order in which the action opens things: the choice of weeks, the
        // preview, then the question about filing. They are all set before the trigger, which does
        // not return until the windows are closed.
        driver.ExpectForm<TFSelWeekPeriod>([](TFSelWeekPeriod& w) {
            w.FrSelWeek1->SetWeekYear2(10, 2025);
            w.FrSelWeek2->SetWeekYear2(12, 2025);
            ui::drive::Click(w.BOK);
        });
        driver.ExpectForm<report::PreviewForm>([&dump](report::PreviewForm& p) {
            // The text is taken while the preview is open, because the form need not exist any
            // more once the action has returned.
            dump = p.Model().TextDump();
            p.SetModalResult(ui::mrCancel);
        });
        // Answer 7 declines filing, so no document may be added. The test of the file server below
        // gives 6 and does get one.
        messages->Expect("Urenregistratie-rapportage opslaan in orvat?", 7);
        f->ActWeekOverzicht->trigger();
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_EQ(messages->Pending(), 0);
    }
    // Both chosen weeks count, so 10 to 12 makes three weeks.
    EXPECT_TRUE(dump.contains("van week 10-2025 t/m 12-2025 (3 weken)")) << dump.toStdString();
    EXPECT_EQ(Count("documenten"), 0);

    // Emptied so that the checks on the invoice overview cannot be met by text left from the week
    // report.
    dump.clear();
    {
        ui::ModalDriver driver;
        driver.ExpectForm<report::PreviewForm>([&dump](report::PreviewForm& p) {
            dump = p.Model().TextDump();
            p.SetModalResult(ui::mrCancel);
        });
        f->ActFactOverzicht->trigger();
        EXPECT_EQ(driver.Pending(), 0);
    }
    EXPECT_TRUE(dump.contains("C-7")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Ref.nr.: 100")) << dump.toStdString();
}

// --- the client hours report -----------------------------------------------------------------

class ClientLogRepTest : public LogboekTest {
protected:
    // Builds the pages as text without opening a preview. The report must have been filled by
    // Build first.
    static QString Dump(TFClientLogRep& rep) { return rep.QuickRep().Generate()->TextDump(); }
};

TEST_F(ClientLogRepTest, AContractReportSetsTheHoursAgainstTheWeeklyBudget) {
    // The indication starts before the period and ends after it, so every week of March has its 4
    // hours.
    Ind(100, 1, "2025-02-01", "2025-04-30", 4);
    Log(1, 1, 100, "2025-03-03", 10, 1, 7, 0, 0, "Eerste verslag", 1);
    Log(2, 1, 100, "2025-03-20", 4.5, 1, 8, 0, 1, "Geheim");
    Log(3, 1, 100, "2025-04-01", 9);  // after the period
    TFClientLogRep rep;
    ASSERT_TRUE(rep.Build(1, 0, 1, QDate(2025, 3, 1), QDate(2025, 3, 31), true));
    // March has 31 days, which is four whole weeks; the three days left over do not count. The
    // budget is 4 x 4 = 16 hours, and 10 + 4.5 = 14.5 used gives the difference of -1.50 below.
    EXPECT_EQ(rep.Weeks, 4);
    EXPECT_NEAR(rep.BudgetUren(), 16, 1e-9);
    const QString dump = Dump(rep);
    // Registration 1 is declared and shows the v before the name of its employee. The text of
    // registration 2 belongs to employee 8, so a notice takes its place while its hours still
    // count in the total.
    for (const QString& s : {QString("Contract-Urenregistratie"), QString("van 01-03-2025 t/m 31-03-2025"),
                             QString("Client: Visser, Jan Dorpsstraat 4 3811 AB Amersfoort"), QString("Eerste verslag"),
                             QString("--- Deze informatie is vertrouwelijk ---"),
                             QString("Client Visser, Jan totaal aantal uren inzet: | 14,50"), QString("Uren budget: | 16,00"),
                             QString("Uren verschil (inzet-budget): | -1,50"), QString("v | Piet Test")})
        EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
    EXPECT_FALSE(dump.contains("01-04-2025"));
    EXPECT_FALSE(dump.split('\n').contains("Geheim"));
    // Two indications on one week start both count.
    Ind(101, 1, "2025-03-09", "2025-03-14", 2);
    TFClientLogRep two;
    ASSERT_TRUE(two.Build(1, 0, 1, QDate(2025, 3, 1), QDate(2025, 3, 31), false));
    EXPECT_NEAR(two.BudgetUren(), 16, 1e-9) << "03-10 is no week start of a period from 03-01";
    TFClientLogRep three;
    ASSERT_TRUE(three.Build(1, 0, 1, QDate(2025, 3, 3), QDate(2025, 3, 31), false));
    EXPECT_NEAR(three.BudgetUren(), 18, 1e-9);
    const QString bare = Dump(three);
    // Without texts the notice about confidentiality must be absent too, as there is nothing for
    // it to replace.
    EXPECT_FALSE(bare.contains("Eerste verslag"));
    EXPECT_FALSE(bare.contains("vertrouwelijk"));
}

TEST_F(ClientLogRepTest, UwvRegistrationsListTheirMainActivitiesAndOtherServicesNoBudget) {
    // The numbers run against the keys: Intake has key 2 but Nr 1. The subject must therefore
    // follow Nr and not the order of the links. The activity with source 0 has no standard
    // description and shows its own text.
    CustomerExec("insert into uwv_resultaat (Ident, Traject, Nr, Oms) values (1, 1, 2, 'Sollicitatietraining'),"
                 " (2, 1, 1, 'Intake');"
                 "insert into uwv_res (Ident, Client_Id, Traject_Id, Source_Id, Item) values (11, 1, 400, 1, ''),"
                 " (12, 1, 400, 2, ''), (13, 1, 400, 0, 'Eigen activiteit');"
                 "insert into uwv_log_res (Log_Id, Res_Id, Client_Id, Traject_Id) values (1, 11, 1, 400), (1, 12, 1, 400),"
                 " (1, 13, 1, 400);");
    Log(1, 3, 400, "2025-03-05", 2);
    TFClientLogRep rep;
    ASSERT_TRUE(rep.Build(1, 0, 3, QDate(2025, 3, 1), QDate(2025, 3, 31), false));
    // Subject works on the current row of the report query, so that row is selected first.
    ASSERT_TRUE(rep.QRep->Locate("Ident", 1));
    EXPECT_EQ(rep.Subject(), "Onderwerp: Gesprek\n- Intake\n- Sollicitatietraining\n- Eigen activiteit");
    const QString dump = Dump(rep);
    EXPECT_TRUE(dump.contains("UWV re-int-Urenregistratie"));
    EXPECT_TRUE(dump.contains("Onderwerp / Hoofdactiviteiten"));
    EXPECT_FALSE(dump.contains("Uren budget:"));
    TFClientLogRep outside;
    // There are no registrations for product 8, and Build reports this by returning false.
    EXPECT_FALSE(outside.Build(1, 0, 8, QDate(2025, 3, 1), QDate(2025, 3, 31), false));
}

TEST_F(ClientLogRepTest, AGeneralProjectReportIsNeitherSignedNorFiled) {
    Project(12, 10, 0);
    // The first registration has no client and the second belongs to client 1. The general report
    // must total 2 hours and leave out the 3 of the participant.
    Log(1, 4, 60, "2025-03-05", 2, 0);
    Log(2, 4, 60, "2025-03-06", 3, 1);
    ui::ModalDriver driver;
    QString dump;
    driver.ExpectForm<report::PreviewForm>([&dump](report::PreviewForm& f) {
        dump = f.Model().TextDump();
        f.SetModalResult(ui::mrCancel);
    });
    TFClientLogRep rep;
    // No message is scripted: a report without a client must ask neither for a signature nor for
    // filing.
    rep.Print(0, 60, 4, QDate(2025, 3, 1), QDate(2025, 3, 31), false);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_TRUE(dump.contains("Project: Samen Sterk (Algemeen)")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Totaal aantal uren inzet: | 2,00")) << dump.toStdString();
    EXPECT_EQ(Count("documenten"), 0);
}

TEST_F(ClientLogRepTest, TheSignatureIsOfferedOnlyWithoutTextsAndWithRows) {
    Ind(100, 1, "2025-02-01", "2025-04-30", 4);
    Log(1, 1, 100, "2025-03-03", 1);
    // The third case starts on 03-10, after the only registration of 03-03, so the report has no
    // rows. The preview still opens in that case, but neither question follows.
    struct Case {
        const char* name;
        bool logText;
        QDate van;
        bool asked;
        bool fileAsked;  // no rows: no client to file it for
    } cases[] = {
        {"with texts", true, QDate(2025, 3, 1), false, true},
        {"without texts", false, QDate(2025, 3, 1), true, true},
        {"without rows", false, QDate(2025, 3, 10), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ModalDriver driver;
        driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) { f.SetModalResult(ui::mrCancel); });
        // The signature question comes before the one about filing. Both are answered with 7, so
        // Signed has to stay false even where the signature was offered.
        if (c.asked) messages->Expect("Document digitaal laten ondertekenen door de cliënt?", 7);
        if (c.fileAsked) messages->Expect("Urenregistratie-rapportage opslaan in orvat?", 7);
        TFClientLogRep rep;
        rep.Print(1, 0, 1, c.van, QDate(2025, 3, 31), c.logText);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_FALSE(rep.Signed);
    }
}

TEST_F(ClientLogRepTest, TheReportIsFiledOnTheFileServerOrTheFailureIsTold) {
    Ind(100, 1, "2025-02-01", "2025-04-30", 4);
    Log(1, 1, 100, "2025-03-03", 1);
    TFCvsComProc::SetLocalWorkFolder(WorkFolder());
    const QString pdf = "Visser, Jan urenregistratie-rapportage (01-03-2025 tm 31-03-2025).pdf";
    {
        ui::ModalDriver driver;
        driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) { f.SetModalResult(ui::mrCancel); });
        messages->Expect("Urenregistratie-rapportage opslaan in orvat?", 6);
        TFClientLogRep rep;
        rep.Print(1, 0, 1, QDate(2025, 3, 1), QDate(2025, 3, 31), true);
        EXPECT_EQ(messages->Pending(), 0);
        // The key of the new document is needed by the queries below, so the test stops here when
        // nothing was filed.
        ASSERT_NE(rep.StoredIdent, 0);
        EXPECT_EQ(CustomerValue(QString("select concat_ws('|', Client_Id, MasterType, Detail, DocName) from documenten"
                                        " where Ident = %1").arg(rep.StoredIdent)),
                  QString("1|0|1|%1").arg(pdf));
        // The name on the file server is read from the row, because it is stored separately from
        // the document name shown to the user.
        const QString bestand = CustomerValue(QString("select Bestand from documenten where Ident = %1").arg(rep.StoredIdent));
        EXPECT_TRUE(ServerFiles().contains(QFileInfo(bestand).fileName())) << ServerFiles().join("\n").toStdString();
    }
    // Removes the document of the first part, so that the count of zero below speaks for the
    // failed attempt alone.
    CustomerExec("delete from documenten");
    {
        // A plain file stands where the work folder should be, so no PDF can be written under that
        // path. The user must then get the second message, and no document row may remain without
        // its file.
        QFile blocker(WorkFolder() + "/geen_map");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        TFCvsComProc::SetLocalWorkFolder(blocker.fileName());
        ui::ModalDriver driver;
        driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) { f.SetModalResult(ui::mrCancel); });
        messages->Expect("Urenregistratie-rapportage opslaan in orvat?", 6);
        messages->Expect("Het rapport kon niet als PDF bestand worden opgeslagen. Er is geen document toegevoegd.", 1);
        TFClientLogRep rep;
        rep.Print(1, 0, 1, QDate(2025, 3, 1), QDate(2025, 3, 31), true);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(rep.StoredIdent, 0);
        EXPECT_EQ(Count("documenten"), 0);
        // The last part compares with the work folder, so the usable one is put back first.
        TFCvsComProc::SetLocalWorkFolder(WorkFolder());
    }
    // The client's name is part of the file name. With slashes and dots in it, the PDF must still
    // end up directly in the work folder and not in a folder that the name points to.
    CustomerExec("update clienten set AchterNaam = '../../x/..' where Ident = 1");
    TFClientLogRep rep;
    ASSERT_TRUE(rep.Build(1, 0, 1, QDate(2025, 3, 1), QDate(2025, 3, 31), true));
    EXPECT_EQ(QFileInfo(rep.PdfName()).absolutePath(), QDir(TFCvsComProc::DocWorkFolder()).absolutePath());
}

}  // namespace
