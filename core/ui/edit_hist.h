// TFEditHist: writes history lines of clients and employees, and edits a line of a history list.
#pragma once

#include "core/procs/bg_procs.h"

#include "platform/db/datasource.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/form.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace db {
class Dataset;
}

// The dialog "Gebeurtenis" over the current row of the caller's history dataset (clienthistory or
// medwhistory), and the silent writer of one history line.
class TFEditHist : public ui::Form {
    Q_OBJECT
public:
    // Event category of a line entered by hand.
    static constexpr int CatHandmatig = 100;

    explicit TFEditHist(QWidget* parent = nullptr);

    // Writes one line for subject Ident, recorded by the current user; only the date part of
    // Datum is kept and the texts are cut to their columns. True only when the row was written;
    // a failure is in the system log.
    bool InsertItem(int Ident, THistType HistType, const QDateTime& Datum, const QString& Oms, int Cat,
                    const QString& Opmerking);
    // Adds a row to Q (subject Ident, today, category 100), posts it and edits it; a cancelled
    // edit removes the row again. True when accepted.
    bool Insert(db::Dataset& Q, int Ident, THistType HistType);
    // Edits the current row of Q; false at once on an empty Q. Accepted: posted, true.
    bool Edit(db::Dataset& Q);
    // Asks "Gebeurtenis verwijderen?" and deletes the current row on yes; false on an empty Q.
    bool Delete(db::Dataset& Q);

    db::DataSource DS;
    QLabel* LDatum;
    ui::DBDateEdit* EDatum;
    QLabel* LOms;
    ui::DBEdit* EOms;
    QLabel* LOpmerking;
    ui::DBMemo* MOpmerking;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenLargeEditor();
};

extern TFEditHist* FEditHist;
