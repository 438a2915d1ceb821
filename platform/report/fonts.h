// Font mapping and text measuring in millimetres, shared by the layout and the renderers.
#pragma once

#include "platform/report/report_types.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace report {

// The installed family used for a family the forms name: "Calibri" becomes Carlito when it is
// installed, else Liberation Sans; "Arial" (and Helvetica) Liberation Sans; "Times New Roman"
// Liberation Serif; "Courier New" Liberation Mono. A family that is installed stays; any other
// falls back to Liberation Sans (or the application font when even that is missing).
QString MappedFamily(const QString& family);

// The QFont for a report font, mapped, in points, without hinting so that widths measured at one
// resolution hold at every other, and without kerning or ligatures (a line is as wide as the sum
// of its glyphs' advances, as in the forms' own layout).
QFont MakeQFont(const Font& font);

// Measures text of report fonts in millimetres (at a fixed high resolution, as a PDF lays out).
class TextMeasure {
public:
    TextMeasure();
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    double Width(const Font& font, const QString& text);  // tabs count as blanks
    double Ascent(const Font& font);
    double LineHeight(const Font& font);  // the distance between two lines of a memo
    // The width of a line with tabs: each tab moves to the next multiple of tabStop.
    double WidthWithTabs(const Font& font, const QString& text, double tabStop);

    // Breaks a text into lines no wider than width: "\n" (or "\r\n") starts a new line, tabs are
    // kept (they advance to the next multiple of tabStop), a word longer than a line is broken
    // between characters. width <= 0 or wrap off: only the line breaks of the text count.
    QStringList Wrap(const Font& font, const QString& text, double width, double tabStop, bool wrap = true);

private:
    struct Entry;
    Entry& For(const Font& font);
    QImage device_;
    std::vector<std::unique_ptr<Entry>> cache_;
    Entry* last_ = nullptr;
};

}  // namespace report
