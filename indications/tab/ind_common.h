// Small shared steps of the indications pages (OZL/OMD and contract) and their dialogs.
#pragma once

#include "core/data/enum.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <initializer_list>

class QAction;
class QLabel;
class QMenu;
class QObject;
class QPushButton;
class QRadioButton;
class QWidget;

namespace db {
class Query;
}

namespace indtab {

// The short service name of the request texts: "OZL", "OMD", "Contract", "Job", else empty.
QString ZpStr(int ZP);
// Today at midnight, the date the notifications and history lines carry.
QDateTime Today();
// A notification of the service's note group, type 0 (made on first use outside the program).
void Melding(int Product, int Cat, int ClientId, int Source, const QDateTime& Datum, const QString& Text);
// A client history line dated today.
void Hist(int ClientId, const QString& Oms, int Cat, const QString& Opmerking);

bool HasRows(const db::Query* q);
// Opens the client's row of the service table; it stays in edit state while the page is open.
void OpenServiceRow(db::Query& QProd, int Product, int ClientId);

// Named widgets of the pages.
QRadioButton* Radio(QWidget* parent, const char* name, const QString& text);
QAction* Item(QMenu* menu, const char* name, const QString& text);
QPushButton* HelpButton(QWidget* parent);

// "Inactief" is set only by the system: its button sits in a disabled panel of its own, so it takes
// no click and the group never unchecks it; the label beside it answers the click (through
// `filter`, which watches the label).
struct InactiefRow {
    QWidget* row;
    QWidget* panel;
    QRadioButton* button;
    QLabel* label;
};
InactiefRow MakeInactiefRow(QWidget* parent, const QString& text, QObject* filter);

// Unchecks an exclusive radio button, which a plain setChecked(false) cannot.
void UncheckSilently(QRadioButton* b);

// The font colour of a row by its period: current green, future blue, past red.
QColor PeriodColour(const QDate& Begin, const QDate& End);

// The SQL that names an enumerated column's value; '' for an empty list.
QString EltSql(const QString& column, EnumTable table);
// The display format of those of the fields the query has.
void SetDisplayFormat(db::Query& q, std::initializer_list<const char*> fields, const QString& format);

// The status-change notification of the service and its history line (empty: the notification).
void StatusNotice(int Product, int Cat, db::Query& QProd, const QString& Text, const QString& HistText = {});
// A status the user chose on an indications page: its notification and history line are written
// with the row that holds it, and only when the row then holds that status and held another.
struct PendingStatus {
    int stored = -1;  // the status the row held when it was read or last stored
    int status = -1;  // the status the notice tells; -1: none
    int product = 0;
    int cat = 0;
    QString text;
    QString hist;
};
// Stores the page's service row together with the pending notice, in one transaction. A refusal
// is logged under where and told ("De client status is niet opgeslagen."); the row stays in edit
// with the change: false.
bool StoreStatusRow(db::Query& QProd, PendingStatus& pending, const char* where);
// The rejection reason of the client's service row, opened on every click of "Afgewezen".
void EditAfwijzing(db::Query& QProd);
// A click on "Inactief": the status cannot be set by hand; the reason may be edited.
void EditInactiefReden(db::Query& QProd);

// The latest end date of the indications (the list's first row), the current row kept.
QDate LatestEndDate(db::Query& QInd);
// After a request dialog: "In aanvraag" follows the stored status, and a pending request cancels an
// announced end of care.
void AfterRequest(db::Query& QProd, QRadioButton* cbInAanvraag, QRadioButton* cbInactief);

}  // namespace indtab
