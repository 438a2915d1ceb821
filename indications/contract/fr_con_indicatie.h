// TFrConIndicatie: the "Trajecten" page of the contract dossier: the client's status in the
// contract service, the re-indication, and the client's contract trajectories with their menu.
//
// Statuses Intake, In aanvraag, Afgewezen, Actief: each change by hand writes a notification and a
// history line, "Afgewezen" asks for its reason, and the status reaches the client's pgb row at
// Stop and before a re-indication; "Inactief" is set only by the system, its click answered with a
// message and the reason editor. The re-indication (TFEditHerInd) is given the latest trajectory
// end; a new indication cancels an announced end of care. The trajectories are indhistory rows with
// ZinPGB 1, latest end first, coloured by their period, with the menu add, copy, change, delete,
// and a form filled in and stored for the trajectory. Without right 24 the status buttons are
// disabled and there is no menu: a double-click only shows the trajectory.
#pragma once

#include "indications/tab/ind_common.h"
#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <QColor>
#include <QDate>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QWidget;

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// Created once by the contract dossier: Init once, Start(ClientId, clName) when the page is
// entered, Stop when it is left. The client's pgb row stays in edit state from Start to Stop; the
// chosen status reaches it at Stop (and before a re-indication).
class TFrConIndicatie : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrConIndicatie(QWidget* parent = nullptr);
    ~TFrConIndicatie() override;

    void Init();
    void Start(int ClientId, const QString& clName);
    // Throws when the client row could not be stored (after telling the user), so the dossier
    // logs it.
    // False when the server refused the status: the page stays open with the change.
    bool Stop();

    void OpenData(int ClientId);
    void OpenIndicaties();
    void ShowStatus();
    void StoreStatus();
    void CloseData();

    // The status buttons: 0 Intake, 1 In aanvraag, 2 Afgewezen, 3 Actief.
    void StatusClick(int n);
    void LInactiefClick();
    void BHerClick();
    void BHelpClick();
    void Indicatietoevoegen1Click();
    void Kopieergeselecteerdeindicatie1Click();
    void Indicatiewijzigen1Click();
    void IndVerwijderen1Click();
    void IndGridDblClick();
    void Formulierinvullenenopslaan1Click();
    void Declaratiefacturenoverzicht1Click();
    void PopupMenuPopup();

    // The font colour of a trajectory row by its period.
    static QColor RowColour(const QDate& Begin, const QDate& End);

    static constexpr int Product = 1;
    int ClientId = 0;
    QString clName;
    bool InitStatus = false;
    int SavedStatus = 0;
    indtab::PendingStatus pendingStatus;

    db::Query* QProd;
    db::Query* QInd;
    db::DataSource DSProd;
    db::DataSource DSInd;

    QGroupBox* gbStatus;
    QRadioButton* cbIntake;
    QRadioButton* cbInAanvraag;
    QRadioButton* cbActief;
    QRadioButton* cbAfgewezen;
    QWidget* PInactief;
    QRadioButton* cbInactief;
    QLabel* LInactief;
    QPushButton* BHelp;
    QGroupBox* gbHerindicatie;
    QPushButton* BHer;
    ui::DBGrid* IndGrid;

    QMenu* PopupMenu;
    QAction* Indicatietoevoegen1;
    QAction* Kopieergeselecteerdeindicatie1;
    QAction* Indicatiewijzigen1;
    QAction* IndVerwijderen1;
    QAction* Formulierinvullenenopslaan1;
    QAction* SepFact;
    QAction* Declaratiefacturenoverzicht1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRadioButton* StatusButton(int n) const;
    void ShowHerindicatie();
};
