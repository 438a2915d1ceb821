// The whole program, client logbook: a UWV client's dossier opens on its hours tab with the
// registrations against the trajectory's hours, and the tab's menu prints the client hours report,
// which is stored as a PDF client document on the file server; a contract client's dossier shows
// its registrations on the same tab.
#include "app/tests/whole_program_fixture.h"

#include "clients/dossier/fr_con_dienst.h"
#include "clients/dossier/fr_uwv_dienst.h"
#include "core/ui/sel_dates.h"
#include "hours/fr_logboek.h"
#include "platform/db/field.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

using namespace wholeprogram;

// Null until a dossier is shown, or when the page is of another class. The 3 is the product number
// that the rows below put in logboek and lastclient; the contract dossier uses 1.
TFrUWVDienst* WholeProgramLogbookTestUwv() {
    return Dossier() ? dynamic_cast<TFrUWVDienst*>(Dossier()->Member(TFrClientDossier::ProductPage(3))) : nullptr;
}
TFrConDienst* Con() {
    return Dossier() ? dynamic_cast<TFrConDienst*>(Dossier()->Member(TFrClientDossier::ProductPage(1))) : nullptr;
}
// Tells whether the hours frame exists, not whether it runs: the steps test Started separately,
// and that goes back to false once the tab is left.
TFrLogboek* UwvHours() { return WholeProgramLogbookTestUwv() ? WholeProgramLogbookTestUwv()->FrLogboek1 : nullptr; }
TFrLogboek* ConHours() { return Con() ? Con()->FrLogboek1 : nullptr; }

// Registrations carry their ISO week and its week-year, as the program stores them: in the first
// days of January that can be week 53 of the year before.
TEST_F(WholeProgramFileServerTest, TheUwvDossierOpensOnItsHoursAndFilesTheHoursReport) {
    // Dates hang on curdate(), so today always falls inside the trajectory and both registrations
    // inside the report's ten days. Mode 3 gives ISO weeks: for 1 January 2027 yearweek is 202653,
    // so Jaar becomes 2026 and Week 53. The tables are emptied first so that client 603 is the one
    // card to choose.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from uwv; delete from uwvtraject;"
        " delete from logboek; delete from documenten; delete from dossier_taken;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pUWV, GebDatum, StraatNaam, HuisNr, Postcode,"
        " Woonplaats) values (603, 'Ilse', 'Kok', 1, 1, '1980-05-04', 'Dorpsstraat', '4', '3811 AB', 'Amersfoort');"
        "insert into uwv (Client_Id, Verantw1_Id, Status) values (603, 5, 1);"
        "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind,"
        " BegeleidingsUren, IntakeDate, Opdr_Id) values"
        " (70, 603, 0, 1, curdate() - interval 1 month, curdate() + interval 5 month, 20, curdate() - interval 1 month, 0);"
        "insert into logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Uren, Jaar, Week, Onderwerp,"
        " Beschrijving) values"
        " (801, 603, 5, 3, 70, curdate() - interval 1 day, '10:00', 1.5, yearweek(curdate() - interval 1 day, 3) div 100,"
        " week(curdate() - interval 1 day, 3), 'Gesprek', 'Cv besproken'),"
        " (802, 603, 5, 3, 70, curdate(), '11:00', 2, yearweek(curdate(), 3) div 100, week(curdate(), 3), 'Sollicitatie', 'Brief');"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 603, 3, now());");
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    d.Step("the UWV dossier opens on its hours tab",
           [] { return MainPage()->DossierPageShown() && UwvHours() && UwvHours()->Started && UwvHours()->isVisible(); },
           [&d] {
               // Taken inside the action, since the frame does not exist yet when the script is
               // written; the step's condition has shown by now that it does.
               TFrLogboek& h = *UwvHours();
               if (WholeProgramLogbookTestUwv()->ActivePage() != WholeProgramLogbookTestUwv()->TabLogging) d.Fail("not on the hours tab");
               if (h.QLog->RecordCount() != 2) d.Fail(QString("registrations: %1").arg(h.QLog->RecordCount()));
               // FieldByName reads the current record, the first one after opening. Registration
               // 802 is of today and 801 of yesterday, so Sollicitatie must come first.
               if (h.QLog->FieldByName("Onderwerp").AsString() != "Sollicitatie") d.Fail("the newest is not first");
               // The memo follows the current record, so it must hold the description of 802.
               if (h.MRapportage->toPlainText() != "Brief") d.Fail("report text: " + h.MRapportage->toPlainText());
               // The trajectory's hours are the budget, not the weeks added up.
               if (h.ETotBudget->text() != "20:00" || h.ETotInzet->text() != "03:30")
                   d.Fail("totals: " + h.ETotBudget->text() + " / " + h.ETotInzet->text());
               // The gauge must agree with the total: 1.5 + 2 = 3.5 hours, shown as 03:30.
               if (h.PGauges->isHidden() || h.EInzet->text() != "03:30") d.Fail("gauges: " + h.EInzet->text());
               OpenGridMenu(h.GridLog, h.PopupLog);
           });
    d.Step("the registrations menu shows", [] { return UwvHours()->PopupLog->isVisible(); }, [&d] {
        if (!UwvHours()->ActWeekOverzicht->isVisible()) d.Fail("\"Week urenregistratie overzicht\" not offered");
        if (!ClickItem(UwvHours()->PopupLog, UwvHours()->ActOverzichtZonder))
            d.Fail("\"Urenregistratie overzicht (zonder tekst)\" not offered");
    });
    // Fixed once and captured by value, because the same two dates go into the dialog and into the
    // expected file name after the run.
    const QDate van = QDate::currentDate().addDays(-10), tot = QDate::currentDate();
    d.OnWindow("TFSelDates", [van, tot](QWidget& w) {
        auto* dates = dynamic_cast<TFSelDates*>(&w);
        // Should the window be of another class, the dates stay as the dialog proposed them and
        // the file name check at the end fails.
        if (dates) dates->FrSelDates1->SetDate(van, tot);
        ProgramDriver::Click(w, "BOK");
    });
    // The handlers stand in the order in which the program asks: period, signing, preview, saving.
    d.OnMessage("Document digitaal laten ondertekenen door de cliënt?", "BNo");
    d.OnWindow("FPreview", [&d](QWidget& w) {
        auto* preview = dynamic_cast<report::PreviewForm*>(&w);
        // An empty dump stands in for a missing preview, so that each expected text below is
        // reported as lacking instead of a null pointer being used.
        const QString dump = preview ? preview->Model().TextDump() : QString();
        // The report prints hours as decimals with a comma: the 3.5 hours that the tab shows as
        // 03:30 appear here as 3,50.
        for (const QString& s : {QStringLiteral("UWV re-int-Urenregistratie"), QStringLiteral("Onderwerp: Sollicitatie"),
                                 QStringLiteral("Client: Kok, Ilse Dorpsstraat 4 3811 AB Amersfoort"),
                                 QStringLiteral("Client Kok, Ilse totaal aantal uren inzet: | 3,50")})
            if (!dump.contains(s)) d.Fail("the report lacks \"" + s + "\":\n" + dump);
        // This is the description of registration 801, which lies inside the period, so its
        // absence comes from the chosen version of the report and not from the dates.
        if (dump.contains("Cv besproken")) d.Fail("the version without texts prints a text");
        ProgramDriver::Click(w, "BClose");
    });
    d.OnMessage("Urenregistratie-rapportage opslaan in orvat?", "BYes");
    // The row count is the sign that saving has finished; moving to another tab before that could
    // disturb the storing. The move itself is what stops the hours frame, which the next line
    // waits for.
    d.Step("the report is stored", [] { return Count("documenten", "Client_Id = 603") == 1; },
           [] { WholeProgramLogbookTestUwv()->SelectTab(WholeProgramLogbookTestUwv()->TabVerantw); });
    LeaveTheDossierAndStop(d, "the hours tab is left", [] { return !UwvHours()->Started; });
    RunScript(d);
    // Both dates are filled in by one arg call, giving for example "(05-03-2026 tm 15-03-2026)".
    const QString name = QString("Kok, Ilse urenregistratie-rapportage (%1 tm %2).pdf")
                             .arg(van.toString("dd-MM-yyyy"), tot.toString("dd-MM-yyyy"));
    EXPECT_EQ(Count("documenten", QString("Client_Id = 603 and MasterType = 0 and Detail = 3 and DocName = '%1'")
                                      .arg(name)),
              1);
    // The row alone does not prove that the PDF arrived, so the file it names is looked up as
    // well.
    const QString bestand = coretest::CustomerValue("select Bestand from documenten where Client_Id = 603");
    EXPECT_TRUE(QFile::exists(ScratchDocument(bestand))) << bestand.toStdString();
}

TEST_F(WholeProgramTest, TheContractDossierHostsTheHoursTab) {
    // Registration 811 points through Source_Id to indication 910, whose period runs two months to
    // either side of today.
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from pgb; delete from indhistory;"
        " delete from logboek;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pPGB, GebDatum) values"
        " (605, 'Tom', 'Smit', 1, 1, '1975-02-03');"
        "insert into pgb (Client_Id, Verantw1_Id, Status) values (605, 5, 3);"
        "insert into indhistory (Ident, Client_Id, ZinPGB, ProdCode, Ondersteuning, BeginDate, EndDate, twStatus, Budget,"
        " Deleted, BudgetUren) values (910, 605, 1, 'C1', 'Begeleiding', curdate() - interval 2 month,"
        " curdate() + interval 2 month, 3, 0, 0, 4);"
        "insert into logboek (Ident, Client_Id, Medw_Id, Product, Source_Id, Datum, Tijd, Uren, Jaar, Week, Onderwerp)"
        " values (811, 605, 5, 1, 910, curdate(), '09:00', 1.25, yearweek(curdate(), 3) div 100, week(curdate(), 3), 'Huisbezoek');"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 605, 1, now());");
    ProgramDriver d;
    FirstStart(d);
    ChooseTheOnlyCard(d);
    // Unlike the UWV test, this one selects the hours tab itself once the dossier has started.
    d.Step("the contract dossier is shown", [] { return MainPage()->DossierPageShown() && Con() && Con()->Started; },
           [] { Con()->SelectTab(Con()->TabLogging); });
    d.Step("its hours tab lists the registration against the indication",
           [] { return ConHours() && ConHours()->Started && ConHours()->QLog->RecordCount() == 1; }, [&d] {
               // Oms must show the Ondersteuning text of indication 910.
               TFrLogboek& h = *ConHours();
               if (h.QInd->FieldByName("Oms").AsString() != "Begeleiding") d.Fail("the indication is not listed");
               // 1.25 hours is one hour and a quarter of 60 minutes, so 01:15.
               if (h.TBudgetInzet->RecordCount() == 0 || h.ETotInzet->text() != "01:15")
                   d.Fail("week table: " + h.ETotInzet->text());
               // Leaves the hours tab so that its frame stops; the wait for Started to become
               // false depends on it.
               Con()->SelectTab(Con()->TabVerantw);
           });
    LeaveTheDossierAndStop(d, "the hours tab is left", [] { return !ConHours()->Started; });
    RunScript(d);
}

}  // namespace
