// TFSelectProject: the modal picker of one current project of a region.
#pragma once

#include "trajectories/select_active.h"

#include <QDate>

#include <functional>

class QMenu;
class QAction;
#include "platform/db/connection.h"

namespace db {
class Dataset;
}

// "Selecteer project": the projects of one region that end today or later, by begin date.
// "Selecteer" or a double click chooses. Select and SelectInRegio also offer "Project toevoegen"
// (paid by the party kept) and "Project wijzigen" on the list, when the project editor is there.
class TFSelectProject : public TFSelectActive {
    Q_OBJECT
public:
    explicit TFSelectProject(QWidget* parent = nullptr);
    ~TFSelectProject() override;

    // In the region selected in the main window; with all regions selected the user picks one
    // first (0 when that is cancelled).
    int Select(int OpdrType, int OpdrId);
    int SelectInRegio(int RegioId, int OpdrType, int OpdrId);
    // Any current project of the region (the hours calendar), without the editing menu; ProjNaam
    // gets the chosen project's name.
    int SelectAll(QString& ProjNaam);
    int SelectAll();

    void Toevoegen1Click();
    void Wijzigen1Click();

    // The project editor, set by the projects subsystem: insert (list, payer type, payer) and edit
    // on the picker's list. Unset: the menu is not offered.
    static inline std::function<bool(db::Dataset& Q, int OpdrType, int OpdrId)> InsertProject;
    static inline std::function<bool(db::Dataset& Q)> EditProject;

    // The picker's list statement (for the shared runner).
    int SelectRegioRows(const QString& sql, const db::Params& params);

    QMenu* PopupMenu;
    QAction* Toevoegen1;
    QAction* Wijzigen1;
    // Today as the list sees it; tests fix it, an invalid date gives the system date back.
    static QDate Today();
    static void SetToday(const QDate& date);

    // The paying party of a project made from here.
    int OpdrType = 0;
    int OpdrId = 0;
};

extern TFSelectProject* FSelectProject;
TFSelectProject& SelectProject();
