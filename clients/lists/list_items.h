// What the subsystems put in the service lists' menu (moving hours, the week grid, several clients'
// hours, the UWV definitions, import log and assessments, the support-need catalogue), registered
// from their own folders at start.
#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class TFrDienstClienten;

// Where in a list's menu a registration's items go.
enum class ListMenuPlace {
    Client,   // among the client's commands, before "Cliënt verwijderen"
    Hours,    // after the client's history
    Service,  // the service's own group, before the mail
};

struct ListMenuItems {
    // Names the registration: again under the same key replaces it in its place.
    QString Key;
    ListMenuPlace Place = ListMenuPlace::Service;
    // Adds the items to list.PopupMenu with list.AddMenuItem, for the list's service
    // (list.Dienst.Product); may add none.
    std::function<void(TFrDienstClienten& list)> Build;
    // At each start of the list: enables the items by the user's rights. Empty: always enabled.
    std::function<void(TFrDienstClienten& list)> Gate;
};

void RegisterListMenuItems(ListMenuItems items);
// In the order registered.
void ForEachListMenuItems(ListMenuPlace place, const std::function<void(const ListMenuItems&)>& f);
