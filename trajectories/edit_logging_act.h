// TFEditLogging_Act: the editor of one action-log line (actlog) of an employer, commissioner,
// sales trajectory, employee or client, also the relation registrations of the hours calendar.
//
// Its time, report and DECIMAL hours are added by trajectories/actlog.sql. With the calendar's
// UpdateDateTime, DelReg, the deletion with documents and the moves to another log.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QTime>

class QPushButton;
class QTimeEdit;
class TFrEditTime;
namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
}  // namespace ui

// One long-lived modal dialog. A new line is written before the dialog opens and removed again
// unless the user accepts it; hours are shown and stored only when the log registers hours.
class TFEditLogging_Act : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditLogging_Act(QWidget* parent = nullptr);

    // A new line of the current user, today at the current time; its key when accepted, else 0.
    int Insert(int LogType, int SourceId, bool UrenReg);
    int InsertDateTime(int LogType, int MwId, int SourceId, const QDate& Datum, const QTime& Tijd, bool UrenReg);
    // Accept of the dialog on the line; false at once for a key not found.
    bool Edit(int LogId, bool UrenReg);
    // Moves or resizes the current line of QLog; true when stored.
    bool UpdateDateTime(db::Dataset& QLog, const QDate& Datum, const QTime& Tijd, double Uren);
    // The current line of a log frame with its documents, after the question; true when deleted.
    bool Delete(db::Dataset& QLog, db::Dataset& QDoc);
    // The current row of QLog, documents untouched, after the question; true when deleted.
    bool DelReg(db::Dataset& QLog);
    // Without asking: every document of QDoc for good, then the current line of QLog. A document
    // that cannot be deleted keeps the line, so nothing is left without its line.
    bool Del(db::Dataset& QLog, db::Dataset& QDoc);
    // The current line moved to another log.
    bool ToWerkgever(db::Dataset& QLog, int WgId) { return MoveTo(QLog, 0, WgId); }
    bool ToWgTraject(db::Dataset& QLog, int TrId) { return MoveTo(QLog, 1, TrId); }
    bool ToOpdrachtgever(db::Dataset& QLog, int WgId) { return MoveTo(QLog, 4, WgId); }
    bool ToOpdrTraject(db::Dataset& QLog, int TrId) { return MoveTo(QLog, 5, TrId); }

    bool UrenReg = false;
    db::Query* QLine;
    db::Query* QMw;
    db::DataSource DSLine, DSMw;

    ui::DBDateEdit* EDatum;
    QTimeEdit* Tijd;
    ui::DBEdit* EOmschrijving;
    ui::DBLookupComboBox* LUMedw;
    QWidget* PUren;
    TFrEditTime* eUren;
    QPushButton* BRapportage;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    bool MoveTo(db::Dataset& QLog, int LogType, int SourceId);
    void Discard();
};

extern TFEditLogging_Act* FEditLogging_Act;
