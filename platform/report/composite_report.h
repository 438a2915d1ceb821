// CompositeReport: several reports (or copies of one) generated one after the other into one
// document, with page numbers and "x van y" running over all of them.
#pragma once

#include "platform/report/document.h"
#include "platform/report/report.h"

#include <functional>
#include <vector>

namespace report {

class CompositeReport : public Document {
public:
    CompositeReport();
    ~CompositeReport() override;

    // A report added n times prints n times, each a walk of its own: its BeforePrint can tell
    // the parts apart through CurrentPart() (the weekly and monthly forms reopen their query).
    void Add(Report& report);
    void AddCopies(Report& report, int copies);
    void Clear() { parts_.clear(); }
    int Count() const { return static_cast<int>(parts_.size()); }
    Report& Part(int index) const { return *parts_.at(static_cast<size_t>(index)); }
    // The part being generated, 0-based; -1 outside a generation.
    int CurrentPart() const { return current_; }

    // At the start of every generation, before any part: clear and add the parts here.
    std::function<void(CompositeReport&)> OnAddReports;
    // Before each part's walk (and before that report's own BeforePrint).
    std::function<void(CompositeReport&, int part)> BeforePart;

protected:
    void Build(ModelBuilder& builder) override;

private:
    std::vector<Report*> parts_;
    int current_ = -1;
};

}  // namespace report
