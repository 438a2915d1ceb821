// Tests of the project prints on MariaDB (and the file server for the stored report): the
// participant report (front page counted in "van", the signature sides when declined, a missing
// row told, the PDF filed as the participant's document and nothing filed when the upload fails),
// the hours report (groups by client key, totals in whole minutes, the period's bounds) and the
// participants report (region rule, inactive participants left out, an empty report named) and
// the chooser's time budget of the projects' participants (a list that cannot be read is told).
#include "trajectories/projects/tests/projects_fixture.h"

#include "clients/dossier_parts/obj_ppt.h"
#include "core/data/data_module.h"
#include "core/data/install_settings.h"
#include "core/data/settings.h"
#include "core/data/sftp_unit.h"
#include "core/procs/com_proc.h"
#include "core/procs/select_regio.h"
#include "documents/frame/fr_documenten.h"
#include "documents/mail/email.h"
#include "documents/records/edit_doc.h"
#include "platform/report/composite_report.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/mail_compose.h"
#include "platform/ui/modal_driver.h"
#include "tests/support/mime_reader.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"
#include "trajectories/projects/fr_ppt.h"
#include "trajectories/projects/ppt_layout.h"
#include "core/ui/sel_dates.h"
#include "reports/clients/rep_form.h"
#include "trajectories/projects/ppt_rapport.h"
#include "core/tests/test_sftp.h"
#include "documents/mail/tests/test_mail.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QThread>
#include <QUuid>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace projecttest;

// Prepares one project with one participant and the profile row from which the participant report
// is built. Tests that need files open the store themselves, so the others run without a file
// server; TearDown closes it for all of them.
class PptReportTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        // After a failed or skipped base SetUp there may be no database to fill, so the inserts
        // are left out.
        if (HasFatalFailure() || IsSkipped()) return;
        // Emptied so that tests can count documents from zero.
        CustomerExec("delete from documenten; delete from medewerkersign");
        // The slash and the colon are deliberate: the name appears in the report's headings but
        // may not find its way into a file name.
        alfa = Project("Alfa/Beta: groep", QDate(2026, 1, 5), QDate(2026, 12, 31), 1);
        Participant(alfa, 501, 11);
        // Without this row the participant report cannot be prepared, which the test of the
        // missing row makes use of.
        CustomerExec(QString("insert into profiel (Project_Id, Client_Id, Start_Datum, Start_Aanleiding, Start_Conclusie) values"
                             " (%1, 501, '2026-03-29', 'Aanmelding via wijkteam', 'Doorgaan')")
                         .arg(alfa));
    }
    void TearDown() override {
        // These dialogs are global and may have been created by the code under test. They go
        // before the store and the database they work with, and the pointers are cleared so that a
        // next test does not meet a deleted object. Deleting a null pointer does nothing.
        delete FEditDoc;
        FEditDoc = nullptr;
        delete FEmail;
        FEmail = nullptr;
        store_.Close();
        ProjectTest::TearDown();
    }
    // An ASSERT in a helper only leaves the helper, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void UseFileStore() {
        ORVAT_REQUIRE_SERVICE("sftp");
        ASSERT_NO_FATAL_FAILURE(store_.Open("pt"));
    }
    // Turns the stored name from the Bestand column into the path on the server's side, so a test
    // can read or place a file without going through the upload.
    QString ServerPath(const QString& bestand) const { return store_.ServerFolder() + "/accounts/acme/documents/" + bestand; }
    // Lays the report out and returns its pages as plain text, with cells separated by bars, so
    // tests can look for whole rows.
    static QString Dump(repform::TFRepForm& form) { return form.QuickRep1().Generate()->TextDump(); }
    int alfa = 0;
    coretest::TestFileStore store_;
};

TEST_F(PptReportTest, TheParticipantReportCountsItsFrontPageAndShowsTheDeclinedSignatureSides) {
    // The smallest situation text that makes six report pages (pages grow with the text).
    auto pages = [this](int lines) {
        QStringList text;
        for (int i = 1; i <= lines; ++i) text << QString("Regel %1 van de voortgang").arg(i);
        CustomerExec(QString("update profiel set Start_Situatie = '%1'").arg(text.join("\n")));
        TFPPT_RapportRep rep;
        // EXPECT and not ASSERT: the lambda returns a value, and a failed ASSERT can only leave a
        // function that returns nothing.
        EXPECT_TRUE(rep.Prepare(alfa, 501, "Alfa/Beta: groep", QDate(2026, 3, 31)));
        // This total includes the front page, so six report pages make 7.
        return rep.TotalPages;
    };
    int lo = 1, hi = 2000;
    // The search is valid only if the upper bound is long enough, so this is checked first.
    ASSERT_GE(pages(hi), 7);
    // Binary search on a page count that grows with the text: hi has at least 7 pages throughout,
    // and everything below lo has fewer. The first probe is line count 1000; with enough pages hi
    // becomes 1000, otherwise lo becomes 1001. Some eleven probes replace up to two thousand
    // reports.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        // The middle may itself be the smallest, so it stays within the range; only a middle that
        // is too short is stepped over.
        if (pages(mid) >= 7) hi = mid;
        else lo = mid + 1;
    }
    // This call does more than check: it writes the found text back to the profile, since the last
    // probe may have left another length there. The report below relies on it.
    ASSERT_EQ(pages(lo), 7);
    TFPPT_RapportRep rep;
    ASSERT_TRUE(rep.Prepare(alfa, 501, "Alfa/Beta: groep", QDate(2026, 3, 31)));
    const QString dump = rep.Composite().Generate()->TextDump();
    // The number of pages really laid out; "van 7" in the list below is the number printed on
    // them, and the two must agree.
    EXPECT_TRUE(dump.contains("=== page 1 of 7 ===")) << dump.left(400).toStdString();
    for (const char* part : {"Alfa/Beta: groep", "Rapportage", "Kees Klant", "Rapportage: Alfa/Beta: groep", "van 7",
                             "Datum opgesteld: 31-03-2026", "BSN: | 111222333", "Datum: | 29-03-2026", "Aanmelding via wijkteam",
                             "Aanleiding: waarom wordt dit plan/voorstel geschreven?", "Ervaringen van de deelnemer", "Doorgaan",
                             "Handtekening (verantwoordelijke) | Handtekening (Deelnemer)", "Naam: | Kees Klant"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(dump.contains("Anna")) << "the responsible is named only when signing";
}

TEST_F(PptReportTest, AMissingRowIsToldAndNothingIsPreviewed) {
    // Removes the row that SetUp made; project, client and participation are still there.
    CustomerExec("delete from profiel");
    messages->Expect(ui::MessageKind::Error, "Fout in voorbereiding van het rapport?", ui::mrOk);
    TFPPT_RapportRep rep;
    // Print is called rather than Prepare, because the message and the decision not to preview are
    // made there.
    rep.Print(alfa, 501, "Alfa");
    EXPECT_EQ(messages->Pending(), 0);
}

TEST_F(PptReportTest, TheStoredReportIsTheParticipantsDocumentAndAFailedUploadFilesNothing) {
    ASSERT_NO_FATAL_FAILURE(UseFileStore());
    const QString name = "Klant, K. rapportage 31-03-2026.pdf";
    // The initials are part of the file name, so they are fixed before the report is prepared.
    CustomerExec("update clienten set Voorletters = 'K.' where Ident = 501");
    {
        TFPPT_RapportRep rep;
        ASSERT_TRUE(rep.Prepare(alfa, 501, "Alfa/Beta: groep", QDate(2026, 3, 31)));
        ASSERT_TRUE(rep.Store());
        // The document hangs on the client and on the project at once. Source 0 makes it the
        // participant's document, as opposed to the 5 of a document of the project itself.
        EXPECT_EQ(Value(QString("select concat_ws('|', Client_Id, MasterId, MasterType, Source, Detail, Source_Id, DocName) from"
                                " documenten where Ident = %1")
                            .arg(rep.StoredIdent)),
                  QString("501|%1|13|0|5|0|%2").arg(alfa).arg(name));
        // The name on the server is not the document's name, so it is looked up in the stored row.
        const QString bestand = Value(QString("select Bestand from documenten where Ident = %1").arg(rep.StoredIdent));
        // A PDF starts with these characters, so this shows that the content arrived and not just
        // an empty file.
        EXPECT_TRUE(testsupport::ReadAll(ServerPath(bestand)).startsWith("%PDF"));
        // The project's name (with its slash) is not in the file name; the file stays in the folder.
        EXPECT_TRUE(QFile::exists(QDir(store_.WorkFolder()).filePath(name)));
    }
    // A name made from the client's data stays a plain name in the working folder.
    const QString folder = QDir(TFCvsComProc::DocWorkFolder()).absolutePath();
    // Names with steps upward, an absolute path, and characters that file systems refuse or treat
    // as wildcards.
    for (const QString& bad : {QString("../../Klant"), QString("/etc/Klant"), QString("Klant*?<>|\"")}) {
        const QString path = TFPPT_RapportRep::PdfFileName(bad, QDate(2026, 3, 31));
        // Taken as they are, "../../Klant" would land two folders higher and "/etc/Klant" outside
        // the folder altogether; the folder must be exactly the working folder.
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder) << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).fileName().endsWith(" rapportage 31-03-2026.pdf")) << path.toStdString();
    }
    // The row of the successful store goes first, so that the count of 0 at the end speaks of the
    // failed one.
    CustomerExec("delete from documenten");
    // Takes the working settings and changes only the port, so the connection fails while all the
    // rest stays valid. The source is a function, so the changed copy is handed out at each
    // request.
    auto server = FSFtpUnit->ServerSource();
    server.Port = 1;
    FSFtpUnit->ServerSource = [server] { return server; };
    // The question is answered with 7, no second try; after that the failure is told with the
    // document's name.
    messages->Expect("Er is geen verbinding via het internet met de orvat-server. Het bestand is niet opgeslagen! Wil je het "
                     "nogmaals proberen?",
                     7)
        .Expect(TFEditDoc::kStoreFailed.arg(name), 1);
    TFPPT_RapportRep rep;
    ASSERT_TRUE(rep.Prepare(alfa, 501, "Alfa", QDate(2026, 3, 31)));
    EXPECT_FALSE(rep.Store());
    EXPECT_EQ(messages->Pending(), 0);
    // The row may not be left behind without its file.
    EXPECT_EQ(Count("documenten"), 0);
}

// Entries on both edges of the period and just outside them, and entries of another project, show
// what is counted. The expected texts must appear in the order of the report: management first,
// then the clients.
TEST_F(PptReportTest, TheHoursReportGroupsByClientWithinThePeriod) {
    const int other = Project("Ander", QDate(2026, 1, 5), QDate(2026, 12, 31), 1);
    // Client 0 makes these project management hours; the last argument is in minutes.
    Hours(alfa, 0, QDate(2026, 3, 1), 30);
    Hours(alfa, 501, QDate(2026, 3, 29), 440);  // the last Sunday of March
    // A second entry on the same day: 440 and 20 minutes give 460, printed as 7,67 hours. The
    // group total must come from the minutes and not from separately rounded hours.
    Hours(alfa, 501, QDate(2026, 3, 29), 20);
    Hours(alfa, 502, QDate(2026, 3, 31), 33);
    Hours(alfa, 502, QDate(2026, 4, 1), 60);  // after the period
    Hours(alfa, 501, QDate(2026, 2, 28), 60);  // before it
    // The same client within the period but on another project; these 45 minutes would show up in
    // the total.
    Hours(other, 501, QDate(2026, 3, 10), 45);
    // The week numbers are filled by ISO rules, which the expected week 13 relies on. Hours are
    // stored as a fraction, and 440 minutes is 7.333..., so the entry is found by rounding back to
    // minutes and not by comparing fractions.
    CustomerExec("update logboek set Week = week(Datum, 3); update logboek set Beschrijving = 'Gesprek gevoerd' where round(Uren * 60) = 440");
    // The variant with texts adds the descriptions and may change nothing in the groups or totals.
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "with texts" : "without texts");
        TFProjectLogRep rep;
        ASSERT_EQ(rep.Prepare(alfa, 4, "Alfa", QDate(2026, 3, 1), QDate(2026, 3, 31), text), repform::Outcome::Show);
        const QString dump = Dump(rep);
        QStringList expected{"Project-Alfa", "Periode: 01-03-2026 t/m 31-03-2026", "Project management", "01-03-2026",
                             "Project management totaal aantal uren: | 0,50", "Klant, Kees", "29-03-2026 | 13 | ",
                             "Client Klant, Kees totaal aantal uren: | 7,67", "31-03-2026",
                             "Client Vries, de, Lies totaal aantal uren: | 0,55", "Totaal aantal project uren: | 8,72"};
        // Each text is sought from where the previous one was found, so the order counts and a
        // date in the heading cannot stand in for the same date in a row.
        int from = 0;
        for (const QString& e : expected) {
            const int at = dump.indexOf(e, from);
            EXPECT_GE(at, 0) << e.toStdString() << "\n" << dump.toStdString();
            // After a miss the search goes on from the old place, so the remaining texts are still
            // judged on their own.
            if (at >= 0) from = at;
        }
        EXPECT_FALSE(dump.contains("01-04-2026 |")) << dump.toStdString();
        EXPECT_FALSE(dump.contains("28-02-2026")) << dump.toStdString();
        EXPECT_EQ(dump.contains("Gesprek gevoerd"), text);
        // The total is kept in whole minutes: 30 + 460 + 33 = 523, which is printed as 8,72 hours.
        EXPECT_EQ(rep.TotUren, 523);
    }
}

TEST_F(PptReportTest, TheParticipantsReportKeepsTheRegionRuleAndLeavesInactiveOnesOut) {
    Participant(alfa, 502, 12);
    // Made inactive in this project only; the participation itself remains.
    CustomerExec(QString("update traject_deeln set Actief = 0 where Client_Id = 502 and Traject_Id = %1").arg(alfa));
    // Region 0 means that the project has no region; it is listed only when all regions are
    // selected.
    const int noRegion = Project("Zonder regio", QDate(2026, 1, 5), QDate(2026, 12, 31), 0);
    Participant(noRegion, 501, 11);
    const int west = Project("West", QDate(2026, 1, 5), QDate(2026, 12, 31), 3);
    Participant(west, 503, 11);
    struct Case {
        const char* name;
        int regioIndex;  // 0 all accessible, 1 Noord, 2 Zuid
        int project;
        QString title;
        bool listsKees;
    };
    // The project's heading is expected in every case, even when no participant may be listed: the
    // region rule empties the list, it does not prevent the report.
    const Case cases[] = {
        {"own region, all regions selected", 0, alfa, "Project: Alfa/Beta: groep", true},
        {"own region selected", 1, alfa, "Project: Alfa/Beta: groep", true},
        {"another region selected", 2, alfa, "Project: Alfa/Beta: groep", false},
        {"no region, all regions selected", 0, noRegion, "Project: Zonder regio", true},
        {"no region, a region selected", 1, noRegion, "Project: Zonder regio", false},
        {"a region the user may not see", 0, west, "Project: West", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FObj_Regio->SetIndex(c.regioIndex);
        TFPPTTrajectRep rep;
        // The outcome is Show for an empty list too, so the reader gets a report that names the
        // project instead of nothing.
        ASSERT_EQ(rep.Prepare(c.project), repform::Outcome::Show);
        const QString dump = Dump(rep);
        EXPECT_TRUE(dump.contains(c.title)) << dump.toStdString();
        EXPECT_TRUE(dump.contains("Projectperiode: 05-01-2026 t/m 31-12-2026")) << dump.toStdString();
        // The row number, client and responsible are sought as one row, so a name elsewhere in the
        // report does not count.
        EXPECT_EQ(dump.contains("1 | Klant, Kees | Anna van Aalders"), c.listsKees) << dump.toStdString();
        EXPECT_FALSE(dump.contains("Vries")) << "inactive";
        EXPECT_FALSE(dump.contains("Ver, Mark"));
    }
}

TEST_F(PptReportTest, TheChoosersTimeBudgetListsTheParticipantsBudgetsAndAFailureIsTold) {
    // The user may see every project client, also those of other responsibles.
    ASSERT_NO_FATAL_FAILURE(Rights({72, 11, 57}));
    // A second participant, so that the clients' budget has to be divided.
    Participant(alfa, 502, 12);
    // 14 weeks; two hours a week for the participants together, three for the management.
    CustomerExec(QString("update ppt set BeginDatum = '2026-03-02', EindDatum = '2026-06-08', WeekBudget = 3, ClientenWeekBudget = 2,"
                         " UrenType = 0 where Ident = %1")
                     .arg(alfa));
    // Two hours of management already spent, to be subtracted from its budget.
    Hours(alfa, 0, QDate(2026, 3, 10), 120);
    // Runs entirely after the chosen month, so neither this project nor its participant belongs in
    // the list.
    const int later = Project("Later", QDate(2026, 5, 1), QDate(2026, 5, 31), 1);
    Participant(later, 503, 11);
    TFPPTLayout layout;
    ui::ModalDriver driver;
    driver.ExpectForm<TFPPTLayout>([&](TFPPTLayout& l) {
        QStringList items;
        // The order of the choices is checked along with their texts.
        for (QAbstractButton* b : l.Items->buttons()) items << b->text();
        EXPECT_EQ(items, (QStringList{"Project overzicht", "Project tijd-budget", "Clienten woonplaats overzicht",
                                      "Logboek van geselecteerde project", "Logboek met tekst van geselecteerde project",
                                      "Clienten nog koppelen", "Projecten zonder dossiertaken"}));
        l.Items->button(TFPPTLayout::ProjectOverzicht)->click();
        // Asks whether the group would show within the form, regardless of whether the form itself
        // is on screen yet.
        EXPECT_FALSE(l.GbPeriode->isVisibleTo(&l));
        // Switched on after a choice without a period, so this also shows that the group comes
        // back.
        l.Items->button(TFPPTLayout::TijdBudget)->click();
        EXPECT_TRUE(l.GbPeriode->isVisibleTo(&l)) << "the budget is of the trajectories running in the period";
        l.FrSelDates1->SetDate(QDate(2026, 3, 1), QDate(2026, 3, 31));
        ui::drive::Click(l.BOK);
    });
    QString dump;
    // The preview opens after the chooser. Its text is copied out, because the form does not
    // outlive the call; the cast to a reference throws if another form should carry this name.
    driver.Expect("FPreview", [&](ui::Form& form) {
        dump = dynamic_cast<report::PreviewForm&>(form).Model().TextDump();
        form.SetModalResult(ui::mrCancel);
    });
    layout.Overzichten(alfa, "Alfa/Beta: groep");
    EXPECT_EQ(driver.Pending(), 0);
    // Management has 3 hours times 14 weeks is 42, of which 2 are spent and 40 are left. The
    // participants share 2 times 14 is 28 hours, so 14 for each of the two.
    const QStringList expected{"Project tijd-budget lijst  (alle clienten)", "Trajecten die lopen in de periode van 01-03-2026 t/m 31-03-2026",
                               "== Project management | 02-03-2026 | 08-06-2026 | Project: Alfa/Beta: groep | 42 | 2 | 40",
                               "Klant, Kees | 02-03-2026 | 08-06-2026 | Project: Alfa/Beta: groep | 14",
                               "Vries, de, Lies | 02-03-2026 | 08-06-2026 | Project: Alfa/Beta: groep | 14"};
    for (const QString& e : expected) EXPECT_TRUE(dump.contains(e)) << e.toStdString() << "\n" << dump.toStdString();
    EXPECT_FALSE(dump.contains("Later")) << "a project beginning after the period";

    // The participants cannot be read: told, no preview, the chooser ready for the next one.
    CustomerExec("rename table traject_deeln to traject_deeln_weg");
    // A table that cannot be read must be reported and not pass for a project without
    // participants.
    messages->Expect(repform::NotMade(), ui::mrOk);
    driver.ExpectForm<TFPPTLayout>([&](TFPPTLayout& l) {
        EXPECT_EQ(l.ItemIndex(), TFPPTLayout::TijdBudget) << "the choice stays";
        ui::drive::Click(l.BOK);
    });
    // The same chooser object is used again, which is what lets the kept choice be checked.
    layout.Overzichten(alfa, "Alfa/Beta: groep");
    // Put back before the checks, so that a failing one does not leave the database without this
    // table.
    CustomerExec("rename table traject_deeln_weg to traject_deeln");
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(messages->Pending(), 0);
    EXPECT_EQ(driver.Shown(), 3) << "the chooser twice and one preview";
    // Besides the message to the user, the failure is recorded in the system log.
    EXPECT_GE(Count("syslog", "Cat=1 and Mess like '<TFTijdBudgetRep.Print>: %'"), 1);
    // TearDown does not cover this global object, so it is removed here and its pointer cleared.
    delete FObj_PPT;
    FObj_PPT = nullptr;
}

TEST_F(PptReportTest, AProjectsDocumentsAreListedAndThreeReachTheEmployerInOneMail) {
    ASSERT_NO_FATAL_FAILURE(UseFileStore());
    ORVAT_REQUIRE_SERVICE("smtp");
    const testsupport::TestEnv& env = testsupport::TestEnv::Get();
    // The test's mail server and account come from the environment and take the place of the
    // stored settings.
    CustomerExec(QString("update syspar set EMailAdres = 'bedrijf@orvat.test', EMailHost = '%1', EMailPort = %2, EMailUser = '%3',"
                         " EMailPW = '%4'")
                     .arg(env.Value("ORVAT_SMTP_HOST"), env.Value("ORVAT_SMTP_PORT"), env.Value("ORVAT_SMTP_USER"),
                          env.Value("ORVAT_SMTP_PASSWORD")));
    // The settings are held in memory, so they are read again after the update.
    FSettings->Init();
    ASSERT_NO_FATAL_FAILURE(mailtest::UseTestMailCa());
    // Paid by employer 21; commissioner 21 merely shares the key.
    CustomerExec("insert into opdrachtgevers (Ident, Naam, eMail, Active) values (21, 'Gemeente Elders', 'verkeerd@elders.test', 1)");
    // Payer type 1 with key 21 is the employer. The commissioner with the same key has another
    // address, so a lookup that ignores the type would send the mail to the wrong party.
    const int bakery = Project("Bakkerij", today.addDays(-30), today.addDays(30), 1, 1, 21);
    // The key of the hours entry, needed for a document that hangs on the hours and not on the
    // project itself.
    const int log = Hours(bakery, 501, today, 60);
    // The tab lists the categories of document area 1.
    CustomerExec("insert into enum_doccat (Cat, Area) values ('Projectstukken', 1)");
    // The category just added; without one of this area the documents would not be listed in the
    // tab.
    const int cat = Value("select max(Ident) from enum_doccat").toInt();
    // Places a file straight on the server and adds its row, without the upload, which is not what
    // is tested here. The arguments after the name decide whether the project's tab should show
    // it.
    auto doc = [&](const QString& name, int client, int master, int masterType, int source, int sourceId, int deleted) {
        const QString bestand = "Proj_" + name;
        QFile f(ServerPath(bestand));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The content repeats the name, so a received attachment can be recognised by what is in
        // it.
        f.write(("inhoud van " + name).toUtf8());
        // Closed before the row is added, so the whole content is on disk when it is fetched.
        f.close();
        CustomerExec(QString("insert into documenten (Client_Id, MasterId, MasterType, Source, Detail, Source_Id, Cat, DocName, Bestand,"
                             " Datum, Deleted) values (%1, %2, %3, %4, 5, %5, %6, '%7', '%8', '%9', %10)")
                         .arg(client)
                         .arg(master)
                         .arg(masterType)
                         .arg(source)
                         .arg(sourceId)
                         .arg(cat)
                         .arg(name, bestand, Iso(today))
                         .arg(deleted));
    };
    doc("plan.txt", 0, bakery, 13, 5, 0, 0);
    doc("offerte.txt", 0, bakery, 13, 5, 0, 0);
    doc("verslag.txt", 0, bakery, 13, 5, 0, 0);
    // Its master is the hours entry; the project is found through Source_Id, so it must still be
    // listed.
    doc("uren.txt", 501, log, 14, 5, bakery, 0);      // of the project's hours
    doc("deelnemer.txt", 501, bakery, 13, 0, 0, 0);   // the participant's: in the participant dossier
    doc("weg.txt", 0, bakery, 13, 5, 0, 1);           // in the recycle bin
    doc("ander.txt", 0, alfa, 13, 5, 0, 0);           // another project's
    TFrPPT frame;
    frame.Init(false, true, {});
    frame.Activate(true);
    // The project is chosen before the tab is opened, so the tab has a project to load documents
    // for.
    frame.GoToProject(bakery);
    frame.pcProject->setCurrentWidget(frame.TabDocumenten);
    TFrDocumenten& f = *frame.FrDocumenten1;
    ASSERT_EQ(frame.GetProjectId(), bakery);
    ASSERT_TRUE(f.QDocs->Active()) << Count("documenten");
    QStringList listed;
    // Read from the grid's model, so this is what the user sees and not what the query returned.
    for (int r = 0; r < f.DBGrid1->model()->rowCount(); ++r) listed << f.DBGrid1->Value(r, "DocName").toString();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"offerte.txt", "plan.txt", "uren.txt", "verslag.txt"}));
    // A row selected on loading could be the one that must stay out of the mail.
    f.DBGrid1->clearSelection();
    for (int r = 0; r < f.DBGrid1->model()->rowCount(); ++r)
        if (f.DBGrid1->Value(r, "DocName").toString() != "uren.txt")
            f.DBGrid1->selectionModel()->select(f.DBGrid1->model()->index(r, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A fresh identifier in the subject, since the mail is sought by its subject and older mails
    // may still be in the box.
    const QString subject = "Project " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ui::ModalDriver driver;
    driver.ExpectForm<ui::MailComposeWindow>([&](ui::MailComposeWindow& w) {
        // The address must be that of the employer, filled in by the program and not typed by the
        // test.
        EXPECT_EQ(w.ETo->text(), "info@korenaar.test");
        EXPECT_EQ(w.LBAttachments->count(), 3);
        ui::drive::Type(w.ESubject, subject);
        ui::drive::Click(w.BSend);
    });
    f.MailClick();
    // One window for three documents: the selection becomes one mail and not three.
    EXPECT_EQ(driver.Shown(), 1);
    const testsupport::MimeEntity found = mailtest::AwaitMail(subject);
    ASSERT_FALSE(found.headers.isEmpty()) << "the mail did not arrive";
    // The recipient the mail server was given, which can differ from the address shown in the mail
    // itself.
    EXPECT_EQ(found.Header("x-orvat-rcpt-to"), "info@korenaar.test");
    QStringList attached;
    // A mail also has parts for its own text, so only parts with the content written above are
    // counted. They are compared decoded, and so independent of the transfer encoding.
    for (const testsupport::MimeEntity& part : testsupport::MimeLeaves(found))
        if (part.Decoded().startsWith("inhoud van ")) attached << QString::fromUtf8(part.Decoded());
    // The order of the attachments is not laid down; only the set of three is.
    attached.sort();
    EXPECT_EQ(attached, (QStringList{"inhoud van offerte.txt", "inhoud van plan.txt", "inhoud van verslag.txt"}));
    frame.Activate(false);
}

}  // namespace
