// TFAllWeekReg: the client set of the group-activity week grid: one client, or the active
// clients of one service or of all services that the user may see in the selected region under
// a client filter; one row per client and service (per client and project for projects).
//
// One part per service, region and client bound; for the calendar and the service lists
// ("Groepsactiviteiten-registratie voor alle ...-clienten").
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace db {
class Dataset;
class Query;
}

class TFAllWeekReg : public QObject {
    Q_OBJECT
public:
    explicit TFAllWeekReg(QObject* parent = nullptr);

    // Builds the set and runs the week grid on it; the set is closed when the grid closes.
    // Product 0..7, or 100 for all services; Project does not narrow the set.
    void Registreer(int ClientId, int clFilter, int Product, int Project);
    // Builds and opens QClients; SubTitle gets the client filter's description (empty for one
    // client). False when the statement failed.
    bool Build(int ClientId, int clFilter, int Product, QString& SubTitle);

    // The services in the order of the set's parts.
    static const int Order[8];
    // The week grid run on the set (client set, subtitle, all activities, all services); set by
    // the tasks at start.
    static inline std::function<void(db::Dataset& Clients, const QString& SubTitle, bool AllAct, bool AllProducts)> WeekGrid;

    int clFilter = 0;
    QString FilterStr;
    db::Query* QClients;
};

extern TFAllWeekReg* FAllWeekReg;
// The single instance, made on first use.
TFAllWeekReg& AllWeekReg();
