#include "core/data/data_module_connect.h"

#include "core/data/data_module.h"
#include "core/data/meta_data.h"

#include <QEventLoop>
#include <QFile>

#include <clocale>
#include <memory>
#include <mutex>
#include <thread>

#include <locale.h>

namespace dataconnect {
namespace {

thread_local QStringList* sink = nullptr;

struct Worker {
    std::thread thread;
    std::mutex lock;  // done and waiting
    bool done = false;
    QEventLoop* waiting = nullptr;  // Finish's loop while it waits
    bool result = false;
    QStringList messages;

    ~Worker() {
        if (thread.joinable()) thread.join();
    }
};

// The worker's own C locale: the one the application object sets from the environment, with the
// numbers "C" as the program keeps them (ui::InstallDutchTranslations). The link may be begun
// before the application object exists, and the global locale changes while it is made.
class ThreadLocale {
public:
    ThreadLocale() {
        locale_t base = newlocale(LC_ALL_MASK, "", nullptr);
        if (!base) base = newlocale(LC_ALL_MASK, "C", nullptr);
        if (base) own_ = newlocale(LC_NUMERIC_MASK, "C", base);
        if (!own_ && base) freelocale(base);
        if (own_) uselocale(own_);
    }
    ~ThreadLocale() {
        if (!own_) return;
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(own_);
    }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

private:
    locale_t own_ = nullptr;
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
        const ThreadLocale locale;
        sink = &w->messages;
        w->result = data.DataConnect(Host);
        if (w->result && Linked) Linked();
        sink = nullptr;
        // A wait that has begun is woken through its loop's queue; one that has not yet begun
        // sees done. Nothing else is posted: the application object may not exist yet.
        const std::lock_guard<std::mutex> lock(w->lock);
        w->done = true;
        if (w->waiting) QMetaObject::invokeMethod(w->waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    return true;
}

void Drop() {
    std::unique_ptr<Worker> w = std::move(Current());
    // Its end joins the worker; a Finish waiting under it is woken and finds nothing left.
}

bool Finish() {
    Worker* w = Current().get();
    if (!w) return false;
    std::unique_lock<std::mutex> lock(w->lock);
    if (!w->done) {
        QEventLoop loop;
        w->waiting = &loop;
        lock.unlock();
        loop.exec();
        // Dropped meanwhile (the start has ended): nothing is left to finish.
        if (Current().get() != w) return false;
        lock.lock();
        w->waiting = nullptr;
    }
    lock.unlock();
    w->thread.join();
    const std::unique_ptr<Worker> done = std::move(Current());
    for (const QString& text : done->messages) TFData::ErrorBox(text);
    return done->result;
}

}  // namespace dataconnect
