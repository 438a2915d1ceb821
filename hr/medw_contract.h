// TFMedw_Contract: an employee's dated contract hours and sickness percentage (medw_contract), the
// history dialog with its row editor TFEditContract, and the services that tell what an employee
// owes in time: the contract hours and sickness percentage at a date, and the available time over
// a period. Hours are whole minutes throughout: ContractUren holds the weekly minutes.
//
// The services read with a query of their own on every call, so calls from different places
// never share a cursor. The calculation itself is medwcontract::Beschikbaar, on plain values.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QVector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBMemo;
}  // namespace ui

namespace medwcontract {

// One medw_contract row as the calculation needs it.
struct Row {
    QDate Datum;
    int Minuten = 0;  // weekly contract time
    int ZiektePerc = 0;
};

// The employment dates of the employee row; a null date is not set.
struct Employment {
    bool Found = false;
    QDate Begin;
    QDate End;
    bool Onbepaald = false;
};

// Available minutes from Van to Tot, both days included: Monday to Friday, a fifth of the weekly
// time less the sickness share per day, the row in force on each day (rows sorted by Datum),
// clipped to the employment. An empty end date of a fixed-term contract means no end; an
// employment that ended before the period gives 0. Rounded once, to the nearest minute.
int Beschikbaar(const Employment& E, const QVector<Row>& Rows, const QDate& Van, const QDate& Tot);

// Weekly minutes as the dialog shows hours: "36,00", "7,33".
QString HoursText(int Minuten);
// "36", "36,5", "7:20" to minutes; false for anything else or a negative value.
bool ParseHours(const QString& Text, int& Minuten);
// The FTE of a week of contract minutes (36 hours is 1), as "0.00" with the locale's separator.
QString FteText(int Minuten);

}  // namespace medwcontract

class TFEditContract : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditContract(QWidget* parent = nullptr);
    ~TFEditContract() override;

    // A row dated today for the employee, posted at once, then Edit; deleted again when the edit
    // is not accepted. False when it could not be added or was not accepted.
    bool Insert(db::Dataset& Q, int MedwId);
    // The current row; false at once on an empty list. Accepted changes are posted and the list
    // re-read on the row; a refused post keeps the dialog open with the user told.
    bool Edit(db::Dataset& Q);
    // Asks "Contractgegevens verwijderen?"; true when the row is gone.
    bool Delete(db::Dataset& Q);

    db::DataSource DS;
    ui::DBDateEdit* EDatum;
    QLineEdit* EUren;
    ui::DBEdit* EZiekte;
    ui::DBMemo* MOpmerking;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;
};

class TFMedw_Contract : public ui::Form {
    Q_OBJECT
public:
    explicit TFMedw_Contract(QWidget* parent = nullptr);
    ~TFMedw_Contract() override;

    // The history dialog of the employee, modal; always true.
    bool Edit(int MedwId);
    void LoadList();
    void AddRow();
    void EditRow();
    void DeleteRow();

    // Weekly contract minutes of the row in force on Date; 0 before the first row or on failure.
    static int MedwContractUren(int MedwId, const QDate& Date);
    // The sickness percentage of that row; 0 when there is none.
    static int MedwZiektePerc(int MedwId, const QDate& Date);
    // Available minutes from VanDate to TotDate, both included; 0 on failure.
    static int MedwBeschikbaar(int MedwId, const QDate& VanDate, const QDate& TotDate);

    int MedwId = 0;
    db::Query* QContract;
    db::DataSource DS;
    ui::DBGrid* TariefGrid;
    QMenu* PopupMenu;
    QAction* MIAdd;
    QAction* MIEdit;
    QAction* MIDelete;
    QPushButton* BSluiten;
};

extern TFMedw_Contract* FMedw_Contract;
TFMedw_Contract& Medw_Contract();
extern TFEditContract* FEditContract;
TFEditContract& EditContract();
