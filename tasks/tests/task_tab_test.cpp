// Tests of the dossier-task tab and the task reports on MariaDB, the tab driven offscreen: badge
// counts and the region condition on seeded rows, marks and colours at their boundaries, history
// and service filters, the writes with their refusals and with a second workstation that changed
// the task meanwhile, and the reports read through their text dump.
#include "tasks/dossier_taak_afh.h"
#include "tasks/fr_taken.h"
#include "tasks/taken_def.h"
#include "tasks/taken_rep.h"

#include "core/procs/com_proc.h"
#include "core/data/rights.h"
#include "core/ui/select_medw.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using coretest::CustomerValue;

const QDate kToday = QDate::currentDate();

QString Dmy(const QDate& d) { return d.toString("dd-MM-yyyy"); }

class TaskTabTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Regions 1 and 2 are the user's, 3 is not; team 10 has no region. Employee 15 has no team.
        CustomerExec(
            "drop trigger if exists dt_refuse;"
            "delete from dossier_taken; delete from clienten; delete from teams; delete from medewerkers; delete from ppt;"
            "delete from regios; delete from groep_regios; delete from rol_rechten; delete from syslog;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'Oost');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (5, 0), (5, 1), (5, 2);"
            "insert into teams (Ident, Naam, Regio_Id, Active) values (7, 'Noordteam', 1, 1), (8, 'Zuidteam', 2, 1),"
            " (9, 'Oostteam', 3, 1), (10, 'Centraal', 0, 1), (11, 'Opgeheven', 1, 0);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Team_Id, Rol_Id) values (5, 'Vries', 'Jan', 'de', 7, 3),"
            " (11, 'Bakker', 'Piet', '', 7, 3), (12, 'Smit', 'Els', '', 8, 3), (13, 'Oosting', 'Kees', '', 9, 3),"
            " (14, 'Centen', 'Ria', '', 10, 3), (15, 'Los', 'Tom', '', 0, 3);"
            "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Regio_Id, Active) values"
            " (1, 'Jansen', '', 'Jan', 1, 1), (2, 'Berg', 'van den', 'Tom', 1, 1);"
            "insert into ppt (Ident, Naam, Regio_Id) values (40, 'Buurtproject', 1);");
        // Own tasks of Jan (5): due today, in 3, 6 and 7 days (that one planned), done, inactive.
        Task(1, "Medw_Id = 5", 0);
        Task(2, "Medw_Id = 5, Product = 6", 3);
        Task(18, "Medw_Id = 5", 6);
        Task(19, "Medw_Id = 5, Planned = 1", 7);
        Task(3, "Medw_Id = 5, Gereed = 1, GereedDatum = curdate() - interval 10 day, GereedMedw_Id = 5", -2);
        Task(20, "Medw_Id = 5, Gereed = 1, GereedDatum = curdate() - interval 30 day", -40);
        Task(4, "Medw_Id = 5, Active = 0, KoppelTaak = 1", -5);
        // Team tasks of team 7: one taken by Jan, one by nobody, one by Piet; and of other teams.
        Task(5, "Toegekend = 1, Team_Id = 7, Medw_Id = 5", -1);
        Task(6, "Toegekend = 1, Team_Id = 7", -1);
        Task(7, "Toegekend = 1, Team_Id = 7, Medw_Id = 11", 0);
        Task(8, "Toegekend = 1, Team_Id = 8", -1);
        Task(14, "Toegekend = 1, Team_Id = 9", -1);
        Task(15, "Toegekend = 1, Team_Id = 10", 0);
        // Tasks of other employees: region 1, 2, 3, region 0 and without a team.
        Task(9, "Medw_Id = 11", -3);
        Task(10, "Medw_Id = 12", -1);
        Task(11, "Medw_Id = 13", -1);
        Task(12, "Medw_Id = 14", -1);
        Task(13, "Medw_Id = 15", -1);
        // A project's own task.
        Task(21, "Client_Id = 0, Product = 4, Traject_Id = 40, Medw_Id = 5, Omschrijving = 'Projectoverleg'", 10);

        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FUser->UserData.Ident = 5;
        FUser->UserData.TeamId = 7;
        FUser->UserData.GroepId = 5;
        SetRights({});
        FSettings->FirstInit(Host());
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Reset();
        FObj_Regio->Init();
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
    }
    void TearDown() override {
        if (testsupport::TestEnv::Get().ServiceUp("mariadb")) CustomerExec("drop trigger if exists dt_refuse;");
        delete frame_;
        for (QObject** p : {reinterpret_cast<QObject**>(&FTakenDef), reinterpret_cast<QObject**>(&FEditDossierTaakAfh),
                            reinterpret_cast<QObject**>(&FShowDossierTaak), reinterpret_cast<QObject**>(&FTakenLayout),
                            reinterpret_cast<QObject**>(&FSelectMedw), reinterpret_cast<QObject**>(&FObj_Regio),
                            reinterpret_cast<QObject**>(&FCvsComProc)}) {
            delete *p;
            *p = nullptr;
        }
        CoreDbTest::TearDown();
    }
    // A task of client 1, product 0, trajectory 100, due today plus days; extra sets more columns.
    static void Task(int ident, const QString& extra, int days) {
        QMap<QString, QString> set{{"Client_Id", "1"}, {"Product", "0"}, {"Traject_Id", "100"}, {"Nr", QString::number(ident)},
                                   {"Omschrijving", QString("'Taak %1'").arg(ident)},
                                   {"Datum", QString("curdate() + interval %1 day").arg(days)}};
        for (const QString& part : extra.split(", ", Qt::SkipEmptyParts)) set[part.section(" = ", 0, 0)] = part.section(" = ", 1);
        QStringList cols;
        for (auto it = set.cbegin(); it != set.cend(); ++it) cols << it.key() + " = " + it.value();
        coretest::Databases::Get().customer->Exec(
            QString("insert into dossier_taken set Ident = %1, %2").arg(ident).arg(cols.join(", ")));
    }
    void SetRights(const QList<int>& rights) {
        CustomerExec("delete from rol_rechten");
        for (int r : rights) CustomerExec(QString("insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1)").arg(r));
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, "select Rol_Id, Rechten_Id from rol_rechten where Rol_Id = :Rol", {{"Rol", 3}});
    }
    void SelectRegion(int regioId) {
        const auto& regios = FObj_Regio->Regios();
        for (int i = 0; i < regios.size(); ++i)
            if (regios[i].Regio_Id == regioId) FObj_Regio->SetIndex(i);
        ASSERT_EQ(FObj_Regio->GetRegioId(), regioId);
    }
    TFrTaken& Frame() {
        if (!frame_) {
            frame_ = new TFrTaken;
            frame_->Init([] {}, [this](int c, int p) { dossiers_ << qMakePair(c, p); }, [this](int p) { projects_ << p; });
            frame_->resize(1200, 700);
        }
        return *frame_;
    }
    TFrTaken& Enter() {
        TFrTaken& f = Frame();
        f.Activate(false);
        f.Activate(true);
        return f;
    }
    // The list of a page as "Ident Status" items, in its order.
    QStringList Rows(TFrTaken::Page page) {
        QStringList out;
        db::Query* q = Frame().Lists[page];
        if (!q->Active()) return out;
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName("Ident").AsString() + " " + q->FieldByName("Status").AsString();
        q->First();
        return out;
    }
    bool Locate(TFrTaken::Page page, int ident) { return Frame().Lists[page]->Locate("Ident", ident); }
    void SelectRows(TFrTaken::Page page, const QList<int>& idents) {
        ui::DBGrid* grid = Frame().Grids[page];
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (idents.contains(grid->Value(row, "Ident").toInt()))
                grid->selectionModel()->select(grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static QString Col(int ident, const QString& column) {
        return CustomerValue(QString("select %1 from dossier_taken where Ident = %2").arg(column).arg(ident));
    }
    void RefuseUpdates() {
        CustomerExec("create trigger dt_refuse before update on dossier_taken for each row"
                     " signal sqlstate '45000' set message_text = 'refused'");
    }
    // The report's text dump, empty when it found no tasks.
    static QString Dump(TFTakenRep& rep, int repType, int filter, int key, int product = 0, int client = 0, bool periode = false,
                        const QDate& van = {}, const QDate& tot = {}) {
        if (!rep.Prepare(repType, filter, key, product, client, periode, van, tot)) return {};
        return rep.QuickRep().Generate()->TextDump();
    }

    // A report of the tab's page through its chooser ("Alle dossiertaken"): the preview's text.
    static QString TabReport(TFrTaken& f, TFrTaken::Page page, bool all) {
        QString dump;
        ui::ModalDriver driver;
        driver.ExpectForm<TFTakenLayout>([](TFTakenLayout& l) {
            l.RBAlle->setChecked(true);
            ui::drive::Click(l.BWeergeven);
        });
        driver.Expect("FPreview", [&dump](ui::Form& form) {
            dump = dynamic_cast<report::PreviewForm&>(form).Model().TextDump();
            form.SetModalResult(ui::mrCancel);
        });
        f.Overzichten(page, all);
        EXPECT_EQ(driver.Pending(), 0);
        return dump;
    }

    TFrTaken* frame_ = nullptr;
    QList<QPair<int, int>> dossiers_;
    QList<int> projects_;
};

// ---- badges, regions and pages ------------------------------------------------------------------

TEST_F(TaskTabTest, TheBadgesCountDueTasksAndTheRegionsOfTheirTeams) {
    SetRights({Recht::Dossiertaken});
    TFrTaken& f = Enter();
    // Own: 1 (due today) and 5 (a team task on Jan's name); team: 5, 6 and 7; so 5 twice.
    EXPECT_EQ(f.TodoTaken(5), 5);
    struct Case {
        int regio;
        std::array<int, 4> counts;
        QStringList employees;
    };
    const Case cases[] = {
        // All regions: region 0's team counts, region 3 and employee 15 without a team never.
        {0, {2, 3, 6, 5}, {"Piet Bakker", "Ria Centen", "Els Smit", "Jan de Vries"}},
        {1, {2, 3, 4, 3}, {"Piet Bakker", "Jan de Vries"}},
        {2, {2, 3, 1, 1}, {"Els Smit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regio);
        SelectRegion(c.regio);
        f.Activate(false);
        f.Activate(true);
        EXPECT_EQ(f.Counts, c.counts);
        for (int i = 0; i < TFrTaken::PageCount; ++i) EXPECT_EQ(f.PageControl->Badge(f.Pages[i]), c.counts[i]);
        f.SelectPage(TFrTaken::Medw);
        QStringList names;
        for (f.QMedw->First(); !f.QMedw->Eof(); f.QMedw->Next()) names << f.QMedw->FieldByName("LongName").AsString();
        EXPECT_EQ(names, c.employees);
        f.SelectPage(TFrTaken::Teams);
        EXPECT_EQ(f.QTeams->Locate("Ident", 10), c.regio == 0);
        EXPECT_FALSE(f.QTeams->Locate("Ident", 11));  // an inactive team
    }
    // Choosing a region on the page recomputes the counts of the two pages and reloads its list.
    SelectRegion(0);
    f.Activate(false);
    f.Activate(true);
    f.SelectPage(TFrTaken::Medw);
    int noord = -1;
    for (int i = 0; i < FObj_Regio->Regios().size(); ++i)
        if (FObj_Regio->Regios()[i].Regio_Id == 1) noord = i;
    f.ChooseRegion(TFrTaken::Medw, noord);
    EXPECT_EQ(f.RegioId, 1);
    EXPECT_EQ(f.Counts[TFrTaken::Medw], 4);
    EXPECT_EQ(f.QMedw->RecordCount(), 2);
}

TEST_F(TaskTabTest, WithoutATeamNoTeamTaskIsSeenCountedOrReported) {
    // A broken row: a team task of team 0. Team 0 is no team, never "every task without one".
    Task(17, "Toegekend = 1, Team_Id = 0", -1);
    FUser->UserData.TeamId = 0;
    TFrTaken& f = Enter();
    EXPECT_EQ(f.Counts[TFrTaken::Team], 0);
    EXPECT_EQ(f.TodoTaken(5), 2);
    f.SelectPage(TFrTaken::Team);
    EXPECT_TRUE(Rows(TFrTaken::Team).isEmpty());
    // The own-team report finds nothing, and is never the all-teams report.
    messages->Expect(TFTakenRep::NothingFound, 1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFTakenLayout>([](TFTakenLayout& l) { ui::drive::Click(l.BWeergeven); });
    f.Overzichten(TFrTaken::Team);
    TFTakenRep rep;
    EXPECT_TRUE(Dump(rep, 1, 2, TFTakenRep::NoTeam).isEmpty());
}

TEST_F(TaskTabTest, WithoutRight59OnlyTheOwnPagesShow) {
    struct Case {
        QList<int> rights;
        bool all;
    };
    SelectRegion(0);
    for (const Case& c : {Case{{}, false}, Case{{Recht::Dossiertaken}, true}}) {
        SetRights(c.rights);
        delete frame_;
        frame_ = nullptr;
        TFrTaken& f = Enter();
        EXPECT_TRUE(f.PageControl->PageVisible(f.Pages[TFrTaken::Own]));
        EXPECT_TRUE(f.PageControl->PageVisible(f.Pages[TFrTaken::Team]));
        EXPECT_EQ(f.PageControl->PageVisible(f.Pages[TFrTaken::Medw]), c.all);
        EXPECT_EQ(f.PageControl->PageVisible(f.Pages[TFrTaken::Teams]), c.all);
        // The hidden pages' counts are still taken.
        EXPECT_EQ(f.Counts[TFrTaken::Medw], 6);
    }
}

// ---- lists, marks and colours -------------------------------------------------------------------

TEST_F(TaskTabTest, MarksAndColoursAtTheirBoundaries) {
    TFrTaken& f = Enter();
    EXPECT_EQ(Rows(TFrTaken::Own), (QStringList{"5 [?]", "1 [-]", "2 [-]", "18 [-]", "19 [-]", "21 [-]", "4 [X]"}));
    ui::DBGrid* grid = f.Grids[TFrTaken::Own];
    // A selected row has a background of its own.
    grid->clearSelection();
    const int datum = grid->ColumnOfField("Datum");
    const int text = grid->ColumnOfField("Omschrijving");
    auto color = [&](int ident, int column, int role) {
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->Value(row, "Ident").toInt() == ident) return grid->model()->data(grid->model()->index(row, column), role).value<QColor>();
        return QColor();
    };
    struct Case {
        int ident;
        QColor text;
        QColor datumBack;  // invalid: none
    };
    const Case cases[] = {
        {5, QColor(255, 81, 81), {}},    // overdue
        {1, QColor(255, 81, 81), {}},    // due today
        {18, QColor(186, 160, 16), {}},  // in 6 days
        {19, QColor(13, 83, 134), QColor(179, 216, 247)},  // in 7 days, planned
        {4, QColor(128, 128, 128), {}},  // inactive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(color(c.ident, text, Qt::ForegroundRole), c.text);
        EXPECT_EQ(color(c.ident, datum, Qt::BackgroundRole), c.datumBack);
    }
    // The project task names its project; a client task its client.
    ASSERT_TRUE(Locate(TFrTaken::Own, 21));
    EXPECT_EQ(f.Lists[TFrTaken::Own]->FieldByName("clName").AsString(), "Buurtproject");
    ASSERT_TRUE(Locate(TFrTaken::Own, 1));
    EXPECT_EQ(f.Lists[TFrTaken::Own]->FieldByName("clName").AsString(), "Jansen, Jan");
    f.SelectPage(TFrTaken::Team);
    EXPECT_EQ(Rows(TFrTaken::Team), (QStringList{"5 [?]", "6 [?]", "7 [-]"}));
    ASSERT_TRUE(Locate(TFrTaken::Team, 7));
    EXPECT_EQ(f.Lists[TFrTaken::Team]->FieldByName("StrWie").AsString(), "Team: Noordteam / Piet Bakker");
    messages->Expect(TFrTaken::InfoText, 1);
    f.Informatie();
}

TEST_F(TaskTabTest, HistoryListsOnlyTasksCompletedSinceTheDate) {
    TFrTaken& f = Enter();
    f.SetHistory(TFrTaken::Own, true, kToday.addDays(-20));
    EXPECT_EQ(Rows(TFrTaken::Own), QStringList{"3 [V]"});
    ASSERT_TRUE(Locate(TFrTaken::Own, 3));
    EXPECT_EQ(f.Lists[TFrTaken::Own]->FieldByName("StrGereed").AsString(), Dmy(kToday.addDays(-10)));
    f.SetHistory(TFrTaken::Own, true, kToday.addDays(-10));
    EXPECT_EQ(Rows(TFrTaken::Own), QStringList{"3 [V]"});
    f.SetHistory(TFrTaken::Own, true, kToday.addDays(-9));
    EXPECT_TRUE(Rows(TFrTaken::Own).isEmpty());
    f.SetHistory(TFrTaken::Own, false, kToday.addDays(-9));
    EXPECT_EQ(Rows(TFrTaken::Own).size(), 7);
}

TEST_F(TaskTabTest, TheServiceBoxesFilterTheCurrentList) {
    TFrTaken& f = Enter();
    f.BSelectNone->click();
    EXPECT_TRUE(Rows(TFrTaken::Own).isEmpty());
    EXPECT_EQ(f.Grids[TFrTaken::Own]->model()->rowCount(), 0);
    // OMD (6) comes second in the boxes.
    ASSERT_EQ(TFrTaken::ServiceOrder()[1], 6);
    f.ServiceBoxes[1]->click();
    EXPECT_EQ(Rows(TFrTaken::Own), QStringList{"2 [-]"});
    // The boxes hold for the next page too.
    f.SelectPage(TFrTaken::Team);
    EXPECT_TRUE(Rows(TFrTaken::Team).isEmpty());
    f.BSelectAll->click();
    EXPECT_EQ(Rows(TFrTaken::Team).size(), 3);
}

// ---- the writes ---------------------------------------------------------------------------------

TEST_F(TaskTabTest, ReturningATaskToTheTeam) {
    TFrTaken& f = Enter();
    // A task given to Jan himself is no team task: a warning and no change.
    ASSERT_TRUE(Locate(TFrTaken::Own, 1));
    messages->Expect(TFrTaken::NotTeamTask, 1);
    f.TerugNaarTeam();
    EXPECT_EQ(Col(1, "Medw_Id"), "5");
    // Refused by the database: told, nothing changed.
    ASSERT_TRUE(Locate(TFrTaken::Own, 5));
    RefuseUpdates();
    messages->Expect("De wijzigingen zijn niet opgeslagen.", 1);
    f.TerugNaarTeam();
    EXPECT_EQ(Col(5, "Medw_Id"), "5");
    CustomerExec("drop trigger dt_refuse");
    f.TerugNaarTeam();
    EXPECT_EQ(Col(5, "Medw_Id"), "0");
    EXPECT_FALSE(Rows(TFrTaken::Own).contains("5 [?]"));
    EXPECT_EQ(f.Counts[TFrTaken::Own], 1);
    EXPECT_EQ(f.TodoTaken(5), 4);
}

TEST_F(TaskTabTest, TeamTasksAreTakenAndHandedOnForEverySelectedRow) {
    TFrTaken& f = Enter();
    f.SelectPage(TFrTaken::Team);
    SelectRows(TFrTaken::Team, {6, 7});
    f.OpMijnNaam(TFrTaken::Team);
    EXPECT_EQ(Col(6, "Medw_Id") + Col(7, "Medw_Id"), "55");
    EXPECT_TRUE(f.Grids[TFrTaken::Team]->SelectedRows().isEmpty());
    // Handed to Piet, chosen among the team's members.
    SelectRows(TFrTaken::Team, {5, 6});
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelectMedw>([](TFSelectMedw& s) {
        EXPECT_TRUE(s.Q->Locate("Ident", 11));
        EXPECT_FALSE(s.Q->Locate("Ident", 12));  // of another team
        s.Q->Locate("Ident", 11);
        ui::drive::Click(s.BOK);
    });
    f.OpNaamTeamlid(TFrTaken::Team);
    EXPECT_EQ(Col(5, "Medw_Id") + Col(6, "Medw_Id"), "1111");
    // Cancelling the choice changes nothing.
    ASSERT_TRUE(Locate(TFrTaken::Team, 7));
    driver.ExpectForm<TFSelectMedw>([](TFSelectMedw& s) { ui::drive::Click(s.BNOK); });
    f.OpNaamTeamlid(TFrTaken::Team);
    EXPECT_EQ(Col(7, "Medw_Id"), "5");
    SelectRows(TFrTaken::Team, {5, 6, 7});
    f.TerugAanTeam(TFrTaken::Team);
    EXPECT_EQ(Col(5, "Medw_Id") + Col(6, "Medw_Id") + Col(7, "Medw_Id"), "000");
    EXPECT_EQ(f.Counts[TFrTaken::Own], 1);
}

TEST_F(TaskTabTest, ATaskAnotherWorkstationTookMeanwhileStaysItsOwn) {
    TFrTaken& f = Enter();
    f.SelectPage(TFrTaken::Team);
    SelectRows(TFrTaken::Team, {6, 7});
    // Meanwhile another workstation puts task 6 on Piet's name.
    CustomerExec("update dossier_taken set Medw_Id = 11 where Ident = 6");
    messages->Expect(TFrTaken::ChangedMeanwhile, 1);
    f.OpMijnNaam(TFrTaken::Team);
    EXPECT_EQ(Col(6, "Medw_Id"), "11");
    EXPECT_EQ(Col(7, "Medw_Id"), "5");
    // The list shows what is stored now.
    ASSERT_TRUE(Locate(TFrTaken::Team, 6));
    EXPECT_EQ(f.Lists[TFrTaken::Team]->FieldByName("Medw_Id").AsInteger(), 11);

    // On the own page: the planned mark, and completing a task handed back meanwhile.
    f.SelectPage(TFrTaken::Own);
    ASSERT_TRUE(Locate(TFrTaken::Own, 18));
    f.UpdateMenu(TFrTaken::Own);
    EXPECT_EQ(f.ActGepland->text(), "Zet dossiertaak op \"is gepland\"");
    CustomerExec("update dossier_taken set Planned = 1 where Ident = 18");
    messages->Expect(TFrTaken::ChangedMeanwhile, 1);
    f.ZetGepland(TFrTaken::Own);
    EXPECT_EQ(Col(18, "Planned"), "1");
    ASSERT_TRUE(Locate(TFrTaken::Own, 18));
    f.UpdateMenu(TFrTaken::Own);
    EXPECT_EQ(f.ActGepland->text(), "Zet dossiertaak op \"is niet gepland\"");
    f.ZetGepland(TFrTaken::Own);
    EXPECT_EQ(Col(18, "Planned"), "0");

    ASSERT_TRUE(Locate(TFrTaken::Own, 5));
    CustomerExec("update dossier_taken set Medw_Id = 0 where Ident = 5");
    messages->Expect(TFrTaken::ChangedMeanwhile, 1);
    f.Afhandelen(TFrTaken::Own);  // no dialog: the driver would fail on one
    EXPECT_EQ(Col(5, "Gereed"), "0");
}

TEST_F(TaskTabTest, CompletingATaskStoresItAndRecomputesTheTrajectory) {
    TFrTaken& f = Enter();
    ASSERT_TRUE(Locate(TFrTaken::Own, 1));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditDossierTaakAfh>([](TFEditDossierTaakAfh& d) {
        d.CGereed->click();
        ui::drive::Click(d.BOK);
    });
    f.Afhandelen(TFrTaken::Own);
    EXPECT_EQ(Col(1, "concat(Gereed, GereedMedw_Id)"), "15");
    // Task 4 waited for it and is active now, and overdue.
    EXPECT_EQ(Rows(TFrTaken::Own), (QStringList{"4 [?]", "5 [?]", "2 [-]", "18 [-]", "19 [-]", "21 [-]"}));
    EXPECT_EQ(f.Counts[TFrTaken::Own], 2);
    // Refused: the dialog's own refusal message, the task stays open.
    ASSERT_TRUE(Locate(TFrTaken::Own, 18));
    RefuseUpdates();
    messages->AnswerAll(1);
    driver.ExpectForm<TFEditDossierTaakAfh>([](TFEditDossierTaakAfh& d) {
        d.CGereed->click();
        ui::drive::Click(d.BOK);
    });
    f.Afhandelen(TFrTaken::Own);
    EXPECT_EQ(Col(18, "Gereed"), "0");
    ASSERT_FALSE(messages->Shown().isEmpty());
    EXPECT_EQ(messages->Shown().last().text, "De wijzigingen zijn niet opgeslagen.");
}

TEST_F(TaskTabTest, PerEmployeeAndPerTeamPagesNarrowTheirListInMemory) {
    SetRights({Recht::Dossiertaken});
    TFrTaken& f = Enter();
    f.SelectPage(TFrTaken::Medw);
    ASSERT_TRUE(f.QMedw->Locate("Ident", 11));
    EXPECT_EQ(Rows(TFrTaken::Medw), (QStringList{"9 [?]", "7 [-]"}));
    ASSERT_TRUE(f.QMedw->Locate("Ident", 12));
    EXPECT_EQ(Rows(TFrTaken::Medw), QStringList{"10 [?]"});
    // Without right 61 no task of another is completed or planned from here.
    f.UpdateMenu(TFrTaken::Medw);
    EXPECT_FALSE(f.ActAfhandelenMedw->isVisible());
    f.ZetGepland(TFrTaken::Medw);
    EXPECT_EQ(Col(10, "Planned"), "0");

    f.SelectPage(TFrTaken::Teams);
    ASSERT_TRUE(f.QTeams->Locate("Ident", 8));
    EXPECT_EQ(Rows(TFrTaken::Teams), QStringList{"8 [?]"});
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelectMedw>([](TFSelectMedw& s) {
        EXPECT_TRUE(s.Q->Locate("Ident", 12));
        ui::drive::Click(s.BOK);
    });
    f.OpNaamTeamlid(TFrTaken::Teams);
    EXPECT_EQ(Col(8, "Medw_Id"), "12");
    f.TerugAanTeam(TFrTaken::Teams);
    EXPECT_EQ(Col(8, "Medw_Id"), "0");
}

// The per-employee page shows the chosen employee's tasks of the services checked: both hold as
// the other changes.
TEST_F(TaskTabTest, ThePerEmployeePageNarrowsToTheEmployeeAndTheServicesChecked) {
    Task(22, "Medw_Id = 11, Product = 6", 2);
    SetRights({Recht::Dossiertaken});
    TFrTaken& f = Enter();
    f.SelectPage(TFrTaken::Medw);
    const auto idents = [&f] {
        QStringList out;
        db::Query* q = f.Lists[TFrTaken::Medw];
        if (!q->Active()) return out;
        for (q->First(); !q->Eof(); q->Next()) out << q->FieldByName("Ident").AsString();
        return out;
    };
    ASSERT_TRUE(f.QMedw->Locate("Ident", 11));
    EXPECT_EQ(idents(), (QStringList{"9", "7", "22"}));
    f.BSelectNone->click();
    EXPECT_TRUE(idents().isEmpty());
    // OMD (6) comes second in the boxes.
    f.ServiceBoxes[1]->click();
    EXPECT_EQ(idents(), QStringList{"22"});
    ASSERT_TRUE(f.QMedw->Locate("Ident", 12));
    EXPECT_TRUE(idents().isEmpty());
    f.BSelectAll->click();
    EXPECT_EQ(idents(), QStringList{"10"});
    ASSERT_TRUE(f.QMedw->Locate("Ident", 11));
    EXPECT_EQ(idents(), (QStringList{"9", "7", "22"}));
    EXPECT_EQ(f.Grids[TFrTaken::Medw]->model()->rowCount(), 3);
}

TEST_F(TaskTabTest, NavigationGoesToTheDossierOrTheProject) {
    TFrTaken& f = Enter();
    ASSERT_TRUE(Locate(TFrTaken::Own, 21));
    f.Navigeer(TFrTaken::Own);
    ASSERT_TRUE(Locate(TFrTaken::Own, 2));
    f.Navigeer(TFrTaken::Own);
    EXPECT_EQ(projects_, QList<int>{40});
    EXPECT_EQ(dossiers_, (QList<QPair<int, int>>{{1, 6}}));
    // An empty list goes nowhere.
    f.BSelectNone->click();
    f.Navigeer(TFrTaken::Own);
    EXPECT_EQ(projects_.size() + dossiers_.size(), 2);
}

// ---- the reports --------------------------------------------------------------------------------

TEST_F(TaskTabTest, ReportsPerEmployeeAndPerTeam) {
    TFTakenRep rep;
    // Overdue leaves out the task due today; open keeps the inactive one.
    const QString overdue = Dump(rep, 0, 1, 5);
    SCOPED_TRACE(overdue.toStdString());
    EXPECT_TRUE(overdue.contains("Verlopen dossiertaken van Jan de Vries"));
    EXPECT_TRUE(overdue.contains("[?] | " + Dmy(kToday.addDays(-1)) + " | "));
    EXPECT_FALSE(overdue.contains("| Taak 1 |"));
    // Per employee the "Toegekend aan" column is left out.
    EXPECT_TRUE(overdue.contains("Status | Datum | Dienst | Cliënt | Dossiertaak\n"));
    const QString open = Dump(rep, 0, 0, 5);
    EXPECT_TRUE(open.contains("[X] | " + Dmy(kToday.addDays(-5)) + " | "));
    EXPECT_TRUE(open.contains("Taak 1"));
    EXPECT_FALSE(open.contains("Taak 3\n"));
    EXPECT_FALSE(open.contains("Toegekend aan:"));
    // A project's own task names the project.
    EXPECT_TRUE(open.contains("| Buurtproject | Projectoverleg"));

    // Every employee, grouped by employee in the order of their surname.
    const QString all = Dump(rep, 0, 2, 0);
    EXPECT_TRUE(all.startsWith("=== page 1 of"));
    const QStringList groups = [&] {
        QStringList g;
        for (const QString& line : all.split('\n'))
            if (line.startsWith("Toegekend aan: ")) g << line.mid(15);
        return g;
    }();
    EXPECT_EQ(groups, (QStringList{"Piet Bakker", "Ria Centen", "Tom Los", "Kees Oosting", "Els Smit", "Jan de Vries"}));
    EXPECT_TRUE(all.contains(Dmy(kToday.addDays(-10)) + " | gereed gemeld door Jan de Vries"));

    // Every team: team tasks only, grouped by team; one team without the group line.
    const QString teams = Dump(rep, 1, 0, 0);
    EXPECT_TRUE(teams.contains("Open dossiertaken per team"));
    QStringList teamGroups;
    for (const QString& line : teams.split('\n'))
        if (line.startsWith("Toegekend aan: ")) teamGroups << line.mid(15);
    EXPECT_EQ(teamGroups, (QStringList{"Centraal", "Noordteam", "Oostteam", "Zuidteam"}));
    EXPECT_FALSE(teams.contains("Taak 9"));
    const QString noord = Dump(rep, 1, 0, 7);
    EXPECT_TRUE(noord.contains("Open dossiertaken van team Noordteam"));
    EXPECT_TRUE(noord.contains("| Taak 7 | Piet Bakker"));
    EXPECT_FALSE(noord.contains("Toegekend aan:"));
    EXPECT_FALSE(noord.contains("Taak 8"));
}

TEST_F(TaskTabTest, TheReportsOfThePagesPerEmployeeAndPerTeamKeepToTheUsersRegions) {
    // A task of Piet (region 1) for a client of region 3, which the user lacks.
    CustomerExec("insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Regio_Id, Active) values"
                 " (3, 'Oosterhuis', '', 'Olga', 3, 1)");
    Task(22, "Medw_Id = 11, Client_Id = 3, Omschrijving = 'Taak van Oost'", -2);
    SetRights({Recht::Dossiertaken});
    const auto groups = [](const QString& dump) {
        QStringList g;
        for (const QString& line : dump.split('\n'))
            if (line.startsWith("Toegekend aan: ")) g << line.mid(15);
        return g;
    };
    const auto report = [this](TFrTaken& f, TFrTaken::Page page, bool all) { return TabReport(f, page, all); };
    struct Case {
        int regio;
        QStringList employees, teams;
    };
    const Case cases[] = {
        {0, {"Piet Bakker", "Ria Centen", "Els Smit", "Jan de Vries"}, {"Centraal", "Noordteam", "Zuidteam"}},
        {1, {"Piet Bakker", "Jan de Vries"}, {"Noordteam"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regio);
        SelectRegion(c.regio);
        TFrTaken& f = Enter();
        EXPECT_EQ(f.Counts[TFrTaken::Medw], c.regio == 0 ? 6 : 4) << "the client's region counts";
        f.SelectPage(TFrTaken::Medw);
        ASSERT_TRUE(f.QMedw->Locate("Ident", 11));
        EXPECT_EQ(Rows(TFrTaken::Medw), (QStringList{"9 [?]", "7 [-]"}));

        const QString employees = report(f, TFrTaken::Medw, true);
        EXPECT_EQ(groups(employees), c.employees) << employees.toStdString();
        for (const char* absent : {"Oosterhuis", "Taak van Oost", "Taak 11", "Taak 13"})
            EXPECT_FALSE(employees.contains(absent)) << absent;
        const QString piet = report(f, TFrTaken::Medw, false);
        EXPECT_TRUE(piet.contains("Dossiertaken van Piet Bakker"));
        EXPECT_TRUE(piet.contains("Taak 9"));
        EXPECT_FALSE(piet.contains("Taak van Oost"));

        f.SelectPage(TFrTaken::Teams);
        const QString teams = report(f, TFrTaken::Teams, true);
        EXPECT_EQ(groups(teams), c.teams) << teams.toStdString();
        EXPECT_FALSE(teams.contains("Taak 14"));
    }
}

// Every page of the tab, its badge and its report keep to the clients of the user's regions:
// per page a task of a client of region 2 (the user's) and one of region 3 (not), both due.
TEST_F(TaskTabTest, EveryPageItsBadgeAndItsReportLeaveOutTheClientsOfOtherRegions) {
    CustomerExec("insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam, Regio_Id, Active) values"
                 " (3, 'Oosterhuis', '', 'Olga', 3, 1), (4, 'Zuidema', '', 'Zus', 2, 1)");
    SetRights({Recht::Dossiertaken});
    struct Case {
        TFrTaken::Page page;
        const char* who;  // the task's columns
        int narrow;       // the employee or team the page is narrowed to (0: none)
    };
    const Case cases[] = {
        {TFrTaken::Own, "Medw_Id = 5", 0},
        {TFrTaken::Team, "Toegekend = 1, Team_Id = 7", 0},
        {TFrTaken::Medw, "Medw_Id = 12", 12},
        {TFrTaken::Teams, "Toegekend = 1, Team_Id = 8", 8},
    };
    int ident = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.page));
        const int in = ident++, out = ident++;
        Task(in, QString("%1, Client_Id = 4, Omschrijving = 'Binnen %2'").arg(c.who).arg(in), -1);
        const std::array<int, 4> before = Enter().Counts;
        Task(out, QString("%1, Client_Id = 3, Omschrijving = 'Buiten %2'").arg(c.who).arg(out), -1);
        for (int regio : {0, 2}) {
            SCOPED_TRACE(regio);
            SelectRegion(regio);
            TFrTaken& f = Enter();
            if (regio == 0) EXPECT_EQ(f.Counts, before) << "a task of another region's client counts nowhere";
            f.SelectPage(c.page);
            if (c.narrow) ASSERT_TRUE((c.page == TFrTaken::Medw ? f.QMedw : f.QTeams)->Locate("Ident", c.narrow));
            // Employee 12 and team 8 are of region 2; the own and team pages show the user's
            // tasks whichever region is chosen.
            const QStringList rows = Rows(c.page);
            EXPECT_TRUE(rows.contains(QString("%1 [?]").arg(in))) << rows.join(", ").toStdString();
            EXPECT_FALSE(rows.contains(QString("%1 [?]").arg(out))) << rows.join(", ").toStdString();
            const QString dump = TabReport(f, c.page, false);
            EXPECT_TRUE(dump.contains(QString("Binnen %1").arg(in))) << dump.toStdString();
            EXPECT_FALSE(dump.contains(QString("Buiten %1").arg(out))) << dump.toStdString();
            EXPECT_FALSE(dump.contains("Oosterhuis"));
        }
        SelectRegion(0);
    }
}

TEST_F(TaskTabTest, ThePeriodLimitsOnlyWhenSwitchedOn) {
    TFTakenRep rep;
    const QDate van = kToday.addDays(5), tot = kToday.addDays(7);
    const QString off = Dump(rep, 0, 0, 5, 0, 0, false, van, tot);
    EXPECT_TRUE(off.contains("Taak 1\n") || off.contains("| Taak 1 "));
    EXPECT_FALSE(off.contains("(van "));
    const QString on = Dump(rep, 0, 0, 5, 0, 0, true, van, tot);
    EXPECT_TRUE(on.contains("Open dossiertaken van Jan de Vries (van " + Dmy(van) + " t/m " + Dmy(tot) + ")"));
    EXPECT_TRUE(on.contains("Taak 18"));
    EXPECT_TRUE(on.contains("Taak 19"));  // both ends belong to the period
    EXPECT_FALSE(on.contains("Taak 1 ") || on.contains("Taak 1\n"));
    EXPECT_FALSE(on.contains("Projectoverleg"));
    // Nothing in the period: the message and no preview.
    messages->Expect(TFTakenRep::NothingFound, 1);
    EXPECT_FALSE(rep.PrintAlleMedw(5, true, kToday.addDays(100), kToday.addDays(110)));
}

TEST_F(TaskTabTest, AListThatCannotBeReadIsNotReportedAsEmpty) {
    TFTakenRep rep;
    CustomerExec("alter table dossier_taken rename column Omschrijving to Omschrijving_weg;");
    messages->Expect(TFTakenRep::ReadFailed, 1);
    const bool shown = rep.PrintOpenMedw(5, false, QDate(), QDate());
    CustomerExec("alter table dossier_taken rename column Omschrijving_weg to Omschrijving;");
    EXPECT_FALSE(shown);
}

TEST_F(TaskTabTest, TrajectoryReportsAndThePseudoTrajectoryOfOneClient) {
    // Unbound OZL tasks (trajectory 0) of two clients.
    Task(30, "Traject_Id = 0, Medw_Id = 5, Omschrijving = 'Los van Jansen'", 2);
    Task(31, "Traject_Id = 0, Client_Id = 2, Medw_Id = 5, Omschrijving = 'Los van Berg'", 2);
    TFTakenRep rep;
    const QString berg = Dump(rep, 2, 0, 0, 0, 2);
    SCOPED_TRACE(berg.toStdString());
    EXPECT_TRUE(berg.contains("Open " + TFCvsComProc::ProductToStr(0) + "_dossiertaken van cliënt Berg, van den, Tom"));
    EXPECT_TRUE(berg.contains("Los van Berg"));
    EXPECT_FALSE(berg.contains("Los van Jansen"));
    // Per trajectory: no service or client column, the task number in the status.
    EXPECT_TRUE(berg.contains("Status | Datum | Dossiertaak | Toegekend aan\n"));
    EXPECT_TRUE(berg.contains("31: [-] | "));

    const QString project = Dump(rep, 2, 2, 40, 4, 0);
    EXPECT_TRUE(project.contains(TFCvsComProc::ProductToStr(4) + "_dossiertaken van project Buurtproject Ref.nr.: 40"));
    EXPECT_TRUE(project.contains("Projectoverleg | Jan de Vries"));
    const QString overdue = Dump(rep, 2, 1, 100, 0, 1);
    EXPECT_TRUE(overdue.contains("Verlopen " + TFCvsComProc::ProductToStr(0) + "_dossiertaken van cliënt Jansen, Jan"));
    EXPECT_FALSE(overdue.contains("1: [-]"));  // due today is not overdue
}

TEST_F(TaskTabTest, TheChooserPrintsTheChosenVariant) {
    ui::ModalDriver driver;
    QString dump;
    driver.ExpectForm<TFTakenLayout>([](TFTakenLayout& l) {
        l.RBVerlopen->setChecked(true);
        ui::drive::Click(l.BWeergeven);
    });
    driver.Expect("FPreview", [&dump](ui::Form& form) {
        dump = dynamic_cast<report::PreviewForm&>(form).Model().TextDump();
        form.SetModalResult(ui::mrCancel);
    });
    TakenLayout().OverzichtenTeam(7);
    EXPECT_TRUE(dump.contains("Verlopen dossiertaken van team Noordteam"));
    EXPECT_TRUE(dump.contains("Taak 6"));
    EXPECT_FALSE(dump.contains("Taak 7"));
    // Cancelled: nothing printed; the choice stays for the next call.
    driver.ExpectForm<TFTakenLayout>([](TFTakenLayout& l) {
        EXPECT_TRUE(l.RBVerlopen->isChecked());
        ui::drive::Click(l.BAnnuleren);
    });
    TakenLayout().OverzichtenMedw(5);
}

}  // namespace
