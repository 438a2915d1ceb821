// The whole program, document library: an employee without the library right but with a section
// level sees the "Administratie" tab, opens it and drops a file onto the document list; the file
// is stored on the file server as a document of the section's subject.
#include "app/tests/whole_program_fixture.h"

#include "documents/library/fr_bibliotheek.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using namespace wholeprogram;

// Adds to the file-server fixture a small library tree and a local text file to drop. Googletest
// builds a new fixture object for each test, so the rows and the file are made afresh each time.
class WholeProgramLibraryTest : public WholeProgramFileServerTest {
protected:
    void SetUp() override {
        WholeProgramFileServerTest::SetUp();
        // A skip or fatal failure in the base SetUp ends just that function, so without this check
        // the inserts below would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        // JanV (5) has level 2 in section 1 of library 1 (the fixture's bib_recht rows).
        coretest::Databases::Get().customer->Exec(
            "delete from documenten; delete from bib; delete from bib_sectie; delete from bib_cat;"
            "insert into bib (Ident, BibNaam) values (1, 'Administratie'), (4, 'KMS');"
            "insert into bib_sectie (Ident, Bib_Id, SectieNaam) values (1, 1, 'Contracten'), (2, 1, 'Personeel'),"
            " (3, 4, 'Protocollen');"
            "insert into bib_cat (Ident, Sectie_Id, Cat) values (10, 1, 'Huur');");
        ASSERT_TRUE(local_.isValid());
        file_ = local_.filePath("Huurcontract.txt");
        // Closed by its destructor when SetUp returns, which puts the text on disk before the test
        // body drops the file.
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("huur 2026");
    }

    QTemporaryDir local_;
    QString file_;
};

// Null while there is no main window or the tab has no frame of this class, so step conditions can
// call it while the tab is still being made.
TFrBibliotheek* Library() {
    return FMain ? qobject_cast<TFrBibliotheek*>(FMain->TabFrame(MainTab::Administratie)) : nullptr;
}

TEST_F(WholeProgramLibraryTest, ASectionLevelShowsTheLibraryTabAndADroppedFileIsStored) {
    ProgramDriver d;
    FirstStart(d);
    d.Do("enter the Administratie tab", [&] {
        if (!FMain->PageControl1->PageVisible(FMain->TabPage(MainTab::Administratie))) {
            d.Fail("the Administratie tab is not shown");
            return;
        }
        // Library 4 exists and has a section, but the user has no level there, so its tab must
        // stay hidden.
        if (FMain->PageControl1->PageVisible(FMain->TabPage(MainTab::KMS))) d.Fail("the KMS tab is shown");
        FMain->PageControl1->SetCurrentPage(FMain->TabPage(MainTab::Administratie));
    });
    // Library 1 has two sections; a count of 1 means Personeel was left out.
    d.Step("the library shows the section of the user's level",
           [] { return Library() && Library()->Running && Library()->TabSecties->count() == 1; },
           [&] {
               TFrBibliotheek* lib = Library();
               if (lib->TabSecties->tabText(0) != "Contracten") d.Fail("section: " + lib->TabSecties->tabText(0));
               // Qt delivers drag and drop for a scroll area to its viewport, not to the outer
               // widget.
               QWidget* target = lib->GridDocs->viewport();
               // The events keep a bare pointer to this object. It can live on the stack because
               // sendEvent returns after the event is handled.
               QMimeData mime;
               mime.setUrls({QUrl::fromLocalFile(file_)});
               const QPoint at = target->rect().center();
               QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
               QCoreApplication::sendEvent(target, &enter);
               if (!enter.isAccepted()) d.Fail("the document list refuses the file");
               QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
               QCoreApplication::sendEvent(target, &drop);
           });
    d.Step("the dropped document is listed",
           [] { return Library() && Library()->QDocs->Active() && Library()->QDocs->RecordCount() == 1; },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    // Category 10 is Huur, the one subject of section 1, and 5 is the logged-in employee.
    EXPECT_EQ(Count("documenten", "DocName='Huurcontract.txt' and Source=4 and Cat=10 and Detail=1 and Medw_Id=5 and "
                                  "MasterType=0 and Deleted=0"),
              1);
    const QString bestand = coretest::CustomerValue("select Bestand from documenten where DocName='Huurcontract.txt'");
    EXPECT_TRUE(bestand.startsWith("Bib_0_Doc_0_0_")) << bestand.toStdString();
    // Comparing the whole content also catches an empty or cut-off copy.
    EXPECT_EQ(testsupport::ReadAll(ScratchDocument(bestand)), QByteArray("huur 2026"));
}

}  // namespace
