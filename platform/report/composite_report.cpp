// CompositeReport: reports generated one after the other into one document.
#include "platform/report/composite_report.h"

#include "platform/report/engine.h"

namespace report {

// Runs the added reports one after the other through a single builder, so their pages end up in
// one document.
CompositeReport::CompositeReport() = default;
CompositeReport::~CompositeReport() = default;

void CompositeReport::Add(Report& report) { parts_.push_back(&report); }

void CompositeReport::AddCopies(Report& report, int copies) {
    for (int i = 0; i < copies; ++i) parts_.push_back(&report);
}

void CompositeReport::Build(ModelBuilder& builder) {
    struct PartReset {
        int& slot;
        // Puts the slot back to -1 even when a part throws.
        ~PartReset() { slot = -1; }
    } reset{current_};
    if (OnAddReports) OnAddReports(*this);
    // A copy, so a handler that adds or clears parts meanwhile does not disturb the loop.
    const std::vector<Report*> parts = parts_;
    for (size_t i = 0; i < parts.size(); ++i) {
        current_ = static_cast<int>(i);
        if (BeforePart) BeforePart(*this, current_);
        parts[i]->Run(builder, current_);
    }
}

}  // namespace report
