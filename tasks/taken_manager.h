// TFTakenManager: the "Dossiertaken" window of TFTakenDef::Start: the client's trajectories of one
// service above, the selected trajectory's tasks below, with the management or completion menu
// and dragging of tasks onto another trajectory.
//
// Started by TFTakenDef::Start, with the window-side steps UseTraject, Recalc, RebuildRepeats,
// RebuildAllRepeats and ShiftRepeats. The trajectory list is a memory table; the task list's status
// marks and colours are computed in SQL (task_sql.h, shared by the task lists) and in TaskStyle.
// The editor dialog is TFDossierTaakDialog (TFEditDossierTaak::Insert/Edit/
// InsertProfielTaak/EditProfielTaak: controls loaded from the row, the storing rules on acceptance
// and then the activation rule); completion and the read-only view are TFEditDossierTaakAfh and
// TFShowDossierTaak; the profile window and picker TFTakenProfiel. The "Dossiertaken" buttons of
// the client dossier, the service list's dossier bar and the indication and contract editors open
// it; its "Overzichten dossiertaken" starts the task reports of the trajectory.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QPushButton>

namespace db {
class MemTable;
class Query;
}
namespace ui {
class DBGrid;
struct CellStyle;
}
class TFrSearch;
class TFTakenDef;

class TFTakenManager : public ui::Form {
    Q_OBJECT
public:
    explicit TFTakenManager(TFTakenDef& def, QWidget* parent = nullptr);

    // Fills the lists for the engine's open trajectory list and shows the window modally.
    void Run(bool Afh);

    // The list colours: the trajectories by their period, the tasks by their state.
    static QColor TrajectColor(const QDate& begin, const QDate& end, const QDate& today);
    static void TaskStyle(int active, int gereed, const QDate& datum, int planned, int column, bool datumColumn,
                          const QDate& today, ui::CellStyle& style);

    static inline const QString kChangedMeanwhile =
        QStringLiteral("De dossiertaak is intussen op een andere werkplek gewijzigd en is niet aangepast.");
    static inline const QString kPlannedNotSaved = QStringLiteral("De gepland-markering is niet opgeslagen.");

    // The menu actions, also for tests.
    void Afhandelen();
    void Weergeven();
    void ZetGepland();
    void Toevoegen();
    void ProfielToevoegen();
    void Wijzigen();
    void Verwijderen();
    void Kopieren();
    void HerhaalOpnieuw();
    void Vernieuwen();
    void Informatie();
    // Moves the selected tasks (and the one under the cursor) to trajectory row TargetRow.
    void DropOnTraject(int TargetRow);
    // Whether the user may complete the current task or switch its planned mark.
    bool MayComplete() const;
    void UpdateMenu();
    void OpenTaskList();
    int CurrentTask() const;

    bool Started = false;
    bool Afh = false;
    db::MemTable* MTrajects;
    db::Query* QTaken;
    db::DataSource DSTrajects;
    db::DataSource DSTaken;
    ui::DBGrid* GridTrajects;
    ui::DBGrid* GridTaken;
    TFrSearch* FrSearch1;
    QMenu* PopupMenu1;
    QAction* ActAfhandelen;
    QAction* ActGepland;
    QAction* ActWeergeven;
    QAction* ActToevoegen;
    QAction* ActProfiel;
    QAction* ActWijzigen;
    QAction* ActVerwijderen;
    QAction* ActKopieren;
    QAction* ActHerhaal;
    QAction* ActOverzichten;
    QAction* ActVernieuwen;
    QPushButton* BSluiten;
    QPushButton* BInfo;

private:
    void FillTrajects();
    void Reload(int ident);
    void AfterChange(int ident);
    QList<int> SelectedTasks() const;
    TFTakenDef& def_;
};
