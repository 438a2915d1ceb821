// Message box backend: every message to the user goes through the installed backend.
//
// QtMessageBackend by default, ScriptedMessages (scripted_messages.h) in tests; core's TFMess is
// installed as the backend when the program block makes it. Technical texts go to the error log
// (SetErrorLog: the data module sends them to the system log); data-aware controls show the user a
// short Dutch text instead.
#pragma once

#include "platform/ui/modal_result.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace ui {

// Technical texts (errors of the data layer) are written to the program's log and never shown as
// they are. Without an installed log they go to the standard error output.
using ErrorLog = std::function<void(const QString& text)>;
// Installs the log (empty: standard error again); returns the one it replaces.
ErrorLog SetErrorLog(ErrorLog log);
void LogError(const QString& text);

enum class MessageKind { Warning, Error, Information, Confirmation, Other };
QString KindName(MessageKind kind);  // "warning", "error", ... (for test reports)

// Shows one message and returns the button pressed: the modal result code of that button
// (mrOk, mrYes, mrNo, mrCancel, ...), or 0 when the window was closed in another way.
// buttons are modal result codes in display order.
class MessageBackend {
public:
    virtual ~MessageBackend() = default;
    virtual int Show(MessageKind kind, const QString& text, const QString& caption, const QList<int>& buttons,
                     int defaultButton) = 0;

    // The backend in use: a QtMessageBackend unless one was installed.
    static MessageBackend& Current();
    // Installs a backend (nullptr: the Qt one again); returns the one it replaces.
    static MessageBackend* Install(MessageBackend* backend);
};

inline int ShowMessage(MessageKind kind, const QString& text, const QString& caption, const QList<int>& buttons,
                       int defaultButton = 0) {
    return MessageBackend::Current().Show(kind, text, caption, buttons, defaultButton);
}

// Keeps a message window from taking input begun before it opened as an answer: a key held down
// in the previous window repeats into it, and the second click of a double-click whose first click
// closed the previous window arrives as a double-click and its release. Key repeats are dropped,
// and a double-click or release counts only after a press of that button inside the window since
// it was last shown. For as long as the window lives, so a window shown again for each message
// keeps it.
void IgnoreEarlierInput(QWidget* window);

// The program's backend: a modal QMessageBox with Dutch button texts ("OK", "Ja", "Nee",
// "Annuleren"), over the active window. Closing the box without a button (close button, Escape)
// gives 0, never the "Nee" answer. Input begun before the box opened (a held key's repeats, the
// rest of a double-click) is not taken as an answer. Never throws: a failure gives 0.
class QtMessageBackend : public MessageBackend {
public:
    QtMessageBackend();
    int Show(MessageKind kind, const QString& text, const QString& caption, const QList<int>& buttons,
             int defaultButton) override;

    void SetButtonText(int button, const QString& text) { texts_[button] = text; }
    QString ButtonText(int button) const;

private:
    QHash<int, QString> texts_;
};

}  // namespace ui
