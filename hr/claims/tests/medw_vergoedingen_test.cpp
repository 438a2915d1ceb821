// Tests of the expense and mileage claims on MariaDB, driven offscreen: what the employee view and
// the judging view allow, the judgement written only with right 60, the history box, the
// receipts following the current claim over all employees, and a deleted claim taking its
// receipts (rows in one transaction, files after it) while the recycle bin and a refused delete
// keep theirs.
#include "hr/claims/fr_medw_vergoedingen.h"
#include "hr/claims/medw_vergoeding_rep.h"

#include "core/data/data_module.h"
#include "core/data/rights.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/procs/select_regio.h"
#include "core/tests/region_fixture.h"
#include "core/ui/edit_common.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QMenu>
#include <QRadioButton>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Types text key by key, as a user does.
void TypeClaimText(QWidget* w, const QString& text) {
    w->setFocus();
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

using coretest::Count;
using coretest::CustomerValue;
using namespace regiontest;

class MedwVergoedingenTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(StartOn("acme"));
        CustomerExec("insert into syspar (Ident, BdrNaam, SysLogLevel, MedwDeclaraties, KMVergoeding)"
                     " values (1, 'Zorg & Co', 1, 1, 0.19)"
                     " on duplicate key update SysLogLevel=1, MedwDeclaraties=1, KMVergoeding=0.19");
        FSettings->FirstInit(Host());
        FObj_Regio = new TFObj_Regio;
        CustomerExec("drop trigger if exists medw_km_refuses;"
                     "delete from medw_km; delete from medw_onkosten; delete from documenten;"
                     "update medewerkers set Active=1, Deleted=0");
        FData->SetDeleteFilesHook([this](const QStringList& files) { deleted << files; });
    }
    void TearDown() override {
        CustomerExec("drop trigger if exists medw_km_refuses");
        FData->SetDeleteFilesHook({});
        frame.reset();
        delete FObj_Regio;
        FObj_Regio = nullptr;
        RegionTest::TearDown();
    }
    // A judge with right 60 (Eva) or without (Cees).
    void Login(int who, bool right60) {
        CustomerExec(QString("insert ignore into rechten (Ident, Oms) values (%1, 'Declaraties beoordelen');"
                             "delete from rol_rechten where Rechten_Id=%1;")
                         .arg(Recht::KostenKilometers));
        if (right60)
            CustomerExec(QString("insert into rol_rechten (Rol_Id, Rechten_Id) select Rol_Id, %1 from medewerkers where Ident=%2")
                             .arg(Recht::KostenKilometers)
                             .arg(who));
        LoginAs(who);
        FObj_Regio->Reset();
        FObj_Regio->Init();
    }
    TFrMedwClaims& Open(bool km, bool medw, int medwId) {
        if (km)
            frame = std::make_unique<TFrMedw_KM>();
        else
            frame = std::make_unique<TFrMedw_Kosten>();
        frame->Init(medw);
        frame->Start(medwId);
        return *frame;
    }
    static QStringList Items(QMenu* menu) {
        QStringList out;
        if (!menu) return out;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) out << a->text();
        return out;
    }
    static QString Row(int ident, const QString& table, const QString& cols) {
        return CustomerValue(QString("select concat_ws('|', %1) from %2 where Ident=%3").arg(cols, table).arg(ident));
    }
    std::unique_ptr<TFrMedwClaims> frame;
    QStringList deleted;
};

TEST_F(MedwVergoedingenTest, EachViewOffersItsMenusAndWritesAJudgementOnlyWithRight60) {
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    struct Case {
        const char* name;
        bool medw, right60;
        int stored;      // Akkoord of the claim
        int choose;      // radio button to pick (-1: none)
        QStringList menu;
        bool claimEditable, judgeEnabled, judgeShown;
        QString after;   // Akkoord|Akkoord_Id|Akkoord_Datum afterwards
    };
    const QStringList own{"Declaratie toevoegen", "Declaratie wijzigen", "Declaratie verwijderen",
                          "Overzicht open decaraties", "Overzicht beoordeelde declaraties", "Overzicht alle declaraties"};
    const QStringList judging{"Declaratie beoordelen", "Overzicht open decaraties", "Overzicht beoordeelde declaraties",
                              "Overzicht alle declaraties"};
    const Case cases[] = {
        {"own open claim", true, false, 0, -1, own, true, false, false, "0|0|2000-01-01"},
        {"own judged claim", true, true, 1, 2, own, false, false, true, "1|5|2026-03-02"},
        {"judge approves", false, true, 0, 1, judging, false, true, true, "1|9|" + today},
        {"judge rejects", false, true, 0, 2, judging, false, true, true, "2|9|" + today},
        {"no right keeps judgement", false, false, 2, 0, {}, false, false, true, "2|5|2026-03-02"},
        {"judge resets", false, true, 1, 0, judging, false, true, true, "0|0|2000-01-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec("delete from medw_onkosten");
        CustomerExec(QString("insert into medw_onkosten (Ident, Medw_Id, Datum, Omschrijving, Bedrag, Akkoord, Akkoord_Id, Akkoord_Datum)"
                             " values (41, 7, '2026-03-01', 'Parkeren', 7.33, %1, %2, '%3')")
                         .arg(c.stored)
                         .arg(c.stored ? 5 : 0)
                         .arg(c.stored ? "2026-03-02" : "2000-01-01"));
        Login(c.medw ? Cees : Eva, c.right60);
        TFrMedwClaims& f = Open(false, c.medw, Cees);
        if (c.stored) {
            f.CBHistorie->setChecked(true);
            f.DTHistorie->setDate(QDate(2026, 1, 1));
            f.Load();
        }
        ASSERT_EQ(f.QClaims->RecordCount(), 1);
        EXPECT_EQ(Items(f.PopupMenu), c.menu);
        ui::ModalDriver d;
        d.ExpectForm<TFEditOnkosten>([&](TFEditOnkosten& e) {
            EXPECT_EQ(!e.EOmschrijving->isReadOnly(), c.claimEditable);
            EXPECT_EQ(!e.EBedrag->isReadOnly(), c.claimEditable);
            EXPECT_EQ(e.PJudge->isVisibleTo(&e), c.judgeShown);
            EXPECT_EQ(e.RBAkkoord->isEnabled(), c.judgeEnabled);
            EXPECT_EQ(!e.MOpmerking->isReadOnly(), c.judgeEnabled);
            EXPECT_TRUE((c.stored == 0 ? e.RBNiet : c.stored == 1 ? e.RBAkkoord : e.RBAfgekeurd)->isChecked());
            if (c.claimEditable) {
                e.EBedrag->selectAll();
                TypeClaimText(e.EBedrag, "12.5");  // a typed full stop before one digit is the decimal separator
            }
            if (c.choose == 0) e.RBNiet->click();
            if (c.choose == 1) e.RBAkkoord->click();
            if (c.choose == 2) e.RBAfgekeurd->click();
            e.BOK->click();
        });
        f.Wijzigen();
        EXPECT_EQ(Row(41, "medw_onkosten", "Akkoord, Akkoord_Id, Akkoord_Datum"), c.after);
        EXPECT_EQ(Row(41, "medw_onkosten", "Bedrag"), c.claimEditable ? "12.5000" : "7.3300");
    }
    // Back to "Niet beoordeeld": the claim returns to the open list.
    Login(Eva, true);
    TFrMedwClaims& open = Open(false, false, Cees);
    EXPECT_EQ(open.QClaims->RecordCount(), 1);
}

// The windows over all employees list, and so judge, the claims of the employees whose team is
// in the user's regions, as their print does: Anna's group holds Noord and Zuid; Bram is moved to
// a team of Oost, Dirk has no team.
// The mileage list shows each claim's amount at the settings' rate and, under it, the total
// kilometres and amount, as the print has them (halves rounded to even: 12,5 km x 0,19 = 2,38).
TEST_F(MedwVergoedingenTest, TheMileageListShowsEachAmountAndTheTotal) {
    Login(Anna, true);
    CustomerExec("insert into medw_km (Medw_Id, Datum, Van, Naar, KM, Akkoord, Akkoord_Id, Akkoord_Datum) values"
                 " (5, '2026-03-31', 'Assen', 'Emmen', 12.5, 0, 0, '2000-01-01'),"
                 " (5, '2026-03-30', 'Assen', 'Zwolle', 33.3, 0, 0, '2000-01-01'),"
                 " (5, '2026-03-29', 'Assen', 'Beilen', 7, 0, 0, '2000-01-01')");
    TFrMedwClaims& f = Open(true, false, 0);
    ASSERT_EQ(f.QClaims->RecordCount(), 3);
    const int column = f.Grid->ColumnOfField("KMBedrag");
    ASSERT_GE(column, 0);
    EXPECT_EQ(f.Grid->Column(column).title, "Bedrag");
    EXPECT_EQ((QStringList{f.Grid->CellText(0, column), f.Grid->CellText(1, column), f.Grid->CellText(2, column)}),
              (QStringList{"2,38", "6,33", "1,33"}));
    EXPECT_EQ(f.LTotaal->text(), "Totaal: 52,8 km, € 10,03");
    // The costs list totals its amounts.
    CustomerExec("insert into medw_onkosten (Medw_Id, Datum, Omschrijving, Bedrag, Akkoord, Akkoord_Id, Akkoord_Datum) values"
                 " (5, '2026-03-31', 'Parkeren', 33.33, 0, 0, '2000-01-01'), (5, '2026-03-30', 'Trein', 7.20, 0, 0, '2000-01-01')");
    TFrMedwClaims& k = Open(false, false, 0);
    EXPECT_EQ(k.LTotaal->text(), "Totaal: € 40,53");
}

TEST_F(MedwVergoedingenTest, TheWindowsOverAllEmployeesKeepToTheRegionsOfTheEmployeesTeam) {
    CustomerExec("insert into teams (Ident, Naam, Regio_Id, Active) values (28, 'Oostteam', 3, 1)"
                 " on duplicate key update Regio_Id=3; update medewerkers set Team_Id=28 where Ident=6;"
                 // The choice of all her regions together.
                 "insert into groep_regios (Groep_Id, Regio_Id) values (11, 0);");
    Login(Anna, true);
    const auto selectRegio = [](int regio) {
        for (int i = 0; i < FObj_Regio->Regios().size(); ++i)
            if (FObj_Regio->Regios().at(i).Regio_Id == regio) FObj_Regio->SetIndex(i);
    };
    struct Case {
        bool km;
        int regio;
        QList<int> listed;  // the employees whose claims the window lists
    };
    const Case cases[] = {{true, 0, {Anna, Cees}}, {false, 0, {Anna, Cees}}, {true, Noord, {Anna}}, {false, Zuid, {Cees}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.km ? "km" : "kosten").arg(c.regio).toStdString());
        const QString table = c.km ? "medw_km" : "medw_onkosten";
        CustomerExec("delete from " + table + ";"
                     "insert into " + table + " (Medw_Id, Datum, Akkoord, Akkoord_Id, Akkoord_Datum) values"
                     " (5, '2026-03-31', 0, 0, '2000-01-01'), (7, '2026-03-31', 0, 0, '2000-01-01'),"
                     " (6, '2026-03-31', 0, 0, '2000-01-01'), (8, '2026-03-31', 0, 0, '2000-01-01')");
        selectRegio(c.regio);
        TFrMedwClaims& f = Open(c.km, false, 0);
        QList<int> listed;
        for (f.QClaims->First(); !f.QClaims->Eof(); f.QClaims->Next()) listed << f.QClaims->FieldByName("Medw_Id").AsInteger();
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.listed);
        // The print of the same window lists the same employees.
        TFMedwVergoedingRep rep;
        rep.KM = c.km;
        rep.MedwId = 0;
        rep.RepType = 1;
        rep.Prepare();
        QList<int> printed;
        for (rep.List().First(); !rep.List().Eof(); rep.List().Next()) printed << rep.List().FieldByName("Medw_Id").AsInteger();
        std::sort(printed.begin(), printed.end());
        EXPECT_EQ(printed, c.listed);
        // Judging every listed claim leaves the others' claims unjudged.
        for (int i = 0; i < c.listed.size(); ++i) {
            f.QClaims->First();
            ui::ModalDriver d;
            if (c.km)
                d.ExpectForm<TFEditKM>([](TFEditKM& e) {
                    e.RBAkkoord->click();
                    e.BOK->click();
                });
            else
                d.ExpectForm<TFEditOnkosten>([](TFEditOnkosten& e) {
                    e.RBAkkoord->click();
                    e.BOK->click();
                });
            f.Wijzigen();
            EXPECT_EQ(d.Pending(), 0);
        }
        QStringList judged;
        for (int medw : c.listed) judged << QString::number(medw);
        EXPECT_EQ(CustomerValue("select group_concat(Medw_Id order by Medw_Id) from " + table + " where Akkoord=1"),
                  judged.join(','));
        EXPECT_EQ(f.QClaims->RecordCount(), 0);
    }
}

TEST_F(MedwVergoedingenTest, AddingCancelledLeavesNoRowAndTheHistoryBoxListsTodaysJudgements) {
    Login(Cees, false);
    TFrMedwClaims& f = Open(true, true, Cees);
    {
        ui::ModalDriver d;
        d.ExpectForm<TFEditKM>([](TFEditKM& e) { e.BNOK->click(); });
        f.Toevoegen();
    }
    EXPECT_EQ(Count("medw_km"), 0);
    {
        ui::ModalDriver d;
        d.ExpectForm<TFEditKM>([](TFEditKM& e) {
            EXPECT_EQ(e.FirstControl(), e.EVan);
            TypeClaimText(e.EVan, "Utrecht");
            TypeClaimText(e.ENaar, "Zeist");
            TypeClaimText(e.EKM, "33.3");
            e.BOK->click();
        });
        f.Toevoegen();
    }
    EXPECT_EQ(Row(CustomerValue("select max(Ident) from medw_km").toInt(), "medw_km",
                  "Medw_Id, Datum=curdate(), Van, Naar, KM, Akkoord, Akkoord_Datum"),
              "7|1|Utrecht|Zeist|33.3|0|2000-01-01");
    // Judged today and yesterday, and a claim dated in the future, which is listed first.
    CustomerExec("insert into medw_km (Medw_Id, Datum, Van, Naar, KM, Akkoord, Akkoord_Id, Akkoord_Datum) values"
                 " (7, curdate() - interval 3 day, 'vandaag', 'x', 1, 1, 9, curdate()),"
                 " (7, curdate() - interval 3 day, 'gisteren', 'x', 1, 2, 9, curdate() - interval 1 day),"
                 " (7, curdate() + interval 5 day, 'toekomst', 'x', 1, 0, 0, '2000-01-01')");
    f.Load();
    EXPECT_EQ(f.QClaims->RecordCount(), 2);
    EXPECT_EQ(f.QClaims->FieldByName("Van").AsString(), "toekomst");
    f.DTHistorie->setDate(QDate::currentDate());
    EXPECT_EQ(f.QClaims->RecordCount(), 2) << "a date alone does not reload";
    f.CBHistorie->click();
    ASSERT_EQ(f.QClaims->RecordCount(), 1);
    EXPECT_EQ(f.QClaims->FieldByName("Van").AsString(), "vandaag");
    EXPECT_EQ(f.QClaims->FieldByName("strStatus").AsString(), QDate::currentDate().toString("dd-MM-yyyy"));
}

TEST_F(MedwVergoedingenTest, ReceiptsFollowTheClaimAndADeletedClaimTakesItsOwnButNotTheRecycleBin) {
    CustomerExec("insert into medw_onkosten (Ident, Medw_Id, Datum, Omschrijving, Bedrag, Akkoord) values"
                 " (51, 7, '2026-03-02', 'Cees trein', 33.33, 0), (52, 5, '2026-03-01', 'Anna lunch', 12, 0),"
                 " (53, 7, '2026-02-01', 'Cees akkoord', 5, 1);"
                 "insert into documenten (Ident, Client_Id, MasterType, MasterId, Source, Detail, DocName, Bestand, Deleted) values"
                 " (801, 7, 17, 51, 1, 14, 'bon trein', 'Mw801.pdf', 0), (802, 7, 17, 51, 1, 14, 'oude bon', 'Mw802.pdf', 1),"
                 " (803, 5, 17, 52, 1, 14, 'bon lunch', 'Mw803.pdf', 0), (804, 7, 17, 51, 1, 15, 'km-bon', 'Mw804.pdf', 0)");
    // All employees: the receipts of the current claim by its employee and key.
    Login(Eva, true);
    TFrMedwClaims& all = Open(false, false, 0);
    ASSERT_EQ(all.QClaims->RecordCount(), 2);
    EXPECT_FALSE(all.PDocs->isHidden());
    struct Step {
        int claim;
        QStringList docs;
    };
    for (const Step& s : {Step{51, {"bon trein"}}, Step{52, {"bon lunch"}}}) {
        all.QClaims->Locate("Ident", s.claim);
        QStringList names;
        for (all.QDoc->First(); !all.QDoc->Eof(); all.QDoc->Next()) names << all.QDoc->FieldByName("DocName").AsString();
        EXPECT_EQ(names, s.docs) << s.claim;
    }
    // A refused delete keeps claim and receipt, and no file goes.
    Login(Cees, false);
    TFrMedwClaims& own = Open(false, true, Cees);
    own.QClaims->Locate("Ident", 51);
    CustomerExec("CREATE TRIGGER medw_km_refuses BEFORE DELETE ON medw_onkosten FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'");
    messages->Expect(TFEditClaim::AskDeleteText(), ui::mrYes);
    messages->AnswerAll(ui::mrOk);
    own.Verwijderen();
    EXPECT_EQ(Count("medw_onkosten where Ident=51"), 1);
    EXPECT_EQ(Count("documenten where Ident=801"), 1);
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_TRUE(Logged("1|<TFrMedwClaims.Verwijderen>: ")) << LogRows().join('\n').toStdString();
    CustomerExec("drop trigger medw_km_refuses");
    // Answered Yes: the claim and its receipt go, the files after the commit; the recycle bin
    // and the other kind's receipt stay.
    own.QClaims->Locate("Ident", 51);
    messages->Expect(TFEditClaim::AskDeleteText(), ui::mrYes);
    own.Verwijderen();
    EXPECT_EQ(Count("medw_onkosten where Ident=51"), 0);
    EXPECT_EQ(CustomerValue("select group_concat(Ident order by Ident) from documenten"), "802,803,804");
    EXPECT_EQ(deleted, QStringList{"Mw801.pdf"});
    // An approved claim cannot be deleted.
    own.CBHistorie->setChecked(true);
    own.DTHistorie->setDate(QDate(2000, 1, 1));
    own.Load();
    ASSERT_TRUE(own.QClaims->Locate("Ident", 53));
    own.Verwijderen();
    EXPECT_EQ(Count("medw_onkosten where Ident=53"), 1);
}

// Two workstations on one claim: the claimant's page was read before a judge approved it on
// another workstation. Neither his edit nor his delete touches the approved claim; he is told.
TEST_F(MedwVergoedingenTest, AClaimApprovedOnAnotherWorkstationIsNeitherRewrittenNorDeleted) {
    CustomerExec("insert into medw_onkosten (Ident, Medw_Id, Datum, Omschrijving, Bedrag, Akkoord) values"
                 " (61, 7, '2026-03-31', 'Trein Zwolle', 33.33, 0), (62, 7, '2026-03-31', 'Lunch', 12.5, 0);"
                 "insert into documenten (Ident, Client_Id, MasterType, MasterId, Source, Detail, DocName, Bestand, Deleted) values"
                 " (811, 7, 17, 62, 1, 14, 'bon lunch', 'Mw811.pdf', 0)");
    Login(Cees, false);
    // Two pages of the claimant, both read before the approval.
    TFrMedwClaims& own = Open(false, true, Cees);
    ASSERT_EQ(own.QClaims->RecordCount(), 2);
    TFrMedw_Kosten list;
    list.Init(true);
    list.Start(Cees);
    ASSERT_EQ(list.QClaims->RecordCount(), 2);
    auto judge = testsupport::OpenSecondWorkstation(coretest::Databases::Get().customer->Name());
    judge->Execute("update medw_onkosten set Akkoord=1, Akkoord_Id=5, Akkoord_Datum='2026-04-01', Bedrag=61.37 "
                   "where Ident in (61, 62)");
    const QString changed = db::WriteConflict(db::WriteConflict::Kind::Changed, {}).Message();

    // The edit, accepted after the approval: not written.
    ASSERT_TRUE(own.QClaims->Locate("Ident", 61));
    messages->Expect(editdlg::kNotSaved + u' ' + changed, ui::mrOk);
    {
        ui::ModalDriver d;
        d.ExpectForm<TFEditOnkosten>([](TFEditOnkosten& e) {
            e.EBedrag->selectAll();
            TypeClaimText(e.EBedrag, "1234,56");
            e.BOK->click();
        });
        own.Wijzigen();
    }
    EXPECT_EQ(Row(61, "medw_onkosten", "Akkoord, Bedrag"), "1|61.3700");

    // The delete from the list as loaded: neither the claim nor its receipt goes.
    ASSERT_TRUE(list.QClaims->Locate("Ident", 62));
    ASSERT_EQ(list.QClaims->FieldByName("Akkoord").AsInteger(), 0) << "the list as loaded before the approval";
    messages->Expect(TFEditClaim::AskDeleteText(), ui::mrYes);
    messages->Expect(changed, ui::mrOk);
    list.Verwijderen();
    EXPECT_EQ(Row(62, "medw_onkosten", "Akkoord, Bedrag"), "1|61.3700");
    EXPECT_EQ(Count("documenten where Ident=811"), 1);
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_EQ(messages->Pending(), 0);
}

}  // namespace
