// SaveScreenshot: renders a window to a PNG file.
#include "platform/ui/screenshot.h"

#include "platform/ui/ui_error.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace ui {

// Takes the top-level window even when given a child widget. An existing file is overwritten, and
// UiError is also thrown for a null widget or an empty picture.
void SaveScreenshot(QWidget* widget, const QString& path) {
    if (!widget) throw UiError(QStringLiteral("SaveScreenshot: no window"));
    QWidget* window = widget->window();
    const QPixmap pm = window->grab();
    if (pm.isNull()) throw UiError(QStringLiteral("SaveScreenshot: the window gave no picture"));
    const QFileInfo info(path);
    // Succeeds when the folder already exists; a relative path is taken from the current
    // directory.
    if (!QDir().mkpath(info.absolutePath()))
        throw UiError(QStringLiteral("SaveScreenshot: cannot create folder %1").arg(info.absolutePath()));
    if (!pm.save(path, "PNG")) throw UiError(QStringLiteral("SaveScreenshot: cannot write %1").arg(path));
}

}  // namespace ui
