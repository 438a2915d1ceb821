// TFSelectEmailTo: the choice of the recipients of a client's documents among the e-mail
// addresses known around the client.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>

#include <functional>

class QPushButton;

namespace db {
class MemTable;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}

class TFSelectEmailTo : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelectEmailTo(QWidget* parent = nullptr);
    ~TFSelectEmailTo() override;

    // Product: the service (0 to 7); ProjectId: the project for product 4. One address: that
    // address without a window; several: the window, the ticked ones joined with ";" in label
    // order. False (and Adres empty) when cancelled or when there is no address at all.
    bool Select(int Product, int ClientId, int ProjectId, QString& Adres);

    // The address table of the client, by label.
    void BuildAddressList(int Product, int ClientId, int ProjectId);
    // The ticked addresses in table order, joined with ";".
    QString JoinSelected();
    // A click on a row ticks or clears it.
    void ToggleRow(int row);
    // One row; nothing for an empty address. Labels and addresses are cut to the table's widths.
    void AddAddress(const QString& Naam, const QString& EMail);

    db::MemTable* MemAdres;
    db::DataSource DS;
    db::Query* QClient;
    ui::DBGrid* DBGrid1;
    QPushButton* BOK;
    QPushButton* BNOK;
    QPushButton* BInfo;

    // The commissioner (opdrachtgevers Ident, 0 none) of the client's latest care in a service
    // whose commissioners a care subsystem keeps (the indications of OZL, PGB and OMD). The
    // subsystem registers it once at start for its services; an empty look-up removes a
    // service's one. A service without one adds no commissioner.
    using OpdrLookup = std::function<int(int ClientId, int Product)>;
    static void RegisterOpdrLookup(int Product, OpdrLookup Lookup);

    static constexpr int kNaamWidth = 50;
    static constexpr int kEMailWidth = 200;
};

extern TFSelectEmailTo* FSelectEmailTo;
