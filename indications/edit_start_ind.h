// TFEditStartInd: the start of care on one allocation, with its start message (305).
//
// The start and stop dialogs ask their status question about the allocation row as it is stored,
// claim the start, or store the stop reason and set the stop (TFEditStopInd::ClaimStop), in one
// transaction with the row locked and still as seen (StillAsSeen); they ask again when another
// workstation changed it meanwhile, and prepend their journal entry to the stored journal. A
// claimed stop of which no message came is put back as it was seen.
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QString>

class QDateEdit;
class QLabel;
class QPushButton;

namespace db {
class Dataset;
}

// A single long-lived modal dialog ("Startbericht"). While open it works on the caller's
// indication list Q (indhistory rows) and its current row.
class TFEditStartInd : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditStartInd(QWidget* parent = nullptr);

    // Confirms the start date of Q's current row, marks the allocation started, has the start
    // message written (InFile: saved as a file the user picks; otherwise queued for sending)
    // and, with a message, records it in the journal of every row of the allocation. True when
    // the user accepted the dialog, whether or not a message was produced.
    bool Edit(db::Dataset& Q, const QString& clName, bool InFile);

    bool Correctie = false;

    // The allocation row's journal as stored now (the row locked inside a transaction).
    static QString StoredJournaal(const db::Dataset& Q);
    // What a dialog saw of an allocation row when it asked its question.
    struct TSeen {
        int Ident = 0;
        int Status = 0;
        QDate Gestart, Gestopt, TijdGestopt;
    };
    static TSeen Seen(const db::Dataset& Q);
    // Whether the row is still as seen; inside a transaction it stays locked.
    static bool StillAsSeen(const TSeen& Seen);

    QLabel* LclName;
    QDateEdit* EStartDate;
    QDateEdit* EBeginDate;
    QDateEdit* EEndDate;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    bool CheckStatus(db::Dataset& Q);
    // Sets the row started when it is still as seen; false when another workstation changed it first.
    bool ClaimStart(const TSeen& Seen, const QDate& Start);
    QString StartJournaal(const QString& BerichtId, const db::Dataset& Q, const QDate& Start) const;
    void SaveStart(db::Dataset& Q, const QString& BerichtId, const QDate& Start);

    db::Dataset* row_ = nullptr;
};

extern TFEditStartInd* FEditStartInd;
