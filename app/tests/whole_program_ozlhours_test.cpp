// The whole program, OZL hours: the OZL dossier's hours tab lists the client's registrations with
// the weekly budget use of the indication, and its menu prints the hours report, which is stored
// as a PDF client document on the file server.
#include "app/tests/whole_program_fixture.h"

#include "core/ui/sel_dates.h"
#include "hours/fr_ozl_uren.h"

#include "platform/db/memtable.h"
#include "platform/ui/arc_gauge.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>

namespace {

using namespace wholeprogram;

// Follows one indication's hours from seeded rows to screen totals, to a previewed report and
// finally to a PDF whose text is read back. The steps are queued on the driver first and played by
// RunScript; the checks after it look at the database and the file that the run left behind. The
// same fixed dates in January 2023 drive the weekly budget, the chosen report period and the
// expected document name, so they have to be changed together. This accessor gives null until a
// dossier is open, which lets step conditions call it early.
TFrWMOLogging* Hours() { return Dossier() ? Dossier()->FrOZL1->FrWMOLogging1 : nullptr; }

TEST_F(WholeProgramFileServerTest, TheHoursTabShowsTheBudgetUseAndFilesTheHoursReport) {
    // The support row sets ReisTijdDeclareren to 0 and IndirecteTijdDecl to 1, so travel hours
    // stay out of the budget use and indirect hours count. The first registration therefore weighs
    // 2 + 0.5 = 2.5 hours and not 3. The indication runs from Monday 2 to Monday 30 January 2023,
    // 28 days on, which gives the four budget weeks.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from indhistory; delete from documenten;"
        " delete from weeklogboek; delete from ondersteuning;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin, StraatNaam, HuisNr, Postcode, Woonplaats)"
        " values (604, 'Mila', 'Jansen', 1, 1, 'Dorpsstraat', '4', '3811 AB', 'Amersfoort');"
        "insert into zin (Client_Id, Verantw1_Id) values (604, 5);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 604, 0, now());"
        "insert into ondersteuning (Ident, Beschrijving, Product, ReisTijdDeclareren, IndirecteTijdDecl) values"
        " (1, 'Begeleiding', 0, 0, 1);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, O_Ident, ProdCode, ToewijzingNummer, Ondersteuning, BeginDate,"
        " EndDate, twStatus, Budget, Deleted, BudgetUren, Eh, Frequentie, Volume, Opdr_Id) values"
        " (900, 604, 0, 1, '02A01', 'T900', 'Begeleiding', '2023-01-02', '2023-01-30', 3, 0, 0, 3, 1, 6, 12, 1);"
        "insert into weeklogboek (Ident, Client_Id, Product, Medw_Id, Datum, Tijd, Jaar, Week, ReisUren, DirecteUren,"
        " IndirecteUren, Ind_Id, Onderwerp, Beschrijving) values"
        " (9001, 604, 0, 5, '2023-01-03', '10:00', 2023, 1, 0.5, 2, 0.5, 900, 'Huisbezoek', 'Post samen geopend'),"
        " (9002, 604, 0, 5, '2023-01-29', '10:00', 2023, 4, 0, 1.5, 0, 900, 'Telefoon', 'Afspraak gemaakt');");
    ProgramDriver d;
    FirstStart(d);
    OpenOzlDossier(d, &TFrDienst::TabLogging);
    // The tests run from left to right: the frame must exist and have started before its query is
    // asked for the two seeded rows.
    d.Step("the hours tab lists the registrations with the budget use",
           [] { return Hours() && Hours()->Started && Hours()->QLog->Active() && Hours()->QLog->RecordCount() == 2; },
           [&d] {
               TFrWMOLogging& h = *Hours();
               // Reads the query's current record, which is the first one after opening, so 29
               // January has to come before 3 January.
               if (h.QLog->FieldByName("Onderwerp").AsString() != "Telefoon") d.Fail("the newest registration is not first");
               // Four weeks of 3 hours; travel time does not count: 2,5 and 1,5 hours.
               if (h.TBudgetInzet->RecordCount() != 4) d.Fail(QString("weeks: %1").arg(h.TBudgetInzet->RecordCount()));
               // Four weeks of 3 hours make 12:00, and 2.5 + 1.5 hours make 04:00.
               if (h.ETotBudget->text() != "12:00" || h.ETotInzet->text() != "04:00")
                   d.Fail("totals: " + h.ETotBudget->text() + " / " + h.ETotInzet->text());
               // 4 of 12 hours is 33.3%, which the gauge holds as the whole number 33.
               if (h.PGauges->isHidden() || h.GaugeBundel->Position() != 33)
                   d.Fail(QString("bundle gauge at %1").arg(h.GaugeBundel->Position()));
               // The text box follows the current record, so it shows the description of the
               // newest registration.
               if (h.MRapportage->toPlainText() != "Afspraak gemaakt") d.Fail("report text: " + h.MRapportage->toPlainText());
               OpenGridMenu(h.GridLog, h.PopupLog);
           });
    d.Step("the registrations menu shows", [] { return Hours()->PopupLog->isVisible(); },
           [&d] {
               if (!ClickItem(Hours()->PopupLog, Hours()->ActOverzicht)) d.Fail("\"Urenregistratie overzicht\" not offered");
           });
    d.OnWindow("TFSelDates", [](QWidget& w) {
        auto* dates = dynamic_cast<TFSelDates*>(&w);
        // The period covers both registrations; its two dates return in the report heading and in
        // the stored file's name.
        if (dates) dates->FrSelDates1->SetDate(QDate(2023, 1, 2), QDate(2023, 1, 31));
        ProgramDriver::Click(w, "BOK");
    });
    d.OnWindow("FPreview", [&d](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        // A window of another class gives an empty dump, so every expected text is then reported
        // missing instead of a null pointer being used.
        const QString dump = preview ? preview->Model().TextDump() : QString();
        for (const QString& s : {QStringLiteral("OZL-Urenregistratie"), QStringLiteral("van 02-01-2023 t/m 31-01-2023"),
                                 QStringLiteral("Client: Jansen, Mila Dorpsstraat 4 3811 AB Amersfoort"),
                                 QStringLiteral("Post samen geopend"), QStringLiteral("Uren budget: | 12,00")})
            if (!dump.contains(s)) d.Fail("the report lacks \"" + s + "\":\n" + dump);
        // Closing the preview lets the program go on to its question about storing, answered next.
        ProgramDriver::Click(w, "BClose");
    });
    d.OnMessage("Urenregistratie-rapportage opslaan in orvat?", "BYes");
    // Waits for the document row before leaving the tab, so that storing has got as far as the
    // database.
    d.Step("the report is stored", [] { return Count("documenten", "Client_Id = 604") == 1; },
           [] { Dossier()->FrOZL1->SelectTab(Dossier()->FrOZL1->TabVerantw); });
    // The frame may be stopped or merely hidden once the dossier is left; either one counts as
    // having left the tab.
    LeaveTheDossierAndStop(d, "the hours tab is left", [] { return !Hours()->Started || !Hours()->isVisible(); });
    RunScript(d);
    EXPECT_EQ(Count("documenten", "Client_Id = 604 and MasterType = 0 and MasterId = 0 and Deleted = 0 and "
                                  "DocName = 'Jansen, Mila urenregistratie-rapportage (02-01-2023 tm 31-01-2023).pdf'"),
              1);
    // Bestand holds the stored file's name, which ScratchDocument turns into a path this test can
    // open.
    const QString bestand = coretest::CustomerValue("select Bestand from documenten where Client_Id = 604");
    // An ASSERT, since the text check below has no meaning without the file.
    ASSERT_TRUE(QFile::exists(ScratchDocument(bestand))) << bestand.toStdString();
    QProcess text;
    // The argument "-" makes pdftotext write to standard output, so no second file is left behind.
    // The tool must be installed: if it cannot start, the wait below returns false and the test
    // ends there.
    text.start("pdftotext", {ScratchDocument(bestand), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("OZL-Urenregistratie"));
}

}  // namespace
