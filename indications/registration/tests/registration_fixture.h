// Fixture of the registration and end-of-care tests: MariaDB with a client in OZL, OMD and job
// coaching, commissioners and the right to change the waiting list; the loopback sshd as the
// document store for the end-of-care report.
#pragma once

#include "core/tests/core_db_fixture.h"
#include "core/tests/test_rights.h"
#include "core/tests/test_sftp.h"

#include <QDate>
#include <QString>

namespace regtest {

QString Iso(const QDate& d);

class RegistrationTest : public coretest::CoreDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The rights the user holds besides writing (40).
    static void Rights(std::initializer_list<int> rights) { coretest::GrantRights(rights); }

    static QString Value(const QString& sql) { return coretest::CustomerValue(sql); }
    // A column of client 1's row in the service table.
    static QString Row(const char* table, const char* columns);
    QStringList ServerFiles() const { return store_.ServerFiles(); }
    QString WorkFolder() const { return store_.WorkFolder(); }

private:
    coretest::TestFileStore store_;
};

}  // namespace regtest
