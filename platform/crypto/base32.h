// Base32 codec of RFC 4648 (upper-case alphabet A-Z 2-7), as authenticator apps use it for secrets.
#pragma once

#include <QByteArray>
#include <QString>

namespace crypto {

inline constexpr char kBase32Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

enum class Base32Padding { Pad, NoPad };

// Pad fills the last group to 8 characters with '='; NoPad leaves them off, as secrets are kept.
QString Base32Encode(const QByteArray& data, Base32Padding padding = Base32Padding::Pad);

// Accepts lower case, white space anywhere (secrets are often typed in groups of four) and the
// text with or without its trailing '='. Throws CryptoError on any other character, on '='
// inside the text, on padding that does not complete a group of 8, and on a length no encoding
// can have (1, 3 or 6 characters in the last group). Unused low bits of the last character are
// ignored.
QByteArray Base32Decode(const QString& text);

}  // namespace crypto
