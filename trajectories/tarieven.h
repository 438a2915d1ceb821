// TFTarieven: the dated tariffs of a service product (product_tarief): the window in which an
// administrator keeps the hourly tariffs of products 1 and 5, and the look-up of the tariff that
// holds on a date.
//
// The look-up takes the row with the latest start on or before the date; of rows that start on
// the same day the newest (highest key) holds.
#pragma once

#include "platform/db/currency.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDateTime>

#include <functional>

class QAction;
class QMenu;
class QPushButton;
class TFrSearch;

namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBGrid;
}

class TFTarieven : public ui::Form {
    Q_OBJECT
public:
    explicit TFTarieven(QWidget* parent = nullptr);

    // The editor of one tariff row lives with the indications; the program connects it at start.
    // Without it the window is not offered.
    struct RowEditor {
        std::function<bool(db::Dataset& Q, int Product)> Insert;
        std::function<bool(db::Dataset& Q)> Edit;
        std::function<bool(db::Dataset& Q)> Delete;
    };
    static inline RowEditor Editor;

    // The modal window of Product's tariffs ("Contract-Tarieven (initieel)" for 1, "UWVJob-Tarieven"
    // for 5); always true.
    bool Edit(int Product);

    // The Tarief of the product's row with the latest StartDatum on or before the calendar date
    // of Datum; 0 when there is none or the look-up failed (the data module logs it).
    static double GetTarief(const QDateTime& Datum, int Product);
    // As above, but says whether the look-up worked: false (Tarief 0, logged) when the database
    // did not answer, true with Tarief 0 when the product has no tariff on that date. Callers that
    // invoice refuse on false instead of invoicing at 0.
    static bool GetTarief(const QDateTime& Datum, int Product, db::Currency& Tarief);

    void TariefInsertClick();
    void TariefEditClick();
    void TariefDeleteClick();

    int Product = 0;
    db::Query* QTarief;
    db::DataSource DSTarief;
    TFrSearch* FrSearch1;
    ui::DBGrid* GridTarief;
    QMenu* PopupTarief;
    QAction* ActInsert;
    QAction* ActEdit;
    QAction* ActDelete;
    QPushButton* BHelp;
    QPushButton* BSluiten;
};

extern TFTarieven* FTarieven;
