// TFEditIntUrenReg: one hours registration of an employee on internal work or on a leave,
// sickness or overtime category; TFSelectIntWerk: the internal-work category picker.
//
// The leave and internal-work tables (enum_verlof, medew_verlof, verlof_logboek, enum_intwerkcat,
// medew_intwerk, intwerk_logboek; hours DECIMAL). The editor works on a caller's dataset: the
// vitality categories 3 and 9 may not take more than the year's released hours (the row's own
// stored hours left out of the sum), in the dialog and on a move in the calendar alike; a date
// beyond the end of next year is refused with a warning. The hours calendar, the leave card and
// the internal-work frame reach them.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QTime>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTimeEdit;
class TFrEditTime;
namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui

// Works on the current row of the caller's dataset (on intwerk_logboek or verlof_logboek); the
// category column's name tells which. A vitality registration may not take more hours than were
// released for its year, and a date beyond next year is not taken.
class TFEditIntUrenReg : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditIntUrenReg(QWidget* parent = nullptr);

    bool Insert(db::Dataset& Q, int MedwId, int CatId, const QString& CatIdField, bool Sign);
    // A new row of that day and time; removed again unless accepted and stored.
    bool InsertDateTime(db::Dataset& Q, int MedwId, int CatId, const QDate& Datum, const QTime& Tijd,
                        const QString& CatIdField, bool Sign);
    bool Edit(db::Dataset& Q, const QString& CatIdField, bool Sign);
    // Without a dialog; a vitality budget overrun is told as in the editor and changes nothing.
    // False when nothing was stored.
    bool UpdateDateTime(db::Dataset& Q, const QDate& Datum, const QTime& Tijd, double Uren);
    bool Delete(db::Dataset& Q);

    // The vitality categories whose budget is guarded.
    static bool IsVitality(int CatId) { return CatId == 3 || CatId == 9; }
    // Whether a date may be stored: up to the end of next year. Tells the user otherwise.
    static bool DateAllowed(const QDate& Datum);
    // Whether a vitality registration (RegId, 0 for a new one) of these hours on that date stays
    // within the released hours of its year; tells the user otherwise. Other categories fit.
    static bool BudgetFits(int MedwId, int CatId, int RegId, const QDate& Datum, double Uren);

    bool Verlof = false;
    QString CatIdField;
    double BeginUren = 0;

    db::DataSource DS;
    QDateEdit* EDatum;
    QTimeEdit* Tijd;
    TFrEditTime* eUren;
    ui::DBEdit* EBeschrijving;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    db::Dataset* Q_ = nullptr;
};

// The internal-work categories of a year; with an employee only those assigned to them.
class TFSelectIntWerk : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelectIntWerk(QWidget* parent = nullptr);

    // The chosen category's key; 0 when cancelled or when the list is empty.
    int Select(int MwId);
    void LoadList();
    int Jaar() const;

    int MwId = 0;
    db::Query* QCat;
    db::DataSource DSCat;
    QComboBox* CBJaar;
    ui::DBGrid* Grid;
    QPushButton* BSelect;
    QPushButton* BNOK;
};

extern TFEditIntUrenReg* FEditIntUrenReg;
extern TFSelectIntWerk* FSelectIntWerk;
