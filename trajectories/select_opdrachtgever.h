// TFSelectOpdrachtgever: the modal picker of an active commissioner.
#pragma once

#include "trajectories/select_active.h"

// "Selecteer opdrachtgever": the active commissioners by name; "Selecteer" chooses the current row.
class TFSelectOpdrachtgever : public TFSelectActive {
    Q_OBJECT
public:
    explicit TFSelectOpdrachtgever(QWidget* parent = nullptr);
    ~TFSelectOpdrachtgever() override;

    // The chosen commissioner's Ident; 0 when cancelled or the list is empty.
    int Select();

    db::Query* QOpdr;  // the list (Q)
};

extern TFSelectOpdrachtgever* FSelectOpdrachtgever;
