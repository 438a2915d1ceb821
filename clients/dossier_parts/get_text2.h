// TFGetText2: asks for one line of text; the second instance, for a question asked while the
// first one may be showing.
#pragma once

#include "core/data/get_text.h"

// Edit and EditCourier as TFGetText: the edited line when accepted, "" when cancelled.
class TFGetText2 : public TFGetText {
    Q_OBJECT
public:
    explicit TFGetText2(QWidget* parent = nullptr);
};

extern TFGetText2* FGetText2;
