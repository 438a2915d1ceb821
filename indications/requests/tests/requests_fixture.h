// Fixture of the request tests: MariaDB with a client, commissioners, support products and the
// request rights, the loopback sshd as the document store, and the request windows.
#pragma once

#include "core/tests/core_db_fixture.h"
#include "core/tests/test_rights.h"
#include "core/tests/test_sftp.h"
#include "indications/requests/wmo_vot_vow.h"

#include <QDate>
#include <QString>

#include <memory>

class TFWMO_VOT_VOW;

namespace reqtest {

QDate Today();
QString Iso(const QDate& d);
QString Dmy(const QDate& d);

class RequestsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The rights the user holds among 19, 20 and 21 (40, writing, always).
    static void Rights(std::initializer_list<int> rights) { coretest::GrantRights(rights); }

    // A current allocation of client 1 (commissioner 3, product 21, weekly hours).
    void Allocation(int ident, int status, const QString& extra = {});
    static QString Value(const QString& sql) { return coretest::CustomerValue(sql); }
    QString Alloc(int ident, const char* column) const;
    // The XML queued last in the outbox, with its identity and today's date as {ID} and {DATE}.
    QString LastPayLoad(const QString& identity) const;
    QString Golden(const QString& name) const;
    QStringList ServerFiles() const { return store_.ServerFiles(); }

    std::unique_ptr<TFWMO_VOT_VOW> window;

private:
    coretest::TestFileStore store_;
};

}  // namespace reqtest
