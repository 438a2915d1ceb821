// The whole program, the maintenance panel: after the administrator's login its title-bar button
// stays hidden; opened the only other way there is (its Start), a repair asks in the program's
// own message box and writes, and a listing goes to the console while the main window stays usable.
#include "app/tests/whole_program_fixture.h"

#include "startup/onderhoud.h"

#include <QDateEdit>
#include <QPushButton>

namespace {

using namespace wholeprogram;

TEST_F(WholeProgramTest, TheMaintenancePanelIsHiddenAndItsToolsWorkWhenOpened) {
    coretest::Databases::Get().customer->Exec(
        "delete from dossier_taken;"
        "insert into dossier_taken (Product, Client_Id, RelDatum) values (3, 1, 0), (5, 2, 0), (1, 3, 0)");
    ProgramDriver d;
    FirstStart(d);
    d.Step("the panel is made", [] { return FOnderhoud != nullptr; }, [&d] {
        if (FMain->BOnderhoud->isVisible()) d.Fail("the maintenance button shows after the login");
        FOnderhoud->Start();
    });
    d.Step("the panel shows", [] { return FOnderhoud->isVisible(); }, [&d] {
        if (QApplication::activeModalWidget()) d.Fail("the panel is modal");
        FOnderhoud->VanDate->setDate(QDate(2026, 12, 21));
        FOnderhoud->Totdate->setDate(QDate(2027, 1, 3));  // into week 53 of 2026
        FOnderhoud->Lines.clear();
        ProgramDriver::Click(*FOnderhoud, "BWeken");
        if (FOnderhoud->Lines != QStringList{"Weekspan: 1,86", "WeeksBetween: 1,00", "NrOfWeeks: 2,00", "NrOfZondag: 1,00"})
            d.Fail("week lines " + FOnderhoud->Lines.join(" / "));
        ProgramDriver::Click(*FOnderhoud, "BUwvTaken");
    });
    d.OnMessage("Bij 2 UWV- en UWV-jobcoachingtaken de relatiedatum op de intakedatum zetten?", "BYes");
    d.Step("the tasks are changed", [] { return FOnderhoud->Lines.size() == 5; }, [&d] {
        if (FOnderhoud->Lines.last() != "*** Set UWV/UWVjob taken op intakeDate: 2 taken gewijzigd")
            d.Fail("last line " + FOnderhoud->Lines.last());
        FOnderhoud->close();
    });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
    EXPECT_EQ(coretest::CustomerValue("select group_concat(RelDatum order by Client_Id) from dossier_taken"), "5,5,0");
}

}  // namespace
