// TFConsole: the developer console with the start-up stopwatch; TFdBConsole: its grid sibling.
#include "core/ui/console.h"

#include "platform/ui/file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

// The constructors do not set these pointers; the code that creates a form has to assign them, and
// they are null until then.
TFConsole* FConsole = nullptr;
TFdBConsole* FdBConsole = nullptr;

namespace {
// Set on first use: if GetTimeDiff runs before any SetTime, the stopwatch starts at that call and
// gives about zero. The reference lets SetTime overwrite the value.
QTime& StartTime() {
    static QTime t = QTime::currentTime();
    return t;
}
}  // namespace

TFConsole::TFConsole(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TFConsole"));
    setWindowTitle(QStringLiteral("Console"));
    resize(640, 480);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    Memo->setFont(f);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BSaveAs = new QPushButton(QStringLiteral("Opslaan als"), this);
    BSaveAs->setObjectName(QStringLiteral("BSaveAs"));
    BClear = new QPushButton(QStringLiteral("Leeg maken"), this);
    BClear->setObjectName(QStringLiteral("BClear"));
    BClose = new QPushButton(QStringLiteral("Sluiten"), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BSaveAs);
    buttons->addWidget(BClear);
    buttons->addStretch();
    buttons->addWidget(BClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo);
    layout->addLayout(buttons);

    // Cancelling and accepting without a file both give an empty path, which BSaveAsClick takes as
    // nothing to save.
    SaveDialog = [](QWidget* p) {
        QFileDialog dialog(p);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("Txt"));
        ui::StartInDocuments(dialog);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                        : QString();
    };
    connect(BSaveAs, &QPushButton::clicked, this, [this] { BSaveAsClick(); });
    connect(BClear, &QPushButton::clicked, Memo, &QPlainTextEdit::clear);
    connect(BClose, &QPushButton::clicked, this, &QWidget::close);
}

void TFConsole::SetTime() { StartTime() = QTime::currentTime(); }

QString TFConsole::GetTimeDiff() {
    qint64 ms = StartTime().msecsTo(QTime::currentTime());
    // Only the time of day is kept: from 23:59:50 to 00:00:05 gives -86385000, and adding a day
    // makes it 15000. Whole days that have passed are not counted.
    if (ms < 0) ms += 24LL * 3600 * 1000;  // past midnight
    return FormatTimeDiff(ms);
}

QString TFConsole::FormatTimeDiff(qint64 msecs) {
    // 3725042 gives h 1, m 62 % 60 = 2, s 3725 % 60 = 5 and ms 42, so "1:2:5,42". The part after
    // the comma is a count of milliseconds, not a decimal fraction. Hours do not wrap at 24.
    const qint64 h = msecs / 3600000, m = msecs / 60000 % 60, s = msecs / 1000 % 60, ms = msecs % 1000;
    return QStringLiteral("%1:%2:%3,%4").arg(h).arg(m).arg(s).arg(ms);
}

bool TFConsole::SaveTo(const QString& Path) {
    QFileInfo info(Path);
    // Opening a file for writing does not create its folder, so that comes first.
    QDir().mkpath(info.absolutePath());
    if (info.exists()) QFile::remove(Path);
    QFile file(Path);
    // Opened without the Text flag, so line breaks stay a single "\n" on every platform.
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write((Memo->toPlainText() + QLatin1Char('\n')).toUtf8());
    return true;
}

void TFConsole::BSaveAsClick() {
    // Calling an empty std::function would throw, so a SaveDialog that is not set counts as a
    // cancel.
    const QString path = SaveDialog ? SaveDialog(this) : QString();
    if (!path.isEmpty()) SaveTo(path);
}

TFdBConsole::TFdBConsole(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("TFdBConsole"));
    setWindowTitle(QStringLiteral("Database Console"));
}
