// TFrJobTrajecten: the page "Trajecten" of the job-coaching dossier: the client's status in the
// service, the re-indication and the list of the client's trajectories with their menu.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QDate>

#include <functional>

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace db {
class Dataset;
class Query;
}
namespace ui {
class DBGrid;
}

// The service row (job) is open and in edit state from Start to Stop; the chosen status is
// written into it at Stop and before a re-indication.
class TFrJobTrajecten : public ui::Frame {
    Q_OBJECT
public:
    // The re-indication dialog lives with the indications; the program connects it at start.
    // Without it the button is hidden.
    using HerIndDialog = std::function<bool(db::Dataset& Row, const QDate& EndDate, int ZP, const QString& clName)>;
    static inline HerIndDialog EditHerInd;
    // The rejection-reason dialog on the service row; without it choosing "Afgewezen" asks nothing.
    using RowDialog = std::function<bool(db::Dataset& Row)>;
    static inline RowDialog EditAfwijzing;

    explicit TFrJobTrajecten(QWidget* parent = nullptr);

    void Init();
    void Start(int ClientId, const QString& clName);
    // False when the database refused the service row's status.
    bool Stop();

    void BHerindicatieClick();
    void TrajectToevoegenClick();
    void TrajectKopierenClick();
    void TrajectWijzigenClick();
    void TrajectVerwijderenClick();
    void FormulierClick();

    // The status the buttons show: 0 to 4; -1 none.
    int ChosenStatus() const;
    // Writes the chosen status into the service row and posts it; false when refused.
    bool WriteStatus();

    static constexpr int kRight = 27;

    QString clName;
    int ClientId = 0;
    bool InitStatus = false;

    db::Query* QIndHist;
    db::Query* QZP;
    db::DataSource DSIndHist;
    QGroupBox* gbStatus;
    QRadioButton* rbStatus[5];  // Intake, In aanvraag, Afgewezen, Actief, Inactief
    QGroupBox* gbTraject;
    QPushButton* BHerindicatie;
    ui::DBGrid* GridTraject;
    QMenu* PopupTraject;
    QAction* ActToevoegen;
    QAction* ActKopieren;
    QAction* ActWijzigen;
    QAction* ActVerwijderen;
    QAction* ActFormulier;
    QToolButton* BHelp;

private:
    void OpenList();
    void ShowStatus();
    void ShowHerindicatie();
    bool menuConnected_ = false;
};
