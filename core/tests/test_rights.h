// The rights of the logged-in user's role as the tests set them, without the role tables.
#pragma once

#include "core/data/data_module.h"
#include "core/data/user.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>

namespace coretest {

// FUser's role holds writing (40) and these rights.
inline void GrantRights(std::initializer_list<int> rights) {
    QStringList parts{"select 40 as Rechten_Id"};
    for (int r : rights) parts << QString("select %1").arg(r);
    FUser->QRolRecht->SetConnection(&FData->DBConnection);
    FData->SetSQL(*FUser->QRolRecht, parts.join(" union "));
    ASSERT_TRUE(FUser->IsBevoegd(40));
}

}  // namespace coretest
