// TFEmail: the e-mail service. Mails go out over SMTP on a small pool of background threads;
// mails that the user finishes first open in the program's compose window.
//
// The company account or the installation's fallback account ("[Mail]" in orvat.ini, with the mail
// servers' CA file). Each mail is copied whole when handed over (attachments read then) and sent on
// a small thread pool; the outcome comes as Finished on the main thread (an error dialog or, for
// the background run, the log only). Mails the user finishes go through the compose window;
// "mailto:" opens the desktop's mail program.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

class QThreadPool;

namespace ui {
class MailComposeWindow;
}

// The values of one mail account.
struct TMailAccount {
    QString Adres;  // sender address
    QString Host;
    QString User;
    QString PW;
    int Port = 0;

    // All four texts filled in and a port above 0 (an empty password counts as incomplete even
    // when a server needs none).
    bool Complete() const;
};

// How a failed mail is reported besides the completion signal and the system log.
enum class TMailReport {
    Dialog,  // the error dialog on the main thread
    Log,     // only the system log (the daily background run: no dialog per mail)
};

// Every mail is copied whole when it is handed over: recipients are parsed and attachment files
// read at that moment, so the caller may change or delete its values and files afterwards. The
// calls return at once; the outcome arrives as Finished on the main thread (also for a mail that
// was refused before sending). A failure is written to the system log and, unless the caller
// asked for the log only, shown as "orvat: Fout bij het versturen van een e-mail (Message: ...)."
// The password is never logged or shown.
class TFEmail : public QObject {
    Q_OBJECT
public:
    using MailId = quint64;
    static constexpr int MaxThreads = 3;  // mails beyond this wait in the pool's queue
    // How long a caller on another thread waits for the main thread to read the settings.
    static constexpr int AccountReadTimeoutMs = 30000;

    static QString ErrorText(const QString& error);  // the text of the error dialog
    static const QString IncompleteAccountText;      // SendBdrEmail's refusal

    explicit TFEmail(QObject* parent = nullptr);
    // Waits for the mails that are queued or under way.
    ~TFEmail() override;

    // With the company account when complete, else the fallback account of the installation.
    // May be called from another thread: the settings are then read on the main thread (a
    // bounded wait; when the main thread does not answer in time the mail fails with a reason).
    MailId SendEmail(const QString& Msg, const QString& Subject, const QString& eTo, const QString& eCC,
                     const QStringList& Attachments = {}, TMailReport Report = TMailReport::Dialog);
    // Only with the company account; when it is incomplete shows IncompleteAccountText and
    // returns 0 (nothing queued, no Finished).
    MailId SendBdrEmail(const QString& Msg, const QString& Subject, const QString& eTo, const QString& eCC,
                        const QStringList& Attachments = {});
    // With the given (unsaved) account values; the body goes out as plain text with an HTML
    // alternative.
    MailId SendEmailTest(const QString& Msg, const QString& Subject, const QString& eTo, const QString& eCC,
                         const QString& Adres, const QString& Host, const QString& User, const QString& Pw,
                         int Port);
    // Opens the compose window filled in; the user finishes the mail and sends it with the
    // company account (as SendBdrEmail). The id of the queued mail, 0 when the window was
    // cancelled or the company account is incomplete (then the window does not open).
    MailId OpenMailAttachment(const QString& Msg, const QString& Subject, const QString& eTo, const QString& eCC,
                              const QStringList& Attachments = {});
    // Opens "mailto:" + the percent-encoded address in the desktop's mail program.
    void OpenMail(const QString& Adres);

    // Calls done(sent, error) on the main thread when mail id finishes, unless context is gone.
    // Called on the main thread, right after the send call (the outcome is never earlier).
    void WhenFinished(MailId id, QObject* context, std::function<void(bool Sent, const QString& Error)> done);
    // Waits, the events running on, until mail id has finished; true when the server accepted
    // it, else false with the reason in Error (a failure is reported as for any mail). Called on
    // the main thread right after the send call; id 0 (nothing queued) gives false at once.
    bool WaitFinished(MailId id, QString* Error = nullptr);

    TMailAccount CompanyAccount();          // the settings row, read on the calling (main) thread
    static TMailAccount FallbackAccount();  // the installation settings file
    // The mails handed over whose Finished has not been emitted yet.
    int Pending() const { return pending_.load(); }

    ui::MailComposeWindow* ComposeWindow();

    // Test hook: receives the mailto address instead of the desktop.
    static inline std::function<bool(const QUrl& url)> MailOpener;

signals:
    void Finished(quint64 Id, bool Sent, const QString& Error);

private:
    struct Job;
    TMailAccount ChooseAccount();
    MailId Queue(const TMailAccount& account, const QString& Msg, const QString& Subject, const QString& eTo,
                 const QString& eCC, const QStringList& Attachments, bool withHtml, TMailReport report,
                 const QString& accountError = {});
    void Complete(MailId id, bool sent, const QString& error, TMailReport report);

    std::unique_ptr<QThreadPool> pool_;
    std::unique_ptr<ui::MailComposeWindow> compose_;
    std::atomic<MailId> lastId_{0};
    std::atomic<int> pending_{0};
    struct Waiter {
        QPointer<QObject> context;
        std::function<void(bool, const QString&)> done;
    };
    std::multimap<MailId, Waiter> waiters_;  // main thread only
};

extern TFEmail* FEmail;
