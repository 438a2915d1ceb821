// FieldLink: the tie of a data-aware control to one field of a DataSource.
#pragma once

#include "platform/db/datasource.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <stdexcept>

class QWidget;

namespace ui {

// A value the user entered that the field cannot take: a short Dutch text for the user (the
// message) and the data layer's own text for the log. A DbError, so whoever guards a post
// against the data layer's refusals catches it too.
class InputError : public db::DbError {
public:
    InputError(const QString& userText, const QString& detail) : db::DbError(userText), detail_(detail) {}
    QString Detail() const { return detail_; }

private:
    QString detail_;
};

// Reads the field into the control when the row, the layout or the field changes, lets the control
// start an edit (AutoEdit puts a browsing dataset into Edit) and write its value, and asks the
// control to write what it still holds before the dataset posts (updateRecord).
class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QWidget* control);

    void SetDataSource(db::DataSource* source);
    db::DataSource* DataSource() const { return source_; }
    void SetDataField(const QString& name);
    QString DataField() const { return fieldName_; }

    // The bound field of an open dataset; nullptr otherwise.
    db::Field* GetField() const;
    db::Dataset* DataSet() const;
    bool Editing() const;
    // Whether the user may change the value now (or start an edit by changing it).
    bool CanModify() const;

    // The user changed the control: true when the dataset is (now) editing. False means the
    // change is refused; the control should show the field again (Read).
    bool StartEdit();
    // Writes into the edit buffer, starting the edit when needed. Throws ui::InputError when the
    // value does not fit the field, db::DbError when the dataset refuses it, ui::UiError when the
    // dataset cannot be edited.
    void Write(const QVariant& value);

    // The control holds a change that is not written yet.
    bool Modified() const { return modified_; }
    void SetModified(bool on) {
        modified_ = on;
        shownError_.clear();
    }

    // Shows the field in the control (also when unbound: then the control shows nothing).
    void Read();
    bool Reading() const { return reading_; }

    std::function<void(db::Field* field)> onRead;  // field is nullptr when there is none
    std::function<void()> onCommit;                // write the pending change (may throw)
    std::function<void(bool readOnly)> onReadOnly;

    // Shows an error of a write through the message box (for the control's own edit-finished
    // path): an InputError with its Dutch text, anything else with a short Dutch text; the
    // technical text goes to the log (ui::LogError), never to the user.
    static void ShowError(const std::exception& error);
    // Runs a control's commit; a failed write is shown and gives false, so the caller stays put.
    static bool CommitOrShow(const std::function<void()>& commit);
    // The same for this control's pending value: the same refusal of a value the user has not
    // changed since is not shown again (leaving the control and then accepting the form both
    // commit), but still gives false. A refusal brings the focus back to the control with its
    // text selected, so the user's next typing mends the value instead of landing in the field
    // the focus had moved on to; leaving it again, the refusal is told again.
    bool CommitOrShowOnce(const std::function<void()>& commit);
    // The Dutch text for a value that a field of this type cannot take.
    static QString InvalidValueText(db::FieldType type, const QVariant& value);
    // A number typed into a number or amount field (db::ReadTypedNumber) as the value to store
    // ("1234.56"; an empty text stays empty); throws InputError with the Dutch refusal of a text
    // that is no number or whose point may group thousands ("1.234").
    static QString TypedNumberValue(const QString& typed);

private:
    void Connect();
    void UpdateReadOnly();
    void KeepFocus();
    int FieldIndex() const;

    QPointer<db::DataSource> source_;
    QString fieldName_;
    bool modified_ = false;
    QString shownError_;  // the refusal shown for the pending value
    bool reading_ = false;
    bool selfChange_ = false;
};

}  // namespace ui
