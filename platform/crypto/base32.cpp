// Base32 codec of RFC 4648 (upper-case alphabet A-Z 2-7).
#include "platform/crypto/base32.h"

#include "platform/crypto/crypto_error.h"

namespace crypto {

// Converts bytes to Base32 text and back through a 32-bit buffer, where bits counts the low bits
// still waiting for output. Encoding takes in 8 bits and gives out 5 at a time, highest first;
// decoding does the reverse. Used bits stay in the buffer until later shifts push them out, so
// each read masks them off.
QString Base32Encode(const QByteArray& data, Base32Padding padding) {
    QString out;
    out.reserve((data.size() + 4) / 5 * 8);
    quint32 buffer = 0;
    int bits = 0;
    for (const char c : data) {
        buffer = (buffer << 8) | static_cast<quint8>(c);
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            out += QLatin1Char(kBase32Alphabet[(buffer >> bits) & 0x1f]);
        }
    }
    // The 1 to 4 bits left over become the high bits of a last character: the byte 0xff gives 31
    // ('7'), then 111 becomes 11100, 28 ('4').
    if (bits > 0) out += QLatin1Char(kBase32Alphabet[(buffer << (5 - bits)) & 0x1f]);
    if (padding == Base32Padding::Pad)
        while (out.size() % 8 != 0) out += QLatin1Char('=');
    return out;
}

QByteArray Base32Decode(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 5 / 8);
    quint32 buffer = 0;
    int bits = 0;
    int symbols = 0;
    int pads = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isSpace()) continue;
        if (ch == QLatin1Char('=')) {
            ++pads;
            continue;
        }
        if (pads > 0) throw CryptoError(QString("base32: '=' before the end of the text (position %1)").arg(i + 1));
        const char16_t u = ch.toUpper().unicode();
        int value = -1;
        if (u >= 'A' && u <= 'Z') value = u - 'A';
        else if (u >= '2' && u <= '7') value = u - '2' + 26;
        if (value < 0) throw CryptoError(QString("base32: invalid character '%1' at position %2").arg(ch).arg(i + 1));
        buffer = (buffer << 5) | static_cast<quint32>(value);
        bits += 5;
        ++symbols;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xff);
        }
    }
    const int tail = symbols % 8;
    // One character holds 5 bits, less than a byte; 3 and 6 hold 15 and 30 bits, whose whole bytes
    // already fit in 2 and 5.
    if (tail == 1 || tail == 3 || tail == 6)
        throw CryptoError(QString("base32: a text of %1 characters cannot be an encoding").arg(symbols));
    // The sum alone would let a whole group of '=' through after complete data, hence the limit of
    // 7.
    if (pads > 0 && ((symbols + pads) % 8 != 0 || pads >= 8))
        throw CryptoError("base32: the padding does not complete the last group");
    return out;
}

}  // namespace crypto
