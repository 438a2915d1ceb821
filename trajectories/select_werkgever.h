// TFSelectWerkgever: the modal picker of an active employer.
#pragma once

#include "trajectories/select_active.h"

// "Selecteer werkgever": the active employers by name. Only "Selecteer" chooses; a double click
// is left to the employer editor, so it never picks by accident.
class TFSelectWerkgever : public TFSelectActive {
    Q_OBJECT
public:
    explicit TFSelectWerkgever(QWidget* parent = nullptr);
    ~TFSelectWerkgever() override;

    // The chosen employer's Ident; 0 when cancelled or the list is empty.
    int Select();

    db::Query* QWerkg;  // the list (Q)
};

extern TFSelectWerkgever* FSelectWerkgever;
