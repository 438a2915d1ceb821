// DateEdit: a date picker's day typed as dd-mm-yyyy, with a calendar, bound to no field.
#include "platform/ui/date_edit.h"

#include "platform/db/field.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/field_link.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace ui {

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ./-]{0,10}")), this));
    QAction* pick = addAction(Icons::Get(QStringLiteral("calendar")), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("ui_calendar"));
    connect(pick, &QAction::triggered, this, &DateEdit::ShowCalendar);
    connect(this, &QLineEdit::textEdited, this, [this] {
        edited_ = true;
        refused_.reset();
    });
    connect(this, &QLineEdit::editingFinished, this, [this] { CommitEdit(); });
}

void DateEdit::setDate(const QDate& date) {
    edited_ = false;
    refused_.reset();
    setText(date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString());
    if (date == date_) return;
    date_ = date;
    emit dateChanged(date_);
}

bool DateEdit::CommitEdit() {
    if (!edited_) return true;
    const QString typed = text();
    const QDate d = typed.trimmed().isEmpty() ? QDate() : DBDateEdit::ParseDate(typed);
    if (d.isValid()) {
        setDate(d);
        return true;
    }
    // Told once per text: leaving the edit and then accepting the form both commit.
    if (refused_ != typed) {
        refused_ = typed;
        ShowMessage(MessageKind::Error, FieldLink::InvalidValueText(db::FieldType::Date, typed),
                    QApplication::applicationDisplayName(), {mrOk}, mrOk);
    }
    // Back to the text after the focus has gone where the leaving key or click sent it.
    QTimer::singleShot(0, this, [this] {
        if (!edited_ || !isVisible()) return;
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
    return false;
}

QSize DateEdit::minimumSizeHint() const {
    QSize size = QLineEdit::minimumSizeHint();
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("00-00-0000")) + 36;
    size.setWidth(std::max(size.width(), text));
    return size;
}

void DateEdit::ShowCalendar() {
    if (isReadOnly()) return;
    if (!calendar_) calendar_ = DBDateEdit::NewCalendar(this, [this](const QDate& d) { setDate(d); });
    calendar_->setSelectedDate(date_.isValid() ? date_ : QDate::currentDate());
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
}

}  // namespace ui
