// The OpenSSL libcrypto (hashes, signatures, certificates) functions the program calls,
// opened at their first use (platform/sys/lazy_library.h).
// A call of one not listed here fails to link: add it to the list.
#pragma once

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include "platform/sys/lazy_library.h"

#define ORVAT_CRYPTO_FUNCTIONS(X) \
    X(ASN1_STRING_to_UTF8) X(ASN1_TIME_to_tm) X(BIO_ctrl) \
    X(BIO_free) X(BIO_new) X(BIO_new_mem_buf) \
    X(BIO_s_mem) X(CRYPTO_free) X(CRYPTO_memcmp) \
    X(ERR_clear_error) X(EVP_Digest) X(EVP_DigestFinal_ex) \
    X(EVP_DigestInit_ex) X(EVP_DigestSign) X(EVP_DigestSignFinal) \
    X(EVP_DigestSignInit) X(EVP_DigestSignUpdate) X(EVP_DigestUpdate) \
    X(EVP_DigestVerify) X(EVP_DigestVerifyFinal) X(EVP_DigestVerifyInit) \
    X(EVP_DigestVerifyUpdate) X(EVP_MD_CTX_free) X(EVP_MD_CTX_new) \
    X(EVP_PKEY_Q_keygen) X(EVP_PKEY_free) X(EVP_PKEY_get_bits) \
    X(EVP_PKEY_get_size) X(EVP_PKEY_is_a) X(EVP_sha1) \
    X(EVP_sha256) X(HMAC) X(OPENSSL_sk_pop_free) \
    X(PEM_read_bio_PUBKEY) X(PEM_read_bio_PrivateKey) X(PEM_read_bio_X509) \
    X(PEM_write_bio_PUBKEY) X(PEM_write_bio_PrivateKey) X(PKCS12_free) \
    X(PKCS12_parse) X(PKCS5_PBKDF2_HMAC) X(RAND_bytes) \
    X(X509_NAME_ENTRY_get_data) X(X509_NAME_get_entry) X(X509_NAME_get_index_by_NID) \
    X(X509_NAME_oneline) X(X509_check_private_key) X(X509_free) \
    X(X509_get0_notAfter) X(X509_get0_notBefore) X(X509_get_subject_name) \
    X(d2i_PKCS12_bio) X(d2i_PUBKEY)

namespace lib {
ORVAT_LAZY_LIBRARY(CryptoApi, Crypto, ORVAT_CRYPTO_FUNCTIONS)

// OpenSSL's macros of the same purpose, over the table.
inline void OpensslFree(void* memory) { Crypto().CRYPTO_free(memory, OPENSSL_FILE, OPENSSL_LINE); }
inline long BioMemData(BIO* bio, char** data) { return Crypto().BIO_ctrl(bio, BIO_CTRL_INFO, 0, data); }
inline EVP_PKEY* RsaGenerate(unsigned int bits) {
    return Crypto().EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(bits));
}
// A stack of certificates freed with the certificates on it.
inline void X509StackFree(STACK_OF(X509)* stack) {
    Crypto().OPENSSL_sk_pop_free(reinterpret_cast<OPENSSL_STACK*>(stack),
                                 reinterpret_cast<OPENSSL_sk_freefunc>(Crypto().X509_free));
}
}  // namespace lib
