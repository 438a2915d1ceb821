// TFrAlgTrajecten: the page "Trajecten" of the general-trajectory dossier: the client's trajectories
// coloured by their period, from which one is added, opened on the embedded trajectory page, filled
// into a form or deleted.
#pragma once

#include "platform/db/datasource.h"

#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QStackedWidget;
class TFrAlgTraject;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// Init once, Start(ClientId) when the page is entered, Stop when it is left (false when the open
// trajectory refused to be left). Two pages without tabs: the list and the trajectory.
class TFrAlgTrajecten : public QWidget {
    Q_OBJECT
public:
    explicit TFrAlgTrajecten(QWidget* parent = nullptr);
    ~TFrAlgTrajecten() override;

    void Init();
    void Start(int ClientId);
    bool Stop();

    void OpenList(int LocateId = 0);
    void TrajectToevoegenClick();
    void TrajectWijzigenClick();
    void TrajectVerwijderenClick();
    void FormulierClick();
    void FacturenClick();
    void BackToList();
    void MenuPopup();

    // The invoice overview of a trajectory (product, trajectory); the program sets it, the report
    // lives in a subsystem above this one. Unset: the menu item stays hidden.
    static inline std::function<void(int Product, int TrajectId)> InvoiceOverview;

    int ClientId = 0;
    db::Query* QAlg;
    db::Query* QTrajecten;
    db::DataSource DSTrajecten;
    QStackedWidget* pcTrajecten;
    QWidget* TabTrajecten;
    QWidget* TabTraject;
    ui::DBGrid* TrajectGrid;
    QPushButton* BHelp;
    TFrAlgTraject* FrAlgTraject1;
    QMenu* PopupMenu;
    QAction* TrajectToevoegen;
    QAction* TrajectWijzigen;
    QAction* TrajectVerwijderen;
    QAction* FormulierInvullen;
    QAction* SepFact;
    QAction* FacturenOverzicht;
};
