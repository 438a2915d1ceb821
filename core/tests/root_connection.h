// A connection to a scratch database as the fixture root user, over TLS with the client certificate.
#pragma once

#include "platform/db/connection.h"
#include "tests/support/test_env.h"

#include <memory>

namespace coretest {

inline std::unique_ptr<db::Connection> RootConnection(const QString& database) {
    const testsupport::TestEnv& env = testsupport::TestEnv::Get();
    auto c = std::make_unique<db::Connection>();
    c->Params().SetValue("Database", database);
    c->Params().SetValue("Server", env.DbHost());
    c->Params().SetValue("Port", QString::number(env.DbPort()));
    c->Params().SetValue("User_Name", env.DbRootUser());
    c->Params().SetValue("Password", env.DbRootPassword());
    c->Params().SetValue("SSL_ca", env.DbCa());
    c->Params().SetValue("SSL_cert", env.DbClientCert());
    c->Params().SetValue("SSL_key", env.DbClientKey());
    c->Params().SetValue("UseSSL", "True");
    c->Open();
    return c;
}

}  // namespace coretest
