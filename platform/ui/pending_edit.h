// PendingEdit: a control that holds typed text until its edit finishes (data-aware controls).
#pragma once

namespace ui {

// A form asks every such control to finish its edit before it accepts, so a value typed into the
// control that still has the focus is written even when the accept comes from a key or a click
// that did not move the focus. CommitEdit returns false when the value could not be written (the
// control told the user why); the form then stays open.
class PendingEdit {
public:
    virtual ~PendingEdit() = default;
    virtual bool CommitEdit() = 0;
};

}  // namespace ui
