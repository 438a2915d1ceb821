/*
 * Instantiates the lazily opened libcrypto function table that the header declares.
 */
#include "platform/crypto/openssl_api.h"

#include "orvat_sonames.h"

namespace lib {
ORVAT_LAZY_LIBRARY_DEFINE(CryptoApi, Crypto, ORVAT_CRYPTO_FUNCTIONS, ORVAT_SONAME_CRYPTO)
}  // namespace lib
