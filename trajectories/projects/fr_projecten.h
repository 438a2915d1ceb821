// TFrProjecten: the projects section the client dossier and the services tab show: the current
// projects on "Projecten" and the archive on "Project archief", each a project list frame.
#pragma once

#include "trajectories/projects/fr_ppt.h"

#include <QWidget>

#include <functional>

namespace ui {
class TabPager;
}

class TFrProjecten : public QWidget {
    Q_OBJECT
public:
    explicit TFrProjecten(QWidget* parent = nullptr);

    void Init(std::function<void()> Stopped, bool ClientInfo, TFrPPT::ProjectFunctiesProc SetProjectFuncties);
    void Activate(bool Flag);
    void RefreshLog();
    int GetProjectId() const;
    // The tab of the client's participation whose project ends last, positioned on it and the
    // client; a client without participations leaves the current projects shown.
    void GotoClient(int ClientId);
    // The tab of the project by its end date, positioned on it; an unknown project changes nothing.
    void GotoProject(int ProjectId);

    ui::TabPager* pcProject;
    QWidget* TabProjecten;
    QWidget* TabArchief;
    TFrPPT* FrPPT1;
    TFrPPT* FrPPTArchief;
    bool Started = false;
    QWidget* ActiveTab = nullptr;

private:
    TFrPPT* FrameOf(QWidget* tab) const;
    void Show(QWidget* tab);
    std::function<void()> stopped_;
    bool switching_ = false;
};
