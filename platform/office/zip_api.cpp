/*
 * Defines, through one macro, the libzip function bindings its header declares.
 */
#include "platform/office/zip_api.h"

#include "orvat_lazy_libraries.h"

namespace lib {
ORVAT_LAZY_LIBRARY_DEFINE(ZipApi, Zip, ORVAT_ZIP_FUNCTIONS, sys::lazy::kLibzip, "De Word- en zip-functie")
}  // namespace lib
