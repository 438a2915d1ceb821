// The registration page on MariaDB: status moves when the page is left, the date rules, the
// rescheduling of dossier tasks, and store and clear into the client history.
#include "indications/registration/tests/registration_fixture.h"

#include "indications/registration/fr_aanmelden.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace regtest;
using coretest::Count;

// Drives the registration page as a user would and checks what it leaves in the database. A test
// stores starting values with SQL where it needs them, opens the page with Start for client 1 and
// a product, works its controls and calls Stop. After that the service table, the notes and the
// client history are read back. Answers to message boxes are queued with messages->Expect before
// the click that raises them. Products 0 and 6 live in the zin and omd tables; product 2 falls
// through to job.
const char* Table(int product) { return product == 0 ? "zin" : product == 6 ? "omd" : "job"; }

class AanmeldenTest : public RegistrationTest {
protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        page = std::make_unique<TFrAanmelden>();
        page->Init();
    }
    void TearDown() override {
        page.reset();
        RegistrationTest::TearDown();
    }
    // Ordering by Ident lists the categories in the order they were written, so "64,65" also
    // proves that 64 came first.
    QString Notes() const {
        return Value("select group_concat(Cat order by Ident separator ',') from notes where ClientId = 1");
    }
    std::unique_ptr<TFrAanmelden> page;
};

// The click flags toggle a box, so their effect depends on the stored values: status 5 opens with
// the waiting list checked, and a click then takes the client off it.
struct LeaveCase {
    const char* name;
    int product;
    int status;             // stored before
    int geenMelding;        // GeenMeldingProces stored before
    bool clickWachtlijst;   // toggles "Wachtlijst"
    bool clickGeenMelding;  // toggles "Meldingsproces niet aan de orde" afterwards
    int statusAfter;
    const char* notes;      // the notification categories written, in order
    int historyLines;
    int geenMeldingAfter;
};

// The new status depends on the old one and on the choice about the reporting process. From status
// 5 with choice 1, unchecking the waiting list gives status 1, and unchecking the choice as well
// gives 0. Product 2 needs no click: status 0 with a stored choice of 1 becomes 1 on leaving.
TEST_F(AanmeldenTest, LeavingThePageMovesTheStatusOnce) {
    const LeaveCase cases[] = {
        {"OZL onto the waiting list", 0, 3, 0, true, false, 5, "46", 1, 0},
        {"OMD onto the waiting list", 6, 3, 0, true, false, 5, "58", 1, 0},
        {"off the list, no reporting process", 0, 5, 1, true, false, 1, "64,65", 2, 1},
        {"off the list into the reporting process", 6, 5, 1, true, true, 0, "110", 1, 0},
        {"job coaching keeps its stored choice", 2, 0, 1, false, false, 1, "112", 1, 1},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The update needs no where clause, as the fixture leaves one row in each service table.
        // Emptying notes and history makes the counts below belong to this case alone.
        CustomerExec(QString("delete from notes; delete from clienthistory; update %1 set Status = %2, GeenMeldingProces = %3")
                         .arg(Table(c.product))
                         .arg(c.status)
                         .arg(c.geenMelding));
        page->Start(1, c.product);
        if (c.clickWachtlijst) page->cbWachtlijst->click();
        if (c.clickGeenMelding) page->cbGeenMeldingproces->click();
        page->Stop();
        EXPECT_EQ(Row(Table(c.product), "Status, GeenMeldingProces"), QString("%1|%2").arg(c.statusAfter).arg(c.geenMeldingAfter));
        EXPECT_EQ(Notes(), QString::fromLatin1(c.notes));
        EXPECT_EQ(Count("clienthistory", "Client_Id = 1 and Cat = 100"), c.historyLines);
        // Leaving again without a change writes nothing more.
        page->Start(1, c.product);
        // After the job case the stored choice is still 1 and only the status differs, now 1
        // instead of 0. This round shows that a status already moved is left alone.
        page->Stop();
        EXPECT_EQ(Row(Table(c.product), "Status"), QString::number(c.statusAfter));
        EXPECT_EQ(Notes(), QString::fromLatin1(c.notes));
    }
    // These texts come from the job case, which must stay last: each round empties both tables, so
    // only its lines remain here.
    EXPECT_EQ(Value("select Beschrijving from notes where Cat = 112"),
              "Status wijziging: De JOB-client status van Jansen, van, Jan is van \"Intake\" naar \"In Aanvraag\" gezet "
              "omdat het Meldingsproces niet aan de orde is.");
    EXPECT_EQ(Value("select Omschrijving from clienthistory"), "De JOB-status is op \"In Aanvraag\" gezet.");
}

// The page is not shown in this test, so isVisible would be false for its controls; isHidden tells
// which ones the page itself hid. A hidden box can still be checked, as the one for the reporting
// process is.
TEST_F(AanmeldenTest, ControlsFollowProductAndRight) {
    CustomerExec("update zin set Status = 5");
    page->Start(1, 0);
    EXPECT_TRUE(page->cbWachtlijst->isChecked());
    EXPECT_TRUE(page->cbGeenMeldingproces->isChecked());
    EXPECT_TRUE(page->cbGeenMeldingproces->isHidden());
    EXPECT_TRUE(page->gbMelding->isHidden());
    // Without its dialog the commitment and the youth-help button stay hidden.
    EXPECT_TRUE(page->PToezegging->isHidden());
    EXPECT_TRUE(page->BJeugd->isHidden());
    page->Stop();

    page->Start(1, 2);
    EXPECT_TRUE(page->gbMelding->isHidden());
    EXPECT_TRUE(page->PJeugd->isHidden());
    EXPECT_TRUE(page->cbInPP->isHidden());
    EXPECT_TRUE(page->cbWachtlijst->isHidden());
    page->Stop();

    // The fixture grants right 17. It is withdrawn before a second page is built, so nothing read
    // under the old rights can linger.
    ASSERT_NO_FATAL_FAILURE(Rights({}));
    TFrAanmelden other;
    other.Init();
    other.Start(1, 0);
    EXPECT_FALSE(other.cbWachtlijst->isEnabled());
    // Qt ignores click() on a disabled button, so the stored 5 has to survive Stop.
    other.cbWachtlijst->click();
    other.Stop();
    EXPECT_EQ(Row("zin", "Status"), "5");
}

TEST_F(AanmeldenTest, DatesOfTheReportingProcess) {
    // The button: 42 days after the first contact, then 14 more.
    page->Start(1, 0);
    page->eQirDate->ChooseDate(QDate(2026, 3, 1));
    page->SBCalcDate->click();
    page->Stop();
    // March has 31 days, so 1 March plus 42 days is 12 April, and 14 more give 26 April.
    EXPECT_EQ(Row("zin", "QirDate, EndDateOnderz, BeginDateInd"), "2026-03-01|2026-04-12|2026-04-26");

    struct Case {
        const char* end;
        const char* begin;
        const char* beginAfter;
    } cases[] = {
        {"2026-04-12", "2000-01-01", "2026-04-26"},  // empty: follows the investigation period
        {"2026-04-12", "2026-05-04", "2026-05-04"},  // entered by the user: kept
        {"2000-01-01", "2000-01-01", "2000-01-01"},  // no investigation period: stays empty
    };
    // 2000-01-01 stands for an empty date in these columns. No button is pressed: opening and
    // leaving the page fills an empty start date with 12 April plus 14 days, while a date already
    // there wins.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.begin);
        CustomerExec(QString("update zin set EndDateOnderz = '%1', BeginDateInd = '%2'").arg(c.end, c.begin));
        page->Start(1, 0);
        page->Stop();
        EXPECT_EQ(Row("zin", "BeginDateInd"), c.beginAfter);
    }
}

TEST_F(AanmeldenTest, AChangedRegistrationDateReschedulesTheDossierTasks) {
    QList<QPair<int, int>> calls;
    TFrAanmelden::UpdateTasks = [&calls](int client, int product) { calls << qMakePair(client, product); };
    CustomerExec("update omd set amDatum = '2026-02-01'");
    // Leaving with the stored date untouched must not call the hook; the change from 1 to 3
    // February calls it once.
    page->Start(1, 6);
    page->Stop();
    EXPECT_TRUE(calls.isEmpty());
    page->Start(1, 6);
    page->eDatum->ChooseDate(QDate(2026, 2, 3));
    page->Stop();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], qMakePair(1, 6));
    EXPECT_EQ(Row("omd", "amDatum"), "2026-02-03");
}

// The remark is compared whole, so the order of its parts and the carriage returns between them
// count. An empty field drops its label too: the first case has no Instantie or Telefoon line.
TEST_F(AanmeldenTest, StoreAndClearKeepsTheRegistrationInTheHistory) {
    struct Case {
        const char* name;
        const char* values;
        const char* remark;
    } cases[] = {
        {"nothing optional", "amDatum = '2026-03-01', amNote = 'Let op! Moeder''s wens', GeenMeldingProces = 1",
         "Aanmelddatum: 01-03-2026.\rReden van aanmelden: \rLet op! Moeder's wens\r\rMeldingproces: Meldingproces is niet "
         "aan de orde."},
        {"every part", "amDatum = '2026-03-01', amInstantie = 'Wijkteam', amContactPers = 'Anouk', amFunctie = 'Coach',"
                       " amTel = '030-1', amEmail = 'a@example.nl', amNote = 'Schulden', GeenMeldingProces = 0,"
                       " Main_Opdr_Id = 3, QirDate = '2026-03-02', AanmeldCP = 'Mark', WijzeMelding = 'Tel',"
                       " WMODate = '2026-03-10', WMOTijd = '10:30', WMOPlaats = 'Stadhuis', WMOConsulent = 'Mark de Wit'",
         "Aanmelddatum: 01-03-2026.\rInstantie: Wijkteam.\rContactpersoon: Anouk.\rFunctie: Coach.\rTelefoon: 030-1.\r"
         "e-Mail: a@example.nl.\rReden van aanmelden: \rSchulden\r\rMeldingproces\rOpdrachtgever: Amersfoort\r"
         "Datum eeste contact: 02-03-2026\rNaam contactpersoon: Mark\rWijze van melding: Tel\r"
         "Datum gesprek WMO-consulent: 10-03-2026, Tijd: 10:30\rPlaats gesprek WMO-consulent: Stadhuis\r"
         "Naam WMO-consulent: Mark de Wit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec(QString("delete from clienthistory; update zin set %1").arg(QLatin1String(c.values)));
        page->Start(1, 0);
        // 6 answers Yes and 7 answers No, the Windows button ids.
        messages->Expect("De aanmeldgegevens verwijderen en in de cliënt-historie opslaan, om een nieuwe aanmelding aan te "
                         "maken?",
                         6);
        page->BSave->click();
        page->Stop();
        EXPECT_EQ(Value("select concat_ws('|', Omschrijving, Cat, Datum = curdate()) from clienthistory"),
                  "Aanvraaggegevens opgeslagen en gewist|0|1");
        EXPECT_EQ(Value("select Opmerking from clienthistory"), QString::fromUtf8(c.remark));
        // Dates return to the empty marker and the time to midnight, but the status keeps the 3
        // that the fixture stored.
        EXPECT_EQ(Row("zin", "amDatum, amInstantie, amNote, QirDate, WMOTijd, WMOConsulent, Status"),
                  "2000-01-01|||2000-01-01|00:00:00||3");
    }
    // Declined: nothing is written or cleared.
    CustomerExec("delete from clienthistory; update zin set amInstantie = 'Blijft'");
    page->Start(1, 0);
    messages->Expect("De aanmeldgegevens verwijderen en in de cliënt-historie opslaan, om een nieuwe aanmelding aan te maken?", 7);
    page->BSave->click();
    page->Stop();
    EXPECT_EQ(Count("clienthistory"), 0);
    EXPECT_EQ(Row("zin", "amInstantie"), "Blijft");
}

TEST_F(AanmeldenTest, YouthHelpGoesThroughItsDialog) {
    bool accept = false;
    int calls = 0;
    // This dialog writes to the row even when it returns false, so the cancelled call shows that
    // the radio button follows the return value.
    TFrAanmelden::EditJeugdhulp = [&](db::Dataset& row) {
        ++calls;
        row.FieldByName("amCrisis").SetAsInteger(1);
        return accept;
    };
    page->Start(1, 0);
    EXPECT_FALSE(page->BJeugd->isHidden());
    page->rbJeugdMouseDown();  // cancelled
    EXPECT_TRUE(page->rbJeugdNee->isChecked());
    accept = true;
    page->rbJeugdMouseDown();
    EXPECT_TRUE(page->rbJeugd->isChecked());
    page->rbJeugdMouseDown();  // already chosen: no dialog
    EXPECT_EQ(calls, 2);
    page->Stop();
    EXPECT_EQ(Row("zin", "amJeugd, amCrisis"), "1|1");
}

}  // namespace
