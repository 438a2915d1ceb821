// The declarations tab driven offscreen on MariaDB and the sshd, with a scripted message box:
// the lists and their counters, approving and rejecting through the line menu, invoices made,
// replaced and removed, history moves of a selection, documents added, dropped, opened and
// sent to the recycle bin, and the header and line editors.
#include "declarations/frame/decl_ops.h"
#include "declarations/frame/edit_wmo.h"
#include "declarations/frame/fr_wmo.h"
#include "declarations/frame/tests/decl_frame_fixture.h"
#include "declarations/wmo_gen_decl.h"

#include "core/procs/com_proc.h"
#include "core/ui/edit_common.h"
#include "documents/records/edit_doc.h"
#include "documents/records/recycle_bin.h"
#include "platform/db/query.h"
#include "platform/sys/documents.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/tab_pager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using declframetest::Count;
using declframetest::CustomerValue;
using declframetest::DeclOpsTest;
using ui::MessageKind;

// The commissioner's name and two invoiceable lines on declaration 200, a number in the pool.
constexpr char kInvoiceable[] =
    "update wmoreg set Voorletters='J.P.' where Ident=11;"
    "insert into wmoreg (Ident, WMO_Id, Client_Id, AchterNaam, Voorletters, Ind_Id, Eenheid, ProdAantal, FactuurBedrag, "
    "BeginDate, EndDate) values (14, 200, 2, 'Berg', 'A.B.', 0, 1, 1, 60, '2025-03-01', '2025-03-31');"
    "insert into factnum_pool (FactNum) values ('25-0011'), ('25-0012');";

class FrWMOTest : public DeclOpsTest {
protected:
    void SetUp() override {
        DeclOpsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CustomerExec("drop trigger if exists factreg_fails;");
        CustomerExec(kInvoiceable);
        LackARegion();
        frame = std::make_unique<TFrWMO>(false);
        frame->resize(1000, 600);
        frame->Init();
        frame->Activate(true);
        ASSERT_TRUE(frame->QWMO->Active());
    }
    void TearDown() override {
        frame.reset();
        for (QObject** p : {reinterpret_cast<QObject**>(&FEditDeclReg), reinterpret_cast<QObject**>(&FEditWMO),
                            reinterpret_cast<QObject**>(&FPrullenbak)}) {
            delete *p;
            *p = nullptr;
        }
        CustomerExec("drop trigger if exists factreg_fails");
        DeclOpsTest::TearDown();
    }
    void Select(int wmo, int reg = 0) {
        ASSERT_TRUE(frame->QWMO->Locate("Ident", wmo)) << wmo;
        if (reg) {
            ASSERT_TRUE(frame->QReg->Locate("Ident", reg)) << reg;
        }
    }
    static QString Invoice(int wmo) {
        return CustomerValue(QString("select concat(w.FactNum, '|', coalesce(group_concat(r.Omschrijving order by r.VlgNr "
                                     "separator ' + '), '')) from wmo w left join factreg r on r.Fact_Id = w.Fact_Id "
                                     "and w.Fact_Id <> 0 where w.Ident = %1 group by w.Ident").arg(wmo));
    }
    std::unique_ptr<TFrWMO> frame;
};

TEST_F(FrWMOTest, TheListsShowTheDeclarationsLinesAndCounters) {
    // Newest period first; only error-free lines count in the total.
    EXPECT_EQ(frame->QWMO->RecordCount(), 2);
    frame->QWMO->First();
    EXPECT_EQ(frame->QWMO->FieldByName("Ident").AsInteger(), 201);
    Select(200);
    EXPECT_EQ(frame->QReg->RecordCount(), 2);
    EXPECT_EQ(frame->LAantalDecl->text(), "Aantal Declaraties: 2");
    EXPECT_EQ(frame->LAantalRegels->text(), "Aantal Declaratieregels: 2");
    EXPECT_EQ(frame->LTotaal->text(), QString::fromUtf8("Totaalbedrag: € 60,00"));  // 300 + 60 - 300
    EXPECT_EQ(frame->QWMO->FieldByName("Maand").AsString(), "Mrt");
    EXPECT_EQ(frame->QWMO->FieldByName("StatusStr").AsString(), "Ingediend");
    EXPECT_EQ(frame->QReg->Lookup("Ident", 11, "clName").toString(), QString::fromUtf8("Müller, J.P."));
    EXPECT_EQ(frame->PCRight->Badge(frame->TabRegels), 2);
    EXPECT_EQ(frame->PCRight->Badge(frame->TabDocs), 0);

    // A rejected line on an answered declaration: "X", out of the total, and the alert marker.
    CustomerExec("update wmo set Status = 2 where Ident = 200");
    frame->Reload();
    Select(200, 11);
    frame->UpdateRegMenu();
    EXPECT_TRUE(frame->ActGoed->isChecked());
    frame->ActFout->trigger();
    Select(200, 11);
    EXPECT_EQ(frame->QReg->FieldByName("ErrorStr").AsString(), "X");
    EXPECT_EQ(frame->QWMO->FieldByName("AlertStr").AsString(), "!!!");
    EXPECT_DOUBLE_EQ(frame->QWMO->FieldByName("Total").AsFloat(), 60);
    EXPECT_EQ(Marks(), "1:0 2:0 3:0");
    frame->ActGoed->trigger();
    Select(200, 11);
    EXPECT_EQ(frame->QWMO->FieldByName("AlertStr").AsString(), "G");
    EXPECT_EQ(Marks(), "1:11 2:11 3:0");
    EXPECT_TRUE(messages->Shown().isEmpty()) << messages->Texts().join(" / ").toStdString();

    // "Navigeer naar cliëntdossier" hands client, line and service to the main window.
    QList<int> nav;
    frame->NavToLog = [&nav](int client, int reg, int product) { nav = {client, reg, product}; };
    Select(200, 11);
    frame->ActNavigeer->trigger();
    EXPECT_EQ(nav, (QList<int>{1, 11, 0}));

    // The remark is stored when the declaration changes and shows its badge.
    Select(200);
    frame->MOpmerking->setPlainText("Nagekeken");
    Select(201);
    EXPECT_EQ(CustomerValue("select Opmerking from wmo where Ident = 200"), "Nagekeken");
    Select(200);
    EXPECT_EQ(frame->PCRight->Title(frame->TabOpm), "Opmerkingen (!)");
}

// A note another workstation added to the remark while this page showed it is not written over:
// the user reads both texts, the typed one stays in the editor, and saved again it holds.
TEST_F(FrWMOTest, ARemarkChangedElsewhereMeanwhileIsNotOverwritten) {
    CustomerExec("update wmo set Opmerking = 'Bundel TW100: 7:20 uur' where Ident = 200");
    frame->Reload();
    Select(200);
    EXPECT_EQ(frame->MOpmerking->toPlainText(), "Bundel TW100: 7:20 uur");
    auto other = SecondWorkstation();
    ASSERT_TRUE(other->WriteQuery("update wmo set Opmerking = concat(Opmerking, '\nTegen 33,33 per uur') where Ident = 200"));
    const QString stored = "Bundel TW100: 7:20 uur\nTegen 33,33 per uur";
    frame->MOpmerking->setPlainText("Nagekeken");
    messages->Expect(TFrWMO::kRemarkChanged.arg(stored, "Nagekeken"), ui::mrOk);
    EXPECT_FALSE(frame->SaveRemark());
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(CustomerValue("select Opmerking from wmo where Ident = 200"), stored);
    EXPECT_EQ(frame->MOpmerking->toPlainText(), "Nagekeken") << "what was typed stays";
    // Saved again, over the text the user has now read.
    EXPECT_TRUE(frame->SaveRemark());
    EXPECT_EQ(CustomerValue("select Opmerking from wmo where Ident = 200"), "Nagekeken");

    // The declaration deleted meanwhile: told, nothing written.
    ASSERT_TRUE(other->WriteQuery("delete from wmo where Ident = 200"));
    frame->MOpmerking->setPlainText("Nog eens nagekeken");
    messages->Expect(TFrWMO::kRemarkDeclGone.arg("Nog eens nagekeken"), ui::mrOk);
    EXPECT_FALSE(frame->SaveRemark());
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("wmo", "Ident = 200"), 0);
}

TEST_F(FrWMOTest, TheListsKeepToTheChosenRegionOfTheUsersRegions) {
    const auto idents = [](db::Query& q) {
        QStringList ids;
        for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName("Ident").AsString();
        return ids.join(' ');
    };
    // The picker offers the user's regions (all of them, Noord, Oost); region 2's declarations
    // are in none, not even when a navigation asks for one.
    ASSERT_EQ(frame->cbRegio->count(), 3);
    struct Case {
        int index;
        const char* current;
        int count;
    } cases[] = {{0, "201 200", 2}, {1, "201 200", 2}, {2, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(frame->cbRegio->itemText(c.index).toStdString());
        frame->cbRegio->setCurrentIndex(c.index);
        emit frame->cbRegio->activated(c.index);
        EXPECT_EQ(idents(*frame->QWMO), c.current);
        EXPECT_EQ(frame->LAantalDecl->text(), QString("Aantal Declaraties: %1").arg(c.count));
        frame->GotoDecl(290, 19);
        EXPECT_EQ(idents(*frame->QWMO), c.current);
        TFrWMO history(true);
        history.Init();
        history.GotoDecl(291, 0);
        EXPECT_EQ(history.SelectedYear, 2025);
        EXPECT_EQ(idents(*history.QWMO), "");
    }
}

TEST_F(FrWMOTest, AnInvoiceIsMadeReplacedAndRemovedFromTheMenu) {
    const QString replace =
        "Er is al een factuur gegenereerd voor declaratie 200. Deze factuur verwijderen en een nieuwe aanmaken ?";
    Select(200);
    frame->ActMakeFact->trigger();
    EXPECT_EQ(Invoice(200), QString::fromUtf8("25-0011/200|Declaratie Cliënt: Berg, A.B. + Declaratie Cliënt: Müller, J.P."));

    // "No" keeps it; "yes" replaces it under the next number.
    Select(200);
    messages->Expect(MessageKind::Confirmation, replace, ui::mrNo);
    frame->ActMakeFact->trigger();
    EXPECT_EQ(Invoice(200).section('|', 0, 0), "25-0011/200");
    Select(200);
    messages->Expect(MessageKind::Confirmation, replace, ui::mrYes);
    frame->ActMakeFact->trigger();
    EXPECT_EQ(Invoice(200).section('|', 0, 0), "25-0012/200");
    EXPECT_EQ(Count("factuur"), 1);

    // A refused invoice line keeps the invoice there was, and the user is told.
    CustomerExec("create trigger factreg_fails before insert on factreg for each row set new.Aantal = "
                 "(select 1 union select 2)");
    CustomerExec("insert into factnum_pool (FactNum) values ('25-0013')");
    Select(200);
    messages->Expect(MessageKind::Confirmation, replace, ui::mrYes);
    messages->Expect(MessageKind::Error, TFrWMO::kFactNotMade.arg(200), ui::mrOk);
    frame->ActMakeFact->trigger();
    EXPECT_EQ(Invoice(200).section('|', 0, 0), "25-0012/200");
    CustomerExec("drop trigger factreg_fails");

    // Removing asks once for the selection; declining changes nothing.
    Select(200);
    messages->Expect(MessageKind::Confirmation, TFrWMO::kDelFactQuestion, ui::mrNo);
    frame->ActDelFact->trigger();
    EXPECT_EQ(Count("factuur"), 1);
    Select(200);
    messages->Expect(MessageKind::Confirmation, TFrWMO::kDelFactQuestion, ui::mrYes);
    frame->ActDelFact->trigger();
    EXPECT_EQ(Count("factuur"), 0);
    EXPECT_EQ(CustomerValue("select concat(FactNum, '|', Fact_Id) from wmo where Ident = 200"), "|0");
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(FrWMOTest, AHistoryMoveTakesTheSelectionAndOffersTheMissingInvoice) {
    // Both selected; 201 has an invoice already, 200 is offered one and declined.
    CustomerExec("update wmo set FactNum = '25-0009/201' where Ident = 201");
    frame->Reload();
    frame->GridWMO->selectAll();
    ASSERT_EQ(frame->SelectedDecls().size(), 2);
    messages->Expect(MessageKind::Confirmation, TFrWMO::NoInvoiceQuestion("Amsterdam", 200), ui::mrNo);
    frame->ActNaarHistorie->trigger();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(CustomerValue("select group_concat(Ident, ':', Historie, ':', FactNum order by Ident) from wmo"),
              "200:1:,201:1:25-0009/201,290:0:,291:1:");
    EXPECT_EQ(frame->QWMO->RecordCount(), 0);
    EXPECT_TRUE(frame->GridWMO->SelectedRows().isEmpty());

    // The history list of 2025 brings one back, and "yes" on the way makes its invoice.
    TFrWMO history(true);
    history.Init();
    history.GotoDecl(200, 11);
    EXPECT_EQ(history.SelectedYear, 2025);
    EXPECT_EQ(history.cbYear->currentText(), "2025");
    EXPECT_EQ(history.QWMO->RecordCount(), 2);
    EXPECT_EQ(history.QReg->FieldByName("Ident").AsInteger(), 11);
    history.ActUitHistorie->trigger();
    EXPECT_EQ(CustomerValue("select group_concat(Ident, ':', Historie order by Ident) from wmo"), "200:0,201:1,290:0,291:1");

    frame->Reload();
    Select(200);
    messages->Expect(MessageKind::Confirmation, TFrWMO::NoInvoiceQuestion("Amsterdam", 200), ui::mrYes);
    frame->ActNaarHistorie->trigger();
    EXPECT_EQ(Invoice(200).section('|', 0, 0), "25-0011/200");
    EXPECT_EQ(CustomerValue("select Historie from wmo where Ident = 200"), "1");
}

TEST_F(FrWMOTest, DeletingALineOrADeclarationAsksFirst) {
    CustomerExec("update wmo set Status = 0 where Ident = 200");  // not sent yet
    frame->Reload();
    Select(200, 11);
    // "No" leaves the line and its marks.
    messages->Expect(MessageKind::Confirmation, TFEditDeclReg::DeleteQuestion(QString::fromUtf8("Müller, J.P.")), ui::mrNo);
    frame->ActRegVerwijderen->trigger();
    EXPECT_EQ(Count("wmoreg", "Ident = 11"), 1);
    EXPECT_EQ(Marks(), "1:11 2:11 3:0");
    Select(200, 11);
    messages->Expect(MessageKind::Confirmation, TFEditDeclReg::DeleteQuestion(QString::fromUtf8("Müller, J.P.")), ui::mrYes);
    frame->ActRegVerwijderen->trigger();
    EXPECT_EQ(Count("wmoreg", "Ident = 11"), 0);
    EXPECT_EQ(Marks(), "1:0 2:0 3:0");
    EXPECT_EQ(frame->LAantalRegels->text(), "Aantal Declaratieregels: 1");

    Select(200);
    messages->Expect(MessageKind::Confirmation, TFrWMO::DeleteDeclQuestion("Amsterdam", 200), ui::mrNo);
    frame->ActDelete->trigger();
    EXPECT_EQ(Count("wmo", "Ident = 200"), 1);
    // A refused delete is told and leaves the declaration.
    CustomerExec("create trigger wmo_del_fails before delete on wmo for each row signal sqlstate '45000'");
    Select(200);
    messages->Expect(MessageKind::Confirmation, TFrWMO::DeleteDeclQuestion("Amsterdam", 200), ui::mrYes);
    messages->Expect(MessageKind::Error, TFrWMO::kNotDeleted, ui::mrOk);
    frame->ActDelete->trigger();
    EXPECT_EQ(Count("wmoreg", "WMO_Id = 200"), 1);
    CustomerExec("drop trigger wmo_del_fails");
    Select(200);
    messages->Expect(MessageKind::Confirmation, TFrWMO::DeleteDeclQuestion("Amsterdam", 200), ui::mrYes);
    frame->ActDelete->trigger();
    EXPECT_EQ(Count("wmo", "Ident = 200"), 0);
    EXPECT_EQ(frame->LAantalDecl->text(), "Aantal Declaraties: 1");
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(FrWMOTest, DocumentsAreAddedDroppedOpenedAndBinned) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"brief.pdf", "antwoord.XML"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("inhoud van ") + name);
    }
    Select(200);
    // Through the menu: the file dialog "picks" the letter, the editor is accepted.
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    FEditDoc->ChooseFile = [&](QWidget*) { return dir.filePath("brief.pdf"); };
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditDoc>([](TFEditDoc& f) { f.BOK->click(); });
    frame->ActDocToevoegen->trigger();
    EXPECT_EQ(driver.Pending(), 0);
    // Dropped on the grid: stored without the editor.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(dir.filePath("antwoord.XML"))});
    QWidget* target = frame->GridDocs->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);

    EXPECT_EQ(Count("documenten", "Client_Id = 200 and MasterType = 4 and Source = 3 and Detail = 4 and "
                                  "Deleted = 0"),
              2);
    EXPECT_EQ(ServerFiles().size(), 2);
    EXPECT_EQ(frame->QDocs->RecordCount(), 2);
    EXPECT_EQ(frame->PCRight->Badge(frame->TabDocs), 2);
    // Only the XML file may be read as a message.
    ASSERT_TRUE(frame->QDocs->Locate("DocName", "antwoord.XML"));
    frame->UpdateDocMenu();
    EXPECT_TRUE(frame->ActDocBericht->isVisible());
    ASSERT_TRUE(frame->QDocs->Locate("DocName", "brief.pdf"));
    frame->UpdateDocMenu();
    EXPECT_FALSE(frame->ActDocBericht->isVisible());

    // Opened: a working copy of the server file, handed to the desktop.
    QStringList opened;
    sys::SetDocumentOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    frame->ActDocOpenen->trigger();
    sys::SetDocumentOpener(nullptr);
    ASSERT_EQ(opened.size(), 1);
    QFile copy(opened.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("inhoud van brief.pdf"));

    // Deleted: into the recycle bin, the file stays on the server.
    ASSERT_TRUE(frame->QDocs->Locate("DocName", "brief.pdf"));
    messages->Expect(MessageKind::Confirmation, "Document \"brief.pdf\" verwijderen?", ui::mrYes);
    frame->ActDocVerwijderen->trigger();
    EXPECT_EQ(Count("documenten", "DocName = 'brief.pdf' and Deleted = 1"), 1);
    EXPECT_EQ(frame->QDocs->RecordCount(), 1);
    EXPECT_EQ(ServerFiles().size(), 2);
    // The bin of this list shows it.
    driver.ExpectForm<TFPrullenbak>([](TFPrullenbak& f) {
        EXPECT_EQ(f.QDoc->RecordCount(), 1);
        EXPECT_EQ(f.QDoc->FieldByName("DocName").AsString(), "brief.pdf");
        f.BSluiten->click();
    });
    frame->ActPrullenbak->trigger();
    EXPECT_EQ(driver.Pending(), 0);
}

TEST_F(FrWMOTest, TheLineEditorStoresTheRoundedAmountAndShowsWhatTheLineNeeds) {
    Select(200, 11);
    ui::ModalDriver driver;
    driver.ExpectForm<TFEditDeclReg>([](TFEditDeclReg& f) {
        EXPECT_FALSE(f.ERefNrCredit->isVisibleTo(&f));  // a positive amount
        EXPECT_FALSE(f.EUitzorgDate->isVisibleTo(&f));
        EXPECT_EQ(f.EClient->text(), QString::fromUtf8("Müller, J.P."));
        // A negative tariff shows the credit reference once the field is left; back again hides it.
        ui::drive::Type(f.ETarief, "-60");
        ui::drive::Focus(f.EProdAantal);
        EXPECT_TRUE(f.ERefNrCredit->isVisibleTo(&f));
        ui::drive::Type(f.ETarief, "0.8333");  // a full stop before four digits is the decimal separator
        ui::drive::Focus(f.EProdAantal);
        EXPECT_FALSE(f.ERefNrCredit->isVisibleTo(&f));
        ui::drive::Type(f.EProdAantal, "90");
        ui::drive::Type(f.EToewijzing, "12345");
        f.cbUitzorg->setChecked(true);
        EXPECT_TRUE(f.EUitzorgDate->isVisibleTo(&f));
        ui::drive::Click(f.BOK);
    });
    frame->ActRegWijzigen->trigger();
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(CustomerValue("select concat_ws('|', Tarief + 0e0, ProdAantal + 0e0, FactuurBedrag + 0e0, ToewijzingNummer, "
                            "Uitzorg) from wmoreg where Ident = 11"),
              "0.8333|90|75|12345|1");

    // A line of a declaration in history: every field disabled, accepting changes nothing.
    TFrWMO history(true);
    history.Init();
    CustomerExec("update wmo set Historie = 1 where Ident = 200");
    history.GotoDecl(200, 11);
    driver.ExpectForm<TFEditDeclReg>([](TFEditDeclReg& f) {
        EXPECT_FALSE(f.PFields->isEnabled());
        f.BOK->click();
    });
    history.RegelWijzigenClick();
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(CustomerValue("select FactuurBedrag + 0e0 from wmoreg where Ident = 11"), "75");
}

// A generated line of 630 minutes at 65.00 an hour holds 682.50: accepted unchanged it keeps
// it; a changed quantity is priced from the hourly rate (7:20 is 476.67, not 440 x 1.08) and the
// hours marked for the line follow its quantity and dates.
TEST_F(FrWMOTest, TheLineEditorKeepsTheGeneratedAmountAndMarksTheHoursItClaims) {
    CustomerExec("delete from product_tarief; insert into product_tarief (Source_Id, Product, StartDatum, Tarief, Eenheid) "
                 "values (4, 9, '2021-01-01', 65, 1);"
                 "update wmoreg set Eenheid=0, ProdAantal=630, Tarief=1.08, FactuurBedrag=682.50 where Ident=11;"
                 "update weeklogboek set DirecteUren=5.5, Declared=5.5, ToDeclare=5.5 where Ident=1;"
                 "update weeklogboek set DirecteUren=5, Declared=5, ToDeclare=5 where Ident=2;");
    frame->Reload();
    const auto line = [] {
        return CustomerValue("select concat_ws('|', ProdAantal + 0e0, Tarief + 0e0, FactuurBedrag + 0e0, date(EndDate), "
                             "(select round(sum(Declared) * 60) from weeklogboek where Gedeclareerd = 1 and Decl_Id = 11)) "
                             "from wmoreg where Ident = 11");
    };
    struct Step {
        const char* what;
        const char* aantal;  // typed, or nothing
        const char* end;
        const char* want;
    } steps[] = {
        {"accepted unchanged", nullptr, nullptr, "630|1.08|682.5|2025-03-31|630"},
        {"7:20", "440", nullptr, "440|1.08|476.67|2025-03-31|440"},
        {"the end before the second registration", nullptr, "09-03-2025", "440|1.08|476.67|2025-03-09|330"},
    };
    ui::ModalDriver driver;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        Select(200, 11);
        driver.ExpectForm<TFEditDeclReg>([&](TFEditDeclReg& f) {
            if (st.aantal) ui::drive::Type(f.EProdAantal, st.aantal);
            if (st.end) ui::drive::Type(f.EEndDate, st.end);
            ui::drive::Click(f.BOK);
        });
        frame->ActRegWijzigen->trigger();
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_EQ(line(), st.want);
    }
    // Marking the hours anew is one with saving the line: refused, neither changes.
    CustomerExec("create trigger weeklogboek_upd_fails before update on weeklogboek for each row "
                 "signal sqlstate '45000' set message_text = 'geweigerd'");
    Select(200, 11);
    messages->Expect(MessageKind::Error, editdlg::kNotSaved, ui::mrOk);
    driver.ExpectForm<TFEditDeclReg>([](TFEditDeclReg& f) {
        ui::drive::Type(f.EProdAantal, "300");
        ui::drive::Click(f.BOK);
    });
    frame->ActRegWijzigen->trigger();
    CustomerExec("drop trigger weeklogboek_upd_fails");
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(line(), "440|1.08|476.67|2025-03-09|330");
}

// A sent declaration is the commissioner's claim: deleting it, or one of its lines, is refused
// with what to do instead, and nothing of it goes; created or refused whole, it may go. A sent
// declaration takes no more clients.
TEST_F(FrWMOTest, ASentDeclarationIsNotDeletedNorAddedTo) {
    for (const int status : {1, 2, 4}) {
        SCOPED_TRACE(status);
        CustomerExec(QString("update wmo set Status = %1 where Ident = 200").arg(status));
        frame->Reload();
        Select(200);
        messages->Expect(MessageKind::Error, TFWMODeclOps::SentText(), ui::mrOk);
        frame->ActDelete->trigger();
        EXPECT_EQ(messages->Pending(), 0);
        QString refusal;
        EXPECT_FALSE(TFWMODeclOps::DeleteDecl(200, &refusal));
        EXPECT_EQ(refusal, TFWMODeclOps::SentText());
        EXPECT_EQ(Count("wmoreg", "WMO_Id = 200"), 2);
        EXPECT_EQ(Marks(), "1:11 2:11 3:0");

        Select(200, 11);
        messages->Expect(MessageKind::Confirmation, TFEditDeclReg::DeleteQuestion(QString::fromUtf8("Müller, J.P.")), ui::mrYes);
        messages->Expect(MessageKind::Error, TFWMODeclOps::SentText(), ui::mrOk);
        frame->ActRegVerwijderen->trigger();
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Count("wmoreg", "Ident = 11"), 1);
        EXPECT_EQ(Marks(), "1:11 2:11 3:0");

        messages->Expect(MessageKind::Error, TFWMO_GenDecl::NotAddedText(), ui::mrOk);
        TFWMO_GenDecl::Instance()->RunRegel(200, 2);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(Count("wmoreg", "WMO_Id = 200"), 2);
    }
    CustomerExec("update wmo set Status = 3 where Ident = 200");
    EXPECT_TRUE(TFWMODeclOps::DeleteDecl(200));
    EXPECT_EQ(Count("wmo", "Ident = 200"), 0);
    EXPECT_EQ(Marks(), "1:0 2:0 3:0");
}

TEST_F(FrWMOTest, TheHeaderViewerShowsTheExchangeData) {
    struct Case {
        const char* what;
        const char* update;
        const char* retour;
        bool message, answer;
    } cases[] = {
        {"made, never sent", "Status = 0", "---", false, false},
        {"answered", "Status = 2, Conv_Id = 'C-1', RetourDatum = '2025-04-02 10:11:12', Log = 'Verwerkt'",
         "02-04-2025 10:11:12", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerExec(QString("update wmo set %1 where Ident = 200").arg(c.update));
        frame->Reload();
        Select(200);
        frame->ActGegevens->trigger();
        ASSERT_TRUE(FEditWMO && FEditWMO->isVisible());
        EXPECT_EQ(FEditWMO->LIdent->text(), "200");
        EXPECT_EQ(FEditWMO->LRetourDatum->text(), c.retour);
        EXPECT_EQ(FEditWMO->BBericht->isVisibleTo(FEditWMO), c.message);
        EXPECT_EQ(FEditWMO->BRetour->isVisibleTo(FEditWMO), c.answer);
    }
    EXPECT_EQ(FEditWMO->MLog->toPlainText(), "Verwerkt");
    // Leaving the tab closes it.
    frame->Activate(false);
    EXPECT_FALSE(FEditWMO->isVisible());
}

TEST_F(FrWMOTest, TheRegistrationReportNeedsTheIndication) {
    CustomerExec("update indhistory set Deleted = 1 where Ident = 100");
    Select(200, 11);
    messages->Expect(MessageKind::Warning, TFrWMO::kNoIndication, ui::mrOk);
    frame->ActRegDeclRep->trigger();
    EXPECT_EQ(messages->Pending(), 0);
    // A line in pieces offers no report.
    CustomerExec("update wmoreg set Eenheid = 82 where Ident = 11");
    frame->Reload();
    Select(200, 11);
    frame->UpdateRegMenu();
    EXPECT_FALSE(frame->ActRegDeclRep->isEnabled());
}

}  // namespace

namespace {

// The tab's section: entering shows the current list; a navigation to a declaration in the
// history opens that page on its year, and leaving the tab closes whatever is open.
TEST_F(DeclOpsTest, TheSectionNavigatesToTheHistoryAndBack) {
    LackARegion();
    CustomerExec("update wmo set Historie = 1 where Ident = 200");
    TFrWMODeclaraties section;
    section.Init();
    section.Activate(true);
    EXPECT_EQ(section.PageControl->CurrentPage(), section.TabCurrent);
    EXPECT_TRUE(section.FrCurrent->Active());
    EXPECT_EQ(section.FrCurrent->QWMO->RecordCount(), 1);

    section.GoToDecl(200, 11, true);
    EXPECT_EQ(section.PageControl->CurrentPage(), section.TabHistory);
    EXPECT_FALSE(section.FrCurrent->Active());
    ASSERT_TRUE(section.FrHistory->Active());
    EXPECT_EQ(section.FrHistory->SelectedYear, 2025);
    EXPECT_EQ(section.FrHistory->QWMO->FieldByName("Ident").AsInteger(), 200);
    EXPECT_EQ(section.FrHistory->QReg->FieldByName("Ident").AsInteger(), 11);

    // A page change while the tab is shown swaps the active frame.
    section.PageControl->SetCurrentPage(section.TabCurrent);
    EXPECT_TRUE(section.FrCurrent->Active());
    EXPECT_FALSE(section.FrHistory->Active());

    section.Activate(false);
    EXPECT_FALSE(section.FrCurrent->Active());
    EXPECT_FALSE(section.FrCurrent->QWMO->Active());
    EXPECT_EQ(section.PageControl->CurrentPage(), section.TabCurrent);
}

}  // namespace
