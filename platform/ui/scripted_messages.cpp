// ScriptedMessages: the message box of tests.
#include "platform/ui/scripted_messages.h"

#include "platform/ui/test_hooks.h"

namespace ui {

// Takes the place of the current backend and keeps it for the destructor, so nested instances must
// be destroyed in reverse order.
ScriptedMessages::ScriptedMessages() : previous_(MessageBackend::Install(this)) {}

ScriptedMessages::~ScriptedMessages() {
    // Restored first, so the former backend is back in place while the leftover expectations are
    // reported.
    MessageBackend::Install(previous_);
    for (const Expectation& e : queue_)
        ReportFailure(QStringLiteral("message \"%1\" was expected but never shown").arg(e.text));
}

ScriptedMessages& ScriptedMessages::Expect(const QString& text, int answer) {
    // Without a kind, only the text is compared.
    queue_.push_back({std::nullopt, text, answer});
    return *this;
}

ScriptedMessages& ScriptedMessages::Expect(MessageKind kind, const QString& text, int answer) {
    queue_.push_back({kind, text, answer});
    return *this;
}

QStringList ScriptedMessages::Texts() const {
    QStringList out;
    for (const ShownMessage& m : shown_) out << m.text;
    return out;
}

// Expectations are used up in the order they were added, and come before answerAll_. A mismatch is
// reported but the scripted answer is still returned.
int ScriptedMessages::Show(MessageKind kind, const QString& text, const QString& caption, const QList<int>& buttons,
                           int defaultButton) {
    // Runs before the queue is examined, so the handler can still add the expectation for this
    // message.
    if (OnShow) OnShow(text);
    ShownMessage m{kind, text, caption, buttons, defaultButton, 0};
    if (!queue_.empty()) {
        const Expectation e = queue_.front();
        queue_.pop_front();
        if (e.text != text)
            ReportFailure(QStringLiteral("expected message \"%1\", shown \"%2\"").arg(e.text, text));
        if (e.kind && *e.kind != kind)
            ReportFailure(QStringLiteral("message \"%1\" shown as %2, expected %3")
                              .arg(text, KindName(kind), KindName(*e.kind)));
        m.answer = e.answer;
    } else if (answerAll_) {
        m.answer = *answerAll_;
        // A box with one button gets that button: an answer of 6 with buttons {1} returns 1.
        if (m.answer != 0 && !buttons.contains(m.answer) && buttons.size() == 1) m.answer = buttons.first();
    } else {
        ReportFailure(QStringLiteral("unexpected %1 message \"%2\"").arg(KindName(kind), text));
        m.answer = 0;
    }
    // An answer of 0 stands for no button and is exempt from this check.
    if (m.answer != 0 && !buttons.contains(m.answer)) {
        QStringList codes;
        for (int b : buttons) codes << QString::number(b);
        ReportFailure(QStringLiteral("message \"%1\" has no button %2 (buttons: %3)")
                          .arg(text, QString::number(m.answer), codes.join(',')));
    }
    shown_ << m;
    return m.answer;
}

}  // namespace ui
