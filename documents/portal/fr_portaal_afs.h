// TFrPortaalAfs: the "Afspraken" list of a client's portal window.
#pragma once

#include "platform/ui/frame.h"

class TFrPortaalAfs : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrPortaalAfs(QWidget* parent = nullptr);

    // Removes each appointment share of the account in the client's portal; a appointment goes with its
    // last share. False, with nothing changed, when a statement failed.
    bool DelAll(int ClientId, int AccountId);
};
