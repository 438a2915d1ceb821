// TFUser: the logged-in employee.
#include "core/user.h"

// Defines the shared form pointer, which starts null, and the form's title.
TFUser* FUser = nullptr;

TFUser::TFUser(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFUser"));
    setWindowTitle(QStringLiteral("orvat Cliëntvolgsysteem: Aanmelden"));
}
