// Tests of the project participants on MariaDB: adding an existing or new client (twice, refused,
// cancelled), moving a participant with its hours, report and own documents (a colliding foreign
// document stays; a project already joined is refused; a refusal rolls all back), removing one
// (the last participation clears pPPT, the report stays, other hours stay, the cursor), the active
// flag, the participant dossier's access notice and its report page.
#include "trajectories/projects/tests/projects_fixture.h"

#include "clients/lists/select_client.h"
#include "clients/record/edit_client.h"
#include "core/data/data_module.h"
#include "core/ui/edit_hist.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"
#include "trajectories/projects/fr_ppt.h"
#include "trajectories/projects/fr_ppt_dienst.h"
#include "trajectories/projects/ppt_deeln.h"
#include "trajectories/projects/ppt_rapport.h"
#include "trajectories/projects/ppt_rules.h"
#include "invoicing/fact_credit.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

using namespace projecttest;
namespace drive = ui::drive;

// Runs the participant actions of the project frame, the participant dossier and
// ppt::RemoveParticipant against the database and checks the rows they leave. SetUp empties the
// history and document tables and makes two projects, alfa and beta, that run from 30 days ago to
// 30 days ahead; Open brings a frame to one of them. Messages and forms are answered in advance,
// so each expectation has to stand before the click that raises it. Refusals come from database
// triggers set through Refuse. TearDown puts back the shared project picker and deletes the shared
// forms.
class PptDeelnTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        // A fatal failure or a skip in the base's SetUp returns only from that function, so this
        // one has to stop by itself before it touches the database.
        if (HasFatalFailure() || IsSkipped()) return;
        CustomerExec("delete from clienthistory; delete from documenten");
        alfa = Project("Alfa", today.addDays(-30), today.addDays(30), 1);
        beta = Project("Beta", today.addDays(-30), today.addDays(30), 1);
        savedTarget_ = TFrPPT::SelectTargetProject;
    }
    void TearDown() override {
        // The picker is a static member and outlives the test. The move test installs a lambda
        // that refers to one of its local variables, which must not stay behind for the next test.
        TFrPPT::SelectTargetProject = savedTarget_;
        // Deleting a null pointer does nothing, so this also suits tests that opened none of these
        // forms. The pointers are cleared so that a later test can't reach a deleted form.
        delete FSelectClient;
        FSelectClient = nullptr;
        delete FEditClient;
        FEditClient = nullptr;
        delete FEditHist;
        FEditHist = nullptr;
        ProjectTest::TearDown();
    }
    // The assertion returns only from this helper; callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. With client left at 0 only the project
    // matters.
    void Open(TFrPPT& frame, int project, int client = 0) {
        frame.Init(false, true, {});
        frame.Activate(true);
        frame.GotoClient(project, client);
        ASSERT_EQ(frame.GetProjectId(), project);
    }
    static QString Where(int client, int project) { return QString("Client_Id = %1 and Traject_Id = %2").arg(client).arg(project); }
    // What master refers to goes with masterType: the tests pass a project's id with 13 and a
    // registration's id with 14. Client 0 makes a document that belongs to no participant.
    int Doc(int client, int master, int masterType, int source) {
        CustomerExec(QString("insert into documenten (Client_Id, MasterId, MasterType, Source, Detail, DocName, Datum) values"
                             " (%1, %2, %3, %4, 5, 'doc.pdf', '%5')")
                         .arg(client)
                         .arg(master)
                         .arg(masterType)
                         .arg(source)
                         .arg(Iso(today)));
        // The highest Ident is the row just inserted as long as idents rise and nothing else
        // inserts documents in between.
        return Value("select max(Ident) from documenten").toInt();
    }
    int alfa = 0, beta = 0;

private:
    std::function<int(int)> savedTarget_;
};

TEST_F(PptDeelnTest, AnExistingClientJoinsOnceAndARefusalChangesNothing) {
    CustomerExec("insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, Active, pPPT) values (504, 'Noor', 'Zand', 1, 1, 0)");
    TFrPPT frame;
    ASSERT_NO_FATAL_FAILURE(Open(frame, alfa));
    struct Case {
        const char* name;
        int client;
        std::function<void()> meanwhile;
        QString told;
        int participations;  // of the client in Alfa afterwards
        int pPPT;
    };
    // The cases share one frame and one database. The refusal stands last because its trigger
    // stays on traject_deeln and would also refuse the insert of a case after it.
    const Case cases[] = {
        {"joins", 502, {}, {}, 1, 1},
        {"another workstation added it while the picker was open", 501,
         [this] {
             Participant(alfa, 501, 7);
             // Put at 0 although the participation exists, so that the 0 expected afterwards shows
             // that the refused add left the client's mark alone.
             CustomerExec("update clienten set pPPT = 0 where Ident = 501");
         }, ppt::kAlreadyAdded, 1, 0},
        {"the database refuses", 504, [this] { Refuse("t_deeln_ins", "insert", "traject_deeln"); }, ppt::kDeelnNotSaved, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ModalDriver driver;
        // Runs while the picker is open: the client is located first, then the other workstation's
        // change is made, then OK is clicked. The change therefore falls between the choice and
        // the moment the frame stores it.
        driver.ExpectForm<TFSelectClient>([&c](TFSelectClient& s) {
            ASSERT_TRUE(s.QClients->Locate("Ident", c.client));
            if (c.meanwhile) c.meanwhile();
            drive::Click(s.BOK);
        });
        if (!c.told.isEmpty()) messages->Expect(ui::MessageKind::Error, c.told, ui::mrOk);
        frame.Selecteerclient1Click();
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Count("traject_deeln", Where(c.client, alfa)), c.participations);
        EXPECT_EQ(Value(QString("select pPPT from clienten where Ident = %1").arg(c.client)).toInt(), c.pPPT);
    }
    // The one added is the current participant, with the user as first responsible.
    frame.GotoClient(alfa, 502);
    EXPECT_EQ(frame.ParticipantId(), 502);
    EXPECT_EQ(Value(QString("select Verantw1_Id from traject_deeln where %1").arg(Where(502, alfa))), "7");
}

TEST_F(PptDeelnTest, ACancelledClientEditorLeavesNeitherClientNorParticipation) {
    TFrPPT frame;
    ASSERT_NO_FATAL_FAILURE(Open(frame, alfa));
    // Counted beforehand because the fixture may bring its own clients and participations. The
    // history can be compared with 0 below, since SetUp emptied it.
    const int clients = Count("clienten"), participations = Count("traject_deeln");
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditClient>([](TFEditClient& f) { drive::Click(f.BNOK); });
    frame.ClientToevoegenClick();
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(Count("clienten"), clients);
    EXPECT_EQ(Count("traject_deeln"), participations);
    EXPECT_EQ(Count("clienthistory"), 0);
}

TEST_F(PptDeelnTest, AMoveTakesTheParticipantsOwnHoursReportAndDocuments) {
    const int gamma = Project("Gamma", today.addDays(-30), today.addDays(30), 1);
    Participant(alfa, 501, 11);
    Participant(alfa, 502, 11);
    Participant(gamma, 502, 11);
    // One registration of the moving client, one of another participant and one of the project
    // itself (client 0), all in Alfa on the same day. Only the first may follow the move.
    const int own = Hours(alfa, 501, today, 440), other = Hours(alfa, 502, today, 60), project = Hours(alfa, 0, today, 30);
    CustomerExec(QString("insert into profiel (Project_Id, Client_Id, Start_Datum) values (%1, 501, '%2'), (%1, 502, '%2')")
                     .arg(alfa)
                     .arg(Iso(today)));
    // ownDoc is the one that must move. foreignDoc has the same client and master id but another
    // MasterType and Source; projectDoc has the same master id and MasterType but client 0. A move
    // that looked at the master id alone would take all three.
    const int ownDoc = Doc(501, alfa, 13, 0);
    const int foreignDoc = Doc(501, alfa, 15, 5);  // an action-log document with the same keys
    const int projectDoc = Doc(0, alfa, 13, 5);
    int target = beta;
    // Captures target by reference, so the cases further down change the picker's answer by
    // assigning to target. The picker is expected to be asked for the region of the project being
    // left, here 1.
    TFrPPT::SelectTargetProject = [&target](int regio) {
        EXPECT_EQ(regio, 1);
        return target;
    };
    TFrPPT frame;
    ASSERT_NO_FATAL_FAILURE(Open(frame, alfa, 501));
    frame.Deelnemernaaranderprojectoverplaatsen1Click();
    EXPECT_EQ(Count("traject_deeln", Where(501, beta)), 1);
    EXPECT_EQ(Count("traject_deeln", Where(501, alfa)), 0);
    auto sourceOf = [](int log) { return Value(QString("select Source_Id from logboek where Ident = %1").arg(log)).toInt(); };
    auto masterOf = [](int doc) { return Value(QString("select MasterId from documenten where Ident = %1").arg(doc)).toInt(); };
    EXPECT_EQ(sourceOf(own), beta);
    EXPECT_EQ(sourceOf(other), alfa);
    EXPECT_EQ(sourceOf(project), alfa);
    EXPECT_EQ(Value("select Project_Id from profiel where Client_Id = 501").toInt(), beta);
    EXPECT_EQ(Value("select Project_Id from profiel where Client_Id = 502").toInt(), alfa);
    EXPECT_EQ(masterOf(ownDoc), beta);
    EXPECT_EQ(masterOf(foreignDoc), alfa);
    EXPECT_EQ(masterOf(projectDoc), alfa);
    // Category and text are joined so that one comparison checks both. The comparison is exact,
    // including the two spaces after the first "project".
    EXPECT_EQ(Value("select concat(Cat, '|', Omschrijving) from clienthistory where Client_Id = 501"),
              QString("4|Client verplaatst van project  (Ref.nr.: %1) naar project (Ref.nr.: %2).").arg(alfa).arg(beta));
    // The participant now shows under the target.
    EXPECT_EQ(frame.GetProjectId(), beta);
    EXPECT_EQ(frame.ParticipantId(), 501);

    // Into a project the client takes part in already, and a refused step: nothing moves.
    struct Case {
        const char* name;
        int to;
        std::function<void()> breakIt;
        QString told;
    };
    const Case cases[] = {
        {"already joined", gamma, {}, ppt::kAlreadyAdded},
        {"the participation's update refused", beta, [this] { Refuse("t_deeln_upd", "update", "traject_deeln"); }, ppt::kDeelnNotSaved},
    };
    // Client 502 is in Alfa and Gamma but not in Beta. The first case therefore meets an existing
    // participation, while in the second only the trigger stands in the way. Hours, report,
    // participation and history are checked after both, so a move that was half done would show.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.breakIt) c.breakIt();
        target = c.to;
        // The first move left the frame on Beta, so it has to return to Alfa before the
        // participant can be moved from there.
        frame.GotoClient(alfa, 502);
        ASSERT_EQ(frame.ParticipantId(), 502);
        messages->Expect(ui::MessageKind::Error, c.told, ui::mrOk);
        frame.Deelnemernaaranderprojectoverplaatsen1Click();
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(sourceOf(other), alfa);
        EXPECT_EQ(Value("select Project_Id from profiel where Client_Id = 502").toInt(), alfa);
        EXPECT_EQ(Count("traject_deeln", Where(502, alfa)), 1);
        EXPECT_EQ(Count("clienthistory", "Client_Id = 502"), 0);
    }
}

TEST_F(PptDeelnTest, RemovingKeepsReportsAndOtherHoursAndTheCursorOnTheLastRow) {
    Participant(alfa, 501, 11);
    Participant(alfa, 502, 11);
    Participant(beta, 501, 11);
    // Of these four only h502a belongs to both Alfa and client 502. The others differ in client,
    // in project and client, or have client 0, and must survive the first removal.
    const int h501a = Hours(alfa, 501, today, 440), h501b = Hours(beta, 501, today, 60), h502a = Hours(alfa, 502, today, 20),
              h0 = Hours(alfa, 0, today, 30);
    CustomerExec(QString("insert into profiel (Project_Id, Client_Id, Start_Datum) values (%1, 502, '%2')").arg(alfa).arg(Iso(today)));
    TFrPPT frame;
    ASSERT_NO_FATAL_FAILURE(Open(frame, alfa, 502));
    const QString ask = QStringLiteral("Deelnemer \"Vries\"  verwijderen van het project");
    // "Nee" and a refusal change nothing.
    messages->Expect(ui::MessageKind::Confirmation, ask, ui::mrNo);
    frame.DeelnVerwijderenClick();
    // Refuses the deletion of hours rather than of the participation. That the participation is
    // still there afterwards shows that the removal holds as a whole or not at all.
    Refuse("t_log_del", "delete", "logboek");
    messages->Expect(ui::MessageKind::Confirmation, ask, ui::mrYes).Expect(ui::MessageKind::Error, ppt::kDeelnNotSaved, ui::mrOk);
    frame.DeelnVerwijderenClick();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("traject_deeln", Where(502, alfa)), 1);
    EXPECT_EQ(Count("logboek", QString("Ident = %1").arg(h502a)), 1);
    // The trigger would also refuse the removal that follows, which has to delete h502a.
    CustomerExec("drop trigger t_log_del");

    messages->Expect(ui::MessageKind::Confirmation, ask, ui::mrYes);
    frame.DeelnVerwijderenClick();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("traject_deeln", "Client_Id = 502"), 0);
    EXPECT_EQ(Value("select pPPT from clienten where Ident = 502"), "0");
    // The report row stays although this was the client's last participation and pPPT is cleared.
    // The rules in ppt_rules.h describe a different outcome for deleting a whole project.
    EXPECT_EQ(Count("profiel", "Client_Id = 502"), 1);
    EXPECT_EQ(Ids("select Ident from logboek"), (QList<int>{h501a, h501b, h0}));
    EXPECT_EQ(Value("select Omschrijving from clienthistory where Client_Id = 502"),
              QString::fromUtf8("Cliënt is verwijderd uit de dienst 'Project' (Project: Alfa)."));
    // The removed row was the last: the cursor is on the new last row.
    EXPECT_EQ(frame.ParticipantId(), 501);
    EXPECT_EQ(frame.LCount->text(), QStringLiteral("Aantal Deelnemers: 1"));

    // A client still in another project keeps pPPT.
    messages->Expect(ui::MessageKind::Confirmation, QStringLiteral("Deelnemer \"Klant\"  verwijderen van het project"), ui::mrYes);
    // Client 501 leaves Alfa but is still in Beta: h501a goes, while h501b and the project's own
    // h0 stay.
    frame.DeelnVerwijderenClick();
    EXPECT_EQ(Value("select pPPT from clienten where Ident = 501"), "1");
    EXPECT_EQ(Ids("select Ident from logboek"), (QList<int>{h501b, h0}));
}

// The participant's invoiced registrations (7:20 and 3:10 at 33,33 on the project's invoice)
// stay without the project, also once that invoice is credited: the invoice and its credit name
// them. The others go, their documents into the recycle bin (their portal shares gone); a kept
// registration's document stays where it is.
TEST_F(PptDeelnTest, RemovingKeepsInvoicedHoursAndPutsTheOthersDocumentsInTheRecycleBin) {
    const QDate van = today.addDays(-20), tot = today.addDays(-1);
    for (bool credited : {false, true}) {
        SCOPED_TRACE(credited ? "credited" : "invoiced");
        // Both rounds use the same database, so the second starts by clearing what the first left.
        // Only the project "Werkplaats" is removed by name; alfa and beta stay.
        CustomerExec("delete from factuur; delete from factreg; delete from fact_log; delete from logboek; delete from documenten;"
                     "delete from cp_rechten; delete from traject_deeln; delete from ppt where Naam = 'Werkplaats'");
        const int p = Project("Werkplaats", today.addDays(-30), today.addDays(30), 1, 0, 31, 1, "33.33");
        Participant(p, 502);
        // Dated on the first and second day of the invoiced period, so PlanInvoice counts both:
        // 440 + 190 = 630 minutes, or 10:30.
        const int a = Hours(p, 502, van, 440), b = Hours(p, 502, van.addDays(1), 190);
        const MadeFactuur made = ppt::MakeInvoice(*FData, ppt::PlanInvoice(*FData, p, true, van, tot));
        ASSERT_GT(made.Ident, 0);
        // One link for each registration counted. Without this check, hours that missed the
        // invoice would only show up later as an unexplained deletion.
        ASSERT_EQ(Count("fact_log", QString("Fact_Id = %1").arg(made.Ident)), 2);
        if (credited) MakeCreditFactuur(made.Ident);
        // Made after the invoice and dated today, while the period ends yesterday, so it is linked
        // to no invoice and is the one registration the removal must delete.
        const int open = Hours(p, 502, today, 20);
        const int kept = Doc(502, a, 14, 0), gone = Doc(502, open, 14, 0);
        CustomerExec(QString("insert into cp_rechten (Item, Client_Id, Item_Id) values (0, 502, %1), (0, 502, %2)").arg(kept).arg(gone));
        const int rel = Value(QString("select Ident from traject_deeln where %1").arg(Where(502, p))).toInt();

        // Calls the rule directly, without the frame, so no confirmation is asked. It takes the
        // ident of the participation row as well as the client and the project.
        EXPECT_EQ(ppt::RemoveParticipant(*FData, rel, 502, p, "Werkplaats"), ppt::DeelnResult::Done);
        EXPECT_EQ(Ids("select Ident from logboek order by Ident"), (QList<int>{a, b}));
        // Both kept registrations lose their project. The order in which group_concat joins them
        // doesn't matter, as the values are equal.
        EXPECT_EQ(Value("select group_concat(Source_Id) from logboek"), "0,0");
        EXPECT_EQ(Value("select count(*) from fact_log fl left join logboek l on l.Ident = fl.Log_Id where l.Ident is null"), "0")
            << "no link names a gone registration";
        // The comparison with curdate() yields 1 when it holds, so "1|1" means marked as deleted
        // and dated today. The row itself must still exist for this to return anything.
        EXPECT_EQ(Value(QString("select concat(Deleted, '|', DelDate = curdate()) from documenten where Ident = %1").arg(gone)),
                  "1|1");
        EXPECT_EQ(Value(QString("select Deleted from documenten where Ident = %1").arg(kept)), "0");
        EXPECT_EQ(Ids("select Item_Id Ident from cp_rechten"), (QList<int>{kept}));
    }
}

TEST_F(PptDeelnTest, TheActiveFlag) {
    Participant(alfa, 501, 11);
    TFrPPT frame;
    ASSERT_NO_FATAL_FAILURE(Open(frame, alfa, 501));
    // The check marks are set when the menu pops up, so the handler has to run before they are
    // read, and again after a change.
    frame.PopupMenu2Popup();
    EXPECT_TRUE(frame.Actief1->isChecked());
    // The argument is the wanted state, not a toggle. The table stores 0, while the frame's query
    // gives the same field as text.
    frame.Actief1Click(false);
    EXPECT_EQ(Value(QString("select Actief from traject_deeln where %1").arg(Where(501, alfa))), "0");
    EXPECT_EQ(frame.QDeeln->FieldByName("Actief").AsString(), QString::fromUtf8("Beëindigd"));
    frame.PopupMenu2Popup();
    EXPECT_TRUE(frame.NietActief1->isChecked());
    // The flag is 0 at this point, so finding 0 after the refused switch to active shows that
    // nothing was written.
    Refuse("t_deeln_upd2", "update", "traject_deeln");
    messages->Expect(ui::MessageKind::Error, ppt::kDeelnNotSaved, ui::mrOk);
    frame.Actief1Click(true);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Value(QString("select Actief from traject_deeln where %1").arg(Where(501, alfa))), "0");
}

TEST_F(PptDeelnTest, TheDossierShowsTheNoticeOrTheHoursAndMakesTheReportRowOnce) {
    ASSERT_NO_FATAL_FAILURE(Rights({}));
    // With the empty rights list, access turns on the first responsible. Here that is 11, not the
    // user (7), so the dossier shows its notice; the update further down makes it 7 and the same
    // Start succeeds.
    Participant(alfa, 501, 11);
    QList<QPair<int, int>> functies;
    int stopped = 0;
    TFrPPTDienst dossier;
    dossier.show();
    dossier.Init(false, [&stopped] { ++stopped; }, [&functies](int c, int p) { functies << qMakePair(c, p); });
    EXPECT_FALSE(dossier.BReturn->isHidden());
    EXPECT_FALSE(dossier.Start(alfa, 501));
    EXPECT_EQ(dossier.ActivePage(), dossier.TabVertrouwelijk);
    EXPECT_EQ(dossier.LVertrouwelijk->text(), QStringLiteral("Deze informatie is vertrouwelijk. De 1st verantwoordelijke is ") +
                                                  Value("select concat_ws(' ', Roepnaam, NaamTV, Naam) from medewerkers where Ident = 11") + ".");
    // The callback reports client 0 when access is refused and 501 once the dossier opens. After
    // Stop it reports 0 again, each time with the project.
    EXPECT_EQ(functies.last(), qMakePair(0, alfa));
    EXPECT_EQ(Count("profiel"), 0);

    CustomerExec(QString("update traject_deeln set Verantw1_Id = 7 where %1").arg(Where(501, alfa)));
    EXPECT_TRUE(dossier.Start(alfa, 501));
    EXPECT_EQ(dossier.ActivePage(), dossier.TabLogging);
    EXPECT_EQ(functies.last(), qMakePair(501, alfa));
    // The report page makes the row once, dated today; what is typed is saved when it is left.
    dossier.SelectTab(dossier.TabOndersteuning);
    ASSERT_NE(dossier.FrPPT_Rapport1, nullptr);
    // Enters the report page a second time; the count of 1 below shows that the existing row is
    // used again.
    dossier.ReselectActiveTab();
    EXPECT_EQ(Count("profiel", QString("Project_Id = %1 and Client_Id = 501").arg(alfa)), 1);
    EXPECT_EQ(Value("select Start_Datum from profiel"), Iso(today));
    auto* memo = dossier.FrPPT_Rapport1->findChild<ui::DBMemo*>("mStart_Situatie");
    ASSERT_NE(memo, nullptr);
    drive::Type(memo, "Gaat goed");
    // Nothing is saved explicitly after typing: Stop must write the memo's text before it returns
    // true.
    ASSERT_TRUE(dossier.Stop());
    EXPECT_EQ(Value("select Start_Situatie from profiel"), "Gaat goed");
    EXPECT_EQ(functies.last(), qMakePair(0, alfa));

    // A client that is gone.
    CustomerExec("delete from clienten where Ident = 501");
    EXPECT_FALSE(dossier.Start(alfa, 501));
    EXPECT_EQ(dossier.LVertrouwelijk->text(), QString::fromUtf8("Cliënt gegevens niet gevonden."));
    // Neither the refused starts nor Stop may call this callback. The return button is not pressed
    // in this test.
    EXPECT_EQ(stopped, 0);
}

TEST_F(PptDeelnTest, TheParticipantPageOpensAndReturns) {
    Participant(alfa, 501, 7);
    TFrPPT frame;
    ASSERT_NO_FATAL_FAILURE(Open(frame, alfa, 501));
    // Opening the page must also start the dossier inside it, and returning must stop it again;
    // both ways back are checked for this.
    frame.OpenParticipant();
    EXPECT_TRUE(frame.ParticipantPageShown());
    EXPECT_TRUE(frame.FrPPTDienst1->Started);
    EXPECT_EQ(frame.LClient->text(), QStringLiteral("Klant, Kees"));
    // ClientInfo: the project list frame's own header returns; the dossier shows no return button.
    EXPECT_TRUE(frame.FrPPTDienst1->BReturn->isHidden());
    frame.BTerug->click();
    EXPECT_FALSE(frame.ParticipantPageShown());
    EXPECT_FALSE(frame.FrPPTDienst1->Started);

    // Inside a client dossier: no participant header; the dossier's "Projecten" returns.
    TFrPPT inDossier;
    // Open passes true as the second argument, this call false. The frame then hides its own
    // header, so the dossier's return button has to be available instead.
    inDossier.Init(false, false, {});
    inDossier.Activate(true);
    inDossier.GotoClient(alfa, 501);
    inDossier.OpenParticipant();
    EXPECT_TRUE(inDossier.PHeader->isHidden());
    EXPECT_FALSE(inDossier.FrPPTDienst1->BReturn->isHidden());
    inDossier.FrPPTDienst1->BReturn->click();
    EXPECT_FALSE(inDossier.ParticipantPageShown());
    EXPECT_FALSE(inDossier.FrPPTDienst1->Started);
}

}  // namespace
