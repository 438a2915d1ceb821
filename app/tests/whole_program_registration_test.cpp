// The whole program, registration: the start page's dossier of a client, its registration page,
// a registration typed in and stored into the client history ("Opslaan / leegmaken").
#include "app/tests/whole_program_fixture.h"

#include "indications/registration/fr_aanmelden.h"
#include "platform/ui/tab_pager.h"

#include <QPushButton>

namespace {

using namespace wholeprogram;

TEST_F(WholeProgramTest, RegistrationIsStoredIntoTheClientHistory) {
    coretest::Databases::Get().customer->Exec(
        "delete from clienten; delete from lastclient; delete from zin; delete from omd; delete from indhistory;"
        "delete from clienthistory;"
        "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin) values (602, 'Noor', 'Bakker', 1, 1);"
        "insert into zin (Client_Id, Verantw1_Id, Status, amDatum, GeenMeldingProces) values (602, 5, 3, '2026-03-01', 1);"
        // An indication that runs on past today, whatever day the test runs.
        "insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id, twStatus) values"
        " (602, 0, curdate() + interval 1 year, 0, 1);"
        "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 602, 0, now());");
    ProgramDriver d;
    FirstStart(d);
    OpenOzlDossier(d, &TFrDienst::TabAanmelden);
    d.Step("the registration page is shown",
           [] {
               auto* f = Dossier()->FrOZL1->FrAanmelden1;
               return f && f->Started() && f->isVisible();
           },
           [] { ProgramDriver::Type(*Dossier()->FrOZL1->FrAanmelden1, "eInstantie", "Wijkteam Noord"); });
    d.Do("store and clear", [] { ProgramDriver::Click(*Dossier()->FrOZL1->FrAanmelden1, "BSave"); })
        .OnMessage("De aanmeldgegevens verwijderen en in de cliënt-historie opslaan", "BYes");
    // The history line waits for the write of the cleared registration, when the page is left.
    LeaveTheDossierAndStop(d, "the registration is cleared, its history line not yet written", [] {
        return Dossier()->FrOZL1->FrAanmelden1->QProd->FieldByName("amInstantie").AsString().isEmpty() &&
               Count("clienthistory", "Client_Id = 602") == 0;
    });
    RunScript(d);
    EXPECT_EQ(Count("clienthistory", "Client_Id = 602 and Omschrijving = 'Aanvraaggegevens opgeslagen en gewist' and "
                                     "Opmerking like 'Aanmelddatum: 01-03-2026.\rInstantie: Wijkteam Noord.%'"),
              1);
    // Leaving the page posted the cleared registration.
    EXPECT_EQ(coretest::CustomerValue("select concat_ws('|', amDatum, amInstantie) from zin where Client_Id = 602"),
              "2000-01-01|");
}

}  // namespace
