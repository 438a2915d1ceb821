// What the journal-entry editor tests share: the user's rights as a role's rows, and the
// editors' long-lived instances removed after each test.
#pragma once

#include "core/data/data_module.h"
#include "core/ui/fr_edit_time.h"
#include "core/tests/core_db_fixture.h"
#include "core/data/user.h"
#include "platform/ui/check_list_groups.h"
#include "platform/ui/modal_driver.h"

#include <QObject>
#include <QSpinBox>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace logtest {

// The user has exactly these rights (and no others).
inline void Grant(std::initializer_list<int> rights) {
    QString sql = "select 0 as Rechten_Id";
    for (int r : rights) sql += QString(" union select %1").arg(r);
    FUser->QRolRecht->SetConnection(&FData->DBConnection);
    FData->SetSQL(*FUser->QRolRecht, sql);
}

// The rows of a check list as shown, group headers in brackets.
inline QStringList ListRows(const ui::GroupCheckList& list) {
    QStringList rows;
    for (int r = 0; r < list.count(); ++r)
        rows << (list.IsGroupRow(r) ? "[" + list.item(r)->text() + "]" : list.item(r)->text());
    return rows;
}

// Types hours and minutes into an hours editor, as the user does.
inline void TypeHours(TFrEditTime* edit, int hours, int minutes) {
    ui::drive::Type(edit->eUren, QString::number(hours));
    ui::drive::Type(edit->eMin, QString::number(minutes));
}

// Deletes the instances and clears their pointers.
template <class... T>
void Drop(T*&... instances) {
    ((delete instances, instances = nullptr), ...);
}

}  // namespace logtest
