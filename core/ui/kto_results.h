// TFKTOResults: the list of client-satisfaction results (ktores) that the satisfaction reports use.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// Results are added, changed and deleted through the number-and-text editor (FEditNrText);
// deleting removes the row. After each change the list is read again.
class TFKTOResults : public ui::Form {
    Q_OBJECT
public:
    explicit TFKTOResults(QWidget* parent = nullptr);

    // Shows the list modally; QRes is closed again when the window closes.
    void Edit();

    void AddClick();
    void ChangeClick();
    void DeleteClick();

    static inline const QString Title = QStringLiteral("Resultaat");

    db::Query* QRes;
    db::DataSource DS;
    ui::DBGrid* Grid;
    QMenu* PopupMenu1;
    QAction* AAdd;
    QAction* AChange;
    QAction* ADelete;
    QPushButton* BClose;

private:
    void Reload(int keepIdent);
};

extern TFKTOResults* FKTOResults;
