// The invoice e-mail and the bookkeeping export on MariaDB and the loopback SMTP server: who the
// compose window addresses, what the mails carry (read back from the server's folder), what is
// booked paid after a sent, a cancelled and a refused mail, and the folder exports with their
// list filtered through the search bar.
#include "invoicing/fact_email.h"
#include "invoicing/ubl_fact.h"

#include "core/data/install_settings.h"
#include "core/data/settings.h"
#include "core/procs/com_proc.h"
#include "core/tests/core_db_fixture.h"
#include "core/ui/fr_search.h"
#include "documents/mail/email.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/mail_compose.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/mime_reader.h"
#include "tests/support/test_env.h"
#include "documents/mail/tests/test_mail.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

using coretest::CustomerValue;
using testsupport::DecodeWords;
using testsupport::MimeEntity;
using testsupport::MimeLeaves;
using testsupport::ParseMime;
namespace drive = ui::drive;

class FactEmailTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        ORVAT_REQUIRE_SERVICE("mariadb");
        ORVAT_REQUIRE_SERVICE("smtp");
        bdr = QStringLiteral("Zorg ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        CustomerExec(
            "delete from factuur; delete from factreg; delete from opdrachtgevers;"
            "insert into opdrachtgevers (Ident, Naam, Active, OIN, VAT, eMailFact) values"
            " (40, 'Gemeente Oost', 1, '00000001001234567000', 'NL001B01', 'facturen@oost.test'),"
            " (41, 'Gemeente West', 1, '00000001007654321000', 'NL002B01', 'geweigerd@west.test');"
            "insert into factuur (Ident, Regio_Id, FactType, Opdr_Id, Product, FactNum, FactDate, Naam, ContactEmail, Adres,"
            " Postcode, Woonplaats, OrderNr, Omschrijving, `BTW%`, Betaald) values"
            " (901, 1, 0, 40, 99, '25-0901', '2025-03-31', 'Gemeente Oost', 'iemand@oost.test', 'Markt 1', '4901 AA',"
            "  'Oosterhout', 'PO-1', 'Maart', 21, 0),"
            // A client's invoice whose client id is also a commissioner's.
            " (902, 1, 1, 40, 99, '25-0902', '2025-03-30', 'P. Jansen', 'jansen@client.test', 'Dorpsweg 2', '1234 AB',"
            "  'Dorp', 'PO-2', 'Maart', 21, 0),"
            " (903, 1, 2, 40, 99, '25-0903', '2025-03-29', 'Bakkerij Bol', 'administratie@bol.test', 'Kade 3', '1111 AA',"
            "  'Stad', 'PO-3', 'Maart', 21, 0),"
            " (904, 1, 0, 41, 99, '25-0904', '2025-03-28', 'Gemeente West', '', 'Plein 4', '2222 BB', 'West', 'PO-4',"
            "  'Maart', 21, 0);"
            "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values"
            " (901, 1, 7.3333, 33.33, 'Begeleiding'), (902, 1, 1, 100, 'Coaching'), (903, 1, 2, 45, 'Training'),"
            " (904, 1, 3, 33.33, 'Begeleiding');"
            "update syspar set BdrNaam = '" + bdr + "', KvKNummer = '87654321', VAT = 'NL123B01', BdrAdres = 'Kerkstraat 5',"
            " BdrPlaats = 'Utrecht', BdrPC = '3511 AB', BoekhoudEMail = '', BoekhoudUBL = 0, BoekhoudPDF = 0");
        SetCompany();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
        FSettings->FirstInit(Host());
        FSettings->Init();
        ASSERT_NO_FATAL_FAILURE(mailtest::UseTestMailCa());
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        fact = std::make_unique<db::Query>(&FData->DBConnection);
        reg = std::make_unique<db::Query>(&FData->DBConnection);
        reg->SetMasterSource(fact.get(), "Ident", "Fact_Id");
    }
    void TearDown() override {
        reg.reset();
        fact.reset();
        delete FFactEmail;
        FFactEmail = nullptr;
        delete FFactToBoekh;
        FFactToBoekh = nullptr;
        delete FEmail;
        FEmail = nullptr;
        delete FUBLFact;
        FUBLFact = nullptr;
        delete FCvsComProc;
        FCvsComProc = nullptr;
        CoreDbTest::TearDown();
    }
    void SetCompany() {
        CustomerExec(QStringLiteral("update syspar set EMailAdres='bedrijf@orvat.test', EMailHost='%1', EMailPort=%2, "
                                    "EMailUser='%3', EMailPW='%4'")
                         .arg(env.Value("ORVAT_SMTP_HOST"), env.Value("ORVAT_SMTP_PORT"), env.Value("ORVAT_SMTP_USER"),
                              env.Value("ORVAT_SMTP_PASSWORD")));
    }
    void Boekhouding(const QString& adres, bool ubl, bool pdf) {
        CustomerExec(QStringLiteral("update syspar set BoekhoudEMail='%1', BoekhoudUBL=%2, BoekhoudPDF=%3")
                         .arg(adres)
                         .arg(ubl ? 1 : 0)
                         .arg(pdf ? 1 : 0));
        // The settings are read again as after the settings dialog.
        if (FSettings) FSettings->QSysPar->Close();
    }
    void Open(int id) {
        ASSERT_TRUE(FData->SetSQL(*fact, "select * from factuur where Ident = :Id", {{"Id", id}}));
        ASSERT_TRUE(FData->SetSQL(*reg, "select * from factreg where Fact_Id = :Fact_Id order by VlgNr"));
    }
    static QString Paid(int id) {
        return CustomerValue(QStringLiteral("select concat(Betaald, '|', BetBedrag + 0e0) from factuur where Ident = %1").arg(id));
    }
    // The stored messages with this subject.
    QList<MimeEntity> Stored(const QString& subject) const {
        QList<MimeEntity> found;
        const QDir dir(env.Value("ORVAT_SMTP_MAILDIR"));
        for (const QString& name : dir.entryList({"*.eml"}, QDir::Files)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const MimeEntity p = ParseMime(f.readAll());
            if (DecodeWords(p.Header("subject")) == subject) found << p;
        }
        return found;
    }
    static QStringList AttachmentNames(const MimeEntity& m) {
        QStringList names;
        for (const MimeEntity& leaf : MimeLeaves(m)) {
            const QString n = DecodeWords(leaf.Param("content-disposition", "filename"));
            if (!n.isEmpty()) names << n;
        }
        return names;
    }
    TFFactEmail& Mail() {
        if (!FFactEmail) FFactEmail = new TFFactEmail;
        return *FFactEmail;
    }
    TFFactToBoekh& Boekh() {
        if (!FFactToBoekh) FFactToBoekh = new TFFactToBoekh;
        return *FFactToBoekh;
    }
    // The export into this folder, the booking question answered No.
    TFFactToBoekh& BoekhInto(const QTemporaryDir& dir) {
        TFFactToBoekh& b = Boekh();
        b.ChooseDir = [&dir](QWidget*) { return dir.path(); };
        messages->Expect(TFFactToBoekh::kAskAfboeken, ui::mrNo);
        return b;
    }
    // Selects the invoices by number in the export dialog and accepts it.
    static void SelectAndAccept(TFFactToBoekh& f, const QStringList& nums) {
        QItemSelectionModel* sel = f.DBGrid1->selectionModel();
        for (int r = 0; r < f.DBGrid1->model()->rowCount(); ++r) {
            const QString num = f.DBGrid1->model()->index(r, 1).data().toString();
            if (nums.contains(num)) sel->select(f.DBGrid1->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        drive::Click(f.BOK);
    }

    const testsupport::TestEnv& env = testsupport::TestEnv::Get();
    QString bdr;
    std::unique_ptr<db::Query> fact, reg;
};

// The compose window addresses the party the invoice is for: the commissioner's invoice
// address, or the client's and the employer's own address (never the commissioner that happens
// to share the client's id). Without a bookkeeping address nothing is asked; cancelled, nothing
// is sent.
TEST_F(FactEmailTest, TheComposeWindowAddressesTheInvoicesParty) {
    struct Case {
        int id;
        QString to;
    };
    const Case cases[] = {{901, "facturen@oost.test"}, {902, "jansen@client.test"}, {903, "administratie@bol.test"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(Open(c.id));
        ui::ComposedMail seen;
        ui::ModalDriver d;
        d.ExpectForm<TFFactEmail>([](TFFactEmail& f) {
            for (QCheckBox* b : {f.CBFactPDF, f.CBSpecPDF, f.CBFactUBL}) b->setChecked(false);
            drive::Click(f.BOK);
        });
        d.ExpectForm<ui::MailComposeWindow>([&](ui::MailComposeWindow& w) {
            seen = w.Mail();
            drive::Click(w.BCancel);
        });
        EXPECT_TRUE(Mail().Send(*fact, *reg));
        EXPECT_EQ(seen.To, c.to);
        EXPECT_EQ(seen.Cc, QString());
        EXPECT_EQ(seen.Subject, "Factuur " + fact->FieldByName("FactNum").AsString());
        EXPECT_TRUE(seen.Attachments.isEmpty());
        EXPECT_EQ(Paid(c.id), "0|0");
    }
    // Cancelling the dialog itself opens no window.
    ui::ModalDriver d;
    d.ExpectForm<TFFactEmail>([](TFFactEmail& f) { drive::Click(f.BNOK); });
    EXPECT_FALSE(Mail().Send(*fact, *reg));
}

// With the bookkeeping address the mail goes with it in copy; the booking is asked only after
// the server accepted the mail, never after a cancel or a refusal, and books the amount with VAT.
TEST_F(FactEmailTest, TheBookingIsAskedOnlyAfterTheMailWentOut) {
    Boekhouding("boekhouding@orvat.test", false, false);
    struct Case {
        const char* what;
        int id;
        bool send;
        bool refused;
        QString paid;
    };
    const Case cases[] = {
        {"cancelled", 901, false, false, "0|0"},
        {"refused by the server", 904, true, true, "0|0"},
        {"sent", 901, true, false, "1|295.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Open(c.id));
        const QString subject = "[verkoop] Factuur " + fact->FieldByName("FactNum").AsString();
        const int before = Stored(subject).size();
        ui::ComposedMail seen;
        ui::ModalDriver d;
        d.ExpectForm<TFFactEmail>([](TFFactEmail& f) {
            for (QCheckBox* b : {f.CBFactPDF, f.CBSpecPDF, f.CBFactUBL}) b->setChecked(true);
            drive::Click(f.BOK);
        });
        d.ExpectForm<ui::MailComposeWindow>([&](ui::MailComposeWindow& w) {
            seen = w.Mail();
            drive::Click(c.send ? w.BSend : w.BCancel);
        });
        messages->Clear();
        messages->Expect(TFFactEmail::kAskBoekh, ui::mrYes);
        if (c.send && !c.refused) messages->Expect(TFFactEmail::kAskAfboeken, ui::mrYes);
        // The refusal's own text holds the server's reason.
        if (c.refused) messages->AnswerAll(ui::mrOk);
        Mail().Send(*fact, *reg);
        messages->AnswerNone();
        EXPECT_EQ(messages->Pending(), 0);
        const QStringList texts = messages->Texts();
        if (c.refused) {
            ASSERT_EQ(texts.size(), 3) << texts.join(" / ").toStdString();
            EXPECT_TRUE(texts[1].startsWith("orvat: Fout bij het versturen van een e-mail")) << texts[1].toStdString();
            EXPECT_EQ(texts[2], TFFactEmail::kNotSent);
        }
        EXPECT_EQ(texts.contains(TFFactEmail::kAskAfboeken), c.send && !c.refused);
        EXPECT_EQ(seen.Cc, "boekhouding@orvat.test");
        EXPECT_EQ(seen.Subject, subject);
        EXPECT_EQ(seen.Attachments.size(), 3) << seen.Attachments.join(", ").toStdString();
        EXPECT_EQ(Paid(c.id), c.paid);
        const QList<MimeEntity> stored = Stored(subject);
        EXPECT_EQ(stored.size() - before, c.send && !c.refused ? 1 : 0);
        if (c.send && !c.refused && !stored.isEmpty()) {
            const QStringList names = AttachmentNames(stored.last());
            EXPECT_EQ(names.size(), 3) << names.join(", ").toStdString();
            EXPECT_TRUE(names.contains("Factuur_25-0901_Gemeente Oost_31-03-2025.pdf")) << names.join(", ").toStdString();
            EXPECT_TRUE(names.contains("Specificatie_25-0901_Gemeente Oost_31-03-2025.pdf"));
            EXPECT_TRUE(names.contains("Factuur(UBL)_25-0901_Gemeente Oost_31-03-2025.xml"));
        }
    }
}


// Invoices exported as UBL files with the booking answered Yes: the written ones are booked,
// the one whose file cannot be written stays open (told), the client's that no e-invoice can be
// made for stays open (told what is missing), and one that another workstation booked meanwhile
// keeps that booking. A folder not picked asks nothing.
TEST_F(FactEmailTest, TheUblExportBooksWhatWasWritten) {
    CustomerExec("insert into factuur (Ident, Regio_Id, FactType, Opdr_Id, Product, FactNum, FactDate, Naam, Adres, Postcode,"
                 " Woonplaats, OrderNr, Omschrijving, `BTW%`, Betaald) values (905, 1, 0, 40, 99, '25-0905', '2025-03-27',"
                 " 'Gemeente Oost', 'Markt 1', '4901 AA', 'Oosterhout', 'PO-5', 'Maart', 21, 0);"
                 "insert into factreg (Fact_Id, VlgNr, Aantal, Prijs, Omschrijving) values (905, 1, 1, 10, 'Reiskosten')");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder in the way of 905's file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Factuur(UBL)_25-0905_Gemeente Oost_27-03-2025.xml"));
    TFFactToBoekh& b = Boekh();
    b.ChooseDir = [](QWidget*) { return QString(); };
    {
        ui::ModalDriver d;
        d.ExpectForm<TFFactToBoekh>([](TFFactToBoekh& f) { SelectAndAccept(f, {"25-0901"}); });
        EXPECT_FALSE(b.MoveUBL());
    }
    b.ChooseDir = [&dir](QWidget*) { return dir.path(); };
    messages->Expect(TFFactToBoekh::kAskAfboeken, ui::mrYes);
    messages->OnShow = [](const QString& text) {
        if (text == TFFactToBoekh::kAskAfboeken)
            coretest::Databases::Get().customer->Exec("update factuur set Betaald = 1, BetBedrag = 50 where Ident = 904");
    };
    messages->AnswerAll(ui::mrOk);
    ui::ModalDriver d;
    d.ExpectForm<TFFactToBoekh>([](TFFactToBoekh& f) {
        EXPECT_EQ(f.DBGrid1->model()->rowCount(), 5);
        SelectAndAccept(f, {"25-0901", "25-0902", "25-0904", "25-0905"});
    });
    EXPECT_TRUE(b.MoveUBL());
    messages->OnShow = nullptr;
    messages->AnswerNone();
    const QString texts = messages->Texts().join("\n");
    EXPECT_TRUE(texts.contains("De UBL-factuur is niet aangemaakt.")) << texts.toStdString();
    EXPECT_TRUE(texts.contains(TFUBLFact::Refusal({"KvK- of OIN-nummer van de ontvanger (alleen een opdrachtgever heeft er een)"})))
        << texts.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Factuur(UBL)_25-0901_Gemeente Oost_31-03-2025.xml")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Factuur(UBL)_25-0902_P_ Jansen_30-03-2025.xml")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Factuur(UBL)_25-0904_Gemeente West_28-03-2025.xml")));
    EXPECT_EQ(b.Written, 2);
    EXPECT_EQ(b.Booked, 1);
    EXPECT_EQ(Paid(901), "1|295.75");
    EXPECT_EQ(Paid(902), "0|0");
    EXPECT_EQ(Paid(904), "1|50");
    EXPECT_EQ(Paid(905), "0|0");
}

// The PDF export writes one invoice per file into the folder and, answered No, books nothing.
// Its list filters through the search bar of its column titles: what the user sees and selects
// is exported, and the next export starts again on the whole list with the bar closed.
TEST_F(FactEmailTest, ThePdfExportWritesIntoTheFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TFFactToBoekh& b = BoekhInto(dir);
    {
        ui::ModalDriver d;
        d.ExpectForm<TFFactToBoekh>([](TFFactToBoekh& f) {
            drive::ClickTitle(f.DBGrid1, f.DBGrid1->ColumnOfField("Naam"));
            ASSERT_TRUE(f.FrSearch1->IsOpen());
            EXPECT_EQ(f.FrSearch1->LSearch->text(), "Zoek/Filter Opdrachtgever:");
            f.FrSearch1->ESearch->setText("gemeente");
            f.FrSearch1->sbFilterClick();
            EXPECT_EQ(f.DBGrid1->model()->rowCount(), 2);
            SelectAndAccept(f, {"25-0901", "25-0902", "25-0904"});
        });
        EXPECT_TRUE(b.MovePDF());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"Factuur_25-0901_Gemeente Oost_31-03-2025.pdf", "Factuur_25-0904_Gemeente West_28-03-2025.pdf"}));
    EXPECT_EQ(Paid(901), "0|0");
    messages->Expect(TFFactToBoekh::kAskAfboeken, ui::mrNo);
    ui::ModalDriver d;
    d.ExpectForm<TFFactToBoekh>([](TFFactToBoekh& f) {
        EXPECT_FALSE(f.FrSearch1->IsOpen());
        ASSERT_EQ(f.DBGrid1->model()->rowCount(), 4);
        // One invoice: the one clicked.
        drive::ClickCell(f.DBGrid1, 2, 1);
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(b.MovePDF());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Factuur_25-0903_Bakkerij Bol_29-03-2025.pdf")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(messages->Pending(), 0);
}

// Ctrl+Shift with the mouse marks every invoice from the first marked one to the one clicked,
// and all of them are exported.
TEST_F(FactEmailTest, CtrlShiftClickExportsTheWholeRange) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TFFactToBoekh& b = BoekhInto(dir);
    ui::ModalDriver d;
    d.ExpectForm<TFFactToBoekh>([](TFFactToBoekh& f) {
        ASSERT_EQ(f.DBGrid1->model()->rowCount(), 4);
        drive::ClickCell(f.DBGrid1, 0, 1);
        drive::ClickCell(f.DBGrid1, 2, 1, Qt::ControlModifier);
        drive::ClickCell(f.DBGrid1, 3, 1, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(f.DBGrid1->SelectedRows(), QList<int>({0, 1, 2, 3}));
        drive::Click(f.BOK);
    });
    EXPECT_TRUE(b.MovePDF());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
    EXPECT_EQ(messages->Pending(), 0);
}

// The mail to the bookkeeping: with only the UBL format each invoice's e-invoice once and no PDF,
// booked once the server accepted it, the temporary files gone afterwards; refused by the server,
// nothing is booked and the user is told; without the settings nothing is offered.
TEST_F(FactEmailTest, TheBookkeepingMailBooksOnlyWhatWasSent) {
    TFFactToBoekh& b = Boekh();
    const QString subject = "Facturen voor de boekhouding van " + bdr;
    struct Case {
        const char* what;
        QString adres;
        bool ubl, pdf;
        QString told;
        int mails;
        QString paid901;
    };
    const Case cases[] = {
        {"no settings", "boekhouding@orvat.test", false, false, TFFactToBoekh::kNoSettings, 0, "0|0"},
        {"refused", "geweigerd@boekh.test", true, false, TFFactToBoekh::kNotSent, 0, "0|0"},
        // A line break in the address would add a header: the mail layer refuses it.
        {"address with a line break", "boekhouding@orvat.test\r\nBcc: stiekem@orvat.test", true, false,
         TFFactToBoekh::kNotSent, 0, "0|0"},
        {"sent", "boekhouding@orvat.test", true, false, TFFactToBoekh::SentText("boekhouding@orvat.test"), 1, "1|295.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boekhouding(c.adres, c.ubl, c.pdf);
        const int before = Stored(subject).size();
        messages->Clear();
        ui::ModalDriver d;
        const bool offered = c.ubl || c.pdf;
        if (offered) {
            messages->Expect(TFFactToBoekh::kAskAfboeken, ui::mrYes);
            d.ExpectForm<TFFactToBoekh>([](TFFactToBoekh& f) { SelectAndAccept(f, {"25-0901", "25-0902", "25-0904"}); });
        }
        // OK to the refusal of the client's e-invoice and to the rest.
        messages->AnswerAll(ui::mrOk);
        EXPECT_EQ(b.SentToBoekh(), offered);
        messages->AnswerNone();
        EXPECT_EQ(messages->Texts().last(), c.told) << messages->Texts().join(" / ").toStdString();
        const QList<MimeEntity> stored = Stored(subject);
        ASSERT_EQ(stored.size() - before, c.mails);
        if (c.mails) {
            // No e-invoice can be made for the client: it is not sent and stays open.
            EXPECT_EQ(AttachmentNames(stored.last()),
                      QStringList({"Factuur(UBL)_25-0901_Gemeente Oost_31-03-2025.xml",
                                   "Factuur(UBL)_25-0904_Gemeente West_28-03-2025.xml"}));
            EXPECT_EQ(Paid(904), "1|120.99");
        } else {
            EXPECT_EQ(Paid(904), "0|0");
        }
        EXPECT_EQ(Paid(901), c.paid901);
        EXPECT_EQ(Paid(902), "0|0");
        EXPECT_TRUE(QDir(TFCvsComProc::DocWorkFolder()).entryList({"FactTemp*"}, QDir::Dirs).isEmpty());
    }
}

}  // namespace
