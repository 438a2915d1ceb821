// Tests of the WMO-style support plan on MariaDB and the loopback sshd: the frame driven offscreen
// (themes and their report dates, support needs, pages hidden by the catalogues, the research
// dates and a refused save), the plan and evaluation reports through the text dump (sections per
// mode and service, page numbering behind the cover, storing), and the situation sketch and the
// support-need overview.
#include "indications/registration/tests/registration_fixture.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_memo.h"
#include "core/ui/fr_items.h"
#include "core/ui/sel_dates.h"
#include "core/data/sftp_unit.h"
#include "documents/records/edit_doc.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/composite_report.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"
#include "platform/ui/track_bar.h"
#include "support_plans/onderst_behoefte.h"
#include "support_plans/plan_records.h"
#include "support_plans/wmo_lg_rep.h"
#include "support_plans/wmo_ondersteuning.h"
#include "support_plans/wmo_pp_basis_rep.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "support_plans/tests/plan_test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace wmoplantest {

using coretest::Count;
using Mode = TFWMO_PP_Basis_Rep::TMode;

// The tests run on this fixed day, which SetUp hands to TFPlanRecords. The literals depend on it:
// the date form opens on it for a new report, Stop writes it as 2026-05-04 into the plan and the
// newest evaluation, and the agreements report prints "Datum opgesteld: 04-05-2026". Move it and
// those expectations must move too.
const QDate kToday(2026, 5, 4);


using plantest::Column;
using plantest::Shape;
using plantest::Toggle;

// Drives the frame and the reports against one set of rows for client 1. Service 0 has plan 60 and
// agreement 70, service 1 (the contract dossier) has plan 61 and agreement 71, with different
// texts, so a row taken from the wrong service shows up as a wrong text. A test changes rows with
// CustomerExec before it calls Begin or Build, because those read the tables.
class WmoPlanTest : public regtest::RegistrationTest {
protected:
    // A skip or fatal failure in the base SetUp leaves just that function, so it has to be asked
    // for here; otherwise the statements below would run without a prepared database.
    void SetUp() override {
        RegistrationTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        TFPlanRecords::SetToday(kToday);
        // Several rows are there to be passed over: evaluation 3 is the newest but deleted,
        // evaluation 1 is older than 2, indication 99X99 ends later but has twStatus 8, and
        // sub-characteristic 212 and themes 3 and 4 are deleted. The date 2000-01-01 stands for an
        // empty date. The trigger is dropped first, since one left by an interrupted run would
        // make the later "create trigger" fail.
        CustomerExec(
            "drop trigger if exists tst_refuse_wmo_plan;"
            "delete from persoonlijkplan; delete from afspraken; delete from eval; delete from lg_item;"
            " delete from leefgebieden; delete from wmo_ob; delete from wmo_ob_kenmerk; delete from wmo_ob_subkenmerk;"
            " delete from wmo_pp_ob; delete from dossier_taken; delete from medewerkersign; delete from enum_leefgebieden;"
            " delete from hoofddoelen; delete from doel; delete from medewerkers where Ident = 20;"
            "insert into pgb (Ident, Client_Id, Status) values (14, 1, 3);"
            "insert into leefgebieden (Ident, Nr, Oms, Deleted) values (1, '1', 'Financiën', 0), (2, '2', 'Wonen', 0),"
            " (3, '10', 'Oud thema', 1), (4, '11', 'Weg', 1);"
            "insert into wmo_ob (Ident, Nr, Oms, Deleted) values (1, 1, 'Begeleiding', 0), (2, 2, 'Dagbesteding', 0);"
            "insert into wmo_ob_kenmerk (Ident, OB_Id, Nr, Oms, Deleted) values (11, 1, 1, 'Zelfredzaamheid', 0),"
            " (12, 1, 2, 'Structuur', 0), (21, 2, 1, 'Werk', 0);"
            "insert into wmo_ob_subkenmerk (Ident, Kenmerk_Id, Nr, Oms, Deleted) values (111, 11, 1, 'Koken', 0),"
            " (112, 11, 2, 'Wassen', 0), (113, 11, 3, 'Boodschappen', 0), (121, 12, 1, 'Dagritme', 0),"
            " (211, 21, 1, 'Kringloop', 0), (212, 21, 2, 'Vervallen', 1);"
            "update clienten set k_Datum = '2026-02-01', InfoBioSchets = 'Opgegroeid in Zwolle' where Ident = 1;"
            "insert into medewerkers (Ident, Naam, Roepnaam, Gebruiker, Functie, Active) values (20, 'Vries', 'Els', 'els', 0, 1);"
            "update zin set Verantw1_Id = 20, amInPP = 1, amNote = 'Via de huisarts' where Client_Id = 1;"
            "update pgb set Verantw1_Id = 20 where Client_Id = 1;"
            "insert into persoonlijkplan (Ident, Client_Id, Product, Datum, NoDiagnose, DiagTekst, Onderzoeker, Diagnose,"
            " OnderzoekDate, VerwachtBudget, Begeleiding) values"
            " (60, 1, 0, '2026-04-01', 0, 0, 'Dr. Smit', 'ADHD', '2000-01-01', '6 uur', 'Wekelijks huisbezoek'),"
            " (61, 1, 1, '2026-04-02', 1, 1, '', '', '2000-01-01', '2 uur', 'Per maand');"
            "insert into afspraken (Ident, Client_Id, Product, Source_Id, Item, Situatie, Actie, ResStand, ResDoen, PercGereed)"
            " values (70, 1, 0, 0, 'Zelf de post openen', 'Post blijft liggen', 'Samen oefenen', 'Gaat beter', 'Doorgaan', 50),"
            " (71, 1, 1, 0, 'Werk vinden', 'Zit thuis', 'Sollicitaties', 'Twee brieven', 'Volhouden', 20);"
            "insert into eval (Ident, Client_Id, Product, Datum, Deleted, Voortzetting, ToelichtingOB) values"
            " (1, 1, 0, '2026-03-01', 0, 'Oud', 'Oud'), (2, 1, 0, '2026-04-20', 0, 'Ja graag', 'Meer uren'),"
            " (3, 1, 0, '2026-05-01', 1, 'Verwijderd', ''), (4, 1, 1, '2026-04-21', 0, 'Contract ja', 'Contract uitleg');"
            "insert into indhistory (Client_Id, ZinPGB, Deleted, Budget, twStatus, ProdCode, Ondersteuning, BudgetUren,"
            " BeginDate, EndDate) values (1, 0, 0, 0, 3, '02A11', 'Begeleiding', 4.5, '2026-01-01', '2026-12-31'),"
            " (1, 0, 0, 0, 8, '99X99', 'Afgewezen', 9, '2026-01-01', '2027-12-31');"
            "insert into dossier_taken (Client_Id, Product, Cat, Datum, Gereed, GereedDatum, Active) values"
            " (1, 0, 2, '2026-09-01', 0, '2000-01-01', 1);");
    }
    // The window is the parent of the frame and deletes it, so the bare pointer is cleared first
    // and the frame is not deleted separately.
    void TearDown() override {
        frame = nullptr;
        window.reset();
        // These dialogs live in global pointers and outlast the frame that opened them. They are
        // deleted and set to null so that the next test does not meet a dialog with this test's
        // contents; for a dialog that was not opened the pointer is null and the delete does
        // nothing.
        for (QWidget** f : {reinterpret_cast<QWidget**>(&FOnderstBehoefte), reinterpret_cast<QWidget**>(&FSelectItem),
                            reinterpret_cast<QWidget**>(&FSelDate), reinterpret_cast<QWidget**>(&FEditMemo)}) {
            delete *f;
            *f = nullptr;
        }
        // An invalid date replaces the fixed day, so that 4 May 2026 does not stay in force for
        // tests of other fixtures in the same program.
        TFPlanRecords::SetToday(QDate());
        // Repeats the drop for a test that ended before its own one; a trigger left behind would
        // refuse updates of persoonlijkplan in whatever runs next.
        CustomerExec("drop trigger if exists tst_refuse_wmo_plan");
        RegistrationTest::TearDown();
    }
    // Builds a new frame for the service and opens client 1, the client SetUp filled. The service
    // goes to Init both as first and as third argument. A test may call this more than once; the
    // assignment to window then deletes the previous window together with its frame.
    void Begin(int product) {
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        frame = new TFrWMOOndersteuning(window.get());
        frame->resize(1200, 800);
        frame->Init(product, 0, product);
        window->show();
        frame->Start(1);
    }
    // Generates the pages anew and returns them as text. Cells of one row are parted by " | ",
    // which is why expected texts read like "Naam: | Jan van Jansen".
    static QString Dump(TFOZLPlanRep& rep) { return rep.Document().Generate()->TextDump(); }
    // The last argument "-" makes pdftotext write to standard output, and -layout keeps the texts
    // placed as on the page. If the program is not installed or takes over 30 seconds the result
    // is empty, so the caller's text checks fail instead of the test hanging.
    static QString PdfText(const QString& file) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        if (!p.waitForFinished(30000)) return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    std::unique_ptr<QWidget> window;
    TFrWMOOndersteuning* frame = nullptr;
    // Receives the document fetched back from the server; the directory and its contents go when
    // the fixture object is destroyed.
    QTemporaryDir scratch_;
};

// --- the frame ----------------------------------------------------------------------------------

TEST_F(WmoPlanTest, ThemesListTheirReportCountsAndKeepADeletedThemeWhileItHoldsReports) {
    // Themes 3 and 4 are both deleted in the catalogue. Report 803 keeps theme 3 in the list,
    // while 804 belongs to service 1 and does not do the same for theme 4. Report 805 is of client
    // 2, so counting it would give "Wonen" a 1.
    CustomerExec("insert into lg_item (Ident, Lg_Id, Client_Id, Product, Datum, Beschrijving) values"
                 " (801, 1, 1, 0, '2026-03-01', 'Maart'), (802, 1, 1, 0, '2026-04-01', 'April'),"
                 " (803, 3, 1, 0, '2026-02-01', 'Oud'), (804, 4, 1, 1, '2026-02-01', 'Contract'),"
                 " (805, 2, 2, 0, '2026-02-01', 'Andere client')");
    Begin(0);
    ASSERT_TRUE(frame->pcOnderst->PageVisible(frame->TabSituatie));
    // "Wonen" has no report of this client: its count is blank; "Weg" holds only a contract report.
    EXPECT_EQ(Column(*frame->QThemas, "Oms"), (QStringList{"Financiën", "Wonen", "Oud thema"}));
    EXPECT_EQ(Column(*frame->QThemas, "Aantal"), (QStringList{"2", "", "1"}));
    // The current theme's reports, newest first, and the current report's text.
    EXPECT_EQ(Column(*frame->QItems, "Beschrijving"), (QStringList{"April", "Maart"}));
    // Column has walked through all reports by now and put the current row back, so the memo shows
    // the first report again and not the last one visited.
    EXPECT_EQ(frame->MBeschrijving->toPlainText(), "April");
    EXPECT_TRUE(frame->MBeschrijving->isReadOnly());
    frame->QThemas->Locate("Ident", 3);
    EXPECT_EQ(Column(*frame->QItems, "Beschrijving"), QStringList{"Oud"});

    // A double-click on a list edits the report's text, the one shown beside it.
    frame->QThemas->Locate("Ident", 1);
    ui::ModalDriver driver;
    // The reaction is registered before the double-click, because the dialog is modal: the emit
    // below returns after the dialog has closed. The same order holds for the other dialogs and
    // message boxes in these tests.
    driver.ExpectForm<TFEditMemo>([](TFEditMemo& f) {
        EXPECT_EQ(f.DBRichEdit->toPlainText(), "April");
        f.DBRichEdit->setPlainText("April, bijgewerkt");
        ui::drive::Click(f.BOK);
    });
    // The signal comes from the grid of themes, yet the text that opens is that of the current
    // report, 802. Agreement 70 is checked afterwards to see that the edit did not land in the
    // other list of the frame.
    emit frame->GridThemas->rowDoubleClicked(0);
    EXPECT_EQ(Count("lg_item", "Ident = 802 and Beschrijving = 'April, bijgewerkt'"), 1);
    EXPECT_EQ(Count("afspraken", "Ident = 70 and Item = 'Zelf de post openen'"), 1);
    EXPECT_TRUE(frame->Stop());
}

TEST_F(WmoPlanTest, ReportDatesOfTheContractDossierAreStoredWithServiceCodeOne) {
    Begin(1);
    ASSERT_TRUE(frame->QThemas->Locate("Ident", 2));
    ui::ModalDriver driver;
    // A new report is offered today's date, whereas changing a report, further on, starts from the
    // date it already has. Setting 30 April here and finding it again there shows that the frame
    // works with the stored row.
    driver.ExpectForm<TFSelDate>([](TFSelDate& f) {
        EXPECT_EQ(f.EBegin->date(), kToday);
        f.EBegin->setDate(QDate(2026, 4, 30));
        ui::drive::Click(f.BOK);
    });
    frame->RapportageToevoegen();
    EXPECT_EQ(Count("lg_item", "Lg_Id = 2 and Client_Id = 1 and Product = 1 and Datum = '2026-04-30'"), 1);
    EXPECT_EQ(Column(*frame->QItems, "Datum"), QStringList{"30-04-2026"});
    EXPECT_EQ(Column(*frame->QThemas, "Aantal"), (QStringList{"", "1"}));

    driver.ExpectForm<TFSelDate>([](TFSelDate& f) {
        EXPECT_EQ(f.EBegin->date(), QDate(2026, 4, 30));
        f.EBegin->setDate(QDate(2026, 5, 2));
        ui::drive::Click(f.BOK);
    });
    frame->RapportageWijzigen();
    EXPECT_EQ(Count("lg_item", "Lg_Id = 2 and Product = 1 and Datum = '2026-05-02'"), 1);

    // Declining the question deletes nothing; Yes deletes the report and blanks the count.
    messages->Expect("Rapportage verwijderen?", 7).Expect("Rapportage verwijderen?", 6);
    frame->RapportageVerwijderen();
    EXPECT_EQ(Count("lg_item", "Product = 1"), 1);
    frame->RapportageVerwijderen();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("lg_item", ""), 0);
    EXPECT_EQ(Column(*frame->QThemas, "Aantal"), (QStringList{"", ""}));
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_TRUE(frame->Stop());
}

// A report another workstation wrote or moved while this list showed it is neither given a date
// over it nor deleted unseen: the user is told and the list shows it as stored.
TEST_F(WmoPlanTest, AReportChangedElsewhereIsNotRedatedNorDeletedUnseen) {
    Begin(1);
    ASSERT_TRUE(frame->QThemas->Locate("Ident", 2));
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelDate>([](TFSelDate& f) {
        f.EBegin->setDate(QDate(2026, 3, 31));
        ui::drive::Click(f.BOK);
    });
    frame->RapportageToevoegen();
    ASSERT_EQ(Count("lg_item", "Lg_Id = 2 and Datum = '2026-03-31'"), 1);
    auto other = SecondWorkstation();
    const QString changed = QStringLiteral("De wijzigingen zijn niet opgeslagen. Dit gegeven is intussen op een andere "
                                           "werkplek gewijzigd; het is opnieuw gelezen.");

    // The other workstation changes the text and leaves the date as it was, so a comparison of
    // dates alone would not notice it. The list in the frame still holds the row as it was before
    // this update.
    ASSERT_TRUE(other->WriteQuery("update lg_item set Beschrijving = 'Gesprek van 7:20 uur' where Lg_Id = 2 and Datum = '2026-03-31'"));
    // The date form still opens and is confirmed; the message is about the save that follows.
    // Afterwards the row must have the other workstation's text and its old date, 31 March, not
    // the 30 April chosen here.
    driver.ExpectForm<TFSelDate>([](TFSelDate& f) {
        f.EBegin->setDate(QDate(2026, 4, 30));
        ui::drive::Click(f.BOK);
    });
    messages->Expect(changed, ui::mrOk);
    frame->RapportageWijzigen();
    EXPECT_EQ(Count("lg_item", "Lg_Id = 2 and Datum = '2026-03-31' and Beschrijving = 'Gesprek van 7:20 uur'"), 1);
    EXPECT_EQ(Column(*frame->QItems, "Datum"), QStringList{"31-03-2026"});

    // Now the date moves, and the list still shows 31-03-2026. Yes to the question is therefore
    // consent to delete a row the user has not seen in its present form: the delete is refused,
    // the row stays, and the list turns to 25-10-2026.
    ASSERT_TRUE(other->WriteQuery("update lg_item set Datum = '2026-10-25' where Beschrijving = 'Gesprek van 7:20 uur'"));
    messages->Expect("Rapportage verwijderen?", 6)
        .Expect(QStringLiteral("Het verwijderen is niet gelukt. Dit gegeven is intussen op een andere werkplek gewijzigd; "
                               "het is opnieuw gelezen."),
                ui::mrOk);
    frame->RapportageVerwijderen();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("lg_item", "Lg_Id = 2"), 1);
    EXPECT_EQ(Column(*frame->QItems, "Datum"), QStringList{"25-10-2026"});
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_TRUE(frame->Stop());
}

TEST_F(WmoPlanTest, AThreeLevelSelectionIsStoredWithItsServiceCode) {
    // Source_Id points at a sub-characteristic and Detail_Id at a plan. Row 901 gives plan 60
    // "Dagritme"; row 902 belongs to contract plan 61 and must come through the new selection
    // untouched.
    CustomerExec("insert into wmo_pp_ob (Ident, Detail_Id, Client_Id, Source_Id, Product) values (901, 60, 1, 121, 0),"
                 " (902, 61, 1, 111, 1)");
    Begin(0);
    ASSERT_TRUE(frame->pcOnderst->PageVisible(frame->TabOndersteuning));
    // The frame's tree shows just the branches that lead to a chosen item, and without tick boxes;
    // the selection dialog below shows the whole catalogue with them.
    EXPECT_EQ(Shape(frame->OBTree1->TreeView), (QStringList{"Begeleiding", "  Structuur", "    Dagritme"}));
    ui::ModalDriver driver;
    driver.ExpectForm<TFSelectItem>([](TFSelectItem& f) {
        EXPECT_EQ(f.windowTitle(), "Selecteer Ondersteuningsbehoefte");
        // A removed sub-characteristic that was never chosen is not offered.
        EXPECT_EQ(Shape(f.Items()->TreeView),
                  (QStringList{"Begeleiding", "  Zelfredzaamheid", "    [ ] Koken", "    [ ] Wassen", "    [ ] Boodschappen",
                               "  Structuur", "    [x] Dagritme", "Dagbesteding", "  Werk", "    [ ] Kringloop"}));
        // The tags are the idents of the sub-characteristics. 111 and 113 are ticked, and 121,
        // which came in ticked from row 901, is unticked. Saving must thus both add and remove
        // rows: plan 60 goes from 121 to 111 and 113.
        Toggle(f.Items()->TreeView, 111);
        Toggle(f.Items()->TreeView, 113);
        Toggle(f.Items()->TreeView, 121);
        ui::drive::Click(f.BSelect);
    });
    frame->SelecteerOB();
    EXPECT_EQ(coretest::CustomerValue("select group_concat(concat(Source_Id, ':', Product, ':', Client_Id) order by Source_Id) "
                                      "from wmo_pp_ob where Detail_Id = 60"),
              "111:0:1,113:0:1");
    EXPECT_EQ(Count("wmo_pp_ob", "Ident = 902"), 1);
    EXPECT_EQ(Shape(frame->OBTree1->TreeView),
              (QStringList{"Begeleiding", "  Zelfredzaamheid", "    Koken", "    Boodschappen"}));

    // The overview prints the same choice in its three levels.
    TFWMOOndersteuningRep rep;
    ASSERT_TRUE(rep.Build(1, 60));
    const QString dump = rep.QuickRep().Generate()->TextDump();
    // Two items were chosen under one product and one characteristic, so each heading has to
    // appear once and not once per item.
    EXPECT_EQ(dump.count("Zorg product: "), 1) << dump.toStdString();
    EXPECT_EQ(dump.count("Kenmerk: "), 1);
    EXPECT_TRUE(dump.contains("Zorg product:  | Begeleiding") || dump.contains("Zorg product: | Begeleiding")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("- | Koken"));
    EXPECT_TRUE(dump.contains("- | Boodschappen"));
    EXPECT_TRUE(dump.contains("Jansen"));
    EXPECT_TRUE(frame->Stop());
}

TEST_F(WmoPlanTest, CataloguesAndServiceDecideWhichPagesShow) {
    // The statements add up from row to row: "no themes either" counts on wmo_ob having been
    // emptied by the row before it. Reordering the cases changes what they test. An empty
    // statement is skipped.
    struct Case {
        const char* name;
        const char* sql;
        int product;
        bool situatie, ondersteuning, tree;
    } cases[] = {
        {"OZL with both catalogues", "", 0, true, true, true},
        {"contract: no support page, its tree still filled", "", 1, true, false, true},
        {"no support needs", "delete from wmo_ob", 0, true, false, false},
        {"no themes either", "delete from leefgebieden", 0, false, false, false},
    };
    // Gives the contract plan a choice of its own, so that its tree has something to show although
    // the support page is hidden for that service.
    CustomerExec("insert into wmo_pp_ob (Detail_Id, Client_Id, Source_Id, Product) values (61, 1, 211, 1)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.sql) CustomerExec(c.sql);
        Begin(c.product);
        EXPECT_EQ(frame->pcOnderst->PageVisible(frame->TabSituatie), c.situatie);
        EXPECT_EQ(frame->pcOnderst->PageVisible(frame->TabOndersteuning), c.ondersteuning);
        // isHidden reads the flag of the widget itself. isVisible would also be false when a page
        // around it is not showing, and could then not tell a hidden tree from one on a hidden
        // page.
        EXPECT_EQ(!frame->POB->isHidden(), c.tree);
        if (c.product == 1) {
            EXPECT_EQ(Shape(frame->OBTree1->TreeView), (QStringList{"Dagbesteding", "  Werk", "    Kringloop"}));
        }
        EXPECT_TRUE(frame->Stop());
        window.reset();
    }
}

TEST_F(WmoPlanTest, AKindcheckNeverDoneReadsAsUnknown) {
    // 2000-01-01 is the stored form of "no date"; the label has to say "onbekend" and not print
    // 01-01-2000.
    CustomerExec("update clienten set k_Datum = '2000-01-01' where Ident = 1");
    Begin(0);
    EXPECT_EQ(frame->LKindcheck->text(), "Denk aan de kindcheck (laatst gedaan op onbekend) !");
}

TEST_F(WmoPlanTest, ResearchDatesAgreementsAndTheIndicationLine) {
    // With the second research date filled and the first still 2000-01-01, the two boxes start in
    // opposite states. The test then swaps them, so that storing and clearing a date are both seen
    // in one save.
    CustomerExec("update persoonlijkplan set OnderzoekDate2 = '2026-02-03' where Ident = 60");
    Begin(0);
    EXPECT_EQ(frame->LIndicatie->text(), "Indicatie gegevens,   Productcode: 02A11,   Ondersteuning: Begeleiding,   Uren: 4.50");
    EXPECT_EQ(frame->LKindcheck->text(), "Denk aan de kindcheck (laatst gedaan op 01-02-2026) !");
    EXPECT_TRUE(frame->cbOnbekend[0]->isChecked());
    EXPECT_FALSE(frame->cbOnbekend[1]->isChecked());
    EXPECT_EQ(frame->EOnderzoekDate[1]->date(), QDate(2026, 2, 3));
    EXPECT_EQ(frame->PAfsPlan->title(), " Ondersteuningsplan - Resultaatgebied: Zelf de post openen");
    EXPECT_EQ(frame->TBVoortgang->value(), 50);
    // Ticking "Nog onbekend" stores the empty date; unticking stores the picker's date.
    frame->cbOnbekend[1]->setChecked(true);
    frame->cbOnbekend[0]->setChecked(false);
    frame->EOnderzoekDate[0]->setDate(QDate(2026, 1, 15));
    EXPECT_TRUE(frame->Stop());
    // Stop has written the fields by now. The plan's own Datum went along from 1 April to today,
    // next to the two research dates that were swapped.
    EXPECT_EQ(coretest::CustomerValue("select concat_ws('|', Datum, OnderzoekDate, OnderzoekDate2) from persoonlijkplan "
                                      "where Ident = 60"),
              "2026-05-04|2026-01-15|2000-01-01");
    // Leaving stores today as the date of the newest evaluation only.
    EXPECT_EQ(coretest::CustomerValue("select group_concat(Datum order by Ident) from eval where Product = 0"),
              "2026-03-01,2026-05-04,2026-05-01");
}

TEST_F(WmoPlanTest, ARefusedSaveAtStopIsShownAndKeepsTheText) {
    Begin(0);
    // The trigger is made after Begin, so that opening the plan is not disturbed. SQLSTATE 45000
    // is the general state for an error raised by SQL code; it makes an update of a
    // persoonlijkplan row fail. No field needs editing first, since leaving writes today's date
    // into the plan.
    CustomerExec("create trigger tst_refuse_wmo_plan before update on persoonlijkplan for each row "
                 "signal sqlstate '45000' set message_text = 'geweigerd'");
    messages->Expect("Het ondersteuningsplan kon niet worden opgeslagen; de wijzigingen staan nog op het scherm. Probeer "
                     "het opnieuw.",
                     0);
    EXPECT_FALSE(frame->Stop());
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_TRUE(frame->QPP->Active());
    // With the trigger gone the same frame is stopped again. That this succeeds shows the refused
    // save left the frame in a state from which the user can retry.
    CustomerExec("drop trigger tst_refuse_wmo_plan");
    EXPECT_TRUE(frame->Stop());
}

// --- the plan and evaluation reports ------------------------------------------------------------

TEST_F(WmoPlanTest, EachModeAndServicePrintsItsSections) {
    // The dates tell the modes apart: the plan prints its own date (01-04-2026), the evaluation
    // that of evaluation 2 (20-04-2026), the agreements report today. The absent texts matter as
    // much as the present ones: they hold rows of the other service, the older and the deleted
    // evaluation, and sections that belong to another mode.
    struct Case {
        Mode mode;
        int product;
        const char* name;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {Mode::PPKort,
         0,
         "plan",
         {"Ondersteuningsplan Jan van Jansen", "Datum opgesteld: 01-04-2026", "Cliëntgegevens", "Naam: | Jan van Jansen",
          "Geboortedatum: | 01-05-1980", "Volgende evaluatie: | 01-09-2026", "Biografische schets", "Opgegroeid in Zwolle",
          "Reden van aanmelden", "Via de huisarts", "Kind-check: | Gedaan op 01-02-2026, zie dossier.", "Diagnose 1:",
          "Naam onderzoeker/instanties: | Dr. Smit", "Datum onderzoek: | Nog onbekend", "ADHD",
          "Resultaatafspraak: Zelf de post openen", "Huidige situatie", "Post blijft liggen",
          "Ondersteuningsbehoefte: Wat gaan we doen?", "Samen oefenen",
          "Indicatie: 02A11;     Uren per week: 4.50;     Van 01-01-2026 t/m 31-12-2026", "Verwachte uren per week: | 6 uur",
          "Wekelijks huisbezoek", "Tekenen voor gezien en akkoord"},
         {"Huidige stand van zaken resultaat", "Resultaat voortgang", "Voortzetting", "Toelichting op gewijzigde",
          "99X99", "Zelf de post openen\nWerk vinden"}},
        {Mode::EvalKort,
         0,
         "evaluation, the newest",
         {"Evaluatie Jan van Jansen", "Datum opgesteld: 20-04-2026", "Kind-check:", "Huidige stand van zaken resultaat",
          "Gaat beter", "Resultaat voortgang: 50%", "Wat gaan we de komende periode doen?", "Doorgaan", "Ondersteuning",
          "Voortzetting van de huidige ondersteuning gewenst?", "Ja graag", "Meer uren", "Tekenen voor gezien en akkoord"},
         {"Oud", "Verwijderd", "Biografische schets", "Reden van aanmelden", "Diagnose 1:", "Huidige situatie\n",
          "Ondersteuningsbehoefte: Wat gaan we doen?"}},
        {Mode::EvalRes,
         0,
         "evaluation of the agreements",
         {"Evaluatie resultaatafspraken Jan van Jansen", "Resultaat voortgang: 50%", "Ondersteuningsbehoefte: Wat gaan we doen?",
          "Samen oefenen"},
         {"Algemene gegevens", "Doorgaan", "Indicatie:", "Tekenen voor gezien", "Post blijft liggen"}},
        {Mode::Resultaten,
         0,
         "agreements",
         {"Resultaatafspraken Jan van Jansen", "Datum opgesteld: 04-05-2026", "Huidige situatie", "Post blijft liggen",
          "Ondersteuningsbehoefte: Wat gaan we doen?"},
         {"Resultaat voortgang", "Algemene gegevens", "Diagnose", "Indicatie:", "Tekenen voor gezien"}},
        {Mode::PPKort,
         1,
         "contract plan: no support sections",
         {"Ondersteuningsplan Jan van Jansen", "Datum opgesteld: 02-04-2026",
          "Geen diagnose bekend, psychodiagnostisch onderzoek volgt.", "Resultaatafspraak: Werk vinden", "Zit thuis",
          "Tekenen voor gezien en akkoord"},
         {"Indicatie:", "Verwachte uren per week:", "Per maand", "Diagnose 1:", "Zelf de post openen"}},
        {Mode::EvalKort,
         1,
         "contract evaluation: no support sections",
         {"Evaluatie Jan van Jansen", "Twee brieven", "Volhouden"},
         {"Voortzetting", "Contract uitleg", "Indicatie:", "Bijzonderheden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFWMO_PP_Basis_Rep rep;
        ASSERT_TRUE(rep.Build(c.mode, 1, c.product, false));
        const QString dump = Dump(rep);
        for (const QString& s : c.present) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        // Compared after Dump, which has generated the pages, so the total the report prints is
        // held against the number of pages really made.
        EXPECT_EQ(rep.TotalPages, rep.Document().Model()->PageCount());
    }
    // "Nee" without a diagnosis prints the standard text alone, without a heading.
    TFWMO_PP_Basis_Rep rep;
    ASSERT_TRUE(rep.Build(Mode::PPKort, 1, 1, false));
    // The line breaks on both sides look for a line holding the bare heading; the word inside a
    // longer line would not match.
    EXPECT_FALSE(Dump(rep).contains("\nDiagnose\n"));
}

TEST_F(WmoPlanTest, TheCoverCountsInTheTotalOnly) {
    QString lang;
    // 120 lines are enough to push the plan over several pages. At least three are required below:
    // the cover and two numbered pages, so that the numbering is seen to count on.
    for (int i = 1; i <= 120; ++i) lang += QStringLiteral("Regel %1 van de bijzonderheden\n").arg(i);
    CustomerExec(QStringLiteral("update persoonlijkplan set Begeleiding = '%1' where Ident = 60").arg(lang));
    TFWMO_PP_Basis_Rep rep;
    ASSERT_TRUE(rep.Build(Mode::PPKort, 1, 0, true));
    const auto model = rep.Document().Generate();
    ASSERT_GE(model->PageCount(), 3);
    EXPECT_EQ(rep.TotalPages, model->PageCount());
    const QString cover = model->PageLines(0).join('\n');
    EXPECT_TRUE(cover.contains("Ondersteuningsplan\nJan van Jansen")) << cover.toStdString();
    EXPECT_FALSE(cover.contains("Pagina"));
    for (int p = 1; p < model->PageCount(); ++p) {
        // Page index 0 is the cover, so index p carries number p while the total includes the
        // cover: with three pages the last one reads "Pagina 2" and "van 3". Splitting into cells
        // compares whole texts, so that "Pagina 1" is not found in "Pagina 10".
        const QStringList cells = model->PageLines(p).join(QStringLiteral(" | ")).split(QStringLiteral(" | "));
        EXPECT_TRUE(cells.contains(QStringLiteral("Pagina %1").arg(p))) << cells.join('\n').toStdString();
        EXPECT_TRUE(cells.contains(QStringLiteral("van %1").arg(model->PageCount())));
    }
}

TEST_F(WmoPlanTest, ThePlanSignedAtThePreviewIsStoredUnderItsDate) {
    // Without the name prefix the client is printed as "Jansen, J." and "Jan Jansen". The plan
    // gets a date far from today, so a file name made from the current day would be noticed; 5
    // March also shows day and month being swapped.
    CustomerExec("update clienten set AchterNaamTV = '' where Ident = 1;"
                 "update persoonlijkplan set Datum = '2025-03-05' where Ident = 60;");
    QString previewed;
    ui::ModalDriver driver;
    // The text is taken while the preview is open, because the form's model is not at hand
    // afterwards. Closing with mrCancel does not end the job: the signing and storing questions
    // still follow.
    driver.ExpectForm<report::PreviewForm>([&](report::PreviewForm& f) {
        previewed = f.Model().TextDump();
        f.SetModalResult(ui::mrCancel);
    });
    // Yes to the employee's signature, No to signing by the client, Yes to storing. The employee
    // is Els Vries, number 20, whom SetUp made responsible for this client.
    messages->Expect("Document voorzien van een digitale handtekening namens " + FSettings->BdrNaam() + "?", 6)
        .Expect(QString::fromUtf8("Document digitaal laten ondertekenen door de cliënt?"), 7)
        .Expect("Het Ondersteuningsplan opslaan in orvat?", 6);
    TFWMO_PP_Basis_Rep rep;
    rep.PrintPPShort(1, 0, false);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_TRUE(previewed.contains("Els Vries")) << previewed.toStdString();
    ASSERT_NE(rep.StoredIdent, 0);
    EXPECT_EQ(Value(QString("select concat_ws('|', Client_Id, Cat, Detail, Source, DocName) from documenten where Ident = %1")
                        .arg(rep.StoredIdent)),
              "1|4|0|0|Jansen, J. Ondersteuningsplan 05-03-2025.pdf");
    EXPECT_EQ(QFileInfo(TFWMO_PP_Basis_Rep::PdfFileName("Jansen, J.", "Ondersteuningsplan", QDate(2025, 3, 5))).fileName(),
              "Jansen, J. Ondersteuningsplan 05-03-2025.pdf");
    ASSERT_EQ(ServerFiles().size(), 1);
    const QString bestand = Value(QString("select Bestand from documenten where Ident = %1").arg(rep.StoredIdent));
    // The stored path may contain folders; its last part is enough for the copy in the scratch
    // directory. Reading that copy back checks the PDF that reached the server and not merely the
    // preview.
    const QString local = QDir(scratch_.path()).filePath(QFileInfo(bestand).fileName());
    ASSERT_FALSE(FSFtpUnit->DownloadFile(FData->AccountDocFolder() + bestand, local, true).isEmpty());
    const QString text = PdfText(local);
    EXPECT_TRUE(text.contains("Ondersteuningsplan Jan Jansen")) << text.toStdString();
    EXPECT_TRUE(text.contains("Els Vries"));
    EXPECT_TRUE(text.contains("Pagina 1"));
}

TEST_F(WmoPlanTest, AnUploadTheServerRefusesIsShownAndLeavesNoDocument) {
    auto server = FSFtpUnit->ServerSource();
    server.Port = 1;
    // The changed settings are captured by value, so the function stays valid after this test's
    // local variable is gone. Port 1 stands in for a server that cannot be reached.
    FSFtpUnit->ServerSource = [server] { return server; };
    ui::ModalDriver driver;
    driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) { f.SetModalResult(ui::mrCancel); });
    // Yes to storing, No to trying again, then the message that names the file. The two signature
    // questions do not come here, where PrintPPShort gets true as its last argument.
    messages->Expect("Het Ondersteuningsplan opslaan in orvat?", 6)
        .Expect("Er is geen verbinding via het internet met de orvat-server. Het bestand is niet opgeslagen! Wil je het "
                "nogmaals proberen?",
                7)
        .Expect(TFEditDoc::kStoreFailed.arg("Jansen, van, J. Ondersteuningsplan 01-04-2026.pdf"), 1);
    TFWMO_PP_Basis_Rep rep;
    rep.PrintPPShort(1, 0, true);
    EXPECT_EQ(messages->Pending(), 0);
    // Both are checked because a row in documenten without its file would offer the user a
    // document that cannot be opened.
    EXPECT_EQ(rep.StoredIdent, 0);
    EXPECT_EQ(Count("documenten", ""), 0);
}

TEST_F(WmoPlanTest, AnEvaluationReportWithoutEvaluationWarnsAndShowsNothing) {
    // The rows stay in the table and are merely marked as deleted; the report has to treat that as
    // having no evaluation.
    CustomerExec("update eval set Deleted = 1");
    messages->Expect("Er is geen evaluatie aanwezig.", 1);
    TFWMO_PP_Basis_Rep rep;
    rep.PrintEvalRes(1, 0);
    EXPECT_EQ(messages->Pending(), 0);
}

// --- the situation sketch -----------------------------------------------------------------------

TEST_F(WmoPlanTest, TheSituationSketchPrintsThePeriodWithItsLastDay) {
    // The rows go in out of order and the report has to sort them by theme and then by date. 30
    // April lies on the last day of the period and belongs to it, 1 May does not, and the contract
    // report falls within the dates but is of another service.
    CustomerExec("insert into lg_item (Lg_Id, Client_Id, Product, Datum, Beschrijving) values"
                 " (2, 1, 0, '2026-04-30', 'Laatste dag'), (1, 1, 0, '2026-03-01', 'Eerste'),"
                 " (1, 1, 0, '2026-04-01', 'Tweede'), (1, 1, 0, '2026-05-01', 'Na de periode'),"
                 " (1, 1, 1, '2026-03-10', 'Contract')");
    // Theme 0 asks for all themes, another number for that one. A period without reports is no
    // failure: Build still succeeds and gives one page with header and footer and no rows between
    // them.
    struct Case {
        int lg;
        QDate van, tot;
        QStringList lines;  // the rows between header and footer
    } cases[] = {
        {0, {2026, 3, 1}, {2026, 4, 30},
         {"Thema: | Financiën", "01-03-2026 | Eerste", "01-04-2026 | Tweede", "Thema: | Wonen", "30-04-2026 | Laatste dag"}},
        {2, {2026, 3, 1}, {2026, 4, 30}, {"Thema: | Wonen", "30-04-2026 | Laatste dag"}},
        {0, {2025, 1, 1}, {2025, 12, 31}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lg);
        TFWMOLeefgebiedRep rep;
        ASSERT_TRUE(rep.Build(c.lg, 1, 0, c.van, c.tot));
        const auto model = rep.QuickRep().Generate();
        ASSERT_EQ(model->PageCount(), 1);
        QStringList lines = model->PageLines(0);
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[0], "Situatieschets");
        EXPECT_EQ(lines[1], "Cliënt: | Jansen, van, Jan");
        EXPECT_EQ(lines[2], "Periode: | van " + c.van.toString("dd-MM-yyyy") + " t/m " + c.tot.toString("dd-MM-yyyy"));
        EXPECT_TRUE(lines.last().startsWith(FSettings->Footer())) << lines.last().toStdString();
        // Three header lines and one footer line are taken off: in the first case nine lines leave
        // the five from index 3 to 7.
        EXPECT_EQ(lines.mid(3, lines.size() - 4), c.lines);
    }
}

TEST_F(WmoPlanTest, ASituationSketchThatCannotBeReadIsLoggedAndToldAndShowsNothing) {
    CustomerExec("rename table lg_item to lg_item_weg");
    messages->Expect("Het overzicht kon niet worden gemaakt.", 1);
    ui::ModalDriver driver;  // no preview is expected
    TFWMOLeefgebiedRep rep;
    rep.PrintAll(1, 0, QDate(2026, 3, 1), QDate(2026, 4, 30));
    // The name is put back before the checks, as later tests need the table: SetUp starts by
    // emptying lg_item.
    CustomerExec("rename table lg_item_weg to lg_item");
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_TRUE(Logged("1|<TFWMOLeefgebiedRep.Print>: ")) << LogRows().join('\n').toStdString();
}

}  // namespace wmoplantest
