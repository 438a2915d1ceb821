// Tests of the indication editor on MariaDB fixture rows, driven through the modal test driver:
// new rows and follow-on copies, cancel, the change journal, the status dates, read-only
// showing, deletion and the overview.
#include "indications/edit_wmo_ind.h"

#include "clients/dossier_parts/edit_eval.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_hist.h"
#include "core/ui/notes.h"
#include "core/tests/core_db_fixture.h"
#include "core/data/user.h"
#include "messaging/obj_wmo.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "trajectories/select_opdrachtgever.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// Drives the indication editor's dialog on rows of a MariaDB customer database and checks what
// each action leaves behind: the indhistory row, its journal text, the client history lines and
// the linked evaluation, weekly hours and tasks. A test seeds its own indhistory rows, opens them
// through OpenList, hands a ui::ModalDriver a function that works the form, and then calls Insert,
// Edit, ShowInd or Delete. That function has to be registered before the call, and it has to close
// the form with a button so that the call can return. Results are mostly read back with fresh
// selects, so a check sees what was stored and not just what the list holds.
QDate Today() { return QDate::currentDate(); }
// Day first, as a journal heading writes its date; values read from the database are compared in
// ISO form instead.
QString EditWmoIndTestDmy(const QDate& d) { return d.toString("dd-MM-yyyy"); }

// Gives each test its own editor and list query, both working on FData's connection. SetUp empties
// the tables it names, so tests don't depend on each other's rows; dossier_taken isn't among them,
// and the test that uses it empties it itself.
class EditWMOIndTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The rows are picked so that a wrong choice shows. Commissioner 5 sorts first by name but
        // is inactive, so the default has to be 4. Product 21 has an hourly tariff of 60, and 24
        // has 50 plus a piece amount of 1000. Product 22 is a youth product without a tariff and
        // 23 is inactive.
        CustomerExec(
            "delete from indhistory; delete from opdrachtgevers; delete from ondersteuning; delete from product_tarief;"
            " delete from clienthistory; delete from weeklogboek; delete from eval; delete from zin; delete from omd;"
            " delete from clienten; delete from syslog;"
            "insert into clienten (Ident, AchterNaam, Regio_Id, Active) values (1, 'Jansen', 1, 1);"
            "insert into zin (Client_Id, amJeugd) values (1, 1);"
            "insert into opdrachtgevers (Ident, Naam, Active) values (3, 'Utrecht', 1), (4, 'Amersfoort', 1),"
            " (5, 'Aalten', 0);"
            "insert into ondersteuning (Ident, Beschrijving, Uren_ProdCode, Active, Volwassen) values"
            " (21, 'Begeleiding individueel', '07A02', 1, 1), (22, 'Jeugdhulp ambulant', '45A01', 1, 0),"
            " (23, 'Oud product', '07X99', 0, 1), (24, 'Dagbesteding', '07B01', 1, 1);"
            "insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid, StuksBedrag) values"
            " (21, 9, '2020-01-01', 60, 1, 0), (24, 9, '2020-01-01', 50, 1, 1000);");
        // A fatal assertion inside a helper only returns from that helper. The wrapper makes SetUp
        // stop as well, so no editor or query is built when there is no connection.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        FUser->UserData.Ident = 7;
        // Tail() expects exactly this name at the end of a journal entry, so the two have to
        // change together.
        FUser->UserData.LongName = "Piet Test";
        editor = std::make_unique<TFEditWMOInd>();
        q = std::make_unique<db::Query>(&FData->DBConnection);
    }
    // The query and the editor go first, while the connection and the shared single instances they
    // may use still exist; the base class cleans up last.
    void TearDown() override {
        q.reset();
        editor.reset();
        // Each typed pointer is handled as a QObject pointer, so one loop can delete them through
        // QObject's virtual destructor. This relies on QObject being the first base of each class
        // listed, so that both pointers hold the same address.
        for (QObject** p : {reinterpret_cast<QObject**>(&FEditHist), reinterpret_cast<QObject**>(&FEditEval),
                            reinterpret_cast<QObject**>(&FObj_WMO), reinterpret_cast<QObject**>(&FCvsComProc),
                            reinterpret_cast<QObject**>(&FNotes), reinterpret_cast<QObject**>(&FNotesGen)}) {
            // Deleting null does nothing, so an instance that the test never caused to be made
            // needs no check. Setting the pointer to null keeps the next test from finding a freed
            // object.
            delete *p;
            *p = nullptr;
        }
        CoreDbTest::TearDown();
    }

    // The caller's list as the indications tab keeps it: newest end first.
    void OpenList(int client = 1, int product = 0) {
        // The filter on Deleted makes a row drop out of the list once it is marked and the list is
        // read again. The order decides which row is current after opening: the one with the
        // latest end date.
        FData->SetSQL(*q,
                                  QString("select * from indhistory where Client_Id = %1 and ZinPGB = %2 and Deleted = 0 "
                                          "order by EndDate desc")
                                      .arg(client)
                                      .arg(product));
        // This only ends OpenList itself, which is why the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(q->Active());
    }
    // The column text goes into the select as it stands, so it may also be an expression: the
    // workstation conflict test passes a concat of three columns to compare them at once.
    static QString Value(int ident, const char* column) {
        return CustomerValue(QString("select %1 from indhistory where Ident = %2").arg(QLatin1String(column)).arg(ident));
    }
    // Returns client 1's history in order of creation, one string per row in the form
    // Cat|Omschrijving|Opmerking. The coalesce is needed because concat gives null as soon as one
    // part is null. A row without a remark therefore ends in a bare bar, as in "0|... is
    // verwijderd.|".
    static QStringList History() {
        QStringList lines;
        const int n = Count("clienthistory", "Client_Id = 1");
        for (int i = 0; i < n; ++i)
            lines << CustomerValue("select concat(Cat, '|', Omschrijving, '|', coalesce(Opmerking, '')) from clienthistory "
                                   "where Client_Id = 1 order by Ident limit 1 offset " +
                                   QString::number(i));
        return lines;
    }
    // A journal entry is Head(title), then the change lines, each starting with a carriage return,
    // then one more carriage return and Tail(). Older journal text follows directly, because new
    // entries are put in front.
    static QString Head(const QString& title) {
        return "\r=====[ " + title + " (" + EditWmoIndTestDmy(Today()) + ") ]=====";
    }
    static QString Tail() { return "=====[ Piet Test ]=====\r\r"; }

    // TearDown releases both by hand. Left to the destructor they would go only after the base
    // class's TearDown had run.
    std::unique_ptr<TFEditWMOInd> editor;
    std::unique_ptr<db::Query> q;
};

// Runs Insert on three starting points: no earlier row, a specific indication and a budget
// indication. Each case accepts the dialog and then checks the stored row, the journal, the
// history lines and the planned evaluation.
TEST_F(EditWMOIndTest, InsertMakesAFirstRowOrAFollowOnCopy) {
    struct Case {
        const char* what;
        const char* fixture;  // earlier rows of client 1
        QDate begin, end;
        int o_ident;
        QString nr;
        int status;
        QString oldJournal;
        int opdr;
    };
    // In the second case row 100 ends later than row 99, so 100 is the one continued: its end,
    // 2024-12-31, plus 1 day gives 2025-01-01 and plus 85 days gives 2025-03-26. Its number,
    // status 4 and journal are not taken over. In the third case the budget of 1500 marks a budget
    // row, and there the period, number, status 3 and journal do carry over.
    const Case cases[] = {
        {"no rows: today to +84 days, the first active commissioner by name", "", Today(), Today().addDays(84), 0, "", 0,
         "", 4},
        {"after a specific indication: end + 1 to end + 85, its product, no allocation",
         "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, O_Ident, Ondersteuning, ToewijzingNummer,"
         " twStatus, twJournaal, Opdr_Id, Volume, Eh, Frequentie) values (100, 1, 0, '2024-01-01', '2024-12-31', 21,"
         " 'Begeleiding individueel', '777', 4, 'oud', 3, 8, 1, 2),"
         " (99, 1, 0, '2023-01-01', '2023-12-31', 24, 'Dagbesteding', '1', 4, '', 3, 1, 1, 2)",
         QDate(2025, 1, 1), QDate(2025, 3, 26), 21, "", 0, "", 3},
        {"after a budget indication: the same period, number, status and journal, budget 0",
         "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, O_Ident, Budget, ToewijzingNummer,"
         " twStatus, twToegewezen, twJournaal, Opdr_Id, Eh, Frequentie) values (100, 1, 0, '2024-01-01', '2024-12-31', 21,"
         " 1500, '888', 3, '2024-01-05', 'oud', 3, 1, 2)",
         QDate(2024, 1, 1), QDate(2024, 12, 31), 21, "888", 3, "oud", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts below are for a single case, so rows left by the previous one have to go
        // first, the evaluation it planned included.
        CustomerExec("delete from indhistory; delete from clienthistory; delete from eval;");
        // The first case has an empty fixture string, whose first character is the terminating
        // zero, so no statement is sent for it.
        if (*c.fixture) CustomerExec(c.fixture);
        ASSERT_NO_FATAL_FAILURE(OpenList());
        const int before = Count("indhistory", "Client_Id = 1");
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditWMOInd>([&](TFEditWMOInd& f) {
            EXPECT_EQ(f.windowTitle(), "Indicatie Client: " + FCvsComProc->GetClientName(1));
            EXPECT_EQ(f.EBeginDate->Date(), c.begin);
            EXPECT_EQ(f.EEndDate->Date(), c.end);
            EXPECT_EQ(f.eToewijzing->text(), c.nr);
            EXPECT_FALSE(f.PBudget->isVisibleTo(&f));  // the copy is always a specific indication
            EXPECT_EQ(Count("indhistory", "Client_Id = 1"), before + 1);  // posted before the dialog opens
            // Unit and frequency are chosen in each case, since the first one has no earlier row
            // to supply them.
            drive::Choose(f.cbEenheid, "uren");
            drive::Choose(f.cbFrequentie, "per week");
            drive::Click(f.BOK);
        });
        ASSERT_TRUE(editor->Insert(*q, 1, 0));
        // Insert leaves the list on the new row, and this is how the test learns the number the
        // database gave it.
        const int ident = q->FieldByName("Ident").AsInteger();
        EXPECT_EQ(q->FieldByName("BeginDate").AsDate(), c.begin);
        EXPECT_EQ(Value(ident, "BeginDate"), c.begin.toString(Qt::ISODate));
        EXPECT_EQ(Value(ident, "EndDate"), c.end.toString(Qt::ISODate));
        EXPECT_EQ(Value(ident, "O_Ident").toInt(), c.o_ident);
        EXPECT_EQ(Value(ident, "ToewijzingNummer"), c.nr);
        EXPECT_EQ(Value(ident, "twStatus").toInt(), c.status);
        // Zero in the third case too, although the row it was copied from had a budget of 1500.
        EXPECT_EQ(Value(ident, "Budget").toDouble(), 0);
        EXPECT_EQ(Value(ident, "Opdr_Id").toInt(), c.opdr);
        EXPECT_EQ(Value(ident, "UrenBB").toInt(), 0);
        // Newest first: the accepting edit's entry, the creation entry, then the copied journal.
        EXPECT_EQ(Value(ident, "twJournaal"), Head("Handmatige wijziging doorgevoerd") + "\r" + Tail() +
                                                  Head("Handmatig aangemaakte indicatie") + "\r" + Tail() + c.oldJournal);
        const QStringList h = History();
        // Accepting a new row gives three lines: the change, the creation and the planned
        // evaluation, in that order of Ident. The change line says "referentie/toewijzing" and the
        // creation line "referentie/toewijzingnummer", so the two texts can't be checked with one
        // pattern.
        ASSERT_EQ(h.size(), 3);
        EXPECT_TRUE(h[0].startsWith("0|WMO/JW-OZL indicatie met referentie/toewijzing " + QString::number(ident) + "/" + c.nr +
                                    " is handmatig gewijzigd."))
            << h[0].toStdString();
        EXPECT_EQ(h[1], "0|WMO/JW-OZL indicatie met referentie/toewijzingnummer " + QString::number(ident) + "/" + c.nr +
                            " is handmatig aangemaakt.|");
        // The first evaluation is planned from the new indication.
        EXPECT_TRUE(h[2].contains("Evaluatie gepland door orvat voor ")) << h[2].toStdString();
        EXPECT_EQ(Count("eval", "Client_Id = 1 and Product = 0"), 1);
        // Just the budget case starts from an allocated row, so only there is an allocation date
        // to carry over.
        if (c.status == 3) {
            EXPECT_EQ(Value(ident, "twToegewezen"), "2024-01-05");
        }
    }
}

// The new row is already in the table while the dialog is open, so cancelling has to remove it
// again, both from the table and from the caller's list.
TEST_F(EditWMOIndTest, CancelledInsertLeavesNoRow) {
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, O_Ident) values"
                 " (100, 1, 0, '2024-01-01', '2024-12-31', 21)");
    ASSERT_NO_FATAL_FAILURE(OpenList());
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& f) {
        // One fixture row plus the one Insert posted before showing the form.
        EXPECT_EQ(Count("indhistory", ""), 2);
        drive::Type(f.eToewijzing, "123");
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(editor->Insert(*q, 1, 0));
    EXPECT_EQ(Count("indhistory", ""), 1);
    EXPECT_EQ(q->RecordCount(), 1);
    // Neither a creation line nor a change line may remain, so the history has to wait until the
    // dialog is accepted.
    EXPECT_EQ(Count("clienthistory", ""), 0);
}

// Edits the same row three times: with a change, without one, and cancelled. The journal starts as
// "oud", which shows that older text stays behind the new entries.
TEST_F(EditWMOIndTest, EditJournalsEachChangeAndAlsoNoChange) {
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, O_Ident, Ondersteuning,"
                 " ToewijzingNummer, Volume, Eh, Frequentie, ProdCode, twJournaal) values"
                 " (100, 1, 0, '2024-01-01', '2024-12-31', 21, 'Begeleiding individueel', '555', 8, 1, 2, '07A02', 'oud')");
    ASSERT_NO_FATAL_FAILURE(OpenList());
    {
        // The braces end each driver before the next is made, so every Edit call meets only the
        // form steps meant for it.
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& f) {
            EXPECT_EQ(f.eVolume->value(), 8);
            EXPECT_EQ(f.cbEenheid->currentText(), "uren");
            f.eVolume->setValue(10);
            drive::Click(f.BOK);
        });
        ASSERT_TRUE(editor->Edit(*q, true));
    }
    const QString change = "\rVolume is gewijzigd van 8 naar 10.";
    EXPECT_EQ(Value(100, "Volume").toDouble(), 10);
    const QString journal = Head("Handmatige wijziging doorgevoerd") + change + "\r" + Tail() + "oud";
    EXPECT_EQ(Value(100, "twJournaal"), journal);
    // The remark column holds the same change lines as the journal, with the leading carriage
    // return included.
    EXPECT_EQ(History(), QStringList{"0|WMO/JW-OZL indicatie met referentie/toewijzing 100/555 is handmatig gewijzigd.|" + change});
    // Volume over the period and the weekly hours follow the new volume.
    EXPECT_DOUBLE_EQ(Value(100, "Aantal").toDouble(), TFObj_WMO::LooptijdVolume(2, 10, QDate(2024, 1, 1), QDate(2024, 12, 31)));

    // Nothing changed: still an entry, without change lines; cancel writes nothing.
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& f) { drive::Click(f.BOK); });
        ASSERT_TRUE(editor->Edit(*q, true));
    }
    // The first entry is still there unaltered, with the second in front of it.
    EXPECT_EQ(Value(100, "twJournaal"), Head("Handmatige wijziging doorgevoerd") + "\r" + Tail() + journal);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& f) {
            // With false as its second argument Edit shows "(historie)" in the title. The number
            // can still be typed, which gives the cancel something to discard.
            EXPECT_EQ(f.windowTitle(), "Indicatie (historie) Client: " + FCvsComProc->GetClientName(1));
            drive::Type(f.eToewijzing, "999");
            drive::Click(f.BNOK);
        });
        EXPECT_FALSE(editor->Edit(*q, false));
    }
    EXPECT_EQ(Value(100, "ToewijzingNummer"), "555");
    // One line for each of the two accepted edits, none for the cancelled one.
    EXPECT_EQ(Count("clienthistory", ""), 2);
    // An empty list does nothing.
    FData->SetSQL(*q, "select * from indhistory where Client_Id = 99");
    // This driver expects no form, because Edit has to return before it opens one when the list
    // has no row.
    ui::ModalDriver none;
    EXPECT_FALSE(editor->Edit(*q, true));
}

// Going to a status stores the chosen date in that status's own column, if it has one, keeps the
// dates of earlier steps and resets those of later steps to 2000-01-01.
TEST_F(EditWMOIndTest, ChosenStatusSetsItsDates) {
    const QDate D(2025, 2, 3);
    // E is the date that stands for "not set", X the date all six columns start with, and d the
    // ISO text of D, the date picked in the dialog. In each result they tell apart cleared, kept
    // and newly set.
    const QString E = "2000-01-01", X = "2020-01-01", d = "2025-02-03";
    const char* const cols[] = {"twVerzoek", "twToegewezen", "twGestart", "twWijzigen", "twTijdGestopt", "twGestopt"};
    struct Case {
        int from, to;
        QStringList dates;  // in the order of cols
    };
    // From 3 to 4, for example, twGestart gets the chosen date, the two columns before it keep
    // theirs and the three after it are cleared. Statuses 2 and 6 have no date of their own, so
    // the chosen date is not stored. Status 8 leaves all six alone, and so does 4 to 4: a date
    // without a change of status has no effect.
    const Case cases[] = {
        {4, 0, {E, E, E, E, E, E}}, {0, 1, {d, E, E, E, E, E}}, {1, 2, {X, E, E, E, E, E}},
        {2, 3, {X, d, E, E, E, E}}, {3, 4, {X, X, d, E, E, E}}, {4, 5, {X, X, X, d, E, E}},
        {5, 6, {X, X, X, X, E, E}}, {4, 7, {X, X, X, X, X, d}}, {1, 8, {X, X, X, X, X, X}},
        {4, 9, {X, X, X, X, d, E}}, {4, 4, {X, X, X, X, X, X}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        CustomerExec(QString("delete from indhistory; insert into indhistory (Ident, Client_Id, BeginDate, EndDate, O_Ident,"
                             " Eh, Frequentie, twStatus, twVerzoek, twToegewezen, twGestart, twWijzigen, twTijdGestopt,"
                             " twGestopt) values (100, 1, '2024-01-01', '2024-12-31', 21, 1, 2, %1, '%2', '%2', '%2', '%2',"
                             " '%2', '%2')")
                         .arg(c.from)
                         .arg(X));
        ASSERT_NO_FATAL_FAILURE(OpenList());
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditWMOInd>([&](TFEditWMOInd& f) {
            // The date field opens on today and not on a date stored with the row.
            EXPECT_EQ(f.EStatusDate->date(), Today());
            // The code is looked up in the item data because the list isn't in order of code:
            // position 7 holds status 9.
            f.cbStatus->setCurrentIndex(f.cbStatus->findData(c.to));
            f.EStatusDate->setDate(D);
            drive::Click(f.BOK);
        });
        ASSERT_TRUE(editor->Edit(*q, true));
        QStringList dates;
        for (const char* col : cols) dates << Value(100, col);
        EXPECT_EQ(dates, c.dates);
        EXPECT_EQ(Value(100, "twStatus").toInt(), c.to);
    }
    // The list shows 0-6, 9, 7, 8.
    QStringList texts;
    // The editor outlives its dialog, so its list can still be read here. The last three texts
    // belong to codes 9, 7 and 8.
    for (int i = 0; i < editor->cbStatus->count(); ++i) texts << editor->cbStatus->itemText(i);
    EXPECT_EQ(texts, (QStringList{"Aangemaakt", "Verzoek", "Verzoek(o)", "Toegewezen", "Gestart", "Wijzigen", "Wijzigen(o)",
                                  "Tijdelijk gestopt", "Gestopt", "Afgewezen"}));
}

// The chosen status is claimed on the row as the dialog showed it: a start made on another
// workstation meanwhile stays, and the dialog's edit of the row changed meanwhile is told and
// not written; a refused status write is told and the other edits are kept.
TEST_F(EditWMOIndTest, AChosenStatusNeverOverwritesAnotherWorkstationsChange) {
    struct Case {
        const char* what;
        const char* other;  // run on another connection while the dialog is open
        QString message;
        bool accepted;
        QString status;  // twStatus|twGestart|twGestopt afterwards
        QString toewijzing;
    };
    // In the first case the number stays 7001, so the whole edit is dropped. In the second the
    // trigger refuses only updates that alter twStatus, and 7002 does get stored: the status is
    // written by a statement of its own, apart from the other fields. Edit returns false both
    // times.
    const Case cases[] = {
        {"started elsewhere meanwhile",
         "update indhistory set twStatus = 4, twGestart = '2025-02-01' where Ident = 100",
         editdlg::kNotSaved + u' ' + db::WriteConflict(db::WriteConflict::Kind::Changed, {}).Message(), false,
         "4|2025-02-01|2000-01-01", "7001"},
        {"status write refused",
         "create trigger refuse_status before update on indhistory for each row begin"
         " if new.twStatus <> old.twStatus then signal sqlstate '45000' set message_text = 'geweigerd'; end if; end",
         "De wijzigingen zijn niet opgeslagen.", false, "3|2000-01-01|2000-01-01", "7002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A trigger belongs to the table and survives the deleting of rows. It is dropped before
        // each case and once more after the loop, or it would refuse status changes in later
        // tests.
        CustomerExec("drop trigger if exists refuse_status; delete from indhistory; delete from clienthistory;"
                     " insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, O_Ident, Volume, Eh,"
                     " Frequentie, twStatus, ToewijzingNummer) values (100, 1, 0, '2024-01-01', '2030-12-31', 21, 4, 1,"
                     " 2, 3, '7001')");
        ASSERT_NO_FATAL_FAILURE(OpenList());
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditWMOInd>([&](TFEditWMOInd& f) {
            f.cbStatus->setCurrentIndex(f.cbStatus->findData(7));
            f.EStatusDate->setDate(QDate(2025, 3, 3));
            drive::Type(f.eToewijzing, "7002");
            // The timing matters: the dialog has already read the row, and OK has not been clicked
            // yet. That is the moment at which another workstation's change has to be noticed.
            CustomerExec(c.other);
            // Answers whatever messages the click brings, so that their texts can be compared
            // afterwards without fixing how many there are.
            messages->AnswerAll(1);
            drive::Click(f.BOK);
        });
        EXPECT_EQ(editor->Edit(*q, true), c.accepted);
        EXPECT_EQ(Value(100, "concat(twStatus, '|', twGestart, '|', twGestopt)"), c.status);
        EXPECT_EQ(Value(100, "ToewijzingNummer"), c.toewijzing);
        QStringList shown;
        for (const ui::ShownMessage& m : messages->Shown()) shown << m.text;
        EXPECT_TRUE(shown.contains(c.message)) << shown.join("|").toStdString();
        // The client history may not report a status change that never reached the row.
        EXPECT_FALSE(History().join("|").contains("Status is gewijzigd")) << History().join("|").toStdString();
    }
    CustomerExec("drop trigger if exists refuse_status");
}

// Opens a row read-only. The declaration percentages are the exception: they can still be changed,
// and closing the form stores them.
TEST_F(EditWMOIndTest, ShowIndStoresOnlyTheDeclarationSplit) {
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, O_Ident, Ondersteuning, Volume, Eh,"
                 " Frequentie, StartDeclPerc, EindDeclPerc, StartDecl_Id, twJournaal, ToewijzingNummer) values"
                 " (100, 1, 0, '2024-01-01', '2024-12-31', 24, 'Dagbesteding', 2000, 83, 6, 30, 50, 9, 'oud', '42')");
    ASSERT_NO_FATAL_FAILURE(OpenList());
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& f) {
        // isVisibleTo asks whether the widget would show if the form did, so it reports the
        // editor's own hiding of a control and not the state of the window.
        EXPECT_FALSE(f.BOK->isVisibleTo(&f));
        EXPECT_FALSE(f.BCalcUurvolume->isVisibleTo(&f));
        EXPECT_EQ(f.BNOK->text(), "Sluiten");
        EXPECT_FALSE(f.PUpper->isEnabled());
        ASSERT_TRUE(f.GDecl->isVisibleTo(&f));
        EXPECT_FALSE(f.eStartPerc->isEnabled());  // its declaration was made
        EXPECT_TRUE(f.eEindPerc->isEnabled());
        drive::Click(f.AdvGlowButton1);  // "Naar 100%"
        // The button fills the end percentage up to a total of 100: with 30 at the start it
        // becomes 70 in place of the stored 50.
        EXPECT_EQ(f.eEindPerc->text(), "70");
        // In this mode the same button closes the form without discarding: the 70 checked below is
        // stored by it.
        drive::Click(f.BNOK);
    });
    editor->ShowInd(*q);
    EXPECT_EQ(Value(100, "EindDeclPerc").toDouble(), 70);
    EXPECT_EQ(Value(100, "StartDeclPerc").toDouble(), 30);
    EXPECT_EQ(Value(100, "twJournaal"), "oud");
    EXPECT_EQ(Value(100, "Volume").toDouble(), 2000);
    EXPECT_EQ(Count("clienthistory", ""), 0);
    // Editable again afterwards.
    EXPECT_EQ(editor->BNOK->text(), "Annuleren");
    // The same editor object serves later edits, so both the flag and the button text have to be
    // put back after showing.
    EXPECT_FALSE(editor->RO_Flag);
}

// Three weekly rows show how narrow the unlinking is. Row 1 belongs to the indication and its
// service, row 2 has the same Ind_Id but product 6, and row 3 points to another indication. Only
// row 1 gets Ind_Id 0.
TEST_F(EditWMOIndTest, DeleteMarksTheRowAndUnlinksItsWeeklyHours) {
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, O_Ident, ToewijzingNummer) values"
                 " (100, 1, 0, '2024-01-01', '2024-12-31', 21, '555');"
                 "insert into weeklogboek (Ident, Client_Id, Product, Ind_Id, Datum) values (1, 1, 0, 100, '2024-03-04'),"
                 " (2, 1, 6, 100, '2024-03-04'), (3, 1, 0, 101, '2024-03-04')");
    ASSERT_NO_FATAL_FAILURE(OpenList());
    // Answer 7 declines the question and has to leave everything as it was; answer 6, further
    // down, confirms it.
    messages->Expect("Indicatie verwijderen?", 7);
    EXPECT_FALSE(editor->Delete(*q));
    EXPECT_EQ(Value(100, "Deleted").toInt(), 0);
    EXPECT_EQ(Count("weeklogboek", "Ind_Id = 100"), 2);

    messages->Expect("Indicatie verwijderen?", 6);
    EXPECT_TRUE(editor->Delete(*q));
    EXPECT_EQ(Value(100, "Deleted").toInt(), 1);
    EXPECT_EQ(CustomerValue("select group_concat(Ident, ':', Ind_Id order by Ident) from weeklogboek"), "1:0,2:100,3:101");
    EXPECT_EQ(History(), QStringList{"0|WMO/JW-OZL indicatie met referentie/toewijzing 100/555 is verwijderd.|"});
    // The list is read again after the delete and its filter on Deleted leaves the marked row out.
    // The next call then finds no row and returns false without asking anything.
    EXPECT_TRUE(q->IsEmpty());
    EXPECT_FALSE(editor->Delete(*q));
}

// With weeklogboek renamed, unlinking the weekly hours fails. The mark on the row and the history
// line have to be undone along with it.
TEST_F(EditWMOIndTest, AFailedDeleteLeavesTheRowAndWritesNoHistory) {
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, O_Ident, ToewijzingNummer) values"
                 " (100, 1, 0, '2024-01-01', '2024-12-31', 21, '555');"
                 "RENAME TABLE weeklogboek TO weeklogboek_weg");
    ASSERT_NO_FATAL_FAILURE(OpenList());
    messages->Expect("Indicatie verwijderen?", 6);
    messages->Expect("Het verwijderen is niet gelukt.", 1);
    const bool deleted = editor->Delete(*q);
    // The table gets its name back before the checks, which is why the result of Delete is kept in
    // a variable first.
    CustomerExec("RENAME TABLE weeklogboek_weg TO weeklogboek");
    EXPECT_FALSE(deleted);
    EXPECT_EQ(Value(100, "Deleted").toInt(), 0);
    EXPECT_EQ(Count("clienthistory", ""), 0);  // the history line went with the rollback
    EXPECT_EQ(q->RecordCount(), 1);
    // A transaction left open would take in the statements that follow, so the failed delete has
    // to end its own.
    EXPECT_FALSE(FData->DBConnection.InTransaction());
}

// Follows which panels the dialog shows for a row counted in pieces, a youth product without a
// tariff and a budget row, and how the choice of unit switches them.
TEST_F(EditWMOIndTest, OverviewPanelsWeeksAndHoursBudget) {
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, O_Ident, Volume, Eh, Frequentie,"
                 " Budget) values (100, 1, 0, '2024-05-01', '2024-05-01', 24, 1000, 82, 6, 0),"
                 " (101, 1, 0, '2024-01-01', '2024-12-31', 22, 0, 1, 2, 0),"
                 " (102, 1, 0, '2023-01-01', '2023-12-31', 21, 0, 1, 2, 750)");
    ASSERT_NO_FATAL_FAILURE(OpenList());
    // Row 101 ends later and is current after opening, so the row to be edited has to be looked
    // up.
    ASSERT_TRUE(q->Locate("Ident", 100));
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& f) {
            // A 0-day period counts as one week.
            EXPECT_DOUBLE_EQ(f.GetWeeks(), 1);
            EXPECT_EQ(f.LWeken2->text(), "1,0");
            EXPECT_TRUE(f.GOverzicht2->isVisibleTo(&f));
            EXPECT_FALSE(f.GOverzicht->isVisibleTo(&f));
            EXPECT_TRUE(f.PStuksbedrag->isVisibleTo(&f));
            EXPECT_EQ(f.LStuksbedrag->text(), "1.000,00");
            // Pieces per period: the declaration split; hours per period: none.
            EXPECT_TRUE(f.GDecl->isVisibleTo(&f));
            drive::Click(f.BCalcUurvolume);
            EXPECT_EQ(f.eUrenvolume->text(), "20");  // 1000 / 50
            // Changing the unit alone swaps the panels: hours bring the hourly overview and hide
            // the declaration split, euros bring the split back without the piece amount.
            drive::Choose(f.cbEenheid, "uren");
            EXPECT_FALSE(f.GDecl->isVisibleTo(&f));
            EXPECT_TRUE(f.GOverzicht->isVisibleTo(&f));
            EXPECT_EQ(f.LUurtarief->text(), "50,00");
            drive::Choose(f.cbEenheid, "euros");
            EXPECT_TRUE(f.GDecl->isVisibleTo(&f));
            EXPECT_FALSE(f.PStuksbedrag->isVisibleTo(&f));
            drive::Click(f.BNOK);
        });
        EXPECT_FALSE(editor->Edit(*q, true));
    }
    // The calculated 20 hours existed only in the dialog and went with the cancel.
    EXPECT_EQ(Value(100, "IndUren").toDouble(), 0);  // cancelled

    // A product without a tariff: the hours budget is 0.
    ASSERT_TRUE(q->Locate("Ident", 101));
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& f) {
            EXPECT_FALSE(f.cbVProdCat->isVisibleTo(&f));  // a youth product shows the youth categories
            EXPECT_TRUE(f.cbjProdCat->isVisibleTo(&f));
            drive::Choose(f.cbEenheid, "stuks(o)");
            drive::Choose(f.cbFrequentie, "per looptijd");
            drive::Click(f.BCalcUurvolume);
            // There is no hourly tariff to divide by, so the calculation has to give 0 and not
            // fail.
            EXPECT_EQ(f.eUrenvolume->text(), "0");
            drive::Click(f.BNOK);
        });
        EXPECT_FALSE(editor->Edit(*q, true));
    }

    // A budget indication shows only the budget panel.
    ASSERT_TRUE(q->Locate("Ident", 102));
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& f) {
            EXPECT_TRUE(f.PBudget->isVisibleTo(&f));
            for (QWidget* w : std::initializer_list<QWidget*>{f.PSpecifiek, f.GOverzicht, f.GOverzicht2, f.GDecl})
                EXPECT_FALSE(w->isVisibleTo(&f)) << w->objectName().toStdString();
            drive::Click(f.BOK);
        });
        EXPECT_TRUE(editor->Edit(*q, true));
    }
    // A budget row is stored under this general text, although the fixture row still refers to
    // product 21.
    EXPECT_EQ(Value(102, "Ondersteuning"), "Generieke indicatie");
}

// One accepted edit covers the picker and the fields that follow from a choice: selecting product
// 22 also sets the product code, the adult flag and the list of categories.
TEST_F(EditWMOIndTest, CommissionerFromThePickerAndFieldsStoredOnAccept) {
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, O_Ident, Volume, Eh, Frequentie,"
                 " Opdr_Id, Volwassen) values (100, 1, 0, '2024-01-01', '2030-12-31', 23, 4, 1, 2, 3, 1)");
    ASSERT_NO_FATAL_FAILURE(OpenList());
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditWMOInd>([&driver](TFEditWMOInd& f) {
        EXPECT_TRUE(f.BTaken->isVisibleTo(&f));
        EXPECT_EQ(f.cbOpdr->currentText(), "Utrecht");
        // An inactive product the row refers to is still offered, by name.
        EXPECT_EQ(f.cbOnderst1->currentText(), "Oud product");
        // The picker opens on top of the editor, and the click that opens it returns only after it
        // has closed. Its steps therefore have to be registered from inside the editor's own
        // function, before that click.
        driver.ExpectForm<TFSelectOpdrachtgever>([](TFSelectOpdrachtgever& p) {
            ASSERT_TRUE(p.QOpdr->Locate("Naam", "Amersfoort"));
            drive::Click(p.BOK);
        });
        drive::Click(f.BSelectOpdr1);
        EXPECT_EQ(f.cbOpdr->currentText(), "Amersfoort");
        // A youth product: code, adult flag and category list follow it.
        drive::Choose(f.cbOnderst1, "Jeugdhulp ambulant");
        EXPECT_EQ(f.eProdCode->text(), "45A01");
        ASSERT_TRUE(f.cbjProdCat->isVisibleTo(&f));
        drive::Choose(f.cbjProdCat, "Jeugdhulp ambulant");
        drive::Type(f.eToewijzing, "12ab34");  // digits only
        drive::Click(f.cbDeclInd);
        drive::Click(f.BOK);
    });
    ASSERT_TRUE(editor->Edit(*q, true));
    EXPECT_EQ(Value(100, "Opdr_Id").toInt(), 4);
    EXPECT_EQ(Value(100, "O_Ident").toInt(), 22);
    EXPECT_EQ(Value(100, "Ondersteuning"), "Jeugdhulp ambulant");
    EXPECT_EQ(Value(100, "ProdCode"), "45A01");
    // The row started with 1; the youth product overrules it on accept.
    EXPECT_EQ(Value(100, "Volwassen").toInt(), 0);
    EXPECT_EQ(Value(100, "ProdCat"), "45");
    EXPECT_EQ(Value(100, "ToewijzingNummer"), "1234");
    EXPECT_EQ(Value(100, "Decl_Ind").toInt(), 1);
    // A running youth indication marks the client's OZL row as youth care.
    EXPECT_EQ(CustomerValue("select amJeugd from zin where Client_Id = 1").toInt(), 1);
    // The fixture left the budget hours unset, so any value other than 0 was calculated while
    // accepting.
    EXPECT_NE(Value(100, "BudgetUren").toDouble(), 0);
    // The picker isn't in TearDown's list of single instances, so the test that opens it frees it.
    delete FSelectOpdrachtgever;
}

// The end date is typed as 1 December 2023, a month before the begin date. OK then has to report
// this and leave the form open with the row unwritten.
TEST_F(EditWMOIndTest, AcceptStaysOpenWhileTheAllocationCheckFails) {
    CustomerExec("insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, O_Ident, Volume, Eh, Frequentie)"
                 " values (100, 1, 0, '2024-01-01', '2024-12-31', 21, 4, 1, 2)");
    ASSERT_NO_FATAL_FAILURE(OpenList());
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditWMOInd>([this](TFEditWMOInd& f) {
        drive::Type(f.EEndDate, "01-12-2023");
        messages->AnswerAll(1);
        drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.Accept);
        // OK did not close the form, so without this cancel Edit would never return.
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(editor->Edit(*q, true));
    EXPECT_EQ(Value(100, "EndDate"), "2024-12-31");
    QStringList shown;
    for (const ui::ShownMessage& m : messages->Shown()) shown << m.text;
    EXPECT_TRUE(shown.contains("Einddatum moet groter of gelijk zijn aan de begindatum!")) << shown.join("|").toStdString();
}

// Open tasks are dated relative to the indication. With a delta of -14 an end of 2024-03-31 gives
// 2024-03-17, and the new end of 2024-06-30 gives 2024-06-16. The finished task 2 keeps its date,
// and task 3 belongs to trajectory 101 and stays out of it.
TEST_F(EditWMOIndTest, TheTrajectorysTasksFollowChangedDatesAndGoWithTheIndication) {
    CustomerExec("delete from dossier_taken;"
                 "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, O_Ident, Volume, Eh, Frequentie)"
                 " values (100, 1, 0, '2024-01-01', '2024-03-31', 21, 4, 1, 2);"
                 // due 14 days before the end, a done one, and a task of another trajectory
                 "insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Nr, RelDatum, DatumDelta, Gereed, Datum)"
                 " values (1, 1, 0, 100, 1, 1, -14, 0, '2024-03-17'), (2, 1, 0, 100, 2, 1, -14, 1, '2024-03-17'),"
                 " (3, 1, 0, 101, 1, 1, -14, 0, '2000-01-01')");
    ASSERT_NO_FATAL_FAILURE(OpenList());
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditWMOInd>([](TFEditWMOInd& f) {
            EXPECT_TRUE(f.BTaken->isVisible());
            drive::Type(f.EEndDate, "30-06-2024");
            drive::Click(f.BOK);
        });
        ASSERT_TRUE(editor->Edit(*q, true));
    }
    EXPECT_EQ(CustomerValue("select group_concat(Ident, ':', Datum order by Ident) from dossier_taken"),
              "1:2024-06-16,2:2024-03-17,3:2000-01-01");

    // Deleting the indication deletes its tasks, the done one too.
    messages->Expect("Indicatie verwijderen?", 6);
    ASSERT_TRUE(editor->Delete(*q));
    // Unlike the change of dates, the delete makes no exception for finished tasks; only the other
    // trajectory's task is left.
    EXPECT_EQ(CustomerValue("select group_concat(Ident) from dossier_taken"), "3");
}

}  // namespace
