// The whole program, project participants: on the services tab's projects page a participant
// opens in its dossier on the hours; its report page makes the report row and prints it (date,
// both signatures declined, the preview, not stored); back on the projects the documents tab lists
// the project's document, and the project menu's "Project overzichten" prints the project's hours
// of the period.
#include "app/tests/whole_program_reports.h"

#include "clients/lists/fr_diensten.h"
#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/tab_pager.h"
#include "documents/frame/fr_documenten.h"
#include "platform/db/query.h"
#include "trajectories/projects/fr_ppt.h"
#include "trajectories/projects/fr_ppt_dienst.h"
#include "trajectories/projects/fr_projecten.h"
#include "trajectories/projects/ppt_layout.h"
#include "trajectories/projects/ppt_rapport.h"
#include "trajectories/projects/registration.h"

#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace {

using namespace wholeprogram;

// Drives the projects page twice through queued steps: once to print a participant's report and
// the project's hours, and once to stop the program while a preview is still open. The accessors
// go from the main window to the services tab, to its projects page and to the project frame, and
// give null as long as a link is absent, so a condition can be asked before the program is up. In
// the first test dialogs are answered in the order the program raises them, and nothing is stored.
// The second depends on the order in which the menu item returns and its frame is destroyed,
// recorded in flags that outlive the script.
TFrDiensten* DeelnServicesTab() { return FMain ? FMain->findChild<TFrDiensten*>() : nullptr; }
TFrProjecten* DeelnSection() { return DeelnServicesTab() ? ProjectsPageOf(*DeelnServicesTab()) : nullptr; }
TFrPPT* DeelnProjects() { return DeelnSection() ? DeelnSection()->FrPPT1 : nullptr; }

TEST_F(WholeProgramTest, AParticipantsDossierReportAndTheProjectOverviews) {
    // The document hangs on the project through MasterId 952 and MasterType 13, with Client_Id 0.
    // Hours with Client_Id 0 are the project's own and are reported as project management. The two
    // hour rows lie on the first and the last day of the previous month; the chooser's period is
    // never changed below, so its default has to include both edges.
    coretest::Databases::Get().customer->Exec(QString::fromUtf8(
        "delete from clienten; delete from lastclient; delete from ppt; delete from traject_deeln; delete from logboek;"
        " delete from profiel; delete from documenten;"
        "insert into enum_doccat (Ident, Cat, Area) values (9952, 'Projectstukken', 1) on duplicate key update Area = 1;"
        "insert into documenten (Client_Id, MasterId, MasterType, Source, Detail, Cat, DocName, Datum) values"
        " (0, 952, 13, 5, 5, 9952, 'Werkplan.pdf', curdate());"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pPPT, Active, BSN) values (742, 'Ilse', 'Brink', 1, 1, 1, '123456782');"
        "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id, Verantw1_Id) values"
        " (952, 'Werkplaats Noord', curdate() - interval 3 month, curdate() + interval 3 month, 1, 5);"
        "insert into traject_deeln (Client_Id, Traject_Id, Actief, Verantw1_Id) values (742, 952, 1, 5);"
        "insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values"
        " (742, 5, 4, 952, date_format(curdate() - interval 1 month, '%Y-%m-01'), 440 / 60),"
        " (0, 5, 4, 952, last_day(curdate() - interval 1 month), 1.5);"));
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabDiensten", "the services tab");
    // The page is chosen through the section's parent widget, which is the tab page that holds it.
    d.Step("the services tab has its projects page", [] { return DeelnSection() && DeelnServicesTab()->Started(); },
           [] { DeelnServicesTab()->PageControl->SetCurrentPage(DeelnSection()->parentWidget()); });
    // Waiting for participant 742 shows that the second grid is filled and stands on the seeded
    // row; row 0 is then that participant.
    d.Step("the project is listed with its participant",
           [] { return DeelnProjects() && DeelnProjects()->Started && DeelnProjects()->ParticipantId() == 742; },
           [] { emit DeelnProjects()->DBGrid2->rowDoubleClicked(0); });
    // The hours page must come up by itself: no step selects it. Only after that is the report
    // page chosen.
    d.Step("the participant's dossier shows the hours",
           [] {
               TFrPPTDienst* f = DeelnProjects()->FrPPTDienst1;
               return DeelnProjects()->ParticipantPageShown() && f->Started && f->ActivePage() == f->TabLogging;
           },
           [] { DeelnProjects()->FrPPTDienst1->SelectTab(DeelnProjects()->FrPPTDienst1->TabOndersteuning); });
    // The seed emptied profiel, so the one row counted here was made by opening the report page.
    // Printing waits for it.
    d.Step("the report page made the report row",
           [] { return DeelnProjects()->FrPPTDienst1->FrPPT_Rapport1 && Count("profiel", "Project_Id = 952 and Client_Id = 742") == 1; },
           [] { ProgramDriver::Click(*DeelnProjects()->FrPPTDienst1->FrPPT_Rapport1, "BPrint"); });
    d.OnWindow("TFSelDate", [](QWidget& w) { ProgramDriver::Click(w, "BOK"); });
    // Both signature questions are refused, so the preview follows without a signing step.
    d.OnMessage("Document voorzien van een digitale handtekening namens", "BNo");
    d.OnMessage("Document digitaal laten ondertekenen?", "BNo");
    ExpectReportPreview(d, {"Werkplaats Noord", "Ilse Brink", "Rapportage: Werkplaats Noord", "van 2", "BSN: | 123456782",
                            "Tekenen voor gezien en akkoord"});
    // Refusing to store is what keeps the document count at the single seeded row, both in the
    // project's document list and in the check at the end.
    d.OnMessage("De rapportage opslaan in orvat?", "BNo");
    // The back button lies under the dialogs, so it is clicked only when no modal window is left.
    d.Step("back on the report page", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*DeelnProjects(), "BTerug"); });
    d.Step("the projects are shown again", [] { return !DeelnProjects()->ParticipantPageShown(); },
           [] { DeelnProjects()->pcProject->setCurrentWidget(DeelnProjects()->TabDocumenten); });
    // Waits for the seeded Werkplan.pdf, the only row in documenten.
    d.Step("the project's documents are listed",
           [] { return DeelnProjects()->FrDocumenten1->QDocs->Active() && DeelnProjects()->FrDocumenten1->QDocs->RecordCount() == 1; },
           [] { OpenGridMenu(DeelnProjects()->DBGrid1, DeelnProjects()->PopupMenu1); });
    d.Step("the project menu shows", [] { return DeelnProjects()->PopupMenu1->isVisible(); }, [&d] {
        if (!ClickItem(DeelnProjects()->PopupMenu1, DeelnProjects()->Projectoverzichten1)) d.Fail("\"Project overzichten\" not offered");
    });
    d.OnWindow("TFPPTLayout", [](QWidget& w) {
        // Sets the choice directly on the form and leaves the period as the form opened it. The
        // reference cast throws if another class of window comes up.
        dynamic_cast<TFPPTLayout&>(w).SetItemIndex(TFPPTLayout::Logboek);
        ProgramDriver::Click(w, "BOK");
    });
    d.OnWindow("FPreview", [&d](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        // The client's 440 minutes are 440 / 60 = 7.333 hours, printed as 7,33. With the project's
        // own 1.5 hours the total is 8.833, printed as 8,83.
        for (const char* s : {"Project-Werkplaats Noord", "Project management totaal aantal uren: | 1,50",
                              "Client Brink, Ilse totaal aantal uren: | 7,33", "Totaal aantal project uren: | 8,83"})
            if (!dump.contains(QString::fromUtf8(s))) d.Fail(QString("the hours report lacks \"%1\":\n").arg(s) + dump);
        ProgramDriver::Click(w, "BClose");
    });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
    // One row is the seeded project document; a second would mean that the refused report was
    // stored after all.
    EXPECT_EQ(Count("documenten"), 1) << "the report was not stored";
    // The rows would otherwise stay in the shared customer database, where the category could show
    // up in later tests.
    coretest::Databases::Get().customer->Exec("delete from enum_doccat where Ident = 9952; delete from documenten");
}

// The idle lock comes while a project overview shows, and the password is refused: the program
// stops, and the projects frame, whose menu item still waits for the preview, goes only after
// that item has returned.
TEST_F(WholeProgramTest, AFrameOutlivesTheMenuItemThatShowedAPreviewWhenTheLockStopsTheProgram) {
    // A project with hours but no participants is enough here: the overview needs something to
    // preview, and no dossier is opened.
    coretest::Databases::Get().customer->Exec(QString::fromUtf8(
        "delete from clienten; delete from lastclient; delete from ppt; delete from traject_deeln; delete from logboek;"
        "insert into ppt (Ident, Naam, BeginDatum, EindDatum, Regio_Id, Verantw1_Id) values"
        " (953, 'Werkplaats Zuid', curdate() - interval 3 month, curdate() + interval 3 month, 1, 5);"
        "insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values"
        " (0, 5, 4, 953, last_day(curdate() - interval 1 month), 1.5);"));
    ProgramDriver d;
    // A QPointer turns null by itself when its object is destroyed, so it can be asked after the
    // run whether the frame is gone.
    QPointer<TFrPPT> frame;
    // The flags are captured by reference and written from signals during the run, so they must
    // live in this function and not in a step.
    bool itemReturned = false;
    bool goneAfterItem = false;
    bool locked = false;
    FirstStart(d);
    OpenMainTab(d, "TabDiensten", "the services tab");
    d.Step("the services tab has its projects page", [] { return DeelnSection() && DeelnServicesTab()->Started(); },
           [] { DeelnServicesTab()->PageControl->SetCurrentPage(DeelnSection()->parentWidget()); });
    d.Step("the project is listed", [] { return DeelnProjects() && DeelnProjects()->Started && DeelnProjects()->GetProjectId() == 953; },
           [&] {
               // The frame is taken here because it does not exist yet while the script is being
               // queued.
               frame = DeelnProjects();
               // Connected after the program's own handler: runs when that has returned.
               QObject::connect(frame->Projectoverzichten1, &QAction::triggered, [&] { itemReturned = true; });
               // Copies the flag at the moment of destruction. If the frame goes while the item's
               // handler still runs, itemReturned is still false and goneAfterItem stays false,
               // even though the item may return later.
               QObject::connect(frame, &QObject::destroyed, [&] { goneAfterItem = itemReturned; });
               OpenGridMenu(frame->DBGrid1, frame->PopupMenu1);
           });
    d.Step("the project menu shows", [&] { return frame->PopupMenu1->isVisible(); }, [&] {
        if (!ClickItem(frame->PopupMenu1, frame->Projectoverzichten1)) d.Fail("\"Project overzichten\" not offered");
    });
    d.OnWindow("TFPPTLayout", [](QWidget& w) {
        dynamic_cast<TFPPTLayout&>(w).SetItemIndex(TFPPTLayout::Logboek);
        ProgramDriver::Click(w, "BOK");
    });
    d.OnWindow("FPreview", [&](QWidget&) {
        locked = true;
        // The preview is deliberately not closed: the handler that opened it is still waiting
        // further up the call stack when the lock comes.
        FMain->Lock();
    });
    // Cancelling the password window refuses the unlock. That is what ends the program here, so
    // the script has no step that clicks the stop button.
    d.OnWindow("TFUser", [](QWidget& w) { ProgramDriver::Click(w, "BNOK"); });
    RunScript(d);
    // Shows that the run really reached the lock; without it, an earlier end of the program could
    // also leave the frame destroyed.
    EXPECT_TRUE(locked);
    EXPECT_TRUE(frame.isNull()) << "the projects frame was never freed";
    EXPECT_TRUE(goneAfterItem) << "the projects frame was freed while its menu item still ran";
    // The stop must also be recorded in the user's session row, with StopStatus 1.
    EXPECT_EQ(Count("sessies", "User_Id=5 and StopStatus=1"), 1);
    coretest::Databases::Get().customer->Exec("delete from ppt where Ident = 953; delete from logboek where Source_Id = 953");
}

}  // namespace
