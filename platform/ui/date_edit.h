// DateEdit: a date picker's day typed as dd-mm-yyyy, with a calendar, bound to no field.
#pragma once

#include "platform/ui/pending_edit.h"

#include <QDate>
#include <QLineEdit>

#include <optional>

class QCalendarWidget;

namespace ui {

// Reads the whole typed text as the data-aware date fields do (DBDateEdit::ParseDate: dd-mm-yyyy,
// ddmmyyyy, d-m-yyyy, ...) when the edit is left or its form accepts. A text that is no date is
// refused with their message ('"..." is geen geldige datum.'), the text kept and selected, and
// date() keeps the last date read; the form then stays open. The calendar button picks a day.
class DateEdit : public QLineEdit, public PendingEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    QDate date() const { return date_; }
    // Shows the day (an invalid date shows an empty edit); dateChanged when it differs.
    void setDate(const QDate& date);
    void ShowCalendar();

    bool CommitEdit() override;
    QSize minimumSizeHint() const override;

signals:
    void dateChanged(const QDate& date);

private:
    QDate date_;
    bool edited_ = false;
    std::optional<QString> refused_;  // the text last refused and told, until it is edited
    QCalendarWidget* calendar_ = nullptr;
};

}  // namespace ui
