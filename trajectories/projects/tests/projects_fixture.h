// What the project tests share: a connected data module with the program's registrations, the
// regions 1 and 2 that user 7 may see and region 3 that it may not, the clients 501 and 502
// (region 1) and 503 (region 3), employees 7 (the user), 11 and 12, commissioner 31 with debtor
// number 1020, employer 21, invoice numbering in the settings, and today as the lists see it.
#pragma once

#include "core/tests/core_db_fixture.h"
#include "core/tests/test_rights.h"

#include <QDate>
#include <QList>
#include <QString>

#include <initializer_list>

namespace projecttest {

using coretest::Count;
using coretest::CustomerValue;

QString Iso(const QDate& d);

class ProjectTest : public coretest::CoreDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The user's rights besides writing (40).
    static void Rights(std::initializer_list<int> rights) { coretest::GrantRights(rights); }

    // A project; its Ident.
    int Project(const QString& naam, const QDate& begin, const QDate& end, int regio = 1, int opdrType = 0, int opdrId = 31,
                int projectType = 0, const QString& tarief = QStringLiteral("0"), int verantw1 = 7);
    // A participation with its first responsible; pPPT set on the client.
    void Participant(int project, int client, int verantw1 = 11);
    // An hours registration of the project; its Ident.
    int Hours(int project, int client, const QDate& datum, int minutes, int gedeclareerd = 0);
    // A trigger that refuses every statement of the event on the table.
    void Refuse(const QString& name, const QString& event, const QString& table);
    static QString Value(const QString& sql) { return CustomerValue(sql); }
    // The Ident column of a query, in order.
    static QList<int> Ids(const QString& sql);

    QDate today;

private:
    QStringList triggers_;
};

}  // namespace projecttest
