// Small helpers the relation lists, logs, actions and sales trajectories share.
#pragma once

#include <QString>

#include <exception>

class QMenu;
class QWidget;
namespace ui {
class DBGrid;
}

namespace relations {

// The single instance of a window or dialog, made on first use.
template <class T>
T& Ensure(T*& instance) {
    if (!instance) instance = new T;
    return *instance;
}

inline QString F(const char* name) { return QString::fromLatin1(name); }

// The grid's right-click opens the menu (nothing while the menu is null).
void PopupOn(ui::DBGrid* grid, QMenu* menu);
// The wiki page of the help viewer.
void ShowHelp(const QString& topic);
// "<Where>: " plus the message, at level 1.
void LogError(const char* where, const std::exception& e);
// The employee's name as the lists show it ("Roepnaam NaamTV Naam", one blank between).
QString LongNameSql(const QString& alias);

}  // namespace relations
