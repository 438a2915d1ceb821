// Tests of the accessible regions, the region filter, the region picker, the region repairs and
// the region access checks.
#include "core/procs/progress.h"
#include "core/procs/select_regio.h"
#include "core/tests/region_fixture.h"
#include "core/data/toegang.h"
#include "platform/ui/modal_driver.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

using namespace regiontest;
using coretest::Count;

// Holds the two globals the code under test reaches by name, FObj_Regio and FSelectRegio, for the
// length of one test. A test adds its rows, logs an employee in with InitAs, calls the region
// object and then compares the database with short text forms from Slots, Tasks and History. Those
// helpers read the tables directly, so they show what was really stored and not what the object
// still holds in memory.
class RegionsTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The ASSERT leaves only this SetUp when the fixture cannot be built, so the two objects
        // below are then not made. A derived SetUp must check for that itself before it uses them.
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        // Long names for the history lines: first name, infix and surname.
        CustomerExec("update medewerkers set Roepnaam = Naam, NaamTV = 'van', Naam = 'Dijk' where Ident in (6, 7);"
                     "update medewerkers set Roepnaam = Naam, Naam = 'Smit' where Ident = 9;");
        FObj_Regio = new TFObj_Regio;
        FSelectRegio = new TFSelectRegio;
    }
    void TearDown() override {
        // Both pointers are globals that outlive the test object, so each is cleared after its
        // delete. Otherwise the base TearDown or the next test could meet a dangling pointer.
        delete FSelectRegio;
        FSelectRegio = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        RegionTest::TearDown();
    }

    // The login comes first because the regions depend on who is logged in. Tests call this again
    // to switch user, and also after changing regios or groep_regios, so that the lists are built
    // from the new rows.
    void InitAs(int medwId) {
        LoginAs(medwId);
        FObj_Regio->Reset();
        FObj_Regio->Init();
    }

    // Clients in every region, listed through the region filter of the selection.
    QList<int> Listed() {
        // RegioFilter returns text that starts with " and ", so it needs a condition before it.
        // The column passed in must carry the alias used in this statement, here cl.
        return Ids("select cl.Ident from clienten cl where cl.Active = 1" + FObj_Regio->RegioFilter("cl.Regio_Id"));
    }

    // The slots of a row as "V1/L1 V2/L2 ... | Verv1" for comparisons.
    static QString Slots(const QString& table, int ident) {
        // Every slot is printed, so an empty one reads "0/0" and the position in the text is the
        // slot number. concat gives NULL when one of its parts is NULL and concat_ws skips NULLs,
        // so a slot with a NULL in it would drop out of the text and shift the rest.
        return Value(QString("select concat_ws(' ', concat(Verantw1_Id, '/', Load1), concat(Verantw2_Id, '/', Load2),"
                             " concat(Verantw3_Id, '/', Load3), concat(Verantw4_Id, '/', Load4),"
                             " concat(Verantw5_Id, '/', Load5), '|', Vervanger) from %1 where Ident = %2")
                         .arg(table)
                         .arg(ident));
    }
    static QString Tasks(int clientId) {
        // Each task reads Ident:Medw_Id/Toegekend/verantwNr/Team_Id. AddTask leaves 1/3/20 behind
        // the employee whoever that is, so "2:7/1/3/20" is an untouched task, while a task that a
        // repair has handled ends in 0/1/0.
        return Value(QString("select group_concat(concat(Ident, ':', Medw_Id, '/', Toegekend, '/', verantwNr, '/', "
                             "Team_Id) order by Ident separator ' ') from dossier_taken where Client_Id = %1")
                         .arg(clientId));
    }
    static QStringList History(int clientId) {
        // The doubled backslash reaches the server as \n, which it turns into a line feed between
        // entries. An entry that holds a line break of its own uses \r, so it stays in one piece
        // when the text is split.
        const QString all = Value(QString("select group_concat(concat(Cat, '|', Omschrijving, '|', Opmerking) "
                                          "order by Ident separator '\\n') from clienthistory where Client_Id = %1")
                                      .arg(clientId));
        // Splitting an empty text would give a list with one empty string, which would not equal
        // the empty list a test expects for no history.
        return all.isEmpty() ? QStringList() : all.split('\n');
    }
};

// One user with the answers the region object must give. A selectedId of 0 stands for the row for
// all regions and -1 for no selection. regioLong is filled only when the selection covers several
// regions by name, so it is empty for a user with one region.
struct AccessibleCase {
    const char* name;
    int user;
    QStringList regios;  // the list texts in order
    int selectedId;
    QString sql;  // GetSQL("cl.Regio_Id")
    QString regioLong;
};

TEST_F(RegionsTest, AccessibleRegionsFollowTheAccessGroup) {
    const QString all = TFObj_Regio::AllRegios;
    const QList<AccessibleCase> cases{
        {"two regions", Anna, {"Noord", "Zuid"}, Noord, "(cl.Regio_Id=1 or cl.Regio_Id=2)", "Noord & Zuid"},
        {"group with all regions together", Eva, {all, "Noord", "Zuid", "Oost"}, 0,
         "(cl.Regio_Id=1 or cl.Regio_Id=2 or cl.Regio_Id=3)", "Noord & Zuid & Oost"},
        {"one region", Cees, {"Zuid"}, Zuid, "(cl.Regio_Id=2)", ""},
        {"group without regions", Dirk, {}, -1, "false", ""},
        {"no user", 0, {}, -1, "false", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InitAs(c.user);
        QStringList texts;
        // Fill returns the index of the selected row: the first one after a fresh Init, or -1 when
        // the list is empty.
        EXPECT_EQ(FObj_Regio->Fill(texts), c.regios.isEmpty() ? -1 : 0);
        EXPECT_EQ(texts, c.regios);
        EXPECT_EQ(FObj_Regio->GetRegioId(), c.selectedId);
        // A user without regions gets the condition "false" and not an empty text, so a statement
        // that includes it returns no rows where it would otherwise return all of them.
        EXPECT_EQ(FObj_Regio->GetSQL("cl.Regio_Id"), c.sql);
        EXPECT_EQ(FObj_Regio->GetRegioLong(), c.regioLong);
        // This holds even for Dirk and for no user, because it tells whether the organisation has
        // several regions and says nothing about the user's access. The administrator test below
        // gets false once one region is left.
        EXPECT_TRUE(FObj_Regio->RegiosExists());
    }
}

TEST_F(RegionsTest, AdministratorSeesEveryRegionOnlyWhenThereAreSeveral) {
    ASSERT_NO_FATAL_FAILURE(StartOn("beheer"));
    CustomerExec("insert into medewerkers (Ident, Naam, Gebruiker, Groep_Id, Team_Id, Rol_Id) values "
                 "(1, 'Beheer', 'beheer', 14, 0, 30)");
    // Group 14 holds Zuid alone, so a list with all three regions and the row for all can only
    // come from the administrator account.
    InitAs(1);
    ASSERT_TRUE(FUser->IsAdmin());
    QStringList texts;
    FObj_Regio->Fill(texts);
    EXPECT_EQ(texts, QStringList({TFObj_Regio::AllRegios, "Noord", "Zuid", "Oost"}));
    EXPECT_EQ(FObj_Regio->GetSQL("Regio_Id"), "(Regio_Id=1 or Regio_Id=2 or Regio_Id=3)");

    // A single region: the administrator's own group decides, without the row for all.
    CustomerExec("delete from regios where Ident <> 2");
    // Zuid is the one region left and also the one in group 14, so the administrator still has an
    // entry. The new Init is needed to build the list from the reduced table.
    InitAs(1);
    FObj_Regio->Fill(texts);
    EXPECT_FALSE(FObj_Regio->RegiosExists());
    EXPECT_EQ(texts, QStringList({"Zuid"}));
    EXPECT_EQ(FObj_Regio->GetRegioLong(), "");
}

TEST_F(RegionsTest, RegionFilterListsTheSelectedOrAllAccessibleRegions) {
    AddClient(101, Noord);
    AddClient(102, Zuid);
    AddClient(103, Oost);
    AddClient(104, 0);
    InitAs(Eva);
    // The first number in the pattern is the selected region id. With 0 selected, 0=0 holds and
    // the whole list of accessible regions counts. With Zuid selected, only the comparison of the
    // column with 2 is left, which is why just client 102 is listed further down.
    EXPECT_EQ(FObj_Regio->RegioFilter("cl.Regio_Id"),
              " and ((0=0 and (cl.Regio_Id=1 or cl.Regio_Id=2 or cl.Regio_Id=3)) or (cl.Regio_Id=0))");
    // With all accessible regions selected the idiom's second branch also lists region 0.
    EXPECT_EQ(Listed(), QList<int>({101, 102, 103, 104}));
    int changed = 0;
    FObj_Regio->OnSelectionChanged = [&] { ++changed; };
    // The index counts the row for all regions: 0 is that row, 1 is Noord and 2 is Zuid. For a
    // user without that row the same index would point elsewhere.
    FObj_Regio->SetIndex(2);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(FObj_Regio->GetRegio(), "Zuid");
    EXPECT_EQ(FObj_Regio->GetRegioLong(), "Zuid");
    EXPECT_EQ(Listed(), QList<int>({102}));

    // Eva's choice of Zuid does not carry over. Anna starts on her first row, Noord, so client 102
    // is missing although her group also reaches Zuid.
    InitAs(Anna);
    EXPECT_EQ(Listed(), QList<int>({101}));
    InitAs(Dirk);
    EXPECT_EQ(Listed(), QList<int>());
}

TEST_F(RegionsTest, ColumnNamesOnlyReachTheRegionFilter) {
    AddClient(101, Noord);
    InitAs(Eva);
    // A column name becomes part of the statement's text, so anything other than a plain name,
    // with or without an alias, is refused. The empty text and the bare number 1 are refused too,
    // and the answer is a condition that matches nothing.
    for (const QString bad : {"Regio_Id) or (1=1", "Regio_Id; drop table regios", "", "cl.Regio_Id or 1", "1"}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(FObj_Regio->GetSQL(bad), "false");
        EXPECT_EQ(FObj_Regio->RegioFilter(bad), " and false");
    }
    // Client 101 exists and lies in a region Eva can reach, so the empty result comes from the
    // refused name and not from a lack of rows.
    EXPECT_EQ(Ids("select Ident from clienten where 1=1" + FObj_Regio->RegioFilter("Regio_Id) or (1=1")), QList<int>());
}

TEST_F(RegionsTest, SelectedRegionIsAnsweredWithoutPickerWhenThereIsOne) {
    ui::ModalDriver driver;  // any picker shown would fail the test
    int regio = 0;
    InitAs(Cees);
    EXPECT_TRUE(FObj_Regio->GetSelectedRegio(regio));
    EXPECT_EQ(regio, Zuid);

    // All regions selected, and one region in the group.
    CustomerExec("insert into groep_regios (Groep_Id, Regio_Id) values (14, 0)");
    // With the extra entry for region 0, group 14 has a row for all regions, and that row comes
    // first and is selected. Only one real region stands behind it, so GetSelectedRegio can still
    // answer 2 without asking.
    InitAs(Cees);
    ASSERT_EQ(FObj_Regio->GetRegioId(), 0);
    EXPECT_TRUE(FObj_Regio->GetSelectedRegio(regio));
    EXPECT_EQ(regio, Zuid);

    InitAs(Dirk);
    EXPECT_FALSE(FObj_Regio->GetSelectedRegio(regio));
    // A failed call overwrites the caller's variable: the Zuid from the calls above is replaced by
    // -1.
    EXPECT_EQ(regio, -1);
}

TEST_F(RegionsTest, PickerOffersTheGroupsRegions) {
    InitAs(Eva);
    {
        ui::ModalDriver driver;
        // The handler is registered before the call that opens the picker, because that call
        // returns only once the form is closed. Each driver has its own block, so its expectations
        // end with it.
        driver.ExpectForm<TFSelectRegio>([](TFSelectRegio& f) {
            EXPECT_EQ(f.windowTitle(), TFSelectRegio::DefaultTitle);
            // Three entries, while Eva's own list has four: the row for all regions is not
            // offered, since one region must be picked. That also makes index 2 Oost here.
            ASSERT_EQ(f.cbRegios->count(), 3);
            EXPECT_EQ(f.cbRegios->itemText(0), "Noord");
            f.cbRegios->setCurrentIndex(2);
            ui::drive::Click(f.BOK);
        });
        int regio = 0;
        EXPECT_TRUE(FObj_Regio->GetSelectedRegio(regio));
        EXPECT_EQ(regio, Oost);
    }
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFSelectRegio>([](TFSelectRegio& f) {
            EXPECT_EQ(f.windowTitle(), "Wijzig cliënt-regio van Noord naar ...");
            QStringList items;
            for (int i = 0; i < f.cbRegios->count(); ++i) items << f.cbRegios->itemText(i);
            EXPECT_EQ(items, QStringList({"Zuid", "Oost"}));
            ui::drive::Click(f.BNOK);
        });
        // The variable works both ways. It goes in as the region to leave out and comes back as
        // the choice, or as -1 when the picker is cancelled.
        int regio = Noord;
        EXPECT_FALSE(FSelectRegio->SelectExcept(regio, "Wijzig cliënt-regio van Noord naar ..."));
        EXPECT_EQ(regio, -1);
    }
    // Leaving out the only other region of a two-region group answers without the picker.
    InitAs(Anna);
    ui::ModalDriver driver;
    int regio = Noord;
    EXPECT_TRUE(FSelectRegio->SelectExcept(regio, {}));
    EXPECT_EQ(regio, Zuid);
}

// ---- moving a client to another region -------------------------------------------------------

TEST_F(RegionsTest, MovePromotesTheFirstResponsibleWithAccess) {
    // Bram has no access to Zuid, Cees has; slot 2 is empty.
    AddClient(201, Noord, {"pZin"});
    // Slot 1 goes to the first later slot whose employee can reach the new region. Slot 2 is empty
    // and is passed over, so Cees moves from slot 3 to slot 1 with 60 + 40 = 100 as load. His
    // substitute and the three vv values move along into the fields of slot 1.
    AddRow("zin", "Ident=1, Client_Id=201, Verantw1_Id=6, Load1=60, Verantw3_Id=7, Load3=40, vvGeen3=1, "
                  "Vervanger3=5, vvPreset3=2, vvAfspraak3='ma-di'");
    AddTask(1, 201, Bram);
    AddTask(2, 201, Cees);
    InitAs(Eva);
    messages->Expect(TFObj_Regio::MoveQuestion, ui::mrYes);
    ASSERT_TRUE(FObj_Regio->SetClientToRegio(201, Noord, Zuid));

    EXPECT_EQ(Slots("zin", 1), "7/100 0/0 0/0 0/0 0/0 | 5");
    // Read together, the text is vvGeen 1, vvPreset 2, vvAfspraak "ma-di" and NogKoppelen 0. The
    // last stays 0 because a responsible was found among the existing ones.
    EXPECT_EQ(Value("select concat(vvGeen1, vvPreset, vvAfspraak, NogKoppelen) from zin where Ident = 1"), "12ma-di0");
    // Bram's task stays; Cees's task now follows slot 1.
    EXPECT_EQ(Tasks(201), "1:6/1/3/20 2:7/0/1/0");
    // The history names Cees in slot 3 as removed although he is still responsible: it is his old
    // slot that was emptied. His long name comes from SetUp, where MariaDB runs the assignments
    // from left to right, so Roepnaam takes the old Naam before that becomes "Dijk".
    EXPECT_EQ(History(201), QStringList({"0|Wijziging in verantwoordelijke|Regio wijziging, verantwoordelijke 3 (Cees van Dijk) "
                                         "is verwijderd",
                                         "99|Wijziging van regio|De cliënt is overgezet van regio 'Noord' naar regio "
                                         "'Zuid'."}));
    EXPECT_EQ(Value("select Regio_Id from clienten where Ident = 201"), "2");
}

TEST_F(RegionsTest, MoveWithoutAnyResponsibleWithAccessMakesTheUserFirstResponsible) {
    AddClient(202, Noord, {"pOMD", "pZin"});
    // Bram holds two slots and Dirk one, and neither reaches Zuid, so no slot can move up. Eva
    // takes slot 1 with 50 + 30 + 20 = 100, and NogKoppelen is set because the client has to be
    // linked again.
    AddRow("omd", "Ident=2, Client_Id=202, Verantw1_Id=6, Load1=50, Verantw2_Id=8, Load2=30, Verantw5_Id=6, Load5=20");
    // A service row whose responsibles all reach Zuid stays as it is.
    AddRow("zin", "Ident=3, Client_Id=202, Verantw1_Id=5, Load1=100");
    AddTask(1, 202, Dirk);
    AddTask(2, 202, Bram);
    AddTask(3, 202, Bram, true);
    InitAs(Eva);
    messages->Expect(TFObj_Regio::MoveQuestion, ui::mrYes);
    ASSERT_TRUE(FObj_Regio->SetClientToRegio(202, Noord, Zuid));

    EXPECT_EQ(Slots("omd", 2), "9/100 0/0 0/0 0/0 0/0 | 0");
    EXPECT_EQ(Value("select NogKoppelen from omd where Ident = 2"), "1");
    EXPECT_EQ(Slots("zin", 3), "5/100 0/0 0/0 0/0 0/0 | 0");
    // Open tasks of the removed slots went to Bram, then with Bram's own to the user; the
    // finished task stays.
    EXPECT_EQ(Tasks(202), "1:9/0/1/0 2:9/0/1/0 3:6/1/3/20");
    // The order shows how the repair works: slots 2 and 5 are cleared first, then slot 1, then the
    // new first responsible is recorded, and the region change itself comes last.
    EXPECT_EQ(History(202),
              QStringList({"6|Wijziging in verantwoordelijke|Regio wijziging, verantwoordelijke 2 (Dirk) is verwijderd",
                           "6|Wijziging in verantwoordelijke|Regio wijziging, verantwoordelijke 5 (Bram van Dijk) is verwijderd",
                           "6|Wijziging in verantwoordelijke|Regio wijziging, verantwoordelijke 1 (Bram van Dijk) is "
                           "verwijderd",
                           "6|Wijziging in verantwoordelijke|Regio wijziging; De 1ste verantwoordelijke (Bram van Dijk) "
                           "verwijderd, de cliënt moet opnieuw gekoppeld worden.\rDe 1ste Verantwoordelijke is nu "
                           "Eva Smit",
                           "99|Wijziging van regio|De cliënt is overgezet van regio 'Noord' naar regio 'Zuid'."}));
}

TEST_F(RegionsTest, DecliningTheMoveChangesNothing) {
    AddClient(203, Noord, {"pZin"});
    // Bram cannot reach Zuid, so accepting the question would have changed this row. That makes
    // the unchanged slots below a real sign that nothing ran.
    AddRow("zin", "Ident=4, Client_Id=203, Verantw1_Id=6, Load1=100");
    InitAs(Eva);
    messages->Expect(TFObj_Regio::MoveQuestion, ui::mrNo);
    EXPECT_FALSE(FObj_Regio->SetClientToRegio(203, Noord, Zuid));
    EXPECT_EQ(Slots("zin", 4), "6/100 0/0 0/0 0/0 0/0 | 0");
    EXPECT_EQ(Value("select Regio_Id from clienten where Ident = 203"), "1");
    EXPECT_EQ(Count("clienthistory"), 0);
}

TEST_F(RegionsTest, FailingRepairRollsTheWholeMoveBack) {
    AddClient(204, Noord, {"pZin", "pPGB"});
    AddRow("zin", "Ident=5, Client_Id=204, Verantw1_Id=6, Load1=60, Verantw2_Id=7, Load2=40");
    AddRow("pgb", "Ident=6, Client_Id=204, Verantw1_Id=6, Load1=100");
    AddTask(1, 204, Bram);
    AddTask(2, 204, Cees);
    // The trigger lets the rows be inserted but makes every update of pgb fail, so the error comes
    // in the middle of the move, when the zin row has already been repaired.
    CustomerExec("CREATE TRIGGER rg_refuses_update BEFORE UPDATE ON pgb FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'pgb is locked'");
    FSettings->FirstInit(Host());  // the log level that lets errors reach syslog
    InitAs(Eva);
    messages->Expect(TFObj_Regio::MoveQuestion, ui::mrYes);
    messages->Expect(ui::MessageKind::Error, TFObj_Regio::MoveFailed, ui::mrOk);
    EXPECT_FALSE(FObj_Regio->SetClientToRegio(204, Noord, Zuid));

    // The zin repair that went before is undone as well; the region stays.
    EXPECT_EQ(Slots("zin", 5), "6/60 7/40 0/0 0/0 0/0 | 0");
    EXPECT_EQ(Slots("pgb", 6), "6/100 0/0 0/0 0/0 0/0 | 0");
    EXPECT_EQ(Tasks(204), "1:6/1/3/20 2:7/1/3/20");
    EXPECT_EQ(Count("clienthistory"), 0);
    EXPECT_EQ(Value("select Regio_Id from clienten where Ident = 204"), "1");
    // The log line must survive the rollback that removes the client history. At least one is
    // asked for, as the number of lines is not what matters here.
    EXPECT_GE(Count("syslog", "Cat=1 and Mess like '<TFObj_Regio.SetClientToRegio>:%'"), 1);
}

// ---- removing a region from an access group ---------------------------------------------------

class RemoveRegionTest : public RegionsTest {
protected:
    void SetUp() override {
        RegionsTest::SetUp();
        // An assertion or a skip in the base SetUp returns from that function only. Without this
        // check the rows below would be added with no fixture behind them, and InitAs would use an
        // FObj_Regio that was never made.
        if (HasFatalFailure() || IsSkipped()) return;
        // Bram (group Noord) is responsible in region Noord for a client, a project and a
        // participation, and for a client in Zuid.
        AddClient(301, Noord, {"pZin"});
        AddClient(302, Noord, {"pPPT"});
        AddClient(303, Zuid, {"pZin"});
        AddRow("zin", "Ident=11, Client_Id=301, Verantw1_Id=6, Load1=70, Verantw2_Id=5, Load2=30, Vervanger2=7");
        AddRow("zin", "Ident=12, Client_Id=303, Verantw1_Id=6, Load1=100");
        AddRow("ppt", "Ident=401, Regio_Id=1, Verantw1_Id=5, Load1=50, Verantw2_Id=6, Load2=50");
        AddRow("traject_deeln", "Ident=21, Client_Id=302, Traject_Id=401, Verantw1_Id=6, Load1=100");
        AddTask(1, 301, Anna);
        AddTask(2, 302, Bram);
        InitAs(Eva);
    }
};

TEST_F(RemoveRegionTest, GroupLosesTheRegionAndItsResponsibilities) {
    // Bram is the only responsible of another client in Noord.
    AddClient(305, Noord, {"pOMD"});
    AddRow("omd", "Ident=14, Client_Id=305, Verantw1_Id=6, Load1=100");
    // DelRegioFromGroep reports through the global FProgress, so the form is made before the call.
    // It must be hidden again afterwards, whether the removal succeeds or fails.
    FProgress = new TFProgress;
    ASSERT_TRUE(FObj_Regio->DelRegioFromGroep(GNoord, Noord));
    EXPECT_FALSE(FProgress->isVisible());
    delete FProgress;
    FProgress = nullptr;

    // Anna moves up with her load and substitute; Anna's task now follows slot 1.
    EXPECT_EQ(Slots("zin", 11), "5/100 0/0 0/0 0/0 0/0 | 7");
    EXPECT_EQ(Value("select NogKoppelen from zin where Ident = 11"), "0");
    EXPECT_EQ(Tasks(301), "1:5/0/1/0");
    // No responsible is left: the row is flagged to be linked again.
    EXPECT_EQ(Slots("omd", 14), "0/0 0/0 0/0 0/0 0/0 | 0");
    EXPECT_EQ(Value("select NogKoppelen from omd where Ident = 14"), "1");
    // Slot 2 moves up even when it is empty, so the entry is written with no name between the
    // brackets.
    EXPECT_EQ(History(305), QStringList({"6|Wijziging in verantwoordelijke|Regio wijziging, verantwoordelijke 2 () "
                                         "is verwijderd"}));
    EXPECT_EQ(History(301), QStringList({"0|Wijziging in verantwoordelijke|Regio wijziging, verantwoordelijke 2 (Anna) "
                                         "is verwijderd"}));
    // The project keeps Anna with Bram's load; no client history for a project.
    EXPECT_EQ(Slots("ppt", 401), "5/100 0/0 0/0 0/0 0/0 | 0");
    // Slot 2 of the participation was empty: no first responsible is left and no load; the task
    // stays.
    EXPECT_EQ(Slots("traject_deeln", 21), "0/0 0/0 0/0 0/0 0/0 | 0");
    EXPECT_EQ(Tasks(302), "2:6/1/3/20");
    EXPECT_EQ(History(302), QStringList({"4|Wijziging in verantwoordelijke|Regio wijziging, verantwoordelijke 2 () is "
                                         "verwijderd"}));
    // The other region is not touched.
    EXPECT_EQ(Slots("zin", 12), "6/100 0/0 0/0 0/0 0/0 | 0");
    // Categories 0, 4 and 6 are the ones the client history above uses for the zin, traject_deeln
    // and omd rows. Bram gets one entry for each of them and one in 99.
    EXPECT_EQ(Ids("select Cat from medwhistory where Mw_Id = 6 and Omschrijving = 'Toegang tot regio Noord verwijderd'"),
              QList<int>({0, 4, 6, 99}));
}

TEST_F(RemoveRegionTest, FailingRepairRollsTheRemovalBack) {
    // The participation is the row that refuses. The checks on zin and ppt below then show that
    // repairs in other tables do not stay behind on their own.
    CustomerExec("CREATE TRIGGER rg_refuses_update BEFORE UPDATE ON traject_deeln FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'locked'");
    messages->Expect(ui::MessageKind::Error, TFObj_Regio::RemoveFailed, ui::mrOk);
    FProgress = new TFProgress;
    EXPECT_FALSE(FObj_Regio->DelRegioFromGroep(GNoord, Noord));
    EXPECT_FALSE(FProgress->isVisible());
    delete FProgress;
    FProgress = nullptr;
    EXPECT_EQ(Slots("zin", 11), "6/70 5/30 0/0 0/0 0/0 | 0");
    EXPECT_EQ(Slots("ppt", 401), "5/50 6/50 0/0 0/0 0/0 | 0");
    EXPECT_EQ(Tasks(301), "1:5/1/3/20");
    EXPECT_EQ(Count("clienthistory"), 0);
    EXPECT_EQ(Count("medwhistory"), 0);
}

TEST_F(RemoveRegionTest, EmployeeChangingGroupLosesOnlyTheRegionsLeftBehind) {
    // Anna goes from Noord-and-Zuid to Zuid: her place in Noord goes, in Zuid it stays.
    AddClient(304, Zuid, {"pZin"});
    AddRow("zin", "Ident=13, Client_Id=304, Verantw1_Id=7, Load1=50, Verantw2_Id=5, Load2=50");
    // Group 11 has regions 1 and 2 and group 14 has region 2, so only region 1 is lost. In Noord
    // her load goes to Bram, 70 + 30 for the client and 50 + 50 for the project, while her half of
    // the client in Zuid stays.
    ASSERT_TRUE(FObj_Regio->DelMedwFromGroep(Anna, GNoordZuid, GZuid));
    EXPECT_EQ(Slots("zin", 11), "6/100 0/0 0/0 0/0 0/0 | 0");
    EXPECT_EQ(Slots("ppt", 401), "6/100 0/0 0/0 0/0 0/0 | 0");
    EXPECT_EQ(Slots("zin", 13), "7/50 5/50 0/0 0/0 0/0 | 0");
    EXPECT_EQ(Ids("select Cat from medwhistory where Mw_Id = 5"), QList<int>({0, 99}));
}

// ---- region access checks ---------------------------------------------------------------------

struct RegionsTestAccessCase {
    const char* name;
    int user;
    // A plain function pointer, so any check that takes an id and returns bool fits the table. The
    // meaning of target follows from the check: a client, employee, project, declaration or
    // invoice.
    bool (*check)(int);
    int target;
    bool expected;
};

TEST_F(RegionsTest, AccessChecksFollowTheTargetsRegion) {
    AddClient(501, Noord);
    AddClient(502, Oost);
    AddClient(503, 0);
    AddRow("ppt", "Ident=601, Regio_Id=3");
    AddRow("wmo", "Ident=701, Regio_Id=2");
    AddRow("factuur", "Ident=801, Regio_Id=1");
    // Two rules are easy to confuse. A target in region 0 is open only to a group with the entry
    // for region 0, as Eva's has and Anna's has not. A target that does not exist is refused even
    // to Eva, so it is not treated as region 0.
    const QList<RegionsTestAccessCase> cases{
        {"client in the group's region", Anna, ToegangTotClient, 501, true},
        {"client in another region", Anna, ToegangTotClient, 502, false},
        {"missing client", Eva, ToegangTotClient, 999, false},
        {"client in region 0 without the entry for all", Anna, ToegangTotClient, 503, false},
        {"client in region 0 with the entry for all", Eva, ToegangTotClient, 503, true},
        {"employee through the team's region", Anna, ToegangTotMedewerker, Cees, true},
        {"employee without a team is in region 0", Anna, ToegangTotMedewerker, Dirk, false},
        {"employee without a team, group with all", Eva, ToegangTotMedewerker, Dirk, true},
        {"missing employee", Eva, ToegangTotMedewerker, 999, false},
        {"project in another region", Cees, ToegangTotProject, 601, false},
        {"project", Eva, ToegangTotProject, 601, true},
        {"declaration", Cees, ToegangTotWMO, 701, true},
        {"declaration outside the group", Bram, ToegangTotWMO, 701, false},
        {"invoice", Bram, ToegangTotFact, 801, true},
        {"missing invoice", Bram, ToegangTotFact, 802, false},
        {"user without a group's regions", Dirk, ToegangTotClient, 501, false},
        {"no user", 0, ToegangTotClient, 501, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // LoginAs is enough here. FObj_Regio has been made but not initialised, so the checks must
        // find the user's regions without its list.
        LoginAs(c.user);
        EXPECT_EQ(c.check(c.target), c.expected);
    }
}

TEST_F(RegionsTest, AdministratorNeedsTheGroupToo) {
    ASSERT_NO_FATAL_FAILURE(StartOn("beheer"));
    CustomerExec("insert into medewerkers (Ident, Naam, Gebruiker, Groep_Id) values (1, 'Beheer', 'beheer', 10)");
    AddClient(501, Noord);
    AddClient(502, Zuid);
    LoginAs(1);
    // Makes sure the refusal below is given to a real administrator. The region list opens every
    // region to this account, but the access checks go by its group, here Noord only.
    ASSERT_TRUE(FUser->IsAdmin());
    EXPECT_TRUE(ToegangTotClient(501));
    EXPECT_FALSE(ToegangTotClient(502));
}

}  // namespace
