// The registry of the report launcher's nodes.
#include "reports/launcher/launcher_nodes.h"

#include "reports/launcher/overzichten.h"

#include <map>
#include <utility>

namespace launcher {
namespace {

// Holds the launcher's report nodes by group and tag, along with the indication filter texts.
// Report folders fill it through RegisterNode, and FindNode hands out pointers into it, which
// ClearNodes makes invalid.
struct Registry {
    std::map<std::pair<int, int>, Node> nodes;
    QStringList indFilters;
};

// The table is built at the first call, so code registering during static initialisation finds it
// ready in whatever order the files start.
Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

void RegisterNode(Node node) {
    if (!node.Run || node.Group < 0 || node.Group >= TFOverzichten::GroupCount() || node.Tag < 0 ||
        node.Tag >= TFOverzichten::NodeCount(node.Group))
        return;
    // The key is copied before the node is moved into the map.
    const std::pair<int, int> key{node.Group, node.Tag};
    Reg().nodes[key] = std::move(node);
}

void RegisterNode(int Group, int Tag, Panels Shown, std::function<void(TFOverzichten&)> Run) {
    Node n;
    n.Group = Group;
    n.Tag = Tag;
    n.Shown = Shown;
    n.Run = std::move(Run);
    RegisterNode(std::move(n));
}

const Node* FindNode(int Group, int Tag) {
    const auto it = Reg().nodes.find({Group, Tag});
    return it == Reg().nodes.end() ? nullptr : &it->second;
}

void ClearNodes() { Reg().nodes.clear(); }

bool HasNodes() { return !Reg().nodes.empty(); }

void RegisterIndicationFilters(QStringList texts) { Reg().indFilters = std::move(texts); }

const QStringList& IndicationFilters() { return Reg().indFilters; }

}  // namespace launcher
