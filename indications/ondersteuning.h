// TFWMO_Product: the window "WMO/JW ondersteuningstarieven": the support products with the dated
// tariffs of the selected one.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <exception>
#include <functional>

class TFrSearch;

namespace db {
class Query;
}

namespace ui {
class DBGrid;
}

class TFWMO_Product : public ui::Form {
    Q_OBJECT
public:
    explicit TFWMO_Product(QWidget* parent = nullptr);

    // Opens both lists, shows the window modally and closes the lists afterwards; always true.
    bool Edit();

    // The commands of the two list menus.
    void OnderstInsertClick();
    void OnderstEditClick();
    void OnderstDeleteClick();
    void TariefInsertClick();
    void TariefEditClick();
    void TariefDeleteClick();

    // The service code of support-product tariffs (a product serves both WMO services).
    static constexpr int TariefProduct = 9;

    db::Query* QOnderst;
    db::Query* QTarief;
    db::DataSource DSOnderst;
    db::DataSource DSTarief;
    TFrSearch* FrSearchOnderst;
    TFrSearch* FrSearchTarief;
    ui::DBGrid* GridOnderst;
    ui::DBGrid* GridTarief;
    QMenu* PopupOnderst;
    QMenu* PopupTarief;
    QAction* ActOnderstInsert;
    QAction* ActOnderstEdit;
    QAction* ActOnderstDelete;
    QAction* ActTariefInsert;
    QAction* ActTariefEdit;
    QAction* ActTariefDelete;
    QPushButton* BHelp;
    QPushButton* BSluiten;

private:
    void Open();
    void CloseLists();
};

extern TFWMO_Product* FWMO_Product;

// Steps the catalogue windows share.
namespace catalog {
// Shows window modally; closeLists runs however it ends, a failure inside is passed on after it.
void ShowModalThenClose(ui::Form& window, const std::function<void()>& closeLists);
// Logs a failed action of a catalogue window under where; the window stays open as it was.
void LogError(const char* where, const std::exception& e);
}  // namespace catalog
