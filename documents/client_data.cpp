// The client's documents and client-portal rows, as an owner of client data.
#include "documents/client_data.h"

#include "core/data/client_data_owners.h"
#include "documents/records/edit_doc.h"

void RegisterDocumentsClientData() {
    clientdata::Register({
        QStringLiteral("documents"),
        {QStringLiteral("documenten"), QStringLiteral("cp_accounts"), QStringLiteral("cp_toegang"),
         QStringLiteral("cp_rechten"), QStringLiteral("portaal_taken"), QStringLiteral("portaal_afs")},
        {{QStringLiteral("documenten"), QStringLiteral("Source=3"),
          QStringLiteral("declaration documents belong to the bookkeeping")}},
        [](ClientDelete& del) {
            // The dossier documents with their portal shares; their server files go after the commit.
            if (!FEditDoc) FEditDoc = new TFEditDoc;
            FEditDoc->DelAll(del.ClientId());
            del.Check();
            del.FromTables({QStringLiteral("portaal_taken"), QStringLiteral("portaal_afs"), QStringLiteral("cp_accounts"),
                            QStringLiteral("cp_toegang"), QStringLiteral("cp_rechten")});
        },
    });
}
