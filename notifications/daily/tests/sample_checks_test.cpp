// Tests of the daily run's monthly sample of care and UWV dossiers.
#include "notifications/daily/tests/daily_checks_fixture.h"

namespace {

using namespace dailychecks;

// The fixture turns the client tables into a small, known set of care dossiers, so each test can
// name exactly which clients a sample may pick. The sample date in syspar controls the flow: a run
// draws when that date is due, writes notes and moves the date to the next month.
class SampleChecksTest : public DailyChecksTest {
protected:
    void SetUp() override {
        DailyChecksTest::SetUp();
        // Client 301 is only updated here, so the base SetUp has to run first and supply it.
        // Status 3 makes a candidate, and status 1 does so with Herindicatie 1, as for 302.
        CustomerExec("delete from zin; delete from omd; delete from pgb; delete from uwv;"
                     "update clienten set pZin = 0, pOMD = 0, pPGB = 0, pUWV = 0;"
                     "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pZin) values"
                     " (302, 'Bakker', 'Bram', 1, 1), (303, 'Smit', 'Sara', 1, 1), (304, 'Kok', 'Ilse', 1, 1);"
                     "update clienten set pZin = 1 where Ident = 301;"
                     "insert into zin (Client_Id, Status, Herindicatie) values (301, 3, 0), (302, 1, 1), (303, 3, 0), (304, 1, 0)");
    }
    // The seed is planted from the step hook when CheckClient is reached. It has to be in place
    // before the draw, or equal seeds would not give equal samples.
    RunOutcome RunSeeded(const QString& day, quint32 seed) {
        return RunOn(day, [seed](TNotesThread& t, const QString& step) {
            if (step == "CheckClient") t.SeedSample(seed);
        });
    }
};

TEST_F(SampleChecksTest, ThreeCandidatesGiveAtMostThreeDistinctClientsOncePerMonth) {
    // 304 is in request without a re-indication: no candidate.
    for (quint32 seed : {1u, 7u, 42u, 2026u}) {
        SCOPED_TRACE(seed);
        ClearOutput();
        // The previous pass left this date at 2026-04-01, so without the reset no sample would be
        // due.
        CustomerExec("update syspar set CheckZorgDate = '2026-03-01'");
        ASSERT_EQ(RunSeeded("2026-03-29", seed), RunOutcome::Completed);
        const int n = NotesOf(31);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 3);
        EXPECT_EQ(Count("notes", "OwnerId = 5 and Cat = 31 and ClientId not in (301, 302, 303)"), 0);
        EXPECT_EQ(Value("select count(distinct ClientId) from notes where OwnerId = 5 and Cat = 31"), QString::number(n));
        EXPECT_EQ(Value("select cast(CheckZorgDate as date) from syspar"), "2026-04-01");
        // The same seed draws the same sample.
        const QString drawn = Value("select group_concat(ClientId order by ClientId) from notes where Cat = 31 and OwnerId = 5");
        ClearOutput();
        CustomerExec("update syspar set CheckZorgDate = '2026-03-01'");
        ASSERT_EQ(RunSeeded("2026-03-29", seed), RunOutcome::Completed);
        EXPECT_EQ(Value("select group_concat(ClientId order by ClientId) from notes where Cat = 31 and OwnerId = 5"), drawn);
        // Later the same month: no new sample.
        const QString first = Totals();
        // Another seed is passed, so unchanged totals show that the date blocked the draw, not
        // that the same clients were drawn again.
        ASSERT_EQ(RunSeeded("2026-03-31", seed + 1), RunOutcome::Completed);
        EXPECT_EQ(Totals(), first);
    }
    EXPECT_EQ(Value("select Beschrijving from notes where OwnerId = 5 and Cat = 31 order by Ident limit 1")
                  .startsWith("Steekproef OZL-dossiers: van client "),
              true);
}

TEST_F(SampleChecksTest, WithoutUwvDossiersTheUwvSampleIsTriedAgainTheNextDay) {
    CustomerExec("update syspar set CheckUWVDate = '2026-03-01'");
    ASSERT_EQ(RunOn("2026-03-29"), RunOutcome::Completed);
    EXPECT_EQ(Value("select cast(CheckUWVDate as date) from syspar"), "2026-03-01");
    // Two dossiers of one client still give a single note. With one candidate client the outcome
    // is fixed, so no seed is needed.
    CustomerExec("update clienten set pUWV = 1 where Ident = 301;"
                 "insert into uwvtraject (Client_Id, Status, Beschikking) values (301, 3, 1), (301, 3, 1)");
    ASSERT_EQ(RunOn("2026-03-30"), RunOutcome::Completed);
    EXPECT_EQ(Value("select cast(CheckUWVDate as date) from syspar"), "2026-04-01");
    EXPECT_EQ(NoteOf(66, 301), "Steekproef UWV-dossiers: van client Vera de Visser");
    EXPECT_EQ(NotesOf(66), 1);
}

TEST_F(SampleChecksTest, ASampleDateThatCannotBeWrittenKeepsTheSampleForTheNextRun) {
    // The null-safe comparison refuses only updates that change CheckZorgDate; other writes to
    // syspar pass.
    CustomerExec("update syspar set CheckZorgDate = '2026-03-01';"
                 "create trigger syspar_refuse before update on syspar for each row "
                 "begin if not (new.CheckZorgDate <=> old.CheckZorgDate) then "
                 "signal sqlstate '45000' set message_text = 'settings locked'; end if; end");
    // A failed ASSERT returns early, and the destructor then still removes the trigger, which
    // would otherwise block later tests.
    struct Drop {
        ~Drop() { coretest::Databases::Get().customer->Exec("drop trigger if exists syspar_refuse"); }
    } drop;
    ASSERT_EQ(RunSeeded("2026-03-29", 7), RunOutcome::Completed);
    EXPECT_TRUE(Syslog().contains("<TNotesThread.CheckZorgDossiers>: ")) << Syslog().toStdString();
    // The notes went with the date.
    EXPECT_EQ(NotesOf(31), 0);
    CustomerExec("drop trigger syspar_refuse");
    ASSERT_EQ(RunSeeded("2026-03-29 09:00:00", 7), RunOutcome::Completed);
    EXPECT_GE(NotesOf(31), 1);
    EXPECT_EQ(Value("select cast(CheckZorgDate as date) from syspar"), "2026-04-01");
}

}  // namespace
