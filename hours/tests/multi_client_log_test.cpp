// Tests of the registration for several clients on MariaDB and the loopback sshd: the division
// of the hours, the questions before accepting, one row per client in one transaction (a
// refused row leaves none), and every document stored for every client's row.
#include "hours/multi_client_log.h"

#include "clients/lists/select_client.h"
#include "core/ui/fr_edit_time.h"
#include "core/data/obj_clients.h"
#include "core/procs/select_regio.h"
#include "core/data/user.h"
#include "documents/records/edit_doc.h"
#include "hours/tests/log_editor_fixture.h"
#include "indications/registration/tests/registration_fixture.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/rich_edit.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Every test gets a new dialog, picker and document form over a reseeded database, with real
// MariaDB rows and real files on the sshd. The dialogs are modal, so a test first queues what must
// happen in them and which messages must appear, and only then calls Insert.
class MultiClientLogTest : public regtest::RegistrationTest {
protected:
    // The base fixture runs first because it provides the connection and the user that the lines
    // below rely on. GoogleTest does not stop a derived SetUp when the base one skips or fails,
    // hence the explicit return.
    void SetUp() override {
        RegistrationTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The trigger is dropped here as well as in TearDown, since a run that broke off could
        // leave it behind and refuse rows in later tests. The periods matter: indication 81 of
        // client 1 runs through 2025, 82 of client 2 ends on 30-06-2024, client 3 has none, and of
        // the UWV routes only client 2 has one, number 91.
        CustomerExec("drop trigger if exists logboek_refuse; delete from logboek; delete from weeklogboek;"
                     " delete from uwvtraject; delete from pgb; delete from uwv;"
                     "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Active, pZin, pPGB, pUWV) values"
                     " (2, 'Berg', 'Tom', 1, 1, 1, 1, 1), (3, 'Dijk', 'Els', 1, 1, 1, 1, 1);"
                     "update clienten set pPGB=1, pUWV=1 where Ident=1;"
                     "insert into pgb (Client_Id) values (1), (2), (3); insert into zin (Client_Id) values (2), (3);"
                     "insert into uwv (Client_Id) values (1), (2), (3);"
                     "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, Deleted, Budget, twStatus) values"
                     " (81, 1, 0, '2024-01-01', '2025-12-31', 0, 0, 3), (82, 2, 0, '2024-01-01', '2024-06-30', 0, 0, 3);"
                     "insert into uwvtraject (Ident, Client_Id, BeschikkingStart, BeschikkingEind) values"
                     " (91, 2, '2024-01-01', '2025-06-30');");
        FUser->UserData.GroepId = 1;
        FObj_Regio = new TFObj_Regio;
        FObj_Regio->Reset();
        FObj_Regio->Init();
        FObj_Clients = new TFObj_Clients;
        FMultiClientLog = new TFMultiClientLog;
        FSelectClient = new TFSelectClient;
        FEditDoc = new TFEditDoc;
    }
    // The trigger and the forms go before the base TearDown, while the fixture's database
    // connection is still there for them.
    void TearDown() override {
        CustomerExec("drop trigger if exists logboek_refuse;");
        logtest::Drop(FMultiClientLog, FSelectClient, FObj_Regio, FObj_Clients);
        RegistrationTest::TearDown();
    }
    // Fills in the dialog: clients, hours, division; then accepts.
    void Fill(ui::ModalDriver& driver, const QList<int>& clients, double direct, double indirect, double reis,
              bool verdelen, const QStringList& docs = {}) {
        // The handler is only queued here and runs later, inside Insert, when Fill has already
        // returned. It therefore captures its parameters by value; capturing by reference would
        // leave them dangling.
        driver.ExpectForm<TFMultiClientLog>([=](TFMultiClientLog& m) {
            // One dialog object serves several Insert calls in a test, so each opening must start
            // again from the default subject and an empty selection, not from the previous entry.
            EXPECT_EQ(m.EOnderwerp->text(), "Algemeen");
            EXPECT_EQ(m.LSelectie->text(), TFMultiClientLog::NoneSelected);
            // Sets the selection directly and so bypasses the picker, which has its own test.
            m.clList = clients;
            m.EDirect->SetTime(direct);
            m.EIndirect->SetTime(indirect);
            m.EReis->SetTime(reis);
            (verdelen ? m.RBVerdelen : m.RBPerClient)->setChecked(true);
            m.EBeschrijving->SetText("Groepsgesprek");
            for (const QString& d : docs) m.LBDocs->addItem(d);
            // Accepting comes last, because the click runs the checks on everything entered above.
            ui::drive::Click(m.BOK);
        });
    }
};

TEST(MultiClientDivide, HoursAreDividedToWholeMinutesHalvesToEven) {
    struct Case {
        double hours;
        int clients;
        int minutes;
    } cases[] = {{1.0, 3, 20}, {1.0, 7, 9}, {0.75, 2, 22}, {1.5, 1, 90}, {0.5, 4, 8}, {-1.0, 3, -20}};
    // Divide returns hours, so 20 minutes comes back as 0.333... Multiplying by 60 and rounding
    // removes the floating point remainder before the comparison with whole minutes.
    for (const Case& c : cases)
        EXPECT_EQ(std::lround(TFMultiClientLog::Divide(c.hours, c.clients) * 60), c.minutes) << c.hours << "/" << c.clients;
}

// Product 0 writes to weeklogboek with the indication as link, the other products here to logboek
// with Source_Id. The link is 0 where a client has nothing valid on the day: on 31-12-2024 client
// 1 still has indication 81, while 82 of client 2 has ended.
TEST_F(MultiClientLogTest, TheHoursAreDividedOrGivenToEachAndEveryRowCarriesItsLink) {
    struct Case {
        const char* what;
        int product;
        QList<int> clients;
        double direct, indirect;
        bool verdelen;
        // The database shows six decimals: 1:00 over 3 is 20 minutes or 0.333333, 0:45 over 3 is
        // 15 minutes or 0.250000, and 0:45 over 2 is 22 minutes or 0.366667. Undivided hours stay
        // 1.500000 for each client.
        const char* rows;  // per client: hours and link
    } cases[] = {
        {"1:00 over 3 OZL clients", 0, {1, 2, 3}, 1.0, 0.75, true,
         "1:0.333333:0.250000:81,2:0.333333:0.250000:0,3:0.333333:0.250000:0"},
        {"1:30 to each of 3 UWV clients", 3, {1, 2, 3}, 1.5, 0, false, "1:1.500000:0,2:1.500000:91,3:1.500000:0"},
        {"0:45 over 2 contract clients", 1, {1, 2}, 0.75, 0, true, "1:0.366667:0,2:0.366667:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied per case, as the query below joins all rows it finds into one
        // string.
        CustomerExec("delete from logboek; delete from weeklogboek;");
        ui::ModalDriver driver;
        Fill(driver, c.clients, c.direct, c.indirect, 0.5, c.verdelen);
        // The message is announced before Insert, because it appears while Insert is still
        // running.
        messages->Expect(ui::MessageKind::Confirmation, TFMultiClientLog::Done, ui::mrOk);
        EXPECT_TRUE(FMultiClientLog->Insert(c.product, 3, QDate(2024, 12, 31), QTime(10, 15)));
        // Ordering by client inside group_concat makes the string independent of the order in
        // which the rows were written.
        const QString rows = c.product == 0
            ? CustomerValue("select group_concat(concat_ws(':', Client_Id, DirecteUren, IndirecteUren, Ind_Id) order by "
                            "Client_Id) from weeklogboek")
            : CustomerValue("select group_concat(concat_ws(':', Client_Id, Uren, Source_Id) order by Client_Id) from logboek");
        EXPECT_EQ(rows, c.rows);
    }
    // 31-12-2024 is week 1 of 2025; the rest of the entry as typed.
    EXPECT_EQ(CustomerValue("select concat_ws('|', count(*), min(Jaar), min(Week), min(Tijd), min(Onderwerp), min(Beschrijving),"
                            " min(Medw_Id), min(Product)) from logboek"),
              "2|2025|1|10:15:00|Algemeen|Groepsgesprek|7|1");
}

TEST_F(MultiClientLogTest, TheQuestionsKeepTheDialogOpen) {
    ui::ModalDriver driver;
    // Capturing by reference is fine here: the handler runs inside the Insert call below, while
    // this test function is still active.
    driver.ExpectForm<TFMultiClientLog>([&](TFMultiClientLog& m) {
        EXPECT_TRUE(m.EReis->isVisibleTo(&m));
        // Each expected message is queued right before the click that raises it, so a question at
        // the wrong moment does not match.
        messages->Expect(ui::MessageKind::Warning, TFMultiClientLog::NoClients, ui::mrOk);
        ui::drive::Click(m.BOK);
        // Accept staying false is how the test sees that the dialog was not closed with a result.
        EXPECT_FALSE(m.Accept);
        m.clList = {1, 2};
        m.EReis->SetTime(0.5);  // travel time alone counts as zero hours
        // Answering no returns to the dialog with the entry intact; the same click answered with
        // yes, further down, goes on to write.
        messages->Expect(TFMultiClientLog::ZeroHours, ui::mrNo);
        ui::drive::Click(m.BOK);
        EXPECT_FALSE(m.Accept);
        messages->Expect(TFMultiClientLog::ZeroHours, ui::mrYes)
            .Expect(ui::MessageKind::Confirmation, TFMultiClientLog::Done, ui::mrOk);
        ui::drive::Click(m.BOK);
    });
    EXPECT_TRUE(FMultiClientLog->Insert(0, 3, QDate(2025, 3, 3), QTime(9, 0)));
    // The half hour of travel is shared by two clients, 0.25 each. No radio button was touched, so
    // this also shows that dividing is the initial choice.
    EXPECT_EQ(Count("weeklogboek", "DirecteUren=0 and ReisUren=0.25"), 2);
    // Job coaching and projects have no such registration: the dialog does not open.
    for (int p : {2, 4}) EXPECT_FALSE(FMultiClientLog->Insert(p, 3, QDate(2025, 3, 3), QTime(9, 0))) << p;
    // Cancelling writes nothing.
    ui::ModalDriver cancel;
    // A second driver handles the cancelled dialog. Opened for product 1, it must hide the travel
    // time that product 0 showed above.
    cancel.ExpectForm<TFMultiClientLog>([](TFMultiClientLog& m) {
        EXPECT_FALSE(m.EReis->isVisibleTo(&m));
        m.clList = {1};
        ui::drive::Click(m.BNOK);
    });
    EXPECT_FALSE(FMultiClientLog->Insert(1, 3, QDate(2025, 3, 3), QTime(9, 0)));
    // The condition "1" is true for each row, so this counts the whole table. It covers the
    // refused products as well as the cancelled dialog.
    EXPECT_EQ(Count("logboek", "1"), 0);
}

TEST_F(MultiClientLogTest, ThePickerChoosesTheActiveClientsOfTheService) {
    // The user's own contract clients in phase 3; client 3 is no longer active.
    CustomerExec("update clienten set Active=0 where Ident=3; update pgb set Verantw1_Id=7, Status=3;"
                 "delete from regios; insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord');");
    // SetUp loaded the regions before the table was replaced above, so they are loaded again.
    FObj_Regio->Reset();
    FObj_Regio->Init();
    ui::ModalDriver driver;
    driver.ExpectForm<TFMultiClientLog>([&](TFMultiClientLog& m) {
        // What the "Selectie" column shows per row, in the list's order; the highlighted row too.
        const auto shown = [](TFSelectClient& s) {
            QStringList texts;
            const int sel = s.DBGrid1->ColumnOfField("Sel");
            for (int row = 0; row < s.DBGrid1->model()->rowCount(); ++row)
                texts << s.DBGrid1->model()->index(row, sel).data(Qt::DisplayRole).toString();
            return texts;
        };
        // The picker opens from within the dialog, so its handler is queued inside the dialog's
        // handler, before the click on BSelect that opens it.
        driver.ExpectForm<TFSelectClient>([&](TFSelectClient& s) {
            const int sel = s.DBGrid1->ColumnOfField("Sel");
            // An ASSERT in a lambda leaves only the lambda. It stands first because the row clicks
            // below need both rows to exist.
            ASSERT_EQ(s.DBGrid1->model()->rowCount(), 2);
            EXPECT_EQ(shown(s), QStringList({"", ""}));
            ui::drive::ClickCell(s.DBGrid1, 0, sel);
            EXPECT_EQ(shown(s), QStringList({"Ja", ""}));
            // A click beside the tick column highlights the row and does not tick it.
            ui::drive::ClickCell(s.DBGrid1, 1, s.DBGrid1->ColumnOfField("clName"));
            EXPECT_EQ(s.DBGrid1->Row(), 1);
            EXPECT_EQ(shown(s), QStringList({"Ja", ""}));
            ui::drive::Click(s.BOK);
        });
        ui::drive::Click(m.BSelect);
        EXPECT_EQ(m.LSelectie->text(), "Er is 1 cliënt geselecteerd.");
        driver.ExpectForm<TFSelectClient>([&](TFSelectClient& s) {
            // The picker is opened a second time and must show the earlier tick, so that a
            // selection can be extended instead of started over.
            EXPECT_EQ(shown(s), QStringList({"Ja", ""}));
            ui::drive::ClickCell(s.DBGrid1, 1, s.DBGrid1->ColumnOfField("Sel"));
            EXPECT_EQ(shown(s), QStringList({"Ja", "Ja"}));
            ui::drive::Click(s.BOK);
        });
        ui::drive::Click(m.BSelect);
        EXPECT_EQ(m.LSelectie->text(), "Er zijn 2 cliënten geselecteerd.");
        m.EDirect->SetTime(1);
        ui::drive::Click(m.BOK);
    });
    messages->Expect(ui::MessageKind::Confirmation, TFMultiClientLog::Done, ui::mrOk);
    EXPECT_TRUE(FMultiClientLog->Insert(1, 3, QDate(2025, 3, 3), QTime(9, 0)));
    // One hour over the two ticked clients gives 0.5 each, which proves that the picker's choice
    // reaches the rows.
    EXPECT_EQ(CustomerValue("select group_concat(Client_Id order by Client_Id) from logboek where Uren=0.5"), "1,2");
}

TEST_F(MultiClientLogTest, ARefusedRowLeavesNoRowsAndNoDocuments) {
    // Only client 3 is refused; the trigger lets clients 1 and 2 pass. Finding no rows at all
    // afterwards means that theirs were rolled back with the third.
    CustomerExec("create trigger logboek_refuse before insert on logboek for each row if new.Client_Id = 3 "
                 "then signal sqlstate '45000' set message_text = 'refused'; end if");
    QTemporaryDir dir;
    const QString file = dir.filePath("verslag.pdf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 verslag");
    // Closing flushes the content to disk, so that the file is complete and readable when Insert
    // runs.
    f.close();
    ui::ModalDriver driver;
    Fill(driver, {1, 2, 3}, 1, 0, 0, true, {file});
    messages->Expect(ui::MessageKind::Error, TFMultiClientLog::WriteFailed, ui::mrOk);
    EXPECT_FALSE(FMultiClientLog->Insert(1, 3, QDate(2025, 3, 3), QTime(9, 0)));
    EXPECT_EQ(Count("logboek", "1"), 0);
    EXPECT_EQ(Count("documenten", "1"), 0);
    // Files on the server are outside the database transaction and no rollback removes them, so
    // they are checked separately from the rows.
    EXPECT_TRUE(ServerFiles().isEmpty());
}

TEST_F(MultiClientLogTest, TwoDocumentsForThreeClientsAreSixRowsAndSixFiles) {
    QTemporaryDir dir;
    QStringList files;
    for (const char* name : {"verslag.pdf", "presentie.pdf"}) {
        files << dir.filePath(name);
        QFile f(files.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The name is part of the content, so the two files differ.
        f.write(QByteArray("%PDF-1.4 ") + name);
    }
    ui::ModalDriver driver;
    Fill(driver, {1, 2, 3}, 1, 0, 0, true, files);
    messages->Expect(ui::MessageKind::Confirmation, TFMultiClientLog::Done, ui::mrOk);
    EXPECT_TRUE(FMultiClientLog->Insert(3, 3, QDate(2025, 3, 3), QTime(9, 0)));
    EXPECT_EQ(Count("logboek", "1"), 3);
    // Each row has its own two documents, of the UWV area and detail, master type 14.
    EXPECT_EQ(Count("documenten d join logboek l on l.Ident=d.MasterId and l.Client_Id=d.Client_Id",
                    "d.MasterType=14 and d.Detail=3 and d.Medw_Id=7"),
              6);
    // Two documents times three clients: each row gets its own copies on the server, not a shared
    // file.
    EXPECT_EQ(ServerFiles().size(), 6);
}

TEST_F(MultiClientLogTest, ADocumentThatCannotBeStoredLeavesTheRowsAndIsToldNotSuccess) {
    QTemporaryDir dir;
    ui::ModalDriver driver;
    // The name is put in the list but no such file is made in the folder, so storing it must fail
    // for both clients.
    Fill(driver, {1, 2}, 1, 0, 0, true, {dir.filePath("verdwenen.pdf")});
    // The store offers a retry for each client's copy; declined, the rows stay and the user hears so.
    const QString retry = "Het bestand " + dir.filePath("verdwenen.pdf") +
                          " bestaat niet (meer).  Het bestand is niet opgeslagen! Wil je het nogmaals proberen?";
    const QString failed = "Het opslaan van document \"verdwenen.pdf\" op de server is mislukt.";
    // Retry question and failure notice come as a pair per client, in this order, hence twice for
    // two clients. The summary warning follows once at the end.
    messages->Expect(retry, ui::mrNo).Expect(failed, ui::mrOk).Expect(retry, ui::mrNo).Expect(failed, ui::mrOk);
    messages->Expect(ui::MessageKind::Warning, TFMultiClientLog::DocsFailed, ui::mrOk);
    // Insert still reports true, because the hours themselves were written; only the documents are
    // missing.
    EXPECT_TRUE(FMultiClientLog->Insert(1, 3, QDate(2025, 3, 3), QTime(9, 0)));
    EXPECT_EQ(Count("logboek", "1"), 2);
    EXPECT_EQ(Count("documenten", "1"), 0);
    EXPECT_FALSE(messages->Texts().contains(TFMultiClientLog::Done));
}

}  // namespace
