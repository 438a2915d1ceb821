// TFSelectWerkgever: the modal picker of an active employer.
#pragma once

#include "trajectories/select_relatie.h"

class TFrWerkgevers;

// "Selecteer werkgever": the employers list with its menu. Only "Selecteer" chooses; a double
// click opens the employer editor.
class TFSelectWerkgever : public TFSelectRelatie {
    Q_OBJECT
public:
    explicit TFSelectWerkgever(QWidget* parent = nullptr);
    ~TFSelectWerkgever() override;

    // The chosen employer's Ident; 0 when cancelled or the list is empty.
    int Select();

    TFrWerkgevers* FrWerkgevers1;
    db::Query* QWerkg;  // the frame's list
};

extern TFSelectWerkgever* FSelectWerkgever;
