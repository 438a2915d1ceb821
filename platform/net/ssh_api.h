// The libssh (SFTP) functions the program calls, opened at their first use (platform/sys/lazy_library.h).
// A call of one not listed here fails to link: add it to the list.
#pragma once

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include "platform/sys/lazy_library.h"

#define ORVAT_SSH_FUNCTIONS(X) \
    X(sftp_attributes_free) X(sftp_close) X(sftp_closedir) \
    X(sftp_dir_eof) X(sftp_free) X(sftp_fstat) \
    X(sftp_get_error) X(sftp_init) X(sftp_mkdir) \
    X(sftp_new) X(sftp_open) X(sftp_opendir) \
    X(sftp_read) X(sftp_readdir) X(sftp_rename) \
    X(sftp_rmdir) X(sftp_stat) X(sftp_unlink) \
    X(sftp_write) X(ssh_clean_pubkey_hash) X(ssh_connect) \
    X(ssh_disconnect) X(ssh_free) X(ssh_get_error) \
    X(ssh_get_error_code) X(ssh_get_publickey_hash) X(ssh_get_server_publickey) \
    X(ssh_is_connected) X(ssh_key_cmp) X(ssh_key_free) \
    X(ssh_key_type) X(ssh_key_type_from_name) X(ssh_key_type_to_char) \
    X(ssh_new) X(ssh_options_set) X(ssh_pki_export_pubkey_base64) \
    X(ssh_pki_import_pubkey_base64) X(ssh_string_free_char) X(ssh_userauth_password)

namespace lib {
ORVAT_LAZY_LIBRARY(SshApi, Ssh, ORVAT_SSH_FUNCTIONS)
}  // namespace lib
