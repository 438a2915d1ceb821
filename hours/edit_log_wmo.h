// TFEditLogWMO: the journal-entry editor of the WMO/JW-OZL service (product 0, weeklogboek).
//
// Insert, InsertDateTime, Edit, UpdateDateTime, Delete. A new entry is a row before the dialog
// opens and is removed on every way out that does not save it; changes in a declared period go
// through the closed-period rules and right 15, also for moves (the stored and the new date both
// count); an undeclared entry moved out of its indication's period is linked to the indication
// valid at its new date, or 0; "Rapportage wijzigen" writes only Beschrijving, and without right 13
// another employee's confidential report can be neither opened nor changed. The goals and
// agreements are listed in ui::GroupCheckList; the left panel's date, time, subject, employee and
// flags are logform (log_form.h), the list and its links TFLogLinks (log_links.h).
#pragma once

#include "hours/log_links.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QTime>
#include <QVector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimeEdit;
class QToolButton;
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

// One long-lived modal dialog; each operation reloads what it shows. A new entry is written
// before the dialog opens and removed again on every path that does not save it. Changes of an
// entry in a declared period go through the closed-period rules and right 15; the report text of
// another employee's confidential entry needs right 13 to be read or changed.
class TFEditLogWMO : public ui::Form {
    Q_OBJECT
public:
    enum TMode { mInsert = 0, mEdit = 1, mDelete = 2, mUpdate = 3 };

    explicit TFEditLogWMO(QWidget* parent = nullptr);

    // A new entry of today at the current time; its key when saved, else 0 (and no row).
    int Insert(int ClientId, int Prod);
    int InsertDateTime(int ClientId, int Prod, const QDate& Datum, const QTime& Tijd);
    // Accept of the dialog on an existing entry; false for a missing entry.
    bool Edit(int LogId, int ClientId);
    // Moves the entry and gives it Uren hours in all without a dialog; true when saved.
    bool UpdateDateTime(int LogId, const QDate& Datum, const QTime& Tijd, double Uren);
    // Removes the entry after the checks and a question; true when removed.
    bool Delete(int LogId);

    // One row per item of ListView, in list order.
    using TStateRow = TFLogLinks::TRow;

    TMode Mode = mInsert;
    bool Change = false;
    bool Started = false;
    int clId = 0;
    int LogId = 0;
    double ReisUren = 0;
    double DirUren = 0;
    double InDirUren = 0;
    TFLogLinks TState;

    db::Query* QLog;
    db::Query* QMw;
    db::Query* QInd;
    db::Query* QOnderst;
    db::Query* QAfs;
    db::Query* QDoel;
    db::DataSource DSLog, DSMw, DSInd;

    QWidget* Pleft;
    QWidget* PRight;
    ui::DBDateEdit* eDatum;
    QTimeEdit* Tijd;
    ui::DBEdit* EBegin;
    ui::DBLookupComboBox* LUMedw;
    QCheckBox* cbReistijd;
    QCheckBox* cbDirectetijd;
    QCheckBox* cbIndirectetijd;
    TFrEditTime* eReisTijd;
    TFrEditTime* eDirectetijd;
    TFrEditTime* eIndirectetijd;
    QCheckBox* cbNoShow;
    QCheckBox* cbVertrouwelijk;
    QToolButton* BInfo;
    QCheckBox* cbBelangrijk;
    QToolButton* BInfo2;
    QLabel* LReistijdMelding;
    QLabel* LIndTijdMelding;
    ui::DBGrid* DBGridDoc;
    ui::GroupCheckList* ListView;
    QPushButton* BRaportage;
    QPushButton* BOK;
    QPushButton* BNOK;

    // The steps, apart for the tests.
    bool OpenCheck();
    bool SaveStep();
    void LoadIndicaties(const QDate& Datum);
    // Whether the user may read and change the report text of the loaded entry.
    bool MaySeeReport() const;
    void RaportageClick();
    void DblClickIndicatie();
    // The hours check box after a mouse-up: ticked gets the default, cleared gives 0.
    void HoursBoxClicked(QCheckBox* box, bool leftButton);

protected:
    // What sets the OMD editor apart from this one; the OMD editor sets them in its constructor.
    int Prod_ = 0;
    bool Travel_ = true;        // travel time is registered
    bool Goals_ = true;         // goals are listed beside the agreements, and one must be ticked
    double DefaultDirect_ = 1;  // direct time of a box just ticked with 0 hours
    QString ClosedSaveInsert_;
    QString InfoText_;

    bool CanAccept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Load(int Id);
    bool Open(int ClientId);
    void FillList();
    void SetHints();
    void SaveLinks();
    int SelectedInd() const;
    QDate EditDate() const;
    bool Closed(const QDate& A, const QDate& B);
    void Discard();
    TFrEditTime* EditorOf(QCheckBox* box) const;

    int storedMedw_ = 0;
    QDate storedDate_;
    bool storedConfidential_ = false;
};

extern TFEditLogWMO* FEditLogWMO;
