// TFWMOVerzoekBericht: the allocation request (315, VOT) and the change request (317, VOW).
#pragma once

#include <QString>

namespace db {
class Query;
}

// Written on the shared writer TFWMOBericht_GenBericht (header, client block, filing, outbox).
class TFWMOVerzoekBericht {
public:
    // QVerzoek is on the request row (verzoek), QVerzoekTw holds its lines. Product has no effect
    // on the message. InFile writes to a file the user picks instead of queueing. The message
    // identity, or "" when nothing was written (the user has been told why).
    static QString GenereerVOT(db::Query& QVerzoek, db::Query& QVerzoekTw, int Product, bool InFile);
    static QString GenereerVOW(db::Query& QVerzoek, db::Query& QVerzoekTw, int Product, bool InFile);
};
