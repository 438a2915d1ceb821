#pragma once

#include <QString>

// The outbox queue of outgoing iWMO/iJW messages. Queueing works whether or not the message window
// has been opened in this run.
class TFVecozoBerichten {
public:
    // Stores one message in the outbox (status 0 Aangemaakt); true when the row was inserted.
    static bool SetBericht(const QString& Bericht, const QString& BType, const QString& Naam, int ClientId,
                           int IndId, int OpdrId);
};
