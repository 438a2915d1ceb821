// FieldLink: the tie of a data-aware control to one field of a DataSource.
#include "platform/ui/field_link.h"

#include "platform/db/currency.h"
#include "platform/db/field.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_error.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

namespace ui {

// Carries values both ways between a control and a field. Signals of the data source lead to Read,
// which hands the field to onRead; a change by the user goes through StartEdit and SetModified,
// and later through onCommit to Write. Three flags keep the directions apart: reading_ marks
// changes made by Read, selfChange_ marks dataset signals caused by this link, and modified_ marks
// a value not yet written. The link is a child of its control and is destroyed with it.
FieldLink::FieldLink(QWidget* control) : QObject(control) {}

void FieldLink::SetDataSource(db::DataSource* source) {
    if (source == source_) return;
    // Drops every connection from the old source to this link; otherwise its signals would go on
    // triggering reads.
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    Connect();
    Read();
}

void FieldLink::SetDataField(const QString& name) {
    fieldName_ = name;
    Read();
}

void FieldLink::Connect() {
    db::DataSource* s = source_;
    if (!s) return;
    connect(s, &db::DataSource::dataSetChanged, this, &FieldLink::Read);
    connect(s, &db::DataSource::layoutReset, this, &FieldLink::Read);
    connect(s, &db::DataSource::rowChanged, this, &FieldLink::Read);
    // A pending value blocks the refresh, since Read would discard it. Otherwise only a range
    // holding the current row matters: rows 3 to 5 refresh the control when row 4 is current, not
    // when row 6 is.
    connect(s, &db::DataSource::dataChanged, this, [this](int first, int last) {
        db::Dataset* ds = DataSet();
        if (!ds || modified_) return;
        const int row = ds->CurrentRow();
        if (row >= first && row <= last) Read();
    });
    // The link's own Write is skipped, so the control isn't refilled from the field in the middle
    // of its commit.
    connect(s, &db::DataSource::fieldChanged, this, [this](int field) {
        if (!selfChange_ && field == FieldIndex()) Read();
    });
    // Browse and Inactive mean the edit is over, so the field is shown again and a pending value
    // is dropped. On the way into an edit begun by this link, modified_ isn't set yet; selfChange_
    // then prevents a Read that would wipe the user's first keystroke, and only the read-only
    // state is refreshed.
    connect(s, &db::DataSource::stateChanged, this, [this](db::DatasetState state) {
        if (state == db::DatasetState::Browse || state == db::DatasetState::Inactive) Read();
        else if (!modified_ && !selfChange_) Read();
        else UpdateReadOnly();
    });
    connect(s, &db::DataSource::updateRecord, this, [this] {
        if (modified_ && onCommit) onCommit();
    });
    // The QPointer is already null when destroyed is emitted, so Read passes nullptr to onRead and
    // the control goes blank.
    connect(s, &QObject::destroyed, this, [this] { Read(); });
}

db::Dataset* FieldLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

int FieldLink::FieldIndex() const {
    db::Dataset* ds = DataSet();
    return ds && !fieldName_.isEmpty() ? ds->FieldIndex(fieldName_) : -1;
}

db::Field* FieldLink::GetField() const {
    if (!source_ || !source_->Enabled() || fieldName_.isEmpty()) return nullptr;
    db::Dataset* ds = source_->DataSet();
    if (!ds || !ds->Active()) return nullptr;
    return ds->FindField(fieldName_);
}

bool FieldLink::Editing() const {
    db::Dataset* ds = DataSet();
    return ds && source_->Enabled() && ds->InEditMode();
}

bool FieldLink::CanModify() const {
    db::Field* f = GetField();
    // A non-null field also proves that source_ is set and enabled, which is why AutoEdit() below
    // needs no check.
    if (!f || f->ReadOnly() || f->Calculated()) return false;
    db::Dataset* ds = f->DataSet();
    if (ds->ReadOnly()) return false;
    return ds->InEditMode() || source_->AutoEdit();
}

bool FieldLink::StartEdit() {
    if (!CanModify()) return false;
    if (Editing()) return true;
    // Must be reset on the failure path as well; left set, it would go on suppressing reads for
    // changes made elsewhere.
    selfChange_ = true;
    bool ok = false;
    try {
        ok = source_->Edit();
    } catch (const std::exception& e) {
        selfChange_ = false;
        // Shown here rather than thrown, because controls call StartEdit from their change
        // handlers and act only on the result.
        ShowError(e);
        return false;
    }
    selfChange_ = false;
    return ok;
}

void FieldLink::Write(const QVariant& value) {
    if (!StartEdit()) throw UiError(QStringLiteral("%1: the dataset cannot be edited").arg(fieldName_));
    db::Field* f = GetField();
    if (!f) throw UiError(QStringLiteral("no field %1").arg(fieldName_));
    // A number typed as the program shows it ("1.234,56") is read once, the same way everywhere.
    const bool typedNumber = (f->DataType() == db::FieldType::Float || f->DataType() == db::FieldType::Decimal) &&
                             value.typeId() == QMetaType::QString;
    const QVariant stored = typedNumber ? QVariant(TypedNumberValue(value.toString())) : value;
    // A value of the wrong kind (letters in a number field) is the user's to mend: say so in
    // words the user knows before the dataset is touched.
    try {
        // The converted result is dropped; the call serves only as a check. The refusal quotes
        // value rather than stored, so the user sees the text as typed.
        db::CoerceValue(f->DataType(), stored, f->Decimals());
    } catch (const db::DbError& e) {
        throw InputError(InvalidValueText(f->DataType(), value),
                         QStringLiteral("%1 for field '%2'").arg(e.Message(), fieldName_));
    }
    selfChange_ = true;
    try {
        f->SetValue(stored);
    } catch (...) {
        selfChange_ = false;
        // modified_ stays true when the field refuses the value, so it remains pending and a later
        // commit tries it again.
        throw;
    }
    selfChange_ = false;
    modified_ = false;
}

// Reading discards any pending change along with the remembered refusal. reading_ is reset even
// when onRead throws, because a control ignores the user's changes as long as it is set.
void FieldLink::Read() {
    modified_ = false;
    shownError_.clear();
    reading_ = true;
    try {
        if (onRead) onRead(GetField());
    } catch (...) {
        reading_ = false;
        throw;
    }
    reading_ = false;
    UpdateReadOnly();
}

void FieldLink::UpdateReadOnly() {
    if (onReadOnly) onReadOnly(!CanModify());
}

QString FieldLink::InvalidValueText(db::FieldType type, const QVariant& value) {
    const QString shown = QLatin1Char('"') + value.toString().trimmed() + QLatin1Char('"');
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
        return shown + QStringLiteral(" is geen geldig geheel getal.");
    case db::FieldType::Float:
    case db::FieldType::Decimal:
        return shown + QStringLiteral(" is geen geldig getal.");
    case db::FieldType::Date:
        return shown + QStringLiteral(" is geen geldige datum.");
    case db::FieldType::Time:
        return shown + QStringLiteral(" is geen geldige tijd.");
    case db::FieldType::DateTime:
        return shown + QStringLiteral(" is geen geldige datum en tijd.");
    default:
        return shown + QStringLiteral(" past niet in dit veld.");
    }
}

QString FieldLink::TypedNumberValue(const QString& typed) {
    QString plain;
    const QString shown = QLatin1Char('"') + typed.trimmed() + QLatin1Char('"');
    switch (db::ReadTypedNumber(typed, &plain)) {
    case db::TypedNumber::Number:
        return plain;
    case db::TypedNumber::Empty:
        return {};
    // For "1.234" the message offers 1234 or 1.234,00 for the thousands reading, and 1,234 for the
    // decimal one.
    case db::TypedNumber::Ambiguous: {
        QString whole = typed.trimmed();
        whole.remove(u'.');
        throw InputError(shown + QStringLiteral(" is niet eenduidig: typ ") + whole + QStringLiteral(" of ") +
                             typed.trimmed() + QStringLiteral(",00 voor duizendtallen, of ") +
                             QString(typed.trimmed()).replace(u'.', u',') + QStringLiteral(" voor een getal met decimalen."),
                         QStringLiteral("ambiguous number '%1'").arg(typed.trimmed()));
    }
    case db::TypedNumber::NotANumber:
        break;
    }
    throw InputError(shown + QStringLiteral(" is geen geldig getal."),
                     QStringLiteral("'%1' is not a number").arg(typed.trimmed()));
}

void FieldLink::ShowError(const std::exception& error) {
    QString text;
    // InputError carries a text meant for the user, with the technical one in Detail(). The text
    // of other exceptions goes to the log only, and the user gets a general sentence.
    if (const auto* input = dynamic_cast<const InputError*>(&error)) {
        LogError(QStringLiteral("<FieldLink>: ") + input->Detail());
        text = input->Message();
    } else {
        LogError(QStringLiteral("<FieldLink>: ") + QString::fromUtf8(error.what()));
        text = QStringLiteral("De wijziging kon niet worden verwerkt.");
    }
    ShowMessage(MessageKind::Error, text, QApplication::applicationDisplayName(), {mrOk}, mrOk);
}

bool FieldLink::CommitOrShowOnce(const std::function<void()>& commit) {
    try {
        commit();
        shownError_.clear();
        return true;
    } catch (const std::exception& e) {
        const QString what = QString::fromUtf8(e.what());
        // A refusal is silent only when a value is still pending and the text equals the one shown
        // last. With nothing pending it is shown each time and not remembered.
        if (!modified_ || what != shownError_) ShowError(e);
        shownError_ = modified_ ? what : QString();
        if (modified_) KeepFocus();
        return false;
    }
}

void FieldLink::KeepFocus() {
    auto* control = qobject_cast<QWidget*>(parent());
    if (!control) return;
    // Later: the refusal comes while the focus leaves (Tab, a click elsewhere), and the widget
    // that takes it gets it after this edit has finished.
    QTimer::singleShot(0, this, [this, control] {
        // By the time this runs the value may have been written or read afresh, or the control
        // hidden, and then the focus is left where it is. The captured control can't be gone,
        // since the link that serves as the timer's context is its child.
        if (!modified_ || !control->isVisible() || !control->isEnabled()) return;
        control->setFocus(Qt::OtherFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(control))
            line->selectAll();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
            spin->selectAll();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
            memo->selectAll();
        // Forgetting the refusal makes the next failed commit show it again, even with the same
        // text.
        shownError_.clear();
    });
}

// Static, so it knows no pending value: each failure is shown and the focus isn't moved.
bool FieldLink::CommitOrShow(const std::function<void()>& commit) {
    try {
        commit();
        return true;
    } catch (const std::exception& e) {
        ShowError(e);
        return false;
    }
}

}  // namespace ui
