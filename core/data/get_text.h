// TFGetText: asks for one line of text (account prompt, login, short questions).
#pragma once

#include "platform/ui/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

// Not bound to a dataset. Enter in the edit accepts.
class TFGetText : public ui::Form {
    Q_OBJECT
public:
    explicit TFGetText(QWidget* parent = nullptr);

    // Caption Title, label Descr + ":", the edit pre-filled with Text. Returns the edited text
    // when accepted ("Accepteren" or Enter), an empty text when cancelled or closed.
    QString Edit(const QString& Title, const QString& Descr, const QString& Text);
    // As Edit, with the edit in "Courier New" for this call only.
    QString EditCourier(const QString& Title, const QString& Descr, const QString& Text);

    QLabel* LDescr;
    QLineEdit* EText;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFGetText* FGetText;
