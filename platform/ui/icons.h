// Icons: the shared icon registry of menus, buttons and tabs (name -> QIcon).
#pragma once

#include <QIcon>
#include <QStyle>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;

namespace ui {

// Built in: the style's standard icons ("error", "warning", "information", "question", "ok",
// "cancel", "save", "open", "folder", "file", "refresh", "delete", "close", "help", "up", "down",
// "left", "right", "home") and painted ones ("add", "remove", "edit", "check", "search", "filter",
// "print", "excel", "pdf", "mail", "next", "prev", "calendar", "lock"). Programs register their own under
// new names or replace a built-in one. A built-in icon is made when first asked for, and a
// standard one decoded when first drawn. Main thread only.
class Icons {
public:
    static QIcon Get(const QString& name);  // a null icon for an unknown name
    static bool Has(const QString& name);
    static void Register(const QString& name, const QIcon& icon);
    static QStringList Names();
    // The application style's standard icon, decoded when it is first drawn or measured and then
    // shared: a window made up front pays nothing for the icons it does not show yet.
    static QIcon Standard(QStyle::StandardPixmap sp);
    // Adds an action with the shared icon to a popup menu.
    static QAction* AddAction(QMenu* menu, const QString& iconName, const QString& text);
};

}  // namespace ui
