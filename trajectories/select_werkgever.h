// TFSelectWerkgever: the modal picker of an active employer.
#pragma once

#include "platform/ui/form.h"

class QPushButton;
class TFrWerkgevers;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// "Selecteer werkgever": the employers list with its menu, without caption or help button. Only
// "Selecteer" chooses; a double click opens the employer editor.
class TFSelectWerkgever : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelectWerkgever(QWidget* parent = nullptr);
    ~TFSelectWerkgever() override;

    // The chosen employer's Ident; 0 when cancelled or the list is empty.
    int Select();

    TFrWerkgevers* FrWerkgevers1;
    db::Query* QWerkg;     // the frame's list
    ui::DBGrid* DBGrid1;   // the frame's grid
    QPushButton* BOK;
    QPushButton* BNOK;

private:
    bool cleaned_ = false;
};

extern TFSelectWerkgever* FSelectWerkgever;
