// TFSelTraject: the modal picker of one of a client's trajectories in the UWV, UWV job-coaching
// or general-trajectory service.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>

class QPushButton;
class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TFSelTraject : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelTraject(QWidget* parent = nullptr);
    ~TFSelTraject() override;

    // Product 7, 3 or 5: the ident of the chosen trajectory; 0 when cancelled, when the list is
    // empty or for any other product.
    int Select(int Product, int ClientId);
    // The list statement of a product; empty for a product without trajectories.
    static QString ListSql(int Product);

    int Product = 0;
    int ClientId = 0;
    db::Query* QTraject;
    db::DataSource DS;
    ui::DBGrid* DBGrid1;
    TFrSearch* FrSearch1;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFSelTraject* FSelTraject;
