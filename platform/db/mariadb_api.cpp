/*
 * Defines the MariaDB client binding from the header's function list.
 */
#include "platform/db/mariadb_api.h"

#include "orvat_sonames.h"

namespace lib {
ORVAT_LAZY_LIBRARY_DEFINE(MariaApi, Maria, ORVAT_MARIA_FUNCTIONS, ORVAT_SONAME_MARIADB)
}  // namespace lib
