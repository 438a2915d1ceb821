// Tests of the declaration message 323 on MariaDB and the loopback sshd: the message bodies
// against golden files, the header, the filing with the declaration and its stored identity,
// the folder variant, and the declarations that must not become a message.
#include "messaging/writer/tests/writer_fixture.h"

#include "messaging/writer/tests/wmo_structure.h"
#include "messaging/writer/wmo323.h"
#include "messaging/obj_wmo.h"
#include "platform/ui/scripted_messages.h"
#include "platform/xml/xml.h"
#include "tests/support/test_files.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// Declaration 123: adults, commissioner 3 (municipality "363"), March 2025. Declaration 124:
// youth, commissioner 4, only credit lines. Client 5 has a BSN that fails the eleven-test.
constexpr char kDeclarations[] =
    "insert into clienten (Ident, AchterNaam, AchterNaamTV, Voorletters, Roepnaam, BSN, GebDatum, Active) values "
    "(5, 'Fout', '', 'F.', 'Frits', '123456789', '1970-01-01', 1);"
    "insert into wmo (Ident, Opdr_Id, Volwassen, Year, Period, Month, VanDatum, TotDatum, Status) values "
    "(123, 3, 1, 2025, 3, 1, '2025-03-01', '2025-03-31 23:59:59.999', 0),"
    "(124, 4, 0, 2025, 4, 1, '2025-04-01', '2025-04-30 23:59:59.999', 0);"
    "insert into wmoreg (Ident, WMO_Id, Client_Id, BSN, AchterNaam, Voorletters, ToewijzingNummer, ProdCat, ProdCode, "
    "BeginDate, EndDate, Eenheid, TijdsEenheidCode, ProdAantal, Tarief, FactuurBedrag, Crediet, RefNrCredit, Error) values "
    // client 1, hours
    "(1, 123, 1, '12345672', 'Muller', 'JP', '100', '02', '02A01', '2025-03-01', '2025-03-31', 1, '04', 10, 55.5, 555, 0, '', 0),"
    // client 2, a zero line, then a euro line with a one-digit category
    "(2, 123, 2, '123456782', 'Berg', 'AB', '200', '03', '03B02', '2025-03-01', '2025-03-15', 1, '04', 0, 40, 0, 0, '', 0),"
    "(3, 123, 2, '123456782', 'Berg', 'AB', '201', '3', '03C01', '2025-03-01', '2025-03-31', 83, '83', 120.34, 1, 120.34, 0, '', 0),"
    // client 1 again, an ordinary line whose old credit reference must not be written
    "(4, 123, 1, '12345672', 'Muller', 'JP', '101', '02', '02A02', '2025-03-10', '2025-03-20', 0, '01', 120, 0.8333, 100, 0, '99_1', 0),"
    // client 2, a credit line
    "(5, 123, 2, '123456782', 'Berg', 'AB', '200', '03', '03B02', '2025-02-01', '2025-02-28', 1, '04', 2, -55.5, -111, 2, '100_9', 0),"
    // a line in error is left out
    "(6, 123, 5, '123456789', 'Fout', 'F', '300', '02', '02A01', '2025-03-01', '2025-03-31', 1, '04', 1, 50, 50, 0, '', 1),"
    "(7, 124, 2, '123456782', 'Berg', 'AB', '1', '45', '45A01', '2025-04-01', '2025-04-30', 2, '16', 3, -80, -240, 2, '110_3', 0);";

class Wmo323Test : public writertest::WriterDbTest {
protected:
    void SetUp() override {
        WriterDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec("delete from wmoreg; delete from wmo;");
        CustomerExec(kDeclarations);
        FWMODecl323 = nullptr;
    }
    void TearDown() override {
        delete FWMODecl323;
        FWMODecl323 = nullptr;
        WriterDbTest::TearDown();
    }

    // The declarations frame's two datasets.
    void Open(db::Query& qwmo, db::Query& qreg, int wmoId) {
        qwmo.SetConnection(&FData->DBConnection);
        qreg.SetConnection(&FData->DBConnection);
        ASSERT_TRUE(FData->SetSQL(qwmo, "select w.*, o.Naam, o.GemCode from wmo w left join opdrachtgevers o on "
                                        "o.Ident = w.Opdr_Id where w.Ident = :I", {{"I", wmoId}}));
        ASSERT_TRUE(FData->SetSQL(qreg, "select r.*, concat(r.AchterNaam, ', ', r.Voorletters) as clName from wmoreg r "
                                        "where r.WMO_Id = :I order by r.Ident", {{"I", wmoId}}));
    }

    static QByteArray Golden(const QString& name) {
        return testsupport::ReadAll(testsupport::TestEnv::Get().SourceDir() + "/messaging/writer/tests/data/" + name);
    }
    // The whole message against its golden file, today's date normalised; a mismatch leaves the
    // actual text in the temporary folder.
    static void ExpectGolden(const QString& message, const QString& name) {
        const QByteArray text = writertest::Normalised(message.toUtf8());
        if (text != Golden(name)) {
            const QString keep = QDir::tempPath() + "/writer-golden/" + name;
            testsupport::WriteFile(keep, text);
            ADD_FAILURE() << name.toStdString() << " differs; actual in " << keep.toStdString();
        }
    }
    static QString Header(const QString& message, const QString& element) {
        const xml::Document doc = xml::Document::Parse(message.toUtf8());
        return xml::GetNode(doc.Root(), {"Header", element}).Text();
    }
    static TFWMODecl323& Decl() { return *TFWMODecl323::Instance(); }
    // The declaration's message as it is generated now; a null document when none was made.
    xml::Document Message(int wmoId) {
        db::Query qwmo, qreg;
        Open(qwmo, qreg, wmoId);
        QString bericht;
        Decl().GenereerDeclaratie(qwmo, qreg, bericht);
        return bericht.isEmpty() ? xml::Document() : xml::Document::Parse(bericht.toUtf8());
    }
};

TEST_F(Wmo323Test, MessagesMatchTheGoldenBodiesAndAreFiledWithTheirDeclaration) {
    struct Case {
        int wmoId;
        const char* golden;
        const char* code;
        const char* ontvanger;
        const char* prefix;
    } cases[] = {
        // one client's lines under one Client, even with another client's lines between them; a
        // zero line that never makes the next line another client's; a credit line, a euro line,
        // a padded category and municipality
        {123, "wmo323.xml", "484", "0363", "wmo323"},
        // only credit lines: the total is credit
        {124, "jw323_credit.xml", "490", "0344", "jw323"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        CustomerExec("delete from documenten; update syspar set MessId = 41;");
        db::Query qwmo, qreg;
        ASSERT_NO_FATAL_FAILURE(Open(qwmo, qreg, c.wmoId));
        QString bericht;
        const QString path = Decl().GenereerDeclaratie(qwmo, qreg, bericht);
        ASSERT_FALSE(bericht.isEmpty());
        EXPECT_EQ(messages->Pending(), 0);
        ExpectGolden(bericht, c.golden);
        EXPECT_EQ(wmostructure::Check(bericht.toUtf8(), 323).join("\n").toStdString(), "");
        EXPECT_TRUE(bericht.contains(QString("xmlns:%1=\"http://www.istandaarden.nl/%2/3_2/%1/schema\"")
                                         .arg(c.prefix, c.wmoId == 123 ? "iwmo" : "ijw")));
        EXPECT_EQ(Header(bericht, "BerichtCode"), c.code);
        EXPECT_EQ(Header(bericht, "Ontvanger"), c.ontvanger);
        EXPECT_EQ(Header(bericht, "Afzender"), "98765432");

        // The identity is stored with the declaration (the answer finds it so), within 12
        // characters, and the message as sent with it.
        const QString identity = CustomerValue(QString("select BerichtId from wmo where Ident = %1").arg(c.wmoId));
        EXPECT_FALSE(identity.isEmpty());
        EXPECT_LE(identity.size(), 12);
        const xml::Document doc = xml::Document::Parse(bericht.toUtf8());
        EXPECT_EQ(xml::GetNode(doc.Root(), {"Header", "BerichtIdentificatie", "Identificatie"}).Text(), identity);
        EXPECT_EQ(CustomerValue(QString("select Payload from wmo where Ident = %1").arg(c.wmoId)), bericht);

        // Filed as a document of the declaration; the local copy is gone.
        ASSERT_EQ(Count("documenten"), 1);
        EXPECT_EQ(CustomerValue("select concat(Client_Id, '|', MasterType, '|', Source, '|', Detail) from documenten"),
                  QString("%1|4|3|4").arg(c.wmoId));
        EXPECT_EQ(ServerFile(CustomerValue("select Bestand from documenten")), bericht.toUtf8());
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(c.wmoId == 123 ? "Declaratie(V)_123_Amsterdam_Maand_3_2025_Bericht_"
                                                                         : "Declaratie(J)_124_Utrecht_Maand_4_2025_Bericht_"));
    }
}

TEST_F(Wmo323Test, TheFolderVariantWritesIntoTheChosenFolder) {
    Decl().ChooseDeclFile = [this](const QString& suggested) {
        EXPECT_EQ(suggested, "Declaratie_Berichten.xml");
        return PickedPath(suggested);
    };
    const QString folder = Decl().GetDeclPath();
    EXPECT_TRUE(folder.endsWith('/'));
    db::Query qwmo, qreg;
    ASSERT_NO_FATAL_FAILURE(Open(qwmo, qreg, 123));
    messages->AnswerAll(ui::mrOk);  // the writer tells which file it made
    const QString file = Decl().GenereerDeclaratieFile(qwmo, qreg, folder);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QFileInfo(file).absolutePath() + '/', folder);
    const QByteArray written = testsupport::ReadAll(file);
    EXPECT_TRUE(written.contains("<wmo323:DeclaratieNummer>123</wmo323:DeclaratieNummer>"));
    EXPECT_EQ(Count("documenten"), 1);
    EXPECT_FALSE(CustomerValue("select BerichtId from wmo where Ident = 123").isEmpty());

    Decl().ChooseDeclFile = [](const QString&) { return QString(); };
    EXPECT_EQ(Decl().GetDeclPath(), "");
}

// A minute line's ProductTarief is the rate per hour its amount was made of, so the receiver
// finds Bedrag = GeleverdVolume x ProductTarief / 60 (retour code 9346 when not): the product's
// contract tariff when the amount is made of it, the line's own per-minute rate when it was typed,
// else the hourly rate the amount gives. Never the per-minute rate in cents.
TEST_F(Wmo323Test, AMinuteLineCarriesTheHourlyRateItsAmountIsMadeOf) {
    CustomerExec("delete from product_tarief; insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid)"
                 " values (71, 9, '2025-01-01', 61.37, 1); update wmoreg set Error = 1 where Ident <> 4;");
    if (!FObj_WMO) FObj_WMO = new TFObj_WMO;
    struct Case {
        const char* what;
        int minutes;
        const char* tarief;  // stored per minute
        const char* bedrag;
        int oIdent;
        const char* productTarief;
        const char* written;
    } cases[] = {
        {"249 minutes at 61,37 an hour", 249, "1.02", "254.69", 71, "6137", "25469"},
        {"30 minutes: the contract rate, not the 61,36 the amount also gives", 30, "1.02", "30.68", 71, "6137", "3068"},
        {"a per-minute rate typed on the line", 249, "1.02", "253.98", 71, "6120", "25398"},
        {"no contract tariff: the hourly rate of the amount", 249, "1.0228", "254.69", 0, "6137", "25469"},
        {"an amount with a fraction of a cent goes as written", 120, "0.8333", "100.004", 0, "5000", "10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec(QString("delete from documenten; update syspar set MessId = 41; update wmoreg set ProdAantal = %1, Tarief = %2,"
                             " FactuurBedrag = %3, O_Ident = %4 where Ident = 4")
                         .arg(c.minutes)
                         .arg(c.tarief, c.bedrag)
                         .arg(c.oIdent));
        const xml::Document doc = Message(123);
        ASSERT_FALSE(doc.IsNull());
        const xml::Node p = xml::GetNode(doc.Root(), {"Declaratie", "Clienten", "Client", "Prestaties", "Prestatie"});
        EXPECT_EQ(p.Child("Eenheid").Text(), "01");
        EXPECT_EQ(p.Child("GeleverdVolume").Text(), QString::number(c.minutes));
        EXPECT_EQ(p.Child("ProductTarief").Text(), c.productTarief);
        EXPECT_EQ(xml::GetNode(p, {"IngediendBedrag", "Bedrag"}).Text(), c.written);
        // The receiver's check, in cents.
        EXPECT_EQ(db::Currency::FromInt(c.minutes * QString(c.productTarief).toLongLong()).Div(60, 0).Raw() / db::Currency::Scale,
                  QString(c.written).toLongLong());
    }
}

// The total is the sum of the line amounts as written, each in whole cents, whatever decimals
// the stored amounts carry.
TEST_F(Wmo323Test, TheTotalIsTheSumOfTheWrittenLineAmounts) {
    struct Case {
        const char* amounts;  // of lines 1, 3 and 4; the others are left out
        qint64 total;         // cents, negative for credit
    } cases[] = {
        {"10.005, 10.005, 10.005", 3000},
        {"33.3350, 33.3350, 33.3350", 10002},
        {"0.0050, 7.3349, 0.0050", 733},
        {"10.005, 33.335, -0.0150", 4332},
    };
    const auto signedCents = [](const xml::Node& n, const char* amount) {
        const qint64 cents = n.Child(amount).Text().toLongLong();
        return n.Child("DebetCredit").Text() == "C" ? -cents : cents;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amounts);
        const QStringList a = QString(c.amounts).split(", ");
        CustomerExec(QString("delete from documenten; update syspar set MessId = 41; update wmoreg set Error = 1 where Ident in (2, 5, 6);"
                             "update wmoreg set FactuurBedrag = %1 where Ident = 1; update wmoreg set FactuurBedrag = %2 where Ident = 3;"
                             "update wmoreg set FactuurBedrag = %3, Crediet = if(%3 < 0, 2, 0), RefNrCredit = '99_1' where Ident = 4;")
                         .arg(a[0], a[1], a[2]));
        const xml::Document doc = Message(123);
        ASSERT_FALSE(doc.IsNull());
        qint64 lines = 0;
        for (xml::Node client = xml::GetNode(doc.Root(), {"Declaratie", "Clienten", "Client"}); !client.IsNull();
             client = client.NextSibling("Client"))
            for (xml::Node p = xml::GetNode(client, {"Prestaties", "Prestatie"}); !p.IsNull(); p = p.NextSibling("Prestatie"))
                lines += signedCents(p.Child("IngediendBedrag"), "Bedrag");
        EXPECT_EQ(lines, c.total);
        EXPECT_EQ(signedCents(xml::GetNode(doc.Root(), {"Declaratie", "TotaalIngediendBedrag"}), "TotaalBedrag"), c.total);
    }
}

TEST_F(Wmo323Test, ADeclarationThatCannotBeBuiltSaysWhyAndLeavesNothing) {
    const QString failed = "Er is een fout opgetreden bij declaratie 123. Er is geen bestand aangemaakt.";
    struct Case {
        const char* what;
        const char* change;
        QStringList errors;
    } cases[] = {
        {"a BSN failing the eleven-test", "update wmoreg set Error = 0 where Ident = 6",
         {"BSN-nummer in niet correct gevuld van client: Fout, F"}},
        {"lines adding up to 0", "update wmoreg set FactuurBedrag = -(555 + 120.34 - 111) where Ident = 4",
         {"De declaratieregels van declaratie 123 tellen op tot 0. Er is geen bericht aangemaakt."}},
        {"no line with an amount", "update wmoreg set Error = 1 where WMO_Id = 123",
         {"Declaratie 123 heeft geen goedgekeurde declaratieregels met een bedrag. Er is geen bericht aangemaakt."}},
        {"a credit line without the line it credits", "update wmoreg set RefNrCredit = '' where Ident = 5",
         {"Het referentienummer van de gecrediteerde prestatie is niet gevuld van client: Berg, AB"}},
        {"no product code", "update wmoreg set ProdCode = '' where Ident = 3",
         {"Productcode is niet gevult van client: Berg, AB"}},
        // The municipality finds the allocation by its number: an integer of at most 9 digits.
        {"an allocation number with letters", "update wmoreg set ToewijzingNummer = 'T-100' where Ident = 1",
         {"Toewijzingnummer \"T-100\" is geen nummer van 1 tot 9 cijfers, van client: Muller, JP"}},
        {"an allocation number of ten digits", "update wmoreg set ToewijzingNummer = '1234567890' where Ident = 5",
         {"Toewijzingnummer \"1234567890\" is geen nummer van 1 tot 9 cijfers, van client: Berg, AB"}},
        {"a credited reference over 20 characters", "update wmoreg set RefNrCredit = '123456789012345678901' where Ident = 5",
         {"Het referentienummer \"123456789012345678901\" van de gecrediteerde prestatie is langer dan 20 tekens, van "
          "client: Berg, AB"}},
        {"a product code over five characters", "update wmoreg set ProdCode = '03C011' where Ident = 3",
         {"Productcode \"03C011\" is langer dan 5 tekens, van client: Berg, AB"}},
        {"a unit outside the standard's list", "update wmoreg set TijdsEenheidCode = '02' where Ident = 1",
         {"Eenheid \"02\" komt niet voor in de codelijst van iWMO, van client: Muller, JP"}},
        {"a line over two months", "update wmoreg set EndDate = '2025-04-02' where Ident = 4",
         {QString::fromUtf8("De periode van de prestatie valt niet binnen één kalendermaand, van client: Muller, JP")}},
        {"a declaration period that is not one month", "update wmo set TotDatum = '2025-03-30' where Ident = 123",
         {"De declaratieperiode van declaratie 123 is geen hele kalendermaand. Er is geen bericht aangemaakt."}},
        {"a municipality code of five digits", "update opdrachtgevers set GemCode = '12345' where Ident = 3",
         {"De gemeentecode van de opdrachtgever moet uit 4 cijfers bestaan! Het bericht wordt niet gegenereerd."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec("delete from wmoreg; delete from wmo; delete from clienten where Ident = 5;"
                     " update opdrachtgevers set GemCode = '363' where Ident = 3;");
        CustomerExec(kDeclarations);
        CustomerExec(c.change);
        CustomerExec("update syspar set MessId = 41;");
        for (bool inFolder : {false, true}) {
            db::Query qwmo, qreg;
            ASSERT_NO_FATAL_FAILURE(Open(qwmo, qreg, 123));
            for (const QString& e : c.errors) messages->Expect(ui::MessageKind::Error, e, ui::mrOk);
            if (inFolder) {
                messages->Expect(ui::MessageKind::Information, failed, ui::mrOk);
                EXPECT_EQ(Decl().GenereerDeclaratieFile(qwmo, qreg, PickedPath("")), "");
            } else {
                QString bericht = "old";
                EXPECT_EQ(Decl().GenereerDeclaratie(qwmo, qreg, bericht), "");
                EXPECT_EQ(bericht, "");
            }
            EXPECT_EQ(messages->Pending(), 0);
        }
        EXPECT_EQ(Count("documenten"), 0);
        EXPECT_EQ(CustomerValue("select BerichtId from wmo where Ident = 123"), "");
        // No message number was spent on a message that was never made.
        EXPECT_EQ(CustomerValue("select MessId from syspar"), "41");
        EXPECT_TRUE(SessionFiles().isEmpty());
    }
}

}  // namespace
