/*
 * Defines the lazily opened libxlsxwriter library that its header declares.
 */
#include "platform/office/xlsx_api.h"

#include "orvat_lazy_libraries.h"

namespace lib {
ORVAT_LAZY_LIBRARY_DEFINE(XlsxApi, Xlsx, ORVAT_XLSX_FUNCTIONS, sys::lazy::kXlsxwriter, "De Excel-export")
}  // namespace lib
