// The UWV clients per employee on MariaDB: headings per first responsible employee, one line per
// listed trajectory, the red dates around the report's day, read back from the page model.
#include "reports/uwv/uwv_mw_status_rep.h"

#include "core/data/rights.h"
#include "platform/ui/modal_driver.h"
#include "reports/uwv/tests/uwv_rep_fixture.h"

#include <gtest/gtest.h>

namespace {

// The report's day: the last Sunday of October, the change to winter time.
const QDate kUwvMwDay(2026, 10, 25);

using UwvMwStatusRepTest = UwvRepTest;

TEST_F(UwvMwStatusRepTest, OneLinePerTrajectoryUnderItsEmployeeWithRedDatesAroundTheDay) {
    CustomerExec(
        "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Active, pUWV) values (1, 'Aarts', 'R1', 1, 1, 1),"
        " (2, 'Bos', 'R2', 2, 1, 1), (3, 'Claes', 'R3', 1, 1, 1), (4, 'Dekker', 'R4', 3, 1, 1), (5, 'Evers', 'R5', 1, 1, 0);"
        "insert into uwv (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (2, 3, 0), (3, 3, 11), (4, 3, 5), (5, 3, 5);"
        "insert into uwvtraject (Ident, Client_Id, Status, Traject, OpdrachtDate, BeschikkingStart, BeschikkingEind,"
        " BegeleidingsUren, IndicatieTijd) values"
        // Aarts: decided from tomorrow, ended yesterday, ending today; an assignment; an intake; a
        // rejected one (status 2) that is not listed.
        " (10, 1, 3, 0, '2026-10-01', '2026-10-26', '2027-04-25', 36.75, 6),"
        " (11, 1, 3, 1, '2026-01-01', '2026-02-28', '2026-10-24', 2.2167, 9),"
        " (12, 1, 3, 6, '2026-01-01', '2026-04-25', '2026-10-25', 0.7833, 12),"
        " (13, 1, 1, 4, '2026-10-20', '2026-10-26', '2026-10-24', 10, 3),"
        " (14, 1, 0, 2, '2026-10-20', '2026-10-26', '2026-10-24', 10, 3),"
        " (15, 1, 2, 2, '2026-10-20', '2026-10-26', '2026-10-24', 10, 3),"
        // Bos without a first responsible; Claes under Piet; Dekker outside the user's regions; Evers no UWV client.
        " (16, 2, 1, 5, '2028-02-29', '2000-01-01', '2000-01-01', 4, 2),"
        " (17, 3, 3, 3, '2026-01-01', '2025-12-28', '2026-12-31', 1, 1),"
        // Claes: an assignment and a decision whose dates are not filled in (the stored blank).
        " (20, 3, 1, 1, '2000-01-01', '2000-01-01', '2000-01-01', 2, 4),"
        " (21, 3, 3, 6, '2000-01-01', '2000-01-01', '2000-01-01', 3, 5),"
        " (18, 4, 3, 0, '2026-01-01', '2026-01-01', '2026-12-31', 1, 1),"
        " (19, 5, 3, 0, '2026-01-01', '2026-01-01', '2026-12-31', 1, 1)");
    const QStringList jan = {"Jan de Vries", "Aarts, R1 | Beschikking | Naar werk | 26-10-2026 | 25-04-2027 | 36,75 | 6",
                             "Aarts, R1 | Beschikking | Werkfit | 28-02-2026 | 24-10-2026 | 2,22 | 9",
                             "Aarts, R1 | Beschikking | Werkbehoud | 25-04-2026 | 25-10-2026 | 0,78 | 12",
                             "Aarts, R1 | Opdracht | Assessment | 20-10-2026 | 10,00 | 3", "Aarts, R1 | Intake | Interventie"};
    // Bos has no first responsible: first, without a heading; the employees by name.
    const QString bos = "Bos, R2 | Opdracht | Scholing | 29-02-2028 | 4,00 | 2";
    const QStringList piet = {"Piet Bakker", "Claes, R3 | Beschikking | Deelname | 28-12-2025 | 31-12-2026 | 1,00 | 1",
                              "Claes, R3 | Opdracht | Werkfit | 2,00 | 4", "Claes, R3 | Beschikking | Werkbehoud | 3,00 | 5"};
    struct Case {
        const char* what;
        QList<int> rights;
        QStringList body;
    };
    const Case cases[] = {
        // "All clients" without a right to them: the user's own clients only.
        {"no right", {}, jan},
        // The region right: the UWV clients of the user's own region (Bos lives in the other).
        {"region right", {Recht::RegioClientenUWV}, jan + piet},
        {"all-clients right", {Recht::AlleClientenUWV}, QStringList{bos} + jan + piet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetRights(c.rights);
        TFUWVMwStatusRep probe;
        probe.Today = kUwvMwDay;
        ASSERT_EQ(probe.Prepare(3), repform::TFRepForm::Outcome::Show);
        const QString dump = Dump(probe);
        QStringList body;
        bool in = false;
        for (const QString& l : dump.split('\n')) {
            if (l.startsWith("Zorggroep Drenthe")) in = false;
            if (in) body << l;
            if (l.startsWith("Cliënt | Status")) in = true;
        }
        EXPECT_EQ(body, c.body) << dump.toStdString();
    }
    TFUWVMwStatusRep rep;
    rep.Today = kUwvMwDay;
    ASSERT_EQ(rep.Prepare(3), repform::TFRepForm::Outcome::Show);
    const QString dump = Dump(rep);
    EXPECT_TRUE(dump.contains("UWV cliënten status overzicht per medewerkers (alle clienten)")) << dump.toStdString();
    // Begun tomorrow and ended yesterday red; ending today, and the assignment after a red line, black.
    EXPECT_EQ(ColorsOf(rep, "26-10-2026"), QList<QColor>{QColor(Qt::red)});
    EXPECT_EQ(ColorsOf(rep, "24-10-2026"), QList<QColor>{QColor(Qt::red)});
    EXPECT_EQ(ColorsOf(rep, "25-10-2026"), QList<QColor>{QColor(Qt::black)});
    EXPECT_EQ(ColorsOf(rep, "20-10-2026"), QList<QColor>{QColor(Qt::black)});
    EXPECT_EQ(ColorsOf(rep, "25-04-2027"), QList<QColor>{QColor(Qt::black)});
    EXPECT_EQ(Dump(rep), dump) << "a second generation prints the same headings";
}

TEST_F(UwvMwStatusRepTest, NoTrajectoryShowsNoPreviewAndARefusedQueryIsLoggedAndTold) {
    ui::ModalDriver driver;
    messages->Expect(ui::MessageKind::Information, TFUWVMwStatusRep::NoRows(), ui::mrOk);
    TFUWVMwStatusRep none;
    none.Print(3);
    EXPECT_FALSE(none.Shown());
    EXPECT_FALSE(none.Failed());
    CustomerExec("rename table uwvtraject to uwvtraject_weg_test");
    messages->Expect(ui::MessageKind::Error, repform::TFRepForm::NotMade(), ui::mrOk);
    TFUWVMwStatusRep rep;
    rep.Print(3);
    CustomerExec("rename table uwvtraject_weg_test to uwvtraject");
    EXPECT_FALSE(rep.Shown());
    EXPECT_TRUE(rep.Failed());
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_TRUE(Logged("1|<TFUWVMwStatusRep.Print>: ")) << LogRows().join('\n').toStdString();
}

}  // namespace
