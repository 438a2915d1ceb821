// Report: the bands, totals and settings of one band report.
#include "platform/report/report.h"

#include "platform/report/engine.h"

namespace report {

// Assembles a report from bands and totals and finds them again by name. The report owns them
// through unique pointers, so the references handed out stay valid when more are added. Group
// headers and footers, and parents and children, are linked by plain pointers to bands in that
// same list. Build passes the finished structure on to Run.
Report::Report() = default;
Report::~Report() = default;

Band& Report::Insert(std::unique_ptr<Band> band) {
    // Taken before the move, which leaves the pointer null.
    Band& ref = *band;
    bands_.push_back(std::move(band));
    return ref;
}

Band& Report::AddBand(BandType type, double height, const QString& name) {
    // These two types need a link to another band, which only their own methods set.
    if (type == BandType::Child) throw ReportError(QStringLiteral("Report: a child band needs its parent (AddChild)"));
    if (type == BandType::GroupFooter)
        throw ReportError(QStringLiteral("Report: a group footer needs its group header (AddGroupFooter)"));
    return Insert(std::make_unique<Band>(this, type, height, name));
}

Band& Report::AddGroupHeader(const QString& fields, double height, const QString& name) {
    Band& b = Insert(std::make_unique<Band>(this, BandType::GroupHeader, height, name));
    b.SetGroupFields(fields);
    return b;
}

Band& Report::AddGroupHeader(GroupKey key, double height, const QString& name) {
    Band& b = Insert(std::make_unique<Band>(this, BandType::GroupHeader, height, name));
    b.SetGroupKey(std::move(key));
    return b;
}

Band& Report::AddGroupFooter(Band& header, double height, const QString& name) {
    // Both checks come before the insertion, so a refused call leaves the report unchanged.
    if (header.Type() != BandType::GroupHeader)
        throw ReportError(QStringLiteral("Report: %1 is no group header").arg(header.Name()));
    if (header.FooterBand()) throw ReportError(QStringLiteral("Report: %1 has a footer already").arg(header.Name()));
    Band& f = Insert(std::make_unique<Band>(this, BandType::GroupFooter, height, name));
    header.footer_ = &f;
    f.header_ = &header;
    return f;
}

Band& Report::AddChild(Band& parent, double height, const QString& name) {
    // A new child goes to the end of the chain: adding B and then C to A gives A, B, C, with B as
    // the parent of C.
    Band* last = &parent;
    while (last->child_) last = last->child_;
    Band& c = Insert(std::make_unique<Band>(this, BandType::Child, height, name));
    last->child_ = &c;
    c.parent_ = last;
    return c;
}

Band* Report::FindBand(const QString& name) const {
    // Without this test an empty name would match the first unnamed band. For duplicate names, the
    // band added first is returned.
    if (name.isEmpty()) return nullptr;
    for (const auto& b : bands_)
        if (b->Name().compare(name, Qt::CaseInsensitive) == 0) return b.get();
    return nullptr;
}

Item* Report::FindItem(const QString& name) const {
    // Bands are searched in the order they were added, so an item name used in two bands finds the
    // earlier one.
    for (const auto& b : bands_)
        if (Item* i = b->FindItem(name)) return i;
    return nullptr;
}

Total& Report::AddTotal(TotalKind kind, const QString& field, const QString& name) {
    totals_.push_back(std::make_unique<Total>(kind, field, name));
    return *totals_.back();
}

Total& Report::AddTotal(TotalKind kind, Total::ValueFunction value, const QString& name) {
    totals_.push_back(std::make_unique<Total>(kind, std::move(value), name));
    return *totals_.back();
}

Total* Report::FindTotal(const QString& name) const {
    for (const auto& t : totals_)
        if (!name.isEmpty() && t->Name().compare(name, Qt::CaseInsensitive) == 0) return t.get();
    return nullptr;
}

void Report::Build(ModelBuilder& builder) { Run(builder, 0); }

}  // namespace report
