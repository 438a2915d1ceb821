// Tests of job coaching on MariaDB: who may see the dossier, the main commissioner written when
// it is left, the first and follow-on trajectories, the delete with its hours, the relink of the
// hours when the trajectory dialog closes, right 27 and the re-indication.
#include "trajectories/jobcoaching/edit_job_traject.h"
#include "trajectories/jobcoaching/fr_job_dienst.h"
#include "trajectories/jobcoaching/fr_job_trajecten.h"
#include "trajectories/jobcoaching/job_rules.h"

#include "core/tests/core_db_fixture.h"

#include "clients/lists/dienst_lijst.h"
#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "hours/fr_logboek.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"
#include "startup/dossier_registrations.h"

#include <QMenu>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Gives yyyy-MM-dd, the form in which MariaDB reads a date literal.
QString JobIso(const QDate& d) { return d.toString(Qt::ISODate); }

// The tests drive the real pages and dialogs and then read the tables back. Client 501 lives in
// region 1, has employee 11 as first responsible and commissioner 31 as main commissioner; the
// tests start from those values.
class JobCoachingTest : public coretest::CoreDbTest {
protected:
    static constexpr int Client = 501;

    void SetUp() override {
        CoreDbTest::SetUp();
        startup::RegisterDossierContributions();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The tables are emptied first, so counts over a whole table hold. Employees 7 and 11
        // share group 50, which covers region 1, and only 11 is the responsible on job row 80.
        // That makes 7 the user whose access depends on rights alone.
        CustomerExec(
            "delete from job; delete from indhistory; delete from clienthistory; delete from clienten;"
            " delete from medewerkers; delete from groep_regios; delete from opdrachtgevers; delete from logboek;"
            " delete from lastclient; delete from syslog;"
            "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, Active, pJob) values"
            " (501, 'Kees', 'Klant', 1, 1, 1);"
            "insert into groep_regios (Groep_Id, Regio_Id) values (50, 1);"
            "insert into medewerkers (Ident, Naam, Roepnaam, Groep_Id, Active) values (7, 'Test', 'Piet', 50, 1),"
            " (11, 'Aalders', 'Anna', 50, 1);"
            "insert into job (Ident, Client_Id, Status, Verantw1_Id, Main_Opdr_Id) values (80, 501, 0, 11, 31);"
            "insert into opdrachtgevers (Ident, Naam, Active) values (31, 'Gemeente Zwolle', 1), (32, 'Gemeente Assen', 1);");
        // A fatal failure inside a helper returns from that helper only. This wrapper also stops
        // SetUp, which would otherwise go on to use settings and user data without a connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        // The default user is the first responsible, so tests that open the dossier get in without
        // any extra right.
        FUser->UserData.Ident = 11;
        FUser->UserData.LongName = "Anna Aalders";
        FUser->UserData.RegioId = 0;
        FUser->UserData.TeamId = 0;
        Rights({});
    }
    void TearDown() override {
        // The dialog is a global that a test may have created. It is deleted and reset to null
        // before the base class tears down what it works on, so the next test does not meet a
        // dangling pointer.
        delete FEditJobTraject;
        FEditJobTraject = nullptr;
        CoreDbTest::TearDown();
    }

    // Replaces the user's role query by a union of literals: Rights({27}) runs "select 40 as
    // Rechten_Id union select 27". The first select names the column and keeps the statement valid
    // when the list is empty.
    void Rights(std::initializer_list<int> rights) {
        QStringList parts{"select 40 as Rechten_Id"};
        for (int r : rights) parts << QString("select %1").arg(r);
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        FData->SetSQL(*FUser->QRolRecht, parts.join(" union "));
    }
    // Writes the row straight into the table, past the rules under test, and returns its key as
    // the highest Ident. The hours are 7:20 as a decimal, 7.333333, so tests can see whether
    // minutes survive a copy.
    int Traject(const QDate& begin, const QDate& end, int opdr, int deleted = 0) {
        CustomerExec(QString("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, Opdr_Id, Deleted, BudgetUren,"
                             " UurTarief, ProdCode, Ondersteuning, Bandbreedte) values (501, 2, '%1', '%2', %3, %4,"
                             " 7.333333, 33.33, '44A01', 'Job', '---')")
                         .arg(JobIso(begin), JobIso(end))
                         .arg(opdr)
                         .arg(deleted));
        return CustomerValue("select max(Ident) from indhistory").toInt();
    }
    static QString Value(const QString& sql) { return CustomerValue(sql); }
};

// Opens the dossier once for each combination of user, rights, region and client, and checks the
// result of Start, the callback and the page shown together.
TEST_F(JobCoachingTest, AccessDecisionForJobCoaching) {
    const QString refused = "Deze informatie is vertrouwelijk. De 1st verantwoordelijke is Anna Aalders.";
    // An empty notice in a refused case stands for the standard text that names the first
    // responsible; regio is the region the user works in, to be compared with the client's region
    // 1.
    struct Case {
        const char* name;
        int user;
        QList<int> rights;
        int regio;
        int client;
        bool access;
        const char* notice;
    } cases[] = {
        {"the first responsible", 11, {}, 0, Client, true, ""},
        {"right 53: every job-coaching client", 7, {53}, 2, Client, true, ""},
        {"right 67 in the client's region", 7, {67}, 1, Client, true, ""},
        {"right 67 in another region", 7, {67}, 2, Client, false, ""},
        {"right 54 is another service's", 7, {54}, 0, Client, false, ""},
        {"no relation", 7, {}, 0, Client, false, ""},
        {"a client that is gone", 11, {53}, 0, 999, false, "Cliënt gegevens niet gevonden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FUser->UserData.Ident = c.user;
        FUser->UserData.RegioId = c.regio;
        // Binds the query to the connection and clears what the previous case left. Rights takes
        // an initializer list, which cannot be built from the case's QList, so the extra rights
        // are joined by hand below.
        Rights({});
        if (!c.rights.isEmpty()) {
            QStringList parts{"select 40 as Rechten_Id"};
            for (int r : c.rights) parts << QString("select %1").arg(r);
            FData->SetSQL(*FUser->QRolRecht, parts.join(" union "));
        }
        TFrJobDienst dienst;
        QList<bool> functies;
        // The callback's values are collected in a list and the last one is compared, so the test
        // does not depend on how often Start reports. last() needs at least one entry, so a Start
        // that never reports would break here.
        dienst.Init([] {}, [&functies](bool on) { functies << on; });
        EXPECT_EQ(dienst.Start(c.client), c.access);
        EXPECT_EQ(functies.last(), c.access);
        if (c.access) {
            EXPECT_EQ(dienst.ActivePage(), dienst.TabLogging) << "a user with access starts on the hours";
            // An assertion, because a missing hours frame means that the page was not built
            // although access was given.
            ASSERT_NE(dienst.FrLogboek1, nullptr);
        } else {
            EXPECT_EQ(dienst.ActivePage(), dienst.TabVertrouwelijk);
            // The client that is gone has its own notice; the other refusals must name Anna
            // Aalders, who is the responsible on the job row and not the user of those cases.
            EXPECT_EQ(dienst.LVertrouwelijk->text(), *c.notice ? QString::fromUtf8(c.notice) : refused);
        }
        // Stopped in the refused cases as well, so each dossier is closed before the next case
        // changes the user.
        dienst.Stop();
    }
}

// The order is read from the tooltips of the visible tabs, so a hidden tab neither counts nor
// shifts the list.
TEST_F(JobCoachingTest, PagesInTheirOrder) {
    TFrJobDienst dienst;
    dienst.Init([] {}, [](bool) {});
    ASSERT_TRUE(dienst.Start(Client));
    QStringList hints;
    for (int i = 0; i < dienst.pcDienst->count(); ++i)
        if (dienst.pcDienst->isTabVisible(i)) hints << dienst.pcDienst->tabToolTip(i);
    EXPECT_EQ(hints, (QStringList{"Verantwoordelijke", "Aanmelding/Intake", "Trajecten", "Opdracht", "Urenregistratie", "Uitzorg",
                                  "Documenten", "Werkgever", "Incidenten"}));
    // These frames must exist once Start has returned, although the dossier opens on another page.
    EXPECT_NE(dienst.FrJobTrajecten1, nullptr);
    EXPECT_NE(dienst.FrAanmelden1, nullptr);
    EXPECT_NE(dienst.FrUitzorg1, nullptr);
    dienst.Stop();

    // The services tab's job-coaching list opens the same dossier.
    const dienstlijst::TDienstLijst* list = dienstlijst::ForProduct(2);
    // An assertion, since the next step calls through this pointer.
    ASSERT_NE(list, nullptr);
    QWidget host;
    // The cast yields null for any other widget class, so this checks the type the list creates
    // and not merely that it creates something.
    EXPECT_NE(dynamic_cast<TFrJobDienst*>(list->Member(&host)), nullptr);
}

// Each case opens and leaves the dossier without touching a field, so a change in Main_Opdr_Id
// comes from leaving alone.
TEST_F(JobCoachingTest, LeavingWritesTheCommissionerOfTheLatestLiveTrajectory) {
    const QDate today = QDate::currentDate();
    struct Case {
        const char* name;
        // The start is set 84 days before the end. In the third case the row with the earlier end
        // is inserted last and has the higher Ident, so choosing by key would give 31 where the
        // end date gives 32.
        QList<std::tuple<int, int, int>> trajects;  // (days from today of the end, commissioner, deleted)
        int mainAfter;
    } cases[] = {
        {"the latest end date wins", {{-30, 31, 0}, {40, 32, 0}}, 32},
        {"a deleted newest row is skipped", {{-30, 32, 0}, {90, 31, 1}}, 32},
        {"an older begin later does not count", {{120, 32, 0}, {60, 31, 0}}, 32},
        {"the latest has no commissioner: unchanged", {{-30, 32, 0}, {40, 0, 0}}, 31},
        {"no trajectory: unchanged", {}, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The main commissioner goes back to 31 before each case. The cases that expect a write
        // expect 32, so a write that did not happen cannot pass for a right one.
        CustomerExec("delete from indhistory; update job set Main_Opdr_Id = 31 where Client_Id = 501");
        for (const auto& [days, opdr, deleted] : c.trajects) Traject(today.addDays(days - 84), today.addDays(days), opdr, deleted);
        TFrJobDienst dienst;
        dienst.Init([] {}, [](bool) {});
        ASSERT_TRUE(dienst.Start(Client));
        dienst.Stop();
        EXPECT_EQ(Value("select Main_Opdr_Id from job where Client_Id = 501").toInt(), c.mainAfter);
    }
}

// The first part starts from a client without trajectories, the second from two live rows and a
// deleted one, to tell adding from copying.
TEST_F(JobCoachingTest, FirstAndFollowOnTrajectories) {
    Rights({27});
    TFrJobTrajecten page;
    page.Init();
    page.Start(Client, "Kees Klant");
    ui::ModalDriver driver;
    // The expectation is set before the click because the dialog is modal: the click does not
    // return until the dialog has been closed, which this lambda does.
    driver.ExpectForm<TFEditJobTraject>([](TFEditJobTraject& w) { w.BSluiten->click(); });
    page.TrajectToevoegenClick();
    EXPECT_EQ(driver.Shown(), 1) << "the dialog opens on the new trajectory";
    const QDate today = QDate::currentDate();
    // An assertion, because the field checks that follow read the current row.
    ASSERT_EQ(page.QIndHist->RecordCount(), 1) << "closing the dialog keeps the trajectory";
    EXPECT_EQ(page.QIndHist->FieldByName("BeginDate").AsDate(), today);
    EXPECT_EQ(page.QIndHist->FieldByName("EndDate").AsDate(), today.addDays(84));
    // There is no earlier trajectory to take a commissioner from, so 31 comes from Main_Opdr_Id on
    // the job row.
    EXPECT_EQ(page.QIndHist->FieldByName("Opdr_Id").AsInteger(), 31) << "the main commissioner";
    EXPECT_EQ(page.QIndHist->FieldByName("Ondersteuning").AsString(), "Job");
    EXPECT_EQ(page.QIndHist->FieldByName("Bandbreedte").AsString(), "---");
    EXPECT_EQ(page.QIndHist->FieldByName("Naam").AsString(), "Gemeente Zwolle");
    page.Stop();

    // Add continues the latest, copy the selected one; a follow-on of 31-01-2025 runs 01-02 to 26-04.
    CustomerExec("delete from indhistory");
    const int older = Traject(QDate(2024, 11, 8), QDate(2025, 1, 31), 32);
    // This source runs 91 days and not 84. The follow-on must still end on 24-11-2025, 84 days
    // after 01-09-2025, which shows that the length is not taken from the source.
    const int latest = Traject(QDate(2025, 6, 1), QDate(2025, 8, 31), 31);
    Traject(QDate(2026, 1, 1), QDate(2026, 3, 1), 31, 1);  // deleted: never continued
    page.Start(Client, "Kees Klant");
    ASSERT_EQ(page.QIndHist->RecordCount(), 2);
    // The older row is selected on purpose: adding has to ignore the selection.
    ASSERT_TRUE(page.QIndHist->Locate("Ident", older));
    driver.ExpectForm<TFEditJobTraject>([](TFEditJobTraject& w) { w.BSluiten->click(); });
    page.TrajectToevoegenClick();
    EXPECT_EQ(Value(QString("select count(*) from indhistory where BeginDate = '2025-09-01' and EndDate = '2025-11-24' "
                            "and Opdr_Id = 31"))
                  .toInt(),
              1)
        << "add continues the latest, not the selected";
    // Selected again, because copying starts from the current row and adding may have moved it.
    ASSERT_TRUE(page.QIndHist->Locate("Ident", older));
    driver.ExpectForm<TFEditJobTraject>([](TFEditJobTraject& w) { w.BSluiten->click(); });
    page.TrajectKopierenClick();
    // The values are joined into one string, so a single comparison covers the whole row.
    // BudgetUren times 60 is 439.99998 and is rounded to 440 minutes.
    const QString copy = Value(
        "select concat(BeginDate, ' ', EndDate, ' ', Opdr_Id, ' ', round(BudgetUren * 60), ' ', UurTarief, ' ', ProdCode) "
        "from indhistory where BeginDate = '2025-02-01'");
    EXPECT_EQ(copy, "2025-02-01 2025-04-26 32 440 33.3300 44A01") << "7:20 hours stay whole minutes";
    EXPECT_EQ(page.QIndHist->FieldByName("BeginDate").AsDate(), QDate(2025, 2, 1)) << "positioned on the copy";
    // The two live rows, the one from adding and the one from copying; the deleted row is left out
    // by the condition.
    EXPECT_EQ(Count("indhistory", "ZinPGB = 2 and Deleted = 0"), 4);
    (void)latest;
    page.Stop();
}

// Goes through three attempts on the same row: answered with No, refused by the server, and
// carried out.
TEST_F(JobCoachingTest, DeleteUnlinksOnlyThatTrajectorysHours) {
    Rights({27});
    const int a = Traject(QDate(2025, 1, 1), QDate(2025, 3, 25), 31);
    const int b = Traject(QDate(2025, 3, 26), QDate(2025, 6, 17), 31);
    // The third row has trajectory a's number under product 7. It would lose its link if the
    // unlinking looked at Source_Id alone.
    CustomerExec(QString("insert into logboek (Client_Id, Product, Source_Id, Datum, Uren) values"
                         " (501, 2, %1, '2025-02-03', 7.333333), (501, 2, %2, '2025-04-01', 1),"
                         " (501, 7, %1, '2025-02-04', 2)")
                     .arg(a)
                     .arg(b));
    TFrJobTrajecten page;
    page.Init();
    page.Start(Client, "Kees Klant");
    ASSERT_TRUE(page.QIndHist->Locate("Ident", a));
    // The second argument is the answer given to the question: 7 is No and 6, further on, is Yes.
    messages->Expect(TFEditJobTraject::DeleteQuestion, 7);  // No
    page.TrajectVerwijderenClick();
    EXPECT_EQ(Count("indhistory", QString("Ident = %1").arg(a)), 1) << "No keeps it";

    // Refused by the server: nothing unlinked, the user told.
    CustomerExec("create trigger job_refuse before delete on indhistory for each row signal sqlstate '45000' "
                 "set message_text = 'geweigerd'");
    // The trigger refuses the delete, which comes after the unlinking. The hours checked below
    // were therefore already changed inside the transaction and have to come back by the rollback.
    messages->Expect(TFEditJobTraject::DeleteQuestion, 6);
    messages->Expect("Het verwijderen is niet gelukt.", 1);
    page.TrajectVerwijderenClick();
    // Dropped at once, since it would refuse the third attempt as well.
    CustomerExec("drop trigger job_refuse");
    EXPECT_EQ(Count("indhistory", QString("Ident = %1").arg(a)), 1);
    EXPECT_EQ(Count("logboek", QString("Source_Id = %1 and Product = 2").arg(a)), 1) << "the unlink rolled back";

    // Located again, because the page may have reread its list after the refused attempt and the
    // delete works on the current row.
    ASSERT_TRUE(page.QIndHist->Locate("Ident", a));
    messages->Expect(TFEditJobTraject::DeleteQuestion, 6);
    page.TrajectVerwijderenClick();
    EXPECT_EQ(Count("indhistory", QString("Ident = %1").arg(a)), 0);
    // The link is gone, so the row is recognised by its date.
    EXPECT_EQ(Count("logboek", "Product = 2 and Source_Id = 0 and Datum = '2025-02-03'"), 1) << "its hours stay, unlinked";
    EXPECT_EQ(Count("logboek", QString("Product = 2 and Source_Id = %1").arg(b)), 1) << "another trajectory's hours stay";
    EXPECT_EQ(Count("logboek", QString("Product = 7 and Source_Id = %1").arg(a)), 1) << "another product's hours stay";
    EXPECT_EQ(page.QIndHist->RecordCount(), 1);
    // Nothing pending means that each expected question and notice was really shown.
    EXPECT_EQ(messages->Pending(), 0);
    page.Stop();
}

// The end date moves from 25-03 to 28-03-2025, and the hours must follow the new period when the
// dialog closes.
TEST_F(JobCoachingTest, ClosingTheDialogRelinksTheHoursToTheChangedPeriod) {
    Rights({27});
    // The row of 27-03 falls outside the old period and inside the new one. The row of 30-03 is
    // linked although it lies after both ends, and that of 10-04 does too but is marked
    // Gedeclareerd.
    const int a = Traject(QDate(2025, 1, 1), QDate(2025, 3, 25), 31);
    // One of the trajectory inside, one after its end, one without trajectory inside, one declared outside.
    CustomerExec(QString("insert into logboek (Client_Id, Product, Source_Id, Datum, Uren, Gedeclareerd) values"
                         " (501, 2, %1, '2025-02-03', 7.333333, 0), (501, 2, %1, '2025-03-30', 1, 0),"
                         " (501, 2, 0, '2025-03-27', 2, 0), (501, 2, %1, '2025-04-10', 1, 1)")
                     .arg(a));
    TFrJobTrajecten page;
    page.Init();
    page.Start(Client, "Kees Klant");
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditJobTraject>([](TFEditJobTraject& w) {
        // Typed as a user would, so the date passes through the editor's own parsing before the
        // dialog is closed.
        ui::drive::Type(w.FrJobTraject1->EEindDate, "28-03-2025");
        w.BSluiten->click();
    });
    page.TrajectWijzigenClick();
    // The new end date has to be stored as well, since the period the hours are compared with
    // depends on it.
    EXPECT_EQ(Value(QString("select EndDate from indhistory where Ident = %1").arg(a)), "2025-03-28");
    EXPECT_EQ(Count("logboek", QString("Source_Id = %1 and Datum = '2025-03-27'").arg(a)), 1) << "linked into the period";
    EXPECT_EQ(Count("logboek", "Source_Id = 0 and Datum = '2025-03-30'"), 1) << "moved out of the period";
    EXPECT_EQ(Count("logboek", QString("Source_Id = %1 and Datum = '2025-04-10'").arg(a)), 1) << "declared hours stay";
    page.Stop();
}

// Closes the same dialog twice, first with hours that are refused and then with corrected ones,
// and checks that the valid fields survive the refusal.
TEST_F(JobCoachingTest, ARefusedHoursFieldKeepsTheDialogWithEverythingTyped) {
    Rights({27});
    const int a = Traject(QDate(2025, 1, 1), QDate(2025, 3, 25), 31);
    TFrJobTrajecten page;
    page.Init();
    page.Start(Client, "Kees Klant");
    // Set before the dialog opens, because the notice appears while the modal call is still
    // running.
    messages->Expect("Uren (u:mm) en uurtarief moeten geldig en niet negatief zijn.", 1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditJobTraject>([](TFEditJobTraject& w) {
        ui::drive::Type(w.FrJobTraject1->EEindDate, "31-03-2025");
        ui::drive::Type(w.FrJobTraject1->EUurTarief, "33,33");
        // "7:5" is refused and "7:50" accepted. The text is set directly, so the field holds
        // exactly this string when the dialog is closed.
        w.FrJobTraject1->EUren->setText("7:5");
        // This click must leave the dialog open with the raw text in place, so the checks below
        // look at the widgets and not at the table. The second click ends the modal call.
        w.BSluiten->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.FrJobTraject1->EEindDate->Date(), QDate(2025, 3, 31));
        EXPECT_EQ(w.FrJobTraject1->EUurTarief->text(), "33,33");
        EXPECT_EQ(w.FrJobTraject1->EUren->text(), "7:5");
        w.FrJobTraject1->EUren->setText("7:50");
        w.BSluiten->click();
    });
    page.TrajectWijzigenClick();
    EXPECT_EQ(messages->Pending(), 0);
    // The three fields are read in one string: 7:50 is 7 * 60 + 50 = 470 minutes, and the rate
    // typed with a comma is stored as 33.33.
    EXPECT_EQ(Value(QString("select concat_ws('|', EndDate, round(UurTarief, 2), round(BudgetUren * 60)) from indhistory "
                            "where Ident = %1")
                        .arg(a)),
              "2025-03-31|33.33|470");
    page.Stop();
}

// Runs the same page without and with the right, so both sides of each check are seen on one
// trajectory.
TEST_F(JobCoachingTest, Right27GatesStatusAndMenu) {
    Traject(QDate(2025, 1, 1), QDate(2025, 3, 25), 31);
    for (bool right : {false, true}) {
        SCOPED_TRACE(right ? "with right 27" : "without right 27");
        // Set before the page is made, so Init and Start both run with the rights of this pass.
        Rights(right ? std::initializer_list<int>{27} : std::initializer_list<int>{});
        TFrJobTrajecten page;
        page.Init();
        page.Start(Client, "Kees Klant");
        for (QRadioButton* b : page.rbStatus) EXPECT_EQ(b->isEnabled(), right);
        EXPECT_EQ(page.GridTraject->contextMenuPolicy(), right ? Qt::CustomContextMenu : Qt::NoContextMenu);
        // A double click still shows the trajectory, read-only without the right.
        ui::ModalDriver driver;
        // The end date editor stands for the dialog's fields: it opens in both passes, but can be
        // changed in the second one only.
        driver.ExpectForm<TFEditJobTraject>([right](TFEditJobTraject& w) {
            EXPECT_EQ(w.FrJobTraject1->EEindDate->isEnabled(), right);
            w.BSluiten->click();
        });
        page.TrajectWijzigenClick();
        EXPECT_EQ(driver.Shown(), 1);
        page.Stop();
    }
}

// A status chosen on the page stays there until Stop writes it, so a refusal by the server shows
// up at Stop.
TEST_F(JobCoachingTest, StatusIsWrittenAtStopAndRefusalKeepsThePage) {
    Rights({27});
    TFrJobTrajecten page;
    page.Init();
    page.Start(Client, "Kees Klant");
    // The index in rbStatus equals the number stored in job.Status, which is 0 in the seeded row.
    EXPECT_TRUE(page.rbStatus[0]->isChecked());
    page.rbStatus[3]->setChecked(true);
    // Another workstation holds the row's change away: the server refuses the update.
    CustomerExec("create trigger job_status_refuse before update on job for each row signal sqlstate '45000' "
                 "set message_text = 'geweigerd'");
    messages->Expect("De wijzigingen zijn niet opgeslagen.", 1);
    // Returning false tells the caller that the page cannot be left yet, because the change was
    // not stored.
    EXPECT_FALSE(page.Stop());
    CustomerExec("drop trigger job_status_refuse");
    EXPECT_EQ(Value("select Status from job where Client_Id = 501").toInt(), 0);
    // Chosen again, so the second Stop has a status to write whatever the refused one left on the
    // screen.
    page.rbStatus[3]->setChecked(true);
    EXPECT_TRUE(page.Stop());
    EXPECT_EQ(Value("select Status from job where Client_Id = 501").toInt(), 3);
}

// The re-indication dialog is replaced by a hook that records what the page passes and edits the
// row as the dialog would.
TEST_F(JobCoachingTest, ReIndicationWithoutTrajectoryPassesTheEmptyDateAndClearsEndOfCare) {
    Rights({27});
    // Both flags start at 1, so their zeros at the end prove that they were cleared.
    CustomerExec("update job set Uitzorg = 1, UitzorgGereed = 1 where Client_Id = 501");
    QDate passed;
    int zp = -1;
    QString name;
    // The hook gets the page's own job dataset. It posts its two fields and returns true, the
    // answer of a dialog that was accepted.
    TFrJobTrajecten::EditHerInd = [&](db::Dataset& Row, const QDate& EndDate, int ZP, const QString& clName) {
        passed = EndDate;
        zp = ZP;
        name = clName;
        Row.FieldByName("Herindicatie").SetAsInteger(1);
        Row.FieldByName("Status").SetAsInteger(1);
        Row.Post();
        return true;
    };
    TFrJobTrajecten page;
    page.Init();
    page.Start(Client, "Kees Klant");
    page.BHerindicatieClick();
    // The hook is static and captures this test's locals by reference, so it is emptied before
    // they go out of scope.
    TFrJobTrajecten::EditHerInd = {};
    // Without a trajectory there is no end date to hand over, and 01-01-2000 is the date that
    // stands for empty.
    EXPECT_EQ(passed, QDate(2000, 1, 1));
    EXPECT_EQ(zp, 2);
    EXPECT_EQ(name, "Kees Klant");
    // The page must show the status that the hook wrote to the row, without being started again.
    EXPECT_TRUE(page.rbStatus[1]->isChecked());
    // Read digit by digit: Herindicatie 1, Uitzorg 0, UitzorgGereed 0, Status 1.
    EXPECT_EQ(Value("select concat(Herindicatie, Uitzorg, UitzorgGereed, Status) from job where Client_Id = 501"), "1001");
    EXPECT_TRUE(page.Stop());
    // Stop writes the status shown on the page, so this checks that leaving does not put the old 0
    // back.
    EXPECT_EQ(Value("select Status from job where Client_Id = 501").toInt(), 1);
}

// The row already has the rejected status 2, so showing it and choosing it can be told apart by
// counting how often the reason is asked.
TEST_F(JobCoachingTest, ChoosingRejectedAsksTheReasonOnlyOnceTheStatusIsShown) {
    Rights({27});
    CustomerExec("update job set Status = 2 where Client_Id = 501");
    int asked = 0;
    // Stands in for the dialog that asks the reason: it counts the calls, fills in a reason and
    // reports acceptance.
    TFrJobTrajecten::EditAfwijzing = [&](db::Dataset& Row) {
        ++asked;
        Row.FieldByName("AfgewReden").SetAsString("Geen passende werkplek");
        Row.Post();
        return true;
    };
    TFrJobTrajecten page;
    page.Init();
    page.Start(Client, "Kees Klant");
    EXPECT_EQ(asked, 0) << "showing the stored status asks nothing";
    EXPECT_TRUE(page.rbStatus[2]->isChecked());
    // Checking a button from code does not emit released, which belongs to a press by the user.
    // The signal is emitted by hand to act as that press.
    emit page.rbStatus[2]->released();
    // Emptied straight after use, because the static hook refers to the local counter.
    TFrJobTrajecten::EditAfwijzing = {};
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(page.Stop());
    EXPECT_EQ(Value("select concat(Status, ' ', AfgewReden) from job where Client_Id = 501"), "2 Geen passende werkplek");
}

// The two functions are static and work on text alone, so this test needs neither the fixture nor
// a database.
TEST(JobTrajectHours, WholeMinutesTypedAsHoursAndMinutes) {
    // A result of -1 means refused. "7:20" is 7 * 60 + 20 = 440, and "12" without a colon is read
    // as whole hours, 720. Refused are minutes above 59, a decimal comma and a negative time.
    struct Case {
        const char* text;
        int minutes;
    } cases[] = {{"7:20", 440}, {"0:05", 5}, {"12", 720}, {"", 0}, {"7:75", -1}, {"7,5", -1}, {"-1:00", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TFrJobTraject::ParseMinutes(c.text), c.minutes);
    }
    // The way back: minutes are padded to two digits and hours are not, so 5 becomes "0:05".
    EXPECT_EQ(TFrJobTraject::FormatMinutes(440), "7:20");
    EXPECT_EQ(TFrJobTraject::FormatMinutes(5), "0:05");
}

}  // namespace
