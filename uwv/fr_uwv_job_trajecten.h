// TFrUWVJobTrajecten: the "Trajecten" tab of the UWV jobcoaching dossier: the client's
// jobcoaching trajectories, from which one is added by kind, opened on the hosted trajectory page
// or deleted.
//
// The "Trajecten" tab of TFrUWVJobDienst (clients/dossier/fr_uwv_job_dienst.h, the member of
// product 5 in the client dossier and the UWV jobcoaching list; leaving it writes
// uwvjob.Main_Opdr_Id). "Facturen overzicht" (right 32) prints TFTrajectFactRep; "Beoordeling door
// werkgever/werknemer" opens TFEditUWVJob_Beoordeling.
#pragma once

#include "platform/db/datasource.h"
#include "uwv/uwv_traject_parts.h"

#include <QColor>
#include <QDate>
#include <QWidget>

class QAction;
class QMenu;
class TFrUWVJobTraject;

namespace db {
class Query;
}

// Init once, Start(ClientId) when the tab is entered, Stop when it is left. Two pages without
// headers: the list, and the trajectory page with its "Terug" button. A refused save keeps the tab
// shown with the change, on the page where it was made: Stop says false.
class TFrUWVJobTrajecten : public QWidget, public uwv::TrajectListParts {
    Q_OBJECT
public:
    explicit TFrUWVJobTrajecten(QWidget* parent = nullptr);
    ~TFrUWVJobTrajecten() override;

    void Init();
    void Start(int ClientId);
    bool Stop();

    void OpenList(int LocateId = 0);
    void OpenTraject();
    void BackToList();
    void AddTraject(int Traject);
    void DeleteTraject();
    void FormClick();
    // "Beoordeling door werkgever/werknemer": the assessment of the selected trajectory.
    void BeoordelingClick();
    void BHelpClick();
    void MenuPopup();

    // The text colour of a row: dark blue before the decision ("Begin", "Aanvraag"), otherwise by
    // the decision period: past red, current green, future dark blue.
    static QColor RowColour(const QString& Status, const QDate& Begin, const QDate& End);

    int ClientId = 0;
    db::Query* QUWVJob;
    db::Query* QTrajecten;
    db::DataSource DSTrajecten;
    TFrUWVJobTraject* FrUWVJobTraject1;

    QAction* Beoordeling;
};
