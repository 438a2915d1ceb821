// DBDateEdit: a date field as dd-mm-yyyy, with the empty date shown as an empty edit.
#include "platform/ui/db_date_edit.h"

#include "platform/ui/icons.h"

#include <QAction>
#include <QCalendarWidget>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace ui {

// Converts between a date field and the text of a line edit, with a FieldLink carrying values both
// ways. Typing and calendar choices both ask the link for StartEdit first and then mark the text
// modified; Commit acts only on modified text, parses it, writes it and shows the field again.
// ParseDate keeps two results apart that the other methods rely on: db::NoDate() for an empty
// text, which may be stored, and an invalid QDate for a text that is no date, which Commit refuses
// by throwing.
QDate DBDateEdit::ParseDate(const QString& text, const QDate& today) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return db::NoDate();
    int d = 0, m = 0, y = 0;
    bool ok1 = false, ok2 = false, ok3 = true;
    // A run of separators counts as one and empty parts are dropped, so "5 - 3" gives the two
    // parts "5" and "3".
    const QStringList parts = t.split(QRegularExpression(QStringLiteral("[-/. ]+")), Qt::SkipEmptyParts);
    QString year;
    if (parts.size() == 3 || parts.size() == 2) {
        d = parts[0].toInt(&ok1);
        m = parts[1].toInt(&ok2);
        if (parts.size() == 3) year = parts[2];
        // Day and month take at most two digits, which refuses a date typed year first, such as
        // "2026-03-05".
        if (parts[0].size() > 2 || parts[1].size() > 2) return {};
    } else if (parts.size() == 1 && (t.size() == 8 || t.size() == 6 || t.size() == 4)) {
        // Without separators the position decides: "050326" is day 05, month 03, year "26", and
        // "0503" leaves the year empty.
        d = t.left(2).toInt(&ok1);
        m = t.mid(2, 2).toInt(&ok2);
        year = t.mid(4);
    } else {
        return {};
    }
    if (year.isEmpty()) {
        y = today.year();
    } else if (year.size() == 4) {
        y = year.toInt(&ok3);
    } else if (year.size() == 2) {
        y = year.toInt(&ok3);
        // Two-digit years run from 1950 to 2049: "49" becomes 2049 and "50" becomes 1950.
        y += y < 50 ? 2000 : 1900;
    } else {
        return {};
    }
    if (!ok1 || !ok2 || !ok3) return {};
    // QDate checks the calendar itself, so 31-02 or month 13 ends up invalid here.
    const QDate date(y, m, d);
    return date.isValid() ? date : QDate();
}

QCalendarWidget* DBDateEdit::NewCalendar(QWidget* owner, const std::function<void(const QDate&)>& pick) {
    auto* calendar = new QCalendarWidget(owner);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setObjectName(QStringLiteral("ui_calendarPopup"));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setLocale(QLocale(QLocale::Dutch, QLocale::Netherlands));
    auto chosen = [calendar, pick](const QDate& d) {
        calendar->hide();
        pick(d);
    };
    // With owner as context the connections end when it is destroyed; the lambda holds its own
    // copy of pick.
    QObject::connect(calendar, &QCalendarWidget::clicked, owner, chosen);
    QObject::connect(calendar, &QCalendarWidget::activated, owner, chosen);
    return calendar;
}

QSize DBDateEdit::minimumSizeHint() const {
    QSize size = QLineEdit::minimumSizeHint();
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The widest date, the margins of the text and the trailing calendar button.
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("00-00-0000")) + 2 * 2 + 4;
    const int button = style()->pixelMetric(QStyle::PM_SmallIconSize, &option, this) + 8;
    const QSize needed = style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                   QSize(text + button, fontMetrics().height()), this);
    // Only the width is raised; the height stays as QLineEdit gives it.
    size.setWidth(std::max(size.width(), needed.width()));
    return size;
}

DBDateEdit::DBDateEdit(QWidget* parent) : QLineEdit(parent), link_(new FieldLink(this)) {
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ./-]{0,10}")), this));
    QAction* pick = addAction(Icons::Get(QStringLiteral("calendar")), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("ui_calendar"));
    connect(pick, &QAction::triggered, this, &DBDateEdit::ShowCalendar);
    link_->onRead = [this](db::Field* f) { ShowField(f); };
    link_->onCommit = [this] { Commit(); };
    link_->onReadOnly = [this](bool ro) { setReadOnly(ro); };
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (link_->Reading()) return;
        // When the dataset may not be edited, reading the field again undoes what was typed.
        if (!link_->StartEdit()) {
            link_->Read();
            return;
        }
        link_->SetModified(true);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] { CommitEdit(); });
    link_->Read();
}

void DBDateEdit::ShowField(db::Field* f) {
    QDate d;
    if (f && !f->IsNull()) d = f->AsDate();
    // db::NoDate() is itself a valid QDate, so it needs its own test to show as empty.
    setText(d.isValid() && d != db::NoDate() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString());
}

QDate DBDateEdit::Date() const { return ParseDate(text()); }

void DBDateEdit::Commit() {
    if (!link_->Modified()) return;
    const QDate d = Date();
    if (!d.isValid())
        throw InputError(FieldLink::InvalidValueText(db::FieldType::Date, text()),
                         QStringLiteral("'%1' is not a valid date for field '%2'").arg(text().trimmed(), link_->DataField()));
    db::Field* f = link_->GetField();
    if (f && f->DataType() == db::FieldType::DateTime) {
        // Changing the day of 05-03-2026 14:30 keeps 14:30; a NULL field or an emptied edit gets
        // midnight.
        const QTime time = f->IsNull() || d == db::NoDate() ? QTime(0, 0) : f->AsDateTime().time();
        link_->Write(QDateTime(d, time));
    } else {
        link_->Write(d);
    }
    // Shows the stored form, so a typed "5-3-26" turns into "05-03-2026".
    ShowField(link_->GetField());
}

bool DBDateEdit::CommitEdit() { return link_->CommitOrShowOnce([this] { Commit(); }); }

void DBDateEdit::ChooseDate(const QDate& date) {
    if (isReadOnly() || !link_->StartEdit()) {
        link_->Read();
        return;
    }
    setText(date.isValid() && date != db::NoDate() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString());
    // setText does not emit textEdited, so without this flag Commit would return without writing
    // the choice.
    link_->SetModified(true);
    CommitEdit();
}

void DBDateEdit::ShowCalendar() {
    if (isReadOnly()) return;
    if (!calendar_) calendar_ = NewCalendar(this, [this](const QDate& d) { ChooseDate(d); });
    const QDate shown = Date();
    // For an empty or unreadable text the calendar opens on today.
    calendar_->setSelectedDate(shown.isValid() && shown != db::NoDate() ? shown : QDate::currentDate());
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
}

}  // namespace ui
