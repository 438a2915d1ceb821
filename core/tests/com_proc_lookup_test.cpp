// Tests of the look-ups by key, the service-row queries, invoice deletion and the product-code maps.
#include "core/procs/bg_procs.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QDate>

#include <functional>

#include <gtest/gtest.h>

namespace {

using coretest::Count;

// Gives the date 18 years back from today, moved by extraDays, as ISO text for an SQL literal.
// With 0 the person turns 18 today, with 1 tomorrow and with -1 yesterday. Counting from the
// current date keeps these ages right on whatever day the tests run.
QString DaysAgo18(int extraDays) {
    return QDate::currentDate().addYears(-18).addDays(extraDays).toString(Qt::ISODate);
}

// SetUp() runs before each test, so a test may delete or change rows without touching what the
// next one finds. The rows are chosen to reach the edge cases: blank names, missing teams, doubled
// region links and an empty invoice number.
class LookupTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        // The drop comes first. Table lk_fact_pin has a foreign key to factuur, so if a stopped
        // run left it behind with its row, emptying factuur would be refused.
        CustomerExec(
            "drop table if exists lk_fact_pin;"
            "delete from clienten; delete from medewerkers; delete from teams; delete from regios;"
            "delete from groep_regios; delete from opdrachtgevers; delete from opdr_cp; delete from werkgevers;"
            "delete from bib; delete from factuur; delete from factreg; delete from fact_log; delete from logboek;"
            "delete from zin;");
        // Client 1 is the plain case. Client 2 has an infix, turns 18 tomorrow and has only pOMD
        // set. Client 3 has a surname of one blank, an empty BSN and no birth date. Client 4
        // turned 18 yesterday. The three arguments fill %1, %2 and %3, so their order must follow
        // clients 1, 2 and 4.
        CustomerExec(QStringLiteral(
            "insert into clienten (Ident, AchterNaam, AchterNaamTV, Voorletters, Roepnaam, "
            "BSN, GebDatum, eMail, Regio_Id, pZin, pOMD) values "
            "(1, 'Jansen', '', 'J.', 'Jan', '123456782', '%1', 'jan@example.nl', 3, 1, 0),"
            "(2, 'Berg', 'van den', 'A.B.', 'Anna', '111222333', '%2', '', 0, 0, 1),"
            "(3, ' ', '', 'K.', 'Kees', '', NULL, '', 2, 1, 1),"
            "(4, 'Oud', '', 'P.', 'Piet', '999888777', '%3', '', 1, 1, 0)")
                         .arg(DaysAgo18(0), DaysAgo18(1), DaysAgo18(-1)));
        // Several rows break a link on purpose: employee 12 points to team 99, which does not
        // exist, and employee 13 has team 0. Group 101 holds region 2 twice, to provoke doubled
        // employees. Invoice 30 has two lines and reaches client 2 through fact_log and logboek.
        // Invoice 32 has a number that starts with that of invoice 30, and invoice 33 has an empty
        // one.
        CustomerExec(
            "insert into regios (Ident, Nr, Regio) values (1, 1, 'Noord'), (2, 2, 'Zuid'), (3, 3, 'Oost');"
            "insert into teams (Ident, Naam, Regio_Id, MICManager, MICAfhandelaar) values "
            "(20, 'Team Noord', 1, 11, 13), (21, 'Team Zuid', 2, 0, 0);"
            "insert into medewerkers (Ident, Naam, Roepnaam, NaamTV, Voorletters, EMailWerk, Team_Id, Groep_Id, Active) "
            "values (10, 'Boer', 'Piet', 'de', 'P.', 'piet@werk.nl', 20, 100, 1),"
            "(11, 'Smit', 'Els', NULL, NULL, NULL, 21, 101, 1),"
            "(12, 'Aal', '  ', '', NULL, NULL, 99, 100, 0),"
            "(13, 'Dijk', 'Ad', '', 'A.', NULL, 0, 101, 1),"
            "(14, 'Zwart', 'Zoe', NULL, NULL, NULL, 21, 103, 1);"
            "insert into groep_regios (Groep_Id, Regio_Id) values (100, 1), (100, 2), (101, 2), (101, 2),"
            "(102, 1), (102, 3), (103, 3);"
            "insert into opdrachtgevers (Ident, Naam, GemCode, DebNr, eMail, eMailFact, Active) values "
            "(1, 'Gemeente Aa', '0363', 500, 'a@gem.nl', 'fact@gem.nl', 1),"
            "(2, 'Gemeente Bee', '', NULL, '', '', 1),"
            "(3, 'Gemeente Oud', '0999', 501, 'oud@gem.nl', '', 0);"
            "insert into opdr_cp (Ident, Opdr_Id, Naam, eMail) values (7, 1, 'Karin', 'karin@gem.nl');"
            "insert into werkgevers (Ident, Naam, eMail, cp1Email, cp2Email) values "
            "(3, 'Bakkerij', 'info@bakker.nl', 'cp1@bakker.nl', '');"
            "insert into bib (Ident, BibNaam, Revisie) values (4, 'Handboek', 1), (5, 'Protocol', 0);"
            "insert into factuur (Ident, FactNum) values (30, 'F-1'), (31, 'F-2'), (32, 'F-1/C'), (33, '');"
            "insert into factreg (Fact_Id) values (30), (30), (31), (32), (33);"
            "insert into logboek (Ident, Client_Id) values (900, 2);"
            "insert into fact_log (Fact_Id, Log_Id) values (30, 900);"
            "insert into zin (Ident, Client_Id) values (50, 1);");
        // The rows are written before the core starts and connects, so anything it loads on the
        // way already sees them.
        Start();
        Connect();
        proc = std::make_unique<TFCvsComProc>();
    }
    // One test in this class sets FObj_Regio. It is deleted and set back to null here, because
    // that same test first expects GetUsersInRegios() to fail while there is no selection.
    void TearDown() override {
        // Left to the fixture's destructor, proc would be destroyed only after
        // CoreDbTest::TearDown() had run. Resetting it here makes it go first.
        proc.reset();
        if (FObj_Regio) {
            delete FObj_Regio;
            FObj_Regio = nullptr;
        }
        CoreDbTest::TearDown();
    }

    std::unique_ptr<TFCvsComProc> proc;
};

// Covers the look-ups that start from a client id or a BSN. A key that finds nothing gives an
// empty text or an agreed number, never an error the caller must handle.
TEST_F(LookupTest, ClientLookups) {
    // The call is stored as a lambda and runs in the loop below, so each result is compared next
    // to its label and a failure names the case.
    struct Case {
        const char* what;
        std::function<QString()> get;
        QString expect;
    };
    TFCvsComProc& p = *proc;
    // Names are joined with a comma and a blank, and an empty part brings no separator: client 1
    // has no infix and gives "Jansen, Jan", client 3 has a blank surname and gives just "K.".
    // Blanks around a BSN are ignored. An empty BSN finds nobody although client 3 has one stored.
    // The BSN with quotes would match every row if it were pasted into the SQL as it stands, so an
    // empty answer shows that it is handled as a value.
    const std::vector<Case> cases{
        {"name", [&] { return p.GetClientName(2); }, "Berg, van den, Anna"},
        {"name, empty infix", [&] { return p.GetClientName(1); }, "Jansen, Jan"},
        {"name, unknown", [&] { return p.GetClientName(77); }, ""},
        {"initials, no doubled separator", [&] { return p.GetClientNameVl(1); }, "Jansen, J."},
        {"initials with infix", [&] { return p.GetClientNameVl(2); }, "Berg, van den, A.B."},
        {"initials, blank surname", [&] { return p.GetClientNameVl(3); }, "K."},
        {"initials, unknown", [&] { return p.GetClientNameVl(77); }, ""},
        {"initials, id 0", [&] { return p.GetClientNameVl(0); }, ""},
        {"by BSN", [&] { return p.GetClientNameBSN("123456782"); }, "Jansen, Jan"},
        {"by BSN with blanks", [&] { return p.GetClientNameBSN(" 111222333 "); }, "Berg, van den, Anna"},
        {"by empty BSN (client 3 has none)", [&] { return p.GetClientNameBSN(""); }, ""},
        {"by BSN, quote stays text", [&] { return p.GetClientNameBSN("' or ''='"); }, ""},
        {"e-mail", [&] { return p.GetClientEMail(1); }, "jan@example.nl"},
        {"e-mail, id -1", [&] { return p.GetClientEMail(-1); }, ""},
        {"e-mail, unknown", [&] { return p.GetClientEMail(77); }, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.get(), c.expect) << c.what;

    // GetClientId() takes a BSN and the name of a flag column, and gives the client's id only when
    // that flag is set.
    struct IdCase {
        QString bsn, field;
        int expect;
    };
    // Client 1 has pZin 1 and pOMD 0, so the same BSN gives 1 for the first field and 0 for the
    // second. The case of the field name does not matter, as "pomd" shows. The last two rows show
    // that not every text is accepted as a field: "Ident" is a real column and not zero for client
    // 1, yet the answer is 0.
    for (const IdCase& c : std::vector<IdCase>{{"123456782", "pZin", 1},
                                               {"123456782", "pOMD", 0},
                                               {"111222333", "pomd", 2},
                                               {"", "pZin", 0},   // client 3 has pZin and no BSN
                                               {"123456782", "pZin=1 or 1", 0},
                                               {"123456782", "Ident", 0}})
        EXPECT_EQ(p.GetClientId(c.bsn, c.field), c.expect) << c.bsn.toStdString() << " " << c.field.toStdString();

    // Two answers that callers must keep apart: 0 is what is stored for client 2, who has no
    // region, while -1 means there is no such client.
    EXPECT_EQ(p.GetClientRegio(1), 3);
    EXPECT_EQ(p.GetClientRegio(2), 0);
    EXPECT_EQ(p.GetClientRegio(77), -1);

    // The jeugd column holds the expected answer: true as long as the eighteenth birthday has not
    // been reached.
    struct AgeCase {
        int client;
        bool jeugd;
        const char* what;
    };
    // The limit lies on the birthday itself: who turns 18 today no longer counts, who turns 18
    // tomorrow still does. Without a birth date, or without a client, the answer is true.
    for (const AgeCase& c : std::vector<AgeCase>{{1, false, "18 today"},
                                                 {2, true, "18 tomorrow"},
                                                 {4, false, "18 yesterday"},
                                                 {3, true, "no birth date"},
                                                 {77, true, "unknown client"}})
        EXPECT_EQ(p.IsClientJeugd(c.client), c.jeugd) << c.what;
}

// GetMedw() fills a query that the caller owns and tells whether a row was found. The other
// look-ups give a single value and go from the employee to the team where they need a region or a
// manager.
TEST_F(LookupTest, EmployeeTeamAndRegionLookups) {
    TFCvsComProc& p = *proc;
    db::Query q(&FData->DBConnection);
    // Two computed columns come with the row: longname starts with the first name and VlName with
    // the initials, both followed by infix and surname.
    ASSERT_TRUE(TFCvsComProc::GetMedw(q, 10));
    EXPECT_EQ(q.FieldByName("longname").AsString(), "Piet de Boer");
    EXPECT_EQ(q.FieldByName("VlName").AsString(), "P. de Boer");
    EXPECT_EQ(q.FieldByName("Team_Id").AsInteger(), 20);  // the whole row is there
    // Employee 12 has a first name of two blanks, an empty infix and no initials. Both names must
    // then be the bare surname, without a blank in front.
    ASSERT_TRUE(TFCvsComProc::GetMedw(q, 12));
    EXPECT_EQ(q.FieldByName("longname").AsString(), "Aal");
    EXPECT_EQ(q.FieldByName("VlName").AsString(), "Aal");
    EXPECT_FALSE(TFCvsComProc::GetMedw(q, 77));

    struct Case {
        const char* what;
        std::function<QString()> get;
        QString expect;
    };
    // Employee 11 has a NULL infix and employee 13 an empty one; both must give one blank between
    // first name and surname. In SQL a plain CONCAT with a NULL part makes the whole name NULL, so
    // the two are tested apart.
    const std::vector<Case> cases{
        {"name, null infix", [&] { return p.GetMedwName(11); }, "Els Smit"},
        {"name, empty infix", [&] { return p.GetMedwName(13); }, "Ad Dijk"},
        {"name, id 0", [&] { return p.GetMedwName(0); }, ""},
        {"name, unknown", [&] { return p.GetMedwName(77); }, ""},
        {"e-mail", [&] { return p.GetMedwEMail(10); }, "piet@werk.nl"},
        {"e-mail, none", [&] { return p.GetMedwEMail(11); }, ""},
        {"e-mail, id -3", [&] { return p.GetMedwEMail(-3); }, ""},
        {"region name", [&] { return p.GetRegioName(2); }, "Zuid"},
        {"region name, unknown", [&] { return p.GetRegioName(9); }, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.get(), c.expect) << c.what;

    struct IntCase {
        const char* what;
        std::function<int()> get;
        int expect;
    };
    // The region comes from the team: employee 10 is in team 20, which lies in region 1. A missing
    // team, team 0 and an unknown employee all give -1. For the manager and the handler the answer
    // is 0 instead, whether the team has none set (team 21) or there is no team or employee at
    // all.
    const std::vector<IntCase> ints{
        {"region of team", [&] { return p.GetMedwRegio(10); }, 1},
        {"region, team missing", [&] { return p.GetMedwRegio(12); }, -1},
        {"region, no team", [&] { return p.GetMedwRegio(13); }, -1},
        {"region, unknown", [&] { return p.GetMedwRegio(77); }, -1},
        {"incident manager", [&] { return p.GetMICManager(10); }, 11},
        {"incident handler", [&] { return p.GetMICAfhandelaar(10); }, 13},
        {"incident manager, none set", [&] { return p.GetMICManager(11); }, 0},
        {"incident manager, unknown", [&] { return p.GetMICManager(77); }, 0},
        {"incident handler, no team", [&] { return p.GetMICAfhandelaar(13); }, 0},
    };
    for (const IntCase& c : ints) EXPECT_EQ(c.get(), c.expect) << c.what;
}

// Collects the ids in the order of the query. It starts at the first row wherever the query stands
// and leaves it at the end, so a test that reads a field afterwards must call First() again.
QList<int> Idents(db::Query& q) {
    QList<int> ids;
    for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName("Ident").AsInteger();
    return ids;
}

// The group decides which regions an employee belongs to, not the team: Zwart is in team 21 of
// region 2, but group 103 only has region 3, so Zwart is absent from the list for region 2.
TEST_F(LookupTest, UsersInRegionsAreActiveOncePerEmployeeByName) {
    db::Query q(&FData->DBConnection);
    ASSERT_TRUE(TFCvsComProc::GetUsersInRegio(q, 2));
    // Boer, Dijk, Smit: Smit's group lists region 2 twice, Aal is inactive.
    EXPECT_EQ(Idents(q), (QList<int>{10, 13, 11}));
    q.First();
    EXPECT_EQ(q.FieldByName("longname").AsString(), "Piet de Boer");
    ASSERT_TRUE(TFCvsComProc::GetUsersInRegio(q, 1));
    EXPECT_EQ(Idents(q), (QList<int>{10}));
    EXPECT_FALSE(TFCvsComProc::GetUsersInRegio(q, 9));

    EXPECT_FALSE(TFCvsComProc::GetUsersInRegios(q));  // no region selection yet
    // The selection must follow the group set here, 102, and not the group 100 in the row of
    // employee 10. Regions 1 and 3 give Boer (10) through group 100 and Zwart (14) through group
    // 103. Regions 1 and 2 of group 100 would have given 10, 13 and 11. UserData is filled before
    // Init() for that reason.
    FUser->UserData.Ident = 10;
    FUser->UserData.GroepId = 102;  // regions 1 and 3
    FObj_Regio = new TFObj_Regio;
    FObj_Regio->Init();
    ASSERT_TRUE(TFCvsComProc::GetUsersInRegios(q));
    EXPECT_EQ(Idents(q), (QList<int>{10, 14}));
}

// Commissioner 3 is inactive and tells the two ways of reading apart: name, debtor number and code
// come back empty or 0, while the e-mail address is still found.
TEST_F(LookupTest, CommissionersComeFromTheActiveListOthersSelectDirectly) {
    TFCvsComProc& p = *proc;
    FData->QOpdr->Close();  // opened again on first use
    // The methods return text, numbers and booleans; a QVariant lets one table hold them all.
    struct Case {
        const char* what;
        std::function<QVariant()> get;
        QVariant expect;
    };
    // Commissioner 2 has an empty code, so a look-up by empty code would find that row if it were
    // not turned away first. A NULL debtor number reads as 0. The client of invoice 30 is found
    // through fact_log, where log row 900 belongs to client 2; invoice 31 has no such row and
    // gives 0.
    const std::vector<Case> cases{
        {"name", [&] { return p.GetOpdrName(1); }, "Gemeente Aa"},
        {"name, inactive", [&] { return p.GetOpdrName(3); }, ""},
        {"name, id 0", [&] { return p.GetOpdrName(0); }, ""},
        {"debtor", [&] { return p.GetOpdrDebNr(1); }, 500},
        {"debtor, none", [&] { return p.GetOpdrDebNr(2); }, 0},
        {"debtor, inactive", [&] { return p.GetOpdrDebNr(3); }, 0},
        {"code", [&] { return p.GetOpdrCode(1); }, "0363"},
        {"code, inactive", [&] { return p.GetOpdrCode(3); }, ""},
        {"id by code", [&] { return p.GetOpdrId("0363"); }, 1},
        {"id by code, inactive", [&] { return p.GetOpdrId("0999"); }, 0},
        {"id by empty code", [&] { return p.GetOpdrId(""); }, 0},
        {"name by code", [&] { return p.GetOpdrNameCode("0363"); }, "Gemeente Aa"},
        {"name by empty code", [&] { return p.GetOpdrNameCode(""); }, ""},
        {"e-mail, inactive is still read", [&] { return p.GetOpdrEMail(3); }, "oud@gem.nl"},
        {"e-mail, id 0", [&] { return p.GetOpdrEMail(0); }, ""},
        {"invoice e-mail", [&] { return p.GetOpdrFactEMail(1); }, "fact@gem.nl"},
        {"invoice e-mail, unknown", [&] { return p.GetOpdrFactEMail(8); }, ""},
        {"contact e-mail", [&] { return p.GetOpdrCpEMail(7); }, "karin@gem.nl"},
        {"contact e-mail, id 0", [&] { return p.GetOpdrCpEMail(0); }, ""},
        {"contact name", [&] { return p.GetOpdrCPName(7); }, "Karin"},
        {"contact name, unknown", [&] { return p.GetOpdrCPName(8); }, ""},
        {"employer", [&] { return p.GetWg(3); }, "Bakkerij"},
        {"employer, id 0", [&] { return p.GetWg(0); }, ""},
        {"employer e-mail", [&] { return p.GetWgEMail(3); }, "info@bakker.nl"},
        {"employer contact 1", [&] { return p.GetWgCP1EMail(3); }, "cp1@bakker.nl"},
        {"employer contact 2, empty", [&] { return p.GetWgCP2EMail(3); }, ""},
        {"employer e-mail, unknown", [&] { return p.GetWgEMail(4); }, ""},
        {"library name", [&] { return p.GetBibNaam(4); }, "Handboek"},
        {"library name, id 0", [&] { return p.GetBibNaam(0); }, ""},
        {"revision", [&] { return p.GetBibRevisie(4); }, true},
        {"no revision", [&] { return p.GetBibRevisie(5); }, false},
        {"revision, unknown", [&] { return p.GetBibRevisie(6); }, false},
        {"invoice number", [&] { return p.GetFactNum(31); }, "F-2"},
        {"invoice number, unknown", [&] { return p.GetFactNum(39); }, ""},
        {"invoice client", [&] { return p.GetFactClientId(30); }, 2},
        {"invoice client, no logbook lines", [&] { return p.GetFactClientId(31); }, 0},
        {"invoice client, unknown", [&] { return p.GetFactClientId(39); }, 0},
    };
    // Both sides are compared as text, so a number 0 ("0") and an empty answer ("") remain
    // different results.
    for (const Case& c : cases) EXPECT_EQ(c.get().toString(), c.expect.toString()) << c.what;
    // The shared list keeps its current row: a grid on it does not jump.
    FData->QOpdr->Last();
    // The look-up of commissioner 1 needs a row of this same list. If it moved the cursor and did
    // not put it back, RecNo() would differ afterwards.
    const int row = FData->QOpdr->RecNo();
    EXPECT_EQ(p.GetOpdrName(1), "Gemeente Aa");
    EXPECT_EQ(FData->QOpdr->RecNo(), row);
}

// Product 0 is kept in table zin, where client 1 has row 50. The first two methods search by
// client, SetProdQ() by the id of the service row itself. Product 42 has no table and must give
// false instead of running a faulty query.
TEST_F(LookupTest, ServiceRowsOfAProduct) {
    db::Query q(&FData->DBConnection);
    ASSERT_TRUE(TFCvsComProc::SetClientToProdQ(q, 0, 1));
    EXPECT_EQ(Idents(q), (QList<int>{50}));
    EXPECT_FALSE(TFCvsComProc::SetClientToProdQ(q, 0, 2));
    EXPECT_FALSE(TFCvsComProc::SetClientToProdQ(q, 42, 1));
    ASSERT_TRUE(TFCvsComProc::SetClientToProdQ2(q, 0, 1));
    EXPECT_EQ(Idents(q), (QList<int>{50}));
    ASSERT_TRUE(TFCvsComProc::SetProdQ(q, 0, 50));
    EXPECT_EQ(q.FieldByName("Client_Id").AsInteger(), 1);
    EXPECT_FALSE(TFCvsComProc::SetProdQ(q, 0, 51));
}

// The invoice is found by its number and its lines by the invoice id. Of four invoices and five
// lines, F-1 takes one invoice and two lines, which leaves three of each.
TEST_F(LookupTest, DelFactuurDeletesTheInvoiceWithItsLines) {
    EXPECT_TRUE(proc->DelFactuur("F-1"));
    EXPECT_EQ(Count("factuur", "Ident=30"), 0);
    EXPECT_EQ(Count("factreg", "Fact_Id=30"), 0);
    // Two invoices never share a number; one that only starts with it and the others stay.
    EXPECT_EQ(Count("factuur"), 3);
    EXPECT_EQ(Count("factreg"), 3);

    // Empty and blank numbers are refused before anything is deleted, otherwise invoice 33 would
    // go. The number with quotes must match no invoice; taken as SQL it would match them all. The
    // counts after these calls prove that no row was lost.
    EXPECT_FALSE(proc->DelFactuur(""));  // invoice 33 has an empty number
    EXPECT_FALSE(proc->DelFactuur("  "));
    EXPECT_FALSE(proc->DelFactuur("F-9"));
    EXPECT_FALSE(proc->DelFactuur("' or ''='"));
    EXPECT_EQ(Count("factuur"), 3);
    EXPECT_EQ(Count("factreg"), 3);
}

// The two deletes must stand or fall together: when the invoice row is held, the lines that went
// before it have to come back.
TEST_F(LookupTest, DelFactuurThatFailsLeavesTheInvoiceWhole) {
    // Something else still refers to invoice 31: its row cannot go after its lines did.
    CustomerExec(
        "create table lk_fact_pin (Fact_Id INT NOT NULL, FOREIGN KEY (Fact_Id) REFERENCES factuur (Ident)) "
        "ENGINE=InnoDB; insert into lk_fact_pin values (31);");
    // The count before the call is kept, because only the increase shows that this delete reported
    // its failure.
    const int failsBefore = FData->FailCount();
    EXPECT_FALSE(proc->DelFactuur("F-2"));
    EXPECT_GT(FData->FailCount(), failsBefore);
    EXPECT_EQ(Count("factuur", "Ident=31"), 1);
    EXPECT_EQ(Count("factreg", "Fact_Id=31"), 1);
    // With the table gone nothing refers to invoice 31 any more, so the same call must now
    // succeed. A transaction left open by the failed attempt would show up here.
    CustomerExec("drop table lk_fact_pin");
    EXPECT_TRUE(proc->DelFactuur("F-2"));  // the connection is usable afterwards
    EXPECT_EQ(Count("factreg", "Fact_Id=31"), 0);
}

TEST(ProductCodeMaps, EveryCodeAndTheOthers) {
    // Each row feeds one number to all eight maps, also to those that read it as a detail code or
    // a phase. A row is therefore not a round trip: product 4 has detail code 5, and it is row 5
    // that leads back to 4, while detail code 4 belongs to no product and gives 99. Phases 2 and 3
    // are swapped in the same way: product 2 has phase 3 and product 3 has phase 2.
    struct Case {
        int code;
        QString traject;
        int area, detail, detailBack, form, sort, phase, index;
    };
    // Codes 8 and 9 and -1 are outside the services; phases and detail codes reach further.
    const std::vector<Case> cases{
        {-1, "", 99, 99, 99, 5, 99, 0, 0},
        {0, "indhistory", 0, 0, 0, 6, 0, 0, 0},
        {1, "indhistory", 0, 1, 1, 8, 2, 1, 1},
        {2, "indhistory", 0, 2, 2, 9, 3, 3, 3},
        {3, "uwvtraject", 8, 3, 3, 10, 5, 2, 2},
        {4, "traject_deeln", 1, 5, 99, 12, 7, 4, 4},
        {5, "uwvjobtraject", 11, 6, 4, 11, 6, 5, 5},
        {6, "indhistory", 0, 7, 5, 7, 1, 6, 6},
        {7, "algtraject", 14, 8, 6, 13, 4, 7, 0},
        {8, "", 99, 99, 7, 5, 99, 8, 0},
        {9, "", 99, 99, 99, 5, 99, 0, 0},
    };
    for (const Case& c : cases) {
        // Names the code in every failure below, since eight checks share one row.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(TFCvsComProc::ProdToTrajectDBase(c.code), c.traject);
        EXPECT_EQ(TFCvsComProc::ProdToAreaDoc(c.code), c.area);
        EXPECT_EQ(TFCvsComProc::ProdToDetailDoc(c.code), c.detail);
        EXPECT_EQ(TFCvsComProc::DetailDocToProd(c.code), c.detailBack);
        EXPECT_EQ(TFCvsComProc::ProdToFormType(c.code), c.form);
        EXPECT_EQ(TFCvsComProc::SortProd(c.code), c.sort);
        EXPECT_EQ(TFCvsComProc::IndexToPhase(c.code), c.phase);
        EXPECT_EQ(TFCvsComProc::PhaseToIndex(c.code), c.index);
    }
    // The maps both the program and the background procedures answer, with their values.
    struct Shared {
        // As above, ngBack is NGToProd() of the code in the first column: product 7 has NG 11, and
        // row 11 leads back to 7. A code without a product gives 99, a product without an NG gives
        // 16.
        int code;
        QString dbase, dbase2, name;
        int ng, ngBack, bibNg, bibNc;
    };
    const std::vector<Shared> shared{
        {-1, "", "", "", 16, 99, 8, 8},
        {0, "zin", "zin", "WMO/JW-OZL", 0, 0, 8, 8},
        {1, "pgb", "pgb", "Contract", 1, 1, 8, 8},
        {2, "job", "job", "JOB", 2, 2, 8, 6},
        {3, "uwv", "uwv", "UWV re-int", 3, 3, 8, 8},
        {4, "traject_deeln", "ppt", "Project", 4, 4, 12, 5},
        {5, "uwvjob", "uwvjob", "UWV job", 5, 5, 8, 8},
        {6, "omd", "omd", "WMO/JW-OMD", 6, 6, 8, 8},
        {7, "alg", "alg", "Alg. traject", 11, 99, 8, 8},
        {8, "", "", "", 16, 99, 8, 8},
        {9, "", "", "OZL+OMD", 7, 99, 8, 8},
        {11, "", "", "", 16, 7, 8, 8},
        {99, "", "", "Geen Dienst", 16, 99, 8, 8},
        {100, "", "", "Alle Diensten", 16, 99, 8, 8},
    };
    for (const Shared& c : shared) {
        SCOPED_TRACE(c.code);
        // The program's answer and the background procedures' answer, each against the value.
        const auto both = [&c](auto program, auto background, const auto& want) {
            EXPECT_EQ(program(c.code), want);
            EXPECT_EQ(background(c.code), want);
        };
        // ProdToDBase() and ProdToDBase2() differ only for product 4, "traject_deeln" against
        // "ppt", so swapping the two calls would fail on that row alone.
        both(TFCvsComProc::ProdToDBase, TFBGProcs::ProdToDBase, c.dbase);
        both(TFCvsComProc::ProdToDBase2, TFBGProcs::ProdToDBase2, c.dbase2);
        both(TFCvsComProc::ProductToStr, TFBGProcs::ProductToStr, c.name);
        both(TFCvsComProc::ProdToNG, TFBGProcs::ProdToNG, c.ng);
        both(TFCvsComProc::NGToProd, TFBGProcs::NGToProd, c.ngBack);
        both(TFCvsComProc::BibToNG, TFBGProcs::BibToNG, c.bibNg);
        both(TFCvsComProc::BibToNC, TFBGProcs::BibToNC, c.bibNc);
    }
    // Detail documents back and forth are inverse on every service.
    for (int p = 0; p <= 7; ++p) EXPECT_EQ(TFCvsComProc::DetailDocToProd(TFCvsComProc::ProdToDetailDoc(p)), p);

    // IndexToEenheid() writes into the text it is given and returns nothing. Outside 0 to 2 it
    // must leave that text as it was, which is why each round starts with a word that is no unit.
    for (const auto& [index, expect] :
         std::vector<std::pair<int, QString>>{{0, "Minuten"}, {1, "Uren"}, {2, "Dagdelen"}, {3, "blijft"}, {-1, "blijft"}}) {
        QString text = QStringLiteral("blijft");
        TFCvsComProc::IndexToEenheid(index, text);
        EXPECT_EQ(text, expect) << index;
    }
}

}  // namespace
