// Frame: the base of the panels that tabs and pages host (Init once, Start/Stop, Activate).
#pragma once

#include <QWidget>

namespace ui {

// A host creates the frame, calls Init() (which runs OnInit() only the first time), then Start()
// and Stop(), or Activate(true/false), as its tab or page is entered and left. Start() and
// Activate(true) make sure Init ran first. Frames override the On... hooks; the public calls
// keep the guard and the state, so no override can skip them.
class Frame : public QWidget {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent = nullptr);

    void Init();
    bool Initialized() const { return initialized_; }

    void Start();
    void Stop();
    void Activate(bool active);

    bool Started() const { return started_; }
    bool Active() const { return active_; }

protected:
    // Builds what the frame needs once (queries, grid columns); overridden by frames.
    virtual void OnInit() {}
    // What a frame does when its tab or page is entered and left.
    virtual void OnStart() {}
    virtual void OnStop() {}
    virtual void OnActivate(bool active) { (void)active; }

private:
    bool initialized_ = false;
    bool initializing_ = false;
    bool started_ = false;
    bool active_ = false;
};

}  // namespace ui
