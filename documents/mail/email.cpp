// TFEmail: account choice, handing mails to the pool, sending, reporting back.
#include "documents/mail/email.h"

#include "core/data/data_module.h"
#include "core/data/install_settings.h"
#include "core/data/mess.h"
#include "core/data/settings.h"
#include "platform/net/smtp.h"
#include "platform/ui/mail_compose.h"
#include "platform/ui/messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

// Turns each mail request into a numbered job that a pool thread sends over SMTP, and brings the
// outcome back to the thread that owns the service. The send calls settle on an account and end in
// Queue, which fills a Job and starts a worker; the worker, or a refusal in Queue, posts a call to
// Complete. Complete logs a failure, emits Finished, runs the waiters and then shows the dialog if
// asked. The counters are atomic because Queue may run on a caller's thread; waiters_ has no lock
// and must stay on the service's own thread.
TFEmail* FEmail = nullptr;

const QString TFEmail::IncompleteAccountText = QStringLiteral(
    "Voor het verzenden van een e-mail moeten de e-mail gegevens ingevuld worden bij Programma instellingen. "
    "Neem contact op met de systeem beheerder.");

namespace {

const QString kNoFallback = QStringLiteral(
    "De e-mail gegevens bij Programma instellingen zijn niet volledig en voor deze installatie is geen "
    "volledig reserve e-mailaccount ingesteld (afzender, host, wachtwoord en poort).");

// Without FMess the message box is opened directly, so an error is still shown when that object
// does not exist.
void ShowError(const QString& text) {
    if (FMess) FMess->Message(text, 1);
    else ui::ShowMessage(ui::MessageKind::Error, text, QStringLiteral("Foutmelding"), {ui::mrOk});
}

// The CA file of the installation, relative names taken from the installation folder.
QString CaFile(const TFInstallSettings& install) {
    const QString file = install.MailCaFile().trimmed();
    if (file.isEmpty()) return {};
    if (QFileInfo(file).isAbsolute()) return file;
    // With the settings file in C:/orvat, "certs/ca.pem" becomes C:/orvat/certs/ca.pem, whatever
    // the current folder of the process is.
    return QFileInfo(TFInstallSettings::FileName()).absoluteDir().filePath(file);
}

// The body as a small HTML document: text escaped, line breaks kept.
QString HtmlOf(const QString& text) {
    QString normal = text;
    // The pair must go first: replacing single returns first would turn "\r\n" into two line
    // breaks.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    // Escape before the tags are added, otherwise the <br> itself would be escaped and show up as
    // text. "a<b\r\nc" ends as "a&lt;b<br>\nc".
    QString html = normal.toHtmlEscaped();
    html.replace(u'\n', QLatin1String("<br>\n"));
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n<p>") + html +
           QStringLiteral("</p>\n</body></html>\n");
}

}  // namespace

bool TMailAccount::Complete() const {
    // The password is not trimmed, since spaces may belong to it; one of only spaces counts as
    // filled in.
    return !Adres.trimmed().isEmpty() && !Host.trimmed().isEmpty() && !User.trimmed().isEmpty() && !PW.isEmpty() &&
           Port > 0;
}

QString TFEmail::ErrorText(const QString& error) {
    return QStringLiteral("orvat: Fout bij het versturen van een e-mail (Message: ") + error + QStringLiteral(").");
}

// Filled in by Queue before the worker starts and only read after that, so it needs no lock. The
// worker's shared pointer keeps it alive once Queue has returned.
struct TFEmail::Job {
    MailId id = 0;
    net::SmtpConfig config;
    net::MailMessage message;
    TMailReport report = TMailReport::Dialog;
};

TFEmail::TFEmail(QObject* parent) : QObject(parent), pool_(std::make_unique<QThreadPool>()) {
    setObjectName(QStringLiteral("FEmail"));
    pool_->setMaxThreadCount(MaxThreads);
    // In milliseconds: a worker without mail for 30 seconds ends, and the pool starts a new one
    // when needed.
    pool_->setExpiryTimeout(30000);
}

// The workers post to this object, so they must end before its members go. Complete calls still in
// the event queue at that point are discarded with the object and give no Finished.
TFEmail::~TFEmail() {
    // The mails under way hold no pointer into the callers, only into this service.
    pool_->waitForDone();
}

// May return a partly filled account: fields after the first gap keep their defaults. Callers must
// test Complete() before using it.
TMailAccount TFEmail::CompanyAccount() {
    TMailAccount a;
    if (!FSettings) return a;
    // Read in the order of the completeness test and stop at the first gap: every read
    // refreshes the settings row.
    a.Adres = FSettings->EMailAdres().trimmed();
    if (a.Adres.isEmpty()) return a;
    a.Host = FSettings->EMailHost().trimmed();
    if (a.Host.isEmpty()) return a;
    a.Port = FSettings->EMailPort();
    if (a.Port <= 0) return a;
    a.User = FSettings->EMailUser().trimmed();
    if (a.User.isEmpty()) return a;
    a.PW = FSettings->EMailPW();
    return a;
}

// Returned without a completeness test; SendEmail does that test on whichever account was chosen.
TMailAccount TFEmail::FallbackAccount() {
    const TFInstallSettings install = TFInstallSettings::Load();
    TMailAccount a;
    a.Adres = install.MailAddress().trimmed();
    a.User = install.MailUser();
    a.Host = install.MailHost().trimmed();
    a.PW = install.MailPassword();
    a.Port = install.MailPort();
    return a;
}

TMailAccount TFEmail::ChooseAccount() {
    const TMailAccount company = CompanyAccount();
    // The accounts are never mixed: a company account that lacks only its password is replaced as
    // a whole.
    return company.Complete() ? company : FallbackAccount();
}

TFEmail::MailId TFEmail::SendEmail(const QString& Msg, const QString& Subject, const QString& eTo,
                                   const QString& eCC, const QStringList& Attachments, TMailReport Report) {
    TMailAccount account;
    QString accountError;
    // On the service's own thread the read must be direct. Queueing it and then waiting would
    // block the event loop that has to run it.
    if (QThread::currentThread() == thread()) {
        account = ChooseAccount();
    } else {
        // The settings row lives on the main thread's connection, so it is read there. The wait
        // is bounded: a main thread that is itself waiting for this caller (logout waits for the
        // background run) must not hang both.
        struct Shared {
            QSemaphore done;
            TMailAccount account;
        };
        // Shared ownership, because after a timeout this method returns while the queued call may
        // still come and write its result.
        auto shared = std::make_shared<Shared>();
        QMetaObject::invokeMethod(
            this,
            [this, shared] {
                shared->account = ChooseAccount();
                // Release only after the account is written: the semaphore is what lets the
                // waiting thread read it.
                shared->done.release();
            },
            Qt::QueuedConnection);
        if (shared->done.tryAcquire(1, AccountReadTimeoutMs)) account = shared->account;
        else accountError = QStringLiteral("De e-mail gegevens konden niet worden gelezen (het programma is bezet).");
    }
    if (accountError.isEmpty() && !account.Complete()) accountError = kNoFallback;
    // A missing account goes to Queue as well, so the caller gets an id and a Finished with the
    // reason instead of 0.
    return Queue(account, Msg, Subject, eTo, eCC, Attachments, false, Report, accountError);
}

TFEmail::MailId TFEmail::SendBdrEmail(const QString& Msg, const QString& Subject, const QString& eTo,
                                      const QString& eCC, const QStringList& Attachments) {
    // Unlike SendEmail this does not switch threads: settings and dialog are used on the calling
    // thread, which must be the main thread.
    const TMailAccount account = CompanyAccount();
    if (!account.Complete()) {
        ShowError(IncompleteAccountText);
        return 0;
    }
    return Queue(account, Msg, Subject, eTo, eCC, Attachments, false, TMailReport::Dialog);
}

TFEmail::MailId TFEmail::SendEmailTest(const QString& Msg, const QString& Subject, const QString& eTo,
                                       const QString& eCC, const QString& Adres, const QString& Host,
                                       const QString& User, const QString& Pw, int Port) {
    TMailAccount account;
    account.Adres = Adres.trimmed();
    account.Host = Host.trimmed();
    account.User = User.trimmed();
    account.PW = Pw;
    account.Port = Port;
    // The server decides what it needs: only host and port must be there to try.
    QString accountError;
    // Complete() is left out on purpose of the test, so an empty user or password still goes on to
    // Queue.
    if (account.Host.isEmpty() || account.Port <= 0)
        accountError = QStringLiteral("De mailserver (host en poort) is niet ingevuld.");
    return Queue(account, Msg, Subject, eTo, eCC, {}, true, TMailReport::Dialog, accountError);
}

TFEmail::MailId TFEmail::Queue(const TMailAccount& account, const QString& Msg, const QString& Subject,
                               const QString& eTo, const QString& eCC, const QStringList& Attachments,
                               bool withHtml, TMailReport report, const QString& accountError) {
    // Counting up first makes the first id 1, which keeps 0 free for "nothing queued".
    const MailId id = ++lastId_;
    ++pending_;
    auto job = std::make_shared<Job>();
    job->id = id;
    job->report = report;
    QString failure = accountError;
    if (failure.isEmpty()) {
        // An SmtpError thrown while the job is filled becomes the failure text, and the mail is
        // then reported like one that failed on the way.
        try {
            net::SmtpConfig& c = job->config;
            c.host = account.Host;
            c.port = account.Port;
            c.user = account.User;
            c.password = account.PW;
            // Port 465 expects TLS from the first byte; any other port, such as 587, starts plain
            // and switches with STARTTLS.
            c.tls = account.Port == 465 ? net::SmtpTls::Implicit : net::SmtpTls::StartTls;
            c.caFile = CaFile(TFInstallSettings::Load());
            net::MailMessage& m = job->message;
            m.from = {account.Adres, {}};
            m.to = net::ParseAddressList(eTo);
            m.cc = net::ParseAddressList(eCC);
            m.subject = Subject;
            m.text = Msg;
            if (withHtml) m.html = HtmlOf(Msg);
            // Read now: the caller may remove its temporary files as soon as this returns.
            for (const QString& path : Attachments) {
                if (path.trimmed().isEmpty()) continue;
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    throw net::SmtpError(net::SmtpError::Kind::Local,
                                         QStringLiteral("Bijlage \"%1\" kan niet worden gelezen: %2").arg(path, file.errorString()));
                // Only the bare file name goes along: "C:/temp/brief.pdf" is attached as
                // "brief.pdf".
                m.attachments << net::MailAttachment::FromBytes(file.readAll(), QFileInfo(path).fileName());
            }
            // Refuse a message that cannot be built here, before it takes a thread.
            net::BuildMime(m);
        } catch (const net::SmtpError& e) {
            failure = e.Message();
        }
    }
    if (!failure.isEmpty()) {
        // Queued even on the main thread: a direct call would finish the mail before the caller
        // has the id to register a waiter with.
        QMetaObject::invokeMethod(this, [this, id, failure, report] { Complete(id, false, failure, report); },
                                  Qt::QueuedConnection);
        return id;
    }
    pool_->start([this, job] {
        QString error;
        // Nothing may escape here: an exception leaving a pool thread would end the program.
        try {
            net::SmtpClient(job->config).Send(job->message);
        } catch (const net::SmtpError& e) {
            error = e.Message();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("onbekende fout");
        }
        // Copied out so that the posted call does not keep the job, with its attachments, in
        // memory.
        const MailId done = job->id;
        const TMailReport how = job->report;
        QMetaObject::invokeMethod(this, [this, done, error, how] { Complete(done, error.isEmpty(), error, how); },
                                  Qt::QueuedConnection);
    });
    return id;
}

void TFEmail::Complete(MailId id, bool sent, const QString& error, TMailReport report) {
    --pending_;
    if (!sent && FData) FData->SysLog(1, QStringLiteral("<TFEmail.SendEmailDirect>: ") + error);
    auto range = waiters_.equal_range(id);
    // Taken out of the map before anything is called, because a slot or waiter may itself call
    // WhenFinished and change the map.
    std::vector<Waiter> waiting;
    for (auto it = range.first; it != range.second; ++it) waiting.push_back(it->second);
    waiters_.erase(range.first, range.second);
    emit Finished(id, sent, error);
    // The context is tested just before each call, as a Finished slot or an earlier waiter may
    // have deleted it.
    for (const Waiter& w : waiting)
        if (w.context) w.done(sent, error);
    if (!sent && report == TMailReport::Dialog) ShowError(ErrorText(error));
}

// Several waiters may share an id and run in the order they were added. One added after Complete
// has run stays in the map uncalled, and a null context counts as gone.
void TFEmail::WhenFinished(MailId id, QObject* context, std::function<void(bool, const QString&)> done) {
    if (id == 0 || !done) return;
    waiters_.emplace(id, Waiter{context, std::move(done)});
}

bool TFEmail::WaitFinished(MailId id, QString* Error) {
    if (id == 0) {
        if (Error) *Error = QStringLiteral("De e-mail is niet verstuurd.");
        return false;
    }
    QEventLoop loop;
    bool finished = false, sent = false;
    QString error;
    // The loop is also the context: once this method returns it is gone, so the references to
    // these locals cannot be used later.
    WhenFinished(id, &loop, [&](bool s, const QString& e) {
        finished = true;
        sent = s;
        error = e;
        loop.quit();
    });
    // Other events run during the wait, so callers must expect their own slots to be entered. The
    // loop ends after Complete has returned, its error dialog included.
    if (!finished) loop.exec();
    if (Error) *Error = error;
    return sent;
}

ui::MailComposeWindow* TFEmail::ComposeWindow() {
    // Made at first use and then reused; the service keeps ownership of the returned pointer.
    if (!compose_) compose_ = std::make_unique<ui::MailComposeWindow>();
    return compose_.get();
}

TFEmail::MailId TFEmail::OpenMailAttachment(const QString& Msg, const QString& Subject, const QString& eTo,
                                            const QString& eCC, const QStringList& Attachments) {
    // Tested before the window opens, so the user does not write a mail that has no account to go
    // out with.
    if (!CompanyAccount().Complete()) {
        ShowError(IncompleteAccountText);
        return 0;
    }
    ui::ComposedMail mail{eTo, eCC, Subject, Msg, Attachments};
    if (!ComposeWindow()->Compose(mail)) return 0;
    // The account as it is now: the window may have been open for a while.
    const TMailAccount account = CompanyAccount();
    if (!account.Complete()) {
        ShowError(IncompleteAccountText);
        return 0;
    }
    return Queue(account, mail.Body, mail.Subject, mail.To, mail.Cc, mail.Attachments, false, TMailReport::Dialog);
}

void TFEmail::OpenMail(const QString& Adres) {
    const QUrl url = QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(Adres.trimmed(), "@"), QUrl::StrictMode);
    const bool opened = MailOpener ? MailOpener(url) : QDesktopServices::openUrl(url);
    if (!opened) ShowError(QStringLiteral("Het e-mailprogramma kon niet worden gestart voor: ") + Adres);
}
