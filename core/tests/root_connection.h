// A connection to a scratch database as the fixture root user, over TLS with the client certificate.
#pragma once

#include "platform/db/connection.h"
#include "tests/support/test_env.h"

#include <memory>

namespace coretest {

inline std::unique_ptr<db::Connection> RootConnection(const QString& database) {
    return testsupport::OpenDb(database);
}

}  // namespace coretest
