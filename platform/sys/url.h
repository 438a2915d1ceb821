// Opening web addresses in the desktop's browser: only http and https addresses are opened.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace sys {

// The address as a web address: parsed strictly from its encoded form; invalid (empty QUrl)
// unless the scheme is http or https, a host is given and no user name or password is in it.
QUrl WebAddress(const QString& address);
bool IsWebAddress(const QString& address);

// Opens a web address in the desktop's browser. Refused, with a message for the user:
//   not a web address  "Dit adres kan niet worden geopend: " + address
//   desktop fails      "De webbrowser kon niet worden gestart: " + address
bool OpenWebAddress(const QString& address, QString* error = nullptr);

// Test hook: receives the address instead of the desktop; returns whether it "opened".
// An empty function restores the desktop (QDesktopServices::openUrl).
using UrlOpener = std::function<bool(const QUrl& url)>;
void SetUrlOpener(UrlOpener opener);

}  // namespace sys
