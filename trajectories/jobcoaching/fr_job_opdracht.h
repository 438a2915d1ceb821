// TFrJobOpdracht: the page "Opdracht" of the job-coaching dossier: two current employer
// assignments on the client's job row and the history of earlier ones.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/frame.h"

#include <array>

class QPushButton;
class QToolButton;
class TFrEditTime;

namespace db {
class Query;
}
namespace ui {
class DBDateEdit;
class DBGrid;
class DBLookupComboBox;
}  // namespace ui

class TFrJobOpdracht : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrJobOpdracht(QWidget* parent = nullptr);

    void Init();
    void Start(int ClientId);
    // Writes both hours editors into the service row and posts it; false when the database refused.
    bool Stop();

    // Assignment Slot (1 or 2) into the history and emptied; false when nothing was copied.
    bool CopyToHistory(int Slot);
    void PickWerkgever(int Slot);
    void ClearWerkgever(int Slot);
    void DeleteHistory();

    struct SlotControls {
        ui::DBLookupComboBox* cbWerkg = nullptr;
        QToolButton* BPick = nullptr;
        QToolButton* BClear = nullptr;
        ui::DBDateEdit* EStart = nullptr;
        ui::DBDateEdit* EEind = nullptr;
        TFrEditTime* EUren = nullptr;
        QPushButton* BCopy = nullptr;
    };

    int ClientId = 0;
    int Opdr1Ident = 0;
    int Opdr2Ident = 0;
    db::Query* QJob;
    db::Query* QOpdrHist;
    db::DataSource DSJob;
    db::DataSource DSHist;
    db::DataSource DSWerkg;
    std::array<SlotControls, 2> Slots;
    ui::DBGrid* GHistory;
    QToolButton* BHelp;

private:
    void WriteHours();
    void OpenHistory();
    bool started_ = false;
};
