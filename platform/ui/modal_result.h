// Modal results: what a form's ShowModal and the message box give back.
#pragma once

namespace ui {

// Modal results, with the values the system's callers compare against.
enum ModalResultCode : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
};

}  // namespace ui
