// TKeyedProviders: what the subsystems register with the documents, one provider per key (a
// marker type, a service).
#pragma once

#include <QHash>

#include <utility>

template <class Provider>
class TKeyedProviders {
public:
    // An empty provider removes the key's one.
    void Set(int Key, Provider P) {
        if (P)
            map_.insert(Key, std::move(P));
        else
            map_.remove(Key);
    }
    // The key's provider; an empty one when none is registered.
    Provider Get(int Key) const { return map_.value(Key); }

private:
    QHash<int, Provider> map_;
};
