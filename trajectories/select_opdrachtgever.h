// TFSelectOpdrachtgever: the modal picker of an active commissioner.
#pragma once

#include "platform/ui/form.h"

class QPushButton;
class TFrOpdrachtgevers;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// "Selecteer opdrachtgever": the commissioners list by debtor number in its selection mode (no
// menu, a double click changes nothing); "Selecteer" chooses the current row.
class TFSelectOpdrachtgever : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelectOpdrachtgever(QWidget* parent = nullptr);
    ~TFSelectOpdrachtgever() override;

    // The chosen commissioner's Ident; 0 when cancelled or the list is empty.
    int Select();

    TFrOpdrachtgevers* FrOpdrachtgevers1;
    db::Query* QOpdr;     // the frame's list
    ui::DBGrid* DBGrid1;  // the frame's grid
    QPushButton* BOK;
    QPushButton* BNOK;

private:
    bool cleaned_ = false;
};

extern TFSelectOpdrachtgever* FSelectOpdrachtgever;
