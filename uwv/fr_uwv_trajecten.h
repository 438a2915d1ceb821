// TFrUWVTrajecten: the "Trajecten" tab of the UWV re-integration dossier: the client's
// trajectories, from which one is added by kind, opened on the hosted trajectory page, or deleted.
//
// The "Trajecten" tab of the UWV dossier (clients/dossier/fr_uwv_dienst.h, the member of product 3
// in the client dossier and the services tab): the list coloured by decision period, the add menu
// by kind, the page on a second page with "Terug"; "Facturen overzicht" (right 29) prints
// TFTrajectFactRep for the selected trajectory.
#pragma once

#include "platform/db/datasource.h"
#include "uwv/uwv_traject_parts.h"

#include <QColor>
#include <QDate>
#include <QWidget>

class QAction;
class QMenu;
class TFrUWVTraject;

namespace db {
class Query;
}

// Init once, Start(ClientId) when the tab is entered, Stop when it is left. Two pages without
// headers: the list, and the trajectory page with its "Terug" button. A refused save keeps the tab
// shown with the change, on the page where it was made: Stop says false.
class TFrUWVTrajecten : public QWidget, public uwv::TrajectListParts {
    Q_OBJECT
public:
    explicit TFrUWVTrajecten(QWidget* parent = nullptr);
    ~TFrUWVTrajecten() override;

    void Init();
    void Start(int ClientId);
    bool Stop();

    void OpenList(int LocateId = 0);
    void OpenTraject();
    void BackToList();
    void AddTraject(int Traject);
    void DeleteTraject();
    void FormClick();
    void GenerateClick(bool Plan);
    void BHelpClick();
    void MenuPopup();

    // The text colour of a row by its decision period: past red, current green, future dark blue.
    static QColor RowColour(const QDate& Begin, const QDate& End);

    int ClientId = 0;
    db::Query* QUWV;
    db::Query* QTrajecten;
    db::DataSource DSTrajecten;
    TFrUWVTraject* FrUWVTraject1;

    QAction* PlanGenereren;  // disabled on a Werkbehoud row
    QAction* EindGenereren;
};
