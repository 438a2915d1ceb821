// The whole program, declarations tab: an office employee with the declarations right opens the
// tab, which lists the declaration with its lines; she rejects a line through the lines menu
// (its hours are freed), approves it again, is refused deleting the answered declaration and
// stops the program.
#include "app/tests/whole_program_fixture.h"

#include "declarations/frame/decl_ops.h"
#include "declarations/frame/fr_wmo.h"

#include "platform/ui/tab_pager.h"

#include <QLabel>

namespace {

using namespace wholeprogram;

// Takes one declaration line through rejection, approval and a refused deletion, comparing the
// grids with the hours log after each change. Current() follows the section's FrCurrent at each
// call and is null until the tab has built it. The steps depend on their order: rejecting frees
// the hours, approving claims them again, and only then is the deletion tried, so the final counts
// can show that the refusal left declaration, line and hours untouched.
TFrWMODeclaraties* WholeProgramDeclarationsTestSection() { return FMain ? FMain->findChild<TFrWMODeclaraties*>() : nullptr; }
TFrWMO* Current() { return WholeProgramDeclarationsTestSection() ? WholeProgramDeclarationsTestSection()->FrCurrent : nullptr; }

// Seeds the declaration after the base set-up and before the program starts, so the tab finds it
// on first opening.
class WholeProgramDeclarationsTest : public WholeProgramTest {
protected:
    void SetUp() override {
        WholeProgramTest::SetUp();
        // Return from a skipped or failed base SetUp does not end this one, so the check prevents
        // use of a database that may not be ready.
        if (IsSkipped() || HasFatalFailure()) return;
        coretest::Databases::Get().customer->Exec(
            QStringLiteral(
                "delete from wmo; delete from wmoreg; delete from weeklogboek; delete from indhistory; "
                "delete from ondersteuning; delete from opdrachtgevers; delete from factuur; delete from factreg;"
                "insert into rechten (Ident, Oms) values (%1, 'Declaraties');"
                "insert into rol_rechten (Rol_Id, Rechten_Id) values (3, %1);"
                "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (7, 'Gemeente Assen', '0106', 1);"
                "insert into ondersteuning (Ident, Product, Beschrijving) values (4, 0, 'Begeleiding');"
                "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, O_Ident, Eh, Frequentie, BeginDate, EndDate) "
                "values (100, 20, 0, 7, 4, 1, 2, '2025-01-01', '2025-12-31');"
                "insert into wmo (Ident, Opdr_Id, Regio_Id, Volwassen, Year, Period, Month, Status) values "
                "(300, 7, 1, 1, 2025, 3, 1, 2);"
                "insert into wmoreg (Ident, WMO_Id, Client_Id, AchterNaam, Voorletters, Ind_Id, O_Ident, Eenheid, "
                "ProdAantal, Tarief, FactuurBedrag, BeginDate, EndDate) values "
                "(31, 300, 20, 'Berg', 'A.', 100, 4, 1, 2, 60, 120, '2025-03-01', '2025-03-31');"
                "insert into weeklogboek (Ident, Client_Id, Product, Ind_Id, Datum, DirecteUren, Gedeclareerd, Decl_Id, "
                "Declared, ToDeclare) values (1, 20, 0, 100, '2025-03-04', 2, 1, 31, 2, 2);")
                .arg(Recht::TabWMODeclaraties));
    }
};

TEST_F(WholeProgramDeclarationsTest, TheTabListsTheDeclarationAndItsLinesAreRejectedApprovedAndNotDeletedOnceAnswered) {
    ProgramDriver d;
    FirstStart(d);
    OpenDeclarationsTab(d);
    d.Step("the declaration and its line are listed",
           [] {
               // Both queries must hold exactly one record and the total must match the line's
               // 120, shown in Dutch notation. fromUtf8 decodes the euro sign in the literal.
               return Current() && Current()->Active() && Current()->QWMO->RecordCount() == 1 &&
                      Current()->QReg->RecordCount() == 1 &&
                      Current()->LTotaal->text() == QString::fromUtf8("Totaalbedrag: € 120,00");
           },
           [] { OpenGridMenu(Current()->GridReg, Current()->PopupReg); });
    d.Step("the lines menu shows", [] { return Current()->PopupReg->isVisible(); }, [&d] {
        if (!ClickItem(Current()->PopupReg, Current()->ActFout)) d.Fail("\"X\"=Afgekeurd not offered");
    });
    d.Step("the line is rejected and the answered declaration alerts",
           [] {
               // Active() comes first because the fields are only meaningful while the query is
               // open. A change in the line must also reach its declaration, seen in AlertStr.
               return Current()->QReg->Active() && Current()->QReg->FieldByName("ErrorStr").AsString() == "X" &&
                      Current()->QWMO->FieldByName("AlertStr").AsString() == "!!!";
           },
           [&d] {
               if (Count("weeklogboek", "Ident=1 and Gedeclareerd=0 and Decl_Id=0") != 1) d.Fail("the hours stay declared");
               OpenGridMenu(Current()->GridReg, Current()->PopupReg);
           });
    d.Step("the lines menu shows again", [] { return Current()->PopupReg->isVisible(); }, [&d] {
        if (!ClickItem(Current()->PopupReg, Current()->ActGoed)) d.Fail("\" \" = Goedgekeurd not offered");
    });
    d.Step("the line is approved again",
           [] { return Current()->QReg->Active() && Current()->QReg->FieldByName("ErrorStr").AsString() == " "; },
           [&d] {
               if (Count("weeklogboek", "Ident=1 and Gedeclareerd=1 and Decl_Id=31") != 1) d.Fail("the hours are not declared");
               OpenGridMenu(Current()->GridWMO, Current()->PopupWMO);
           });
    d.Step("the declarations menu shows", [] { return Current()->PopupWMO->isVisible(); }, [&d] {
        if (!ClickItem(Current()->PopupWMO, Current()->ActDelete)) d.Fail("\"Declaratie verwijderen\" not offered");
    });
    // An answered declaration is the commissioner's claim: not deleted, the user is told to credit.
    d.OnMessage(TFWMODeclOps::SentText());
    // Holds once the list is open with its one record, after the message above has been answered.
    d.Step("the declaration stays listed", [] { return Current()->QWMO->Active() && Current()->QWMO->RecordCount() == 1; },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    EXPECT_EQ(Count("wmo"), 1);
    EXPECT_EQ(Count("wmoreg"), 1);
    EXPECT_EQ(Count("weeklogboek", "Gedeclareerd=1 and Decl_Id=31"), 1);
}

}  // namespace
