// Tests of moving a client's registrations, documents and group activities of a period to another
// of the client's services, on MariaDB: the hours as the two tables count them, what is carried
// and what stays, the occurrences that follow their registration, all or nothing, and the
// questions and refusals of the round.
#include "hours/copy_dienst.h"

#include "core/procs/com_proc.h"
#include "core/data/obj_clients.h"
#include "core/ui/sel_dates.h"
#include "core/ui/sel_dienst.h"
#include "core/tests/core_db_fixture.h"
#include "hours/log_records.h"
#include "hours/tests/log_editor_fixture.h"
#include "indications/registration/tests/registration_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/test_env.h"

#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Client 1 has OZL, OMD and JOB (the fixture), contract and UWV job coaching, and takes part in
// project 40; project 41 is open but without the client.
const char* const kCopyDienstTestSeed =
    "delete from weeklogboek; delete from logboek; delete from actafw; delete from planserie; delete from documenten;"
    " delete from traject_deeln; delete from ppt; delete from pgb; delete from uwvjob; delete from enum_doccat;"
    " drop trigger if exists copy_dienst_fail;"
    "insert into pgb (Client_Id, Status) values (1, 3);"
    "insert into uwvjob (Client_Id, Status) values (1, 3);"
    "insert into ppt (Ident, Naam, BeginDatum, EindDatum) values (40, 'Tuinproject', '2024-01-01', '2099-12-31'),"
    " (41, 'Fietsproject', '2024-01-01', '2099-12-31');"
    "insert into traject_deeln (Client_Id, Traject_Id) values (1, 40);"
    "insert into enum_doccat (Ident, Cat, Area, `Default`) values (31, 'Algemeen', 0, 0), (32, 'Verslagen', 0, 1),"
    " (33, 'Project', 1, 1);";

// The tests reach the move along two paths. MoveApril fills the fields of TFCopyDienst and calls
// Move directly, which suits checks on the tables and on the Moved and Kept counts; AnswerDialogs
// scripts the two dialogs for tests that call Start, with its questions, refusals and final
// message. Week and Log put the source registrations in weeklogboek or logboek, the two tables
// between which the services are divided.
class CopyDienstTest : public regtest::RegistrationTest {
protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it has to
        // be checked here before the seed is run.
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec(kCopyDienstTestSeed);
    }
    void TearDown() override {
        // The trigger lives in the database, not in the test, and would go on refusing inserts
        // after a test that failed halfway. TearDown runs in that case too.
        CustomerExec("drop trigger if exists copy_dienst_fail");
        logtest::Drop(FCopyDienst, FSelDates, FSelDienst, FObj_Clients);
        RegistrationTest::TearDown();
    }

public:
    // A weeklogboek row of client 1 with what a user typed.
    static void Week(int id, int product, const char* datum, double reis, double direct, double indirect, int gedecl = 0,
                     const char* onderwerp = "Gesprek") {
        // Year and week are taken from the date with the program's own function, so a seeded row
        // is consistent: 2024-04-10 gives 2024, week 15.
        const TFLogRecords::TWeek w = TFLogRecords::WeekOf(QDate::fromString(datum, Qt::ISODate));
        // Ind_Id gets the non-zero value 77 so that a test can see the link being cleared. The id
        // returns in the description ("Verslag 501"), which lets a moved row be recognised after
        // it has received a new id.
        coretest::Databases::Get().customer->Exec(
            QString("insert into weeklogboek (Ident, Client_Id, Medw_Id, Product, Ind_Id, Datum, Tijd, Jaar, Week, ReisUren,"
                    " DirecteUren, IndirecteUren, Onderwerp, Beschrijving, Vertrouwelijk, Belangrijk, Gedeclareerd) values"
                    " (%1, 1, 8, %2, 77, '%3', '09:30', %4, %5, %6, %7, %8, '%9', 'Verslag %1', 1, 1, %10)")
                .arg(id).arg(product).arg(datum).arg(w.Jaar).arg(w.Week).arg(reis).arg(direct).arg(indirect)
                .arg(onderwerp).arg(gedecl));
    }
    static void Log(int id, int product, const char* datum, double uren, int gedecl = 0, int type = 0, int source = 0) {
        // A logboek row has one Uren field instead of the three kinds of time. The source argument
        // fills Source_Id, which holds the project for product 4.
        const TFLogRecords::TWeek w = TFLogRecords::WeekOf(QDate::fromString(datum, Qt::ISODate));
        coretest::Databases::Get().customer->Exec(
            QString("insert into logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Jaar, Week, Uren,"
                    " Onderwerp, Beschrijving, Vertrouwelijk, Belangrijk, Gedeclareerd, Type) values"
                    " (%1, 1, 8, %2, %3, '%4', '09:30', %5, %6, %7, 'Gesprek', 'Verslag %1', 1, 1, %8, %9)")
                .arg(id).arg(product).arg(source).arg(datum).arg(w.Jaar).arg(w.Week).arg(uren).arg(gedecl).arg(type));
    }
    // The move of April 2024 without the questions.
    static TFCopyDienst::TResult MoveApril(int from, int to, int fromProject = 0, int toProject = 0) {
        // The object is made on the first call and used again by later calls in the same test, so
        // the fields below are filled anew each time; otherwise a project from the previous move
        // would carry over.
        if (!FCopyDienst) FCopyDienst = new TFCopyDienst;
        TFCopyDienst& c = *FCopyDienst;
        c.ClientId = 1;
        c.FromDienst = from;
        c.FromProject = fromProject;
        c.ToDienst = to;
        c.ToProject = toProject;
        // Both ends of the period count: a series that ends on 1 April still moves.
        c.VanDate = QDate(2024, 4, 1);
        c.TotDate = QDate(2024, 4, 30);
        // The document detail belongs to the target service, not to the service the registrations
        // come from.
        c.DocDetail = TFCvsComProc::ProdToDetailDoc(to);
        c.DocCat = 0;
        return c.Move();
    }
    // Answers the period dialog and the service chooser as the user does.
    static void AnswerDialogs(ui::ModalDriver& driver, QDate van, QDate tot, int product, int project = 0,
                              QDate* offeredVan = nullptr, QDate* offeredTot = nullptr) {
        // The handlers run later, when Start opens the dialogs and this function has already
        // returned, so they capture by value. The two optional pointers are copied as well, and
        // what they point at must live until Start is done.
        driver.ExpectForm<TFSelDates>([=](TFSelDates& f) {
            // The offered period is read before SetDate overwrites it.
            if (offeredVan) *offeredVan = f.FrSelDates1->GetBeginDate();
            if (offeredTot) *offeredTot = f.FrSelDates1->GetEndDate();
            EXPECT_EQ(f.windowTitle(), "Selecteerd de periode die verplaatst moet worden.");
            f.FrSelDates1->SetDate(van, tot);
            ui::drive::Click(f.BOK);
        });
        driver.ExpectForm<TFSelDienst>([=](TFSelDienst& f) {
            // The chooser may lack the button for 99 altogether; if it is there, it must be
            // hidden.
            if (QRadioButton* none = f.Button(99)) {
                EXPECT_TRUE(none->isHidden()) << "no \"Geen Dienst\"";
            }
            f.Choose(product);
            // The project can be picked only after its service has been chosen. Project 0 means
            // that none is needed.
            if (project) f.QProjects->Locate("Ident", project);
            ui::drive::Click(f.BOK);
        });
    }
};

// OZL (0) and OMD (6) keep travel, direct and indirect time apart; JOB (2) and contract (1) have a
// single total. From 0.5, 2 and 0.25 hours the total becomes 2.75. Note the asymmetry: OMD to OZL
// keeps the three kinds, whereas OZL to OMD puts the sum in direct time.
TEST_F(CopyDienstTest, TheHoursAreConvertedAsTheTablesCountThem) {
    struct Case {
        const char* what;
        int from, to;
        bool fromWeek;
        const char* expected;  // the new row: "Uren" or "Reis/Direct/Indirect"
    } cases[] = {
        {"OZL to JOB: the three kinds summed", 0, 2, true, "2.75"},
        {"OZL to OMD: all direct time", 0, 6, true, "0.00/2.75/0.00"},
        {"OMD to OZL: each kind copied", 6, 0, true, "0.50/2.00/0.25"},
        {"JOB to OZL: direct time", 2, 0, false, "0.00/2.75/0.00"},
        {"JOB to contract: copied", 2, 1, false, "2.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied because the checks below expect a single moved row, and a row
        // left by the previous case would mix with it.
        CustomerExec("delete from weeklogboek; delete from logboek;");
        if (c.fromWeek)
            Week(501, c.from, "2024-04-10", 0.5, 2, 0.25);
        else
            Log(501, c.from, "2024-04-10", 2.75);
        const TFCopyDienst::TResult r = MoveApril(c.from, c.to);
        EXPECT_TRUE(r.Ok);
        EXPECT_EQ(r.Moved, 1);
        // The old id must be gone even when source and target share a table, as with OZL to OMD: a
        // move writes a new row and deletes the old one.
        EXPECT_EQ(Count(c.fromWeek ? "weeklogboek" : "logboek", "Ident = 501"), 0);
        const bool toWeek = TFCopyDienst::WeekTable(c.to);
        // Formatting to two decimals makes the comparison one of text, so 2 hours reads "2.00" and
        // no rounding of floating point can upset it.
        const QString hours = toWeek ? "concat_ws('/', format(ReisUren, 2), format(DirecteUren, 2), format(IndirecteUren, 2))"
                                     : "format(Uren, 2)";
        EXPECT_EQ(CustomerValue(QString("select %1 from %2 where Product = %3").arg(hours, toWeek ? "weeklogboek" : "logboek")
                                    .arg(c.to)),
                  c.expected);
        // What the user typed moves with it; the links to the old trajectory and declaration do not.
        EXPECT_EQ(CustomerValue(QString("select concat_ws('|', Client_Id, Medw_Id, Datum, Jaar, Week, Tijd, Onderwerp,"
                                        " Beschrijving, Vertrouwelijk, Belangrijk, Gedeclareerd, %1) from %2")
                                    .arg(toWeek ? "Ind_Id" : "Source_Id", toWeek ? "weeklogboek" : "logboek")),
                  "1|8|2024-04-10|2024|15|09:30:00|Gesprek|Verslag 501|1|1|0|0");
    }
}

// The four cases cover the possible pairs of tables: week to log, log to week, and each table to
// itself. The hours match the occurrence, 09:00 to 16:20 being 7 hours and 20 minutes, or 7 + 1/3.
TEST_F(CopyDienstTest, AWeekGridRegistrationArrivesAsOneWithItsOccurrence) {
    // A 12-hour report of activity 3 (Type 1, SubType 1) registered by the week grid.
    const struct {
        int from, to;
    } cases[] = {{0, 2}, {2, 0}, {0, 6}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 to %2").arg(c.from).arg(c.to).toStdString());
        CustomerExec("delete from weeklogboek; delete from logboek; delete from actafw;");
        const bool fromWeek = TFCopyDienst::WeekTable(c.from), toWeek = TFCopyDienst::WeekTable(c.to);
        if (fromWeek)
            Week(501, c.from, "2024-04-10", 0, 7 + 1.0 / 3, 0);
        else
            Log(501, c.from, "2024-04-10", 7 + 1.0 / 3);
        // Week and Log do not write SubType or Act_Id, so the marks of a grid registration are
        // added afterwards. The occurrence refers to its registration through Log_Id 501.
        CustomerExec(QString("update %1 set Type = 1, SubType = 1, Act_Id = 3 where Ident = 501;"
                             "insert into actafw (Client_Id, Product, Datum, BeginTime, EndTime, Aanwezig, Act_Id, Log_Id)"
                             " values (1, %2, '2024-04-10', '09:00', '16:20', 1, 3, 501)")
                         .arg(fromWeek ? "weeklogboek" : "logboek")
                         .arg(c.from));
        const TFCopyDienst::TResult r = MoveApril(c.from, c.to);
        ASSERT_TRUE(r.Ok);
        EXPECT_EQ(r.Moved, 1);
        const QString table = toWeek ? "weeklogboek" : "logboek";
        EXPECT_EQ(CustomerValue(QString("select concat_ws('|', Product, Type, SubType, Act_Id) from %1").arg(table)),
                  QString("%1|1|1|3").arg(c.to));
        // The join finds a row only if Log_Id has been changed to the id of the new registration;
        // the condition on Product checks that the occurrence has changed service too.
        EXPECT_EQ(Count(QString("actafw a join %1 l on l.Ident = a.Log_Id").arg(table), QString("a.Product = %1").arg(c.to)), 1);
    }
}

// A document finds its registration by MasterType and MasterId together: 14 for a logboek row, 1
// for a weeklogboek row. Document 904 has MasterId 601 but type 1, so it belongs to another
// registration and must stay. Document 903 stays because its registration is dated in May.
TEST_F(CopyDienstTest, DocumentsFollowTheirRegistrationIntoTheTargetArea) {
    Log(601, 1, "2024-04-03", 1.5);
    Log(602, 1, "2024-05-03", 1);  // outside the period
    CustomerExec("insert into documenten (Ident, Client_Id, MasterType, MasterId, Detail, Cat, DocName) values"
                 " (901, 1, 14, 601, 1, 5, 'a.pdf'), (902, 1, 14, 601, 1, 5, 'b.pdf'), (903, 1, 14, 602, 1, 5, 'c.pdf'),"
                 " (904, 1, 1, 601, 0, 5, 'd.pdf');");
    // Answer 6 is Yes, 7 is No.
    messages->AnswerAll(6);
    ui::ModalDriver driver;
    AnswerDialogs(driver, QDate(2024, 4, 1), QDate(2024, 4, 30), 6);
    FCopyDienst = new TFCopyDienst;
    FCopyDienst->Start(1, 1);
    // The new id is given by the server, so it is read back and filled into the expected text.
    const QString newId = CustomerValue("select Ident from weeklogboek where Product = 6");
    ASSERT_FALSE(newId.isEmpty());
    // Master type 1, the OMD detail and the default category of its area; the others untouched.
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', Ident, MasterType, MasterId, Detail, Cat) order by Ident)"
                            " from documenten"),
              QString("901|1|%1|7|32,902|1|%1|7|32,903|14|602|1|5,904|1|601|0|5").arg(newId));
    EXPECT_EQ(Count("logboek", "Ident = 602"), 1);
    EXPECT_EQ(messages->Texts().last(), "De Urenregistratie en groepsactiviteiten zijn verplaatst van dienst Contract naar WMO/JW-OMD.");
}

// A row with Gedeclareerd 1 or 2 stays behind, and an occurrence tied to it stays as well.
// Occurrence 803 has Log_Id 0, so no registration holds it back and it moves on its date alone.
// Occurrence 804 has the key of a moved row but belongs to product 6.
TEST_F(CopyDienstTest, DeclaredAndPortalRowsStayAndTheirBookingsWithThem) {
    Week(701, 0, "2024-04-08", 0, 2, 0);
    Week(702, 0, "2024-04-09", 0, 1, 0, 1);  // declared
    Week(703, 0, "2024-04-10", 0, 1, 0, 2);  // blocked
    CustomerExec("insert into actafw (Ident, Client_Id, Product, Datum, Act_Id, Log_Id) values"
                 " (801, 1, 0, '2024-04-08', 5, 701), (802, 1, 0, '2024-04-09', 5, 702), (803, 1, 0, '2024-04-11', 5, 0),"
                 " (804, 1, 6, '2024-04-08', 5, 701);");
    const TFCopyDienst::TResult r = MoveApril(0, 2);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Moved, 1);
    // Kept counts registrations, here 702 and 703, and not the occurrence that stays with them.
    EXPECT_EQ(r.Kept, 2);
    EXPECT_EQ(CustomerValue("select group_concat(Ident order by Ident) from weeklogboek"), "702,703");
    const QString newId = CustomerValue("select Ident from logboek where Product = 2");
    // The registered occurrence points at the new row; the one of the declared row stays with it;
    // an occurrence of another service with the same key is not touched.
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', Ident, Product, Log_Id) order by Ident) from actafw"),
              QString("801|2|%1,802|0|702,803|2|0,804|6|701").arg(newId));

    // Job-coaching portal rows stay too, and the final message counts what stayed.
    CustomerExec("delete from logboek; delete from actafw;");
    // The last argument sets Type 1, which marks a portal row for product 5. It is not declared,
    // so the type alone keeps it in place; 712 has type 0 and moves.
    Log(711, 5, "2024-04-08", 1, 0, 1);
    Log(712, 5, "2024-04-09", 1);
    messages->AnswerAll(6);
    ui::ModalDriver driver;
    AnswerDialogs(driver, QDate(2024, 4, 1), QDate(2024, 4, 30), 2);
    FCopyDienst->Start(1, 5);
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', Ident, Product) order by Ident) from logboek where Product = 5"),
              "711|5");
    EXPECT_EQ(Count("logboek", "Product = 2"), 1);
    EXPECT_EQ(messages->Texts().last(),
              "De Urenregistratie en groepsactiviteiten zijn verplaatst van dienst UWV job naar JOB.\n"
              "1 urenregistratie(s) zijn niet verplaatst: ze zijn al gedeclareerd, gefactureerd of geblokkeerd, of komen "
              "uit het Jobcoachingportaal.");
}

TEST_F(CopyDienstTest, AFailureHalfwayLeavesBothServicesAsTheyWere) {
    Week(751, 0, "2024-04-08", 0, 2, 0);
    Week(752, 0, "2024-04-09", 0, 1, 0, 0, "Fout");
    // The first registration gets a document and an occurrence, and a series covers the period, so
    // that everything a move changes has something to roll back.
    CustomerExec("insert into documenten (Ident, Client_Id, MasterType, MasterId, Detail, Cat) values (951, 1, 1, 751, 0, 5);"
                 "insert into actafw (Ident, Client_Id, Product, Datum, Act_Id, Log_Id) values (851, 1, 0, '2024-04-08', 5, 751);"
                 "insert into planserie (Ident, Client_Id, Product, VanDatum, TotDatum) values (861, 1, 0, '2024-04-01', '2024-04-30');");
    // The server refuses the second registration's insert.
    CustomerExec("create trigger copy_dienst_fail before insert on logboek for each row begin"
                 " if NEW.Onderwerp = 'Fout' then signal sqlstate '45000' set message_text = 'refused'; end if; end");
    // Answering Yes to whatever is asked lets Start get as far as the move, where the trigger
    // raises its error.
    messages->AnswerAll(6);
    ui::ModalDriver driver;
    AnswerDialogs(driver, QDate(2024, 4, 1), QDate(2024, 4, 30), 2);
    FCopyDienst = new TFCopyDienst;
    FCopyDienst->Start(1, 0);
    EXPECT_EQ(messages->Texts().last(), TFCopyDienst::kFailed);
    EXPECT_EQ(CustomerValue("select group_concat(Ident order by Ident) from weeklogboek"), "751,752");
    // Registration 751 could be inserted without trouble. An empty logboek therefore shows that
    // its insert was undone together with the refused one.
    EXPECT_EQ(Count("logboek"), 0);
    EXPECT_EQ(CustomerValue("select concat_ws('|', MasterType, MasterId, Detail) from documenten"), "1|751|0");
    EXPECT_EQ(CustomerValue("select concat_ws('|', Product, Log_Id) from actafw"), "0|751");
    EXPECT_EQ(CustomerValue("select Product from planserie"), "0");
    // The user sees a general message; the cause goes to the log under the name of the method.
    EXPECT_TRUE(LogRows().join("\n").contains("<TFCopyDienst.Move>: ")) << LogRows().join("\n").toStdString();
}

// The lock is on 772, while 771 is free. That 771 stays too is the point: one row that cannot be
// had stops the whole move.
TEST_F(CopyDienstTest, ARegistrationHeldByAnotherWorkstationStopsTheWholeMove) {
    Week(771, 0, "2024-04-08", 0, 2, 0);
    Week(772, 0, "2024-04-09", 0, 1, 0);
    // A second workstation is declaring the second registration and holds its row.
    auto other = testsupport::OpenDb(coretest::Databases::Get().customer->Name());
    // The row lock of "for update" lasts until the transaction ends. It needs a connection of its
    // own, because a transaction does not wait for its own locks.
    other->StartTransaction();
    other->Execute("select Ident from weeklogboek where Ident = 772 for update");
    // The move and the lock holder run in one thread, so the wait can end only by timing out. One
    // second keeps that short.
    ASSERT_TRUE(FData->WriteQuery("set session innodb_lock_wait_timeout = 1"));
    const TFCopyDienst::TResult r = MoveApril(0, 2);
    // The declaration is committed after the failed move, so 772 is declared by the time of the
    // second attempt.
    other->Execute("update weeklogboek set Gedeclareerd = 1 where Ident = 772");
    other->Commit();
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', Ident, Product, Gedeclareerd) order by Ident) from weeklogboek"),
              "771|0|0,772|0|1");
    EXPECT_EQ(Count("logboek"), 0);
    // Once the other is done, the move takes what is still open and leaves the declared row.
    const TFCopyDienst::TResult again = MoveApril(0, 2);
    ASSERT_TRUE(again.Ok);
    EXPECT_EQ(again.Moved, 1);
    EXPECT_EQ(again.Kept, 1);
    // This puts the session back on the server's global value, so that the short wait does not
    // outlive the test on this connection.
    FData->WriteQuery("set session innodb_lock_wait_timeout = default");
}

// A series moves when it overlaps the period, a booking when its own date falls within it. Series
// 1003 overlaps on 1 April alone and moves; 1002 starts in June and stays. Series 1004 and booking
// 1105 belong to client 2.
TEST_F(CopyDienstTest, BookingsOfThePeriodAndOverlappingSeriesMove) {
    // A series from March to May moves whole; only its April booking moves.
    CustomerExec("insert into planserie (Ident, Client_Id, Product, Project_Id, VanDatum, TotDatum) values"
                 " (1001, 1, 0, 0, '2024-03-01', '2024-05-31'), (1002, 1, 0, 0, '2024-06-01', '2024-06-30'),"
                 " (1003, 1, 0, 0, '2024-03-01', '2024-04-01'), (1004, 2, 0, 0, '2024-04-01', '2024-04-30');"
                 "insert into actafw (Ident, Client_Id, Product, Project_Id, Datum, Act_Id, Serie_Id) values"
                 " (1101, 1, 0, 0, '2024-03-15', 5, 1001), (1102, 1, 0, 0, '2024-04-15', 5, 1001),"
                 " (1103, 1, 0, 0, '2024-05-15', 5, 1001), (1104, 1, 6, 0, '2024-04-15', 5, 0),"
                 " (1105, 2, 0, 0, '2024-04-15', 5, 1004);");
    // Series and bookings are read into one string, with " / " between them, so that a step
    // compares both tables at once, including the rows that must not change.
    auto state = [] {
        return CustomerValue("select concat(group_concat(concat_ws('|', Ident, Product, Project_Id) order by Ident), ' / ',"
                             " (select group_concat(concat_ws('|', Ident, Product, Project_Id) order by Ident) from actafw))"
                             " from planserie");
    };
    // The steps form a chain, with each starting from what the previous one left. Booking 1104 was
    // OMD from the start, so after the first step it can no longer be told from the moved ones and
    // goes along into project 40.
    struct Step {
        const char* what;
        int from, to, fromProject, toProject;
        const char* expected;
    } steps[] = {
        {"OZL to OMD: a period without registrations still moves the bookings", 0, 6, 0, 0,
         "1001|6|0,1002|0|0,1003|6|0,1004|0|0 / 1101|0|0,1102|6|0,1103|0|0,1104|6|0,1105|0|0"},
        {"OMD into project 40", 6, 4, 0, 40,
         "1001|4|40,1002|0|0,1003|4|40,1004|0|0 / 1101|0|0,1102|4|40,1103|0|0,1104|4|40,1105|0|0"},
        {"out of project 40 into JOB", 4, 2, 40, 0,
         "1001|2|0,1002|0|0,1003|2|0,1004|0|0 / 1101|0|0,1102|2|0,1103|0|0,1104|2|0,1105|0|0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(MoveApril(s.from, s.to, s.fromProject, s.toProject).Ok);
        EXPECT_EQ(state(), s.expected);
    }
    // A project registration goes out with its project and in with the new one.
    Log(1201, 4, "2024-04-02", 1.25, 0, 0, 40);
    // The second registration is in project 41 and shows that a move out of project 40 leaves
    // other projects alone.
    Log(1202, 4, "2024-04-02", 1, 0, 0, 41);
    ASSERT_TRUE(MoveApril(4, 7, 40, 0).Ok);
    // The moved row comes last because it has a new, higher id than 1202, and its Source_Id has
    // become 0.
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', Product, Source_Id, format(Uren, 2)) order by Ident) from logboek"),
              "4|41|1.00,7|0|1.25");
    // Going back into project 40 writes the project into Source_Id again. Move does not ask for a
    // general-trajectory dossier; that refusal belongs to Start.
    ASSERT_TRUE(MoveApril(7, 4, 0, 40).Ok);
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', Product, Source_Id) order by Ident) from logboek"), "4|41,4|40");
}

// One object serves all rounds, since the period offered comes from the previous round. The case
// from project 40 to 41 also fixes the order of the checks: the client does not take part in 41,
// yet the message is that of the same service and not that of the missing dossier.
TEST_F(CopyDienstTest, TheRoundAsksRefusesAndOffersThePeriodAgain) {
    Week(1301, 0, "2024-04-08", 0, 2, 0);
    const QString before = CustomerValue("select group_concat(concat_ws('|', Ident, Product)) from weeklogboek");
    FCopyDienst = new TFCopyDienst;
    struct Case {
        const char* what;
        int from, fromProject, to, toProject;
        QString message;  // the warning, or the question answered with "Nee"
    } cases[] = {
        {"the same service", 0, 0, 0, 0, TFCopyDienst::kSameService},
        {"no general-trajectory dossier", 0, 0, 7, 0, TFCopyDienst::kNoDossier},
        {"a project the client does not take part in", 0, 0, 4, 41, TFCopyDienst::kNoDossier},
        {"one project to another", 4, 40, 4, 41, TFCopyDienst::kSameService},
        {"the question answered no", 0, 0, 6, 0,
         "De Urenregistraties en groepsactiviteiten van cliënt \"Jansen, van, Jan\" over een periode van 01-04-2024 t/m "
         "30-04-2024 verplaatsen van dienst WMO/JW-OZL naar WMO/JW-OMD?"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDate offeredVan, offeredTot;
        ui::ModalDriver driver;
        AnswerDialogs(driver, QDate(2024, 4, 1), QDate(2024, 4, 30), c.to, c.toProject, &offeredVan, &offeredTot);
        // A text that ends in a question mark is answered with 7 (No), a warning with 1 (Ok).
        messages->Expect(c.message, c.message.endsWith('?') ? 7 : 1);
        FCopyDienst->Start(1, c.from, c.fromProject);
        // Nothing pending means that the expected text did appear.
        EXPECT_EQ(messages->Pending(), 0);
        // The first time, the dialog offers 1 January 2000 up to today. Afterwards it offers the
        // period chosen last, even though that round was refused and moved nothing.
        if (first) {
            EXPECT_EQ(offeredVan, QDate(2000, 1, 1));
            EXPECT_EQ(offeredTot, QDate::currentDate());
        } else {
            EXPECT_EQ(offeredVan, QDate(2024, 4, 1));
            EXPECT_EQ(offeredTot, QDate(2024, 4, 30));
        }
        first = false;
        EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', Ident, Product)) from weeklogboek"), before);
        EXPECT_EQ(Count("logboek"), 0);
    }
    // Cancelling the period changes nothing and asks nothing more.
    ui::ModalDriver driver;
    // Only the period dialog is scripted, because after cancelling it Start must not go on to the
    // service chooser.
    driver.ExpectForm<TFSelDates>([](TFSelDates& f) { ui::drive::Click(f.BNOK); });
    FCopyDienst->Start(1, 0);
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', Ident, Product)) from weeklogboek"), before);
}

}  // namespace
