// Tests of contract management and the product tariffs on MariaDB and the loopback sshd: the
// archive rule, the period of a new contract, the delete of a contract with its documents (the
// recycle bin's too), files and work agreements, the order of the agreements, and the tariff
// valid on a date.
#include "trajectories/contracts/contract_rules.h"
#include "trajectories/contracts/edit_contracten.h"
#include "trajectories/contracts/fr_contracten.h"
#include "trajectories/tarieven.h"

#include "core/tests/core_db_fixture.h"
#include "core/tests/test_sftp.h"

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/data/sftp_unit.h"
#include "core/data/user.h"
#include "core/procs/com_proc.h"
#include "documents/frame/fr_documenten.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/tab_pager.h"
#include "core/data/install_settings.h"
#include "documents/mail/email.h"
#include "platform/ui/mail_compose.h"
#include "tests/support/mime_reader.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"
#include "documents/mail/tests/test_mail.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QUuid>
#include <QFile>
#include <QListWidget>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// The dates go into SQL literals in this form, 2026-08-31, which MariaDB reads the same way under
// whatever locale the test machine has.
QString ContractIso(const QDate& d) { return d.toString(Qt::ISODate); }

// Each test starts from emptied contract, agreement, document, log and tariff tables in the
// customer database, so the bare row counts in the tests hold. The helpers insert rows directly
// with SQL, past the editors, and the frames under test then read them back.
class ContractsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The category is deleted before it is inserted because it outlives a test: a second run
        // would otherwise meet its own row 1201. Document() files its rows under that category.
        CustomerExec(
            "delete from contracten; delete from contracten_werkafspraken; delete from documenten; delete from syslog;"
            " delete from product_tarief; delete from enum_doccat where Ident = 1201;"
            "insert into enum_doccat (Ident, Cat, Area) values (1201, 'Contract', 12);");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        FUser->UserData.Ident = 7;
        FUser->QRolRecht->SetConnection(&FData->DBConnection);
        // The rights come from a literal select instead of stored role rows, so the user holds
        // exactly 40 and 39 whatever the database contains. The query needs its connection first,
        // hence the line above.
        FData->SetSQL(*FUser->QRolRecht, "select 40 as Rechten_Id union select 39");
        // The editors are shared global pointers. TearDown deletes them and sets them to null, so
        // this creates a fresh pair for the next test.
        if (!FEditContracten) FEditContracten = new TFEditContracten;
        if (!FEditWerkafspr) FEditWerkafspr = new TFEditWerkafspr;
    }
    void TearDown() override {
        delete FEditContracten;
        FEditContracten = nullptr;
        delete FEditWerkafspr;
        FEditWerkafspr = nullptr;
        delete FEmail;
        FEmail = nullptr;
        // A test may have left the folder at 0555, and a folder without write permission refuses
        // the removal of its files. The mode therefore goes back before the store closes. The flag
        // keeps ServerPath from being asked for a folder when no store was opened.
        if (storeOpen_) ::chmod(ServerPath(QString()).toUtf8().constData(), 0755);
        store_.Close();
        CoreDbTest::TearDown();
    }

    // Inserts a contract and returns its key, read back as the highest Ident. That works because
    // the tests insert one contract at a time into a table that SetUp emptied.
    int Contract(const QString& name, const QDate& start, const QDate& end) {
        CustomerExec(QString("insert into contracten (Opdrachtgever, Contract, Startdatum, Einddatum) values ('%1', 'C', "
                             "'%2', '%3')")
                         .arg(name, ContractIso(start), ContractIso(end)));
        return CustomerValue("select max(Ident) from contracten").toInt();
    }
    // A fatal failure in here ends this helper but not the test that called it, so callers wrap it
    // in ASSERT_NO_FATAL_FAILURE. The flag is set after Open has succeeded, which is what TearDown
    // relies on.
    void UseFileStore() {
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_NO_FATAL_FAILURE(store_.Open("ct"));
        storeOpen_ = true;
    }
    // With an empty name this is the documents folder itself, which is how the chmod calls use it.
    QString ServerPath(const QString& bestand) const { return store_.ServerFolder() + "/accounts/acme/documents/" + bestand; }
    // Makes both halves of a contract document: the row, tied to the contract by MasterType 10 and
    // MasterId, and the file in the server's folder. UseFileStore must have run first. A deleted
    // value of 1 puts the document in the recycle bin while its file stays in place.
    void Document(int contract, const QString& bestand, int deleted) {
        CustomerExec(QString("insert into documenten (Client_Id, MasterType, MasterId, Cat, DocName, Bestand, Deleted, Datum)"
                             " values (0, 10, %1, 1201, '%2.docx', '%2', %3, curdate())")
                         .arg(contract)
                         .arg(bestand)
                         .arg(deleted));
        testsupport::WriteFile(ServerPath(bestand), "inhoud");
    }

private:
    coretest::TestFileStore store_;
    bool storeOpen_ = false;  // a test may have made the documents folder read-only
};

// The end keeps the day of the month and falls back to the last day where the month is shorter: 31
// August 2026 gives 28 February 2027, and a year later 29 February because 2028 is a leap year. It
// is not a fixed number of days: 29 March to 29 September is 184 days, 25 October to 25 April is
// 182. Those two also start on days when European clocks change.
TEST(ContractRules, NewContractRunsSixCalendarMonths) {
    struct Case {
        QDate today, end;
    } cases[] = {
        {QDate(2026, 8, 31), QDate(2027, 2, 28)},
        {QDate(2027, 8, 31), QDate(2028, 2, 29)},
        {QDate(2026, 3, 29), QDate(2026, 9, 29)},
        {QDate(2026, 10, 25), QDate(2027, 4, 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ContractIso(c.today).toStdString());
        EXPECT_EQ(contracts::NewEndDate(c.today), c.end);
    }
}

// The three contracts share a start date, so the end date alone decides the tab. The last day
// still counts as running: an end of today stays in the first list, and an end of yesterday is
// archived.
TEST_F(ContractsTest, EndingTodayIsRunningAndArchivedTheNextDay) {
    const QDate today = QDate::currentDate();
    Contract("Vandaag", today.addMonths(-6), today);
    Contract("Gisteren", today.addMonths(-6), today.addDays(-1));
    Contract("Morgen", today.addMonths(-6), today.addDays(1));
    TFrContractBeheer page;
    page.Init();
    // Activating the page starts the frame of the selected tab, which opens its queries. Before
    // this there is nothing to walk through.
    page.Activate(true);
    QStringList running, archived;
    for (page.FrContracten1->QContract->First(); !page.FrContracten1->QContract->Eof(); page.FrContracten1->QContract->Next())
        running << page.FrContracten1->QContract->FieldByName("Opdrachtgever").AsString();
    EXPECT_EQ(running, (QStringList{"Vandaag", "Morgen"}));
    EXPECT_FALSE(page.FrContracten2->Running) << "only the selected tab's frame runs";
    // Changing tabs stops the frame that is left and starts the one that is shown, so the archive
    // is read at this moment and not when the page opened.
    page.PageControl1->SetCurrentPage(page.TabArchief);
    EXPECT_FALSE(page.FrContracten1->Running);
    ASSERT_TRUE(page.FrContracten2->Running);
    for (page.FrContracten2->QContract->First(); !page.FrContracten2->QContract->Eof(); page.FrContracten2->QContract->Next())
        archived << page.FrContracten2->QContract->FieldByName("Opdrachtgever").AsString();
    // Equality with a one-item list also proves that neither running contract shows up in the
    // archive.
    EXPECT_EQ(archived, QStringList{"Gisteren"});
    EXPECT_EQ(page.FrContracten2->LTitel->text(), "Contract archief");
    // Deactivating must stop the frame of the tab now selected, here the archive, and not just the
    // first one.
    page.Activate(false);
    EXPECT_FALSE(page.FrContracten2->Running);
}

// The done flag sorts before the date. The finished agreement of 31 January lies between the two
// open ones of 31 December and 29 March, yet comes last; a sort on date alone would put it in the
// middle.
TEST_F(ContractsTest, AgreementsOpenFirstEachByDate) {
    const QDate today = QDate::currentDate();
    const int c = Contract("A", today.addMonths(-1), today.addMonths(5));
    const int other = Contract("B", today.addMonths(-1), today.addMonths(5));
    CustomerExec(QString("insert into contracten_werkafspraken (Contract_Id, Datum, Omschrijving, Gereed) values"
                         " (%1, '2026-01-31', 'klaar vroeg', 1), (%1, '2026-03-29', 'open laat', 0),"
                         " (%1, '2025-12-31', 'open vroeg', 0), (%2, '2026-01-01', 'ander contract', 0)")
                     .arg(c)
                     .arg(other));
    TFrContracten frame;
    frame.Init(false);
    frame.Start();
    // The agreements follow the current contract, so the cursor must stand on the first contract
    // before they are read. The row of the second contract then has to stay out of the list.
    ASSERT_TRUE(frame.QContract->Locate("Ident", c));
    QStringList order;
    for (frame.QAfspr->First(); !frame.QAfspr->Eof(); frame.QAfspr->Next())
        order << frame.QAfspr->FieldByName("Omschrijving").AsString() + " " + frame.QAfspr->FieldByName("GereedStr").AsString();
    EXPECT_EQ(order, (QStringList{"open vroeg ---", "open laat ---", "klaar vroeg Ja"}));
    frame.Stop();
}

TEST_F(ContractsTest, TheDocumentsListKeepsRoomBesideTheActionsAtTheSmallestWindow) {
    // At 1024 wide the actions' grid took the lower row and left the documents' list a sliver
    // beside its categories.
    TFrContracten frame;
    // The frame is neither initialised nor started: the widths depend on the layout alone, so no
    // rows are needed.
    frame.resize(1016, 600);
    frame.show();
    // The layout is worked out while events are handled. Without this the widths below could still
    // be those from before the resize.
    QCoreApplication::processEvents();
    // The categories take 200 of the documents' side; the list needs some 300 more.
    EXPECT_GE(frame.FrDocumenten1->width(), 500);
    // The agreements' grid has a minimum as well, so the documents cannot win their room by
    // squeezing it.
    EXPECT_GE(frame.GridAfspr->width(), 300);
}

// Inserting works from the archive tab too, although the new contract does not belong in that
// list. The ended contract is there to give both counts a base of 1.
TEST_F(ContractsTest, InsertFromTheArchiveAndCancelOrAccept) {
    const QDate today = QDate::currentDate();
    Contract("Oud", today.addYears(-2), today.addYears(-1));
    TFrContracten frame;
    frame.Init(true);
    frame.Start();
    ui::ModalDriver driver;
    // The expectation is set before the click because the editor is modal: ContractInsertClick
    // does not return until the handler has closed the window.
    driver.ExpectForm<TFEditContracten>([&](TFEditContracten& w) {
        // The proposed end date must already be filled in when the window opens, by the same
        // six-month rule that NewEndDate gives.
        EXPECT_EQ(w.EEinddatum->text(), contracts::NewEndDate(today).toString("dd-MM-yyyy"));
        w.BNOK->click();
    });
    frame.ContractInsertClick();
    EXPECT_EQ(Count("contracten"), 1) << "cancelled: nothing stored";
    EXPECT_EQ(frame.QContract->RecordCount(), 1);
    // Only the client's name is typed. The end date is left as proposed, and the condition on
    // Einddatum below checks that the stored contract runs.
    driver.ExpectForm<TFEditContracten>([](TFEditContracten& w) {
        ui::drive::Type(w.EOpdrachtgever, "Gemeente Almere");
        w.BOK->click();
    });
    frame.ContractInsertClick();
    EXPECT_EQ(Count("contracten", "Opdrachtgever = 'Gemeente Almere' and Einddatum >= curdate()"), 1);
    // The table now holds two contracts, but the archive list still shows one, since the new
    // contract ends in the future.
    EXPECT_EQ(frame.QContract->RecordCount(), 1) << "a running contract is not in the archive";
    frame.Stop();
}

TEST_F(ContractsTest, AgreementEditorWritesTheDoneFlag) {
    const QDate today = QDate::currentDate();
    const int c = Contract("A", today.addMonths(-1), today.addMonths(5));
    TFrContracten frame;
    frame.Init(false);
    frame.Start();
    ui::ModalDriver driver;
    // The date is left alone on purpose: the query below checks that it defaults to today.
    driver.ExpectForm<TFEditWerkafspr>([](TFEditWerkafspr& w) {
        ui::drive::Type(w.EOmschrijving, "Rapportage sturen");
        w.cbGereed->setChecked(true);
        w.BOK->click();
    });
    frame.AfsprInsertClick();
    // The result joins three values: the text, the done flag and the outcome of comparing the date
    // with today. "Rapportage sturen 1 1" thus means done and dated today.
    EXPECT_EQ(CustomerValue(QString("select concat(Omschrijving, ' ', Gereed, ' ', Datum = curdate()) from "
                                    "contracten_werkafspraken where Contract_Id = %1")
                                .arg(c)),
              "Rapportage sturen 1 1");
    // Cancelling must leave just the agreement stored above, so the count stays at 1.
    driver.ExpectForm<TFEditWerkafspr>([](TFEditWerkafspr& w) { w.BNOK->click(); });
    frame.AfsprInsertClick();
    EXPECT_EQ(Count("contracten_werkafspraken"), 1) << "a cancelled agreement goes again";
    frame.Stop();
}

// The same delete is tried twice: first with a trigger that makes the server refuse the contract
// row, then without it. The second contract has a document and an agreement of its own, to show
// that the delete keeps to one contract.
TEST_F(ContractsTest, DeleteRemovesDocumentsFilesAndAgreementsInOneGo) {
    ASSERT_NO_FATAL_FAILURE(UseFileStore());
    const QDate today = QDate::currentDate();
    const int c = Contract("Weg", today.addMonths(-1), today.addMonths(5));
    const int keep = Contract("Blijft", today.addMonths(-1), today.addMonths(5));
    Document(c, "Alg_0_Doc_10_1_1.docx", 0);
    Document(c, "Alg_0_Doc_10_1_2.docx", 1);  // in the recycle bin
    Document(keep, "Alg_0_Doc_10_2_3.docx", 0);
    CustomerExec(QString("insert into contracten_werkafspraken (Contract_Id, Datum, Omschrijving) values (%1, curdate(), 'a'),"
                         " (%1, curdate(), 'b'), (%2, curdate(), 'c')")
                     .arg(c)
                     .arg(keep));
    TFrContracten frame;
    frame.Init(false);
    frame.Start();
    ASSERT_TRUE(frame.QContract->Locate("Ident", c));
    // The contract has two document rows, but the one in the recycle bin is not listed. The delete
    // therefore cannot rely on the visible list to find what has to go.
    EXPECT_EQ(frame.FrDocumenten1->QDocs->RecordCount(), 1) << "the list shows only this contract's documents";

    // Refused by the server: everything stays.
    CustomerExec("create trigger contract_refuse before delete on contracten for each row signal sqlstate '45000' "
                 "set message_text = 'geweigerd'");
    // The answer 6 confirms the question and lets the delete go ahead. The second message is the
    // report that it did not succeed.
    messages->Expect(TFEditContracten::DeleteQuestion, 6);
    messages->Expect("Het verwijderen is niet gelukt.", 1);
    frame.ContractDeleteClick();
    // The trigger goes before the checks, so that the second attempt below meets no refusal.
    CustomerExec("drop trigger contract_refuse");
    // Both documents are counted, the recycle bin's included. A lower number would mean that part
    // of the delete survived the refusal of the contract row.
    EXPECT_EQ(Count("documenten", QString("MasterId = %1").arg(c)), 2);
    EXPECT_EQ(Count("contracten_werkafspraken", QString("Contract_Id = %1").arg(c)), 2);
    // A rollback brings rows back but not files, so a file may be removed only once the rows are
    // definitely gone.
    EXPECT_TRUE(QFile::exists(ServerPath("Alg_0_Doc_10_1_1.docx"))) << "no file goes before the commit";

    // The second attempt must work on the same contract, wherever the failed one left the cursor.
    ASSERT_TRUE(frame.QContract->Locate("Ident", c));
    messages->Expect(TFEditContracten::DeleteQuestion, 6);
    frame.ContractDeleteClick();
    EXPECT_EQ(Count("contracten", QString("Ident = %1").arg(c)), 0);
    EXPECT_EQ(Count("documenten", QString("MasterId = %1").arg(c)), 0);
    EXPECT_EQ(Count("contracten_werkafspraken", QString("Contract_Id = %1").arg(c)), 0);
    EXPECT_FALSE(QFile::exists(ServerPath("Alg_0_Doc_10_1_1.docx")));
    EXPECT_FALSE(QFile::exists(ServerPath("Alg_0_Doc_10_1_2.docx"))) << "the recycle bin's file too";
    EXPECT_TRUE(QFile::exists(ServerPath("Alg_0_Doc_10_2_3.docx")));
    // Of the three agreements the one of the other contract remains.
    EXPECT_EQ(Count("contracten_werkafspraken"), 1);
    // Nothing pending means that the expected questions and the failure report were really shown.
    EXPECT_EQ(messages->Pending(), 0);
    frame.Stop();
}

// A file that cannot be removed does not hold back the delete. The call still returns true, both
// rows go, and the log names the file that stayed behind.
TEST_F(ContractsTest, AFileThatWillNotGoIsLoggedAndTheRowsStillGo) {
    ASSERT_NO_FATAL_FAILURE(UseFileStore());
    const QDate today = QDate::currentDate();
    const int c = Contract("Weg", today.addMonths(-1), today.addMonths(5));
    Document(c, "Alg_0_Doc_10_9_9.docx", 0);
    // Removing a file needs write permission on its folder, not on the file, so 0555 on the folder
    // is what makes the removal fail. TearDown restores the mode.
    ASSERT_EQ(::chmod(ServerPath(QString()).toUtf8().constData(), 0555), 0);
    // If the delete fails after all, the log lines are printed with the failure, since the reason
    // is written there.
    EXPECT_TRUE(contracts::DeleteContract(c)) << CustomerValue("select group_concat(Mess separator ' | ') from syslog").toStdString();
    EXPECT_EQ(Count("documenten"), 0);
    EXPECT_EQ(Count("contracten"), 0);
    EXPECT_EQ(Count("syslog", "Mess like '%Alg_0_Doc_10_9_9.docx is niet van de server verwijderd%'"), 1);
}

// The tariff on a date is that of the product's row with the latest start on or before that day.
// Rows 4 and 5 both start on 26 October 2025, and there the higher Ident wins, giving 42.25.
TEST_F(ContractsTest, TariffValidOnADate) {
    CustomerExec(
        "insert into product_tarief (Ident, Product, StartDatum, Tarief, Eenheid) values"
        " (1, 1, '2025-01-01', 33.33, 1), (2, 1, '2025-07-01', 40.10, 1), (3, 5, '2025-03-01', 55.55, 1),"
        " (4, 1, '2025-10-26', 41.00, 1), (5, 1, '2025-10-26', 42.25, 1)");
    // The moments carry a time of day to show that it plays no part: 1 July at 13:45 already gets
    // the tariff that starts that day, 40.10, and 1 January at 00:00 gets 33.33.
    struct Case {
        const char* name;
        QDateTime at;
        int product;
        const char* want;
    } cases[] = {
        {"before the first start", QDateTime(QDate(2024, 12, 31), QTime(23, 59)), 1, "0"},
        {"the first day", QDateTime(QDate(2025, 1, 1), QTime(0, 0)), 1, "33.33"},
        {"the day before the next", QDateTime(QDate(2025, 6, 30), QTime(12, 0)), 1, "33.33"},
        {"the same day, a time of day", QDateTime(QDate(2025, 7, 1), QTime(13, 45)), 1, "40.1"},
        {"another product's later row does not count", QDateTime(QDate(2025, 3, 31), QTime(9, 0)), 1, "33.33"},
        {"the other product", QDateTime(QDate(2025, 3, 31), QTime(9, 0)), 5, "55.55"},
        {"a tie on one start date: the newest row", QDateTime(QDate(2025, 10, 26), QTime(2, 30)), 1, "42.25"},
        {"a product without tariffs", QDateTime(QDate(2025, 10, 26), QTime(0, 0)), 2, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::Currency t;
        // Having no tariff is a valid answer: the call returns true with an amount of 0, both
        // before the first start and for a product without rows.
        EXPECT_TRUE(TFTarieven::GetTarief(c.at, c.product, t));
        // Amounts are compared as currency and not as text, so "40.1" matches the stored 40.10.
        // The overload that returns a double must agree.
        EXPECT_EQ(t, db::Currency::FromString(QString::fromLatin1(c.want)));
        EXPECT_DOUBLE_EQ(TFTarieven::GetTarief(c.at, c.product), QString::fromLatin1(c.want).toDouble());
    }
    // A look-up the database cannot answer is told apart from "no tariff", and logged.
    CustomerExec("rename table product_tarief to product_tarief_weg");
    // Starting from 9 makes it visible that a failed look-up resets the amount to zero instead of
    // leaving the old value.
    db::Currency t = db::Currency::FromInt(9);
    // The outcome is kept in a variable so that the table has its name back before anything is
    // checked.
    const bool ok = TFTarieven::GetTarief(QDateTime(QDate(2025, 7, 1), QTime(0, 0)), 1, t);
    CustomerExec("rename table product_tarief_weg to product_tarief");
    EXPECT_FALSE(ok);
    EXPECT_EQ(t, db::Currency());
    EXPECT_GE(Count("syslog", "Mess like '%TFTarieven.GetTarief%'"), 1);
}

TEST_F(ContractsTest, TariffWindowListsOneProductNewestFirst) {
    CustomerExec(
        "insert into product_tarief (Ident, Product, StartDatum, Tarief, Eenheid) values"
        " (1, 1, '2025-01-01', 33.33, 1), (2, 1, '2025-07-01', 40.10, 1), (3, 5, '2025-03-01', 55.55, 1)");
    TFTarieven window;
    QStringList rows;
    QString caption;
    ui::ModalDriver driver;
    // The rows are read inside the handler because the list is open only while the window is; the
    // last check of this test shows it closed afterwards.
    driver.ExpectForm<TFTarieven>([&](TFTarieven& w) {
        caption = w.windowTitle();
        for (w.QTarief->First(); !w.QTarief->Eof(); w.QTarief->Next())
            rows << w.QTarief->FieldByName("StartDatum").AsDate().toString(Qt::ISODate) + " " +
                        w.QTarief->FieldByName("EenheidStr").AsString();
        w.BSluiten->click();
    });
    EXPECT_TRUE(window.Edit(1));
    EXPECT_EQ(caption, "Contract-Tarieven (initieel)");
    // Product 5 has a tariff too but must not appear in the window for product 1. The later start
    // date comes first, and unit 1 reads as "Uur".
    EXPECT_EQ(rows, (QStringList{"2025-07-01 Uur", "2025-01-01 Uur"}));
    EXPECT_FALSE(window.QTarief->Active()) << "the list closes with the window";
}

TEST_F(ContractsTest, AContractDocumentIsMailedThroughTheComposeWindow) {
    ASSERT_NO_FATAL_FAILURE(UseFileStore());
    ORVAT_REQUIRE_SERVICE("smtp");
    CustomerExec(mailtest::SmtpSysparSql());
    // The mail settings were just written to the database, so they are read again here; the
    // earlier FirstInit ran before they existed.
    FSettings->Init();
    ASSERT_NO_FATAL_FAILURE(mailtest::UseTestMailCa());

    const QDate today = QDate::currentDate();
    const int c = Contract("Gemeente Almere", today.addMonths(-1), today.addMonths(5));
    Document(c, "Alg_0_Doc_10_1_7.docx", 0);
    TFrContracten frame;
    frame.Init(false);
    frame.Start();
    ASSERT_EQ(frame.FrDocumenten1->QDocs->RecordCount(), 1);
    // The unique subject lets AwaitMail pick out this message, whatever earlier runs left in the
    // mailbox.
    const QString subject = "Contract " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ui::ModalDriver driver;
    driver.ExpectForm<ui::MailComposeWindow>([&](ui::MailComposeWindow& w) {
        EXPECT_EQ(w.ETo->text(), "") << "a contract has no person to address";
        EXPECT_EQ(w.LBAttachments->count(), 1);
        ui::drive::Type(w.ETo, "inkoop@almere.test");
        ui::drive::Type(w.ESubject, subject);
        ui::drive::Click(w.BSend);
    });
    frame.FrDocumenten1->MailClick();
    // The checks on the window sit in the handler, so without this count a window that never
    // opened would pass them unnoticed.
    EXPECT_EQ(driver.Shown(), 1);
    const testsupport::MimeEntity found = mailtest::AwaitMail(subject);
    ASSERT_FALSE(found.headers.isEmpty()) << "the mail did not arrive";
    EXPECT_EQ(found.Header("x-orvat-rcpt-to"), "inkoop@almere.test");
    bool attached = false;
    // The attachment is recognised by its content: "inhoud" is what Document() wrote to the
    // server's folder, so finding it shows that the stored file itself was sent.
    for (const testsupport::MimeEntity& part : testsupport::MimeLeaves(found))
        if (part.Decoded() == "inhoud") attached = true;
    EXPECT_TRUE(attached);
    frame.Stop();
}

}  // namespace
