// The UBL writer on the database: what it reads for each kind of invoice, the refusal of an
// e-invoice the receiver would reject (nothing written, the user told what is missing), and a
// file that cannot be written (nothing left, the user told, the log written).
#include "invoicing/ubl_fact.h"

#include "core/data/settings.h"
#include "core/procs/progress.h"
#include "core/tests/core_db_fixture.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UblFactDbTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        CustomerExec(
            "delete from factuur; delete from factreg; delete from opdrachtgevers; delete from uwvjobtraject;"
            "insert into opdrachtgevers (Ident, Naam, OIN, VAT) values (40, 'Gemeente Oost', '12345678', 'NL001B01'),"
            " (41, 'UWV', '00000001003214345000', 'NL002B01');"
            "insert into uwvjobtraject (Ident, Factuur1Nr, UWVProdCode, Factuur2Nr, EindProdCode) values"
            " (7, '25-0050', 'JC1', '25-0051', 'JC2');"
            "insert into factuur (Ident, FactType, Opdr_Id, Product, Traject_Id, Debit_Id, FactNum, FactDate, Naam, Adres,"
            " Postcode, Woonplaats, OrderNr, `BTW%`) values"
            " (501, 0, 40, 99, 0, 0, '25-0007/D1020', '2025-03-14', 'Gemeente Oost', 'Markt 1', '4901 AA', 'Oosterhout', 'PO-1', 21),"
            " (502, 1, 40, 99, 0, 0, '25-0008', '2025-03-14', 'P. Jansen', 'Dorpsweg 2', '1234 AB', 'Dorp', 'PO-2', 21),"
            " (503, 0, 41, 5, 7, 0, '25-0051', '2025-03-14', 'UWV', 'Postbus 58285', '1040 HG', 'Amsterdam', 'PO-3', 21),"
            " (504, 0, 40, 99, 0, 501, 'C25-0009', '2025-03-31', 'Gemeente Oost', 'Markt 1', '4901 AA', 'Oosterhout', 'PO-1', 21);"
            "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values (501, 1, 7.3333, 33.33, 'Begeleiding'),"
            " (501, 2, 1, 20.50, 'Reiskosten'), (502, 1, 1, 10, 'a'), (503, 1, 1, 1250, 'b'), (504, 1, 1, -100, 'c');"
            "insert into syspar (Ident, SysLogLevel) values (1, 1) on duplicate key update SysLogLevel = 1;"
            "update syspar set BdrNaam = 'Zorg BV', KvKNummer = '87654321', VAT = 'NL123B01', BdrAdres = 'Kerkstraat 5',"
            " BdrPostAdres = '', BdrPlaats = 'Utrecht', BdrPC = '3511 AB', BdrBankRek = 'NL91ABNA0417164300'");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        FSettings->Init();
    }
    void TearDown() override {
        delete FUBLFact;
        FUBLFact = nullptr;
        CoreDbTest::TearDown();
    }
};

TEST_F(UblFactDbTest, ReadsEachKindOfInvoice) {
    struct LoadCase {
        int id;
        QString oin, custVat, prodCode, debit;
        bool credit;
    };
    const LoadCase cases[] = {
        {501, "12345678", "NL001B01", "", "", false},
        // Opdr_Id 40 names a client here: commissioner 40's numbers are not the customer's.
        {502, "", "", "", "", false},
        {503, "00000001003214345000", "NL002B01", "JC2", "", false},
        {504, "12345678", "NL001B01", "", "25-0007/D1020", true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.id);
        UblInvoice f;
        ASSERT_TRUE(TFUBLFact::Load(c.id, f));
        EXPECT_EQ(f.OIN, c.oin);
        EXPECT_EQ(f.CustVAT, c.custVat);
        EXPECT_EQ(f.ProdCode, c.prodCode);
        EXPECT_EQ(f.DebitNum, c.debit);
        EXPECT_EQ(f.IsCredit(), c.credit);
        EXPECT_EQ(f.KvK, "87654321");
    }
    UblInvoice f;
    EXPECT_FALSE(TFUBLFact::Load(999, f));
    // The totals of the invoice itself: 7:20 at 33,33 = 244,42 and 20,50; VAT 55,63.
    ASSERT_TRUE(TFUBLFact::Load(501, f));
    EXPECT_EQ(TFUBLFact::Num(f.BedragEx()), "264.92");
    EXPECT_EQ(TFUBLFact::Num(f.Vat()), "55.63");
}

TEST_F(UblFactDbTest, WritesIntoTheFolderAndRefusesCleanly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Complete: no question, the file in the folder under its cleaned name.
    const QString path = TFUBLFact::Instance()->SaveUBLFile(501, dir.path());
    EXPECT_EQ(path, QDir(dir.path()).filePath("Factuur(UBL)_25-0007 D1020_Gemeente Oost_14-03-2025.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.contains("<cbc:PayableAmount currencyID=\"EUR\">320.55</cbc:PayableAmount>"));
    EXPECT_TRUE(xml.contains("<cbc:InvoicedQuantity unitCode=\"ZZ\">7.3333</cbc:InvoicedQuantity>"));

    // A client with a personal budget has no KvK or OIN number: no e-invoice of his is valid,
    // so none is made, in every way of making one, and the user is told what is missing.
    const QString refusal = TFUBLFact::Refusal({"KvK- of OIN-nummer van de ontvanger (alleen een opdrachtgever heeft er een)"});
    messages->Expect(ui::MessageKind::Warning, refusal, ui::mrOk);
    EXPECT_EQ(TFUBLFact::Instance()->SaveUBLFile(502, dir.path()), QString());
    messages->Expect(ui::MessageKind::Warning, refusal, ui::mrOk);
    EXPECT_EQ(TFUBLFact::Instance()->GenereerFile(502), QString());
    bool asked = false;
    TFUBLFact::Instance()->SaveDialog = [&asked](const QString&) {
        asked = true;
        return QString();
    };
    messages->Expect(ui::MessageKind::Warning, refusal, ui::mrOk);
    EXPECT_FALSE(TFUBLFact::Instance()->Genereer(502));
    EXPECT_FALSE(asked) << "no file is offered to be saved";
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // A commissioner without OIN or KvK number is named; once filled in the file is made.
    CustomerExec("update opdrachtgevers set OIN = '' where Ident = 40");
    messages->Expect(ui::MessageKind::Warning, TFUBLFact::Refusal({"Opdrachtgever-OIN- of KvK-nummer"}), ui::mrOk);
    EXPECT_EQ(TFUBLFact::Instance()->SaveUBLFile(501, dir.path()), QString());
    CustomerExec("update opdrachtgevers set OIN = '12345678' where Ident = 40");

    // A folder that cannot be written: nothing there, the user told, the log written.
    messages->AnswerAll(ui::mrOk);
    const QString missingDir = dir.filePath("gone/deeper");
    EXPECT_EQ(TFUBLFact::Instance()->SaveUBLFile(501, missingDir), QString());
    EXPECT_FALSE(QDir(missingDir).exists());
    ASSERT_FALSE(messages->Shown().isEmpty());
    EXPECT_TRUE(messages->Shown().last().text.startsWith("De UBL-factuur is niet aangemaakt.")) << messages->Shown().last().text.toStdString();
    EXPECT_TRUE(Logged("1|<TFUBLFact.GenereerPDF>: ")) << LogRows().join(QChar(10)).toStdString();

    // Through the save dialog: the chosen name gets ".xml"; a cancel writes and shows nothing.
    messages->Clear();
    TFUBLFact::Instance()->SaveDialog = [&dir](const QString& proposed) {
        EXPECT_EQ(proposed, "Factuur 25-0007 D1020.xml");
        return dir.filePath("gekozen");
    };
    EXPECT_TRUE(TFUBLFact::Instance()->Genereer(501));
    EXPECT_TRUE(QFile::exists(dir.filePath("gekozen.xml")));
    ASSERT_EQ(messages->Shown().size(), 1);
    EXPECT_EQ(messages->Shown().first().text,
              "Het volgende bestand is aangemaakt en opgeslagen: " + QDir::toNativeSeparators(dir.filePath("gekozen.xml")));
    messages->Clear();
    TFUBLFact::Instance()->SaveDialog = [](const QString&) { return QString(); };
    EXPECT_FALSE(TFUBLFact::Instance()->Genereer(501));
    EXPECT_TRUE(messages->Shown().isEmpty());
}

// The progress window drops input to every other window while it runs: once the program has one
// (a UWV report or a declaration run made it), the refusal, the save dialog and a write error
// come only after it stopped, or the user could not answer them.
TEST_F(UblFactDbTest, TheProgressStopsBeforeTheUserIsAsked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FProgress = new TFProgress;
    QStringList askedWhileBusy;
    messages->AnswerAll(ui::mrOk);
    messages->OnShow = [&askedWhileBusy](const QString& text) {
        if (ui::Progress::Busy()) askedWhileBusy << text;
    };
    struct Case {
        const char* what;
        int invoice;
        QString chosen;  // what the save dialog gives
        int told;        // messages shown
    };
    const Case cases[] = {
        {"refused", 502, QString(), 1},
        {"save dialog cancelled", 501, QString(), 0},
        {"folder that cannot be written", 501, dir.filePath("gone/deeper/f"), 1},
        {"written", 501, dir.filePath("f"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages->Clear();
        askedWhileBusy.clear();
        TFUBLFact::Instance()->SaveDialog = [&askedWhileBusy, &c](const QString& proposed) {
            if (ui::Progress::Busy()) askedWhileBusy << proposed;
            return c.chosen;
        };
        TFUBLFact::Instance()->Genereer(c.invoice);
        EXPECT_TRUE(askedWhileBusy.isEmpty()) << askedWhileBusy.join("\n").toStdString();
        EXPECT_EQ(messages->Shown().size(), c.told);
        EXPECT_FALSE(ui::Progress::Busy());
    }
    messages->OnShow = nullptr;
    delete FProgress;
    FProgress = nullptr;
}

}  // namespace
