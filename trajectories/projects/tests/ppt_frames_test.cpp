// Tests of the project frames on MariaDB: the list rules of the project list frame (current and
// archive by end date, own projects without right 72, all accessible regions, never another
// region, participants without a valid first responsible), the alert column, the editor (insert
// and cancel, storing the budget, the payer type, a row deleted meanwhile, the delete with its
// refusal), the section's tab choice and the picker.
#include "trajectories/projects/tests/projects_fixture.h"

#include "core/data/data_module.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/ui/fr_search.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/dataset_model.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"
#include "trajectories/projects/edit_ppt.h"
#include "trajectories/projects/fr_ppt.h"
#include "trajectories/projects/fr_projecten.h"
#include "trajectories/projects/ppt_rules.h"
#include "trajectories/select_opdrachtgever.h"
#include "trajectories/select_project.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace projecttest;

// Gathers one column of a dataset as an ascending list, so a test compares which rows are present
// and not their display order. The expected lists must therefore be written in ascending key
// order, and a row that comes back twice stays visible as a duplicate. It walks the real cursor
// and leaves it on the last row, so a caller that needs a current project or participant must go
// back to it afterwards.
QList<int> PptRows(db::Dataset& q, const QString& field = QStringLiteral("Ident")) {
    QList<int> out;
    // A closed dataset gives an empty list, which no comparison with expected rows takes for a
    // match.
    if (!q.Active()) return out;
    for (int i = 0; i < q.RecordCount(); ++i) {
        // Record numbers start at 1, the loop counter at 0.
        q.SetRecNo(i + 1);
        out << q.FieldByName(field).AsInteger();
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The base data for all tests of this file: one project for each side of each list rule, so every
// rule has a row that passes and a row that fails. The keys are read back into members because the
// database hands them out.
class PptFrameTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function; without
        // this check the inserts below would still run.
        if (HasFatalFailure() || IsSkipped()) return;
        running = Project("Loopt", today.addDays(-30), today.addDays(30), 1);
        // The boundary of the date rule: a project is current through its last day, and one that
        // ended yesterday is archive. The dates are counted from today, so the boundary holds
        // whenever the tests run.
        endsToday = Project("Eindigt vandaag", today.addDays(-30), today, 2);
        endedYesterday = Project("Gisteren geeindigd", today.addDays(-30), today.addDays(-1), 1);
        // Region 3 is outside the regions the user may see, so this project may appear in no list,
        // whichever region is chosen.
        otherRegion = Project("West", today.addDays(-30), today.addDays(30), 3);
        // Same region and dates as the running project; it differs in the last argument, another
        // employee, which is what keeps it out of the list of a user without right 72.
        notMine = Project("Van Bert", today.addDays(-30), today.addDays(30), 1, 0, 31, 0, "0", 12);
        Participant(running, 501, 11);
        Participant(running, 502, 99);  // no such employee
        // Client 503 takes part in this project alone, so one sight of 503 in a participant list
        // proves that the region rule leaks.
        Participant(otherRegion, 503, 11);
        Participant(endedYesterday, 502, 12);
    }
    int running = 0, endsToday = 0, endedYesterday = 0, otherRegion = 0, notMine = 0;
};

// Each case sets rights and region, builds a fresh frame and compares the whole project list, so
// both a missing and a surplus row fail. A project that ends today must be in the current list and
// absent from the archive.
TEST_F(PptFrameTest, ListRules) {
    struct Case {
        const char* name;
        bool archief;
        int regioIndex;  // 0 all accessible, 1 Noord, 2 Zuid
        bool right72;
        QList<int> projects;
    };
    const QList<Case> cases{
        {"current, all accessible regions", false, 0, true, {running, endsToday, notMine}},
        {"archive", true, 0, true, {endedYesterday}},
        {"current, Noord", false, 1, true, {running, notMine}},
        {"current, Zuid", false, 2, true, {endsToday}},
        {"own projects without right 72", false, 0, false, {running, endsToday}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The conditional operator accepts no bare braced list, hence the type written out in both
        // branches. Right 11 stays in both cases, so right 72 is the only difference.
        ASSERT_NO_FATAL_FAILURE(Rights(c.right72 ? std::initializer_list<int>{72, 11} : std::initializer_list<int>{11}));
        // The region choice is global and survives from the previous case, so it is set each time,
        // before the new frame loads its lists.
        FObj_Regio->SetIndex(c.regioIndex);
        TFrPPT frame;
        frame.Init(c.archief, true, {});
        frame.Activate(true);
        EXPECT_EQ(PptRows(*frame.QProjects), c.projects);
        // The participant list never holds a client of a project the list may not show, nor one
        // without a valid first responsible.
        frame.QDeeln->SetFiltered(false);
        // With the filter off, the loop sees every participant loaded, also those of projects
        // other than the current one; with the filter on, a leaked client would stay hidden.
        for (int client : PptRows(*frame.QDeeln)) EXPECT_NE(client, 503);
        frame.Activate(false);
    }
}

// The participant list, its count label and the joined names must follow the current project,
// whether it is reached by project key or by project and client together.
TEST_F(PptFrameTest, ParticipantsFollowTheProject) {
    TFrPPT frame;
    frame.Init(false, true, {});
    frame.Activate(true);
    ASSERT_TRUE(frame.QProjects->Locate("Ident", running));
    frame.GoToProject(running);
    // 502's first responsible is no employee: neither listed nor counted.
    EXPECT_EQ(PptRows(*frame.QDeeln), QList<int>{501});
    // Two participants are stored for this project, so a count of 2 would mean the label counts
    // rows that the list leaves out.
    EXPECT_EQ(frame.LCount->text(), QStringLiteral("Aantal Deelnemers: 1"));
    EXPECT_EQ(frame.QDeeln->FieldByName("clName").AsString(), QStringLiteral("Klant, Kees"));
    EXPECT_EQ(frame.QDeeln->FieldByName("LongName").AsString(), QStringLiteral("Anna van Aalders"));
    // A project without participants: the label must fall back to 0 and not keep the previous
    // count. Although still current by its end date, it reads "Inactief".
    frame.GoToProject(endsToday);
    EXPECT_EQ(frame.LCount->text(), QStringLiteral("Aantal Deelnemers: 0"));
    EXPECT_EQ(frame.QProjects->FieldByName("strPPT").AsString(), QStringLiteral("Inactief"));
    // Moves both levels at once: first the project, then the participant within it. Coming from
    // another project shows that the participant list is switched before the client is sought.
    frame.GotoClient(running, 501);
    EXPECT_EQ(frame.GetProjectId(), running);
    EXPECT_EQ(frame.QDeeln->FieldByName("clIdent").AsInteger(), 501);
    EXPECT_EQ(frame.QProjects->FieldByName("strPPT").AsString(), QStringLiteral("Actief"));
}

// Typing a letter in the participant grid jumps by the name that the list is sorted on: surname
// for sort 1, first name for sort 0.
TEST_F(PptFrameTest, ParticipantsSortAndTypeAhead) {
    // 502 now with an employee as first responsible.
    CustomerExec(QString("update traject_deeln set Verantw1_Id = 12 where Client_Id = 502 and Traject_Id = %1").arg(running));
    TFrPPT frame;
    frame.Init(false, true, {});
    frame.Activate(true);
    frame.GoToProject(running);
    struct Case {
        int sort;
        const char* typed;
        int client;
    };
    // Client 502 answers to V by surname and to L by first name, which tells the two orders apart;
    // client 501 answers to K in both. The last case uses sort 0, and the menu title checked after
    // the loop depends on that.
    for (const Case& c : {Case{1, "V", 502}, Case{1, "K", 501}, Case{0, "L", 502}, Case{0, "K", 501}}) {
        frame.SetSortType(c.sort);
        frame.LoadParticipants();
        // A change of order may not lose or double a row.
        EXPECT_EQ(frame.QDeeln->RecordCount(), 2);
        emit frame.DBGrid2->typeAhead(QString::fromLatin1(c.typed));
        EXPECT_EQ(frame.QDeeln->FieldByName("clIdent").AsInteger(), c.client) << c.sort << c.typed;
        // Typed letters are collected into one search text. Without this call the K of the second
        // case would be added to the V of the first, and the search would be for "VK".
        if (FCvsComProc) FCvsComProc->KeyTimerTimer();  // the pause that empties the typed text
    }
    EXPECT_EQ(frame.MSorteren->title(), QStringLiteral("Sorteren/zoeken (voornaam)"));
}

TEST_F(PptFrameTest, ColumnTitlesOpenTheSearchBarsAndAReloadClosesThem) {
    CustomerExec(QString("update traject_deeln set Verantw1_Id = 12 where Client_Id = 502 and Traject_Id = %1").arg(running));
    TFrPPT frame;
    frame.Init(false, true, {});
    frame.Activate(true);
    // "Naam" of the project grid: the bar filters the projects, with the own-region rows as base.
    ui::drive::ClickTitle(frame.DBGrid1, frame.DBGrid1->ColumnOfField("Naam"));
    ASSERT_TRUE(frame.ProjSearch->IsOpen());
    EXPECT_EQ(frame.ProjSearch->LSearch->text(), "Zoek/Filter Naam:");
    // Typed in lower case while the project is stored with a capital: the filter ignores case.
    frame.ProjSearch->ESearch->setText("loopt");
    frame.ProjSearch->sbFilterClick();
    EXPECT_EQ(PptRows(*frame.QProjects), QList<int>{running});
    // The participant bar narrows within the current project only.
    frame.GoToProject(running);
    // Both participants must be there first, otherwise the single row found after filtering would
    // prove nothing.
    ASSERT_EQ(frame.QDeeln->RecordCount(), 2);
    ui::drive::ClickTitle(frame.DBGrid2, frame.DBGrid2->ColumnOfField("clName"));
    ASSERT_TRUE(frame.DeelnSearch->IsOpen());
    // This is the first name, which stands at the end of the shown "surname, first name"; the
    // filter matches inside the text and not only at its start.
    frame.DeelnSearch->ESearch->setText("kees");
    frame.DeelnSearch->sbFilterClick();
    EXPECT_EQ(PptRows(*frame.QDeeln, "clIdent"), QList<int>{501});
    // A reload (the region choice, "Vernieuwen") closes both bars and shows every row again.
    frame.LoadProjects();
    EXPECT_FALSE(frame.ProjSearch->IsOpen());
    EXPECT_FALSE(frame.DeelnSearch->IsOpen());
    // The full list also shows that closing a bar takes its filter away and does not merely hide
    // the bar.
    EXPECT_EQ(PptRows(*frame.QProjects), (QList<int>{running, endsToday, notMine}));
    // PptRows has left the cursor on the last project, so the project with two participants is
    // made current again before counting.
    frame.GoToProject(running);
    EXPECT_EQ(frame.QDeeln->RecordCount(), 2);
    frame.Activate(false);
}

TEST_F(PptFrameTest, AlertColumn) {
    // One situation for each mark: the running project has both an alert of 1 and one of 0, the
    // second only one of 0, and the third an alert of 1 under another product number, which may
    // not count here.
    CustomerExec(QString("insert into alerts (Product, Traject_Id, Alert) values (4, %1, 1), (4, %1, 0), (4, %2, 0),"
                         " (0, %3, 1)")
                     .arg(running)
                     .arg(endsToday)
                     .arg(notMine));
    TFrPPT frame;
    frame.Init(false, true, {});
    frame.Activate(true);
    struct Case {
        int project;
        const char* mark;
        QColor colour;
    };
    // With values 1 and 0 together the 1 decides, so the project shows "!" and not "-". A project
    // without a counted alert has an empty mark, yet its cell still gets a background of its own.
    for (const Case& c : {Case{running, "!", QColor(235, 203, 20)}, Case{endsToday, "-", QColor(0, 128, 0)},
                          Case{notMine, "", QColor(228, 241, 252)}}) {
        ASSERT_TRUE(frame.QProjects->Locate("Ident", c.project));
        EXPECT_EQ(frame.QProjects->FieldByName("AlertStr").AsString(), QString::fromLatin1(c.mark));
        // The dataset counts its records from 1, the grid model its rows from 0.
        const int row = frame.QProjects->RecNo() - 1;
        EXPECT_EQ(frame.DBGrid1->Model()->StyleOf(row, 0).background, c.colour) << c.mark;
        // An invalid colour means that the cell sets no background; the alert colour stays in the
        // first column and does not run through the row.
        EXPECT_FALSE(frame.DBGrid1->Model()->StyleOf(row, 1).background.isValid());
    }
}

// --- the editor -----------------------------------------------------------------------------

class PptEditorTest : public PptFrameTest {
protected:
    // Fills the editor as a user would and accepts or cancels.
    static void Fill(TFEditPPT& e, bool accept) {
        e.ENaam->setText("Nieuw project");
        // The period of 14 days counts as two weeks, the divisor for the weekly budgets that the
        // insert test expects.
        e.BDate->setDate(QDate::currentDate());
        e.EDate->setDate(QDate::currentDate().addDays(14));
        e.rbUurtarief->setChecked(true);
        // Typed with a decimal comma, as the user does; the database must receive 33.33.
        e.eTarief->setText("33,33");
        // Makes the times below totals for the whole project, to be divided over its weeks when
        // stored.
        e.rbBudgetProject->setChecked(true);
        e.eBudgetTime1->SetMinutes(1200);
        // The budget has to be filled in first, because management time above the budget is cut
        // down to it.
        e.ePMBudgetTime1->SetMinutes(240);
        (accept ? e.BOK : e.BNOK)->click();
    }
};

TEST_F(PptEditorTest, InsertStoresAndCancelLeavesNothing) {
    // With one region chosen, the new project takes that region, which is why Regio_Id 1 is
    // expected below.
    FObj_Regio->SetIndex(1);  // Noord
    TFrPPT frame;
    frame.Init(false, true, {});
    frame.Activate(true);
    const int before = Count("ppt");
    {
        // The driver holds the script for a dialog that opens modally inside the call under test,
        // so the script must be handed over before Insert, which returns only once the dialog is
        // closed.
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditPPT>([](TFEditPPT& e) { Fill(e, false); });
        // The last two arguments are the payer type and the payer, here 0 for a commissioner and
        // his key 31.
        EXPECT_FALSE(EditPPT().Insert(*frame.QProjects, 0, 31));
    }
    EXPECT_EQ(Count("ppt"), before);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditPPT>([](TFEditPPT& e) {
            EXPECT_EQ(e.windowTitle(), QStringLiteral("Projectgegevens"));
            EXPECT_EQ(e.OpdrId(), 31);
            Fill(e, true);
        });
        EXPECT_TRUE(EditPPT().Insert(*frame.QProjects, 0, 31));
    }
    EXPECT_EQ(Count("ppt"), before + 1);
    // The 1200 minutes are 20 hours, over two weeks 10 a week. Less 240 minutes of management, 960
    // minutes or 16 hours remain for the clients, so 8 a week. concat_ws skips nulls, so a column
    // left null shortens the text and fails the comparison.
    EXPECT_EQ(Value("select concat_ws('|', Naam, Regio_Id, ProjectType, Tarief, BudgetType, round(WeekBudget, 4),"
                    " round(ClientenWeekBudget, 4), Opdr_Id, Verantw1_Id) from ppt where Naam = 'Nieuw project'"),
              QStringLiteral("Nieuw project|1|1|33.33|0|10.0000|8.0000|31|7"));
    // Reopened "per project" the editor shows the hours entered.
    ASSERT_TRUE(frame.QProjects->Locate("Naam", "Nieuw project"));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditPPT>([](TFEditPPT& e) {
        // The editor works back from the weekly figures: 10 hours times two weeks is 1200 minutes,
        // and the difference of 10 and 8 times two weeks is 240 minutes.
        EXPECT_EQ(e.eBudgetTime1->Minutes(), 1200);
        EXPECT_EQ(e.ePMBudgetTime1->Minutes(), 240);
        EXPECT_EQ(e.LClientUren->text(), QStringLiteral("Clienturen: 16:00"));
        EXPECT_EQ(e.GTarief->title(), QStringLiteral("Uurtarief"));
        // More management than budget is cut to the budget.
        e.ePMBudgetTime1->SetMinutes(1500);
        // 1500 minutes do not fit in a budget of 1200, so the field itself is corrected, and the
        // client hours come to 0 and not below it.
        EXPECT_EQ(e.ePMBudgetTime1->Minutes(), 1200);
        EXPECT_EQ(e.LClientUren->text(), QStringLiteral("Clienturen: 0:00"));
        e.BNOK->click();
    });
    // Cancelled, so Edit reports that nothing was stored.
    EXPECT_FALSE(EditPPT().Edit(*frame.QProjects));
}

// "Project toevoegen" without a name, or with a tariff whose point may group thousands, is
// refused with the dialog open; mended, the project is stored with the tariff as meant.
TEST_F(PptEditorTest, ANamelessProjectOrAnAmbiguousTariffIsRefused) {
    FObj_Regio->SetIndex(1);
    TFrPPT frame;
    frame.Init(false, true, {});
    frame.Activate(true);
    const int before = Count("ppt");
    // Messages are expected in the order in which the refusals come: first the name, then the
    // tariff.
    messages->Expect(TFEditPPT::kNameRequired, ui::mrOk);
    messages->Expect("\"1.250\" is niet eenduidig: typ 1250 of 1.250,00 voor duizendtallen, of 1,250 voor een getal met "
                     "decimalen.",
                     ui::mrOk);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditPPT>([](TFEditPPT& e) {
        // Fill ends here with a click on cancel, but the script runs on in the same call; the
        // result that Insert returns is that of the last click on BOK.
        Fill(e, false);
        // A name of blanks only counts as no name.
        e.ENaam->setText("  ");
        e.BOK->click();
        e.ENaam->setText("Project zonder naam");
        // One point followed by three digits can be read as 1250 or as 1.25, so the editor asks
        // rather than chooses.
        e.eTarief->setText("1.250");
        e.BOK->click();
        // Point and comma together leave one reading: the point groups thousands and the comma
        // starts the decimals.
        e.eTarief->setText("1.250,50");
        e.BOK->click();
    });
    EXPECT_TRUE(EditPPT().Insert(*frame.QProjects, 0, 31));
    EXPECT_EQ(messages->Pending(), 0);
    // Three clicks on BOK, one row: the refused attempts stored nothing.
    EXPECT_EQ(Count("ppt"), before + 1);
    // Adding 0e0 turns the decimal into a floating-point number, which drops trailing zeros, so
    // the comparison does not depend on the scale of the column.
    EXPECT_EQ(Value("select Tarief + 0e0 from ppt where Naam = 'Project zonder naam'"), "1250.5");
}

// A payer key has a meaning only together with its type. A change of type must therefore clear the
// key, and the search button must open the picker that belongs to the new type.
TEST_F(PptEditorTest, PayerTypeClearsThePayerAndPicksItsKind) {
    TFrPPT frame;
    frame.Init(false, true, {});
    frame.Activate(true);
    ASSERT_TRUE(frame.QProjects->Locate("Ident", running));
    ui::ModalDriver driver;
    // The driver is captured because the picker opens while the editor is still up, so its script
    // is queued from inside the editor's script.
    driver.ExpectForm<TFEditPPT>([&driver](TFEditPPT& e) {
        EXPECT_EQ(e.OpdrId(), 31);
        e.rbWerkg->setChecked(true);
        EXPECT_EQ(e.OpdrId(), 0);  // a commissioner key means nothing as an employer
        // The search button opens the employer picker; cancelled, the payer stays empty.
        driver.Expect("FSelectWerkgever", [](ui::Form& f) { f.reject(); });
        e.BSelectOpdr1->click();
        EXPECT_EQ(e.OpdrId(), 0);
        // Sets the employer directly, since the picker was cancelled; type and key must then be
        // stored as a pair.
        e.SetOpdrId(21);
        e.BOK->click();
    });
    EXPECT_TRUE(EditPPT().Edit(*frame.QProjects));
    EXPECT_EQ(Value(QString("select concat(OpdrType, '|', Opdr_Id) from ppt where Ident = %1").arg(running)), "1|21");
}

TEST_F(PptEditorTest, RowDeletedMeanwhileIsTold) {
    TFrPPT frame;
    frame.Init(false, true, {});
    frame.Activate(true);
    ASSERT_TRUE(frame.QProjects->Locate("Ident", notMine));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditPPT>([this](TFEditPPT& e) {
        // The row goes while the editor is open, after it was read, so only the write can discover
        // it.
        CustomerExec(QString("delete from ppt where Ident = %1").arg(notMine));  // another workstation
        // The name is changed so that there is something to write; the editor writes only what
        // differs.
        e.ENaam->setText("Gewijzigd");
        e.BOK->click();
    });
    messages->Expect(ui::MessageKind::Error, TFEditPPT::kGone, 1);
    EXPECT_FALSE(EditPPT().Edit(*frame.QProjects));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("ppt", QString("Ident = %1").arg(notMine)), 0);
    // An empty list never shows the editor.
    db::Query empty(&FData->DBConnection);
    // An open query without rows, as opposed to a closed one.
    FData->SetSQL(empty, "select * from ppt where Ident = -1");
    EXPECT_FALSE(EditPPT().Edit(empty));
}

// Two workstations on one project: the list here was read before another workstation stored a
// new rate. A change of the name only writes the name; the rate of 61,37 is not written back as the
// 55,00 the list showed, and the write over the changed row is told and read again.
TEST_F(PptEditorTest, TheEditorWritesOnlyWhatChangedOverTheRowAsTheListReadIt) {
    // Fixes the old rate before the list is loaded, so it is known exactly what the list holds.
    CustomerExec(QString("update ppt set Tarief = 55.00 where Ident = %1").arg(running));
    TFrPPT frame;
    frame.Init(false, true, {});
    frame.Activate(true);
    ASSERT_TRUE(frame.QProjects->Locate("Ident", running));
    // A connection of its own, so the change arrives as one from another session and the list's
    // dataset knows nothing of it.
    auto other = testsupport::OpenSecondWorkstation(coretest::Databases::Get().customer->Name());
    other->Execute(QString("update ppt set Tarief = 61.37 where Ident = %1").arg(running));
    // The same action is used for both attempts; only the state of the list differs between them.
    auto rename = [](TFEditPPT& e) {
        e.ENaam->setText("Loopt door");
        e.BOK->click();
    };
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditPPT>(rename);
        messages->Expect(ui::MessageKind::Error, TFEditPPT::kChanged, 1);
        // The first attempt is refused as a whole: the row differs from what the list read, even
        // though the user touched another column.
        EXPECT_FALSE(EditPPT().Edit(*frame.QProjects));
    }
    // The name is unchanged and the other's rate is intact.
    EXPECT_EQ(Value(QString("select concat_ws('|', Naam, Tarief) from ppt where Ident = %1").arg(running)),
              QStringLiteral("Loopt|61.37"));
    // Read again, the same change is stored beside the other's rate.
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditPPT>(rename);
        // No message is expected now: the refusal had the row read again, so the comparison with
        // the stored row holds.
        EXPECT_TRUE(EditPPT().Edit(*frame.QProjects));
    }
    EXPECT_EQ(Value(QString("select concat_ws('|', Naam, Tarief) from ppt where Ident = %1").arg(running)),
              QStringLiteral("Loopt door|61.37"));
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(PptEditorTest, ARefusedSaveIsTold) {
    TFrPPT frame;
    frame.Init(false, true, {});
    frame.Activate(true);
    ASSERT_TRUE(frame.QProjects->Locate("Ident", running));
    // Puts a trigger on the table that makes the update fail in the database. The row itself is
    // present and unchanged, so this must be told with another message than a deleted or changed
    // row.
    Refuse("t_ppt_update_refused", "update", "ppt");
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditPPT>([](TFEditPPT& e) {
        e.ENaam->setText("Gewijzigd");
        e.BOK->click();
    });
    messages->Expect(ui::MessageKind::Error, TFEditPPT::kNotSaved, 1);
    EXPECT_FALSE(EditPPT().Edit(*frame.QProjects));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Value(QString("select Naam from ppt where Ident = %1").arg(running)), QStringLiteral("Loopt"));
}

// The move is tried twice on the same frame, first refused by the database and then allowed, to
// show that a refusal leaves the project in its region and the frame usable.
TEST_F(PptFrameTest, ProjectMovesToAnotherRegion) {
    TFrPPT frame;
    frame.Init(false, true, {});
    frame.Activate(true);
    ASSERT_TRUE(frame.QProjects->Locate("Ident", running));
    // Zuid is the only other region the user may see: chosen without asking.
    Refuse("t_ppt_move_refused", "update", "ppt");
    messages->Expect(ui::MessageKind::Error, QStringLiteral("Het project is niet naar de andere regio overgezet."), 1);
    frame.ProjectToRegio1Click();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Value(QString("select Regio_Id from ppt where Ident = %1").arg(running)), QStringLiteral("1"));
    // Without the trigger the same click must succeed.
    CustomerExec("drop trigger t_ppt_move_refused");
    frame.ProjectToRegio1Click();
    EXPECT_EQ(Value(QString("select Regio_Id from ppt where Ident = %1").arg(running)), QStringLiteral("2"));
    // The project stays current after the move, although its region has changed.
    EXPECT_EQ(frame.GetProjectId(), running);
}

// Three attempts on one project: declined, refused by the database, and carried out. Each must
// leave the data either complete or fully removed.
TEST_F(PptEditorTest, DeleteAsksAndTellsARefusal) {
    TFrPPT frame;
    frame.Init(false, true, {});
    frame.Activate(true);
    ASSERT_TRUE(frame.QProjects->Locate("Ident", running));
    // Answered with 7, the no of the question; Delete then returns false and no further message
    // appears.
    messages->Expect(QStringLiteral("Traject \"Loopt\" verwijderen?"), 7);
    EXPECT_FALSE(EditPPT().Delete(*frame.QProjects));
    Refuse("t_ppt_delete_refused", "delete", "ppt");
    // Answered with 6, the yes, so the delete now reaches the trigger.
    messages->Expect(QStringLiteral("Traject \"Loopt\" verwijderen?"), 6);
    messages->Expect(ui::MessageKind::Error, ppt::kNotDeleted, 1);
    EXPECT_FALSE(EditPPT().Delete(*frame.QProjects));
    // Both participants are still there, so a refusal on the project row does not leave it
    // stripped of its participants.
    EXPECT_EQ(Count("traject_deeln", QString("Traject_Id = %1").arg(running)), 2);
    CustomerExec("drop trigger t_ppt_delete_refused");
    messages->Expect(QStringLiteral("Traject \"Loopt\" verwijderen?"), 6);
    EXPECT_TRUE(EditPPT().Delete(*frame.QProjects));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("ppt", QString("Ident = %1").arg(running)), 0);
    // The delete also works through to the client's own row.
    EXPECT_EQ(Value("select pPPT from clienten where Ident = 501"), QStringLiteral("0"));
}

// --- the section and the picker ------------------------------------------------------------

TEST_F(PptFrameTest, SectionChoosesTheTabByTheLatestEnd) {
    // A project ending today in region 1, beside the one in region 2; its participant must be
    // found under the current tab.
    const int endsTodayToo = Project("Ook vandaag", today.addDays(-3), today, 1);
    struct Case {
        const char* name;
        int client;
        QList<std::pair<int, int>> participations;  // project, first responsible
        bool archive;
        int project;
    };
    CustomerExec("delete from traject_deeln");
    const QList<Case> cases{
        {"ended yesterday: archive", 501, {{endedYesterday, 11}}, true, endedYesterday},
        {"ends today: current", 501, {{endsTodayToo, 11}}, false, endsTodayToo},
        {"running wins over ended", 501, {{endedYesterday, 11}, {running, 11}}, false, running},
        {"none: current tab", 502, {}, false, 0},
    };
    // One section serves all cases, so the second case starts on the archive tab that the first
    // one chose and must switch back.
    TFrProjecten section;
    section.Init({}, true, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without participations, so those of an earlier case cannot influence
        // the tab.
        CustomerExec("delete from traject_deeln");
        for (const auto& [project, verantw] : c.participations) Participant(project, c.client, verantw);
        section.Activate(false);
        // Both frames are read again, since the participations were changed behind their backs and
        // the client is sought in the lists they hold.
        section.FrPPT1->RefreshDB();
        section.FrPPTArchief->RefreshDB();
        section.GotoClient(c.client);
        EXPECT_EQ(section.pcProject->CurrentPage(), c.archive ? section.TabArchief : section.TabProjecten);
        // Without participations there is no project to land on, so only the tab is checked.
        if (c.project) {
            EXPECT_EQ(section.GetProjectId(), c.project);
            TFrPPT* frame = c.archive ? section.FrPPTArchief : section.FrPPT1;
            EXPECT_EQ(frame->QDeeln->FieldByName("clIdent").AsInteger(), c.client);
        }
    }
    // By project key the project itself decides the tab, with no client involved.
    section.GotoProject(endedYesterday);
    EXPECT_EQ(section.pcProject->CurrentPage(), section.TabArchief);
    EXPECT_EQ(section.GetProjectId(), endedYesterday);
    section.GotoProject(running);
    EXPECT_EQ(section.pcProject->CurrentPage(), section.TabProjecten);
    EXPECT_EQ(section.GetProjectId(), running);
    section.GotoProject(987654);  // unknown: stays
    EXPECT_EQ(section.GetProjectId(), running);
}

TEST_F(PptFrameTest, PickerOffersCurrentProjectsOfTheRegion) {
    ui::ModalDriver driver;
    // Declared outside the script, because the picker is gone by the time the list is compared.
    QList<int> offered;
    driver.ExpectForm<TFSelectProject>([&](TFSelectProject& p) {
        offered = PptRows(*p.Q);
        // PptRows has moved the cursor, so the choice is made after the list was taken. A failed
        // ASSERT here leaves the script only, not the test.
        ASSERT_TRUE(p.Q->Locate("Ident", running));
        p.BOK->click();
    });
    FObj_Regio->SetIndex(1);
    QString naam;
    // The key is the return value; the name comes back through the argument.
    EXPECT_EQ(SelectProject().SelectAll(naam), running);
    EXPECT_EQ(naam, QStringLiteral("Loopt"));
    // The project that ended yesterday is missing although it is of this region, and the one that
    // ends today because it is of region 2.
    EXPECT_EQ(offered, (QList<int>{running, notMine}));
    // All regions selected: the region is asked first; cancelled, no picker and 0.
    FObj_Regio->SetIndex(0);
    // No form name is given: whichever form opens first is cancelled. Were the picker opened after
    // that, there would be no script for it.
    driver.Expect([](ui::Form& f) { f.reject(); });
    EXPECT_EQ(SelectProject().Select(1, 21), 0);
    EXPECT_EQ(driver.Pending(), 0);
}

// The picker is opened for employer 21 (type 1) and a project is added from within it. The payer
// must travel from Select into the editor, and the new row must become the picker's choice.
TEST_F(PptFrameTest, PickerMakesAProjectForTheSalesTrajectorysParty) {
    FObj_Regio->SetIndex(2);  // Zuid
    ui::ModalDriver driver;
    int made = 0;
    driver.ExpectForm<TFSelectProject>([&](TFSelectProject& p) {
        // Queued from inside the picker's script, just before the click that opens the editor on
        // top of it.
        driver.ExpectForm<TFEditPPT>([](TFEditPPT& e) {
            EXPECT_TRUE(e.rbWerkg->isChecked());
            EXPECT_EQ(e.OpdrId(), 21);
            e.ENaam->setText("Uit verkooptraject");
            e.BOK->click();
        });
        p.Toevoegen1Click();
        // After the insert the picker stands on the new row; its key is the only way to know what
        // was made.
        made = p.Q->FieldByName("Ident").AsInteger();
        p.BOK->click();
    });
    // EXPECT_EQ takes its arguments by reference, so the comparison reads the value that the
    // script gave to "made" while Select ran.
    EXPECT_EQ(SelectProject().Select(1, 21), made);
    EXPECT_EQ(Value(QString("select concat_ws('|', Naam, OpdrType, Opdr_Id, Regio_Id) from ppt where Ident = %1").arg(made)),
              QStringLiteral("Uit verkooptraject|1|21|2"));
}

}  // namespace
