// TFrPortaalUpload: the "Aangeboden doc." list of a client's portal window (the account's uploads).
#pragma once

#include "platform/ui/frame.h"

class TFrPortaalUpload : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrPortaalUpload(QWidget* parent = nullptr);

    // Deletes for good every upload the account offered in the client's portal that is not yet
    // in the dossier (its shares and row now, its file once the change is committed), then the
    // account's upload shares there. False, with nothing changed, when a statement failed.
    bool DelAll(int ClientId, int AccountId);
};
