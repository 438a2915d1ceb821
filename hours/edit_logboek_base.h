// TFEditLogboekBase: what the journal-entry editors of the logboek services share.
//
// One hours figure, declared checks before the dialog, UpdateDateTime/Delete (a declared entry
// moved within its day is not stored; Delete refuses Gedeclareerd 1 only). TFEditLogging (products
// 1, 2, 4, 7: indications, general trajectories up to 84 days after their end, the entry's project;
// contract goals and agreements or job-coaching goals) and TFEditUWVLogging (products 3 and 5: the
// UWV trajectories at the date, the selected trajectory's main activities and activities;
// job-coaching portal entries refused) fill in its hooks. The hours calendar and TFrLogboek reach
// them; hours_tests drive them through the modal test driver.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QTime>

class QLabel;
class QPushButton;
class QTimeEdit;
class QToolButton;
class QCheckBox;
class TFrEditTime;
namespace db {
class Query;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class GroupCheckList;
}  // namespace ui

// One logboek entry with one hours figure, a grid of what the hours count against and a check
// list of what was worked on. The declared state is checked before the dialog opens. As in the
// OZL editor: a new entry is written before the dialog opens and removed on every path that does
// not save it, the report text is written on its own, and the report of another employee's
// confidential entry needs right 13.
class TFEditLogboekBase : public ui::Form {
    Q_OBJECT
public:
    // A new entry; Value goes into NewRowColumn(). Its key when saved, else 0 (and no row).
    int Insert(int ClientId, int Prod, int Value);
    int InsertDateTime(int ClientId, int Prod, int Value, const QDate& Datum, const QTime& Tijd);
    // Moves the entry and gives it Uren hours without a dialog; true when saved.
    bool UpdateDateTime(int LogId, const QDate& Datum, const QTime& Tijd, double Uren);
    // Removes the entry after the checks and a question; true when removed.
    bool Delete(int LogId);

    bool MaySeeReport() const;
    void RaportageClick();

    int ClId = 0;
    int LogId = 0;
    bool Loading = false;  // keeps the date and grid events quiet while an entry is loaded
    bool ListShown = false;

    db::Query* QLog;
    db::Query* QMw;
    db::Query* QInd;
    db::DataSource DSLog, DSMw, DSInd;

    QWidget* Pleft;
    QWidget* PRight;
    ui::DBDateEdit* eBegin;
    QTimeEdit* Tijd;
    ui::DBEdit* EOnderwerp;
    ui::DBLookupComboBox* LUMedw;
    TFrEditTime* eUren;
    QCheckBox* cbVertrouwelijk;
    QToolButton* BInfo;
    QCheckBox* cbBelangrijk;
    QToolButton* BInfo2;
    QLabel* LInd;
    ui::DBGrid* DBGridDoc;
    QLabel* LList;
    ui::GroupCheckList* List;
    QPushButton* BRaportage;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    TFEditLogboekBase(const QString& name, QWidget* parent);

    // The column a new entry's Value goes into.
    virtual QString NewRowColumn() const = 0;
    // The grid of what the hours can count against at Datum.
    virtual void LoadGrid(const QDate& Datum) = 0;
    // After the entry and its grid were loaded: the list and the window's width.
    virtual void AfterLoad() = 0;
    // Whether the entry may be opened; false after telling the user why.
    virtual bool MayOpen() = 0;
    // An entry no change or move may touch (told to the user); Deleting picks the text.
    virtual bool Refused(bool Deleting) {
        Q_UNUSED(Deleting);
        return false;
    }
    // The question before a declared entry is moved, with right 15.
    virtual QString DeclaredMoveQuestion() const = 0;
    // Whether deleting takes the entry's goal links along.
    virtual bool DeletesGoalLinks() const = 0;
    // The list rule of Accepteren; false after telling the user.
    virtual bool ListAccepted() { return true; }
    // Writes the changed links of the list.
    virtual void SaveLinks() = 0;

    // The dialog on an existing entry; Accept, and false when its row could not be stored.
    bool EditEntry(int Id);
    bool LoadRow(int Id);
    QDate EditDate() const;
    int SelectedSource() const;
    void SetWidth(int Width);
    void Discard();
    bool CanAccept() override;

    int storedMedw_ = 0;
    bool storedConfidential_ = false;
};
