// Tests of the standards' code lists through the real writers on MariaDB and the loopback sshd:
// for each coded field a value of the standard's list goes out and one outside it is refused,
// with its Dutch text, before anything is filed or queued; the last guard of every writer
// refuses a coded element the writer's own checks do not see.
#include "messaging/writer/tests/writer_fixture.h"

#include "messaging/code_lists.h"
#include "messaging/writer/retour_302_320.h"
#include "messaging/writer/wmo315_317.h"
#include "messaging/writer/wmo323.h"
#include "platform/ui/scripted_messages.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Allocation 100 of adult client 1 (municipality 363), 101 of youth client 2 (0344), as the
// start/stop tests have them; request 20 (adult, a VOT line) and 21 (youth, a VOW with a new
// line); declaration 123 (adult) and 124 (youth) with one line each.
constexpr char kRows[] =
    "delete from indhistory; update opdrachtgevers set GemCode = '363' where Ident = 3;"
    "update opdrachtgevers set GemCode = '0344' where Ident = 4;"
    "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, Volwassen, ToewijzingNummer, ProdCat, ProdCode, "
    "Budget, BeginDate, EndDate, twStatus, twGestart, twTijdGestopt) values "
    "(100, 1, 0, 3, 1, '100100', '02', '02A01', 0, '2025-01-06', '2025-12-31', 4, '2025-01-08', '2025-03-03'),"
    "(101, 2, 6, 4, 0, '77', '45', '', 1500, '2025-02-01', '2025-07-31', 9, '2025-02-03', '2025-03-01');"
    "delete from verzoek; delete from verzoektw;"
    "insert into verzoek (Ident, Client_Id, Opdr_Id, Verzoek, Volwassen, Reden) values (20, 1, 3, 0, 1, 0), (21, 2, 4, 1, 0, 0);"
    "insert into verzoektw (vz_Id, Status, BeginDate, EndDate, Volume, Eenheid, Frequentie, ProdCat, ProdCode, OnlyBudget, "
    "Referentie, Verwijzer, VerwijzerType, ToewijzingNummer) values "
    "(20, 2, '2031-03-01', '2031-05-31', 3, 1, 2, '02', '02A01', 0, '9_1', 'Huisarts Jansen', 2, ''),"
    "(21, 2, '2031-04-01', '2031-09-30', 6, 2, 2, '45', '45A53', 0, '', '', 0, '');"
    "delete from wmoreg; delete from wmo;"
    "insert into wmo (Ident, Opdr_Id, Volwassen, Year, Period, Month, VanDatum, TotDatum, Status) values "
    "(123, 3, 1, 2025, 3, 1, '2025-03-01', '2025-03-31 23:59:59.999', 0),"
    "(124, 4, 0, 2025, 4, 1, '2025-04-01', '2025-04-30 23:59:59.999', 0);"
    "insert into wmoreg (Ident, WMO_Id, Client_Id, BSN, AchterNaam, Voorletters, ToewijzingNummer, ProdCat, ProdCode, "
    "BeginDate, EndDate, Eenheid, TijdsEenheidCode, ProdAantal, Tarief, FactuurBedrag, Crediet, RefNrCredit, Error) values "
    "(1, 123, 1, '12345672', 'Muller', 'JP', '100', '02', '02A01', '2025-03-01', '2025-03-31', 1, '04', 10, 55.5, 555, 0, '', 0),"
    "(7, 124, 2, '123456782', 'Berg', 'AB', '1', '45', '45A01', '2025-04-01', '2025-04-30', 2, '16', 3, 80, 240, 0, '', 0);";

// Checks against a real database that coded values on the standard's list go out and others are
// refused without a trace. The fixture loads the same rows for each test, and its helpers open the
// queries a writer needs and run it on one allocation, request or declaration. The first test
// stores a good and then a bad code and drives the full writers; the second builds small documents
// by hand and gives them straight to the shared output. Both compare the messages shown and the
// rows left behind, so those tables are emptied before each attempt.
class CodeListTest : public writertest::WriterDbTest {
protected:
    void SetUp() override {
        WriterDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here. Without this the rows would be loaded into a database that may not be
        // there.
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec(kRows);
        // Declaration uses this shared writer through Instance(). Clearing the pointer makes each
        // test start without one from earlier.
        FWMODecl323 = nullptr;
    }
    void TearDown() override {
        // Deleting nullptr does nothing, so tests that made no declaration need no special case.
        // The pointer is reset afterwards so that nobody can reach the deleted object.
        delete FWMODecl323;
        FWMODecl323 = nullptr;
        // Runs before the base TearDown, while the fixture is still set up. The indhistory rows
        // are not removed here; kRows deletes them itself before inserting.
        CustomerExec("delete from verzoek; delete from verzoektw; delete from wmoreg; delete from wmo;");
        WriterDbTest::TearDown();
    }

    // What a message leaves behind: outbox rows, documents and stored declaration identities.
    static QString Left() {
        // "0|0|0" means that nothing was left behind. The third count catches a declaration that
        // was refused but had already stored its identity in wmo, which neither of the other two
        // would show.
        return QString("%1|%2|%3").arg(Count("vecozo_out")).arg(Count("documenten")).arg(
            CustomerValue("select count(*) from wmo where BerichtId <> ''"));
    }
    static QString Start(int ind) {
        db::Query q;
        OpenIndOf(q, ind);
        // Each start date lies inside its allocation's period: 13 January 2025 for 100, which runs
        // from 6 January to 31 December, and 3 February for 101, which runs from 1 February to 31
        // July.
        return Writer().GenereerWMOStart(q, false, ind == 100 ? QDate(2025, 1, 13) : QDate(2025, 2, 3), false);
    }
    // A correction, so the earlier reason (twStopReden) goes out again in its removal record.
    static QString StopCorrection(int ind) {
        db::Query q;
        OpenIndOf(q, ind);
        // The two dates fall within the periods of both allocations, so one pair serves 100 as
        // well as 101.
        return Writer().GenereerWMOStop(q, true, QDate(2025, 2, 3), QDate(2025, 4, 30), 1, false);
    }
    // The number of the request also decides the message: 20 is the adult one and goes through
    // GenereerVOT, any other value through GenereerVOW. Each request has one line in kRows, which
    // is why the refusals speak of "Regel 1".
    static QString Request(int vz) {
        db::Query q(&FData->DBConnection), lines(&FData->DBConnection);
        FData->SetSQL(q, QString("select * from verzoek where Ident = %1").arg(vz));
        FData->SetSQL(lines, QString("select * from verzoektw where vz_Id = %1 order by Status, EndDate desc").arg(vz));
        return vz == 20 ? TFWMOVerzoekBericht::GenereerVOT(q, lines, 0, false) : TFWMOVerzoekBericht::GenereerVOW(q, lines, 0, false);
    }
    // Opens the declaration joined with its municipality, and its lines with the client name that
    // the refusal texts quote. Only the returned string counts as the result; what the writer puts
    // in bericht is not looked at.
    static QString Declaration(int wmo) {
        db::Query qwmo(&FData->DBConnection), qreg(&FData->DBConnection);
        FData->SetSQL(qwmo, "select w.*, o.Naam, o.GemCode from wmo w left join opdrachtgevers o on o.Ident = w.Opdr_Id "
                            "where w.Ident = :I", {{"I", wmo}});
        FData->SetSQL(qreg, "select r.*, concat(r.AchterNaam, ', ', r.Voorletters) as clName from wmoreg r "
                            "where r.WMO_Id = :I order by r.Ident", {{"I", wmo}});
        QString bericht;
        return TFWMODecl323::Instance()->GenereerDeclaratie(qwmo, qreg, bericht);
    }
    // Joins the municipality code to the allocation, so a case that updates opdrachtgevers or
    // indhistory is seen the next time a query is opened.
    static void OpenIndOf(db::Query& q, int ident) {
        q.SetConnection(&FData->DBConnection);
        FData->SetSQL(q, "select i.*, o.GemCode from indhistory i left join opdrachtgevers o on o.Ident = i.Opdr_Id "
                         "where i.Ident = :I", {{"I", ident}});
    }
};

// Runs each case through its complete writer, first with the good code and then with the bad one.
// A refusal has to show exactly one error, return nothing and leave no rows.
TEST_F(CodeListTest, EachWriterSendsTheStandardsCodesAndRefusesOthersBeforeQueueing) {
    struct Case {
        const char* standaard;
        const char* veld;
        const char* good;
        const char* bad;
        const char* set;  // the statement that stores the value (%1)
        // Holds the call instead of its result, because the writer must run after the code has
        // been stored, and twice for each case.
        std::function<QString()> write;
        const char* error;  // the refusal of bad
    };
    // Many bad values are not nonsense but codes of the other standard: "45" is good for iJW and
    // refused for iWMO, "02" the other way round. That shows the list is chosen by standard. The
    // statements quote %1 for text columns and leave it bare for the numeric Frequentie and Reden.
    // A category stored as "0" is reported as "00", since the leading zero is added before the
    // check.
    const std::vector<Case> cases = {
        {"iWMO", "Productcategorie (305)", "02", "45", "update indhistory set ProdCat = '%1' where Ident = 100",
         [] { return Start(100); },
         "Productcategorie \"45\" van client Müller, Jan komt niet voor in de codelijst van iWMO! Het bericht wordt niet "
         "gegenereerd."},
        {"iJW", "Productcategorie (305)", "45", "02", "update indhistory set ProdCat = '%1' where Ident = 101",
         [] { return Start(101); },
         "Productcategorie \"02\" van client Berg, van den, Anna komt niet voor in de codelijst van iJW! Het bericht wordt "
         "niet gegenereerd."},
        // A one-digit category goes with its leading zero, as in the declaration.
        {"iWMO", "Productcategorie (305)", "7", "9A", "update indhistory set ProdCat = '%1' where Ident = 100",
         [] { return Start(100); },
         "Productcategorie \"9A\" van client Müller, Jan komt niet voor in de codelijst van iWMO! Het bericht wordt niet "
         "gegenereerd."},
        {"iWMO", "Productcategorie (307)", "18", "19", "update indhistory set ProdCat = '%1' where Ident = 100",
         [] { return StopCorrection(100); },
         "Productcategorie \"19\" van client Müller, Jan komt niet voor in de codelijst van iWMO! Het bericht wordt niet "
         "gegenereerd."},
        {"iWMO", "RedenBeeindiging (307)", "21", "33",
         "update indhistory set twStopReden = '%1', twStopBegin = '2025-02-02', twStopEinde = '2025-02-28' where Ident = 100",
         [] { return StopCorrection(100); },
         "RedenBeeindiging \"33\" van het vorige stopbericht komt niet voor in de codelijst van iWMO! Het bericht wordt niet "
         "gegenereerd."},
        {"iJW", "RedenBeeindiging (307)", "33", "21",
         "update indhistory set twStopReden = '%1', twStopBegin = '2025-02-02', twStopEinde = '2025-02-28' where Ident = 101",
         [] { return StopCorrection(101); },
         "RedenBeeindiging \"21\" van het vorige stopbericht komt niet voor in de codelijst van iJW! Het bericht wordt niet "
         "gegenereerd."},
        {"iWMO", "Productcategorie (315)", "07", "45", "update verzoektw set ProdCat = '%1' where vz_Id = 20",
         [] { return Request(20); },
         "Regel 1: de productcategorie \"45\" komt niet voor in de codelijst van iWMO.\nHet bericht wordt niet gegenereerd."},
        {"iWMO", "Frequentie (315)", "4", "3", "update verzoektw set Frequentie = %1 where vz_Id = 20", [] { return Request(20); },
         "Regel 1: de frequentie \"3\" komt niet voor in de codelijst van iWMO.\nHet bericht wordt niet gegenereerd."},
        {"iWMO", "Productcategorie (315)", "2", "0", "update verzoektw set ProdCat = '%1' where vz_Id = 20",
         [] { return Request(20); },
         "Regel 1: de productcategorie \"00\" komt niet voor in de codelijst van iWMO.\nHet bericht wordt niet gegenereerd."},
        {"iJW", "Productcategorie (317)", "55", "56", "update verzoektw set ProdCat = '%1' where vz_Id = 21",
         [] { return Request(21); },
         "Regel 1: de productcategorie \"56\" komt niet voor in de codelijst van iJW.\nHet bericht wordt niet gegenereerd."},
        // Stored as the position in the list: 1 is "2", 2 would be "3".
        {"iJW", "RedenVerzoek (317)", "1", "2", "update verzoek set Reden = %1 where Ident = 21", [] { return Request(21); },
         "De reden van het verzoek om wijziging is onbekend! Het bericht wordt niet gegenereerd."},
        // A one-digit category goes with its leading zero.
        {"iWMO", "ProductCategorie (323)", "3", "45", "update wmoreg set ProdCat = '%1' where Ident = 1",
         [] { return Declaration(123); },
         "Productcategorie \"45\" komt niet voor in de codelijst van iWMO, van client: Muller, JP"},
        {"iJW", "ProductCategorie (323)", "31", "02", "update wmoreg set ProdCat = '%1' where Ident = 7",
         [] { return Declaration(124); },
         "Productcategorie \"02\" komt niet voor in de codelijst van iJW, van client: Berg, AB"},
        {"iJW", "Eenheid (323)", "84", "02", "update wmoreg set TijdsEenheidCode = '%1' where Ident = 7",
         [] { return Declaration(124); }, "Eenheid \"02\" komt niet voor in de codelijst van iJW, van client: Berg, AB"},
        {"iWMO", "Gemeentecode (315)", "363", "36A", "update opdrachtgevers set GemCode = '%1' where Ident = 3",
         [] { return Request(20); },
         "De gemeentecode van de opdrachtgever moet uit 4 cijfers bestaan! Het bericht wordt niet gegenereerd."},
        {"iJW", "Gemeentecode (320)", "0344", "34444", "update opdrachtgevers set GemCode = '%1' where Ident = 4",
         [] {
             // Gen320Bericht receives the municipality code as an argument instead of reading it
             // through a query. The case therefore fetches the value its own statement has just
             // stored.
             return TFWMORetourBericht::Gen320Bericht("A-1", CustomerValue("select GemCode from opdrachtgevers where Ident = 4"),
                                                      QDate(2025, 3, 31), 2, true, "1.0.0", "1.0.0");
         },
         "De gemeentecode van de opdrachtgever moet uit 4 cijfers bestaan! Het bericht wordt niet gegenereerd."},
    };
    // Answers whatever the writers show, so no dialog holds up the run; what was shown is judged
    // afterwards.
    messages->AnswerAll(ui::mrOk);
    for (const Case& c : cases) {
        for (const bool good : {true, false}) {
            // Adds standard, field and value to a failure message, since all cases share the same
            // assertions.
            SCOPED_TRACE(QString("%1 %2 \"%3\"").arg(c.standaard, c.veld, good ? c.good : c.bad).toStdString());
            // Empties what Left() counts, then stores the code in the same batch. Clearing
            // BerichtId matters for the declarations: an identity left by the good round would
            // make the bad round look as if it had stored something.
            CustomerExec("delete from vecozo_out; delete from documenten; update wmo set BerichtId = '';" +
                         QString(c.set).arg(good ? c.good : c.bad));
            messages->Clear();
            const QString result = c.write();
            QStringList errors;
            // Only errors are collected. Information messages may appear in either round without
            // failing the test.
            for (const ui::ShownMessage& m : messages->Shown())
                if (m.kind == ui::MessageKind::Error) errors << m.text;
            if (good) {
                EXPECT_FALSE(result.isEmpty());
                EXPECT_EQ(errors, QStringList());
                // Only asks that something was left behind, because the writers differ in which of
                // the three counts they raise.
                EXPECT_NE(Left(), "0|0|0");
            } else {
                EXPECT_TRUE(result.isEmpty());
                // Comparing the whole list also fails when a second error follows the expected
                // one. The texts are converted from UTF-8 because names such as Müller are not
                // plain ASCII.
                EXPECT_EQ(errors, QStringList{QString::fromUtf8(c.error)});
                EXPECT_EQ(Left(), "0|0|0");
            }
        }
        // Puts the standard rows back after both rounds. Otherwise the "45" stored in allocation
        // 100 by the first case would still be there when a later case stores only a stop reason,
        // and the wrong check would refuse it.
        CustomerExec(kRows);
    }
}

// Values the writers compute (StatusAanlevering, DebetCredit, Geslacht, the referrer's type)
// and any coded element still pass the shared output, which refuses one outside the list of
// the message's own standard.
TEST_F(CodeListTest, TheSharedOutputRefusesACodeOutsideTheMessagesStandard) {
    // Here volwassen picks the standard and nummer the message. Both 305 and 315 occur under each
    // standard, so the list cannot be tied to the message number alone.
    struct Case {
        int nummer;
        bool volwassen;
        const char* path;  // "Parent/Element" or "Element" under the root
        const char* good;
        const char* bad;
    } cases[] = {
        {305, true, "StatusAanlevering", "9", "4"},   {307, false, "RedenBeeindiging", "35", "19"},
        {305, false, "Product/Categorie", "40", "39"}, {323, true, "DebetCredit", "C", "X"},
        {305, true, "Geslacht", "2", "9"},            {315, false, "Verwijzer/Type", "08", "07"},
        {317, true, "RedenVerzoek", "2", "3"},        {315, true, "Eenheid", "83", "85"},
        {315, false, "Frequentie", "6", "5"},         {323, false, "ProductCategorie", "55", "18"},
    };
    for (const Case& c : cases) {
        for (const bool good : {true, false}) {
            const QString value = good ? c.good : c.bad;
            SCOPED_TRACE(QString("%1 %2 \"%3\"").arg(c.nummer).arg(c.path, value).toStdString());
            CustomerExec("delete from vecozo_out; delete from documenten;");
            const TWMOVariant v = TWMOVariant::Of(c.nummer, c.volwassen);
            TWMODocument doc(v);
            // The header values are the same for all cases, which leaves the coded element as the
            // only thing that varies between a good and a bad round.
            doc.WriteMessageHeader("42_1", "98765432", "0363", QDate(2025, 3, 31));
            const QStringList path = QString(c.path).split(u'/');
            xml::Node parent = doc.Root();
            // "Product/Categorie" splits in two, so Product is created under the root and
            // Categorie inside it. "DebetCredit" has one part and goes directly under the root.
            if (path.size() == 2) parent = doc.Msg(parent, path[0]);
            doc.Msg(parent, path.last(), value);
            TBerichtOutput out;
            out.FileName = "code.xml";
            out.ClientId = 1;
            // With queueing on, an accepted document must appear both in the outbox and among the
            // documents, which the counts below rely on.
            out.Queue = true;
            out.BType = v.MsgType;
            out.Naam = "code";
            messages->Clear();
            // The refusal is announced before the call, with the element's own name and not its
            // path: for "Product/Categorie" the text begins with Categorie. The good round
            // announces nothing.
            if (!good)
                messages->Expect(ui::MessageKind::Error,
                                 QString("%1 \"%2\" komt niet voor in de codelijst van %3! Het bericht wordt niet gegenereerd.")
                                     .arg(path.last(), value, c.volwassen ? "iWMO" : "iJW"),
                                 ui::mrOk);
            // Output returns whether the document went out, so its result can be compared with
            // good directly.
            EXPECT_EQ(Writer().Output(doc, out), good);
            // Nothing pending means that the announced refusal was really shown, not merely that
            // the output failed for some other reason.
            EXPECT_EQ(messages->Pending(), 0);
            // Exactly one row for a good code and none for a bad one, so a document queued twice
            // fails as well.
            EXPECT_EQ(Count("vecozo_out"), good ? 1 : 0);
            EXPECT_EQ(Count("documenten"), good ? 1 : 0);
        }
    }
    // Each list is its own standard's: the same category is one standard's and not the other's.
    EXPECT_TRUE(codelijst::InLijst(true, u"ProductCategorie", "18"));
    EXPECT_FALSE(codelijst::InLijst(false, u"ProductCategorie", "18"));
    // An element name without a list gives nullptr, which keeps "not a coded element" apart from
    // "a code that is not on the list".
    EXPECT_EQ(codelijst::Codes(true, u"Onbekend"), nullptr);
}

}  // namespace
