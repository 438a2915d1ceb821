// TFEditLogOMD: the journal-entry editor of the WMO/JW-OMD service (product 6, weeklogboek).
//
// Its differences are set in the constructor: no travel time, the OMD agreements only, no tick
// rule, 4:00 and 0:15 for a box just ticked, its own closed-period question.
#pragma once

#include "hours/edit_log_wmo.h"

// The OZL editor without travel time and without goals: the list holds the client's OMD result
// agreements only, none has to be ticked, and a box just ticked gets 4:00 direct or 0:15
// indirect time. Everything else, the closed-period rules, the report and confidentiality rules
// and the removal of a new entry that is not saved included, is the OZL editor's.
class TFEditLogOMD : public TFEditLogWMO {
    Q_OBJECT
public:
    explicit TFEditLogOMD(QWidget* parent = nullptr);
};

extern TFEditLogOMD* FEditLogOMD;
