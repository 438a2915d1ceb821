// TFCheckToken: the two-factor step after the password login: enrolment, trusted workstation or a typed code.
#pragma once

#include "platform/ui/form.h"

#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;

class TFCheckToken : public ui::Form {
    Q_OBJECT
public:
    explicit TFCheckToken(QWidget* parent = nullptr);

    // True when the logged-in user may go on; false ends the program.
    bool Check();

    void BOKClick();

    // This workstation's identity; the machine's unique id unless set (the machine-identity
    // utility installs itself here, tests set one per simulated workstation).
    std::function<QString()> HardwareId;

    QLineEdit* eToken;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    void AcceptClicked() override;
    void showEvent(QShowEvent* event) override;

private:
    QString WorkstationId() const;
    void Trust();

    QString secret_;
};

extern TFCheckToken* FCheckToken;
