// TFrPortaalTaken: the "Taken" list of a client's portal window.
#pragma once

#include "platform/ui/frame.h"

class TFrPortaalTaken : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrPortaalTaken(QWidget* parent = nullptr);

    // Removes each task share of the account in the client's portal; a task goes with its
    // last share. False, with nothing changed, when a statement failed.
    bool DelAll(int ClientId, int AccountId);
};
