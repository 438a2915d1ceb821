// PageModel: the text dump of generated pages.
#include "platform/report/page_model.h"

#include <algorithm>

namespace report {

namespace {

// Turns the primitives of a generated page into plain lines of text, and gives band types their
// names. ToFragment reduces text, check boxes and images to a box, a left position and a string.
// PageLines sorts these by top, groups them into lines and orders each line from left to right;
// TextDump strings the lines of the pages together under numbered headings.
struct Fragment {
    QRectF box;
    double left;
    QString text;
};

Fragment ToFragment(const Primitive& p, bool* keep) {
    *keep = true;
    if (const auto* t = std::get_if<TextRun>(&p)) {
        QRectF box = t->box;
        // The left position is the start of the baseline, so right-aligned text is ordered by
        // where it begins and not by its box.
        return {box, t->origin.x(), t->text};
    }
    if (const auto* c = std::get_if<CheckRun>(&p)) return {c->rect, c->rect.left(), c->checked ? "[x]" : "[ ]"};
    if (const auto* i = std::get_if<ImageRun>(&p)) return {i->rect, i->rect.left(), "[image]"};
    *keep = false;
    return {};
}

}  // namespace

QStringList PageModel::PageLines(int pageIndex) const {
    QStringList out;
    if (pageIndex < 0 || pageIndex >= PageCount()) return out;
    std::vector<Fragment> fragments;
    for (const Primitive& p : pages[static_cast<size_t>(pageIndex)].items) {
        bool keep = false;
        Fragment fragment = ToFragment(p, &keep);
        // An empty text run would add a bare separator to its line, or open a line of its own.
        if (keep && !(std::holds_alternative<TextRun>(p) && fragment.text.isEmpty())) fragments.push_back(std::move(fragment));
    }
    std::stable_sort(fragments.begin(), fragments.end(), [](const Fragment& a, const Fragment& b) { return a.box.top() < b.box.top(); });
    // A fragment joins the line when its middle lies within the line's first fragment.
    size_t i = 0;
    while (i < fragments.size()) {
        const double top = fragments[i].box.top();
        // A box without height still spans 0.5 mm, so that others can join its line.
        const double bottom = std::max(fragments[i].box.bottom(), top + 0.5);
        // With a first box from 10 to 15 mm, one from 12 to 16 joins (middle 14) and one from 13
        // to 19 starts the next line (middle 16). Fragments that join do not widen the span.
        size_t j = i + 1;
        while (j < fragments.size() && fragments[j].box.center().y() < bottom && fragments[j].box.top() < bottom) ++j;
        std::vector<Fragment> line(fragments.begin() + static_cast<long>(i), fragments.begin() + static_cast<long>(j));
        std::stable_sort(line.begin(), line.end(), [](const Fragment& a, const Fragment& b) { return a.left < b.left; });
        QStringList texts;
        for (const Fragment& p : line) texts << p.text;
        out << texts.join(QStringLiteral(" | "));
        i = j;
    }
    return out;
}

QString PageModel::TextDump() const {
    QString out;
    for (int i = 0; i < PageCount(); ++i) {
        out += QStringLiteral("=== page %1 of %2 ===\n").arg(i + 1).arg(PageCount());
        for (const QString& line : PageLines(i)) out += line + QLatin1Char('\n');
    }
    return out;
}

QString BandTypeName(BandType type) {
    switch (type) {
    case BandType::Title: return QStringLiteral("Title");
    case BandType::PageHeader: return QStringLiteral("PageHeader");
    case BandType::ColumnHeader: return QStringLiteral("ColumnHeader");
    case BandType::GroupHeader: return QStringLiteral("GroupHeader");
    case BandType::Detail: return QStringLiteral("Detail");
    case BandType::GroupFooter: return QStringLiteral("GroupFooter");
    case BandType::Child: return QStringLiteral("Child");
    case BandType::Summary: return QStringLiteral("Summary");
    case BandType::PageFooter: return QStringLiteral("PageFooter");
    }
    // A value that matches no case gives a null string.
    return {};
}

}  // namespace report
