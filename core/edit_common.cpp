// The steps the generic record editors share: saving and removing with a refusal reported.
#include "core/edit_common.h"

#include "core/data_module.h"

namespace editdlg {

namespace {

void Refused(db::Dataset& Q, const char* where, const QString& text, const std::exception& e) {
    if (Q.InEditMode()) {
        try {
            Q.Cancel();
        } catch (...) {
            // An AbortError of a BeforeCancel: the buffer stays, the refusal is still reported.
        }
    }
    if (FData) FData->SysLog(1, QLatin1String(where) + QString::fromUtf8(e.what()));
    if (FMess) FMess->Message(text, 1);
}

}  // namespace

bool Save(db::Dataset& Q) {
    try {
        if (Q.InEditMode()) Q.Post();
        return true;
    } catch (const std::exception& e) {
        Refused(Q, "<TFEdit.Save>: ", kNotSaved, e);
        return false;
    }
}

bool Remove(db::Dataset& Q) {
    try {
        Q.Delete();
        return true;
    } catch (const std::exception& e) {
        Refused(Q, "<TFEdit.Delete>: ", kNotDeleted, e);
        return false;
    }
}

bool InsertRow(db::Dataset& Q, const std::function<void(db::Dataset&)>& fill, const std::function<bool()>& edit) {
    Q.Append();
    try {
        if (fill) fill(Q);
    } catch (...) {
        Q.Cancel();
        throw;
    }
    if (!Save(Q)) return false;
    const db::Bookmark row = Q.GetBookmark();
    const bool accepted = edit();
    if (!accepted) {
        if (Q.InEditMode()) Q.Cancel();
        if (Q.BookmarkValid(row)) {
            Q.GotoBookmark(row);
            Remove(Q);
        }
    }
    return accepted;
}

}  // namespace editdlg
