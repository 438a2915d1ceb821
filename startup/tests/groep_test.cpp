// Tests of the region access groups: the window, its list frame and the group editor, driven as a
// user would on the scratch customer database, with the repair of responsibilities.
#include "startup/groep.h"

#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>

namespace {

using coretest::Count;
using ui::MessageKind;
namespace drive = ui::drive;

// Regions Noord 1, Zuid 2, Oost 3. Group 10 "Noord en Zuid" holds all regions together, Noord and
// Zuid, and has Anna (5); group 11 "Oost groep" holds Oost and has no employees. Anna is first
// responsible of a client in Noord (Bram second) and of one in Zuid.
class GroepTest : public coretest::CoreDbTest {
protected:
    // Rows of the editor's region list, in order.
    enum { RowAlle = 0, RowNoord = 1, RowZuid = 2, RowOost = 3 };

    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("beheer"));
        FUser->UserData.Ident = 1;
        FUser->UserData.Admin = true;
        QString sql = "DROP TRIGGER IF EXISTS ra_refuses_insert;";
        for (const char* t : {"zin", "omd", "pgb", "job", "alg", "uwv", "uwvjob"}) sql += QString("delete from %1;").arg(t);
        sql +=
            "delete from regios; delete from groep; delete from groep_regios; delete from medewerkers;"
            "delete from clienten; delete from ppt; delete from traject_deeln; delete from medwhistory;"
            "delete from clienthistory; delete from dossier_taken;"
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'Oost');"
            "insert into groep (Ident, Nr, Groep) values (10, 1, 'Noord en Zuid'), (11, 2, 'Oost groep');"
            "insert into groep_regios (Groep_Id, Regio_Id) values (10, 0), (10, 1), (10, 2), (11, 3);"
            "insert into medewerkers (Ident, Naam, Gebruiker, Groep_Id) values (5, 'Anna', 'anna', 10),"
            " (6, 'Bram', 'bram', 0);"
            "insert into clienten (Ident, AchterNaam, Regio_Id, pZin) values (101, 'Client Noord', 1, 1),"
            " (102, 'Client Zuid', 2, 1);"
            "insert into zin (Ident, Client_Id, Verantw1_Id, Load1, Verantw2_Id, Load2) values"
            " (11, 101, 5, 60, 6, 40), (12, 102, 5, 100, 0, 0);";
        // The UWV row carries only its first slot in its schema so far; the repair reads all five.
        for (int n = 2; n <= 5; ++n) sql += QString("ALTER TABLE uwv ADD COLUMN IF NOT EXISTS Verantw%1_Id INT NOT NULL DEFAULT 0;").arg(n);
        CustomerExec(sql);
        FObj_Regio = new TFObj_Regio;
        FEditGroep = new TFEditGroep;
        FGroep = new TFGroep;
    }
    void TearDown() override {
        CustomerExec("DROP TRIGGER IF EXISTS ra_refuses_insert");
        delete FGroep;
        FGroep = nullptr;
        delete FEditGroep;
        FEditGroep = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        CoreDbTest::TearDown();
    }

    // Opens the window with the group selected, lets act work in it, closes it with "Sluiten".
    void InWindow(ui::ModalDriver& driver, int groepId, const std::function<void(TFrGroep&)>& act) {
        driver.ExpectForm<TFGroep>([=](TFGroep& w) {
            TFrGroep& f = *w.FrGroep;
            if (groepId > 0) {
                int row = -1;
                for (int r = 0; r < f.QGroep->RecordCount(); ++r)
                    if (f.GridGroep->Value(r, "Ident").toInt() == groepId) row = r;
                ASSERT_GE(row, 0);
                drive::ClickCell(f.GridGroep, row, 1);
            }
            act(f);
            drive::Click(w.BSluiten);
        });
    }
    // The editor's region list as "Regio:Sel" items.
    static QString Ticks(TFEditGroep& e) {
        QStringList out;
        for (int r = 0; r < e.TRegios->RecordCount(); ++r)
            out << e.GridRegios->Value(r, "Regio").toString() + ":" + e.GridRegios->Value(r, "Sel").toString();
        return out.join(' ');
    }
    static QString Regios(int groepId) {
        QStringList out;
        for (int r = 0; r <= 3; ++r)
            if (Count("groep_regios", QString("Groep_Id = %1 and Regio_Id = %2").arg(groepId).arg(r)) > 0)
                out << QString::number(r);
        return out.join(',');
    }
};

TEST_F(GroepTest, SavedGroupIsReadBackAsSaved) {
    ui::ModalDriver driver;
    QStringList listed;
    InWindow(driver, 11, [&](TFrGroep& f) {
        EXPECT_EQ(f.GridRegios->CellText(0, 0), "Oost");
        f.ActEdit->trigger();
        for (int r = 0; r < f.QRegios->RecordCount(); ++r) listed << f.GridRegios->CellText(r, 0);
        // The second edit shows what the first saved; its ticks are thrown away by "Annuleren".
        drive::DoubleClickCell(f.GridGroep, 1, 1);
    });
    driver.ExpectForm<TFEditGroep>([](TFEditGroep& e) {
        EXPECT_EQ(e.windowTitle(), "Regio toegangsgroep");
        EXPECT_EQ(QApplication::focusWidget(), e.ENr);
        EXPECT_EQ(Ticks(e), "Alle regio's samen: Noord: Zuid: Oost:Ja");
        drive::Type(e.EGroep, "Zuid en Oost");
        drive::ClickCell(e.GridRegios, RowZuid, 0);
        drive::Click(e.BOK);
    });
    driver.ExpectForm<TFEditGroep>([](TFEditGroep& e) {
        EXPECT_EQ(e.EGroep->text(), "Zuid en Oost");
        EXPECT_EQ(Ticks(e), "Alle regio's samen: Noord: Zuid:Ja Oost:Ja");
        drive::ClickCell(e.GridRegios, RowNoord, 0);
        drive::ClickCell(e.GridRegios, RowOost, 0);
        drive::Type(e.EGroep, "Weg");
        drive::Click(e.BNOK);
    });
    ASSERT_TRUE(FGroep->Start());
    EXPECT_EQ(listed, QStringList({"Zuid", "Oost"}));
    EXPECT_EQ(Count("groep", "Ident = 11 and Groep = 'Zuid en Oost'"), 1);
    EXPECT_EQ(Regios(11), "2,3");
    EXPECT_FALSE(FGroep->FrGroep->QGroep->Active());
}

TEST_F(GroepTest, NewGroupNeedsARealRegion) {
    // Only the entry for all regions together: refused, the dialog stays; cancelling leaves no group.
    messages->Expect(MessageKind::Warning, TFEditGroep::NoRegion, ui::mrOk);
    ui::ModalDriver driver;
    InWindow(driver, 0, [&](TFrGroep& f) {
        f.ActInsert->trigger();
        f.ActInsert->trigger();
        EXPECT_EQ(f.QGroep->FieldByName("Groep").AsString(), "Midden");
    });
    driver.ExpectForm<TFEditGroep>([](TFEditGroep& e) {
        // Nothing is written while the dialog is open.
        EXPECT_EQ(Count("groep"), 2);
        EXPECT_EQ(Ticks(e), "Alle regio's samen: Noord: Zuid: Oost:");
        drive::Type(e.EGroep, "Alleen alles");
        drive::ClickCell(e.GridRegios, RowAlle, 0);
        drive::Click(e.BOK);
        EXPECT_TRUE(e.isVisible());
        drive::Click(e.BNOK);
    });
    driver.ExpectForm<TFEditGroep>([](TFEditGroep& e) {
        drive::Type(e.ENr, "3");
        drive::Type(e.EGroep, "Midden");
        drive::ClickCell(e.GridRegios, RowAlle, 0);
        drive::ClickCell(e.GridRegios, RowNoord, 0);
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(FGroep->Start());
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("groep"), 3);
    ASSERT_EQ(Count("groep", "Nr = 3 and Groep = 'Midden'"), 1);
    EXPECT_EQ(Count("groep_regios", "Groep_Id = (select Ident from groep where Groep = 'Midden')"), 2);
    EXPECT_EQ(Count("groep_regios", "Groep_Id = (select Ident from groep where Groep = 'Midden') and Regio_Id in (0, 1)"),
              2);
}

// Each real region taken out is asked for once; "Nee" keeps it; the entry for all regions
// together goes without a question. The group's employees lose their place in the region.
TEST_F(GroepTest, RegionsTakenOutRepairTheResponsibles) {
    messages->Expect(MessageKind::Confirmation, TFEditGroep::RemoveQuestion, ui::mrYes);
    messages->Expect(MessageKind::Confirmation, TFEditGroep::RemoveQuestion, ui::mrNo);
    ui::ModalDriver driver;
    InWindow(driver, 10, [&](TFrGroep& f) { f.ActEdit->trigger(); });
    driver.ExpectForm<TFEditGroep>([](TFEditGroep& e) {
        EXPECT_EQ(Ticks(e), "Alle regio's samen:Ja Noord:Ja Zuid:Ja Oost:");
        for (int row : {RowAlle, RowNoord, RowZuid, RowOost}) drive::ClickCell(e.GridRegios, row, 0);
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(FGroep->Start());
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Regios(10), "2,3");
    // Noord: Bram moves up with Anna's load; Zuid is not touched.
    EXPECT_EQ(Count("zin", "Ident = 11 and Verantw1_Id = 6 and Load1 = 100 and Verantw2_Id = 0 and Load2 = 0"), 1);
    EXPECT_EQ(Count("zin", "Ident = 12 and Verantw1_Id = 5 and Load1 = 100"), 1);
    EXPECT_EQ(Count("medwhistory", "Mw_Id = 5 and Omschrijving = 'Toegang tot regio Noord verwijderd'"), 1);
    EXPECT_EQ(Count("medwhistory"), 1);
}

// A save that fails halfway (after the repair) leaves the store as it was and the dialog open;
// the next try saves all of it.
TEST_F(GroepTest, FailingSaveLeavesTheOldGroup) {
    CustomerExec("CREATE TRIGGER ra_refuses_insert BEFORE INSERT ON groep_regios FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    messages->Expect(MessageKind::Confirmation, TFEditGroep::RemoveQuestion, ui::mrYes);
    messages->Expect(MessageKind::Error, TFEditGroep::SaveFailed, ui::mrOk);
    messages->Expect(MessageKind::Confirmation, TFEditGroep::RemoveQuestion, ui::mrYes);
    ui::ModalDriver driver;
    InWindow(driver, 10, [&](TFrGroep& f) { f.ActEdit->trigger(); });
    driver.ExpectForm<TFEditGroep>([this](TFEditGroep& e) {
        drive::Type(e.EGroep, "Zuid en Oost");
        drive::ClickCell(e.GridRegios, RowNoord, 0);
        drive::ClickCell(e.GridRegios, RowOost, 0);
        drive::Click(e.BOK);
        ASSERT_TRUE(e.isVisible());
        EXPECT_EQ(e.EGroep->text(), "Zuid en Oost");
        EXPECT_EQ(Count("groep", "Ident = 10 and Groep = 'Noord en Zuid'"), 1);
        EXPECT_EQ(Regios(10), "0,1,2");
        EXPECT_EQ(Count("zin", "Ident = 11 and Verantw1_Id = 5 and Load1 = 60 and Verantw2_Id = 6 and Load2 = 40"), 1);
        EXPECT_EQ(Count("medwhistory"), 0);
        CustomerExec("DROP TRIGGER ra_refuses_insert");
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(FGroep->Start());
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("groep", "Ident = 10 and Groep = 'Zuid en Oost'"), 1);
    EXPECT_EQ(Regios(10), "0,2,3");
    EXPECT_EQ(Count("zin", "Ident = 11 and Verantw1_Id = 6 and Load1 = 100"), 1);
}

TEST_F(GroepTest, FailingSaveOfANewGroupLeavesNoRow) {
    CustomerExec("CREATE TRIGGER ra_refuses_insert BEFORE INSERT ON groep_regios FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    messages->Expect(MessageKind::Error, TFEditGroep::SaveFailed, ui::mrOk);
    ui::ModalDriver driver;
    InWindow(driver, 0, [&](TFrGroep& f) {
        f.ActInsert->trigger();
        EXPECT_EQ(f.QGroep->FieldByName("Groep").AsString(), "Midden");
        EXPECT_EQ(f.GridRegios->CellText(0, 0), "Zuid");
    });
    driver.ExpectForm<TFEditGroep>([this](TFEditGroep& e) {
        drive::Type(e.EGroep, "Midden");
        drive::ClickCell(e.GridRegios, RowZuid, 0);
        drive::Click(e.BOK);
        ASSERT_TRUE(e.isVisible());
        EXPECT_EQ(e.EGroep->text(), "Midden");
        EXPECT_EQ(Count("groep"), 2);
        EXPECT_EQ(Count("groep_regios"), 4);
        CustomerExec("DROP TRIGGER ra_refuses_insert");
        drive::Click(e.BOK);
    });
    ASSERT_TRUE(FGroep->Start());
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("groep"), 3);
    EXPECT_EQ(Count("groep_regios", "Regio_Id = 2 and Groep_Id = (select Ident from groep where Groep = 'Midden')"), 1);
}

TEST_F(GroepTest, GroupWithEmployeesIsNotDeleted) {
    struct Case {
        int groep;
        QString message;
        MessageKind kind;
        int answer;
        bool gone;
    };
    const QList<Case> cases{
        {10, TFEditGroep::InUseText, MessageKind::Error, ui::mrOk, false},
        {11, TFEditGroep::DeleteQuestion("Oost groep"), MessageKind::Confirmation, ui::mrNo, false},
        {11, "Regio toegangsgroep \"Oost groep\" verwijderen?", MessageKind::Confirmation, ui::mrYes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groep);
        messages->Expect(c.kind, c.message, c.answer);
        ui::ModalDriver driver;
        InWindow(driver, c.groep, [](TFrGroep& f) { f.ActDelete->trigger(); });
        ASSERT_TRUE(FGroep->Start());
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Count("groep", QString("Ident = %1").arg(c.groep)), c.gone ? 0 : 1);
        EXPECT_EQ(Count("groep_regios", QString("Groep_Id = %1").arg(c.groep)) == 0, c.gone);
    }
    EXPECT_EQ(Regios(10), "0,1,2");
}

}  // namespace
