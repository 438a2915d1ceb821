// What core reaches in the documents subsystem: hooks that documents/ fills at start
// (documents/core_hooks.h). Core never includes documents/; an empty hook means it is not there.
#pragma once

#include <QString>

#include <functional>

class QObject;
namespace db {
class Dataset;
}

namespace dochooks {

// Opens a downloaded Word copy, protected read-only inside.
inline std::function<void(const QString& localFile)> OpenWordDocRO;
// Keeps a downloaded copy in sync with its server file (TFCvsComProc::SyncFiles, when set, goes first).
inline std::function<void(const QString& localFile, const QString& serverName)> SyncFiles;
// Exports names and e-mail addresses of a list to a new workbook (one e-mail column; with
// consent only the rows whose Mailing is not 0).
inline std::function<void(db::Dataset& list, const QString& title, const QString& firstNameField,
                          const QString& infixField, const QString& lastNameField, const QString& emailField,
                          bool consent)>
    ExportEmail;

// The settings dialog's test mail, with the account values as entered and not yet saved.
struct TestMail {
    QString text, subject, to, from, host, user, password;
    int port = 0;
};
// Whether a test mail can be sent at all (a mail service runs).
inline std::function<bool()> CanSendTestMail;
// Sends it; done(sent) is called in context when the server answered. A failure is shown and
// logged by the mail service.
inline std::function<void(const TestMail& mail, QObject* context, std::function<void(bool sent)> done)> SendTestMail;

}  // namespace dochooks
