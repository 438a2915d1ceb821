// Stored password values for fixture rows, made once per test binary: each costs a full PBKDF2
// run at the production count. The login still checks them at that count; tests of making a
// value (its own salt, the count) call crypto::PasswordHash themselves.
#pragma once

#include "platform/crypto/password.h"

#include <QHash>
#include <QString>

#include <mutex>

namespace testsupport {

inline QString StoredPassword(const QString& password) {
    static std::mutex mutex;
    static QHash<QString, QString> made;
    std::lock_guard lock(mutex);
    auto it = made.constFind(password);
    if (it == made.constEnd()) it = made.insert(password, crypto::PasswordHash::Make(password));
    return *it;
}

}  // namespace testsupport
