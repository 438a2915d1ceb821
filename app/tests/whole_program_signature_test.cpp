// The whole program, the employee's stored signature: on the employees tab an HR user opens an
// employee, signs on the pad from the function data's "Digitale handtekening", and the signature
// is stored; the support plan printed for the organisation afterwards carries that signature
// and the client's, whose pad is refused while nothing is drawn on it.
#include "app/tests/whole_program_fixture.h"

#include "documents/records/edit_sign.h"
#include "hr/edit_medw_handtekening.h"
#include "hr/fr_medewerkers.h"
#include "hr/fr_medw.h"
#include "hr/fr_medw_gegevens.h"
#include "support_plans/fr_ozl_ondersteuning.h"

#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/signature_pad.h"
#include "platform/ui/tab_pager.h"

#include <QImage>
#include <QLabel>
#include <QList>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>

namespace {

using namespace wholeprogram;

// Follows a signature from pen strokes to the database and on into a printed report. Employee 5
// signs in a pad opened from the signature editor; then the plan of client 605 is printed, with
// the answers to two messages asking for both signatures. The preview's page model is searched for
// images, and pixel comparison tells the stored one from the client's. Some windows appear several
// times and need a different reaction each time, so the handlers must be recorded in the order of
// appearance.
TFrOZLOndersteuning* WholeProgramSignatureTestPlan() { return Dossier() ? Dossier()->FrOZL1->FrOZLOndersteuning1 : nullptr; }
TFrMedewerkers* Employees() { return FMain ? FMain->findChild<TFrMedewerkers*>() : nullptr; }

// A stroke across the pad with the pen down, as the platform sends it; the wave tells two
// signers' strokes apart.
void Draw(ui::SignaturePad* pad, int wave = 7) {
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    // b is the button that changed and bs the buttons held: a move has no changed button but the
    // left one held, a release the reverse.
    auto mouse = [pad](QEvent::Type t, QPointF at, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(t, at, pad->mapToGlobal(at), b, bs, Qt::NoModifier);
        QApplication::sendEvent(pad, &e);
    };
    mouse(QEvent::MouseButtonPress, {20, 120}, Qt::LeftButton, Qt::LeftButton);
    // The remainder keeps y between 20 and 129 for any positive wave. At x = 45 a wave of 7 gives
    // 315 % 110 = 95, so y = 115; a wave of 3 gives 135 % 110 = 25, so y = 45.
    for (int x = 30; x < 440; x += 15)
        mouse(QEvent::MouseMove, {double(x), double(20 + (x * wave) % 110)}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {440, 60}, Qt::LeftButton, Qt::NoButton);
}

// Counts the pixels with a gray value below 128, which leaves out white paper and faint edges. A
// null image has no rows and gives 0.
int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

TEST_F(WholeProgramTest, AnEmployeeSignsOnTheEmployeePageAndThePrintedPlanCarriesItBesideTheClientsDrawnSignature) {
    // The tables are emptied first so that the counts further on are exact. The update of
    // medewerkers has no condition and puts every employee in team 31, which is why the list is
    // expected to hold two. Dates are relative to today, or far ahead as in 2100, so the plan does
    // not expire as time passes.
    coretest::Databases::Get().customer->Exec(
        "delete from teams; delete from medewerkersign; delete from clienten; delete from lastclient; delete from zin;"
        "delete from indhistory; delete from documenten; delete from persoonlijkplan; delete from hoofddoelen;"
        "delete from doel; delete from eval; delete from afspraken; delete from enum_leefgebieden; delete from dossier_taken;"
        "insert into teams (Ident, Naam, Regio_Id) values (31, 'Team Noord', 1);"
        "update medewerkers set Team_Id = 31;"
        "insert into enum_leefgebieden (Ident, Nr, Naam) values (1, 1, 'Financiën'),"
        " (11, 11, 'Maatschappelijke participatie'), (12, 12, 'Overige');"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Voorletters, Regio_Id, pZin) values"
        " (605, 'Mila', 'Jansen', 'M.', 1, 1);"
        "insert into zin (Client_Id, Verantw1_Id) values (605, 5);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 605, 0, now());"
        "insert into persoonlijkplan (Client_Id, Product, Datum, VerwachtBudget, HuidigeSituatie) values"
        " (605, 0, curdate(), '3 uur', 'Woont zelfstandig');"
        "insert into hoofddoelen (Ident, Client_Id, Product, LG_Id, Activiteiten) values (721, 605, 0, 1, 'Kasboek'),"
        " (731, 605, 0, 11, 'Vrijwilligerswerk zoeken'), (722, 605, 0, 12, '');"
        "insert into doel (HD_Id, Client_Id, Product, Doel, StartDate, VervalDate) values"
        " (731, 605, 0, 'Een dag per week vrijwilligerswerk', curdate() - interval 10 day, '2100-01-01');"
        "insert into eval (Client_Id, Product, Datum) values (605, 0, curdate());");
    ProgramDriver d;
    FirstStart(d);
    OpenMainTab(d, "TabMedewerkers", "the employees tab");
    d.Step("the employee list shows the employees of the user's regions",
           [] { return Employees() && Employees()->QMedw->Active() && Employees()->QMedw->RecordCount() == 2; },
           [&d] {
               ui::DBGrid* grid = Employees()->DBGrid1;
               int row = -1;
               for (int r = 0; r < grid->model()->rowCount(); ++r)
                   if (grid->Value(r, "Ident").toInt() == 5) row = r;
               // The test on row comes first, so Value is not asked for row -1.
               if (row < 0 || grid->Value(row, "longname").toString() != "Jan Vries") {
                   d.Fail("Jan Vries is not listed");
                   return;
               }
               const QRect cell = grid->visualRect(grid->model()->index(row, grid->ColumnOfField("longname")));
               QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
               QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
           });
    // Gegevens has to show employee 5 before the switch, so that the function tab is opened for
    // the right person.
    d.Step("the employee page opens on its first tab, \"Gegevens\"",
           [] { return Employees()->FrMedw1->FrMedw_Gegevens1->isVisible() && Employees()->FrMedw1->FrMedw_Gegevens1->MedwId == 5; },
           [] { Employees()->FrMedw1->pcMedw->SetCurrentPage(Employees()->FrMedw1->TabFunctie); });
    d.Step("the function data of the employee shows, with an empty signature row made",
           [] {
               TFrMedwFunctie* f = Employees()->FrMedw1->FrMedw_Functie1;
               return f->isVisible() && f->MedwId == 5 && f->QSign->Active() && f->QSign->RecordCount() == 1;
           },
           [&d] {
               // medewerkersign was emptied by the seed, so this row was made by opening the page.
               // Its null picture is the starting point for the checks that follow.
               if (Count("medewerkersign", "Medw_Id = 5 and HandTekening is null") != 1) d.Fail("no empty signature row");
               const QString caption = Employees()->FrMedw1->FrMedw_Functie1->LCaption->text();
               if (!caption.contains("Jan Vries")) d.Fail("the employee page does not say whose it is: " + caption);
               ProgramDriver::Click(*Employees(), "BHandtekening");
           });
    // First of two handlers for this editor: it leaves the window open and only starts the pad.
    // The second one, after the pad's handler, accepts the editor.
    d.OnWindow("FEditMedwHandtekening", [&d](QWidget& w) {
        if (!static_cast<TFEditMedwHandtekening&>(w).Image1->property("orvatPicturePlaceholder").toBool())
            d.Fail("a signature shows before one was stored");
        ProgramDriver::Click(w, "BSign");
    });
    d.OnWindow("TFEditSign", [&d](QWidget& w) {
        auto& sign = static_cast<TFEditSign&>(w);
        // The name must be filled in and its field disabled, so that an employee's signature
        // cannot be given under another name.
        if (sign.eSignedBy->text() != "Jan Vries" || sign.eSignedBy->isEnabled())
            d.Fail("the signer is not the employee, locked: " + sign.eSignedBy->text());
        Draw(sign.Signature);
        ProgramDriver::Click(w, "BOK");
    });
    d.OnWindow("FEditMedwHandtekening", [&d](QWidget& w) {
        const QLabel* image = static_cast<TFEditMedwHandtekening&>(w).Image1;
        // Both tests are needed: the placeholder must be gone, and the picture that took its place
        // must really contain ink.
        if (image->property("orvatPicturePlaceholder").toBool() || DarkPixels(image->pixmap().toImage()) == 0)
            d.Fail("the drawn signature is not shown");
        ProgramDriver::Click(w, "BOK");
    });
    d.Step("the signature is stored", [] { return !QApplication::activeModalWidget(); },
           [&d] {
               // The length of a null picture is null and fails the comparison, so a row that
               // stayed empty is not counted.
               if (Count("medewerkersign", "Medw_Id = 5 and length(HandTekening) > 500") != 1) d.Fail("the signature was not stored");
               ProgramDriver::Click(*Employees(), "BMedewerkers");
           });
    // Nothing is done in this step; it only holds the script until the list is back, before the
    // main tab changes.
    d.Step("back on the employee list", [] { return Employees()->DBGrid1->isVisible(); }, {});
    OpenMainTab(d, "TabMain", "the start page");
    OpenOzlDossier(d, &TFrDienst::TabOndersteuning);
    d.Step("the planning page shows", [] { return WholeProgramSignatureTestPlan() && WholeProgramSignatureTestPlan()->TabDatum->isVisible() && WholeProgramSignatureTestPlan()->ClientId == 605; },
           [] { ProgramDriver::Click(*WholeProgramSignatureTestPlan(), "BPlanWeergeven"); });
    // Yes here asks for the employee's stored signature on the plan; Yes to the next message
    // brings up the pad for the client.
    d.OnMessage("Document voorzien van een digitale handtekening namens", "BYes");
    d.OnMessage("Document digitaal laten ondertekenen door de cliënt?", "BYes");
    // The client's pad accepted untouched is refused, the window stays for the signature.
    d.OnWindow("TFEditSign", [&d](QWidget& w) {
        if (static_cast<TFEditSign&>(w).eSignedBy->text().isEmpty()) d.Fail("no signer name is offered");
        ProgramDriver::Click(w, "BOK");
    });
    d.OnMessage("Er is geen handtekening gezet.");
    d.OnWindow("TFEditSign", [](QWidget& w) {
        // The wave of 3 differs from the employee's 7. With equal strokes the client's picture
        // could pass for the stored one in the comparison below.
        Draw(static_cast<TFEditSign&>(w).Signature, 3);
        ProgramDriver::Click(w, "BOK");
    });
    d.OnWindow("FPreview", [&d](QWidget& w) {
        // If the window is not a PreviewForm the cast gives null, printed stays empty and both
        // counts below report a failure instead of crashing.
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        QList<QImage> printed;
        if (preview)
            for (const report::Page& page : preview->Model().pages)
                for (const report::Primitive& item : page.items)
                    if (const auto* image = std::get_if<report::ImageRun>(&item)) printed << image->image;
        // Read from the table again, so the plan is compared with what was really saved and not
        // with what the pad held.
        QImage stored;
        stored.loadFromData(QByteArray::fromHex(
            coretest::CustomerValue("select hex(HandTekening) from medewerkersign where Medw_Id = 5").toLatin1()));
        // QImage treats pictures of different formats as unequal, so both are brought to RGB32
        // first. The null test keeps a picture that failed to load from matching anything.
        const auto isStored = [&stored](const QImage& image) {
            return !stored.isNull() && image.convertToFormat(QImage::Format_RGB32) == stored.convertToFormat(QImage::Format_RGB32);
        };
        if (std::count_if(printed.begin(), printed.end(), isStored) != 1)
            d.Fail("the plan does not print the stored signature");
        // Exactly one other image may have more than 100 dark pixels. Fainter pictures are
        // ignored, but a further dark one on the plan, such as a logo, would make this count 2 and
        // fail.
        if (std::count_if(printed.begin(), printed.end(),
                          [&](const QImage& image) { return !isStored(image) && DarkPixels(image) > 100; }) != 1)
            d.Fail("the plan does not print the client's signature");
        ProgramDriver::Click(w, "BClose");
    });
    d.OnMessage("Het Ondersteuningsplan (basis) opslaan in orvat?", "BNo");
    // Changing to another tab is what closes the plan; the next step waits until pcOnderst is
    // hidden.
    d.Do("leave the tab", [] { Dossier()->FrOZL1->SelectTab(Dossier()->FrOZL1->TabVerantw); });
    LeaveTheDossierAndStop(d, "the plan is closed", [] { return !WholeProgramSignatureTestPlan()->pcOnderst->isVisible(); });
    RunScript(d);
    // Signing has to fill the row made when the page opened; a second row for the employee would
    // fail here.
    EXPECT_EQ(Count("medewerkersign", "Medw_Id = 5"), 1);
}

}  // namespace
