// TFEditPP: the personal plan rows of a client in a service, and the plan dialog.
#pragma once

#include "platform/ui/form.h"

class TFEditPP : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditPP(QWidget* parent = nullptr);

    // Makes sure the client has the plan rows of the service; always true.
    bool Insert(int ClientId, int Product);
};

extern TFEditPP* FEditPP;
