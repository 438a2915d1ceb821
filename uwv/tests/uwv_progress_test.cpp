// Tests of the UWV progress report on MariaDB and the test sshd: the bands by report type read
// from the text dump, the page count in the header, the signatures and who may place the stored
// one, the report tasks whose completion offers the filing, the PDF filed as a client document,
// a refused upload told to the user, and the page's answers by type.
#include "uwv/fr_uwv_rapport.h"

#include "core/data/settings.h"
#include "core/data/user.h"
#include "documents/library/tests/library_fixture.h"
#include "documents/records/edit_sign.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "tasks/dossier_taak_afh.h"
#include "uwv/uwv_report_gen.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using coretest::Count;
using coretest::CustomerValue;

// SetUp's SQL writes this key and the next one as the literals 50 and 31, and Task() writes 50
// again, so a change here must be made there too.
constexpr int kUwvProgressTestTraject = 50;
constexpr int kUwv = 31;
// "Zorg BV" is the BdrNaam that SetUp puts in syspar. The question is matched as a whole text, so
// both must change together.
const QString kSignQuestion = "Document voorzien van een digitale handtekening namens Zorg BV?";
const QString kClientPrint = "Document digitaal laten ondertekenen door de cliënt?";
// The client question has two wordings: runs through Print() expect the one above, the filing
// after a completed task expects this one.
const QString kClientSave = "Document digitaal laten ondertekenen?";
const QString kFileQuestion = "Het voorgangsrapport opslaan in orvat?";
const QString kTaskQuestion = "UWV rapportage opslaan in orvat?";

// Builds a real, decodable PNG in memory. The QBuffer writes straight into bytes, so the array
// holds the encoded picture once save() returns.
QByteArray UwvProgressTestPng(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    // QImage leaves new pixels uninitialised, so each one is set. The pattern is fixed: pixel (1,
    // 1) gets red 48, green 1, blue 0 on every run.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Seeds one client with one trajectory, a responsible employee with a stored signature, and a
// contact person. The tests then change single columns of these rows, so most updates and lookups
// need no where clause.
class UwvProgressTest : public libtest::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A fatal failure or skip in the base SetUp only returns from that function. Without this
        // check the SQL below would run on a fixture that is not ready.
        if (HasFailure() || IsSkipped()) return;
        // Clears the tables first, so that the exact counts and the lookups without a where clause
        // see only this test's rows. VR_RapportType 0 makes the full report the starting point. Of
        // the three standard results only 11 and 12 are linked to the trajectory; the third
        // uwv_res row has Source_Id 0 and carries its own text.
        CustomerExec(
            "delete from uwvtraject; delete from uwv; delete from uwv_res; delete from uwv_resultaat; delete from uwv_act;"
            " delete from uwv_activiteit; delete from clienten; delete from opdr_cp; delete from medewerkersign;"
            " delete from dossier_taken; delete from documenten; delete from syslog; delete from syspar;"
            "insert into syspar (Ident, BdrNaam) values (1, 'Zorg BV');"
            "insert into clienten (Ident, Voorletters, AchternaamTv, Achternaam, Roepnaam, BSN, Regio_Id, Active, pUWV) values"
            " (1, 'P.', 'de', 'Vries', 'Piet', '123456782', 1, 1, 1);"
            "insert into uwv (Ident, Client_Id, Verantw1_Id) values (31, 1, 1);"
            "update medewerkers set EMailWerk = 'jan@zorg.example' where Ident = 1;"
            "insert into opdr_cp (Ident, Opdr_Id, Naam, eMail) values (7, 3, 'Karin', 'karin@uwv.example');"
            "insert into uwv_resultaat (Ident, Traject, Nr, Oms) values (11, 0, 2, 'Werk b'), (12, 0, 1, 'Werk a'),"
            " (13, 0, 3, 'Werk c');"
            "insert into uwv_activiteit (Ident, Traject, Nr, Oms) values (21, 0, 1, 'Sollicitatietraining');"
            "insert into uwvtraject (Ident, Client_Id, Traject, CP_Id, OrderNr, VR_RapportType, VR_RapportDate, VR_Aanleiding,"
            " VR_Email, VR_Activiteit, VR_HuidigeStand, VR_Voortgang, VR_KlantErvaring, VR_Verzuim) values"
            " (50, 1, 0, 7, 'ORD-1', 0, '2026-11-02', 'Halverwege', 'Mail aan UWV', 'Solliciteren', 'Gesprekken',"
            " 'Goed', 'Positief', 'Geen verzuim');"
            "insert into uwv_res (Client_Id, Traject_Id, Source_Id, Item) values (1, 50, 11, ''), (1, 50, 12, ''),"
            " (1, 50, 0, 'Eigen resultaat');"
            "insert into uwv_act (Client_Id, Traject_Id, Source_Id, Item) values (1, 50, 21, '');");
        // The picture is binary, so it goes in as a bound parameter and not as part of the SQL
        // text.
        ASSERT_TRUE(FData->WriteQuery("insert into medewerkersign (Medw_Id, HandTekening) values (1, :H)", {{"H", UwvProgressTestPng(120, 40)}}));
        // The syspar row was replaced above, and a result set opened earlier would still hold the
        // old one.
        FSettings->QSysPar->Close();
    }
    void TearDown() override {
        // The signature form is a global that can outlive the test which opened it. It goes before
        // the base teardown, and the pointer is cleared so that the next test does not meet a
        // deleted form. Deleting null is harmless when no pad was opened.
        delete FEditSign;
        FEditSign = nullptr;
        LibraryTest::TearDown();
    }
    // The report as it prints after the questions given, read from its preview.
    QString Printed() {
        // The caller queues the message answers beforehand. The preview is modal, so its handler
        // must be registered before Print() blocks in it; the handler copies the text and cancels
        // the form. If no preview opens, the result is empty.
        QString dump;
        ui::ModalDriver driver;
        driver.ExpectForm<report::PreviewForm>([&dump](report::PreviewForm& f) {
            dump = f.Model().TextDump();
            f.SetModalResult(ui::mrCancel);
        });
        TFUWVVoortgangsRep rep;
        rep.Print(kUwv, kUwvProgressTestTraject);
        return dump;
    }
    // Takes the expected name from the same table the report data lives in, so the tests do not
    // spell out the fixture's employee. Empty when the employee is not found.
    static QString Employee() {
        db::Query q(&FData->DBConnection);
        return TFCvsComProc::GetMedw(q, 1) ? q.FieldByName("longname").AsString() : QString();
    }
    // The date lies ident days back, so task 1 is from yesterday and task 2 from the day before.
    // That gives the tasks a fixed order in the grid.
    void Task(int ident, int gereed) {
        CustomerExec(QString("insert into dossier_taken (Ident, Client_Id, Product, Traject_Id, Cat, Active, Gereed, Datum, Omschrijving)"
                             " values (%1, 1, 3, 50, 2, 1, %2, curdate() - interval %1 day, 'Voortgangsrapport %1')")
                         .arg(ident)
                         .arg(gereed));
    }
};

TEST_F(UwvProgressTest, EachTypePrintsItsOwnBands) {
    // An empty text means that only the heading is checked for that type, because SetUp stores no
    // answer for it.
    const struct {
        int type;
        const char* heading;
        const char* text;
    } cases[] = {{1, "Voortgangsrapportage email", "Mail aan UWV"},
                 {2, "Telefonische voortgangsrapportage", ""},
                 {3, "Voortgangsgesprek", ""}};
    for (const auto& c : cases) {
        // Adds the type to each failure message, since the three cases share the same assertions.
        SCOPED_TRACE(c.type);
        CustomerExec(QString("update uwvtraject set VR_RapportType = %1").arg(c.type));
        // Only the filing question is queued: these types are expected to print without either
        // signature question.
        messages->Expect(kFileQuestion, ui::mrNo);
        const QString dump = Printed();
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_TRUE(dump.contains("Algemene gegevens"));
        EXPECT_TRUE(dump.contains(QString::fromUtf8(c.heading)));
        if (*c.text) { EXPECT_TRUE(dump.contains(QString::fromUtf8(c.text))); }
        // These belong to the full report. "Halverwege" is still stored in the row, so its absence
        // shows that the band is left out and not merely empty.
        for (const char* absent : {"Re-integratie resultaten", "Re-integratie activiteiten", "Hoe ervaart de klant", "Halverwege",
                                   "Tekenen voor gezien en akkoord"})
            EXPECT_FALSE(dump.contains(QString::fromUtf8(absent))) << absent;
    }
}

TEST_F(UwvProgressTest, TheFullReportShowsEveryBandAndItsPageCount) {
    // Long enough to need a second page.
    QStringList lines;
    // The lines are joined with a bare carriage return, and the dump is later expected to show
    // them as separate lines.
    for (int i = 1; i <= 40; ++i) lines << QString("Regel %1").arg(i);
    CustomerExec("update uwvtraject set VR_Verzuim = '" + lines.join("\r") + "'");
    // Both signatures are declined, so the signature band must print without pictures.
    messages->Expect(kSignQuestion, ui::mrNo).Expect(kClientPrint, ui::mrNo).Expect(kFileQuestion, ui::mrNo);
    const QString dump = Printed();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_TRUE(dump.contains("UWV voortgangsrapportage: Piet de Vries")) << dump.toStdString();
    // The stored date 2026-11-02 prints as 02-11-2026. Page 1 already has to name the total, so
    // the page count must be known before the first header is final.
    EXPECT_TRUE(dump.contains("Datum opgesteld: 02-11-2026 | Pagina | 1 | van 2")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Pagina | 2 | van 2"));
    // In the dump " | " separates the cells of a row and a newline ends it. The results follow Nr
    // and not Ident: "Werk a" (Ident 12, Nr 1) comes before "Werk b" (Ident 11, Nr 2), and the
    // free text comes last.
    for (const char* line : {"Client naam: | Piet de Vries", "BSN: | 123456782", "UWV contactpersoon: | Karin",
                             "Mail adres: | karin@uwv.example", "Bedrijfsnaam: | Zorg BV",
                             "eMail contactpersoon: | jan@zorg.example", "Ordernummer: | ORD-1",
                             "Aanleiding voor het schrijven van de voortgangsrapportage\nHalverwege",
                             "-  Werk a\n-  Werk b\n-  Eigen resultaat", "-  Sollicitatietraining",
                             "Beschrijving activiteiten:\nSolliciteren", "Huidige stand van zaken:\nGesprekken",
                             "Verwachting voortgang:\nGoed", "Hoe ervaart de klant het traject (tot nu toe)?\nPositief",
                             "Regel 1\nRegel 2\n", "Regel 40", "Tekenen voor gezien en akkoord", "Datum:"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(line))) << line << "\n" << dump.toStdString();
    // The employee declined to sign, so no name stands before the client's; compare the signed
    // run, where the employee's name fills that cell.
    EXPECT_TRUE(dump.contains("Naam:  | Piet de Vries\n")) << dump.toStdString();
    // This standard result exists, but no uwv_res row links it to the trajectory.
    EXPECT_FALSE(dump.contains("Werk c"));
    EXPECT_FALSE(dump.contains("[image]"));

    // Without a contact person both contact fields print empty.
    CustomerExec("update uwvtraject set CP_Id = 0");
    // Queued answers are used up by the run, so the second print needs its own set.
    messages->Expect(kSignQuestion, ui::mrNo).Expect(kClientPrint, ui::mrNo).Expect(kFileQuestion, ui::mrNo);
    const QString bare = Printed();
    // The newline straight after each label shows that no value cell follows it.
    EXPECT_TRUE(bare.contains("\nUWV contactpersoon:\nMail adres:\n")) << bare.toStdString();
}

// The stored signature only for the responsible employee as the logged-in user; a pad accepted
// without a drawing leaves the client unsigned.
TEST_F(UwvProgressTest, OnlyTheResponsibleEmployeePlacesTheStoredSignature) {
    // Matches Verantw1_Id of the seeded uwv row, which makes the logged-in user the responsible
    // employee.
    FUser->UserData.Ident = 1;
    ui::ModalDriver driver;
    // One driver serves both dialogs of this run: the pad opens first, the preview after it. The
    // cast is to a reference, so a form of another type throws instead of giving null.
    driver.Expect("TFEditSign", [](ui::Form& form) {
        auto& f = dynamic_cast<TFEditSign&>(form);
        f.eSignedBy->setText("Moeder de Vries");
        // Nothing drawn: refused; the client then does not sign.
        f.BOK->click();
        // mrNone means the dialog is still open after the refusal, so it has to be closed with the
        // other button or the modal run would not end.
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        f.BNOK->click();
    });
    QString dump;
    driver.ExpectForm<report::PreviewForm>([&dump](report::PreviewForm& f) {
        dump = f.Model().TextDump();
        f.SetModalResult(ui::mrCancel);
    });
    // The order follows the run: the third message comes from the pad's OK click, between the
    // client question and the filing question.
    messages->Expect(kSignQuestion, ui::mrYes)
        .Expect(kClientPrint, ui::mrYes)
        .Expect(TFEditSign::kNoSignature, ui::mrOk)
        .Expect(kFileQuestion, ui::mrNo);
    {
        // Printed() is not used here because the two flags of the report object are checked after
        // the run.
        TFUWVVoortgangsRep rep;
        rep.Print(kUwv, kUwvProgressTestTraject);
        EXPECT_TRUE(rep.mwSigned);
        EXPECT_FALSE(rep.Signed);
    }
    EXPECT_EQ(dump.count("[image]"), 1) << dump.toStdString();  // the stored signature
    EXPECT_TRUE(dump.contains(Employee() + " | Piet de Vries\n")) << dump.toStdString();
    // The name typed on the pad is dropped along with the refused signature; the client's own name
    // is printed instead.
    EXPECT_FALSE(dump.contains("Moeder de Vries"));

    // Another user: the name stays, the picture does not, and the user is told why.
    FUser->UserData.Ident = 2;
    // The refusal comes right after the yes, before the client question, and names the employee
    // who may sign.
    messages->Expect(kSignQuestion, ui::mrYes)
        .Expect(TFUWVReportGen::NotSignerText(Employee()), ui::mrOk)
        .Expect(kClientPrint, ui::mrNo)
        .Expect(kFileQuestion, ui::mrNo);
    const QString other = Printed();
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(other.count("[image]"), 0);
}

TEST_F(UwvProgressTest, TheFileNameIsMadeSafe) {
    const QString name = TFUWVVoortgangsRep::PdfFileName("Vries/de?, P.");
    // The slash and the question mark each become an underscore, while comma, point and space
    // stay. A slash left in would split the path, and fileName() would return only the part behind
    // it.
    EXPECT_EQ(QFileInfo(name).fileName(), "Vries_de_, P. voortgangsrapport.pdf");
    // The folder must be the one LocalDocPath gives for any file name, so only the folders are
    // compared.
    EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(TFCvsComProc::LocalDocPath(QString(), "x.pdf")).absolutePath());
}

// A task completed just now offers the filing; an already completed one does not. The PDF is a
// client document of the trajectory (category 97) on the file server; a refused upload is told.
TEST_F(UwvProgressTest, CompletingAReportTaskFilesTheReport) {
    Task(1, 0);
    Task(2, 1);
    TFrUWVRapport page;
    page.Init();
    page.Start(kUwvProgressTestTraject, 0);
    ASSERT_EQ(page.QReport->RecordCount(), 2);
    // Row 0 is task 1, the newer and still open one; row 1 is task 2, already completed.
    EXPECT_EQ(page.PlanningGrid->CellText(0, page.PlanningGrid->ColumnOfField("GereedStr")), "Nee");
    EXPECT_EQ(page.PlanningGrid->CellText(1, page.PlanningGrid->ColumnOfField("GereedStr")), "Ja");

    // The done task confirmed again: no question.
    page.QReport->Locate("Ident", 2);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditDossierTaakAfh>([](TFEditDossierTaakAfh& f) {
            EXPECT_TRUE(f.CGereed->isChecked());
            f.BOK->click();
        });
        page.TaakAfhandelen();
    }
    EXPECT_EQ(messages->Pending(), 0);
    // With nothing queued Pending() is zero anyway; the empty list of texts is what proves that no
    // question was asked.
    EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("\n").toStdString();

    page.QReport->Locate("Ident", 1);
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditDossierTaakAfh>([](TFEditDossierTaakAfh& f) {
            // The change from unchecked to checked is what separates this run from the one above,
            // where the box was already set.
            f.CGereed->setChecked(true);
            f.BOK->click();
        });
        messages->Expect(kTaskQuestion, ui::mrYes).Expect(kSignQuestion, ui::mrNo).Expect(kClientSave, ui::mrNo);
        page.TaakAfhandelen();
    }
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(Count("dossier_taken", "Ident = 1 and Gereed = 1"), 1);
    // MasterId 50 is the trajectory. On failure the syslog text is added, since the cause of a
    // failed filing may be logged there.
    ASSERT_EQ(Count("documenten", "Client_Id = 1 and MasterId = 50 and MasterType = 3 and Cat = 97 and Detail = 3 and Deleted = 0"), 1)
        << CustomerValue("select group_concat(Mess separator '\n') from syslog").toStdString();
    const QString bestand = CustomerValue("select Bestand from documenten");
    // A PDF file starts with these bytes, so this shows that a real export reached the server and
    // not just a database row.
    EXPECT_TRUE(testsupport::ReadAll(ServerPath(bestand)).startsWith("%PDF"));

    // The server refuses the upload: the user is told, nothing is filed.
    CustomerExec("delete from documenten; update dossier_taken set Gereed = 0 where Ident = 1");
    // The task was reopened by SQL behind the page's back, so the page must read its rows again
    // before the dialog opens.
    page.Updaterep();
    page.QReport->Locate("Ident", 1);
    // The file name is a dummy; only the folder part is used.
    const QString folder = QFileInfo(ServerPath("x")).absolutePath();
    const QFileDevice::Permissions was = QFile::permissions(folder);
    // Without write permission no new file can be created in the folder, while read and execute
    // still let the server enter it. This needs a server account that is bound by the permission
    // bits.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
    {
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditDossierTaakAfh>([](TFEditDossierTaakAfh& f) {
            f.CGereed->setChecked(true);
            f.BOK->click();
        });
        messages->Expect(kTaskQuestion, ui::mrYes).Expect(kSignQuestion, ui::mrNo).Expect(kClientSave, ui::mrNo);
        // Covers whatever is asked or told beyond the three queued questions.
        messages->AnswerAll(ui::mrNo);  // no second try
        page.TaakAfhandelen();
    }
    // The old permissions return before the checks, so that cleanup can write to the folder again
    // whatever they find.
    QFile::setPermissions(folder, was);
    messages->AnswerNone();
    EXPECT_EQ(Count("documenten"), 0);
    bool told = false;
    // Only the start of the message is compared, so the text after it may vary.
    for (const QString& t : messages->Texts()) told = told || t.startsWith("Het voortgangsrapport is niet in orvat opgeslagen.");
    EXPECT_TRUE(told) << messages->Texts().join("\n").toStdString();
    page.Stop();
}

// The PDF cannot be written (the working folder is a file): the user is told, nothing is filed.
TEST_F(UwvProgressTest, AFailedExportIsTold) {
    // Type 1 asks for no signatures, which leaves the export as the only thing under test.
    CustomerExec("update uwvtraject set VR_RapportType = 1");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file stands where the folder should be, so nothing can be created beneath it,
    // whatever the permissions.
    QFile blocker(dir.filePath("Docs_1"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TFCvsComProc::SetLocalWorkFolder(dir.filePath("Docs_1"));
    messages->AnswerAll(ui::mrOk);
    {
        TFUWVVoortgangsRep rep;
        // Save() files directly without a preview, so no modal driver is needed.
        rep.Save(kUwv, kUwvProgressTestTraject);
    }
    messages->AnswerNone();
    EXPECT_TRUE(messages->Texts().contains("Het voortgangsrapport kon niet als PDF worden gemaakt en is niet in orvat opgeslagen."))
        << messages->Texts().join("\n").toStdString();
    EXPECT_EQ(Count("documenten"), 0);
    // SetUp emptied syslog, so exactly one matching row means the failure was logged once.
    EXPECT_EQ(Count("syslog", "Mess like '<TFUWVVoortgangsRep.SavePDF>: %'"), 1);
}

// The page shows the group of the stored type; a new type is stored at once; the answers typed
// reach the row when the page is left.
TEST_F(UwvProgressTest, ThePageShowsTheGroupOfItsTypeAndStoresTheAnswers) {
    TFrUWVRapport page;
    page.Init();
    page.show();
    page.Start(kUwvProgressTestTraject, 0);
    EXPECT_EQ(page.rgRapportType->currentIndex(), 0);
    // isVisibleTo() judges the group relative to the page, so the result does not depend on the
    // page's own window being visible.
    EXPECT_TRUE(page.GRapport->isVisibleTo(&page));
    EXPECT_FALSE(page.GEmail->isVisibleTo(&page));
    // The index equals the stored type, here the telephone report. The change signal must store it
    // at once, because Stop() has not run yet at the next check.
    page.rgRapportType->setCurrentIndex(2);
    EXPECT_EQ(CustomerValue("select VR_RapportType from uwvtraject"), "2");
    EXPECT_TRUE(page.GTel->isVisibleTo(&page));
    EXPECT_FALSE(page.GRapport->isVisibleTo(&page));
    // The memo is found by its object name and is null if that name changes, hence the fatal
    // assertion before it is used.
    auto* tel = page.findChild<ui::DBMemo*>("mVR_Tel");
    ASSERT_TRUE(tel);
    tel->setPlainText("Gebeld met UWV");
    page.Stop();
    EXPECT_EQ(CustomerValue("select VR_Tel from uwvtraject"), "Gebeld met UWV");
    // This answer belongs to the group that is now hidden; changing the type must not wipe it.
    EXPECT_EQ(CustomerValue("select VR_Aanleiding from uwvtraject"), "Halverwege");
}

}  // namespace
