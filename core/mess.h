// TFMess: the one modal message box of the system.
#pragma once

#include "platform/ui/form.h"
#include "platform/ui/messages.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Every message to the user goes through TFMess::Message. The message itself is shown by the
// installed ui::MessageBackend: in the program that is this form (installed by the program
// block), in tests a scripted backend.
class TFMess : public ui::Form, public ui::MessageBackend {
    Q_OBJECT
public:
    explicit TFMess(QWidget* parent = nullptr);

    // DlgType: 0 warning, 1 error, 2 information, 3 confirmation, other neutral.
    // MsgType: 1 gives "Ja"/"Nee", anything else "Oké".
    // Result: 1 "Oké", 6 "Ja", 7 "Nee", 0 closed otherwise or when showing failed. Never throws.
    int Message(const QString& Msg, int DlgType, int MsgType = 0);

    // ui::MessageBackend: shows the message in this window.
    int Show(ui::MessageKind kind, const QString& text, const QString& caption, const QList<int>& buttons,
             int defaultButton) override;
};

extern TFMess* FMess;
