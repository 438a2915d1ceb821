// TFEditDoc: the document editor and service (for now the removal of all documents of a deleted client).
#pragma once

#include "platform/ui/form.h"

namespace db {
class Query;
}

class TFEditDoc : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditDoc(QWidget* parent = nullptr);

    // Deletes for good every dossier document (Source 0) and portal upload (Source 10) of the
    // client, recycle bin included: its portal shares, its file on the server and its row.
    // Declaration documents (Source 3) stay. The rows go even when a server file cannot.
    void DelAll(int ClientId);

    db::Query* QDocs;
};

extern TFEditDoc* FEditDoc;
