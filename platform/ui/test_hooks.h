// Test hooks: how the scripted message box and the modal driver report a broken expectation.
#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace ui {

// Tests install a reporter that fails the running test (e.g. ADD_FAILURE); without one the
// failure goes to qCritical. The platform layer does not depend on a test framework.
using FailureReporter = std::function<void(const QString& message)>;
FailureReporter SetFailureReporter(FailureReporter reporter);  // returns the previous one
void ReportFailure(const QString& message);

// Thrown by the test helpers after they reported a failure, to stop a handler that cannot go on
// (a control that does not exist, a disabled button).
class DriverError : public std::runtime_error {
public:
    explicit DriverError(const QString& m) : std::runtime_error(m.toStdString()) {}
};

}  // namespace ui
