// TFFactNumPool: the editor "Factuurnummers hergebruik" of the freed base invoice numbers that
// the next invoices get before the yearly counter moves on (lowest first). Opened from the
// settings dialog.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QMenu;
class QPushButton;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TFFactNumPool : public ui::Form {
    Q_OBJECT
public:
    explicit TFFactNumPool(QWidget* parent = nullptr);

    // Opens the pool on the main connection and shows the editor modally; true.
    bool Edit();

    // The menu items; a blank number is never stored (it would be handed out as an invoice
    // number): told, and a changed one keeps its old text.
    void AddNumber();
    void ChangeNumber();
    void DeleteNumber();

    db::Query* QFactNum;
    db::DataSource DS;
    ui::DBGrid* Grid;
    QMenu* PopupMenu;
    QAction* MAdd;
    QAction* MEdit;
    QAction* MDelete;
    QPushButton* BClose;

    static inline const QString kEmpty = QStringLiteral("Een leeg factuurnummer wordt niet bewaard.");
    // %1 the number typed.
    static inline const QString kInUse =
        QStringLiteral("Factuurnummer %1 staat al op een factuur en wordt niet opnieuw uitgegeven; het is niet bewaard.");
};

extern TFFactNumPool* FFactNumPool;
