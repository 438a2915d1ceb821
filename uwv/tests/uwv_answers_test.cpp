// Tests of the UWV plan and end report answer pages on MariaDB: which questions show per kind and
// answer, the defaults, copying the trajectory's items, the choices written on leaving and on
// print, and the pages and the trajectory page writing only their own changes to the one row.
#include "uwv/fr_uwv_eind.h"
#include "uwv/fr_uwv_plan.h"
#include "uwv/fr_uwv_traject.h"
#include "uwv/fr_uwv_trajecten.h"
#include "uwv/uwv_report_gen.h"

#include "core/ui/edit_hist.h"
#include "core/procs/progress.h"
#include "documents/library/tests/library_fixture.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/scripted_messages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using coretest::CustomerValue;

constexpr int kTraject = 50;

QString Col(const QString& cols) {
    return CustomerValue(QString("select concat_ws('|', %1) from uwvtraject where Ident = %2").arg(cols).arg(kTraject));
}

// Types into a data-aware text control and finishes the edit as leaving it would.
void Type(QWidget* control, const QString& text) {
    if (auto* memo = qobject_cast<ui::DBMemo*>(control)) {
        memo->setPlainText(text);
        memo->CommitEdit();
    } else if (auto* edit = qobject_cast<ui::DBEdit*>(control)) {
        edit->setText(text);
        edit->CommitEdit();
    }
}

class UwvAnswersTest : public libtest::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        if (HasFailure() || IsSkipped()) return;
        CustomerExec("delete from uwvtraject; delete from uwv_res; delete from uwv_act; delete from uwv_resultaat;"
                     " delete from uwv_activiteit; delete from templates; delete from clienten; delete from uwv;"
                     "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Active, pUWV) values (1, 'Vries', 'Piet', 1, 1, 1);"
                     "insert into uwv (Ident, Client_Id) values (31, 1);");
        FData->QTemplates->Close();
        plan = std::make_unique<TFrUWVPlanReports>();
        plan->Init();
        eind = std::make_unique<TFrUWVEindReports>();
        eind->Init();
    }
    void TearDown() override {
        plan.reset();
        eind.reset();
        for (QObject** p : {reinterpret_cast<QObject**>(&FUWVReportGen), reinterpret_cast<QObject**>(&FProgress),
                            reinterpret_cast<QObject**>(&FEditHist)}) {
            delete *p;
            *p = nullptr;
        }
        LibraryTest::TearDown();
    }
    void Traject(int kind, const QString& sets = {}) {
        CustomerExec(QString("delete from uwvtraject; insert into uwvtraject (Ident, Client_Id, Traject, IndicatieTijd) "
                             "values (%1, 1, %2, 6)")
                         .arg(kTraject)
                         .arg(kind));
        if (!sets.isEmpty()) CustomerExec(QString("update uwvtraject set %1 where Ident = %2").arg(sets).arg(kTraject));
    }
    static QStringList Shown(const TFrUWVAnswers& page, const QStringList& probes) {
        QStringList shown;
        for (const QString& p : probes)
            if (page.Shows(p)) shown << p;
        return shown;
    }
    std::unique_ptr<TFrUWVPlanReports> plan;
    std::unique_ptr<TFrUWVEindReports> eind;
};

// The plan's sections by kind, and the special-rate details only while "ja" is chosen.
TEST_F(UwvAnswersTest, ThePlanShowsTheSectionsOfItsKind) {
    const QStringList probes{"R_Toelichting", "R_IntBelemmer", "R_DeelBelemmer", "R_SchOpleiding", "R_Activiteiten",
                             "ResR_",         "R_AanvullingKost", "R_WerkSit", "R_BeginAct", "R_VerwachtRes",
                             "R_SpecTarief",  "R_ExpUren"};
    struct Case {
        int kind;
        bool ja;
        QStringList shown;
    };
    const QStringList common{"ResR_", "R_BeginAct", "R_VerwachtRes"};
    const Case cases[] = {
        {0, false, {"R_Activiteiten", "ResR_", "R_BeginAct", "R_VerwachtRes", "R_SpecTarief"}},
        {1, true, {"R_Activiteiten", "ResR_", "R_BeginAct", "R_VerwachtRes", "R_SpecTarief", "R_ExpUren"}},
        {2, false, {"R_Toelichting", "R_IntBelemmer", "R_Activiteiten", "ResR_", "R_AanvullingKost", "R_BeginAct",
                    "R_VerwachtRes", "R_SpecTarief"}},
        {3, true, {"R_Toelichting", "R_DeelBelemmer", "R_Activiteiten", "ResR_", "R_AanvullingKost", "R_BeginAct",
                   "R_VerwachtRes", "R_SpecTarief", "R_ExpUren"}},
        {4, true, {"ResR_", "R_WerkSit", "R_BeginAct", "R_VerwachtRes"}},
        {5, false, {"R_Toelichting", "R_SchOpleiding", "R_Activiteiten", "ResR_", "R_AanvullingKost", "R_BeginAct",
                    "R_VerwachtRes", "R_SpecTarief"}},
        {6, true, common},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Traject(c.kind, c.ja ? "R_SpecTarief = 1" : "");
        plan->Start(kTraject, c.kind);
        EXPECT_EQ(Shown(*plan, probes), c.shown);
        // Toggling the choice changes the layout at once.
        plan->rgSpecTarief->setCurrentIndex(c.ja ? 0 : 1);
        EXPECT_EQ(plan->Shows("R_ExpUren"), !c.ja && c.shown.contains("R_SpecTarief"));
        plan->rgSpecTarief->setCurrentIndex(c.ja ? 1 : 0);
        plan->Stop();
    }
}

// Empty course answers get their defaults, stored at Stop; typed ones stay. "ja" alone is stored.
TEST_F(UwvAnswersTest, ThePlanDefaultsOnlyEmptyAnswersAndStoresTheChoiceOnLeaving) {
    Traject(0);
    plan->Start(kTraject, 0);
    plan->rgSpecTarief->setCurrentIndex(1);
    EXPECT_EQ(Col("R_SpecTarief"), "0");  // toggling alone writes nothing
    plan->Stop();
    EXPECT_EQ(Col("R_BeginAct, R_Afwijking, R_MaxDuur, R_SpecTarief"),
              "Binnen 5 dagen na akkoord op dit plan.|Hier wordt niet van afgeweken.|6 maanden.|1");

    Traject(0, "R_BeginAct = 'Maandag', R_Afwijking = 'Wel', R_MaxDuur = '3 maanden', R_SpecTarief = 1");
    plan->Start(kTraject, 0);
    EXPECT_EQ(plan->rgSpecTarief->currentIndex(), 1);
    plan->rgSpecTarief->setCurrentIndex(0);
    plan->Stop();
    EXPECT_EQ(Col("R_BeginAct, R_Afwijking, R_MaxDuur, R_SpecTarief"), "Maandag|Wel|3 maanden|0");
}

// Seven main results copy the first five; two overwrite the first two only; activities append
// each time, one carriage return after each; the clear buttons empty what they name.
TEST_F(UwvAnswersTest, CopyingTakesTheFirstFiveResultsAndAppendsActivities) {
    CustomerExec("insert into uwv_resultaat (Ident, Traject, Nr, Oms) values (11, 0, 1, 'Standaard A'), (12, 0, 2, 'Standaard B'),"
                 " (13, 6, 1, 'Ander soort');"
                 "insert into uwv_res (Client_Id, Traject_Id, Source_Id, Item) values (1, 50, 12, NULL), (1, 50, 11, NULL),"
                 " (1, 50, 13, NULL), (1, 50, 0, 'Eigen 1'), (1, 50, 0, 'Eigen 2'), (1, 50, 0, 'Eigen 3'), (1, 50, 0, 'Eigen 4'),"
                 " (1, 50, 0, 'Eigen 5');"
                 "insert into uwv_activiteit (Ident, Traject, Nr, Oms) values (21, 0, 1, 'CV maken');"
                 "insert into uwv_act (Client_Id, Traject_Id, Source_Id, Item) values (1, 50, 21, NULL), (1, 50, 0, 'Sollicitatie');");
    Traject(0, "R_Res3 = 'oud 3', R_Res4 = 'oud 4', R_Res5 = 'oud 5', R_ResUren1 = 4, R_Activiteiten = 'Eerst'");
    plan->Start(kTraject, 0);
    plan->BCopyRes->click();
    plan->BCopyAct->click();
    plan->BCopyAct->click();
    plan->Stop();
    // Standard results of the kind by their number, then the own ones; another kind's left out.
    EXPECT_EQ(Col("R_Res1, R_Res2, R_Res3, R_Res4, R_Res5, R_ResUren1"), "Standaard A|Standaard B|Eigen 1|Eigen 2|Eigen 3|4");
    EXPECT_EQ(Col("R_Activiteiten"), "EerstCV maken\rSollicitatie\rCV maken\rSollicitatie\r");

    CustomerExec("delete from uwv_res where Source_Id = 0 or Source_Id = 13");
    Traject(0, "R_Res3 = 'oud 3', R_Res4 = 'oud 4', R_Res5 = 'oud 5'");
    plan->Start(kTraject, 0);
    plan->BCopyRes->click();
    plan->Stop();
    EXPECT_EQ(Col("R_Res1, R_Res2, R_Res3, R_Res4, R_Res5"), "Standaard A|Standaard B|oud 3|oud 4|oud 5");

    plan->Start(kTraject, 0);
    plan->BClearRes->click();
    plan->BClearAct->click();
    plan->Stop();
    EXPECT_EQ(Col("R_Res1, R_Res5, R_ResUren1, R_Activiteiten"), "||0|");

    // The end report copies the same way into its own columns.
    CustomerExec("insert into uwv_res (Client_Id, Traject_Id, Source_Id, Item) values (1, 50, 0, 'E1'), (1, 50, 0, 'E2'),"
                 " (1, 50, 0, 'E3'), (1, 50, 0, 'E4'), (1, 50, 0, 'E5')");
    eind->Start(kTraject, 0);
    eind->BCopyRes->click();
    eind->Stop();
    EXPECT_EQ(Col("E_Res1, E_Res2, E_Res3, E_Res4, E_Res5"), "Standaard A|Standaard B|E1|E2|E3");
    EXPECT_EQ(Col("R_Res1"), "");
}

struct EndCase {
    const char* name;
    int kind;
    const char* stored;
    std::function<void(TFrUWVEindReports&)> act;
    QStringList shown;
};

// The end report's questions by kind and answer, as the page lays them out on every change.
TEST_F(UwvAnswersTest, TheEndReportShowsWhatTheKindAndTheAnswersAsk) {
    const QStringList probes{"E_EindSituatieWF", "E_EindSituatie", "E_EvalMoment",   "E_RedenVoortijdig", "E_RedenVoortijdig6",
                             "E_RedenAndersNL",  "E_RedenToelichting", "ResE_",       "Goals",             "E_Plaatsing6",
                             "E_PLToelichting6", "E_PLGegevens6",  "E_Plaatsing",     "E_PLGegevens",      "E_PLToelichting",
                             "E_Vordering",      "E_VorderingMod", "E_PASituatie",    "Advice",            "E_vvBemiddeling",
                             "E_vvWerkfit",      "E_vvAndersNL",   "E_vvKlant",       "E_klBereikt",       "E_klToelichting"};
    auto none = [](TFrUWVEindReports&) {};
    const EndCase cases[] = {
        {"naar werk, placed", 0, "", none, {"E_EindSituatie", "ResE_", "E_Plaatsing", "E_PLGegevens"}},
        {"naar werk, not placed, not agreed", 0, "E_Plaatsing = 1, E_klAkkoord = 1", none,
         {"E_EindSituatie", "ResE_", "E_Plaatsing", "E_PLToelichting", "E_klToelichting"}},
        {"werkfit, evaluation", 1, "", none, {"E_EindSituatieWF", "E_EvalMoment", "ResE_"}},
        {"werkfit, early return", 1, "E_EindSituatie = 1", none,
         {"E_EindSituatieWF", "E_RedenVoortijdig", "E_RedenToelichting", "ResE_", "E_Vordering", "Advice", "E_vvBemiddeling",
          "E_vvKlant"}},
        {"werkfit, ended, other advice", 1, "E_EindSituatie = 2",
         [](TFrUWVEindReports& p) { p.Flags.last()->setChecked(true); },
         {"E_EindSituatieWF", "ResE_", "E_Vordering", "Advice", "E_vvBemiddeling", "E_vvAndersNL", "E_vvKlant"}},
        {"deelname, other reason", 3, "E_EindSituatie = 1, E_RedenVoortijdig = 5", none,
         {"E_EindSituatie", "E_RedenVoortijdig", "E_RedenAndersNL", "E_RedenToelichting", "ResE_", "E_VorderingMod", "Advice",
          "E_vvWerkfit", "E_vvKlant", "E_klBereikt"}},
        {"deelname, another reason chosen", 3, "E_EindSituatie = 1, E_RedenVoortijdig = 5",
         [](TFrUWVEindReports& p) { p.rgReden->setCurrentIndex(2); },
         {"E_EindSituatie", "E_RedenVoortijdig", "E_RedenToelichting", "ResE_", "E_VorderingMod", "Advice", "E_vvWerkfit",
          "E_vvKlant", "E_klBereikt"}},
        {"assessment", 4, "", none, {"E_EindSituatie", "E_PASituatie", "Advice", "E_vvWerkfit", "E_klBereikt"}},
        {"werkbehoud, retained", 6, "E_EindSituatie = 1, E_RedenVoortijdig = 3", none,
         {"E_EindSituatie", "E_RedenVoortijdig6", "E_RedenAndersNL", "E_RedenToelichting", "Goals", "E_Plaatsing6",
          "E_PLGegevens6"}},
        {"werkbehoud, not retained", 6, "", [](TFrUWVEindReports& p) { p.rgWerkBehoud->setCurrentIndex(1); },
         {"E_EindSituatie", "Goals", "E_Plaatsing6", "E_PLToelichting6"}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Traject(c.kind, c.stored);
        eind->Start(kTraject, c.kind);
        c.act(*eind);
        EXPECT_EQ(Shown(*eind, probes), c.shown);
        eind->Stop();
    }
}

// The choices and flags reach the row on leaving, whether their section shows or not; a stored
// situation 2 of a non-Werkfit trajectory comes back as 0; only kinds 0 and 6 write the placement.
TEST_F(UwvAnswersTest, TheEndReportWritesItsChoicesOnLeavingAndOnPrint) {
    Traject(0, "E_EindSituatie = 2");
    eind->Start(kTraject, 0);
    EXPECT_EQ(eind->rgEindSituatie->currentIndex(), 0);
    eind->Stop();
    EXPECT_EQ(Col("E_EindSituatie"), "0");

    Traject(2, "E_Plaatsing = 1, E_vvAnders = 1, E_vvAndersNL = 'eigen advies'");
    eind->Start(kTraject, 2);
    EXPECT_TRUE(eind->Shows("E_vvAndersNL"));
    eind->Flags.last()->setChecked(false);
    EXPECT_FALSE(eind->Shows("E_vvAndersNL"));
    eind->rgBereiktMod->setCurrentIndex(1);
    eind->rgGehaald[2]->setCurrentIndex(1);  // a hidden section's choice is written all the same
    eind->Stop();
    EXPECT_EQ(Col("E_Plaatsing, E_vvAnders, E_vvAndersNL, E_BereiktMod, E_ResGehaald3"), "1|0|eigen advies|1|1");

    for (int choice : {1, 0}) {
        SCOPED_TRACE(choice);
        Traject(6, QString("E_Plaatsing = %1").arg(1 - choice));
        eind->Start(kTraject, 6);
        eind->rgWerkBehoud->setCurrentIndex(choice);
        eind->Stop();
        EXPECT_EQ(Col("E_Plaatsing"), QString::number(choice));
    }

    // On print the choices are posted before the generation, which here finds no template.
    Traject(1);
    eind->Start(kTraject, 1);
    eind->rgEindSituatieWF->setCurrentIndex(2);
    eind->Flags[0]->setChecked(true);
    Type(eind->Control("E_klOordeel"), "tevreden");
    messages->Expect(ui::MessageKind::Error, TFUWVReportGen::NoTemplateText(), ui::mrOk);
    eind->BPrint->click();
    EXPECT_EQ(Col("E_EindSituatie, E_vvZelf, E_klOordeel"), "2|1|tevreden");
    EXPECT_TRUE(eind->QTraject->InEditMode());  // back in edit for more answers
    eind->Stop();

    Traject(0);
    plan->Start(kTraject, 0);
    plan->rgSpecTarief->setCurrentIndex(1);
    // 0 hours planned, 0 given: no hours question.
    messages->Expect(ui::MessageKind::Error, TFUWVReportGen::NoTemplateText(), ui::mrOk);
    plan->BPrint->click();
    EXPECT_EQ(Col("R_SpecTarief, R_BeginAct"), "1|Binnen 5 dagen na akkoord op dit plan.");
    plan->Stop();
}

// Both answer pages and the trajectory page hold the one row: each writes only what changed on
// it, so none undoes another's answers, also from a second workstation meanwhile.
TEST_F(UwvAnswersTest, ThePagesAndTheHostWriteOnlyTheirOwnChanges) {
    CustomerExec("insert into opdrachtgevers (Ident, Naam, Active) values (3, 'UWV Utrecht', 1) on duplicate key update Naam = Naam");
    Traject(0, "R_Visie = 'oud', E_klOordeel = 'oud'");
    TFrUWVTraject host;
    host.Init([] {}, true);
    host.Start(1, kTraject);
    ASSERT_TRUE(host.Started);
    host.OpdrChanged(3);  // a change of the host's own

    host.pcTraject->setCurrentWidget(host.TabPlan);
    TFrUWVPlanReports* p = host.FrUWVPlanReports1;
    ASSERT_EQ(p->TrajectId, kTraject);
    Type(p->Control("R_Visie"), "nieuwe visie");

    // Another workstation answers the end report meanwhile.
    TFrUWVEindReports other;
    other.Init();
    other.Start(kTraject, 0);
    Type(other.Control("E_klOordeel"), "van elders");
    other.Stop();
    EXPECT_EQ(Col("E_klOordeel"), "van elders");

    host.pcTraject->setCurrentWidget(host.TabEind);  // the plan page posts on leaving
    EXPECT_EQ(Col("R_Visie, E_klOordeel"), "nieuwe visie|van elders");
    TFrUWVEindReports* e = host.FrUWVEindReports1;
    EXPECT_EQ(e->QTraject->FieldByName("E_klOordeel").AsString(), "van elders");
    Type(e->Control("E_PLGegevens"), "geplaatst");
    host.Stop();
    EXPECT_EQ(Col("R_Visie, E_klOordeel, E_PLGegevens, Opdr_Id, R_MaxDuur"), "nieuwe visie|van elders|geplaatst|3|6 maanden.");
}

// A row removed by another workstation while the page holds it: leaving tells the user the
// answers were not stored, and nothing is written anywhere else.
TEST_F(UwvAnswersTest, LeavingAPageWhoseRowWasRemovedTellsTheUser) {
    Traject(0);
    plan->Start(kTraject, 0);
    Type(plan->Control("R_Visie"), "verloren");
    CustomerExec("delete from uwvtraject");
    messages->Expect(ui::MessageKind::Error,
                     "De wijzigingen zijn niet opgeslagen. " +
                         db::WriteConflict(db::WriteConflict::Kind::Deleted, {}).Message(),
                     ui::mrOk);
    plan->Stop();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(coretest::Count("uwvtraject"), 0);
    EXPECT_FALSE(plan->QTraject->Active());
}

// The list's generate items: the plan not for a Werkbehoud row, both reaching the generator with
// the selected row (here without templates, which the user is told).
TEST_F(UwvAnswersTest, TheListsGenerateItemsFollowTheSelectedRow) {
    CustomerExec("insert into uwvtraject (Ident, Client_Id, Traject, BeschikkingStart) values"
                 " (60, 1, 6, '2026-01-01'), (61, 1, 2, '2025-01-01')");
    TFrUWVTrajecten list;
    list.Init();
    list.Start(1);
    ASSERT_EQ(list.QTrajecten->RecordCount(), 2);
    struct Case {
        int ident;
        bool plan;
    };
    for (const Case& c : {Case{60, false}, Case{61, true}}) {
        SCOPED_TRACE(c.ident);
        ASSERT_TRUE(list.QTrajecten->Locate("Ident", c.ident));
        emit list.PopupMenu->aboutToShow();
        EXPECT_EQ(list.PlanGenereren->isEnabled(), c.plan);
        EXPECT_TRUE(list.EindGenereren->isEnabled());
        messages->Expect(ui::MessageKind::Error, TFUWVReportGen::NoTemplateText(), ui::mrOk);
        list.EindGenereren->trigger();
        EXPECT_EQ(UWVReportGen()->TrajectId, c.ident);
        EXPECT_EQ(UWVReportGen()->Traject, c.ident == 60 ? 6 : 2);
        if (c.plan) {
            messages->Expect(ui::MessageKind::Error, TFUWVReportGen::NoTemplateText(), ui::mrOk);
            list.PlanGenereren->trigger();
        }
        EXPECT_EQ(messages->Pending(), 0);
    }
    list.Stop();
}

}  // namespace
