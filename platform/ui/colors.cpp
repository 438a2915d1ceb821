// Windows colour numbers to QColor, in one place.
#include "platform/ui/colors.h"

#include <QApplication>
#include <QPalette>

namespace ui {

namespace {

QColor SystemColor(int index) {
    // Read on every call, so a later call follows a changed palette, while a QColor already handed
    // out does not. Indexes without a case of their own get the window colour.
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 0: return pal.color(QPalette::Button);              // scroll bar
    case 1: return pal.color(QPalette::Window);              // desktop
    case 2: return pal.color(QPalette::Active, QPalette::Highlight);
    case 3: return pal.color(QPalette::Inactive, QPalette::Highlight);
    case 4: return pal.color(QPalette::Window);              // menu
    case 5: return pal.color(QPalette::Base);                // window (edit background)
    case 6: return pal.color(QPalette::Shadow);              // window frame
    case 7: return pal.color(QPalette::WindowText);          // menu text
    case 8: return pal.color(QPalette::Text);                // window text
    case 9: return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);             // button face
    case 16: return pal.color(QPalette::Dark);               // button shadow
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return pal.color(QPalette::ButtonText);
    case 19: return pal.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return pal.color(QPalette::Light);
    case 21: return pal.color(QPalette::Shadow);
    case 22: return pal.color(QPalette::Midlight);
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    default: return pal.color(QPalette::Window);
    }
}

}  // namespace

QColor WinColor(int color) {
    // Tested first, because masking would turn clNone into white and clDefault into black.
    if (color == clNone || color == clDefault) return {};
    // System colours are negative as int; unsigned makes the mask and the shifts below well
    // defined. 0xFF00000F has the top byte set and yields index 15.
    const unsigned int c = static_cast<unsigned int>(color);
    if ((c & 0xFF000000u) == 0xFF000000u) return SystemColor(static_cast<int>(c & 0xFFu));
    // Red is in the lowest byte: 0xF0CAA6 gives red 166, green 202, blue 240.
    return QColor(static_cast<int>(c & 0xFFu), static_cast<int>((c >> 8) & 0xFFu),
                  static_cast<int>((c >> 16) & 0xFFu));
}

int ToWinColor(const QColor& color) {
    // An invalid colour survives the round trip through clNone. A system colour does not: it comes
    // back as the fixed colour the palette had at that moment.
    if (!color.isValid()) return clNone;
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace ui
