// FieldLink: the tie of a data-aware control to one field of a DataSource.
#pragma once

#include "platform/db/datasource.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace ui {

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
    // Writes into the edit buffer, starting the edit when needed. Throws db::DbError when the
    // value does not fit the field; throws ui::UiError when the dataset cannot be edited.
    void Write(const QVariant& value);

    // The control holds a change that is not written yet.
    bool Modified() const { return modified_; }
    void SetModified(bool on) { modified_ = on; }

    // Shows the field in the control (also when unbound: then the control shows nothing).
    void Read();
    bool Reading() const { return reading_; }

    std::function<void(db::Field* field)> onRead;  // field is nullptr when there is none
    std::function<void()> onCommit;                // write the pending change (may throw)
    std::function<void(bool readOnly)> onReadOnly;

    // Shows an error of a write through the message box (for the control's own edit-finished path).
    static void ShowError(const QString& message);
    // Runs a control's commit; a failed write is shown and gives false, so the caller stays put.
    static bool CommitOrShow(const std::function<void()>& commit);

private:
    void Connect();
    void UpdateReadOnly();
    int FieldIndex() const;

    QPointer<db::DataSource> source_;
    QString fieldName_;
    bool modified_ = false;
    bool reading_ = false;
    bool selfChange_ = false;
};

}  // namespace ui
