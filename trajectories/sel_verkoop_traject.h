// TFSelVerkoopTraject: the modal picker of one sales trajectory of an employer or commissioner.
#pragma once

#include "trajectories/select_active.h"

// "Selecteer Verkoop-traject": the trajectories of one relation and kind (0 employer, 1
// commissioner), newest first. "Selecteer" or a double click chooses.
class TFSelVerkoopTraject : public TFSelectActive {
    Q_OBJECT
public:
    explicit TFSelVerkoopTraject(QWidget* parent = nullptr);
    ~TFSelVerkoopTraject() override;

    // The chosen trajectory's Ident; 0 when cancelled or the list is empty.
    int Select(int WgId, int TrType);

    int WgId = 0;
    int TrType = 0;
};

extern TFSelVerkoopTraject* FSelVerkoopTraject;
TFSelVerkoopTraject& SelVerkoopTraject();
