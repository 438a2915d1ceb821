// TFMess: the one modal message box of the system.
#include "core/data/mess.h"

#include "core/data/icons.h"

#include "platform/ui/modal_driver.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QHash>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextLayout>

TFMess* FMess = nullptr;

namespace {

constexpr int kTitleHeight = 30;
constexpr int kImageWidth = 40;
constexpr int kImageTop = 10;
constexpr int kMemoPanelWidth = 319;
constexpr int kMemoMargin = 10;  // left and right of the text area
constexpr int kMemoTop = 20;
constexpr int kMemoWidth = kMemoPanelWidth - 2 * kMemoMargin;
constexpr int kButtonPanelHeight = 30;
constexpr int kBottomSpace = 10;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 8;

QPushButton* MessMakeButton(const QString& text, const char* name, QWidget* parent, int x) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, (kButtonPanelHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight);
    return b;
}

void AnswerFrame(const TFMess* window, int result);

}  // namespace

TFMess::TFMess(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFMess"));
    setWindowTitle(QStringLiteral("Melding"));
    // Dialog border without border icons; Escape and the window manager can still close it,
    // which gives the result 0.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The buttons handle Enter and Space themselves; there is no field to move between.
    SetEnterNavigation(false);

    PTitle = new QWidget(this);
    PTitle->setObjectName(QStringLiteral("PTitle"));
    LTitle = new QLabel(PTitle);
    LTitle->setObjectName(QStringLiteral("LTitle"));
    LTitle->setGeometry(10, 0, ClientWidth - 20, kTitleHeight);

    PImage = new QWidget(this);
    PImage->setObjectName(QStringLiteral("PImage"));
    Image = new QLabel(PImage);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(0, kImageTop, kImageWidth, kImageWidth);
    Image->setAlignment(Qt::AlignCenter);

    PMemo = new QWidget(this);
    PMemo->setObjectName(QStringLiteral("PMemo"));
    Memo1 = new QPlainTextEdit(PMemo);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse);  // no caret
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->document()->setDocumentMargin(0);

    PButtons = new QWidget(this);
    PButtons->setObjectName(QStringLiteral("PButtons"));
    PYesNo = new QWidget(PButtons);
    PYesNo->setObjectName(QStringLiteral("PYesNo"));
    BYes = MessMakeButton(QStringLiteral("Ja"), "BYes", PYesNo, 0);
    BNo = MessMakeButton(QStringLiteral("Nee"), "BNo", PYesNo, kButtonWidth + kButtonGap);
    PYesNo->resize(2 * kButtonWidth + kButtonGap, kButtonPanelHeight);
    POk = new QWidget(PButtons);
    POk->setObjectName(QStringLiteral("POk"));
    BOk = MessMakeButton(QStringLiteral("Oké"), "BOk", POk, 0);
    POk->resize(kButtonWidth, kButtonPanelHeight);

    connect(BYes, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrYes); });
    connect(BNo, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrNo); });
    connect(BOk, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrOk); });
    // A key held in the window before, or the rest of a double-click that closed it, is no answer
    // to the message shown next.
    ui::IgnoreEarlierInput(this);
    // Every way the window closes answers the message on display (close button and Escape: 0).
    connect(this, &QDialog::finished, this, [this](int result) { AnswerFrame(this, result); });
}

// The window is made at start, before the login, so that every message can show; its fonts and
// the text area's style sheet are what making it costs most (a font of their own each), so they
// are set when the first message is laid out or measured.
void TFMess::Dress() {
    if (dressed_) return;
    dressed_ = true;
    QFont titleFont = LTitle->font();
    titleFont.setBold(true);
    LTitle->setFont(titleFont);
    QFont memoFont(QStringLiteral("Segoe UI"));
    memoFont.setPixelSize(12);
    Memo1->setFont(memoFont);
    Memo1->viewport()->setAutoFillBackground(false);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
}

ui::MessageKind TFMess::KindOf(int DlgType) {
    switch (DlgType) {
    case 0: return ui::MessageKind::Warning;
    case 1: return ui::MessageKind::Error;
    case 2: return ui::MessageKind::Information;
    case 3: return ui::MessageKind::Confirmation;
    default: return ui::MessageKind::Other;
    }
}

QString TFMess::CaptionOf(int DlgType) {
    switch (KindOf(DlgType)) {
    case ui::MessageKind::Warning: return QStringLiteral("Waarschuwing");
    case ui::MessageKind::Error: return QStringLiteral("Foutmelding");
    case ui::MessageKind::Information: return QStringLiteral("Informatie");
    case ui::MessageKind::Confirmation: return QStringLiteral("Bevestiging");
    case ui::MessageKind::Other: break;
    }
    return QStringLiteral("orvat");
}

int TFMess::Message(const QString& Msg, int DlgType, int MsgType) {
    try {
        const bool yesNo = MsgType == 1;
        const QList<int> buttons = yesNo ? QList<int>{ui::mrYes, ui::mrNo} : QList<int>{ui::mrOk};
        const int answer = ui::ShowMessage(KindOf(DlgType), Msg, CaptionOf(DlgType), buttons,
                                           yesNo ? ui::mrNo : ui::mrOk);
        // Only an offered button counts; anything else is "not confirmed".
        if (!buttons.contains(answer)) return 0;
        switch (answer) {
        case ui::mrOk: return 1;
        case ui::mrYes: return 6;
        case ui::mrNo: return 7;
        default: return 0;
        }
    } catch (...) {
        return 0;
    }
}

int TFMess::LineHeight() {
    Dress();
    return QFontMetrics(Memo1->font()).height();
}

int TFMess::DisplayedLines(const QString& text) {
    Dress();
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextOption option;
    option.setWrapMode(Memo1->wordWrapMode());
    const qreal width = kMemoWidth - 2 * Memo1->document()->documentMargin();
    int lines = 0;
    for (const QString& paragraph : t.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, Memo1->font());
        layout.setTextOption(option);
        layout.beginLayout();
        int n = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++n;
        }
        layout.endLayout();
        lines += qMax(1, n);
    }
    return lines;
}

void TFMess::Prepare(ui::MessageKind kind, const QString& text, const QString& caption, bool yesNo) {
    Dress();
    MsgType = yesNo ? 1 : 0;
    Memo1->setPlainText(text);

    const int lineHeight = LineHeight();
    const int wanted = (DisplayedLines(text) + 2) * lineHeight;
    const int memoHeight = qMin(wanted, MaxMemoHeight);
    Memo1->setVerticalScrollBarPolicy(wanted > MaxMemoHeight ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Memo1->setGeometry(kMemoMargin, kMemoTop, kMemoWidth, memoHeight);
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->ensureCursorVisible();

    const int height = qMax(MinHeight, kTitleHeight + kMemoTop + memoHeight + kButtonPanelHeight + kBottomSpace);
    const int body = height - kTitleHeight - kButtonPanelHeight;
    setFixedSize(ClientWidth, height);
    PTitle->setGeometry(0, 0, ClientWidth, kTitleHeight);
    PImage->setGeometry(0, kTitleHeight, kImageWidth, body);
    PMemo->setGeometry(kImageWidth, kTitleHeight, kMemoPanelWidth, body);
    PButtons->setGeometry(0, height - kButtonPanelHeight, ClientWidth, kButtonPanelHeight);
    PYesNo->move(ClientWidth - kMemoMargin - PYesNo->width(), 0);
    POk->move(ClientWidth - kMemoMargin - POk->width(), 0);

    const QString title = caption.isEmpty() ? CaptionOf(-1) : caption;
    setWindowTitle(title);
    LTitle->setText(title);
    Image->setPixmap(FIcons ? FIcons->MessageIcon(kind) : TFIcons::DrawMessageIcon(kind));

    PYesNo->setVisible(yesNo);
    POk->setVisible(!yesNo);
    // The safe answer has the focus; Enter presses the button that has it.
    QPushButton* focus = yesNo ? BNo : BOk;
    for (QPushButton* b : {BYes, BNo, BOk}) b->setDefault(b == focus);
    SetFirstControl(focus);
}

namespace {

// One asked message: what it shows and, once answered, its answer.
struct Frame {
    ui::MessageKind kind;
    QString text;
    QString caption;
    bool yesNo = false;
    int result = 0;
    bool answered = false;
    QList<QEventLoop*> waiters{};  // quit when it is answered
};

// The messages being asked in each message window, oldest first (main thread only).
QHash<const TFMess*, QList<Frame*>>& Frames() {
    static QHash<const TFMess*, QList<Frame*>> frames;
    return frames;
}

// The newest message of the window not answered yet: the one on display.
Frame* OpenFrame(const TFMess* window) {
    const QList<Frame*> frames = Frames().value(window);
    for (qsizetype i = frames.size() - 1; i >= 0; --i)
        if (!frames[i]->answered) return frames[i];
    return nullptr;
}

int MessAnswer(int result) {
    switch (result) {
    case ui::mrOk:
    case ui::mrYes:
    case ui::mrNo: return result;
    default: return 0;
    }
}

void AnswerFrame(const TFMess* window, int result) {
    Frame* frame = OpenFrame(window);
    if (!frame) return;
    frame->result = MessAnswer(result);
    frame->answered = true;
    for (QEventLoop* loop : frame->waiters) loop->quit();
}

}  // namespace

int TFMess::Show(ui::MessageKind kind, const QString& text, const QString& caption, const QList<int>& buttons,
                 int defaultButton) {
    Q_UNUSED(defaultButton);  // the layout fixes the focus: "Nee", or "Oké"
    msgResult = 0;
    const bool yesNo = buttons.contains(ui::mrYes) || buttons.contains(ui::mrNo);
    try {
        if (ui::ModalDriver::Current()) {
            // Tests drive the window through the driver, one message at a time.
            Prepare(kind, text, caption, yesNo);
            msgResult = MessAnswer(ShowModal());
            return msgResult;
        }
        Frame frame{kind, text, caption, yesNo};
        // A message asked while another is open never takes its place. Asked from a tick inside
        // the open message's own loop, it waits until that one is answered, so one message shows
        // at a time; asked from a window above the open one (a password asked over it), the open
        // one cannot be answered first, so this one comes on top at once and the open one shows
        // again afterwards. The window runs loops of its own (no exec), so showing it again for
        // another message ends none of them.
        if (Frame* open = OpenFrame(this); open && QApplication::activeModalWidget() == this) {
            QEventLoop wait;
            open->waiters << &wait;
            // A loop that cannot run (the application quits) ends the wait: this one shows on top.
            while (!open->answered && wait.exec() >= 0) {
            }
            open->waiters.removeOne(&wait);
        }
        QList<Frame*>& frames = Frames()[this];
        frames << &frame;
        struct Pop {
            TFMess* window;
            Frame* frame;
            ~Pop() {
                QList<Frame*>& list = Frames()[window];
                list.removeOne(frame);
                if (list.isEmpty()) Frames().remove(window);
            }
        } pop{this, &frame};
        auto display = [this](const Frame& f) {
            Prepare(f.kind, f.text, f.caption, f.yesNo);
            // Shown again, so it is the top modal window, above a window opened over an earlier one.
            if (isVisible()) hide();
            setWindowModality(Qt::ApplicationModal);
            show();
            raise();
            activateWindow();
        };
        display(frame);
        QEventLoop loop;
        frame.waiters << &loop;
        while (!frame.answered) {
            // Once the application is told to quit no loop runs any more: exec returns at once,
            // and a message waiting for its answer would spin for ever. It is closed unanswered.
            if (loop.exec() < 0 && !frame.answered) {
                done(0);
                frame.answered = true;
            }
        }
        frame.waiters.clear();
        Frames()[this].removeOne(&frame);
        if (Frame* below = OpenFrame(this)) display(*below);
        msgResult = frame.result;
    } catch (...) {
        msgResult = 0;
    }
    return msgResult;
}
