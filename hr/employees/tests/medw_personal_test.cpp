// Tests of the personal section and the car insurance records on MariaDB, driven offscreen: the
// section's tabs (claims off), one started frame at a time, the navigation into the leave card
// and internal work, and the car records' cursor after a delete, read-only mode and a refused
// write.
#include "hr/claims/fr_medw_auto.h"
#include "hr/employees/fr_persoonlijk.h"
#include "hr/claims/fr_medw_vergoedingen.h"
#include "hr/fr_medw.h"
#include "hr/fr_medw_gegevens.h"
#include "hr/leave/fr_int_werkzaamheden.h"
#include "hr/leave/fr_verlof_kaart.h"
#include "hr/leave/registration.h"
#include "hr/records/fr_medw_pg.h"
#include "hr/records/fr_medw_werkafs.h"
#include "hr/records/fr_medw_ziek.h"
#include "hr/records/medw_records_common.h"

#include "core/data/settings.h"
#include "core/procs/select_regio.h"
#include "core/tests/region_fixture.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tab_pager.h"

#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using namespace regiontest;

// Employee 9 is Eva, who is logged in, and 7 is Cees. The section tests look at Eva's own rows
// with those of Cees as the ones that must stay out; the car tests work on the records of Cees.
class MedwPersonalTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // A fatal failure inside StartOn ends that function alone. The macro ends SetUp as well,
        // so that nothing below runs without a database.
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        // The settings row with the system log switched on.
        CustomerExec("insert into syspar (Ident, BdrNaam, SysLogLevel) values (1, 'Zorg & Co', 1)"
                     " on duplicate key update SysLogLevel=1");
        // The settings are read after the row is written; a later change in syspar calls for
        // another FirstInit, as in the claims test.
        FSettings->FirstInit(Host());
        FObj_Regio = new TFObj_Regio;
        // The leave and internal work rows carry the year of the day the test runs, so they do not
        // go stale when the year changes.
        const QString year = QString::number(QDate::currentDate().year());
        // The trigger goes first: left behind by a broken run, it would refuse the delete from
        // medew_auto that follows. Of the two meetings of employee 9 one is done, and of the two
        // agreements one belongs to employee 7, so each of those tabs has a row it must leave out.
        CustomerExec(
            "drop trigger if exists medew_auto_refuses;"
            "delete from medew_auto; delete from medew_verlof; delete from enum_verlof; delete from medew_intwerk;"
            "delete from enum_intwerkcat; delete from medw_gesprek; delete from medew_ziek; delete from medw_werkafspraken;"
            "insert into enum_verlof (Ident, Cat, Nr, Optellen) values (1, 'Verlof', 1, 1), (2, 'Bijzonder verlof', 2, 1);"
            "insert into medew_verlof (Medew_Id, VerlofCat_Id, Jaar, Uren) values (9, 1, " + year + ", 160), (9, 2, " + year + ", 7.333333);"
            "insert into enum_intwerkcat (Ident, Cat, Jaar) values (11, 'Overleg', " + year + "), (12, 'Scholing', " + year + ");"
            "insert into medew_intwerk (Medew_Id, IntwerkCat_Id, Uren) values (9, 11, 40), (9, 12, 33.333333);"
            "insert into medw_gesprek (Medw_Id, Mngt_Id, Datum, Gereed) values (9, 7, '2026-03-29', 1), (9, 7, '2026-10-25', 0);"
            "insert into medew_ziek (Medew_Id, Datum) values (9, '2026-10-25');"
            "insert into medw_werkafspraken (Medw_Id, Datum, Omschrijving) values (9, '2026-03-31', 'Eigen afspraak'), (7, '2026-03-31', 'Van Cees');");
        LoginAs(Eva);
        FObj_Regio->Reset();
        FObj_Regio->Init();
        RegisterLeaveHooks();
    }
    // The frames are destroyed before the region object and before the base class clears up, so no
    // frame outlives what it was opened with. The trigger is dropped here as well, for tests that
    // stopped halfway.
    void TearDown() override {
        CustomerExec("drop trigger if exists medew_auto_refuses");
        section.reset();
        autoFrame.reset();
        // The two factories are static and would otherwise stay set for the next test.
        TFrPersoonlijk::MakeIntWerk = nullptr;
        TFrPersoonlijk::MakeVerlof = nullptr;
        delete FObj_Regio;
        FObj_Regio = nullptr;
        RegionTest::TearDown();
    }
    // Makes a new section and brings it to the state a user sees: Init first, then Activate. A
    // second call destroys the earlier section, so a reference from the first call must not be
    // used after it.
    TFrPersoonlijk& Section() {
        section = std::make_unique<TFrPersoonlijk>();
        section->Init();
        section->Activate(true);
        return *section;
    }
    QStringList VisibleTabs() const {
        QStringList titles;
        for (QWidget* p : section->pcMedw->VisiblePages()) titles << section->pcMedw->Title(p);
        return titles;
    }
    // The started hosted frames, by object name.
    QStringList Started() const {
        QStringList s;
        TFrPersoonlijk& f = *section;
        // The section is never shown in a window. isVisibleTo asks whether the frame would show if
        // the section did, which works offscreen, where isVisible would be false.
        if (f.FrMedw1->FrMedw_Gegevens1->isVisibleTo(&f)) s << "Medewerker";
        if (f.FrMedw_Ziek1->isVisibleTo(&f)) s << "Ziek";
        // These two are judged by their query: an open query means the frame was started and not
        // stopped.
        if (f.FrMedw_PG1->QPG->Active()) s << "Overleg";
        if (f.FrMedw_Werkafs1->QAfspr->Active()) s << "Werkafspraken";
        return s;
    }
    // Init gets the read-only choice before Start loads the records of Cees. As with Section, a
    // second call replaces the frame and makes the earlier reference invalid.
    TFrMedw_Auto& Auto(bool ro) {
        autoFrame = std::make_unique<TFrMedw_Auto>();
        autoFrame->Init(ro);
        autoFrame->Start(Cees);
        return *autoFrame;
    }
    std::unique_ptr<TFrPersoonlijk> section;
    std::unique_ptr<TFrMedw_Auto> autoFrame;
};

TEST_F(MedwPersonalTest, TheSectionShowsTheOwnDataOnItsTabsOneFrameAtATime) {
    TFrPersoonlijk& f = Section();
    EXPECT_EQ(VisibleTabs(), (QStringList{"Medewerker", "Interne werkzaamheden", "Verlof/Ziekte/ Overwerk", "Ziekmelding",
                                          "Documenten", "Overleg", "Werkafspraken"}));
    EXPECT_EQ(f.pcMedw->CurrentPage(), f.TabMedwGegevens);
    EXPECT_EQ(Started(), QStringList{"Medewerker"});
    struct Case {
        QWidget* tab;
        const char* started;
    };
    const Case cases[] = {{f.TabZiek, "Ziek"}, {f.TabOverleg, "Overleg"}, {f.TabWerkAfs, "Werkafspraken"}};
    // The whole list is compared, so each step checks two things: the frame of the new tab has
    // started and the one of the tab before has stopped.
    for (const Case& c : cases) {
        f.pcMedw->SetCurrentPage(c.tab);
        EXPECT_EQ(Started(), QStringList{c.started});
    }
    // Only the own rows, the meetings that are done, and nothing to change.
    f.pcMedw->SetCurrentPage(f.TabOverleg);
    // Two meetings are stored for employee 9, and the one with Gereed 0 does not count.
    EXPECT_EQ(f.FrMedw_PG1->QPG->RecordCount(), 1);
    EXPECT_TRUE(f.FrMedw_PG1->Mw);
    f.pcMedw->SetCurrentPage(f.TabWerkAfs);
    EXPECT_EQ(f.FrMedw_Werkafs1->QAfspr->FieldByName("Omschrijving").AsString(), "Eigen afspraak");
    EXPECT_TRUE(f.FrMedw_Werkafs1->RO);
    f.pcMedw->SetCurrentPage(f.TabZiek);
    EXPECT_TRUE(f.FrMedw_Ziek1->RO);
    EXPECT_EQ(f.FrMedw_Ziek1->LCaption->text(), " Ziekmeldingen (alleen lezen)");
    // Leaving the section stops the frame of the current tab, here the sickness reports, and hides
    // the background panel.
    f.Activate(false);
    EXPECT_EQ(Started(), QStringList{});
    EXPECT_FALSE(f.PBackground->isVisibleTo(&f));
}

TEST_F(MedwPersonalTest, GotoVerlofAndGotoIntWerkShowTheCardOnTheCategory) {
    TFrPersoonlijk& f = Section();
    f.pcMedw->SetCurrentPage(f.TabWerkAfs);
    ASSERT_EQ(Started(), QStringList{"Werkafspraken"});
    // The category is given by its Ident. Number 2 is not the first row, so a card that merely
    // opened would stand on 1 and fail.
    f.GotoVerlof(Eva, 2);
    EXPECT_EQ(f.pcMedw->CurrentPage(), f.TabVerlof);
    EXPECT_EQ(Started(), QStringList{});  // the agreements were stopped first
    auto* verlof = qobject_cast<TFrVerlofKaart*>(f.Verlof.widget);
    ASSERT_NE(verlof, nullptr);
    EXPECT_EQ(verlof->QCat->FieldByName("Ident").AsInteger(), 2);
    f.GotoIntWerk(Eva, 12);
    EXPECT_EQ(f.pcMedw->CurrentPage(), f.TabInternWerk);
    auto* intWerk = qobject_cast<TFrIntWerkzaamheden*>(f.IntWerk.widget);
    ASSERT_NE(intWerk, nullptr);
    EXPECT_EQ(intWerk->QCat->FieldByName("Ident").AsInteger(), 12);
    // The step to internal work left the leave tab, and leaving it closed the query of the leave
    // card.
    EXPECT_FALSE(verlof->QCat->Active());
}

TEST_F(MedwPersonalTest, TheEmployeePageCarriesTheCarTabReadOnlyInTheSection) {
    TFrPersoonlijk& f = Section();
    TFrMedw& page = *f.FrMedw1;
    EXPECT_EQ(page.pcMedw->Title(page.TabAuto), "Autoverzekering");
    EXPECT_TRUE(page.FrMedw_Auto1->RO);
    EXPECT_EQ(page.FrMedw_Auto1->LCaption->text(), " Autoverzekering (alleen lezen)");
}

// --- car insurance records -----------------------------------------------------------------------

TEST_F(MedwPersonalTest, DeletingACarRecordLeavesTheCursorOnThatPosition) {
    // The dates are in descending order, so records 1, 2 and 3 of employee 7 stand at positions 1,
    // 2 and 3. Record 4 is of employee 9 and must be the one left at the end.
    CustomerExec("insert into medew_auto (Ident, Medew_Id, Datum, Kenteken, Omschrijving, Verzekering) values"
                 " (1, 7, '2026-03-29', 'AA-11-B', 'WA', 'Polo'), (2, 7, '2026-02-28', 'AA-11-B', 'WA plus', 'Polo'),"
                 " (3, 7, '2026-01-31', 'CC-22-D', 'All risk', 'Yaris'), (4, 9, '2026-01-31', 'EE', 'x', 'y')");
    TFrMedw_Auto& f = Auto(false);
    // The pairing as stored: Omschrijving is the insurance, Verzekering the car.
    EXPECT_EQ(f.MOmschrijving->toPlainText(), "WA");
    EXPECT_EQ(f.MVerzekering->toPlainText(), "Polo");
    struct Step {
        int recNo;
        const char* date;
        int expectIdent;  // 0: no rows left
    };
    // Deleting position 2 moves record 3 up into it. Deleting position 2 again removes the last
    // row, so the cursor falls back to record 1. Deleting that leaves nothing, which is the 0.
    const Step steps[] = {{2, "28-02-2026", 3}, {2, "31-01-2026", 1}, {1, "29-03-2026", 0}};
    for (const Step& s : steps) {
        f.QAuto->SetRecNo(s.recNo);
        // The question must be announced before Verwijderen asks it. Its date also proves that the
        // record meant is the current one.
        messages->Expect(QString("Autoverzekering van datum \"%1\" verwijderen?").arg(s.date), ui::mrYes);
        f.Verwijderen();
        if (s.expectIdent)
            EXPECT_EQ(f.QAuto->FieldByName("Ident").AsInteger(), s.expectIdent) << s.date;
        else
            EXPECT_TRUE(f.QAuto->IsEmpty());
        // The detail panel goes away with the last record, so no empty fields are left to type in.
        EXPECT_EQ(f.SBDetail->isVisibleTo(&f), s.expectIdent != 0);
    }
    EXPECT_EQ(Count("medew_auto"), 1);
}

TEST_F(MedwPersonalTest, ANewCarRecordStartsTodayAndTypedTextIsSavedOnLeaving) {
    TFrMedw_Auto& f = Auto(false);
    {
        ui::ModalDriver d;
        // Closing the new record's form with the other button must leave no row behind.
        d.ExpectForm<TFEditAuto>([](TFEditAuto& e) { e.BNOK->click(); });
        f.Toevoegen();
    }
    EXPECT_EQ(Count("medew_auto"), 0);
    {
        ui::ModalDriver d;
        d.ExpectForm<TFEditAuto>([](TFEditAuto& e) { e.BOK->click(); });
        f.Toevoegen();
    }
    // The comparison with curdate() is done by the server, so the expected text holds on any day:
    // employee 7 and twice a 1 for true.
    EXPECT_EQ(CustomerValue("select concat_ws('|', Medew_Id, Datum = curdate(), EndDatum = curdate()) from medew_auto"), "7|1|1");
    f.QAuto->Edit();
    // The value is set without a post. Stop has to write the pending edit, or text typed just
    // before leaving the tab would be lost.
    f.QAuto->FieldByName("Kenteken").SetAsString("GH-123-K");
    f.Stop();
    EXPECT_EQ(CustomerValue("select Kenteken from medew_auto"), "GH-123-K");
}

TEST_F(MedwPersonalTest, ReadOnlyCarRecordsOfferNothingAndARefusedDeleteIsTold) {
    CustomerExec("insert into medew_auto (Ident, Medew_Id, Datum, Kenteken) values (1, 7, '2026-03-29', 'AA-11-B')");
    TFrMedw_Auto& ro = Auto(true);
    EXPECT_EQ(ro.Grid->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_TRUE(ro.EKenteken->isReadOnly());
    EXPECT_TRUE(ro.MOmschrijving->isReadOnly());
    // No question is announced for these three calls: the methods themselves must do nothing in
    // read-only mode, apart from the menu being gone.
    ro.Verwijderen();
    ro.Toevoegen();
    ro.Wijzigen();
    EXPECT_EQ(Count("medew_auto"), 1);

    TFrMedw_Auto& f = Auto(false);
    // The trigger raises an error on the server for each delete, which is a way to get a failing
    // write without touching the frame's code.
    CustomerExec("CREATE TRIGGER medew_auto_refuses BEFORE DELETE ON medew_auto FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'");
    messages->Expect("Autoverzekering van datum \"29-03-2026\" verwijderen?", ui::mrYes);
    // Besides the announced question a message about the failure appears; it is answered here and
    // looked up by its text below.
    messages->AnswerAll(ui::mrOk);
    f.Verwijderen();
    EXPECT_TRUE(messages->Texts().contains(medwrec::kActionFailed));
    EXPECT_TRUE(Logged("1|<TFrMedw_Auto.Verwijderen>: "));
    EXPECT_EQ(Count("medew_auto"), 1);
    // The record is still in the frame's query too, so screen and table agree after the failure.
    EXPECT_EQ(f.QAuto->RecordCount(), 1);
}

}  // namespace

namespace {

// The same section is built twice, with claims off and then on. Employee 7 has a mileage claim as
// well, so a count of 1 shows that the list is limited to the logged-in user.
TEST_F(MedwPersonalTest, TheClaimsTabShowsTheOwnClaimsOnlyWhileClaimsAreInUse) {
    CustomerExec("delete from medw_km; delete from medw_onkosten;"
                 "insert into medw_km (Medw_Id, Datum, Van, Naar, KM) values (9, '2026-03-29', 'Eigen', 'rit', 33.3),"
                 " (7, '2026-03-29', 'Van', 'Cees', 10);"
                 "insert into medw_onkosten (Medw_Id, Datum, Omschrijving, Bedrag) values (9, '2026-03-29', 'Eigen bon', 7.33)");
    for (const bool inUse : {false, true}) {
        SCOPED_TRACE(inUse);
        CustomerExec(QString("update syspar set MedwDeclaraties=%1").arg(inUse ? 1 : 0));
        // The setting is changed in the table, so the settings are read again before the new
        // section decides on its tabs.
        FSettings->FirstInit(Host());
        TFrPersoonlijk& f = Section();
        EXPECT_EQ(VisibleTabs().contains("Declaraties"), inUse);
        if (!inUse) continue;
        f.pcMedw->SetCurrentPage(f.TabOnkosten);
        TFrMedwVergoedingen* c = f.FrVergoedingen1;
        // The own view: mileage first, the employee's own claims, the own menu.
        EXPECT_EQ(c->PC->CurrentPage(), c->TabKM);
        EXPECT_TRUE(c->FrKM->Medw);
        ASSERT_EQ(c->FrKM->QClaims->RecordCount(), 1);
        EXPECT_EQ(c->FrKM->QClaims->FieldByName("Van").AsString(), "Eigen");
        EXPECT_TRUE(c->FrKM->MIToevoegen != nullptr);
        c->PC->SetCurrentPage(c->TabKosten);
        // The claims have tabs of their own, and these too keep one list open at a time.
        EXPECT_FALSE(c->FrKM->QClaims->Active());
        EXPECT_EQ(c->FrKosten->QClaims->FieldByName("Omschrijving").AsString(), "Eigen bon");
        f.pcMedw->SetCurrentPage(f.TabZiek);
        // Leaving the claims tab for another tab of the section closes the list that was open
        // inside it.
        EXPECT_FALSE(c->FrKosten->QClaims->Active());
    }
}

}  // namespace
