// The whole program, documents of a dossier: the start page's card opens the client's OZL
// dossier, the documents tab lists the client's documents, and a file dropped on the list is
// stored on the file server and listed.
#include "app/tests/whole_program_fixture.h"

#include "documents/frame/fr_documenten.h"
#include "platform/ui/tab_pager.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using namespace wholeprogram;

// Each link is tested in turn, as the wait condition calls this before the dossier and its OZL
// part need exist.
TFrDocumenten* WholeProgramDocumentsTestDocuments() {
    return Dossier() && Dossier()->FrOZL1 ? Dossier()->FrOZL1->FrDocumenten1 : nullptr;
}

class WholeProgramDocumentsTest : public WholeProgramFileServerTest {
protected:
    // Stops early when the base class skipped or failed, because the database and the file server
    // are then not ready for use.
    void SetUp() override {
        WholeProgramFileServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // One document of the client already, and one of another service that this tab leaves out.
        coretest::Databases::Get().customer->Exec(
            "delete from clienten; delete from lastclient; delete from zin; delete from omd; delete from indhistory;"
            "delete from documenten;"
            "insert into clienten (Ident, Roepnaam, AchterNaam, Regio_Id, pZin) values (601, 'Lotte', 'Smit', 1, 1);"
            "insert into zin (Client_Id, Verantw1_Id) values (601, 5);"
            "insert into indhistory (Client_Id, ZinPGB, EndDate, Opdr_Id, twStatus) values (601, 0, '2027-06-30', 0, 1);"
            "insert into lastclient (Medw_Id, Client_Id, Product, Datum) values (5, 601, 0, now());"
            "insert into documenten (Ident, Client_Id, Datum, Medw_Id, Source, Detail, Cat, DocName, Bestand, Deleted)"
            " values (801, 601, '2026-01-05', 5, 0, 0, 2, 'Intakeverslag.pdf', 'Cl_601_Doc_0_0_801.pdf', 0),"
            " (802, 601, '2026-01-06', 5, 0, 2, 1, 'Jobcoach.pdf', 'Cl_601_Doc_0_0_802.pdf', 0);");
        // The file to drop lies in a local temporary folder, apart from the document server, so
        // the later comparison proves that its content was carried over.
        ASSERT_TRUE(local_.isValid());
        file_ = local_.filePath("Zorgplan.txt");
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text may stay in the buffer of the QFile until its destructor closes the file at the
        // end of SetUp, well before the drop reads it.
        f.write("zorgplan 2026");
    }

    // A member and not a local of SetUp, because its destructor deletes the folder and the file
    // must still exist while the script runs.
    QTemporaryDir local_;
    QString file_;
};

TEST_F(WholeProgramDocumentsTest, TheDossiersDocumentsTabListsAndStoresADroppedFile) {
    ProgramDriver d;
    FirstStart(d);
    OpenOzlDossier(d, &TFrDienst::TabDocumenten);
    d.Step("the documents tab lists the client's OZL documents",
           [] { return WholeProgramDocumentsTestDocuments() && WholeProgramDocumentsTestDocuments()->QDocs->Active() && WholeProgramDocumentsTestDocuments()->QDocs->RecordCount() == 1; },
           [&] {
               // Two documents were seeded for the client, but only 801 has Detail 0; 802 has
               // Detail 2 and is left out, hence the single record.
               TFrDocumenten* docs = WholeProgramDocumentsTestDocuments();
               if (docs->DBGrid1->Value(0, "DocName").toString() != "Intakeverslag.pdf")
                   d.Fail("listed: " + docs->DBGrid1->Value(0, "DocName").toString());
               // The events go straight to the viewport, the part of a scroll area that receives
               // drag and drop.
               QWidget* target = docs->DBGrid1->viewport();
               // On the stack, yet valid for both events, since sendEvent returns only after the
               // event has been handled.
               QMimeData mime;
               mime.setUrls({QUrl::fromLocalFile(file_)});
               const QPoint at = target->rect().center();
               QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
               QCoreApplication::sendEvent(target, &enter);
               // Events sent by hand skip Qt's own rule that a drop follows an accepted enter, so
               // the acceptance is checked here.
               if (!enter.isAccepted()) d.Fail("the document list refuses the file");
               QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
               QCoreApplication::sendEvent(target, &drop);
           });
    // The seeded document plus the dropped one make two.
    d.Step("the dropped file is listed", [] { return WholeProgramDocumentsTestDocuments()->QDocs->RecordCount() == 2; },
           [] { ProgramDriver::Click(*FMain, "BStop"); });
    RunScript(d);
    // The new row must match the tab it was dropped on, with Source 0 and Detail 0, and carry the
    // user's number 5.
    EXPECT_EQ(Count("documenten", "DocName='Zorgplan.txt' and Client_Id=601 and Source=0 and Detail=0 and Cat=1 and "
                                  "Medw_Id=5 and Deleted=0"),
              1);
    // Only the start of the stored name is fixed. In the seeded rows the rest is the row's Ident
    // with the extension, and the new Ident is not known beforehand.
    const QString bestand = coretest::CustomerValue("select Bestand from documenten where DocName='Zorgplan.txt'");
    EXPECT_TRUE(bestand.startsWith("Cl_601_Doc_0_0_")) << bestand.toStdString();
    EXPECT_EQ(testsupport::ReadAll(ScratchDocument(bestand)),
              QByteArray("zorgplan 2026"));
}

}  // namespace
