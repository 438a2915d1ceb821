// TFConSignFact: the window "Factuur ondertekenen" in which a contract client signs his invoices
// of hours (for approval), has them printed or merged into a fill-in form; started from the
// contract client list.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <functional>

class QAction;
class QMenu;
class QPushButton;
namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}

class TFConSignFact : public ui::Form {
    Q_OBJECT
public:
    explicit TFConSignFact(QWidget* parent = nullptr);

    // The client's contract invoices of hours; none: told, the window is not shown.
    void Sign(int ClientId);
    // Opens the list (also again after signing); false when it could not be read.
    bool OpenList();

    // The menu actions on the current invoice.
    void Ondertekenen();
    void Printen();
    void Formulier();

    // Prints an invoice with its lines; set by the invoice print. Unset, "Factuur printen" is not
    // offered.
    static inline std::function<void(db::Dataset& QFact, db::Dataset& QReg)> PrintFact;

    int ClientId = 0;
    db::Query* QFact;
    db::Query* Query;
    db::DataSource DSFact;
    ui::DBGrid* FactGrid;
    QMenu* PopupMenu;
    QAction* Ondertekenen1;
    QAction* Printen1;
    QAction* Formulier1;
    QPushButton* BClose;

    static inline const QString kNone = QStringLiteral("Geen facturen gevonden voor deze client.");
};

extern TFConSignFact* FConSignFact;
