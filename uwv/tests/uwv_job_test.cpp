// Tests of the UWV jobcoaching trajectories on MariaDB, driven offscreen: the invoices from the
// jobcoach-portal registrations (lines per tariff, the limit, overlapping periods, the strip
// card's tariff day, removal, a missing principal, failures and a second workstation), the status
// and the decision dates a left page stores, the hours relinked, a follow-up, the delete cascade,
// the list's colours and the portal import log.
#include "uwv/fr_uwv_job_importlog.h"
#include "uwv/fr_uwv_job_traject.h"
#include "uwv/fr_uwv_job_trajecten.h"
#include "uwv/fr_uwv_workflow.h"
#include "uwv/uwv_job_fact.h"
#include "hours/uwv_kind.h"

#include "clients/dossier_parts/edit_afwijzing.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_hist.h"
#include "core/ui/edit_memo.h"
#include "core/ui/notes.h"
#include "core/procs/obj_traject.h"
#include "core/data/settings.h"
#include "core/tests/core_db_fixture.h"
#include "invoicing/edit_factuur.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/format.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "tasks/edit_dossier_taak.h"
#include "tasks/taken_def.h"
#include "tests/support/test_env.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using coretest::Count;
using coretest::CustomerValue;
using uwvjob::Fact;

// The seed rows in SetUp and the inserts of Traject and Regs write client 1 as a literal, so
// another value here needs the same change in those statements.
constexpr int kUwvJobTestClient = 1;
// Several queries below name trajectory 60 literally, for example the Source_Id and Ind_Id
// filters, so this constant and those texts have to stay equal.
constexpr int kUwvJobTestTraject = 60;

// Gives yyyy-MM-dd, the form in which the tests put dates into SQL literals and read them back
// from date columns.
QString UwvJobTestIso(const QDate& d) { return d.toString(Qt::ISODate); }
// Counts from the day the test runs: Today(-1) is yesterday. Cases that depend on a period being
// current use it instead of a fixed date.
QDate Today(int days = 0) { return QDate::currentDate().addDays(days); }

// Fixture around one page on a freshly seeded customer database. A test prepares rows with Traject
// and Regs, loads them with Open, scripts the expected messages, clicks, and then compares what
// the server holds through Row, Lines, Marks and Notes. Columns have to be set before Open when
// the page must know them; a change made after Open plays the part of another workstation.
class UwvJobTest : public coretest::CoreDbTest {
protected:
    // The order matters: the base fixture first, then the server and the connection, then the
    // first settings, the seed, and the settings once more. The two ASSERT_NO_FATAL_FAILURE lines
    // end the set-up at once when starting or connecting fails, so the seed is not run without a
    // connection.
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect("acme"));
        FSettings->FirstInit(Host());
        // The tables are emptied before the seed, so counts over a whole table hold. Values the
        // tests rely on: commissioner 3 with debtor number 1020, contact 7, last used invoice
        // number 6, and a tariff of 60 for product 5 from 2024. The categories 44 and 69 of the
        // meldingen rows return as the prefix of the notes the tests expect.
        CustomerExec(
            "delete from uwvjobtraject; delete from uwvjob; delete from uwvjob_beoordeling; delete from logboek;"
            " delete from dossier_taken; delete from clienten; delete from opdrachtgevers; delete from opdr_cp;"
            " delete from factuur; delete from factreg; delete from fact_log; delete from factnum_pool; delete from notes;"
            " delete from meldingen; delete from rol_meldingen; delete from medewerkers; delete from groep_regios;"
            " delete from product_tarief; delete from clienthistory; delete from syslog; delete from uwvjob_importlog;"
            "insert into clienten (Ident, AchterNaam, AchterNaamTV, Voorletters, Roepnaam, Regio_Id, Active, pUWVJob) values"
            " (1, 'Jansen', 'de', 'P.', 'Piet', 1, 1, 1);"
            "insert into uwvjob (Ident, Client_Id) values (41, 1);"
            "insert into opdrachtgevers (Ident, Naam, Contact, eMail, Adres, PostCode, Woonplaats, DebNr, Active) values"
            " (3, 'UWV Utrecht', 'Balie', 'balie@uwv.example', 'Postbus 1', '3500 AA', 'Utrecht', 1020, 1);"
            "insert into opdr_cp (Ident, Opdr_Id, Naam, eMail, Deleted) values (7, 3, 'Karin', 'karin@uwv.example', 0);"
            "update syspar set UWVOpdr_Id = 3, `BTW%` = 21, FactVoet = 'Betaling binnen 30 dagen', FactJaar = 2,"
            " FactSep = '-', FactDigits = 4, FactNum = 6, FactNumYear = year(curdate());"
            "insert into medewerkers (Ident, Naam, Gebruiker, Rol_Id, Groep_Id, Team_Id, Active) values"
            " (10, 'Fin', 'fin', 1, 1, 0, 1);"
            "insert into groep_regios (Groep_Id, Regio_Id) values (1, 1);"
            "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms, Alarm) values"
            " (144, 44, 1, 5, 1, '1st periode', 0), (145, 45, 1, 5, 2, 'Eind', 0), (150, 50, 1, 5, 3, 'Strippenkaart', 0),"
            " (169, 69, 1, 5, 4, 'Vervolg', 0);"
            "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values (1, 144, 0), (1, 145, 0), (1, 150, 0), (1, 169, 0);"
            "insert into product_tarief (Product, StartDatum, Tarief) values (5, '2024-01-01', 60);");
        // Has to follow the seed: it reads the settings after syspar got its commissioner and
        // numbering. A test that changes syspar later calls Init again for the same reason.
        FSettings->Init();
        // Two digits, as they open an invoice number: 2025 gives "25". Nr and the number pool
        // check build their expected text from it.
        year = QDate::currentDate().toString("yy");
    }
    // Takes things down in the reverse order of their use: the message hook, the page, the global
    // forms, and last the base fixture.
    void TearDown() override {
        messages->OnShow = nullptr;  // it may hold the test's locals
        page.reset();
        // The loop works on the addresses of the global form pointers, so that it can both destroy
        // the form and null the global. A form the test did not create is null, for which delete
        // does nothing; without the reset a following test would find a pointer to a destroyed
        // form.
        for (QObject** p : {reinterpret_cast<QObject**>(&FTakenDef), reinterpret_cast<QObject**>(&FNotes),
                            reinterpret_cast<QObject**>(&FObj_UWVJob), reinterpret_cast<QObject**>(&FEditFactuur),
                            reinterpret_cast<QObject**>(&FEditAfwijzing), reinterpret_cast<QObject**>(&FEditHist),
                            reinterpret_cast<QObject**>(&FEditDossierTaak), reinterpret_cast<QObject**>(&FEditMemo),
                            reinterpret_cast<QObject**>(&FUWVJob_Log)}) {
            delete *p;
            *p = nullptr;
        }
        CoreDbTest::TearDown();
    }
    // A decided trajectory of the client, then these columns ("Col = value, ...").
    void Traject(const QString& set = {}, int id = kUwvJobTestTraject) {
        // The decision runs from 1 March to 31 August 2025, and contact 7 belongs to the seeded
        // commissioner 3. Columns not named here keep their database defaults.
        CustomerExec(QString("insert into uwvjobtraject (Ident, Client_Id, Traject, CP_Id, Beschikking, BeschikkingStart,"
                             " BeschikkingEind, OrderNr, DeclaratieNr, UWVProdCode, Omschrijving) values"
                             " (%1, 1, 0, 7, 1, '2025-03-01', '2025-08-31', 'ORD-5', 'DEC-1', 'JC01', 'Jobcoaching')")
                         .arg(id));
        // A separate update, so that a test can override the columns of the insert too, for
        // example "Beschikking = 0". The text goes in by the first arg and the id by the second,
        // so it must not hold a place marker such as %1 itself.
        if (!set.isEmpty()) CustomerExec(QString("update uwvjobtraject set %1 where Ident = %2").arg(set).arg(id));
    }
    // Portal registrations (Type 1) of the trajectory: "date:hours" each.
    void Regs(const QStringList& regs, int type = 1, int traject = kUwvJobTestTraject) {
        // "2025-03-03:4" becomes 4 hours on 3 March. An ISO date holds no colon, so the split
        // gives the date and the hours. The marks are not set here and start at 0, which is what
        // Marks shows for a registration that is not invoiced.
        for (const QString& r : regs) {
            const QStringList p = r.split(':');
            CustomerExec(QString("insert into logboek (Client_Id, Product, Source_Id, Type, Datum, Uren) values (1, 5, %1, %2, '%3', %4)")
                             .arg(traject)
                             .arg(type)
                             .arg(p[0], p[1]));
        }
    }
    // Replaces the page of an earlier round, if there is one, and loads the trajectory from the
    // server. The two assertions make sure that the page really stands on the asked trajectory
    // before a test clicks on it.
    void Open(int id = kUwvJobTestTraject) {
        page = std::make_unique<TFrUWVJobTraject>();
        page->Init([this] { ++returns; }, true);
        page->Start(kUwvJobTestClient, id);
        ASSERT_TRUE(page->Started);
        ASSERT_EQ(page->TrajectId, id);
    }
    // Joins the columns with "|". concat_ws skips a NULL together with its separator but keeps an
    // empty string, so "0|" means a 0 followed by an empty text and not by a NULL.
    static QString Row(const QString& cols, int id = kUwvJobTestTraject) {
        return CustomerValue(QString("select concat_ws('|', %1) from uwvjobtraject where Ident = %2").arg(cols).arg(id));
    }
    // "Nr:Aantal:Prijs" of every line, in order.
    static QString Lines() {
        // Reads the whole of factreg without a filter, so a test that makes more than one round
        // has to empty the table in between. Without rows group_concat gives NULL, which the tests
        // compare with an empty text.
        return CustomerValue("select group_concat(concat(VlgNr, ':', round(Aantal, 2), ':', round(Prijs, 2)) order by VlgNr"
                             " separator ' ') from factreg");
    }
    // "Datum:Gedeclareerd:NotDeclared:linked" of every registration.
    static QString Marks() {
        // "2025-03-17:1:2.00:1" is a registration of 17 March that is invoiced, with 2 hours left
        // out, and linked to one invoice through fact_log. It covers the whole logboek, whatever
        // the type or trajectory.
        return CustomerValue("select group_concat(concat(l.Datum, ':', l.Gedeclareerd, ':', round(l.NotDeclared, 2), ':',"
                             " (select count(*) from fact_log f where f.Log_Id = l.Ident)) order by l.Datum, l.Ident separator ' ')"
                             " from logboek l");
    }
    static QString Notes() { return CustomerValue("select group_concat(Cat, ':', Beschrijving order by Ident separator '\\n') from notes"); }
    // The questions and messages of a first-period invoice answered yes: the warning ("" none) and the amount told.
    void ExpectFirstInvoice(const QString& warning, const QString& amount) {
        // The expectations are queued in the order in which the page shows them: the question,
        // then the warning about surplus hours, then the amount. Both numbers are given as
        // displayed, with a decimal comma.
        messages->Expect("De UWV job coaching 1st periodefactuur genereren?", ui::mrYes);
        if (!warning.isEmpty())
            messages->Expect(ui::MessageKind::Warning,
                             QString("Er zijn in deze periode %1 uren te veel geregistreed. Deze uren mogen niet gefactureerd worden.")
                                 .arg(warning),
                             ui::mrOk);
        messages->Expect(QString("De UWV job coaching 1st periodefactuur met een bedrag van € %1 is gegenereerd.").arg(amount), ui::mrOk);
    }
    // Pads the number to four digits and adds the debtor number of the seeded commissioner: in
    // 2025, Nr(7) is "25-0007/1020". As the counter is seeded at 6, 7 is the first invoice a test
    // makes.
    QString Nr(int n) const { return QString("%1-%2/1020").arg(year).arg(n, 4, 10, QChar('0')); }
    // Clicks the real button, so that the page's handlers run as they do for a user. Id 1 is "Ja",
    // which offers to make the invoice, and id 0 is "Nee", which offers to remove it.
    void Click(UwvChoice* group, int id) {
        QRadioButton* b = group->Button(id);
        ASSERT_TRUE(b);
        b->click();
    }

    // Owned by the fixture and destroyed early in TearDown, before the global forms and the base
    // fixture go.
    std::unique_ptr<TFrUWVJobTraject> page;
    int returns = 0;
    QString year;
};

// --- the invoices ------------------------------------------------------------------------------

// The first-period invoice from the portal registrations of its period, at most its hours.
TEST_F(UwvJobTest, TheRegistrationsMakeTheLinesUpToTheInvoicedHours) {
    // Each case runs the whole path from registrations to invoice with a limit of 10 hours over
    // March 2025, and compares the lines, the marks, the stored amount, the header, the line text
    // and the note.
    struct Case {
        const char* what;
        QStringList regs;
        const char* tariffs;  // extra product_tarief rows, "" none
        const char* lines;
        const char* marks;
        double amount;
        const char* warning;  // "" none
        // Runs from the first to the last registration on the line, not over the period set on the
        // trajectory: with 6, 6 and 3 hours it ends on 10 March, as the third was not taken.
        const char* period;   // of the first line
    };
    // With 4, 4 and 4 hours the third gives 2 and leaves 2: 10 x 60 = 600. With 6, 6 and 3 the
    // second gives 4 and leaves 2, the third stays out, and the warning counts 2 + 3 = 5. The
    // tariff change gives 4 x 60 + 3 x 62,50 = 427,50 in two lines. For 7:20 the hours are priced
    // unrounded, as 7,33 x 60 would be 439,80. The hours 2.2, 5.9 and 1.9 test the limit against a
    // binary rounding error in their sum.
    const Case cases[] = {
        {"4, 4 and 4 hours: the third in part", {"2025-03-03:4", "2025-03-10:4", "2025-03-17:4"}, "", "1:10.00:60.00",
         "2025-03-03:1:0.00:1 2025-03-10:1:0.00:1 2025-03-17:1:2.00:1", 600, "2,00", "03-03-2025 t/m 17-03-2025"},
        {"6, 6 and 3 hours: the third not at all", {"2025-03-03:6", "2025-03-10:6", "2025-03-17:3"}, "", "1:10.00:60.00",
         "2025-03-03:1:0.00:1 2025-03-10:1:2.00:1 2025-03-17:0:0.00:0", 600, "5,00", "03-03-2025 t/m 10-03-2025"},
        {"a tariff change on the third registration's day", {"2025-03-03:2", "2025-03-10:2", "2025-03-17:3"},
         "(5, '2025-03-17', 62.5)", "1:4.00:60.00 2:3.00:62.50", "2025-03-03:1:0.00:1 2025-03-10:1:0.00:1 2025-03-17:1:0.00:1", 427.5, "",
         "03-03-2025 t/m 10-03-2025"},
        {"7:20 at 60,00: the invoice's own total, the minutes priced once", {"2025-03-31:7.333333"}, "", "1:7.33:60.00",
         "2025-03-31:1:0.00:1", 440.0, "", "31-03-2025 t/m 31-03-2025"},
        {"no registration in the period", {"2025-02-27:2", "2025-04-01:2"}, "", "", "2025-02-27:0:0.00:0 2025-04-01:0:0.00:0", 0, "",
         ""},
        {"2:12, 5:54 and 1:54 make the 10 hours exactly", {"2025-03-03:2.2", "2025-03-10:5.9", "2025-03-17:1.9"}, "",
         "1:10.00:60.00", "2025-03-03:1:0.00:1 2025-03-10:1:0.00:1 2025-03-17:1:0.00:1", 600, "", "03-03-2025 t/m 17-03-2025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves the seeded tariff of 2024 in place and removes the one a case added, so a tariff
        // change does not leak into the next case.
        CustomerExec("delete from uwvjobtraject; delete from logboek; delete from factuur; delete from factreg;"
                     " delete from fact_log; delete from notes; delete from product_tarief where StartDatum > '2024-01-01'");
        if (*c.tariffs) CustomerExec(QString("insert into product_tarief (Product, StartDatum, Tarief) values %1").arg(c.tariffs));
        Traject("Factuur1Uren = 10, Fact1VanDate = '2025-03-01', Fact1TotDate = '2025-03-31'");
        Regs(c.regs);
        // Hours of another kind and another trajectory stay out.
        Regs({"2025-03-05:9"}, 0);
        // These 9 hours lie inside the invoiced period. If the type or the trajectory were not
        // checked, they would use up most of the limit and change the lines.
        Regs({"2025-03-05:9"}, 1, kUwvJobTestTraject + 1);
        Open();
        const QString amount = ui::FormatFloat("#,##0.00", c.amount);
        // The case without registrations expects these messages too, with 0,00: an invoice without
        // lines is still made and stored on the trajectory.
        ExpectFirstInvoice(c.warning, amount);
        Click(page->rgFact1, 1);
        // Nothing left pending means that the scripted messages were really shown, the warning
        // among them.
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Lines(), c.lines);
        // Marks cannot be used here, because it would also list the two 9-hour rows that must stay
        // out. This is the same query narrowed to the portal rows of trajectory 60.
        EXPECT_EQ(CustomerValue("select group_concat(concat(l.Datum, ':', l.Gedeclareerd, ':', round(l.NotDeclared, 2), ':',"
                                " (select count(*) from fact_log f where f.Log_Id = l.Ident)) order by l.Datum, l.Ident"
                                " separator ' ') from logboek l where Type = 1 and Source_Id = 60"),
                  c.marks);
        EXPECT_EQ(Count("logboek", "Gedeclareerd <> 0 and (Type = 0 or Source_Id <> 60)"), 0);
        EXPECT_EQ(page->rgFact1->Value(), 1);
        EXPECT_EQ(page->LFact1Bedrag->text(), amount);
        const QString nr = Row("Factuur1Nr");
        EXPECT_EQ(Row("Factuur1, round(Factuur1Bedrag, 2)"), "1|" + QString::number(c.amount, 'f', 2));
        // The commissioner comes from the settings, while the order number and the contact come
        // from the trajectory, whose CP_Id points to contact 7.
        EXPECT_EQ(CustomerValue("select concat_ws('|', Product, Traject_Id, Opdr_Id, OrderNr, Contact, ContactEmail, Omschrijving)"
                                " from factuur where FactNum = '" + nr + "'"),
                  "5|60|3|ORD-5|Karin|karin@uwv.example|1st periodefactuur Job coaching");
        // The case without registrations has no line whose text could be compared.
        if (*c.lines) {
            EXPECT_EQ(CustomerValue("select Omschrijving from factreg where VlgNr = 1"),
                      "Traject \t\t\tProefplaatsing\rStartdatum \t\t01-03-2025\rPeriode \t\t" + QString(c.period));
        }
        EXPECT_EQ(Notes(), "44:Facturering: De 1st periodefactuur is aangemaakt voor UWV job coaching van Client: " + page->clName);
        page->Stop();
    }
    // The loop empties factuur at the start of a round, so the invoice of the last case is the one
    // left here. Its due date lies 30 days after the day of the test.
    EXPECT_EQ(CustomerValue("select MFact from factuur"),
              "Vervaldatum: " + Today(30).toString("dd-MM-yyyy") +
                  "\rKlant: Jansen, de, P.\r\rOrdernummer: ORD-5\rDeclaratienummer: DEC-1\rProductcode UWV: JC01\r"
                  "Productomschrijving: \t\tJobcoaching");
}

// The end invoice over a period that overlaps the first one takes none of its registrations.
TEST_F(UwvJobTest, AnOverlappingPeriodNeverInvoicesAnHourTwice) {
    // The periods share 15 to 31 March, so the registrations of 17 and 24 March fall in both. The
    // end invoice has its own limit, product code and declaration number.
    Traject("Factuur1Uren = 10, Fact1VanDate = '2025-03-01', Fact1TotDate = '2025-03-31',"
            " Factuur2Uren = 20, Fact2VanDate = '2025-03-15', Fact2TotDate = '2025-04-30', EindProdCode = 'JC02',"
            " DeclaratieNr2 = 'DEC-2'");
    // The first invoice takes 6 hours of 3 March and 4 of 17 March, which reaches its limit of 10.
    // The 3 hours of 24 March are in its period but stay unmarked, and so remain free for the end
    // invoice.
    Regs({"2025-03-03:6", "2025-03-17:6", "2025-03-24:3", "2025-04-07:5"});
    Open();
    messages->AnswerAll(ui::mrYes);
    Click(page->rgFact1, 1);
    EXPECT_EQ(Marks(), "2025-03-03:1:0.00:1 2025-03-17:1:2.00:1 2025-03-24:0:0.00:0 2025-04-07:0:0.00:0");
    // Drops the texts recorded so far, so that the comparison below sees the messages of the
    // second invoice alone. The automatic yes stays in force.
    messages->Clear();
    Click(page->rgFact2, 1);
    // The end invoice takes 3 + 5 = 8 hours at 60, which is 480. That is below its limit of 20, so
    // no warning about surplus hours appears between the two texts.
    EXPECT_EQ(messages->Texts(), QStringList({"De UWV job coaching Eindfactuur genereren?",
                                               "UWV job coaching eindfactuur met een bedrag van € 480,00 genererend."}));
    // The row invoiced in part keeps what the first invoice left out: it is not taken again.
    EXPECT_EQ(Marks(), "2025-03-03:1:0.00:1 2025-03-17:1:2.00:1 2025-03-24:1:0.00:1 2025-04-07:1:0.00:1");
    // Follows the link of a registration to its invoice: the two oldest belong to number 7, the
    // two later ones to number 8.
    EXPECT_EQ(CustomerValue("select group_concat(f.FactNum order by l.Datum) from logboek l join fact_log fl on fl.Log_Id = l.Ident"
                            " join factuur f on f.Ident = fl.Fact_Id"),
              Nr(7) + "," + Nr(7) + "," + Nr(8) + "," + Nr(8));
    EXPECT_EQ(Row("Factuur1Nr, Factuur2Nr, round(Factuur2Bedrag, 2)"), Nr(7) + "|" + Nr(8) + "|480.00");
    EXPECT_EQ(CustomerValue("select Omschrijving from factuur where FactNum = '" + Nr(8) + "'"), "Eindfactuur Jobcoaching");
    page->Stop();
}

// The strip card is priced at the tariff of the middle of its period, or of its order date.
TEST_F(UwvJobTest, TheStripCardIsPricedAtTheTariffItsAmountUses) {
    // The tariffs change on 16 and again on 17 March, so a middle that is one day off shows in the
    // price: the 15th would give 61 and the 17th would give 70.
    CustomerExec("insert into product_tarief (Product, StartDatum, Tarief) values (5, '2025-02-01', 61), (5, '2025-03-16', 63.5),"
                 " (5, '2025-03-17', 70)");
    struct Case {
        const char* what;
        const char* period;  // Fact3VanDate, Fact3TotDate
        const char* amount;
        const char* line;
    };
    // The middle of 1 to 31 March is the 16th, so 10 x 63,50 = 635. The date 2000-01-01 counts as
    // empty, which leaves the order date of 10 February: 10 x 61 = 610.
    const Case cases[] = {
        {"1 to 31 March: 16 March", "'2025-03-01', '2025-03-31'", "635,00", "1:10.00:63.50"},
        {"empty pickers: the order date", "'2000-01-01', '2000-01-01'", "610,00", "1:10.00:61.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from uwvjobtraject; delete from factuur; delete from factreg");
        // The two dates of a case stand in one text; the replacement puts the second column name
        // between them, which gives "Fact3VanDate = '2025-03-01', Fact3TotDate = '2025-03-31'".
        Traject(QString("Strippenkaart = 1, StripDate = '2025-02-10', Factuur3Uren = 10, DeclaratieNr3 = 'STR-1',"
                        " StripProdCode = 'JC03', Fact3VanDate = %1")
                    .arg(QString(c.period).replace(", ", ", Fact3TotDate = ")));
        // A registration inside the March period that must have no influence: the strip card bills
        // its own 10 hours and not the hours worked.
        Regs({"2025-03-03:4"});
        Open();
        // The strip card names its amount in the question, before anything is written, so the
        // price has to be known at that point. No message follows the answer.
        messages->Expect(QString("Een UWV job coaching Strippenkaartfactuur genereren (Bedrag = € %1) ?").arg(c.amount), ui::mrYes);
        Click(page->rgFact3, 1);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Lines(), c.line);
        // The invoice adds up to the amount asked and stored.
        EXPECT_EQ(CustomerValue("select cast(sum(round(Prijs, 2) * Aantal) as decimal(12, 2)) from factreg"),
                  CustomerValue("select Factuur3Bedrag from uwvjobtraject"));
        EXPECT_EQ(Count("logboek", "Gedeclareerd <> 0"), 0) << "a strip card marks no registration";
        // The order number on this invoice is the strip card's own DeclaratieNr3 and not the ORD-5
        // of the trajectory.
        EXPECT_EQ(CustomerValue("select OrderNr from factuur"), "STR-1");
        page->Stop();
        CustomerExec("delete from logboek");
    }
    // The rule by itself, without page or database: with both period dates filled, the middle day
    // is used and the order date plays no part.
    EXPECT_EQ(uwvjob::StripTariffDay(QDate(2025, 2, 10), QDate(2025, 3, 1), QDate(2025, 3, 31)), QDate(2025, 3, 16));
}

// Hours that are no whole number of cents: each line is its minutes in hours at the tariff, priced
// to the cent as the invoice prints it, and the amount asked, stored and invoiced is that sum.
TEST_F(UwvJobTest, UnevenHoursArePricedToTheExactCent) {
    // The two kinds of invoice run through the same checks; kind selects the radio group, the
    // expected messages and the stored column.
    struct Case {
        const char* what;
        Fact kind;
        const char* set;  // trajectory columns
        QStringList regs;
        const char* lines;    // "Nr:Aantal:Prijs" as stored
        const char* amount;   // asked or told, and stored
        const char* warning;  // "" none
        const char* marks;    // "Gedeclareerd:NotDeclared" per registration
    };
    // 7:20 at 33,33 is 244,42, and 0:50 at 61,17 is 50,975, rounded to 50,98: together 295,40.
    // Under the limit of 7:30, 0:10 of the 0:50 remains, 10,195 rounded to 10,20, so 254,62. The
    // other 0:40 is stored as 0.666667 and told as 0,67. The strip cards take their tariff from
    // the order date: 33,33 in February, 61,17 from 17 March.
    const Case cases[] = {
        {"7:20 at 33,33 and 0:50 at 61,17", Fact::Eerste, "Factuur1Uren = 10", {"2025-03-03:7.333333", "2025-03-17:0.833333"},
         "1:7.3333:33.33 2:0.8333:61.17", "295,40", "", "1:0.000000 1:0.000000"},  // 244,42 + 50,98 (50,975 to the even cent)
        {"a limit of 7:30 takes 0:10 of the 0:50", Fact::Eerste, "Factuur1Uren = 7.5", {"2025-03-03:7.333333", "2025-03-17:0.833333"},
         "1:7.3333:33.33 2:0.1667:61.17", "254,62", "0,67", "1:0.000000 1:0.666667"},
        {"strip card 7:20 at 33,33", Fact::Strip, "Factuur3Uren = 7.333333, StripDate = '2025-02-10'", {}, "1:7.3333:33.33", "244,42",
         "", ""},
        {"strip card 0:50 at 61,17", Fact::Strip, "Factuur3Uren = 0.833333, StripDate = '2025-03-20'", {}, "1:0.8333:61.17", "50,98", "",
         ""},
    };
    // Replaces the seeded tariff as well, so that neither day can be priced at a round 60.
    CustomerExec("delete from product_tarief;"
                 "insert into product_tarief (Product, StartDatum, Tarief) values (5, '2024-01-01', 33.33), (5, '2025-03-17', 61.17)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from uwvjobtraject; delete from logboek; delete from factuur; delete from factreg;"
                     " delete from fact_log; delete from notes");
        Traject(QString("Fact1VanDate = '2025-03-01', Fact1TotDate = '2025-03-31', Strippenkaart = 1, %1").arg(c.set));
        Regs(c.regs);
        Open();
        const bool strip = c.kind == Fact::Strip;
        if (strip)
            messages->Expect(QString("Een UWV job coaching Strippenkaartfactuur genereren (Bedrag = € %1) ?").arg(c.amount), ui::mrYes);
        else
            ExpectFirstInvoice(c.warning, c.amount);
        Click(strip ? page->rgFact3 : page->rgFact1, 1);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(CustomerValue("select group_concat(concat(VlgNr, ':', cast(Aantal as decimal(15, 4)), ':', cast(Prijs as"
                                " decimal(15, 2))) order by VlgNr separator ' ') from factreg"),
                  c.lines);
        // The page shows the amount with a decimal comma and the server gives it with a point. One
        // expected text thus serves both checks.
        const QString stored = QString(c.amount).replace(',', '.');
        EXPECT_EQ(Row(strip ? "Factuur3Bedrag" : "Factuur1Bedrag"), stored);
        EXPECT_EQ((strip ? page->LFact3Bedrag : page->LFact1Bedrag)->text(), c.amount);
        // The invoice module's own total of the lines is the same amount.
        db::Query lines(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(lines, "select Aantal, Prijs from factreg order by VlgNr"));
        // Adds up the stored lines independently of the amount on the trajectory. If the lines
        // were stored with hours rounded too coarsely, this total would differ from the amount
        // told to the user.
        EXPECT_EQ(TFEditFactuur::BedragEx(lines).ToString(2), stored);
        // Reads NotDeclared with its full decimals, where Marks rounds to two: 0.67 would hide
        // whether the exact 0:40 was kept. The strip card cases have no registrations and give an
        // empty text.
        EXPECT_EQ(CustomerValue("select group_concat(concat(Gedeclareerd, ':', NotDeclared) order by Datum separator ' ') from logboek"),
                  c.marks);
        page->Stop();
    }
}

// Removing the invoice releases its registrations; declining the second question keeps it.
TEST_F(UwvJobTest, RemovalReleasesTheMarksOrKeepsTheInvoice) {
    // Takes one invoice through its life: made, removed with its marks, made again, detached but
    // kept in the list, credited, and finally an obstacle to deleting the trajectory.
    Traject("Factuur1Uren = 10, Fact1VanDate = '2025-03-01', Fact1TotDate = '2025-03-31'");
    Regs({"2025-03-03:6", "2025-03-17:6"});
    Open();
    messages->AnswerAll(ui::mrYes);
    Click(page->rgFact1, 1);
    const QString nr = Row("Factuur1Nr");
    // An assertion and not an expectation, because the texts and the pool check further down are
    // built on this number.
    ASSERT_EQ(nr, Nr(7));
    messages->Clear();
    CustomerExec("delete from notes");
    Click(page->rgFact1, 0);  // "Nee" of a group with an invoice offers the removal
    // Two separate decisions: the first question takes the invoice off the trajectory, the second
    // removes it from the invoice list. Both are answered yes here, so the lines and the marks go
    // with it.
    EXPECT_EQ(messages->Texts(), QStringList({"Wil je de gegenereerde factuur uit dit traject verwijderen ?",
                                               "De UWV job coaching 1st periodefactuur ook verwijderen uit het facturen overzicht"
                                               " (Factuurnr = " + nr + ") ?"}));
    EXPECT_EQ(Marks(), "2025-03-03:0:0.00:0 2025-03-17:0:0.00:0");
    EXPECT_EQ(Count("factuur"), 0);
    EXPECT_EQ(Count("factreg"), 0);
    // The released number goes to the pool without its debtor suffix: "-0007" after the year, and
    // not "-0007/1020".
    EXPECT_EQ(CustomerValue("select FactNum from factnum_pool"), year + "-0007");
    EXPECT_EQ(Row("Factuur1, round(Factuur1Bedrag, 2), Factuur1Nr"), "0|0.00|");
    EXPECT_EQ(page->rgFact1->Value(), 0);
    EXPECT_EQ(Notes(), "44:Facturering: UWV job coaching 1st periodefactuur verwijderen van Client: " + page->clName);

    // "Ja" of a group without invoice offers the generation again; declining the list's removal
    // keeps the invoice in the register while the trajectory lets go of it.
    Click(page->rgFact1, 1);
    // Ends the automatic yes, so that the two questions below can get different answers.
    messages->AnswerNone();
    messages->Expect("Wil je de gegenereerde factuur uit dit traject verwijderen ?", ui::mrYes);
    messages->Expect("De UWV job coaching 1st periodefactuur ook verwijderen uit het facturen overzicht (Factuurnr = " +
                         Row("Factuur1Nr") + ") ?",
                     ui::mrNo);
    // Read before the click, because letting go of the invoice empties Factuur1Nr. The number is
    // needed afterwards to recognise the invoice that stays in the list.
    const QString kept = Row("Factuur1Nr");
    Click(page->rgFact1, 0);
    EXPECT_EQ(Count("factuur"), 1);
    EXPECT_EQ(Row("Factuur1, Factuur1Nr"), "0|");

    // Another first-period invoice while that one is in the list: warned first, "Nee" makes none.
    messages->Expect(ui::MessageKind::Warning, uwv::KeptInvoiceText(kept), ui::mrNo);
    // The answer "Nee" to the warning stops the generation before its usual question, so that no
    // second invoice can cover the same period unnoticed.
    Click(page->rgFact1, 1);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("factuur"), 1);
    EXPECT_EQ(Row("Factuur1, Factuur1Nr"), "0|");

    // Once credited it asks for nothing more: the credit invoice has cancelled it.
    CustomerExec("insert into factuur (FactNum, Debit_Id, Product, Traject_Id, Client_Id, Omschrijving) select 'C" + kept +
                 "', Ident, 5, 60, 1, 'Creditfactuur' from factuur where FactNum = '" + kept + "'");
    messages->Expect("De UWV job coaching 1st periodefactuur genereren?", ui::mrNo);
    Click(page->rgFact1, 1);
    EXPECT_EQ(messages->Pending(), 0);
    page->Stop();

    // The invoice in the list still names the trajectory and its registrations: no delete.
    db::Query list(&FData->DBConnection);
    FData->SetSQL(list, "select * from uwvjobtraject where Client_Id = 1 order by Ident");
    // Delete works on the row the list stands on, so the list has to be positioned first.
    ASSERT_TRUE(list.Locate("Ident", kUwvJobTestTraject));
    // The credit invoice ends the warning about a kept invoice but not this refusal. The
    // trajectory's own invoice column is empty by now, so the number can come from the invoice
    // list alone.
    messages->Expect(ui::MessageKind::Error, TFrUWVJobTraject::InvoicedText(kept), ui::mrOk);
    EXPECT_FALSE(TFrUWVJobTraject::Delete(list));
    EXPECT_EQ(Count("uwvjobtraject"), 1);
    EXPECT_EQ(Marks(), "2025-03-03:1:0.00:1 2025-03-17:1:2.00:1");
    EXPECT_EQ(Count("logboek", "Source_Id = 60"), 2);
}

// No commissioner has id 99. The user is asked first and told afterwards; nothing may be written,
// and the counter stays at 6 so that no number is lost.
TEST_F(UwvJobTest, WithoutTheUwvCommissionerNoInvoiceIsMade) {
    CustomerExec("update syspar set UWVOpdr_Id = 99");
    FSettings->Init();
    Traject("Factuur1Uren = 10, Fact1VanDate = '2025-03-01', Fact1TotDate = '2025-03-31'");
    Regs({"2025-03-03:6"});
    Open();
    messages->Expect("De UWV job coaching 1st periodefactuur genereren?", ui::mrYes);
    messages->Expect(ui::MessageKind::Confirmation,
                     "De UWV-opdrachtgever (waar de factuur naar toe moet gaan) is niet ingesteld bij: Programma instellingen",
                     ui::mrOk);
    Click(page->rgFact1, 1);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("factuur"), 0);
    EXPECT_EQ(Count("fact_log"), 0);
    EXPECT_EQ(Marks(), "2025-03-03:0:0.00:0");
    EXPECT_EQ(Row("Factuur1, Factuur1Nr"), "0|");
    EXPECT_EQ(page->rgFact1->Value(), 0);
    EXPECT_EQ(CustomerValue("select FactNum from syspar"), "6");
    page->Stop();
}

// A refused write leaves no invoice, no mark and no used number; another workstation's invoice
// is not made twice.
TEST_F(UwvJobTest, AFailedInvoiceLeavesNothingBehind) {
    // The row is invoiced in part: its hours left out are written too.
    Traject("Factuur1Uren = 4, Fact1VanDate = '2025-03-01', Fact1TotDate = '2025-03-31'");
    // With a limit of 4 hours, 2 of these 6 are left out. That makes the generation write
    // NotDeclared, without which the third trigger would have nothing to refuse.
    Regs({"2025-03-03:6"});
    // Three places at which the generation can break: linking a registration, writing a line, and
    // marking a registration. The third refuses an update of logboek when NotDeclared changes and
    // lets others through.
    const char* refusals[] = {"BEFORE INSERT ON fact_log FOR EACH ROW", "BEFORE INSERT ON factreg FOR EACH ROW",
                              "BEFORE UPDATE ON logboek FOR EACH ROW IF NEW.NotDeclared <> OLD.NotDeclared THEN"};
    for (const char* refused : refusals) {
        SCOPED_TRACE(refused);
        Open();
        const bool compound = QString(refused).endsWith("THEN");
        // The trigger is created after Open, so it meets the generation and not the loading of the
        // page. The variant with IF is a compound statement and needs its own END IF.
        CustomerExec(QString("CREATE TRIGGER jc_fail %1 SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'geweigerd'%2")
                         .arg(refused, compound ? "; END IF" : ""));
        messages->Expect("De UWV job coaching 1st periodefactuur genereren?", ui::mrYes);
        messages->Expect(ui::MessageKind::Error, "De factuur is niet aangemaakt.", ui::mrOk);
        Click(page->rgFact1, 1);
        EXPECT_EQ(messages->Pending(), 0);
        CustomerExec("DROP TRIGGER jc_fail");
        EXPECT_EQ(Count("factuur"), 0);
        EXPECT_EQ(Count("factreg"), 0);
        EXPECT_EQ(Count("fact_log"), 0);
        EXPECT_EQ(Marks(), "2025-03-03:0:0.00:0");
        EXPECT_EQ(Row("Factuur1, Factuur1Nr"), "0|");
        EXPECT_EQ(page->rgFact1->Value(), 0);
        // The counter belongs to what has to be undone: an invoice that fails after taking number
        // 7 must leave 6 behind, or the numbering would get a gap.
        EXPECT_EQ(CustomerValue("select FactNum from syspar"), "6");
        page->Stop();
    }
    // A second workstation made the invoice after this page read the trajectory.
    Open();
    // The page still believes that there is no invoice. The generation has to compare with the
    // server before writing; it then leaves the other number alone, and the page reads the
    // trajectory again, which turns the group to 1.
    CustomerExec("update uwvjobtraject set Factuur1 = 1, Factuur1Nr = 'ELDERS'");
    messages->Expect("De UWV job coaching 1st periodefactuur genereren?", ui::mrYes);
    messages->Expect("De factuur van dit traject is intussen op een andere werkplek gewijzigd. Het traject is opnieuw ingelezen.",
                     ui::mrOk);
    Click(page->rgFact1, 1);
    EXPECT_EQ(Count("factuur"), 0);
    EXPECT_EQ(Row("Factuur1, Factuur1Nr"), "1|ELDERS");
    EXPECT_EQ(page->rgFact1->Value(), 1);
    page->Stop();
}

// A tariff that cannot be read is no tariff of 0: the invoice is refused and nothing is left behind.
TEST_F(UwvJobTest, AnUnreadableTariffRefusesTheInvoice) {
    Traject("Factuur1Uren = 10, Fact1VanDate = '2025-03-01', Fact1TotDate = '2025-03-31'");
    Regs({"2025-03-03:6"});
    Open();
    // Renaming the table makes the query itself fail, which is different from finding no tariff
    // for the day. It happens after Open, so the page has already loaded when the table goes, and
    // the name is restored directly after the click.
    CustomerExec("RENAME TABLE product_tarief TO product_tarief_weg");
    messages->Expect("De UWV job coaching 1st periodefactuur genereren?", ui::mrYes);
    messages->Expect(ui::MessageKind::Error, "De factuur is niet aangemaakt.", ui::mrOk);
    Click(page->rgFact1, 1);
    CustomerExec("RENAME TABLE product_tarief_weg TO product_tarief");
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("factuur"), 0);
    EXPECT_EQ(Count("factreg"), 0);
    EXPECT_EQ(Count("fact_log"), 0);
    EXPECT_EQ(Marks(), "2025-03-03:0:0.00:0");
    EXPECT_EQ(Row("Factuur1, Factuur1Nr"), "0|");
    EXPECT_EQ(CustomerValue("select FactNum from syspar"), "6");
    page->Stop();
}

// --- the trajectory ------------------------------------------------------------------------------

TEST_F(UwvJobTest, TheStatusFollowsTheStepsAndTheDecisionPeriod) {
    // Tests the rule first as a plain function over a table of situations, then once through the
    // page, to see that leaving it stores the derived status on the trajectory and on the service.
    struct Case {
        const char* what;
        bool afgewezen, beschikking, inAanvraag, beeindigd;
        // As 0 stands for the empty date, a case cannot express "today" itself; the nearest days
        // are -1 and 1.
        int start, eind, intake, aanvraag;  // days from today; 0 the empty date
        int want;
        bool ended;
    };
    const int E = 0;
    // The wanted numbers: 0 nothing yet, 1 applying, 2 refused, 3 decision, 4 ended. A refusal
    // goes before the ended tick. With a decision that starts tomorrow, a past application date
    // gives 1, and a past intake with a later application date gives 0.
    const Case cases[] = {
        {"nothing", false, false, false, false, E, E, E, E, 0, false},
        {"applying", false, false, true, false, E, E, -5, -3, 1, false},
        {"refused wins", true, true, true, true, -10, 10, -5, -3, 2, true},
        {"decision current", false, true, true, false, -10, 10, -20, -15, 3, false},
        {"decision ended yesterday", false, true, true, false, -100, -1, -200, -150, 4, true},
        {"decision tomorrow, applied in the past", false, true, true, false, 1, 100, 5, -3, 1, false},
        {"decision tomorrow, only the intake past", false, true, false, false, 1, 100, -5, 5, 0, false},
        {"decision tomorrow, neither past", false, true, false, false, 1, 100, 5, 5, 3, false},
        {"ended by the tick", false, true, true, true, -10, 10, -20, -15, 4, true},
        {"ended without a decision", false, false, true, true, E, E, -20, -15, 4, true},
    };
    auto day = [](int d) { return d == 0 ? db::NoDate() : Today(d); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFrUWVJobTraject::StatusInput in;
        in.Afgewezen = c.afgewezen;
        in.Beschikking = c.beschikking;
        in.InAanvraag = c.inAanvraag;
        in.Beeindigd = c.beeindigd;
        in.BeschikkingStart = day(c.start);
        in.BeschikkingEind = day(c.eind);
        in.IntakeDate = day(c.intake);
        in.InAanvraagDate = day(c.aanvraag);
        // Goes in as 3 for all cases, so a result of 0, 1, 2 or 4 shows that the earlier status
        // was replaced.
        in.Status = 3;
        EXPECT_EQ(TFrUWVJobTraject::DeriveStatus(in, Today()), c.want);
        // DeriveStatus also writes to its input: for the decision that ended yesterday the tick
        // goes in as false and comes back as true.
        EXPECT_EQ(in.Beeindigd, c.ended);
    }
    // Through the page: a decision that ended yesterday is ended on leaving, and the service follows.
    Traject(QString("BeschikkingStart = '%1', BeschikkingEind = '%2'").arg(UwvJobTestIso(Today(-100)), UwvJobTestIso(Today(-1))));
    Open();
    page->Stop();
    EXPECT_EQ(Row("Status, Beeindigd"), "4|1");
    EXPECT_EQ(CustomerValue("select Status from uwvjob where Client_Id = 1"), "4");
}

// The decision dates: the definitive picker wins when it changed, else the provisional one.
TEST_F(UwvJobTest, TheDecisionDatesTakeTheChangedPicker) {
    struct Case {
        const char* what;
        QDate definitive, provisional;
        QDate want;
    };
    // Equal to the start that Traject inserts. DecisionDate sees a change only by comparing with
    // the stored date, so the two have to stay the same.
    const QDate stored(2025, 3, 1);
    const Case cases[] = {
        {"nothing changed", stored, stored, stored},
        {"provisional changed", stored, QDate(2025, 4, 1), QDate(2025, 4, 1)},
        {"definitive changed", QDate(2025, 5, 1), stored, QDate(2025, 5, 1)},
        {"both changed", QDate(2025, 5, 1), QDate(2025, 4, 1), QDate(2025, 5, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TFrUWVJobTraject::DecisionDate(c.definitive, c.provisional, stored), c.want);
        CustomerExec("delete from uwvjobtraject");
        Traject("InAanvraag = 1");
        Open();
        // Both pickers are set after loading, so that a case can leave one at its stored value.
        // The end date is changed in the provisional picker alone, and therefore 30 September wins
        // in all four cases.
        page->deBeschikkingStart->setDate(c.definitive);
        page->deVoorlStart->setDate(c.provisional);
        page->deVoorlEind->setDate(QDate(2025, 9, 30));
        page->Stop();
        EXPECT_EQ(Row("BeschikkingStart, BeschikkingEind"), UwvJobTestIso(c.want) + "|2025-09-30");
    }
}

// A rejection keeps the date the rejection dialog was given: the retention term counts from it.
TEST_F(UwvJobTest, ARejectionKeepsItsDate) {
    Traject("Beschikking = 0, InAanvraag = 1");
    Open();
    ui::ModalDriver driver;
    // The dialog is modal and holds up the click that opens it, so its handling has to be
    // registered beforehand. The date lies well in the past, so that a rejection stamped with the
    // current day would be noticed.
    driver.ExpectForm<TFEditAfwijzing>([](TFEditAfwijzing& f) {
        ui::drive::Type(f.EDatum, "27-10-2024");
        ui::drive::Click(f.BOK);
    });
    page->cbAfgewezen->click();
    EXPECT_EQ(driver.Pending(), 0);
    page->Stop();
    EXPECT_EQ(Row("Status, AfgewDate"), "2|2024-10-27");
}

// Ticking the decision copies the award period into it and into the three period texts.
TEST_F(UwvJobTest, TheDecisionTakesTheAwardPeriod) {
    // The inserted decision start of 1 March is still in the row, so the 1 April found later
    // proves that the award period replaced it.
    Traject("Beschikking = 0, Toekenning = 1, ToekenningStart = '2025-04-01', ToekenningEind = '2025-09-30'");
    Open();
    // Declining to store the document does not undo the decision: the dates and the period texts
    // are still saved.
    messages->Expect("Document Beschikking Proefplaatsing opslaan?", ui::mrNo);
    page->cbBeschikking->click();
    // The page itself is not shown in the test, so isVisible would be false for the panel.
    // isVisibleTo tells whether it would be visible along with the page.
    EXPECT_TRUE(page->PBeschikking->isVisibleTo(page.get()));
    EXPECT_EQ(page->deBeschikkingStart->date(), QDate(2025, 4, 1));
    page->Stop();
    EXPECT_EQ(Row("Beschikking, BeschikkingStart, BeschikkingEind, Factuur1Per, Factuur2Per, Factuur3Per"),
              "1|2025-04-01|2025-09-30|01-04-2025 t/m 30-09-2025|01-04-2025 t/m 30-09-2025|01-04-2025 t/m 30-09-2025");
}

// Leaving re-links the client's hand-entered hours by the decision period; portal rows stay.
TEST_F(UwvJobTest, LeavingRelinksOnlyTheHandEnteredHours) {
    Traject(QString("BeschikkingStart = '%1', BeschikkingEind = '%2'").arg(UwvJobTestIso(Today(-30)), UwvJobTestIso(Today(30))));
    // Both registrations lie within the decision period and start without a trajectory; they
    // differ in type. The type thus has to be what makes the first go to 60 and the second stay at
    // 0.
    Regs({UwvJobTestIso(Today(-5)) + ":2"}, 0, 0);  // hand-entered, unlinked
    Regs({UwvJobTestIso(Today(-4)) + ":3"}, 1, 0);  // from the portal, unlinked
    Open();
    page->Stop();
    EXPECT_EQ(CustomerValue("select group_concat(concat(Type, ':', Source_Id) order by Type) from logboek"), "0:60,1:0");
}

// Ticking "ended" on the page saves the current trajectory, creates the next one with the same
// kind, commissioner and contact, and moves the page to it. The follow-up starts at status 0,
// without the decision of its predecessor.
TEST_F(UwvJobTest, AFollowUpIsMadeOfTheSameKindWithItsNotification) {
    Traject("Traject = 1, Opdr_Id = 3");
    Open();
    messages->Expect("Wil je een vervolgtraject aanmaken ?", ui::mrYes);
    page->cbBeeindigd->click();
    // The highest Ident is the new row. The check on the next line stops the test if it is still
    // 60, as then there is no follow-up to compare.
    const QString followUp = CustomerValue("select max(Ident) from uwvjobtraject");
    ASSERT_NE(followUp, "60");
    EXPECT_EQ(page->TrajectId, followUp.toInt());
    EXPECT_EQ(Row("Beeindigd, Status"), "1|4") << "the ended one was saved";
    EXPECT_EQ(Row("Client_Id, Traject, Opdr_Id, CP_Id, Status", followUp.toInt()), "1|1|3|7|0");
    EXPECT_EQ(Notes(), "69:Nieuw vervolgtraject: Er is een nieuw UWVJob-vervolgtraject aangemaakt voor client " +
                           FCvsComProc->GetClientName(kUwvJobTestClient) + " controleer de caseload.");
    EXPECT_EQ(CustomerValue("select group_concat(Omschrijving) from clienthistory"),
              "Traject (Ref.nr.: " + followUp + ") toegevoegd.");
    page->Stop();
}

// A follow-up is made only with its notification, and only once the ended trajectory is saved: a
// refused notification leaves no follow-up and no history line; a refused save of the ended one
// keeps it on the page as the user left it and makes nothing.
TEST_F(UwvJobTest, AFollowUpIsMadeOnlyWithItsNotificationOnceTheEndedOneIsSaved) {
    struct Case {
        const char* what;
        const char* trigger;
        QString message;
        QString ended;  // "Beeindigd|Status" of the ended trajectory on the server
    };
    // The first trigger strikes after the ended trajectory is saved, so the server already holds
    // "1|4". The second strikes at that save itself, so the server keeps "0|0" and the follow-up
    // is not reached.
    const Case cases[] = {
        {"the notification refused",
         "create trigger fu_fail before insert on notes for each row signal sqlstate '45000' set message_text = 'geweigerd'",
         "Het traject is niet aangemaakt.", "1|4"},
        {"the ended trajectory's save refused",
         "create trigger fu_fail before update on uwvjobtraject for each row signal sqlstate '45000' set message_text = 'geweigerd'",
         "De wijzigingen zijn niet opgeslagen.", "0|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from uwvjobtraject; delete from notes; delete from clienthistory");
        Traject("Traject = 1, Opdr_Id = 3");
        Open();
        CustomerExec(c.trigger);
        messages->Expect("Wil je een vervolgtraject aanmaken ?", ui::mrYes);
        messages->Expect(c.message, ui::mrOk);
        page->cbBeeindigd->click();
        // Dropped before Stop, because leaving the page has to be able to save the trajectory.
        CustomerExec("drop trigger fu_fail");
        EXPECT_EQ(CustomerValue("select count(*) from uwvjobtraject"), "1") << "no follow-up";
        EXPECT_EQ(Notes(), "");
        EXPECT_EQ(CustomerValue("select count(*) from clienthistory"), "0");
        EXPECT_EQ(Row("Beeindigd, Status"), c.ended);
        EXPECT_TRUE(page->Started);
        EXPECT_EQ(page->TrajectId, kUwvJobTestTraject);
        // The tick of the user survives the refused save. That is why the Stop below can still
        // bring the server to "1|4" in the second case.
        EXPECT_TRUE(page->cbBeeindigd->isChecked());
        page->Stop();
        EXPECT_EQ(Row("Beeindigd, Status"), "1|4");
        page.reset();
    }
}

// Deleting detaches the hours, removes the assessments and tasks, in one transaction; a
// trajectory with an invoice is refused.
TEST_F(UwvJobTest, DeletingCascadesOrIsRefused) {
    // Two trajectories of one client, so that the cascade of 60 can be checked against the rows of
    // 61, which must stay as they are.
    Traject();
    Traject({}, 61);
    Regs({"2025-03-03:2"}, 1);
    Regs({"2025-03-04:2"}, 0);
    Regs({"2025-03-05:2"}, 1, 61);
    // The last task has the same Traject_Id 60 under another product. It has to survive: a task
    // belongs to a trajectory by product and id together.
    CustomerExec("insert into uwvjob_beoordeling (Client_Id, Ind_Id) values (1, 60), (1, 61);"
                 "insert into dossier_taken (Client_Id, Product, Traject_Id, Nr) values (1, 5, 60, 1), (1, 5, 61, 1), (1, 3, 60, 1)");
    db::Query list(&FData->DBConnection);
    FData->SetSQL(list, "select * from uwvjobtraject where Client_Id = 1 order by Ident");
    ASSERT_TRUE(list.Locate("Ident", 60));
    messages->Expect("UWV-Jobcoaching traject Verwijderen?", ui::mrYes);
    EXPECT_TRUE(TFrUWVJobTraject::Delete(list));
    EXPECT_EQ(Count("uwvjobtraject"), 1);
    // The hours of 60 are kept and only lose their trajectory, the portal row as well as the
    // hand-entered one.
    EXPECT_EQ(Count("logboek", "Source_Id = 0"), 2);
    EXPECT_EQ(Count("logboek", "Source_Id = 61"), 1);
    EXPECT_EQ(CustomerValue("select group_concat(Ind_Id) from uwvjob_beoordeling"), "61");
    EXPECT_EQ(CustomerValue("select group_concat(concat(Product, ':', Traject_Id) order by Product) from dossier_taken"),
              "3:60,5:61");
    EXPECT_EQ(CustomerValue("select group_concat(Omschrijving) from clienthistory"), "Traject (Ref.nr.: 60) verwijderd.");

    // Invoiced (also after the list was read): refused, nothing changed.
    ASSERT_TRUE(list.Locate("Ident", 61));
    // The list was read before this update and still shows no invoice. The refusal therefore shows
    // that Delete looks at the server, and it comes before the question whether to delete.
    CustomerExec("update uwvjobtraject set Factuur3Nr = '25-0001/1020' where Ident = 61");
    messages->Expect(TFrUWVJobTraject::InvoicedText("25-0001/1020"), ui::mrOk);
    EXPECT_FALSE(TFrUWVJobTraject::Delete(list));
    // A failure inside rolls the whole cascade back.
    CustomerExec("update uwvjobtraject set Factuur3Nr = '' where Ident = 61;"
                 "CREATE TRIGGER jc_fail BEFORE DELETE ON uwvjobtraject FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'nee'");
    messages->Expect("UWV-Jobcoaching traject Verwijderen?", ui::mrYes);
    messages->Expect("Het verwijderen is niet gelukt.", ui::mrOk);
    EXPECT_FALSE(TFrUWVJobTraject::Delete(list));
    CustomerExec("DROP TRIGGER jc_fail");
    EXPECT_EQ(Count("uwvjobtraject"), 1);
    EXPECT_EQ(Count("logboek", "Source_Id = 61"), 1);
    EXPECT_EQ(Count("uwvjob_beoordeling"), 1);
    EXPECT_EQ(Count("dossier_taken", "Product = 5"), 1);
    EXPECT_EQ(Count("clienthistory"), 1);

    // Another workstation makes an invoice and takes it off the trajectory while the question
    // waits: the check inside the delete's transaction still finds it in the invoice list.
    messages->OnShow = [this](const QString& text) {
        if (text == "UWV-Jobcoaching traject Verwijderen?")
            CustomerExec("insert into factuur (FactNum, Product, Traject_Id, Client_Id) values ('25-0009/1020', 5, 61, 1)");
    };
    messages->Expect("UWV-Jobcoaching traject Verwijderen?", ui::mrYes);
    messages->Expect(ui::MessageKind::Error, TFrUWVJobTraject::InvoicedText("25-0009/1020"), ui::mrOk);
    EXPECT_FALSE(TFrUWVJobTraject::Delete(list));
    EXPECT_EQ(Count("uwvjobtraject", "Ident = 61"), 1);
    EXPECT_EQ(Count("logboek", "Source_Id = 61"), 1);
    EXPECT_EQ(Count("clienthistory"), 1);
}

// --- the list ------------------------------------------------------------------------------------

TEST_F(UwvJobTest, TheListColoursItsRowsByStateAndPeriod) {
    const QColor blue(13, 83, 134), red(255, 81, 81), green(0, 128, 0);
    struct Case {
        const char* status;
        int start, eind;
        QColor want;
    };
    // An application stays blue even with a period in the past. A decision is green during its
    // period and red after it. The period in the future shows that "ended" is blue by its status,
    // and a rejection is red.
    const Case cases[] = {
        {"Aanvraag", -100, -1, blue}, {"Begin", -10, 10, blue},    {"Beschikking", -100, -1, red},
        {"Beschikking", -10, 10, green}, {"Beeindigd", 5, 50, blue}, {"Afgewezen", -100, -50, red},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFrUWVJobTrajecten::RowColour(c.status, Today(c.start), Today(c.eind)), c.want) << c.status << c.start;

    // The list itself: the newest application first, the kind and status texts.
    Traject("Status = 1, InAanvraagDate = '2025-01-10', Traject = 1");
    // Trajectory 61 has the later application date and is inserted second; it has to come out as
    // row 0, which the texts of the two rows below confirm.
    Traject("Status = 3, InAanvraagDate = '2025-02-10'", 61);
    TFrUWVJobTrajecten list;
    list.Init();
    list.Start(kUwvJobTestClient);
    ASSERT_EQ(list.QTrajecten->RecordCount(), 2);
    EXPECT_EQ(list.TrajectGrid->CellText(0, list.TrajectGrid->ColumnOfField("strStatus")), "Beschikking");
    EXPECT_EQ(list.TrajectGrid->CellText(1, list.TrajectGrid->ColumnOfField("strTraject")), "Contract");
    EXPECT_TRUE(list.Beoordeling->isVisible());
    EXPECT_FALSE(list.FacturenOverzicht->isVisible());
    list.Stop();
}

// --- the import log ------------------------------------------------------------------------------

TEST_F(UwvJobTest, TheImportLogDeletesTheChosenRunsAndShowsTheTextsAsTheyStand) {
    // Run 1 gets 20 March and run 10 gets 11 March, so a higher Ident is an older run. The
    // messages hold tags and an entity, to show that the form displays them literally and does not
    // render them.
    for (int i = 1; i <= 10; ++i)
        CustomerExec(QString("insert into uwvjob_importlog (Ident, `Date`, `Time`, LogStr, LogMess) values (%1, '2025-03-%2',"
                             " '08:00', 'Run %1', '<b>vet</b> &amp; <img src=\"x\"> run %1')")
                         .arg(i)
                         .arg(21 - i, 2, 10, QChar('0')));
    // Two runs of one day: the later first.
    CustomerExec("update uwvjob_importlog set `Date` = '2025-03-20', `Time` = '17:30' where Ident = 2");
    TFUWVJob_Log log;
    log.OpenLog();
    ASSERT_EQ(log.QLog->RecordCount(), 10);
    EXPECT_EQ(log.QLog->FieldByName("Ident").AsInteger(), 2);
    EXPECT_EQ(log.MLogMess->toPlainText(), "<b>vet</b> &amp; <img src=\"x\"> run 2");
    EXPECT_EQ(log.ELogStr->text(), "Run 2");
    EXPECT_TRUE(log.ELogStr->isReadOnly());

    // The last three rows selected and deleted: the cursor on the new last row.
    log.QLog->SetRecNo(8);
    auto* sel = log.LogGrid->selectionModel();
    for (int r = 7; r < 10; ++r)
        sel->select(log.LogGrid->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    messages->Expect("Rapport verwijderen?", ui::mrYes);
    log.RapportVerwijderenClick();
    EXPECT_EQ(Count("uwvjob_importlog"), 7);
    EXPECT_EQ(Count("uwvjob_importlog", "Ident in (8, 9, 10)"), 0);
    EXPECT_EQ(log.QLog->RecordCount(), 7);
    // Record 8 no longer exists after the deletion, so the cursor moves to the new last record,
    // which is run 7. The steps below work on that run.
    EXPECT_EQ(log.QLog->RecNo(), 7);
    EXPECT_EQ(log.QLog->FieldByName("Ident").AsInteger(), 7);

    // One row: the current one; declining deletes nothing.
    messages->Expect("Rapport verwijderen?", ui::mrNo);
    log.RapportVerwijderenClick();
    EXPECT_EQ(Count("uwvjob_importlog"), 7);

    // A report corrected in place is stored; an empty log asks nothing.
    log.QLog->Edit();
    log.QLog->FieldByName("LogMess").SetAsString("Gecorrigeerd");
    log.QLog->Post();
    EXPECT_EQ(CustomerValue("select LogMess from uwvjob_importlog where Ident = 7"), "Gecorrigeerd");
    CustomerExec("delete from uwvjob_importlog");
    log.OpenLog();
    log.RapportVerwijderenClick();
    EXPECT_EQ(messages->Pending(), 0);
}

}  // namespace
