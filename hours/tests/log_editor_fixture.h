// What the journal-entry editor tests share: the user's rights as a role's rows, and the
// editors' long-lived instances removed after each test.
#pragma once

#include "core/data_module.h"
#include "core/tests/core_db_fixture.h"
#include "core/user.h"

#include <QObject>
#include <QString>

#include <initializer_list>

namespace logtest {

// The user has exactly these rights (and no others).
inline void Grant(std::initializer_list<int> rights) {
    QString sql = "select 0 as Rechten_Id";
    for (int r : rights) sql += QString(" union select %1").arg(r);
    FUser->QRolRecht->SetConnection(&FData->DBConnection);
    FData->SetSQL(*FUser->QRolRecht, sql);
}

// Deletes the instances and clears their pointers.
template <class... T>
void Drop(T*&... instances) {
    ((delete instances, instances = nullptr), ...);
}

}  // namespace logtest
