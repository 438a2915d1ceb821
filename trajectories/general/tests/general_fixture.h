// What the general-trajectory tests share: a connected data module with the program's dossier
// registrations, client 501 in region 1 taking the service with employee 11 responsible, the
// trajectory types 1 and 2 with their catalogues, two commissioners and the user 7 with the write
// right; the loopback sshd as the document store when a test asks for it.
#pragma once

#include "core/tests/core_db_fixture.h"
#include "core/tests/test_rights.h"
#include "core/tests/test_sftp.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>

namespace generaltest {

using coretest::Count;
using coretest::CustomerValue;

QString Iso(const QDate& d);

class GeneralTest : public coretest::CoreDbTest {
protected:
    static constexpr int Client = 501;

    void SetUp() override;
    void TearDown() override;

    // The user's rights besides writing (40).
    static void Rights(std::initializer_list<int> rights) { coretest::GrantRights(rights); }

    // A trajectory of the client; its Ident.
    int Traject(const QDate& begin, const QDate& end, int status = 3, int soort = 1, int opdr = 0);
    // The loopback sshd as the account's document store, with a local work folder.
    void UseFileStore();
    QString WorkFolder() const { return store_.WorkFolder(); }
    // Where the document store keeps a stored file.
    QString ServerPath(const QString& bestand) const;

    static QString Value(const QString& sql) { return CustomerValue(sql); }
    // A trigger that refuses every statement of the event on the table.
    void Refuse(const QString& name, const QString& event, const QString& table);
    // The client's history lines, in the order written.
    static QStringList History();

    QDate today;

private:
    coretest::TestFileStore store_;
    QStringList triggers_;
};

}  // namespace generaltest
