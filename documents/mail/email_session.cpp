// TEmailSession: account choice, recipient check and the spaced, synchronous sends.
#include "documents/mail/email_session.h"

#include "core/data/install_settings.h"
#include "platform/net/smtp.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

// The CA file of the installation, relative names taken from the installation folder.
QString SessionCaFile() {
    const QString file = TFInstallSettings::Load().MailCaFile().trimmed();
    if (file.isEmpty() || QFileInfo(file).isAbsolute()) return file;
    return QFileInfo(TFInstallSettings::FileName()).absoluteDir().filePath(file);
}

}  // namespace

TMailAccount TEmailSession::Choose(const TMailAccount& company) {
    return company.Complete() ? company : TFEmail::FallbackAccount();
}

bool TEmailSession::ValidRecipient(const QString& eTo) {
    // Tested on the raw text, so a tab or line break refuses the address whatever the parser would
    // make of it.
    for (QChar c : eTo)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    try {
        const QVector<net::MailAddress> list = net::ParseAddressList(eTo);
        if (list.size() != 1 || !list.first().name.isEmpty()) return false;
        // The builder's own address rules decide the rest.
        net::MailMessage probe;
        // A fixed, well-formed sender, so that the outcome depends on the recipient. The probe is
        // built but not sent.
        probe.from = {QStringLiteral("afzender@example.org"), {}};
        probe.to = list;
        net::BuildMime(probe);
        return true;
    } catch (const net::SmtpError&) {
        return false;
    }
}

TEmailSession::TEmailSession(const TMailAccount& account, int IntervalMs) : account_(account), intervalMs_(IntervalMs) {
    net::SmtpConfig c;
    c.host = account.Host;
    c.port = account.Port;
    c.user = account.User;
    c.password = account.PW;
    c.tls = account.Port == 465 ? net::SmtpTls::Implicit : net::SmtpTls::StartTls;
    c.caFile = SessionCaFile();
    smtp_ = std::make_unique<net::SmtpSession>(c);
}

TEmailSession::~TEmailSession() = default;

void TEmailSession::Send(const QString& Msg, const QString& Subject, const QString& eTo) {
    net::MailMessage m;
    m.from = {account_.Adres, {}};
    m.to = net::ParseAddressList(eTo);
    m.subject = Subject;
    m.text = Msg;
    // Not valid before the first mail, which therefore goes without a pause. With an interval of
    // 2000 ms and 1500 ms passed, the calling thread sleeps 500 ms.
    if (sinceLast_.isValid()) {
        const qint64 wait = intervalMs_ - sinceLast_.elapsed();
        if (wait > 0) QThread::msleep(static_cast<unsigned long>(wait));
    }
    // Started before sending, so the interval runs from start to start and a failed attempt counts
    // too. An SmtpError goes on to the caller.
    sinceLast_.start();
    smtp_->Send(m);
}
