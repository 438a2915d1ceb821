// Fixture of the documents-frame tests: the library fixture's database, file server and user,
// with a client who has an OZL and an OMD dossier and documents of every kind the list decides on.
#pragma once

#include "core/data/obj_clients.h"
#include "core/procs/obj_traject.h"
#include "core/ui/sel_dienst.h"
#include "documents/frame/fr_documenten.h"
#include "documents/frame/sel_traject.h"
#include "documents/frame/select_email_to.h"
#include "documents/library/form_gen.h"
#include "documents/library/tests/library_fixture.h"
#include "indications/document_providers.h"
#include "messaging/obj_wmo.h"
#include "messaging/render/document_viewer.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

namespace frametest {

// Several tests write 300 literally in their SQL and in server file names such as
// Cl_300_Doc_0_0_1.txt, so a change of this number must be carried through there too.
constexpr int kClient = 300;
constexpr int kOther = 301;

// Each test starts with two clients: kClient has a zin and an omd row, kOther has neither. A test
// then adds its documents with Seed, opens a frame on them, and reads the result through Listed.
class FrameTest : public libtest::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function. Without
        // this check the statements below would still run, on a database that may not be there.
        if (HasFailure() || IsSkipped()) return;
        // The message view and the indications' commissioners, as the program registers them.
        RegisterIndicationDocumentProviders();
        RegisterMessageDocumentViewer();
        // The flags pZin and pOMD go together with the zin and omd rows. No contract dossier is
        // made, and the move test depends on that for its refusal.
        CustomerExec(QString("delete from clienten; delete from zin; delete from omd; delete from pgb; delete from job;"
                             "delete from uwv; delete from uwvjob; delete from alg; delete from traject_deeln;"
                             "delete from ppt; delete from logboek; delete from uwvtraject; delete from uwvjobtraject;"
                             "delete from algtraject; delete from alg_soort; delete from indhistory;"
                             "delete from opdrachtgevers; delete from werkgevers;"
                             "insert into clienten (Ident, AchterNaam, Roepnaam, Regio_Id, pZin, pOMD) values"
                             " (%1, 'Smit', 'Lotte', 1, 1, 1), (%2, 'Bos', 'Kees', 1, 0, 0);"
                             "insert into zin (Client_Id, Verantw1_Id) values (%1, 1);"
                             "insert into omd (Client_Id, Verantw1_Id) values (%1, 1);")
                         .arg(kClient)
                         .arg(kOther));
    }
    // The forms are globals that outlive a test. They go before the base fixture is torn down, and
    // the pointers are cleared so that the next test cannot reach a deleted form. Deleting one
    // that was not created is harmless, as its pointer is null.
    void TearDown() override {
        for (auto* p : {static_cast<QObject*>(FSelDienst), static_cast<QObject*>(FSelectEmailTo),
                        static_cast<QObject*>(FSelTraject), static_cast<QObject*>(FObj_Clients),
                        static_cast<QObject*>(FObj_WMO), static_cast<QObject*>(FObj_UWV),
                        static_cast<QObject*>(FObj_UWVJob), static_cast<QObject*>(FObj_Alg),
                        static_cast<QObject*>(FFormGen)})
            delete p;
        FSelDienst = nullptr;
        FSelectEmailTo = nullptr;
        FSelTraject = nullptr;
        FObj_Clients = nullptr;
        FObj_WMO = nullptr;
        FObj_UWV = nullptr;
        FObj_UWVJob = nullptr;
        FObj_Alg = nullptr;
        FFormGen = nullptr;
        LibraryTest::TearDown();
    }

    // The defaults give an undeleted document of kClient with Detail 0 and Cat 1, so a test names
    // only what differs. Designated initializers must follow the order of these fields.
    struct Doc {
        int ident;
        int client = kClient;
        int source = 0;
        int detail = 0;
        int cat = 1;
        int masterType = 0;
        int masterId = 0;
        int deleted = 0;
        QString docName = {};
        int sourceId = 0;
    };
    // A client document row and its file on the server.
    void Seed(const Doc& d, const QByteArray& content = "inhoud") {
        const QString name = d.docName.isEmpty() ? QString("doc%1.txt").arg(d.ident) : d.docName;
        // The stored name ends in .txt whatever docName says: document 1 named "Toewijzing
        // 301.xml" is kept as Cl_300_Doc_0_0_1.txt.
        const QString bestand =
            QString("Cl_%1_Doc_%2_%3_%4.txt").arg(d.client).arg(d.masterType).arg(d.masterId).arg(d.ident);
        // Datum falls as Ident rises: document 1 gets 2024-06-29 and document 2 gets 2024-06-28,
        // so newest first equals ascending Ident, the order the tests expect. Backslashes in the
        // name are doubled because MariaDB takes a single one as an escape and would drop it from
        // "..\omhoog.txt".
        CustomerExec(QString("insert into documenten (Ident, Client_Id, Source, Detail, Cat, MasterType, MasterId, "
                             "Source_Id, DocName, Bestand, Datum, RevDatum, Medw_Id, Deleted, DelDate) values (%1, %2, "
                             "%3, %4, %5, %6, %7, %8, '%9', '%10', date_sub('2024-06-30', interval %1 day), "
                             "'2000-01-01', 1, %11, '2000-01-01')")
                         .arg(d.ident)
                         .arg(d.client)
                         .arg(d.source)
                         .arg(d.detail)
                         .arg(d.cat)
                         .arg(d.masterType)
                         .arg(d.masterId)
                         .arg(d.sourceId)
                         .arg(QString(name).replace("\\", "\\\\").replace("'", "''"), bestand)
                         .arg(d.deleted));
        WriteServerFile(bestand, content);
    }
    // The Idents the frame lists, in list order.
    static QList<int> Listed(TFrDocumenten& f) {
        QList<int> ids;
        // A closed query gives an empty list, just like an open one without rows. Tests that need
        // the difference check Active() as well.
        if (!f.QDocs->Active()) return ids;
        for (int r = 0; r < f.QDocs->RecordCount(); ++r) ids << f.DBGrid1->Value(r, "Ident").toInt();
        return ids;
    }
    // Rows are added to the selection one at a time, hence the clearing first. Idents that are not
    // listed are passed over. The current record is separate from the selection, so it is put on
    // the first Ident at the end.
    static void SelectIdents(TFrDocumenten& f, const QList<int>& ids) {
        f.DBGrid1->clearSelection();
        for (int r = 0; r < f.QDocs->RecordCount(); ++r)
            if (ids.contains(f.DBGrid1->Value(r, "Ident").toInt()))
                f.DBGrid1->selectionModel()->select(f.DBGrid1->model()->index(r, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (!ids.isEmpty()) f.QDocs->Locate("Ident", ids.first());
    }
};

}  // namespace frametest
