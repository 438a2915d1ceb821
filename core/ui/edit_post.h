// Storing an editor window's row before the window closes, with the server's refusal shown.
#pragma once

#include "platform/db/dataset.h"

#include <QString>

#include <exception>
#include <functional>

namespace editdlg {

// Posts the edit of an editor window before it closes. A refused write is shown with the
// server's reason in Dutch and the edit stays as typed, so the window can stay open: false.
bool PostKeepingInput(db::Dataset& Q);
// The server's refusal of a write in the user's words.
QString RefusalText(const std::exception& e);
// Writes the rows that describe an edit (history lines, notifications: records) and then posts the
// edit, in one transaction of the data module's connection, so the description is stored exactly
// when the change is. A refusal of any of them is logged under where and rolls all back; the edit
// stays in its buffer as typed, refusal gets the reason in the user's words: false.
bool PostWithRecords(db::Dataset& Q, const char* where, const std::function<void()>& records,
                     QString* refusal = nullptr);

}  // namespace editdlg
