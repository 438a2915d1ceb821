// The UWV trajectory overrun reports on MariaDB: the four variants over trajectories around the
// allowed periods, counted to the last Sunday of March.
#include "reports/uwv/uwv_traject_status_rep.h"

#include "platform/ui/modal_driver.h"
#include "reports/uwv/tests/uwv_rep_fixture.h"

#include <gtest/gtest.h>

namespace {

// The tests below pin the report's day, so the day counts in the expected lines hold whenever they
// run. One test feeds all four variants from a single set of rows and compares body, caption and
// colour; the other covers the two ways in which no preview appears, an empty result and a refused
// query. From 15 March to this day is 14 days, from 27 February 30, as February 2026 has 28 days.
const QDate kUwvStatusDay(2026, 3, 29);

using UwvTrajectStatusRepTest = UwvRepTest;

TEST_F(UwvTrajectStatusRepTest, EachVariantListsItsWaitingTrajectoriesAndMarksAnOverrunOfOneDayMore) {
    // One insert serves every variant, so a row must fit its own variant and stay out of the other
    // three. Bos's adjustment sent on 1 March, for example, lies within variant 2's period but is
    // already decided, so it may turn up under variant 3 only. The date 2000-01-01 stands for not
    // filled in: Bos's intake line has no acquaintance date.
    CustomerExec(
        "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Active, pUWV) values (1, 'Aarts', 'R1', 1, 1, 1),"
        " (2, 'Bos', 'R2', 1, 1, 1), (3, 'Claes', 'R3', 1, 1, 0), (4, 'Dekker', 'R4', 3, 1, 1);"
        "insert into uwv (Client_Id, Status, Verantw1_Id) values (1, 3, 5), (2, 3, 0), (3, 3, 5), (4, 3, 5);"
        "insert into uwvtraject (Client_Id, Status, InTake, Opdracht, Beschikking, Bijstelling, BijstelBeschikking, BijstelFact,"
        " IntakeDate, KennisMaking, ReintegratieDate, BijstelDate, BijstelStartDate, BegeleidingsUren) values"
        // Intake exactly 14 days ago, and 15 (without an acquaintance date); rejected; no UWV client; another region.
        " (1, 0, 1, 0, 0, 0, 0, 0, '2026-03-15', '2026-03-20', '2000-01-01', '2000-01-01', '2000-01-01', 0),"
        " (2, 0, 1, 0, 0, 0, 0, 0, '2026-03-14', '2000-01-01', '2000-01-01', '2000-01-01', '2000-01-01', 0),"
        " (1, 2, 1, 0, 0, 0, 0, 0, '2026-03-14', '2000-01-01', '2000-01-01', '2000-01-01', '2000-01-01', 0),"
        " (3, 0, 1, 0, 0, 0, 0, 0, '2026-03-14', '2000-01-01', '2000-01-01', '2000-01-01', '2000-01-01', 0),"
        " (4, 0, 1, 0, 0, 0, 0, 0, '2026-03-14', '2000-01-01', '2000-01-01', '2000-01-01', '2000-01-01', 0),"
        // Assignments: the plan 30 and 31 days ago (28 February of a common year).
        " (1, 1, 1, 1, 0, 0, 0, 0, '2026-01-05', '2000-01-01', '2026-02-27', '2000-01-01', '2000-01-01', 0),"
        " (2, 1, 1, 1, 0, 0, 0, 0, '2026-01-05', '2000-01-01', '2026-02-26', '2000-01-01', '2000-01-01', 0),"
        // Adjustments: sent 22 days ago; a decided one without its invoice.
        " (1, 3, 1, 1, 1, 1, 0, 0, '2026-01-05', '2000-01-01', '2026-01-10', '2026-03-07', '2000-01-01', 0),"
        " (2, 3, 1, 1, 1, 1, 1, 0, '2026-01-05', '2000-01-01', '2026-01-10', '2026-03-01', '2026-03-16', 1234.56)");
    struct Case {
        int variant;
        QDate van, tot;
        QStringList body;
        QStringList captions;  // the second caption line
        // Cell text with the colour it must print in; empty for variant 3, which has no day count.
        QList<QPair<QString, QColor>> colours;
    };
    // Each overrun case sits on the limit or just past it: 14 days of 14 is black and 15 red, 30
    // of 30 black and 31 red. For the adjustment, 7 March plus 21 days gives 28 March, so on the
    // 29th day 22 is red.
    const Case cases[] = {
        {0, {2026, 3, 1}, {2026, 3, 31},
         {"Aarts, R1 | Jan de Vries | 15-03-2026 | 20-03-2026 | 14", "Bos, R2 | 14-03-2026 | 15"},
         {"datum | datum | (14 dagen)"}, {{"14", QColor(Qt::black)}, {"15", QColor(255, 0, 0)}}},
        {1, {2026, 2, 1}, {2026, 2, 28},
         {"Aarts, R1 | Jan de Vries | 27-02-2026 | 29-03-2026 | 30", "Bos, R2 | 26-02-2026 | 28-03-2026 | 31"},
         {"datum | (na 30 dagen) | (na 30 dagen)"}, {{"30", QColor(Qt::black)}, {"31", QColor(255, 0, 0)}}},
        {2, {2026, 3, 1}, {2026, 3, 31}, {"Aarts, R1 | Jan de Vries | 07-03-2026 | 28-03-2026 | 22"},
         {"verstuurd | (na 21 dagen) | (na 21 dagen)"}, {{"22", QColor(255, 0, 0)}}},
        {3, {2026, 3, 1}, {2026, 3, 31}, {"Bos, R2 | 16-03-2026 | 1.234,6"}, {"datum | uren"}, {}},
    };
    // Bos has no first responsible, so a selection of the user's own clients would not cover him.
    SetRights({55});  // all UWV clients
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        TFUWVTrajectStatusRep rep;
        // Set before Prepare, since the expected counts run up to this day.
        rep.Today = kUwvStatusDay;
        ASSERT_EQ(rep.Prepare(c.variant, 3, c.van, c.tot), repform::TFRepForm::Outcome::Show);
        const QString dump = Dump(rep);
        QStringList body, captions;
        for (const QString& l : dump.split('\n')) {
            if (l.startsWith("Aarts") || l.startsWith("Bos")) body << l;
            if (l.startsWith("datum") || l.startsWith("verstuurd")) captions << l;
        }
        EXPECT_EQ(body, c.body) << dump.toStdString();
        EXPECT_EQ(captions, c.captions) << dump.toStdString();
        // The list must hold exactly one colour, so a count that is missing or printed twice fails
        // too.
        for (const auto& [text, colour] : c.colours) EXPECT_EQ(ColorsOf(rep, text), QList<QColor>{colour}) << text.toStdString();
    }
}

// The fixture leaves uwvtraject empty, so the first print finds nothing, which is told as
// information and is not a failure.
TEST_F(UwvTrajectStatusRepTest, NothingWaitingShowsNoPreviewAndARefusedQueryIsLoggedAndTold) {
    ui::ModalDriver driver;
    messages->Expect(ui::MessageKind::Information, TFUWVTrajectStatusRep::NoRows(), ui::mrOk);
    TFUWVTrajectStatusRep none;
    none.PrintKennismaking(0, QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_FALSE(none.Shown());
    EXPECT_FALSE(none.Failed());
    CustomerExec("rename table uwvtraject to uwvtraject_weg_test");
    // The table would have no rows either way, so the error message shows that a refused query is
    // not taken for an empty result.
    messages->Expect(ui::MessageKind::Error, repform::TFRepForm::NotMade(), ui::mrOk);
    TFUWVTrajectStatusRep rep;
    rep.PrintBijstelFact(0, QDate(2026, 3, 1), QDate(2026, 3, 31));
    CustomerExec("rename table uwvtraject_weg_test to uwvtraject");
    EXPECT_FALSE(rep.Shown());
    EXPECT_TRUE(rep.Failed());
    // The driver was created before both prints, so zero covers the two of them.
    EXPECT_EQ(driver.Shown(), 0);
    // The log names the operation Print, although PrintBijstelFact was called.
    EXPECT_TRUE(Logged("1|<TFUWVTrajectStatusRep.Print>: ")) << LogRows().join('\n').toStdString();
}

}  // namespace
