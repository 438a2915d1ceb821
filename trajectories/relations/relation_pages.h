// TFrWgPage and TFrOpdrPage: the employer and commissioner pages of the main window, each with
// the relation list and its sales trajectories on two inner tabs.
#pragma once

#include "platform/ui/frame.h"

class QWidget;
class TFrOpdrTraject;
class TFrOpdrachtgevers;
class TFrWerkgevers;
class TFrWgTraject;
namespace ui {
class TabPager;
}

// Only the frame of the selected inner tab has its lists open: leaving a tab deactivates its
// frame (which refreshes the data module's shared list), entering one activates it.
class TFrRelatiePage : public ui::Frame {
    Q_OBJECT
public:
    ui::TabPager* PageControl1;
    QWidget* TabLijst;
    QWidget* TabTrajecten;
    QWidget* PContent;
    ui::Frame* ListFrame = nullptr;
    ui::Frame* TrajectFrame = nullptr;

protected:
    explicit TFrRelatiePage(QWidget* parent);
    void Place(ui::Frame* list, const QString& listTitle, ui::Frame* traject);
    void OnInit() override;
    void OnActivate(bool active) override;
    // Entering the page through navigation; the trajectories tab selected when asked.
    void Enter(bool trajectories);
    virtual void InitFrames() = 0;

private:
    ui::Frame* FrameOf(QWidget* page) const;
    bool Starting = false;
};

class TFrWgPage : public TFrRelatiePage {
    Q_OBJECT
public:
    explicit TFrWgPage(QWidget* parent = nullptr);
    void GotoWg(int WgId);
    void GotoWgTraject(int WgId, int TrajectId);

    TFrWerkgevers* FrWerkgevers1;
    TFrWgTraject* FrWgTraject1;

protected:
    void InitFrames() override;
};

class TFrOpdrPage : public TFrRelatiePage {
    Q_OBJECT
public:
    explicit TFrOpdrPage(QWidget* parent = nullptr);
    void GotoOpdr(int OpdrId);
    void GotoOpdrTraject(int OpdrId, int TrajectId);

    TFrOpdrachtgevers* FrOpdrachtgevers1;
    TFrOpdrTraject* FrOpdrTraject1;

protected:
    void InitFrames() override;
};
