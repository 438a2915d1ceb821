// The MariaDB client (database) functions the program calls,
// opened at their first use (platform/sys/lazy_library.h).
// A call of one not listed here fails to link: add it to the list.
#pragma once

#include <mysql.h>

#include "platform/sys/lazy_library.h"

#define ORVAT_MARIA_FUNCTIONS(X) \
    X(mariadb_get_charset_by_nr) X(mariadb_get_infov) X(mysql_affected_rows) \
    X(mysql_autocommit) X(mysql_close) X(mysql_commit) \
    X(mysql_errno) X(mysql_error) X(mysql_fetch_fields) \
    X(mysql_fetch_lengths) X(mysql_fetch_row) X(mysql_field_count) \
    X(mysql_free_result) X(mysql_get_socket) X(mysql_init) \
    X(mysql_insert_id) X(mysql_more_results) X(mysql_next_result) \
    X(mysql_num_fields) X(mysql_optionsv) X(mysql_ping) \
    X(mysql_read_query_result) X(mysql_real_connect) X(mysql_real_query) \
    X(mysql_rollback) X(mysql_send_query) X(mysql_server_init) \
    X(mysql_sqlstate) X(mysql_stmt_affected_rows) X(mysql_stmt_bind_param) \
    X(mysql_stmt_bind_result) X(mysql_stmt_close) X(mysql_stmt_errno) \
    X(mysql_stmt_error) X(mysql_stmt_execute) X(mysql_stmt_fetch) \
    X(mysql_stmt_fetch_column) X(mysql_stmt_field_count) X(mysql_stmt_free_result) \
    X(mysql_stmt_init) X(mysql_stmt_insert_id) X(mysql_stmt_more_results) \
    X(mysql_stmt_next_result) X(mysql_stmt_param_count) X(mysql_stmt_prepare) \
    X(mysql_stmt_result_metadata) X(mysql_stmt_sqlstate) X(mysql_stmt_store_result) \
    X(mysql_store_result) X(mysql_thread_end) X(mysql_thread_init) \
    X(mysql_use_result)

namespace lib {
ORVAT_LAZY_LIBRARY(MariaApi, Maria, ORVAT_MARIA_FUNCTIONS)
}  // namespace lib
