// Tests of the start and stop of care dialogs through the modal test driver, on MariaDB and the
// loopback sshd: the status questions, the date checks of the accept button, the allocation's
// status, journal and history, and the copy to the other rows of the same allocation only.
#include "indications/edit_start_ind.h"
#include "indications/edit_stop_ind.h"
#include "indications/start_stop_zorg.h"

#include "messaging/writer/tests/writer_fixture.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using ui::MessageKind;
namespace drive = ui::drive;

QDate StartStopTestToday() { return QDate::currentDate(); }
QString Dmy(const QDate& d) { return d.toString("dd-MM-yyyy"); }
QString Head(const QString& title) { return "\r=====[ " + title + " (" + Dmy(StartStopTestToday()) + ") ]====="; }
QString Tail() { return "\r=====[ Piet Test ]=====\r\r"; }

const QString kQueuedStart = "Het Startbericht is klaargezet voor verzending.";
const QString kQueuedStop = "Het Stopbericht is klaargezet voor verzending.";
const QString kMoveEnd =
    "De einddatum van de indicatie en de stopdatum zijn niet gelijk. De einddatum van de indicatie aanpassen aan de "
    "stopdatum?";

// Row 200 of client 1 is the allocation "7001" of commissioner 3 in the OZL service. Its
// neighbours: 201 the same allocation (gets the state), 202 another client, 203 another
// commissioner, 204 another service, 205 deleted (all with the same number; untouched), and
// 206/207 rows of client 1 without a number (never touched through the number).
QString Fixture(int status, const QString& begin, const QString& end, const QString& gestart,
                const QString& tijdGestopt = "2000-01-01", int volwassen = 1) {
    return QString("insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, Volwassen, ToewijzingNummer, ProdCat, "
                   "ProdCode, BeginDate, EndDate, twStatus, twGestart, twTijdGestopt, twJournaal, twStopIndex, Deleted) "
                   "values (200, 1, 0, 3, %5, '7001', '%7', '%8', '%2', '%3', %1, '%4', '%6', 'oud', 2, 0),"
                   " (201, 1, 0, 3, %5, '7001', '%7', '%8', '%2', '%3', 3, '2000-01-01', '2000-01-01', 'ander', 5, 0),"
                   " (202, 2, 0, 3, %5, '7001', '%7', '%8', '%2', '%3', 3, '2000-01-01', '2000-01-01', 'ander', 5, 0),"
                   " (203, 1, 0, 4, %5, '7001', '%7', '%8', '%2', '%3', 3, '2000-01-01', '2000-01-01', 'ander', 5, 0),"
                   " (204, 1, 6, 3, %5, '7001', '%7', '%8', '%2', '%3', 3, '2000-01-01', '2000-01-01', 'ander', 5, 0),"
                   " (205, 1, 0, 3, %5, '7001', '%7', '%8', '%2', '%3', 3, '2000-01-01', '2000-01-01', 'ander', 5, 1),"
                   " (206, 1, 0, 3, %5, '', '%7', '%8', '%2', '%3', 4, '2000-01-01', '2000-01-01', 'leeg', 5, 0),"
                   " (207, 1, 0, 3, %5, '', '%7', '%8', '%2', '%3', 3, '2000-01-01', '2000-01-01', 'leeg', 5, 0)")
        .arg(status)
        .arg(begin, end, gestart)
        .arg(volwassen)
        .arg(tijdGestopt)
        // Each standard's own category: 02 of iWMO, 45 of iJW.
        .arg(volwassen ? "02" : "45", volwassen ? "02A01" : "45A01");
}

// Another workstation's change of the allocation rows, held uncommitted on its own connection
// until this workstation waits on it, then committed: what this one read before is then stale.
class OtherWorkstation {
public:
    explicit OtherWorkstation(const QString& sql)
        : other_(testsupport::OpenDb(coretest::Databases::Get().customer->Name())) {
        other_->StartTransaction();
        other_->Execute(sql);
        committer_ = std::thread([this] {
            auto watch = testsupport::OpenDb(coretest::Databases::Get().customer->Name());
            for (int i = 0; i < 600 && !done_; ++i) {
                const db::Result r = watch->Execute("select count(*) from information_schema.innodb_lock_waits");
                if (!r.rows.isEmpty() && r.rows[0][0].toInt() > 0) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            other_->Commit();
        });
    }
    ~OtherWorkstation() {
        done_ = true;
        committer_.join();
    }

private:
    std::unique_ptr<db::Connection> other_;
    std::atomic<bool> done_{false};
    std::thread committer_;
};

class StartStopTest : public writertest::WriterDbTest {
protected:
    void TearDown() override {
        delete FEditStartInd;
        FEditStartInd = nullptr;
        delete FEditStopInd;
        FEditStopInd = nullptr;
        WriterDbTest::TearDown();
    }
    // The rows that share nothing with 200 but its number, or that have no number, as they were.
    void ExpectOthersUntouched() {
        for (int ident : {202, 203, 204, 205})
            EXPECT_EQ(Ind(ident, "concat(twStatus, '|', twJournaal, '|', twStopIndex, '|', twGestart)"),
                      "3|ander|5|2000-01-01")
                << ident;
        EXPECT_EQ(Ind(206, "concat(twStatus, '|', twJournaal, '|', twStopIndex)"), "4|leeg|5");
        EXPECT_EQ(Ind(207, "concat(twStatus, '|', twJournaal, '|', twStopIndex)"), "3|leeg|5");
    }
    QStringList History() const {
        QStringList lines;
        const int n = Count("clienthistory", "Client_Id = 1");
        for (int i = 0; i < n; ++i)
            lines << CustomerValue("select concat(Cat, '|', Omschrijving, '|', coalesce(Opmerking, '')) from clienthistory "
                                   "where Client_Id = 1 order by Ident limit 1 offset " +
                                   QString::number(i));
        return lines;
    }
    QString Payload() const { return CustomerValue("select PayLoad from vecozo_out order by Ident desc limit 1"); }

    db::Query q;
};

TEST_F(StartStopTest, AStartBeforeTheBeginDateAsksAndThenStartsEveryRowOfTheAllocation) {
    const QDate begin = StartStopTestToday().addDays(10);
    CustomerExec(Fixture(3, begin.toString("yyyy-MM-dd"), "2030-12-31", "2000-01-01"));
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 200));
    const QString early =
        "Het start-bericht kan pas verzonden worden op of na de begindatum en de startdatum moet op of na de begindatum "
        "liggen!. Wil je toch een startbericht genereren?";
    const QDate start = begin.addDays(-3);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditStartInd>([&](TFEditStartInd& f) {
        EXPECT_EQ(f.LclName->text(), "Genereer startbericht voor client: Jan Muller, toewijzing: 7001");
        EXPECT_EQ(f.EStartDate->date(), begin);
        EXPECT_EQ(f.EBeginDate->date(), begin);
        EXPECT_EQ(f.EEndDate->date(), QDate(2030, 12, 31));
        f.EStartDate->setDate(start);
        messages->Expect(MessageKind::Warning, early, ui::mrNo);
        drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());
        messages->Expect(MessageKind::Warning, early, ui::mrYes);
        messages->Expect(MessageKind::Information, kQueuedStart, ui::mrOk);
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(StartZorg(q, "Jan Muller", false));
    EXPECT_EQ(messages->Pending(), 0);

    const QString journal = Head("Start zorg") + "\rBericht: 42_200\rToewijzing: 7001\rStartdatum: " + Dmy(start) + Tail();
    EXPECT_EQ(Ind(200, "twStatus"), "4");
    EXPECT_EQ(Ind(200, "twGestart"), start.toString("yyyy-MM-dd"));
    EXPECT_EQ(Ind(200, "twJournaal"), journal + "oud");
    // The row of the same allocation takes the state over; the others keep theirs.
    EXPECT_EQ(Ind(201, "concat(twStatus, '|', twJournaal, '|', twGestart, '|', twStopIndex)"),
              "4|" + journal + "oud|" + start.toString("yyyy-MM-dd") + "|5");
    ExpectOthersUntouched();
    EXPECT_EQ(History(), QStringList{"0|Start-zorg-bericht voor toewijzing '7001' is aangemaakt.|" + journal});
    EXPECT_EQ(Count("vecozo_out"), 1);
    EXPECT_EQ(Count("documenten", "Client_Id = 1"), 1);
}

TEST_F(StartStopTest, ACorrectionMustChangeTheStartDateAndWritesBothRecords) {
    CustomerExec(Fixture(4, "2025-01-06", "2025-12-31", "2025-01-13"));
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 200));
    const QString started =
        "Deze indicatie is al gestart. Wil je een correctie-bericht op het vorige startbericht met een andere begindatum "
        "genereren (zo niet dan wordt het vorige startbericht nogmaals gegenereerd)?";
    messages->Expect(MessageKind::Warning, started, ui::mrYes);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditStartInd>([&](TFEditStartInd& f) {
        f.EStartDate->setDate(QDate(2025, 1, 13));
        messages->Expect(MessageKind::Error,
                         "Startdatum mag niet gelijk zijn aan de startdatum uit het vorige bericht.", ui::mrOk);
        drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());
        f.EStartDate->setDate(QDate(2025, 1, 20));
        messages->Expect(MessageKind::Information, kQueuedStart, ui::mrOk);
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(StartZorg(q, "Jan Muller", false));
    EXPECT_TRUE(Ind(200, "twJournaal")
                    .startsWith(Head("Start zorg correctie") +
                                "\rBericht: 42_200\rToewijzing: 7001\rStartdatum gecorrigeerd naar 20-01-2025"));
    const QString payload = Payload();
    // The removal record carries the start date sent before, not the allocation's begin date.
    const qsizetype removed = payload.indexOf("<wmo305:Begindatum>2025-01-13</wmo305:Begindatum>\n        "
                                              "<wmo305:StatusAanlevering>3</wmo305:StatusAanlevering>");
    const qsizetype added = payload.indexOf("<wmo305:Begindatum>2025-01-20</wmo305:Begindatum>\n        "
                                            "<wmo305:StatusAanlevering>1</wmo305:StatusAanlevering>");
    EXPECT_GE(removed, 0) << payload.toStdString();
    EXPECT_GT(added, removed);

    // Declining the correction sends the previous start again, as an ordinary start.
    CustomerExec("delete from vecozo_out");
    messages->Expect(MessageKind::Warning, started, ui::mrNo);
    driver.ExpectForm<TFEditStartInd>([&](TFEditStartInd& f) {
        messages->Expect(MessageKind::Information, kQueuedStart, ui::mrOk);
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(StartZorg(q, "Jan Muller", false));
    EXPECT_TRUE(Ind(200, "twJournaal").startsWith(Head("Start zorg") + "\rBericht: 43_200"));
    EXPECT_FALSE(Payload().contains("<wmo305:StatusAanlevering>3"));
}

// A second workstation starts the allocation while this one's dialog is open: this one is asked
// the "already started" question about the row as the other left it, its correction removes
// the other's start, and the other's journal entry stays.
TEST_F(StartStopTest, AStartMadeOnAnotherWorkstationMeanwhileIsAskedAboutAndKept) {
    const QDate begin = StartStopTestToday().addDays(-10);
    CustomerExec(Fixture(3, begin.toString("yyyy-MM-dd"), "2030-12-31", "2000-01-01"));
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 200));
    const QString started =
        "Deze indicatie is al gestart. Wil je een correctie-bericht op het vorige startbericht met een andere begindatum "
        "genereren (zo niet dan wordt het vorige startbericht nogmaals gegenereerd)?";
    const QDate other = begin.addDays(1);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditStartInd>([&](TFEditStartInd& f) {
        // The other workstation, on its own connection.
        CustomerExec(QString("update indhistory set twStatus = 4, twGestart = '%1', twJournaal = "
                             "concat('andere werkplek\r', twJournaal) where Ident in (200, 201)")
                         .arg(other.toString("yyyy-MM-dd")));
        f.EStartDate->setDate(begin);
        messages->Expect(MessageKind::Warning, started, ui::mrYes);
        messages->Expect(MessageKind::Information, kQueuedStart, ui::mrOk);
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(StartZorg(q, "Jan Muller", false));
    EXPECT_EQ(messages->Pending(), 0);
    const QString journal = Ind(200, "twJournaal");
    EXPECT_TRUE(journal.startsWith(Head("Start zorg correctie"))) << journal.toStdString();
    EXPECT_TRUE(journal.endsWith("andere werkplek\roud")) << journal.toStdString();
    EXPECT_EQ(Ind(200, "twGestart"), begin.toString("yyyy-MM-dd"));
    // One message of this workstation: the correction of the other's start.
    EXPECT_EQ(Count("vecozo_out"), 1);
    EXPECT_TRUE(Payload().contains("<wmo305:Begindatum>" + other.toString("yyyy-MM-dd") +
                                   "</wmo305:Begindatum>\n        <wmo305:StatusAanlevering>3"))
        << Payload().toStdString();
}

// A second workstation stops the allocation while this one's dialog is open and commits only
// once this one's accept waits on its row: this one is asked the "already stopped" question
// about the row as the other left it, and declining sends no second stop.
TEST_F(StartStopTest, AStopMadeOnAnotherWorkstationMeanwhileIsAskedAboutAndNotSentTwice) {
    CustomerExec(Fixture(4, "2025-01-06", "2025-06-30", "2025-01-13"));
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 200));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditStopInd>([&](TFEditStopInd& f) {
        f.EStopDate->setDate(QDate(2025, 5, 31));
        drive::Choose(f.cbReden, "Geinitieerd door de gemeente");
        OtherWorkstation other(
            "update indhistory set twStatus = 7, twGestopt = '2025-05-20', twJournaal = "
            "concat('andere werkplek\r', twJournaal) where Ident in (200, 201)");
        messages->Expect(MessageKind::Warning,
                         "Deze indicatie is al gestopt. Er mag geen tweede stop bericht verstuurd worden. Wil je toch "
                         "een stopbericht genereren?",
                         ui::mrNo);
        drive::Click(f.BOK);
    });
    StopZorg(q, "Jan Muller", 0, false);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("vecozo_out"), 0);
    EXPECT_EQ(Ind(200, "concat(twStatus, '|', twGestopt, '|', twJournaal, '|', twStopIndex)"),
              "7|2025-05-20|andere werkplek\roud|2");
    EXPECT_EQ(Ind(201, "concat(twStatus, '|', twJournaal, '|', twStopIndex)"), "7|andere werkplek\rander|5");
    EXPECT_TRUE(History().isEmpty());
}

// Another workstation stops the allocation on its own connection after this one found the row as
// it saw it and before this one wrote its stop. The other's stop is made only on the row as it
// saw it (started), as the dialog claims it: of the two, exactly one stop is made and sent.
TEST_F(StartStopTest, AStopCommittedElsewhereBetweenTheCheckAndTheWriteIsNotMadeTwice) {
    CustomerExec(Fixture(4, "2025-01-06", "2025-06-30", "2025-01-13"));
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 200));
    const QString database = coretest::Databases::Get().customer->Name();
    auto other = testsupport::OpenDb(database);
    const QString otherId = other->Execute("select connection_id()").rows.value(0).value(0).toString();
    std::atomic<bool> otherDone{false};
    qint64 otherStopped = -1;
    std::thread otherStop;
    FEditStopInd = new TFEditStopInd;
    FEditStopInd->BeforeStopWrite = [&] {
        otherStop = std::thread([&] {
            otherStopped = other
                               ->Execute("update indhistory set twStatus = 7, twGestopt = '2025-05-20', twJournaal = "
                                         "concat('andere werkplek\r', twJournaal) where Ident = 200 and twStatus = 4")
                               .affectedRows;
            otherDone = true;
        });
        // Until the other's stop is committed or waits on this one's row.
        auto watch = testsupport::OpenDb(database);
        for (int i = 0; i < 600 && !otherDone; ++i) {
            const db::Result r = watch->Execute(
                "select count(*) from information_schema.innodb_trx where trx_state = 'LOCK WAIT' and "
                "trx_mysql_thread_id = " +
                otherId);
            if (r.rows.value(0).value(0).toInt() > 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditStopInd>([&](TFEditStopInd& f) {
        f.EStopDate->setDate(QDate(2025, 5, 31));
        drive::Choose(f.cbReden, "Geinitieerd door de gemeente");
        messages->Expect(MessageKind::Information, kQueuedStop, ui::mrOk);
        messages->Expect(MessageKind::Confirmation, kMoveEnd, ui::mrNo);
        drive::Click(f.BOK);
    });
    StopZorg(q, "Jan Muller", 0, false);
    ASSERT_TRUE(otherStop.joinable());
    otherStop.join();
    EXPECT_EQ(messages->Pending(), 0);
    // The other workstation found the row stopped by this one and made no stop of its own.
    EXPECT_EQ(otherStopped, 0);
    EXPECT_EQ(Count("vecozo_out"), 1);
    EXPECT_EQ(Ind(200, "concat(twStatus, '|', twGestopt)"), "7|2025-05-31");
    const QString journal = Ind(200, "twJournaal");
    EXPECT_TRUE(journal.startsWith(Head("Stop zorg"))) << journal.toStdString();
    EXPECT_FALSE(journal.contains("andere werkplek")) << journal.toStdString();
}

// The stop is set on the row before its message is written; when no message comes of it (here:
// the commissioner's address is missing), the row is as it was.
TEST_F(StartStopTest, AStopWithoutAMessageLeavesTheRowAsItWas) {
    CustomerExec(Fixture(4, "2025-01-06", "2025-06-30", "2025-01-13"));
    CustomerExec("update indhistory set Opdr_Id = 99 where Ident = 200");
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 200));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditStopInd>([&](TFEditStopInd& f) {
        f.EStopDate->setDate(QDate(2025, 5, 31));
        drive::Choose(f.cbReden, "Geinitieerd door de gemeente");
        messages->AnswerAll(ui::mrOk);
        drive::Click(f.BOK);
    });
    StopZorg(q, "Jan Muller", 0, false);
    EXPECT_EQ(Count("vecozo_out"), 0);
    EXPECT_EQ(Ind(200, "concat(twStatus, '|', twGestopt, '|', twJournaal)"), "4|2000-01-01|oud");
}

TEST_F(StartStopTest, DecliningAStatusQuestionChangesNothing) {
    struct Case {
        int status;
        bool stop;
        const char* question;
    } cases[] = {
        {1, false,
         "Deze indicatie is nog niet toegewezen. Je kunt geen start bericht versturen. Wil je toch een startbericht "
         "genereren?"},
        {7, false, "Deze indicatie is al gestopt. Wil je opnieuw een start bericht sturen en de indicatie herstarten?"},
        {7, true,
         "Deze indicatie is al gestopt. Er mag geen tweede stop bericht verstuurd worden. Wil je toch een stopbericht "
         "genereren?"},
        {3, true,
         "Deze indicatie is niet gestart of niet tijdelijk gestopt. Er kan geen stop bericht verstuurd worden. Wil je "
         "toch een stopbericht genereren?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        CustomerExec("delete from indhistory;" + Fixture(c.status, "2025-01-06", "2025-12-31", "2000-01-01"));
        ASSERT_NO_FATAL_FAILURE(OpenInd(q, 200));
        messages->Expect(MessageKind::Warning, c.question, ui::mrNo);
        EXPECT_FALSE(c.stop ? StopZorg(q, "Jan", 0, false) : StartZorg(q, "Jan", false));
        EXPECT_EQ(Ind(200, "concat(twStatus, '|', twJournaal, '|', twStopIndex)"), QString("%1|oud|2").arg(c.status));
        EXPECT_EQ(Count("vecozo_out"), 0);
    }
}

TEST_F(StartStopTest, AStopAfterTheEndDateIsRefusedAndOneBeforeItOffersToMoveTheEndDate) {
    CustomerExec(Fixture(4, "2025-01-06", "2025-06-30", "2025-01-13"));
    // A piece product per looptijd before its end declaration.
    CustomerExec("update indhistory set Eh = 82, Frequentie = 6, EindDecl_Id = 0, EindDeclPerc = 50 where Ident = 200");
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 200));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditStopInd>([&](TFEditStopInd& f) {
        EXPECT_EQ(f.windowTitle(), "Reden van afwijzing");
        EXPECT_EQ(f.LclName->text(), "Stopbericht voor client: Jan Muller, Toewijzing: 7001");
        EXPECT_EQ(f.cbReden->count(), 11);
        EXPECT_EQ(f.cbReden->currentIndex(), 2);
        EXPECT_EQ(f.EStartDate->date(), QDate(2025, 1, 13));
        EXPECT_EQ(f.EStopDate->date(), QDate(2025, 6, 30));
        f.EStopDate->setDate(QDate(2025, 7, 15));
        messages->Expect(MessageKind::Error, "De einddatum mag niet buiten de toewijzingsperiode liggen!", ui::mrOk);
        drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());
        f.EStopDate->setDate(QDate(2025, 5, 31));
        drive::Choose(f.cbReden, "Geinitieerd door de gemeente");
        messages->Expect(MessageKind::Information, kQueuedStop, ui::mrOk);
        messages->Expect(MessageKind::Confirmation, kMoveEnd, ui::mrYes);
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(StopZorg(q, "Jan Muller", 0, false));
    EXPECT_EQ(messages->Pending(), 0);

    const QString journal = Head("Stop zorg") +
                            "\rBericht: 42_200\rToewijzing: 7001\rStopdatum: 31-05-2025\rStop-reden: Geinitieerd door de "
                            "gemeente\rEinddatum van de indicatie aangepast aan de stopdatum (van 30-06-2025 naar "
                            "31-05-2025)." +
                            Tail();
    EXPECT_EQ(Ind(200, "concat(twStatus, '|', twGestopt, '|', EndDate, '|', twStopIndex, '|', EindDeclPerc)"),
              "7|2025-05-31|2025-05-31|1|0");
    EXPECT_EQ(Ind(200, "twJournaal"), journal + "oud");
    // The other row of the allocation has the reason and the state from before the stop.
    EXPECT_EQ(Ind(201, "concat(twStatus, '|', twJournaal, '|', twStopIndex, '|', twGestopt)"), "4|oud|1|2000-01-01");
    ExpectOthersUntouched();
    EXPECT_EQ(History(), QStringList{"0|Stop-zorg-bericht voor toewijzing '7001' is aangemaakt.|" + journal});
    EXPECT_TRUE(Payload().contains("<wmo307:RedenBeeindiging>36</wmo307:RedenBeeindiging>"));
}

TEST_F(StartStopTest, ATemporaryStopGivesStatusNineAndTheDefinitiveStopCorrectsIt) {
    CustomerExec(Fixture(4, "2025-01-06", "2025-12-31", "2025-01-13", "2000-01-01", 0));
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 200));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditStopInd>([&](TFEditStopInd& f) {
        EXPECT_EQ(f.cbReden->count(), 9);
        f.EStopDate->setDate(QDate(2025, 3, 1));
        drive::Choose(f.cbReden, "Levering is tijdelijk beëindigd");
        // No question about the end date follows: a temporary stop keeps the period.
        messages->Expect(MessageKind::Information, kQueuedStop, ui::mrOk);
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(StopZorg(q, "Jan Muller", 0, false));
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Ind(200, "concat(twStatus, '|', twTijdGestopt, '|', twGestopt, '|', EndDate)"),
              "9|2025-03-01|2000-01-01|2025-12-31");
    EXPECT_TRUE(Ind(200, "twJournaal").startsWith(Head("Tijdelijke stop zorg")));
    EXPECT_FALSE(Payload().contains("<jw307:StatusAanlevering>3"));

    // A second temporary stop asks first; declining keeps the dialog open.
    driver.ExpectForm<TFEditStopInd>([&](TFEditStopInd& f) {
        drive::Choose(f.cbReden, "Levering is tijdelijk beëindigd");
        messages->Expect(MessageKind::Error,
                         "De status is al \"Tijdelijk gestopt\". Hierna mag niet nogmaals een \"Tijdelijk stop\" bericht "
                         "verzonden worden. Tijdelijk stop bericht toch genereren?",
                         ui::mrNo);
        drive::Click(f.BOK);
        EXPECT_TRUE(f.isVisible());
        drive::Click(f.BNOK);
    });
    EXPECT_FALSE(StopZorg(q, "Jan Muller", 0, false));

    // The definitive stop before the temporary stop date asks, and corrects the temporary stop.
    CustomerExec("delete from vecozo_out");
    driver.ExpectForm<TFEditStopInd>([&](TFEditStopInd& f) {
        f.EStopDate->setDate(QDate(2025, 2, 20));
        drive::Choose(f.cbReden, "Levering is volgens plan beëindigd");
        messages->Expect(MessageKind::Error,
                         "Het definitief stop-bericht kan pas verzonden worden op of na de tijdelijke Stopdatum "
                         "(01-03-2025)! Wil je toch een stopbericht genereren?",
                         ui::mrYes);
        messages->Expect(MessageKind::Information, kQueuedStop, ui::mrOk);
        messages->Expect(MessageKind::Confirmation, kMoveEnd, ui::mrNo);
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(StopZorg(q, "Jan Muller", 0, false));
    EXPECT_EQ(Ind(200, "concat(twStatus, '|', twGestopt, '|', EndDate)"), "7|2025-02-20|2025-12-31");
    const QString payload = Payload();
    EXPECT_TRUE(payload.contains("<jw307:RedenBeeindiging>20</jw307:RedenBeeindiging>\n        "
                                 "<jw307:Einddatum>2025-03-01</jw307:Einddatum>\n        "
                                 "<jw307:StatusAanlevering>3</jw307:StatusAanlevering>"))
        << payload.toStdString();
    EXPECT_TRUE(payload.contains("<jw307:RedenBeeindiging>31</jw307:RedenBeeindiging>"));
}

TEST_F(StartStopTest, AStopOnARowWithoutNumberTouchesNoOtherRowAndSendsNothing) {
    CustomerExec(Fixture(4, "2025-01-06", "2025-12-31", "2025-01-13"));
    ASSERT_NO_FATAL_FAILURE(OpenInd(q, 206));
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditStopInd>([&](TFEditStopInd& f) {
        f.EStopDate->setDate(QDate(2025, 5, 1));
        drive::Choose(f.cbReden, "Overlijden");
        messages->Expect(MessageKind::Error, "ToewijzingNummer is niet gevuld! Het bericht wordt niet gegenereerd.",
                         ui::mrOk);
        // The row never started: a stop record needs the start it ends.
        messages->Expect(MessageKind::Error, "De begindatum is niet gevuld! Het bericht wordt niet gegenereerd.", ui::mrOk);
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(StopZorg(q, "Jan Muller", 0, false));
    // The reason is kept on the row itself; the status and the other rows stay as they were.
    EXPECT_EQ(Ind(206, "concat(twStatus, '|', twJournaal, '|', twStopIndex)"), "4|leeg|10");
    EXPECT_EQ(Ind(207, "concat(twStatus, '|', twJournaal, '|', twStopIndex)"), "3|leeg|5");
    EXPECT_EQ(Ind(200, "concat(twStatus, '|', twJournaal, '|', twStopIndex)"), "4|oud|2");
    EXPECT_EQ(Count("vecozo_out"), 0);
    EXPECT_EQ(Count("documenten"), 0);
}

}  // namespace
