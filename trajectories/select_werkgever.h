// TFSelectWerkgever: the modal picker of an active employer.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QPushButton;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// "Selecteer werkgever": the active employers by name. Only "Selecteer" chooses; a double click
// is left to the employer editor, so it never picks by accident.
class TFSelectWerkgever : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelectWerkgever(QWidget* parent = nullptr);
    ~TFSelectWerkgever() override;

    // The chosen employer's Ident; 0 when cancelled or the list is empty.
    int Select();

    db::Query* QWerkg;
    db::DataSource DS;
    ui::DBGrid* DBGrid1;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFSelectWerkgever* FSelectWerkgever;
