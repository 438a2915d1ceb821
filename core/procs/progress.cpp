// TFProgress: the stay-on-top progress window of long loops.
#include "core/procs/progress.h"

TFProgress* FProgress = nullptr;

namespace {
const QString kDefaultTitle = QStringLiteral("Een ogenblik geduld A.U.B.....");
}

TFProgress::TFProgress(QWidget* parent) : ui::Progress(parent) {
    setObjectName(QStringLiteral("TFProgress"));
    setWindowTitle(QStringLiteral("Een ogenblik geduld A.U.B."));
}

void TFProgress::Start(int Max, const QString& Title) {
    // Our own default, whatever another user of ui::Progress set as its default.
    ui::Progress::Start(Max, Title.isEmpty() ? kDefaultTitle : Title);
}
