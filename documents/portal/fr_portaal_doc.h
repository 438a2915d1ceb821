// TFrPortaalDoc: the "Documenten" list of a client's portal window (the account's shared documents).
#pragma once

#include "platform/ui/frame.h"

class TFrPortaalDoc : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrPortaalDoc(QWidget* parent = nullptr);

    // Withdraws every document the account sees in the client's portal (the documents stay).
    // False, with nothing changed, when a statement failed.
    bool DelAll(int ClientId, int AccountId);
};
