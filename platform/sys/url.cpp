// Opening web addresses in the desktop's browser.
#include "platform/sys/url.h"

#include <QDesktopServices>

namespace sys {

namespace {

UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

}  // namespace

QUrl WebAddress(const QString& address) {
    const QString text = address.trimmed();
    // Only the ASCII form is taken: an address arrives already encoded, so nothing in it gets
    // another meaning by decoding (a space or a control character is simply refused).
    for (const QChar c : text) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f) return {};
    }
    QUrl url = QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
    if (!url.isValid()) return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
    if (url.host().isEmpty()) return {};
    if (!url.userInfo().isEmpty()) return {};
    return url;
}

bool IsWebAddress(const QString& address) { return WebAddress(address).isValid(); }

bool OpenWebAddress(const QString& address, QString* error) {
    const QUrl url = WebAddress(address);
    if (!url.isValid()) {
        if (error) *error = QStringLiteral("Dit adres kan niet worden geopend: ") + address;
        return false;
    }
    const bool opened = Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
    if (!opened && error) *error = QStringLiteral("De webbrowser kon niet worden gestart: ") + address;
    return opened;
}

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

}  // namespace sys
