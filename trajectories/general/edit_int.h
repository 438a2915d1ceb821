// TFEditInt: a small dialog that asks for one whole number.
#pragma once

#include "platform/ui/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <limits>

// Edit(Title, Value): the caption and the label ("Title:") from the caller, Value proposed; on
// "Accepteren" the whole part of the typed number goes into Value. A caller that needs a lower
// bound names it with the text the user hears when the number lies below it; the dialog then
// stays open. Text that is no number is refused the same way.
class TFEditInt : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditInt(QWidget* parent = nullptr);

    bool Edit(const QString& Title, int& Value, int Minimum = std::numeric_limits<int>::min(),
              const QString& TooLow = {});

    // The whole part of a typed number ("3", "2,7", "-1"); false when the text is no number.
    static bool ParseWhole(const QString& Text, int& Value);

    static inline const QString kNoNumber = QStringLiteral("Vul een geheel getal in.");

    QLabel* LWaarde;
    QLineEdit* EWaarde;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    int minimum_ = std::numeric_limits<int>::min();
    QString tooLow_;
    int value_ = 0;
};

extern TFEditInt* FEditInt;
TFEditInt& EditInt();
