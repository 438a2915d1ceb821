// Tests of the declaration answer 325 on MariaDB with the answer filed on the loopback sshd:
// accepted answers and the awarded-total tolerance, rejected lines with their hours, a
// rejected credit line, the whole message rejected, answers that must change nothing, and a
// run over several files whose report names only the last file's lines.
#include "declarations/tests/decl_fixture.h"

#include "messaging/writer/tests/wmo_structure.h"

#include "platform/ui/scripted_messages.h"
#include "tests/support/test_files.h"

#include "core/data/install_settings.h"
#include "platform/db/transaction.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Declaration 7 (sent as "42_7"): line 31 of client 1 with two registrations, line 32 of
// client 2, credit line 33 of client 1 that cancels line 20 (February, two open registrations).
// Declaration 8 (sent as "43_8") with line 41.
constexpr char kDeclarations[] =
    "update syspar set BdrNaam = 'Zorg Test BV';"
    "insert into ondersteuning (Ident, Product, ReisTijdDeclareren, IndirecteTijdDecl) values (50, 0, 0, 0);"
    "insert into indhistory (Ident, Client_Id, ZinPGB, Opdr_Id, Eh, Frequentie, BeginDate, EndDate) values "
    "(100, 1, 0, 3, 1, 2, '2025-01-01', '2025-12-31');"
    "insert into wmo (Ident, Opdr_Id, Volwassen, Year, Period, VanDatum, TotDatum, Status, BerichtId) values "
    "(7, 3, 1, 2025, 3, '2025-03-01', '2025-03-31 23:59:59.999', 1, '42_7'),"
    "(8, 3, 1, 2025, 4, '2025-04-01', '2025-04-30 23:59:59.999', 1, '43_8');"
    "insert into wmoreg (Ident, WMO_Id, Client_Id, BSN, AchterNaam, Voorletters, Ind_Id, O_Ident, Eenheid, ProdAantal, "
    "FactuurBedrag, Crediet, RefNrCredit, BeginDate, EndDate) values "
    "(31, 7, 1, '12345672', 'Muller', 'JP', 100, 50, 1, 4, 200, 0, '', '2025-03-01', '2025-03-31'),"
    "(32, 7, 2, '123456782', 'Berg', 'AB', 100, 50, 1, 3, 150, 0, '', '2025-03-01', '2025-03-31'),"
    "(33, 7, 1, '12345672', 'Muller', 'JP', 100, 50, 1, 2, -100, 2, '5_20', '2025-02-01', '2025-02-28'),"
    "(41, 8, 1, '12345672', 'Muller', 'JP', 100, 50, 1, 1, 50, 0, '', '2025-04-01', '2025-04-30');"
    "insert into weeklogboek (Ident, Client_Id, Product, Ind_Id, Datum, DirecteUren, Gedeclareerd, Decl_Id, Declared, ToDeclare) values "
    "(1, 1, 0, 100, '2025-03-03', 2, 1, 31, 2, 2), (2, 1, 0, 100, '2025-03-10', 2, 1, 31, 2, 2),"
    "(3, 1, 0, 100, '2025-02-03', 1, 0, 0, 0, 0), (4, 1, 0, 100, '2025-02-10', 1, 0, 0, 0, 0);";

struct Line {
    const char* bsn;
    const char* ref;
    std::optional<QString> code;  // no "RetourCode" element when empty
};

struct Answer {
    QString ontvanger = "98765432";
    QString code = "0200";
    QString declaratie = "42_7";
    qint64 toegekend = 25000;  // cents, negative for credit
    QList<Line> lines;
    QString versie = "2";
};

// The text of a 325 answer as a municipality sends it.
QString Text(const Answer& a) {
    QList<decltest::AnswerLine> lines;
    for (const Line& l : a.lines) lines.append({l.bsn, l.ref, l.code});
    return decltest::Answer325("0363", a.ontvanger, a.versie, a.code, a.declaratie, 25000, a.toegekend, lines);
}

const QList<Line> kAllAwarded = {{"012345672", "7_31", "0200"}, {"012345672", "7_33", "0200"}, {"123456782", "7_32", "0200"}};

class Wmo325Test : public decltest::DeclDbTest {
protected:
    void SetUp() override {
        DeclDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec(QString("drop trigger if exists wmo325_fails;") + kDeclarations);
    }
    void TearDown() override {
        CustomerExec("drop trigger if exists wmo325_fails");
        DeclDbTest::TearDown();
    }
    static TFWMOBericht_ReadDeclRetour& Reader() { return *TFWMOBericht_ReadDeclRetour::Instance(); }
    int Read(const Answer& a, QString* report = nullptr, int* wmoId = nullptr) {
        QString r;
        int id = -1;
        const int result = Reader().ReadInBericht(Text(a), "bron.xml", r, id);
        if (report) *report = r;
        if (wmoId) *wmoId = id;
        return result;
    }
    static QString Decl(int id) {
        return CustomerValue(QString("select concat_ws('|', Status, Alert, RetourDatum > '2001-01-01') from wmo where Ident = %1").arg(id));
    }
    static QString Line(int id) {
        return CustomerValue(QString("select concat_ws('|', Error, ErrorMsg) from wmoreg where Ident = %1").arg(id));
    }
    static QString Hours() {
        return CustomerValue("select group_concat(concat(Ident, ':', Gedeclareerd, '/', Decl_Id) order by Ident) from weeklogboek");
    }
    static QString Oms(const char* code) {
        return CustomerValue(QString("select Oms from wmo_code where RetourCode = '%1'").arg(code));
    }
    static QString Invoice() {
        return CustomerValue("select concat(w.FactNum <> '', '|', (select sum(Prijs) from factreg where Fact_Id = w.Fact_Id) + 0e0) "
                             "from wmo w where w.Ident = 7");
    }
};

TEST_F(Wmo325Test, AnAcceptedAnswerMarksTheDeclarationMakesTheInvoiceAndFilesTheAnswer) {
    Answer a;
    a.code = "8001";
    a.lines = kAllAwarded;
    QString report;
    int wmoId = 0;
    // Shaped as the schema gives it.
    EXPECT_EQ(wmostructure::Check(Text(a).toUtf8(), 325).join("\n").toStdString(), "");
    EXPECT_EQ(Read(a, &report, &wmoId), 1);
    EXPECT_EQ(wmoId, 7);
    EXPECT_EQ(report, "Van declaratie 7 zijn alle declaratieregels goed gekeurd en er is een factuur gemaakt.");
    EXPECT_EQ(Decl(7), "2|0|1");
    EXPECT_EQ(Invoice(), "1|250");
    for (int id : {31, 32, 33}) EXPECT_EQ(Line(id), "0") << id;
    EXPECT_EQ(Hours(), "1:1/31,2:1/31,3:0/0,4:0/0");
    // Filed with the declaration, stored as received.
    ASSERT_EQ(Count("documenten"), 1);
    EXPECT_EQ(CustomerValue("select concat(Client_Id, '|', MasterType, '|', DocName) from documenten"),
              "7|4|Declaratie_7_Retourbericht_A-42_7.xml");
    EXPECT_EQ(CustomerValue("select RetourBericht from wmo where Ident = 7"), Text(a));
    EXPECT_TRUE(SessionFiles().isEmpty());

    // A second reading finds the declaration answered already and changes nothing.
    messages->Expect(ui::MessageKind::Information,
                     "De status van declaratie 7 moet \"Ingediend\" om het retourbericht te kunnen verwerken.", ui::mrOk);
    EXPECT_EQ(Read(a, &report), 0);
    EXPECT_EQ(report, "");
    EXPECT_EQ(Count("factuur"), 1);
    EXPECT_EQ(Count("documenten"), 1);
}

TEST_F(Wmo325Test, TheAwardedTotalMayDifferByOneEuro) {
    struct Case {
        qint64 toegekend;
        int result;
        const char* decl;
    } cases[] = {{25100, 1, "2|0|1"}, {24900, 1, "2|0|1"}, {25101, 3, "2|1|1"}, {24899, 3, "2|1|1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toegekend);
        CustomerExec("update wmo set Status = 1, Alert = 0, RetourDatum = '2000-01-01' where Ident = 7; delete from documenten;");
        Answer a;
        a.toegekend = c.toegekend;
        a.lines = kAllAwarded;
        QString report;
        EXPECT_EQ(Read(a, &report), c.result);
        EXPECT_EQ(Decl(7), c.decl);
        // Every applied answer is filed, also one whose totals differ.
        EXPECT_EQ(Count("documenten"), 1);
        EXPECT_EQ(Count("factuur"), 1);  // the earlier invoice was replaced
        if (c.result == 3) {
            EXPECT_EQ(report, QString("Declaratie 7 is ingelezen. Er is een verschil tussen het declaratiebedrag (€ 250,00) en "
                                      "het toegekendebedrag (%1)! Controleer de gegevens.")
                                  .arg(c.toegekend == 25101 ? "251,01" : "248,99"));
        }
    }
}

// Line amounts that do not divide evenly: the invoice is the sum of the lines in cents (three of
// 33,33 are 99,99; three of 10,005 are three of 10,00), held exactly, and an awarded total exactly
// 1,00 away is still within the tolerance, a cent further is not.
TEST_F(Wmo325Test, UnevenLineAmountsCompareExactlyWithTheAwardedTotal) {
    struct Case {
        const char* amount;  // of each of the three lines
        qint64 toegekend;
        int result;
        const char* invoice;
        const char* awarded;  // as the report prints it, when it differs
    } cases[] = {
        {"33.33", 9999, 1, "1|99.99", nullptr},      {"33.33", 10099, 1, "1|99.99", nullptr},
        {"33.33", 9899, 1, "1|99.99", nullptr},      {"33.33", 10100, 3, "1|99.99", "101,00"},
        {"33.33", 9898, 3, "1|99.99", "98,98"},      {"10.005", 3000, 1, "1|30", nullptr},
        {"10.005", 3100, 1, "1|30", nullptr},        {"10.005", 3101, 3, "1|30", "31,01"},
        {"10.005", 2899, 3, "1|30", "28,99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 x 3 against %2").arg(c.amount).arg(c.toegekend).toStdString());
        CustomerExec(QString("update wmo set Status = 1, Alert = 0, RetourDatum = '2000-01-01' where Ident = 7; delete from documenten;"
                             "update wmoreg set FactuurBedrag = %1, Crediet = 0, RefNrCredit = '' where WMO_Id = 7;")
                         .arg(c.amount));
        Answer a;
        a.toegekend = c.toegekend;
        a.lines = kAllAwarded;
        QString report;
        EXPECT_EQ(Read(a, &report), c.result);
        EXPECT_EQ(Invoice(), c.invoice);
        EXPECT_EQ(Reader().FactBedrag, db::Currency::FromString(QString(c.invoice).section(u'|', 1)));
        EXPECT_EQ(Reader().WMO_Mess.ToegekendBedrag, db::Currency::FromInt(c.toegekend).Div(qint64(100)));
        if (c.awarded) {
            EXPECT_EQ(report, QString("Declaratie 7 is ingelezen. Er is een verschil tussen het declaratiebedrag (€ %1) en "
                                      "het toegekendebedrag (%2)! Controleer de gegevens.")
                                  .arg(QString(c.invoice).section(u'|', 1) == "30" ? "30,00" : "99,99", c.awarded));
        }
    }
}

TEST_F(Wmo325Test, RejectedLinesGetTheirReasonAndTheirHoursBack) {
    Answer a;
    a.toegekend = -10000;  // only the credit line stands
    // References to no line of this declaration (unknown, or another declaration's) are skipped.
    a.lines = {{"012345672", "7_31", "9056"}, {"012345672", "7_33", "0200"}, {"012345672", "8_41", "9056"},
               {"123456782", "7_32", std::nullopt}, {"123456782", "7_99", "9056"}};
    QString report;
    EXPECT_EQ(Read(a, &report), 2);
    EXPECT_EQ(Line(41), "0");
    EXPECT_EQ(report, "Van declaratie 7 zijn de volgende declaratieregels afgekeurd 7/31, 7/32. Van de goedgekeurde "
                      "declaratieregels is een factuur gemaakt.");
    EXPECT_EQ(Line(31), "1|9056: " + Oms("9056"));
    EXPECT_EQ(Line(32), "1|Onbekend()");  // a line without a code is not awarded
    EXPECT_EQ(Line(33), "0");
    EXPECT_EQ(Hours(), "1:0/0,2:0/0,3:0/0,4:0/0");
    EXPECT_EQ(Invoice(), "1|-100");
    EXPECT_EQ(Decl(7), "2|1|1");
}

// A municipality's codes from the standard's whole list show the standard's text, for lines and
// for the whole message alike; the wording is the standard's own, not read back from the table.
TEST_F(Wmo325Test, ReturnCodesOfTheStandardsListShowTheirTexts) {
    const QString k0611 = "0611: Het ingediende tarief komt niet overeen met het contractuele tarief";
    const QString k9339 = "9339: ProductCategorie in de prestatie is niet gelijk aan ProductCategorie in het ToegewezenProduct.";
    const QString k9307 = "9307: Begindatum prestatie ligt niet tussen de ingangsdatum en einddatum toewijzing";
    Answer a;
    a.toegekend = 0;
    a.lines = {{"012345672", "7_31", "0611"}, {"012345672", "7_33", "9307"}, {"123456782", "7_32", "9339"}};
    EXPECT_EQ(wmostructure::Check(Text(a).toUtf8(), 325).join("\n").toStdString(), "");
    QString report;
    EXPECT_EQ(Read(a, &report), 2);
    EXPECT_EQ(Line(31), "1|" + k0611);
    EXPECT_EQ(Line(32), "1|" + k9339);
    EXPECT_EQ(Line(33), "1|" + k9307);

    CustomerExec("update wmo set Status = 1, Alert = 0 where Ident = 7; update wmoreg set Error = 0, ErrorMsg = '' "
                 "where WMO_Id = 7; delete from documenten;");
    a.code = "9339";
    a.lines = kAllAwarded;
    EXPECT_EQ(Read(a, &report), 4);
    const QString whole = QString(k9339).replace(0, 6, "9339; ");
    EXPECT_EQ(report, "Het declaratie-retour bericht bevat de volgende foutcode: " + whole + ". De declaraties zijn afgekeurd.");
    EXPECT_EQ(Line(31), "1|Het hele bericht is afgekeur met code: " + whole);
}

TEST_F(Wmo325Test, ARejectedCreditLineMarksTheCreditedHoursAgain) {
    // Line 20, which credit line 33 cancels, stands again when the credit is rejected: no longer
    // credited, so its month is not declared twice and it can be credited later.
    CustomerExec("insert into wmoreg (Ident, WMO_Id, Client_Id, BSN, Ind_Id, O_Ident, Eenheid, ProdAantal, FactuurBedrag, "
                 "Crediet, ErrorMsg, BeginDate, EndDate) values (20, 5, 1, '12345672', 100, 50, 1, 2, 100, 1, "
                 "'Credietdeclaratie 7 aangemaakt.', '2025-02-01', '2025-02-28')");
    Answer a;
    a.toegekend = 35000;
    a.lines = {{"012345672", "7_31", "0200"}, {"012345672", "7_33", "9056"}, {"123456782", "7_32", "0200"}};
    EXPECT_EQ(Read(a), 2);
    EXPECT_EQ(Line(33), "1|9056: " + Oms("9056"));
    // The February hours count for line 20 again, the line the credit would have cancelled.
    EXPECT_EQ(Hours(), "1:1/31,2:1/31,3:1/20,4:1/20");
    EXPECT_EQ(Invoice(), "1|350");
    EXPECT_EQ(CustomerValue("select concat_ws('|', Crediet, ErrorMsg) from wmoreg where Ident = 20"), "0|");
}

TEST_F(Wmo325Test, AWholeRejectedMessageRejectsEveryLine) {
    Answer a;
    a.code = "9056";
    a.lines = kAllAwarded;
    QString report;
    EXPECT_EQ(Read(a, &report), 4);
    const QString code = "9056; " + Oms("9056");
    EXPECT_EQ(report, "Het declaratie-retour bericht bevat de volgende foutcode: " + code + ". De declaraties zijn afgekeurd.");
    for (int id : {31, 32, 33}) EXPECT_EQ(Line(id), "1|Het hele bericht is afgekeur met code: " + code) << id;
    EXPECT_EQ(Decl(7), "3|0|1");
    EXPECT_EQ(Hours(), "1:0/0,2:0/0,3:1/20,4:1/20");
    EXPECT_EQ(Count("documenten"), 0);

    // A rejection of a message no declaration sent changes nothing.
    a.declaratie = "99_7";
    EXPECT_EQ(Read(a, &report), 4);
    EXPECT_EQ(report, "Het declaratie-retour bericht bevat de volgende foutcode: " + code +
                          ". Er zijn geen declaraties gevonden in orvat die afgekeurd konden worden.");
    EXPECT_EQ(Decl(8), "1|0|0");
}

// A whole-message rejection (9333) that arrives after the declaration was approved and
// invoiced is refused as a line answer would be: told, the lines, hours, invoice and status as
// they were. Approved by another workstation while the rejection is read: the reader waits for
// it and refuses too.
TEST_F(Wmo325Test, AWholeRejectionOfADeclarationNoLongerSubmittedChangesNothing) {
    Answer approved;
    approved.code = "8001";
    approved.lines = kAllAwarded;
    ASSERT_EQ(Read(approved), 1);
    const auto state = [] {
        return Decl(7) + "#" + Hours() + "#" + Line(31) + Line(32) + Line(33) + "#" + Invoice() + "#" +
               QString::number(Count("factuur"));
    };
    const QString before = state();
    EXPECT_EQ(Decl(7), "2|0|1");
    Answer whole;
    whole.code = "9333";
    const QString code = "9333; " + Oms("9333");
    messages->Expect(ui::MessageKind::Error,
                     TFWMOBericht_ReadDeclRetour::kWholeRefused.arg("bron.xml", "7", code, "Gereed"), ui::mrOk);
    QString report = "x";
    EXPECT_EQ(Read(whole, &report), 0);
    EXPECT_EQ(report, "");
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(state(), before);

    // Submitted again; another workstation approves it (uncommitted) while the rejection is read.
    CustomerExec("update wmo set Status = 1 where Ident = 7");
    auto other = std::make_unique<TFData>(TFInstallSettings::Load());
    ASSERT_TRUE(other->DataConnect(Host()));
    std::atomic<bool> done{false}, updated{false};
    std::thread approving([&] {
        db::Transaction t(other->DBConnection);
        other->WriteQuery("update wmo set Status = 2 where Ident = 7");
        updated = true;
        // The reader's look at the declaration, which waits for this one's lock.
        coretest::AwaitStatement("select Status from wmo where Ident=? for update", done);
        t.Commit();
    });
    while (!updated) std::this_thread::yield();
    messages->Expect(ui::MessageKind::Error,
                     TFWMOBericht_ReadDeclRetour::kWholeRefused.arg("bron.xml", "7", code, "Gereed"), ui::mrOk);
    EXPECT_EQ(Read(whole), 0);
    done = true;
    approving.join();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(state(), before);
}

TEST_F(Wmo325Test, AnswersThatAreNotOursChangeNothing) {
    const QString before = Decl(7) + Hours() + Line(31);
    struct Case {
        const char* what;
        Answer answer;
        QString message;
    } cases[] = {
        {"another receiver", [] { Answer a; a.ontvanger = "11111111"; a.lines = kAllAwarded; return a; }(),
         FSettings->BdrNaam() + " (98765432) is niet de juiste ontvanger voor dit bericht (bron.xml)."},
        // found through the identity the declaration stored, never through its digits
        {"an identity no declaration sent", [] { Answer a; a.declaratie = "99_7"; a.lines = kAllAwarded; return a; }(),
         "Fout opgetreden bij het inlezen van declaratie retourbericht 99_7. Deze declaratie is niet aanwezig in orvat. "},
        {"another release", [] { Answer a; a.versie = "1"; a.lines = kAllAwarded; return a; }(),
         "De versie van dit bericht is 3.1. Dit komt niet overeen met de huidige versie van de i-Stadaard (3.2)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages->Expect(ui::MessageKind::Error, c.message, ui::mrOk);
        QString report = "x";
        EXPECT_EQ(Read(c.answer, &report), 5);
        EXPECT_EQ(report, "");
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Decl(7) + Hours() + Line(31), before);
        EXPECT_EQ(Count("factuur"), 0);
        EXPECT_EQ(Count("documenten"), 0);
    }
    QString report;
    int wmoId = -1;
    EXPECT_EQ(Reader().ReadInBericht("<geen/>", "x", report, wmoId), 0);
    EXPECT_EQ(report, "Dit bericht is geen correct declaratie-retour-bericht!");
    EXPECT_EQ(wmoId, 0);
}

TEST_F(Wmo325Test, ReadingSeveralFilesReportsOnlyTheLastFilesLines) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Answer first;
    first.toegekend = 15000;
    first.lines = {{"012345672", "7_31", "9056"}, {"012345672", "7_33", "9056"}, {"123456782", "7_32", "0200"}};
    Answer second;
    second.declaratie = "43_8";
    second.toegekend = 0;
    second.lines = {{"012345672", "8_41", "9056"}};
    testsupport::WriteFile(dir.filePath("a.xml"), Text(first).toUtf8());
    testsupport::WriteFile(dir.filePath("b.xml"), Text(second).toUtf8());
    testsupport::WriteFile(dir.filePath("c.xml"), QByteArray("<x><Header><BerichtCode>418</BerichtCode></Header></x>"));
    Reader().ChooseFiles = [&] { return QStringList{dir.filePath("a.xml"), dir.filePath("b.xml"), dir.filePath("c.xml")}; };
    messages->Expect(ui::MessageKind::Error, "Dit bericht is geen declaratie retourbericht!", ui::mrOk);
    messages->Expect(ui::MessageKind::Warning,
                     "Van declaratie 8 zijn de volgende declaratieregels afgekeurd 8/41. Van de goedgekeurde "
                     "declaratieregels is een factuur gemaakt.",
                     ui::mrOk);
    EXPECT_EQ(Reader().ReadIn(), 2);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Line(31).left(2), "1|");
    EXPECT_EQ(Line(41).left(2), "1|");
    EXPECT_EQ(Decl(7), "2|1|1");
    EXPECT_EQ(Decl(8), "2|1|1");
    // Declaration 8 has nothing left to invoice; declaration 7 its one awarded line.
    EXPECT_EQ(CustomerValue("select concat(FactNum, '|', Fact_Id) from wmo where Ident = 8"), "|0");
    EXPECT_EQ(Invoice(), "1|150");
    EXPECT_EQ(Count("documenten"), 2);
}

}  // namespace

namespace {

// A refused write anywhere in an answer read from a file: nothing of it stays (no rejected line,
// no hours given back, no status, invoice or document), the user is told, and once the fault is
// gone the same file applies whole, once.
TEST_F(Wmo325Test, AnAnswerFromAFileWhoseWriteIsRefusedChangesNothingAndAppliesWholeLater) {
    const char* const faults[][2] = {
        {"the invoice line",
         "create trigger wmo325_fails before insert on factreg for each row "
         "signal sqlstate '45000' set message_text = 'geweigerd'"},
        {"the status",
         "create trigger wmo325_fails before update on wmo for each row begin "
         "if new.Status = 2 then signal sqlstate '45000' set message_text = 'geweigerd'; end if; end"},
        {"the mark of the rejected line",
         "create trigger wmo325_fails before update on wmoreg for each row begin "
         "if new.Error = 1 then signal sqlstate '45000' set message_text = 'geweigerd'; end if; end"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Answer a;
    a.toegekend = 5000;
    a.lines = {{"012345672", "7_31", "9056"}, {"012345672", "7_33", "0200"}, {"123456782", "7_32", "0200"}};
    testsupport::WriteFile(dir.filePath("a.xml"), Text(a).toUtf8());
    Reader().ChooseFiles = [&] { return QStringList{dir.filePath("a.xml")}; };
    const QString before = Decl(7) + Hours() + Line(31);
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault[0]);
        CustomerExec(QString("drop trigger if exists wmo325_fails; ") + fault[1]);
        messages->Expect(ui::MessageKind::Error,
                         "Het declaratie-retourbericht (a.xml) kon niet verwerkt worden. Er is niets gewijzigd; lees het "
                         "bericht opnieuw in als de oorzaak verholpen is.",
                         ui::mrOk);
        EXPECT_EQ(Reader().ReadIn(), 0);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Decl(7) + Hours() + Line(31), before);
        EXPECT_EQ(Count("factuur"), 0);
        EXPECT_EQ(Count("factreg"), 0);
        EXPECT_EQ(Count("documenten"), 0);
        EXPECT_EQ(ServerFiles(), QStringList{});
        // The connection is back on autocommit, outside any transaction.
        EXPECT_FALSE(FData->DBConnection.InTransaction());
    }
    CustomerExec("drop trigger wmo325_fails");
    messages->Expect(ui::MessageKind::Warning,
                     "Van declaratie 7 zijn de volgende declaratieregels afgekeurd 7/31. Van de goedgekeurde "
                     "declaratieregels is een factuur gemaakt.",
                     ui::mrOk);
    EXPECT_EQ(Reader().ReadIn(), 2);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Decl(7), "2|1|1");
    EXPECT_EQ(Line(31), "1|9056: " + Oms("9056"));
    EXPECT_EQ(Hours(), "1:0/0,2:0/0,3:0/0,4:0/0");
    EXPECT_EQ(Invoice(), "1|50");
    EXPECT_EQ(Count("documenten"), 1);
}

}  // namespace
