// The UWV re-integration service overview on MariaDB: decided trajectories running in the months
// per first responsible employee, booked hours in whole minutes and the evaluation moments.
#include "reports/uwv/uwv_dienst_rep.h"

#include "core/data/rights.h"
#include "platform/ui/modal_driver.h"
#include "reports/uwv/tests/uwv_rep_fixture.h"

#include <gtest/gtest.h>

namespace {

using UwvDienstRepTest = UwvRepTest;

// Evaluatie adds calendar months, not a number of days: type 0 moves the start three months on,
// types 1 and 2 six. Where the target month lacks that day, its last day is taken.
TEST_F(UwvDienstRepTest, EvaluationIsThreeOrSixCalendarMonthsOnClippedToTheMonthsEnd) {
    struct Case {
        QDate start;
        int type;
        QDate evaluatie;
    };
    // 31 August plus six months has no 31 February to land on, so it gives 28 February 2027, or
    // the 29th in leap year 2028. 31 May plus three months keeps its day, as August has a 31st.
    const Case cases[] = {
        {{2026, 8, 31}, 1, {2027, 2, 28}}, {{2027, 8, 31}, 1, {2028, 2, 29}}, {{2026, 11, 30}, 0, {2027, 2, 28}},
        {{2026, 5, 31}, 0, {2026, 8, 31}}, {{2026, 3, 29}, 2, {2026, 9, 29}},
    };
    for (const Case& c : cases) EXPECT_EQ(TFUWVDienstRep::Evaluatie(c.start, c.type), c.evaluatie) << c.start.toString().toStdString();
}

TEST_F(UwvDienstRepTest, ListsTheDecisionsRunningInTheMonthsPerEmployeeWithTheirBookedHours) {
    SetRights({Recht::AlleClientenUWV});
    // Starting on the period's last day still counts as running (trajectory 11), ending on its
    // first day does not (12), so only 10, 11, 13 and 14 are expected back.
    CustomerExec(
        "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Active, pUWV) values (1, 'Aarts', 'R1', 1, 1, 1),"
        " (2, 'Bos', 'R2', 2, 1, 1), (3, 'Claes', 'R3', 1, 1, 1), (4, 'Dekker', 'R4', 3, 1, 1);"
        "insert into uwv (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (2, 3, 11), (3, 3, 0), (4, 3, 5);"
        "insert into uwvtraject (Ident, Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind, BeschikkingType,"
        " BegeleidingsUren) values"
        // Aarts: from 31 August (Werkbedrijf); from the period's last day; one ending on its first day.
        " (10, 1, 0, 1, '2026-08-31', '2027-02-28', 1, 36.75), (11, 1, 1, 1, '2026-10-31', '2027-04-30', 0, 0),"
        " (12, 1, 2, 1, '2026-03-01', '2026-09-01', 0, 5),"
        " (13, 2, 6, 1, '2025-11-30', '2026-12-31', 0, 12),"
        // Claes without a first responsible; not decided; Dekker outside the user's regions.
        " (14, 3, 0, 1, '2026-05-31', '2026-12-31', 0, 0), (15, 3, 0, 0, '2026-05-31', '2026-12-31', 0, 0),"
        " (16, 4, 0, 1, '2026-05-31', '2026-12-31', 0, 0);"
        // 0:47 and 2:13 on Aarts' first, whatever their date; 1:00 and 0:47 on Bos'; other products do not count.
        "insert into logboek (Client_Id, Medw_Id, Product, Source_Id, Datum, Uren) values"
        " (1, 5, 3, 10, '2025-01-01', 0.783333), (1, 5, 3, 10, '2026-10-25', 2.216667), (1, 5, 4, 10, '2026-10-25', 5),"
        " (2, 11, 3, 13, '2026-09-15', 1), (2, 11, 3, 13, '2026-09-16', 0.783333), (2, 11, 7, 13, '2026-09-16', 3)");
    TFUWVDienstRep rep;
    ASSERT_EQ(rep.Prepare(3, QDate(2026, 9, 1), QDate(2026, 10, 31)), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    QStringList body;
    // Only the trajectory lines hold a decision type between bars, so this leaves out the title
    // and period lines, which are checked apart below.
    for (const QString& l : dump.split('\n'))
        if (l.contains("| SMZ |") || l.contains("| Werkbedrijf |")) body << l;
    // The client without a responsible employee comes first, and an employee's name stands only on
    // the first line of his group. Aarts' hours are 0.783333 + 2.216667 = 3,00, Bos' 1 + 0.783333
    // = 1,78. The last column is the evaluation date: Bos' start of 30 November 2025 plus three
    // months gives 28-02-2026.
    EXPECT_EQ(body, (QStringList{"Claes, R3 | SMZ | Naar werk | 0,00 | 0,00 | 31-08-2026",
                                 "Piet Bakker | Bos, R2 | SMZ | Werkbehoud | 12,00 | 1,78 | 28-02-2026",
                                 "Jan de Vries | Aarts, R1 | Werkbedrijf | Naar werk | 36,75 | 3,00 | 28-02-2027",
                                 "Aarts, R1 | SMZ | Werkfit | 0,00 | 0,00 | 31-01-2027"}))
        << dump.toStdString();
    EXPECT_TRUE(dump.contains("UWV Re-integratie dienst (alle clienten)")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("van 01-09-2026 t/m 31-10-2026")) << dump.toStdString();
    // A second generation would differ if the employee last printed were carried over from the
    // first.
    EXPECT_EQ(Dump(rep), dump);
}

TEST_F(UwvDienstRepTest, NoDecisionShowsNoPreviewAndARefusedHoursReadIsLoggedAndTold) {
    CustomerExec("insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Active, pUWV) values (1, 'Aarts', 'R1', 1, 1, 1);"
                 "insert into uwv (Client_Id, Status, Verantw1_Id) values (1, 3, 5);"
                 "insert into uwvtraject (Client_Id, Traject, Beschikking, BeschikkingStart, BeschikkingEind) values"
                 " (1, 0, 1, '2026-03-01', '2026-09-01')");
    ui::ModalDriver driver;
    // The message is announced before Print, which raises it. The only decision ends on the first
    // day of the period, so nothing is running.
    messages->Expect(ui::MessageKind::Information, TFUWVDienstRep::NoRows(), ui::mrOk);
    TFUWVDienstRep none;
    none.Print(0, QDate(2026, 9, 1), QDate(2026, 9, 30));
    EXPECT_FALSE(none.Shown());
    EXPECT_FALSE(none.Failed());
    // With the table renamed the hours query fails. The period below is August, in which the
    // decision does run, so the report gets past the empty case and reaches that query.
    CustomerExec("rename table logboek to logboek_weg_test");
    messages->Expect(ui::MessageKind::Error, repform::TFRepForm::NotMade(), ui::mrOk);
    TFUWVDienstRep rep;
    rep.Print(0, QDate(2026, 8, 1), QDate(2026, 8, 31));
    // The table gets its name back before the checks, as other tests fill it too.
    CustomerExec("rename table logboek_weg_test to logboek");
    EXPECT_FALSE(rep.Shown());
    EXPECT_TRUE(rep.Failed());
    // This count covers both Print calls: neither the empty nor the failed report may open a form.
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_TRUE(Logged("1|<TFUWVDienstRep.Print>: ")) << LogRows().join('\n').toStdString();
}

}  // namespace
