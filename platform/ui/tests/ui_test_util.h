// Shared helpers of the window tests: failures of the test hooks fail the running test.
#pragma once

#include "platform/ui/test_hooks.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>

// Readable values in failure texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(", ").toStdString() << ']'; }
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << (v.isNull() ? std::string("NULL") : v.toString().toStdString()) << " (" << v.typeName() << ')';
}

namespace uitest {

// Every test of windows derives from this, so a broken script or driver expectation fails it.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = ui::SetFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    }
    void TearDown() override { ui::SetFailureReporter(previous_); }

private:
    ui::FailureReporter previous_;
};

// Collects the reported failures instead, for tests of the reporting itself.
class CaughtFailures {
public:
    CaughtFailures() {
        previous_ = ui::SetFailureReporter([this](const QString& m) { messages << m; });
    }
    ~CaughtFailures() { ui::SetFailureReporter(previous_); }
    QStringList messages;
    bool Contains(const QString& fragment) const {
        for (const QString& m : messages) if (m.contains(fragment)) return true;
        return false;
    }

private:
    ui::FailureReporter previous_;
};

}  // namespace uitest
