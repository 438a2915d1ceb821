// QrImage: a QR code of a text as an image (libqrencode).
#include "platform/crypto/qr_image.h"

#include "platform/crypto/crypto_error.h"

#include <qrencode.h>

#include <cerrno>
#include <memory>

namespace crypto {

QImage QrImage(const QString& text, int moduleSize, int quietZone) {
    if (moduleSize < 1) throw CryptoError("QR code: module size below 1");
    if (quietZone < 0) throw CryptoError("QR code: negative quiet zone");
    if (text.isEmpty()) throw CryptoError("QR code: empty text");
    const QByteArray data = text.toUtf8();
    // libqrencode returns null on failure and gives the cause in errno. Without the reset, an
    // ERANGE left by an earlier call could make another failure look like a text that is too long.
    errno = 0;
    // Version 0 lets the library choose the smallest symbol that fits. The deleter frees the code
    // on every way out, exceptions included.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(data.size(), reinterpret_cast<const unsigned char*>(data.constData()), 0, QR_ECLEVEL_M),
        QRcode_free);
    if (!code) {
        if (errno == ERANGE) throw CryptoError(QString("QR code: a text of %1 bytes does not fit").arg(data.size()));
        throw CryptoError("QR code: encoding failed");
    }
    const int modules = code->width;
    // The quiet zone counts on both sides: a 21-module symbol with a zone of 4 gives 29 modules,
    // so 29 pixels at module size 1 and 87 at size 3.
    const int side = (modules + 2 * quietZone) * moduleSize;
    // RGB32 stores one 32-bit QRgb per pixel, which is what lets the loop below write through a
    // QRgb pointer.
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            if (!(code->data[y * modules + x] & 1)) continue;  // bit 0 of each module: dark
            const int left = (x + quietZone) * moduleSize;
            const int top = (y + quietZone) * moduleSize;
            for (int py = top; py < top + moduleSize; ++py) {
                QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(py));
                for (int px = left; px < left + moduleSize; ++px) line[px] = black;
            }
        }
    }
    return image;
}

}  // namespace crypto
