// TEmailSession: the e-mail service for a worker thread that mails many recipients itself and must
// know, mail by mail, whether the server took it. It shares nothing with the main thread: the
// caller reads the company account on its own connection, the session sends synchronously over
// one SMTP connection of its own, spaced by a short interval.
#pragma once

#include "documents/mail/email.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

namespace net {
class SmtpSession;
}

class TEmailSession {
public:
    // The company account when complete, else the installation's fallback account (orvat.ini).
    static TMailAccount Choose(const TMailAccount& company);
    // One address "local@domain" without a name, without line breaks or other controls, as a
    // recipient typed into a web form must be before it is mailed.
    static bool ValidRecipient(const QString& eTo);

    // Account must be complete. IntervalMs: the least time between the starts of two sends.
    TEmailSession(const TMailAccount& account, int IntervalMs);
    ~TEmailSession();

    // Sends one plain-text mail to eTo and returns once the server accepted it. Throws
    // net::SmtpError (Kind::Message for a mail refused before sending).
    void Send(const QString& Msg, const QString& Subject, const QString& eTo);

private:
    TMailAccount account_;
    int intervalMs_;
    QElapsedTimer sinceLast_;
    std::unique_ptr<net::SmtpSession> smtp_;
};
