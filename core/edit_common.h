// The steps the generic record editors share: the insert-edit-or-remove round, the deletion question.
#pragma once

#include "core/mess.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QString>

#include <functional>

namespace editdlg {

// Appends a row, lets fill set its key fields, posts it (so the row exists in the store with its
// key), then runs edit; when edit was not accepted the new row is deleted again. The row is
// found again by bookmark, so an edit that moved the cursor cannot make it delete another row.
inline bool InsertRow(db::Dataset& Q, const std::function<void(db::Dataset&)>& fill,
                      const std::function<bool()>& edit) {
    Q.Append();
    if (fill) fill(Q);
    Q.Post();
    const db::Bookmark row = Q.GetBookmark();
    const bool accepted = edit();
    if (!accepted) {
        if (Q.InEditMode()) Q.Cancel();
        if (Q.BookmarkValid(row)) Q.GotoBookmark(row);
        Q.Delete();
    }
    return accepted;
}

// The Yes/No question before a deletion; true only for "Ja".
inline bool AskDelete(const QString& question) { return FMess->Message(question, 3, 1) == 6; }

// Detaches a dialog's data source from the caller's dataset when the call ends, also when a post
// or cancel throws.
class Attach {
public:
    Attach(db::DataSource& source, db::Dataset& dataset) : source_(source) { source_.SetDataSet(&dataset); }
    ~Attach() { source_.SetDataSet(nullptr); }
    Attach(const Attach&) = delete;
    Attach& operator=(const Attach&) = delete;

private:
    db::DataSource& source_;
};

// The row of "Accepteren" (BOK) and "Annuleren" (BNOK), right-aligned.
inline QHBoxLayout* ButtonRow(QWidget* parent, QPushButton** ok, QPushButton** cancel) {
    *ok = new QPushButton(QStringLiteral("Accepteren"), parent);
    (*ok)->setObjectName(QStringLiteral("BOK"));
    *cancel = new QPushButton(QStringLiteral("Annuleren"), parent);
    (*cancel)->setObjectName(QStringLiteral("BNOK"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(*ok);
    row->addWidget(*cancel);
    return row;
}

}  // namespace editdlg
