// Tests of the recipient choice on MariaDB: the labelled addresses around a client, their order,
// the choice in the window, and the cases without a window.
#include "documents/frame/tests/frame_fixture.h"
#include "indications/document_providers.h"
#include "platform/db/memtable.h"
#include "platform/ui/modal_driver.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace frametest;
namespace drive = ui::drive;

// Fills a customer database with clients, commissioners and employers, then checks which labelled
// addresses FSelectEmailTo gathers and what Select hands back. SetUp adds the shared commissioners
// and employers and makes a new window object; the tests then link a client to those rows by
// Ident. BuildAddressList is tested without a window by reading MemAdres through Rows, while
// Select is tested with a form handler queued on the driver beforehand, because the window runs
// inside the call. The look-ups per service are static, so a test that changes them has to put
// them back.
class SelectEmailToTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // A fatal failure or a skip in the base SetUp ends that function alone, so it is tested
        // here before the database is used.
        if (HasFailure() || IsSkipped()) return;
        // The empty cp1Email and cp2Email values matter: Bakkerij must give two recipients and
        // Drukkerij one, with no row for a blank contact address.
        CustomerExec("delete from opdr_cp;"
                     "insert into opdrachtgevers (Ident, Naam, eMail) values (61, 'Gemeente', 'wmo@gemeente.nl'),"
                     " (62, 'UWV', 'uwv@uwv.nl');"
                     "insert into opdr_cp (Ident, Opdr_Id, Naam, eMail) values (71, 62, 'Adviseur', 'adviseur@uwv.nl');"
                     "insert into werkgevers (Ident, Naam, eMail, cp1Email, cp2Email) values"
                     " (81, 'Bakkerij', 'info@bakkerij.nl', 'chef@bakkerij.nl', ''),"
                     " (82, 'Drukkerij', 'post@drukkerij.nl', '', '');");
        FSelectEmailTo = new TFSelectEmailTo;
    }
    // The rows of the table: label and address.
    static QStringList Rows() {
        // Walks the live table in its own order, so a comparison with Rows also checks the
        // sorting. The cursor is left at the end, so a caller has to position it again.
        QStringList rows;
        db::MemTable& t = *FSelectEmailTo->MemAdres;
        for (t.First(); !t.Eof(); t.Next())
            rows << t.FieldByName("Naam").AsString() + "=" + t.FieldByName("EMail").AsString();
        return rows;
    }
    ui::ModalDriver driver;
};

TEST_F(SelectEmailToTest, TheAddressTableByService) {
    CustomerExec("update clienten set eMail='lotte@mail.nl', EMailContactPers='lotte@mail.nl', "
                 "Ouder1EMail='moeder@mail.nl', ZinWerkg_Id=81 where Ident=300;"
                 "insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id, twStatus, Deleted) values"
                 " (300, 0, '2026-12-31', 61, 3, 0);"
                 "insert into uwvtraject (Client_Id, IntakeDate, Opdr_Id, CP_Id) values (300, '2025-01-01', 62, 71);"
                 "insert into ppt (Ident, Naam, Opdr_Id, OpdrType) values (401, 'Werkplaats', 82, 1), "
                 "(402, 'Buurthuis', 61, 0);");
    const QStringList client{"Cliënt=lotte@mail.nl", "Contact persoon cliënt=lotte@mail.nl"};
    const QStringList rest{"Ouder 1 van de cliënt=moeder@mail.nl", "Werkgever=info@bakkerij.nl",
                           "Werkgever contactpersoon 1=chef@bakkerij.nl"};
    const struct {
        // The extra rows are those that depend on the service or the project; the client, parent
        // and employer rows are expected in each case. Service 3 takes two rows from uwvtraject:
        // commissioner 62 and contact 71.
        int product, project;
        QStringList extra;
    } cases[] = {
        {0, 0, {"Opdrachtgever=wmo@gemeente.nl"}},
        {6, 0, {}},  // the indication is of OZL
        {2, 0, {}},
        {3, 0, {"Opdr. Contactpersoon=adviseur@uwv.nl", "Opdrachtgever=uwv@uwv.nl"}},
        {4, 401, {"Opdrachtgever=post@drukkerij.nl"}},  // a project whose commissioner is an employer
        {4, 402, {"Opdrachtgever=wmo@gemeente.nl"}},
    };
    for (const auto& c : cases) {
        FSelectEmailTo->BuildAddressList(c.product, kClient, c.project);
        QStringList expected = client + c.extra + rest;
        // The label alone is compared, up to the "=". With whole strings "Werkgever contactpersoon
        // 1=" would come before "Werkgever=", because a space sorts before "=".
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return a.section('=', 0, 0).compare(b.section('=', 0, 0), Qt::CaseInsensitive) < 0;
        });
        EXPECT_EQ(Rows(), expected) << c.product << "/" << c.project;
    }
}

TEST_F(SelectEmailToTest, TheTickedAddressesInLabelOrder) {
    CustomerExec("update clienten set eMail='lotte@mail.nl', EMailContactPers='lotte@mail.nl', ZinWerkg_Id=81 "
                 "where Ident=300;"
                 "insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id, twStatus, Deleted) values"
                 " (300, 0, '2026-12-31', 61, 3, 0);");
    // Starts with old text to show that Select replaces the string instead of appending to it.
    QString adres = "oud";
    driver.ExpectForm<TFSelectEmailTo>([](TFSelectEmailTo& w) {
        EXPECT_EQ(w.windowTitle(), "Zend e-mail naar:");
        // Ticked in another order than the labels: Werkgever, Cliënt, Contact persoon cliënt.
        db::MemTable& t = *w.MemAdres;
        for (const char* label : {"Werkgever", "Cliënt", "Contact persoon cliënt", "Opdrachtgever"}) {
            ASSERT_TRUE(t.Locate("Naam", QString(label)));
            // RecNo counts from 1 and ToggleRow from 0, hence the minus one.
            w.ToggleRow(t.RecNo() - 1);
        }
        ASSERT_TRUE(t.Locate("Naam", QString("Opdrachtgever")));
        w.ToggleRow(t.RecNo() - 1);  // and cleared again
        drive::Click(w.BOK);
    });
    ASSERT_TRUE(FSelectEmailTo->Select(0, kClient, 0, adres));
    // Label order decides, not the order of ticking, and an address that occurs under two labels
    // is kept twice.
    EXPECT_EQ(adres, "lotte@mail.nl;lotte@mail.nl;info@bakkerij.nl");

    // Cancelling with a row ticked still empties the result, so the addresses of the previous
    // choice do not linger.
    driver.ExpectForm<TFSelectEmailTo>([](TFSelectEmailTo& w) {
        w.ToggleRow(0);
        drive::Click(w.BNOK);
    });
    EXPECT_FALSE(FSelectEmailTo->Select(0, kClient, 0, adres));
    EXPECT_TRUE(adres.isEmpty());
}

// The commissioner of a service the documents do not know comes from the look-up registered for
// that service; a service without one has no commissioner among the recipients.
TEST_F(SelectEmailToTest, TheCommissionerComesFromTheLookUpRegisteredForTheService) {
    CustomerExec("update clienten set eMail='lotte@mail.nl' where Ident=300;"
                 "insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id, twStatus, Deleted) values"
                 " (300, 0, '2026-12-31', 61, 3, 0);");
    QStringList asked;
    TFSelectEmailTo::RegisterOpdrLookup(2, [&asked](int ClientId, int Product) {
        asked << QString("%1/%2").arg(ClientId).arg(Product);
        return 62;
    });
    TFSelectEmailTo::RegisterOpdrLookup(0, {});
    const struct {
        int product;
        QStringList rows, asked;
    } cases[] = {
        {2, {"Cliënt=lotte@mail.nl", "Opdrachtgever=uwv@uwv.nl"}, {"300/2"}},
        {0, {"Cliënt=lotte@mail.nl"}, {}},  // the indications' look-up taken away
    };
    for (const auto& c : cases) {
        asked.clear();
        FSelectEmailTo->BuildAddressList(c.product, kClient, 0);
        EXPECT_EQ(Rows(), c.rows) << c.product;
        EXPECT_EQ(asked, c.asked) << c.product;
    }
    // Restores the static registrations for the tests that follow; the last check proves that
    // service 0 finds commissioner 61 again.
    TFSelectEmailTo::RegisterOpdrLookup(2, {});
    RegisterIndicationDocumentProviders();
    FSelectEmailTo->BuildAddressList(0, kClient, 0);
    EXPECT_EQ(Rows(), (QStringList{"Cliënt=lotte@mail.nl", "Opdrachtgever=wmo@gemeente.nl"}));
}

TEST_F(SelectEmailToTest, OneAddressOrNoneOpensNoWindow) {
    CustomerExec("update clienten set eMail='kees@mail.nl' where Ident=301");
    QString adres;
    // No form is queued on the driver here: a single address is returned at once, and without
    // addresses Select gives false and clears the string.
    EXPECT_TRUE(FSelectEmailTo->Select(1, kOther, 0, adres));
    EXPECT_EQ(adres, "kees@mail.nl");
    EXPECT_FALSE(FSelectEmailTo->Select(1, kClient, 0, adres));
    EXPECT_TRUE(adres.isEmpty());
    EXPECT_FALSE(FSelectEmailTo->Select(0, 999, 0, adres)) << "an unknown client";
}

TEST_F(SelectEmailToTest, LongAddressesAreCutAndEmptyOnesLeftOut) {
    // Building for an unknown client leaves the table empty, so the count below covers just the
    // two rows added by hand.
    FSelectEmailTo->BuildAddressList(2, 999, 0);
    FSelectEmailTo->AddAddress("Lang", QString(250, 'a') + "@x.nl");
    FSelectEmailTo->AddAddress("Leeg", "  ");
    ASSERT_EQ(FSelectEmailTo->MemAdres->RecordCount(), 1);
    // The input is 250 letters plus "@x.nl", 255 characters; the cut at 200 leaves nothing but
    // letters.
    EXPECT_EQ(FSelectEmailTo->MemAdres->FieldByName("EMail").AsString(), QString(200, 'a'));
}

}  // namespace
