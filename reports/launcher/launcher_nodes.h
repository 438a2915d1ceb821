// The nodes of the report launcher, registered by the folders that own the reports. The launcher
// keeps the tree (groups, captions and tags, in design order); a report's folder registers what its
// node shows and runs. A node nobody registered is left out of the tree, as is a group with no node.
#pragma once

#include <QStringList>

#include <functional>

class TFOverzichten;

namespace launcher {

// The parameter panels, as bits; the window stacks the shown ones in its own order.
enum Panel : unsigned {
    ClientFilter = 1u << 0,   // PClientFilter
    Periodes = 1u << 1,       // pPeriodes: week or month
    Periodes2 = 1u << 2,      // pPeriodes2: week range, month, year or period
    Periodes2Cum = 1u << 3,   // the choice rgCum inside pPeriodes2
    DatumVanTot = 1u << 4,    // pDatumVanTot
    Datum = 1u << 5,          // PDatum
    Jaar = 1u << 6,           // pJaar
    Maanden = 1u << 7,        // pMaanden
    Maand = 1u << 8,          // pMaand
    Week = 1u << 9,           // pWeek
    Indicatie = 1u << 10,     // pIndicatie
    UWVTraject = 1u << 11,    // pUWVTraject
    Dienst = 1u << 12,        // pDienst
    Project = 1u << 13,       // pProject
    Cum = 1u << 14,           // PCum
    JeugdVolw = 1u << 15,     // pJeugdVolw
    SuccesPerc = 1u << 16,    // pSuccesPerc
    Toelichting = 1u << 17,   // pToelichting
    BewaarTermijn = 1u << 18, // PBewaarTermijn
};
using Panels = unsigned;

struct Node {
    int Group = -1;  // the group's tag (0 to 11)
    int Tag = -1;    // the node's place in its group
    // A right the user needs besides the launcher's own rules; 0: none.
    int Right = 0;
    Panels Shown = 0;
    // When set, decides the panels at the click instead of Shown, from the controls as they stand.
    std::function<Panels(const TFOverzichten&)> ShownAt;
    // "Weergeven": reads the window's controls, opens a picker where the report needs one, runs the
    // report (its modal preview) and returns. What it throws is logged and told by the window.
    std::function<void(TFOverzichten&)> Run;
};

// Again for the same group and tag: replaces the earlier one. A node without a runner, or with a
// group or tag the tree does not have, is not taken.
void RegisterNode(Node node);
// The same for a node that shows fixed panels.
void RegisterNode(int Group, int Tag, Panels Shown, std::function<void(TFOverzichten&)> Run);
// The registered node; nullptr when none.
const Node* FindNode(int Group, int Tag);
// Forgets every node (tests).
void ClearNodes();
// Whether any node is registered: without one the launcher has nothing to offer.
bool HasNodes();

// The indication status filter list of the care reports, filled into cbFilter at the first Init;
// the program block gives the indication list's own.
void RegisterIndicationFilters(QStringList texts);
const QStringList& IndicationFilters();

}  // namespace launcher
