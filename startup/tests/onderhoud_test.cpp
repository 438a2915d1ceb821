// Tests of the maintenance panel: week counts, the test message and the repairs on small fixtures.
#include "core/tests/core_db_fixture.h"
#include "documents/mail/email.h"
#include "platform/ui/modal_driver.h"
#include "startup/onderhoud.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUuid>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

using coretest::Count;

// CountWeeks is called on the class itself, so no panel or database is needed. Weekspan is the day
// difference divided by seven, WeeksBetween drops its fraction, and NrOfWeeks counts the
// Monday-to-Sunday weeks the range touches. 28 December 2023 to 10 January 2024 is 13 days: 13/7,
// one whole week, and the three weeks starting 25 December, 1 January and 8 January. NrOfZondag is
// not a plain count of Sundays: Wednesday 3 to Thursday 4 January holds none and still expects 1.
TEST(OnderhoudWeeks, FourCountsBetweenTwoDates) {
    struct Case {
        QDate v, t;
        double span;
        int between, weeks, sundays;
    };
    const Case cases[] = {
        {{2024, 1, 1}, {2024, 1, 7}, 6.0 / 7, 0, 1, 1},   // one week, Monday to Sunday
        {{2024, 1, 3}, {2024, 1, 4}, 1.0 / 7, 0, 1, 1},   // same week, mid-week
        {{2024, 1, 7}, {2024, 1, 8}, 1.0 / 7, 0, 2, 1},   // Sunday to the next Monday
        {{2024, 1, 1}, {2024, 1, 8}, 1.0, 1, 2, 1},
        {{2024, 1, 1}, {2024, 1, 22}, 3.0, 3, 4, 3},
        {{2023, 12, 28}, {2024, 1, 10}, 13.0 / 7, 1, 3, 2},  // across the year end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v.toString(Qt::ISODate).toStdString() + " - " + c.t.toString(Qt::ISODate).toStdString());
        const TFOnderhoud::WeekCounts w = TFOnderhoud::CountWeeks(c.v, c.t);
        EXPECT_DOUBLE_EQ(w.Weekspan, c.span);
        EXPECT_EQ(w.WeeksBetween, c.between);
        EXPECT_EQ(w.NrOfWeeks, c.weeks);
        EXPECT_EQ(w.NrOfZondag, c.sundays);
    }
}

class OnderhoudPanel : public uitest::UiTest {};

TEST_F(OnderhoudPanel, WeekLinesAndTestMessage) {
    ui::ScriptedMessages messages;
    messages.Expect(ui::MessageKind::Confirmation, QStringLiteral("Dit is een test message."), ui::mrOk);
    // The message object is a global owned by this test. It exists before the panel and is deleted
    // at the end, with the pointer reset so that later tests do not find a dangling one.
    FMess = new TFMess;
    TFOnderhoud panel;
    panel.Start();
    EXPECT_EQ(panel.VanDate->date(), QDate(2022, 2, 1));
    EXPECT_EQ(panel.Totdate->date(), QDate(2023, 9, 1));
    panel.VanDate->setDate(QDate(2024, 1, 1));
    panel.Totdate->setDate(QDate(2024, 1, 22));
    ui::drive::Click(panel.BWeken);
    // Monday 1 to Monday 22 January is 21 days: three weeks, four calendar weeks touched, and the
    // Sundays 7, 14 and 21. Whole counts are also written with two decimals and a comma.
    EXPECT_EQ(panel.Lines, (QStringList{"Weekspan: 3,00", "WeeksBetween: 3,00", "NrOfWeeks: 4,00", "NrOfZondag: 3,00"}));

    ui::drive::Click(panel.BTestMessage);
    EXPECT_EQ(messages.Pending(), 0);
    delete FMess;
    FMess = nullptr;
}

class OnderhoudRepairs : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The triggers are dropped first, because one left by an interrupted run would spoil the
        // inserts of the next.
        CustomerExec(
            "drop trigger if exists t_onderhoud_ins; drop trigger if exists t_onderhoud_upd;"
            "delete from logboek; delete from weeklogboek; delete from indhistory;");
        Start();
        Connect();
        panel = std::make_unique<TFOnderhoud>();
        panel->Start();
    }
    // GoogleTest also runs TearDown after a SetUp that stopped early, so the server may be absent
    // and the panel may not have been made. Resetting an empty pointer does nothing.
    void TearDown() override {
        panel.reset();
        if (testsupport::TestEnv::Get().ServiceUp("mariadb"))
            CustomerExec("drop trigger if exists t_onderhoud_ins; drop trigger if exists t_onderhoud_upd");
        CoreDbTest::TearDown();
    }
    std::unique_ptr<TFOnderhoud> panel;
};

enum class Outcome { Done, Declined, Failed };

// Each round rebuilds its rows, so the order of the outcomes does not matter. Two of the four log
// rows belong to client 1500 with Product 1; the others differ in product or client.
TEST_F(OnderhoudRepairs, CopyFromLogboekAsksAndIsAllOrNothing) {
    const Outcome outcomes[] = {Outcome::Done, Outcome::Declined, Outcome::Failed};
    for (Outcome o : outcomes) {
        SCOPED_TRACE(static_cast<int>(o));
        CustomerExec(
            "drop trigger if exists t_onderhoud_ins; delete from logboek; delete from weeklogboek;"
            "insert into logboek (Client_Id, Medw_Id, Product, Datum, Jaar, Week, Uren, Beschrijving) values "
            "(1500, 4, 1, '2024-03-04', 2024, 10, 2.5, 'eerste'),"
            "(1500, 4, 1, '2024-03-11', 2024, 11, 1.25, 'kapot'),"
            "(1500, 4, 3, '2024-03-11', 2024, 11, 9, 'andere dienst'),"
            "(1501, 4, 1, '2024-03-11', 2024, 11, 9, 'andere client')");
        // The second row cannot be written: the copy must leave no half-done work.
        if (o == Outcome::Failed)
            CustomerExec("create trigger t_onderhoud_ins before insert on weeklogboek for each row "
                         "set NEW.Jaar = if(NEW.Beschrijving = 'kapot', null, NEW.Jaar)");
        messages->Expect(ui::MessageKind::Confirmation, TFOnderhoud::CopyQuestion(2, 1500),
                         o == Outcome::Declined ? ui::mrNo : ui::mrYes);
        panel->ECopyClient->setValue(1500);
        ui::drive::Click(panel->BCopyFromLogboek);
        EXPECT_EQ(messages->Pending(), 0);

        // The trigger lets 'eerste' through and stops 'kapot', so zero rows after Failed means
        // that the first row was not left behind either.
        if (o != Outcome::Done) {
            EXPECT_EQ(Count("weeklogboek"), 0);
            continue;
        }
        EXPECT_EQ(Count("weeklogboek"), 2);
        // The copy is not one to one: Product 1 becomes 0 and Uren is stored as DirecteUren.
        EXPECT_EQ(Count("weeklogboek", "Client_Id=1500 and Medw_Id=4 and Product=0 and Jaar=2024 and Week=10 and "
                                       "Datum='2024-03-04' and DirecteUren=2.5 and Beschrijving='eerste'"),
                  1);
        EXPECT_EQ(Count("weeklogboek", "Week=11 and DirecteUren=1.25 and Beschrijving='kapot'"), 1);
    }
}

TEST_F(OnderhoudRepairs, CopyFromLogboekWithoutClientOrRowsAsksNothing) {
    CustomerExec("insert into logboek (Client_Id, Product, Datum, Uren) values (1500, 3, '2024-03-04', 2)");
    // Client 0 stands for no client chosen, and client 1500 has just a row with Product 3, which
    // is not copied. The method is called directly because its return value is part of the check.
    for (int client : {0, 1500}) {
        SCOPED_TRACE(client);
        EXPECT_FALSE(panel->CopyFromLogboek(client));
    }
    EXPECT_TRUE(messages->Shown().isEmpty());
    EXPECT_EQ(Count("weeklogboek"), 0);
}

TEST_F(OnderhoudRepairs, KoppelWMOIndicatieAsksAndIsAllOrNothing) {
    const Outcome outcomes[] = {Outcome::Done, Outcome::Declined, Outcome::Failed};
    for (Outcome o : outcomes) {
        SCOPED_TRACE(static_cast<int>(o));
        // Both rows of client 20 lie within the period of indication 50 and go from Ind_Id 0 to 50
        // when the work is done.
        CustomerExec(
            "drop trigger if exists t_onderhoud_upd; delete from indhistory; delete from weeklogboek;"
            "insert into indhistory (Ident, Client_Id, ZinPGB, BeginDate, EndDate, Deleted) values "
            "(50, 20, 0, '2024-01-01', '2024-12-31', 0),"
            "(51, 21, 0, '2024-01-01', '2024-12-31', 1),"   // deleted
            "(52, 22, 1, '2024-01-01', '2024-12-31', 0);"   // another service
            "insert into weeklogboek (Client_Id, Product, Ind_Id, Datum) values "
            "(20, 0, 0, '2024-03-04'), (20, 0, 0, '2024-05-06'), (21, 0, 0, '2024-03-04'), (22, 1, 0, '2024-03-04')");
        if (o == Outcome::Failed)
            CustomerExec("create trigger t_onderhoud_upd before update on weeklogboek for each row "
                         "set NEW.Jaar = if(NEW.Datum = '2024-05-06', null, NEW.Jaar)");
        // The number is 1 although two rows of hours change, so it does not count those rows.
        messages->Expect(ui::MessageKind::Confirmation, TFOnderhoud::KoppelQuestion(1),
                         o == Outcome::Declined ? ui::mrNo : ui::mrYes);
        ui::drive::Click(panel->BKoppelWMO);
        EXPECT_EQ(messages->Pending(), 0);

        EXPECT_EQ(Count("weeklogboek", "Client_Id=20 and Ind_Id=50"), o == Outcome::Done ? 2 : 0);
        // Clients 21 and 22 have hours but no usable indication, so their rows stay at 0 in each
        // round.
        EXPECT_EQ(Count("weeklogboek", "Client_Id<>20 and Ind_Id<>0"), 0);
    }
}

// "Send Test email": the company account, bare CRs in the body turned into line breaks on the
// wire, the memo's lines as attachments; the panel stays usable while the mail travels.
class OnderhoudMail : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("smtp");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        const auto& env = testsupport::TestEnv::Get();
        // One arg call replaces the markers in a single pass; chained calls would also replace a
        // marker that occurs inside a value.
        CustomerExec(QStringLiteral("delete from syspar; insert into syspar (Ident, EMailAdres, EMailHost, EMailPort, "
                                    "EMailUser, EMailPW) values (1, 'onderhoud@orvat.test', '%1', %2, '%3', '%4')")
                         .arg(env.Value("ORVAT_SMTP_HOST"), env.Value("ORVAT_SMTP_PORT"), env.Value("ORVAT_SMTP_USER"),
                              env.Value("ORVAT_SMTP_PASSWORD")));
        FSettings->FirstInit(Host());
        FSettings->Init();
        QFile ini(TFInstallSettings::FileName());
        ASSERT_TRUE(ini.open(QIODevice::Append));
        // Appending keeps the settings already in the file, and the leading line break starts a
        // new section even when the last line was not closed.
        ini.write(("\n[Mail]\nCaFile=" + env.Value("ORVAT_SMTP_CA") + "\n").toUtf8());
        ini.close();
        FEmail = new TFEmail;
    }
    void TearDown() override {
        delete FEmail;
        FEmail = nullptr;
        CoreDbTest::TearDown();
    }
};

TEST_F(OnderhoudMail, SendTestEmailWithAttachments) {
    for (const char* name : {"a.txt", "b.txt"}) {
        QFile f(QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    TFOnderhoud panel;
    panel.Start();
    ASSERT_TRUE(panel.BSendTestEmail->isEnabled());
    // A fresh address per run picks out this message in a mail directory that may still hold older
    // ones.
    const QString to = QStringLiteral("o-%1@orvat.test").arg(QUuid::createUuid().toString(QUuid::Id128));
    ui::drive::Type(panel.EeMail, to);
    // The memo holds an empty line and a path with spaces around it. The first must not count as
    // an attachment and the second must still be found.
    panel.Att->setPlainText(QDir::current().filePath("a.txt") + "\n\n  " + QDir::current().filePath("b.txt") + "  \n");
    ui::drive::Click(panel.BSendTestEmail);
    EXPECT_TRUE(panel.isVisible());
    // Sending goes on through the event loop, so the test keeps it turning until nothing is
    // pending. After 30 seconds the loop just ends, and the checks on the delivered file fail
    // instead.
    const QDeadlineTimer deadline(30000);
    while (FEmail->Pending() > 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(messages->Shown().isEmpty()) << messages->Texts().join(" / ").toStdString();

    const QDir dir(testsupport::TestEnv::Get().Value("ORVAT_SMTP_MAILDIR"));
    QList<QByteArray> found;
    for (const QString& name : dir.entryList({"*.eml"}, QDir::Files)) {
        QFile f(dir.filePath(name));
        // Peek leaves the read position at the start, so readAll returns the whole message
        // including its headers.
        if (f.open(QIODevice::ReadOnly) && f.peek(4096).contains(to.toUtf8())) found << f.readAll();
    }
    ASSERT_EQ(found.size(), 1);
    const QByteArray& raw = found[0];
    EXPECT_TRUE(raw.contains("X-Orvat-Mail-From: onderhoud@orvat.test"));
    EXPECT_TRUE(raw.contains("Subject: orvat: Test mail."));
    EXPECT_TRUE(raw.contains("Content-Type: multipart/mixed"));
    // The text is compared with the raw message, so this also depends on the body being sent in
    // plain form, not as base64.
    EXPECT_TRUE(raw.contains(
        "Dit is een test e-mail van orvat.\r\n\r\nAfzender: orvat .\r\n(Deze e-mail is gegenereerd door orvat)"));
    EXPECT_TRUE(raw.contains("filename=\"a.txt\""));
    EXPECT_TRUE(raw.contains("filename=\"b.txt\""));
}

}  // namespace
