#include "platform/office/zip_api.h"

#include "orvat_sonames.h"

namespace lib {
ORVAT_LAZY_LIBRARY_DEFINE(ZipApi, Zip, ORVAT_ZIP_FUNCTIONS, ORVAT_SONAME_LIBZIP)
}  // namespace lib
