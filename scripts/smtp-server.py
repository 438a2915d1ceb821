#!/usr/bin/python3
"""Loopback SMTP server for tests and the demo: STARTTLS required, AUTH LOGIN/PLAIN, every message
stored as an .eml file in a folder.

Beside the main listener it can open two more on the same folder and account:
  --plain-port  a listener that offers no STARTTLS but takes AUTH and mail in plain text, so a
                client that falls back to plain text would leave a message behind;
  --tls13-port  a STARTTLS listener that speaks TLS 1.3 only.
Every listener refuses recipients whose local part starts with --refused-prefix (550), and each
stored message names its listener in an X-Orvat-Listener line and its connection in an
X-Orvat-Session line."""
import argparse
import os
import signal
import ssl
import threading
import time
import uuid

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Store:
    def __init__(self, folder, listener, refused_prefix):
        self.folder = folder
        self.listener = listener
        self.refused_prefix = refused_prefix.lower()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refused_prefix and address.lower().startswith(self.refused_prefix):
            return "550 5.1.1 Mailbox unavailable: " + address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        name = "%d-%s.eml" % (int(time.time() * 1000), uuid.uuid4().hex[:8])
        tmp = os.path.join(self.folder, "." + name)
        with open(tmp, "wb") as f:
            f.write(b"X-Orvat-Listener: " + self.listener.encode() + b"\r\n")
            f.write(b"X-Orvat-Mail-From: " + envelope.mail_from.encode() + b"\r\n")
            f.write(b"X-Orvat-Rcpt-To: " + ",".join(envelope.rcpt_tos).encode() + b"\r\n")
            # Which connection brought the message: a client that keeps one open sends several.
            if not getattr(session, "orvat_id", None):
                session.orvat_id = uuid.uuid4().hex[:12]
            f.write(b"X-Orvat-Session: " + session.orvat_id.encode() + b"\r\n")
            f.write(envelope.original_content or envelope.content)
        os.rename(tmp, os.path.join(self.folder, name))
        return "250 Message accepted for delivery"


class Auth:
    def __init__(self, user, password):
        self.user = user.encode()
        self.password = password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword) and auth_data.login == self.user \
                and auth_data.password == self.password:
            return AuthResult(success=True)
        return AuthResult(success=False, handled=False)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--maildir", required=True)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password-file", required=True)
    p.add_argument("--plain-port", type=int, default=0)
    p.add_argument("--tls13-port", type=int, default=0)
    p.add_argument("--refused-prefix", default="geweigerd")
    a = p.parse_args()
    with open(a.password_file) as f:
        password = f.read().strip()
    os.makedirs(a.maildir, exist_ok=True)
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(a.cert, a.key)
    auth = Auth(a.user, password)
    controllers = [Controller(Store(a.maildir, "starttls", a.refused_prefix), hostname="127.0.0.1",
                              port=a.port, tls_context=ctx, require_starttls=True,
                              authenticator=auth, auth_required=True, auth_require_tls=True)]
    if a.plain_port:
        controllers.append(Controller(Store(a.maildir, "plain", a.refused_prefix), hostname="127.0.0.1",
                                      port=a.plain_port, authenticator=auth, auth_required=True,
                                      auth_require_tls=False))
    if a.tls13_port:
        ctx13 = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx13.minimum_version = ssl.TLSVersion.TLSv1_3
        ctx13.load_cert_chain(a.cert, a.key)
        controllers.append(Controller(Store(a.maildir, "tls13", a.refused_prefix), hostname="127.0.0.1",
                                      port=a.tls13_port, tls_context=ctx13, require_starttls=True,
                                      authenticator=auth, auth_required=True, auth_require_tls=True))
    for c in controllers:
        c.start()
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    for c in controllers:
        c.stop()


if __name__ == "__main__":
    main()
