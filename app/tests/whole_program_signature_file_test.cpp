// The whole program, an employee's signature from a picture file: on the employees tab an HR
// user opens an employee's function data, loads a BMP as the signature through "Uit bestand",
// and it is stored as a PNG; opened again, "Verwijderen" and "Accepteren" empty it.
#include "app/tests/whole_program_fixture.h"

#include "hr/edit_medw_handtekening.h"
#include "hr/fr_medewerkers.h"
#include "hr/fr_medw.h"
#include "hr/fr_medw_gegevens.h"
#include "platform/ui/tab_pager.h"

#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

namespace {

using namespace wholeprogram;

// Takes employee 5 along the same route twice: the first pass feeds the signature editor a
// generated bitmap, the second deletes what was stored. Steps and window handlers are recorded
// first and played by RunScript, in the order in which the windows will appear. The outcome is
// judged from the medewerkersign table, and the second pass also checks that the editor shows the
// stored picture.
TFrMedewerkers* SignatureFileEmployees() { return FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr; }

// The picture is binary and the value arrives as text, so the server sends it as hex digits and
// the bytes are rebuilt here.
QByteArray StoredSignature() {
    return QByteArray::fromHex(coretest::CustomerValue("select hex(HandTekening) from medewerkersign where Medw_Id = 5").toLatin1());
}

TEST_F(WholeProgramTest, AnEmployeesSignatureLoadedFromABitmapIsStoredAsPngAndCanBeRemoved) {
    // The employees of the user's regions are listed: Jan Vries's team is in region 1.
    coretest::Databases::Get().customer->Exec(
        "delete from teams; delete from medewerkersign;"
        "insert into teams (Ident, Naam, Regio_Id) values (31, 'Team Noord', 1);"
        "update medewerkers set Team_Id = 31;");
    // The directory is deleted with this object, so it has to stay in scope until RunScript has
    // returned; the bitmap is not read before then.
    QTemporaryDir dir;
    const QString bmp = dir.filePath("handtekening.bmp");
    {
        QImage picture(320, 90, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // Draws a sawtooth four pixels thick: x = 24 colours rows 54 to 57, x = 25 falls back to
        // rows 30 to 33. The lowest row reached is 57, well inside the height of 90.
        for (int x = 10; x < 310; ++x)
            for (int y = 30; y < 34; ++y) picture.setPixelColor(x, y + (x % 25), Qt::darkBlue);
        ASSERT_TRUE(picture.save(bmp, "BMP"));
    }
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    // Records the steps from the list up to the click that opens the signature editor. The caller
    // must therefore record a handler for FEditMedwHandtekening straight after it.
    auto openEmployee = [&d](const char* what) {
        d.Step(what,
               [] {
                   return SignatureFileEmployees() && SignatureFileEmployees()->QMedw->Active() && SignatureFileEmployees()->DBGrid1->isVisible() &&
                          SignatureFileEmployees()->QMedw->Locate("Ident", 5);
               },
               [&d] {
                   ui::DBGrid* grid = SignatureFileEmployees()->DBGrid1;
                   int row = -1;
                   for (int r = 0; r < grid->model()->rowCount(); ++r)
                       if (grid->Value(r, "Ident").toInt() == 5) row = r;
                   // Without this return the click position would be computed from an invalid
                   // index.
                   if (row < 0) {
                       d.Fail("Jan Vries is not listed");
                       return;
                   }
                   const QRect cell = grid->visualRect(grid->model()->index(row, grid->ColumnOfField("longname")));
                   QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                   QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
               });
        // The page must have loaded employee 5 before the tab is switched.
        d.Step("the employee page opens on its first tab, \"Gegevens\"",
               [] { return SignatureFileEmployees()->FrMedw1->FrMedw_Gegevens1->isVisible() && SignatureFileEmployees()->FrMedw1->FrMedw_Gegevens1->MedwId == 5; },
               [] { SignatureFileEmployees()->FrMedw1->pcMedw->SetCurrentPage(SignatureFileEmployees()->FrMedw1->TabFunctie); });
        d.Step("the function data of the employee shows",
               [] {
                   TFrMedwFunctie* f = SignatureFileEmployees()->FrMedw1->FrMedw_Functie1;
                   return f->isVisible() && f->MedwId == 5 && f->QSign->Active() && f->QSign->RecordCount() == 1;
               },
               [] { ProgramDriver::Click(*SignatureFileEmployees(), "BHandtekening"); });
    };
    openEmployee("the employee list");
    d.OnWindow("FEditMedwHandtekening", [bmp](QWidget& w) {
        auto& f = static_cast<TFEditMedwHandtekening&>(w);
        // Replacing ChooseFile answers the file question with the path at once, so no file dialog
        // has to be operated.
        f.ChooseFile = [bmp] { return bmp; };
        ProgramDriver::Click(w, "BFile");
        ProgramDriver::Click(w, "BOK");
    });
    // No active modal window means that the editor has closed after BOK, so the table can be read.
    d.Step("the picture is stored as a PNG", [] { return !QApplication::activeModalWidget(); },
           [&d] {
               const QByteArray stored = StoredSignature();
               QImage image;
               // A PNG file starts with one non-text byte followed by the letters PNG, hence the
               // offset of 1. Decoding it and comparing the size show that the whole picture was
               // kept, not just a header.
               if (stored.mid(1, 3) != "PNG" || !image.loadFromData(stored) || image.size() != QSize(320, 90))
                   d.Fail("the signature is not the picture as PNG");
               ProgramDriver::Click(*SignatureFileEmployees(), "BMedewerkers");
           });
    openEmployee("back on the employee list");
    // This handler serves the second opening. The placeholder property on Image1 is set while
    // there is no signature to show, so finding it here means that the first pass did not come
    // through.
    d.OnWindow("FEditMedwHandtekening", [&d](QWidget& w) {
        if (static_cast<TFEditMedwHandtekening&>(w).Image1->property("orvatPicturePlaceholder").toBool())
            d.Fail("the stored signature does not show");
        ProgramDriver::Click(w, "BDelete");
        ProgramDriver::Click(w, "BOK");
    });
    d.Step("the signature is removed", [] { return !QApplication::activeModalWidget(); },
           [&d] {
               // Removing a signature empties the column and leaves the row in place.
               if (Count("medewerkersign", "Medw_Id = 5 and HandTekening is null") != 1) d.Fail("the signature is still stored");
           });
    StopWhenTheDialogsAreClosed(d);
    RunScript(d);
}

}  // namespace
