// The invoice print on MariaDB through the report's text dump: what each kind of invoice shows,
// the amounts in cents, the page label, and the PDF files (read back with pdftotext).
#include "invoicing/fact_rep.h"

#include "core/data/icons.h"
#include "core/data/settings.h"
#include "core/tests/core_db_fixture.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/test_env.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A picture large enough to count as one (short columns are empty).
QString FactRepTestPng() {
    QImage img(120, 40, QImage::Format_RGB32);
    QRandomGenerator gen(7);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(gen.bounded(256), gen.bounded(256), gen.bounded(256)));
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return QString::fromLatin1(b.data().toHex());
}

class FactRepTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        const QString png = FactRepTestPng();
        QString lines;
        for (int i = 1; i <= 70; ++i)
            lines += QStringLiteral(", (806, %1, 1, 2.50, 'Regel %1')").arg(i);
        CustomerExec(
            "delete from factuur; delete from factreg; delete from opdrachtgevers; delete from medewerkersign;"
            "insert into opdrachtgevers (Ident, Naam, Active, DebNr) values (40, 'Gemeente Oost', 1, 4711);"
            "insert into medewerkersign (Medw_Id, HandTekening) values (3, X'" + png + "');"
            "insert into factuur (Ident, FactType, Opdr_Id, Product, FactNum, FactDate, Naam, Contact, Adres, Postcode,"
            " Woonplaats, Omschrijving, MFact, MNote, `BTW%`, Signed, SignedBy, Sign) values"
            " (801, 0, 40, 0, '25-0801', '2025-03-31', 'Gemeente Oost', 'Afd. Zorg', 'Markt 1', '4901 AA', 'Oosterhout',"
            "  'WMO maart', 'Begeleiding', 'Betaling binnen 30 dagen', 21, 0, '', null),"
            " (802, 1, 77, 1, '25-0802', '2025-03-31', 'P. Jansen', '', 'Dorpsweg 2', '1234 AB', 'Dorp', 'Contract',"
            "  '', '', 21, 1, 'P. Jansen', X'" + png + "'),"
            " (803, 1, 77, 1, '25-0803', '2025-03-31', 'P. Jansen', '', 'Dorpsweg 2', '1234 AB', 'Dorp', 'Contract',"
            "  '', '', 21, 0, '', null),"
            " (804, 0, 40, 4, '25-0804', '2025-03-31', 'Gemeente Oost', '', 'Markt 1', '4901 AA', 'Oosterhout', 'Project',"
            "  '', '', 21, 0, '', null),"
            " (805, 0, 40, 99, '25-0805', '2025-02-28', 'A/B\\\\C:..D', '', '', '', '', 'Los', '', '', 21, 0, '', null),"
            " (806, 0, 40, 99, '25-0806', '2025-02-28', 'Gemeente Oost', '', '', '', '', 'Lang', '', '', 21, 0, '', null),"
            " (807, 0, 40, 4, '25-0807', '2025-03-31', 'Gemeente Oost', '', 'Markt 1', '4901 AA', 'Oosterhout', 'Uren',"
            "  '', '', 21, 0, '', null);"
            "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values"
            " (801, 1, 7.3333, 33.33, 'Begeleiding'), (802, 1, 1.005, 10, 'Contracturen'), (803, 1, 1.005, 10, 'Contracturen'),"
            " (804, 1, 2, 45, 'Projectuur'), (805, 1, 1, 100, 'Los'),"
            // Minutes: 0:47 and 2:13 at 61,37, 7:20 at 60,00.
            " (807, 1, 0.7833, 61.37, 'Uren 0:47'), (807, 2, 2.2167, 61.37, 'Uren 2:13'), (807, 3, 7.3333, 60, 'Uren 7:20')" +
            lines + ";"
            "update syspar set BdrNaam = 'Zorg BV', SignatureId = 3, FactLogo = 0, SysLogLevel = 1");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        FSettings->Init();
        fact = std::make_unique<db::Query>(&FData->DBConnection);
        reg = std::make_unique<db::Query>(&FData->DBConnection);
        reg->SetMasterSource(fact.get(), "Ident", "Fact_Id");
    }
    void TearDown() override {
        reg.reset();
        fact.reset();
        CoreDbTest::TearDown();
    }
    void Open(int id) {
        ASSERT_TRUE(FData->SetSQL(*fact, "select * from factuur where Ident = :Id", {{"Id", id}}));
        ASSERT_TRUE(FData->SetSQL(*reg, "select * from factreg where Fact_Id = :Fact_Id order by VlgNr"));
    }
    std::shared_ptr<const report::PageModel> Generate(TFFactRep& rep, bool spec) {
        rep.Prepare(*fact, *reg, spec);
        return rep.QuickRep1().Generate();
    }
    static bool HasBoldText(const report::PageModel& m, const QString& text) {
        for (const report::Page& p : m.pages)
            for (const report::Primitive& item : p.items)
                if (const auto* t = std::get_if<report::TextRun>(&item); t && t->text == text) return m.fonts[t->font].bold;
        return false;
    }
    std::unique_ptr<db::Query> fact, reg;
};

// Each kind of invoice shows its parts: the WMO invoice no quantity and price, the contract
// invoice the client's approval (with the signature once signed), the project invoice the
// organisation's signature and bold lines; the quantity is printed as it is priced (1,005 and
// 0,7833 with four decimals), so every line reads as quantity times price, minutes priced once.
TEST_F(FactRepTest, EachKindOfInvoicePrintsItsParts) {
    struct Case {
        int id;
        QStringList present, absent;
        int images;  // signature pictures (the logo is off)
        QString boldLine;
    };
    const Case cases[] = {
        {801,
         {"Gemeente Oost", "t.a.v. Afd. Zorg", "F A C T U U R", "Klantnummer: | 4711", "Begeleiding | € | 244,42",
          "21,0% BTW | € | 51,33", "Totaal | € | 295,75", "Betaling binnen 30 dagen"},
         {"Aantal", "Prijs", "7,3333", "Ondertekening", "Akkoord"},
         0, {}},
        {802,
         {"Contracturen | 1,0050 | € | 10,00 | € | 10,05", "Totaal excl. | € | 10,05", "Totaal | € | 12,16",
          "Akkoord cliënt: P. Jansen", "Ondertekening Zorg BV:"},
         {"Klantnummer", "t.a.v."},
         2, {}},
        {803, {"Akkoord cliënt:", "Ondertekening Zorg BV:"}, {"Akkoord cliënt: P. Jansen"}, 1, {}},
        {804, {"Ondertekening Zorg BV:", "Projectuur | 2,00 | € | 45,00 | € | 90,00"}, {"Akkoord", "Klantnummer"}, 1,
         "Projectuur"},
        {807,
         {"Uren 0:47 | 0,7833 | € | 61,37 | € | 48,07", "Uren 2:13 | 2,2167 | € | 61,37 | € | 136,04",
          "Uren 7:20 | 7,3333 | € | 60,00 | € | 440,00", "Totaal excl. | € | 624,11", "Totaal | € | 755,17"},
         {"47,87", "136,24", "439,80"},
         1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(Open(c.id));
        TFFactRep rep;
        const auto model = Generate(rep, false);
        const QString dump = model->TextDump();
        for (const QString& p : c.present) EXPECT_TRUE(dump.contains(p)) << p.toStdString() << "\n" << dump.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(dump.contains(a)) << a.toStdString() << "\n" << dump.toStdString();
        EXPECT_EQ(dump.count("[image]"), c.images) << dump.toStdString();
        if (!c.boldLine.isEmpty()) {
            EXPECT_TRUE(HasBoldText(*model, c.boldLine));
        }
        EXPECT_FALSE(HasBoldText(*model, "Contracturen"));
    }
}

// Without a letterhead picture the page head names the sender from the settings (the postal
// address before the visiting one), on the first page only; the due date is a month on (the
// last of April from the last of March); a debtor without a number gets no "Klantnummer: 0".
// A letterhead picture is the sender: then only the picture.
TEST_F(FactRepTest, TheHeadNamesTheSenderUnlessThereIsALetterhead) {
    CustomerExec(
        "update syspar set BdrAdres = 'Kerkstraat 7', BdrPostAdres = 'Postbus 12', BdrPc = '4900 AB',"
        " BdrPlaats = 'Oosterhout', KvKNummer = '12345678', VAT = 'NL001234567B01', BdrBankRek = 'NL91ABNA0417164300';"
        "insert into opdrachtgevers (Ident, Naam, Active, DebNr) values (41, 'Gemeente West', 1, 0);"
        "insert into factuur (Ident, FactType, Opdr_Id, Product, FactNum, FactDate, Naam, Adres, Postcode, Woonplaats,"
        " Omschrijving, `BTW%`, Signed) values"
        " (808, 0, 41, 0, '25-0808', '2025-01-31', 'Gemeente West', 'Plein 3', '4902 BB', 'Oosterhout', 'WMO', 21, 0);"
        "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values (808, 1, 1, 10, 'Begeleiding')");
    FSettings->Init();
    const QStringList sender = {"Zorg BV", "Postbus 12", "4900 AB  Oosterhout", "KvK: 12345678",
                                "BTW-id: NL001234567B01", "IBAN: NL91ABNA0417164300"};
    struct Case {
        int id;
        QStringList present, absent;
    } cases[] = {
        {801, {"Vervaldatum: | 30-04-2025", "Klantnummer: | 4711"}, {"Kerkstraat"}},
        // 31 January: the due date is the last of February.
        {808, {"Vervaldatum: | 28-02-2025"}, {"Klantnummer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(Open(c.id));
        TFFactRep rep;
        const auto model = Generate(rep, false);
        const QString dump = model->TextDump();
        const QString first = model->PageLines(0).join('\n');
        for (const QString& p : sender + c.present) EXPECT_TRUE(first.contains(p)) << p.toStdString() << "\n" << dump.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(dump.contains(a)) << a.toStdString() << "\n" << dump.toStdString();
    }
    // A long invoice: the sender on the first page, the page label on the others.
    ASSERT_NO_FATAL_FAILURE(Open(806));
    {
        TFFactRep rep;
        const auto model = Generate(rep, false);
        ASSERT_GE(model->PageCount(), 2);
        EXPECT_TRUE(model->PageLines(0).join('\n').contains("KvK: 12345678"));
        EXPECT_FALSE(model->PageLines(1).join('\n').contains("KvK: 12345678"));
    }
    // With the letterhead the head is as before: the picture, no sender lines, the due date still.
    QImage logo(300, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    FIcons = new TFIcons;
    FIcons->Img_FrontPageLogo = QPixmap::fromImage(logo);
    CustomerExec("update syspar set FactLogo = 1");
    FSettings->Init();
    ASSERT_NO_FATAL_FAILURE(Open(801));
    TFFactRep rep;
    const QString dump = Generate(rep, false)->TextDump();
    delete FIcons;
    FIcons = nullptr;
    EXPECT_EQ(dump.count("[image]"), 1) << dump.toStdString();
    for (const QString& gone : sender.mid(1)) EXPECT_FALSE(dump.contains(gone)) << gone.toStdString();
    EXPECT_TRUE(dump.contains("Vervaldatum: | 30-04-2025"));
}

// The specification has the lines and totals but neither the head nor the footnote nor any
// signature; the invoice printed after it has them again (the same form twice).
TEST_F(FactRepTest, TheSpecificationLeavesOutHeadNoteAndSignatures) {
    ASSERT_NO_FATAL_FAILURE(Open(802));
    TFFactRep rep;
    const QString spec = Generate(rep, true)->TextDump();
    EXPECT_TRUE(spec.contains("Contracturen | 1,0050 | € | 10,00 | € | 10,05")) << spec.toStdString();
    EXPECT_TRUE(spec.contains("Totaal | € | 12,16"));
    for (const char* gone : {"F A C T U U R", "Factuurnummer:", "Akkoord", "Ondertekening", "[image]"})
        EXPECT_FALSE(spec.contains(gone)) << gone;
    const QString invoice = Generate(rep, false)->TextDump();
    EXPECT_TRUE(invoice.contains("F A C T U U R"));
    EXPECT_TRUE(invoice.contains("Akkoord cliënt: P. Jansen"));
}

// A long invoice numbers its pages from the second on; the totals follow all its lines.
TEST_F(FactRepTest, ThePageLabelStartsOnPageTwo) {
    ASSERT_NO_FATAL_FAILURE(Open(806));
    TFFactRep rep;
    const auto model = Generate(rep, false);
    ASSERT_GE(model->PageCount(), 2);
    EXPECT_FALSE(model->PageLines(0).join('\n').contains("Blz.:"));
    for (int p = 1; p < model->PageCount(); ++p)
        EXPECT_TRUE(model->PageLines(p).join('\n').contains(QStringLiteral("Blz.: | %1").arg(p + 1))) << p;
    EXPECT_TRUE(model->TextDump().contains("Totaal excl. | € | 175,00"));
}

// The PDF lies in the chosen folder under a cleaned name, whatever the recipient's name holds,
// and reads as the printed invoice; a folder that is not there gives no file and is logged.
TEST_F(FactRepTest, ThePdfStaysInItsFolderAndReadsAsTheInvoice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(Open(805));
    TFFactRep rep;
    const QString path = rep.SaveFactPDFDir(*fact, *reg, dir.path());
    EXPECT_EQ(path, QDir(dir.path()).filePath("Factuur_25-0805_A_B_C___D_28-02-2025.pdf"));
    ASSERT_TRUE(QFileInfo::exists(path));
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.remove(u' ').contains("FACTUUR")) << text.toStdString();
    EXPECT_TRUE(text.contains("25-0805"));
    EXPECT_TRUE(text.contains("121,00"));

    const QString spec = rep.SaveSpecPDF(*fact, *reg);
    EXPECT_TRUE(QFileInfo(spec).fileName() == "Specificatie_25-0805_A_B_C___D_28-02-2025.pdf") << spec.toStdString();
    EXPECT_TRUE(QFileInfo::exists(spec));

    EXPECT_EQ(rep.SaveFactPDFDir(*fact, *reg, dir.filePath("weg")), QString());
    EXPECT_TRUE(Logged("1|<TFFactRep.SaveFactPDFDir>: "));
}

// The preview shows the invoice; an invoice that cannot be printed shows nothing and says so.
TEST_F(FactRepTest, ThePreviewShowsTheInvoiceOrTellsItCannot) {
    ASSERT_NO_FATAL_FAILURE(Open(801));
    QString shown;
    {
        ui::ModalDriver d;
        d.ExpectForm<report::PreviewForm>([&](report::PreviewForm& p) {
            shown = p.Model().TextDump();
            p.SetModalResult(ui::mrCancel);
        });
        TFFactRep rep;
        rep.Print(*fact, *reg);
    }
    EXPECT_TRUE(shown.contains("Factuurnummer: | 25-0801")) << shown.toStdString();
    // No invoice row: the query is open and empty, not failed.
    ASSERT_FALSE(FData->SetSQL(*fact, "select * from factuur where Ident = 0"));
    ASSERT_TRUE(fact->Active());
    ASSERT_TRUE(fact->IsEmpty());
    messages->Expect(TFFactRep::kNotPrinted, ui::mrOk);
    TFFactRep rep;
    rep.Print(*fact, *reg);
    EXPECT_EQ(messages->Pending(), 0);
}

}  // namespace
