// Date pickers: the from/to frame and the dialogs of one date and of a date range.
#pragma once

#include "platform/ui/date_edit.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QDate>
#include <QString>

class QLabel;
class QPushButton;

// A from date ("Van datum:") and a to date ("t/m datum:"). The range is not checked: what the
// user chose is returned as it stands.
class TFrSelDates : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrSelDates(QWidget* parent = nullptr);

    void SetBeginDate(const QDate& date);
    void SetEndDate(const QDate& date);
    void SetDate(const QDate& BeginDate, const QDate& EndDate);
    QDate GetBeginDate() const;
    QDate GetEndDate() const;

    QLabel* LBegin;
    QLabel* LEnd;
    ui::DateEdit* EBegin;
    ui::DateEdit* EEnd;
};

// "Selecteer datum": one date. A caller's title stays as the caption for later calls without one.
class TFSelDate : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelDate(QWidget* parent = nullptr);

    // Date is written only when accepted.
    bool GetDate(QDate& Date, const QString& Titel = {});

    QLabel* LDatum;
    ui::DateEdit* EBegin;
    QPushButton* BOK;
    QPushButton* BNOK;
};

// "Selecteer periode" (or the caller's title): a from/to date range.
class TFSelDates : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelDates(QWidget* parent = nullptr);

    // Both dates are written only when accepted.
    bool GetDate(QDate& VanDate, QDate& TotDate, const QString& Title = {});

    TFrSelDates* FrSelDates1;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFSelDate* FSelDate;
extern TFSelDates* FSelDates;
