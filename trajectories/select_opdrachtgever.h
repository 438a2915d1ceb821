// TFSelectOpdrachtgever: the modal picker of an active commissioner.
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

// "Selecteer opdrachtgever": the active commissioners by name; "Selecteer" chooses the current row.
class TFSelectOpdrachtgever : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelectOpdrachtgever(QWidget* parent = nullptr);
    ~TFSelectOpdrachtgever() override;

    // The chosen commissioner's Ident; 0 when cancelled or the list is empty.
    int Select();

    db::Query* QOpdr;
    db::DataSource DS;
    ui::DBGrid* DBGrid1;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFSelectOpdrachtgever* FSelectOpdrachtgever;
