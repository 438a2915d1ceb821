// QrImage: a QR code of a text as an image (libqrencode), for enrolment in an authenticator app.
#pragma once

#include <QImage>
#include <QString>

namespace crypto {

// The text is encoded as UTF-8 bytes in one 8-bit segment at error-correction level M, in the
// smallest version that holds it. Each module becomes moduleSize x moduleSize pixels, black when
// dark and white otherwise, with a white quiet zone of quietZone modules around the symbol (4 is
// what the QR standard asks). With moduleSize 1 the image has one pixel per module, so a painter
// can scale it by any factor without smoothing. CryptoError for an empty text, a text too long
// for a QR code, or a module size below 1 or a negative quiet zone.
QImage QrImage(const QString& text, int moduleSize = 1, int quietZone = 4);

}  // namespace crypto
