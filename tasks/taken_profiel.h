// TFTakenProfiel: the task profiles ("Dossiertaken profiel"): the administration window in which
// profiles and their tasks are kept, copied and filled by dragging, and the picker of the tasks
// to add to a trajectory.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QSet>

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}
class TFrSearch;

class TFTakenProfiel : public ui::Form {
    Q_OBJECT
public:
    explicit TFTakenProfiel(QWidget* parent = nullptr);

    // The administration window, modal.
    void Start();
    // The picker: true when "Kopiëren" was chosen with at least one task ticked; List gets the
    // ticked tasks' keys in list order and ProfielId the profile.
    bool Select(int& ProfielId, QList<int>& List);

    // The menu actions, also for tests.
    void ProfielToevoegen();
    void ProfielKopieren();
    void ProfielWijzigen();
    void ProfielVerwijderen();
    void TaakToevoegen();
    void TaakWijzigen();
    void TakenVerwijderen();
    void SelectAll(bool on);
    // Drops the selected tasks (and the one under the cursor) on profile row TargetRow.
    void DropOnProfiel(int TargetRow);
    void ToggleSel(int row);
    int ProfielId() const;

    bool Started = false;
    db::Query* QProfielen;
    db::Query* QTaken;
    db::DataSource DSProfielen;
    db::DataSource DSTaken;
    ui::DBGrid* GridProfielen;
    ui::DBGrid* GridTaken;
    TFrSearch* FrSearch1;
    QMenu* MenuProfiel;
    QMenu* MenuTaak;
    QMenu* MenuSelectie;
    QPushButton* BSelectAll;
    QPushButton* BSelectNone;
    QPushButton* BOK;
    QPushButton* BNOK;
    QSet<int> Unticked;  // the selection table: tasks of the current profile not ticked

private:
    void Open(bool picker);
    void LoadTaken();
    void CloseAll();
    bool picker_ = false;
    int profielShown_ = -1;
};

extern TFTakenProfiel* FTakenProfiel;
TFTakenProfiel& TakenProfiel();
