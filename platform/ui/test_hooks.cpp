// Test hooks: the failure reporter shared by the scripted message box and the modal driver.
#include "platform/ui/test_hooks.h"

#include <QDebug>

namespace ui {

namespace {
FailureReporter& Reporter() {
    static FailureReporter reporter;
    return reporter;
}
}  // namespace

FailureReporter SetFailureReporter(FailureReporter reporter) {
    FailureReporter old = std::move(Reporter());
    Reporter() = std::move(reporter);
    return old;
}

void ReportFailure(const QString& message) {
    if (Reporter()) Reporter()(message);
    else qCritical().noquote() << "ui test failure:" << message;
}

}  // namespace ui
