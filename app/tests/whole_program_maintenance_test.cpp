// The whole program, the maintenance panel: after the administrator's login its title-bar button
// stays hidden; opened the only other way there is (its Start), a repair asks in the program's
// own message box and writes, a listing goes to the console while the main window stays usable,
// the retention report takes the panel's term and the group-activity list opens.
#include "app/tests/whole_program_fixture.h"

#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "startup/onderhoud.h"

#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

using namespace wholeprogram;

TEST_F(WholeProgramTest, TheMaintenancePanelIsHiddenAndItsToolsWorkWhenOpened) {
    coretest::Databases::Get().customer->Exec(
        "delete from dossier_taken; delete from clienten; delete from algtraject;"
        "insert into dossier_taken (Product, Client_Id, RelDatum) values (3, 1, 0), (5, 2, 0), (1, 3, 0);"
        "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, GebDatum) values (2, 'Oud', 'Olga', 1, '1960-05-05');"
        "insert into algtraject (Client_Id, BeginDate, EndDate) values (2, '2001-01-01', '2004-02-29')");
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
        // The retention report with the panel's term, not the ten years it was made for.
        FOnderhoud->EBewaarJaren->setValue(20);
        ProgramDriver::Click(*FOnderhoud, "BBewaarTermijn");
    });
    d.OnWindow("FPreview", [&d](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        const QString dump = preview ? preview->Model().TextDump() : QString();
        if (!dump.contains("Bewaartermijn langer dan 20 jaar") || !dump.contains("Oud"))
            d.Fail("the retention report:\n" + dump);
        ProgramDriver::Click(w, "BClose");
    });
    d.Step("the report is closed", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*FOnderhoud, "BActDossier"); });
    d.Step("the group-activity participants show", [] {
        QWidget* w = QApplication::activeWindow();
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "TFActDossiers" && t->isVisible()) w = t;
        return w && w->objectName() == "TFActDossiers";
    }, [] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "TFActDossiers") t->close();
        FOnderhoud->close();
    });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
    EXPECT_EQ(coretest::CustomerValue("select group_concat(RelDatum order by Client_Id) from dossier_taken"), "5,5,0");
}

}  // namespace
