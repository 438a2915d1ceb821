// Tests of the general-trajectory dossier on MariaDB: who may see the client (and the notice the
// others get), the host's client functions, the main commissioner written when the dossier is
// left, and the offer to create a trajectory on the page "Ondersteuning".
#include "trajectories/general/tests/general_fixture.h"

#include "trajectories/general/fr_alg_dienst.h"
#include "trajectories/general/fr_alg_traject.h"
#include "trajectories/general/fr_alg_traject_geg.h"
#include "trajectories/general/fr_alg_trajecten.h"

#include "clients/dossier/client_dossier.h"
#include "core/data/user.h"
#include "hours/fr_logboek.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tab_pager.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace generaltest;

// Adds nothing to the shared fixture and only gives the dossier tests their own group name. Client
// in these tests is number 501, the one the SQL texts name directly.
class AlgDienstTest : public GeneralTest {};

// Runs every case through a fresh dossier: set the client's row, become the user, start, then
// check the page shown. For example, user 7 of team 6 meets a client with Team2_Id 5 and holds no
// rights, so Start returns false and the confidential notice appears.
TEST_F(AlgDienstTest, AccessDecision) {
    // Expected for each refused case whose own notice is left empty; only the client that is gone
    // brings another text.
    const QString refused = "Deze informatie is vertrouwelijk. De 1st verantwoordelijke is Anna Aalders.";
    struct Case {
        const char* name;
        int user;
        QList<int> rights;
        int regio, team;
        const char* row;  // set on the client's alg row
        int client;
        bool access;
        const char* notice;
    } cases[] = {
        {"the first responsible", 11, {}, 0, 0, "", Client, true, ""},
        {"the fourth responsible", 7, {}, 0, 0, "Verantw4_Id = 7", Client, true, ""},
        {"a substitute", 7, {}, 0, 0, "Vervanger3 = 7", Client, true, ""},
        {"the team", 7, {}, 0, 5, "Team2_Id = 5", Client, true, ""},
        {"another team", 7, {}, 0, 6, "Team2_Id = 5", Client, false, ""},
        {"right 54: every client", 7, {54}, 2, 0, "", Client, true, ""},
        {"right 68 in the client's region", 7, {68}, 1, 0, "", Client, true, ""},
        {"right 68 in another region", 7, {68}, 2, 0, "", Client, false, ""},
        {"right 68 without a region", 7, {68}, 0, 0, "", Client, false, ""},
        {"no relation", 7, {}, 0, 0, "", Client, false, ""},
        {"a client that is gone", 11, {54}, 0, 0, "", 999, false, "Cliënt gegevens niet gevonden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case. Without it Verantw4_Id = 7 from the second case would go on
        // giving user 7 access in the cases that expect a refusal.
        CustomerExec("update alg set Verantw4_Id = 0, Vervanger3 = 0, Team2_Id = 0 where Client_Id = 501");
        if (*c.row) CustomerExec(QString("update alg set %1 where Client_Id = 501").arg(QLatin1String(c.row)));
        FUser->UserData.Ident = c.user;
        FUser->UserData.RegioId = c.regio;
        FUser->UserData.TeamId = c.team;
        Rights(std::initializer_list<int>{});
        if (!c.rights.isEmpty()) {
            // Replaces the rights query by constants: rights {54} become "select 40 as Rechten_Id
            // union select 54". The first select gives the union its column name, so it must stay
            // in front.
            QStringList parts{"select 40 as Rechten_Id"};
            for (int r : c.rights) parts << QString("select %1").arg(r);
            FData->SetSQL(*FUser->QRolRecht, parts.join(" union "));
        }
        TFrAlgDienst dienst;
        QList<bool> functies;
        int stopped = 0;
        // The second callback records every report on the client functions. Init already reports
        // false before any client is known, and each Start adds its own answer, which is why the
        // check after Start looks at the last entry.
        dienst.Init([&stopped] { ++stopped; }, [&functies](bool on) { functies << on; });
        EXPECT_EQ(functies, QList<bool>{false});
        EXPECT_EQ(dienst.Start(c.client), c.access);
        EXPECT_EQ(functies.last(), c.access);
        // The frames are created on the first Start, also when access is refused; the count must
        // still be 1 after the second Start below.
        EXPECT_EQ(dienst.SubFrameCreations(), 1);
        if (c.access) {
            EXPECT_EQ(dienst.ActivePage(), dienst.TabLogging) << "a user with access starts on the hours";
            ASSERT_NE(dienst.FrLogboek1, nullptr);
            EXPECT_TRUE(dienst.FrLogboek1->Started);
        } else {
            EXPECT_EQ(dienst.ActivePage(), dienst.TabVertrouwelijk);
            EXPECT_EQ(dienst.LVertrouwelijk->text(), *c.notice ? QString::fromUtf8(c.notice) : refused);
            // All tabs are disabled on a refusal, so the notice cannot be bypassed by choosing
            // another page.
            for (int i = 0; i < dienst.pcDienst->count(); ++i) EXPECT_FALSE(dienst.pcDienst->isTabEnabled(i)) << i;
            // A click on the notice asks the host to leave the client.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            // sendEvent delivers the click before it returns, so the counter can be checked
            // without running the event loop.
            QCoreApplication::sendEvent(dienst.LVertrouwelijk, &release);
            EXPECT_EQ(stopped, 1);
        }
        // A later start reuses the frames.
        dienst.Stop();
        dienst.Start(c.client);
        EXPECT_EQ(dienst.SubFrameCreations(), 1);
        dienst.Stop();
    }
}

// Compares the tooltips of the visible tabs from left to right, so adding, hiding or moving a page
// changes the expected list. User 11 is the first responsible and therefore gets in.
TEST_F(AlgDienstTest, PagesInTheirOrderWithTheirHints) {
    FUser->UserData.Ident = 11;
    TFrAlgDienst dienst;
    dienst.Init([] {}, [](bool) {});
    ASSERT_TRUE(dienst.Start(Client));
    QStringList hints;
    for (int i = 0; i < dienst.pcDienst->count(); ++i)
        if (dienst.pcDienst->isTabVisible(i)) hints << dienst.pcDienst->tabToolTip(i);
    EXPECT_EQ(hints, (QStringList{"Verantwoordelijke", "Trajecten", "Ondersteuning", "Urenregistratie", "Documenten",
                                  "Werkgever", "Incidenten"}));
    // These pointers are filled by the registered page functions, so they also show that the host
    // was recognised as a TFrAlgDienst, although neither page has been selected yet.
    EXPECT_NE(dienst.FrAlgTrajecten1, nullptr);
    EXPECT_NE(dienst.FrAlgTraject1, nullptr);
    dienst.Stop();
}

// The main commissioner is written on Stop, hence the value is read only after it. In the first
// case the trajectories end 2 months ago, in 4 months and in 1 month; the one in 4 months belongs
// to commissioner 32, so 0 becomes 32. In the second case the latest one has commissioner 0, which
// must not overwrite the 31 already there.
TEST_F(AlgDienstTest, LeavingWritesTheCommissionerOfTheLatestEndDate) {
    FUser->UserData.Ident = 11;
    struct Case {
        const char* name;
        QList<std::pair<int, int>> trajects;  // (months from today of the end, commissioner)
        int mainBefore, mainAfter;
    } cases[] = {
        {"the latest end date wins", {{-2, 31}, {4, 32}, {1, 31}}, 0, 32},
        {"the latest has no commissioner: unchanged", {{-2, 31}, {4, 0}}, 31, 31},
        {"no trajectories: unchanged", {}, 31, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the trajectories of the previous case, whose end dates would otherwise compete
        // with the new ones.
        CustomerExec(QString("delete from algtraject; update alg set Main_Opdr_Id = %1").arg(c.mainBefore));
        // Each trajectory lasts six months: an end of 4 means from two months ago to four months
        // ahead.
        for (const auto& [months, opdr] : c.trajects)
            Traject(today.addMonths(months - 6), today.addMonths(months), 3, 1, opdr);
        TFrAlgDienst dienst;
        dienst.Init([] {}, [](bool) {});
        ASSERT_TRUE(dienst.Start(Client));
        dienst.Stop();
        EXPECT_EQ(Value("select Main_Opdr_Id from alg where Client_Id = 501").toInt(), c.mainAfter);
    }
}

TEST_F(AlgDienstTest, OndersteuningOffersATrajectoryToAClientWithoutOne) {
    FUser->UserData.Ident = 11;
    // The commissioner that the accepted offer further down has to copy into the new trajectory.
    CustomerExec("update alg set Main_Opdr_Id = 32");
    TFrAlgDienst dienst;
    dienst.Init([] {}, [](bool) {});
    ASSERT_TRUE(dienst.Start(Client));
    const QString offer = "Er is voor deze client geen traject aanwezig. Wil je een traject aanmaken? ";

    // Declined: nothing is made and the list is shown.
    messages->Expect(offer, 7);
    dienst.SelectTab(dienst.TabTraject());
    // Runs the zero timer that brings the list forward; until then the dossier is still on the
    // page that asked.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("algtraject"), 0);
    EXPECT_EQ(dienst.ActivePage(), dienst.TabTrajecten());
    ASSERT_NE(dienst.FrAlgTrajecten1, nullptr);
    EXPECT_TRUE(dienst.FrAlgTrajecten1->QTrajecten->Active());

    // Accepted: from today to today plus three months under the main commissioner.
    messages->Expect(offer, 6);
    // The declined offer left the dossier on the list, so selecting the tab enters the page anew
    // and the question returns.
    dienst.SelectTab(dienst.TabTraject());
    QCoreApplication::processEvents();
    EXPECT_EQ(messages->Pending(), 0);
    // One string checks the four columns together. The end date follows QDate::addMonths, which
    // stops at the last day of a shorter month: from 30 November the end is the last day of
    // February.
    EXPECT_EQ(Value("select concat_ws('|', Client_Id, BeginDate, EndDate, Opdr_Id) from algtraject"),
              QString("501|%1|%2|32").arg(Iso(today), Iso(today.addMonths(3))));
    EXPECT_EQ(dienst.ActivePage(), dienst.TabTraject());
    ASSERT_NE(dienst.FrAlgTraject1, nullptr);
    EXPECT_TRUE(dienst.FrAlgTraject1->Started);
    EXPECT_EQ(dienst.FrAlgTraject1->FrAlgTrajectGeg1->EBegin->date(), today);
    const int id = Value("select Ident from algtraject").toInt();
    // Exactly one line: the declined offer must have left nothing in the history.
    EXPECT_EQ(History(), QStringList{QString("Traject (Ref.nr.: %1) toegevoegd.").arg(id)});
    dienst.Stop();
}

// Goes through the complete client dossier instead of a bare TFrAlgDienst. The cast yields null
// unless the member made for product 7 is this service's frame, and navigating to the client with
// that product must end on the same page index.
TEST_F(AlgDienstTest, TheClientDossierHostsTheRegisteredFrame) {
    FUser->UserData.Ident = 11;
    Traject(today.addMonths(-1), today.addMonths(2));
    TFrClientDossier dossier;
    dossier.Init([] {});
    const int page = TFrClientDossier::ProductPage(7);
    ASSERT_NE(qobject_cast<TFrAlgDienst*>(dossier.Member(page)), nullptr);
    ASSERT_TRUE(dossier.NavToClientDossier(Client, 7));
    EXPECT_EQ(dossier.ActivePage(), page);
    dossier.Stop();
}

}  // namespace
