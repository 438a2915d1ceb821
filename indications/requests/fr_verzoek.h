// TFrVerzoek: the requests sub-frame: one client's allocation and change requests.
//
// Init(Product), Start(ClientId, OpdrId), Stop: the indications page's requests sub-page.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

class QAction;
class QMenu;
class TFrSearch;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// Hosted by the page "Verzoeken (VOT/VOW)" of a service's indications: Init(Product) once,
// Start(ClientId, OpdrId) when the page becomes active, Stop when it is left.
class TFrVerzoek : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrVerzoek(QWidget* parent = nullptr);
    ~TFrVerzoek() override;

    void Init(int Product);
    void Start(int ClientId, int OpdrId);
    void Stop();
    void OpenVerzoeken();

    void ToevoegenVOTClick();
    void ToevoegenVOWClick();
    void Wijzigen1Click();
    void Verwijderen1Click();
    void PopupMenuPopup();
    void DBGrid1TitleClick(int column, const QString& fieldName);

    int Product = 0;
    int ClientId = 0;
    int OpdrId = 0;

    db::Query* QVerzoek;
    db::DataSource DS;
    TFrSearch* FrSearch1;
    ui::DBGrid* DBGrid1;
    QMenu* PopupMenu;
    QAction* ToevoegenVOT;
    QAction* ToevoegenVOW;
    QAction* Wijzigen1;
    QAction* Verwijderen1;
};
