// The UWV work-in-progress report on MariaDB (its session in ONLY_FULL_GROUP_BY): trajectories of
// kinds 0, 1 and 2 over one period ending on a month's end, read back from the page model's text.
#include "reports/uwv/uwv_ohw_rep.h"

#include "platform/ui/modal_driver.h"
#include "reports/uwv/tests/uwv_rep_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class UwvOhwRepTest : public UwvRepTest {
protected:
    // A client with his UWV row, the user his responsible.
    static void Client(int ident, const QString& name, int regio = 1) {
        coretest::Databases::Get().customer->Exec(
            QString("insert into clienten set Ident = %1, AchterNaam = '%2', Roepnaam = 'R%1', Regio_Id = %3, Active = 1, pUWV = 1;"
                    "insert into uwv (Client_Id, Status, Verantw1_Id) values (%1, 3, 5)")
                .arg(ident)
                .arg(name)
                .arg(regio));
    }
    // The detail and summary lines of a dump: those with a date of the fixture or a total.
    static QStringList Body(const QString& dump) {
        QStringList out;
        for (const QString& l : dump.split('\n'))
            if (l.contains(QRegularExpression("\\d\\d-\\d\\d-\\d\\d \\|")) || l.startsWith("Totaal") || l.startsWith("Aantal trajecten"))
                out << l;
        return out;
    }
};

TEST_F(UwvOhwRepTest, ValuesEachKindsTrajectoriesAndHidesWhatIsNoLongerWorkInProgress) {
    for (auto [id, name] : {std::pair{1, "Aarts"}, {2, "Bos"}, {3, "Claes"}, {4, "Dekker"}, {5, "Evers"}, {6, "Faber"}})
        Client(id, name);
    CustomerExec(
        "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind, StartFactBedrag,"
        " SuccesFactBedrag, GeenSuccesFactBedrag, BijstelFactBedrag, Succes, EindFact, EindRapportGereed, StartFactNr, EindFactNr) values"
        // Kind 0. Aarts: ended without success, end report ready (hidden, and before his running one).
        " (10, 1, 0, 1, '2025-12-01', '2026-06-30', 0, 0, 0, 0, 1, 0, 1, '', ''),"
        // Running; the start invoice's one line is 2 x 302,50.
        " (11, 1, 0, 1, '2026-01-01', '2026-12-31', 1210, 2420, 605, 0, 0, 0, 0, 'S-11', ''),"
        // Bos: running without a start invoice; one whose start invoice is dated after the period.
        " (12, 2, 0, 1, '2026-02-01', '2026-08-31', 0, 1000, 0, 0, 0, 0, 0, '', ''),"
        " (13, 2, 0, 1, '2026-03-01', '2027-02-28', 1210, 605, 0, 0, 0, 0, 0, 'S-13', ''),"
        // Claes: a decision of one day (client, dates and 0 only), one on the period's last day.
        " (14, 3, 0, 1, '2026-05-01', '2026-05-01', 1210, 1210, 0, 0, 0, 0, 0, '', ''),"
        " (15, 3, 0, 1, '2026-08-31', '2027-02-28', 0, 1210, 0, 0, 0, 0, 0, '', ''),"
        // Dekker: success invoiced by the period end (hidden); the end invoice of another after it.
        " (16, 4, 0, 1, '2026-01-05', '2026-07-05', 0, 1210, 0, 0, 0, 1, 1, '', 'E-16'),"
        " (17, 4, 0, 1, '2026-01-05', '2026-07-05', 0, 1210, 0, 0, 0, 1, 1, '', 'E-17'),"
        // Not decided, and outside the period: never read.
        " (18, 4, 0, 0, '2026-01-05', '2026-07-05', 0, 1210, 0, 0, 0, 0, 0, '', ''),"
        " (19, 4, 0, 1, '2026-09-01', '2026-12-31', 0, 1210, 0, 0, 0, 0, 0, '', ''),"
        // Kind 1. Evers: end invoice made and found (hidden); running with an adjustment.
        " (20, 5, 1, 1, '2026-01-01', '2026-04-30', 0, 0, 0, 0, 0, 1, 0, '', 'E-20'),"
        " (21, 5, 1, 1, '2026-03-01', '2026-08-31', 1210, 1210, 605, 121, 0, 0, 0, 'S-21', ''),"
        // Kind 2. Faber: neutral and invoiced at the end; no success with the end report ready.
        " (22, 6, 2, 1, '2026-01-01', '2026-06-30', 0, 0, 0, 0, 2, 1, 1, '', 'E-22'),"
        " (23, 6, 2, 1, '2026-02-01', '2026-05-31', 0, 0, 333.33, 0, 1, 0, 1, '', '');"
        "insert into factuur (Ident, FactNum, FactDate, Product) values (1, 'S-11', '2026-01-15', 3), (2, 'S-13', '2026-09-01', 3),"
        " (3, 'E-16', '2026-07-31', 3), (4, 'E-17', '2026-09-15', 3), (5, 'E-20', '2026-04-30', 3), (6, 'S-21', '2026-03-02', 3),"
        " (7, 'E-22', '2026-06-30', 3);"
        "insert into factreg (Fact_Id, Aantal, Prijs) values (1, 2, 302.50), (2, 1, 1000), (3, 1, 1000), (4, 1, 1000), (5, 1, 50),"
        " (6, 1, 1000), (6, 1, 100), (7, 2, 61.37)");
    struct Case {
        int kind;
        QStringList body;
    };
    const Case cases[] = {
        {0,
         {"Aarts, R1 | 01-01-26 | 31-12-26 | 12 | 8 | Lopend | 1.000,00 | 2.000,00 | 500,00 | 0 | 83,33 | 62,5 | 500,00 | 605,00 | 15-01-26",
          "Bos, R2 | 01-02-26 | 31-08-26 | 7 | 7 | Lopend | 0,00 | 826,45 | 0,00 | 0 | 0,00 | 62,5 | 516,53 | 0,00 | ---",
          "01-03-26 | 28-02-27 | 12 | 6 | Lopend | 1.000,00 | 500,00 | 0,00 | 0 | 0,00 | 62,5 | 156,25 | 0,00 | ---",
          "Claes, R3 | 01-05-26 | 01-05-26 | 0",
          "31-08-26 | 28-02-27 | 0 | 0 | Lopend | 0,00 | 1.000,00 | 0,00 | 0 | 0,00 | 62,5 | 0,00 | 0,00 | ---",
          "Dekker, R4 | 05-01-26 | 05-07-26 | 6 | 6 | Succes | 0,00 | 1.000,00 | 0,00 | 0 | 0,00 | 62,5 | 1.000,00 | 0,00 | ---",
          "Totaal (excl. BTW): 2.000,00 | 5.326,45 | 500,00 | 0,00 | 83,33 | 2.172,78 | 605,00", "Aantal trajecten: 5 | Succes percentage: 62,5 %"},
        },
        {1,
         {"Evers, R5 | 01-03-26 | 31-08-26 | 6 | 6 | Lopend | 1.000,00 | 1.000,00 | 500,00 | 100,00 | 183,33 | 62,5 | 750,00 | 1.100,00 | 02-03-26",
          "Totaal (excl. BTW): 1.000,00 | 1.000,00 | 500,00 | 100,00 | 183,33 | 750,00 | 1.100,00", "Aantal trajecten: 1 | Succes percentage: 62,5 % | Vroegtijdig gestopt voor/op evaluatiemoment: 12,5 %"},
        },
        {2,
         {"Faber, R6 | 01-01-26 | 30-06-26 | 6 | 6 | Neutr | 0,00 | 0,00 | 0,00 | 0 | 0,00 | 62,5 | 0,00 | 122,74 | 30-06-26",
          "01-02-26 | 31-05-26 | 4 | 4 | Geen succ | 0,00 | 0,00 | 275,48 | 0 | 0,00 | 62,5 | 275,48 | 0,00 | ---",
          "Totaal (excl. BTW): 0,00 | 0,00 | 275,48 | 0,00 | 0,00 | 275,48 | 122,74", "Aantal trajecten: 2 | Succes percentage: 62,5 % | Vroegtijdig gestopt: 12,5 %"},
        },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TFUWVOHWRep2 rep;
        ASSERT_EQ(rep.Prepare(0, c.kind, QDate(2026, 3, 1), QDate(2026, 8, 31), 62.5, 12.5), repform::TFRepForm::Outcome::Show);
        const QString dump = Dump(rep);
        EXPECT_EQ(Body(dump), c.body) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Periode van 01-03-2026 t/m 31-08-2026")) << dump.toStdString();
        // A second generation (print or export from the preview) gives the same.
        EXPECT_EQ(Dump(rep), dump);
    }
    // Success and early stop above 100 % together: the no-success part turns negative, unbounded
    // (1.000,00 x 75 % + 500,00 x -25 %).
    TFUWVOHWRep2 over;
    ASSERT_EQ(over.Prepare(0, 1, QDate(2026, 3, 1), QDate(2026, 8, 31), 75, 50), repform::TFRepForm::Outcome::Show);
    EXPECT_EQ(Body(Dump(over)).value(0),
              "Evers, R5 | 01-03-26 | 31-08-26 | 6 | 6 | Lopend | 1.000,00 | 1.000,00 | 500,00 | 100,00 | 183,33 | 75,0 | 625,00 | 1.100,00 | 02-03-26")
        << Dump(over).toStdString();
    TFUWVOHWRep2 title;
    title.Prepare(0, 1, QDate(2026, 3, 1), QDate(2026, 8, 31), 75, 25);
    EXPECT_TRUE(title.QuickRep1().Title().startsWith("UWV OHW \"Werkfit maken\"")) << title.QuickRep1().Title().toStdString();
}

TEST_F(UwvOhwRepTest, APeriodUnderADayOrWithoutTrajectoriesShowsNoPreviewAndAFailureIsLoggedAndTold) {
    Client(1, "Aarts");
    CustomerExec("insert into uwvtraject (Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind, StartFactNr) values"
                 " (1, 0, 1, '2026-01-01', '2026-12-31', 'S-1')");
    ui::ModalDriver driver;
    // Equal dates and an end before the begin: the warning only.
    for (const QDate& tot : {QDate(2026, 3, 29), QDate(2026, 3, 28)}) {
        messages->Expect(ui::MessageKind::Warning, TFUWVOHWRep2::NoPeriod(), ui::mrOk);
        TFUWVOHWRep2 rep;
        rep.Print(0, 0, QDate(2026, 3, 29), tot, 75, 25);
        EXPECT_FALSE(rep.Shown());
        EXPECT_FALSE(rep.Failed());
    }
    // No trajectory of the kind.
    messages->Expect(ui::MessageKind::Information, TFUWVOHWRep2::NoRows(), ui::mrOk);
    TFUWVOHWRep2 none;
    none.Print(0, 4, QDate(2026, 3, 1), QDate(2026, 3, 31), 75, 25);
    EXPECT_FALSE(none.Shown());
    EXPECT_FALSE(none.Failed());
    // The invoice look-up refused: the report is not made rather than valued without invoices.
    CustomerExec("rename table factreg to factreg_weg_test");
    messages->Expect(ui::MessageKind::Error, repform::TFRepForm::NotMade(), ui::mrOk);
    TFUWVOHWRep2 rep;
    rep.Print(0, 0, QDate(2026, 3, 1), QDate(2026, 3, 31), 75, 25);
    CustomerExec("rename table factreg_weg_test to factreg");
    EXPECT_FALSE(rep.Shown());
    EXPECT_TRUE(rep.Failed());
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_TRUE(Logged("1|<TFUWVOHWRep2.Print>: ")) << LogRows().join('\n').toStdString();
}

}  // namespace
