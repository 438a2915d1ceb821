// The UWV trajectory lists on MariaDB: the five variants over one set of trajectories, their
// lines, group lines and summaries read back from the text dump.
#include "reports/uwv/uwv_trajects_rep.h"

#include "core/data/rights.h"
#include "platform/ui/modal_driver.h"
#include "reports/uwv/tests/uwv_rep_fixture.h"

#include <gtest/gtest.h>

namespace {

using R = TFUWVTrajectsRep;

class UwvTrajectsRepTest : public UwvRepTest {
protected:
    void Clients(int statusAarts, int statusClaes);
    void Decided();
};

// Aarts (Jan de Vries's), Bos (without a first responsible) and Claes (Piet Bakker's) in the
// user's region; Dekker in another region; Evers no UWV client.
void UwvTrajectsRepTest::Clients(int statusAarts, int statusClaes) {
    CustomerExec(QString("insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Active, pUWV) values"
                           " (1, 'Aarts', 'R1', 1, 1, 1), (2, 'Bos', 'R2', 1, 1, 1), (3, 'Claes', 'R3', 1, 1, 1),"
                           " (4, 'Dekker', 'R4', 3, 1, 1), (5, 'Evers', 'R5', 1, 1, 0);"
                           "insert into uwv (Client_Id, Status, Verantw1_Id, AfwInzet, AfwInzetOpm) values"
                           " (1, %1, 5, 2.216667, 'Twee ochtenden\nper week'), (2, %1, 0, 0, ''), (3, %2, 11, 0, ''),"
                           " (4, %1, 5, 0, ''), (5, %1, 5, 0, '')")
                       .arg(statusAarts)
                       .arg(statusClaes));
}

// The lines of the dump below the column captions and above the page footer.
QStringList UwvTrajectsBody(const QString& dump) {
    QStringList body;
    bool in = false;
    for (const QString& l : dump.split('\n')) {
        if (l.startsWith("Zorggroep Drenthe")) in = false;
        if (in && !l.trimmed().isEmpty()) body << l;
        if (l.startsWith("datum") || l.startsWith("rapport") || l.startsWith("begin")) in = true;
    }
    return body;
}

TEST_F(UwvTrajectsRepTest, IntakeAndAppliedForListTheLeadTimesToTheDayAndTheirAverage) {
    // Intakes 2 days before the last Sunday of October, that day, the day after and 212 days
    // before (across the change to summer time); Claes's assignments 239 days before, that day
    // and one not filled in.
    Clients(0, 1);
    CustomerExec(
        "insert into uwvtraject (Ident, Client_Id, Status, Beschikking, Traject, IntakeDate, KennisMaking, OpdrachtDate,"
        " ReintegratieGereedDate, ReintegratieDate) values"
        " (10, 1, 0, 0, 0, '2026-10-23', '2026-10-20', '2000-01-01', '2000-01-01', '2000-01-01'),"
        " (11, 1, 0, 0, 1, '2026-10-25', '2000-01-01', '2000-01-01', '2000-01-01', '2000-01-01'),"
        " (12, 1, 0, 0, 4, '2026-10-26', '2000-01-01', '2000-01-01', '2000-01-01', '2000-01-01'),"
        // Applied for, decided, another region, no UWV client: none of them in intake.
        " (13, 1, 1, 0, 0, '2026-10-01', '2000-01-01', '2000-01-01', '2000-01-01', '2000-01-01'),"
        " (14, 1, 0, 1, 0, '2026-10-01', '2000-01-01', '2000-01-01', '2000-01-01', '2000-01-01'),"
        " (15, 2, 0, 0, 6, '2026-03-27', '2000-01-01', '2000-01-01', '2000-01-01', '2000-01-01'),"
        " (16, 4, 0, 0, 0, '2026-10-01', '2000-01-01', '2000-01-01', '2000-01-01', '2000-01-01'),"
        " (17, 5, 0, 0, 0, '2026-10-01', '2000-01-01', '2000-01-01', '2000-01-01', '2000-01-01'),"
        " (20, 3, 1, 0, 2, NULL, '2000-01-01', '2026-02-28', '2026-03-14', '2026-03-13'),"
        " (21, 3, 1, 0, 3, NULL, '2000-01-01', '2026-10-25', '2000-01-01', '2000-01-01'),"
        " (22, 3, 1, 0, 5, NULL, '2000-01-01', '2000-01-01', '2000-01-01', '2000-01-01'),"
        " (23, 3, 0, 0, 5, NULL, '2000-01-01', '2026-01-01', '2000-01-01', '2000-01-01')");
    SetRights({Recht::AlleClientenUWV});
    struct Case {
        R::TRepType type;
        QString title;
        QStringList body;
        QString captions;
    };
    const Case cases[] = {
        // Bos without a first responsible first, without a heading; the remark on one line.
        {R::Intake, "UWV intake trajecten (alle clienten)",
         {"Werkbehoud | Bos, R2 | 212", "Jan de Vries", "Naar werk | Aarts, R1 | 20-10-2026 | 2:13 | Twee ochtenden per week | 2",
          "Werkfit | Aarts, R1 | 2:13 | Twee ochtenden per week | 0", "Assessment | Aarts, R1 | 2:13 | Twee ochtenden per week | 0",
          "Gemiddelde doorlooptijd: | 53,5"},
         "Traject | Cliënt | Intake | Afwijk. | Opmerking | Doorlooptijd"},
        // The assignment not filled in has no lead time and leaves the average alone.
        {R::InAanvraag, "UWV in-aanvraag trajecten (alle clienten)",
         {"Piet Bakker", "Scholing | Claes, R3", "Interventie | Claes, R3 | 28-02-2026 | 14-03-2026 | 13-03-2026 | 239",
          "Deelname | Claes, R3 | 25-10-2026 | 0", "Gemiddelde doorlooptijd: | 119,5"},
         "Traject | Cliënt | Opdracht | Reintegratieplan | verzonden | Doorlooptijd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        R rep;
        rep.Today = QDate(2026, 10, 25);
        ASSERT_EQ(rep.Prepare(c.type, 3, {}, {}, false), repform::TFRepForm::Outcome::Show);
        const QString dump = Dump(rep);
        EXPECT_TRUE(dump.contains(c.title + "\n")) << dump.toStdString();
        EXPECT_FALSE(dump.contains("Periode")) << dump.toStdString();
        EXPECT_TRUE(dump.contains(c.captions)) << dump.toStdString();
        EXPECT_EQ(UwvTrajectsBody(dump), c.body) << dump.toStdString();
    }
    // Without a lead time on any line the average is "---".
    CustomerExec("update uwvtraject set OpdrachtDate = '2000-01-01' where Client_Id = 3");
    R rep;
    rep.Today = QDate(2026, 10, 25);
    ASSERT_EQ(rep.Prepare(R::InAanvraag, 3, {}, {}, false), repform::TFRepForm::Outcome::Show);
    EXPECT_TRUE(Dump(rep).contains("Gemiddelde doorlooptijd: | ---")) << Dump(rep).toStdString();
}

// Decided trajectories around February 2028 (29 February the period's last day): started, ended
// by end report or by decision, with the invoice flags and the booked hours of the rate.
void UwvTrajectsRepTest::Decided() {
    Clients(3, 3);
    // Frans, Piet Bakker's, lives in the user's other region.
    CustomerExec("insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Active, pUWV) values (6, 'Frans', 'R6', 2, 1, 1);"
                 "insert into uwv (Client_Id, Status, Verantw1_Id) values (6, 3, 11)");
    CustomerExec(
        "insert into uwvtraject (Ident, Client_Id, Status, Beschikking, Traject, OrderNr, BeschikkingStart, BeschikkingEind,"
        " EindRapportGereed, EindrapportDate, Succes, EindFact, StartFact, StartFactBedrag, BonusFact, BonusFactBedrag, BijstelFact,"
        " BijstelFactBedrag, TochSuccesFact, TochSuccesBedrag, SuccesFactBedrag, GeenSuccesFactBedrag) values"
        // Started on the last day, with its start invoice; started on the first day, without.
        " (20, 1, 3, 1, 0, 'A-20', '2028-02-29', '2028-08-31', 0, '2000-01-01', 0, 0, 1, 1210, 0, 0, 0, 0, 0, 0, 0, 0),"
        " (27, 3, 3, 1, 2, 'C-27', '2028-02-01', '2028-08-01', 0, '2000-01-01', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),"
        " (31, 2, 3, 1, 0, 'B-31', '2028-02-10', '2028-08-10', 0, '2000-01-01', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),"
        " (32, 6, 3, 1, 2, 'F-32', '2028-02-15', '2028-08-15', 0, '2000-01-01', 0, 0, 1, 605, 0, 0, 0, 0, 0, 0, 0, 0),"
        // Ended successfully on the last day: start and success invoices, the bonus not invoiced.
        " (21, 1, 4, 1, 0, 'A-21', '2027-08-31', '2028-02-29', 1, '2028-02-20', 0, 1, 1, 1210, 0, 605, 0, 0, 0, 0, 2420, 0),"
        // End report on the first day, the decision running on: no success, late success invoiced, no hours.
        " (22, 1, 4, 1, 0, 'A-22', '2027-03-01', '2028-06-30', 1, '2028-02-01', 1, 1, 0, 0, 0, 0, 0, 0, 1, 121, 0, 605),"
        // End report the day after, decision ending later: not listed.
        " (23, 1, 4, 1, 0, 'A-23', '2027-03-01', '2028-06-30', 1, '2028-03-01', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),"
        // Decision ended in the period without an end report: results not filled in.
        " (24, 1, 4, 1, 1, 'A-24', '2027-08-15', '2028-02-15', 0, '2000-01-01', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),"
        " (25, 1, 4, 1, 1, 'A-25', '2027-08-10', '2028-02-10', 0, '2000-01-01', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),"
        // Neutral, adjusted: 1.033,33 incl. VAT over one hour.
        " (26, 3, 4, 1, 2, 'C-26', '2027-08-29', '2028-02-29', 1, '2028-02-28', 2, 1, 0, 0, 0, 0, 1, 33.33, 0, 0, 0, 1000),"
        " (28, 2, 4, 1, 0, 'B-28', '2027-08-14', '2028-02-14', 1, '2028-02-14', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),"
        // Another region; not decided.
        " (29, 4, 4, 1, 0, 'D-29', '2027-08-14', '2028-02-14', 1, '2028-02-14', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),"
        " (30, 1, 1, 0, 0, 'A-30', '2027-08-14', '2028-02-14', 1, '2028-02-14', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);"
        // 0:47 + 2:13 + 36:45 on the successful one, 1:00 on the neutral one, hours of another service.
        "insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values (1, 5, 3, 21, '2028-01-10', 0.783333),"
        " (1, 5, 3, 21, '2028-01-17', 2.216667), (1, 5, 3, 21, '2028-01-24', 36.75), (3, 11, 3, 26, '2028-01-10', 1),"
        " (1, 5, 7, 22, '2028-01-10', 5)");
}

TEST_F(UwvTrajectsRepTest, StartedAndEndedListsCountAndRateEachKindAndEmployee) {
    Decided();
    SetRights({Recht::AlleClientenUWV});
    const QDate van(2028, 2, 1), tot(2028, 2, 29);
    const QStringList endedByKind = {
        // 3.630,00 incl. VAT = 3.000,00 over 39:45.
        "A-21 | Naar werk | Aarts, R1 | 20-02-2028 | 31-08-2027 | 29-02-2028 | Ja | 75,47",
        "A-22 | Naar werk | Aarts, R1 | 01-02-2028 | 01-03-2027 | 30-06-2028 | Nee | Geen uren",
        "B-28 | Naar werk | Bos, R2 | 14-02-2028 | 14-08-2027 | 14-02-2028 | Nee | Geen eindfactuur",
        "Naar werk:      Aantal ingevuld = 3,      Succes = 33,3%,      Geen succes = 66,7%",
        "A-24 | Werkfit | Aarts, R1 | 15-08-2027 | 15-02-2028 | --- | Geen eindfactuur",
        "A-25 | Werkfit | Aarts, R1 | 10-08-2027 | 10-02-2028 | --- | Eindfactuur n.v.t.",
        "Werkfit:      Aantal ingevuld = 0,      Succes = ---,      Geen succes = ---",
        "C-26 | Interventie | Claes, R3 | 28-02-2028 | 29-08-2027 | 29-02-2028 | Nee | 853,99",
        "Interventie:      Aantal ingevuld = 1,      Succes = 0,0%,      Geen succes = 100,0%",
        "Totaal resultaat:      Aantal ingevuld = 4,      Succes = 25,0%,      Geen succes = 75,0%"};
    QStringList anonymous = endedByKind;
    for (QString& l : anonymous) l.replace("Aarts, R1", "Clientnr.1").replace("Bos, R2", "Clientnr.2").replace("Claes, R3", "Clientnr.3");
    struct Case {
        const char* what;
        R::TRepType type;
        bool anoniem;
        QStringList body;
    };
    const Case cases[] = {
        {"started", R::Start, false,
         {"A-20 | Naar werk | Aarts, R1 | 29-02-2028 | 31-08-2028 | Ja", "B-31 | Naar werk | Bos, R2 | 10-02-2028 | 10-08-2028 | Nee",
          "Aantal Naar werk trajecten: 2", "C-27 | Interventie | Claes, R3 | 01-02-2028 | 01-08-2028 | Nee",
          "F-32 | Interventie | Frans, R6 | 15-02-2028 | 15-08-2028 | Ja", "Aantal Interventie trajecten: 2", "Totaal aantal = 4"}},
        {"ended by kind", R::Eind, false, endedByKind},
        {"ended anonymous", R::Eind, true, anonymous},
        // Result 1 no success, 2 neutral; a row without an end report shows no result.
        {"ended by employee", R::Medw, true,
         {"Naar werk | Bos, R2 | 14-02-2028 | 14-08-2027 | 14-02-2028 | Nee | Geen eindfactuur",
          "Geen medewerker:      Aantal ingevuld = 1,      Succes = 0,0%,      Neutraal = 0,0%,      Geen succes = 100,0%", "Jan de Vries",
          "Werkfit | Aarts, R1 | 15-08-2027 | 15-02-2028 | --- | Geen eindfactuur",
          "Werkfit | Aarts, R1 | 10-08-2027 | 10-02-2028 | --- | Eindfactuur n.v.t.",
          "Naar werk | Aarts, R1 | 01-02-2028 | 01-03-2027 | 30-06-2028 | Nee | Geen uren",
          "Naar werk | Aarts, R1 | 20-02-2028 | 31-08-2027 | 29-02-2028 | Ja | 75,47",
          "Jan de Vries:      Aantal ingevuld = 2,      Succes = 50,0%,      Neutraal = 0,0%,      Geen succes = 50,0%", "Piet Bakker",
          "Interventie | Claes, R3 | 28-02-2028 | 29-08-2027 | 29-02-2028 | Neutraal | 853,99",
          "Piet Bakker:      Aantal ingevuld = 1,      Succes = 0,0%,      Neutraal = 100,0%,      Geen succes = 0,0%",
          "Totaal resultaat:      Aantal ingevuld = 4,      Succes = 25,0%,      Neutraal = 25,0%,      Geen succes = 50,0%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R rep;
        ASSERT_EQ(rep.Prepare(c.type, 3, van, tot, c.anoniem), repform::TFRepForm::Outcome::Show);
        const QString dump = Dump(rep);
        EXPECT_TRUE(dump.contains("Periode: | van 01-02-2028 tot en met 29-02-2028")) << dump.toStdString();
        EXPECT_EQ(UwvTrajectsBody(dump), c.body) << dump.toStdString();
        EXPECT_EQ(Dump(rep), dump) << "a second generation prints the same";
    }
    // "All clients" within the user's rights.
    struct Rights {
        const char* what;
        QList<int> rights;
        QStringList body;
    };
    const Rights rights[] = {
        {"no right: his own clients", {},
         {"A-20 | Naar werk | Aarts, R1 | 29-02-2028 | 31-08-2028 | Ja", "Aantal Naar werk trajecten: 1", "Totaal aantal = 1"}},
        {"the region right: the clients of his team's region", {Recht::RegioClientenUWV},
         {"A-20 | Naar werk | Aarts, R1 | 29-02-2028 | 31-08-2028 | Ja", "B-31 | Naar werk | Bos, R2 | 10-02-2028 | 10-08-2028 | Nee",
          "Aantal Naar werk trajecten: 2", "C-27 | Interventie | Claes, R3 | 01-02-2028 | 01-08-2028 | Nee",
          "Aantal Interventie trajecten: 1", "Totaal aantal = 3"}},
    };
    for (const Rights& c : rights) {
        SCOPED_TRACE(c.what);
        SetRights(c.rights);
        R rep;
        ASSERT_EQ(rep.Prepare(R::Start, 3, van, tot, false), repform::TFRepForm::Outcome::Show);
        EXPECT_EQ(UwvTrajectsBody(Dump(rep)), c.body) << Dump(rep).toStdString();
    }
}

TEST_F(UwvTrajectsRepTest, NoTrajectoryShowsNoPreviewAndARefusedReadIsLoggedAndTold) {
    ui::ModalDriver driver;
    messages->Expect(ui::MessageKind::Information, R::NoRows(), ui::mrOk);
    R none;
    none.PrintTrajectEinde(3, QDate(2028, 2, 1), QDate(2028, 2, 29), false);
    EXPECT_FALSE(none.Shown());
    EXPECT_FALSE(none.Failed());
    // The hours of the rate refused: no rate passes for "Geen uren", the report is not made.
    Decided();
    SetRights({Recht::AlleClientenUWV});
    CustomerExec("rename table logboek to logboek_weg_test");
    messages->Expect(ui::MessageKind::Error, repform::TFRepForm::NotMade(), ui::mrOk);
    R rep;
    rep.PrintTrajectEindeMw(3, QDate(2028, 2, 1), QDate(2028, 2, 29));
    CustomerExec("rename table logboek_weg_test to logboek");
    EXPECT_FALSE(rep.Shown());
    EXPECT_TRUE(rep.Failed());
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_TRUE(Logged("1|<TFUWVTrajectsRep.Print>: ")) << LogRows().join('\n').toStdString();
}

}  // namespace
