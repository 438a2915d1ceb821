// TFEditDatum: asks for one date under a caption of the caller's choice.
#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

class TFEditDatum : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditDatum(QWidget* parent = nullptr);

    // Shows Datum under caption Title; accepted: Datum becomes the chosen date and true.
    // Otherwise Datum is left as it was and false.
    bool Edit(const QString& Title, QDate& Datum);

    QLabel* LDatum;
    QDateEdit* EDatum;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFEditDatum* FEditDatum;
