// TFSelectClient: the modal client pick list: one client, or several ticked, out of the active
// clients, narrowed by service, region and what the user may see.
//
// Ticks are kept per client beside the query, so a search filter never loses one.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// Every operation loads the list, shows the window modally, reads the result and closes the list
// again, so nothing carries over between calls except through the caller's List. Ticks are kept
// per client Ident beside the query: the search bar's filter hides rows but never loses a tick.
class TFSelectClient : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelectClient(QWidget* parent = nullptr);
    ~TFSelectClient() override;

    // Single pick; 0 when cancelled or the list is empty.
    int Select(int Product);                             // lacks the service; visible regions
    int SelectInRegio(int Product, int RegioId);          // lacks the service; that region
    int SelectOnly(int Product);                          // has the service; visible regions
    int SelectOnlyInRegio(int Product, int RegioId);      // has the service; that region
    int SelectClientsFilt(int Product, int clFilter, int Fase_Filter);
    int SelectAllClientsFilt(int clFilter, int Fase_Filter);
    // Multi-selection: List gets the ticked clients in list order; false (List unchanged) when
    // cancelled or the list was empty, and false when nothing was ticked.
    bool SelectClients(int Product, QList<int>& List);
    bool SelectRegioClients(int Product, int RegioId, QList<int>& List);
    // Multi-selection pre-ticked from List; true on accept, also with nothing ticked. Product must
    // be a service with a client table (0, 1, 2, 3, 5, 6, 7); any other is refused (0 / false).
    bool SelectClientsFiltered(int Product, int clFilter, int Fase_Filter, QList<int>& List);

    // The service condition of a product on the client's flags (has / lacks); "" for none.
    static QString ServiceCondition(int Product, bool has);

    // While the window is open (and for tests).
    void SetTick(int ClientId, bool on);
    bool Ticked(int ClientId) const { return TSel.contains(ClientId); }
    void SelectAll(bool on);
    void ToggleRow(int row);
    bool MultiMode() const { return multi_; }

    db::Query* QClients;
    db::DataSource DSClients;
    TFrSearch* FrSearch1;
    ui::DBGrid* DBGrid1;
    QWidget* PSelect;
    QToolButton* BSelAll;
    QToolButton* BSelNone;
    QMenu* PopupMenu1;
    QPushButton* BOK;
    QPushButton* BNOK;

private:
    enum class ListForm { Plain, Service, AllServices };
    struct Call {
        ListForm form = ListForm::Plain;
        int product = 100;
        bool has = false;
        int regio = -1;  // -1: the visible regions
        int clFilter = 3;
        int fase = 6;
        bool multi = false;
    };
    // Loads, shows and closes; Accept tells how it ended. `pretick` ticks those listed clients.
    void Run(const Call& call, const QList<int>* pretick);
    QString BuildSql(const Call& call, QString& memFilter) const;
    int CurrentIdent() const;
    QList<int> TickedInOrder() const;
    void Finish();

    QSet<int> TSel;         // the ticked clients
    QVector<int> order_;    // every listed client, in list order
    bool multi_ = false;
};

extern TFSelectClient* FSelectClient;
