// TFPortaalInstel: which parts of the client portal the organisation's clients may use.
#pragma once

#include "platform/ui/form.h"

#include <QComboBox>
#include <QPushButton>

// The three levels of the settings row. There is no cancel: what the lists show when the window
// closes, by "Sluiten" or otherwise, is stored.
class TFPortaalInstel : public ui::Form {
    Q_OBJECT
public:
    explicit TFPortaalInstel(QWidget* parent = nullptr);

    void Edit();

    QComboBox* CBDoc;
    QComboBox* CBAfspraken;
    QComboBox* CBTaken;
    QPushButton* BBeheer;
    QPushButton* BClose;
    QPushButton* BHelp;
};

extern TFPortaalInstel* FPortaalInstel;
