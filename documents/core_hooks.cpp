// Fills the hooks through which core reaches the documents subsystem.
#include "documents/core_hooks.h"

#include "core/procs/document_hooks.h"
#include "documents/export_email.h"
#include "documents/mail/email.h"
#include "documents/office/word_procs.h"
#include "documents/records/edit_sync.h"

// Assigns lambdas to the function variables in dochooks, so that core can open Word copies, sync
// files, export addresses and send a test mail without including these classes. The sync and
// export objects are created at their first call. The mail object is not, so CanSendTestMail
// reports whether it exists.
void RegisterDocumentsHooks() {
    dochooks::OpenWordDocRO = [](const QString& localFile) { WordProcs()->OpenDocRO(localFile, true); };
    dochooks::SyncFiles = [](const QString& localFile, const QString& serverName) {
        if (!FSFTPSync) FSFTPSync = new TFSFTPSync;
        FSFTPSync->SyncFiles(localFile, serverName);
    };
    dochooks::ExportEmail = [](db::Dataset& list, const QString& title, const QString& firstNameField,
                               const QString& infixField, const QString& lastNameField, const QString& emailField,
                               bool consent) {
        if (!FExportEmail) FExportEmail = new TFExportEmail;
        FExportEmail->ExportEmail(list, title, firstNameField, infixField, lastNameField, emailField, consent);
    };
    dochooks::CanSendTestMail = [] { return FEmail != nullptr; };
    dochooks::SendTestMail = [](const dochooks::TestMail& m, QObject* context, std::function<void(bool)> done) {
        // Without FEmail nothing is sent and done is not called, so a caller that waits for the
        // outcome asks CanSendTestMail first.
        if (!FEmail) return;
        const TFEmail::MailId id = FEmail->SendEmailTest(m.text, m.subject, m.to, QString(), m.from, m.host, m.user,
                                                         m.password, m.port);
        FEmail->WhenFinished(id, context, [done = std::move(done)](bool sent, const QString&) { done(sent); });
    };
}
