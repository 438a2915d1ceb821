// The steps the generic record editors share: the insert-edit-or-remove round, the deletion question.
#pragma once

#include "core/data/mess.h"

#include "platform/db/currency.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <exception>

#include <functional>
#include <optional>
#include <initializer_list>
#include <utility>

namespace editdlg {

// Appends a row, lets fill set its key fields, posts it (so the row exists in the store with its
// key), then runs edit; when edit was not accepted the new row is deleted again. The row is
// found again by bookmark, so an edit that moved the cursor cannot make it delete another row.
// A new row the database refuses is reported (Save) and not kept: false.
bool InsertRow(db::Dataset& Q, const std::function<void(db::Dataset&)>& fill, const std::function<bool()>& edit);

// Puts the current row in edit with the dialog's source attached and runs show (the modal
// dialog, true when accepted; its accept check stores the row). Accepted: what is left is
// posted and the list read again on the same row by "Ident". Otherwise the edit is undone.
// False at once on an empty or closed list.
bool EditRow(db::DataSource& source, db::Dataset& Q, const std::function<bool()>& show);

// Posts an edit in progress. When the database refuses the write (also when the connection
// swallowed the error, as for a read-only user) the user hears that nothing was saved, the
// edit is undone so the dataset shows what is stored, and the result is false.
bool Save(db::Dataset& Q);
// Deletes the current row; a refused deletion is reported as with Save and gives false.
bool Remove(db::Dataset& Q);

// An amount typed into a plain edit, read as the bound fields read it (ui::FieldLink::
// TypedNumberValue): nullopt in `amount` for an empty text. A text that is no amount, or whose
// point may group thousands ("1.234"), is refused with the fields' message, the focus back on the
// edit and its text selected: false.
bool ReadTypedAmount(QLineEdit* edit, std::optional<db::Currency>& amount);

// The texts of a refused write.
inline const QString kNotSaved = QStringLiteral("De wijzigingen zijn niet opgeslagen.");
inline const QString kNotDeleted = QStringLiteral("Het verwijderen is niet gelukt.");
// kNotSaved, and when another workstation changed or deleted the record meanwhile, that too.
QString NotSavedText(const std::exception& e);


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

// A field bound to field of ds, named name.
inline ui::DBEdit* BoundEdit(QWidget* parent, db::DataSource* ds, const char* name, const QString& field) {
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetDataSource(ds);
    e->SetDataField(field);
    return e;
}

// A long-text field bound to field of ds, named name (the text editor on a double click is
// OpenTextEditorOnDoubleClick of core/ui/edit_memo.h).
inline ui::DBMemo* BoundMemo(QWidget* parent, db::DataSource* ds, const char* name, const QString& field) {
    auto* m = new ui::DBMemo(parent);
    m->setObjectName(QLatin1String(name));
    m->SetDataSource(ds);
    m->SetDataField(field);
    return m;
}

// Caption and field per row, the caption the field's buddy (its accelerator focuses the field).
inline QGridLayout* FieldGrid(QWidget* parent, std::initializer_list<std::pair<const char*, QWidget*>> rows) {
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& [caption, w] : rows) {
        auto* l = new QLabel(QString::fromUtf8(caption), parent);
        l->setBuddy(w);
        grid->addWidget(l, row, 0, Qt::AlignTop);
        grid->addWidget(w, row++, 1);
    }
    return grid;
}

// The row of "Accepteren" (BOK) and "Annuleren" (BNOK), right-aligned; a chooser names them
// "Weergeven" and "Sluiten" or "Annuleren".
inline QHBoxLayout* ButtonRow(QWidget* parent, QPushButton** ok, QPushButton** cancel,
                              const QString& okText = QStringLiteral("Accepteren"),
                              const QString& cancelText = QStringLiteral("Annuleren")) {
    *ok = new QPushButton(okText, parent);
    (*ok)->setObjectName(QStringLiteral("BOK"));
    *cancel = new QPushButton(cancelText, parent);
    (*cancel)->setObjectName(QStringLiteral("BNOK"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(*ok);
    row->addWidget(*cancel);
    return row;
}

}  // namespace editdlg
