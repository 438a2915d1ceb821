// DBDateEdit: a date field as dd-mm-yyyy, with the empty date shown as an empty edit.
#pragma once

#include "platform/ui/field_link.h"
#include "platform/ui/pending_edit.h"

#include <QDate>
#include <QLineEdit>

#include <functional>

class QCalendarWidget;

namespace ui {

// The system's empty date (db::NoDate(), 1 January 2000) and NULL show as an empty edit; an
// emptied edit stores that empty date. Typed dates may be dd-mm-yyyy, d-m-yy, d-m (this year),
// ddmmyyyy or ddmmyy ("-", "/", "." or a blank between the parts). A calendar button beside the
// text picks a date. For a date-and-time field the time of day is kept.
class DBDateEdit : public QLineEdit, public PendingEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    void SetDataSource(db::DataSource* source) { link_->SetDataSource(source); }
    db::DataSource* DataSource() const { return link_->DataSource(); }
    void SetDataField(const QString& name) { link_->SetDataField(name); }
    QString DataField() const { return link_->DataField(); }
    FieldLink& Link() { return *link_; }

    // The date shown: db::NoDate() when the edit is empty, an invalid QDate when the text is no date.
    QDate Date() const;
    // As a choice from the calendar: shows the date and writes it.
    void ChooseDate(const QDate& date);
    void ShowCalendar();

    bool CommitEdit() override;

    // Room for a whole date and the calendar button: a layout never squeezes it to "-2026".
    QSize minimumSizeHint() const override;

    // Reads a typed date; an empty text gives db::NoDate(), a text that is no date an invalid QDate.
    static QDate ParseDate(const QString& text, const QDate& today = QDate::currentDate());
    // The calendar popup of a date edit: Dutch, weeks from Monday; a day clicked or chosen by key
    // closes it and goes to pick.
    static QCalendarWidget* NewCalendar(QWidget* owner, const std::function<void(const QDate&)>& pick);

private:
    void ShowField(db::Field* field);
    void Commit();

    FieldLink* link_;
    QCalendarWidget* calendar_ = nullptr;
};

}  // namespace ui
