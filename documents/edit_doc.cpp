// TFEditDoc: the document editor and service.
#include "documents/edit_doc.h"

#include "core/data_module.h"
#include "documents/portal/client_portaal.h"
#include "platform/db/query.h"

// Removes the documents of one client that have Source 0 or 10. DelAll reads them into memory,
// then drops the portal shares and the row of each, and last hands the collected file names over
// in one call. FEditDoc stays null until a caller creates it.
TFEditDoc* FEditDoc = nullptr;

TFEditDoc::TFEditDoc(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditDoc"));
    setWindowTitle(QStringLiteral("Document"));
    QDocs = new db::Query(this);
}

void TFEditDoc::DelAll(int ClientId) {
    QDocs->SetConnection(&FData->DBConnection);
    struct Doc {
        qint64 ident;
        QString bestand;
    };
    // Copied out first, so QDocs is closed again before the loop below runs other statements.
    QVector<Doc> docs;
    if (FData->SetSQL(*QDocs,
                      QStringLiteral("Select dc.* from documenten dc where (dc.Source=:Source0 or dc.Source=:Source10) "
                                     "and (dc.Client_Id=:Client_Id)"),
                      {{QStringLiteral("Source0"), 0}, {QStringLiteral("Source10"), 10},
                       {QStringLiteral("Client_Id"), ClientId}}))
        for (QDocs->First(); !QDocs->Eof(); QDocs->Next())
            docs.append({QDocs->FieldByName(QStringLiteral("Ident")).AsLargeInt(),
                         QDocs->FieldByName(QStringLiteral("Bestand")).AsString()});
    QDocs->Close();

    QStringList files;
    for (const Doc& doc : docs) {
        const db::Params id{{QStringLiteral("Ident"), doc.ident}};
        // The portal shares of the document (documents and uploads), for every account.
        if (!FClientPortaal) FClientPortaal = new TFClientPortaal;
        FClientPortaal->DelCPDocRef(int(doc.ident));
        // A row without a file name has nothing on the server; the row itself is still deleted.
        if (!doc.bestand.isEmpty()) files << doc.bestand;
        FData->WriteQuery(QStringLiteral("Delete from documenten where Ident=:Ident"), id);
    }
    // Handed to the file store; inside a client deletion they wait for its commit.
    FData->DeleteServerFiles(files);
}
