// Tests of the indications page and its request dialogs on MariaDB fixture rows, driven through
// the modal test driver: status clicks, re-indication, raise and lower, the commitment period,
// row colours, rights and the stop item.
#include "indications/tab/fr_wmo_indicatie.h"

#include "clients/dossier_parts/edit_afwijzing.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_long_text.h"
#include "core/data/enum.h"
#include "core/ui/notes.h"
#include "core/data/rights.h"
#include "core/tests/core_db_fixture.h"
#include "indications/edit_stop_ind.h"
#include "indications/edit_wmo_ind.h"
#include "messaging/obj_wmo.h"
#include "indications/requests/fr_verzoek.h"
#include "indications/tab/edit_her_ind.h"
#include "indications/tab/edit_ind_verhoging.h"
#include "indications/tab/tests/ind_page_fixture.h"
#include "indications/tab/edit_toezegging.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

using indtest::Free;
using indtest::Grant;
using indtest::Today;
using indtest::Ymd;
using indtest::kName;
// Day-month-year is how the expected notes and history lines quote a date. Values bound for the
// database go through Ymd instead, as year-month-day.
QString Dmy(const QDate& d) { return d.toString("dd-MM-yyyy"); }

// Fixture for one client with a row in zin (product 0) and one in omd (product 6). A test usually
// adjusts the rows, calls Open, works the page and then calls Stop. The database is checked after
// Stop because that is when the page's pending changes are stored.
class IndTabTest : public coretest::CoreDbTest {
protected:
    // The deletes come first so that the counts and the "min(Ident)" ordering in the helpers see
    // just the rows of the running test. Client 1 is in region 1, the region linked to group 1 of
    // employee 10. The notification categories the tests expect, such as 29, 64 and 110, are all
    // in the routed list.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // Every notification category of this page goes to employee 10 of role 1, who sees region 1.
        CustomerExec(
            "delete from indhistory; delete from opdrachtgevers; delete from zin; delete from omd; delete from clienten;"
            " delete from clienthistory; delete from notes; delete from meldingen; delete from rol_meldingen;"
            " delete from medewerkers; delete from groep_regios; delete from rol_rechten; delete from documenten;"
            "insert into groep_regios (Groep_Id, Regio_Id) values (1, 1);"
            "insert into medewerkers (Ident, Naam, Gebruiker, Rol_Id, Groep_Id, Active) values (10, 'A', 'a', 1, 1, 1);"
            "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, Active, pZin, pOMD) values (1, 'Jan', 'Jansen', 1, 1, 1, 1);"
            "insert into zin (Ident, Client_Id, Status) values (50, 1, 3);"
            "insert into omd (Ident, Client_Id, Status) values (60, 1, 3);"
            "insert into opdrachtgevers (Ident, Naam, GemCode, Active) values (3, 'Utrecht', '0344', 1);" +
            indtest::RouteNotifications({29, 34, 46, 58, 63, 64, 65, 106, 108, 110, 112}, 1000, 0));
        // A fatal assertion inside a helper returns from that helper alone. The wrapper makes
        // SetUp stop as well, so the code below does not run on a connection that failed.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        // The acting user is 7, a different number from employee 10 who receives the
        // notifications.
        FUser->UserData.Ident = 7;
        FUser->UserData.LongName = "Piet Test";
        // Grants the full set of rights used here. RightsHideWhatTheUserMayNotDo replaces it per
        // case, so it has to be in place before a page runs Init.
        Grant({Recht::Aanmelden, Recht::WMOIndicatie18, Recht::TabWMODeclaraties, Recht::WMOIndicatie33});
        FNotesGen = new TFNotesGen;
        FNotes = new TFNotes;
        FNotes->Init();
        FCvsComProc = new TFCvsComProc;
    }
    // The page goes first, while the dialogs and the notes and procedure objects it may use still
    // exist. The dialogs are global pointers that outlive a single page, so they are freed here
    // and not with the frame.
    void TearDown() override {
        frame.reset();
        Free(FEditHerInd);
        Free(FEditIndVerhoging);
        Free(FEditIndVerlaging);
        Free(FEditOZLToezegging);
        Free(FEditAfwijzing);
        Free(FEditLongText);
        Free(FEditStopInd);
        Free(FEditWMOInd);
        Free(FEditHist);
        Free(FObj_WMO);
        Free(FNotes);
        Free(FNotesGen);
        Free(FCvsComProc);
        CoreDbTest::TearDown();
    }
    // Runs the page through its opening order: Init with the product, show, then Start for client
    // 1. If a page is still held, the new one is constructed before the assignment destroys the
    // old one, so call Stop on the old page first.
    void Open(int product = 0) {
        frame = std::make_unique<TFrWMOIndicatie>();
        frame->Init(product);
        frame->show();
        frame->Start(1, kName);
    }
    // The column text is pasted into the select, so a whole SQL expression works too, such as the
    // concat calls below. Client 1 has one row per table, which makes the single value
    // unambiguous.
    static QString Zin(const char* column, const char* table = "zin") {
        return CustomerValue(QString("select %1 from %2 where Client_Id = 1").arg(QLatin1String(column), QLatin1String(table)));
    }
    // Returns one "category|text" line per distinct notification, in order of first appearance.
    // Grouping folds identical rows together, so the result does not depend on how many rows one
    // notification takes.
    static QStringList Notes() {
        QStringList lines;
        // CustomerValue yields a single value, so the list is fetched with one query per line,
        // moving the offset up from 0 to n - 1.
        const int n = CustomerValue("select count(distinct Beschrijving, Cat) from notes").toInt();
        for (int i = 0; i < n; ++i)
            lines << CustomerValue("select concat(Cat, '|', Beschrijving) from notes group by Cat, Beschrijving order by min(Ident) "
                                   "limit 1 offset " +
                                   QString::number(i));
        return lines;
    }
    // Returns "category|description|remark" for client 1 in order of insertion. Unlike Notes it
    // keeps duplicates, so a line written twice shows up. The coalesce is needed because concat
    // gives NULL as soon as one part is NULL, which would lose the whole line.
    static QStringList History() {
        QStringList lines;
        const int n = Count("clienthistory", "Client_Id = 1");
        for (int i = 0; i < n; ++i)
            lines << CustomerValue("select concat(Cat, '|', Omschrijving, '|', coalesce(Opmerking, '')) from clienthistory "
                                   "where Client_Id = 1 order by Ident limit 1 offset " +
                                   QString::number(i));
        return lines;
    }

    // Owned by the fixture so that a test can reset it between cases and TearDown can destroy it
    // before the globals.
    std::unique_ptr<TFrWMOIndicatie> frame;
};

// Shows that the outcome depends on the stored status and the last one clicked, not on the clicks
// between. In the first case the row starts at 3 and gets clicks 5 and 0: one note of category 64,
// one history line, and status 0 after Stop.
TEST_F(IndTabTest, StatusClicksNotifyAndStoreAtStop) {
    struct Case {
        const char* what;
        int product;
        // Status in the row before the page opens. When the last click returns to this value, as
        // with stored 3 and clicks 5 then 3, no note and no history line is expected.
        int stored;
        QList<int> clicks;  // status values of the buttons clicked
        QStringList notes;
        int history;
        // Status in the database after Stop.
        int atStop;
    };
    const QString ozl = "Status wijziging: De WMO/JW-OZL-client status van Jan Jansen";
    const QString omd = "Status wijziging: De WMO/JW-OMD-client status van Jan Jansen";
    const QList<Case> cases = {
        // Only the status the row ends with is told, once it is stored.
        {"waiting list then intake", 0, 3, {5, 0}, {"64|" + ozl + " is op \"Intake\" gezet."}, 1, 0},
        {"back and forth", 0, 1, {5, 1, 5}, {"46|" + ozl + " is op \"Wachtlijst\" gezet."}, 1, 5},
        {"back to the stored status", 0, 3, {5, 3}, {}, 0, 3},
        {"active at once", 0, 0, {3}, {"63|" + ozl + " is op Actief gezet."}, 1, 3},
        {"the stored status writes nothing", 0, 0, {0}, {}, 0, 0},
        {"rejected when already rejected", 0, 2, {2}, {}, 0, 2},
        {"rejected", 0, 3, {2}, {"106|" + ozl + " is op Afgewezen gezet."}, 1, 2},
        {"OMD intake", 6, 3, {0}, {"110|" + omd + " is op \"Intake\" gezet."}, 1, 0},
        {"OMD application", 6, 3, {1}, {"112|" + omd + " is op \"In Aanvraag\" gezet."}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* table = c.product == 0 ? "zin" : "omd";
        // Notes and history are emptied per case because the checks compare complete lists and
        // counts.
        CustomerExec(QString("delete from notes; delete from clienthistory; update %1 set Status = %2").arg(table).arg(c.stored));
        Open(c.product);
        ui::ModalDriver driver;
        for (int n : c.clicks) {
            // The expectation must be registered before the click, since the rejection dialog
            // opens during it. Closing with BNOK does not take the rejection back: the "rejected"
            // case still ends at status 2 with a note of category 106. The dialog also appears
            // when the row was already rejected.
            if (n == 2) driver.ExpectForm<TFEditAfwijzing>([](TFEditAfwijzing& f) { drive::Click(f.BNOK); });
            // Maps the status value to its button. Anything other than 5, 0, 1 or 3 falls through
            // to cbAfgewezen, so a case with a new status value needs its own branch here.
            QRadioButton* b = n == 5 ? frame->cbWachtlijst : n == 0 ? frame->cbIntake : n == 1 ? frame->cbInAanvraag
                                                         : n == 3 ? frame->cbActief : frame->cbAfgewezen;
            b->click();
        }
        // "Actief" is written to the row at once, the others only at Stop.
        if (c.clicks.contains(3)) {
            // This reads the page's own query, not the database. In "active at once" the field is
            // already 3 here while the select below still finds 0.
            EXPECT_EQ(frame->QProd->FieldByName("Status").AsInteger(), 3);
        }
        // Whatever was clicked, the database keeps the old status until Stop.
        EXPECT_EQ(Zin("Status", table).toInt(), c.stored);
        frame->Stop();
        EXPECT_EQ(Notes(), c.notes);
        // Category 100 holds the status changes. Several clicks give at most one line.
        EXPECT_EQ(Count("clienthistory", "Cat = 100"), c.history);
        EXPECT_EQ(Zin("Status", table).toInt(), c.atStop);
        // Destroys the page before the next case rewrites the row underneath it.
        frame.reset();
    }
}

// A row that is already inactive shows its button checked. Clicking the label explains that the
// status cannot be set by hand and then shows the stored reason, leaving status 4 and writing no
// note.
TEST_F(IndTabTest, InactiveIsNeverSetByHand) {
    CustomerExec("update zin set Status = 4, SuccesReden = 'Traject afgelopen'");
    Open();
    EXPECT_TRUE(frame->cbInactief->isChecked());
    // Both the message and the dialog are announced before the click, because both come up inside
    // LInactiefClick.
    messages->Expect(ui::MessageKind::Information, "De Client status kan niet handmatig naar inactief gezet worden.", 1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditLongText>([](TFEditLongText& f) {
        EXPECT_EQ(f.windowTitle(), "Reden van status Inactief");
        EXPECT_EQ(f.EText->toPlainText(), "Traject afgelopen");
        f.close();
    });
    frame->LInactiefClick();
    frame->Stop();
    EXPECT_EQ(Zin("Status").toInt(), 4);
    EXPECT_EQ(Count("notes"), 0);
    // Choosing another status unchecks it.
    Open();
    frame->cbIntake->click();
    EXPECT_FALSE(frame->cbInactief->isChecked());
    frame->Stop();
    // Leaving the inactive status by hand is allowed: the row goes from 4 to 0.
    EXPECT_EQ(Zin("Status").toInt(), 0);
}

// Ticking the request puts the client in application (status 1) when there is no running
// indication, and leaves the status alone when there is one. Withdrawing an existing request sets
// status 3. Accepting without any change in the request writes no history.
TEST_F(IndTabTest, ReIndicationRequestsAndWithdrawals) {
    struct Case {
        const char* what;
        int status, herind;
        // A signed number is an offset in days from today: "+30" is a running indication, "-1" one
        // that ended yesterday.
        const char* indEnd;  // the latest indication's end, nullptr: none
        bool tick;
        // Date of the interview, as an offset or a literal date. 2000-01-01 stands for no date and
        // leads to the "nog niet gepland" text.
        const char* gesprek;
        int statusAfter, herindAfter;
        QStringList history;
        int notes;
    };
    const QString planned = "0|OZL herindicatie aangevraagd.|Herindicatiegesprek: Het herindicatiegesprek is gepland voor " +
                            Dmy(Today().addDays(3)) + ".";
    const QString unplanned = "0|OZL herindicatie aangevraagd.|Herindicatiegesprek: Herindicatiegesprek is nog niet gepland.";
    const QList<Case> cases = {
        {"no indications: in application", 0, 0, nullptr, true, "2000-01-01", 1, 1, {unplanned}, 1},
        {"a running indication keeps the status", 3, 0, "+30", true, "+3", 3, 1, {planned}, 1},
        {"an ended indication: in application", 3, 0, "-1", true, "2000-01-01", 1, 1, {unplanned}, 1},
        {"already requested writes nothing new", 3, 1, "+30", true, "2000-01-01", 3, 1, {}, 0},
        {"withdrawal: active whatever it was", 1, 1, "+30", false, "+3", 3, 0, {"0|OZL herindicatie uitgezet.|Oude onderbouwing"}, 0},
        {"unticked without a request: nothing", 1, 0, "+30", false, "2000-01-01", 1, 0, {}, 0},
    };
    // Turns "+3" or "-1" into a date relative to today and passes a literal date through. The sign
    // is what tells them apart, so an offset without one would reach the SQL unchanged.
    auto date = [](const char* d) {
        const QString s = QLatin1String(d);
        return s.startsWith('+') || s.startsWith('-') ? Ymd(Today().addDays(s.toInt())) : s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The request fields are filled beforehand in every case, so a withdrawal has something to
        // clear and its history line can carry the old substantiation.
        CustomerExec(QString("delete from notes; delete from clienthistory; delete from indhistory;"
                             "update zin set Status = %1, Herindicatie = %2, HerIndToezegging = 'Oude onderbouwing',"
                             " HerIndConsulent = 'Kees', DateAanvraag = '%3', DateHerIndGesprek = '%4'")
                         .arg(c.status)
                         .arg(c.herind)
                         .arg(Ymd(Today()), date(c.gesprek)));
        // The second row ended in 2019. It proves that the dialog receives the latest end date and
        // not just that of some row.
        if (c.indEnd)
            CustomerExec(QString("insert into indhistory (Client_Id, ZinPGB, BeginDate, EndDate, twStatus) values "
                                 "(1, 0, '2020-01-01', '%1', 4), (1, 0, '2019-01-01', '2019-12-31', 7)")
                             .arg(date(c.indEnd)));
        Open();
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditHerInd>([&](TFEditHerInd& f) {
            EXPECT_EQ(f.cbHerindicatie->isChecked(), c.herind == 1);
            // Without indications the dialog gets 2000-01-01 as the end date, which counts as
            // already ended.
            EXPECT_EQ(f.EndDate, c.indEnd ? QDate::fromString(date(c.indEnd), "yyyy-MM-dd") : QDate(2000, 1, 1));
            f.cbHerindicatie->setChecked(c.tick);
            // Accepting unticked raises a warning. The last argument is the scripted answer: 6 is
            // Yes and lets the dialog go on, 7 is No.
            if (!c.tick)
                messages->Expect(ui::MessageKind::Warning, "Herindicatie aangevraagd is niet geselecteerd. Wil je toch doorgaan?", 6);
            drive::Click(f.BOK);
        });
        drive::Click(frame->BHer1);
        // The buttons and the group title are checked before Stop, so the page has to follow the
        // dialog at once.
        EXPECT_EQ(frame->cbInAanvraag->isChecked(), c.statusAfter == 1);
        EXPECT_EQ(frame->gbHerindicatie->title(),
                  c.herindAfter == 1 ? "Indicatie-status: Herindicatie aangevraagd" : "Indicatie-status: Normaal");
        frame->Stop();
        frame.reset();
        EXPECT_EQ(Zin("Status").toInt(), c.statusAfter);
        EXPECT_EQ(Zin("Herindicatie").toInt(), c.herindAfter);
        EXPECT_EQ(History(), c.history);
        EXPECT_EQ(Notes().size(), c.notes);
        if (c.notes) {
            // The size check above does not stop the test on failure. value(0) then gives an empty
            // string where an index would run out of range.
            EXPECT_EQ(Notes().value(0), "29|Herindicatie: OZL herindicatie voor client Jan Jansen aangevraagd.");
        }
        // A real withdrawal empties the substantiation and the consultant and sets both dates back
        // to 2000-01-01. The case without a request is left out, as it withdraws nothing.
        if (!c.tick && c.herind == 1) {
            EXPECT_EQ(Zin("concat(HerIndToezegging, '|', HerIndConsulent, '|', DateAanvraag, '|', DateHerIndGesprek)"),
                      "||2000-01-01|2000-01-01");
        }
    }
}

// Herindicatie is 1 for a re-indication, 2 for a raise and 3 for a lowering. A request effective
// today or earlier moves status 3 to 1, and one effective tomorrow keeps 3. A dialog withdraws
// just its own kind: unticking the raise dialog on a row with 3 changes nothing.
TEST_F(IndTabTest, RaiseAndLowerRequests) {
    struct Case {
        const char* what;
        bool lower;
        int status, herind;
        // Offset of the effective date, stored in DateHerInd before the page opens. The dialog
        // takes it from the row, since the test types no date.
        int effective;  // days from today
        bool tick;
        int statusAfter, herindAfter;
        QStringList notes;
        int history;
    };
    const QString raise = "29|Indicatie verhoging: OZL Indicatie verhoging voor client Jan Jansen aangevraagd voor ";
    const QString lower = "29|Herindicatie verlaging: OZL Indicatie verlaging voor client Jan Jansen aangevraagd voor ";
    const QList<Case> cases = {
        {"raise from tomorrow keeps the status", false, 3, 0, 1, true, 3, 2, {raise + Dmy(Today().addDays(1)) + "."}, 1},
        {"raise from today: in application", false, 3, 0, 0, true, 1, 2, {raise + Dmy(Today()) + "."}, 1},
        {"a second raise writes nothing", false, 3, 2, 1, true, 3, 2, {}, 0},
        {"raise over lower", false, 3, 3, 1, true, 3, 2, {raise + Dmy(Today().addDays(1)) + "."}, 1},
        {"lower from yesterday", true, 3, 0, -1, true, 1, 3, {lower + Dmy(Today().addDays(-1)) + "."}, 1},
        {"raise dialog unticked on a lower: nothing", false, 3, 3, 1, false, 3, 3, {}, 0},
        {"lower withdrawn", true, 1, 3, 1, false, 1, 0, {}, 1},
    };
    // The history is emptied at the start of each round, so the check after the loop sees the last
    // case. Keep the withdrawn lowering last, or change that check with it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec(QString("delete from notes; delete from clienthistory;"
                             "update zin set Status = %1, Herindicatie = %2, DateHerInd = '%3', HerIndConsulent = 'Kees',"
                             " HerIndToezegging = 'Meer zorg nodig', DateHerIndGesprek = '%4'")
                         .arg(c.status)
                         .arg(c.herind)
                         .arg(Ymd(Today().addDays(c.effective)), Ymd(Today().addDays(5))));
        Open();
        ui::ModalDriver driver;
        // Raising and lowering share one dialog class, and the object name tells which of the two
        // instances opened.
        driver.ExpectForm<TFEditIndVerhoging>([&](TFEditIndVerhoging& f) {
            EXPECT_EQ(f.objectName(), c.lower ? "TFEditIndVerlaging" : "TFEditIndVerhoging");
            f.cbAangevraagd->setChecked(c.tick);
            if (!c.tick)
                messages->Expect(ui::MessageKind::Warning,
                                 c.lower ? "Herindicatie verlaging aangevraagd is niet geselecteerd. Wil je toch doorgaan?"
                                         : "Herindicatie verhoging aangevraagd is niet geselecteerd. Wil je toch doorgaan?",
                                 6);
            drive::Click(f.BOK);
        });
        drive::Click(c.lower ? frame->BHerLaag1 : frame->BHerHoog1);
        frame->Stop();
        frame.reset();
        EXPECT_EQ(Zin("Status").toInt(), c.statusAfter);
        EXPECT_EQ(Zin("Herindicatie").toInt(), c.herindAfter);
        EXPECT_EQ(Notes(), c.notes);
        EXPECT_EQ(Count("clienthistory"), c.history);
    }
    // The history line of a raise carries who took it and the substantiation.
    EXPECT_EQ(History().value(0), "0|Herindicatie verlaging: OZL Indicatie verlaging voor client Jan Jansen uitgezet.|Meer zorg nodig");
}

// Answering No to the warning returns to the open dialog with the input intact, and BNOK then
// discards it. Stop must not store the typed name, although the page itself is closed normally.
TEST_F(IndTabTest, UntickedAcceptAsksAndNoKeepsTheDialogOpen) {
    CustomerExec("update zin set Status = 3, Herindicatie = 0, HerIndConsulent = ''");
    Open();
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditIndVerhoging>([&](TFEditIndVerhoging& f) {
        drive::Type(f.EConsulent, "Marieke");
        // Registered inside the dialog callback, just before the click that triggers it. Answer 7
        // is No.
        messages->Expect(ui::MessageKind::Warning, "Herindicatie verhoging aangevraagd is niet geselecteerd. Wil je toch doorgaan?", 7);
        drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());
        drive::Click(f.BNOK);
    });
    drive::Click(frame->BHerHoog1);
    frame->Stop();
    // Cancelled: the typed name is gone.
    EXPECT_EQ(Zin("HerIndConsulent"), "");
    EXPECT_EQ(Count("clienthistory"), 0);
}

// Works the dialog directly on a query, without the page. The caller puts the row in edit mode and
// posts it; the dialog fills the fields and reports by its return value whether it was accepted.
TEST_F(IndTabTest, CommitmentProposesEightWeeksAndWarnsOnAnEmptyPeriod) {
    db::Query q(&FData->DBConnection);
    ASSERT_TRUE(FData->SetSQL(q, "select * from zin where Client_Id = 1"));
    q.Edit();
    FEditOZLToezegging = new TFEditOZLToezegging;
    {
        // The inner block ends this driver before a second one is created further down.
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditOZLToezegging>([](TFEditOZLToezegging& f) {
            EXPECT_EQ(f.ENaam->text(), "Piet Test");
            EXPECT_EQ(f.EBeginDate->Date(), QDate(2026, 3, 1));
            // Eight weeks is 56 days: 1 March plus 56 days is 26 April.
            EXPECT_EQ(f.EEndDate->Date(), QDate(2026, 4, 26));
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(FEditOZLToezegging->EditNew(q, QDate(2026, 3, 1), "Piet Test"));
    }
    // Accepting leaves the row in edit mode, so nothing is stored until the Post below.
    EXPECT_TRUE(q.InEditMode());
    q.Post();
    EXPECT_EQ(Zin("concat(iaNaam, '|', iaBeginDate, '|', iaEndDate)"), "Piet Test|2026-03-01|2026-04-26");
    // A cancelled commitment with an empty period still warns.
    CustomerExec("update zin set iaBeginDate = '2000-01-01', iaEndDate = '2000-01-01'");
    // The row was changed by a separate statement, so the query is loaded again before editing.
    // Begin and end are now equal, which already counts as an empty period.
    ASSERT_TRUE(FData->SetSQL(q, "select * from zin where Client_Id = 1"));
    q.Edit();
    messages->Expect(ui::MessageKind::Confirmation, "Waarschuwing: De begindatum is groter of gelijk aan de einddatum!", 1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditOZLToezegging>([](TFEditOZLToezegging& f) { drive::Click(f.BNOK); });
    EXPECT_FALSE(FEditOZLToezegging->Edit(q, QDate(), "Piet Test"));
    EXPECT_TRUE(q.InEditMode());
    // Nothing pending means the warning did appear, even though the dialog was cancelled and
    // returned false.
    EXPECT_EQ(messages->Pending(), 0);
}

// Needs no database, as RowColour is static. It takes no reference date, so the periods are built
// around the current day.
TEST(IndTabColours, RowColourByPeriodAndStatus) {
    const QDate t = QDate::currentDate();
    struct Case {
        QDate begin, end;
        int status;
        QColor colour;
    };
    // Statuses 0, 1, 2 and 8 come out grey whatever the period. For 3, 4 and 7 the period decides:
    // red once ended, green while running, blue when still to start.
    const QList<Case> cases = {
        {t.addDays(-30), t.addDays(-1), 4, QColor(255, 81, 81)},  // ended yesterday
        {t.addDays(-30), t.addDays(30), 4, QColor(0, 128, 0)},    // current
        {t.addDays(1), t.addDays(30), 3, QColor(13, 83, 134)},    // starts tomorrow
        {t.addDays(-30), t.addDays(30), 1, QColor(128, 128, 128)},
        {t.addDays(-30), t.addDays(-1), 0, QColor(128, 128, 128)},
        {t.addDays(1), t.addDays(30), 2, QColor(128, 128, 128)},
        {t.addDays(-30), t.addDays(30), 8, QColor(128, 128, 128)},
        {t.addDays(-30), t.addDays(30), 7, QColor(0, 128, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFrWMOIndicatie::RowColour(c.begin, c.end, c.status), c.colour) << c.status << " " << c.begin.toString().toStdString();
}

// The first case holds all four rights and each later one drops exactly one, so a failure points
// to a single right. Everything that does not depend on the dropped right must stay available.
TEST_F(IndTabTest, RightsHideWhatTheUserMayNotDo) {
    struct Case {
        QList<int> rights;
        bool manual, start, decl, herind;
    };
    const QList<Case> cases = {
        {{Recht::Aanmelden, Recht::WMOIndicatie18, Recht::TabWMODeclaraties, Recht::WMOIndicatie33}, true, true, true, true},
        {{Recht::WMOIndicatie18, Recht::TabWMODeclaraties, Recht::WMOIndicatie33}, false, true, true, true},
        {{Recht::Aanmelden, Recht::TabWMODeclaraties, Recht::WMOIndicatie33}, true, false, true, true},
        {{Recht::Aanmelden, Recht::WMOIndicatie18, Recht::WMOIndicatie33}, true, true, false, true},
        {{Recht::Aanmelden, Recht::WMOIndicatie18, Recht::TabWMODeclaraties}, true, true, true, false},
    };
    for (const Case& c : cases) {
        // Must precede Init, which is where the page applies the rights.
        Grant(c.rights);
        TFrWMOIndicatie f;
        f.Init(0);
        EXPECT_EQ(f.HandmatigeActies1->isVisible(), c.manual);
        // Without the right, the status buttons stay on the page but are disabled, while the menu
        // entry disappears.
        EXPECT_EQ(f.cbActief->isEnabled(), c.manual);
        EXPECT_EQ(f.cbWachtlijst->isEnabled(), c.manual);
        EXPECT_EQ(f.Startbericht1->isVisible(), c.start);
        EXPECT_EQ(f.Stopbericht1->isVisible(), c.start);
        EXPECT_EQ(f.SepStartStop->isVisible(), c.start);
        EXPECT_EQ(f.DeclOverzicht1->isVisible(), c.decl);
        EXPECT_EQ(f.RegDeclOverzicht1->isVisible(), c.decl);
        // This page is not shown, and Qt reports a widget inside an unshown parent as not visible.
        // isHidden tells whether the group box itself was hidden, so it is the check that works
        // here.
        EXPECT_EQ(!f.gbHerindicatie->isHidden(), c.herind);
    }
}

// Of the indications, 71 and 72 belong to product 0, 73 to product 6, and 74 is marked deleted. Of
// the documents, 81 appears for product 0, 82 for product 6, 83 (Detail 4) for both, and 84 is
// deleted. Both pages therefore list two documents.
TEST_F(IndTabTest, ListsShowTheServiceRowsAndTheStopItemAsksFirst) {
    CustomerExec(
        "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, BeginDate, EndDate, twStatus, ToewijzingNummer, Eh, Frequentie,"
        " Volume, Budget, BudgetUren, twJournaal) values"
        " (71, 1, 0, 3, '2026-01-01', '2026-12-31', 4, 'TW-71', 1, 2, 4, 0, 4.5, 'journaal 71'),"
        " (72, 1, 0, 3, '2025-01-01', '2025-12-31', 7, 'TW-72', 1, 2, 3, 250, 3, ''),"
        " (73, 1, 6, 3, '2026-01-01', '2027-12-31', 4, 'TW-73', 1, 2, 3, 0, 3, ''),"
        " (74, 1, 0, 3, '2027-01-01', '2027-12-31', 4, 'TW-74', 1, 2, 3, 0, 3, '');"
        "update indhistory set Deleted = 1 where Ident = 74;"
        "insert into documenten (Ident, Client_Id, MasterType, Source, Detail, Deleted, DocName, Datum) values"
        " (81, 1, 5, 0, 0, 0, 'ozl.docx', '2026-02-01'), (82, 1, 5, 0, 7, 0, 'omd.docx', '2026-02-01'),"
        " (83, 1, 5, 0, 4, 0, 'beide.pdf', '2026-03-01'), (84, 1, 5, 0, 0, 1, 'weg.docx', '2026-02-01');"
        "update zin set UitzorgGereed = 0, UitzorgIndex = 4");
    Open();
    // Fatal on purpose, since the cell checks below read rows 0 and 1.
    ASSERT_EQ(frame->QInd->RecordCount(), 2);
    EXPECT_EQ(frame->IndGrid->CellText(0, 0), "71");
    EXPECT_EQ(frame->IndGrid->CellText(0, frame->IndGrid->ColumnOfField("twStr")), "Gestart");
    // BudgetUren 4.5 is shown as hours and minutes, 4:30.
    EXPECT_EQ(frame->IndGrid->CellText(0, frame->IndGrid->ColumnOfField("Uren")).trimmed(), "4:30");
    EXPECT_EQ(frame->IndGrid->CellText(0, frame->IndGrid->ColumnOfField("Naam")), "Utrecht");
    // Both rows have Eh 1, but row 72 carries a budget of 250 and shows "Euro" as its unit.
    EXPECT_EQ(frame->IndGrid->CellText(1, frame->IndGrid->ColumnOfField("EhStr")), "Euro");
    EXPECT_EQ(frame->IndGrid->CellText(1, frame->IndGrid->ColumnOfField("BeginDate")), "01-01-2025");
    ASSERT_EQ(frame->QDoc->RecordCount(), 2);
    // The later document date, 1 March, comes first.
    EXPECT_EQ(frame->DocGrid->CellText(0, frame->DocGrid->ColumnOfField("DocName")), "beide.pdf");

    // The end of care is not reported ready: the stop item asks; No opens nothing.
    const QString ask = "Uitzorg-procedure is nog niet gereed gemeld. Toch een stopbericht genereren ?";
    // With UitzorgGereed at 0 the stop item asks before it does anything. No driver is set up for
    // this first click because answer 7 must not open a dialog.
    messages->Expect(ui::MessageKind::Confirmation, ask, 7);
    frame->StopberichtClick();
    // Shows that the question was really asked, not that the click did nothing.
    EXPECT_EQ(messages->Pending(), 0);
    {
        // Yes opens the stop dialog with reason 1.
        messages->Expect(ui::MessageKind::Confirmation, ask, 6);
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditStopInd>([](TFEditStopInd& f) { drive::Click(f.BNOK); });
        frame->StopberichtClick();
    }
    frame->Stop();
    frame.reset();
    // OMD shows its own rows and documents.
    Open(6);
    // Just indication 73 is left, the one row with ZinPGB 6.
    EXPECT_EQ(frame->QInd->RecordCount(), 1);
    EXPECT_EQ(frame->QDoc->RecordCount(), 2);
    EXPECT_EQ(frame->gbStatus->title(), "Client OMD-Status");
    frame->Stop();
}

}  // namespace
