// Tests of the OZL support plan on MariaDB, the frame driven offscreen on a fixed today: the plan
// made for a new client, life areas and their counts across clients, the goal cards and status
// texts, the research dates, the save at Stop and its refusal, the goal and agreement editors,
// and the support-need catalogue with a plan's choices.
#include "support_plans/fr_ozl_ondersteuning.h"

#include "clients/dossier_parts/edit_pp.h"
#include "core/ui/fr_items.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/field.h"
#include "platform/ui/card_scroll_area.h"
#include "platform/ui/collapsible_panel.h"
#include "platform/ui/dataset_model.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_spin_box.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"
#include "platform/ui/track_bar.h"
#include "support_plans/fr_omd_ondersteuning.h"
#include "support_plans/onderst_behoefte.h"
#include "support_plans/plan_editors.h"
#include "support_plans/dossier_pages.h"
#include "support_plans/plan_pages.h"
#include "support_plans/wmo_ondersteuning.h"
#include "support_plans/plan_records.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "support_plans/tests/plan_test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using ui::drive::Find;

const QDate kToday(2026, 5, 4);

QStringList Texts(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
}


using plantest::Column;
using plantest::Shape;
using plantest::Toggle;

class OzlPlanTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // The plan editor's default goal, as the program registers it at start.
        RegisterSupportPlanDossierPages();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "drop trigger if exists tst_refuse_plan;"
            "delete from persoonlijkplan; delete from hoofddoelen; delete from doel; delete from afspraken;"
            " delete from lg_afs; delete from eval; delete from enum_ob; delete from persoonlijkplan_ob;"
            " delete from syslog; delete from enum_leefgebieden; delete from indhistory; delete from clienten;"
            "insert into enum_leefgebieden (Ident, Nr, Naam) values (1, 1, 'Financiën'), (2, 2, 'Wonen'),"
            " (12, 12, 'Overige');"
            "insert into clienten (Ident, Roepnaam, AchterNaam, k_Datum) values (7, 'Sanne', 'Bakker', '2026-03-02'),"
            " (8, 'Joost', 'Vos', '2000-01-01');");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        TFPlanRecords::SetToday(kToday);
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        frame = new TFrOZLOndersteuning(window.get());
        frame->resize(1200, 800);
    }
    void TearDown() override {
        frame = nullptr;
        window.reset();
        for (QWidget** f : {reinterpret_cast<QWidget**>(&FEditDoel), reinterpret_cast<QWidget**>(&FEditResAf),
                            reinterpret_cast<QWidget**>(&FOnderstBehoefte), reinterpret_cast<QWidget**>(&FEditOB),
                            reinterpret_cast<QWidget**>(&FSelectItem), reinterpret_cast<QWidget**>(&FEditPP)}) {
            delete *f;
            *f = nullptr;
        }
        TFPlanRecords::SetToday(QDate());
        CustomerExec("drop trigger if exists tst_refuse_plan");
        CoreDbTest::TearDown();
    }
    void Begin(int product, int client) {
        frame->Init(product, 0, product);
        window->show();
        frame->Start(client);
    }
    void ToLifeAreas() { frame->pcOnderst->SetCurrentPage(frame->TabLeefgebieden); }
    // A plan for the client with a main goal per area and goals (area, text, start, end, status).
    void Plan(int client, int product, std::initializer_list<int> areas,
              std::initializer_list<std::tuple<int, const char*, const char*, const char*, int>> goals) {
        CustomerExec(QStringLiteral("insert into persoonlijkplan (Ident, Client_Id, Product) values (%1, %2, %3)")
                         .arg(client * 10 + product)
                         .arg(client)
                         .arg(product));
        for (int a : areas)
            CustomerExec(QStringLiteral("insert into hoofddoelen (Ident, Client_Id, Lg_Id, Product) values (%1, %2, %3, %4)")
                             .arg(client * 100 + a)
                             .arg(client)
                             .arg(a)
                             .arg(product));
        for (const auto& [area, text, start, end, status] : goals)
            CustomerExec(QStringLiteral("insert into doel (HD_Id, Client_Id, Product, Doel, StartDate, VervalDate, "
                                        "DoelStatus) values (%1, %2, %3, '%4', '%5', '%6', %7)")
                             .arg(client * 100 + area)
                             .arg(client)
                             .arg(product)
                             .arg(QLatin1String(text), QLatin1String(start), QLatin1String(end))
                             .arg(status));
    }
    QStringList CardTitles() const {
        QStringList titles;
        for (TFrDoelEvalCard* c : frame->Cards()) titles << c->LTitel->text();
        return titles;
    }

    std::unique_ptr<QWidget> window;
    TFrOZLOndersteuning* frame = nullptr;
};

// The empty date is no date a check was done on: the reminder says it is not known.
TEST_F(OzlPlanTest, AKindcheckNeverDoneReadsAsUnknown) {
    Begin(0, 8);
    EXPECT_EQ(frame->LKindcheck->text(), "Denk aan de kindcheck (laatst gedaan op onbekend) !");
}

TEST_F(OzlPlanTest, AClientWithoutAPlanGetsOneWithTheMainGoalsOfEveryAreaAndOverige) {
    Begin(0, 7);
    EXPECT_EQ(Count("persoonlijkplan", "Client_Id = 7 and Product = 0"), 1);
    EXPECT_EQ(Count("hoofddoelen", "Client_Id = 7 and Product = 0"), 3);
    EXPECT_EQ(Count("doel", "Client_Id = 7 and Doel = 'Overige' and HD_Id = (select Ident from hoofddoelen where "
                            "Client_Id = 7 and Lg_Id = 12)"),
              1);
    EXPECT_EQ(Count("eval", "Client_Id = 7 and Product = 0 and Deleted = 0"), 1);
    EXPECT_EQ(frame->LKindcheck->text(), "Denk aan de kindcheck (laatst gedaan op 02-03-2026) !");
    EXPECT_EQ(frame->LIndicatie->text(), "Geen indicatie gegevens bekend.");
    ToLifeAreas();
    EXPECT_EQ(Texts(frame->lbLeefgebied),
              (QStringList{"[ 0 ] - Financiën", "[ 0 ] - Wonen", "[ 1 ] - Overige"}));
    frame->lbLeefgebied->setCurrentRow(2);
    EXPECT_EQ(CardTitles(), QStringList{"Evaluatie doel: Overige"});
    // Entering and leaving stores today as the plan and evaluation date.
    EXPECT_TRUE(frame->Stop());
    EXPECT_EQ(CustomerValue("select Datum from persoonlijkplan where Client_Id = 7"), "2026-05-04");
    EXPECT_EQ(CustomerValue("select Datum from eval where Client_Id = 7"), "2026-05-04");
}

TEST_F(OzlPlanTest, ASecondClientShowsItsOwnLifeAreasAndCountsWithoutExpiredGoals) {
    Plan(7, 0, {1, 2, 12},
         {{1, "Post openen", "2026-01-01", "2100-01-01", 0}, {1, "Oud doel", "2025-01-01", "2026-01-01", 0},
          {1, "Behaald oud doel", "2025-01-01", "2026-01-01", 1}, {2, "Huur betalen", "2026-05-04", "2100-01-01", 0}});
    Plan(8, 0, {2, 12},
         {{2, "Verhuizen", "2026-06-01", "2100-01-01", 0}, {2, "Vervallen", "2025-01-01", "2026-05-03", 0},
          {12, "Overige", "2026-01-01", "2100-01-01", 0}, {12, "Nog een", "2026-01-01", "2100-01-01", 2}});
    Begin(0, 7);
    ToLifeAreas();
    EXPECT_EQ(Texts(frame->lbLeefgebied), (QStringList{"[ 2 ] - Financiën", "[ 1 ] - Wonen", "[ 0 ] - Overige"}));
    ASSERT_TRUE(frame->Stop());

    frame->Start(8);
    ToLifeAreas();
    EXPECT_EQ(Texts(frame->lbLeefgebied), (QStringList{"[ 1 ] - Wonen", "[ 2 ] - Overige"}));
    // An edit of the area shown lands on that client's main goal of that area.
    frame->lbLeefgebied->setCurrentRow(1);
    EXPECT_EQ(frame->PLgEval->title(), "Evaluatie - Leefgebied: Overige");
    ui::drive::Type(Find<ui::DBMemo>(frame, "MLgSituatie"), "Woont bij zijn zus");
    ASSERT_TRUE(frame->Stop());
    EXPECT_EQ(CustomerValue("select HuidigeSituatie from hoofddoelen where Ident = 812"), "Woont bij zijn zus");
    EXPECT_EQ(Count("hoofddoelen", "HuidigeSituatie = 'Woont bij zijn zus'"), 1);
}

TEST_F(OzlPlanTest, GoalCardsAndStatusTexts) {
    struct Case {
        const char* doel;
        const char* start;
        const char* end;
        int status;
        const char* statusText;
        bool card;
    } cases[] = {
        {"Loopt", "2026-01-01", "2100-01-01", 0, "Actief", true},
        {"Behaald", "2026-01-01", "2100-01-01", 1, "Actief, Is behaald", true},
        {"Start vandaag", "2026-05-04", "2100-01-01", 0, "Nieuw", true},
        {"Start morgen", "2026-05-05", "2100-01-01", 2, "Nog beginnen, Is niet behaald", true},
        {"Vervalt vandaag", "2026-01-01", "2026-05-04", 0, "Actief", true},
        {"Verviel gisteren", "2026-01-01", "2026-05-03", 0, "Vervallen", false},
        {"Verviel behaald", "2026-06-01", "2026-05-03", 1, "Vervallen, Is behaald", false},
        {"Zonder einde", "2026-01-01", "2000-01-01", 0, "Actief", false},
    };
    Plan(7, 0, {1}, {});
    for (const Case& c : cases)
        CustomerExec(QStringLiteral("insert into doel (HD_Id, Client_Id, Product, Doel, StartDate, VervalDate, DoelStatus) "
                                    "values (701, 7, 0, '%1', '%2', '%3', %4)")
                         .arg(QLatin1String(c.doel), QLatin1String(c.start), QLatin1String(c.end))
                         .arg(c.status));
    Begin(0, 7);
    ToLifeAreas();
    const QStringList doelen = Column(*frame->QDoel, "Doel");
    const QStringList statuses = Column(*frame->QDoel, "StatusStr");
    QStringList cards;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doel);
        const int at = doelen.indexOf(QLatin1String(c.doel));
        ASSERT_GE(at, 0);
        EXPECT_EQ(statuses[at], QLatin1String(c.statusText));
        EXPECT_EQ(CardTitles().contains(QStringLiteral("Evaluatie doel: ") + c.doel), c.card);
    }
    // Expired goals are drawn grey in the goals list.
    for (int row = 0; row < doelen.size(); ++row)
        if (row != frame->QDoel->CurrentRow()) {
            EXPECT_EQ(frame->GridDoel->Model()->StyleOf(row, 0).foreground == QColor(Qt::gray),
                      statuses[row].startsWith("Vervallen"))
                << doelen[row].toStdString();
        }
    // A card's text is stored at Stop.
    ASSERT_FALSE(frame->Cards().isEmpty());
    const int goal = frame->Cards().first()->Ident;
    ui::drive::Type(frame->Cards().first()->MEvaluatie, "Gaat goed");
    ASSERT_TRUE(frame->Stop());
    EXPECT_EQ(CustomerValue(QStringLiteral("select Evaluatie from doel where Ident = %1").arg(goal)), "Gaat goed");
}

TEST_F(OzlPlanTest, NogOnbekendStoresTheEmptyDateAndUntickingStoresThePickersDate) {
    Plan(7, 0, {1}, {});
    CustomerExec("update persoonlijkplan set OnderzoekDate = '2026-02-10', OnderzoekDate2 = '2000-01-01' where Ident = 70");
    Begin(0, 7);
    EXPECT_FALSE(frame->cbOnbekend[0]->isChecked());
    EXPECT_TRUE(frame->cbOnbekend[1]->isChecked());
    EXPECT_TRUE(frame->cbOnbekend[2]->isChecked());
    frame->cbOnbekend[0]->setChecked(true);
    frame->cbOnbekend[1]->setChecked(false);
    frame->EOnderzoekDate[1]->setDate(QDate(2026, 4, 1));
    ASSERT_TRUE(frame->Stop());
    EXPECT_EQ(CustomerValue("select concat(OnderzoekDate, ' ', OnderzoekDate2, ' ', OnderzoekDate3) from persoonlijkplan "
                            "where Ident = 70"),
              "2000-01-01 2026-04-01 2000-01-01");
}

TEST_F(OzlPlanTest, StopPostsEveryPendingEditAndARefusedSaveKeepsTheTextAndSaysSo) {
    Plan(7, 0, {1}, {{1, "Post openen", "2026-01-01", "2100-01-01", 0}});
    CustomerExec("insert into afspraken (Ident, Client_Id, Product, Item) values (71, 7, 0, 'Kasboek bijhouden')");
    Begin(0, 7);
    frame->pcOnderst->SetCurrentPage(frame->TabSituatie);
    ui::drive::Type(Find<ui::DBMemo>(frame, "MBioSchets"), "Geboren in Zwolle");
    frame->pcOnderst->SetCurrentPage(frame->TabMedicatie);
    ui::drive::Type(Find<ui::DBMemo>(frame, "MMedDoen"), "Weekdoos");
    frame->pcOnderst->SetCurrentPage(frame->TabResultaten);
    ui::drive::Type(Find<ui::DBMemo>(frame, "MResStand"), "Half af");
    ui::drive::Focus(frame->TBVoortgang);
    frame->TBVoortgang->setValue(60);
    ToLifeAreas();
    EXPECT_EQ(frame->LVoortgang->text(), "60%");
    EXPECT_EQ(CustomerValue("select PercGereed from afspraken where Ident = 71"), "60");
    ui::drive::Type(Find<ui::DBMemo>(frame, "MLgActiviteiten"), "Samen post doornemen");
    ui::drive::Type(frame->Cards().first()->MEvaluatie, "Lukt bijna");

    // The database refuses the plan header: Stop keeps everything and says so.
    CustomerExec("create trigger tst_refuse_plan before update on persoonlijkplan for each row "
                 "signal sqlstate '45000' set message_text = 'geweigerd'");
    messages->Expect(ui::MessageKind::Error,
                     "Het ondersteuningsplan kon niet worden opgeslagen; de wijzigingen staan nog op het scherm. "
                     "Probeer het opnieuw.",
                     ui::mrOk);
    EXPECT_FALSE(frame->Stop());
    EXPECT_TRUE(LogRows().join("|").contains("<TFrOZLOndersteuning.Save>: persoonlijkplan")) << LogRows().join("|").toStdString();
    EXPECT_TRUE(frame->pcOnderst->isVisible());
    EXPECT_EQ(Find<ui::DBMemo>(frame, "MBioSchets")->toPlainText(), "Geboren in Zwolle");

    CustomerExec("drop trigger tst_refuse_plan");
    EXPECT_TRUE(frame->Stop());
    EXPECT_EQ(CustomerValue("select BioSchets from persoonlijkplan where Ident = 70"), "Geboren in Zwolle");
    EXPECT_EQ(CustomerValue("select MedDoen from eval where Client_Id = 7"), "Weekdoos");
    EXPECT_EQ(CustomerValue("select ResStand from afspraken where Ident = 71"), "Half af");
    EXPECT_EQ(CustomerValue("select Activiteiten from hoofddoelen where Ident = 701"), "Samen post doornemen");
    EXPECT_EQ(CustomerValue("select Evaluatie from doel where Doel = 'Post openen'"), "Lukt bijna");
    EXPECT_EQ(Count("eval", "Client_Id = 7"), 1);
}

TEST_F(OzlPlanTest, TheContractServiceHidesOndersteuningAndStoresUnderItsOwnCode) {
    Plan(7, 0, {1}, {{1, "OZL doel", "2026-01-01", "2100-01-01", 0}});
    CustomerExec("insert into indhistory (Client_Id, ZinPGB, Deleted, Budget, twStatus, EndDate, ProdCode, Ondersteuning, "
                 "BudgetUren) values (7, 1, 0, 0, 1, '2026-12-31', '45A12', 'Begeleiding', 3.5),"
                 " (7, 1, 0, 0, 8, '2027-12-31', '45A99', 'Afgewezen', 9)");
    Begin(1, 7);
    EXPECT_FALSE(frame->pcOnderst->PageVisible(frame->TabOndersteuning));
    EXPECT_EQ(frame->LIndicatie->text(), "Indicatie gegevens,   Productcode: 45A12,   Ondersteuning: Begeleiding,   Uren: 3.50");
    ToLifeAreas();
    EXPECT_EQ(Texts(frame->lbLeefgebied), (QStringList{"[ 0 ] - Financiën", "[ 0 ] - Wonen", "[ 1 ] - Overige"}));
    ui::drive::Type(Find<ui::DBMemo>(frame, "MLgEvaluatie"), "Contract evaluatie");
    ASSERT_TRUE(frame->Stop());
    EXPECT_EQ(Count("persoonlijkplan", "Client_Id = 7 and Product = 1"), 1);
    EXPECT_EQ(Count("hoofddoelen", "Client_Id = 7 and Product = 1"), 3);
    EXPECT_EQ(Count("eval", "Client_Id = 7 and Product = 1"), 1);
    EXPECT_EQ(Count("eval", "Client_Id = 7 and Product = 0"), 0);
    EXPECT_EQ(Count("hoofddoelen", "Product = 1 and Evaluatie = 'Contract evaluatie'"), 1);
}

TEST_F(OzlPlanTest, GoalEditorCancelRemovesTheNewGoalAndAcceptStoresTheStatus) {
    Plan(7, 0, {1}, {});
    Begin(0, 7);
    ToLifeAreas();
    frame->PDoelen->Expand();
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditDoel>([](TFEditDoel& f) {
        ui::drive::Type(f.EDoel, "Weggooien");
        ui::drive::Click(f.BNOK);
    });
    frame->DoelToevoegen();
    EXPECT_EQ(Count("doel", "Client_Id = 7"), 0);
    driver.ExpectForm<TFEditDoel>([](TFEditDoel& f) {
        ui::drive::Type(f.EDoel, "Zelf koken");
        f.cbStatus->setCurrentIndex(1);
        ui::drive::Click(f.BOK);
    });
    frame->DoelToevoegen();
    EXPECT_EQ(CustomerValue("select concat(DoelStatus, ' ', StartDate, ' ', VervalDate, ' ', HD_Id) from doel where "
                            "Doel = 'Zelf koken'"),
              "1 2026-05-04 2100-01-01 701");
    EXPECT_EQ(Column(*frame->QDoel, "StatusStr"), QStringList{"Nieuw, Is behaald"});
    EXPECT_EQ(CardTitles(), QStringList{"Evaluatie doel: Zelf koken"});
    EXPECT_EQ(Texts(frame->lbLeefgebied).first(), "[ 0 ] - Financiën");
    messages->Expect(ui::MessageKind::Confirmation,
                     "Het doel wordt ook verwijderd uit het persoonlijkplan. Doel toch verwijderen?", ui::mrYes);
    frame->DoelVerwijderen();
    EXPECT_EQ(Count("doel", "Client_Id = 7"), 0);
    EXPECT_TRUE(CardTitles().isEmpty());
    EXPECT_TRUE(frame->Stop());
}

TEST_F(OzlPlanTest, AgreementsAreAddedWithTheServiceAndDeletedWithTheirJournalLinks) {
    Plan(7, 0, {1}, {});
    Begin(0, 7);
    frame->pcOnderst->SetCurrentPage(frame->TabResultaten);
    EXPECT_FALSE(frame->PAfsEval->isVisible());
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditResAf>([](TFEditResAf& f) {
        ui::drive::Type(f.MItem, "Zelf boodschappen doen");
        ui::drive::Click(f.BOK);
    });
    frame->AfspraakToevoegen();
    EXPECT_EQ(Count("afspraken", "Client_Id = 7 and Product = 0 and Item = 'Zelf boodschappen doen'"), 1);
    EXPECT_TRUE(frame->PAfsEval->isVisible());
    EXPECT_EQ(frame->PAfsEval->title(), " Evaluatie - Resultaatgebied: Zelf boodschappen doen");
    const QString id = CustomerValue("select Ident from afspraken where Client_Id = 7");
    CustomerExec(QStringLiteral("insert into lg_afs (log_Id, afs_Id) values (1, %1), (2, %1), (3, 999)").arg(id));
    messages->Expect(ui::MessageKind::Confirmation, "Resultaat afspraak verwijderen ?", ui::mrYes);
    frame->AfspraakVerwijderen();
    EXPECT_EQ(Count("afspraken", "Client_Id = 7"), 0);
    EXPECT_EQ(Count("lg_afs"), 1);
    EXPECT_FALSE(frame->PAfsEval->isVisible());
    EXPECT_EQ(frame->PAfsEval->title(), " Evaluatie");

    // Service code 99: the table's default service.
    auto q = std::make_unique<db::Query>(&FData->DBConnection);
    q->SetUpdateTable("afspraken");
    q->SetKeyFields("Ident");
    FData->SetSQL(*q, "select * from afspraken where Client_Id = 9");
    driver.ExpectForm<TFEditResAf>([](TFEditResAf& f) {
        ui::drive::Type(f.MItem, "Zonder dienst");
        ui::drive::Click(f.BOK);
    });
    FEditResAf->Insert(*q, 9, 99);
    EXPECT_EQ(CustomerValue("select Product from afspraken where Client_Id = 9"), "0");
    EXPECT_TRUE(frame->Stop());
}

// --- support needs ------------------------------------------------------------------------------

// The pages every plan frame shares; each frame passes its own.
struct SharedPages {
    const char* frame;
    TPlanPages* pages;
    ui::TabPager* pager;
    QWidget* tabs[2];
};

void Settle() {
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

// On the planning page and on the documents page of every plan frame, the upper panel's button
// shrinks the upper panel to 25 pixels and gives it back its height, and the lower panel's button
// grows it to the page's height less 60 pixels and gives it back; the lower panel keeps its
// caption and button in view. A client's start shares the page evenly again.
TEST_F(OzlPlanTest, TheSizeButtonsOfThePlanningAndDocumentsPagesInEveryPlanFrame) {
    Begin(0, 7);
    auto* omd = new TFrOMDOndersteuning(window.get());
    omd->Init(6, 0, 7);
    auto* wmo = new TFrWMOOndersteuning(window.get());
    wmo->Init(0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(omd), static_cast<QWidget*>(wmo)}) {
        w->setGeometry(0, 0, 1200, 800);
        w->raise();
    }
    const SharedPages all[] = {
        {"OZL", frame->PlanPages(), frame->pcOnderst, {frame->TabDatum, frame->TabDocumenten}},
        {"OMD", omd->Pages, omd->pcOnderst, {omd->TabDatum, omd->TabDocumenten}},
        {"WMO", wmo->Pages, wmo->pcOnderst, {wmo->TabDatum, wmo->TabDocumenten}},
    };
    for (const SharedPages& f : all) {
        for (QWidget* other : {static_cast<QWidget*>(frame), static_cast<QWidget*>(omd), static_cast<QWidget*>(wmo)})
            other->setVisible(other->isAncestorOf(f.pager));
        f.pager->show();
        for (int page = 0; page < 2; ++page) {
            SCOPED_TRACE(std::string(f.frame) + (page == 0 ? " planning" : " documents"));
            f.pager->SetCurrentPage(f.tabs[page]);
            Settle();
            QWidget* upper = f.pages->Upper[page];
            QWidget* lower = f.pages->Lower[page];
            QToolButton* shrink = f.pages->BSize[page][0];
            QToolButton* grow = f.pages->BSize[page][1];
            ASSERT_TRUE(upper->isVisible() && lower->isVisible());
            EXPECT_LT(upper->geometry().bottom(), lower->geometry().top());
            EXPECT_EQ(shrink->toolTip(), "Vergroten / verkleinen");
            EXPECT_EQ(grow->toolTip(), "Vergroten / verkleinen");
            const int start = upper->height();
            const int room = upper->parentWidget()->height();
            ASSERT_GT(start, 25);

            ui::drive::Click(shrink);
            Settle();
            EXPECT_EQ(upper->height(), 25);
            EXPECT_TRUE(shrink->isVisible());
            EXPECT_GT(lower->height(), room / 2);
            ui::drive::Click(shrink);
            Settle();
            EXPECT_EQ(upper->height(), start);

            ui::drive::Click(grow);
            Settle();
            EXPECT_EQ(upper->height(), room - 25 - 35);
            // The lower panel's own button stays on the page, to give the room back.
            EXPECT_LE(lower->geometry().top() + grow->geometry().bottom(), room);
            EXPECT_TRUE(grow->isVisible());
            ui::drive::Click(grow);
            Settle();
            EXPECT_EQ(upper->height(), start);

            // Grown, then shrunk: the upper button remembers the grown height.
            ui::drive::Click(grow);
            ui::drive::Click(shrink);
            Settle();
            EXPECT_EQ(upper->height(), 25);
            ui::drive::Click(shrink);
            Settle();
            EXPECT_EQ(upper->height(), room - 25 - 35);
        }
    }
    // A new client: both pages of the OZL frame share the room evenly again.
    omd->hide();
    wmo->hide();
    frame->show();
    frame->Stop();
    frame->Start(8);
    frame->pcOnderst->SetCurrentPage(frame->TabDocumenten);
    Settle();
    EXPECT_NEAR(frame->PlanPages()->Upper[1]->height(), frame->PlanPages()->Lower[1]->height(), 12);
}

// The heights the buttons give, with the size state they leave.
TEST(PlanPanelSizes, UpperAndLowerButtons) {
    TPlanPages::PanelSize s;
    EXPECT_EQ(TPlanPages::UpperHeight(300, s), 25);
    EXPECT_EQ(s.Fixed, 300);
    EXPECT_EQ(TPlanPages::UpperHeight(25, s), 300);
    // Never shrunk: at its smallest it stays there.
    TPlanPages::PanelSize fresh;
    EXPECT_EQ(TPlanPages::UpperHeight(25, fresh), 25);
    EXPECT_EQ(TPlanPages::UpperHeight(20, fresh), 25);
    // Growing goes to the parent less 25 and 35; back, never above that nor below 25.
    TPlanPages::PanelSize g;
    EXPECT_EQ(TPlanPages::LowerHeight(200, 600, g), 540);
    EXPECT_EQ(g.Client, 200);
    EXPECT_EQ(TPlanPages::LowerHeight(540, 600, g), 200);
    g.Client = 700;
    EXPECT_EQ(TPlanPages::LowerHeight(540, 600, g), 540);
    g.Client = 0;
    EXPECT_EQ(TPlanPages::LowerHeight(560, 600, g), 25);
    // A page too low to grow into: the smallest height.
    TPlanPages::PanelSize low;
    EXPECT_EQ(TPlanPages::LowerHeight(25, 70, low), 25);
}

class SupportNeedTest : public OzlPlanTest {
protected:
    void SetUp() override {
        OzlPlanTest::SetUp();
        CustomerExec("insert into enum_ob (Ident, Num, Niveau, Nr, Oms, Deleted) values"
                     " (1, 1, 1, 1, 'Structuur', 0), (2, 1, 1, 2, 'Post', 0), (3, 1, 3, 1, 'Crisis', 0),"
                     " (4, 1, 0, 1, 'Geen niveau', 0), (5, 2, 2, 1, 'Koken', 0), (6, 1, 2, 1, 'Weg', 1);");
        Plan(7, 0, {1}, {});
    }
    QString Links(int plan) const {
        return CustomerValue(QStringLiteral("select group_concat(concat(Ident, ':', Source_Id) order by Source_Id) from "
                                            "persoonlijkplan_ob where Detail_Id = %1")
                                 .arg(plan));
    }
};

TEST_F(SupportNeedTest, ASelectionWritesAndDeletesExactlyTheLinksThatChanged) {
    CustomerExec("insert into persoonlijkplan_ob (Ident, Detail_Id, Client_id, Source_Id) values (501, 70, 7, 1),"
                 " (502, 70, 7, 3), (503, 99, 5, 3)");
    Begin(0, 7);
    EXPECT_EQ(Shape(frame->OZL1Tree1->TreeView), (QStringList{"Niveau 1A", "  Structuur", "Niveau 1C", "  Crisis"}));
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelectItem>([](TFSelectItem& f) {
        EXPECT_EQ(f.windowTitle(), "Selecteer Ondersteuningsbehoefte");
        EXPECT_EQ(Shape(f.Items()->TreeView),
                  (QStringList{"[-]", "  [ ] Geen niveau", "Niveau A", "  [x] Structuur", "  [ ] Post", "Niveau C",
                               "  [x] Crisis"}));
        Toggle(f.Items()->TreeView, 3);
        Toggle(f.Items()->TreeView, 2);
        ui::drive::Click(f.BSelect);
    });
    frame->SelectOZL(1);
    const QString links = Links(70);
    EXPECT_TRUE(links.startsWith("501:1,")) << links.toStdString();
    EXPECT_TRUE(links.endsWith(":2")) << links.toStdString();
    EXPECT_EQ(links.count(','), 1);
    EXPECT_EQ(Links(99), "503:3");
    EXPECT_EQ(Count("persoonlijkplan_ob", "Detail_Id = 70 and Client_id = 7 and Product = 0"), 2);
    // Right after the choice the tree groups as the dialog did; after the next start by list.
    EXPECT_EQ(Shape(frame->OZL1Tree1->TreeView), (QStringList{"Niveau A", "  Structuur", "  Post"}));
    ASSERT_TRUE(frame->Stop());
    frame->Start(7);
    EXPECT_EQ(Shape(frame->OZL1Tree1->TreeView), (QStringList{"Niveau 1A", "  Structuur", "  Post"}));
    EXPECT_TRUE(frame->Stop());
}

TEST_F(SupportNeedTest, GetOBPPAndTheLevelTexts) {
    struct Case {
        const char* what;
        int num;
        const char* chosen;  // Source_Id values
        bool levels;
        QString expected;
    } cases[] = {
        {"texts", 1, "1, 2, 3", false, "Structuur\r\n\r\nPost\r\n\r\nCrisis"},
        {"levels", 1, "1, 2, 3", true, "Niveau 1A\r\nNiveau 1C"},
        {"only level 0", 1, "4", true, ""},
        {"level 0 first", 1, "4, 3", true, "Niveau 1C"},
        {"list 2", 2, "5, 1", true, "Niveau 2B"},
        {"nothing chosen", 1, "5", false, ""},
        {"removed entry kept", 1, "6", false, "Weg"},
    };
    if (!FOnderstBehoefte) FOnderstBehoefte = new TFOnderstBehoefte;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec(QStringLiteral("delete from persoonlijkplan_ob; insert into persoonlijkplan_ob (Detail_Id, Client_id, "
                                    "Source_Id) select 70, 7, Ident from enum_ob where Ident in (%1);"
                                    "update syspar set OZLOnderstLevel = %2")
                         .arg(QLatin1String(c.chosen))
                         .arg(int(c.levels)));
        FSettings->Init();
        EXPECT_EQ(FOnderstBehoefte->GetOBPP(c.num, 70), c.expected);
    }
}

TEST_F(SupportNeedTest, AnEntryRemovedAfterAPlanChoseItStillShowsTicked) {
    CustomerExec("insert into persoonlijkplan_ob (Detail_Id, Client_id, Source_Id) values (70, 7, 2)");
    if (!FOnderstBehoefte) FOnderstBehoefte = new TFOnderstBehoefte;
    // The catalogue window removes "Post" softly.
    FOnderstBehoefte->OpenCatalogue(1);
    ASSERT_TRUE(FOnderstBehoefte->QOB->Locate("Ident", 2));
    messages->Expect(ui::MessageKind::Confirmation, "Definitie \"Post\" verwijderen?", ui::mrYes);
    FOnderstBehoefte->Verwijderen();
    EXPECT_EQ(Column(*FOnderstBehoefte->QOB, "Oms"), (QStringList{"Geen niveau", "Structuur", "Crisis"}));
    EXPECT_EQ(CustomerValue("select Deleted from enum_ob where Ident = 2"), "1");
    FOnderstBehoefte->QOB->Close();

    Begin(0, 7);
    EXPECT_EQ(Shape(frame->OZL1Tree1->TreeView), (QStringList{"Niveau 1A", "  Post"}));
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelectItem>([](TFSelectItem& f) {
        EXPECT_TRUE(Shape(f.Items()->TreeView).contains("  [x] Post"));
        Toggle(f.Items()->TreeView, 2);
        ui::drive::Click(f.BSelect);
    });
    frame->SelectOZL(1);
    EXPECT_EQ(Count("persoonlijkplan_ob"), 0);
    driver.ExpectForm<TFSelectItem>([](TFSelectItem& f) {
        EXPECT_FALSE(Shape(f.Items()->TreeView).join("|").contains("Post"));
        ui::drive::Click(f.BCancel);
    });
    frame->SelectOZL(1);
    EXPECT_TRUE(frame->Stop());
}

TEST_F(SupportNeedTest, TheCatalogueEditorAddsAnEntryWithItsLevel) {
    if (!FOnderstBehoefte) FOnderstBehoefte = new TFOnderstBehoefte;
    FOnderstBehoefte->OpenCatalogue(2);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditOB>([](TFEditOB& f) {
        ui::drive::Type(f.ENr, "4");
        f.cbNiveau->setCurrentIndex(3);
        ui::drive::Type(f.MOms, "Dagritme");
        ui::drive::Click(f.BOK);
    });
    FOnderstBehoefte->Toevoegen();
    EXPECT_EQ(CustomerValue("select concat(Num, Niveau, ' ', Nr, ' ', Deleted) from enum_ob where Oms = 'Dagritme'"),
              "23 4 0");
    EXPECT_EQ(Column(*FOnderstBehoefte->QOB, "Groep"), (QStringList{"Niveau B", "Niveau C"}));
    driver.ExpectForm<TFEditOB>([](TFEditOB& f) { ui::drive::Click(f.BNOK); });
    FOnderstBehoefte->Toevoegen();
    EXPECT_EQ(Count("enum_ob", "Num = 2"), 2);
}

}  // namespace
