// The registry of the service lists' menu items.
#include "clients/lists/list_items.h"

#include <vector>

namespace {

// Keeps the menu registrations in the order their keys first came. The local static exists from
// the first call on, whoever registers first. ForEachListMenuItems walks the live vector, so f
// must not register new keys.
std::vector<ListMenuItems>& Items() {
    static std::vector<ListMenuItems> items;
    return items;
}

}  // namespace

void RegisterListMenuItems(ListMenuItems items) {
    for (ListMenuItems& i : Items()) {
        if (i.Key == items.Key) {
            i = std::move(items);
            return;
        }
    }
    Items().push_back(std::move(items));
}

void ForEachListMenuItems(ListMenuPlace place, const std::function<void(const ListMenuItems&)>& f) {
    for (const ListMenuItems& i : Items())
        if (i.Place == place) f(i);
}
