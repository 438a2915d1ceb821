// TFProgress: the stay-on-top progress window of long loops.
#pragma once

#include "platform/ui/progress.h"

#include <QString>

// The loop arithmetic and the input guard are ui::Progress's; this adds the program's names.
class TFProgress : public ui::Progress {
    Q_OBJECT
public:
    explicit TFProgress(QWidget* parent = nullptr);

    // Opens the window for Max steps; an empty Title shows "Een ogenblik geduld A.U.B.....".
    void Start(int Max, const QString& Title = {});
    void StartLoop(int Max, const QString& Title = {}) { Start(Max, Title); }
};

extern TFProgress* FProgress;
