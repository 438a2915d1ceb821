// TFEditStopInd: the stop of care on one allocation, for good or for a while, with its stop
// message (307).
#pragma once

#include "indications/edit_start_ind.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QString>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace db {
class Dataset;
}

// A single long-lived modal dialog. While open it works on the caller's indication list Q
// (indhistory rows) and its current row.
class TFEditStopInd : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditStopInd(QWidget* parent = nullptr);

    // Asks the stop date and reason for Q's current row, stores the reason, has the stop message
    // written (InFile: saved as a file; otherwise queued) and, with a message, records the stop
    // in the status and the journal and offers to move the indication's end date to the stop
    // date. UitzorgIndex (the service row's reason) is not used: the row's own twStopIndex is.
    // True when the user accepted the dialog.
    bool Edit(db::Dataset& Q, const QString& clName, int UitzorgIndex, bool InFile);

    // Whether the reason at this pick-list position of the variant's list is the temporary stop.
    static bool IsTijdelijk(bool Volwassen, int Index);

    QLabel* LclName;
    QDateEdit* EStopDate;
    QComboBox* cbReden;
    QDateEdit* EStartDate;
    QPushButton* BOK;
    QPushButton* BNOK;

    // Runs inside the claim, after the row was found as seen and before the stop is written:
    // tests put another workstation's change there.
    std::function<void()> BeforeStopWrite;

protected:
    bool CanAccept() override;

private:
    bool CheckStatus(db::Dataset& Q);
    // The reason on the row and the allocation's other rows (inside the caller's transaction).
    void StoreReasonRows(db::Dataset& Q, int Index);
    enum class Claim { Claimed, Changed, Failed };
    // Stores the reason and sets the row stopped together, with the row locked and still as
    // seen; Changed when another workstation changed it first (nothing written).
    Claim ClaimStop(db::Dataset& Q, const TFEditStartInd::TSeen& Seen, int Index, const QDate& Stop);
    // Puts a claimed row back as it was seen when no message came of the stop.
    void ReleaseStop(db::Dataset& Q, const TFEditStartInd::TSeen& Seen, int Index);
    void SaveStop(db::Dataset& Q, const QString& BerichtId, const QDate& Start, const QDate& Stop, int Index);

    db::Dataset* row_ = nullptr;
    bool volwassen_ = true;
};

extern TFEditStopInd* FEditStopInd;
