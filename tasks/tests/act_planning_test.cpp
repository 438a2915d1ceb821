// Tests of the planning of group activities and absences on MariaDB: series generation, series
// edits and deletions in one transaction, and the absence, overbooking and double-booking checks.
#include "tasks/act_afw.h"

#include "core/procs/com_proc.h"
#include "tasks/tests/act_fixture.h"
#include "platform/db/query.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/modal_driver.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using ui::MessageKind;
namespace drive = ui::drive;

// Runs the planning dialog object FEditActAfw against fixed dates in 2025, where 1 December is a
// Monday, and compares what is left in actafw and planserie. The fixture's query Q lists the rows
// of client 1 and its current row is the occurrence that Edit, Update and Delete work on. Expected
// dialogs and messages are queued before the call, since the call runs them modally and returns
// only afterwards. Rows changed by CustomerExec bypass Q, so Reopen and then Goto come before the
// next call that uses them.
QDate D(int m, int d) { return QDate(2025, m, d); }
QTime T(int h, int m = 0) { return QTime(h, m); }

class ActPlanningTest : public acttest::ActDbTest {
protected:
    void SetUp() override {
        ActDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // With an update table and a key set, rows can be appended and posted through this query,
        // as the test of the failed save does.
        Q = std::make_unique<db::Query>(&FData->DBConnection);
        Q->SetUpdateTable("actafw");
        Q->SetKeyFields("Ident");
        Reopen();
    }
    void TearDown() override {
        Q.reset();
        ActDbTest::TearDown();
    }
    // Reads the list anew and leaves the rows of other clients out. The ASSERT ends only this
    // helper, not the test that calls it.
    void Reopen() {
        FData->SetSQL(*Q, "Select * from actafw where Client_Id = 1 order by Datum, BeginTime");
        ASSERT_TRUE(Q->Active());
    }
    // Stops at the first row on that date, which is then the occurrence handed to the dialog; a
    // date without a row fails the test.
    void Goto(const QDate& d) { ASSERT_TRUE(Q->Locate("Datum", d)) << d.toString().toStdString(); }
    // The dates of the client's occurrences, "mm-dd" with "*" for a registered one.
    static QString Dates(const QString& where = "Client_Id = 1") {
        return CustomerValue("select group_concat(date_format(Datum, '%m-%d'), if(Log_Id <> 0, '*', '') order by Datum, "
                             "Ident separator ' ') from actafw where " + where);
    }
    // A weekly series from F to L, as the dialog makes it from a single occurrence on F.
    void MakeSerie(const QDate& F, const QDate& L, int perWeken, const QList<int>& days, int act = 1) {
        // Inserts an occurrence from 10:00 to 12:00 on F and turns it into a series within the
        // same dialog. Callers wrap it in ASSERT_NO_FATAL_FAILURE, because a failed ASSERT in here
        // would otherwise let the test run on.
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditActAfw>([&](TFEditActAfw& e) {
            drive::Click(e.CBHerhalen);
            EXPECT_TRUE(e.PSerie->isVisibleTo(&e));
            // days counts from 1 for Monday, CBDag from 0. Each box is set either way, so a
            // weekday that "Herhalen" ticked by itself does not slip into the pattern.
            for (int i = 0; i < 5; ++i) e.CBDag[i]->setChecked(days.contains(i + 1));
            e.SEPerWeken->setValue(perWeken);
            e.ETotDatum->setDate(L);
            drive::Click(e.BOK);
        });
        Q_UNUSED(act);
        ASSERT_TRUE(FEditActAfw->Insert(*Q, 1, 0, 0, F, T(10), T(12)));
    }

    std::unique_ptr<db::Query> Q;
};

// Needs no database: SerieDates and DefaultEnd work on their arguments alone. The weekday arrays
// run from Monday at 0 to Friday at 4.
TEST(ActSerieDates, WeeksCountFromTheFirstDaysWeek) {
    const bool mo[5] = {true, false, false, false, false};
    const bool mowo[5] = {true, false, true, false, false};
    const bool none[5] = {false, false, false, false, false};
    struct Case {
        const char* what;
        QDate F, L;
        int perWeken;
        const bool* days;
        QSet<QDate> skip;
        QList<int> want;  // days of the month
    };
    // Both ends of the range count: every 4 weeks from the 3rd gives the 3rd and the 31st. For 3
    // December, a Wednesday, the rhythm counts from Monday the 1st: the weeks of the 1st, 15th and
    // 29th take part, the 1st itself falls before the range, and 3, 15, 17, 29 and 31 remain.
    const Case cases[] = {
        {"every week", D(3, 3), D(3, 31), 1, mo, {}, {3, 10, 17, 24, 31}},
        {"every 2 weeks", D(3, 3), D(3, 31), 2, mo, {}, {3, 17, 31}},
        {"every 3 weeks", D(3, 3), D(3, 31), 3, mo, {}, {3, 24}},
        {"every 4 weeks", D(3, 3), D(3, 31), 4, mo, {}, {3, 31}},
        // The Monday before the 3rd lies outside; the rhythm still starts in its week.
        {"3rd to 31st on Ma and Wo every 2 weeks", D(12, 3), D(12, 31), 2, mowo, {}, {3, 15, 17, 29, 31}},
        {"no weekday", D(12, 3), D(12, 31), 1, none, {}, {}},
        {"a kept date is skipped", D(12, 1), D(12, 12), 1, mowo, {D(12, 10)}, {1, 3, 8}},
    };
    for (const Case& c : cases) {
        // Only day numbers are compared, which is enough because each range lies within one month.
        QList<int> got;
        for (const QDate& d : TFEditActAfw::SerieDates(c.F, c.L, c.perWeken, c.days, c.skip)) got << d.day();
        EXPECT_EQ(got, c.want) << c.what;
    }
    // The end is four hours after the start, or DayEnd when that would pass midnight. 19:59 still
    // fits, with 23:59 as its end; 22:00 would give 26:00 and is cut.
    EXPECT_EQ(TFEditActAfw::DefaultEnd(T(9, 30)), T(13, 30));
    EXPECT_EQ(TFEditActAfw::DefaultEnd(T(22)), TFEditActAfw::DayEnd);
    EXPECT_EQ(TFEditActAfw::DefaultEnd(T(19, 59)), T(23, 59));
}

// A new occurrence gets the alphabetically first activity; "Herhalen" makes it a series that
// replaces it, every two weeks on Ma and Wo.
TEST_F(ActPlanningTest, ASingleOccurrenceBecomesASeries) {
    ASSERT_NO_FATAL_FAILURE(MakeSerie(D(12, 3), D(12, 31), 2, {1, 3}));
    // The 3rd appears once: the occurrence the series started from is not left beside the one the
    // series makes for that day.
    EXPECT_EQ(Dates(), "12-03 12-15 12-17 12-29 12-31");
    EXPECT_EQ(Count("planserie", "Client_Id = 1 and PerWeken = 2 and MaO = 1 and WoO = 1 and DiO = 0 and "
                                 "VanDatum = '2025-12-03' and TotDatum = '2025-12-31'"),
              1);
    const QString serie = CustomerValue("select Ident from planserie");
    // All five rows take over the activity and the times. Koken has Ident 1 and is the default
    // because Biljart, earlier in the alphabet, is deleted.
    EXPECT_EQ(Count("actafw", "Serie_Id = " + serie + " and Act_Id = 1 and BeginTime = '10:00' and EndTime = '12:00'"), 5);
}

// A registered occurrence keeps its day, dragged or edited: its registration would stay on the
// old date and the week grid would register the new day again. Made a series, it stays and the
// series goes round it.
TEST_F(ActPlanningTest, ARegisteredOccurrenceKeepsItsDayAndIsNeverRegisteredTwice) {
    Plan(1, 0, D(12, 3), "10:00", "12:00", 1, 1);
    // A Log_Id other than 0 is what makes an occurrence registered.
    CustomerExec("update actafw set Log_Id = 900");
    Reopen();
    Goto(D(12, 3));
    messages->Expect(MessageKind::Error, TFEditActAfw::RegisteredMoveText, ui::mrOk);
    // Update takes the new day and times directly, without the dialog. Another day is refused with
    // the message and the row stays as it was.
    FEditActAfw->Update(*Q, D(12, 10), T(10), T(12));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Dates(), "12-03*");
    // Within its day it moves.
    FEditActAfw->Update(*Q, D(12, 3), T(13), T(15));
    EXPECT_EQ(CustomerValue("select concat(Datum, ' ', BeginTime, '-', EndTime) from actafw"), "2025-12-03 13:00:00-15:00:00");
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditActAfw>([&](TFEditActAfw& e) {
            e.EDatum->setDate(D(12, 10));
            drive::Click(e.BOK);
        });
        messages->Expect(MessageKind::Error, TFEditActAfw::RegisteredMoveText, ui::mrOk);
        Reopen();
        Goto(D(12, 3));
        // The dialog follows the same rule as Update: the changed date brings the same message,
        // and Edit returns false with nothing stored.
        EXPECT_FALSE(FEditActAfw->Edit(*Q, false));
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Dates(), "12-03*");
    }
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditActAfw>([&](TFEditActAfw& e) {
        drive::Click(e.CBHerhalen);
        // Only Wednesday is ticked, weekly until the 17th, which gives the 3rd, 10th and 17th.
        for (int i = 0; i < 5; ++i) e.CBDag[i]->setChecked(i == 2);
        e.SEPerWeken->setValue(1);
        e.ETotDatum->setDate(D(12, 17));
        drive::Click(e.BOK);
    });
    Reopen();
    Goto(D(12, 3));
    ASSERT_TRUE(FEditActAfw->Edit(*Q, false));
    EXPECT_EQ(Dates(), "12-03* 12-10 12-17");
    // The registered row of the 3rd is taken into the series with its Log_Id kept; no second row
    // is made for that day.
    EXPECT_EQ(Count("actafw", "Serie_Id <> 0"), 3);
}

// "Herhalen" on a Saturday ticks no weekday: accepting is refused and the dialog stays open.
TEST_F(ActPlanningTest, ASeriesWithoutWeekdayIsRefused) {
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditActAfw>([&](TFEditActAfw& e) {
        drive::Click(e.CBHerhalen);
        // The boxes cover Monday to Friday, so the Saturday of this test, 6 December, has none to
        // tick.
        for (QCheckBox* c : e.CBDag) EXPECT_FALSE(c->isChecked());
        messages->Expect(MessageKind::Warning, TFEditActAfw::NoDayText, ui::mrOk);
        drive::Click(e.BOK);
        // The refusal must leave the dialog open with its input; the test then cancels it, which
        // is why Insert returns false and no row remains.
        EXPECT_TRUE(e.isVisible());
        drive::Click(e.BNOK);
    });
    EXPECT_FALSE(FEditActAfw->Insert(*Q, 1, 0, 0, D(12, 6), T(10), T(12)));
    EXPECT_EQ(Count("actafw"), 0);
    EXPECT_EQ(Count("planserie"), 0);
}

// Changing the series after a date keeps what lies before, the edited occurrence and the
// registered ones; the new pattern fills the other days, never beside a registered one.
TEST_F(ActPlanningTest, AnEditAfterADateKeepsRegisteredOccurrences) {
    ASSERT_NO_FATAL_FAILURE(MakeSerie(D(12, 1), D(12, 31), 1, {1, 3}));
    EXPECT_EQ(Dates(), "12-01 12-03 12-08 12-10 12-15 12-17 12-22 12-24 12-29 12-31");
    // Gives the registered row its own times as well. The new pattern of 09:00 to 11:00 does not
    // overlap 13:00 to 14:00, so a second row on the 17th would show that only times and not dates
    // were compared.
    CustomerExec("update actafw set Log_Id = 5, BeginTime = '13:00', EndTime = '14:00' where Datum = '2025-12-17'");
    Reopen();
    Goto(D(12, 8));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditActAfw>([&](TFEditActAfw& e) {
        EXPECT_TRUE(e.CBHerhalen->isChecked());
        // The second argument of Edit opens the whole series: the picker shows its first date,
        // while the question further on names the 8th, the occurrence Q stands on.
        EXPECT_EQ(e.EDatum->date(), D(12, 1));  // the series' first date
        e.CBDag[0]->setChecked(false);
        e.EBeginTime->setTime(T(9));
        e.EEndTime->setTime(T(11));
        messages->Expect(MessageKind::Confirmation,
                         "Serie aanpassen na datum 08-12-2025 (m.u.v. de al geregistreerd exemplaren)?", ui::mrYes);
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(FEditActAfw->Edit(*Q, true));
    // The 1st and 3rd lie before the date and the 8th is the edited occurrence, so they stay, even
    // with Monday unticked. The Mondays 15, 22 and 29 go. Wednesdays 10, 24 and 31 are made anew
    // and the registered 17th is left alone.
    EXPECT_EQ(Dates(), "12-01 12-03 12-08 12-10 12-17* 12-24 12-31");
    EXPECT_EQ(Count("actafw", "Datum = '2025-12-08' and BeginTime = '10:00'"), 1);
    EXPECT_EQ(Count("actafw", "Datum = '2025-12-17' and BeginTime = '13:00' and Log_Id = 5"), 1);
    // Three rows and not four: the 17th, also a Wednesday, gets no new row beside the registered
    // one.
    EXPECT_EQ(Count("actafw", "Datum > '2025-12-08' and Log_Id = 0 and BeginTime = '09:00' and EndTime = '11:00'"), 3);
    EXPECT_EQ(Count("planserie", "MaO = 0 and WoO = 1 and BeginTime = '09:00'"), 1);
    EXPECT_TRUE(messages->Pending() == 0);
}

// Unticking "Herhalen" while editing the series puts the pickers back on the occurrence, which
// stays alone on its own date; the rest of the series goes.
TEST_F(ActPlanningTest, DissolvingASeriesKeepsTheOccurrenceOnItsDate) {
    ASSERT_NO_FATAL_FAILURE(MakeSerie(D(12, 1), D(12, 12), 1, {1, 3}));
    // Registers an occurrence other than the edited one, to show that dissolving treats it
    // differently from a change after a date.
    CustomerExec("update actafw set Log_Id = 5 where Datum = '2025-12-10'");
    Reopen();
    Goto(D(12, 8));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditActAfw>([&](TFEditActAfw& e) {
        EXPECT_EQ(e.EDatum->date(), D(12, 1));
        drive::Click(e.CBHerhalen);
        EXPECT_FALSE(e.PSerie->isVisibleTo(&e));
        // The picker jumps from the series' first date, the 1st, to the 8th. Without that the
        // remaining occurrence would be saved on the wrong day.
        EXPECT_EQ(e.EDatum->date(), D(12, 8));
        EXPECT_EQ(e.EBeginTime->time(), T(10));
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(FEditActAfw->Edit(*Q, true));
    // The registered 10th is gone too; only the occurrence Q stood on is kept, now with Serie_Id
    // 0.
    EXPECT_EQ(Dates(), "12-08");
    EXPECT_EQ(Count("actafw", "Serie_Id = 0 and BeginTime = '10:00' and EndTime = '12:00'"), 1);
    EXPECT_EQ(Count("planserie"), 0);
}

// A refused write in the middle of a series leaves everything as it was, and the user hears so.
TEST_F(ActPlanningTest, AFailedSeriesSaveChangesNothing) {
    // SQLSTATE 45000 is the general state for an error raised by a trigger. It hits one row of the
    // Wednesdays 3, 10, 17, 24 and 31, so the save fails partway and not as a whole from the
    // start.
    CustomerExec("create trigger actafw_refuse before insert on actafw for each row "
                 "if new.Datum = '2025-12-17' then signal sqlstate '45000' set message_text = 'geweigerd'; end if");
    messages->Expect(MessageKind::Error, TFEditActAfw::SaveFailed, ui::mrOk);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditActAfw>([&](TFEditActAfw& e) {
        drive::Click(e.CBHerhalen);
        e.CBDag[2]->setChecked(true);
        e.ETotDatum->setDate(D(12, 31));
        drive::Click(e.BOK);
    });
    // The starting occurrence is posted through Q itself, outside the dialog. It is dated the 3rd,
    // so the trigger lets it pass, and Q stays on it for Edit.
    Q->Append();
    for (auto [f, v] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"Client_Id", 1}, {"Datum", D(12, 3)}, {"BeginTime", T(10)}, {"EndTime", T(12)}, {"Aanwezig", 1}, {"Act_Id", 1}})
        Q->FieldByName(f).SetValue(v);
    Q->Post();
    const int id = Q->FieldByName("Ident").AsInteger();
    EXPECT_FALSE(FEditActAfw->Edit(*Q, false));
    EXPECT_EQ(Dates(), "12-03");
    // Compares the Ident as well: the row has to be the same one, not a copy put back, and it may
    // carry no number of a series that was never stored.
    EXPECT_EQ(Count("actafw", QString("Ident = %1 and Serie_Id = 0").arg(id)), 1);
    EXPECT_EQ(Count("planserie"), 0);

    // Deleting a series whose row cannot go keeps its occurrences too.
    CustomerExec("drop trigger actafw_refuse");
    Reopen();
    ASSERT_NO_FATAL_FAILURE(MakeSerie(D(12, 15), D(12, 19), 1, {1, 2}));
    // Here the occurrences can be deleted but the series row cannot. The 15th and 16th must still
    // be there afterwards, so both deletes have to stand or fall together.
    CustomerExec("create trigger planserie_refuse before delete on planserie for each row "
                 "signal sqlstate '45000' set message_text = 'geweigerd'");
    Reopen();
    Goto(D(12, 15));
    messages->Expect(MessageKind::Confirmation, TFEditActAfw::SerieDeleteQuestion, ui::mrYes);
    messages->Expect(MessageKind::Error, TFEditActAfw::DeleteFailed, ui::mrOk);
    EXPECT_FALSE(FEditActAfw->Delete(*Q, true));
    EXPECT_EQ(Dates(), "12-03 12-15 12-16");
    EXPECT_EQ(Count("planserie"), 1);
}

// The series goes with its last occurrence; "Serie verwijderen" takes every occurrence, the
// registered ones too.
TEST_F(ActPlanningTest, DeletingOccurrencesAndSeries) {
    ASSERT_NO_FATAL_FAILURE(MakeSerie(D(12, 15), D(12, 16), 1, {1, 2}));
    Reopen();
    // After the first round the series still has the 16th and its row stays; the second round
    // takes the last occurrence and the series row with it. Q is not reopened between the rounds,
    // so Goto works on the list as Delete left it.
    for (const QDate& d : {D(12, 15), D(12, 16)}) {
        Goto(d);
        messages->Expect(MessageKind::Confirmation, TFEditActAfw::ExemplaarDeleteQuestion, ui::mrYes);
        EXPECT_TRUE(FEditActAfw->Delete(*Q, false));
        EXPECT_EQ(Count("planserie"), d == D(12, 15) ? 1 : 0);
    }
    ASSERT_NO_FATAL_FAILURE(MakeSerie(D(12, 15), D(12, 19), 1, {1, 3, 5}));
    CustomerExec("update actafw set Log_Id = 9 where Datum = '2025-12-17'");
    Reopen();
    Goto(D(12, 19));
    messages->Expect(MessageKind::Confirmation, TFEditActAfw::SerieDeleteQuestion, ui::mrNo);
    // Answering no makes Delete return false and leaves all three rows, the registered one
    // included.
    EXPECT_FALSE(FEditActAfw->Delete(*Q, true));
    EXPECT_EQ(Count("actafw"), 3);
    messages->Expect(MessageKind::Confirmation, TFEditActAfw::SerieDeleteQuestion, ui::mrYes);
    EXPECT_TRUE(FEditActAfw->Delete(*Q, true));
    EXPECT_EQ(Count("actafw"), 0);
    EXPECT_EQ(Count("planserie"), 0);
}

// Another workstation while the question waits: an occurrence registered there, a series deleted
// there or a series changed there is not deleted or written over; the user is told and the list
// read again.
TEST_F(ActPlanningTest, ARowHeldMeanwhileElsewhereIsNeitherDeletedNorWrittenOver) {
    const QString changed = "Dit gegeven is intussen op een andere werkplek gewijzigd; het is opnieuw gelezen.";
    const QString deleted = "Dit gegeven is intussen op een andere werkplek verwijderd.";
    const QString editQuestion = "Serie aanpassen na datum 08-12-2025 (m.u.v. de al geregistreerd exemplaren)?";
    struct Case {
        const char* what;
        QString question;
        QStringList meanwhile;
        QString told;
        // Doubles as the proof that the change made elsewhere survives: the expected dates are
        // those the other workstation left.
        const char* dates;  // as stored after
    } cases[] = {
        {"occurrence registered", TFEditActAfw::ExemplaarDeleteQuestion,
         {"update actafw set Log_Id = 7 where Datum = '2025-12-08'"}, TFEditActAfw::DeleteFailed + u' ' + changed,
         "12-01 12-03 12-08* 12-10"},
        {"series deleted", TFEditActAfw::SerieDeleteQuestion,
         {"delete from actafw where Datum <> '2025-12-10'", "delete from planserie"}, TFEditActAfw::DeleteFailed + u' ' + deleted,
         "12-10"},
        {"series changed", editQuestion, {"update planserie set TotDatum = '2025-12-31'"},
         TFEditActAfw::SaveFailed + u' ' + changed, "12-01 12-03 12-08 12-10"},
    };
    // A second connection, so its writes reach the database without the session under test knowing
    // of them.
    auto other = SecondWorkstation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from actafw; delete from planserie;");
        Reopen();
        ASSERT_NO_FATAL_FAILURE(MakeSerie(D(12, 1), D(12, 12), 1, {1, 3}));
        Reopen();
        Goto(D(12, 8));
        // Runs while the question is on screen, thus after the row was read and before anything is
        // written. The text is compared because the hook is called for the later message too, and
        // the change must happen only once.
        messages->OnShow = [&](const QString& text) {
            if (text != c.question) return;
            for (const QString& sql : c.meanwhile) ASSERT_TRUE(other->WriteQuery(sql));
        };
        messages->Expect(MessageKind::Confirmation, c.question, ui::mrYes);
        messages->Expect(c.told, ui::mrOk);
        if (c.question == editQuestion) {
            ui::ModalDriver driver;
            driver.ExpectForm<TFEditActAfw>([&](TFEditActAfw& e) {
                e.CBDag[0]->setChecked(false);
                drive::Click(e.BOK);
            });
            EXPECT_FALSE(FEditActAfw->Edit(*Q, true));
            // Both values come from the other side: its new TotDatum is kept, and MaO is still 1
            // although Monday was unticked here.
            EXPECT_EQ(CustomerValue("select concat(TotDatum, ' ', MaO) from planserie"), "2025-12-31 1");
        } else {
            EXPECT_FALSE(FEditActAfw->Delete(*Q, c.question == TFEditActAfw::SerieDeleteQuestion));
        }
        // The hook refers to the Case of this round, so it is taken off before the loop goes on to
        // the next.
        messages->OnShow = nullptr;
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Dates(), c.dates);
        // The list shows what is stored now.
        EXPECT_EQ(Q->RecordCount(), Count("actafw", "Client_Id = 1"));
        if (Q->Locate("Datum", D(12, 8))) {
            EXPECT_EQ(Q->FieldByName("Log_Id").AsString(), CustomerValue("select Log_Id from actafw where Datum = '2025-12-08'"));
        }
    }
}

TEST_F(ActPlanningTest, IsAfwezigCoversByTimeActivityAndService) {
    // Act_Id 0 makes an absence count for every activity, 7 for that one only. The other rows
    // differ in product, project or client, so each case below can miss on a single point.
    CustomerExec(
        "insert into actafw (Client_Id, Product, Project_Id, Datum, BeginTime, EndTime, Aanwezig, Act_Id, Reden) values"
        " (1, 0, 0, '2025-12-15', '12:00', '13:00', 0, 0, 'Tandarts'),"
        " (1, 0, 0, '2025-12-15', '09:00', '10:00', 0, 7, 'Alleen koken niet'),"
        " (1, 6, 0, '2025-12-15', '14:00', '15:00', 0, 0, 'OMD afwezig'),"
        " (1, 4, 9, '2025-12-15', '16:00', '17:00', 0, 0, 'Project afwezig'),"
        " (2, 0, 0, '2025-12-16', '08:00', '18:00', 0, 0, 'Ziek');");
    db::Query afw(&FData->DBConnection);
    // Holds the absences of all clients, so IsAfwezig has to pick out the client itself.
    ASSERT_TRUE(FData->SetSQL(afw, "Select * from actafw where Aanwezig = 0 order by Datum, Client_Id, BeginTime"));
    struct Case {
        const char* what;
        QDate datum;
        QTime b, e;
        int act, client, product, project;
        QString reden;  // empty: not absent
    };
    // Times that only touch do not overlap: 11:00-12:00 and 13:00-14:00 are both free around the
    // absence of 12:00-13:00, while 11:30-12:30 is hit. The product and the project must both be
    // equal: product 4 with project 8 is not covered by the absence for project 9.
    const Case cases[] = {
        {"ends where the absence begins", D(12, 15), T(11), T(12), 7, 1, 0, 0, ""},
        {"begins where the absence ends", D(12, 15), T(13), T(14), 7, 1, 0, 0, ""},
        {"overlaps an absence for every activity", D(12, 15), T(11, 30), T(12, 30), 7, 1, 0, 0, "Tandarts"},
        {"inside an absence for its activity", D(12, 15), T(9, 30), T(10, 30), 7, 1, 0, 0, "Alleen koken niet"},
        {"an absence for another activity", D(12, 15), T(9, 30), T(10, 30), 8, 1, 0, 0, ""},
        {"another product", D(12, 15), T(14), T(15), 7, 1, 0, 0, ""},
        {"its own product", D(12, 15), T(14), T(15), 7, 1, 6, 0, "OMD afwezig"},
        {"its own project", D(12, 15), T(16), T(17), 7, 1, 4, 9, "Project afwezig"},
        {"another project", D(12, 15), T(16), T(17), 7, 1, 4, 8, ""},
        {"another client", D(12, 15), T(12), T(13), 7, 2, 0, 0, ""},
        {"another day", D(12, 16), T(12), T(13), 7, 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const bool absent = TFEditActAfw::IsAfwezig(afw, c.datum, c.b, c.e, c.act, c.client, c.product, c.project);
        EXPECT_EQ(absent, !c.reden.isEmpty()) << c.what;
        // IsAfwezig leaves the query on the absence it found, so the caller can read the reason
        // from it.
        if (absent) { EXPECT_EQ(afw.FieldByName("Reden").AsString(), c.reden) << c.what; }
    }
}

TEST_F(ActPlanningTest, OverbookingAndDoubleBooking) {
    // Writes a booking straight into the table, so the checks below are called by hand and count
    // what is already stored.
    auto book = [&](int client, int product, int act, const char* b, const char* e) {
        CustomerExec(QString("insert into actafw (Client_Id, Product, Datum, BeginTime, EndTime, Aanwezig, Act_Id) values "
                             "(%1, %2, '2025-12-15', '%3', '%4', 1, %5)")
                         .arg(client)
                         .arg(product)
                         .arg(b, e)
                         .arg(act));
    };
    QString msg;
    // Two places: the third overlapping booking overbooks, even when the others do not overlap each other.
    book(1, 0, 1, "09:00", "11:00");
    EXPECT_FALSE(FEditActAfw->IsOverboekt(1, D(12, 15), T(9), T(11), msg));
    book(2, 0, 1, "11:00", "13:00");
    // Both earlier bookings overlap 10:00-12:00, which makes two for two places: full, but not
    // over.
    EXPECT_FALSE(FEditActAfw->IsOverboekt(1, D(12, 15), T(10), T(12), msg));
    book(3, 0, 1, "10:00", "12:00");
    // The third makes three overlapping bookings against two places. Client 3 lies in a region the
    // user does not see, and is counted all the same.
    EXPECT_TRUE(FEditActAfw->IsOverboekt(1, D(12, 15), T(10), T(12), msg));
    EXPECT_EQ(msg, QString(QChar(13)) + "   - 15-12-2025 Koken");
    // No number of places is no limit; 0 places is full at the first booking.
    msg.clear();
    // MaxAantal of activity 2 is null, so four bookings at the same time are still no overbooking.
    for (int i = 0; i < 4; ++i) book(10 + i, 0, 2, "09:00", "12:00");
    EXPECT_FALSE(FEditActAfw->IsOverboekt(2, D(12, 15), T(9), T(12), msg));
    book(20, 0, 3, "09:00", "10:00");
    EXPECT_TRUE(FEditActAfw->IsOverboekt(3, D(12, 15), T(9), T(10), msg));
    EXPECT_EQ(msg, QString(QChar(13)) + "   - 15-12-2025 Zwemmen");

    // Client 1 also booked in OMD from 10:30, touching at 11:00 in another activity, and absent.
    msg.clear();
    // The client's own booking from 09:00 to 11:00 is the only one in this period, and one booking
    // is not a double one.
    EXPECT_FALSE(FEditActAfw->IsDubbel(1, D(12, 15), T(9), T(11), msg));
    book(1, 6, 2, "10:30", "11:30");
    CustomerExec("insert into actafw (Client_Id, Product, Datum, BeginTime, EndTime, Aanwezig) values "
                 "(1, 0, '2025-12-15', '09:00', '12:00', 0)");
    // The booking of product 6 runs from 10:30 and overlaps. The absence over the same hours adds
    // nothing: the message names just the two products that are booked.
    EXPECT_TRUE(FEditActAfw->IsDubbel(1, D(12, 15), T(9), T(11), msg));
    EXPECT_EQ(msg, QString(QChar(13)) + "   - 15-12-2025 (" + TFCvsComProc::ProductToStr(0) + ", " +
                       TFCvsComProc::ProductToStr(6) + ").");
    msg.clear();
    book(1, 0, 3, "11:30", "12:00");
    // 11:30 is where the booking of product 6 ends, and touching is no overlap; the absence until
    // 12:00 is left out here too.
    EXPECT_FALSE(FEditActAfw->IsDubbel(1, D(12, 15), T(11, 30), T(12), msg));
    EXPECT_TRUE(msg.isEmpty());
}

// Saving an activity runs both checks and shows their warnings after the save.
TEST_F(ActPlanningTest, TheChecksWarnAfterASave) {
    // Prepares one clash for each check: client 2 in an activity with 0 places, and client 1 in
    // another service from 10:00 to 11:00. The new booking from 09:30 to 13:30 meets both.
    CustomerExec("insert into actafw (Client_Id, Product, Datum, BeginTime, EndTime, Aanwezig, Act_Id) values "
                 "(2, 0, '2025-12-15', '09:00', '11:00', 1, 3), (1, 6, '2025-12-15', '10:00', '11:00', 1, 2)");
    Reopen();
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditActAfw>([&](TFEditActAfw& e) {
        EXPECT_EQ(e.windowTitle(), "Activiteit plannen");
        drive::Choose(e.CBAct, "Zwemmen");
        drive::Click(e.BOK);
    });
    // The two warnings come in this order, overbooking first. Neither holds the booking back,
    // since Insert still returns true and the row is stored.
    messages->Expect(MessageKind::Warning, TFEditActAfw::OverboektText + QChar(13) + "   - 15-12-2025 Zwemmen", ui::mrOk);
    messages->Expect(MessageKind::Warning,
                     TFEditActAfw::DubbelText + QChar(13) + "   - 15-12-2025 (" + TFCvsComProc::ProductToStr(6) + ", " +
                         TFCvsComProc::ProductToStr(0) + ").",
                     ui::mrOk);
    ASSERT_TRUE(FEditActAfw->Insert(*Q, 1, 0, 0, D(12, 15), T(9, 30), TFEditActAfw::DefaultEnd(T(9, 30))));
    EXPECT_EQ(Count("actafw", "Client_Id = 1 and Product = 0 and Act_Id = 3 and BeginTime = '09:30' and EndTime = '13:30'"), 1);
    // The first activity alphabetically is the default; cancelling leaves nothing.
    driver.ExpectForm<TFEditActAfw>([&](TFEditActAfw& e) {
        EXPECT_EQ(e.CBAct->currentText(), "Koken");
        drive::Click(e.BNOK);
    });
    // Cancelling takes back the new row as well, so the 16th stays empty.
    EXPECT_FALSE(FEditActAfw->Insert(*Q, 1, 0, 0, D(12, 16), T(9), T(10)));
    EXPECT_EQ(Count("actafw", "Datum = '2025-12-16'"), 0);
}

}  // namespace
