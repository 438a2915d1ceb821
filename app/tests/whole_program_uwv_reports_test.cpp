// The whole program, UWV reports: the re-integration trajectory's "Rapportage" tab prints the
// progress report of its type and files it as a PDF document of the trajectory on the file
// server; the jobcoaching trajectory list opens the trajectory's assessment; the UWV jobcoaching
// client list's "Beoordelingsrapporten" generates a statistics report and prints it with its
// explanations.
#include "app/tests/whole_program_fixture.h"
#include "clients/dossier/fr_uwv_dienst.h"
#include "clients/dossier/fr_uwv_job_dienst.h"
#include "clients/lists/fr_dienst_clienten.h"
#include "clients/lists/fr_diensten.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/tab_pager.h"
#include "uwv/fr_uwv_job_trajecten.h"
#include "uwv/fr_uwv_rapport.h"
#include "uwv/fr_uwv_traject.h"
#include "uwv/fr_uwv_trajecten.h"
#include "uwv/uwv_beoordeling.h"
#include "uwv/uwv_beoordeling_rep.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

using namespace wholeprogram;
using programtest::ProgramDriver;

// Looks the page up anew on every call, because the dossier appears while the script runs and a
// pointer taken earlier would be null. The result is null as long as no dossier is open or the
// page of product 3 is of another type; dynamic_cast passes a null member on as null.
TFrUWVDienst* WholeProgramUwvReportsTestUwv() {
    return Dossier() ? dynamic_cast<TFrUWVDienst*>(Dossier()->Member(TFrClientDossier::ProductPage(3))) : nullptr;
}
// This lookup and the next two build on the one before and hand its null on, so a step condition
// can test the deepest one alone.
TFrUWVTrajecten* WholeProgramUwvReportsTestList() { return WholeProgramUwvReportsTestUwv() ? WholeProgramUwvReportsTestUwv()->FrUWVTrajecten1 : nullptr; }
TFrUWVTraject* Page() { return WholeProgramUwvReportsTestList() ? WholeProgramUwvReportsTestList()->FrUWVTraject1 : nullptr; }
TFrUWVRapport* Rapport() { return Page() ? Page()->FrUWVRapport1 : nullptr; }

// The same lookup for product 5, the number that also stands in the lastclient row of the
// jobcoaching test.
TFrUWVJobDienst* WholeProgramUwvReportsTestJob() {
    return Dossier() ? dynamic_cast<TFrUWVJobDienst*>(Dossier()->Member(TFrClientDossier::ProductPage(5))) : nullptr;
}
TFrUWVJobTrajecten* JobList() { return WholeProgramUwvReportsTestJob() ? WholeProgramUwvReportsTestJob()->FrUWVJobTrajecten1 : nullptr; }

// Searches the widget tree below the main window by type, so it does not depend on where the
// services frame is placed.
TFrDiensten* Services() { return FMain ? FMain->findChild<TFrDiensten*>() : nullptr; }

using WholeProgramUwvReportsTest = WholeProgramFileServerTest;

// The client and document tables are emptied completely: ChooseTheOnlyCard needs a single client
// to choose, and the later counts on Cat = 97 must see no document but the one filed here. The
// dossier_taken row is tied to trajectory 71 and is the one task that the report page is expected
// to list.
TEST_F(WholeProgramUwvReportsTest, TheReportTabPrintsAndFilesTheProgressReport) {
    coretest::Databases::Get().customer->Exec(QStringLiteral(
        "delete from clienten; delete from lastclient; delete from zin; delete from uwv; delete from uwvtraject;"
        " delete from documenten; delete from dossier_taken;"
        "insert into clienten (Ident, Voorletters, Roepnaam, AchterNaam, Regio_Id, pUWV, GebDatum) "
        "values (604, 'S.', 'Sanne', 'Mol', 1, 1, '1985-02-03');"
        "insert into uwv (Client_Id, Verantw1_Id, Status) values (604, 5, 1);"
        "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind, VR_RapportDate)"
        " values (71, 604, 0, 1, curdate() - interval 1 month, curdate() + interval 5 month, '2026-11-02');"
        "insert into dossier_taken (Client_Id, Product, Traject_Id, Cat, Active, Gereed, Datum, Omschrijving) values"
        " (604, 3, 71, 2, 1, 0, curdate(), 'Voortgangsrapport');"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 604, 3, now());"));
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the UWV dossier is shown", [] { return MainPage()->DossierPageShown() && WholeProgramUwvReportsTestUwv() && WholeProgramUwvReportsTestUwv()->Started; },
           [] { WholeProgramUwvReportsTestUwv()->SelectTab(WholeProgramUwvReportsTestUwv()->TabIndicatie); });
    // The double click is emitted as a signal, which needs no mouse position. Row 0 is certain to
    // be trajectory 71, because the condition has waited for exactly one record.
    d.Step("the trajectory is listed", [] { return WholeProgramUwvReportsTestList() && WholeProgramUwvReportsTestList()->isVisible() && WholeProgramUwvReportsTestList()->QTrajecten->RecordCount() == 1; },
           [] { emit WholeProgramUwvReportsTestList()->TrajectGrid->rowDoubleClicked(0); });
    d.Step("the trajectory page shows its report tab", [] { return Page() && Page()->Started; }, [&d] {
        if (!Page()->pcTraject->isTabVisible(Page()->pcTraject->indexOf(Page()->TabRapport))) d.Fail("no \"Rapportage\" tab");
        if (Page()->pcTraject->tabText(Page()->pcTraject->indexOf(Page()->TabRapport)) != "Rapportage") d.Fail("wrong caption");
        // A click on the middle of the tab goes through the tab bar as a user's click does, which
        // setting the current index would bypass.
        QTest::mouseClick(Page()->pcTraject->tabBar(), Qt::LeftButton, {},
                          Page()->pcTraject->tabBar()->tabRect(Page()->pcTraject->indexOf(Page()->TabRapport)).center());
    });
    d.Step("the report page lists the report task",
           [] { return Rapport()->isVisible() && Rapport()->QReport->Active() && Rapport()->QReport->RecordCount() == 1; },
           [&d] {
               // Index 1 is the e-mail type. It has to be chosen before the memo is looked at,
               // because the memo is expected to show for this type; the same index ends up in
               // VR_RapportType.
               Rapport()->rgRapportType->setCurrentIndex(1);
               auto* mail = Rapport()->findChild<ui::DBMemo*>("mVR_Email");
               if (!mail || !mail->isVisible()) return d.Fail("no e-mail answer shown for the e-mail type");
               mail->setFocus();
               mail->setPlainText("Mail aan UWV verstuurd.");
               // The script saves nothing explicitly before printing, yet the text must be in the
               // preview and, after the run, in VR_Email of the trajectory.
               Rapport()->BPrintRapport->click();
           });
    d.OnWindow("FPreview", [&d](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        // The date in the footer comes from VR_RapportDate, 2026-11-02, and not from the day of
        // the run.
        for (const char* s : {"UWV voortgangsrapportage: Sanne Mol", "Voortgangsrapportage email", "Mail aan UWV verstuurd.",
                              "Datum opgesteld: 02-11-2026 | Pagina | 1 | van 1"})
            if (!dump.contains(QString::fromUtf8(s))) d.Fail(QString("the report lacks \"%1\":\n").arg(s) + dump);
        // The absence of the signature text shows that the type chosen on the page has reached the
        // report.
        if (dump.contains("Tekenen voor gezien en akkoord")) d.Fail("an e-mail record asks for signatures");
        ProgramDriver::Click(w, "BClose");
    });
    // The question is expected once the preview has closed, and the filing checked below depends
    // on the answer "BYes".
    d.OnMessage("Het voorgangsrapport opslaan in orvat?", "BYes");
    // Waits for the documenten row as well as for the dialogs, so the page is not left before the
    // filing is done.
    d.Step("the report is filed", [] { return !QApplication::activeModalWidget() && Count("documenten", "Cat = 97") == 1; },
           [] { ProgramDriver::Click(*Page(), "BTerug"); });
    LeaveTheDossierAndStop(d, "back on the list", [] { return WholeProgramUwvReportsTestList()->pcTrajecten->currentWidget() == WholeProgramUwvReportsTestList()->TabTrajecten; });
    RunScript(d);
    // concat_ws leaves out nulls, so a type that was not stored would give the text without "1|"
    // and fail the comparison.
    EXPECT_EQ(coretest::CustomerValue("select concat_ws('|', VR_RapportType, VR_Email) from uwvtraject where Ident = 71"),
              "1|Mail aan UWV verstuurd.");
    // This is an assertion and not an expectation, because the next query finds Bestand by Cat
    // alone and needs exactly one such row.
    ASSERT_EQ(Count("documenten", "Client_Id = 604 and MasterId = 71 and MasterType = 3 and Cat = 97 and Detail = 3"), 1);
    const QString bestand = coretest::CustomerValue("select Bestand from documenten where Cat = 97");
    QFile filed(ScratchDocument(bestand));
    ASSERT_TRUE(filed.open(QIODevice::ReadOnly));
    // A PDF file begins with the bytes %PDF, which tells it from an empty file or one of another
    // format.
    EXPECT_TRUE(filed.read(4) == "%PDF");
}

// The decision ends on the last day of the previous month: on 17 May, last_day of 17 April gives
// 30 April. The assessment tables are emptied, so the counts of 1 further on can come from this
// run alone.
TEST_F(WholeProgramUwvReportsTest, TheJobcoachingListOpensTheAssessmentAndTheStatisticsReport) {
    coretest::Databases::Get().customer->Exec(QStringLiteral(
        "delete from clienten; delete from lastclient; delete from uwvjob; delete from uwvjobtraject;"
        " delete from uwvjob_beoordeling; delete from uwvjob_beoordeling_rep; delete from dossier_taken;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Voorletters, Regio_Id, pUWVJob, GebDatum) "
        "values (605, 'Mila', 'Smit', 'M.', 1, 1, '1990-06-07');"
        "insert into uwvjob (Client_Id, Verantw1_Id, Status) values (605, 5, 3);"
        "insert into uwvjobtraject (Ident, Client_Id, Traject, Status, Aanvraagnummer, BeschikkingStart, BeschikkingEind) values"
        " (80, 605, 0, 3, 'A-80', curdate() - interval 3 month, last_day(curdate() - interval 1 month));"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 605, 5, now());"
        // The assessment reports are offered with their right.
        "insert into rechten (Ident, Oms) values (31, 'UWV jobcoaching (31)');"
        "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, 31);"));
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the UWV jobcoaching dossier is shown", [] { return MainPage()->DossierPageShown() && WholeProgramUwvReportsTestJob() && WholeProgramUwvReportsTestJob()->Started; },
           [] { WholeProgramUwvReportsTestJob()->SelectTab(WholeProgramUwvReportsTestJob()->TabIndicatie); });
    d.Step("the trajectory is listed",
           [] { return JobList() && JobList()->isVisible() && JobList()->QTrajecten->RecordCount() == 1; },
           [] { emit JobList()->TrajectGrid->customContextMenuRequested(JobList()->TrajectGrid->viewport()->rect().center()); });
    // The menu is opened by a signal in the step before, so its items are clicked in a separate
    // step, once it is visible.
    d.Step("the list's menu shows", [] { return JobList()->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(JobList()->PopupMenu, JobList()->Beoordeling)) d.Fail("\"Beoordeling door werkgever/werknemer\" not offered");
    });
    d.OnWindow("FEditUWVJob_Beoordeling", [&d](QWidget& w) {
        // The cast to a reference throws if the window has another type, so the lines below need
        // no null check.
        auto& f = dynamic_cast<TFEditUWVJob_Beoordeling&>(w);
        TFrUWVJob_wnBoordeling& wn = *f.FrUWVJob_wnBoordeling1;
        // Index -1 stands for no answer. A question that is left open is also stored as -1, as
        // wnJcBereikbaarheid shows at the end of the test.
        if (wn.Choice("wnJcBegeleiding")->currentIndex() != -1) d.Fail("an answer nobody gave is shown");
        wn.Choice("wnJcBegeleiding")->setCurrentIndex(2);
        wn.Grade("wnJcCijfer")->setValue(7.5);
        wn.EHandtekening->ChooseDate(QDate::currentDate());
        ProgramDriver::Click(w, "BOK");
    });
    // The stored row must hold the chosen index 2 unchanged, and the signature date must equal the
    // database's own curdate().
    d.Step("the assessment is stored",
           [] { return !QApplication::activeModalWidget() && Count("uwvjob_beoordeling", "Ind_Id = 80 and wnJcBegeleiding = 2 and wnHandtekeningDate = curdate()") == 1; },
           [] { ProgramDriver::Click(*MainPage(), "BBack"); });
    d.Step("back on the start page", [] { return !MainPage()->DossierPageShown(); }, [&d] {
        ClickMainTab(d, "TabDiensten", "the services tab");
    });
    d.Step("the services tab is shown", [] { return Services() && Services()->isVisible() && Services()->List(5); }, [&d] {
        // The list's parent widget is its page in the page control, so that is the widget to look
        // for among the visible pages and to make current.
        QWidget* page = Services()->List(5)->parentWidget();
        if (!Services()->PageControl->VisiblePages().contains(page)) return d.Fail("no UWV jobcoaching list");
        Services()->PageControl->SetCurrentPage(page);
    });
    d.Step("the UWV jobcoaching list is shown", [] { return Services()->CurrentList() == Services()->List(5); }, [&d] {
        TFrDienstClienten* list = Services()->List(5);
        if (!list->Beoordelingsrapporten) return d.Fail("no \"Beoordelingsrapporten\" item");
        emit list->DBGrid1->customContextMenuRequested(list->DBGrid1->viewport()->rect().center());
    });
    d.Step("the list's menu shows", [] { return Services()->List(5)->PopupMenu->isVisible(); }, [&d] {
        TFrDienstClienten* list = Services()->List(5);
        if (!ClickItem(list->PopupMenu, list->Beoordelingsrapporten)) d.Fail("\"Beoordelingsrapporten\" not offered");
    });
    d.Step("the report list is shown", [] { return FUWVJobBeoordeling && FUWVJobBeoordeling->isVisible(); }, [] {
        emit FUWVJobBeoordeling->RepGrid->customContextMenuRequested(FUWVJobBeoordeling->RepGrid->viewport()->rect().center());
    });
    d.Step("its menu shows", [] { return FUWVJobBeoordeling->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(FUWVJobBeoordeling->PopupMenu, FUWVJobBeoordeling->Beoordelinggenereren1)) d.Fail("no \"Beoordeling genereren\"");
    });
    // The period is accepted as the dialog offers it, so that period has to take in the assessment
    // of trajectory 80. A window handler stands in the script right after the step whose click
    // opens the window.
    d.OnWindow("TFSelDates", [](QWidget& w) { ProgramDriver::Click(w, "BOK"); });
    // uwvjob_beoordeling_rep was empty at the start, so one record means that the report has been
    // generated.
    d.Step("the report is generated", [] { return FUWVJobBeoordeling->QRep->RecordCount() == 1; }, [] {
        emit FUWVJobBeoordeling->RepGrid->customContextMenuRequested(FUWVJobBeoordeling->RepGrid->viewport()->rect().center());
    });
    d.Step("its menu shows again", [] { return FUWVJobBeoordeling->PopupMenu->isVisible(); }, [&d] {
        if (!ClickItem(FUWVJobBeoordeling->PopupMenu, FUWVJobBeoordeling->Beoordelingoverzicht2))
            d.Fail("no \"Beoordelingsrapport met toelichting\"");
    });
    d.OnWindow("FPreview", [&d](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        // There is one assessment, and it has the third choice (index 2) for the guidance, so the
        // three columns read 0, 0 and 100%. The name is made up of AchterNaam and Voorletters,
        // followed by the Aanvraagnummer A-80.
        for (const char* s : {"UWV beoordelingsrapport", "(Gebaseerd op 1 werknemer beoordelingen)", "Percentage: | 0,0 % | 0,0 % | 100,0 %",
                              "Smit, M.    (A-80:", "7,5", "Toelichtingen:"})
            if (!dump.contains(QString::fromUtf8(s))) d.Fail(QString("the report lacks \"%1\":\n").arg(s) + dump);
        ProgramDriver::Click(w, "BClose");
    });
    // The report list is modal itself, so the sign that the preview has closed is that the list is
    // the active modal widget again, and not that there is none.
    d.Step("back on the report list", [] { return QApplication::activeModalWidget() == FUWVJobBeoordeling; },
           [] { ProgramDriver::Click(*FUWVJobBeoordeling, "BOK"); });
    d.Step("the report list is closed", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    EXPECT_EQ(Count("uwvjob_beoordeling", "Ind_Id = 80 and Client_Id = 605 and wnJcCijfer = 7.5 and wnJcBereikbaarheid = -1"), 1);
    // Choice index 2 is counted under WN_Begeleiding_Ja and the grade 7.5 under WN_8, so a half is
    // rounded up. WG_Aantal stays 0 because the script fills in the wn part alone.
    EXPECT_EQ(Count("uwvjob_beoordeling_rep", "WN_Aantal = 1 and WG_Aantal = 0 and WN_Begeleiding_Ja = 1 and WN_8 = 1"), 1);
}

}  // namespace
