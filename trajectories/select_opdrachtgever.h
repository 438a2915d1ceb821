// TFSelectOpdrachtgever: the modal picker of an active commissioner.
#pragma once

#include "trajectories/select_relatie.h"

class TFrOpdrachtgevers;

// "Selecteer opdrachtgever": the commissioners list by debtor number in its selection mode (no
// menu, a double click changes nothing); "Selecteer" chooses the current row.
class TFSelectOpdrachtgever : public TFSelectRelatie {
    Q_OBJECT
public:
    explicit TFSelectOpdrachtgever(QWidget* parent = nullptr);
    ~TFSelectOpdrachtgever() override;

    // The chosen commissioner's Ident; 0 when cancelled or the list is empty.
    int Select();

    TFrOpdrachtgevers* FrOpdrachtgevers1;
    db::Query* QOpdr;  // the frame's list
};

extern TFSelectOpdrachtgever* FSelectOpdrachtgever;
