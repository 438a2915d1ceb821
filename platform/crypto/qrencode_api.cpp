/*
 * Instantiates the lazily opened libqrencode function table that the header declares.
 */
#include "platform/crypto/qrencode_api.h"

#include "orvat_sonames.h"

namespace lib {
ORVAT_LAZY_LIBRARY_DEFINE(QrApi, Qr, ORVAT_QR_FUNCTIONS, ORVAT_SONAME_QRENCODE)
}  // namespace lib
