// Tests of the activity week grid on MariaDB: planned occurrences of a week loaded into cells,
// edited, registered into the journals and read back; the links of the occurrences; declared
// rows left alone; a refused link undoing its journal row; the service choice of the
// all-services mode.
#include "tasks/week_reg_dd.h"

#include "core/ui/fr_edit_time.h"
#include "tasks/tests/act_fixture.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// 10 March 2025 is a Monday in ISO week 11. The literal dates in the SQL and the year and week
// read back from the journal depend on it, so they must change along with this constant.
const QDate kWeekRegTestMonday(2025, 3, 10);
// Counts from zero, so Day(0) is Monday 10 March and Day(4) is Friday 14 March, the same day
// numbers the grid's cells use.
QDate Day(int d) { return kWeekRegTestMonday.addDays(d); }

// The grid and the cell dialog are reached through the globals FWeekRegDD and FEditActReg, so the
// fixture makes both anew for each test. Tests state what they expect of a dialog or message
// before the call that raises it, because that call returns only once the dialog has been
// answered.
class WeekRegTest : public acttest::ActDbTest {
protected:
    void SetUp() override {
        ActDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp leaves only that function. Without this
        // check the statements below would still run, without the base having finished its
        // preparation.
        if (IsSkipped() || HasFatalFailure()) return;
        // The triggers go first: one left by a run that was cut off would otherwise refuse writes
        // of the next test.
        CustomerExec("drop trigger if exists weeklogboek_refuse; drop trigger if exists actafw_log_refuse;"
                     "delete from weeklogboek; delete from logboek; delete from indhistory; delete from algtraject;"
                     " delete from uwvtraject; delete from uwvjobtraject; delete from syslog;");
        TFWeekRegDD::SetWeek(kWeekRegTestMonday);
        FWeekRegDD = new TFWeekRegDD;
        FEditActReg = new TFEditActReg;
    }
    void TearDown() override {
        // A trigger belongs to the database and not to the connection, so it would outlive the
        // test that made it and refuse links in later ones.
        CustomerExec("drop trigger if exists weeklogboek_refuse; drop trigger if exists actafw_log_refuse;");
        delete FWeekRegDD;
        FWeekRegDD = nullptr;
        delete FEditActReg;
        FEditActReg = nullptr;
        // The week is static and outlives the form. The null date keeps the next user of the grid
        // from inheriting this test's week.
        TFWeekRegDD::SetWeek(QDate());
        ActDbTest::TearDown();
    }
    // The client set as TFAllWeekReg hands it over: (client, product, project) rows.
    void OpenSet(const QList<std::tuple<int, int, int>>& rows) {
        // Each tuple becomes one select and the union keeps them all, so {1, 0, 0} and {1, 4, 45}
        // give two rows for client 1. A client number that is not in clienten gives no row. The
        // ASSERT leaves only this function, which is why the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        QStringList parts;
        // The tuple runs client, product, project, while the placeholders are filled in the order
        // product, project, client.
        for (const auto& [c, p, j] : rows)
            parts << QString("select %1 Product, %2 ProjectId, cl.Ident clIdent, cl.Achternaam, "
                             "concat_ws(', ', cl.AchterNaam, cl.Roepnaam) clName from clienten cl where cl.Ident=%3")
                         .arg(p)
                         .arg(j)
                         .arg(c);
        // A new query for each call lets a test that loops over cases open its set again.
        set = std::make_unique<db::Query>(&FData->DBConnection);
        // Product breaks the tie between one client's rows: the occurrences a single-service grid reads
        // are those of the set's first row, and the server may return equal rows in any order.
        ASSERT_TRUE(FData->SetSQL(*set, parts.join(" union all ") + " order by Achternaam, clIdent, Product"));
    }
    // Runs the grid on the set; body gets the open grid, which is closed after it.
    void Run(bool allAct, bool allProducts, const std::function<void(TFWeekRegDD&)>& body) {
        // The expectation has to stand before Registreer, which shows the grid modally. The body
        // therefore runs while the grid is open, and the cancel result then ends the modal loop.
        // An ASSERT that fails in the body leaves only the body, so the grid is still closed and
        // the checks after Run are still made.
        ui::ModalDriver driver;
        driver.ExpectForm<TFWeekRegDD>([&](TFWeekRegDD& g) {
            body(g);
            g.SetModalResult(ui::mrCancel);
        });
        FWeekRegDD->Registreer(*set, "", allAct, allProducts);
    }
    // Answers the cell dialog: kind 0..3, hours (negative: leave), service index (-1: leave).
    static void EditWith(ui::ModalDriver& driver, int kind, double hours = -1, int dienst = -1,
                         QStringList* services = nullptr, int* shownService = nullptr) {
        // The arguments are captured by value because the dialog opens later, in EditCell, when
        // this function has already returned. What services and shownService point to must still
        // exist by then.
        driver.ExpectForm<TFEditActReg>([=](TFEditActReg& e) {
            if (services) {
                services->clear();
                for (int i = 0; i < e.CBDienst->count(); ++i) *services << e.CBDienst->itemText(i);
            }
            // Read before anything is chosen, so it is the service the dialog itself opened on.
            if (shownService) *shownService = e.CBDienst->currentIndex();
            e.CBReg->setCurrentIndex(kind);
            // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the
            // signal is sent by hand to make the dialog react to the kind. In these tests kind 0
            // registers hours, 1 is the 12-hour report and 3 is "Geen registratie".
            emit e.CBReg->activated(kind);
            // Set after the kind, so that the test's hours are the last value written to the
            // field.
            if (hours >= 0) e.EUren->SetTime(hours);
            if (dienst >= 0) e.CBDienst->setCurrentIndex(dienst);
            ui::drive::Click(e.BOK);
        });
    }
    // Row and day count from zero and are not checked, so a test asserts the number of rows first.
    // The table widget is one column further: its column 1 is Monday.
    static QString Cel(TFWeekRegDD& g, int row, int day) { return g.TPlanItems[size_t(row)].Cell[day].Cel; }
    int RowOf(TFWeekRegDD& g, int client) {
        // Gives the client's first row, as a client with several activities on one day takes more
        // than one. The result is -1 when the client has none, which callers must test before
        // indexing.
        for (size_t r = 0; r < g.TPlanItems.size(); ++r)
            if (g.TPlanItems[r].ClientId == client) return int(r);
        return -1;
    }
    // Registreer gets this query by reference, so it is held by the fixture and outlives the open
    // grid.
    std::unique_ptr<db::Query> set;
};

TEST_F(WeekRegTest, PlannedCellsRegisterAndReadBackAsTheirKind) {
    // Client 1: Koken on Monday 09:00-12:30; absent on Wednesday's Tuinieren; Thursday a
    // 12-hour report; Friday a registered row of 0 hours with SubType 0.
    Plan(1, 0, Day(0), "09:00", "12:30", 1, 1);
    Plan(1, 0, Day(2), "10:00", "12:00", 1, 2);
    // The absence from 08:00 to 17:00 covers the planned 10:00-12:00. It gets no cell of its own,
    // but turns the planned one into a zero registration with the reason in its text.
    Plan(1, 0, Day(2), "08:00", "17:00", 0, 0, "Ziek");
    Plan(1, 0, Day(3), "13:00", "15:00", 1, 1);
    // The fixed key 500 lets the occurrence made below be linked to this row, and lets the end of
    // the test find it again.
    CustomerExec("insert into weeklogboek (Ident, Client_Id, Product, Datum, Tijd, DirecteUren, Type, SubType, Act_Id, "
                 "Beschrijving) values (500, 1, 0, '2025-03-14', '09:00', 0, 1, 0, 1, 'leeg')");
    Plan(1, 0, Day(4), "09:00", "11:00", 1, 1);
    // Runs after Plan, since the Friday occurrence must exist before it can be linked.
    CustomerExec("update actafw set Log_Id=500 where Datum='2025-03-14'");
    ASSERT_NO_FATAL_FAILURE(OpenSet({{1, 0, 0}}));
    Run(true, false, [&](TFWeekRegDD& g) {
        ASSERT_EQ(g.TPlanItems.size(), 1u);
        // 09:00 to 12:30 is 3.5 hours, shown as 03:30.
        EXPECT_EQ(Cel(g, 0, 0), "09:00 Nog reg. (03:30)");
        EXPECT_EQ(g.TPlanItems[0].Cell[0].Info, "Begeleiding (03:30): Koken");
        EXPECT_EQ(Cel(g, 0, 2), "10:00 Nog reg. (Nul)");
        EXPECT_EQ(g.TPlanItems[0].Cell[2].Info, "[Nul registratie] (Afwezig: Ziek) Tuinieren");
        // The linked row has SubType 0, yet it shows as a zero registration because its hours are
        // 0.
        EXPECT_EQ(Cel(g, 0, 4), "09:00 Gereg. (Nul)");
        EXPECT_EQ(g.Grid->horizontalHeaderItem(1)->text(), "Ma 10-03-2025");
        // A second driver answers the cell dialog, which opens on top of the grid that the driver
        // in Run is already handling.
        ui::ModalDriver driver;
        EditWith(driver, 1);
        ASSERT_TRUE(g.EditCell(0, 3));
        EXPECT_EQ(Cel(g, 0, 3), "13:00 Nog reg. (12U)");
        EXPECT_TRUE(g.Change);
        messages->Expect("Week-uren aanpassen/opnemen in de urenregistratie?", ui::mrYes);
        // -1 registers the whole week and asks about "Week-uren"; a day number from 0 registers
        // that day alone and names it, as in "Ma-uren".
        g.RegisterDays(-1);
        EXPECT_EQ(Cel(g, 0, 0), "09:00 Gereg. (03:30)");
        EXPECT_EQ(Cel(g, 0, 2), "10:00 Gereg. (Nul)");
        EXPECT_EQ(Cel(g, 0, 3), "13:00 Gereg. (12U)");
        EXPECT_FALSE(g.Change);
    });
    // The planned 3.5 hours are stored with SubType 0, under week 11 and under employee 10, the
    // user of these tests.
    EXPECT_EQ(CustomerValue("select concat_ws('|', DirecteUren, Type, SubType, Act_Id, Onderwerp, Beschrijving, Jaar, Week, "
                            "Medw_Id) from weeklogboek where Datum='2025-03-10'"),
              "3.500000|1|0|1|Activiteit|Begeleiding (03:30): Koken|2025|11|10");
    // A zero registration is stored as 0 hours with SubType 2, not with the two hours planned.
    EXPECT_EQ(CustomerValue("select concat_ws('|', DirecteUren, SubType, Beschrijving) from weeklogboek where Datum='2025-03-12'"),
              "0.000000|2|[Nul registratie] (Afwezig: Ziek) Tuinieren");
    // The 12-hour report is told by SubType 1 and its prefix; the hours stay the planned
    // 13:00-15:00, thus 2. The 18 characters are exactly the prefix with its closing space.
    EXPECT_EQ(CustomerValue("select concat_ws('|', DirecteUren, SubType, left(Beschrijving, 18)) from weeklogboek "
                            "where Datum='2025-03-13'"),
              "2.000000|1|[12 uurs melding] ");
    // Every occurrence points at its row; the registered Friday was left as it was.
    EXPECT_EQ(Count("actafw", "Aanwezig=1 and Log_Id=0"), 0);
    // The four are Monday, Wednesday, Thursday and Friday. The absence row also lies in the week,
    // but has Aanwezig 0 and gets no link.
    EXPECT_EQ(Count("actafw a join weeklogboek w on w.Ident=a.Log_Id", "a.Aanwezig=1"), 4);
    EXPECT_EQ(CustomerValue("select Beschrijving from weeklogboek where Ident=500"), "leeg");
}

TEST_F(WeekRegTest, WeekFiftyThreeRegistersBothYearsDaysAsItsOwnWeek) {
    // ISO week 53 of 2026 runs from Monday 28 December to Sunday 3 January 2027.
    const QDate monday(2026, 12, 28);
    // The form was already made in SetUp for the March week. Setting the week here still works,
    // because the grid takes it when it opens.
    TFWeekRegDD::SetWeek(monday);
    // 09:00 to 16:20 is 7 hours 20, or 440 minutes, which has no finite decimal fraction in hours.
    Plan(1, 0, QDate(2026, 12, 31), "09:00", "16:20", 1, 1);
    Plan(1, 0, QDate(2027, 1, 1), "09:00", "16:20", 1, 1);
    ASSERT_NO_FATAL_FAILURE(OpenSet({{1, 0, 0}}));
    Run(true, false, [&](TFWeekRegDD& g) {
        ASSERT_EQ(g.TPlanItems.size(), 1u);
        EXPECT_EQ(g.Grid->horizontalHeaderItem(1)->text(), "Ma 28-12-2026");
        EXPECT_EQ(Cel(g, 0, 3), "09:00 Nog reg. (07:20)");
        EXPECT_EQ(Cel(g, 0, 4), "09:00 Nog reg. (07:20)");
        messages->Expect("Week-uren aanpassen/opnemen in de urenregistratie?", ui::mrYes);
        g.RegisterDays(-1);
        EXPECT_EQ(Cel(g, 0, 4), "09:00 Gereg. (07:20)");
    });
    // Friday 1 January 2027 must carry year 2026 with week 53; its calendar year would put it in a
    // week 53 that 2027 does not have. Hours are kept to six decimals, so 7.333333 * 60 gives
    // 439.99998 and needs the rounding to compare as 440.
    EXPECT_EQ(CustomerValue("select group_concat(concat_ws('|', Datum, Jaar, Week, round(DirecteUren * 60)) order by Datum) "
                            "from weeklogboek where Client_Id=1"),
              "2026-12-31|2026|53|440,2027-01-01|2026|53|440");
}

TEST_F(WeekRegTest, TwoActivitiesOnOneDayFillTwoRowsAndAnUnplannedRegistrationShowsAt0800) {
    Plan(1, 0, Day(1), "09:00", "10:00", 1, 1);
    Plan(1, 0, Day(1), "13:00", "14:30", 1, 2);
    // Neither row has a planned occurrence, and they differ only in Type. Their own time of 15:00
    // is not what the cell shows.
    CustomerExec("insert into weeklogboek (Client_Id, Product, Datum, Tijd, DirecteUren, Type, SubType) values "
                 "(1, 0, '2025-03-12', '15:00', 2, 1, 0), (1, 0, '2025-03-12', '15:00', 2, 0, 0)");
    ASSERT_NO_FATAL_FAILURE(OpenSet({{1, 0, 0}}));
    Run(true, false, [&](TFWeekRegDD& g) {
        // A cell holds one occurrence, so the second activity on Tuesday needs a second row for
        // the same client.
        ASSERT_EQ(g.TPlanItems.size(), 2u);
        EXPECT_EQ(Cel(g, 0, 1), "09:00 Nog reg. (01:00)");
        EXPECT_EQ(Cel(g, 1, 1), "13:00 Nog reg. (01:30)");
        // Only the grid's own rows (Type 1) show, a weekly journal's without occurrence at 08:00.
        EXPECT_EQ(Cel(g, 0, 2), "08:00 Gereg. (02:00)");
        // The extra row exists for Tuesday alone; its other days stay empty and do not repeat the
        // first row's.
        for (int d : {0, 2, 3, 4}) EXPECT_EQ(Cel(g, 1, d), "") << d;
    });
}

TEST_F(WeekRegTest, AWholeDayBecomesZeroRegistrationsWithItsText) {
    Plan(1, 0, Day(2), "09:00", "12:00", 1, 1);
    Plan(2, 0, Day(2), "13:00", "15:00", 1, 2);
    Plan(2, 0, Day(3), "13:00", "15:00", 1, 2);
    ASSERT_NO_FATAL_FAILURE(OpenSet({{1, 0, 0}, {2, 0, 0}}));
    Run(true, false, [&](TFWeekRegDD& g) {
        // Works on the column of Wednesday for both clients at once, without opening the cell
        // dialog.
        g.ZeroDay(2, "Uitje");
        for (int r : {0, 1}) EXPECT_EQ(g.TPlanItems[size_t(r)].Cell[2].Info, "[Nul registratie] Uitje") << r;
        // ZeroDay leaves Change unset, and still RegisterDays asks and writes the cells. Change
        // therefore cannot be used to decide whether there is anything to register.
        EXPECT_FALSE(g.Change);
        messages->Expect("Week-uren aanpassen/opnemen in de urenregistratie?", ui::mrYes);
        g.RegisterDays(-1);
    });
    EXPECT_EQ(Count("weeklogboek", "Datum='2025-03-12' and DirecteUren=0 and SubType=2 and Beschrijving='[Nul registratie] Uitje'"), 2);
    // Client 2's Thursday was not part of the zero day, so registering the whole week writes it
    // with its planned 2 hours.
    EXPECT_EQ(Count("weeklogboek", "Datum='2025-03-13' and DirecteUren=2 and SubType=0"), 1);
}

TEST_F(WeekRegTest, GeenRegistratieDeletesTheRowAndRegisteringMondayDropsTuesdayEdits) {
    Plan(1, 0, Day(0), "09:00", "11:00", 1, 1);
    Plan(1, 0, Day(1), "09:00", "11:00", 1, 1);
    ASSERT_NO_FATAL_FAILURE(OpenSet({{1, 0, 0}}));
    Run(true, false, [&](TFWeekRegDD& g) {
        messages->Expect("Ma-uren aanpassen/opnemen in de urenregistratie?", ui::mrYes);
        g.RegisterDays(0);
        EXPECT_EQ(Cel(g, 0, 0), "09:00 Gereg. (02:00)");
        // Monday to "Geen registratie", Tuesday to a 12-hour report; only Monday is registered.
        ui::ModalDriver driver;
        // Monday is already registered here, so "Geen registratie" has a journal row to delete.
        EditWith(driver, 3);
        ASSERT_TRUE(g.EditCell(0, 0));
        EXPECT_EQ(Cel(g, 0, 0), "---");
        EditWith(driver, 1);
        ASSERT_TRUE(g.EditCell(0, 1));
        messages->Expect("Ma-uren aanpassen/opnemen in de urenregistratie?", ui::mrYes);
        g.RegisterDays(0);
        // With the row deleted and the link cleared, the cell falls back to the plan: 09:00 to
        // 11:00, still to be registered.
        EXPECT_EQ(Cel(g, 0, 0), "09:00 Nog reg. (02:00)");
        // The 12-hour report chosen for Tuesday is gone without a question: after one day is
        // registered, the other days show what the database holds.
        EXPECT_EQ(Cel(g, 0, 1), "09:00 Nog reg. (02:00)");
        EXPECT_FALSE(g.Change);
    });
    EXPECT_EQ(Count("weeklogboek", "1"), 0);
    // The link must go back to 0 with the deletion, or the occurrence would point at a row that no
    // longer exists.
    EXPECT_EQ(Count("actafw", "Log_Id<>0"), 0);
}

TEST_F(WeekRegTest, DeclaredRowsStayAndTheUserIsTold) {
    // Declared when the week was loaded, or by another workstation after it.
    for (bool afterLoad : {false, true}) {
        SCOPED_TRACE(afterLoad ? "declared after the load" : "declared at the load");
        // SetUp empties the tables once per test, so the second pass has to clear the first one's
        // rows itself.
        CustomerExec("delete from actafw; delete from weeklogboek;");
        Plan(1, 0, Day(0), "09:00", "11:00", 1, 1);
        Plan(1, 0, Day(1), "09:00", "11:00", 1, 1);
        // MariaDB's dayofweek counts from Sunday as 1, so Monday gives 600 + 2 - 1 = 601 and
        // Tuesday 602, each occurrence linked to its own day's row.
        CustomerExec(QString("insert into weeklogboek (Ident, Client_Id, Product, Datum, Tijd, DirecteUren, Type, "
                             "Gedeclareerd) values (601, 1, 0, '2025-03-10', '09:00', 2, 1, %1), (602, 1, 0, '2025-03-11', "
                             "'09:00', 2, 1, %1); update actafw set Log_Id=600+dayofweek(Datum)-1;")
                         .arg(afterLoad ? 0 : 1));
        ASSERT_NO_FATAL_FAILURE(OpenSet({{1, 0, 0}}));
        Run(true, false, [&](TFWeekRegDD& g) {
            ui::ModalDriver driver;
            EditWith(driver, 3);
            // The cell opens even when its row was declared at the load; the refusal comes only at
            // registering.
            ASSERT_TRUE(g.EditCell(0, 0));
            EditWith(driver, 1, 4);
            ASSERT_TRUE(g.EditCell(0, 1));
            // Done between the edits and the registration, so the grid's loaded cells still say
            // the rows are not declared. Only a look at the database while writing can notice it.
            if (afterLoad) CustomerExec("update weeklogboek set Gedeclareerd=1");
            // One error covers both refused rows, the deletion on Monday and the change on
            // Tuesday.
            messages->Expect("Week-uren aanpassen/opnemen in de urenregistratie?", ui::mrYes)
                .Expect(ui::MessageKind::Error, TFWeekRegDD::DeclaredError, ui::mrOk);
            g.RegisterDays(-1);
        });
        EXPECT_EQ(Count("weeklogboek", "Gedeclareerd=1 and DirecteUren=2 and SubType=0"), 2);
        EXPECT_EQ(Count("actafw", "Log_Id in (601, 602)"), 2);
    }
}

TEST_F(WeekRegTest, ARefusedLinkLeavesNoJournalRowAndARegisteredOccurrenceIsNotWrittenTwice) {
    Plan(1, 0, Day(0), "09:00", "11:00", 1, 1);
    Plan(2, 0, Day(0), "09:00", "11:00", 1, 1);
    ASSERT_NO_FATAL_FAILURE(OpenSet({{1, 0, 0}, {2, 0, 0}}));
    Run(true, false, [&](TFWeekRegDD& g) {
        // Client 1's link is refused; client 2's occurrence is registered by another
        // workstation after this grid loaded.
        CustomerExec("create trigger actafw_log_refuse before update on actafw for each row if new.Client_Id = 1 "
                     "then signal sqlstate '45000' set message_text = 'refused'; end if");
        CustomerExec("insert into weeklogboek (Ident, Client_Id, Product, Datum, DirecteUren, Type) values "
                     "(700, 2, 0, '2025-03-10', 2, 1); update actafw set Log_Id=700 where Client_Id=2;");
        messages->Expect("Ma-uren aanpassen/opnemen in de urenregistratie?", ui::mrYes)
            .Expect(ui::MessageKind::Error, TFWeekRegDD::WriteError, ui::mrOk);
        g.RegisterDays(0);
        const int r1 = RowOf(g, 1);
        ASSERT_GE(r1, 0);
        EXPECT_EQ(Cel(g, r1, 0), "09:00 Nog reg. (02:00)");
    });
    // The journal row and its link stand or fall together. A row left behind here would be written
    // a second time at the next attempt.
    EXPECT_EQ(Count("weeklogboek", "Client_Id=1"), 0);
    // The one row is 700 from the other workstation. The grid still showed the occurrence as open,
    // so the link has to be checked again while writing.
    EXPECT_EQ(Count("weeklogboek", "Client_Id=2"), 1);
    EXPECT_EQ(Count("actafw", "Client_Id=1 and Log_Id=0"), 1);
}

TEST_F(WeekRegTest, TheLinkOfEachProductIsResolved) {
    // Every product: indications of OZL, contract and OMD, a general, a UWV and a UWV
    // jobcoaching trajectory, a project, and JOB, which links nothing. 7:20 does not divide.
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, Deleted, Budget, twStatus) values"
                 " (41, 1, 0, '2025-01-01', '2025-12-31', 0, 0, 3), (42, 1, 1, '2025-01-01', '2025-12-31', 0, 0, 3),"
                 " (47, 1, 6, '2025-01-01', '2025-12-31', 0, 0, 3);"
                 "insert into algtraject (Ident, Client_Id, BeginDate, EndDate) values (43, 1, '2025-01-01', '2025-06-30');"
                 "insert into uwvtraject (Ident, Client_Id, BeschikkingStart, BeschikkingEind) values"
                 " (44, 1, '2025-01-01', '2025-06-30');"
                 "insert into uwvjobtraject (Ident, Client_Id, BeschikkingStart, BeschikkingEind) values"
                 " (46, 1, '2025-01-01', '2025-06-30');");
    for (int p : {0, 1, 2, 3, 5, 6, 7}) Plan(1, p, Day(0), "09:00", "16:20", 1, 1);
    Plan(1, 4, Day(0), "09:00", "16:20", 1, 1, {}, 0, 45);
    ASSERT_NO_FATAL_FAILURE(
        OpenSet({{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 45}, {1, 5, 0}, {1, 6, 0}, {1, 7, 0}}));
    Run(false, true, [&](TFWeekRegDD& g) {
        // All eight occurrences are on Monday at 09:00 for one client, so each needs a row of its
        // own.
        EXPECT_EQ(g.TPlanItems.size(), 8u);
        messages->Expect("Ma-uren aanpassen/opnemen in de urenregistratie?", ui::mrYes);
        g.RegisterDays(0);
        for (size_t r = 0; r < g.TPlanItems.size(); ++r) EXPECT_EQ(Cel(g, int(r), 0), "09:00 Gereg. (07:20)") << r;
    });
    // Products 0 and 6 go to weeklogboek and link through Ind_Id. The other six go to logboek and
    // link through Source_Id, where product 2 keeps 0.
    EXPECT_EQ(CustomerValue("select group_concat(concat(Product, ':', Ind_Id) order by Product) from weeklogboek"), "0:41,6:47");
    EXPECT_EQ(CustomerValue("select group_concat(concat(Product, ':', Source_Id) order by Product) from logboek"),
              "1:42,2:0,3:44,4:45,5:46,7:43");
    EXPECT_EQ(Count("logboek", "round(Uren * 60) = 440"), 6);
    EXPECT_EQ(Count("actafw", "Log_Id=0"), 0);
    EXPECT_EQ(Count("syslog", "1"), 0);
}

TEST_F(WeekRegTest, AServiceSwitchUsesTheKeyOnlyInItsOwnJournalAndOnlyForItsClient) {
    // Client 1's OZL Monday is registered as weeklogboek row 700 and switched to JOB in the
    // all-services mode; logboek numbers its keys apart, and may hold client 3's row 700.
    const struct {
        int kind;
        bool clash;
    } cases[] = {{3, true}, {0, true}, {0, false}};
    // With the clash, a deletion or update in logboek by key alone would hit client 3's row. Kind
    // 3 tries the deletion and kind 0 the rewrite; the last case is the rewrite without a row in
    // the way.
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("kind %1, %2").arg(c.kind).arg(c.clash ? "clash" : "no clash").toStdString());
        CustomerExec("delete from actafw; delete from weeklogboek; delete from logboek;");
        Plan(1, 0, Day(0), "09:00", "12:00", 1, 1);
        Plan(1, 2, Day(1), "09:00", "12:00", 1, 1);
        CustomerExec("insert into weeklogboek (Ident, Client_Id, Product, Datum, Tijd, DirecteUren, Type, SubType, Act_Id) "
                     "values (700, 1, 0, '2025-03-10', '09:00', 3, 1, 0, 1); update actafw set Log_Id=700 where "
                     "Datum='2025-03-10';");
        if (c.clash)
            CustomerExec("insert into logboek (Ident, Client_Id, Product, Datum, Tijd, Uren, Type, SubType, Act_Id) values "
                         "(700, 3, 2, '2025-03-10', '09:00', 4, 1, 0, 1)");
        ASSERT_NO_FATAL_FAILURE(OpenSet({{1, 0, 0}, {1, 2, 0}}));
        Run(false, true, [&](TFWeekRegDD& g) {
            ASSERT_EQ(g.TPlanItems.size(), 1u);
            ASSERT_EQ(Cel(g, 0, 0), "09:00 Gereg. (03:00)");
            ui::ModalDriver driver;
            // Index 1 of the service list is product 2, as the check after the edit confirms.
            EditWith(driver, c.kind, -1, 1);
            ASSERT_TRUE(g.EditCell(0, 0));
            EXPECT_EQ(g.TPlanItems[0].Cell[0].Product, 2);
            messages->Expect("Ma-uren aanpassen/opnemen in de urenregistratie?", ui::mrYes);
            g.RegisterDays(0);
            // After "Geen registratie" the occurrence is open again with its planned 3 hours;
            // otherwise it is registered anew under the other service.
            EXPECT_EQ(Cel(g, 0, 0), c.kind == 3 ? "09:00 Nog reg. (03:00)" : "09:00 Gereg. (03:00)");
        });
        if (c.clash) {
            // Client 3's 4 hours must still be there, as the switched entry has 3 and would be
            // recognised at once.
            EXPECT_EQ(CustomerValue("select concat_ws('|', Client_Id, Product, Uren) from logboek where Ident=700"),
                      "3|2|4.000000");
        }
        // The old row leaves the weekly journal for both kinds, since the entry now belongs to
        // logboek.
        EXPECT_EQ(Count("weeklogboek", "1"), 0);
        if (c.kind == 3) {
            EXPECT_EQ(Count("logboek", "Client_Id=1"), 0);
            EXPECT_EQ(Count("actafw", "Datum='2025-03-10' and Log_Id=0"), 1);
        } else {
            EXPECT_EQ(CustomerValue("select group_concat(concat(Product, ':', Uren)) from logboek where Client_Id=1"),
                      "2:3.000000");
            // The occurrence itself changes product along with the entry, and its link now holds a
            // logboek key. Joining on client 1 as well keeps client 3's row from counting.
            EXPECT_EQ(Count("actafw a join logboek l on l.Ident=a.Log_Id and l.Client_Id=1", "a.Product=2"), 1);
        }
    }
}

TEST_F(WeekRegTest, TheServiceChoiceStartsOnTheCellsOwnService) {
    // In the all-services mode the grid row holds OMD on Monday and OZL on Tuesday.
    Plan(1, 6, Day(0), "09:00", "10:00", 1, 1);
    Plan(1, 0, Day(1), "09:00", "10:00", 1, 1);
    ASSERT_NO_FATAL_FAILURE(OpenSet({{1, 0, 0}, {1, 6, 0}}));
    Run(false, true, [&](TFWeekRegDD& g) {
        // ActIdList runs parallel to the entries of CBAct, so the position of id -1 is also the
        // index to choose. Setting the index in code does not count as a user's choice in Qt,
        // hence the explicit LoadWeek.
        int k = int(g.ActIdList.indexOf(-1));
        g.CBAct->setCurrentIndex(k);
        g.LoadWeek(kWeekRegTestMonday);
        ASSERT_EQ(g.TPlanItems.size(), 1u);
        QStringList services;
        int shown = -1;
        ui::ModalDriver driver;
        EditWith(driver, 0, 3, -1, &services, &shown);
        ASSERT_TRUE(g.EditCell(0, 1));
        // The list holds OMD before OZL although the set is ordered with product 0 first, so
        // neither a product number nor a set position can serve as the index.
        EXPECT_EQ(services, QStringList({"WMO/JW-OMD", "WMO/JW-OZL"}));
        // Tuesday is OZL, the second entry. Had the dialog started on the first one, confirming
        // the hours would have moved the entry to OMD unnoticed.
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(g.TPlanItems[0].Cell[1].Product, 0);
        messages->Expect("Di-uren aanpassen/opnemen in de urenregistratie?", ui::mrYes);
        g.RegisterDays(1);
    });
    EXPECT_EQ(CustomerValue("select concat(Product, ':', DirecteUren) from weeklogboek where Datum='2025-03-11'"), "0:3.000000");
}

TEST_F(WeekRegTest, AnActivityChoiceKeepsOnlyItsCellsAndAWeekChangeOffersTheEdits) {
    Plan(1, 0, Day(0), "09:00", "10:00", 1, 1);
    Plan(2, 0, Day(0), "09:00", "10:00", 1, 2);
    ASSERT_NO_FATAL_FAILURE(OpenSet({{1, 0, 0}, {2, 0, 0}}));
    Run(false, true, [&](TFWeekRegDD& g) {
        // The first entry, "Koken", is chosen at the opening.
        ASSERT_EQ(g.TPlanItems.size(), 1u);
        EXPECT_EQ(g.TPlanItems[0].ClientId, 1);
        ui::ModalDriver driver;
        EditWith(driver, 0, 1.5);
        ASSERT_TRUE(g.EditCell(0, 0));
        messages->Expect("Week-uren aanpassen/opnemen in de urenregistratie?", ui::mrYes);
        // Leaving the week with an edit pending asks first, and the Yes registers the old week
        // before the grid moves on.
        ui::drive::Click(g.BVolgende);
        EXPECT_EQ(g.Monday, kWeekRegTestMonday.addDays(7));
    });
    // Client 2's occurrence has the other activity and was not in the grid, so registering the
    // week writes nothing for it.
    EXPECT_EQ(CustomerValue("select concat(Client_Id, ':', DirecteUren) from weeklogboek"), "1:1.500000");
}

// Confidential entries follow the journal lists' rule: another writer's entry without right 13
// shows neither its text in a cell nor in the cell's information, its cell is not edited, and
// registering its day anew leaves it as it was, the user told.
class WeekRegConfidentialTest : public WeekRegTest {
protected:
    // Replaces the user's list of rights by a single row, so the outcome depends on right 13
    // alone; the 0 is simply a number other than 13.
    static void Grant(bool right13) {
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, right13 ? "select 13 as Rechten_Id" : "select 0 as Rechten_Id");
    }
    // Monday: a weekly-journal entry of the planned occurrence; Tuesday: a contract journal entry
    // without one. Both by writer, confidential or not.
    void Entries(int writer, int confidential) {
        CustomerExec("delete from actafw; delete from weeklogboek; delete from logboek;");
        Plan(1, 0, Day(0), "09:00", "11:00", 1, 1);
        // The update needs no condition, because the delete and the one Plan above leave a single
        // occurrence. Keys 800 and 801 let the checks find each entry in its own journal.
        CustomerExec(QString("insert into weeklogboek (Ident, Client_Id, Product, Datum, Tijd, DirecteUren, Type, Medw_Id, "
                             "Vertrouwelijk, Beschrijving) values (800, 1, 0, '2025-03-10', '09:00', 2, 1, %1, %2, "
                             "'Geheim verslag'); update actafw set Log_Id=800;"
                             "insert into logboek (Ident, Client_Id, Product, Datum, Tijd, Uren, Type, Medw_Id, Vertrouwelijk, "
                             "Beschrijving) values (801, 1, 1, '2025-03-11', '13:00', 1.5, 1, %1, %2, 'Geheim contract')")
                         .arg(writer)
                         .arg(confidential));
    }
    static QString Week() {
        return CustomerValue("select concat_ws('|', DirecteUren, Medw_Id, Vertrouwelijk, Beschrijving) from weeklogboek "
                             "where Ident=800");
    }
};

TEST_F(WeekRegConfidentialTest, AnotherWritersConfidentialEntryIsNeitherShownNorRewritten) {
    // Each case changes one thing against the first: the writer, the right or the flag. Writer 10
    // is the user of these tests, 77 someone else.
    struct Case {
        const char* what;
        int writer;
        int confidential;
        bool right13;
        bool shown;
    } cases[] = {
        {"another writer's confidential entry", 77, 1, false, false},
        {"the user's own confidential entry", 10, 1, false, true},
        {"another writer's, with right 13", 77, 1, true, true},
        {"another writer's, not confidential", 77, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entries(c.writer, c.confidential);
        Grant(c.right13);
        ASSERT_NO_FATAL_FAILURE(OpenSet({{1, 0, 0}, {1, 1, 0}}));
        Run(true, false, [&](TFWeekRegDD& g) {
            const int r = RowOf(g, 1);
            ASSERT_GE(r, 0);
            const TPlanCell& monday = g.TPlanItems[size_t(r)].Cell[0];
            const TPlanCell& tuesday = g.TPlanItems[size_t(r)].Cell[1];
            // Time, state and hours stay visible in every case; only the text is withheld.
            EXPECT_EQ(monday.Cel, "09:00 Gereg. (02:00)");
            EXPECT_EQ(monday.Info, c.shown ? "Geheim verslag" : TFWeekRegDD::ConfidentialText);
            EXPECT_EQ(tuesday.Info, c.shown ? "Geheim contract" : TFWeekRegDD::ConfidentialText);
            g.ShowInfo(r, 0, QPoint());
            EXPECT_EQ(g.LInfo->text().contains("Geheim"), c.shown) << g.LInfo->text().toStdString();
            if (c.shown) {
                // Monday re-registered for 3 hours, Tuesday set to "Geen registratie".
                ui::ModalDriver driver;
                EditWith(driver, 0, 3);
                ASSERT_TRUE(g.EditCell(r, 0));
                EditWith(driver, 3);
                ASSERT_TRUE(g.EditCell(r, 1));
                messages->Expect("Week-uren aanpassen/opnemen in de urenregistratie?", ui::mrYes);
            } else {
                // The cells do not open; a zero registration of both days leaves them too.
                messages->Expect(ui::MessageKind::Error, TFWeekRegDD::ConfidentialCell, ui::mrOk)
                    .Expect(ui::MessageKind::Error, TFWeekRegDD::ConfidentialCell, ui::mrOk);
                EXPECT_FALSE(g.EditCell(r, 0));
                EXPECT_FALSE(g.EditCell(r, 1));
                // ZeroDay changes cells without the dialog and so passes the refusal of EditCell.
                // The rule must hold again at registering, which answers with ConfidentialError.
                g.ZeroDay(0, "Uitje");
                g.ZeroDay(1, "Uitje");
                messages->Expect("Week-uren aanpassen/opnemen in de urenregistratie?", ui::mrYes)
                    .Expect(ui::MessageKind::Error, TFWeekRegDD::ConfidentialError, ui::mrOk);
            }
            g.RegisterDays(-1);
        });
        if (c.shown) {
            // Registering makes the user, 10, the writer even where it was 77, but keeps the
            // confidential flag and the text as they were.
            EXPECT_EQ(Week(), QString("3.000000|10|%1|Geheim verslag").arg(c.confidential));
            EXPECT_EQ(Count("logboek", "Ident=801"), 0);
        } else {
            EXPECT_EQ(Week(), "2.000000|77|1|Geheim verslag");
            // SubType 0 and 1.5 hours show that the zero registration of Tuesday, which would give
            // SubType 2 and 0 hours, was not written.
            EXPECT_EQ(CustomerValue("select concat_ws('|', Uren, SubType, Medw_Id, Beschrijving) from logboek where Ident=801"),
                      "1.500000|0|77|Geheim contract");
        }
    }
}

TEST_F(WeekRegConfidentialTest, AnEntryMadeConfidentialAfterTheLoadIsLeftAsItIs) {
    // Not confidential at the load, so both cells open and accept an edit.
    Entries(77, 0);
    Grant(false);
    ASSERT_NO_FATAL_FAILURE(OpenSet({{1, 0, 0}, {1, 1, 0}}));
    Run(true, false, [&](TFWeekRegDD& g) {
        const int r = RowOf(g, 1);
        ASSERT_GE(r, 0);
        ui::ModalDriver driver;
        EditWith(driver, 0, 3);
        ASSERT_TRUE(g.EditCell(r, 0));
        EditWith(driver, 3);
        ASSERT_TRUE(g.EditCell(r, 1));
        // The writer marks both confidential on another workstation.
        CustomerExec("update weeklogboek set Vertrouwelijk=1; update logboek set Vertrouwelijk=1;");
        messages->Expect("Week-uren aanpassen/opnemen in de urenregistratie?", ui::mrYes)
            .Expect(ui::MessageKind::Error, TFWeekRegDD::ConfidentialError, ui::mrOk);
        g.RegisterDays(-1);
    });
    // The 1 comes from the update above; hours and writer are still the other employee's, so the 3
    // hours were not stored.
    EXPECT_EQ(Week(), "2.000000|77|1|Geheim verslag");
    EXPECT_EQ(Count("logboek", "Ident=801 and Medw_Id=77"), 1);
    EXPECT_EQ(Count("actafw", "Log_Id=800"), 1);
}

// Uses static functions and a plain cell only, so it needs neither the fixture nor a database.
TEST(WeekRegCells, TextsAndDescriptionsFollowTheState) {
    struct Case {
        const char* state;
        double uren;
        const char* info;
        const char* cel;
        const char* normalised;
    } cases[] = {
        {"Reg", 3.5, "[Nul registratie] Koken", "09:00 Nog reg. (03:30)", "Koken"},
        {"12u", 2, "Koken", "09:00 Nog reg. (12U)", "[12 uurs melding] Koken"},
        {"Nul", 0, "[12 uurs melding] Koken", "09:00 Nog reg. (Nul)", "[Nul registratie] Koken"},
        {"-", 0, "Koken", "---", "Koken"},
        {"L_Reg", 1.25, "Koken", "09:00 Gereg. (01:15)", "Koken"},
        {"L_12u", 1, "[12 uurs melding] Koken", "09:00 Gereg. (12U)", "[12 uurs melding] Koken"},
        {"L_Nul", 0, "Koken", "09:00 Gereg. (Nul)", "[Nul registratie] Koken"},
        {"", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        TPlanCell cell;
        cell.State = c.state;
        cell.Uren = c.uren;
        cell.Info = c.info;
        cell.Time = QTime(9, 0);
        // Works in place: it fills Cel from the state, time and hours, and corrects the prefix of
        // Info.
        TFWeekRegDD::Normalise(cell);
        EXPECT_EQ(cell.Cel, c.cel) << c.state;
        EXPECT_EQ(cell.Info, c.normalised) << c.state;
    }
    EXPECT_EQ(TFEditActReg::NrToDag(4), "Vrij");
    // The day numbers run from 0 to 4, Monday to Friday; 5 gives an empty text, not an error.
    EXPECT_EQ(TFEditActReg::NrToDag(5), "");
    // 19 March 2025 is a Wednesday whose own Monday is the 17th, so the start is the Monday of the
    // week before.
    EXPECT_EQ(TFWeekRegDD::StartMonday(QDate(2025, 3, 19)), QDate(2025, 3, 10));
}

}  // namespace
