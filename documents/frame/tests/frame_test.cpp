// Tests of the documents frame on MariaDB and the loopback sshd: which documents a list shows,
// the category boxes and the recycle bin, moving to another service, the export with hostile
// names, the trajectory reference, and the frame driven end to end.
#include "core/ui/info_print.h"
#include "core/data/mess.h"
#include "documents/frame/tests/frame_fixture.h"
#include "documents/records/recycle_bin.h"
#include "messaging/render/wmo_format_gen.h"
#include "platform/report/page_model.h"
#include "platform/report/preview.h"
#include "platform/ui/modal_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace frametest;
namespace drive = ui::drive;

// --- the listing ---------------------------------------------------------------------------------

struct ListCase {
    // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Product, masterType and area go to Init, masterId and detail to Start. Product and detail
    // are different numberings: OMD is product 6 with Detail 7, a project is product 4 with Detail
    // 5.
    int product, masterType, area, masterId, detail;
    // Compared including the order, which follows the falling dates that Seed gives.
    QList<int> listed;
};

// GoogleTest finds this overload by argument type and prints the case's name in a failure, in
// place of a dump of the struct's bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class FrameListTest : public FrameTest, public ::testing::WithParamInterface<ListCase> {};

// The same fifteen documents are seeded for each configuration, so a document left out of one list
// is proved to be there by another, or is one that no list may show. Documents 10, 11, 13 and 14
// appear in none of the five lists, each for one reason: another client, an unknown category,
// deleted, or an employee's source.
TEST_P(FrameListTest, ShowsTheOwnersDocumentsOfItsServiceAndCategories) {
    const ListCase& c = GetParam();
    Seed({.ident = 1, .detail = 0});
    Seed({.ident = 2, .detail = 7, .cat = 2});
    Seed({.ident = 3, .detail = 4, .cat = 3});                     // declarations and messages
    // Detail 4 is shared by two services: this document is expected under OZL and OMD, but not
    // under the contract or the projects.
    Seed({.ident = 4, .detail = 99});                              // every service, area 0
    Seed({.ident = 5, .detail = 1});                               // contract
    Seed({.ident = 6, .detail = 5, .cat = 20, .masterId = 401});   // project 401
    Seed({.ident = 7, .detail = 5, .cat = 20, .masterId = 402});   // project 402
    // Without a project number it belongs to no project in particular and is expected in the lists
    // of both 401 and 402, while 6 and 7 each show in one.
    Seed({.ident = 8, .detail = 5, .cat = 20});                    // no project
    // Source 99 is accepted here although the other listed documents have source 0. Document 14,
    // with source 1, shows that other sources are still refused.
    Seed({.ident = 9, .source = 99, .detail = 0, .masterType = 15});  // action log of the client
    Seed({.ident = 10, .client = kOther});
    // Detail 0 would place it in the OZL list; the category alone keeps it out.
    Seed({.ident = 11, .cat = 555});                               // category unknown
    Seed({.ident = 12, .cat = 137});                               // indication journal
    Seed({.ident = 13, .deleted = 1});                             // in the recycle bin
    Seed({.ident = 14, .source = 1});                              // an employee's document
    // The counterpart of document 4. Both have Detail 99, but the category decides the area: 4
    // shows in the three area 0 lists, 15 in the two project lists.
    Seed({.ident = 15, .detail = 99, .cat = 20});                  // every service, area 1

    TFrDocumenten f;
    // Init fixes the configuration and Start opens the list for one client, so the order of the
    // two calls matters.
    f.Init("Cl", c.product, c.masterType, c.area, 0, 0, false);
    f.Start(kClient, c.masterId, c.detail);
    EXPECT_EQ(Listed(f), c.listed);
    // The frame itself is not shown, so isVisible() would be false whatever the panel's state.
    // isVisibleTo asks whether the panel would appear along with the frame.
    EXPECT_TRUE(f.PDocumenten->isVisibleTo(&f));
    // The count catches a logbook category that is added twice as well as one that is missing. The
    // contract case is left unchecked, having area 0 but neither of these products.
    if (c.product == 0 || c.product == 6) {
        EXPECT_EQ(f.CategoryTags().count(TFrDocumenten::kLogbookCat), 1);
    }
    if (c.area == 1) {
        EXPECT_FALSE(f.CategoryTags().contains(TFrDocumenten::kLogbookCat));
    }
    // Stop has to close the query and hide the panel, the reverse of what Start did.
    f.Stop();
    EXPECT_FALSE(f.QDocs->Active());
    EXPECT_FALSE(f.PDocumenten->isVisibleTo(&f));
}

// Worked through for Project401: 6 matches the project, 8 has no project, and 15 is for all
// services in a category of area 1. Document 7 belongs to project 402, and 4 has a category of
// area 0.
INSTANTIATE_TEST_SUITE_P(
    Configurations, FrameListTest,
    ::testing::Values(ListCase{"OZL", 0, 0, 0, 0, 0, {1, 3, 4, 9, 12}},
                      ListCase{"OMD", 6, 0, 0, 0, 7, {2, 3, 4}},
                      ListCase{"Contract", 1, 0, 0, 0, 1, {4, 5}},
                      ListCase{"Project401", 4, 13, 1, 401, 5, {6, 8, 15}},
                      ListCase{"Project402", 4, 13, 1, 402, 5, {7, 8, 15}}),
    [](const auto& info) { return std::string(info.param.name); });

// With no category ticked the query is closed, not merely empty, and the recycle bin follows the
// list: it stays shut while the list is closed and later shows only what the list's service and
// ticked categories allow.
TEST_F(FrameTest, UntickingEveryCategoryClosesTheListAndTheRecycleBinWithIt) {
    Seed({.ident = 1, .cat = 1});
    Seed({.ident = 2, .cat = 2});
    Seed({.ident = 3, .cat = 2, .deleted = 1, .docName = "weg.txt"});
    // Documents 3 and 4 are both deleted and in category 2. Only the service tells them apart, so
    // the bin of this list must show 3 and leave out 4.
    Seed({.ident = 4, .detail = 1, .cat = 2, .deleted = 1, .docName = "andere dienst.txt"});
    TFrDocumenten f;
    f.Init("Cl", 0, 0, 0, 0, 0, false);
    f.Start(kClient, 0, 0);
    ASSERT_EQ(Listed(f), (QList<int>{1, 2}));

    ui::ModalDriver driver;  // a bin opened now would fail the test: no handler
    f.SelectNoCategories();
    EXPECT_FALSE(f.QDocs->Active());
    EXPECT_TRUE(Listed(f).isEmpty());
    f.PrullenbakClick();

    // One tick is enough to reopen the list. Document 1 has category 1 and stays away; document 3
    // has category 2 but is deleted.
    f.SetCategory(2, true);
    EXPECT_EQ(Listed(f), QList<int>{2});
    QStringList binned;
    // The handler has to be set before the click, because the window is modal and the click
    // returns only once it is closed. The handler therefore reads the rows first and closes the
    // window itself.
    driver.Expect("TFPrullenbak", [&](ui::Form& form) {
        auto& bin = static_cast<TFPrullenbak&>(form);
        for (int r = 0; r < bin.QDoc->RecordCount(); ++r) binned << bin.DBGrid1->Value(r, "DocName").toString();
        bin.close();
    });
    f.PrullenbakClick();
    EXPECT_EQ(binned, QStringList{"weg.txt"}) << "only this list's deleted documents";

    f.SelectAllCategories();
    EXPECT_EQ(Listed(f), (QList<int>{1, 2}));
}

// --- moving --------------------------------------------------------------------------------------

TEST_F(FrameTest, MovingNeedsADossierInAnotherServiceAndResetsTheOwnerValues) {
    // The client takes part in project 401, and the project runs until 2099, so that the picker
    // can offer it whenever the test is run.
    CustomerExec("insert into ppt (Ident, Naam, BeginDatum, EindDatum) values (401, 'Werkplaats', '2024-01-01', "
                 "'2099-12-31');"
                 "insert into traject_deeln (Traject_Id, Client_Id) values (401, 300);");
    // MasterType 3 and MasterId 77 are there to be wiped: the move to OMD must bring both back to
    // 0.
    Seed({.ident = 1, .cat = 2, .masterType = 3, .masterId = 77});
    Seed({.ident = 2, .cat = 2});
    Seed({.ident = 3, .cat = 2});
    TFrDocumenten f;
    f.Init("Cl", 0, 0, 0, 0, 0, false);
    f.Start(kClient, 0, 0);
    ASSERT_EQ(Listed(f), (QList<int>{1, 2, 3}));
    ui::ModalDriver driver;
    // This only sets up the answer; the form opens later, inside MoveClick. Product and project
    // are captured by value, since the parameters are gone by then. Project 0 leaves the picker's
    // project list alone.
    auto choose = [&](int product, int project = 0) {
        driver.ExpectForm<TFSelDienst>([product, project](TFSelDienst& d) {
            EXPECT_TRUE(d.Button(99)->isHidden()) << "no \"Geen Dienst\"";
            d.Choose(product);
            if (project) d.QProjects->Locate("Ident", project);
            drive::Click(d.BOK);
        });
    };

    // The client has no contract dossier, so product 1 is refused with a message. Product 0 is the
    // service the list already shows and is refused with another one. The count afterwards proves
    // that neither attempt touched a row.
    SelectIdents(f, {1});
    choose(1);  // no contract dossier
    messages->Expect(TFrDocumenten::kNoDossier, ui::mrOk);
    f.MoveClick();
    choose(0);
    messages->Expect(TFrDocumenten::kSameService, ui::mrOk);
    f.MoveClick();
    EXPECT_EQ(coretest::Count("documenten", "Detail=0 and Cat=2"), 3) << "nothing moved";

    SelectIdents(f, {1, 2});
    // Product 6 is stored as Detail 7. The old category belongs to the former service, so Cat goes
    // from 2 to 1, and document 1 loses its reference 3/77.
    choose(6);
    f.MoveClick();
    EXPECT_EQ(Listed(f), QList<int>{3});
    EXPECT_EQ(coretest::Count("documenten", "Ident in (1, 2) and Detail=7 and Cat=1 and MasterType=0 and MasterId=0 "
                                            "and Source_Id=0"),
              2);

    SelectIdents(f, {3});
    // A move to a project stores Detail 5 and Cat 20, and the project's number lands in Source_Id
    // while MasterId stays 0.
    choose(4, 401);
    f.MoveClick();
    EXPECT_TRUE(Listed(f).isEmpty());
    EXPECT_EQ(coretest::Count("documenten", "Ident=3 and Detail=5 and Cat=20 and MasterId=0 and Source_Id=401"), 1);
}

// --- exporting -----------------------------------------------------------------------------------

TEST_F(FrameTest, ExportKeepsHostileNamesInTheFolderAndNeverOverwrites) {
    // The export goes one level below a directory of the test's own, so that this parent can be
    // listed afterwards and must hold nothing but "export".
    QTemporaryDir outer;
    const QString folder = outer.filePath("export");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // The inner block closes the file before the export starts, so its "oud" is on disk when
        // the names are compared.
        QFile old(folder + "/brief.txt");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("oud");
    }
    // Names as the web application of the portal could have written them.
    Seed({.ident = 1, .docName = "../../buiten.txt"}, "een");
    // On Linux a backslash is an ordinary character in a file name, so cutting at "/" alone would
    // keep this name whole. The export must cut at both, leaving omhoog.txt.
    Seed({.ident = 2, .docName = "..\\..\\omhoog.txt"}, "twee");
    // Documents 3 and 4 share a name that is already taken in the folder. They become brief(2).txt
    // and brief(3).txt: numbering starts at 2 and also counts files written during this same
    // export.
    Seed({.ident = 3, .docName = "brief.txt"}, "drie");
    Seed({.ident = 4, .docName = "brief.txt"}, "vier");
    TFrDocumenten f;
    // Replaces the folder dialog, which would otherwise wait for a user.
    f.ChooseFolder = [&](QWidget*) { return folder; };
    f.Init("Cl", 0, 0, 0, 0, 0, false);
    f.Start(kClient, 0, 0);
    f.DBGrid1->selectAll();
    messages->Expect("Wil je de geselecteerde document(en) exporteren naar " + folder + "?", ui::mrYes);
    f.ExportClick();
    EXPECT_EQ(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"export"});
    // The bracket sorts before the dot, hence brief(2).txt ahead of brief.txt.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"brief(2).txt", "brief(3).txt", "brief.txt", "buiten.txt", "omhoog.txt"}));
    EXPECT_EQ(testsupport::ReadAll(folder + "/brief.txt"), QByteArray("oud"));
    EXPECT_EQ(testsupport::ReadAll(folder + "/buiten.txt"), QByteArray("een"));
    // A finished export clears the selection, so a document has to be selected again for the
    // second round.
    EXPECT_TRUE(f.DBGrid1->SelectedRows().isEmpty());

    // Declined: nothing written.
    SelectIdents(f, {1});
    messages->Expect("Wil je de geselecteerde document(en) exporteren naar " + folder + "?", ui::mrNo);
    f.ExportClick();
    // Still the four exported files and the old one; a second copy of document 1 would make six.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 5);
}

// --- the trajectory reference --------------------------------------------------------------------

TEST_F(FrameTest, TrajectoryPickerListsTheServicesTrajectoriesAndTheReferenceFollowsIt) {
    // Two trajectories with different intake dates, to test the picker's order, and a logbook
    // entry 900 that points to trajectory 51 through its Source_Id.
    CustomerExec("insert into uwvtraject (Ident, Client_Id, Traject, BeschikkingStart, BeschikkingEind, IntakeDate) "
                 "values (51, 300, 6, '2024-01-01', '2024-12-31', '2024-01-01'),"
                 " (52, 300, 0, '2025-01-01', '2025-12-31', '2025-01-01');"
                 "insert into logboek (Ident, Client_Id, Source_Id) values (900, 300, 51);");
    // Document 1 has no reference yet. Document 2 refers to a logbook entry, and its trajectory
    // has to be found in two steps: MasterId 900 leads to the entry, and the entry's Source_Id to
    // 51.
    Seed({.ident = 1, .detail = 3, .cat = 90});
    Seed({.ident = 2, .detail = 3, .cat = 90, .masterType = 14, .masterId = 900});
    TFrDocumenten f;
    f.Init("Cl", 3, 0, 8, 0, 0, false);
    f.Start(kClient, 0, 3);
    ASSERT_EQ(Listed(f), (QList<int>{1, 2}));
    EXPECT_FALSE(f.DBGrid1->isColumnHidden(f.DBGrid1->ColumnOfField("Traject")));
    EXPECT_EQ(f.DBGrid1->Value(1, "Traject").toInt(), 51) << "a logbook document follows its entry";

    ui::ModalDriver driver;
    QStringList kinds;
    // The labels are gathered while the picker is open, since its query is read through the form.
    // The list is cleared inside the handler, so after a pick it holds the rows of that window
    // only. Ident 0 presses the button without choosing a row.
    auto pick = [&](int ident) {
        driver.ExpectForm<TFSelTraject>([&, ident](TFSelTraject& s) {
            kinds.clear();
            for (int r = 0; r < s.QTraject->RecordCount(); ++r) kinds << s.DBGrid1->Value(r, "Oms").toString();
            if (ident) s.QTraject->Locate("ident", ident);
            drive::Click(s.BOK);
        });
    };
    f.QDocs->Locate("Ident", 1);
    pick(51);
    f.TrajectRefClick();
    // Trajectory 52 has its intake in 2025 and comes first, as "Naar Werk"; 51, from 2024, follows
    // as "Werkbehoud".
    EXPECT_EQ(kinds, (QStringList{"Naar Werk", "Werkbehoud"})) << "latest intake first";
    EXPECT_EQ(coretest::CustomerValue("select MasterId from documenten where Ident=1"), "51");
    // The current record must still be the document whose reference was changed.
    EXPECT_EQ(f.QDocs->FieldByName("Ident").AsInteger(), 1);

    // The reference of document 2 comes from its logbook entry, so the menu hides the action. The
    // click is called directly all the same, to show that the 900 in MasterId is not replaced by
    // 52.
    f.QDocs->Locate("Ident", 2);
    f.UpdateMenu();
    EXPECT_FALSE(f.ActTraject->isVisible());
    pick(52);
    f.TrajectRefClick();
    EXPECT_EQ(coretest::CustomerValue("select MasterId from documenten where Ident=2"), "900") << "unchanged";

    // No trajectories in the service: 0 even after "Selecteer"; no such service: 0.
    pick(0);
    EXPECT_EQ(FSelTraject->Select(7, kClient), 0);
    // The labels of the earlier pick were still in this list, so its being empty shows that the
    // window did open and had no rows.
    EXPECT_TRUE(kinds.isEmpty());
    pick(0);
    EXPECT_EQ(FSelTraject->Select(2, kClient), 0);
    // A cancel gives 0 with rows too.
    driver.ExpectForm<TFSelTraject>([](TFSelTraject& s) { drive::Click(s.BNOK); });
    EXPECT_EQ(FSelTraject->Select(3, kClient), 0);
}

// --- end to end ----------------------------------------------------------------------------------

TEST_F(FrameTest, DrivenEndToEndDropFillMoveAndBin) {
    // Document 500 is the template that the picker below returns. It must not turn up in the
    // client's own list, which is checked to be empty.
    SeedDoc(500, 4, 311, 31, "Intake.txt", 0, 0, 0, 0, "2024-02-01", "sjabloon");
    TFrDocumenten f;
    f.Init("Cl", 0, 0, 0, 0, 0, false);
    f.Start(kClient, 0, 0);
    f.show();
    ASSERT_TRUE(Listed(f).isEmpty());

    // Two files dropped on the list are stored without the editor.
    QMimeData mime;
    // The dropped files are local ones, offered as file URLs in the way a file manager does.
    mime.setUrls({QUrl::fromLocalFile(LocalFile("verslag.txt", "verslag")),
                  QUrl::fromLocalFile(LocalFile("brief.txt", "brief"))});
    // In a Qt scroll area the viewport is the widget that receives drag and drop, so the events
    // are sent there and not to the grid itself.
    QWidget* target = f.DBGrid1->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    ASSERT_EQ(f.QDocs->RecordCount(), 2);
    // Dropped files take their values from the list they land on: the client, Detail 0 and Cat 1,
    // with the logged-in user as employee.
    EXPECT_EQ(coretest::Count("documenten", "Client_Id=300 and Detail=0 and Cat=1 and Source=0 and MasterType=0 and "
                                            "Medw_Id=1 and DocName in ('verslag.txt', 'brief.txt')"),
              2);
    // Only the beginning of the stored name is fixed here. The file is read back under the name in
    // the row, which shows that the two agree.
    const QString bestand = coretest::CustomerValue("select Bestand from documenten where DocName='brief.txt'");
    EXPECT_TRUE(bestand.startsWith("Cl_300_Doc_0_0_")) << bestand.toStdString();
    EXPECT_EQ(testsupport::ReadAll(ServerPath(bestand)), QByteArray("brief"));

    // A form: the template picker gets the service's form type; the stored copy is current.
    ui::ModalDriver driver;
    // Stands in for the template window and checks, on the way, which form type the frame asks
    // for.
    FormGen().PickTemplate = [](int formType) {
        EXPECT_EQ(formType, 6);
        return 500;
    };
    driver.Expect("TFEditDoc", [](ui::Form& form) { drive::Click(static_cast<TFEditDoc&>(form).BOK); });
    f.FormClick();
    ASSERT_EQ(f.QDocs->RecordCount(), 3);
    // The list must stand on the new copy without a Locate, since the next two checks read the
    // current record.
    EXPECT_EQ(f.QDocs->FieldByName("DocName").AsString(), "Intake.txt");
    EXPECT_EQ(f.QDocs->FieldByName("Client_Id").AsInteger(), kClient);

    // One moves to the OMD dossier.
    const int brief = coretest::CustomerValue("select Ident from documenten where DocName='brief.txt'").toInt();
    SelectIdents(f, {brief});
    driver.ExpectForm<TFSelDienst>([](TFSelDienst& d) {
        d.Choose(6);
        drive::Click(d.BOK);
    });
    f.MoveClick();
    EXPECT_EQ(f.QDocs->RecordCount(), 2);
    EXPECT_EQ(coretest::Count("documenten", QString("Ident=%1 and Detail=7").arg(brief)), 1);

    // One goes to the recycle bin, which lists it.
    f.QDocs->Locate("DocName", "verslag.txt");
    // With the selection empty, the delete has to work on the current record, and the question
    // must name that document.
    f.DBGrid1->clearSelection();
    messages->Expect("Document \"verslag.txt\" verwijderen?", ui::mrYes);
    f.DocVerwijderenClick();
    EXPECT_EQ(f.QDocs->RecordCount(), 1);
    QStringList binned;
    driver.Expect("TFPrullenbak", [&](ui::Form& form) {
        auto& bin = static_cast<TFPrullenbak&>(form);
        for (int r = 0; r < bin.QDoc->RecordCount(); ++r) binned << bin.DBGrid1->Value(r, "DocName").toString();
        bin.close();
    });
    f.PrullenbakClick();
    // Only the deleted document is in the bin. brief.txt also left the list, but by moving to
    // another service.
    EXPECT_EQ(binned, QStringList{"verslag.txt"});
}

TEST_F(FrameTest, MailingPutsTheFilesAndTheChosenRecipientsInTheComposeWindow) {
    // The client gets one address, so no choice of recipients should appear, and syspar gets
    // complete sender settings for the mail.
    CustomerExec("update clienten set eMail='lotte@mail.nl' where Ident=300;"
                 "update syspar set EMailAdres='zorg@orvat.test', EMailHost='localhost', EMailPort=25, "
                 "EMailUser='zorg', EMailPW='geheim'");
    Seed({.ident = 1, .docName = "verslag.txt"});
    Seed({.ident = 2, .docName = "brief.txt"});
    TFrDocumenten f;
    f.Init("Cl", 0, 0, 0, 0, 0, false);
    f.Start(kClient, 0, 0);
    f.DBGrid1->selectAll();
    ui::ModalDriver driver;
    QString to;
    QStringList attached;
    // The compose window and its fields are found by object name, so renaming one of them there
    // breaks this test. Without the attachment list the loop is skipped and the comparison below
    // fails, rather than the test crashing. Cancelling ends the window without sending.
    driver.Expect("FMailCompose", [&](ui::Form& form) {
        to = form.findChild<QLineEdit*>("ETo")->text();
        auto* list = form.findChild<QListWidget*>("LBAttachments");
        for (int i = 0; list && i < list->count(); ++i) attached << QFileInfo(list->item(i)->text()).fileName();
        form.SetModalResult(ui::mrCancel);
    });
    f.MailClick();
    EXPECT_EQ(to, "lotte@mail.nl") << "the client's only address, without a choice";
    EXPECT_EQ(attached, (QStringList{"verslag.txt", "brief.txt"}));
    // The selection is cleared even though the mail was cancelled.
    EXPECT_TRUE(f.DBGrid1->SelectedRows().isEmpty());

    // No file to send: nothing opens.
    QFile::remove(ServerPath("Cl_300_Doc_0_0_1.txt"));
    // Nothing is selected any more, so the mail falls back on the current record. Its file has
    // just been removed, which gives two messages in this order: the one for the missing file,
    // then the one that no document is left.
    f.QDocs->Locate("Ident", 1);
    messages->Expect("Het bestand is niet gevonden op de server!", ui::mrOk);
    messages->Expect("Geen document gevonden.", ui::mrOk);
    f.MailClick();
}

TEST_F(FrameTest, TheDemoClientsDocumentsShowInTheirTabs) {
    CustomerExec("delete from documenten");
    // The demo script is read from the source tree, so ORVAT_SOURCE_DIR must be set. It replaces
    // the whole documenten table and uses clients 1 and 2 instead of the fixture's.
    CustomerExec(QString::fromUtf8(testsupport::ReadAll(qEnvironmentVariable("ORVAT_SOURCE_DIR") + "/documents/demo_data.sql")));
    TFrDocumenten ozl;
    ozl.Init("Cl", 0, 0, 0, 0, 0, false);
    ozl.Start(1, 0, 0);
    EXPECT_EQ(Listed(ozl), (QList<int>{906, 905})) << "the employee's certificate of client number 1 stays out";
    TFrDocumenten omd;
    omd.Init("Cl", 6, 0, 0, 0, 0, false);
    omd.Start(2, 0, 7);
    EXPECT_EQ(Listed(omd), QList<int>{907});
}

TEST_F(FrameTest, AnXmlDocumentOfTheOzlAndOmdServicesIsShownAsAMessage) {
    const QByteArray message =
        testsupport::ReadAll(qEnvironmentVariable("ORVAT_SOURCE_DIR") + "/messaging/render/demo/Cl_1_Doc_0_0_906.xml");
    // Detail 4 makes these three appear under both OZL and OMD. Seed stores them as .txt files, so
    // the document's name has to decide whether it is a message, and the capitals of document 2
    // must make no difference.
    Seed({.ident = 1, .detail = 4, .docName = "Toewijzing 301.xml"}, message);
    Seed({.ident = 2, .detail = 4, .docName = "TOEWIJZING.XML"}, message);
    Seed({.ident = 3, .detail = 4, .docName = "Verslag.pdf"});
    struct Case {
        int product, detail, ident;
        bool offered;
    };
    // The cases are OZL with a lower-case extension, OMD with an upper-case one, and a PDF for
    // which the action must stay hidden.
    for (const Case& c : {Case{0, 0, 1, true}, Case{6, 7, 2, true}, Case{0, 0, 3, false}}) {
        SCOPED_TRACE(c.ident);
        TFrDocumenten f;
        f.Init("Cl", c.product, 0, 0, 0, 0, false);
        f.Start(kClient, 0, c.detail);
        ASSERT_TRUE(f.QDocs->Locate("Ident", c.ident));
        f.UpdateMenu();
        EXPECT_EQ(f.ActBericht->isVisible(), c.offered);
        if (!c.offered) continue;
        ui::ModalDriver driver;
        QStringList lines;
        // The preview's lines are copied out before it closes, as the form may be gone afterwards.
        // The cast to a reference throws if another kind of form appears under this name.
        driver.Expect("FPreview", [&lines](ui::Form& form) {
            auto& preview = dynamic_cast<report::PreviewForm&>(form);
            lines = preview.Model().PageLines(0);
            drive::Click(&form, "BClose");
        });
        // Triggering the action rather than calling its handler tests the connection between the
        // two as well. That no expected form is left pending proves the preview was opened.
        f.ActBericht->trigger();
        EXPECT_EQ(driver.Pending(), 0);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines[0].startsWith("Retourbericht WMO301 | ")) << lines[0].toStdString();
        EXPECT_TRUE(lines.contains("Toewijzingnummer: \t202600002")) << lines.join("\n").toStdString();
    }
    // TearDown does not delete these two globals, so the test that has the message rendered
    // removes them itself.
    delete FWMOBericht_FormatGen;
    delete FInfoPrint;
    FInfoPrint = nullptr;
}

// The frame shows a message through the viewer the messaging subsystem registered, with the
// document's file and name; without a viewer it offers no message view.
TEST_F(FrameTest, AMessageIsShownByTheRegisteredViewer) {
    Seed({.ident = 1, .detail = 4, .docName = "Toewijzing 301.xml"});
    // ShowMessage is static and shared by all frames, so the registered viewer is kept here and
    // put back at the end. The probe refers to a local list and must not stay registered after
    // this test.
    const TFrDocumenten::MessageViewer registered = TFrDocumenten::ShowMessage;
    ASSERT_TRUE(registered) << "messaging registers the message view";
    QStringList shown;
    const TFrDocumenten::MessageViewer probe = [&shown](const QString& Bestand, const QString& DocName) {
        shown << Bestand + "|" + DocName;
    };
    // A null viewer stands for nothing registered and becomes an empty function in the loop.
    const struct {
        const char* what;
        const TFrDocumenten::MessageViewer* viewer;
        bool offered;
        QStringList shown;
    } cases[] = {
        {"registered", &probe, true, {"Cl_300_Doc_0_0_1.txt|Toewijzing 301.xml"}},
        {"none registered", nullptr, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        TFrDocumenten::ShowMessage = c.viewer ? *c.viewer : TFrDocumenten::MessageViewer{};
        TFrDocumenten f;
        f.Init("Cl", 0, 0, 0, 0, 0, false);
        f.Start(kClient, 0, 0);
        ASSERT_TRUE(f.QDocs->Locate("Ident", 1));
        f.UpdateMenu();
        EXPECT_EQ(f.ActBericht->isVisible(), c.offered);
        // Called even when the action is hidden: without a viewer the click must do nothing, and
        // calling an empty std::function would throw.
        f.BerichtClick();
        EXPECT_EQ(shown, c.shown);
    }
    TFrDocumenten::ShowMessage = registered;
}

// Read-only is the last argument of Init. Both ways in are tried: the drag must be refused at its
// first event, and StoreDroppedFiles, called directly without a drag, must store nothing either.
TEST_F(FrameTest, AReadOnlyFrameHasNoMenuAndTakesNoFiles) {
    TFrDocumenten f;
    f.Init("Cl", 0, 0, 0, 0, 0, true);
    f.Start(kClient, 0, 0);
    EXPECT_EQ(f.DBGrid1->contextMenuPolicy(), Qt::NoContextMenu);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(LocalFile("x.txt"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.DBGrid1->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    f.StoreDroppedFiles({LocalFile("y.txt")});
    EXPECT_EQ(coretest::Count("documenten"), 0);
}

// At 1024x700 the dossier is taller than the window shows (its tallest page sets its height)
// and scrolls; unscrolled, both select buttons lie whole in view, each with its full height.
TEST_F(FrameTest, TheSelectButtonsStayInViewInADossierTallerThanTheWindow) {
    Seed({.ident = 1, .detail = 0});
    // The scroll area imitates the dossier around the frame. It owns the host, and the host owns
    // the frame, so nothing here is deleted by hand.
    QScrollArea area;
    area.setWidgetResizable(true);
    area.setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* f = new TFrDocumenten(host);
    layout->addWidget(f);
    // A resizable scroll area would shrink the host to the 560 pixels of the view. This minimum
    // keeps it at 611, which leaves 51 pixels to scroll.
    host->setMinimumHeight(611);
    area.setWidget(host);
    area.resize(968, 560);
    f->Init("Cl", 0, 0, 0, 0, 0, false);
    f->Start(kClient, 0, 0);
    area.show();
    // Layout and scroll bar range are settled by events, so they must be handled before anything
    // is measured.
    QApplication::processEvents();
    ASSERT_GT(area.verticalScrollBar()->maximum(), 0) << "the frame is taller than the view, as in the dossier";
    ASSERT_EQ(area.verticalScrollBar()->value(), 0);
    const QRect view = area.viewport()->rect();
    for (QPushButton* b : {f->BAlles, f->BNiets}) {
        SCOPED_TRACE(b->text().toStdString());
        ASSERT_TRUE(b->isVisible());
        // The button's rectangle is converted to the viewport's coordinates, because its own
        // position is relative to its parent and says nothing about what is in view.
        const QRect r(b->mapTo(area.viewport(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(view.contains(r)) << r.y() << "+" << r.height() << " in " << view.height();
        // Lying in view is not enough: a layout short of room could squeeze the button and still
        // pass the check above.
        EXPECT_GE(r.height(), b->sizeHint().height());
        EXPECT_GE(r.width(), b->sizeHint().width());
    }
    f->Stop();
}

}  // namespace
