// The whole program's report launcher: "Overzichten" in the main window opens the launcher beside
// it, "Caseload" with "Weergeven" previews the user's own caseload, "Sluiten" hides the launcher
// and a second "Overzichten" shows it again with the report still chosen.
#include "app/tests/whole_program_fixture.h"

#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "reports/launcher/overzichten.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace wholeprogram;

// Both texts must match exactly, the group at the top level and the report among its direct
// children, so a report of the same name in another group is not taken. Null means that the
// launcher does not exist yet or does not offer the report.
QTreeWidgetItem* LauncherNode(const QString& group, const QString& node) {
    if (!FOverzichten) return nullptr;
    QTreeWidget* tree = FOverzichten->AdvTreeView1;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* item = tree->topLevelItem(g);
        if (item->text(0) != group) continue;
        for (int n = 0; n < item->childCount(); ++n)
            if (item->child(n)->text(0) == node) return item->child(n);
    }
    return nullptr;
}

TEST_F(WholeProgramTest, OverzichtenOpensTheLauncherAndCaseloadPreviewsTheUsersCaseload) {
    // A client of the user (5) with 7:20 a week; the user's team lies in the user's region.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten where Ident = 9951; delete from pgb where Client_Id = 9951; delete from indhistory where Ident = 9951;"
        "delete from teams where Ident = 32; insert into teams (Ident, Naam, Regio_Id) values (32, 'Team Launcher', 1);"
        "update medewerkers set Team_Id = 32 where Ident = 5;"
        "insert into clienten (Ident, Regio_Id, Active, pPGB, AchterNaam, Roepnaam) values (9951, 1, 1, 1, 'Launcherklant', 'Lotte');"
        "insert into pgb (Client_Id, Status, Verantw1_Id, Load1) values (9951, 3, 5, 100);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, BudgetUren) values"
        " (9951, 9951, 1, curdate() - interval 30 day, curdate() + interval 60 day, 7.333333);");
    ProgramDriver d;
    FirstStart(d);
    d.Step("the overviews button shows", [] { return FMain && FMain->BOverzichten->isVisible(); },
           [] { ProgramDriver::Click(*FMain, "BOverzichten"); });
    // The launcher has to leave the main window usable, hence no modal window may be active and
    // isModal() must be false.
    d.Step("the launcher shows beside the main window",
           [] { return FOverzichten && FOverzichten->isVisible() && !QApplication::activeModalWidget(); }, [&d] {
               if (FOverzichten->isModal()) d.Fail("the launcher is modal");
               QTreeWidgetItem* caseload = LauncherNode("Persoonlijke overzichten", "Caseload");
               if (!caseload) {
                   d.Fail("\"Caseload\" is not offered");
                   return;
               }
               QTreeWidget* tree = FOverzichten->AdvTreeView1;
               // The order matters: an item under a closed group has no rectangle and one scrolled
               // out of view cannot be hit, so the tree is expanded and scrolled before the click
               // position is read.
               tree->expandItem(caseload->parent());
               tree->scrollToItem(caseload);
               const QPoint at = tree->visualItemRect(caseload).center();
               // visualItemRect speaks in viewport coordinates, so the click goes to the viewport
               // and not to the tree.
               QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
               if (FOverzichten->LOverzicht->text() != "Overzicht: Caseload") d.Fail("the click did not choose Caseload");
               ProgramDriver::Click(*FOverzichten, "BPrint");
           });
    d.OnWindow("FPreview", [&d](QWidget& w) {
        // A window of another type gives an empty dump, so the test fails with a message and the
        // window is still closed.
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        bool row = false;
        // Name and hours have to stand on the same line; 7.333333 budget hours are 7 hours and
        // 0.333333 x 60 = 20 minutes, so 07:20.
        for (const QString& line : dump.split('\n')) row = row || (line.contains("Launcherklant, Lotte") && line.contains("07:20"));
        if (!dump.contains("Caseload: ") || !row) d.Fail("the report lacks the user's client with 07:20:\n" + dump);
        ProgramDriver::Click(w, "BClose");
    });
    d.Step("back in the launcher", [] { return !QApplication::activeModalWidget() && FOverzichten->isVisible(); },
           [] { ProgramDriver::Click(*FOverzichten, "BNOK"); });
    // FOverzichten is used again after BNOK, as closing hides the form and does not delete it.
    d.Step("the launcher is hidden", [] { return !FOverzichten->isVisible(); },
           [] { ProgramDriver::Click(*FMain, "BOverzichten"); });
    // The heading is the one set by the click on Caseload; nothing was chosen since, so it shows
    // that the launcher came back with its state.
    d.Step("the launcher shows again", [] { return FOverzichten->isVisible(); }, [&d] {
        if (FOverzichten->LOverzicht->text() != "Overzicht: Caseload") d.Fail("the launcher forgot the chosen report");
        ProgramDriver::Click(*FOverzichten, "BNOK");
    });
    d.Step("back in the main window", [] { return !FOverzichten->isVisible(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
}

}  // namespace
