// Shared steps of the indications pages' tests (OZL/OMD and contract): the user's rights, the
// routing of the pages' notifications, and freeing the single instances a test made.
#pragma once

#include "core/data/data_module.h"
#include "core/tests/core_db_fixture.h"
#include "core/data/user.h"
#include "platform/db/query.h"

#include <QDate>
#include <QList>
#include <QString>

#include <initializer_list>

#include <gtest/gtest.h>

namespace indtest {

inline QDate Today() { return QDate::currentDate(); }
inline QString Ymd(const QDate& d) { return d.toString("yyyy-MM-dd"); }

inline const QString kName = "Jan Jansen";

template <class T>
void Free(T*& p) {
    delete p;
    p = nullptr;
}

// The user's role (9) holds exactly these rights.
inline void Grant(const QList<int>& rights) {
    auto& db = *coretest::Databases::Get().customer;
    db.Exec("delete from rol_rechten");
    for (int r : rights) db.Exec(QString("insert into rol_rechten (Rol_Id, Rechten_Id) values (9, %1)").arg(r));
    FUser->QRolRecht->SetConnection(&FData->DBConnection);
    ASSERT_TRUE(FData->SetSQL(*FUser->QRolRecht, "select Rol_Id, Rechten_Id from rol_rechten where Rol_Id = 9") ||
                rights.isEmpty());
}

// The SQL that sends every notification category of a note group to employee 10 of role 1; the
// notification rows are numbered base + category.
inline QString RouteNotifications(std::initializer_list<int> cats, int base, int noteGroep) {
    QString meldingen, rol;
    for (int cat : cats) {
        const QString sep = meldingen.isEmpty() ? "" : ",";
        meldingen += QString("%1(%2, %3, 1, %4, 1, 'cat %3')").arg(sep).arg(base + cat).arg(cat).arg(noteGroep);
        rol += QString("%1(1, %2, 0)").arg(sep).arg(base + cat);
    }
    return "insert into meldingen (Ident, NoteCat, NoteArea, NoteGroep, Nr, Oms) values " + meldingen + ";"
           "insert into rol_meldingen (Rol_Id, Melding_Id, Recht) values " + rol + ";";
}

}  // namespace indtest
