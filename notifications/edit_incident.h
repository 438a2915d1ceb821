// TFEditIncident: the incident editor and service (for now the removal of all incidents of a client or employee).
#pragma once

#include "platform/ui/form.h"

namespace db {
class Query;
}

class TFEditIncident : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditIncident(QWidget* parent = nullptr);

    // Hard deletes every client incident (DelAllMIC) or employee incident (DelAllMIM) of the
    // person, deleted ones included, with their notes and distribution rows. No question, no
    // notification; a failing statement is logged by the data module and the rest goes on.
    void DelAllMIC(int BetrokkenId);
    void DelAllMIM(int BetrokkenId);

    db::Query* QIncident;

private:
    void DelAll(int Type, int BetrokkenId);
};

extern TFEditIncident* FEditIncident;
