// TFMess: the one modal message box of the system.
//
// Installed as the message backend. It runs its own loops, so a message asked while another is open
// waits for that one's answer, or, asked from a window above the open one, is shown on top and the
// open one shows again after it; each gets its own answer.
#pragma once

#include "platform/ui/form.h"
#include "platform/ui/messages.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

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

    // ui::MessageBackend: shows the message in this window. Buttons holding mrYes or mrNo give
    // "Ja"/"Nee", any other set "Oké"; the result is mrOk, mrYes or mrNo, 0 when the window was
    // closed otherwise (close button, Escape) or showing failed. A message asked while one is
    // open waits for its answer, or shows on top when asked from a window above it.
    int Show(ui::MessageKind kind, const QString& text, const QString& caption, const QList<int>& buttons,
             int defaultButton) override;

    // The kind and window caption of a DlgType ("Waarschuwing", "Foutmelding", "Informatie",
    // "Bevestiging", "orvat").
    static ui::MessageKind KindOf(int DlgType);
    static QString CaptionOf(int DlgType);

    // The height rule of the text area: the displayed lines (after word wrap) plus two, times the
    // line height, at most MaxMemoHeight (then with a vertical scroll bar).
    static constexpr int ClientWidth = 384;
    static constexpr int MaxMemoHeight = 400;
    static constexpr int MinHeight = 140;
    int DisplayedLines(const QString& text);
    int LineHeight();

    QWidget* PTitle;
    QLabel* LTitle;
    QWidget* PImage;
    QLabel* Image;
    QWidget* PMemo;
    QPlainTextEdit* Memo1;
    QWidget* PButtons;
    QWidget* PYesNo;
    QPushButton* BYes;
    QPushButton* BNo;
    QWidget* POk;
    QPushButton* BOk;

    int MsgType = 0;    // the button set of the current message (1: "Ja"/"Nee")
    int msgResult = 0;  // the result of the current message, as Message returns it

private:
    void Prepare(ui::MessageKind kind, const QString& text, const QString& caption, bool yesNo);
    void Dress();
    bool dressed_ = false;
};

extern TFMess* FMess;
