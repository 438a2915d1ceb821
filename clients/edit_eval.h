// TFEditEval: the evaluation dialog of a client's plan (for now the removal of a deleted client's evaluations).
#pragma once

#include "platform/ui/form.h"

namespace db {
class Query;
}

class TFEditEval : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditEval(QWidget* parent = nullptr);

    // Deletes every evaluation of the client and, for each, the client's main goals. Database
    // errors are logged by the data module (not shown).
    void DelAll(int ClientId);

    db::Query* QEval;
};

extern TFEditEval* FEditEval;
