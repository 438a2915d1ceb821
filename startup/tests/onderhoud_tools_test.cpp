// The maintenance panel's listings and small tools on the real database: each tool's lines on a
// small fixture, its input used instead of the number it was made for.
#include "core/tests/core_db_fixture.h"
#include "platform/ui/modal_driver.h"
#include "startup/onderhoud.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

class OnderhoudTools : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        CustomerExec("drop trigger if exists t_onderhoud_fail; delete from clienten; delete from indhistory;");
        panel = std::make_unique<TFOnderhoud>();
        panel->Start();
    }
    void TearDown() override {
        panel.reset();
        if (testsupport::TestEnv::Get().ServiceUp("mariadb")) CustomerExec("drop trigger if exists t_onderhoud_fail");
        CoreDbTest::TearDown();
    }
    // The lines one click wrote.
    QStringList Click(QPushButton* b) {
        // Clearing first makes the result belong to this click alone, which matters where a test
        // clicks on the same panel several times.
        panel->Lines.clear();
        ui::drive::Click(b);
        return panel->Lines;
    }
    std::unique_ptr<TFOnderhoud> panel;
};

TEST_F(OnderhoudTools, InputsStartWithTheNumbersTheToolsWereMadeFor) {
    EXPECT_EQ(panel->ECopyClient->value(), 1500);
    EXPECT_EQ(panel->EOpdrachtgever->value(), 19);
    EXPECT_EQ(panel->EMedw->value(), 1);
    EXPECT_EQ(panel->EJaar->value(), 2022);
    EXPECT_EQ(panel->EBewaarJaren->value(), 10);
    EXPECT_EQ(panel->eDocDateVan->date(), QDate::currentDate());
    EXPECT_EQ(panel->eDocDateTot->date(), QDate::currentDate());
    EXPECT_EQ(panel->BNieuweClienten->text(), "Aantal nieuwe clienten in 2022");
    panel->EJaar->setValue(2024);
    EXPECT_EQ(panel->BNieuweClienten->text(), "Aantal nieuwe clienten in 2024");
}

// A client is new in the year when its first indication there begins in it, or when one begins
// after a gap; indications that join day to day carry a client over.
TEST_F(OnderhoudTools, NewClientsOfTheYear) {
    // Traced for 2022: client 1 goes from 31 December to 1 January without a gap and is not new;
    // client 2 stops on 31 December and starts again on 1 May, so is new a second time. ZinPGB 6
    // counts here like 0, while 1 does not. Rows with twStatus 8 or 2 and the deleted row do not
    // count.
    CustomerExec(
        "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam) values "
        "(1, 'Aarts', '', 'Ad'), (2, 'Bakker', '', 'Bea'), (3, 'Vries', 'de', 'Cor'), (4, 'Dijk', '', 'Dirk'), "
        "(5, 'Eek', '', 'Eva'), (6, 'Fens', '', 'Fem');"
        "insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus, Deleted) values "
        "(1, 0, '2021-03-01', '2021-12-31', 3, 0), (1, 0, '2022-01-01', '2022-12-31', 3, 0),"   // without a gap
        "(2, 6, '2021-03-01', '2021-12-31', 3, 0), (2, 6, '2022-05-01', '2022-12-31', 3, 0),"   // after a gap
        "(3, 0, '2022-02-28', '2023-02-28', 4, 0),"                                              // begins in the year
        "(4, 0, '2022-03-01', '2022-12-31', 8, 0), (4, 0, '2022-03-01', '2022-12-31', 2, 0),"   // refused, not allocated
        "(5, 0, '2022-03-01', '2022-12-31', 3, 1),"                                              // deleted
        "(6, 1, '2022-03-01', '2022-12-31', 3, 0)");                                             // another service
    struct Case {
        int jaar;
        QStringList lines;
    };
    // The leading number counts the lines and is not the client's Ident: Bakker has Ident 2 and is
    // listed as 1 in 2022. In 2023 the list is empty although the indication of client 3 runs
    // until 28 February, because it began the year before.
    const Case cases[] = {
        {2022, {"1: Bakker, Bea", "2: Vries, de, Cor"}},
        {2021, {"1: Aarts, Ad", "2: Bakker, Bea"}},
        {2023, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jaar);
        panel->EJaar->setValue(c.jaar);
        EXPECT_EQ(Click(panel->BNieuweClienten), c.lines);
    }
}

TEST_F(OnderhoudTools, HoursLinkedToNothing) {
    // A row is unlinked when its Ind_Id, or in logboek its Source_Id, is 0. Rows from weeklogboek
    // are listed as OZL and the logboek row with Product 3 as UWV-Reint. 26 March and 29 October
    // 2023 are days on which European clocks change, so a date shifted through local time could
    // come out a day off.
    CustomerExec(
        "delete from zin; delete from uwv; delete from uwvtraject; delete from logboek; delete from weeklogboek;"
        "insert into clienten (Ident, AchterNaam, Roepnaam, Active) values (1, 'Aarts', 'Ad', 1), (2, 'Bos', 'Bo', 0);"
        "insert into zin (Client_Id, Status) values (1, 3), (2, 3);"
        "insert into uwv (Client_Id, Status) values (1, 3);"
        "insert into uwvtraject (Client_Id) values (1);"
        "insert into indhistory (Client_Id, ZinPGB) values (1, 0), (2, 0);"
        "insert into weeklogboek (Client_Id, Product, Ind_Id, Gedeclareerd, Datum) values "
        "(1, 0, 0, 0, '2023-03-26'), (1, 0, 0, 0, '2023-03-26'),"  // twice the same day: one line
        "(1, 0, 9, 0, '2023-04-02'),"                               // linked
        "(1, 0, 0, 2, '2023-04-02'),"                               // refused in a declaration
        "(1, 0, 0, 0, '2022-12-31'),"                               // before the date
        "(2, 0, 0, 0, '2023-05-01');"                               // inactive client
        "insert into logboek (Client_Id, Product, Source_Id, Gedeclareerd, Datum) values "
        "(1, 3, 0, 0, '2023-10-29'), (1, 5, 0, 0, '2023-10-29')");  // no job-coaching trajectory
    // The start date is the field's initial value, since the test has not set it yet. It leaves
    // out the row of 31 December 2022.
    EXPECT_EQ(Click(panel->BNietGekoppeld),
              (QStringList{"*** Check Logboek-koppeling vanaf: 01-01-2023", "OZL, 26-03-2023, Aarts, Ad",
                           "UWV-Reint, 29-10-2023, Aarts, Ad", "*** Einde Check Logboek-koppeling"}));
    panel->ELogVanaf->setDate(QDate(2023, 6, 30));
    EXPECT_EQ(Click(panel->BNietGekoppeld),
              (QStringList{"*** Check Logboek-koppeling vanaf: 30-06-2023", "UWV-Reint, 29-10-2023, Aarts, Ad",
                           "*** Einde Check Logboek-koppeling"}));
}

TEST_F(OnderhoudTools, CheckDocsListsTheFilesMissingOnTheServer) {
    // Source decides the heading: 0 and 3 are listed under clients, 1 under employees and 4 under
    // general documents. With Source 1, Client_Id holds the Ident of an employee, as in the
    // contract of employee 4.
    CustomerExec(
        "delete from documenten; delete from medewerkers;"
        "insert into clienten (Ident, AchterNaam, AchterNaamTV, Roepnaam) values (1, 'Aarts', 'van', 'Ad');"
        "insert into medewerkers (Ident, Naam, NaamTV, Roepnaam) values (4, 'Mol', 'de', 'Mia');"
        "insert into documenten (Source, Client_Id, DocName, Bestand, Datum) values "
        "(0, 1, 'Plan', 'c/er.pdf', '2024-02-29'), (3, 1, 'Decl', 'c/weg.pdf', '2024-02-29'),"
        "(0, 1, 'Later', 'c/weg2.pdf', '2024-03-01'), (1, 4, 'Contract', 'm/weg.pdf', '2024-02-01'),"
        "(4, 0, 'Huisregels', 'a/weg.pdf', '2024-02-10')");
    // The check asks this function whether a file exists, so no document server is needed. It
    // knows c/er.pdf alone, and that document is therefore not listed.
    panel->FileExists = [](const QString& f) { return f == "c/er.pdf"; };
    panel->eDocDateVan->setDate(QDate(2024, 2, 1));
    // Both limits count: the contract of 1 February and the declaration of 29 February are listed,
    // the document of 1 March is not.
    panel->eDocDateTot->setDate(QDate(2024, 2, 29));
    const QString bar(38, u'=');
    EXPECT_EQ(Click(panel->BCheckDocs),
              (QStringList{"*** Begin documeneten check, datum van: 01-02-2024 t/m 29-02-2024", bar,
                           "*** Clienten documenten", "Ad\tvan\tAarts\tDecl\tc/weg.pdf\t29-02-2024", bar,
                           "*** Medewerkers documenten", "Mia\tde\tMol\tContract\tm/weg.pdf\t01-02-2024", bar,
                           "*** Algemene documenten", "\t \t \tHuisregels\ta/weg.pdf\t10-02-2024", "*** Einde check"}));
}

// The Hlo export: one line per client of the chosen commissioner, the turnover in cents from an
// hourly tariff that does not divide evenly.
TEST_F(OnderhoudTools, IndicationsOfOneCommissioner) {
    // Figures for T1: 7.33 hours at 33.33 is 244.3089, written as 244,31. The deviating hours are
    // 2 a week over 90/7 weeks, 25.714, and times 33.33 that is 857.057, written as 857,06.
    // Rounding the hours to 25,71 first would give 856,91, so the turnover comes from the
    // unrounded hours. The 90 days are the difference between the two dates; counting both ends
    // would give 91.
    CustomerExec(
        "delete from zin; delete from omd; delete from opdrachtgevers; delete from medewerkers; delete from product_tarief;"
        "insert into opdrachtgevers (Ident, Naam) values (19, 'Gemeente Hlo'), (23, 'Gemeente Anders');"
        "insert into medewerkers (Ident, Naam, NaamTV, Roepnaam) values (4, 'Mol', '', 'Mia');"
        "insert into clienten (Ident, AchterNaam, Roepnaam, PostCode) values (1, 'Aarts', 'Ad', '8011AA'), "
        "(2, 'Bos', 'Bo', '8011BB'), (3, 'Cats', 'Cas', '8011CC');"
        "insert into zin (Client_Id, Status, AfwInzet, Verantw1_Id) values (1, 3, 2, 4), (2, 3, 0, 0), (3, 2, 0, 0);"
        "insert into product_tarief (Product, Source_Id, StartDatum, Tarief, Eenheid) values (9, 70, '2020-01-01', 33.33, 1);"
        "insert into indhistory (Client_Id, ZinPGB, Opdr_Id, ToewijzingNummer, BeginDate, EndDate, ProdCode, O_Ident, "
        "Frequentie, BudgetUren, Volume, Eh, twStatus) values "
        "(1, 0, 19, 'T1', '2024-01-01', '2024-03-31', '07A', 70, 2, 7.33, 7.33, 1, 3),"
        "(1, 0, 19, 'T0', '2023-01-01', '2024-01-01', '07A', 70, 2, 1, 1, 1, 3),"     // the client's older one
        "(2, 0, 23, 'T2', '2024-01-01', '2024-12-31', '07A', 70, 2, 1, 1, 1, 3),"     // another commissioner
        "(3, 0, 19, 'T3', '2024-01-01', '2024-12-31', '07A', 70, 2, 1, 1, 1, 3),"     // rejected service row
        "(2, 0, 19, 'T4', '2023-01-01', '2023-12-31', '07A', 70, 2, 1, 1, 1, 3)");   // ended before the date
    const QStringList heading{
        "\"Naam\",\"CLient\",\"Postcode\",\"Toewijzing\",\"Begindatum\",\"Einddatum\",\"Dienst\",\"Status\","
        "\"1st Verantwoordelijke\",\"Productcode\",\"Uurtarief\",\"Frequentie\",\"Uren per week\",\"Uren per indicatie\","
        "\"Omzet\",\"Afw. uren per week\",\"afw. uren per indicatie\",\"afw. omzet\""};
    // 90 days are 12 6/7 weeks: 25,71 deviating hours, 857,06 deviating turnover.
    EXPECT_EQ(Click(panel->BIndOzlHlo),
              heading + QStringList{"\"Gemeente Hlo\",\"Aarts, Ad\",\"8011AA\",\"T1\",\"01-01-2024\",\"31-03-2024\",\"OZL\","
                                    "\"Actief\",\"Mia Mol\",\"07A\",\"33,33\",\"Week\",\"7,33\",\"7,33\",\"244,31\",\"2,00\","
                                    "\"25,71\",\"857,06\""});
    // With commissioner 23 the client is Bos, through T2. value(1) returns an empty string when
    // there is no second line, so a missing row fails the check instead of ending the run.
    panel->EOpdrachtgever->setValue(23);
    EXPECT_TRUE(Click(panel->BIndOzlHlo).value(1).startsWith("\"Gemeente Anders\",\"Bos, Bo\",\"8011BB\",\"T2\""));
    EXPECT_EQ(Click(panel->BIndOmdHlo), heading);  // no OMD row
}

// The OZL export with postcodes: every active OZL client, with its indications or on a line of
// its own without one; rejected and ended care and unallocated indications left out.
TEST_F(OnderhoudTools, OzlClientsWithTheirIndications) {
    // Clients 1 and 2 remain: 3 has zin status 4, 4 is inactive and 5 has pZin 0. The turnover of
    // T1 is 440 minutes times 60, which is 26400. The shown 7,33 hours times 3600 would give
    // 26388, so here too the unrounded hours count.
    CustomerExec(
        "delete from zin; delete from opdrachtgevers; delete from medewerkers; delete from product_tarief;"
        "insert into opdrachtgevers (Ident, Naam) values (19, 'Gemeente Hlo');"
        "insert into medewerkers (Ident, Naam, NaamTV, Roepnaam) values (4, 'Mol', 'de', 'Mia');"
        "insert into clienten (Ident, AchterNaam, Roepnaam, PostCode, Woonplaats, Active, pZin) values "
        "(1, 'Aarts', 'Ad', '8011AA', 'Zwolle', 1, 1), (2, 'Bos', 'Bo', '8011BB', 'Kampen', 1, 1), "
        "(3, 'Cats', 'Cas', '8011CC', 'Zwolle', 1, 1), (4, 'Dam', 'Dik', '8011DD', 'Zwolle', 0, 1), "
        "(5, 'Eik', 'Eef', '8011EE', 'Zwolle', 1, 0);"
        "insert into zin (Client_Id, Status, AfwInzet, Verantw1_Id) values (1, 3, 0, 4), (2, 0, 0, 0), (3, 4, 0, 0), "
        "(4, 3, 0, 0), (5, 3, 0, 0);"
        "insert into product_tarief (Product, Source_Id, StartDatum, Tarief, Eenheid) values (9, 70, '2020-01-01', 60, 0);"
        "insert into indhistory (Client_Id, ZinPGB, Opdr_Id, ToewijzingNummer, BeginDate, EndDate, ProdCode, O_Ident, "
        "Frequentie, BudgetUren, Volume, Eh, twStatus) values "
        "(1, 0, 19, 'T1', '2024-10-27', '2024-12-31', '07A', 70, 6, 0, 440, 0, 3),"  // 440 minutes: 7:20
        "(1, 0, 19, 'T2', '2025-01-01', '2025-12-31', '07A', 70, 2, 2, 2, 1, 7)");    // ended: left out
    const QStringList lines = Click(panel->BIndOzlPC);
    // The four lines are the heading, two clients and the total. The test must stop here on
    // another number, because the lines are then read by index. Bos comes before Aarts, so they
    // are not in order of client name.
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("\"Opdrachtgever\",\"Client\",\"Postcode\",\"Woonplaats\",\"Dienst\",\"Status\""));
    // Without an indication: only the client's seven values.
    EXPECT_EQ(lines[1], "\"\",\"Bos, Bo\",\"8011BB\",\"Kampen\",\"OZL\",\"Intake\",\"\"");
    // A tariff of 60 per minute is 3600 an hour; 7:20 is 26.400,00.
    EXPECT_EQ(lines[2], "\"Gemeente Hlo\",\"Aarts, Ad\",\"8011AA\",\"Zwolle\",\"OZL\",\"Actief\",\"Mia de Mol\",\"T1\","
                        "\"27-10-2024\",\"31-12-2024\",\"07A\",\"3.600,00\",\"Looptijd\",\"0,00\",\"7,33\",\"26.400,00\","
                        "\"0,00\",\"0,00\",\"0,00\"");
    EXPECT_EQ(lines[3], "Aantal: 2");
}

TEST_F(OnderhoudTools, EmployeeAvailabilityAndSickness) {
    // ContractUren holds minutes a week: 2160 / 60 is 36 hours. Employee 7 has 2200 minutes, or
    // 36:40, and with ZiektePerc 50 half of that is left: 18:20, written as the decimal 18,33.
    CustomerExec(
        "delete from medewerkers; delete from medw_contract;"
        "insert into medewerkers (Ident, Naam) values (1, 'Een'), (7, 'Zeven');"
        "insert into medw_contract (Medw_Id, Datum, ContractUren, ZiektePerc) values "
        "(1, '2024-01-01', 2160, 0), (7, '2024-01-01', 2200, 50)");
    // The week of the last Sunday of March: five working days of 7:20, half of it sick.
    panel->VanDate->setDate(QDate(2024, 3, 25));
    panel->Totdate->setDate(QDate(2024, 3, 31));
    EXPECT_EQ(Click(panel->BMedwBeschikbaar), QStringList{"Beschikbaar: 36,00"});
    panel->EMedw->setValue(7);
    EXPECT_EQ(Click(panel->BMedwBeschikbaar), QStringList{"Beschikbaar: 18,33"});
    EXPECT_EQ(Click(panel->BMedwZiekte), QStringList{"Ziekte: 50,00"});
}

TEST_F(OnderhoudTools, UwvTasksAskAndChangeInOneStatement) {
    enum class Outcome { Done, Declined, Refused };
    for (Outcome o : {Outcome::Declined, Outcome::Refused, Outcome::Done}) {
        SCOPED_TRACE(int(o));
        // The tasks to change have Product 3 or 5 and RelDatum 0, so those of clients 1 and 2,
        // which is the 2 in the question. Client 3 already has RelDatum 2 and client 4 has Product
        // 1.
        CustomerExec(
            "delete from dossier_taken;"
            "insert into dossier_taken (Product, Client_Id, RelDatum) values (3, 1, 0), (5, 2, 0), (5, 3, 2), (1, 4, 0)");
        // The trigger raises an error at the row of client 2. The row of client 1 may have been
        // changed by then, so the expected 0 for it shows that the update is undone as a whole.
        if (o == Outcome::Refused)
            CustomerExec("create trigger t_onderhoud_fail before update on dossier_taken for each row "
                         "if OLD.Client_Id = 2 then signal sqlstate '45000' set message_text = 'geweigerd'; end if");
        messages->Expect(ui::MessageKind::Confirmation, TFOnderhoud::UwvTakenQuestion(2),
                         o == Outcome::Declined ? ui::mrNo : ui::mrYes);
        if (o == Outcome::Refused) messages->Expect(ui::MessageKind::Error, "De taken zijn niet gewijzigd.", ui::mrOk);
        EXPECT_EQ(panel->SetUwvTakenOpIntake(), o == Outcome::Done ? 2 : -1);
        EXPECT_EQ(messages->Pending(), 0);
        // The trigger has to go within the round: Done follows Refused and would meet the same
        // error.
        CustomerExec("drop trigger if exists t_onderhoud_fail");
        // Sorting by client gives each value a fixed place: 5,5,2,0 means that clients 1 and 2 got
        // RelDatum 5 and the others kept theirs.
        EXPECT_EQ(CustomerValue("select group_concat(RelDatum order by Client_Id) from dossier_taken"),
                  o == Outcome::Done ? "5,5,2,0" : "0,0,2,0");
    }
}

// "Licht" and "Donker": Fusion with its light palette and with its dark one.
TEST_F(OnderhoudTools, ColourSchemesAreFusionLightAndDark) {
    const QPalette before = QApplication::palette();
    QStyle* const styleBefore = QApplication::style();
    // The name is kept because QApplication deletes the old style when a new one is set, after
    // which the pointer must not be used.
    const QString styleName = styleBefore->name();
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    ASSERT_TRUE(fusion);
    panel->RDonker->click();
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    const QPalette dark = QApplication::palette();
    EXPECT_LT(dark.color(QPalette::Window).lightness(), 80);
    EXPECT_GT(dark.color(QPalette::WindowText).lightness(), 200);
    EXPECT_LT(dark.color(QPalette::Base).lightness(), dark.color(QPalette::Window).lightness());
    EXPECT_GT(dark.color(QPalette::Text).lightness(), 200);
    // A palette with one text colour for all states would make disabled fields look enabled.
    EXPECT_NE(dark.color(QPalette::Disabled, QPalette::Text), dark.color(QPalette::Active, QPalette::Text));
    // Choosing light after dark checks that the dark window and text colours are replaced, not
    // kept.
    panel->RLicht->click();
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), fusion->standardPalette().color(QPalette::Window));
    EXPECT_EQ(QApplication::palette().color(QPalette::Text), fusion->standardPalette().color(QPalette::Text));
    // Style and palette belong to the whole application and would carry over into later tests. The
    // palette goes last, because setting a style can change it.
    QApplication::setStyle(QStyleFactory::create(styleName));
    QApplication::setPalette(before);
}

// Saved messages of a subtype nothing processes here, and a declaration answer while the
// declarations tab was never opened: read, named on the console, nothing written.
TEST_F(OnderhoudTools, SavedMessagesThatAreNotProcessedAreNamed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The message holds nothing but the subtype, which is enough for the tool to name it. A
    // failing ASSERT_TRUE returns from the lambda, not from the test.
    auto envelope = [&](const QString& name, const QString& subtype) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("<Envelope><Header><RouteringHeader><Berichtsubtype>" + subtype +
                 "</Berichtsubtype></RouteringHeader></Header></Envelope>")
                    .toUtf8());
    };
    FSettings->FirstInit(Host());
    FSettings->Init();
    envelope("status.xml", "WMO323");
    envelope("antwoord.xml", "JW325");
    // Counted after the settings are loaded, so that the comparison covers just what the click
    // writes.
    const int before = Count("syslog");
    // This takes the place of the file dialog. The lambda refers to the local dir, so it must not
    // be called after the test body; TearDown destroys the panel that holds it.
    panel->ChooseFiles = [&] { return QStringList{dir.filePath("status.xml"), dir.filePath("antwoord.xml")}; };
    // The files are handled in the order chosen, and the first one that is not processed does not
    // stop the second.
    EXPECT_EQ(Click(panel->BUitFile),
              (QStringList{"*** Bericht uit file \"" + dir.filePath("status.xml") + "\" (WMO323) niet verwerkt",
                           "*** Bericht uit file \"" + dir.filePath("antwoord.xml") +
                               "\" (JW325) niet verwerkt: open eerst het tabblad met de declaraties"}));
    EXPECT_EQ(Count("syslog"), before);
    EXPECT_TRUE(messages->Shown().isEmpty());
}

}  // namespace
