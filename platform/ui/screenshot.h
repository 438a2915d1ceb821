// SaveScreenshot: a window as a PNG file (works offscreen and under Xvfb).
#pragma once

#include <QString>

class QWidget;

namespace ui {

// Renders the widget's window (not the screen), so it works without a display server too.
// Creates the folder when missing. Throws UiError when the file cannot be written.
void SaveScreenshot(QWidget* widget, const QString& path);

}  // namespace ui
