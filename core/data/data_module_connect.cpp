#include "core/data/data_module_connect.h"

#include "core/data/data_module.h"
#include "core/data/meta_data.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPointer>

#include <atomic>
#include <memory>
#include <thread>

namespace dataconnect {
namespace {

thread_local QStringList* sink = nullptr;

struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
    bool result = false;
    QStringList messages;
    QPointer<QEventLoop> waiting;  // main thread only

    ~Worker() {
        if (thread.joinable()) thread.join();
    }
};

// One start-up connection at a time, main thread only.
std::unique_ptr<Worker>& Current() {
    static std::unique_ptr<Worker> worker;
    return worker;
}

}  // namespace

QStringList* ErrorSink() { return sink; }

bool Pending() { return Current() != nullptr; }

bool Begin(TFData& data, const QString& Host, std::function<void()> Linked) {
    if (Current() || !FMetaData || !QFile::exists(TFMetaData::AccountFileName())) return false;
    Current() = std::make_unique<Worker>();
    Worker* w = Current().get();
    w->thread = std::thread([w, &data, Host, Linked = std::move(Linked)] {
        sink = &w->messages;
        w->result = data.DataConnect(Host);
        if (w->result && Linked) Linked();
        sink = nullptr;
        w->done = true;
        // Told through the main thread's queue, so a wait that has not begun yet cannot miss it.
        QMetaObject::invokeMethod(
            qApp,
            [w] {
                if (Current().get() == w && w->waiting) w->waiting->quit();
            },
            Qt::QueuedConnection);
    });
    return true;
}

void Drop() {
    std::unique_ptr<Worker> w = std::move(Current());
    // The worker's last step, the wake-up it queues, finds no current worker and does nothing.
}

bool Finish() {
    std::unique_ptr<Worker>& current = Current();
    if (!current) return false;
    if (!current->done) {
        QEventLoop loop;
        current->waiting = &loop;
        if (!current->done) loop.exec();
    }
    current->thread.join();
    const std::unique_ptr<Worker> w = std::move(current);
    for (const QString& text : w->messages) TFData::ErrorBox(text);
    return w->result;
}

}  // namespace dataconnect
