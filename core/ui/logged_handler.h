// A window's handler that may fail on the database: the failure is logged, the window stays.
#pragma once

#include "core/data/data_module.h"

#include <QLatin1String>
#include <QString>

#include <exception>
#include <functional>

namespace coreui {

// Runs fn on owner; a failure is logged at level 1 as "<Window.where>: " and its message.
template <class T>
std::function<void()> LoggedHandler(T* owner, const char* window, const char* where, void (T::*fn)()) {
    return [owner, window, where, fn] {
        try {
            (owner->*fn)();
        } catch (const std::exception& e) {
            if (FData)
                FData->SysLog(1, QStringLiteral("<%1.%2>: %3")
                                     .arg(QLatin1String(window), QLatin1String(where), QString::fromUtf8(e.what())));
        }
    };
}

}  // namespace coreui
