// TFNotesCheck: start, stop and ownership of the daily background run.
#include "notifications/daily/notes_check.h"

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/data/user.h"

#include <QCoreApplication>

TFNotesCheck* FNotesCheck = nullptr;

TFNotesCheck::TFNotesCheck() = default;

TFNotesCheck::~TFNotesCheck() { WaitOnTerminate(); }

void TFNotesCheck::Check() {
    if (!FData || !FData->IsConnected()) return;
    if (!IsStopped()) return;
    StartRun();
}

void TFNotesCheck::WaitOnTerminate() {
    if (!current_) return;
    current_->requestInterruption();
    current_->wait();
}

void TFNotesCheck::CheckWait() {
    StartRun();
    current_->wait();
    current_.reset();
}

bool TFNotesCheck::IsStopped() const { return !current_ || current_->isFinished() || !current_->isRunning(); }

void TFNotesCheck::StartRun() {
    // The controller owns one run at a time: the earlier one is ended and freed here.
    WaitOnTerminate();
    current_.reset();
    ++counter_;
    connectName_ = QStringLiteral("NoteConnect") + QString::number(counter_);
    TNotesRunSetup setup;
    if (FData) setup.params = FData->Params;
    setup.connectionName = connectName_;
    setup.logLevel = FSettings ? FSettings->SysLogLevel() : 0;
    setup.userId = FUser ? FUser->Ident() : 0;
    current_ = std::make_unique<TNotesThread>(std::move(setup));
    if (OnNewRun) OnNewRun(*current_);
    if (OnFinished && QCoreApplication::instance())
        QObject::connect(current_.get(), &QThread::finished, QCoreApplication::instance(), [done = OnFinished] { done(); },
                         Qt::QueuedConnection);
    // The lowest priority, not the idle class: on Linux that one runs only on an idle processor
    // and a busy workstation would never finish its run.
    current_->start(QThread::LowestPriority);
}
