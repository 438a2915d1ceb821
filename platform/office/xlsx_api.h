// The libxlsxwriter (Excel) functions the program calls,
// opened at their first use (platform/sys/lazy_library.h).
// A call of one not listed here fails to link: add it to the list.
#pragma once

#include <xlsxwriter.h>

#include "platform/sys/lazy_library.h"

#define ORVAT_XLSX_FUNCTIONS(X) \
    X(format_set_align) X(format_set_bold) X(format_set_bottom) \
    X(format_set_diag_border) X(format_set_diag_type) X(format_set_font_color) \
    X(format_set_font_size) X(format_set_italic) X(format_set_left) \
    X(format_set_num_format) X(format_set_right) X(format_set_top) \
    X(lxw_strerror) X(workbook_add_format) X(workbook_add_worksheet) \
    X(workbook_close) X(workbook_new) X(worksheet_activate) \
    X(worksheet_set_column) X(worksheet_set_column_opt) X(worksheet_set_row) \
    X(worksheet_write_blank) X(worksheet_write_number) X(worksheet_write_string)

namespace lib {
ORVAT_LAZY_LIBRARY(XlsxApi, Xlsx, ORVAT_XLSX_FUNCTIONS)
}  // namespace lib
