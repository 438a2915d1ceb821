// TFActDossiers ("Groepsactiviteit deelnemers"): the clients booked on one day for one group
// activity (or all, or none), with their absences; from a row to the dossier or the planning.
//
// Non-modal; navigation through the hooks NavToDossier/NavToProject the main window sets. Lists
// only clients of the user's regions (TFObj_Regio::GetSQL).
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class TFrSearch;

namespace db {
class MemTable;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBGrid;
}

class TFActDossiers : public ui::Form {
    Q_OBJECT
public:
    static inline const QString HelpPage = QStringLiteral("Zelt:_Basis#Algemene_functies");

    // The main window's ways to a client's dossier and to a project, set where it is made.
    static inline std::function<void(int ClientId, int Product)> NavToDossier;
    static inline std::function<void(int ProjectId)> NavToProject;

    explicit TFActDossiers(QWidget* parent = nullptr);

    // Builds the list and shows the window without waiting; the first call (and "Vernieuwen")
    // reads the activities and starts on today.
    void Start();
    // Builds the list for a date and an activity id (-1 all, 0 none).
    void BuildList(const QDate& Datum, int ActId);
    void Navigate();
    void Planning();
    void Vernieuwen();
    QDate ChosenDate() const;

    QDate Datum;
    int ActId = -2;
    QList<int> ActIdList;

    db::Query* QAct;
    db::Query* QAanw;
    db::Query* QAfw;
    db::MemTable* TList;
    db::DataSource DS;
    QComboBox* CBAct;
    // The chosen date: typed (as every date field takes it) or picked from its calendar.
    db::MemTable* TDatum;
    db::DataSource DSDatum;
    ui::DBDateEdit* EDatum;
    TFrSearch* FrSearch;
    ui::DBGrid* Grid;
    QMenu* PopupMenu;
    QAction* MINavigeer;
    QAction* MIPlanning;
    QAction* MIVernieuwen;
    QPushButton* BHelp;
    QPushButton* BSluiten;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillActivities();
    void ChoiceClosed();
    bool started_ = false;
};

extern TFActDossiers* FActDossiers;
// The single instance, made on first use.
TFActDossiers& ActDossiers();
