#include "platform/office/xlsx_api.h"

#include "orvat_sonames.h"

namespace lib {
ORVAT_LAZY_LIBRARY_DEFINE(XlsxApi, Xlsx, ORVAT_XLSX_FUNCTIONS, ORVAT_SONAME_XLSXWRITER)
}  // namespace lib
