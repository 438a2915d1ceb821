// Tests of the UWV re-integration trajectories on MariaDB and the test sshd: making a trajectory
// by kind, changing its kind, deleting it (with an invoice, and with a failure inside), the page
// and the list driven offscreen, a trajectory document on the file server, and the catalogue of
// standard activities.
#include "uwv/fr_uwv_traject.h"
#include "uwv/fr_uwv_trajecten.h"
#include "uwv/uwv_definities.h"

#include "core/ui/edit_def.h"
#include "core/ui/edit_hist.h"
#include "core/ui/fr_items.h"
#include "core/data/user.h"
#include "documents/library/tests/library_fixture.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "tasks/edit_dossier_taak.h"
#include "tasks/taken_def.h"
#include "trajectories/tarieven.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using coretest::Count;
using coretest::CustomerValue;
namespace drive = ui::drive;

// Some helpers and seeds write this client as a literal 1, the client filter in Links for example,
// so a new value here has to be carried through to them.
constexpr int kUwvTrajectTestClient = 1;

// Seeds two clients, two commissioners and a small catalogue, then lets a test call the static
// Insert and Delete of TFrUWVTraject on q. Those two work from the row q stands on, so a test
// places q first. Dialogs are answered from the script in messages, which a test fills before the
// call that raises them.
class UwvTrajectTest : public libtest::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A fatal failure or skip in the base SetUp returns from that function only, so it has to
        // be tested here before the database is used. q then stays null.
        if (HasFailure() || IsSkipped()) return;
        // Tables are emptied first because tests count whole tables and insert fixed Idents. The
        // seeds hold deliberate near misses: contact 8 and result 13 are marked deleted, and
        // result 14 and activities 22 and 23 belong to kind 6 instead of kind 0. A query that
        // forgets a filter therefore picks up one row too many.
        CustomerExec(
            "delete from uwvtraject; delete from uwv; delete from uwv_res; delete from uwv_act; delete from uwv_resultaat;"
            " delete from uwv_activiteit; delete from clienthistory; delete from logboek; delete from dossier_taken;"
            " delete from opdrachtgevers; delete from opdr_cp; delete from clienten; delete from syslog;"
            " delete from product_tarief; delete from factuur;"
            "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, Active, pUWV) values"
            " (1, 'Jansen', 'Piet', 1, 1, 1), (2, 'Bakker', 'Els', 1, 1, 1);"
            "insert into uwv (Ident, Client_Id) values (31, 1), (32, 2);"
            "insert into opdrachtgevers (Ident, Naam, Active) values (3, 'UWV Utrecht', 1), (4, 'UWV Zwolle', 1);"
            "insert into opdr_cp (Ident, Opdr_Id, Naam, Tel, eMail, Deleted) values"
            " (7, 3, 'Karin', '030-123', 'karin@uwv.example', 0), (8, 3, 'Oud', '030-999', 'oud@uwv.example', 1);"
            "insert into uwv_resultaat (Ident, Traject, Nr, Oms, Deleted) values"
            " (11, 0, 1, 'Werk zoeken', 0), (12, 0, 2, 'Solliciteren', 0), (13, 0, 3, 'Vervallen', 1), (14, 6, 1, 'Behoud', 0);"
            "insert into uwv_activiteit (Ident, Traject, Nr, Oms, Deleted) values"
            " (21, 0, 1, 'CV maken', 0), (22, 6, 1, 'Gesprek werkgever', 0), (23, 6, 2, 'Evaluatie', 0);");
        q = std::make_unique<db::Query>(&FData->DBConnection);
    }
    void TearDown() override {
        messages->OnShow = nullptr;  // it may hold the test's locals
        // The query is released before the base class takes down what lies under it.
        q.reset();
        // These forms live in global pointers and would outlast the test. Deleting a null pointer
        // does nothing, so a form that was not made needs no check, and the reset to null keeps
        // the next test from using a dead one. The cast does not adjust the address, so a form
        // added here must have QObject as its first base, as moc requires as well.
        for (QObject** p : {reinterpret_cast<QObject**>(&FEditHist), reinterpret_cast<QObject**>(&FEditDossierTaak),
                            reinterpret_cast<QObject**>(&FTakenDef), reinterpret_cast<QObject**>(&FEditDef),
                            reinterpret_cast<QObject**>(&FSelectItem), reinterpret_cast<QObject**>(&FUWVDefinities)}) {
            delete *p;
            *p = nullptr;
        }
        LibraryTest::TearDown();
    }
    // Fills q with the client's trajectories by Ident. Tests then use Locate to choose the row
    // that Insert inherits from or Delete removes.
    void OpenList(int client = kUwvTrajectTestClient) {
        FData->SetSQL(*q, QString("select * from uwvtraject where Client_Id = %1 order by Ident").arg(client));
    }
    // Joins the columns of one trajectory with bars so that one comparison covers them all.
    // concat_ws skips NULL but keeps an empty string: an empty GeenSProdCode gives "703||634",
    // while a NULL there would give "703|634". The column list goes into the SQL as it stands.
    static QString Row(int id, const QString& cols) {
        return CustomerValue(QString("select concat_ws('|', %1) from uwvtraject where Ident = %2").arg(cols).arg(id));
    }
    // The catalogue items linked to a trajectory in uwv_res or uwv_act, as one string sorted by
    // Source_Id, so the order in which the links were written does not matter. The filter is fixed
    // on client 1.
    static QString Links(const char* table, int id) {
        return CustomerValue(QString("select group_concat(Source_Id order by Source_Id) from %1 where Traject_Id = %2 and Client_Id = 1")
                                 .arg(table)
                                 .arg(id));
    }
    // Reads the whole history table, without a filter on client or trajectory. A test can compare
    // the full list because SetUp empties the table.
    static QStringList History() {
        db::Query h(&FData->DBConnection);
        QStringList rows;
        FData->SetSQL(h, "select Omschrijving from clienthistory order by Ident");
        for (h.First(); !h.Eof(); h.Next()) rows << h.FieldByName("Omschrijving").AsString();
        return rows;
    }
    // Stands for the list on screen: Insert and Delete take their starting row from it and leave
    // it refreshed.
    std::unique_ptr<db::Query> q;
};

// Each kind with TrajectKeer gives its five codes; kind 6 a second time gives the second pair.
TEST_F(UwvTrajectTest, InsertGivesEachKindItsProductCodes) {
    struct Case {
        int kind;
        const char* want;  // TrajectKeer|UWVProdCode|EindProdCode|GeenSProdCode|BijstelProdCode|TochSuccesProdCode
    };
    // The order counts, because the trajectories made in the loop pile up under one client. The
    // first kind 6 finds none before it and gets 702 and 703; the next finds one and gets 704 and
    // 705. The third stays at TrajectKeer 1, so that column is a first-or-later mark and not a
    // running number. The empty part in the kind 6 strings is GeenSProdCode.
    const Case cases[] = {
        {0, "0|601|602|603|660|489"}, {1, "0|601|602|603|660|489"}, {2, "0|648|649|650|660|489"},
        {3, "0|651|652|653|660|489"}, {4, "0|654|655|656|660|489"}, {5, "0|657|658|659|660|489"},
        {6, "0|702|703||634|489"},    {6, "1|704|705||634|489"},    {6, "1|704|705||634|489"},
    };
    OpenList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const int id = TFrUWVTraject::Insert(*q, kUwvTrajectTestClient, c.kind);
        // Insert reports failure with 0, and the checks below would then read a row that does not
        // exist.
        ASSERT_GT(id, 0);
        EXPECT_EQ(Row(id, "TrajectKeer, UWVProdCode, EindProdCode, GeenSProdCode, BijstelProdCode, TochSuccesProdCode"),
                  c.want);
        // A new trajectory starts with 2000-01-01 in its date columns, the value used here for "no
        // date", and with status 0.
        EXPECT_EQ(Row(id, "Traject, Client_Id, IntakeDate, BeschikkingStart, Status"),
                  QString("%1|1|2000-01-01|2000-01-01|0").arg(c.kind));
        EXPECT_EQ(q->FieldByName("Ident").AsInteger(), id);  // the list is on the new row
    }
    // Another client's first kind 6 is again a first.
    const int other = TFrUWVTraject::Insert(*q, 2, 6);
    // Client 1 has three trajectories of kind 6 by now, so a count that ignored the client would
    // give "1|704".
    EXPECT_EQ(Row(other, "TrajectKeer, UWVProdCode"), "0|702");
}

TEST_F(UwvTrajectTest, InsertInheritsTheCommissionerAndLinksTheKindsStandardItems) {
    CustomerExec("insert into uwvtraject (Ident, Client_Id, Traject, Opdr_Id, CP_Id) values (50, 1, 1, 3, 7)");
    OpenList();
    // Insert copies commissioner and contact person from the row q stands on, so row 50 has to be
    // current before the call.
    ASSERT_TRUE(q->Locate("Ident", 50));
    const int id = TFrUWVTraject::Insert(*q, kUwvTrajectTestClient, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Row(id, "Opdr_Id, CP_Id"), "3|7");
    EXPECT_EQ(Links("uwv_res", id), "11,12");  // not the deleted one, not another kind's
    EXPECT_EQ(Links("uwv_act", id), "21");
    // Insert writes exactly one history line, and it carries the new Ident.
    EXPECT_EQ(History(), QStringList{QString("Traject (Ref.nr.: %1) toegevoegd.").arg(id)});
    EXPECT_EQ(CustomerValue("select concat(Cat, '|', Client_Id) from clienthistory"), "3|1");

    // Without a row shown before: no commissioner.
    FData->SetSQL(*q, "select * from uwvtraject where Client_Id = 99");
    const int bare = TFrUWVTraject::Insert(*q, kUwvTrajectTestClient, 6);
    // The client still has trajectories with commissioner 3 in the table, yet the new one gets 0.
    // The values are inherited from the row shown in q and are not looked up by client.
    EXPECT_EQ(Row(bare, "Opdr_Id, CP_Id"), "0|0");
    EXPECT_EQ(Links("uwv_act", bare), "22,23");

    // A failure on the way (the history line refused) leaves no trajectory and no links.
    CustomerExec("CREATE TRIGGER uwv_hist_refused BEFORE INSERT ON clienthistory FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'");
    messages->Expect(ui::MessageKind::Error, "Het traject is niet aangemaakt.", ui::mrOk);
    const int before = Count("uwvtraject");
    // The refused history line makes the whole insert fail: the result is 0 and the counts below
    // show that the trajectory and its links were undone with it.
    EXPECT_EQ(TFrUWVTraject::Insert(*q, kUwvTrajectTestClient, 0), 0);
    // A trigger belongs to the database and would break the inserts of later tests. The check
    // above is an EXPECT, which does not leave the test, so the drop is reached.
    CustomerExec("DROP TRIGGER uwv_hist_refused");
    EXPECT_EQ(Count("uwvtraject"), before);
    // Two links come from the kind 0 trajectory (11 and 12) and one from the kind 6 trajectory
    // (14). Links left behind by the failed insert would raise this to 5.
    EXPECT_EQ(Count("uwv_res"), 2 + 1);
}

TEST_F(UwvTrajectTest, DeleteDetachesHoursRemovesTasksAndRefusesAnInvoicedTrajectory) {
    // Product 3 marks hours and tasks of these trajectories. The rows with product 7 carry the
    // same number 50 but belong to something else, and trajectory 51 is a neighbour of the same
    // product, so the delete must filter on product and number together.
    CustomerExec("insert into uwvtraject (Ident, Client_Id, Traject) values (50, 1, 0), (51, 1, 0);"
                 "insert into uwv_res (Client_Id, Traject_Id, Source_Id) values (1, 50, 11);"
                 "insert into documenten (Ident, Client_Id, Source, Detail, MasterType, MasterId, DocName, Bestand, Deleted)"
                 " values (900, 1, 0, 3, 3, 50, 'plan.txt', 'x', 0);"
                 "insert into logboek (Ident, Client_Id, Product, Source_Id, Datum) values (1, 1, 3, 50, '2025-03-01'),"
                 " (2, 1, 3, 51, '2025-03-01'), (3, 1, 7, 50, '2025-03-01');"
                 "insert into dossier_taken (Client_Id, Product, Traject_Id) values (1, 3, 50), (1, 3, 51), (1, 7, 50)");
    OpenList();

    // The question declined: nothing changes.
    ASSERT_TRUE(q->Locate("Ident", 50));
    messages->Expect("UWV-traject Verwijderen?", ui::mrNo);
    EXPECT_FALSE(TFrUWVTraject::Delete(*q));
    EXPECT_EQ(Count("uwvtraject", "Ident = 50"), 1);

    // A failure inside (the row's delete refused) leaves the trajectory whole.
    CustomerExec("CREATE TRIGGER uwv_del_refused BEFORE DELETE ON uwvtraject FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'");
    messages->Expect("UWV-traject Verwijderen?", ui::mrYes);
    // The error follows the confirmed question, because the trigger strikes when the row itself is
    // deleted.
    messages->Expect(ui::MessageKind::Error, "Het verwijderen is niet gelukt.", ui::mrOk);
    ASSERT_TRUE(q->Locate("Ident", 50));
    EXPECT_FALSE(TFrUWVTraject::Delete(*q));
    CustomerExec("DROP TRIGGER uwv_del_refused");
    EXPECT_EQ(Count("uwvtraject", "Ident = 50"), 1);
    EXPECT_EQ(Count("logboek", "Source_Id = 50"), 2);
    EXPECT_EQ(Count("dossier_taken", "Traject_Id = 50"), 2);
    EXPECT_EQ(Count("clienthistory"), 0);

    // Deleted: hours of product 3 detached, its tasks gone, a history line; links and documents stay.
    messages->Expect("UWV-traject Verwijderen?", ui::mrYes);
    ASSERT_TRUE(q->Locate("Ident", 50));
    ASSERT_TRUE(TFrUWVTraject::Delete(*q));
    EXPECT_EQ(Count("uwvtraject", "Ident = 50"), 0);
    // Delete also refreshes the list it was given, so q now holds trajectory 51 alone.
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(CustomerValue("select group_concat(Source_Id order by Ident) from logboek"), "0,51,50");
    EXPECT_EQ(CustomerValue("select group_concat(concat(Product, '/', Traject_Id) order by Ident) from dossier_taken"),
              "3/51,7/50");
    EXPECT_EQ(History(), QStringList{"Traject (Ref.nr.: 50) verwijderd."});
    EXPECT_EQ(Count("uwv_res", "Traject_Id = 50"), 1);
    EXPECT_EQ(Count("documenten", "Ident = 900"), 1);

    // Any of the five invoice numbers keeps the trajectory, without the question.
    for (const char* col : {"StartFactNr", "EindFactNr", "BijstelFactNr", "TochSuccesFactNr", "BonusFactNr"}) {
        SCOPED_TRACE(col);
        // The first update clears all five columns, so exactly one holds a number in each round
        // and a column the check overlooked would show up under its own name.
        CustomerExec(QString("update uwvtraject set StartFactNr = '', EindFactNr = '', BijstelFactNr = '',"
                             " TochSuccesFactNr = '', BonusFactNr = ''; update uwvtraject set %1 = 'F2025-17' where Ident = 51")
                         .arg(col));
        // Just the error is scripted: with a number on the trajectory itself, the refusal comes
        // before the question is put.
        messages->Expect(ui::MessageKind::Error, TFrUWVTraject::InvoicedText("F2025-17"), ui::mrOk);
        ASSERT_TRUE(q->Locate("Ident", 51));
        EXPECT_FALSE(TFrUWVTraject::Delete(*q));
        EXPECT_EQ(Count("uwvtraject", "Ident = 51"), 1);
        EXPECT_EQ(Count("dossier_taken", "Traject_Id = 51"), 1);
    }
}

// An invoice taken off the trajectory but kept in the invoice list still names it: the delete is
// refused, also when another workstation makes such an invoice while the question waits; an
// invoice of another product with the same number does not count.
TEST_F(UwvTrajectTest, AnInvoiceKeptInTheListKeepsTheTrajectory) {
    // One round of the invoice check: where the invoice comes from, when it appears, and whether
    // it must stop the delete.
    struct Case {
        const char* what;
        int product;
        bool whileAsked;  // written by a second connection while "Verwijderen?" waits
        bool kept;
    };
    // The second case makes sure the invoice list is consulted again after the answer: at the
    // first look the list is still empty, and the invoice appears while the question is open. The
    // third has the same trajectory number under product 7 and must not block.
    const Case cases[] = {
        {"in the list already", 3, false, true},
        {"made elsewhere while the question waits", 3, true, true},
        {"an invoice of another product", 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rounds reuse Ident 50 and the same invoice number, so the rows of the previous round
        // have to go first.
        CustomerExec("delete from uwvtraject; delete from factuur; delete from logboek; delete from clienthistory;"
                     "insert into uwvtraject (Ident, Client_Id, Traject) values (50, 1, 0);"
                     "insert into logboek (Ident, Client_Id, Product, Source_Id, Datum) values (1, 1, 3, 50, '2025-03-31')");
        const QString invoice = QString("insert into factuur (FactNum, Product, Traject_Id, Client_Id) values"
                                        " ('25-0007/1020', %1, 50, 1)")
                                    .arg(c.product);
        if (!c.whileAsked) CustomerExec(invoice);
        // Runs when a message comes up, which is how the invoice gets in between the question and
        // the actual delete. It holds references to locals of this round and is replaced at the
        // start of the next.
        messages->OnShow = [&](const QString& text) {
            if (c.whileAsked && text == "UWV-traject Verwijderen?") CustomerExec(invoice);
        };
        // An invoice already present gives the error at once. In the other rounds the question
        // comes first, and when the invoice arrives meanwhile the error follows although the
        // answer was yes.
        if (c.kept && !c.whileAsked) {
            messages->Expect(ui::MessageKind::Error, TFrUWVTraject::InvoicedText("25-0007/1020"), ui::mrOk);
        } else {
            messages->Expect("UWV-traject Verwijderen?", ui::mrYes);
            if (c.kept) messages->Expect(ui::MessageKind::Error, TFrUWVTraject::InvoicedText("25-0007/1020"), ui::mrOk);
        }
        OpenList();
        ASSERT_TRUE(q->Locate("Ident", 50));
        EXPECT_EQ(TFrUWVTraject::Delete(*q), !c.kept);
        // Without this a message that never appeared would go unnoticed.
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Count("uwvtraject", "Ident = 50"), c.kept ? 1 : 0);
        EXPECT_EQ(CustomerValue("select Source_Id from logboek where Ident = 1"), c.kept ? "50" : "0");
        // The invoice row itself stays in both outcomes; deleting a trajectory does not touch it.
        EXPECT_EQ(Count("factuur"), 1);
    }
}

// Adds the trajectory page to the seeded database. A test calls Start with a client and a
// trajectory, works on the controls, and calls Stop before it reads back what was saved.
class UwvPageTest : public UwvTrajectTest {
protected:
    void SetUp() override {
        UwvTrajectTest::SetUp();
        // SetUp of the parent returns early on failure or skip, and this function has to stop as
        // well instead of building a page without a database.
        if (HasFailure() || IsSkipped()) return;
        page = std::make_unique<TFrUWVTraject>();
        // The callback stands in for the host that the page hands control back to; counting the
        // calls shows whether it did.
        page->Init([this] { ++returned; }, true);
    }
    void TearDown() override {
        // The page goes first, while the connection and the shared forms it may use still exist.
        page.reset();
        UwvTrajectTest::TearDown();
    }
    std::unique_ptr<TFrUWVTraject> page;
    int returned = 0;
};

TEST_F(UwvPageTest, StartShowsTheLatestDecisionOrOffersATrajectory) {
    // The latest decision is neither the first nor the last Ident: 51 starts on 2025-06-01, after
    // 50, while 52 has the highest Ident but holds the empty date. Its contact person 8 is marked
    // deleted.
    CustomerExec("insert into uwvtraject (Ident, Client_Id, Traject, BeschikkingStart, Opdr_Id, CP_Id) values"
                 " (50, 1, 0, '2025-01-01', 3, 7), (51, 1, 6, '2025-06-01', 3, 8), (52, 1, 1, '2000-01-01', 0, 0)");
    // A trajectory number of 0 leaves the choice to the page, which takes the one with the latest
    // BeschikkingStart.
    page->Start(kUwvTrajectTestClient, 0);
    EXPECT_EQ(page->TrajectId, 51);
    EXPECT_EQ(page->cbTraject->currentText(), "Werkbehoud");
    EXPECT_TRUE(page->isVisible());
    // The contact person is no longer active for the commissioner: no phone, no e-mail.
    EXPECT_TRUE(page->PContact->isVisibleTo(page.get()));
    // isVisibleTo asks whether the label would show if the page did, so the answer does not depend
    // on the page being on screen.
    EXPECT_FALSE(page->LTel->isVisibleTo(page.get()));
    EXPECT_FALSE(page->LEmail->isVisibleTo(page.get()));
    page->Stop();

    page->Start(kUwvTrajectTestClient, 50);
    EXPECT_TRUE(page->LTel->isVisibleTo(page.get()));
    EXPECT_EQ(page->LTel->text(), "Tel.: 030-123");
    EXPECT_EQ(page->LEmail->text(), "eMail: karin@uwv.example");
    // The kind pick list in its own order.
    QStringList kinds;
    for (int i = 0; i < page->cbTraject->count(); ++i) kinds << page->cbTraject->itemText(i);
    EXPECT_EQ(kinds, (QStringList{"WerkFit maken", "Naar Werk", "Werkbehoud", "Participatie", "Deelname", "Assessment", "Scholing"}));
    // The list position is not the kind: "WerkFit maken" stands first and carries kind 1. Code
    // that needs the kind must read the item data.
    EXPECT_EQ(page->cbTraject->itemData(0).toInt(), 1);
    // Another commissioner: the contact person goes.
    page->OpdrChanged(4);
    // This reads the page's own dataset; the check after Stop reads the table and so proves that
    // the change was saved.
    EXPECT_EQ(page->QTraject->FieldByName("CP_Id").AsInteger(), 0);
    EXPECT_TRUE(page->PContact->isVisibleTo(page.get()));
    EXPECT_FALSE(page->LTel->isVisibleTo(page.get()));
    page->Stop();
    EXPECT_EQ(Row(50, "Opdr_Id, CP_Id"), "4|0");

    // A client without trajectory: the offer declined returns to the host; accepted makes kind 0.
    messages->Expect("Er is voor deze client geen traject aanwezig. Wil je een traject aanmaken? ", ui::mrNo);
    page->Start(2, 0);
    EXPECT_EQ(returned, 1);
    EXPECT_EQ(Count("uwvtraject", "Client_Id = 2"), 0);
    messages->Expect("Er is voor deze client geen traject aanwezig. Wil je een traject aanmaken? ", ui::mrYes);
    page->Start(2, 0);
    // The count is still 1 from the declined offer, so accepting keeps the page open on the new
    // trajectory.
    EXPECT_EQ(returned, 1);
    EXPECT_EQ(Count("uwvtraject", "Client_Id = 2 and Traject = 0 and UWVProdCode = '601'"), 1);
    EXPECT_EQ(page->TrajectId, CustomerValue("select Ident from uwvtraject where Client_Id = 2").toInt());
    page->Stop();
}

// The reminder names the date of the last check; the empty date is no date, it is not known.
TEST_F(UwvPageTest, TheKindcheckReminderNeverShowsTheEmptyDate) {
    CustomerExec("insert into uwvtraject (Ident, Client_Id, Traject, BeschikkingStart, Opdr_Id, CP_Id) values"
                 " (50, 1, 0, '2025-01-01', 3, 7)");
    // The first pair names its type so that the second can be written as bare braces.
    for (const auto& [stored, shown] : {std::pair<const char*, const char*>{"2000-01-01", "onbekend"},
                                        {"2026-10-31", "31-10-2026"}}) {
        SCOPED_TRACE(stored);
        CustomerExec(QString("update clienten set k_Datum = '%1' where Ident = 1").arg(stored));
        // The reminder text is built from the client's k_Datum during Start, so the update above
        // has to come first.
        page->Start(kUwvTrajectTestClient, 50);
        EXPECT_EQ(page->LKindCheck->text(), QString("Denk aan de kindcheck (laatst gedaan op %1) !").arg(shown));
        page->Stop();
    }
}

TEST_F(UwvPageTest, AKindChangeRewritesTheCodesAndReloadsTheStandardLists) {
    // All five codes hold a text that no kind uses, so any code the change failed to rewrite would
    // stay visible as 'eigen'.
    CustomerExec("insert into uwvtraject (Ident, Client_Id, Traject, UWVProdCode, EindProdCode, GeenSProdCode,"
                 " BijstelProdCode, TochSuccesProdCode) values (50, 1, 0, 'eigen', 'eigen', 'eigen', 'eigen', 'eigen');"
                 "insert into uwv_res (Client_Id, Traject_Id, Source_Id) values (1, 50, 11);"
                 "insert into uwv_act (Client_Id, Traject_Id, Source_Id) values (1, 50, 21)");
    page->Start(kUwvTrajectTestClient, 50);
    EXPECT_EQ(page->QHoofdAct->RecordCount(), 3);  // the kind-0 catalogue, the deleted row too
    // Puts the standard list in view, so the kind changes while that list is the active tab.
    page->pcTraject->setCurrentWidget(page->TabHoofdAct);
    const int werkbehoud = page->cbTraject->findData(6);
    page->cbTraject->setCurrentIndex(werkbehoud);
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the test has
    // to send it to play the user's part.
    emit page->cbTraject->activated(werkbehoud);
    EXPECT_EQ(page->Traject, 6);
    // The row is already rewritten in the table here, before Stop.
    EXPECT_EQ(Row(50, "Traject, UWVProdCode, EindProdCode, GeenSProdCode, BijstelProdCode, TochSuccesProdCode"),
              "6|702|703||634|489");
    // Kind 6 has one result in the catalogue, number 14, against three rows under kind 0.
    EXPECT_EQ(page->QHoofdAct->RecordCount(), 1);
    EXPECT_EQ(page->QHoofdAct->FieldByName("Oms").AsString(), "Behoud");
    EXPECT_EQ(Links("uwv_res", 50), "11");  // the items chosen under the old kind stay
    // No plan tab for Werkbehoud; the active tab is not the plan's.
    EXPECT_FALSE(TFrUWVTraject::HasPlanTab(6));
    EXPECT_TRUE(TFrUWVTraject::HasPlanTab(0));
    EXPECT_FALSE(page->pcTraject->isTabVisible(page->pcTraject->indexOf(page->TabPlan)));
    EXPECT_NE(page->pcTraject->currentWidget(), page->TabPlan);
    page->Stop();
    EXPECT_EQ(Row(50, "Traject"), "6");
}

// A trajectory with an invoice keeps its kind and product codes: the e-invoice and the turnover
// reports read the code through it.
TEST_F(UwvPageTest, AKindChangeIsRefusedWhileTheTrajectoryHasAnInvoice) {
    struct Case {
        const char* what;
        const char* number;  // the trajectory's start invoice number
        bool inList;         // an invoice in the list names the trajectory
    };
    const Case cases[] = {
        {"an invoice number on the trajectory", "25-0007/1020", false},
        {"an invoice kept in the list only", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The number is filled in or left empty, so each case has a single source for the refusal:
        // the trajectory's own column or the invoice list.
        CustomerExec(QString("delete from uwvtraject; delete from factuur;"
                             "insert into uwvtraject (Ident, Client_Id, Traject, UWVProdCode, EindProdCode, StartFactNr)"
                             " values (50, 1, 0, '601', '602', '%1')")
                         .arg(c.number));
        if (c.inList)
            CustomerExec("insert into factuur (FactNum, Product, Traject_Id, Client_Id) values ('25-0007/1020', 3, 50, 1)");
        page->Start(kUwvTrajectTestClient, 50);
        // Both cases expect the same text, so in the second the number must come from the invoice
        // list.
        messages->Expect(ui::MessageKind::Error, TFrUWVTraject::KindLockedText("25-0007/1020"), ui::mrOk);
        const int werkbehoud = page->cbTraject->findData(6);
        page->cbTraject->setCurrentIndex(werkbehoud);
        emit page->cbTraject->activated(werkbehoud);
        EXPECT_EQ(messages->Pending(), 0);
        // A refusal has to restore three things: the page's own kind, the pick list that already
        // shows the new choice, and the row in the table.
        EXPECT_EQ(page->Traject, 0);
        EXPECT_EQ(page->cbTraject->currentData().toInt(), 0);
        EXPECT_EQ(Row(50, "Traject, UWVProdCode, EindProdCode"), "0|601|602");
        page->Stop();
        // Stop saves what is pending, so this second look proves that no half-made change was
        // waiting in the dataset.
        EXPECT_EQ(Row(50, "Traject, UWVProdCode, EindProdCode"), "0|601|602");
    }
}

TEST_F(UwvPageTest, ATrajectoryDocumentIsStoredOpenedAndDeletedOnTheFileServer) {
    // The category may exist already, as SetUp does not clear that table; the duplicate clause
    // then leaves it as it is. Document 900 belongs to trajectory 51 and checks the filter on
    // MasterId.
    CustomerExec("insert into uwvtraject (Ident, Client_Id, Traject) values (50, 1, 0), (51, 1, 0);"
                 "insert into enum_doccat (Ident, Cat, Area) values (1, 'Algemeen', 8) on duplicate key update Cat = Cat;"
                 "insert into documenten (Ident, Client_Id, Source, Detail, MasterType, MasterId, DocName, Bestand, Deleted, Cat)"
                 " values (900, 1, 0, 3, 3, 51, 'ander.txt', 'y', 0, 1)");
    page->Start(kUwvTrajectTestClient, 50);
    page->show();
    EXPECT_EQ(page->QDocs->RecordCount(), 0);  // another trajectory's document is not listed

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(LocalFile("werkplan.txt", "het werkplan"))});
    // The grid is a scroll area, and Qt delivers drag events to its viewport, so the events are
    // sent there.
    QWidget* target = page->DocGrid->viewport();
    const QPoint at = target->rect().center();
    // In a real drag Qt offers the drop only after the enter event was accepted, so that is sent
    // and checked first.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    ASSERT_EQ(page->QDocs->RecordCount(), 1);
    EXPECT_EQ(Count("documenten", "Client_Id = 1 and MasterType = 3 and MasterId = 50 and Detail = 3 and Source = 0 and "
                                  "DocName = 'werkplan.txt'"),
              1);
    // The server copy is found through Bestand, while DocName holds the name the user sees.
    const QString bestand = CustomerValue("select Bestand from documenten where DocName = 'werkplan.txt'");
    EXPECT_EQ(testsupport::ReadAll(ServerPath(bestand)), QByteArray("het werkplan"));

    page->DocOpenClick();
    EXPECT_EQ(Opened().size(), 1);

    messages->Expect("Document \"werkplan.txt\" verwijderen?", ui::mrYes);
    page->DocVerwijderenClick();
    EXPECT_EQ(page->QDocs->RecordCount(), 0);
    // Deleting marks the document row and keeps it; the page's list leaves marked rows out.
    EXPECT_EQ(Count("documenten", "DocName = 'werkplan.txt' and Deleted = 1"), 1);
    page->Stop();
}

TEST_F(UwvTrajectTest, TheListColoursRowsByDecisionPeriodAndAddsAndDeletesThroughItsMenu) {
    const QDate today = QDate::currentDate();
    auto iso = [](const QDate& d) { return d.toString(Qt::ISODate); };
    // All periods are taken relative to today so the colours hold on any date: 50 ended yesterday,
    // 51 starts today, 52 starts tomorrow, and 53 has no dates.
    CustomerExec(QString("insert into uwvtraject (Ident, Client_Id, Traject, Status, BeschikkingStart, BeschikkingEind) values"
                         " (50, 1, 0, 3, '%1', '%2'), (51, 1, 6, 1, '%3', '%4'), (52, 1, 4, 0, '%5', '%6'),"
                         " (53, 1, 1, 0, '2000-01-01', '2000-01-01')")
                     .arg(iso(today.addYears(-1)), iso(today.addDays(-1)), iso(today), iso(today.addMonths(6)),
                          iso(today.addDays(1)), iso(today.addYears(1))));
    TFrUWVTrajecten list;
    list.Init();
    list.Start(kUwvTrajectTestClient);
    ASSERT_EQ(list.QTrajecten->RecordCount(), 4);
    QStringList order;
    for (int r = 0; r < 4; ++r)
        order << list.TrajectGrid->Value(r, "Ident").toString() + ":" + list.TrajectGrid->Value(r, "strTraject").toString() +
                     ":" + list.TrajectGrid->Value(r, "strStatus").toString();
    // The list runs from the latest BeschikkingStart to the earliest: tomorrow, today, a year ago,
    // and last the empty date of 2000. The texts come from the kind and status numbers, such as
    // status 3 for "Beschikking".
    EXPECT_EQ(order, (QStringList{"52:Assessment:In aanvraag", "51:Werkbehoud:Opdracht", "50:Naar Werk:Beschikking",
                                  "53:WerkFit maken:In aanvraag"}));
    auto colour = [&](int row) {
        return list.TrajectGrid->model()->data(list.TrajectGrid->model()->index(row, 0), Qt::ForegroundRole).value<QColor>();
    };
    // A decision that has yet to start is blue, one that is running is green, and one that has
    // ended is red. Row 1 starts today, so the start day itself counts as running.
    EXPECT_EQ(colour(0), QColor(13, 83, 134));
    EXPECT_EQ(colour(1), QColor(0, 128, 0));
    EXPECT_EQ(colour(2), QColor(255, 81, 81));
    // Without right 29 there is no "Facturen overzicht".
    EXPECT_FALSE(list.FacturenOverzicht->isVisible());
    QStringList adds;
    for (QAction* a : list.AddMenu->actions()) adds << a->text();
    // The menu has its own wording, "Praktijkassessment" where the grid says "Assessment", and its
    // order is what the index 2 used below relies on.
    EXPECT_EQ(adds, (QStringList{"Werkfit maken", "Naar werk", "Werkbehoud", "Participatie interventie",
                                 "Bevorderen maatschappelijke deelname", "Praktijkassessment", "Begeleiding bij scholing"}));

    // Adding from the menu opens the new trajectory on the "Traject" page; back refreshes the list.
    list.TrajectGrid->selectRow(1);
    list.QTrajecten->Locate("Ident", 51);
    list.AddMenu->actions().at(2)->trigger();  // Werkbehoud
    EXPECT_EQ(list.pcTrajecten->currentWidget(), list.TabTraject);
    const int made = list.FrUWVTraject1->TrajectId;
    // Trajectory 51 is already of kind 6, so this is the client's second and gets the second pair
    // of codes.
    EXPECT_EQ(Row(made, "Traject, TrajectKeer, UWVProdCode"), "6|1|704");
    list.FrUWVTraject1->BTerug->click();
    EXPECT_EQ(list.pcTrajecten->currentWidget(), list.TabTrajecten);
    EXPECT_EQ(list.QTrajecten->RecordCount(), 5);
    // Coming back leaves the list on the new trajectory, and the delete below relies on that.
    EXPECT_EQ(list.QTrajecten->FieldByName("Ident").AsInteger(), made);

    // Deleting through the menu.
    messages->Expect("UWV-traject Verwijderen?", ui::mrYes);
    list.TrajectVerwijderen->trigger();
    EXPECT_EQ(list.QTrajecten->RecordCount(), 4);
    EXPECT_EQ(Count("uwvtraject", QString("Ident = %1").arg(made)), 0);
    list.Stop();

    // A client without trajectories: an empty list, opening does nothing.
    list.Start(2);
    EXPECT_EQ(list.QTrajecten->RecordCount(), 0);
    list.TrajectWijzigen->trigger();
    EXPECT_EQ(list.pcTrajecten->currentWidget(), list.TabTrajecten);
    list.Stop();
}

TEST_F(UwvTrajectTest, TheCatalogueAddsUnderTheShownKindAndACancelledAddLeavesNoRow) {
    TFUWVDefinities defs;
    // Define blocks in a modal dialog, so the driver must be given its steps beforehand; they run
    // while the dialog is open.
    ui::ModalDriver driver;
    driver.ExpectForm<TFUWVDefinities>([&](TFUWVDefinities& d) {
        EXPECT_EQ(d.LHeader->text(), "\"Naar werk\" activiteiten");
        EXPECT_EQ(d.QDef->RecordCount(), 1);
        // A button's position is not its kind: button 2 selects kind 6 and button 5 selects kind
        // 4.
        drive::Click(d.KindButtons[2]);  // "Werkbehoud"
        EXPECT_EQ(d.LHeader->text(), "\"Werkbehoud\" activiteiten");
        EXPECT_EQ(d.UWVTraject, 6);
        drive::Click(d.KindButtons[5]);  // "Assessment" selects kind 4
        EXPECT_EQ(d.UWVTraject, 4);
        EXPECT_EQ(d.QDef->RecordCount(), 0);
        drive::Click(d.KindButtons[2]);
        // Closing the dialog from inside the steps is what lets Define return.
        d.BSluiten->click();
    });
    defs.Define();
    EXPECT_FALSE(defs.QDef->Active());

    // Fills the catalogue of kind 6 without opening the dialog, so the menu actions can be
    // triggered directly.
    defs.SelectList(6);
    {
        ui::ModalDriver add;
        add.ExpectForm<TFEditDef>([](TFEditDef& e) {
            // The two boxes of the shared edit form serve here as Nr and Oms, as the count after
            // the add shows.
            drive::Type(e.EBegin, "3");
            drive::Type(e.EEnd, "Terugkoppeling");
            drive::Click(e.BOK);
        });
        defs.DefToevoegen->trigger();
    }
    EXPECT_EQ(Count("uwv_activiteit", "Traject = 6 and Oms = 'Terugkoppeling' and Nr = 3"), 1);
    EXPECT_EQ(defs.QDef->RecordCount(), 3);
    const int rows = Count("uwv_activiteit");
    {
        ui::ModalDriver cancel;
        cancel.ExpectForm<TFEditDef>([](TFEditDef& e) {
            drive::Type(e.EEnd, "Toch niet");
            drive::Click(e.BNOK);
        });
        defs.DefToevoegen->trigger();
    }
    // Counts the whole table, so a blank row left by the cancelled add would show under whatever
    // kind it was stored.
    EXPECT_EQ(Count("uwv_activiteit"), rows);
    EXPECT_EQ(defs.QDef->RecordCount(), 3);
    // Deleting a definition keeps the trajectories' links to it.
    CustomerExec("insert into uwv_act (Client_Id, Traject_Id, Source_Id) values (1, 50, 22)");
    ASSERT_TRUE(defs.QDef->Locate("Ident", 22));
    messages->Expect("Definitie verwijderen?", ui::mrYes);
    defs.DefVerwijderen->trigger();
    EXPECT_EQ(Count("uwv_activiteit", "Ident = 22"), 0);
    EXPECT_EQ(Count("uwv_act", "Source_Id = 22"), 1);
}

TEST_F(UwvTrajectTest, TheTariffOnADateIsTheLatestStartedOnOrBeforeIt) {
    // Product 5 has two tariffs in succession and product 1 has one, so both the choice by date
    // and the filter on product are tested.
    CustomerExec("insert into product_tarief (Product, StartDatum, Tarief) values (5, '2024-01-01', 60.5),"
                 " (5, '2025-01-01', 64.25), (1, '2025-06-01', 40)");
    struct Case {
        QDateTime at;
        int product;
        double want;
    };
    // A date before the first start and a product without tariffs both give 0, not an error. On
    // 2024-06-01 product 5 costs 60.5, because the rate of 64.25 starts on 2025-01-01.
    const Case cases[] = {
        {QDateTime(QDate(2023, 12, 31), QTime(12, 0)), 5, 0},
        {QDateTime(QDate(2024, 6, 1), QTime(0, 0)), 5, 60.5},
        {QDateTime(QDate(2025, 1, 1), QTime(23, 59)), 5, 64.25},  // the start day counts, whatever the time
        {QDateTime(QDate(2025, 7, 1), QTime(9, 0)), 1, 40},
        {QDateTime(QDate(2025, 7, 1), QTime(9, 0)), 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.toString(Qt::ISODate).toStdString());
        EXPECT_DOUBLE_EQ(TFTarieven::GetTarief(c.at, c.product), c.want);
    }
}

}  // namespace
