// ScriptedMessages: the message box of tests: records every message and answers as scripted.
#pragma once

#include "platform/ui/messages.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace ui {

struct ShownMessage {
    MessageKind kind = MessageKind::Other;
    QString text;
    QString caption;
    QList<int> buttons;
    int defaultButton = 0;
    int answer = 0;
};

// Installs itself as the message backend for its lifetime. Each message is checked against the
// next expectation (exact text, and kind when given) and answered with its answer; without
// expectations left, the answer set by AnswerAll is used. Reports a failure (see test_hooks.h)
// for an unexpected message, a text or kind that differs, an answer that is not one of the
// message's buttons, and expectations still open when it is destroyed.
class ScriptedMessages : public MessageBackend {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    // answer: a button code, or 0 for closing the window without a button.
    ScriptedMessages& Expect(const QString& text, int answer);
    ScriptedMessages& Expect(MessageKind kind, const QString& text, int answer);
    // Messages beyond the expectations get this answer; a message without that button but with
    // only one button (an "OK" box) gets that one.
    void AnswerAll(int answer) { answerAll_ = answer; }
    void AnswerNone() { answerAll_.reset(); }

    const QList<ShownMessage>& Shown() const { return shown_; }
    QStringList Texts() const;
    int Pending() const { return int(queue_.size()); }
    void Clear() { shown_.clear(); }
    // Runs first whenever a message shows: a test's step at the moment a question waits for its
    // answer (another workstation writes, a server goes away).
    std::function<void(const QString& text)> OnShow;

    int Show(MessageKind kind, const QString& text, const QString& caption, const QList<int>& buttons,
             int defaultButton) override;

private:
    struct Expectation {
        std::optional<MessageKind> kind;
        QString text;
        int answer = 0;
    };
    std::deque<Expectation> queue_;
    std::optional<int> answerAll_;
    QList<ShownMessage> shown_;
    MessageBackend* previous_ = nullptr;
};

}  // namespace ui
