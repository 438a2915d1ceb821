// TFConsole: the developer console with the start-up stopwatch; TFdBConsole: its grid sibling.
#pragma once

#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTime>
#include <QWidget>

#include <functional>

class TFConsole : public QWidget {
    Q_OBJECT
public:
    explicit TFConsole(QWidget* parent = nullptr);

    // The stopwatch: SetTime remembers the time of day, GetTimeDiff gives the time since as
    // "h:m:s,ms" without leading zeros ("0:0:3,250").
    static void SetTime();
    static QString GetTimeDiff();
    static QString FormatTimeDiff(qint64 msecs);

    // Output operations: kept for their callers, they show and store nothing.
    void Display(const QString&) {}
    void DisplayWait(const QString&) {}
    void DisplayFlag(const QString&, bool) {}
    void TimeDiff(const QString&) {}
    void ShowUsedMemory() {}
    void ShowComponents() {}
    void TestPoint() {}

    // Asks for the file of "Opslaan als"; an empty result is a cancel. Tests replace it.
    std::function<QString(QWidget* parent)> SaveDialog;
    // Writes the memo's text and a line break to Path, creating its folder and replacing the file.
    bool SaveTo(const QString& Path);

    QPlainTextEdit* Memo;
    QPushButton* BSaveAs;
    QPushButton* BClear;
    QPushButton* BClose;

private:
    void BSaveAsClick();
};

// The database console: nobody uses it; its operations do nothing.
class TFdBConsole : public QWidget {
    Q_OBJECT
public:
    explicit TFdBConsole(QWidget* parent = nullptr);
    template <class Q>
    void Display(Q&) {}
    template <class Q>
    void DisplayWait(Q&) {}
};

extern TFConsole* FConsole;
extern TFdBConsole* FdBConsole;
