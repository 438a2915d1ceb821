// Tests of the action log on MariaDB: what each log type shows, the "Doc." cell and the
// documents badge, moving selected lines into a sales trajectory, and the two endings of a sales
// trajectory with a failure injected midway (nothing moved, nothing doubled).
#include "trajectories/relations/tests/relations_fixture.h"

#include "trajectories/relations/fr_relaties.h"

#include "platform/db/field.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace relationstest;
namespace drive = ui::drive;

// Runs the log frame, its dialogs and the trajectory moves against a real database. The helpers
// insert rows directly and return their keys; the tests then drive the frames as a user would and
// check both the open queries and the stored tables. Expected dialogs and messages are queued
// before the click that raises them. For failures, a trigger set through Refuse rejects one write,
// and State, taken before and after, must give the same text. Each relation kind has its own log
// type and document codes, which is what the expected numbers follow.
class ActionLogTest : public RelationsTest {
protected:
    void SetUp() override {
        RelationsTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the inserts would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        // Employer and commissioner share key 61 on purpose: a query that ignores the log type or
        // trajectory kind would mix up their rows.
        CustomerExec("insert into werkgevers (Ident, Naam, Active) values (61, 'Bakkerij Korenaar', 1);"
                     "insert into opdrachtgevers (Ident, Naam, Active) values (61, 'Gemeente Zwolle', 1)");
    }
    // A line of a log; its key.
    int Line(int logType, int source, const QString& datum, const QString& uren, const QString& oms) {
        // The first two calls fill %1 and %2; the last fills %3 to %5 in one pass, with datum, oms
        // and uren. The report text carries a semicolon, which the project test relies on.
        CustomerExec(QString("insert into actlog (LogType, Source_Id, Medw_Id, Datum, Tijd, Omschrijving, Beschrijving, "
                             "Uren) values (%1, %2, 7, '%3', '09:30', '%4', 'Verslag; %4', %5)")
                         .arg(logType)
                         .arg(source)
                         .arg(datum, oms, uren));
        // Keys grow with each insert and the test is the only writer, so the highest one belongs
        // to the line just added.
        return CustomerValue("select max(Ident) from actlog").toInt();
    }
    // A document row of a line (no file: the rows are what the lists read).
    void Document(int line, int source, int detail, int client, bool deleted, const QString& name) {
        // MasterType 15 with the line's key in MasterId ties the document to an actlog line;
        // client, source and detail say which log it belongs to, and a move has to rewrite them.
        CustomerExec(QString("insert into documenten (Client_Id, MasterType, MasterId, Source, Detail, DocName, Bestand, "
                             "Datum, Deleted, Medw_Id) values (%1, 15, %2, %3, %4, '%5', 'Alg_%5', '2025-03-01', %6, 7)")
                         .arg(client)
                         .arg(line)
                         .arg(source)
                         .arg(detail)
                         .arg(name)
                         .arg(deleted ? 1 : 0));
    }
    // Wg_Id holds the relation's key for both kinds; only TrajectType tells an employer (0) from a
    // commissioner (1).
    int Traject(int wg, int type, const QString& oms) {
        CustomerExec(QString("insert into wgtraject (Wg_Id, TrajectType, Datum, Oms) values (%1, %2, '2025-01-31', '%3')")
                         .arg(wg)
                         .arg(type)
                         .arg(oms));
        return CustomerValue("select max(Ident) from wgtraject").toInt();
    }
    void Action(int type, int source, const QString& oms) {
        CustomerExec(QString("insert into acties (ActieType, Source_Id, Medw_Id, Datum, Omschrijving) values "
                             "(%1, %2, 7, '2025-04-30', '%3')")
                         .arg(type)
                         .arg(source)
                         .arg(oms));
    }
    // Everything a move may touch, as one text, to compare before and after.
    static QString State() {
        // Ordering by Ident makes the text independent of the order rows are read in. Project
        // hours are only counted, enough to notice a row left behind by a move that failed.
        return CustomerValue("select concat_ws('|', (select group_concat(concat_ws(',', Ident, LogType, Source_Id, Uren) "
                             "order by Ident) from actlog), (select group_concat(concat_ws(',', Ident, MasterType, "
                             "MasterId, Client_Id, Source, Detail, Source_Id) order by Ident) from documenten), "
                             "(select group_concat(concat_ws(',', Ident, ActieType, Source_Id) order by Ident) from "
                             "acties), (select group_concat(Ident order by Ident) from wgtraject), (select count(*) "
                             "from logboek where Product=4))");
    }
};

// The uren and doc values are both the arguments to Init and the expected visibility. The move to
// an employer trajectory is offered for log type 0 alone, the move to a commissioner trajectory
// for type 4 alone.
TEST_F(ActionLogTest, EachLogTypeShowsItsHoursAndDocuments) {
    struct Case {
        int logType, docSource, docArea, docDetail;
        bool uren, doc, toWg, toOpdr;
    } cases[] = {
        {0, 6, 1, 11, true, true, true, false},   {1, 7, 1, 5, true, true, false, false},
        {2, 1, 15, 12, false, true, false, false}, {3, 99, 99, 99, false, false, false, false},
        {4, 8, 1, 10, true, true, false, true},   {5, 11, 1, 5, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logType);
        TFrLogboek_Act frame;
        frame.Init(c.logType, c.docSource, c.docArea, c.docDetail, c.uren, c.doc);
        frame.Start(61);
        EXPECT_EQ(!frame.DBGrid1->isColumnHidden(frame.DBGrid1->ColumnOfField("UrenStr")), c.uren);
        EXPECT_EQ(!frame.DBGrid1->isColumnHidden(frame.DBGrid1->ColumnOfField("DocStr")), c.doc);
        EXPECT_EQ(frame.PageControl1->PageVisible(frame.TabDocumenten), c.doc);
        EXPECT_EQ(frame.ActToWgTraject->isVisible(), c.toWg);
        EXPECT_EQ(frame.ActToOpdrTraject->isVisible(), c.toOpdr);
        // An empty log: the report text is read-only.
        EXPECT_TRUE(frame.MRapportage->isReadOnly());
        frame.Stop();
        EXPECT_FALSE(frame.QLog->Active());
    }
    // The editor of a log without hours hides them.
    const int line = Line(2, 61, "2025-02-28", "0", "Functioneringsgesprek");
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLogging_Act>([](TFEditLogging_Act& e) {
        EXPECT_TRUE(e.PUren->isHidden());
        EXPECT_EQ(e.windowTitle(), "Activiteit-regstratie");
        drive::Click(e.BOK);  // no question about zero hours: the log keeps none
    });
    TFrLogboek_Act frame;
    frame.Init(2, 1, 15, 12, false, true);
    frame.Start(61);
    // EditClick works on the current line, so the new one is located first.
    ASSERT_TRUE(frame.QLog->Locate("Ident", line));
    frame.EditClick();
    // The counterpart of the check in the loop: with a line present the report text can be edited.
    EXPECT_FALSE(frame.MRapportage->isReadOnly());
}

// The three lines cover no document, only a deleted one, and two live ones beside a deleted one.
// Their dates descend in the order of creation, so the newest-first list shows them in that same
// order.
TEST_F(ActionLogTest, TheDocCellAndTheBadgeCountOnlyLiveDocuments) {
    const int none = Line(0, 61, "2025-03-03", "1", "Kennismaking");
    const int deleted = Line(0, 61, "2025-03-02", "1", "Rondleiding");
    const int two = Line(0, 61, "2025-03-01", "1", "Contract");
    Document(deleted, 6, 11, 61, true, "weg.pdf");
    Document(two, 6, 11, 61, false, "a.pdf");
    Document(two, 6, 11, 61, false, "b.pdf");
    Document(two, 6, 11, 61, true, "c.pdf");
    TFrLogboek_Act frame;
    frame.Init(0, 6, 1, 11, true, true);
    frame.Start(61);
    ASSERT_EQ(Column(*frame.QLog, "Ident"), (QStringList{QString::number(none), QString::number(deleted),
                                                          QString::number(two)}));
    EXPECT_EQ(Column(*frame.QLog, "DocStr"), (QStringList{"", "", "Ja"}));
    EXPECT_EQ(Column(*frame.QLog, "longname"), (QStringList{"Jan de Vries", "Jan de Vries", "Jan de Vries"}));
    EXPECT_EQ(frame.QLog->FieldByName("UrenStr").AsString().trimmed(), "1:00");
    // The walk ends on the first line again, after the one with two documents, to show that the
    // badge drops from 2 back to 0.
    struct Case {
        int line, badge;
    } cases[] = {{none, 0}, {deleted, 0}, {two, 2}, {none, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(frame.QLog->Locate("Ident", c.line));
        EXPECT_EQ(frame.PageControl1->Badge(frame.TabDocumenten), c.badge);
        // The detail query must follow the current line too, so its row count has to equal the
        // badge.
        EXPECT_EQ(frame.QDoc->RecordCount(), c.badge);
    }
}

TEST_F(ActionLogTest, ThreeSelectedLinesMoveWithTheirDocumentsIntoASalesTrajectory) {
    const int tr = Traject(61, 0, "Acquisitie 2025");
    Traject(61, 1, "Van de gemeente");  // same key, other kind: never offered here
    QList<int> lines;
    // The dates run from 10 to 13 March, so lines[3] is the newest and sits in row 0, while rows
    // 1, 2 and 3 hold lines[2], lines[1] and lines[0].
    for (int i = 0; i < 4; ++i) lines << Line(0, 61, QString("2025-03-%1").arg(10 + i), "0.5", QString("Bezoek %1").arg(i));
    for (int i = 0; i < 3; ++i) Document(lines[i], 6, 11, 61, false, QString("d%1.pdf").arg(i));
    // A refusal at the third line: nothing moved, the user is told.
    Refuse("t_fail_actlog", "update", "actlog", QString("old.Ident=%1").arg(lines[2]));
    // Taken after the documents and the trigger are in place, so any difference later comes from
    // the move alone.
    const QString before = State();
    {
        TFrLogboek_Act frame;
        frame.Init(0, 6, 1, 11, true, true);
        frame.show();
        frame.Start(61);
        // The plain click on row 1 starts a new selection and the Control clicks add to it.
        for (int row : {1, 2, 3}) drive::ClickCell(frame.DBGrid1, row, 0, row == 1 ? Qt::NoModifier : Qt::ControlModifier);
        ui::ModalDriver driver;
        driver.ExpectForm<TFSelVerkoopTraject>([](TFSelVerkoopTraject& p) { drive::Click(p.BOK); });
        messages->Expect(TFrLogboek_Act::kNotMoved, ui::mrOk);
        frame.ToTrajectClick();
        EXPECT_EQ(State(), before);
        EXPECT_EQ(frame.QLog->RecordCount(), 4);
    }
    // The same three lines are moved again below, this time without a refusal.
    CustomerExec("drop trigger t_fail_actlog");

    TFrLogboek_Act frame;
    frame.Init(0, 6, 1, 11, true, true);
    frame.resize(800, 500);
    frame.show();
    frame.Start(61);
    // Lines are listed newest first: the three oldest are rows 1 to 3.
    drive::ClickCell(frame.DBGrid1, 1, 0);
    drive::ClickCell(frame.DBGrid1, 2, 0, Qt::ControlModifier);
    drive::ClickCell(frame.DBGrid1, 3, 0, Qt::ControlModifier);
    ASSERT_EQ(frame.DBGrid1->SelectedRows().size(), 3);
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelVerkoopTraject>([&](TFSelVerkoopTraject& p) {
        // The employer has one trajectory of its own kind; the commissioner's, stored under the
        // same key 61, must be filtered out.
        EXPECT_EQ(Column(*p.Q, "Oms"), QStringList{"Acquisitie 2025"});
        drive::Click(p.BOK);
    });
    frame.ToTrajectClick();
    // Only the unselected newest line stays in the employer log, and the selection must not keep
    // pointing at lines that have left.
    EXPECT_EQ(Column(*frame.QLog, "Ident"), QStringList{QString::number(lines[3])});
    EXPECT_TRUE(frame.DBGrid1->SelectedRows().isEmpty());
    EXPECT_EQ(Count("actlog", QString("LogType=1 and Source_Id=%1").arg(tr)), 3);
    // The documents follow their lines: Client_Id goes from the employer to the trajectory, Source
    // from 6 to 7 and Detail from 11 to 5, while MasterType stays 15 because the line is still in
    // actlog.
    EXPECT_EQ(Count("documenten", QString("Client_Id=%1 and Source=7 and Detail=5 and MasterType=15").arg(tr)), 3);

    // The trajectory's own log shows them with their documents.
    TFrLogboek_Act trLog;
    trLog.Init(1, 7, 1, 5, true, true);
    trLog.Start(tr);
    EXPECT_EQ(Column(*trLog.QLog, "DocStr"), (QStringList{"Ja", "Ja", "Ja"}));
    // Three documents moved, but the query holds only those of the current line, hence 1.
    EXPECT_EQ(trLog.QDoc->RecordCount(), 1);
}

// The refused case has to come last: nothing in the loop drops its trigger, so the clean-up of a
// following case would be stopped at line a.
TEST_F(ActionLogTest, MakingAProjectTurnsTheLinesIntoProjectHoursOrChangesNothing) {
    // Removing key 71 first lets the insert succeed whether or not the project exists already. Its
    // period covers both line dates.
    CustomerExec("delete from ppt where Ident=71; insert into ppt (Ident, Naam, BeginDatum, EindDatum) values "
                 "(71, 'Leerwerkplek', '2020-01-01', '2030-12-31')");
    struct Case {
        const char* what;
        bool fail;
    } cases[] = {{"all lines move", false}, {"a refusal after the first line", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, and the counts below have no filter by trajectory, so each
        // starts with empty tables.
        CustomerExec("delete from actlog; delete from documenten; delete from acties; delete from wgtraject;"
                     "delete from logboek where Product=4");
        const int tr = Traject(61, 0, "Werkplekken");
        // 1 January 2021 is a Friday; the Thursday of its week is 31 December 2020, so both week
        // and year belong to 2020.
        const int a = Line(1, tr, "2021-01-01", "1.5", "Intake");  // ISO week 53 of 2020
        // 29 December 2025 is a Monday whose Thursday is 1 January 2026, so here the year moves
        // forward instead.
        const int b = Line(1, tr, "2025-12-29", "2", "Plaatsing");  // week 1 of 2026
        Document(a, 7, 5, tr, false, "intake.pdf");
        Action(2, tr, "Offerte sturen");
        // Moving to a project removes lines from actlog, so the refusal is on the delete; the
        // hours count in State shows whether inserted project rows were undone as well.
        if (c.fail) Refuse("t_fail_actlog", "delete", "actlog", QString("old.Ident=%1").arg(a));
        const QString before = State();
        const bool done = TFEditVerkoopTraject::TrajectToProject(tr, 71, 0);
        if (c.fail) {
            EXPECT_FALSE(done);
            EXPECT_EQ(State(), before);
            continue;
        }
        ASSERT_TRUE(done);
        EXPECT_EQ(Count("actlog"), 0);
        EXPECT_EQ(Count("wgtraject"), 0);
        // Source_Id becomes the project and Client_Id 0. Subject and report are joined with a
        // carriage return, shown here as a slash, and 'Verslag; Intake' is expected without its
        // semicolon.
        EXPECT_EQ(CustomerValue("select group_concat(concat_ws(',', Client_Id, Medw_Id, Source_Id, Datum, Week, Jaar, "
                                "Uren, replace(Beschrijving, char(13), '/')) order by Datum separator ' ') from logboek "
                                "where Product=4"),
                  "0,7,71,2021-01-01,53,2020,1.500000,Intake/Verslag Intake "
                  "0,7,71,2025-12-29,1,2026,2.000000,Plaatsing/Verslag Plaatsing");
        // The document now hangs on the new logboek row, found by its date, so MasterType changes
        // from 15 to 14 and MasterId must be that row's key instead of the old line's.
        EXPECT_EQ(Count("documenten", "MasterType=14 and Source=5 and Detail=5 and Client_Id=0 and Source_Id=71 and "
                                      "MasterId=(select Ident from logboek where Product=4 and Datum='2021-01-01')"),
                  1);
        // The open action goes along: type 2 on the trajectory becomes type 1 on the project.
        EXPECT_EQ(Count("acties", "ActieType=1 and Source_Id=71"), 1);
        (void)b;
    }
    // An empty trajectory log makes a project just the same.
    CustomerExec("delete from wgtraject; delete from logboek where Product=4");
    // With no lines to move the call must still return true and remove the trajectory, without
    // writing any hours.
    const int empty = Traject(61, 1, "Leeg");
    EXPECT_TRUE(TFEditVerkoopTraject::TrajectToProject(empty, 71, 1));
    EXPECT_EQ(Count("logboek", "Product=4"), 0);
    EXPECT_EQ(Count("wgtraject"), 0);
}

// The refusals hit two different steps, the update of the actions and the delete of the trajectory
// row. In both, the lines, documents and actions must all still belong to the trajectory
// afterwards.
TEST_F(ActionLogTest, EndingACommissionerTrajectoryReturnsItsLinesAndActions) {
    struct Case {
        const char* what;
        const char* failOn;  // the table whose write is refused, "" for none
    } cases[] = {{"ended", ""}, {"actions refused", "acties"}, {"row refused", "wgtraject"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from actlog; delete from documenten; delete from acties; delete from wgtraject");
        const int tr = Traject(61, 1, "Inkoop Wmo");
        const int line = Line(5, tr, "2025-10-26", "0.75", "Overleg");  // the last Sunday of October
        Document(line, 11, 5, tr, false, "notulen.pdf");
        Action(5, tr, "Nabellen");
        const QString failOn = QString::fromLatin1(c.failOn);
        if (!failOn.isEmpty())
            Refuse(QString("t_fail_%1").arg(failOn), failOn == "wgtraject" ? "delete" : "update", failOn);
        const QString before = State();
        TFrOpdrTraject frame;
        frame.Init();
        frame.Activate(true);
        ASSERT_EQ(Column(*frame.QRel, "Naam"), QStringList{"Gemeente Zwolle"});
        const QString question =
            "Verkooptraject-logboek terugzetten naar opdrachtgever-logboek en traject \"Inkoop Wmo\" verwijderen?";
        // The messages are queued in the order they appear: first the confirmation, then, when a
        // write is refused, the notice that the trajectory was not ended.
        messages->Expect(question, ui::mrYes);
        if (!failOn.isEmpty()) messages->Expect(TFEditVerkoopTraject::kNotEnded, ui::mrOk);
        frame.DeleteClick();
        if (!failOn.isEmpty()) {
            EXPECT_EQ(State(), before);
            // The frame must agree with the database and still list the trajectory after a
            // refusal.
            EXPECT_EQ(frame.QTraject->RecordCount(), 1);
            // Dropped here because the next case writes to the same tables and must meet only its
            // own refusal.
            CustomerExec(QString("drop trigger t_fail_%1").arg(failOn));
            continue;
        }
        EXPECT_EQ(Count("wgtraject"), 0);
        // The line goes from log type 5 with the trajectory's key to type 4 with the
        // commissioner's key 61.
        EXPECT_EQ(Count("actlog", "LogType=4 and Source_Id=61"), 1);
        // Source 11 and Detail 5 turn into 8 and 10, the same codes that Init gets below; with the
        // old ones the commissioner's log would not find the document.
        EXPECT_EQ(Count("documenten", "Client_Id=61 and Source=8 and Detail=10"), 1);
        EXPECT_EQ(Count("acties", "ActieType=4 and Source_Id=61"), 1);
        // The commissioner has no trajectory left: it leaves the frame's list.
        EXPECT_TRUE(frame.QRel->IsEmpty());
        // Its log shows the line with its document again.
        TFrLogboek_Act log;
        log.Init(4, 8, 1, 10, true, true);
        log.Start(61);
        EXPECT_EQ(Column(*log.QLog, "DocStr"), QStringList{"Ja"});
    }
}

TEST_F(ActionLogTest, TheTrajectoryFrameListsOnlyRelationsOfItsKindAndAddsForTheSelectedOne) {
    CustomerExec("insert into werkgevers (Ident, Naam, Active) values (62, 'Alleen als opdrachtgever', 1), "
                 "(63, 'Zagerij', 1)");
    // The trajectory is of the commissioner kind but its key, 62, is also that of an employer.
    // Matching on the key alone would wrongly list that employer.
    Traject(62, 1, "Sleutel van een opdrachtgever");
    const int own = Traject(61, 0, "Eigen traject");
    const int other = Traject(63, 0, "Van de zagerij");
    TFrWgTraject frame;
    frame.Init();
    frame.Activate(true);
    EXPECT_EQ(Column(*frame.QRel, "Naam"), (QStringList{"Bakkerij Korenaar", "Zagerij"}));
    // Each employer shows its own trajectories only.
    EXPECT_EQ(Column(*frame.QTraject, "Ident"), QStringList{QString::number(own)});
    // Moving to the other employer must refill the trajectory list without a separate call, as it
    // is a detail of the relation list.
    ASSERT_TRUE(frame.QRel->Locate("Naam", "Zagerij"));
    EXPECT_EQ(Column(*frame.QTraject, "Ident"), QStringList{QString::number(other)});
    ASSERT_TRUE(frame.QRel->Locate("Naam", "Bakkerij Korenaar"));
    // Adding for the selected employer: one trajectory, no employer picker.
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditVerkoopTraject>([](TFEditVerkoopTraject& e) {
        drive::Type(e.EOms, "Tweede traject");
        e.CBOpdracht->setChecked(true);
        drive::Click(e.BOK);
    });
    frame.AddClick();
    // The employer and the kind come from the frame, and the date defaults to today; the test
    // itself enters only the description and the checkbox.
    EXPECT_EQ(Count("wgtraject", "Wg_Id=61 and TrajectType=0 and Oms='Tweede traject' and Opdracht=1 and Datum=curdate()"),
              1);
    // Navigation lands on the relation and the trajectory.
    frame.GotoWgTraject(61, own);
    // The employer has two trajectories by now, so landing on the right one takes a search by key
    // and not just the first row.
    EXPECT_EQ(frame.QTraject->FieldByName("Ident").AsInteger(), own);
    EXPECT_EQ(frame.QTraject->FieldByName("OpdrachtStr").AsString(), "---");
    // Leaving the frame must close both queries, which is what the page relies on when it switches
    // tabs.
    frame.Activate(false);
    EXPECT_FALSE(frame.QRel->Active());
    EXPECT_FALSE(frame.QTraject->Active());
}

}  // namespace
