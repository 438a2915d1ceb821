// The intake, plan and evaluation pages of a general trajectory and their print on MariaDB and the
// loopback sshd: the printed sections through the report's text dump (budget, tariff, blank texts,
// the evaluation without tariff), the signatures, the preview and its store question, the stored
// PDF (category, name with the plan or evaluation date, a name that cannot leave the working
// folder, a failed export or upload that leaves no row), completing a task that offers to file
// the printed document, the registration date that recomputes the task dates, and the pages'
// writes with a refusal and another workstation at the same row, the print buttons with a typed
// title and the large text editor on a double-click.
#include "trajectories/general/tests/general_fixture.h"

#include "trajectories/general/alg_traject_rep.h"
#include "trajectories/general/fr_alg_plan_pages.h"
#include "trajectories/general/fr_alg_traject.h"

#include "core/data/data_module.h"
#include "core/data/sftp_unit.h"
#include "core/procs/com_proc.h"
#include "core/ui/edit_memo.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sign.h"
#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/scripted_messages.h"
#include "platform/ui/signature_pad.h"
#include "tasks/dossier_taak_afh.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

#include <gtest/gtest.h>

namespace algplantest {

using namespace generaltest;

// Drives the printed plan and evaluation of one seeded trajectory, and the pages that edit it,
// through the same dialogs a user meets. AlgPlanTest prepares the row whose filled and blank texts
// decide which sections print; AlgPlanPagesTest adds tasks and typed input. Answers to messages
// are queued on messages and handlers for forms on a ModalDriver, so both must be set before the
// call that opens them. A Pending() of 0 afterwards shows that all that was queued did come.
// Results are read from the report's text dump, from the PDF fetched back from the server, or
// straight from the tables.
const QString kSignMw = QStringLiteral("Document voorzien van een digitale handtekening namens Zorg & Co?");
const QString kSignClient = QString::fromUtf8("Document digitaal laten ondertekenen door de cliënt?");
// In the scripts below, answer 6 accepts a question and 7 declines it. This question follows a
// preview; the direct Save and SaveEval store without asking it.
const QString kStoreQuestion = QStringLiteral("Het Document opslaan in orvat?");
const QString kPrepareFailed = QStringLiteral("Fout in voorbereiding van het document?");

// Draws a fixed scribble, so the picture is the same in each run. The modulo spreads the lines
// over the height: i = 1 gives a line from (5, 37) to (297, 53).
QByteArray StoredSignaturePng() {
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int i = 0; i < 40; ++i) p.drawLine(5 * i, (i * 37) % 100, 300 - 3 * i, (i * 53) % 100);
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Puts a stroke on the signature pad with synthetic mouse events. They are sent, not posted, so
// the stroke is complete when the function returns and the caller can click OK at once.
void DrawOnPad(TFEditSign& f) {
    auto mouse = [&](QEvent::Type t, QPointF at, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(t, at, f.Signature->mapToGlobal(at), b, bs, Qt::NoModifier);
        QApplication::sendEvent(f.Signature, &e);
    };
    mouse(QEvent::MouseButtonPress, {20, 120}, Qt::LeftButton, Qt::LeftButton);
    // A move names no changed button but does report the left one as held, as Qt does in a real
    // drag. The points zigzag: x = 30 gives y = 20 + 210 % 110 = 120, x = 45 gives 115.
    for (int x = 30; x < 440; x += 15) mouse(QEvent::MouseMove, {double(x), double(20 + (x * 7) % 110)}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {440, 60}, Qt::LeftButton, Qt::NoButton);
}

// Gives the tests one trajectory with a plan date, an evaluation date, a tariff and a mix of
// filled, blank and null texts, plus helpers to read back what was printed or stored.
class AlgPlanTest : public GeneralTest {
protected:
    void SetUp() override {
        GeneralTest::SetUp();
        // A skip or fatal failure in the base returns from the base function alone. Without this
        // check the seeding would go on with no database behind it.
        if (IsSkipped() || HasFatalFailure()) return;
        // The company name comes back in the signing question and in the signature block of the
        // print. AlgNoPrint 0 leaves the print panel of the pages visible.
        CustomerExec(
            "delete from syspar; insert into syspar (Ident, SysLogLevel, BdrNaam, AlgNoPrint) values (1, 1, 'Zorg & Co', 0);"
            "delete from medewerkersign;"
            "update clienten set Voorletters = 'K.', GebDatum = '1980-02-29' where Ident = 501;");
        // The base read the settings before this syspar row existed, so they are read again.
        FSettings->Init();
        // 1 January to 12 March 2025: 70 days, ten weeks.
        id = Traject(QDate(2025, 1, 1), QDate(2025, 3, 12));
        // Ten weeks at a WeekBudget of 4 make the printed total of 40:00. Ervaring holds just
        // spaces and EvalVerzuim is null, so their sections must stay out of the print. The result
        // with Source_Id 1 has an empty Item and prints the catalogue text "Schulden in beeld";
        // the one with Source_Id 0 prints its own Item. RapportDatum dates the plan and EvalDatum
        // the evaluation.
        CustomerExec(QString("update algtraject set WeekBudget = 4, TrajectType = 0, Tarief = 2450, Omschrijving = 'Schulden ordenen',"
                             " OrderNr = 'ZW-0331', Opdr_Id = 31, CP_Id = 41, RapportDatum = '2025-01-15', EvalDatum = '2025-03-10',"
                             " Aanleiding = 'Schulden lopen op', Situatie = 'Twee schuldeisers benaderd', Ervaring = '   ',"
                             " Conclusie = 'Doorgaan met budgetbeheer', EvalResultaat = 'Grotendeels behaald',"
                             " EvalActiviteit = 'Goed bezocht', EvalVerzuim = null, EvalVervolg = 'Traject afsluiten'"
                             " where Ident = %1;"
                             "insert into alg_res (Client_Id, Traject_Id, Source_Id, Item) values (501, %1, 1, ''), (501, %1, 0, 'Eigen doel');"
                             "insert into alg_act (Client_Id, Traject_Id, Source_Id, Item) values (501, %1, 0, 'Wekelijks gesprek');")
                         .arg(id));
    }
    // These dialogs live in globals that the base fixture does not free. They go first, while the
    // data module and the connection are still there.
    void TearDown() override {
        for (QObject** p : {reinterpret_cast<QObject**>(&FEditSign), reinterpret_cast<QObject**>(&FEditDossierTaakAfh),
                            reinterpret_cast<QObject**>(&FEditMemo)}) {
            delete *p;
            *p = nullptr;
        }
        GeneralTest::TearDown();
    }

    // Lays the pages out without a preview. In the dump, neighbouring cells are separated by " |
    // ", which is why the expected texts read "Naam: | Kees Klant".
    static QString Dump(TFAlgTrajectRep& rep) { return rep.QuickRep().Generate()->TextDump(); }
    QString Fetch(const QString& bestand) {
        // The prefix keeps the download apart from the PDF that the print itself left in the
        // working folder, so the test reads what reached the server and not the local original.
        const QString local = QDir(WorkFolder()).filePath("terug-" + QFileInfo(bestand).fileName());
        EXPECT_FALSE(FSFtpUnit->DownloadFile(FData->AccountDocFolder() + bestand, local, true).isEmpty());
        return local;
    }
    static QString PdfText(const QString& file) {
        QProcess p;
        p.start("pdftotext", {"-layout", file, "-"});
        // If the tool does not start or takes longer than 30 seconds the text is empty, and the
        // checks for expected words then fail instead of hanging.
        if (!p.waitForFinished(30000)) return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    void EmployeeSignature() {
        // Employee 11 is the one responsible for client 501, so this is the signature the print
        // looks up. The picture is bound as a parameter because binary data does not fit in the
        // SQL text.
        FData->WriteQuery("insert into medewerkersign (Medw_Id, HandTekening) values (11, :H)", {{"H", StoredSignaturePng()}});
    }

    int id = 0;
};

// --- the printed document --------------------------------------------------------------------------

TEST_F(AlgPlanTest, ThePrintHoldsTheHeaderTheFilledSectionsAndTheTariffOfAPlanOnly) {
    using Kind = TFAlgTrajectRep::TRepType;
    // The cases share one trajectory and run in order, so a change made by one is still in the row
    // for the next. The hours print as hours and minutes: 7.333333 a week becomes 07:20, and ten
    // weeks of it 73:20. TrajectType decides whether the tariff is captioned Trajecttarief or
    // Uurtarief.
    struct Case {
        const char* name;
        QString change;  // SQL on the trajectory before the print
        Kind kind;
        // Passed on to Prepare as the state of the tariff box. The evaluation case sets it too, to
        // show that an evaluation leaves the tariff out regardless.
        bool tarief;
        QStringList present, absent;
    } cases[] = {
        {"a plan with its tariff",
         "",
         Kind::Rep,
         true,
         {"Trajectplan", "Datum opgesteld: 15-01-2025", "Pagina 1", "van 1", "Algemene gegevens", "Naam: | Kees Klant",
          "Geboortedatum: | 29-02-1980", "Traject soort: | Schuldhulp", "Omschrijving: | Schulden ordenen",
          "Startdatum: | 01-01-2025", "Einddatum: | 12-03-2025", "Uren per week: | 04:00", "Totaal budget: | 40:00",
          "Trajecttarief: | 2.450,00", "Opdrachtgever: | Gemeente Zwolle", "Contactpersoon: | Karin Mulder",
          "Ordernummer: | ZW-0331", "Aanleiding: waarom wordt dit plan/voorstel geschreven?", "Schulden lopen op",
          "Resultaten/doelen", "-  Schulden in beeld", "-  Eigen doel", "Activiteiten", "-  Wekelijks gesprek",
          "Huidige stand van zaken/Voortgang", "Twee schuldeisers benaderd", "Conclusie/Aanbevelingen",
          "Doorgaan met budgetbeheer", "Tekenen voor gezien en akkoord", "Zorg & Co",
          QString::fromUtf8("Handtekening (verantwoordelijke) | Handtekening (cliënt)"), "Naam: | Kees Klant", "Datum:",
          "Blz.: 1"},
         {"Regeling getroffen", "Kennismaking", QString::fromUtf8("Ervaringen van de cliënt"), "Zijn  de resultaten",
          "Evaluatie van de activiteiten", "Verzuim gedurende", "Eindconclusie", "Uurtarief:", "[image]", "Traject rapportage"}},
        {"an hourly plan with its tariff",
         "TrajectType = 1, Tarief = 72.35",
         Kind::Rep,
         true,
         {"Uurtarief: | 72,35"},
         {"Trajecttarief:"}},
        {"a plan without tariff",
         "",
         Kind::Rep,
         false,
         {"Totaal budget: | 40:00"},
         {"Trajecttarief:", "Uurtarief:", "2.450,00"}},
        {"an evaluation, the tariff box ticked",
         "",
         Kind::Eval,
         true,
         {"Traject evaluatie", "Datum opgesteld: 10-03-2025", "Resultaten/doelen", "-  Eigen doel", "Activiteiten",
          "Zijn  de resultaten/doelen behaald?", "Grotendeels behaald", "Evaluatie van de activiteiten", "Goed bezocht",
          "Huidige stand van zaken/Voortgang", "Eindconclusie/Vervolg", "Traject afsluiten", "Tekenen voor gezien en akkoord"},
         {"Aanleiding", "Schulden lopen op", "Conclusie/Aanbevelingen", "Doorgaan met budgetbeheer", "Trajecttarief:",
          "Uurtarief:", "2.450,00", "Verzuim gedurende het traject", QString::fromUtf8("Ervaringen van de cliënt")}},
        {"a plan with blank texts and no results or activities",
         "Aanleiding = '  ', Situatie = null, Ervaring = '', Conclusie = '    ', WeekBudget = 7.333333",
         Kind::Rep,
         false,
         {"Algemene gegevens", "Uren per week: | 07:20", "Totaal budget: | 73:20", "Tekenen voor gezien en akkoord"},
         {"Aanleiding", "Resultaten/doelen", "Activiteiten", "Huidige stand", "Ervaringen", "Conclusie"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.change.isEmpty()) CustomerExec(QString("update algtraject set %1 where Ident = %2").arg(c.change).arg(id));
        // This step is tied to the wording of the case's name. Rename that case and the results
        // and activities stay in place, and its absent headings would then be found.
        if (QString(c.name).contains("no results")) CustomerExec("delete from alg_res; delete from alg_act");
        TFAlgTrajectRep rep;
        // Nothing can be laid out from a report that was not prepared, so a failure here ends the
        // test.
        ASSERT_TRUE(rep.Prepare(id, c.kind, c.kind == Kind::Rep ? "Trajectplan" : "Traject evaluatie", c.tarief));
        const QString dump = Dump(rep);
        // On a mismatch the whole dump is shown beside the text looked for, because a changed
        // caption and a missing section look alike otherwise.
        for (const QString& s : c.present) EXPECT_TRUE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(dump.contains(s)) << s.toStdString() << "\n" << dump.toStdString();
        EXPECT_EQ(rep.TotalPages, 1);
    }
}

TEST_F(AlgPlanTest, AMissingTrajectoryServiceRowOrClientIsToldAndNothingIsShownOrStored) {
    struct Case {
        // The first case breaks nothing and just returns a number that no trajectory has; the
        // other two delete a row the print needs and return the real trajectory.
        const char* name;
        std::function<int()> breakIt;  // the trajectory to print
    } cases[] = {
        {"no such trajectory", [] { return 999999; }},
        {"no service row", [this] { CustomerExec("delete from alg where Client_Id = 501"); return id; }},
        {"no client", [this] { CustomerExec("delete from clienten where Ident = 501"); return id; }},
    };
    ui::ModalDriver driver;  // no preview and no pad may open
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int which = c.breakIt();
        // Two messages are queued, one for Print and one for SaveEval. Since no signing question
        // is queued, the test also shows that preparation fails before the signatures are asked
        // for.
        messages->Expect(ui::MessageKind::Error, kPrepareFailed, 1).Expect(ui::MessageKind::Error, kPrepareFailed, 1);
        TFAlgTrajectRep rep;
        rep.Print(which, "Trajectplan", true);
        rep.SaveEval(which, "Evaluatie");
        EXPECT_EQ(messages->Pending(), 0);
    }
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_EQ(Count("documenten"), 0);
}

TEST_F(AlgPlanTest, ThePreviewCarriesTheSignaturesAndNoStoresNothing) {
    EmployeeSignature();
    QString previewed;
    ui::ModalDriver driver;
    // Forms are queued in the order they must open: the pad belongs to the client's signature and
    // comes before the preview.
    driver.ExpectForm<TFEditSign>([](TFEditSign& s) {
        DrawOnPad(s);
        ui::drive::Click(s.BOK);
    });
    driver.ExpectForm<report::PreviewForm>([&](report::PreviewForm& f) {
        // The text is taken while the preview is still open, because the model is reached through
        // the form.
        previewed = f.Model().TextDump();
        // Cancel closes the preview but does not decide about storing; the store question follows
        // either way.
        f.SetModalResult(ui::mrCancel);
    });
    // Both signatures are accepted and storing is declined. That is why the print carries two
    // pictures while the documents table stays empty.
    messages->Expect(kSignMw, 6).Expect(kSignClient, 6).Expect(kStoreQuestion, 7);
    TFAlgTrajectRep rep;
    rep.Print(id, "Mijn eigen titel", true);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_TRUE(previewed.contains("Mijn eigen titel")) << previewed.toStdString();
    // The responsible employee's name appears here because the employee signature was accepted.
    // The second half of the test declines it and expects the name to be gone.
    EXPECT_TRUE(previewed.contains("Anna Aalders")) << previewed.toStdString();
    EXPECT_TRUE(previewed.contains("Datum: " + QDate::currentDate().toString("dd-MM-yyyy"))) << previewed.toStdString();
    EXPECT_EQ(previewed.count("[image]"), 2) << "the stored and the drawn signature";
    EXPECT_EQ(Count("documenten"), 0);

    // Without the signatures: the name lines stay captions and no picture prints, even with a
    // stored one.
    driver.ExpectForm<report::PreviewForm>([&](report::PreviewForm& f) {
        previewed = f.Model().TextDump();
        f.SetModalResult(ui::mrCancel);
    });
    messages->Expect(kSignMw, 7).Expect(kSignClient, 7).Expect(kStoreQuestion, 7);
    TFAlgTrajectRep second;
    second.PrintEval(id, "Evaluatie");
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_FALSE(previewed.contains("Anna Aalders"));
    EXPECT_EQ(previewed.count("[image]"), 0);
    EXPECT_EQ(Count("documenten"), 0);
}

// --- storing ----------------------------------------------------------------------------------------

TEST_F(AlgPlanTest, StoringFilesThePdfUnderThePlanOrEvaluationDateInItsCategory) {
    // The store must be open before anything is saved, since Save uploads at once. The wrapper
    // ends the test if it cannot be opened.
    ASSERT_NO_FATAL_FAILURE(UseFileStore());
    EmployeeSignature();
    // The three ways to a stored document: plan at once, evaluation at once, and plan after a
    // preview. The file name takes RapportDatum for a plan (15-01-2025) and EvalDatum for an
    // evaluation (10-03-2025), and the category follows the same split, 140 or 141.
    struct Case {
        const char* name;
        std::function<void(TFAlgTrajectRep&)> run;
        bool preview;
        int cat;
        // The text the PDF must hold and the one it must not hold are chosen to tell the variants
        // apart: the first plan prints its tariff, the last is printed with the tariff off.
        QString docName, pdfHas, pdfHasNot;
    } cases[] = {
        {"the plan at once", [this](TFAlgTrajectRep& r) { r.Save(id, "Trajectplan", true); }, false, 140,
         "Klant, K. trajectplan 15-01-2025.pdf", "Trajecttarief:", "Eindconclusie"},
        {"the evaluation at once", [this](TFAlgTrajectRep& r) { r.SaveEval(id, "Traject eindrapportage"); }, false, 141,
         "Klant, K. trajectevaluatie 10-03-2025.pdf", "Eindconclusie/Vervolg", "Trajecttarief:"},
        {"the plan after its preview", [this](TFAlgTrajectRep& r) { r.Print(id, "Trajectplan", false); }, true, 140,
         "Klant, K. trajectplan 15-01-2025.pdf", "Totaal budget:", "Trajecttarief:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the count of exactly one document further down holds.
        CustomerExec("delete from documenten");
        ui::ModalDriver driver;
        if (c.preview) driver.ExpectForm<report::PreviewForm>([](report::PreviewForm& f) { f.SetModalResult(ui::mrCancel); });
        messages->Expect(kSignMw, 6).Expect(kSignClient, 7);
        if (c.preview) messages->Expect(kStoreQuestion, 6);
        TFAlgTrajectRep rep;
        c.run(rep);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(driver.Pending(), 0);
        // StoredIdent stays 0 when nothing was filed. The queries below look the document up by
        // it, so the test stops here in that case.
        ASSERT_NE(rep.StoredIdent, 0);
        // The columns are compared as one string. concat_ws leaves out null values, so a column
        // that was not filled shortens the string and fails the comparison as well.
        EXPECT_EQ(Value(QString("select concat_ws('|', Client_Id, MasterId, MasterType, Cat, Source, Detail, DocName, Deleted) from "
                                "documenten where Ident = %1")
                            .arg(rep.StoredIdent)),
                  QString("501|%1|18|%2|0|8|%3|0").arg(id).arg(c.cat).arg(c.docName));
        EXPECT_EQ(Count("documenten"), 1);
        // Bestand is the path under the account's document folder on the server. Reading the PDF
        // from there checks the upload along with the contents.
        const QString text = PdfText(Fetch(Value(QString("select Bestand from documenten where Ident = %1").arg(rep.StoredIdent))));
        EXPECT_TRUE(text.contains(c.pdfHas)) << text.toStdString();
        EXPECT_FALSE(text.contains(c.pdfHasNot)) << text.toStdString();
        EXPECT_TRUE(text.contains("Anna Aalders")) << text.toStdString();
    }
}

TEST_F(AlgPlanTest, TheLocalNameMadeFromTheClientsNameStaysInTheWorkingFolder) {
    ASSERT_NO_FATAL_FAILURE(UseFileStore());
    const QString folder = QDir(TFCvsComProc::DocWorkFolder()).absolutePath();
    // Covers climbing with slashes and with backslashes, an absolute path, a name that is nothing
    // but dots, and characters that file systems or shells treat specially.
    for (const QString& name : {QString("../../Klant"), QString("..\\..\\Klant"), QString("/etc/Klant"), QString(".."),
                                QString("Klant*?<>|\"'")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = TFAlgTrajectRep::PdfFileName(name, TFAlgTrajectRep::TRepType::Rep, QDate(2025, 1, 15));
        // Both sides are compared as absolute folders: whatever the name holds, the file has to
        // sit directly in the working folder and keep the readable ending with the date.
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder) << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).fileName().endsWith(" trajectplan 15-01-2025.pdf")) << path.toStdString();
    }
    // Stored under such a name the file is written in the folder and filed under its clean name.
    CustomerExec("update clienten set AchterNaam = '../../Klant', Voorletters = 'K.' where Ident = 501");
    messages->Expect(kSignMw, 7).Expect(kSignClient, 7);
    TFAlgTrajectRep rep;
    rep.Save(id, "Trajectplan", false);
    EXPECT_EQ(messages->Pending(), 0);
    ASSERT_NE(rep.StoredIdent, 0);
    // The separators become underscores and the dots stay: "../../Klant" turns into ".._.._Klant".
    // Without a separator the dots no longer lead to another folder.
    EXPECT_EQ(Value(QString("select DocName from documenten where Ident = %1").arg(rep.StoredIdent)),
              ".._.._Klant, K. trajectplan 15-01-2025.pdf");
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(".._.._Klant, K. trajectplan 15-01-2025.pdf")));
    // This is where the file would have landed, two folders up, had the name been used as it was.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("../../Klant, K. trajectplan 15-01-2025.pdf")));
}

TEST_F(AlgPlanTest, AFailedExportOrUploadIsToldAndLoggedAndLeavesNoDocument) {
    ASSERT_NO_FATAL_FAILURE(UseFileStore());
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        // The messages that follow the two signing questions, in order, with the answer to each.
        // For the upload these are the offer to try again, declined with 7, and then the notice
        // that the document was not stored.
        QList<QPair<QString, int>> shown;
        QString logged;
    } cases[] = {
        {"the PDF cannot be written",
         [this] {
             // A file where the working folder should be: nothing can be written below it.
             QFile blocker(WorkFolder() + "/geen_map");
             // An ASSERT in a lambda leaves the lambda and not the test; the messages expected
             // afterwards would then not match.
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             TFCvsComProc::SetLocalWorkFolder(blocker.fileName());
         },
         {{"Het document kon niet als PDF bestand worden opgeslagen. Er is geen document toegevoegd.", 1}},
         "1|<TFAlgTrajectRep.SavePDF>: "},
        {"the file server refuses",
         [] {
             // Copies the server settings and changes just the port, then lets the source return
             // that copy. The connection fails while the rest of the storing path runs as usual,
             // including the making of the PDF.
             auto server = FSFtpUnit->ServerSource();
             server.Port = 1;
             FSFtpUnit->ServerSource = [server] { return server; };
         },
         {{"Er is geen verbinding via het internet met de orvat-server. Het bestand is niet opgeslagen! Wil je het "
           "nogmaals proberen?",
           7},
          {TFEditDoc::kStoreFailed.arg("Klant, K. trajectevaluatie 10-03-2025.pdf"), 1}},
         "1|<TFAlgTrajectRep.Store>: not stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because the first one points the working folder at a plain file
        // and the second needs a folder in which the PDF can be written.
        TFCvsComProc::SetLocalWorkFolder(WorkFolder());
        c.breakIt();
        messages->Expect(kSignMw, 7).Expect(kSignClient, 7);
        for (const auto& [text, answer] : c.shown) messages->Expect(text, answer);
        TFAlgTrajectRep rep;
        rep.SaveEval(id, "Evaluatie");
        EXPECT_EQ(messages->Pending(), 0);
        // Both failures must look the same from outside: no identifier, no row in documenten, and
        // a line in the log that tells which step failed.
        EXPECT_EQ(rep.StoredIdent, 0);
        EXPECT_EQ(Count("documenten"), 0);
        EXPECT_TRUE(LogRows().join("\n").contains(c.logged)) << LogRows().join("\n").toStdString();
    }
}

// --- the pages ------------------------------------------------------------------------------------

class AlgPlanPagesTest : public AlgPlanTest {
protected:
    // An open task of the category, dated from the registration date plus 14 days.
    int Task(int cat, int gereed = 0) {
        // The stored date fits the seeded trajectory: registered on 1 January 2025, plus 14 days,
        // gives 15 January. Nr is one more than the number of tasks present, so a second task gets
        // 2.
        CustomerExec(QString("insert into dossier_taken (Client_Id, Product, Traject_Id, Cat, Nr, Active, Gereed, RelDatum, DatumDelta,"
                             " Eenheid, Datum, GereedDatum) values (501, 7, %1, %2, %3, 1, %4, 5, 14, 0, '2025-01-15', '2025-01-15')")
                         .arg(id)
                         .arg(cat)
                         .arg(Count("dossier_taken") + 1)
                         .arg(gereed));
        return Value("select max(Ident) from dossier_taken").toInt();
    }
    // Replaces the text and commits it to the field right away. Some cases below call setPlainText
    // alone on purpose, to leave the committing to the page.
    static void Type(ui::TMyDBRichEdit* memo, const QString& text) {
        memo->setFocus();
        memo->setPlainText(text);
        memo->CommitEdit();
    }
};

TEST_F(AlgPlanPagesTest, TheContainerOffersTheThreePagesInOrderAndStartsAndStopsThem) {
    TFrAlgTraject page;
    page.init([] {}, true);
    page.Start(Client, id);
    ASSERT_TRUE(page.Started);
    QStringList tabs;
    for (int i = 0; i < page.pcTraject->count(); ++i) tabs << page.pcTraject->tabText(i);
    // The first six tabs are compared apart from the rest, so a failure tells whether the pages of
    // the trajectory itself or the ones after them have moved.
    EXPECT_EQ(tabs.mid(0, 6), QStringList({"Traject-gegevens", "Intake", "Resultaten / Doelen", "Activiteiten", "Trajectplan", "Evaluatie"}));
    EXPECT_EQ(tabs.mid(6), QStringList({"Documenten", "Facturering"}));

    // Choosing a tab is what loads its page. Each switch below therefore does two things: it stops
    // the page being left, which writes its changes, and starts the one chosen.
    page.pcTraject->setCurrentWidget(page.TabPlan);
    ASSERT_TRUE(page.FrAlgPlan1->Loaded());
    EXPECT_EQ(page.FrAlgPlan1->Memo("Aanleiding")->toPlainText(), "Schulden lopen op");
    EXPECT_FALSE(page.FrAlgPlan1->PPrint->isHidden());
    EXPECT_EQ(page.FrAlgPlan1->cbTitel->count(), 1);
    EXPECT_EQ(page.FrAlgPlan1->cbTitel->currentText(), "Trajectplan");
    EXPECT_EQ(page.FrAlgPlan1->BPrint->text(), "Print trajectplan");
    Type(page.FrAlgPlan1->Memo("Situatie"), "Derde schuldeiser gebeld");

    page.pcTraject->setCurrentWidget(page.TabEval);
    // Leaving the tab has unloaded the plan, and the new Situatie is already in the table although
    // nobody asked for a save.
    EXPECT_FALSE(page.FrAlgPlan1->Loaded());
    EXPECT_EQ(Value(QString("select Situatie from algtraject where Ident = %1").arg(id)), "Derde schuldeiser gebeld");
    ASSERT_TRUE(page.FrAlgTrajectEval1->Loaded());
    EXPECT_EQ(page.FrAlgTrajectEval1->EEvalDatum->date(), QDate(2025, 3, 10));
    EXPECT_EQ(page.FrAlgTrajectEval1->cbTitel->currentText(), "Evaluatie");
    EXPECT_EQ(page.FrAlgTrajectEval1->cbTitel->count(), 2);
    // Set without a separate commit. The check after the next switch shows that leaving the page
    // picks the date up.
    page.FrAlgTrajectEval1->EEvalDatum->setDate(QDate(2025, 3, 31));

    page.pcTraject->setCurrentWidget(page.TabIntake);
    EXPECT_EQ(Value(QString("select EvalDatum from algtraject where Ident = %1").arg(id)), "2025-03-31");
    ASSERT_TRUE(page.FrAlgTrajectIntake1->Loaded());
    Type(page.FrAlgTrajectIntake1->Memo("OpdrOms"), "Budgetbeheer opzetten");
    // No switch follows the last text, so stopping the container has to write the page that is
    // still open.
    EXPECT_TRUE(page.Stop());
    EXPECT_EQ(Value(QString("select OpdrOms from algtraject where Ident = %1").arg(id)), "Budgetbeheer opzetten");
}

TEST_F(AlgPlanPagesTest, TheRegistrationDateRecomputesTheTasksOnlyWhenItChanged) {
    const int task = Task(1);
    // Registered on the last Sunday of March, as the clocks change.
    CustomerExec(QString("update algtraject set amDatum = '2025-03-30' where Ident = %1").arg(id));
    // A date set by hand shows whether the tasks were recomputed.
    CustomerExec(QString("update dossier_taken set Datum = '2025-06-30' where Ident = %1").arg(task));
    auto taskDate = [task] { return Value(QString("select Datum from dossier_taken where Ident = %1").arg(task)); };
    TFrAlgTrajectIntake intake;
    intake.Init();
    intake.show();

    intake.Start(id);
    ASSERT_TRUE(intake.Loaded());
    // The page remembers the registration date it loaded and compares with it on stopping. A day
    // lost or gained around the clock change would look like an edit and recompute the tasks.
    EXPECT_EQ(intake.IntakeDate, QDate(2025, 3, 30));
    // Another column is changed, so the page does have something to write while the date stays the
    // same.
    Type(intake.Memo("amReden"), "Aangemeld door de gemeente");
    ASSERT_TRUE(intake.Stop());
    EXPECT_EQ(taskDate(), "2025-06-30") << "an unchanged registration date leaves the tasks";
    EXPECT_EQ(Value(QString("select amReden from algtraject where Ident = %1").arg(id)), "Aangemeld door de gemeente");

    intake.Start(id);
    ui::drive::Type(intake.EAmDatum, "31-10-2025");
    ASSERT_TRUE(intake.Stop());
    EXPECT_EQ(Value(QString("select amDatum from algtraject where Ident = %1").arg(id)), "2025-10-31");
    // 31 October plus the task's 14 days is 14 November, so the date of 30 June set by hand has
    // been replaced.
    EXPECT_EQ(taskDate(), "2025-11-14");
}

TEST_F(AlgPlanPagesTest, ARefusedWriteKeepsThePageAndAnotherWorkstationsChangeStays) {
    TFrAlgPlan plan;
    plan.Init();
    plan.Start(id);
    ASSERT_TRUE(plan.Loaded());
    Type(plan.Memo("Conclusie"), "Nieuwe conclusie");
    // Meanwhile another workstation writes another text of the same row.
    CustomerExec(QString("update algtraject set Ervaring = 'Van een ander' where Ident = %1").arg(id));
    // Set up after the other workstation's update, because the trigger would refuse that statement
    // too.
    Refuse("algtraject_refuses", "update", "algtraject");
    // From here on each message is answered with 1 until AnswerNone. The messages are examined
    // afterwards, since just the beginning of the text is fixed.
    messages->AnswerAll(1);
    EXPECT_FALSE(plan.Stop());
    messages->AnswerNone();
    ASSERT_EQ(messages->Shown().size(), 1);
    EXPECT_TRUE(messages->Shown().first().text.startsWith("De wijzigingen zijn niet opgeslagen.")) << messages->Shown().first().text.toStdString();
    EXPECT_TRUE(plan.Loaded());
    // The typed text must survive the refusal, so that the user can try again without entering it
    // anew.
    EXPECT_EQ(plan.Memo("Conclusie")->toPlainText(), "Nieuwe conclusie");
    // With the trigger gone the same Stop succeeds on the text still held by the page.
    CustomerExec("drop trigger algtraject_refuses");
    EXPECT_TRUE(plan.Stop());
    // The page had loaded the row before the other change and still leaves Ervaring alone. Writing
    // the whole row back would have put the old blanks over it.
    EXPECT_EQ(Value(QString("select concat_ws('|', Conclusie, Ervaring) from algtraject where Ident = %1").arg(id)),
              "Nieuwe conclusie|Van een ander");

    // Deleted by another workstation while open: told, and the page lets go.
    plan.Start(id);
    Type(plan.Memo("Conclusie"), "Nog een conclusie");
    CustomerExec(QString("delete from algtraject where Ident = %1").arg(id));
    messages->AnswerAll(1);
    // Stop reports success though the text could not be written: with the row gone there is
    // nothing to retry, and refusing would trap the user on the page.
    EXPECT_TRUE(plan.Stop());
    messages->AnswerNone();
    EXPECT_TRUE(messages->Texts().contains("Het traject is intussen door een ander verwijderd.")) << messages->Texts().join("\n").toStdString();
    // The late write must not bring the deleted trajectory back.
    EXPECT_EQ(Count("algtraject", QString("Ident = %1").arg(id)), 0);
}

TEST_F(AlgPlanPagesTest, CompletingATaskJustNowOffersToFileThePrintedDocument) {
    ASSERT_NO_FATAL_FAILURE(UseFileStore());
    // The offer depends on the change from open to done and not on the final state: 0 to 1 asks,
    // while 1 to 1, 1 to 0 and 0 to 0 stay silent. Hiding the print panel makes no difference to
    // it.
    struct Case {
        const char* name;
        bool eval;
        int gereed;       // the task before
        bool tick;        // the completion dialog's box as the user leaves it
        bool hidePrint;   // the setting that hides the print panel
        QString question; // "" when none may come
        int answer;
        int stored;       // the category filed, 0 for none
    } cases[] = {
        {"a plan task done now", false, 0, true, false, "Traject-plan opslaan in orvat?", 6, 140},
        {"a plan task done now, the print hidden", false, 0, true, true, "Traject-plan opslaan in orvat?", 6, 140},
        {"an evaluation task done now", true, 0, true, false, "Traject-rapportage opslaan in orvat?", 6, 141},
        {"declined", false, 0, true, false, "Traject-plan opslaan in orvat?", 7, 0},
        {"a task that was done already", false, 1, true, false, "", 0, 0},
        {"a task made undone", true, 1, false, false, "", 0, 0},
        {"left open", false, 0, false, false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerExec(QString("delete from documenten; delete from dossier_taken; update syspar set AlgNoPrint = %1").arg(c.hidePrint ? 1 : 0));
        // The page takes AlgNoPrint from the settings held in memory, so the update above has no
        // effect until they are read again.
        FSettings->Init();
        const int task = Task(c.eval ? 2 : 1, c.gereed);
        Task(c.eval ? 1 : 2);  // the other category is not listed
        std::unique_ptr<TFrAlgTaskTexts> page;
        if (c.eval)
            page = std::make_unique<TFrAlgTrajectEval>();
        else
            page = std::make_unique<TFrAlgPlan>();
        page->Init();
        page->Start(id);
        EXPECT_EQ(page->PPrint->isHidden(), c.hidePrint);
        // Two tasks exist, one of each category; the plan page lists category 1 and the evaluation
        // page category 2.
        ASSERT_EQ(page->QTaken->RecordCount(), 1);
        EXPECT_EQ(page->QTaken->FieldByName("Ident").AsInteger(), task);
        // Neither value is committed here. That it turns up in the table and, for the evaluation,
        // in the file name shows that the page posts its contents before it prints.
        if (c.eval) static_cast<TFrAlgTrajectEval*>(page.get())->EEvalDatum->setDate(QDate(2025, 3, 28));
        else page->Memo("Conclusie")->setPlainText("Afgerond");

        ui::ModalDriver driver;
        driver.ExpectForm<TFEditDossierTaakAfh>([&c](TFEditDossierTaakAfh& f) {
            f.CGereed->setChecked(c.tick);
            f.BOK->click();
        });
        if (!c.question.isEmpty()) messages->Expect(c.question, c.answer);
        // The signing questions belong to making the document, so they are not expected when the
        // offer is declined or does not come.
        if (c.stored) messages->Expect(kSignMw, 7).Expect(kSignClient, 7);
        page->TaakAfhandelen();
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(driver.Pending(), 0);
        // The task is saved as the box was left, whether or not a document follows.
        EXPECT_EQ(Count("dossier_taken", QString("Ident = %1 and Gereed = %2").arg(task).arg(c.tick ? 1 : 0)), 1);
        if (c.stored) {
            // For the evaluation the name carries 28-03-2025, the date just set on the page and
            // not the seeded 10 March. The plan keeps its own 15-01-2025.
            EXPECT_EQ(Value("select concat_ws('|', Cat, DocName) from documenten"),
                      QString("%1|Klant, K. %2").arg(c.stored).arg(c.eval ? "trajectevaluatie 28-03-2025.pdf" : "trajectplan 15-01-2025.pdf"));
            // What the page held went into the document and the row; the page stays in edit.
            EXPECT_TRUE(page->QTraject->InEditMode());
            EXPECT_EQ(Value(QString("select %1 from algtraject where Ident = %2").arg(c.eval ? "EvalDatum" : "Conclusie").arg(id)),
                      c.eval ? "2025-03-28" : "Afgerond");
        } else {
            EXPECT_EQ(Count("documenten"), 0);
        }
        EXPECT_TRUE(page->Stop());
    }
}

TEST_F(AlgPlanPagesTest, ThePrintButtonsPrintWhatThePageHoldsUnderTheTitleAsTyped) {
    struct Case {
        const char* name;
        bool eval;
        // Plays the user on the loaded page: picks or types a title and changes fields. It runs
        // after Start, which fills the controls from the row.
        std::function<void(TFrAlgTaskTexts&)> fill;
        QStringList present, absent;
    } cases[] = {
        {"the plan, a title typed and the tariff ticked", false,
         [](TFrAlgTaskTexts& p) {
             // The title box accepts free text. "Trajectplan" must then be absent from the print,
             // so the typed title replaces the standard one and is not added to it.
             p.cbTitel->setEditText("Plan van aanpak");
             static_cast<TFrAlgPlan&>(p).CBTarief->setChecked(true);
             Type(p.Memo("Conclusie"), "Nog niet opgeslagen conclusie");
         },
         {"Plan van aanpak", "Trajecttarief: | 2.450,00", "Nog niet opgeslagen conclusie"},
         {"Trajectplan"}},
        {"the evaluation, a title picked and another date", true,
         [](TFrAlgTaskTexts& p) {
             // The second title in the list. The first, "Evaluatie", is the one the page opens
             // with.
             p.cbTitel->setCurrentIndex(1);
             static_cast<TFrAlgTrajectEval&>(p).EEvalDatum->setDate(QDate(2025, 10, 26));
         },
         {"Traject eindrapportage", "Datum opgesteld: 26-10-2025"},
         {"Trajecttarief:", "Datum opgesteld: 10-03-2025"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TFrAlgTaskTexts> page;
        if (c.eval)
            page = std::make_unique<TFrAlgTrajectEval>();
        else
            page = std::make_unique<TFrAlgPlan>();
        page->Init();
        page->show();
        page->Start(id);
        c.fill(*page);
        QString previewed;
        ui::ModalDriver driver;
        driver.ExpectForm<report::PreviewForm>([&](report::PreviewForm& f) {
            previewed = f.Model().TextDump();
            f.SetModalResult(ui::mrCancel);
        });
        // Both signatures and the storing are declined, so the one lasting effect of the print is
        // the posting of the page's fields.
        messages->Expect(kSignMw, 7).Expect(kSignClient, 7).Expect(kStoreQuestion, 7);
        ui::drive::Click(page->BPrint);
        EXPECT_EQ(messages->Pending(), 0);
        EXPECT_EQ(driver.Pending(), 0);
        for (const QString& s : c.present) EXPECT_TRUE(previewed.contains(s)) << s.toStdString() << "\n" << previewed.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(previewed.contains(s)) << s.toStdString() << "\n" << previewed.toStdString();
        // Posted before the print and back in edit.
        EXPECT_TRUE(page->QTraject->InEditMode());
        EXPECT_EQ(Count("documenten"), 0);
        EXPECT_TRUE(page->Stop());
    }
    // Checked after both cases: the plan page wrote Conclusie and the evaluation page EvalDatum,
    // and the second write left the first in place.
    EXPECT_EQ(Value(QString("select concat_ws('|', Conclusie, EvalDatum) from algtraject where Ident = %1").arg(id)),
              "Nog niet opgeslagen conclusie|2025-10-26");
}

TEST_F(AlgPlanPagesTest, ADoubleClickOpensTheLargeEditorOnTheColumn) {
    TFrAlgTrajectIntake intake;
    intake.Init();
    intake.show();
    intake.Start(id);
    ui::TMyDBRichEdit* memo = intake.Memo("OpdrOms");
    // Memo finds the editor by column name and its result is used directly below, so a null ends
    // the test here.
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toolTip(), TFrAlgTexts::kHint);
    ui::ModalDriver driver;
    // Queued before the double-click, because the editor opens modally and the event does not
    // return until it is closed.
    driver.ExpectForm<TFEditMemo>([](TFEditMemo& f) {
        f.DBRichEdit->setFocus();
        f.DBRichEdit->setPlainText("Lange opdrachtbeschrijving");
        ui::drive::Click(f.BOK);
    });
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonDblClick, at, memo->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The event goes to the viewport, since that is the widget of a Qt text edit that receives the
    // mouse.
    QApplication::sendEvent(memo->viewport(), &press);
    EXPECT_EQ(driver.Pending(), 0);
    // The text is in the table before the page is stopped: OK in the large editor saves it. The
    // page shows the new text and stays in edit, so the user can carry on.
    EXPECT_EQ(Value(QString("select OpdrOms from algtraject where Ident = %1").arg(id)), "Lange opdrachtbeschrijving");
    EXPECT_TRUE(intake.QTraject->InEditMode());
    EXPECT_EQ(memo->toPlainText(), "Lange opdrachtbeschrijving");
    EXPECT_TRUE(intake.Stop());
}

}  // namespace algplantest
