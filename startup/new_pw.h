// TFNewPW: the dialog in which the logged-in employee replaces his password.
#pragma once

#include "platform/ui/form.h"

#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;

namespace db {
class Query;
}

class TFNewPW : public ui::Form {
    Q_OBJECT
public:
    explicit TFNewPW(QWidget* parent = nullptr);

    // Shows the dialog for this employee; true with PW set to the new password when accepted.
    bool NewPassWord(int UserId, QString& PW);
    // Installs NewPassWord as the hook the login uses for a forced or chosen change.
    void InstallInUser();

    // At least 6 characters with an upper-case and a lower-case ASCII letter, a digit and an
    // ASCII symbol; other characters count toward the length only.
    static bool IsStrong(const QString& PW);
    // True when PW matches one of the user's history rows (either stored form); prunes the oldest
    // row past 10.
    bool UsedBefore(const QString& PW);

    void BOKClick();
    void BNOKClick();
    void BInfoClick();
    void BHelpClick();

    // The help page of the dialog, opened by the help button.
    static QString HelpTopic() { return QStringLiteral("Beginnen_met_orvat#Inloggen_orvat"); }

    static constexpr int MaxHistory = 10;

    db::Query* QPWTrace;
    QLineEdit* EPW;
    QLineEdit* ENewPW1;
    QLineEdit* ENewPW2;
    QPushButton* BOK;
    QPushButton* BNOK;
    QPushButton* BInfo;
    QPushButton* BHelp;

protected:
    void AcceptClicked() override;
    void CancelClicked() override;
    void showEvent(QShowEvent* event) override;

private:
    void Refuse(const QString& text);
    void ClearFields();
    // The checks are for the logged-in employee, the one the caller passes.
    int UserId() const;

    int userId_ = 0;
};

extern TFNewPW* FNewPW;
