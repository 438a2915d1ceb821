// The whole program, declaration overviews: an office employee with the declarations right opens
// the declarations tab, opens "WMO/JW declaratie overzichten", prints the selected declaration,
// opens the chooser again (her choice kept) and prints the year report per commissioner.
#include "app/tests/whole_program_fixture.h"

#include "declarations/frame/fr_wmo.h"
#include "declarations/reports/wmo_layout.h"

#include "platform/report/preview.h"

#include <QComboBox>
#include <QListWidget>

namespace {

using namespace wholeprogram;

// Searches the main window's children on each call, so no step holds a pointer from before the tab
// was built. The result is null until both FMain and the frame exist.
TFrWMODeclaraties* WholeProgramDeclreportsTestSection() { return FMain ? FMain->findChild<TFrWMODeclaraties*>() : nullptr; }
// Passes on the null of the section. The first wait condition in OpenTheChooser tests for it, and
// the steps after that dereference the result directly.
TFrWMO* WholeProgramDeclreportsTestCurrent() { return WholeProgramDeclreportsTestSection() ? WholeProgramDeclreportsTestSection()->FrCurrent : nullptr; }

class WholeProgramDeclReportsTest : public WholeProgramTest {
protected:
    // A skip or fatal failure inside the base SetUp only leaves that function, so it is checked
    // here before the database is used.
    void SetUp() override {
        WholeProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // One declaration with one line of 2 units at 60, thus 120, the amount both previews are
        // searched for. The right goes to role 3; arg fills both places of %1 with the same
        // number.
        coretest::Databases::Get().customer->Exec(
            QStringLiteral(
                "delete from wmo; delete from wmoreg; delete from weeklogboek; delete from indhistory; "
                "delete from ondersteuning; delete from opdrachtgevers;"
                "insert into rechten (Ident, Oms) values (%1, 'Declaraties');"
                "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);"
                "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (7, 'Gemeente Assen', '0106', 1);"
                "insert into wmo (Ident, Opdr_Id, Regio_Id, Volwassen, Year, Period, Month, Status) values "
                "(300, 7, 1, 1, 2025, 3, 1, 2);"
                "insert into wmoreg (Ident, WMO_Id, Client_Id, AchterNaam, Voorletters, ToewijzingNummer, ProdCode, Eenheid, "
                "ProdAantal, Tarief, FactuurBedrag, BeginDate, EndDate) values "
                "(31, 300, 20, 'Berg', 'A.', 'T-1', '07A01', 1, 2, 60, 120, '2025-03-01', '2025-03-31');")
                .arg(Recht::TabWMODeclaraties));
    }
};

// Adds two steps that do their work when RunScript runs the script. The driver is captured by
// reference and must outlive that run; the given text names the first step, which tells the two
// uses apart.
void OpenTheChooser(ProgramDriver& d, const QString& what) {
    d.Step(what,
           [] {
               // On the second use the preview may still be open, so the step waits until no modal
               // window is left. The count of 1 matches the single seeded declaration.
               return !QApplication::activeModalWidget() && WholeProgramDeclreportsTestCurrent() && WholeProgramDeclreportsTestCurrent()->Active() &&
                      WholeProgramDeclreportsTestCurrent()->QWMO->RecordCount() == 1;
           },
           [] { OpenGridMenu(WholeProgramDeclreportsTestCurrent()->GridWMO, WholeProgramDeclreportsTestCurrent()->PopupWMO); });
    // The item is clicked in a step of its own, because the popup has to be on screen first.
    d.Step("the declarations menu shows", [] { return WholeProgramDeclreportsTestCurrent()->PopupWMO->isVisible(); }, [&d] {
        if (!ClickItem(WholeProgramDeclreportsTestCurrent()->PopupWMO, WholeProgramDeclreportsTestCurrent()->ActOverzichten)) d.Fail("\"WMO/JW declaratie overzichten\" not offered");
    });
}

// The expected lines are captured by value, since the handler runs after this function has
// returned.
void ExpectPreview(ProgramDriver& d, const QStringList& lines) {
    d.OnWindow("FPreview", [&d, lines](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        // A window of another type gives an empty dump, so the expected lines are reported as
        // lacking instead of a null pointer being used.
        const QString dump = preview ? preview->Model().TextDump() : QString();
        for (const QString& s : lines)
            if (!dump.contains(s)) d.Fail("the overview lacks \"" + s + "\":\n" + dump);
        // Closing the preview lets the next step's wait for no modal window come true.
        ProgramDriver::Click(w, "BClose");
    });
}

TEST_F(WholeProgramDeclReportsTest, TheTabOpensTheChooserAndPrintsTheReports) {
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabWMODecl", "the declarations tab");
    OpenTheChooser(d, "the declaration is listed");
    d.OnWindow("TFWMOLayout", [&d](QWidget& w) {
        auto& chooser = static_cast<TFWMOLayout&>(w);
        // The reports are chosen by row number below, so a changed list length is reported before
        // a row is picked.
        if (chooser.LBOverzichten->count() != 13) d.Fail("the chooser does not list thirteen reports");
        chooser.LBOverzichten->setCurrentRow(6);
        ProgramDriver::Click(w, "BWeergeven");
    });
    ExpectPreview(d, {"Overzicht declaratie: 300", "Opdrachtgever | Gemeente Assen",
                      "| 31 | Berg, A. | 01-03-2025 | 31-03-2025 | 07A01 | T-1 | 2,00 | uren | 120,00",
                      "Totaal bedrag: | 120,00"});
    OpenTheChooser(d, "back on the declarations");
    d.OnWindow("TFWMOLayout", [&d](QWidget& w) {
        auto& chooser = static_cast<TFWMOLayout&>(w);
        // Has to be read before the next line selects row 3, or the remembered choice would be
        // overwritten.
        if (chooser.Item() != 6) d.Fail("the chooser forgot the report chosen before");
        chooser.LBOverzichten->setCurrentRow(3);
        // The seeded declaration has Year 2025, so the year report needs this year to show its
        // 120,00.
        chooser.cbJaar->setCurrentText("2025");
        ProgramDriver::Click(w, "BWeergeven");
    });
    ExpectPreview(d, {"Jaaroverzicht per opdrachtgever: 2025", "07A01 | 2,00 | 60,00 | uren | 120,00 | 120,00",
                      "Totale omzet: | 120,00 | 0,00 | 120,00"});
    d.Step("back on the tab", [] { return !QApplication::activeModalWidget(); },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
}

}  // namespace
