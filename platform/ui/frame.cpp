// Frame: the base of the panels that tabs and pages host.
#include "platform/ui/frame.h"

namespace ui {

Frame::Frame(QWidget* parent) : QWidget(parent) {}

void Frame::Init() {
    // Guarded also against re-entry: OnInit may show things that call back into the frame.
    if (initialized_ || initializing_) return;
    initializing_ = true;
    try {
        OnInit();
    } catch (...) {
        initializing_ = false;
        throw;
    }
    initializing_ = false;
    initialized_ = true;
}

void Frame::Start() {
    Init();
    started_ = true;
    OnStart();
}

void Frame::Stop() {
    started_ = false;
    OnStop();
}

void Frame::Activate(bool active) {
    if (active) Init();
    active_ = active;
    OnActivate(active);
}

}  // namespace ui
