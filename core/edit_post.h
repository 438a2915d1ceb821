// Storing an editor window's row before the window closes, with the server's refusal shown.
#pragma once

#include "platform/db/dataset.h"

#include <QString>

#include <exception>

namespace editdlg {

// Posts the edit of an editor window before it closes. A refused write is shown with the
// server's reason in Dutch and the edit stays as typed, so the window can stay open: false.
bool PostKeepingInput(db::Dataset& Q);
// The server's refusal of a write in the user's words.
QString RefusalText(const std::exception& e);

}  // namespace editdlg
