/*
 * Defines the libssh binding for the functions listed in the header.
 */
#include "platform/net/ssh_api.h"

#include "orvat_sonames.h"

namespace lib {
ORVAT_LAZY_LIBRARY_DEFINE(SshApi, Ssh, ORVAT_SSH_FUNCTIONS, ORVAT_SONAME_LIBSSH)
}  // namespace lib
