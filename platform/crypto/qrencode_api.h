// The libqrencode (QR codes) functions the program calls,
// opened at their first use (platform/sys/lazy_library.h).
// A call of one not listed here fails to link: add it to the list.
#pragma once

#include <qrencode.h>

#include "platform/sys/lazy_library.h"

#define ORVAT_QR_FUNCTIONS(X) \
    X(QRcode_encodeData) X(QRcode_free)

namespace lib {
ORVAT_LAZY_LIBRARY(QrApi, Qr, ORVAT_QR_FUNCTIONS)
}  // namespace lib
