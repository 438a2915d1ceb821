// What the login tells and stores beyond the employee's row: one answer for an unknown name and
// a wrong password, and the two-factor columns the read-only login may write.
//
// The read-only "_RO" login holds a column grant on medewerkers for Token2FA and Step2FA only
// (ReadOnlyWriteGrant), so its two-factor secret and last accepted step are stored; the two-factor
// check refuses the login when they cannot be. ShowWhileConnecting shows the login dialog modal but
// not waiting; a name and password accepted meanwhile are checked by TFUser::LogIn, keeping what
// was typed, once the connection is up.
#pragma once

#include <QString>

#include <functional>

class TFUser;

namespace userlogin {

// The login shown while the start-up's connection is made: modal to the other windows but not
// waiting, with the account of the installation's account file. A name and password can be
// typed; a click on "Accepteren" (or Enter) is kept for TFUser::LogIn, which checks it once the
// connection is up, keeping what was typed. Closing the dialog is the answer "Annuleren".
void ShowWhileConnecting(TFUser& login, const QString& account);
// Closes that showing without a login (the connection failed, or the updater took over).
void EndWhileConnecting(TFUser& login);
bool ShownWhileConnecting();
// "Accepteren" was clicked in that showing.
bool AcceptWaiting();
// Runs inside ShowWhileConnecting once the dialog is on screen, before the connection's end is
// taken (tests act there as the user does).
extern std::function<void()> OnShownWhileConnecting;

// The one answer to an unknown login name and to a wrong password.
extern const QString WrongLogin;
// The two-factor secret or step could not be stored: the login is refused.
extern const QString TwoFactorNotStored;

// What the password typed with an unknown name is checked against: a fixed value of the stored
// form with the default count, so the check costs what a stored password's check costs.
const QString& DummyHash();
// The same fixed value with another count.
QString DummyHashOf(int iterations);

// The statement that lets the read-only login of a customer database store exactly the
// two-factor columns it needs (the secret and the last accepted step) and nothing else.
// Database empty: the current database.
QString ReadOnlyWriteGrant(const QString& Database, const QString& ReadOnlyUser, const QString& Host);

// The last TFUser::ClaimStep2FA failed because the database did not store the step (not
// because the code was used already): the login must be refused.
bool StepNotStored();

}  // namespace userlogin
