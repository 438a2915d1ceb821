// Tests of the jobcoaching assessments on MariaDB, driven offscreen: the row made once with the
// decision period, unanswered choices kept as "nothing selected", answers across a tab switch,
// decimal grades, the close button; the statistics of a period (histogram edges, averages,
// explanation collections, the employer list, the period bounds, regions, one-party signatures);
// the printed report's percentages, explanation bands, page breaks and CSV header; and the list's
// generate, edit and delete.
#include "uwv/uwv_beoordeling.h"
#include "uwv/uwv_beoordeling_rap.h"
#include "uwv/uwv_beoordeling_rep.h"

#include "core/procs/com_proc.h"
#include "core/ui/sel_dates.h"
#include "core/procs/select_regio.h"
#include "core/data/settings.h"
#include "core/tests/core_db_fixture.h"
#include "core/data/user.h"
#include "trajectories/select_werkgever.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/exports.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// The report's text columns separate their lines with a carriage return, not a newline, so the
// expected values are built from this.
const QString kCR = QString(QChar(13));

// Each test starts from two clients in different regions: client 1 in region 1 with trajectory 60,
// client 2 in region 2 with trajectory 61. The helpers put assessments straight into the table,
// generate a report through the real period dialog, and read columns back as one string joined by
// bars.
class UwvBeoordelingTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // These two stop SetUp when the start or the connection fails, so the deletes below do not
        // run without a customer database.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        // Assessments and reports start empty, which the row counts in the tests depend on. Client
        // 1 has a name prefix and client 2 an empty one, so the report's name list shows both
        // forms: "Jansen, de, P." and "Smit, A.".
        CustomerExec(
            "delete from uwvjobtraject; delete from uwvjob; delete from uwvjob_beoordeling; delete from uwvjob_beoordeling_rep;"
            " delete from clienten; delete from regios; delete from groep_regios; delete from syslog;"
            "insert into clienten (Ident, AchterNaam, AchterNaamTV, Voorletters, Roepnaam, Regio_Id, Active, pUWVJob) values"
            " (1, 'Jansen', 'de', 'P.', 'Piet', 1, 1, 1), (2, 'Smit', '', 'A.', 'Anna', 2, 1, 1);"
            "insert into uwvjob (Ident, Client_Id) values (41, 1), (42, 2);"
            "insert into uwvjobtraject (Ident, Client_Id, Aanvraagnummer, BeschikkingStart, BeschikkingEind) values"
            " (60, 1, 'A-60', '2026-01-05', '2026-07-04'), (61, 2, 'A-61', '2026-02-01', '2026-06-30');"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1), (5, 2);");
        // The group is set before the region object is built, the same order the region test keeps
        // when it changes the group.
        FUser->UserData.GroepId = 5;
        SelectRegion(0);
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    }
    void TearDown() override {
        // Repeats the drop of the tests that make this trigger, in case one stopped before its
        // own; left in place, it would refuse the writes of later tests. Without the service there
        // is no database to clean.
        if (testsupport::TestEnv::Get().ServiceUp("mariadb")) CustomerExec("drop trigger if exists beoordeling_refuse");
        // The globals have different types, so they are handled as QObject pointers in one loop.
        // Each is set to null after the delete, so no test meets a window or region choice of the
        // one before; deleting a null one does nothing.
        for (QObject** p : {reinterpret_cast<QObject**>(&FEditUWVJob_Beoordeling), reinterpret_cast<QObject**>(&FEditUWVJob_Rapport),
                            reinterpret_cast<QObject**>(&FUWVJobBeoordeling), reinterpret_cast<QObject**>(&FObj_Regio),
                            reinterpret_cast<QObject**>(&FSelDates), reinterpret_cast<QObject**>(&FSelectWerkgever)}) {
            delete *p;
            *p = nullptr;
        }
        CoreDbTest::TearDown();
    }
    // Builds the region object anew, because the tests change the user's group or the region table
    // between calls. When no entry has the asked id, the choice that Init made stands, which the
    // test of a user without regions allows for by checking the id afterwards.
    void SelectRegion(int regioId) {
        delete FObj_Regio;
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Reset();
        FObj_Regio->Init();
        const auto& regios = FObj_Regio->Regios();
        for (int i = 0; i < regios.size(); ++i)
            if (regios[i].Regio_Id == regioId) FObj_Regio->SetIndex(i);
    }
    // concat_ws skips nulls together with their bar, so a null column shortens the result instead
    // of showing as an empty place: 1, null, 1 reads "1|1".
    QString Row(const QString& columns, int ind = 60) const {
        return CustomerValue(QString("select concat_ws('|', %1) from uwvjob_beoordeling where Ind_Id = %2").arg(columns).arg(ind));
    }
    // One assessment: signing dates, then column = value pairs.
    void Assessment(int ind, int client, const QString& end, const QString& wnSigned, const QString& wgSigned,
                    const QString& sets = {}) {
        // BeginDate is the same for every row and lies before the periods the tests generate, so
        // EndDate alone places a row inside or outside one. A signing date of 2000-01-01 stands
        // for "not signed".
        CustomerExec(QString("insert into uwvjob_beoordeling (Ind_Id, Client_Id, BeginDate, EndDate, wnHandtekeningDate,"
                             " wgHandtekeningDate) values (%1, %2, '2025-12-01', '%3', '%4', '%5')")
                         .arg(ind)
                         .arg(client)
                         .arg(end, wnSigned, wgSigned));
        if (!sets.isEmpty())
            CustomerExec(QString("update uwvjob_beoordeling set %1 where Ind_Id = %2").arg(sets).arg(ind));
    }
    // Generates a report over the period through the list's dataset, as the menu item does.
    int Generate(const QDate& van, const QDate& tot) {
        // The period dialog is modal and opens inside Insert, so the driver has to know what to do
        // with it before that call.
        TFUWVJobBeoordeling& list = UWVJobBeoordeling();
        list.OpenList();
        ui::ModalDriver driver;
        driver.ExpectForm<TFSelDates>([&](TFSelDates& f) {
            f.FrSelDates1->EBegin->setDate(van);
            f.FrSelDates1->EEnd->setDate(tot);
            f.BOK->click();
        });
        // An ASSERT cannot be used here, as it returns without a value and this function returns
        // an int.
        EXPECT_TRUE(EditUWVJob_Rapport().Insert(*list.QRep));
        // The report just stored has the highest Ident, also when the table already held older
        // ones.
        const int id = CustomerValue("select max(Ident) from uwvjob_beoordeling_rep").toInt();
        list.QRep->Close();
        return id;
    }
    QString Rep(const QString& columns, int id) const {
        return CustomerValue(QString("select concat_ws('|', %1) from uwvjob_beoordeling_rep where Ident = %2").arg(columns).arg(id));
    }
    // Lays the report out and flattens it to text, with the cells of a line separated by " | ".
    static QString Dump(TFUWVJobBeoordelingRep& rep) { return rep.QuickRep().Generate()->TextDump(); }
};

// --- the assessment dialog ---------------------------------------------------------------------

TEST_F(UwvBeoordelingTest, TheFirstOpeningMakesOneRowWithTheDecisionPeriodAndTheSecondNone) {
    // The first round has to make the row and the second has to find it, so the count is 1 after
    // both.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ui::ModalDriver driver;
        driver.Expect("FEditUWVJob_Beoordeling", [](ui::Form& form) {
            auto& f = dynamic_cast<TFEditUWVJob_Beoordeling&>(form);
            EXPECT_EQ(f.pcBeoordeling->currentIndex(), 0);
            // The period comes from the trajectory's BeschikkingStart and BeschikkingEind; the
            // controls show day-month-year while the database keeps year-month-day.
            EXPECT_EQ(f.FrUWVJob_wnBoordeling1->EBeginDate->text(), "05-01-2026");
            EXPECT_EQ(f.FrUWVJob_wnBoordeling1->EEndDate->text(), "04-07-2026");
            f.BOK->click();
        });
        EXPECT_TRUE(EditUWVJob_Beoordeling().Edit(1, 60));
        EXPECT_EQ(Count("uwvjob_beoordeling"), 1);
    }
    // A new row has both signing dates at 2000-01-01, so an assessment that was only opened does
    // not count in the statistics yet.
    EXPECT_EQ(Row("Client_Id, BeginDate, EndDate, wnHandtekeningDate, wgHandtekeningDate"),
              "1|2026-01-05|2026-07-04|2000-01-01|2000-01-01");

    // A trajectory that cannot be read: a row without a period.
    ui::ModalDriver driver;
    driver.Expect("FEditUWVJob_Beoordeling", [](ui::Form& form) { dynamic_cast<TFEditUWVJob_Beoordeling&>(form).BOK->click(); });
    // No trajectory 99 exists, yet the row is made under that number, with 2000-01-01 for both
    // dates.
    EditUWVJob_Beoordeling().Edit(1, 99);
    EXPECT_EQ(Row("BeginDate, EndDate", 99), "2000-01-01|2000-01-01");
}

// Opening and closing stores no answer nobody gave; an answer and a grade of 7,5 typed on the
// employee tab survive the switch to the employer tab and back; the window's close button saves.
TEST_F(UwvBeoordelingTest, AnswersAreKeptAsGivenAcrossTabsAndTheCloseButton) {
    ui::ModalDriver driver;
    driver.Expect("FEditUWVJob_Beoordeling", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditUWVJob_Beoordeling&>(form);
        TFrUWVJob_wnBoordeling& wn = *f.FrUWVJob_wnBoordeling1;
        for (const char* c : {"wnJcBegeleiding", "wnJcBereikbaarheid", "wnNaarhetzin", "wnGesprek"}) {
            SCOPED_TRACE(c);
            // -1 is a combo box without a selection. It has to stay apart from 0, which is a real
            // answer and is counted as one.
            EXPECT_EQ(wn.Choice(c)->currentIndex(), -1);
            EXPECT_TRUE(wn.Choice(c)->currentText().isEmpty());
        }
        wn.Choice("wnJcBereikbaarheid")->setCurrentIndex(1);
        wn.Grade("wnJcCijfer")->setValue(7.5);
        wn.Explanation("wnJcCijferToelichting")->setPlainText("Prima coach");
        f.pcBeoordeling->setCurrentIndex(1);
        // Read from the database while the dialog is still open: the tab switch itself has stored
        // the answers, before any button was used.
        EXPECT_EQ(CustomerValue("select concat_ws('|', wnJcBereikbaarheid, wnJcCijfer, wnJcCijferToelichting) from uwvjob_beoordeling"),
                  "1|7.5|Prima coach");
        TFrUWVJob_wgBoordeling& wg = *f.FrUWVJob_wgBoordeling1;
        EXPECT_EQ(wg.Choice("wgOnderst")->currentIndex(), -1);
        wg.Choice("wgOnderst")->setCurrentIndex(3);
        wg.Grade("wgJcCijfer")->setValue(11);  // kept within 0 to 10
        f.pcBeoordeling->setCurrentIndex(0);
        EXPECT_EQ(wn.Choice("wnJcBereikbaarheid")->currentIndex(), 1);
        // The control shows the grade with a decimal comma; the database gave it with a point
        // above.
        EXPECT_EQ(wn.Grade("wnJcCijfer")->text(), "7,5");
        EXPECT_EQ(wn.Explanation("wnJcCijferToelichting")->toPlainText(), "Prima coach");
        // Given after the last tab switch, so only closing the window can still store it.
        wn.Choice("wnGesprek")->setCurrentIndex(1);
        f.close();  // the window's close button
    });
    EditUWVJob_Beoordeling().Edit(1, 60);
    EXPECT_EQ(Row("wnJcBegeleiding, wnJcBereikbaarheid, wnNaarhetzin, wnGesprek, wnJcCijfer"), "-1|1|-1|1|7.5");
    // The grade is 10 because the control cut the 11 to its maximum. The five employer choices
    // nobody touched are still -1.
    EXPECT_EQ(Row("wgWnZiek, wgWnFunct, wgJcWnContact, wgJcLoopbaan, wgOnderst, wgGesprek, wgJcCijfer"), "-1|-1|-1|-1|3|-1|10");

    // An answer column without any value shows nothing and stays "nothing selected".
    CustomerExec("update uwvjob_beoordeling set wnJcBegeleiding = null");
    ui::ModalDriver again;
    again.Expect("FEditUWVJob_Beoordeling", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditUWVJob_Beoordeling&>(form);
        EXPECT_EQ(f.FrUWVJob_wnBoordeling1->Choice("wnJcBegeleiding")->currentIndex(), -1);
        EXPECT_EQ(f.FrUWVJob_wnBoordeling1->Grade("wnJcCijfer")->text(), "7,5");
        f.BOK->click();
    });
    EditUWVJob_Beoordeling().Edit(1, 60);
    // The null has become -1 on saving. Had it stayed null, concat_ws would have dropped it and
    // the result would be "1|1".
    EXPECT_EQ(Row("wnJcBegeleiding, wnJcBereikbaarheid, wnGesprek"), "-1|1|1");
}

// The employer picker writes the chosen employer's name; choosing none leaves the name.
TEST_F(UwvBeoordelingTest, TheEmployerPickerWritesOnlyAChosenName) {
    // The assessment is there beforehand with a name of its own, so the cancelled pick has
    // something it could wrongly overwrite.
    CustomerExec("delete from werkgevers; insert into werkgevers (Ident, Naam, Active) values (9, 'Bakkerij Zoet', 1);"
                 "insert into uwvjob_beoordeling (Ind_Id, Client_Id, WgNaam) values (60, 1, 'Oude naam')");
    ui::ModalDriver driver;
    driver.Expect("FEditUWVJob_Beoordeling", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditUWVJob_Beoordeling&>(form);
        f.pcBeoordeling->setCurrentIndex(1);
        TFrUWVJob_wgBoordeling& wg = *f.FrUWVJob_wgBoordeling1;
        EXPECT_EQ(wg.sbClearBEM->toolTip(), "Zoek een werkgever");
        // A second driver, because the picker opens while the assessment dialog is still being
        // handled by the first.
        ui::ModalDriver picker;
        picker.ExpectForm<TFSelectWerkgever>([](TFSelectWerkgever& p) { p.BNOK->click(); });
        wg.sbClearBEMClick();
        EXPECT_EQ(wg.EWgNaam->text(), "Oude naam");
        picker.ExpectForm<TFSelectWerkgever>([](TFSelectWerkgever& p) {
            // With this one employer in the list, accepting without choosing a line can only give
            // "Bakkerij Zoet".
            EXPECT_EQ(p.QWerkg->RecordCount(), 1);
            p.BOK->click();
        });
        wg.sbClearBEMClick();
        EXPECT_EQ(wg.EWgNaam->text(), "Bakkerij Zoet");
        f.BOK->click();
    });
    EditUWVJob_Beoordeling().Edit(1, 60);
    EXPECT_EQ(Row("WgNaam"), "Bakkerij Zoet");
}

// A refused write is told to the user and stores nothing.
TEST_F(UwvBeoordelingTest, ARefusedWriteIsTold) {
    // The row is made before the trigger, so the dialog finds it and its save is an update, the
    // only kind of write the trigger refuses. SQLSTATE 45000 is the general state for errors
    // raised by SQL code itself.
    CustomerExec("insert into uwvjob_beoordeling (Ind_Id, Client_Id) values (60, 1);"
                 "create trigger beoordeling_refuse before update on uwvjob_beoordeling for each row"
                 " signal sqlstate '45000' set message_text = 'refused'");
    ui::ModalDriver driver;
    driver.Expect("FEditUWVJob_Beoordeling", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditUWVJob_Beoordeling&>(form);
        f.FrUWVJob_wnBoordeling1->Choice("wnJcBegeleiding")->setCurrentIndex(2);
        f.BOK->click();
    });
    // Registered before Edit, as the message appears while Edit is still running.
    messages->Expect("De wijzigingen zijn niet opgeslagen.", ui::mrOk);
    EditUWVJob_Beoordeling().Edit(1, 60);
    CustomerExec("drop trigger if exists beoordeling_refuse");
    EXPECT_EQ(messages->Pending(), 0);
    // The chosen 2 did not reach the row; -1 is what the column held from the insert, which named
    // no answers.
    EXPECT_EQ(Row("wnJcBegeleiding"), "-1");
    EXPECT_EQ(Count("uwvjob_beoordeling"), 1);
}

// --- the statistics ------------------------------------------------------------------------------

TEST(UwvBeoordelingStats, GradeBucketsAtTheirEdges) {
    // A bucket is the whole part of the grade plus one: 6.9 gives 7 and 7.0 gives 8. The last one
    // also takes its upper edge, so 9 and 10 both give 10. Grades below 0 or above 10 give 0,
    // which is no bucket.
    const struct {
        double grade;
        int bucket;
    } cases[] = {{0, 1}, {0.9, 1}, {6.9, 7}, {7.0, 8}, {8.99, 9}, {9, 10}, {10, 10}, {-0.1, 0}, {10.1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grade);
        EXPECT_EQ(uwv::GradeBucket(c.grade), c.bucket);
    }
}

// Every question the statistics count has its answer column and every answer its counter.
TEST_F(UwvBeoordelingTest, EveryCountedAnswerHasItsColumns) {
    // The names in the two counter tables are put into real queries, so a name without a column
    // makes the query fail and leaves it inactive. The tables may be empty; only the column names
    // matter.
    QStringList sources, counters;
    for (const auto* table : {&uwv::EmployeeCounters(), &uwv::EmployerCounters()})
        for (const uwv::AnswerCounters& q : *table) {
            sources << QLatin1String(q.source);
            for (const char* c : q.counters) counters << QLatin1String(c);
        }
    // Guards the check itself: a question missing from the counter tables would otherwise go
    // unnoticed, because only listed names are queried.
    EXPECT_EQ(sources.size(), 17);
    db::Query q(&FData->DBConnection);
    FData->SetSQL(q, "select " + sources.join(", ") + " from uwvjob_beoordeling");
    EXPECT_TRUE(q.Active());
    FData->SetSQL(q, "select " + counters.join(", ") + " from uwvjob_beoordeling_rep");
    EXPECT_TRUE(q.Active());
}

// Each party's half counts by its own signature, so one row can count for the employee and not for
// the employer. Employee figures come from rows 60 and 61, employer figures from 60 and 62.
TEST_F(UwvBeoordelingTest, AReportCountsTheSignedQuestionnairesOfItsPeriod) {
    // Shared by row 60, which counts, and by 63 and 64, which do not; counting either of those by
    // mistake would raise several of the totals below.
    const QString wnAnswers = "wnJcBegeleiding = 2, wnJcBereikbaarheid = 0, wnNaarhetzin = 1, wnGesprek = 0";
    // Both parties signed; EndDate on the first day of the period.
    Assessment(60, 1, "2026-01-01", "2026-01-10", "2026-01-11",
               wnAnswers + ", wnJcCijfer = 8, wnJcCijferToelichting = 'Goed', wgJcCijfer = 6.9, WgNaam = 'Bakkerij Zoet',"
                           " wgWnZiek = 1, wgOnderst = 3, wgJcMeningToelichting = 'Vaak', wgGesprek = 1, wgJcLoopbaan = 0,"
                           " wgWnFunct = 3");
    // Employee only; EndDate on the last day; an unanswered question counts nowhere.
    Assessment(61, 2, "2026-06-30", "2026-06-01", "2000-01-01",
               "wnJcBegeleiding = -1, wnJcBereikbaarheid = 2, wnNaarhetzin = 1, wnGesprek = 1, wnJcCijfer = 6.5,"
               " wnJcCijferToelichting = 'Redelijk', wgJcCijfer = 9, wgWnZiek = 0");
    // Employer only, without a name; the employee's empty explanation adds nothing.
    Assessment(62, 1, "2026-03-15", "2000-01-01", "2026-03-15", "wgJcCijfer = 7, wgJcMeningToelichting = 'Soms', wgWnZiek = 0");
    // Outside the period: begun inside it, ended after it.
    Assessment(63, 1, "2026-07-01", "2026-06-01", "2026-06-01", wnAnswers + ", wnJcCijfer = 1, wgJcCijfer = 1");
    // Not signed at all.
    Assessment(64, 1, "2026-02-01", "2000-01-01", "2000-01-01", wnAnswers + ", wnJcCijfer = 5");

    // The first and last day are the EndDates of rows 60 and 61, so both bounds have to be
    // inclusive for these to count.
    const int id = Generate(QDate(2026, 1, 1), QDate(2026, 6, 30));
    EXPECT_EQ(Rep("WN_Aantal, WG_Aantal", id), "2|2");
    // The answer's number picks the counter: the 2 of row 60 is "Ja". Row 61 has -1 and goes
    // nowhere, so the three add up to 1 although two employees are counted.
    EXPECT_EQ(Rep("WN_Begeleiding_Nee, WN_Begeleiding_Bijna, WN_Begeleiding_Ja", id), "0|0|1");
    // Rows 60 and 61 differ on reachability (0 and 2) and on the conversation (0 and 1), and agree
    // on the third question, hence its 2.
    EXPECT_EQ(Rep("WN_Bereikbaar_Nee, WN_Bereikbaar_Ja, WN_Zin_Bijna, WN_Gesprek_Nee, WN_Gesprek_Ja", id), "1|1|2|1|1");
    // The employee grades 8 and 6.5 fall in buckets 9 and 7, the employer grades 6.9 and 7 in 7
    // and 8. Row 61 also holds an employer grade of 9, but without that signature bucket 10 stays
    // empty.
    EXPECT_EQ(Rep("WN_7, WN_9, wg_7, wg_8, wg_10", id), "1|1|1|1|0");
    // (8 + 6.5) / 2 = 7.25 for the employees and (6.9 + 7) / 2 = 6.95 for the employers.
    EXPECT_EQ(Rep("wnGemCijfer, wgGemCijfer", id), "7.25|6.95");
    EXPECT_EQ(Rep("WG_Ziek_Nee, WG_Ziek_Ja, WG_Ondersteuning_JaMeer, WG_Functioneren_Nee, WG_Functioneren_Boven", id), "1|1|1|0|1");
    EXPECT_EQ(Rep("WG_Gesprek_Nee, WG_Gesprek_Ja, WGAandacht_Loopbaan_Onv, WGAandacht_Loopbaan_Goed", id), "0|1|1|0");
    // Two carriage returns go before each text, the first included, and none after the last.
    EXPECT_EQ(Rep("WN_Toelichting", id), kCR + kCR + "Goed" + kCR + kCR + "Redelijk");
    EXPECT_EQ(Rep("WGMening_Toelichting", id), kCR + kCR + "Vaak" + kCR + kCR + "Soms");
    // Row 62 has no employer name but still takes a line, so that each name stays level with its
    // grade in WGCijfers.
    EXPECT_EQ(Rep("WGers", id), "Bakkerij Zoet" + kCR + kCR);
    EXPECT_EQ(Rep("WGCijfers", id), "6,9" + kCR + "7,0" + kCR);
    // The dates in brackets are the decision period of the trajectory, not the BeginDate and
    // EndDate of the assessment.
    EXPECT_EQ(Rep("WNers", id), "Jansen, de, P.    (A-60:   05-01-2026   t/m   04-07-2026)" + kCR +
                                    "Smit, A.    (A-61:   01-02-2026   t/m   30-06-2026)" + kCR);
    EXPECT_EQ(Rep("WNCijfers", id), "8,0" + kCR + "6,5" + kCR);
    // The region is added to the name because there is more than one; the region test covers the
    // name without it.
    EXPECT_EQ(Rep("Oms", id), "UWV Job-coaching rapport van 01-01-2026 t/m 30-06-2026 (" + FObj_Regio->GetRegioLong() + ")");
    EXPECT_EQ(Rep("date(VanDatum), date(TotDatum)", id), "2026-01-01|2026-06-30");
}

TEST_F(UwvBeoordelingTest, TheRegionDecidesWhichClientsCount) {
    Assessment(60, 1, "2026-03-01", "2026-03-01", "2000-01-01", "wnJcCijfer = 8");
    Assessment(61, 2, "2026-03-01", "2026-03-01", "2000-01-01", "wnJcCijfer = 6");
    const struct {
        const char* name;
        // Region 0 takes both clients, (8 + 6) / 2 = 7; region 2 takes only client 2, with a 6.
        int region;
        const char* counted;
    } cases[] = {{"all regions", 0, "2|7"}, {"region Zuid", 2, "1|6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectRegion(c.region);
        const int id = Generate(QDate(2026, 1, 1), QDate(2026, 12, 31));
        EXPECT_EQ(Rep("WN_Aantal, wnGemCijfer", id), c.counted);
    }
    // A user who may see no region counts nothing.
    FUser->UserData.GroepId = 77;
    // Group 77 has no rows in groep_regios. The check on the id that follows makes sure the zeros
    // come from having no region at all.
    SelectRegion(-1);
    ASSERT_EQ(FObj_Regio->GetRegioId(), -1);
    int id = Generate(QDate(2026, 1, 1), QDate(2026, 12, 31));
    // With nothing to average, the mean is stored as 0; a null would have dropped out of the
    // joined string.
    EXPECT_EQ(Rep("WN_Aantal, WG_Aantal, wnGemCijfer", id), "0|0|0");
    // With one region the name has no region suffix.
    CustomerExec("delete from regios where Ident = 2");
    // The group is restored before the region object is rebuilt; with region 2 deleted, one region
    // row is left.
    FUser->UserData.GroepId = 5;
    SelectRegion(0);
    id = Generate(QDate(2026, 1, 1), QDate(2026, 12, 31));
    EXPECT_EQ(Rep("Oms", id), "UWV Job-coaching rapport van 01-01-2026 t/m 31-12-2026");
}

TEST_F(UwvBeoordelingTest, TheProposedPeriodIsTheLastTwelveWholeMonths) {
    QDate van, tot;
    // December is still running, so the period ends with November and starts twelve months
    // earlier, on 1 December 2025.
    TFEditUWVJob_Rapport::ProposedPeriod(QDate(2026, 12, 14), van, tot);
    EXPECT_EQ(van, QDate(2025, 12, 1));
    EXPECT_EQ(tot, QDate(2026, 11, 30));
    // Even on the last day of January that month is not taken as whole, so the period is the
    // calendar year 2025.
    TFEditUWVJob_Rapport::ProposedPeriod(QDate(2026, 1, 31), van, tot);
    EXPECT_EQ(van, QDate(2025, 1, 1));
    EXPECT_EQ(tot, QDate(2025, 12, 31));

    // Cancelling the period stores nothing.
    TFUWVJobBeoordeling& list = UWVJobBeoordeling();
    list.OpenList();
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelDates>([](TFSelDates& f) { f.BNOK->click(); });
    // Insert reports the cancelled dialog with false, and the count shows that no row was made
    // beforehand and left behind.
    EXPECT_FALSE(EditUWVJob_Rapport().Insert(*list.QRep));
    EXPECT_EQ(Count("uwvjob_beoordeling_rep"), 0);
}

// A refused report row is told and nothing is left behind.
TEST_F(UwvBeoordelingTest, ARefusedReportRowIsTold) {
    // This one refuses inserts, while the trigger in the assessment test refuses updates: a report
    // is stored as a new row.
    CustomerExec("create trigger beoordeling_refuse before insert on uwvjob_beoordeling_rep for each row"
                 " signal sqlstate '45000' set message_text = 'refused'");
    TFUWVJobBeoordeling& list = UWVJobBeoordeling();
    list.OpenList();
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelDates>([](TFSelDates& f) { f.BOK->click(); });
    // Answers whatever messages come, without fixing their number or order; the wanted text is
    // looked up among them afterwards.
    messages->AnswerAll(ui::mrOk);
    EXPECT_FALSE(EditUWVJob_Rapport().Insert(*list.QRep));
    messages->AnswerNone();
    CustomerExec("drop trigger if exists beoordeling_refuse");
    EXPECT_TRUE(messages->Texts().contains("Het beoordelingsrapport is niet opgeslagen.")) << messages->Texts().join("\n").toStdString();
    EXPECT_EQ(Count("uwvjob_beoordeling_rep"), 0);
    // The refused row has to leave the open dataset too, or the list would show a report that the
    // table does not have.
    EXPECT_EQ(list.QRep->RecordCount(), 0);
    list.QRep->Close();
}

// --- the printed report and the list --------------------------------------------------------------

TEST_F(UwvBeoordelingTest, TheReportShowsSharesExplanationsAndBreaksPages) {
    // The reports are written by hand, so the printed figures can be checked apart from the
    // counting. Report 5 has only employee questionnaires and report 6 only employer ones, which
    // gives each part a case with a total of zero.
    CustomerExec(
        "insert into uwvjob_beoordeling_rep (Ident, Datum, VanDatum, TotDatum, Oms, WN_Aantal, WG_Aantal, WN_Gesprek_Nee,"
        " WN_Gesprek_Ja, WG_Ziek_Nee, WG_Ziek_Ja, wgGemCijfer, WN_Toelichting, WGers, WGCijfers, Conclusie, Acties) values"
        " (5, '2026-12-14 10:00', '2025-12-01', '2026-11-30', 'Jaarrapport', 4, 0, 3, 1, 0, 0, 0,"
        " concat(char(13), char(13), 'Fijn', char(13), char(13), 'Ook fijn'), concat('Zoet', char(13), char(13), 'Brood'),"
        " concat('8,0', char(13), '7,0', char(13), '6,0'), 'Tevreden', 'Doorgaan');"
        "insert into uwvjob_beoordeling_rep (Ident, Datum, VanDatum, TotDatum, Oms, WN_Aantal, WG_Aantal, WG_Ziek_Ja) values"
        " (6, '2026-12-15 10:00', '2025-12-01', '2026-11-30', 'Werkgevers', 0, 2, 1)");
    TFUWVJobBeoordelingRep rep;
    ASSERT_TRUE(rep.Build(5, false));
    const QString plain = Dump(rep);
    // 3 and 1 of the 4 questionnaires.
    EXPECT_TRUE(plain.contains("Percentage: | 75,0 % | 25,0 %")) << plain.toStdString();
    EXPECT_TRUE(plain.contains("Rapport: Jaarrapport")) << plain.toStdString();
    EXPECT_TRUE(plain.contains("(Gebaseerd op 4 werknemer beoordelingen)"));
    EXPECT_TRUE(plain.contains("Gemiddelde: | 0,0"));
    EXPECT_EQ(plain.count("Toelichtingen:"), 0);
    // The employer list keeps its empty line beside the grades.
    EXPECT_TRUE(plain.contains("Zoet | 8,0\n"));
    // The second of the three names is empty, so 7,0 stands alone on its line and "Brood" keeps
    // its own 6,0.
    EXPECT_TRUE(plain.contains("Zoet | 8,0\n7,0\nBrood | 6,0\n")) << plain.toStdString();

    // The employer part and the conclusion each start a page, under the page header.
    const auto model = rep.QuickRep().Generate();
    // -1 means not found. The checks after the loop then fail, as they also would if the employer
    // part were on the first page.
    int wgPage = -1, conclusionPage = -1;
    for (int p = 0; p < model->PageCount(); ++p) {
        const QStringList lines = model->PageLines(p);
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith("Werkgevers  (WG) beoordelingen")) {
                wgPage = p;
                EXPECT_TRUE(lines.mid(0, i).join("\n").contains("Rapport: Jaarrapport"));
                // With no employee lines above the heading on this page, the part really began on
                // a new one; the report name above it is the repeated page header.
                EXPECT_FALSE(lines.mid(0, i).join("\n").contains("WN:"));
            }
            if (lines[i] == "Conclusie en acties") {
                conclusionPage = p;
                EXPECT_FALSE(lines.mid(0, i).join("\n").contains("WG:"));
            }
        }
    }
    EXPECT_GT(wgPage, 0);
    EXPECT_GT(conclusionPage, wgPage);
    // Nothing follows the conclusion's page: page numbers start at 0, so the count is one more
    // than the last.
    EXPECT_EQ(model->PageCount(), conclusionPage + 1);

    // The CSV export carries the header on every page.
    const QString csv = QString::fromUtf8(report::CsvText(*model));
    EXPECT_EQ(csv.count("UWV beoordelingsrapport"), model->PageCount());

    // With explanations: every explanation band, the empty ones too, with the stored texts.
    ASSERT_TRUE(rep.Build(5, true));
    const QString full = Dump(rep);
    // Ten is the number of explanation bands, although only one of the texts was filled in for
    // this report.
    EXPECT_EQ(full.count("Toelichtingen:"), 10);
    // The doubled carriage return between explanations prints as one line break, unlike the
    // employer list, where the empty line is kept.
    EXPECT_TRUE(full.contains("Fijn\nOok fijn")) << full.toStdString();

    // No employee questionnaires: "0,0%"; the employer part its own shares.
    ASSERT_TRUE(rep.Build(6, false));
    const QString wg = Dump(rep);
    // A total of zero prints a fixed "0,0%" without a space, so no division takes place. A
    // calculated share has the space, as in the employer part, where 1 of 2 gives "50,0 %".
    EXPECT_TRUE(wg.contains("Percentage: | 0,0% | 0,0% | 0,0%")) << wg.toStdString();
    EXPECT_TRUE(wg.contains("Percentage: | 0,0 % | 50,0 %")) << wg.toStdString();
}

TEST_F(UwvBeoordelingTest, AReportThatCannotBeReadIsLoggedAndToldAndShowsNothing) {
    CustomerExec("insert into uwvjob_beoordeling_rep (Ident, Datum, Oms) values (5, '2026-12-14 10:00', 'Jaarrapport');"
                 "rename table uwvjob_beoordeling_rep to uwvjob_beoordeling_rep_weg");
    // Printing handles the failed read itself: the user gets this message, the log gets an entry,
    // and no exception reaches the test.
    messages->Expect("Het overzicht kon niet worden gemaakt.", ui::mrOk);
    ui::ModalDriver driver;  // no preview is expected
    TFUWVJobBeoordelingRep rep;
    rep.Print(5, false);
    // Renamed back before the checks, since the table is needed by the other tests whatever the
    // outcome here.
    CustomerExec("rename table uwvjob_beoordeling_rep_weg to uwvjob_beoordeling_rep");
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_TRUE(Logged("1|<TFUWVJobBeoordelingRep.Print>: ")) << LogRows().join('\n').toStdString();
}

TEST_F(UwvBeoordelingTest, TheListGeneratesEditsAndDeletesReports) {
    CustomerExec("insert into uwvjob_beoordeling_rep (Ident, Datum, Oms) values (1, '2025-01-01 09:00', 'Oud')");
    Generate(QDate(2026, 1, 1), QDate(2026, 6, 30));
    TFUWVJobBeoordeling& list = UWVJobBeoordeling();
    list.OpenList();
    ASSERT_EQ(list.QRep->RecordCount(), 2);
    // The list opens on the generated report rather than on "Oud", so the edits and deletions
    // below act on it without a search.
    EXPECT_EQ(list.QRep->FieldByName("Oms").AsString(), "UWV Job-coaching rapport van 01-01-2026 t/m 30-06-2026 (" +
                                                             FObj_Regio->GetRegioLong() + ")");

    // Conclusion typed and accepted; a cancelled edit changes nothing.
    ui::ModalDriver driver;
    // The dialogs are answered in the order they are registered: the first click on the menu item
    // is accepted, the second cancelled.
    driver.ExpectForm<TFEditUWVJob_Rapport>([](TFEditUWVJob_Rapport& f) {
        f.MConclusie->setPlainText("Goed gewerkt");
        f.BOK->click();
    });
    driver.ExpectForm<TFEditUWVJob_Rapport>([](TFEditUWVJob_Rapport& f) {
        f.MConclusie->setPlainText("Weg ermee");
        f.BNOK->click();
    });
    list.Beoordelingconclusieenactiesaanpassen1Click();
    list.Beoordelingconclusieenactiesaanpassen1Click();
    // The generated report is the one that does not have Ident 1. It keeps the accepted text, so
    // the cancelled one was dropped.
    EXPECT_EQ(CustomerValue("select Conclusie from uwvjob_beoordeling_rep where Ident <> 1"), "Goed gewerkt");

    // "Nee" keeps the row, "Ja" deletes it.
    messages->Expect(TFEditUWVJob_Rapport::DeleteQuestion(), ui::mrNo).Expect(TFEditUWVJob_Rapport::DeleteQuestion(), ui::mrYes);
    // The answers are used up in order, so this click gets "Nee" and the next one "Ja".
    list.Beoordelingverwijzeren1Click();
    EXPECT_EQ(Count("uwvjob_beoordeling_rep"), 2);
    list.Beoordelingverwijzeren1Click();
    EXPECT_EQ(Count("uwvjob_beoordeling_rep"), 1);
    // The older report is the one left, so the deletion took the selected row and no other.
    EXPECT_EQ(CustomerValue("select Oms from uwvjob_beoordeling_rep"), "Oud");
    EXPECT_EQ(messages->Pending(), 0);
    list.QRep->Close();
}

}  // namespace
