// TFSelectProject: the modal picker of one current project of a region.
#pragma once

#include "trajectories/select_active.h"

#include <QDate>

// "Selecteer project": the projects of one region that end today or later, by begin date.
// "Selecteer" or a double click chooses.
class TFSelectProject : public TFSelectActive {
    Q_OBJECT
public:
    explicit TFSelectProject(QWidget* parent = nullptr);
    ~TFSelectProject() override;

    // In the region selected in the main window; with all regions selected the user picks one
    // first (0 when that is cancelled).
    int Select(int OpdrType, int OpdrId);
    int SelectInRegio(int RegioId, int OpdrType, int OpdrId);
    // Today as the list sees it; tests fix it, an invalid date gives the system date back.
    static QDate Today();
    static void SetToday(const QDate& date);

    // The paying party of a project made from here.
    int OpdrType = 0;
    int OpdrId = 0;
};

extern TFSelectProject* FSelectProject;
TFSelectProject& SelectProject();
