// Going to a client, a dossier, a declaration or a log line from any subsystem: the main window
// fills these at start (startup/), so no subsystem includes it. Each checks first that the user
// may see the target's region; an empty one (no main window) goes nowhere.
#pragma once

#include <functional>

namespace nav {

inline std::function<void(int ClientId)> ToClient;
inline std::function<void(int ClientId, int Product)> ToDossier;
// A declaration (its header and line; Hist: it lies in the history).
inline std::function<void(int WMOId, int RegId, bool Hist)> ToDeclaration;
inline std::function<void(int ClientId, int RegId, int Product)> ToLog;

}  // namespace nav
