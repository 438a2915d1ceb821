// Tests of a general trajectory on MariaDB: the data editor (budgets, status, amount, commissioner
// and contact, the standard items of another type), the delete cascade with a failure injected,
// the client's service status after the trajectory page stops, the list's colours and menu, a
// trajectory document mailed over SMTP with its file, the trees' larger view, files dropped on the
// documents (stored on the file server) with the search bar around them, and the satisfaction and
// rejection editors of the data page.
#include "trajectories/general/tests/general_fixture.h"

#include "trajectories/general/alg_rules.h"
#include "trajectories/general/fr_alg_traject.h"
#include "trajectories/general/fr_alg_traject_geg.h"
#include "trajectories/general/fr_alg_trajecten.h"

#include "core/data/data_module.h"
#include "core/ui/fr_edit_time.h"
#include "core/ui/edit_common.h"
#include "core/ui/fr_items.h"
#include "core/ui/fr_search.h"
#include "clients/dossier_parts/edit_afwijzing.h"
#include "clients/dossier_parts/edit_kto.h"
#include "documents/mail/email.h"
#include "documents/records/edit_doc.h"
#include "platform/db/query.h"
#include "platform/ui/dataset_model.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/mail_compose.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/mime_reader.h"
#include "tests/support/test_files.h"
#include "tests/support/test_env.h"
#include "documents/mail/tests/test_mail.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QThread>
#include <QTreeWidget>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using namespace generaltest;

// Drives the real forms against a database: a test seeds rows, starts a page or editor, acts
// through its widgets or click handlers and then reads the tables back as text. Expected messages
// and modal windows are registered before the action that raises them, because that action does
// not return until they are answered. Refusals come from a trigger set with Refuse, which has to
// be dropped before a later write to that table can succeed. Forms write when they are stopped,
// apart from the satisfaction and rejection dialogs, which write on their own OK.
class AlgTrajectTest : public GeneralTest {
protected:
    // Typed into an hours editor as the user does: hours and minutes.
    static void Type(TFrEditTime* editor, int minutes) {
        // The two boxes are set one after the other, 440 minutes as 7 and then 20, so the form can
        // recompute in between with only the hours changed. Compare the other budget after both
        // are set.
        editor->eUren->setValue(minutes / 60);
        editor->eMin->setValue(minutes % 60);
    }
    static int Shown(const TFrEditTime* editor) { return editor->GetHrs() * 60 + editor->GetMin(); }
    // Gives the columns of one row as a single text joined by bars. The columns are pasted into
    // the SQL, so an expression such as round(WeekBudget * 60) works too. concat_ws skips nulls
    // together with their separator, so a null column shortens the text instead of leaving an
    // empty place.
    static QString Row(int id, const char* columns) {
        return Value(QString("select concat_ws('|', %1) from algtraject where Ident = %2").arg(QLatin1String(columns)).arg(id));
    }
};

TEST_F(AlgTrajectTest, TheBudgetsFollowEachOtherAsTheUserSwitchesBetweenTrajectoryAndWeek) {
    // From 1 to 29 January is 28 days, exactly four weeks, which keeps the budgets below in whole
    // minutes.
    const int id = Traject(QDate(2026, 1, 1), QDate(2026, 1, 29));
    TFrAlgTrajectGeg geg;
    geg.Init();
    geg.Start(id);
    ASSERT_TRUE(geg.Started);
    EXPECT_TRUE(geg.RTraject->isChecked());

    // Per trajectory: 40 hours over four weeks is 10 hours a week.
    Type(geg.FrTrajectUren, 40 * 60);
    // 2400 minutes over 4 weeks is 600. With the end at 26 February the period is 56 days or 8
    // weeks, and the same 2400 minutes give 300.
    EXPECT_EQ(Shown(geg.FrWeekUren), 10 * 60);
    // Another end date keeps the trajectory budget and recomputes the week's.
    geg.EEnd->setDate(QDate(2026, 2, 26));
    EXPECT_EQ(Shown(geg.FrTrajectUren), 40 * 60);
    EXPECT_EQ(Shown(geg.FrWeekUren), 5 * 60);

    // Per week: the week budget is kept and the trajectory's follows the dates.
    geg.RWeek->setChecked(true);
    Type(geg.FrWeekUren, 7 * 60 + 20);
    // The end date is still 26 February, hence the factor 2: 8 weeks of 440 minutes is 3520. Back
    // at four weeks it becomes 1760.
    EXPECT_EQ(Shown(geg.FrTrajectUren), 4 * (7 * 60 + 20) * 2);
    geg.EEnd->setDate(QDate(2026, 1, 29));
    EXPECT_EQ(Shown(geg.FrWeekUren), 7 * 60 + 20);
    EXPECT_EQ(Shown(geg.FrTrajectUren), 4 * (7 * 60 + 20));

    // Equal dates: the week budget gives no trajectory budget, a trajectory budget the same week's.
    geg.EEnd->setDate(QDate(2026, 1, 1));
    EXPECT_EQ(Shown(geg.FrTrajectUren), 0);
    // Switching back makes the trajectory budget the source again. Over a period without length it
    // is taken over as the week budget undivided, so 440 stays 440.
    geg.RTraject->setChecked(true);
    Type(geg.FrTrajectUren, 7 * 60 + 20);
    EXPECT_EQ(Shown(geg.FrWeekUren), 7 * 60 + 20);

    ASSERT_TRUE(geg.Stop());
    // WeekBudget is stored in hours even though the trajectory budget was typed last, and
    // UrenPerWeek 0 records that choice. The query rounds to minutes because 7:20 has no finite
    // decimal fraction in hours.
    EXPECT_EQ(Row(id, "round(WeekBudget * 60), UrenPerWeek"), "440|0");
}

TEST_F(AlgTrajectTest, ClosingTheEditorStoresStatusAmountAndParties) {
    struct Case {
        const char* name;
        QDate begin;
        bool rejected, finished;
        int status;
    } cases[] = {
        {"begins tomorrow", QDate::currentDate().addDays(1), false, false, 0},
        {"begins today", QDate::currentDate(), false, false, 3},
        {"rejected", QDate::currentDate().addDays(-3), true, false, 2},
        {"finished", QDate::currentDate().addDays(-90), false, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from algtraject");
        // The row starts with status 1, which none of the cases expects, so a status that is not
        // written on closing shows up as a failure. Its dates and amount are left out so that the
        // editor has to supply them.
        CustomerExec("insert into algtraject (Client_Id, Status) values (501, 1)");
        const int id = Value("select max(Ident) from algtraject").toInt();
        TFrAlgTrajectGeg geg;
        geg.Init();
        geg.Start(id);
        geg.EBegin->setDate(c.begin);
        geg.EEnd->setDate(c.begin.addMonths(3));
        geg.CBAfgewezen->setChecked(c.rejected);
        geg.CBGereed->setChecked(c.finished);
        geg.RUurtarief->setChecked(true);
        geg.EUurtarief->setText("33,33");
        // The commissioner has to be chosen before the contact, since a change of commissioner
        // clears the contact.
        geg.cbOpdr->setCurrentIndex(geg.cbOpdr->findData(31));
        geg.cbCP->setCurrentIndex(geg.cbCP->findData(41));
        // The editor itself is not shown in this test, so isVisible would be false for its label
        // in any case. isVisibleTo asks whether the label would show once its parent does.
        EXPECT_TRUE(geg.LEmail->isVisibleTo(&geg));
        EXPECT_EQ(geg.LEmail->text(), "eMail: k.mulder@zwolle.test");
        geg.cbWg->setCurrentIndex(geg.cbWg->findData(21));
        ASSERT_TRUE(geg.Stop());
        // The hourly rate choice is stored as TrajectType 1 and the amount with four decimals, so
        // "33,33" comes back as 33.3300.
        EXPECT_EQ(Row(id, "Status, TrajectType, Tarief, Opdr_Id, CP_Id, Wg_Id, amDatum"),
                  QString("%1|1|33.3300|31|41|21|%2").arg(c.status).arg(Iso(c.begin)))
            << "an empty registration date becomes the begin date";
    }
}

TEST_F(AlgTrajectTest, ANewCommissionerClearsTheContactAndABadAmountKeepsThePage) {
    const int id = Traject(today, today.addMonths(3), 3, 1, 31);
    // Contact and amount are set in the table before Start, so the editor loads them as existing
    // values and the later clearing is a real change from 41 to 0.
    CustomerExec(QString("update algtraject set CP_Id = 41, Tarief = 2450 where Ident = %1").arg(id));
    TFrAlgTrajectGeg geg;
    geg.Init();
    geg.Start(id);
    EXPECT_EQ(geg.ETotaal->text(), "2.450,00");
    EXPECT_EQ(geg.cbCP->currentData().toInt(), 41);
    // The contact goes back to 0 as soon as another commissioner is chosen, and the mail label
    // disappears with it. This happens on the page; the table still holds 31 and 41.
    geg.cbOpdr->setCurrentIndex(geg.cbOpdr->findData(32));
    EXPECT_EQ(geg.cbCP->currentData().toInt(), 0);
    EXPECT_FALSE(geg.LEmail->isVisibleTo(&geg));

    geg.ETotaal->setText("twaalf");
    // The second argument is the answer given to the message. Pending at 0 afterwards proves that
    // the message really appeared.
    messages->Expect("Het bedrag \"twaalf\" is geen geldig bedrag.", 1);
    EXPECT_FALSE(geg.Stop());
    EXPECT_EQ(messages->Pending(), 0);
    // The wrong amount holds back the whole row, including the valid change of commissioner made
    // before it.
    EXPECT_EQ(Row(id, "Opdr_Id, CP_Id, Tarief"), "31|41|2450.0000") << "nothing written";
    // The corrected amount lets the same page close. The commissioner chosen earlier was kept on
    // the page, so it is written now together with the amount; one decimal is enough, "2.450,5"
    // being 2450.5000.
    geg.ETotaal->setText("2.450,5");
    ASSERT_TRUE(geg.Stop());
    EXPECT_EQ(Row(id, "Opdr_Id, CP_Id, Tarief"), "32|0|2450.5000");
}

TEST_F(AlgTrajectTest, ARefusedWriteKeepsWhatWasTyped) {
    const int id = Traject(today, today.addMonths(3));
    TFrAlgTrajectGeg geg;
    geg.Init();
    geg.Start(id);
    geg.EOmschrijving->setText("Budgetcoaching");
    // The refusal comes from the database and not from a check in the form, so the editor has
    // already tried to write when it learns of it.
    Refuse("t_fail_algtraject", "update", "algtraject");
    // The wording of the failure is not what this test is about, so whatever is shown gets answer
    // 1. AnswerNone further on ends this, before the attempt that has to succeed.
    messages->AnswerAll(1);
    EXPECT_FALSE(geg.Stop());
    EXPECT_EQ(geg.EOmschrijving->text(), "Budgetcoaching");
    EXPECT_EQ(Row(id, "Omschrijving"), "");
    CustomerExec("drop trigger t_fail_algtraject");
    messages->AnswerNone();
    // The same editor is stopped a second time without typing again. That works only if the failed
    // attempt left both the text and the editing state in place.
    ASSERT_TRUE(geg.Stop());
    EXPECT_EQ(Row(id, "Omschrijving"), "Budgetcoaching");
}

TEST_F(AlgTrajectTest, ATypeChangeRemovesOnlyTheOtherTypesStandardItems) {
    const int id = Traject(today, today.addMonths(3), 3, 1);
    const int other = Traject(today, today.addMonths(3), 3, 1);
    // The Source_Id values each stand for a different case: 1 belongs to type 1, 3 in alg_res and
    // 2 in alg_act belong to type 2, 0 is an item of the user's own, and 77 is not in the
    // catalogue. The second trajectory holds item 1 as well, to show that the removal is limited
    // to the edited trajectory.
    CustomerExec(QString("insert into alg_res (Client_Id, Traject_Id, Source_Id, Item) values (501, %1, 1, ''), "
                         "(501, %1, 3, ''), (501, %1, 0, 'Eigen doel'), (501, %1, 77, ''), (501, %2, 1, '');"
                         "insert into alg_act (Client_Id, Traject_Id, Source_Id, Item) values (501, %1, 1, ''), "
                         "(501, %1, 2, ''), (501, %1, 0, 'Eigen activiteit'), (501, %2, 1, '')")
                     .arg(id)
                     .arg(other));
    TFrAlgTrajectGeg geg;
    geg.Init();
    geg.Start(id);
    geg.cbSoort->setCurrentIndex(geg.cbSoort->findData(2));
    ASSERT_TRUE(geg.Stop());
    // The ids are joined in a fixed order, so one text compares both which items are left and how
    // many.
    auto items = [](const char* table, int traject) {
        return Value(QString("select group_concat(Source_Id order by Source_Id) from %1 where Traject_Id = %2")
                         .arg(QLatin1String(table))
                         .arg(traject));
    };
    // Going from type 1 to type 2 removes item 1 from both tables. Items that cannot be tied to
    // type 1 are kept, which is why 0 and 77 survive in the results.
    EXPECT_EQ(items("alg_res", id), "0,3,77") << "type 2's result, the specific one and a gone catalogue item stay";
    EXPECT_EQ(items("alg_act", id), "0,2");
    EXPECT_EQ(items("alg_res", other), "1") << "another trajectory keeps its own";
    EXPECT_EQ(items("alg_act", other), "1");
}

TEST_F(AlgTrajectTest, DeletingDetachesHoursRemovesTasksAndAFailureChangesNothing) {
    // Empties the tables and builds one trajectory with look-alike neighbours. Of the three hour
    // rows one has product 7 and this trajectory, one has product 7 without a trajectory, and one
    // has this number under product 0. The tasks likewise share the number but differ in product,
    // so a match on the number alone would touch too much.
    auto seed = [this] {
        CustomerExec("delete from algtraject; delete from logboek; delete from dossier_taken; delete from clienthistory;"
                     " delete from alg_res; delete from alg_factplan");
        const int id = Traject(today.addMonths(-1), today.addMonths(2));
        CustomerExec(QString("insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values"
                             " (501, 7, 7, %1, '2026-03-29', 1.333333), (501, 7, 7, 0, '2026-03-30', 2),"
                             " (501, 7, 0, %1, '2026-03-30', 1);"
                             "insert into dossier_taken (Client_Id, Product, Traject_Id) values (501, 7, %1), (501, 3, %1);"
                             "insert into alg_res (Client_Id, Traject_Id, Source_Id, Item) values (501, %1, 0, 'Doel');"
                             "insert into alg_factplan (Traject_Id, Bedrag) values (%1, 33.33)")
                         .arg(id));
        return id;
    };
    // Sums up the affected tables in one text, so that "nothing changed" is a single comparison.
    // Hours appear as product:source in the order they were entered, tasks as their products.
    auto state = [] {
        return Value("select concat_ws('|', (select count(*) from algtraject), (select group_concat(concat(Product, ':',"
                     " Source_Id) order by Ident) from logboek), (select group_concat(Product order by Ident) from"
                     " dossier_taken), (select count(*) from alg_res), (select count(*) from alg_factplan),"
                     " (select count(*) from clienthistory))");
    };
    db::Query list(&FData->DBConnection);

    // "Nee": nothing changes, no history line.
    int id = seed();
    // Delete takes its trajectory from the current row of this query. The query is opened again
    // after each seed because the new trajectory has another number.
    FData->SetSQL(list, "select Ident, Client_Id from algtraject");
    const QString before = state();
    messages->Expect("Traject verwijderen?", 7);
    EXPECT_FALSE(TFrAlgTraject::Delete(list));
    EXPECT_EQ(state(), before);

    // A failure at each step: everything stays as it was and the user is told.
    struct Failure {
        const char* name;
        const char* event;
        const char* table;
    } failures[] = {
        {"hours refused", "update", "logboek"},
        {"tasks refused", "delete", "dossier_taken"},
        {"row refused", "delete", "algtraject"},
        {"history refused", "insert", "clienthistory"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        id = seed();
        FData->SetSQL(list, "select Ident, Client_Id from algtraject");
        const QString was = state();
        Refuse("t_fail_delete", f.event, f.table);
        // The confirmation is answered with 6, yes, and then the failure message must follow, in
        // that order.
        messages->Expect("Traject verwijderen?", 6).Expect("Het verwijderen is niet gelukt.", 1);
        EXPECT_FALSE(TFrAlgTraject::Delete(list));
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(state(), was);
        // The name is used again in the next round, and a trigger left on dossier_taken or
        // algtraject would also refuse the deletes in seed.
        CustomerExec("drop trigger t_fail_delete");
    }

    // Deleted: the hours stay without trajectory, the tasks of the trajectory go, the rest stays.
    id = seed();
    FData->SetSQL(list, "select Ident, Client_Id from algtraject");
    messages->Expect("Traject verwijderen?", 6);
    EXPECT_TRUE(TFrAlgTraject::Delete(list));
    // Read from the left: no trajectory, the product 7 hours without a source while the product 0
    // row keeps its number, only the product 3 task left, the result and invoice plan rows still
    // there, and one history line.
    EXPECT_EQ(state(), "0|7:0,7:0,0:" + QString::number(id) + "|3|1|1|1");
    EXPECT_EQ(History(), QStringList{QString("Traject (Ref.nr.: %1) verwijderd.").arg(id)});
}

TEST_F(AlgTrajectTest, TheServiceStatusFollowsTheTrajectoriesWhenThePageStops) {
    FUser->UserData.Ident = 11;
    // An active trajectory decides first, then an intake, and the status becomes 4 when neither is
    // found. In {4, 3, 0} both occur and the active one wins, giving 3.
    struct Case {
        const char* name;
        QList<int> statuses;
        int service;
    } cases[] = {
        {"one active", {4, 3, 0}, 3},
        {"an intake, none active", {4, 0, 2}, 0},
        {"only finished and rejected", {4, 2}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The service starts at 1, a value none of the cases expects, so a status that was not
        // recalculated cannot pass.
        CustomerExec("delete from algtraject; update alg set Status = 1");
        int last = 0;
        // The periods lie a year back, and the last trajectory created is the one opened below.
        for (int s : c.statuses) last = Traject(today.addMonths(-12), today.addMonths(-11), s);
        TFrAlgTraject page;
        page.init([] {}, true);
        page.Start(Client, last);
        ASSERT_TRUE(page.Started);
        // The editor leaves the stored status of the old trajectories as they are.
        page.FrAlgTrajectGeg1->CBGereed->setChecked(c.statuses.last() == 4);
        // Closing derives the trajectory's status from the two marks and the begin date, so the
        // marks have to agree with the stored status of the opened one. Otherwise the page would
        // alter the very statuses that the service status is worked out from.
        page.FrAlgTrajectGeg1->CBAfgewezen->setChecked(c.statuses.last() == 2);
        ASSERT_TRUE(page.Stop());
        EXPECT_EQ(Value("select Status from alg where Client_Id = 501").toInt(), c.service);
    }
}

TEST_F(AlgTrajectTest, TheChosenStandardItemsAreThoseOfTheType) {
    const int id = Traject(today, today.addMonths(3), 3, 1);
    // Item 2 belongs to type 1 and item 3 to type 2, while 0 marks the user's own goal. The stored
    // row with item 3 is still there; it is only left out of the tree.
    CustomerExec(QString("insert into alg_res (Client_Id, Traject_Id, Source_Id, Item) values (501, %1, 2, ''),"
                         " (501, %1, 3, ''), (501, %1, 0, 'Eigen doel')")
                     .arg(id));
    TFrAlgTraject page;
    page.init([] {}, true);
    page.Start(Client, id);
    page.pcTraject->setCurrentWidget(page.TabResultaten);
    QStringList shown;
    for (int i = 0; i < page.FrResultaten->TreeView->topLevelItemCount(); ++i)
        shown << page.FrResultaten->TreeView->topLevelItem(i)->text(0);
    EXPECT_EQ(shown, QStringList{"Regeling getroffen"}) << "type 2's item is not shown for a type 1 trajectory";
    // The user's own items do not appear in the tree but in a query of their own, which therefore
    // holds just the row with Source_Id 0.
    EXPECT_EQ(page.QSpecRes->RecordCount(), 1);
    EXPECT_EQ(page.QSpecRes->FieldByName("Item").AsString(), "Eigen doel");
    page.Stop();
}

TEST_F(AlgTrajectTest, TheListColoursItsRowsAndItsMenuFollowsRowsAndRights) {
    // The rows are not entered in the order of their begin dates, so the order checked below comes
    // from the list itself and not from the order of insertion.
    Traject(today.addDays(-10), today.addDays(10), 3);   // current
    Traject(today.addDays(-20), today.addDays(20), 2);   // rejected over today
    Traject(today.addDays(5), today.addMonths(3), 0);    // future
    Traject(today.addMonths(-9), today.addMonths(-3), 4);  // past
    for (bool right12 : {false, true}) {
        SCOPED_TRACE(right12);
        right12 ? Rights({12}) : Rights({});
        TFrAlgTrajecten list;
        list.Init();
        list.Start(Client);
        // This has to stop the test on failure, because the loop below reads four rows by index.
        ASSERT_EQ(list.QTrajecten->RecordCount(), 4);
        QStringList rows;
        for (int r = 0; r < 4; ++r) {
            // The colour is asked from the grid's model, so nothing needs to be painted. Its
            // hexadecimal name matches the rule's colours: 13, 83, 134 is #0d5386 and 255, 81, 81
            // is #ff5151. The current rejected row and the past row share that red.
            const QColor colour =
                list.TrajectGrid->Model()->data(list.TrajectGrid->Model()->index(r, 0), Qt::ForegroundRole).value<QColor>();
            rows << list.TrajectGrid->Value(r, "StatusStr").toString() + ":" + colour.name();
        }
        EXPECT_EQ(rows, (QStringList{"Intake:#0d5386", "Actief:#008000", "Afgewezen:#ff5151", "Inactief:#ff5151"}))
            << "newest begin first";
        // The separator follows the same right as the invoice overview, so hiding the entry leaves
        // no stray line in the menu.
        EXPECT_EQ(list.FacturenOverzicht->isVisible(), right12);
        EXPECT_EQ(list.SepFact->isVisible(), right12);
        list.Stop();
    }

    // Without trajectories the menu's row items do nothing.
    CustomerExec("delete from algtraject");
    TFrAlgTrajecten list;
    list.Init();
    list.Start(Client);
    // The menu is not really opened here; the signal is sent by hand because the entries are
    // enabled and disabled in response to it.
    emit list.PopupMenu->aboutToShow();
    EXPECT_FALSE(list.TrajectWijzigen->isEnabled());
    EXPECT_FALSE(list.TrajectVerwijderen->isEnabled());
    EXPECT_FALSE(list.FormulierInvullen->isEnabled());
    EXPECT_TRUE(list.TrajectToevoegen->isEnabled());
    // Calling the handlers directly passes by the disabled entries. It shows that each of them
    // copes with an empty list by itself and does not leave the list page.
    list.TrajectWijzigenClick();
    list.TrajectVerwijderenClick();
    list.FormulierClick();
    EXPECT_EQ(list.pcTrajecten->currentWidget(), list.TabTrajecten);

    // Added without a main commissioner: no commissioner; opened on its page.
    list.TrajectToevoegenClick();
    // A new trajectory gets commissioner 0 and runs from today to three months later, and its row
    // is in the table before the user has typed anything.
    EXPECT_EQ(Value("select concat_ws('|', Opdr_Id, BeginDate, EndDate) from algtraject"),
              QString("0|%1|%2").arg(Iso(today), Iso(today.addMonths(3))));
    EXPECT_EQ(list.pcTrajecten->currentWidget(), list.TabTraject);
    list.FrAlgTraject1->BTerugClick();
    EXPECT_EQ(list.pcTrajecten->currentWidget(), list.TabTrajecten);
    EXPECT_EQ(list.QTrajecten->RecordCount(), 1);
    list.Stop();
}

TEST_F(AlgTrajectTest, ATrajectoryDocumentIsMailedWithItsFile) {
    // A fatal failure inside a helper ends only that helper, so the macro is needed to end the
    // test as well. Without it the test would go on without a file store.
    ASSERT_NO_FATAL_FAILURE(UseFileStore());
    ORVAT_REQUIRE_SERVICE("smtp");
    CustomerExec(mailtest::SmtpSysparSql());
    // The settings are read again after the mail rows have been written, so that sending uses the
    // test server.
    FSettings->Init();
    ASSERT_NO_FATAL_FAILURE(mailtest::UseTestMailCa());

    const int id = Traject(today, today.addMonths(3));
    const QByteArray content = "%PDF-1.4 trajectplan van Kees";
    const QString file = QDir(WorkFolder()).filePath("Trajectplan Kees.pdf");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    // Ins returns 0 on failure. The master type, area, source and detail come from the same
    // constants as the trajectory rules, because the page selects its documents by such values.
    ASSERT_NE(FEditDoc->Ins(Client, id, algtraject::kMasterType, 0, algtraject::kDocArea, algtraject::kDocSource,
                            algtraject::kDocDetail, 0, "Cl", file, false, false, true, false),
              0);
    // A document of the client elsewhere is not one of the trajectory's.
    CustomerExec("insert into documenten (Client_Id, MasterType, MasterId, Source, Detail, DocName, Deleted) values"
                 " (501, 0, 0, 0, 8, 'los.txt', 0)");
    TFrAlgTraject page;
    page.init([] {}, true);
    page.Start(Client, id);
    page.pcTraject->setCurrentWidget(page.TabDocumenten);
    ASSERT_EQ(page.QDocs->RecordCount(), 1);
    EXPECT_EQ(page.QDocs->FieldByName("DocName").AsString(), "Trajectplan Kees.pdf");
    // As with the list menu, the entries are adjusted when the menu is about to show, so the
    // signal comes before the visibility checks.
    emit page.DocMenu->aboutToShow();
    EXPECT_FALSE(page.DocPrintSign->isVisible()) << "an unsigned document offers no signature print";
    EXPECT_FALSE(page.DocSignWord->isVisible());

    // A fresh identifier in the subject makes sure that AwaitMail finds the mail of this run and
    // not one left by an earlier run.
    const QString subject = "Traject " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ui::ModalDriver driver;
    // The steps run while DocMailClick is still busy with the modal window. The recipient and the
    // attachment are already filled in when it opens; only the subject is typed before sending.
    driver.ExpectForm<ui::MailComposeWindow>([&](ui::MailComposeWindow& w) {
        EXPECT_EQ(w.ETo->text(), "kees@orvat.test");
        EXPECT_EQ(w.LBAttachments->count(), 1);
        ui::drive::Type(w.ESubject, subject);
        ui::drive::Click(w.BSend);
    });
    page.DocMailClick();
    EXPECT_EQ(driver.Shown(), 1);
    const testsupport::MimeEntity found = mailtest::AwaitMail(subject);
    ASSERT_FALSE(found.headers.isEmpty()) << "the mail did not arrive";
    EXPECT_EQ(found.Header("x-orvat-rcpt-to"), "kees@orvat.test");
    // The message is searched part by part for the exact bytes of the file after decoding, so
    // neither the order of the parts nor the transfer encoding matters.
    bool attached = false;
    for (const testsupport::MimeEntity& part : testsupport::MimeLeaves(found))
        if (part.Decoded() == content) attached = true;
    EXPECT_TRUE(attached);

    // The file gone from the server: the user is told and no mail window opens.
    CustomerExec("update documenten set Bestand = 'verdwenen.pdf' where MasterType = 18");
    // The documents are read again so that the page knows the changed file name. The count of 1
    // below still comes from the first mailing, which proves that no second window opened.
    page.OpenDocs();
    messages->Expect("Het bestand is niet gevonden op de server!", 1).Expect("Geen document gevonden.", 1);
    page.DocMailClick();
    EXPECT_EQ(driver.Shown(), 1);
    EXPECT_EQ(messages->Pending(), 0);
    page.Stop();
}

TEST_F(AlgTrajectTest, ADoubleClickOnATreeOpensItsLargerViewOfTheChosenItems) {
    const int id = Traject(today, today.addMonths(3), 3, 1);
    // The second result belongs to type 2 and must stay out of the larger view too, so the results
    // and the activities each show a single item.
    CustomerExec(QString("insert into alg_res (Client_Id, Traject_Id, Source_Id, Item) values (501, %1, 2, ''),"
                         " (501, %1, 3, '');"
                         "insert into alg_act (Client_Id, Traject_Id, Source_Id, Item) values (501, %1, 1, '')")
                     .arg(id));
    TFrAlgTraject page;
    page.init([] {}, true);
    page.Start(Client, id);
    page.show();
    struct Case {
        bool act;
        const char* title;
        QStringList items;
    } cases[] = {
        {false, "Geselecteerde standaard resultaten / doelen", {"Regeling getroffen"}},
        {true, "Geselecteerde standaard activiteiten", {"Intake"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        page.pcTraject->setCurrentWidget(c.act ? page.TabActiviteiten : page.TabResultaten);
        TFrItems* tree = c.act ? page.FrActiviteiten : page.FrResultaten;
        ASSERT_EQ(tree->TreeView->topLevelItemCount(), 1);
        // Both counts are taken before the window opens, here "2/1", and compared once it has
        // closed.
        const QString before = Value("select count(*) from alg_res") + "/" + Value("select count(*) from alg_act");
        ui::ModalDriver driver;
        // The window is checked from inside the double click, which returns after the window has
        // closed. Each case has its own driver, so its count starts at zero.
        driver.ExpectForm<TFSelectItem>([&](TFSelectItem& f) {
            EXPECT_EQ(f.windowTitle(), c.title);
            QStringList shown;
            for (int i = 0; i < f.Items()->TreeView->topLevelItemCount(); ++i)
                shown << f.Items()->TreeView->topLevelItem(i)->text(0);
            EXPECT_EQ(shown, c.items) << "only the chosen items of the trajectory's type";
            // The window is closed as a user would close it, without confirming a choice.
            ui::drive::CloseWindow(&f);
        });
        ui::drive::DoubleClickCell(tree->TreeView, 0, 0);
        EXPECT_EQ(driver.Shown(), 1);
        EXPECT_EQ(Value("select count(*) from alg_res") + "/" + Value("select count(*) from alg_act"), before)
            << "the view changes nothing";
    }
    page.Stop();
}

TEST_F(AlgTrajectTest, FilesDroppedOnTheDocumentsAreStoredAndTheSearchBarFollows) {
    ASSERT_NO_FATAL_FAILURE(UseFileStore());
    const int id = Traject(today, today.addMonths(3));
    auto local = [this](const QString& name, const QByteArray& content) {
        const QString path = QDir(WorkFolder()).filePath("drop/" + name);
        testsupport::WriteFile(path, content);
        return path;
    };
    TFrAlgTraject page;
    page.init([] {}, true);
    page.Start(Client, id);
    page.show();
    page.pcTraject->setCurrentWidget(page.TabDocumenten);
    // Imitates a drag from outside: the enter event first, then the drop, both sent to the grid's
    // viewport because that is the widget under the mouse. sendEvent handles them before it
    // returns, so the data and events may live on the stack. The enter event must be accepted for
    // web addresses too; these are turned down at the drop.
    auto drop = [&page](const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        QWidget* target = page.DocGrid->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };

    drop({QUrl::fromLocalFile(local("Trajectplan Kees.txt", "plan van Kees"))});
    ASSERT_EQ(page.QDocs->RecordCount(), 1);
    // The dropped document gets the same client, master type and detail as one stored through the
    // editor, and the original file name is kept as DocName.
    EXPECT_EQ(Count("documenten", QString("Client_Id = 501 and MasterType = 18 and MasterId = %1 and Source = 0 and "
                                          "Detail = 8 and DocName = 'Trajectplan Kees.txt' and Deleted = 0")
                                      .arg(id)),
              1);
    // On the server the file has a name of its own that starts with the client number, so DocName
    // cannot be used to find it. The stored bytes are compared through this name.
    const QString bestand = Value("select Bestand from documenten where DocName = 'Trajectplan Kees.txt'");
    EXPECT_TRUE(bestand.startsWith("Cl_501_")) << bestand.toStdString();
    EXPECT_EQ(testsupport::ReadAll(ServerPath(bestand)), QByteArray("plan van Kees"));

    // A web address is no file of this computer: the user is told and nothing is stored.
    messages->Expect(ui::MessageKind::Warning, ui::DBGrid::kNoLocalFiles, ui::mrOk);
    drop({QUrl("https://voorbeeld.example/verslag.pdf")});
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("documenten", "MasterType = 18"), 1);

    // A click on the title "Document naam" opens the search bar on that column.
    ui::drive::ClickTitle(page.DocGrid, 4);
    ASSERT_TRUE(page.DocSearch->IsOpen());
    EXPECT_EQ(page.DocSearch->LSearch->text(), "Zoek/Filter Document naam:");
    EXPECT_EQ(page.DocSearch->SearchField(), "DocName");
    // The filter "plan" matches the first file, so the count stays at 1 and the bar is known to be
    // active before the next drops.
    page.DocSearch->ESearch->setText("plan");
    page.DocSearch->sbFilterClick();
    ASSERT_EQ(page.QDocs->RecordCount(), 1);
    // A dropped file the filter keeps: the bar stays with the new file current.
    drop({QUrl::fromLocalFile(local("Werkplan.txt", "werkplan"))});
    // "Werkplan.txt" contains the filter text, so the new row appears in the filtered list and
    // there is no reason to lift the filter.
    EXPECT_TRUE(page.DocSearch->IsOpen());
    EXPECT_EQ(page.QDocs->RecordCount(), 2);
    // One the filter would hide: the bar closes so that the new file shows.
    drop({QUrl::fromLocalFile(local("Notitie.txt", "notitie"))});
    // "Notitie.txt" does not match. Keeping the filter would hide the file just dropped, so the
    // bar closes, the three rows are back and the new one is current.
    EXPECT_FALSE(page.DocSearch->IsOpen());
    EXPECT_EQ(page.QDocs->RecordCount(), 3);
    EXPECT_EQ(page.QDocs->FieldByName("DocName").AsString(), "Notitie.txt");

    // The next trajectory's list starts without the filter.
    ui::drive::ClickTitle(page.DocGrid, 4);
    page.DocSearch->ESearch->setText("plan");
    page.DocSearch->sbFilterClick();
    // With the filter on again two of the three rows match. Stopping and starting on the same
    // trajectory must then give three, which shows that the filter ended with the page and not
    // with a change of data.
    ASSERT_EQ(page.QDocs->RecordCount(), 2);
    ASSERT_TRUE(page.Stop());
    EXPECT_FALSE(page.DocSearch->IsOpen());
    page.Start(Client, id);
    EXPECT_EQ(page.QDocs->RecordCount(), 3);

    // A store the database refuses: the user is told and no row is added.
    Refuse("t_fail_documenten", "insert", "documenten");
    messages->Expect(TFEditDoc::kStoreFailed.arg("Geweigerd.txt"), 1);
    drop({QUrl::fromLocalFile(local("Geweigerd.txt", "geweigerd"))});
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("documenten", "MasterType = 18"), 3);
    EXPECT_EQ(page.QDocs->RecordCount(), 3);
    page.Stop();
}

TEST_F(AlgTrajectTest, TheSatisfactionAndRejectionEditorsWriteTheTrajectoryRow) {
    // The results are replaced by two known ones, so that choosing "Ontevreden" can be checked as
    // id 2.
    CustomerExec("delete from ktores; insert into ktores (Ident, Nr, Oms, Deleted) values (1, 1, 'Tevreden', 0),"
                 " (2, 2, 'Ontevreden', 0)");
    const int id = Traject(today.addDays(-10), today.addMonths(3));
    TFrAlgTrajectGeg geg;
    geg.Init();
    geg.Start(id);
    geg.show();
    // Typed but not written. It serves as a marker: the dialogs below write the same row, and
    // neither may lose this text.
    geg.EOmschrijving->setText("Nog niet opgeslagen");

    // Satisfaction: accepted, written at once; what was typed on the page stays there.
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditKTO>([](TFEditKTO& f) {
            ui::drive::Click(f.CBKTO);
            // Dates are typed with the day first and read back from the table with the year first.
            ui::drive::Type(f.EDatum, "31-10-2026");
            ui::drive::Choose(f.CBRes, "Ontevreden");
            ui::drive::Type(f.MOms, "Wachttijd 7:20 uur");
            ui::drive::Click(f.BOK);
        });
        ui::drive::Click(geg.BKTO);
        EXPECT_EQ(driver.Shown(), 1);
    }
    EXPECT_EQ(Row(id, "KTO, KTODatum, KTORes_Id, KTOOms"), "1|2026-10-31|2|Wachttijd 7:20 uur");
    EXPECT_EQ(geg.EOmschrijving->text(), "Nog niet opgeslagen");

    // Refused by the database: the user is told, the stored result stays as it was.
    Refuse("t_fail_kto", "update", "algtraject");
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditKTO>([](TFEditKTO& f) {
            ui::drive::Type(f.MOms, "Anders");
            ui::drive::Click(f.BOK);
        });
        // The dialog's driver and the message are both in place before the click, because opening,
        // refusing and reporting take place within that one call.
        messages->Expect(editdlg::kNotSaved, 1);
        ui::drive::Click(geg.BKTO);
        EXPECT_EQ(messages->Pending(), 0);
    }
    EXPECT_EQ(Row(id, "KTOOms"), "Wachttijd 7:20 uur");
    CustomerExec("drop trigger t_fail_kto");

    // Rejection: only a right click on the mark opens its editor; the reason is written at once.
    auto rightClick = [&geg] {
        // The first button argument is the one that changes, the second those held down, which is
        // why the release has none. A right button does not toggle a check box, so the mark keeps
        // its state unless the rejection editor changes it.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), geg.CBAfgewezen->mapToGlobal(QPointF(5, 5)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(geg.CBAfgewezen, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), geg.CBAfgewezen->mapToGlobal(QPointF(5, 5)),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(geg.CBAfgewezen, &release);
    };
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditAfwijzing>([](TFEditAfwijzing& f) {
            ui::drive::Type(f.EDatum, "29-03-2026");
            ui::drive::Choose(f.CBReden, "Opdrachtgever niet akkoord");
            ui::drive::Type(f.MToelichting, "Geen budget");
            ui::drive::Click(f.BOK);
        });
        rightClick();
        EXPECT_EQ(driver.Shown(), 1);
    }
    // The chosen reason is stored by its index, here 2, at once and without stopping the page.
    EXPECT_EQ(Row(id, "AfgewDate, AfgewezenIndex, AfgewReden"), "2026-03-29|2|Geen budget");
    EXPECT_FALSE(geg.CBAfgewezen->isChecked()) << "the reason alone does not reject the trajectory";

    // Refused: told, and the reason stays with the row until the page is left.
    Refuse("t_fail_afw", "update", "algtraject");
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditAfwijzing>([](TFEditAfwijzing& f) {
            ui::drive::Choose(f.CBReden, "Overige");
            ui::drive::Click(f.BOK);
        });
        messages->AnswerAll(1);
        rightClick();
        messages->AnswerNone();
        EXPECT_EQ(driver.Shown(), 1);
    }
    // The refused choice has not reached the table; index 2 of the accepted reason is still there.
    EXPECT_EQ(Row(id, "AfgewezenIndex"), "2");
    CustomerExec("drop trigger t_fail_afw");
    ASSERT_TRUE(geg.Stop());
    // Stopping writes the page in one go: the index goes from 2 to 0, the marker text is stored at
    // last, and the satisfaction result written earlier by its dialog is not overwritten by older
    // values of the page.
    EXPECT_EQ(Row(id, "AfgewezenIndex, KTO, KTOOms, Omschrijving"), "0|1|Wachttijd 7:20 uur|Nog niet opgeslagen");

    // A closed page opens no editor.
    ui::ModalDriver none;
    rightClick();
    EXPECT_EQ(none.Shown(), 0);
}

}  // namespace
