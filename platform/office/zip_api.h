// The libzip (zip packages) functions the program calls,
// opened at their first use (platform/sys/lazy_library.h).
// A call of one not listed here fails to link: add it to the list.
#pragma once

#include <zip.h>

#include "platform/sys/lazy_library.h"

#define ORVAT_ZIP_FUNCTIONS(X) \
    X(zip_close) X(zip_discard) X(zip_error_code_system) \
    X(zip_error_code_zip) X(zip_error_fini) X(zip_error_init) \
    X(zip_error_init_with_code) X(zip_error_set) X(zip_error_strerror) \
    X(zip_fclose) X(zip_file_add) X(zip_file_get_error) \
    X(zip_fopen_index) X(zip_fread) X(zip_get_error) \
    X(zip_get_name) X(zip_get_num_entries) X(zip_open) \
    X(zip_open_from_source) X(zip_set_file_compression) X(zip_source_buffer) \
    X(zip_source_buffer_create) X(zip_source_close) X(zip_source_error) \
    X(zip_source_file) X(zip_source_free) X(zip_source_keep) \
    X(zip_source_open) X(zip_source_read) X(zip_source_zip) \
    X(zip_stat_index) X(zip_stat_init) X(zip_strerror)

namespace lib {
ORVAT_LAZY_LIBRARY(ZipApi, Zip, ORVAT_ZIP_FUNCTIONS)
}  // namespace lib
